/*
 * Draws the lines that join the elements of a rung, the numbered marks where a rung breaks onto
 * another ladder line, and the power rails. An element's length comes from the distance between
 * its in and out positions, so moving one end changes what is drawn. Vertical lines and rails
 * share one placement routine, which sets the pen and then calls the class's own DisplayCoil. The
 * marks take their numbers from counters shared by the whole process, so numbering must be reset
 * before a repaint and the marks drawn or passed over in order.
 */
#include "elements/line_elements.h"

#include "elements/element_drawing.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"

using namespace element_drawing;

namespace {

// Process-wide, like the repaint they number.
int g_nextLineCounter = 0;
// Next-line and previous-line marks count separately from the same start, so the nth mark of each
// kind carries the same number and the two ends of a break can be matched.
int g_prevLineCounter = 0;
// Kept apart from the counters because SetMarksBefore counts from the start of the numbering, not
// from the marks drawn so far.
int g_numberingStart = 0;

// Each value selects a string resource, so a changed number loads a different text or none.
enum : int {
    sidHorizontalLineName = 1354,
    sidHorizontalLineDescription = 1355,
    sidPrevLineName = 1356,
    sidPrevLineDescription = 1357,
    sidNextLineName = 1358,
    sidNextLineDescription = 1359,
    sidVerticalLineName = 1360,
    sidVerticalLineDescription = 1361,
    sidLeftRailName = 1362,
    sidLeftRailDescription = 1363,
    sidRightRailName = 1364,
    sidRightRailDescription = 1365,
};

// The number of a continuation mark, centred over the line's middle, one text line up.
void DrawMarkNumber(TCanvas* canvas, double s, int x, int y, int number, const CRungParameters* parameters)
{
    // The clear brush keeps the text background transparent, so the number does not blot out lines
    // already drawn beneath it.
    TTextToolsKeeper keep(canvas);
    canvas->Brush.SetStyle(bsClear);
    canvas->Font.SetColor(parameters->GetCommentColor());
    canvas->TextOut(Scaled(x, s), Scaled(y, s), std::to_string(number));
}

} // namespace

// ---- CLineElements ----

CLineElements::CLineElements(TWinPoint inPos, TWinPoint outPos) : CRungElement(inPos)
{
    SetOutPos(outPos);
}

int CLineElements::nOperands() const { return 0; }

std::string CLineElements::GetOperand(int) const
{
    return GetCoilName();
}

// ---- CHorizontalLine ----

CHorizontalLine::CHorizontalLine(TWinPoint position) : CLineElements(position, TWinPoint(position.x + 1, position.y))
{
}

CHorizontalLine::CHorizontalLine(TWinPoint position, int columns)
    : CLineElements(position, TWinPoint(position.x + columns, position.y))
{
}

int CHorizontalLine::Columns() const
{
    // A line from column 2 to column 5 spans 3. If the out position is level with the in position
    // or left of it, the result is 1, so the line stays visible.
    int columns = GetOutPos().x - GetInPos(0).x;
    return columns > 0 ? columns : 1;
}

int CHorizontalLine::DrawnLength(const CRungParameters* parameters) const
{
    // A one-pixel pen stops one pixel short of its end point; the extra pixel closes the joint.
    return Columns() * parameters->GetCoilWidth() + (parameters->GetLineWidth() == 1 ? 1 : 0);
}

void CHorizontalLine::DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup*,
                                  CRungParameters* parameters) const
{
    // Runs at half the coil height, rounded down: a height of 25 puts it 12 below the top. The
    // vertical lines start from the same half height so that the two meet.
    const double s = ScaleOf(canvas);
    const int t = parameters->GetCoilHeight() / 2;
    Line(canvas, s, point.x, point.y + t, point.x + DrawnLength(parameters), point.y + t);
}

std::string CHorizontalLine::GetCoilName() const { return LoadResString(sidHorizontalLineName); }
std::string CHorizontalLine::GetCoilDescription() const { return LoadResString(sidHorizontalLineDescription); }

// ---- CContinueNextLine ----

void CContinueNextLine::ResetNumbering(int start)
{
    // All three must be set together; a counter left at its old value would make the two kinds of
    // mark disagree.
    g_numberingStart = start;
    g_nextLineCounter = start;
    g_prevLineCounter = start;
}

int CContinueNextLine::NextLineCounter() { return g_nextLineCounter; }
int CContinueNextLine::PrevLineCounter() { return g_prevLineCounter; }

