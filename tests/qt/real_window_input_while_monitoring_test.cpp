// The program takes the user's input while it monitors a PLC on a line at its real speed: a Dravon
// at 9600 baud whose every byte comes at its time, the monitoring timer of the program running as
// it does on the desktop. The input comes through the X server in the middle of a monitoring read
// (the PLC answers that read only once the program has taken the input from the server): a click
// on the menu bar, Ctrl+Tab and Ctrl+F4 each act while the PLC still keeps its answer to the read
// under way (the window never waits on the line), Enter on a box closes it; the reads go on
// before and after.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "app/mdi_frame.h"
#include "dialogs/online/batch_monitor.h"
#include "dialogs/online/batch_value.h"
#include "dialogs/online/monitor_dialog.h"
#include "dialogs/online/operand_write.h"
#include "editor/mdi_child.h"
#include "families/plc_factory.h"
#include "ladder/ladder.h"
#include "platform/ui/user_input.h"
#include "platform/serial/serial_line.h"
#include "plc/link/line_worker.h"
#include "plc/link/serial_io.h"
#include "plc/plc.h"
#include "qt/monkey/monkey_hands.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/application_probe.h"
#include "x_server_input.h"

namespace {

// The settings of COM1 as Communications keeps them for a Dravon at the rate.
std::string DravonPortAt(int baud)
{
    short port = 0;
    std::string rate, dataBits, parity, stopBits;
    CreatePlcByName("Dravon")->GetPlcDefaultComParameter(port, rate, dataBits, parity, stopBits);
    return "[COM1]\r\nBaudRate=" + std::to_string(baud) + "\r\nDataLength=" + dataBits + "\r\nParity=" + parity +
           "\r\nStopBits=" + stopBits + "\r\n";
}

// Where the PLC's log stood when the input took effect.
struct TEffect {
    int requests = -1;
    int replies = -1;
};

// Records the moment of a window's hiding (a box answered, a window closed).
class THideWatch : public QObject {
public:
    explicit THideWatch(std::function<void()> seen) : seen_(std::move(seen)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && seen_) {
            seen_();
            seen_ = nullptr;
        }
        return false;
    }

private:
    std::function<void()> seen_;
};

class QtRealWindowInputWhileMonitoring : public QtTest {
protected:
    void SetUp() override
    {
        if (!x.Ready())
            GTEST_SKIP() << "input through an X server";
        sim.SetLineRate(9600);
        sim.SetDeliveredAtTheirTime(true);
        sim.SetRequestObserver([this](const std::string& request) { OnRequest(request); });
        if (plainLine_) {
            // The program's port on the plain line of a real device: nothing imitates its line
            // time, the PLC's bytes are there when the PLC hands them over.
            ptyLines_ = SerialLineMaker().exchange(nullptr);
            linePlain_ = true;
        }
        if (norvet_) {
            // The Norvet's own line (the series' settings, its own replies).
            sim.SetRunning(true);
            sim.Start();
            IniWriteString(link.IniFile(), "Preferences", "Default PLC", "Norvet");
            SetIniFileNameOverride(link.IniFile());
            InstallLadderEditor();
        } else {
            StartWithRunningDravon(sim, link.IniFile());
        }
        frame = ShowMainWindow();
        ASSERT_EQ(frame->LadderWindowCount(), 1);
        // press.LDR: I0000 -> Q0000, END.
        auto* press = dynamic_cast<TMDIChild*>(frame->LadderWindow(0));
        ASSERT_NE(press, nullptr);
        CLadder& ladder = *press->GetLadder();
        PutElement(ladder, 0, 1001, TWinPoint(0, 0), {"I0000"});
        PutElement(ladder, 0, 1003, TWinPoint(1, 0), {"Q0000"});
        ladder.AppendRung();
        PutElement(ladder, 1, 1014, TWinPoint(0, 0), {});
        ladder.RecalculateRungStartPixels();
        // A damaged copy of it beside it, for a box to come up while monitoring.
        ladder.SetFilename(link.Folder().Path() + "/broken.LDR");
        ASSERT_TRUE(ladder.WriteLadderFile());
        std::filesystem::resize_file(link.Folder().Path() + "/broken.LDR",
                                     std::filesystem::file_size(link.Folder().Path() + "/broken.LDR") - 20);
        ladder.SetFilename(link.Folder().Path() + "/press.LDR");
        ladder.SetDirty(false);
        press->InvalidateLadder();
        // Two more programs to go between with Ctrl+Tab.
        for (int more = 0; more < 2; ++more) {
            const int before = frame->LadderWindowCount();
            ASSERT_TRUE(RwClickMenu(Main(), {"File1", "CM_FILENEW"}));
            ASSERT_TRUE(RwEventually([&] { return frame->LadderWindowCount() == before + 1; }));
        }
        Settle();
    }

