/*
 * Ties dialog names to factories, so an editor can be made from its name without knowledge of the
 * form's class. A factory makes a new form on each call, with a null ladder, so SetLadder has to
 * come before Execute: the edit frame takes its PLC from the ladder when a run starts. The calls
 * at the end hand over to further registration functions.
 */
#include "dialogs/edit/edit_dialogs.h"

#include "dialogs/edit/edit_character_display.h"
#include "dialogs/edit/edit_coil.h"
#include "dialogs/edit/kvx_lists/kvx_list_dialogs.h"
#include "dialogs/edit/kvx/kvx_operand_dialogs.h"
#include "dialogs/edit/newer_dialogs.h"
#include "dialogs/edit/nvt_column_dialogs.h"
#include "dialogs/edit/nvt_edit07.h"
#include "dialogs/edit/nvt_edit08.h"
#include "dialogs/edit/nvt_edit13.h"
#include "dialogs/edit/single_instruction_dialog.h"

void RegisterEditDialogs()
{
    RegisterElementEditDialog("TEditCoil", FormEditDialogFactory<TEditCoil>());
    RegisterElementEditDialog("TNvtEdit03", FormEditDialogFactory<TNvtEdit03>());
    RegisterElementEditDialog("TNvtEdit04", FormEditDialogFactory<TNvtEdit04>());
    RegisterElementEditDialog("TNvtEdit05", FormEditDialogFactory<TNvtEdit05>());
    RegisterElementEditDialog("TNvtEdit06", FormEditDialogFactory<TNvtEdit06>());
    RegisterElementEditDialog("TNvtEdit07", FormEditDialogFactory<TNvtEdit07>());
    RegisterElementEditDialog("TNvtEdit08", FormEditDialogFactory<TNvtEdit08>());
    RegisterElementEditDialog("TNvtEdit13", FormEditDialogFactory<TNvtEdit13>());
    RegisterElementEditDialog("TEditCharacterDisplay", FormEditDialogFactory<TEditCharacterDisplay>());
    RegisterTimerAndNewerEditDialogs();
    RegisterSingleInstructionDialogs();
    RegisterKvxListDialogs();
    RegisterKvxEditDialogs();
}
