// The error status dialog of each Norvet-series family, filled from the words as the user sees
// it after "Details>>".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/online/error_codes.h"
#include "families/norvet/norvet_models.h"
#include "families/sorbel/sorbel.h"
#include "families/tesrin/tesrin.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"

namespace {

// Copies of what the labels held while the dialog was open, so the checks can run after it has
// closed.
struct TShown {
    std::string caption, syntax, address, advanced, execution;
    std::vector<int> enabled;           // general labels lit, 1-based
    std::vector<int> hidden;            // general labels hidden, 1-based
    std::vector<std::string> links;     // link labels lit
    std::string error13;                // text of LblError13
};

// Opens the real dialog for one PLC and one set of words, reads it from inside the modal run and
// closes it. The script has to be registered before RunErrorCodes, which runs it; by the time that
// call returns, `shown` is filled. The headless backend is reset on both sides so that nothing
// carries over between the many calls of one test.
TShown Show(CPlc& plc, const std::vector<unsigned short>& words)
{
    TShown shown;
    Headless().Reset();
    Headless().ExpectModal("NvtErrorCodes", [&](TForm& form) {
        auto& d = dynamic_cast<TNvtErrorCodes&>(form);
        shown.caption = d.Caption();
        shown.syntax = d.LblUserSyntaxError->Caption();
        shown.address = d.LblUserSyntaxErrorAddress->Caption();
        shown.advanced = d.LblAdvancedInstructionSyntaxError->Caption();
        shown.execution = d.LblUserProgramExecutionError->Caption();
        shown.error13 = d.LblError[12]->Caption();
        // The array counts from 0 and the lists from 1, so LblError[12] is label 13. A hidden
        // label goes into `hidden` only, even if it is enabled: `enabled` means lit and visible to
        // the user.
        for (int i = 0; i < 15; ++i) {
            if (!d.LblError[i]->Visible())
                shown.hidden.push_back(i + 1);
            else if (d.LblError[i]->Enabled())
                shown.enabled.push_back(i + 1);
        }
        // The order here fixes the order of `links`, which is compared as a sequence.
        for (TLabel* l : {d.LblError01h, d.LblError02h, d.LblError04h, d.LblError08h, d.LblError10h, d.LblError20h,
                          d.LblError40h})
            if (l->Enabled())
                shown.links.push_back(l->Caption());
        // The script has to end the dialog itself, as no user is there to close it.
        TUserInput::Click(*d.CmdOK);
    });
    RunErrorCodes(nullptr, &plc, words);
    Headless().Reset();
    return shown;
}

// What a family's dialog must show; the link labels and hidden labels are checked apart.
struct TExpect {
    std::string syntax, address, advanced, execution;
    std::vector<int> enabled;
};

// One set of words and what each family must make of it; `what` names the row in a failure
// message.
struct TCase {
    const char* what;
    std::vector<unsigned short> words;
    TExpect norvet, lumivex, dravon;
};

TEST(ErrorCodes, EachFamilyExplainsTheWordsInItsOwnTexts)
{
    using V = std::vector<int>;
    using S = std::vector<std::string>;
    // In word 0, bit n lights label n + 1: 0x0081 has bits 0 and 7, so labels 1 and 8. Word 1 is
    // the kind of syntax error and counts only with bit 0x0080 set. Word 2 is the address or the
    // setting number: Norvet shows address 100 as it is, the other two show half of it, rounded
    // down (100 gives 0050, 7 gives 0003). Word 3 picks the advanced instruction text. Word 4 is
    // the execution error, which lights label 15, or 13 for Lumivex, even when word 0 is zero.
    // Words left out at the end read as zero.
    const TCase cases[] = {
        {"syntax error with an address",
         {0x0081, 2, 100},
         {"Invalid opcode for basic instruction", "0100", "", "", V{1, 8}},
         {"Invalid opcode for basic instruction", "0050", "", "", V{1, 8}},
         {"Invalid opcode for basic instruction", "0050", "", "", V{1, 8}}},
        {"function-area setting 12",
         {0x0080, 1, 12},
         {"User Program Error (12)", "", "", "", V{8}},
         {"User Program Error (12)", "", "", "", V{8}},
         {"User Program Error (12)", "", "", "", V{8}}},
        {"function-area setting 3",
         {0x0080, 1, 3},
         {"Internal relay \"keep\" designation error (FUN3)", "", "", "", V{8}},
         {"Internal relay \"keep\" designation error (FUN3)", "", "", "", V{8}},
         {"Internal relay \"keep\" designation error (FUN3)", "", "", "", V{8}}},
        {"advanced instruction error",
         {0x0080, 6, 7, 2},
         {"Invalid data for advanced instruction", "0007", "Input or special internal relay is designated as a destination", "", V{8}},
         {"Invalid data for advanced instruction", "0003", "Data type is invalid", "", V{8}},
         {"Invalid data for advanced instruction", "0003", "Data type is invalid", "", V{8}}},
        {"kind 0 and kind 9",
         {0x0080, 0, 2},
         {"", "0002", "", "", V{8}},
         {"User Program Error (0)", "0001", "", "", V{8}},
         {"User Program Error (0)", "0001", "", "", V{8}}},
        {"words 1 to 3 without the syntax bit",
         {0x0000, 6, 7, 2},
         {"", "", "", "", V{}},
         {"", "", "", "", V{}},
         {"", "", "", "", V{}}},
        {"execution error 3",
         {0, 0, 0, 0, 3},
         {"", "", "", "Error Code 3: Indirect operand is out of range", V{15}},
         {"", "", "", "Error Code 3: DIV result is out of data type range, or division by 0", V{13}},
         {"", "", "", "Error Code 3: DIV result is out of data type range, or division by 0", V{15}}},
        {"execution error 17",
         {0, 0, 0, 0, 17},
         {"", "", "", "Unknown User Program Execution Error", V{15}},
         {"", "", "", "Error Code 17: Written a setting value to DR-indirect T/C", V{13}},
         {"", "", "", "Unknown User Program Execution Error", V{15}}},
        {"execution error 20",
         {0, 0, 0, 0, 20},
         {"", "", "", "Unknown User Program Execution Error", V{15}},
         {"", "", "", "Unknown User Program Execution Error", V{13}},
         {"", "", "", "Error Code 20: PULS/PWM/RAMP/ZRN instruction parameter error", V{15}}},
        {"bits without a Lumivex label",
         {0x3800},
         {"", "", "", "", V{12, 13, 14}},
         {"", "", "", "", V{12}},
         {"", "", "", "", V{12, 13, 14}}},
        {"link errors", {0, 0, 0, 0, 0, 0x0014}, {}, {}, {}},
        {"no words after a reset", {}, {}, {}, {}},
        {"a short vector",
         {0x0080, 2},
         {"Invalid opcode for basic instruction", "0000", "", "", V{8}},
         {"Invalid opcode for basic instruction", "0000", "", "", V{8}},
         {"Invalid opcode for basic instruction", "0000", "", "", V{8}}},
    };
    // No port is set and no simulated PLC runs: the words come straight from the row, and the PLC
    // object only selects the family.
    CNorvet norvet;
    CTesrin lumivex;
    CSorbel dravon;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::pair<CPlc*, const TExpect*> families[] = {{&norvet, &c.norvet}, {&lumivex, &c.lumivex}, {&dravon, &c.dravon}};
        for (auto [plc, expected] : families) {
            SCOPED_TRACE(plc->GetPlcName());
            const TShown shown = Show(*plc, c.words);
            EXPECT_EQ(shown.caption, plc->GetPlcName() + " PLC Error Status");
            EXPECT_EQ(shown.syntax, expected->syntax);
            EXPECT_EQ(shown.address, expected->address);
            EXPECT_EQ(shown.advanced, expected->advanced);
            EXPECT_EQ(shown.execution, expected->execution);
            EXPECT_EQ(shown.enabled, expected->enabled);
            // Lumivex hides labels 14 and 15 whatever the words are, so 0x3800 leaves it with
            // label 12 alone.
            EXPECT_EQ(shown.hidden, plc == &lumivex ? (std::vector<int>{14, 15}) : std::vector<int>{});
            // Link labels depend on word 5 alone and are the same for the three families. The
            // expectation is tied to the word count: a new row with more than five words must hold
            // 0x0014 there (bits 0x04 and 0x10), or this check needs a field of its own in the
            // row.
            EXPECT_EQ(shown.links, c.words.size() > 5 ? (S{"Parity error", "BCC error"}) : S{});
        }
    }
}

// The caption of label 13 differs by family and is there without any error word, so an empty
// vector is enough. The comparison is exact: the half-width characters must stay as they are.
TEST(ErrorCodes, TheNorvetLabelsCarryTheirKatakana)
{
    CNorvet norvet;
    EXPECT_EQ(Show(norvet, {}).error13, "ｲﾝﾀｰﾊﾞｽﾏｽﾀｰｱｸｾｽｴﾗｰ");
    CSorbel dravon;
    EXPECT_EQ(Show(dravon, {}).error13, "INTERBUS master access error");
}

} // namespace
