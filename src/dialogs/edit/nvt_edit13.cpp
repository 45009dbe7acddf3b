/*
 * Edits a TXD, RXD or MACRO element through a list of data items, two operand rows and a port
 * choice. Execute copies the element into port_, s1_, d1_, d2_ and store_ and fills the controls;
 * after OK it writes the members back and returns the chosen code through coilType. openedAs_
 * separates MACRO, whose code stays fixed, from the other two, whose code follows the type buttons
 * at each call of GetCoilType. Leaving an operand field stores the controls in a working element
 * before the row's own check runs. Under MACRO, changes to D1 or to the list recompute D2.
 */
#include "dialogs/edit/operand_fields.h"
#include "dialogs/edit/edit_strings.h"
#include "dialogs/edit/nvt_edit13.h"

#include <cstdlib>

#include "dialogs/edit/comm_data_list_editor.h"
#include "elements/basic/comm_item_forms.h"
#include "elements/rung_element.h"
#include "families/tesrin/tesrin.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/system/message_box.h"
#include "platform/ui/std_controls.h"
#include "plc/operand.h"
#include "plc/plc.h"

namespace {

enum : int {
    sidBccTwice = 616,
    sidDeviceNumberTwice = 622,
    sidMacro = 1197,
};

enum : uint16_t { ctMacro = 1050, ctTransmit = 1090, ctReceive = 1091 };

// The most characters one transmission may carry.
constexpr int kMaxBytes = 200;
// InitializeDialog puts this after the stored items, so the box has a line to select even when the
// element holds no items.
const char* const kTrailingLine = " ";

std::string OperandOrEmpty(const CRungElement& element, int n)
{
    const std::string text = element.GetOperand(n);
    return IsUnsetOperand(text) ? std::string() : text;
}

std::string NextAddress(const std::string& text)
{
    COperand operand(text);
    operand.Increment(1);
    return operand.GetText();
}

void FocusIfAble(TWinControl* control)
{
    if (control && control->CanFocus())
        control->SetFocus();
}

} // namespace

TNvtEdit13::TNvtEdit13(TComponent* owner, CLadder* ladder) : TEditDialogFrame(owner, ladder)
{
    SetName("NvtEdit13");
    SetCaption("Transmit");
    SetClientSize(656, 304);
    LblS1 = CreateControl<TLabel>(this, "LblS1", 8, 8, 40, 13);
    LblS1->SetCaption("S1");
    LstOperand = CreateControl<TListBox>(this, "LstOperand", 8, 24, 208, 232);
    // A double click takes the same path as the Edit button, including the new D2 under MACRO.
    LstOperand->OnDblClick = [this](TComponent*) { BtnEditClick(); };
    BtnInsert = CreateControl<TButton>(this, "BtnInsert", 8, 264, 66, 25);
    BtnInsert->SetCaption("Insert");
    BtnInsert->OnClick = [this](TComponent*) { BtnInsertClick(); };
    BtnDelete = CreateControl<TButton>(this, "BtnDelete", 79, 264, 66, 25);
    BtnDelete->SetCaption("Delete");
    BtnDelete->OnClick = [this](TComponent*) { BtnDeleteClick(); };
    BtnEdit = CreateControl<TButton>(this, "BtnEdit", 150, 264, 66, 25);
    BtnEdit->SetCaption("Edit");
    BtnEdit->OnClick = [this](TComponent*) { BtnEditClick(); };

    Label1 = CreateControl<TLabel>(this, "Label1", 256, 8, 120, 13);
    Label1->SetCaption("Tag Name:");
    Label2 = CreateControl<TLabel>(this, "Label2", 380, 8, 112, 13);
    Label2->SetCaption("Allocation Number:");
    Label4 = CreateControl<TLabel>(this, "Label4", 496, 8, 152, 13);
    Label4->SetCaption("Tag Name Comment:");
    LblD1 = CreateControl<TLabel>(this, "LblD1", 228, 28, 24, 13);
    LblD1->SetCaption("D1");
    TxtD1Tag = CreateControl<TEdit>(this, "TxtD1Tag", 256, 24, 121, 21);
    TxtD1Tag->SetMaxLength(20);
    TxtD1AllocationNumber = CreateControl<TEdit>(this, "TxtD1AllocationNumber", 384, 24, 97, 21);
    MemD1Comment = CreateControl<TMemo>(this, "MemD1Comment", 496, 24, 152, 45);
    MemD1Comment->SetMaxLength(80);
    LblD2 = CreateControl<TLabel>(this, "LblD2", 228, 84, 24, 13);
    LblD2->SetCaption("D2");
    TxtD2Tag = CreateControl<TEdit>(this, "TxtD2Tag", 256, 80, 121, 21);
    TxtD2Tag->SetMaxLength(20);
    TxtD2AllocationNumber = CreateControl<TEdit>(this, "TxtD2AllocationNumber", 384, 80, 97, 21);
    MemD2Comment = CreateControl<TMemo>(this, "MemD2Comment", 496, 80, 152, 45);
    MemD2Comment->SetMaxLength(80);

    // Each pair in its own box, so that choosing a port leaves the type alone.
    GrpType = CreateControl<TGroupBox>(this, "GrpType", 228, 144, 200, 48);
    GrpType->SetCaption("Type");
    RdoTxd = CreateControl<TRadioButton>(GrpType, "RdoTxd", 12, 20, 84, 17);
    RdoTxd->SetCaption("TXD");
    RdoTxd->OnClick = [this](TComponent*) { UpdateCaption(); };
    RdoRxd = CreateControl<TRadioButton>(GrpType, "RdoRxd", 104, 20, 84, 17);
    RdoRxd->SetCaption("RXD");
    RdoRxd->OnClick = [this](TComponent*) { UpdateCaption(); };
    GrpPort = CreateControl<TGroupBox>(this, "GrpPort", 440, 144, 208, 48);
    GrpPort->SetCaption("Port:");
    RdoPort1 = CreateControl<TRadioButton>(GrpPort, "RdoPort1", 12, 20, 84, 17);
    RdoPort1->SetCaption("Port 1");
    RdoPort2 = CreateControl<TRadioButton>(GrpPort, "RdoPort2", 104, 20, 84, 17);
    RdoPort2->SetCaption("Port 2");

    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 392, 264, 81, 25);
    CmdOK->SetKind(bkOK);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", 480, 264, 81, 25);
    CmdCancel->SetKind(bkCancel);
    CmdCancel->SetCaption("Cancel");
    CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", 568, 264, 81, 25);
    CmdHelp->SetKind(bkHelp);
    CmdHelp->SetCaption("&Help");
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };

    // Binding comes last because BindRow copies the control pointers through Row, and its handlers
    // also use the list and the type and port buttons.
    BindRow(2);
    BindRow(3);
}

