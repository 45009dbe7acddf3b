#include "dialogs/edit/nvt_edit08.h"

#include "dialogs/edit/nvt_dialog_support.h"
#include "elements/rung_element.h"
#include "families/tesrin/tesrin.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/system/message_box.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"

namespace {

enum : int { sidError = 77, sidOverLimit = 665 };
enum : int { kDigitalReadHelp = 1059, kDigitalReadLimit = 16 };

} // namespace

TNvtEdit08::TNvtEdit08(TComponent* owner, CLadder* ladder) : TEditDialogFrame(owner, ladder)
{
    SetName("NvtEdit08");
    SetCaption("Edit Coil Dialog");
    SetClientSize(496, 208);
    Label1 = CreateControl<TLabel>(this, "Label1", 8, 26, 100, 13);
    Label1->SetCaption("Tag Name:");
    Label2 = CreateControl<TLabel>(this, "Label2", 8, 52, 100, 13);
    Label2->SetCaption("Allocation Number:");
    Label4 = CreateControl<TLabel>(this, "Label4", 8, 78, 100, 13);
    Label4->SetCaption("Tag Name Comment:");
    Label3 = CreateControl<TLabel>(this, "Label3", 112, 6, 120, 13);
    Label3->SetCaption("I");
    Label6 = CreateControl<TLabel>(this, "Label6", 240, 6, 120, 13);
    Label6->SetCaption("Q");
    Label5 = CreateControl<TLabel>(this, "Label5", 368, 6, 120, 13);
    Label5->SetCaption("D1");

    struct TMade {
        TEdit** tag;
        TEdit** allocation;
        TMemo** comment;
        const char* key;
        int left;
    } const rows[] = {
        {&TxtS1Tag, &TxtS1AllocationNumber, &MemS1Comment, "S1", 112},
        {&TxtQTag, &TxtQAllocationNumber, &MemQComment, "Q", 240},
        {&TxtD1Tag, &TxtD1AllocationNumber, &MemD1Comment, "D1", 368},
    };
    for (const TMade& r : rows) {
        const std::string key = r.key;
        *r.tag = CreateControl<TEdit>(this, "Txt" + key + "Tag", r.left, 22, 120, 21);
        (*r.tag)->SetMaxLength(20);
        *r.allocation = CreateControl<TEdit>(this, "Txt" + key + "AllocationNumber", r.left, 48, 120, 21);
        *r.comment = CreateControl<TMemo>(this, "Mem" + key + "Comment", r.left, 74, 120, 65);
        (*r.comment)->SetMaxLength(80);
    }

    GroupBox1 = CreateControl<TGroupBox>(this, "GroupBox1", 8, 148, 200, 50);
    GroupBox1->SetCaption("Digits");
    RdoBCD = CreateControl<TRadioButton>(GroupBox1, "RdoBCD", 8, 20, 50, 17);
    RdoBCD->SetCaption("BCD");
    RdoBin = CreateControl<TRadioButton>(GroupBox1, "RdoBin", 60, 20, 50, 17);
    RdoBin->SetCaption("BIN");
    TxtDigits = CreateControl<TEdit>(GroupBox1, "TxtDigits", 116, 18, 76, 21);
    TxtDigits->SetText("4");

    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 224, 174, 81, 25);
    CmdOK->SetKind(bkOK);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", 312, 174, 81, 25);
    CmdCancel->SetKind(bkCancel);
    CmdCancel->SetCaption("Cancel");
    CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", 400, 174, 81, 25);
    CmdHelp->SetKind(bkHelp);
    CmdHelp->SetCaption("&Help");
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };

    for (int operand : {1, 2, 3}) {
        const TOperandRow row = Row(operand);
        BindOperandRow(row, RowContext(operand));
        // Leaving a field checks the operand on the working element as the fields stand.
        for (TEdit* field : {row.Tag, row.AllocationNumber}) {
            TNotifyEvent check = field->OnExit;
            field->OnExit = [this, check](TComponent* sender) {
                StoreControls();
                if (check)
                    check(sender);
            };
        }
    }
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
    TOperandRowContext c;
    c.owner = this;
    c.ladder = [this] { return Ladder(); };
    c.coilType = [this] { return int(GetCoilType()); };
    c.element = [this] { return GetElement(); };
    c.operandNumber = [operand] { return operand; };
    c.pickKey = false;
    return c;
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
    coilType_ = element->GetCoilType();
    SetHelpContextNumber(element->GetHelpId());
    LoadElement(element);
    InitializeDialog();
    if (ShowModal() != mrOk)
        return 2;
    element->SetOperand(0, FormatDisplayCode(bcd_, digits_));
    for (int operand : {1, 2, 3})
        element->SetOperand(operand, texts_[operand]);
    return 1;
}

bool TNvtEdit08::RangeCheck(TEdit* allocation, const std::string& count, int unit)
{
    auto* lumivex = dynamic_cast<CTesrin*>(Plc());
    std::string error;
    if (!lumivex || lumivex->OperandRangeCheck(allocation->Text(), count, unit, error))
        return true;
    if (allocation->CanFocus())
        allocation->SetFocus();
    MessageBox(error, LoadResString(sidError), mbOK, miError, this);
    return false;
}

void TNvtEdit08::CmdOKClick()
{
    StoreControls();
    for (int operand : {1, 2, 3})
        if (!ValidateOperandRow(Row(operand), RowContext(operand)))
            return RefuseClose();
    // Unlike DISP, the limit is checked once the operand fields have passed.
    if (Ladder() && CountOtherInstructions(*Ladder(), coilType_) >= kDigitalReadLimit) {
        MessageBox(LoadResString(sidOverLimit), LoadResString(sidError), mbOK, miError, this);
        return RefuseClose();
    }
    for (int operand : {1, 2, 3}) {
        const TOperandRow row = Row(operand);
        if (!CRungElement::InputCheck(row.Tag, row.AllocationNumber, Plc(), Symbols(), this))
            return RefuseClose();
    }
    const bool bcd = RdoBCD->Checked();
    int digits = 0;
    if (!ParseDigits(TxtDigits->Text(), bcd, digits)) {
        if (TxtDigits->CanFocus())
            TxtDigits->SetFocus();
        MessageBox(DigitsRangeMessage(bcd), LoadResString(sidError), mbOK, miError, this);
        return RefuseClose();
    }
    if (Plc() && Plc()->IsTesrin()) {
        // The switches take one input per digit from I, the strobes four outputs from Q.
        if (!RangeCheck(TxtS1AllocationNumber, TxtDigits->Text(), CTesrin::UnitBits) ||
            !RangeCheck(TxtQAllocationNumber, "4", CTesrin::UnitBits) ||
            !RangeCheck(TxtD1AllocationNumber, std::string(), CTesrin::UnitWords))
            return RefuseClose();
    }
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
