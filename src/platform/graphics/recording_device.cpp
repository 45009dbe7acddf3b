#include "platform/graphics/recording_device.h"

#include "platform/graphics/font_model.h"
#include "platform/graphics/picture.h"

#include <cstdio>
#include <ostream>

namespace {

constexpr const char* kKindNames[] = {"Line", "Polyline", "Polygon", "Rectangle", "Ellipse", "Arc",
                                      "FillRect", "FrameRect", "Text", "Picture", "Clip"};
constexpr const char* kPenStyles[] = {"solid", "dash", "dot", "dashdot", "dashdotdot", "clear", "insideframe"};
constexpr const char* kPenModes[] = {"black", "white", "nop", "not", "copy", "notcopy", "mergepennot",
                                     "maskpennot", "mergenotpen", "masknotpen", "merge", "notmerge",
                                     "mask", "notmask", "xor", "notxor"};
constexpr const char* kBrushStyles[] = {"solid", "clear", "horizontal", "vertical", "fdiagonal",
                                        "bdiagonal", "cross", "diagcross"};

std::string PointText(TPoint p)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "(%d,%d)", p.x, p.y);
    return buf;
}
std::string RectText(const TRect& r) { return PointText(r.TopLeft()) + "-" + PointText(r.BottomRight()); }

std::string PenText(const TPen& p)
{
    return "pen{" + ColorToString(p.Color()) + " w" + std::to_string(p.Width()) + " " + kPenStyles[p.Style()] +
           " " + kPenModes[p.Mode()] + "}";
}

std::string BrushText(const TBrush& b) { return "brush{" + ColorToString(b.Color()) + " " + kBrushStyles[b.Style()] + "}"; }

std::string FontText(const TFont& f)
{
    std::string s = "font{" + f.Name() + " h" + std::to_string(f.Height()) + " " + ColorToString(f.Color());
    const char* names[] = {" bold", " italic", " underline", " strikeout"};
    for (int i = fsBold; i <= fsStrikeOut; ++i)
        if (f.Style().Contains(static_cast<TFontStyle>(i))) s += names[i];
    return s + "}";
}

std::string PointsText(const std::vector<TPoint>& pts)
{
    std::string s;
    for (const TPoint& p : pts) {
        if (!s.empty()) s += ' ';
        s += PointText(p);
    }
    return s;
}

} // namespace

const char* CanvasOpKindName(TCanvasOpKind kind) { return kKindNames[static_cast<int>(kind)]; }

std::string ColorToString(TColor c)
{
    if (const char* name = ColorName(c)) return name;
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(c));
    return buf;
}

std::string ToString(const TCanvasOp& op)
{
    std::string s = CanvasOpKindName(op.kind);
    switch (op.kind) {
    case TCanvasOpKind::Line:
        return s + " " + PointText(op.p1) + "-" + PointText(op.p2) + " " + PenText(op.pen);
    case TCanvasOpKind::Polyline:
        return s + " " + PointsText(op.points) + " " + PenText(op.pen);
    case TCanvasOpKind::Polygon:
        return s + " " + PointsText(op.points) + " " + PenText(op.pen) + " " + BrushText(op.brush);
    case TCanvasOpKind::Rectangle:
    case TCanvasOpKind::Ellipse:
        return s + " " + RectText(op.rect) + " " + PenText(op.pen) + " " + BrushText(op.brush);
    case TCanvasOpKind::Arc:
        return s + " " + RectText(op.rect) + " from " + PointText(op.p1) + " to " + PointText(op.p2) + " " +
               PenText(op.pen);
    case TCanvasOpKind::FillRect:
    case TCanvasOpKind::FrameRect:
        return s + " " + RectText(op.rect) + " " + BrushText(op.brush);
    case TCanvasOpKind::Text:
        s += " " + PointText(op.p1) + " \"" + op.text + "\" " + FontText(op.font) + " " + BrushText(op.brush);
        if (op.clipped) s += " clip " + RectText(op.clip);
        return s;
    case TCanvasOpKind::Picture:
        return s + " #" + std::to_string(op.picture) + " at " + PointText(op.p1) + " size " +
               std::to_string(op.rect.Width()) + "x" + std::to_string(op.rect.Height()) +
               (op.enabled ? "" : " disabled");
    case TCanvasOpKind::Clip:
        return s + (op.clipped ? " " + RectText(op.clip) : std::string(" none"));
    }
    return s;
}

