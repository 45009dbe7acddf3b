// The main window's own commands: help, window arrangement, the modeless online dialogs, the
// communication status of a Halvic PLC and the link map.
#include <typeinfo>

#include "app/frame_dialogs.h"
#include "app/ladder_window.h"
#include "app/mdi_frame.h"
#include "families/norvet/norvet_dialogs.h"
#include "families/norvet/norvet_models.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "plc/monitor/monitor_view.h"
#include "plc/monitor/monitored_plc.h"
#include "plc/plc.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/menus.h"

namespace {

constexpr const char* kMainHelpFile = "DravonJ.hlp";
enum : int { sidTiledSome = 9650, sidTiledNone = 9651 };

using TDeviceDialogMaker = std::function<void(TMDIFrame&, int, unsigned char)> TFrameDialogMakers::*;

} // namespace

// Null when no ladder is active or the ladder has no PLC, so callers test the result before use.
CPlc* TMDIFrame::ActivePlc() const
{
    CLadder* ladder = GetActiveLadder();
    return ladder ? ladder->GetPlc() : nullptr;
}

// Help follows the active document: its PLC names the help file, and the main file serves when
// there is none.
void TMDIFrame::HelpContentsExecute()
{
    if (CPlc* plc = ActivePlc())
        Application()->HelpFileContext(plc->HelpFileName(), 0);
    else
        Application()->HelpContents(kMainHelpFile);
}

void TMDIFrame::HelpIndexExecute()
{
    CPlc* plc = ActivePlc();
    Application()->HelpSearch(plc ? plc->HelpFileName() : std::string(kMainHelpFile), "");
}

void TMDIFrame::HelpUsingExecute()
{
    CPlc* plc = ActivePlc();
    Application()->HelpOnHelp(plc ? plc->HelpFileName() : std::string(kMainHelpFile));
}

void TMDIFrame::WindowCascadeChildrenExecute()
{
    Cascade();
    SayArrangement("");
}

void TMDIFrame::WindowTileChildrenHorizExecute()
{
    // Tile takes no argument, so the direction has to be set before it runs.
    SetTileMode(tbHorizontal);
    TileAndSay();
}

void TMDIFrame::WindowTileChildrenExecute()
{
    SetTileMode(tbVertical);
    TileAndSay();
}

// Counts visible MDI children that are not minimized, whatever kind of window they are.
int TMDIFrame::OpenLadderWindowsShown()
{
    int windows = 0;
    for (int i = 0; i < MDIChildCount(); ++i)
        if (MDIChildren(i)->Visible() && MDIChildren(i)->WindowState() != wsMinimized)
            ++windows;
    return windows;
}

// Compares the windows shown before tiling with the number Tile placed. With 5 shown, 3 placed
// gives the "some" note with 3 and 5, and 0 placed gives the "none" note; 5 placed, or no windows
// at all, clears the note.
void TMDIFrame::TileAndSay()
{
    const int windows = OpenLadderWindowsShown();
    const int tiled = Tile();
    arrangedWindows_ = windows;
    // The status line says why a window is not among the tiles, or why the tiles are too small.
    if (tiled == 0 && windows > 0)
        SayArrangement(LoadResString(sidTiledNone));
    else if (tiled < windows)
        SayArrangement(FormatText(LoadResString(sidTiledSome), tiled, windows));
    else
        SayArrangement("");
}

// Shows a note, or with an empty one takes back the last. The status line is cleared only while it
// still shows that last note, so a message another command has put there since stays.
void TMDIFrame::SayArrangement(const std::string& note)
{
    if (!note.empty())
        SetStatusText(note);
    else if (!arrangementNote_.empty() && StatusBar->SimpleText() == arrangementNote_)
        SetStatusText("");
    arrangementNote_ = note;
}

void TMDIFrame::WindowArrangeIconsExecute()
{
    ArrangeIcons();
    SayArrangement("");
}

void TMDIFrame::WindowCloseChildrenExecute()
{
    // Each window is asked in turn; one that refuses (its document unsaved) stays open.
    std::vector<TForm*> forms;
    // The forms are gathered before the first one closes, because a close may change the list that
    // LadderWindow(i) indexes.
    for (int i = 0; i < LadderWindowCount(); ++i)
        forms.push_back(LadderWindow(i)->Form());
    for (TForm* form : forms)
        form->Close();
    // Comes after the loop, so pending releases are carried out once the gathered pointers are no
    // longer used.
    Application()->ProcessReleases();
}

