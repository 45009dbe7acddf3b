// Ladder lines, columns and rungs inserted, appended and deleted, rungs split, joined and disabled,
// each reached as the user reaches it (Edit menu, long tool bar, popup, key) and each taken back
// by one Ctrl+Z to the document as it was.
#include <functional>

#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "platform/ui/user_input.h"
#include "support/editor_probe.h"

using namespace editor_test;

namespace {

// Starting document, as the checks below show it: rung 0 has 2 lines and 6 columns, rung 1 has 3
// lines, rung 2 has 1 line and 2 columns. The using declarations make L and W public because the
// table's lambdas are not members and reach the fixture only through a reference.
class RowsAndRungs : public PlantTest {
public:
    using PlantTest::L;
    using PlantTest::W;
    void Press(TKeyCode key, TShiftState shift = 0) { TUserInput::Key(W(), key, shift); }
    void EditMenu(const std::string& item)
    {
        TUserInput::OpenMenu(*W().MenuItem("Edit1"));
        TUserInput::MenuClick(*W().MenuItem(item));
    }
    // Finds the button by its action's name, so the test does not depend on the order of buttons
    // on the bar.
    void LongBar(const std::string& action)
    {
        TToolBar& bar = *frame->longBar;
        if (!frame->Visible())
            frame->Show();
        // The idle update that a running program makes between events shows the handlers given.
        Application()->Idle();
        // A button may have no action, so the pointer is tested before its name is read.
        for (int i = 0; i < bar.ButtonCount(); ++i)
            if (TAction* a = bar.Buttons(i)->Action(); a && a->Name() == action) {
                TUserInput::Click(*bar.Buttons(i));
                return;
            }
        // Reached only when no button carries the action. The failure is not fatal, so the caller
        // goes on to its own checks with the command never run.
        ADD_FAILURE() << "no button for " << action;
    }
    // A right click on the cursor cell, then the popup's item.
    void Popup(const std::string& item)
    {
        const TWinPoint cell = L().GetCurrentInPos();
        // The click point is worked out from the current rung and cell, so a caller places the
        // cursor first and the popup then acts on that cell.
        const TWinPoint at = CellPoint(W(), L().GetCurrentRungIndex(), cell);
        TUserInput::RightClick(*W().ImgLadder, at.x, at.y);
        TUserInput::MenuClick(*W().MenuItem(item));
    }
    // The document as DocumentBytes writes it, for comparing the whole of it before and after a
    // command. The cursor is checked separately.
    std::string Bytes() { return DocumentBytes(L(), folder.File("snapshot.ldr")); }
};

struct TCommandRow {
    const char* name;
    int rung;
    TWinPoint at;
    std::function<void(RowsAndRungs&)> command;
    std::function<void(RowsAndRungs&)> check;
    int toRung;
    TWinPoint to;
};

TEST_F(RowsAndRungs, EachCommandAsTheUserReachesItIsUndoneByOneCtrlZ)
{
    const TCommandRow rows[] = {
        {"insert row from the Edit menu", 0, {0, 0}, [](RowsAndRungs& t) { t.EditMenu("MenuInsertRow"); },
         [](RowsAndRungs& t) {
             EXPECT_EQ(t.L().GetRung(0)->GetLadderLines(), 3);
             EXPECT_NE(ElementAt(t.L(), 0, TWinPoint(0, 1)), nullptr);   // line 0 moved down
             EXPECT_EQ(ElementAt(t.L(), 0, TWinPoint(0, 0)), nullptr);
         },
         0, {0, 1}},
        {"append row from the long tool bar", 0, {0, 0}, [](RowsAndRungs& t) { t.LongBar("EditAppendRow"); },
         [](RowsAndRungs& t) {
             EXPECT_EQ(t.L().GetRung(0)->GetLadderLines(), 3);
             EXPECT_NE(ElementAt(t.L(), 0, TWinPoint(0, 0)), nullptr);
             EXPECT_EQ(ElementAt(t.L(), 0, TWinPoint(0, 1)), nullptr);   // the new line
         },
         0, {0, 1}},
        {"delete row from the popup", 1, {0, 0}, [](RowsAndRungs& t) { t.Popup("PopupNorvetDeleteRow"); },
         [](RowsAndRungs& t) { EXPECT_EQ(t.L().GetRung(1)->GetLadderLines(), 2); }, 1, {0, 0}},
        {"insert column from the popup", 0, {1, 0}, [](RowsAndRungs& t) { t.Popup("PopupNorvetInsertColumn"); },
         [](RowsAndRungs& t) {
             // The new column goes in at the cursor's column 1: 6 columns become 7, and
             // instruction 1002 moves from column 1 to column 2.
             EXPECT_EQ(t.L().GetRung(0)->GetLadderColumns(), 7);
             EXPECT_EQ(ElementAt(t.L(), 0, TWinPoint(2, 0))->GetCoilType(), 1002);
         },
         0, {1, 0}},
        {"append column from the Edit menu", 0, {1, 0}, [](RowsAndRungs& t) { t.EditMenu("MenuAppendColumn"); },
         [](RowsAndRungs& t) {
             // Appending puts the new column after the cursor's, so the count grows in the same
             // way but 1002 stays in column 1.
             EXPECT_EQ(t.L().GetRung(0)->GetLadderColumns(), 7);
             EXPECT_EQ(ElementAt(t.L(), 0, TWinPoint(1, 0))->GetCoilType(), 1002);
         },
         0, {1, 0}},
        {"delete column from the long tool bar", 0, {1, 0}, [](RowsAndRungs& t) { t.LongBar("EditDeleteColumn"); },
         [](RowsAndRungs& t) {
             EXPECT_EQ(t.L().GetRung(0)->GetLadderColumns(), 5);
             EXPECT_FALSE(t.L().GetRung(0)->HasInstruction(1002));
         },
         0, {1, 0}},
        {"insert rung from the long tool bar", 0, {0, 1}, [](RowsAndRungs& t) { t.LongBar("EditInsertRung"); },
         [](RowsAndRungs& t) {
             // The new rung takes index 0 and pushes the old rung 0 to index 1. The cursor goes to
             // the new rung's first cell.
             EXPECT_EQ(t.L().GetItemsInContainer(), 4);
             EXPECT_TRUE(t.L().GetRung(0)->HasOnlyPowerRails());
         },
         0, {0, 0}},
        {"append rung from the popup", 0, {0, 1}, [](RowsAndRungs& t) { t.Popup("PopupNorvetAppendRung"); },
         [](RowsAndRungs& t) {
             EXPECT_EQ(t.L().GetItemsInContainer(), 4);
             EXPECT_TRUE(t.L().GetRung(1)->HasOnlyPowerRails());
             EXPECT_EQ(t.L().GetRung(1)->GetCommentLines(), 1);
         },
         1, {0, 0}},
        {"delete rung from the Edit menu", 1, {0, 0}, [](RowsAndRungs& t) { t.EditMenu("MenuDeleteRung"); },
         [](RowsAndRungs& t) {
             // The rung with 1014, formerly rung 2, moves up to index 1, so the cursor keeps its
             // index but stands in another rung. In the next row no rung follows the deleted one,
             // and the cursor steps back from 2 to 1.
             EXPECT_EQ(t.L().GetItemsInContainer(), 2);
             EXPECT_TRUE(t.L().GetRung(1)->HasInstruction(1014));
         },
         1, {0, 0}},
        {"delete the last rung", 2, {0, 0}, [](RowsAndRungs& t) { t.Press('R', ssCtrl); },
         [](RowsAndRungs& t) { EXPECT_EQ(t.L().GetItemsInContainer(), 2); }, 1, {0, 0}},
        {"delete coil from the popup", 0, {1, 0}, [](RowsAndRungs& t) { t.Popup("PopupNorvetDeleteCoil"); },
         [](RowsAndRungs& t) { EXPECT_EQ(ElementAt(t.L(), 0, TWinPoint(1, 0)), nullptr); }, 0, {1, 0}},
        {"split from the popup", 1, {2, 1}, [](RowsAndRungs& t) { t.Popup("PopupNorvetSplitRung"); },
         [](RowsAndRungs& t) {
             EXPECT_EQ(t.L().GetItemsInContainer(), 4);
             EXPECT_EQ(t.L().GetRung(1)->GetLadderLines(), 1);
             EXPECT_EQ(t.L().GetRung(2)->GetLadderLines(), 2);
         },
         2, {2, 0}},
        {"join from the popup", 0, {0, 1}, [](RowsAndRungs& t) { t.Popup("PopupNorvetJoinRung"); },
         [](RowsAndRungs& t) {
             EXPECT_EQ(t.L().GetItemsInContainer(), 2);
             EXPECT_EQ(t.L().GetRung(0)->GetLadderLines(), 5);
         },
         0, {0, 2}},
        {"disable from the popup", 1, {0, 0}, [](RowsAndRungs& t) { t.Popup("PopupNorvetCommentRung"); },
         [](RowsAndRungs& t) { EXPECT_TRUE(t.L().GetRung(1)->IsRungCommented()); }, 1, {0, 0}},
        {"select all, then delete every rung", 0, {0, 0},
         [](RowsAndRungs& t) {
             t.Press('A', ssCtrl);
             t.Press(VK_DELETE, ssShift | ssCtrl);
         },
         [](RowsAndRungs& t) {
             // The ladder is never left without a rung: one empty rung takes the place of the
             // three.
             EXPECT_EQ(t.L().GetItemsInContainer(), 1);
             EXPECT_TRUE(t.L().IsLadderEmpty());
         },
         0, {0, 0}},
    };
    for (const TCommandRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The framework has already run SetUp once for this test, so each row tears that down
        // first and builds a fresh plant. The last SetUp is matched by the framework's own
        // TearDown.
        TearDown();
        SetUp();
        W().SetCursorPosition(row.rung, true, row.at);
        const std::string before = Bytes();
        row.command(*this);
        row.check(*this);
        EXPECT_EQ(L().GetCurrentRungIndex(), row.toRung);
        EXPECT_EQ(L().GetCurrentInPos(), row.to) << L().GetCurrentInPos().x << "," << L().GetCurrentInPos().y;
        EXPECT_TRUE(L().IsDirty());
        // Without this, a command that did nothing would pass the undo check below. Comparing
        // inside EXPECT_FALSE also keeps the document's bytes out of the failure message.
        EXPECT_FALSE(Bytes() == before);
        Press('Z', ssCtrl);
        // A command that recorded two undo steps would fail here, since only one Ctrl+Z is
        // pressed.
        EXPECT_TRUE(Bytes() == before);
    }
}

// Ctrl+Z of a deleted rung brings the cursor back into that rung where it stood, not into the
// rung after it, whose cells may end before the cursor's.
TEST_F(RowsAndRungs, UndoingARungDeleteTakesTheCursorBackIntoTheRung)
{
    // Cell (2, 2) of rung 1 has no counterpart in the rung that moves up into index 1, which has a
    // single line and two columns.
    for (const auto& [rung, at] : {std::pair(1, TWinPoint(2, 2)), std::pair(0, TWinPoint(5, 1))}) {
        SCOPED_TRACE(rung);
        TearDown();
        SetUp();
        W().SetCursorPosition(rung, true, at);
        Press('R', ssCtrl);
        Press('Z', ssCtrl);
        EXPECT_EQ(L().GetCurrentRungIndex(), rung);
        EXPECT_EQ(L().GetCurrentInPos(), at);
    }
}

// Ctrl+Z of a split or a join takes the cursor back into the rung made whole again where it stood
// for the command, wherever it went since: not left at a rung and cell of the split.
TEST_F(RowsAndRungs, UndoingASplitOrJoinTakesTheCursorBackWhereItStood)
{
    const struct {
        const char* popup;
        int rung;
        TWinPoint at;
        int movedToRung;   // where the user clicks before Ctrl+Z
        TWinPoint movedTo;
    } rows[] = {
        {"PopupNorvetSplitRung", 1, {2, 1}, 2, {4, 0}},
        {"PopupNorvetSplitRung", 1, {1, 2}, 3, {0, 0}},
        {"PopupNorvetJoinRung", 0, {0, 1}, 1, {0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.popup << " at " << row.at.x << "," << row.at.y);
        TearDown();
        SetUp();
        W().SetCursorPosition(row.rung, true, row.at);
        Popup(row.popup);
        ClickCell(W(), row.movedToRung, row.movedTo);
        // Each row moves to a rung other than the command's. If the click had not moved the
        // cursor, the checks after Ctrl+Z would prove nothing.
        ASSERT_EQ(L().GetCurrentRungIndex(), row.movedToRung);
        Press('Z', ssCtrl);
        EXPECT_EQ(L().GetCurrentRungIndex(), row.rung);
        EXPECT_EQ(L().GetCurrentInPos(), row.at) << L().GetCurrentInPos().x << "," << L().GetCurrentInPos().y;
    }
}

TEST_F(RowsAndRungs, DeletingTheLastLineOfARungAsksWhetherTheRungGoesToo)
{
    // Rung 2 has one line; with other rungs, the question (Yes: the rung goes).
    const std::string before = Bytes();
    W().SetCursorPosition(2, true, TWinPoint(0, 0));
    // The answer is queued before the key, because the box is shown and answered while the key
    // press is being handled.
    boxes.Answer(mrYes);
    Press(VK_DELETE, ssCtrl);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, LoadResString(92));
    EXPECT_EQ(boxes.Last().caption, LoadResString(91));
    EXPECT_EQ(L().GetItemsInContainer(), 2);
    Press('Z', ssCtrl);
    EXPECT_TRUE(Bytes() == before);

    // No: an empty rung of one line stays.
    boxes.Answer(mrNo);
    W().SetCursorPosition(2, true, TWinPoint(0, 0));
    Press(VK_DELETE, ssCtrl);
    // The count runs on through the whole test: one box from the Yes part, a second here, and
    // still two at the end, which shows that the last part asked nothing.
    EXPECT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(L().GetItemsInContainer(), 3);
    EXPECT_EQ(L().GetRung(2)->GetLadderLines(), 1);
    EXPECT_TRUE(L().GetRung(2)->HasOnlyPowerRails());
    Press('Z', ssCtrl);
    EXPECT_TRUE(Bytes() == before);

    // The only line of the only rung: no question.
    Press('A', ssCtrl);
    // Deleting every rung leaves the single empty one that this part needs.
    Press(VK_DELETE, ssShift | ssCtrl);
    Press(VK_DELETE, ssCtrl);
    EXPECT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(L().GetItemsInContainer(), 1);
}

TEST_F(RowsAndRungs, CommandsWhosePreconditionFailsChangeNothing)
{
    const std::string before = Bytes();
    // Join on the last rung; split on line 0; a column deleted from a rung of two columns.
    W().SetCursorPosition(2, true, TWinPoint(0, 0));
    // The handlers are called directly, so it is their own precondition that is tested and not the
    // state of a menu item.
    W().PopupJoinRungExecute();
    W().SetCursorPosition(1, true, TWinPoint(1, 0));
    W().PopupSplitRungExecute();
    // Guards the setup: the column case means something only while this rung has exactly two
    // columns.
    ASSERT_EQ(L().GetRung(2)->GetLadderColumns(), 2);
    W().SetCursorPosition(2, true, TWinPoint(0, 0));
    Press('C', ssShift | ssCtrl);
    W().EditDeleteColumnExecute();
    // Equal bytes alone would miss a refused command that still left an undo record, which would
    // use up the user's next Ctrl+Z.
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 0);
    EXPECT_TRUE(Bytes() == before);
}

TEST_F(RowsAndRungs, UndoingAJoinMakesTheFirstRungCurrent)
{
    W().SetCursorPosition(0, true, TWinPoint(2, 1));
    Press('J', ssCtrl);
    EXPECT_EQ(L().GetItemsInContainer(), 2);
    // Moves the cursor off rung 0, so that finding rung 0 current afterwards can only be the work
    // of the undo.
    W().SetCursorPosition(1, true, TWinPoint(0, 0));
    Press('Z', ssCtrl);
    EXPECT_EQ(L().GetItemsInContainer(), 3);
    EXPECT_EQ(L().GetCurrentRungIndex(), 0);
    // The 5 joined lines part again at the old seam, 2 and 3.
    EXPECT_EQ(L().GetRung(0)->GetLadderLines(), 2);
    EXPECT_EQ(L().GetRung(1)->GetLadderLines(), 3);
}

} // namespace
