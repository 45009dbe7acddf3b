#pragma once
// Dialogs the main window opens that are built elsewhere: the communication settings, the
// communication error statistics of a port and the force editor. Each installs its maker here;
// an empty maker leaves its command without a window.
#include <functional>

class CPlc;
class ICommErrorDialog;
class TMDIFrame;

struct TFrameDialogMakers {
    // Fills the communication settings dialog, shows it modally and frees it.
    std::function<void(TMDIFrame& frame)> communicationSettings;
    // A new communication error dialog of the port (owned by the frame), told its port and PLC
    // (which may be null) and shown modeless.
    std::function<ICommErrorDialog*(TMDIFrame& frame, int port, CPlc* plc)> communicationError;
    // A new force editor (owned by the frame) shown for that port and device.
    std::function<void(TMDIFrame& frame, int port, unsigned char deviceNumber)> forceEditor;
    // The monitor dialogs: a new one (owned by the frame) shown for that port and device.
    std::function<void(TMDIFrame& frame, int port, unsigned char deviceNumber)> directMonitor;
    std::function<void(TMDIFrame& frame, int port, unsigned char deviceNumber)> pointWrite;
    std::function<void(TMDIFrame& frame, int port, unsigned char deviceNumber)> directSetReset;
    std::function<void(TMDIFrame& frame, int port, unsigned char deviceNumber)> batchMonitor;
};

using TMonitorDialogMaker = std::function<void(TMDIFrame& frame, int port, unsigned char deviceNumber)>;
// The Online commands of the monitor dialogs: the active ladder window's PLC gives the port and
// device; one more online dialog is counted for each dialog opened.
void OpenMonitorDialog(TMDIFrame& frame, const TMonitorDialogMaker& make);

void SetFrameDialogMakers(TFrameDialogMakers makers);
const TFrameDialogMakers& GetFrameDialogMakers();
