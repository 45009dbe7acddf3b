// The Qt backend's life, loops, timers and desktop services.
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_backend_impl.h"

#include "platform/graphics/printer.h"
#include "platform/qt/qt_help_window.h"
#include "platform/qt/qt_message_boxes.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/qt_support.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/help_launch.h"
#include "platform/ui/timer.h"
#include "platform/ui/user_input.h"
#include "platform/ui/window_thread.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWindow>
#include <QMdiArea>
#include <QMouseEvent>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <memory>
#include <sstream>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace qtbackend;

namespace {
TQtBackend* gInstance = nullptr;

// Starts a viewer or browser that lives on its own: in a session of its own (a hang-up or Ctrl+C
// of the terminal the program was started from does not reach it), with the default signal mask
// and dispositions, nothing to read and no descriptor of ours beyond the standard three (an open
// port must never reach it). posix_spawn shares the memory until the exec, so the caller waits
// for no copy of a big process, and a program that cannot be run comes back as exec's error.
// 0 or that error.
int SpawnDetached(const std::string& path, const std::vector<std::string>& args)
{
    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    if (int error = posix_spawnattr_init(&attr); error != 0)
        return error;
    if (int error = posix_spawn_file_actions_init(&actions); error != 0) {
        posix_spawnattr_destroy(&attr);
        return error;
    }
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    int error = posix_spawnattr_setsigmask(&attr, &none);
    if (error == 0)
        error = posix_spawnattr_setsigdefault(&attr, &all);
    if (error == 0)
        error = posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (error == 0)
        error = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (error == 0)
        error = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (error == 0)
        error = posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (error != 0)
        return error;
    // Reaped by a thread that waits for this child alone: the window never waits for a viewer,
    // and QProcess keeps its own children.
    try {
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the viewer runs all the same, and is reaped when the program ends.
    }
    return 0;
}

class TDesktopLauncher : public IQtLauncher {
public:
    std::string Opener() const override { return "xdg-open"; }
    bool Start(const std::vector<std::string>& argv) override
    {
        const QString found = argv.empty() ? QString() : QStandardPaths::findExecutable(QString::fromStdString(argv[0]));
        if (found.isEmpty())
            return false;
        // The program found is the one started. The start returns once the child runs it, and a
        // start that fails is told to the caller, which says where the file is.
        return SpawnDetached(QFile::encodeName(found).toStdString(), argv) == 0;
    }
};
TDesktopLauncher gDesktopLauncher;

class TStandardErrorLog : public IQtErrorLog {
public:
    void ActionError(const std::string& what) override
    {
        std::fprintf(stderr, "varnolt: error in a user action: %s\n", what.c_str());
    }
};
TStandardErrorLog gStandardErrorLog;

bool EndsWithPdf(const std::string& path)
{
    return path.size() >= 4 && QString::fromStdString(path.substr(path.size() - 4)).toLower() == QStringLiteral(".pdf");
}

// The application: an exception that escapes a handler anyway ends at the event loop's edge,
// reported like one the backend caught itself, instead of ending the program.
class TQtApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        // The program called inactive while a menu of it is open closes the menu. Where the desktop
        // still has the keyboard in the program, that is the platform's guess from news of the
        // keyboard it read late (a menu's own grab of it, or its return as a menu closed), and the
        // menu the user opened stays open; the news of where the keyboard came follows.
        if (event->type() == QEvent::ApplicationDeactivate && receiver == this &&
            QApplication::activePopupWidget() != nullptr && qtbackend::KeyboardInProgram())
            return true;
        // A window of ours that goes (a dialog, a box, a menu) may take the keyboard with it.
        if (event->type() == QEvent::Hide && gInstance != nullptr && receiver->isWidgetType() &&
            static_cast<QWidget*>(receiver)->isWindow())
            gInstance->WindowHidden();
        std::string error;
        try {
            if (gInstance != nullptr && qtbackend::RouteWindowSwitchKey(receiver, event))
                return true;
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            error = e.what();
        } catch (...) {
            error = "Unknown error";
        }
        if (gInstance != nullptr)
            gInstance->ReportActionError(error, false);
        return false;
    }
};
}

