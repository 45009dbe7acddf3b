// Online commands on the real windows when the PLC does not answer or its port cannot be opened:
// the window keeps turning while a request waits for its reply, a long wait says what it waits
// for and ends at once by Esc or Cancel, and the failure is reported.
#include "platform/ui/window_thread.h"
#include "app/mdi_frame.h"
#include "families/norvet/norvet_frame.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "platform/serial/serial_port.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "sim/norvet_sim_line.h"
#include "sim/pty_line.h"
#include "sim/pty_pair.h"
#include "x_server_state.h"

#include <QLabel>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

class QtRealWindowOnline : public QtLadderWindowTest {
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

    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }
    void MapComPort(const std::string& device) { frame->GetPortNetwork(0)->GetCommunicationData().SetDevice(device); }

    double previousScale_ = 1.0;
};

// What the user does, and how the modal windows on the way are answered; the texts of the boxes
// that come up are collected.
struct TOnlineWaitCase {
    const char* what;
    bool inDownloadDialog;   // the action is a button of the download dialog
    const char* button;      // that button, or null for Online > Monitor or Upload
    bool upload = false;     // Online > Upload, the PLC offered taken, OK
};

const TOnlineWaitCase kOnlineWaitCases[] = {
    {"Online > Monitor", false, nullptr},
    {"Download, Download button", true, "Download"},
    {"Download, PLC Stop button", true, "PLC Stop"},
    {"Download, PLC Start button", true, "PLC Start"},
    {"Online > Upload", false, nullptr, true},
};

// Runs one case; `beat` is called by a timer of the event loop all the while.
std::vector<std::string> RunOnlineWaitCase(QMainWindow* main, const TOnlineWaitCase& c, const std::function<void()>& beat)
{
    std::vector<std::string> boxes;
    QTimer heart;
    QObject::connect(&heart, &QTimer::timeout, &heart, beat);
    heart.start(1);
    TRwModalScript script;
    const auto answerBoxes = [&] {
        for (int i = 0; i < 4; ++i)
            // The window that shows a long wait is the case's own to answer (the script leaves it).
            script.Then([&boxes](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QString text = box != nullptr ? box->text() : modal->windowTitle();
                if (box == nullptr)
                    for (QLabel* label : modal->findChildren<QLabel*>())
                        text += QLatin1Char('|') + label->text();
                boxes.push_back(text.toStdString());
                QtTest::KeyInto(modal, Qt::Key_Escape);
            });
    };
    if (c.inDownloadDialog) {
        script.Then([&](QWidget* dialog) {
            TRwModalScript::PressButton(dialog, c.button);
            // Whatever the button brought up has been answered; the dialog goes. (PLC Start and
            // Stop go to the line leaving the dialog as it is: their box is what tells they are
            // over.)
            if (std::string(c.button) == "Download")
                EXPECT_TRUE(RwTransferOver(dialog, c.button));
            else
                EXPECT_TRUE(RwEventually([&boxes] { return !boxes.empty(); }));
            if (dialog->isVisible())
                TRwModalScript::PressButton(dialog, "Close");
        });
        answerBoxes();
        EXPECT_TRUE(RwClickMenu(main, {"O1", "MenuDownload1"}));
    } else if (c.upload) {
        script.Then([](QWidget* selection) { TRwModalScript::PressButton(selection, "OK"); });
        script.Then([](QWidget* dialog) {
            TRwModalScript::PressButton(dialog, "OK");
            EXPECT_TRUE(RwTransferOver(dialog, "OK"));
            if (dialog->isVisible())
                TRwModalScript::PressButton(dialog, "Cancel");
        });
        answerBoxes();
        EXPECT_TRUE(RwClickMenu(main, {"O1", "MenuUpload1"}));
    } else {
        answerBoxes();
        EXPECT_TRUE(RwClickMenu(main, {"O1", "MenuMonitor1"}));
    }
    // The command's jobs on the line are over, what they found shown, and every box answered.
    RwEventually([] {
        return TWorkOnItsWay::Count() == 0 && !PostedWorkWaits() && QApplication::activeModalWidget() == nullptr;
    });
    QtTest::Settle();
    return boxes;
}

