/*
 * Runs an edit dialog whose operands stand side by side in columns, with a count field after them,
 * all laid out from a TNvtDialogSpec. The constructor builds the controls once; Execute loads an
 * element into them, shows the dialog and writes the result back. While it is open, the chosen
 * Type button decides the coil type, and with it the working element, the data types offered and
 * the captions. OK stores the fields in the working element and runs the checks of the spec in
 * their given order. When they all pass, the values are kept in members, from which Execute fills
 * the caller's element.
 */
#include "dialogs/edit/nvt_column_dialog.h"
#include "dialogs/edit/edit_strings.h"
#include "dialogs/edit/nvt_dialog_support.h"

#include <algorithm>

#include "elements/rung_element.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "platform/system/message_box.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"

namespace {

enum : int {
    // then Integer, Double, Long
    sidInvalidRepeat = 613,
    sidOffsetsBothEmpty = 617,
};

// The coil table's bit of each data type (1 Word ... 4 Long).
const unsigned kColumnTypeBits[] = {0, 1, 2, 4, 8};
// Coil-table answers: no data type at all, or the element's own one.
enum : unsigned { kNoDataType = 255, kOwnDataType = 254 };

// Rows start at 22, 48, 74 and 100. The titles sit 4 lower, at 26, 52 and 104; the row at 74 has
// no title because it holds the Repeat boxes.
enum : int { kRowTop = 22, kRowHeight = 26, kFieldWidthGap = 6 };

} // namespace

// Creates controls without any element data: texts, button captions and visibility come from
// Execute, once the coil type and its group are known.
TNvtColumnDialog::TNvtColumnDialog(TComponent* owner, CLadder* ladder, const TNvtDialogSpec& spec)
    : TEditDialogFrame(owner, ladder), spec_(spec)
{
    SetName(spec.formName);
    SetCaption("Edit Coil Dialog");
    SetClientSize(spec.clientWidth, spec.clientHeight);

    // The titles fill the gap between the Type group and the first column. A group 100 wide puts
    // them at 116, and a first column at 200 then leaves them 80.
    const int titlesLeft = 8 + spec.typeGroupWidth + 8;
    const int titleWidth = spec.columnLeft - titlesLeft - 4;
    const int titleTops[] = {kRowTop + 4, kRowTop + kRowHeight + 4, kRowTop + 3 * kRowHeight + 4};
    MakeRowTitles(*this, titlesLeft, titleWidth, titleTops, Label1, Label2, Label4);

    // Created in the order the Tab key walks them.
    columns_.resize(spec.columns.size());
    // MakeColumn writes into columns_[i], so the vector must have its full size before this loop.
    for (std::size_t i = 0; i < spec.columns.size(); ++i)
        MakeColumn(int(i), spec.columnLeft + int(i) * spec.columnStep);

    const TNvtCountSpec& count = spec.count;
    // The count field stands where one more column would begin and takes the remaining width less
    // a margin of 8.
    const int countLeft = spec.columnLeft + int(spec.columns.size()) * spec.columnStep;
    const int countWidth = spec.clientWidth - countLeft - 8;
    CountLabel = CreateControl<TLabel>(this, count.label, countLeft, 6, countWidth, 13);
    CountLabel->SetCaption(count.labelText);
    CountField = CreateControl<TEdit>(this, count.field, countLeft, kRowTop, countWidth, 21);
    if (count.maxLength > 0)
        CountField->SetMaxLength(count.maxLength);
    CountField->OnExit = [this](TComponent*) { CountFieldExit(); };

    // The group in use is not known yet, so there are buttons enough for the largest one. Groups
    // of 2 and 4 types give 4 buttons and a box 24 + 20 * 4 = 104 high; Execute hides the surplus.
    std::size_t buttonCount = 0;
    for (const auto& group : spec.groups)
        buttonCount = std::max(buttonCount, group.size());
    const int typeHeight = 24 + 20 * int(buttonCount);
    GroupBox1 = CreateControl<TGroupBox>(this, "GroupBox1", 8, 6, spec.typeGroupWidth, typeHeight);
    GroupBox1->SetCaption("Type:");
    for (std::size_t i = 0; i < buttonCount; ++i) {
        // Numbers have two digits: i = 8 gives RdoType09 and i = 9 gives RdoType10.
        const std::string name = (i < 9 ? "RdoType0" : "RdoType") + std::to_string(i + 1);
        TRadioButton* b = CreateControl<TRadioButton>(GroupBox1, name, 8, 18 + 20 * int(i), spec.typeGroupWidth - 14, 17);
        b->SetCaption(name);
        b->OnClick = [this](TComponent*) { ChangeCoilType(); };
        buttons_.push_back(b);
    }
    // Reads the tab place of the Type group, so it has to come after the group is created.
    if (count.tabAfterTypes)
        CountField->SetTabOrder(GroupBox1->TabOrder());
    GrpDataType = CreateControl<TGroupBox>(this, "GrpDataType", 8, 6 + typeHeight + 6, spec.typeGroupWidth, 48);
    GrpDataType->SetCaption("Data Type:");
    CboDataTypeComboBox = CreateControl<TComboBox>(GrpDataType, "CboDataTypeComboBox", 8, 18, 104, 21);
    CboDataTypeComboBox->SetStyle(csDropDownList);

    MakeDialogButtons(*this, spec.clientWidth - 3 * 88 - 4, spec.clientHeight - 33, CmdOK, CmdCancel, CmdHelp);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };
}

