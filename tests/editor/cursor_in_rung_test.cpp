// After every command the cursor stands on a cell of the rung it is in, and no element is ever
// placed on a cell another element holds: what the user types next lands where the window shows
// the cursor, or is refused; it never lies on another element, is saved so and left out of the
// code.
#include <functional>
#include <string>

#include "dialogs/edit/enter_coil.h"
#include "edit_test_support.h"
#include "editor/mdi_child.h"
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
    void ClickMargin(int rung)
    {
        const TWinPoint at = MarginPoint(W(), rung, 0);
        TUserInput::ClickAt(*W().ImgLadder, at.x, at.y);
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
    EXPECT_NE(boxes.Log().front().text.find("another instruction holds that cell"), std::string::npos)
        << boxes.Log().front().text;
    EXPECT_EQ(CellsHeldTwice(), "");
    EXPECT_TRUE(DocumentBytes(L(), folder.File("snapshot.ldr")) == before);
    EXPECT_FALSE(L().IsDirty());
    EXPECT_TRUE(TMDIChildProbe::UndoList(W()).IsEmpty());
    EXPECT_EQ(CursorOutsideItsRung(), "");
}

} // namespace
