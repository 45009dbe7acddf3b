#pragma once
// What the tests read of the main window and of the plain ladder window that their user cannot
// see: the online dialogs the main window counts as open, and what the plain window was told
// (its ladder file's name, changed, to be converted, speed bar hidden, monitor menu shown).
#include <string>

#include "app/ladder_window.h"
#include "app/mdi_frame.h"
#include "support/app_probe.h"

class TMDIFrameProbe {
public:
    static int OnlineDialogCount(const TMDIFrame& frame) { return frame.onlineDialogs_; }
};

class TPlainLadderWindowProbe {
public:
    static const std::string& FileName(const TPlainLadderWindow& w) { return w.fileName_; }
    static bool Modified(const TPlainLadderWindow& w) { return w.modified_; }
    static bool NeedsConverting(const TPlainLadderWindow& w) { return w.needsConverting_; }
    static bool SpeedBarHidden(const TPlainLadderWindow& w) { return w.speedBarHidden_; }
    static bool MonitorMenu(const TPlainLadderWindow& w) { return w.monitorMenu_; }
};
