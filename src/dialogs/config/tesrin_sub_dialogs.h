#pragma once
// The small dialogs the Lumivex Function Area Settings opens: a special-input group's high-speed
// counter and its catch or interrupt edge, port 2's data link as master or slave, a port's
// communication parameters and the program password. Each works on copies of the parent's bytes
// and hands them back only when it closes with OK (Execute answers 1).
#include <array>
#include <string>

#include "platform/ui/form.h"

class CTesrin;
class TBitBtn;
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TListBox;
class TStaticText;
class TUpDown;

// A decimal integer: digits with at most one leading sign; false for anything else (or too large).
bool ParseTesrinNumber(const std::string& text, long& value);

// A modal sub-dialog with the parent's close guard: a failed OK keeps it open for one closing.
class TTesrinSubDialog : public TForm {
public:
    explicit TTesrinSubDialog(TComponent* owner);
    void FormCloseQuery(bool& canClose);

protected:
    // "Error" box owned by the dialog, error icon.
    void ShowError(const std::string& text);
    // The OK that cannot close: the box was shown, the focus goes to the field.
    void Refuse(TWinControl* field);
    bool closeAllowed_ = true;
};

class TTesrinHscSettings : public TTesrinSubDialog {
public:
    explicit TTesrinHscSettings(TComponent* owner);
    const char* ClassName() const override { return "TTesrinHscSettings"; }
    int Execute(unsigned char flags, unsigned char output, CTesrin* plc, int twoPhaseCapable);
    unsigned char Flags() const { return flags_; }
    unsigned char Output() const { return output_; }

    void LoadSettings();
    void CmdOKClick();
    void CmdHelpClick();
    void ChkUseOutputClick();

    TComboBox* CboMode = nullptr;
    TGroupBox* GrpOutput = nullptr;
    TLabel* LblOutput = nullptr;
    TEdit* TxtOutput = nullptr;
    TCheckBox* ChkUseOutput = nullptr;
    TCheckBox* ChkClearInput = nullptr;
    TBitBtn *CmdOK = nullptr, *CmdCancel = nullptr, *CmdHelp = nullptr;

private:
    unsigned char flags_ = 0;
    unsigned char output_ = 255;
    int twoPhase_ = 0;
    CTesrin* plc_ = nullptr;
};

class TTesrinCatchInput : public TForm {
public:
    explicit TTesrinCatchInput(TComponent* owner);
    const char* ClassName() const override { return "TTesrinCatchInput"; }
    // kind 2: catch input; anything else: interrupt input.
    int Execute(unsigned char flags, int kind);
    unsigned char Flags() const { return flags_; }
    void CmdOKClick();

    TComboBox* CboCatchInput = nullptr;
    TBitBtn *CmdOK = nullptr, *CmdCancel = nullptr;

private:
    unsigned char flags_ = 0;
};

class TTesrinLinkMaster : public TTesrinSubDialog {
public:
    using TSlaveTable = std::array<unsigned char, 31>;
    explicit TTesrinLinkMaster(TComponent* owner);
    const char* ClassName() const override { return "TTesrinLinkMaster"; }
    // On OK the format byte and the whole table are written back.
    int Execute(unsigned char& format, TSlaveTable& table);

    void RefreshStationList();
    void LstStationsClick();
    void CboTransmitChange();
    void CmdSetAllClick();
    void CmdOKClick();

    TListBox* LstStations = nullptr;
    TComboBox* CboCommSpeed = nullptr;
    TEdit* TxtStations = nullptr;
    TUpDown* SpnStations = nullptr;
    TGroupBox* GrpStationSetting = nullptr;
    TComboBox *CboTransmit = nullptr, *CboReceive = nullptr;
    TStaticText* LblHint = nullptr;
    TButton* CmdSetAll = nullptr;
    TBitBtn *CmdOK = nullptr, *CmdCancel = nullptr;

private:
    // The slave count typed: false when it is no number.
    bool Stations(long& count) const;
    std::string StationLine(int station) const;
    unsigned char format_ = 0;
    TSlaveTable table_{};
};

// The format byte comes back with only its baud code changed.
class TTesrinLinkSlave : public TTesrinSubDialog {
public:
    explicit TTesrinLinkSlave(TComponent* owner);
    const char* ClassName() const override { return "TTesrinLinkSlave"; }
    int Execute(unsigned char format, int station);
    unsigned char Format() const { return format_; }
    int Station() const { return station_; }
    void CmdOKClick();

    TEdit* TxtStationNo = nullptr;
    TUpDown* SpnStationNo = nullptr;
    TComboBox* CboCommSpeed = nullptr;
    TBitBtn *CmdOK = nullptr, *CmdCancel = nullptr;

private:
    unsigned char format_ = 0;
    int station_ = 0;
};

class TTesrinCommSettings : public TTesrinSubDialog {
public:
    explicit TTesrinCommSettings(TComponent* owner);
    const char* ClassName() const override { return "TTesrinCommSettings"; }
    // portKind: 0 maintenance, 1 user, 2 modem protocol.
    int Execute(unsigned char modeInput, unsigned char timeout, int portKind, unsigned char device,
                unsigned char format);
    unsigned char ModeInput() const { return modeInput_; }
    unsigned char Timeout() const { return timeout_; }
    unsigned char Format() const { return format_; }
    unsigned char Device() const { return device_; }

    void LoadSettings();
    bool ValidateSettings();
    void StoreSettings();
    void CmdOKClick();
    void CmdDefaultClick();
    void SpnTimeOverClick();

    TComboBox *CboBaudRate = nullptr, *CboDataBit = nullptr, *CboParity = nullptr, *CboStopBit = nullptr;
    TEdit* TxtTimeOver = nullptr;
    TUpDown* SpnTimeOver = nullptr;
    TLabel* LblDeviceNo = nullptr;
    TEdit* TxtDeviceNo = nullptr;
    TUpDown* SpnDeviceNo = nullptr;
    TLabel* LblCommSwitch = nullptr;
    TEdit* TxtCommSwitch = nullptr;
    TBitBtn *CmdOK = nullptr, *CmdCancel = nullptr;
    TButton* CmdDefault = nullptr;

private:
    unsigned char modeInput_ = 255, timeout_ = 50, format_ = 0x13, device_ = 0;
    int portKind_ = 0;
    // Checked number fields: written back clamped. False after the box (not a number).
    bool ClampedField(TEdit* field, long low, long high, long& value);
};

class TTesrinPassword : public TTesrinSubDialog {
public:
    explicit TTesrinPassword(TComponent* owner);
    const char* ClassName() const override { return "TTesrinPassword"; }
    const std::string& Password() const { return password_; }
    void SetPassword(const std::string& text) { password_ = text; }
    void CmdOKClick();

    TEdit *TxtID = nullptr, *TxtConfirm = nullptr;
    TBitBtn *CmdOK = nullptr, *CmdCancel = nullptr;

private:
    // The box with the communication-busy flag raised around it, so the monitor timer rests.
    void BusyError(int stringId, TWinControl* field);
    std::string password_;
};
