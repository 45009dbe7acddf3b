/*
 * Runs the application's main window: it builds the commands, menus and tool bars, tracks the open
 * ladder windows and recent files, and carries settings to and from the ini file. The constructor
 * lays out the controls and wires the form events; FormCreate then makes the link and its wait
 * windows, and the first activation opens the file named on the command line or a new one.
 * WatchLadderWindow hooks into a ladder window to keep the status line and tool bars in step with
 * it, until Notification drops it from the list. Closing saves the settings and releases the link.
 */
#include "app/mdi_frame.h"
#include "app/frame_dialogs.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "app/about_box.h"
#include "app/cursor_table.h"
#include "app/ladder_window.h"
#include "families/plc_factory.h"
#include "app/splash.h"
#include "dialogs/online/link_wait.h"
#include "editor/copy_buffer.h"
#include "editor/file_wait_window.h"
#include "elements/operand_prefix.h"
#include "foundation/format.h"
#include "foundation/frame_status.h"
#include "foundation/product.h"
#include "foundation/resource_strings.h"
#include "foundation/settings.h"
#include "ladder/ladder.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/graphics/picture.h"
#include "platform/system/file.h"
#include "platform/system/ini_file.h"
#include "platform/system/message_box.h"
#include "platform/system/paths.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "platform/ui/timer.h"
#include "plc/link/line_worker.h"
#include "plc/link/link_host.h"
#include "plc/monitor/monitor_cycle.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "plc/plc.h"

namespace {

// Set by the constructor and cleared by the destructor if it still points at that frame, so
// MainFrame() answers null before a frame exists and after it has gone.
TMDIFrame* g_frame = nullptr;

constexpr const char kOpenFilter[] = "Ladder Diagram (*.ldr)|*.ldr|Code File (*.cod)|*.cod|";
// The first ten characters of the names RebuildRecentFilesMenu gives its entries, such as
// CM_OPENCLOSEDFILE0. The comparison there takes ten characters, so a change of length here has to
// be made there too.
constexpr const char kRecentItemPrefix[] = "CM_OPENCLO";

// The main window's commands: caption, hint ("tool tip|status bar text"), shortcut and the
// tool-bar glyph (0: none). The ladder windows' menus bind to these by name.
struct TActionRow {
    const char* name;
    const char* caption;
    const char* hint;
    const char* shortCut;
    int glyph;
};

// The names are the keys by which menus and tool bars find an action with Find<TAction>, so a
// renamed row must be renamed in those places as well. A hint that begins with the bar, as in
// "|Close all windows", has an empty tool tip part and keeps just its status bar text.
const TActionRow kActionRows[] = {
    {"FileNew", "&New", "New|Create a new ladder file", "Ctrl+N", 9101},
    {"FileOpenIt", "&Open...", "Open|Open an existing ladder file", "Ctrl+O", 9102},
    {"FileSave", "&Save", "Save|Save the active ladder file", "Ctrl+S", 9103},
    {"FileSaveAs", "Save &As ...", "Save As|Save the active ladder file with a new name", "", 0},
    {"FilePrint", "&Ladder ...", "Print|Print the active ladder file", "Ctrl+P", 9104},
    {"FilePrintPreview", "Ladder Pre&view", "Print Preview|Display full pages", "", 9105},
    {"FileExit", "E&xit Varnolt", "Exit|Quit Varnolt", "", 0},
    {"EditUndo", "&Undo", "Undo|Undo the last action", "Ctrl+Z", 9109},
    {"EditCut", "Cu&t", "Cut|Cut the selection into the copy buffer", "Ctrl+X", 9106},
    {"EditCopy", "&Copy", "Copy|Copy the selection into the copy buffer", "Ctrl+C", 9107},
    {"EditPaste", "&Paste", "Paste|Paste the copy buffer into the ladder", "Ctrl+V", 9108},
    {"EditFind", "&Find ...", "Find|Find tag name, allocation number, or tag name comment", "Ctrl+F", 9110},
    {"EditRungComment", "Rung Comment ...", "Edit Rung Comment|Start rung comment editor", "", 9111},
    {"EditTagNameBrowser", "Tag Name Editor ...", "Edit Tag Names|Start tag name editor", "", 9112},
    {"EditInsertRow", "Ladder Line", "Insert a row|Insert a row", "", 9117},
    {"EditInsertColumn", "Column", "Insert a column|Insert a column", "", 9118},
    {"EditInsertRung", "Rung", "Insert a rung|Insert a rung", "", 9119},
    {"EditAppendRow", "Ladder Line", "Append a row|Append a row", "", 9120},
    {"EditAppendColumn", "Column", "Append a column|Append a column", "", 9121},
    {"EditAppendRung", "Rung", "Append a rung|Append a rung", "", 9122},
    {"EditDeleteRow", "Ladder Line", "Delete a row|Delete a row", "", 9123},
    {"EditDeleteColumn", "Column", "Delete a column|Delete a column", "", 9124},
    {"EditDeleteRung", "Rung", "Delete a rung|Delete a rung", "", 9125},
    {"ViewToolBar", "&Tool Bar", "Tool Bar|Toggle toolbar display", "", 0},
    {"ViewStatusBar", "&Status Bar", "Status Bar|Toggle status bar display", "", 0},
    {"ViewTip", "Tip &Messages", "Tip Messages|Toggle tip messages", "", 0},
    {"SetHardware", "&PLC Selection", "Select PLC|Select the PLC type", "", 9113},
    {"SetCommunicationSettings", "Communications ...", "", "", 0},
    {"OnlineFileUpload", "&Upload Program ...", "Upload Program|Upload program from PLC or Loader", "", 9114},
    {"OnlineFileDownload", "&Download Program ...", "Download Program|Download program to PLC or loader", "", 9115},
    {"OnlineVerify", "&Verify Program ...", "Verify Program|Verify program with PLC or Loader", "", 0},
    {"OnlineWriteOperand", "Point &Write ...", "Point Write|Write point value to PLC", "", 0},
    {"OnlineDirectSetReset", "Direct &Set/Reset ...", "|Set/Reset bit devices", "", 0},
    {"OnlineDirectMonitor", "&Direct Monitor ...", "Direct Monitor|Direct monitor points", "", 0},
    {"OnlineBatchMonitor", "&Batch Monitor ...", "|Monitor continuous devices", "", 0},
    {"OnlineCommunicationError", "&Communication Error", "", "", 0},
    {"OnlineUserCommStatus", "&Communication Status ...", "", "", 0},
    {"OnlineLinkMap", "&Link Map", "Link map|Link map", "", 0},
    {"OnlineDialup", "D&ial Up", "", "", 0},
    {"OnlineShutDown", "&Shut Down", "", "", 0},
    {"WindowCascadeChildren", "&Cascade", "|Arrange windows so they overlap", "", 0},
    {"WindowTileChildrenHoriz", "Tile &Horizontal", "|Arrange windows horizontally as non-overlapping tiles", "", 0},
    {"WindowTileChildren", "&Tile Vertical", "|Arrange windows vertically as non-overlapping tiles", "", 0},
    {"WindowArrangeIcons", "Arrange &Icons", "|Arrange icons at the bottom of the window", "", 0},
    {"WindowCloseChildren", "Close &All", "|Close all windows", "", 0},
    {"HelpContents", "&Contents", "Help|Display help contents page", "", 9116},
    {"HelpIndex", "&Search for Help on ...", "Search for Help On|Search for help on selected text", "", 0},
    {"HelpUsing", "&How to Use Help", "How to Use|Display instructions about how to use help", "", 0},
    {"HelpAbout", "&About Varnolt ...", "About Varnolt|All About Varnolt", "", 0},
};

// Action names for BuildToolBars, where "-" makes a separator. The other names have to be in
// kActionRows, since the button takes its hint and glyph from that action.
const char* const kShortBar[] = {"FileNew", "FileOpenIt", "-", "SetHardware", "OnlineFileUpload", "-",
                                 "HelpContents"};
const char* const kLongBar[] = {
    "FileNew", "FileOpenIt", "FileSave", "-", "FilePrint", "FilePrintPreview", "-", "EditCut", "EditCopy",
    "EditPaste", "-", "EditUndo", "-", "EditFind", "-", "EditRungComment", "EditTagNameBrowser", "-",
    "SetHardware", "OnlineFileUpload", "OnlineFileDownload", "-", "EditInsertRow", "EditInsertColumn",
    "EditInsertRung", "-", "EditAppendRow", "EditAppendColumn", "EditAppendRung", "-", "EditDeleteRow",
    "EditDeleteColumn", "EditDeleteRung", "-", "HelpContents"};
const char* const kMonitorBar[] = {"EditFind", "-", "HelpContents"};

struct TMenuRow {
    const char* name;
    const char* action;    // or "-" for a separator
};

// ReadDisplaySettings and WriteSettings both take the ini section from here, so what one saves the
// other finds.
std::string DisplaySection() { return LoadResString(66); }

// A switch begins with "-". A leading "/" is how every absolute path begins here, so it marks
// a file name, not a switch.
bool StartsWithSwitch(const std::string& argument)
{
    return !argument.empty() && argument[0] == '-';
}

} // namespace

