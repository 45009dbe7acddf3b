#pragma once
// Function Area Settings of a Norvet or Halvic: seven pages on the ladder's 18-byte block (stop
// and reset inputs, keep ranges, processing mode, catch edges, filters, the loader port's format
// and device number, the control data registers). OK checks every field in use first; the
// processing mode reaches the PLC only with OK.
#include <array>

#include "dialogs/config/function_area_dialog.h"

class CNorvetSeriesPlc;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TRadioButton;
class TUpDown;

class TNorvetFunctionAreaSettings : public TFunctionAreaDialog {
public:
    TNorvetFunctionAreaSettings(TComponent* owner, CLadder* ladder, CPlc* plc);
    const char* ClassName() const override { return "TNorvetFunctionAreaSettings"; }

    int CheckStopInput();
    int CheckResetInput();
    int CheckInternalRelayKeep();
    int CheckShiftRegisterKeep();
    int CheckModeSelectInput();
    int CheckHardFilter();
    int CheckDeviceNumber();

    TTabSheet *TabStopStart = nullptr, *TabKeepSetting = nullptr, *TabCpuMode = nullptr, *TabCatchInput = nullptr,
              *TabFilter = nullptr, *TabCommunication = nullptr, *TabControlDR = nullptr;
    TCheckBox *ChkStopInput = nullptr, *ChkResetInput = nullptr;
    TEdit *TxtStopInput = nullptr, *TxtResetInput = nullptr;
    TRadioButton *RdoIRAllClear = nullptr, *RdoIRAllKeep = nullptr, *RdoIRKeepTo = nullptr;
    TRadioButton *RdoSFRAllClear = nullptr, *RdoSFRAllKeep = nullptr, *RdoSFRKeepTo = nullptr;
    TEdit *TxtIRKeep = nullptr, *TxtSFRKeep = nullptr;
    TRadioButton *RdoNormalMode = nullptr, *RdoSpeedMode = nullptr;
    std::array<TComboBox*, 4> CboCatch{}, CboSoftFilter{};
    TEdit* TxtHardFilter = nullptr;
    TUpDown* SpnHardFilter = nullptr;
    TEdit* TxtDeviceNumber = nullptr;
    TUpDown* SpnDeviceNumber = nullptr;
    TRadioButton *RdoStandardMode = nullptr, *RdoOptionalMode = nullptr;
    TLabel* LblModeSelectSwitch = nullptr;
    TEdit* TxtModeSelectSwitch = nullptr;
    TGroupBox* GrpCommFormatOption = nullptr;
    TComboBox *CboBaudRate = nullptr, *CboDataBit = nullptr, *CboParity = nullptr, *CboStopBit = nullptr,
              *CboTerminaterCode = nullptr, *CboReceiveOverTime = nullptr;
    std::array<TCheckBox*, 10> ChkControlDR{};   // D90 to D99

protected:
    void FillLists() override;
    void LoadSettings(const CByteArray& bytes) override;
    void StoreSettings(CByteArray& bytes) override;
    void UpdateActivePage() override;

private:
    CNorvetSeriesPlc* NorvetPlc() const;
    int CheckOperand(TEdit* field, int letter, unsigned char type, int message, bool notSpecial = false);
    void ApplyRunStop();
    void ApplyKeep();
    void ApplyCommunication();

    unsigned char storedMode_ = 0;
    bool stored_ = false;
};
