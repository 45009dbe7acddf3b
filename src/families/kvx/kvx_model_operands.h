#pragma once
// The operand classes of the Kvx models: the family syntax of CKvxSeriesOperand plus which
// allocation numbers the model has. The JorvanC class also takes the single symbols of a formula;
// the Pellic's inputs and outputs depend on the expansion module beside its CPU.
#include <cstdint>
#include <string>

#include "families/kvx/kvx_series_operand.h"

class CJorvanAOperand : public CKvxSeriesOperand {
public:
    explicit CJorvanAOperand(const std::string& text) : CKvxSeriesOperand(text) {}

    bool IsValid() override;
    bool IsHighSpecialInternalRelay() const override;
    bool IsAcceptedByModel() const override;
    // The model check; false leaves the reason in the error message and the valid flag cleared.
    virtual bool CheckOperandForModel(uint8_t moduleCode);
    virtual bool IsAllocationNumberInRange() const;
};

class CJorvanCOperand : public CKvxSeriesOperand {
public:
    explicit CJorvanCOperand(const std::string& text) : CKvxSeriesOperand(text) {}

    bool IsValid() override;
    bool IsHighSpecialInternalRelay() const override;
    bool IsAcceptedByModel() const override;
    virtual bool CheckOperandForModel(uint8_t moduleCode);
    virtual bool IsAllocationNumberInRange() const;
};

class CPellicOperand : public CKvxSeriesOperand {
public:
    explicit CPellicOperand(const std::string& text) : CKvxSeriesOperand(text) {}
    explicit CPellicOperand(unsigned number) : CKvxSeriesOperand(number) {}

    // Checked with the expansion module the Pellic has after construction (6, "Serial I/O").
    bool IsValid() override;
    bool IsHighSpecialInternalRelay() const override;
    virtual bool CheckOperandForModel(uint8_t moduleCode);
    virtual bool IsAllocationNumberInRange(uint8_t moduleCode) const;
};

// Names of the Pellic's expansion modules by code ("None", "8-in 6-out", ..., "Unknown").
std::string PellicExpansionModuleName(int code);
