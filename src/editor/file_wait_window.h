#pragma once
// The window shown while a save or an open waits for another running copy of the program to put
// its files in place: which folder or file it waits for, and Cancel (or Esc), which ends the wait
// at once (the save then writes nothing, the open opens nothing). It comes up once a wait has
// lasted a moment, keeps the program painting, takes no input for any other window meanwhile,
// and goes when the wait is over.
#include <chrono>

#include "platform/system/file_wait.h"
#include "platform/ui/form.h"

class TButton;
class TLabel;

class TFileWait : public TForm {
public:
    explicit TFileWait(TComponent* owner);
    const char* ClassName() const override { return "TFileWait"; }

    void ShowState(const TFileWaitState& state);

    TLabel* LblWaiting;
    TLabel* LblHint;
    TButton* CmdCancel;
};

// The main window's wait window for the files: installed for the program's life, it shows
// TFileWait once a wait has lasted kShowAfterMs and lets the program handle its messages (input
// goes to TFileWait alone) while the wait goes on.
class TFileWaitWindow : public IFileWaitWindow {
public:
    explicit TFileWaitWindow(TComponent* owner);
    ~TFileWaitWindow() override;
    TFileWaitWindow(const TFileWaitWindow&) = delete;
    TFileWaitWindow& operator=(const TFileWaitWindow&) = delete;

    void Waiting(const TFileWaitState& state) override;
    void Done() override;

    static constexpr int kShowAfterMs = 400;

private:
    TComponent* owner_;
    TFileWait* form_ = nullptr;
    bool waiting_ = false;
    std::chrono::steady_clock::time_point since_ {};
};
