/*
 * Lets the user edit one character display coil through a list of items, one operand row and two
 * Low/High groups. Execute fills the controls from the caller's element, runs the modal loop and
 * writes back after an accepted OK. CmdOKClick does its checks while the dialog is still open and
 * leaves the chosen levels in latchHigh_ and dataHigh_, which StoreElement reads once the loop has
 * ended. The operand row works with a separate element supplied by the frame, while the item list
 * lives in LstOperand until it is stored.
 */
#include "dialogs/edit/operand_fields.h"
#include "dialogs/edit/edit_character_display.h"

#include "dialogs/edit/comm_data_list_editor.h"
#include "dialogs/edit/edit_strings.h"
#include "elements/basic/comm_item_forms.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/system/message_box.h"
#include "platform/ui/std_controls.h"

namespace {

enum : int {
    sidDisplayLimit = 665,
};

constexpr uint16_t kCoilType = 1121;
constexpr int kHelpContext = 1058;
// The display shows 16 characters; a program drives at most 8 of them.
constexpr int kMaxCharacters = 16;
constexpr int kMaxDisplays = 8;

void Focus(TWinControl* control)
{
    if (control && control->CanFocus())
        control->SetFocus();
}

// Low goes in first, so item index 0 means Low and 1 means High; LoadControls and CmdOKClick both
// count on this order.
TRadioGroup* MakeLevelGroup(TForm* form, const std::string& name, const std::string& caption, int left)
{
    TRadioGroup* group = form->CreateControl<TRadioGroup>(form, name, left, 136, 120, 64);
    group->SetCaption(caption);
    group->Items().Add("Low");
    group->Items().Add("High");
    return group;
}

} // namespace

TEditCharacterDisplay::TEditCharacterDisplay(TComponent* owner, CLadder* ladder) : TEditDialogFrame(owner, ladder)
{
    SetName("EditCharacterDisplay");
    SetCaption("Character Display");
    SetClientSize(532, 248);
    Label1 = CreateControl<TLabel>(this, "Label1", 8, 8, 40, 13);
    Label1->SetCaption("S1");
    LstOperand = CreateControl<TListBox>(this, "LstOperand", 8, 24, 192, 180);
    LstOperand->OnDblClick = [this](TComponent*) { CmdEditClick(); };
    CmdInsert = CreateControl<TButton>(this, "CmdInsert", 8, 212, 60, 25);
    CmdInsert->SetCaption("Insert");
    CmdInsert->OnClick = [this](TComponent*) { CmdInsertClick(); };
    CmdDelete = CreateControl<TButton>(this, "CmdDelete", 74, 212, 60, 25);
    CmdDelete->SetCaption("Delete");
    CmdDelete->OnClick = [this](TComponent*) { CmdDeleteClick(); };
    CmdEdit = CreateControl<TButton>(this, "CmdEdit", 140, 212, 60, 25);
    CmdEdit->SetCaption("Edit");
    CmdEdit->OnClick = [this](TComponent*) { CmdEditClick(); };

    Label2 = CreateControl<TLabel>(this, "Label2", 216, 8, 40, 13);
    Label2->SetCaption("D1");
    Label3 = CreateControl<TLabel>(this, "Label3", 224, 32, 128, 13);
    Label3->SetCaption("Tag Name:");
    Label4 = CreateControl<TLabel>(this, "Label4", 224, 60, 128, 13);
    Label4->SetCaption("Allocation Number:");
    Label5 = CreateControl<TLabel>(this, "Label5", 224, 88, 128, 13);
    Label5->SetCaption("Tag Name Comment:");
    TxtD1Tag = CreateControl<TEdit>(this, "TxtD1Tag", 356, 28, 168, 21);
    TxtD1Tag->SetMaxLength(20);
    TxtD1AllocationNumber = CreateControl<TEdit>(this, "TxtD1AllocationNumber", 356, 56, 168, 21);
    MemD1Comment = CreateControl<TMemo>(this, "MemD1Comment", 356, 84, 168, 45);
    MemD1Comment->SetMaxLength(80);
    RgpLat = MakeLevelGroup(this, "RgpLat", "LAT", 224);
    RgpDat = MakeLevelGroup(this, "RgpDat", "DAT", 352);

    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 268, 212, 81, 25);
    CmdOK->SetKind(bkOK);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", 356, 212, 81, 25);
    CmdCancel->SetKind(bkCancel);
    CmdCancel->SetCaption("Cancel");
    CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", 444, 212, 81, 25);
    CmdHelp->SetKind(bkHelp);
    CmdHelp->SetCaption("&Help");
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };

    // Row() hands out the control pointers as they are now, so the binding has to come after the
    // controls are made; any earlier it would receive nulls.
    BindOperandRow(Row(), RowContext());
}

TEditCharacterDisplay::~TEditCharacterDisplay() = default;

CRungElement* TEditCharacterDisplay::GetElement()
{
    return WorkingElementFor(kCoilType);
}

CCommDataListEditor TEditCharacterDisplay::ListEditor()
{
    return CCommDataListEditor(this, Ladder(), Symbols(), LstOperand);
}

TOperandRow TEditCharacterDisplay::Row() const
{
    return TOperandRow{Label2, TxtD1Tag, TxtD1AllocationNumber, MemD1Comment};
}

// The ladder and the element are given as functions and not as values, because at binding time,
// inside the constructor, the ladder can still be null and be set later through SetLadder. The
// operand number is fixed at 2, the slot where LoadElement and StoreElement keep D1.
TOperandRowContext TEditCharacterDisplay::RowContext()
{
    TOperandRowContext c;
    c.owner = this;
    c.ladder = [this] { return Ladder(); };
    c.coilType = [] { return int(kCoilType); };
    c.element = [this] { return GetElement(); };
    c.operandNumber = [] { return 2; };
    return c;
}

