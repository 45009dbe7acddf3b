/*
 * Keeps the tag name, allocation number and comment of an operand row in step with one another,
 * with the symbol table and with the PLC's rules. BindOperandRow hangs the handlers on the
 * controls: a changed tag refills the other two fields, a changed comment goes to the table, and
 * leaving the tag or number field checks it. ValidateOperandRow runs the same two checks, tag
 * first, on demand. The checks do more than judge: they rewrite fields, store symbols and show
 * messages. The picker behind the pick key is shared by all rows and set through SetTagPicker.
 */
#include "dialogs/edit/operand_fields.h"

#include <utility>

#include "dialogs/edit/edit_strings.h"
#include "elements/rung_element.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "platform/system/message_box.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "plc/operand.h"
#include "plc/plc.h"

namespace {

enum : int {
    sidCannotRedefine = 2,
    sidAlreadyAssigned = 3,
};

// One slot for the whole program, handed out by reference so that SetTagPicker can exchange it. It
// is null until then, and the pick key does nothing.
ITagPicker*& Picker()
{
    static ITagPicker* picker = nullptr;
    return picker;
}

CSymbolTable* SymbolsOf(CLadder* ladder)
{
    return ladder ? ladder->GetSymbolTable() : nullptr;
}

CPlc* PlcOf(CLadder* ladder)
{
    return ladder ? ladder->GetPlc() : nullptr;
}

// Addresses are compared and stored in this form, so that two spellings of one address count as
// the same.
std::string NormalForm(const std::string& text)
{
    return COperand(text).GetFormattedText();
}

// Without a PLC the answer is false, so no text is taken for an allocation number.
bool IsAllocationNumber(CPlc* plc, const std::string& text)
{
    return plc && plc->IsAllocationNumberValid(text);
}

// Setting a field to the text it holds fires nothing; setting another text fires its change.
void SetIfDifferent(TCustomEdit* field, const std::string& text)
{
    if (field && field->Text() != text)
        field->SetText(text);
}

void ShowOn(TControl* control, bool visible)
{
    if (control && control->Visible() != visible)
        control->SetVisible(visible);
}

void FocusIfShown(TCustomEdit* field)
{
    if (field && field->CanFocus())
        field->SetFocus();
}

void ShowError(TForm* owner, const std::string& text)
{
    // A refusal may come without a text of its own; the user then gets the general message.
    MessageBox(text.empty() ? LoadResString(sidSomethingWrong) : text, LoadResString(sidError), mbOK, miError, owner);
}

// The PLC's verdict on one operand text. A negative coil type asks nothing. With an element, the
// text goes into it first, so the family checks it in the instruction it belongs to.
bool PlcAccepts(CPlc* plc, int coilType, CRungElement* element, int operandNumber, const std::string& text,
                std::string& error)
{
    // Without a PLC there is nobody to ask either, and the text is accepted.
    if (coilType < 0 || !plc)
        return true;
    if (element) {
        // The element keeps this text whatever the verdict, so a check changes the element it is
        // given.
        element->SetOperand(operandNumber, text);
        return plc->IsOperandValid(nullptr, operandNumber, element, error, false);
    }
    return plc->IsOperandValid(operandNumber, static_cast<unsigned short>(coilType), text, error);
}

// A name that now holds an allocation number takes over the comment of the address's own entry,
// which then goes: the number is the name's from here on.
void AbsorbAddressEntry(CSymbolTable* symbols, const std::string& tag, const std::string& number)
{
    // If tag and number are the same text, the entry is the tag's own and must stay.
    if (!symbols || number.empty() || number == tag)
        return;
    const CSymbol* address = symbols->GetSymbol(number);
    // An entry found under the number is the address's own only if it also points to that number;
    // any other is left alone.
    if (!address || address->GetAllocationNumber() != number)
        return;
    // The comment is copied before the deletion, since the entry may not be read afterwards.
    const std::string comment = address->GetComment();
    symbols->Delete(number);
    // A comment the tag already has wins. If MOTOR receives D0010, whose entry says "speed", MOTOR
    // takes "speed" only when it had no comment.
    if (symbols->GetComment(tag).empty() && !comment.empty())
        symbols->SetComment(tag, comment);
}

// An address's own entry holds its comment and nothing else, so it lives only while there is one.
void StoreAddressComment(CSymbolTable* symbols, const std::string& address, const std::string& comment)
{
    if (!symbols)
        return;
    const CSymbol* own = symbols->GetSymbol(address);
    // An emptied comment removes the entry, but only one that is the address's own.
    if (comment.empty()) {
        if (own && own->GetAllocationNumber() == address)
            symbols->Delete(address);
        return;
    }
    // Adds only when something differs. The address is passed as name and as number, which is what
    // marks the entry as its own.
    if (!own || own->GetComment() != comment || own->GetAllocationNumber() != address)
        symbols->Add(address, comment, address);
}

void PickTag(TForm* owner, CLadder* ladder, TCustomEdit* tagField, TCustomEdit* allocationField, TMemo* comment)
{
    ITagPicker* picker = Picker();
    CSymbolTable* symbols = SymbolsOf(ladder);
    if (!picker || !tagField)
        return;
    // An empty answer means nothing was picked, and the row stays as it is.
    const std::string tag = picker->BrowseTagName(owner, ladder, tagField->Text());
    if (tag.empty())
        return;
    // The tag goes first because a changed comment is written to the tag then in the field; the
    // other order would put the new comment on the old tag.
    SetIfDifferent(tagField, tag);
    SetIfDifferent(allocationField, symbols ? symbols->GetAllocationNumber(tag) : std::string());
    SetIfDifferent(comment, symbols ? symbols->GetComment(tag) : std::string());
}

void PickAllocationNumber(TForm* owner, CLadder* ladder, TCustomEdit* tagField, TCustomEdit* allocationField,
                          TMemo* comment)
{
    ITagPicker* picker = Picker();
    CSymbolTable* symbols = SymbolsOf(ladder);
    if (!picker || !allocationField)
        return;
    const std::string number = picker->BrowseAllocationNumber(owner, ladder, NormalForm(allocationField->Text()));
    if (number.empty())
        return;
    // Without a symbol table the number picked serves as its own tag. The fields are then filled
    // tag first, for the same reason as in PickTag.
    const std::string tag = symbols ? symbols->GetTagName(number) : number;
    SetIfDifferent(tagField, tag);
    SetIfDifferent(allocationField, number);
    SetIfDifferent(comment, symbols ? symbols->GetComment(tag) : std::string());
}

} // namespace

