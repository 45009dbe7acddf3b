#include "elements/kvx/kvx_instruction.h"

#include <cstdio>

#include "foundation/resource_strings.h"

namespace {

std::string Numbered(const char* head, int number)
{
    return head + std::to_string(number);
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

std::string CKvxInstruction::GetFunctionNumber() const { return row_->functionNumber; }
bool CKvxInstruction::HasFormatOperand() const { return row_->formatOperand; }
