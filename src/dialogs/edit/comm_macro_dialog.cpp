/*
 * Edits a communication macro: port, direction, start mode, five operand rows and a repeat count.
 * Execute loads the element's values into the controls, InitializeDialog sets the radio groups,
 * and the form runs modally. CmdOKClick checks everything in a fixed order and keeps the radio
 * choices in members; after OK, Execute writes those members and the texts still in the edits to
 * the caller's element. Until then StoreControls writes only to the working element, which the
 * checks rely on. The operand numbers of the enum tie columns, rows and element together.
 */
#include "dialogs/edit/comm_macro_dialog.h"

#include <cstdlib>

#include "dialogs/edit/edit_strings.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"

namespace {

enum : int { kMacroHelp = 802 };
// The repeated words of one macro travel in one frame of at most 200 bytes, 4 bytes a word.
enum : long { kFrameBytes = 200, kBytesPerWord = 4 };

// These values are the element's operand indexes and are also passed to the row checks and the
// PLC's operand check, so their order is part of the element's layout and differs from the column
// order on the form.
enum TMacroOperand { opPort = 0, opRunInput, opOwnRegister, opRepeat, opObjectRegister, opDone, opStatus };

struct TRowLayout {
    const char* key;      // the controls are Txt<key>Tag, Txt<key>Allocation, Mem<key>Comment
    const char* prompt;
    int operandNumber;
};

// Columns left to right as the form shows them.
const TRowLayout kColumns[] = {
    {"MyDR", "Own DR", opOwnRegister},   {"OtherDR", "Object DR", opObjectRegister},
    {"RunInput", "Input", opRunInput},   {"CompOutput", "Output", opDone},
    {"StatusDR", "Status DR", opStatus},
};

// The repeat count as the limit reads it: an empty or non-numeric text counts as 0.
long RepeatCount(const std::string& text)
{
    // strtol stops at the first character that is no digit, so "12a" counts as 12.
    return std::strtol(text.c_str(), nullptr, 10);
}

} // namespace

TComMacro::TComMacro(TComponent* owner, CLadder* ladder) : TSingleInstructionDialog(owner, ladder)
{
    SetName("TComMacro");
    SetCaption("Comm.Macro");
    SetClientSize(928, 268);
    RgpPort = CreateControl<TRadioGroup>(this, "RgpPort", ColumnLeft(0), 8, 145, 57);
    RgpPort->SetCaption("Comm.Port");
    RgpPort->Items().Add("Port1");
    RgpPort->Items().Add("Port2");
    RgpType = CreateControl<TRadioGroup>(this, "RgpType", ColumnLeft(1), 8, 145, 57);
    RgpType->SetCaption("Type");
    RgpType->Items().Add("Word Read");
    RgpType->Items().Add("Word Write");
    RgpMovement = CreateControl<TRadioGroup>(this, "RgpMovement", ColumnLeft(2), 8, 145, 57);
    RgpMovement->SetCaption("Movement");
    RgpMovement->Items().Add("SOT");
    RgpMovement->Items().Add("LEVEL");

    MakeRowHeadings("Label1", "Label2", "Label3", "Tag Name Comment:", 96);
    // The three arrays run parallel to kColumns: entry c of each receives the control made for
    // column c. A column added or moved there must be added or moved here too, or a member ends up
    // pointing at another operand's control.
    TEdit** tags[] = {&TxtMyDRTag, &TxtOtherDRTag, &TxtRunInputTag, &TxtCompOutputTag, &TxtStatusDRTag};
    TEdit** numbers[] = {&TxtMyDRAllocation, &TxtOtherDRAllocation, &TxtRunInputAllocation,
                         &TxtCompOutputAllocation, &TxtStatusDRAllocation};
    TMemo** comments[] = {&MemMyDRComment, &MemOtherDRComment, &MemRunInputComment, &MemCompOutputComment,
                          &MemStatusDRComment};
    for (int c = 0; c < 5; ++c) {
        const std::string key = kColumns[c].key;
        const std::string tag = "Txt" + key + "Tag", number = "Txt" + key + "Allocation",
                          comment = "Mem" + key + "Comment", prompt = "Lbl" + key;
        const TOperandRow row =
            MakeRow({tag.c_str(), number.c_str(), comment.c_str(), prompt.c_str(), kColumns[c].prompt}, c, 96);
        *tags[c] = row.Tag;
        *numbers[c] = row.AllocationNumber;
        *comments[c] = row.Comment;
        BindRow(row, kColumns[c].operandNumber, [this] { StoreControls(); });
    }
    TLabel* rep = CreateControl<TLabel>(this, "LblMyDRRep", 8, 212, 112, 13);
    rep->SetCaption("REP");
    TxtMyDRRep = CreateControl<TEdit>(this, "TxtMyDRRep", ColumnLeft(0), 208, 41, 21);
    // Two characters allow up to 99, which is more than a frame holds, so OK still has to check
    // the limit.
    TxtMyDRRep->SetMaxLength(2);
    TxtMyDRRep->OnExit = [this](TComponent*) { TxtMyDRRepExit(); };
    MakeButtons(236, 928);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
}

std::vector<TComMacro::TMacroRow> TComMacro::Rows() const
{
    // CmdOKClick relies on the own register being first: it checks row 0, then the repeat count,
    // then the rest from index 1. The prompt label is null in these rows because the dialog keeps
    // no member for it.
    return {
        {MyDR(), opOwnRegister},
        {{nullptr, TxtOtherDRTag, TxtOtherDRAllocation, MemOtherDRComment}, opObjectRegister},
        {{nullptr, TxtRunInputTag, TxtRunInputAllocation, MemRunInputComment}, opRunInput},
        {{nullptr, TxtCompOutputTag, TxtCompOutputAllocation, MemCompOutputComment}, opDone},
        {{nullptr, TxtStatusDRTag, TxtStatusDRAllocation, MemStatusDRComment}, opStatus},
    };
}

