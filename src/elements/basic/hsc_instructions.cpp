/*
 * Implements the four HSC box elements in two shapes: a four-cell box with edge, S1 and D1, drawn
 * here, and a smaller one with just edge and S1. Operands are addressed by fixed indexes, with the
 * edge at 0 and S1 at 1, in the mnemonic, monitoring and drawing code alike. Monitoring writes
 * live values through DrawValue and then calls DisplayCoil, so the box is drawn whether or not
 * there is a value. CHsc2 and CHsc3 differ here only in their identity and monitor types.
 */
#include "elements/basic/hsc_instructions.h"

#include <cstdio>

#include "elements/basic/older_instruction.h"
#include "elements/element_drawing.h"
#include "elements/operand_prefix.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"

using namespace older_instruction;
using namespace element_drawing;

DEFINE_ELEMENT_IDENTITY(CHsc0, 1085, sidHsc0Name, sidHsc0Description, 1064)
DEFINE_ELEMENT_IDENTITY(CHsc1, 1086, sidHsc1Name, sidHsc1Description, 1065)
DEFINE_ELEMENT_IDENTITY(CHsc2, 1087, sidHsc2Name, sidHsc2Description, 1066)
DEFINE_ELEMENT_IDENTITY(CHsc3, 1088, sidHsc3Name, sidHsc3Description, 1067)

namespace {

// Longer sources do not fit their cell and are written from the cell's left edge instead.
constexpr std::size_t kCellTextLength = 5;

// A monitored value below cell i of the box.
void DrawValue(const CRungElement& element, TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point, int i,
               const CRungParameters* parameters)
{
    // Without a separate monitor canvas the text goes on the main one. The scale comes from the
    // main canvas in both cases, so value and box share coordinates.
    TCanvas* target = monitorCanvas ? monitorCanvas : canvas;
    const double s = ScaleOf(canvas);
    const int W = parameters->GetCoilWidth();
    const int L = parameters->GetLineWidth();
    const int S = parameters->GetCoilHeight();
    const double C = parameters->GetCharacterHeight();

    char text[32];
    // The two failure states are tested before the number is formatted, so a value that was
    // refused or not yet read is never shown as a figure.
    if (element.IsCurrentValueRefused(i))
        std::snprintf(text, sizeof text, "%s", kRefusedValueText);
    else if (element.IsCurrentValueNotRead(i))
        std::snprintf(text, sizeof text, "%s", kNotReadValueText);
    else if (i == 1)
        std::snprintf(text, sizeof text, "%05lu", static_cast<unsigned long>(element.GetCurrentValue(i)));
    else
        std::snprintf(text, sizeof text, "%05d", static_cast<int>(element.GetCurrentValue(i)));

    // Cells are one coil width apart, so with W = 60 the value of operand 1 starts 60 units right
    // of the element, directly under the S1 column.
    const int px = point.x + i * W;
    const int py = static_cast<int>(point.y + S + C);
    TTextToolsKeeper keep(target);
    target->Brush.SetStyle(bsClear);
    target->Font.SetColor(clRed);
    target->TextOut(Scaled(px + L + 4, s), Scaled(py - L + 3, s), text);
}

std::string Shown(const CRungElement& element, int n, const ITagLookup* symbols, const CRungParameters* parameters)
{
    const std::string operand = element.GetOperand(n);
    // The operand text is shown as stored when tag names are wanted or there is no symbol lookup.
    // Otherwise the lookup's allocation number replaces it. Testing symbols here is what allows
    // callers to pass null.
    if (parameters->GetShowTagName() || !symbols)
        return operand;
    return symbols->GetAllocationNumber(operand);
}

} // namespace

// ---- HSC0, HSC2: edge, S1, D1 ----

CHsc0::CHsc0(TWinPoint position) : CAdvancedInstruction(position)
{
    // Only the edge starts as a placeholder; S1 and D1 start empty, but all three places exist
    // from the beginning.
    SetInitialOperands(*this, {FourStars(), "", ""});
}

// Four cells wide and one high. The width calculation in DisplayCoil relies on the same four
// cells, so the two must change together.
TWinSize CHsc0::Size() const { return TWinSize(4, 1); }

std::string CHsc0::GetOperandPrompt(int n) const
{
    // Here prompt numbers equal operand numbers. The edge has no prompt, and DisplayCoil asks for
    // 1 and 2 to head the S1 and D1 columns.
    switch (n) {
    case 1: return GetOperandPrefix(opSource1);
    case 2: return GetOperandPrefix(opDest1);
    default: return std::string();
    }
}

