/*
 * Turns an element's operands into mnemonic lines and gives a new element its first operands and
 * end position. AddRepeatInstruction builds its lines through AddLine, so they share the element's
 * in-pos. SetInitialOperands fills the operand list and then calls PlaceOutPos.
 */
#include "elements/basic/older_instruction.h"

#include <cctype>
#include <memory>

#include "elements/mnemonic.h"
#include "elements/operand_prefix.h"

namespace older_instruction {

void AddLine(CMnemonicList* list, const CRungElement& element, const std::string& mnemonic,
             const std::string& operand, char flag)
{
    list->Add(std::make_unique<CMnemonic>(element.GetInPos(0), mnemonic, operand, flag));
}

void AddRepeatInstruction(CMnemonicList* list, const CRungElement& element,
                          std::initializer_list<TOperandLine> operands, int repeatIndex)
{
    AddLine(list, element, element.GetCoilName() + element.GetDataTypeSymbol());
    bool repeated = false;
    for (const TOperandLine& line : operands) {
        char flag = ' ';
        if (line.repeatBit >= 0) {
            // With bit 0 clear and bit 1 set, two operand lines get '-' and 'R', and that single
            // 'R' is enough to bring the closing line with the repeat operand.
            const bool set = element.GetRepeatFlag(static_cast<uint8_t>(line.repeatBit));
            repeated = repeated || set;
            flag = set ? 'R' : '-';
        }
        AddLine(list, element, std::string(), element.GetOperand(line.index), flag);
    }
    // The repeat count means something only when an operand repeats.
    if (repeated)
        AddLine(list, element, std::string(), element.GetOperand(repeatIndex));
}

long LeadingDigits(const std::string& text)
{
    constexpr long kCeiling = 999999999;
    long value = 0;
    for (char c : text) {
        // The cast keeps isdigit defined for characters with a negative value. "12a5" stops at the
        // letter and gives 12.
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        value = value * 10 + (c - '0');
        if (value > kCeiling)
            return kCeiling;
    }
    return value;
}

void SetInitialOperands(CRungElement& element, std::initializer_list<std::string> texts)
{
    element.DestroyOperand();
    int i = 0;
    for (const std::string& text : texts)
        element.SetOperand(i++, text);
    PlaceOutPos(element);
}

void PlaceOutPos(CRungElement& element)
{
    // Only x is recomputed: an in-pos x of 3 and a width of 2 give 5, while y stays.
    element.SetOutPos(TWinPoint(element.GetInPos(0).x + element.Size().width, element.GetOutPos().y));
}

const std::string& FourStars() { return GetOperandPrefix(opFourStars); }
const std::string& FiveStars() { return GetOperandPrefix(opFiveStars); }

} // namespace older_instruction
