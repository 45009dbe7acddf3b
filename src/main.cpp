// The program's entry point: the settings path, the element makers and the window backend, then
// the main window and the message loop.
#include <string>
#include <vector>

#include "app/mdi_frame.h"
#include "app/message_form.h"
#include "app/monitor_dialog_makers.h"
#include "conversion/rung_to_mnemonics.h"
#include "dialogs/config/config_dialogs.h"
#include "dialogs/edit/edit_dialogs.h"
#include "dialogs/online/online_status_dialogs.h"
#include "editor/ladder_editor.h"
#include "elements/basic/element_factory.h"
#include "elements/basic/newer_factory.h"
#include "foundation/product.h"
#include "platform/qt/qt_backend.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"

int main(int argc, char** argv)
{
    SetProgramPath(GetExecutablePath());
    RegisterElementFactory();
    RegisterNewerInstructionElements();
    InstallRungConverter();
    InstallLadderEditor();
    RegisterEditDialogs();
    InstallMonitorDialogs();
    InstallOnlineStatusDialogs();
    InstallConfigDialogs();
    InstallQtBackend(argc, argv);
    // Boxes with a picture show in the program's own message dialog.
    TPictureMessageService messages;

    TFrameOptions options;
    options.arguments.assign(argv, argv + argc);
    Application()->SetTitle(ProductName);
    Application()->CreateForm<TMDIFrame>(options);
    Application()->Run();
    return 0;
}
