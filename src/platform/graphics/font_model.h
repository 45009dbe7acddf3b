#pragma once
// The deterministic font model that headless drawing measures text with, so that tests can
// assert centring and alignment exactly:
//   em      = |Height| of the font (a Height of 0 means the default size at its pixels per inch);
//   height  = em for every text, the empty one included;
//   width   = number of bytes x advance, where advance = (em + 1) / 2, at least 1, plus 1 for a
//             bold font.
// Name, italic and underline do not change the metrics.
#include "platform/graphics/drawing_tools.h"
#include "platform/graphics/graphics_types.h"

#include <string_view>

int ModelFontEm(const TFont& font);
int ModelCharAdvance(const TFont& font);
TSize ModelTextExtent(const TFont& font, std::string_view text);
