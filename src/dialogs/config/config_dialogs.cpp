/*
 * Connects the PLC families' dialog hooks to the program's configuration dialogs. Each local class
 * implements one family's dialog interface: it refuses a request that lacks the objects a dialog
 * needs, then builds or runs the dialog and hands back its result. Requests for the windows that
 * are not served here go on to the implementation that was installed before. InstallConfigDialogs
 * must therefore fetch the current implementation of such a seam before it replaces it.
 */
#include "dialogs/config/config_dialogs.h"

#include <typeinfo>
#include <vector>

#include "dialogs/config/dravon_function_area_dialog.h"
#include "dialogs/config/hardware_settings.h"
#include "dialogs/config/kvx_model_dialogs.h"
#include "dialogs/config/norvet_function_area_dialog.h"
#include "dialogs/config/tesrin_function_area_dialog.h"
#include "dialogs/online/online_status_dialogs.h"
#include "families/kvx/kvx_dialogs.h"
#include "families/norvet/norvet_function_area.h"
#include "families/norvet/norvet_models.h"
#include "families/sorbel/sorbel_dialogs.h"
#include "families/tesrin/tesrin_dialogs.h"
#include "platform/ui/form.h"

namespace {

// Returned without opening a dialog when a ladder or PLC is missing, or when the PLC's class is
// not one the opener accepts.
constexpr int kNotConfirmed = 2;

// Maps the enumerator to its dialog class. The switch has no default, so the return after it
// serves a value outside the listed ones and yields a null dialog.
TOwned<TFunctionAreaDialog> MakeKvxFunctionAreaDialog(TKvxFunctionAreaDialog which, TForm* owner, CLadder* ladder,
                                                      CPlc* plc)
{
    switch (which) {
    case TKvxFunctionAreaDialog::Tamsel: return MakeOwned<TTamselFunctionAreaSettings>(owner, ladder, plc);
    case TKvxFunctionAreaDialog::JorvanA: return MakeOwned<TJorvanAFunctionAreaSettings>(owner, ladder, plc);
    case TKvxFunctionAreaDialog::JorvanB: return MakeOwned<DzJorvanBfunsettingsDlg>(owner, ladder, plc);
    case TKvxFunctionAreaDialog::JorvanC: return MakeOwned<TJorvanCFunctionAreaSettings>(owner, ladder, plc);
    case TKvxFunctionAreaDialog::JorvanD: return MakeOwned<DzJorvanDfunsettingsDlg>(owner, ladder, plc);
    case TKvxFunctionAreaDialog::Pellic: return MakeOwned<TPellicFunctionAreaSettings>(owner, ladder, plc);
    }
    return nullptr;
}

// The Kvx seam: the configuration dialogs here, the status windows of whoever served them before.
class TKvxConfigDialogs : public IKvxDialogs {
public:
    explicit TKvxConfigDialogs(IKvxDialogs& previous) : previous_(previous) {}

    int RunFunctionAreaSettings(TKvxFunctionAreaDialog which, TForm* owner, CLadder* ladder, CPlc* plc) override
    {
        // No document, no block to edit.
        if (!ladder || !plc)
            return kNotConfirmed;
        return RunFunctionAreaDialog(MakeKvxFunctionAreaDialog(which, owner, ladder, plc));
    }
    int RunPellicHardwareSettings(TForm* owner, CLadder* ladder, CPlc* plc) override
    {
        (void)ladder;
        if (!plc)
            return kNotConfirmed;
        return RunPlkHardwareSettings(owner, plc);
    }
    IPlkStatusWindow* CreatePlcStatusWindow(TForm* owner, int port, int deviceNumber) override
    {
        return previous_.CreatePlcStatusWindow(owner, port, deviceNumber);
    }
    void RunErrorCodes(TForm* owner, CPlc* plc, std::vector<unsigned short>& errorWords) override
    {
        previous_.RunErrorCodes(owner, plc, errorWords);
    }

private:
    IKvxDialogs& previous_;
};

// The Lumivex seam: the function-area settings here, the other dialogs of whoever served them.
class TTesrinConfigDialogs : public ITesrinDialogs {
public:
    explicit TTesrinConfigDialogs(ITesrinDialogs& previous) : previous_(previous) {}

    int RunFunctionAreaSettings(TForm* owner, CLadder* ladder, CTesrin* plc) override
    {
        if (!ladder || !plc)
            return kNotConfirmed;
        return RunFunctionAreaDialog(MakeOwned<TTesrinFunctionAreaSettings>(owner, ladder, plc));
    }
    // Needs only the PLC: the ladder parameter is unnamed and unused, so a null ladder does not
    // stop the dialog.
    int RunHardwareSettings(TForm* owner, CLadder*, CTesrin* plc) override
    {
        if (!plc)
            return kNotConfirmed;
        return RunTesrinHardwareSettings(owner, plc);
    }
    int RunProgramPartWrite(TForm* owner, CLadder* ladder, CTesrin* plc, const TPartWriteRequest& request) override
    {
        return previous_.RunProgramPartWrite(owner, ladder, plc, request);
    }

private:
    ITesrinDialogs& previous_;
};

// The Dravon seam: the function-area settings is its only dialog.
class TSorbelConfigDialogs : public ISorbelDialogs {
public:
    int RunFunctionAreaSettings(TForm* owner, CLadder* ladder, CPlc* plc) override
    {
        if (!ladder || !plc)
            return kNotConfirmed;
        return RunFunctionAreaDialog(MakeOwned<TDravonFunctionAreaSettings>(owner, ladder, plc));
    }
};

// The Norvet and Halvic function-area settings. The other families that still inherit the
// Norvet-series opener have dialogs of their own: only the two exact classes open this one.
int RunNorvetFunctionAreaSettings(TForm* owner, CLadder* ladder, CPlc* plc)
{
    // The null test must come first, because typeid on a dereferenced null pointer throws
    // std::bad_typeid instead of giving a class to compare.
    if (!ladder || !plc || (typeid(*plc) != typeid(CNorvet) && typeid(*plc) != typeid(CHalvic)))
        return kNotConfirmed;
    return RunFunctionAreaDialog(MakeOwned<TNorvetFunctionAreaSettings>(owner, ladder, plc));
}

} // namespace

void InstallConfigDialogs()
{
    // Order matters: GetKvxDialogs() is read while the former implementation is still installed,
    // and only then does SetKvxDialogs replace it; the other way round the object would forward to
    // itself. Being static, kvx is built on the first call alone, so a second call installs the
    // same object again and its previous_ still names the original one. The same holds for tesrin
    // below.
    static TKvxConfigDialogs kvx(GetKvxDialogs());
    SetKvxDialogs(&kvx);
    static TTesrinConfigDialogs tesrin(GetTesrinDialogs());
    SetTesrinDialogs(&tesrin);
    static TSorbelConfigDialogs sorbel;
    SetSorbelDialogs(&sorbel);
    SetNorvetFunctionAreaDialogRunner(RunNorvetFunctionAreaSettings);
    SetNorvetHardwareSettingsRunner(RunNvtHardwareSettings);
}
