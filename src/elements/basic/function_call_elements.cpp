/*
 * Implements a one-operand box element that can behave as a contact or as an output, depending on
 * the number in its operand. CFun247 inherits all of this and differs by its identity values, so
 * the code asks the virtual GetCoilType where the two must part. While monitoring, the live value
 * is drawn first and the box afterwards through DisplayCoil.
 */
#include "elements/basic/function_call_elements.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "elements/element_drawing.h"
#include "elements/mnemonic.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"

using namespace element_drawing;

DEFINE_ELEMENT_IDENTITY(CFun147, 1030, sidFun147Name, sidFun147Description, 1011)
DEFINE_ELEMENT_IDENTITY(CFun247, 1031, sidFun247Name, sidFun247Description, 1012)

namespace {

// Tells a real F147 apart from the derived CFun247, which answers 1031.
constexpr uint16_t kFun147CoilType = 1030;

// The function numbers of the Kvx line's bit reads: BILD (coil type 1199) and DRBRD (1246).
constexpr long kBitReadFunctionNumbers[] = {610, 1448};

// Operand 0 read as a decimal number; 0 when it is not one.
long FunctionNumberOf(const std::string& text)
{
    char* end = nullptr;
    // When no digits are found, end stays at the start of the text. A placeholder such as "****"
    // therefore gives 0, which is not among the bit-read numbers.
    long value = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() ? 0 : value;
}

} // namespace

bool IsKvxBitReadFunctionNumber(long functionNumber)
{
    for (long number : kBitReadFunctionNumbers) {
        if (number == functionNumber)
            return true;
    }
    return false;
}

bool CFun147::StandsForBitRead() const
{
    // The coil type test keeps out an F247 whose operand happens to be 610 or 1448.
    return GetCoilType() == kFun147CoilType && IsKvxBitReadFunctionNumber(FunctionNumberOf(GetOperand(0)));
}

bool CFun147::IsLodEquivalent() const { return StandsForBitRead(); }

bool CFun147::IsOutputEquivalent() const
{
    // The exact opposite of IsLodEquivalent: an F147 with 610 is a contact and not an output, one
    // with 611 is an output, and an F247 is an output whatever its operand.
    return GetCoilType() != kFun147CoilType || !StandsForBitRead();
}

bool CFun147::OutputMustBeConnected() const { return false; }
bool CFun147::IsAndable() const { return true; }
bool CFun147::ShouldPlaceNextToRPR() const { return false; }

bool CFun147::AppendMnemonic(CMnemonicList* list, const std::string&) const
{
    // Both lines carry the same input position, so they stay tied to this one element.
    list->Add(std::make_unique<CMnemonic>(GetInPos(0), GetCoilName()));
    list->Add(std::make_unique<CMnemonic>(GetInPos(0), std::string(), GetOperand(0)));
    return true;
}

bool CFun147::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    return EditWithDialog("TEditF147", owner, symbols, ladder, coilType);
}

int CFun147::GetOperandMonitorKind(int index) const
{
    const std::string operand = GetOperand(index);
    // "D100" gives 3, while "100", "****" and an empty operand give 0. The empty test must come
    // first because operand[0] is examined next, and the cast is needed because isdigit is
    // undefined for negative char values.
    if (operand.empty() || operand[0] == '*' || operand[0] == '?' ||
        std::isdigit(static_cast<unsigned char>(operand[0])))
        return 0;
    return 3;
}

int CFun147::GetRawMonitorType(int n) const { return GetOperandMonitorKind(n); }

void CFun147::DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup*, CRungParameters* parameters) const
{
    const double s = ScaleOf(canvas);
    const int W = parameters->GetCoilWidth();
    const int S = parameters->GetCoilHeight();
    const int L = parameters->GetLineWidth();
    const double C = parameters->GetCharacterHeight();
    const int d = L + 2;
    // With a line width of 1, d is 3 and g is 0 + 3 + 3 = 6: the box is inset 3 units on each
    // side, joined to the rung by short lines at half height, and the name starts 6 units in.
    const int g = L / 2 + d + 3;
    const int m = S / 2;
    const int x = point.x;
    const int y = point.y;

    Rectangle(canvas, s, x + d, y, x + W - d, static_cast<int>(y + S + L + C - 2));
    Line(canvas, s, x, y + m, x + d, y + m);
    Line(canvas, s, x + W - d, y + m, x + W, y + m);
    DisplayCoilName(canvas, TWinPoint(x + g, y), GetCoilName(), parameters);
}

void CFun147::MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point, const ITagLookup* symbols,
                          CRungParameters* parameters) const
{
    // An operand with nothing to monitor (every F147, whose operand is a number) still shows its
    // box, so the rung does not lose elements while it is monitored.
    if (GetOperandMonitorKind(0) != 0) {
        // The value goes to the monitor canvas if there is one, but the scale is always taken from
        // the main canvas so that it lines up with the box.
        TCanvas* target = monitorCanvas ? monitorCanvas : canvas;
        const double s = ScaleOf(canvas);
        const int L = parameters->GetLineWidth();
        const int y1 = static_cast<int>(point.y + parameters->GetCoilHeight() + parameters->GetCharacterHeight());
        char text[16];
        // A refused or unread value shows a fixed text, so a stale or zero number is not taken for
        // a reading. Otherwise 42 appears as 00042.
        if (IsCurrentValueRefused(0))
            std::snprintf(text, sizeof text, "%s", kRefusedValueText);
        else if (IsCurrentValueNotRead(0))
            std::snprintf(text, sizeof text, "%s", kNotReadValueText);
        else
            std::snprintf(text, sizeof text, "%05u", static_cast<unsigned>(GetCurrentValue(0)));
        TTextToolsKeeper keep(target);
        target->Brush.SetStyle(bsClear);
        target->Font.SetColor(clRed);
        target->TextOut(Scaled(point.x + L + 4, s), Scaled(y1 + L - 3, s), text);
    }
    DisplayCoil(canvas, point, symbols, parameters);
}
