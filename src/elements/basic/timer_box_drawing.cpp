/*
 * Supplies the measures, text lines and text conversions that box-shaped elements share. TBoxFrame
 * derives its margins from the rung parameters, and DrawNameAndPreset uses them to place both text
 * lines, scaling only when it draws.
 */
#include "elements/basic/timer_box_drawing.h"

#include <cctype>
#include <cstdio>

#include "elements/element_drawing.h"
#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"

using namespace element_drawing;

namespace timer_box {

// Members are initialised in declaration order, so L and d must stay declared before g. A line
// width of 1 gives d = 3, g = 0 + 3 + 3 = 6 and e = 1.
TBoxFrame::TBoxFrame(const CRungParameters* parameters)
    : W(parameters->GetCoilWidth()), S(parameters->GetCoilHeight()), L(parameters->GetLineWidth()),
      C(parameters->GetCharacterHeight()), d(L > 3 ? L : 3), g(L / 2 + d + 3), m(S / 2), e(L == 1 ? 1 : 0)
{
}

void DrawNameAndPreset(const CRungElement& element, TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                       CRungParameters* parameters)
{
    const TBoxFrame f(parameters);
    const double s = ScaleOf(canvas);
    std::string number = element.GetOperand(0);
    // Without a symbol lookup the operand text is shown as it stands.
    if (!parameters->GetShowTagName() && symbols)
        number = symbols->GetAllocationNumber(number);
    element.DisplayCoilName(canvas, TWinPoint(point.x + f.g, point.y), element.GetCoilName() + " " + number,
                            parameters);

    TTextToolsKeeper keep(canvas);
    canvas->Brush.SetStyle(bsClear);
    canvas->Font.SetColor(parameters->GetCoilNameColor());
    const int presetY = static_cast<int>(point.y + f.L + f.C);
    canvas->TextOut(Scaled(point.x + f.g, s), Scaled(presetY, s), element.GetOperand(1));
}

std::string LookupWithPrefix(const CRungElement& element, int index, const char* prefix)
{
    const std::string operand = element.GetOperand(index);
    if (operand.empty())
        return std::string();
    // Only operand 0 is prefixed, so a preset of "100" stays "100".
    if (index == 0 && std::isdigit(static_cast<unsigned char>(operand[0])))
        return prefix + operand;
    return operand;
}

std::string FourDigitValue(uint32_t value)
{
    char text[16];
    // The inner cast drops the high bits: 70000 shows as 4464, 7 as 0007, and 65535 keeps its five
    // digits.
    std::snprintf(text, sizeof text, "%04u", static_cast<unsigned>(static_cast<uint16_t>(value)));
    return text;
}

} // namespace timer_box
