// The user's input on the real windows in every line state the program meets, for every family the
// simulated PLCs speak: while it monitors, while the PLC is switched off and the program finds that
// out, while a set (`s`) waits on that silent PLC, and while a download runs at 9600 baud. A seeded
// script of 60 to 100 inputs (cursor keys, `s` and `r`, clicks on ladder cells, a look into a menu
// closed with Escape and a click, an online window opened and closed and a key, a question
// answered) goes through the X server 20 to 60 ms apart. Each input acts where it was given
// and none is lost: the cursor's path, the menus, windows and boxes that came and went and the
// relays written follow the script in content and order, and the line ends in the state it should.
// VARNOLT_MATRIX_SEED replays a seed; VARNOLT_MATRIX_TRACE=1 prints what each window got, the
// server's news of the keyboard, and where the keyboard was as each key was typed.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/mdi_frame.h"
#include "app/message_form.h"
#include "dialogs/online/operand_write.h"
#include "dialogs/online/set_reset.h"
#include "editor/mdi_child.h"
#include "families/plc_factory.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "platform/ui/ext_controls.h"
#include "plc/link/line_worker.h"
#include "plc/plc.h"
#include "platform/qt/qt_message_boxes.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "sim/pty_pair.h"
#include "sim/sim_link.h"
#include "support/application_probe.h"
#include "x_server_input.h"

#if defined(VARNOLT_HAVE_XCB)
#include <xcb/xcb.h>
#endif

