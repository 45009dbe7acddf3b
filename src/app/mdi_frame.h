#pragma once
// The main window: the one window that outlives every ladder window. It holds the menus and tool
// bars, the recent files, the four port networks with the PLCs registered on them, the monitoring
// flags and the 200 ms monitor timer, the communication-busy flag and the online-dialog count,
// and it answers the services the lower layers declared (plc/main_window_services.h,
// plc/link/link_host.h, foundation/frame_status.h).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays.h"
#include "platform/ui/form.h"
#include "editor/main_window.h"
#include "plc/main_window_services.h"

class CCutCopyPasteItem;
class CLadder;
class CPlc;
class CPlcNetwork;
class CPlcNetworkArray;
class ILadderWindow;
class IMonitorHost;
class IPlcWindow;
class TAction;
class TActionList;
class TImageList;
class TLinkHost;
class TLinkWaitWindow;
class TFileWaitWindow;
class TMainMenu;
class TNetworkMonitorHost;
class TMenuItem;
class TOpenDialog;
class TPrintDialog;
class TSprash;
class TStatusBar;
class TTimer;
class TToolBar;

// Start-up choices of the main window.
struct TFrameOptions {
    std::vector<std::string> arguments;  // the command line, program path first
    bool showSplash = true;
    int splashWaitMs = 100;              // pause between the splash's repaint requests
};

class TMDIFrame : public TForm, public IMainWindow {
public:
    static constexpr int kMaxLadderWindows = 11;
    static constexpr int kRecentFileCount = 5;
    static constexpr int kMonitorIntervalMs = 200;

    TMDIFrame(TComponent* owner, TFrameOptions options = {});
    ~TMDIFrame() override;
    const char* ClassName() const override { return "TMDIFrame"; }
    TForm* Form() override { return this; }

    // Handlers of the window.
    void FormCreate();
    void FormActivate();
    void FormClose();
    void FormDestroy();

    // Documents.
    ILadderWindow* CreateChildWindow(const std::string& caption);
    void FileNewExecute();
    void FileOpenItExecute();
    bool OpenLadderFile(const std::string& fileName);
    bool OpenCodeFile(const std::string& fileName);
    // A new ladder window from a code image (an upload); the document takes the PLC, which is
    // freed when no window is made.
    bool CreateLadderFromCode(std::unique_ptr<CPlc> plc, const std::string& name, const CByteArray& image);
    // Opens the pending file name (command line, dropped file).
    void OpenFileByExtension();
    void FileExitExecute();
    void HelpAboutExecute();
    void SetHardwareExecute();
    // Communication settings dialog, then the active window's status panels follow.
    void SetCommunicationSettingsExecute();
    // The communication error dialog of the preferred port: the open one gets the focus, else
    // one is made; either way it shows the current counters.
    void OnlineCommunicationErrorExecute();
    // The download dialog for the active ladder window's document (nothing without one), after
    // converting the document when it needs it.
    void OnlineFileDownloadExecute();
    // Upload: the PLC type asked for, the program read into a new ladder window "upload.ldr".
    void OnlineFileUploadExecute();
    // Verify: the PLC's program read and compared, as read, with the code the active window
    // holds; no working file is written for it (a leftover "Verify.cod" is removed).
    void OnlineVerifyExecute();
    // -1 without an active document or when it holds no code, 1 when the program read from the
    // PLC differs from the code the active window holds, 0 when equal.
    int CompareWithCodeFile(const CByteArray& uploaded);
    // Help: the active document's PLC's help file, or the main window's own.
    void HelpContentsExecute();
    void HelpIndexExecute();
    void HelpUsingExecute();
    void WindowCascadeChildrenExecute();
    void WindowTileChildrenHorizExecute();
    void WindowTileChildrenExecute();
    // Tiles in the mode set; the status line says when a window had no room among the tiles.
    void TileAndSay();
    // The status line's note on the windows' arrangement: the new one, or none (a note left by an
    // earlier Tile goes).
    void SayArrangement(const std::string& note);
    // The windows shown as more than an icon.
    int OpenLadderWindowsShown();
    void WindowArrangeIconsExecute();
    // Asks every ladder window to close; one may refuse.
    void WindowCloseChildrenExecute();
    // The modeless online dialogs for the active document's PLC's port and device, each counted.
    void OnlineWriteOperandExecute();
    void OnlineDirectSetResetExecute();
    void OnlineDirectMonitorExecute();
    void OnlineBatchMonitorExecute();
    // The user communication status of the Halvic registered for the active document's PLC.
    void OnlineUserCommStatusExecute();
    void OnlineLinkMapExecute();
    // The Online menu opens: Link Map only for a one-to-N network on the preferred port.
    void Online1Click();
    bool IsLinkMapAvailable();
    // Ends any modem call still held, then dials with the dial-up dialog and keeps the call it
    // leaves.
    void OnlineDialupExecute();
    // Asks, then ends the modem call.
    void OnlineShutDownExecute();
    // Lays the active document out on the printer's pages, asks for the pages and prints them
    // (frame_print.cpp). Nothing without a document or a printer.
    void FilePrintExecute();
    // The same layout shown in the preview window.
    void FilePrintPreviewExecute();
    // A menu command message sent to the main window. kPlcStatusCommand, which a double click on
    // the ladder window's panels of the PLC's state sends, shows the status window of the active
    // document's PLC where it is registered; other numbers are ignored.
    void MenuCommand(int commandId);

