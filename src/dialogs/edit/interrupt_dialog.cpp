/*
 * Edits an interrupt mask held as decimal text in operand 1, one check box per bit, and lets the
 * Type choice switch between enabling and disabling. Execute turns the text into checked boxes,
 * shows the dialog, and after OK builds the text again from the boxes. No copy is kept in fields,
 * so the controls hold the state until Execute has read them.
 */
#include "dialogs/edit/interrupt_dialog.h"

#include "elements/rung_element.h"
#include "foundation/resource_strings.h"
#include "platform/ui/std_controls.h"

namespace {
enum : uint16_t { ctEnableInterrupt = 1283, ctDisableInterrupt = 1284 };
// 31 is 1 + 2 + 4 + 8 + 16, one bit for each of the five check boxes; another box would need a
// larger mask.
enum : int { sidNoInterruptMask = 2977, kAllInterrupts = 31 };
} // namespace

// Five digits give at most 99999, so the sum can't overflow an int. Bits above the five boxes are
// dropped: "35" becomes 3, which checks the first two boxes.
int InterruptMaskOf(const std::string& operand)
{
    // Only this program writes the mask, always as a plain decimal number; a text that is not
    // one (a damaged file) opens with no box checked.
    if (operand.empty() || operand.size() > 5)
        return 0;
    int value = 0;
    for (char c : operand) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    return value & kAllInterrupts;
}

TEditEI::TEditEI(TComponent* owner, CLadder* ladder) : TSingleInstructionDialog(owner, ladder)
{
    SetName("TEditEI");
    SetCaption("Coil Edit Dialog");
    SetClientSize(400, 180);
    LblPrompt = CreateControl<TLabel>(this, "LblPrompt", 8, 8, 40, 13);
    LblPrompt->SetCaption("S1");
    const char* captions[] = {"Interrupt Input I2", "Interrupt Input I3", "Interrupt Input I4", "Interrupt Input I5",
                              "Timer Interrupt"};
    TCheckBox** boxes[] = {&ChkInput2, &ChkInput3, &ChkInput4, &ChkInput5, &ChkTimer};
    const char* names[] = {"ChkInput2", "ChkInput3", "ChkInput4", "ChkInput5", "ChkTimer"};
    for (int i = 0; i < 5; ++i) {
        *boxes[i] = CreateControl<TCheckBox>(this, names[i], 24, 28 + 22 * i, 150, 17);
        (*boxes[i])->SetCaption(captions[i]);
    }
    GrpType = CreateControl<TRadioGroup>(this, "GrpType", 190, 8, 202, 65);
    GrpType->SetCaption("Type");
    GrpType->Items().Add("Enable Interrupt (EI)");
    GrpType->Items().Add("Disable Interrupt (DI)");
    GrpType->OnClick = [this](TComponent*) { UpdateCaption(); };
    MakeButtons(148, 400);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
}

// The position in this list is the bit number, for reading and for writing. Reordering it would
// change the meaning of masks already stored.
std::vector<TCheckBox*> TEditEI::Boxes() const
{
    return {ChkInput2, ChkInput3, ChkInput4, ChkInput5, ChkTimer};
}

// With I2, I4 and the timer checked the result is 1 + 4 + 16 = 21.
int TEditEI::Mask() const
{
    int mask = 0;
    const std::vector<TCheckBox*> boxes = Boxes();
    for (std::size_t bit = 0; bit < boxes.size(); ++bit)
        if (boxes[bit]->Checked())
            mask |= 1 << bit;
    return mask;
}

// An index other than 0, including no selection, counts as Disable.
uint16_t TEditEI::GetCoilType() const
{
    return GrpType->ItemIndex() == 0 ? ctEnableInterrupt : ctDisableInterrupt;
}

void TEditEI::UpdateCaption()
{
    if (CRungElement* working = GetElement()) {
        SetCaption(working->GetCoilDescription());
        SetHelpContextNumber(working->GetHelpId());
    }
}

int TEditEI::Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType)
{
    if (!element)
        return 2;
    Begin(symbols);
    SetHelpContextNumber(element->GetHelpId());
    // The type and the boxes are set before UpdateCaption, so the first caption is asked for with
    // the controls already loaded.
    GrpType->SetItemIndex(coilType == ctEnableInterrupt ? 0 : 1);
    const int mask = InterruptMaskOf(element->GetOperand(1));
    const std::vector<TCheckBox*> boxes = Boxes();
    for (std::size_t bit = 0; bit < boxes.size(); ++bit)
        boxes[bit]->SetChecked((mask >> bit) & 1);
    UpdateCaption();
    if (ShowModal() != mrOk)
        return 2;
    element->SetOperand(1, std::to_string(Mask()));
    coilType = GetCoilType();
    return 1;
}

// At least one interrupt has to be checked. Nothing is stored here on success, because Execute
// reads the boxes itself once the dialog has closed.
void TEditEI::CmdOKClick()
{
    if (Mask() == 0)
        RefuseWith(LoadResString(sidNoInterruptMask), nullptr);
}
