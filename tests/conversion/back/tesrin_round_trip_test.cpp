// Lumivex programs through the ladder: instruction list -> rungs -> instruction list -> machine
// code -> decoded list -> rungs -> instruction list -> machine code; both codes and both lists
// equal.
#include <gtest/gtest.h>

#include <random>

#include "back_test_support.h"
#include "conversion/rung_to_mnemonics.h"
#include "conversion/tree_layout.h"
#include "families/tesrin/tesrin.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "normal_form.h"

namespace {

// Sends each program through the ladder conversion twice and expects the same list text and the
// same machine code from both passes. Check builds rungs from the program, Convert writes them
// out, and the code of the first pass is decoded to make the rungs of the second. Both passes
// share one PLC object and one ladder document, so decoding has to follow the first Convert and
// come before the second.
class TesrinLadderRoundTrip : public ::testing::Test {
protected:
    CTesrin* plc_ = nullptr;   // the ladder owns it
    CLadder ladder_{std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini"))};
    CRungParameters parameters_;

    void SetUp() override
    {
        std::unique_ptr<CTesrin> plc = NewTesrin();
        // Taken before the move, which leaves the local pointer empty; it stays valid for as long
        // as ladder_ keeps this PLC.
        plc_ = plc.get();
        ladder_.SetPlc(std::move(plc));
        ladder_.InitializeFunctionAreaSettings();
    }

    std::vector<std::unique_ptr<CRung>> Rungs(const CMnemonicList& list)
    {
        CErrorList errors;
        auto stack = MnemonicToParseTree(plc_, list, &errors, -1, nullptr);
        EXPECT_TRUE(errors.IsEmpty());
        // Without a parse result the vector is empty, and the ASSERT_FALSE in Check stops there,
        // before anything is converted.
        if (!stack)
            return {};
        return RungsFromParseTrees(*stack, plc_, &parameters_);
    }

    // Ladder -> instruction lists -> machine code, joined; the timer and counter tables go to the
    // document as a conversion of the whole program leaves them.
    void Convert(std::vector<std::unique_ptr<CRung>>& rungs, std::string& listText, CByteArray& code)
    {
        // Runs once a pass, ahead of the first rung, because the second pass works on the same PLC
        // and document as the first.
        plc_->CleanForMnemonicToMachineCodeConversion(&ladder_);
        for (auto& rung : rungs) {
            ASSERT_TRUE(ConvertLadderToMnemonics(*rung, nullptr));
            // Works on the rung whose mnemonic list the line above has just written, so the two
            // conversions cannot change places.
            ASSERT_TRUE(ConvertRungToMachineCode(*rung, *plc_, nullptr, &ladder_));
            const CMnemonicList& list = *rung->GetMnemonicList();
            listText += back_test::NormalText(list);
            for (std::size_t i = 0; i < list.size(); ++i)
                for (int b = 0; b < list[i]->GetNumberOfBytes(); ++b)
                    code.push_back(list[i]->GetMachineCode(b));
        }
    }

    void Check(const std::string& program)
    {
        SCOPED_TRACE(program);
        auto first = Rungs(*back_test::ListFromText(program));
        ASSERT_FALSE(first.empty());
        std::string list1;
        CByteArray code1;
        Convert(first, list1, code1);
        auto decoded = plc_->MachineCodeToMnemonics(&code1, &ladder_);
        ASSERT_NE(decoded, nullptr);
        auto second = Rungs(*back_test::NormalForm(*decoded));
        ASSERT_EQ(second.size(), first.size());
        std::string list2;
        CByteArray code2;
        Convert(second, list2, code2);
        EXPECT_EQ(list2, list1);
        EXPECT_EQ(code2, code1);
    }
};

TEST_F(TesrinLadderRoundTrip, BasicRungs)
{
    const char* programs[] = {
        "LOD I0000;AND I0001;OUT Q0000",
        "LOD I0000;OR I0001;OUT Q0000",
        "LOD I0000;LOD I0001;OR I0002;ANDLOD;OUT Q0000",
        "LOD I0000;BPS;AND I0001;OUT Q0000;BPP;AND I0002;OUT Q0001",
        "LODN I0000;ANDN M0001;ORN M8000;SET Q0000;RST R010",
        "LOD I0000;TIM T000;- 100;LOD T000;OUT Q0000",
        "LOD I0000;TMH T001;- D0010;LOD T001;OUTN M0100",
        "LOD I0000;OUT Q0000;LOD I0001;OUT Q0001;END",
    };
    for (const char* program : programs)
        Check(program);
}

TEST_F(TesrinLadderRoundTrip, RandomRungsFromASmallGenerator)
{
    // The fixed seed starts the generator in the same state on every run, so a failing round can
    // be repeated.
    std::mt19937 random(20261213);
    for (int round = 0; round < 40; ++round)
        Check(back_test::RandomContactProgram(random));
}

}  // namespace