    const std::string& PendingFileName() const { return pendingFile_; }
    int LadderWindowCount() const { return static_cast<int>(ladderWindows_.size()); }
    ILadderWindow* LadderWindow(int index) const;
    ILadderWindow* GetActiveLadderWindow() const;
    // The active ladder window's document, or null.
    CLadder* GetActiveLadder() const;
    int NewDocumentCounter() const { return newDocuments_; }
    // The name of the next new program: "ladder%02d.ldr" with the first number after the last one
    // given that no open window and no file of the working folder uses.
    std::string NextUntitledName();

    // Recent files, most recent first.
    void AddRecentFile(const std::string& fileName);
    void RebuildRecentFilesMenu(TMenuItem* menu);
    void OnRecentFileClick(TMenuItem* item);
    void RebuildWindowMenu(TMenuItem* menu);
    void OnWindowItemClick(TForm* window);
    // The dropped-files message: each name is opened in turn.
    void OnDropFilesMessage(const std::vector<std::string>& files);

    // Monitoring.
    bool IsPortMonitoring(int port) const;
    bool IsAnyPortMonitoring() const;
    bool IsPlcMonitored(const CPlc& plc);
    bool IsMonitorStarting(const CPlc& plc) const override;
    void SetMonitoring(int port, bool on);
    void StopAllMonitoring();
    // Starts monitoring the PLC of `requester` (of the active window when null) when no port
    // monitors, else ends monitoring.
    void MonitorStart(int port, CPlc* requester = nullptr);
    // A program moved to another port or device (Communications) leaves the PLC it named: the
    // port networks forget it there, and monitoring of that PLC ends; every window then shows
    // what is read.
    void FollowMovedPlcs();
    void TimMonitorTimer();
    // What the views register their monitored operands with; null once the window has closed.
    IMonitorHost* MonitorHost() const;
    // A monitoring step served the PLC: every ladder window of that PLC shows its state.
    void ShowServedPlcState(CPlc& served);
    // Monitoring started or ended somewhere: each ladder window takes the mode of its own PLC
    // (monitor mode only where that PLC is read), and each online window shows whether its
    // values are read.
    void ShowWhatIsMonitored();

    // Networks.
    CPlcNetworkArray* GetNetworkArray();
    CPlcNetwork* GetPortNetwork(int port);
    CPlc* RegisterNetworkPlc(int port, unsigned char deviceNumber, CPlc* plc);
    void ClearPortErrorDialog(int port);
    // Clears every slot whose PLC no open ladder window holds any more.
    void ForgetReleasedPlcs();

    // Settings.
    std::string GetComPortSetting() const;
    // The port index of the COM port preference (COM1 when the name is unknown).
    int PreferredPortIndex() const;
    int GetDeviceNumberSetting() const;

    // Other services.
    // The status window of the PLC registered for that port and device, owned by the active
    // ladder window; null when no PLC is registered there.
    IPlcWindow* ShowPlcStatusDialog(int port, unsigned char deviceNumber);
    void SetStatusText(const std::string& text);
    // A force editor for that port and device (nothing when no maker is installed).
    void ShowForceEditor(int port, unsigned char deviceNumber);
    // The part protect dialog for the active ladder, modal.
    void ShowPartProtect();
    void BeginOnlineDialog() override { ++onlineDialogs_; }
    void EndOnlineDialog() override { --onlineDialogs_; }
    bool HasOpenOnlineDialogs() const { return onlineDialogs_ != 0; }
    bool IsDialUpConnected() const;
    void ShowToolBarSet(int set);
    // The set of the active ladder window's mode (the short one without a ladder window).
    void ShowToolBarOfActiveWindow();
    void ShowShortToolBar() { ShowToolBarSet(0); }
    void ShowLongToolBar() { ShowToolBarSet(1); }

    // The copy buffer shared by the ladder windows (frame_edit_commands.cpp): a new item
    // replaces and frees the one held.
    void SetCopyBuffer(std::unique_ptr<CCutCopyPasteItem> item);
    const CCutCopyPasteItem* GetCopyBuffer() const { return copyBuffer_.get(); }
    CCutCopyPasteItem* EditableCopyBuffer() { return copyBuffer_.get(); }

    // IMainWindowServices
    void SetCommunicationBusy(bool busy) override { communicationBusy_ = busy ? 1 : 0; }
    bool IsCommunicationBusy() const override { return communicationBusy_ != 0; }
    CPlc* GetNetworkPlc(int port, unsigned char deviceNumber) override;
    void SetLadderPopupItemVisible(const std::string& itemName, bool visible) override;
    CPlc* GetActiveLadderPlc() override;

