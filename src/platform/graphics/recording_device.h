#pragma once
// A canvas device that records what is drawn: the headless printer's pages. Each operation keeps
// the pen, brush and font it was drawn with (system colours already resolved); operations compare
// with ==. Text is measured with the headless font model (font_model.h).
#include "platform/graphics/canvas_device.h"

#include <string>
#include <vector>

enum class TCanvasOpKind : unsigned char {
    Line,       // p1 -> p2
    Polyline,   // points
    Polygon,    // points, filled with brush
    Rectangle,  // rect, pen and brush
    Ellipse,    // rect, pen and brush
    Arc,        // rect, from p1 to p2
    FillRect,   // rect, brush
    FrameRect,  // rect, brush
    Text,       // text at p1 with font and brush; clipped to clip when clipped (TextRect)
    Picture,    // picture number at p1, its size in rect, enabled
    Clip        // the clip rectangle set (clipped) or removed (!clipped)
};

struct TCanvasOp {
    TCanvasOpKind kind = TCanvasOpKind::Line;
    TPen pen;              // Line, Polyline, Polygon, Rectangle, Ellipse, Arc
    TBrush brush;          // Polygon, Rectangle, Ellipse, FillRect, FrameRect, Text
    TFont font;            // Text
    TPoint p1, p2;
    TRect rect;
    std::vector<TPoint> points;
    std::string text;
    bool clipped = false;  // Text (TextRect) and Clip
    TRect clip;
    int picture = 0;       // Picture: the resource number (0 for a picture not from a resource)
    bool enabled = true;   // Picture

    friend bool operator==(const TCanvasOp&, const TCanvasOp&);   // the tests' own
};

using TCanvasOps = std::vector<TCanvasOp>;

class TRecordingDevice : public ICanvasDevice {
public:
    static constexpr int DefaultWidth = 1024;
    static constexpr int DefaultHeight = 768;

    explicit TRecordingDevice(int pixelsPerInch = TFont::ScreenPixelsPerInch,
                              TRect bounds = TRect(0, 0, DefaultWidth, DefaultHeight));

    // What was drawn, in order.
    const TCanvasOps& Ops() const;   // the tests' own
    std::size_t Count() const;   // the tests' own
    const TCanvasOp& operator[](std::size_t i) const;   // the tests' own
    const TCanvasOp& Last() const;   // the tests' own
    void Clear() { ops_.clear(); }
    // Hands over the operations and starts a new empty list.
    TCanvasOps TakeOps();

    void SetPixelsPerInch(int ppi) { pixelsPerInch_ = ppi; }
    void SetBounds(const TRect& r) { bounds_ = r; }

    int PixelsPerInch() const override { return pixelsPerInch_; }
    TRect Bounds() const override { return bounds_; }
    TSize TextExtent(const TFont& font, std::string_view text) const override;

    void Line(const TPen& pen, TPoint from, TPoint to) override;
    void Polyline(const TPen& pen, const TPoint* points, int count) override;
    void Polygon(const TPen& pen, const TBrush& brush, const TPoint* points, int count) override;
    void Rectangle(const TPen& pen, const TBrush& brush, const TRect& rect) override;
    void Ellipse(const TPen& pen, const TBrush& brush, const TRect& rect) override;
    void Arc(const TPen& pen, const TRect& rect, TPoint start, TPoint end) override;
    void FillRect(const TBrush& brush, const TRect& rect) override;
    void FrameRect(const TBrush& brush, const TRect& rect) override;
    void Text(const TFont& font, const TBrush& brush, TPoint at, std::string_view text, const TRect* clip) override;
    void DrawPicture(TPoint at, const TPicture& picture, bool enabled) override;
    void SetClipRect(const TRect* rect) override;

private:
    TCanvasOp& Add(TCanvasOpKind kind);

    TCanvasOps ops_;
    int pixelsPerInch_;
    TRect bounds_;
};
