#pragma once
// The Qt backend: the form model shown in real windows. This header has no Qt in it, so the
// program's entry point can install the backend without seeing Qt's headers.
class IUiBackend;

// Makes the QApplication when none exists yet (argc and argv must outlive it), then installs
// the Qt backend for forms, the message boxes and the printer. Calling it again returns the
// backend already installed.
IUiBackend& InstallQtBackend(int& argc, char** argv);
