/*
 * Draws the monitored state of one timer instruction on top of what its base class draws. When the
 * watched value is on, refused or not yet read, the box is filled with a matching colour and its
 * texts are drawn again, because the fill covers them. When the value is off, the base drawing
 * stands alone.
 */
#include <algorithm>
#include <cstring>

#include "elements/basic/element_identity.h"
#include "elements/element_drawing.h"
#include "elements/kvx/kvx_instructions.h"
#include "foundation/rung_parameters.h"

using namespace element_drawing;

namespace {
constexpr int kTimerCoilType = 1203;
}

CT10MS::CT10MS(TWinPoint position) : CWGE(position, KvxDescriptor(kTimerCoilType)) {}

// Value 3 decides the state through its lowest bit only, so 2 counts as off and 3 as on. Refused
// is tested before not read, and either one paints the box without looking at the bit.
void CT10MS::MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point, const ITagLookup* symbols,
                         CRungParameters* parameters) const
{
    CWGE::MonitorCoil(canvas, monitorCanvas, point, symbols, parameters);
    const bool refused = IsCurrentValueRefused(3);
    const bool notRead = !refused && IsCurrentValueNotRead(3);
    if (!refused && !notRead && (GetCurrentValue(3) & 1u) == 0)
        return;
    TCanvas* fill = monitorCanvas ? monitorCanvas : canvas;
    const double s = ScaleOf(canvas);
    const int W = parameters->GetCoilWidth();
    const int L = parameters->GetLineWidth();
    const int H = parameters->GetCoilHeight();
    const double h = parameters->GetCharacterHeight();
    const int b = std::max(L, 3);
    const int n = Size().width;
    const int w = n * W + (n - 1) * L - 2 * b;
    // Left of the first column the box would reach into the left rail.
    const int x0 = std::max(point.x, W);

    // The fill goes to the monitor canvas when there is one, while the texts below go to the main
    // canvas in either case.
    fill->Brush.SetColor(refused ? kRefusedStateColor : notRead ? kNotReadStateColor : MonitorCoilOnStatusBrush);
    Rectangle(fill, s, x0 + b, point.y, x0 + b + w, point.y + H + h);
    fill->Brush.SetColor(MonitorCoilOffStatusBrush);

    // The texts again over the fill, every cell on the box's first line.
    const int t = b + L / 2 + 3;
    for (int i = 0; i < nOperands(); ++i) {
        const int c = x0 + t + i * W;
        std::string label;
        if (i == 0) {
            label = GetCoilName() + GetDataTypeSymbol();
        } else {
            // The first cell holds the instruction name, so prompts and repeat flags count from 0
            // at the second cell.
            const auto flag = static_cast<uint8_t>(i - 1);
            label = GetOperandPrompt(i - 1);
            if (HasRepeatFlag(flag))
                label += GetRepeatFlag(flag) ? " R" : " -";
        }
        DisplayCoilName(canvas, TWinPoint(c, point.y), label, parameters);

        // A lone operator or bracket is shown as it is, never looked up as a symbol; without a
        // symbol table the operand itself is shown.
        const std::string operand = GetOperand(i);
        std::string value;
        if (operand.size() == 1 && std::strchr("+-*/=()", operand[0]))
            value = operand;
        else if (parameters->GetShowTagName() || !symbols)
            value = operand;
        else
            value = symbols->GetAllocationNumber(operand);
        DisplayCoilName(canvas, TWinPoint(c, static_cast<int>(point.y + h)), value, parameters);
    }
}

// Names CRungElement explicitly, so an override in a class between the two is bypassed.
TWinRect CT10MS::GetMonitorRect(TWinPoint point, CRungParameters* parameters) const
{
    return CRungElement::GetMonitorRect(point, parameters);
}