// Returns the picker that was set before, so a caller can put it back. Only the pointer is kept,
// nothing is deleted, and the picker must live as long as it is set; null turns picking off.
ITagPicker* SetTagPicker(ITagPicker* picker)
{
    return std::exchange(Picker(), picker);
}

// The order matters: unset texts are sorted out before parsing, then constants, then addresses.
// Whatever remains counts as a name, without a check that it is a good one.
TOperandText KindOfOperandText(const std::string& text)
{
    if (IsUnsetOperand(text))
        return TOperandText::Empty;
    const COperand operand(text);
    if (operand.GetOperandType() == OperandType::Constant)
        return TOperandText::Constant;
    return operand.HasAllocationNumberForm() ? TOperandText::Address : TOperandText::Name;
}

void StoreOperandSymbol(CSymbolTable* symbols, const std::string& tag, const std::string& allocationNumber,
                        const std::string& comment)
{
    if (!symbols)
        return;
    switch (KindOfOperandText(tag)) {
    case TOperandText::Empty:
    case TOperandText::Constant:
        return;
    case TOperandText::Address:
        // The tag is an address here, so the allocation number passed in is not used.
        StoreAddressComment(symbols, NormalForm(tag), comment);
        return;
    case TOperandText::Name:
        break;
    }
    // A known tag is changed in place, an unknown one added. The comment is set before the address
    // entry is absorbed, so a comment given here takes precedence over the address's.
    if (CSymbol* symbol = symbols->GetSymbol(tag)) {
        symbol->SetAllocationNumber(allocationNumber);
        symbol->SetComment(comment);
    } else {
        symbols->Add(tag, comment, allocationNumber);
    }
    AbsorbAddressEntry(symbols, tag, allocationNumber);
}

