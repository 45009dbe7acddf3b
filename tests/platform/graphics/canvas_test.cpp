/*
 * Draws through a canvas into a recording device, then compares the recorded operations with
 * expected ones. A drawing call is recorded with the tools in force at that moment, so changing a
 * pen or brush later leaves earlier entries as they were. The canvas itself keeps the pen
 * position, the tools and the clip, which is why it still measures text with no device attached.
 * Further tests cover the value types beneath it: font sizes, brush and style rules, colour byte
 * order, and the conversion of document geometry to canvas geometry.
 */
#include "platform/graphics/canvas.h"
#include "support/colors.h"
#include "platform/graphics/recording_device.h"

#include <gtest/gtest.h>

#include "support/canvas_ops.h"

namespace {

// The defaults equal those of a new canvas pen, so a test names just what it changed.
TPen MakePen(TColor color, int width = 1, TPenStyle style = psSolid, TPenMode mode = pmCopy)
{
    TPen pen;
    pen.SetColor(color);
    pen.SetWidth(width);
    pen.SetStyle(style);
    pen.SetMode(mode);
    return pen;
}

// The colour must be set before the style: choosing a colour turns a clear brush solid, so the
// other order would lose bsClear.
TBrush MakeBrush(TColor color, TBrushStyle style = bsSolid)
{
    TBrush brush;
    brush.SetColor(color);
    brush.SetStyle(style);
    return brush;
}

// The device is declared before the canvas because the canvas is built with its address. Members
// are destroyed in reverse, so the device also outlives the canvas.
struct CanvasTest : ::testing::Test {
    TPaletteRecordingDevice device;
    TCanvas canvas{&device};
};

TEST_F(CanvasTest, LinesRunFromThePenPositionWithThePenOfTheirMoment)
{
    canvas.MoveTo(10, 20);
    canvas.LineTo(30, 20);
    canvas.Pen.SetColor(clRed);
    canvas.Pen.SetWidth(3);
    canvas.LineTo(30, 50);
    canvas.MoveTo(0, 0);
    canvas.Pen.SetStyle(psDot);
    canvas.LineTo(5, 5);

    // Five moves and lines give three entries, since MoveTo records nothing. The second line
    // starts at (30,20), where the first ended, and the red, 3 wide pen carries over into the
    // dotted line.
    TCanvasOps expected = {
        LineOp({10, 20}, {30, 20}),
        LineOp({30, 20}, {30, 50}, MakePen(clRed, 3)),
        LineOp({0, 0}, {5, 5}, MakePen(clRed, 3, psDot)),
    };
    EXPECT_EQ(device.Ops(), expected) << DumpOps(device);
    EXPECT_EQ(canvas.PenPos(), TPoint(5, 5));
}

TEST_F(CanvasTest, XorModeIsRecordedSoARubberBandCanBeErased)
{
    canvas.Pen.SetMode(pmXor);
    canvas.Pen.SetStyle(psDot);
    canvas.Brush.SetStyle(bsClear);
    canvas.Rectangle(5, 5, 40, 30);
    canvas.Rectangle(5, 5, 40, 30);

    ASSERT_EQ(device.Count(), 2u);
    // Drawing the same shape twice in xor mode restores the pixels beneath, but only if both
    // operations match in geometry and tools, hence the comparison of whole entries.
    EXPECT_EQ(device[0], device[1]);
    EXPECT_EQ(device[0].pen.Mode(), pmXor);
    EXPECT_EQ(device[0].brush.Style(), bsClear);
    EXPECT_EQ(device[0].rect, TRect(5, 5, 40, 30));
}

TEST_F(CanvasTest, SystemColoursAreResolvedThroughTheDevicePalette)
{
    // Just the highlight entry is overridden. The button face below has no override and so falls
    // back to the default system colour.
    device.SetSystemColor(sciHighlight, RGB(1, 2, 3));
    canvas.Pen.SetColor(clHighlight);
    canvas.Brush.SetColor(clBtnFace);
    // Set after the colour, which would otherwise have made the brush solid again.
    canvas.Brush.SetStyle(bsClear);
    canvas.Font.SetColor(clWindowText);
    canvas.Rectangle(0, 0, 10, 10);
    canvas.TextOut(0, 0, "A");

    const TCanvasOp& rect = device[0];
    EXPECT_EQ(rect.pen.Color(), RGB(1, 2, 3));
    EXPECT_EQ(rect.brush.Color(), DefaultSystemColor(sciBtnFace));
    EXPECT_EQ(rect.brush.Style(), bsClear) << "resolving the colour must not make a clear brush solid";
    EXPECT_EQ(device[1].font.Color(), clBlack);
    // The canvas's own tools keep the system colour, so a later palette change shows.
    EXPECT_EQ(canvas.Pen.Color(), clHighlight);
    // A plain colour passes through unchanged; just system colours are looked up in the palette.
    EXPECT_EQ(canvas.ResolveColor(clRed), clRed);
    EXPECT_EQ(canvas.ResolveColor(clHighlight), RGB(1, 2, 3));
}

TEST_F(CanvasTest, ARestoredPenCopyDrawsAsBefore)
{
    canvas.Pen.SetColor(clNavy);
    // The pen is copied by value, so the changes to mode and width below do not reach the saved
    // one. Assigning it back restores colour, width, style and mode together.
    TPen saved = canvas.Pen;
    canvas.Pen.SetMode(pmNot);
    canvas.Pen.SetWidth(4);
    canvas.LineTo(1, 1);
    canvas.Pen = saved;
    canvas.LineTo(2, 2);

    EXPECT_EQ(device[0].pen.Mode(), pmNot);
    EXPECT_EQ(device[1].pen, MakePen(clNavy));
}

TEST_F(CanvasTest, ShapesKeepTheirGeometryAndTools)
{
    canvas.Brush.SetColor(clSilver);
    canvas.FillRect(Rect(0, 0, 100, 20));
    canvas.Brush.SetColor(clBlack);
    canvas.FrameRect(Rect(1, 2, 3, 4));
    canvas.Ellipse(10, 10, 20, 24);
    // The first four numbers are the bounding box. The last two pairs are the start and end
    // points, recorded as p1 (10,5) and p2 (0,5).
    canvas.Arc(0, 0, 10, 10, 10, 5, 0, 5);
    canvas.Polyline({{0, 0}, {5, 0}, {5, 5}});
    canvas.Polygon({{1, 1}, {2, 2}, {3, 1}});
    // Shapes without points are dropped before they reach the device, so the eight calls here
    // leave six entries.
    canvas.Polyline(nullptr, 0);
    canvas.Polygon({});

    ASSERT_EQ(device.Count(), 6u) << DumpOps(device);
    EXPECT_EQ(device[0], FillRectOp(Rect(0, 0, 100, 20), MakeBrush(clSilver)));
    EXPECT_EQ(device[1].kind, TCanvasOpKind::FrameRect);
    EXPECT_EQ(device[1].brush.Color(), clBlack);
    EXPECT_EQ(device[2].kind, TCanvasOpKind::Ellipse);
    EXPECT_EQ(device[2].rect, Rect(10, 10, 20, 24));
    EXPECT_EQ(device[3].kind, TCanvasOpKind::Arc);
    EXPECT_EQ(device[3].p1, TPoint(10, 5));
    EXPECT_EQ(device[3].p2, TPoint(0, 5));
    EXPECT_EQ(device[4].points, (std::vector<TPoint>{{0, 0}, {5, 0}, {5, 5}}));
    EXPECT_EQ(device[5].kind, TCanvasOpKind::Polygon);
    EXPECT_EQ(device[5].points.size(), 3u);
    EXPECT_EQ(canvas.PenPos(), TPoint(0, 0)) << "only LineTo and TextOut move the pen";
}

TEST_F(CanvasTest, TextIsMeasuredWithTheFontModel)
{
    struct Case {
        int height;
        TFontStyles style;
        const char* text;
        TSize extent;
    };
    // A character is half the pixel height wide, rounded up, and bold adds one pixel. Height 12
    // gives 6 per character, so "X001" is 24 wide; height 11 also gives 6, so "AB" is 12; bold
    // "AB" at 12 is 2 * 7 = 14. Empty text has no width but keeps the line height.
    const Case cases[] = {
        {-12, {}, "X001", {24, 12}},
        {-11, {}, "AB", {12, 11}},     // odd heights round the advance up
        {13, {}, "AB", {14, 13}},      // a positive (cell) height counts the same
        {-12, fsBold, "AB", {14, 12}}, // bold is one pixel wider per character
        {-1, {}, "abc", {3, 1}},
        {-12, {}, "", {0, 12}},
        {0, {}, "A", {6, 11}},         // the default size, 8 points at 96 pixels per inch
    };
    for (const Case& c : cases) {
        canvas.Font.SetHeight(c.height);
        canvas.Font.SetStyle(c.style);
        EXPECT_EQ(canvas.TextExtent(c.text), c.extent) << c.height << " \"" << c.text << "\"";
        EXPECT_EQ(canvas.TextWidth(c.text), c.extent.cx);
        EXPECT_EQ(canvas.TextHeight(c.text), c.extent.cy);
    }
}

TEST_F(CanvasTest, CentredTextLandsWhereTheArithmeticSays)
{
    // An operand centred under a 75-pixel cell at x = 100, as the ladder draws it.
    canvas.Font.SetHeight(-12);
    canvas.Font.SetColor(clBlue);
    canvas.Brush.SetStyle(bsClear);
    const int left = 100, right = 175, top = 40;
    // The text is 4 * 6 = 24 pixels wide, so the offset is (75 - 24) * 0.5 = 25.5, which the cast
    // truncates to 25. The text therefore starts at x = 125 and ends at 125 + 24 = 149. Rounding
    // instead of truncating would shift it by a pixel.
    int offset = static_cast<int>((1.0 * (right - left) - canvas.TextWidth("X001")) * 0.5);
    canvas.TextOut(left + offset, top, "X001");

    TFont font;
    font.SetHeight(-12);
    font.SetColor(clBlue);
    EXPECT_EQ(device.Last(), TextOp({125, 40}, "X001", font, MakeBrush(clWhite, bsClear)));
    EXPECT_EQ(canvas.PenPos(), TPoint(149, 40)) << "TextOut leaves the pen at the end of the text";
}

TEST_F(CanvasTest, TextRectRecordsItsClipAndTextOutNone)
{
    canvas.Font.SetHeight(-10);
    canvas.TextOut(3, 4, "open");
    canvas.TextRect(Rect(2, 40, 74, 50), 2, 40, "a comment wider than its cell");

    EXPECT_FALSE(device[0].clipped);
    ASSERT_TRUE(device[1].clipped);
    EXPECT_EQ(device[1].clip, Rect(2, 40, 74, 50));
    EXPECT_EQ(device[1].p1, TPoint(2, 40));
    EXPECT_EQ(DrawnTexts(device), (std::vector<std::string>{"open", "a comment wider than its cell"}));
    // FindDrawnText returns null when no such text was drawn, so this must be an ASSERT: the next
    // line dereferences the result.
    ASSERT_NE(FindDrawnText(device, "open"), nullptr);
    EXPECT_EQ(FindDrawnText(device, "open")->p1, TPoint(3, 4));
    EXPECT_EQ(FindDrawnText(device, "closed"), nullptr);
    // At height 10 a character is 5 pixels wide, so the pen stands at 3 + 20 = 23, where TextOut
    // left it.
    EXPECT_EQ(canvas.PenPos(), TPoint(3 + 4 * 5, 4)) << "TextRect does not move the pen";
}

TEST_F(CanvasTest, ClippingIsRecordedAndFollowsTheCanvasToANewDevice)
{
    EXPECT_FALSE(canvas.HasClipRect());
    EXPECT_EQ(canvas.ClipRect(), device.Bounds());

    canvas.SetClipRect(Rect(0, 100, 640, 300));
    canvas.LineTo(10, 10);
    EXPECT_EQ(canvas.ClipRect(), Rect(0, 100, 640, 300));

    TRecordingDevice next;
    // The canvas hands its current clip to the new device at once, which becomes the first entry
    // there. Clearing the clip is the second entry, marked as not clipped. The old device receives
    // nothing more and stays at two entries.
    canvas.SetDevice(&next);
    canvas.ClearClipRect();
    EXPECT_EQ(canvas.ClipRect(), next.Bounds());

    ASSERT_EQ(device.Count(), 2u);
    EXPECT_EQ(device[0].kind, TCanvasOpKind::Clip);
    EXPECT_TRUE(device[0].clipped);
    EXPECT_EQ(device[0].clip, Rect(0, 100, 640, 300));
    EXPECT_EQ(device[1].kind, TCanvasOpKind::Line);

    ASSERT_EQ(next.Count(), 2u) << DumpOps(next);
    EXPECT_EQ(next[0].clip, Rect(0, 100, 640, 300));
    EXPECT_EQ(next[1].kind, TCanvasOpKind::Clip);
    EXPECT_FALSE(next[1].clipped);
}

TEST(Canvas, WithoutADeviceDrawsNothingAndStillMeasures)
{
    TCanvas canvas;
    canvas.Font.SetPixelsPerInch(300);
    canvas.Font.SetSize(12);
    canvas.LineTo(5, 6);
    canvas.Rectangle(0, 0, 1, 1);
    canvas.TextOut(0, 0, "AB");
    canvas.SetClipRect(Rect(1, 1, 2, 2));
    // 12 points at 300 pixels per inch are 12 * 300 / 72 = 50 pixels high, so a character is 25
    // wide and "AB" is 50.
    EXPECT_EQ(canvas.TextExtent("AB"), TSize(50, 50));
    EXPECT_EQ(canvas.PixelsPerInch(), 300);
    // TextOut starts at its own position, not at the (5,6) left by LineTo, and leaves the pen 50
    // pixels further right.
    EXPECT_EQ(canvas.PenPos(), TPoint(50, 0));
    EXPECT_EQ(canvas.ClipRect(), Rect(1, 1, 2, 2));
}

TEST(Font, SizeAndPixelHeightFollowEachOther)
{
    struct Case {
        int ppi, size, height;
    };
    // The height is size * ppi / 72, rounded and negated: 8 points at 96 ppi are 10.67, so -11,
    // and 10 points are 13.33, so -13. The way back rounds too, 11 * 72 / 96 = 8.25 giving 8
    // again.
    const Case cases[] = {{96, 8, -11}, {96, 10, -13}, {96, 12, -16}, {300, 12, -50}, {600, 12, -100}, {72, 9, -9}};
    for (const Case& c : cases) {
        TFont font;
        font.SetPixelsPerInch(c.ppi);
        font.SetSize(c.size);
        EXPECT_EQ(font.Height(), c.height) << c.ppi << " ppi, " << c.size << " pt";
        EXPECT_EQ(font.Size(), c.size);
    }
    TFont font;
    EXPECT_EQ(font.Height(), -11) << "a new font is 8 points on the screen";
    font.SetHeight(-16);
    EXPECT_EQ(font.Size(), 12);
    font.SetPixelsPerInch(192);
    EXPECT_EQ(font.Height(), -16) << "the pixel height is what is kept";
    // The same 16 pixels are 16 * 72 / 192 = 6 points at the doubled resolution. Code that wants
    // to keep the point size must set it again after changing the resolution.
    EXPECT_EQ(font.Size(), 6);
    font.SetHeight(20);
    // 20 * 72 / 192 is 7.5, rounded away from zero to 8 and then negated.
    EXPECT_EQ(font.Size(), -8) << "a positive height gives a negative size, as the sign convention says";
}

TEST(DrawingTools, ChoosingABrushColourMakesAClearBrushSolid)
{
    TBrush brush;
    brush.SetStyle(bsClear);
    brush.SetColor(clSilver);
    EXPECT_EQ(brush.Style(), bsSolid);
    brush.SetStyle(bsClear);
    EXPECT_EQ(brush.Color(), clSilver);

    // The style set is a value: << adds a member, >> removes one, and the order of adding does not
    // affect equality.
    TFontStyles styles = TFontStyles() << fsBold << fsUnderline;
    EXPECT_TRUE(styles.Contains(fsBold));
    EXPECT_FALSE(styles.Contains(fsItalic));
    EXPECT_EQ(styles, fsUnderline | fsBold);
    styles >> fsBold;
    EXPECT_EQ(styles, TFontStyles(fsUnderline));
}

TEST(Color, ByteOrderAndSystemColours)
{
    EXPECT_EQ(RGB(192, 192, 192), clSilver);
    EXPECT_EQ(RGB(255, 0, 0), clRed);
    EXPECT_EQ(RGB(0, 0, 255), clBlue);
    // Three different components, so that a swap of red and blue would show.
    TColor c = RGB(10, 20, 30);
    EXPECT_EQ(GetRValue(c), 10);
    EXPECT_EQ(GetGValue(c), 20);
    EXPECT_EQ(GetBValue(c), 30);
    EXPECT_TRUE(IsSystemColor(clBtnFace));
    EXPECT_FALSE(IsSystemColor(clWhite));
    EXPECT_FALSE(IsSystemColor(clNone));
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    // sciCount is one past the last valid index.
    EXPECT_EQ(DefaultSystemColor(sciCount), clBlack) << "an unknown index is black, not out of bounds";
}

TEST(RecordingDevice, PrintsOperationsReadably)
{
    TRecordingDevice device;
    TCanvas canvas(&device);
    canvas.Pen.SetMode(pmXor);
    canvas.LineTo(3, 4);
    canvas.Font.SetHeight(-12);
    canvas.Font.SetStyle(fsBold);
    canvas.Brush.SetStyle(bsClear);
    canvas.TextRect(Rect(0, 0, 8, 8), 1, 2, "Rung");
    canvas.Pen.SetColor(RGB(1, 2, 3));
    // The line starts at (3,4), where the first one ended, because TextRect leaves the pen alone.
    canvas.LineTo(0, 0);

    EXPECT_EQ(ToString(device[0]), "Line (0,0)-(3,4) pen{clBlack w1 solid xor}");
    EXPECT_EQ(ToString(device[1]),
              "Text (1,2) \"Rung\" font{Sans h-12 clBlack bold} brush{clWhite clear} clip (0,0)-(8,8)");
    // Red is the lowest byte, so RGB(1, 2, 3) prints as 030201 after the leading zero byte.
    // Colours with a known name print as that name instead.
    EXPECT_EQ(ToString(device[2]), "Line (3,4)-(0,0) pen{$00030201 w1 solid xor}");
    EXPECT_EQ(CountOfKind(device, TCanvasOpKind::Line), 2u);
    EXPECT_EQ(OpsOfKind(device, TCanvasOpKind::Text).size(), 1u);

    // Taking the operations moves them out and leaves the device empty for further recording.
    TCanvasOps taken = device.TakeOps();
    EXPECT_EQ(taken.size(), 3u);
    EXPECT_EQ(device.Count(), 0u);
}

} // namespace

namespace {

// The document's rectangle and point types convert implicitly to those of the canvas, both as
// single arguments and inside a point list, so callers need no casts.
TEST(Geometry, DocumentTypesGoStraightToTheCanvas)
{
    TRecordingDevice device;
    TCanvas canvas(&device);
    TWinRect highlight(0, 10, 640, 42);
    canvas.FillRect(highlight);
    canvas.Polyline({TWinPoint(1, 2), TWinPoint(3, 4)});
    EXPECT_EQ(device[0].rect, TRect(0, 10, 640, 42));
    EXPECT_EQ(device[1].points[1], TPoint(3, 4));
    EXPECT_EQ(TPoint(TWinPoint(5, 6)), TWinPoint(5, 6));
    EXPECT_EQ(canvas.ClipRect(), TRect(0, 0, 1024, 768));
}

} // namespace
