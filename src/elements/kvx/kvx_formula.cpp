/*
 * Converts the formula instruction between the infix tokens its element holds and the postfix
 * function-call lines. Writing takes the tokens from the operand list, reorders them with an
 * operator stack and emits the data unit, count, tokens, assignment symbol and destination.
 * Reading goes the other way: the run is first read without removing anything, then the infix form
 * is rebuilt, and only when both succeed are the elements detached and the operands replaced. The
 * check made beforehand uses the same two steps, so it accepts just what the reading can take.
 */
#include "elements/kvx/kvx_formula.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

#include "elements/element_sequence.h"
#include "elements/kvx/kvx_constant.h"
#include "elements/kvx/kvx_operand_map.h"
#include "elements/mnemonic.h"
#include "foundation/resource_strings.h"

namespace {

constexpr uint16_t kKvxFormulaF147CoilType = 1030;
constexpr uint16_t kKvxFormulaF247CoilType = 1031;
constexpr int kFormulaCoilType = 1212;
constexpr int kMaximumTokens = 255;
enum : int { sidKvxFormulaF147 = 1090, sidKvxFormulaF247 = 1092 };

// Numbers that F147 lines carry in place of the formula's symbols.
struct TSymbolCode {
    unsigned long code;
    const char* symbol;
};
constexpr TSymbolCode kSymbolCodes[] = {{32761, "="}, {32762, "/"}, {32763, "*"}, {32764, "-"}, {32765, "+"}};

// A decimal number of at most five digits, as a word or a count is written.
bool SmallNumber(const std::string& text, unsigned long& value)
{
    // The length limit keeps the conversion far from overflow. Values up to 99999 still pass, so
    // callers apply their own range.
    if (!IsKvxDigits(text) || text.size() > 5)
        return false;
    value = std::strtoul(text.c_str(), nullptr, 10);
    return true;
}

// Null answers false, so a position without an element ends a read instead of being dereferenced.
bool IsFunctionCall(const CRungElement* element)
{
    return element && (element->GetCoilType() == kKvxFormulaF147CoilType || element->GetCoilType() == kKvxFormulaF247CoilType);
}

// The text of one element of the run. An F147 number names an operand, or in a formula position
// (tokens, assignment, destination) one of the symbols; an F147 text that is no number (a ladder
// built from instruction-list text) stays as it is. An F247 token of 0x8000 and above is the
// negative constant that word holds.
std::string RunText(const CRungElement& element, bool formulaPosition, bool signedConstant)
{
    const std::string text = element.GetOperand(0);
    unsigned long value = 0;
    if (element.GetCoilType() == kKvxFormulaF147CoilType) {
        if (!IsKvxDigits(text) || text.size() > 10)
            return text;
        value = std::strtoul(text.c_str(), nullptr, 10);
        // Symbols are tried before operand names, and only in formula positions: 32765 among the
        // tokens is "+", while the same number as the data unit is decoded as an operand.
        if (formulaPosition) {
            for (const TSymbolCode& s : kSymbolCodes)
                if (s.code == value)
                    return s.symbol;
        }
        return KvxOperandTextOfEncoded(static_cast<unsigned>(value));
    }
    return signedConstant ? KvxSignedWordText(text) : text;
}

// The run after the F147 element, read without taking anything.
struct TFormulaRun {
    std::string dataUnit;
    std::vector<std::string> postfix;
    std::string symbol;
    std::string destination;
};

// The index is that of the data unit. With a count of 3, the tokens stand at first + 2 to first +
// 4, the symbol at first + 5 and the destination at first + 6. On false the run may be partly
// filled and must not be used.
bool ReadRun(const CElementSequence& elements, int first, TFormulaRun& run)
{
    const CRungElement* dataUnit = elements.At(first);
    const CRungElement* count = elements.At(first + 1);
    if (!IsFunctionCall(dataUnit) || !count || count->GetCoilType() != kKvxFormulaF247CoilType)
        return false;
    unsigned long n = 0;
    // The range is checked before the count is used, so it bounds the loop below.
    if (!SmallNumber(count->GetOperand(0), n) || n < 1 || n > kMaximumTokens)
        return false;
    run.dataUnit = RunText(*dataUnit, false, false);
    run.postfix.clear();
    for (int i = 0; i < static_cast<int>(n) + 2; ++i) {
        const CRungElement* element = elements.At(first + 2 + i);
        if (!IsFunctionCall(element))
            return false;
        const bool token = i < static_cast<int>(n);
        std::string text = RunText(*element, true, token);
        if (token)
            run.postfix.push_back(std::move(text));
        else if (i == static_cast<int>(n))
            run.symbol = std::move(text);
        else
            run.destination = std::move(text);
    }
    return true;
}

// A subformula being rebuilt: its tokens and the precedence of its top-level operator (a single
// operand binds tighter than any operator).
struct TSubformula {
    std::vector<std::string> tokens;
    int top;
};
// Above the highest operator precedence, 2, so neither comparison in FormulaFromPostfix ever
// encloses a single operand.
constexpr int kOperandBinding = 3;

// Leaves the precedence as it was; the caller sets it for the combined formula.
void Enclose(TSubformula& sub)
{
    sub.tokens.insert(sub.tokens.begin(), "(");
    sub.tokens.push_back(")");
}

} // namespace

