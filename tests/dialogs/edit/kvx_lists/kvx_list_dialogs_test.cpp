// The dialogs of the Kvx instructions with long operand lists, opened through the rung's edit
// operation as the editor opens them: rows that scroll with their prompts, the count written on
// OK, the checks of the whole list with their messages and focus, the Type buttons, the format
// list, Help, and Cancel leaving everything as it was.
#include <map>
#include <set>

#include "dialogs/edit/kvx_lists/kvx_list_dialogs.h"
#include "elements/kvx/kvx_descriptors.h"
#include "../newer_test_support.h"
#include "platform/ui/ext_controls.h"
#include "support/ui_recorder.h"

namespace {

// A Kvx-line PLC that takes every operand in allocation-number form and the formula symbols (as
// the family does), and accepts the list instructions but those a test refuses.
class TKvxListPlc : public TLenient<CJorvanC> {
public:
    using TLenient<CJorvanC>::IsOperandValid;
    bool IsOperandValid(CSymbolTable* symbols, int n, CRungElement* element, std::string& error,
                        bool strict) override
    {
        // A null element or an index past the list yields an empty text, which fails the size test
        // below and falls through to the inherited check instead of reading outside the list.
        const std::string text = element && n < element->nOperands() ? element->GetOperand(n) : std::string();
        if (text.size() == 1 && std::string("+-*/=()").find(text[0]) != std::string::npos)
            return true;
        return TLenient<CJorvanC>::IsOperandValid(symbols, n, element, error, strict);
    }
    // A code must be in kListCodes and not in refused. Both sets are consulted on every call, so a
    // change to refused acts on the next question without installing the PLC again.
    bool IsValidInstructionCode(unsigned coilType) override
    {
        return kListCodes.count(coilType) != 0 && refused.count(coilType) == 0;
    }
    // Empty by default, so the whole of kListCodes is accepted. Tests assign the set as a whole,
    // which drops what was refused before.
    std::set<unsigned> refused;
    static inline const std::set<unsigned> kListCodes = {1178, 1184, 1188, 1189, 1212, 1216, 1233, 1236};
};

// One step of the user: move the scroll bar to the position, then type the text into the row.
struct TStep {
    // The scroll bar position wanted before typing. Together with row it decides which operand is
    // meant: for PDCMD, row 4 is K2 at position 0 and K3 at position 1.
    int position;
    // Counted from 1 on the screen, fixed rows included.
    int row;
    const char* text;
};

// Tests go through PlaceWith to build an element, Run to open its dialog with a script, and Do,
// Prompts and Tags inside that script. Operands reads the element itself, before or after the
// dialog.
class KvxListDialogs : public NewerDialogTest {
protected:
    void SetUp() override
    {
        NewerDialogTest::SetUp();
        // The pointer is kept so that a test can fill refused while the PLC is already in use.
        plc = UsePlc(new TKvxListPlc);
        // Only these four tags have numbers. "NEW", which the refusal cases type, is left out on
        // purpose so that it has no allocation number.
        for (const auto& [tag, number] : {std::pair{"A", "D0101"}, {"B", "D0102"}, {"C", "D0103"}, {"X", "D0104"}})
            symbols->Add(tag, "", number);
    }

    // The instruction placed with the operands given set (the list grows to the highest one).
    CRungElement* PlaceWith(int coilType, const std::map<int, std::string>& operands, TWinPoint at = TWinPoint(1, 0))
    {
        // The element starts without a given tag. The map is then walked in ascending index order,
        // and indexes it skips are not written, which is how cases make gaps.
        CRungElement* e = Place(coilType, std::string(), at);
        for (const auto& [i, text] : operands)
            e->SetOperand(i, text);
        return e;
    }

    // Runs the instruction's own dialog with the script; answers the code handed back (0: Cancel).
    int Run(CRungElement* e, std::function<void(TKvxListDialog&)> script)
    {
        // The dialog name is looked up from the code the element has at this moment, so the
        // sibling chosen later inside the dialog does not affect which one is opened.
        return Edit<TKvxListDialog>(e, KvxDescriptor(e->GetCoilType()).dialog, script);
    }

