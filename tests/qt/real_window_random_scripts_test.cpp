// Random scripts of user input on the real windows, through the X server, while the program
// monitors a simulated PLC of each family at the line's real speed: keys in the ladder (arrows,
// `s` and `r` on the relays of the program that monitors, instruction letters in the programs
// edited), clicks on cells, looks into the menus, activations (a click into another program,
// Ctrl+Tab, the Window menu), Point Write and Direct Set/Reset opened, used and closed, and the
// save question answered. A script is given twice from the same files and PLC: slowly, each input
// once the program has handled the one before, and fast, 20 to 60 ms apart without waiting for
// the program (only for the X server to show a window an input is meant for). Both end in the
// same state: the files of the folder byte for byte, the PLC's memory, the windows up and the
// active one, every program with its cursor.
//
// The slow run chooses each input from the seed and what is up at that moment (a box that came
// is answered, a menu opened is closed, a dialog that refused what was typed into it twice is
// left with Escape, and once the script has its length, what is still up is closed as a user
// would), and records it; the fast run gives the recorded inputs.
// VARNOLT_SCRIPT_SEED=n runs that seed alone (VARNOLT_SCRIPT_FAMILY=name in one family);
// VARNOLT_SCRIPT_SEEDS=count runs that many seeds from it (a longer hunt, by hand);
// VARNOLT_SCRIPT_TRACE=1 tells each input of the slow run as it is given.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(VARNOLT_HAVE_XCB)
#include <xcb/xcb.h>
#endif

#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "families/plc_factory.h"
#include "ladder/ladder.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "platform/ui/window_thread.h"
#include "plc/link/line_worker.h"
#include "plc/plc.h"
#include "qt/monkey/monkey_hands.h"
#include "qt/monkey/monkey_user.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/application_probe.h"
#include "x_server_input.h"

namespace random_scripts {

// ---- what the X server shows ---------------------------------------------------------------------

// The top-level windows as the X server has them, asked on a connection of its own (from any one
// thread): where the keyboard is and which window lies on top at a point of the screen, each told
// as "main" (the program's main window), "menu" (an open menu), "none", or the window's title.
class TXWindows {
public:
    TXWindows()
    {
#if defined(VARNOLT_HAVE_XCB)
        c_ = xcb_connect(nullptr, nullptr);
        if (c_ == nullptr || xcb_connection_has_error(c_) != 0) {
            if (c_ != nullptr)
                xcb_disconnect(c_);
            c_ = nullptr;
            return;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        type_ = Atom("_NET_WM_WINDOW_TYPE");
        tooltip_ = Atom("_NET_WM_WINDOW_TYPE_TOOLTIP");
#endif
    }
    ~TXWindows()
    {
#if defined(VARNOLT_HAVE_XCB)
        if (c_ != nullptr)
            xcb_disconnect(c_);
#endif
    }
    TXWindows(const TXWindows&) = delete;
    TXWindows& operator=(const TXWindows&) = delete;

    bool Ready() const { return c_ != nullptr; }
    void SetMain(std::uint32_t window) { mainTop_ = TopOf(window); }

    // The window the server gives the keyboard to.
    std::string Focus()
    {
#if defined(VARNOLT_HAVE_XCB)
        std::uint32_t focus = 0;
        if (xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)) {
            focus = r->focus;
            std::free(r);
        }
        if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == root_)
            return "none";
        return Name(TopOf(focus));
#else
        return "none";
#endif
    }

    // The window on top at a point of the screen (a tool tip is looked through), or an open menu
    // there: it holds the pointer.
    std::string TopAt(QPoint at)
    {
#if defined(VARNOLT_HAVE_XCB)
        std::vector<std::uint32_t> children;
        if (xcb_query_tree_reply_t* r = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr)) {
            const xcb_window_t* w = xcb_query_tree_children(r);
            children.assign(w, w + xcb_query_tree_children_length(r));
            std::free(r);
        }
        // An open menu has the pointer wherever the window manager stacked it.
        std::string top;
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            bool overrideRedirect = false;
            if (!Viewable(*it, overrideRedirect))
                continue;
            if (overrideRedirect && !IsMenu(*it))
                continue;
            xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, *it), nullptr);
            if (g == nullptr)
                continue;
            const QRect r(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
            std::free(g);
            if (!r.contains(at))
                continue;
            if (overrideRedirect)
                return "menu";
            if (top.empty())
                top = Name(*it);
        }
        if (!top.empty())
            return top;
#else
        (void)at;
#endif
        return "none";
    }

