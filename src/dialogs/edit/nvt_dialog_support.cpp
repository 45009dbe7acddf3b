/*
 * Builds and wires the operand rows of these dialogs and converts the code-and-digits text. A
 * dialog makes its rows first, then gives each a context of callbacks and binds it, so that
 * leaving a field stores the controls before the field is checked. The parsing helpers return
 * false and leave the caller's variable alone when the text does not fit. Nothing here keeps
 * state; all of it lives in the controls and the dialog passed in.
 */
#include "dialogs/edit/operand_fields.h"
#include "dialogs/edit/nvt_dialog_support.h"

#include <cctype>

#include "dialogs/edit/edit_dialog_frame.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "platform/ui/std_controls.h"
#include "plc/operand.h"

namespace {

enum : int { sidDigitsOutOfRange = 615 };

} // namespace

void MakeRowTitles(TForm& form, int left, int width, const int tops[3], TLabel*& tag, TLabel*& allocation,
                   TLabel*& comment)
{
    tag = form.CreateControl<TLabel>(&form, "Label1", left, tops[0], width, 13);
    tag->SetCaption("Tag Name:");
    allocation = form.CreateControl<TLabel>(&form, "Label2", left, tops[1], width, 13);
    allocation->SetCaption("Allocation Number:");
    comment = form.CreateControl<TLabel>(&form, "Label4", left, tops[2], width, 13);
    comment->SetCaption("Tag Name Comment:");
}

TOperandRow MakeOperandRow(TForm& form, TLabel* heading, const std::string& key, int left, int top, int width,
                           int commentTop)
{
    TOperandRow row;
    row.Prompt = heading;
    row.Tag = form.CreateControl<TEdit>(&form, "Txt" + key + "Tag", left, top, width, 21);
    row.Tag->SetMaxLength(20);
    row.AllocationNumber = form.CreateControl<TEdit>(&form, "Txt" + key + "AllocationNumber", left, top + 26, width, 21);
    row.Comment = form.CreateControl<TMemo>(&form, "Mem" + key + "Comment", left, commentTop, width, 65);
    row.Comment->SetMaxLength(80);
    return row;
}

void MakeDialogButtons(TForm& form, int left, int top, TBitBtn*& ok, TBitBtn*& cancel, TBitBtn*& help)
{
    ok = form.CreateControl<TBitBtn>(&form, "CmdOK", left, top, 81, 25);
    ok->SetKind(bkOK);
    cancel = form.CreateControl<TBitBtn>(&form, "CmdCancel", left + 88, top, 81, 25);
    cancel->SetKind(bkCancel);
    cancel->SetCaption("Cancel");
    help = form.CreateControl<TBitBtn>(&form, "CmdHelp", left + 176, top, 81, 25);
    help->SetKind(bkHelp);
    help->SetCaption("&Help");
}

TOperandRowContext MakeRowContext(TEditDialogFrame* dialog, std::function<int()> coilType,
                                  std::function<CRungElement*()> element, int operand)
{
    TOperandRowContext c;
    // The callbacks keep the dialog pointer and ask for ladder, code and element at each call, so
    // a row can be bound before those are known. The context must not outlive the dialog.
    c.owner = dialog;
    c.ladder = [dialog] { return dialog->Ladder(); };
    c.coilType = std::move(coilType);
    c.element = std::move(element);
    c.operandNumber = [operand] { return operand; };
    c.pickKey = false;
    return c;
}

void BindStoredRow(const TOperandRow& row, const TOperandRowContext& context, std::function<void()> store)
{
    // Binding comes first because the loop wraps whatever OnExit handler it finds on the two
    // fields. A handler assigned afterwards would replace the wrapper, and the store with it.
    BindOperandRow(row, context);
    for (TEdit* field : {row.Tag, row.AllocationNumber}) {
        // A copy is needed: reading field->OnExit inside the new handler would find that handler
        // itself and call it without end.
        TNotifyEvent check = field->OnExit;
        field->OnExit = [store, check](TComponent* sender) {
            store();
            if (check)
                check(sender);
        };
    }
}

TDisplayCode ParseDisplayCode(const std::string& text)
{
    TDisplayCode code;
    // "BIN3" gives BIN and 3, "BCD" gives BCD and 1, and an empty text gives BCD and 1, not the
    // struct's default of 4. "BIN5" still reads as 5; the lower BIN limit is applied by
    // ParseDigits.
    code.bcd = text.empty() || text.compare(0, 3, "BCD") == 0;
    code.digits = 1;
    if (text.size() >= 4 && text[3] >= '1' && text[3] <= '5')
        code.digits = text[3] - '0';
    return code;
}

std::string FormatDisplayCode(bool bcd, int digits)
{
    return FormatText("%s%d", bcd ? "BCD" : "BIN", digits);
}

int MaximumDigits(bool bcd)
{
    return bcd ? 5 : 4;
}

bool ParseWholeNumber(const std::string& text, int& value)
{
    // Nine digits reach at most 999999999, which fits a 32-bit int, so std::stoi below cannot
    // throw for range. Signs and blanks fail the digit test, while leading zeros pass: "007" gives
    // 7.
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    value = std::stoi(text);
    return true;
}

bool ParseDigits(const std::string& text, bool bcd, int& digits)
{
    int value = 0;
    // "5" passes in BCD and fails in BIN; "0" fails in both.
    if (!ParseWholeNumber(text, value) || value < 1 || value > MaximumDigits(bcd))
        return false;
    digits = value;
    return true;
}

std::string DigitsRangeMessage(bool bcd)
{
    return FormatText(LoadResString(sidDigitsOutOfRange), 1u, unsigned(MaximumDigits(bcd)));
}

bool BelowProgramLimit(CLadder& ladder, int coilType, int limit)
{
    std::string unused;   // the dialogs name the limit in their own words
    return ladder.CheckInstructionNumber(nullptr, coilType, std::string(), limit, unused, true);
}

void StoreRowSymbol(CSymbolTable* symbols, const TOperandRow& row)
{
    // Takes the texts as they stand in the controls, so call it only once the row has passed its
    // checks.
    StoreOperandSymbol(symbols, row.Tag->Text(), row.AllocationNumber->Text(), row.Comment->Text());
}
