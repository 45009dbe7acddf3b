#include "dialogs/edit/edit_dialogs.h"

#include "dialogs/edit/edit_coil.h"

void RegisterEditDialogs()
{
    RegisterElementEditDialog("TEditCoil", FormEditDialogFactory<TEditCoil>());
}