std::ostream& operator<<(std::ostream& os, const TCanvasOp& op) { return os << ToString(op); }
void PrintTo(const TCanvasOp& op, std::ostream* os) { *os << ToString(op); }

TCanvasOp TCanvasOp::MakeLine(TPoint from, TPoint to, const TPen& pen)
{
    TCanvasOp op;
    op.kind = TCanvasOpKind::Line;
    op.p1 = from;
    op.p2 = to;
    op.pen = pen;
    return op;
}

TCanvasOp TCanvasOp::MakeRectangle(const TRect& r, const TPen& pen, const TBrush& brush)
{
    TCanvasOp op;
    op.kind = TCanvasOpKind::Rectangle;
    op.rect = r;
    op.pen = pen;
    op.brush = brush;
    return op;
}

TCanvasOp TCanvasOp::MakeFillRect(const TRect& r, const TBrush& brush)
{
    TCanvasOp op;
    op.kind = TCanvasOpKind::FillRect;
    op.rect = r;
    op.brush = brush;
    return op;
}

TCanvasOp TCanvasOp::MakeText(TPoint at, std::string text, const TFont& font, const TBrush& brush)
{
    TCanvasOp op;
    op.kind = TCanvasOpKind::Text;
    op.p1 = at;
    op.text = std::move(text);
    op.font = font;
    op.brush = brush;
    return op;
}

TRecordingDevice::TRecordingDevice(int pixelsPerInch, TRect bounds)
    : pixelsPerInch_(pixelsPerInch), bounds_(bounds)
{
    for (int i = 0; i < sciCount; ++i) palette_[i] = DefaultSystemColor(i);
}

TCanvasOps TRecordingDevice::TakeOps()
{
    TCanvasOps out;
    out.swap(ops_);
    return out;
}

TCanvasOps TRecordingDevice::OfKind(TCanvasOpKind kind) const
{
    TCanvasOps out;
    for (const TCanvasOp& op : ops_)
        if (op.kind == kind) out.push_back(op);
    return out;
}

std::size_t TRecordingDevice::CountOf(TCanvasOpKind kind) const
{
    std::size_t n = 0;
    for (const TCanvasOp& op : ops_) n += op.kind == kind;
    return n;
}

std::vector<std::string> TRecordingDevice::Texts() const
{
    std::vector<std::string> out;
    for (const TCanvasOp& op : ops_)
        if (op.kind == TCanvasOpKind::Text) out.push_back(op.text);
    return out;
}

const TCanvasOp* TRecordingDevice::FindText(std::string_view text) const
{
    for (const TCanvasOp& op : ops_)
        if (op.kind == TCanvasOpKind::Text && op.text == text) return &op;
    return nullptr;
}

std::string TRecordingDevice::Dump() const
{
    std::string s;
    for (std::size_t i = 0; i < ops_.size(); ++i) s += std::to_string(i) + ": " + ToString(ops_[i]) + "\n";
    return s;
}

void TRecordingDevice::SetSystemColor(int index, TColor c)
{
    if (index >= 0 && index < sciCount) palette_[index] = c;
}

TColor TRecordingDevice::SystemColor(int index) const
{
    return index >= 0 && index < sciCount ? palette_[index] : clBlack;
}

TSize TRecordingDevice::TextExtent(const TFont& font, std::string_view text) const
{
    return ModelTextExtent(font, text);
}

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
    op.rect = ::Bounds(at.x, at.y, picture.Width(), picture.Height());
    op.enabled = enabled;
}

void TRecordingDevice::SetClipRect(const TRect* rect)
{
    TCanvasOp& op = Add(TCanvasOpKind::Clip);
    if (rect) {
        op.clipped = true;
        op.clip = *rect;
    }
}
