#pragma once
// What the tests read and reset of the application that no window shows: how deep the wait
// cursors nest, how many modal loops run, and a fresh state between tests.
#include "platform/ui/application.h"
#include "support/ui_recorder.h"

class TApplicationProbe {
public:
    static int WaitCursorDepth(const TApplication& app) { return app.waitDepth_; }
    // The modal forms whose loops run now.
    static int ModalLoops(const TApplication& app) { return static_cast<int>(app.modalForms_.size()); }

    // No main form, not terminated, default cursor and hint, no idle handler, and no help or
    // viewer request kept. Forms that still exist stay.
    static void ResetState(TApplication& app)
    {
        app.ProcessReleases();
        app.mainForm_ = nullptr;
        app.terminated_ = false;
        app.hint_.clear();
        app.cursor_ = crDefault;
        app.savedCursor_ = crDefault;
        app.waitDepth_ = 0;
        app.showHint_ = true;
        app.OnIdle = nullptr;
        Recorder().ClearHelpAndViewerLogs();
    }
};
