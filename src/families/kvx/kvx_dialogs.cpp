#include "families/kvx/kvx_dialogs.h"

namespace {

// The modal result of a dialog that was not confirmed.
constexpr int kNotConfirmed = 2;

// Opens nothing: used until the dialog layer installs itself.
class TNoKvxDialogs : public IKvxDialogs {
public:
    int RunFunctionAreaSettings(TKvxFunctionAreaDialog, TForm*, CLadder*, CPlc*) override { return kNotConfirmed; }
    int RunPellicHardwareSettings(TForm*, CLadder*, CPlc*) override { return kNotConfirmed; }
};

IKvxDialogs* g_dialogs = nullptr;

} // namespace

void SetKvxDialogs(IKvxDialogs* dialogs) { g_dialogs = dialogs; }

IKvxDialogs& GetKvxDialogs()
{
    static TNoKvxDialogs none;
    return g_dialogs ? *g_dialogs : none;
}
