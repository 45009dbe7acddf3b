// A pulse output and an A/D conversion on a Norvet program, double-clicked in the ladder window:
// their dialogs open, the pulse output turns into a pulse width modulation in its cell, and a
// cancelled edit leaves the conversion as it was.
#include "dialogs/edit/ad_conversion_dialog.h"
#include "dialogs/edit/pulse_output_dialog.h"
#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"

using namespace editor_test;

namespace {

using SingleDialogsSession = EditorTest;

TEST_F(SingleDialogsSession, DoubleClicksOpenThePulseAndConversionDialogs)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    CLadder& ladder = *w.GetLadder();
    FillRung(ladder, 0, {{1082, {"MODE2", "D0010"}}});
    ladder.AppendRung();
    FillRung(ladder, 1, {{1084, {"12", "D0020"}}});
    ladder.RecalculateRungStartPixels();
    w.SetCursorPosition(0, true, TWinPoint(0, 0));

    Headless().ExpectModal("TNvtEdit09", [](TForm& form) {
        auto& d = static_cast<TNvtEdit09&>(form);
        EXPECT_EQ(d.Caption(), "Pulse Output");
        EXPECT_TRUE(d.RdoMode02->Checked());
        EXPECT_EQ(d.TxtS1Tag->Text(), "D0010");
        TUserInput::Click(*d.RdoType02);
        TUserInput::Click(*d.RdoMode03);
        TUserInput::Click(*d.CmdOK);
    });
    DoubleClickCell(w, 0, TWinPoint(0, 0));
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    const CRungElement* pwm = ElementAt(ladder, 0, TWinPoint(0, 0));
    ASSERT_NE(pwm, nullptr);
    EXPECT_EQ(pwm->GetCoilType(), 1083);
    EXPECT_EQ(pwm->GetOperand(0), "MODE3");
    EXPECT_EQ(pwm->GetOperand(1), "D0010");

    Headless().ExpectModal("TNvtEdit10", [](TForm& form) {
        auto& d = static_cast<TNvtEdit10&>(form);
        EXPECT_TRUE(d.Rdo12bits->Checked());
        TUserInput::Click(*d.Rdo8bits);
        TUserInput::Retype(*d.TxtD1Tag, "D0030");
        TUserInput::Click(*d.CmdCancel);
    });
    DoubleClickCell(w, 1, TWinPoint(0, 0));
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    const CRungElement* ad = ElementAt(ladder, 1, TWinPoint(0, 0));
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->GetCoilType(), 1084);
    EXPECT_EQ(ad->GetOperand(0), "12");
    EXPECT_EQ(ad->GetOperand(1), "D0020");
}

} // namespace
