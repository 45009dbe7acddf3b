#pragma once
// What the four monitor dialogs share: the main window's services they use, the lookup of their
// PLC by port and device, registration of their rows, the rows kept in the settings file, Help,
// and leaving the engine when they close or are destroyed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/online/monitored_title.h"
#include "dialogs/online/window_plc.h"
#include "platform/ui/form.h"
#include "plc/monitor/monitor_view.h"

class CLadder;
class CPlc;
class COperand;
class TCustomEdit;
class TTimer;

class IMonitorDialogHost {
public:
    virtual ~IMonitorDialogHost() = default;
    virtual CPlc* GetNetworkPlc(int port, unsigned char deviceNumber) = 0;
    // Null while the main window has no link.
    virtual IMonitorHost* MonitorHost() = 0;
    virtual void EndOnlineDialog() = 0;
    virtual void SetCommunicationBusy(bool busy) = 0;
    virtual bool IsCommunicationBusy() const = 0;
    // The document of the active ladder window, and whether a ladder window still holds it.
    virtual CLadder* ActiveLadder() { return nullptr; }
    virtual bool IsLadderOpen(const CLadder* /*ladder*/) { return false; }
};

// What a row shows of a value that the PLC refused to give.
inline constexpr const char* kRefusedRowText = "NG";
// What a row shows of a bit's value.
inline std::string BitText(uint32_t value) { return (value & 1) != 0 ? "1" : "0"; }

// An error box owned by the dialog, with the busy flag set around it so that monitoring waits.
void ShowOnlineError(IMonitorDialogHost& host, TForm* owner, const std::string& text);

// What a write of `operand` through `plc` that failed reports: `refused` (the PLC did not take
// it), unless the write went whole to the PLC and no answer told what it did: then that the
// operand may have changed; or, where the line failed in the middle of the write and the PLC was
// read back, the value it now holds, shown by `format` (decimal without one).
std::string WriteFailureText(const CPlc& plc, const std::string& refused, const std::string& operand,
                             const std::function<std::string(uint32_t)>& format = {});

class TMonitorDialogBase : public TForm, public IMonitorView, public IMonitoredWindow {
public:
    TMonitorDialogBase(TComponent* owner, IMonitorDialogHost& host, unsigned char kind, int helpContext);
    ~TMonitorDialogBase() override;
    // The controls go before the destructor runs: the rows are saved while they still exist.
    void BeforeDestruction() override;

    int ComPort() const { return plc_.Port(); }
    unsigned char DeviceNumber() const { return plc_.Device(); }
    // The PLC the dialog was opened for, as the user knows it.
    const TWindowPlc& OwnPlc() const { return plc_; }
    // The PLC registered on the dialog's port and device now when it is the dialog's own (not one
    // of another model, nor one its program has moved since), or null.
    CPlc* Plc() const;

    // Writes the rows to the settings file and leaves the engine; called once, on closing or
    // when the dialog is destroyed with the program.
    void LeaveEngine();

    // Asks the engine again for every row that should be monitored but is not (monitoring was
    // stopped and started, or the row was handled while nothing monitored).
    void RenewDroppedRows();

    // Whether monitoring reads the dialog's PLC now: its port monitors and its PLC is registered
    // for its port and device.
    bool IsRead() const;
    // IMonitoredWindow: a dialog whose PLC is no longer read shows no values and says so in its
    // title; read again, its rows are registered anew and show the values read from then on.
    void FollowMonitoring() override;

protected:
    // The dialog is for the PLC at that port and device: the active program's when it is there
    // (opened from its menu), else the one registered there.
    void SetDevice(int port, unsigned char deviceNumber);
    // The dialog's PLC for a command; null after a box that says why nothing is sent.
    CPlc* CommandPlc();
    // Settings: the rows' operand fields and the key format string of the dialog.
    void SetRowFields(std::vector<TCustomEdit*> fields, int keyString);
    void LoadRowTexts();
    virtual void SaveRows();
    // The row's registration: removed, then (unit != 0) made again. `wanted` records that the row
    // should be monitored whether or not monitoring runs now.
    void UnregisterRow(int row);
    // Rows of a dialog without row fields (the batch page): none wanted until registered.
    void ResetWantedRows(std::size_t count) { wanted_.assign(count, false); }
    void RegisterOperand(int row, const std::string& text, unsigned char unit);
    bool IsRowInEngine(int row) const;
    virtual void RegisterRow(int row) = 0;
    // Empties every value the dialog shows (its operands stay).
    virtual void ClearShownValues() = 0;
    void ShowHelp();
    // An error box owned by the dialog with the busy flag set around it, as the other boxes that
    // interrupt monitoring.
    void ShowError(const std::string& text);
    // The PLC has taken the user's write of the operand: the rows that show it (of every view)
    // show it as read back at once, not at the next tick.
    void ShowWrittenAsRead(CPlc& plc, const COperand& operand);
    // Hands a write of the operand to the line: `write` runs there through the line's copy of
    // `plc` (true: the PLC took it); the operand is then read back at once where it is monitored
    // and shown as read, and `failure` (run on the line right after a write the PLC did not take)
    // says why in a box of this dialog, or on the status line once the dialog has closed.
    void WriteOnLine(CPlc& plc, const COperand& operand, std::function<bool(CPlc&)> write,
                     std::function<std::string(const CPlc&)> failure);

    IMonitorDialogHost& host_;
    std::vector<TCustomEdit*> rowFields_;

private:
    void FormClose(TCloseAction& action);

    unsigned char kind_;
    int helpContext_;
    TWindowPlc plc_;
    int keyString_ = 0;
    std::vector<bool> wanted_;
    bool left_ = false;
    TMonitoredTitle title_;
    TTimer* renewTimer_ = nullptr;
};