void CContinueNextLine::SetMarksBefore(uint16_t coilType, int before)
{
    // Sets the counter outright, whatever was drawn earlier. With a start of 4 and 3 marks before,
    // the counter becomes 7 and the next mark drawn shows 8. Other coil types change nothing.
    if (coilType == 1018)
        g_nextLineCounter = g_numberingStart + before;
    else if (coilType == 1017)
        g_prevLineCounter = g_numberingStart + before;
}

void CContinueNextLine::PassOver(uint16_t coilType)
{
    // Steps the counter just as drawing the mark would. A mark must be either passed over or
    // drawn, not both, or the later numbers run one too high.
    if (coilType == 1018)
        ++g_nextLineCounter;
    else if (coilType == 1017)
        ++g_prevLineCounter;
}

void CContinueNextLine::DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup*,
                                    CRungParameters* parameters) const
{
    const double s = ScaleOf(canvas);
    const int W = parameters->GetCoilWidth();
    const int S = parameters->GetCoilHeight();
    const int t = S / 2;
    const int len = DrawnLength(parameters);
    const int x = point.x;
    const int y = point.y;

    Line(canvas, s, x, y + t, x + len, y + t);
    // Two strokes from the top and bottom edges meet at the line's right end and form an
    // arrowhead. The division comes first and drops the remainder: a width of 40 gives 2 * 13 = 26
    // as their starting point.
    Line(canvas, s, x + 2 * (W / 3), y, x + len, y + t);
    Line(canvas, s, x + 2 * (W / 3), y + S, x + len, y + t);

    // Counting comes before drawing, so after a reset to 0 the first mark shows 1. Drawing is
    // therefore not repeatable: a second call without a reset gives the same mark a higher number.
    ++g_nextLineCounter;
    DrawMarkNumber(canvas, s, x + len / 2, static_cast<int>(y + t - parameters->GetCharacterHeight()),
                   g_nextLineCounter, parameters);
}

std::string CContinueNextLine::GetCoilName() const { return LoadResString(sidNextLineName); }
std::string CContinueNextLine::GetCoilDescription() const { return LoadResString(sidNextLineDescription); }

// ---- CContinuePrevLine ----

void CContinuePrevLine::DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup*,
                                    CRungParameters* parameters) const
{
    const double s = ScaleOf(canvas);
    const int W = parameters->GetCoilWidth();
    const int S = parameters->GetCoilHeight();
    const int t = S / 2;
    const int len = DrawnLength(parameters);
    const int x = point.x;
    const int y = point.y;

    // The line starts a third of the way in, where the strokes from the two left corners meet, so
    // the mark looks like the tail of an arrow.
    Line(canvas, s, x + W / 3, y + t, x + len, y + t);
    Line(canvas, s, x, y, x + W / 3, y + t);
    Line(canvas, s, x, y + S, x + W / 3, y + t);

    // Steps only the previous-line counter, which leaves the next-line numbering untouched.
    ++g_prevLineCounter;
    DrawMarkNumber(canvas, s, x + len / 2, static_cast<int>(y + t - parameters->GetCharacterHeight()),
                   g_prevLineCounter, parameters);
}

std::string CContinuePrevLine::GetCoilName() const { return LoadResString(sidPrevLineName); }
std::string CContinuePrevLine::GetCoilDescription() const { return LoadResString(sidPrevLineDescription); }

// ---- CVerticalLine ----

CVerticalLine::CVerticalLine(TWinPoint position) : CLineElements(position, TWinPoint(position.x, position.y + 1)) {}

CVerticalLine::CVerticalLine(TWinPoint position, int lines)
    : CLineElements(position, TWinPoint(position.x, position.y + lines))
{
}

int CVerticalLine::Lines() const
{
    // A line whose ends coincide or are reversed counts as one ladder line high.
    int lines = GetOutPos().y - GetInPos(0).y;
    return lines > 0 ? lines : 1;
}

TWinSize CVerticalLine::Size() const
{
    return TWinSize(1, Lines());
}

void CVerticalLine::SetInPos(TWinPoint position, uint8_t)
{
    // The height must be read before inPos_ changes, because Lines() works from both ends. Moving
    // a line from (4,1)-(4,3) to (6,5) keeps its height of 2 and ends at (6,7); read afterwards, 3
    // - 5 would be negative and the height would shrink to 1.
    int lines = Lines();
    inPos_ = position;
    SetOutPos(TWinPoint(position.x, position.y + lines));
}

