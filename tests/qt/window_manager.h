#pragma once
// The real-window tests on an X server run as a desktop runs the program: under a window manager
// (openbox), which frames, places, maximises and activates the top-level windows. Started once per
// test program, on the X server only, and ended with the program.
void RunUnderWindowManager();
// Whether a window manager frames the program's top-level windows.
bool WindowManagerRuns();
