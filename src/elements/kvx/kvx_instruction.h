#pragma once
// The frame every Kvx-line instruction class shares: it answers its identity, prompts, format
// flag, logic shape and dialog from its row of the descriptor table, so the named classes only
// pick their row and their base.
#include <string>

#include "elements/kvx/kvx_advanced_instruction.h"
#include "elements/kvx/kvx_descriptors.h"

class CKvxInstruction : public CKVXAdvancedInstruction {
public:
    bool ReadStream(uint8_t version, TFile& file) override;
    bool WriteStream(TFile& file) const override;
    int nOperands() const override;
    int GetMaximumCoilWidth() const override;
    int GetMinimumCoilWidth() const override;
    std::string GetOperandPrompt(int n) const override;
    std::string GetCoilName() const override;
    std::string GetCoilDescription() const override;
    uint16_t GetCoilType() const override;
    int GetHelpId() const override;
    bool IsLodEquivalent() const override;
    bool IsOutputEquivalent() const override;
    bool IsAndable() const override;
    bool ShouldPlaceNextToRPR() const override;
    bool IsStandAloneCoil() const override;
    bool MustNotFollowLod() const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    std::string GetFunctionNumber() const override;
    bool CanSetOperandsFromMnemonics(CElementSequence& elements, int index) const override;
    bool SetOperandsFromMnemonics(const CRungElement* f147, CElementSequence& elements, int index) override;
    bool HasFormatOperand() const override;


protected:
    // Makes the row's empty operand texts and, where the row says so, puts the out-pos right of
    // the box.
    CKvxInstruction(TWinPoint position, const TKvxDescriptor& row);

private:
    const TKvxDescriptor* row_;
};

// A named instruction class: its own row, or (for a member further down) the member's row.
#define VARNOLT_KVX_CLASS(Class, Base, code)                                                      \
    class Class : public Base {                                                                    \
    public:                                                                                        \
        explicit Class(TWinPoint position) : Base(position, KvxDescriptor(code)) {}                \
                                                                                                   \
    protected:                                                                                     \
        Class(TWinPoint position, const TKvxDescriptor& row) : Base(position, row) {}              \
    };