TMDIFrame* MainFrame()
{
    return g_frame;
}

// Looks at the part after the last slash alone, so a dot in a folder name does not count:
// "/jobs.cod/pump" has no extension and gives false, while "/jobs/Pump.COD" is lowered to ".cod"
// and gives true.
bool IsCodeFileName(const std::string& fileName)
{
    const std::size_t slash = fileName.find_last_of('/');
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = base.find_last_of('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = base.substr(dot);
    // The character goes in as unsigned char because std::tolower is undefined for negative
    // values, which a plain char can have for bytes above 127.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".cod";
}

// Build order matters: the actions come before the menus and tool bars, which look them up by
// name, and the image list exists before the actions, whose glyphs go into it. The form's event
// handlers are just hooked up here; the link, the wait windows and the ini settings wait for
// FormCreate.
TMDIFrame::TMDIFrame(TComponent* owner, TFrameOptions options)
    : TForm(owner), options_(std::move(options)), images_(std::make_unique<TImageList>(16, 16))
{
    g_frame = this;
    SetMainWindow(this);
    SetName("MDIFrame");
    SetFormStyle(fsMDIForm);
    SetCaption(ProductName);
    SetShowHint(true);
    Font().SetName("Arial");
    SetBounds(0, 0, 800, 560);
    SetHelpFile("DravonJ.hlp");
    recentFiles_.reserve(kRecentFileCount);

    BuildActions();
    WireOwnCommands();
    BuildMenus();
    Online1->OnClick = [this](TComponent*) { Online1Click(); };
    BuildToolBars();
    ForwardEditCommands();
    BindPrintCommands();

    StatusBar = CreateControl<TStatusBar>(this, "StatusBar", 0, 0, 800, 19);
    StatusBar->SetAlign(alBottom);
    StatusBar->SetSimplePanel(true);
    StatusBar->SetAutoHint(true);
    StatusBar->SetShowHint(false);

    OpenDialog = CreateComponent<TOpenDialog>("OpenDialog");
    PrintDialog = CreateComponent<TPrintDialog>("PrintDialog");
    TimMonitor = CreateComponent<TTimer>("TimMonitor");
    // An interval of 0 keeps the timer from firing until a real one is set.
    TimMonitor->SetInterval(0);
    TimMonitor->OnTimer = [this](TComponent*) { TimMonitorTimer(); };

    OnCreate = [this](TComponent*) { FormCreate(); };
    OnActivate = [this](TComponent*) { FormActivate(); };
    OnClose = [this](TComponent*, TCloseAction&) { FormClose(); };
    OnDestroy = [this](TComponent*) { FormDestroy(); };
    OnDropFiles = [this](TComponent*, const std::vector<std::string>& files) { OnDropFilesMessage(files); };

    SetMainWindowServices(this);
    // What the line says (a port fitted to the PLC's family as a transfer takes it) reaches the
    // status line through the window thread.
    SetFrameStatusHandler([this](const std::string& text) {
        if (!IsLineThread()) {
            SetStatusText(text);
            return;
        }
        // The text is copied into the posted call, and the TStillThere handle yields null if the
        // frame has gone by the time that call runs.
        PostFromLine([frame = TStillThere<TMDIFrame>(this), text] {
            if (TMDIFrame* shown = frame.Get())
                shown->SetStatusText(text);
        });
    });
    SetFrameStatusReader([this] { return StatusBar->SimpleText(); });
    // The status line follows the mouse: the hint of the menu item or control under it.
    Application()->OnHint = [this](TComponent*) {
        if (StatusBar->AutoHint())
            StatusBar->SetSimpleText(Application()->Hint());
    };
}

// Takes back what points at this frame. The free notifications go first, so that ladder windows
// and error dialogs destroyed later do not call into a frame that no longer exists. Some steps
// repeat those of FormDestroy; resetting a window pointer that is already empty does nothing.
TMDIFrame::~TMDIFrame()
{
    for (auto& entry : ladderWindows_)
        entry.first->RemoveFreeNotification(this);
    ladderWindows_.clear();
    for (TForm*& form : errorDialogForms_)
        if (form) {
            form->RemoveFreeNotification(this);
            form = nullptr;
        }
    Application()->OnIdle = nullptr;
    SetBeforeMessageBox(nullptr);
    linkWaitWindow_.reset();
    fileWaitWindow_.reset();
    ReleaseLink();
    SetFrameStatusHandler({});
    SetFrameStatusReader({});
    Application()->OnHint = nullptr;
    // Cleared only if it still names this frame: a frame made later has put itself in this place
    // and must keep it. The same holds for the two checks below.
    if (&GetMainWindowServices() == this)
        SetMainWindowServices(nullptr);
    if (g_frame == this)
        g_frame = nullptr;
    if (MainWindow() == this)
        SetMainWindow(nullptr);
}

// Makes one action for each row of kActionRows, then looks some of them up by name to set their
// state and handlers, so the lookups have to follow the loop. The three View commands start out
// checked until ReadDisplaySettings applies the saved choice.
void TMDIFrame::BuildActions()
{
    MDIFrameActionList = CreateComponent<TActionList>("MDIFrameActionList");
    for (const TActionRow& row : kActionRows) {
        TAction* action = MDIFrameActionList->AddAction(row.name, row.caption, TextToShortCut(row.shortCut));
        action->SetHint(row.hint);
        if (row.glyph != 0)
            action->SetImageIndex(images_->AddResource(row.glyph));
    }
    FileNew = Find<TAction>("FileNew");
    FileOpenIt = Find<TAction>("FileOpenIt");
    FileExit = Find<TAction>("FileExit");
    ViewToolBar = Find<TAction>("ViewToolBar");
    ViewStatusBar = Find<TAction>("ViewStatusBar");
    ViewTip = Find<TAction>("ViewTip");
    SetHardware = Find<TAction>("SetHardware");
    HelpAbout = Find<TAction>("HelpAbout");
    ViewToolBar->SetChecked(true);
    ViewStatusBar->SetChecked(true);
    ViewTip->SetChecked(true);

    FileNew->OnExecute = [this](TComponent*) { FileNewExecute(); };
    FileOpenIt->OnExecute = [this](TComponent*) { FileOpenItExecute(); };
    FileExit->OnExecute = [this](TComponent*) { FileExitExecute(); };
    HelpAbout->OnExecute = [this](TComponent*) { HelpAboutExecute(); };
    SetHardware->OnExecute = [this](TComponent*) { SetHardwareExecute(); };
    Find<TAction>("SetCommunicationSettings")->OnExecute = [this](TComponent*) { SetCommunicationSettingsExecute(); };
    Find<TAction>("OnlineCommunicationError")->OnExecute = [this](TComponent*) { OnlineCommunicationErrorExecute(); };
    Find<TAction>("OnlineFileDownload")->OnExecute = [this](TComponent*) { OnlineFileDownloadExecute(); };
    Find<TAction>("OnlineFileUpload")->OnExecute = [this](TComponent*) { OnlineFileUploadExecute(); };
    Find<TAction>("OnlineVerify")->OnExecute = [this](TComponent*) { OnlineVerifyExecute(); };
    Find<TAction>("OnlineDialup")->OnExecute = [this](TComponent*) { OnlineDialupExecute(); };
    Find<TAction>("OnlineShutDown")->OnExecute = [this](TComponent*) { OnlineShutDownExecute(); };
    // The setting is kept apart from the bars: switching it off hides the current set, and
    // switching it on again brings back whichever set toolBarSet_ names by then.
    ViewToolBar->OnExecute = [this](TComponent*) {
        toolBarSetting_ = !toolBarSetting_;
        ViewToolBar->SetChecked(toolBarSetting_);
        ShowToolBarSet(toolBarSet_);
    };
    ViewStatusBar->OnExecute = [this](TComponent*) {
        statusBarSetting_ = !statusBarSetting_;
        ViewStatusBar->SetChecked(statusBarSetting_);
        StatusBar->SetVisible(statusBarSetting_);
    };
    // Tips have no field of their own: the check mark is the setting, and WriteSettings reads it
    // from there.
    ViewTip->OnExecute = [this](TComponent*) {
        ViewTip->SetChecked(!ViewTip->Checked());
        Application()->SetShowHint(ViewTip->Checked());
    };
}

// Each menu is described by pairs of item name and action name. An item bound to an action takes
// its caption, hint and shortcut from that action, so among the rows just the separators get a
// caption here.
void TMDIFrame::BuildMenus()
{
    VARNOLT = CreateComponent<TMainMenu>("VARNOLT");
    VARNOLT->SetImages(images_.get());
    auto addMenu = [this](const std::string& name, const std::string& caption, const std::string& hint,
                          std::initializer_list<TMenuRow> rows) {
        TMenuItem* top = CreateComponent<TMenuItem>(name);
        top->SetCaption(caption);
        top->SetHint(hint);
        VARNOLT->Items()->Add(top);
        for (const TMenuRow& row : rows) {
            TMenuItem* item = CreateComponent<TMenuItem>(row.name);
            if (std::string(row.action) == "-")
                item->SetCaption("-");
            else
                item->SetAction(Find<TAction>(row.action));
            top->Add(item);
        }
        return top;
    };
    File1 = addMenu("File1", "&File", "File related functions",
                    {{"CM_FILENEW", "FileNew"}, {"CM_FILEOPEN", "FileOpenIt"}, {"N1", "-"},
                     {"CM_EXIT", "FileExit"}});
    // The recent files are listed as the menu opens, which is why a change to recentFiles_ needs
    // no menu update of its own.
    File1->OnClick = [this](TComponent*) { RebuildRecentFilesMenu(File1); };
    Show1 = addMenu("Show1", "&View", "View|View related function",
                    {{"IDM_VIEWTOOLBAR", "ViewToolBar"}, {"IDM_VIEWSTATUSBAR", "ViewStatusBar"}, {"N5", "-"},
                     {"CM_SHOWTIP", "ViewTip"}});
    Setting1 = addMenu("Setting1", "&Configure", "PC related settings",
                       {{"IDM_HARDWARE", "SetHardware"},
                        {"IDM_CommunicationSettings", "SetCommunicationSettings"}});
    Online1 = addMenu("Online1", "&Online", "Online processing",
                      {{"IDM_FILEUPLOAD", "OnlineFileUpload"}, {"MenuLinkMap", "OnlineLinkMap"},
                       {"IDM_CommunicationError", "OnlineCommunicationError"}});
    Help1 = addMenu("Help1", "&Help", "Help topics",
                    {{"CM_HELPCONTENTS", "HelpContents"}, {"CM_HELPINDEX", "HelpIndex"},
                     {"CM_HELPUSING", "HelpUsing"}, {"N7", "-"}, {"IDM_ABOUT", "HelpAbout"}});
    SetMenu(VARNOLT);
}

void TMDIFrame::BuildToolBars()
{
    // Generic over the array type, because the three name lists differ in length and the range-for
    // needs the array itself, not a pointer to its first element.
    auto makeBar = [this](const std::string& name, auto& names, bool visible) {
        TToolBar* bar = CreateControl<TToolBar>(this, name, 0, 0, 800, 29);
        bar->SetAlign(alTop);
        bar->SetImages(images_.get());
        bar->SetFlat(true);
        // In a narrow window the buttons wrap into more rows, none cut at the window's edge.
        bar->SetWrapable(true);
        bar->SetAutoSize(true);
        int index = 0;
        for (const char* actionName : names) {
            // The running index gives names such as shortBarButton0 and shortBarButton1, which
            // stay distinct for repeated separators too.
            auto* button = CreateControl<TToolButton>(bar, name + "Button" + std::to_string(index++), 0, 0, 23, 22);
            if (std::string(actionName) == "-")
                button->SetStyle(tbsSeparator);
            else
                button->SetAction(Find<TAction>(actionName));
        }
        bar->SetVisible(visible);
        return bar;
    };
    shortBar = makeBar("shortBar", kShortBar, true);
    longBar = makeBar("longBar", kLongBar, false);
    monitorBar = makeBar("monitorBar", kMonitorBar, false);
}

void TMDIFrame::FormCreate()
{
    const std::vector<std::string>& args = options_.arguments;
    pendingFile_.clear();
    // Index 0, the program's own name, is passed over. Of several file names the last one wins:
    // with "-x a.ldr b.cod" pendingFile_ ends as b.cod, which FormActivate opens later.
    for (std::size_t i = 1; i < args.size(); ++i)
        if (!StartsWithSwitch(args[i]))
            pendingFile_ = args[i];

    if (options_.showSplash) {
        splash_ = new TSprash(this);
        splash_->Show();
        // Gives the splash up to ten rounds to paint itself before the start goes on. A painted
        // splash ends the wait at once; otherwise the sleeps add up to ten times splashWaitMs, so
        // a value of 50 would give half a second.
        for (int i = 0; i < 10 && !splash_->Painted(); ++i) {
            splash_->Invalidate();
            Application()->ProcessMessages();
            if (splash_->Painted())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(options_.splashWaitMs));
        }
    }

    InitOperandPrefixTable();
    monitoring_.fill(false);
    link_ = std::make_unique<TLinkHost>(GetIniFileName());
    // A wait of the user's command on the line that lasts says what it waits for and can be
    // cancelled; the window goes once the command's job is over.
    linkWaitWindow_ = std::make_unique<TLinkWaitWindow>(this);
    fileWaitWindow_ = std::make_unique<TFileWaitWindow>(this);
    // The box that tells how an exchange ended comes up without the window of its wait behind it.
    SetBeforeMessageBox([this] {
        if (linkWaitWindow_)
            linkWaitWindow_->StepAside();
    });
    InstallMonitorEngine();
    ReadDisplaySettings();
    newDocuments_ = 0;
    recentFiles_.clear();
    LoadCursorTable();
    onlineDialogs_ = 0;
    DragAcceptFiles(true);
}