namespace {

// Work posted to the window thread from the line's: an event of the window thread's loop, in the
// order posted (queued events to one receiver keep their order).
void WakeForPostedWork()
{
    if (QCoreApplication::instance() == nullptr)
        return;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            if (TQtBackend* backend = TQtBackend::Instance())
                backend->Deliver([] { RunPostedWork(); });
        },
        Qt::QueuedConnection);
}

} // namespace

TQtBackend::TQtBackend()
    : messageBoxes_(std::make_unique<TQtMessageBoxes>()), context_(std::make_unique<QObject>())
{
    EnsureApplication();
    clock_.start();
    SetPostedWorkWaker(&WakeForPostedWork);
    RouteInputPastClosedPopups(context_.get());
    // A window of ours that closed (a menu, a dialog, a ladder window) may leave no window with
    // the keyboard, or a hidden one, where no window manager hands it on: the model's active
    // window takes it back. Only a loss that follows a change of ours, before the keyboard came
    // back to one of our windows: a loss after that is the user going to another program. (Told
    // by the order of events, not by the time between them, which a busy X server stretches.)
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, context_.get(), [this](QWindow* now) {
        if (now != nullptr && now->isVisible()) {
            keyboardMayMove_ = false;
            return;
        }
        if (keyboardMayMove_)
            ScheduleMenuRebuild();
    });
    messageBoxes_->SetOwnerResolver([this](const void* owner) -> QWidget* {
        if (QWidget* w = WindowOf(static_cast<const TForm*>(owner)))
            return w;
        // No window of its own: the box stands over the window the user works in, else over
        // the main window, never alone in the middle of the screen.
        if (QWidget* active = QApplication::activeWindow())
            return active;
        if (TForm* form = KeyboardForm())
            if (QWidget* w = WindowOf(form))
                return w->window();
        return Application()->MainForm() != nullptr ? WindowOf(Application()->MainForm()) : nullptr;
    });
    messageBoxes_->SetHelpHandler([this](const std::string& file, int context) {
        THelpRequest request;
        request.command = THelpCommand::Context;
        request.file = file;
        request.context = context;
        Help(request);
    });
}

TQtBackend::~TQtBackend()
{
    CloseQtHelpWindow(true);
    for (auto& [timer, qtimer] : timers_)
        qtimer->stop();
    timers_.clear();
    // Peers still alive belong to forms that outlive the backend: they forget their widgets.
    for (auto& [component, peer] : peers_) {
        const_cast<TComponent*>(component)->SetPeer(nullptr);
        QWidget* top = peer->window != nullptr ? peer->window.data() : peer->widget.data();
        if (top != nullptr && (peer->window != nullptr || top->parentWidget() == nullptr))
            delete top;
    }
    peers_.clear();
    if (gInstance == this) {
        gInstance = nullptr;
        SetPostedWorkWaker(nullptr);
    }
}

TQtBackend* TQtBackend::Instance()
{
    return gInstance;
}

TQtPeer* TQtBackend::PeerOf(const TComponent* component)
{
    if (component == nullptr)
        return nullptr;
    const auto it = peers_.find(component);
    return it == peers_.end() ? nullptr : it->second.get();
}

QWidget* TQtBackend::WidgetOf(const TComponent* component)
{
    TQtPeer* peer = PeerOf(component);
    return peer != nullptr ? peer->widget.data() : nullptr;
}

QWidget* TQtBackend::WindowOf(const TForm* form)
{
    TQtPeer* peer = PeerOf(form);
    return peer != nullptr ? peer->window.data() : nullptr;
}

TComponent* TQtBackend::ComponentOf(const QObject* object)
{
    if (object == nullptr)
        return nullptr;
    const QVariant v = object->property("varnoltComponent");
    if (!v.isValid())
        return nullptr;
    auto* c = static_cast<TComponent*>(v.value<void*>());
    return PeerOf(c) != nullptr ? c : nullptr;
}

