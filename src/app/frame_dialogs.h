#pragma once
// Dialogs the main window opens that are built elsewhere: the communication settings, the
// communication error statistics of a port, the force editor, the online dialogs and the link
// map. Each installs its maker here; an empty maker leaves its command without a window.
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
    // The modeless online dialogs (owned by the frame), each shown for that port and device.
    std::function<void(TMDIFrame& frame, int port, unsigned char deviceNumber)> pointWrite;
    std::function<void(TMDIFrame& frame, int port, unsigned char deviceNumber)> setReset;
    std::function<void(TMDIFrame& frame, int port, unsigned char deviceNumber)> directMonitor;
    std::function<void(TMDIFrame& frame, int port, unsigned char deviceNumber)> batchMonitor;
    // Fills the link map, shows it modally and frees it.
    std::function<void(TMDIFrame& frame)> linkMap;
};

void SetFrameDialogMakers(TFrameDialogMakers makers);
const TFrameDialogMakers& GetFrameDialogMakers();
