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
    EXPECT_EQ(TMDIChildProbe::FirstSelectedRung(w), 1);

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
    EXPECT_EQ(TMDIChildProbe::MonitorList(w), nullptr);   // not monitoring: no monitor list is built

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

TEST_F(LadderCursor, AMoveFromACursorOutOfViewStillBringsTheCellIntoView)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    MakeProgram(w, 80);
    CLadder& ladder = *w.GetLadder();
    const CRungParameters& p = *ladder.GetLadderParameters();
    const int clientHeight = p.GetClientSize().y;
    w.ImgLadderPaint();

    // The view was scrolled away from the cursor before the move (as with the scroll bar).
    const struct {
        int cursorRung, viewRung, targetRung;
    } cases[] = {
        {70, 0, 30},   // backwards to a rung below the view
        {0, 60, 1},    // forwards to a rung above the view
        {0, 20, 40},   // forwards to a rung below the view
        {70, 50, 10},  // backwards to a rung above the view
    };
    for (const auto& c : cases) {
        w.SetCursorPosition(c.cursorRung, true, TWinPoint(0, 0));
        const CRung& shown = *ladder.GetRung(static_cast<unsigned short>(c.viewRung));
        w.VertScrollBar->SetPosition(static_cast<int>(shown.GetStartPixel()));
        w.MoveCursorToPosition(c.targetRung, TWinPoint(1, 0));
        EXPECT_EQ(ladder.GetCurrentRungIndex(), c.targetRung);
        const CRung& target = *ladder.GetRung(static_cast<unsigned short>(c.targetRung));
        const long view = w.VertScrollBar->Position();
        EXPECT_GE(TopOfCoil(target, TWinPoint(1, 0)), view) << c.cursorRung << " to " << c.targetRung;
        EXPECT_LE(TopOfCoil(target, TWinPoint(1, 0)) + p.GetLadderLineHeight(), view + clientHeight)
            << c.cursorRung << " to " << c.targetRung;
    }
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
        EXPECT_EQ(w.GridPointAtPixel(5, TWinPoint(x, y), true), TWinPoint(column, 1)) << column;
    }
    EXPECT_EQ(w.GridPointAtPixel(5, TWinPoint(3, 0), true).x, 0);   // the margin left of the rail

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

// ---- painting ----

#include "foundation/format.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/recording_device.h"
#include "support/canvas_ops.h"
#include "support/editor_probe.h"

namespace {

class LadderPainting : public EditorTest {
protected:
    // A program of `rungs` rungs, each a contact M<index> and an output Q<index>.
    TMDIChild& Program(int rungs)
    {
        StartWith("Norvet");
        TMDIChild& w = *Child(0);
        CLadder& ladder = *w.GetLadder();
        for (int i = 0; i < rungs; ++i) {
            if (i > 0)
                ladder.AppendRung();
            FillRung(ladder, i, {{1001, {FormatText("M%04d", i)}}, {1003, {FormatText("Q%04d", i)}}});
        }
        ladder.RecalculateRungStartPixels();
        w.SetCursorPosition(0, true, TWinPoint(0, 0));
        return w;
    }

    TCanvasOps Paint(TMDIChild& w)
    {
        device.Clear();
        w.ImgLadder->PaintOn(canvas);
        return device.Ops();
    }

    // Where the operand under rung i's contact is drawn: below the element box of line 0.
    int OperandY(TMDIChild& w, int i, long offset)
    {
        const CRung& rung = *w.GetLadder()->GetRung(static_cast<unsigned short>(i));
        return static_cast<int>(rung.GetStartPixel() - offset + GetStartingPixelOfLadderLine(rung, 0) +
                                w.GetLadder()->GetLadderParameters()->GetCoilHeight());
    }

