#pragma once
// Stand-in elements for the conversion tests: each answers the conversion predicates of the
// element kind it imitates and writes its mnemonic lines the way that kind does.
#include <memory>
#include <string>
#include <vector>

#include "conversion/parse_tree.h"
#include "elements/mnemonic.h"
#include "elements/rung_element.h"

struct TTestTraits {
    std::string name;          // short name, and the instruction an output-like element writes
    std::string description;   // long name
    uint16_t coilType = 1000;
    bool lod = false;
    bool lodNot = false;
    bool output = false;
    bool mustBeConnected = true;
    bool standAlone = false;
    bool mustNotFollowLod = false;
    bool andable = true;
    bool timer = false;
    int inputs = 1;
    // A contact writes the logic text it is given with its operand (nothing for an empty text);
    // every other element ignores the text and writes its own instruction.
    bool writesLogicText = false;
};

class TTestElement : public CRungElement {
public:
    TTestElement(const TTestTraits& traits, const std::string& operand, TWinPoint position = {0, 0})
        : CRungElement(position, operand), traits_(traits)
    {
    }
    TTestElement(const TTestTraits& traits, TWinPoint position = {0, 0})
        : CRungElement(position), traits_(traits)
    {
    }
    ~TTestElement() override
    {
        if (destroyed_ != nullptr)
            ++*destroyed_;
    }

    // Counts destructions into the given counter.
    void CountDestructionIn(int* counter) { destroyed_ = counter; }

    std::string GetCoilName() const override { return traits_.name; }
    std::string GetCoilDescription() const override { return traits_.description; }
    uint16_t GetCoilType() const override { return traits_.coilType; }
    int GetHelpId() const override { return 0; }
    bool IsLodEquivalent() const override { return traits_.lod; }
    bool IsLodNot() const override { return traits_.lodNot; }
    bool IsOutputEquivalent() const override { return traits_.output; }
    bool OutputMustBeConnected() const override { return traits_.mustBeConnected; }
    bool IsStandAloneCoil() const override { return traits_.standAlone; }
    bool MustNotFollowLod() const override { return traits_.mustNotFollowLod; }
    bool IsAndable() const override { return traits_.andable; }
    bool IsTimerEquivalent() const override { return traits_.timer; }
    int nInputs() const override { return traits_.inputs; }

    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override
    {
        if (traits_.writesLogicText) {
            if (!text.empty())
                list->Add(std::make_unique<CMnemonic>(GetInPos(0), text, GetOperand(0)));
            return true;
        }
        list->Add(std::make_unique<CMnemonic>(GetInPos(0), traits_.name, GetOperand(0)));
        return true;
    }

private:
    TTestTraits traits_;
    int* destroyed_ = nullptr;
};

namespace test_elements {

inline TTestTraits NormallyOpen()
{
    TTestTraits t{"A", "Normally Open", 1001};
    t.lod = true;
    t.writesLogicText = true;
    return t;
}

inline TTestTraits NormallyClosed()
{
    TTestTraits t{"AN", "Normally Closed", 1002};
    t.lod = true;
    t.lodNot = true;
    t.writesLogicText = true;
    return t;
}

inline TTestTraits Output()
{
    TTestTraits t{"OUT", "Output", 1003};
    t.output = true;
    return t;
}

inline TTestTraits Timer()
{
    TTestTraits t{"TIM", "Timer", 1010};
    t.timer = true;
    t.mustBeConnected = false;
    return t;
}

inline TTestTraits Counter()
{
    TTestTraits t{"CNT", "Counter", 1023};
    t.timer = true;
    t.mustBeConnected = false;
    t.inputs = 2;
    return t;
}

inline TTestTraits ShiftRegister()
{
    TTestTraits t{"SFR", "Shift Register", 1024};
    t.timer = true;
    t.mustBeConnected = false;
    t.inputs = 3;
    return t;
}

// A comparison contact: starts a condition but may not stand in series as an instruction.
inline TTestTraits Comparison()
{
    TTestTraits t{"TMR=", "Timer Equal", 1011};
    t.lod = true;
    t.mustBeConnected = false;
    t.andable = false;
    t.writesLogicText = true;
    return t;
}

// A box that stands in series inside a condition with its own instruction.
inline TTestTraits SeriesBox()
{
    TTestTraits t{"SOT", "Single Output Up", 1019};
    return t;
}

// A box that needs an output after it and may not stand in a condition.
inline TTestTraits PlainBox()
{
    TTestTraits t{"JMP", "Jump", 1013};
    t.andable = false;
    return t;
}

inline TTestTraits End()
{
    TTestTraits t{"END", "End", 1028};
    t.standAlone = true;
    t.mustNotFollowLod = true;
    return t;
}

inline TTestTraits Ret()
{
    TTestTraits t{"RET", "Return", 1027};
    t.standAlone = true;
    t.mustBeConnected = false;
    return t;
}

inline TTestTraits Fun147()
{
    TTestTraits t{"F147", "Function 147", 1030};
    t.output = true;
    t.mustBeConnected = false;
    return t;
}

} // namespace test_elements