private:
#if defined(VARNOLT_HAVE_XCB)
    xcb_atom_t Atom(const char* name)
    {
        xcb_atom_t atom = XCB_NONE;
        if (xcb_intern_atom_reply_t* r =
                xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name), nullptr)) {
            atom = r->atom;
            std::free(r);
        }
        return atom;
    }
    bool Viewable(std::uint32_t w, bool& overrideRedirect)
    {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
        if (a == nullptr)
            return false;
        const bool viewable = a->map_state == XCB_MAP_STATE_VIEWABLE;
        overrideRedirect = a->override_redirect != 0;
        std::free(a);
        return viewable;
    }
    // A window of the program's over the others that is no tool tip: an open menu or list.
    bool IsMenu(std::uint32_t top)
    {
        for (std::uint32_t w : Subtree(top)) {
            xcb_get_property_reply_t* p =
                xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, type_, XCB_ATOM_ATOM, 0, 8), nullptr);
            if (p == nullptr)
                continue;
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(p));
            const int n = xcb_get_property_value_length(p) / int(sizeof(xcb_atom_t));
            bool tip = false;
            for (int i = 0; i < n; ++i)
                tip = tip || atoms[i] == tooltip_;
            std::free(p);
            if (n > 0)
                return !tip;
        }
        return true;
    }
    // The window and those inside it, a few levels down (a frame holds the window it frames).
    std::vector<std::uint32_t> Subtree(std::uint32_t top)
    {
        std::vector<std::uint32_t> all {top};
        for (std::size_t i = 0; i < all.size() && all.size() < 64; ++i) {
            xcb_query_tree_reply_t* r = xcb_query_tree_reply(c_, xcb_query_tree(c_, all[i]), nullptr);
            if (r == nullptr)
                continue;
            const xcb_window_t* w = xcb_query_tree_children(r);
            all.insert(all.end(), w, w + xcb_query_tree_children_length(r));
            std::free(r);
        }
        return all;
    }
    std::string Name(std::uint32_t top)
    {
        if (top == mainTop_)
            return "main";
        for (std::uint32_t w : Subtree(top)) {
            xcb_get_property_reply_t* p = xcb_get_property_reply(
                c_, xcb_get_property(c_, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
            if (p == nullptr)
                continue;
            const std::string name(static_cast<const char*>(xcb_get_property_value(p)),
                                   std::size_t(xcb_get_property_value_length(p)));
            std::free(p);
            if (!name.empty())
                return "\"" + name + "\"";
        }
        return "untitled";
    }
#endif
    std::uint32_t TopOf(std::uint32_t w)
    {
#if defined(VARNOLT_HAVE_XCB)
        for (int depth = 0; depth < 16; ++depth) {
            xcb_query_tree_reply_t* r = xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr);
            if (r == nullptr)
                return w;
            const xcb_window_t parent = r->parent;
            std::free(r);
            if (parent == root_ || parent == XCB_NONE)
                return w;
            w = parent;
        }
#endif
        return w;
    }

#if defined(VARNOLT_HAVE_XCB)
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    xcb_atom_t type_ = XCB_NONE;
    xcb_atom_t tooltip_ = XCB_NONE;
#else
    void* c_ = nullptr;
#endif
    std::uint32_t mainTop_ = 0;
};

// ---- a script --------------------------------------------------------------------------------

constexpr std::uint32_t kLeft = 0xff51, kUp = 0xff52, kRight = 0xff53, kDown = 0xff54, kShift = 0xffe1;

// One input as the user gives it, and the window the server must show it in first: where the
// keyboard is for a key, the window on top at the point for a click.
struct TInput {
    bool click = false;
    std::uint32_t keysym = 0, modifier = 0;
    QPoint at;
    std::string target;
    std::string what;
};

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

std::string Describe(const std::vector<TInput>& inputs)
{
    std::string text;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        text += "\n  " + std::to_string(i) + ": " + inputs[i].what + " in " + inputs[i].target;
    return text;
}

// A family's PLC on COM1.
struct TFamilyRow {
    const char* name;
    const char* model;
    bool kvx;
    TSimFamily family;
    // Run by default; the others only when VARNOLT_SCRIPT_FAMILY names them (by hand: a run
    // holds the X server's keyboard and pointer for its length).
    bool byDefault;
};

void PrintTo(const TFamilyRow& row, std::ostream* os) { *os << row.name; }

std::string PortOf(const std::string& model, std::string& rate)
{
    short port = 0;
    std::string dataBits, parity, stopBits;
    CreatePlcByName(model)->GetPlcDefaultComParameter(port, rate, dataBits, parity, stopBits);
    return "[COM1]\r\nBaudRate=" + rate + "\r\nDataLength=" + dataBits + "\r\nParity=" + parity + "\r\nStopBits=" +
           stopBits + "\r\n";
}

std::map<std::string, std::string> FilesOf(const std::string& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[std::filesystem::relative(entry.path(), root).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// VARNOLT_SCRIPT_TRACE=1 tells on stderr each input given and why the program is not at rest.
bool Tracing()
{
    static const bool on = std::getenv("VARNOLT_SCRIPT_TRACE") != nullptr;
    return on;
}

long EnvNumber(const char* name, long otherwise)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : otherwise;
}

// Ends the loops of whatever is up once a run is over, a step each tick of a timer (whatever loop
// runs then: a box over a dialog runs its own inside the dialog's): the open menu closed, else the
// modal window on top, a box or dialog rejected, a form closed. The window asked is asked again
// only after a while, so that a close that brings up a box of its own is not repeated under it.
class TUpCloser {
public:
    void Step()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || (modal == asked_ && !askedAt_.hasExpired(1000)))
            return;
        asked_ = modal;
        askedAt_.start();
        QMetaObject::invokeMethod(modal, qobject_cast<QDialog*>(modal) != nullptr ? "reject" : "close",
                                  Qt::QueuedConnection);
    }
    static bool NothingUp()
    {
        return QApplication::activePopupWidget() == nullptr && QApplication::activeModalWidget() == nullptr;
    }

private:
    QPointer<QWidget> asked_;
    QElapsedTimer askedAt_;
};

class QtRealWindowRandomScripts : public QtTest, public ::testing::WithParamInterface<TFamilyRow> {
protected:
    void SetUp() override
    {
        if (!x.Typing() || !xw_.Ready())
            GTEST_SKIP() << "input through the X server's test extension";
        port_ = PortOf(GetParam().model, rate_);
        link_ = std::make_unique<TSimLink>(1, port_, 1.0);
        folder_ = link_->Folder().Path();
        IniWriteString(link_->IniFile(), "Preferences", "Default PLC", GetParam().model);
        std::filesystem::create_directories(folder_ + "/program");
        previousProgram_ = SetProgramPath(folder_ + "/program/varnolt");
        for (const char* name : {"a", "b", "c"})
            WriteProgram(folder_ + "/" + name + ".LDR", name[0] - 'a');
        start_ = FilesOf(folder_);
    }
    void TearDown() override
    {
        EndRun();
        if (link_)
            SetProgramPath(previousProgram_);
        link_.reset();
        SetIniFileNameOverride("");
        QtTest::TearDown();
    }