TNvtEdit13::~TNvtEdit13() = default;

bool TNvtEdit13::IsMacro() const
{
    // Goes by the code the dialog was opened with, so the answer does not change with the type
    // buttons.
    return openedAs_ == ctMacro;
}

uint16_t TNvtEdit13::GetCoilType() const
{
    if (IsMacro())
        return ctMacro;
    return RdoTxd->Checked() ? ctTransmit : ctReceive;
}

CRungElement* TNvtEdit13::GetElement()
{
    // The code is asked for at each call, so after a click on RXD the working element requested is
    // one for 1091 and no longer one for 1090.
    return WorkingElementFor(GetCoilType());
}

CCommDataListEditor TNvtEdit13::ListEditor()
{
    // A new editor is made for each call over the same list box; the box carries the items from
    // one call to the next.
    return CCommDataListEditor(this, Ladder(), Symbols(), LstOperand);
}

TOperandRow TNvtEdit13::Row(int operand) const
{
    // Operand 0 is the port and operand 1 is S1, so D1 is operand 2 and D2 operand 3. A number
    // other than 2 gives the D2 row.
    if (operand == 2)
        return TOperandRow{LblD1, TxtD1Tag, TxtD1AllocationNumber, MemD1Comment};
    return TOperandRow{LblD2, TxtD2Tag, TxtD2AllocationNumber, MemD2Comment};
}

TOperandRowContext TNvtEdit13::RowContext(int operand)
{
    // Ladder, code and element are callbacks, not values: the rows are bound in the constructor,
    // before Execute sets openedAs_ and before the user picks a type.
    TOperandRowContext c;
    c.owner = this;
    c.ladder = [this] { return Ladder(); };
    c.coilType = [this] { return int(GetCoilType()); };
    c.element = [this] { return GetElement(); };
    c.operandNumber = [operand] { return operand; };
    return c;
}

void TNvtEdit13::BindRow(int operand)
{
    const TOperandRow row = Row(operand);
    // Must come before the wrapping below, which captures the handlers installed here and calls
    // them without testing for an empty one.
    BindOperandRow(row, RowContext(operand));
    // The working element holds what the fields show before the PLC looks at the row.
    for (TEdit* field : {row.Tag, row.AllocationNumber}) {
        auto check = field->OnExit;
        field->OnExit = [this, check](TComponent* sender) {
            StoreControls();
            check(sender);
        };
    }
    if (operand == 2) {
        // The row's own handler runs first, so SetMacroD2 reads the D1 allocation number only
        // after that handler has finished with the row.
        auto change = row.Tag->OnChange;
        row.Tag->OnChange = [this, change](TComponent* sender) {
            change(sender);
            if (IsMacro())
                SetMacroD2();
        };
    }
}

