// Message boxes as real dialogs, MDI in a QMdiArea, and the desktop services (help documents and
// the text viewer started by argument vector, the clipboard).
#include "qt_test_fixture.h"

#include "foundation/resource_strings.h"
#include "platform/qt/qt_help_window.h"

#include "platform/qt/qt_message_boxes.h"
#include "platform/qt/qt_pictures.h"
#include "platform/qt/qt_support.h"
#include "platform/system/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "support/temp_folder.h"
#include "qt_backend_test_hooks.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <QDropEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Acts on the next modal dialog as soon as it shows.
void OnNextModal(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget* modal = nullptr;
        QtTest::WaitFor([&] {
            modal = QApplication::activeModalWidget();
            return modal != nullptr && modal->isVisible();
        });
        act(modal);
    });
}

} // namespace

using QtServices = QtTest;

TEST_F(QtServices, MessageBoxesAnswerWithTheButtonPressed)
{
    struct Case {
        TMsgButtons buttons;
        QMessageBox::StandardButton press;  // NoButton: Escape
        int expected;
    };
    const Case cases[] = {
        {mbYesNoCancel, QMessageBox::No, mrNo},      {mbYesNoCancel, QMessageBox::NoButton, mrCancel},
        {mbYesNo, QMessageBox::NoButton, mrNo},       {mbOKCancel, QMessageBox::Ok, mrOk},
        {mbRetryCancel, QMessageBox::Retry, mrRetry}, {mbAbortRetryIgnore, QMessageBox::Ignore, mrIgnore},
        {mbOK, QMessageBox::NoButton, mrOk},
    };
    for (const Case& c : cases) {
        QString title, text;
        OnNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            if (c.press == QMessageBox::NoButton)
                KeyInto(box, Qt::Key_Escape);
            else
                box->button(c.press)->click();
        });
        const int answer = MessageBox("Save changes to plant.ldr?", "Warning", c.buttons, miWarning);
        EXPECT_EQ(answer, c.expected) << int(c.buttons) << " " << int(c.press);
        EXPECT_EQ(title, QStringLiteral("Warning"));
        EXPECT_EQ(text, QStringLiteral("Save changes to plant.ldr?"));
    }
}

TEST_F(QtServices, PictureMessageDialogKeepsItsLayoutGrowsForALongTextAndHelpLeavesItOpen)
{
    TQtMessageBoxes boxes;
    std::vector<std::string> help;
    boxes.SetHelpHandler([&](const std::string& file, int context) {
        help.push_back(file + "#" + std::to_string(context));
    });
    TMessageBoxRequest request;
    request.caption = "";
    request.heading = "Program Download Failed";
    // A failure told in words to act on: longer than the designed area, in width and in lines.
    request.text = LoadResString(97) + "\nline four\nline five\nline six\nline seven";
    request.bitmapId = 5556;
    request.helpFile = "DravonJ.hlp";
    request.helpContext = 42;
    QRect message, picture, ok;
    QSize size;
    QString heading, title;
    bool stillOpenAfterHelp = false;
    OnNextModal([&](QWidget* w) {
        EXPECT_EQ(w->objectName(), QString::fromLatin1(kPictureDialogName));
        title = w->windowTitle();
        size = w->size();
        message = w->findChild<QLabel*>(QStringLiteral("LblMessage"))->geometry();
        ok = w->findChild<QPushButton*>(QStringLiteral("CmdOK"))->geometry();
        // The whole text can be read: the layout check holds it to its label.
        SaveScreenshot(w, "TMessageDialog", "dialogs");
        auto* img = w->findChild<QLabel*>(QStringLiteral("ImgBitmap"));
        picture = QRect(img->pos(), img->pixmap().size());
        heading = w->findChild<QLabel*>(QStringLiteral("LblProgramName"))->text();
        ClickWidget(w->findChild<QPushButton*>(QStringLiteral("CmdHelp")));
        stillOpenAfterHelp = w->isVisible();
        ClickWidget(w->findChild<QPushButton*>(QStringLiteral("CmdOK")));
    });
    EXPECT_EQ(boxes.Show(request), mrOk);
    // The message keeps its place and width; the box grows down by what the text needs more.
    EXPECT_EQ(message.topLeft(), QPoint(88, 32));
    EXPECT_EQ(message.width(), 273);
    EXPECT_GT(message.height(), 81);
    EXPECT_EQ(size, QSize(372, 163 + message.height() - 81));
    EXPECT_EQ(ok.top(), 128 + message.height() - 81);
    EXPECT_EQ(picture, QRect(QPoint(8, 8), qtbackend::PictureById(5556).size()));
    EXPECT_FALSE(qtbackend::PictureById(5556).isNull());
    EXPECT_EQ(heading, QStringLiteral("Program Download Failed"));
    // The empty caption reads empty: a title of no characters at all lets the platform put the
    // program's name ("varnolt") in the title bar.
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(title.trimmed(), QString());
    EXPECT_TRUE(stillOpenAfterHelp);
    EXPECT_EQ(help, (std::vector<std::string>{"DravonJ.hlp#42"}));
}

