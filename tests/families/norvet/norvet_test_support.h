/*
 * Test doubles that let the Norvet dialogs and status reads run without real windows or a real
 * PLC. TTestNorvetDialogs puts itself in place of the global dialog layer while it lives, and the
 * code under test then receives recording windows, which turn setter calls into lines of text in
 * arrival order. A test reads those lines through the pointer to the last window, before the
 * window is closed and deletes itself. TScriptedHalvic supplies the data side from public fields
 * that a test may change between reads, and TTempSettings redirects the settings file to a
 * temporary folder.
 */
#pragma once
// Windows and a scripted model for the Norvet-series tests.
#include "families/norvet/norvet_dialogs.h"
#include "families/norvet/norvet_models.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <string>
#include <vector>

// A status window that records every field it is given.
class TRecordingStatusWindow : public INvtPlcStatusWindow {
public:
    // The flag belongs to the caller and must outlive the window; it is how a test learns of the
    // closing, since the window's own fields are gone by then.
    explicit TRecordingStatusWindow(bool* closed = nullptr) : closed_(closed) {}
    void FocusWindow() override { ++focus; }
    void ClosePlcWindow() override
    {
        if (closed_)
            *closed_ = true;
        // The window owns itself, so it must come from new, and calls and focus must be read
        // before this point.
        delete this;
    }
    void SetRunStop(int d) override { calls.push_back("RunStop " + std::to_string(d)); }
    void SetTimerCounterChanged(int d) override { calls.push_back("TimerCounter " + std::to_string(d)); }
    void SetProtectStatus(int d) override { calls.push_back("Protect " + std::to_string(d)); }
    void SetPlcTypeCode(int d) override { calls.push_back("Type " + std::to_string(d)); }
    void SetErrorStatus(const std::vector<unsigned short>& w) override
    {
        // Records the first word alone; an empty list gives -1, which no unsigned word can equal.
        calls.push_back("Error " + std::to_string(w.empty() ? -1 : w[0]));
    }
    void SetScanTime(const std::string& a, const std::string& b) override { calls.push_back("Scan " + a + " " + b); }
    void SetCalendar(const std::string& c) override { calls.push_back("Calendar " + c); }
    void SetFirmwareVersion(unsigned int v) override { calls.push_back("Version " + std::to_string(v)); }
    void SetDeviceNumber() override { calls.push_back("Device"); }

    std::vector<std::string> calls;
    int focus = 0;

private:
    bool* closed_;
};

class TRecordingCommWindow : public IHvcCommStatusWindow {
public:
    explicit TRecordingCommWindow(bool* closed = nullptr) : closed_(closed) {}
    void FocusWindow() override { ++focus; }
    void ClosePlcWindow() override
    {
        if (closed_)
            *closed_ = true;
        delete this;
    }
    void SetCommMode(int d) override { Note("CommMode", d); }
    void SetOtherErrors(int d) override { Note("OtherErrors", d); }
    void SetReceiveStatus(int d) override { Note("ReceiveStatus", d); }
    void SetTransmitStatus(int d) override { Note("TransmitStatus", d); }
    void SetBaudRate(int d) override { Note("BaudRate", d); }
    void SetDataBits(int d) override { Note("DataBits", d); }
    void SetParity(int d) override { Note("Parity", d); }
    void SetStopBits(int d) override { Note("StopBits", d); }
    void SetCommSelectSwitch(int d) override { Note("CommSelect", d); }
    void SetSpecialMode(int d) override { Note("SpecialMode", d); }
    void SetFunctionSelectSwitch(int d) override { Note("FunctionSelect", d); }
    void SetReceiveTimeout(int v) override { Note("ReceiveTimeout", v); }

    std::vector<std::string> calls;
    int focus = 0;

private:
    void Note(const char* what, int v) { calls.push_back(std::string(what) + " " + std::to_string(v)); }
    bool* closed_;
};

// The dialog layer for tests: hands out recording windows and notes the modal dialogs run.
class TTestNorvetDialogs : public INorvetDialogs {
public:
    // The previous layer is fetched in the initializer, before this one is installed, so nested
    // objects must be destroyed in reverse order of creation to put the right one back.
    TTestNorvetDialogs() : previousDialogs_(&GetNorvetDialogs()) { SetNorvetDialogs(this); }
    ~TTestNorvetDialogs() override { SetNorvetDialogs(previousDialogs_); }
    INorvetDialogs* previousDialogs_;

