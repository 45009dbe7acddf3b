/*
 * Runs the modal operand dialogs for coils with one to eight operands. Execute copies the caller's
 * element into a working element and InitializeDialog fills the controls from it; accepted field
 * exits and OK write the controls back to the working element. The caller's element and coil type
 * change only after ShowModal returns mrOk, and tags go to the symbol table in SaveOperandRows,
 * the last step of an OK handler. The working element is looked up afresh through GetCoilType, so
 * a type change can switch it. Constructors run level by level, each appending its own row to
 * rows_.
 */
#include "dialogs/edit/operand_fields.h"
#include "dialogs/edit/edit_operand_coil.h"

#include <algorithm>

#include "dialogs/edit/edit_strings.h"
#include "elements/basic/instruction_limits.h"
#include "elements/basic/lumivex_range_rules.h"
#include "elements/rung_element.h"
#include "families/tesrin/tesrin.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "platform/system/message_box.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"

namespace {

// The one-operand OK handler gives these two types checks of their own: JDISP by how many the
// program holds, TTIM by the Lumivex rules.
enum : uint16_t { ctJdisp = 1160, ctTtim = 1285 };
constexpr int kJdispLimit = 8;

// Layout: the Type and Data Type frames on the left, the captions of the three fields, then one
// column per operand row.
constexpr int kOperandCoilFirstColumn = 268, kOperandCoilColumnStep = 128, kColumnWidth = 120, kFormHeight = 268;

// The instructions whose Lumivex checks each level's OK handler runs; the checks themselves are
// the element rules' (range rows and instruction limits).
struct TLevelChecks {
    // Compared with the argument of LevelOkClick, so a type is found only under the level whose OK
    // handler runs for it.
    int level;
    std::vector<uint16_t> coilTypes;
};
// Keep one entry per level, since the lookup stops at the first entry with the level asked for.
// Levels 6 to 8 have no entry, so their OK handlers run no Lumivex checks.
const TLevelChecks kLevelChecks[] = {
    {2, {1105, 1111, 1112, 1286}},
    {3, {1096, 1113, 1114, 1115, 1116, 1135, 1136, 1272, 1277, 1287}},
    {4, {1102, 1267, 1279, 1280, 1281, 1282}},
    {5, {1260}},
};

// Coil type 1113 gives true at level 3 and false at level 2, whose list does not hold it; level 7
// matches no entry and falls out of the loop to false.
bool LevelChecks(int level, uint16_t coilType)
{
    for (const TLevelChecks& row : kLevelChecks)
        if (row.level == level)
            return std::find(row.coilTypes.begin(), row.coilTypes.end(), coilType) != row.coilTypes.end();
    return false;
}

// Data-type bits of the family's coil table by data type 1..4.
constexpr unsigned char kTypeBits[] = {0, 1, 2, 4, 8};

} // namespace

// Builds the controls common to the levels, then row 1. Both group boxes must exist before that:
// AddTypeButton uses GroupBox1 as parent and AddOperandRow reads the tab order of GrpDataType.
TEdit1OperandCoil::TEdit1OperandCoil(TComponent* owner, CLadder* ladder) : TEditDialogFrame(owner, ladder)
{
    SetName("Edit1OperandCoil");
    SetCaption("Edit Coil Dialog");
    GroupBox1 = CreateControl<TGroupBox>(this, "GroupBox1", 8, 8, 120, 176);
    GroupBox1->SetCaption("Type:");
    TRadioButton** buttons[] = {&RdoType01, &RdoType02, &RdoType03, &RdoType04, &RdoType05};
    for (int i = 0; i < 5; ++i)
        *buttons[i] = AddTypeButton(i + 1);
    GrpDataType = CreateControl<TGroupBox>(this, "GrpDataType", 8, 192, 120, 48);
    GrpDataType->SetCaption("Data Type:");
    GrpDataType->SetVisible(false);
    CboDataTypeComboBox = CreateControl<TComboBox>(this, "CboDataTypeComboBox", 8, 18, 104, 21);
    CboDataTypeComboBox->SetParent(GrpDataType);
    CboDataTypeComboBox->SetStyle(csDropDownList);
    // A new data type reaches the working element at once, before any OK.
    CboDataTypeComboBox->OnClick = [this](TComponent*) { StoreDataType(); };
    Label1 = CreateControl<TLabel>(this, "Label1", 136, 32, 122, 13);
    Label1->SetCaption("Tag Name:");
    Label2 = CreateControl<TLabel>(this, "Label2", 136, 60, 122, 13);
    Label2->SetCaption("Allocation Number:");
    Label4 = CreateControl<TLabel>(this, "Label4", 136, 88, 122, 13);
    Label4->SetCaption("Tag Name Comment:");
    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 136, kFormHeight - 33, 81, 25);
    CmdOK->SetKind(bkOK);
    // The lambda calls the virtual method at click time, so the handler of the most derived class
    // runs although the binding is made here.
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", 224, kFormHeight - 33, 81, 25);
    CmdCancel->SetKind(bkCancel);
    CmdCancel->SetCaption("Cancel");
    CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", 312, kFormHeight - 33, 81, 25);
    CmdHelp->SetKind(bkHelp);
    CmdHelp->SetCaption("&Help");
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };
    AddOperandRow(1);
}

