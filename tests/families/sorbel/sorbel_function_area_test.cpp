// The Dravon function area: its ".FAS" listing, the settings dialog entry and the listing command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "families/sorbel/sorbel.h"
#include "families/sorbel/sorbel_dialogs.h"
#include "families/sorbel/sorbel_function_area.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "support/temp_folder.h"
#include "support/ui_recorder.h"
#include "support/scripted_message_boxes.h"
#include "support/source_paths.h"
#include "plc/listing_viewer.h"

namespace {

namespace fs = std::filesystem;


// Checks the text listing of the function-area block, the writing and opening of that listing as a
// file, and the call that runs the settings dialog. The listing tests start from the block that
// Defaults returns, change single bytes and pick out one line with LineStarting. The file tests
// use a temporary folder, a log of viewer launches and scripted message boxes, so that nothing is
// shown on screen. The dialog test swaps the globally installed dialogs for a recording object and
// has to put the earlier ones back at the end.
std::string ReadFile(const std::string& path)
{
    // Binary mode keeps the \r\n line ends as they are in the file. A file that cannot be opened
    // gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

CByteArray Defaults()
{
    // Each call builds a new block, so a test can change its copy without affecting another case.
    CSorbel plc;
    CByteArray area;
    plc.InitializeFunctionAreaSettings(&area);
    return area;
}

// The line of the listing that begins with `start`, or "" when there is none.
std::string LineStarting(const std::string& listing, const std::string& start, std::size_t nth = 0)
{
    // The added line break lets the first line be found by the same search as the others, which
    // matches only at the start of a line.
    const std::string text = "\r\n" + listing;
    for (std::size_t at = 0; (at = text.find("\r\n" + start, at)) != std::string::npos; at += 2) {
        // nth counts from zero: with 1 the first match is skipped and the second returned.
        if (nth-- > 0)
            continue;
        const std::size_t from = at + 2;
        // The result includes the closing \r\n, so the expected lines have to end with it too. The
        // line found must have such an end.
        return text.substr(from, text.find("\r\n", from) + 2 - from);
    }
    return std::string();
}

TEST(SorbelFunctionArea, DefaultBlockListingMatchesTheGoldenFile)
{
    const fs::path golden = SourcePath("tests/families/sorbel/golden/default_function_area.FAS");
    const std::string expected = ReadFile(golden.string());
    // ReadFile returns an empty text for a missing file, so this names the golden file instead of
    // letting the comparison fail without a clear cause.
    ASSERT_FALSE(expected.empty()) << golden;
    EXPECT_EQ(SorbelFunctionAreaListingText(Defaults()), expected);
}

TEST(SorbelFunctionArea, ValuesOfChangedBlocks)
{
    // Each case lists offsets with their new bytes, then the start of the line to look at and
    // which of the lines with that start is meant. Words are high byte first: 0x00, 0x10 at 490 is
    // input 16, and 0x01, 0x02 at 590 is relay 258. The 100 at 493 prints as 1000ms, so it counts
    // steps of 10 ms. Catch byte 0xE4 holds the pairs 0, 1, 2, 3 from its low bits up; 0 and 1
    // both print as dashes, 2 and 3 as arrows. Module records lie four bytes apart, at 302, 306
    // and 310.
    const struct {
        const char* what;
        std::vector<std::pair<std::size_t, uint8_t>> bytes;
        std::string lineStart;
        std::size_t nth;
        std::string line;
    } cases[] = {
        {"38400 bit/s data link port", {{479, 0x15}}, "\t\t\tUNUSED", 0,
         "\t\t\tUNUSED\tI----\t38400bps  Even    7bit(1bit)   500ms\r\n"},
        {"parity code 3 leaves the parity out", {{487, 0x1B}}, "\t\t\tUNUSED", 1,
         "\t\t\tUNUSED\tI----\t 9600bps7bit(1bit)   500ms\r\n"},
        {"a used port with every format bit", {{490, 0x00}, {491, 0x10}, {493, 100}, {495, 0xEC}}, "\t\t\tUSED", 0,
         "\t\t\tUSED\tI0016\t19200bps  Odd     8bit(2bit)  1000ms\r\n"},
        {"catch byte 0xE4", {{384, 0xE4}}, "\t\t01\t", 1,
         "\t\t01\t  4ms\t  4ms\t  4ms\t  4ms\t-- -- \xE2\x86\x91  \xE2\x86\x93  -- -- -- -- \r\n"},
        {"filter codes 0, 1, 7 and a second byte of catch inputs", {{418, 0}, {419, 1}, {420, 7}, {421, 3}, {387, 0x08}},
         "\t\t02\t", 1, "\t\t02\t  0ms\t0.5ms\t 32ms\t  2ms\t-- -- -- -- -- \xE2\x86\x91  -- -- \r\n"},
        {"protect byte 4", {{603, 4}}, "\t\tProtect", 0, "\t\tProtect User Program            \r\n"},
        {"protect byte 3", {{603, 3}}, "\t\tProtect", 0, "\t\tProtect User Program            Read/Write Protect\r\n"},
        {"high-speed counter byte 3", {{587, 3}}, "\t\tHigh", 0, "\t\tHigh-speed Counter              \r\n"},
        {"high-speed counter as a dual-pulse counter", {{587, 2}}, "\t\tHigh", 0,
         "\t\tHigh-speed Counter              USED    Dual-pulse Reversible Counter\r\n"},
        {"reset input from an internal relay", {{588, 1}, {589, 2}, {590, 0x01}, {591, 0x02}}, "\t\t\tReset", 0,
         "\t\t\tReset Input             USED    M0258\r\n"},
        {"gate input without a number", {{592, 1}, {594, 0xFF}, {595, 0xFF}}, "\t\t\tGate", 0,
         "\t\t\tGate Input              USED    I----\r\n"},
        {"module 0x80/0x00", {{302, 0x80}, {303, 0x00}}, "\t\t01", 0,
         "\t\t01\tDigital I/O     Input           DC              8 Points\r\n"},
        {"combined module", {{306, 0x80}, {307, 0x2B}}, "\t\t02", 0,
         "\t\t02\tDigital I/O     Combined I/O    DC/Tr Source    32/32 Points\r\n"},
        {"analog functional module", {{310, 0x80}, {311, 0xB6}}, "\t\t03", 0,
         "\t\t03\tFunctional ModuleAnalog          D/A\r\n"},
        {"stop input and relay keep range", {{364, 0x02}, {365, 0x55}, {368, 0}, {369, 10}, {370, 0}, {371, 77}},
         "\t\tInternal", 0, "\t\tInternal Relay 'Keep' Disignation(0-2557)         M0010----M0077\r\n"},
        {"capacity of the largest file", {{8, 0xFD}, {9, 0x00}}, "\t      Program", 0,
         "\t      Program Capacity                                               32K\r\n"},
        {"key matrix inputs", {{498, 0}, {499, 20}, {501, 16}}, "\t\t\tFirst Input", 0,
         "\t\t\tFirst Input No./Quantity of Inputs\tI0020\t16\r\n"},
        {"bus master with 12 nodes", {{363, 12}}, "\t\tQuantity", 0,
         "\t\tQuantity of Nodes Connected                                   12\r\n"},
    };
    for (const auto& c : cases) {
        // Starting again from the defaults keeps the changes of one case out of the next.
        CByteArray area = Defaults();
        for (const auto& [offset, value] : c.bytes)
            area[offset] = value;
        EXPECT_EQ(LineStarting(SorbelFunctionAreaListingText(area), c.lineStart, c.nth), c.line) << c.what;
    }
}

TEST(SorbelFunctionArea, ShortBlockListsMissingBytesAsZero)
{
    // Ten bytes end far before most offsets the listing reads, such as 603, so it has to check the
    // size for each value. A final line break shows that the text was still finished.
    const std::string text = SorbelFunctionAreaListingText(CByteArray(10, 0));
    EXPECT_NE(text.find("Program Capacity"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

// The viewer launches that the application recorded since the test began.
class TDravonViewerLog {
public:
    // The recorder is shared, so its log has to be cleared before the command under test runs;
    // launches from earlier tests would otherwise be counted.
    TDravonViewerLog() { Recorder().ClearHelpAndViewerLogs(); }
    // Returns a reference to the live log, so a later call also shows launches made in the
    // meantime.
    const std::vector<std::string>& Opened() const { return Recorder().ViewerLog(); }
};

TEST(SorbelFunctionArea, ListingCommandWritesTheLaddersListingAndOpensIt)
{
    TTempFolder folder;
    auto parameters = std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini"));
    CLadder ladder(std::move(parameters));
    ladder.SetPlc(NewSorbel());
    ladder.InitializeFunctionAreaSettings();
    ladder.SetFilename(folder.File("plant.ldr"));
    const std::string path = ladder.GetFilenameWithExtension(".FAS");
    // The stream is a temporary and closes at the end of this statement, so the old text is on
    // disk before the command replaces it.
    std::ofstream(path) << "an older, longer listing that must not survive in any part\n";

    TDravonViewerLog viewer;
    // Writing and opening are separate steps: the write's result is handed to OpenWrittenListing
    // together with the path, and that decides whether the viewer starts.
    EXPECT_TRUE(OpenWrittenListing(WriteSorbelFunctionAreaListing(path, *ladder.GetFunctionAreaSettingsData()), path));
    EXPECT_EQ(ReadFile(path), SorbelFunctionAreaListingText(Defaults()));
    EXPECT_EQ(viewer.Opened(), std::vector<std::string>{path});

    // The PLC's own operation writes the same file and opens nothing.
    fs::remove(path);
    ladder.GetPlc()->ListingFunctionAreaSettings(path, ladder.GetFunctionAreaSettingsData());
    EXPECT_EQ(ReadFile(path), SorbelFunctionAreaListingText(Defaults()));
    // The one entry is still the launch from the command above.
    EXPECT_EQ(viewer.Opened().size(), 1u);
}

TEST(SorbelFunctionArea, ListingThatCannotBeWrittenIsReportedAndNotOpened)
{
    TTempFolder folder;
    // The folder does not exist, so the file cannot be created.
    const std::string path = folder.File("missing-folder/plant.FAS");
    TDravonViewerLog viewer;
    TScriptedMessageBoxes boxes;
    // The answer is set before the call that shows the box, so the test does not wait for a user.
    boxes.Answer(mrOk);
    EXPECT_FALSE(OpenWrittenListing(WriteSorbelFunctionAreaListing(path, Defaults()), path));
    EXPECT_TRUE(viewer.Opened().empty());
    ASSERT_EQ(boxes.Count(), 1u);
    // The last part is the system's own text for a missing path, so the message has to be built
    // from the error of the failed open.
    EXPECT_EQ(boxes.Last().text, "Error writing file '" + path + "'\n\nNo such file or directory");

    CSorbel plc;
    CByteArray area = Defaults();
    plc.ListingFunctionAreaSettings(path, &area);   // skipped without a message
    // The count covers the whole test: the one box is from the failed command above, and the PLC's
    // own operation adds none.
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_FALSE(fs::exists(path));
}

// Notes the arguments of each call and returns a preset result. It never dereferences the
// pointers, which lets the test pass made-up addresses.
class TRecordingDialogs : public ISorbelDialogs {
public:
    int RunFunctionAreaSettings(TForm* owner, CLadder* ladder, CPlc* plc) override
    {
        ++runs;
        seenOwner = owner;
        seenLadder = ladder;
        seenPlc = plc;
        return result;
    }
    int runs = 0;
    int result = 1;
    TForm* seenOwner = nullptr;
    CLadder* seenLadder = nullptr;
    CPlc* seenPlc = nullptr;
};

TEST(SorbelFunctionArea, SettingsRunTheInstalledDialog)
{
    CSorbel plc;
    // These addresses belong to no object and serve only for comparison, so nothing on this path
    // may dereference them.
    CLadder* ladder = reinterpret_cast<CLadder*>(0x1000);
    TForm* owner = reinterpret_cast<TForm*>(0x3000);
    // The installed dialogs are global state shared with other tests, so they are remembered here
    // and set again as the last step.
    ISorbelDialogs& installed = GetSorbelDialogs();
    SetSorbelDialogs(nullptr);
    EXPECT_EQ(plc.FunctionAreaSettings(owner, ladder), 0) << "nothing installed";

    TRecordingDialogs dialogs;
    SetSorbelDialogs(&dialogs);
    EXPECT_EQ(plc.FunctionAreaSettings(owner, ladder), 1);
    EXPECT_EQ(dialogs.seenOwner, owner);
    EXPECT_EQ(dialogs.seenLadder, ladder);
    EXPECT_EQ(dialogs.seenPlc, &plc);
    // A second value shows that the dialog's result is passed through and not reduced to a fixed
    // 1.
    dialogs.result = 2;
    EXPECT_EQ(plc.FunctionAreaSettings(owner, ladder), 2);
    EXPECT_EQ(plc.FunctionAreaSettings(owner, nullptr), 0) << "no ladder";
    // Without a ladder the call returns before it reaches the dialog, so three calls give two
    // runs.
    EXPECT_EQ(dialogs.runs, 2);
    // The recording object is local and has to be uninstalled before it goes out of scope, or the
    // global setting would point to a destroyed object.
    SetSorbelDialogs(nullptr);
    EXPECT_EQ(plc.FunctionAreaSettings(owner, ladder), 0);
    SetSorbelDialogs(&installed);
}

} // namespace
