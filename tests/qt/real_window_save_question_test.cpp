// File > Save As over another program's files on the real Qt windows: the user is asked once, by
// the program, about both files it replaces; the file dialog asks nothing of its own. Another
// program's file of the program's name is asked about before a writer replaces it or writes beside
// it.
#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "x_server_input.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

class QtRealWindowSaveQuestion : public QtLadderWindowTest {
protected:
    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }

    std::string Bytes(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(QtRealWindowSaveQuestion, SavingOverAProgramsFilesAsksOnce)
{
    std::ofstream(folder + "/plant.ldr", std::ios::binary) << "the old program";
    std::ofstream(folder + "/plant.SYM", std::ios::binary) << "the old tags";
    std::vector<std::string> questions;
    TRwModalScript script;
    script.Then([&](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(fd, nullptr);
        fd->setDirectory(QString::fromStdString(folder));
        fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("plant.ldr"));
        QMetaObject::invokeMethod(fd, "accept");
    });
    script.Then([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr) << w->metaObject()->className();
        questions.push_back(box->text().toStdString());
        TRwModalScript::PressButton(box, QStringLiteral("Yes"));
    });
    ASSERT_TRUE(RwClickMenu(Main(), {"File1", "MenuFileSaveAs"}));
    ASSERT_TRUE(RwEventually([&] { return script.Done(); }));
    Settle();
    EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
    EXPECT_EQ(questions, std::vector<std::string>{folder + "/plant.ldr and " + folder +
                                                  "/plant.SYM already exist.\nDo you want to replace them?"});
    EXPECT_EQ(window->Caption(), folder + "/plant.ldr");
    EXPECT_NE(Bytes(folder + "/plant.ldr"), "the old program");
    EXPECT_NE(Bytes(folder + "/plant.SYM"), "the old tags");
}

// A changed program closed: at its save question the user types No (Alt+N, or N) and Return right
// behind it. The No is the answer: the file is not written, and the Return goes to whatever has the
// keyboard after the box.
TEST_F(QtRealWindowSaveQuestion, NoTypedWithReturnRightBehindItSavesNothing)
{
    TXServerInput x;
    if (!x.Ready() || !x.Typing())
        GTEST_SKIP() << "input through an X server";
    for (const std::uint32_t modifier : {TXServerInput::kAlt, std::uint32_t(0)}) {
        SCOPED_TRACE(modifier != 0 ? "Alt+N" : "N");
        TMDIChild* program = dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow());
        if (program == nullptr) {
            frame->FileNewExecute();
            program = dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow());
        }
        ASSERT_NE(program, nullptr);
        CLadder& ladder = *program->GetLadder();
        ladder.SetFilename(folder + "/b.LDR");
        ASSERT_TRUE(ladder.WriteLadderFile());
        const std::string saved = Bytes(folder + "/b.LDR");
        PutElement(ladder, 0, 1001, TWinPoint(0, 0), {"I0007"});
        ladder.SetDirty(true);
        Settle();
        // The keys go through the server once the box has the keyboard, from inside its own loop.
        const std::string caption = program->Caption();
        std::string asked;
        TRwModalScript script;
        script.Then([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            asked = box->text().toStdString();
            ASSERT_TRUE(RwEventually([box] { return box->isVisible() && box->isActiveWindow(); }));
            x.TypeKey('n', modifier);
            x.TypeKey(TXServerInput::kReturn);
        });
        QTimer::singleShot(0, qApp, [program] { program->Close(); });
        ASSERT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
        EXPECT_EQ(asked, caption + " has changed. Do you want to save?");
        Settle();
        EXPECT_EQ(Bytes(folder + "/b.LDR"), saved) << "the file was saved after No";
    }
}

// The program was saved through a linked folder, which now leads to a folder holding only another
// program's code file of its name: on the real windows, Convert asks before it replaces it, and
// Save and the cross reference before they write beside it; No writes nothing in either folder.
TEST_F(QtRealWindowSaveQuestion, AnotherProgramsCodeFileBehindALinkIsAskedAbout)
{
    namespace fs = std::filesystem;
    ASSERT_TRUE(fs::create_directory(folder + "/real1"));
    ASSERT_TRUE(fs::create_directory(folder + "/real2"));
    std::ofstream(folder + "/real2/plant.COD", std::ios::binary) << "another program's code";
    fs::create_directory_symlink(folder + "/real1", folder + "/lnk");
    window->GetLadder()->SetFilename(folder + "/lnk/plant.LDR");
    window->GetLadder()->SetDirty(true);
    {
        TRwModalScript none;
        ASSERT_TRUE(RwClickMenu(Main(), {"File1", "MenuFileSave"}));
        RW_ASSERT_TRUE(!window->GetLadder()->IsDirty());
        EXPECT_TRUE(none.Unexpected().empty()) << none.Unexpected().front();
    }
    ASSERT_TRUE(fs::exists(folder + "/real1/plant.LDR"));
    fs::remove(folder + "/lnk");
    fs::create_directory_symlink(folder + "/real2", folder + "/lnk");
    window->GetLadder()->SetDirty(true);
    const auto tree = [this] {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder + "/real1"))
            files[entry.path().string()] = Bytes(entry.path().string());
        for (const auto& entry : fs::recursive_directory_iterator(folder + "/real2"))
            files[entry.path().string()] = Bytes(entry.path().string());
        return files;
    };
    const std::string code = folder + "/lnk/plant.COD";
    const struct {
        std::vector<QString> menu;
        std::string question;
    } writers[] = {
        {{"P1", "ConvertLadder1"}, FormatText(LoadResString(9215), code)},
        {{"File1", "MenuFileSave"}, FormatText(LoadResString(9394), code, folder + "/lnk/plant.LDR")},
        {{"File1", "Print1", "MenuListCrossReference"},
         FormatText(LoadResString(9394), code, folder + "/lnk/plant.XRF")},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.menu.back().toStdString());
        const auto before = tree();
        std::vector<std::string> questions;
        TRwModalScript script;
        script.Then([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr) << w->metaObject()->className();
            questions.push_back(box->text().toStdString());
            TRwModalScript::PressButton(box, QStringLiteral("No"));
        });
        ASSERT_TRUE(RwClickMenu(Main(), writer.menu));
        ASSERT_TRUE(RwEventually([&] { return script.Done(); })) << script.Describe();
        Settle();
        EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
        EXPECT_EQ(questions, std::vector<std::string>{writer.question});
        EXPECT_EQ(tree(), before);
        EXPECT_TRUE(window->GetLadder()->IsDirty());
    }
}

} // namespace
