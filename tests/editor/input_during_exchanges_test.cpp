// What the user does ends the same whether it comes between the exchanges with the PLC or in their
// middle. Random scripts of a user's input (keys on the ladder, clicks on its cells, Ctrl+Tab,
// Ctrl+F6, the Window menu, presses on the programs' title bars, the Batch Monitor's Change Value
// dialog opened, typed into, executed and closed, the boxes its refusals bring, two Point Write
// windows clicked into and typed into, and windows the window manager makes active) run twice
// against a simulated Norvet answering at its line's speed, three programs monitored: once with
// every input between two exchanges, once with the input coming in bursts in the middle of an
// exchange (the PLC answers only once the program has taken it). An activation is input in that
// order too: a key goes to the window the desktop had made active when it was typed. Both runs
// must end with the same programs and cursors, the same windows, the same active window, the same
// boxes, the same fields and the same writes in the PLC's memory.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/line_settle.h"
#include "app/monitor_dialog_makers.h"
#include "dialogs/online/batch_monitor.h"
#include "dialogs/online/batch_value.h"
#include "dialogs/online/operand_write.h"
#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "foundation/format.h"
#include "ladder/ladder.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "platform/ui/window_thread.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/application_probe.h"
#include "support/settings_file.h"

using namespace editor_test;

namespace {

// The desktop of the test: a modal window that no script expects runs the user's own loop (the
// same user who opened it goes on with the script in it).
class TUserDesktop : public THeadlessBackend {
public:
    std::function<void(TForm&)> modalLoop;

protected:
    TModalScript UnscriptedModal(TForm& form) override
    {
        if (!modalLoop)
            return THeadlessBackend::UnscriptedModal(form);
        return [this](TForm& f) { modalLoop(f); };
    }
};

// Every box is answered as its most cautious button would be, and said.
class TAnsweredBoxes : public IMessageBoxService {
public:
    TAnsweredBoxes() : previous_(&GetMessageBoxService()) { SetMessageBoxService(this); }
    ~TAnsweredBoxes() override { SetMessageBoxService(previous_); }
    TAnsweredBoxes(const TAnsweredBoxes&) = delete;
    TAnsweredBoxes& operator=(const TAnsweredBoxes&) = delete;
    int Show(const TMessageBoxRequest& request) override
    {
        texts.push_back(request.caption + ": " + request.text);
        return CautiousAnswer(request.buttons);
    }
    std::vector<std::string> texts;

private:
    IMessageBoxService* previous_;
};

// The window a key goes to as the user presses it: the modal window up, else the top-level window
// the desktop has made active (in the frame, its active program).
TForm* KeyboardNow(TForm* desktopActive)
{
    TForm* form = Application()->ModalForm() ? Application()->ModalForm() : desktopActive;
    if (form && form->FormStyle() == fsMDIForm && form->ActiveMDIChild())
        form = form->ActiveMDIChild();
    return form && form->Visible() ? form : nullptr;
}

enum class TKind {
    Key,          // a key with its shift state, to the window that has the keyboard
    Char,         // a typed character, the same
    ClickCell,    // a click on a cell of the active program
    WindowMenu,   // Window > the n-th program
    Change,       // the Batch Monitor's Change
    ValueField,   // a click into a field of the Change Value dialog (0 number, 1 points, 2 value)
    Execute,      // its Execute
    Close,        // its Close
    TitleBar,     // a press on the title bar of the n-th program
    PointWrite,   // a click into the value field of the n-th Point Write window
    Activate,     // the window manager makes a window active (0 the main window, 1 and 2 Point Write)
};

struct TStep {
    TKind kind;
    int a = 0, b = 0;
    TShiftState shift = 0;

