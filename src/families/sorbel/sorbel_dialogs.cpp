/*
 * Keeps the pointer to the installed dialog layer, without deleting it, and forwards the
 * error-code and password windows to the Norvet dialogs unless an implementation overrides them.
 */
#include "families/sorbel/sorbel_dialogs.h"

#include "families/norvet/norvet_dialogs.h"

namespace {

// Opens nothing: used until the dialog layer installs itself.
class TNoSorbelDialogs : public ISorbelDialogs {
public:
    int RunFunctionAreaSettings(TForm*, CLadder*, CPlc*) override { return 0; }
};

ISorbelDialogs* g_dialogs = nullptr;

} // namespace

void SetSorbelDialogs(ISorbelDialogs* dialogs) { g_dialogs = dialogs; }

ISorbelDialogs& GetSorbelDialogs()
{
    // A function-local static is built on first use, so static initialisation order does not
    // matter.
    static TNoSorbelDialogs none;
    return g_dialogs ? *g_dialogs : none;
}

void ISorbelDialogs::RunErrorCodes(TForm* owner, CPlc* plc, std::vector<unsigned short>& errorWords)
{
    GetNorvetDialogs().RunErrorCodes(owner, plc, errorWords);
}

void ISorbelDialogs::RunPassword(TForm* owner, CPlc* plc, const std::string& protectStatus)
{
    GetNorvetDialogs().RunPassword(owner, plc, protectStatus);
}
