/*
 * Derives text size from font height and the bold style alone.
 */
#include "platform/graphics/font_model.h"

int ModelFontEm(const TFont& font)
{
    int h = font.Height();
    // At 96 pixels per inch this gives 8 * 96 / 72, rounded to 11.
    if (h == 0) return varnolt_graphics_detail::MulDiv(TFont::DefaultSize, font.PixelsPerInch(), 72);
    return h < 0 ? -h : h;
}

int ModelCharAdvance(const TFont& font)
{
    // Rounds up: em 11 advances 6, or 7 in bold.
    int advance = (ModelFontEm(font) + 1) / 2;
    if (advance < 1) advance = 1;
    if (font.Style().Contains(fsBold)) ++advance;
    return advance;
}

TSize ModelTextExtent(const TFont& font, std::string_view text)
{
    return TSize(static_cast<int>(text.size()) * ModelCharAdvance(font), ModelFontEm(font));
}
