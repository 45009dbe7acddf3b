#pragma once
// The rules engine of the element and operand checks of the Norvet-series families. A family
// describes each instruction group as rows (operand position, allowed kinds, which shared check,
// constant bounds) and names the validator of each coil type; the engine reads the rows. The
// Norvet series, the Lumivex and the Dravon families share it with their own rows and messages.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>

class CMnemonicList;
class CNorvetSeriesPlc;
class CPlc;
class CRung;
class CRungElement;
class CSymbolTable;

namespace rung_rules {

// How one operand field is checked.
enum class Check : uint8_t {
    Kind,          // IsValidOperand
    KindLenient,   // IsValidOperand with a not-assigned operand allowed even in the strict check
    KindInRange,   // IsValidOperand with a range for constants
    Preset,        // IsValidPresetValue
    RepeatField,   // IsValidRepeatField
    CounterKind,   // IsValidOperand, then the counter kind the family gives for the coil type
    NoSpecialD,    // IsValidOperand, then special data registers refused
    PulseMode,     // the text itself must be one of the family's mode words
};

// Which positions a row covers, n being the element's operand count.
enum class Span : uint8_t {
    One,           // the row's own position
    ToLast,        // the row's position up to n-1, in steps of `step`
    ToLastButOne,  // the row's position up to n-2
    Last,          // n-1 only, when it is not below the row's position
};

// Row flags.
enum : uint8_t {
    kAloneOnly = 1,   // checked only when its position is asked for by itself, not for "every position"
};

struct OperandRule {
    int operand;                 // the position; -1 ends a list of rows
    unsigned short mask;         // allowed operand kinds
    Check check;
    int64_t minimum;             // constant bounds; a negative minimum compares signed
    int64_t maximum;
    int64_t maximumAlternate;    // the maximum when the family's alternate-maximum rule holds
    Span span = Span::One;
    uint8_t step = 1;
    uint8_t flags = 0;
};

inline constexpr OperandRule kEndOfRules{-1, 0, Check::Kind, 0, 0, 0};

// Counter kind required of a counter operand by a counter instruction.
struct CounterKindRow {
    unsigned short coilType;
    bool (CNorvetSeriesPlc::*predicate)(const std::string&);
    int messageId;
};

// What a family gives the engine besides its rows.
struct FamilyRules {
    // When the third bound of a row applies (the processor type, the data type of the element...);
    // null: never.
    bool (*useAlternateMaximum)(const CNorvetSeriesPlc& plc, const CRungElement& element) = nullptr;
    const CounterKindRow* counterKinds = nullptr;
    std::size_t counterKindCount = 0;
    const char* const* modeWords = nullptr;   // the texts a PulseMode row accepts
    std::size_t modeWordCount = 0;
    int modeWordMessage = 0;                  // string shown for another text
};

// One position asked for (operandIndex >= 0), or every position the rows cover except the
// kAloneOnly rows (operandIndex -1), in which case the answer is false when any position fails
// and the error is that of the first failing position. A position no row covers passes.
bool CheckByRules(CNorvetSeriesPlc& plc, const FamilyRules& family, const OperandRule* rules, CSymbolTable* symbols,
                  std::string& error, CRungElement* element, int operandIndex, bool undefinedIsError);

// Whether the first line of a mnemonic list is an instruction of the family's table.
using InstructionLookup = bool (*)(CMnemonicList* list, int index);

// The element check of a rung: the element's first mnemonic line must be in the family's table
// (else string `coilNotValidMessage` with that mnemonic), and every operand must pass the PLC's
// IsOperandValid; each problem goes to the rung's error list with the element's grid position and
// help context. The operands are checked even when the instruction is refused.
bool CheckRungElement(CPlc& plc, InstructionLookup lookup, CRung* rung, CRungElement* element, CSymbolTable* symbols,
                      bool undefinedIsError, int coilNotValidMessage = 237);

// Adds one message of an element to the rung's error list.
void AddRungElementError(CRung* rung, CRungElement* element, const std::string& message);

// The string shown for a coil type that no validator row names.
inline constexpr int kInstructionInvalidMessage = 750;

// Validator by coil type for a family class; a null validator marks elements without operands,
// which answer false with no message.
template <class Plc>
struct ValidatorRow {
    unsigned short first;
    unsigned short last;
    bool (Plc::*validator)(CSymbolTable*, std::string&, CRungElement*, int, bool);
};

// The dispatch on the element's coil type; a coil type no row names answers false with
// `invalidMessage`.
template <class Plc>
bool DispatchOperandCheck(Plc& plc, std::span<const ValidatorRow<std::type_identity_t<Plc>>> rows,
                          unsigned short coilType, CSymbolTable* symbols, std::string& error, CRungElement* element,
                          int operandIndex, bool undefinedIsError, const std::string& invalidMessage)
{
    for (const ValidatorRow<Plc>& row : rows) {
        if (coilType < row.first || coilType > row.last)
            continue;
        if (!row.validator)
            return false;
        return (plc.*row.validator)(symbols, error, element, operandIndex, undefinedIsError);
    }
    error = invalidMessage;
    return false;
}

// A family's allocation-number check of an operand: the family's own operands judge themselves;
// another operand is judged through a family operand of the same text.
template <class TFamilyOperand, class TOperand>
bool CheckAsFamilyOperand(TOperand* operand, std::string& error)
{
    if (!operand)
        return false;
    auto* family = dynamic_cast<TFamilyOperand*>(operand);
    std::unique_ptr<TFamilyOperand> made;
    if (!family) {
        made = std::make_unique<TFamilyOperand>(operand->GetText());
        family = made.get();
    }
    if (family->IsValid())
        return true;
    error = family->GetErrorMessage();
    return false;
}

} // namespace rung_rules
