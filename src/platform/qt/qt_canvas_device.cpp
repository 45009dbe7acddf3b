/*
 * Draws the program's canvas operations (lines, shapes, text, pictures) through a borrowed
 * QPainter, translating pens, brushes, fonts and colours into Qt's terms. Reset must hand over an
 * active painter before drawing has an effect; without a painter the drawing calls return early,
 * while text can still be measured. The pen, brush and composition mode last set are remembered,
 * so that equal ones are not set again, and code that changes the painter directly must clear or
 * refresh that memory. Outlined shapes combine with the screen by the pen's mode, whereas plain
 * fills, frames, text and pictures switch back to ordinary painting first. Fonts and decoded
 * pictures are cached across calls.
 */
#include "platform/qt/qt_canvas_device.h"

#include "platform/graphics/picture.h"
#include "platform/qt/qt_support.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPalette>
#include <QPolygon>

#include <cmath>
#include <numbers>
#include <vector>

using namespace qtbackend;

namespace {

// In Qt's names the source is the pen and the destination what is already painted: pmMergePenNot
// gives pen OR NOT screen. Modes not listed paint normally. Of these, pmBlack and pmWhite get
// their effect from PenColor, and pmNop never arrives here because ApplyPen stops it.
QPainter::CompositionMode CompositionFor(TPenMode mode)
{
    switch (mode) {
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// A clear pen becomes NoPen rather than being skipped, so a shape drawn with it still gets its
// fill.
Qt::PenStyle QtPenStyle(TPenStyle style)
{
    switch (style) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

Qt::BrushStyle QtBrushStyle(TBrushStyle style)
{
    switch (style) {
    case bsClear: return Qt::NoBrush;
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
    }
}

// Only the low 24 bits count as colour. Whatever the top byte holds is dropped, not looked up as a
// system colour.
QColor Opaque(TColor c)
{
    return ColorFromBgr(unsigned(c) & 0xFFFFFFu);
}

// The palette role that stands in for each system colour index on screen.
QColor ScreenSystemColor(int index)
{
    // The palette is read at each call, so a changed desktop theme shows in the next colour asked
    // for. An application must exist by then, which SystemColor ensures.
    const QPalette pal = QApplication::palette();
    switch (index) {
    case sciWindow: return pal.color(QPalette::Base);
    case sciWindowText: return pal.color(QPalette::Text);
    case sciBtnFace: case sciMenu: case sciScrollBar: case sciActiveBorder: case sciInactiveBorder:
        return pal.color(QPalette::Button);
    case sciBtnText: case sciMenuText: return pal.color(QPalette::ButtonText);
    case sciBtnShadow: return pal.color(QPalette::Mid);
    case sci3DDkShadow: case sciWindowFrame: return pal.color(QPalette::Shadow);
    case sciBtnHighlight: return pal.color(QPalette::Light);
    case sci3DLight: return pal.color(QPalette::Midlight);
    case sciHighlight: case sciActiveCaption: return pal.color(QPalette::Highlight);
    case sciHighlightText: case sciCaptionText: return pal.color(QPalette::HighlightedText);
    // Taken from the palette's disabled group, unlike the other roles, which use its current
    // group.
    case sciGrayText: case sciInactiveCaptionText: return pal.color(QPalette::Disabled, QPalette::Text);
    case sciInfoBk: return pal.color(QPalette::ToolTipBase);
    case sciInfoText: return pal.color(QPalette::ToolTipText);
    case sciAppWorkSpace: case sciBackground: case sciInactiveCaption: return pal.color(QPalette::Dark);
    default: return pal.color(QPalette::Window);
    }
}

// Measuring and drawing both convert through here, so a width from TextExtent belongs to the same
// characters that Text paints.
QString Text16(std::string_view text)
{
    return FromBytes(std::string(text));
}

} // namespace

// The painter is not owned and may be null. A resolution of zero or less becomes 96, since fonts
// are built from it.
TQtCanvasDevice::TQtCanvasDevice(QPainter* painter, const QRect& bounds, int pixelsPerInch, Palette palette)
    : painter_(nullptr), pixelsPerInch_(pixelsPerInch > 0 ? pixelsPerInch : 96), palette_(palette)
{
    Reset(painter, bounds);
}

TQtCanvasDevice::~TQtCanvasDevice() = default;

// Moves the device to another painter, or detaches it with null. The fonts, the pictures and the
// clip rectangle are kept.
void TQtCanvasDevice::Reset(QPainter* painter, const QRect& bounds)
{
    painter_ = painter;
    bounds_ = bounds;
    // The new painter has a pen and brush of its own. Were the old ones still held valid, an equal
    // pen would be skipped and the line drawn with whatever the new painter has.
    penValid_ = brushValid_ = false;
    mode_ = QPainter::CompositionMode_SourceOver;
    rasterOps_ = false;
    if (painter_ == nullptr || !painter_->isActive())
        return;
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
    painter_->setCompositionMode(mode_);
    // Asked only of an active painter, as an inactive one has no paint engine. Engines without
    // raster operations make ApplyMode fall back to normal painting.
    rasterOps_ = painter_->paintEngine() != nullptr && painter_->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
    // A clip set earlier, even while there was no painter, takes effect on the new one here.
    if (clipped_)
        painter_->setClipRect(clip_);
}

TRect TQtCanvasDevice::Bounds() const
{
    // The right and bottom edges are exclusive: left 10 and width 20 give right 30, where
    // QRect::right() would say 29.
    return TRect(bounds_.left(), bounds_.top(), bounds_.left() + bounds_.width(), bounds_.top() + bounds_.height());
}

TColor TQtCanvasDevice::SystemColor(int index) const
{
    // Paper colours come from the fixed defaults, so printed output does not follow the desktop's
    // theme and no application is needed.
    if (palette_ == Palette::Paper)
        return DefaultSystemColor(index);
    EnsureApplication();
    return TColor(BgrFromColor(ScreenSystemColor(index)));
}

const TQtCanvasDevice::FontEntry& TQtCanvasDevice::Font(const TFont& font) const
{
    // Painting a ladder measures and draws with one or two fonts over and over: the last one
    // is answered without building a key.
    if (lastFont_ != nullptr && font == lastFontValue_ && font.PixelsPerInch() == lastFontValue_.PixelsPerInch())
        return *lastFont_;
    // The zero byte ends the name, so that "Sans1" with height 2 and "Sans" with height 12 get
    // different keys. Colour is not part of the key: fonts differing only in colour share an
    // entry, and Text takes the colour from the font it is given.
    fontKey_.assign(font.Name());
    fontKey_.push_back('\0');
    fontKey_.append(std::to_string(font.Height()));
    fontKey_.push_back(char('0' + font.Style().Bits()));
    fontKey_.append(std::to_string(font.PixelsPerInch()));
    auto it = fonts_.find(fontKey_);
    if (it == fonts_.end()) {
        FontEntry entry;
        entry.font = FontOf(font, pixelsPerInch_);
        // Metrics are made for the painter's device where there is one, since the same font can
        // measure differently on a printer and on the screen.
        if (painter_ != nullptr && painter_->device() != nullptr)
            entry.metrics = std::make_unique<QFontMetrics>(entry.font, painter_->device());
        else
            entry.metrics = std::make_unique<QFontMetrics>(entry.font);
        it = fonts_.emplace(fontKey_, std::move(entry)).first;
    }
    // This points into the cache, so an entry must not be removed while it is the last font.
    lastFont_ = &it->second;
    lastFontValue_ = font;
    return it->second;
}

const QFont& TQtCanvasDevice::QtFont(const TFont& font) const
{
    return Font(font).font;
}

TSize TQtCanvasDevice::TextExtent(const TFont& font, std::string_view text) const
{
    const FontEntry& f = Font(font);
    // The height is that of the font, not of the characters, so an empty text has width 0 but
    // still a full line's height.
    return TSize(f.metrics->horizontalAdvance(Text16(text)), f.metrics->height());
}

// Black and white modes ignore the pen's own colour; together with normal painting this gives
// their whole effect.
QColor TQtCanvasDevice::PenColor(const TPen& pen) const
{
    switch (pen.Mode()) {
    case pmBlack: return Qt::black;
    case pmWhite: return Qt::white;
    default: return Opaque(pen.Color());
    }
}

void TQtCanvasDevice::ApplyMode(QPainter::CompositionMode mode)
{
    // Without raster operations an XOR line is painted in its plain colour, and drawing it again
    // does not erase it.
    if (!rasterOps_)
        mode = QPainter::CompositionMode_SourceOver;
    if (mode != mode_) {
        painter_->setCompositionMode(mode);
        mode_ = mode;
    }
}

// Makes the pen and its mode current. False means that no outline is to be drawn: there is no
// painter, the mode is pmNop, or the pen is clear. In the last case NoPen has still been set, so
// filled shapes check the first two themselves and carry on. Line, Polyline and Arc rely on this
// result for their null check.
bool TQtCanvasDevice::ApplyPen(const TPen& pen)
{
    if (painter_ == nullptr || pen.Mode() == pmNop)
        return false;
    // Set even when the pen is unchanged, because a fill or a text in between may have put the
    // mode back to normal.
    ApplyMode(CompositionFor(pen.Mode()));
    if (!penValid_ || !(pen == lastPen_)) {
        QPen qpen(PenColor(pen));
        qpen.setStyle(QtPenStyle(pen.Style()));
        if (pen.Width() <= 1) {
            qpen.setWidth(0);  // cosmetic: one device pixel whatever the transformation
            qpen.setCapStyle(Qt::FlatCap);
        } else {
            qpen.setWidth(pen.Width());
            qpen.setCapStyle(Qt::RoundCap);
            qpen.setJoinStyle(Qt::RoundJoin);
        }
        painter_->setPen(qpen);
        lastPen_ = pen;
        penValid_ = true;
    }
    return pen.Style() != psClear;
}

// The caller must have checked the painter. The mode is left alone, so the fill of a shape is
// combined with the screen in the same way as its outline.
void TQtCanvasDevice::ApplyBrush(const TBrush& brush)
{
    if (brushValid_ && brush == lastBrush_)
        return;
    if (brush.Style() == bsClear)
        painter_->setBrush(Qt::NoBrush);
    else
        painter_->setBrush(QBrush(Opaque(brush.Color()), QtBrushStyle(brush.Style())));
    lastBrush_ = brush;
    brushValid_ = true;
}

void TQtCanvasDevice::Line(const TPen& pen, TPoint from, TPoint to)
{
    // The end point is left out, so a line from a point to itself has no pixels.
    if (from == to || !ApplyPen(pen))
        return;
    // The painter's line drawing under a raster operation is slow; the straight solid lines of
    // rubber bands are filled as one-pixel rectangles instead, end point left out as always.
    if (mode_ != QPainter::CompositionMode_SourceOver && pen.Width() <= 1 && pen.Style() == psSolid &&
        (from.x == to.x || from.y == to.y)) {
        // QRect built from two points includes both, so the end is pulled in by one in either
        // direction. From x 2 to 6 gives min(2, 7) = 2 and max(2, 5) = 5, pixels 2 to 5. From 6 to
        // 2 gives min(6, 3) = 3 and max(6, 1) = 6, pixels 3 to 6.
        const QRect r = from.y == to.y ? QRect(QPoint(std::min(from.x, to.x + 1), from.y),
                                               QPoint(std::max(from.x, to.x - 1), from.y))
                                       : QRect(QPoint(from.x, std::min(from.y, to.y + 1)),
                                               QPoint(from.x, std::max(from.y, to.y - 1)));
        painter_->fillRect(r, PenColor(pen));
        return;
    }
    // A one-pixel pen with flat caps leaves the end point out, as the desktop draws lines: a
    // polyline's joints and an XOR line drawn twice then come out right.
    painter_->drawLine(from.x, from.y, to.x, to.y);
}

void TQtCanvasDevice::Polyline(const TPen& pen, const TPoint* points, int count)
{
    if (count < 2 || !ApplyPen(pen))
        return;
    // Under XOR a joint painted twice would vanish. Through (0,0), (5,0), (5,5) the first segment
    // stops at x 4 and the second begins at (5,0), so the corner is painted once; the last point
    // stays unpainted.
    if (pen.Width() <= 1) {
        // Segment by segment, so that each joint is drawn once.
        for (int i = 1; i < count; ++i) {
            if (!(points[i - 1] == points[i]))
                painter_->drawLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
        }
        return;
    }
    // A wide pen needs the whole path in one call, or its round joins would not be made.
    QPolygon poly(count);
    for (int i = 0; i < count; ++i)
        poly.setPoint(i, points[i].x, points[i].y);
    painter_->setBrush(Qt::NoBrush);
    // The painter's brush no longer matches lastBrush_, so the next ApplyBrush must set it again.
    brushValid_ = false;
    painter_->drawPolyline(poly);
}

void TQtCanvasDevice::Polygon(const TPen& pen, const TBrush& brush, const TPoint* points, int count)
{
    if (count < 2 || painter_ == nullptr || pen.Mode() == pmNop)
        return;
    // The result is ignored on purpose: with a clear pen the polygon is still filled.
    ApplyPen(pen);
    ApplyBrush(brush);
    QPolygon poly(count);
    for (int i = 0; i < count; ++i)
        poly.setPoint(i, points[i].x, points[i].y);
    painter_->drawPolygon(poly);
}

void TQtCanvasDevice::Rectangle(const TPen& pen, const TBrush& brush, const TRect& rect)
{
    if (painter_ == nullptr || rect.IsEmpty() || pen.Mode() == pmNop)
        return;
    const bool outlined = ApplyPen(pen);
    ApplyBrush(brush);
    if (!outlined) {
        // Without an outline the fill stops one pixel short on the right and bottom.
        if (brush.Style() != bsClear)
            painter_->drawRect(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
        return;
    }
    if (pen.Width() <= 1) {
        // The outline lies inside the rectangle: right and bottom are exclusive.
        painter_->drawRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1);
    } else {
        // The painter centres a wide outline on its path, so the path moves inwards by half the
        // pen. Width 4 in a rectangle from 0 to 20 gives a path from 2 to 18, and the stroke
        // covers 0 to 20.
        const int inset = pen.Width() / 2;
        painter_->drawRect(QRect(rect.left + inset, rect.top + inset, rect.Width() - pen.Width(),
                                 rect.Height() - pen.Width()));
    }
}

void TQtCanvasDevice::Ellipse(const TPen& pen, const TBrush& brush, const TRect& rect)
{
    if (painter_ == nullptr || rect.IsEmpty() || pen.Mode() == pmNop)
        return;
    ApplyPen(pen);
    ApplyBrush(brush);
    // One less in width and height, as for a thin rectangle, because the outline adds a pixel on
    // the right and bottom.
    painter_->drawEllipse(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
}

// Draws counter-clockwise from start to end along the ellipse inside the rectangle. The two points
// only give directions from its centre.
void TQtCanvasDevice::Arc(const TPen& pen, const TRect& rect, TPoint start, TPoint end)
{
    if (rect.IsEmpty() || !ApplyPen(pen))
        return;
    const double cx = (rect.left + rect.right) / 2.0, cy = (rect.top + rect.bottom) / 2.0;
    // Angles counter-clockwise with y pointing up, as the painter counts them.
    const auto angle = [&](TPoint p) { return std::atan2(-(p.y - cy), p.x - cx) * 180.0 / std::numbers::pi; };
    const double a0 = angle(start);
    double span = angle(end) - a0;
    // Keeps the sweep counter-clockwise. From 90 to 0 degrees the difference is -90, which becomes
    // 270; equal directions give 360, the whole ellipse.
    while (span <= 0)
        span += 360.0;
    // The painter counts in sixteenths of a degree, so 90 degrees is passed as 1440.
    painter_->drawArc(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1), int(std::lround(a0 * 16)),
                      int(std::lround(span * 16)));
}

// Takes the full width and height, since fillRect draws no outline that would add a pixel.
void TQtCanvasDevice::FillRect(const TBrush& brush, const TRect& rect)
{
    if (painter_ == nullptr || rect.IsEmpty() || brush.Style() == bsClear)
        return;
    ApplyMode(QPainter::CompositionMode_SourceOver);
    painter_->fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()),
                       QBrush(Opaque(brush.Color()), QtBrushStyle(brush.Style())));
}

// Draws a one-pixel border just inside the rectangle. Only the brush's colour is used, so even a
// clear brush draws the frame.
void TQtCanvasDevice::FrameRect(const TBrush& brush, const TRect& rect)
{
    if (painter_ == nullptr || rect.IsEmpty())
        return;
    ApplyMode(QPainter::CompositionMode_SourceOver);
    const QColor c = Opaque(brush.Color());
    const int l = rect.left, t = rect.top, r = rect.right - 1, b = rect.bottom - 1;
    painter_->fillRect(QRect(QPoint(l, t), QPoint(r, t)), c);
    painter_->fillRect(QRect(QPoint(l, b), QPoint(r, b)), c);
    painter_->fillRect(QRect(QPoint(l, t), QPoint(l, b)), c);
    painter_->fillRect(QRect(QPoint(r, t), QPoint(r, b)), c);
}

// The point is the top left corner of the text. A clip narrows the device's own clip for this call
// only, and a null clip leaves it as it is.
void TQtCanvasDevice::Text(const TFont& font, const TBrush& brush, TPoint at, std::string_view text, const TRect* clip)
{
    if (painter_ == nullptr)
        return;
    const FontEntry& f = Font(font);
    const QString s = Text16(text);
    ApplyMode(QPainter::CompositionMode_SourceOver);
    if (clip != nullptr) {
        // Saved before the clip, font and pen change, so that the restore below undoes them
        // together.
        painter_->save();
        painter_->setClipRect(QRect(clip->left, clip->top, clip->Width(), clip->Height()), Qt::IntersectClip);
    }
    if (brush.Style() != bsClear) {
        // Behind a clipped text the brush fills the whole clip rectangle.
        const QRect back = clip != nullptr ? QRect(clip->left, clip->top, clip->Width(), clip->Height())
                                           : QRect(at.x, at.y, f.metrics->horizontalAdvance(s), f.metrics->height());
        painter_->fillRect(back, Opaque(brush.Color()));
    }
    painter_->setFont(f.font);
    painter_->setPen(Opaque(font.Color()));
    // The pen was set to the text's colour behind ApplyPen's back. Left valid, the next line with
    // an unchanged pen would come out in that colour.
    penValid_ = false;
    // drawText takes the baseline, so the ascent is added: with y 100 and an ascent of 12 the text
    // is drawn at 112.
    painter_->drawText(at.x, at.y + f.metrics->ascent(), s);
    if (clip != nullptr) {
        painter_->restore();
        brushValid_ = false;
        // Restoring may have changed the composition mode, so the remembered one is read back from
        // the painter.
        mode_ = painter_->compositionMode();
    }
}

void TQtCanvasDevice::DrawPicture(TPoint at, const TPicture& picture, bool enabled)
{
    if (painter_ == nullptr || picture.Empty())
        return;
    const void* key = picture.Data().data();
    auto it = pictures_.find(key);
    if (it == pictures_.end()) {
        QImage image;
        // Bytes that cannot be decoded leave a null image. It is cached like any other and draws
        // nothing, so the decoding is not tried again at every paint.
        image.loadFromData(reinterpret_cast<const uchar*>(picture.Data().data()), int(picture.Data().size()), "PNG");
        it = pictures_.emplace(key, std::move(image)).first;
    }
    ApplyMode(QPainter::CompositionMode_SourceOver);
    if (enabled) {
        painter_->drawImage(at.x, at.y, it->second);
        return;
    }
    // Greyed: the picture's shapes in the shadow colour, lightly.
    QImage grey = it->second.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Squeezes the brightness into the upper half: black 0 becomes 128 and white 255 stays
            // 128 + 127 = 255. Alpha is kept, so transparent parts remain transparent.
            const int g = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    painter_->drawImage(at.x, at.y, grey);
}

void TQtCanvasDevice::SetClipRect(const TRect* rect)
{
    // Remembered before the painter is checked, so a clip set without one is applied by the next
    // Reset. Null removes the clip.
    clipped_ = rect != nullptr;
    if (clipped_)
        clip_ = QRect(rect->left, rect->top, rect->Width(), rect->Height());
    if (painter_ == nullptr)
        return;
    if (clipped_)
        painter_->setClipRect(clip_);
    else
        painter_->setClipping(false);
}
