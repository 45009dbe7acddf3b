// The user's input in the middle of an exchange with the PLC acts at once, as between exchanges:
// what it hands to the line goes after the exchange under way, never in its middle, before the
// next monitoring exchange, and the monitoring step gives way to it. The input comes in the middle
// of an exchange with a simulated Norvet PLC, which answers only once the input has been handled.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "support/line_settle.h"
#include "app/monitor_dialog_makers.h"
#include "dialogs/online/batch_monitor.h"
#include "dialogs/online/monitor_dialog.h"
#include "dialogs/online/operand_write.h"
#include "dialogs/online/plc_status.h"
#include "dialogs/online/set_reset.h"
#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "platform/ui/window_thread.h"
#include "plc/monitor/monitor_cycle.h"
#include "plc/plc.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/settings_file.h"

using namespace editor_test;

namespace {

// A request that writes (a bit, a word, the run state) rather than reads.
bool Writes(const std::string& frame) { return frame.size() > 4 && frame[4] == 'W'; }

class InputWhileWaiting : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        InstallMonitorDialogs();
        SetIniFileNameOverride(link.IniFile());
        ASSERT_TRUE(IniWriteString(link.IniFile(), "Preferences", "Default PLC", "Norvet"));
        sim.SetRunning(true);
        sim.Start();
        sim.SetRequestObserver([this](const std::string& frame) { OnRequest(frame); });
        Start({}, true);
        BuildPlant(W(), folder.File("plant.ldr"));
    }
    void TearDown() override
    {
        sim.SetRequestObserver({});
        EditorTest::TearDown();
        SetIniFileNameOverride("");
    }
    TMDIChild& W() { return *Child(0); }
    // The requests of the commands and the monitoring, past the step reads with which the line
    // may confirm an answer.
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> commands;
        for (const std::string& frame : sim.Requests())
            if (!NorvetSimIsStepRead(frame))
                commands.push_back(frame);
        return commands;
    }
    int RequestCount() const { return static_cast<int>(Requests().size()); }

    // Online > Monitor in the ladder window, as the user chooses it.
    void Monitor()
    {
        TUserInput::OpenMenu(*W().MenuItem("O1"));
        TUserInput::MenuClick(*W().MenuItem("MenuMonitor1"));
        ASSERT_TRUE(frame->IsAnyPortMonitoring());
    }
    void Tick() { Headless().AdvanceTime(TMDIFrame::kMonitorIntervalMs); }

    // `start` hands work to the line; the user's `input` comes in the middle of the next exchange
    // (of those whose request `which` takes), on the window thread while the line waits for the
    // PLC: the PLC answers that request only once the input has been handled. Then the test waits
    // until the line has done what it was given.
    void InputDuringNextExchange(std::function<void()> start, std::function<void()> input,
                                 std::function<bool(const std::string&)> which = {})
    {
        which_ = std::move(which);
        arrivedAt_ = -1;
        taken_ = false;
        armed_ = true;
        {
            THeadlessBackend::TActWhileTheLineWorks quick;
            start();
            const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (arrivedAt_ < 0 && std::chrono::steady_clock::now() < bound) {
                RunPostedWork();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (arrivedAt_ >= 0)
                input();
            taken_ = true;
        }
        SettleLine();
    }
    void OnRequest(const std::string& frame)
    {
        if (NorvetSimIsStepRead(frame) || !armed_ || (which_ && !which_(frame)) || !armed_.exchange(false))
            return;
        arrivedAt_ = RequestCount();
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!taken_ && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The input was taken in the wait of the exchange whose request was the PLC's n-th.
    bool Taken() const { return taken_; }
    int ArrivedAt() const { return arrivedAt_; }

    TSimLink link{1, "", 0.1};
    TNorvetPlcSim sim{link.Far(0)};
    std::function<bool(const std::string&)> which_;
    std::atomic<bool> armed_ {false};
    std::atomic<bool> taken_ {false};
    std::atomic<int> arrivedAt_ {-1};
};

// "s" pressed while the monitoring tick reads: the read under way ends, the step gives way, and
// the bit is written next; the reads go on at the next tick.
TEST_F(InputWhileWaiting, AKeyDuringAMonitoringReadActsOnceTheReadIsOverAndTheReadsGoOn)
{
    Monitor();
    Tick();
    W().SetCursorPosition(1, true, TWinPoint(0, 0));   // the contact M0000
    InputDuringNextExchange([&] { Tick(); },
                            [&] {
                                TUserInput::Char(W(), 's');
                                EXPECT_FALSE(sim.Bit('M', 0)) << "written in the middle of the read";
                            });
    ASSERT_TRUE(Taken());
    EXPECT_TRUE(sim.Bit('M', 0));
    // The read under way, then at once the write and its read back: no read of the rest of the
    // step before it.
    ASSERT_EQ(RequestCount(), ArrivedAt() + 2);
    EXPECT_FALSE(Writes(Requests()[static_cast<std::size_t>(ArrivedAt() - 1)]));
    EXPECT_TRUE(Writes(Requests()[static_cast<std::size_t>(ArrivedAt())]));
    EXPECT_FALSE(Writes(Requests().back()));
    Tick();
    EXPECT_GT(RequestCount(), ArrivedAt() + 2) << "the monitoring stopped";
}

// "r" pressed while the write of "s" waits for the PLC, and a tick of the monitor timer meanwhile:
// the reset goes after the set is answered and read back, and the monitoring step reads only after
// both.
TEST_F(InputWhileWaiting, SetAndResetKeysWaitForTheWriteUnderWayAndTheMonitorTickStaysAway)
{
    Monitor();
    Tick();
    W().SetCursorPosition(1, true, TWinPoint(0, 0));
    const int before = RequestCount();
    InputDuringNextExchange([&] { TUserInput::Char(W(), 's'); },
                            [&] {
                                TUserInput::Char(W(), 'r');
                                Tick();
                            });
    ASSERT_TRUE(Taken());
    EXPECT_EQ(ArrivedAt(), before + 1);
    // Each write, then the read of the relays' word that brings it back; the step of the tick only
    // after them.
    const std::vector<std::string> all = Requests();
    ASSERT_GE(all.size(), static_cast<std::size_t>(before + 4));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Writes(all[static_cast<std::size_t>(before + k)]), k % 2 == 0) << all[static_cast<std::size_t>(before + k)];
    EXPECT_EQ(all[static_cast<std::size_t>(before + 3)].substr(3, 7), "0RM0000");
    EXPECT_FALSE(sim.Bit('M', 0));
    EXPECT_EQ(ElementAt(*W().GetLadder(), 1, TWinPoint(0, 0))->GetCurrentValue(0), 0u);
}

