// Writes the help documents into a folder (the build folder, beside the program): run by the
// build after the library changes, so the pages always describe the instructions the program has.
#include <cstdio>
#include <string>

#include "app/start_up.h"
#include "dialogs/edit/edit_dialogs.h"
#include "help/help_document.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argc > 0 ? argv[0] : "varnolt_help_generator");
        return 2;
    }
    InstallElementClasses();
    RegisterEditDialogs();
    std::string error;
    if (!WriteHelpDocuments(argv[1], error)) {
        std::fprintf(stderr, "help documents not written: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
