#pragma once
// The narrow interface a canvas draws on. A device receives every drawing operation with the
// pen, brush and font already resolved (system colours replaced by the device's palette), and
// answers text metrics for a font. The recording device (tests), the Qt painter and the printer
// implement it.
#include "platform/graphics/drawing_tools.h"
#include "platform/graphics/graphics_types.h"

#include <string_view>

class TPicture;

class ICanvasDevice {
public:
    virtual ~ICanvasDevice() = default;

    // Resolution of the surface (96 for the screen; a printer's is higher).
    virtual int PixelsPerInch() const = 0;
    // The whole drawable area: what ClipRect answers while no clip rectangle is set.
    virtual TRect Bounds() const = 0;
    // The device's colour for a system colour index; the headless palette by default.
    virtual TColor SystemColor(int index) const { return DefaultSystemColor(index); }

    // Size of a text in the font: width of the string and height of a line.
    virtual TSize TextExtent(const TFont& font, std::string_view text) const = 0;

    // One line from `from` to `to`; the end point itself is not drawn.
    virtual void Line(const TPen& pen, TPoint from, TPoint to) = 0;
    virtual void Polyline(const TPen& pen, const TPoint* points, int count) = 0;
    // Outlined with the pen, filled with the brush (unless the brush is clear).
    virtual void Polygon(const TPen& pen, const TBrush& brush, const TPoint* points, int count) = 0;
    virtual void Rectangle(const TPen& pen, const TBrush& brush, const TRect& rect) = 0;
    virtual void Ellipse(const TPen& pen, const TBrush& brush, const TRect& rect) = 0;
    // The arc of the ellipse bounded by rect, counter-clockwise from the ray towards start to the
    // ray towards end.
    virtual void Arc(const TPen& pen, const TRect& rect, TPoint start, TPoint end) = 0;
    // Fills rect with the brush; no outline.
    virtual void FillRect(const TBrush& brush, const TRect& rect) = 0;
    // A one-pixel frame around rect in the brush's colour.
    virtual void FrameRect(const TBrush& brush, const TRect& rect) = 0;
    // Text with its top-left at `at`; the background is filled with the brush unless it is clear.
    // With a clip rectangle (TextRect) nothing outside it is drawn, background included.
    virtual void Text(const TFont& font, const TBrush& brush, TPoint at, std::string_view text, const TRect* clip) = 0;
    // A picture with its top-left at `at`; a disabled one is drawn greyed.
    virtual void DrawPicture(TPoint at, const TPicture& picture, bool enabled) = 0;
    // Limits all later drawing to rect; nullptr removes the limit.
    virtual void SetClipRect(const TRect* rect) = 0;
};
