// Nothing the user has on disk is replaced without a question: Save As asks about the files it
// really writes and refuses read-only ones, programs that never were ladder files of their own
// (decoded code files, imports, new programs, files read under another name) are named before
// their first save and bring no other program's tags, Convert asks before such a program replaces
// a code file, new programs get names no other program uses and their listings and cover page
// replace nothing, a file open in a window is not read into a second one and a save notices
// another program's changes, and the ladder and symbol files are replaced together or not at all.
// Where it matters, every file of the folder is compared before and after.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "dialogs/config/norvet_function_area_dialog.h"
#include "edit_test_support.h"
#include "folder_support.h"
#include "editor/mdi_child.h"
#include "editor/print_cover.h"
#include "elements/rung_element.h"
#include "families/kvx/veld_file_builder.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "ladder/rung.h"
#include "platform/system/modal_result.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/ui_recorder.h"

using namespace editor_test;

namespace {

std::string UserFilesBytes(const std::string& path) { return FileBytes(path); }
void UserFilesWrite(const std::string& path, const std::string& bytes) { WriteFileBytes(path, bytes); }
using TUserFilesWorkingFolder = TWorkingFolder;

class UserFiles : public EditorTest {
protected:
    // The next Save As dialog: the name typed (Cancel when empty); the name it offered is kept.
    void AnswerSaveAs(const std::string& typed)
    {
        Recorder().AnswerDialog(TDialogKind::Save, [this, typed](TCommonDialog& d) {
            auto& save = static_cast<TSaveDialog&>(d);
            offered.push_back(save.FileName());
            save.SetFileName(typed);
            return !typed.empty();
        });
    }
    // File Open in the main window, answered with the name; the window it opened.
    TMDIChild& OpenThroughMenu(const std::string& name)
    {
        Recorder().AnswerDialog(TDialogKind::Open, [name](TCommonDialog& d) {
            static_cast<TOpenDialog&>(d).SetFileName(name);
            return true;
        });
        const int before = frame->LadderWindowCount();
        frame->FileOpenIt->Execute();
        EXPECT_EQ(frame->LadderWindowCount(), before + 1);
        return *Child(frame->LadderWindowCount() - 1);
    }
    static void SaveAsFromMenu(TMDIChild& w)
    {
        TUserInput::OpenMenu(*w.MenuItem("File1"));
        TUserInput::MenuClick(*w.MenuItem("MenuFileSaveAs"));
    }
    std::map<std::string, std::string> Folder() const { return FolderContents(folder.Path()); }
    // File Open of the main window, answered with the name: the window that shows the file then.
    TMDIChild& ShownAfterOpen(const std::string& name)
    {
        Recorder().AnswerDialog(TDialogKind::Open, [name](TCommonDialog& d) {
            static_cast<TOpenDialog&>(d).SetFileName(name);
            return true;
        });
        frame->FileOpenIt->Execute();
        EXPECT_EQ(Recorder().PendingDialogAnswers(), 0);
        return *dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow());
    }
    static void ClickMenu(TMDIChild& w, const std::string& head, const std::string& item)
    {
        TUserInput::OpenMenu(*w.MenuItem(head));
        TUserInput::MenuClick(*w.MenuItem(item));
    }
    // An edit as the user makes it: a copy of the first rung with its operands stepped.
    static void Edit(TMDIChild& w)
    {
        ClickCell(w, 0, TWinPoint(0, 0));
        TUserInput::Key(w, 'Q', ssCtrl);
        ASSERT_TRUE(w.GetLadder()->IsDirty());
    }
    static std::string Replace(const std::string& path)
    {
        return path + " already exists.\nDo you want to replace it?";
    }
    void CloseWithoutSaving(TMDIChild& w)
    {
        w.GetLadder()->SetDirty(false);
        w.Close();
        Application()->ProcessReleases();
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : boxes.Log())
            texts.push_back(box.text);
        return texts;
    }
    std::vector<std::string> offered;
};

TEST_F(UserFiles, SaveAsAsksAboutTheFilesItReallyWritesAndNoKeepsThem)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    BuildPlant(w, folder.File("plant.ldr"));
    UserFilesWrite(folder.File("press.ldr"), "the press program");
    UserFilesWrite(folder.File("press.SYM"), "the press tags");
    // Each name typed is written as press.ldr with press.SYM: the question names both.
    const std::string question = folder.File("press.ldr") + " and " + folder.File("press.SYM") +
                                 " already exist.\nDo you want to replace them?";
    for (const std::string typed : {"press", "press.txt"}) {
        SCOPED_TRACE(typed);
        boxes.ClearLog();
        AnswerSaveAs(folder.File(typed));
        boxes.Answer(mrNo);
        AnswerSaveAs("");   // No goes back to the dialog; then Cancel
        SaveAsFromMenu(w);
        EXPECT_EQ(Recorder().PendingDialogAnswers(), 0);
        EXPECT_EQ(Texts(), std::vector<std::string>{question});
        EXPECT_EQ(UserFilesBytes(folder.File("press.ldr")), "the press program");
        EXPECT_EQ(UserFilesBytes(folder.File("press.SYM")), "the press tags");
        EXPECT_EQ(w.GetLadder()->GetFilename(), folder.File("plant.LDR"));
    }
    // "PRESS" is another program's name here: written beside them without a question.
    boxes.ClearLog();
    AnswerSaveAs(folder.File("PRESS.LDR"));
    SaveAsFromMenu(w);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_TRUE(std::filesystem::exists(folder.File("PRESS.LDR")));
    EXPECT_TRUE(std::filesystem::exists(folder.File("PRESS.SYM")));
    EXPECT_EQ(UserFilesBytes(folder.File("press.ldr")), "the press program");
    EXPECT_EQ(UserFilesBytes(folder.File("press.SYM")), "the press tags");
    std::filesystem::remove(folder.File("PRESS.LDR"));
    std::filesystem::remove(folder.File("PRESS.SYM"));
    // Yes replaces them, under the spelling they have: no second file beside them.
    boxes.Answer(mrYes);
    AnswerSaveAs(folder.File("press"));
    SaveAsFromMenu(w);
    EXPECT_NE(UserFilesBytes(folder.File("press.ldr")), "the press program");
    EXPECT_NE(UserFilesBytes(folder.File("press.SYM")), "the press tags");
    EXPECT_FALSE(std::filesystem::exists(folder.File("press.LDR")));
    EXPECT_EQ(w.Caption(), folder.File("press.ldr"));
    // Only the symbol file of that name exists: it is asked about as well.
    std::filesystem::remove(folder.File("press.ldr"));
    UserFilesWrite(folder.File("press.SYM"), "the press tags");
    boxes.ClearLog();
    boxes.Answer(mrNo);
    AnswerSaveAs(folder.File("press"));
    AnswerSaveAs("");
    SaveAsFromMenu(w);
    EXPECT_EQ(Texts(), std::vector<std::string>{folder.File("press.SYM") +
                                                " already exists.\nDo you want to replace it?"});
    EXPECT_EQ(UserFilesBytes(folder.File("press.SYM")), "the press tags");
    EXPECT_FALSE(std::filesystem::exists(folder.File("press.LDR")));
}

