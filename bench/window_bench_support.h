#pragma once
// The windows benchmarks run in, on the headless backend:
// - TBenchFrame: the main window with the ladder editor installed (File Open makes ladder windows),
//   its settings in a given file;
// - TBenchLadderWindow: one ladder window on a new program, under the main window (made when none
//   exists yet), its settings in a file that does not exist.
// Each benchmark makes its windows for its own run and frees them at its end: the main window
// exists once at a time, so the benchmark program runs whole.
#include <memory>
#include <string>

#include "app/mdi_frame.h"
#include "conversion/rung_to_mnemonics.h"
#include "editor/ladder_editor.h"
#include "editor/mdi_child.h"
#include "families/plc_factory.h"
#include "ladder/ladder.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "plc/plc.h"

class TBenchFrame {
public:
    explicit TBenchFrame(const std::string& ini)
    {
        Headless().Reset();
        Application()->ResetState();
        SetIniFileNameOverride(ini);
        IniWriteString(ini, "Preferences", "Default PLC", "Norvet");
        InstallRungConverter();
        InstallLadderEditor();
        TFrameOptions options;
        options.arguments = {"varnolt"};
        options.showSplash = false;
        options.splashWaitMs = 0;
        frame = Application()->CreateForm<TMDIFrame>(options);
        frame->FormActivate();
    }
    ~TBenchFrame()
    {
        for (int i = 0; i < frame->LadderWindowCount(); ++i)
            if (CLadder* ladder = Window(i)->GetLadder())
                ladder->SetDirty(false);
        frame->Close();
        while (frame->LadderWindowCount() > 0)
            TComponent::Free(frame->LadderWindow(0)->Form());
        TComponent::Free(frame);
        Application()->ProcessReleases();
        SetLadderWindowMaker({});
        SetRungConverter(nullptr);
        SetRungEncoder(nullptr);
        SetIniFileNameOverride("");
        Application()->ResetState();
        Headless().Reset();
    }
    TBenchFrame(const TBenchFrame&) = delete;
    TBenchFrame& operator=(const TBenchFrame&) = delete;

    TMDIChild* Window(int i) const { return dynamic_cast<TMDIChild*>(frame->LadderWindow(i)); }
    TMDIChild* Newest() const { return Window(frame->LadderWindowCount() - 1); }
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
