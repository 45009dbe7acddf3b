// Saving as the user saves, where it goes wrong: a Ctrl+S whose write fails keeps the edits and
// their undo, and Save As into a folder with a dot in its name asks about, and writes, the files
// of the name typed; a save stopped at any step is found out on the next open; the writers of the
// window's files keep a write-protected or old file and say when the disk is full. Every file of
// the folder is compared before and after.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>

#include <gtest/gtest-spi.h>

#include "edit_test_support.h"
#include "editor/file_wait_window.h"
#include "editor/mdi_child.h"
#include "editor/print_cover.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "platform/system/file.h"
#include "platform/system/file_wait.h"
#include "platform/system/modal_result.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/user_input.h"
#include "support/failing_disk.h"
#include "support/forked_child.h"
#include "support/process_folder.h"
#include "support/scripted_message_boxes.h"
#include "support/turn_claims.h"
#include "support/ui_recorder.h"

using namespace editor_test;

namespace {

std::string SavedBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every entry under the folder: a file with its bytes, a folder as "<folder>".
std::map<std::string, std::string> Tree(const std::string& folder)
{
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        tree[entry.path().string()] = entry.is_directory() ? "<folder>" : SavedBytes(entry.path().string());
    return tree;
}

class SaveUserFaults : public PlantTest {
protected:
    std::string Document() { return DocumentBytes(L(), scratch.File("snapshot.ldr")); }
    // The next Save As dialog: the name typed, or Cancel when empty.
    void AnswerSaveAs(const std::string& typed)
    {
        Recorder().AnswerDialog(TDialogKind::Save, [typed](TCommonDialog& d) {
            static_cast<TSaveDialog&>(d).SetFileName(typed);
            return !typed.empty();
        });
    }
    void SaveAsFromMenu(TMDIChild* window = nullptr)
    {
        TMDIChild& w = window ? *window : W();
        TUserInput::OpenMenu(*w.MenuItem("File1"));
        TUserInput::MenuClick(*w.MenuItem("MenuFileSaveAs"));
    }
    // Snapshots go to a folder of their own, so that the user's folder holds only the user's files.
    TTempFolder scratch;
};

TEST_F(SaveUserFaults, ACtrlSThatCannotWriteKeepsTheEditAndItsUndo)
{
    TUserInput::Key(W(), 'S', ssCtrl);
    ASSERT_FALSE(L().IsDirty());
    // Something else took the symbol file's name: a folder.
    ASSERT_TRUE(std::filesystem::remove(folder.File("plant.SYM")));
    ASSERT_TRUE(std::filesystem::create_directory(folder.File("plant.SYM")));
    const std::string before = Document();
    ClickCell(W(), 0, TWinPoint(1, 0));
    TUserInput::Key(W(), VK_DELETE);
    ASSERT_NE(Document(), before);
    const std::string edited = Document();
    const auto files = Tree(folder.Path());

    boxes.Answer(mrOk);
    TUserInput::Key(W(), 'S', ssCtrl);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.PendingAnswers(), 0);
    EXPECT_TRUE(L().IsDirty());
    EXPECT_EQ(Document(), edited);
    EXPECT_TRUE(Tree(folder.Path()) == files);
    // The edit is still there to take back.
    TUserInput::Key(W(), 'Z', ssCtrl);
    EXPECT_EQ(Document(), before);
}

TEST_F(SaveUserFaults, SaveAsIntoAFolderWithADotAsksAboutTheFilesOfTheNameTyped)
{
    TUserInput::Key(W(), 'S', ssCtrl);
    const std::string versions = folder.File("v1.2");
    ASSERT_TRUE(std::filesystem::create_directory(versions));
    std::ofstream(versions + "/press.ldr", std::ios::binary) << "the press program";
    std::ofstream(versions + "/press.SYM", std::ios::binary) << "the press tags";
    const auto files = Tree(folder.Path());

    // No: back to the dialog, then Cancel. Nothing is written.
    boxes.Answer(mrNo);
    AnswerSaveAs(versions + "/press");
    AnswerSaveAs("");
    SaveAsFromMenu();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, versions + "/press.ldr and " + versions +
                                     "/press.SYM already exist.\nDo you want to replace them?");
    EXPECT_TRUE(Tree(folder.Path()) == files);

    // Yes: the program goes to those two files, and to no other.
    boxes.Answer(mrYes);
    AnswerSaveAs(versions + "/press");
    SaveAsFromMenu();
    EXPECT_EQ(W().Caption(), versions + "/press.ldr");
    EXPECT_NE(SavedBytes(versions + "/press.ldr"), "the press program");
    EXPECT_NE(SavedBytes(versions + "/press.SYM"), "the press tags");
    auto now = Tree(folder.Path());
    now.erase(versions + "/press.ldr");
    now.erase(versions + "/press.SYM");
    auto expected = files;
    expected.erase(versions + "/press.ldr");
    expected.erase(versions + "/press.SYM");
    EXPECT_TRUE(now == expected);
}

// The user said Yes to writing the program beside another program's files of its name: that Yes
// holds while those files stay as they were when the user was asked. Once the other program writes
// one of them again, the next Ctrl+S asks again, naming that file alone: No writes nothing, Yes
// saves, and no later Ctrl+S asks while the files stay so.
TEST_F(SaveUserFaults, AYesToWriteBesideHoldsOnlyWhileTheOtherProgramsFilesStay)
{
    TUserInput::Key(W(), 'S', ssCtrl);
    ASSERT_FALSE(L().IsDirty());
    const std::string ladder = folder.File("plant.LDR");
    const std::string code = folder.File("plant.COD"), list = folder.File("plant.XRF");
    TTempFolder::Write(code, "the other program's code");
    TTempFolder::Write(list, "the other program's cross reference");
    const auto beside = [&ladder](const std::string& files) {
        return FormatText(LoadResString(9394), files, ladder);
    };
    const auto save = [this](int answer) {
        L().SetDirty(true);
        boxes.ClearLog();
        if (answer != 0)
            boxes.Answer(answer);
        TUserInput::Key(W(), 'S', ssCtrl);
    };
    save(mrYes);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, beside(code + ", " + list));
    EXPECT_FALSE(L().IsDirty());
    save(0);
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
    EXPECT_FALSE(L().IsDirty());
    for (const std::string& again : {list, code}) {
        SCOPED_TRACE(again);
        TTempFolder::Write(again, "written again by the other program: " + again);
        const auto files = Tree(folder.Path());
        save(mrNo);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, beside(again));
        EXPECT_TRUE(L().IsDirty());
        EXPECT_TRUE(Tree(folder.Path()) == files);
        save(mrYes);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, beside(again));
        EXPECT_FALSE(L().IsDirty());
        save(0);
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
    }
    EXPECT_EQ(TTempFolder::Read(code), "written again by the other program: " + code);
}

// Another program writes a file of the program the moment after a writer of this window put it in
// place (at the first look at the file since, as a busy machine lets the other program in): the
// window keeps what it wrote as its own, not what lies there a moment later, so that its next
// write of that file asks before it replaces the other program's, and No writes nothing. Ctrl+S
// (the ladder file of the pair), Convert (the code file) and the Cross Reference listing.
TEST_F(SaveUserFaults, AWriterKeepsWhatItWroteThoughAnotherProgramWritesTheFileTheMomentAfter)
{
    // A program that converts, saved as plant.LDR.
    frame->FileNewExecute();
    TMDIChild& w = *Child(1);
    MakeProgram(w, 3);
    CLadder& doc = *w.GetLadder();
    TUserInput::Key(w, 'S', ssCtrl);
    ASSERT_FALSE(doc.IsDirty());
    const auto menu = [&w](const char* item) {
        return [&w, item] {
            TUserInput::OpenMenu(*w.MenuItem("File1"));
            TUserInput::MenuClick(*w.MenuItem(item));
        };
    };
    const struct {
        const char* what;
        std::string file;
        std::function<void()> run;
        std::size_t done;   // the boxes it shows once it has written
    } writers[] = {
        {"Ctrl+S", folder.File("plant.LDR"), [&w] { TUserInput::Key(w, 'S', ssCtrl); }, 0},
        {"Convert", folder.File("plant.COD"), [&w] { TUserInput::Key(w, 'M', ssCtrl); }, 1},
        {"Cross Reference", folder.File("plant.XRF"), menu("MenuListCrossReference"), 0},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.what);
        const std::string others = "the other program's " + writer.file;
        bool placed = false, replaced = false;
        {
            TSteppedDisk disk;
            disk.onReplace = [&](const std::string& to) { placed = placed || to == writer.file; };
            disk.onOpen = [&](const std::string& path) {
                if (placed && !replaced && path == writer.file) {
                    replaced = true;
                    TTempFolder::Write(path, others);
                }
            };
            doc.SetDirty(true);
            boxes.ClearLog();
            for (std::size_t box = 0; box < writer.done; ++box)
                boxes.Answer(mrOk);
            writer.run();
        }
        EXPECT_EQ(boxes.Count(), writer.done) << boxes.Last().text;
        ASSERT_TRUE(placed);
        if (!replaced)
            TTempFolder::Write(writer.file, others);
        const auto files = Tree(folder.Path());
        doc.SetDirty(true);
        boxes.ClearLog();
        boxes.Answer(mrNo);
        writer.run();
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, FormatText(LoadResString(9215), writer.file));
        EXPECT_TRUE(Tree(folder.Path()) == files);
        EXPECT_TRUE(doc.IsDirty());
        // Yes: the file is the window's again.
        boxes.ClearLog();
        boxes.Answer(mrYes);
        for (std::size_t box = 0; box < writer.done; ++box)
            boxes.Answer(mrOk);
        writer.run();
        EXPECT_EQ(boxes.Count(), 1 + writer.done);
        EXPECT_NE(TTempFolder::Read(writer.file), others);
    }
}

// Names up to the longest the file system takes (their temporaries longer still) are saved with
// Save As, opened again, saved with Ctrl+S and get their listings, with nothing left beside them.
TEST_F(SaveUserFaults, NamesUpToTheLongestTheDiskTakesAreSavedAndSavedAgain)
{
    char letter = 'a';
    TMDIChild* window = &W();
    for (const std::size_t length : {std::size_t {240}, std::size_t {243}, std::size_t {244}, std::size_t {248},
                                     std::size_t {251}}) {
        SCOPED_TRACE(length);
        const std::string stem(length - 4, letter++);
        const std::string name = folder.File(stem + ".LDR");
        ASSERT_EQ(name.size() - folder.Path().size() - 1, length);
        boxes.ClearLog();
        AnswerSaveAs(name);
        TUserInput::OpenMenu(*window->MenuItem("File1"));
        TUserInput::MenuClick(*window->MenuItem("MenuFileSaveAs"));
        EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
        EXPECT_EQ(window->Caption(), name);
        ASSERT_TRUE(std::filesystem::exists(folder.File(stem + ".SYM")));
        window->GetLadder()->SetDirty(false);
        window->Close();
        Application()->ProcessReleases();

        ASSERT_TRUE(OpenThroughFileOpen(*frame, name));
        TMDIChild& again = *Child(frame->LadderWindowCount() - 1);
        again.GetLadder()->SetDirty(true);
        const std::string before = FileIdentityOf(name);
        TUserInput::Key(again, 'S', ssCtrl);
        EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
        EXPECT_FALSE(again.GetLadder()->IsDirty());
        EXPECT_NE(FileIdentityOf(name), before);
        TUserInput::OpenMenu(*again.MenuItem("File1"));
        TUserInput::MenuClick(*again.MenuItem("MenuListCrossReference"));
        EXPECT_TRUE(std::filesystem::exists(folder.File(stem + ".XRF")));
        EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
        for (const auto& [path, bytes] : Tree(folder.Path()))
            EXPECT_EQ(path.find("/."), std::string::npos) << path;
        window = &again;
    }
}

