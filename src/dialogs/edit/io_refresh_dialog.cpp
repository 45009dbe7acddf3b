/*
 * Runs a modal editor for one operand of a single fixed instruction. Execute fills the S1 row from
 * operand 1 and waits in ShowModal; meanwhile StoreControls copies the row into the element that
 * GetElement returns. OK runs the checks and keeps the accepted text in s1_, and only after mrOk
 * does Execute write that text to the caller's element.
 */
#include "dialogs/edit/io_refresh_dialog.h"

#include "elements/rung_element.h"
#include "platform/ui/std_controls.h"

TNvtEdit20::TNvtEdit20(TComponent* owner, CLadder* ladder) : TSingleInstructionDialog(owner, ladder)
{
    SetName("TNvtEdit20");
    SetCaption("Coil Edit Dialog");
    SetClientSize(460, 172);
    MakeRowHeadings("Label1", "Label2", "Label3", "Tag Comment:", 28);
    MakeRowInto({"TxtS1Tag", "TxtS1AllocationNumber", "MemS1Comment", "LblS1Prompt", "S1"}, 0, 28,
                LblS1Prompt, TxtS1Tag, TxtS1AllocationNumber, MemS1Comment);
    Label1 = Find<TLabel>("Label1");
    Label2 = Find<TLabel>("Label2");
    Label3 = Find<TLabel>("Label3");
    RadioGroup1 = CreateControl<TGroupBox>(this, "RadioGroup1", ColumnsRight(1) + 11, 8, 156, 125);
    RadioGroup1->SetCaption("Type");
    RdoType01 = CreateControl<TRadioButton>(RadioGroup1, "RdoType01", 10, 20, 140, 17);
    RdoType01->SetCaption("I/O Refresh (IOREF)");
    RdoType01->SetChecked(true);
    MakeButtons(140, 460);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    BindRow(Row(), 1, [this] { StoreControls(); });
}

void TNvtEdit20::UpdateCaption()
{
    CRungElement* working = GetElement();
    if (!working)
        return;
    SetCaption(working->GetCoilDescription());
    LblS1Prompt->SetCaption(working->GetOperandPrompt(0));
    SetHelpContextNumber(working->GetHelpId());
}

void TNvtEdit20::StoreControls()
{
    if (CRungElement* working = GetElement()) {
        working->SetOperand(1, TxtS1Tag->Text());
        working->SetRepeatFlag(0, true);
    }
}

int TNvtEdit20::Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType)
{
    // The answer is 2 both for a missing element and for a dialog not closed with mrOk; in either
    // case coilType keeps the caller's value.
    if (!element)
        return 2;
    Begin(symbols);
    SetHelpContextNumber(element->GetHelpId());
    s1_ = ShownOperand(element->GetOperand(1));
    UpdateCaption();
    ShowRow(Row(), s1_);
    if (ShowModal() != mrOk)
        return 2;
    // By now s1_ is the text CmdOKClick accepted, no longer the one loaded above.
    element->SetOperand(1, s1_);
    element->SetDataType(CRungElement::dtNone);
    coilType = kCoilType;
    return 1;
}

void TNvtEdit20::CmdOKClick()
{
    StoreControls();
    if (!CheckRow(Row(), 1, [this] { StoreControls(); }) || !InputCheckRow(Row()))
        return;
    // A failed check returns before this line, so s1_ still holds the text Execute loaded.
    s1_ = TxtS1Tag->Text();
    StoreTag(Row());
}
