// F147 runs to Kvx instruction elements.
#include "conversion/f147_to_kvx.h"

#include <memory>

#include "conversion/element_from_mnemonic.h"
#include "elements/rung_element.h"
#include "ladder/element_registry.h"
#include "ladder/rung_element_list.h"

namespace {
constexpr uint16_t kFun147 = 1030;
constexpr uint16_t kFun247 = 1031;
constexpr int kFirstKvxCoilType = 1138;
constexpr int kLastKvxCoilType = 1266;
constexpr int kMaxOperands = 8;
}  // namespace

bool ConvertFun147ToAdvancedInstruction(CRungElementList& rung, CPlc*)
{
    for (int i = 0; i < rung.GetItemsInContainer(); ++i) {
        CRungElement* e = rung[i];
        if (e->GetCoilType() != kFun147)
            continue;
        const int coilType = KvxCoilTypeFromFunctionNumber(LeadingDecimal(e->GetOperand(0)));
        if (coilType < 0)
            return false;
        std::unique_ptr<CRungElement> instruction = MakeRungElement(coilType, e->GetInPos(0));
        if (!instruction || coilType < kFirstKvxCoilType || coilType > kLastKvxCoilType)
            return false;
        std::unique_ptr<CRungElement> lead = rung.Detach(i);
        // The operands follow the leading element in list order, one element each.
        const int m = instruction->nOperands() - 1;
        if (m > 0 && m <= kMaxOperands) {
            for (int k = 1; k <= m && i < rung.GetItemsInContainer(); ++k) {
                std::unique_ptr<CRungElement> operand = rung.Detach(i);
                if (operand->GetCoilType() == kFun147 || operand->GetCoilType() == kFun247)
                    instruction->SetOperand(k, operand->GetOperand(0));
            }
        }
        rung.AddAt(std::move(instruction), i);
    }
    return true;
}