TNvtColumnDialog::~TNvtColumnDialog() = default;

// Builds one column and ties its row to the working element. A column with a negative repeatFlag
// gets no Repeat box, which is why other methods test c.Repeat before they use it.
void TNvtColumnDialog::MakeColumn(int i, int left)
{
    const TNvtColumnSpec& spec = spec_.columns[std::size_t(i)];
    const std::string key = spec.key;
    const int width = spec_.columnStep - kFieldWidthGap;
    TColumn& c = columns_[std::size_t(i)];
    c.Heading = CreateControl<TLabel>(this, spec.heading, left, 6, width - 24, 13);
    c.Heading->SetCaption(key);
    const TOperandRow row = MakeOperandRow(*this, c.Heading, key, left, kRowTop, width, kRowTop + 3 * kRowHeight);
    c.Tag = row.Tag, c.AllocationNumber = row.AllocationNumber, c.Comment = row.Comment;
    if (spec.repeatFlag >= 0) {
        c.RepeatDisplay = CreateControl<TLabel>(this, "Txt" + key + "RepeatDisplay", left + width - 12, 6, 12, 13);
        c.RepeatDisplay->SetCaption("-");
        c.Repeat = CreateControl<TCheckBox>(this, "Chk" + key + "Repeat", left, kRowTop + 2 * kRowHeight + 2, width, 17);
        c.Repeat->SetCaption("Repeat");
        c.Repeat->SetTabOrder(c.Comment->TabOrder());   // between the allocation number and the comment
        c.Repeat->OnClick = [this, i](TComponent*) { RepeatClicked(i); };
    }
    // The row receives StoreControls so that it can bring the working element up to date with all
    // the fields, not just its own.
    BindStoredRow(row, RowContext(i), [this] { StoreControls(); });
    NameColumnMembers(spec, c);
}

// Copies the column's controls to the members named after S1, S2, D1 and D2, which the OK steps
// use for the Repeat boxes of S1 and D1. A column with another key is reached through columns_
// alone. It must run after the Repeat box is made, or the copied pointers would miss it.
void TNvtColumnDialog::NameColumnMembers(const TNvtColumnSpec& spec, const TColumn& c)
{
    const std::string key = spec.key;
    if (key == "S1") {
        TxtS1Tag = c.Tag, TxtS1AllocationNumber = c.AllocationNumber, MemS1Comment = c.Comment;
        ChkS1Repeat = c.Repeat, TxtS1RepeatDisplay = c.RepeatDisplay;
    } else if (key == "S2") {
        TxtS2Tag = c.Tag, TxtS2AllocationNumber = c.AllocationNumber, MemS2Comment = c.Comment;
        ChkS2Repeat = c.Repeat, TxtS2RepeatDisplay = c.RepeatDisplay;
    } else if (key == "D1") {
        TxtD1Tag = c.Tag, TxtD1AllocationNumber = c.AllocationNumber, MemD1Comment = c.Comment;
        ChkD1Repeat = c.Repeat, TxtD1RepeatDisplay = c.RepeatDisplay;
    } else if (key == "D2") {
        TxtD2Tag = c.Tag, TxtD2AllocationNumber = c.AllocationNumber, MemD2Comment = c.Comment;
    }
}

