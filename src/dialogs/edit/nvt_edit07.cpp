/*
 * Edits one DISP element: a source S1, an output Q, a code with its digits, and the latch and data
 * levels. Execute loads the element's operands into members and from there into the controls, runs
 * the dialog, and writes the members back only after OK. CmdOKClick is the gate between them: it
 * copies the controls into the members once every check has passed. Meanwhile StoreControls keeps
 * a separate working element in step for the field checks, so a cancelled dialog leaves the
 * caller's element as it was. Operand 0 is the code, 1 the source, 2 the output and 3 the levels.
 */
#include "dialogs/edit/nvt_edit07.h"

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

enum : int { kDisplayHelp = 1058, kDisplayLimit = 8 };

} // namespace

TNvtEdit07::TNvtEdit07(TComponent* owner, CLadder* ladder) : TEditDialogFrame(owner, ladder)
{
    SetName("NvtEdit07");
    SetCaption("Edit Coil Dialog");
    SetClientSize(530, 190);
    const int titleTops[] = {26, 52, 78};
    MakeRowTitles(*this, 8, 130, titleTops, Label1, Label2, Label4);
    Label3 = CreateControl<TLabel>(this, "Label3", 142, 6, 120, 13);
    Label3->SetCaption("S1");
    Label6 = CreateControl<TLabel>(this, "Label6", 270, 6, 120, 13);
    Label6->SetCaption("Q");
    const TOperandRow source = MakeOperandRow(*this, Label3, "S1", 142, 22, 120, 74);
    TxtS1Tag = source.Tag, TxtS1AllocationNumber = source.AllocationNumber, MemS1Comment = source.Comment;
    const TOperandRow output = MakeOperandRow(*this, Label6, "D1", 270, 22, 120, 74);
    TxtD1Tag = output.Tag, TxtD1AllocationNumber = output.AllocationNumber, MemD1Comment = output.Comment;

    RdoBCD = CreateControl<TRadioButton>(this, "RdoBCD", 402, 6, 56, 17);
    RdoBCD->SetCaption("BCD");
    RdoBCD->SetHint("Decimal (BCD) code");
    RdoBCD->SetShowHint(true);
    RdoBIN = CreateControl<TRadioButton>(this, "RdoBIN", 464, 6, 56, 17);
    RdoBIN->SetCaption("BIN");
    RdoBIN->SetHint("Hexadecimal (BIN) code");
    RdoBIN->SetShowHint(true);
    GroupBox1 = CreateControl<TGroupBox>(this, "GroupBox1", 402, 26, 120, 44);
    GroupBox1->SetCaption("Digits");
    TxtNumeric = CreateControl<TEdit>(GroupBox1, "TxtNumeric", 8, 16, 104, 21);
    TxtNumeric->SetText("4");
    // The LAT and DAT pairs each sit in their own group box and BCD/BIN directly on the form.
    // Radio buttons exclude one another within one parent, so moving a pair out of its box would
    // make it clear another pair's choice.
    GroupBox2 = CreateControl<TGroupBox>(this, "GroupBox2", 402, 72, 120, 38);
    GroupBox2->SetCaption("LAT");
    RdoLatLow = CreateControl<TRadioButton>(GroupBox2, "RdoLatLow", 8, 16, 52, 17);
    RdoLatLow->SetCaption("Low");
    RdoLatLow->SetHint("Latch low");
    RdoLatHigh = CreateControl<TRadioButton>(GroupBox2, "RdoLatHigh", 62, 16, 52, 17);
    RdoLatHigh->SetCaption("High");
    RdoLatHigh->SetHint("Latch high");
    GroupBox3 = CreateControl<TGroupBox>(this, "GroupBox3", 402, 112, 120, 38);
    GroupBox3->SetCaption("DAT");
    RdoDatLow = CreateControl<TRadioButton>(GroupBox3, "RdoDatLow", 8, 16, 52, 17);
    RdoDatLow->SetCaption("Low");
    RdoDatHigh = CreateControl<TRadioButton>(GroupBox3, "RdoDatHigh", 62, 16, 52, 17);
    RdoDatHigh->SetCaption("High");

    MakeDialogButtons(*this, 258, 158, CmdOK, CmdCancel, CmdHelp);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };

    // Must follow the creation of the controls, since Row hands out copies of the member pointers
    // as they are at this moment.
    for (int operand : {1, 2})
        BindStoredRow(Row(operand), RowContext(operand), [this] { StoreControls(); });
}