    INvtPlcStatusWindow* CreatePlcStatusWindow(TForm*, int p, int d, CPlc* networkPlc) override
    {
        ++statusWindowsMade;
        port = p;
        device = d;
        givenPlc = networkPlc;
        // The window writes into a member flag here, so this object must outlive the windows it
        // hands out. The flag is not reset for a new window, and lastStatusWindow dangles once the
        // window has closed.
        lastStatusWindow = new TRecordingStatusWindow(&statusWindowClosed);
        return lastStatusWindow;
    }
    IHvcCommStatusWindow* CreateCommStatusWindow(TComponent*, int, int) override
    {
        ++commWindowsMade;
        lastCommWindow = new TRecordingCommWindow(&commWindowClosed);
        return lastCommWindow;
    }
    // The words are copied for the test and the caller's list is left as it was.
    void RunErrorCodes(TForm*, CPlc*, std::vector<unsigned short>& words) override { errorWordsShown = words; ++errorDialogs; }
    void RunPassword(TForm*, CPlc*, const std::string& status) override { passwordStatus = status; }
    int RunHardwareSettings(TForm*, CLadder*, CPlc*) override { return hardwareAnswer; }

    int statusWindowsMade = 0, commWindowsMade = 0, errorDialogs = 0, hardwareAnswer = 1;
    int port = -1, device = -1;
    CPlc* givenPlc = nullptr;
    TRecordingStatusWindow* lastStatusWindow = nullptr;
    TRecordingCommWindow* lastCommWindow = nullptr;
    bool statusWindowClosed = false, commWindowClosed = false;
    std::vector<unsigned short> errorWordsShown;
    std::string passwordStatus;
};

// A Halvic whose status reads answer from fields the test sets.
class TScriptedHalvic : public CHalvic {
public:
    std::string status = "00100";
    int statusResult = 1;
    std::vector<unsigned short> errorWords{0};
    unsigned int scan[4] = {1, 2, 3, 4};
    std::string calendar = "26/12/12 (Sat) 10:00:00";
    unsigned int version = 120;
    std::string commStatus = "0123456781F";
    std::string commMode = "012345";
    // Shared by both communication reads, so a test makes them fail together.
    int commResult = 1;
    int calendarReads = 0;

    int ReadStatus(char* out) override
    {
        // copy adds no terminating zero and writes as many bytes as the field holds, so the
        // caller's buffer must be at least that long and already zeroed where a C string is
        // expected.
        status.copy(out, status.size());
        return statusResult;
    }
    int ReadErrorStatus(std::vector<unsigned short>* words) override
    {
        *words = errorWords;
        return 1;
    }
    int ReadScanTime(unsigned int& a, unsigned int& b, unsigned int& c, unsigned int& d) override
    {
        a = scan[0], b = scan[1], c = scan[2], d = scan[3];
        return 1;
    }
    std::string GetScanTimeString(unsigned int x, unsigned int y) override
    {
        return std::to_string(x) + "/" + std::to_string(y);
    }
    int ReadCalendarClock(std::string& c) override
    {
        ++calendarReads;
        c = calendar;
        return 1;
    }
    int ReadPlcFirmwareVersion(unsigned int& v) override
    {
        v = version;
        return 1;
    }
    int ReadUserCommunicationStatus(char* out) override
    {
        commStatus.copy(out, commStatus.size());
        return commResult;
    }
    int ReadCommunicationMode(char* out) override
    {
        commMode.copy(out, commMode.size());
        return commResult;
    }
};

// A settings file in a fresh folder, installed as the program's settings file.
class TTempSettings {
public:
    TTempSettings();
    ~TTempSettings();
    std::filesystem::path Folder() const { return folder_.Path(); }
    std::string Path() const { return folder_.File("Varnolt.ini"); }
    void Write(const std::string& name, const std::string& text) const;

private:
    // Members are destroyed after the destructor body, so the override is replaced while the
    // folder object still exists.
    TTempFolder folder_;
};