TOperandRow TNvtColumnDialog::Row(int i) const
{
    const TColumn& c = columns_[std::size_t(i)];
    return TOperandRow{c.Heading, c.Tag, c.AllocationNumber, c.Comment};
}

// Hands over functions instead of values, so the row asks for the coil type and the element at the
// moment of use and follows a change of the Type button.
TOperandRowContext TNvtColumnDialog::RowContext(int i)
{
    return MakeRowContext(this, [this] { return int(GetCoilType()); }, [this] { return GetElement(); },
                          spec_.columns[std::size_t(i)].operand);
}

// Without a PLC only the types marked Always are offered.
bool TNvtColumnDialog::IsOffered(const TNvtTypeSpec& type) const
{
    CPlc* plc = Plc();
    switch (type.offer) {
    case TNvtOffer::Always: return true;
    case TNvtOffer::DoubleWordCompare: return plc && plc->Features().doubleWordCompare;
    case TNvtOffer::IndirectBitMoves: return plc && plc->Features().indirectBitMoves;
    case TNvtOffer::FamilyKnows: return plc && plc->IsValidInstructionCode(type.coilType);
    }
    return false;
}

// Searches the current group alone, so a code of another group gives null, as does an empty group.
const TNvtTypeSpec* TNvtColumnDialog::TypeSpec(uint16_t coilType) const
{
    for (const TNvtTypeSpec& type : Group())
        if (type.coilType == coilType)
            return &type;
    return nullptr;
}

// The last type of the group is the answer when no earlier button is checked: with three types,
// only the first two buttons are asked. A dialog without types keeps the code it was opened with,
// and that also avoids calling back() on an empty vector.
uint16_t TNvtColumnDialog::GetCoilType() const
{
    const std::vector<TNvtTypeSpec>& group = Group();
    if (group.empty())
        return ownCoilType_;
    for (std::size_t i = 0; i + 1 < group.size(); ++i)
        if (buttons_[i]->Checked())
            return group[i].coilType;
    return group.back().coilType;
}

// The element depends on the chosen button, so ask again after a type change instead of keeping
// the pointer.
CRungElement* TNvtColumnDialog::GetElement()
{
    return WorkingElementFor(GetCoilType());
}

// Rebuilds the list from the family's answer, a set of bits: 5 is 1 + 4 and offers types 1 and 3,
// Word and Double. An unchanged answer leaves the list alone, and with it the user's choice. When
// no type is offered, the list and its group are hidden.
void TNvtColumnDialog::FillDataTypeCombo()
{
    const unsigned answer = Plc() ? Plc()->GetValidDataType(GetCoilType()) : 0;
    if (answer == rememberedAnswer_)
        return;
    CboDataTypeComboBox->Items().Clear();
    // 254 stands for the element's own data type alone: nothing to offer when it has none.
    unsigned bits = answer;
    // An element of type 3 gets bit 4, so Double is its single entry. The range test also keeps
    // the index inside the five-entry table.
    if (answer == kOwnDataType)
        bits = dataType_ >= 1 && dataType_ <= 4 ? kColumnTypeBits[dataType_] : 0;
    const bool shown = bits != 0 && bits != kNoDataType;
    if (shown) {
        for (int type = 1; type <= 4; ++type)
            if (bits & kColumnTypeBits[type])
                CboDataTypeComboBox->Items().Add(LoadResString(sidWord + type - 1));
        int selected = -1;
        // The data type held so far stays selected if the new list still has it; otherwise IndexOf
        // finds nothing and the first entry is taken.
        if (dataType_ >= 1 && dataType_ <= 4)
            selected = CboDataTypeComboBox->Items().IndexOf(LoadResString(sidWord + dataType_ - 1));
        CboDataTypeComboBox->SetItemIndex(selected >= 0 ? selected : 0);
    }
    CboDataTypeComboBox->SetVisible(shown);
    GrpDataType->SetVisible(shown);
    rememberedAnswer_ = answer;
}

