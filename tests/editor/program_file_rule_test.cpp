// Every writer of a window's files follows one rule: the file its program's name leads to must
// still be the one the window read or wrote, or the user is asked before anything is written
// beside it. A linked folder ("current" pointed at another version) and a linked ladder file are
// pointed elsewhere while the window is open, then each writer is run as the user runs it: the
// question comes, No writes nothing (every file of every folder compared before and after), and
// the edit stays to be saved.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/mdi_frame.h"
#include "dialogs/config/norvet_function_area_dialog.h"
#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "editor/print_cover.h"
#include "editor/program_part_write.h"
#include "editor/ladder_window.h"
#include "families/plc_factory.h"
#include "plc/plc.h"
#include "support/temp_folder.h"
#include "folder_support.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "platform/system/modal_result.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/ui_recorder.h"

using namespace editor_test;

namespace {

namespace fs = std::filesystem;

constexpr int kStrChangedOnDisk = 9215;
constexpr int kStrWriteBesideChanged = 9394;

class ProgramFileRule : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        StartWith("Norvet");
        // Program one and program two, of one name in two folders, each with its code file; the
        // same two as y and z in a third folder.
        TMDIChild& w = *Child(0);
        MakeProgram(w, 3);
        for (const char* version : {"real1", "real2"}) {
            ASSERT_TRUE(fs::create_directory(folder.File(version)));
            w.GetLadder()->SetFilename(folder.File(version) + "/plant.ldr");
            const bool one = version == std::string("real1");
            w.GetLadder()->GetSymbolTable()->Add(one ? "ONE" : "TWO", "", one ? "I0000" : "I0001");
            ASSERT_TRUE(w.SaveLadder());
            boxes.Answer(mrOk);
            TUserInput::Key(w, 'M', ssCtrl);
            ASSERT_TRUE(fs::exists(folder.File(version) + "/plant.COD"));
            ClickCell(w, 0, TWinPoint(0, 0));
            TUserInput::Key(w, 'Q', ssCtrl);   // program two has a rung more
        }
        w.GetLadder()->SetDirty(false);
        w.Close();
        Application()->ProcessReleases();
        ASSERT_TRUE(fs::create_directory(folder.File("real")));
        for (const char* extension : {".LDR", ".SYM", ".COD"}) {
            fs::copy_file(folder.File("real1/plant") + extension, folder.File("real/y") + extension);
            fs::copy_file(folder.File("real2/plant") + extension, folder.File("real/z") + extension);
        }
        ASSERT_TRUE(fs::create_directory(folder.File("links")));
    }

    // A link (to a folder or to a file) made to lead to `target`, as a deploy or sync tool
    // switches a "current" link.
    static void PointLink(const std::string& link, const std::string& target, bool folderLink)
    {
        fs::remove(link);
        if (folderLink)
            fs::create_directory_symlink(target, link);
        else
            fs::create_symlink(target, link);
    }
    TMDIChild& Open(const std::string& name)
    {
        EXPECT_TRUE(OpenThroughFileOpen(*frame, name));
        return *Child(frame->LadderWindowCount() - 1);
    }
    static void ClickMenu(TMDIChild& w, const std::string& head, const std::string& item)
    {
        TUserInput::OpenMenu(*w.MenuItem(head));
        TUserInput::MenuClick(*w.MenuItem(item));
    }
    void CloseWithoutSaving(TMDIChild& w)
    {
        w.GetLadder()->SetDirty(false);
        w.Close();
        Application()->ProcessReleases();
    }

    // Every writer of the window's files, as the user runs it.
    struct TWriter {
        const char* what;
        const char* extension;   // ".LDR": the pair, asked as Save asks
        std::vector<int> answers;   // to the boxes before the rule's question
        std::function<void(TMDIChild&)> run;
    };
    // Save As types `savedAs` and answers its own question about the files there with
    // `saveAsAnswers`.
    std::vector<TWriter> Writers(const std::string& savedAs, const std::vector<int>& saveAsAnswers)
    {
        const auto menu = [](const char* head, const char* item) {
            return [head, item](TMDIChild& w) { ClickMenu(w, head, item); };
        };
        const auto action = [this](const char* name) {
            return [this, name](TMDIChild& w) {
                TUserInput::Activate(w);
                frame->Find<TAction>(name)->Execute();
            };
        };
        return {
            {"Ctrl+S", ".LDR", {}, [](TMDIChild& w) { TUserInput::Key(w, 'S', ssCtrl); }},
            {"Save As onto its own name", ".LDR", saveAsAnswers,
             [&savedAs](TMDIChild& w) {
                 Recorder().AnswerDialog(TDialogKind::Save, [&savedAs](TCommonDialog& d) {
                     static_cast<TSaveDialog&>(d).SetFileName(savedAs);
                     return true;
                 });
                 ClickMenu(w, "File1", "MenuFileSaveAs");
             }},
            {"Convert", ".COD", {}, [](TMDIChild& w) { TUserInput::Key(w, 'M', ssCtrl); }},
            {"Download of the edited window", ".COD", {}, action("OnlineFileDownload")},
            {"Verify, converting first", ".COD", {mrYes}, action("OnlineVerify")},
            {"Cross Reference", ".XRF", {}, menu("File1", "MenuListCrossReference")},
            {"Tag Name listing", ".TAG", {}, menu("File1", "MenuListTagName")},
            {"Function Area listing", ".FAS", {}, menu("File1", "MenuListFunctionArea")},
            {"List in Function Area Settings", ".FAS", {},
             [](TMDIChild& w) {
                 Headless().ExpectModal("NorvetFunctionAreaSettings", [](TForm& form) {
                     auto& settings = static_cast<TNorvetFunctionAreaSettings&>(form);
                     TUserInput::Click(*settings.CmdList);
                     TUserInput::Click(*settings.CmdCancel);
                 });
                 ClickMenu(w, "MnuConfigure", "MenuFunctionArea");
             }},
            {"Cover Page", ".PCV", {},
             [](TMDIChild& w) {
                 Headless().ExpectModal("PrintCover", [](TForm& form) {
                     auto& cover = static_cast<TPrintCover&>(form);
                     TUserInput::Retype(*cover.MemProgramName, "program one");
                     TUserInput::Click(*cover.CmdOK);   // No: the dialog stays open
                     EXPECT_TRUE(cover.Visible());
                     TUserInput::Click(*cover.CmdCancel);
                 });
                 ClickMenu(w, "File1", "MenuCoverPage");
             }},
        };
    }
};