TEST_F(UserFiles, AReadOnlyFileIsNeverATarget)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    BuildPlant(w, folder.File("plant.ldr"));
    ASSERT_TRUE(w.SaveLadder());
    const std::string ladder = UserFilesBytes(folder.File("plant.LDR"));
    ASSERT_EQ(chmod(folder.File("plant.LDR").c_str(), 0444), 0);
    w.GetLadder()->SetDirty(true);
    // Ctrl+S: the warning, then Save As offering the same file, which is refused; another name.
    boxes.ClearLog();
    boxes.Answer(mrOk).Answer(mrOk);
    AnswerSaveAs(folder.File("plant.ldr"));
    AnswerSaveAs(folder.File("copy.ldr"));
    TUserInput::Key(w, 'S', ssCtrl);
    EXPECT_EQ(Recorder().PendingDialogAnswers(), 0);
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Log()[0].text, FormatText(LoadResString(504), folder.File("plant.LDR")));
    EXPECT_EQ(boxes.Log()[1].text,
              folder.File("plant.LDR") + "\nThis file is set to read-only.\nTry again with a different file name.");
    EXPECT_EQ(offered.front(), folder.File("plant.LDR"));
    EXPECT_EQ(UserFilesBytes(folder.File("plant.LDR")), ladder);
    EXPECT_TRUE(std::filesystem::exists(folder.File("copy.LDR")));
    EXPECT_EQ(w.GetLadder()->GetFilename(), folder.File("copy.LDR"));

    // A read-only symbol file protects its ladder file too.
    ASSERT_EQ(chmod(folder.File("copy.SYM").c_str(), 0444), 0);
    const std::string copy = UserFilesBytes(folder.File("copy.LDR"));
    w.GetLadder()->SetDirty(true);
    boxes.ClearLog();
    boxes.Answer(mrOk);
    AnswerSaveAs("");
    TUserInput::Key(w, 'S', ssCtrl);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, FormatText(LoadResString(504), folder.File("copy.SYM")));
    EXPECT_EQ(UserFilesBytes(folder.File("copy.LDR")), copy);
    EXPECT_TRUE(w.GetLadder()->IsDirty());
}

// A code file opened, and a VELD file imported, are never saved over the ladder file of the same
// name (or the imported file itself) without a question.
TEST_F(UserFiles, DecodedAndImportedProgramsSaveFirstThroughSaveAs)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    MakeProgram(w, 2);   // saved as plant.ldr
    w.GetLadder()->GetRung(0)->SetRungComment("fills the tank");
    ASSERT_TRUE(w.SaveLadder());
    ASSERT_TRUE(w.ConvertLadderToCode(true, false));
    ASSERT_TRUE(std::filesystem::exists(folder.File("plant.COD")));
    veld_test::TVeldFile veld;
    veld.Area(15, 0x80).Area(16, 5).Line({{0, veld_test::Veld(veld_test::kContact, 8)},
                                          {8, veld_test::Veld(veld_test::kOut, 256)}});
    const veld_test::TBytes veldBytes = veld.Bytes();
    UserFilesWrite(folder.File("older.ldr"), std::string(veldBytes.begin(), veldBytes.end()));
    const std::string names[] = {"plant.LDR", "plant.SYM", "plant.COD", "older.ldr"};
    std::map<std::string, std::string> before;
    for (const std::string& name : names)
        before[name] = UserFilesBytes(folder.File(name));

    const struct {
        std::string opened, offered, question;
    } cases[] = {
        {folder.File("plant.COD"), folder.File("plant.LDR"),
         folder.File("plant.LDR") + " and " + folder.File("plant.SYM") + " already exist.\nDo you want to replace them?"},
        {folder.File("older.ldr"), folder.File("older.LDR"),
         folder.File("older.ldr") + " already exists.\nDo you want to replace it?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opened);
        TMDIChild& opened = OpenThroughMenu(c.opened);
        opened.GetLadder()->SetDirty(true);
        // Ctrl+S asks for the name; the one offered exists: No, then Cancel.
        offered.clear();
        boxes.ClearLog();
        boxes.Answer(mrNo);
        AnswerSaveAs(c.offered);
        AnswerSaveAs("");
        TUserInput::Key(opened, 'S', ssCtrl);
        EXPECT_EQ(Recorder().PendingDialogAnswers(), 0);
        EXPECT_EQ(offered, (std::vector<std::string>{c.offered, c.offered}));
        EXPECT_EQ(Texts(), std::vector<std::string>{c.question});
        EXPECT_TRUE(opened.GetLadder()->IsDirty());
        // Closing with Yes to "save changes?" asks the same way; Cancel keeps the window open.
        boxes.Answer(mrYes);
        AnswerSaveAs("");
        opened.Close();
        Application()->ProcessReleases();
        EXPECT_EQ(Recorder().PendingDialogAnswers(), 0);
        ASSERT_EQ(frame->LadderWindowCount(), 2);
        for (const std::string& name : names)
            EXPECT_EQ(UserFilesBytes(folder.File(name)), before[name]) << name;
        opened.GetLadder()->SetDirty(false);
        opened.Close();
        Application()->ProcessReleases();
    }
}

