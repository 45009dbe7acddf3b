#pragma once
// The dialogs of the Kvx instructions with long operand lists: the formula (FRA2U), the branch
// lists (BRGTO, BRGSB), the print command (PDCMD), the serial blocks (SRXEX, STXEX), the clock
// interrupt jump (UECIJ) and the word N-set (WNSET). Each is the scrolling operand dialog with its
// own fixed rows, scroll step and range, Type buttons, optional format list and the trim that
// writes the count operand on OK; one table row per dialog says which.
#include <cstdint>

#include "dialogs/edit/edit_flexible_operand_coil.h"

// How a dialog shapes its rows and its stored operand list.
struct TKvxListForm {
    const char* name;
    uint16_t coilTypes[2];   // the Type buttons RdoType01, RdoType02 (0: none)
    int firstScrollRow;      // rows before it stay on operands 1, 2 ...
    int lastScrollRow;       // rows after it show the last operands
    int scrollStep;          // operands per scroll-bar step (2 for blocks)
    int lastPosition;        // the scroll bar's range is 0 to this
    bool formatList;         // operand 0 is chosen from "0" to "9"
    const char* formatCaption;   // caption of the format group; null keeps "Data Type:"
    bool keepLast;           // the last operand (D) stays last while empty ones before it go
    int minimumOperands;     // the trim never goes below
    bool wholeBlocks;        // an odd count gets an empty partner
    int countOperand;        // operand that holds the count
    int countBase;           // count = (operands - countBase) / countUnit
    int countUnit;
    int paddedOperands;      // the working copy holds this many while open, D last (0: as loaded)
    bool formula;            // "*" is the product, not the mark of an operand not set
};

class TKvxListDialog : public TEditFlexibleOperandCoil {
public:
    TKvxListDialog(TComponent* owner, CLadder* ladder, const TKvxListForm& form);
    const char* ClassName() const override { return form_.name; }

    void LoadElement(CRungElement* edited) override;
    void FillOperandRows(int first, int last) override;
    uint16_t GetCoilType() override;
    void SetupTypeButtons() override;
    void FillDataTypeCombo() override;
    int GetSelectedDataType() override;
    void StoreDataType() override;
    int GetFirstScrollRow() override { return form_.firstScrollRow; }
    int GetLastScrollRow() override { return form_.lastScrollRow; }
    int GetScrollOffset() override { return form_.scrollStep * TEditFlexibleOperandCoil::GetScrollOffset(); }
    void TrimOperands(CRungElement* element) override;
    void SetupScrollBar() override;

    const TKvxListForm& Form() const { return form_; }

private:
    bool PlcAccepts(uint16_t coilType);
    const TKvxListForm& form_;
};

// The rows of the six dialogs, by their names.
const TKvxListForm& KvxListForm(const char* name);

#define VARNOLT_KVX_LIST_DIALOG(Name)                                                             \
    class Name : public TKvxListDialog {                                                          \
    public:                                                                                       \
        Name(TComponent* owner, CLadder* ladder) : TKvxListDialog(owner, ladder, KvxListForm(#Name)) \
        {                                                                                         \
            SetName(#Name);                                                                       \
        }                                                                                         \
    };

VARNOLT_KVX_LIST_DIALOG(DzEditFRA2UDlg)
VARNOLT_KVX_LIST_DIALOG(DzEditKVXBRGotoDlg)
VARNOLT_KVX_LIST_DIALOG(EditKVXPDCMDDlg)
VARNOLT_KVX_LIST_DIALOG(EditSRXEXDlg)
VARNOLT_KVX_LIST_DIALOG(EditSTXEXDlg)
VARNOLT_KVX_LIST_DIALOG(EditKVXUECIJDlg)
VARNOLT_KVX_LIST_DIALOG(DzEditKVXNDataSetDlg)

#undef VARNOLT_KVX_LIST_DIALOG

// Registers the dialogs above under their names.
void RegisterKvxListDialogs();