TEdit1OperandCoil::~TEdit1OperandCoil() = default;

// Buttons start hidden with their control name as caption, so a dialog that offers several types
// has to show and label them. The name takes a single digit, so n must stay within 1 to 9. Button
// 7 starts at 4 + 22 * 7 = 158 and ends at 175, just inside the frame's height of 176.
TRadioButton* TEdit1OperandCoil::AddTypeButton(int n)
{
    const std::string name = std::string("RdoType0") + char('0' + n);
    auto* b = CreateControl<TRadioButton>(this, name, 8, 4 + 22 * n, 104, 17);
    b->SetParent(GroupBox1);
    b->SetCaption(name);
    b->SetVisible(false);
    b->OnClick = [this](TComponent*) { ChangeCoilType(); };
    return b;
}

// Rows must be added in ascending order without gaps: push_back appends, and Row(k) reads position
// k - 1. Each call also resizes the form to fit its row. Row 2 starts at 268 + 128 = 396 and makes
// the form 396 + 120 + 8 = 524 wide.
void TEdit1OperandCoil::AddOperandRow(int k)
{
    const std::string n = std::to_string(k);
    const int x = kOperandCoilFirstColumn + (k - 1) * kOperandCoilColumnStep;
    TOperandRow row;
    row.Prompt = CreateControl<TLabel>(this, "LblOperand" + n + "Prompt", x, 10, kColumnWidth, 13);
    row.Prompt->SetCaption("S" + n);
    row.Tag = CreateControl<TEdit>(this, "TxtOperand" + n + "Tag", x, 28, kColumnWidth, 21);
    row.Tag->SetMaxLength(20);
    row.Tag->SetShowHint(true);
    row.AllocationNumber = CreateControl<TEdit>(this, "TxtOperand" + n + "AllocationNumber", x, 56, kColumnWidth, 21);
    row.AllocationNumber->SetShowHint(true);
    row.Comment = CreateControl<TMemo>(this, "MemOperand" + n + "Comment", x, 84, kColumnWidth, 136);
    row.Comment->SetMaxLength(80);
    row.Comment->SetShowHint(true);
    rows_.push_back(row);
    SetClientSize(x + kColumnWidth + 8, kFormHeight);
    // Tab reads the dialog as it stands: the Type choice on the left, the operands column by
    // column, then the Data Type below the Type and the buttons along the bottom.
    for (TWinControl* field : {static_cast<TWinControl*>(row.Tag), static_cast<TWinControl*>(row.AllocationNumber),
                               static_cast<TWinControl*>(row.Comment)})
        field->SetTabOrder(GrpDataType->TabOrder());

    // The handlers copy row instead of referring to it. A reference to this local would dangle
    // once the method returns, and one into rows_ could dangle when a later push_back moves the
    // vector.
    row.Tag->OnChange = [this, row](TComponent*) { UpdateAllocationField(row.Tag, row.AllocationNumber, row.Comment); };
    row.Comment->OnChange = [this, row](TComponent*) { UpdateCommentField(row.Tag, row.AllocationNumber, row.Comment); };
    // Coil type, element and operand number are read when the event fires, not when the row is
    // built, so they follow a type change or an override of GetOperandIndexOfControl.
    auto call = [this, row](auto handler, int mode, int key) {
        return handler(this, mode, row.Tag, row.AllocationNumber, row.Comment, int(GetCoilType()), key, 0, Ladder(),
                       GetElement(), GetOperandIndexOfControl(row.Tag->ComponentIndex()));
    };
    // A result of -1 means the field was refused and skips the store. An accepted field stores the
    // whole dialog, not just this row.
    row.Tag->OnExit = [this, call](TComponent*) {
        if (call(handleTagNameField, kFieldValidate, 0) != -1)
            StoreControls();
    };
    row.AllocationNumber->OnExit = [this, call](TComponent*) {
        if (call(handleAllocationNumberField, kFieldValidate, 0) != -1)
            StoreControls();
    };
    // The pick key goes to the same handler in key mode; its result is not used, and nothing is
    // stored here.
    row.Tag->OnKeyDown = [call](TComponent*, TKeyCode& key, TShiftState) {
        if (key == kFieldPickKey)
            call(handleTagNameField, kFieldKey, kFieldPickKey);
    };
    row.AllocationNumber->OnKeyDown = [call](TComponent*, TKeyCode& key, TShiftState) {
        if (key == kFieldPickKey)
            call(handleAllocationNumberField, kFieldKey, kFieldPickKey);
    };
}