// A link to the program's folder, and a link to its ladder file, pointed at the other program
// while the window with an edit is open: each writer asks before it writes, and No writes nothing.
TEST_F(ProgramFileRule, AfterALinkIsPointedElsewhereEveryWriterAsksAndNoWritesNothing)
{
    struct TLinkCase {
        const char* what;
        std::string link, one, two, opened;
        bool folderLink;
        std::string changed;   // the files the question names
        std::string stem;      // where the window's companions go
    };
    const TLinkCase links[] = {
        {"a link to the folder", folder.File("lnk"), folder.File("real1"), folder.File("real2"),
         folder.File("lnk/plant.LDR"), true, folder.File("lnk/plant.LDR") + ", " + folder.File("lnk/plant.SYM"),
         folder.File("lnk/plant")},
        {"a link to the ladder file", folder.File("links/x.LDR"), folder.File("real/y.LDR"), folder.File("real/z.LDR"),
         folder.File("links/x.LDR"), false, folder.File("links/x.LDR") + ", " + folder.File("real/z.SYM"),
         folder.File("real/z")},
    };
    std::string savedAs;
    const std::vector<TWriter> writers = Writers(savedAs, {mrYes});
    for (const TLinkCase& c : links) {
        SCOPED_TRACE(c.what);
        for (const TWriter& writer : writers) {
            SCOPED_TRACE(writer.what);
            PointLink(c.link, c.one, c.folderLink);
            TMDIChild& w = Open(c.opened);
            ASSERT_NE(w.GetLadder()->GetSymbolTable()->Find("ONE"), nullptr);
            ClickCell(w, 0, TWinPoint(0, 0));
            TUserInput::Key(w, 'Q', ssCtrl);   // a rung added
            PointLink(c.link, c.two, c.folderLink);
            savedAs = c.opened;
            const auto before = FolderContents(folder.Path());
            Recorder().ClearHelpAndViewerLogs();
            boxes.ClearLog();
            for (int answer : writer.answers)
                boxes.Answer(answer);
            boxes.Answer(mrNo);
            writer.run(w);
            const std::string question =
                std::string(writer.extension) == ".LDR"
                    ? FormatText(LoadResString(kStrChangedOnDisk), c.changed)
                    : FormatText(LoadResString(kStrWriteBesideChanged), c.changed, c.stem + writer.extension);
            ASSERT_GE(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().text, question);
            EXPECT_EQ(boxes.PendingAnswers(), 0u);
            EXPECT_EQ(Headless().PendingModalScripts(), 0);
            EXPECT_EQ(Recorder().PendingDialogAnswers(), 0);
            EXPECT_TRUE(Recorder().ViewerLog().empty());
            EXPECT_EQ(FolderContents(folder.Path()), before);
            EXPECT_TRUE(w.GetLadder()->IsDirty());
            EXPECT_EQ(w.GetLadder()->GetFilename(), c.opened);
            CloseWithoutSaving(w);
        }
    }

    // Yes writes beside what is there now, and nothing else: the other program's code file there
    // is asked about by its name, and replaced only on a Yes to that.
    PointLink(folder.File("lnk"), folder.File("real1"), true);
    TMDIChild& w = Open(folder.File("lnk/plant.LDR"));
    for (int added = 0; added < 2; ++added) {
        ClickCell(w, 0, TWinPoint(0, 0));
        TUserInput::Key(w, 'Q', ssCtrl);
    }
    PointLink(folder.File("lnk"), folder.File("real2"), true);
    const std::string code = folder.File("lnk/plant.COD");
    const std::string beside = FormatText(LoadResString(kStrWriteBesideChanged), links[0].changed, code);
    auto before = FolderContents(folder.Path());
    boxes.ClearLog();
    boxes.Answer(mrYes).Answer(mrNo);   // write it beside? Yes; replace the code file there? No
    TUserInput::Key(w, 'M', ssCtrl);
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Log()[0].text, beside);
    EXPECT_EQ(boxes.Log()[1].text, FormatText(LoadResString(kStrChangedOnDisk), code));
    EXPECT_EQ(FolderContents(folder.Path()), before);
    boxes.ClearLog();
    boxes.Answer(mrYes).Answer(mrYes).Answer(mrNo);   // ... Yes; Yes; the conversion's warnings? No
    TUserInput::Key(w, 'M', ssCtrl);
    ASSERT_EQ(boxes.Count(), 3u);
    EXPECT_EQ(boxes.Log()[0].text, beside);
    EXPECT_EQ(boxes.Log()[1].text, FormatText(LoadResString(kStrChangedOnDisk), code));
    EXPECT_EQ(boxes.Log()[2].text.rfind(LoadResString(128), 0), 0u) << boxes.Log()[2].text;
    auto after = FolderContents(folder.Path());
    EXPECT_NE(after["real2/plant.COD"], before["real2/plant.COD"]);
    after.erase("real2/plant.COD");
    before.erase("real2/plant.COD");
    EXPECT_EQ(after, before);
    CloseWithoutSaving(w);
}