TEST_F(QtRealWindowOnline, ASilentPlcKeepsTheWindowTurningAndIsReported)
{
    TPtyPair pty;
    MapComPort(pty.DevicePath());
    for (const TOnlineWaitCase& c : kOnlineWaitCases) {
        SCOPED_TRACE(c.what);
        // The far end takes the requests and never answers. A beat while a frame has gone and the
        // command is still on the line, waiting for the PLC, is the window turning in the middle
        // of an exchange. The far end says it is busy until the window has turned so (the port's
        // time-outs stand still meanwhile, however late a busy machine lets the window's thread
        // come), and from then on that it holds back: the line's wait then runs out as it does
        // for a PLC that does not answer.
        std::string received;
        int beatsInFirstWait = 0;
        pty.SayBusy();
        const std::vector<std::string> boxes = RunOnlineWaitCase(Main(), c, [&] {
            received += pty.ReadSome(4096, 0);
            if (!received.empty() && CommandUnderWay() && beatsInFirstWait++ == 0)
                pty.SayHolding();
        });
        // After the first case's silence the line is out of step: a command sends the step probe
        // first, and its request once the line has been quiet long enough.
        const long sends = &c == &kOnlineWaitCases[0] ? 2 : 1;
        EXPECT_GE(std::count(received.begin(), received.end(), '\r'), sends) << "the request was not sent again";
        EXPECT_GT(beatsInFirstWait, 0) << "the window stood still while the PLC did not answer";
        // One failure, one box (the PLC Start and Stop buttons offer Retry in theirs).
        std::string told;
        for (const std::string& box : boxes)
            told += box + " | ";
        EXPECT_EQ(boxes.size(), 1u) << "the failure was not reported once: " << told;
        EXPECT_FALSE(frame->IsAnyPortMonitoring());
        pty.Discard();
    }
}

// The window that shows a long wait, when it is up.
QWidget* ShownLinkWait()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("LinkWait") && w->isVisible())
            return w;
    return nullptr;
}

// Counts the paints a window gets.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget* window) : window_(window) { window->installEventFilter(this); }
    ~TPaintCounter() override
    {
        if (window_ != nullptr)
            window_->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;

private:
    QPointer<QWidget> window_;
};

TEST_F(QtRealWindowOnline, AWaitSaysWhatItWaitsForAndEscOrCancelEndsIt)
{
    // Each wait takes its real second, so that the wait window comes up in the first one.
    SetPseudoTerminalClockScale(1.0);
    TPtyPair pty;
    MapComPort(pty.DevicePath());
    const std::string codeFile = folder + "/plant.COD";
    const auto readAll = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string code = readAll(codeFile);
    ASSERT_FALSE(code.empty());
    struct TCancelCase {
        const char* what;
        TOnlineWaitCase command;
        bool escape;   // Esc, else the Cancel button
    } cases[] = {
        {"Download, Esc", kOnlineWaitCases[1], true},
        {"Download, Cancel", kOnlineWaitCases[1], false},
        {"Monitor, Cancel", kOnlineWaitCases[0], false},
        {"Monitor, Esc", kOnlineWaitCases[0], true},
        {"Upload, Esc", kOnlineWaitCases[4], true},
    };
    for (const TCancelCase& c : cases) {
        SCOPED_TRACE(c.what);
        TPaintCounter painted(Main());
        std::string received;
        int paintsWhenShown = -1;
        long requestsAtCancel = -1;
        std::string waitText;
        // The far end says it is busy until the user ends the wait: the port's time-outs stand
        // still meanwhile, so that the line never gives up before a busy machine has let the
        // window show the wait and paint.
        pty.SayBusy();
        const std::vector<std::string> boxes = RunOnlineWaitCase(Main(), c.command, [&] {
            received += pty.ReadSome(4096, 0);
            Main()->update();   // the window has something to paint
            QWidget* wait = ShownLinkWait();
            // (After the case before was cancelled, the line is first waited on until it is quiet:
            // the PLC may still answer what was cancelled.)
            if (wait == nullptr || requestsAtCancel >= 0 || std::count(received.begin(), received.end(), '\r') == 0)
                return;
            if (paintsWhenShown < 0) {
                paintsWhenShown = painted.paints;
                for (QLabel* label : wait->findChildren<QLabel*>())
                    waitText += label->text().toStdString() + "|";
                SaveScreenshot(wait, "TLinkWait", "dialogs");
                return;
            }
            // The main window paints while the exchange waits; then the user ends it.
            if (painted.paints == paintsWhenShown)
                return;
            requestsAtCancel = std::count(received.begin(), received.end(), '\r');
            pty.SayHolding();
            if (c.escape) {
                QWidget* focus = QApplication::focusWidget();
                QtTest::KeyInto(focus != nullptr && focus->window() == wait ? focus : wait, Qt::Key_Escape);
            } else {
                TRwModalScript::PressButton(wait, QStringLiteral("Cancel"));
            }
        });
        received += pty.ReadSome(4096, 0);
        ASSERT_GE(requestsAtCancel, 1) << "the wait was never shown while a request waited, or the window never painted";
        EXPECT_NE(waitText.find("Waiting for the PLC's reply on COM1"), std::string::npos) << waitText;
        // It ended at once: nothing more was sent, the failure is told as cancelled, the code file
        // is as it was, nothing monitors, and the wait window has gone.
        EXPECT_EQ(std::count(received.begin(), received.end(), '\r'), requestsAtCancel);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes.back().find(LoadResString(9928)), std::string::npos) << boxes.back();
        EXPECT_EQ(readAll(codeFile), code);
        EXPECT_FALSE(frame->IsAnyPortMonitoring());
        EXPECT_EQ(ShownLinkWait(), nullptr);
        pty.Discard();
    }
}