// ---- framework operations ----

void TEdit1OperandCoil::LoadElement(CRungElement* edited)
{
    // With either element missing nothing is copied, and the dialog shows whatever the working
    // element holds.
    CRungElement* working = GetElementForCoilType(coilType_);
    if (working && edited)
        *working = *edited;
}

void TEdit1OperandCoil::StoreElement(CRungElement* edited, CRungElement* working)
{
    if (edited && working)
        *edited = *working;
}

// Returns the type Execute was given, whichever Type button is on. A dialog that switches types
// has to override this, since GetElement, the data-type list, the OK checks and the stored result
// follow it.
uint16_t TEdit1OperandCoil::GetCoilType()
{
    return coilType_;
}

int TEdit1OperandCoil::Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType)
{
    if (!element)
        return 2;
    Begin(symbols);
    SetHelpContextNumber(element->GetHelpId());
    // Set before LoadElement and InitializeDialog, which find the working element through it.
    coilType_ = coilType;
    LoadElement(element);
    InitializeDialog();
    if (ShowModal() != mrOk)
        return 2;
    // resultCoilType_ was saved by StoreCoilType while the dialog was open. An override of
    // CmdOKClick must therefore reach StoreControls or SaveOperandRows before it lets the dialog
    // close, or an old code is returned here.
    element->DestroyOperand();
    StoreElement(element, GetElementForCoilType(uint16_t(resultCoilType_)));
    coilType = uint16_t(resultCoilType_);
    return 1;
}

void TEdit1OperandCoil::InitializeDialog()
{
    CRungElement* element = GetElement();
    // Remembered before SetupTypeButtons, because an override of that method may change which
    // element GetElement returns. The element found afterwards gets this data type, and
    // FillDataTypeCombo then selects it.
    const CRungElement::DATATYPE dataType = element ? element->GetDataType() : CRungElement::dtNone;
    SetupTypeButtons();
    if ((element = GetElement()) != nullptr)
        element->SetDataType(dataType);
    FillDataTypeCombo();
    UpdateCaption();
    FillOperandRows(1, GetOperandRowCount());
    // The dialog opens for its first operand: typing goes there.
    if (!rows_.empty() && rows_.front().Tag->CanFocus())
        SetActiveControl(rows_.front().Tag);
}

// Only a single character counts: "(" is an operator, while "+1" and an empty text are not.
bool TEdit1OperandCoil::IsOperatorSymbol(const std::string& text)
{
    return text.size() == 1 && std::string("+-*/=()").find(text[0]) != std::string::npos;
}

// A refused tag name ends the check before the allocation number is looked at. The operand number
// passed on can differ from k in a dialog that scrolls its rows.
bool TEdit1OperandCoil::ValidateRow(int k)
{
    const TOperandRow& row = Row(k);
    const int number = GetOperandIndexOfControl(row.Tag->ComponentIndex());
    if (handleTagNameField(this, kFieldValidate, row.Tag, row.AllocationNumber, row.Comment, int(GetCoilType()), 0, 0,
                           Ladder(), GetElement(), number) == -1)
        return false;
    return handleAllocationNumberField(this, kFieldValidate, row.Tag, row.AllocationNumber, row.Comment,
                                       int(GetCoilType()), 0, 0, Ladder(), GetElement(), number) != -1;
}

