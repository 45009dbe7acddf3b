// The cursor cell, the scroll helpers and the mouse press on the ladder image.
#include "editor_fixture.h"
#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/user_input.h"

using namespace editor_test;

namespace {

using LadderCursor = EditorTest;

TEST_F(LadderCursor, CursorStaysInsideTheRungsAndTheProgram)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    MakeProgram(w, 3);
    CLadder& ladder = *w.GetLadder();
    const int columns = ladder.GetRung(1)->GetLadderColumns();

    w.SetCursorPosition(1, true, TWinPoint(columns + 5, 9));
    EXPECT_EQ(ladder.GetCurrentRungIndex(), 1);
    EXPECT_EQ(ladder.GetCurrentInPos(), TWinPoint(columns - 1, 0));
    EXPECT_TRUE(ladder.GetRung(1)->IsRungPartSelected());
    EXPECT_EQ(w.FirstSelectedRung(), 1);

    w.SetCursorPosition(40, true, TWinPoint(0, 0));
    EXPECT_EQ(ladder.GetCurrentRungIndex(), 2);
    EXPECT_FALSE(ladder.GetRung(1)->IsRungPartSelected());

    w.MoveCursorToPosition(99, TWinPoint(1, 0));
    EXPECT_EQ(ladder.GetCurrentRungIndex(), 2);
    EXPECT_EQ(ladder.GetCurrentInPos(), TWinPoint(1, 0));
}

TEST_F(LadderCursor, VerticalScrollingByKeyCodes)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    MakeProgram(w, 80);
    const CRungParameters& p = *w.GetLadder()->GetLadderParameters();
    const int page = p.GetClientSize().y;
    ASSERT_GT(page, 0);

    w.ScrollVertically(0, 0);
    EXPECT_EQ(w.VertScrollBar->Position(), 0);   // never above the top
    w.ScrollVertically(1, 0);
    EXPECT_EQ(w.VertScrollBar->Position(), 50);
    w.ScrollVertically(3, 0);
    EXPECT_EQ(w.VertScrollBar->Position(), 50 + page);
    w.ScrollVertically(2, 0);
    EXPECT_EQ(w.VertScrollBar->Position(), 50);
    w.ScrollVertically(4, 333);
    EXPECT_EQ(w.VertScrollBar->Position(), 333);
    w.ScrollVertically(9, 0);
    EXPECT_EQ(w.VertScrollBar->Position(), 333);
    EXPECT_EQ(w.MonitorListBuilds(), 0);   // not monitoring: the monitor list stays

    // Moving down to a rung below the view brings its cell to the bottom of the view.
    w.MoveCursorToPosition(60, TWinPoint(0, 0));
    CRung& target = *w.GetLadder()->GetRung(60);
    EXPECT_EQ(w.VertScrollBar->Position(),
              TopOfCoil(target, TWinPoint(0, 0)) + p.GetLadderLineHeight() - p.GetClientSize().y);
    // Moving up to line 0 of a rung puts the rung's heading at the top of the view.
    w.MoveCursorToPosition(10, TWinPoint(0, 0));
    EXPECT_EQ(w.VertScrollBar->Position(), w.GetLadder()->GetRung(10)->GetStartPixel());
    EXPECT_EQ(w.GetLadder()->GetCurrentRungIndex(), 10);
}

TEST_F(LadderCursor, HorizontalScrollingAndColumnsIntoView)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    MakeProgram(w, 2);
    CRung& rung = *w.GetLadder()->GetRung(0);
    rung.SetLadderColumns(40);
    w.ImgLadderPaint();   // nothing without a canvas, but the document width stays
    w.ImgLadder->SetWidth(5000);
    w.HorzScrollBar->SetParams(0, 0, 4000);
    const int coil = w.GetLadder()->GetLadderParameters()->GetCoilWidth();

    w.ScrollHorizontally(1, 0);
    EXPECT_EQ(w.HorzScrollBar->Position(), coil);
    EXPECT_EQ(w.ImgLadder->Left(), -coil);   // the image moves with the bar
    w.ScrollHorizontally(0, 0);
    w.ScrollHorizontally(0, 0);
    EXPECT_EQ(w.HorzScrollBar->Position(), 0);
    w.ScrollHorizontally(4, 900);
    EXPECT_EQ(w.HorzScrollBar->Position(), 900);
    w.ScrollHorizontally(6, 0);
    EXPECT_EQ(w.HorzScrollBar->Position(), 0);

    const int client = w.GetLadder()->GetLadderParameters()->GetClientSize().x;
    w.ScrollColumnIntoViewRight(30);
    EXPECT_EQ(w.HorzScrollBar->Position(), coil * 32 - client);
    w.ScrollColumnIntoViewLeft(2);
    EXPECT_EQ(w.HorzScrollBar->Position(), coil * 3);
}

TEST_F(LadderCursor, AClickLandsOnTheColumnDrawnThere)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    MakeProgram(w, 30);
    CLadder& ladder = *w.GetLadder();
    CRungParameters& p = *ladder.GetLadderParameters();
    p.SetLineWidth(3);
    ladder.GetRung(5)->SetLadderColumns(14);
    ladder.GetRung(5)->SetLadderLines(3);
    ladder.RecalculateRungStartPixels();
    const int coil = p.GetCoilWidth();
    const int step = coil + 3;
    const int firstColumn = coil - 1 + 3;   // where column 0 begins on the image

    // Column c is drawn from firstColumn + c x step; a click near its right edge is still c.
    for (int column : {0, 1, 7, 10}) {
        const int x = firstColumn + column * step + step - 2;
        const int y = static_cast<int>(ladder.GetRung(5)->GetStartPixel()) + OffsetToLadderArea(*ladder.GetRung(5)) +
                      p.GetLadderLineHeight() + 2;
        EXPECT_EQ(w.CellAtDocumentPixel(5, TWinPoint(x, y)), TWinPoint(column, 1)) << column;
    }
    EXPECT_EQ(w.CellAtDocumentPixel(5, TWinPoint(3, 0)).x, 0);   // the margin left of the rail

    // A press on the image: the rung and cell under it, with the view scrolled down.
    w.ScrollVertically(4, 200);
    const CRung& rung = *ladder.GetRung(5);
    const int y = static_cast<int>(rung.GetStartPixel()) - 200 + OffsetToLadderArea(rung) + 2 * p.GetLadderLineHeight() + 1;
    TUserInput::MouseDown(*w.ImgLadder, mbLeft, 0, firstColumn + 4 * step + 1, y);
    TUserInput::MouseUp(*w.ImgLadder, mbLeft, 0, firstColumn + 4 * step + 1, y);
    EXPECT_EQ(ladder.GetCurrentRungIndex(), 5);
    EXPECT_EQ(ladder.GetCurrentInPos(), TWinPoint(4, 2));
    EXPECT_EQ(w.StatusBar->Panels(TMDIChild::spRungInfo).Text(), "06: 002,04");
}

} // namespace