// A missing key reads as 1, so a first start shows the tool bar, the status bar and the tips. Just
// shortBar needs hiding here, as BuildToolBars left the other two bars hidden.
void TMDIFrame::ReadDisplaySettings()
{
    const std::string file = GetIniFileName();
    const std::string section = DisplaySection();
    toolBarSetting_ = IniReadInt(file, section, "ToolBar", 1) != 0;
    ViewToolBar->SetChecked(toolBarSetting_);
    if (!toolBarSetting_)
        shortBar->SetVisible(false);
    statusBarSetting_ = IniReadInt(file, section, "StatusBar", 1) != 0;
    ViewStatusBar->SetChecked(statusBarSetting_);
    if (!statusBarSetting_)
        StatusBar->SetVisible(false);
    const bool tips = IniReadInt(file, section, "ToolTip", 1) != 0;
    ViewTip->SetChecked(tips);
    Application()->SetShowHint(tips);
}

// Reads FILE01, FILE02 and so on, and stops at the first empty slot: with FILE01 and FILE03 filled
// but FILE02 empty, one name is read. WriteSettings fills the slots from the front, so the lists
// it saves have no such gap.
void TMDIFrame::ReadRecentFiles()
{
    recentFiles_.clear();
    const std::string file = GetIniFileName();
    for (int i = 1; i <= kRecentFileCount; ++i) {
        std::string name = IniReadString(file, "File", FormatText("FILE0%d", i), "");
        if (name.size() > 255)
            name.resize(255);
        if (name.empty())
            break;
        recentFiles_.push_back(name);
    }
}