TEST_F(QtRealWindowOnline, APortThatCannotBeOpenedIsNamedAtOnce)
{
    MapComPort(folder + "/no-such-tty");
    for (const TOnlineWaitCase& c : {kOnlineWaitCases[0], kOnlineWaitCases[1]}) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> boxes = RunOnlineWaitCase(Main(), c, [] {});
        ASSERT_FALSE(boxes.empty());
        EXPECT_NE(boxes.front().find("Unable to open COM"), std::string::npos) << boxes.front();
        EXPECT_FALSE(frame->IsAnyPortMonitoring());
    }
}

// Online > Monitor, Upload, then Monitor again, on a PLC that does not answer: each time the wait
// lasts long enough for "Communicating with the PLC" to come up. It has left the screen (as the
// server has it) when the box that tells the failure is up, and it opens at one place every time.
TEST_F(QtRealWindowOnline, TheWaitWindowGoesBeforeTheResultBoxAndOpensAtOnePlace)
{
    // The waits of the line's step after a command that was not answered (two read time-outs'
    // quiet twice) run on a short clock.
    SetPseudoTerminalClockScale(0.3);
    TPtyPair pty;
    MapComPort(pty.DevicePath());
    std::vector<QRect> shownAt;
    for (const TOnlineWaitCase* c : {&kOnlineWaitCases[0], &kOnlineWaitCases[4], &kOnlineWaitCases[0]}) {
        SCOPED_TRACE(std::string(c->what) + " #" + std::to_string(shownAt.size() + 1));
        QRect at;
        bool mappedUnderBox = true;
        std::string box;
        // The far end says it is busy until the wait window is on the screen (the port's
        // time-outs stand still meanwhile, however late a busy machine lets the window come), and
        // then that it holds back: the line gives up as it does on a PLC that does not answer.
        pty.SayBusy();
        QTimer heart;
        QObject::connect(&heart, &QTimer::timeout, &heart, [&] {
            pty.ReadSome(4096, 0);
            // Where the manager has it: its last place while it is up.
            if (QWidget* wait = ShownLinkWait(); wait != nullptr && RwServerMapped(wait)) {
                if (at.isNull())
                    pty.SayHolding();
                at = RwServerFrame(wait);
            }
        });
        heart.start(1);
        TRwModalScript script;
        if (c->upload) {
            script.Then([](QWidget* selection) { TRwModalScript::PressButton(selection, "OK"); });
            script.Then([](QWidget* dialog) {
                TRwModalScript::PressButton(dialog, "OK");
                EXPECT_TRUE(RwTransferOver(dialog, "OK"));
                if (dialog->isVisible())
                    TRwModalScript::PressButton(dialog, "Cancel");
            });
        }
        script.Then([&](QWidget* modal) {
            ASSERT_TRUE(RwDesktopSettled());
            auto* shown = qobject_cast<QMessageBox*>(modal);
            box = shown != nullptr ? shown->text().toStdString() : modal->objectName().toStdString();
            mappedUnderBox = false;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("LinkWait") && w->windowHandle() != nullptr)
                    mappedUnderBox = mappedUnderBox || RwServerMapped(w);
            QtTest::KeyInto(modal, Qt::Key_Escape);
        });
        ASSERT_TRUE(RwClickMenu(Main(), {"O1", c->upload ? "MenuUpload1" : "MenuMonitor1"}));
        // The command waits on the line, not in the window: its box comes once the line gives up.
        ASSERT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
        QtTest::Settle();
        EXPECT_NE(box.find("not responding"), std::string::npos) << box;
        ASSERT_FALSE(at.isNull()) << "the wait window never came up";
        EXPECT_FALSE(mappedUnderBox) << "the wait window stayed on the screen behind the result box";
        shownAt.push_back(at);
        pty.Discard();
    }
    for (const QRect& at : shownAt)
        EXPECT_EQ(at, shownAt.front()) << "the wait window opened elsewhere";
}

} // namespace
