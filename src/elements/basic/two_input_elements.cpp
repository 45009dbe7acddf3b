/*
 * Stores, draws and monitors boxes that take several input lines on the left. The shared behaviour
 * sits in CTwoInputElements, and a derived class supplies nInputs and LookupPrefix. From nInputs
 * follow the height, the input lines drawn and the positions checked before storing. Three input
 * positions are held in every case, so the file record keeps one shape and a two-line counter
 * leaves the third unused. WriteStream asks GetStoreError before it writes. While monitoring,
 * current value 0 is the number shown and current value 1 the state that colours the box.
 */
#include "elements/basic/two_input_elements.h"

#include <cstdio>
#include <vector>

#include "elements/basic/timer_box_drawing.h"
#include "elements/element_drawing.h"
#include "elements/mnemonic.h"
#include "elements/operand_prefix.h"
#include "foundation/exceptions.h"
#include "foundation/file_stream.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"

using namespace element_drawing;
using timer_box::TBoxFrame;

DEFINE_ELEMENT_IDENTITY(CUpCounter, 1023, sidUpCounterName, sidUpCounterDescription, 1007)
DEFINE_ELEMENT_IDENTITY(CDualPulseCounter, 1033, sidDualPulseCounterName, sidDualPulseCounterDescription, 1007)
DEFINE_ELEMENT_IDENTITY(CUpDownCounter, 1034, sidUpDownCounterName, sidUpDownCounterDescription, 1007)
DEFINE_ELEMENT_IDENTITY(CForwardShiftRegister, 1024, sidForwardShiftRegisterName,
                        sidForwardShiftRegisterDescription, 1045)
DEFINE_ELEMENT_IDENTITY(CReverseShiftRegister, 1025, sidReverseShiftRegisterName,
                        sidReverseShiftRegisterDescription, 1045)

namespace {

constexpr int kLargestStoredCoordinate = 255;

// Accepts 0 to 255. The cast in WriteStream keeps only the low byte, so 256 would come back as 0.
bool FitsOneByte(int value)
{
    return value >= 0 && value <= kLargestStoredCoordinate;
}

} // namespace

CTwoInputElements::CTwoInputElements(TWinPoint position)
    : CRungElement(position, std::string(), std::string()), secondInput_(position.x, position.y + 1),
      thirdInput_(position.x, position.y + 2)
{
}

// A short or damaged record gives false. Only InternalErrorException is turned into that answer;
// any other exception reaches the caller.
bool CTwoInputElements::ReadStream(uint8_t, TFile& file)
{
    try {
        // Eight coordinates, x before y, for the first, second and third input and then the
        // output. WriteStream has to keep the same order.
        uint8_t bytes[8];
        for (uint8_t& byte : bytes) {
            if (!ReadStreamByte(byte, file))
                throw InternalErrorException("counter record ends early");
        }
        std::string operands[2];
        for (std::string& text : operands) {
            if (!ReadStreamString(text, file))
                throw InternalErrorException("counter operand missing or damaged");
        }
        // Nothing is assigned until both operands have been read, so a record that ends early
        // leaves the element as it was.
        inPos_ = TWinPoint(bytes[0], bytes[1]);
        secondInput_ = TWinPoint(bytes[2], bytes[3]);
        thirdInput_ = TWinPoint(bytes[4], bytes[5]);
        outPos_ = TWinPoint(bytes[6], bytes[7]);
        GeometryChanged();
        SetOperand(0, operands[0]);
        SetOperand(1, operands[1]);
        return true;
    } catch (const InternalErrorException&) {
        return false;
    }
}

bool CTwoInputElements::WriteStream(TFile& file) const
{
    // Cutting a coordinate to its low byte would put the element somewhere else when the file
    // is read back, so such an element is not written at all.
    if (!GetStoreError().empty())
        return false;
    try {
        const TWinPoint points[4] = {inPos_, secondInput_, thirdInput_, outPos_};
        for (const TWinPoint& p : points) {
            if (!WriteStreamByte(static_cast<uint8_t>(p.x), file) || !WriteStreamByte(static_cast<uint8_t>(p.y), file))
                throw InternalErrorException("counter record not written");
        }
        for (int n = 0; n < 2; ++n) {
            if (!WriteStreamString(GetOperand(n), file))
                throw InternalErrorException("counter operand not written");
        }
        return true;
    } catch (const InternalErrorException&) {
        return false;
    }
}