void TMDIFrame::FormActivate()
{
    // The splash goes first: it stays on top, and would stand over a box the first file's
    // opening shows (a file named on the command line that is not there).
    if (splash_) {
        // The member is cleared before Hide, so an activation caused by hiding the splash finds
        // nothing left to free.
        TSprash* splash = splash_;
        splash_ = nullptr;
        splash->Hide();
        TComponent::Free(splash);
    }
    if (firstActivation_) {
        // Cleared before a file is opened: a message box or a new window can lead to another
        // activation, and that must not load the first file twice.
        firstActivation_ = false;
        ReadRecentFiles();
        if (!pendingFile_.empty())
            OpenFileByExtension();
        else
            FileNewExecute();
    }
}

// Writes every slot up to kRecentFileCount, the unused ones as empty text. Without that, a list
// shorter than the saved one would leave old names behind to be read back at the next start.
void TMDIFrame::WriteSettings()
{
    const std::string file = GetIniFileName();
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const std::string value = i <= static_cast<int>(recentFiles_.size()) ? recentFiles_[static_cast<std::size_t>(i - 1)] : "";
        IniWriteString(file, "File", FormatText("FILE0%d", i), value);
    }
    const std::string section = DisplaySection();
    IniWriteString(file, section, "ToolBar", FormatText("%d", toolBarSetting_ ? 1 : 0));
    IniWriteString(file, section, "StatusBar", FormatText("%d", statusBarSetting_ ? 1 : 0));
    IniWriteString(file, section, "ToolTip", FormatText("%d", ViewTip->Checked() ? 1 : 0));
}

