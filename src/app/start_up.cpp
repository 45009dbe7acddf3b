#include "app/start_up.h"

#include "app/monitor_dialog_makers.h"
#include "app/online_dialog_makers.h"
#include "conversion/rung_to_mnemonics.h"
#include "dialogs/config/config_dialogs.h"
#include "dialogs/edit/edit_dialogs.h"
#include "dialogs/online/online_status_dialogs.h"
#include "editor/ladder_editor.h"
#include "elements/basic/element_factory.h"
#include "elements/kvx/kvx_factory.h"

void InstallElementClasses()
{
    RegisterElementFactory();
    RegisterKvxInstructionElements();
}

void InstallDialogs()
{
    RegisterEditDialogs();
    InstallMonitorDialogs();
    // The families' dialog seams are layered in this order: the status windows, then the
    // configuration dialogs, then the Lumivex part download, each handing on what it does not
    // open to the one before.
    InstallOnlineStatusDialogs();
    InstallConfigDialogs();
    InstallOnlineDialogs();
}

void InstallProgramParts()
{
    InstallElementClasses();
    // Rungs to mnemonics and machine code, for the document's conversion.
    InstallRungConverter();
    // File New and File Open of the main window, and the tag picker of the operand fields.
    InstallLadderEditor();
    InstallDialogs();
}