// Every write that fails says why, in the words of the system: Ctrl+S and Save As on a full disk
// (the writability probe is the first write to fail), and Ctrl+S and Ctrl+M into a folder that
// cannot be written (a name that is a file, and, for a user the permissions hold, a folder
// without write permission).
TEST_F(SaveUserFaults, EveryFailedWriteNamesItsReason)
{
    frame->FileNewExecute();
    TMDIChild& w = *Child(1);
    MakeProgram(w, 3);
    CLadder& doc = *w.GetLadder();
    TUserInput::Activate(w);
    const std::string blocked = folder.File("blocked"), locked = folder.File("locked");
    TTempFolder::Write(blocked, "a file, not a folder");
    ASSERT_TRUE(std::filesystem::create_directory(locked));
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    const bool permissionsHold = ::geteuid() != 0;
    const auto fullDisk = [](TDiskStep, const std::string& path) {
        return path.find("/.varnolt-probe-") != std::string::npos ? ENOSPC : 0;
    };
    const auto noFault = [](TDiskStep, const std::string&) { return 0; };
    const auto ctrl = [&w](char key) { return [&w, key] { TUserInput::Key(w, key, ssCtrl); }; };
    const struct {
        const char* what;
        std::string document, typed;   // the document's name; what Save As is answered with
        std::function<void()> run;
        TDiskRule disk;
        std::string written, reason;
        bool needsPermissions;
    } cases[] = {
        {"Ctrl+S on a full disk", folder.File("press.ldr"), "", ctrl('S'), fullDisk, folder.File("press.LDR"),
         "No space left on device", false},
        {"Save As on a full disk", folder.File("press.ldr"), folder.File("other"),
         [this, &w] { SaveAsFromMenu(&w); }, fullDisk, folder.File("other.LDR"), "No space left on device", false},
        {"Ctrl+S where a file has the folder's name", blocked + "/press.ldr", "", ctrl('S'), noFault,
         blocked + "/press.LDR", "Not a directory", false},
        {"Ctrl+M where a file has the folder's name", blocked + "/press.ldr", "", ctrl('M'), noFault,
         blocked + "/press.COD", "Not a directory", false},
        {"Ctrl+S into a folder without write permission", locked + "/press.ldr", "", ctrl('S'), noFault,
         locked + "/press.LDR", "Permission denied", true},
        {"Ctrl+M into a folder without write permission", locked + "/press.ldr", "", ctrl('M'), noFault,
         locked + "/press.COD", "Permission denied", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsPermissions && !permissionsHold)
            continue;
        doc.SetFilename(c.document);
        doc.SetDirty(true);
        const auto files = Tree(folder.Path());
        boxes.ClearLog();
        boxes.Answer(mrOk);
        if (!c.typed.empty())
            AnswerSaveAs(c.typed);
        {
            const TFailingDisk disk(c.disk);
            c.run();
        }
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, "Error writing file '" + c.written + "'\n\n" + c.reason);
        EXPECT_TRUE(doc.IsDirty());
        EXPECT_TRUE(Tree(folder.Path()) == files);
    }
    ::chmod(locked.c_str(), 0755);
}

class SaveStopped : public SaveUserFaults {
protected:
    // File Open of the main window, answered with the name: the new window.
    TMDIChild& Open(const std::string& name)
    {
        EXPECT_TRUE(OpenThroughFileOpen(*frame, name));
        return *Child(frame->LadderWindowCount() - 1);
    }
    void Close(TMDIChild& window)
    {
        window.GetLadder()->SetDirty(false);
        window.Close();
        Application()->ProcessReleases();
    }
    void Restore(const std::map<std::string, std::string>& tree)
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            std::filesystem::remove_all(entry.path());
        for (const auto& [path, bytes] : tree)
            std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::size_t Rungs(TMDIChild& w) { return static_cast<std::size_t>(w.GetLadder()->GetItemsInContainer()); }
    static bool HasTag(TMDIChild& w, const char* tag) { return w.GetLadder()->GetSymbolTable()->Find(tag) != nullptr; }
};

// A save stopped at any of its steps on the disk (the program killed there: the rest never
// happens) leaves a pair that the next open tells apart: the program saved before with its tags,
// or the new ladder file, whose tags the stopped save left beside it under its temporary name and
// which the open offers back. Nothing a stopped save (or conversion, or listing) left stays in
// the folder.
TEST_F(SaveStopped, ASaveStoppedAtAnyStepIsFoundOutOnTheNextOpen)
{
    L().GetSymbolTable()->Add("START", "start button", "I0000");
    TUserInput::Key(W(), 'S', ssCtrl);
    const std::size_t rungs = Rungs(W());
    Close(W());
    const auto previous = Tree(folder.Path());
    const std::string previousLadder = SavedBytes(folder.File("plant.LDR"));
    std::map<std::string, std::string> putBack;
    int step = 1;
    for (;; ++step) {
        SCOPED_TRACE(step);
        Restore(previous);
        // The program with a rung less and a tag more, saved by a copy of this program that the
        // system stops at the step-th write or rename of the save.
        TMDIChild& edited = Open(folder.File("plant.LDR"));
        ASSERT_EQ(Rungs(edited), rungs);
        ClickCell(edited, 0, TWinPoint(0, 0));
        TUserInput::Key(edited, 'R', ssCtrl);
        edited.GetLadder()->GetSymbolTable()->Add("FILL", "fill valve", "M0000");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            forked_child::End([&] {
                int seen = 0;
                const TFailingDisk stopping([&seen, step](TDiskStep, const std::string&) {
                    if (++seen == step)
                        ::kill(::getpid(), SIGKILL);
                    return 0;
                });
                TUserInput::Key(edited, 'S', ssCtrl);
                ::_exit(edited.GetLadder()->IsDirty() ? 1 : 0);
            });
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        Close(edited);
        const bool stopped = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(stopped || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
        const bool newLadder = SavedBytes(folder.File("plant.LDR")) != previousLadder;

        boxes.ClearLog();
        if (stopped && newLadder)
            boxes.Answer(mrYes);
        TMDIChild& again = Open(folder.File("plant.LDR"));
        if (stopped && newLadder) {
            // Stopped between the two renames: the cut is found out, the tags offered back.
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().text,
                      FormatText(LoadResString(9381), folder.File("plant.LDR"), folder.File("plant.SYM")));
            putBack = Tree(folder.Path());
        } else {
            EXPECT_EQ(boxes.Count(), 0u);
        }
        EXPECT_EQ(Rungs(again), newLadder ? rungs - 1 : rungs);
        EXPECT_TRUE(HasTag(again, "START"));
        EXPECT_EQ(HasTag(again, "FILL"), newLadder);
        if (!newLadder)
            EXPECT_TRUE(Tree(folder.Path()) == previous);
        else
            for (const auto& [path, bytes] : Tree(folder.Path()))   // nothing the save left
                EXPECT_TRUE(previous.count(path)) << path;
        Close(again);
        if (!stopped)
            break;
    }
    // The save passed through its two writes and its two renames, and the pair put back is the
    // pair a whole save writes.
    EXPECT_GE(step, 5);
    ASSERT_FALSE(putBack.empty());
    EXPECT_TRUE(Tree(folder.Path()) == putBack);

    // A symbol file of another save in place of this one's: the user hears of it.
    std::ofstream(folder.File("plant.SYM"), std::ios::binary) << previous.at(folder.File("plant.SYM"));
    const auto mixed = Tree(folder.Path());
    // What a stopped Convert or listing left beside the files goes on that open too.
    std::ofstream(folder.File(".plant.COD.tmp-Ab12Cd"), std::ios::binary) << "half a code file";
    std::ofstream(folder.File(".plant.XRF.tmp-Xy34Zw"), std::ios::binary) << "half a listing";
    boxes.ClearLog();
    boxes.Answer(mrOk);
    TMDIChild& mixedWindow = Open(folder.File("plant.LDR"));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text,
              FormatText(LoadResString(9382), folder.File("plant.LDR"), folder.File("plant.SYM")));
    EXPECT_FALSE(HasTag(mixedWindow, "FILL"));
    EXPECT_TRUE(Tree(folder.Path()) == mixed);
    Close(mixedWindow);
}

// A second running copy of the program: a child process of the test with this one's windows as
// they stand, which runs its script when told, waits where the test holds it, and reports how its
// save ended. A copy still running when the object goes is stopped.
class TRunningCopy {
public:
    struct TReport {
        bool dirty = true;
        int boxes = 0;
        char lastBox[2048] = {};
        // What stopped the copy's script (an exception, such as a box it had no answer for).
        char failure[1024] = {};
    };

    explicit TRunningCopy(const std::function<TReport(TRunningCopy&)>& script)
    {
        if (::pipe(toCopy_) != 0 || ::pipe(fromCopy_) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // The copy never returns into the test program: what stopped its script goes to the
            // test in its report.
            forked_child::End([&] {
                ::close(toCopy_[1]);
                ::close(fromCopy_[0]);
                TReport report;
                std::string failure;
                try {
                    report = script(*this);
                } catch (...) {
                    failure = forked_child::Thrown(std::current_exception());
                }
                std::snprintf(report.failure, sizeof report.failure, "%s", failure.c_str());
                Tell('e');
                const bool sent = ::write(fromCopy_[1], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
                return sent && failure.empty() ? 0 : 1;
            });
        }
        ::close(toCopy_[0]);
        ::close(fromCopy_[1]);
    }
    ~TRunningCopy()
    {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(toCopy_[1]);
        ::close(fromCopy_[0]);
    }
    TRunningCopy(const TRunningCopy&) = delete;
    TRunningCopy& operator=(const TRunningCopy&) = delete;
    pid_t Pid() const { return pid_; }

    // In the copy: tells the test where it is, and waits for its word.
    void Tell(char what) const
    {
        if (::write(fromCopy_[1], &what, 1) != 1)
            ::_exit(2);
    }
    char Await() const
    {
        char word = 0;
        return ::read(toCopy_[0], &word, 1) == 1 ? word : '\0';
    }

    // In the test: a word to the copy; what the copy tells next ('e' once it has ended, its report
    // then read).
    void Send(char word) const { ASSERT_EQ(::write(toCopy_[1], &word, 1), 1); }
    char Next()
    {
        if (ended_)
            return 'e';
        char what = 0;
        if (::read(fromCopy_[0], &what, 1) != 1)
            what = '\0';
        if (what == 'e' || what == '\0') {
            ended_ = ::read(fromCopy_[0], &report_, sizeof report_) == static_cast<ssize_t>(sizeof report_);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            // The test fails with the copy's own words.
            if (ended_ && report_.failure[0] != '\0')
                ADD_FAILURE() << "the other running copy stopped: " << report_.failure;
            else if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0))
                ADD_FAILURE() << "the other running copy ended with status " << status;
            ended_ = ended_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (!ended_)
                report_.lastBox[0] = '\0';
            ended_ = true;
            return 'e';
        }
        return what;
    }
    // Waits until the copy has ended: its report.
    const TReport& Ended()
    {
        while (Next() != 'e') {
        }
        return report_;
    }