bool IsUnsetOperand(const std::string& text)
{
    // The test for an empty text must come first, as the next one reads the first character.
    return text.empty() || text[0] == '*' || text == "???";
}

// Returns 0 for go on and -1 for refused, the latter only after a message. A mode other than key
// or validate does nothing.
int handleTagNameField(TForm* owner, int mode, TCustomEdit* tagField, TCustomEdit* allocationField, TMemo* comment,
                       int coilType, int key, int, CLadder* ladder, CRungElement* element, int operandNumber)
{
    if (mode == kFieldKey) {
        if (key == kFieldPickKey)
            PickTag(owner, ladder, tagField, allocationField, comment);
        return 0;
    }
    if (mode != kFieldValidate || !tagField || !allocationField)
        return 0;
    CPlc* plc = PlcOf(ladder);
    CSymbolTable* symbols = SymbolsOf(ladder);
    // An empty tag is no error here; a caller that needs one has to test for it, as TNvtEdit15
    // does.
    if (tagField->Text().empty())
        return 0;
    const COperand operand(tagField->Text());
    std::string error;
    // Constants take no tag and no symbol; with no allocation number beside them, the family
    // judges the constant itself.
    if (operand.GetOperandType() == OperandType::Constant) {
        if (PlcAccepts(plc, coilType, element, operandNumber, tagField->Text(), error))
            return 0;
        ShowError(owner, error);
        FocusIfShown(tagField);
        return -1;
    }
    if (operand.HasAllocationNumberForm()) {
        // An address typed as a tag is normalised and copied to the number field before the PLC is
        // asked, so both fields show the same text even when it is refused.
        const std::string normal = operand.GetFormattedText();
        SetIfDifferent(tagField, normal);
        SetIfDifferent(allocationField, normal);
        if (!PlcAccepts(plc, coilType, element, operandNumber, normal, error)) {
            ShowError(owner, error);
            FocusIfShown(tagField);
            return -1;
        }
        // A tag that holds this number replaces the number typed.
        if (symbols) {
            const std::string tag = symbols->GetTagName(allocationField->Text());
            if (!tag.empty())
                SetIfDifferent(tagField, tag);
        }
    }
    // With no number beside it a name passes and nothing is stored. The tag is read again below
    // because the step above may have replaced it.
    if (!allocationField->Text().empty()) {
        const std::string tag = tagField->Text();
        // A tag that is itself an operand must name the allocation number beside it. A refusal of
        // the text here only means it is a name, not an operand.
        // Without an instruction (the tag name editor) the PLC judges the text as a number alone.
        const bool isOperand = coilType < 0 ? IsAllocationNumber(plc, tag)
                                            : PlcAccepts(plc, coilType, element, operandNumber, tag, error);
        if (isOperand && NormalForm(tag) != allocationField->Text()) {
            MessageBox(LoadResString(sidCannotRedefine), LoadResString(sidError), mbOK, miError, owner);
            FocusIfShown(tagField);
            return -1;
        }
        // An address that no tag has replaced stays in the tag field, so the comment is kept under
        // the address itself.
        if (KindOfOperandText(tag) == TOperandText::Address)
            StoreAddressComment(symbols, NormalForm(tag), comment ? comment->Text() : std::string());
        if (symbols && KindOfOperandText(tag) == TOperandText::Name) {
            // The tag must be in the table before the address entry is absorbed, because that step
            // may give it the address's comment. An empty comment field then shows the one taken
            // over.
            symbols->Add(tag, comment ? comment->Text() : std::string(), allocationField->Text());
            AbsorbAddressEntry(symbols, tag, allocationField->Text());
            if (comment && comment->Text().empty())
                SetIfDifferent(comment, symbols->GetComment(tag));
        }
    }
    return 0;
}

