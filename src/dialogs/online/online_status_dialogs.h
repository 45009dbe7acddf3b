#pragma once
// Puts the status windows and modal dialogs of the PLC families in place of the plain seams that
// open nothing. Called once at start-up (and by the tests' start).
#include <functional>

class CLadder;
class CPlc;
class TForm;

void InstallOnlineStatusDialogs();

// The Norvet-series hardware settings dialog lives with the configuration dialogs, which install
// their runner here; without one the request answers 0 (not confirmed).
using TNorvetHardwareSettingsRunner = std::function<int(TForm* owner, CLadder* ladder, CPlc* plc)>;
void SetNorvetHardwareSettingsRunner(TNorvetHardwareSettingsRunner runner);
