#include "dialogs/edit/operand_rules.h"
#include "dialogs/edit/edit_strings.h"

#include <vector>

namespace {

enum : int {
    sidAllocationNotAssigned = 215,
    sidNotValidForPreset = 229,
    sidTagNotAssigned = 619,
    sidInvalidForm = 633,
    sidUnmatchedParenthesis = 634,
};

enum class TRuleKind {
    Required,      // operand set (619) and assigned (215)
    Run,           // a..b: no gap, each set one assigned
    Pairs,         // a..b in pairs: both or neither, no gap, each set one assigned
    LumivexRun,    // as Run, each set one also within the Lumivex model's ranges
    Symbol,        // set (619), and one symbol the code carries (229)
    Formula,       // the FRA2U formula from operand 5 to the last token the rows reach
};

struct TRule {
    TRuleKind kind;
    int first, last;             // operand numbers (last unused for single operands)
    const char* tagFocus;        // focus when not set
    const char* assignedFocus;   // focus when not assigned
};

struct TMnemonicRules {
    const char* mnemonic;
    std::vector<TRule> rules;
};

using K = TRuleKind;
const char* const kTag1 = "TxtOperand1Tag";
// The dialog's rows reach token 255 of a formula.
constexpr int kLastFormulaOperand = 259;

const TMnemonicRules kRules[] = {
    {"NSET",
     {{K::Required, 1, 1, "TxtOperand1Tag", "TxtOperand1AllocationNumber"},
      {K::Required, 201, 201, "TxtOperand5Tag", "TxtOperand5AllocationNumber"},
      {K::Run, 2, 200, kTag1, kTag1}}},
    {"WKTBL",
     {{K::Required, 1, 1, "TxtOperand1Tag", "TxtOperand1AllocationNumber"},
      {K::LumivexRun, 1, 50, kTag1, "TxtOperand1AllocationNumber"}}},
    {"WNSET", {{K::Required, 2, 2, "TxtOperand2Tag", "TxtOperand2Tag"}, {K::Run, 3, 257, kTag1, kTag1}}},
    {"PDCMD",
     {{K::Required, 2, 2, "TxtOperand2Tag", "TxtOperand2AllocationNumber"},
      {K::Required, 3, 3, "TxtOperand3Tag", "TxtOperand3AllocationNumber"},
      {K::Pairs, 4, 511, kTag1, kTag1}}},
    {"STXEX",
     {{K::Required, 2, 2, "TxtOperand2Tag", "TxtOperand2AllocationNumber"},
      {K::Required, 3, 3, "TxtOperand3Tag", "TxtOperand3AllocationNumber"},
      {K::Pairs, 4, 511, kTag1, kTag1}}},
    {"BRGTO",
     {{K::Required, 1, 1, "TxtOperand1Tag", "TxtOperand1AllocationNumber"},
      {K::Required, 3, 3, "TxtOperand3Tag", "TxtOperand3AllocationNumber"},
      {K::Run, 4, 257, kTag1, kTag1}}},
    {"BRGSB",
     {{K::Required, 1, 1, "TxtOperand1Tag", "TxtOperand1AllocationNumber"},
      {K::Required, 3, 3, "TxtOperand3Tag", "TxtOperand3AllocationNumber"},
      {K::Run, 4, 257, kTag1, kTag1}}},
    {"UECIJ",
     {{K::Required, 2, 2, "TxtOperand2Tag", "TxtOperand2AllocationNumber"},
      {K::Required, 3, 3, "TxtOperand3Tag", "TxtOperand3AllocationNumber"},
      {K::Pairs, 4, 15, kTag1, kTag1}}},
    {"SRXEX",
     {{K::Required, 1, 1, "TxtOperand1Tag", "TxtOperand1AllocationNumber"},
      {K::Required, 2, 2, "TxtOperand2Tag", "TxtOperand2AllocationNumber"},
      {K::Required, 4, 4, "TxtOperand4Tag", "TxtOperand4AllocationNumber"},
      {K::Required, 5, 5, "TxtOperand5Tag", "TxtOperand5AllocationNumber"},
      {K::Pairs, 6, 513, kTag1, kTag1}}},
    {"FRA2U",
     {{K::Required, 1, 1, "TxtOperand1Tag", "TxtOperand1AllocationNumber"},
      {K::Required, 3, 3, "TxtOperand3Tag", "TxtOperand3AllocationNumber"},
      {K::Symbol, 4, 4, "TxtOperand4Tag", "TxtOperand4Tag"},
      {K::Formula, 5, kLastFormulaOperand, kTag1, kTag1}}},
};

TOperandRuleResult Broken(int messageId, const std::string& focus, const std::string& fill = std::string())
{
    TOperandRuleResult r;
    r.passed = false;
    r.messageId = messageId;
    r.focus = focus;
    r.fill = fill;
    return r;
}

bool IsOperator(const std::string& t)
{
    return t == "+" || t == "-" || t == "*" || t == "/";
}

bool IsSignedConstant(const std::string& t)
{
    const std::size_t from = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
    return from < t.size() && t.size() - from <= 5 && t.find_first_not_of("0123456789", from) == std::string::npos;
}

TOperandRuleResult CheckRun(const TRule& rule, const TOperandRuleInput& in)
{
    bool ended = false;
    for (int i = rule.first; i <= rule.last; ++i) {
        const std::string text = in.operand(i);
        if (text.empty()) {
            ended = true;
            continue;
        }
        if (ended)
            return Broken(sidSomethingWrong, rule.tagFocus);
        if (!in.assigned(text))
            return Broken(sidAllocationNotAssigned, rule.assignedFocus);
        if (rule.kind == K::LumivexRun && in.lumivexWordCheck) {
            std::string error;
            if (!in.lumivexWordCheck(text, error)) {
                TOperandRuleResult r = Broken(0, rule.assignedFocus);
                r.text = error;
                return r;
            }
        }
    }
    return {};
}

TOperandRuleResult CheckPairs(const TRule& rule, const TOperandRuleInput& in)
{
    bool ended = false;
    for (int i = rule.first; i + 1 <= rule.last; i += 2) {
        const std::string a = in.operand(i), b = in.operand(i + 1);
        if (a.empty() && b.empty()) {
            ended = true;
            continue;
        }
        if (ended || a.empty() || b.empty())
            return Broken(sidSomethingWrong, rule.tagFocus);
        if (!in.assigned(a) || !in.assigned(b))
            return Broken(sidAllocationNotAssigned, rule.assignedFocus);
    }
    return {};
}

TOperandRuleResult CheckRule(const TRule& rule, const TOperandRuleInput& in)
{
    switch (rule.kind) {
    case K::Required: {
        const std::string text = in.operand(rule.first);
        if (text.empty())
            return Broken(sidTagNotAssigned, rule.tagFocus);
        if (!in.assigned(text))
            return Broken(sidAllocationNotAssigned, rule.assignedFocus);
        return {};
    }
    case K::Run:
    case K::LumivexRun:
        return CheckRun(rule, in);
    case K::Pairs:
        return CheckPairs(rule, in);
    case K::Symbol: {
        // Only the symbols the code has a number for reach the PLC ("==" or "=A" have none).
        const std::string text = in.operand(rule.first);
        if (text.empty())
            return Broken(sidTagNotAssigned, rule.tagFocus);
        if (!(text.size() == 1 && std::string("+-*/=()").find(text[0]) != std::string::npos))
            return Broken(sidNotValidForPreset, rule.tagFocus, text);
        return {};
    }
    case K::Formula:
        return CheckFormula(in);
    }
    return {};
}

} // namespace