std::string CTwoInputElements::GetStoreError() const
{
    // The third input of a two-line counter is stored but means nothing, so only the positions
    // in use must fit.
    std::vector<TWinPoint> used = {outPos_};
    for (int i = 0; i < nInputs(); ++i)
        used.push_back(GetInPos(static_cast<uint8_t>(i)));
    for (const TWinPoint& p : used) {
        if (FitsOneByte(p.x) && FitsOneByte(p.y))
            continue;
        const std::string format = LoadResString(sidPositionsBeyondRecord);
        const std::string name = GetCoilName();
        std::vector<char> text(format.size() + name.size() + 64);
        // The resource text must take a string and then two ints, matching these arguments. The
        // position named is that of the first input, whichever position failed. snprintf cuts a
        // text longer than the buffer instead of running past it.
        std::snprintf(text.data(), text.size(), format.c_str(), name.c_str(), inPos_.x, inPos_.y);
        return text.data();
    }
    return std::string();
}

std::string CTwoInputElements::GetOperandToLookup(int n) const
{
    return timer_box::LookupWithPrefix(*this, n, LookupPrefix());
}

TWinSize CTwoInputElements::Size() const
{
    const TWinPoint last = GetInPos(static_cast<uint8_t>(nInputs() - 1));
    return TWinSize(1, last.y - inPos_.y + 1);
}

void CTwoInputElements::DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                                    CRungParameters* parameters) const
{
    const TBoxFrame f(parameters);
    const double s = ScaleOf(canvas);
    const int H = static_cast<uint16_t>(parameters->GetLadderLineHeight());
    const int x = point.x;
    const int y = point.y;
    // Pixels from the first input line to the last, by which the box grows: three inputs on
    // successive lines with H = 40 give 80.
    const int p = (GetInPos(static_cast<uint8_t>(nInputs() - 1)).y - inPos_.y) * H;

    const int bottom = static_cast<int>(y + p + f.S + f.L + f.C - 2);
    // A box that ends at or above coordinate 0 is left out; the connecting lines and the text are
    // still drawn.
    if (bottom > 0)
        Rectangle(canvas, s, x + f.d, y, x + f.W - f.d, bottom);
    for (int i = 0; i < nInputs(); ++i) {
        const int yi = y + f.m + (GetInPos(static_cast<uint8_t>(i)).y - inPos_.y) * H;
        Line(canvas, s, x, yi, x + f.d, yi);
    }
    Line(canvas, s, x + f.W - f.d, y + f.m, x + f.W + f.e, y + f.m);
    timer_box::DrawNameAndPreset(*this, canvas, point, symbols, parameters);
}

void CTwoInputElements::MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point, const ITagLookup* symbols,
                                    CRungParameters* parameters) const
{
    // Without a monitor canvas the state is painted on the drawing canvas itself. The scale is
    // taken from canvas in both cases.
    TCanvas* target = monitorCanvas ? monitorCanvas : canvas;
    const TBoxFrame f(parameters);
    const double s = ScaleOf(canvas);
    const int H = static_cast<uint16_t>(parameters->GetLadderLineHeight());
    const int x = point.x;
    const int y = point.y;
    const int p = (GetInPos(static_cast<uint8_t>(nInputs() - 1)).y - inPos_.y) * H;
    const bool on = GetCurrentValue(1) == 1;
    // Refused is tested first, then not read; the on and off colours are used only when neither
    // applies.
    const TColor status = IsCurrentValueRefused(1)   ? kRefusedStateColor
                          : IsCurrentValueNotRead(1) ? kNotReadStateColor
                          : on                       ? MonitorCoilOnStatusBrush
                                                     : MonitorCoilOffStatusBrush;

    const TColor keptBrushColor = target->Brush.Color();
    const TBrushStyle keptBrushStyle = target->Brush.Style();
    const TColor keptFontColor = target->Font.Color();

    // The fill comes before the name and preset, because on a single shared canvas it would
    // otherwise cover them.
    target->Brush.SetColor(status);
    target->FillRect(TRect(Scaled(x + f.d, s), Scaled(y, s), Scaled(x + f.W - f.d, s),
                           Scaled(y + p + f.S + f.L + f.C - 2, s)));

    timer_box::DrawNameAndPreset(*this, canvas, point, symbols, parameters);

    const int y1 = static_cast<int>(y + f.S + f.C);
    target->Brush.SetStyle(bsSolid);
    target->Brush.SetColor(status);
    target->Font.SetColor(on ? parameters->GetCoilNameColor() : clRed);
    // Value 0 has its own refused and not read marks, independent of value 1, so a box in the on
    // colour can still show NG.
    target->TextOut(Scaled(x + f.L + 4, s), Scaled(y1 + 3 - f.L, s),
                    IsCurrentValueRefused(0)   ? kRefusedValueText
                    : IsCurrentValueNotRead(0) ? kNotReadValueText
                                               : timer_box::FourDigitValue(GetCurrentValue(0)));

    // Puts the tools back so that whatever is drawn next on this canvas does not inherit the state
    // colours.
    target->Font.SetColor(keptFontColor);
    target->Brush.SetColor(keptBrushColor);
    target->Brush.SetStyle(keptBrushStyle);
}