    void Notification(TComponent* component, bool removing) override;

    // Controls.
    TStatusBar* StatusBar = nullptr;
    TToolBar* shortBar = nullptr;
    TToolBar* longBar = nullptr;
    TToolBar* monitorBar = nullptr;
    TMainMenu* VARNOLT = nullptr;
    TMenuItem* File1 = nullptr;
    TMenuItem* Show1 = nullptr;
    TMenuItem* Setting1 = nullptr;
    TMenuItem* Online1 = nullptr;
    TMenuItem* Help1 = nullptr;
    TOpenDialog* OpenDialog = nullptr;
    TActionList* MDIFrameActionList = nullptr;
    TTimer* TimMonitor = nullptr;
    TPrintDialog* PrintDialog = nullptr;
    TAction* FileNew = nullptr;
    TAction* FileOpenIt = nullptr;
    TAction* FileExit = nullptr;
    TAction* ViewToolBar = nullptr;
    TAction* ViewStatusBar = nullptr;
    TAction* ViewTip = nullptr;
    TAction* SetHardware = nullptr;
    TAction* HelpAbout = nullptr;

private:
    friend class TMDIFrameProbe;

    void BuildActions();
    void BuildMenus();
    void BuildToolBars();
    // Save, Save As, Undo, Cut, Copy and Paste go to the active ladder window.
    void ForwardEditCommands();
    void BindPrintCommands();
    void ReadDisplaySettings();
    void ReadRecentFiles();
    void WriteSettings();
    bool OpenByName(const std::string& fileName);
    bool MayOpenAnotherWindow();
    CPlc* ActivePlc() const;
    void ShowOnlineDialog(int which);
    void WireOwnCommands();
    // The PLC selection and the upload dialog into the working file of that name (none: nothing
    // is written, the program is read to be verified): the PLC chosen (null after Cancel) and,
    // when the upload succeeded, its machine code.
    std::unique_ptr<CPlc> UploadProgram(const std::string& codeFileName, std::unique_ptr<CByteArray>& image);
    void AfterOpen(const std::string& fileName);
    void WatchLadderWindow(ILadderWindow* window);
    // The monitoring engine runs over this window's port networks.
    void InstallMonitorEngine();
    // The engine and the link go before the network table they use.
    void ReleaseLink();
    void ForEachLadderWindow(const std::function<void(ILadderWindow&)>& action);
    // The status line's message is dropped when another ladder window becomes the active one.
    void StatusFollowsWindow(TForm* form);

    TFrameOptions options_;
    std::unique_ptr<TImageList> images_;
    std::unique_ptr<TLinkHost> link_;
    // Every exchange with a PLC runs on this thread: while it waits for a reply the windows
    // paint and the timers run, but the user's input waits until the exchange is over.
    std::unique_ptr<TLinkWaitWindow> linkWaitWindow_;
    // A save or open that waits for another running copy of the program shows it here.
    std::unique_ptr<TFileWaitWindow> fileWaitWindow_;
    std::unique_ptr<TNetworkMonitorHost> monitorHost_;
    std::array<bool, 4> monitoring_ {};
    // The Monitor commands of each port on the line, their PLC's answer not yet in.
    std::array<int, 4> monitorStarting_ {};
    // The communication error window of each port, watched so that a freed one leaves its port.
    std::array<TForm*, 4> errorDialogForms_ {};
    std::vector<std::pair<TForm*, ILadderWindow*>> ladderWindows_;
    // The entries of the Window menus' lists, each with the window it picks.
    struct TWindowItem {
        std::uint64_t serial = 0;
        TForm* window = nullptr;
    };
    std::map<const TMenuItem*, TWindowItem> windowItems_;
    // The ladder window that was active when the status line got its message.
    TForm* statusWindow_ = nullptr;
    std::vector<std::string> recentFiles_;
    std::string pendingFile_;
    TSprash* splash_ = nullptr;
    bool firstActivation_ = true;
    bool toolBarSetting_ = true, statusBarSetting_ = true;
    int toolBarSet_ = 0;
    int newDocuments_ = 0;
    int onlineDialogs_ = 0;
    unsigned char communicationBusy_ = 0;
    std::unique_ptr<CCutCopyPasteItem> copyBuffer_;
    // A maximised ladder window closed: the next one to come to the front is maximised too.
    bool maximiseNext_ = false;
    // What Tile said in the status line, and how many windows it arranged: a window minimised or
    // restored since makes the note one of a state that passed.
    std::string arrangementNote_;
    int arrangedWindows_ = 0;
};

// The one main window while it exists (null before and after).
TMDIFrame* MainFrame();

// True when a file name opens as a code file: its final extension is ".cod" in any case.
bool IsCodeFileName(const std::string& fileName);
