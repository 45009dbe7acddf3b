// The ladder window's status bar: eight panels (PLC, port, device, the monitored PLC's error
// count, run state, timer/counter change and error status, and the cursor position) in an edit
// and a monitor layout, and the dialogs a double click on a panel opens.
#include "editor/main_window.h"
#include "editor/mdi_child.h"
#include "foundation/format.h"
#include "platform/ui/backend.h"
#include "platform/ui/ext_controls.h"

#include <algorithm>

namespace {

constexpr int kEditWidths[TMDIChild::kStatusPanelCount] = {390, 60, 45, 0, 0, 0, 0, 165};
constexpr int kMonitorWidths[TMDIChild::kStatusPanelCount] = {120, 60, 45, 75, 60, 45, 60, 165};

// The widest text each panel shows (the PLC's name is its own), and the frame and margins
// around a panel's text.
const char* const kWidestTexts[TMDIChild::kStatusPanelCount] = {"", "COM4", "000", "00000", "STOP", "T/C", "0000",
                                                                "00: 000,00"};
constexpr int kPanelFrame = 12;

// The order in which the panels give up the room their texts do not need.
constexpr int kGiveWay[] = {TMDIChild::spPlcName,     TMDIChild::spRungInfo,      TMDIChild::spErrorStatus,
                            TMDIChild::spTimCntChange, TMDIChild::spRunStop,       TMDIChild::spComErrorCount,
                            TMDIChild::spDeviceNumber, TMDIChild::spComPort};

} // namespace

void TMDIChild::SetStatusBarMode(int mode)
{
    const bool switching = (mode == 1 && statusBarMode_ == 0) || (mode == 0 && statusBarMode_ == 1);
    statusBarMode_ = mode;
    if (switching)
        FitStatusPanels();
}

void TMDIChild::FitStatusPanels()
{
    const int* layout = statusBarMode_ == 0 ? kMonitorWidths : kEditWidths;
    int widths[kStatusPanelCount];
    int total = 0;
    for (int i = 0; i < kStatusPanelCount; ++i) {
        widths[i] = layout[i];
        total += widths[i];
    }
    const int room = StatusBar->ClientWidth();
    const TFont& font = StatusBar->EffectiveFont();
    for (const int i : kGiveWay) {
        if (total <= room)
            break;
        if (widths[i] == 0)
            continue;
        const std::string& shown = StatusBar->Panels(i).Text();
        const int needed = std::max(UiBackend().ControlTextExtent(font, kWidestTexts[i]).cx,
                                    UiBackend().ControlTextExtent(font, shown).cx) +
                           kPanelFrame;
        const int give = std::min(total - room, widths[i] - needed);
        if (give > 0) {
            widths[i] -= give;
            total -= give;
        }
    }
    // The last panel takes the rest of the bar whatever its width.
    for (int i = spPlcName; i < kStatusPanelCount; ++i)
        if (StatusBar->Panels(i).Width() != widths[i])
            StatusBar->Panels(i).SetWidth(widths[i]);
}

// Each window keeps what its own panels show: a value is written only when it changed.
void TMDIChild::SetPanelText(int index, const std::string& text)
{
    TStatusPanel& panel = StatusBar->Panels(index);
    if (panel.Text() != text)
        panel.SetText(text);
}

void TMDIChild::SetPlcNamePanel(const std::string& name)
{
    SetPanelText(spPlcName, name);
    // A longer name may need more of a narrow bar.
    FitStatusPanels();
}

void TMDIChild::SetComPortPanel(int port)
{
    SetPanelText(spComPort, FormatText("COM%d", port + 1));
}

void TMDIChild::SetDeviceNumberPanel(unsigned char deviceNumber)
{
    SetPanelText(spDeviceNumber, FormatText("%03d", static_cast<int>(deviceNumber)));
}

void TMDIChild::SetComErrorCountPanel(unsigned long count)
{
    SetPanelText(spComErrorCount, FormatText("%05lu", count));
}

void TMDIChild::SetRunStopPanel(int runState)
{
    SetPanelText(spRunStop, runState == 1 ? "RUN" : "STOP");
}

void TMDIChild::SetTimCntChangePanel(bool changed)
{
    SetPanelText(spTimCntChange, changed ? "T/C" : "");
}

void TMDIChild::SetErrorStatusPanel(unsigned short status)
{
    SetPanelText(spErrorStatus, FormatText("%04X", static_cast<unsigned>(status)));
}

void TMDIChild::SetRungInfoPanel(int rungNumber, int line, int column)
{
    SetPanelText(spRungInfo, FormatText("%02d: %03d,%02d", rungNumber, line, column));
}

void TMDIChild::ClearStatusPanels()
{
    for (int i = 0; i < kStatusPanelCount; ++i)
        StatusBar->Panels(i).SetText("");
}

void TMDIChild::StatusBarMouseDown(TMouseButton button, TShiftState, int x, int y)
{
    if (button == mbLeft)
        lastMouseDown_ = TWinPoint(x, y);
}

int TMDIChild::GetStatusPanelAt(int x) const
{
    int sum = 0;
    for (int i = 0; i < kStatusPanelCount; ++i) {
        sum += StatusBar->Panels(i).Width();
        if (x < sum)
            return i;
    }
    return -1;
}

void TMDIChild::StatusBarDblClick()
{
    // Space right of the last panel belongs to no panel and opens nothing.
    IMainWindow* frame = MainWindow();
    if (!frame)
        return;
    switch (GetStatusPanelAt(lastMouseDown_.x)) {
    case spPlcName:
        frame->SetHardwareExecute();
        break;
    case spComPort:
    case spDeviceNumber:
        frame->SetCommunicationSettingsExecute();
        break;
    case spRunStop:
    case spTimCntChange:
    case spErrorStatus:
        // The panels of the PLC's state: the settings, then the main window's PLC status command.
        frame->SetCommunicationSettingsExecute();
        frame->MenuCommand(IMainWindow::kPlcStatusCommand);
        break;
    case spComErrorCount:
        frame->OnlineCommunicationErrorExecute();
        break;
    default:
        break;
    }
}