    // A program of relay contacts over an output, and END.
    void WriteProgram(const std::string& path, int n)
    {
        CLadder doc(std::make_unique<CRungParameters>(link_->IniFile()));
        doc.SetPlc(CreatePlcByName(GetParam().model));
        doc.InitializeFunctionAreaSettings();
        PutElement(doc, 0, 1001, TWinPoint(0, 0), {"M00" + std::to_string(10 + n)});
        PutElement(doc, 0, 1001, TWinPoint(0, 1), {"M00" + std::to_string(20 + n)});
        PutElement(doc, 0, 1001, TWinPoint(0, 2), {"M00" + std::to_string(30 + n)});
        PutElement(doc, 0, 1003, TWinPoint(1, 0), {"Q000" + std::to_string(n)});
        doc.AppendRung();
        PutElement(doc, 1, 1014, TWinPoint(0, 0), {});
        doc.RecalculateRungStartPixels();
        doc.SetFilename(path);
        ASSERT_TRUE(doc.WriteLadderFile()) << path;
    }

    // ---- a run from the start ----

    void StartRun()
    {
        // The folder as it was made.
        for (const auto& [name, bytes] : FilesOf(folder_))
            if (!start_.count(name))
                std::filesystem::remove(folder_ + "/" + name);
        for (const auto& [name, bytes] : start_) {
            std::ofstream out(folder_ + "/" + name, std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        const TFamilyRow& row = GetParam();
        if (row.kvx) {
            kvx_ = std::make_unique<TKvxPlcSim>(link_->Far(0));
            kvx_->SetLineRate(std::stoi(rate_));
            kvx_->SetDeliveredAtTheirTime(true);
            kvx_->SetRunning(true);
            kvx_->Start();
        } else {
            norvet_ = std::make_unique<TNorvetPlcSim>(link_->Far(0));
            norvet_->SetFamily(row.family, CreatePlcByName(row.model)->GetPLCExtensionType());
            norvet_->SetLineRate(std::stoi(rate_));
            norvet_->SetDeliveredAtTheirTime(true);
            norvet_->SetRunning(true);
            norvet_->Start();
        }
        SetIniFileNameOverride(link_->IniFile());
        InstallLadderEditor();
        frame = ShowMainWindow({"varnolt", folder_ + "/a.LDR"});
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(frame->OpenLadderFile(folder_ + "/b.LDR"));
        ASSERT_TRUE(frame->OpenLadderFile(folder_ + "/c.LDR"));
        Settle();
        ASSERT_EQ(frame->LadderWindowCount(), 3);
        for (int n = 0; n < 3; ++n) {
            auto* child = dynamic_cast<TMDIChild*>(frame->LadderWindow(n));
            ASSERT_NE(child, nullptr);
            child->SetCursorPosition(0, true, TWinPoint(0, 0));
            child->InvalidateLadder();
        }
        ASSERT_TRUE(RwClickMenu(Main(), {"Window1", "MenuTileVertical1"}));
        auto* a = dynamic_cast<TMDIChild*>(frame->LadderWindow(0));
        a->BringToFront();
        ASSERT_TRUE(RwEventually([&] { return frame->ActiveMDIChild() == a; }));
        ASSERT_TRUE(RwClickMenu(Main(), {"O1", "MenuMonitor1"}));
        ASSERT_TRUE(RwEventually([&] { return frame->IsAnyPortMonitoring(); }));
        ASSERT_TRUE(RwEventually([&] { return Requests() >= 3; })) << "no monitoring reads";
        ASSERT_TRUE(RwKeyboardInMain());
        ASSERT_TRUE(RwDesktopSettled());
        xw_.SetMain(TXServerInput::Window(Main()));
    }

    void EndRun()
    {
        if (frame != nullptr) {
            TUpCloser closer;
            QTimer poll;
            poll.setInterval(15);
            QObject::connect(&poll, &QTimer::timeout, &poll, [&closer] { closer.Step(); });
            poll.start();
            EXPECT_TRUE(RwEventually(TUpCloser::NothingUp)) << "a window of the program's does not close";
            poll.stop();
            if (frame->IsAnyPortMonitoring())
                frame->StopAllMonitoring();
            DropUnsavedChanges(*frame);
            CloseAndFreeMainWindow(frame);
            frame = nullptr;
            SetLadderWindowMaker({});
            TApplicationProbe::ResetState(*Application());
        }
        if (norvet_)
            norvet_->Stop();
        if (kvx_)
            kvx_->Stop();
        norvet_.reset();
        kvx_.reset();
    }

    int Requests() const
    {
        return norvet_ ? int(norvet_->Requests().size()) : 0x7fffffff;
    }

    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }
    QMdiArea* Area() { return Main()->findChild<QMdiArea*>(); }
    TMDIChild* ActiveChild() { return dynamic_cast<TMDIChild*>(frame->ActiveMDIChild()); }

    // The program has handled all input given and is at rest: the X server's input taken, no
    // command of the user's on the line or waiting for it, and the program and the server agree
    // on the window that has the keyboard (or a menu open is on the screen). Asks nothing of Qt's
    // event loop: it is asked from a timer, in whatever loop runs.
    bool AtRest() { return WhyNotAtRest().empty(); }
    std::string WhyNotAtRest()
    {
        if (x.Taken() < x.Sent())
            return "input not taken: " + std::to_string(x.Taken()) + " of " + std::to_string(x.Sent());
        if (CommandUnderWay() || CommandWaitsForLine() || PostedWorkWaits())
            return "a command on the line";
        if (QWidget* popup = QApplication::activePopupWidget()) {
            const std::string top = xw_.TopAt(RwServerPoint(popup, popup->rect().center()));
            if (popup->isVisible() && top == "menu")
                return {};
            const QRect at = RwServerClient(popup);
            return "a menu not shown: " + top + (RwServerMapped(popup) ? " (mapped" : " (not mapped") + " at " +
                   std::to_string(at.x()) + "," + std::to_string(at.y()) + " " + std::to_string(at.width()) + "x" +
                   std::to_string(at.height()) + ", " + popup->metaObject()->className() + " " +
                   popup->objectName().toStdString() + ")";
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->objectName() == QLatin1String("LinkWait"))
            return "the wait's window";
        QWidget* active = modal != nullptr ? modal : QApplication::activeWindow();
        QWidget* keyboard = QApplication::focusWidget();
        if (active == nullptr || !active->isVisible())
            return "no active window";
        if (keyboard == nullptr || keyboard->window() != active)
            return "the keyboard is elsewhere";
        if (!RwProgramAgrees(active))
            return "the program holds another window active";
        const std::string focus = xw_.Focus();
        if (active == Main() ? focus == "main" : focus != "main" && focus != "none")
            return {};
        return "the server has the keyboard in " + focus + ", Qt in " + active->windowTitle().toStdString();
    }

    // ---- the end state ----

    std::string EndState()
    {
        std::ostringstream s;
        s << "PLC:\n" << (norvet_ ? norvet_->Snapshot() : kvx_->Snapshot()) << "\n";
        s << "active window: " << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none")
          << "\nactive form: " << (Application()->ActiveForm() ? Application()->ActiveForm()->Name() : "none")
          << "\nmodal: " << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->windowTitle().toStdString() : "none")
          << "\nmenu: " << (QApplication::activePopupWidget() ? "open" : "none") << "\n";
        std::vector<std::string> tops;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || top == Main())
                continue;
            std::string line = std::string(top->metaObject()->className()) + " \"" + top->windowTitle().toStdString() + "\"";
            for (QLineEdit* field : top->findChildren<QLineEdit*>())
                if (field->isVisible())
                    line += " [" + field->objectName().toStdString() + "=" + field->text().toStdString() + "]";
            tops.push_back(line);
        }
        std::sort(tops.begin(), tops.end());
        for (const std::string& top : tops)
            s << "window: " << top << "\n";
        TForm* activeChild = frame->ActiveMDIChild();
        for (int n = 0; n < frame->LadderWindowCount(); ++n) {
            auto* child = dynamic_cast<TMDIChild*>(frame->LadderWindow(n));
            if (child == nullptr)
                continue;
            const CLadder& ladder = *child->GetLadder();
            s << "program " << child->Caption() << (child == activeChild ? " (active)" : "")
              << (frame->IsAnyPortMonitoring() ? " monitoring" : "") << (ladder.IsDirty() ? " changed" : "") << " cursor "
              << ladder.GetCurrentRungIndex() << ":" << ladder.GetCurrentInPos().x << "," << ladder.GetCurrentInPos().y
              << "\n"
              << monkey::ProgramText(ladder) << "\n";
        }
        for (const auto& [name, bytes] : FilesOf(folder_))
            s << "file " << name << " " << bytes.size() << " bytes, " << std::hash<std::string>()(bytes) << "\n";
        return s.str();
    }

    // The state once all input is taken and the program is at rest (from a timer, whatever loop
    // runs: a box left up still has its own); what is still up is closed afterwards so that the
    // run ends. False when the program never came to rest.
    bool StateAtRest(std::string& state, const std::function<bool()>& given)
    {
        bool taken = false, rested = false;
        int calm = 0;
        TUpCloser closer;
        QElapsedTimer waited;
        waited.start();
        QTimer poll;
        poll.setInterval(15);
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            if (taken) {
                // Whatever is up is closed, a box over a dialog first, so that the waits below
                // its loops come back.
                closer.Step();
                return;
            }
            if (!given()) {
                waited.start();
                return;
            }
            calm = AtRest() ? calm + 1 : 0;
            if (calm < 4 && !waited.hasExpired(kRwStateWaitMs))
                return;
            rested = calm >= 4;
            state = EndState() + (rested ? std::string() : "not at rest: " + WhyNotAtRest() + "\n");
            taken = true;
            closer.Step();
        });
        poll.start();
        RwEventually([&] { return taken && TUpCloser::NothingUp(); }, 10 * 60 * 1000);
        poll.stop();
        return rested;
    }

    // ---- the slow run: each input chosen once the program has handled the one before ----

    class TChooser;
    std::vector<TInput> SlowRun(unsigned seed, std::string& state);
    std::string FastRun(unsigned seed, const std::vector<TInput>& inputs);

    TXServerInput x;
    TXWindows xw_;
    TMDIFrame* frame = nullptr;
    std::unique_ptr<TSimLink> link_;
    std::unique_ptr<TNorvetPlcSim> norvet_;
    std::unique_ptr<TKvxPlcSim> kvx_;
    std::string folder_, port_, rate_, previousProgram_;
    std::map<std::string, std::string> start_;
};

