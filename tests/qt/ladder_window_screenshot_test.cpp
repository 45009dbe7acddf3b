// A ladder window on the Qt backend: a short Norvet program (a seal-in circuit, a timer, its
// contact driving an output, END) painted as a ladder, left as a screenshot for a person to look at.
#include "app/mdi_frame.h"
#include "families/plc_factory.h"
#include "editor/ladder_editor.h"
#include "editor/mdi_child.h"
#include "elements/basic/element_factory.h"
#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "foundation/rung_parameters.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "ladder/symbol_table.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "platform/ui/ext_controls.h"
#include "qt_ladder_window_fixture.h"
#include "qt_test_fixture.h"
#include "support/placed_element.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

// Lines from a column up to the output next to the rail.
void Wire(CRung& rung, int from, int to, int line = 0)
{
    for (int c = from; c < to; ++c)
        Put(rung, 1016, TWinPoint(c, line));
}

void BuildProgram(CLadder& ladder)
{
    CSymbolTable& tags = *ladder.GetSymbolTable();
    tags.Add("START", "Start button", "I0000");
    tags.Add("STOP", "Stop button", "I0001");
    tags.Add("PUMP", "Pump motor", "Q0000");

    constexpr int kColumns = 6;
    const auto widen = [](CRung& rung) { rung.SetLadderColumns(kColumns); };
    CRung& seal = *ladder.GetRung(0);
    widen(seal);
    const int rail = kColumns - 1;
    seal.SetRungComment("Pump start/stop with seal-in");
    Put(seal, 1001, TWinPoint(0, 0), {"START"});
    Put(seal, 1002, TWinPoint(1, 0), {"STOP"});
    Wire(seal, 2, rail);
    Put(seal, 1003, TWinPoint(rail, 0), {"PUMP"});
    Put(seal, 1001, TWinPoint(0, 1), {"PUMP"});
    auto branch = std::make_unique<CVerticalLine>(TWinPoint(1, 0), 1);
    ASSERT_TRUE(seal.AddRungElement(std::move(branch)));

    ladder.AppendRung();
    CRung& timer = *ladder.GetRung(1);
    widen(timer);
    timer.SetRungComment("Run-on delay of 5 s");
    Put(timer, 1001, TWinPoint(0, 0), {"PUMP"});
    Wire(timer, 1, rail);
    Put(timer, 1019, TWinPoint(rail, 0), {"T000", "50"});

    ladder.AppendRung();
    CRung& lamp = *ladder.GetRung(2);
    widen(lamp);
    Put(lamp, 1001, TWinPoint(0, 0), {"T000"});
    Wire(lamp, 1, rail);
    Put(lamp, 1003, TWinPoint(rail, 0), {"Q0001"});

    ladder.AppendRung();
    widen(*ladder.GetRung(3));
    Put(*ladder.GetRung(3), 1014, TWinPoint(0, 0));
    ladder.RecalculateRungStartPixels();
}

// Pixels of the image that are dark (lines and text).
int DarkPixels(const QImage& image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 96)
                ++dark;
    return dark;
}

// A main window with the ladder editor installed and its first, new ladder window.
class QtLadderWindow : public QtLadderWindowTest {
};

TEST_F(QtLadderWindow, AShortProgramIsPaintedAsALadder)
{
    BuildProgram(*window->GetLadder());
    window->SetCursorPosition(0, true, TWinPoint(1, 0));
    window->InvalidateLadder();
    Settle();

    QWidget* image = Widget(window->ImgLadder);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(WaitFor([&] { return image->isVisible(); }));
    Settle();
    EXPECT_GT(DarkPixels(Grab(image)), 500);

    // A press on the image puts the cursor on the cell drawn under it: line 1 of rung 1, column 4.
    const CLadder& ladder = *window->GetLadder();
    const CRungParameters& p = *ladder.GetLadderParameters();
    const CRung& seal = *ladder.GetRung(0);
    const int x = p.GetColumnStep().x - 1 + p.GetLineWidth() + 4 * (p.GetCoilWidth() + p.GetLineWidth()) + 10;
    const int y = static_cast<int>(seal.GetStartPixel()) + OffsetToLadderArea(seal) + p.GetLadderLineHeight() + 5;
    ClickWidget(image, QPoint(x, y));
    EXPECT_EQ(ladder.GetCurrentRungIndex(), 0);
    EXPECT_EQ(ladder.GetCurrentInPos(), TWinPoint(4, 1));
    Settle();
    SaveScreenshot(Window(frame), "ladder_window");
}

