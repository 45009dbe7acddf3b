#pragma once
// The dialogs of the older word instructions (moves, compares and arithmetic, indirect moves,
// shifts): the operands side by side in columns of tag, allocation number, Repeat box and comment,
// a count field (the repeat count, or the bits of a shift), the data types the family allows and
// the Type buttons that turn the instruction into another of its group. The four dialogs differ
// only in their TNvtDialogSpec: which columns, which buttons, which OK checks in which order.
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/edit/edit_dialog_frame.h"
#include "dialogs/edit/operand_fields.h"

class TBitBtn;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TMemo;
class TRadioButton;

// When a Type button is shown.
enum class TNvtOffer {
    Always,
    DoubleWordCompare,     // the PLC offers CMP2 in its compare dialog
    IndirectBitMoves,      // the model offers the indirect bit moves
    FamilyKnows,           // the family's coil table has the instruction
};

struct TNvtTypeSpec {
    uint16_t coilType;
    int buttonCaption;   // string number
    int title;           // string number of the dialog caption; 0: the working element's description
    int help;            // help context; 0: the working element's
    TNvtOffer offer;
};

struct TNvtColumnSpec {
    const char* key;           // names the controls: Txt<key>Tag, Chk<key>Repeat, ...
    const char* heading;       // name of the heading label
    int operand;               // operand number in the element
    int repeatFlag;            // -1: the column has no Repeat box
    int promptIndex;           // >= 0: the heading is the element's prompt of that index
    bool optional;             // may stay empty; when set, its tag must have an allocation number
    bool refuseRepeatedConstant;
    // Lumivex: how much of the operand area one repeat covers (1 unit, 3 word, 11 double word).
    int (*rangeUnit)(uint16_t coilType);
};

struct TNvtCountSpec {
    const char* field;         // TxtRepNumber or TxtBit
    const char* label;         // its heading label
    const char* labelText;
    int operand;
    int maxLength;             // 0: no limit
    int promptIndex;           // >= 0: the heading is the element's prompt of that index
    bool checkOnElement;       // checked in the working element (the shift's bits), else as text
    bool isRepeatCount;        // the repeat rules apply to it
    bool tabAfterTypes = false;   // Tab reaches it after the Type buttons
};

// The OK checks, run in the order a dialog lists them; the first that fails keeps the dialog open.
enum class TNvtOkStep {
    FieldHandlers,          // the tag and allocation handlers of every column, tag first
    CountValid,             // the count field, when set, is one the family accepts
    InputChecks,            // every column's row check (optional columns only when set)
    LumivexRanges,          // the Lumivex operand range of every column
    OptionalAssigned,       // an optional column's tag has an allocation number
    OptionalNotBothEmpty,   // the optional columns are not all empty
    RepeatedConstant,       // a repeated source is not a constant
    RepeatWithoutCount,
    CountWithoutRepeat,
    Symbols,                // the tag table takes each column's tag, number and comment
    WarnSourceOnlyRepeat,   // S1 repeated, D1 not: a warning, the dialog closes all the same
};

struct TNvtDialogSpec {
    const char* className;
    const char* formName;
    int clientWidth;
    int clientHeight;
    int typeGroupWidth;
    int columnLeft;
    int columnStep;
    std::vector<TNvtColumnSpec> columns;
    // The instruction groups; the dialog shows the group of the code it opens with.
    std::vector<std::vector<TNvtTypeSpec>> groups;
    TNvtCountSpec count;
    std::vector<int> inputCheckOrder;   // column indexes
    std::vector<TNvtOkStep> okSteps;
    // The data-type list shows only while one of the group's first two buttons is chosen.
    bool dataTypesForFirstTwoOnly = false;
};

class TNvtColumnDialog : public TEditDialogFrame {
public:
    TNvtColumnDialog(TComponent* owner, CLadder* ladder, const TNvtDialogSpec& spec);
    ~TNvtColumnDialog() override;
    const char* ClassName() const override { return spec_.className; }

    // 1 when confirmed (element written, coilType the code chosen), 2 when cancelled (both untouched).
    int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType);

    // The code the buttons choose: the first chosen of the group's buttons but its last, else the last.
    uint16_t GetCoilType() const;
    CRungElement* GetElement();
    void FillDataTypeCombo();
    int GetSelectedDataType() const;
    void StoreDataType();
    void StoreOperands();
    void StoreControls();
    void ChangeCoilType();
    void UpdateCaption();

    void CmdOKClick();
    void CmdHelpClick();

    struct TColumn {
        TLabel* Heading = nullptr;
        TLabel* RepeatDisplay = nullptr;
        TEdit* Tag = nullptr;
        TEdit* AllocationNumber = nullptr;
        TCheckBox* Repeat = nullptr;
        TMemo* Comment = nullptr;
    };
    const TColumn& Column(int i) const;   // the tests' own
    int ColumnCount() const { return int(columns_.size()); }

    TGroupBox* GroupBox1 = nullptr;
    TGroupBox* GrpDataType = nullptr;
    TComboBox* CboDataTypeComboBox = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label4 = nullptr;
    // The columns a dialog has; the others stay null.
    TEdit* TxtS1Tag = nullptr;
    TEdit* TxtS1AllocationNumber = nullptr;
    TMemo* MemS1Comment = nullptr;
    TCheckBox* ChkS1Repeat = nullptr;
    TLabel* TxtS1RepeatDisplay = nullptr;
    TEdit* TxtS2Tag = nullptr;
    TEdit* TxtS2AllocationNumber = nullptr;
    TMemo* MemS2Comment = nullptr;
    TCheckBox* ChkS2Repeat = nullptr;
    TLabel* TxtS2RepeatDisplay = nullptr;
    TEdit* TxtD1Tag = nullptr;
    TEdit* TxtD1AllocationNumber = nullptr;
    TMemo* MemD1Comment = nullptr;
    TCheckBox* ChkD1Repeat = nullptr;
    TLabel* TxtD1RepeatDisplay = nullptr;
    TEdit* TxtD2Tag = nullptr;
    TEdit* TxtD2AllocationNumber = nullptr;
    TMemo* MemD2Comment = nullptr;
    TLabel* CountLabel = nullptr;   // "REP" or the bits heading
    TEdit* CountField = nullptr;    // TxtRepNumber or TxtBit
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;
    TBitBtn* CmdHelp = nullptr;

private:
    void MakeColumn(int i, int left);
    void NameColumnMembers(const TNvtColumnSpec& spec, const TColumn& column);
    TOperandRow Row(int i) const;
    TOperandRowContext RowContext(int i);
    bool IsOffered(const TNvtTypeSpec& type) const;
    const std::vector<TNvtTypeSpec>& Group() const { return spec_.groups[std::size_t(group_)]; }
    const TNvtTypeSpec* TypeSpec(uint16_t coilType) const;
    void RepeatClicked(int i);
    void CountFieldExit();
    bool CountAccepted();
    bool AnyRepeatChecked() const;
    bool RunOkStep(TNvtOkStep step);
    bool RangeCheck(int i);
    void UpdateSymbols();
    void ShowErrorText(const std::string& text, const char* caption = nullptr);
    void Focus(TWinControl* control);

    const TNvtDialogSpec& spec_;
    std::vector<TColumn> columns_;
    std::vector<TRadioButton*> buttons_;
    int group_ = 0;
    uint16_t ownCoilType_ = 0;
    int dataType_ = 0;
    unsigned rememberedAnswer_ = 255;
    std::vector<std::string> texts_;   // the operand texts loaded, then the ones OK accepted
    std::vector<bool> repeats_;
    std::string countText_;
};