// Monitoring stops and the PLCs are detached while the network table can still be reached through
// link_, so ReleaseLink has to come last. The check covers a frame whose link was never made.
void TMDIFrame::FormClose()
{
    WriteSettings();
    for (int port = 0; port < 4; ++port)
        SetMonitoring(port, false);
    ClearMonitoredOperands();
    if (link_)
        link_->Networks().DetachAllPlcs();
    ReleaseLink();
}

// The message box hook goes before the windows, because the hook reads linkWaitWindow_ when a box
// comes up.
void TMDIFrame::FormDestroy()
{
    Application()->OnIdle = nullptr;
    SetBeforeMessageBox(nullptr);
    linkWaitWindow_.reset();
    fileWaitWindow_.reset();
    // The modem call, if any, ends with the network table it runs under.
    ReleaseLink();
}

// --- Ladder windows ---------------------------------------------------------------------------

ILadderWindow* TMDIFrame::LadderWindow(int index) const
{
    // The index follows the order in which the windows were added, and closing one moves the later
    // ones down: with three open, closing index 0 makes the old index 1 the new 0. An index must
    // not be kept across a close.
    if (index < 0 || index >= LadderWindowCount())
        return nullptr;
    return ladderWindows_[static_cast<std::size_t>(index)].second;
}

// Null when no child is active or when the active child is not in the ladder list, so callers have
// to check.
ILadderWindow* TMDIFrame::GetActiveLadderWindow() const
{
    TForm* active = ActiveMDIChild();
    for (const auto& entry : ladderWindows_)
        if (entry.first == active)
            return entry.second;
    return nullptr;
}

// Puts the window in the list and hooks into its form. The form's own handlers are moved into the
// new ones and called first, so what the window installed for itself keeps working. Call it once
// per window, since a second call would list it twice.
void TMDIFrame::WatchLadderWindow(ILadderWindow* window)
{
    if (!window)
        return;
    TForm* form = window->Form();
    ladderWindows_.emplace_back(form, window);
    // Asks for the call to Notification when the form is destroyed, which is what takes the entry
    // out of ladderWindows_. Without it the list would keep a dangling pointer.
    form->FreeNotification(this);
    // A message of the status line belongs to the window that was active when it came: another
    // window made active (a new or opened one included) does not show it as its own.
    form->OnActivate = [this, form, own = std::move(form->OnActivate)](TComponent* sender) {
        if (own)
            own(sender);
        StatusFollowsWindow(form);
        ShowToolBarOfActiveWindow();
    };
    // The ladder windows are maximised together, as in every multiple-document frame: when a
    // maximised one closes, the one that comes to the front in its place is maximised as well.
    form->OnClose = [this, form, own = std::move(form->OnClose)](TComponent* sender, TCloseAction& action) {
        // The form's own handler decides first, as it may refuse the close or change the action,
        // and the test below needs the final value.
        if (own)
            own(sender, action);
        if (action == caFree && form->WindowState() == wsMaximized)
            maximiseNext_ = true;
    };
    // A window minimised or restored after Tile: what Tile said of the windows no longer holds.
    form->OnResize = [this, own = std::move(form->OnResize)](TComponent* sender) {
        if (own)
            own(sender);
        // A plain change of size leaves the same windows shown as when they were arranged, and the
        // note then stays.
        if (!arrangementNote_.empty() && OpenLadderWindowsShown() != arrangedWindows_)
            SayArrangement("");
    };
    // A window is made active as it is shown, before it is watched.
    if (ActiveMDIChild() == form)
        StatusFollowsWindow(form);
}

// statusWindow_ names the window the current text belongs to. Activating that same window again
// leaves the text alone, while a different window clears it.
void TMDIFrame::StatusFollowsWindow(TForm* form)
{
    if (statusWindow_ == form)
        return;
    statusWindow_ = form;
    StatusBar->SetSimpleText("");
}

