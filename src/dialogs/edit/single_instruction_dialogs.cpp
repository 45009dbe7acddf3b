/*
 * Ties the name of each single-instruction dialog to a factory for its class, so that a dialog can
 * be made from its name alone. The names are plain strings, and the compiler does not notice one
 * that differs from the class beside it.
 */
#include "dialogs/edit/ad_conversion_dialog.h"
#include "dialogs/edit/comm_macro_dialog.h"
#include "dialogs/edit/edit_dialogs.h"
#include "dialogs/edit/encode_dialog.h"
#include "dialogs/edit/function_147_dialog.h"
#include "dialogs/edit/hsc_dialogs.h"
#include "dialogs/edit/interrupt_dialog.h"
#include "dialogs/edit/io_refresh_dialog.h"
#include "dialogs/edit/pulse_output_dialog.h"
#include "dialogs/edit/pulse_ramp_dialog.h"

void RegisterSingleInstructionDialogs()
{
    RegisterElementEditDialog("TNvtEdit20", FormEditDialogFactory<TNvtEdit20>());
    RegisterElementEditDialog("TNvtEdit10", FormEditDialogFactory<TNvtEdit10>());
    RegisterElementEditDialog("TNvtEdit11", FormEditDialogFactory<TNvtEdit11>());
    RegisterElementEditDialog("TNvtEdit12", FormEditDialogFactory<TNvtEdit12>());
    RegisterElementEditDialog("TNvtEdit09", FormEditDialogFactory<TNvtEdit09>());
    // One entry is enough for PULS, PWM and RAMP, since this dialog switches among them itself.
    RegisterElementEditDialog("TNvtEdit19", FormEditDialogFactory<TNvtEdit19>());
    RegisterElementEditDialog("TEditF147", FormEditDialogFactory<TEditF147>());
    RegisterElementEditDialog("TComMacro", FormEditDialogFactory<TComMacro>());
    RegisterElementEditDialog("TEditEI", FormEditDialogFactory<TEditEI>());
    RegisterElementEditDialog("TEditENCO", FormEditDialogFactory<TEditENCO>());
}