namespace {

bool Tracing() { return std::getenv("VARNOLT_MATRIX_TRACE") != nullptr; }

// The name of one of the program's windows on the X server (of the top-level windows it has had
// shown in this test), else what kind of window it is.
class TWindowNames {
public:
    void Note(QWidget* top)
    {
        if (top->windowHandle() == nullptr || top->windowHandle()->handle() == nullptr)
            return;
        std::lock_guard lock(mutex_);
        std::string name = top->objectName().toStdString();
        if (name.empty())
            name = top->metaObject()->className();
        names_[static_cast<std::uint32_t>(top->winId())] = name;
    }
    std::string Name(std::uint32_t id) const
    {
        if (id == 0)
            return "no window";
        if (id == 1)
            return "the window under the pointer";
        std::lock_guard lock(mutex_);
        const auto at = names_.find(id);
        std::ostringstream out;
        if (at != names_.end())
            out << "\"" << at->second << "\"";
        else
            out << "a window not the program's";
        out << " 0x" << std::hex << id;
        return out.str();
    }

private:
    mutable std::mutex mutex_;
    std::map<std::uint32_t, std::string> names_;
};

#if defined(VARNOLT_HAVE_XCB)
// The X server's news of the keyboard and of the program's windows coming and going, as the
// program takes it (VARNOLT_MATRIX_TRACE=1): where a key went that never came.
class TXEventTrace : public QAbstractNativeEventFilter {
public:
    explicit TXEventTrace(const TWindowNames& names) : names_(names)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~TXEventTrace() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        const int kind = e->response_type & 0x7f;
        static const char* const kModes[] = {"normal", "grab", "ungrab", "while-grabbed"};
        static const char* const kDetails[] = {"ancestor", "virtual", "inferior", "nonlinear",
                                               "nonlinear-virtual", "pointer", "pointer-root", "none"};
        switch (kind) {
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT: {
            const auto* f = reinterpret_cast<const xcb_focus_in_event_t*>(e);
            fprintf(stderr, "x: focus %s %s %s %s\n", kind == XCB_FOCUS_IN ? "in" : "out",
                    names_.Name(f->event).c_str(), kModes[f->mode & 3], kDetails[f->detail & 7]);
            break;
        }
        case XCB_MAP_NOTIFY:
            fprintf(stderr, "x: mapped %s\n", names_.Name(reinterpret_cast<const xcb_map_notify_event_t*>(e)->window).c_str());
            break;
        case XCB_UNMAP_NOTIFY:
            fprintf(stderr, "x: unmapped %s\n",
                    names_.Name(reinterpret_cast<const xcb_unmap_notify_event_t*>(e)->window).c_str());
            break;
        case XCB_REPARENT_NOTIFY:
            fprintf(stderr, "x: reparented %s\n",
                    names_.Name(reinterpret_cast<const xcb_reparent_notify_event_t*>(e)->window).c_str());
            break;
        case XCB_CLIENT_MESSAGE: {
            const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
            fprintf(stderr, "x: message %u to %s (%u %u)\n", m->type, names_.Name(m->window).c_str(),
                    m->data.data32[0], m->data.data32[1]);
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    const TWindowNames& names_;
};
#endif

// ---- the families and the line states --------------------------------------------------------

const struct TFamilyRow {
    const char* name;
    const char* model;
    bool kvx;
    TSimFamily family;   // of the Norvet-series simulator
} kFamilies[] = {
    {"Norvet", "Norvet", false, TSimFamily::kNorvet},
    {"Halvic", "Halvic", false, TSimFamily::kNorvet},
    {"Lumivex", "Lumivex", false, TSimFamily::kLumivex},
    {"Dravon", "Dravon", false, TSimFamily::kDravon},
    {"Jorvan", "Jorvan (QXA)", true, TSimFamily::kNorvet},
};

enum class TLineState { kMonitoring, kSilent, kSetWaiting, kDownloading };

const struct TStateRow {
    TLineState state;
    const char* name;
} kStates[] = {
    {TLineState::kMonitoring, "Monitoring"},
    {TLineState::kSilent, "SilentPlc"},
    {TLineState::kSetWaiting, "SetWaitingOnSilentPlc"},
    {TLineState::kDownloading, "Downloading"},
};

// ---- the ladder the script works on -----------------------------------------------------------

// Three rungs of four contacts in series and an output, and END: the cursor keeps to the contacts,
// each on a relay of its own.
constexpr int kRungs = 3, kColumns = 4;

struct TCell {
    int rung = 0;
    int x = 0;
    bool operator==(const TCell&) const = default;
};

int RelayOf(TCell c) { return 10 * (c.rung + 1) + c.x; }
std::string RelayText(int relay) { return "M00" + std::to_string(relay); }
std::string CellText(TCell c) { return std::to_string(c.rung) + "." + std::to_string(c.x); }

// ---- the script -------------------------------------------------------------------------------

constexpr std::uint32_t kLeft = 0xff51, kUp = 0xff52, kRight = 0xff53, kDown = 0xff54;

// One input as the X server takes it: a key (with a modifier held) or a click at a place.
struct TInput {
    enum Kind { kKey, kClickCell, kClickMenuTitle } kind = kKey;
    std::uint32_t keysym = 0;
    std::uint32_t modifier = 0;
    TCell cell;               // kClickCell
    std::string menu;         // kClickMenuTitle: the bar menu's model name
    // Given once the question an input before it asked is on the screen with the keyboard, as the
    // user reads it before answering.
    bool answer = false;
    // The user's pause before it, in ms.
    int pause = 20;
    std::string Describe() const
    {
        std::ostringstream out;
        switch (kind) {
        case kKey:
            out << (answer ? "answer " : "key ") << std::hex << keysym << (modifier != 0 ? "+mod" : "");
            break;
        case kClickCell:
            out << "click " << CellText(cell);
            break;
        case kClickMenuTitle:
            out << "click menu " << menu;
            break;
        }
        return out.str();
    }
};

// What the user sees come and go, in order: the cursor's cell, the menu open, the online windows
// open, the modal window up.
using TTrail = std::vector<std::string>;

// The kinds of input the script is made of, each with what it does where it acts.
enum class TKind { kArrow, kSetReset, kClickCell, kMenuPeek, kOnlineWindow, kQuestion };

struct TScript {
    std::vector<TInput> inputs;
    TTrail trail;                    // what the inputs bring about, in order
    std::vector<std::pair<int, bool>> writes;   // relay, value; in order
    TCell cursor;                    // where the cursor ends
    int questions = 0;
};

// Builds a script from the seed: the kinds drawn by their weights, each input placed where the
// cursor model says it acts. `acts` is false where a modal window keeps every input from the
// ladder (a download's dialog): the inputs are given all the same and bring about nothing.
class TScriptMaker {
public:
    TScriptMaker(unsigned seed, TCell start, bool setReset, bool acts, std::vector<std::string> menus)
        : draws_(seed), setReset_(setReset), acts_(acts), menus_(std::move(menus))
    {
        script_.cursor = start;
    }

    TScript Make(int least, int most)
    {
        const int target = std::uniform_int_distribution<int>(least, most)(draws_);
        // Each kind comes once at least, the rest drawn by weight.
        std::vector<TKind> firsts = {TKind::kMenuPeek, TKind::kOnlineWindow, TKind::kQuestion, TKind::kClickCell};
        if (setReset_)
            firsts.push_back(TKind::kSetReset);
        std::shuffle(firsts.begin(), firsts.end(), draws_);
        std::size_t next = 0;
        while (static_cast<int>(script_.inputs.size()) < target - 4) {
            if (next < firsts.size() && std::uniform_int_distribution<int>(0, 3)(draws_) == 0) {
                Add(firsts[next++]);
                continue;
            }
            const int pick = std::uniform_int_distribution<int>(0, 99)(draws_);
            Add(pick < 45 ? TKind::kArrow
                : pick < 65 ? (setReset_ ? TKind::kSetReset : TKind::kArrow)
                : pick < 85 ? TKind::kClickCell
                : pick < 91 ? TKind::kMenuPeek
                : pick < 96 ? TKind::kOnlineWindow
                            : TKind::kQuestion);
        }
        while (next < firsts.size())
            Add(firsts[next++]);
        while (static_cast<int>(script_.inputs.size()) < least)
            Add(TKind::kArrow);
        for (TInput& in : script_.inputs)
            in.pause = std::uniform_int_distribution<int>(20, 60)(draws_);
        return script_;
    }

private:
    void Key(std::uint32_t keysym, std::uint32_t modifier = 0)
    {
        TInput in;
        in.kind = TInput::kKey;
        in.keysym = keysym;
        in.modifier = modifier;
        script_.inputs.push_back(in);
    }
    void Cursor(TCell to)
    {
        if (!acts_)
            return;
        if (!(to == script_.cursor))
            script_.trail.push_back("cursor " + CellText(to));
        script_.cursor = to;
    }
    void Trail(const std::string& what)
    {
        if (acts_)
            script_.trail.push_back(what);
    }
    void Arrow()
    {
        const TCell c = script_.cursor;
        std::vector<std::pair<std::uint32_t, TCell>> moves;
        if (c.x > 0)
            moves.push_back({kLeft, {c.rung, c.x - 1}});
        if (c.x < kColumns - 1)
            moves.push_back({kRight, {c.rung, c.x + 1}});
        if (c.rung > 0)
            moves.push_back({kUp, {c.rung - 1, c.x}});
        if (c.rung < kRungs - 1)
            moves.push_back({kDown, {c.rung + 1, c.x}});
        const auto& move = moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(draws_)];
        Key(move.first);
        Cursor(move.second);
    }
    // A cell to click: never the one clicked last with no other click between, which the desktop
    // would take for a double click however long the keys between took.
    TCell AnyCell()
    {
        for (;;) {
            const TCell cell {std::uniform_int_distribution<int>(0, kRungs - 1)(draws_),
                              std::uniform_int_distribution<int>(0, kColumns - 1)(draws_)};
            if (!lastClicked_ || !(cell == *lastClicked_))
                return cell;
        }
    }
    void ClickCell(TCell at)
    {
        TInput in;
        in.kind = TInput::kClickCell;
        in.cell = at;
        script_.inputs.push_back(in);
        lastClicked_ = at;
        Cursor(at);
    }
    void Add(TKind kind)
    {
        switch (kind) {
        case TKind::kArrow:
            Arrow();
            break;
        case TKind::kSetReset: {
            // Each relay is written once: where the cursor stands on one written already, it moves on.
            const int relay = RelayOf(script_.cursor);
            if (std::find_if(script_.writes.begin(), script_.writes.end(),
                             [relay](const auto& w) { return w.first == relay; }) != script_.writes.end()) {
                Arrow();
                break;
            }
            const bool set = std::uniform_int_distribution<int>(0, 1)(draws_) == 1;
            Key(set ? 's' : 'r');
            script_.writes.push_back({relay, set});
            break;
        }
        case TKind::kClickCell:
            ClickCell(AnyCell());
            break;
        case TKind::kMenuPeek: {
            TInput title;
            title.kind = TInput::kClickMenuTitle;
            title.menu = menus_[std::uniform_int_distribution<std::size_t>(0, menus_.size() - 1)(draws_)];
            script_.inputs.push_back(title);
            lastClicked_.reset();
            Trail("menu " + title.menu);
            // Escape closes it (a download's dialog would take it for its Cancel: none there).
            if (acts_) {
                Key(TXServerInput::kEscape);
                Trail("menu -");
            }
            ClickCell(AnyCell());
            break;
        }
        case TKind::kOnlineWindow: {
            // Online (Alt+O), then Point Write (W) or Direct Set/Reset (S); Escape closes it, and
            // an arrow key then moves the ladder's cursor.
            const bool pointWrite = std::uniform_int_distribution<int>(0, 1)(draws_) == 1;
            Key('o', TXServerInput::kAlt);
            Trail("menu MenuOnline2");
            Key(pointWrite ? 'w' : 's');
            Trail("menu -");
            Trail(std::string("windows ") + (pointWrite ? "OperandWrite" : "SetReset"));
            if (acts_) {
                Key(TXServerInput::kEscape);
                Trail("windows -");
            }
            Arrow();
            break;
        }
        case TKind::kQuestion:
            // Ctrl+F4 on the changed program: its save question, answered Cancel with Escape (the
            // program stays open, unsaved).
            Key(TXServerInput::kF4, TXServerInput::kControl);
            if (acts_) {
                Trail("modal question");
                Key(TXServerInput::kEscape);
                script_.inputs.back().answer = true;
                Trail("modal -");
                ++script_.questions;
            }
            break;
        }
    }

    std::mt19937 draws_;
    bool setReset_;
    bool acts_;
    std::vector<std::string> menus_;
    std::optional<TCell> lastClicked_;
    TScript script_;
};

// ---- what the program shows, as it changes ----------------------------------------------------

// Looks at what the user sees at every event the window thread handles and notes each change: a
// change made while one event was handled shows at the next, before any later input acts.
class TTrailWatch : public QObject {
public:
    TTrailWatch(std::function<std::vector<std::pair<std::string, std::string>>()> look, TWindowNames& names)
        : look_(std::move(look)), names_(names)
    {
#if defined(VARNOLT_HAVE_XCB)
        if (Tracing())
            xTrace_ = std::make_unique<TXEventTrace>(names_);
#endif
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                names_.Note(top);
        last_ = look_();
        qApp->installEventFilter(this);
    }
    ~TTrailWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (looking_)
            return false;
        looking_ = true;
        if (event->type() == QEvent::Show && receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow())
            names_.Note(static_cast<QWidget*>(receiver));
        if (Tracing() &&
            (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress ||
             event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::FocusIn ||
             event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate ||
             event->type() == QEvent::Shortcut || event->type() == QEvent::KeyRelease) &&
            receiver->isWidgetType() &&
            (event->type() == QEvent::KeyPress || event->type() == QEvent::FocusIn ||
             event->type() == QEvent::Shortcut || event->type() == QEvent::KeyRelease ||
             static_cast<QWidget*>(receiver)->isWindow())) {
            const auto* key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease
                                  ? static_cast<QKeyEvent*>(event)
                                  : nullptr;
            fprintf(stderr, "trace: %d %s %s (in %s) %x\n", int(event->type()), receiver->metaObject()->className(),
                    receiver->objectName().toStdString().c_str(),
                    static_cast<QWidget*>(receiver)->window()->objectName().toStdString().c_str(),
                    key != nullptr ? key->key() : 0);
        }
        Look();
        looking_ = false;
        return false;
    }
    void Look()
    {
        const auto now = look_();
        for (std::size_t i = 0; i < now.size() && i < last_.size(); ++i)
            if (now[i].second != last_[i].second)
                trail_.push_back(now[i].first + " " + now[i].second);
        last_ = now;
    }
    const TTrail& Trail() const { return trail_; }
    // The trail without the entries of one kind ("status").
    TTrail Without(const std::string& kind) const
    {
        TTrail kept;
        for (const std::string& entry : trail_)
            if (entry.rfind(kind + " ", 0) != 0)
                kept.push_back(entry);
        return kept;
    }
    TTrail Only(const std::string& kind) const
    {
        TTrail kept;
        for (const std::string& entry : trail_)
            if (entry.rfind(kind + " ", 0) == 0)
                kept.push_back(entry.substr(kind.size() + 1));
        return kept;
    }

private:
    std::function<std::vector<std::pair<std::string, std::string>>()> look_;
    TWindowNames& names_;
#if defined(VARNOLT_HAVE_XCB)
    std::unique_ptr<TXEventTrace> xTrace_;
#endif
    std::vector<std::pair<std::string, std::string>> last_;
    TTrail trail_;
    bool looking_ = false;
};

std::string Joined(const TTrail& trail)
{
    std::string all;
    for (const std::string& entry : trail)
        all += "\n  " + entry;
    return all;
}

// ---- the fixture ------------------------------------------------------------------------------

std::string PortFor(const std::string& model)
{
    short port = 0;
    std::string rate, dataBits, parity, stopBits;
    CreatePlcByName(model)->GetPlcDefaultComParameter(port, rate, dataBits, parity, stopBits);
    return "[COM1]\r\nBaudRate=9600\r\nDataLength=" + dataBits + "\r\nParity=" + parity + "\r\nStopBits=" + stopBits +
           "\r\n";
}

// The download request of a family: "1W" after the device field on the Norvet series' line, '@'
// (one-to-one) or 'P' (one-to-N) on the Kvx line.
bool IsDownloadRequest(const std::string& frame, bool kvx)
{
    if (kvx)
        return !frame.empty() && (frame[0] == '@' || frame[0] == 'P');
    return frame.size() > 4 && frame[3] == '1' && frame[4] == 'W';
}

class QtRealWindowInputMatrix : public QtTest, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    const TFamilyRow& Family() const { return kFamilies[std::get<0>(GetParam())]; }
    TLineState State() const { return kStates[std::get<1>(GetParam())].state; }

