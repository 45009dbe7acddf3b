#include "elements/kvx/kvx_instruction.h"

#include <cctype>
#include <cstdlib>
#include <algorithm>
#include <memory>
#include <vector>

#include "elements/element_sequence.h"
#include "elements/kvx/data_file_top.h"
#include "elements/kvx/kvx_constant.h"
#include "elements/kvx/kvx_operand_map.h"
#include "elements/mnemonic.h"
#include "foundation/file_stream.h"
#include "foundation/resource_strings.h"

namespace {

constexpr uint16_t kKvxInstructionF147CoilType = 1030;
constexpr uint16_t kKvxInstructionF247CoilType = 1031;
// The data-file top keeps its data as the element's byte data, stored after the frame's record.
constexpr uint16_t kDataFileTopCoilType = 1209;
enum : int { sidKvxInstructionF147 = 1090, sidKvxInstructionF247 = 1092 };

long DecimalOperandValue(const std::string& text)
{
    return std::strtol(text.c_str(), nullptr, 10);
}

// The marker before an operand: 'd' a constant (a digit or F first, or a signed decimal), 'h' a
// "#" operand or a signed decimal, 'k' always "F247", 'p' never.
bool IsF247Operand(char rule, const std::string& text)
{
    switch (rule) {
    case 'd':
        return IsKvxF247Constant(text);
    case 'h':
        return !text.empty() && (text[0] == '#' || IsKvxSignedConstant(text));
    case 'k':
        return true;
    default:
        return false;
    }
}

// The instructions whose operand list follows a count: the fixed operands before the count, the
// operands per counted unit, the fixed operands after the units and the largest count.
struct TCountedLayout {
    TKvxPromptRule rule;
    int lead;
    int unit;
    int trail;
    int maximum;
};

constexpr TCountedLayout kCounted[] = {
    {TKvxPromptRule::Xyfs, 0, 2, 0, 32},    {TKvxPromptRule::Brgto, 1, 1, 0, 255},
    {TKvxPromptRule::Pdcmd, 0, 2, 0, 255},  {TKvxPromptRule::Srxex, 2, 2, 0, 255},
    {TKvxPromptRule::Stxex, 0, 2, 0, 255},  {TKvxPromptRule::Uecij, 0, 2, 0, 7},
    {TKvxPromptRule::Wnset, 0, 1, 1, 256},
};

const TCountedLayout* CountedLayout(TKvxPromptRule rule)
{
    for (const TCountedLayout& layout : kCounted) {
        if (layout.rule == rule)
            return &layout;
    }
    return nullptr;
}

bool IsFunctionCallElement(const CRungElement* element)
{
    return element && (element->GetCoilType() == kKvxInstructionF147CoilType || element->GetCoilType() == kKvxInstructionF247CoilType);
}

std::string Numbered(const char* head, int number)
{
    return head + std::to_string(number);
}

// Takes the element at the index out of the run: an F147 number names its operand, any other
// text (an F247 constant, or a name in a ladder built from text) stays as it is.
std::string TakeOperandText(CElementSequence& elements, int index)
{
    std::unique_ptr<CRungElement> taken = elements.Detach(index);
    if (!taken)
        return std::string();
    const std::string text = taken->GetOperand(0);
    if (taken->GetCoilType() == kKvxInstructionF147CoilType && IsKvxDigits(text, 0))
        return KvxOperandTextOfEncoded(static_cast<unsigned>(std::strtoul(text.c_str(), nullptr, 10)));
    return text;
}

} // namespace

CKvxInstruction::CKvxInstruction(TWinPoint position, const TKvxDescriptor& row)
    : CKVXAdvancedInstruction(position), row_(&row)
{
    OperandList()->clear();
    for (int i = 0; i < row.operandTexts; ++i)
        SetOperand(i, std::string());
    if (row.placesOutPos)
        SetOutPos(TWinPoint(position.x + Size().width, position.y));
}

bool CKvxInstruction::ReadStream(uint8_t version, TFile& file)
{
    FlushByteData();
    if (!CKVXAdvancedInstruction::ReadStream(version, file))
        return false;
    if (row_->coilType != kDataFileTopCoilType || version < 2)
        return true;
    // A stream that ends inside the data is a damaged file, never a data file without its data.
    CByteArray bytes;
    if (!ReadByteArray(bytes, file))
        return false;
    for (uint8_t byte : bytes)
        AddByteData(byte);
    return true;
}

bool CKvxInstruction::WriteStream(TFile& file) const
{
    if (!CKVXAdvancedInstruction::WriteStream(file))
        return false;
    if (row_->coilType != kDataFileTopCoilType)
        return true;
    CByteArray bytes;
    for (unsigned i = 0; i < GetSizeOfByteData(); ++i)
        bytes.push_back(GetByteData(i));
    return WriteByteArray(bytes, file);
}

