// A download that fails on garbled replies, on the real windows: the box that says why shows its
// whole text, the last line ("Program not downloaded.") above its buttons.
#include "app/mdi_frame.h"
#include "app/message_form.h"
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
#include <QPushButton>

#include <fstream>

namespace {

class QtRealWindowFailureBox : public QtLadderWindowTest {
protected:
    void SetUp() override
    {
        QtLadderWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        previousScale_ = PseudoTerminalClockScale();
        SetPseudoTerminalClockScale(0.02);
        // A converted program, so that Download opens its dialog at once.
        CLadder& ladder = *window->GetLadder();
        ladder.SetFilename(folder + "/plant.ldr");
        const CByteArray image = NorvetSimImage(1, 7);
        std::ofstream(folder + "/plant.COD", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        // It holds that code, as a window opened on the code file does.
        ladder.SetCodeRead(folder + "/plant.COD", image);
        ladder.SetNeedsRecompiling(false);
        ladder.SetDirty(false);
    }
    void TearDown() override
    {
        SetPseudoTerminalClockScale(previousScale_);
        QtLadderWindowTest::TearDown();
    }

    double previousScale_ = 1.0;
};

TEST_F(QtRealWindowFailureBox, AGarbledReplysBoxShowsItsWholeText)
{
    TPtyPair pty;
    frame->GetPortNetwork(0)->GetCommunicationData().SetDevice(pty.DevicePath());
    // The boxes with a picture show in the program's own dialog, as in the program.
    const TPictureMessageService messages;
    TNorvetPlcSim plc(pty);
    TNorvetSimFault garbled;
    garbled.kind = TNorvetSimFault::kWrongBcc;
    garbled.times = -1;
    plc.Inject(garbled);
    plc.Start();

    QString text;
    std::vector<TLayoutFault> faults;
    QRect message, ok, help;
    QSize client;
    TRwModalScript script;
    script.Then([](QWidget* dialog) {
        TRwModalScript::PressButton(dialog, "Download");
        // The download runs on the line; once its box has been answered, the dialog goes.
        EXPECT_TRUE(RwTransferOver(dialog, "Download"));
        if (dialog->isVisible())
            TRwModalScript::PressButton(dialog, "Close");
    });
    // The failure box itself: the wait window that may come before it goes by itself.
    script.ThenIn("MessageDialog", [&](QWidget* box) {
        auto* label = box->findChild<QLabel*>(QStringLiteral("LblMessage"));
        auto* okButton = box->findChild<QPushButton*>(QStringLiteral("CmdOK"));
        if (label != nullptr && okButton != nullptr) {
            text = label->text();
            message = label->geometry();
            ok = okButton->geometry();
            help = box->findChild<QPushButton*>(QStringLiteral("CmdHelp"))->geometry();
            client = label->parentWidget()->size();
            faults = CheckLayout(box);
            QtTest::SaveScreenshot(box, "garbled_download", "message_texts");
        }
        TRwModalScript::PressButton(box, "OK");
    });
    ASSERT_TRUE(RwClickMenu(qobject_cast<QMainWindow*>(Window(frame)), {"O1", "MenuDownload1"}));
    ASSERT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
    Settle();
    plc.Stop();
    EXPECT_TRUE(script.Unexpected().empty());

    ASSERT_TRUE(text.startsWith(QStringLiteral("The PLC's reply was garbled"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n\nProgram not downloaded."))) << text.toStdString();
    for (const TLayoutFault& f : faults)
        ADD_FAILURE() << f.control << ": " << f.what << " by " << f.pixels;
    // All of it above the buttons, and the buttons inside the box.
    EXPECT_LT(message.bottom(), ok.top());
    EXPECT_LT(message.bottom(), help.top());
    EXPECT_TRUE(QRect(QPoint(0, 0), client).contains(ok));
    EXPECT_TRUE(QRect(QPoint(0, 0), client).contains(help));
}

} // namespace