TNvtEdit07::~TNvtEdit07() = default;

TOperandRow TNvtEdit07::Row(int operand) const
{
    // Anything but 1 answers the Q row; the callers pass only 1 and 2.
    if (operand == 1)
        return TOperandRow{Label3, TxtS1Tag, TxtS1AllocationNumber, MemS1Comment};
    return TOperandRow{Label6, TxtD1Tag, TxtD1AllocationNumber, MemD1Comment};
}

TOperandRowContext TNvtEdit07::RowContext(int operand)
{
    // Code and element are passed as callbacks because the constructor binds the rows before
    // Execute sets coilType_.
    return MakeRowContext(this, [this] { return int(GetCoilType()); }, [this] { return GetElement(); }, operand);
}

CRungElement* TNvtEdit07::GetElement()
{
    return WorkingElementFor(coilType_);
}

std::string TNvtEdit07::Levels() const
{
    // Five characters, with the latch level at index 0, the data level at index 4 and three blanks
    // between: latch high with data low is "H   L". LoadElement and Execute rely on the same
    // positions.
    std::string levels = "L   L";
    levels[0] = RdoLatLow->Checked() ? 'L' : 'H';
    levels[4] = RdoDatLow->Checked() ? 'L' : 'H';
    return levels;
}

void TNvtEdit07::StoreControls()
{
    CRungElement* element = GetElement();
    if (!element)
        return;
    // Only a number fits the code operand; OK names anything else.
    int digits = 0;
    // With BIN chosen, "3" is stored as "BIN3", while "x" or an empty field leaves the previous
    // code in place. The range is not tested here, so the working element can briefly hold a code
    // such as "BCD12".
    if (ParseWholeNumber(TxtNumeric->Text(), digits))
        element->SetOperand(0, FormatDisplayCode(RdoBCD->Checked(), digits));
    element->SetOperand(1, TxtS1Tag->Text());
    element->SetOperand(2, TxtD1Tag->Text());
    element->SetOperand(3, Levels());
}

void TNvtEdit07::UpdateCaption()
{
    if (CRungElement* element = GetElement())
        SetCaption(element->GetCoilDescription());
    // Every DISP opens the same help page, whatever the element reports.
    SetHelpContextNumber(kDisplayHelp);
}

void TNvtEdit07::LoadElement(CRungElement* element)
{
    // An unset operand is shown as an empty field, which InitializeDialog then uses to hide the
    // rest of that row.
    sourceText_ = element->GetOperand(1);
    if (IsUnsetOperand(sourceText_))
        sourceText_.clear();
    outputText_ = element->GetOperand(2);
    if (IsUnsetOperand(outputText_))
        outputText_.clear();
    TxtS1Tag->SetText(sourceText_);
    TxtD1Tag->SetText(outputText_);
    const std::string levels = element->GetOperand(3);
    // A text shorter than five characters loads as low for both levels, which also keeps the index
    // 4 below in bounds. In a full text anything other than 'L' counts as high.
    latHigh_ = levels.size() > 4 && levels[0] != 'L';
    datHigh_ = levels.size() > 4 && levels[4] != 'L';
    const TDisplayCode code = ParseDisplayCode(element->GetOperand(0));
    bcd_ = code.bcd;
    digits_ = code.digits;
}

void TNvtEdit07::InitializeDialog()
{
    UpdateCaption();
    (latHigh_ ? RdoLatHigh : RdoLatLow)->SetChecked(true);
    (datHigh_ ? RdoDatHigh : RdoDatLow)->SetChecked(true);
    (bcd_ ? RdoBCD : RdoBIN)->SetChecked(true);
    TxtNumeric->SetText(std::to_string(digits_));
    // Relies on LoadElement having filled the tags. Without a tag there is no number or comment to
    // show, so those two fields start hidden.
    for (int operand : {1, 2}) {
        const TOperandRow row = Row(operand);
        if (row.Tag->Text().empty()) {
            row.AllocationNumber->SetVisible(false);
            row.Comment->SetVisible(false);
        }
    }
}