std::string TComMacro::ChosenPort() const
{
    // Anything but the second button gives "1", including a group with no selection.
    return RgpPort->ItemIndex() == 1 ? "2" : "1";
}

void TComMacro::StoreControls()
{
    CRungElement* working = GetElement();
    if (!working)
        return;
    working->SetOperand(opPort, ChosenPort());
    working->SetOperand(opRunInput, TxtRunInputTag->Text());
    working->SetOperand(opOwnRegister, TxtMyDRTag->Text());
    working->SetOperand(opRepeat, TxtMyDRRep->Text());
    working->SetOperand(opObjectRegister, TxtOtherDRTag->Text());
    working->SetOperand(opDone, TxtCompOutputTag->Text());
    working->SetOperand(opStatus, TxtStatusDRTag->Text());
}

void TComMacro::InitializeDialog()
{
    // Without a second macro port the first button is selected before the second is removed, so
    // the selection never points at a missing entry. An element that held "2" is then written back
    // as "1" on OK.
    if (Plc() && !Plc()->Features().macroSecondPort) {
        RgpPort->SetItemIndex(0);
        RgpPort->Items().Delete(1);
    } else {
        RgpPort->SetItemIndex(port_ == "1" ? 0 : 1);
    }
    RgpType->SetItemIndex(readWrite_ == 1 ? 1 : 0);
    RgpMovement->SetItemIndex(startingType_ == 1 ? 1 : 0);
    // An empty tag has no allocation number or comment to show. The texts must already be in the
    // edits at this point, which is why Execute fills them before calling InitializeDialog.
    for (const TMacroRow& r : Rows())
        if (r.row.Tag->Text().empty()) {
            r.row.AllocationNumber->SetVisible(false);
            r.row.Comment->SetVisible(false);
        }
}

int TComMacro::Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType)
{
    if (!element)
        return 2;
    Begin(symbols);
    SetHelpContextNumber(kMacroHelp);
    port_ = element->GetOperand(opPort);
    readWrite_ = element->GetMacroReadWrite();
    startingType_ = element->GetMacroStartingType();
    TxtMyDRTag->SetText(ShownOperand(element->GetOperand(opOwnRegister)));
    TxtMyDRRep->SetText(ShownOperand(element->GetOperand(opRepeat)));
    TxtOtherDRTag->SetText(ShownOperand(element->GetOperand(opObjectRegister)));
    TxtRunInputTag->SetText(ShownOperand(element->GetOperand(opRunInput)));
    TxtCompOutputTag->SetText(ShownOperand(element->GetOperand(opDone)));
    TxtStatusDRTag->SetText(ShownOperand(element->GetOperand(opStatus)));
    InitializeDialog();
    // On cancel neither the element nor coilType has been changed.
    if (ShowModal() != mrOk)
        return 2;
    // The port comes from the member that OK set, while the operand texts are read straight from
    // the edits, which outlive the modal run.
    element->SetOperand(opPort, port_);
    element->SetOperand(opRunInput, TxtRunInputTag->Text());
    element->SetOperand(opOwnRegister, TxtMyDRTag->Text());
    element->SetOperand(opRepeat, TxtMyDRRep->Text());
    element->SetOperand(opObjectRegister, TxtOtherDRTag->Text());
    element->SetOperand(opDone, TxtCompOutputTag->Text());
    element->SetOperand(opStatus, TxtStatusDRTag->Text());
    element->SetMacroReadWrite(readWrite_);
    element->SetMacroStartingType(startingType_);
    coilType = kCoilType;
    return 1;
}

bool TComMacro::FamilyAcceptsRepeat()
{
    const std::string repeat = TxtMyDRRep->Text();
    std::string error;
    // An empty repeat count passes, and so does any text when no PLC is set. Otherwise the PLC
    // decides, and its message is what the user sees.
    if (repeat.empty() || !Plc() || Plc()->IsOperandValid(opRepeat, kCoilType, repeat, error))
        return true;
    ShowErrorBox(error);
    return false;
}

void TComMacro::TxtMyDRRepExit()
{
    // The answer is dropped: leaving the field only shows the message, and it is OK that refuses
    // to close on a bad count.
    FamilyAcceptsRepeat();
}

void TComMacro::CmdOKClick()
{
    StoreControls();
    const std::vector<TMacroRow> rows = Rows();
    auto store = [this] { StoreControls(); };
    if (!CheckRow(rows[0].row, rows[0].operandNumber, store))
        return;
    // The error box has already been shown by the check, so the closing is refused without another
    // message.
    if (!FamilyAcceptsRepeat())
        return RefuseClose();
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (!CheckRow(rows[i].row, rows[i].operandNumber, store))
            return;
    // The second pass starts only once every row has passed the first, so its checks can count on
    // rows that are valid on their own.
    for (const TMacroRow& r : rows)
        if (!InputCheckRow(r.row))
            return;
    // 200 / 4 allows 50 words: a count of 50 passes and 51 is refused. An empty count reads as 0
    // and passes.
    if (RepeatCount(TxtMyDRRep->Text()) > kFrameBytes / kBytesPerWord)
        return RefuseWith(FormatText(LoadResString(sidOverBytes), "Rep", kFrameBytes, kFrameBytes), nullptr);
    // From here on nothing can refuse, so the members and the tags change together; a refused OK
    // returns before any of them is stored.
    port_ = ChosenPort();
    readWrite_ = RgpType->ItemIndex();
    startingType_ = RgpMovement->ItemIndex();
    for (const TMacroRow& r : rows)
        StoreTag(r.row);
}
