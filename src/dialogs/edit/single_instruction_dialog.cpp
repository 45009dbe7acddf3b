/*
 * Builds, binds and checks the operand rows that the single-instruction dialogs share. A dialog
 * lays its rows out with MakeRow or MakeRowInto and binds them with BindRow; on OK, CheckRow and
 * InputCheckRow judge a row and StoreTag hands it to the symbol table. The row handlers reach the
 * ladder, the coil type and the working element through callbacks from RowContext, so they see the
 * dialog as it is at the call, not as it was at binding. A failed check also calls RefuseClose.
 */
#include "dialogs/edit/operand_fields.h"
#include "dialogs/edit/edit_strings.h"
#include "dialogs/edit/single_instruction_dialog.h"

#include "elements/rung_element.h"
#include "families/tesrin/tesrin.h"
#include "foundation/resource_strings.h"
#include "ladder/symbol_table.h"
#include "platform/system/message_box.h"
#include "platform/ui/std_controls.h"
#include "plc/operand.h"
#include "plc/plc.h"

namespace {

// Columns of the operand rows: the headings at the left, one column of fields per operand.
enum : int { kHeadingLeft = 8, kSingleInstructionFirstColumn = 140, kSingleInstructionColumnStep = 156, kFieldWidth = 145 };

} // namespace

std::string ShownOperand(const std::string& text)
{
    return IsUnsetOperand(text) ? std::string() : text;
}

bool IsConstantOperand(const std::string& text)
{
    // The empty test comes first, so an empty field is never parsed and never counts as a
    // constant.
    return !text.empty() && COperand(text).GetOperandType() == OperandType::Constant;
}

int TSingleInstructionDialog::ColumnLeft(int column)
{
    // Columns 0, 1 and 2 start at 140, 296 and 452.
    return kSingleInstructionFirstColumn + kSingleInstructionColumnStep * column;
}

int TSingleInstructionDialog::ColumnsRight(int columns)
{
    // The gap after the last column is left out: two columns end at 296 + 145 = 441. The count has
    // to be at least 1.
    return ColumnLeft(columns - 1) + kFieldWidth;
}

TSingleInstructionDialog::TSingleInstructionDialog(TComponent* owner, CLadder* ladder)
    : TEditDialogFrame(owner, ladder)
{
}

void TSingleInstructionDialog::MakeRowHeadings(const char* tagLabel, const char* allocationLabel,
                                               const char* commentLabel, const char* commentHeading, int top)
{
    // The labels stand 4 pixels below the fields MakeRow puts at top, top + 28 and top + 56, so
    // both methods need the same top and have to change together.
    TLabel* tag = CreateControl<TLabel>(this, tagLabel, kHeadingLeft, top + 4, kSingleInstructionFirstColumn - kHeadingLeft - 4, 13);
    tag->SetCaption("Tag Name:");
    TLabel* number = CreateControl<TLabel>(this, allocationLabel, kHeadingLeft, top + 32, kSingleInstructionFirstColumn - kHeadingLeft - 4, 13);
    number->SetCaption("Allocation Number:");
    TLabel* comment = CreateControl<TLabel>(this, commentLabel, kHeadingLeft, top + 60, kSingleInstructionFirstColumn - kHeadingLeft - 4, 13);
    comment->SetCaption(commentHeading);
}

TOperandRow TSingleInstructionDialog::MakeRow(const TRowNames& names, int column, int top)
{
    const int left = ColumnLeft(column);
    TOperandRow row;
    // The prompt sits 18 pixels above the row, so top must leave that room. A null caption becomes
    // empty text.
    if (names.prompt) {
        row.Prompt = CreateControl<TLabel>(this, names.prompt, left, top - 18, kFieldWidth, 13);
        row.Prompt->SetCaption(names.caption ? names.caption : "");
    }
    row.Tag = CreateControl<TEdit>(this, names.tag, left, top, kFieldWidth, 21);
    row.Tag->SetMaxLength(20);
    row.AllocationNumber = CreateControl<TEdit>(this, names.allocationNumber, left, top + 28, kFieldWidth, 21);
    row.Comment = CreateControl<TMemo>(this, names.comment, left, top + 56, kFieldWidth, 49);
    row.Comment->SetMaxLength(80);
    return row;
}

void TSingleInstructionDialog::MakeRowInto(const TRowNames& names, int column, int top, TLabel*& prompt,
                                           TEdit*& tag, TEdit*& number, TMemo*& comment)
{
    const TOperandRow row = MakeRow(names, column, top);
    prompt = row.Prompt;
    tag = row.Tag;
    number = row.AllocationNumber;
    comment = row.Comment;
}

