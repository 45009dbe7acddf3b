/*
 * Edits the single operand of a coil-like instruction and lets the user swap the instruction for a
 * related one. Execute takes the element's code, finds its group in kGroups and shows a radio
 * button for each code of that group the PLC supports. From then on GetCoilType answers which
 * instruction is meant: the title, the help, the working element and the OK check ask it.
 * CmdOKClick leaves the accepted text in operandText_; after the modal loop Execute writes that to
 * the caller's element and returns the chosen code through coilType.
 */
#include "dialogs/edit/operand_fields.h"
#include "dialogs/edit/edit_coil.h"

#include "dialogs/edit/edit_strings.h"
#include "elements/rung_element.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/system/message_box.h"
#include "platform/ui/std_controls.h"
#include "plc/operand.h"
#include "plc/plc.h"

namespace {

enum : int { sidCoilDuplicated = 620 };
enum : uint16_t { ctAdjust = 1077, ctOut = 1003, ctOutNot = 1004 };

struct TCoilTypeButton {
    uint16_t coilType;
    int caption;   // string number
};

// The instruction groups: the codes of one group are what its type buttons switch between, in
// button order.
const std::vector<TCoilTypeButton> kGroups[] = {
    {{1001, 1271}, {1002, 1273}},
    {{1003, 1291}, {1004, 1293}, {1007, 1315}, {1008, 1313}},
    {{1073, 1215}, {1074, 1217}, {1075, 1225}, {1076, 1227}},
    {{1080, 1209}, {1081, 1211}},
    {{1132, 1185}},
};

// The result is an index into kGroups: 1004 is found in the second list and gives 1. ADJ (1077) is
// in no list, because it has no button of its own, yet belongs with the clock codes of group 2.
// Any other unlisted code falls to group 0, where GetCoilType still returns the element's own code
// as long as no button is chosen.
int GroupOf(uint16_t coilType)
{
    for (int g = 0; g < int(std::size(kGroups)); ++g)
        for (const TCoilTypeButton& b : kGroups[g])
            if (b.coilType == coilType)
                return g;
    return coilType == ctAdjust ? 2 : 0;
}

struct TCaptionRow {
    uint16_t coilType;
    int caption;      // string number
    int helpContext;
};

// Every code in kGroups has a row here, and so has ADJ. UpdateCaption leaves the title and help
// context unchanged for a code without one, so a code added to a group needs a row here too.
const TCaptionRow kCaptions[] = {
    {1001, 1271, 1001}, {1002, 1273, 1001}, {1003, 1291, 1002}, {1004, 1293, 1002}, {1007, 1315, 1044},
    {1008, 1313, 1044}, {1073, 1215, 1057}, {1074, 1217, 1057}, {1075, 1225, 1057}, {1076, 1227, 1057},
    {1077, 1205, 1006}, {1080, 1209, 1060}, {1081, 1211, 1060}, {1132, 1185, 227},
};

} // namespace

