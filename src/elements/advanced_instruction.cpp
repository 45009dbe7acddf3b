/*
 * Gives instructions drawn as a box their common behaviour: loading and saving, size, drawing and
 * live monitoring. The operands are a list of texts, and their number sets the size of the box. A
 * saved record holds the base part, the operand texts, the data type and the repeat flags, so
 * reading and writing must keep the same order.
 */
#include "elements/advanced_instruction.h"

#include "elements/instruction_box.h"
#include "foundation/exceptions.h"
#include "foundation/file_stream.h"
#include "platform/graphics/canvas.h"

using namespace instruction_box;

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
        // Reads into locals first, so a record that ends early leaves the operands, data type and
        // repeat flags as they were.
        if (!ReadInstructionRecord(texts, file, true, dataType, flags))
            throw InternalErrorException("instruction record ends early");
        CreateOperandList();
        *operands_ = std::move(texts);
        SetDataType(static_cast<DATATYPE>(dataType));
        repeatFlags_ = flags;
        return true;
    } catch (const InternalErrorException&) {
        // Other exception types pass through to the caller.
        return false;
    }
}

bool CAdvancedInstruction::WriteStream(TFile& file) const
{
    try {
        WriteBaseRecord(file);
        // A missing operand list is written as an empty one, which keeps the record's layout; the
        // first failed write stops the rest.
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

void CAdvancedInstruction::DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                                       CRungParameters* parameters) const
{
    DrawInstructionBox(*this, canvas, point, symbols, parameters, false);
}

void CAdvancedInstruction::MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point,
                                       const ITagLookup* symbols, CRungParameters* parameters) const
{
    // The clear brush applies to the box alone; the former style is back before the values are
    // drawn.
    TBrushStyle style = canvas->Brush.Style();
    canvas->Brush.SetStyle(bsClear);
    DisplayCoil(canvas, point, symbols, parameters);
    canvas->Brush.SetStyle(style);
    DrawMonitorValues(*this, canvas, monitorCanvas, point, symbols, parameters, false);
}

void CAdvancedInstruction::DisplaySymbol(TCanvas*, TWinPoint, const ITagLookup*, CRungParameters*) const {}

bool CAdvancedInstruction::IsOutputEquivalent() const { return true; }
bool CAdvancedInstruction::OutputMustBeConnected() const { return false; }
int CAdvancedInstruction::GetRawMonitorType(int) const { return 3; }

TWinRect CAdvancedInstruction::GetMonitorRect(TWinPoint point, CRungParameters* parameters) const
{
    return InstructionMonitorRect(*this, point, parameters);
}

int CAdvancedInstruction::CountOperandEntries() const
{
    // An instruction without operands still counts as one entry: 0 gives 1, 3 gives 3.
    int n = nOperands();
    return n > 0 ? n : 1;
}
