#include "elements/advanced_instruction.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "elements/element_drawing.h"
#include "elements/element_sequence.h"
#include "elements/line_elements.h"
#include "foundation/exceptions.h"
#include "foundation/file_stream.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/mnemonic.h"
#include "ladder/symbol_table.h"

using namespace element_drawing;

namespace {

constexpr uint16_t kF147CoilType = 1030;
enum : int { sidF147 = 1090, sidF247 = 1092 };
// Canvas coordinates beyond this are not passed to the device.
constexpr int kMaxCanvasCoordinate = 32767;

bool IsWrapped(int operands, bool fixed, int rprColumn)
{
    return fixed && rprColumn >= 2 && operands >= rprColumn;
}

// The cells fill the columns up to the rail, continuing on the next ladder lines when the rail
// is fixed and the instruction would reach it.
TWinSize InstructionSize(int operands)
{
    const bool fixed = GetGlobalRprFixed();
    const int R = GetGlobalRprColumn();
    if (IsWrapped(operands, fixed, R))
        return TWinSize(R - 1, (operands + 1 + R - 2) / (R - 1));
    return TWinSize(operands < 1 ? 1 : operands, 1);
}

long DecimalValue(const std::string& text)
{
    return std::strtol(text.c_str(), nullptr, 10);
}

bool IsFormulaCharacter(const std::string& text)
{
    return text.size() == 1 && std::string("+-*/=()").find(text[0]) != std::string::npos;
}

std::string AllocationOf(CSymbolTable* symbols, const std::string& operand)
{
    return symbols ? symbols->GetAllocationNumber(operand) : operand;
}

std::string CommentOf(CSymbolTable* symbols, const std::string& operand)
{
    return symbols ? symbols->GetComment(operand) : std::string();
}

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

// The box with its stubs and cells. The Kvx line places its cells a line width further apart,
// shows every operand, and always draws its box down to half a ladder line above the next one.
void DrawInstructionBox(const CRungElement& element, TCanvas* canvas, TWinPoint point, CSymbolTable* symbols,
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
    const int bottom = (kvx || wrapped) ? y + h * H - H / 2 : static_cast<int>(y + S + C);
    const int stubX = kvx ? x : x0;

    if (wrapped)
        CContinueNextLine::CountBox();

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
    Line(canvas, s, outFrom, y + t, stubX + b + 2 * a + (L == 1 ? 1 : 0), y + t);

    int cells = n;
    if (P > 0 && !fixed && P < cells + d)
        cells = P - d;
    const int step = kvx ? W + L : W;
    for (int i = -d; i < cells; ++i) {
        int c = i;
        int k = 0;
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
            std::string shown = (IsFormulaCharacter(operand) || showTags) ? operand : AllocationOf(symbols, operand);
            if (!shown.empty())
                element.DisplayCoilName(canvas, valueAt, shown, parameters);
        } else {
            int fieldType = element.GetOperandFieldType(i);
            if (fieldType != 0 && !operand.empty()) {
                std::string shown = (fieldType == 1 && !showTags) ? AllocationOf(symbols, operand) : operand;
                element.DisplayCoilName(canvas, valueAt, shown, parameters);
            }
        }
        // The element draws the comments of the first row; the box draws those of later rows.
        if (wrapped && k >= 1) {
            TWinPoint commentAt(x0 + (c + d) * step + 3, static_cast<int>(y + k * H - C * K));
            element.DisplayComment(canvas, commentAt, CommentOf(symbols, operand), parameters);
        }
    }
}

std::string MonitorValueText(CRungElement::DATATYPE type, uint32_t value)
{
    char text[32];
    switch (type) {
    case CRungElement::dtInteger:
        std::snprintf(text, sizeof text, "%05d", static_cast<int>(value));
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

void DrawMonitorValues(const CRungElement& element, TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point,
                       CSymbolTable* symbols, const CRungParameters* parameters, bool kvx)
{
    TCanvas* target = monitorCanvas ? monitorCanvas : canvas;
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
        std::string text = MonitorValueText(element.GetDataType(), element.GetCurrentValue(i));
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
        target->Brush.SetStyle(kvx ? bsClear : bsSolid);
        target->TextOut(Scaled(xp + L + 4, s), Scaled(yp - L + 3, s), text);
    }
}

TWinRect InstructionMonitorRect(const CRungElement& element, TWinPoint point, const CRungParameters* parameters)
{
    const int H = static_cast<uint16_t>(parameters->GetLadderLineHeight());
    const double C = parameters->GetCharacterHeight();
    const int K = parameters->GetCommentLines();
    return TWinRect(point.x, static_cast<int>(point.y + H - C * (K + 1)),
                    point.x + element.Size().width * parameters->GetCoilWidth(),
                    static_cast<int>(point.y + H - C * K));
}

// Operands, then (record A only) the data type and repeat flags.
bool ReadInstructionRecord(CStringArray& operands, TFile& file, bool withTypeAndFlags, uint8_t& dataType,
                           uint8_t& flags)
{
    CStringArray texts;
    if (!ReadStringArray(texts, file))
        return false;
    if (withTypeAndFlags && (!ReadStreamByte(dataType, file) || !ReadStreamByte(flags, file)))
        return false;
    operands = std::move(texts);
    return true;
}

} // namespace