// Goes by the entry's text, because positions shift with the types offered: in a list of Word and
// Double, index 1 is type 3. An empty list or no selection gives 0.
int TNvtColumnDialog::GetSelectedDataType() const
{
    const int i = CboDataTypeComboBox->ItemIndex();
    if (i < 0 || i >= CboDataTypeComboBox->Items().Count())
        return 0;
    const std::string text = CboDataTypeComboBox->Items()[i];
    for (int type = 1; type <= 4; ++type)
        if (text == LoadResString(sidWord + type - 1))
            return type;
    return 0;
}

void TNvtColumnDialog::StoreDataType()
{
    if (CRungElement* element = GetElement())
        element->SetDataType(CRungElement::DATATYPE(GetSelectedDataType()));
}

// Copies the tag texts, the Repeat marks and the count to the working element. The repeatFlag test
// matches the one in MakeColumn, so Repeat is not read where no box was made.
void TNvtColumnDialog::StoreOperands()
{
    CRungElement* element = GetElement();
    if (!element)
        return;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const TNvtColumnSpec& spec = spec_.columns[i];
        element->SetOperand(spec.operand, columns_[i].Tag->Text());
        if (spec.repeatFlag >= 0)
            element->SetRepeatFlag(uint8_t(spec.repeatFlag), columns_[i].Repeat->Checked());
    }
    element->SetOperand(spec_.count.operand, CountField->Text());
}

// The working element lags behind the fields until this runs, so a check that reads the element
// has to call it first.
void TNvtColumnDialog::StoreControls()
{
    StoreDataType();
    StoreOperands();
}

void TNvtColumnDialog::ChangeCoilType()
{
    // Must be read before the list is rebuilt: FillDataTypeCombo uses dataType_ to select the same
    // type again under the new coil type.
    dataType_ = GetSelectedDataType();
    if (spec_.dataTypesForFirstTwoOnly)
        CboDataTypeComboBox->SetVisible(buttons_[0]->Checked() || buttons_[1]->Checked());
    FillDataTypeCombo();
    UpdateCaption();
}

// Title and help number are settled separately: each comes from the type's entry when that is not
// 0, and from the element otherwise. A column or count with a negative promptIndex keeps the
// heading it was built with.
void TNvtColumnDialog::UpdateCaption()
{
    const uint16_t code = GetCoilType();
    const TNvtTypeSpec* type = TypeSpec(code);
    CRungElement* element = GetElement();
    if (type && type->title)
        SetCaption(LoadResString(type->title));
    else if (element)
        SetCaption(element->GetCoilDescription());
    if (type && type->help)
        SetHelpContextNumber(type->help);
    else if (element)
        SetHelpContextNumber(element->GetHelpId());
    if (!element)
        return;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (spec_.columns[i].promptIndex >= 0)
            columns_[i].Heading->SetCaption(element->GetOperandPrompt(spec_.columns[i].promptIndex));
    if (spec_.count.promptIndex >= 0)
        CountLabel->SetCaption(element->GetOperandPrompt(spec_.count.promptIndex));
}

void TNvtColumnDialog::RepeatClicked(int i)
{
    const TColumn& c = columns_[std::size_t(i)];
    // A click can arrive before Execute has sized the vector.
    if (repeats_.size() < columns_.size())
        repeats_.resize(columns_.size());
    // This is how a changed mark reaches the caller: CmdOKClick copies the texts but not the
    // marks, and Execute writes repeats_ back.
    repeats_[std::size_t(i)] = c.Repeat->Checked();
    c.RepeatDisplay->SetCaption(c.Repeat->Checked() ? "R" : "-");
}

// Accepts null, as for a column without a Repeat box, and passes over a control that cannot take
// the focus.
void TNvtColumnDialog::Focus(TWinControl* control)
{
    if (control && control->CanFocus())
        control->SetFocus();
}

