#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "dialogs/edit/edit_dialogs.h"
#include "platform/system/paths.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Windows are drawn off screen, and screenshots kept with the build, unless the caller says
    // otherwise.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("VARNOLT_ARTIFACTS", VARNOLT_TEST_ARTIFACTS, 0);
    // The settings file lies in the program's folder: a test that reaches it without naming its own
    // gets a private folder, never the working directory.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("varnolt-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    SetProgramPath((folder / "varnolt").string());
    // The instruction dialogs are there as in the program; a test that needs a stand-in puts it
    // in place for its own scope only.
    RegisterEditDialogs();
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
