// What the real windows show is what holds now, not a state that passed: the main window's status
// line after Tile once the windows were minimised, restored and arranged again, and after a
// damaged ladder file's box; the help page of an instruction names its dialog as the dialog's
// title bar does.
#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "platform/qt/qt_help_window.h"
#include "platform/system/paths.h"
#include "platform/ui/ext_controls.h"
#include "qt_backend_test_hooks.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "support/editor_views.h"
#include "support/source_paths.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTextBrowser>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace passed_states {

class QtRealWindowPassedStates : public QtLadderWindowTest {
protected:
    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }
    std::string StatusLine() const { return frame->StatusBar->SimpleText(); }
    QMdiSubWindow* Sub(int index) { return qobject_cast<QMdiSubWindow*>(Window(frame->LadderWindow(index)->Form())); }
};

// Tile at the size the program starts in, with the programs the main window has no room to tile
// all of: the status line says so; once a window is minimised or restored, and after every later arrangement,
// it says what holds then.
TEST_F(QtRealWindowPassedStates, TheTilingNoteGoesWithTheArrangementItDescribes)
{
    frame->SetBounds(frame->Left(), frame->Top(), 800, 560);
    // Tiled at that size once the window manager gave it.
    ASSERT_TRUE(RwMainWindowSized(*frame, Main(), 800, 560));
    const auto tile = [&] {
        ASSERT_TRUE(RwClickMenu(Main(), {"Window1", "MenuTileHorizontal1"}));
        Settle();
    };
    const auto tiledOf = [&](int count) {
        int tiled = 0, of = 0;
        return std::sscanf(StatusLine().c_str(), "%d of %d windows tiled", &tiled, &of) == 2 && of == count &&
               tiled < count;
    };
    // As many programs as it takes for Tile to leave one out (the main window's room is for four
    // or five).
    int count = 1;
    while (StatusLine().empty() && count < 7) {
        ASSERT_TRUE(RwKey(Qt::Key_N, Qt::ControlModifier));
        Settle();
        ASSERT_EQ(frame->LadderWindowCount(), ++count);
        tile();
    }
    ASSERT_TRUE(tiledOf(count)) << StatusLine();

    // A window minimised: the note of all the windows goes.
    QMdiSubWindow* minimised = Sub(0);
    RwClickTitleBar(minimised, QStyle::SC_TitleBarMinButton);
    ASSERT_TRUE(WaitFor([&] { return minimised->isMinimized(); }));
    Settle();
    EXPECT_EQ(StatusLine(), "") << "minimised";
    tile();
    const std::string afterMinimising = StatusLine();
    EXPECT_TRUE(afterMinimising.empty() || tiledOf(count - 1)) << afterMinimising;

    // Restored: what that Tile said goes too; Tile says it of all again, Cascade and Arrange
    // Icons nothing.
    RwClickTitleBar(minimised, QStyle::SC_TitleBarNormalButton);
    ASSERT_TRUE(WaitFor([&] { return !minimised->isMinimized(); }));
    Settle();
    EXPECT_EQ(StatusLine(), "") << "restored";
    tile();
    EXPECT_TRUE(tiledOf(count)) << StatusLine();
    ASSERT_TRUE(RwClickMenu(Main(), {"Window1", "MenuCascade1"}));
    Settle();
    EXPECT_EQ(StatusLine(), "") << "cascaded";
    tile();
    EXPECT_TRUE(tiledOf(count)) << StatusLine();
    ASSERT_TRUE(RwClickMenu(Main(), {"Window1", "MenuArrangeIcons1"}));
    Settle();
    EXPECT_EQ(StatusLine(), "") << "icons arranged";
}

// A damaged ladder file opened with File > Open (cut in its rungs, or its symbol file cut): its box
// says what is wrong, and the status line keeps nothing of the reading that stopped.
TEST_F(QtRealWindowPassedStates, ADamagedFilesBoxLeavesNoReadingInTheStatusLine)
{
    CLadder& ladder = *window->GetLadder();
    for (int i = 0; i < 3; ++i)
        ladder.AppendRung();
    ladder.GetSymbolTable()->Add("LAMP", "the lamp of the press", "Q0002");
    for (const char* cut : {"plant.LDR", "plant.SYM"}) {
        SCOPED_TRACE(cut);
        ladder.SetFilename(folder + "/plant.ldr");
        ASSERT_TRUE(ladder.WriteLadderFile());
        ladder.SetFilename(folder + "/first.ldr");
        ladder.SetDirty(false);
        const std::string file = folder + "/" + cut;
        std::filesystem::resize_file(file, std::filesystem::file_size(file) - 20);

        std::string said;
        TRwModalScript script;
        script.ChooseFile(folder, QStringLiteral("plant.LDR"));
        script.Then([&](QWidget* box) {
            auto* shown = qobject_cast<QMessageBox*>(box);
            said = shown != nullptr ? shown->text().toStdString() : std::string();
            TRwModalScript::PressButton(box, "OK");
        });
        ASSERT_TRUE(RwClickMenu(Main(), {"File1", "CM_FILEOPEN"}));
        ASSERT_TRUE(WaitFor([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
        Settle();
        EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
        EXPECT_NE(said.find(cut), std::string::npos) << said;
        EXPECT_EQ(frame->LadderWindowCount(), 1);
        EXPECT_EQ(StatusLine(), "") << "the reading's progress stays after the box";
    }
}

// Help from the timer's dialog: the instruction's entry names the dialog by its title, and the
// page names no dialog by the program's own name for it.
TEST_F(QtRealWindowPassedStates, AnInstructionsHelpNamesItsDialogAsItsTitleBarDoes)
{
    const std::string savedProgram = SetProgramPath(HelpFolder() + "/varnolt");
    QWidget* image = Widget(window->ImgLadder);
    ASSERT_TRUE(WaitFor([&] { return image->isVisible(); }));
    TToolButton* button = nullptr;
    for (TToolBar* bar : {window->BasicInstruction, window->AdvancedInstruction})
        for (int i = 0; i < bar->ButtonCount(); ++i)
            if (bar->Buttons(i)->Caption() == "TIM")
                button = bar->Buttons(i);
    ASSERT_NE(button, nullptr);
    std::string title, page;
    TRwModalScript script;
    script.Then([&](QWidget* dialog) {
        title = dialog->windowTitle().toStdString();
        TRwModalScript::PressButton(dialog, "Help");
        if (TQtHelpWindow* help = QtHelpWindow(false); help != nullptr && help->isVisible()) {
            page = HelpBrowser(*help)->toPlainText().toStdString();
            QtTest::SaveScreenshot(help, "THelpWindow_TIM", "help");
        }
        TRwModalScript::PressButton(dialog, "Cancel");
    });
    ClickWidget(Widget(button));
    ASSERT_TRUE(WaitFor([&] { return ChosenTool(*window) != 0; }));
    ClickWidget(image, CellPoint(TWinPoint(0, 0)));
    ASSERT_TRUE(WaitFor([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
    Settle();
    CloseQtHelpWindow(true);
    SetProgramPath(savedProgram);
    ASSERT_NE(title.find("(TIM)"), std::string::npos) << title;
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page.find("\u201c" + title + "\u201d"), std::string::npos) << "nothing names the dialog \"" << title << "\"";
    for (const char* internal : {"TTimerEditDlg", "TEditCoil", "TNvtEdit"})
        EXPECT_EQ(page.find(internal), std::string::npos) << internal;
}

} // namespace passed_states
