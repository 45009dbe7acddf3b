// Round trips: ladder -> instruction list -> machine code -> instruction list -> ladder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "back_test_support.h"
#include "conversion/rung_to_mnemonics.h"
#include "conversion/tree_layout.h"
#include "families/norvet/norvet_decoder.h"
#include "families/norvet/norvet_models.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/rung.h"

using back_test::ListFromText;

namespace {

std::string ListText(const CMnemonicList& list)
{
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i) {
        text += list[i]->GetMnemonic() + " " + list[i]->GetOperand();
        if (list[i]->IsRepeat())
            text += " R";
        text += ";";
    }
    return text;
}

std::string GridText(const CRungElementList& list)
{
    std::string text;
    for (int i = 0; i < list.GetItemsInContainer(); ++i) {
        const CRungElement* e = list[i];
        text += std::to_string(e->GetCoilType()) + ":" + (e->nOperands() > 0 ? e->GetOperand(0) : "") + "@" +
                std::to_string(e->GetInPos(0).x) + "," + std::to_string(e->GetInPos(0).y) + " ";
    }
    return text;
}

class RoundTrip : public ::testing::Test {
protected:
    std::unique_ptr<CPlc> plc_{NewNorvet()};
    CRungParameters parameters_;

    std::vector<std::unique_ptr<CRung>> Rungs(const CMnemonicList& list, CErrorList& errors)
    {
        auto stack = MnemonicToParseTree(plc_.get(), list, &errors, -1, nullptr);
        if (!stack)
            return {};
        return RungsFromParseTrees(*stack, plc_.get(), &parameters_);
    }

    // Converts the rungs to instruction lists and machine code; answers the joined list and image.
    bool Convert(std::vector<std::unique_ptr<CRung>>& rungs, std::string& listText, CByteArray& code)
    {
        for (auto& rung : rungs) {
            if (!ConvertLadderToMnemonics(*rung, nullptr))
                return false;
            if (!ConvertRungToMachineCode(*rung, *plc_, nullptr, nullptr))
                return false;
            const CMnemonicList* list = rung->GetMnemonicList();
            if (!list)
                return false;
            listText += ListText(*list);
            for (std::size_t i = 0; i < list->size(); ++i)
                for (int b = 0; b < (*list)[i]->GetNumberOfBytes(); ++b)
                    code.push_back((*list)[i]->GetMachineCode(b));
        }
        return true;
    }

    // Text program -> ladder -> list/code -> decoded list -> ladder -> list/code again.
    void Check(const std::string& program)
    {
        SCOPED_TRACE(program);
        CErrorList errors;
        auto first = Rungs(*ListFromText(program), errors);
        ASSERT_FALSE(first.empty());
        std::string list1;
        CByteArray code1;
        ASSERT_TRUE(Convert(first, list1, code1));
        ASSERT_EQ(code1.size() % 2, 0u);
        ASSERT_FALSE(code1.empty());
        if (getenv("BACK_SHOW"))
            printf("%s\n", list1.c_str());
        bool ok = false;
        CErrorList decodeErrors;
        auto decoded = NorvetDecoder::MachineCodeToMnemonics(code1, &decodeErrors, &ok);
        ASSERT_TRUE(ok);
        auto second = Rungs(*decoded, errors);
        ASSERT_EQ(second.size(), first.size());
        std::string list2;
        CByteArray code2;
        ASSERT_TRUE(Convert(second, list2, code2));
        EXPECT_EQ(list2, list1);
        EXPECT_EQ(code2, code1);
        for (std::size_t i = 0; i < first.size(); ++i)
            EXPECT_EQ(GridText(*second[i]), GridText(*first[i])) << "rung " << i;
    }
};

TEST_F(RoundTrip, RungsOfEveryShape)
{
    const char* programs[] = {
        "LOD I0000;AND I0001;OUT Q0000",
        "LOD I0000;OR I0001;OUT Q0000",
        "LOD I0000;AND I0001;OR I0002;OUT Q0000",
        "LOD I0000;LOD I0001;OR I0002;ANDLOD;OUT Q0000",
        "LOD I0000;OUT Q0000;OUT Q0001",
        "LOD I0000;BPS;AND I0001;OUT Q0000;BPP;AND I0002;OUT Q0001",
        "LOD I0000;BPS;AND I0001;OUT Q0000;BRD;AND I0002;OUT Q0001;BPP;AND I0003;OUT Q0002",
        "LODN I0000;ANDN M0001;ORN M0002;SET Q0000;RST Q0001",
        "LOD I0000;TIM T000;- 00100;LOD T000;OUT Q0000",
        "LOD I0000;LOD I0001;CNT C002;- 00010;LOD C002;OUT Q0001",
        "LOD I0000;OUT Q0000;LOD I0001;OUT Q0001;END",
    };
    for (const char* program : programs)
        Check(program);
}

TEST_F(RoundTrip, RandomRungsFromASmallGenerator)
{
    std::mt19937 random(20261212);
    for (int round = 0; round < 60; ++round)
        Check(back_test::RandomContactProgram(random));
}

}  // namespace
