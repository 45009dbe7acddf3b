// Small things of the desktop window a user meets, each on the real windows: the letters typed
// for an instruction's name, the status bar's panels, where a transfer's result box opens, the
// name Exit's question gives a program, and the main tool bar of a narrow window.
#include "app/mdi_frame.h"
#include "app/message_form.h"
#include "conversion/rung_to_mnemonics.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "platform/ui/ext_controls.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "plc/plc.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"

#include <QMessageBox>

#include <set>

namespace {

class QtRealWindowSmallFaults : public QtLadderWindowTest {
protected:
    QtRealWindowSmallFaults() { defaultPlc = "Dravon"; }
    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }

    // The columns of the status bar's picture that a frame line runs down.
    std::set<int> FrameLines()
    {
        Settle();
        const QImage picture = Grab(Widget(window->StatusBar));
        std::set<int> lines;
        for (int x = 0; x < picture.width(); ++x) {
            int dark = 0;
            for (int y = 4; y < picture.height() - 3; ++y)
                dark += QColor(picture.pixel(x, y)).lightness() < 235 ? 1 : 0;
            if (dark >= picture.height() - 9)
                lines.insert(x);
        }
        return lines;
    }
    // The edges of the panels that have room to show: each a frame from its left to its right.
    std::set<int> PanelEdges()
    {
        std::set<int> edges;
        const int width = Widget(window->StatusBar)->width();
        int x = 0;
        for (int i = 0; i < window->StatusBar->PanelCount(); ++i) {
            const int w = i + 1 == window->StatusBar->PanelCount() ? width - x : window->StatusBar->Panels(i).Width();
            if (w > 2) {
                edges.insert(x);
                edges.insert(x + w - 3);
            }
            x += window->StatusBar->Panels(i).Width();
        }
        return edges;
    }
};

// "t", "i", "m" typed on the ladder chooses TIM: the letter that opened the list of names is
// the first of the name.
TEST_F(QtRealWindowSmallFaults, TheLettersTypedOnTheLadderNameTheInstruction)
{
    std::string opened;
    TRwModalScript script;
    script.Then([](QWidget* names) {
        ASSERT_TRUE(RwWaitUntilActive(names));
        QWidget* list = RwKeyboardWidget() != nullptr ? RwKeyboardWidget() : names;
        QtTest::TypeInto(list, "im");
        QtTest::KeyInto(list, Qt::Key_Return);
    });
    script.Then([&](QWidget* dialog) {
        opened = dialog->windowTitle().toStdString();
        QtTest::KeyInto(dialog, Qt::Key_Escape);
    });
    ASSERT_TRUE(RwKeyboardIn(Window(frame)));
    TypeInto(RwKeyboardWidget(), "t");
    ASSERT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_NE(opened.find("(TIM)"), std::string::npos) << opened;
}

// The status bar frames each panel that has room, and draws nothing for the panels of the
// monitor layout while the program is edited: neither before monitoring nor after it.
TEST_F(QtRealWindowSmallFaults, TheStatusBarFramesOnlyThePanelsThatShow)
{
    EXPECT_EQ(FrameLines(), PanelEdges());
    window->SetStatusBarMode(0);   // the layout monitoring shows
    EXPECT_EQ(FrameLines(), PanelEdges());
    window->SetStatusBarMode(1);   // monitoring stopped
    EXPECT_EQ(FrameLines(), PanelEdges());
    SaveScreenshot(Main(), "status_bar_after_monitoring");
}

