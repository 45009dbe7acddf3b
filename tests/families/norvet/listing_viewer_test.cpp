/*
 * Checks how a listing file is handed to an external viewer: one function builds the argument list
 * from two editor settings, the other starts it as a detached program. The second is tested end to
 * end with a generated shell script that records its arguments in a file, which the test polls
 * for.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "families/norvet/listing_viewer.h"

namespace {

namespace fs = std::filesystem;
using TArgs = std::vector<std::string>;

TEST(ListingViewer, CommandPrefersVisualThenEditorThenXdgOpen)
{
    const std::string path = "/tmp/plant $(reboot); `id` 'a'.FAS";
    // A blank setting counts as unset, so " \t " falls through to xdg-open. Options split at
    // whitespace, while the path stays one last argument.
    const struct {
        const char* visual;
        const char* editor;
        TArgs expected;
    } cases[] = {
        {"gvim", "nano", {"gvim", path}},
        {"  emacsclient   -n\t", nullptr, {"emacsclient", "-n", path}},
        {"", "kate --new", {"kate", "--new", path}},
        {" \t ", nullptr, {"xdg-open", path}},
        {nullptr, nullptr, {"xdg-open", path}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListingViewerCommand(path, c.visual, c.editor), c.expected)
            << (c.visual ? c.visual : "(unset)");
}

bool WaitForFile(const fs::path& path)
{
    // Gives up after 500 waits of 10 ms, about five seconds.
    for (int i = 0; i < 500 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(path);
}

TEST(ListingViewer, StartsTheProgramWithTheListingAsOneArgument)
{
    // mkdtemp overwrites the X's in place, so it needs a writable string.
    std::string pattern = (fs::temp_directory_path() / "varnolt-viewer-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());
    const fs::path script = folder / "viewer";
    const fs::path seen = folder / "seen";
    {
        std::ofstream out(script);
        // The script writes to a .tmp name and renames it, so the polled file is complete once it
        // exists.
        out << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << seen.string() << ".tmp'\nmv '"
            << seen.string() << ".tmp' '" << seen.string() << "'\n";
    }
    fs::permissions(script, fs::perms::owner_all);

    // A name a shell would expand or split; the viewer must get it unchanged.
    const std::string listing = (folder / "plant $(id) `id`; x.FAS").string();
    EXPECT_TRUE(StartDetachedProgram({script.string(), listing}));
    ASSERT_TRUE(WaitForFile(seen));
    std::ifstream in(seen);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1|" + listing + "|");
    fs::remove_all(folder);
}

TEST(ListingViewer, ProgramThatCannotBeStartedIsReported)
{
    EXPECT_FALSE(StartDetachedProgram({"/nonexistent/varnolt-viewer", "plant.FAS"}));
    EXPECT_FALSE(StartDetachedProgram({}));
}

} // namespace
