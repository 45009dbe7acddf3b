/*
 * Keeps one global pointer to the installed dialog layer and falls back to an object that opens
 * nothing while the pointer is null. The two default bodies forward to the Norvet dialogs.
 */
#include "families/tesrin/tesrin_dialogs.h"

#include "families/norvet/norvet_dialogs.h"
#include "families/tesrin/tesrin.h"

namespace {

// Opens nothing: used until the dialog layer installs itself.
class TNoTesrinDialogs : public ITesrinDialogs {
public:
    int RunFunctionAreaSettings(TForm*, CLadder*, CTesrin*) override { return 0; }
    int RunHardwareSettings(TForm*, CLadder*, CTesrin*) override { return 0; }
    int RunProgramPartWrite(TForm*, CLadder*, CTesrin*, const TPartWriteRequest&) override { return 0; }
};

ITesrinDialogs* g_dialogs = nullptr;

} // namespace

// Only the pointer is stored, so the installed object must outlive its use here or be replaced
// with null first.
void SetTesrinDialogs(ITesrinDialogs* dialogs) { g_dialogs = dialogs; }

ITesrinDialogs& GetTesrinDialogs()
{
    static TNoTesrinDialogs none;
    return g_dialogs ? *g_dialogs : none;
}

void ITesrinDialogs::RunErrorCodes(TForm* owner, CTesrin* plc, std::vector<unsigned short>& errorWords)
{
    GetNorvetDialogs().RunErrorCodes(owner, plc, errorWords);
}

void ITesrinDialogs::RunPassword(TForm* owner, CPlc* plc, const std::string& caption)
{
    GetNorvetDialogs().RunPassword(owner, plc, caption);
}