TEditCoil::TEditCoil(TComponent* owner, CLadder* ladder) : TEditDialogFrame(owner, ladder)
{
    SetName("EditCoil");
    SetCaption("Edit Coil Dialog");
    SetClientSize(456, 176);
    Label1 = CreateControl<TLabel>(this, "Label1", 8, 12, 124, 13);
    Label1->SetCaption("Tag Name:");
    Label2 = CreateControl<TLabel>(this, "Label2", 8, 40, 124, 13);
    Label2->SetCaption("Allocation Number:");
    Label3 = CreateControl<TLabel>(this, "Label3", 8, 68, 124, 13);
    Label3->SetCaption("Tag Name Comment:");
    TxtCoilTag = CreateControl<TEdit>(this, "TxtCoilTag", 136, 8, 145, 21);
    TxtCoilTag->SetMaxLength(20);
    TxtCoilAllocationNumber = CreateControl<TEdit>(this, "TxtCoilAllocationNumber", 136, 36, 145, 21);
    MemCoilComment = CreateControl<TMemo>(this, "MemCoilComment", 136, 64, 145, 65);
    MemCoilComment->SetMaxLength(80);
    RadioGroup1 = CreateControl<TRadioGroup>(this, "RadioGroup1", 292, 4, 156, 125);
    RadioGroup1->SetCaption("Type:");
    RadioGroup1->SetTabStop(false);
    // The buttons lie on the dialog itself, over the frame, so that they form one exclusive set.
    TRadioButton** buttons[] = {&RdoType01, &RdoType02, &RdoType03, &RdoType04, &RdoType05};
    // The tops run from 24 to 104 in steps of 20, so the last button ends at 121, inside the
    // frame, which ends at 129. All start hidden, and SetupTypeButtons shows those it needs.
    for (int i = 0; i < 5; ++i) {
        const std::string name = "RdoType0" + std::to_string(i + 1);
        TRadioButton* b = CreateControl<TRadioButton>(this, name, 304, 24 + 20 * i, 136, 17);
        b->SetCaption(name);
        b->SetVisible(false);
        b->OnClick = [this](TComponent*) { UpdateCaption(); };
        *buttons[i] = b;
    }
    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 112, 142, 81, 25);
    CmdOK->SetKind(bkOK);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", 200, 142, 81, 25);
    CmdCancel->SetKind(bkCancel);
    CmdCancel->SetCaption("Cancel");
    CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", 288, 142, 81, 25);
    CmdHelp->SetKind(bkHelp);
    CmdHelp->SetCaption("&Help");
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };
    BindOperandRow(Row(), RowContext());
}

TEditCoil::~TEditCoil() = default;

TOperandRow TEditCoil::Row() const
{
    return TOperandRow{nullptr, TxtCoilTag, TxtCoilAllocationNumber, MemCoilComment};
}

TOperandRowContext TEditCoil::RowContext()
{
    TOperandRowContext c;
    c.owner = this;
    c.ladder = [this] { return Ladder(); };
    c.coilType = [this] { return int(GetCoilType()); };
    c.element = [this] { return GetElement(); };
    c.operandNumber = [] { return 0; };
    c.accepted = [this] { StoreControls(); };
    c.commentGuard = [this] { return !TxtCoilTag->Text().empty(); };
    return c;
}

// Columns outside 0 to 4 give null. Callers pass indexes into a group and use the result
// unchecked, so no group may grow beyond five codes; the longest has four.
TRadioButton* TEditCoil::Button(int column) const
{
    TRadioButton* const buttons[] = {RdoType01, RdoType02, RdoType03, RdoType04, RdoType05};
    return column >= 0 && column < 5 ? buttons[column] : nullptr;
}

uint16_t TEditCoil::GetCoilType() const
{
    const std::vector<TCoilTypeButton>& group = kGroups[group_];
    for (std::size_t i = 0; i < group.size(); ++i)
        if (Button(int(i))->Checked())
            return group[i].coilType;
    // No button chosen: ADJ in the clock group, else the element's own code (a family that lacks
    // the code shows no button for it, and the element must not turn into its neighbour).
    return ownCoilType_;
}

CRungElement* TEditCoil::GetElement()
{
    // After a switch of type this replaces the working element with one of the new code, so a
    // pointer from an earlier call must not be kept across a click on a type button.
    return WorkingElementFor(GetCoilType());
}

void TEditCoil::StoreControls()
{
    CRungElement* element = GetElement();
    if (!element)
        return;
    element->SetDataType(CRungElement::dtNone);
    element->SetOperand(0, TxtCoilTag->Text());
}

void TEditCoil::SetupTypeButtons()
{
    const std::vector<TCoilTypeButton>& group = kGroups[group_];
    for (std::size_t i = 0; i < group.size(); ++i) {
        // A code the PLC lacks keeps its button hidden, and its place stays empty because button
        // and code share one index. Without a PLC no button shows and the instruction cannot be
        // changed.
        if (!Plc() || !Plc()->IsValidInstructionCode(group[i].coilType))
            continue;
        TRadioButton* b = Button(int(i));
        b->SetCaption(LoadResString(group[i].caption));
        b->SetVisible(true);
        if (group[i].coilType == ownCoilType_)
            b->SetChecked(true);
    }
}

