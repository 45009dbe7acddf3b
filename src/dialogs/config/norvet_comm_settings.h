#pragma once
// "Communication Parameters": the serial format of one port (baud rate, data bits, parity, stop
// bits, terminator, receive timeout). It knows no block: it offers, selects and gives back values;
// the Dravon settings dialog packs them into a port's bytes.
#include <string>

#include "platform/ui/form.h"

class CLadder;
class TBitBtn;
class TButton;
class TComboBox;
class TLabel;

class TNorvetCommSettings : public TForm {
public:
    explicit TNorvetCommSettings(TComponent* owner);
    const char* ClassName() const override { return "TNorvetCommSettings"; }

    // Shows the dialog on the given values; on OK writes the chosen ones back and answers 1, else
    // leaves them and answers 2. The timeout is in milliseconds.
    int Execute(std::string& baudRate, std::string& dataBits, std::string& parity, std::string& stopBits,
                std::string& terminator, int& receiveTimeout);

    void SetLadder(CLadder* ladder) { ladder_ = ladder; }
    void CmdOKClick();
    void CmdDefaultClick();

    TComboBox *CboBaudRate = nullptr, *CboDataBit = nullptr, *CboParity = nullptr, *CboStopBit = nullptr,
              *CboTerminaterCode = nullptr, *CboReceiveOverTime = nullptr;
    TBitBtn *CmdOK = nullptr, *CmdCancel = nullptr, *CmdHelp = nullptr;
    TButton* CmdDefault = nullptr;

private:
    void FillLists();

    CLadder* ladder_ = nullptr;
    std::string baudRate_, dataBits_, parity_, stopBits_, terminator_;
    int receiveTimeout_ = 0;
};