bool CVerticalLine::ReformElement()
{
    return false;
}

// Ignores the monitor canvas, the print start column and the monitor flag, so a vertical line
// looks the same whether or not the ladder is being monitored.
void CVerticalLine::DisplayRungElement(TCanvas* canvas, TCanvas*, int originY, int, const ITagLookup* symbols,
                                       CRungParameters* parameters, bool) const
{
    const int W = parameters->GetCoilWidth();
    const int L = parameters->GetLineWidth();
    const int H = static_cast<uint16_t>(parameters->GetLadderLineHeight());
    TWinPoint in = GetInPos(0);
    int x = in.x * (W + L) + W;
    // Skips the comment lines at the top of the ladder line; DrawRail takes the same distance off
    // again.
    int y = static_cast<int>(originY + in.y * H + parameters->GetCommentLines() * parameters->GetCharacterHeight());

    // The pen has to be ready before DisplayCoil, since neither the vertical line nor the rails
    // set it themselves.
    canvas->Pen.SetMode(pmCopy);
    canvas->Pen.SetStyle(psSolid);
    canvas->Pen.SetColor(parameters->GetLineColor());
    canvas->Pen.SetWidth(Scaled(L, ScaleOf(canvas)));
    DisplayCoil(canvas, TWinPoint(x, y), symbols, parameters);
}

void CVerticalLine::DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup*, CRungParameters* parameters) const
{
    const double s = ScaleOf(canvas);
    // The ladder line height is cut to a whole number exactly as in DisplayRungElement; a
    // different rounding here would let long lines drift away from the rows they join.
    const int H = static_cast<uint16_t>(parameters->GetLadderLineHeight());
    int top = parameters->GetCoilHeight() / 2 + (parameters->GetCoilWidth() == 1 ? 1 : 0);
    Line(canvas, s, point.x, point.y + top, point.x, point.y + top + Lines() * H);
}

std::string CVerticalLine::GetCoilName() const { return LoadResString(sidVerticalLineName); }
std::string CVerticalLine::GetCoilDescription() const { return LoadResString(sidVerticalLineDescription); }

// ---- power rails ----

namespace {

void DrawRail(TCanvas* canvas, TWinPoint point, int lines, uint16_t commentLines, uint16_t mnemonicLines,
              const CRungParameters* parameters)
{
    const double s = ScaleOf(canvas);
    const double C = parameters->GetCharacterHeight();
    const int H = static_cast<uint16_t>(parameters->GetLadderLineHeight());
    // Goes back up over the comment lines, so the rail starts at the top of the ladder line. With
    // a point at 120, 2 comment lines and a character height of 10, it starts at 100; 3 lines of
    // 60 then end at 280.
    const int first = static_cast<int>(point.y - C * parameters->GetCommentLines());
    double top = first;
    double bottom = first + lines * H;
    if (parameters->GetContinuousRung()) {
        // Unbroken from rung to rung through the comment and mnemonic lines between ladders.
        top = first - C * (commentLines + 1);
        if (parameters->GetShowMnemonics())
            bottom += C * mnemonicLines;
    }
    // In the example above, a continuous rung with 1 rung comment line starts at 100 - 10 * 2 =
    // 80, and 2 visible mnemonic lines move the end to 300.
    Line(canvas, s, point.x, top, point.x, bottom);
}

} // namespace

// The comment and mnemonic line counts belong to the rung, and DrawRail uses them only for
// continuous rungs.
void CLeftPowerRail::DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup*, CRungParameters* parameters) const
{
    DrawRail(canvas, point, Lines(), GetRungCommentLines(), GetRungMnemonicLines(), parameters);
}

std::string CLeftPowerRail::GetCoilName() const { return LoadResString(sidLeftRailName); }
std::string CLeftPowerRail::GetCoilDescription() const { return LoadResString(sidLeftRailDescription); }

// Drawn exactly like the left rail; only the position it is given puts it on the other side.
void CRightPowerRail::DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup*,
                                  CRungParameters* parameters) const
{
    DrawRail(canvas, point, Lines(), GetRungCommentLines(), GetRungMnemonicLines(), parameters);
}

std::string CRightPowerRail::GetCoilName() const { return LoadResString(sidRightRailName); }
std::string CRightPowerRail::GetCoilDescription() const { return LoadResString(sidRightRailDescription); }
