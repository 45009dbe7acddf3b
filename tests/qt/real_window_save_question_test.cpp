// File > Save As over another program's files on the real Qt windows: the user is asked once, by
// the program, about both files it replaces; the file dialog asks nothing of its own.
#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "ladder/ladder.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <fstream>
#include <iterator>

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

} // namespace
