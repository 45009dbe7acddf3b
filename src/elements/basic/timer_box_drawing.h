#pragma once
// What timers, comparison contacts, counters and shift registers share: the two text lines inside
// their box and the lookup text of their number operand.
#include <cstdint>
#include <string>

#include "platform/graphics/geometry.h"

class CRungElement;
class CRungParameters;
class ITagLookup;
class TCanvas;

namespace timer_box {

// The measures of the box, in unscaled pixels.
struct TBoxFrame {
    int W, S, L;
    double C;
    int d;  // side margin: the larger of 3 and the line width
    int g;  // text inset from the left of the cell
    int m;  // half the coil height
    int e;  // one pixel more on the right line when the line width is 1
    explicit TBoxFrame(const CRungParameters* parameters);
};

// The name line (mnemonic, a blank and operand 0, or its allocation number when tag names are
// hidden) and the preset line (operand 1) inside the box whose cell starts at the point.
void DrawNameAndPreset(const CRungElement& element, TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                       CRungParameters* parameters);

// The lookup text of operand `index`: a number operand 0 that begins with a digit gets the
// prefix of its operand kind (5 is looked up as T5, C5 ...); anything else is the operand itself.
std::string LookupWithPrefix(const CRungElement& element, int index, const char* prefix);

// A monitored value as the box shows it: its low 16 bits, four digits at least.
std::string FourDigitValue(uint32_t value);

} // namespace timer_box
