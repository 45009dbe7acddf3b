#pragma once
// The Edit Expansion Data Registers dialog: the preset values of one range in a grid of ten
// registers a row. A click on a value cell edits it in place; the popup menu (and Ctrl+X, C, V)
// fills, packs a text, cuts, copies and pastes through the clipboard as TAB and CR LF separated
// text. The range's values change only on OK, after every cell passed its check.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/form.h"

class TAction;
class TActionList;
class TBitBtn;
class TMenuItem;
class TPopupMenu;
class TStringGrid;

class TEditExDataRegisters : public TForm {
public:
    explicit TEditExDataRegisters(TComponent* owner);
    ~TEditExDataRegisters() override;
    const char* ClassName() const override { return "TEditExDataRegisters"; }

    // Shows the grid modally; on OK `values` holds exactly `quantity` values from the grid.
    void Execute(uint32_t first, uint32_t quantity, std::vector<uint16_t>& values);
    // The grid filled for the range, without showing it.
    void InitializeDialog(uint32_t first, uint32_t quantity, const std::vector<uint16_t>& values);
    void CmdOKClick();

    TStringGrid* GrdData = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;
    TActionList* ActionList1 = nullptr;
    TAction *ExDataStringDialog = nullptr, *ExDataFillDialog = nullptr, *ExDataCut = nullptr, *ExDataCopy = nullptr,
            *ExDataPaste = nullptr;
    TPopupMenu* PopupExDataRegisger = nullptr;
    TMenuItem *PopString = nullptr, *PopFill = nullptr, *PopCut = nullptr, *PopCopy = nullptr, *PopPaste = nullptr;

private:
    friend class TEditExDataRegistersProbe;

    void FillGrid();
    // A value cell of the range: columns 1 to 10, rows from 1, index below the quantity.
    bool InRange(int col, int row) const;
    void TakeCell(int col, int row);
    void SetCellEditable(int col, int row);
    void BeginCellEdit(int col, int row);
    // Commits an open in-place editor into its cell.
    void EndCellEdit();
    // Closes it with the cell's text as it was before editing.
    void DropCellEdit();
    // Writes a value in decimal into the cell of the register, when that register is in the range.
    bool WriteRegister(long reg, uint16_t value);
    long CurrentRegister() const;

    void GrdDataMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void GrdDataMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void GrdDataKeyDown(TKeyCode& key);
    void GrdDataKeyPress(char& key);
    void PopupExDataRegisgerPopup();
    void UpdatePaste();
    void ExDataStringDialogExecute();
    void ExDataFillDialogExecute();
    void ExDataCutExecute();
    void ExDataCopyExecute();
    void ExDataPasteExecute();
    void Refuse(int messageId, int index);

    uint32_t first_ = 0;
    int quantity_ = 0;
    std::vector<uint16_t> working_;
    int col_ = 1, row_ = 1;
    int downCol_ = -1, downRow_ = -1;
    std::string editStart_;
    bool replaceOnType_ = false;
    bool closeAllowed_ = true;
};
