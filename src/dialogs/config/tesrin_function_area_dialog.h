#pragma once
// The Lumivex Function Area Settings: the 94-byte block on five pages (Run/Stop, Keep, Special
// Input, Communication, Others), edited in a private copy that OK checks and copies back. The
// special inputs, the ports and the password open their own small dialogs (tesrin_sub_dialogs.h),
// whose values live here until the next store.
#include <array>
#include <string>

#include "dialogs/config/function_area_dialog.h"

class CTesrin;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TRadioButton;
class TStaticText;
class TUpDown;

class TTesrinFunctionAreaSettings : public TFunctionAreaDialog {
public:
    TTesrinFunctionAreaSettings(TComponent* owner, CLadder* ladder, CTesrin* plc);
    const char* ClassName() const override { return "TTesrinFunctionAreaSettings"; }

    // One keep or clear group of the Keep page: none, whole type, range with its two edits.
    struct TKeepGroup {
        TGroupBox* box = nullptr;
        TRadioButton *none = nullptr, *whole = nullptr, *range = nullptr;
        TEdit *start = nullptr, *end = nullptr;
        TLabel* through = nullptr;
    };
    // One special-input group: summary, function list, "Change".
    struct TSpecialGroup {
        TGroupBox* box = nullptr;
        TLabel* summary = nullptr;
        TComboBox* list = nullptr;
        TButton* change = nullptr;
    };
    // One port's list, "Configure" and the three summary texts.
    struct TPort {
        TGroupBox* box = nullptr;
        TComboBox* list = nullptr;
        TButton* configure = nullptr;
        TStaticText *commSetting = nullptr, *formatSwitch = nullptr, *commDevice = nullptr;
    };

    TTabSheet *TabRunStop = nullptr, *TabKeep = nullptr, *TabCatch = nullptr, *TabCommunication = nullptr,
              *TabOthers = nullptr;
    // Run/Stop
    TCheckBox *ChkStopInput = nullptr, *ChkResetInput = nullptr;
    TLabel *LblStopInput = nullptr, *LblResetInput = nullptr;
    TEdit *TxtStopInput = nullptr, *TxtResetInput = nullptr;
    TRadioButton *RdoRunSpecify = nullptr, *RdoStopSpecify = nullptr;
    // Keep: M, R, C, D
    TKeepGroup Keep[4];
    // Special Input
    TSpecialGroup Group[4];
    TCheckBox* ChkTimerInt = nullptr;
    TGroupBox* GrpTimerInt = nullptr;
    TLabel *LblTimerInt = nullptr, *LblTimerIntUnit = nullptr;
    TEdit* TxtTimerInt = nullptr;
    TUpDown* UdTimerInt = nullptr;
    // Communication
    TPort Port[2];
    // Others
    TComboBox* CboInputFilter[4] = {};
    TLabel* LblInputFilter4 = nullptr;
    TCheckBox* ChkClockAdjustment = nullptr;
    TLabel* LblClockAdjustment = nullptr;
    TEdit* TxtClockAdjustment = nullptr;
    TComboBox* CboProtect = nullptr;
    TButton* CmdPassword = nullptr;

    // Field checks: 0 accepted, -1 after the error box.
    int CheckInputField(TEdit* edit);
    int CheckRangeField(int keepGroup, TEdit* edit);

    void ChkStopInputClick();
    void ChkResetInputClick();
    void KeepRangeClick(int keepGroup);
    void CboGroupChange(int group);
    void CmdGroupChangeClick(int group);
    void ShowGroupSetting(int group);
    void ChkTimerIntClick();
    void ShowPortSetting(int port);
    void CboPortChange(int port);
    void CmdPortSettingClick(int port);
    void ChkClockAdjustmentClick();
    void CboProtectChange();
    void CmdPasswordClick();

protected:
    void FillLists() override;
    void LoadSettings(const CByteArray& bytes) override;
    void StoreSettings(CByteArray& bytes) override;
    bool ValidateSettings() override;

private:
    friend class TTesrinFunctionAreaSettingsProbe;

    CTesrin* TesrinPlc() const;
    unsigned char ModelType() const;
    void BuildRunStop();
    void BuildKeep();
    void BuildSpecialInput();
    void BuildCommunication();
    void BuildOthers();
    // A field check run as the user leaves the field: a refusal keeps the focus there.
    void CheckOnExit(TEdit* edit, int (TTesrinFunctionAreaSettings::*check)(TEdit*));
    bool Refuse(TWinControl* field, const std::string& message);

    std::array<unsigned char, 4> groupFlags_{}, groupOutput_{};
    std::array<unsigned char, 2> portMode_{}, portTimeout_{}, portFormat_{}, portProtocol_{}, portDevice_{};
    std::array<unsigned char, 31> slaves_{};
    std::string password_;
    // Port 2's protocol byte named none of the list's protocols: it is written back as it was
    // until the user picks one.
    bool port2Unlisted_ = false;
    bool validating_ = false;
};
