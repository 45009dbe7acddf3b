#pragma once
// What the Function Area Settings dialogs of the Kvx models share: the pages, built by one builder
// from the model's row of pages, and the load and store of the bytes those pages show. The Tamsel,
// JorvanC and Pellic dialogs derive from it; the JorvanA, JorvanB and JorvanD dialogs derive from
// those and replace only StoreSettings (to write their own model code).
#include <functional>
#include <memory>
#include <string>

#include "dialogs/config/function_area_dialog.h"

class CKvxSeriesOperand;
class CKvxSeriesPlc;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TRadioButton;
class TUpDown;

// Which of the shared pages and controls a model has.
struct TKvxPages {
    bool startGroup;        // Run/Stop: manual or automatic start
    bool digitalSwitch;     // External Function: digital switch
    bool scanTime;          //   with its minimum scan time (JorvanC)
    bool pellicExternal;    // External Function: timer/counter display and key matrix (Pellic)
    bool errorOutput;       // Error Output page
    bool maxIoSingle;       // Max I/O page with one list (Tamsel)
    bool maxIoPair;         // Max I/O page with inputs and outputs (JorvanC)
    bool remoteIo;          // Remote I/O page
    bool loaderPort;        // Communication: loader port settings
    bool hsc;               // HSC page
    bool interrupt;         // User Interrupt page
};

class TKvxFunctionAreaSettings : public TFunctionAreaDialog {
public:
    // Makes the model's operand from a text, for the field checks.
    using TOperandMaker = std::function<std::unique_ptr<CKvxSeriesOperand>(const std::string&)>;
    // The keep bytes' all-keep values of the model.
    struct TKeepValues {
        unsigned relay, counter, shiftRegister;
    };

    TKvxFunctionAreaSettings(TComponent* owner, CLadder* ladder, CPlc* plc, const std::string& formName,
                           const std::string& pagesName, const TKvxPages& pages, TKeepValues keep,
                           unsigned char modelCode);
    const char* ClassName() const override { return "TKvxFunctionAreaSettings"; }

    // The controls under their form names; null where the model has no such control.
    TTabSheet *TabStopStart = nullptr, *TabKeepSetting = nullptr, *TabExternalFunction = nullptr,
              *TabErrorOutput = nullptr, *TabMaximumIO = nullptr, *TabRemoteIO = nullptr,
              *TabCommunication = nullptr, *TabHighSpeedCounter = nullptr, *TabInterrupt = nullptr;
    TCheckBox *ChkStopInput = nullptr, *ChkResetInput = nullptr;
    TEdit *TxtStopInput = nullptr, *TxtResetInput = nullptr;
    TRadioButton *RdoManualStart = nullptr, *RdoAutoStart = nullptr;
    TRadioButton *RdoIRAllClear = nullptr, *RdoIRAllKeep = nullptr, *RdoIRKeepTo = nullptr;
    TRadioButton *RdoCounterAllClear = nullptr, *RdoCounterAllKeep = nullptr, *RdoCounterKeepTo = nullptr;
    TRadioButton *RdoSFRAllClear = nullptr, *RdoSFRAllKeep = nullptr, *RdoSFRKeepTo = nullptr;
    TEdit *TxtIRKeep = nullptr, *TxtCounterKeep = nullptr, *TxtSFRKeep = nullptr;
    TCheckBox* ChkDigitalSwitch = nullptr;
    TLabel *LblDigitalSwitchInput = nullptr, *LblDigitalSwitchOutput = nullptr;
    TEdit *TxtDigitalSwitchInput = nullptr, *TxtDigitalSwitchOutput = nullptr;
    TLabel *LblDigitalSwitchScanTime = nullptr, *LblDigitalSwitchScanTimeRange = nullptr;
    TEdit* TxtDigitalSwitchScanTime = nullptr;
    TUpDown* SpnDigitalSwitchScanTime = nullptr;
    TRadioButton *RdoLatchLow = nullptr, *RdoLatchHigh = nullptr;
    TCheckBox *ChkTimCntExternalDisplay = nullptr, *ChkKeyMatrix = nullptr;
    TLabel* LblTimCntExternalDisplay = nullptr;
    TEdit* TxtTimCntExternalDisplay = nullptr;
    TRadioButton *RdoKeyMatrix0To7 = nullptr, *RdoKeyMatrix10To17 = nullptr;
    TCheckBox* ChkErrorOutput = nullptr;
    TLabel* LblErrorOutputNumber = nullptr;
    TEdit* TxtErrorOutputNumber = nullptr;
    TRadioButton *RdoErrorOutputNumberOn = nullptr, *RdoErrorOutputNumberOff = nullptr;
    TComboBox *CboMaximumInputOutput = nullptr, *CboMaximumInput = nullptr, *CboMaximumOutput = nullptr;
    TRadioButton *RdoRemoteSynchronous = nullptr, *RdoRemoteAsynchronous = nullptr;
    TCheckBox* ChkRemoteDigitalSwitch = nullptr;
    TLabel *LblDigitalSwitchNumber = nullptr, *LblDigitalSwitchNumberRange = nullptr;
    TEdit* TxtDigitalSwitchNumber = nullptr;
    TUpDown* SpnDigitalSwitchNumber = nullptr;
    TEdit* TxtDeviceNumber = nullptr;
    TUpDown* SpnDeviceNumber = nullptr;
    TRadioButton *RdoStandardMode = nullptr, *RdoOptionalMode = nullptr;
    TLabel* LblModeSelectSwitch = nullptr;
    TEdit* TxtModeSelectSwitch = nullptr;
    TGroupBox* GrpCommFormatOption = nullptr;
    TLabel *LblBaudRate = nullptr, *LblDataBit = nullptr, *LblParity = nullptr, *LblStopBit = nullptr;
    TComboBox *CboBaudRate = nullptr, *CboDataBit = nullptr, *CboParity = nullptr, *CboStopBit = nullptr;
    TCheckBox* ChkHSCInputHeader[3] = {};
    TComboBox* CboHSCInputHeader[3] = {};
    TRadioButton *RdoUserInterrupt10msec = nullptr, *RdoUserInterrupt5msec = nullptr;

protected:
    CKvxSeriesPlc* KvxPlc() const;
    void FillLists() override;
    void UpdateActivePage() override;