// Drops the frame's pointers to a component that is being destroyed: an error dialog's slot
// together with its port's state, or a ladder window's entry together with the status text tied to
// it. The base class gets each notification, removing or not.
void TMDIFrame::Notification(TComponent* component, bool removing)
{
    if (removing) {
        for (int port = 0; port < kComPortCount; ++port) {
            TForm*& form = errorDialogForms_[static_cast<std::size_t>(port)];
            if (form && form == component) {
                form = nullptr;
                ClearPortErrorDialog(port);
            }
        }
        const auto it = std::find_if(ladderWindows_.begin(), ladderWindows_.end(),
                                     [&](const auto& entry) { return entry.first == component; });
        if (it != ladderWindows_.end()) {
            ladderWindows_.erase(it);
            if (statusWindow_ == component) {
                statusWindow_ = nullptr;
                StatusBar->SetSimpleText("");
            }
            // The window's document and its PLC are gone: no network slot may keep pointing at it.
            ForgetReleasedPlcs();
            // Set by the close hook of a maximised window and used up here, once that window is
            // out of the list, so that closing a window of normal size later does not maximise
            // another.
            if (maximiseNext_) {
                maximiseNext_ = false;
                if (TForm* next = ActiveMDIChild(); next && next->WindowState() != wsMaximized)
                    next->SetWindowState(wsMaximized);
            }
        }
    }
    TForm::Notification(component, removing);
}

// Walks a copy, because an action that opens a window, or closes the one it was given, changes
// ladderWindows_ and would invalidate the iterators of a loop over the list itself.
void TMDIFrame::ForEachLadderWindow(const std::function<void(ILadderWindow&)>& action)
{
    const auto windows = ladderWindows_;
    for (const auto& entry : windows)
        action(*entry.second);
}

// Uses the installed window maker if there is one, else the plain window. A null from the maker is
// ignored by WatchLadderWindow and handed on, so the caller must check for it.
ILadderWindow* TMDIFrame::CreateChildWindow(const std::string& caption)
{
    ILadderWindow* window = nullptr;
    if (const auto& make = GetLadderWindowMaker().newWindow) {
        window = make(*this, caption);
    } else {
        auto* plain = Application()->CreateForm<TPlainLadderWindow>(caption);
        // Installed before WatchLadderWindow wraps the handler: closing then destroys the form,
        // and the wrapper, which runs this one first, sees caFree.
        plain->OnClose = [](TComponent*, TCloseAction& action) { action = caFree; };
        plain->Show();
        window = plain;
    }
    WatchLadderWindow(window);
    return window;
}

// Tells the user itself when the limit is reached, so a caller that gets false just returns.
bool TMDIFrame::MayOpenAnotherWindow()
{
    if (LadderWindowCount() < kMaxLadderWindows)
        return true;
    MessageBox(LoadResString(79), LoadResString(77), mbOK, miError, this);
    return false;
}

void TMDIFrame::FileNewExecute()
{
    if (!MayOpenAnotherWindow())
        return;
    // Chosen before the window is made: NextUntitledName looks at the captions of the open
    // windows, and would pass over this name if the new window already carried it.
    const std::string name = NextUntitledName();
    ILadderWindow* window = CreateChildWindow(name);
    if (!window)
        return;
    std::unique_ptr<CPlc> plc = CreatePlcByName(GetDefaultPlcName());
    if (!plc) {
        MessageBox(LoadResString(244), LoadResString(77), mbOK, miError, this);
        return;
    }
    // Set while plc still owns the object, as the move on the next line leaves it empty.
    plc->SetDefaultComParameter(this);
    window->StartNewDocument(name, std::move(plc));
    ShowToolBarOfActiveWindow();
}

// Counts newDocuments_ upward until a name is free, so a number handed out is not used again while
// the frame runs, even if its window was closed unsaved. On a fresh start with ladder01.ldr open
// and a ladder02.SYM in the folder, 1 and 2 are passed over and the result is ladder03.ldr.
std::string TMDIFrame::NextUntitledName()
{
    // A new program's files (its ladder, symbol and code files, its listings and cover page) must
    // not be those of another: the number skips the names of open windows and of files already in
    // the folder.
    const auto base = [](std::string name) {
        const std::size_t slash = name.find_last_of('/');
        if (slash != std::string::npos)
            name.erase(0, slash + 1);
        const std::size_t dot = name.find_last_of('.');
        if (dot != std::string::npos)
            name.erase(dot);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return name;
    };
    // Stems are compared without folder, extension or case, so a window on /jobs/LADDER02.ldr
    // blocks ladder02.ldr. The ladder's file name is looked at as well as the caption, since the
    // two need not agree; GetLadder may be null, as it is for the plain window.
    const auto inUse = [&](const std::string& stem) {
        for (const auto& entry : ladderWindows_) {
            if (base(entry.first->Caption()) == stem)
                return true;
            if (CLadder* ladder = entry.second->GetLadder(); ladder && base(ladder->GetFilename()) == stem)
                return true;
        }
        for (const char* extension : {".ldr", ".SYM", ".COD", ".XRF", ".FAS", ".TAG", ".CMP", ".PCV"})
            if (FileExists(FindFileIgnoringCase(stem + extension)))
                return true;
        return false;
    };
    for (;;) {
        ++newDocuments_;
        const std::string name = FormatText("ladder%02d.ldr", newDocuments_);
        // The bound ends the search at 9999, so the loop cannot run on forever. The two digits in
        // the format are a minimum: 7 gives ladder07.ldr and 123 gives ladder123.ldr.
        if (!inUse(base(name)) || newDocuments_ >= 9999)
            return name;
    }
}

// False, after a message, if the window limit is reached or no opener is installed; otherwise the
// opener's own answer counts. OpenByName passes the answer on, and its callers update the lists
// and tool bars just for true.
bool TMDIFrame::OpenLadderFile(const std::string& fileName)
{
    if (!MayOpenAnotherWindow())
        return false;
    if (const auto& open = GetLadderWindowMaker().openLadderFile)
        return open(*this, fileName);
    MessageBox(LoadResString(9645), LoadResString(77), mbOK, miError, this);
    return false;
}

bool TMDIFrame::OpenCodeFile(const std::string& fileName)
{
    // A code file opens in a new ladder window too, so the same limit holds.
    if (!MayOpenAnotherWindow())
        return false;
    if (const auto& open = GetLadderWindowMaker().openCodeFile)
        return open(*this, fileName);
    MessageBox(LoadResString(9646), LoadResString(77), mbOK, miError, this);
    return false;
}

