// On the real Qt windows: the program was saved through a linked folder, which now leads to a
// folder holding another program's code file and cross reference of its name. Save asks whether to
// write the program beside them, and the user says Yes: that Yes does not let Convert or a listing
// replace the other program's file. Each asks about the file it would replace, by its name, and No
// writes nothing in either folder.
#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"

#include <QMessageBox>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

namespace fs = std::filesystem;

class QtRealWindowBesideQuestion : public QtLadderWindowTest {
protected:
    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }

    static std::string Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Every file of the two folders with its bytes.
    std::map<std::string, std::string> Tree() const
    {
        std::map<std::string, std::string> files;
        for (const char* version : {"/real1", "/real2"})
            for (const auto& entry : fs::recursive_directory_iterator(folder + version))
                files[entry.path().string()] = Bytes(entry.path().string());
        return files;
    }
    // Runs the menu command, answering each box with `answer`: the texts of the boxes.
    std::vector<std::string> Run(const std::vector<QString>& menu, const QString& answer)
    {
        std::vector<std::string> questions;
        TRwModalScript script;
        script.Then([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr) << w->metaObject()->className();
            questions.push_back(box->text().toStdString());
            TRwModalScript::PressButton(box, answer);
        });
        EXPECT_TRUE(RwClickMenu(Main(), menu));
        EXPECT_TRUE(RwEventually([&] { return script.Done(); })) << script.Describe();
        Settle();
        EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
        return questions;
    }
};

TEST_F(QtRealWindowBesideQuestion, AYesToWritingBesideAnotherProgramsFilesIsNoLeaveToReplaceThem)
{
    ASSERT_TRUE(fs::create_directory(folder + "/real1"));
    ASSERT_TRUE(fs::create_directory(folder + "/real2"));
    std::ofstream(folder + "/real2/plant.COD", std::ios::binary) << "another program's code";
    std::ofstream(folder + "/real2/plant.XRF", std::ios::binary) << "another program's cross reference";
    fs::create_directory_symlink(folder + "/real1", folder + "/lnk");
    window->GetLadder()->SetFilename(folder + "/lnk/plant.LDR");
    window->GetLadder()->SetDirty(true);
    {
        TRwModalScript none;
        ASSERT_TRUE(RwClickMenu(Main(), {"File1", "MenuFileSave"}));
        RW_ASSERT_TRUE(!window->GetLadder()->IsDirty());
        EXPECT_TRUE(none.Unexpected().empty()) << none.Unexpected().front();
    }
    fs::remove(folder + "/lnk");
    fs::create_directory_symlink(folder + "/real2", folder + "/lnk");
    window->GetLadder()->SetDirty(true);
    const std::string stem = folder + "/lnk/plant";

    // Save: write the program beside the other program's files? Yes.
    EXPECT_EQ(Run({"File1", "MenuFileSave"}, QStringLiteral("Yes")),
              std::vector<std::string>{FormatText(LoadResString(9394), stem + ".COD, " + stem + ".XRF", stem + ".LDR")});
    EXPECT_FALSE(window->GetLadder()->IsDirty());
    ASSERT_TRUE(fs::exists(folder + "/real2/plant.LDR"));

    // Each writer asks about the other program's file it would replace, by name; No keeps it.
    window->GetLadder()->SetDirty(true);
    const struct {
        std::vector<QString> menu;
        std::string file;
    } writers[] = {
        {{"P1", "ConvertLadder1"}, stem + ".COD"},
        {{"File1", "Print1", "MenuListCrossReference"}, stem + ".XRF"},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.menu.back().toStdString());
        const auto before = Tree();
        EXPECT_EQ(Run(writer.menu, QStringLiteral("No")),
                  std::vector<std::string>{FormatText(LoadResString(9215), writer.file)});
        EXPECT_EQ(Tree(), before);
    }
    EXPECT_EQ(Bytes(folder + "/real2/plant.COD"), "another program's code");
    EXPECT_EQ(Bytes(folder + "/real2/plant.XRF"), "another program's cross reference");
}

} // namespace
