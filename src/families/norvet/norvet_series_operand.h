#pragma once
// The operand class of the Norvet series: the family's letters, the linear operand code of an
// allocation number, the special internal relays, and the check of an allocation number against
// the address ranges of the connected model.
#include "plc/operand.h"

#include <string>

class CNorvetSeriesOperand : public COperand {
public:
    explicit CNorvetSeriesOperand(const std::string& text);
    explicit CNorvetSeriesOperand(int code);

    bool IsValid() override;
    bool IsSpecialInternalRelay() const override;
    bool IsHighSpecialInternalRelay() const override;

    // Own virtual operations, in their fixed order.
    virtual CNorvetSeriesOperand& SetText(const std::string& text);
    virtual CNorvetSeriesOperand& SetNumber(unsigned int code);
    virtual void SetNumberFromText();
    virtual void SetTextFromNumber();
    virtual char GetTypeLetter(int operandType) const;
    // Sets the valid flag and, on failure, the error message; answers the valid flag.
    virtual bool IsValidWithRange(unsigned char masterType, unsigned char extensionType, unsigned char processorType);
    virtual bool IsInModelRange(unsigned char masterType, unsigned char extensionType, unsigned char processorType);

    bool HasValidStructure() const;
    bool HasKnownTypeLetter() const;
    static bool FindRange(unsigned char unit, unsigned char baseFlag, unsigned char processorType,
                          unsigned char operandType, int number);

private:
    bool Fail(const std::string& message);
};