// The folder a link leads to holds only another program's file of the window's name (its code
// file, or a listing): the rule looks at every file of the name, not only at the ladder and symbol
// files, which are gone there. Every writer asks before it replaces that file or writes beside
// it, and No writes nothing in any folder.
TEST_F(ProgramFileRule, AFolderWithOnlyAnotherProgramsFileOfTheNameIsAskedAboutByEveryWriter)
{
    // real3 holds program two's code file alone, real4 a cross reference of program two alone.
    ASSERT_TRUE(fs::create_directory(folder.File("real3")));
    ASSERT_TRUE(fs::create_directory(folder.File("real4")));
    fs::copy_file(folder.File("real2/plant.COD"), folder.File("real3/plant.COD"));
    WriteFileBytes(folder.File("real4/plant.XRF"), "program two's cross reference");
    // The program last uploaded, of the window's model: Program Compare gets as far as its
    // conversion.
    TTempFolder work;
    const TProgramIn program(work.Path());
    fs::copy_file(folder.File("real1/plant.COD"), work.File("upload.cod"));
    const std::string lnk = folder.File("lnk");
    std::string savedAs = folder.File("lnk/plant.LDR");
    std::vector<TWriter> writers = Writers(savedAs, {});
    writers.push_back({"Program Compare", ".COD", {}, [](TMDIChild& w) {
                           TUserInput::OpenMenu(*w.MenuItem("File1"));
                           TUserInput::OpenMenu(*w.MenuItem("Print1"));
                           TUserInput::MenuClick(*w.MenuItem("MenuListProgramCompare"));
                       }});
    int partWrites = 0;
    ProgramPartWriter() = [&partWrites](CLadder&) { return ++partWrites > 0; };
    writers.push_back({"Program Part Download (a Lumivex-20)", ".COD", {}, [](TMDIChild& w) {
                           std::unique_ptr<CPlc> plc = CreatePlcByName("Lumivex");
                           plc->SetPLCExtensionType(20);
                           w.SetPlc(std::move(plc));
                           w.OwnAction("OnlinePartWrite")->Execute();
                       }});
    const struct {
        const char* what;
        std::string folder, foreign;
    } cases[] = {
        {"another program's code file", folder.File("real3"), folder.File("lnk/plant.COD")},
        {"another program's cross reference", folder.File("real4"), folder.File("lnk/plant.XRF")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const TWriter& writer : writers) {
            SCOPED_TRACE(writer.what);
            PointLink(lnk, folder.File("real1"), true);
            TMDIChild& w = Open(folder.File("lnk/plant.LDR"));
            ClickCell(w, 0, TWinPoint(0, 0));
            TUserInput::Key(w, 'Q', ssCtrl);
            // Saved where it was read: no question, its files there are its own.
            boxes.ClearLog();
            TUserInput::Key(w, 'S', ssCtrl);
            EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
            ClickCell(w, 0, TWinPoint(0, 0));
            TUserInput::Key(w, 'Q', ssCtrl);
            PointLink(lnk, c.folder, true);
            const auto before = FolderContents(folder.Path());
            const auto workBefore = FolderContents(work.Path());
            Recorder().ClearHelpAndViewerLogs();
            boxes.ClearLog();
            for (int answer : writer.answers)
                boxes.Answer(answer);
            boxes.Answer(mrNo);
            partWrites = 0;
            writer.run(w);
            const std::string target = folder.File(std::string("lnk/plant") + writer.extension);
            const std::string question =
                target == c.foreign ? FormatText(LoadResString(kStrChangedOnDisk), c.foreign)
                                    : FormatText(LoadResString(kStrWriteBesideChanged), c.foreign, target);
            EXPECT_GE(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Count() ? boxes.Last().text : "", question);
            EXPECT_EQ(boxes.PendingAnswers(), 0u);
            EXPECT_EQ(Headless().PendingModalScripts(), 0);
            EXPECT_EQ(Recorder().PendingDialogAnswers(), 0);
            EXPECT_TRUE(Recorder().ViewerLog().empty());
            EXPECT_EQ(partWrites, 0);
            EXPECT_EQ(FolderContents(folder.Path()), before);
            EXPECT_EQ(FolderContents(work.Path()), workBefore);
            EXPECT_TRUE(w.GetLadder()->IsDirty());
            CloseWithoutSaving(w);
        }
    }
    ProgramPartWriter() = {};
}

