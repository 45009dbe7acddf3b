// Drawing of the element base: placement from the grid position, tag comments, the graphic, the
// operand text under it, and the monitor rectangle.
#include "elements/element_drawing.h"
#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"

using namespace element_drawing;

namespace {

// Timers and counters show the comment of their first operand only.
bool ShowsOneComment(uint16_t coilType)
{
    return (coilType >= 1019 && coilType <= 1027) || coilType == 1033 || coilType == 1034 ||
           (coilType >= 1092 && coilType <= 1095);
}

} // namespace

// Stacks three bands downwards: the comment area, the graphic, then the text under it. Grid
// positions turn into unscaled units here, and the drawing methods scale by the canvas factor
// themselves, so the points handed to them must stay unscaled.
void CRungElement::DisplayRungElement(TCanvas* canvas, TCanvas* monitorCanvas, int originY, int printStartColumn,
                                      const ITagLookup* symbols, CRungParameters* parameters, bool monitor) const
{
    const int W = parameters->GetCoilWidth();
    const int L = parameters->GetLineWidth();
    const int H = static_cast<uint16_t>(parameters->GetLadderLineHeight());
    const int K = parameters->GetCommentLines();
    const int S = parameters->GetCoilHeight();
    const double C = parameters->GetCharacterHeight();
    const double s = ScaleOf(canvas);

    TWinPoint in = GetInPos(0);
    TWinPoint origin(in.x * (W + L) + parameters->GetColumnStep().x - 1 + L, originY + in.y * H);

    canvas->Pen.SetMode(pmCopy);
    canvas->Pen.SetStyle(psSolid);
    canvas->Pen.SetColor(parameters->GetLineColor());
    canvas->Pen.SetWidth(Scaled(L, s));
    if (monitorCanvas)
        monitorCanvas->Pen.SetWidth(L);

    // Comment i belongs to the column i places right of the element's first one. With printing on
    // (printStartColumn not negative), columns outside the page are left out one by one, so a wide
    // element can show part of its comments. Only the sign of printStartColumn counts here.
    int comments = ShowsOneComment(GetCoilType()) ? 1 : nOperands();
    for (int i = 0; i < comments; ++i) {
        if (printStartColumn >= 0) {
            int column = in.x + i;
            if (column < 0 || column >= parameters->GetPrintColumnsPerPage())
                continue;
        }
        // With GetRprColumn() at 5, comments 0 to 3 are drawn and later ones are dropped.
        if (parameters->GetRprFixed() && i >= parameters->GetRprColumn() - 1)
            continue;
        DisplayComment(canvas, TWinPoint(origin.x + i * W, origin.y), CommentOf(symbols, GetOperand(i)),
                       parameters);
    }

    // The comment area keeps its full height even when no comment is drawn, so graphics in a row
    // line up. The height is cut to a whole number: 3 lines of 12.5 give 37.
    TWinPoint graphic(origin.x, origin.y + static_cast<int>(K * C));
    if (monitor)
        MonitorCoil(canvas, monitorCanvas, graphic, symbols, parameters);
    else
        DisplayCoil(canvas, graphic, symbols, parameters);
    DisplaySymbol(canvas, TWinPoint(origin.x, graphic.y + S), symbols, parameters);
}

void CRungElement::DisplayComment(TCanvas* canvas, TWinPoint point, const std::string& text,
                                  CRungParameters* parameters) const
{
    if (text.empty())
        return;
    const int W = parameters->GetCoilWidth();
    const int L = parameters->GetLineWidth();
    const int K = parameters->GetCommentLines();
    const double C = parameters->GetCharacterHeight();
    const double s = ScaleOf(canvas);

    // Half the line width, but at least 2: L of 1 to 5 gives 2, L of 6 gives 3.
    int margin = L / 2 > 1 ? L / 2 : 2;
    TRect rect(Scaled(point.x + margin, s), Scaled(point.y, s), Scaled(point.x + W - L, s),
               Scaled(static_cast<int>(C * K + point.y), s));

    TTextToolsKeeper keep(canvas);
    canvas->Brush.SetStyle(bsClear);
    canvas->Font.SetColor(parameters->GetCommentColor());

    std::string rest = text;
    bool more = true;
    // Draws at most K lines and drops the rest: "A\r\nB\r\nC" with K at 2 shows A and B. An empty
    // line draws nothing but still moves the top down, so blank lines keep their place.
    for (int line = 0; line < K && more; ++line) {
        std::string shown;
        std::size_t breakAt = rest.find("\r\n");
        if (breakAt == std::string::npos) {
            shown = rest;
            more = false;
        } else {
            shown = rest.substr(0, breakAt);
            rest = rest.substr(breakAt + 2);
        }
        if (!shown.empty())
            canvas->TextRect(rect, rect.left, rect.top, shown);
        // The top is cut to a whole number after each line, so fractions are lost each time: from
        // 0 with steps of 12.5 it goes to 12, then 24.
        rect.top = static_cast<int>(rect.top + s * C);
    }
}

void CRungElement::DisplayCoil(TCanvas*, TWinPoint, const ITagLookup*, CRungParameters*) const {}

// The default ignores the monitor canvas and draws the plain graphic, so an element without a
// monitor drawing still appears while monitoring.
void CRungElement::MonitorCoil(TCanvas* canvas, TCanvas*, TWinPoint point, const ITagLookup* symbols,
                               CRungParameters* parameters) const
{
    DisplayCoil(canvas, point, symbols, parameters);
}

void CRungElement::DisplaySymbol(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                                 CRungParameters* parameters) const
{
    if (nOperands() == 0)
        return;
    const double s = ScaleOf(canvas);
    // Only the first operand is written, as it stands or as its allocation; an element without
    // operands has left already.
    std::string text = parameters->GetShowTagName() ? GetOperand(0) : AllocationOf(symbols, GetOperand(0));
    int left = point.x;
    int top = point.y;
    int right = point.x + parameters->GetCoilWidth();

    TTextToolsKeeper keep(canvas);
    canvas->Brush.SetStyle(bsClear);
    canvas->Font.SetColor(parameters->GetSymbolColor());
    // The coil width is scaled but the text width is already in canvas units. Scale 2, coil 50 and
    // text 60 give (100 - 60) * 0.5 = 20. Text wider than the coil gives a negative offset and
    // sticks out on both sides.
    int offset = static_cast<int>((s * (right - left) - canvas->TextWidth(text)) * 0.5);
    canvas->TextOut(static_cast<int>(s * left + offset), Scaled(top, s), text);
}

void CRungElement::DisplayCoilName(TCanvas* canvas, TWinPoint point, const std::string& text,
                                   CRungParameters* parameters) const
{
    const double s = ScaleOf(canvas);
    TTextToolsKeeper keep(canvas);
    canvas->Brush.SetStyle(bsClear);
    canvas->Font.SetColor(parameters->GetCoilNameColor());
    canvas->TextOut(Scaled(point.x, s), Scaled(point.y + parameters->GetLineWidth(), s), text);
}

TWinRect CRungElement::GetMonitorRect(TWinPoint point, CRungParameters* parameters) const
{
    TWinSize size = Size();
    const int H = static_cast<uint16_t>(parameters->GetLadderLineHeight());
    return TWinRect(point.x, point.y, point.x + size.width * parameters->GetCoilWidth(), point.y + size.height * H);
}
