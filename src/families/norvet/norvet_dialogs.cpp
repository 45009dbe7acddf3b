/*
 * Hands out the installed dialog layer, or a fallback whose calls do nothing and return null or 0,
 * so callers always get a usable object.
 */
#include "families/norvet/norvet_dialogs.h"

namespace {

// Opens nothing: used until the dialog layer installs itself.
class TNoNorvetDialogs : public INorvetDialogs {
public:
    INvtPlcStatusWindow* CreatePlcStatusWindow(TForm*, int, int, CPlc*) override { return nullptr; }
    IHvcCommStatusWindow* CreateCommStatusWindow(TComponent*, int, int) override { return nullptr; }
    void RunErrorCodes(TForm*, CPlc*, std::vector<unsigned short>&) override {}
    void RunPassword(TForm*, CPlc*, const std::string&) override {}
    int RunHardwareSettings(TForm*, CLadder*, CPlc*) override { return 0; }
};

// Not owned: the installed object must outlive its use here, or be replaced with null first.
INorvetDialogs* g_dialogs = nullptr;

} // namespace

void SetNorvetDialogs(INorvetDialogs* dialogs) { g_dialogs = dialogs; }

INorvetDialogs& GetNorvetDialogs()
{
    static TNoNorvetDialogs none;
    return g_dialogs ? *g_dialogs : none;
}
