#pragma once
// Installs the makers of the monitor dialogs (direct monitor, point write, set/reset, batch
// monitor) into the main window's dialog makers. Called at start-up and by the tests.
void InstallMonitorDialogs();
