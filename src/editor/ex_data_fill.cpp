/*
 * Runs a modal form with three number fields and gives back what was typed only after an accepted
 * OK. Execute presets the fields and shows the form; an OK click checks them and stores the
 * numbers in members, from which Execute copies them to the caller. A refusal works through
 * closeAllowed_: Refuse clears it, and the close query that follows the OK click reads it, keeps
 * the form open and sets it again.
 */
#include "editor/ex_data_fill.h"

#include "editor/ex_data_entry.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "foundation/text_helpers.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/system/message_box.h"
#include "platform/ui/std_controls.h"

namespace {
enum : int { sidExDataFillError = 77, sidAllocationNotAssigned = 215, sidPresetNotAssigned = 217, sidConstantRange = 226,
             sidExDataFillInvalidData = 749 };
}

TExDataFill::TExDataFill(TComponent* owner) : TForm(owner)
{
    SetName("ExDataFill");
    SetCaption("Fill");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(209, 137);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    struct TField {
        TLabel** label;
        TEdit** edit;
        const char* labelName;
        const char* editName;
        const char* caption;
        int maxLength;
    } fields[] = {
        {&LblTop, &TxtTop, "LblTop", "TxtTop", "DR No.", 4},
        {&LblNumber, &TxtNumber, "LblNumber", "TxtNumber", "Quantity", 4},
        {&LblValue, &TxtValue, "LblValue", "TxtValue", "Value", 5},
    };
    int top = 16;
    for (const TField& f : fields) {
        *f.label = CreateControl<TLabel>(this, f.labelName, 16, top + 4, 60, 13);
        (*f.label)->SetCaption(f.caption);
        *f.edit = CreateControl<TEdit>(this, f.editName, 88, top, 105, 21);
        (*f.edit)->SetMaxLength(f.maxLength);
        (*f.label)->SetFocusControl(*f.edit);
        top += 28;
    }
    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 16, 102, 81, 25);
    CmdOK->SetKind(bkOK);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", 112, 102, 81, 25);
    CmdCancel->SetKind(bkCancel);
    CmdCancel->SetCaption("Cancel");
    // A veto lasts for one close attempt; without the reset, Cancel would be blocked after a
    // refused OK.
    OnCloseQuery = [this](TComponent*, bool& canClose) {
        canClose = closeAllowed_;
        closeAllowed_ = true;
    };
}

void TExDataFill::InitializeDialog(int first, int quantity, int value)
{
    TxtTop->SetText(std::to_string(first));
    TxtNumber->SetText(std::to_string(quantity));
    TxtValue->SetText(std::to_string(value));
    SetActiveControl(TxtTop);
}

int TExDataFill::Execute(int& first, int& quantity, int& value)
{
    InitializeDialog(first, quantity, value);
    const int result = ShowModal();
    if (result == mrOk) {
        // ReadWholeNumber holds the first register and the quantity within nine digits, so both
        // fit an int.
        first = static_cast<int>(first_);
        quantity = static_cast<int>(quantity_);
        value = static_cast<int>(value_);
    }
    return result;
}

void TExDataFill::Refuse(const std::string& message, TEdit* focus)
{
    MessageBox(message, LoadResString(sidExDataFillError), mbOK, miError, this);
    FocusControl(focus);
    closeAllowed_ = false;
}

void TExDataFill::CmdOKClick()
{
    // Blank fields are tested first so that they get a message of their own; the parsing below
    // would refuse them as invalid data.
    if (TxtTop->Text().empty())
        return Refuse(LoadResString(sidAllocationNotAssigned), TxtTop);
    if (TxtNumber->Text().empty())
        return Refuse(LoadResString(sidPresetNotAssigned), TxtNumber);
    if (TxtValue->Text().empty())
        return Refuse(LoadResString(sidPresetNotAssigned), TxtValue);
    if (!IsWordNumberText(TxtValue->Text()))
        return Refuse(FormatText(LoadResString(sidConstantRange), 0u, 65535u), TxtValue);
    // A register or quantity that is no whole number is refused rather than read as something else.
    long first = 0, quantity = 0;
    if (!ReadWholeNumber(TxtTop->Text(), first))
        return Refuse(LoadResString(sidExDataFillInvalidData), TxtTop);
    if (!ReadWholeNumber(TxtNumber->Text(), quantity))
        return Refuse(LoadResString(sidExDataFillInvalidData), TxtNumber);
    // Nothing is stored until all three fields have passed, so a refused OK leaves the members as
    // they were. For the first two only the form is checked, not the range: "-5" gets through as
    // -5.
    first_ = first;
    quantity_ = quantity;
    value_ = std::stol(TxtValue->Text());
}
