// The ladder window from the keyboard, as the user presses the keys: where the cursor goes, what
// the rung becomes and which undo records the key pushed; every record a key pushes is taken back
// by Ctrl+Z to the document as it was.
#include <functional>
#include <memory>

#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/editor_probe.h"
#include "support/editor_views.h"

using namespace editor_test;

namespace {

// Sends simulated keys to a ladder window built by PlantTest and compares the cursor, the rungs
// and the undo list with what the key should have done. The tests share a starting plant of three
// rungs: rung 0 has six columns and two lines, rung 2 is the last and has one line, and the
// expected cells follow from those sizes. Tests that loop over cases rebuild the plant before a
// case, then set up, place the cursor and note the starting state before pressing the key. Dialogs
// a key opens run inside the key call, so their answers must be queued first.
class Keyboard : public PlantTest {
public:
    using PlantTest::L;
    using PlantTest::W;
    void Press(TKeyCode key, TShiftState shift = 0) { TUserInput::Key(W(), key, shift); }
    TWinPoint Cursor() { return L().GetCurrentInPos(); }
    int Rung() { return L().GetCurrentRungIndex(); }
    // Rung 0 ten columns wide with a MOV box on line 1; the box goes to the rail, (6, 1) to (9, 1).
    void PlaceMove()
    {
        L().SetCurrentRung(0);
        // The box is four columns wide, so ten columns put it at 6 to 9. The rows that call this
        // count on it: Backspace from (8, 1) lands on the box's first column 6, Left lands on 5
        // before it, and Right runs past column 9, the rung's last, on to rung 1.
        L().GetRung(0)->SetLadderColumns(10);
        std::unique_ptr<CRungElement> move = MakeRungElement(1052, TWinPoint(1, 1));
        // AddRungElement gets no cell of its own; the current rung and position are set to match
        // the cell the element was made with.
        L().SetCurrentInPos(TWinPoint(1, 1));
        EXPECT_TRUE(L().AddRungElement(std::move(move), false));
        L().RecalculateRungStartPixels();
    }
    // A member of the fixture object, so it outlives the TearDown and SetUp calls inside the
    // loops; an answer left unused in one case would still be queued in the next.
    TStandInDialogs coil{{"TEditCoil"}};
};

// One key press: where the cursor starts, the key, and the cursor and undo records expected after
// it. The two functions may stay empty and are tested before they are called; setup runs before
// the cursor is placed, check runs before the undo.
struct TKeyRow {
    const char* name;
    int rung;
    TWinPoint from;   // x or y of -1: the rung's last column or line
    TKeyCode key;
    TShiftState shift;
    int toRung;
    TWinPoint to;
    std::vector<int> records;   // kinds pushed, oldest first
    std::function<void(Keyboard&)> setup = {};
    std::function<void(Keyboard&)> check = {};
};

TEST_F(Keyboard, KeysMoveDrawAndEditAsTheTableSays)
{
    const TKeyRow rows[] = {
        {"right to the next cell", 0, {0, 0}, VK_RIGHT, 0, 0, {1, 0}, {}},
        {"right at the last column wraps to the next line", 0, {5, 0}, VK_RIGHT, 0, 0, {0, 1}, {}},
        {"right at the last line goes to the next rung", 0, {5, 1}, VK_RIGHT, 0, 1, {0, 0}, {}},
        {"right at the end of the last rung grows it", 2, {-1, -1}, VK_RIGHT, 0, 2, {0, 1}, {ukRungSize},
         {}, [](Keyboard& t) { EXPECT_EQ(t.L().GetRung(2)->GetLadderLines(), 2); }},
        {"left at column 0 goes to the previous rung's last cell", 1, {0, 0}, VK_LEFT, 0, 0, {5, 1}, {}},
        {"left at the first cell does nothing", 0, {0, 0}, VK_LEFT, 0, 0, {0, 0}, {}},
        {"left with the view scrolled only scrolls it back", 0, {0, 0}, VK_LEFT, 0, 0, {0, 0}, {},
         [](Keyboard& t) {
             t.W().HorzScrollBar->SetParams(0, 0, 400);
             t.W().HorzScrollBar->SetPosition(150);
         },
         [](Keyboard& t) { EXPECT_EQ(t.W().HorzScrollBar->Position(), 0); }},
        {"up to the line above", 1, {0, 2}, VK_UP, 0, 1, {0, 1}, {}},
        {"up from line 0 to the previous rung's last line", 1, {3, 0}, VK_UP, 0, 0, {3, 1}, {}},
        {"down from the last line to the next rung", 0, {0, 1}, VK_DOWN, 0, 1, {0, 0}, {}},
        {"down from the last line of the last rung grows it", 2, {1, 0}, VK_DOWN, 0, 2, {1, 1}, {ukRungSize}},
        {"shift+up draws a vertical line", 1, {3, 2}, VK_UP, ssShift, 1, {3, 1}, {ukLineDraw},
         {}, [](Keyboard& t) { EXPECT_NE(t.L().GetRung(1)->FindVerticalLineAt(TWinPoint(3, 1)), nullptr); }},
        {"ctrl+up erases the vertical line", 1, {1, 2}, VK_UP, ssCtrl, 1, {1, 1}, {ukElementDelete},
         {}, [](Keyboard& t) { EXPECT_EQ(t.L().GetRung(1)->FindVerticalLineAt(TWinPoint(1, 1)), nullptr); }},
        {"shift+down on the last line draws and grows", 2, {1, 0}, VK_DOWN, ssShift, 2, {1, 1}, {ukElementAdd},
         {}, [](Keyboard& t) {
             // A vertical line is found under its upper cell: Shift+Down from (1, 0) gives one at
             // (1, 0), while Shift+Up from (3, 2) gives one at (3, 1). Here the new line of the
             // rung and the drawn line share one ukElementAdd record, so a single Ctrl+Z must take
             // back both.
             EXPECT_NE(t.L().GetRung(2)->FindVerticalLineAt(TWinPoint(1, 0)), nullptr);
             EXPECT_EQ(t.L().GetRung(2)->GetLadderLines(), 2);
         }},
        {"shift+right on an empty cell draws a line", 0, {2, 1}, VK_RIGHT, ssShift, 0, {3, 1}, {ukElementAdd},
         {}, [](Keyboard& t) { EXPECT_EQ(ElementAt(t.L(), 0, TWinPoint(2, 1))->GetCoilType(), 1016); }},
        {"ctrl+right erases a line", 0, {3, 0}, VK_RIGHT, ssCtrl, 0, {4, 0}, {ukElementDelete},
         {}, [](Keyboard& t) { EXPECT_EQ(ElementAt(t.L(), 0, TWinPoint(3, 0)), nullptr); }},
        {"shift+right leaves another element alone", 0, {0, 0}, VK_RIGHT, ssShift, 0, {1, 0}, {}},
        {"backspace in column 0 does nothing", 0, {0, 1}, VK_BACK, 0, 0, {0, 1}, {}},
        {"backspace deletes the element before", 0, {1, 0}, VK_BACK, 0, 0, {0, 0}, {ukElementDelete},
         {}, [](Keyboard& t) { EXPECT_EQ(ElementAt(t.L(), 0, TWinPoint(0, 0)), nullptr); }},
        {"backspace inside a wide element deletes it", 0, {8, 1}, VK_BACK, 0, 0, {6, 1}, {ukElementDelete},
         [](Keyboard& t) { t.PlaceMove(); },
         [](Keyboard& t) { EXPECT_FALSE(t.L().GetRung(0)->HasInstruction(1052)); }},
        {"left from inside a wide element goes before it", 0, {8, 1}, VK_LEFT, 0, 0, {5, 1}, {},
         [](Keyboard& t) { t.PlaceMove(); }},
        {"right over a wide element at the rail wraps", 0, {7, 1}, VK_RIGHT, 0, 1, {0, 0}, {},
         [](Keyboard& t) { t.PlaceMove(); }},
        {"enter goes to column 0 of the next line", 0, {3, 0}, VK_RETURN, 0, 0, {0, 1}, {}},
        {"enter in the last rung appends one", 2, {1, 0}, VK_RETURN, 0, 3, {0, 0}, {ukRungAdd}},
        {"home", 0, {4, 1}, VK_HOME, 0, 0, {0, 1}, {}},
        {"ctrl+home", 2, {1, 0}, VK_HOME, ssCtrl, 0, {0, 0}, {}},
        {"end", 0, {1, 1}, VK_END, 0, 0, {5, 1}, {}},
        {"ctrl+end", 0, {1, 0}, VK_END, ssCtrl, 2, {0, 0}, {}},
        {"end with a fixed rail", 0, {0, 0}, VK_END, 0, 0, {5, 0}, {},
         [](Keyboard& t) {
             // The rung's columns run from 0 to 5, so a rail fixed at column 6 stands just past
             // the last cell and End must still stop at 5.
             t.L().GetLadderParameters()->SetRprFixed(true);
             t.L().GetLadderParameters()->SetRprColumn(6);
         }},
        {"insert adds a column", 0, {2, 0}, VK_INSERT, 0, 0, {2, 0}, {ukColumnInsert},
         {}, [](Keyboard& t) { EXPECT_EQ(t.L().GetRung(0)->GetLadderColumns(), 7); }},
        {"delete deletes the selection, not a column", 0, {0, 0}, VK_DELETE, 0, 0, {0, 0}, {ukElementDelete},
         {}, [](Keyboard& t) {
             EXPECT_EQ(ElementAt(t.L(), 0, TWinPoint(0, 0)), nullptr);
             // Six columns left tells this apart from Shift+Delete, which takes the rung down to
             // five.
             EXPECT_EQ(t.L().GetRung(0)->GetLadderColumns(), 6);
         }},
        {"shift+delete deletes a column", 0, {2, 0}, VK_DELETE, ssShift, 0, {2, 0}, {ukColumnDelete},
         {}, [](Keyboard& t) { EXPECT_EQ(t.L().GetRung(0)->GetLadderColumns(), 5); }},
        {"ctrl+insert inserts a line", 0, {0, 0}, VK_INSERT, ssCtrl, 0, {0, 1}, {ukLineInsert}},
        {"ctrl+delete deletes a line", 1, {2, 1}, VK_DELETE, ssCtrl, 1, {2, 1}, {ukLineDelete}},
        {"shift+ctrl+insert inserts a rung", 1, {2, 1}, VK_INSERT, ssShift | ssCtrl, 1, {1, 0}, {ukRungAdd},
         {}, [](Keyboard& t) { EXPECT_EQ(t.L().GetItemsInContainer(), 4); }},
        {"shift+ctrl+delete deletes the rung", 1, {2, 1}, VK_DELETE, ssShift | ssCtrl, 1, {1, 0}, {ukRungDelete},
         {}, [](Keyboard& t) { EXPECT_EQ(t.L().GetItemsInContainer(), 2); }},
        {"ctrl+q puts a stepped copy below", 0, {2, 1}, 'Q', ssCtrl, 1, {2, 0}, {ukRungAdd},
         {}, [](Keyboard& t) {
             // The source rung keeps its operands and the copy has them one higher: I0000 becomes
             // I0001 at (0, 0), and the contact at (1, 0) goes from I0001 to I0002.
             EXPECT_EQ(ElementAt(t.L(), 0, TWinPoint(0, 0))->GetOperand(0), "I0000");
             EXPECT_EQ(ElementAt(t.L(), 1, TWinPoint(0, 0))->GetOperand(0), "I0001");
             EXPECT_EQ(ElementAt(t.L(), 1, TWinPoint(1, 0))->GetOperand(0), "I0002");
             EXPECT_EQ(ElementAt(t.L(), 1, TWinPoint(0, 1))->GetOperand(0), "I0003");
         }},
        {"ctrl+j joins", 0, {1, 1}, 'J', ssCtrl, 0, {1, 2}, {ukRungDelete, ukRungDelete, ukRungAdd, ukRungJoin}},
        {"ctrl+l deletes a line", 1, {0, 2}, 'L', ssCtrl, 1, {0, 1}, {ukLineDelete}},
        {"ctrl+r deletes the rung", 0, {0, 0}, 'R', ssCtrl, 0, {0, 0}, {ukRungDelete}},
        {"ctrl+c stays Copy", 0, {2, 0}, 'C', ssCtrl, 0, {2, 0}, {},
         {}, [](Keyboard& t) { EXPECT_EQ(t.L().GetRung(0)->GetLadderColumns(), 6); }},
    };
    for (const TKeyRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The framework has already run SetUp for this test, so the loop tears down first; the
        // SetUp of the last row is matched by the framework's own TearDown. Without the rebuild, a
        // row would start from the cursor and rungs the row before it left.
        TearDown();
        SetUp();
        if (row.setup)
            row.setup(*this);
        // Looked up after setup, because setup may change the rung's size and a start of -1 is
        // worked out from the size it has now.
        CRung& start = *L().GetRung(static_cast<unsigned short>(row.rung));
        TWinPoint from = row.from;
        // For rung 2 with its single line, a y of -1 becomes 1 - 1 = 0; the x becomes the last
        // column in the same way.
        if (from.x < 0)
            from.x = start.GetLadderColumns() - 1;
        if (from.y < 0)
            from.y = start.GetLadderLines() - 1;
        W().SetCursorPosition(row.rung, true, from);
        const std::string before = DocumentBytes(L(), folder.File("snapshot.ldr"));
        // Counted after setup, so that only records pushed by the key itself enter the difference
        // below.
        const int records = TMDIChildProbe::UndoList(W()).Count();

        Press(row.key, row.shift);
        const TWinPoint to = row.to;
        EXPECT_EQ(Rung(), row.toRung);
        EXPECT_EQ(Cursor(), to) << Cursor().x << "," << Cursor().y;
        // Has to stop the test on a mismatch, since the loop below indexes the undo list by the
        // expected count. It ends the whole test function, so later rows do not run either.
        ASSERT_EQ(TMDIChildProbe::UndoList(W()).Count() - records, static_cast<int>(row.records.size()));
        // The undo list counts from the newest record at 0, the table from the oldest. For Ctrl+J
        // with four records, i = 0 reads At(3), the first ukRungDelete, and i = 3 reads At(0), the
        // ukRungJoin.
        for (std::size_t i = 0; i < row.records.size(); ++i)
            EXPECT_EQ(TMDIChildProbe::UndoList(W()).At(static_cast<int>(row.records.size() - 1 - i)).kind, row.records[i]) << i;
        if (row.check)
            row.check(*this);
        // Join's four records are one step; every other record one step of its own.
        const int steps = row.key == 'J' ? 1 : static_cast<int>(row.records.size());
        // A row without records makes no undo step, so the comparison after the loop then shows
        // that the key alone left the document's bytes unchanged.
        for (int i = 0; i < steps; ++i)
            Press('Z', ssCtrl);
        // Compared inside EXPECT_TRUE, so a failure reports false under the row's name instead of
        // printing both documents.
        EXPECT_TRUE(DocumentBytes(L(), folder.File("snapshot.ldr")) == before);
    }
}

// Ctrl+E opens the dialog of the element under the cursor and a queued answer closes it with OK.
// The cursor may then step right only where the rung has a cell for it; at the end of the line it
// stays, unlike the Right key, which wraps or adds a line.
TEST_F(Keyboard, AnEditMovesTheCursorWithinItsLineAndNeverGrowsOrLeavesTheRung)
{
    TStandInDialogs move{{"TNvtEdit03"}};
    struct TCase {
        const char* name;
        int rung;
        TWinPoint cell, to;
        std::function<void(Keyboard&)> setup;
    } cases[] = {
        {"a contact inside the line", 0, {0, 0}, {1, 0}, [](Keyboard&) {}},
        {"an output at the end of the last rung", 3, {1, 0}, {1, 0},
         [](Keyboard& t) {
             t.L().AppendRung();
             FillRung(t.L(), 3, {{1001, {"I0005"}}, {1003, {"Q0005"}}});
             // Two columns put the output in the last column of the last rung, where a step to the
             // right would have to grow the rung.
             t.L().GetRung(3)->SetLadderColumns(2);
             t.L().RecalculateRungStartPixels();
         }},
        {"a move at the rail", 0, {6, 1}, {6, 1}, [](Keyboard& t) { t.PlaceMove(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.setup(*this);
        // Fetched after setup, since the rebuild replaces the ladder and setup may place the
        // element itself.
        const CRungElement* edited = ElementAt(L(), c.rung, c.cell);
        ASSERT_NE(edited, nullptr);
        // The MOV dialog is answered with the operands the box already has. Nothing changes in
        // them, yet the OK must still push one ukElementEdit record.
        std::vector<std::string> operands;
        for (int i = 0; i < edited->nOperands(); ++i)
            operands.push_back(edited->GetOperand(i));
        (edited->GetCoilType() == 1052 ? move.Answer(Ok(operands)) : coil.Answer(Ok({"I0007"})));
        const int lines = L().GetRung(static_cast<unsigned short>(c.rung))->GetLadderLines();
        const int rungs = L().GetItemsInContainer();
        const int records = TMDIChildProbe::UndoList(W()).Count();
        W().SetCursorPosition(c.rung, true, c.cell);
        Press('E', ssCtrl);
        // A queued answer is used up when its dialog opens; a sum of 1 would mean that Ctrl+E
        // opened no dialog, or the wrong one.
        EXPECT_EQ(move.Pending() + coil.Pending(), 0);
        EXPECT_EQ(Rung(), c.rung);
        EXPECT_EQ(Cursor(), c.to) << Cursor().x << "," << Cursor().y;
        EXPECT_EQ(L().GetRung(static_cast<unsigned short>(c.rung))->GetLadderLines(), lines);
        EXPECT_EQ(L().GetItemsInContainer(), rungs);
        ASSERT_EQ(TMDIChildProbe::UndoList(W()).Count(), records + 1);
        EXPECT_EQ(TMDIChildProbe::UndoList(W()).Newest()->kind, ukElementEdit);
    }
}

TEST_F(Keyboard, ShiftCtrlArrowsExtendTheSelectionFromItsCorners)
{
    W().SetCursorPosition(1, true, TWinPoint(0, 0));
    Press(VK_RIGHT, ssShift | ssCtrl);
    Press(VK_RIGHT, ssShift | ssCtrl);
    Press(VK_DOWN, ssShift | ssCtrl);
    EXPECT_EQ(TMDIChildProbe::GetSelectionKind(W()), 0);
    EXPECT_EQ(W().GetSelectionOrigin(), TWinPoint(0, 0));
    // The two corners come in no promised order, so the larger x and the larger y are taken
    // separately. Two steps right and one down from (0, 0) give (2, 1), a selection of three
    // columns by two lines.
    const TWinPoint a = TMDIChildProbe::SelectionCornerA(W()), b = TMDIChildProbe::SelectionCornerB(W());
    EXPECT_EQ(TWinPoint(std::max(a.x, b.x), std::max(a.y, b.y)), TWinPoint(2, 1));
    // Back left: the right edge follows the cursor, the left one stays.
    Press(VK_LEFT, ssShift | ssCtrl);
    EXPECT_EQ(W().GetSelectionOrigin(), TWinPoint(0, 0));
    EXPECT_EQ(std::max(TMDIChildProbe::SelectionCornerA(W()).x, TMDIChildProbe::SelectionCornerB(W()).x), 1);
    // A plain arrow makes the cursor cell the selection again.
    Press(VK_RIGHT);
    // Equal corners mean a selection of exactly one cell.
    EXPECT_EQ(TMDIChildProbe::SelectionCornerA(W()), TMDIChildProbe::SelectionCornerB(W()));
}

TEST_F(Keyboard, TypedCharactersAskForInstructionsAndStepOperands)
{
    // A letter opens the name entry on the first name with it; OK places that instruction.
    W().SetCursorPosition(0, true, TWinPoint(2, 1));
    std::string listed;
    // Registered before the character is typed, because the dialog opens and closes within that
    // call. A failed ASSERT in here leaves only the lambda, without a click on OK and with listed
    // still empty.
    Headless().ExpectModal("EnterCoil", [&](TForm& form) {
        auto* list = form.Find<TListBox>("LstCoilList");
        ASSERT_NE(list, nullptr);
        ASSERT_GE(list->ItemIndex(), 0);
        listed = list->Items().Strings(list->ItemIndex());
        TUserInput::Click(*form.Find<TControl>("CmdOK"));
    });
    // Queued for the operand dialog that follows the name entry when the instruction is placed.
    coil.Answer(Ok({"X0007"}));
    TUserInput::Char(W(), 'a');
    // Empty when the name entry never opened or its script gave up early; the checks below need a
    // real name.
    ASSERT_FALSE(listed.empty());
    // The typed letter is a small a and the name found starts with a capital, so the search
    // ignores case.
    EXPECT_EQ(listed[0], 'A');
    const CRungElement* placed = ElementAt(L(), 0, TWinPoint(2, 1));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetCoilName(), listed);
    EXPECT_EQ(Cursor(), TWinPoint(3, 1));   // right of the element

    // "1" does nothing.
    const std::string before = DocumentBytes(L(), folder.File("snapshot.ldr"));
    const int records = TMDIChildProbe::UndoList(W()).Count();
    TUserInput::Char(W(), '1');
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), records);
    EXPECT_TRUE(DocumentBytes(L(), folder.File("snapshot.ldr")) == before);

    // "+" and "-" step every operand, each an edit that Undo takes back.
    W().SetCursorPosition(0, true, TWinPoint(1, 0));
    TUserInput::Char(W(), '+');
    TUserInput::Char(W(), '+');
    EXPECT_EQ(ElementAt(L(), 0, TWinPoint(1, 0))->GetOperand(0), "I0003");
    TUserInput::Char(W(), '-');
    EXPECT_EQ(ElementAt(L(), 0, TWinPoint(1, 0))->GetOperand(0), "I0002");
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Newest()->kind, ukElementEdit);
    // I0001 went to I0002, I0003 and back to I0002. The minus key is an edit with its own record,
    // not an undo, so three steps are needed.
    for (int i = 0; i < 3; ++i)
        Press('Z', ssCtrl);
    EXPECT_TRUE(DocumentBytes(L(), folder.File("snapshot.ldr")) == before);
    // On an empty cell nothing steps and nothing is recorded.
    W().SetCursorPosition(0, true, TWinPoint(4, 1));
    TUserInput::Char(W(), '+');
    // Undo takes its records off the list, so after the three steps the count is back at the
    // earlier number and must stay there.
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), records);
}

