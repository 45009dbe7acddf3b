/*
 * Lets the user edit one DGRD element: a first operand that joins the code (BCD or BIN) with the
 * digit count, and three tag rows. Execute copies the caller's element into bcd_, digits_ and
 * texts_, fills the controls from them and shows the form. While it is open, StoreControls passes
 * the fields to a working element for the row checks. CmdOKClick runs the checks and, once they
 * have passed, copies the controls back into the members, from which Execute writes the caller's
 * element. After a cancel Execute writes nothing to it.
 */
#include "dialogs/edit/nvt_edit08.h"

#include "dialogs/edit/edit_strings.h"
#include "dialogs/edit/nvt_dialog_support.h"
#include "elements/rung_element.h"
#include "families/tesrin/tesrin.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "platform/system/message_box.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"

namespace {

enum : int { kDigitalReadHelp = 1059, kDigitalReadLimit = 16 };

} // namespace

TNvtEdit08::TNvtEdit08(TComponent* owner, CLadder* ladder) : TEditDialogFrame(owner, ladder)
{
    SetName("NvtEdit08");
    SetCaption("Edit Coil Dialog");
    // Three columns of 120 with gaps of 8 end at 398 + 120 = 518, which leaves a margin of 8 in
    // the width of 526.
    SetClientSize(526, 208);
    const int titleTops[] = {26, 52, 78};
    MakeRowTitles(*this, 8, 130, titleTops, Label1, Label2, Label4);
    Label3 = CreateControl<TLabel>(this, "Label3", 142, 6, 120, 13);
    Label3->SetCaption("I");
    Label6 = CreateControl<TLabel>(this, "Label6", 270, 6, 120, 13);
    Label6->SetCaption("Q");
    Label5 = CreateControl<TLabel>(this, "Label5", 398, 6, 120, 13);
    Label5->SetCaption("D1");
    const TOperandRow inputs = MakeOperandRow(*this, Label3, "S1", 142, 22, 120, 74);
    TxtS1Tag = inputs.Tag, TxtS1AllocationNumber = inputs.AllocationNumber, MemS1Comment = inputs.Comment;
    const TOperandRow strobes = MakeOperandRow(*this, Label6, "Q", 270, 22, 120, 74);
    TxtQTag = strobes.Tag, TxtQAllocationNumber = strobes.AllocationNumber, MemQComment = strobes.Comment;
    const TOperandRow destination = MakeOperandRow(*this, Label5, "D1", 398, 22, 120, 74);
    TxtD1Tag = destination.Tag, TxtD1AllocationNumber = destination.AllocationNumber;
    MemD1Comment = destination.Comment;

    GroupBox1 = CreateControl<TGroupBox>(this, "GroupBox1", 8, 148, 200, 50);
    GroupBox1->SetCaption("Digits");
    RdoBCD = CreateControl<TRadioButton>(GroupBox1, "RdoBCD", 8, 20, 50, 17);
    RdoBCD->SetCaption("BCD");
    RdoBin = CreateControl<TRadioButton>(GroupBox1, "RdoBin", 60, 20, 50, 17);
    RdoBin->SetCaption("BIN");
    TxtDigits = CreateControl<TEdit>(GroupBox1, "TxtDigits", 116, 18, 76, 21);
    TxtDigits->SetText("4");

    MakeDialogButtons(*this, 254, 174, CmdOK, CmdCancel, CmdHelp);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };

    // Binding comes last: Row hands out the control pointers as they stand, and the store callback
    // reads RdoBCD, so the controls must exist by now.
    for (int operand : {1, 2, 3})
        BindStoredRow(Row(operand), RowContext(operand), [this] { StoreControls(); });
}

TNvtEdit08::~TNvtEdit08() = default;

TOperandRow TNvtEdit08::Row(int operand) const
{
    switch (operand) {
    case 1: return TOperandRow{Label3, TxtS1Tag, TxtS1AllocationNumber, MemS1Comment};
    case 2: return TOperandRow{Label6, TxtQTag, TxtQAllocationNumber, MemQComment};
    default: return TOperandRow{Label5, TxtD1Tag, TxtD1AllocationNumber, MemD1Comment};
    }
}

TOperandRowContext TNvtEdit08::RowContext(int operand)
{
    // The code and the element go in as callbacks because the rows are bound in the constructor,
    // when coilType_ still has its default; Execute sets it later.
    return MakeRowContext(this, [this] { return int(GetCoilType()); }, [this] { return GetElement(); }, operand);
}

CRungElement* TNvtEdit08::GetElement()
{
    return WorkingElementFor(coilType_);
}

// The digits go in as OK took them last: a number typed since reaches the element only through OK.
void TNvtEdit08::StoreControls()
{
    CRungElement* element = GetElement();
    if (!element)
        return;
    // Code and digits share operand 0, so a switch from BCD to BIN rewrites it with digits_
    // unchanged.
    element->SetOperand(0, FormatDisplayCode(RdoBCD->Checked(), digits_));
    for (int operand : {1, 2, 3})
        element->SetOperand(operand, Row(operand).Tag->Text());
}