// Goes from row 1 upwards and stops at the first refusal, so later rows are not looked at.
bool TEdit1OperandCoil::ValidateOperands()
{
    for (int k = 1; k <= GetOperandRowCount(); ++k)
        if (!ValidateRow(k))
            return false;
    return true;
}

// Empty hook for dialogs with sibling types; without an override the buttons stay hidden as
// created.
void TEdit1OperandCoil::SetupTypeButtons() {}

void TEdit1OperandCoil::FillOperandRows(int first, int last)
{
    CRungElement* element = GetElement();
    // The range is clamped to this level's rows: asked for 0 to 99, a three-row dialog fills rows
    // 1 to 3. Without an element the rows are emptied.
    for (int k = std::max(first, 1); k <= std::min(last, GetOperandRowCount()); ++k) {
        const TOperandRow& row = Row(k);
        // An operand not set yet ("****") shows as an empty field.
        const std::string text = element ? element->GetOperandToLookup(k) : std::string();
        row.Tag->SetText(IsUnsetOperand(text) ? std::string() : text);
        // Allocation number and comment belong to a tag, so both are hidden while the tag is
        // empty.
        if (row.Tag->Text().empty()) {
            row.AllocationNumber->SetVisible(false);
            row.Comment->SetVisible(false);
        }
    }
}

void TEdit1OperandCoil::ChangeCoilType()
{
    // The texts typed stay; the instruction's caption, prompts and data types follow the button.
    if (CRungElement* element = GetElement())
        element->SetDataType(CRungElement::DATATYPE(GetSelectedDataType()));
    // Must follow SetDataType above, which reads the choice from the list as filled for the old
    // type. This call clears that list and selects again by the element's data type.
    FillDataTypeCombo();
    UpdateCaption();
}

void TEdit1OperandCoil::UpdateCaption()
{
    if (CRungElement* element = GetElement())
        SetCaption(element->GetCoilDescription());
    SetOperandPrompts();
}

void TEdit1OperandCoil::SetOperandPrompts()
{
    CRungElement* element = GetElement();
    if (!element)
        return;
    // Prompts count from 0 while rows count from 1, so row 1 takes prompt 0.
    for (int k = 1; k <= GetOperandRowCount(); ++k)
        Row(k).Prompt->SetCaption(element->GetOperandPrompt(k - 1));
}

// Call this only once every check has passed, because it writes tags to the symbol table, which
// Cancel would not take back.
void TEdit1OperandCoil::SaveOperandRows()
{
    StoreControls();
    UpdateSymbolTable();
}

void TEdit1OperandCoil::StoreCoilType()
{
    resultCoilType_ = GetCoilType();
}

void TEdit1OperandCoil::StoreDataType()
{
    if (CRungElement* element = GetElement())
        element->SetDataType(CRungElement::DATATYPE(GetSelectedDataType()));
}

void TEdit1OperandCoil::StoreOperands()
{
    CRungElement* element = GetElement();
    if (!element)
        return;
    // The operand number is asked for instead of using k, so an override can map a row to another
    // operand of a long list.
    for (int k = 1; k <= GetOperandRowCount(); ++k)
        element->SetOperand(GetOperandIndexOfControl(Row(k).Tag->ComponentIndex()), Row(k).Tag->Text());
}

// Writes to the working element and resultCoilType_ only, so it can run on each field exit and
// again on OK.
void TEdit1OperandCoil::StoreControls()
{
    StoreCoilType();
    StoreDataType();
    StoreOperands();
}

void TEdit1OperandCoil::UpdateSymbolTable()
{
    CSymbolTable* symbols = Symbols();
    if (!symbols)
        return;
    for (int k = 1; k <= GetOperandRowCount(); ++k) {
        const TOperandRow& row = Row(k);
        const std::string tag = row.Tag->Text();
        // Empty rows and operators such as "=" name no symbol and would otherwise end up as tags.
        if (tag.empty() || IsOperatorSymbol(tag))
            continue;
        StoreOperandSymbol(symbols, tag, row.AllocationNumber->Text(), row.Comment->Text());
    }
}

// Bounds the loops over rows. An override must not exceed RowsMade, because Row uses at(), which
// throws beyond the rows built.
int TEdit1OperandCoil::GetOperandRowCount()
{
    return 1;
}

int TEdit1OperandCoil::RowOfTagField(int componentIndex) const
{
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].Tag->ComponentIndex() == componentIndex)
            return int(i) + 1;
    return -1;
}