// A folder holds another program's code file, listings and cover page, and the user says Yes to
// writing the program's ladder file beside them, in each way that question comes: Ctrl+S behind a
// folder link pointed there, Save As, File New named by its first Ctrl+M, an upload named by Ctrl+S
// or by Ctrl+M. That Yes is leave to write beside them, not to replace them: every writer after it
// asks about the file it would replace, by its name, and No writes nothing in any folder; Ctrl+S
// asks nothing more. A Yes to the code file lets Program Compare get as far as its report, which
// is asked about in turn.
TEST_F(ProgramFileRule, AYesToTheLadderFileBesideAnotherProgramsFilesIsNoLeaveToReplaceThem)
{
    const std::string other = folder.File("other"), lnk = folder.File("lnk");
    const char* const kOthers[] = {".COD", ".FAS", ".CMP", ".XRF", ".TAG", ".PCV"};
    TTempFolder work;
    const TProgramIn program(work.Path());
    fs::copy_file(folder.File("real1/plant.COD"), work.File("upload.cod"));
    const CByteArray uploaded = [&] {
        const std::string bytes = FileBytes(folder.File("real1/plant.COD"));
        return CByteArray(bytes.begin(), bytes.end());
    }();
    const auto edit = [](TMDIChild& w) {
        ClickCell(w, 0, TWinPoint(0, 0));
        TUserInput::Key(w, 'Q', ssCtrl);
    };
    const auto nameIn = [](const std::string& typed) {
        Recorder().AnswerDialog(TDialogKind::Save, [typed](TCommonDialog& d) {
            static_cast<TSaveDialog&>(d).SetFileName(typed);
            return true;
        });
    };
    const struct {
        const char* what;
        std::string stem;   // where the window's files go
        std::function<TMDIChild&()> reach;   // up to the question about the ladder file
        std::vector<int> after;   // answers to what follows the Yes in the same command
    } ways[] = {
        {"Ctrl+S behind a folder link pointed there", lnk + "/plant",
         [&]() -> TMDIChild& {
             PointLink(lnk, folder.File("real1"), true);
             TMDIChild& w = Open(lnk + "/plant.LDR");
             edit(w);
             PointLink(lnk, other, true);
             TUserInput::Key(w, 'S', ssCtrl);
             return w;
         },
         {}},
        {"Save As", other + "/plant",
         [&]() -> TMDIChild& {
             TMDIChild& w = Open(folder.File("real1/plant.LDR"));
             nameIn(other + "/plant.ldr");
             ClickMenu(w, "File1", "MenuFileSaveAs");
             return w;
         },
         {}},
        {"File New named by its first Ctrl+M", other + "/plant",
         [&]() -> TMDIChild& {
             frame->FileNewExecute();
             TMDIChild& w = *Child(frame->LadderWindowCount() - 1);
             const std::string untitled = w.GetLadder()->GetFilename();
             MakeProgram(w, 3);
             w.GetLadder()->SetFilename(untitled);
             nameIn(other + "/plant.ldr");
             TUserInput::Key(w, 'M', ssCtrl);
             return w;
         },
         {mrNo}},   // the code file there: No
        {"an upload named by Ctrl+S", other + "/plant",
         [&]() -> TMDIChild& {
             EXPECT_TRUE(frame->CreateLadderFromCode(CreatePlcByName("Norvet"), kUploadDocumentFileName, uploaded));
             TMDIChild& w = *Child(frame->LadderWindowCount() - 1);
             edit(w);
             nameIn(other + "/plant.ldr");
             TUserInput::Key(w, 'S', ssCtrl);
             return w;
         },
         {}},
        {"an upload named by Ctrl+M", other + "/plant",
         [&]() -> TMDIChild& {
             EXPECT_TRUE(frame->CreateLadderFromCode(CreatePlcByName("Norvet"), kUploadDocumentFileName, uploaded));
             TMDIChild& w = *Child(frame->LadderWindowCount() - 1);
             edit(w);
             nameIn(other + "/plant.ldr");
             TUserInput::Key(w, 'M', ssCtrl);
             return w;
         },
         {mrNo}},   // the code file there: No
    };
    std::string savedAs;
    std::vector<TWriter> writers;
    for (TWriter& writer : Writers(savedAs, {}))
        if (std::string(writer.extension) != ".LDR")
            writers.push_back(std::move(writer));
    const auto compare = [](TMDIChild& w) {
        TUserInput::OpenMenu(*w.MenuItem("File1"));
        TUserInput::OpenMenu(*w.MenuItem("Print1"));
        TUserInput::MenuClick(*w.MenuItem("MenuListProgramCompare"));
    };
    writers.push_back({"Program Compare", ".COD", {}, compare});
    int partWrites = 0;
    ProgramPartWriter() = [&partWrites](CLadder&) { return ++partWrites > 0; };
    // Last: it takes a PLC of another family, which is given back.
    writers.push_back({"Program Part Download (a Lumivex-20)", ".COD", {}, [](TMDIChild& w) {
                           std::unique_ptr<CPlc> plc = CreatePlcByName("Lumivex");
                           plc->SetPLCExtensionType(20);
                           w.SetPlc(std::move(plc));
                           w.OwnAction("OnlinePartWrite")->Execute();
                           w.SetPlc(CreatePlcByName("Norvet"));
                       }});
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        fs::remove_all(other);
        ASSERT_TRUE(fs::create_directory(other));
        fs::copy_file(folder.File("real2/plant.COD"), other + "/plant.COD");
        for (const char* extension : kOthers)
            if (std::string(extension) != ".COD")
                WriteFileBytes(other + "/plant" + extension, std::string("the other program's ") + extension);
        std::string names;
        for (const char* extension : kOthers)
            names += (names.empty() ? "" : ", ") + way.stem + extension;
        boxes.ClearLog();
        boxes.Answer(mrYes);
        for (int answer : way.after)
            boxes.Answer(answer);
        const auto untouched = FolderContents(other);
        TMDIChild& w = way.reach();
        ASSERT_GE(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Log()[0].text, FormatText(LoadResString(kStrWriteBesideChanged), names, way.stem + ".LDR"));
        EXPECT_EQ(boxes.PendingAnswers(), 0u);
        EXPECT_EQ(Recorder().PendingDialogAnswers(), 0);
        ASSERT_FALSE(w.GetLadder()->IsDirty());
        ASSERT_TRUE(fs::exists(other + "/plant.LDR"));
        for (const char* extension : kOthers)
            EXPECT_EQ(FileBytes(other + "/plant" + extension), untouched.at(std::string("plant") + extension))
                << extension;

        for (const TWriter& writer : writers) {
            SCOPED_TRACE(writer.what);
            edit(w);
            const auto before = FolderContents(folder.Path());
            const auto workBefore = FolderContents(work.Path());
            Recorder().ClearHelpAndViewerLogs();
            boxes.ClearLog();
            for (int answer : writer.answers)
                boxes.Answer(answer);
            boxes.Answer(mrNo);
            partWrites = 0;
            writer.run(w);
            EXPECT_EQ(boxes.Count(), writer.answers.size() + 1);
            EXPECT_EQ(boxes.Count() ? boxes.Last().text : "",
                      FormatText(LoadResString(kStrChangedOnDisk), way.stem + writer.extension));
            EXPECT_EQ(boxes.PendingAnswers(), 0u);
            EXPECT_EQ(Headless().PendingModalScripts(), 0);
            EXPECT_TRUE(Recorder().ViewerLog().empty());
            EXPECT_EQ(partWrites, 0);
            EXPECT_EQ(FolderContents(folder.Path()), before);
            EXPECT_EQ(FolderContents(work.Path()), workBefore);
            EXPECT_TRUE(w.GetLadder()->IsDirty());
        }

        // The program's own pair is saved without a question.
        boxes.ClearLog();
        TUserInput::Key(w, 'S', ssCtrl);
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
        EXPECT_FALSE(w.GetLadder()->IsDirty());

        // Yes to the code file: Program Compare converts, then asks about its report; No keeps it.
        boxes.ClearLog();
        boxes.Answer(mrYes).Answer(mrNo).Answer(mrNo);
        edit(w);
        compare(w);
        std::vector<std::string> asked;
        for (const auto& box : boxes.Log())
            asked.push_back(box.text);
        const std::vector<std::string> questions = {FormatText(LoadResString(kStrChangedOnDisk), way.stem + ".COD"),
                                                    FormatText(LoadResString(kStrChangedOnDisk), way.stem + ".CMP")};
        ASSERT_GE(asked.size(), 2u);
        EXPECT_EQ(asked.front(), questions[0]);
        EXPECT_EQ(asked.back(), questions[1]);
        EXPECT_NE(FileBytes(other + "/plant.COD"), untouched.at("plant.COD"));
        for (const char* extension : kOthers) {
            if (std::string(extension) != ".COD") {
                EXPECT_EQ(FileBytes(other + "/plant" + extension), untouched.at(std::string("plant") + extension))
                    << extension;
            }
        }
        EXPECT_TRUE(Recorder().ViewerLog().empty());
        CloseWithoutSaving(w);
    }
    ProgramPartWriter() = {};
}

} // namespace