// Chooses the next input from the seed and what is up, and gives it. A plan is a few inputs in a
// row (a menu opened and an item clicked, a value typed into Point Write); each of its steps
// looks first whether what it is for is up, else the plan is dropped and what came is answered.
class QtRealWindowRandomScripts::TChooser {
public:
    using TStep = std::function<bool(TInput&)>;

    TChooser(QtRealWindowRandomScripts& t, unsigned seed) : t_(t), random_(seed)
    {
        length_ = 40 + int(random_() % 41);
    }

    bool Finished() const { return finished_; }
    const std::vector<TInput>& Inputs() const { return inputs_; }
    std::string failure;

    // One input, the program being at rest.
    void Next()
    {
        TInput input;
        bool chosen = false;
        // Past its length the script only closes what is still up, as a user who is done would.
        if (int(inputs_.size()) >= length_)
            plan_.clear();
        while (!plan_.empty() && !chosen) {
            TStep step = std::move(plan_.front());
            plan_.pop_front();
            chosen = step(input);
            if (!chosen)
                plan_.clear();
        }
        if (!chosen)
            chosen = Answer(input);
        if (!chosen) {
            if (int(inputs_.size()) >= length_) {
                finished_ = true;
                return;
            }
            Act(input);
        }
        Give(input);
        if (int(inputs_.size()) > length_ + 60) {
            failure = "the script does not come to an end";
            finished_ = true;
        }
    }

private:
    int Pick(int n) { return int(random_() % unsigned(n)); }

