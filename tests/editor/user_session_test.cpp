// A user's session with the real dialogs: a contact placed from the palette, edited by a double
// click, both undone from the Edit menu and by Ctrl+Z, then the program saved under a new name and
// opened again.
#include <filesystem>

#include "dialogs/edit/edit_coil.h"
#include "dialogs/edit/enter_coil.h"
#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/actions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/ui_recorder.h"
#include "support/editor_probe.h"
#include "support/editor_views.h"
#include "support/app_frame_views.h"

using namespace editor_test;

namespace {

using UserSession = EditorTest;

// Queues the answer for the next EditCoil dialog, so call it before the click that opens one. The
// tag is captured by copy because the script runs after this function has returned, when a
// temporary made from a literal such as "i3" is already gone.
void ExpectEditCoil(const std::string& tag)
{
    Headless().ExpectModal("EditCoil", [tag](TForm& form) {
        auto& dialog = static_cast<TEditCoil&>(form);
        TUserInput::Retype(*dialog.TxtCoilTag, tag);
        TUserInput::Click(*dialog.CmdOK);
    });
}

// Opens the Edit menu before reading the item, so the caption, and any enabled state checked
// straight afterwards, are what the user would see with the menu down.
std::string UndoCaption(TMDIChild& w)
{
    TUserInput::OpenMenu(*w.MenuItem("Edit1"));
    return w.MenuItem("MenuUndo1")->Caption();
}

// Searches both instruction toolbars by component name, not by caption or position. The result is
// null when neither bar holds the name; otherwise it is the toolbar's own button.
TToolButton* PaletteButton(TMDIChild& w, const std::string& name)
{
    for (TToolBar* bar : {w.BasicInstruction, w.AdvancedInstruction})
        for (int i = 0; i < bar->ButtonCount(); ++i)
            if (bar->Buttons(i)->Name() == name)
                return bar->Buttons(i);
    return nullptr;
}

TEST_F(UserSession, PlaceEditUndoSaveAndOpenAgain)
{
    TMDIFrame& f = StartWith("Norvet");
    TMDIChild& w = *Child(0);
    CLadder& ladder = *w.GetLadder();

    // The Normally Open button, a click on a cell, the contact dialog, an operand and OK.
    TToolButton* open = PaletteButton(w, "tb5585");
    ASSERT_NE(open, nullptr);
    TUserInput::Click(*open);
    // One number serves as the chosen tool, the cursor and, once placed, the element's coil type:
    // 1001 here.
    EXPECT_EQ(ChosenTool(w), 1001);
    EXPECT_EQ(w.ImgLadder->Cursor(), 1001);
    ExpectEditCoil("i3");
    ClickCell(w, 0, TWinPoint(0, 0));
    // A count of zero proves the dialog really opened and used the script. Without this check, a
    // click that opened nothing would leave the script waiting for a later dialog.
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    const CRungElement* contact = ElementAt(ladder, 0, TWinPoint(0, 0));
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->GetCoilType(), 1001);
    // The typed "i3" is stored in full form, with a capital letter and the number padded to four
    // digits.
    EXPECT_EQ(contact->GetOperand(0), "I0003");
    EXPECT_EQ(ChosenTool(w), 0);
    EXPECT_EQ(w.ImgLadder->Cursor(), crArrow);
    EXPECT_EQ(ladder.GetCurrentInPos(), TWinPoint(1, 0));   // moved on past the contact

    // A double click edits the operand.
    ExpectEditCoil("i4");
    DoubleClickCell(w, 0, TWinPoint(0, 0));
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    // The element is looked up afresh, so the check does not depend on the edit having kept the
    // object that contact points to.
    EXPECT_EQ(ElementAt(ladder, 0, TWinPoint(0, 0))->GetOperand(0), "I0004");

    // Edit > Undo, then Ctrl+Z, each naming its step.
    EXPECT_EQ(UndoCaption(w), "&Undo Normally Open edit");
    TUserInput::MenuClick(*w.MenuItem("MenuUndo1"));
    EXPECT_EQ(ElementAt(ladder, 0, TWinPoint(0, 0))->GetOperand(0), "I0003");
    // Steps come off newest first: with the edit undone, the add is next.
    EXPECT_EQ(UndoCaption(w), "&Undo Normally Open add");
    TUserInput::Key(w, 'Z', ssCtrl);
    EXPECT_EQ(ElementAt(ladder, 0, TWinPoint(0, 0)), nullptr);
    EXPECT_EQ(UndoCaption(w), "&Undo");
    EXPECT_FALSE(w.MenuItem("MenuUndo1")->Enabled());