namespace {

// A program read from a code file has no ladder file of its own: the files of its name are
// another program's, but for those its window wrote itself, while they still hold what it wrote.
class OwnFilesOfAProgramNeverSaved : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        StartWith("Norvet");
        TMDIChild& w = *Child(0);
        MakeProgram(w, 3);
        boxes.Answer(mrOk);
        TUserInput::Key(w, 'M', ssCtrl);
        w.GetLadder()->SetDirty(false);
        w.Close();
        Application()->ProcessReleases();
        fs::rename(folder.File("plant.COD"), folder.File("x.COD"));
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            if (entry.path().filename().string().rfind("plant.", 0) == 0)
                fs::remove(entry.path());
        ASSERT_TRUE(OpenThroughFileOpen(*frame, folder.File("x.COD")));
    }
    TMDIChild& W() { return *Child(frame->LadderWindowCount() - 1); }
    void Edit()
    {
        ClickCell(W(), 0, TWinPoint(0, 0));
        TUserInput::Key(W(), 'Q', ssCtrl);
    }
    static std::string Replace(const std::string& path)
    {
        return FormatText(LoadResString(9214), path);
    }
    void TearDown() override
    {
        for (int i = frame ? frame->LadderWindowCount() : 0; i > 0; --i)
            CloseLast(*frame);
        EditorTest::TearDown();
    }
};

