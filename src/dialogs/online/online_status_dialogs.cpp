#include "dialogs/online/online_status_dialogs.h"

#include "dialogs/online/plc_status.h"
#include "families/norvet/norvet_dialogs.h"

namespace {

TNorvetHardwareSettingsRunner g_hardwareSettings;

class TNorvetDialogs : public INorvetDialogs {
public:
    INvtPlcStatusWindow* CreatePlcStatusWindow(TForm* owner, int port, int deviceNumber, CPlc* networkPlc) override
    {
        return OpenNvtSeriesPLCStatus(owner, port, static_cast<unsigned char>(deviceNumber), networkPlc);
    }
    IHvcCommStatusWindow* CreateCommStatusWindow(TComponent*, int, int) override { return nullptr; }
    void RunErrorCodes(TForm*, CPlc*, std::vector<unsigned short>&) override {}
    void RunPassword(TForm*, CPlc*, const std::string&) override {}
    int RunHardwareSettings(TForm* owner, CLadder* ladder, CPlc* plc) override
    {
        return g_hardwareSettings ? g_hardwareSettings(owner, ladder, plc) : 0;
    }
};

} // namespace

void SetNorvetHardwareSettingsRunner(TNorvetHardwareSettingsRunner runner) { g_hardwareSettings = std::move(runner); }

void InstallOnlineStatusDialogs()
{
    static TNorvetDialogs norvet;
    SetNorvetDialogs(&norvet);
}
