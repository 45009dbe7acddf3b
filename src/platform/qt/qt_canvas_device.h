#pragma once
// The canvas device that draws with a QPainter: on a paint box's or form's surface, on an
// offscreen image, or on a printer page. Pen modes other than copy become raster operations
// where the surface supports them (images and the windows' backing store), so XOR rubber bands
// erase themselves exactly as they do on the desktop.
#include "platform/graphics/canvas_device.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRect>

#include <memory>
#include <string>
#include <unordered_map>

class TQtCanvasDevice : public ICanvasDevice {
public:
    // What the system colours become on this surface.
    enum class Palette { Screen, Paper };

    // Draws with painter (not owned; it must stay active while the device is used) inside
    // bounds, at pixelsPerInch.
    TQtCanvasDevice(QPainter* painter, const QRect& bounds, int pixelsPerInch, Palette palette = Palette::Screen);
    ~TQtCanvasDevice() override;
    TQtCanvasDevice(const TQtCanvasDevice&) = delete;
    TQtCanvasDevice& operator=(const TQtCanvasDevice&) = delete;

    // Points the device at another painter (a new paint event, the next printed page); the
    // clip rectangle set through SetClipRect is applied again.
    void Reset(QPainter* painter, const QRect& bounds);

    int PixelsPerInch() const override { return pixelsPerInch_; }
    TRect Bounds() const override;
    TColor SystemColor(int index) const override;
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

    // The QFont a model font becomes (cached).
    const QFont& QtFont(const TFont& font) const;

private:
    struct FontEntry {
        QFont font;
        std::unique_ptr<QFontMetrics> metrics;
    };

    // Sets painter pen, brush and composition for a shape; false when nothing would show.
    bool ApplyPen(const TPen& pen);
    void ApplyBrush(const TBrush& brush);
    void ApplyMode(QPainter::CompositionMode mode);
    const FontEntry& Font(const TFont& font) const;
    QColor PenColor(const TPen& pen) const;

    QPainter* painter_;
    QRect bounds_;
    int pixelsPerInch_;
    Palette palette_;
    bool rasterOps_ = false;
    bool clipped_ = false;
    QRect clip_;

    // What the painter holds now, so a run of operations with the same tools sets nothing.
    TPen lastPen_;
    TBrush lastBrush_;
    bool penValid_ = false, brushValid_ = false;
    QPainter::CompositionMode mode_ = QPainter::CompositionMode_SourceOver;

    mutable std::unordered_map<std::string, FontEntry> fonts_;
    mutable std::string fontKey_;
    mutable const FontEntry* lastFont_ = nullptr;
    mutable TFont lastFontValue_;
    std::unordered_map<const void*, QImage> pictures_;
};