// Point Write's Close pressed while its write waits for the PLC: the dialog goes at once, and the
// value is written and read back all the same; the monitor tick that came meanwhile reads after.
TEST_F(InputWhileWaiting, PointWriteClosesOnlyOnceItsWriteIsDone)
{
    Monitor();
    frame->Find<TAction>("OnlineWriteOperand")->Execute();
    SettleLine();
    TOperandWrite* write = nullptr;
    for (int i = 0; i < frame->ComponentCount(); ++i)
        if (auto* d = dynamic_cast<TOperandWrite*>(frame->Components(i)))
            write = d;
    ASSERT_NE(write, nullptr);
    TUserInput::Retype(*write->TxtWordOperand[0], "D0010");
    TUserInput::Key(*write, VK_RETURN);
    TUserInput::Retype(*write->TxtWordNewValue[0], "123");
    const int before = RequestCount();
    InputDuringNextExchange([&] { TUserInput::Key(*write, VK_RETURN); },
                            [&] {
                                TUserInput::Click(*write->CmdCancel);
                                Tick();
                            });
    ASSERT_TRUE(Taken());
    EXPECT_EQ(sim.Word('D', 10), 123);
    // The write, then the read that brings the value back; no step's read came during the write.
    const std::vector<std::string> all = Requests();
    ASSERT_GE(all.size(), static_cast<std::size_t>(before + 2));
    EXPECT_TRUE(Writes(all[static_cast<std::size_t>(before)]));
    EXPECT_EQ(all[static_cast<std::size_t>(before + 1)].substr(3, 7), "0RD0010") << all[static_cast<std::size_t>(before + 1)];
    Application()->ProcessReleases();
    for (int i = 0; i < frame->ComponentCount(); ++i)
        EXPECT_EQ(dynamic_cast<TOperandWrite*>(frame->Components(i)), nullptr) << "Point Write stayed open";
    EXPECT_FALSE(frame->HasOpenOnlineDialogs());
}

