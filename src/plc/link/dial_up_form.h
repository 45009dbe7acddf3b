#pragma once
// The "Dialup" and "Number Entry" dialogs of the modem dial-up.
#include <memory>
#include <string>

#include "platform/ui/form.h"
#include "plc/link/dial_up.h"

class TLabel;
class TComboBox;
class TButton;
class TStringGrid;
class TTimer;

// "Number Entry": the phone list as an editable grid of 100 rows.
class TDialEntry : public TForm {
public:
    TDialEntry(TComponent* Owner, std::string phoneListPath);
    const char* ClassName() const override { return "TDialEntry"; }

    // Reads the file into the rows; rows after the last line read keep their contents.
    void LoadEntries();
    // The rows as they stand in the grid, and back.
    CPhoneList Entries() const;
    void SetEntries(const CPhoneList& list);

    TStringGrid* GrdEntry;
    TButton* CmdOK;
    TButton* CmdCancel;
    TLabel* LblHint;

private:
    void FormCreate(TComponent* Sender);
    void CmdOKClick(TComponent* Sender);

    std::string path_;
};

// "Dialup": choose a modem and a phone-list entry, dial, and wait for the connection.
class TDialUp : public TForm {
public:
    TDialUp(TComponent* Owner, std::string iniFile, std::string phoneListPath);
    const char* ClassName() const override { return "TDialUp"; }

    // False when set-up failed ("No modems!" has been shown): the dialog is not to be shown.
    bool Ready() const { return ready_; }
    // The call the dialog leaves (connected, or none) for the main window to keep.
    std::shared_ptr<THayesDialer> TakeDialer() { return logic_.TakeDialer(); }
    CDialUp& Logic() { return logic_; }

    void FillEntryList();

    TLabel* Label2;
    TComboBox* CboModem;
    TButton* CmdModem;
    TLabel* Label1;
    TComboBox* CboEnter;
    TButton* CmdEnter;
    TButton* CmdDial;
    TButton* CmdCancel;
    TLabel* LblMessage;
    TTimer* WaitTimer;
    TDialEntry* DialEntry;

private:
    void FormCreate(TComponent* Sender);
    void CmdModemClick(TComponent* Sender);
    void CmdEnterClick(TComponent* Sender);
    void CmdDialClick(TComponent* Sender);
    void CmdCancelClick(TComponent* Sender);
    void WaitTimerTimer(TComponent* Sender);
    void ShowState();

    CDialUp logic_;
    bool ready_ = false;
};

// Runs the dial-up modally (when its set-up succeeds) and hands over the call it leaves (null
// when it left none connected).
std::shared_ptr<THayesDialer> RunDialUp(TComponent* owner, const std::string& iniFile,
                                        const std::string& phoneListPath);
// Where the phone list lives: beside the settings file.
std::string PhoneListPath();
