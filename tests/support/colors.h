#pragma once
// The red, green and blue parts of a colour stored as 0x00BBGGRR.
#include "platform/graphics/color.h"

constexpr int GetRValue(TColor c) { return c & 0xFF; }
constexpr int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(TColor c) { return (c >> 16) & 0xFF; }
