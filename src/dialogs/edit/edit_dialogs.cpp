#include "dialogs/edit/edit_dialogs.h"

#include "dialogs/edit/edit_character_display.h"
#include "dialogs/edit/edit_coil.h"
#include "dialogs/edit/newer_dialogs.h"
#include "dialogs/edit/nvt_edit13.h"

void RegisterEditDialogs()
{
    RegisterElementEditDialog("TEditCoil", FormEditDialogFactory<TEditCoil>());
    RegisterElementEditDialog("TNvtEdit13", FormEditDialogFactory<TNvtEdit13>());
    RegisterElementEditDialog("TEditCharacterDisplay", FormEditDialogFactory<TEditCharacterDisplay>());
    RegisterTimerAndNewerEditDialogs();
}