// The listings, the cover page and the comparison report of a window opened from a code file:
// the second run writes over the file the first wrote without a question; one that another
// program wrote since is asked about, and No keeps it.
TEST_F(OwnFilesOfAProgramNeverSaved, ItsOwnListingsCoverPageAndReportAreNotAskedAboutAgain)
{
    TTempFolder work;
    const TProgramIn program(work.Path());
    fs::copy_file(folder.File("x.COD"), work.File("upload.cod"));
    const auto menu = [](std::vector<const char*> path) {
        return [path](TMDIChild& w) {
            for (std::size_t i = 0; i + 1 < path.size(); ++i)
                TUserInput::OpenMenu(*w.MenuItem(path[i]));
            TUserInput::MenuClick(*w.MenuItem(path.back()));
        };
    };
    const struct {
        const char* what;
        const char* extension;
        std::function<void(TMDIChild&)> run;
    } writers[] = {
        {"Cross Reference", ".XRF", menu({"File1", "MenuListCrossReference"})},
        {"Tag Name listing", ".TAG", menu({"File1", "MenuListTagName"})},
        {"Function Area listing", ".FAS", menu({"File1", "MenuListFunctionArea"})},
        {"Program Compare", ".CMP", menu({"File1", "Print1", "MenuListProgramCompare"})},
        {"Cover Page", ".PCV",
         [](TMDIChild& w) {
             Headless().ExpectModal("PrintCover", [](TForm& form) {
                 auto& cover = static_cast<TPrintCover&>(form);
                 TUserInput::Retype(*cover.MemProgramName, "program x");
                 TUserInput::Click(*cover.CmdOK);
                 if (cover.Visible())
                     TUserInput::Click(*cover.CmdCancel);
             });
             TUserInput::OpenMenu(*w.MenuItem("File1"));
             TUserInput::MenuClick(*w.MenuItem("MenuCoverPage"));
         }},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.what);
        const std::string path = folder.File(std::string("x") + writer.extension);
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            boxes.ClearLog();
            Recorder().ClearHelpAndViewerLogs();
            writer.run(W());
            EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
            EXPECT_EQ(Headless().PendingModalScripts(), 0);
            EXPECT_TRUE(fs::exists(path));
        }
        WriteFileBytes(path, "another program's file");
        const auto before = FolderContents(folder.Path());
        boxes.ClearLog();
        boxes.Answer(mrNo);
        writer.run(W());
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, Replace(path));
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
        EXPECT_EQ(FolderContents(folder.Path()), before);
    }
}

