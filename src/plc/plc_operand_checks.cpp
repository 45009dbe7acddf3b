// The operand checks and operand texts that every PLC family shares.
#include "plc/plc.h"

#include "foundation/resource_strings.h"
#include "plc/text_format.h"

namespace {

// True when every bit of `bits` is also in `mask`; a `bits` of 0 is therefore contained in any
// mask.
bool Contains(unsigned short mask, unsigned short bits) { return (bits & mask) == bits; }

std::string CoilNameOf(const IOperandElement* element) { return element ? element->GetCoilName() : std::string(); }

unsigned DataTypeOf(const IOperandElement* element)
{
    return element ? static_cast<unsigned>(element->GetDataType()) : 0u;
}

} // namespace

bool CPlc::IsAllocationNumberValid(const std::string& operand)
{
    COperand op(operand);
    return op.GetValidFlag() != 0;
}

bool CPlc::IsAllocationNumberValid(COperand* operand, std::string& error)
{
    if (operand->IsValid())
        return true;
    error = operand->GetErrorMessage();
    return false;
}

// Walks a copy, so the caller's operand keeps its place, and stops at the first invalid address. A
// count of 0 or less passes without any check.
bool CPlc::IsValidRange(COperand* first, int count)
{
    COperand copy(*first);
    for (int i = 0; i < count; ++i) {
        if (!IsAllocationNumberValid(copy.GetText()))
            return false;
        // A range may start at D8000 but may not run into it.
        if (i > 0 && copy.GetText() == "D8000")
            return false;
        copy.Increment(1);
    }
    return true;
}

// An address that is valid for this PLC wins over a tag of the same spelling, because the table is
// asked only after the address check fails. Without a table the text comes back unchanged, valid
// or not.
std::string CPlc::LookupOperand(const ITagLookup* symbols, const std::string& operand)
{
    if (!symbols || operand.empty() || operand[0] == '*')
        return operand;
    if (IsAllocationNumberValid(operand))
        return operand;
    return symbols->GetAllocationNumber(operand);
}

std::unique_ptr<COperand> CPlc::LookupAllocationNumber(const ITagLookup* symbols, const std::string& operand)
{
    return std::make_unique<COperand>(LookupOperand(symbols, operand));
}

// Differs from LookupOperand in what it drops: an empty text, or a longer one that begins with
// '*', gives an empty string here but comes back unchanged there. The operator test has to stay
// first, or a lone "*" would be dropped too.
std::string CPlc::GetAllocationNumber(const std::string& operand, const ITagLookup* symbols)
{
    // Operator operands of the arithmetic instructions pass as they are.
    if (operand.size() == 1 && (operand == "*" || operand == "/" || operand == "-" || operand == "+"))
        return operand;
    if (operand.empty() || operand[0] == '*')
        return std::string();
    if (IsAllocationNumberValid(operand) || !symbols)
        return operand;
    return symbols->GetAllocationNumber(operand);
}

// Each test relies on the ones before it: the empty test makes text[0] meaningful, and the type
// test has to pass before undefined operands, constants and addresses are told apart. `error` is
// written by whichever step refuses.
bool CPlc::IsValidOperand(COperand* operand, unsigned short allowedTypes, std::string& error,
                          const IOperandElement* element, bool undefinedIsError)
{
    const unsigned short t = operand->GetTypeMask();
    const std::string& text = operand->GetText();
    if (text.empty())
        return ProcessDefault(error, element);
    if (text[0] == '#' && !(allowedTypes & TypeMask::Other))
        return ProcessDefault(error, element);
    // The XOR flips the Other bit instead of clearing it: a mask that has Other loses it for this
    // comparison, and one that lacks it gains it. Allowing Other thus admits a leading '#' above
    // but does not match an operand whose own type has that bit.
    if (!Contains(static_cast<unsigned short>(allowedTypes ^ TypeMask::Other), t))
        return ProcessDefault(error, element);
    if (t == TypeMask::NotAssigned)
        return IsUndefinedAllowed(error, undefinedIsError, 215);
    if (t == TypeMask::Constant) {
        // The element's data type decides which constants fit; without an element, type 0 is
        // passed.
        return operand->IsConstantForDataType(DataTypeOf(element), error);
    }
    return IsAllocationNumberValid(operand, error);
}

// The same sequence as the overload above, except that a constant is held to the caller's minimum
// and maximum instead of the element's data type. A change to the shared tests belongs in both.
bool CPlc::IsValidOperand(COperand* operand, unsigned short allowedTypes, std::string& error,
                          const IOperandElement* element, bool undefinedIsError, uint32_t minimum, uint32_t maximum)
{
    const unsigned short t = operand->GetTypeMask();
    const std::string& text = operand->GetText();
    if (text.empty())
        return ProcessDefault(error, element);
    if (text[0] == '#' && !(allowedTypes & TypeMask::Other))
        return ProcessDefault(error, element);
    if (!Contains(static_cast<unsigned short>(allowedTypes ^ TypeMask::Other), t))
        return ProcessDefault(error, element);
    if (t == TypeMask::NotAssigned)
        return IsUndefinedAllowed(error, undefinedIsError, 215);
    if (t == TypeMask::Constant)
        return operand->IsConstantInRange(error, 224, minimum, maximum);
    return IsAllocationNumberValid(operand, error);
}

