// The Cover Page of a program never saved, on the real Qt windows: its OK names the program
// first, so that the cover file lies beside the program's ladder file. When the naming is
// cancelled nothing is written, and the program closed with No leaves no file in the folder the
// program was started in; named, the program's files and its cover file are all it writes.
#include "app/mdi_frame.h"
#include "editor/folder_support.h"
#include "editor/mdi_child.h"
#include "editor/print_cover.h"
#include "ladder/ladder.h"
#include "platform/ui/std_controls.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "support/temp_folder.h"

#include <QFileDialog>
#include <QLineEdit>

namespace {

class QtRealWindowCoverPage : public QtLadderWindowTest {
protected:
    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }

    // File > Listings > Cover Page, a program name typed and OK pressed, the file dialog that
    // names the program answered by `name` (the folder and file name typed and Save pressed, or
    // Cancel when empty); a cover page still up after its OK is cancelled. The titles of the
    // modal windows that came up, in order.
    std::vector<std::string> CoverPageOk(const std::string& name)
    {
        std::vector<std::string> shown;
        TRwModalScript script;
        script.Then([&](QWidget* modal) {
            shown.push_back(modal->windowTitle().toStdString());
            auto* cover = dynamic_cast<TPrintCover*>(window->FindComponent("PrintCover"));
            ASSERT_NE(cover, nullptr);
            ASSERT_TRUE(RwWaitUntilActive(modal));
            ClickWidget(Widget(cover->MemProgramName));
            TypeInto(Widget(cover->MemProgramName), "mixer");
            ClickWidget(Widget(cover->CmdOK));
            if (modal->isVisible())
                ClickWidget(Widget(cover->CmdCancel));
        });
        script.Then([&](QWidget* modal) {
            shown.push_back(modal->windowTitle().toStdString());
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            if (name.empty()) {
                QMetaObject::invokeMethod(dialog, "reject");
                return;
            }
            dialog->setDirectory(QString::fromStdString(folder));
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(name));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        EXPECT_TRUE(RwClickMenu(Main(), {"File1", "Print1", "MenuCoverPage"}));
        EXPECT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
        Settle();
        EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
        return shown;
    }
};

TEST_F(QtRealWindowCoverPage, AProgramNeverSavedIsNamedBeforeItsCoverFileIsWritten)
{
    // Started in a folder of its own, with a program made there and changed.
    const TTempFolder started;
    const editor_test::TWorkingFolder here(started.Path());
    ASSERT_TRUE(RwClickMenu(Main(), {"File1", "CM_FILENEW"}));
    // Made the active one by the area of windows once it is shown.
    ASSERT_TRUE(RwEventually([&] {
        return frame->LadderWindowCount() == 2 && frame->GetActiveLadderWindow() == frame->LadderWindow(1);
    }));
    window = dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetLadder()->GetFilename().find('/'), std::string::npos);
    ClickWidget(Widget(window->ImgLadder), CellPoint(TWinPoint(0, 0)));
    RwTypeInstruction('a', "I0001");
    ASSERT_TRUE(window->GetLadder()->IsDirty());
    const auto startedBefore = editor_test::FolderContents(started.Path());
    const auto before = editor_test::FolderContents(folder);

    // The naming cancelled: the cover page stays up, and is cancelled. Nothing is written.
    EXPECT_EQ(CoverPageOk("").size(), 2u);
    EXPECT_EQ(editor_test::FolderContents(started.Path()), startedBefore);
    EXPECT_TRUE(window->GetLadder()->IsDirty());

    // Closed with No: no file of the program anywhere.
    TRwModalScript answers;
    answers.Press(QStringLiteral("No"));
    RwCloseBox(Window(window));
    ASSERT_TRUE(RwEventually([&] { return answers.Done() && frame->LadderWindowCount() == 1; }));
    Settle();
    EXPECT_TRUE(answers.Unexpected().empty()) << answers.Unexpected().front();
    EXPECT_EQ(editor_test::FolderContents(started.Path()), startedBefore);
    EXPECT_EQ(editor_test::FolderContents(folder), before);

    // The first window's program named at its cover page's OK: its two files and the cover file.
    window = dynamic_cast<TMDIChild*>(frame->LadderWindow(0));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(RwClickMenu(Main(), {"Window1", "CM_WINDOW0"}));
    RW_ASSERT_EQ(frame->GetActiveLadderWindow(), window);
    EXPECT_EQ(CoverPageOk("plant").size(), 2u);
    auto after = editor_test::FolderContents(folder);
    for (const char* written : {"plant.LDR", "plant.SYM", "plant.PCV"})
        EXPECT_EQ(after.erase(written), 1u) << written;
    EXPECT_EQ(after, before);
    EXPECT_EQ(editor_test::FolderContents(started.Path()), startedBefore);
    EXPECT_EQ(window->Caption(), folder + "/plant.LDR");
}

} // namespace
