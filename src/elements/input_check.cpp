// The tag-name row check of the operand dialogs.
#include "elements/rung_element.h"
#include "foundation/resource_strings.h"
#include "platform/system/message_box.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "plc/operand.h"
#include "plc/plc.h"

namespace {

enum : int { sidError = 77, sidAllocationNumberNotAssigned = 215, sidTagNameNotAssigned = 619 };

void Focus(TEdit* field)
{
    // A field that cannot take the focus is left alone, and the check still ends with its answer.
    if (field && field->CanFocus())
        field->SetFocus();
}

void ShowError(int textId, TForm* owner)
{
    MessageBox(LoadResString(textId), LoadResString(sidError), mbOK, miError, owner);
}

// Brings different spellings of an operand to one form, so that they can be compared as text.
std::string NormalForm(const std::string& text)
{
    return COperand(text).GetFormattedText();
}

} // namespace

bool CRungElement::InputCheck(TEdit* tagField, TEdit* allocationField, CPlc* plc, const ITagLookup* symbols,
                              TForm* owner)
{
    // Without a plc no text counts as an allocation number, so the check cannot succeed.
    auto accepts = [plc](const std::string& text) { return plc && plc->IsAllocationNumberValid(text); };
    return InputCheck(tagField, allocationField, accepts, symbols, owner);
}

// The tests run from missing texts to conflicts between filled-in ones, and the first failure ends
// the check with the focus sent to the field concerned. Only a missing tag or allocation number
// also shows a message. isAllocationNumber must hold a callable, since calling an empty
// std::function throws.
bool CRungElement::InputCheck(TEdit* tagField, TEdit* allocationField,
                              const std::function<bool(const std::string&)>& isAllocationNumber,
                              const ITagLookup* symbols, TForm* owner)
{
    // A null field counts as an empty one.
    const std::string tag = tagField ? tagField->Text() : std::string();
    std::string allocation = allocationField ? allocationField->Text() : std::string();
    // A constant shows no allocation number; the family still judges it in its normal form.
    if (allocation.empty() && !tag.empty() && COperand(tag).GetOperandType() == OperandType::Constant)
        allocation = NormalForm(tag);
    if (tag.empty()) {
        ShowError(sidTagNameNotAssigned, owner);
        Focus(tagField);
        return false;
    }
    if (allocation.empty()) {
        ShowError(sidAllocationNumberNotAssigned, owner);
        Focus(allocationField);
        return false;
    }
    // A tag typed as an allocation number must name the same allocation number.
    if (isAllocationNumber(tag) && NormalForm(allocation) != NormalForm(tag)) {
        Focus(allocationField);
        return false;
    }
    if (!isAllocationNumber(allocation)) {
        Focus(allocationField);
        return false;
    }
    // Asked last, when both texts are filled in and the allocation number is accepted; without
    // symbols this test is skipped.
    if (symbols && symbols->IsMultiplyDefined(tag, allocation)) {
        Focus(tagField);
        return false;
    }
    return true;
}
