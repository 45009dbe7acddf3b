// Saving as the user saves, where it goes wrong: a Ctrl+S whose write fails keeps the edits and
// their undo, and Save As into a folder with a dot in its name asks about, and writes, the files
// of the name typed. Every file of the folder is compared before and after.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "ladder/ladder.h"
#include "platform/system/modal_result.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/user_input.h"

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
        Headless().AnswerDialog(TDialogKind::Save, [typed](TCommonDialog& d) {
            static_cast<TSaveDialog&>(d).SetFileName(typed);
            return !typed.empty();
        });
    }
    void SaveAsFromMenu()
    {
        TUserInput::OpenMenu(*W().MenuItem("File1"));
        TUserInput::MenuClick(*W().MenuItem("MenuFileSaveAs"));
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

} // namespace