void TNvtColumnDialog::ShowErrorText(const std::string& text, const char* caption)
{
    MessageBox(text, caption ? std::string(caption) : LoadResString(sidError), mbOK, miError, this);
}

// True when the count field is empty or the family accepts it; a refusal shows the family's text.
bool TNvtColumnDialog::CountAccepted()
{
    const std::string text = CountField->Text();
    // Without a PLC there is nothing to check against, so any count passes.
    if (text.empty() || !Plc())
        return true;
    std::string error;
    bool valid = false;
    // Some counts can be judged only together with the other operands, and then the whole element
    // is checked. The rest are checked by coil type and text alone, without touching the working
    // element.
    if (spec_.count.checkOnElement) {
        // The count is checked in the instruction it belongs to, as the fields stand.
        StoreControls();
        // Without a working element the check falls back to the plain text.
        if (CRungElement* element = GetElement())
            valid = Plc()->IsOperandValid(nullptr, spec_.count.operand, element, error, false);
        else
            valid = Plc()->IsOperandValid(spec_.count.operand, GetCoilType(), text, error);
    } else {
        valid = Plc()->IsOperandValid(spec_.count.operand, GetCoilType(), text, error);
    }
    if (!valid)
        ShowErrorText(error);
    return valid;
}

void TNvtColumnDialog::CountFieldExit()
{
    // A refusal on leaving the field is a hint only: the focus goes where the user sent it.
    CountAccepted();
}

bool TNvtColumnDialog::AnyRepeatChecked() const
{
    for (const TColumn& c : columns_)
        if (c.Repeat && c.Repeat->Checked())
            return true;
    return false;
}

// Checks the run of operands that starts at the column's allocation number. A column without a
// rangeUnit, or a dialog without a PLC, passes.
bool TNvtColumnDialog::RangeCheck(int i)
{
    const TNvtColumnSpec& spec = spec_.columns[std::size_t(i)];
    const TColumn& c = columns_[std::size_t(i)];
    if (!Plc() || !spec.rangeUnit)
        return true;
    // The count applies to repeated columns alone: with count 10, S1 repeated and D1 not, S1 is
    // checked with "10" and D1 with an empty count.
    const std::string count = c.Repeat && c.Repeat->Checked() ? CountField->Text() : std::string();
    std::string error;
    if (Plc()->CheckOperandRun(c.AllocationNumber->Text(), count, spec.rangeUnit(GetCoilType()), error))
        return true;
    Focus(c.AllocationNumber);
    ShowErrorText(error);
    return false;
}

