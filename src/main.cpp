// The program's entry point: the settings path, the program's parts and the window backend, then
// the main window and the message loop.
#include <string>
#include <vector>

#include "app/mdi_frame.h"
#include "app/message_form.h"
#include "app/start_up.h"
#include "foundation/product.h"
#include "platform/qt/qt_backend.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"

int main(int argc, char** argv)
{
    SetProgramPath(GetExecutablePath());
    InstallProgramParts();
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
