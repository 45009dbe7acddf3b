#pragma once
// The XYFS coordinate dialog: row 1 edits the instruction's first operand, a grid holds up to 30
// points (X, Y), and row 2 shows and edits the coordinate of the grid's current cell with its
// allocation number and comment. TAG/ADR switches the cells between tag names and allocation
// numbers; Graph draws the points. TEditXYFS is the shared base; EditXYConvertFormatDlg serves the
// basic set's XYFS and EditKVXXYConvertFormatDlg (kvx_xyfs_dialog.h) the Kvx line's.
//
// Grid cell (row r from 1, column c: 1 X, 2 Y) holds operand 2r + c - 1 of the element.
#include "dialogs/edit/edit_operand_coil.h"

class TStringGrid;

class TEditXYFS : public TEdit2OperandCoil {
public:
    static constexpr int kPoints = 30;

    TEditXYFS(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "TEditXYFS"; }

    static int CellOperand(int col, int row) { return 2 * row + col - 1; }
    static int GetCellPromptIndex(int col, int row) { return 2 * row + col - 2; }

    void InitializeDialog() override;
    void FillOperandRows(int first, int last) override;
    void SetOperandPrompts() override;
    void StoreOperands() override;
    int GetOperandIndexOfControl(int componentIndex) override;
    void CmdOKClick() override;

    int CurrentCol() const { return col_; }
    int CurrentRow() const { return row_; }

    TStringGrid* GrdCoordinates = nullptr;
    TBitBtn* CmdSwitch = nullptr;
    TBitBtn* CmdGraph = nullptr;
    TEdit* TxtCheckTag = nullptr;
    TEdit* TxtCheckAllocationNumber = nullptr;
    TMemo* MemCheckComment = nullptr;

protected:
    // The text of an operand as a cell shows it in the current mode.
    std::string CellText(const std::string& operand) const;

private:
    void GrdCoordinatesClick();
    void GrdCoordinatesSetEditText(int col, int row, const std::string& value);
    void GrdCoordinatesExit();
    void CmdSwitchClick();
    void CmdGraphClick();
    // Records the cell and shows its coordinate in row 2.
    void TakeCell(int col, int row);
    // Checks row 2 for the recorded cell and writes it into the element and the cell.
    void CheckCurrentCell();
    // Selects the coordinate's cell and puts the focus on the grid or on a field of row 2.
    void SelectCoordinate(int operand, TWinControl* focus);
    // The OK check of one given coordinate: its allocation number, its place in the table (after
    // its end), then the field check through the hidden work fields and the Lumivex range;
    // false when refused (message shown, cell selected).
    bool CheckCoordinate(int operand, bool optional, bool afterEnd);
    void RefuseWrongOperand(int operand);
    int CurrentOperand() const { return CellOperand(col_, row_); }
    int GridPoints() const;

    bool adrMode_ = false;
    int col_ = 1, row_ = 1;
    bool updatingCell_ = false;
};

// The basic set's XYFS (CSrbXYFS, 1134): one Type button.
class EditXYConvertFormatDlg : public TEditXYFS {
public:
    EditXYConvertFormatDlg(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "EditXYConvertFormatDlg"; }
    uint16_t GetCoilType() override;
    void SetupTypeButtons() override;
};