void CTwoInputElements::DisplaySymbol(TCanvas*, TWinPoint, const ITagLookup*, CRungParameters*) const {}

bool CTwoInputElements::OutputMustBeConnected() const { return false; }
bool CTwoInputElements::IsTimerEquivalent() const { return true; }

TWinPoint CTwoInputElements::GetInPos(uint8_t input) const
{
    switch (input) {
    case 0: return inPos_;
    case 1: return secondInput_;
    default: return thirdInput_;
    }
}

void CTwoInputElements::SetInPos(TWinPoint position, uint8_t input)
{
    switch (input) {
    case 0:
        outPos_ = TWinPoint(position.x + outPos_.x - inPos_.x, position.y);
        secondInput_ = TWinPoint(position.x, position.y + secondInput_.y - inPos_.y);
        thirdInput_ = TWinPoint(position.x, position.y + thirdInput_.y - inPos_.y);
        inPos_ = position;
        break;
    case 1: secondInput_ = position; break;
    case 2: thirdInput_ = position; break;
    // An index above 2 changes no position, although GetInPos answers the third input for it.
    default: break;
    }
    GeometryChanged();
}

int CTwoInputElements::GetRawMonitorType(int n) const { return n == 0 ? 6 : 3; }

bool CTwoInputElements::AppendMnemonic(CMnemonicList* list, const std::string&) const
{
    // The second line has an empty name and carries the preset; both lines give the position of
    // the first input.
    list->Add(std::make_unique<CMnemonic>(GetInPos(0), GetCoilName(), GetOperand(0)));
    list->Add(std::make_unique<CMnemonic>(GetInPos(0), std::string(), GetOperand(1)));
    return true;
}

bool CTwoInputElements::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    return EditWithDialog("TTimerEditDlg", owner, symbols, ladder, coilType);
}

// The inputs stay where they are: their lines are fixed by the rung's layout.
bool CTwoInputElements::ReformElement() { return false; }

// ---- the classes ----

CUpCounter::CUpCounter(TWinPoint position) : CTwoInputElements(position)
{
    // The dual pulse and up/down counters set no such starting text and keep the empty operands of
    // the base constructor.
    SetOperand(0, GetOperandPrefix(opTwoStars));
    SetOperand(1, GetOperandPrefix(opFourStars));
}

CForwardShiftRegister::CForwardShiftRegister(TWinPoint position) : CTwoInputElements(position)
{
    SetOperand(0, GetOperandPrefix(opTwoStars));
    SetOperand(1, GetOperandPrefix(opThreeStars));
}

// With 2 the third input is neither drawn nor counted in the height nor checked before storing.
int CUpCounter::nInputs() const { return 2; }
int CDualPulseCounter::nInputs() const { return 3; }
int CUpDownCounter::nInputs() const { return 3; }
int CForwardShiftRegister::nInputs() const { return 3; }

void CForwardShiftRegister::MonitorCoil(TCanvas* canvas, TCanvas*, TWinPoint point, const ITagLookup* symbols,
                                        CRungParameters* parameters) const
{
    // The plain drawing has no state fill and no number, and the monitor canvas is left untouched.
    DisplayCoil(canvas, point, symbols, parameters);
}

int CForwardShiftRegister::GetRawMonitorType(int) const { return 0; }
