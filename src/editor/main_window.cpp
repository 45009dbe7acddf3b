/*
 * Holds the one shared pointer through which editor code reaches the main window.
 */
#include "editor/main_window.h"

namespace {
IMainWindow* g_mainWindow = nullptr;
}

IMainWindow* MainWindow()
{
    return g_mainWindow;
}

void SetMainWindow(IMainWindow* window)
{
    g_mainWindow = window;
}