// Carries out one step of the OK sequence; false stops the sequence and keeps the dialog open.
// Which steps run, and in what order, is up to the spec.
bool TNvtColumnDialog::RunOkStep(TNvtOkStep step)
{
    switch (step) {
    case TNvtOkStep::FieldHandlers:
        // Stops at the first row refused, so the user deals with one at a time.
        for (int i = 0; i < ColumnCount(); ++i)
            if (!ValidateOperandRow(Row(i), RowContext(i)))
                return false;
        return true;
    case TNvtOkStep::CountValid:
        if (CountAccepted())
            return true;
        Focus(CountField);
        return false;
    case TNvtOkStep::InputChecks:
        // The columns are checked in the spec's own order, which decides the one reported first.
        // An optional column left empty is skipped.
        for (int i : spec_.inputCheckOrder) {
            const TColumn& c = columns_[std::size_t(i)];
            if (spec_.columns[std::size_t(i)].optional && c.Tag->Text().empty())
                continue;
            if (!CRungElement::InputCheck(c.Tag, c.AllocationNumber, Plc(), Symbols(), this))
                return false;
        }
        return true;
    case TNvtOkStep::LumivexRanges:
        if (!Plc() || !Plc()->Features().operandRunsChecked)
            return true;
        for (int i = 0; i < ColumnCount(); ++i)
            if (!RangeCheck(i))
                return false;
        return true;
    case TNvtOkStep::OptionalAssigned:
        for (int i = 0; i < ColumnCount(); ++i) {
            const TColumn& c = columns_[std::size_t(i)];
            if (!spec_.columns[std::size_t(i)].optional || c.Tag->Text().empty())
                continue;
            // Asks the symbol table, not the number field of the row: a tag without a number in
            // the table is refused even if the field shows one. Without a symbol table every
            // filled optional column is refused.
            if (Symbols() && !Symbols()->GetAllocationNumber(c.Tag->Text()).empty())
                continue;
            ShowErrorText(LoadResString(sidAllocationNumberNotAssigned));
            Focus(c.AllocationNumber);
            return false;
        }
        return true;
    // One filled optional column is enough. If all are empty, the first of them gets the focus; a
    // spec without optional columns passes.
    case TNvtOkStep::OptionalNotBothEmpty: {
        TEdit* first = nullptr;
        for (int i = 0; i < ColumnCount(); ++i) {
            if (!spec_.columns[std::size_t(i)].optional)
                continue;
            if (!columns_[std::size_t(i)].Tag->Text().empty())
                return true;
            if (!first)
                first = columns_[std::size_t(i)].Tag;
        }
        if (!first)
            return true;
        ShowErrorText(LoadResString(sidOffsetsBothEmpty));
        Focus(first);
        return false;
    }
    case TNvtOkStep::RepeatedConstant:
        for (int i = 0; i < ColumnCount(); ++i) {
            const TColumn& c = columns_[std::size_t(i)];
            if (!spec_.columns[std::size_t(i)].refuseRepeatedConstant || !c.Repeat || !c.Repeat->Checked())
                continue;
            CRungElement* element = GetElement();
            // A constant shows no allocation number: its own text tells.
            const std::string text = c.AllocationNumber->Text().empty() ? c.Tag->Text() : c.AllocationNumber->Text();
            // Only an operand that the element classes as type 20 is refused; with no working
            // element the column is passed over.
            if (!element || element->NvtGetOperandType(text) != 20)
                continue;
            ShowErrorText(LoadResString(sidInvalidRepeat));
            Focus(c.Repeat);
            return false;
        }
        return true;
    // Together with CountWithoutRepeat this makes Repeat and count go hand in hand: a ticked box
    // with an empty count is refused here, a count of 5 with no box ticked is refused there. The
    // count is tested as text, so "0" is a count given.
    case TNvtOkStep::RepeatWithoutCount:
        if (!AnyRepeatChecked() || !CountField->Text().empty())
            return true;
        ShowErrorText(LoadResString(sidInvalidRepeat));
        Focus(ChkS1Repeat);
        return false;
    case TNvtOkStep::CountWithoutRepeat:
        if (AnyRepeatChecked() || CountField->Text().empty())
            return true;
        ShowErrorText(LoadResString(sidInvalidRepeat));
        Focus(ChkS1Repeat);
        return false;
    // Acts on the symbol table at once and is not taken back if a later step refuses, so steps
    // that can refuse belong before it.
    case TNvtOkStep::Symbols:
        UpdateSymbols();
        return true;
    // A warning only: the sequence goes on after the message. It needs Repeat boxes on both S1 and
    // D1.
    case TNvtOkStep::WarnSourceOnlyRepeat:
        if (ChkS1Repeat && ChkD1Repeat && ChkS1Repeat->Checked() && !ChkD1Repeat->Checked())
            MessageBox(LoadResString(sidInvalidRepeat), LoadResString(sidWarning), mbOK, miWarning, this);
        return true;
    }
    return true;
}

// Hands the rows over in column order, so where two columns share a tag the later row is handled
// last.
void TNvtColumnDialog::UpdateSymbols()
{
    for (int i = 0; i < ColumnCount(); ++i)
        StoreRowSymbol(Symbols(), Row(i));
}

// Stores first, because several steps read the working element. On a refusal it returns before the
// members are set, so texts_ and countText_ still hold what was loaded.
void TNvtColumnDialog::CmdOKClick()
{
    StoreControls();
    for (TNvtOkStep step : spec_.okSteps) {
        if (!RunOkStep(step)) {
            RefuseClose();
            return;
        }
    }
    // Execute takes its result from these members once the dialog has closed, so a value not
    // copied here would be lost.
    dataType_ = GetSelectedDataType();
    for (std::size_t i = 0; i < columns_.size(); ++i)
        texts_[i] = columns_[i].Tag->Text();
    countText_ = CountField->Text();
}