    void TearDown() override
    {
        sim.SetRequestObserver({});
        if (frame) {
            if (frame->IsAnyPortMonitoring())
                frame->StopAllMonitoring();
            DropUnsavedChanges(*frame);
            CloseAndFreeMainWindow(frame);
        }
        sim.Stop();
        if (linePlain_)
            SerialLineMaker() = ptyLines_;
        SetLadderWindowMaker({});
        TApplicationProbe::ResetState(*Application());
        SetIniFileNameOverride("");
        QtTest::TearDown();
    }

    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }
    QMdiArea* Area() { return Main()->findChild<QMdiArea*>(); }
    int Requests() const { return static_cast<int>(sim.Requests().size()); }
    int Replies() const { return static_cast<int>(sim.Replies().size()); }

    // Monitoring started from the menu, its reads under way.
    void Monitor()
    {
        QMenu* online = RwBarMenu(Main(), "O1");
        ASSERT_NE(online, nullptr);
        ASSERT_TRUE(RwClickMenu(Main(), {"O1", "MenuMonitor1"}));
        ASSERT_TRUE(RwEventually([&] { return frame->IsAnyPortMonitoring(); }));
        const int before = Requests();
        ASSERT_TRUE(RwEventually([&] { return Requests() >= before + 3; })) << "no monitoring reads";
    }

    // The input goes to the server when the PLC next gets a request; the PLC answers it once the
    // program has taken the input (a bound only for a program that never does). The index of
    // that request in the PLC's log (its count then).
    // With `which`, at the next request it takes.
    void SendAtNextRequest(std::function<void()> send, std::function<bool(const std::string&)> which = {})
    {
        {
            std::lock_guard lock(mutex_);
            send_ = std::move(send);
            which_ = std::move(which);
        }
        sentAt_ = -1;
        holding_ = false;
        armed_ = true;
    }
    // The same, the PLC keeping its answer until the input has acted (Acted()): the window takes
    // and acts on input while the line waits on the PLC, whatever the machine's speed.
    void SendAtNextRequestHoldingTheAnswer(std::function<void()> send)
    {
        acted_ = false;
        SendAtNextRequest(std::move(send));
        holding_ = true;
    }
    // What the input brought about, where the PLC's log then stood; it lets a held answer go.
    TEffect Acted()
    {
        const TEffect now = Now();
        acted_ = true;
        return now;
    }
    void OnRequest(const std::string& request)
    {
        if (!armed_)
            return;
        std::function<void()> send;
        {
            std::lock_guard lock(mutex_);
            if (which_ && !which_(request))
                return;
            send = send_;
        }
        if (!armed_.exchange(false))
            return;
        sentReplies_ = Replies();
        sentAt_ = Requests();
        send();
        AwaitTaken();
        sentDone_ = true;
    }
    // On the PLC's thread: until the program has taken all input sent (a bound only for a program
    // that never does).
    void AwaitTaken()
    {
        const int want = x.Sent();
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((x.Taken() < want || (holding_ && !acted_)) && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The input goes to the server in the middle of the next read and the PLC answers once the
    // program has taken it; returns once the read's answer is in (the input then runs).
    // With `which`, at the next request it takes.
    void SendDuringRead(std::function<void()> send, std::function<bool(const std::string&)> which = {})
    {
        sentDone_ = false;
        SendAtNextRequest(std::move(send), std::move(which));
        ASSERT_TRUE(RwEventually([&] { return sentDone_ && Replies() > AnsweredBefore(); }));
    }
    // The input goes to the server while no exchange is in its middle (between two reads), and
    // returns once the program has taken it.
    void SendBetweenReads(const std::function<void()>& send)
    {
        ASSERT_TRUE(RwEventually([] { return LineJobUnderWay() == 0; }));
        send();
        const int want = x.Sent();
        ASSERT_TRUE(RwEventually([&] { return x.Taken() >= want; }));
    }
    int SentAt() const { return sentAt_; }
    // The PLC's answers sent when the input went: the read under way had none yet.
    int AnsweredBefore() const { return sentReplies_; }

    TEffect Now() const { return {Requests(), Replies()}; }

    // A box that never takes the input is closed in the end, so that the test fails instead of
    // waiting for ever in the box's loop.
    static void CloseInTheEnd(QWidget* box)
    {
        QTimer::singleShot(kRwStateWaitMs, box, [box] {
            if (auto* dialog = qobject_cast<QDialog*>(box))
                dialog->reject();
        });
    }

    // The PLC goes on getting monitoring reads.
    void ExpectReadsAfter(int from)
    {
        RW_EXPECT_TRUE(Requests() >= from + 3);
    }

    // An online window opened from the Online menu (its item `item`), the active one.
    template <class TWindow>
    TWindow* OpenOnlineWindow(const char* item)
    {
        std::set<TWindow*> before;
        for (TForm* form : Application()->Forms())
            if (auto* w = dynamic_cast<TWindow*>(form))
                before.insert(w);
        Main()->activateWindow();
        EXPECT_TRUE(RwWaitUntilActive(Main()));
        EXPECT_TRUE(RwClickMenu(Main(), {"MenuOnline2", QString::fromLatin1(item)}));
        TWindow* opened = nullptr;
        EXPECT_TRUE(RwEventually([&] {
            for (TForm* form : Application()->Forms())
                if (auto* w = dynamic_cast<TWindow*>(form); w != nullptr && w->Visible() && !before.count(w))
                    opened = w;
            return opened != nullptr;
        }));
        if (opened != nullptr) {
            EXPECT_TRUE(RwWaitUntilActive(Window(opened)));
        }
        return opened;
    }
    // A Point Write window, its first row on `operand` (read).
    TOperandWrite* OpenPointWrite(const std::string& operand)
    {
        auto* opened = OpenOnlineWindow<TOperandWrite>("MenuWriteOperand2");
        if (opened != nullptr) {
            TUserInput::Retype(*opened->TxtWordOperand[0], operand);
            TUserInput::Retype(*opened->TxtWordNewValue[0], "");
        }
        return opened;
    }
    // Where the middle of a control lies on the screen, as the server has its window.
    QPoint OnScreen(TControl* control)
    {
        QWidget* w = Widget(control);
        return RwServerPoint(w, w->rect().center());
    }
    // The user clicks into the control (through the server, the window manager activating its
    // window) and waits until the desktop and the program agree that it has the keyboard.
    void ClickInto(TWinControl* control)
    {
        ASSERT_TRUE(RwDesktopSettled());
        x.ClickOnScreen(OnScreen(control));
        ASSERT_TRUE(RwKeyboardIn(Widget(control)));
        ASSERT_TRUE(RwEventually([&] {
            return control->ParentForm() == Application()->ActiveForm() && control->Focused();
        }));
    }

    TSimLink link{1, DravonPortAt(9600), 1.0};
    TNorvetPlcSim sim{link.Far(0)};
    TXServerInput x;
    TMDIFrame* frame = nullptr;
    std::mutex mutex_;
    std::function<void()> send_;
    std::function<bool(const std::string&)> which_;
    bool norvet_ = false;
    bool plainLine_ = false;
    std::atomic<bool> armed_ {false};
    std::atomic<int> sentAt_ {-1};
    std::atomic<int> sentReplies_ {-1};
    std::atomic<bool> sentDone_ {false};
    std::atomic<bool> holding_ {false};
    std::atomic<bool> acted_ {false};

private:
    TSerialLineMaker ptyLines_ = nullptr;
    bool linePlain_ = false;
};

TEST_F(QtRealWindowInputWhileMonitoring, MenuBarCtrlTabBoxAndCtrlF4ActBeforeTheNextRead)
{
    Monitor();

    // A click on Online in the menu bar opens the menu while the read is under way.
    {
        QMenuBar* bar = Main()->menuBar();
        QAction* online = nullptr;
        for (QAction* action : bar->actions())
            if (action->menu() != nullptr && action->text().remove(QLatin1Char('&')) == QStringLiteral("Online"))
                online = action;
        ASSERT_NE(online, nullptr);
        TEffect opened;
        const QMetaObject::Connection seen =
            QObject::connect(online->menu(), &QMenu::aboutToShow, [&] { opened = Acted(); });
        const QPoint at = bar->actionGeometry(online).center();
        const std::uint32_t window = TXServerInput::Window(Main());
        const QPoint local = bar->mapTo(Main(), at), global = bar->mapToGlobal(at);
        SendAtNextRequestHoldingTheAnswer([&, window, local, global] { x.Click(window, local, global); });
        RW_ASSERT_TRUE(opened.requests >= 0);
        QObject::disconnect(seen);
        EXPECT_GT(SentAt(), 1) << "reads before it";
        EXPECT_EQ(opened.requests, SentAt()) << "the menu opened after further reads";
        EXPECT_EQ(opened.replies, AnsweredBefore()) << "the menu waited for the PLC's answer";
        RW_ASSERT_TRUE(online->menu()->isVisible());
        online->menu()->close();
        RW_ASSERT_FALSE(online->menu()->isVisible());
        ExpectReadsAfter(SentAt());
    }

    // Ctrl+Tab makes the next program the active one while the read waits for its answer.
    {
        QMdiSubWindow* before = Area()->currentSubWindow();
        ASSERT_NE(before, nullptr);
        ASSERT_NE(RwWaitForKeyboard(), nullptr);
        TEffect switched;
        const QMetaObject::Connection seen = QObject::connect(Area(), &QMdiArea::subWindowActivated, [&](QMdiSubWindow* now) {
            if (now != nullptr && now != before && switched.requests < 0)
                switched = Acted();
        });
        const std::uint32_t window = TXServerInput::Window(Main());
        SendAtNextRequestHoldingTheAnswer([&, window] { x.Key(window, TXServerInput::kTab, true); });
        RW_ASSERT_TRUE(switched.requests >= 0);
        QObject::disconnect(seen);
        EXPECT_EQ(switched.requests, SentAt()) << "the window changed after further reads";
        EXPECT_EQ(switched.replies, AnsweredBefore()) << "the window change waited for the PLC's answer";
        EXPECT_NE(Area()->currentSubWindow(), before);
        ExpectReadsAfter(SentAt());
    }

    // Enter on a box that came up while monitoring (a damaged file's) closes it.
    {
        TEffect closed;
        THideWatch watch([&] { closed = Now(); });
        TRwModalScript script;
        script.ChooseFile(link.Folder().Path(), QStringLiteral("broken.LDR"));
        script.Then([&](QWidget* box) {
            box->installEventFilter(&watch);
            CloseInTheEnd(box);
            const std::uint32_t window = TXServerInput::Window(box);
            SendAtNextRequest([&, window] { x.Key(window, TXServerInput::kReturn, false); });
        });
        // (The monitoring menus have no Open: its key opens the file.) It comes during a read.
        ASSERT_NE(RwWaitForKeyboard(), nullptr);
        const std::uint32_t main = TXServerInput::Window(Main());
        SendDuringRead([&, main] { x.Key(main, 'o', true); });
        RW_ASSERT_TRUE(script.Done() && QApplication::activeModalWidget() == nullptr);
        EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
        // The one key or click the box was given closed it (the line reads on meanwhile, on its
        // own thread: how many reads went before the window took the input is the machine's).
        ASSERT_GE(closed.requests, 0) << "the box did not close";
        EXPECT_GE(closed.requests, SentAt()) << "the box closed before it was given the input";
        EXPECT_EQ(frame->LadderWindowCount(), 3);
        ExpectReadsAfter(SentAt());
    }

    // Ctrl+F4 closes the active program's window while the read waits for its answer.
    {
        QMdiSubWindow* active = Area()->currentSubWindow();
        ASSERT_NE(active, nullptr);
        ASSERT_NE(RwWaitForKeyboard(), nullptr);
        TEffect closed;
        THideWatch watch([&] { closed = Acted(); });
        active->installEventFilter(&watch);
        const QPointer<QMdiSubWindow> guard(active);
        const std::uint32_t window = TXServerInput::Window(Main());
        SendAtNextRequestHoldingTheAnswer([&, window] { x.Key(window, TXServerInput::kF4, true); });
        RW_ASSERT_TRUE(closed.requests >= 0);
        if (guard != nullptr)
            guard->removeEventFilter(&watch);
        EXPECT_EQ(closed.requests, SentAt()) << "the window closed after further reads";
        EXPECT_EQ(closed.replies, AnsweredBefore()) << "the window's closing waited for the PLC's answer";
        RW_EXPECT_EQ(frame->LadderWindowCount(), 2);
    }
}

// A box that came up while monitoring closes at the first Enter or click on its OK that comes in
// the middle of a read, before the PLC gets another request; the reads go on after it. The boxes:
// a damaged file's (Ctrl+O) and Point Write's for a value out of range (Enter in its field); the
// key that brings each up comes through the server during a read or between two reads.
TEST_F(QtRealWindowInputWhileMonitoring, ABoxThatCameUpWhileMonitoringClosesAtTheFirstEnterOrClick)
{
    enum class TBox { DamagedFile, ValueOutOfRange };
    enum class TAnswer { Enter, ClickOk };
    enum class TOpened { DuringARead, BetweenReads };
    const struct {
        TBox box;
        TOpened opened;
        TAnswer answer;
        const char* what;
    } cases[] = {
        {TBox::DamagedFile, TOpened::DuringARead, TAnswer::ClickOk, "a damaged file's box, OK clicked"},
        {TBox::DamagedFile, TOpened::BetweenReads, TAnswer::Enter, "a damaged file's box, Enter"},
        {TBox::ValueOutOfRange, TOpened::BetweenReads, TAnswer::Enter, "Point Write's range box, Enter"},
        {TBox::ValueOutOfRange, TOpened::DuringARead, TAnswer::ClickOk, "Point Write's range box, OK clicked"},
    };
    Monitor();
    TOperandWrite* write = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.box == TBox::ValueOutOfRange && write == nullptr) {
            // Point Write, with D0010 read in its first row.
            ASSERT_TRUE(RwClickMenu(Main(), {"MenuOnline2", "MenuWriteOperand2"}));
            for (int i = 0; i < frame->ComponentCount() && write == nullptr; ++i)
                write = dynamic_cast<TOperandWrite*>(frame->Components(i));
            ASSERT_NE(write, nullptr);
            ASSERT_TRUE(RwWaitUntilActive(Window(write)));
            TUserInput::Retype(*write->TxtWordOperand[0], "D0010");
            ASSERT_TRUE(RwKey(Qt::Key_Return));
        }
        TEffect closed;
        THideWatch watch([&] { closed = Now(); });
        TRwModalScript script;
        if (c.box == TBox::DamagedFile)
            script.ChooseFile(link.Folder().Path(), QStringLiteral("broken.LDR"));
        script.Then([&, answer = c.answer](QWidget* box) {
            box->installEventFilter(&watch);
            CloseInTheEnd(box);
            const std::uint32_t window = TXServerInput::Window(box);
            if (answer == TAnswer::Enter) {
                SendAtNextRequest([&, window] { x.Key(window, TXServerInput::kReturn, false); });
                return;
            }
            QAbstractButton* ok = TRwModalScript::FindButton(box, QStringLiteral("OK"));
            ASSERT_NE(ok, nullptr);
            const QPoint at = ok->rect().center();
            const QPoint local = ok->mapTo(box, at), global = ok->mapToGlobal(at);
            SendAtNextRequest([&, window, local, global] { x.Click(window, local, global); });
        });
        // The key that brings the box up: Ctrl+O in the program (the monitoring menus have no
        // Open: its key opens the file), Enter in Point Write's value field.
        std::uint32_t window = 0;
        std::uint32_t key = TXServerInput::kReturn;
        if (c.box == TBox::DamagedFile) {
            ASSERT_NE(RwWaitForKeyboard(), nullptr);
            window = TXServerInput::Window(Main());
            key = 'o';
        } else {
            ASSERT_TRUE(RwWaitUntilActive(Window(write)));
            TUserInput::Retype(*write->TxtWordNewValue[0], "99999999999");
            window = TXServerInput::Window(Window(write));
        }
        const bool ctrl = c.box == TBox::DamagedFile;
        if (c.opened == TOpened::DuringARead)
            SendDuringRead([&, window, key, ctrl] { x.Key(window, key, ctrl); });
        else
            SendBetweenReads([&, window, key, ctrl] { x.Key(window, key, ctrl); });
        RW_ASSERT_TRUE(script.Done() && QApplication::activeModalWidget() == nullptr);
        EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
        // The one key or click the box was given closed it (the line reads on meanwhile, on its
        // own thread: how many reads went before the window took the input is the machine's).
        ASSERT_GE(closed.requests, 0) << "the box did not close";
        EXPECT_GE(closed.requests, SentAt()) << "the box closed before it was given the input";
        ExpectReadsAfter(SentAt());
    }
    EXPECT_EQ(frame->LadderWindowCount(), 3);
    EXPECT_EQ(sim.Word('D', 10), 0) << "a value out of range was written";
}

