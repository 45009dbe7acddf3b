// The QPainter canvas device: what the form model's drawing operations put on real pixels.
#include "platform/graphics/canvas.h"
#include "platform/graphics/picture.h"
#include "platform/qt/qt_canvas_device.h"
#include "platform/qt/qt_support.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

// An image with a painter, a device and a canvas over it, white to begin with.
class ImageCanvas {
public:
    explicit ImageCanvas(int w = 200, int h = 100)
        : image(w, h, QImage::Format_RGB32)
    {
        // Qt needs its application object before fonts can be used for painting.
        qtbackend::EnsureApplication();
        image.fill(kWhite);
        painter.begin(&image);
        device = std::make_unique<TQtCanvasDevice>(&painter, QRect(0, 0, w, h), 96);
        canvas = std::make_unique<TCanvas>(device.get());
    }
    // Ends the painter before the pixels are read. Repeated calls do no harm, but drawing again
    // needs a new begin on the painter and a Reset of the device.
    QImage& Done()
    {
        if (painter.isActive())
            painter.end();
        return image;
    }
    // The alpha byte is forced to 255 so that the value compares equal to what qRgb gives. The
    // first call ends the drawing, so tests draw everything before they check.
    QRgb At(int x, int y) { return Done().pixel(x, y) | 0xFF000000u; }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // canvas goes before its device, the device before the painter, and the painter before the
    // image it paints on.
    QImage image;
    QPainter painter;
    std::unique_ptr<TQtCanvasDevice> device;
    std::unique_ptr<TCanvas> canvas;
};

QRgb CanvasRgb(TColor c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The area must lie inside the image. QRect's bottom and right are the last row and column within
// it, hence the inclusive loops: QRect(0, 10, 200, 1) covers the 200 pixels of row 10.
int CountNonWhite(const QImage& img, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((img.pixel(x, y) | 0xFF000000u) != kWhite)
                ++n;
    return n;
}

} // namespace

TEST(QtCanvasDevice, LinesLeaveOutTheirEndPointAndRectanglesKeepInside)
{
    ImageCanvas c;
    c.canvas->Pen.SetColor(clRed);
    c.canvas->MoveTo(10, 10);
    c.canvas->LineTo(20, 10);
    c.canvas->LineTo(20, 20);
    c.canvas->Pen.SetColor(clBlue);
    c.canvas->Brush.SetColor(clYellow);
    c.canvas->Rectangle(50, 30, 60, 40);
    c.canvas->Brush.SetColor(clGreen);
    c.canvas->FillRect(TRect(100, 10, 110, 20));
    c.canvas->Brush.SetColor(clNavy);
    // FrameRect takes the brush's navy, although the pen is still blue.
    c.canvas->FrameRect(TRect(120, 10, 130, 20));

    // Horizontal then vertical: every pixel of the path once, the last point left out.
    EXPECT_EQ(c.At(10, 10), CanvasRgb(clRed));
    EXPECT_EQ(c.At(19, 10), CanvasRgb(clRed));
    EXPECT_EQ(c.At(20, 10), CanvasRgb(clRed));   // the start of the second segment
    EXPECT_EQ(c.At(20, 19), CanvasRgb(clRed));
    EXPECT_EQ(c.At(20, 20), kWhite);
    EXPECT_EQ(c.At(9, 10), kWhite);

    // Outline on the first and the last pixel inside; right and bottom exclusive.
    EXPECT_EQ(c.At(50, 30), CanvasRgb(clBlue));
    EXPECT_EQ(c.At(59, 39), CanvasRgb(clBlue));
    EXPECT_EQ(c.At(60, 35), kWhite);
    EXPECT_EQ(c.At(55, 40), kWhite);
    EXPECT_EQ(c.At(55, 35), CanvasRgb(clYellow));

    EXPECT_EQ(c.At(100, 10), CanvasRgb(clGreen));
    EXPECT_EQ(c.At(109, 19), CanvasRgb(clGreen));
    EXPECT_EQ(c.At(110, 19), kWhite);
    EXPECT_EQ(c.At(120, 10), CanvasRgb(clNavy));
    EXPECT_EQ(c.At(129, 19), CanvasRgb(clNavy));
    EXPECT_EQ(c.At(125, 15), kWhite);  // a frame is not filled
}