private:
    int toCopy_[2] = {-1, -1}, fromCopy_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool ended_ = false;
    TReport report_;
};

// In a running copy: the program's save as the user makes it (the first contact and the tag STEP
// given `operand`, Ctrl+S, the boxes answered), and how it ended.
TRunningCopy::TReport SaveAsACopy(TMDIChild& window, TScriptedMessageBoxes& boxes, const std::string& operand,
                                  const std::vector<int>& answers)
{
    CLadder& ladder = *window.GetLadder();
    const_cast<CRungElement*>(ElementAt(ladder, 0, TWinPoint(0, 0)))->SetOperand(0, operand);
    ladder.GetSymbolTable()->SetComment("STEP", operand);
    ladder.SetDirty(true);
    for (int answer : answers)
        boxes.Answer(answer);
    boxes.ClearLog();
    TUserInput::Key(window, 'S', ssCtrl);
    TRunningCopy::TReport report;
    report.dirty = ladder.IsDirty();
    report.boxes = static_cast<int>(boxes.Count());
    if (boxes.Count() > 0)
        std::snprintf(report.lastBox, sizeof report.lastBox, "%s", boxes.Last().text.c_str());
    return report;
}

// In a running copy: tells the test once a wait for another copy begins (the copy then goes on by
// itself, as the test cannot hold it there).
class TToldFileWait : public IFileWaitWindow {
public:
    explicit TToldFileWait(TRunningCopy& copy) : copy_(copy) { SetFileWaitWindow(this); }
    ~TToldFileWait() override { SetFileWaitWindow(nullptr); }
    void Waiting(const TFileWaitState&) override
    {
        if (!told_)
            copy_.Tell('w');
        told_ = true;
    }
    void Done() override { told_ = false; }

private:
    TRunningCopy& copy_;
    bool told_ = false;
};

// A running copy whose script is stopped (a box it has no answer for) ends there: the test fails
// with the copy's words, and the copy never runs on in the test program, whose end would take away
// the folders this process still uses.
TEST(RunningCopy, AScriptThatStopsFailsTheTestWithItsWordsAndEndsTheCopy)
{
    const TTempFolder folder;
    {
        TRunningCopy copy([](TRunningCopy&) -> TRunningCopy::TReport {
            throw std::runtime_error("unscripted message box: caption \"Error Message\"");
        });
        EXPECT_NONFATAL_FAILURE(copy.Ended(), "the other running copy stopped: unscripted message box");
    }
    EXPECT_TRUE(std::filesystem::is_directory(TProcessFolder::Root()));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path()));
}

// Another running copy of the program saves the pair at every moment this copy opens its ladder
// file while it opens the program (File Open, each way it reads the file): the other copy's save
// goes through whole before this copy reads on, or waits where this copy has the pair's turn. Each
// open shows one save's pair whole (its contact and its tag agree), without a box, and knows which
// pair it read: its Ctrl+S asks before it replaces what the other copy saved since, and No writes
// nothing. Every save of the other copy goes through, and nothing is left beside the files. Where
// the file system's locks work, and where they fail.
TEST_F(SaveUserFaults, OpensInAnotherCopyNeverBreakItsSaves)
{
    L().GetSymbolTable()->Add("STEP", "I0000", "M0100");
    TUserInput::Key(W(), 'S', ssCtrl);
    ASSERT_FALSE(L().IsDirty());
    const std::string ladder = folder.File("plant.LDR"), symbols = folder.File("plant.SYM");
    const std::string claim = folder.File(".plant.LDR.turn"), mine = std::to_string(::getpid()) + "@";
    for (const bool locksFail : {false, true}) {
        SCOPED_TRACE(locksFail ? "locks fail" : "locks work");
        if (frame->LadderWindowCount() == 0) {
            ASSERT_TRUE(OpenThroughFileOpen(*frame, ladder));
        }
        TSteppedDisk disk(locksFail);
        // The saving copy: a save at each word, told done ('d'); a save that waits for this copy
        // says so first ('w').
        TRunningCopy saver([&](TRunningCopy& self) {
            const TToldFileWait told(self);
            TRunningCopy::TReport report;
            report.dirty = false;
            for (int k = 1; self.Await() == 'g'; ++k) {
                const TRunningCopy::TReport saved =
                    SaveAsACopy(W(), boxes, FormatText(locksFail ? "M%04d" : "I%04d", k), {});
                report.dirty = report.dirty || saved.dirty;
                report.boxes += saved.boxes;
                if (saved.boxes > 0)
                    std::snprintf(report.lastBox, sizeof report.lastBox, "%s", saved.lastBox);
                self.Tell('d');
            }
            return report;
        });
        // This copy has no window of its own on the program: each open reads it.
        L().SetDirty(false);
        W().Close();
        Application()->ProcessReleases();
        bool stepping = true, saving = false;
        int saves = 0;
        const auto saved = [&] {
            if (saving) {
                EXPECT_EQ(saver.Next(), 'd');
            }
            saving = false;
        };
        disk.onOpen = [&](const std::string& path) {
            if (!stepping || path != ladder)
                return;
            // A save that waits for this copy's turn goes on once this copy lets go of it;
            // elsewhere the save under way is done first.
            if (saving && TTempFolder::Read(claim).rfind(mine, 0) == 0)
                return;
            saved();
            saver.Send('g');
            ++saves;
            const char next = saver.Next();
            EXPECT_TRUE(next == 'd' || next == 'w') << next;
            saving = next == 'w';
        };
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            stepping = true;
            boxes.ClearLog();
            const bool opened = OpenThroughFileOpen(*frame, ladder);
            saved();
            stepping = false;
            ASSERT_TRUE(opened);
            EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
            TMDIChild& window = *Child(frame->LadderWindowCount() - 1);
            CLadder& read = *window.GetLadder();
            const CRungElement* first = ElementAt(read, 0, TWinPoint(0, 0));
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(read.GetSymbolTable()->GetComment("STEP"), first->GetOperand(0));
            // The other copy saved the pair since this window read it.
            const auto files = Tree(folder.Path());
            read.SetDirty(true);
            boxes.ClearLog();
            boxes.Answer(mrNo);
            TUserInput::Key(window, 'S', ssCtrl);
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().text, FormatText(LoadResString(9215), ladder + ", " + symbols));
            EXPECT_TRUE(Tree(folder.Path()) == files);
            CloseLast(*frame);
        }
        disk.onOpen = nullptr;
        saver.Send('q');
        const TRunningCopy::TReport& report = saver.Ended();
        EXPECT_GE(saves, 2);
        EXPECT_FALSE(report.dirty);
        EXPECT_EQ(report.boxes, 0) << report.lastBox;
        // Nothing either copy left beside the files.
        for (const auto& [path, bytes] : Tree(folder.Path()))
            EXPECT_EQ(path.find("/."), std::string::npos) << path;
    }
}

// Another running copy opens the program at each step where a save has a file of its own beside
// the program's (its writability probe, then its two temporaries), the save held there meanwhile,
// and at each moment before the save asks for a lock until it has the pair's turn (a file of its
// own made and not yet held among them: its temporaries, the claim it links into place): the open
// takes none of them for what a stopped save left, and the save goes through. Where the file
// system's locks work, and where they fail (each copy's writer then named in its files).
TEST_F(SaveUserFaults, AnOpenInAnotherCopyAtEachStepOfASaveTakesNothingOfIt)
{
    L().GetSymbolTable()->Add("STEP", "I0000", "M0100");
    TUserInput::Key(W(), 'S', ssCtrl);
    ASSERT_FALSE(L().IsDirty());
    for (const bool locksFail : {false, true}) {
        SCOPED_TRACE(locksFail ? "locks fail" : "locks work");
        if (frame->LadderWindowCount() == 0) {
            ASSERT_TRUE(OpenThroughFileOpen(*frame, folder.File("plant.LDR")));
        }
        TSteppedDisk disk(locksFail);
        const std::string operand = locksFail ? "I0006" : "I0005";
        const std::string claim = folder.File(".plant.LDR.turn");
        TRunningCopy saver([&](TRunningCopy& self) {
            disk.onOpen = [&self](const std::string& path) {
                const std::string name = path.substr(path.rfind('/') + 1);
                if (name.rfind(".varnolt-probe-", 0) == 0 || name.find(".tmp-") != std::string::npos) {
                    self.Tell('m');
                    self.Await();
                }
            };
            // Each kind of file once (a file made again after the open took it away is not met
            // again); once the save has the turn, an open waits for it: the save is not held there.
            std::set<std::string> met;
            disk.onLockAsked = [&self, &claim, &met](int fd, int) {
                std::error_code error;
                const std::string name =
                    std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error).filename().string();
                const std::string kind = name.substr(0, name.size() - std::min<std::size_t>(name.size(), 6));
                if (!error && !std::filesystem::exists(claim) && met.insert(kind).second) {
                    self.Tell('l');
                    self.Await();
                }
            };
            return SaveAsACopy(W(), boxes, operand, {mrOk});
        });
        // This copy has no window of its own on the program: each open reads it.
        L().SetDirty(false);
        W().Close();
        Application()->ProcessReleases();
        int meetings = 0, locks = 0;
        for (char step = saver.Next(); step == 'm' || step == 'l'; step = saver.Next()) {
            ++(step == 'm' ? meetings : locks);
            boxes.ClearLog();
            EXPECT_TRUE(OpenThroughFileOpen(*frame, folder.File("plant.LDR")));
            EXPECT_EQ(boxes.Count(), 0u);
            CloseLast(*frame);
            saver.Send('d');
        }
        const TRunningCopy::TReport& saved = saver.Ended();
        EXPECT_EQ(meetings, 3);
        // The probe, the two temporaries and the claim, each met before it is held.
        EXPECT_EQ(locks, 4);
        EXPECT_FALSE(saved.dirty);
        EXPECT_EQ(saved.boxes, 0) << saved.lastBox;
        ASSERT_TRUE(OpenThroughFileOpen(*frame, folder.File("plant.LDR")));
        EXPECT_EQ(L().GetSymbolTable()->GetComment("STEP"), operand);
        for (const auto& [path, bytes] : Tree(folder.Path()))
            EXPECT_EQ(path.find("/."), std::string::npos) << path;
    }
}