// Saved once under the name Save As offers, a decoded program has a ladder file of its own: the
// next Ctrl+S writes it in place, without the dialog.
TEST_F(UserFiles, SavedUnderTheNameOfferedADecodedProgramHasAFileOfItsOwn)
{
    StartWith("Norvet");
    MakeProgram(*Child(0), 2);
    ASSERT_TRUE(Child(0)->ConvertLadderToCode(true, false));
    CloseWithoutSaving(*Child(0));
    TMDIChild& opened = OpenThroughMenu(folder.File("plant.COD"));
    opened.GetLadder()->SetDirty(true);
    Recorder().AnswerDialog(TDialogKind::Save, [](TCommonDialog&) { return true; });
    TUserInput::Key(opened, 'S', ssCtrl);
    EXPECT_EQ(Recorder().PendingDialogAnswers(), 0);
    EXPECT_FALSE(opened.GetLadder()->IsDirty());
    ASSERT_TRUE(std::filesystem::exists(folder.File("plant.LDR")));
    const std::size_t dialogs = Recorder().DialogLog().size();
    Edit(opened);
    const std::string saved = UserFilesBytes(folder.File("plant.LDR"));
    boxes.ClearLog();
    TUserInput::Key(opened, 'S', ssCtrl);
    EXPECT_EQ(Recorder().DialogLog().size(), dialogs);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_FALSE(opened.GetLadder()->IsDirty());
    EXPECT_NE(UserFilesBytes(folder.File("plant.LDR")), saved);
}

TEST_F(UserFiles, NewProgramsTakeNamesNoOtherProgramUsesAndAreNamedBeforeConverting)
{
    const TUserFilesWorkingFolder here(folder.File(""));
    UserFilesWrite("ladder01.SYM", "tags of another program");
    UserFilesWrite("LADDER03.cod", "code of another program");
    TMDIFrame& f = StartWith("Norvet");
    TMDIChild& first = *Child(0);
    EXPECT_EQ(first.Caption(), "ladder02.ldr");
    // A window saved elsewhere under the next number keeps that number from new programs too.
    f.FileNewExecute();
    EXPECT_EQ(Child(1)->Caption(), "ladder04.ldr");
    std::filesystem::create_directory(folder.File("elsewhere"));
    AnswerSaveAs(folder.File("elsewhere/ladder05"));
    SaveAsFromMenu(*Child(1));
    f.FileNewExecute();
    EXPECT_EQ(Child(2)->Caption(), "ladder06.ldr");

    // Convert of a program that has no name yet asks for one first: Cancel converts nothing.
    CLadder& program = *first.GetLadder();
    FillRung(program, 0, {{1001, {"I0000"}}, {1003, {"Q0000"}}});
    program.AppendRung();
    FillRung(program, 1, {{1014, {}}});
    program.RecalculateRungStartPixels();
    ASSERT_EQ(program.GetFilename(), "ladder02.LDR");
    AnswerSaveAs("");
    TUserInput::Key(first, 'M', ssCtrl);
    EXPECT_EQ(Recorder().PendingDialogAnswers(), 0);
    EXPECT_TRUE(first.GetLadder()->NeedsRecompiling());
    EXPECT_FALSE(std::filesystem::exists("ladder02.COD"));
    EXPECT_EQ(UserFilesBytes("LADDER03.cod"), "code of another program");
    // Named, its code file goes beside its ladder file.
    boxes.ClearLog();
    boxes.Answer(mrOk);
    AnswerSaveAs(folder.File("elsewhere/mixer"));
    TUserInput::Key(first, 'M', ssCtrl);
    EXPECT_EQ(Recorder().PendingDialogAnswers(), 0);
    EXPECT_TRUE(std::filesystem::exists(folder.File("elsewhere/mixer.LDR")));
    EXPECT_TRUE(std::filesystem::exists(folder.File("elsewhere/mixer.COD")));
    EXPECT_EQ(UserFilesBytes("ladder01.SYM"), "tags of another program");
}

TEST_F(UserFiles, RungsCopiedFromAClosedWindowPasteWhole)
{
    StartWith("Norvet");
    BuildPlant(*Child(0), folder.File("plant.ldr"));
    frame->FileNewExecute();
    TMDIChild& a = *Child(0);
    TUserInput::Activate(a);
    const TWinPoint margin = MarginPoint(a, 0, 0);
    TUserInput::ClickAt(*a.ImgLadder, margin.x, margin.y);
    const TWinPoint last = MarginPoint(a, 1, 0);
    TUserInput::ClickAt(*a.ImgLadder, last.x, last.y, ssShift);
    TUserInput::Key(a, 'C', ssCtrl);
    ASSERT_NE(frame->GetCopyBuffer(), nullptr);
    a.GetLadder()->SetDirty(false);
    a.Close();
    Application()->ProcessReleases();
    ASSERT_EQ(frame->LadderWindowCount(), 1);

    TMDIChild& b = *Child(0);
    TUserInput::Activate(b);
    TUserInput::Key(b, 'V', ssCtrl);
    CLadder& pasted = *b.GetLadder();
    ASSERT_EQ(pasted.GetItemsInContainer(), 3);
    EXPECT_EQ(ElementAt(pasted, 0, TWinPoint(0, 0))->GetOperand(0), "I0000");
    EXPECT_EQ(ElementAt(pasted, 1, TWinPoint(0, 2))->GetOperand(0), "M0001");
    EXPECT_EQ(pasted.GetRung(0)->GetRungParameters(), pasted.GetLadderParameters());
    // Pasted again, and saved: what the window shows is what is written.
    TUserInput::Key(b, 'V', ssCtrl);
    EXPECT_EQ(pasted.GetItemsInContainer(), 5);
    pasted.SetFilename(folder.File("pasted.ldr"));
    ASSERT_TRUE(b.SaveLadder());
    ASSERT_TRUE(frame->OpenLadderFile(folder.File("pasted.LDR")));
    EXPECT_EQ(Child(1)->GetLadder()->GetItemsInContainer(), 5);
}

