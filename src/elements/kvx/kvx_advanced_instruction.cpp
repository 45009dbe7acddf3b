/*
 * Turns one box instruction into its stored record, its drawing and its function-call lines, and
 * rebuilds it from such lines. Subclasses supply the function number, while operands_ holds the
 * texts that these paths share, with operand 0 set apart from the cells. AppendMnemonic writes the
 * head first and then a marker and text pair per cell. SetOperandsFromMnemonics runs the other
 * way, first undoing the sum made in the head and then consuming the elements that follow. Operand
 * order must therefore stay the same in both directions.
 */
#include "elements/kvx/kvx_advanced_instruction.h"

#include <cctype>
#include <cstdlib>

#include "elements/element_sequence.h"
#include "elements/instruction_box.h"
#include "elements/kvx/kvx_operand_map.h"
#include "elements/mnemonic.h"
#include "foundation/exceptions.h"
#include "foundation/file_stream.h"
#include "foundation/resource_strings.h"
#include "platform/graphics/canvas.h"

using namespace instruction_box;

namespace {

constexpr uint16_t kKvxAdvancedInstructionF147CoilType = 1030;
enum : int { sidKvxAdvancedInstructionF147 = 1090, sidKvxAdvancedInstructionF247 = 1092 };

long DecimalValue(const std::string& text)
{
    // Parsing stops at the first character that is no digit, and a text without a number gives 0,
    // so "12X" counts as 12 and an empty text adds nothing to a sum.
    return std::strtol(text.c_str(), nullptr, 10);
}

} // namespace

CKVXAdvancedInstruction::CKVXAdvancedInstruction(TWinPoint position) : CRungElement(position)
{
    CreateOperandList();
}

bool CKVXAdvancedInstruction::ReadStream(uint8_t version, TFile& file)
{
    try {
        ReadBaseRecord(version, file);
        // The record is read into a local list, so operands_ is replaced only after the whole
        // record has been read.
        CStringArray texts;
        uint8_t unusedType = 0;
        uint8_t unusedFlags = 0;
        if (!ReadInstructionRecord(texts, file, false, unusedType, unusedFlags))
            throw InternalErrorException("instruction record ends early");
        // The list has to exist before the next line dereferences operands_ to move the texts in.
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
        // A null operands_ is written as an empty list, so the record keeps its place in the
        // stream.
        if (!WriteStringArray(operands_ ? *operands_ : CStringArray(), file))
            throw InternalErrorException("instruction record not written");
        return true;
    } catch (const InternalErrorException&) {
        return false;
    }
}

TWinSize CKVXAdvancedInstruction::Size() const { return InstructionSize(nOperands()); }

void CKVXAdvancedInstruction::DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                                          CRungParameters* parameters) const
{
    DrawInstructionBox(*this, canvas, point, symbols, parameters, true);
}

void CKVXAdvancedInstruction::MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point,
                                          const ITagLookup* symbols, CRungParameters* parameters) const
{
    DisplayCoil(canvas, point, symbols, parameters);
    DrawMonitorValues(*this, canvas, monitorCanvas, point, symbols, parameters, true);
}

void CKVXAdvancedInstruction::DisplaySymbol(TCanvas*, TWinPoint, const ITagLookup*, CRungParameters*) const {}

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
    const std::string f147 = LoadResString(sidKvxAdvancedInstructionF147);
    const std::string f247 = LoadResString(sidKvxAdvancedInstructionF247);

    AppendFunctionHead(list);

    // Starts at 1 because operand 0 has already gone into the head as part of the function number.
    for (int i = 1; i < nOperands(); ++i) {
        const std::string operand = GetOperand(i);
        // Only the first character decides: "100" and "F0" get the F247 marker, "D5" gets F147.
        // The test for empty comes first, and an empty operand still yields its F147 line and an
        // empty text line, which keeps the pairs aligned.
        bool constant = !operand.empty() &&
                        (std::isdigit(static_cast<unsigned char>(operand[0])) || operand[0] == 'F');
        list->Add(std::make_unique<CMnemonic>(at, constant ? f247 : f147));
        list->Add(std::make_unique<CMnemonic>(at, std::string(), operand));
    }
    return true;
}

// The format is folded into the number by addition: function number 260 with operand 0 equal to
// "3" gives the single line "263". With operand 0 empty the number text goes out unchanged.
void CKVXAdvancedInstruction::AppendFunctionHead(CMnemonicList* list) const
{
    const TWinPoint at = GetInPos(0);
    list->Add(std::make_unique<CMnemonic>(at, LoadResString(sidKvxAdvancedInstructionF147)));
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
    // Reverses the sum of AppendFunctionHead: 263 in the F147 element less function number 260
    // leaves "3" in operand 0. This needs HasFormatOperand to return true in the subclass;
    // otherwise operand 0 is left alone.
    if (HasFormatOperand() && f147 && !f147->GetOperand(0).empty())
        SetOperand(0, std::to_string(DecimalValue(f147->GetOperand(0)) - DecimalValue(GetFunctionNumber())));

    // Operand 0 has no element of its own, so nine operands mean eight elements to take. Outside 1
    // to 8 nothing is detached, yet the result is still true.
    const int k = nOperands() - 1;
    if (k <= 0 || k > 8)
        return true;
    // The index stays fixed because each Detach removes the element there and the next one moves
    // into its place. If the sequence runs out early, the remaining operands keep their present
    // texts.
    for (int j = 0; j < k && index < elements.Count(); ++j) {
        std::unique_ptr<CRungElement> taken = elements.Detach(index);
        if (!taken)
            break;
        const std::string text = taken->GetOperand(0);
        if (taken->GetCoilType() == kKvxAdvancedInstructionF147CoilType && !text.empty() &&
            text.find_first_not_of("0123456789") == std::string::npos) {
            // An F147 line carries the operand as its device number; a text that is no number (a
            // ladder built from instruction-list text holds the operand's name there) is kept.
            auto number = static_cast<unsigned>(std::strtoul(text.c_str(), nullptr, 10));
            SetOperand(j + 1, KvxOperandTextOfEncoded(number));
        } else {
            SetOperand(j + 1, taken->GetOperand(0));
        }
    }
    return true;
}

bool CKVXAdvancedInstruction::HasFormatOperand() const { return false; }
