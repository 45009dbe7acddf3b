// A monitored ladder window on the real Qt windows against a simulated Dravon PLC: what the screen
// shows after each turn of the monitor timer is what the window draws for the PLC's values now,
// box values and the cell under the cursor included, with nothing else happening in between.
#include "support/line_settle.h"
#include "app/mdi_frame.h"
#include "editor/ladder_editor.h"
#include "editor/mdi_child.h"
#include "elements/basic/element_factory.h"
#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "qt_backend_test_hooks.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/application_probe.h"
#include "support/settings_file.h"

#include <QPixmap>
#include <QScreen>

namespace {

class QtRealWindowMonitoredLadder : public QtTest {
protected:
    void SetUp() override
    {
        StartWithRunningDravon(sim, link.IniFile());
        frame = ShowMainWindow();
        window = dynamic_cast<TMDIChild*>(frame->LadderWindow(0));
        ASSERT_NE(window, nullptr);
        // Rung 1 as the issue has it, a contact and its output in rung 2, END in rung 3.
        CLadder& ladder = *window->GetLadder();
        PutElement(ladder, 0, 1001, TWinPoint(0, 0), {"I0003"});
        PutElement(ladder, 0, 1052, TWinPoint(1, 0), {"", "D0000", "D0010"});
        ladder.AppendRung();
        PutElement(ladder, 1, 1001, TWinPoint(0, 0), {"I0000"});
        PutElement(ladder, 1, 1003, TWinPoint(1, 0), {"Q0000"});
        ladder.AppendRung();
        PutElement(ladder, 2, 1014, TWinPoint(0, 0), {});
        ladder.RecalculateRungStartPixels();
        ladder.SetDirty(false);
        window->InvalidateLadder();
        Settle();
        clock = std::make_unique<TSteppedClock>(Backend());
    }

    void TearDown() override
    {
        clock.reset();
        if (frame) {
            if (frame->IsAnyPortMonitoring())
                frame->StopAllMonitoring();
            DropUnsavedChanges(*frame);
            CloseAndFreeMainWindow(frame);
        }
        SetLadderWindowMaker({});
        TApplicationProbe::ResetState(*Application());
        SetIniFileNameOverride("");
        QtTest::TearDown();
    }

    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }
    QWidget* Image() { return Widget(window->ImgLadder); }

    // One turn of the monitor timer, then the window system's turn.
    void Tick()
    {
        clock->AdvanceTime(200);
        SettleLine();
        Settle();
    }

    // What the screen shows of the ladder image now, and what the window draws when it paints
    // the image afresh: the same while the screen follows the window.
    QImage OnScreen()
    {
        QWidget* image = Image();
        const QPoint at = image->mapTo(image->window(), QPoint(0, 0));
        return image->screen()
            ->grabWindow(image->window()->winId(), at.x(), at.y(), image->width(), image->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage Drawn() { return Grab(Image()); }

    // The middle of a cell's symbol, in the image.
    QPoint SymbolMiddle(int rungIndex, TWinPoint cell)
    {
        const CLadder& ladder = *window->GetLadder();
        const CRungParameters& p = *ladder.GetLadderParameters();
        const CRung& rung = *ladder.GetRung(static_cast<unsigned short>(rungIndex));
        const int x = p.GetColumnStep().x - 1 + p.GetLineWidth() + cell.x * (p.GetCoilWidth() + p.GetLineWidth()) +
                      p.GetCoilWidth() / 2;
        const int y = static_cast<int>(rung.GetStartPixel() + OffsetToLadderArea(rung) +
                                       cell.y * p.GetLadderLineHeight() + p.GetCommentLines() * p.GetCharacterHeight() +
                                       p.GetCoilHeight() / 2);
        return QPoint(x, y);
    }
    bool ShownOn(int rungIndex, TWinPoint cell)
    {
        return OnScreen().pixelColor(SymbolMiddle(rungIndex, cell)) == QColor(Qt::red);
    }

    TSimLink link{1, "", 0.1};
    TNorvetPlcSim sim{link.Far(0)};
    TMDIFrame* frame = nullptr;
    TMDIChild* window = nullptr;
    std::unique_ptr<TSteppedClock> clock;
};

TEST_F(QtRealWindowMonitoredLadder, TheScreenFollowsThePlcOnTheMonitorTimerAlone)
{
    sim.SetBit('X', 3, true);
    sim.SetWord('D', 0, 11);
    sim.SetWord('D', 10, 22);
    ASSERT_TRUE(RwClickMenu(Main(), {"O1", "MenuMonitor1"}));
    ASSERT_TRUE(RwLineCommandsDone());
    RW_ASSERT_TRUE(frame->IsPortMonitoring(0));
    Tick();
    Tick();
    const QImage first = OnScreen();
    EXPECT_EQ(first, Drawn());

    // D0 changes, later D10: each shows on the screen at the next turn of the timer.
    sim.SetWord('D', 0, 55);
    Tick();
    const QImage second = OnScreen();
    EXPECT_NE(second, first) << "the new value of D0 is not on the screen";
    EXPECT_EQ(second, Drawn());
    sim.SetWord('D', 10, 4321);
    Tick();
    EXPECT_NE(OnScreen(), second);
    EXPECT_EQ(OnScreen(), Drawn());
    SaveScreenshot(Window(frame), "monitored_dravon_window");

    // The coil under the cursor: "s" and "r" write it, and it shows what the PLC then holds.
    const QPoint coil = SymbolMiddle(1, TWinPoint(1, 0));
    ClickWidget(Image(), coil);
    Settle();
    ASSERT_TRUE(RwKey(Qt::Key_S));
    Tick();
    EXPECT_TRUE(sim.Bit('Y', 0));
    EXPECT_TRUE(ShownOn(1, TWinPoint(1, 0))) << "the selected coil is drawn off";
    ASSERT_TRUE(RwKey(Qt::Key_R));
    Tick();
    EXPECT_FALSE(sim.Bit('Y', 0));
    EXPECT_FALSE(ShownOn(1, TWinPoint(1, 0))) << "the selected coil is drawn on";

    // The contact under the cursor, its input switched on and off at the PLC.
    ClickWidget(Image(), SymbolMiddle(1, TWinPoint(0, 0)));
    Settle();
    for (const bool on : {true, false, true}) {
        sim.SetBit('X', 0, on);
        Tick();
        EXPECT_EQ(ShownOn(1, TWinPoint(0, 0)), on);
    }
    EXPECT_EQ(OnScreen(), Drawn());

    // Reads the PLC refuses (the registers, the inputs) show as refused on the screen at once.
    const QImage answered = OnScreen();
    sim.RefuseRequests("0RD", '6');
    Tick();
    sim.RefuseRequests("0RX", '6');
    Tick();
    EXPECT_NE(OnScreen(), answered);
    EXPECT_EQ(OnScreen(), Drawn());
    EXPECT_EQ(OnScreen().pixelColor(SymbolMiddle(1, TWinPoint(0, 0))), QColor(128, 128, 128)) << "the refused input is not grey";
    SaveScreenshot(Window(frame), "monitored_dravon_window_refused");
    sim.RefuseRequests("", '0');
    Tick();
    EXPECT_EQ(OnScreen(), answered);

    ASSERT_TRUE(RwClickMenu(Main(), {"MenuOnline2", "MenuMonitor"}));
    RW_EXPECT_FALSE(frame->IsAnyPortMonitoring());
}

} // namespace
