/*
 * Ties each of the three dialog class names to a factory for that class, so a dialog can be made
 * from its name; the strings equal the ClassName texts.
 */
#include "dialogs/edit/tables/table_dialogs.h"

#include "dialogs/edit/edit_dialogs.h"
#include "dialogs/edit/tables/data_file_entry.h"
#include "dialogs/edit/tables/edit_xyfs.h"
#include "dialogs/edit/tables/kvx_xyfs_dialog.h"

void RegisterTableEditDialogs()
{
    RegisterElementEditDialog("TDataFileEntry", FormEditDialogFactory<TDataFileEntry>());
    RegisterElementEditDialog("EditXYConvertFormatDlg", FormEditDialogFactory<EditXYConvertFormatDlg>());
    RegisterElementEditDialog("EditKVXXYConvertFormatDlg", FormEditDialogFactory<EditKVXXYConvertFormatDlg>());
}