// Ownership of the PLC passes to the installed maker. Without one the PLC is destroyed as the
// function returns, so the caller has no PLC left after either answer.
bool TMDIFrame::CreateLadderFromCode(std::unique_ptr<CPlc> plc, const std::string& name, const CByteArray& image)
{
    if (const auto& make = GetLadderWindowMaker().ladderFromCode)
        return make(*this, std::move(plc), name, image);
    MessageBox(LoadResString(9646), LoadResString(77), mbOK, miError, this);
    return false;
}

// True means that the file is on show, whether it was read now or a window held it already. The
// name is first made absolute and matched to its spelling on disk, so that a relative and a full
// path to one file are asked about alike.
bool TMDIFrame::OpenByName(const std::string& fileName)
{
    // A file that a window shows already is not read into a second one, whose save would undo
    // the first one's: that window comes to the front instead.
    const std::string onDisk = AbsolutePath(FindFileIgnoringCase(fileName));
    for (const auto& entry : ladderWindows_) {
        if (!entry.second->HoldsFile(onDisk))
            continue;
        if (entry.first->WindowState() == wsMinimized)
            entry.first->SetWindowState(wsNormal);
        entry.first->BringToFront();
        return true;
    }
    return IsCodeFileName(fileName) ? OpenCodeFile(fileName) : OpenLadderFile(fileName);
}

void TMDIFrame::AfterOpen(const std::string& fileName)
{
    // Listed as the file it named here, whole, so that it opens from the list wherever the
    // program is started next.
    AddRecentFile(AbsolutePath(FindFileIgnoringCase(fileName)));
    ShowToolBarOfActiveWindow();
}

void TMDIFrame::FileOpenItExecute()
{
    OpenDialog->SetFilter(kOpenFilter);
    OpenDialog->SetOptions(OpenDialog->Options() | ofHideReadOnly);
    if (!OpenDialog->Execute())
        return;
    const std::string name = OpenDialog->FileName();
    if (OpenByName(name))
        AfterOpen(name);
}

void TMDIFrame::OpenFileByExtension()
{
    // The copy keeps the name for AfterOpen, even if files dropped while this one opens put
    // another name into pendingFile_.
    const std::string name = pendingFile_;
    if (OpenByName(name))
        AfterOpen(name);
}

void TMDIFrame::OnDropFilesMessage(const std::vector<std::string>& files)
{
    // Each dropped name is taken whole, however long.
    for (const std::string& file : files) {
        pendingFile_ = file;
        OpenFileByExtension();
    }
}

void TMDIFrame::FileExitExecute()
{
    Close();
}

void TMDIFrame::HelpAboutExecute()
{
    auto box = MakeOwned<TAboutBox>(this);
    box->ShowModal();
}

// --- Recent files and the window list ---------------------------------------------------------

void TMDIFrame::AddRecentFile(const std::string& fileName)
{
    if (fileName.empty())
        return;
    // A name already listed keeps its place and does not move to the front. A new one goes in
    // first, and the last one drops off when the list grows past kRecentFileCount.
    if (std::find(recentFiles_.begin(), recentFiles_.end(), fileName) != recentFiles_.end())
        return;
    recentFiles_.insert(recentFiles_.begin(), fileName);
    if (recentFiles_.size() > static_cast<std::size_t>(kRecentFileCount))
        recentFiles_.resize(kRecentFileCount);
}

void TMDIFrame::RebuildRecentFilesMenu(TMenuItem* menu)
{
    if (!menu)
        return;
    // Each file keeps the entry it had: a choice the user made while the program was busy waits
    // for the work with its entry, and must still open its file when it runs, though the menu
    // was opened (and listed anew) meanwhile.
    std::vector<TMenuItem*> previous;
    // Going backwards keeps the remaining indexes valid as items are removed. The separator marks
    // the top of the old list; an item without the prefix belongs to the menu proper and ends the
    // search.
    for (int i = menu->Count() - 1; i >= 0; --i) {
        TMenuItem* item = menu->Items(i);
        if (item->IsSeparator()) {
            menu->Delete(i);
            break;
        }
        if (item->Name().compare(0, 10, kRecentItemPrefix) != 0)
            break;
        menu->Remove(item);
        // The name is given up here so that it is free for whichever entry takes that position
        // below.
        item->SetName("");
        previous.push_back(item);
    }
    // A caption is "&1 " followed by the file name, so the name starts at the fourth character.
    // std::exchange empties the slot as it hands the entry out, which keeps that entry from
    // serving twice and from being freed at the end.
    const auto entryOf = [&](const std::string& file) -> TMenuItem* {
        for (TMenuItem*& item : previous)
            if (item && item->Caption().size() >= 3 && item->Caption().substr(3) == file)
                return std::exchange(item, nullptr);
        return nullptr;
    };
    TComponent* owner = menu->Owner() ? menu->Owner() : this;
    if (!recentFiles_.empty()) {
        auto* separator = new TMenuItem(owner);
        if (!owner->FindComponent("ClosedFileSeparator"))
            separator->SetName("ClosedFileSeparator");
        separator->SetCaption("-");
        menu->Add(separator);
    }
    for (std::size_t i = 0; i < recentFiles_.size(); ++i) {
        TMenuItem* item = entryOf(recentFiles_[i]);
        if (!item) {
            item = new TMenuItem(owner);
            // The handler reads the file name from the entry's caption when it runs, so a kept
            // entry needs no new handler when its number changes.
            item->OnClick = [this, item](TComponent*) { OnRecentFileClick(item); };
        }
        item->SetStandsFor("file " + recentFiles_[i]);
        const std::string name = FormatText("CM_OPENCLOSEDFILE%d", static_cast<int>(i));
        if (!owner->FindComponent(name))
            item->SetName(name);
        item->SetCaption(FormatText("&%d %-s", static_cast<int>(i + 1), recentFiles_[i]));
        menu->Add(item);
    }
    for (TMenuItem* gone : previous)
        if (gone)
            TComponent::Free(gone);
}

// Takes the file from the caption, not from a position in recentFiles_, as the list may have
// changed since the user chose the entry.
void TMDIFrame::OnRecentFileClick(TMenuItem* item)
{
    if (!item || item->Caption().size() < 3)
        return;
    const std::string name = item->Caption().substr(3);
    // Found as every open finds a file: of another case where the exact spelling is missing.
    TFile probe;
    // Opened for reading as a trial and closed again before the real open, so a missing file gives
    // this message and makes no window.
    if (!probe.Open(FindFileIgnoringCase(name), fmOpenRead)) {
        MessageBox(FormatText(LoadResString(81), name), LoadResString(77), mbOK, miError, this);
        return;
    }
    probe.Close();
    if (OpenByName(name))
        ShowToolBarOfActiveWindow();
}

