#pragma once
// The batch monitor: one page of consecutive operands of one type with their values and, on
// request, the comments of their tags.
#include "dialogs/online/monitor_dialog_base.h"
#include "dialogs/online/monitor_formats.h"

class CLadder;
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TAction;
class TLabel;
class TMenuItem;
class TPopupMenu;

class TBatchMonitor : public TMonitorDialogBase {
public:
    static constexpr int kDevLabels = 80;
    static constexpr int kComLabels = 20;
    TBatchMonitor(TComponent* owner, IMonitorDialogHost& host);
    ~TBatchMonitor() override;

    void ShowForDevice(int port, unsigned char deviceNumber);
    void SetCurrentValue(int row, int value) override;
    void SetCurrentValueRefused(int row) override;
    void RegisterRow(int row) override;
    void ClearShownValues() override;
    void FillRows();
    void RegisterRows();
    int GetRowCount() const;
    bool IsBitType() const;
    bool IsDoubleWordDisplay() const;
    std::string GetOperandComment(const std::string& text);
    // The full display type selected.
    int DisplayType() const;

    void CmdPrevClick();
    void CmdNextClick();
    // Set/Reset for a bit page, Change Value for a word page.
    void CmdChangeClick();
    // Set/Reset only on a bit page, Change Value only on a word page.
    void BatchPopupPopup();

    TComboBox* CboBatchSpecSym = nullptr;
    TEdit* TxtBatchSpecNo = nullptr;
    TComboBox* CboMonDisp = nullptr;
    TCheckBox* ChkComment = nullptr;
    TButton* CmdPrev = nullptr;
    TButton* CmdNext = nullptr;
    TButton* CmdChange = nullptr;
    TButton* CmdClose = nullptr;
    TButton* CmdHelp = nullptr;
    TPopupMenu* BatchPopup = nullptr;
    TAction* SetReset = nullptr;
    TAction* ChangeValue = nullptr;
    TLabel* LblBatDev[kDevLabels] = {};
    TLabel* LblBatCom[kComLabels] = {};

protected:
    void SaveRows() override;

private:
    friend class TBatchMonitorProbe;

    void LoadSettings();
    void TypeChosen(const std::string& number);
    char SelectedLetter() const;
    CLadder* Ladder();
    // The ladder's PLC, or the network PLC once that ladder is gone.
    CPlc* LadderPlc();
    bool IsBitLetter(char letter, const std::string& number) const;
    int PageStep() const;
    TTypeList CurrentList() const;

    CLadder* ladder_ = nullptr;
    char letter_ = ' ';
    std::string start_ = "0";
    std::vector<char> typeLetters_;
};