// In a maximised main window the box that tells a download's result opens over the download
// dialog, not at a fixed place of the screen.
TEST_F(QtRealWindowSmallFaults, ADownloadsResultBoxOpensOverItsDialog)
{
    InstallRungConverter();
    const int restored = Main()->width();
    Main()->showMaximized();
    // Maximised (the window manager answers later than the window asks), and the main window's
    // new size taken by the program.
    ASSERT_TRUE(RwWindowSettled(Main(), [&] {
        return Main()->isMaximized() && Main()->width() != restored &&
               frame->ClientWidth() == Main()->centralWidget()->width();
    }));
    CLadder& ladder = *window->GetLadder();
    ladder.SetCurrentInPos(TWinPoint(0, 0));
    ASSERT_TRUE(ladder.AddRungElement(MakeRungElement(1014, TWinPoint(0, 0)), false));   // END
    ladder.RecalculateRungStartPixels();
    ladder.SetFilename(folder + "/plant.ldr");
    ASSERT_TRUE(ladder.WriteLadderFile());
    ladder.SetDirty(false);
    frame->GetPortNetwork(ladder.GetPlc()->GetComPort())->GetCommunicationData().SetDevice(folder + "/missing");
    // The result shows in the program's own box with a picture, as in the program.
    const TPictureMessageService messages;
    QRect dialogAt, boxAt;
    TRwModalScript script;
    // Where the screen shows each, once the window manager has placed it.
    QWidget* shown = nullptr;
    script.Then([&](QWidget* dialog) {
        RwDesktopSettled();
        dialogAt = RwServerFrame(dialog);
        shown = dialog;
        TRwModalScript::PressButton(dialog, QStringLiteral("Download"));
        // The transfer runs on the line; its box is answered below meanwhile, then the dialog goes.
        EXPECT_TRUE(RwTransferOver(dialog, QStringLiteral("Download")));
        if (dialog->isVisible())
            TRwModalScript::PressButton(dialog, QStringLiteral("Close"));
    });
    script.Then([&](QWidget* box) {
        EXPECT_NE(box->findChild<QWidget*>(QStringLiteral("LblMessage")), nullptr) << "not the result box";
        RwDesktopSettled();
        boxAt = RwServerFrame(box);
        QtTest::KeyInto(box, Qt::Key_Escape);
    });
    ASSERT_TRUE(RwClickMenu(Main(), {"O1", "MenuDownload1"}));
    ASSERT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
    SetRungConverter(nullptr);
    ASSERT_FALSE(boxAt.isEmpty());
    EXPECT_TRUE(dialogAt.contains(boxAt.center())) << "the box at " << boxAt.x() << "," << boxAt.y()
                                                   << ", its dialog at " << dialogAt.x() << "," << dialogAt.y();
}

// Exit asks about a changed program by the name its window shows.
TEST_F(QtRealWindowSmallFaults, ExitsQuestionNamesTheProgramAsItsWindowDoes)
{
    ASSERT_TRUE(RwKey(Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier));   // a rung inserted
    ASSERT_TRUE(window->GetLadder()->IsDirty());
    std::string asked;
    TRwModalScript script;
    script.Then([&](QWidget* box) {
        auto* question = qobject_cast<QMessageBox*>(box);
        ASSERT_NE(question, nullptr);
        asked = question->text().toStdString();
        TRwModalScript::PressButton(box, QStringLiteral("Cancel"));
    });
    ASSERT_TRUE(RwClickMenu(Main(), {"File1", "MenuExit1"}));
    ASSERT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(asked, window->Caption() + " has changed. Do you want to save?");
    EXPECT_EQ(window->Caption(), "ladder01.ldr");
    EXPECT_EQ(frame->LadderWindowCount(), 1);
}

// In a narrow main window the main tool bar wraps its buttons into more rows: every one of them
// in sight, above the ladder windows' area.
TEST_F(QtRealWindowSmallFaults, ANarrowMainWindowShowsEveryButtonOfItsToolBar)
{
    Main()->resize(360, 480);
    // Laid out once the window has the size the window manager gave it.
    ASSERT_TRUE(RwWindowSettled(Main(), [&] { return Main()->width() == 360 && Main()->centralWidget()->width() == 360; }))
        << Main()->width() << " wide";
    Settle();
    QWidget* bar = Widget(frame->longBar);
    ASSERT_TRUE(bar->isVisible());
    const QRect client = Main()->centralWidget()->rect();
    EXPECT_TRUE(client.contains(bar->geometry())) << bar->width() << " wide";
    for (int i = 0; i < frame->longBar->ButtonCount(); ++i) {
        QWidget* button = Widget(frame->longBar->Buttons(i));
        if (frame->longBar->Buttons(i)->Style() != tbsButton)
            continue;
        EXPECT_TRUE(bar->rect().contains(button->geometry())) << frame->longBar->Buttons(i)->Name();
    }
    QWidget* area = Main()->findChild<QWidget*>(QStringLiteral("MDIClient"));
    ASSERT_NE(area, nullptr);
    EXPECT_GE(area->y(), bar->geometry().bottom());
    SaveScreenshot(Main(), "narrow_main_window");
}

} // namespace