// ---- CAdvancedInstruction ----

CAdvancedInstruction::CAdvancedInstruction(TWinPoint position) : CRungElement(position)
{
    CreateOperandList();
}

bool CAdvancedInstruction::ReadStream(uint8_t version, TFile& file)
{
    try {
        ReadBaseRecord(version, file);
        CStringArray texts;
        uint8_t dataType = 0;
        uint8_t flags = 0;
        if (!ReadInstructionRecord(texts, file, true, dataType, flags))
            throw InternalErrorException("instruction record ends early");
        CreateOperandList();
        *operands_ = std::move(texts);
        SetDataType(static_cast<DATATYPE>(dataType));
        repeatFlags_ = flags;
        return true;
    } catch (const InternalErrorException&) {
        return false;
    }
}

bool CAdvancedInstruction::WriteStream(TFile& file) const
{
    try {
        WriteBaseRecord(file);
        if (!WriteStringArray(operands_ ? *operands_ : CStringArray(), file) ||
            !WriteStreamByte(static_cast<uint8_t>(GetDataType()), file) || !WriteStreamByte(repeatFlags_, file))
            throw InternalErrorException("instruction record not written");
        return true;
    } catch (const InternalErrorException&) {
        return false;
    }
}

TWinSize CAdvancedInstruction::Size() const { return InstructionSize(nOperands()); }

int CAdvancedInstruction::GetOperandFieldType(int n) const { return n == 0 ? 0 : 1; }

void CAdvancedInstruction::DisplayCoil(TCanvas* canvas, TWinPoint point, CSymbolTable* symbols,
                                       CRungParameters* parameters) const
{
    DrawInstructionBox(*this, canvas, point, symbols, parameters, false);
}

void CAdvancedInstruction::MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point,
                                       CSymbolTable* symbols, CRungParameters* parameters) const
{
    TBrushStyle style = canvas->Brush.Style();
    canvas->Brush.SetStyle(bsClear);
    DisplayCoil(canvas, point, symbols, parameters);
    canvas->Brush.SetStyle(style);
    DrawMonitorValues(*this, canvas, monitorCanvas, point, symbols, parameters, false);
}

void CAdvancedInstruction::DisplaySymbol(TCanvas*, TWinPoint, CSymbolTable*, CRungParameters*) const {}

bool CAdvancedInstruction::IsOutputEquivalent() const { return true; }
bool CAdvancedInstruction::OutputMustBeConnected() const { return false; }
int CAdvancedInstruction::GetRawMonitorType(int) const { return 3; }

TWinRect CAdvancedInstruction::GetMonitorRect(TWinPoint point, CRungParameters* parameters) const
{
    return InstructionMonitorRect(*this, point, parameters);
}

int CAdvancedInstruction::CountOperandEntries() const
{
    int n = nOperands();
    return n > 0 ? n : 1;
}

// ---- CKVXAdvancedInstruction ----

CKVXAdvancedInstruction::CKVXAdvancedInstruction(TWinPoint position) : CRungElement(position)
{
    CreateOperandList();
}

bool CKVXAdvancedInstruction::ReadStream(uint8_t version, TFile& file)
{
    try {
        ReadBaseRecord(version, file);
        CStringArray texts;
        uint8_t unusedType = 0;
        uint8_t unusedFlags = 0;
        if (!ReadInstructionRecord(texts, file, false, unusedType, unusedFlags))
            throw InternalErrorException("instruction record ends early");
        CreateOperandList();
        *operands_ = std::move(texts);
        return true;
    } catch (const InternalErrorException&) {
        return false;
    }
}

bool CKVXAdvancedInstruction::WriteStream(TFile& file) const
{
    try {
        WriteBaseRecord(file);
        if (!WriteStringArray(operands_ ? *operands_ : CStringArray(), file))
            throw InternalErrorException("instruction record not written");
        return true;
    } catch (const InternalErrorException&) {
        return false;
    }
}