void TSingleInstructionDialog::MakeButtons(int top, int width)
{
    // Three buttons of 81 and two gaps of 8 take 259 pixels; a width of 459 gives a left edge of
    // 100 and buttons at 100, 189 and 278.
    const int left = (width - 3 * 81 - 2 * 8) / 2;
    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", left, top, 81, 25);
    CmdOK->SetKind(bkOK);
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", left + 89, top, 81, 25);
    CmdCancel->SetKind(bkCancel);
    CmdCancel->SetCaption("Cancel");
    CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", left + 178, top, 81, 25);
    CmdHelp->SetKind(bkHelp);
    CmdHelp->SetCaption("&Help");
    // The coil type is asked for at the click, so Help follows an instruction switched while the
    // dialog is open.
    CmdHelp->OnClick = [this](TComponent*) { ShowHelp(CurrentCoilType()); };
}

// The callbacks capture the dialog itself, so a context must not outlive it.
TOperandRowContext TSingleInstructionDialog::RowContext(int operandNumber, std::function<void()> beforeCheck)
{
    TOperandRowContext c;
    c.owner = this;
    c.ladder = [this] { return Ladder(); };
    c.coilType = [this] { return int(CurrentCoilType()); };
    c.element = [this, beforeCheck] {
        // This runs at each request for the element, before the coil type is read, so beforeCheck
        // has to bear being repeated.
        if (beforeCheck)
            beforeCheck();
        return CurrentElement();
    };
    c.operandNumber = [operandNumber] { return operandNumber; };
    return c;
}

void TSingleInstructionDialog::BindRow(const TOperandRow& row, int operandNumber, std::function<void()> beforeCheck)
{
    BindOperandRow(row, RowContext(operandNumber, std::move(beforeCheck)));
}

void TSingleInstructionDialog::AcceptConstants(const TOperandRow& row)
{
    // The handler already bound is kept and runs first. Whatever it shows or fills for the new
    // text is then overridden below when the tag is a constant such as 100.
    TNotifyEvent shared = row.Tag->OnChange;
    row.Tag->OnChange = [row, shared](TComponent* sender) {
        if (shared)
            shared(sender);
        if (!IsConstantOperand(row.Tag->Text()))
            return;
        // Hiding alone would not do: StoreTag reads these texts whether or not the fields are
        // visible.
        row.AllocationNumber->SetText(std::string());
        row.Comment->SetText(std::string());
        row.AllocationNumber->SetVisible(false);
        row.Comment->SetVisible(false);
    };
}

void TSingleInstructionDialog::ShowRow(const TOperandRow& row, const std::string& text)
{
    // The text is set before the fields are hidden, so the change handling it triggers cannot show
    // them again afterwards.
    row.Tag->SetText(text);
    if (text.empty()) {
        row.AllocationNumber->SetVisible(false);
        row.Comment->SetVisible(false);
    }
}

bool TSingleInstructionDialog::CheckRow(const TOperandRow& row, int operandNumber, std::function<void()> beforeCheck)
{
    if (ValidateOperandRow(row, RowContext(operandNumber, std::move(beforeCheck))))
        return true;
    RefuseClose();
    return false;
}

bool TSingleInstructionDialog::InputCheckRow(const TOperandRow& row)
{
    // Unlike CheckRow, this judges the two controls directly and neither runs a beforeCheck nor
    // asks for the working element.
    if (CRungElement::InputCheck(row.Tag, row.AllocationNumber, Plc(), Symbols(), this))
        return true;
    RefuseClose();
    return false;
}

void TSingleInstructionDialog::StoreTag(const TOperandRow& row)
{
    StoreOperandSymbol(Symbols(), row.Tag->Text(), row.AllocationNumber->Text(), row.Comment->Text());
}

void TSingleInstructionDialog::ShowErrorBox(const std::string& text)
{
    MessageBox(text, LoadResString(sidError), mbOK, miError, this);
}

void TSingleInstructionDialog::RefuseWith(const std::string& text, TWinControl* focus)
{
    // A field that cannot take the focus is passed over; the message and the refusal follow in
    // either case.
    if (focus && focus->CanFocus())
        focus->SetFocus();
    ShowErrorBox(text);
    RefuseClose();
}

CTesrin* TSingleInstructionDialog::Lumivex() const
{
    // The cast gives null both for no PLC and for one of another family, so callers need a single
    // test.
    return dynamic_cast<CTesrin*>(Plc());
}
