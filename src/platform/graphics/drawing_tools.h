#pragma once
// Pen, brush and font of a canvas. They are plain values: copying one keeps a setting to restore
// later, and the canvas hands them to its device as they are, so setting a property costs no
// more than a store.
#include "platform/graphics/color.h"

#include <string>
#include <utility>

enum TPenStyle : unsigned char { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

// How the pen combines with what is already drawn (the binary raster operations).
enum TPenMode : unsigned char {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, pmMergeNotPen,
    pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};

enum TBrushStyle : unsigned char { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

enum TFontStyle : unsigned char { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of font styles: TFontStyles() << fsBold << fsItalic.
class TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(TFontStyle s) : bits_(Bit(s)) {}

    constexpr bool Contains(TFontStyle s) const { return (bits_ & Bit(s)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr TFontStyles& operator<<(TFontStyle s) { bits_ |= Bit(s); return *this; }
    TFontStyles& operator>>(TFontStyle s);   // the tests' own
    constexpr TFontStyles operator|(TFontStyles o) const { TFontStyles r; r.bits_ = bits_ | o.bits_; return r; }
    constexpr unsigned char Bits() const { return bits_; }
    friend constexpr bool operator==(const TFontStyles&, const TFontStyles&) = default;

private:
    static constexpr unsigned char Bit(TFontStyle s) { return static_cast<unsigned char>(1u << s); }
    unsigned char bits_ = 0;
};
constexpr TFontStyles operator|(TFontStyle a, TFontStyle b) { return TFontStyles(a) | TFontStyles(b); }

class TPen {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor c) { color_ = c; }
    // Width 0 and 1 both draw one device pixel wide.
    int Width() const { return width_; }
    void SetWidth(int w) { width_ = w < 0 ? 0 : w; }
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle s) { style_ = s; }
    TPenMode Mode() const { return mode_; }
    void SetMode(TPenMode m) { mode_ = m; }

    friend bool operator==(const TPen&, const TPen&) = default;

private:
    TColor color_ = clBlack;
    int width_ = 1;
    TPenStyle style_ = psSolid;
    TPenMode mode_ = pmCopy;
};

class TBrush {
public:
    TColor Color() const { return color_; }
    // Choosing a colour makes a clear brush solid again, as the window system does.
    void SetColor(TColor c)
    {
        color_ = c;
        if (style_ == bsClear) style_ = bsSolid;
    }
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle s) { style_ = s; }

    friend bool operator==(const TBrush&, const TBrush&) = default;

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
};

// A font by name, size and colour. The size is kept as a pixel height with the usual sign
// convention: a negative Height is the character height without internal leading, a positive
// one the whole cell height; Size in points follows from Height and PixelsPerInch (and setting
// Size sets Height = -round(Size * PixelsPerInch / 72)).
class TFont {
public:
    static constexpr const char* DefaultName = "Sans";
    static constexpr int DefaultSize = 8;
    static constexpr int ScreenPixelsPerInch = 96;

    TFont() : name_(DefaultName) { SetSize(DefaultSize); }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    int Height() const { return height_; }
    void SetHeight(int h) { height_ = h; }
    int Size() const;
    void SetSize(int points);
    // Pixels per inch of the surface the font is measured for (the screen's, or the printer's
    // on a printer canvas). Changing it keeps Height and so changes Size.
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int ppi) { pixelsPerInch_ = ppi > 0 ? ppi : ScreenPixelsPerInch; }

    TColor Color() const { return color_; }
    void SetColor(TColor c) { color_ = c; }
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles s) { style_ = s; }

    // Same name, height, colour and style (the pixels per inch are a measuring context).
    friend bool operator==(const TFont& a, const TFont& b)
    {
        return a.height_ == b.height_ && a.color_ == b.color_ && a.style_ == b.style_ && a.name_ == b.name_;
    }

private:
    std::string name_;
    int height_ = 0;
    int pixelsPerInch_ = ScreenPixelsPerInch;
    TColor color_ = clWindowText;
    TFontStyles style_;
};

namespace varnolt_graphics_detail {
// Rounded a * b / c, halves away from zero (c must not be 0).
constexpr int MulDiv(int a, int b, int c)
{
    long long p = static_cast<long long>(a) * b;
    long long half = (c < 0 ? -c : c) / 2;
    bool negative = (p < 0) != (c < 0);
    long long q = ((p < 0 ? -p : p) + half) / (c < 0 ? -c : c);
    return static_cast<int>(negative ? -q : q);
}
} // namespace varnolt_graphics_detail

inline int TFont::Size() const { return -varnolt_graphics_detail::MulDiv(height_, 72, pixelsPerInch_); }
inline void TFont::SetSize(int points) { height_ = -varnolt_graphics_detail::MulDiv(points, pixelsPerInch_, 72); }