// Change clicked in the Batch Monitor during a read: the Change Value dialog that the click opens
// once the read is over takes what is typed into it between the reads and during them, in the
// order typed, and its Execute and Close clicked during reads act: the 40 points are written and
// the dialog goes.
TEST_F(QtRealWindowInputWhileMonitoring, AValueDialogOpenedDuringAReadTakesEveryKeyAndClickGivenIt)
{
    Monitor();
    ASSERT_TRUE(RwClickMenu(Main(), {"MenuOnline2", "MenuBatchMonitor2"}));
    TBatchMonitor* batch = nullptr;
    ASSERT_TRUE(RwEventually([&] {
        for (TForm* form : Application()->Forms())
            if (auto* b = dynamic_cast<TBatchMonitor*>(form); b != nullptr && b->Visible())
                batch = b;
        return batch != nullptr;
    }));
    ASSERT_TRUE(RwWaitUntilActive(Window(batch)));
    for (int i = 0; i < batch->CboBatchSpecSym->Items().Count(); ++i)
        if (batch->CboBatchSpecSym->Items().Strings(i).rfind("D", 0) == 0)
            TUserInput::Select(*batch->CboBatchSpecSym, i);
    TUserInput::Retype(*batch->TxtBatchSpecNo, "0100");

    bool typed = false;
    TRwModalScript script;
    script.ThenIn(QStringLiteral("BatchValue"), [&](QWidget* dialog) {
        TBatchValue* value = nullptr;
        for (TForm* form : Application()->Forms())
            if (auto* v = dynamic_cast<TBatchValue*>(form); v != nullptr && v->Visible())
                value = v;
        ASSERT_NE(value, nullptr);
        TUserInput::Retype(*value->TxtVNo, "0100");
        TUserInput::Retype(*value->TxtVPoint, "40");
        TUserInput::Retype(*value->TxtValue, "");
        ASSERT_TRUE(RwKeyboardIn(Widget(value->TxtValue)));
        const std::uint32_t window = TXServerInput::Window(dialog);
        SendBetweenReads([&, window] { x.Key(window, '1', false); });
        SendDuringRead([&, window] { x.Key(window, '2', false); });
        SendBetweenReads([&, window] { x.Key(window, '3', false); });
        RW_EXPECT_TRUE(value->TxtValue->Text() == "123");
        typed = value->TxtValue->Text() == "123";
        const auto at = [&](TControl* button) {
            QWidget* w = Widget(button);
            const QPoint middle = w->rect().center();
            return std::make_pair(w->mapTo(dialog, middle), w->mapToGlobal(middle));
        };
        const auto [executeLocal, executeGlobal] = at(value->CmdExecute);
        const auto [closeLocal, closeGlobal] = at(value->CmdCancel);
        // Execute and Close, both in the middle of one read: the writes first, then the dialog goes.
        SendAtNextRequest([&, window, executeLocal, executeGlobal, closeLocal, closeGlobal] {
            x.Click(window, executeLocal, executeGlobal);
            x.Click(window, closeLocal, closeGlobal);
        });
    });
    const QPoint middle = Widget(batch->CmdChange)->rect().center();
    const QPoint local = Widget(batch->CmdChange)->mapTo(Window(batch), middle);
    const QPoint global = Widget(batch->CmdChange)->mapToGlobal(middle);
    const std::uint32_t window = TXServerInput::Window(Window(batch));
    SendDuringRead([&, window, local, global] { x.Click(window, local, global); });
    RW_ASSERT_TRUE(script.Done() && QApplication::activeModalWidget() == nullptr);
    EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
    EXPECT_TRUE(typed) << "the keys did not all land in the value field";
    // The writes Execute gave the line are done once the line is through with them.
    ASSERT_TRUE(RwLineCommandsDone());
    int written = 0;
    for (int point = 0; point < 40; ++point)
        written += sim.Word('D', 100 + point) == 123 ? 1 : 0;
    EXPECT_EQ(written, 40);
    EXPECT_EQ(sim.Word('D', 140), 0);
    ExpectReadsAfter(Requests());
}

