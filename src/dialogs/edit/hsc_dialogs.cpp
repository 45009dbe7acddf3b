/*
 * Edits the hard-reset level and the one or two operands of the high-speed counter instructions.
 * Execute loads the element's operands into fields and controls, shows the dialog, and writes the
 * fields back to the element only after OK. In between, StoreControls copies the controls into the
 * working element, so that the shared row checks see what is on screen. CmdOKClick moves the
 * controls into the fields only once the checks have passed, which is why Execute reads the fields
 * afterwards and not the controls.
 */
#include "dialogs/edit/operand_fields.h"
#include "dialogs/edit/hsc_dialogs.h"

#include "elements/rung_element.h"
#include "foundation/resource_strings.h"
#include "ladder/symbol_table.h"
#include "platform/ui/std_controls.h"

namespace {

struct THscCaption {
    uint16_t coilType;
    int group;       // string number of the group's title
    int caption;     // string number of the dialog's caption
    int helpContext;
    const char* prompt;   // the one-row dialog's prompt
};

// Looked up by instruction code, so the order of the rows doesn't matter. Only TNvtEdit12 reads
// the prompt; TNvtEdit11 names its two rows in its constructor.
const THscCaption kHscCaptions[] = {
    {1085, 1254, 1255, 1064, "S1"},
    {1087, 1258, 1259, 1066, "S1"},
    {1086, 1256, 1257, 1065, "S1"},
    {1088, 1260, 1261, 1067, "D1"},
};

// Null for a code not in the table; the callers then keep the captions they already have.
const THscCaption* CaptionOf(uint16_t coilType)
{
    for (const THscCaption& row : kHscCaptions)
        if (row.coilType == coilType)
            return &row;
    return nullptr;
}

} // namespace

// An empty operand counts as Low, so after OK it is written back as "LOW" if the choice isn't
// changed. Text other than "LOW" and "HIGH", "****" included, means Disable, and the comparison is
// case-sensitive.
THardReset HardResetOf(const std::string& operand)
{
    if (operand.empty() || operand == "LOW")
        return hrLow;
    return operand == "HIGH" ? hrHigh : hrDisable;
}

const char* HardResetText(THardReset choice)
{
    return choice == hrLow ? "LOW" : choice == hrHigh ? "HIGH" : "****";
}

THscDialog::THscDialog(TComponent* owner, CLadder* ladder) : TSingleInstructionDialog(owner, ladder)
{
    SetCaption("Edit Coil Dialog");
}

// Call after MakeRowHeadings: the three labels are found by name and must exist by then. The
// caller passes the right edge of its columns plus a gap as the left position.
void THscDialog::MakeHardResetGroup(int left)
{
    Label1 = Find<TLabel>("Label1");
    Label2 = Find<TLabel>("Label2");
    Label4 = Find<TLabel>("Label4");
    GrpHardReset = CreateControl<TGroupBox>(this, "GrpHardReset", left, 8, 112, 97);
    GrpHardReset->SetCaption("Hard Reset");
    RdoLow = CreateControl<TRadioButton>(GrpHardReset, "RdoLow", 12, 22, 90, 17);
    RdoLow->SetCaption("Low");
    RdoHigh = CreateControl<TRadioButton>(GrpHardReset, "RdoHigh", 12, 46, 90, 17);
    RdoHigh->SetCaption("High");
    RdoDisable = CreateControl<TRadioButton>(GrpHardReset, "RdoDisable", 12, 70, 90, 17);
    RdoDisable->SetCaption("Disable");
}

// With no button checked this gives Disable. Execute checks one before the dialog is shown, so
// that case doesn't come from an opened dialog.
THardReset THscDialog::CheckedHardReset() const
{
    return RdoLow->Checked() ? hrLow : RdoHigh->Checked() ? hrHigh : hrDisable;
}

void THscDialog::CheckHardReset(THardReset choice)
{
    (choice == hrLow ? RdoLow : choice == hrHigh ? RdoHigh : RdoDisable)->SetChecked(true);
}

// ---- HSC0 and HSC2 ----

TNvtEdit11::TNvtEdit11(TComponent* owner, CLadder* ladder) : THscDialog(owner, ladder)
{
    SetName("TNvtEdit11");
    SetClientSize(576, 172);
    MakeRowHeadings("Label1", "Label2", "Label4", "Tag Name Comment:", 28);
    MakeRowInto({"TxtS1Tag", "TxtS1AllocationNumber", "MemS1Comment", "LblS1", "S1"}, 0, 28,
                LblS1, TxtS1Tag, TxtS1AllocationNumber, MemS1Comment);
    MakeRowInto({"TxtD1Tag", "TxtD1AllocationNumber", "MemD1Comment", "Label3", "D1"}, 1, 28,
                Label3, TxtD1Tag, TxtD1AllocationNumber, MemD1Comment);
    MakeHardResetGroup(ColumnsRight(2) + 11);
    MakeButtons(140, 576);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    // RowS1 and RowD1 return copies of the control pointers, so the rows are bound after
    // MakeRowInto has filled them. The numbers are operand indexes: S1 is 1 and D1 is 2, because
    // operand 0 holds the hard-reset level.
    BindRow(RowS1(), 1, [this] { StoreControls(); });
    BindRow(RowD1(), 2, [this] { StoreControls(); });
    AcceptConstants(RowS1());
}