int TEdit1OperandCoil::GetOperandIndexOfControl(int componentIndex)
{
    const int row = RowOfTagField(componentIndex);
    // The row number serves as operand number. An unknown field's -1 passes the comparison
    // unchanged, and a row built beyond the count also gives -1.
    return row <= GetOperandRowCount() ? row : -1;
}

CRungElement* TEdit1OperandCoil::GetElement()
{
    return GetElementForCoilType(GetCoilType());
}

// The argument is ignored here and the current type decides; callers still pass the type they mean
// for the sake of overrides.
CRungElement* TEdit1OperandCoil::GetElementForCoilType(uint16_t)
{
    return WorkingElementFor(GetCoilType());
}

// Offers the data types whose bits are set. Bits 5 list types 1 and 3 as items 0 and 1, so an item
// index is not a data type.
void TEdit1OperandCoil::FillDataTypeCombo()
{
    CRungElement* element = GetElement();
    unsigned char bits = Plc() ? Plc()->GetValidDataType(GetCoilType()) : 0;
    CboDataTypeComboBox->Items().Clear();
    const int dataType = element ? int(element->GetDataType()) : 0;
    // 254 narrows the list to the element's own type: data type 3 becomes bits 4, a single entry.
    // A data type outside 1 to 4 becomes 0 and hides the frame.
    if (bits == 254)
        bits = dataType >= 1 && dataType <= 4 ? kTypeBits[dataType] : 0;
    if (bits == 0 || bits == 255) {
        CboDataTypeComboBox->SetVisible(false);
        GrpDataType->SetVisible(false);
        return;
    }
    for (int type = 1; type <= 4; ++type)
        if (bits & kTypeBits[type])
            CboDataTypeComboBox->Items().Add(LoadResString(sidWord + type - 1));
    // The first entry stays selected when the element's data type is not among those offered.
    int selected = 0;
    if (dataType >= 1 && dataType <= 4) {
        const int i = CboDataTypeComboBox->Items().IndexOf(LoadResString(sidWord + dataType - 1));
        if (i >= 0)
            selected = i;
    }
    CboDataTypeComboBox->SetItemIndex(selected);
    CboDataTypeComboBox->SetVisible(true);
    GrpDataType->SetVisible(true);
}

// Matches by text, since positions depend on what was offered; type 3 is string 520 + 2 = 522, as
// in FillDataTypeCombo. No selection or an unknown text gives 0.
int TEdit1OperandCoil::GetSelectedDataType()
{
    const int i = CboDataTypeComboBox->ItemIndex();
    if (i < 0)
        return 0;
    const std::string text = CboDataTypeComboBox->Items()[i];
    for (int type = 1; type <= 4; ++type)
        if (text == LoadResString(sidWord + type - 1))
            return type;
    return 0;
}

// The :: below is needed, because inside the class this method's name hides the free function that
// does the work.
void TEdit1OperandCoil::UpdateAllocationField(TCustomEdit* tag, TCustomEdit* allocation, TMemo* comment)
{
    ::UpdateAllocationField(Ladder(), tag, allocation, comment);
}

void TEdit1OperandCoil::UpdateCommentField(TCustomEdit* tag, TCustomEdit*, TMemo* comment)
{
    ::UpdateCommentField(Ladder(), tag, comment);
}

// ---- OK and Help ----

void TEdit1OperandCoil::ShowErrorBox(const std::string& text)
{
    MessageBox(text, LoadResString(sidError), mbOK, miError, this);
}

void TEdit1OperandCoil::CmdOKClick()
{
    if (!ValidateOperands())
        return RefuseClose();
    // The working element has to hold the typed operands before it is handed to the count check.
    StoreControls();
    CRungElement* element = GetElement();
    if (element && Ladder() && element->GetCoilName() == "JDISP") {
        // A program holds at most eight JDISP; the one being edited does not count against itself.
        std::string message;
        if (!Ladder()->CheckInstructionNumber(element, ctJdisp, std::string(), kJdispLimit, message, true)) {
            ShowErrorBox(message);
            return RefuseClose();
        }
    }
    if (GetCoilType() == ctTtim && !CheckLumivexRules(ctTtim))
        return RefuseClose();
    if (!CRungElement::InputCheck(Row(1).Tag, Row(1).AllocationNumber, Plc(),
                                  Symbols(), this))
        return RefuseClose();
    SaveOperandRows();
}

