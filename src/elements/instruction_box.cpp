/*
 * Lays out and draws an instruction as a row of cells, the first headed by its name and the later
 * ones by operand prompts, with the operand texts beneath. InstructionSize gives the columns and
 * ladder lines, DrawInstructionBox draws frame, stubs and cells, and DrawMonitorValues draws
 * current values. When the rail is fixed, a long instruction folds into rows of one cell less than
 * the rail column. Positions are worked out in unscaled units. ReadInstructionRecord stands apart
 * and loads the stored operands.
 */
#include "elements/instruction_box.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "elements/element_drawing.h"
#include "foundation/file_stream.h"
#include "foundation/rung_parameters.h"

using namespace element_drawing;

namespace {

// Canvas coordinates beyond this are not passed to the device.
constexpr int kMaxCanvasCoordinate = 32767;

// A row holds rprColumn - 1 cells, so wrapping starts at rprColumn operands. The test for at least
// 2 also keeps the divisor rprColumn - 1 above zero wherever a wrapped row is computed.
bool IsWrapped(int operands, bool fixed, int rprColumn)
{
    return fixed && rprColumn >= 2 && operands >= rprColumn;
}

// The size is tested first, so text[0] is not read from an empty operand.
bool IsFormulaCharacter(const std::string& text)
{
    return text.size() == 1 && std::string("+-*/=()").find(text[0]) != std::string::npos;
}

// Labels run one behind the cells: cell 0 carries the name and data type symbol, and cell 3
// carries prompt 2 with repeat flag 2. The operand drawn under a label has the cell's own index.
std::string CellLabel(const CRungElement& element, int cell)
{
    if (cell == 0)
        return element.GetCoilName() + element.GetDataTypeSymbol();
    std::string label = element.GetOperandPrompt(cell - 1);
    auto flag = static_cast<uint8_t>(cell - 1);
    if (element.HasRepeatFlag(flag))
        label += element.GetRepeatFlag(flag) ? " R" : " -";
    return label;
}

// The type decides how many bits count and whether they are signed: 0xFFFF reads as -0001 for
// dtInteger but as 65535 for dtDoubleWord, dtLong and the default, which keeps the low word only.
std::string MonitorValueText(CRungElement::DATATYPE type, uint32_t value)
{
    char text[32];
    switch (type) {
    case CRungElement::dtInteger:
        // A signed word: read as sixteen bits, so its sign is bit 15.
        std::snprintf(text, sizeof text, "%05d", static_cast<int>(static_cast<int16_t>(value & 0xFFFF)));
        break;
    case CRungElement::dtDoubleWord:
        std::snprintf(text, sizeof text, "%05lu", static_cast<unsigned long>(value));
        break;
    case CRungElement::dtLong:
        std::snprintf(text, sizeof text, "%05ld", static_cast<long>(static_cast<int32_t>(value)));
        break;
    default:
        std::snprintf(text, sizeof text, "%05u", static_cast<unsigned>(value & 0xFFFF));
        break;
    }
    return text;
}

} // namespace