TEST_F(UserFiles, AFileReadUnderAnotherNameIsNamedBeforeItsFirstSaveAndBringsNoOtherProgramsTags)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    // Program A: plant.LDR with plant.SYM.
    BuildPlant(w, folder.File("plant.ldr"));
    CSymbolTable& tags = *w.GetLadder()->GetSymbolTable();
    tags.Add("START", "start button of A", "I0000");
    ASSERT_TRUE(w.SaveLadder());
    // Program B: two rungs and a tag of its own, whose symbol file is not kept.
    w.GetLadder()->DeleteRung(0);
    w.GetLadder()->RecalculateRungStartPixels();
    tags.Delete("START");
    tags.Add("FILL", "fill valve of B", "M0000");
    w.GetLadder()->SetFilename(folder.File("b.ldr"));
    ASSERT_TRUE(w.SaveLadder());
    const std::string programB = UserFilesBytes(folder.File("b.LDR"));
    std::filesystem::remove(folder.File("b.LDR"));
    std::filesystem::remove(folder.File("b.SYM"));
    CloseWithoutSaving(w);

    for (const std::string name : {"plant.bak", "plant", "plant.ldr"}) {
        SCOPED_TRACE(name);
        UserFilesWrite(folder.File(name), programB);
        const auto before = Folder();
        TMDIChild& opened = ShownAfterOpen(folder.File(name));
        ASSERT_EQ(frame->LadderWindowCount(), 1);
        EXPECT_EQ(opened.Caption(), folder.File(name));
        EXPECT_EQ(opened.GetLadder()->GetItemsInContainer(), 2);
        // plant.SYM is program A's: none of its tags come into program B.
        EXPECT_EQ(opened.GetLadder()->GetSymbolTable()->Find("START"), nullptr);
        // Ctrl+S asks for the name; Cancel writes nothing.
        Edit(opened);
        offered.clear();
        AnswerSaveAs("");
        TUserInput::Key(opened, 'S', ssCtrl);
        EXPECT_EQ(Recorder().PendingDialogAnswers(), 0);
        EXPECT_EQ(offered.size(), 1u);
        EXPECT_TRUE(opened.GetLadder()->IsDirty());
        EXPECT_EQ(Folder(), before);
        // Saved under a name of its own, the rest of the folder stays as it was.
        AnswerSaveAs(folder.File("copy"));
        TUserInput::Key(opened, 'S', ssCtrl);
        EXPECT_FALSE(opened.GetLadder()->IsDirty());
        auto after = Folder();
        EXPECT_EQ(after.erase("copy.LDR") + after.erase("copy.SYM"), 2u);
        EXPECT_EQ(after, before);
        CloseWithoutSaving(opened);
        std::filesystem::remove(folder.File(name));
        std::filesystem::remove(folder.File("copy.LDR"));
        std::filesystem::remove(folder.File("copy.SYM"));
    }

    // plant.LDR itself is program A: its tags, and Ctrl+S writes it in place.
    TMDIChild& a = ShownAfterOpen(folder.File("plant.LDR"));
    EXPECT_EQ(a.GetLadder()->GetSymbolTable()->GetComment("START"), "start button of A");
    Edit(a);
    TUserInput::Key(a, 'S', ssCtrl);
    EXPECT_FALSE(a.GetLadder()->IsDirty());
    EXPECT_EQ(Recorder().DialogLog().back().kind, TDialogKind::Open);
}

TEST_F(UserFiles, ConvertOfAProgramWithoutALadderFileOfItsOwnAsksBeforeReplacingACodeFile)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    MakeProgram(w, 3);
    ASSERT_TRUE(w.ConvertLadderToCode(true, false));   // plant.COD
    CloseWithoutSaving(w);
    veld_test::TVeldFile veld;
    veld.Area(15, 0x80).Area(16, 5).Line({{0, veld_test::Veld(veld_test::kContact, 8)},
                                          {8, veld_test::Veld(veld_test::kOut, 256)}});
    const veld_test::TBytes veldBytes = veld.Bytes();
    UserFilesWrite(folder.File("older.ldr"), std::string(veldBytes.begin(), veldBytes.end()));
    UserFilesWrite(folder.File("older.COD"), "the code of another program");

    const struct {
        std::string opened, codeFile;
    } cases[] = {{"plant.COD", "plant.COD"}, {"older.ldr", "older.COD"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opened);
        const auto before = Folder();
        TMDIChild& opened = ShownAfterOpen(folder.File(c.opened));
        ClickCell(opened, 0, TWinPoint(0, 0));
        TUserInput::Key(opened, 'R', ssCtrl);   // the first rung deleted
        // Ctrl+M, No: nothing is converted or written.
        boxes.ClearLog();
        boxes.Answer(mrNo);
        TUserInput::Key(opened, 'M', ssCtrl);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, Replace(folder.File(c.codeFile)));
        EXPECT_EQ(Folder(), before);
        EXPECT_TRUE(opened.GetLadder()->NeedsRecompiling());
        CloseWithoutSaving(opened);
    }

    // Yes replaces the code file; the window asks no more about the file it wrote itself.
    const std::string code = UserFilesBytes(folder.File("plant.COD"));
    TMDIChild& opened = ShownAfterOpen(folder.File("plant.COD"));
    ClickCell(opened, 0, TWinPoint(0, 0));
    TUserInput::Key(opened, 'R', ssCtrl);
    boxes.ClearLog();
    boxes.Answer(mrYes).Answer(mrOk);
    TUserInput::Key(opened, 'M', ssCtrl);
    EXPECT_EQ(boxes.Count(), 2u);
    EXPECT_NE(UserFilesBytes(folder.File("plant.COD")), code);
    boxes.ClearLog();
    boxes.Answer(mrOk);
    TUserInput::Key(opened, 'M', ssCtrl);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, LoadResString(128));
}