void TQtBackend::AfterInput(TComponent* component)
{
    // A window that closed itself took the clicked button with it: a component the backend no
    // longer shows is gone, and is not touched.
    TForm* form = nullptr;
    if (PeerOf(component) != nullptr) {
        if (auto* control = dynamic_cast<TControl*>(component))
            form = control->ParentForm();
    }
    // A key in one ladder window may have opened another (Ctrl+N, Ctrl+O): the keyboard goes to
    // the window the frame has active now; giving it back to the window of the key would bring
    // that one to the front, maximised over the new one, which the area then restores.
    if (form != nullptr && form->FormStyle() == fsMDIChild && form->MDIFrame() != nullptr) {
        TForm* active = form->MDIFrame()->ActiveMDIChild();
        if (active != nullptr && active != form && PeerOf(active) != nullptr)
            form = active;
    }
    if (form != nullptr && PeerOf(form) != nullptr)
        SyncFocus(*form);
    ScheduleMenuRebuild();
}

void TQtBackend::Deliver(const std::function<void()>& action, bool quiet)
{
    std::string error;
    try {
        action();
        return;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "Unknown error";
    }
    ReportActionError(error, quiet);
}

void TQtBackend::ReportActionError(const std::string& what, bool quiet)
{
    QtErrorLog().ActionError(what);
    if (reportingError_)
        return;
    reportingError_ = true;
    // What the action left undone: the end of a modal loop, deferred releases, the focus.
    try {
        TUserInput::AfterAction();
        if (!quiet)
            MessageBox(what.empty() ? std::string("Unknown error") : what, Application()->Title(), mbOK, miError);
    } catch (...) {
    }
    reportingError_ = false;
    for (TForm* f : Application()->Forms()) {
        if (f->Active() && PeerOf(f) != nullptr)
            SyncFocus(*f);
    }
    ScheduleMenuRebuild();
}

namespace {

// A ladder window whose sub-window is not the area's current one does not get the keyboard from
// the model: a widget focused there would make the area activate that window behind the user's back.
bool BehindInItsArea(TQtBackend& backend, TForm& form)
{
    TQtPeer* peer = backend.PeerOf(&form);
    auto* sub = peer != nullptr ? qobject_cast<QMdiSubWindow*>(peer->window.data()) : nullptr;
    return sub != nullptr && sub->mdiArea() != nullptr && sub->mdiArea()->currentSubWindow() != sub;
}

} // namespace

void TQtBackend::SyncFocus(TForm& given)
{
    // An MDI frame with no control of its own focused keeps the keyboard in its active child, as
    // the model does (KeyboardForm): were the frame's client given it when the frame is activated
    // again (a menu's grab over), the keys typed meanwhile would go to the frame, not the ladder.
    TForm* child =
        given.FormStyle() == fsMDIForm && given.ActiveControl() == nullptr ? given.ActiveMDIChild() : nullptr;
    TForm& form = child != nullptr && child->Visible() && PeerOf(child) != nullptr ? *child : given;
    if (BehindInItsArea(*this, form))
        return;
    TWinControl* active = form.ActiveControl();
    QWidget* target = active != nullptr ? WidgetOf(active) : WidgetOf(&form);
    if (target == nullptr || !target->isVisible())
        return;
    if (auto* frame = PeerOf(&form); frame != nullptr && frame->window != nullptr && !frame->window->isActiveWindow() &&
                                     QApplication::activeWindow() != nullptr)
        return;  // another window has the keyboard
    if (!target->hasFocus())
        target->setFocus(Qt::OtherFocusReason);
}