namespace instruction_box {

TWinSize InstructionSize(int operands)
{
    // These are the global rail settings, whereas the drawing functions take theirs from the
    // parameters passed in; the two must agree for the reserved size to match the drawn cells.
    const bool fixed = GetGlobalRprFixed();
    const int R = GetGlobalRprColumn();
    // With the rail at column 11, 12 operands take 10 columns and (12 + 1 + 9) / 10 = 2 ladder
    // lines.
    if (IsWrapped(operands, fixed, R))
        return TWinSize(R - 1, (operands + 1 + R - 2) / (R - 1));
    return TWinSize(operands < 1 ? 1 : operands, 1);
}

void DrawInstructionBox(const CRungElement& element, TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                        CRungParameters* parameters, bool kvx)
{
    const double s = ScaleOf(canvas);
    const int W = parameters->GetCoilWidth();
    const int L = parameters->GetLineWidth();
    const int H = static_cast<uint16_t>(parameters->GetLadderLineHeight());
    const int S = parameters->GetCoilHeight();
    const int K = parameters->GetCommentLines();
    const double C = parameters->GetCharacterHeight();
    const int R = parameters->GetRprColumn();
    const bool fixed = parameters->GetRprFixed();
    const int P = parameters->GetPrintColumnsPerPage();
    const bool showTags = parameters->GetShowTagName();

    // The box is inset by the line width but by at least 3, which leaves room for the stubs. With
    // a line width of 1, a is 3 and the cell text starts at m = 3 + 0 + 3 = 6.
    const int a = L >= 3 ? L : 3;
    const int m = a + L / 2 + 3;
    const int t = S / 2;
    const TWinSize size = element.Size();
    const int w = size.width;
    const int h = size.height;
    const int n = element.nOperands();
    const bool wrapped = IsWrapped(n, fixed, R);
    const int x = point.x;
    const int y = point.y;
    const int start = element.GetInPos(0).x;

    // An element that starts left of a printed page: skip the cells before the page.
    int x0 = x;
    int d = 0;
    if (x < W) {
        x0 = W;
        d = start;
    }

    const int b = kvx ? w * W + (w - 1) * L - 2 * a : (w + d) * W + (w + d - 1) * L - 2 * a;
    const int boxLeft = x0 + a;
    const int boxRight = x0 + a + b;
    const int top = y;
    // With a ladder line height of 80 and two lines, the box ends at y + 160 - 40 = y + 120. An
    // unwrapped box of the other families ends one character height below the coil height instead.
    const int bottom = (kvx || wrapped) ? y + h * H - H / 2 : static_cast<int>(y + S + C);
    const int stubX = kvx ? x : x0;

    if (P == 0) {
        Line(canvas, s, stubX, y + t, stubX + a, y + t);
        if (kvx) {
            int right = Scaled(boxRight, s);
            canvas->Rectangle(Scaled(boxLeft, s), Scaled(top, s), right > kMaxCanvasCoordinate ? kMaxCanvasCoordinate : right,
                              Scaled(bottom, s));
        } else {
            Rectangle(canvas, s, boxLeft, top, boxRight, bottom);
        }
    } else {
        // Printed as separate edges, so that a box wider than the page is cut at its edge.
        if (d == 0) {
            Line(canvas, s, stubX, y + t, stubX + a, y + t);
            Line(canvas, s, boxLeft, top, boxLeft, bottom);
        }
        // A box reaching past the page's last column is left open on the right. With 10 columns
        // per page, start 8, width 4 and d 0, the top and bottom edges stop two coil widths after
        // x0.
        if (start + w > P) {
            int edge = x0 + (d == 0 ? P - start : P) * W;
            Line(canvas, s, boxLeft, top, edge, top);
            Line(canvas, s, boxLeft, bottom, edge, bottom);
        } else {
            int right = d == 0 ? boxRight : x0 + (start + w) * W;
            Line(canvas, s, right, top, right, bottom);
            Line(canvas, s, boxLeft, top, right, top);
            Line(canvas, s, boxLeft, bottom, right, bottom);
        }
    }
    const int outFrom = kvx ? x + a + b : boxRight;
    // The output stub bridges the inset on the right, ending at the full width of the element;
    // with a line width of 1 it runs one unit further.
    Line(canvas, s, outFrom, y + t, stubX + b + 2 * a + (L == 1 ? 1 : 0), y + t);

    int cells = n;
    // Cells past the page's last column are dropped. With P 10, d 3 and 12 operands, cells becomes
    // 7, and the last index 6 falls in column 9.
    if (P > 0 && !fixed && P < cells + d)
        cells = P - d;
    const int step = kvx ? W + L : W;
    for (int i = -d; i < cells; ++i) {
        int c = i;
        int k = 0;
        // With R 11, cell 12 goes to row 1, column 2, since each row holds 10 cells.
        if (wrapped && i >= R - 1) {
            k = i / (R - 1);
            c = i % (R - 1);
        }
        const int cellLeft = x0 + (c + d) * step + m;
        const int cellTop = y + k * H;
        element.DisplayCoilName(canvas, TWinPoint(cellLeft, cellTop), CellLabel(element, i), parameters);

        const std::string operand = element.GetOperand(i);
        const TWinPoint valueAt(cellLeft, static_cast<int>(cellTop + C));
        if (kvx) {
            // A lone formula sign is shown as it is, because it names no operand that could have
            // an allocation number.
            std::string shown = (IsFormulaCharacter(operand) || showTags) ? operand : AllocationOf(symbols, operand);
            if (!shown.empty())
                element.DisplayCoilName(canvas, valueAt, shown, parameters);
        } else {
            int fieldType = element.GetOperandFieldType(i);
            // Field type 0 hides the operand. Only type 1 is turned into its allocation number
            // when tag names are off; other types show the stored text.
            if (fieldType != 0 && !operand.empty()) {
                std::string shown = (fieldType == 1 && !showTags) ? AllocationOf(symbols, operand) : operand;
                element.DisplayCoilName(canvas, valueAt, shown, parameters);
            }
        }
        // The element draws the comments of the first row; the box draws those of later rows.
        if (wrapped && k >= 1) {
            // Starts the comment lines K character heights above the row, so that they end where
            // its cells begin.
            TWinPoint commentAt(x0 + (c + d) * step + 3, static_cast<int>(y + k * H - C * K));
            element.DisplayComment(canvas, commentAt, CommentOf(symbols, operand), parameters);
        }
    }
}

void DrawMonitorValues(const CRungElement& element, TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point,
                       const ITagLookup* symbols, const CRungParameters* parameters, bool kvx)
{
    TCanvas* target = monitorCanvas ? monitorCanvas : canvas;
    // The scale comes from the ladder canvas even when the values go to the monitor canvas, so
    // both use the same positions.
    const double s = ScaleOf(canvas);
    const int W = parameters->GetCoilWidth();
    const int L = parameters->GetLineWidth();
    const int H = static_cast<uint16_t>(parameters->GetLadderLineHeight());
    const int S = parameters->GetCoilHeight();
    const double C = parameters->GetCharacterHeight();
    const int R = parameters->GetRprColumn();
    const bool fixed = parameters->GetRprFixed();
    const int column = element.GetInPos(0).x;

    for (int i = 0; i < element.nOperands(); ++i) {
        if (i == 0 && element.GetOperand(0).empty())
            continue;
        if (element.GetMonitorType(i, symbols) == 0)
            continue;
        // Refusal is tested first, then a value not read; the number is shown only when neither
        // applies.
        const std::string text = element.IsCurrentValueRefused(i)   ? kRefusedValueText
                                 : element.IsCurrentValueNotRead(i) ? kNotReadValueText
                                 : MonitorValueText(element.GetDataType(), element.GetCurrentValue(i));
        int c = i;
        int k = 0;
        if (fixed && R >= 2 && i + column >= R) {
            k = i / (R - 1);
            c = i % (R - 1);
        }
        int xp = point.x + c * W;
        int yp = static_cast<int>(point.y + S + C + k * H);

        TTextToolsKeeper keep(target);
        target->Font.SetColor(clRed);
        // A solid brush fills the background behind the text, while a clear one lets the drawing
        // beneath show through.
        target->Brush.SetStyle(kvx ? bsClear : bsSolid);
        target->TextOut(Scaled(xp + L + 4, s), Scaled(yp - L + 3, s), text);
    }
}

TWinRect InstructionMonitorRect(const CRungElement& element, TWinPoint point, const CRungParameters* parameters)
{
    const int H = static_cast<uint16_t>(parameters->GetLadderLineHeight());
    const double C = parameters->GetCharacterHeight();
    const int K = parameters->GetCommentLines();
    // The strip is one character height tall and sits above the comment lines. With line height
    // 80, character height 12 and 2 comment lines, it runs from 44 to 56 below point.y.
    return TWinRect(point.x, static_cast<int>(point.y + H - C * (K + 1)),
                    point.x + element.Size().width * parameters->GetCoilWidth(),
                    static_cast<int>(point.y + H - C * K));
}

bool ReadInstructionRecord(CStringArray& operands, TFile& file, bool withTypeAndFlags, uint8_t& dataType,
                           uint8_t& flags)
{
    // Read into a local list first, so operands keeps its old contents on failure. dataType can
    // already have changed when reading the flags fails.
    CStringArray texts;
    if (!ReadStringArray(texts, file))
        return false;
    if (withTypeAndFlags && (!ReadStreamByte(dataType, file) || !ReadStreamByte(flags, file)))
        return false;
    operands = std::move(texts);
    return true;
}

} // namespace instruction_box