bool TEdit1OperandCoil::CheckLumivexRules(uint16_t coilType)
{
    CPlc* plc = Plc();
    // Without a PLC, or with operandRunsChecked off, the instruction limit further down is skipped
    // along with the range rules.
    if (!plc || !plc->Features().operandRunsChecked)
        return true;
    for (const TLumivexRangeRule& rule : GetLumivexRangeRules(coilType)) {
        // A rule may name a row this dialog does not have, and Row would throw for it.
        if (rule.row < 1 || rule.row > RowsMade())
            continue;
        TCustomEdit* field = Row(rule.row).AllocationNumber;
        std::string error;
        if (!plc->CheckOperandRun(field->Text(), rule.count, rule.unit, error)) {
            if (field->CanFocus())
                field->SetFocus();
            ShowErrorBox(error);
            return false;
        }
    }
    // Filled in by GetDialogInstructionLimit and read only when that returns true. The count comes
    // after the ranges, so a bad range is reported first.
    TInstructionLimit limit;
    CRungElement* element = GetElement();
    if (element && Ladder() && GetDialogInstructionLimit(*element, Plc(), limit)) {
        std::string message;
        if (!Ladder()->CheckInstructionNumber(element, limit.coilType, limit.operandFilter, limit.limit, message,
                                              true)) {
            ShowErrorBox(message);
            return false;
        }
    }
    return true;
}

void TEdit1OperandCoil::CmdHelpClick()
{
    ShowHelp(GetCoilType());
}

// ---- levels two to eight ----

TEdit2OperandCoil::TEdit2OperandCoil(TComponent* owner, CLadder* ladder) : TEdit1OperandCoil(owner, ladder)
{
    // Base constructors run first and set their own names, so the last one wins: an eight-row
    // dialog ends up as Edit8OperandCoil.
    SetName("Edit2OperandCoil");
    AddOperandRow(2);
    RdoType06 = AddTypeButton(6);
}

void TEdit2OperandCoil::CmdOKClick()
{
    LevelOkClick(2);
}

// level is both the number of rows given to InputCheck and the key into kLevelChecks, so it must
// not exceed the rows built. At level 3, rows 1 to 3 are checked, then the Lumivex rules if the
// type is listed, as 1113 is. Any failure returns before the save.
void TEdit2OperandCoil::LevelOkClick(int level)
{
    if (!ValidateOperands())
        return RefuseClose();
    for (int k = 1; k <= level; ++k)
        if (!CRungElement::InputCheck(Row(k).Tag, Row(k).AllocationNumber,
                                      Plc(), Symbols(), this))
            return RefuseClose();
    if (LevelChecks(level, GetCoilType()) && !CheckLumivexRules(GetCoilType()))
        return RefuseClose();
    SaveOperandRows();
}

TEdit3OperandCoil::TEdit3OperandCoil(TComponent* owner, CLadder* ladder) : TEdit2OperandCoil(owner, ladder)
{
    SetName("Edit3OperandCoil");
    AddOperandRow(3);
    RdoType07 = AddTypeButton(7);
}

TEdit4OperandCoil::TEdit4OperandCoil(TComponent* owner, CLadder* ladder) : TEdit3OperandCoil(owner, ladder)
{
    SetName("Edit4OperandCoil");
    // From this level up a constructor adds a row but no further Type button.
    AddOperandRow(4);
}

TEdit5OperandCoil::TEdit5OperandCoil(TComponent* owner, CLadder* ladder) : TEdit4OperandCoil(owner, ladder)
{
    SetName("Edit5OperandCoil");
    AddOperandRow(5);
}

TEdit6OperandCoil::TEdit6OperandCoil(TComponent* owner, CLadder* ladder) : TEdit5OperandCoil(owner, ladder)
{
    SetName("Edit6OperandCoil");
    AddOperandRow(6);
}

TEdit7OperandCoil::TEdit7OperandCoil(TComponent* owner, CLadder* ladder) : TEdit6OperandCoil(owner, ladder)
{
    SetName("Edit7OperandCoil");
    AddOperandRow(7);
}

TEdit8OperandCoil::TEdit8OperandCoil(TComponent* owner, CLadder* ladder) : TEdit7OperandCoil(owner, ladder)
{
    SetName("Edit8OperandCoil");
    // Row 8 starts at 268 + 7 * 128 = 1164, which makes the form 1292 wide.
    AddOperandRow(8);
}