TEST_F(UserFiles, AFileOpenInAWindowIsShownAgainAndItsSaveNoticesAnotherProgramsChanges)
{
    StartWith("Norvet");
    BuildPlant(*Child(0), folder.File("plant.ldr"));
    ASSERT_TRUE(Child(0)->SaveLadder());
    CloseWithoutSaving(*Child(0));
    TMDIChild& plant = ShownAfterOpen(folder.File("plant.LDR"));
    frame->FileNewExecute();
    ASSERT_EQ(frame->LadderWindowCount(), 2);
    // Opened again, by any path to it: the window that shows it comes to the front.
    std::filesystem::create_symlink(folder.File("plant.LDR"), folder.File("link.LDR"));
    for (const std::string name : {"plant.LDR", "link.LDR"}) {
        SCOPED_TRACE(name);
        TUserInput::Activate(*Child(1));
        EXPECT_EQ(&ShownAfterOpen(folder.File(name)), &plant);
        EXPECT_EQ(frame->LadderWindowCount(), 2);
    }
    std::filesystem::remove(folder.File("link.LDR"));

    // Another program rewrites the ladder file, then the symbol file: Ctrl+S asks, No keeps them.
    for (const std::string changed : {"plant.LDR", "plant.SYM"}) {
        SCOPED_TRACE(changed);
        UserFilesWrite(folder.File(changed), "written by another program");
        Edit(plant);
        const auto before = Folder();
        boxes.ClearLog();
        boxes.Answer(mrNo);
        TUserInput::Key(plant, 'S', ssCtrl);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, FormatText(LoadResString(9215), folder.File(changed)));
        EXPECT_EQ(Folder(), before);
        EXPECT_TRUE(plant.GetLadder()->IsDirty());
        // Yes writes the program over them; the next save asks nothing.
        boxes.Answer(mrYes);
        TUserInput::Key(plant, 'S', ssCtrl);
        EXPECT_FALSE(plant.GetLadder()->IsDirty());
        EXPECT_NE(UserFilesBytes(folder.File(changed)), "written by another program");
        Edit(plant);
        boxes.ClearLog();
        TUserInput::Key(plant, 'S', ssCtrl);
        EXPECT_EQ(boxes.Count(), 0u);
        EXPECT_FALSE(plant.GetLadder()->IsDirty());
    }
    // A file deleted outside has no contents to lose: Ctrl+S asks nothing and writes it again.
    for (const std::string deleted : {"plant.SYM", "plant.LDR"}) {
        SCOPED_TRACE(deleted);
        std::filesystem::remove(folder.File(deleted));
        Edit(plant);
        boxes.ClearLog();
        TUserInput::Key(plant, 'S', ssCtrl);
        EXPECT_EQ(boxes.Count(), 0u);
        EXPECT_FALSE(plant.GetLadder()->IsDirty());
        EXPECT_TRUE(std::filesystem::exists(folder.File(deleted)));
    }
}

// A program named on the command line is the file it names from where the program starts, found
// whatever the case of its name; one that is not there is said to be missing, not damaged.
TEST_F(UserFiles, AProgramNamedOnTheCommandLineIsTheFileItNamesAndAMissingOneIsCalledMissing)
{
    std::filesystem::create_directories(folder.File("plantfolder"));
    StartWith("Norvet");
    BuildPlant(*Child(0), folder.File("plantfolder/plant.ldr"));
    ASSERT_TRUE(Child(0)->SaveLadder());
    CloseWithoutSaving(*Child(0));
    FreeFrame();
    const std::string plant = folder.File("plantfolder/plant.LDR");
    ASSERT_TRUE(FileExists(plant));
    const TUserFilesWorkingFolder here(folder.Path());
    struct Case {
        const char* argument;
        std::string opened;   // the window's file, or empty when none opens
    };
    const Case cases[] = {
        {"plantfolder/plant.LDR", plant},
        {"plantfolder/plant.ldr", plant},
        {"./plantfolder/PLANT.ldr", plant},
        {"plantfolder/missing.ldr", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        boxes.ClearLog();
        if (c.opened.empty())
            boxes.Answer(mrOk);
        TMDIFrame& f = Start({c.argument}, true);
        if (c.opened.empty()) {
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().text, "Unable to open file '" + folder.File("plantfolder/missing.ldr") + "'");
            EXPECT_EQ(f.LadderWindowCount(), 0);
        } else {
            EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
            ASSERT_EQ(f.LadderWindowCount(), 1);
            EXPECT_EQ(Child(0)->GetLadder()->GetFilename(), c.opened);
            EXPECT_EQ(Child(0)->Caption(), c.opened);
        }
        FreeFrame();
    }
}

TEST_F(UserFiles, ALadderFileThatCannotBeReplacedLeavesTheSymbolFileAsItWasAndSaysSo)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    BuildPlant(w, folder.File("plant.ldr"));
    w.GetLadder()->GetSymbolTable()->Add("START", "start button", "I0000");
    w.GetLadder()->SetDirty(true);
    // A folder under one of the two names, the user's file under the other.
    for (const std::string folderName : {"x.LDR", "x.SYM"}) {
        SCOPED_TRACE(folderName);
        const std::string fileName = folderName == "x.LDR" ? "x.SYM" : "x.LDR";
        std::filesystem::create_directory(folder.File(folderName));
        UserFilesWrite(folder.File(fileName), "the user's own file");
        const auto before = Folder();
        boxes.ClearLog();
        boxes.Answer(mrYes).Answer(mrOk);   // replace them? Yes; the failure
        AnswerSaveAs(folder.File("x"));
        ClickMenu(w, "File1", "MenuFileSaveAs");
        ASSERT_EQ(boxes.Count(), 2u);
        EXPECT_EQ(boxes.Last().text, "Error writing file '" + folder.File(folderName) + "'\n\n" + LoadResString(9210) +
                                         "\n\nNothing was saved: " + folder.File("x.LDR") + " and " +
                                         folder.File("x.SYM") + " are as they were.");
        EXPECT_EQ(Folder(), before);
        EXPECT_TRUE(w.GetLadder()->IsDirty());
        EXPECT_EQ(w.GetLadder()->GetFilename(), folder.File("plant.LDR"));
        std::filesystem::remove_all(folder.File(folderName));
        std::filesystem::remove(folder.File(fileName));
    }
}