    void Give(TInput& input)
    {
        if (input.click) {
            input.target = t_.xw_.TopAt(input.at);
            t_.x.ClickOnScreen(input.at);
        } else {
            input.target = t_.xw_.Focus();
            t_.x.TypeKey(input.keysym, input.modifier);
        }
        inputs_.push_back(input);
        if (Tracing())
            std::fprintf(stderr, "slow input %zu: %s in %s\n", inputs_.size() - 1, input.what.c_str(), input.target.c_str());
        if (input.click)
            lastClicks_.push_back({int(inputs_.size()) - 1, input.at});
    }

    static TInput Key(std::uint32_t keysym, const std::string& what, std::uint32_t modifier = 0)
    {
        TInput input;
        input.keysym = keysym;
        input.modifier = modifier;
        input.what = what;
        return input;
    }
    TInput Click(QWidget* w, QPoint local, const std::string& what)
    {
        TInput input;
        input.click = true;
        input.at = RwServerPoint(w, local);
        input.what = what;
        return input;
    }
    // A click where no click was given a moment before (the fast run would make a double click
    // of two): moved aside a little.
    QPoint AwayFromLastClicks(QWidget* w, QPoint local)
    {
        for (int tries = 0; tries < 8; ++tries) {
            const QPoint global = RwServerPoint(w, local);
            bool near = false;
            for (const auto& [index, at] : lastClicks_)
                near = near || (int(inputs_.size()) - index < 12 && (at - global).manhattanLength() < 24);
            if (!near)
                break;
            local += QPoint(29, 0);
        }
        return local;
    }
    // The characters of a text typed, each its key (capitals with Shift).
    std::vector<TStep> TypeSteps(const std::string& text, const std::function<bool()>& still)
    {
        std::vector<TStep> steps;
        for (char c : text)
            steps.push_back([c, still](TInput& input) {
                if (!still())
                    return false;
                const bool upper = c >= 'A' && c <= 'Z';
                input = Key(std::uint32_t(upper ? c - 'A' + 'a' : c), std::string("'") + c + "'", upper ? kShift : 0);
                return true;
            });
        return steps;
    }
    void Plan(std::vector<TStep> steps)
    {
        for (auto& step : steps)
            plan_.push_back(std::move(step));
    }

    // A menu or a window that came up is answered; false when the user is in the main window
    // with nothing open.
    bool Answer(TInput& input)
    {
        if (QApplication::activePopupWidget() != nullptr) {
            input = Key(TXServerInput::kEscape, "Escape on the menu");
            return true;
        }
        if (QWidget* modal = QApplication::activeModalWidget())
            return AnswerModal(modal, input);
        QWidget* active = QApplication::activeWindow();
        if (active != nullptr && active != t_.Main()) {
            // An online window the user is done with: its Close.
            if (QAbstractButton* close = TRwModalScript::FindButton(active, QStringLiteral("Close"))) {
                input = Click(close, close->rect().center(), "Close of " + active->windowTitle().toStdString());
                return true;
            }
            input = Key(TXServerInput::kEscape, "Escape in " + active->windowTitle().toStdString());
            return true;
        }
        return false;
    }