void TNvtEdit13::StoreControls()
{
    CRungElement* element = GetElement();
    if (!element)
        return;
    // Operand 1 is left out because it is a byte count that CmdOKClick works out from the list.
    // While Port 2 is not selected, as when a MACRO is opened, "1" goes into the working element;
    // Execute does not write the port of a MACRO to the caller's element.
    element->SetOperand(0, RdoPort2->Checked() ? "2" : "1");
    element->SetOperand(2, TxtD1Tag->Text());
    element->SetOperand(3, TxtD2Tag->Text());
}

void TNvtEdit13::UpdateCaption()
{
    CRungElement* element = GetElement();
    if (!element)
        return;
    SetCaption(element->GetCoilDescription());
    SetHelpContextNumber(element->GetHelpId());
    // Prompts are numbered from S1 as 0, one below the operand numbers: D1 is prompt 1 but operand
    // 2, and D2 is prompt 2 but operand 3.
    LblS1->SetCaption(element->GetOperandPrompt(0));
    LblD1->SetCaption(element->GetOperandPrompt(1));
    LblD2->SetCaption(element->GetOperandPrompt(2));
}

bool TNvtEdit13::PortTwoOffered() const
{
    CPlc* plc = Plc();
    // With no PLC to ask, port 2 is offered.
    return !plc || plc->Features().secondPort;
}

void TNvtEdit13::InitializeDialog()
{
    if (IsMacro()) {
        // MACRO has no type to choose, so the TXD button stays selected and only carries its name.
        // The D2 fields are disabled because SetMacroD2 fills them.
        RdoTxd->SetChecked(true);
        RdoTxd->SetCaption(LoadResString(sidMacro));
        RdoRxd->SetVisible(false);
        GrpPort->SetVisible(false);
        RdoPort1->SetVisible(false);
        RdoPort2->SetVisible(false);
        TxtD2Tag->SetEnabled(false);
        TxtD2AllocationNumber->SetEnabled(false);
        MemD2Comment->SetEnabled(false);
    } else {
        (openedAs_ == ctTransmit ? RdoTxd : RdoRxd)->SetChecked(true);
        // A stored port 2 stays chosen even where the button is not offered.
        (port_ == "2" ? RdoPort2 : RdoPort1)->SetChecked(true);
        if (!PortTwoOffered())
            RdoPort2->SetVisible(false);
    }
    // The list is filled before D1 gets its text, since under MACRO the change handler of D1
    // counts the listed bytes to work out D2.
    std::vector<std::string> lines = store_;
    lines.push_back(kTrailingLine);
    LstOperand->Items().Assign(lines);
    LstOperand->SetItemIndex(0);

    TxtD1Tag->SetText(d1_);
    TxtD2Tag->SetText(d2_);
    for (const TOperandRow& row : {Row(2), Row(3)})
        if (row.Tag->Text().empty()) {
            row.AllocationNumber->SetVisible(false);
            row.Comment->SetVisible(false);
        }
    // Comes after the type button is set, because the caption, help number and prompts are taken
    // from the element of the selected type.
    UpdateCaption();
}

void TNvtEdit13::SetMacroD2()
{
    // For D1 at D0100 and 5 bytes the sum is 100 + 2 + 1 - 1 = 102, so D2 becomes D0102 and the
    // block is D0100 to D0102. With 4 bytes nothing is added for an odd byte, and D2 is D0101.
    const int bytes = ListEditor().CountDataBytes();
    const std::string first = TxtD1AllocationNumber->Text();
    CPlc* plc = Plc();
    if (!first.empty() && plc && plc->IsAllocationNumberValid(first)) {
        // The last register of the block that holds the bytes two to a register from D1 on.
        const long last = std::strtol(first.c_str() + 1, nullptr, 10) + bytes / 2 + bytes % 2 - 1;
        // D0000 with no bytes gives -1. The text then stays empty, and D2 is cleared instead of
        // getting an address made from a negative number.
        const std::string text = last >= 0 ? FormatText("D%04u", static_cast<unsigned long>(last)) : std::string();
        if (!text.empty() && plc->IsAllocationNumberValid(text)) {
            // The field takes a tag name, so the address is turned into its tag when there is a
            // symbol table; without one the address itself is shown.
            TxtD2Tag->SetText(Symbols() ? Symbols()->GetTagName(text) : text);
            return;
        }
    }
    // Reached when D1 is empty or not valid, when there is no PLC, or when the block would end
    // outside the valid addresses. An old D2 must not stay beside a D1 it no longer fits.
    TxtD2Tag->SetText("");
}