// Direct Monitor and Batch Monitor closed while the tick reads their values: they go at once, what
// the step read of theirs goes nowhere, and the next step reads nothing of theirs.
TEST_F(InputWhileWaiting, MonitorWindowsClosedDuringAReadGoAfterIt)
{
    Monitor();
    frame->Find<TAction>("OnlineDirectMonitor")->Execute();
    SettleLine();
    frame->Find<TAction>("OnlineBatchMonitor")->Execute();
    SettleLine();
    TMonitorDialog* direct = nullptr;
    TBatchMonitor* batch = nullptr;
    for (int i = 0; i < frame->ComponentCount(); ++i) {
        if (auto* d = dynamic_cast<TMonitorDialog*>(frame->Components(i)))
            direct = d;
        if (auto* b = dynamic_cast<TBatchMonitor*>(frame->Components(i)))
            batch = b;
    }
    ASSERT_NE(direct, nullptr);
    ASSERT_NE(batch, nullptr);
    TUserInput::Retype(*direct->TxtMonitorOperand[0], "D0010");
    TUserInput::Key(*direct, VK_RETURN);
    Tick();
    InputDuringNextExchange([&] { Tick(); },
                            [&] {
                                TUserInput::CloseBox(*direct);
                                TUserInput::Click(*batch->CmdClose);
                            });
    ASSERT_TRUE(Taken());
    Application()->ProcessReleases();
    EXPECT_FALSE(frame->HasOpenOnlineDialogs());
    for (const auto& entry : MonitoredOperands().Entries())
        for (const auto& item : entry->Items())
            EXPECT_EQ(item->kind, mkLadderWindow) << "a closed window's operand is still read";
    Tick();
    EXPECT_GT(RequestCount(), ArrivedAt()) << "the monitoring stopped";
}

// PLC Status's Stop pressed while the tick reads the PLC's status: the status reads give way after
// the one under way, and the PLC is stopped next.
TEST_F(InputWhileWaiting, PlcStatusReadsGiveWayToItsStopButton)
{
    Monitor();
    TUserInput::OpenMenu(*W().MenuItem("MenuOnline2"));
    TUserInput::MenuClick(*W().MenuItem("MenuPlcStatus2"));
    TNvtSeriesPLCStatus* status = nullptr;
    for (TForm* form : Application()->Forms())
        if (auto* s = dynamic_cast<TNvtSeriesPLCStatus*>(form))
            status = s;
    ASSERT_NE(status, nullptr);
    Tick();
    ASSERT_TRUE(sim.Running());
    InputDuringNextExchange([&] { Tick(); }, [&] { TUserInput::Click(*status->CmdPlcStart); },
                            [](const std::string& frame) { return frame.compare(3, 3, "0RS") == 0; });
    ASSERT_TRUE(Taken());
    EXPECT_FALSE(sim.Running());
    const std::vector<std::string> requests = Requests();
    ASSERT_GT(requests.size(), static_cast<std::size_t>(ArrivedAt()));
    EXPECT_FALSE(Writes(requests[static_cast<std::size_t>(ArrivedAt() - 1)]));
    EXPECT_TRUE(Writes(requests[static_cast<std::size_t>(ArrivedAt())])) << "a status read came before the stop";
}

} // namespace