// Two running copies of the program save one pair at the same moment, one of them held by the
// disk between its two renames while the other saves: the second waits for the pair's turn, the
// pair on disk stays one save's, the copy whose save did not stay says so and keeps its edit, and
// nothing is left beside the files. Both press Ctrl+S before either has renamed anything, or the
// second presses it while the first is held (and replaces the ladder file it finds changed); where
// the file system's locks work, and where they fail.
TEST_F(SaveUserFaults, TwoCopiesSavingOnePairNeverMixIt)
{
    L().GetSymbolTable()->Add("STEP", "I0000", "M0100");
    TUserInput::Key(W(), 'S', ssCtrl);
    ASSERT_FALSE(L().IsDirty());
    const std::string ladder = folder.File("plant.LDR"), symbols = folder.File("plant.SYM");
    const std::string gaveWay = "Error writing file '" + ladder + "'\n\n" + FormatText(LoadResString(9395), ladder) +
                                "\n\nNothing was saved: " + ladder + " and " + symbols + " are as they were.";
    const struct {
        const char* what;
        bool bothFirst;   // both checked before either renamed
        bool locksFail;
    } cases[] = {
        {"both at once", true, false},
        {"both at once, locks failing", true, true},
        {"the second while the first is held", false, false},
        {"the second while the first is held, locks failing", false, true},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (frame->LadderWindowCount() == 0) {
            ASSERT_TRUE(OpenThroughFileOpen(*frame, ladder));
        }
        // Each row's two saves write what no save before them wrote.
        ++row;
        const std::string byA = FormatText("M%04d", 2 * row - 1), byB = FormatText("M%04d", 2 * row);
        const auto before = Tree(folder.Path());
        TSteppedDisk disk(c.locksFail);
        // Copy A is held between its two renames; copy B tells when it has checked the pair (it
        // opens its first temporary) and when it waits for A's turn in the folder.
        TRunningCopy a([&](TRunningCopy& self) {
            bool held = false;
            disk.onReplace = [&self, &symbols, &held](const std::string& to) {
                if (!held && to == symbols) {
                    held = true;
                    self.Tell('h');
                    self.Await();
                }
            };
            self.Await();
            return SaveAsACopy(W(), boxes, byA, {mrOk});
        });
        TRunningCopy b([&](TRunningCopy& self) {
            bool checked = false;
            disk.onOpen = [&self, &checked](const std::string& path) {
                if (!checked && path.find(".tmp-") != std::string::npos) {
                    checked = true;
                    self.Tell('c');
                    self.Await();
                }
            };
            const TToldFileWait told(self);
            self.Await();
            return SaveAsACopy(W(), boxes, byB, c.bothFirst ? std::vector<int>{mrOk} : std::vector<int>{mrYes, mrOk});
        });
        if (c.bothFirst) {
            b.Send('g');
            ASSERT_EQ(b.Next(), 'c');
            a.Send('g');
            ASSERT_EQ(a.Next(), 'h');
        } else {
            a.Send('g');
            ASSERT_EQ(a.Next(), 'h');
            b.Send('g');
            ASSERT_EQ(b.Next(), 'c');
        }
        b.Send('g');
        // B waits for A's turn in the pair, locks or none; then A is let go, and B finds the pair
        // it was checked against replaced.
        EXPECT_EQ(b.Next(), 'w');
        a.Send('r');
        const TRunningCopy::TReport won = a.Ended(), lost = b.Ended();
        EXPECT_FALSE(won.dirty);
        EXPECT_EQ(won.boxes, 0) << won.lastBox;
        EXPECT_TRUE(lost.dirty);
        EXPECT_EQ(lost.boxes, c.bothFirst ? 1 : 2);   // B is asked about A's ladder file
        EXPECT_EQ(std::string(lost.lastBox), gaveWay);

        // The pair is the winner's, whole: opened, no box, its contact and its tag agree.
        L().SetDirty(false);
        W().Close();
        Application()->ProcessReleases();
        boxes.ClearLog();
        ASSERT_TRUE(OpenThroughFileOpen(*frame, ladder));
        EXPECT_EQ(boxes.Count(), 0u);
        EXPECT_EQ(ElementAt(L(), 0, TWinPoint(0, 0))->GetOperand(0), byA);
        EXPECT_EQ(L().GetSymbolTable()->GetComment("STEP"), byA);
        auto after = Tree(folder.Path());
        for (const std::string& path : {ladder, symbols}) {
            EXPECT_EQ(after.erase(path), 1u);
        }
        auto expected = before;
        expected.erase(ladder);
        expected.erase(symbols);
        EXPECT_TRUE(after == expected);
    }
}

// A disk whose locks fail (as TSteppedDisk's) and which, where asked, cannot exchange two names
// at once either (a network file system): a save then keeps the previous file under a second
// name while the new one moves in.
class TNoExchangeDisk : public TSteppedDisk {
public:
    TNoExchangeDisk(bool exchanges) : TSteppedDisk(true), exchanges_(exchanges) {}
    bool Exchange(const std::string& a, const std::string& b) override
    {
        if (exchanges_)
            return TSteppedDisk::Exchange(a, b);
        errno = EINVAL;
        return false;
    }

private:
    bool exchanges_;
};

// The user at the wait for another running copy (the program's own wait window, its form owned
// by `owner`): once it shows, what it says is kept and `act` is done to it as the user does it.
class TUserAtTheFileWait : public IFileWaitWindow {
public:
    TUserAtTheFileWait(TComponent* owner, std::function<void(TFileWait&)> act)
        : owner_(owner), real_(owner), act_(std::move(act))
    {
        SetFileWaitWindow(this);
    }
    ~TUserAtTheFileWait() override { SetFileWaitWindow(nullptr); }
    void Waiting(const TFileWaitState& state) override
    {
        real_.Waiting(state);
        TFileWait* wait = Form();
        if (acted_ || !wait || !wait->Visible())
            return;
        acted_ = true;
        said.push_back(wait->LblWaiting->Caption() + "|" + wait->LblHint->Caption());
        act_(*wait);
    }
    void Done() override
    {
        real_.Done();
        acted_ = false;
    }
    bool Shown() const { return Form() && Form()->Visible(); }

    std::vector<std::string> said;

private:
    TFileWait* Form() const { return owner_->Find<TFileWait>("FileWait"); }

    TComponent* owner_;
    TFileWaitWindow real_;
    std::function<void(TFileWait&)> act_;
    bool acted_ = false;
};

// This machine's name.
std::string ThisMachine()
{
    char host[256] = {};
    return ::gethostname(host, sizeof host - 1) == 0 ? std::string(host) : std::string();
}

// A new program's window (File > New).
TMDIChild& AnotherProgram(TMDIFrame& frame)
{
    frame.FileNewExecute();
    return *dynamic_cast<TMDIChild*>(frame.GetActiveLadderWindow());
}

// A copy of the program stopped in the middle of its save (held between its two renames, as a
// debugger or a suspended terminal holds it) keeps its pair's turn and its files. This copy's
// Ctrl+S of another program of the folder goes through at once; its Ctrl+S of the same pair, and
// its File Open of the pair, wait for it, say what they wait for, and Cancel or Esc ends the wait
// (nothing is saved, nothing is opened, no file changes). A save of the pair that waits ends when
// the other copy's save is done: that save came in between, and this one says so.
TEST_F(SaveUserFaults, AWaitForACopyStoppedInItsSaveShowsItselfAndCancelEndsIt)
{
    L().GetSymbolTable()->Add("STEP", "I0000", "M0100");
    TUserInput::Key(W(), 'S', ssCtrl);
    ASSERT_FALSE(L().IsDirty());
    const std::string ladder = folder.File("plant.LDR"), symbols = folder.File("plant.SYM");
    const std::string press = folder.File("press.LDR"), pressTags = folder.File("press.SYM");
    TMDIChild& other = AnotherProgram(*frame);
    MakeProgram(other, 2);
    other.GetLadder()->SetFilename(folder.File("press.ldr"));
    other.GetLadder()->SetDirty(true);
    TUserInput::Activate(W());
    TRunningCopy a([&](TRunningCopy& self) {
        TSteppedDisk disk;
        bool held = false;
        disk.onReplace = [&self, &symbols, &held](const std::string& to) {
            if (!held && to == symbols) {
                held = true;
                self.Tell('h');
                self.Await();
            }
        };
        return SaveAsACopy(W(), boxes, "M0007", {mrOk});
    });
    ASSERT_EQ(a.Next(), 'h');
    const std::string waitingToSave = FormatText(LoadResString(9385), folder.Path()) + "|" + LoadResString(9387);

    // Ctrl+S of another program of the folder: no wait, saved.
    {
        TUserAtTheFileWait user(frame, [](TFileWait& wait) { TUserInput::Click(*wait.CmdCancel); });
        boxes.ClearLog();
        TUserInput::Activate(other);
        TUserInput::Key(other, 'S', ssCtrl);
        EXPECT_TRUE(user.said.empty());
    }
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
    EXPECT_FALSE(other.GetLadder()->IsDirty());
    EXPECT_TRUE(std::filesystem::exists(press));
    const auto before = Tree(folder.Path());

    // Ctrl+S of the pair the other copy puts in place: the wait shows; Cancel.
    const_cast<CRungElement*>(ElementAt(L(), 0, TWinPoint(0, 0)))->SetOperand(0, "M0008");
    L().SetDirty(true);
    {
        TUserAtTheFileWait user(frame, [](TFileWait& wait) { TUserInput::Click(*wait.CmdCancel); });
        boxes.ClearLog();
        boxes.Answer(mrYes).Answer(mrOk);   // the pair changed on the disk: replace it? Yes
        TUserInput::Activate(W());
        TUserInput::Key(W(), 'S', ssCtrl);
        EXPECT_EQ(user.said, std::vector<std::string>{waitingToSave});
        EXPECT_FALSE(user.Shown());
    }
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Last().text, "Error writing file '" + ladder + "'\n\n" + LoadResString(9397) + "\n\n" +
                                     FormatText(LoadResString(9390), std::to_string(a.Pid()), ThisMachine()) + " " +
                                     FormatText(LoadResString(9391), folder.File(".plant.LDR.turn")) +
                                     "\n\nNothing was saved: " + ladder + " and " + symbols + " are as they were.");
    EXPECT_TRUE(L().IsDirty());
    EXPECT_TRUE(Tree(folder.Path()) == before);

    // File Open of the pair, which the other copy has cut apart for the moment: the wait shows; Esc.
    L().SetDirty(false);
    W().Close();
    Application()->ProcessReleases();
    {
        TUserAtTheFileWait user(frame, [](TFileWait& wait) { TUserInput::Key(wait, VK_ESCAPE); });
        boxes.ClearLog();
        const int windows = frame->LadderWindowCount();
        EXPECT_FALSE(OpenThroughFileOpen(*frame, ladder));
        EXPECT_EQ(frame->LadderWindowCount(), windows);
        const std::string waitingToOpen = FormatText(LoadResString(9386), ladder) + "|" + LoadResString(9388);
        EXPECT_EQ(user.said, std::vector<std::string>{waitingToOpen});
        EXPECT_FALSE(user.Shown());
    }
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_TRUE(Tree(folder.Path()) == before);

    // Save As of the other program onto the pair, and the other copy goes on while the wait shows:
    // the wait ends with the other copy's save, which came in between; this save says so and
    // writes nothing.
    other.GetLadder()->SetDirty(true);
    {
        TUserAtTheFileWait user(frame, [&a](TFileWait&) { a.Send('r'); });
        boxes.ClearLog();
        boxes.Answer(mrYes).Answer(mrOk);   // replace plant.LDR and plant.SYM? Yes
        Recorder().AnswerDialog(TDialogKind::Save, [&ladder](TCommonDialog& d) {
            static_cast<TSaveDialog&>(d).SetFileName(ladder);
            return true;
        });
        SaveAsFromMenu(&other);
        EXPECT_EQ(user.said, std::vector<std::string>{waitingToSave});
    }
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Last().text, "Error writing file '" + ladder + "'\n\n" + FormatText(LoadResString(9395), ladder) +
                                     "\n\nNothing was saved: " + ladder + " and " + symbols + " are as they were.");
    EXPECT_TRUE(other.GetLadder()->IsDirty());
    EXPECT_EQ(other.GetLadder()->GetFilename(), press);
    const TRunningCopy::TReport& saved = a.Ended();
    EXPECT_FALSE(saved.dirty);
    EXPECT_EQ(saved.boxes, 0) << saved.lastBox;
    ASSERT_TRUE(OpenThroughFileOpen(*frame, ladder));
    EXPECT_EQ(boxes.Count(), 2u);
    TMDIChild& reopened = *Child(frame->LadderWindowCount() - 1);
    EXPECT_EQ(ElementAt(*reopened.GetLadder(), 0, TWinPoint(0, 0))->GetOperand(0), "M0007");
    EXPECT_EQ(reopened.GetLadder()->GetSymbolTable()->GetComment("STEP"), "M0007");
    auto after = Tree(folder.Path());
    for (const std::string& path : {ladder, symbols})
        EXPECT_EQ(after.erase(path), 1u) << path;
    // What the other copy held beside the files while it was stopped has gone with its save.
    auto expected = before;
    for (auto it = expected.begin(); it != expected.end();) {
        const bool replaced = it->first == ladder || it->first == symbols || it->first.find("/.") != std::string::npos;
        it = replaced ? expected.erase(it) : std::next(it);
    }
    EXPECT_TRUE(after == expected);
}

