/*
 * Checks the operands and the instruction of a rung element against tables of rules supplied by
 * the caller. CheckByRules finds the first row that covers an operand position and hands it to
 * CheckPosition, which resolves the text to an operand and calls the PLC class's check for that
 * kind of row. CheckRungElement works one level up: it looks up the element's first mnemonic line,
 * runs the PLC's operand check on each position and puts failures in the rung's error list.
 */
#include "families/norvet_series/rung_rules.h"

#include "elements/mnemonic.h"
#include "elements/rung_element.h"
#include "families/norvet/norvet_series_plc.h"
#include "foundation/resource_strings.h"
#include "ladder/error_list.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "plc/operand.h"
#include "plc/text_format.h"

#include <memory>

namespace rung_rules {
namespace {

// Tells whether a row applies to a zero-based position. With operand 1, step 2 and six operands,
// ToLast covers 1, 3 and 5.
bool Covers(const OperandRule& rule, int position, int operandCount)
{
    if (position < rule.operand)
        return false;
    switch (rule.span) {
    case Span::One:
        return position == rule.operand;
    case Span::ToLast:
        // A step of 0 counts as 1, which also keeps the modulo from dividing by zero.
        return position <= operandCount - 1 && (position - rule.operand) % (rule.step ? rule.step : 1) == 0;
    case Span::ToLastButOne:
        // The step is ignored here: from operand 1 with four operands, positions 1 and 2 are
        // covered.
        return position <= operandCount - 2;
    case Span::Last:
        return position == operandCount - 1;
    }
    return false;
}

// The counter kind a counter instruction requires of its counter operand.
bool CheckCounterKind(CNorvetSeriesPlc& plc, const FamilyRules& family, const COperand& operand,
                      const CRungElement& element, std::string& error)
{
    if (operand.GetOperandType() != OperandType::Counter)
        return true;
    // The first row with the element's coil type decides alone; a coil type without a row accepts
    // either kind of counter.
    for (std::size_t i = 0; i < family.counterKindCount; ++i) {
        const CounterKindRow& kind = family.counterKinds[i];
        if (kind.coilType != element.GetCoilType())
            continue;
        if ((plc.*kind.predicate)(operand.GetText()))
            return true;
        error = PlcFormat(LoadResString(kind.messageId).c_str(), operand.GetText().c_str());
        return false;
    }
    return true;
}

// The result is true when the position passes; on failure the text for the user is left in error.
bool CheckPosition(CNorvetSeriesPlc& plc, const FamilyRules& family, const OperandRule& rule, CSymbolTable* symbols,
                   std::string& error, CRungElement* element, int position, bool undefinedIsError)
{
    const std::string text = element->GetOperand(position);

    // Mode words are compared as exact text before the lookup, since they are not operands to be
    // resolved.
    if (rule.check == Check::PulseMode) {
        for (std::size_t i = 0; i < family.modeWordCount; ++i)
            if (text == family.modeWords[i])
                return true;
        error = LoadResString(family.modeWordMessage);
        return false;
    }

    std::unique_ptr<COperand> operand(plc.LookupAllocationNumber(symbols, text));
    if (!operand) {
        // An empty field: in the strict check of a rung it is as unassigned as "*", so a new
        // contact without an operand cannot pass and be encoded as something else.
        switch (rule.check) {
        case Check::KindLenient:
            return true;
        case Check::Preset:
            return plc.IsUndefinedAllowed(error, undefinedIsError, 217);
        case Check::RepeatField:
            return plc.ProcessUndefinedRepeatField(error, element, undefinedIsError);
        default:
            return plc.IsUndefinedAllowed(error, undefinedIsError, 215);
        }
    }

    // The alternate test is optional; a family without one always gets rule.maximum.
    const bool alternate = family.useAlternateMaximum && family.useAlternateMaximum(plc, *element);
    const auto minimum = static_cast<uint32_t>(rule.minimum);
    const auto maximum = static_cast<uint32_t>(alternate ? rule.maximumAlternate : rule.maximum);
    switch (rule.check) {
    case Check::Kind:
        return plc.IsValidOperand(operand.get(), rule.mask, error, element, undefinedIsError);
    case Check::KindLenient:
        // Passing false here makes the lenient check ignore the caller's undefinedIsError.
        return plc.IsValidOperand(operand.get(), rule.mask, error, element, false);
    case Check::KindInRange:
        return plc.IsValidOperand(operand.get(), rule.mask, error, element, undefinedIsError, minimum, maximum);
    case Check::Preset:
        return plc.IsValidPresetValue(operand.get(), rule.mask, error, element, undefinedIsError, minimum, maximum);
    case Check::RepeatField:
        return plc.IsValidRepeatField(operand.get(), rule.mask, error, element, undefinedIsError, minimum, maximum);
    case Check::CounterKind:
        // The general check runs first, so the counter predicate sees only operands that already
        // passed it.
        if (!plc.IsValidOperand(operand.get(), rule.mask, error, element, undefinedIsError))
            return false;
        return CheckCounterKind(plc, family, *operand, *element, error);
    case Check::NoSpecialD:
        if (!plc.IsValidOperand(operand.get(), rule.mask, error, element, undefinedIsError))
            return false;
        return operand->IsSpecialDataRegister() ? plc.ProcessDefault(error, element) : true;
    case Check::PulseMode:
        break;
    }
    return true;
}

} // namespace

// A non-negative operandIndex checks that position alone, a negative one checks them all. The
// table must end with a row whose operand is negative, because both loops stop only there, and
// specific rows must precede broader ones, as the first match wins.
bool CheckByRules(CNorvetSeriesPlc& plc, const FamilyRules& family, const OperandRule* rules, CSymbolTable* symbols,
                  std::string& error, CRungElement* element, int operandIndex, bool undefinedIsError)
{
    if (!element || !rules)
        return false;
    if (operandIndex >= 0) {
        const int count = element->nOperands();
        for (const OperandRule* rule = rules; rule->operand >= 0; ++rule)
            if (Covers(*rule, operandIndex, count))
                return CheckPosition(plc, family, *rule, symbols, error, element, operandIndex, undefinedIsError);
        // A position that no row covers is accepted.
        return true;
    }

    // Every position: a failure anywhere fails the element, and its first message is kept.
    bool valid = true;
    for (int position = 0; position < element->nOperands(); ++position) {
        for (const OperandRule* rule = rules; rule->operand >= 0; ++rule) {
            if (!Covers(*rule, position, element->nOperands()))
                continue;
            // In the full pass a kAloneOnly row is not checked, yet it still claims its position:
            // the break below keeps later rows from being tried.
            if (!(rule->flags & kAloneOnly)) {
                std::string message;
                if (!CheckPosition(plc, family, *rule, symbols, message, element, position, undefinedIsError)) {
                    if (valid)
                        error = message;
                    valid = false;
                }
            }
            break;
        }
    }
    return valid;
}

// Without a rung, error list or element the message is dropped silently.
void AddRungElementError(CRung* rung, CRungElement* element, const std::string& message)
{
    CErrorList* errors = rung ? rung->GetErrorList() : nullptr;
    if (!errors || !element)
        return;
    const TWinPoint at = element->GetInPos(0);
    // The message goes through "%s" so that a percent sign in it is not read as a format.
    errors->AddError(rung->GetIndex(), at.x, at.y, element->GetHelpId(), "%s", message.c_str());
}

bool CheckRungElement(CPlc& plc, InstructionLookup lookup, CRung* rung, CRungElement* element, CSymbolTable* symbols,
                      bool undefinedIsError, int coilNotValidMessage)
{
    if (!element)
        return false;
    bool valid = true;
    {
        CMnemonicList lines;
        // LODN survives only if the element is also LOD-equivalent; otherwise AND replaces either
        // prefix.
        std::string prefix = element->IsLodNot() ? "LODN" : "LOD";
        if (!element->IsLodEquivalent())
            prefix = "AND";
        lines.Add(element, prefix);
        if (lines.GetItemsInContainer() > 0 && !lookup(&lines, 0)) {
            AddRungElementError(rung, element,
                                PlcFormat(LoadResString(coilNotValidMessage).c_str(), lines[0]->GetMnemonic().c_str()));
            valid = false;
        }
    }
    // Operands are checked even after the instruction failed, so one call reports every problem
    // found.
    for (int i = 0; i < element->nOperands(); ++i) {
        std::string error;
        if (!plc.IsOperandValid(symbols, i, element, error, undefinedIsError)) {
            AddRungElementError(rung, element, error);
            valid = false;
        }
    }
    return valid;
}

} // namespace rung_rules