TEST_F(QtServices, HelpAndTextFilesOpenByArgumentVector)
{
    QTemporaryDir dir;
    SetProgramPath(qtbackend::ToBytes(dir.filePath(QStringLiteral("varnolt"))));
    QFile doc(dir.filePath(QStringLiteral("dravonj.HTML")));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();
    TestLauncher().SetOpener("true --open");

    // An HTML page shows in the program's own help window (its spelling matched without regard to
    // case), with no program started.
    const std::vector<std::string> before = TestLauncher().LastLaunch();
    THelpRequest request;
    request.file = "DravonJ.hlp";
    request.context = 90;
    Backend().Help(request);
    ASSERT_NE(QtHelpWindow(false), nullptr);
    EXPECT_TRUE(QtHelpWindow(false)->isVisible());
    EXPECT_EQ(HelpDocument(*QtHelpWindow(false)).toLower(), dir.filePath(QStringLiteral("dravonj.html")).toLower());
    EXPECT_EQ(TestLauncher().LastLaunch(), before);
    CloseQtHelpWindow(true);

    // No help document: the user is told which and where, nothing is started.
    QString told;
    OnNextModal([&](QWidget* w) {
        told = qobject_cast<QMessageBox*>(w)->text();
        KeyInto(w, Qt::Key_Escape);
    });
    request.file = "Pellic.hlp";
    Backend().Help(request);
    EXPECT_TRUE(told.contains(QStringLiteral("Pellic.html"))) << told.toStdString();
    EXPECT_TRUE(told.contains(dir.path())) << told.toStdString();
    EXPECT_EQ(TestLauncher().LastLaunch(), before);

    // A PDF document goes to the desktop's viewer; where none is found, the user is told the file.
    QFile pdf(dir.filePath(QStringLiteral("pellic.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    Backend().Help(request);
    ASSERT_EQ(TestLauncher().LastLaunch().size(), 3u);
    EXPECT_EQ(QString::fromStdString(TestLauncher().LastLaunch()[2]),
              QStringLiteral("file://") + dir.filePath(QStringLiteral("pellic.pdf")));
    TestLauncher().SetOpener("no-such-viewer-here");
    told.clear();
    OnNextModal([&](QWidget* w) {
        told = qobject_cast<QMessageBox*>(w)->text();
        KeyInto(w, Qt::Key_Escape);
    });
    Backend().Help(request);
    EXPECT_TRUE(told.contains(dir.filePath(QStringLiteral("pellic.pdf")))) << told.toStdString();
    TestLauncher().SetOpener("true --open");

    // A listing opens in the desktop's opener; a name with blanks and semicolons stays one
    // argument.
    const std::string listing = qtbackend::ToBytes(dir.filePath(QStringLiteral("plant; rm -rf x.XRF")));
    EXPECT_TRUE(Backend().OpenTextViewer(listing));
    EXPECT_EQ(TestLauncher().LastLaunch(), (std::vector<std::string>{"true", "--open", listing}));
    TestLauncher().SetOpener("xdg-open");

    Backend().SetClipboardText("D100\t12");
    EXPECT_EQ(Backend().ClipboardText(), "D100\t12");
}

// A listing needs a viewer that shows without a terminal: the desktop's opener, else the user's
// editor inside a terminal emulator that exists; otherwise the caller is told nothing opened.
TEST_F(QtServices, ListingViewersNeverStartATerminalEditorWithoutATerminal)
{
    QTemporaryDir bin;
    const auto install = [&](const char* name) {
        QFile script(bin.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexit 0\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    struct TSavedEnv {
        const char* name;
        std::string value;
        bool set;
    } saved[] = {{"PATH", "", false}, {"VISUAL", "", false}, {"EDITOR", "", false}};
    for (TSavedEnv& e : saved)
        if (const char* v = std::getenv(e.name))
            e.value = v, e.set = true;
    setenv("PATH", qtbackend::ToBytes(bin.path()).c_str(), 1);
    unsetenv("VISUAL");
    setenv("EDITOR", "nano", 1);
    TestLauncher().SetOpener("xdg-open");
    const std::string listing = qtbackend::ToBytes(bin.filePath(QStringLiteral("plant.XRF")));

    const std::vector<std::string> before = TestLauncher().LastLaunch();
    EXPECT_FALSE(Backend().OpenTextViewer(listing));   // no opener, no terminal: nano would show nothing
    EXPECT_EQ(TestLauncher().LastLaunch(), before);
    install("xterm");
    EXPECT_TRUE(Backend().OpenTextViewer(listing));
    EXPECT_EQ(TestLauncher().LastLaunch(), (std::vector<std::string>{"xterm", "-e", "nano", listing}));
    install("xdg-open");
    EXPECT_TRUE(Backend().OpenTextViewer(listing));
    EXPECT_EQ(TestLauncher().LastLaunch(), (std::vector<std::string>{"xdg-open", listing}));

    for (const TSavedEnv& e : saved)
        e.set ? setenv(e.name, e.value.c_str(), 1) : unsetenv(e.name);
}

// A viewer lives on its own: it gets exactly the argument vector asked, in a session of its own,
// reads nothing of the program's input, holds no descriptor of the program's (an open port among
// them) and has no signal blocked or ignored that the program had. The program goes on while the
// viewer runs: the viewer waits for a fifo that the test opens only after the start returned, and
// once it ends it is reaped, not left behind. A viewer that is found but cannot be run is told to
// the caller at once.
TEST_F(QtServices, AViewerLivesOnItsOwnAndTheProgramGoesOnWhileItRuns)
{
    QTemporaryDir dir;
    const std::string here = qtbackend::ToBytes(dir.path());
    struct TSavedEnv {
        const char* name;
        std::string value;
        bool set;
    } saved[] = {{"VISUAL", "", false}, {"EDITOR", "", false}};
    for (TSavedEnv& e : saved)
        if (const char* v = std::getenv(e.name))
            e.value = v, e.set = true;
    unsetenv("VISUAL");
    unsetenv("EDITOR");
    const auto install = [&](const std::string& name, const std::string& text) {
        std::ofstream(here + "/" + name) << text;
        ::chmod((here + "/" + name).c_str(), 0700);
    };
    // What the viewer was given, as it sees it (its descriptors before the shell redirects any,
    // its signal mask read by the shell itself, not by a command it forks meanwhile), then a wait
    // for the test's go, then its end said.
    install("viewer",
            "#!/bin/sh\n"
            "here=${0%/*}\n"
            "find /proc/$$/fd/ -mindepth 1 -fprintf \"$here/fds\" '%f -> %l\\n'\n"
            "printf '%s\\n' \"$@\" > \"$here/argv\"\n"
            "while read -r name mask; do case $name in SigBlk:|SigIgn:) echo $name $mask;; esac;"
            " done < /proc/$$/status > \"$here/signals\"\n"
            "read -r stat < /proc/$$/stat; set -- $stat; echo $$ $6 > \"$here/session\"\n"
            "read go < \"$here/go\"\n"
            "echo \"$go\" > \"$here/done\"\n");
    ASSERT_EQ(::mkfifo((here + "/go").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((here + "/done").c_str(), 0600), 0);
    TestLauncher().SetOpener(here + "/viewer --from varnolt");

    // What the program holds when the viewer starts: an open port (no close-on-exec), input of
    // its own, a signal blocked and one ignored.
    const int port = ::open((here + "/ttyS0").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(port, 3);
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    const int savedInput = ::dup(STDIN_FILENO);
    ::dup2(input[0], STDIN_FILENO);
    sigset_t blocked, previousMask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &blocked, &previousMask);
    struct sigaction ignore {}, previousUsr1 {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGUSR1, &ignore, &previousUsr1);

    const std::string listing = here + "/plant; rm -rf x.XRF";
    const bool started = Backend().OpenTextViewer(listing);

    sigaction(SIGUSR1, &previousUsr1, nullptr);
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
    ::close(input[0]);
    ::close(input[1]);
    ::close(port);
    ASSERT_TRUE(started);
    EXPECT_EQ(TestLauncher().LastLaunch(), (std::vector<std::string>{here + "/viewer", "--from", "varnolt", listing}));
    {
        // Only now does the viewer go on; its answer comes once it did.
        std::ofstream(here + "/go") << "go\n";
        std::ifstream done(here + "/done");
        std::string said;
        std::getline(done, said);
        EXPECT_EQ(said, "go");
    }
    EXPECT_EQ(TTempFolder::Read(here + "/argv"), "--from\nvarnolt\n" + listing + "\n");
    // Beyond the standard three, the shell holds nothing but its own script.
    std::istringstream fds(TTempFolder::Read(here + "/fds"));
    std::string stdinTarget;
    int listed = 0;
    for (std::string line; std::getline(fds, line);) {
        const std::size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos)
            continue;
        const std::size_t number = line.rfind(' ', arrow - 1) + 1;
        const int fd = std::stoi(line.substr(number, arrow - number));
        const std::string target = line.substr(arrow + 4);
        ++listed;
        if (fd == 0)
            stdinTarget = target;
        if (fd > 2) {
            EXPECT_EQ(target, here + "/viewer") << "descriptor " << fd;
        }
    }
    EXPECT_GE(listed, 3);
    EXPECT_EQ(stdinTarget, "/dev/null");
    long pid = 0, session = -1;
    std::istringstream(TTempFolder::Read(here + "/session")) >> pid >> session;
    EXPECT_EQ(session, pid) << "the viewer leads a session of its own";
    std::istringstream masks(TTempFolder::Read(here + "/signals"));
    for (std::string name, mask; masks >> name >> mask;) {
        const unsigned long long bits = std::stoull(mask, nullptr, 16);
        EXPECT_EQ(bits & (1ull << (name == "SigBlk:" ? SIGUSR2 - 1 : SIGUSR1 - 1)), 0u) << name << " " << mask;
    }
    // Ended, the viewer is reaped: no zombie is left with the program.
    EXPECT_TRUE(WaitFor([&] { return !std::filesystem::exists("/proc/" + std::to_string(pid)); }))
        << "viewer " << pid << " left behind";

    // Found but not runnable (its interpreter is missing): the caller learns it from the start.
    install("broken", "#!/no/such/interpreter\n");
    TestLauncher().SetOpener(here + "/broken");
    EXPECT_FALSE(Backend().OpenTextViewer(listing));
    TestLauncher().SetOpener("xdg-open");
    for (const TSavedEnv& e : saved)
        e.set ? setenv(e.name, e.value.c_str(), 1) : unsetenv(e.name);
}

TEST_F(QtServices, MdiChildrenLiveInTheFramesAreaWithTheirMenuMerged)
{
    TOwned<TForm> frame(new TForm(nullptr));
    frame->SetName("MDIFrame");
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(0, 0, 800, 600);
    TMainMenu frameMenu(frame.get());
    frameMenu.SetName("VARNOLT");
    auto* file = new TMenuItem(frame.get());
    file->SetName("File1");
    file->SetCaption("&File");
    frameMenu.Items()->Add(file);
    auto* help = new TMenuItem(frame.get());
    help->SetName("Help1");
    help->SetCaption("&Help");
    help->SetGroupIndex(9);
    frameMenu.Items()->Add(help);
    frame->SetMenu(&frameMenu);
    frame->Show();
    ASSERT_TRUE(WaitFor([&] { return Window(frame.get()) != nullptr && Window(frame.get())->isVisible(); }));

    std::vector<TOwned<TForm>> children;
    TMainMenu* childMenu = nullptr;
    for (int i = 0; i < 2; ++i) {
        children.emplace_back(new TForm(frame.get()));
        TForm* child = children.back().get();
        child->SetName("Ladder" + std::to_string(i));
        child->SetCaption("ladder0" + std::to_string(i + 1) + ".ldr");
        child->SetFormStyle(fsMDIChild);
        if (i == 1) {
            childMenu = new TMainMenu(child);
            childMenu->SetName("MDICHILD");
            auto* edit = new TMenuItem(child);
            edit->SetName("Edit1");
            edit->SetCaption("&Edit");
            edit->SetGroupIndex(1);
            childMenu->Items()->Add(edit);
            child->SetMenu(childMenu);
        }
        child->Show();
    }
    Settle();
    auto* area = Window(frame.get())->findChild<QMdiArea*>(QStringLiteral("MDIClient"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->subWindowList().size(), 2);
    ASSERT_EQ(frame->ActiveMDIChild(), children[1].get());

    // The active child's menu shows in the frame's bar, in group order.
    auto* window = qobject_cast<QMainWindow*>(Window(frame.get()));
    QStringList titles;
    for (QAction* a : window->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&Help")}));

    frame->Cascade();
    Settle();
    for (auto& child : children) {
        auto* sub = qobject_cast<QMdiSubWindow*>(Window(child.get()));
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->geometry(), QRect(child->Left(), child->Top(), child->Width(), child->Height()));
    }

    // Closing a child with its close box goes through the model.
    bool asked = false;
    children[0]->OnCloseQuery = [&](TComponent*, bool& canClose) {
        asked = true;
        canClose = false;
    };
    Window(children[0].get())->close();
    Settle();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(children[0]->Visible());
    children.clear();
    frame->SetMenu(nullptr);
}

// A child shown in the frame's area becomes the active one once its OnShow has run, although the
// area reports it active while it is being shown: what OnShow prepares is there when OnActivate
// runs, and until then the child shown before stays the active one.
TEST_F(QtServices, AChildShownBecomesActiveAfterItsShowHandlerHasRun)
{
    TOwned<TForm> frame(new TForm(nullptr));
    frame->SetName("MDIFrame");
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(0, 0, 800, 600);
    frame->Show();
    ASSERT_TRUE(WaitFor([&] { return Window(frame.get()) != nullptr && Window(frame.get())->isVisible(); }));
    std::vector<std::string> events;
    std::vector<TOwned<TForm>> children;
    for (int i = 0; i < 2; ++i) {
        children.emplace_back(new TForm(frame.get()));
        TForm* child = children.back().get();
        child->SetName("Ladder" + std::to_string(i));
        child->SetFormStyle(fsMDIChild);
        child->OnShow = [&events, child, f = frame.get()](TComponent*) {
            const TForm* active = f->ActiveMDIChild();
            events.push_back("show " + child->Name() + ", active " + (active ? active->Name() : std::string("none")));
        };
        child->OnActivate = [&events, child](TComponent*) { events.push_back("activate " + child->Name()); };
        child->OnDeactivate = [&events, child](TComponent*) { events.push_back("deactivate " + child->Name()); };
        child->Show();
        Settle();
    }
    EXPECT_EQ(events, (std::vector<std::string>{"show Ladder0, active none", "activate Ladder0",
                                                "show Ladder1, active Ladder0", "deactivate Ladder0",
                                                "activate Ladder1"}));
    EXPECT_EQ(frame->ActiveMDIChild(), children[1].get());
    children.clear();
}

TEST_F(QtServices, FilesDroppedOnAFormThatAcceptsThemReachTheModel)
{
    TOwned<TForm> form(new TForm(nullptr));
    form->SetName("MDIFrame");
    std::vector<std::string> dropped;
    form->OnDropFiles = [&](TComponent*, const std::vector<std::string>& files) { dropped = files; };
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return Window(form.get()) != nullptr && Window(form.get())->isVisible(); }));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/plant.ldr")), QUrl::fromLocalFile(QStringLiteral("/tmp/a b.cod"))});
    const auto drop = [&] {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Window(form.get()), &enter);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Window(form.get()), &event);
        Settle();
    };
    drop();
    EXPECT_TRUE(dropped.empty());  // not accepting files yet
    form->DragAcceptFiles(true);
    drop();
    EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/plant.ldr", "/tmp/a b.cod"}));
}

TEST_F(QtServices, FileDialogFiltersIgnoreTheCaseOfExtensions)
{
    QTemporaryDir dir;
    for (const char* name : {"PLANT.LDR", "line2.ldr", "code.COD", "x.Cod", "notes.txt"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TOwned<TForm> owner(new TForm(nullptr));
    TOpenDialog open(owner.get());
    open.SetFilter("Ladder Diagram (*.ldr)|*.ldr|Code File (*.cod)|*.cod|Listing|*.lst;*.fas");
    open.SetFilterIndex(2);
    open.SetInitialDir(qtbackend::ToBytes(dir.path()));
    QStringList filters;
    // The files the dialog offers under a filter, as the user sees them in its list.
    const auto offered = [&](QFileDialog* fd, const QString& filter, const QStringList& expected) {
        fd->selectNameFilter(filter);
        auto* files = fd->findChild<QFileSystemModel*>();
        QStringList names;
        WaitFor([&] {
            names.clear();
            const QModelIndex root = files->index(dir.path());
            for (int row = 0; row < files->rowCount(root); ++row) {
                const QModelIndex item = files->index(row, 0, root);
                if (files->flags(item) & Qt::ItemIsEnabled)
                    names << item.data().toString();
            }
            names.sort();
            return names == expected;
        }, 2000);
        return names;
    };
    OnNextModal([&](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(fd, nullptr);
        filters = fd->nameFilters();
        EXPECT_EQ(fd->selectedNameFilter(), filters.value(1));
        const QStringList ladders{QStringLiteral("PLANT.LDR"), QStringLiteral("line2.ldr")};
        const QStringList codes{QStringLiteral("code.COD"), QStringLiteral("x.Cod")};
        EXPECT_EQ(offered(fd, filters.value(0), ladders), ladders);
        EXPECT_EQ(offered(fd, filters.value(1), codes), codes);
        // The user types the name under the code filter and accepts.
        fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("code.COD"));
        QMetaObject::invokeMethod(fd, "accept");
    });
    ASSERT_TRUE(open.Execute());
    // The filters read as the program words them; a description without its patterns gets them.
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Ladder Diagram (*.ldr)"), QStringLiteral("Code File (*.cod)"),
                                    QStringLiteral("Listing (*.lst *.fas)")}));
    EXPECT_EQ(open.FileName(), qtbackend::ToBytes(dir.filePath(QStringLiteral("code.COD"))));
    EXPECT_EQ(open.FilterIndex(), 2);

    OnNextModal([&](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(open.Execute());
}