// Where the file system's locks fail, the pair's turn is claimed by a copy this one cannot show
// to be running: on another machine, unstamped for longer than a save of a running copy leaves it;
// of a number this machine has given to another program; or naming nobody for longer than a
// moment. Ctrl+S takes the claim away and saves at once, leaving nothing beside the pair. A claim
// such a copy may hold is waited for, the wait shows, and Cancel ends it with a box that names the
// copy (where its claim says) and the claim's hidden file, which the user removes where that copy
// no longer runs; nothing is written and the edit stays.
TEST_F(SaveUserFaults, WhereLocksFailAClaimNoCopyCanBeShownToHoldKeepsNoSaveWaiting)
{
    using namespace turn_claims;
    L().GetSymbolTable()->Add("STEP", "I0000", "M0100");
    TUserInput::Key(W(), 'S', ssCtrl);
    ASSERT_FALSE(L().IsDirty());
    const std::string ladder = folder.File("plant.LDR"), symbols = folder.File("plant.SYM");
    const std::string claim = folder.File(".plant.LDR.turn");
    const TOwnClaim own = OwnClaim(scratch.File("x.LDR"), scratch.File(".x.LDR.turn"));
    ASSERT_FALSE(HasFailure());
    const TOtherProgram cat;
    const std::string otherMachine = "12@" + Another(own.machine) + "." + own.boot + ".77\npress-pc\n";
    const std::string holderNamed = FormatText(LoadResString(9390), "12", "press-pc") + " ";
    const struct {
        const char* what;
        std::string text;
        int secondsAgo;
        std::string waitedFor;   // the copy the box names, after Cancel; "-": saved at once
    } cases[] = {
        {"another machine's copy, stamped a moment ago", otherMachine, -60, holderNamed},
        {"another machine's copy, unstamped for a minute", otherMachine, 60, "-"},
        {"a number this machine has given to another program",
         std::to_string(cat.Pid()) + "@" + own.machine + "." + own.boot + "." + own.start + "\n" + own.host + "\n", -60,
         "-"},
        {"naming nobody, made a moment ago", "", -60, ""},
        {"naming nobody, made a minute ago", "", 60, "-"},
    };
    const TSteppedDisk locksFail(true);
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string operand = FormatText("M%04d", ++row);
        const_cast<CRungElement*>(ElementAt(L(), 0, TWinPoint(0, 0)))->SetOperand(0, operand);
        L().GetSymbolTable()->SetComment("STEP", operand);
        L().SetDirty(true);
        PlantClaim(claim, c.text, c.secondsAgo);
        const auto before = Tree(folder.Path());
        boxes.ClearLog();
        if (c.waitedFor != "-")
            boxes.Answer(mrOk);
        {
            TUserAtTheFileWait user(frame, [](TFileWait& wait) { TUserInput::Click(*wait.CmdCancel); });
            TUserInput::Key(W(), 'S', ssCtrl);
            EXPECT_EQ(user.said.size(), c.waitedFor == "-" ? 0u : 1u);
        }
        if (c.waitedFor == "-") {
            EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
            EXPECT_FALSE(L().IsDirty());
            auto after = Tree(folder.Path());
            EXPECT_EQ(after.erase(ladder), 1u);
            EXPECT_EQ(after.erase(symbols), 1u);
            for (const auto& [path, bytes] : after)
                EXPECT_TRUE(before.count(path) && path != claim) << path;
        } else {
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().text, "Error writing file '" + ladder + "'\n\n" + LoadResString(9397) + "\n\n" +
                                             c.waitedFor + FormatText(LoadResString(9391), claim) +
                                             "\n\nNothing was saved: " + ladder + " and " + symbols +
                                             " are as they were.");
            EXPECT_TRUE(L().IsDirty());
            EXPECT_TRUE(Tree(folder.Path()) == before);
            std::filesystem::remove(claim);
        }
    }
}

// Where the pair's turn cannot be had (a folder this user may not write, an archive: the claim's
// link is refused), a program opens as it did before opens took the turn: no wait, no box, nothing
// made in the folder; a pair cut apart there is still told as such.
TEST_F(SaveUserFaults, WhereTheTurnCannotBeHadAProgramOpensWithoutAWait)
{
    const std::string ladder = folder.File("plant.LDR"), symbols = folder.File("plant.SYM");
    L().GetSymbolTable()->Add("STEP", "I0000", "M0100");
    TUserInput::Key(W(), 'S', ssCtrl);
    ASSERT_FALSE(L().IsDirty());
    const std::string earlierTags = SavedBytes(symbols);
    const_cast<CRungElement*>(ElementAt(L(), 0, TWinPoint(0, 0)))->SetOperand(0, "M0001");
    L().GetSymbolTable()->SetComment("STEP", "M0001");
    L().SetDirty(true);
    TUserInput::Key(W(), 'S', ssCtrl);
    ASSERT_FALSE(L().IsDirty());
    W().Close();
    Application()->ProcessReleases();
    const std::string claim = folder.File(".plant.LDR.turn");
    for (const bool cutApart : {false, true}) {
        SCOPED_TRACE(cutApart ? "cut apart" : "whole");
        if (cutApart)
            TTempFolder::Write(symbols, earlierTags);
        const auto files = Tree(folder.Path());
        boxes.ClearLog();
        if (cutApart)
            boxes.Answer(mrOk);
        {
            const TFailingDisk archive([&claim](TDiskStep, const std::string& path) { return path == claim ? EACCES : 0; });
            TUserAtTheFileWait user(frame, [](TFileWait& wait) { TUserInput::Click(*wait.CmdCancel); });
            EXPECT_TRUE(OpenThroughFileOpen(*frame, ladder));
            EXPECT_TRUE(user.said.empty());
        }
        if (cutApart) {
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().text, FormatText(LoadResString(9382), ladder, symbols));
        } else {
            EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
            CLadder& read = *Child(frame->LadderWindowCount() - 1)->GetLadder();
            EXPECT_EQ(ElementAt(read, 0, TWinPoint(0, 0))->GetOperand(0), "M0001");
            EXPECT_EQ(read.GetSymbolTable()->GetComment("STEP"), "M0001");
        }
        EXPECT_TRUE(Tree(folder.Path()) == files);
        CloseLast(*frame);
    }
}

// In a running copy: every box of the copy is held open (the user reads it) until the test says.
class THeldBoxes : public IMessageBoxService {
public:
    explicit THeldBoxes(TRunningCopy& copy) : copy_(copy), previous_(&GetMessageBoxService())
    {
        SetMessageBoxService(this);
    }
    ~THeldBoxes() override { SetMessageBoxService(previous_); }
    int Show(const TMessageBoxRequest& request) override
    {
        texts.push_back(request.text);
        copy_.Tell('b');
        copy_.Await();
        return mrOk;
    }
    std::vector<std::string> texts;

private:
    TRunningCopy& copy_;
    IMessageBoxService* previous_;
};

// Two copies press Ctrl+S on one pair, and the one that lost the race shows its box: while that
// box is open, this copy's Ctrl+S of another program of the folder neither waits nor fails.
TEST_F(SaveUserFaults, ALostRacesBoxKeepsNoOtherCopyWaiting)
{
    L().GetSymbolTable()->Add("STEP", "I0000", "M0100");
    TUserInput::Key(W(), 'S', ssCtrl);
    ASSERT_FALSE(L().IsDirty());
    const std::string ladder = folder.File("plant.LDR"), symbols = folder.File("plant.SYM");
    TMDIChild& other = AnotherProgram(*frame);
    MakeProgram(other, 2);
    other.GetLadder()->SetFilename(folder.File("press.ldr"));
    other.GetLadder()->SetDirty(true);
    TUserInput::Activate(W());
    TRunningCopy a([&](TRunningCopy& self) {
        TSteppedDisk disk;
        bool checked = false;
        disk.onOpen = [&self, &checked](const std::string& path) {
            if (!checked && path.find(".tmp-") != std::string::npos) {
                checked = true;
                self.Tell('c');
                self.Await();
            }
        };
        CLadder& doc = *W().GetLadder();
        const_cast<CRungElement*>(ElementAt(doc, 0, TWinPoint(0, 0)))->SetOperand(0, "M0011");
        doc.GetSymbolTable()->SetComment("STEP", "M0011");
        doc.SetDirty(true);
        THeldBoxes held(self);
        TUserInput::Key(W(), 'S', ssCtrl);
        TRunningCopy::TReport report;
        report.dirty = doc.IsDirty();
        report.boxes = static_cast<int>(held.texts.size());
        if (!held.texts.empty())
            std::snprintf(report.lastBox, sizeof report.lastBox, "%s", held.texts.back().c_str());
        return report;
    });
    // The other copy has checked the pair and writes its files; this one saves the pair first.
    ASSERT_EQ(a.Next(), 'c');
    const_cast<CRungElement*>(ElementAt(L(), 0, TWinPoint(0, 0)))->SetOperand(0, "M0012");
    L().GetSymbolTable()->SetComment("STEP", "M0012");
    L().SetDirty(true);
    boxes.ClearLog();
    TUserInput::Key(W(), 'S', ssCtrl);
    ASSERT_FALSE(L().IsDirty());
    a.Send('g');
    ASSERT_EQ(a.Next(), 'b');

    // Its box is open: the other program saves at once, without a wait.
    {
        TUserAtTheFileWait user(frame, [](TFileWait& wait) { TUserInput::Click(*wait.CmdCancel); });
        TUserInput::Activate(other);
        TUserInput::Key(other, 'S', ssCtrl);
        EXPECT_TRUE(user.said.empty());
    }
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
    EXPECT_FALSE(other.GetLadder()->IsDirty());
    EXPECT_TRUE(std::filesystem::exists(folder.File("press.LDR")));

    a.Send('g');
    const TRunningCopy::TReport& lost = a.Ended();
    EXPECT_TRUE(lost.dirty);
    EXPECT_EQ(std::string(lost.lastBox), "Error writing file '" + ladder + "'\n\n" +
                                              FormatText(LoadResString(9395), ladder) + "\n\nNothing was saved: " +
                                              ladder + " and " + symbols + " are as they were.");
    // The pair is this copy's save, whole.
    L().SetDirty(false);
    W().Close();
    Application()->ProcessReleases();
    ASSERT_TRUE(OpenThroughFileOpen(*frame, ladder));
    TMDIChild& reopened = *Child(frame->LadderWindowCount() - 1);
    EXPECT_EQ(ElementAt(*reopened.GetLadder(), 0, TWinPoint(0, 0))->GetOperand(0), "M0012");
    EXPECT_EQ(reopened.GetLadder()->GetSymbolTable()->GetComment("STEP"), "M0012");
    for (const auto& [path, bytes] : Tree(folder.Path()))
        EXPECT_EQ(path.find("/."), std::string::npos) << path;
}

