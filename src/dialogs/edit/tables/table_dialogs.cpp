#include "dialogs/edit/tables/table_dialogs.h"

#include "dialogs/edit/edit_dialogs.h"
#include "dialogs/edit/tables/data_file_entry.h"

void RegisterTableEditDialogs()
{
    RegisterElementEditDialog("TDataFileEntry", FormEditDialogFactory<TDataFileEntry>());
}