TEST(QtCanvasDevice, XorLinesEraseThemselvesAndNotInverts)
{
    // The dotted pen is tried too: its gaps must fall on the same pixels in both passes, or the
    // second would not cancel the first.
    for (TPenStyle style : {psSolid, psDot}) {
        ImageCanvas c;
        c.canvas->Brush.SetColor(clSilver);
        c.canvas->FillRect(TRect(0, 0, 100, 100));
        // A deep copy, so the drawing that follows cannot change it.
        const QImage before = c.image.copy();

        c.canvas->Pen.SetMode(pmXor);
        // White flips every bit of a channel: silver's C0 XOR FF gives 3F, and 3F XOR FF gives C0
        // again on the second pass.
        c.canvas->Pen.SetColor(clWhite);
        c.canvas->Pen.SetStyle(style);
        // Right, down, then back left and up: every direction of a rubber band.
        const auto band = [&] {
            c.canvas->MoveTo(5, 5);
            c.canvas->LineTo(80, 5);
            c.canvas->LineTo(80, 60);
            c.canvas->LineTo(20, 60);
            c.canvas->LineTo(20, 30);
        };
        band();
        c.painter.end();
        const QImage drawn = c.image.copy();
        EXPECT_NE(drawn, before);
        EXPECT_EQ(drawn.pixel(5, 5) | 0xFF000000u, qRgb(0x3F, 0x3F, 0x3F));  // silver XOR white
        // With dots, a given pixel further along may fall in a gap, so only the band's first pixel
        // is checked for both styles.
        if (style == psSolid) {
            // If both segments drew this corner, the two XORs would cancel and leave it silver.
            EXPECT_EQ(drawn.pixel(80, 5) | 0xFF000000u, qRgb(0x3F, 0x3F, 0x3F));   // the next segment's start
            EXPECT_EQ(drawn.pixel(21, 60) | 0xFF000000u, qRgb(0x3F, 0x3F, 0x3F));
            EXPECT_EQ(drawn.pixel(20, 31) | 0xFF000000u, qRgb(0x3F, 0x3F, 0x3F));
            EXPECT_EQ(drawn.pixel(20, 30) | 0xFF000000u, CanvasRgb(clSilver));           // the last point is left out
        }

        c.painter.begin(&c.image);
        // The device is given the restarted painter. The pen is not set again, so the canvas has
        // to carry its mode, colour and style over to it.
        c.device->Reset(&c.painter, QRect(0, 0, 200, 100));
        band();
        EXPECT_EQ(c.Done(), before) << int(style);
    }

    ImageCanvas n;
    // pmNot inverts what lies underneath, so a white pixel turns black.
    n.canvas->Pen.SetMode(pmNot);
    n.canvas->MoveTo(0, 50);
    n.canvas->LineTo(10, 50);
    EXPECT_EQ(n.At(3, 50), qRgb(0, 0, 0));
}

TEST(QtCanvasDevice, PenStylesAndClearPenAndClipping)
{
    ImageCanvas c;
    c.canvas->Pen.SetStyle(psDash);
    c.canvas->MoveTo(0, 10);
    c.canvas->LineTo(200, 10);
    c.canvas->Pen.SetStyle(psClear);
    c.canvas->MoveTo(0, 20);
    c.canvas->LineTo(200, 20);
    c.canvas->SetClipRect(TRect(0, 40, 50, 60));
    c.canvas->Brush.SetColor(clBlack);
    // The fill spans 200 by 60 pixels, but the clip lets through only columns 0 to 49 of rows 40
    // to 59, which is 1000 pixels.
    c.canvas->FillRect(TRect(0, 30, 200, 90));
    c.canvas->ClearClipRect();
    c.canvas->FillRect(TRect(150, 80, 160, 90));
    QImage& img = c.Done();

    const int dashed = CountNonWhite(img, QRect(0, 10, 200, 1));
    // Loose bounds, since the dash lengths depend on the pen style: a solid line would colour all
    // 200 pixels, and an invisible one none.
    EXPECT_GT(dashed, 40);
    EXPECT_LT(dashed, 195);  // gaps between the dashes
    EXPECT_EQ(CountNonWhite(img, QRect(0, 20, 200, 1)), 0);
    EXPECT_EQ(CountNonWhite(img, QRect(0, 40, 50, 20)), 50 * 20);
    // Columns 50 to 149 of rows 30 to 79 were in the fill but outside the clip; the area stops
    // short of the square drawn at (150, 80) after the clip was cleared.
    EXPECT_EQ(CountNonWhite(img, QRect(50, 30, 100, 50)), 0);
    EXPECT_EQ(CountNonWhite(img, QRect(150, 80, 10, 10)), 100);
}

TEST(QtCanvasDevice, TextDrawsInsideItsMeasuredBoxWithTheBrushBehind)
{
    ImageCanvas c(300, 100);
    c.canvas->Font.SetName("MS Sans Serif");
    c.canvas->Font.SetHeight(-11);
    c.canvas->Font.SetColor(clBlack);
    // With a clear brush the text has no background, so the pixels counted in its box are glyphs
    // alone.
    c.canvas->Brush.SetStyle(bsClear);
    const TSize size = c.canvas->TextExtent("Rung 12 X000");
    c.canvas->TextOut(10, 10, "Rung 12 X000");
    EXPECT_EQ(c.canvas->PenPos(), TPoint(10 + size.cx, 10));

    // Only the colour is set after bsClear, so this must also make the brush solid again for the
    // yellow check below to hold.
    c.canvas->Brush.SetColor(clYellow);
    c.canvas->TextRect(TRect(10, 50, 40, 70), 10, 52, "a text much wider than its rectangle");
    QImage& img = c.Done();

    EXPECT_GT(CountNonWhite(img, QRect(10, 10, size.cx, size.cy)), 20);
    EXPECT_EQ(CountNonWhite(img, QRect(0, 0, 300, 10)), 0);
    // The strip right of the measured box, with one pixel of tolerance; its 45 rows end above the
    // yellow rectangle, which starts at row 50.
    EXPECT_EQ(CountNonWhite(img, QRect(10 + size.cx + 1, 0, 300 - size.cx - 11, 45)), 0);
    // The clip rectangle is filled and nothing passes its right edge.
    EXPECT_EQ(img.pixel(11, 51) | 0xFF000000u, CanvasRgb(clYellow));
    EXPECT_EQ(CountNonWhite(img, QRect(40, 45, 260, 30)), 0);
}