TEST_F(UserFiles, ListingsAndTheCoverPageOfANewOrDecodedProgramReplaceNoOtherProgramsFiles)
{
    const TUserFilesWorkingFolder here(folder.Path());
    const char* const others[] = {"ladder01.XRF", "ladder02.FAS", "ladder03.TAG", "ladder04.PCV", "ladder05.CMP"};
    for (const char* other : others)
        UserFilesWrite(other, "another program's file");
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    EXPECT_EQ(w.Caption(), "ladder06.ldr");
    FillRung(*w.GetLadder(), 0, {{1001, {"I0000"}}, {1003, {"Q0000"}}});
    w.GetLadder()->GetSymbolTable()->Add("START", "start button", "I0000");
    w.GetLadder()->SetDirty(true);
    const auto before = Folder();
    // A new program has no folder of its own: it is named before a listing or its cover page is
    // written. Not named, nothing is written, and closed unsaved it leaves no file behind.
    const auto cover = [](bool named) {
        Headless().ExpectModal("PrintCover", [named](TForm& form) {
            auto& dialog = static_cast<TPrintCover&>(form);
            TUserInput::Retype(*dialog.MemProgramName, "mixer");
            TUserInput::Click(*dialog.CmdOK);
            EXPECT_EQ(dialog.ModalEnded(), named);
            if (!dialog.ModalEnded())
                TUserInput::Click(*dialog.CmdCancel);
        });
    };
    for (const char* item : {"MenuListCrossReference", "MenuListFunctionArea", "MenuListTagName", "MenuCoverPage"}) {
        SCOPED_TRACE(item);
        AnswerSaveAs("");
        if (item == std::string("MenuCoverPage"))
            cover(false);
        ClickMenu(w, "File1", item);
        EXPECT_EQ(Recorder().PendingDialogAnswers(), 0);
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
        EXPECT_TRUE(Recorder().ViewerLog().empty());
    }
    EXPECT_EQ(Folder(), before);
    EXPECT_EQ(boxes.Count(), 0u);
    frame->FileNewExecute();
    TMDIChild& another = *Child(1);
    another.GetLadder()->SetDirty(true);
    AnswerSaveAs("");
    cover(false);
    ClickMenu(another, "File1", "MenuCoverPage");
    boxes.Answer(mrNo);   // save the changes? No
    another.Close();
    Application()->ProcessReleases();
    EXPECT_EQ(frame->LadderWindowCount(), 1);
    EXPECT_EQ(boxes.PendingAnswers(), 0u);
    EXPECT_EQ(Folder(), before);

    // Named at the cover page's OK: the program's files and its cover file lie beside the name.
    boxes.ClearLog();
    AnswerSaveAs(folder.File("plant"));
    cover(true);
    ClickMenu(w, "File1", "MenuCoverPage");
    auto after = Folder();
    for (const char* written : {"plant.LDR", "plant.SYM", "plant.PCV"})
        EXPECT_EQ(after.erase(written), 1u) << written;
    EXPECT_EQ(after, before);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_FALSE(w.GetLadder()->IsDirty());

    // A program decoded from plant.COD: its listings and cover page would replace plant's. Asked
    // first; No writes nothing and shows nothing.
    boxes.Answer(mrOk);
    TUserInput::Key(w, 'M', ssCtrl);   // converted: plant.COD
    ASSERT_TRUE(std::filesystem::exists(folder.File("plant.COD")));
    UserFilesWrite(folder.File("plant.XRF"), "plant's listing");
    UserFilesWrite(folder.File("plant.PCV"), "plant's cover page");
    UserFilesWrite(folder.File("plant.FAS"), "plant's function area");
    TMDIChild& decoded = ShownAfterOpen(folder.File("plant.COD"));
    const auto plantFiles = Folder();
    Recorder().ClearHelpAndViewerLogs();
    boxes.ClearLog();
    boxes.Answer(mrNo);
    ClickMenu(decoded, "File1", "MenuListCrossReference");
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, Replace(folder.File("plant.XRF")));
    EXPECT_TRUE(Recorder().ViewerLog().empty());
    boxes.Answer(mrNo);
    Headless().ExpectModal("PrintCover", [](TForm& form) {
        auto& cover = static_cast<TPrintCover&>(form);
        TUserInput::Click(*cover.CmdOK);   // asked, No: the dialog stays open
        EXPECT_TRUE(cover.Visible());
        TUserInput::Click(*cover.CmdCancel);
    });
    ClickMenu(decoded, "File1", "MenuCoverPage");
    EXPECT_EQ(boxes.Last().text, Replace(folder.File("plant.PCV")));
    // The List button of Function Area Settings likewise.
    boxes.Answer(mrNo);
    Headless().ExpectModal("NorvetFunctionAreaSettings", [](TForm& form) {
        auto& settings = static_cast<TNorvetFunctionAreaSettings&>(form);
        TUserInput::Click(*settings.CmdList);
        TUserInput::Click(*settings.CmdCancel);
    });
    ClickMenu(decoded, "MnuConfigure", "MenuFunctionArea");
    EXPECT_EQ(boxes.Last().text, Replace(folder.File("plant.FAS")));
    EXPECT_TRUE(Recorder().ViewerLog().empty());
    EXPECT_EQ(Folder(), plantFiles);
    // Yes replaces it.
    boxes.Answer(mrYes);
    ClickMenu(decoded, "File1", "MenuListCrossReference");
    EXPECT_NE(UserFilesBytes(folder.File("plant.XRF")), "plant's listing");
}