// Owns the stand-in elements of one test and builds trees over them.
class TTreeKit {
public:
    TTestElement* Make(const TTestTraits& traits, const std::string& operand = "",
                       TWinPoint position = {0, 0})
    {
        elements_.push_back(std::make_unique<TTestElement>(traits, operand, position));
        return elements_.back().get();
    }

    // Frees every element made so far (trees over them must be gone first).
    void ClearElements() { elements_.clear(); }

    static std::unique_ptr<CParseTree> L(CRungElement* element)
    {
        return std::make_unique<CParseTree>(element);
    }
    // A leaf that owns its element, as the instruction-list parser makes them.
    static std::unique_ptr<CParseTree> L(std::unique_ptr<CRungElement> element)
    {
        return std::make_unique<CParseTree>(std::move(element));
    }
    static std::unique_ptr<CParseTree> S(std::unique_ptr<CParseTree> a, std::unique_ptr<CParseTree> b)
    {
        return std::make_unique<CParseTree>(CParseTree::ptSeries, std::move(a), std::move(b));
    }
    static std::unique_ptr<CParseTree> P(std::unique_ptr<CParseTree> a, std::unique_ptr<CParseTree> b)
    {
        return std::make_unique<CParseTree>(CParseTree::ptParallel, std::move(a), std::move(b));
    }

private:
    std::vector<std::unique_ptr<TTestElement>> elements_;
};

// "S(P(A X0,B X1),OUT Y0)": the shape of a tree with each leaf's short name and operand.
inline std::string Describe(const CParseTree* node)
{
    if (node == nullptr)
        return "-";
    if (node->IsLeaf()) {
        if (node->GetElement() == nullptr)
            return node->GetKind() == CParseTree::ptLeaf ? "rail" : "marker";
        const std::string operand = node->GetElement()->GetOperand(0);
        return node->GetElement()->GetCoilName() + (operand.empty() ? "" : " " + operand);
    }
    std::string text = node->IsSeries() ? "S(" : node->IsParallel() ? "P(" : "?(";
    text += Describe(node->GetLeft()) + "," + Describe(node->GetRight());
    if (node->GetFirstExtraInput() != nullptr)
        text += ";" + Describe(node->GetFirstExtraInput());
    if (node->GetSecondExtraInput() != nullptr)
        text += ";" + Describe(node->GetSecondExtraInput());
    return text + ")";
}

// The lines of a list as "MNEMONIC OPERAND" (just the mnemonic when there is no operand).
inline std::vector<std::string> Lines(const CMnemonicList& list)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < list.size(); ++i) {
        const CMnemonic* line = list[i];
        lines.push_back(line->GetOperand().empty() ? line->GetMnemonic()
                                                   : line->GetMnemonic() + " " + line->GetOperand());
    }
    return lines;
}
