#pragma once
// The modem dial-up: the user picks a modem and a phone-list entry, the call is placed with AT
// commands and watched every 200 ms until it connects or 60 seconds pass. The connected call
// passes to the main window, whose link then runs over the modem's line. This class holds the
// dialog's logic; the "Dialup" form shows it.
#include <memory>
#include <string>
#include <vector>

#include "platform/modem/hayes_dialer.h"
#include "platform/modem/modem_config.h"
#include "plc/link/phone_list.h"

// The texts of the call states and the errors of the telephony line, held by the system itself.
std::string CallStateText(unsigned callState);
// One box per error code ("TAPI Error", OK, no owner); codes without a text show nothing.
void ShowTapiError(unsigned long code);
std::string TapiErrorText(unsigned long code);

enum : unsigned long {
    teLineInUse = 0x8000000F,
    teInvalidAddress = 0x80000010,
    teOperationFailed = 0x80000048,
    teNoDevice = 0x80000042,
};

// What a tick of the wait timer ended in.
enum class TDialTick { NotWaiting, Waiting, Connected, Failed, TimedOut };

class CDialUp {
public:
    // The modems come from the settings file, the phone list from its own file.
    CDialUp(std::string iniFile, std::string phoneListPath);
    ~CDialUp();

    // Set-up: loads the phone list and the modems. With no modem configured it shows
    // "No modems!" and answers false: the dialog closes.
    bool Setup();

    const std::vector<TModemConfig>& Modems() const { return modems_; }
    const std::string& IniFile() const { return iniFile_; }
    // The modem's properties as changed by the user (already stored): the next call uses them.
    void UpdateModem(int index, const TModemConfig& modem);
    int ModemIndex() const { return modemIndex_; }
    void SelectModem(int index);

    CPhoneList& PhoneList() { return phoneList_; }
    const std::string& PhoneListPath() const { return phoneListPath_; }
    // The names offered for dialling, and the one chosen (the first after a refill).
    const std::vector<std::string>& EntryNames() const { return entryNames_; }
    void FillEntryList();
    const std::string& ChosenName() const;   // the tests' own
    void ChooseName(const std::string& name) { chosenName_ = name; }

    // "Dialup": dials the chosen entry. False when nothing was dialled (no such row, the line
    // cannot be opened, the number is refused); errors have been shown.
    bool Dial();
    // The 200 ms wait timer.
    TDialTick Tick();
    int TickCount() const { return ticks_; }
    // Shows the call state in the status line; true when connected.
    bool PollCallState();
    const std::string& StatusText() const { return statusText_; }

    // "Cancel": ends any call, closes the line.
    void Cancel();

    // The call (connected, or whatever the dialog left) for the main window to keep.
    std::unique_ptr<THayesDialer> TakeDialer() { return std::move(dialer_); }

    static constexpr int kTicksToTimeout = 300;

private:
    void DropCall();

    std::string iniFile_;
    std::string phoneListPath_;
    std::vector<TModemConfig> modems_;
    int modemIndex_ = -1;
    CPhoneList phoneList_;
    std::vector<std::string> entryNames_;
    std::string chosenName_;
    std::unique_ptr<THayesDialer> dialer_;
    bool waiting_ = false;
    bool cancelled_ = false;
    int ticks_ = 0;
    std::string statusText_;
};