TEST_F(UserFiles, AProgramNamedByConvertClosesWithoutAskingToBeSavedAgain)
{
    const TUserFilesWorkingFolder here(folder.Path());
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    FillRung(*w.GetLadder(), 0, {{1001, {"I0000"}}, {1003, {"Q0000"}}});
    w.GetLadder()->AppendRung();
    FillRung(*w.GetLadder(), 1, {{1014, {}}});
    w.GetLadder()->RecalculateRungStartPixels();
    w.GetLadder()->SetDirty(true);
    AnswerSaveAs(folder.File("mixer"));
    boxes.Answer(mrOk);
    TUserInput::Key(w, 'M', ssCtrl);
    ASSERT_TRUE(std::filesystem::exists(folder.File("mixer.COD")));
    EXPECT_FALSE(w.GetLadder()->IsDirty());
    // What the window shows is what was written: read back, the same program with its code.
    const auto written = Folder();
    boxes.ClearLog();
    w.Close();
    Application()->ProcessReleases();
    EXPECT_EQ(frame->LadderWindowCount(), 0);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(Folder(), written);
    TMDIChild& again = ShownAfterOpen(folder.File("mixer.LDR"));
    EXPECT_EQ(again.GetLadder()->GetItemsInContainer(), 2);
    EXPECT_NE(again.GetLadder()->GetRung(0)->GetMnemonicList(), nullptr);
}

// A name that differs from another program's only in case is another program here: Plant.LDR
// opened beside plant.LDR and plant.SYM shows none of their tags, and Ctrl+S writes its own files
// under its own exact name, leaving theirs as they were.
TEST_F(UserFiles, ACaseVariantOfAnotherProgramsNameReadsAndWritesOnlyItsOwnFiles)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    BuildPlant(w, folder.File("plant.ldr"));
    w.GetLadder()->GetSymbolTable()->Add("START", "start button of A", "I0000");
    ASSERT_TRUE(w.SaveLadder());
    const std::string program = UserFilesBytes(folder.File("plant.LDR"));
    CloseWithoutSaving(w);

    const struct {
        const char* name;
        const char* symbols;
    } cases[] = {{"Plant.LDR", "Plant.SYM"}, {"PLANT.LDR", "PLANT.SYM"}, {"Plant.ldr", "Plant.SYM"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserFilesWrite(folder.File(c.name), program);
        auto before = Folder();
        TMDIChild& opened = ShownAfterOpen(folder.File(c.name));
        ASSERT_EQ(frame->LadderWindowCount(), 1);
        EXPECT_EQ(opened.GetLadder()->GetSymbolTable()->Find("START"), nullptr);
        Edit(opened);
        boxes.ClearLog();
        TUserInput::Key(opened, 'S', ssCtrl);
        EXPECT_EQ(boxes.Count(), 0u);
        EXPECT_FALSE(opened.GetLadder()->IsDirty());
        auto after = Folder();
        EXPECT_NE(after[c.name], before[c.name]);
        EXPECT_EQ(after.erase(c.name) + after.erase(c.symbols), 2u);
        before.erase(c.name);
        EXPECT_EQ(after, before);
        CloseWithoutSaving(opened);
        std::filesystem::remove(folder.File(c.name));
        std::filesystem::remove(folder.File(c.symbols));
    }
}