// A long, wide program scrolled down and sideways: the rungs in view are drawn at their place
// under the scroll offset, clipped at the view's edges, with both scroll bars showing.
TEST_F(QtLadderWindow, ALongWideProgramScrolledDownAndSideways)
{
    CLadder& ladder = *window->GetLadder();
    constexpr int kRungs = 40, kColumns = 16;
    for (int i = 0; i < kRungs; ++i) {
        if (i > 0)
            ladder.AppendRung();
        CRung& rung = *ladder.GetRung(static_cast<unsigned short>(i));
        rung.SetLadderColumns(kColumns);
        if (i % 3 == 0)
            rung.SetRungComment("Conveyor section " + std::to_string(i + 1));
        Put(rung, 1001, TWinPoint(0, 0), {"M" + std::to_string(1000 + i)});
        Put(rung, 1002, TWinPoint(1, 0), {"I000" + std::to_string(i % 8)});
        Wire(rung, 2, kColumns - 1);
        Put(rung, 1003, TWinPoint(kColumns - 1, 0), {"Q000" + std::to_string(i % 8)});
    }
    ladder.RecalculateRungStartPixels();
    window->InvalidateLadder();
    Settle();
    // The cursor is on the last rung appended; the view is at the top. Rung 26 lies below it.
    window->MoveCursorToPosition(25, TWinPoint(3, 0));
    Settle();
    window->ScrollHorizontally(4, 200);
    window->InvalidateLadder();
    Settle();

    EXPECT_TRUE(window->VertScrollBar->Visible());
    EXPECT_TRUE(window->HorzScrollBar->Visible());
    EXPECT_GT(window->VertScrollBar->Position(), 0);
    EXPECT_EQ(window->ImgLadder->Left(), -200);
    // The bars take their room from the ladder's scroll box, not from the status bar.
    EXPECT_LE(window->HorzScrollBar->Top() + window->HorzScrollBar->Height(), window->StatusBar->Top());
    EXPECT_LE(window->SbxLadder->Top() + window->SbxLadder->Height(), window->HorzScrollBar->Top());
    const CRung& target = *ladder.GetRung(25);
    const long view = window->VertScrollBar->Position() * static_cast<long>(ladder.GetFudgeFactor());
    EXPECT_GE(TopOfCoil(target, TWinPoint(3, 0)), view);
    EXPECT_LE(TopOfCoil(target, TWinPoint(3, 0)) + ladder.GetLadderParameters()->GetLadderLineHeight(),
              view + window->SbxLadder->ClientHeight());
    QWidget* image = Widget(window->ImgLadder);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(WaitFor([&] { return image->isVisible(); }));
    EXPECT_GT(DarkPixels(Grab(image)), 500);
    SaveScreenshot(Window(frame), "ladder_window_scrolled");
}

// A timer, a counter and a MOV box, each at the end of its rung: the texts inside their boxes
// stay inside at the default ladder font. Left as a screenshot too.
TEST_F(QtLadderWindow, BoxTextsFitTheirBoxesAtTheDefaultFont)
{
    CLadder& ladder = *window->GetLadder();
    constexpr int kColumns = 7;
    const int rail = kColumns - 1;
    struct TBox {
        int coilType;
        std::vector<std::string> operands;
        int lines;
        int column;
    };
    const TBox boxes[] = {{1019, {"T000", "50"}, 1, rail},
                          {1023, {"C000", "10"}, 2, rail},
                          {1052, {"", "D0000", "D0010", "1"}, 1, 2}};
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
        if (i > 0)
            ladder.AppendRung();
        CRung& rung = *ladder.GetRung(static_cast<unsigned short>(i));
        rung.SetLadderColumns(kColumns);
        rung.SetLadderLines(static_cast<unsigned short>(boxes[i].lines));
        for (int line = 0; line < boxes[i].lines; ++line) {
            Put(rung, 1001, TWinPoint(0, line), {"X000" + std::to_string(line)});
            Wire(rung, 1, boxes[i].column, line);
        }
        Put(rung, boxes[i].coilType, TWinPoint(boxes[i].column, 0), boxes[i].operands);
    }
    ladder.RecalculateRungStartPixels();
    window->InvalidateLadder();
    Settle();
    QWidget* image = Widget(window->ImgLadder);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(WaitFor([&] { return image->isVisible(); }));
    Settle();
    const QImage shot = Grab(image);

    // The timer's and the counter's name lines ("TIM T000", "CNT C000") end before the box's right
    // line: nothing is drawn between it and the end of the cell above the output line.
    const CRungParameters& p = *ladder.GetLadderParameters();
    const int d = std::max(3, p.GetLineWidth());
    const int cellX = rail * (p.GetCoilWidth() + p.GetLineWidth()) + p.GetCoilWidth() - 1 + p.GetLineWidth();
    for (unsigned short r : {0, 1}) {
        const CRung& rung = *ladder.GetRung(r);
        const int top = static_cast<int>(rung.GetStartPixel()) + OffsetToLadderArea(rung);
        int past = 0;
        for (int x = cellX + p.GetCoilWidth() - d + 2; x < cellX + p.GetCoilWidth(); ++x)
            for (int y = top + 1; y < top + p.GetCoilHeight() / 2 - 1; ++y)
                if (qGray(shot.pixel(x, y)) < 96)
                    ++past;
        EXPECT_EQ(past, 0) << "rung " << r;
    }
    SaveScreenshot(Window(frame), "ladder_boxes");
    SaveScreenshot(Window(frame), "ladder_boxes_after");
    // The same boxes as they were drawn with a Courier-wide fixed face, for comparison.
    window->ImgLadder->Font().SetName("DejaVu Sans Mono");
    window->InvalidateLadder();
    Settle();
    SaveScreenshot(Window(frame), "ladder_boxes_before");
}

} // namespace
