/*
 * Lets the user set the range and destination register of an A/D conversion instruction. Execute
 * copies both operands into members, shows them and runs the form modally; the element passed in
 * is written only after OK. While the form is open, StoreControls keeps the working element in
 * step with the controls, so the row checks see what is typed. CmdOKClick moves the accepted
 * values back into the members that Execute then writes.
 */
#include "dialogs/edit/ad_conversion_dialog.h"

#include "elements/rung_element.h"
#include "foundation/resource_strings.h"
#include "platform/ui/std_controls.h"

namespace {
enum : int { sidAtoDDescription = 1213, kAtoDHelp = 1063 };
}

TNvtEdit10::TNvtEdit10(TComponent* owner, CLadder* ladder) : TSingleInstructionDialog(owner, ladder)
{
    SetName("TNvtEdit10");
    SetCaption("Edit Coil Dialog");
    SetClientSize(436, 172);
    MakeRowHeadings("Label1", "Label2", "Label4", "Tag Name Comment:", 28);
    Label1 = Find<TLabel>("Label1");
    Label2 = Find<TLabel>("Label2");
    Label4 = Find<TLabel>("Label4");
    MakeRowInto({"TxtD1Tag", "TxtD1AllocationNumber", "MemD1Comment", "LblS1", "D1"}, 0, 28,
                LblS1, TxtD1Tag, TxtD1AllocationNumber, MemD1Comment);
    GrpType = CreateControl<TGroupBox>(this, "GrpType", ColumnsRight(1) + 11, 8, 132, 77);
    GrpType->SetCaption("Digital Data Range");
    Rdo8bits = CreateControl<TRadioButton>(GrpType, "Rdo8bits", 12, 22, 110, 17);
    Rdo8bits->SetCaption("8 bits");
    Rdo12bits = CreateControl<TRadioButton>(GrpType, "Rdo12bits", 12, 46, 110, 17);
    Rdo12bits->SetCaption("12 bits");
    MakeButtons(140, 436);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    BindRow(Row(), 1, [this] { StoreControls(); });
}

void TNvtEdit10::StoreControls()
{
    if (CRungElement* working = GetElement()) {
        working->SetOperand(0, Rdo8bits->Checked() ? "08" : "12");
        working->SetOperand(1, TxtD1Tag->Text());
    }
}

void TNvtEdit10::UpdateCaption()
{
    SetCaption(LoadResString(sidAtoDDescription));
    SetHelpContextNumber(kAtoDHelp);
}

int TNvtEdit10::Execute(CSymbolTable* symbols, CRungElement* element, uint16_t&)
{
    if (!element)
        return 2;
    Begin(symbols);
    SetHelpContextNumber(element->GetHelpId());
    // Only "08" means 8 bits; an empty range is a new element's.
    const std::string range = element->GetOperand(0);
    // "12" gives true, and so does any other text that is neither empty nor "08", so an unexpected
    // range shows as 12 bits and is written back as "12" on OK.
    twelveBits_ = !range.empty() && range != "08";
    d1_ = ShownOperand(element->GetOperand(1));

    (twelveBits_ ? Rdo12bits : Rdo8bits)->SetChecked(true);
    UpdateCaption();
    ShowRow(Row(), d1_);
    // Cancel leaves here with the element's two operands untouched.
    if (ShowModal() != mrOk)
        return 2;
    element->SetOperand(0, twelveBits_ ? "12" : "08");
    element->SetOperand(1, d1_);
    return 1;
}

void TNvtEdit10::CmdOKClick()
{
    StoreControls();
    // Members and tag are stored only after both checks pass; a refused OK leaves twelveBits_ and
    // d1_ as they were.
    if (!CheckRow(Row(), 1, [this] { StoreControls(); }) || !InputCheckRow(Row()))
        return;
    twelveBits_ = !Rdo8bits->Checked();
    d1_ = TxtD1Tag->Text();
    StoreTag(Row());
}