// Where the file system's locks fail, two running copies save one pair at the same moment, each
// held by the disk at every rename of the pair: only one of them is ever between the two renames.
// The other waits for the pair's turn, finds the pair replaced since it was checked, says so and
// keeps its edit; the pair on the disk is the first one's whole, and nothing is left beside it.
// Where two names can be exchanged at once, and where they cannot (a network file system).
TEST_F(SaveUserFaults, WhereLocksFailTwoSavesOfOnePairTakeTurns)
{
    L().GetSymbolTable()->Add("STEP", "I0000", "M0100");
    TUserInput::Key(W(), 'S', ssCtrl);
    ASSERT_FALSE(L().IsDirty());
    const std::string ladder = folder.File("plant.LDR"), symbols = folder.File("plant.SYM");
    const std::string gaveWay = "Error writing file '" + ladder + "'\n\n" + FormatText(LoadResString(9395), ladder) +
                                "\n\nNothing was saved: " + ladder + " and " + symbols + " are as they were.";
    int row = 0;
    for (const bool exchanges : {true, false}) {
        SCOPED_TRACE(exchanges ? "exchange" : "no exchange");
        if (frame->LadderWindowCount() == 0) {
            ASSERT_TRUE(OpenThroughFileOpen(*frame, ladder));
        }
        ++row;
        const std::string by[2] = {FormatText("M%04d", 2 * row - 1), FormatText("M%04d", 2 * row)};
        const auto before = Tree(folder.Path());
        TNoExchangeDisk disk(exchanges);
        const auto save = [&](const std::string& operand) {
            return [&, operand](TRunningCopy& self) {
                disk.onReplace = [&self, &ladder, &symbols](const std::string& to) {
                    if (to == ladder || to == symbols) {
                        self.Tell(to == ladder ? 'L' : 'S');
                        self.Await();
                    }
                };
                const TToldFileWait told(self);
                return SaveAsACopy(W(), boxes, operand, {mrOk});
            };
        };
        TRunningCopy a(save(by[0])), b(save(by[1]));
        TRunningCopy* copies[2] = {&a, &b};
        const char at[2] = {a.Next(), b.Next()};
        const int first = at[0] == 'L' ? 0 : 1;
        ASSERT_EQ(at[first], 'L');
        ASSERT_EQ(at[1 - first], 'w');
        // The first goes from rename to rename; the other waits all along.
        copies[first]->Send('g');
        ASSERT_EQ(copies[first]->Next(), 'S');
        copies[first]->Send('g');
        const TRunningCopy::TReport won = copies[first]->Ended(), lost = copies[1 - first]->Ended();
        EXPECT_FALSE(won.dirty);
        EXPECT_EQ(won.boxes, 0) << won.lastBox;
        EXPECT_TRUE(lost.dirty);
        EXPECT_EQ(std::string(lost.lastBox), gaveWay);

        // Opened, the pair is the first one's whole: no box, its contact and its tag agree.
        L().SetDirty(false);
        W().Close();
        Application()->ProcessReleases();
        boxes.ClearLog();
        ASSERT_TRUE(OpenThroughFileOpen(*frame, ladder));
        EXPECT_EQ(boxes.Count(), 0u);
        EXPECT_EQ(ElementAt(L(), 0, TWinPoint(0, 0))->GetOperand(0), by[first]);
        EXPECT_EQ(L().GetSymbolTable()->GetComment("STEP"), by[first]);
        auto after = Tree(folder.Path());
        for (const std::string& path : {ladder, symbols}) {
            EXPECT_EQ(after.erase(path), 1u);
        }
        auto expected = before;
        expected.erase(ladder);
        expected.erase(symbols);
        EXPECT_TRUE(after == expected);
    }
}

// Where the file system's locks fail, a running copy whose save has put both files in place is held
// before its save ends (the disk holds it at its next step, if it takes one, as a busy machine
// holds it), and a second copy saves the pair meanwhile: the second is not kept waiting for the
// first to end, and the first, let go, has nothing to wait for either. Both say they saved; the
// pair on the disk is the second's whole.
TEST_F(SaveUserFaults, WhereLocksFailASaveThatPutItsFilesInPlaceKeepsNoOtherSaveOfThePairWaiting)
{
    L().GetSymbolTable()->Add("STEP", "I0000", "M0100");
    TUserInput::Key(W(), 'S', ssCtrl);
    ASSERT_FALSE(L().IsDirty());
    const std::string ladder = folder.File("plant.LDR"), symbols = folder.File("plant.SYM");
    TSteppedDisk disk(true);
    TRunningCopy a([&](TRunningCopy& self) {
        bool placed = false, held = false;
        disk.onReplace = [&placed, &symbols](const std::string& to) { placed = placed || to == symbols; };
        disk.onLock = [&self, &placed, &held](int, int, int) {
            if (placed && !held) {
                held = true;
                self.Tell('x');
                self.Await();
            }
        };
        return SaveAsACopy(W(), boxes, "M0021", {mrOk});
    });
    // Held after its renames, or ended.
    const char first = a.Next();
    TRunningCopy b([&](TRunningCopy& self) {
        const TToldFileWait told(self);
        return SaveAsACopy(W(), boxes, "M0022", {mrYes, mrOk});   // the pair changed: replace it? Yes
    });
    EXPECT_EQ(b.Next(), 'e');
    if (first == 'x')
        a.Send('g');
    const TRunningCopy::TReport ra = a.Ended(), rb = b.Ended();
    EXPECT_FALSE(ra.dirty) << ra.lastBox;
    EXPECT_FALSE(rb.dirty) << rb.lastBox;
    EXPECT_EQ(rb.boxes, 1) << rb.lastBox;
    L().SetDirty(false);
    W().Close();
    Application()->ProcessReleases();
    boxes.ClearLog();
    ASSERT_TRUE(OpenThroughFileOpen(*frame, ladder));
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(ElementAt(L(), 0, TWinPoint(0, 0))->GetOperand(0), "M0022");
    EXPECT_EQ(L().GetSymbolTable()->GetComment("STEP"), "M0022");
    for (const auto& [path, bytes] : Tree(folder.Path()))
        EXPECT_EQ(path.find("/."), std::string::npos) << path;
}

// Where the file system's locks fail, a copy of the program on another machine stands still just
// before it puts a file of the pair in place (its ladder file; its symbol file, once its ladder
// file is there; or, where two names cannot be exchanged at once, in the moment its ladder file
// is taken out), for longer than its claim of the pair's turn holds: another copy takes the turn
// and saves, whole, or is itself held between its two renames until the first has gone on. The
// copy whose turn was taken puts nothing over the other's save: it says that nothing was saved
// and keeps its edit, the other says it saved, and the pair on the disk is the other's whole, with
// nothing left beside it. Where two names can be exchanged at once, and where they cannot.
TEST_F(SaveUserFaults, WhereLocksFailACopyWhoseTurnWasTakenWhileItStoodStillPutsNothingInPlace)
{
    using namespace turn_claims;
    L().GetSymbolTable()->Add("STEP", "I0000", "M0100");
    TUserInput::Key(W(), 'S', ssCtrl);
    ASSERT_FALSE(L().IsDirty());
    const std::string ladder = folder.File("plant.LDR"), symbols = folder.File("plant.SYM");
    const std::string claim = folder.File(".plant.LDR.turn");
    const std::string gaveWay = "Error writing file '" + ladder + "'\n\n" + FormatText(LoadResString(9395), ladder) +
                                "\n\nNothing was saved: " + ladder + " and " + symbols + " are as they were.";
    const TOwnClaim own = OwnClaim(scratch.File("x.LDR"), scratch.File(".x.LDR.turn"));
    ASSERT_FALSE(HasFailure());
    // The stopped copy's claim as the other copy finds it: of another machine, unstamped for a minute.
    const std::string standingStill = "12@" + Another(own.machine) + "." + own.boot + ".77\npress-pc\n";
    // The first step that moves a file of the pair in place: the exchange, or where names cannot
    // be exchanged, the previous file taken out (a name of the save's own, ending ".previous").
    const auto firstStep = [&](const std::string& target) {
        const std::string taken = folder.File("." + target.substr(target.rfind('/') + 1) + ".tmp-");
        return [target, taken](const std::string& to) {
            return to == target || (to.rfind(taken, 0) == 0 && to.size() > 9 && to.compare(to.size() - 9, 9, ".previous") == 0);
        };
    };
    enum TStop { kLadder, kLadderMissing, kSymbols };
    const struct {
        const char* what;
        TStop stop;
        bool otherHeld;   // the other copy is held at its symbol file until the first has ended
    } cases[] = {
        {"at the ladder file, the other's save whole meanwhile", kLadder, false},
        {"at the ladder file, the other held between its renames", kLadder, true},
        {"with the ladder file taken out, the other's save whole meanwhile", kLadderMissing, false},
        {"at the symbol file, the other's save whole meanwhile", kSymbols, false},
    };
    int row = 0;
    for (const bool exchanges : {true, false})
        for (const auto& c : cases) {
            if (c.stop == kLadderMissing && exchanges)
                continue;
            SCOPED_TRACE(std::string(c.what) + (exchanges ? ", exchange" : ", no exchange"));
            if (frame->LadderWindowCount() == 0) {
                ASSERT_TRUE(OpenThroughFileOpen(*frame, ladder));
            }
            ++row;
            const std::string byA = FormatText("M%04d", 2 * row - 1), byB = FormatText("M%04d", 2 * row);
            const auto before = Tree(folder.Path());
            TNoExchangeDisk disk(exchanges);
            const auto heldAt = [&disk](TRunningCopy& self, std::function<bool(const std::string&)> at) {
                disk.onReplace = [&self, at, held = false](const std::string& to) mutable {
                    if (!held && at(to)) {
                        held = true;
                        self.Tell('h');
                        self.Await();
                    }
                };
            };
            TRunningCopy a([&](TRunningCopy& self) {
                heldAt(self, c.stop == kLadderMissing ? [&](const std::string& to) { return to == ladder; }
                                                      : std::function<bool(const std::string&)>(
                                                            firstStep(c.stop == kSymbols ? symbols : ladder)));
                return SaveAsACopy(W(), boxes, byA, {mrOk});
            });
            ASSERT_EQ(a.Next(), 'h');
            ASSERT_EQ(TTempFolder::Read(claim).rfind(std::to_string(a.Pid()) + "@", 0), 0u);
            PlantClaim(claim, standingStill, 60);
            // The other copy finds the pair changed where the first put its ladder file in place
            // already, and replaces it.
            TRunningCopy b([&](TRunningCopy& self) {
                const TToldFileWait told(self);
                if (c.otherHeld)
                    heldAt(self, [&](const std::string& to) { return to == symbols; });
                return SaveAsACopy(W(), boxes, byB, c.stop == kSymbols ? std::vector<int>{mrYes} : std::vector<int>{});
            });
            ASSERT_EQ(b.Next(), c.otherHeld ? 'h' : 'e');
            a.Send('g');
            const TRunningCopy::TReport lost = a.Ended();
            if (c.otherHeld)
                b.Send('g');
            const TRunningCopy::TReport won = b.Ended();
            EXPECT_FALSE(won.dirty) << won.lastBox;
            EXPECT_EQ(won.boxes, c.stop == kSymbols ? 1 : 0) << won.lastBox;
            EXPECT_TRUE(lost.dirty);
            EXPECT_EQ(lost.boxes, 1);
            EXPECT_EQ(std::string(lost.lastBox), gaveWay);

            // The pair is the other copy's, whole: opened, no box, its contact and its tag agree.
            L().SetDirty(false);
            W().Close();
            Application()->ProcessReleases();
            boxes.ClearLog();
            ASSERT_TRUE(OpenThroughFileOpen(*frame, ladder));
            EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
            EXPECT_EQ(ElementAt(L(), 0, TWinPoint(0, 0))->GetOperand(0), byB);
            EXPECT_EQ(L().GetSymbolTable()->GetComment("STEP"), byB);
            auto after = Tree(folder.Path());
            for (const std::string& path : {ladder, symbols}) {
                EXPECT_EQ(after.erase(path), 1u);
            }
            auto expected = before;
            expected.erase(ladder);
            expected.erase(symbols);
            for (const auto& [path, bytes] : after)
                EXPECT_TRUE(expected.count(path)) << path;
            EXPECT_TRUE(after == expected);
        }
}

