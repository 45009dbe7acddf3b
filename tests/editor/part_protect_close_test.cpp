// Part protection set from the ladder window's popup is a change of the document: closing the
// window without saving asks first. The protected rungs refuse every edit, Undo included.
#include "edit_test_support.h"
#include "app/part_protect.h"
#include "editor/mdi_child.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/actions.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/editor_probe.h"

using namespace editor_test;

namespace {

class PartProtectClose : public PlantTest {
public:
    // Part Protect from the popup, the dialog answered with the ID 77: confirmed to set the
    // protection, alone to lift it.
    void Protect(bool set)
    {
        Headless().ExpectModal("PartProtect", [set](TForm& form) {
            auto& dialog = static_cast<TPartProtect&>(form);
            TUserInput::Retype(*dialog.TxtID, "77");
            if (set)
                TUserInput::Retype(*dialog.TxtConfirmation, "77");
            TUserInput::Click(*dialog.CmdOK);
        });
        W().OwnAction("PopupPartProtect")->Execute();
    }
};

TEST_F(PartProtectClose, SettingProtectionMakesClosingAsk)
{
    W().SetCursorPosition(1, true, TWinPoint(0, 0));
    ASSERT_FALSE(L().IsDirty());
    Protect(true);
    EXPECT_EQ(L().GetPartProtectRung(), 2);
    EXPECT_TRUE(L().IsDirty());
    boxes.Answer(mrCancel);
    EXPECT_FALSE(W().FormCloseQuery());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().text.find("Do you want to save?"), std::string::npos);
}

TEST_F(PartProtectClose, ProtectedRungsCanBeNeitherReachedNorChangedUntilTheProtectionIsLifted)
{
    L().AppendRung();
    L().AppendRung();
    L().RecalculateRungStartPixels();
    ClickCell(W(), 1, TWinPoint(0, 0));
    Protect(true);
    ASSERT_EQ(L().GetPartProtectRung(), 2);
    // The cursor left the rungs now protected; the first open rung is drawn at the top.
    EXPECT_EQ(L().GetCurrentRungIndex(), 2);
    EXPECT_EQ(L().GetRung(2)->GetStartPixel(), 0);
    const std::string protectedRungs = DocumentBytes(L(), folder.File("protected.ldr"));
    const struct {
        TKeyCode key;
        TShiftState shift;
    } keys[] = {{VK_HOME, ssCtrl}, {VK_UP, 0}, {VK_PRIOR, 0}, {VK_UP, ssShift}, {VK_UP, ssCtrl}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        TUserInput::Key(W(), k.key, k.shift);
        EXPECT_EQ(L().GetCurrentRungIndex(), 2);
    }
    // A click above the first open rung takes that rung, not the last one.
    TUserInput::ClickAt(*W().ImgLadder, 40, 1);
    EXPECT_EQ(L().GetCurrentRungIndex(), 2);
    // Select All takes only the open rungs.
    TUserInput::Key(W(), 'A', ssCtrl);
    EXPECT_EQ(TMDIChildProbe::FirstSelectedRung(W()), 2);
    EXPECT_EQ(TMDIChildProbe::LastSelectedRung(W()), 4);
    ClickCell(W(), 2, TWinPoint(0, 0));
    EXPECT_EQ(DocumentBytes(L(), folder.File("protected.ldr")), protectedRungs);

    Protect(false);
    ASSERT_EQ(L().GetPartProtectRung(), -1);
    TUserInput::Key(W(), VK_HOME, ssCtrl);
    EXPECT_EQ(L().GetCurrentRungIndex(), 0);
}

TEST_F(PartProtectClose, UndoWaitsWhileTheRungsItWouldChangeAreProtected)
{
    // A contact deleted in rung 0, a line inserted in rung 1; then rungs 0 and 1 protected.
    ClickCell(W(), 0, TWinPoint(1, 0));
    TUserInput::Key(W(), VK_DELETE);
    ClickCell(W(), 1, TWinPoint(0, 0));
    TUserInput::Key(W(), VK_INSERT, ssCtrl);
    ASSERT_EQ(TMDIChildProbe::UndoList(W()).Count(), 2);
    Protect(true);
    ASSERT_EQ(L().GetPartProtectRung(), 2);
    const std::string protectedRungs = DocumentBytes(L(), folder.File("protected.ldr"));
    // Ctrl+Z and Edit > Undo: nothing changes, the item is greyed and the steps stay.
    TUserInput::Key(W(), 'Z', ssCtrl);
    TUserInput::OpenMenu(*W().MenuItem("Edit1"));
    EXPECT_FALSE(W().MenuItem("MenuUndo1")->Enabled());
    EXPECT_EQ(DocumentBytes(L(), folder.File("protected.ldr")), protectedRungs);
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 2);
    // Lifted, the steps are taken back in their order.
    Protect(false);
    TUserInput::Key(W(), 'Z', ssCtrl);
    EXPECT_EQ(L().GetRung(1)->GetLadderLines(), 3);
    TUserInput::Key(W(), 'Z', ssCtrl);
    EXPECT_NE(ElementAt(L(), 0, TWinPoint(1, 0)), nullptr);
}

// The first rung alone protected is protected all the same: an edit of it waits too.
TEST_F(PartProtectClose, UndoWaitsWhenOnlyTheFirstRungIsProtected)
{
    ClickCell(W(), 0, TWinPoint(1, 0));
    TUserInput::Key(W(), VK_DELETE);
    ASSERT_EQ(TMDIChildProbe::UndoList(W()).Count(), 1);
    Protect(true);
    ASSERT_EQ(L().GetPartProtectRung(), 1);
    const std::string protectedRungs = DocumentBytes(L(), folder.File("protected.ldr"));
    TUserInput::Key(W(), 'Z', ssCtrl);
    TUserInput::OpenMenu(*W().MenuItem("Edit1"));
    EXPECT_FALSE(W().MenuItem("MenuUndo1")->Enabled());
    EXPECT_EQ(DocumentBytes(L(), folder.File("protected.ldr")), protectedRungs);
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 1);
    Protect(false);
    TUserInput::Key(W(), 'Z', ssCtrl);
    EXPECT_NE(ElementAt(L(), 0, TWinPoint(1, 0)), nullptr);
}

} // namespace