int TNvtEdit13::Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType)
{
    if (!element)
        return 2;
    Begin(symbols);
    // Set before anything that calls IsMacro, beginning with the port on the next line and then
    // the layout in InitializeDialog.
    openedAs_ = coilType;
    port_ = IsMacro() ? std::string() : element->GetOperand(0);
    s1_ = OperandOrEmpty(*element, 1);
    d1_ = OperandOrEmpty(*element, 2);
    d2_ = OperandOrEmpty(*element, 3);
    store_.clear();
    for (int i = 0; i < element->GetCommunicationDataItemsInContainer(); ++i)
        store_.push_back(element->GetCommunicationData(i));
    InitializeDialog();

    const bool confirmed = ShowModal() == mrOk;
    if (confirmed) {
        // The items come from store_, which CmdOKClick filled, and not from the list box.
        StoreItems(*element, store_);
        if (!IsMacro())
            element->SetOperand(0, port_);
        element->SetOperand(1, s1_);
        element->SetOperand(2, d1_);
        element->SetOperand(3, d2_);
        // The caller learns of a switch between TXD and RXD only through this argument. After a
        // cancel it keeps the value it came in with.
        coilType = GetCoilType();
    }
    store_.clear();
    return confirmed ? 1 : 2;
}

void TNvtEdit13::BtnInsertClick()
{
    // Only a result of 1 leads to a new D2, as the byte count matters just when the list has taken
    // an item.
    if (ListEditor().InsertItem(GetCoilType()) == 1 && IsMacro())
        SetMacroD2();
}

void TNvtEdit13::BtnEditClick()
{
    if (ListEditor().EditItem(GetCoilType()) == 1 && IsMacro())
        SetMacroD2();
}

void TNvtEdit13::BtnDeleteClick()
{
    // The result of the deletion is not asked for, so D2 is recomputed in either case; with an
    // unchanged list it comes out the same.
    ListEditor().DeleteItem();
    if (IsMacro())
        SetMacroD2();
}

bool TNvtEdit13::Refuse()
{
    RefuseClose();
    return false;
}

// The row's text kept for the element, and its tag written into the tag table.
void TNvtEdit13::KeepRow(TEdit* tag, TEdit* allocationNumber, TMemo* comment, std::string& text)
{
    text = tag->Text();
    CSymbolTable* symbols = Symbols();
    StoreOperandSymbol(symbols, text, allocationNumber->Text(), comment->Text());
}

bool TNvtEdit13::D2UsedElsewhere() const
{
    CLadder* ladder = Ladder();
    CSymbolTable* symbols = Symbols();
    if (!ladder || !symbols)
        return false;
    // Tags are resolved to allocation numbers, so two different tags for one register still meet
    // in the comparison. The lookup needs the tag in the symbol table, which is why CmdOKClick
    // calls KeepRow for D2 first.
    const std::string own = symbols->GetAllocationNumber(TxtD2Tag->Text());
    const int currentRung = ladder->GetCurrentRungIndex();
    const TWinPoint currentPos = ladder->GetCurrentInPos();
    // Commented-out rungs count as well: uncommenting one must not make a clash.
    for (int r = 0; r < ladder->GetItemsInContainer(); ++r) {
        const CRung* rung = ladder->ItemAt(r);
        for (int k = 0; k < rung->GetItemsInContainer(); ++k) {
            const CRungElement* e = (*rung)[k];
            // MACRO elements in the ladder are passed over, although the D2 of a MACRO being
            // edited is itself compared with those of TXD and RXD.
            if (e->GetCoilType() != ctTransmit && e->GetCoilType() != ctReceive)
                continue;
            // A fresh copy for each element, since the step below may move it. With own at D0100
            // and the other at D0101, a moves to D0101 and they clash; with the other at D0102
            // they still differ. The order is that of text, which matches the order of the numbers
            // while the addresses have the same letter and width, as in D0099 and D0100.
            std::string a = own;
            std::string b = symbols->GetAllocationNumber(e->GetOperand(3));
            // The lower of the two moved one address up: equal then means same or adjacent.
            if (a > b)
                b = NextAddress(b);
            else if (a < b)
                a = NextAddress(a);
            // The element being edited would clash with itself. It is recognised by rung and
            // position together, since a position alone can occur in other rungs too.
            if (a == b && !(r == currentRung && e->GetInPos() == currentPos))
                return true;
        }
    }
    return false;
}