// "=" counts as an operand here, which is why FormulaFromPostfix has to refuse it separately.
int ClassifyFormulaToken(const std::string& token)
{
    if (token == "(")
        return 0;
    if (token == ")")
        return 1;
    if (token == "+" || token == "-" || token == "*" || token == "/")
        return 2;
    return 3;
}

int GetFormulaPrecedence(const std::string& token)
{
    if (token == "*" || token == "/")
        return 2;
    if (token == "+" || token == "-")
        return 1;
    if (token == "(" || token == ")")
        return 0;
    return -1;
}

// A + B * C - D becomes A B C * + D -. The "*" binds tighter and is stacked over "+"; the "-" then
// pops both before it is pushed itself.
std::vector<std::string> FormulaToPostfix(const std::vector<std::string>& infix)
{
    std::vector<std::string> out;
    std::vector<std::string> stack;   // grows as the formula needs
    for (const std::string& t : infix) {
        switch (ClassifyFormulaToken(t)) {
        case 0:
            stack.push_back(t);
            break;
        case 1:
            // Operators come out back to the nearest "(", which is discarded. Without one, the
            // whole stack is emptied.
            while (!stack.empty()) {
                std::string e = std::move(stack.back());
                stack.pop_back();
                if (e == "(")
                    break;
                out.push_back(std::move(e));
            }
            break;
        case 2:
            // Equal precedence pops: operators of one level apply left to right.
            while (!stack.empty() && stack.back() != "(" &&
                   GetFormulaPrecedence(stack.back()) >= GetFormulaPrecedence(t)) {
                out.push_back(std::move(stack.back()));
                stack.pop_back();
            }
            stack.push_back(t);
            break;
        default:
            out.push_back(t);
            break;
        }
    }
    // The operators left over come out last pushed first, so the tighter binding ones precede
    // those beneath them.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (*it != "(")
            out.push_back(*it);
    return out;
}

// For A B C + * the sum is stacked with precedence 1; "*" has 2, so the right side is enclosed and
// A * ( B + C ) results. A B * C + needs no parentheses, as 2 is not below 1.
bool FormulaFromPostfix(const std::vector<std::string>& postfix, std::vector<std::string>& infix)
{
    std::vector<TSubformula> stack;
    for (const std::string& t : postfix) {
        const int kind = ClassifyFormulaToken(t);
        if (kind == 0 || kind == 1 || t == "=" || t.empty())
            return false;
        if (kind != 2) {
            stack.push_back({{t}, kOperandBinding});
            continue;
        }
        if (stack.size() < 2)
            return false;
        // The right operand was pushed last and so comes off first; swapping the two would turn A
        // - B into B - A.
        TSubformula right = std::move(stack.back());
        stack.pop_back();
        TSubformula left = std::move(stack.back());
        stack.pop_back();
        const int p = GetFormulaPrecedence(t);
        if (left.top < p)
            Enclose(left);
        if (right.top <= p)
            Enclose(right);
        left.tokens.push_back(t);
        left.tokens.insert(left.tokens.end(), right.tokens.begin(), right.tokens.end());
        left.top = p;
        stack.push_back(std::move(left));
    }
    // An empty postfix also fails here, since nothing is on the stack.
    if (stack.size() != 1)
        return false;
    infix = std::move(stack.back().tokens);
    return true;
}