    void SetUp() override
    {
        if (!x.Ready() || !x.Typing())
            GTEST_SKIP() << "input through an X server";
        link = std::make_unique<TSimLink>(1, PortFor(Family().model), 0.25);
        IniWriteString(link->IniFile(), "Preferences", "Default PLC", Family().model);
        SetIniFileNameOverride(link->IniFile());
        InstallLadderEditor();
        InstallRungConverter();
        frame = ShowMainWindow();
        ASSERT_EQ(frame->LadderWindowCount(), 1);
        window = dynamic_cast<TMDIChild*>(frame->LadderWindow(0));
        ASSERT_NE(window, nullptr);
        windowSerial = window->Serial();
        if (Family().kvx) {
            kvx = std::make_unique<TKvxPlcSim>(link->Far(0));
            kvx->SetLineRate(9600);
            kvx->SetRunning(true);
            kvx->Start();
        } else {
            norvet = std::make_unique<TNorvetPlcSim>(link->Far(0));
            norvet->SetFamily(Family().family, window->GetLadder()->GetPlc()->GetPLCExtensionType());
            norvet->SetLineRate(9600);
            norvet->SetRunning(true);
            norvet->Start();
        }
        CLadder& ladder = *window->GetLadder();
        for (int r = 1; r <= kRungs; ++r)
            ladder.AppendRung();
        for (int r = 0; r < kRungs; ++r) {
            // The output first: placed next to the right rail, it takes the place of what lies there.
            PutElement(ladder, r, 1003, TWinPoint(kColumns, 0), {"Q000" + std::to_string(r)});
            for (int c = 0; c < kColumns; ++c)
                PutElement(ladder, r, 1001, TWinPoint(c, 0), {RelayText(RelayOf({r, c}))});
        }
        PutElement(ladder, kRungs, 1014, TWinPoint(0, 0), {});
        ladder.RecalculateRungStartPixels();
        ladder.SetFilename(link->Folder().Path() + "/plant.ldr");
        window->SetCursorPosition(0, true, TWinPoint(0, 0));
        window->InvalidateLadder();
        Settle();
    }