void TNvtEdit13::CmdOKClick()
{
    // The field checks look at the working element, so it takes the text on screen first.
    StoreControls();
    const TOperandRowContext d1 = RowContext(2), d2 = RowContext(3);
    const TOperandRow row1 = Row(2), row2 = Row(3);
    auto tagCheck = [](const TOperandRow& row, const TOperandRowContext& c) {
        return handleTagNameField(c.owner, kFieldValidate, row.Tag, row.AllocationNumber, row.Comment, c.coilType(), 0,
                                  0, c.ladder(), c.element(), c.operandNumber()) != -1;
    };
    auto numberCheck = [](const TOperandRow& row, const TOperandRowContext& c) {
        return handleAllocationNumberField(c.owner, kFieldValidate, row.Tag, row.AllocationNumber, row.Comment,
                                           c.coilType(), 0, 0, c.ladder(), c.element(), c.operandNumber()) != -1;
    };
    // Both tags are checked before either number, and the first refusal ends the chain, so the
    // later fields are not checked in that round.
    if (!tagCheck(row1, d1) || !tagCheck(row2, d2) || !numberCheck(row1, d1) || !numberCheck(row2, d2)) {
        Refuse();
        return;
    }
    // D2 is worked out once more so that the checks below see the value that belongs to the
    // present D1 and list.
    if (IsMacro())
        SetMacroD2();

    const std::vector<std::string> items = ListedItems(*LstOperand);
    if (items.empty()) {
        MessageBox(LoadResString(sidPresetNotAssigned), LoadResString(sidError), mbOK, miError, this);
        FocusIfAble(LstOperand);
        Refuse();
        return;
    }
    if (!CRungElement::InputCheck(TxtD1Tag, TxtD1AllocationNumber, Plc(), Symbols(), this) ||
        !CRungElement::InputCheck(TxtD2Tag, TxtD2AllocationNumber, Plc(), Symbols(), this)) {
        Refuse();
        return;
    }
    bool bccSeen = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (comm_items::ItemKind(items[i]) != comm_items::kKindBcc)
            continue;
        if (bccSeen) {
            MessageBox(LoadResString(sidBccTwice), LoadResString(sidError), mbOK, miError, this);
            LstOperand->SetItemIndex(int(i));
            Refuse();
            return;
        }
        bccSeen = true;
    }
    // The limit itself is allowed: a total of 200 passes and 201 is refused.
    if (comm_items::LimitTotal(items) > kMaxBytes) {
        MessageBox(FormatText(LoadResString(sidOverBytes), "S1", kMaxBytes, kMaxBytes), LoadResString(sidError), mbOK,
                   miError, this);
        LstOperand->SetItemIndex(LstOperand->Items().Count() - 1);
        Refuse();
        return;
    }

    // The members are filled before the last two checks, because the D2 comparison needs the
    // stored tag. They reach the caller's element only when ShowModal returns mrOk, so a refusal
    // below does not write it.
    port_ = RdoPort2->Checked() ? "2" : "1";
    KeepRow(TxtD1Tag, TxtD1AllocationNumber, MemD1Comment, d1_);
    KeepRow(TxtD2Tag, TxtD2AllocationNumber, MemD2Comment, d2_);
    store_ = items;
    // For these instructions operand 1 is a number, the data bytes counted in the list, written as
    // text. This count is separate from the total held against the limit above.
    s1_ = std::to_string(ListEditor().CountDataBytes());

    if (CPlc* plc = Plc()) {
        std::string error;
        // D2 is checked as a double word, so the check covers more than the single register named
        // in the field. Without a PLC this step is skipped.
        if (!plc->CheckOperandRun(TxtD2AllocationNumber->Text(), "", CTesrin::UnitDoubleWords, error)) {
            FocusIfAble(TxtD2AllocationNumber);
            MessageBox(error, LoadResString(sidError), mbOK, miError, this);
            Refuse();
            return;
        }
    }
    if (D2UsedElsewhere()) {
        MessageBox(LoadResString(sidDeviceNumberTwice), LoadResString(sidError), mbOK, miError, this);
        Refuse();
        return;
    }
}

void TNvtEdit13::CmdHelpClick()
{
    // Brings the caption and help number in line with the selected type before the help for that
    // type opens.
    UpdateCaption();
    ShowHelp(GetCoilType());
}