// Where two names cannot be exchanged at once, a save takes the previous ladder file out before
// it links its own in: an open in another running copy at that moment, when the ladder file's name
// is missing, waits for the save (the wait shows) and opens what it saved, without a box.
TEST_F(SaveUserFaults, AnOpenWhileASaveHasTheLadderFileOutWaitsForIt)
{
    L().GetSymbolTable()->Add("STEP", "I0000", "M0100");
    TUserInput::Key(W(), 'S', ssCtrl);
    ASSERT_FALSE(L().IsDirty());
    const std::string ladder = folder.File("plant.LDR");
    TNoExchangeDisk disk(false);
    TRunningCopy saver([&](TRunningCopy& self) {
        disk.onReplace = [&self, &ladder, held = false](const std::string& to) mutable {
            if (!held && to == ladder) {
                held = true;
                self.Tell('h');
                self.Await();
            }
        };
        return SaveAsACopy(W(), boxes, "M0031", {});
    });
    ASSERT_EQ(saver.Next(), 'h');
    ASSERT_FALSE(std::filesystem::exists(ladder));
    L().SetDirty(false);
    W().Close();
    Application()->ProcessReleases();
    {
        TUserAtTheFileWait user(frame, [&saver](TFileWait&) { saver.Send('g'); });
        boxes.ClearLog();
        ASSERT_TRUE(OpenThroughFileOpen(*frame, ladder));
        EXPECT_EQ(user.said.size(), 1u);
    }
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
    EXPECT_EQ(ElementAt(L(), 0, TWinPoint(0, 0))->GetOperand(0), "M0031");
    EXPECT_EQ(L().GetSymbolTable()->GetComment("STEP"), "M0031");
    const TRunningCopy::TReport& saved = saver.Ended();
    EXPECT_FALSE(saved.dirty);
    EXPECT_EQ(saved.boxes, 0) << saved.lastBox;
}

// A file system that can neither exchange two names at once nor give a file a second name (a
// memory stick's, some network shares): a save over the pair fails there, says why, and leaves
// both files as they were, with nothing beside them.
TEST_F(SaveUserFaults, WhereNamesCanNeitherBeExchangedNorLinkedASaveKeepsThePair)
{
    class TNoLinks : public IDisk {
    public:
        TNoLinks() { InstalledDisk() = this; }
        ~TNoLinks() override { InstalledDisk() = nullptr; }
        bool Exchange(const std::string&, const std::string&) override
        {
            errno = EINVAL;
            return false;
        }
        bool Link(const std::string&, const std::string&) override
        {
            errno = EPERM;
            return false;
        }
    };
    TUserInput::Key(W(), 'S', ssCtrl);
    ASSERT_FALSE(L().IsDirty());
    ClickCell(W(), 0, TWinPoint(1, 0));
    TUserInput::Key(W(), VK_DELETE);
    ASSERT_TRUE(L().IsDirty());
    const auto files = Tree(folder.Path());
    boxes.ClearLog();
    boxes.Answer(mrOk);
    {
        const TNoLinks disk;
        TUserInput::Key(W(), 'S', ssCtrl);
    }
    ASSERT_EQ(boxes.Count(), 1u);
    const std::string ladder = folder.File("plant.LDR"), symbols = folder.File("plant.SYM");
    EXPECT_EQ(boxes.Last().text, "Error writing file '" + ladder + "'\n\n" + std::strerror(EPERM) +
                                     "\n\nNothing was saved: " + ladder + " and " + symbols + " are as they were.");
    EXPECT_TRUE(L().IsDirty());
    EXPECT_TRUE(Tree(folder.Path()) == files);
}

// The user of a copy of the program at its message boxes: what `answer` gives, each text kept.
class TAnsweredBoxes : public IMessageBoxService {
public:
    explicit TAnsweredBoxes(std::function<int(const std::string& text)> answer)
        : answer_(std::move(answer)), previous_(&GetMessageBoxService())
    {
        SetMessageBoxService(this);
    }
    ~TAnsweredBoxes() override { SetMessageBoxService(previous_); }
    int Show(const TMessageBoxRequest& request) override
    {
        texts.push_back(request.text);
        return answer_(request.text);
    }
    std::vector<std::string> texts;

private:
    std::function<int(const std::string&)> answer_;
    IMessageBoxService* previous_;
};

// A copy of the program stopped between the two renames of its save leaves the pair cut apart and
// its tags beside it, which the next open offers back. While the user reads the question, another
// running copy saves the pair: the Yes that comes after puts nothing over that save, whose pair
// stays whole, and what the stopped save left goes on the next open.
TEST_F(SaveStopped, TagsPutBackNeverReplaceASaveThatCameWhileTheUserWasAsked)
{
    L().GetSymbolTable()->Add("STEP", "I0000", "M0100");
    TUserInput::Key(W(), 'S', ssCtrl);
    ASSERT_FALSE(L().IsDirty());
    const std::string ladder = folder.File("plant.LDR"), symbols = folder.File("plant.SYM");
    // The other copy saves when told (its pair changed on the disk since: replace it? Yes).
    TRunningCopy other([&](TRunningCopy& self) {
        self.Await();
        return SaveAsACopy(W(), boxes, "M0002", {mrYes});
    });
    // The copy stopped right before its symbol file goes in place.
    const pid_t stopped = ::fork();
    ASSERT_GE(stopped, 0);
    if (stopped == 0)
        forked_child::End([&] {
            const TFailingDisk stopping([&symbols](TDiskStep step, const std::string& path) {
                if (step == TDiskStep::Replace && path == symbols)
                    ::kill(::getpid(), SIGKILL);
                return 0;
            });
            SaveAsACopy(W(), boxes, "M0001", {});
            return 1;
        });
    int status = 0;
    ASSERT_EQ(::waitpid(stopped, &status, 0), stopped);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    Close(W());

    const std::string putBack = FormatText(LoadResString(9381), ladder, symbols);
    {
        TAnsweredBoxes user([&](const std::string& text) {
            if (text != putBack)
                return int(mrOk);
            other.Send('g');
            const TRunningCopy::TReport& saved = other.Ended();
            EXPECT_FALSE(saved.dirty) << saved.lastBox;
            return int(mrYes);
        });
        TMDIChild& asked = Open(ladder);
        EXPECT_EQ(user.texts, std::vector<std::string>{putBack});
        Close(asked);
    }
    // The pair is the other copy's, whole; nothing is left beside it.
    boxes.ClearLog();
    TMDIChild& again = Open(ladder);
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
    EXPECT_EQ(ElementAt(*again.GetLadder(), 0, TWinPoint(0, 0))->GetOperand(0), "M0002");
    EXPECT_EQ(again.GetLadder()->GetSymbolTable()->GetComment("STEP"), "M0002");
    for (const auto& [path, bytes] : Tree(folder.Path()))
        EXPECT_EQ(path.find("/."), std::string::npos) << path;
}

// A running copy of the program that saves its window's program round after round, each round
// when the test says, every box answered as the user answers it (Yes to a question, OK to a
// message): what each Ctrl+S came to, and how long it took.
class TSavingCopy {
public:
    struct TRound {
        bool saved = false;
        bool onlyAllowedBoxes = true;   // no box but the question about the pair and `lastBox`
        long long micros = 0;
        // When the save ended, and when its wait for the other copy ended (0: it did not wait),
        // by the machine's monotonic clock, which all processes share.
        long long endedAt = 0, waitEndedAt = 0;
        char lastBox[1024] = {};
    };
    // `save` runs in the copy for each round.
    TSavingCopy(std::function<TRound(int round)> save)
    {
        if (::pipe(toCopy_) != 0 || ::pipe(fromCopy_) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0)
            forked_child::End([&] {
                ::close(toCopy_[1]);
                ::close(fromCopy_[0]);
                char word = 0;
                for (int round = 0; ::read(toCopy_[0], &word, 1) == 1; ++round) {
                    const TRound result = save(round);
                    if (::write(fromCopy_[1], &result, sizeof result) != static_cast<ssize_t>(sizeof result))
                        return 1;
                }
                return 0;
            });
        ::close(toCopy_[0]);
        ::close(fromCopy_[1]);
    }
    ~TSavingCopy()
    {
        ::close(toCopy_[1]);
        if (pid_ > 0 && !finished_)
            ::kill(pid_, SIGKILL);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
        ::close(fromCopy_[0]);
    }
    TSavingCopy(const TSavingCopy&) = delete;
    TSavingCopy& operator=(const TSavingCopy&) = delete;

    void Go() const { ASSERT_EQ(::write(toCopy_[1], "g", 1), 1); }
    bool Result(TRound& round) const
    {
        char* into = reinterpret_cast<char*>(&round);
        for (std::size_t got = 0; got < sizeof round;) {
            const ssize_t n = ::read(fromCopy_[0], into + got, sizeof round - got);
            if (n <= 0)
                return false;
            got += static_cast<std::size_t>(n);
        }
        return true;
    }
    // No more rounds: the copy ends by itself.
    void Finish()
    {
        ::close(toCopy_[1]);
        toCopy_[1] = -1;
        finished_ = true;
    }

private:
    int toCopy_[2] = {-1, -1}, fromCopy_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool finished_ = false;
};

// The monotonic clock, in microseconds.
long long MonotonicMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Notes when the waits for another running copy end.
class TWaitEnds : public IFileWaitWindow {
public:
    TWaitEnds() { SetFileWaitWindow(this); }
    ~TWaitEnds() override { SetFileWaitWindow(nullptr); }
    void Waiting(const TFileWaitState&) override {}
    void Done() override { lastEnd = MonotonicMicros(); }
    long long lastEnd = 0;
};