CFRA2U::CFRA2U(TWinPoint position) : CKvxInstruction(position, KvxDescriptor(kFormulaCoilType)) {}
// The base class keeps a pointer to the row, so the row must outlive the element.
CFRA2U::CFRA2U(TWinPoint position, const TKvxDescriptor& row) : CKvxInstruction(position, row) {}

std::vector<std::string> CFRA2U::FormulaTokens() const
{
    unsigned long k = 0;
    if (!SmallNumber(GetOperand(2), k))
        k = 0;
    // The first five operands are the format, data unit, count, destination and symbol. If operand
    // 2 says 9 but only 8 operands exist, 3 tokens are returned; a count that is no number gives
    // none.
    const int held = std::max(nOperands() - 5, 0);
    const int n = std::min({static_cast<int>(k), held, kMaximumTokens});
    std::vector<std::string> tokens;
    for (int i = 0; i < n; ++i)
        tokens.push_back(GetOperand(5 + i));
    return tokens;
}

bool CFRA2U::AppendMnemonic(CMnemonicList* list, const std::string&) const
{
    const TWinPoint at = GetInPos(0);
    const std::string f147 = LoadResString(sidKvxFormulaF147);
    const std::string f247 = LoadResString(sidKvxFormulaF247);
    // Each operand takes two entries, the F147 or F247 call and then the operand itself.
    auto add = [&](const std::string& operand) {
        list->Add(std::make_unique<CMnemonic>(at, IsKvxF247Constant(operand) ? f247 : f147));
        list->Add(std::make_unique<CMnemonic>(at, std::string(), operand));
    };
    AppendFunctionHead(list);
    const std::vector<std::string> postfix = FormulaToPostfix(FormulaTokens());
    add(GetOperand(1));
    // The postfix size is written, not operand 2, because parentheses vanish: ( A + B ) * C holds
    // 7 tokens but writes 5.
    add(std::to_string(postfix.size()));
    for (const std::string& token : postfix)
        add(token);
    // The symbol precedes the destination in the lines, the reverse of their operand order;
    // ReadRun relies on this.
    add(GetOperand(4));
    add(GetOperand(3));
    return true;
}

bool CFRA2U::CanSetOperandsFromMnemonics(CElementSequence& elements, int index) const
{
    TFormulaRun run;
    std::vector<std::string> infix;
    // The index here is one before the data unit, whereas SetOperandsFromMnemonics receives the
    // data unit's own index.
    return ReadRun(elements, index + 1, run) && FormulaFromPostfix(run.postfix, infix);
}

bool CFRA2U::SetOperandsFromMnemonics(const CRungElement*, CElementSequence& elements, int index)
{
    TFormulaRun run;
    std::vector<std::string> infix;
    // Everything is verified before the first Detach, so a refusal leaves the sequence and the
    // operands untouched.
    if (!ReadRun(elements, index, run) || !FormulaFromPostfix(run.postfix, infix))
        return false;
    // The four extra elements are the data unit, count, symbol and destination. Detaching
    // repeatedly at one index works because the following elements move up.
    const int taken = static_cast<int>(run.postfix.size()) + 4;
    for (int i = 0; i < taken; ++i)
        elements.Detach(index);
    CStringArray& operands = *OperandList();
    // The count stored is that of the infix tokens, rebuilt parentheses included, so that
    // FormulaTokens returns the whole formula. The format operand is left empty.
    operands.assign({std::string(), run.dataUnit, std::to_string(infix.size()), run.destination, run.symbol});
    operands.insert(operands.end(), infix.begin(), infix.end());
    SetOutPos(TWinPoint(GetInPos(0).x + Size().width, GetInPos(0).y));
    return true;
}
