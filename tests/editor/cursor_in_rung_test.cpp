// After every command the cursor stands on a cell of the rung it is in, and no element is ever
// placed on a cell another element holds: what the user types next lands where the window shows
// the cursor, or is refused; it never lies on another element, is saved so and left out of the
// code.
#include <functional>
#include <string>

#include "dialogs/edit/enter_coil.h"
#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "editor/rung_comment.h"
#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "platform/system/modal_result.h"
#include "support/editor_probe.h"

using namespace editor_test;

namespace {

class CursorInRung : public PlantTest {
public:
    using PlantTest::L;
    using PlantTest::W;
    void Press(TKeyCode key, TShiftState shift = 0) { TUserInput::Key(W(), key, shift); }
    void EditMenu(const std::string& item)
    {
        TUserInput::OpenMenu(*W().MenuItem("Edit1"));
        TUserInput::MenuClick(*W().MenuItem(item));
    }
    // A right click on the cursor cell, then the popup's item.
    void Popup(const std::string& item)
    {
        const TWinPoint at = CellPoint(W(), L().GetCurrentRungIndex(), L().GetCurrentInPos());
        TUserInput::RightClick(*W().ImgLadder, at.x, at.y);
        TUserInput::MenuClick(*W().MenuItem(item));
    }
    void ClickMargin(int rung, TShiftState shift = 0)
    {
        const TWinPoint at = MarginPoint(W(), rung, 0);
        TUserInput::ClickAt(*W().ImgLadder, at.x, at.y, shift);
    }
    // "a" typed at the cursor, the instruction list's OK, the contact's operand given.
    void TypeContact(const std::string& operand)
    {
        Headless().ExpectModal("EnterCoil", [](TForm& form) {
            auto& dialog = static_cast<TEnterCoil&>(form);
            TUserInput::Select(*dialog.LstCoilList, dialog.LstCoilList->Items().IndexOf("A"));
            TUserInput::Click(*dialog.CmdOK);
        });
        coil.Answer(Ok({operand}));
        TUserInput::Char(W(), 'a');
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
    }
    // The cursor on a cell of its rung; the text names where it stands otherwise.
    std::string CursorOutsideItsRung()
    {
        const CRung* rung = L().GetCurrentRung();
        const TWinPoint at = L().GetCurrentInPos();
        if (rung && at.x >= 0 && at.y >= 0 && at.x < rung->GetLadderColumns() && at.y < rung->GetLadderLines())
            return {};
        return "the cursor stands at " + std::to_string(at.x) + "," + std::to_string(at.y) + " of rung " +
               std::to_string(L().GetCurrentRungIndex()) + (rung ? " of " + std::to_string(rung->GetLadderColumns()) +
                                                                      " columns and " +
                                                                      std::to_string(rung->GetLadderLines()) + " lines"
                                                                : std::string(" (none)"));
    }
    std::string CellsHeldTwice()
    {
        std::string found;
        for (int r = 0; r < L().GetItemsInContainer(); ++r)
            for (const TWinPoint cell : L().GetRung(static_cast<unsigned short>(r))->CellsHeldTwice())
                found += " rung " + std::to_string(r) + " at " + std::to_string(cell.x) + "," + std::to_string(cell.y);
        return found;
    }