    TRecordingDevice device;
    TCanvas canvas {&device};
};

TEST_F(LadderPainting, OnlyVisibleRungsAreDrawnEachAtItsPlace)
{
    TMDIChild& w = Program(200);
    CLadder& ladder = *w.GetLadder();
    const int clientHeight = ladder.GetLadderParameters()->GetClientSize().y;
    ASSERT_GT(clientHeight, 100);
    Paint(w);

    // The vertical range follows the document; a document narrower than the view does not
    // scroll sideways, whatever room the vertical bar takes.
    EXPECT_TRUE(w.VertScrollBar->Visible());
    EXPECT_EQ(w.VertScrollBar->Max(), ladder.GetDocumentSize().height - w.SbxLadder->ClientHeight());
    EXPECT_FALSE(w.HorzScrollBar->Visible());
    EXPECT_LE(w.SbxLadder->Left() + w.SbxLadder->Width(), w.VertScrollBar->Left());

    for (long position : {0L, 2345L, static_cast<long>(w.VertScrollBar->Max())}) {
        w.VertScrollBar->SetPosition(static_cast<int>(position));
        Paint(w);
        EXPECT_EQ(TMDIChildProbe::PaintedVerticalOffset(w), position);
        EXPECT_EQ(TMDIChildProbe::LastPaintedVertPosition(w), position);
        int drawn = 0;
        for (int i = 0; i < ladder.GetItemsInContainer(); ++i) {
            const CRung& rung = *ladder.GetRung(static_cast<unsigned short>(i));
            const long top = rung.GetStartPixel() - position;
            // A rung reaches down to where the next begins (the separator lines are its own).
            const long bottom = i + 1 < ladder.GetItemsInContainer()
                                    ? ladder.GetRung(static_cast<unsigned short>(i + 1))->GetStartPixel() - position
                                    : top + GetRungSizeInPixels(rung);
            const TCanvasOp* text = FindDrawnText(device, FormatText("M%04d", i));
            if (bottom < 0 || top > clientHeight) {
                EXPECT_EQ(text, nullptr) << "rung " << i << " at " << position;
                continue;
            }
            ++drawn;
            ASSERT_NE(text, nullptr) << "rung " << i << " at " << position;
            EXPECT_EQ(text->p1.y, OperandY(w, i, position)) << "rung " << i;
        }
        EXPECT_GT(drawn, 2);
        EXPECT_LT(drawn, 40);
    }
}

TEST_F(LadderPainting, ProtectedRungsAreNotShownAndShortDocumentsHaveNoVerticalBar)
{
    TMDIChild& w = Program(5);
    CLadder& ladder = *w.GetLadder();
    ASSERT_LT(ladder.GetRung(3)->GetStartPixel(), w.SbxLadder->ClientHeight());
    ladder.DeleteRung(4);
    ladder.DeleteRung(3);
    ladder.RecalculateRungStartPixels();
    ASSERT_LT(ladder.GetDocumentSize().height, w.SbxLadder->ClientHeight());
    Paint(w);
    EXPECT_FALSE(w.VertScrollBar->Visible());
    EXPECT_EQ(w.VertScrollBar->Max(), 1);
    EXPECT_NE(FindDrawnText(device, "M0000"), nullptr);

    ladder.SetPartProtectID(1234);
    ladder.SetPartProtectRung(2);
    Paint(w);
    for (const char* hidden : {"M0000", "M0001"})
        EXPECT_EQ(FindDrawnText(device, hidden), nullptr) << hidden;
    EXPECT_NE(FindDrawnText(device, "M0002"), nullptr);
}

TEST_F(LadderPainting, AWideRungWidensTheDocumentAndShowsTheHorizontalBar)
{
    TMDIChild& w = Program(3);
    CLadder& ladder = *w.GetLadder();
    CRung& wide = *ladder.GetRung(1);
    wide.SetLadderColumns(40);
    const CRungParameters& p = *ladder.GetLadderParameters();
    Paint(w);
    const int width = p.GetColumnStep().x + (wide.GetRightPowerRailPos().x + 1) * (p.GetCoilWidth() + p.GetLineWidth());
    EXPECT_EQ(ladder.GetDocumentSize().width, width);
    EXPECT_EQ(w.ImgLadder->Width(), width);
    EXPECT_EQ(w.ImgMonitor->Width(), width);
    EXPECT_TRUE(w.HorzScrollBar->Visible());
    EXPECT_EQ(w.HorzScrollBar->Max(), width - w.SbxLadder->ClientWidth());
    // The bar takes its room from the ladder's view, above the status bar.
    Paint(w);
    EXPECT_LE(w.HorzScrollBar->Top() + w.HorzScrollBar->Height(), w.StatusBar->Top());
    EXPECT_LE(w.SbxLadder->Top() + w.SbxLadder->Height(), w.HorzScrollBar->Top());

    // Scrolling sideways moves the image; what is drawn on it stays in document pixels.
    const int before = FindDrawnText(device, "M0001")->p1.x;
    w.HorzScrollBar->SetPosition(300);
    Paint(w);
    EXPECT_EQ(w.ImgLadder->Left(), -300);
    EXPECT_EQ(FindDrawnText(device, "M0001")->p1.x, before);
    EXPECT_EQ(TMDIChildProbe::LastPaintedHorzPosition(w), 300);

    // The document never shrinks in the paint; the view is pulled back when it did.
    w.VertScrollBar->SetParams(0, 0, 5000);
    w.VertScrollBar->SetPosition(4000);
    w.ClampVerticalScroll();
    EXPECT_EQ(w.VertScrollBar->Position(), 0);
}

} // namespace