    // Placed again, with an output, and saved: Ctrl+S on a new document asks for the name.
    TUserInput::Click(*open);
    ExpectEditCoil("i3");
    ClickCell(w, 0, TWinPoint(0, 0));
    // The tool falls back to 0 after a placement, so the second element needs its own button
    // press.
    TUserInput::Click(*PaletteButton(w, "tb5586"));
    ExpectEditCoil("q7");
    ClickCell(w, 0, TWinPoint(1, 0));
    ASSERT_TRUE(ladder.GetRung(0)->HasInstruction(1003));
    const std::string chosen = folder.File("press");
    // The answer must be queued before Ctrl+S. The name it gives has no extension; the save adds
    // .LDR for the program and .SYM for the file beside it.
    Recorder().AnswerDialog(TDialogKind::Save, [&](TCommonDialog& d) {
        auto& save = static_cast<TSaveDialog&>(d);
        EXPECT_EQ(save.Filter(), "Ladder Diagram (*.ldr)|*.ldr");
        EXPECT_NE(save.Options() & ofOverwritePrompt, 0u);
        save.SetFileName(chosen);
        return true;
    });
    TUserInput::Key(w, 'S', ssCtrl);
    EXPECT_EQ(Recorder().PendingDialogAnswers(), 0);
    const std::string written = chosen + ".LDR";
    EXPECT_TRUE(std::filesystem::exists(written));
    EXPECT_TRUE(std::filesystem::exists(chosen + ".SYM"));
    EXPECT_EQ(w.Caption(), written);
    ASSERT_FALSE(RecentFileEntries(f).empty());
    EXPECT_EQ(RecentFileEntries(f)[0], written);
    EXPECT_FALSE(ladder.IsDirty());
    // The two placements just made were undoable steps, so an empty list shows that saving clears
    // the undo history.
    EXPECT_EQ(TMDIChildProbe::UndoList(w).Count(), 0);
    // Saved once, Ctrl+S writes in place without asking.
    ladder.SetDirty(true);
    // No dialog answer is queued this time; the cleared dirty flag is the sign that the save went
    // through.
    TUserInput::Key(w, 'S', ssCtrl);
    EXPECT_FALSE(ladder.IsDirty());

    // Closed and opened again: the same rungs and operands.
    w.Close();
    // The window count is checked only after pending releases have run. From here on the test
    // leaves w and ladder alone, since they belong to the closed window.
    Application()->ProcessReleases();
    ASSERT_EQ(f.LadderWindowCount(), 0);
    Recorder().AnswerDialog(TDialogKind::Open, [&](TCommonDialog& d) {
        static_cast<TOpenDialog&>(d).SetFileName(written);
        return true;
    });
    f.FileOpenIt->Execute();
    ASSERT_EQ(f.LadderWindowCount(), 1);
    CLadder& again = *Child(0)->GetLadder();
    ASSERT_EQ(again.GetItemsInContainer(), 1);
    ASSERT_NE(ElementAt(again, 0, TWinPoint(0, 0)), nullptr);
    EXPECT_EQ(ElementAt(again, 0, TWinPoint(0, 0))->GetOperand(0), "I0003");
    bool output = false;
    const CRung& rung = *again.GetRung(0);
    // The whole rung is searched because the test does not assume where the output sits after
    // reloading.
    for (int i = 0; i < rung.GetItemsInContainer(); ++i)
        output = output || (rung[i]->GetCoilType() == 1003 && rung[i]->GetOperand(0) == "Q0007");
    EXPECT_TRUE(output);
}

// One double click leads through two dialogs: EnterCoil chooses the instruction, then EditCoil
// takes its operand. Both scripts are queued beforehand, in that order.
TEST_F(UserSession, ADoubleClickOnALineAsksForTheInstructionByName)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    BuildPlant(w, folder.File("plant.ldr"));
    Headless().ExpectModal("EnterCoil", [](TForm& form) {
        auto& dialog = static_cast<TEnterCoil&>(form);
        const int index = dialog.LstCoilList->Items().IndexOf("B");
        // A failed assertion leaves only this script, not the test, so OK is not clicked with a
        // missing entry's index of -1.
        ASSERT_GE(index, 0);
        TUserInput::Select(*dialog.LstCoilList, index);
        TUserInput::Click(*dialog.CmdOK);
    });
    ExpectEditCoil("i6");
    DoubleClickCell(w, 0, TWinPoint(3, 0));
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    const CRungElement* placed = ElementAt(*w.GetLadder(), 0, TWinPoint(3, 0));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetCoilType(), 1002);
    EXPECT_EQ(placed->GetOperand(0), "I0006");
}

} // namespace