TWinSize CKVXAdvancedInstruction::Size() const { return InstructionSize(nOperands()); }

void CKVXAdvancedInstruction::DisplayCoil(TCanvas* canvas, TWinPoint point, CSymbolTable* symbols,
                                          CRungParameters* parameters) const
{
    DrawInstructionBox(*this, canvas, point, symbols, parameters, true);
}

void CKVXAdvancedInstruction::MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point,
                                          CSymbolTable* symbols, CRungParameters* parameters) const
{
    DisplayCoil(canvas, point, symbols, parameters);
    DrawMonitorValues(*this, canvas, monitorCanvas, point, symbols, parameters, true);
}

void CKVXAdvancedInstruction::DisplaySymbol(TCanvas*, TWinPoint, CSymbolTable*, CRungParameters*) const {}

bool CKVXAdvancedInstruction::IsLodEquivalent() const { return false; }
bool CKVXAdvancedInstruction::IsOutputEquivalent() const { return true; }
bool CKVXAdvancedInstruction::OutputMustBeConnected() const { return false; }
bool CKVXAdvancedInstruction::IsAndable() const { return false; }
bool CKVXAdvancedInstruction::ShouldPlaceNextToRPR() const { return true; }
int CKVXAdvancedInstruction::GetRawMonitorType(int) const { return 3; }

TWinRect CKVXAdvancedInstruction::GetMonitorRect(TWinPoint point, CRungParameters* parameters) const
{
    return InstructionMonitorRect(*this, point, parameters);
}

bool CKVXAdvancedInstruction::AppendMnemonic(CMnemonicList* list, const std::string&) const
{
    const TWinPoint at = GetInPos(0);
    const std::string f147 = LoadResString(sidF147);
    const std::string f247 = LoadResString(sidF247);

    AppendFunctionHead(list);

    for (int i = 1; i < nOperands(); ++i) {
        const std::string operand = GetOperand(i);
        bool constant = !operand.empty() &&
                        (std::isdigit(static_cast<unsigned char>(operand[0])) || operand[0] == 'F');
        list->Add(std::make_unique<CMnemonic>(at, constant ? f247 : f147));
        list->Add(std::make_unique<CMnemonic>(at, std::string(), operand));
    }
    return true;
}

void CKVXAdvancedInstruction::AppendFunctionHead(CMnemonicList* list) const
{
    const TWinPoint at = GetInPos(0);
    list->Add(std::make_unique<CMnemonic>(at, LoadResString(sidF147)));
    std::string function = GetFunctionNumber();
    // Instructions with a format operand add it to the function number.
    if (!GetOperand(0).empty())
        function = std::to_string(DecimalValue(function) + DecimalValue(GetOperand(0)));
    list->Add(std::make_unique<CMnemonic>(at, std::string(), function));
}

int CKVXAdvancedInstruction::CountOperandEntries() const
{
    int n = nOperands();
    return n > 0 ? n : 1;
}

bool CKVXAdvancedInstruction::IsFunctionInstruction() const { return true; }

bool CKVXAdvancedInstruction::CanSetOperandsFromMnemonics(CElementSequence&, int) const { return true; }

bool CKVXAdvancedInstruction::SetOperandsFromMnemonics(const CRungElement* f147, CElementSequence& elements,
                                                       int index)
{
    if (HasFormatOperand() && f147 && !f147->GetOperand(0).empty())
        SetOperand(0, std::to_string(DecimalValue(f147->GetOperand(0)) - DecimalValue(GetFunctionNumber())));

    const int k = nOperands() - 1;
    if (k <= 0 || k > 8)
        return true;
    for (int j = 0; j < k && index < elements.Count(); ++j) {
        std::unique_ptr<CRungElement> taken = elements.Detach(index);
        if (!taken)
            break;
        const std::string text = taken->GetOperand(0);
        if (taken->GetCoilType() == kF147CoilType && !text.empty() &&
            text.find_first_not_of("0123456789") == std::string::npos) {
            // An F147 line carries the operand as its device number; a text that is no number (a
            // ladder built from instruction-list text holds the operand's name there) is kept.
            auto number = static_cast<unsigned>(std::strtoul(text.c_str(), nullptr, 10));
            SetOperand(j + 1, KvxOperandTextOfNumber(number));
        } else {
            SetOperand(j + 1, taken->GetOperand(0));
        }
    }
    return true;
}

bool CKVXAdvancedInstruction::HasFormatOperand() const { return false; }
