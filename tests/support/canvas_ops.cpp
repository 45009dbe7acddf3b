/*
 * Turns recorded canvas operations into text, and searches, counts and builds them for comparison.
 * ToString picks the fields to show by the operation's kind and leaves points, rectangles, pens,
 * brushes and fonts to small helpers, with the tools' colours going through ColorToString; DumpOps
 * and the stream printers rely on ToString. The query functions walk the device's list in order
 * and leave it unchanged. A separate recording device at the end answers system colour requests
 * from a palette that tests can alter.
 */
#include "support/canvas_ops.h"

#include <cstdio>
#include <ostream>

namespace {

struct NamedColor {
    TColor color;
    const char* name;
};

// Searched from the top, so the earlier entry gives the name if two constants share a value. A
// colour left out here is printed as a hex number.
constexpr NamedColor kNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clNone, "clNone"}, {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"}, {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
};

// The name of a named colour ("clRed", "clBtnFace"), else nullptr.
const char* ColorName(TColor c)
{
    for (const NamedColor& n : kNames)
        if (n.color == c) return n.name;
    return nullptr;
}

// Indexed by the numeric value of TCanvasOpKind without a range check, so the order must follow
// the enumerators. A new kind needs a name here and a case in ToString.
constexpr const char* kKindNames[] = {"Line", "Polyline", "Polygon", "Rectangle", "Ellipse", "Arc",
                                      "FillRect", "FrameRect", "Text", "Picture", "Clip"};
// This table and the two below are indexed directly by the style or mode value, so their order is
// that of the enumerators and must change with them.
constexpr const char* kPenStyles[] = {"solid", "dash", "dot", "dashdot", "dashdotdot", "clear", "insideframe"};
constexpr const char* kPenModes[] = {"black", "white", "nop", "not", "copy", "notcopy", "mergepennot",
                                     "maskpennot", "mergenotpen", "masknotpen", "merge", "notmerge",
                                     "mask", "notmask", "xor", "notxor"};
constexpr const char* kBrushStyles[] = {"solid", "clear", "horizontal", "vertical", "fdiagonal",
                                        "bdiagonal", "cross", "diagcross"};

std::string PointText(TPoint p)
{
    // Room enough for the longest result: two 32-bit numbers of up to 11 characters, three of
    // punctuation and the closing zero make 26.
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
    // The style's own value picks the word, so fsBold has to be 0 and the others follow in the
    // order of names. Bold and underline together give " bold underline".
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

std::string ColorToString(TColor c)
{
    if (const char* name = ColorName(c)) return name;
    char buf[16];
    // The cast is there because %X takes an unsigned value. An unnamed 0x00123456 comes out as
    // "$00123456", nine characters that fit the buffer with their closing zero.
    std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(c));
    return buf;
}

// Prints only what is chosen for the kind, so two operations that differ in another field read the
// same: a Line's brush, for example, does not show.
std::string ToString(const TCanvasOp& op)
{
    std::string s = kKindNames[static_cast<int>(op.kind)];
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
        // The position comes from p1 and only the width and height from rect, so where rect itself
        // lies is not shown.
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

TCanvasOps OpsOfKind(const TRecordingDevice& device, TCanvasOpKind kind)
{
    TCanvasOps out;
    for (const TCanvasOp& op : device.Ops())
        if (op.kind == kind) out.push_back(op);
    return out;
}

std::size_t CountOfKind(const TRecordingDevice& device, TCanvasOpKind kind)
{
    std::size_t n = 0;
    for (const TCanvasOp& op : device.Ops()) n += op.kind == kind;
    return n;
}

std::vector<std::string> DrawnTexts(const TRecordingDevice& device)
{
    std::vector<std::string> out;
    for (const TCanvasOp& op : device.Ops())
        if (op.kind == TCanvasOpKind::Text) out.push_back(op.text);
    return out;
}

// The pointer leads into the device's own list, so it should not be kept once more is drawn.
const TCanvasOp* FindDrawnText(const TRecordingDevice& device, std::string_view text)
{
    for (const TCanvasOp& op : device.Ops())
        if (op.kind == TCanvasOpKind::Text && op.text == text) return &op;
    return nullptr;
}

std::string DumpOps(const TRecordingDevice& device)
{
    std::string s;
    for (std::size_t i = 0; i < device.Ops().size(); ++i)
        s += std::to_string(i) + ": " + ToString(device.Ops()[i]) + "\n";
    return s;
}

// This and the builders below set only fields their kind is printed with; the rest keep the
// defaults of a fresh TCanvasOp.
TCanvasOp LineOp(TPoint from, TPoint to, const TPen& pen)
{
    TCanvasOp op;
    op.kind = TCanvasOpKind::Line;
    op.p1 = from;
    op.p2 = to;
    op.pen = pen;
    return op;
}

TCanvasOp RectangleOp(const TRect& r, const TPen& pen, const TBrush& brush)
{
    TCanvasOp op;
    op.kind = TCanvasOpKind::Rectangle;
    op.rect = r;
    op.pen = pen;
    op.brush = brush;
    return op;
}

TCanvasOp FillRectOp(const TRect& r, const TBrush& brush)
{
    TCanvasOp op;
    op.kind = TCanvasOpKind::FillRect;
    op.rect = r;
    op.brush = brush;
    return op;
}

TCanvasOp TextOp(TPoint at, std::string text, const TFont& font, const TBrush& brush)
{
    TCanvasOp op;
    op.kind = TCanvasOpKind::Text;
    op.p1 = at;
    op.text = std::move(text);
    op.font = font;
    op.brush = brush;
    return op;
}

TPaletteRecordingDevice::TPaletteRecordingDevice()
{
    // Every entry is filled, so SystemColor has a defined answer before a test sets its own.
    for (int i = 0; i < sciCount; ++i) palette_[i] = DefaultSystemColor(i);
}

void TPaletteRecordingDevice::SetSystemColor(int index, TColor c)
{
    // An index outside 0 to sciCount - 1 is ignored here and read as clBlack by SystemColor.
    if (index >= 0 && index < sciCount) palette_[index] = c;
}

TColor TPaletteRecordingDevice::SystemColor(int index) const
{
    return index >= 0 && index < sciCount ? palette_[index] : clBlack;
}