namespace {

// "s" pressed during the last read of a monitoring step: the step gives way after that read, and
// the bit is written before the step's status read.
TEST_F(InputWhileWaiting, AKeyDuringTheLastReadOfAStepActsBeforeTheStatusRead)
{
    const auto statusRead = [](const std::string& frame) { return frame.size() > 6 && frame.compare(3, 3, "0RS") == 0; };
    Monitor();
    Tick();
    // A step as it goes without input: its reads, then the status of the PLC.
    const int from = RequestCount();
    Tick();
    const std::vector<std::string> all = Requests();
    const std::vector<std::string> step(all.begin() + from, all.end());
    const auto status = std::find_if(step.begin(), step.end(), statusRead);
    ASSERT_TRUE(status != step.end() && status != step.begin());
    const std::string lastRead = *(status - 1);
    ASSERT_FALSE(Writes(lastRead));
    W().SetCursorPosition(1, true, TWinPoint(0, 0));   // the contact M0000
    InputDuringNextExchange([&] { Tick(); }, [&] { TUserInput::Char(W(), 's'); },
                            [lastRead](const std::string& frame) { return frame == lastRead; });
    ASSERT_TRUE(Taken());
    ASSERT_GT(RequestCount(), ArrivedAt());
    EXPECT_TRUE(Writes(Requests()[static_cast<std::size_t>(ArrivedAt())])) << "the step read on before the key acted";
    EXPECT_TRUE(sim.Bit('M', 0));
}

} // namespace

namespace {

// "s" and "r" on a relay's contact while monitoring: once the PLC has acknowledged the write, the
// relay is read back at once and the contact shows what was read, without waiting for a tick of
// the monitor timer. At the read, the write's answer is in and the contact still shows the state
// before; the value shown is the one read (once the PLC's program turns the relay off again
// before the read, and the contact shows it off).
TEST_F(InputWhileWaiting, ARelayWrittenWithSIsReadBackAtOnceAndShownAsRead)
{
    Monitor();
    Tick();
    W().SetCursorPosition(1, true, TWinPoint(0, 2));   // the contact M0001
    const CRungElement* contact = ElementAt(*W().GetLadder(), 1, TWinPoint(0, 2));
    ASSERT_NE(contact, nullptr);
    ASSERT_EQ(contact->GetCurrentValue(0), 0u);
    struct TSeen {
        std::string request;
        std::size_t replies;
        uint32_t shown;
    };
    std::vector<TSeen> seen;
    std::mutex seenMutex;
    std::atomic<bool> turnedOff {false};
    // The window thread waits in the exchange while the PLC takes its request.
    sim.SetRequestObserver([&](const std::string& frame) {
        if (NorvetSimIsStepRead(frame))
            return;
        std::lock_guard lock(seenMutex);
        seen.push_back({frame, sim.Replies().size(), contact->GetCurrentValue(0)});
        if (turnedOff && !Writes(frame))
            sim.SetBit('M', 1, false);
    });
    const auto press = [&](char key) {
        {
            std::lock_guard lock(seenMutex);
            seen.clear();
        }
        const std::size_t replies = sim.Replies().size();
        TUserInput::Char(W(), key);
        std::lock_guard lock(seenMutex);
        return std::make_pair(seen, replies);
    };
    const struct {
        char key;
        bool turnedOff;
        uint32_t shown;
    } cases[] = {{'s', false, 1}, {'r', false, 0}, {'s', true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.key) + (c.turnedOff ? ", the relay turned off by the PLC" : ""));
        turnedOff = c.turnedOff;
        const auto [requests, repliesBefore] = press(c.key);
        // The write, then the read of the relays' word that holds M0001; no tick came.
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_TRUE(Writes(requests[0].request)) << requests[0].request;
        EXPECT_EQ(requests[1].request.substr(3, 7), "0RM0000") << requests[1].request;
        EXPECT_GT(requests[1].replies, repliesBefore) << "read before the write was acknowledged";
        EXPECT_EQ(requests[1].shown, requests[0].shown) << "shown before it was read";
        // (And the step read's, where the line confirmed the write's answer.)
        EXPECT_GE(sim.Replies().size(), repliesBefore + 2);
        EXPECT_EQ(contact->GetCurrentValue(0), c.shown);
    }
    sim.SetRequestObserver({});
}

} // namespace