// A ladder file opened by a symbolic link (to the file, or to its folder) is one program with the
// file the link leads to: its tags are shown, and Ctrl+S, Ctrl+M and a listing write the ladder,
// symbol, code and listing files beside that file, under its name; the links stay links, nothing
// lands beside them, and the file opened by its own name afterwards is whole, with its tags.
TEST_F(UserFiles, ALinkedLadderFileKeepsEveryCompanionBesideTheFileItLeadsTo)
{
    namespace fs = std::filesystem;
    StartWith("Norvet");
    const std::string real = folder.File("real");
    ASSERT_TRUE(fs::create_directory(real));
    MakeProgram(*Child(0), 3);
    Child(0)->GetLadder()->SetFilename(real + "/y.ldr");
    Child(0)->GetLadder()->GetSymbolTable()->Add("YTAG", "the tag of y", "I0000");
    ASSERT_TRUE(Child(0)->SaveLadder());
    CloseWithoutSaving(*Child(0));
    const std::string links = folder.File("links");
    ASSERT_TRUE(fs::create_directory(links));
    fs::create_symlink(real + "/y.LDR", links + "/x.LDR");
    fs::create_directory_symlink(real, folder.File("linked"));

    const struct {
        const char* what;
        std::string opened;
    } cases[] = {{"a link to the ladder file", links + "/x.LDR"}, {"a link to its folder", folder.File("linked/y.LDR")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto realBefore = FolderContents(real);
        TMDIChild& w = ShownAfterOpen(c.opened);
        ASSERT_NE(w.GetLadder()->GetSymbolTable()->Find("YTAG"), nullptr);
        w.GetLadder()->GetSymbolTable()->Add("MORE", "a tag added through the link", "I0001");
        w.GetLadder()->SetDirty(true);
        boxes.ClearLog();
        TUserInput::Key(w, 'S', ssCtrl);
        EXPECT_FALSE(w.GetLadder()->IsDirty());
        boxes.Answer(mrOk);   // "Code file created."
        TUserInput::Key(w, 'M', ssCtrl);
        ClickMenu(w, "File1", "MenuListCrossReference");
        ASSERT_EQ(boxes.Count(), 1u) << boxes.Last().text;
        auto realAfter = FolderContents(real);
        for (const char* name : {"y.LDR", "y.SYM"})
            EXPECT_NE(realAfter[name], realBefore.count(name) ? realBefore.at(name) : std::string()) << name;
        for (const char* name : {"y.COD", "y.XRF"})
            EXPECT_EQ(realAfter.count(name), 1u) << name;
        // Nothing beside the links, which stay links.
        EXPECT_EQ(FolderContents(links).size(), 1u);
        EXPECT_TRUE(fs::is_symlink(links + "/x.LDR"));
        EXPECT_TRUE(fs::is_symlink(folder.File("linked")));
        CloseWithoutSaving(w);

        // Opened by its own name: the pair is one save's, with both tags.
        boxes.ClearLog();
        TMDIChild& own = ShownAfterOpen(real + "/y.LDR");
        EXPECT_EQ(boxes.Count(), 0u);
        EXPECT_NE(own.GetLadder()->GetSymbolTable()->Find("YTAG"), nullptr);
        EXPECT_NE(own.GetLadder()->GetSymbolTable()->Find("MORE"), nullptr);
        own.GetLadder()->GetSymbolTable()->Delete("MORE");
        ASSERT_TRUE(own.SaveLadder());
        CloseWithoutSaving(own);
        for (const char* name : {"y.COD", "y.XRF"})
            fs::remove(real + "/" + name);
    }
}

// Ctrl+Z of a paste takes back the tags the paste brought along (and the comment it gave a tag of
// this program), so the next save writes the tags as they were before it.
TEST_F(UserFiles, UndoOfAPasteTakesItsTagsBack)
{
    StartWith("Norvet");
    TMDIChild& a = *Child(0);
    BuildPlant(a, folder.File("source.ldr"));
    a.GetLadder()->GetSymbolTable()->Add("FILL", "fill valve", "M0000");
    a.GetLadder()->GetSymbolTable()->Add("DRAIN", "drain valve", "M0001");
    a.GetLadder()->GetRung(1)->FindElementAt(TWinPoint(0, 0))->SetOperand(0, "FILL");
    a.GetLadder()->GetRung(1)->FindElementAt(TWinPoint(0, 2))->SetOperand(0, "DRAIN");
    TUserInput::Activate(a);
    const TWinPoint margin = MarginPoint(a, 1, 0);
    TUserInput::ClickAt(*a.ImgLadder, margin.x, margin.y);
    TUserInput::Key(a, 'C', ssCtrl);
    ASSERT_NE(frame->GetCopyBuffer(), nullptr);

    frame->FileNewExecute();
    TMDIChild& b = *Child(1);
    CLadder& target = *b.GetLadder();
    FillRung(target, 0, {{1001, {"I0000"}}, {1003, {"Q0000"}}});
    target.GetSymbolTable()->Add("DRAIN", "", "M0001");
    AnswerSaveAs(folder.File("target"));
    SaveAsFromMenu(b);
    const std::string tagsBefore = UserFilesBytes(folder.File("target.SYM"));

    TUserInput::Activate(b);
    ClickCell(b, 0, TWinPoint(0, 0));
    TUserInput::Key(b, 'V', ssCtrl);
    ASSERT_EQ(target.GetItemsInContainer(), 2);
    ASSERT_NE(target.GetSymbolTable()->Find("FILL"), nullptr);
    EXPECT_EQ(target.GetSymbolTable()->GetComment("DRAIN"), "drain valve");
    TUserInput::Key(b, 'Z', ssCtrl);
    EXPECT_EQ(target.GetItemsInContainer(), 1);
    EXPECT_EQ(target.GetSymbolTable()->Find("FILL"), nullptr);
    EXPECT_EQ(target.GetSymbolTable()->GetComment("DRAIN"), "");
    EXPECT_EQ(target.GetSymbolTable()->GetAllocationNumber("DRAIN"), "M0001");
    // Saved: the same tags (the stamp after them ties the file to this save's ladder file).
    TUserInput::Key(b, 'S', ssCtrl);
    const std::string tagsAfter = UserFilesBytes(folder.File("target.SYM"));
    ASSERT_EQ(tagsAfter.size(), tagsBefore.size());
    EXPECT_EQ(tagsAfter.substr(0, tagsAfter.size() - 16), tagsBefore.substr(0, tagsBefore.size() - 16));
    a.GetLadder()->SetDirty(false);
}

// A window is captioned with what it shows: with norvet1.LDR open, File Open of norvet1.COD gives
// a window captioned norvet1.COD, and the Window menu names the two apart and picks each.
TEST_F(UserFiles, ACodeFileOpenedBesideItsLadderFileIsCaptionedWithItself)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    MakeProgram(w, 3);
    w.GetLadder()->SetFilename(folder.File("norvet1.ldr"));
    TUserInput::Key(w, 'S', ssCtrl);
    boxes.Answer(mrOk);
    TUserInput::Key(w, 'M', ssCtrl);
    ASSERT_TRUE(std::filesystem::exists(folder.File("norvet1.COD")));
    CloseWithoutSaving(w);
    TMDIChild& ladder = OpenThroughMenu(folder.File("norvet1.LDR"));
    TMDIChild& code = OpenThroughMenu(folder.File("norvet1.COD"));
    EXPECT_EQ(ladder.Caption(), folder.File("norvet1.LDR"));
    EXPECT_EQ(code.Caption(), folder.File("norvet1.COD"));
    // The Window menu of either window lists both, each entry picking its own.
    for (TMDIChild* window : {&ladder, &code}) {
        SCOPED_TRACE(window->Caption());
        TMDIChild& other = window == &ladder ? code : ladder;
        TUserInput::Activate(other);
        TMenuItem& menu = *other.MenuItem("Window1");
        TUserInput::OpenMenu(menu);
        TMenuItem* entry = nullptr;
        std::vector<std::string> captions;
        for (int i = 0; i < menu.Count(); ++i) {
            const std::string caption = menu.Items(i)->Caption();
            if (caption.size() < 3 || caption[0] != '&' || !std::isdigit(static_cast<unsigned char>(caption[1])))
                continue;
            captions.push_back(caption.substr(3));
            if (caption.substr(3) == window->Caption())
                entry = menu.Items(i);
        }
        std::sort(captions.begin(), captions.end());
        EXPECT_EQ(captions, (std::vector<std::string>{folder.File("norvet1.COD"), folder.File("norvet1.LDR")}));
        ASSERT_NE(entry, nullptr);
        TUserInput::MenuClick(*entry);
        EXPECT_EQ(frame->GetActiveLadderWindow(), window);
    }
}

} // namespace