int CKvxInstruction::nOperands() const
{
    // The no-operand family keeps its empty format text but reports none.
    return row_->promptRule == TKvxPromptRule::None ? 0 : CKVXAdvancedInstruction::nOperands();
}

int CKvxInstruction::GetMaximumCoilWidth() const { return nOperands(); }
int CKvxInstruction::GetMinimumCoilWidth() const { return nOperands(); }

std::string CKvxInstruction::GetOperandPrompt(int p) const
{
    const TKvxDescriptor& row = *row_;
    if (p < 0)
        return std::string();
    auto listed = [&](int i) -> std::string {
        return i < static_cast<int>(std::size(row.prompts)) && row.prompts[i] ? row.prompts[i] : "";
    };
    switch (row.promptRule) {
    case TKvxPromptRule::None:
        return std::string();
    case TKvxPromptRule::Repeat:
        return listed(0);
    case TKvxPromptRule::List:
        return listed(p);
    case TKvxPromptRule::Xyfs:
        return p == 0 ? "cNBLK" : Numbered(p % 2 ? "X" : "Y", (p - 1) / 2);
    case TKvxPromptRule::Fra2u: {
        static const char* const fixed[] = {"Dunit", "cN", "D", "="};
        return p < 4 ? fixed[p] : Numbered("S/OPN", p - 3);
    }
    case TKvxPromptRule::Brgto:
        return p == 0 ? "S" : p == 1 ? "cNBLK" : Numbered("TAG", p - 1);
    case TKvxPromptRule::Pdcmd:
        return p == 0 ? "cNBLK" : Numbered(p % 2 ? "K" : "S", (p - 1) / 2 + 1);
    case TKvxPromptRule::Srxex: {
        static const char* const fixed[] = {"drS", "oir", "cNBLK"};
        return p < 3 ? fixed[p] : Numbered(p % 2 ? "K" : "drS/D", (p - 1) / 2);
    }
    case TKvxPromptRule::Stxex:
        return p == 0 ? "cNBLK" : Numbered(p % 2 ? "K" : "S", (p + 1) / 2);
    case TKvxPromptRule::Uecij:
        return p == 0 ? "cNBLK" : Numbered(p % 2 ? "cMDL" : "TAG", (p + 1) / 2);
    case TKvxPromptRule::Wnset:
        return p == 0 ? "cN-W" : p < CKVXAdvancedInstruction::nOperands() - 2 ? Numbered("S", p) : "D";
    }
    return std::string();
}

std::string CKvxInstruction::GetCoilName() const { return LoadResString(row_->nameId); }
std::string CKvxInstruction::GetCoilDescription() const { return LoadResString(row_->descriptionId); }
uint16_t CKvxInstruction::GetCoilType() const { return row_->coilType; }
int CKvxInstruction::GetHelpId() const { return row_->helpId; }

bool CKvxInstruction::IsLodEquivalent() const { return row_->shape == TKvxShape::BitRead; }
bool CKvxInstruction::IsOutputEquivalent() const { return row_->shape != TKvxShape::BitRead; }
bool CKvxInstruction::IsAndable() const { return row_->shape == TKvxShape::BitRead; }
bool CKvxInstruction::ShouldPlaceNextToRPR() const { return row_->shape != TKvxShape::BitRead; }
bool CKvxInstruction::IsStandAloneCoil() const { return row_->shape == TKvxShape::StandAlone; }
bool CKvxInstruction::MustNotFollowLod() const { return row_->shape == TKvxShape::StandAlone; }

bool CKvxInstruction::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    if (!row_->dialog)
        return CKVXAdvancedInstruction::EditRungElement(owner, symbols, ladder, coilType);
    return EditWithDialog(row_->dialog, owner, symbols, ladder, coilType);
}

bool CKvxInstruction::AppendMnemonic(CMnemonicList* list, const std::string& text) const
{
    if (row_->coilType == kDataFileTopCoilType) {
        AppendDataFileTopMnemonics(*this, list);
        return true;
    }
    const TWinPoint at = GetInPos(0);
    const std::string f147 = LoadResString(sidKvxInstructionF147);
    const std::string f247 = LoadResString(sidKvxInstructionF247);
    AppendFunctionHead(list);
    if (!row_->markers) {
        // Every operand after the head; a signed constant is an F247 word like any other constant.
        for (int i = 1; i < nOperands(); ++i) {
            const std::string operand = GetOperand(i);
            list->Add(std::make_unique<CMnemonic>(at, IsKvxF247Constant(operand) ? f247 : f147));
            list->Add(std::make_unique<CMnemonic>(at, std::string(), operand));
        }
        return true;
    }
    // The count of lines is the family's, whatever the element holds.
    for (int i = 0; row_->markers[i]; ++i) {
        const std::string operand = GetOperand(i + 1);
        list->Add(std::make_unique<CMnemonic>(at, IsF247Operand(row_->markers[i], operand) ? f247 : f147));
        list->Add(std::make_unique<CMnemonic>(at, std::string(), operand));
    }
    // A bit read in series or in parallel opens a block of its own and joins it to the logic before.
    if (row_->shape == TKvxShape::BitRead && (text == "AND" || text == "OR"))
        list->Add(std::make_unique<CMnemonic>(at, text + "LOD"));
    return true;
}

