#pragma once
// What a ladder window needs of the main window: its commands and status line, the monitoring of
// the ports, the copy buffer the ladder windows share, the recent files and the online windows a
// ladder window opens. The main window answers it and installs itself while it exists; a ladder
// window made without one (a test's lone window) does without.
#include <memory>
#include <string>

#include "plc/main_window_services.h"

class CCutCopyPasteItem;
class CLadder;
class CPlc;
class CPlcNetwork;
class ILadderWindow;
class IMonitorHost;
class IPlcWindow;
class TForm;
class TMenuItem;

class IMainWindow : public IMainWindowServices {
public:
    // The menu command that a double click on the ladder window's panels of the PLC's state
    // sends: the status window of the active document's PLC, where it is registered.
    static constexpr int kPlcStatusCommand = 5094;

    // The main window's form: the owner of message boxes, and the holder of the commands that
    // the ladder windows' menus bind to by name.
    virtual TForm* Form() = 0;

    // Documents and their windows.
    virtual ILadderWindow* CreateChildWindow(const std::string& caption) = 0;
    virtual int LadderWindowCount() const = 0;
    virtual ILadderWindow* GetActiveLadderWindow() const = 0;
    virtual CLadder* GetActiveLadder() const = 0;
    virtual void AddRecentFile(const std::string& fileName) = 0;
    virtual void RebuildRecentFilesMenu(TMenuItem* menu) = 0;
    virtual void RebuildWindowMenu(TMenuItem* menu) = 0;
    virtual void ShowShortToolBar() = 0;

    // The main window's commands.
    virtual void SetHardwareExecute() = 0;
    virtual void SetCommunicationSettingsExecute() = 0;
    virtual void OnlineCommunicationErrorExecute() = 0;
    virtual void FilePrintExecute() = 0;
    virtual void MenuCommand(int commandId) = 0;
    virtual void SetStatusText(const std::string& text) = 0;

    // Monitoring and the port networks.
    virtual bool IsPortMonitoring(int port) const = 0;
    virtual bool IsAnyPortMonitoring() const = 0;
    // Whether monitoring reads this PLC now: its port monitors and a PLC of its model is registered
    // there (on a one-to-N line, one of its device number). Only a window whose PLC is read is in
    // monitor mode.
    virtual bool IsPlcMonitored(const CPlc& plc) = 0;
    // Whether the Monitor command for this PLC's port is on the line, the PLC not yet answered:
    // the keys and clicks given meanwhile are the monitor mode's, which the user asked for.
    virtual bool IsMonitorStarting(const CPlc& /*plc*/) const { return false; }
    virtual void StopAllMonitoring() = 0;
    // The Monitor command for the program of `requester` (the active window's when null), however
    // late it runs and whichever window is active then.
    virtual void MonitorStart(int port, CPlc* requester = nullptr) = 0;
    virtual IMonitorHost* MonitorHost() const = 0;
    virtual CPlcNetwork* GetPortNetwork(int port) = 0;
    virtual void ForgetReleasedPlcs() = 0;

    // Online windows.
    virtual IPlcWindow* ShowPlcStatusDialog(int port, unsigned char deviceNumber) = 0;
    virtual void ShowForceEditor(int port, unsigned char deviceNumber) = 0;
    virtual void ShowPartProtect() = 0;
    virtual bool HasOpenOnlineDialogs() const = 0;
    virtual bool IsDialUpConnected() const = 0;

    // The copy buffer the ladder windows share: a new item replaces and frees the one held.
    virtual void SetCopyBuffer(std::unique_ptr<CCutCopyPasteItem> item) = 0;
    virtual const CCutCopyPasteItem* GetCopyBuffer() const = 0;
    // The same item, to change in place (a tag renamed in the program it was copied from).
    virtual CCutCopyPasteItem* EditableCopyBuffer() = 0;
};

// The main window while it exists (null before and after); it installs itself.
IMainWindow* MainWindow();
void SetMainWindow(IMainWindow* window);
