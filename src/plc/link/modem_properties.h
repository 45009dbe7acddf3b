#pragma once
// "Modem Properties": the settings of one modem of the dial-up, as the settings file keeps them
// (section "ModemN": "Device", "Init", "BaudRate"). Reached from the dial-up's "Property"
// button; OK writes them back, and the next call uses them.
#include <string>

#include "platform/modem/modem_config.h"
#include "platform/ui/form.h"

class TBitBtn;
class TComboBox;
class TEdit;
class TLabel;

class TModemProperties : public TForm {
public:
    // index: the modem's place in the list (its section "Modem<index+1>").
    TModemProperties(TComponent* owner, std::string iniFile, int index, const TModemConfig& modem);
    const char* ClassName() const override { return "TModemProperties"; }

    // The settings as the dialog holds them (after OK: as written).
    const TModemConfig& Modem() const { return modem_; }

    // The speeds between computer and modem that the list offers.
    static const int kSpeeds[];
    static const int kSpeedCount;

    TLabel* LblName = nullptr;
    TLabel* LblDevice = nullptr;
    TEdit* TxtDevice = nullptr;
    TLabel* LblInit = nullptr;
    TEdit* TxtInit = nullptr;
    TLabel* LblSpeed = nullptr;
    TComboBox* CboSpeed = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;

private:
    void CmdOKClick();
    void Refuse(const std::string& message, TEdit* focus);

    std::string iniFile_;
    int index_;
    TModemConfig modem_;
    bool closeAllowed_ = true;
};

// Shows the properties of modem `index`; true when the user changed and stored them.
bool RunModemProperties(TComponent* owner, const std::string& iniFile, int index, TModemConfig& modem);