void CHsc0::DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols, CRungParameters* parameters) const
{
    const double s = ScaleOf(canvas);
    const int LW = parameters->GetLineWidth();
    const int CW = parameters->GetCoilWidth();
    const int CH = parameters->GetCoilHeight();
    const double TH = parameters->GetCharacterHeight();
    const int X = point.x;
    const int Y = point.y;

    // a is the length of the connecting line on each side and is at least 3, so it stays visible
    // with thin lines. Since w subtracts 2 * a, the whole element always spans 4 * CW + 3 * LW.
    // With LW = 1 and CW = 60, a is 3, t is 6 and w is 237, which adds up to 243.
    const int a = LW > 3 ? LW : 3;
    const int t = a + LW / 2 + 3;
    const int h = CH / 2;
    const int w = 4 * CW + 3 * LW - 2 * a;

    Line(canvas, s, X, Y + h, X + a, Y + h);
    Rectangle(canvas, s, X + a, Y, X + a + w, Y + CH + TH);
    // With a line width of 1 the right-hand line runs one unit further, to 244 in the example
    // above.
    Line(canvas, s, X + a + w, Y + h, X + 2 * a + w + (LW == 1 ? 1 : 0), Y + h);

    const int textY = static_cast<int>(Y + TH);
    DisplayCoilName(canvas, TWinPoint(X + t, Y), GetCoilName(), parameters);
    // Column 0 holds the name with the edge below it, column 1 holds S1 and column 3 holds D1;
    // column 2 is left blank.
    const std::string edge = GetOperand(0);
    if (!edge.empty())
        DisplayCoilName(canvas, TWinPoint(X + t, textY), edge, parameters);
    DisplayCoilName(canvas, TWinPoint(X + CW + t, Y), GetOperandPrompt(1), parameters);
    DisplayCoilName(canvas, TWinPoint(X + 3 * CW + t, Y), GetOperandPrompt(2), parameters);
    DisplayCoilName(canvas, TWinPoint(X + 3 * CW + t, textY), Shown(*this, 2, symbols, parameters), parameters);

    const std::string source = GetOperand(1);
    // A source of five characters, such as "D0100", still goes through DisplayCoilName. From six
    // characters on it is written directly with TextOut, starting 4 units into the cell instead of
    // t, to gain room.
    if (source.size() > kCellTextLength) {
        TTextToolsKeeper keep(canvas);
        canvas->Brush.SetStyle(bsClear);
        canvas->Font.SetColor(parameters->GetCoilNameColor());
        canvas->TextOut(Scaled(X + CW + 4, s), Scaled(Y + TH + 3, s), source);
    } else {
        DisplayCoilName(canvas, TWinPoint(X + CW + t, textY), Shown(*this, 1, symbols, parameters), parameters);
    }
}

void CHsc0::MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point, const ITagLookup* symbols,
                        CRungParameters* parameters) const
{
    // Starts at 1 because operand 0 is the edge, which has no live value.
    for (int i = 1; i < nOperands(); ++i) {
        if (GetMonitorType(i, symbols) != 0)
            DrawValue(*this, canvas, monitorCanvas, point, i, parameters);
    }
    DisplayCoil(canvas, point, symbols, parameters);
}

bool CHsc0::IsOutputEquivalent() const { return true; }
bool CHsc0::IsStandAloneCoil() const { return true; }
bool CHsc0::MustNotFollowLod() const { return true; }

int CHsc0::GetRawMonitorType(int n) const
{
    // The S1 of each HSC element has its own monitor type: 7 for HSC0, 8 for HSC1, 9 for HSC2 and
    // 10 for HSC3. An element that reused another's number would ask for the wrong kind of value.
    if (n == 1)
        return 7;
    return n == 3 ? 3 : 0;
}

int CHsc2::GetRawMonitorType(int n) const
{
    if (n == 1)
        return 9;
    return n == 3 ? 3 : 0;
}

bool CHsc0::AppendMnemonic(CMnemonicList* list, const std::string&) const
{
    AddLine(list, *this, GetCoilName(), GetOperand(0));
    AddLine(list, *this, std::string(), GetOperand(1));
    // An empty line stands between S1 and D1, so the listing always has four lines, just as the
    // box leaves a blank column between the two.
    AddLine(list, *this, std::string());
    AddLine(list, *this, std::string(), GetOperand(2));
    return true;
}

bool CHsc0::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    return EditWithDialog("TNvtEdit11", owner, symbols, ladder, coilType);
}

// ---- HSC1, HSC3: edge, S1 ----

CHsc1::CHsc1(TWinPoint position) : CAdvancedInstruction(position)
{
    // Unlike HSC0, S1 starts as a placeholder too, and there is no destination operand.
    SetInitialOperands(*this, {FourStars(), FourStars()});
}

// S1 is the only operand with a prompt, so the index is ignored.
std::string CHsc1::GetOperandPrompt(int) const { return GetOperandPrefix(opSource1); }

int CHsc1::GetOperandFieldType(int n) const { return n == 0 ? 2 : 1; }

void CHsc1::MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point, const ITagLookup* symbols,
                        CRungParameters* parameters) const
{
    // S1 is the only operand that can have a live value, so no loop is needed. The box is drawn
    // even when there is nothing to monitor.
    if (GetMonitorType(1, symbols) != 0)
        DrawValue(*this, canvas, monitorCanvas, point, 1, parameters);
    DisplayCoil(canvas, point, symbols, parameters);
}

bool CHsc1::IsOutputEquivalent() const { return true; }
bool CHsc1::IsStandAloneCoil() const { return true; }
bool CHsc1::MustNotFollowLod() const { return true; }

int CHsc1::GetRawMonitorType(int n) const { return n == 1 ? 8 : 0; }
int CHsc3::GetRawMonitorType(int n) const { return n == 1 ? 10 : 0; }

bool CHsc1::AppendMnemonic(CMnemonicList* list, const std::string&) const
{
    // Two lines are enough here: the name with the edge, then S1.
    AddLine(list, *this, GetCoilName(), GetOperand(0));
    AddLine(list, *this, std::string(), GetOperand(1));
    return true;
}

bool CHsc1::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    return EditWithDialog("TNvtEdit12", owner, symbols, ladder, coilType);
}
