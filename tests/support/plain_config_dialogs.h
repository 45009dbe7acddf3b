#pragma once
// For a test's scope: the families' configuration dialogs taken out of their seams (the plain
// seams show nothing and answer "not confirmed", the status windows stay with whoever served them);
// the seams as they were come back at the end.
#include <vector>

#include "dialogs/config/hardware_settings.h"
#include "dialogs/online/online_status_dialogs.h"
#include "families/kvx/kvx_dialogs.h"
#include "families/norvet/norvet_function_area.h"
#include "families/sorbel/sorbel_dialogs.h"
#include "families/tesrin/tesrin_dialogs.h"

class TPlainConfigDialogsScope {
public:
    TPlainConfigDialogsScope() : kvx_(GetKvxDialogs()), tesrin_(GetTesrinDialogs()), norvet_(SetNorvetFunctionAreaDialogRunner([](TForm*, CLadder*, CPlc*) { return kNotConfirmed; }))
    {
        SetKvxDialogs(&kvx_);
        SetTesrinDialogs(&tesrin_);
        sorbelBefore_ = &GetSorbelDialogs();
        SetSorbelDialogs(&sorbel_);
        SetNorvetHardwareSettingsRunner([](TForm*, CLadder*, CPlc*) { return kNotConfirmed; });
    }
    ~TPlainConfigDialogsScope()
    {
        SetKvxDialogs(&kvx_.previous);
        SetTesrinDialogs(&tesrin_.previous);
        SetSorbelDialogs(sorbelBefore_);
        SetNorvetFunctionAreaDialogRunner(norvet_);
        SetNorvetHardwareSettingsRunner(RunNvtHardwareSettings);
    }
    // The seams hold the addresses of this object's members, and a copy would restore them a
    // second time.
    TPlainConfigDialogsScope(const TPlainConfigDialogsScope&) = delete;
    TPlainConfigDialogsScope& operator=(const TPlainConfigDialogsScope&) = delete;

private:
    // Static, so that the captureless lambdas and the nested structs can use it without an object.
    static constexpr int kNotConfirmed = 2;

    struct TKvx : IKvxDialogs {
        explicit TKvx(IKvxDialogs& before) : previous(before) {}
        int RunFunctionAreaSettings(TKvxFunctionAreaDialog, TForm*, CLadder*, CPlc*) override { return kNotConfirmed; }
        int RunPellicHardwareSettings(TForm*, CLadder*, CPlc*) override { return kNotConfirmed; }
        IPlkStatusWindow* CreatePlcStatusWindow(TForm* owner, int port, int deviceNumber) override
        {
            return previous.CreatePlcStatusWindow(owner, port, deviceNumber);
        }
        void RunErrorCodes(TForm* owner, CPlc* plc, std::vector<unsigned short>& errorWords) override
        {
            previous.RunErrorCodes(owner, plc, errorWords);
        }
        IKvxDialogs& previous;
    };
    struct TTesrin : ITesrinDialogs {
        explicit TTesrin(ITesrinDialogs& before) : previous(before) {}
        int RunFunctionAreaSettings(TForm*, CLadder*, CTesrin*) override { return kNotConfirmed; }
        int RunHardwareSettings(TForm*, CLadder*, CTesrin*) override { return kNotConfirmed; }
        int RunProgramPartWrite(TForm* owner, CLadder* ladder, CTesrin* plc, const TPartWriteRequest& request) override
        {
            return previous.RunProgramPartWrite(owner, ladder, plc, request);
        }
        ITesrinDialogs& previous;
    };
    // Forwards nothing, so it needs no `previous`; the scope keeps the earlier dialogs in
    // sorbelBefore_.
    struct TSorbel : ISorbelDialogs {
        int RunFunctionAreaSettings(TForm*, CLadder*, CPlc*) override { return kNotConfirmed; }
    };

    TKvx kvx_;
    TTesrin tesrin_;
    TSorbel sorbel_;
    ISorbelDialogs* sorbelBefore_ = nullptr;
    TNorvetFunctionAreaDialogRunner norvet_;
};