    bool AnswerModal(QWidget* modal, TInput& input)
    {
        const std::string title = modal->windowTitle().toStdString();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            std::vector<QAbstractButton*> buttons;
            for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
                if (b->isVisible() && b->text().remove(QLatin1Char('&')) != QStringLiteral("Help"))
                    buttons.push_back(b);
            std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* l, QAbstractButton* r) {
                return l->text() < r->text();
            });
            if (buttons.empty()) {
                input = Key(TXServerInput::kReturn, "Enter on the box " + title);
                return true;
            }
            QAbstractButton* b = buttons[std::size_t(Pick(int(buttons.size())))];
            input = Click(b, b->rect().center(), b->text().remove(QLatin1Char('&')).toStdString() + " on the box \"" +
                                                     box->text().toStdString() + "\"");
            return true;
        }
        QWidget* focus = QApplication::focusWidget();
        // A dialog still up after it was answered twice (it refused what was typed) is left with
        // Escape, as is every dialog once the script has come to its length.
        if (modal != refusing_) {
            refusing_ = modal;
            refusals_ = 0;
        }
        if (int(inputs_.size()) >= length_ || refusals_++ >= 2) {
            input = Key(TXServerInput::kEscape, "Escape in " + title);
            return true;
        }
        if (auto* field = qobject_cast<QLineEdit*>(focus); field != nullptr && field->window() == modal) {
            // An operand typed into the dialog of the instruction chosen, and Enter.
            static const char* const operands[] = {"M0014", "M0025", "Q0003", "I0002", "T001"};
            const std::string text = operands[Pick(5)];
            const QPointer<QWidget> held(modal);
            const auto still = [held] { return held != nullptr && QApplication::activeModalWidget() == held; };
            std::vector<TStep> steps = TypeSteps(text, still);
            TStep first = std::move(steps.front());
            steps.erase(steps.begin());
            steps.push_back([still, title](TInput& in) {
                if (!still())
                    return false;
                in = Key(TXServerInput::kReturn, "Enter in " + title);
                return true;
            });
            Plan(std::move(steps));
            return first(input);
        }
        if (Pick(5) == 0) {
            input = Key(TXServerInput::kEscape, "Escape in " + title);
            return true;
        }
        input = Key(TXServerInput::kReturn, "Enter in " + title);
        return true;
    }

    // An action of the user's in the main window.
    void Act(TInput& input)
    {
        TMDIChild* active = t_.ActiveChild();
        const bool monitoring = active != nullptr && t_.frame->IsAnyPortMonitoring();
        // Once monitoring was started, keys only: the menus and the programs are laid out anew
        // when the PLC has answered, however late, and what lies under the pointer is what the
        // screen shows when a click comes; a key means the same either way.
        const bool starting = monitorStartedAt_ >= 0;
        for (;;) {
            const int pick = Pick(13);
            if (starting && pick > 3 && pick != 7)
                continue;
            switch (pick) {
            case 0:
            case 1:
            case 2: {
                static const std::uint32_t arrows[] = {kLeft, kUp, kRight, kDown};
                static const char* const names[] = {"Left", "Up", "Right", "Down"};
                const int k = Pick(4);
                input = Key(arrows[k], names[k]);
                return;
            }
            case 3:
                if (monitoring) {
                    const bool set = Pick(2) == 0;
                    input = Key(set ? 's' : 'r', set ? "s" : "r");
                    return;
                }
                if (active != nullptr) {
                    static const char letters[] = {'l', 'a', 'o', 'n', 's'};
                    const char c = letters[Pick(5)];
                    input = Key(std::uint32_t(c), std::string("instruction key ") + c);
                    return;
                }
                break;
            case 4:
            case 5:
                if (ClickCell(input))
                    return;
                break;
            case 6:
                if (OpenMenu(input, Pick(100)))
                    return;
                break;
            case 7:
                input = Key(TXServerInput::kTab, "Ctrl+Tab", TXServerInput::kControl);
                return;
            case 8:
                if (WindowMenu(input))
                    return;
                break;
            case 9:
                if (monitoring && OnlineWindow(input, Pick(2) == 0))
                    return;
                break;
            case 10:
                // Ctrl+F4 on a program edited, while two stay: its question if it was changed.
                if (active != nullptr && !monitoring && t_.frame->LadderWindowCount() > 2) {
                    input = Key(TXServerInput::kF4, "Ctrl+F4", TXServerInput::kControl);
                    return;
                }
                break;
            case 11:
                if (ToggleMonitoring(input))
                    return;
                break;
            default:
                if (ClickCell(input))
                    return;
                break;
            }
        }
    }

    // A click on a cell of one of the programs.
    bool ClickCell(TInput& input)
    {

        const QList<QMdiSubWindow*> subs = t_.Area()->subWindowList();
        if (subs.isEmpty())
            return false;
        QMdiSubWindow* sub = subs[Pick(int(subs.size()))];
        auto* child = dynamic_cast<TMDIChild*>(t_.Backend().ComponentOf(sub));
        if (child == nullptr)
            return false;
        QWidget* image = t_.Widget(child->ImgLadder);
        if (image == nullptr || !image->isVisible())
            return false;
        const TWinPoint cell(Pick(3), Pick(4));
        QPoint at = CellOf(child, cell);
        if (!image->rect().contains(at))
            return false;
        at = AwayFromLastClicks(image, at);
        if (!image->rect().contains(at) || !sub->rect().contains(image->mapTo(sub, at)))
            return false;
        input = Click(image, at, "click on " + child->Caption() + " at " + std::to_string(at.x()) + "," + std::to_string(at.y()));
        return true;
    }

    // The menu bar's title of that text, or null.
    QAction* BarMenu(const QString& text)
    {
        for (QAction* a : t_.Main()->menuBar()->actions())
            if (a->menu() != nullptr && a->isVisible() && a->text().remove(QLatin1Char('&')) == text)
                return a;
        return nullptr;
    }
    TInput ClickTitle(QAction* title)
    {
        QMenuBar* bar = t_.Main()->menuBar();
        return Click(bar, bar->actionGeometry(title).center(), "click on the menu " + title->text().remove(QLatin1Char('&')).toStdString());
    }
    // A step that clicks the item of the open menu `menu` that `choose` picks.
    TStep ClickItem(QMenu* menu, std::function<QAction*(QMenu*)> choose)
    {
        const QPointer<QMenu> open(menu);
        return [this, open, choose](TInput& input) {
            if (open == nullptr || QApplication::activePopupWidget() != open)
                return false;
            QAction* item = choose(open);
            if (item == nullptr || !item->isEnabled())
                return false;
            input = Click(open, monkey::MenuItemPoint(open->actionGeometry(item)),
                          "click on the item " + item->text().remove(QLatin1Char('&')).toStdString());
            return true;
        };
    }

    // A look into a menu: its title clicked, then Escape.
    bool OpenMenu(TInput& input, int which)
    {
        std::vector<QAction*> titles;
        for (QAction* a : t_.Main()->menuBar()->actions())
            if (a->menu() != nullptr && a->isVisible() && a->isEnabled())
                titles.push_back(a);
        if (titles.empty())
            return false;
        input = ClickTitle(titles[std::size_t(which) % titles.size()]);
        return true;
    }

    // Window menu: the item of another program.
    bool WindowMenu(TInput& input)
    {
        QAction* title = BarMenu(QStringLiteral("Window"));
        if (title == nullptr)
            return false;
        input = ClickTitle(title);
        const int pick = Pick(8);
        plan_.push_back([this, title, pick](TInput& in) {
            if (QApplication::activePopupWidget() != title->menu())
                return false;
            std::vector<QAction*> programs;
            for (QAction* a : title->menu()->actions())
                if (a->isVisible() && a->text().contains(QStringLiteral(".LDR")))
                    programs.push_back(a);
            if (programs.empty())
                return false;
            QAction* item = programs[std::size_t(pick) % programs.size()];
            return ClickItem(title->menu(), [item](QMenu*) { return item; })(in);
        });
        return true;
    }

    // Online > Monitor: monitoring started or ended.
    bool ToggleMonitoring(TInput& input)
    {
        QAction* title = BarMenu(QStringLiteral("Online"));
        if (title == nullptr)
            return false;
        input = ClickTitle(title);
        plan_.push_back([this, title](TInput& in) {
            const bool starts = !t_.frame->IsAnyPortMonitoring();
            if (!ClickItem(title->menu(), [](QMenu* m) -> QAction* {
                    for (QAction* a : m->actions())
                        if (a->objectName() == QStringLiteral("MenuMonitor1") || a->objectName() == QStringLiteral("MenuMonitor"))
                            return a;
                    return nullptr;
                })(in))
                return false;
            if (starts)
                monitorStartedAt_ = int(inputs_.size());
            return true;
        });
        return true;
    }

    // Point Write (a word written) or Direct Set/Reset (a bit set or reset) from the Online menu,
    // used and closed.
    bool OnlineWindow(TInput& input, bool pointWrite)
    {
        QAction* title = BarMenu(QStringLiteral("Online"));
        if (title == nullptr)
            return false;
        const QString name = pointWrite ? QStringLiteral("WriteOperand") : QStringLiteral("SetReset");
        input = ClickTitle(title);
        plan_.push_back([this, title, name](TInput& in) {
            return ClickItem(title->menu(), [name](QMenu* m) -> QAction* {
                for (QAction* a : m->actions())
                    if (a->objectName().contains(name))
                        return a;
                return nullptr;
            })(in);
        });
        const QString caption = pointWrite ? QStringLiteral("Point Write") : QStringLiteral("Set");
        const auto window = [caption]() -> QWidget* {
            QWidget* active = QApplication::activeWindow();
            return active != nullptr && QApplication::activeModalWidget() == nullptr &&
                           active->windowTitle().contains(caption)
                       ? active
                       : nullptr;
        };
        const auto field = [window](const char* name) -> QWidget* {
            QWidget* w = window();
            return w != nullptr ? w->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
        };
        const auto clickInto = [this, field](const char* name) {
            return [this, field, name](TInput& in) {
                QWidget* f = field(name);
                if (f == nullptr || !f->isVisible())
                    return false;
                in = Click(f, f->rect().center(), std::string("click into ") + name);
                return true;
            };
        };
        const auto still = [window] { return window() != nullptr; };
        const int k = Pick(4);
        if (pointWrite) {
            plan_.push_back(clickInto("TxtWordOperand01"));
            Plan(TypeSteps("D00" + std::to_string(10 + k), still));
            plan_.push_back([still](TInput& in) {
                if (!still())
                    return false;
                in = Key(TXServerInput::kReturn, "Enter on the operand");
                return true;
            });
            plan_.push_back(clickInto("TxtWordNewValue01"));
            Plan(TypeSteps(std::to_string(100 + Pick(900)), still));
            plan_.push_back([still](TInput& in) {
                if (!still())
                    return false;
                in = Key(TXServerInput::kReturn, "Enter on the value");
                return true;
            });
        } else {
            plan_.push_back(clickInto("TxtBitOperand01"));
            Plan(TypeSteps("M00" + std::to_string(40 + k), still));
            plan_.push_back(clickInto(Pick(2) == 0 ? "CmdSet01" : "CmdReset01"));
        }
        plan_.push_back(clickInto(pointWrite ? "CmdCancel" : "CmdClose"));
        return true;
    }

    QtRealWindowRandomScripts& t_;
    std::mt19937 random_;
    int length_ = 0;
    bool finished_ = false;
    std::deque<TStep> plan_;
    std::vector<TInput> inputs_;
    std::vector<std::pair<int, QPoint>> lastClicks_;
    int monitorStartedAt_ = -1;
    // The dialog last answered, and how often: each time again, it refused the answer.
    QPointer<QWidget> refusing_;
    int refusals_ = 0;
};