namespace {

// Direct Set/Reset's Set and Reset, and a value with Enter in Point Write, while monitoring: once
// the PLC has acknowledged the write, the operand is read back at once and the row shows what was
// read, without a tick of the monitor timer. The PLC's program here changes the operand again
// before the read: the row shows the PLC's value, not the one written.
TEST_F(InputWhileWaiting, DirectSetResetAndPointWriteShowTheOperandReadBackAtOnce)
{
    Monitor();
    frame->Find<TAction>("OnlineDirectSetReset")->Execute();
    SettleLine();
    frame->Find<TAction>("OnlineWriteOperand")->Execute();
    SettleLine();
    TSetReset* setReset = nullptr;
    TOperandWrite* write = nullptr;
    for (int i = 0; i < frame->ComponentCount(); ++i) {
        if (auto* d = dynamic_cast<TSetReset*>(frame->Components(i)))
            setReset = d;
        if (auto* d = dynamic_cast<TOperandWrite*>(frame->Components(i)))
            write = d;
    }
    ASSERT_NE(setReset, nullptr);
    ASSERT_NE(write, nullptr);
    TUserInput::Retype(*setReset->TxtBitOperand[0], "M0005");
    TUserInput::Key(*setReset, VK_RETURN);
    TUserInput::Retype(*write->TxtWordOperand[0], "D0010");
    TUserInput::Key(*write, VK_RETURN);
    Tick();
    Tick();
    ASSERT_EQ(setReset->LblBitOperandValue[0]->Caption(), "0");
    ASSERT_EQ(write->LblWordValue[0]->Caption(), "0");
    // What the PLC's program makes of the operand between the write and the read.
    std::function<void()> program;
    std::mutex programMutex;
    std::vector<std::string> seen;
    sim.SetRequestObserver([&](const std::string& frame) {
        if (NorvetSimIsStepRead(frame))
            return;
        std::lock_guard lock(programMutex);
        seen.push_back(frame);
        if (!Writes(frame) && program)
            program();
    });
    const struct {
        const char* name;
        std::function<void()> input;
        std::function<void()> program;
        std::function<std::string()> shown;
        const char* want;
    } cases[] = {
        {"Set", [&] { TUserInput::Click(*setReset->CmdSet[0]); }, nullptr,
         [&] { return setReset->LblBitOperandValue[0]->Caption(); }, "1"},
        {"Reset", [&] { TUserInput::Click(*setReset->CmdReset[0]); }, nullptr,
         [&] { return setReset->LblBitOperandValue[0]->Caption(); }, "0"},
        {"Set, the PLC turning it off", [&] { TUserInput::Click(*setReset->CmdSet[0]); },
         [&] { sim.SetBit('M', 5, false); }, [&] { return setReset->LblBitOperandValue[0]->Caption(); }, "0"},
        {"Point Write", [&] {
             TUserInput::Retype(*write->TxtWordNewValue[0], "321");
             TUserInput::Key(*write, VK_RETURN);
         },
         nullptr, [&] { return write->LblWordValue[0]->Caption(); }, "321"},
        {"Point Write, the PLC counting on", [&] {
             TUserInput::Retype(*write->TxtWordNewValue[0], "500");
             TUserInput::Key(*write, VK_RETURN);
         },
         [&] { sim.SetWord('D', 10, 501); }, [&] { return write->LblWordValue[0]->Caption(); }, "501"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard lock(programMutex);
            seen.clear();
            program = c.program;
        }
        c.input();
        std::lock_guard lock(programMutex);
        // The write, then the reads of the entries that hold the operand (one for each view's
        // unit), and nothing else.
        ASSERT_GE(seen.size(), 2u) << "no read back";
        EXPECT_TRUE(Writes(seen[0])) << seen[0];
        for (std::size_t k = 1; k < seen.size(); ++k)
            EXPECT_EQ(seen[k].substr(3, 7), seen[1].substr(3, 7)) << ::testing::PrintToString(seen);
        EXPECT_FALSE(Writes(seen[1])) << seen[1];
        EXPECT_EQ(c.shown(), c.want);
    }
    sim.SetRequestObserver({});
}

} // namespace