// Ctrl+Tab and then `s`, both during a read, with the cursor of each program on a relay of its own:
// the program Ctrl+Tab makes active sets its relay, and the one active before keeps its own off.
TEST_F(QtRealWindowInputWhileMonitoring, AKeyAfterCtrlTabDuringAReadActsInTheProgramMadeActive)
{
    // The cursor of each program on a contact of its own relay, M0010 to M0012.
    std::map<TForm*, int> relayOf;
    for (int n = 0; n < frame->LadderWindowCount(); ++n) {
        auto* window = dynamic_cast<TMDIChild*>(frame->LadderWindow(n));
        ASSERT_NE(window, nullptr);
        CLadder& ladder = *window->GetLadder();
        // (press.LDR has its rung on the first line: the relay goes on the second.)
        const TWinPoint cell(0, n == 0 ? 1 : 0);
        PutElement(ladder, 0, 1001, cell, {"M00" + std::to_string(10 + n)});
        ladder.RecalculateRungStartPixels();
        ladder.SetDirty(false);
        window->SetCursorPosition(0, true, cell);
        window->InvalidateLadder();
        relayOf[window] = 10 + n;
    }
    Monitor();
    ASSERT_NE(RwWaitForKeyboard(), nullptr);
    TForm* before = frame->ActiveMDIChild();
    ASSERT_NE(before, nullptr);
    const std::uint32_t main = TXServerInput::Window(Main());
    SendDuringRead([&, main] {
        x.Key(main, TXServerInput::kTab, true);
        x.Key(main, 's', false);
    });
    RW_ASSERT_TRUE(frame->ActiveMDIChild() != before);
    TForm* after = frame->ActiveMDIChild();
    ASSERT_NE(after, nullptr);
    RW_EXPECT_TRUE(sim.Bit('M', relayOf[after]) || sim.Bit('M', relayOf[before]));
    EXPECT_TRUE(sim.Bit('M', relayOf[after])) << "the program made active did not take the key";
    EXPECT_FALSE(sim.Bit('M', relayOf[before])) << "the key went to the program that was active before";
    ExpectReadsAfter(SentAt());
}

