#pragma once
// TLadderPreference: how the ladder of the window that opened it is drawn (what is shown, element
// size, line width, comment lines, font, fixed columns). Every change is applied at once and the
// ladder redrawn; OK stores the values in the settings file, Cancel and the close box put back
// what the dialog found.
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"

#include "platform/ui/form.h"

class CRung;
class CRungParameters;
class TBitBtn;
class TCheckBox;
class TEdit;
class TFont;
class TFontDialog;
class TGroupBox;
class TLabel;
class TMDIChild;
class TUpDown;

class TLadderPreference : public TForm {
public:
    static constexpr int kHelpContext = 108;

    // target: the ladder window whose document's display parameters are edited (may be null).
    TLadderPreference(TComponent* owner, TMDIChild* target);
    ~TLadderPreference() override;
    const char* ClassName() const override { return "TLadderPreference"; }

    void FormCreate();
    void CmdOKClick();
    void CmdCancelClick();
    void CmdLadderFontClick();
    void CmdHelpClick();
    void ChkShowRungCommentClick();
    void ChkShowRungClick();
    void ChkShowTagNameClick();
    void ChkShowAllocationNumberClick();
    void ChkShowMnemonicsClick();
    void ChkFixedColumnsClick();
    void ChkContinuousRungDispClick();
    void TxtCoilWidthValueChange();
    void TxtCoilHeightValueChange();
    void TxtLineWidthValueChange();
    void TxtCommentLinesValueChange();
    void TxtColumnsLengthValueChange();
    void TxtColumnsLengthValueExit();

    TGroupBox* GrpRungDisplayBorder = nullptr;
    TCheckBox* ChkShowRungComment = nullptr;
    TCheckBox* ChkShowRung = nullptr;
    TCheckBox* ChkShowTagName = nullptr;
    TCheckBox* ChkShowAllocationNumber = nullptr;
    TCheckBox* ChkShowMnemonics = nullptr;
    TCheckBox* ChkFixedColumns = nullptr;
    TEdit* TxtColumnsLengthValue = nullptr;
    TUpDown* SpnColumnsLength = nullptr;
    TCheckBox* ChkContinuousRungDisp = nullptr;
    TCheckBox* ChkShowMachineCode = nullptr;
    TGroupBox* GrpCoilParametersBorder = nullptr;
    TLabel* LblCoilWidth = nullptr;
    TEdit* TxtCoilWidthValue = nullptr;
    TUpDown* SpnCoilWidth = nullptr;
    TLabel* LblCoilHeight = nullptr;
    TEdit* TxtCoilHeightValue = nullptr;
    TUpDown* SpnCoilHeight = nullptr;
    TLabel* LblLineWidth = nullptr;
    TEdit* TxtLineWidthValue = nullptr;
    TUpDown* SpnLineWidth = nullptr;
    TLabel* LblCommentLines = nullptr;
    TEdit* TxtCommentLinesValue = nullptr;
    TUpDown* SpnCommentLines = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;
    TBitBtn* CmdLadderFont = nullptr;
    TBitBtn* CmdHelp = nullptr;
    TFontDialog* FontDialog = nullptr;

private:
    struct TRestore {
        bool showRungComment = true, showLadder = true, showTagName = true, showAllocation = false;
        bool showMnemonics = false, rprFixed = false, continuous = false;
        int rprColumn = 6, storedColumn = 2, coilWidth = 75, coilHeight = 22, lineWidth = 1, commentLines = 1;
    };
    CRungParameters* Parameters() const;
    void Recompute();
    void Repaint();
    // Puts back what the dialog found when it opened.
    void Restore();
    // Before the rungs are first laid out anew for the fixed rail: a copy of them as they are, so
    // that Cancel gives back the program itself, not a layout of it made again.
    void KeepLayout();
    void PutLayoutBack();
    // The rungs laid out anew for the rail as the parameters now have it.
    void Relay(bool split);
    // Reads a numeric field limited to [low, high], writing the limited value back; false when
    // the field is empty.
    bool ClampField(TEdit& field, int low, int high, int& value);
    void ApplyColumnField(bool fromExit);

    TMDIChild* target_;
    TRestore restore_;
    std::unique_ptr<TFont> restoreFont_;
    bool closedByButton_ = false;
    bool filling_ = false;   // the controls are being set to what the dialog found
    bool layoutKept_ = false;
    std::vector<std::unique_ptr<CRung>> rungsFound_;
    int rungFound_ = 0;
    TWinPoint cursorFound_;
    bool modifiedFound_ = false;
};
