// A download on the real windows while its program goes out at the line's rate: the dialog takes
// the keys at once (the transfer runs on the line), and Escape pressed in it while the bar moves
// ends the transfer there; the box says so, and the dialog is back to be used or closed.
#include "app/mdi_frame.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "platform/serial/serial_port.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "sim/norvet_plc_sim.h"
#include "sim/pty_line.h"
#include "sim/pty_pair.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>

#include <fstream>

namespace {

class QtRealWindowDownloadCancel : public QtLadderWindowTest {
protected:
    void SetUp() override
    {
        QtLadderWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // 1200 baud at half the line's time: the program is on the line for more than two seconds.
        previousScale_ = PseudoTerminalClockScale();
        SetPseudoTerminalClockScale(0.5);
        CLadder& ladder = *window->GetLadder();
        ladder.SetFilename(folder + "/plant.ldr");
        image_ = NorvetSimImage(1, 7);
        std::ofstream(folder + "/plant.COD", std::ios::binary)
            .write(reinterpret_cast<const char*>(image_.data()), static_cast<std::streamsize>(image_.size()));
        ladder.SetCodeRead(folder + "/plant.COD", image_);
        ladder.SetNeedsRecompiling(false);
        ladder.SetDirty(false);
    }
    void TearDown() override
    {
        SetPseudoTerminalClockScale(previousScale_);
        QtLadderWindowTest::TearDown();
    }

    CByteArray image_;
    double previousScale_ = 1.0;
};

TEST_F(QtRealWindowDownloadCancel, EscapeWhileTheBarMovesEndsTheTransferAndTheDialogStays)
{
    TPtyPair pty;
    frame->GetPortNetwork(0)->GetCommunicationData().SetDevice(pty.DevicePath());
    frame->GetPortNetwork(0)->GetCommunicationData().SetBaudRateText("1200");
    TNorvetPlcSim plc(pty);
    plc.SetLineRate(1200);
    plc.Start();

    int barWhenPressed = -1, barMaximum = -1;
    bool enabledAfter = false, stayedUp = false;
    std::string told;
    TRwModalScript script;
    script.Then([&](QWidget* dialog) {
        // Not stopped before, not started after: the program itself is what the line carries.
        for (const char* box : {"Automatic stop before download", "Automatic start after download"})
            if (QAbstractButton* check = TRwModalScript::FindButton(dialog, box); check && check->isChecked())
                QtTest::ClickWidget(check);
        TRwModalScript::PressButton(dialog, "Download");
        auto* bar = dialog->findChild<QProgressBar*>();
        ASSERT_NE(bar, nullptr);
        // The bar follows the program as it goes; the key comes while it does.
        ASSERT_TRUE(RwEventually([bar] { return bar->value() > bar->minimum(); }));
        barWhenPressed = bar->value();
        barMaximum = bar->maximum();
        QWidget* keyboard = RwKeyboardWidget();
        QtTest::KeyInto(keyboard != nullptr && keyboard->window() == dialog ? keyboard : dialog, Qt::Key_Escape);
        EXPECT_TRUE(RwTransferOver(dialog, "Download"));
        stayedUp = dialog->isVisible();
        QAbstractButton* download = TRwModalScript::FindButton(dialog, "Download");
        enabledAfter = download != nullptr && download->isEnabled();
        if (dialog->isVisible())
            TRwModalScript::PressButton(dialog, "Close");
    });
    script.Then([&](QWidget* box) {
        // The failure shows in the program's box with a picture: its message, or a plain box's text.
        auto* message = qobject_cast<QMessageBox*>(box);
        auto* label = box->findChild<QLabel*>(QStringLiteral("LblMessage"));
        told = message != nullptr ? message->text().toStdString()
               : label != nullptr ? label->text().toStdString()
                                  : box->windowTitle().toStdString();
        QtTest::KeyInto(box, Qt::Key_Escape);
    });
    ASSERT_TRUE(RwClickMenu(qobject_cast<QMainWindow*>(Window(frame)), {"O1", "MenuDownload1"}));
    ASSERT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
    Settle();
    plc.Stop();

    EXPECT_LT(barWhenPressed, barMaximum) << "the program had gone before the key came";
    EXPECT_EQ(told.rfind(LoadResString(9928), 0), 0u) << told;
    EXPECT_TRUE(stayedUp) << "Escape closed the dialog instead of ending the transfer";
    EXPECT_TRUE(enabledAfter);
    EXPECT_TRUE(plc.Program() != image_) << "the whole program reached the PLC";
}

} // namespace
