#pragma once
// The windows benchmarks run in, on the headless backend:
// - TBenchFrame: the main window with the ladder editor installed (File Open makes ladder windows),
//   its settings in a given file;
// - TBenchLadderWindow: one ladder window on a new program, under the main window (made when none
//   exists yet), its settings in a file that does not exist.
// - CreateBenchMainWindow, FreeBenchMainWindow, UninstallBenchEditor: the main window made and
//   freed, on whichever backend is installed;
// - TimeFileOpen, ConvertEveryRung: File Open and Ctrl+M timed over a whole program.
// Each benchmark makes its windows for its own run and frees them at its end: the main window
// exists once at a time, so the benchmark program runs whole.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/mdi_frame.h"
#include "conversion/rung_to_mnemonics.h"
#include "editor/ladder_editor.h"
#include "editor/ladder_preference.h"
#include "editor/mdi_child.h"
#include "families/plc_factory.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "plc/plc.h"

#include "message_box_bench_support.h"
#include "support/application_probe.h"
#include "support/main_window_end.h"
#include "support/settings_file.h"

// The main window with the ladder editor installed, its settings in `ini` with `model` the
// default PLC.
inline TMDIFrame* CreateBenchMainWindow(const std::string& ini, const std::string& model)
{
    SetIniFileNameOverride(ini);
    IniWriteString(ini, "Preferences", "Default PLC", model);
    InstallRungConverter();
    InstallLadderEditor();
    TFrameOptions options;
    options.arguments = {"varnolt"};
    options.showSplash = false;
    options.splashWaitMs = 0;
    return Application()->CreateForm<TMDIFrame>(options);
}

// The main window and its ladder windows freed, their programs closed unsaved.
inline void FreeBenchMainWindow(TMDIFrame* frame)
{
    DropUnsavedChanges(*frame);
    CloseAndFreeMainWindow(frame);
    Application()->ProcessReleases();
}

// What CreateBenchMainWindow installed taken out again.
inline void UninstallBenchEditor()
{
    SetLadderWindowMaker({});
    SetRungConverter(nullptr);
    SetRungEncoder(nullptr);
    SetIniFileNameOverride("");
}

class TBenchFrame {
public:
    explicit TBenchFrame(const std::string& ini, const std::string& model = "Norvet")
    {
        Headless().Reset();
        TApplicationProbe::ResetState(*Application());
        frame = CreateBenchMainWindow(ini, model);
        frame->FormActivate();
    }
    ~TBenchFrame()
    {
        FreeBenchMainWindow(frame);
        UninstallBenchEditor();
        TApplicationProbe::ResetState(*Application());
        Headless().Reset();
    }
    TBenchFrame(const TBenchFrame&) = delete;
    TBenchFrame& operator=(const TBenchFrame&) = delete;

    TMDIChild* Window(int i) const { return dynamic_cast<TMDIChild*>(frame->LadderWindow(i)); }
    TMDIChild* Newest() const { return Window(frame->LadderWindowCount() - 1); }
    // File Open of `path`: the window it opened in, or null (the benchmark skipped, saying
    // `failure`) when it did not open.
    TMDIChild* Open(benchmark::State& state, const std::string& path, const char* failure = "the file did not open")
    {
        if (frame->OpenLadderFile(path))
            return Newest();
        state.SkipWithError(failure);
        return nullptr;
    }
    void CloseNewest()
    {
        TMDIChild* w = Newest();
        w->GetLadder()->SetDirty(false);
        TComponent::Free(w);
        Application()->ProcessReleases();
    }

    TMDIFrame* frame = nullptr;
};

class TBenchLadderWindow {
public:
    // A 1024 x 768 window named `name` on a new program of that model.
    explicit TBenchLadderWindow(const std::string& name, const std::string& model = "Norvet")
    {
        SetIniFileNameOverride("/nonexistent/varnolt-bench/Varnolt.ini");
        if (!MainFrame()) {
            TFrameOptions options;
            options.arguments = {"varnolt_bench"};
            options.showSplash = false;
            ownFrame_ = Application()->CreateForm<TMDIFrame>(options);
        }
        window_ = Application()->CreateForm<TMDIChild>(name);
        window_->SetBounds(0, 0, 1024, 768);
        window_->StartNewDocument(name, CreatePlcByName(model));
    }
    ~TBenchLadderWindow()
    {
        TComponent::Free(window_);
        if (ownFrame_)
            TComponent::Free(ownFrame_);
        SetIniFileNameOverride("");
    }
    TBenchLadderWindow(const TBenchLadderWindow&) = delete;
    TBenchLadderWindow& operator=(const TBenchLadderWindow&) = delete;

    TMDIChild& Window() { return *window_; }
    CLadder& Ladder() { return *window_->GetLadder(); }

private:
    TMDIFrame* ownFrame_ = nullptr;
    TMDIChild* window_ = nullptr;
};

// File Open of `path` through the main window once per iteration, the window closed between
// (untimed): the seconds the opens took. A window that does not hold `rungs` rungs skips the
// benchmark with the last message the boxes were shown.
inline double TimeFileOpen(benchmark::State& state, TBenchFrame& bench, const std::string& path, int rungs,
                           const TQuietBoxes& boxes)
{
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool opened = bench.frame->OpenLadderFile(path);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!opened || bench.Newest()->GetLadder()->GetItemsInContainer() != rungs) {
            state.SkipWithError(("the file did not open whole: " + boxes.last).c_str());
            break;
        }
        state.PauseTiming();
        bench.CloseNewest();
        state.ResumeTiming();
    }
    return seconds;
}

// Ctrl+M in the window once per iteration, every rung marked changed before it (untimed): the
// seconds the conversions took.
inline double ConvertEveryRung(benchmark::State& state, TMDIChild& window)
{
    CLadder& ladder = *window.GetLadder();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int r = 0; r < ladder.GetItemsInContainer(); ++r)
            ladder.ItemAt(r)->SetChanged(true);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        TUserInput::Key(window, 'M', ssCtrl);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return seconds;
}

// Fix Columns switched in Ladder Preferences as the user does: the check box, then OK.
inline void SwitchFixedColumns(TMDIChild& w)
{
    Headless().ExpectModal("LadderPreference", [](TForm& f) {
        auto& d = static_cast<TLadderPreference&>(f);
        TUserInput::Click(*d.ChkFixedColumns);
        TUserInput::Click(*d.CmdOK);
    });
    TUserInput::MenuClick(*w.MenuItem("MenuLadderPreferences"));
}
