#pragma once
// The Kvx line's XYFS (CXYFS, 1206): the coordinate grid of TEditXYFS with the instruction number
// (operand 0) chosen in the data-type list and the point count (operand 1) set on OK.
#include "dialogs/edit/tables/edit_xyfs.h"

class EditKVXXYConvertFormatDlg : public TEditXYFS {
public:
    EditKVXXYConvertFormatDlg(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "EditKVXXYConvertFormatDlg"; }

    void SetupTypeButtons() override;
    uint16_t GetCoilType() override;
    void FillDataTypeCombo() override;
    int GetSelectedDataType() override;
    void StoreDataType() override;
    // OK has already cut the empty coordinates: an odd count gets one empty text, and operand 1
    // becomes the number of points.
    void StoreOperands() override;
};