TEST_F(OwnFilesOfAProgramNeverSaved, ItsConvertAsksAgainOnceAnotherProgramWroteTheCodeFile)
{
    const std::string code = folder.File("x.COD");
    ASSERT_TRUE(W().IsNeverSaved());
    // The file it was read from is asked about; Yes, and it is the window's own. (The edit's
    // copied output warns after each conversion: not looked at.)
    Edit();
    boxes.ClearLog();
    boxes.Answer(mrYes).Answer(mrNo);
    TUserInput::Key(W(), 'M', ssCtrl);
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Log()[0].text, Replace(code));
    const std::string converted = FileBytes(code);
    Edit();
    boxes.ClearLog();
    boxes.Answer(mrNo);
    TUserInput::Key(W(), 'M', ssCtrl);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Log()[0].text.find(code), std::string::npos) << boxes.Log()[0].text;
    EXPECT_NE(FileBytes(code), converted);

    // Another program writes the code file of that name: it is asked about again, and No keeps it.
    WriteFileBytes(code, "another program's code");
    Edit();
    const auto before = FolderContents(folder.Path());
    boxes.ClearLog();
    boxes.Answer(mrNo);
    TUserInput::Key(W(), 'M', ssCtrl);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, Replace(code));
    EXPECT_EQ(FolderContents(folder.Path()), before);
}

} // namespace
