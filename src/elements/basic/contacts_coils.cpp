/*
 * Draws the contact and coil symbols, colours them by their monitored state and writes the
 * contacts' instruction line. Each drawing call builds a TSymbolFrame and takes its coordinates
 * from it. Monitoring paints the coloured fill first and then calls DisplayCoil, so the symbol's
 * strokes come last. Subclasses vary the result through ShowsOn, CoilLetter and IsNegated, or by
 * overriding DisplayCoil.
 */
#include "elements/basic/contacts_coils.h"

#include "elements/element_drawing.h"
#include "elements/mnemonic.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"

using namespace element_drawing;

DEFINE_ELEMENT_IDENTITY(CNormallyOpen, 1001, sidNormallyOpenName, sidNormallyOpenDescription, 1001)
DEFINE_ELEMENT_IDENTITY(CNormallyClosed, 1002, sidNormallyClosedName, sidNormallyClosedDescription, 1001)
DEFINE_ELEMENT_IDENTITY(COutput, 1003, sidOutputName, sidOutputDescription, 1002)
DEFINE_ELEMENT_IDENTITY(COutputNot, 1004, sidOutputNotName, sidOutputNotDescription, 1002)
DEFINE_ELEMENT_IDENTITY(CSet, 1007, sidSetName, sidSetDescription, 1044)
DEFINE_ELEMENT_IDENTITY(CReset, 1008, sidResetName, sidResetDescription, 1044)

namespace {

// The measures every contact and coil symbol is drawn from, in unscaled pixels.
struct TSymbolFrame {
    int x, y;
    // Cell width and height. They must stay declared before t and m, whose initialisers use them,
    // because members are initialised in declaration order.
    int W, S;
    // Rounded down: a width of 40 gives 13, putting the bars at 13 and 26.
    int t;     // a third of the cell: where the bars or the circle stand
    int m;     // the middle line
    int e;     // one pixel more on the right line when the line width is 1
    double s;  // canvas scale

    TSymbolFrame(const TCanvas* canvas, TWinPoint point, const CRungParameters* parameters)
        : x(point.x), y(point.y), W(parameters->GetCoilWidth()), S(parameters->GetCoilHeight()), t(W / 3),
          m(point.y + S / 2), e(parameters->GetLineWidth() == 1 ? 1 : 0), s(ScaleOf(canvas))
    {
    }
};

void DrawContactStrokes(TCanvas* canvas, const TSymbolFrame& f)
{
    Line(canvas, f.s, f.x, f.m, f.x + f.t, f.m);
    Line(canvas, f.s, f.x + f.t, f.y, f.x + f.t, f.y + f.S);
    Line(canvas, f.s, f.x + 2 * f.t, f.y, f.x + 2 * f.t, f.y + f.S);
    // Ends at the full cell width rather than at three thirds, so the pixels lost in rounding
    // leave no gap before the next cell.
    Line(canvas, f.s, f.x + 2 * f.t, f.m, f.x + f.W + f.e, f.m);
}

// The slash of the negated symbols: four parallel strokes across the middle.
void DrawNegation(TCanvas* canvas, const TSymbolFrame& f)
{
    // Each stroke moves one pixel to the right, and the -3 makes the last one end on the right
    // bar: with t = 13 the strokes start at 13 to 16 and end at 23 to 26.
    for (int i = 0; i < 4; ++i)
        Line(canvas, f.s, f.x + f.t + i, f.y + f.S - 1, f.x + 2 * f.t - 3 + i, f.y + 1);
}

void Ellipse(TCanvas* canvas, const TSymbolFrame& f)
{
    // Uses the pen and brush the caller has set: a clear brush gives the outline, a solid one the
    // monitor fill.
    canvas->Ellipse(Scaled(f.x + f.t, f.s), Scaled(f.y, f.s), Scaled(f.x + 2 * f.t, f.s), Scaled(f.y + f.S, f.s));
}

void DrawCoilLetter(TCanvas* canvas, const TSymbolFrame& f, const char* letter, const CRungParameters* parameters)
{
    TTextToolsKeeper keep(canvas);
    // A clear background keeps the letter from painting a box over the circle.
    canvas->Brush.SetStyle(bsClear);
    canvas->Font.SetColor(parameters->GetCoilNameColor());
    const int left = Scaled(f.x + f.t, f.s);
    const int right = Scaled(f.x + 2 * f.t, f.s);
    // The text width is already in canvas units, so it is subtracted from the scaled edges: 13 and
    // 26 with a letter 7 wide give 16.
    canvas->TextOut(left + (right - left - canvas->TextWidth(letter)) / 2, Scaled(f.y, f.s), letter);
}

// Keeps the pen and brush of a canvas and puts them back when it goes.
class TPenBrushKeeper {
public:
    // Holds copies of both tools; the canvas must outlive the keeper.
    explicit TPenBrushKeeper(TCanvas* canvas) : canvas_(canvas), pen_(canvas->Pen), brush_(canvas->Brush) {}
    ~TPenBrushKeeper()
    {
        canvas_->Pen = pen_;
        canvas_->Brush = brush_;
    }
    // A copied keeper would restore the tools a second time, at the wrong moment.
    TPenBrushKeeper(const TPenBrushKeeper&) = delete;
    TPenBrushKeeper& operator=(const TPenBrushKeeper&) = delete;

private:
    TCanvas* canvas_;
    TPen pen_;
    TBrush brush_;
};

} // namespace

// ---- CNormallyOpen, CNormallyClosed ----

int CNormallyOpen::nOperands() const { return 1; }

void CNormallyOpen::DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup*, CRungParameters* parameters) const
{
    DrawContactStrokes(canvas, TSymbolFrame(canvas, point, parameters));
}