std::vector<TInput> QtRealWindowRandomScripts::SlowRun(unsigned seed, std::string& state)
{
    StartRun();
    if (HasFatalFailure())
        return {};
    TChooser chooser(*this, seed);
    int calm = 0;
    bool stepping = false;
    QElapsedTimer restless;
    restless.start();
    std::string stuck, lastWhy;
    TUpCloser closer;
    QTimer poll;
    poll.setInterval(15);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (!stuck.empty() || chooser.Finished()) {
            // The run ends: the loops of what is still up end too (a script that did not come to
            // an end may leave a dialog and its box).
            closer.Step();
            return;
        }
        if (stepping)
            return;
        calm = AtRest() ? calm + 1 : 0;
        if (calm < 4) {
            if (Tracing() && restless.hasExpired(2000)) {
                const std::string why = WhyNotAtRest();
                if (why != lastWhy)
                    std::fprintf(stderr, "slow run not at rest: %s\n", why.c_str());
                lastWhy = why;
            }
            if (restless.hasExpired(kRwStateWaitMs))
                stuck = "the program never came to rest after the input " + std::to_string(chooser.Inputs().size()) +
                        ": " + WhyNotAtRest();
            return;
        }
        calm = 0;
        stepping = true;
        chooser.Next();
        stepping = false;
        restless.start();
    });
    poll.start();
    const bool done = RwEventually(
        [&] { return (chooser.Finished() || !stuck.empty()) && TUpCloser::NothingUp(); },
        30 * 60 * 1000);
    poll.stop();
    EXPECT_TRUE(done && stuck.empty() && chooser.failure.empty())
        << stuck << chooser.failure << "\ninputs:" << Describe(chooser.Inputs());
    std::vector<TInput> inputs = chooser.Inputs();
    EXPECT_TRUE(StateAtRest(state, [] { return true; })) << "slow run: no rest at the end";
    EndRun();
    return inputs;
}