bool CPlc::IsValidIndirectOperand(COperand* operand, unsigned short allowedTypes, std::string& error,
                                  const IOperandElement* element, bool undefinedIsError, uint32_t minimum,
                                  uint32_t maximum)
{
    // Adding Other opens the '#' test in IsValidOperand; the OR leaves a mask that already has it
    // as it is.
    return IsValidOperand(operand, static_cast<unsigned short>(allowedTypes | TypeMask::Other), error, element,
                          undefinedIsError, minimum, maximum);
}

// Matches the type against allowedTypes as given, with no test for an empty text or a leading '#'
// and no flipped Other bit. The refusal quotes the operand's text rather than the element's coil
// name, so the element is not used.
bool CPlc::IsValidPresetValue(COperand* operand, unsigned short allowedTypes, std::string& error,
                              const IOperandElement*, bool undefinedIsError, uint32_t minimum, uint32_t maximum)
{
    const unsigned short t = operand->GetTypeMask();
    if (Contains(allowedTypes, t)) {
        if (t == TypeMask::NotAssigned)
            return IsUndefinedAllowed(error, undefinedIsError, 217);
        if (t == TypeMask::Constant)
            return operand->IsConstantInRange(error, 228, minimum, maximum);
        return IsAllocationNumberValid(operand, error);
    }
    error = PlcFormat(LoadResString(229).c_str(), operand->GetText().c_str());
    return false;
}

// When undefined operands are tolerated, `error` is left untouched, so callers should go by the
// result and not by the text.
bool CPlc::IsUndefinedAllowed(std::string& error, bool undefinedIsError, int messageId)
{
    if (!undefinedIsError)
        return true;
    error = LoadResString(messageId);
    return false;
}

// The common refusal for a wrong kind of operand; it returns false so that callers can return it
// directly. Without an element the coil name in the message is empty.
bool CPlc::ProcessDefault(std::string& error, const IOperandElement* element)
{
    error = PlcFormat(LoadResString(220).c_str(), CoilNameOf(element).c_str());
    return false;
}

bool CPlc::IsWordAccess(COperand operand)
{
    const unsigned char type = operand.GetOperandType();
    // The first group is accepted by type alone, without checking the address. The bit types go on
    // to the tests below, and any other type is refused.
    switch (type) {
    case OperandType::Timer: case OperandType::Counter: case OperandType::DataRegister:
    case OperandType::LinkWord: case OperandType::LinkBit: case OperandType::H:
        return true;
    case OperandType::Input: case OperandType::Output: case OperandType::InternalRelay:
    case OperandType::ShiftRegister:
        break;
    default:
        return false;
    }
    if (!IsBitOperandWordAccess())
        return false;
    const int n = static_cast<int>(ParseLeadingNumber(operand.GetText(), 1));
    // The operand eight steps on is handed to HasBitWord, so a bit operand too close to the end of
    // its area is refused.
    COperand next(operand);
    next.Increment(8);
    return HasBitWord(type, n, next);
}

// The plain rule ignores the type and the number and asks only whether the operand eight steps on
// exists.
bool CPlc::HasBitWord(unsigned char, int, const COperand& next)
{
    return IsAllocationNumberValid(next.GetText());
}

std::string CPlc::SymbolicOperandToString(unsigned char type, int number)
{
    // Renumbering has to come before `u` is taken below, since nearly all the formats print `u`.
    if (type == OperandType::Input || type == OperandType::Output || type == OperandType::InternalRelay)
        number = LinearToOctalStyle(number);
    const unsigned u = static_cast<unsigned>(number);
    // An empty resource string gives a space, so the address keeps its width and s[0] is not read
    // from an empty string.
    auto firstLetter = [](int id) {
        const std::string s = LoadResString(id);
        return s.empty() ? ' ' : s[0];
    };
    // The widths are minimums: timer 5 prints as T005, but 1000 prints as T1000 and is not cut.
    switch (type) {
    case 0: return "???";
    case 2: return PlcFormat("%c%04u", firstLetter(7), u);
    case 3: return PlcFormat("%c%04u", firstLetter(8), u);
    case 4: return PlcFormat("M%04u", u);
    case 6: return PlcFormat("T%03u", u);
    case 7: return PlcFormat("C%03u", u);
    case 8: return PlcFormat("D%04u", u);
    case 9: return PlcFormat("R%03u", u);
    case 10: return PlcFormat("%04u", u);
    case 11: case 12: return PlcFormat("%05u", u);
    // The high byte picks the word and the low byte is the number: 0x0104 gives BIN4, 0x0004 gives
    // BCD4.
    case 13: return PlcFormat("%s%d", (u & 0xFF00u) ? "BIN" : "BCD", static_cast<int>(u & 0xFFu));
    // Stored from 0 but shown from 1, so 0 reads MODE1.
    case 14: return PlcFormat("MODE%d", number + 1);
    case 15: return PlcFormat("%02u", u);
    // Each byte gives one letter, high byte first, H for any non-zero value: 0x0100 reads "H   L".
    case 16: return PlcFormat("%c   %c", (u & 0xFF00u) ? 'H' : 'L', (u & 0x00FFu) ? 'H' : 'L');
    case 17: return PlcFormat("%02u", u ? 12u : 8u);
    case 18: return u ? "HIGH" : "LOW";
    case 19: return PlcFormat("%u", u);
    default: return std::string();   // 1, 5 and above 19
    }
}