int handleAllocationNumberField(TForm* owner, int mode, TCustomEdit* tagField, TCustomEdit* allocationField,
                                TMemo* comment, int coilType, int key, int, CLadder* ladder, CRungElement* element,
                                int operandNumber)
{
    if (mode == kFieldKey) {
        if (key == kFieldPickKey)
            PickAllocationNumber(owner, ladder, tagField, allocationField, comment);
        return 0;
    }
    if (mode != kFieldValidate || !tagField || !allocationField)
        return 0;
    // A message box of this check moves the focus, and the exit that causes would check the
    // field again while the first check still runs.
    static bool running = false;
    // The flag is shared by all rows. The nested call answers -1 so that its caller does not go on
    // to report the row as accepted.
    if (running)
        return -1;
    // The destructor clears the flag on each way out, the early returns included; without it one
    // refusal would block later checks.
    struct TRunning {
        TRunning() { running = true; }
        ~TRunning() { running = false; }
    } guard;

    CPlc* plc = PlcOf(ladder);
    CSymbolTable* symbols = SymbolsOf(ladder);
    // A missing number is accepted here, as an empty tag is in the other handler.
    if (allocationField->Text().empty())
        return 0;
    std::string error;
    if (!PlcAccepts(plc, coilType, element, operandNumber, allocationField->Text(), error)) {
        ShowError(owner, error);
        FocusIfShown(allocationField);
        return -1;
    }
    // Normalised only after the PLC accepted it, so a refused text stays in the field as typed.
    SetIfDifferent(allocationField, NormalForm(allocationField->Text()));
    const std::string tag = tagField->Text();
    const std::string number = allocationField->Text();
    // A tag that is itself an allocation number cannot stand for another: if the PLC takes D0010
    // as a number, D0020 beside it is refused.
    if (IsAllocationNumber(plc, tag) && NormalForm(tag) != number) {
        MessageBox(LoadResString(sidCannotRedefine), LoadResString(sidError), mbOK, miError, owner);
        FocusIfShown(allocationField);
        return -1;
    }
    // This refusal, like those above, comes before the table is written, so a refused number
    // leaves the symbols alone.
    if (symbols && symbols->IsMultiplyDefined(tag, number)) {
        MessageBox(LoadResString(sidAlreadyAssigned), LoadResString(sidError), mbOK, miError, owner);
        FocusIfShown(allocationField);
        return -1;
    }
    // An address or a constant in the tag field names no tag to give the number to.
    if (symbols && KindOfOperandText(tag) == TOperandText::Name) {
        symbols->SetAllocationNumber(tag, number);
        AbsorbAddressEntry(symbols, tag, number);
        if (comment && comment->Text().empty())
            SetIfDifferent(comment, symbols->GetComment(tag));
    }
    return 0;
}

// Runs on each change of the tag, so it shows no message and refuses nothing; half-typed tags pass
// through here too.
void UpdateAllocationField(CLadder* ladder, TCustomEdit* tagField, TCustomEdit* allocationField, TMemo* comment)
{
    if (!tagField)
        return;
    const std::string tag = tagField->Text();
    if (tag.empty()) {
        // Clearing the comment fires its change handler, but UpdateCommentField ignores an empty
        // tag and a constant, so no stored comment is lost.
        SetIfDifferent(allocationField, "");
        SetIfDifferent(comment, "");
        ShowOn(allocationField, false);
        ShowOn(comment, false);
        return;
    }
    // A constant names no memory: no allocation number and no comment go with it.
    const bool constant = KindOfOperandText(tag) == TOperandText::Constant;
    if (constant) {
        SetIfDifferent(allocationField, "");
        SetIfDifferent(comment, "");
    }
    // This also brings back fields hidden earlier for an empty tag or a constant.
    ShowOn(allocationField, !constant);
    ShowOn(comment, !constant);
    if (constant)
        return;
    CSymbolTable* symbols = SymbolsOf(ladder);
    // A number the PLC knows is its own allocation number; other texts are looked up as tags. With
    // neither, the field keeps its text.
    if (IsAllocationNumber(PlcOf(ladder), tag))
        SetIfDifferent(allocationField, NormalForm(tag));
    else if (symbols)
        SetIfDifferent(allocationField, symbols->GetAllocationNumber(tag));
    // Filling the field fires the comment handler in turn, which for a name finds the table
    // already equal and writes nothing.
    if (symbols)
        SetIfDifferent(comment, symbols->GetComment(tag));
}