std::string QtRealWindowRandomScripts::FastRun(unsigned seed, const std::vector<TInput>& inputs)
{
    StartRun();
    if (HasFatalFailure())
        return {};
    std::atomic<bool> given {false};
    std::string fault;
    const std::uint32_t main = TXServerInput::Window(Main());
    std::atomic<int> sent {0};
    std::thread hand([&, main] {
        TXWindows xw;
        xw.SetMain(main);
        std::mt19937 random(seed * 7919u + 1u);
        for (std::size_t i = 0; i < inputs.size() && fault.empty(); ++i) {
            const TInput& input = inputs[i];
            // Only what the X server shows is waited for: the window the input is meant for.
            const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            for (;;) {
                const std::string now = input.click ? xw.TopAt(input.at) : xw.Focus();
                if (now == input.target)
                    break;
                if (std::chrono::steady_clock::now() > bound) {
                    fault = "input " + std::to_string(i) + " (" + input.what + "): the server never showed " +
                            input.target + ", it shows " + now;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            if (!fault.empty())
                break;
            if (input.click)
                x.ClickOnScreen(input.at);
            else
                x.TypeKey(input.keysym, input.modifier);
            ++sent;
            std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 41));
        }
        given = true;
    });
    // What the program showed as the inputs came, for a difference's message.
    std::vector<std::string> seen;
    QTimer watch;
    watch.setInterval(2);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* popup = QApplication::activePopupWidget();
        TForm* child = frame != nullptr ? frame->ActiveMDIChild() : nullptr;
        auto* program = dynamic_cast<TMDIChild*>(child);
        const CLadder* ladder = program != nullptr ? program->GetLadder() : nullptr;
        const std::string now =
            std::string(frame != nullptr && frame->IsAnyPortMonitoring() ? "monitoring" : "editing") +
            ", program " + (child != nullptr ? std::filesystem::path(child->Caption()).filename().string() : "none") +
            (ladder != nullptr ? " at " + std::to_string(ladder->GetCurrentRungIndex()) + ":" +
                                     std::to_string(ladder->GetCurrentInPos().x) + "," +
                                     std::to_string(ladder->GetCurrentInPos().y) + (ladder->IsDirty() ? " changed" : "")
                               : std::string()) +
            ", window " + (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none") +
            (modal != nullptr ? ", modal " + modal->windowTitle().toStdString() : "") +
            (popup != nullptr ? ", menu " + popup->objectName().toStdString() : "");
        if (seen.empty() || seen.back().substr(seen.back().find(':') + 2) != now)
            seen.push_back("after input " + std::to_string(sent.load() - 1) + ": " + now);
    });
    watch.start();
    std::string state;
    const bool rested = StateAtRest(state, [&] { return given.load(); });
    watch.stop();
    std::string shown;
    for (const std::string& line : seen)
        shown += "\n  " + line;
    state += "\nthe fast run showed:" + shown;
    RwEventually([&] { return given.load(); }, 120000);
    hand.join();
    EXPECT_TRUE(fault.empty()) << fault;
    EXPECT_TRUE(rested) << "fast run: no rest at the end";
    EndRun();
    return state;
}

TEST_P(QtRealWindowRandomScripts, SlowAndFastRunsOfAScriptEndInTheSameState)
{
    // Seed 5 once typed `s` into the Norvet program while its Monitor command was on the line.
    std::vector<unsigned> seeds = {1, 5};
    const char* named = std::getenv("VARNOLT_SCRIPT_FAMILY");
    if (!GetParam().byDefault && (named == nullptr || std::string(named) != GetParam().name))
        GTEST_SKIP() << "run by hand with VARNOLT_SCRIPT_FAMILY=" << GetParam().name;
    if (const long only = EnvNumber("VARNOLT_SCRIPT_SEED", -1); only >= 0) {
        const char* family = std::getenv("VARNOLT_SCRIPT_FAMILY");
        if (family != nullptr && *family != '\0' && std::string(family) != GetParam().name)
            GTEST_SKIP() << "another family's seed";
        seeds.clear();
        for (long n = 0; n < EnvNumber("VARNOLT_SCRIPT_SEEDS", 1); ++n)
            seeds.push_back(unsigned(only + n));
    }
    for (unsigned seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " (VARNOLT_SCRIPT_SEED=" + std::to_string(seed) +
                     " VARNOLT_SCRIPT_FAMILY=" + GetParam().name + ")");
        std::string slow;
        const std::vector<TInput> inputs = SlowRun(seed, slow);
        if (HasFailure())
            return;
        const std::string fastAndShown = FastRun(seed, inputs);
        const std::string fast = fastAndShown.substr(0, fastAndShown.find("\nthe fast run showed:"));
        EXPECT_EQ(slow, fast) << "inputs:" << Describe(inputs) << fastAndShown.substr(fast.size());
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(QtRealWindowFamilies, QtRealWindowRandomScripts,
                         ::testing::Values(TFamilyRow {"Norvet", "Norvet", false, TSimFamily::kNorvet, false},
                                           TFamilyRow {"Halvic", "Halvic", false, TSimFamily::kNorvet, false},
                                           TFamilyRow {"Lumivex", "Lumivex", false, TSimFamily::kLumivex, false},
                                           TFamilyRow {"Dravon", "Dravon", false, TSimFamily::kDravon, false},
                                           TFamilyRow {"Kvx", "Jorvan (QXC)", true, TSimFamily::kNorvet, false}),
                         [](const ::testing::TestParamInfo<TFamilyRow>& info) { return std::string(info.param.name); });

} // namespace random_scripts