    // Steps run in order and the position carries over from one to the next, so {2, 4, "+"}, {2,
    // 5, "B"} scrolls once and types twice.
    static void Do(TKvxListDialog& d, const std::vector<TStep>& steps)
    {
        for (const TStep& s : steps) {
            // A scroll to the position already shown is left out, so steps at position 0 in a
            // dialog just opened send no scroll event at all.
            if (s.position != d.OperandScrollBar->Position())
                TUserInput::Scroll(*d.OperandScrollBar, scPosition, s.position);
            TUserInput::Retype(*d.Row(s.row).Tag, s.text);
        }
    }

    // Takes the five visible rows from top to bottom, fixed ones included, so a comparison also
    // proves that the fixed rows did not move.
    static std::vector<std::string> Prompts(TKvxListDialog& d)
    {
        std::vector<std::string> prompts;
        for (int k = 1; k <= 5; ++k)
            prompts.push_back(d.Row(k).Prompt->Caption());
        return prompts;
    }

    // Reads the tag texts on the screen, which may differ from the element until OK is pressed.
    static std::vector<std::string> Tags(TKvxListDialog& d)
    {
        std::vector<std::string> tags;
        for (int k = 1; k <= 5; ++k)
            tags.push_back(d.Row(k).Tag->Text());
        return tags;
    }

    // Includes entry 0 and the empty entries, so comparing two results compares the length of the
    // list as well as its texts.
    static std::vector<std::string> Operands(const CRungElement& e)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < e.nOperands(); ++i)
            texts.push_back(e.GetOperand(i));
        return texts;
    }

    TKvxListPlc* plc = nullptr;
};

using V = std::vector<std::string>;

// The first scrolling row follows the position. For 1188, position p starts at TAG(p+1), so 2
// gives TAG3. For 1212 the scrolled run begins with D and "=", so position 3 starts at S/OPN2.
TEST_F(KvxListDialogs, RowsScrollByOneOrByPairsWithTheirPrompts)
{
    struct TCase {
        int coilType;
        int position;
        V prompts;
    } cases[] = {
        {1212, 0, {"Dunit", "cN", "D", "=", "S/OPN1"}},
        {1212, 3, {"Dunit", "cN", "S/OPN2", "S/OPN3", "S/OPN4"}},
        {1212, 254, {"Dunit", "cN", "S/OPN253", "S/OPN254", "S/OPN255"}},
        {1188, 0, {"S", "cNBLK", "TAG1", "TAG2", "TAG3"}},
        {1188, 2, {"S", "cNBLK", "TAG3", "TAG4", "TAG5"}},
        {1189, 252, {"S", "cNBLK", "TAG253", "TAG254", "TAG255"}},
        {1184, 0, {"cNBLK", "K1", "S1", "K2", "S2"}},
        {1184, 1, {"cNBLK", "K2", "S2", "K3", "S3"}},
        {1184, 253, {"cNBLK", "K254", "S254", "K255", "S255"}},
        {1233, 0, {"drS", "oir", "cNBLK", "K1", "drS/D1"}},
        {1233, 2, {"drS", "oir", "cNBLK", "K3", "drS/D3"}},
        {1233, 254, {"drS", "oir", "cNBLK", "K255", "drS/D255"}},
        {1236, 1, {"cNBLK", "K2", "S2", "K3", "S3"}},
        {1236, 253, {"cNBLK", "K254", "S254", "K255", "S255"}},
        {1216, 0, {"cNBLK", "cMDL1", "TAG1", "cMDL2", "TAG2"}},
        {1216, 5, {"cNBLK", "cMDL6", "TAG6", "cMDL7", "TAG7"}},
        {1178, 0, {"cN-W", "S1", "S2", "S3", "D"}},
        {1178, 252, {"cN-W", "S253", "S254", "S255", "D"}},
    };
    // The last position puts the last operand in the last scrolling row. 255 tags in three rows
    // end at 255 - 3 = 252, 255 blocks shown two at a time at 253 and one at a time at 254. FRA2U
    // scrolls D, "=" and 255 tokens, 257 in three rows, hence 254. UECIJ has 7 blocks, two shown,
    // hence 5.
    const std::map<int, int> lastPosition = {{1212, 254}, {1188, 252}, {1189, 252}, {1184, 253},
                                             {1233, 254}, {1236, 253}, {1216, 5},   {1178, 252}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.coilType) + " at " + std::to_string(c.position));
        CRungElement* e = Place(c.coilType);
        Run(e, [&](TKvxListDialog& d) {
            // Checked before scrolling, since a smaller maximum would make the prompts below fail
            // for a less obvious reason.
            EXPECT_EQ(d.OperandScrollBar->Max(), lastPosition.at(c.coilType));
            TUserInput::Scroll(*d.OperandScrollBar, scPosition, c.position);
            EXPECT_EQ(Prompts(d), c.prompts);
            TUserInput::Key(d, VK_ESCAPE);
        });
    }
}