// A value and Enter typed into one Point Write window, then at once a click into the value field
// of another (its window made the active one by the window manager), all in the middle of a read:
// the keys act in the window they were typed into, on its operand, and the click then puts the
// keyboard into the other window's field.
TEST_F(QtRealWindowInputWhileMonitoring, AValueTypedIntoOnePointWriteIsWrittenToItsOwnOperand)
{
    if (!x.Typing())
        GTEST_SKIP() << "the server's test extension";
    Monitor();
    TOperandWrite* first = OpenPointWrite("D0010");
    ASSERT_NE(first, nullptr);
    TOperandWrite* second = OpenPointWrite("D0020");
    ASSERT_NE(second, nullptr);
    // Side by side, as the user puts them.
    const QRect left = RwServerFrame(Window(first));
    second->SetBounds(left.right() + 20, left.top(), second->Width(), second->Height());
    ASSERT_TRUE(RwWindowSettled(Window(second), [&] {
        return !RwServerFrame(Window(first)).intersects(RwServerFrame(Window(second)));
    }));
    ClickInto(first->TxtWordNewValue[0]);
    const QPoint into = OnScreen(second->TxtWordNewValue[0]);
    SendDuringRead([&, into] {
        for (char c : std::string("8845"))
            x.TypeKey(std::uint32_t(c));
        x.TypeKey(TXServerInput::kReturn);
        x.ClickOnScreen(into);
    });
    RW_EXPECT_EQ(sim.Word('D', 10), 8845);
    RW_ASSERT_TRUE(second->TxtWordNewValue[0]->Focused() && Application()->ActiveForm() == second);
    EXPECT_EQ(sim.Word('D', 20), 0);
    EXPECT_EQ(first->TxtWordNewValue[0]->Text(), "8845");
    EXPECT_EQ(second->TxtWordNewValue[0]->Text(), "");
    EXPECT_EQ(first->TxtWordOperand[0]->Text(), "D0010");
    EXPECT_EQ(second->TxtWordOperand[0]->Text(), "D0020");
    ExpectReadsAfter(SentAt());
}

} // namespace

namespace {

// A value and Enter typed into Point Write and at once a click on its Close, between two reads
// and in the middle of one, and once with the button held down until the program has taken the
// press and written the value (a hand's click lasts a while): the value is written and the window
// closes.
TEST_F(QtRealWindowInputWhileMonitoring, CloseClickedAtOnceAfterEnterInPointWriteClosesIt)
{
    if (!x.Typing())
        GTEST_SKIP() << "the server's test extension";
    Monitor();
    enum class TWhen { BetweenReads, DuringARead, HeldThroughTheWrite };
    const struct {
        TWhen when;
        const char* name;
        const char* value;
    } cases[] = {
        {TWhen::BetweenReads, "between reads", "1234"},
        {TWhen::DuringARead, "during a read", "4321"},
        {TWhen::HeldThroughTheWrite, "the button held through the write", "2468"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.SetWord('D', 10, 0);
        TOperandWrite* write = OpenPointWrite("D0010");
        ASSERT_NE(write, nullptr);
        ClickInto(write->TxtWordNewValue[0]);
        const QPoint close = OnScreen(write->CmdCancel);
        const std::string value = c.value;
        const bool held = c.when == TWhen::HeldThroughTheWrite;
        const auto send = [&, close, value, held] {
            for (char ch : value)
                x.TypeKey(std::uint32_t(ch));
            x.TypeKey(TXServerInput::kReturn);
            if (held)
                x.PressOnScreen(close);
            else
                x.ClickOnScreen(close);
        };
        if (c.when == TWhen::BetweenReads)
            SendBetweenReads(send);
        else
            SendDuringRead(send);
        if (held) {
            // The press taken, the value written (or never), then the button let go.
            const int want = x.Sent();
            ASSERT_TRUE(RwEventually([&] { return x.Taken() >= want; }));
            (void)RwEventually([&] { return sim.Word('D', 10) == std::stoi(value); });
            x.ReleaseOnScreen(close);
        }
        const std::uint64_t serial = write->Serial();
        RW_EXPECT_EQ(sim.Word('D', 10), std::stoi(value));
        RW_EXPECT_FALSE(TComponent::Exists(write, serial) && write->Visible()) << "the window stayed open";
    }
}

} // namespace

namespace {

// The same on a Norvet's line at 9600 baud: the click comes while the value's write is on the
// line (the PLC has the write request and answers it only once the program has taken the click),
// and while the read after it (the value read back) is. The value is written and the window
// closes.
class QtRealWindowNorvetInputWhileMonitoring : public QtRealWindowInputWhileMonitoring {
protected:
    QtRealWindowNorvetInputWhileMonitoring() { norvet_ = true; }