std::string CKvxInstruction::GetFunctionNumber() const { return row_->functionNumber; }

bool CKvxInstruction::CanSetOperandsFromMnemonics(CElementSequence& elements, int index) const
{
    const TCountedLayout* layout = CountedLayout(row_->promptRule);
    if (!layout)
        return CKVXAdvancedInstruction::CanSetOperandsFromMnemonics(elements, index);
    // Every element the count announces must be there: a run is never taken short.
    int at = index + 1;
    for (int i = 0; i < layout->lead; ++i, ++at) {
        if (!IsFunctionCallElement(elements.At(at)))
            return false;
    }
    const CRungElement* count = elements.At(at++);
    if (!count || count->GetCoilType() != kKvxInstructionF247CoilType)
        return false;
    const std::string text = count->GetOperand(0);
    if (!IsKvxDigits(text, 0) || text.size() > 3)
        return false;
    const int n = std::stoi(text);
    if (n < 1 || n > layout->maximum)
        return false;
    for (int i = 0; i < layout->unit * n + layout->trail; ++i, ++at) {
        if (!IsFunctionCallElement(elements.At(at)))
            return false;
    }
    return true;
}

bool CKvxInstruction::SetOperandsFromMnemonics(const CRungElement* f147, CElementSequence& elements, int index)
{
    if (const TCountedLayout* layout = CountedLayout(row_->promptRule)) {
        // UECIJ answers that it has a format operand but keeps it empty: its number is always 1100.
        if (HasFormatOperand() && row_->promptRule != TKvxPromptRule::Uecij && f147 && !f147->GetOperand(0).empty())
            SetOperand(0, std::to_string(DecimalOperandValue(f147->GetOperand(0)) - DecimalOperandValue(GetFunctionNumber())));
        const int countAt = 1 + layout->lead;
        std::vector<std::string> texts;
        for (int i = 0; i <= layout->lead && index < elements.Count(); ++i)
            texts.push_back(TakeOperandText(elements, index));
        const int n = texts.size() == static_cast<std::size_t>(countAt) ? std::atoi(texts.back().c_str()) : 0;
        const int total = layout->unit * std::max(n, 0) + layout->trail;
        // An XYFS Y value may be negative: its F247 word of 0x8000 and above is that number.
        const bool signedY = row_->promptRule == TKvxPromptRule::Xyfs;
        for (int i = 0; i < total && index < elements.Count(); ++i) {
            const bool f247 = elements.At(index)->GetCoilType() == kKvxInstructionF247CoilType;
            std::string operand = TakeOperandText(elements, index);
            texts.push_back(signedY && i % 2 == 1 && f247 ? KvxSignedWordText(operand) : std::move(operand));
        }
        CStringArray& operands = *OperandList();
        operands.resize(1);
        operands.insert(operands.end(), texts.begin(), texts.end());
        if (row_->placesOutPos)
            SetOutPos(TWinPoint(GetInPos(0).x + Size().width, GetInPos(0).y));
        return true;
    }
    if (row_->coilType == kDataFileTopCoilType && f147)
        TakeDataFileBytes(*f147, *this);
    if (row_->readBack != TKvxCodeForm::Own || !row_->markers)
        return CKVXAdvancedInstruction::SetOperandsFromMnemonics(f147, elements, index);
    // The indirect moves and bit reads: an F247 number in a '#' position names the operand it
    // points at. A text that is no operand number (a ladder built from text may hold "#D10" there)
    // is kept as it stands.
    for (int i = 0; row_->markers[i] && index < elements.Count(); ++i) {
        std::unique_ptr<CRungElement> taken = elements.Detach(index);
        if (!taken)
            break;
        const std::string text = taken->GetOperand(0);
        const bool hashPosition = row_->markers[i] == 'h';
        const bool numbered = taken->GetCoilType() == kKvxInstructionF147CoilType ||
                              (hashPosition && taken->GetCoilType() == kKvxInstructionF247CoilType);
        if (numbered && IsKvxDigits(text, 0)) {
            std::string name = KvxOperandTextOfEncoded(static_cast<unsigned>(std::strtoul(text.c_str(), nullptr, 10)));
            SetOperand(i + 1, taken->GetCoilType() == kKvxInstructionF247CoilType ? "#" + name : name);
        } else {
            SetOperand(i + 1, text);
        }
    }
    return true;
}
bool CKvxInstruction::HasFormatOperand() const { return row_->formatOperand; }