// Runs on each change of the comment, so the table follows the typing instead of waiting for the
// field to be left.
void UpdateCommentField(CLadder* ladder, TCustomEdit* tagField, TMemo* comment)
{
    CSymbolTable* symbols = SymbolsOf(ladder);
    if (!symbols || !tagField || !comment || tagField->Text().empty())
        return;
    switch (KindOfOperandText(tagField->Text())) {
    case TOperandText::Name:
        break;
    case TOperandText::Address:
        StoreAddressComment(symbols, NormalForm(tagField->Text()), comment->Text());
        return;
    default:
        return;
    }
    if (symbols->GetComment(tagField->Text()) != comment->Text())
        symbols->SetComment(tagField->Text(), comment->Text());
}

// The three edit controls must exist, since their handlers are assigned without a null check;
// handlers they had for these events are replaced.
void BindOperandRow(const TOperandRow& row, const TOperandRowContext& context)
{
    // The handlers hold copies because they outlive the references passed in.
    TOperandRow r = row;
    TOperandRowContext c = context;
    // The ladder is asked for on each event, so a row may be bound before its ladder is known.
    auto ladder = [c] { return c.ladder ? c.ladder() : nullptr; };
    r.Tag->OnChange = [r, ladder](TComponent*) { UpdateAllocationField(ladder(), r.Tag, r.AllocationNumber, r.Comment); };
    r.Comment->OnChange = [r, c, ladder](TComponent*) {
        // While the guard answers false, comment changes are not written to the table.
        if (c.commentGuard && !c.commentGuard())
            return;
        UpdateCommentField(ladder(), r.Tag, r.Comment);
    };
    // Both field handlers take the same arguments, so one lambda serves them. A missing coil type
    // becomes -1, with which PlcAccepts agrees without asking.
    auto call = [r, c, ladder](auto handler, int mode, int key) {
        return handler(c.owner, mode, r.Tag, r.AllocationNumber, r.Comment, c.coilType ? c.coilType() : -1, key, 0,
                       ladder(), c.element ? c.element() : nullptr, c.operandNumber ? c.operandNumber() : 0);
    };
    // An empty field also counts as accepted, because the handler answers 0 for it.
    r.Tag->OnExit = [c, call](TComponent*) {
        if (call(handleTagNameField, kFieldValidate, 0) != -1 && c.accepted)
            c.accepted();
    };
    r.AllocationNumber->OnExit = [c, call](TComponent*) {
        if (call(handleAllocationNumberField, kFieldValidate, 0) != -1 && c.accepted)
            c.accepted();
    };
    // Rows without the pick key stop here; their change and exit handlers are already in place.
    if (!c.pickKey)
        return;
    r.Tag->OnKeyDown = [call](TComponent*, TKeyCode& key, TShiftState) {
        if (key == kFieldPickKey)
            call(handleTagNameField, kFieldKey, kFieldPickKey);
    };
    r.AllocationNumber->OnKeyDown = [call](TComponent*, TKeyCode& key, TShiftState) {
        if (key == kFieldPickKey)
            call(handleAllocationNumberField, kFieldKey, kFieldPickKey);
    };
}

bool ValidateOperandRow(const TOperandRow& row, const TOperandRowContext& c)
{
    CLadder* ladder = c.ladder ? c.ladder() : nullptr;
    const int coilType = c.coilType ? c.coilType() : -1;
    const int number = c.operandNumber ? c.operandNumber() : 0;
    // The tag is checked first because it can fill in or rewrite the number that the second check
    // reads. If it is refused, the number is not checked, so the user gets one message at a time.
    if (handleTagNameField(c.owner, kFieldValidate, row.Tag, row.AllocationNumber, row.Comment, coilType, 0, 0, ladder,
                           c.element ? c.element() : nullptr, number) == -1)
        return false;
    return handleAllocationNumberField(c.owner, kFieldValidate, row.Tag, row.AllocationNumber, row.Comment, coilType,
                                       0, 0, ladder, c.element ? c.element() : nullptr, number) != -1;
}