    // A round's inputs, given in their order.
    using TGive = std::function<void(const std::vector<std::function<void()>>& inputs)>;
    void PeekRounds(int rounds, const TGive& give);
};

bool IsWrite(const std::string& request) { return request.size() > 4 && request[4] == 'W'; }

// The image point at the middle of a cell of a program's first rung.
QPoint CellOf(TMDIChild* program, TWinPoint cell)
{
    const CLadder& ladder = *program->GetLadder();
    const CRungParameters& p = *ladder.GetLadderParameters();
    const CRung& rung = *ladder.GetRung(0);
    const int step = p.GetCoilWidth() + p.GetLineWidth();
    const int x = p.GetColumnStep().x - 1 + p.GetLineWidth() + cell.x * step + step / 2;
    const int y = static_cast<int>(rung.GetStartPixel()) + OffsetToLadderArea(rung) +
                  p.GetCommentLines() * p.GetCharacterHeight() + cell.y * p.GetLadderLineHeight() +
                  p.GetLadderLineHeight() / 2;
    return QPoint(x, y);
}

TEST_F(QtRealWindowNorvetInputWhileMonitoring, CloseClickedWhileTheWriteOfPointWriteIsOnTheLineClosesIt)
{
    if (!x.Typing())
        GTEST_SKIP() << "the server's test extension";
    Monitor();
    const struct {
        bool atTheWrite;
        const char* name;
        const char* value;
    } cases[] = {
        {true, "while the write is on the line", "1357"},
        {false, "during the read after the write", "7531"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.SetWord('D', 10, 0);
        TOperandWrite* write = OpenPointWrite("D0010");
        ASSERT_NE(write, nullptr);
        ClickInto(write->TxtWordNewValue[0]);
        const QPoint close = OnScreen(write->CmdCancel);
        const std::uint64_t serial = write->Serial();
        // The request the click waits for: the write, or the read after it.
        std::atomic<bool> written {false};
        sentDone_ = false;
        SendAtNextRequest([&, close] { x.ClickOnScreen(close); },
                          [&, atTheWrite = c.atTheWrite](const std::string& request) {
                              if (IsWrite(request)) {
                                  written = true;
                                  return atTheWrite;
                              }
                              return !atTheWrite && written;
                          });
        const std::string value = c.value;
        for (char ch : value)
            x.TypeKey(std::uint32_t(ch));
        x.TypeKey(TXServerInput::kReturn);
        RW_ASSERT_TRUE(sentDone_) << "the click never went";
        RW_EXPECT_EQ(sim.Word('D', 10), std::stoi(value));
        RW_EXPECT_FALSE(TComponent::Exists(write, serial) && write->Visible()) << "the window stayed open";
        if (TComponent::Exists(write, serial) && write->Visible())
            TUserInput::CloseBox(*write);
        ExpectReadsAfter(SentAt());
    }
}

// `s` on one relay's contact, a look into the File menu closed with Escape, a click on another
// relay's contact and `s` again, each right behind the other while the line reads: each acts where
// it was given. The first relay is set once and the second once; the click is not lost to the menu
// and the second `s` does not set the first relay again. `give` gives a round's five inputs, in
// their order, as the user gives them: the keys where the server has the keyboard, the clicks where
// the pointer is.
void QtRealWindowNorvetInputWhileMonitoring::PeekRounds(int rounds, const TGive& give)
{
    auto* press = dynamic_cast<TMDIChild*>(frame->LadderWindow(0));
    ASSERT_NE(press, nullptr);
    CLadder& ladder = *press->GetLadder();
    PutElement(ladder, 0, 1001, TWinPoint(0, 1), {"M0010"});
    PutElement(ladder, 0, 1001, TWinPoint(0, 2), {"M0011"});
    ladder.RecalculateRungStartPixels();
    ladder.SetDirty(false);
    press->BringToFront();
    ASSERT_TRUE(RwEventually([&] { return frame->ActiveMDIChild() == press; }));
    press->SetCursorPosition(0, true, TWinPoint(0, 1));
    press->InvalidateLadder();
    Monitor();
    ASSERT_NE(RwWaitForKeyboard(), nullptr);
    const int from = Requests();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        sim.SetBit('M', 10, false);
        sim.SetBit('M', 11, false);
        press->SetCursorPosition(0, true, TWinPoint(0, 1));
        Settle();
        const std::size_t before = sim.Requests().size();
        QMenuBar* bar = Main()->menuBar();
        // The File menu of a program that monitors.
        QMenu* file = RwBarMenu(Main(), "File2");
        ASSERT_NE(file, nullptr);
        const QPoint menuTitle = RwServerPoint(bar, bar->actionGeometry(file->menuAction()).center());
        const QPoint second = RwServerPoint(Widget(press->ImgLadder), CellOf(press, TWinPoint(0, 2)));
        give({
            [this] { x.TypeKey('s'); },
            [this, menuTitle] { x.ClickOnScreen(menuTitle); },
            [this] { x.TypeKey(TXServerInput::kEscape); },
            [this, second] { x.ClickOnScreen(second); },
            [this] { x.TypeKey('s'); },
        });
        if (HasFatalFailure())
            return;
        RW_EXPECT_EQ(press->GetLadder()->GetCurrentInPos().y, 2) << "the click was lost";
        if (HasFailure())
            break;
        RW_ASSERT_TRUE(sim.Bit('M', 11)) << "the second key set no relay";
        RW_EXPECT_TRUE(sim.Bit('M', 10));
        const std::vector<std::string> requests = sim.Requests();
        int tenths = 0, elevenths = 0;
        for (std::size_t k = before; k < requests.size(); ++k) {
            if (!IsWrite(requests[k]))
                continue;
            // (A bit's write names it "m0010".)
            tenths += requests[k].find("m0010") != std::string::npos;
            elevenths += requests[k].find("m0011") != std::string::npos;
        }
        EXPECT_EQ(tenths, 1) << "the first relay was set again";
        EXPECT_EQ(elevenths, 1);
        if (HasFailure())
            break;
    }
    ExpectReadsAfter(from);
}

// The five all reach the server while the line reads and before the program has handled the first
// (a program that wakes late: the window's thread is busy while they come).
TEST_F(QtRealWindowNorvetInputWhileMonitoring, AKeyAMenuPeekAClickAndAKeyEachActWhereTheyWereGiven)
{
    if (!x.Typing())
        GTEST_SKIP() << "the server's test extension";
    PeekRounds(20, [&](const std::vector<std::function<void()>>& inputs) {
        // Given here, on the window's thread, which handles none of them before the last.
        ASSERT_TRUE(RwEventually([&] { return LineJobUnderWay() != 0; }));
        for (const auto& input : inputs)
            input();
    });
}

// Each given from the PLC's thread while a monitoring read waits for its answer, once the program
// has taken the one before: the program handles each as it comes. The menu holds the pointer and
// the keyboard from the moment the server has it open, and Escape closes it only once the program
// comes to it: the click and the key after it may reach the server while the menu still holds
// them, and the program only once the menu's window is gone.
// The first key goes during one read and the other four, once its write is done, during the next:
// the PLC keeps its answer only while no command of the user's waits behind it (one that waited a
// moment would bring up the window of the wait, which takes the input meanwhile).
TEST_F(QtRealWindowNorvetInputWhileMonitoring, AKeyAMenuPeekAClickAndAKeyGivenEachOnceTheOneBeforeIsTakenActWhereGiven)
{
    if (!x.Typing())
        GTEST_SKIP() << "the server's test extension";
    const auto read = [](const std::string& request) { return !IsWrite(request); };
    PeekRounds(15, [&](const std::vector<std::function<void()>>& inputs) {
        SendDuringRead(inputs.front(), read);
        ASSERT_TRUE(RwEventually([&] { return sim.Bit('M', 10); })) << "the first key set no relay";
        ASSERT_TRUE(RwLineCommandsDone());
        SendDuringRead(
            [&] {
                for (std::size_t k = 1; k < inputs.size(); ++k) {
                    inputs[k]();
                    AwaitTaken();
                }
            },
            read);
    });
}

// The same with the program's port on the plain line of a real device and the PLC handing its
// answers over at once from the moment the value is typed (a virtual serial port, a simulator
// without line time): each answer is in before its request's own line time is over, before the
// program looks. The click on Close goes when the PLC has the write, right behind the Enter, and
// with the value and the Enter while a read is on the line (they wait for its answer, the click
// behind the Enter). The value is written, no box says the write may have failed, and the window
// closes.
class QtRealWindowNorvetPlainLineInputWhileMonitoring : public QtRealWindowInputWhileMonitoring {
protected:
    QtRealWindowNorvetPlainLineInputWhileMonitoring()
    {
        norvet_ = true;
        plainLine_ = true;
    }
};

TEST_F(QtRealWindowNorvetPlainLineInputWhileMonitoring, CloseClickedWhileAWriteAnsweredAtOnceIsOnTheLineClosesIt)
{
    if (!x.Typing())
        GTEST_SKIP() << "the server's test extension";
    Monitor();
    // (Shared with the PLC's thread, which may look once more after a failed check.)
    auto written = std::make_shared<std::atomic<bool>>(false);
    auto sent = std::make_shared<std::atomic<int>>(0);
    // A box that comes up is noted, and closed as a user would once the click has been taken and
    // has run (or in the end), so that what the click did shows.
    std::vector<std::string> boxes;
    QElapsedTimer boxUp;
    QTimer boxWatch;
    QObject::connect(&boxWatch, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box != nullptr && box->isVisible()) {
                if (!boxUp.isValid())
                    boxUp.start();
                const bool clickRan = *sent > 0 && x.Taken() >= *sent;
                if (!clickRan && !boxUp.hasExpired(kRwStateWaitMs))
                    continue;
                boxes.push_back(box->text().toStdString());
                boxUp.invalidate();
                box->reject();
            }
    });
    boxWatch.start(50);
    enum class TWhen { AtTheWrite, BehindTheEnter, AllDuringARead };
    const struct {
        TWhen when;
        const char* name;
        const char* value;
    } cases[] = {
        {TWhen::AtTheWrite, "the click when the PLC has the write", "1357"},
        {TWhen::BehindTheEnter, "the click right behind the Enter", "7531"},
        {TWhen::AllDuringARead, "value, Enter and click while a read is on the line", "2468"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.SetLineRate(9600);
        sim.SetWord('D', 10, 0);
        TOperandWrite* write = OpenPointWrite("D0010");
        ASSERT_NE(write, nullptr);
        ClickInto(write->TxtWordNewValue[0]);
        const QPoint close = OnScreen(write->CmdCancel);
        const std::uint64_t serial = write->Serial();
        boxes.clear();
        *written = false;
        *sent = 0;
        const std::string value = c.value;
        const auto type = [this, value, close, sent](bool click) {
            for (char ch : value)
                x.TypeKey(std::uint32_t(ch));
            x.TypeKey(TXServerInput::kReturn);
            if (click) {
                x.ClickOnScreen(close);
                *sent = x.Sent();
            }
        };
        // (Typed at the first read the PLC answers at once.)
        auto typed = std::make_shared<std::atomic<bool>>(true);
        sim.SetRequestObserver([this, written, sent, typed, type, close, when = c.when](const std::string& request) {
            if (when == TWhen::AllDuringARead && !IsWrite(request) && !typed->exchange(true))
                type(true);
            if (!IsWrite(request) || written->exchange(true))
                return;
            if (when == TWhen::AtTheWrite) {
                x.ClickOnScreen(close);
                *sent = x.Sent();
            }
        });
        ASSERT_TRUE(RwEventually([] { return LineJobUnderWay() == 0; }));
        sim.SetLineRate(0);
        if (c.when == TWhen::AllDuringARead)
            *typed = false;
        else
            type(c.when == TWhen::BehindTheEnter);
        RW_ASSERT_TRUE(*written && *sent > 0) << "the write never went";
        RW_EXPECT_TRUE(x.Taken() >= *sent) << "the click was never taken";
        RW_EXPECT_EQ(sim.Word('D', 10), std::stoi(value));
        RW_EXPECT_FALSE(TComponent::Exists(write, serial) && write->Visible()) << "the window stayed open";
        std::string said;
        for (const std::string& box : boxes)
            said += "\n" + box;
        EXPECT_TRUE(boxes.empty()) << "boxes:" << said;
        sim.SetRequestObserver({});
        if (TComponent::Exists(write, serial) && write->Visible())
            TUserInput::CloseBox(*write);
    }
    ExpectReadsAfter(Requests());
}

} // namespace