void TNvtEdit08::UpdateCaption()
{
    if (CRungElement* element = GetElement())
        SetCaption(element->GetCoilDescription());
    SetHelpContextNumber(kDigitalReadHelp);
}

void TNvtEdit08::LoadElement(CRungElement* element)
{
    const TDisplayCode code = ParseDisplayCode(element->GetOperand(0));
    bcd_ = code.bcd;
    digits_ = code.digits;
    // An element made with two operands reads the missing ones as empty.
    for (int operand : {1, 2, 3}) {
        texts_[operand] = element->GetOperand(operand);
        // An unset operand becomes an empty text, which InitializeDialog takes as the sign to hide
        // the row's number and comment.
        if (IsUnsetOperand(texts_[operand]))
            texts_[operand].clear();
    }
}

void TNvtEdit08::InitializeDialog()
{
    (bcd_ ? RdoBCD : RdoBin)->SetChecked(true);
    UpdateCaption();
    TxtDigits->SetText(std::to_string(digits_));
    for (int operand : {1, 3, 2})
        Row(operand).Tag->SetText(texts_[operand]);
    for (int operand : {1, 2, 3}) {
        const TOperandRow row = Row(operand);
        if (row.Tag->Text().empty()) {
            row.AllocationNumber->SetVisible(false);
            row.Comment->SetVisible(false);
        }
    }
}

int TNvtEdit08::Execute(CSymbolTable* symbols, CRungElement* element, uint16_t&)
{
    if (!element)
        return 2;
    Begin(symbols);
    // The code comes from the element, not from the third argument. It must be set before
    // InitializeDialog, whose UpdateCaption asks for a working element of this code.
    coilType_ = element->GetCoilType();
    SetHelpContextNumber(element->GetHelpId());
    LoadElement(element);
    InitializeDialog();
    if (ShowModal() != mrOk)
        return 2;
    // The members hold what CmdOKClick accepted, so the controls are not read again here.
    element->SetOperand(0, FormatDisplayCode(bcd_, digits_));
    for (int operand : {1, 2, 3})
        element->SetOperand(operand, texts_[operand]);
    return 1;
}

bool TNvtEdit08::RangeCheck(TEdit* allocation, const std::string& count, int unit)
{
    std::string error;
    // Without a PLC there is nothing to measure the run against, and it passes.
    if (!Plc() || Plc()->CheckOperandRun(allocation->Text(), count, unit, error))
        return true;
    if (allocation->CanFocus())
        allocation->SetFocus();
    MessageBox(error, LoadResString(sidError), mbOK, miError, this);
    return false;
}

void TNvtEdit08::CmdOKClick()
{
    // The row checks reach the working element through GetElement, so it has to hold the text on
    // screen first.
    StoreControls();
    for (int operand : {1, 2, 3})
        if (!ValidateOperandRow(Row(operand), RowContext(operand)))
            return RefuseClose();
    // Unlike DISP, the limit is checked once the operand fields have passed.
    if (Ladder() && !BelowProgramLimit(*Ladder(), coilType_, kDigitalReadLimit)) {
        MessageBox(LoadResString(sidOverLimit), LoadResString(sidError), mbOK, miError, this);
        return RefuseClose();
    }
    for (int operand : {1, 2, 3}) {
        const TOperandRow row = Row(operand);
        if (!CRungElement::InputCheck(row.Tag, row.AllocationNumber, Plc(), Symbols(), this))
            return RefuseClose();
    }
    // The accepted digits depend on the code, so the button is read first and handed to both the
    // parser and the message. The result stays in a local until the run checks have passed;
    // otherwise a refused OK would change the digits that StoreControls writes next.
    const bool bcd = RdoBCD->Checked();
    int digits = 0;
    if (!ParseDigits(TxtDigits->Text(), bcd, digits)) {
        if (TxtDigits->CanFocus())
            TxtDigits->SetFocus();
        MessageBox(DigitsRangeMessage(bcd), LoadResString(sidError), mbOK, miError, this);
        return RefuseClose();
    }
    if (Plc() && Plc()->Features().operandRunsChecked) {
        // The switches take one input per digit from I, the strobes four outputs from Q.
        if (!RangeCheck(TxtS1AllocationNumber, TxtDigits->Text(), CTesrin::UnitBits) ||
            !RangeCheck(TxtQAllocationNumber, "4", CTesrin::UnitBits) ||
            !RangeCheck(TxtD1AllocationNumber, std::string(), CTesrin::UnitWords))
            return RefuseClose();
    }
    // No refusal follows from here on, so the members and the tag table take only input that has
    // passed the checks above.
    bcd_ = bcd;
    digits_ = digits;
    for (int operand : {1, 2, 3}) {
        texts_[operand] = Row(operand).Tag->Text();
        StoreRowSymbol(Symbols(), Row(operand));
    }
}

void TNvtEdit08::CmdHelpClick()
{
    ShowHelp(coilType_);
}