void TQtBackend::RunModalLoop(TForm& form)
{
    TUserInput::TLoopScope scope;
    // A timer wakes the loop now and then so that a result set outside an event is seen.
    QTimer wake;
    wake.start(50);
    while (!form.ModalEnded() && !Application()->Terminated())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TQtBackend::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TQtBackend::RunMainLoop()
{
    QTimer wake;
    wake.start(100);
    const auto anyVisible = [] {
        for (TForm* f : Application()->Forms()) {
            if (f->Visible())
                return true;
        }
        return false;
    };
    while (!Application()->Terminated() && anyVisible())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

long long TQtBackend::TickCount()
{
    return clock_.elapsed();
}

void TQtBackend::StartTimer(TTimer& timer)
{
    auto& slot = timers_[&timer];
    if (!slot) {
        slot = std::make_unique<QTimer>();
        TTimer* model = &timer;
        QObject::connect(slot.get(), &QTimer::timeout, slot.get(), [this, model] {
            if (timers_.count(model) == 0)
                return;
            Deliver([model] { TUserInput::TimerTick(*model); });
        });
    }
    slot->start(std::max(1, timer.Interval()));
}

void TQtBackend::StopTimer(TTimer& timer)
{
    const auto it = timers_.find(&timer);
    if (it == timers_.end())
        return;
    it->second->stop();
    // Deleting a QTimer inside its own timeout is not allowed; it goes later.
    it->second.release()->deleteLater();
    timers_.erase(it);
}

void TQtBackend::Beep()
{
    QApplication::beep();
}

void TQtBackend::CursorChanged(TCursor cursor)
{
    while (overrideCursors_ > 0) {
        QApplication::restoreOverrideCursor();
        --overrideCursors_;
    }
    if (cursor != crDefault) {
        QApplication::setOverrideCursor(CursorOf(cursor));
        ++overrideCursors_;
    }
}

TUiRect TQtBackend::ScreenRect()
{
    // The area windows may take: the screen without the desktop's own panels.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect r = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void TQtBackend::SetClipboardText(const std::string& text)
{
    QGuiApplication::clipboard()->setText(FromBytes(text));
}

std::string TQtBackend::ClipboardText()
{
    return ToBytes(QGuiApplication::clipboard()->text());
}

bool TQtBackend::Launch(const std::string& program, const std::string& argument)
{
    // An argument vector, never a shell: a file name can hold any character.
    std::istringstream words(program);
    std::vector<std::string> argv;
    for (std::string w; words >> w;)
        argv.push_back(w);
    if (argv.empty())
        return false;
    argv.push_back(argument);
    return QtLauncher().Start(argv);
}

void TQtBackend::Help(const THelpRequest& request)
{
    if (request.command == THelpCommand::Quit) {
        CloseQtHelpWindow(false);
        return;
    }
    // The family's help document beside the program, shown at the topic's anchor in the program's
    // own help window: no browser needed. A PDF goes to the desktop's viewer.
    const THelpRequest& asked = request;
    const std::string folder = GetProgramDirectory();
    const std::string base = HelpDocumentBaseName(asked.file);
    if (const auto target = ResolveHelpRequest(folder, asked)) {
        if (!EndsWithPdf(target->document)) {
            QWidget* over = QApplication::activeModalWidget();
            if (over == nullptr)
                over = WindowOf(Application()->MainForm());
            if (over == nullptr)
                over = QApplication::activeWindow();
            QtHelpWindow(true)->ShowDocument(FromBytes(target->document), FromBytes(target->anchor), over);
            return;
        }
        if (Launch(QtLauncher().Opener(), target->Url()))
            return;
        MessageBox("The help document " + target->document +
                       " could not be opened: no program to show PDF files was found. Install a PDF viewer, "
                       "or open the file from there.",
                   "Help", mbOK, miInformation);
        return;
    }
    MessageBox(base.empty() ? std::string("No help file is named for this window.")
                            : "No help page was found for " + base + ": looked for " + base + ".html, " + base +
                                  ".htm and " + base + ".pdf in " + folder + ".",
               "Help", mbOK, miInformation);
}

bool TQtBackend::OpenTextViewer(const std::string& path)
{
    // The desktop's opener needs no terminal, so it comes first.
    if (Launch(QtLauncher().Opener(), path))
        return true;
    // The user's editor is often a terminal program (vi, nano) that shows nothing when started
    // without one: it runs inside a terminal emulator, and only where one is installed.
    std::string editor;
    for (const char* var : {"VISUAL", "EDITOR"}) {
        const char* value = std::getenv(var);
        if (value != nullptr && *value != '\0') {
            editor = value;
            break;
        }
    }
    if (editor.empty())
        return false;
    for (const char* terminal : {"x-terminal-emulator", "xterm", "konsole"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(terminal)).isEmpty())
            return Launch(std::string(terminal) + " -e " + editor, path);
    return false;
}

void TQtBackend::ScheduleMenuRebuild()
{
    if (menuRebuildPending_)
        return;
    menuRebuildPending_ = true;
    QTimer::singleShot(0, qApp, [] {
        TQtBackend* self = TQtBackend::Instance();
        if (self == nullptr)
            return;
        self->menuRebuildPending_ = false;
        self->keyboardBackAfterMenu_ = false;
        self->Deliver([self] {
            for (TForm* f : Application()->Forms()) {
                if (self->PeerOf(f) != nullptr)
                    self->RebuildMenuBar(*f);
            }
            self->SyncKeyboard();
        }, true);
    });
}

TForm* TQtBackend::KeyboardForm()
{
    TForm* form = Application()->ModalForm();
    if (form == nullptr)
        form = Application()->ActiveForm();
    if (form != nullptr && form->FormStyle() == fsMDIForm) {
        if (TForm* child = form->ActiveMDIChild())
            form = child;
    }
    return form != nullptr && form->Visible() && PeerOf(form) != nullptr ? form : nullptr;
}

void TQtBackend::SyncKeyboard()
{
    // An open menu or a box or common dialog of Qt's own keeps the keyboard.
    if (QApplication::activePopupWidget() != nullptr)
        return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && ComponentOf(modal) == nullptr)
        return;
    TForm* form = KeyboardForm();
    QWidget* window = form != nullptr ? WindowOf(form) : nullptr;

    if (window == nullptr || !window->isVisible())
        return;
    // After a window closed, a menu or a dialog, the keys go where the model sends them, not
    // nowhere: where the desktop has no window of the program active, the model's is asked for.
    // Another window of the program that the desktop made active stays so: which one is active
    // is the desktop's to say, and the model takes it in its turn (it may be behind the desktop
    // while input waits); it asks for a window only when it brings one forward itself.
    QWidget* top = window->window();
    QWidget* active = QApplication::activeWindow();
    // (A menu that just closed may still count as the active window.)
    if (active != top && (active == nullptr || !active->isVisible() || active->windowType() == Qt::Popup)) {
        top->activateWindow();
        AskActivation(top);
    }
    if (BehindInItsArea(*this, *form))
        return;
    TWinControl* control = form->ActiveControl();
    QWidget* target = control != nullptr ? WidgetOf(control) : nullptr;
    if (target == nullptr || !target->isVisible())
        target = WidgetOf(form);
    QWidget* focus = QApplication::focusWidget();
    if (target != nullptr && target->isVisible() && focus != target &&
        (focus == nullptr || focus->window() != top || ControlFor(focus) != control))
        target->setFocus(Qt::OtherFocusReason);
}

IUiBackend& InstallQtBackend(int& argc, char** argv)
{
    if (gInstance != nullptr)
        return *gInstance;
    if (QApplication::instance() == nullptr)
        new TQtApplication(argc, argv);
    gInstance = new TQtBackend;
    SetUiBackend(gInstance);
    SetMessageBoxService(&gInstance->MessageBoxes());
    auto printer = std::make_unique<TQtPrinterBackend>();
    gInstance->SetPrinterBackend(printer.get());
    Printer().SetBackend(std::move(printer));
    return *gInstance;
}

IQtLauncher*& InstalledQtLauncher()
{
    static IQtLauncher* launcher = nullptr;
    return launcher;
}

IQtLauncher& QtLauncher()
{
    return InstalledQtLauncher() ? *InstalledQtLauncher() : gDesktopLauncher;
}

IQtErrorLog*& InstalledQtErrorLog()
{
    static IQtErrorLog* log = nullptr;
    return log;
}

IQtErrorLog& QtErrorLog()
{
    return InstalledQtErrorLog() ? *InstalledQtErrorLog() : gStandardErrorLog;
}