namespace {

// A click on a drop-down list that comes in the middle of a read opens the list once the read is
// over, and so does Alt+Down; Escape closes it: Point Write's and Direct Monitor's display type,
// Batch Monitor's operand, the Communication Settings' baud rate, as in edit mode.
TEST_F(QtRealWindowInputWhileMonitoring, ADropDownListOpensAtAClickOrAltDownDuringARead)
{
    if (!x.Typing())
        GTEST_SKIP() << "the server's test extension";
    Monitor();
    const auto opensAndCloses = [&](TComboBox* combo) {
        auto* box = qobject_cast<QComboBox*>(Widget(combo));
        ASSERT_NE(box, nullptr);
        box->window()->raise();
        ASSERT_TRUE(RwWaitUntilActive(box->window()));
        ASSERT_TRUE(RwDesktopSettled());
        const QPoint at = OnScreen(combo);
        SendDuringRead([&, at] { x.ClickOnScreen(at); });
        RW_ASSERT_TRUE(box->view()->isVisible()) << "a click did not open the list";
        EXPECT_TRUE(combo->DroppedDown());
        x.TypeKey(TXServerInput::kEscape);
        RW_ASSERT_FALSE(box->view()->isVisible());
        EXPECT_FALSE(combo->DroppedDown());
        ASSERT_TRUE(RwKeyboardIn(box));
        const int chosen = combo->ItemIndex();
        SendDuringRead([&] { x.TypeKey(TXServerInput::kDown, TXServerInput::kAlt); });
        RW_ASSERT_TRUE(box->view()->isVisible()) << "Alt+Down did not open the list";
        EXPECT_EQ(combo->ItemIndex(), chosen) << "Alt+Down stepped the choice";
        x.TypeKey(TXServerInput::kEscape);
        RW_ASSERT_FALSE(box->view()->isVisible());
    };
    TOperandWrite* write = OpenPointWrite("D0010");
    ASSERT_NE(write, nullptr);
    {
        SCOPED_TRACE("Point Write's display type");
        opensAndCloses(write->CboOpeType[0]);
    }
    auto* direct = OpenOnlineWindow<TMonitorDialog>("MenuDirectMonitor2");
    ASSERT_NE(direct, nullptr);
    {
        SCOPED_TRACE("Direct Monitor's display type");
        opensAndCloses(direct->CboType[0]);
    }
    auto* batch = OpenOnlineWindow<TBatchMonitor>("MenuBatchMonitor2");
    ASSERT_NE(batch, nullptr);
    {
        SCOPED_TRACE("Batch Monitor's operand");
        opensAndCloses(batch->CboBatchSpecSym);
    }
    {
        SCOPED_TRACE("the Communication Settings' baud rate");
        Main()->activateWindow();
        ASSERT_TRUE(RwWaitUntilActive(Main()));
        TRwModalScript script;
        script.Then([&](QWidget* dialog) {
            TComboBox* rate = nullptr;
            for (TForm* form : Application()->Forms())
                if (form->Visible() && form->Modal())
                    if (auto* found = form->Find<TComboBox>("CboBaudRate"))
                        rate = found;
            ASSERT_NE(rate, nullptr);
            opensAndCloses(rate);
            TRwModalScript::PressButton(dialog, "Cancel");
        });
        // (As a double click on the status line's port opens them while monitoring.)
        QTimer::singleShot(0, Main(), [this] { frame->SetCommunicationSettingsExecute(); });
        RW_ASSERT_TRUE(script.Done() && QApplication::activeModalWidget() == nullptr);
        EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
    }
    EXPECT_TRUE(frame->IsAnyPortMonitoring());
}

} // namespace