    std::string Describe() const
    {
        switch (kind) {
        case TKind::Key: return FormatText("key %d shift %d", a, static_cast<int>(shift));
        case TKind::Char: return std::string("char '") + char(a) + "'";
        case TKind::ClickCell: return FormatText("click rung %d column %d", a, b);
        case TKind::WindowMenu: return FormatText("Window > %d", a + 1);
        case TKind::Change: return "Change";
        case TKind::ValueField: return FormatText("value field %d", a);
        case TKind::Execute: return "Execute";
        case TKind::Close: return "Close";
        case TKind::TitleBar: return FormatText("title bar %d", a + 1);
        case TKind::PointWrite: return FormatText("Point Write %d", a + 1);
        case TKind::Activate: return FormatText("window %d made active", a);
        }
        return "?";
    }
};

std::string Describe(const std::vector<TStep>& script)
{
    std::string out;
    for (const TStep& step : script)
        out += step.Describe() + "; ";
    return out;
}

// A user's session: moving about the programs, setting and resetting bits, switching windows and
// now and then changing a run of data registers in the Change Value dialog. With `windows`, also
// pressing the programs' title bars, writing values in two Point Write windows and going between
// the windows as the window manager lets the user.
std::vector<TStep> RandomScript(unsigned seed, int length, bool windows = false)
{
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::vector<TStep> script;
    const TKeyCode arrows[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
    while (static_cast<int>(script.size()) < length) {
        if (windows && pick(5) < 2) {
            switch (pick(4)) {
            case 0: script.push_back({TKind::TitleBar, pick(3)}); break;
            case 1: script.push_back({TKind::Activate, pick(3)}); break;
            default: {
                // A value typed into a Point Write window and written with Enter, or left there.
                script.push_back({TKind::PointWrite, pick(2)});
                for (int typed = 1 + pick(3); typed > 0; --typed)
                    script.push_back({TKind::Char, '0' + pick(10)});
                if (pick(3) > 0)
                    script.push_back({TKind::Key, VK_RETURN});
                break;
            }
            }
            continue;
        }
        switch (pick(10)) {
        case 0:
        case 1: script.push_back({TKind::Key, arrows[pick(4)]}); break;
        case 2: script.push_back({TKind::Char, pick(2) ? 's' : 'r'}); break;
        case 3: {
            const TStep switches[] = {{TKind::Key, VK_TAB, 0, ssCtrl},
                                      {TKind::Key, VK_TAB, 0, ssCtrl | ssShift},
                                      {TKind::Key, VK_F6, 0, ssCtrl},
                                      {TKind::WindowMenu, pick(3)}};
            script.push_back(switches[pick(4)]);
            break;
        }
        case 4: script.push_back({TKind::ClickCell, pick(2), pick(2)}); break;
        default: {
            // Change Value: a few fields clicked and typed into, Execute now and then, Close;
            // now and then the user goes on typing after the Close (the keys go to the program).
            script.push_back({TKind::Change});
            const int edits = 1 + pick(3);
            for (int e = 0; e < edits; ++e) {
                script.push_back({TKind::ValueField, pick(3)});
                for (int typed = pick(3); typed > 0; --typed)
                    script.push_back(pick(4) == 0 ? TStep {TKind::Key, VK_BACK} : TStep {TKind::Char, '0' + pick(10)});
                if (pick(2) == 0)
                    script.push_back({TKind::Execute});
            }
            script.push_back(pick(3) == 0 ? TStep {TKind::Key, VK_ESCAPE} : TStep {TKind::Close});
            break;
        }
        }
    }
    return script;
}

// Where a run ended.
struct TEnd {
    std::vector<std::string> programs;
    std::vector<std::string> cursors;
    std::string active;
    std::string activeWindow;
    std::vector<std::string> fields;
    std::vector<std::string> windows;
    std::vector<std::string> boxes;
    std::vector<std::string> writes;
    std::vector<int> memory;

    bool operator==(const TEnd&) const = default;
};

void PrintTo(const TEnd& end, std::ostream* os)
{
    *os << "\n  active " << end.active << " in " << end.activeWindow << "\n  fields:";
    for (const auto& f : end.fields)
        *os << " [" << f << "]";
    *os << "\n  windows:";
    for (const auto& w : end.windows)
        *os << " " << w;
    *os << "\n  cursors:";
    for (const auto& c : end.cursors)
        *os << " " << c;
    *os << "\n  boxes:";
    for (const auto& b : end.boxes)
        *os << " [" << b << "]";
    *os << "\n  writes:";
    for (const auto& w : end.writes)
        *os << " " << w;
    *os << "\n  memory:";
    for (int m : end.memory)
        *os << " " << m;
    *os << "\n  programs differ by bytes: " << end.programs.size();
}

enum class TMoment { BetweenExchanges, DuringExchanges };

class InputDuringExchanges : public EditorTest {
protected:
    void SetUp() override
    {
        previousBackend_ = &UiBackend();
        SetUiBackend(&desktop_);
        EditorTest::SetUp();
        InstallMonitorDialogs();
    }
    void TearDown() override
    {
        EndSession();
        EditorTest::TearDown();
        desktop_.modalLoop = nullptr;
        // The test program's own backend again, with the answers the next tests script.
        SetUiBackend(previousBackend_);
    }

    TEnd Run(const std::vector<TStep>& script, TMoment moment, unsigned seed)
    {
        BeginSession();
        if (::testing::Test::HasFatalFailure())
            return {};
        script_ = &script;
        next_ = 0;
        waited_ = 0;
        stuck_ = false;
        moment_ = moment;
        bursts_.seed(seed);
        desktop_.modalLoop = [this](TForm& form) {
            User([&] { return form.ModalEnded(); });
            // The script ended with the dialog open: the user closes it, between two exchanges
            // in either run.
            if (auto* value = dynamic_cast<TBatchValue*>(&form); value && !form.ModalEnded())
                TUserInput::Click(*value->CmdCancel);
        };
        User([] { return false; });
        // What was held last runs and the reads go on.
        Tick();
        TEnd end = Ended();
        desktop_.modalLoop = nullptr;
        EndSession();
        return end;
    }

private:
    void BeginSession()
    {
        link_ = std::make_unique<TSimLink>(1, "", 1.0);
        sim_ = std::make_unique<TNorvetPlcSim>(link_->Far(0));
        boxes_ = std::make_unique<TAnsweredBoxes>();
        SetIniFileNameOverride(link_->IniFile());
        WriteIniTo(link_->IniFile());
        sim_->SetRunning(true);
        sim_->SetLineRate(19200);
        sim_->SetDeliveredAtTheirTime(true);
        sim_->Start();
        sim_->SetRequestObserver([this](const std::string& frame) { OnRequest(frame); });
        Start({}, true);
        frame->Show();
        // Three programs on COM1, the cursor of each on its own relay M000n.
        for (int n = 0; n < 3; ++n) {
            if (n > 0)
                frame->FileNewExecute();
            ASSERT_EQ(frame->LadderWindowCount(), n + 1);
            TMDIChild& window = *Child(n);
            CLadder& ladder = *window.GetLadder();
            ladder.AppendRung();
            ladder.AppendRung();
            FillRung(ladder, 0, {{1001, {FormatText("M%04d", n)}}, {1003, {FormatText("Q%04d", n)}}});
            FillRung(ladder, 1, {{1001, {FormatText("M%04d", n + 8)}}, {1003, {FormatText("M%04d", n + 16)}}});
            FillRung(ladder, 2, {{1014, {}}});
            ladder.SetFilename(folder.File(FormatText("program%d.ldr", n + 1)));
            ladder.RecalculateRungStartPixels();
            ladder.SetDirty(false);
            window.SetCursorPosition(0, true, TWinPoint(0, 0));
        }
        TUserInput::OpenMenu(*Child(2)->MenuItem("O1"));
        TUserInput::MenuClick(*Child(2)->MenuItem("MenuMonitor1"));
        ASSERT_TRUE(frame->IsAnyPortMonitoring());
        // The Batch Monitor on D0010.
        frame->Find<TAction>("OnlineBatchMonitor")->Execute();
        SettleLine();
        for (TForm* form : Application()->Forms())
            if (auto* b = dynamic_cast<TBatchMonitor*>(form))
                batch_ = b;
        ASSERT_NE(batch_, nullptr);
        for (int i = 0; i < batch_->CboBatchSpecSym->Items().Count(); ++i)
            if (batch_->CboBatchSpecSym->Items().Strings(i).rfind("D", 0) == 0)
                TUserInput::Select(*batch_->CboBatchSpecSym, i);
        TUserInput::Retype(*batch_->TxtBatchSpecNo, "0010");
        // Two Point Write windows, on D0030 and D0040.
        for (int n = 0; n < 2; ++n) {
            frame->Find<TAction>("OnlineWriteOperand")->Execute();
            SettleLine();
            for (TForm* form : Application()->Forms())
                if (auto* w = dynamic_cast<TOperandWrite*>(form); w && w != writes_[0])
                    writes_[n] = w;
            ASSERT_NE(writes_[n], nullptr);
            TUserInput::Activate(*writes_[n]);
            TUserInput::Retype(*writes_[n]->TxtWordOperand[0], n == 0 ? "D0030" : "D0040");
            TUserInput::Key(*writes_[n], VK_RETURN);
        }
        TUserInput::Activate(*frame);
        desktopActive_ = frame;
        Tick();
    }

    void WriteIniTo(const std::string& file)
    {
        ASSERT_TRUE(IniWriteString(file, "Preferences", "Default PLC", "Norvet"));
    }

    void EndSession()
    {
        if (sim_)
            sim_->SetRequestObserver({});
        if (frame) {
            if (frame->IsAnyPortMonitoring())
                frame->StopAllMonitoring();
            for (int i = 0; i < frame->LadderWindowCount(); ++i)
                if (auto* child = dynamic_cast<TMDIChild*>(frame->LadderWindow(i)); child && child->GetLadder())
                    child->GetLadder()->SetDirty(false);
            FreeFrame();
        }
        batch_ = nullptr;
        writes_[0] = writes_[1] = nullptr;
        desktopActive_ = nullptr;
        TApplicationProbe::ResetState(*Application());
        if (sim_)
            sim_->Stop();
        sim_.reset();
        link_.reset();
        boxes_.reset();
        SetIniFileNameOverride(ini);
    }

    void Tick() { Headless().AdvanceTime(TMDIFrame::kMonitorIntervalMs); }

    // The user goes on with the script until it ends or `done`.
    void User(const std::function<bool()>& done)
    {
        while (next_ < script_->size() && !done() && !::testing::Test::HasFatalFailure()) {
            if (moment_ == TMoment::BetweenExchanges) {
                // The reads go on between the inputs (a whole monitoring step every fifth).
                Perform((*script_)[next_++]);
                if (next_ % 5 == 0)
                    Tick();
            } else {
                const std::size_t before = next_;
                DuringNextExchange();
                // The user waits for what the input that waits brings (a dialog it opens); when
                // that input never runs, the script goes no further.
                waited_ = next_ == before ? waited_ + 1 : 0;
                ASSERT_LT(waited_, 20) << "the input that waits never ran: " << (*script_)[next_].Describe();
            }
        }
    }

    // A burst of one to four inputs comes in the middle of the next exchange: the monitor ticks
    // until a step's request reaches the PLC, which answers it only once the burst is over; the
    // inputs act at once meanwhile, while the line waits.
    void DuringNextExchange()
    {
        arrived_ = 0;
        armed_ = true;
        {
            THeadlessBackend::TActWhileTheLineWorks quick;
            for (int ticks = 0; ticks < 20 && arrived_ == 0 && !stuck_; ++ticks) {
                Tick();
                // The tick's step reaches the PLC, or the line has nothing more to do.
                while (arrived_ == 0 && (TWorkOnItsWay::Count() > 0 || PostedWorkWaits())) {
                    RunPostedWork();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
            armed_ = false;
            arrivedNow_ = arrived_.load();
            if (arrivedNow_ != 0)
                Burst();
            LetTheExchangeGo();
        }
        SettleLine();
        ASSERT_NE(arrivedNow_, 0) << "no exchange took the input before "
                                  << (next_ < script_->size() ? (*script_)[next_].Describe() : std::string("the end"));
    }
    // The PLC answers the exchange the burst came in (the exchanges before it answered already).
    void LetTheExchangeGo()
    {
        int taken = taken_.load();
        while (taken < arrivedNow_ && !taken_.compare_exchange_weak(taken, arrivedNow_)) {
        }
    }

    void Burst()
    {
        const int size = std::uniform_int_distribution<int>(1, 4)(bursts_);
        bool boxMayCome = false;
        for (int i = 0; i < size && next_ < script_->size(); ++i) {
            const TStep& step = (*script_)[next_];
            // The dialog the burst came in has closed: what follows is for the window under it,
            // once its loop has ended.
            if (TForm* modal = Application()->ModalForm(); modal && modal->ModalEnded())
                return;
            // What the user acts on is not there yet: what brings it comes from the line once the
            // exchange under way is over, and the user waits for it.
            if (!Ready(step))
                return;
            // Nor does the user click on behind an Execute or a write whose outcome the line still
            // owes: the box of a refusal would come up in the way of the click, and the desktop
            // drops a click on a window a box blocks. (In the other run the box is answered before
            // the click.)
            if (boxMayCome && IsClick(step))
                return;
            ++next_;
            // Change opens its dialog at once, in whose loop the user goes on with exchanges of its
            // own: the exchange this burst came in is let go first.
            if (step.kind == TKind::Change)
                LetTheExchangeGo();
            // A key that writes Point Write's value may bring a refusal's box, as Execute may.
            const bool writes = step.kind == TKind::Key && step.a == VK_RETURN && WritingWindow() != nullptr;
            Perform(step);
            boxMayCome = boxMayCome || step.kind == TKind::Execute || writes;
        }
    }

    void OnRequest(const std::string&)
    {
        if (!armed_.exchange(false))
            return;
        const int mine = ++exchanges_;
        arrived_ = mine;
        // (A bound only for a program that never takes it.)
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (taken_ < mine && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (taken_ < mine)
            stuck_ = true;
    }

    TBatchValue* ValueDialog() const
    {
        for (TForm* form : Application()->Forms())
            if (auto* value = dynamic_cast<TBatchValue*>(form); value && value->Visible())
                return value;
        return nullptr;
    }
    TMDIChild* ActiveProgram() const
    {
        return frame ? dynamic_cast<TMDIChild*>(frame->ActiveMDIChild()) : nullptr;
    }
    // The top-level window the desktop has made active: the program's own idea of it agrees, as
    // every activation acts when it comes (a window it opened or closed meanwhile included).
    TForm* DesktopActive()
    {
        desktopActive_ = Application()->ActiveForm();
        return desktopActive_;
    }
    // The Point Write window the keyboard is in, if it is.
    TOperandWrite* WritingWindow()
    {
        TForm* keyboard = KeyboardNow(DesktopActive());
        for (TOperandWrite* w : writes_)
            if (w && keyboard == w)
                return w;
        return nullptr;
    }
    // The user makes the top-level window active (the window manager does, at a click into it or
    // at its own keys).
    void MakeActive(TForm& window)
    {
        if (DesktopActive() == &window)
            return;
        TUserInput::Activate(window);
        desktopActive_ = &window;
    }
    TMenuItem* WindowMenu(TMDIChild& window) const
    {
        TMainMenu* menu = window.Menu();
        for (int i = 0; menu && i < menu->Items()->Count(); ++i)
            if (menu->Items()->Items(i)->Caption() == "&Window")
                return menu->Items()->Items(i);
        return nullptr;
    }

    // Whether what the step acts on is there for the user to act on (the keyboard always is).
    bool Ready(const TStep& step) const
    {
        const bool modalUp = Application()->ModalForm() != nullptr;
        switch (step.kind) {
        case TKind::Key:
        case TKind::Char: return true;
        case TKind::ClickCell:
        case TKind::WindowMenu: return !modalUp && ActiveProgram() != nullptr;
        case TKind::Change: return !modalUp && batch_->Visible();
        case TKind::ValueField:
        case TKind::Execute:
        case TKind::Close: return ValueDialog() != nullptr;
        case TKind::TitleBar: return !modalUp && Child(step.a) != nullptr;
        case TKind::PointWrite: return !modalUp && writes_[step.a] && writes_[step.a]->Visible();
        case TKind::Activate: return !modalUp && WindowToActivate(step.a) && WindowToActivate(step.a)->Visible();
        }
        return false;
    }
    TForm* WindowToActivate(int n) const { return n == 0 ? static_cast<TForm*>(frame) : writes_[n - 1]; }

    static bool IsClick(const TStep& step) { return step.kind != TKind::Key && step.kind != TKind::Char; }

    void Perform(const TStep& step)
    {
        if (!Ready(step))
            return;
        switch (step.kind) {
        case TKind::Key:
            if (TForm* keyboard = KeyboardNow(DesktopActive()))
                TUserInput::Key(*keyboard, static_cast<TKeyCode>(step.a), step.shift);
            break;
        case TKind::Char:
            if (TForm* keyboard = KeyboardNow(DesktopActive()))
                TUserInput::Char(*keyboard, static_cast<char>(step.a));
            break;
        case TKind::TitleBar:
            MakeActive(*frame);
            TUserInput::PressTitleBar(*Child(step.a));
            break;
        case TKind::PointWrite:
            MakeActive(*writes_[step.a]);
            TUserInput::Click(*writes_[step.a]->TxtWordNewValue[0]);
            break;
        case TKind::Activate: MakeActive(*WindowToActivate(step.a)); break;
        case TKind::ClickCell: ClickCell(*ActiveProgram(), step.a, TWinPoint(step.b, 0)); break;
        case TKind::WindowMenu: {
            TMenuItem* menu = WindowMenu(*ActiveProgram());
            if (!menu)
                break;
            TUserInput::OpenMenu(*menu);
            int first = 0;
            while (first < menu->Count() && !menu->Items(first)->IsSeparator())
                ++first;
            if (first + 1 + step.a < menu->Count())
                TUserInput::MenuClick(*menu->Items(first + 1 + step.a));
            break;
        }
        case TKind::Change: TUserInput::Click(*batch_->CmdChange); break;
        case TKind::ValueField: {
            TBatchValue& value = *ValueDialog();
            TEdit* fields[] = {value.TxtVNo, value.TxtVPoint, value.TxtValue};
            TUserInput::Click(*fields[step.a]);
            break;
        }
        case TKind::Execute: TUserInput::Click(*ValueDialog()->CmdExecute); break;
        case TKind::Close: TUserInput::Click(*ValueDialog()->CmdCancel); break;
        }
    }

    TEnd Ended()
    {
        TEnd end;
        for (int i = 0; i < frame->LadderWindowCount(); ++i) {
            TMDIChild& window = *Child(i);
            CLadder& ladder = *window.GetLadder();
            end.programs.push_back(DocumentBytes(ladder, folder.File("scratch.ldr")));
            end.cursors.push_back(window.Caption() + FormatText("@%d:%d,%d", ladder.GetCurrentRungIndex(),
                                                                ladder.GetCurrentInPos().x, ladder.GetCurrentInPos().y));
        }
        end.active = frame->ActiveMDIChild() ? frame->ActiveMDIChild()->Caption() : "";
        end.activeWindow = Application()->ActiveForm() ? Application()->ActiveForm()->Name() : "";
        for (TOperandWrite* w : writes_)
            end.fields.push_back(w ? w->TxtWordOperand[0]->Text() + "=" + w->TxtWordNewValue[0]->Text() : "");
        for (TForm* form : Application()->Forms())
            if (form->Visible())
                end.windows.push_back(form->Name());
        end.boxes = boxes_->texts;
        for (const std::string& request : sim_->Requests())
            if (request.size() > 4 && request[4] == 'W')
                end.writes.push_back(request);
        for (int d = 0; d < 100; ++d)
            end.memory.push_back(sim_->Word('D', d));
        for (int m = 0; m < 32; ++m)
            end.memory.push_back(sim_->Bit('M', m) ? 1 : 0);
        return end;
    }

    TUserDesktop desktop_;
    IUiBackend* previousBackend_ = nullptr;
    std::unique_ptr<TSimLink> link_;
    std::unique_ptr<TNorvetPlcSim> sim_;
    std::unique_ptr<TAnsweredBoxes> boxes_;
    TBatchMonitor* batch_ = nullptr;
    TOperandWrite* writes_[2] = {};
    TForm* desktopActive_ = nullptr;
    const std::vector<TStep>* script_ = nullptr;
    std::size_t next_ = 0;
    int waited_ = 0;   // exchanges in a row that took none of the script
    TMoment moment_ = TMoment::BetweenExchanges;
    std::mt19937 bursts_;
    std::atomic<bool> armed_ {false};
    // The exchanges the PLC held for a burst, by number: the one that came last, and the last the
    // user let go. `arrivedNow_` is the one of the burst under way.
    std::atomic<int> exchanges_ {0};
    std::atomic<int> arrived_ {0};
    std::atomic<int> taken_ {0};
    int arrivedNow_ = 0;
    std::atomic<bool> stuck_ {false};
};

// The same with the windows' activations among the input: presses on the programs' title bars,
// clicks into two Point Write windows that the window manager makes active, and its own switches
// between the windows.
TEST_F(InputDuringExchanges, EndsAsTheSameInputBetweenExchangesDoesWithTheWindowsActivationsAmongIt)
{
    // (Seeds 14 and 22 have keys typed before an activation in one burst.)
    for (const unsigned seed : {14u, 22u}) {
        const std::vector<TStep> script = RandomScript(seed, 40, true);
        SCOPED_TRACE(FormatText("seed %u: ", seed) + Describe(script));
        const TEnd between = Run(script, TMoment::BetweenExchanges, seed);
        ASSERT_FALSE(HasFatalFailure());
        const TEnd during = Run(script, TMoment::DuringExchanges, seed);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(during, between);
    }
}

TEST_F(InputDuringExchanges, EndsAsTheSameInputBetweenExchangesDoes)
{
    // (Seed 7 has a refusal's box come from an Execute that waited, with the user's clicks after it.)
    for (const unsigned seed : {1u, 2u, 7u}) {
        const std::vector<TStep> script = RandomScript(seed, 40);
        SCOPED_TRACE(FormatText("seed %u: ", seed) + Describe(script));
        const TEnd between = Run(script, TMoment::BetweenExchanges, seed);
        ASSERT_FALSE(HasFatalFailure());
        const TEnd during = Run(script, TMoment::DuringExchanges, seed);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(during, between);
    }
}

} // namespace