TEST(QtCanvasDevice, MetricsComeFromTheRealFontWithWindowsNamesMapped)
{
    ImageCanvas c;
    TFont sans;
    sans.SetName("MS Sans Serif");
    // A negative height gives the size of the characters without the cell's extra leading, so the
    // font's pixel size is 11 while the measured line may be taller.
    sans.SetHeight(-11);
    TFont fixed = sans;
    fixed.SetName("Courier New");
    fixed.SetHeight(-13);

    const TSize wide = c.device->TextExtent(sans, "WWWW");
    const TSize narrow = c.device->TextExtent(sans, "iiii");
    EXPECT_GT(wide.cx, narrow.cx);
    EXPECT_GE(wide.cy, 11);
    EXPECT_LE(wide.cy, 18);
    // Equal widths for wide and narrow letters show that the name led to a font of fixed pitch.
    EXPECT_EQ(c.device->TextExtent(fixed, "WWWW").cx, c.device->TextExtent(fixed, "iiii").cx);
    EXPECT_EQ(c.device->TextExtent(fixed, "0000").cx, c.device->TextExtent(fixed, "iiii").cx);
    // The ladder's default font (12 points) fits eight characters in a timer's box: 66 pixels
    // between the text's inset and the box's right line.
    TFont ladder = fixed;
    ladder.SetSize(12);
    // Eight characters of equal width in 66 pixels leave at most 8 whole pixels for each.
    EXPECT_LE(c.device->TextExtent(ladder, "TIM T000").cx, 66);
    // QFontInfo describes the font Qt really matched, not the one asked for.
    EXPECT_FALSE(QFontInfo(c.device->QtFont(sans)).fixedPitch());
    EXPECT_EQ(c.device->QtFont(sans).pixelSize(), 11);

    // A positive height is the whole cell.
    TFont cell = sans;
    cell.SetHeight(16);
    EXPECT_LE(c.device->TextExtent(cell, "Xg").cy, 16);
    // The lower bound catches a font shrunk far below the cell it should fill.
    EXPECT_GE(c.device->TextExtent(cell, "Xg").cy, 13);

    // Bold is wider; an unknown name still gives a usable font.
    TFont bold = sans;
    bold.SetStyle(fsBold);
    EXPECT_GE(c.device->TextExtent(bold, "WWWW").cx, wide.cx);
    TFont unknown = sans;
    unknown.SetName("No Such Face 123");
    EXPECT_GT(c.device->TextExtent(unknown, "WWWW").cx, 0);
}

TEST(QtCanvasDevice, PicturesAndShapesAndSystemColours)
{
    ImageCanvas c;
    TPicture icon;
    // An assertion, because the picture checks below mean nothing without the icon.
    ASSERT_TRUE(icon.LoadFromResource(9001));
    c.canvas->Draw(10, 10, icon);
    // The last argument draws the icon greyed, which is checked below by equal red and green.
    c.canvas->Draw(60, 10, icon, false);
    c.canvas->Pen.SetColor(clRed);
    c.canvas->Brush.SetStyle(bsClear);
    c.canvas->Ellipse(120, 10, 160, 50);
    c.canvas->Arc(120, 60, 160, 100, 160, 80, 120, 80);  // the upper half, counter-clockwise
    // Asked for before Done ends the painter; the answer must be a plain colour and no longer a
    // system one.
    const TColor window = c.canvas->ResolveColor(clWindow);
    QImage& img = c.Done();

    // Converted to the canvas image's format so that the two pixel values can be compared
    // directly.
    const QImage expected = qtbackend::EmbeddedImage("9001.png").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(img.pixel(10 + 4, 10 + 10), expected.pixel(4, 10));  // the left rail
    EXPECT_GT(CountNonWhite(img, QRect(60, 10, 32, 32)), 50);
    const QRgb greyed = img.pixel(60 + 4, 10 + 10);
    EXPECT_EQ(qRed(greyed), qGreen(greyed));
    EXPECT_EQ(img.pixel(140, 30) | 0xFF000000u, kWhite);  // outline only
    EXPECT_GT(CountNonWhite(img, QRect(120, 10, 40, 40)), 60);
    EXPECT_GT(CountNonWhite(img, QRect(120, 60, 40, 19)), 20);
    // The arc's ends lie at row 80, so rows 79 to 82 are left out of both counts and the lower
    // part from row 83 must stay white.
    EXPECT_EQ(CountNonWhite(img, QRect(120, 83, 40, 17)), 0);
    EXPECT_FALSE(IsSystemColor(window));
}
