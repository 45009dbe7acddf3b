#pragma once
// Installs the makers of the communication settings, communication error, link map and force
// dialogs into the main window's dialog makers, and the Lumivex download-during-run dialog into
// the Lumivex dialog interface. Called at start-up and by the tests.
void InstallOnlineDialogs();
