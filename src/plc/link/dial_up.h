#pragma once
// The modem dial-up: the user picks a modem and a phone-list entry, the call is placed with AT
// commands and watched every 200 ms until it connects or 60 seconds pass. The connected call
// passes to the main window, whose link then runs over the modem's line. This class holds the
// dialog's logic; the "Dialup" form shows it.
#include <functional>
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

// The modem's exchanges (opening its line, the AT commands, reading its answers, the hang-up) run
// on the line's thread; this logic lives on the window thread and hears there what they found.
class CDialUp {
public:
    // The modems come from the settings file, the phone list from its own file.
    CDialUp(std::string iniFile, std::string phoneListPath);
    // A call left that nobody took is ended on the line.
    ~CDialUp();
    CDialUp(const CDialUp&) = delete;
    CDialUp& operator=(const CDialUp&) = delete;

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

    // "Dialup": dials the chosen entry. False at once when nothing is dialled (no such row, a
    // number that is not dialable, a call under way); else the line opens the modem and sends the
    // commands, and `dialled` hears whether the modem took them (false: the line cannot be opened
    // or the modem refused; errors have been shown).
    bool Dial(std::function<void(bool dialled)> dialled);
    // The 200 ms wait timer: the modem's answer is read on the line and `ticked` hears what it
    // ended in. A tick that comes while the last read is still on its way counts toward the time
    // out and reads nothing more.
    void Tick(std::function<void(TDialTick tick)> ticked);
    int TickCount() const { return ticks_; }
    const std::string& StatusText() const { return statusText_; }

    // "Cancel": ends any call and closes the line (on the line); the wait is over at once.
    void Cancel();

    // The connected call for the main window to keep; null without one.
    std::shared_ptr<THayesDialer> TakeDialer();

    static constexpr int kTicksToTimeout = 300;

private:
    // Hands the call to the line, which hangs up and closes the modem's line.
    void DropCall();
    TDialTick TimedOut();

    std::string iniFile_;
    std::string phoneListPath_;
    std::vector<TModemConfig> modems_;
    int modemIndex_ = -1;
    CPhoneList phoneList_;
    std::vector<std::string> entryNames_;
    std::string chosenName_;
    // Used on the line only, once made.
    std::shared_ptr<THayesDialer> dialer_;
    bool connected_ = false;   // what the line last found
    bool dialling_ = false;    // the dial commands are on the line
    bool polling_ = false;     // a read of the modem's answer is on the line
    bool waiting_ = false;
    unsigned attempt_ = 0;     // each Dial and each Cancel: what the line brings back is this one's
    int ticks_ = 0;
    std::string statusText_;
    // Work coming back from the line looks at it first: expired once this is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
