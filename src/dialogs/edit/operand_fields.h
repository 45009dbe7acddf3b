#pragma once
// The operand fields every instruction dialog shares: a row of tag name, allocation number and
// comment per operand, the two handlers that check a row against the PLC family and keep the
// ladder's tag table in step with it, and the F2 tag pick.
//
// What the handlers write into the tag table stays there when the dialog is cancelled: the table
// is the user's list of names, not part of the element being edited.
#include <functional>
#include <string>

class CLadder;
class CRungElement;
class CSymbolTable;
class TCustomEdit;
class TEdit;
class TForm;
class TLabel;
class TMemo;
class TWinControl;

// Modes of the field handlers: validate the row (the exit handlers and OK), or react to a key.
enum : int { kFieldValidate = 3333, kFieldKey = 256 };
// The key that opens the tag pick (F2).
enum : int { kFieldPickKey = 113 };

// 0 accepted; -1 refused (a message was shown and the focus put on the field at fault). A
// negative coil type skips the PLC's operand check (the tag name editor has no instruction);
// element null makes the PLC check the text alone. operandNumber counts as SetOperand does.
int handleTagNameField(TForm* owner, int mode, TCustomEdit* tagField, TCustomEdit* allocationField, TMemo* comment,
                       int coilType, int key, int reserved, CLadder* ladder, CRungElement* element,
                       int operandNumber);
int handleAllocationNumberField(TForm* owner, int mode, TCustomEdit* tagField, TCustomEdit* allocationField,
                                TMemo* comment, int coilType, int key, int reserved, CLadder* ladder,
                                CRungElement* element, int operandNumber);

// The tag pick that F2 opens in a tag or allocation-number field. Each answers the picked tag or
// allocation number, or an empty text when the user picked nothing.
class ITagPicker {
public:
    virtual ~ITagPicker() = default;
    virtual std::string BrowseTagName(TForm* owner, CLadder* ladder, const std::string& text) = 0;
    virtual std::string BrowseAllocationNumber(TForm* owner, CLadder* ladder, const std::string& text) = 0;
};
// Installs the picker (null: none, and F2 does nothing) and answers the one installed before; the
// caller keeps it alive while installed.
ITagPicker* SetTagPicker(ITagPicker* picker);

// The tag field's change handling: the allocation field and the comment follow the tag text from
// the PLC (an allocation number typed as the tag) or the tag table; both hide while it is empty.
void UpdateAllocationField(CLadder* ladder, TCustomEdit* tagField, TCustomEdit* allocationField, TMemo* comment);
// What a tag field's text is: a name of the tag table, an address typed as it stands (an
// allocation number), or a constant. Only a name is a tag; an address keeps an entry under its own
// number only to hold a comment, and a constant names no memory at all.
enum class TOperandText { Empty, Name, Address, Constant };
TOperandText KindOfOperandText(const std::string& text);
// Stores a row as OK leaves it in the tag table: a name with its allocation number and comment (an
// address entry of that number hands its comment over and goes); an address only while it has a
// comment; a constant nothing.
void StoreOperandSymbol(CSymbolTable* symbols, const std::string& tag, const std::string& allocationNumber,
                        const std::string& comment);
// The comment's change handling: a changed comment goes into the tag table at once.
void UpdateCommentField(CLadder* ladder, TCustomEdit* tagField, TMemo* comment);

// The controls of one operand row, bound to the shared handling: tag change, comment change,
// both exits and F2. The dialog answers the instruction code, the working element and the operand
// number at the moment of each event, and is told when an exit was accepted.
struct TOperandRow {
    TLabel* Prompt = nullptr;
    TEdit* Tag = nullptr;
    TEdit* AllocationNumber = nullptr;
    TMemo* Comment = nullptr;
};

struct TOperandRowContext {
    TForm* owner = nullptr;
    std::function<CLadder*()> ladder;
    std::function<int()> coilType;
    std::function<CRungElement*()> element;
    std::function<int()> operandNumber;
    std::function<void()> accepted;   // after an exit the handler accepted (may be empty)
    std::function<bool()> commentGuard;   // the comment is kept only while this holds (may be empty)
    bool pickKey = true;                  // F2 opens the tag pick (some dialogs offer none)
};

void BindOperandRow(const TOperandRow& row, const TOperandRowContext& context);

// Calls the two handlers for a row in validating mode, tag first; false at the first refusal.
bool ValidateOperandRow(const TOperandRow& row, const TOperandRowContext& context);

// True for an empty text, one that begins with "*" or "???": an operand that is not set yet.
bool IsUnsetOperand(const std::string& text);
