#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/start_up.h"
#include "platform/system/paths.h"
#include "support/process_folder.h"
#include "support/temp_folder.h"
#include "support/ui_recorder.h"

int main(int argc, char** argv)
{
    // Everything the process writes without naming a place (a PDF in the home folder, Qt's and the
    // desktop's settings, temporary folders, untitled programs) lands in one folder of its own,
    // removed at the end: HOME, the XDG folders and TMPDIR point into it before anything reads them.
    const TProcessFolder process;
    ::testing::InitGoogleTest(&argc, argv);
    // Windows are drawn off screen, and screenshots kept with the build, unless the caller says
    // otherwise.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Where the real-window tests run on X servers in the same run (VARNOLT_X_TESTS, as CI asks),
    // their shards hold them, with a window manager's activation and focus: the shards drawing off
    // screen leave them out instead of running them a second time.
    const char* xTests = std::getenv("VARNOLT_X_TESTS");
    if (xTests != nullptr && *xTests != '\0' && std::string(std::getenv("QT_QPA_PLATFORM")) == "offscreen") {
        std::string filter = ::testing::GTEST_FLAG(filter);
        filter += filter.find('-') == std::string::npos ? "-" : ":";
        ::testing::GTEST_FLAG(filter) = filter + "QtRealWindow*";
    }
    ::setenv("VARNOLT_ARTIFACTS", VARNOLT_TEST_ARTIFACTS, 0);
    // The settings file lies in the program's folder: a test that reaches it without naming its own
    // gets a private folder, never the working directory.
    const TTempFolder folder;
    SetProgramPath(folder.File("varnolt"));
    // So is the working directory: an untitled program converts or saves into it, and the next
    // untitled name skips what is there, so shards running side by side must not share one.
    const TTempFolder work;
    if (::chdir(work.Path().c_str()) != 0)
        return 1;
    // The element classes and the dialogs are there as in the program; a test that needs a
    // stand-in, the rung conversion or the ladder editor puts it in place for its own scope.
    InstallElementClasses();
    InstallDialogs();
    // The headless user interface keeps what the program asked of the desktop, for the tests to read.
    SetUiBackend(&Recorder());
    const int result = RUN_ALL_TESTS();
    // Out of the working folder before the folders go.
    if (::chdir(process.Path().c_str()) != 0)
        return 1;
    return result;
}