// Writes all three operands together, whichever control changed, so the working element matches
// the screen. Without a working element it does nothing.
void TNvtEdit11::StoreControls()
{
    if (CRungElement* working = GetElement()) {
        working->SetOperand(0, HardResetText(CheckedHardReset()));
        working->SetOperand(1, TxtS1Tag->Text());
        working->SetOperand(2, TxtD1Tag->Text());
    }
}

void TNvtEdit11::UpdateCaption()
{
    if (const THscCaption* row = CaptionOf(coilType_)) {
        GrpHardReset->SetCaption(LoadResString(row->group));
        SetCaption(LoadResString(row->caption));
        SetHelpContextNumber(row->helpContext);
    }
}

// Returns 1 after OK and 2 for a cancel or a null element; on 2 the element keeps its operands.
// The code parameter is unnamed because this dialog never changes the instruction.
int TNvtEdit11::Execute(CSymbolTable* symbols, CRungElement* element, uint16_t&)
{
    if (!element)
        return 2;
    Begin(symbols);
    SetHelpContextNumber(element->GetHelpId());
    // Set before UpdateCaption, which looks the captions up by this code, and before the dialog
    // runs, since CurrentCoilType returns it to the base class.
    coilType_ = element->GetCoilType();
    choice_ = HardResetOf(element->GetOperand(0));
    s1_ = ShownOperand(element->GetOperand(1));
    d1_ = ShownOperand(element->GetOperand(2));

    CheckHardReset(choice_);
    UpdateCaption();
    ShowRow(RowS1(), s1_);
    ShowRow(RowD1(), d1_);
    if (ShowModal() != mrOk)
        return 2;
    element->SetOperand(0, HardResetText(choice_));
    element->SetOperand(1, s1_);
    element->SetOperand(2, d1_);
    return 1;
}

// Both rows must pass both checks before a field or a tag is stored, so a bad D1 does not leave S1
// half accepted.
void TNvtEdit11::CmdOKClick()
{
    StoreControls();
    auto store = [this] { StoreControls(); };
    if (!CheckRow(RowS1(), 1, store) || !CheckRow(RowD1(), 2, store))
        return;
    // S1 may be a constant, which names no memory and has no allocation number to ask for.
    const bool constant = IsConstantOperand(TxtS1Tag->Text());
    // A constant S1 skips only its own input check; D1 is still checked.
    if ((!constant && !InputCheckRow(RowS1())) || !InputCheckRow(RowD1()))
        return;
    choice_ = CheckedHardReset();
    s1_ = TxtS1Tag->Text();
    if (!constant)
        StoreTag(RowS1());
    d1_ = TxtD1Tag->Text();
    StoreTag(RowD1());
}

// ---- HSC1 and HSC3 ----

TNvtEdit12::TNvtEdit12(TComponent* owner, CLadder* ladder) : THscDialog(owner, ladder)
{
    SetName("TNvtEdit12");
    SetBorderStyle(bsSizeable);
    SetClientSize(420, 172);
    MakeRowHeadings("Label1", "Label2", "Label4", "Tag Name Comment:", 28);
    MakeRowInto({"TxtS1Tag", "TxtS1AllocationNumber", "MemS1Comment", "LblS1", "S1"}, 0, 28,
                LblS1, TxtS1Tag, TxtS1AllocationNumber, MemS1Comment);
    MakeHardResetGroup(ColumnsRight(1) + 11);
    MakeButtons(140, 420);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    // AcceptConstants is not called for this row, unlike S1 in TNvtEdit11, and CmdOKClick makes no
    // exception for constants either.
    BindRow(Row(), 1, [this] { StoreControls(); });
}

void TNvtEdit12::StoreControls()
{
    if (CRungElement* working = GetElement()) {
        working->SetOperand(0, HardResetText(CheckedHardReset()));
        working->SetOperand(1, TxtS1Tag->Text());
    }
}

// Sets the row's prompt as well, because one form serves both kinds of operand: code 1088 shows
// "D1", while 1087 shows "S1".
void TNvtEdit12::UpdateCaption()
{
    if (const THscCaption* row = CaptionOf(coilType_)) {
        GrpHardReset->SetCaption(LoadResString(row->group));
        LblS1->SetCaption(row->prompt);
        SetCaption(LoadResString(row->caption));
        SetHelpContextNumber(row->helpContext);
    }
}

int TNvtEdit12::Execute(CSymbolTable* symbols, CRungElement* element, uint16_t&)
{
    if (!element)
        return 2;
    Begin(symbols);
    SetHelpContextNumber(element->GetHelpId());
    coilType_ = element->GetCoilType();
    choice_ = HardResetOf(element->GetOperand(0));
    operand_ = ShownOperand(element->GetOperand(1));

    CheckHardReset(choice_);
    UpdateCaption();
    ShowRow(Row(), operand_);
    if (ShowModal() != mrOk)
        return 2;
    element->SetOperand(0, HardResetText(choice_));
    element->SetOperand(1, operand_);
    return 1;
}

// The input check runs only if the row check passed. The fields are set after both, so Execute
// never writes back a refused operand.
void TNvtEdit12::CmdOKClick()
{
    StoreControls();
    if (!CheckRow(Row(), 1, [this] { StoreControls(); }) || !InputCheckRow(Row()))
        return;
    choice_ = CheckedHardReset();
    operand_ = TxtS1Tag->Text();
    // Only an unknown tag is added: the field handlers have already written a known one.
    if (!operand_.empty() && Symbols() && !Symbols()->GetSymbol(operand_))
        StoreOperandSymbol(Symbols(), operand_, TxtS1AllocationNumber->Text(), MemS1Comment->Text());
}