// Returns 1 after OK and 2 when cancelled or given no element. The code parameter is unnamed
// because this dialog never changes the instruction.
int TNvtEdit07::Execute(CSymbolTable* symbols, CRungElement* element, uint16_t&)
{
    if (!element)
        return 2;
    Begin(symbols);
    // Has to be set before InitializeDialog, whose caption comes from the working element for this
    // code.
    coilType_ = element->GetCoilType();
    SetHelpContextNumber(element->GetHelpId());
    LoadElement(element);
    InitializeDialog();
    if (ShowModal() != mrOk)
        return 2;
    // The values come from the members that CmdOKClick filled, not from the controls.
    element->SetOperand(1, sourceText_);
    element->SetOperand(2, outputText_);
    std::string levels = "L   L";
    levels[0] = latHigh_ ? 'H' : 'L';
    levels[4] = datHigh_ ? 'H' : 'L';
    element->SetOperand(3, levels);
    element->SetOperand(0, FormatDisplayCode(bcd_, digits_));
    return 1;
}

void TNvtEdit07::CmdOKClick()
{
    // Each failed check ends here: focus moves first, then the message appears if there is a text,
    // and RefuseClose keeps the dialog open. An empty text adds no message box of its own.
    auto refuse = [this](const std::string& text, TWinControl* focus) {
        if (focus && focus->CanFocus())
            focus->SetFocus();
        if (!text.empty())
            MessageBox(text, LoadResString(sidError), mbOK, miError, this);
        RefuseClose();
    };
    // The limit comes before any field check: a ninth DISP is refused whatever its operands.
    if (Ladder() && !BelowProgramLimit(*Ladder(), coilType_, kDisplayLimit))
        return refuse(LoadResString(sidOverLimit), nullptr);
    for (int operand : {1, 2})
        if (!ValidateOperandRow(Row(operand), RowContext(operand)))
            return refuse(std::string(), nullptr);
    if (!CRungElement::InputCheck(TxtS1Tag, TxtS1AllocationNumber, Plc(), Symbols(), this))
        return refuse(std::string(), nullptr);
    // The code is read once, so that the digits check, its message and the stored value agree on
    // the same limit: 5 digits pass in BCD but not in BIN.
    const bool bcd = RdoBCD->Checked();
    int digits = 0;
    if (!ParseDigits(TxtNumeric->Text(), bcd, digits))
        return refuse(DigitsRangeMessage(bcd), TxtNumeric);
    // Placed after the digits check, so the working element receives a code within range before
    // the output is checked.
    StoreControls();
    if (!CRungElement::InputCheck(TxtD1Tag, TxtD1AllocationNumber, Plc(), Symbols(), this))
        return refuse(std::string(), nullptr);
    // The display takes digits + 4 consecutive outputs from Q.
    if (std::string error; Plc() && !Plc()->CheckOperandRun(TxtD1AllocationNumber->Text(), std::to_string(digits + 4),
                                                             CTesrin::UnitBits, error))
        return refuse(error, TxtD1AllocationNumber);
    // No check follows, so the members change only when OK succeeds; a refused OK leaves the
    // loaded values for Execute. For 4 digits, the run just checked covers 8 outputs.
    latHigh_ = !RdoLatLow->Checked();
    datHigh_ = !RdoDatLow->Checked();
    // Q is stored before S1, so if both rows name the same tag, the S1 row is the last one stored.
    StoreRowSymbol(Symbols(), Row(2));
    bcd_ = bcd;
    digits_ = digits;
    StoreRowSymbol(Symbols(), Row(1));
    sourceText_ = TxtS1Tag->Text();
    outputText_ = TxtD1Tag->Text();
}

void TNvtEdit07::CmdHelpClick()
{
    ShowHelp(coilType_);
}
