#pragma once
// The operand of the Dravon controllers: upper-case text, the family's letters (I and Q in an
// English or Italian user interface, X and Y otherwise), octal-style relay numbers and the
// family's address ranges.
#include "foundation/settings.h"
#include "plc/operand.h"

#include <cstdint>
#include <string>

// One row of the family's range table: a type code and the numbers it may take.
struct SorbelAllocationRange {
    uint8_t type;   // operand type; 5 stands for the special internal relays
    uint32_t lowest;
    uint32_t highest;
};

inline constexpr int kSorbelAllocationRangeCount = 17;
extern const SorbelAllocationRange SorbelAllocationRanges[kSorbelAllocationRangeCount];

class CSorbelOperand : public COperand {
public:
    explicit CSorbelOperand(const std::string& text);

    // Sets the valid flag and, when false, the message of the first rule that failed.
    bool IsValid() override;
    bool IsSpecialInternalRelay() const override;       // M8000-M8237
    bool IsHighSpecialInternalRelay() const override;   // M8120-M8237
    bool IsSpecialDataRegister() const override;        // D8000-D8999

    // Own virtual operations, in their fixed order.
    // A non-empty text is stored upper-cased (ASCII letters only); an empty one changes nothing.
    virtual void SetText(const std::string& text);
    virtual bool IsInRange() const;

    bool HasSymbolicStructure() const;
    bool IsKnownTypeCharacter() const;
    static bool IsKnownTypeCharacter(char first, LANGUAGETYPE language);
    static bool IsInRangeTable(uint8_t type, uint32_t number);

private:
    bool Fail(const std::string& message);
    long NumberAfterLetter() const;
};
