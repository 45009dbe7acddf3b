// F147 runs to Kvx instruction elements.
#include "conversion/f147_to_kvx.h"

#include <memory>

#include "conversion/element_from_mnemonic.h"
#include "elements/element_registry.h"
#include "elements/element_sequence.h"
#include "elements/function_call_instruction.h"
#include "elements/rung_element.h"
#include "ladder/rung_element_list.h"

namespace {

constexpr uint16_t kFun147 = 1030;

// The rung's elements as the run an instruction's read-back consumes.
class TRungRun : public CElementSequence {
public:
    explicit TRungRun(CRungElementList& rung) : rung_(rung) {}
    int Count() const override { return rung_.GetItemsInContainer(); }
    std::unique_ptr<CRungElement> Detach(int index) override
    {
        return index >= 0 && index < Count() ? rung_.Detach(index) : nullptr;
    }
    const CRungElement* At(int index) const override
    {
        return index >= 0 && index < Count() ? rung_[index] : nullptr;
    }

private:
    CRungElementList& rung_;
};

// The function number of an F147 element: its text must be a decimal number, or no instruction
// is meant (a garbled line must not turn into the instruction numbered 0).
int FunctionNumberOf(const std::string& text)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return LeadingDecimal(text);
}

}  // namespace

bool ConvertFun147ToAdvancedInstruction(CRungElementList& rung, CPlc* plc)
{
    TRungRun run(rung);
    for (int i = 0; i < rung.GetItemsInContainer(); ++i) {
        CRungElement* e = rung[i];
        if (e->GetCoilType() != kFun147)
            continue;
        const int number = FunctionNumberOf(e->GetOperand(0));
        const int coilType = number < 0 ? -1 : KvxCoilTypeFromFunctionNumber(plc, number);
        if (coilType < 0)
            return false;
        std::unique_ptr<CRungElement> made = MakeRungElement(coilType, e->GetInPos(0));
        auto* instruction = dynamic_cast<IFunctionCallInstruction*>(made.get());
        if (!instruction)
            return false;
        // The class decides whether the run holds what it needs; a refusal leaves the run as it is.
        if (!instruction->CanSetOperandsFromMnemonics(run, i))
            return false;
        std::unique_ptr<CRungElement> lead = rung.Detach(i);
        instruction->SetOperandsFromMnemonics(lead.get(), run, i);
        rung.AddAt(std::move(made), i);
    }
    return true;
}