void TNvtColumnDialog::CmdHelpClick()
{
    ShowHelp(GetCoilType());
}

// Returns 1 after OK and 2 when the user cancels or there is no element. The caller's coilType is
// set only after OK, and the edited values are written to element at that point.
int TNvtColumnDialog::Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType)
{
    if (!element)
        return 2;
    Begin(symbols);
    ownCoilType_ = coilType;
    group_ = 0;
    // Finds the group that holds the opened code; if several do, the last one wins. A code in no
    // group leaves group 0.
    for (std::size_t g = 0; g < spec_.groups.size(); ++g)
        for (const TNvtTypeSpec& type : spec_.groups[g])
            if (type.coilType == coilType)
                group_ = int(g);
    SetHelpContextNumber(element->GetHelpId());
    dataType_ = element->GetDataType();
    // Checking a button below can run ChangeCoilType, which overwrites dataType_ with whatever the
    // list shows at that time. The loaded type is kept here and put back before the list is
    // filled.
    const int loadedDataType = dataType_;

    texts_.assign(columns_.size(), std::string());
    repeats_.assign(columns_.size(), false);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const TNvtColumnSpec& spec = spec_.columns[i];
        const std::string text = element->GetOperand(spec.operand);
        // An operand marked as not set appears as an empty field, and after OK it goes back as
        // empty text.
        texts_[i] = IsUnsetOperand(text) ? std::string() : text;
        if (spec.repeatFlag >= 0)
            repeats_[i] = element->GetRepeatFlag(uint8_t(spec.repeatFlag));
    }
    countText_ = element->GetOperand(spec_.count.operand);
    if (IsUnsetOperand(countText_))
        countText_.clear();

    // Buttons of the group, each shown when the family offers it; the one of the code opened with
    // is chosen even when hidden, so that the element keeps its code.
    const std::vector<TNvtTypeSpec>& group = Group();
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        TRadioButton* b = buttons_[i];
        // The buttons were made for the largest group; those beyond this one are hidden.
        if (i >= group.size()) {
            b->SetVisible(false);
            continue;
        }
        b->SetCaption(LoadResString(group[i].buttonCaption));
        b->SetVisible(IsOffered(group[i]));
    }
    for (std::size_t i = 0; i < group.size(); ++i)
        if (group[i].coilType == coilType)
            buttons_[i]->SetChecked(true);

    dataType_ = loadedDataType;
    // Lets a nonzero answer rebuild the list even if it equals the one from the last run. That
    // matters for the answer 254, where the entry depends on the element's data type.
    rememberedAnswer_ = 0;
    FillDataTypeCombo();
    UpdateCaption();

    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const TColumn& c = columns_[i];
        c.Tag->SetText(texts_[i]);
        if (c.Repeat) {
            c.Repeat->SetChecked(repeats_[i]);
            c.RepeatDisplay->SetCaption(repeats_[i] ? "R" : "-");
        }
        // An empty operand has no allocation number or comment to show.
        if (texts_[i].empty()) {
            c.AllocationNumber->SetVisible(false);
            c.Comment->SetVisible(false);
        }
    }
    CountField->SetText(countText_);

    if (ShowModal() != mrOk)
        return 2;
    // Writes from the members that CmdOKClick and RepeatClicked filled, not from the controls.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const TNvtColumnSpec& spec = spec_.columns[i];
        element->SetOperand(spec.operand, texts_[i]);
        if (spec.repeatFlag >= 0)
            element->SetRepeatFlag(uint8_t(spec.repeatFlag), repeats_[i]);
    }
    element->SetOperand(spec_.count.operand, countText_);
    element->SetDataType(CRungElement::DATATYPE(dataType_));
    // Read from the buttons last, so the caller learns of a type changed in the dialog.
    coilType = GetCoilType();
    return 1;
}
