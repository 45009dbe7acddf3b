/*
 * Stores, draws, monitors and lists timers and the comparison contacts built on them. CTimer does
 * the work with two operands, the number at index 0 and the preset at index 1; both drawing
 * methods take their measures from TBoxFrame and their text from timer_box. CTimerEqual reuses the
 * stored form and the plain picture, but drops the live display and may add a joining line to the
 * mnemonic.
 */
#include "elements/basic/timers.h"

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

DEFINE_ELEMENT_IDENTITY(CTimer100Msec, 1019, sidTimer100MsecName, sidTimer100MsecDescription, 1047)
DEFINE_ELEMENT_IDENTITY(CTimer10Msec, 1020, sidTimer10MsecName, sidTimer10MsecDescription, 1047)
DEFINE_ELEMENT_IDENTITY(CTimer1Msec, 1021, sidTimer1MsecName, sidTimer1MsecDescription, 1047)
DEFINE_ELEMENT_IDENTITY(CTimer1sec, 1022, sidTimer1secName, sidTimer1secDescription, 1047)
DEFINE_ELEMENT_IDENTITY(CTimerEqual, 1094, sidTimerEqualName, sidTimerEqualDescription, 1076)
DEFINE_ELEMENT_IDENTITY(CTimerGreaterThan, 1095, sidTimerGreaterName, sidTimerGreaterDescription, 1076)
DEFINE_ELEMENT_IDENTITY(CCounterEqual, 1026, sidCounterEqualName, sidCounterEqualDescription, 1008)
DEFINE_ELEMENT_IDENTITY(CCounterGreaterThan, 1027, sidCounterGreaterName, sidCounterGreaterDescription, 1008)
DEFINE_ELEMENT_IDENTITY(CDataRegisterEqual, 1092, sidDataRegisterEqualName, sidDataRegisterEqualDescription, 1075)
DEFINE_ELEMENT_IDENTITY(CDataRegisterGreaterThan, 1093, sidDataRegisterGreaterName,
                        sidDataRegisterGreaterDescription, 1075)

CTimer::CTimer(TWinPoint position)
    : CRungElement(position, GetOperandPrefix(opThreeStars), GetOperandPrefix(opFourStars))
{
}

// Reads the base record and then the two operands, the order in which WriteStream puts them.
// Operands are set as they arrive, so a failure on the second leaves the first already replaced.
// Only InternalErrorException becomes false; other exceptions pass to the caller.
bool CTimer::ReadStream(uint8_t version, TFile& file)
{
    try {
        ReadBaseRecord(version, file);
        for (int n = 0; n < 2; ++n) {
            std::string text;
            if (!ReadStreamString(text, file))
                throw InternalErrorException("timer operand missing or damaged");
            SetOperand(n, text);
        }
        return true;
    } catch (const InternalErrorException&) {
        return false;
    }
}

// The record has no operand count, so ReadStream depends on exactly these two strings in this
// order. A false result can leave a partly written record in the file.
bool CTimer::WriteStream(TFile& file) const
{
    try {
        WriteBaseRecord(file);
        for (int n = 0; n < 2; ++n) {
            if (!WriteStreamString(GetOperand(n), file))
                throw InternalErrorException("timer operand not written");
        }
        return true;
    } catch (const InternalErrorException&) {
        return false;
    }
}

std::string CTimer::GetOperandToLookup(int n) const
{
    // With a prefix of "T" the number "5" is looked up as T5, while the preset keeps its own text.
    return timer_box::LookupWithPrefix(*this, n, LookupPrefix());
}

void CTimer::DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols, CRungParameters* parameters) const
{
    const TBoxFrame f(parameters);
    const double s = ScaleOf(canvas);
    const int x = point.x;
    const int y = point.y;

    // The left wire meets the box at half the coil height, and the right one leaves it at the same
    // height.
    Line(canvas, s, x, y + f.m, x + f.d, y + f.m);
    // The box reaches below the coil height to hold the second text line: with y = 0, S = 40, L =
    // 1 and C = 12 it ends at 51.
    const int bottom = static_cast<int>(y + f.S + f.L + f.C - 2);
    // A box that ends at or above coordinate 0 is left out, though its wires and text are still
    // drawn.
    if (bottom > 0) {
        const TBrushStyle style = canvas->Brush.Style();
        // The clear brush draws the frame without filling it; the old style is put back for later
        // drawing.
        canvas->Brush.SetStyle(bsClear);
        Rectangle(canvas, s, x + f.d, y, x + f.W - f.d, bottom);
        canvas->Brush.SetStyle(style);
    }
    // With a line width of 1 the wire runs one pixel past the cell.
    Line(canvas, s, x + f.W - f.d, y + f.m, x + f.W + f.e, y + f.m);
    timer_box::DrawNameAndPreset(*this, canvas, point, symbols, parameters);
}

