/*
 * Joins the online status windows and dialogs to the dialog interfaces through which the Norvet
 * and Kvx families ask for them. Each adapter passes its arguments to an Open or Run function, and
 * the error code and password dialogs run inside a wrapper that turns an exception into a message
 * box. The Kvx adapter stacks on the one installed before it and hands the function-area and
 * hardware requests down to it.
 */
#include "dialogs/online/online_status_dialogs.h"

#include "dialogs/online/comm_status.h"
#include "dialogs/online/error_codes.h"
#include "dialogs/online/kvx_status.h"
#include "dialogs/online/password.h"
#include "dialogs/online/plc_status.h"
#include "families/kvx/kvx_dialogs.h"
#include "families/norvet/norvet_dialogs.h"
#include "foundation/resource_strings.h"
#include "platform/system/message_box.h"

namespace {

constexpr int kOnlineStatusDialogsErrorCaption = 77;

TNorvetHardwareSettingsRunner g_hardwareSettings;

// A dialog that cannot be built or shown is told, not dropped.
template <class Run>
void Reported(TForm* owner, Run run)
{
    // Catches what derives from std::exception; anything else still reaches the caller.
    try {
        run();
    } catch (const std::exception& e) {
        MessageBox(e.what(), LoadResString(kOnlineStatusDialogsErrorCaption), mbOK, miError, owner);
    }
}

class TNorvetDialogs : public INorvetDialogs {
public:
    INvtPlcStatusWindow* CreatePlcStatusWindow(TForm* owner, int port, int deviceNumber, CPlc* networkPlc) override
    {
        // Not wrapped in Reported, so an exception goes to the caller. The cast keeps the low
        // eight bits of the device number.
        return OpenNvtSeriesPLCStatus(owner, port, static_cast<unsigned char>(deviceNumber), networkPlc);
    }
    IHvcCommStatusWindow* CreateCommStatusWindow(TComponent* owner, int port, int deviceNumber) override
    {
        return OpenHvcCommStatus(owner, port, static_cast<unsigned char>(deviceNumber));
    }
    void RunErrorCodes(TForm* owner, CPlc* plc, std::vector<unsigned short>& errorWords) override
    {
        Reported(owner, [&] { ::RunErrorCodes(owner, plc, errorWords); });
    }
    void RunPassword(TForm* owner, CPlc* plc, const std::string&) override
    {
        Reported(owner, [&] { ::RunPassword(owner, plc); });
    }
    int RunHardwareSettings(TForm* owner, CLadder* ladder, CPlc* plc) override
    {
        // Calling an empty std::function would throw, hence the test first.
        return g_hardwareSettings ? g_hardwareSettings(owner, ladder, plc) : 0;
    }
};

// The Kvx status windows; the function-area dialogs go on to whatever was installed before.
class TKvxStatusDialogs : public IKvxDialogs {
public:
    explicit TKvxStatusDialogs(IKvxDialogs& previous) : previous_(previous) {}
    int RunFunctionAreaSettings(TKvxFunctionAreaDialog which, TForm* owner, CLadder* ladder, CPlc* plc) override
    {
        return previous_.RunFunctionAreaSettings(which, owner, ladder, plc);
    }
    int RunPellicHardwareSettings(TForm* owner, CLadder* ladder, CPlc* plc) override
    {
        return previous_.RunPellicHardwareSettings(owner, ladder, plc);
    }
    IPlkStatusWindow* CreatePlcStatusWindow(TForm* owner, int port, int deviceNumber) override
    {
        return OpenPlkStatus(owner, port, static_cast<unsigned char>(deviceNumber));
    }
    void RunErrorCodes(TForm* owner, CPlc* plc, std::vector<unsigned short>& errorWords) override
    {
        Reported(owner, [&] { RunPlkErrorCodes(owner, plc, errorWords); });
    }

private:
    // Held by reference, so the previous object must outlive this one.
    IKvxDialogs& previous_;
};

} // namespace

void SetNorvetHardwareSettingsRunner(TNorvetHardwareSettingsRunner runner) { g_hardwareSettings = std::move(runner); }

void InstallOnlineStatusDialogs()
{
    // Static because the setter receives its address, which must stay valid after this function
    // returns.
    static TNorvetDialogs norvet;
    SetNorvetDialogs(&norvet);
    // The previous dialogs are fetched before SetKvxDialogs replaces them. The static is built
    // once, so a second call does not wrap the adapter around itself, which would make the
    // forwarded requests recurse without end.
    static TKvxStatusDialogs kvx(GetKvxDialogs());
    SetKvxDialogs(&kvx);
}
