#pragma once
// The Tag Name Editor: the program's tags in a grid that the user filters by operand type and use,
// sorts, adds to, renames (the new name reaches every operand) and deletes from. Modeless from the
// Edit menu; modal as the F2 pick of an instruction dialog's operand fields.
#include <string>

#include "platform/ui/form.h"

class CLadder;
class CSymbolTable;
class TBitBtn;
class TEdit;
class TGroupBox;
class TMemo;
class TRadioButton;
class TRadioGroup;
class TStringGrid;

class TTagBrowser : public TForm {
public:
    enum TDisplay { kShowAll = 0, kShowInvalid = 1, kShowUsed = 2, kShowUnused = 3 };
    // Filter letters other than an allocation number's first letter.
    static constexpr char kFilterAll = 0, kFilterNoNumber = 1, kFilterTimerCounter = 2;

    TTagBrowser(TComponent* owner, CLadder* ladder);
    ~TTagBrowser() override;
    const char* ClassName() const override { return "TTagBrowser"; }

    void ShowEditor(CSymbolTable* symbols);
    // Modal picks: the chosen row's tag (or allocation number) on Enter, else an empty text.
    std::string BrowseTagName(CSymbolTable* symbols, const std::string& tag);
    std::string BrowseAllocationNumber(CSymbolTable* symbols, const std::string& number);

    bool IsEntryValid();
    void FillGrid();
    void SortByColumn(int column);
    void CmdNewClick();
    void CmdDeleteClick();
    void CmdUpdateClick();
    // False where the entry was refused (with a message).
    bool TxtCoilTagExit();
    bool TxtAllocationNoExit();
    bool TakeFieldBeingTyped();

    TGroupBox* GroupBox1 = nullptr;
    TRadioButton *RdoAll = nullptr, *RdoX = nullptr, *RdoY = nullptr, *RdoM = nullptr, *RdoDR = nullptr,
                 *RdoL = nullptr, *RdoT = nullptr, *RdoC = nullptr, *RdoTC = nullptr, *RdoR = nullptr,
                 *RdoEmpty = nullptr;
    TRadioGroup* RgpDisplay = nullptr;
    TStringGrid* GrdBrowse = nullptr;
    TEdit* TxtCoilTag = nullptr;
    TEdit* TxtAllocationNo = nullptr;
    TMemo* MemComment = nullptr;
    TBitBtn* CmdClose = nullptr;
    TBitBtn* CmdUpdate = nullptr;
    TBitBtn* CmdNew = nullptr;
    TBitBtn* CmdDelete = nullptr;
    TBitBtn* CmdHelp = nullptr;

private:
    void InitializeEditor();
    void LoadRow(int row);
    void SelectRow(int row);
    void FilterClick(TRadioButton* button, char letter);
    void RestoreFilterButton();
    bool Keeps(const class CSymbol& symbol) const;
    void TxtCoilTagChange();
    void TxtAllocationNoChange();
    void MemCommentChange();
    void GrdBrowseKeyDown(TKeyCode& key);
    void GrdBrowseMouseUp(TMouseButton button, int x, int y);
    void GrdBrowseSelectCell(int row, bool& canSelect);
    void DeleteGridRow(int row);
    void MarkModified();

    CLadder* ladder_;
    CSymbolTable* symbols_ = nullptr;
    char filter_ = kFilterAll;
    std::string committedTag_, presetTag_, presetNumber_, pickedTag_, pickedNumber_;
    int lastRow_ = 1;
    int shownRow_ = 1;   // the row whose values the fields show
    int lastDisplay_ = kShowUsed;
    bool loading_ = false;
};

// Installs the tag name editor as the F2 pick of the instruction dialogs' operand fields.
void InstallTagBrowserPicker();