// The user of a running copy: Yes to a question, OK to a message; every text kept.
class TUserAnswers : public IMessageBoxService {
public:
    TUserAnswers() : previous_(&GetMessageBoxService()) { SetMessageBoxService(this); }
    ~TUserAnswers() override { SetMessageBoxService(previous_); }
    int Show(const TMessageBoxRequest& request) override
    {
        texts.push_back(request.text);
        return request.buttons == mbYesNo || request.buttons == mbYesNoCancel ? mrYes : mrOk;
    }
    std::vector<std::string> texts;

private:
    IMessageBoxService* previous_;
};

// Where the file system's locks fail, two running copies of the program press Ctrl+S on one pair
// at the same moment, round after round: a save fails only where the other copy's save came in
// between, and says so (never that the other copy did not finish, never that it cannot be sure of
// the pair); each round one save at least goes through, and the pair on the disk is one save's
// whole, with nothing left beside it. VARNOLT_SAVE_ROUNDS sets the number of rounds (1000 for a
// stress run, which prints the slowest saves); the test runs a few.
TEST_F(SaveUserFaults, WhereLocksFailTwoCopiesSavingOnePairAtOnceNeverMixItAndSayEachFailure)
{
    L().GetSymbolTable()->Add("STEP", "I0000", "M0100");
    TUserInput::Key(W(), 'S', ssCtrl);
    ASSERT_FALSE(L().IsDirty());
    const std::string ladder = folder.File("plant.LDR"), symbols = folder.File("plant.SYM");
    // The question a save asks where the other copy's save changed the pair (or, in the middle of
    // it, one of its files) since this copy's window read or saved it.
    const std::vector<std::string> changed = {FormatText(LoadResString(9215), ladder + ", " + symbols),
                                              FormatText(LoadResString(9215), ladder),
                                              FormatText(LoadResString(9215), symbols)};
    const std::string gaveWay = "Error writing file '" + ladder + "'\n\n" + FormatText(LoadResString(9395), ladder) +
                                "\n\nNothing was saved: " + ladder + " and " + symbols + " are as they were.";
    const char* asked = std::getenv("VARNOLT_SAVE_ROUNDS");
    const int rounds = asked ? std::max(1, std::atoi(asked)) : 6;
    const auto operand = [](int round, int copy) { return FormatText("M%04d", (round % 1000) * 2 + copy); };
    const TSteppedDisk disk(true);
    const auto saving = [&](int copy) {
        return [&, copy](int round) {
            TUserAnswers user;
            TWaitEnds waits;
            CLadder& doc = *W().GetLadder();
            const std::string value = operand(round, copy);
            const_cast<CRungElement*>(ElementAt(doc, 0, TWinPoint(0, 0)))->SetOperand(0, value);
            doc.GetSymbolTable()->SetComment("STEP", value);
            doc.SetDirty(true);
            const auto start = std::chrono::steady_clock::now();
            TUserInput::Key(W(), 'S', ssCtrl);
            TSavingCopy::TRound result;
            result.micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                                  start).count();
            result.endedAt = MonotonicMicros();
            result.waitEndedAt = waits.lastEnd;
            result.saved = !doc.IsDirty();
            for (std::size_t i = 0; i < user.texts.size(); ++i)
                if (std::find(changed.begin(), changed.end(), user.texts[i]) == changed.end() &&
                    (i + 1 < user.texts.size() || user.texts[i] != gaveWay))
                    result.onlyAllowedBoxes = false;
            if (!user.texts.empty())
                std::snprintf(result.lastBox, sizeof result.lastBox, "%s", user.texts.back().c_str());
            return result;
        };
    };
    TSavingCopy a(saving(0)), b(saving(1));
    // This copy only looks at what they saved.
    L().SetDirty(false);
    W().Close();
    Application()->ProcessReleases();
    // Each save's time, with that of the other copy's save of its round.
    std::vector<std::pair<long long, long long>> micros;
    // How long after the other copy's save each wait ended, at most.
    long long outlasted = std::numeric_limits<long long>::min();
    int failed = 0, waited = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        a.Go();
        b.Go();
        TSavingCopy::TRound results[2];
        ASSERT_TRUE(a.Result(results[0]));
        ASSERT_TRUE(b.Result(results[1]));
        std::vector<std::string> saved;
        for (int copy = 0; copy < 2; ++copy) {
            const TSavingCopy::TRound& r = results[copy];
            micros.emplace_back(r.micros, results[1 - copy].micros);
            if (r.waitEndedAt != 0) {
                ++waited;
                outlasted = std::max(outlasted, r.waitEndedAt - results[1 - copy].endedAt);
            }
            EXPECT_TRUE(r.onlyAllowedBoxes) << r.lastBox;
            if (r.saved) {
                saved.push_back(operand(round, copy));
            } else {
                ++failed;
                EXPECT_EQ(std::string(r.lastBox), gaveWay);
            }
        }
        ASSERT_FALSE(saved.empty());
        boxes.ClearLog();
        ASSERT_TRUE(OpenThroughFileOpen(*frame, ladder));
        EXPECT_EQ(boxes.Count(), 0u);
        CLadder& onDisk = *Child(frame->LadderWindowCount() - 1)->GetLadder();
        const std::string value = ElementAt(onDisk, 0, TWinPoint(0, 0))->GetOperand(0);
        EXPECT_EQ(onDisk.GetSymbolTable()->GetComment("STEP"), value);
        EXPECT_NE(std::find(saved.begin(), saved.end(), value), saved.end()) << value;
        CloseLast(*frame);
        for (const auto& [path, bytes] : Tree(folder.Path()))
            EXPECT_EQ(path.find("/."), std::string::npos) << path;
        if (HasFatalFailure() || HasFailure())
            break;
    }
    a.Finish();
    b.Finish();
    if (asked) {
        std::sort(micros.begin(), micros.end());
        const std::size_t slowest = micros.size() - 1 - micros.size() / 100;
        std::printf("two copies saving one pair, %d rounds: %d of %zu saves failed, each saying so; slowest 1%% "
                    "from %.3f s, slowest %.3f s (the other copy's save of its round %.3f s); %d waited for the "
                    "other copy, the latest ending %.3f s after the other copy's save had ended\n",
                    rounds, failed, micros.size(), micros[slowest].first / 1e6, micros.back().first / 1e6,
                    micros.back().second / 1e6, waited, waited ? outlasted / 1e6 : 0.0);
    }
}

// The symbol file that cannot follow the ladder file into place: the previous ladder file comes
// back, and the user is told that nothing was saved, which is what the disk holds.
TEST_F(SaveUserFaults, ASymbolFileThatCannotFollowTheLadderFileLeavesThePreviousPair)
{
    TUserInput::Key(W(), 'S', ssCtrl);
    ClickCell(W(), 0, TWinPoint(1, 0));
    TUserInput::Key(W(), VK_DELETE);
    const auto files = Tree(folder.Path());
    {
        const TFailingDisk disk([this](TDiskStep step, const std::string& path) {
            return step == TDiskStep::Replace && path == folder.File("plant.SYM") ? EIO : 0;
        });
        boxes.Answer(mrOk);
        TUserInput::Key(W(), 'S', ssCtrl);
    }
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Error writing file '" + folder.File("plant.SYM") + "'\n\n" + std::strerror(EIO) +
                                     "\n\nNothing was saved: " + folder.File("plant.LDR") + " and " +
                                     folder.File("plant.SYM") + " are as they were.");
    EXPECT_TRUE(Tree(folder.Path()) == files);
    EXPECT_TRUE(L().IsDirty());
}

// Each writer of the window's files, as the user runs it: a write-protected file is left as it is
// and named (as Ctrl+S names one), and on a full disk the old file stays whole and the box says
// the disk is full. Nothing else of the folder changes, and no listing is shown.
TEST_F(SaveUserFaults, WritersKeepAProtectedOrOldFileAndSayTheDiskIsFull)
{
    // A program that converts, saved as plant.LDR.
    frame->FileNewExecute();
    TMDIChild& w = *Child(1);
    MakeProgram(w, 8);
    TUserInput::Key(w, 'S', ssCtrl);
    ASSERT_FALSE(w.GetLadder()->IsDirty());
    struct TWriter {
        const char* file;
        std::function<void(TMDIChild&)> run;
    };
    const auto menu = [](const char* item) {
        return [item](TMDIChild& w) {
            TUserInput::OpenMenu(*w.MenuItem("File1"));
            TUserInput::MenuClick(*w.MenuItem(item));
        };
    };
    const TWriter writers[] = {
        {"plant.XRF", menu("MenuListCrossReference")},
        {"plant.TAG", menu("MenuListTagName")},
        {"plant.FAS", menu("MenuListFunctionArea")},
        {"plant.COD", [](TMDIChild& w) { TUserInput::Key(w, 'M', ssCtrl); }},
        {"plant.PCV",
         [](TMDIChild& w) {
             Headless().ExpectModal("PrintCover", [](TForm& form) {
                 auto& cover = static_cast<TPrintCover&>(form);
                 TUserInput::Retype(*cover.MemProgramName, "mixer");
                 TUserInput::Click(*cover.CmdOK);
                 if (cover.Visible())
                     TUserInput::Click(*cover.CmdCancel);
             });
             TUserInput::OpenMenu(*w.MenuItem("File1"));
             TUserInput::MenuClick(*w.MenuItem("MenuCoverPage"));
         }},
        {"plant.LDR", [](TMDIChild& w) { TUserInput::Key(w, 'S', ssCtrl); }},
    };
    for (const TWriter& writer : writers) {
        SCOPED_TRACE(writer.file);
        const std::string path = folder.File(writer.file);
        // Written once as it should be, then edited.
        boxes.ClearLog();
        boxes.Answer(mrOk);
        writer.run(w);
        ASSERT_TRUE(std::filesystem::exists(path)) << (boxes.Count() ? boxes.Last().text : "");
        ClickCell(w, 0, TWinPoint(0, 0));
        TUserInput::Key(w, 'R', ssCtrl);

        if (std::string(writer.file) != "plant.LDR") {   // Ctrl+S's own protection has its tests
            ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
            const auto files = Tree(folder.Path());
            Recorder().ClearHelpAndViewerLogs();
            boxes.ClearLog();
            boxes.Answer(mrOk);
            writer.run(w);
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().text, path + " is Write Protected.");
            EXPECT_TRUE(Tree(folder.Path()) == files);
            EXPECT_TRUE(Recorder().ViewerLog().empty());
            ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        }

        const auto files = Tree(folder.Path());
        const std::string temporary = "/." + std::string(writer.file) + ".tmp-";
        Recorder().ClearHelpAndViewerLogs();
        boxes.ClearLog();
        boxes.Answer(mrOk);
        {
            const TFailingDisk full([&temporary](TDiskStep step, const std::string& written) {
                return step == TDiskStep::Write && written.find(temporary) != std::string::npos ? ENOSPC : 0;
            });
            writer.run(w);
        }
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text.rfind("Error writing file '" + path + "'\n\nNo space left on device", 0), 0u)
            << boxes.Last().text;
        EXPECT_TRUE(Tree(folder.Path()) == files);
        EXPECT_TRUE(Recorder().ViewerLog().empty());
    }
}

} // namespace