namespace {

// Activations are input in their order: a press on another program's title bar, a click into
// another top-level window that the window manager made active, and Ctrl+Tab, each coming after
// other input while the line is busy, act after it, and what came before them acts where it was
// given, at once.
class InputBeforeAnActivation : public InputWhileWaiting {
protected:
    // A second program of the same PLC, its cursor on the contact M0001; the first one active,
    // its cursor on the contact M0000; both monitored.
    void TwoProgramsMonitored()
    {
        frame->FileNewExecute();
        ASSERT_EQ(frame->LadderWindowCount(), 2);
        BuildPlant(*Child(1), folder.File("plant2.ldr"));
        TUserInput::Activate(W());
        ASSERT_EQ(frame->ActiveMDIChild(), &W());
        Monitor();
        Tick();
        W().SetCursorPosition(1, true, TWinPoint(0, 0));
        Child(1)->SetCursorPosition(1, true, TWinPoint(0, 2));
    }
    TOperandWrite* OpenPointWrite(const char* operand)
    {
        std::set<TOperandWrite*> before;
        for (int i = 0; i < frame->ComponentCount(); ++i)
            if (auto* w = dynamic_cast<TOperandWrite*>(frame->Components(i)))
                before.insert(w);
        frame->Find<TAction>("OnlineWriteOperand")->Execute();
        SettleLine();
        TOperandWrite* opened = nullptr;
        for (int i = 0; i < frame->ComponentCount(); ++i)
            if (auto* w = dynamic_cast<TOperandWrite*>(frame->Components(i)); w && !before.count(w))
                opened = w;
        if (opened) {
            TUserInput::Activate(*opened);
            TUserInput::Retype(*opened->TxtWordOperand[0], operand);
            TUserInput::Key(*opened, VK_RETURN);
            TUserInput::Focus(*opened->TxtWordNewValue[0]);
        }
        return opened;
    }
};

// `s` in the first program during a read, then a press on the second program's title bar: the
// first program's relay is set, the second program is the active one after.
TEST_F(InputBeforeAnActivation, AKeyThenAPressOnAnotherProgramsTitleBarSetsTheFirstProgramsRelay)
{
    TwoProgramsMonitored();
    InputDuringNextExchange([&] { Tick(); },
                            [&] {
                                TUserInput::Char(W(), 's');
                                TUserInput::PressTitleBar(*Child(1));
                            });
    ASSERT_TRUE(Taken());
    EXPECT_TRUE(sim.Bit('M', 0)) << "the key went nowhere";
    EXPECT_FALSE(sim.Bit('M', 1)) << "the key went to the program pressed after it";
    EXPECT_EQ(frame->ActiveMDIChild(), Child(1));
}

// A command chosen from the first program's menu, then a press on the second program's title bar:
// the command is the first program's. A press before it makes it the second program's.
TEST_F(InputBeforeAnActivation, AMenuCommandIsTheProgramsWhoseMenuItCameFromUnlessInputBeforeItSwitched)
{
    frame->FileNewExecute();
    ASSERT_EQ(frame->LadderWindowCount(), 2);
    BuildPlant(*Child(1), folder.File("plant2.ldr"));
    const auto rungs = [this](int n) { return Child(n)->GetLadder()->GetItemsInContainer(); };
    for (const bool pressFirst : {false, true}) {
        SCOPED_TRACE(pressFirst ? "the press before the command" : "the press after the command");
        TUserInput::Activate(W());
        W().SetCursorPosition(0, true, TWinPoint(0, 0));
        Child(1)->SetCursorPosition(0, true, TWinPoint(0, 0));
        const int first = rungs(0), second = rungs(1);
        if (pressFirst)
            TUserInput::PressTitleBar(*Child(1));
        TUserInput::OpenMenu(*W().MenuItem("Edit1"));
        TUserInput::OpenMenu(*W().MenuItem("MenuInsert"));
        TUserInput::MenuClick(*W().MenuItem("MenuInsertRung"));
        if (!pressFirst)
            TUserInput::PressTitleBar(*Child(1));
        EXPECT_EQ(frame->ActiveMDIChild(), Child(1));
        EXPECT_EQ(rungs(0), first + (pressFirst ? 0 : 1));
        EXPECT_EQ(rungs(1), second + (pressFirst ? 1 : 0));
    }
}

// A program chosen from the Window menu behind a Ctrl+Tab: the entry picks the program it names,
// though another program's list names others at its place.
TEST_F(InputBeforeAnActivation, AWindowMenuEntryPicksItsProgramBehindASwitchThatWaits)
{
    for (int n = 1; n < 3; ++n)
        frame->FileNewExecute();
    ASSERT_EQ(frame->LadderWindowCount(), 3);
    TMDIChild* active = dynamic_cast<TMDIChild*>(frame->ActiveMDIChild());
    ASSERT_NE(active, nullptr);
    // Each program's Window menu made once, as the user opens it.
    for (int n = 0; n < 3; ++n) {
        TUserInput::Activate(*Child(n));
        TUserInput::OpenMenu(*Child(n)->MenuItem("Window1"));
    }
    TUserInput::Activate(*active);
    TMenuItem* list = active->MenuItem("Window1");
    TUserInput::OpenMenu(*list);
    // The last entry of the active program's list: a program Ctrl+Tab does not switch to.
    TMenuItem* entry = list->Items(list->Count() - 1);
    TForm* named = nullptr;
    for (int n = 0; n < 3; ++n)
        if (entry->Caption().find(Child(n)->Caption()) != std::string::npos)
            named = Child(n);
    ASSERT_NE(named, nullptr);
    TUserInput::Key(*active, VK_TAB, ssCtrl);
    TUserInput::MenuClick(*entry);
    EXPECT_EQ(frame->ActiveMDIChild(), named);
}

// Digits and Enter typed into one Point Write window during a read, then the window manager makes
// another one active and the user clicks into its value field: the value goes to the first
// window's operand.
TEST_F(InputBeforeAnActivation, AValueTypedBeforeAnotherWindowIsActivatedIsWrittenWhereItWasTyped)
{
    Monitor();
    Tick();
    TOperandWrite* first = OpenPointWrite("D0010");
    ASSERT_NE(first, nullptr);
    TOperandWrite* second = OpenPointWrite("D0020");
    ASSERT_NE(second, nullptr);
    TUserInput::Activate(*first);
    TUserInput::Focus(*first->TxtWordNewValue[0]);
    InputDuringNextExchange([&] { Tick(); },
                            [&] {
                                for (char c : std::string("8845"))
                                    TUserInput::Char(*first, c);
                                TUserInput::Key(*first, VK_RETURN);
                                TUserInput::Activate(*second);
                                TUserInput::Click(*second->TxtWordNewValue[0]);
                            });
    ASSERT_TRUE(Taken());
    EXPECT_EQ(sim.Word('D', 10), 8845);
    EXPECT_EQ(sim.Word('D', 20), 0);
    EXPECT_EQ(first->TxtWordNewValue[0]->Text(), "8845");
    EXPECT_EQ(second->TxtWordNewValue[0]->Text(), "");
    EXPECT_EQ(Application()->ActiveForm(), second);
    EXPECT_TRUE(second->TxtWordNewValue[0]->Focused());
}

} // namespace