// Rows 1 to 3 are fixed, and rows 4 and 5 show one block. At position p they hold operands 4 + 2p
// and 5 + 2p, so one line down moves by two operands: D0010 and D0011 give way to D0012 and D0013.
TEST_F(KvxListDialogs, ScrollingKeepsWhatWasTypedAndShowsTheNextOperands)
{
    // A read-back SRXEX with three blocks; typed texts survive scrolling both ways.
    CRungElement* e = PlaceWith(1233, {{1, "D0001"}, {2, "D0002"}, {3, "3"}, {4, "D0010"}, {5, "D0011"},
                                       {6, "D0012"}, {7, "D0013"}, {8, "D0014"}, {9, "D0015"}});
    // Taken before the dialog opens, to compare with the list after Cancel.
    const V before = Operands(*e);
    const int code = Run(e, [&](TKvxListDialog& d) {
        EXPECT_EQ(Tags(d), (V{"D0001", "D0002", "3", "D0010", "D0011"}));
        TUserInput::Retype(*d.Row(4).Tag, "A");
        TUserInput::Scroll(*d.OperandScrollBar, scLineDown, 0);
        EXPECT_EQ(Tags(d), (V{"D0001", "D0002", "3", "D0012", "D0013"}));
        TUserInput::Scroll(*d.OperandScrollBar, scLineDown, 0);
        EXPECT_EQ(Tags(d), (V{"D0001", "D0002", "3", "D0014", "D0015"}));
        TUserInput::Scroll(*d.OperandScrollBar, scTop, 0);
        EXPECT_EQ(Tags(d), (V{"D0001", "D0002", "3", "A", "D0011"}));
        // The tag typed before scrolling has been looked up in the symbol table, so its number
        // returns with it.
        EXPECT_EQ(d.Row(4).AllocationNumber->Text(), "D0101");
        // Cancelled after scrolling and typing: nothing changes.
        TUserInput::Click(*d.CmdCancel);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Operands(*e), before);
}

// The count is derived from the last operand filled, not from the text in its row. In the new
// SRXEX case the last texts are typed at position 2, rows 4 and 5, which are operands 8 and 9, so
// the count is 3.
TEST_F(KvxListDialogs, OkTrimsTheListAndWritesItsCount)
{
    // Operands are what the element holds when the dialog opens, steps are the typing, and stored
    // is the complete list after OK. In the WNSET case that loses S3, D moves from operand 5 to
    // operand 4 because it must follow the last source directly.
    struct TCase {
        const char* what;
        int coilType;
        std::map<int, std::string> operands;
        std::vector<TStep> steps;
        V stored;
    } cases[] = {
        {"new BRGTO, two tags", 1188, {}, {{0, 1, "D0001"}, {0, 3, "D0002"}, {0, 4, "D0003"}},
         {"", "D0001", "2", "D0002", "D0003"}},
        {"BRGTO losing its last tag", 1188, {{1, "D0001"}, {2, "2"}, {3, "D0002"}, {4, "D0003"}}, {{0, 4, ""}},
         {"", "D0001", "1", "D0002"}},
        {"new PDCMD, one block", 1184, {}, {{0, 2, "D0001"}, {0, 3, "D0002"}}, {"0", "1", "D0001", "D0002"}},
        {"PDCMD losing its last block", 1184,
         {{0, "3"}, {1, "2"}, {2, "D0001"}, {3, "D0002"}, {4, "D0003"}, {5, "D0004"}}, {{0, 4, ""}, {0, 5, ""}},
         {"3", "1", "D0001", "D0002"}},
        {"new SRXEX, three blocks", 1233, {},
         {{0, 1, "D0001"}, {0, 2, "D0002"}, {0, 4, "D0003"}, {0, 5, "D0004"}, {1, 4, "D0005"}, {1, 5, "D0006"},
          {2, 4, "D0007"}, {2, 5, "D0008"}},
         {"", "D0001", "D0002", "3", "D0003", "D0004", "D0005", "D0006", "D0007", "D0008"}},
        {"new STXEX, one block", 1236, {}, {{0, 2, "D0001"}, {0, 3, "D0002"}}, {"0", "1", "D0001", "D0002"}},
        {"new UECIJ, one block", 1216, {}, {{0, 2, "D0001"}, {0, 3, "D0002"}}, {"", "1", "D0001", "D0002"}},
        {"new WNSET, two sources", 1178, {}, {{0, 2, "D0001"}, {0, 3, "D0002"}, {0, 5, "D0009"}},
         {"", "2", "D0001", "D0002", "D0009"}},
        {"WNSET of three losing S3, D kept", 1178,
         {{1, "3"}, {2, "D0001"}, {3, "D0002"}, {4, "D0003"}, {5, "D0009"}}, {{0, 4, ""}},
         {"", "2", "D0001", "D0002", "D0009"}},
        // The count row is not the user's: it follows the tokens stored.
        {"new FRA2U, five tokens", 1212, {},
         {{0, 1, "COUNT"}, {0, 2, "99"}, {0, 3, "X"}, {0, 4, "="}, {0, 5, "A"}, {2, 4, "+"}, {2, 5, "B"},
          {4, 4, "*"}, {4, 5, "C"}},
         {"", "COUNT", "5", "X", "=", "A", "+", "B", "*", "C"}},
        // A product shows as "*", not as an operand not set, and stays.
        {"FRA2U with a product", 1212, {{1, "COUNT"}, {2, "3"}, {3, "X"}, {4, "="}, {5, "A"}, {6, "*"}, {7, "B"}},
         {{2, 3, "A"}}, {"", "COUNT", "3", "X", "=", "A", "*", "B"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        CRungElement* e = PlaceWith(c.coilType, c.operands);
        const int code = Run(e, [&](TKvxListDialog& d) {
            Do(d, c.steps);
            OkOrEscape(d);
        });
        EXPECT_EQ(code, c.coilType);
        EXPECT_EQ(Operands(*e), c.stored);
        // Trimming changes the number of operands and may change the width, so the output position
        // has to agree with the size the element has now.
        EXPECT_EQ(e->GetOutPos().x, e->GetInPos().x + e->Size().width);
        // The text of an unexpected message goes into the failure output. The count is tested
        // first because Last() has nothing to give when no box was shown.
        EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
    }
}

// TrimOperands is called without opening a dialog, so lists that OK would refuse can be tried too.
// The count "9" is wrong on purpose and must be recomputed. {"1", "9", "K1", "S1", "K2"} becomes
// two blocks, the second completed with an empty S2, and a list with no block filled still keeps
// one.
TEST_F(KvxListDialogs, TrimmingCompletesTheLastBlockAndKeepsTheMinimum)
{
    struct TCase {
        const char* dialog;
        int coilType;
        V operands;
        // An empty entry before the last one filled stays where it is: WNSET with S1 and S3 keeps
        // the empty S2 and counts 3. Only the empty entries between the last source and D go.
        V trimmed;
    } cases[] = {
        {"EditKVXPDCMDDlg", 1184, {"1", "9", "K1", "S1", "K2", "", "", ""}, {"1", "2", "K1", "S1", "K2", ""}},
        {"EditKVXPDCMDDlg", 1184, {"1", "9", "", "", "", ""}, {"1", "1", "", ""}},
        {"EditSTXEXDlg", 1236, {"2", "9", "K1", "S1", "K2"}, {"2", "2", "K1", "S1", "K2", ""}},
        {"EditSRXEXDlg", 1233, {"", "a", "b", "9", "K1", "D1", "K2", "", ""}, {"", "a", "b", "2", "K1", "D1", "K2", ""}},
        {"EditSRXEXDlg", 1233, {"", "a", "b", "9", "", "", "", ""}, {"", "a", "b", "1", "", ""}},
        {"EditKVXUECIJDlg", 1216, {"", "9", "M1", "T1", "M2"}, {"", "2", "M1", "T1", "M2", ""}},
        {"DzEditKVXNDataSetDlg", 1178, {"", "9", "S1", "", "S3", "", "", "D"}, {"", "3", "S1", "", "S3", "D"}},
        {"DzEditKVXNDataSetDlg", 1178, {"", "9", "", "", "D"}, {"", "1", "", "D"}},
        {"DzEditKVXBRGotoDlg", 1188, {"", "S", "9", "", ""}, {"", "S", "1", ""}},
        {"DzEditFRA2UDlg", 1212, {"", "U", "9", "X", "=", "A", "", ""}, {"", "U", "1", "X", "=", "A"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.dialog + std::string(" ") + std::to_string(c.operands.size()));
        // Built on the ladder but never run, so no rows are loaded and only the trimming touches
        // the element.
        TOwned<TKvxListDialog> dialog(new TKvxListDialog(nullptr, ladder.get(), KvxListForm(c.dialog)));
        auto e = MakeRungElement(c.coilType, TWinPoint(2, 1));
        e->DestroyOperand();
        // Written from entry 0 on, so the index in the case's list is the operand number.
        for (std::size_t i = 0; i < c.operands.size(); ++i)
            e->SetOperand(int(i), c.operands[i]);
        dialog->TrimOperands(e.get());
        EXPECT_EQ(Operands(*e), c.trimmed);
    }
}

// Each case starts from an element whose stored operands already break a rule, presses OK without
// typing, and expects one message, the focus on the named field, the dialog still open and the
// element as it was.
TEST_F(KvxListDialogs, OkRefusesWithTheMessageAndFocusAndChangesNothing)
{
    // The valid beginning of a FRA2U: data unit, destination and assignment. Operand 2, the count,
    // is left out because the dialog works it out.
    const std::map<int, std::string> fra2u = {{1, "COUNT"}, {3, "X"}, {4, "="}};
    // Tokens are placed from operand 5 on, so token n is operand n + 4. The extras are written
    // last and can therefore replace the common beginning, as {1, ""} does, or leave a gap, as 259
    // does for token 255.
    auto formula = [&](std::vector<std::string> tokens, std::map<int, std::string> extra = {}) {
        std::map<int, std::string> operands = fra2u;
        for (std::size_t i = 0; i < tokens.size(); ++i)
            operands[5 + int(i)] = tokens[i];
        for (const auto& [i, text] : extra)
            operands[i] = text;
        return operands;
    };
    const std::string wrong = "Something is wrong with the operand", T1 = "TxtOperand1Tag";
    // The high operand numbers aim at the last blocks. For PDCMD and STXEX, block b is operands 2b
    // and 2b + 1, so 510 is K255 and 511 is S255. SRXEX has two more operands in front, so 510 is
    // K254 and 513 is the second half of block 255.
    struct TCase {
        const char* what;
        int coilType;
        std::map<int, std::string> operands;
        std::string message, focus;
    } cases[] = {
        {"formula without a first token", 1212, formula({}), wrong, T1},
        {"two operators", 1212, formula({"A", "+", "+", "B"}), "Invalid mathematical form (+)", T1},
        {"two operands", 1212, formula({"A", "B"}), "Invalid mathematical form (B)", T1},
        {"open parenthesis", 1212, formula({"(", "A", "+", "B"}), "Unmatch parenthesis", T1},
        {"trailing operator", 1212, formula({"A", "+"}), "Invalid mathematical form ()", T1},
        {"token 255 after a gap", 1212, formula({"A"}, {{259, "+"}}), wrong, T1},
        {"no data unit", 1212, formula({"A"}, {{1, ""}}), "Tag name is not assigned", T1},
        {"an assignment the code lacks", 1212, formula({"A"}, {{4, "=="}}), "== is not valid for preset value",
         "TxtOperand4Tag"},
        {"an unknown token", 1212, formula({"A", "+", "NEW"}), "Allocation number is not assigned", T1},
        {"BRGTO without TAG1", 1188, {{1, "D0001"}}, "Tag name is not assigned", "TxtOperand3Tag"},
        {"BRGTO TAG1 without a number", 1188, {{1, "D0001"}, {3, "NEW"}}, "Allocation number is not assigned",
         "TxtOperand3AllocationNumber"},
        {"BRGSB gap", 1189, {{1, "D0001"}, {3, "D0002"}, {5, "D0003"}}, wrong, T1},
        {"PDCMD K2 alone", 1184, {{2, "D0001"}, {3, "D0002"}, {4, "D0003"}}, wrong, T1},
        {"PDCMD block 255 half", 1184, {{2, "D0001"}, {3, "D0002"}, {510, "D0003"}}, wrong, T1},
        {"STXEX block 3 after an empty block 2", 1236, {{2, "D0001"}, {3, "D0002"}, {6, "D0003"}, {7, "D0004"}},
         wrong, T1},
        {"STXEX block 255 half", 1236, {{2, "D0001"}, {3, "D0002"}, {511, "D0003"}}, wrong, T1},
        {"SRXEX without drS", 1233, {{2, "D0002"}, {4, "D0003"}, {5, "D0004"}}, "Tag name is not assigned", T1},
        {"SRXEX block 254 half", 1233, {{1, "D0001"}, {2, "D0002"}, {4, "D0003"}, {5, "D0004"}, {510, "D0005"}},
         wrong, T1},
        {"SRXEX block 255 half", 1233, {{1, "D0001"}, {2, "D0002"}, {4, "D0003"}, {5, "D0004"}, {513, "D0005"}},
         wrong, T1},
        {"UECIJ cMDL2 alone", 1216, {{2, "D0001"}, {3, "D0002"}, {4, "D0003"}}, wrong, T1},
        {"WNSET without S1", 1178, {{3, ""}}, "Tag name is not assigned", "TxtOperand2Tag"},
        {"WNSET gap", 1178, {{2, "D0001"}, {3, ""}, {4, "D0003"}, {5, "D0009"}}, wrong, T1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        CRungElement* e = PlaceWith(c.coilType, c.operands);
        const V before = Operands(*e);
        // The log is shared by the whole loop, so it is emptied to let the count below mean this
        // case alone.
        boxes.ClearLog();
        // The answer must be waiting before OK is pressed, because the message box appears inside
        // the click.
        boxes.Answer(mrOk);
        std::string focus;
        const int code = Run(e, [&](TKvxListDialog& d) {
            TUserInput::Click(*d.CmdOK);
            EXPECT_FALSE(d.ModalEnded());
            // Read while the dialog is still open, before Escape closes it.
            focus = Focused(d);
            TUserInput::Key(d, VK_ESCAPE);
        });
        EXPECT_EQ(code, 0);
        // An ASSERT, since the lines below read the last box and need one to exist.
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, c.message);
        EXPECT_EQ(boxes.Last().caption, "Error");
        EXPECT_EQ(focus, c.focus);
        EXPECT_EQ(Operands(*e), before);
    }
}

// The choice of sibling shows in the code handed back, and the operands move over unchanged
// because BRGTO and BRGSB share one layout: S, the count, then the tags.
TEST_F(KvxListDialogs, TypeButtonsChooseTheSiblingTheCodeAccepts)
{
    // Both branch instructions accepted: BRGTO becomes BRGSB with its operands.
    CRungElement* e = PlaceWith(1188, {{1, "D0001"}, {3, "D0002"}});
    int code = Run(e, [&](TKvxListDialog& d) {
        EXPECT_EQ(ShownButtons(d), (V{"Branch Go To", "Branch Go Sub"}));
        EXPECT_TRUE(d.RdoType01->Checked());
        TUserInput::Click(*d.RdoType02);
        EXPECT_EQ(d.Caption(), "Branch Go Sub");
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(code, 1189);
    EXPECT_EQ(Operands(*e), (V{"", "D0001", "1", "D0002"}));

    // Sibling chosen, rows scrolled and typed, then Cancel: nothing changes, the type neither.
    CRungElement* kept = PlaceWith(1188, {{1, "D0001"}, {3, "D0002"}}, TWinPoint(1, 1));
    const V before = Operands(*kept);
    // Position 3, row 3 is TAG4, which lies past the end of the stored list. Cancel must therefore
    // undo a longer list as well as another type.
    code = Run(kept, [&](TKvxListDialog& d) {
        TUserInput::Click(*d.RdoType02);
        Do(d, {{3, 3, "D0007"}});
        TUserInput::Click(*d.CmdCancel);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(kept->GetCoilType(), 1188);
    EXPECT_EQ(Operands(*kept), before);

    // A PLC without BRGSB shows only BRGTO; one without FRA2U shows no button and keeps the type.
    plc->refused = {1189, 1212};
    CRungElement* one = PlaceWith(1188, {{1, "D0001"}, {3, "D0002"}}, TWinPoint(1, 2));
    Run(one, [&](TKvxListDialog& d) {
        EXPECT_EQ(ShownButtons(d), (V{"Branch Go To"}));
        TUserInput::Key(d, VK_ESCAPE);
    });
    CRungElement* f = PlaceWith(1212, {{1, "COUNT"}, {3, "X"}, {4, "="}, {5, "A"}}, TWinPoint(1, 3));
    // With its only code refused no button is shown, so there is no checked button to take the
    // code from. OK must fall back on the code the element came with.
    code = Run(f, [&](TKvxListDialog& d) {
        EXPECT_EQ(ShownButtons(d), V{});
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(code, 1212);
}

// Operand 0 holds the chosen digit as text. One the list lacks, such as "12", is shown as "0", and
// OK then writes that "0" even if the user touched nothing.
TEST_F(KvxListDialogs, TheFormatListEditsOperandZero)
{
    struct TCase {
        int coilType;
        std::string format;    // operand 0 loaded
        const char* caption;
        std::string selected;  // shown
        int choose;            // item chosen, -1 none
        std::string stored;
    } cases[] = {
        {1236, "12", "Number", "0", -1, "0"},
        {1236, "", "Number", "0", 7, "7"},
        {1184, "5", "Data Type:", "5", -1, "5"},
        {1184, "5", "Data Type:", "5", 9, "9"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.coilType) + " " + c.format);
        // Block 1 is filled in so that OK passes the list checks and the outcome depends on the
        // format alone.
        CRungElement* e = PlaceWith(c.coilType, {{0, c.format}, {2, "D0001"}, {3, "D0002"}});
        const int code = Run(e, [&](TKvxListDialog& d) {
            EXPECT_EQ(d.GrpDataType->Caption(), c.caption);
            EXPECT_EQ(DataTypes(d), (V{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
            EXPECT_EQ(SelectedDataType(d), c.selected);
            if (c.choose >= 0)
                TUserInput::Select(*d.CboDataTypeComboBox, c.choose);
            TUserInput::Click(*d.CmdOK);
        });
        EXPECT_EQ(code, c.coilType);
        EXPECT_EQ(e->GetOperand(0), c.stored);
    }
    // On a PLC without the instruction the list stays hidden.
    plc->refused = {1236};
    CRungElement* e = PlaceWith(1236, {{0, "4"}}, TWinPoint(1, 1));
    // The dialog still opens for the refused code, with nothing to choose from, and the stored "4"
    // survives.
    Run(e, [&](TKvxListDialog& d) {
        EXPECT_EQ(DataTypes(d), V{});
        TUserInput::Key(d, VK_ESCAPE);
    });
    EXPECT_EQ(e->GetOperand(0), "4");
}

// S at operand i is S(i - 1). The last position, 252, puts operands 254 to 256 in rows 2 to 4, so
// S256 in operand 257 can be stored but not shown, and OK must carry it over unseen.
TEST_F(KvxListDialogs, WordNSetHoldsItsLastOperandInTheLastRow)
{
    // Loaded with three sources: D stays in row 5 at every position, S256 past the rows' reach.
    CRungElement* e = PlaceWith(1178, {{1, "3"}, {2, "D0001"}, {3, "D0002"}, {4, "D0003"}, {5, "D0009"}});
    Run(e, [&](TKvxListDialog& d) {
        EXPECT_EQ(Tags(d), (V{"3", "D0001", "D0002", "D0003", "D0009"}));
        TUserInput::Scroll(*d.OperandScrollBar, scBottom, 0);
        EXPECT_EQ(Tags(d), (V{"3", "", "", "", "D0009"}));
        EXPECT_EQ(Prompts(d), (V{"cN-W", "S253", "S254", "S255", "D"}));
        TUserInput::Key(d, VK_ESCAPE);
    });
    // Scrolling over empty rows must not lengthen the list: entry 0, the count, three sources and
    // D are still 6.
    EXPECT_EQ(e->nOperands(), 6);

    // A full one (256 sources) loads as it is and comes back whole.
    std::map<int, std::string> full = {{1, "256"}, {258, "D0009"}};
    // The number repeats the operand index, so D1254 in a row shows at once that operand 254,
    // which is S253, was loaded there.
    for (int i = 2; i <= 257; ++i)
        full[i] = "D" + std::to_string(1000 + i);
    CRungElement* big = PlaceWith(1178, full, TWinPoint(1, 1));
    const int code = Run(big, [&](TKvxListDialog& d) {
        TUserInput::Scroll(*d.OperandScrollBar, scBottom, 0);
        EXPECT_EQ(Tags(d), (V{"256", "D1254", "D1255", "D1256", "D0009"}));
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(code, 1178);
    // Entry 0, the count, 256 sources and D make 259, so the last index is 258.
    EXPECT_EQ(big->nOperands(), 259);
    EXPECT_EQ(big->GetOperand(257), "D1257");
    EXPECT_EQ(big->GetOperand(258), "D0009");
    EXPECT_EQ(big->GetOperand(1), "256");
}

// The same element is opened twice, first with its code accepted and then with it refused. Help
// opens in the first run, and a message takes its place in the second.
TEST_F(KvxListDialogs, HelpOpensTheFamilysHelpOrSaysThereIsNone)
{
    CRungElement* e = Place(1216);
    Run(e, [&](TKvxListDialog& d) {
        TUserInput::Click(*d.CmdHelp);
        TUserInput::Key(d, VK_ESCAPE);
    });
    ASSERT_EQ(Recorder().HelpLog().size(), 1u);
    EXPECT_EQ(Recorder().HelpLog()[0].context, 1143);
    EXPECT_EQ(boxes.Count(), 0u);

    plc->refused = {1216};
    boxes.Answer(mrOk);
    Run(e, [&](TKvxListDialog& d) {
        TUserInput::Click(*d.CmdHelp);
        TUserInput::Key(d, VK_ESCAPE);
    });
    // Still the one entry from the first run, so the refused code opened no help besides showing
    // its message.
    EXPECT_EQ(Recorder().HelpLog().size(), 1u);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Instruction is invalid for this PLC: No help is available");
    EXPECT_EQ(boxes.Last().caption, "Help Error");
}

} // namespace