int TEditCharacterDisplay::Execute(CSymbolTable* symbols, CRungElement* element, uint16_t&)
{
    if (!element)
        return 2;
    Begin(symbols);
    // LoadElement must run before InitializeDialog, whose LoadControls step reads the tag text and
    // the level flags set here.
    LoadElement(*element);
    InitializeDialog();
    if (ShowModal() != mrOk)
        return 2;
    StoreElement(*element);
    return 1;
}

void TEditCharacterDisplay::LoadElement(const CRungElement& element)
{
    d1_ = element.GetOperand(2);
    TxtD1Tag->SetText(d1_);
    if (IsUnsetOperand(TxtD1Tag->Text()))
        TxtD1Tag->SetText("");
    // The level text has the latch letter at index 0 and the data letter at index 4, so it needs
    // at least five characters. "H   L" gives latch high and data low; a shorter or empty text
    // gives Low for both, and any letter but L counts as High.
    const std::string levels = element.GetOperand(3);
    latchHigh_ = levels.size() > 4 && levels[0] != 'L';
    dataHigh_ = levels.size() > 4 && levels[4] != 'L';
    LoadItemList(*LstOperand, element, std::string());
}

void TEditCharacterDisplay::InitializeDialog()
{
    if (CRungElement* element = GetElement())
        SetCaption(element->GetCoilDescription());
    SetHelpContextNumber(kHelpContext);
    LoadControls();
}

void TEditCharacterDisplay::LoadControls()
{
    RgpLat->SetItemIndex(latchHigh_ ? 1 : 0);
    RgpDat->SetItemIndex(dataHigh_ ? 1 : 0);
    if (TxtD1Tag->Text().empty()) {
        TxtD1AllocationNumber->SetVisible(false);
        MemD1Comment->SetVisible(false);
    }
}

void TEditCharacterDisplay::StoreElement(CRungElement& element)
{
    // The byte count is worked out from the list at store time, so operand 1 follows the items
    // written below and needs no upkeep during editing.
    element.SetOperand(1, std::to_string(ListEditor().CountDataBytes()));
    element.SetOperand(2, TxtD1Tag->Text());
    // Three spaces stand between the letters, which puts the second at index 4, where LoadElement
    // looks for it.
    element.SetOperand(3, FormatText("%c   %c", latchHigh_ ? 'H' : 'L', dataHigh_ ? 'H' : 'L'));
    StoreItems(element, ListedItems(*LstOperand));
}

void TEditCharacterDisplay::CmdInsertClick()
{
    ListEditor().InsertItem(kCoilType);
}

void TEditCharacterDisplay::CmdEditClick()
{
    ListEditor().EditItem(kCoilType);
}

void TEditCharacterDisplay::CmdDeleteClick()
{
    ListEditor().DeleteItem();
}

int TEditCharacterDisplay::OtherDisplays() const
{
    CLadder* ladder = Ladder();
    if (!ladder)
        return 0;
    const int currentRung = ladder->GetCurrentRungIndex();
    const TWinPoint currentPos = ladder->GetCurrentInPos();
    int count = 0;
    for (int r = 0; r < ladder->GetItemsInContainer(); ++r) {
        const CRung* rung = ladder->ItemAt(r);
        if (rung->IsRungCommented())
            continue;
        for (int k = 0; k < rung->GetItemsInContainer(); ++k) {
            const CRungElement* e = (*rung)[k];
            // Both the rung index and the position must match to leave out the edited element,
            // since the same position can occur in other rungs too.
            if (e->GetCoilType() == kCoilType && !(r == currentRung && e->GetInPos() == currentPos))
                ++count;
        }
    }
    return count;
}

void TEditCharacterDisplay::CmdOKClick()
{
    // The edited display is not in the count, so 7 others pass (8 with this one) and 8 others are
    // refused, as this one would be the ninth.
    if (OtherDisplays() >= kMaxDisplays) {
        MessageBox(LoadResString(sidDisplayLimit), LoadResString(sidError), mbOK, miError, this);
        RefuseClose();
        return;
    }
    if (!ValidateOperandRow(Row(), RowContext())) {
        RefuseClose();
        return;
    }
    // The list is read once for both checks below: it must hold an item, and its total must not
    // pass 16. A total of exactly 16 is accepted and 17 is refused.
    const std::vector<std::string> items = ListedItems(*LstOperand);
    if (items.empty()) {
        MessageBox(LoadResString(sidPresetNotAssigned), LoadResString(sidError), mbOK, miError, this);
        Focus(LstOperand);
        RefuseClose();
        return;
    }
    if (comm_items::LimitTotal(items) > kMaxCharacters) {
        MessageBox(FormatText(LoadResString(sidOverBytes), "S1", kMaxCharacters, kMaxCharacters),
                   LoadResString(sidError), mbOK, miError, this);
        LstOperand->SetItemIndex(0);
        RefuseClose();
        return;
    }
    if (!CRungElement::InputCheck(TxtD1Tag, TxtD1AllocationNumber, Plc(), Symbols(), this)) {
        RefuseClose();
        return;
    }
    // The flags change only after the last check has passed, so a refused OK leaves them alone.
    // StoreElement takes the levels from them and not from the radio groups, so without these two
    // lines a new choice would be lost.
    latchHigh_ = RgpLat->ItemIndex() != 0;
    dataHigh_ = RgpDat->ItemIndex() != 0;
    const std::string tag = TxtD1Tag->Text();
    StoreOperandSymbol(Symbols(), tag, TxtD1AllocationNumber->Text(), MemD1Comment->Text());
}

void TEditCharacterDisplay::CmdHelpClick()
{
    ShowHelp(kCoilType);
}