// The argument is an index into kMakers and has to be 0 to 3. Without a PLC, or with an empty
// maker, the command returns before the dialog count is touched.
void TMDIFrame::ShowOnlineDialog(int which)
{
    // Holds member pointers, not the makers themselves, so each call reads the maker installed at
    // that moment. The order is tied to the numbers passed by the four commands below.
    static const TDeviceDialogMaker kMakers[] = {&TFrameDialogMakers::pointWrite, &TFrameDialogMakers::setReset,
                                                 &TFrameDialogMakers::directMonitor, &TFrameDialogMakers::batchMonitor};
    // The active ladder window's PLC gives the port and device.
    ILadderWindow* active = GetActiveLadderWindow();
    CPlc* plc = active && active->GetLadder() ? active->GetPlc() : nullptr;
    const auto& make = GetFrameDialogMakers().*kMakers[which];
    if (!plc || !make)
        return;
    // Counted before it shows: a dialog that closes at once ends its own count.
    BeginOnlineDialog();
    make(*this, plc->GetComPort(), static_cast<unsigned char>(plc->GetDeviceNumber()));
}

void TMDIFrame::OnlineWriteOperandExecute() { ShowOnlineDialog(0); }
void TMDIFrame::OnlineDirectSetResetExecute() { ShowOnlineDialog(1); }
void TMDIFrame::OnlineDirectMonitorExecute() { ShowOnlineDialog(2); }
void TMDIFrame::OnlineBatchMonitorExecute() { ShowOnlineDialog(3); }

void TMDIFrame::OnlineUserCommStatusExecute()
{
    CPlc* plc = ActivePlc();
    if (!plc)
        return;
    // The status window is made by the PLC registered in the port's network, which may be another
    // object than the document's own; hence the checks that follow.
    CPlc* registered = GetNetworkPlc(plc->GetComPort(), static_cast<unsigned char>(plc->GetDeviceNumber()));
    // Only the Halvic itself keeps user communication counters; a derived model does not. And only
    // the program's own PLC: not one of another model registered at its place.
    if (!registered || typeid(*registered) != typeid(CHalvic) ||
        !IsSamePlc(TMonitoredPlc::Of(*plc), *registered, GetPortNetwork(plc->GetComPort())))
        return;
    // The exact typeid match above is what makes this static_cast valid.
    IHvcCommStatusWindow* window = static_cast<CHalvic*>(registered)->CreateCommStatusDialog(this);
    // A null window needs no test of its own: dynamic_cast of null gives null.
    if (auto* shown = dynamic_cast<IMonitoredWindow*>(window))
        shown->FollowMonitoring();
}

// Looks at the port chosen in the settings, not at the active document's port. A port without a
// network, or a network type of 0, means no link map.
bool TMDIFrame::IsLinkMapAvailable()
{
    CPlcNetwork* network = GetPortNetwork(PreferredPortIndex());
    return network && network->GetCommunicationData().GetNetworkType() != 0;
}

void TMDIFrame::Online1Click()
{
    if (TMenuItem* item = Find<TMenuItem>("MenuLinkMap"))
        item->SetEnabled(IsLinkMapAvailable());
}

void TMDIFrame::OnlineLinkMapExecute()
{
    if (const auto& run = GetFrameDialogMakers().linkMap)
        run(*this);
}

// Ties actions to handlers by name. A name with no matching action is passed over silently, so a
// renamed action loses its command without an error; a new command needs its row here.
void TMDIFrame::WireOwnCommands()
{
    const std::pair<const char*, void (TMDIFrame::*)()> commands[] = {
        {"HelpContents", &TMDIFrame::HelpContentsExecute},
        {"HelpIndex", &TMDIFrame::HelpIndexExecute},
        {"HelpUsing", &TMDIFrame::HelpUsingExecute},
        {"WindowCascadeChildren", &TMDIFrame::WindowCascadeChildrenExecute},
        {"WindowTileChildrenHoriz", &TMDIFrame::WindowTileChildrenHorizExecute},
        {"WindowTileChildren", &TMDIFrame::WindowTileChildrenExecute},
        {"WindowArrangeIcons", &TMDIFrame::WindowArrangeIconsExecute},
        {"WindowCloseChildren", &TMDIFrame::WindowCloseChildrenExecute},
        {"OnlineWriteOperand", &TMDIFrame::OnlineWriteOperandExecute},
        {"OnlineDirectSetReset", &TMDIFrame::OnlineDirectSetResetExecute},
        {"OnlineDirectMonitor", &TMDIFrame::OnlineDirectMonitorExecute},
        {"OnlineBatchMonitor", &TMDIFrame::OnlineBatchMonitorExecute},
        {"OnlineUserCommStatus", &TMDIFrame::OnlineUserCommStatusExecute},
        {"OnlineLinkMap", &TMDIFrame::OnlineLinkMapExecute},
    };
    // The handler is copied into the lambda under its own name because C++17 does not let a
    // structured binding be captured directly. The lambda also holds the frame's address, so the
    // frame has to outlive any execution.
    for (const auto& [name, handler] : commands)
        if (TAction* action = Find<TAction>(name))
            action->OnExecute = [this, handler = handler](TComponent*) { (this->*handler)(); };
}
