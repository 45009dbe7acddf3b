#pragma once
// What the PLC objects need of the main window. The main window implements this interface and
// installs itself; until it does (and in tests) a plain in-memory implementation answers.
#include <string>

class CPlc;

class IMainWindowServices {
public:
    virtual ~IMainWindowServices() = default;

    // Set around every online command and transfer; the monitoring timer skips its tick while set.
    virtual void SetCommunicationBusy(bool busy) = 0;
    virtual bool IsCommunicationBusy() const = 0;

    // The PLC registered on the slot with that device number in the port's network, or null.
    virtual CPlc* GetNetworkPlc(int port, unsigned char deviceNumber) = 0;

    // One more modeless online dialog is open; the dialog lowers the count when it closes.
    virtual void BeginOnlineDialog() = 0;
    // A modeless online dialog has closed.
    virtual void EndOnlineDialog() = 0;

    // Shows or hides a named item of the active ladder window's popup menu (no window: nothing).
    virtual void SetLadderPopupItemVisible(const std::string& itemName, bool visible) = 0;

    // The PLC of the active ladder window's document; null when no ladder window is active. The
    // family rules that depend on the model being programmed read it here.
    virtual CPlc* GetActiveLadderPlc() = 0;
};

// Installs the main window's services; null puts the plain implementation back.
void SetMainWindowServices(IMainWindowServices* services);
IMainWindowServices& GetMainWindowServices();

// The line is busy while one lives: the monitoring tick stays away (SetCommunicationBusy). Scopes
// nest: one inside another (a command inside a dialog's, a transfer's stop of the PLC) leaves the
// line busy as it found it, so that the tick does not come back before the outer work is over.
class TCommunicationBusy {
public:
    TCommunicationBusy() : was_(GetMainWindowServices().IsCommunicationBusy())
    {
        GetMainWindowServices().SetCommunicationBusy(true);
    }
    ~TCommunicationBusy() { GetMainWindowServices().SetCommunicationBusy(was_); }
    TCommunicationBusy(const TCommunicationBusy&) = delete;
    TCommunicationBusy& operator=(const TCommunicationBusy&) = delete;

private:
    bool was_;
};

// A modeless online window's place in the main window's count of open online dialogs, held by
// the window itself: counted from its making until it closes, or until it is freed without
// closing (with the window that owns it, or at the program's end), and never twice.
class TOnlineDialogCount {
public:
    TOnlineDialogCount() { GetMainWindowServices().BeginOnlineDialog(); }
    ~TOnlineDialogCount() { End(); }
    TOnlineDialogCount(const TOnlineDialogCount&) = delete;
    TOnlineDialogCount& operator=(const TOnlineDialogCount&) = delete;

    void End()
    {
        if (!counted_)
            return;
        counted_ = false;
        GetMainWindowServices().EndOnlineDialog();
    }

private:
    bool counted_ = true;
};

// The plain implementation, without a main window: keeps the line's busy state; there are no
// documents whose PLCs sit on the networks, no online dialogs to count and no ladder menu to show
// items in.
class TPlainMainWindowServices : public IMainWindowServices {
public:
    void SetCommunicationBusy(bool busy) override { busy_ = busy; }
    bool IsCommunicationBusy() const override { return busy_; }
    CPlc* GetNetworkPlc(int /*port*/, unsigned char /*deviceNumber*/) override { return nullptr; }
    void BeginOnlineDialog() override {}
    void EndOnlineDialog() override {}
    void SetLadderPopupItemVisible(const std::string& /*itemName*/, bool /*visible*/) override {}
    CPlc* GetActiveLadderPlc() override { return activeLadderPlc_; }

    // What GetActiveLadderPlc answers (not owned); null: no ladder window is active.
    void SetActiveLadderPlc(CPlc* plc) { activeLadderPlc_ = plc; }

private:
    bool busy_ = false;
    CPlc* activeLadderPlc_ = nullptr;
};