TEST_F(Keyboard, EnterNeverConvertsAndCtrlBConvertsTheRung)
{
    W().SetCursorPosition(0, true, TWinPoint(0, 0));
    Press(VK_RETURN);
    Press(VK_RETURN, ssCtrl);
    EXPECT_EQ(L().GetItemsInContainer(), 3);   // Ctrl+Enter joins nothing either
    EXPECT_EQ(OwnedErrorWindow(W()), nullptr);
    EXPECT_FALSE(L().GetRung(0)->GetMnemonicList());

    // A rung that converts: its list is made and no error window opens.
    L().AppendRung();
    // A contact followed by an output is a complete rung, which is what the conversion needs to
    // succeed.
    FillRung(L(), 3, {{1001, {"I0000"}}, {1003, {"Q0000"}}});
    L().RecalculateRungStartPixels();
    W().SetCursorPosition(3, true, TWinPoint(0, 0));
    Press('B', ssCtrl);
    EXPECT_TRUE(L().GetRung(3)->GetMnemonicList());
    EXPECT_EQ(OwnedErrorWindow(W()), nullptr);

    // One that does not (its output has no condition left before it): the error window opens.
    Press(VK_DELETE);
    Press('B', ssCtrl);
    // Must stop the test when no window exists, as the next line dereferences it.
    ASSERT_NE(OwnedErrorWindow(W()), nullptr);
    EXPECT_TRUE(OwnedErrorWindow(W())->Visible());
}

TEST_F(Keyboard, ARungPastSixtyLinesStillEdits)
{
    // Rung 2 has to be the last rung: Down on its last line adds a line there, while in an earlier
    // rung it would move on to the next one.
    W().SetCursorPosition(2, true, TWinPoint(1, 0));
    for (int i = 0; i < 62; ++i)
        Press(VK_DOWN);
    // One line at the start plus 62 added ones makes 63, the last of them with index 62.
    EXPECT_EQ(L().GetRung(2)->GetLadderLines(), 63);
    EXPECT_EQ(Cursor(), TWinPoint(1, 62));
    Press(VK_RIGHT, ssShift);
    EXPECT_EQ(ElementAt(L(), 2, TWinPoint(1, 62))->GetCoilType(), 1016);
    Press(VK_INSERT, ssCtrl);
    EXPECT_EQ(L().GetRung(2)->GetLadderLines(), 64);
    Press('L', ssCtrl);
    EXPECT_EQ(L().GetRung(2)->GetLadderLines(), 63);
    Press(VK_UP, ssShift);
    // The 62 added lines push one record each and the edits after them push more, so the list has
    // to hold over 62 records at once.
    EXPECT_GT(TMDIChildProbe::UndoList(W()).Count(), 62);
}

} // namespace
