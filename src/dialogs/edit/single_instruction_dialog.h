#pragma once
// What the small dialogs of single instructions (IOREF, A/D, the high-speed counters, the pulse
// outputs, F147, the communication macro, EI and DI, ENCO and DECO) share beyond the dialog frame:
// operand rows laid out as columns under their prompts, the OK, Cancel and Help buttons, the OK
// steps every row goes through, and the tag-table update of a confirmed row.
#include <cstdint>
#include <functional>
#include <string>

#include "dialogs/edit/edit_dialog_frame.h"
#include "dialogs/edit/operand_fields.h"

class CTesrin;
class TBitBtn;
class TGroupBox;
class TLabel;

class TSingleInstructionDialog : public TEditDialogFrame {
public:
    TSingleInstructionDialog(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "TSingleInstructionDialog"; }

    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;
    TBitBtn* CmdHelp = nullptr;

protected:
    // Names of the controls of one row, as the dialog's form calls them.
    struct TRowNames {
        const char* tag;
        const char* allocationNumber;
        const char* comment;
        const char* prompt;   // the prompt label (none when null)
        const char* caption;  // the prompt's design text
    };
    // The heading labels of the row lines ("Tag Name:", ...) at the left of the first column.
    void MakeRowHeadings(const char* tagLabel, const char* allocationLabel, const char* commentLabel,
                         const char* commentHeading, int top);
    // A row in column `column` (0 the first) whose tag field starts at `top`.
    TOperandRow MakeRow(const TRowNames& names, int column, int top);
    // The same, handing each control to the dialog's member of its name.
    void MakeRowInto(const TRowNames& names, int column, int top, TLabel*& prompt, TEdit*& tag, TEdit*& number,
                     TMemo*& comment);
    // Where the operand columns stand: the left edge of a column (0 the first), and the right edge
    // of the first `columns` of them (what a dialog puts beside them starts past it).
    static int ColumnLeft(int column);
    static int ColumnsRight(int columns);
    // The three buttons, centred at `top` under a client area `width` wide.
    void MakeButtons(int top, int width);

    // Binds the row to the shared handling. `beforeCheck` runs before each field handler sees the
    // working element (the dialogs that copy all controls into it first); it may be empty.
    void BindRow(const TOperandRow& row, int operandNumber, std::function<void()> beforeCheck);
    // A row that may hold a constant: while its tag is one, the allocation number and comment stay
    // empty and hidden, so no handler takes the value for a tag. Call after BindRow.
    static void AcceptConstants(const TOperandRow& row);
    // The row's context as its binding uses it, for the checks on OK.
    TOperandRowContext RowContext(int operandNumber, std::function<void()> beforeCheck);

    // The code that the row handlers check against, and the working element of it.
    virtual uint16_t CurrentCoilType() = 0;
    CRungElement* CurrentElement() { return WorkingElementFor(CurrentCoilType()); }

    // Sets a row's tag text (its change handling fills the rest); an empty row hides its
    // allocation number and comment.
    static void ShowRow(const TOperandRow& row, const std::string& text);
    // The shared OK steps of a row: both handlers, then the row must name memory. False (close
    // refused) at the first refusal; the handler or check has told the user and moved the focus.
    bool CheckRow(const TOperandRow& row, int operandNumber, std::function<void()> beforeCheck = {});
    bool InputCheckRow(const TOperandRow& row);
    // A confirmed row into the tag table: an existing tag takes the row's allocation number and
    // comment, a new one is added. An empty tag does nothing.
    void StoreTag(const TOperandRow& row);

    void ShowErrorBox(const std::string& text);
    // Refuses OK with a message and the focus on the field (when it can take it).
    void RefuseWith(const std::string& text, TWinControl* focus);
    // A Tesrin-family PLC, or null.
    CTesrin* Lumivex() const;
};

// An operand text as a dialog shows it: "", "*..." (and "???" where asked) open an empty field.
std::string ShownOperand(const std::string& text);
// A constant operand ("100", "-5"): it names no memory and takes no tag.
bool IsConstantOperand(const std::string& text);

// Registers the dialogs of the single-purpose instructions under their names.
void RegisterSingleInstructionDialogs();