    // Bytes to controls and controls to bytes for every page the model has; the store writes the
    // model marker and the model's code (a derived model's store then writes its own code).
    void LoadSettings(const CByteArray& bytes) override;
    void StoreSettings(CByteArray& bytes) override;

    // An operand field's check: an empty text passes; a leading digit gets the letter; the model's
    // operand must be valid, numbered up to maximum (-1: any) and of the type; the text is rewritten
    // in its display form once valid. 0, or -1 after the dialog's error box.
    struct TOperandRule {
        int letter;
        unsigned char type;
        int typeMessage;
        long maximum;
    };
    int CheckOperandEdit(TEdit* edit, const TOperandRule& rule, const TOperandMaker& make);

    // The stop and reset input checks, then the three keep checks (relay, counter, shift register)
    // of the model, each while its option is on.
    using TEditCheck = int (*)(TWinControl* owner, TEdit* edit);
    void AddRunStopAndKeepChecks(const TEditCheck (&keepChecks)[3]);

    // A rule of the visibility: the controls shown exactly while the condition holds.
    static void ShowWhen(bool on, std::initializer_list<TControl*> controls);

private:
    void BuildPages(const std::string& pagesName, const TKvxPages& pages);
    void ApplyRunStop();
    void ApplyKeep(bool hideOnly);
    void ApplyDigitalSwitch();
    void ApplyErrorOutput();
    void ApplyRemote();
    void ApplyLoaderPort();
    void ApplyPellicExternal();
    void ApplyHsc();

    void ApplyAll();
    void LoadCommunication(const CByteArray& bytes);
    void LoadMaximumIo(const CByteArray& bytes);
    void StoreMaximumIo(CByteArray& bytes) const;

    TKvxPages pages_;
    TKeepValues keep_;
    unsigned char modelCode_;
};

// The operand code the block stores for a text: the Kvx operand's 16-bit code, 0 for a text that
// is no operand (a blank field, or any field on List), never an undefined code.
unsigned KvxOperandCodeOf(const std::string& text);
// The leading decimal number of a text (blanks and a sign before it allowed), 0 for none.
long LeadingNumberOf(const std::string& text);
// The decimal number that follows the first character of a text, as far as digits go (0 for none).
long NumberAfterFirst(const std::string& text);