// The monitor display paints over the drawn ladder: the box in the status colour, the two text
// lines again, and the current value under them.
void CTimer::MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point, const ITagLookup* symbols,
                         CRungParameters* parameters) const
{
    // Without a separate monitor canvas the status is painted on the ladder canvas itself.
    TCanvas* target = monitorCanvas ? monitorCanvas : canvas;
    const TBoxFrame f(parameters);
    const double s = ScaleOf(canvas);
    const int x = point.x;
    const int y = point.y;
    // Value 1 is the timer's status and value 0 its count; only a status of exactly 1 counts as
    // on.
    const bool on = GetCurrentValue(1) == 1;

    const TColor keptBrushColor = target->Brush.Color();
    const TBrushStyle keptBrushStyle = target->Brush.Style();
    const TColor keptFontColor = target->Font.Color();

    // Refused and not-read come before on and off, so a status that was not obtained is not shown
    // as a state.
    target->Brush.SetColor(IsCurrentValueRefused(1)   ? kRefusedStateColor
                           : IsCurrentValueNotRead(1) ? kNotReadStateColor
                           : on                       ? MonitorCoilOnStatusBrush
                                                      : MonitorCoilOffStatusBrush);
    // The fill covers the area framed by DisplayCoil and would hide the text, so the name and
    // preset are drawn after it.
    target->FillRect(TRect(Scaled(x + f.d, s), Scaled(y, s), Scaled(x + f.W - f.d, s),
                           Scaled(y + f.S + f.L + f.C - 2, s)));

    timer_box::DrawNameAndPreset(*this, canvas, point, symbols, parameters);
    canvas->Brush.SetColor(MonitorCoilOffStatusBrush);

    // The count goes below the box: with y = 0, S = 40, C = 12 and L = 1, y1 is 52 and the text
    // starts at 56, under the box end at 51.
    const int y1 = static_cast<int>(y + f.S + f.C);
    // A solid window-coloured brush gives the text an opaque background, so a new count covers the
    // previous one.
    target->Brush.SetStyle(bsSolid);
    target->Brush.SetColor(clWindow);
    target->Font.SetColor(on ? parameters->GetCoilNameColor() : clRed);
    // The count has its own refused and not-read checks, separate from those of the status.
    target->TextOut(Scaled(x + f.L + 4, s), Scaled(y1 + f.L + 3, s),
                    IsCurrentValueRefused(0)   ? kRefusedValueText
                    : IsCurrentValueNotRead(0) ? kNotReadValueText
                                               : timer_box::FourDigitValue(GetCurrentValue(0)));

    target->Font.SetColor(keptFontColor);
    target->Brush.SetColor(keptBrushColor);
    target->Brush.SetStyle(keptBrushStyle);
}

// The name line inside the box shows the operand.
void CTimer::DisplaySymbol(TCanvas*, TWinPoint, const ITagLookup*, CRungParameters*) const {}

bool CTimer::OutputMustBeConnected() const { return false; }
bool CTimer::IsAndable() const { return true; }
// The two operands are read as different monitor types, 6 for the number and 3 for the preset.
int CTimer::GetRawMonitorType(int n) const { return n == 0 ? 6 : 3; }

bool CTimer::AppendMnemonic(CMnemonicList* list, const std::string&) const
{
    // The name shares its line with the number; the preset follows on a line with an empty
    // mnemonic.
    list->Add(std::make_unique<CMnemonic>(GetInPos(0), GetCoilName(), GetOperand(0)));
    list->Add(std::make_unique<CMnemonic>(GetInPos(0), std::string(), GetOperand(1)));
    return true;
}

bool CTimer::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    return EditWithDialog("TTimerEditDlg", owner, symbols, ladder, coilType);
}

// CTimerEqual also derives from CTimer, so the four timer classes answer for themselves; a true in
// CTimer would be inherited by the contact too.
bool CTimer100Msec::IsTimerEquivalent() const { return true; }
bool CTimer10Msec::IsTimerEquivalent() const { return true; }
bool CTimer1Msec::IsTimerEquivalent() const { return true; }
bool CTimer1sec::IsTimerEquivalent() const { return true; }

// ---- comparison contacts ----

void CTimerEqual::MonitorCoil(TCanvas* canvas, TCanvas*, TWinPoint point, const ITagLookup* symbols,
                              CRungParameters* parameters) const
{
    // Monitoring repeats the ordinary picture, with no status colour or count, which fits the
    // empty rectangle from GetMonitorRect.
    DisplayCoil(canvas, point, symbols, parameters);
}

bool CTimerEqual::IsLodEquivalent() const { return true; }
bool CTimerEqual::IsAndable() const { return false; }

bool CTimerEqual::AppendMnemonic(CMnemonicList* list, const std::string& text) const
{
    if (!CTimer::AppendMnemonic(list, text))
        return false;
    // The joining line must come after the contact's own two lines: "AND" adds ANDLOD and "OR"
    // adds ORLOD, while any other text adds nothing.
    if (text == "AND" || text == "OR")
        list->Add(std::make_unique<CMnemonic>(GetInPos(0), text + "LOD"));
    return true;
}

TWinRect CTimerEqual::GetMonitorRect(TWinPoint, CRungParameters*) const
{
    return TWinRect(0, 0, 0, 0);
}

// Both operands use type 3 here, where CTimer gives its number type 6.
int CDataRegisterEqual::GetRawMonitorType(int) const { return 3; }