TOperandRuleResult CheckOperandRules(const std::string& mnemonic, const TOperandRuleInput& input)
{
    for (const TMnemonicRules& row : kRules) {
        if (mnemonic != row.mnemonic)
            continue;
        for (const TRule& rule : row.rules) {
            TOperandRuleResult r = CheckRule(rule, input);
            if (!r.passed)
                return r;
        }
    }
    return {};
}

TOperandRuleResult CheckFormula(const TOperandRuleInput& in)
{
    enum class TToken { None, Open, Close, Operator, Operand };
    TToken previous = TToken::None;
    int opens = 0, closes = 0, operators = 0, operands = 0;
    bool ended = false;
    for (int i = 5; i <= kLastFormulaOperand; ++i) {
        const std::string t = in.operand(i);
        if (t.empty()) {
            if (i == 5)
                return Broken(sidSomethingWrong, kTag1);
            ended = true;
            continue;
        }
        if (t == "(") {
            if (previous == TToken::Operand)
                return Broken(sidInvalidForm, kTag1, t);
            ++opens;
            previous = TToken::Open;
        } else if (t == ")") {
            if (previous == TToken::Operator || closes >= opens)
                return Broken(sidInvalidForm, kTag1, t);
            ++closes;
            previous = TToken::Close;
        } else if (IsOperator(t)) {
            if (previous == TToken::Operator || previous == TToken::Open)
                return Broken(sidInvalidForm, kTag1, t);
            ++operators;
            previous = TToken::Operator;
        } else if (t == "=") {
            return Broken(sidInvalidForm, kTag1, t);
        } else {
            if (previous == TToken::Operand || previous == TToken::Close)
                return Broken(sidInvalidForm, kTag1, t);
            // A signed constant needs no allocation number: the code carries its word.
            if (!IsSignedConstant(t) && !in.assigned(t))
                return Broken(sidAllocationNotAssigned, kTag1);
            ++operands;
            previous = TToken::Operand;
        }
        // Nothing may follow an empty row: the stored formula would keep the gap.
        if (ended)
            return Broken(sidSomethingWrong, kTag1);
    }
    if (opens != closes)
        return Broken(sidUnmatchedParenthesis, kTag1);
    // No single token is at fault: the message names none.
    if (operands != operators + 1)
        return Broken(sidInvalidForm, kTag1);
    return {};
}
