#pragma once
// A canvas: the drawing tools (Pen, Brush, Font), the pen position and the clip rectangle, over
// a device that does the drawing. Every operation hands the device the tools as they are set at
// that moment, with system colours resolved; a canvas without a device draws nothing and
// measures text with the headless font model.
#include "platform/graphics/canvas_device.h"
#include "platform/graphics/color.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/graphics/font_model.h"
#include "platform/graphics/graphics_types.h"

#include <initializer_list>
#include <string_view>

class TPicture;

class TCanvas {
public:
    TCanvas() = default;
    explicit TCanvas(ICanvasDevice* device) : device_(device) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // The tools: set them freely; a copy keeps a setting to restore later.
    TPen Pen;
    TBrush Brush;
    TFont Font;

    ICanvasDevice* Device() const { return device_; }
    // Points the canvas at another surface (a paint box gets its device for each paint). The
    // clip rectangle, if set, carries over to the new device.
    void SetDevice(ICanvasDevice* device);

    TPoint PenPos() const;   // the tests' own
    void SetPenPos(TPoint p) { penPos_ = p; }
    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    // A line from the pen position to (x, y), which becomes the pen position.
    void LineTo(int x, int y)
    {
        TPoint to(x, y);
        if (device_) device_->Line(ResolvedPen(), penPos_, to);
        penPos_ = to;
    }
    // Lines through count points (not through the pen position, which stays).
    void Polyline(const TPoint* points, int count);   // the tests' own
    void Polyline(std::initializer_list<TPoint> points);   // the tests' own
    void Polygon(const TPoint* points, int count);   // the tests' own
    void Polygon(std::initializer_list<TPoint> points);   // the tests' own

    void Rectangle(int x1, int y1, int x2, int y2) { Rectangle(TRect(x1, y1, x2, y2)); }
    void Rectangle(const TRect& r)
    {
        if (device_) device_->Rectangle(ResolvedPen(), ResolvedBrush(), r);
    }
    void FillRect(const TRect& r)
    {
        if (device_) device_->FillRect(ResolvedBrush(), r);
    }
    void FrameRect(const TRect& r)
    {
        if (device_) device_->FrameRect(ResolvedBrush(), r);
    }
    void Ellipse(int x1, int y1, int x2, int y2) { Ellipse(TRect(x1, y1, x2, y2)); }
    void Ellipse(const TRect& r)
    {
        if (device_) device_->Ellipse(ResolvedPen(), ResolvedBrush(), r);
    }
    // The arc of the ellipse in (x1, y1)-(x2, y2), counter-clockwise from the ray towards
    // (x3, y3) to the ray towards (x4, y4).
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);   // the tests' own

    // Text with its top-left at (x, y); afterwards the pen position is at its right end.
    void TextOut(int x, int y, std::string_view text);
    // Text at (x, y), cut off at the edges of rect; the brush fills rect behind it unless clear.
    void TextRect(const TRect& rect, int x, int y, std::string_view text);
    TSize TextExtent(std::string_view text) const;
    int TextWidth(std::string_view text) const { return TextExtent(text).cx; }
    int TextHeight(std::string_view text) const { return TextExtent(text).cy; }

    void Draw(int x, int y, const TPicture& picture, bool enabled = true)
    {
        if (device_) device_->DrawPicture(TPoint(x, y), picture, enabled);
    }

    // The device's resolution; without a device, the font's.
    int PixelsPerInch() const;   // the tests' own

    // The area drawing may reach: the clip rectangle when one is set, else the whole device.
    TRect ClipRect() const;   // the tests' own
    bool HasClipRect() const;   // the tests' own
    void SetClipRect(const TRect& rect);   // the tests' own
    void ClearClipRect();

    // The colour the device shows for c (system colours resolved).
    TColor ResolveColor(TColor c) const
    {
        if (!IsSystemColor(c)) return c;
        return device_ ? device_->SystemColor(SystemColorIndex(c)) : DefaultSystemColor(SystemColorIndex(c));
    }

private:
    const TPen& ResolvedPen()
    {
        if (!IsSystemColor(Pen.Color())) return Pen;
        pen_ = Pen;
        pen_.SetColor(ResolveColor(Pen.Color()));
        return pen_;
    }
    const TBrush& ResolvedBrush()
    {
        if (!IsSystemColor(Brush.Color())) return Brush;
        brush_ = Brush;
        brush_.SetColor(ResolveColor(Brush.Color()));
        brush_.SetStyle(Brush.Style());
        return brush_;
    }
    const TFont& ResolvedFont();

    ICanvasDevice* device_ = nullptr;
    TPoint penPos_;
    TRect clip_;
    bool clipped_ = false;
    // Scratch copies for resolving system colours, kept to avoid allocating per operation.
    TPen pen_;
    TBrush brush_;
    TFont font_;
};
