#pragma once
// Installs the ladder editor window as the main window's ladder window: File New makes a
// TMDIChild and File Open reads a ladder file into a new one.
#include <string>

class IMainWindow;

void InstallLadderEditor();

// Opens a ladder file in a new ladder window of the main window: false, with a message naming the
// file, when it cannot be read (no window is left behind then).
bool OpenLadderDocument(IMainWindow& frame, const std::string& fileName);