    void TearDown() override
    {
        if (norvet)
            norvet->SetRequestObserver({});
        if (kvx)
            kvx->SetRequestObserver({});
        ReleaseHold();
        if (frame) {
            if (frame->IsAnyPortMonitoring())
                frame->StopAllMonitoring();
            DropUnsavedChanges(*frame);
            CloseAndFreeMainWindow(frame);
        }
        if (norvet)
            norvet->Stop();
        if (kvx)
            kvx->Stop();
        SetLadderWindowMaker({});
        SetRungConverter(nullptr);
        TApplicationProbe::ResetState(*Application());
        SetIniFileNameOverride("");
        QtTest::TearDown();
    }

    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }
    bool WindowThere() const { return TComponent::Exists(window, windowSerial); }

    std::vector<std::string> Requests() const { return norvet ? norvet->Requests() : kvx->Requests(); }
    void SetRelay(int relay, bool on)
    {
        if (norvet)
            norvet->SetBit('M', relay, on);
        else
            kvx->SetBit('M', relay, on);
    }
    bool Relay(int relay) const { return norvet ? norvet->Bit('M', relay) : kvx->Bit('M', relay); }
    bool SaysItDoesNotAnswer() const
    {
        return frame->StatusBar->SimpleText().find("the PLC does not answer") != std::string::npos;
    }
    void SwitchOff()
    {
        if (norvet)
            norvet->Stop();
        else
            kvx->Stop();
    }
    void Observe(std::function<void(const std::string&)> observer)
    {
        if (norvet)
            norvet->SetRequestObserver(std::move(observer));
        else
            kvx->SetRequestObserver(std::move(observer));
    }

    // The relay a request of the line writes, with its value; -1 for any other request.
    std::pair<int, bool> BitWrite(const std::string& frame) const
    {
        if (Family().kvx) {
            // 'K', the area (+8 to set), two nibbles of the address: the relay's linear number.
            if (frame.size() < 4 || frame[0] != 'K')
                return {-1, false};
            const char area = frame[1];
            const bool set = area >= '8';
            // (Each address character carries a nibble in its low 4 bits: ':' for ten.)
            const int address = ((frame[2] & 0x0f) << 4) | (frame[3] & 0x0f);
            return {(address / 8) * 10 + address % 8, set};
        }
        // ENQ, the device field, "0W", the bit letter, four digits, the value.
        if (frame.size() < 12 || frame[3] != '0' || frame[4] != 'W' || (frame[5] != 'M' && frame[5] != 'm'))
            return {-1, false};
        return {std::stoi(frame.substr(6, 4)), frame[10] == '1'};
    }

    // Where the middle of a cell of the ladder lies on the screen.
    QPoint CellOnScreen(TCell cell)
    {
        const CLadder& ladder = *window->GetLadder();
        const CRungParameters& p = *ladder.GetLadderParameters();
        const CRung& rung = *ladder.GetRung(cell.rung);
        const int step = p.GetCoilWidth() + p.GetLineWidth();
        const int x = p.GetColumnStep().x - 1 + p.GetLineWidth() + cell.x * step + step / 2;
        const int y = static_cast<int>(rung.GetStartPixel()) + OffsetToLadderArea(rung) +
                      p.GetCommentLines() * p.GetCharacterHeight() + p.GetLadderLineHeight() / 2;
        return RwServerPoint(Widget(window->ImgLadder), QPoint(x, y));
    }
    QPoint MenuTitleOnScreen(const std::string& name)
    {
        QMenu* menu = RwBarMenu(Main(), QString::fromStdString(name));
        if (menu == nullptr)
            return {};
        QMenuBar* bar = Main()->menuBar();
        return RwServerPoint(bar, bar->actionGeometry(menu->menuAction()).center());
    }
    std::vector<std::string> BarMenus()
    {
        std::vector<std::string> names;
        for (QAction* action : Main()->menuBar()->actions())
            if (action->menu() != nullptr && action->isVisible() && action->isEnabled() &&
                action->menu()->objectName() != QLatin1String("MenuOnline2") &&
                action->menu()->objectName() != QLatin1String("O1") &&
                action->menu()->objectName() != QLatin1String("Compile2"))
                names.push_back(action->menu()->objectName().toStdString());
        return names;
    }

    // What the user sees, by kind.
    std::vector<std::pair<std::string, std::string>> Look()
    {
        std::string cursor = "-";
        if (WindowThere()) {
            const CLadder& ladder = *window->GetLadder();
            cursor = std::to_string(ladder.GetCurrentRungIndex()) + "." + std::to_string(ladder.GetCurrentInPos().x);
            if (ladder.GetCurrentInPos().y != 0)
                cursor += "." + std::to_string(ladder.GetCurrentInPos().y);
        }
        QWidget* popup = QApplication::activePopupWidget();
        std::string windows;
        for (TForm* form : Application()->Forms())
            if ((dynamic_cast<TOperandWrite*>(form) != nullptr || dynamic_cast<TSetReset*>(form) != nullptr) &&
                form->Visible())
            {
                // (A window opened again before the one closed is freed takes a name of its own.)
                std::string name = form->Name();
                if (const std::size_t mark = name.find('_'); mark != std::string::npos)
                    name.resize(mark);
                windows += (windows.empty() ? "" : ",") + name;
            }
        // (The window that tells of a wait on the line comes by the wall clock, not by the inputs.)
        std::string modal = "-";
        if (QWidget* w = QApplication::activeModalWidget(); w != nullptr && w->isVisible())
            modal = qobject_cast<QMessageBox*>(w) != nullptr ? "question" : w->objectName().toStdString();
        if (modal == "LinkWait")
            modal = lastModal_;
        lastModal_ = modal;
        // A question has the keyboard once the desktop has given it and the program has taken that.
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        const bool up = question != nullptr && question->isVisible() && question->isActiveWindow() &&
                        QGuiApplication::focusWindow() == question->windowHandle();
        if (up && question != lastQuestion_) {
            ++questionsUp_;
            lastQuestion_ = question;
        }
        return {{"cursor", cursor},
                {"menu", popup != nullptr ? popup->objectName().toStdString() : "-"},
                {"windows", windows.empty() ? "-" : windows},
                {"modal", modal},
                {"status", frame->StatusBar->SimpleText()}};
    }

    // Gives the script's inputs through the server, one right behind the other. A click waits
    // until the screen shows the main window where it goes (a box or a menu that an input before
    // it closes may still lie there until the program has come to that input), as the user sees
    // where to click; a question's answer until the question is up with the keyboard.
    // Where a modal window lies over the place (a download's dialog, `waitForIt` false), the click
    // is left out: the user would click into that window, whose buttons end the download.
    void Give(const std::vector<TInput>& inputs, const std::vector<QPoint>& places, std::uint32_t mainOnScreen,
              bool waitForIt)
    {
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const TInput& in = inputs[i];
            giving_ = static_cast<int>(i);
            std::this_thread::sleep_for(std::chrono::milliseconds(in.pause));
            const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            if (in.answer) {
                const int asked = ++answers_;
                while (questionsUp_ < asked)
                    if (!Pause(bound))
                        return;
            }
            if (in.kind == TInput::kKey) {
                x.TypeKey(in.keysym, in.modifier);
                if (Tracing())
                    fprintf(stderr, "give: %s, the keyboard in %s\n", in.Describe().c_str(),
                            NameOnServer(x.LastKeyFocus()).c_str());
                continue;
            }
            if (Tracing())
                fprintf(stderr, "give: %s\n", in.Describe().c_str());
            if (waitForIt) {
                while (x.TopWindowAt(places[i]) != mainOnScreen)
                    if (!Pause(bound))
                        return;
            } else if (x.TopWindowAt(places[i]) != mainOnScreen) {
                continue;
            }
            x.ClickOnScreen(places[i]);
            if (in.kind == TInput::kClickCell)
                lastClickGiven_ = in.cell;
        }
    }

    // A window on the server by name; the window manager's own said as the frame of the
    // program's window it holds, where it is one.
    std::string NameOnServer(std::uint32_t id)
    {
        std::string name = names_.Name(id);
        if (name.rfind("a window not", 0) == 0)
            for (std::uint32_t child : x.Children(id))
                if (const std::string inside = names_.Name(child); inside.rfind("a window not", 0) != 0)
                    return name + ", the frame of " + inside;
        return name;
    }

    // A millisecond's pause of the script waiting for what it is to give its next input to, false
    // (the script given up, the test failing) once that has not come by the bound.
    static bool Pause(std::chrono::steady_clock::time_point bound)
    {
        if (std::chrono::steady_clock::now() >= bound)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }

    // The window that has the keyboard on the server, said as the program knows it.
    std::string KeyboardOnTheServer()
    {
        const std::uint32_t focus = x.FocusWindow();
        for (QWindow* w : QGuiApplication::allWindows())
            if (w->handle() != nullptr && static_cast<std::uint32_t>(w->winId()) == focus)
                return "\"" + w->objectName().toStdString() + "\" (" + (w->isVisible() ? "shown" : "hidden") + ")";
        std::ostringstream id;
        id << "a window not the program's, 0x" << std::hex << focus;
        return id.str();
    }

    // The program's windows on the screen, to say what lay over the place of a click never given.
    static std::string WindowsShown()
    {
        std::string shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                shown += " \"" + w->windowTitle().toStdString() + "\" (" + w->metaObject()->className() + ")";
        return shown;
    }

    // The PLC holds its answer to the request `which` picks until the test lets it go (its thread
    // busy: the port's time-outs stand still), and gives the script meanwhile.
    void HoldAt(std::function<bool(const std::string&)> which, std::function<void()> give)
    {
        Observe([this, which = std::move(which), give = std::move(give)](const std::string& frame) {
            if (held_ || !which(frame))
                return;
            held_ = true;
            give();
            given_ = true;
            const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(2);
            while (!release_ && std::chrono::steady_clock::now() < bound)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    void ReleaseHold() { release_ = true; }

    std::unique_ptr<TSimLink> link;
    std::unique_ptr<TNorvetPlcSim> norvet;
    std::unique_ptr<TKvxPlcSim> kvx;
    TXServerInput x;
    TMDIFrame* frame = nullptr;
    TMDIChild* window = nullptr;
    std::uint64_t windowSerial = 0;
    std::atomic<bool> held_ {false}, given_ {false}, release_ {false};
    std::string lastModal_ = "-";
    // The questions that came up with the keyboard so far, and the answers the inputs went to.
    std::atomic<int> questionsUp_ {0}, answers_ {0};
    // The input the script is at, and the cell it clicked last.
    std::atomic<int> giving_ {-1};
    std::optional<TCell> lastClickGiven_;
    TWindowNames names_;
    QPointer<QMessageBox> lastQuestion_;
};

unsigned SeedFor(int family, int state)
{
    if (const char* given = std::getenv("VARNOLT_MATRIX_SEED"))
        return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    return static_cast<unsigned>(0x5eed + 97 * family + 13 * state);
}

TEST_P(QtRealWindowInputMatrix, EveryInputActsWhereItWasGivenAndNoneIsLost)
{
    const unsigned seed = SeedFor(std::get<0>(GetParam()), std::get<1>(GetParam()));
    SCOPED_TRACE("seed " + std::to_string(seed) + " (VARNOLT_MATRIX_SEED replays it)");
    const TLineState state = State();
    CLadder& ladder = *window->GetLadder();

    // ---- the line brought near its state ----
    if (state == TLineState::kDownloading) {
        // Converted with Ctrl+M, the box that says so closed.
        TRwModalScript converted;
        std::string told;
        converted.Then([&told](QWidget* box) {
            if (auto* shown = qobject_cast<QMessageBox*>(box))
                told = shown->text().toStdString();
            QtTest::KeyInto(box, Qt::Key_Escape);
        });
        ASSERT_TRUE(RwKey(Qt::Key_M, Qt::ControlModifier));
        ASSERT_TRUE(RwEventually([&] { return converted.Done() && QApplication::activeModalWidget() == nullptr; }));
        ASSERT_FALSE(ladder.NeedsRecompiling()) << told;
    } else {
        ASSERT_TRUE(RwClickMenu(Main(), {"O1", "MenuMonitor1"}));
        ASSERT_TRUE(RwEventually([&] { return frame->IsAnyPortMonitoring(); }));
        const std::size_t before = Requests().size();
        ASSERT_TRUE(RwEventually([&] { return Requests().size() >= before + 3; })) << "no monitoring reads";
    }
    // The program is changed: closing it asks whether to save it.
    ladder.SetDirty(true);
    ASSERT_TRUE(RwKeyboardInMain());

    const TCell start {0, 0};
    window->SetCursorPosition(0, true, TWinPoint(start.x, 0));
    const bool monitoring = state == TLineState::kMonitoring;
    const bool acts = state != TLineState::kDownloading;
    const TScript script = TScriptMaker(seed, start, monitoring, acts, BarMenus()).Make(60, 100);
    // A set makes a relay that was off on, a reset one that was on off.
    for (const auto& [relay, set] : script.writes)
        SetRelay(relay, !set);
    std::vector<QPoint> places;
    for (const TInput& in : script.inputs)
        places.push_back(in.kind == TInput::kClickCell        ? CellOnScreen(in.cell)
                         : in.kind == TInput::kClickMenuTitle ? MenuTitleOnScreen(in.menu)
                                                              : QPoint());
    std::string given;
    for (const TInput& in : script.inputs)
        given += "\n  " + in.Describe();
    SCOPED_TRACE("the inputs:" + given);
    const std::uint32_t mainOnScreen = x.TopWindowAt(CellOnScreen(start));
    ASSERT_NE(mainOnScreen, 0u);
    const auto give = [&] { Give(script.inputs, places, mainOnScreen, acts); };

    // A box still up once every input has been taken lost its answer: it is closed, so that the
    // test fails instead of waiting in its loop for ever.
    std::vector<std::string> unanswered;
    int upTicks = 0;
    QTimer boxWatch;
    QObject::connect(&boxWatch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        upTicks = box != nullptr && given_ && x.KeysTaken() >= x.KeysSent() ? upTicks + 1 : 0;
        if (upTicks < 25)
            return;
        unanswered.push_back(box->text().toStdString());
        box->reject();
        upTicks = 0;
    });
    boxWatch.start(200);

    // ---- the line in its state, the inputs given ----
    std::thread giver;
    struct TJoin {
        std::thread& thread;
        ~TJoin()
        {
            if (thread.joinable())
                thread.join();
        }
    } joinGiver {giver};
    std::unique_ptr<TTrailWatch> watch;
    const auto giveFromAThread = [&] {
        giver = std::thread([&] {
            give();
            given_ = true;
        });
    };
    // Every input taken, and what they brought about, while the line is in its state (for a
    // download, from inside its dialog's loop, the PLC keeping its answer meanwhile).
    TTrail acted;
    const auto takeInputs = [&] {
        RW_ASSERT_TRUE(given_) << "the inputs never went: at input " << giving_ << ", the windows shown:" << WindowsShown();
        // (Behind a download's dialog, a click on the main window may be the window manager's
        // alone, which gives the dialog the keyboard for it: there the keys are counted.)
        const int sent = acts ? x.Sent() : x.KeysSent();
        RW_ASSERT_TRUE((acts ? x.Taken() : x.KeysTaken()) >= sent)
            << "the program never took some of the inputs: " << (acts ? x.Taken() : x.KeysTaken()) << " of " << sent
            << "; the keyboard on the server is in " << KeyboardOnTheServer() << "; the keys not taken:"
            << x.KeysNotTaken([this](std::uint32_t id) { return names_.Name(id); });
        if (acts) {
            RW_EXPECT_TRUE(watch->Without("status").size() >= script.trail.size());
        } else {
            Settle();
            EXPECT_FALSE(release_) << "the inputs were taken only once the line was free";
        }
        acted = watch->Without("status");
    };
    switch (state) {
    case TLineState::kMonitoring:
        watch = std::make_unique<TTrailWatch>([this] { return Look(); }, names_);
        giveFromAThread();
        takeInputs();
        break;
    case TLineState::kSilent:
        SwitchOff();
        watch = std::make_unique<TTrailWatch>([this] { return Look(); }, names_);
        giveFromAThread();
        takeInputs();
        break;
    case TLineState::kSetWaiting: {
        SwitchOff();
        RW_ASSERT_TRUE(SaysItDoesNotAnswer());
        // `s` on the first relay: the set goes to the line and waits for the silent PLC, which keeps
        // the wait from running out (the port's clock stands still) until the inputs have acted.
        ASSERT_TRUE(RwKeyboardInMain());
        x.TypeKey('s');
        ASSERT_TRUE(RwEventually([] { return CommandUnderWay(); }));
        link->Far(0).SayBusy();
        watch = std::make_unique<TTrailWatch>([this] { return Look(); }, names_);
        giveFromAThread();
        takeInputs();
        break;
    }
    case TLineState::kDownloading: {
        // The PLC keeps its answer to the download's request until the inputs have been taken;
        // the download's box at its end is answered with Enter as the user reads it.
        TRwModalScript dialog;
        dialog.ThenIn(QStringLiteral("ProgramDownload"), [&](QWidget* d) {
            watch = std::make_unique<TTrailWatch>([this] { return Look(); }, names_);
            TRwModalScript::PressButton(d, "Download");
            struct TLetGo {
                std::atomic<bool>& release;
                ~TLetGo() { release = true; }
            } letGo {release_};
            takeInputs();
        });
        bool answered = false;
        dialog.ThenIn(QString::fromLatin1(kPictureDialogName), [&](QWidget* box) {
            ASSERT_TRUE(RwWaitUntilActive(box));
            x.TypeKey(TXServerInput::kReturn);
            answered = true;
        });
        // The dialog starts the PLC again and closes by itself.
        dialog.ThenIn(QStringLiteral("ProgramDownload"), [](QWidget*) {});
        HoldAt([kvx = Family().kvx](const std::string& frame) { return IsDownloadRequest(frame, kvx); }, give);
        ASSERT_TRUE(RwClickMenu(Main(), {"O1", "MenuDownload1"}));
        ASSERT_TRUE(RwEventually([&] { return dialog.Done() && QApplication::activeModalWidget() == nullptr; }))
            << dialog.Describe();
        EXPECT_TRUE(answered);
        EXPECT_TRUE(dialog.Unexpected().empty()) << dialog.Unexpected().front();
        break;
    }
    }
    if (HasFatalFailure())
        return;

    EXPECT_EQ(Joined(acted), Joined(script.trail)) << "what the inputs brought about, in order";
    for (const std::string& box : unanswered)
        ADD_FAILURE() << "a box kept waiting for its answer: " << box;
    ASSERT_TRUE(WindowThere()) << "the program's window closed";
    if (acts) {
        EXPECT_EQ(CellText({ladder.GetCurrentRungIndex(), ladder.GetCurrentInPos().x}), CellText(script.cursor));
    }
    EXPECT_TRUE(ladder.IsDirty()) << "the program was saved";

    // ---- the line's end ----
    ReleaseHold();
    switch (state) {
    case TLineState::kMonitoring: {
        // Each relay was written once, in the order of its key, and no other.
        RW_ASSERT_TRUE(RwLineCommandsDone());
        ASSERT_TRUE(Family().kvx ? kvx->AwaitReadAll() : norvet->AwaitReadAll());
        std::vector<std::pair<int, bool>> written;
        for (const std::string& frame : Requests())
            if (const auto w = BitWrite(frame); w.first >= 0)
                written.push_back(w);
        const auto text = [](const std::vector<std::pair<int, bool>>& writes) {
            std::string all;
            for (const auto& [relay, set] : writes)
                all += " " + RelayText(relay) + (set ? "=1" : "=0");
            return all;
        };
        if (text(written) != text(script.writes)) {
            // The requests other than the monitoring's reads (those that come once or twice).
            std::map<std::string, int> count;
            for (const std::string& frame : Requests())
                ++count[frame];
            std::string rare;
            for (const std::string& frame : Requests())
                if (count[frame] <= 2)
                    rare += "\n  " + frame;
            ADD_FAILURE() << "the relays written:" << text(written) << "\nthe script's:" << text(script.writes)
                          << "\nthe requests other than reads:" << rare;
        }
        for (int r = 0; r < kRungs; ++r)
            for (int c = 0; c < kColumns; ++c) {
                const int relay = RelayOf({r, c});
                const auto w = std::find_if(script.writes.begin(), script.writes.end(),
                                            [relay](const auto& one) { return one.first == relay; });
                EXPECT_EQ(Relay(relay), w != script.writes.end() && w->second) << RelayText(relay);
            }
        // Monitoring still reads.
        const std::size_t before = Requests().size();
        RW_EXPECT_TRUE(Requests().size() >= before + 3);
        EXPECT_TRUE(frame->IsAnyPortMonitoring());
        break;
    }
    case TLineState::kSilent:
        RW_EXPECT_TRUE(SaysItDoesNotAnswer());
        EXPECT_TRUE(frame->IsAnyPortMonitoring());
        break;
    case TLineState::kSetWaiting: {
        // The set the PLC never answered is told, then that the PLC does not answer.
        link->Far(0).SayHolding();
        const std::string notTaken = "The PLC did not take the write of " + RelayText(RelayOf(start)) + ".";
        RW_EXPECT_TRUE(frame->StatusBar->SimpleText() == notTaken) << "said:" << Joined(watch->Only("status"));
        // The user goes on (a key clears the status line): the line says again that the PLC does
        // not answer.
        x.TypeKey(kRight);
        RW_EXPECT_TRUE(SaysItDoesNotAnswer()) << "said:" << Joined(watch->Only("status"));
        EXPECT_TRUE(frame->IsAnyPortMonitoring());
        break;
    }
    case TLineState::kDownloading: {
        // The download went to its end, its box answered.
        EXPECT_EQ(Family().kvx ? kvx->Program() : norvet->Program(), ladder.Code().bytes) << "the program sent";
        // Nothing given while the dialog was up acts now: a click and a key act, and nothing else.
        ASSERT_TRUE(RwKeyboardInMain());
        // (A cell other than the last one clicked, which the desktop would take for its second
        // click: one clicked behind the dialog counts, as the desktop saw it.)
        TCell at {1, 2};
        if (lastClickGiven_ && *lastClickGiven_ == at)
            at = {2, 1};
        const TCell right {at.rung, at.x + 1};
        x.ClickOnScreen(CellOnScreen(at));
        x.TypeKey(kRight);
        RW_EXPECT_TRUE(CellText({ladder.GetCurrentRungIndex(), ladder.GetCurrentInPos().x}) == CellText(right));
        Settle();
        const TTrail all = watch->Without("status");
        const TTrail after(all.begin() + static_cast<std::ptrdiff_t>(std::min(acted.size(), all.size())), all.end());
        EXPECT_EQ(Joined(after), Joined({"modal TMessageDialog", "modal ProgramDownload", "modal -",
                                         "cursor " + CellText(at), "cursor " + CellText(right)}));
        break;
    }
    }
}

// (Named as the real-window tests the X server's runs pick.)
INSTANTIATE_TEST_SUITE_P(QtRealWindowEachFamilyAndLineState, QtRealWindowInputMatrix,
                         ::testing::Combine(::testing::Range(0, int(std::size(kFamilies))),
                                            ::testing::Range(0, int(std::size(kStates)))),
                         [](const auto& info) {
                             return std::string(kFamilies[std::get<0>(info.param)].name) + "_" +
                                    kStates[std::get<1>(info.param)].name;
                         });

} // namespace