void CNormallyClosed::DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup*,
                                  CRungParameters* parameters) const
{
    TSymbolFrame f(canvas, point, parameters);
    DrawContactStrokes(canvas, f);
    DrawNegation(canvas, f);
}

void CNormallyOpen::MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point, const ITagLookup* symbols,
                                CRungParameters* parameters) const
{
    // Without a separate monitor canvas the fill goes onto the drawing canvas itself.
    TCanvas* target = monitorCanvas ? monitorCanvas : canvas;
    // The scale comes from canvas even when the fill goes to monitorCanvas, so the two line up
    // only at the same scale.
    TSymbolFrame f(canvas, point, parameters);
    {
        // The inner block puts pen and brush back before DisplayCoil runs; otherwise the strokes
        // would take the monitor colours when both use one canvas.
        TPenBrushKeeper keep(target);
        target->Brush.SetStyle(bsSolid);
        // Tested before the value, so that a refused or unread operand is not shown as on or off.
        // Refused wins if both hold.
        if (IsCurrentValueRefused(0) || IsCurrentValueNotRead(0)) {
            target->Brush.SetColor(IsCurrentValueRefused(0) ? kRefusedStateColor : kNotReadStateColor);
            target->Pen.SetColor(clBlack);
        } else if (ShowsOn(GetCurrentValue(0))) {
            target->Brush.SetColor(MonitorCoilOnStatusBrush);
            target->Pen.SetColor(clBlack);
        } else {
            target->Brush.SetColor(MonitorCoilOffStatusBrush);
            // The pen matches the brush, so the off state shows no black border.
            target->Pen.SetColor(MonitorCoilOffStatusBrush);
        }
        // Stays clear of the bars: with t = 13 it spans 16 to 24, between bars at 13 and 26.
        Rectangle(target, f.s, f.x + f.t + 3, f.y, f.x + 2 * f.t - 2, f.y + f.S);
    }
    DisplayCoil(canvas, point, symbols, parameters);
}

bool CNormallyOpen::IsLodEquivalent() const { return true; }
// The closed contact keeps the inherited IsLodEquivalent and adds only the negation.
bool CNormallyClosed::IsLodNot() const { return true; }

bool CNormallyOpen::AppendMnemonic(CMnemonicList* list, const std::string& text) const
{
    if (text.empty())
        return false;
    const std::string operand = GetOperand(0);
    // An empty operand gives a line with the instruction alone.
    if (operand.empty())
        list->Add(std::make_unique<CMnemonic>(GetInPos(0), text));
    else
        list->Add(std::make_unique<CMnemonic>(GetInPos(0), text, operand));
    return true;
}

bool CNormallyOpen::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    return EditWithDialog("TEditCoil", owner, symbols, ladder, coilType);
}

TWinRect CNormallyOpen::GetMonitorRect(TWinPoint point, CRungParameters* parameters) const
{
    // Unscaled pixels, with the same rounded third as TSymbolFrame, so the rectangle reaches from
    // bar to bar.
    const int third = parameters->GetCoilWidth() / 3;
    return TWinRect(point.x + third, point.y, point.x + 2 * third, point.y + parameters->GetCoilHeight());
}

// ---- COutput and its kin ----

void COutput::DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup*, CRungParameters* parameters) const
{
    TSymbolFrame f(canvas, point, parameters);
    Line(canvas, f.s, f.x, f.m, f.x + f.t, f.m);
    // A cell wholly above the canvas gets its lines but no circle.
    if (f.y + f.S > 0) {
        const TBrushStyle style = canvas->Brush.Style();
        // The circle must be an outline here, or it would cover the fill that MonitorCoil has just
        // painted.
        canvas->Brush.SetStyle(bsClear);
        Ellipse(canvas, f);
        canvas->Brush.SetStyle(style);
    }
    Line(canvas, f.s, f.x + 2 * f.t, f.m, f.x + f.W + f.e, f.m);
    if (IsNegated())
        DrawNegation(canvas, f);
    if (const char* letter = CoilLetter())
        DrawCoilLetter(canvas, f, letter, parameters);
}

void COutput::MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point, const ITagLookup* symbols,
                          CRungParameters* parameters) const
{
    TCanvas* target = monitorCanvas ? monitorCanvas : canvas;
    TSymbolFrame f(canvas, point, parameters);
    {
        // Scoped as for the contacts, but only the brush colour changes; the circle's edge keeps
        // the current pen.
        TPenBrushKeeper keep(target);
        target->Brush.SetStyle(bsSolid);
        target->Brush.SetColor(IsCurrentValueRefused(0)        ? kRefusedStateColor
                               : IsCurrentValueNotRead(0)    ? kNotReadStateColor
                               : ShowsOn(GetCurrentValue(0)) ? MonitorCoilOnStatusBrush
                                                             : MonitorCoilOffStatusBrush);
        Ellipse(target, f);
    }
    // The fill covers the target, so the letter is drawn on it again. DisplayCoil draws it on
    // canvas too, which matters when the two are separate.
    if (const char* letter = CoilLetter())
        DrawCoilLetter(target, f, letter, parameters);
    DisplayCoil(canvas, point, symbols, parameters);
}

bool COutput::IsLodEquivalent() const { return false; }
bool COutput::IsOutputEquivalent() const { return true; }
bool COutput::ShouldPlaceNextToRPR() const { return true; }
bool COutputNot::IsLodEquivalent() const { return false; }
bool COutputNot::IsOutputEquivalent() const { return true; }

bool COutput::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    return EditWithDialog("TEditCoil", owner, symbols, ladder, coilType);
}
