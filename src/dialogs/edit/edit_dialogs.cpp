#include "dialogs/edit/edit_dialogs.h"

#include "dialogs/edit/edit_coil.h"
#include "dialogs/edit/newer_dialogs.h"
#include "dialogs/edit/single_instruction_dialog.h"

void RegisterEditDialogs()
{
    RegisterElementEditDialog("TEditCoil", FormEditDialogFactory<TEditCoil>());
    RegisterTimerAndNewerEditDialogs();
    RegisterSingleInstructionDialogs();
}
