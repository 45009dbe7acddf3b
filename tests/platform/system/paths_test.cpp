/*
 * Tests how the program path decides where the settings file lies, and how file names are matched
 * without regard to case. GetIniFileName takes the override first, then the program's folder, then
 * the config folder if the program's folder cannot be written. The program path, the override and
 * XDG_CONFIG_HOME are process-wide, so the fixture saves or resets them around each test.
 */
#include "platform/system/paths.h"

#include "support/settings_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Puts the program path and the environment back after each test.
class PathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetProgramPath returns the path it replaces, so setting an empty one is a way to read
        // it; the next line puts it back at once.
        savedPath_ = SetProgramPath(std::string());
        SetProgramPath(savedPath_);
        // The text is copied because a later setenv may invalidate the pointer from getenv.
        if (const char* x = std::getenv("XDG_CONFIG_HOME"))
            savedXdg_ = x, hadXdg_ = true;
        SetIniFileNameOverride("");
    }
    void TearDown() override
    {
        SetProgramPath(savedPath_);
        SetIniFileNameOverride("");
        if (hadXdg_)
            ::setenv("XDG_CONFIG_HOME", savedXdg_.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    TTempFolder folder;

private:
    std::string savedPath_;
    std::string savedXdg_;
    // Tells a variable that was unset from one that was set but empty, so TearDown knows whether
    // to unset it.
    bool hadXdg_ = false;
};

TEST_F(PathsTest, ProgramDirectoryIsThePathUpToItsLastSlash)
{
    std::string deep = "/" + std::string(300, 'd') + "/bin/varnolt";   // no length limit
    struct Case {
        std::string path, dir;
    } cases[] = {{"/opt/varnolt/bin/varnolt", "/opt/varnolt/bin/"}, {"./varnolt", "./"}, {"/varnolt", "/"},
                 {"varnolt", ""}, {"", ""}, {deep, "/" + std::string(300, 'd') + "/bin/"}};
    for (const auto& c : cases) {
        SetProgramPath(c.path);
        EXPECT_EQ(GetProgramDirectory(), c.dir) << c.path;
    }
}

TEST_F(PathsTest, SettingsFileLiesBesideTheProgram)
{
    SetProgramPath(folder.File("varnolt"));
    EXPECT_EQ(GetIniFileName(), folder.File("Varnolt.ini"));
    // A path without any folder: the settings file is looked for in the current folder.
    SetProgramPath("varnolt");
    // In a folder without write permission the name would point to the config folder instead, so
    // the check is skipped there.
    if (::access(".", W_OK) == 0) {
        EXPECT_EQ(GetIniFileName(), "Varnolt.ini");
    }
    SetIniFileNameOverride(folder.File("test.ini"));
    EXPECT_EQ(GetIniFileName(), folder.File("test.ini"));
}

TEST_F(PathsTest, SettingsFileMovesToTheConfigFolderWhenTheProgramFolderCannotBeWritten)
{
    // A folder that does not exist cannot be written, whoever runs the test.
    SetProgramPath(folder.File("gone/bin/varnolt"));
    ::setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);
    EXPECT_EQ(GetIniFileName(), folder.File("config/varnolt/Varnolt.ini"));
    // Asking for the name also creates the folder: neither config nor config/varnolt existed
    // before the call.
    struct stat st {};
    EXPECT_EQ(::stat(folder.File("config/varnolt").c_str(), &st), 0);
}

TEST_F(PathsTest, ExistingFileNamesAreFoundWithoutRegardToCase)
{
    TTempFolder::Write(folder.File("Plant.SYM"), "x");
    TTempFolder::Write(folder.File("exact.ldr"), "x");
    EXPECT_EQ(FindFileIgnoringCase(folder.File("plant.sym")), folder.File("Plant.SYM"));
    EXPECT_EQ(FindFileIgnoringCase(folder.File("PLANT.SYM")), folder.File("Plant.SYM"));
    EXPECT_EQ(FindFileIgnoringCase(folder.File("exact.ldr")), folder.File("exact.ldr"));
    // Without a match, or without the folder itself, the name comes back unchanged, so callers can
    // still use it in an error message or to create the file.
    EXPECT_EQ(FindFileIgnoringCase(folder.File("missing.ldr")), folder.File("missing.ldr"));
    EXPECT_EQ(FindFileIgnoringCase(folder.File("nodir/plant.sym")), folder.File("nodir/plant.sym"));
    // With several spellings present the exact one wins.
    TTempFolder::Write(folder.File("plant.sym"), "y");
    EXPECT_EQ(FindFileIgnoringCase(folder.File("plant.sym")), folder.File("plant.sym"));
}

TEST_F(PathsTest, ExecutablePathIsKnown)
{
    std::string exe = GetExecutablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.front(), '/');
}

} // namespace
