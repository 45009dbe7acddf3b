// Part protection set from the ladder window's popup is a change of the document: closing the
// window without saving asks first.
#include "edit_test_support.h"
#include "app/part_protect.h"
#include "editor/mdi_child.h"
#include "ladder/ladder.h"
#include "platform/ui/actions.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"

using namespace editor_test;

namespace {

using PartProtectClose = PlantTest;

TEST_F(PartProtectClose, SettingProtectionMakesClosingAsk)
{
    W().SetCursorPosition(1, true, TWinPoint(0, 0));
    Headless().ExpectModal("PartProtect", [](TForm& form) {
        auto& dialog = static_cast<TPartProtect&>(form);
        TUserInput::Retype(*dialog.TxtID, "77");
        TUserInput::Retype(*dialog.TxtConfirmation, "77");
        TUserInput::Click(*dialog.CmdOK);
    });
    ASSERT_FALSE(L().IsDirty());
    W().OwnAction("PopupPartProtect")->Execute();
    EXPECT_EQ(L().GetPartProtectRung(), 2);
    EXPECT_TRUE(L().IsDirty());
    boxes.Answer(mrCancel);
    EXPECT_FALSE(W().FormCloseQuery());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().text.find("Do you want to save?"), std::string::npos);
}

} // namespace