namespace {

// Counts a window's activations.
class TActivations : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate)
            ++count;
        return false;
    }
    int count = 0;
};

// The user goes from Point Write to the ladder with a click in the middle of a read: the program
// takes that activation once the read is over, and meanwhile never asks the desktop to make the
// window left the active one again; afterwards both agree on the main window.
TEST_F(QtRealWindowInputWhileMonitoring, TheWindowLeftDuringAReadIsNotActivatedAgain)
{
    if (!x.Typing())
        GTEST_SKIP() << "the server's test extension";
    Monitor();
    TOperandWrite* write = OpenPointWrite("D0010");
    ASSERT_NE(write, nullptr);
    const QRect left = RwServerFrame(Main());
    write->SetBounds(left.right() + 20, left.top(), write->Width(), write->Height());
    ASSERT_TRUE(RwWindowSettled(Window(write), [&] { return !RwServerFrame(Main()).intersects(RwServerFrame(Window(write))); }));
    ClickInto(write->TxtWordNewValue[0]);
    auto* ladder = dynamic_cast<TMDIChild*>(frame->ActiveMDIChild());
    ASSERT_NE(ladder, nullptr);
    QWidget* image = Widget(ladder->ImgLadder);
    const QPoint into = RwServerPoint(image, QPoint(image->width() / 2, image->height() / 2));
    TActivations activations;
    Window(write)->installEventFilter(&activations);
    SendDuringRead([&, into] { x.ClickOnScreen(into); });
    RW_ASSERT_TRUE(Application()->ActiveForm() == frame && QApplication::activeWindow() == Main());
    ASSERT_TRUE(RwDesktopSettled());
    ASSERT_TRUE(RwKeyboardAgreed());
    EXPECT_EQ(QApplication::activeWindow(), Main());
    EXPECT_EQ(activations.count, 0) << "the program made the window left the active one again";
    Window(write)->removeEventFilter(&activations);
}

} // namespace

namespace {

// `s` typed into the active program, then at once a press on another program's title bar or a
// click into its ladder, both in the middle of a read: the key sets the relay under the cursor of
// the program it was typed in, and the program pressed is the active one after.
TEST_F(QtRealWindowInputWhileMonitoring, AKeyBeforeAPressIntoAnotherProgramActsWhereItWasTyped)
{
    if (!x.Typing())
        GTEST_SKIP() << "the server's test extension";
    std::map<TForm*, int> relayOf;
    for (int n = 0; n < frame->LadderWindowCount(); ++n) {
        auto* window = dynamic_cast<TMDIChild*>(frame->LadderWindow(n));
        ASSERT_NE(window, nullptr);
        CLadder& ladder = *window->GetLadder();
        const TWinPoint cell(0, n == 0 ? 1 : 0);
        PutElement(ladder, 0, 1001, cell, {"M00" + std::to_string(20 + n)});
        ladder.RecalculateRungStartPixels();
        ladder.SetDirty(false);
        window->SetCursorPosition(0, true, cell);
        window->InvalidateLadder();
        relayOf[window] = 20 + n;
    }
    // Side by side, each title bar in sight.
    ASSERT_TRUE(RwClickMenu(Main(), {"Window1", "MenuTileVertical1"}));
    Monitor();
    for (const bool titleBar : {true, false}) {
        SCOPED_TRACE(titleBar ? "a press on its title bar" : "a click into its ladder");
        ASSERT_TRUE(RwKeyboardInMain());
        auto* typedIn = dynamic_cast<TMDIChild*>(frame->ActiveMDIChild());
        ASSERT_NE(typedIn, nullptr);
        QMdiSubWindow* other = nullptr;
        for (QMdiSubWindow* sub : Area()->subWindowList())
            if (Backend().ComponentOf(sub) != typedIn)
                other = sub;
        ASSERT_NE(other, nullptr);
        auto* pressed = dynamic_cast<TMDIChild*>(Backend().ComponentOf(other));
        ASSERT_NE(pressed, nullptr);
        for (TForm* program : {static_cast<TForm*>(typedIn), static_cast<TForm*>(pressed)})
            sim.SetBit('M', relayOf[program], false);
        QPoint at;
        if (titleBar) {
            ASSERT_TRUE(RwTitleBarReady(other));
            const QPoint title = monkey::THands::TitleText(other);
            ASSERT_GE(title.x(), 0);
            at = RwServerPoint(other, title);
        } else {
            // The middle of the window, where its ladder lies between its bars.
            at = RwServerPoint(other, other->contentsRect().center());
        }
        SendDuringRead([&, at] {
            x.TypeKey('s');
            x.ClickOnScreen(at);
        });
        RW_ASSERT_TRUE(Area()->currentSubWindow() == other && frame->ActiveMDIChild() == pressed);
        RW_EXPECT_TRUE(sim.Bit('M', relayOf[typedIn]));
        EXPECT_FALSE(sim.Bit('M', relayOf[pressed])) << "the key went to the program pressed after it";
        ExpectReadsAfter(SentAt());
    }
}

} // namespace