// Lists the ladder windows after the menu's last separator, or over the whole menu if it has none.
// A first pass collects an entry for each window, kept or new, and clears its name; a second pass
// numbers and names them. In a single pass, an entry could want a name that another, not yet
// renamed, still holds.
void TMDIFrame::RebuildWindowMenu(TMenuItem* menu)
{
    if (!menu)
        return;
    // Each window keeps the entry it had: a choice the user made while the program was busy waits
    // for the work with its entry, and must still pick its window when it runs, though the menu
    // was opened (and listed anew) meanwhile.
    std::vector<TMenuItem*> previous;
    for (int i = menu->Count() - 1; i >= 0 && !menu->Items(i)->IsSeparator(); --i) {
        previous.push_back(menu->Items(i));
        menu->Remove(menu->Items(i));
    }
    // A menu item can be destroyed between two listings, and a new one can then get the same
    // address. The serial number tells them apart, so stale rows leave the map before it is
    // searched.
    std::erase_if(windowItems_, [](const auto& entry) { return !TComponent::Exists(entry.first, entry.second.serial); });
    const auto entryOf = [&](TForm* child) -> TMenuItem* {
        for (TMenuItem*& item : previous)
            if (item) {
                // An item the map does not know was not made here, so it is never reused and is
                // freed with the leftovers below.
                const auto known = windowItems_.find(item);
                if (known != windowItems_.end() && known->second.window == child)
                    return std::exchange(item, nullptr);
            }
        return nullptr;
    };
    TForm* active = ActiveMDIChild();
    std::vector<TMenuItem*> list;
    for (int i = 0; i < MDIChildCount(); ++i) {
        TForm* child = MDIChildren(i);
        const bool isLadder = std::any_of(ladderWindows_.begin(), ladderWindows_.end(),
                                          [&](const auto& entry) { return entry.first == child; });
        if (!isLadder)
            continue;
        TMenuItem* item = entryOf(child);
        if (!item) {
            item = new TMenuItem(menu->Owner() ? menu->Owner() : this);
            // The entry picks its own window: two windows may carry one caption.
            item->OnClick = [this, child](TComponent*) { OnWindowItemClick(child); };
            // Remembered for the next listing, where entryOf finds the item again by its window.
            windowItems_[item] = {item->Serial(), child};
            item->SetStandsFor("window " + std::to_string(child->Serial()));
        }
        item->SetName("");
        list.push_back(item);
    }
    for (TMenuItem* gone : previous)
        if (gone) {
            windowItems_.erase(gone);
            TComponent::Free(gone);
        }
    for (std::size_t index = 0; index < list.size(); ++index) {
        TMenuItem* item = list[index];
        TForm* child = windowItems_[item].window;
        TComponent* owner = item->Owner();
        // The name counts in hexadecimal from 0 and the caption in decimal from 1: the eleventh
        // window gets CM_WINDOWA and a caption that starts with "&11 ".
        const std::string name = FormatText("CM_WINDOW%X", static_cast<int>(index));
        if (owner && !owner->FindComponent(name))
            item->SetName(name);
        item->SetCaption(FormatText("&%d %-s", static_cast<int>(index) + 1, child->Caption()));
        item->SetChecked(child == active);
        menu->Add(item);
    }
}

// The pointer is only compared with the open windows, and the work goes through the matching
// entry, so a pointer to a closed window is not followed.
void TMDIFrame::OnWindowItemClick(TForm* window)
{
    // A window closed since the list was made is no longer there to pick.
    for (const auto& entry : ladderWindows_) {
        if (entry.first != window)
            continue;
        if (entry.first->WindowState() == wsMinimized)
            entry.first->SetWindowState(wsNormal);
        else
            entry.first->BringToFront();
        return;
    }
}

// --- Other services ---------------------------------------------------------------------------

void TMDIFrame::SetStatusText(const std::string& text)
{
    // Ties the text to the window active now, so that StatusFollowsWindow clears it when a
    // different one is activated.
    statusWindow_ = ActiveMDIChild();
    StatusBar->SetSimpleText(text);
}

// Shows set 0 (short), 1 (long) or 2 (monitor) and hides the others first, so that two bars are
// not up at once. A number outside 0 to 2 leaves the bars as they are.
void TMDIFrame::ShowToolBarSet(int set)
{
    if (set >= 0 && set <= 2) {
        TToolBar* bars[] = {shortBar, longBar, monitorBar};
        for (int i = 0; i < 3; ++i)
            if (i != set)
                bars[i]->SetVisible(false);
        if (toolBarSetting_)
            bars[set]->SetVisible(true);
        else
            bars[set]->SetVisible(false);
    }
    // Stored even while the tool bars are switched off, so that the ViewToolBar command shows the
    // right set when they come back.
    toolBarSet_ = set;
}

// GetDeviceNumberSetting uses the result as an ini section name. A missing entry gives COM1, and a
// value longer than eight characters is cut.
std::string TMDIFrame::GetComPortSetting() const
{
    std::string value = IniReadString(GetIniFileName(), LoadResString(251), LoadResString(48), "COM1");
    if (value.size() > 8)
        value.resize(8);
    return value;
}

// Reads from the section named after the chosen port, so each port keeps its own number; a missing
// entry gives 0.
int TMDIFrame::GetDeviceNumberSetting() const
{
    std::string value = IniReadString(GetIniFileName(), GetComPortSetting(), LoadResString(73), "0");
    if (value.size() > 18)
        value.resize(18);
    try {
        std::size_t used = 0;
        // std::stoi stops at the first character that is not part of the number, so "12x" gives
        // 12. Text with no number at its start, or a number too large for an int, makes it throw,
        // and the handler turns both into 0.
        const int number = std::stoi(value, &used, 10);
        return number;
    } catch (const std::exception&) {
        return 0;
    }
}