void TEditCoil::UpdateCaption()
{
    const uint16_t code = GetCoilType();
    for (const TCaptionRow& row : kCaptions) {
        if (row.coilType != code)
            continue;
        SetCaption(LoadResString(row.caption));
        SetHelpContextNumber(row.helpContext);
    }
    // ADJ has no operand; the clock and calendar instructions have one.
    if (code == ctAdjust)
        TxtCoilTag->SetVisible(false);
    else if (group_ == 2)
        TxtCoilTag->SetVisible(true);
}

int TEditCoil::Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType)
{
    if (!element)
        return 2;
    Begin(symbols);
    // The order matters: the group is derived from the code, and SetupTypeButtons and
    // UpdateCaption below read both. The help context taken from the element lasts only for a code
    // without a row in kCaptions.
    ownCoilType_ = element->GetCoilType();
    group_ = GroupOf(ownCoilType_);
    SetHelpContextNumber(element->GetHelpId());

    operandText_ = element->nOperands() > 0 ? element->GetOperand(0) : std::string();
    if (IsUnsetOperand(operandText_) || operandText_ == "???")
        operandText_.clear();

    SetupTypeButtons();
    UpdateCaption();
    TxtCoilTag->SetText(operandText_);
    if (operandText_.empty()) {
        TxtCoilAllocationNumber->SetVisible(false);
        MemCoilComment->SetVisible(false);
    }

    if (ShowModal() != mrOk)
        return 2;
    // ADJ holds no operand; one chosen for a clock instruction in its place goes along with it.
    if (element->nOperands() > 0 || !operandText_.empty())
        element->SetOperand(0, operandText_);
    // Nothing above changes the code of the element itself; the caller learns the chosen one only
    // from this value.
    coilType = GetCoilType();
    return 1;
}

void TEditCoil::CmdOKClick()
{
    const uint16_t code = GetCoilType();
    // ADJ has no operand to check: its code (or the clock code chosen) is all there is to keep.
    if (code == ctAdjust) {
        operandText_.clear();
        return;
    }
    if (!ValidateOperandRow(Row(), RowContext())) {
        RefuseClose();
        return;
    }
    StoreControls();
    if (!CRungElement::InputCheck(TxtCoilTag, TxtCoilAllocationNumber, Plc(), Symbols(), this)) {
        RefuseClose();
        return;
    }
    // Execute reads operandText_ after the modal loop, so it takes the new text only once both
    // checks have let it through.
    operandText_ = TxtCoilTag->Text();
    StoreOperandSymbol(Symbols(), operandText_, TxtCoilAllocationNumber->Text(), MemCoilComment->Text());
    // The name is taken from the working element of the chosen code, so the duplicate test follows
    // the new instruction when the type was switched.
    CRungElement* element = GetElement();
    const std::string mnemonic = element ? element->GetCoilName() : std::string();
    if (mnemonic == "OUT" || mnemonic == "OUTN")
        WarnOfDuplicateCoil();
}

// One warning for the first other OUT or OUTN of an active rung that writes the same operand
// text; a warning only, the dialog still closes.
void TEditCoil::WarnOfDuplicateCoil()
{
    CLadder* ladder = Ladder();
    if (!ladder)
        return;
    const std::string tag = TxtCoilTag->Text();
    const int current = ladder->GetCurrentRungIndex();
    for (int r = 0; r < ladder->GetItemsInContainer(); ++r) {
        CRung* rung = ladder->ItemAt(r);
        if (rung->IsRungCommented())
            continue;
        for (int k = 0; k < rung->GetItemsInContainer(); ++k) {
            const CRungElement* e = (*rung)[k];
            if (e->GetCoilType() != ctOut && e->GetCoilType() != ctOutNot)
                continue;
            // The edited element still holds its old operand during the click, as Execute writes
            // it later; without this test an unchanged tag would be reported as a duplicate of
            // itself.
            if (r == current && e->GetInPos() == ladder->GetCurrentInPos())
                continue;
            if (e->GetOperand(0) != tag)
                continue;
            MessageBox(LoadResString(sidCoilDuplicated), LoadResString(sidWarning), mbOK, miWarning, this);
            return;
        }
    }
}

void TEditCoil::CmdHelpClick()
{
    ShowHelp(GetCoilType());
}