    TStandInDialogs coil{{"TEditCoil"}};
};

// Rungs taken out by their number (Edit > Delete > Rung, Ctrl+X) and given back by Ctrl+Z after a
// click elsewhere: the cursor goes into the first rung given back, where it stood, and a contact
// typed then goes there.
TEST_F(CursorInRung, UndoOfRungsTakenOutByTheirNumberPutsTheCursorInTheFirstRungBack)
{
    const struct {
        const char* name;
        int rung;            // the rung taken out
        TWinPoint clicked;   // the cell of rung 0 clicked before Ctrl+Z
        std::function<void(CursorInRung&)> takeOut;
    } rows[] = {
        {"END deleted from the Edit menu", 2, {3, 0}, [](CursorInRung& t) { t.EditMenu("MenuDeleteRung"); }},
        {"END cut", 2, {3, 0}, [](CursorInRung& t) { t.Press('X', ssCtrl); }},
        {"the middle rung cut", 1, {4, 1}, [](CursorInRung& t) { t.Press('X', ssCtrl); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        ClickMargin(row.rung);
        const TWinPoint stood = L().GetCurrentInPos();
        row.takeOut(*this);
        ClickCell(W(), 0, row.clicked);
        ASSERT_EQ(L().GetCurrentInPos(), row.clicked);
        Press('Z', ssCtrl);
        ASSERT_EQ(L().GetItemsInContainer(), 3);
        EXPECT_EQ(CursorOutsideItsRung(), "");
        EXPECT_EQ(L().GetCurrentRungIndex(), row.rung);
        EXPECT_EQ(L().GetCurrentInPos(), stood);
        TypeContact("I0005");
        EXPECT_EQ(CellsHeldTwice(), "");
    }
}

// "a" typed where the cursor lies beyond the right rail of END's rung: the rung widened for the
// contact would move END onto it. The placement is refused with a box, not drawn over END.
TEST_F(CursorInRung, AnInstructionThatWouldLieOnAnotherIsRefusedWhateverTheCursorSays)
{
    L().SetCurrentRung(2);
    L().SetCurrentInPos(TWinPoint(3, 0));
    const std::string before = DocumentBytes(L(), folder.File("snapshot.ldr"));
    boxes.Answer(mrOk);
    TypeContact("I0005");
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Log().front().text.find("the END instruction holds that cell"), std::string::npos)
        << boxes.Log().front().text;
    EXPECT_EQ(CellsHeldTwice(), "");
    EXPECT_TRUE(DocumentBytes(L(), folder.File("snapshot.ldr")) == before);
    EXPECT_FALSE(L().IsDirty());
    EXPECT_TRUE(TMDIChildProbe::UndoList(W()).IsEmpty());
    EXPECT_EQ(CursorOutsideItsRung(), "");
}

// Each command as the user reaches it, with the cursor before it on the last cell of a wide rung
// (and, for Undo, clicked there again after the edit): afterwards the cursor stands
// on a cell of its rung, and no cell holds two elements. Each edit is undone whole on the way,
// so the rows run one after the other in one program.
TEST_F(CursorInRung, EveryCommandLeavesTheCursorOnACellOfItsRung)
{
    TDialogAnswer edit = Ok({"I0007"});
    const struct {
        const char* name;
        int rung;
        TWinPoint at;   // where the command is given
        std::function<void(CursorInRung&)> command;
        bool undo;      // then a click on the far cell, and Ctrl+Z
    } rows[] = {
        {"a contact typed", 2, {0, 0}, [](CursorInRung& t) { t.TypeContact("I0005"); }, true},
        {"an element deleted", 2, {1, 0}, [](CursorInRung& t) { t.Press(VK_DELETE); }, true},
        {"an element edited", 0, {0, 0}, [&](CursorInRung& t) {
             t.coil.Answer(edit);
             DoubleClickCell(t.W(), 0, TWinPoint(0, 0));
         }, true},
        {"cells deleted", 0, {0, 0}, [](CursorInRung& t) {
             ClickCell(t.W(), 0, TWinPoint(1, 1), ssShift);
             t.Press(VK_DELETE);
         }, true},
        {"cells copied and pasted below", 0, {0, 0}, [](CursorInRung& t) {
             ClickCell(t.W(), 0, TWinPoint(1, 0), ssShift);
             t.Press('C', ssCtrl);
             ClickCell(t.W(), 1, TWinPoint(4, 2));
             t.Press('V', ssCtrl);
         }, true},
        {"a line inserted", 2, {0, 0}, [](CursorInRung& t) { t.EditMenu("MenuInsertRow"); }, true},
        {"a line appended", 2, {0, 0}, [](CursorInRung& t) { t.EditMenu("MenuAppendRow"); }, true},
        {"a line deleted", 1, {0, 1}, [](CursorInRung& t) { t.EditMenu("MenuDeleteRow"); }, true},
        {"a column inserted", 2, {0, 0}, [](CursorInRung& t) { t.EditMenu("MenuInsertColumn"); }, true},
        {"a column appended", 2, {0, 0}, [](CursorInRung& t) { t.EditMenu("MenuAppendColumn"); }, true},
        {"a column deleted", 1, {2, 0}, [](CursorInRung& t) { t.EditMenu("MenuDeleteColumn"); }, true},
        {"a rung inserted", 2, {1, 0}, [](CursorInRung& t) { t.EditMenu("MenuInsertRung"); }, true},
        {"a rung appended", 2, {1, 0}, [](CursorInRung& t) { t.EditMenu("MenuAppendRung"); }, true},
        {"a rung deleted", 2, {1, 0}, [](CursorInRung& t) { t.Press('R', ssCtrl); }, true},
        {"rungs cut by their number", 1, {0, 0}, [](CursorInRung& t) {
             t.ClickMargin(1);
             t.ClickMargin(2, ssShift);
             t.Press('X', ssCtrl);
         }, true},
        {"rungs deleted by their number", 1, {0, 0}, [](CursorInRung& t) {
             t.ClickMargin(2);
             t.EditMenu("MenuDeleteRung");
         }, true},
        {"a rung copied and pasted", 2, {1, 0}, [](CursorInRung& t) {
             t.ClickMargin(2);
             t.Press('C', ssCtrl);
             ClickCell(t.W(), 1, TWinPoint(5, 2));
             t.Press('V', ssCtrl);
         }, true},
        {"a rung split", 1, {3, 2}, [](CursorInRung& t) { t.Popup("PopupNorvetSplitRung"); }, true},
        {"rungs joined", 1, {5, 2}, [](CursorInRung& t) { t.Popup("PopupNorvetJoinRung"); }, true},
        {"a rung disabled", 2, {1, 0}, [](CursorInRung& t) { t.Popup("PopupNorvetCommentRung"); }, true},
        {"rungs cut, then a rung inserted", 0, {0, 0}, [](CursorInRung& t) {
             t.ClickMargin(2);
             t.Press('X', ssCtrl);
             ClickCell(t.W(), 0, TWinPoint(5, 1));
             t.EditMenu("MenuInsertRung");
             t.Press('Z', ssCtrl);
         }, true},
        {"Go To a rung by its number", 1, {5, 2}, [](CursorInRung& t) {
             Headless().ExpectModal("RungComment", [](TForm& form) {
                 auto& d = static_cast<TRungComment&>(form);
                 TUserInput::Retype(*d.TxtRungNumber, "3");
                 TUserInput::Click(*d.MemRungComment);
                 EXPECT_EQ(d.TxtRungNumber->Text(), "003");
                 TUserInput::Click(*d.CmdClose);
             });
             t.EditMenu("MenuRungComment");
         }, false},
    };
    const std::string plant = DocumentBytes(L(), folder.File("snapshot.ldr"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ClickCell(W(), row.rung, row.at);
        row.command(*this);
        EXPECT_EQ(CursorOutsideItsRung(), "") << "after the command";
        if (row.undo) {
            ClickCell(W(), 0, TWinPoint(5, 1));
            Press('Z', ssCtrl);
            EXPECT_EQ(CursorOutsideItsRung(), "") << "after Ctrl+Z";
            EXPECT_TRUE(TMDIChildProbe::UndoList(W()).IsEmpty());
        }
        EXPECT_EQ(CellsHeldTwice(), "");
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
        if (row.undo) {
            EXPECT_TRUE(DocumentBytes(L(), folder.File("snapshot.ldr")) == plant);
        }
        W().SetCursorPosition(0, true, TWinPoint(5, 1));
    }
    EXPECT_EQ(coil.Pending(), 0);
}

} // namespace
