/*
 * Runs five small modal dialogs, each concerned with one communication item. In the four that have
 * an Execute, the item text is split into fields, the fields fill the controls and ShowModal runs
 * the form; the OK handler checks the controls and copies them back, and Execute joins the fields
 * into a new text after mrOk. A failing check shows a message and calls RefuseClose, leaving the
 * fields as they were. TNvtEdit14 has no Execute: its caller sets the instruction code, calls
 * SetupKindButtons and reads Kind afterwards. TNvtEdit15 also works on the symbol table and the
 * PLC through the operand row helpers.
 */
#include "dialogs/edit/nvt_edit14_18.h"

#include <cctype>

#include "dialogs/edit/edit_strings.h"
#include "elements/basic/comm_item_forms.h"
#include "families/tesrin/tesrin.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "platform/system/message_box.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"

using namespace comm_items;

namespace {

// Some of these texts are templates that FormatText fills, so their placeholders must agree with
// the arguments given: sidOutOfRange takes two unsigned numbers, sidNonHexCharacter one character,
// the two "too long" texts a limit.
enum : int {
    sidHexadecimal = 505,
    sidNonHexCharacter = 506,
    sidBinToAscii = 536,
    sidBcdToAscii = 537,
    sidAsciiToBin = 538,
    sidAsciiToBcd = 539,
    sidVariableDr = 540,
    sidVariableDrTimCnt = 541,
    sidDrNo = 542,
    sidDrTimCntNo = 543,
    sidStartOutOfRange = 614,
    sidOutOfRange = 615,
    sidTagNameNotAssigned = 619,
    sidConstantHexCaption = 701,
    sidCharacterConstantTooLong = 9961,
    sidHexConstantTooLong = 9962,
};

// The instruction codes that decide which kinds TNvtEdit14 offers and which captions and REP limit
// TNvtEdit15 uses.
enum : int { ctMacroCoil = 1050, ctTransmitCoil = 1090, ctReceiveCoil = 1091, ctCharacterDisplay = 1121 };

// A CDISP displays at most 16 characters, so no variable there spans more registers.
constexpr int kMaxRepeat = 99;
constexpr int kMaxDisplayRepeat = 16;

void ShowErrorMessage(TForm* owner, const std::string& text)
{
    MessageBox(text, LoadResString(sidError), mbOK, miError, owner);
}

// A null control, or one that cannot take the focus now, is passed over, so the error paths need
// no check of their own.
void FocusOn(TWinControl* control)
{
    if (control && control->CanFocus())
        control->SetFocus();
}

// The decimal digits at the start of the text; 0 when there are none.
int LeadingNumber(const std::string& text)
{
    int value = 0;
    for (char c : text) {
        // The limit is tested before the next digit is added, so the value stays below about a
        // million and cannot overflow: "1234567" stops at 123456. That is still far above the
        // ranges tested here, so such a text is refused. "12a" gives 12.
        if (!std::isdigit(static_cast<unsigned char>(c)) || value > 100000)
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The whole text as a whole number (a sign allowed); false for anything else.
bool WholeNumber(const std::string& text, int& value)
{
    // Index of the first digit, past one optional sign.
    std::size_t i = text.size() > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // Refuses an empty text and a lone sign. Nine digits at most keep the number within a 32-bit
    // int, as 999999999 still fits.
    if (i == text.size() || text.size() - i > 9)
        return false;
    int number = 0;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (!std::isdigit(static_cast<unsigned char>(text[k])))
            return false;
        number = number * 10 + (text[k] - '0');
    }
    // The text is not empty here, so its first character can be read. The caller's value is
    // written only on success: "-5" gives -5, "+7" gives 7, "1 2" leaves it alone.
    value = text[0] == '-' ? -number : number;
    return true;
}

// The lower limit is fixed at 1, so this message suits only ranges that start there.
std::string OutOfRange(int maximum)
{
    return FormatText(LoadResString(sidOutOfRange), 1u, static_cast<unsigned>(maximum));
}

// Lays the three buttons in a row with a step of 88 and a width of 81, so the row takes 257 from
// its left edge. The pointers come by reference because they are the form's own members.
void MakeButtons(TForm* form, int left, int top, TBitBtn*& ok, TBitBtn*& cancel, TBitBtn*& help)
{
    ok = form->CreateControl<TBitBtn>(form, "CmdOK", left, top, 81, 25);
    ok->SetKind(bkOK);
    cancel = form->CreateControl<TBitBtn>(form, "CmdCancel", left + 88, top, 81, 25);
    cancel->SetKind(bkCancel);
    cancel->SetCaption("Cancel");
    help = form->CreateControl<TBitBtn>(form, "CmdHelp", left + 176, top, 81, 25);
    help->SetKind(bkHelp);
    help->SetCaption("&Help");
}

TLabel* MakeLabel(TForm* form, const std::string& name, const std::string& caption, int left, int top,
                  int width)
{
    TLabel* label = form->CreateControl<TLabel>(form, name, left, top, width, 13);
    label->SetCaption(caption);
    return label;
}

// The parent decides which buttons exclude each other: TNvtEdit16 passes its group boxes, the
// other dialogs pass themselves.
TRadioButton* MakeRadio(TForm* form, TWinControl* parent, const std::string& name, const std::string& caption,
                        int left, int top, int width)
{
    TRadioButton* button = form->CreateControl<TRadioButton>(parent, name, left, top, width, 17);
    button->SetCaption(caption);
    return button;
}

} // namespace

// ---- data type selection ----

TNvtEdit14::TNvtEdit14(TComponent* owner, CLadder* ladder) : TEditDialogFrame(owner, ladder)
{
    SetName("NvtEdit14");
    SetCaption("Data Type Selection");
    SetClientSize(280, 184);
    RadioGroup1 = CreateControl<TRadioGroup>(this, "RadioGroup1", 8, 4, 264, 136);
    RadioGroup1->SetCaption("Type");
    // The frame has no buttons of its own, so the Tab key has nothing to stop for on it.
    RadioGroup1->SetTabStop(false);
    // On the dialog itself, over the frame, so that exactly one of them is selected.
    RdoConstantCharacter = MakeRadio(this, this, "RdoConstantCharacter", "Constant (Character)", 24, 24, 232);
    RdoConstantHex = MakeRadio(this, this, "RdoConstantHex", "Constant (Hexadecimal)", 24, 46, 232);
    RdoVariableDR = MakeRadio(this, this, "RdoVariableDR", LoadResString(sidVariableDr), 24, 68, 232);
    RdoBcc = MakeRadio(this, this, "RdoBcc", "BCC", 24, 90, 232);
    RdoSkip = MakeRadio(this, this, "RdoSkip", "Skip", 24, 112, 232);
    MakeButtons(this, 12, 150, CmdOK, CmdCancel, CmdHelp);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
}

// Needs the instruction code and the BCC permission set beforehand. It hides and disables buttons
// but shows none again, so one dialog object serves one instruction. With a code not listed here
// the five buttons stay visible.
void TNvtEdit14::SetupKindButtons()
{
    RdoConstantCharacter->SetChecked(true);
    switch (coilType_) {
    case ctMacroCoil:
        RdoVariableDR->SetVisible(false);
        RdoBcc->SetVisible(false);
        RdoSkip->SetVisible(false);
        break;
    case ctTransmitCoil:
    case ctReceiveCoil:
        RdoVariableDR->SetCaption(LoadResString(sidVariableDr));
        // Of the instructions handled here, only the receive coil keeps Skip.
        if (coilType_ == ctTransmitCoil)
            RdoSkip->SetVisible(false);
        break;
    case ctCharacterDisplay:
        RdoVariableDR->SetCaption(LoadResString(sidVariableDrTimCnt));
        RdoBcc->SetVisible(false);
        RdoSkip->SetVisible(false);
        break;
    default: break;
    }
    // Where BCC belongs to the instruction but is not allowed for this item, the button stays in
    // sight, greyed, rather than vanishing.
    if (!bccAllowed_)
        RdoBcc->SetEnabled(false);
}

// Returns the kind of the first checked button in the listed order, and the character kind if none
// is checked, which is also what SetupKindButtons selects.
int TNvtEdit14::GetSelectedKind() const
{
    const std::pair<TRadioButton*, int> order[] = {
        {RdoConstantCharacter, kKindCharacter}, {RdoConstantHex, kKindHex}, {RdoVariableDR, kKindVariable},
        {RdoBcc, kKindBcc},                     {RdoSkip, kKindSkip},
    };
    for (const auto& [button, kind] : order)
        if (button->Checked())
            return kind;
    return kKindCharacter;
}

// The choice reaches kind_ only here, so after Cancel Kind() still gives what SetKind stored, or
// -1 if nothing was set.
void TNvtEdit14::CmdOKClick()
{
    kind_ = GetSelectedKind();
}

// ---- variable ----

TNvtEdit15::TNvtEdit15(TComponent* owner, CLadder* ladder) : TEditDialogFrame(owner, ladder)
{
    SetName("NvtEdit15");
    SetCaption("Variable (Data Register)");
    SetClientSize(456, 232);
    LblDrNo = MakeLabel(this, "LblDrNo", "DR No.", 8, 8, 160);
    Label1 = MakeLabel(this, "Label1", "Tag Name:", 8, 32, 120);
    Label2 = MakeLabel(this, "Label2", "Allocation Number:", 8, 60, 120);
    Label3 = MakeLabel(this, "Label3", "Tag Name Comment:", 8, 88, 120);
    TxtD1Tag = CreateControl<TEdit>(this, "TxtD1Tag", 136, 28, 145, 21);
    TxtD1Tag->SetMaxLength(20);
    TxtD1AllocationNumber = CreateControl<TEdit>(this, "TxtD1AllocationNumber", 136, 56, 145, 21);
    MemD1Comment = CreateControl<TMemo>(this, "MemD1Comment", 136, 84, 145, 49);
    MemD1Comment->SetMaxLength(80);
    LblDigits = MakeLabel(this, "LblDigits", "Digits", 16, 148, 112);
    TxtDigits = CreateControl<TEdit>(this, "TxtDigits", 136, 144, 41, 21);
    // One character is enough, since the largest digit count accepted is 5; likewise the two
    // characters of REP are enough for 99.
    TxtDigits->SetMaxLength(1);
    LblRep = MakeLabel(this, "LblRep", "REP", 16, 176, 112);
    TxtRep = CreateControl<TEdit>(this, "TxtRep", 136, 172, 41, 21);
    TxtRep->SetMaxLength(2);
    // REP is checked when the field is left as well as on OK, so the user hears of a bad value
    // early.
    TxtRep->OnExit = [this](TComponent*) { TxtRepExit(); };
    RadioGroup1 = CreateControl<TRadioGroup>(this, "RadioGroup1", 292, 24, 156, 100);
    RadioGroup1->SetCaption("Conversion Type");
    RadioGroup1->SetTabStop(false);
    RdoBinToAsc = MakeRadio(this, this, "RdoBinToAsc", "BIN to ASCII", 304, 44, 136);
    RdoBcdToAsc = MakeRadio(this, this, "RdoBcdToAsc", "BCD to ASCII", 304, 68, 136);
    RdoNone = MakeRadio(this, this, "RdoNone", "None", 304, 92, 136);
    MakeButtons(this, 192, 200, CmdOK, CmdCancel, CmdHelp);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    // Must follow the creation of the four row controls, because their pointers are copied into
    // the handlers. The ladder and the coil type may be set later, as the context asks for them on
    // each call.
    BindOperandRow(Row(), RowContext());
}

// The four controls in the order the row helpers expect; the binding and the OK check must be
// given the same ones.
TOperandRow TNvtEdit15::Row() const
{
    return TOperandRow{LblDrNo, TxtD1Tag, TxtD1AllocationNumber, MemD1Comment};
}

// The register is checked alone, as operand 4 of the instruction: it belongs to no element.
TOperandRowContext TNvtEdit15::RowContext()
{
    // The entries are functions rather than values, so a check sees the coil type that Execute
    // stored after the constructor had bound the row. The null element makes the PLC judge the
    // register by coil type and operand number.
    TOperandRowContext c;
    c.owner = this;
    c.ladder = [this] { return Ladder(); };
    c.coilType = [this] { return coilType_; };
    c.element = [] { return static_cast<CRungElement*>(nullptr); };
    c.operandNumber = [] { return 4; };
    return c;
}

int TNvtEdit15::MaxRepeat() const
{
    return coilType_ == ctCharacterDisplay ? kMaxDisplayRepeat : kMaxRepeat;
}

// Reports a bad value but leaves it to the caller whether the dialog may close. A whole number
// outside the range is still written to repeat, so use it only when the answer is true. For CDISP
// 16 passes and 17 is refused; elsewhere 99 is the last.
bool TNvtEdit15::CheckRepeat(int& repeat)
{
    // A text that is no whole number is out of range as much as 0 is.
    if (!WholeNumber(TxtRep->Text(), repeat) || repeat < 1 || repeat > MaxRepeat()) {
        ShowErrorMessage(this, OutOfRange(MaxRepeat()));
        return false;
    }
    return true;
}

// The text is taken apart, shown, and put together again only after OK. Begin and the coil type
// come first because filling the controls already fires handlers that use the context.
int TNvtEdit15::Execute(std::string& text, int coilType, CSymbolTable* symbols)
{
    Begin(symbols);
    coilType_ = coilType;
    const TVariableFields fields = ReadVariable(text);
    allocationNumber_ = fields.allocationNumber;
    conversion_ = fields.conversion;
    digits_ = fields.digits;
    repeat_ = fields.repeat;
    // Without a symbol table the register stands as its own tag name and has no comment.
    tagName_ = symbols ? symbols->GetTagName(allocationNumber_) : allocationNumber_;
    comment_ = symbols ? symbols->GetComment(tagName_) : std::string();
    LoadControls();

    const int result = ShowModal();
    if (result != mrOk)
        return result;
    // The conversion is read from the buttons here; the OK handler does not copy it to
    // conversion_.
    const char letter = RdoBinToAsc->Checked() ? 'A' : RdoBcdToAsc->Checked() ? 'B' : '-';
    int repeat = 0;
    // The result needs no test, since the OK handler lets through only a REP text that CheckRepeat
    // accepted.
    WholeNumber(repeat_, repeat);
    // With BIN chosen, digits "4" and REP "2" the call gets 'A', 4 and 2.
    text = FormatVariable(allocationNumber_, letter, static_cast<unsigned>(LeadingNumber(digits_)),
                          static_cast<unsigned>(repeat));
    return mrOk;
}

void TNvtEdit15::LoadControls()
{
    // The tag goes first: its change handler refills number and comment, which the next two lines
    // then settle. A changed comment is written to the tag in the field at that moment, so the
    // right tag must already be there.
    TxtD1Tag->SetText(tagName_);
    TxtD1AllocationNumber->SetText(allocationNumber_);
    MemD1Comment->SetText(comment_);
    // Each button is set from the letter, so a letter other than 'A', 'B' or '-' leaves all three
    // unchecked.
    RdoBinToAsc->SetChecked(conversion_ == 'A');
    RdoBcdToAsc->SetChecked(conversion_ == 'B');
    RdoNone->SetChecked(conversion_ == '-');
    TxtDigits->SetText(digits_);
    TxtRep->SetText(repeat_);
    // The receive coil converts the other way, so its captions are turned round while the buttons
    // and their letters stay the same: 'A' reads "ASCII to BIN" there. A coil type without a row
    // keeps the present captions.
    struct TCaptions {
        int coilType, register_, binary, bcd;
    } const rows[] = {
        {ctTransmitCoil, sidDrNo, sidBinToAscii, sidBcdToAscii},
        {ctReceiveCoil, sidDrNo, sidAsciiToBin, sidAsciiToBcd},
        {ctCharacterDisplay, sidDrTimCntNo, sidBinToAscii, sidBcdToAscii},
    };
    for (const TCaptions& row : rows) {
        if (row.coilType != coilType_)
            continue;
        LblDrNo->SetCaption(LoadResString(row.register_));
        RdoBinToAsc->SetCaption(LoadResString(row.binary));
        RdoBcdToAsc->SetCaption(LoadResString(row.bcd));
    }
}

// The checks run in a fixed order and the first failure ends the click. The row check comes first
// because it can rewrite the tag and number fields that the later steps read.
void TNvtEdit15::CmdOKClick()
{
    if (!ValidateOperandRow(Row(), RowContext())) {
        RefuseClose();
        return;
    }
    // The register and REP go to the PLC together, since the row check saw the register alone.
    // Without a PLC this step is passed over.
    if (CPlc* plc = Plc()) {
        std::string error;
        if (!plc->CheckOperandRun(TxtD1AllocationNumber->Text(), TxtRep->Text(), CTesrin::UnitWords, error)) {
            FocusOn(TxtD1AllocationNumber);
            ShowErrorMessage(this, error);
            RefuseClose();
            return;
        }
    }
    int repeat = 0;
    if (!CheckRepeat(repeat)) {
        RefuseClose();
        return;
    }
    // The permitted digits depend on the conversion: 1 to 4 for BIN, 1 to 5 for BCD, 1 to 2 for
    // None. So 5 passes with BCD but is refused with BIN.
    const int maxDigits = RdoBinToAsc->Checked() ? 4 : RdoBcdToAsc->Checked() ? 5 : 2;
    const int digits = LeadingNumber(TxtDigits->Text());
    // An empty field or one starting with a letter reads as 0 and is refused here too.
    if (digits < 1 || digits > maxDigits) {
        ShowErrorMessage(this, OutOfRange(maxDigits));
        FocusOn(TxtDigits);
        RefuseClose();
        return;
    }
    // Needed although the row was checked, because the row check accepts an empty tag.
    if (TxtD1Tag->Text().empty()) {
        ShowErrorMessage(this, LoadResString(sidTagNameNotAssigned));
        FocusOn(TxtD1Tag);
        RefuseClose();
        return;
    }
    // Looks the number up by tag to be sure the table knows the tag; the result is only tested for
    // being empty. Without a symbol table no tag counts as assigned, so OK is refused.
    const std::string allocationNumber = Symbols() ? Symbols()->GetAllocationNumber(TxtD1Tag->Text()) : std::string();
    if (allocationNumber.empty()) {
        ShowErrorMessage(this, LoadResString(sidAllocationNumberNotAssigned));
        FocusOn(TxtD1AllocationNumber);
        RefuseClose();
        return;
    }
    // Stored only after the last check, so a refused OK followed by Cancel leaves the fields as
    // loaded.
    tagName_ = TxtD1Tag->Text();
    allocationNumber_ = TxtD1AllocationNumber->Text();
    comment_ = MemD1Comment->Text();
    digits_ = TxtDigits->Text();
    repeat_ = TxtRep->Text();
}

// The answer is dropped on purpose: leaving the field only brings the message, and the OK handler
// does the refusing.
void TNvtEdit15::TxtRepExit()
{
    int repeat = 0;
    CheckRepeat(repeat);
}

// ---- BCC ----

TNvtEdit16::TNvtEdit16(TComponent* owner, CLadder* ladder) : TEditDialogFrame(owner, ladder)
{
    SetName("NvtEdit16");
    SetCaption("BCC");
    SetClientSize(288, 208);
    LblStartPoint = MakeLabel(this, "LblStartPoint", "Calculation Start Position", 8, 12, 160);
    TxtStartPoint = CreateControl<TEdit>(this, "TxtStartPoint", 176, 8, 41, 21);
    TxtStartPoint->SetMaxLength(2);
    // One group box per choice: the buttons of a box exclude each other only.
    GrpConversionType = CreateControl<TGroupBox>(this, "GrpConversionType", 8, 40, 132, 72);
    GrpConversionType->SetCaption("Conversion Type");
    RdoBinToAsc = MakeRadio(this, GrpConversionType, "RdoBinToAsc", "BIN to ASCII", 12, 20, 112);
    RdoNone = MakeRadio(this, GrpConversionType, "RdoNone", "None", 12, 44, 112);
    GrpCalculationType = CreateControl<TGroupBox>(this, "GrpCalculationType", 148, 40, 132, 72);
    GrpCalculationType->SetCaption("Calculation Type");
    RdoXor = MakeRadio(this, GrpCalculationType, "RdoXor", "XOR", 12, 20, 112);
    RdoAdd = MakeRadio(this, GrpCalculationType, "RdoAdd", "ADD", 12, 44, 112);
    GrpDigits = CreateControl<TGroupBox>(this, "GrpDigits", 8, 120, 272, 44);
    GrpDigits->SetCaption("Digits");
    RdoOneDigit = MakeRadio(this, GrpDigits, "RdoOneDigit", "1", 12, 18, 80);
    RdoTwoDigits = MakeRadio(this, GrpDigits, "RdoTwoDigits", "2", 140, 18, 80);
    MakeButtons(this, 16, 174, CmdOK, CmdCancel, CmdHelp);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
}

// Digits other than 2 count as one digit. After OK the choices become letters again: XOR,
// converted, one digit, start "03" gives 'X', 'A', '1' and 3.
int TNvtEdit16::Execute(std::string& text)
{
    const TBccFields fields = ReadBcc(text);
    start_ = fields.start;
    add_ = fields.add;
    convert_ = fields.convert;
    twoDigits_ = fields.digits == 2;
    LoadControls();
    const int result = ShowModal();
    if (result != mrOk)
        return result;
    text = FormatBcc(add_ ? 'A' : 'X', convert_ ? 'A' : '-', twoDigits_ ? '2' : '1',
                     static_cast<unsigned>(LeadingNumber(start_)));
    return mrOk;
}

// Both buttons of each pair are set, so the result does not depend on what was checked before.
void TNvtEdit16::LoadControls()
{
    TxtStartPoint->SetText(start_);
    RdoBinToAsc->SetChecked(convert_);
    RdoNone->SetChecked(!convert_);
    RdoXor->SetChecked(!add_);
    RdoAdd->SetChecked(add_);
    RdoOneDigit->SetChecked(!twoDigits_);
    RdoTwoDigits->SetChecked(twoDigits_);
}

void TNvtEdit16::CmdOKClick()
{
    // An empty text is allowed in substr at position 0 and reads as 0, which the range 1 to 15
    // then refuses.
    const int start = LeadingNumber(TxtStartPoint->Text().substr(0, 2));
    if (start < 1 || start > 15) {
        ShowErrorMessage(this, LoadResString(sidStartOutOfRange));
        FocusOn(TxtStartPoint);
        RefuseClose();
        return;
    }
    // The start is kept as typed; Execute takes its leading number again, so "03" ends as 3.
    start_ = TxtStartPoint->Text();
    convert_ = !RdoNone->Checked();
    add_ = RdoAdd->Checked();
    twoDigits_ = RdoTwoDigits->Checked();
}

// ---- constant ----

TNvtEdit17::TNvtEdit17(TComponent* owner, CLadder* ladder) : TEditDialogFrame(owner, ladder)
{
    SetName("NvtEdit17");
    SetCaption("Constant (Character)");
    SetClientSize(368, 80);
    TxtChar = MakeLabel(this, "TxtChar", "Character", 8, 12, 80);
    // No maximum length is set here because the limit depends on the kind; the OK handler tests
    // it.
    TxtConstantData = CreateControl<TEdit>(this, "TxtConstantData", 96, 8, 264, 21);
    MakeButtons(this, 96, 44, CmdOK, CmdCancel, CmdHelp);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
}

// A new item comes with an empty text, which is not parsed and opens an empty field.
int TNvtEdit17::Execute(std::string& text, int kind)
{
    kind_ = kind;
    constant_.clear();
    if (!text.empty())
        constant_ = kind_ == kKindHex ? ReadHexConstant(text) : ReadCharacterConstant(text);
    TxtConstantData->SetText(constant_);
    // The constructor's captions suit a character constant. Nothing puts them back after this
    // change, so one object should serve one kind.
    if (kind_ == kKindHex) {
        SetCaption(LoadResString(sidConstantHexCaption));
        TxtChar->SetCaption(LoadResString(sidHexadecimal));
    }
    const int result = ShowModal();
    if (result != mrOk)
        return result;
    if (constant_.empty())
        return mrCancel;
    text = kind_ == kKindHex ? FormatHexConstant(constant_) : FormatCharacterConstant(constant_);
    return mrOk;
}

// The message comes before the focus, so the cursor is in the field once the box has closed. The
// answer is false in every case; callers end the click themselves.
bool TNvtEdit17::Refuse(const std::string& message)
{
    ShowErrorMessage(this, message);
    FocusOn(TxtConstantData);
    RefuseClose();
    return false;
}

// The checks hold OK only: Cancel and the close box always leave.
void TNvtEdit17::CmdOKClick()
{
    std::string text = TxtConstantData->Text();
    if (kind_ == kKindHex) {
        // The cast is needed because isxdigit is undefined for negative values, which a plain char
        // above 127 may have. An empty text passes and Execute turns it into a cancel.
        for (char c : text)
            if (!std::isxdigit(static_cast<unsigned char>(c))) {
                Refuse(FormatText(LoadResString(sidNonHexCharacter), c));
                return;
            }
        // Two digits make one byte, so an odd count gets a leading zero before the bytes are
        // counted: "ABC" becomes "0ABC", two bytes.
        if (text.size() % 2)
            text.insert(0, "0");
        if (text.size() / 2 > static_cast<std::size_t>(kMaxHexBytes)) {
            Refuse(FormatText(LoadResString(sidHexConstantTooLong), kMaxHexBytes));
            return;
        }
    } else if (text.size() > static_cast<std::size_t>(kMaxCharacterConstant)) {
        Refuse(FormatText(LoadResString(sidCharacterConstantTooLong), kMaxCharacterConstant));
        return;
    }
    // For a hexadecimal constant this is the padded text, not the one in the field.
    constant_ = text;
}

// ---- skip ----

TNvtEdit18::TNvtEdit18(TComponent* owner, CLadder* ladder) : TEditDialogFrame(owner, ladder)
{
    SetName("NvtEdit18");
    SetCaption("Skip");
    SetClientSize(280, 80);
    Label1 = MakeLabel(this, "Label1", "Digits", 8, 12, 80);
    TxtSkipData = CreateControl<TEdit>(this, "TxtSkipData", 96, 8, 41, 21);
    TxtSkipData->SetMaxLength(2);
    MakeButtons(this, 12, 44, CmdOK, CmdCancel, CmdHelp);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
}

// The count stays a text all the way from ReadSkip to FormatSkip; only the range check reads it as
// a number.
int TNvtEdit18::Execute(std::string& text)
{
    count_ = ReadSkip(text);
    TxtSkipData->SetText(count_);
    const int result = ShowModal();
    if (result != mrOk)
        return result;
    text = FormatSkip(count_);
    return mrOk;
}

void TNvtEdit18::CmdOKClick()
{
    // An empty field reads as 0 and is refused like any count below 1.
    const int count = LeadingNumber(TxtSkipData->Text());
    if (count < 1 || count > kMaxSkipCount) {
        ShowErrorMessage(this, OutOfRange(kMaxSkipCount));
        FocusOn(TxtSkipData);
        RefuseClose();
        return;
    }
    count_ = TxtSkipData->Text();
}
