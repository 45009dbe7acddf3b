/*
 * Turns drawing calls into a list of operations, one entry for each call, in drawing order. Pens,
 * brushes, fonts, points and text are copied into the entry, so the caller may change or free its
 * own afterwards. Taking the list at the end of a page leaves the device ready for the next one;
 * measuring text records nothing.
 */
#include "platform/graphics/recording_device.h"

#include "platform/graphics/font_model.h"
#include "platform/graphics/picture.h"

TRecordingDevice::TRecordingDevice(int pixelsPerInch, TRect bounds)
    : pixelsPerInch_(pixelsPerInch), bounds_(bounds)
{
}

TCanvasOps TRecordingDevice::TakeOps()
{
    TCanvasOps out;
    // Swapping with a new list leaves ops_ certain to be empty, which a plain move would not
    // promise.
    out.swap(ops_);
    return out;
}

TSize TRecordingDevice::TextExtent(const TFont& font, std::string_view text) const
{
    return ModelTextExtent(font, text);
}

// The reference is good only until the next Add, which may move the whole vector. Fields the
// caller does not fill keep their defaults.
TCanvasOp& TRecordingDevice::Add(TCanvasOpKind kind)
{
    TCanvasOp& op = ops_.emplace_back();
    op.kind = kind;
    return op;
}

void TRecordingDevice::Line(const TPen& pen, TPoint from, TPoint to)
{
    TCanvasOp& op = Add(TCanvasOpKind::Line);
    op.pen = pen;
    op.p1 = from;
    op.p2 = to;
}

void TRecordingDevice::Polyline(const TPen& pen, const TPoint* points, int count)
{
    TCanvasOp& op = Add(TCanvasOpKind::Polyline);
    op.pen = pen;
    // A null pointer or a count below 1 still records the operation, just without points.
    if (points && count > 0) op.points.assign(points, points + count);
}

void TRecordingDevice::Polygon(const TPen& pen, const TBrush& brush, const TPoint* points, int count)
{
    TCanvasOp& op = Add(TCanvasOpKind::Polygon);
    op.pen = pen;
    op.brush = brush;
    if (points && count > 0) op.points.assign(points, points + count);
}

void TRecordingDevice::Rectangle(const TPen& pen, const TBrush& brush, const TRect& rect)
{
    TCanvasOp& op = Add(TCanvasOpKind::Rectangle);
    op.pen = pen;
    op.brush = brush;
    op.rect = rect;
}

void TRecordingDevice::Ellipse(const TPen& pen, const TBrush& brush, const TRect& rect)
{
    TCanvasOp& op = Add(TCanvasOpKind::Ellipse);
    op.pen = pen;
    op.brush = brush;
    op.rect = rect;
}

void TRecordingDevice::Arc(const TPen& pen, const TRect& rect, TPoint start, TPoint end)
{
    TCanvasOp& op = Add(TCanvasOpKind::Arc);
    op.pen = pen;
    op.rect = rect;
    op.p1 = start;
    op.p2 = end;
}

void TRecordingDevice::FillRect(const TBrush& brush, const TRect& rect)
{
    TCanvasOp& op = Add(TCanvasOpKind::FillRect);
    op.brush = brush;
    op.rect = rect;
}

void TRecordingDevice::FrameRect(const TBrush& brush, const TRect& rect)
{
    TCanvasOp& op = Add(TCanvasOpKind::FrameRect);
    op.brush = brush;
    op.rect = rect;
}

void TRecordingDevice::Text(const TFont& font, const TBrush& brush, TPoint at, std::string_view text, const TRect* clip)
{
    TCanvasOp& op = Add(TCanvasOpKind::Text);
    op.font = font;
    op.brush = brush;
    op.p1 = at;
    op.text.assign(text);
    // The rectangle is copied because the pointer belongs to the caller; null leaves the entry
    // unclipped.
    if (clip) {
        op.clipped = true;
        op.clip = *clip;
    }
}

void TRecordingDevice::DrawPicture(TPoint at, const TPicture& picture, bool enabled)
{
    TCanvasOp& op = Add(TCanvasOpKind::Picture);
    op.p1 = at;
    op.picture = picture.ResourceId();
    // The leading :: picks the free function, which the member Bounds() would otherwise hide. A 16
    // by 16 picture at (10, 20) gives 10, 20, 26, 36.
    op.rect = ::Bounds(at.x, at.y, picture.Width(), picture.Height());
    op.enabled = enabled;
}

void TRecordingDevice::SetClipRect(const TRect* rect)
{
    // Removing the clip is recorded too; clipped tells it apart from setting an empty rectangle.
    TCanvasOp& op = Add(TCanvasOpKind::Clip);
    if (rect) {
        op.clipped = true;
        op.clip = *rect;
    }
}
