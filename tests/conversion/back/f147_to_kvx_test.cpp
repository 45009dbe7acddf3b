// Runs of F147/F247 elements in a rung rebuilt into the Kvx instructions they stand for, each
// through its own class's read-back; a run that cannot be rebuilt stays as it is.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "conversion/element_from_mnemonic.h"
#include "conversion/f147_to_kvx.h"
#include "elements/basic/element_factory.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "families/kvx/kvx_models.h"
#include "ladder/rung_element_list.h"

namespace {

// The runs of a Kvx PLC, whose family names the instructions of the function numbers.
class F147ToKvx : public ::testing::Test {
protected:
    void SetUp() override { RegisterElementFactory(); }
    std::unique_ptr<CPlc> kvx_{NewTamsel()};

    static void Fill(CRungElementList& rung, const std::vector<std::pair<int, std::string>>& elements)
    {
        int x = 0;
        for (const auto& [code, text] : elements) {
            std::unique_ptr<CRungElement> e = MakeRungElement(code, TWinPoint(x++, 0));
            e->SetOperand(0, text);
            rung.Append(std::move(e));
        }
    }

    // Each element as coil type and its operands joined by "|".
    static std::vector<std::string> Shown(const CRungElementList& rung)
    {
        std::vector<std::string> shown;
        for (int i = 0; i < rung.GetItemsInContainer(); ++i) {
            std::string text = std::to_string(rung[i]->GetCoilType());
            for (int k = 0; k < rung[i]->nOperands(); ++k)
                text += "|" + rung[i]->GetOperand(k);
            shown.push_back(text);
        }
        return shown;
    }
};

TEST_F(F147ToKvx, RunsBecomeTheirInstructions)
{
    CRungElementList rung(0);
    Fill(rung, {{1001, "I0"},
                {1030, "620"}, {1031, "17"}, {1030, "805"},        // BIST: # position, then D5
                {1030, "413"}, {1031, "F10"},                      // FIEX with format 3
                {1030, "3"}, {1031, "1"}, {1031, "2"}});           // JCMP takes one; an F247 stays
    ASSERT_TRUE(ConvertFun147ToAdvancedInstruction(rung, kvx_.get()));
    EXPECT_EQ(Shown(rung), (std::vector<std::string>{"1001|I0", "1200||#I0017|D0005", "1195|3|F10", "1141||1",
                                                    "1031|2"}));
    EXPECT_EQ(rung[1]->GetInPos(0), TWinPoint(1, 0));
}

TEST_F(F147ToKvx, HostileRunsStayAsTheyAre)
{
    const std::vector<std::vector<std::pair<int, std::string>>> runs = {
        {{1030, "abc"}, {1031, "5"}},    // no number
        {{1030, "3x"}, {1031, "5"}},     // not wholly a number
        {{1030, ""}, {1031, "5"}},       // empty
        {{1030, "15"}, {1031, "5"}},     // no instruction has the number
        {{1030, "9500"}},                // past STEP's range
        {{1030, "99999999999"}},         // past any number
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run[0].second);
        CRungElementList rung(0);
        Fill(rung, run);
        const std::vector<std::string> before = Shown(rung);
        EXPECT_FALSE(ConvertFun147ToAdvancedInstruction(rung, kvx_.get()));
        EXPECT_EQ(Shown(rung), before);
    }
    // Instructions converted before the run that stops stay converted.
    CRungElementList rung(0);
    Fill(rung, {{1030, "9499"}, {1030, "15"}, {1031, "7"}});
    EXPECT_FALSE(ConvertFun147ToAdvancedInstruction(rung, kvx_.get()));
    EXPECT_EQ(Shown(rung), (std::vector<std::string>{"1251|499", "1030|15", "1031|7"}));
}

}  // namespace
