// The Lumivex function area: its ".FAS" listing, and the two dialogs the PLC opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "families/tesrin/tesrin_dialogs.h"
#include "families/tesrin/tesrin_function_area.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "platform/system/message_box.h"
#include "support/temp_folder.h"
#include "platform/ui/application.h"
#include "tesrin_test_support.h"
#include "support/ui_recorder.h"
#include "support/scripted_message_boxes.h"
#include "support/source_paths.h"
#include "plc/listing_viewer.h"

namespace {

namespace fs = std::filesystem;

// The golden listing beside this file.
std::string GoldenListing()
{
    // One text serves two checks: the listing built in memory and the file that the listing
    // command writes must both equal it.
    return TTempFolder::Read(SourcePath("tests/families/tesrin/default_listing.FAS"));
}

// Cuts the listing at CR LF and drops the separators. "a\r\nb\r\n" gives "a" and "b", with the
// final start at 6, the text's size. An empty text gives no lines and no failure.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Stepping by 2 passes both characters of the pair. A lone LF does not end a line; it stays
    // inside the text and shows up as a mismatch in the comparisons.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // After the last pair start must sit at the end of the text. An unterminated tail is reported
    // here and left out of the result.
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

// Fills with spaces up to width, on the left when right is set. Text that is already as wide or
// wider comes back whole, never cut.
std::string Pad(const std::string& text, std::size_t width, bool right = false)
{
    // The sizes are compared before subtracting because both are unsigned: a text longer than
    // width would otherwise wrap to a huge fill count.
    const std::string fill(text.size() < width ? width - text.size() : 0, ' ');
    return right ? fill + text : text + fill;
}

// The line forms of the listing.
std::string L1(const std::string& label, const std::string& value = "")
{
    // With tabs of 8 columns all four line forms start the value at column 64: 8+56 here, 16+48 in
    // L2, 16+6+42 in L3 and 24+4+36 in Slave. The value is right-aligned in 16. Without a value
    // the label's trailing spaces still belong to the line, so they are part of every expected
    // string.
    return "\t" + Pad(label, 56) + (value.empty() ? "" : Pad(value, 16, true));
}
std::string L2(const std::string& label, const std::string& value = "")
{
    // A tab more than L1 and a label 8 narrower, which keeps the value column where it was.
    return "\t\t" + Pad(label, 48) + (value.empty() ? "" : Pad(value, 16, true));
}
std::string L3(const std::string& label, const std::string& value = "")
{
    // The six leading spaces come out of the label's width: 6+42 is the 48 of L2.
    return "\t\t      " + Pad(label, 42) + (value.empty() ? "" : Pad(value, 16, true));
}
std::string Slave(const std::string& label, const std::string& value = "")
{
    // For the station lines, whose label already holds the TX and RX counts, the value is left
    // empty and only the padding follows.
    return "\t\t\t    " + Pad(label, 36) + (value.empty() ? "" : Pad(value, 16, true));
}

// The block as the PLC object of that model number initialises it from an empty array. The tests
// then index it directly, up to byte 84, so the initialised block has to be at least 85 bytes
// long.
CByteArray Defaults(unsigned char model)
{
    CByteArray area;
    Lumivex(model)->InitializeFunctionAreaSettings(&area);
    return area;
}

// The lines that follow `heading` (exclusive) up to the next line starting with `until`.
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& heading,
                                 const std::string& until)
{
    auto at = std::find(lines.begin(), lines.end(), heading);
    // A heading that is not found yields a marker line instead of an empty list. Some cases expect
    // an empty section, and they would pass by mistake if a missing heading looked the same.
    if (at == lines.end())
        return {"<no " + heading + ">"};
    std::vector<std::string> out;
    // The first step skips the heading itself. rfind with position 0 matches only at the start of
    // a line, so until is a prefix while heading must equal its line in full, padding included. If
    // no line starts with until, the section runs to the end of the listing, which is how the
    // "<end>" case reads its tail.
    for (++at; at != lines.end() && at->rfind(until, 0) != 0; ++at)
        out.push_back(*at);
    return out;
}

TEST(TesrinFunctionArea, DefaultBlockListsAsTheGoldenFile)
{
    const std::string golden = GoldenListing();
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(TesrinFunctionAreaListingText(Defaults(19), 19), golden);
    // Only the model byte differs between the models' defaults.
    CByteArray forty = Defaults(20);
    // Byte 2 holds the model number. Once it is set back to 19, the two blocks must agree in every
    // other byte.
    EXPECT_EQ(forty[2], 20);
    forty[2] = 19;
    EXPECT_EQ(forty, Defaults(19));
}

// One edit of a default block and the part of the listing it should show up in. The change works
// on a copy made for the case, and expected excludes both the heading and the line that ends the
// section.
struct TListingCase {
    const char* what;
    unsigned char model;
    std::function<void(CByteArray&)> change;
    std::string heading;   // the section's first line
    std::string until;     // the line start that ends it
    std::vector<std::string> expected;
};

TEST(TesrinFunctionArea, SettingsAsListed)
{
    const std::string port2 = L1("Port2"), others = "\t[Others]";
    // Switches port 2 to data link master. With the table left empty all 31 stations are listed;
    // with byte 45 set to 0x21 the list stops at station 3, whose low four bits give TX 1 and high
    // four bits RX 2.
    auto master = [](CByteArray& a) { a[40] = 0x20; };
    // The relay range takes two low-byte-first numbers, in bytes 8-9 and 10-11. On model 19, 0xFD
    // 0x04 is 1277 and counts as everything, so "All Keep" is listed; 0xFC 0x04 is 1276 and prints
    // its bounds. On model 16 the whole range already ends at 0x013D, which is 317.
    const std::vector<TListingCase> cases = {
        {"the whole relay range is kept", 19, [](CByteArray& a) { a[8] = 0, a[9] = 0, a[10] = 0xFD, a[11] = 0x04; },
         L1("[Keep]"), "\t\tShift", {L2("Internal Relay 'Keep' Disignation", "All Keep")}},
        {"part of it", 19, [](CByteArray& a) { a[8] = 0, a[9] = 0, a[10] = 0xFC, a[11] = 0x04; },
         L1("[Keep]"), "\t\tShift", {L2("Internal Relay 'Keep' Disignation", "M0000----M1276")}},
        {"the Lumivex-10's whole range", 16, [](CByteArray& a) { a[8] = 0, a[9] = 0, a[10] = 0x3D, a[11] = 0x01; },
         L1("[Keep]"), "\t\tShift", {L2("Internal Relay 'Keep' Disignation", "All Keep")}},
        {"counters with only the last byte unset", 19, [](CByteArray& a) { a[14] = 0; },
         L2("Shift Register 'Keep' Disignation", "All Clear"), "\t\tData",
         {L2("Counter 'Clear' Disignation", "All Keep")}},
        {"shift registers and data registers in part", 19,
         [](CByteArray& a) { a[12] = 2, a[13] = 9, a[16] = 0, a[17] = 0, a[18] = 0x13, a[19] = 0x05; },
         L2("Internal Relay 'Keep' Disignation", "All Clear"), "\t[Special",
         {L2("Shift Register 'Keep' Disignation", "R002----R009"), L2("Counter 'Clear' Disignation", "All Keep"),
          L2("Data Register 'Clear' Disignation", "All Clear")}},
        {"stop and reset inputs, stop after a backup error", 19, [](CByteArray& a) { a[6] = 5, a[7] = 17, a[74] = 1; },
         L1("[Run/Stop]"), "\t[Keep]",
         {L2("Stop Input", "I0005"), L2("Reset Input", "I0017"),
          L2("Run/Stop Selection at Memory Backup Error", "Stop")}},
        {"data link master, empty table: 31 stations", 19, master, port2, others,
         [] {
             std::vector<std::string> lines = {L2("Data Link Master"), L3("      Baud Rate", "19200"),
                                               Slave("Slaves", "31")};
             // Station numbers always take two digits, so 9 becomes "Slave09" and 10 stays
             // "Slave10".
             for (int s = 1; s <= 31; ++s)
                 lines.push_back(Slave("Slave" + std::string(s < 10 ? "0" : "") + std::to_string(s) + ": TX:0 RX:0"));
             return lines;
         }()},
        {"data link master up to station 3", 19, [&](CByteArray& a) { master(a), a[39] = 0x25, a[45] = 0x21; },
         port2, others,
         {L2("Data Link Master"), L3("      Baud Rate", "38400"), Slave("Slaves", " 3"), Slave("Slave01: TX:0 RX:0"),
          Slave("Slave02: TX:0 RX:0"), Slave("Slave03: TX:1 RX:2")}},
        {"data link slave at 38400 bit/s with parity bits", 19, [](CByteArray& a) { a[40] = 0x30, a[39] = 0x15, a[42] = 7; },
         port2, others, {L2("Data Link Slave"), L3("Slave No.", " 7"), L2("      Baud Rate", "38400")}},
        {"data link slave at 19200 bit/s", 19, [](CByteArray& a) { a[40] = 0x30, a[39] = 0x1C, a[42] = 12; },
         port2, others, {L2("Data Link Slave"), L3("Slave No.", "12"), L2("      Baud Rate", "19200")}},
        {"an unknown protocol lists the port alone", 19, [](CByteArray& a) { a[36] = 0x40; }, L1("Port1"), "\tPort2", {}},
        {"modem protocol", 19, [](CByteArray& a) { a[40] = 0x01, a[39] = 0x64, a[38] = 10, a[42] = 3; }, port2, others,
         {L2("Modem Protocol"), L2("      Baud Rate", "19200"), L2("      Data Bit", "8"), L2("      Parity", "None"),
          L2("      Stop Bit", "2"), L2("      Receive Time Over", "100"), L2("      Device Number", "3")}},
        {"user protocol", 19, [](CByteArray& a) { a[36] = 0x10, a[35] = 0x08, a[33] = 3; }, L1("Port1"), "\tPort2",
         {L2("User Protocol"), L2("      Baud Rate", "1200"), L2("      Data Bit", "7"), L2("      Parity", "Odd"),
          L2("      Stop Bit", "1"), L2("      Receive Time Over", "500")}},
        {"maintenance with an exchange input", 19, [](CByteArray& a) { a[33] = 12, a[41] = 31; }, L1("Port1"),
         "\tPort2",
         {L2("Maintenance Protocol"), L2("      Baud Rate", "9600"), L2("      Data Bit", "7"),
          L2("      Parity", "Even"), L2("      Stop Bit", "1"), L2("      Receive Time Over", "500"),
          L2("      Device Number", "31"), L2("      Comm. Condition Exchange Input Number", "I0012")}},
        {"high-speed counter with comparison output", 19, [](CByteArray& a) { a[20] = 0xF4, a[21] = 10; },
         L2("Group1 (I0-I2)"), "\t\tGroup2",
         {L3("Two-phase High-speed Counter"), L3("Comparison Output", "USED"), L3("Comparison Output", "Q0010"),
          L3("HSC Reset Input (I2)", "USED")}},
        {"group 4 counts in two phases on the 20Tr", 18, [](CByteArray& a) { a[26] = 0xDC; }, L2("Group 4 (I5)"),
         "\t\tAnalog",
         {L3("Two-phase High-speed Counter"), L3("Comparison Output", "UNUSED"), L3("HSC Reset Input (I2)", "USED")}},
        {"but not on the 24-point model", 19, [](CByteArray& a) { a[26] = 0xDC; }, L2("Group 4 (I5)"), "\t\tAnalog",
         {L3("Single-phase High-speed Counter"), L3("Comparison Output", "UNUSED")}},
        {"a single-phase group", 22, [](CByteArray& a) { a[22] = 0xD8; }, L2("Group2 (I3)"), "\t\tGroup3",
         {L3("Single-phase High-speed Counter"), L3("Comparison Output", "UNUSED")}},
        {"catch input on the falling edge", 19, [](CByteArray& a) { a[24] = 0x85; }, L2("Group3 (I4)"), "\t\tGroup 4",
         {L3("Catch Input"), L3("Catch Input Falling Edge")}},
        {"catch input on the rising edge", 19, [](CByteArray& a) { a[24] = 0x86; }, L2("Group3 (I4)"), "\t\tGroup 4",
         {L3("Catch Input"), L3("Catch Input Rising Edge")}},
        {"interrupt on both edges", 19, [](CByteArray& a) { a[22] = 0x83; }, L2("Group2 (I3)"), "\t\tGroup3",
         {L3("Interrupt Input"), L3("Interrupt at Both Edges")}},
        {"interrupt with edge 0 reads as rising", 19, [](CByteArray& a) { a[22] = 0x80; }, L2("Group2 (I3)"),
         "\t\tGroup3", {L3("Interrupt Input"), L3("Interrupt at Rising Edge")}},
        {"the Lumivex-10's filters, clock and protection", 16,
         [](CByteArray& a) { a[31] = 15, a[84] = 5, a[75] = 3, a[32] = 1; }, L2("Analog Input (I10)", "USED"),
         "\t[Communication]", {}},
        {"filters, clock and protection", 16, [](CByteArray& a) { a[31] = 15, a[84] = 5, a[75] = 3; },
         L2("Input Filter"), "<end>",
         {L3("Group1 (I0)", "3 ms"), L3("Group2 (I1)", "3 ms"), L3("Group3 (I2, I3)", "3 ms"),
          L3("Group 4 (I4-I5)", "15 ms"), L2("Clock Cartridge Adjustment", "5"), L2("Protect User Program"),
          L3("Protect Mode", "Read/Write Protected")}},
    };
    for (const TListingCase& c : cases) {
        // A fresh default block for each case keeps one case's edits from leaking into the next.
        CByteArray area = Defaults(c.model);
        c.change(area);
        const std::vector<std::string> lines = Lines(TesrinFunctionAreaListingText(area, c.model));
        // Only the named section is compared, so an edit that also alters another part of the
        // listing goes unnoticed here. The case's description is printed on a mismatch, and the
        // loop carries on with the rest.
        EXPECT_EQ(Section(lines, c.heading, c.until), c.expected) << c.what;
    }
}

TEST(TesrinFunctionArea, HeadLinesByModelAndSize)
{
    // The capacity is the program size from bytes 3 to 5, low byte first, plus a fixed amount.
    // 0x10 0x27 0 is 10000, listed as 10968, and 0 0 1 is 65536, listed as 66504, both with 968
    // added; the model 16 row adds 432 to its 256. The type name follows byte 2 and not the model
    // argument: the row with model 20 and byte 18 prints the 20Pt.(Tr) name, and 21 prints the
    // bare family name.
    const struct {
        unsigned char plcModel;
        uint8_t byte2;
        uint8_t size[3];
        std::string capacity, type;
    } cases[] = {
        {19, 19, {0, 0, 0}, "968", "Lumivex-24Pt."},
        {16, 16, {0, 1, 0}, "688", "Lumivex-10Pt."},
        {20, 18, {0x10, 0x27, 0}, "10968", "Lumivex-20Pt.(Tr)"},
        {22, 22, {0, 0, 1}, "66504", "Lumivex-20Pt.(Ry)"},
        {19, 17, {0, 0, 0}, "968", "Lumivex-16Pt."},
        {19, 20, {0, 0, 0}, "968", "Lumivex-40Pt."},
        {19, 21, {0, 0, 0}, "968", "Lumivex"},
    };
    for (const auto& c : cases) {
        CByteArray area = Defaults(c.plcModel);
        // Overwritten after the defaults are made, so that the block can name another model than
        // the PLC object it is listed for.
        area[2] = c.byte2;
        std::copy(c.size, c.size + 3, area.begin() + 3);
        const std::vector<std::string> lines = Lines(TesrinFunctionAreaListingText(area, c.plcModel));
        // Stops the test before the two heading lines are indexed in a listing that is too short.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], L1("      Program Capacity", c.capacity)) << int(c.byte2);
        EXPECT_EQ(lines[1], L1("      PLC TYPE", c.type)) << int(c.byte2);
    }

    // A short block lists its missing bytes as 0 and reads nothing beyond its end.
    const std::vector<std::string> shortLines = Lines(TesrinFunctionAreaListingText(CByteArray(3, 0xFF), 19));
    // The block's own byte 2 is 0xFF, which matches no model, so only the family name is printed.
    EXPECT_EQ(shortLines[1], L1("      PLC TYPE", "Lumivex"));
    // The stop input comes from byte 6, past the three bytes present, and therefore reads as input
    // 0.
    EXPECT_EQ(shortLines[3], L2("Stop Input", "I0000"));
}

// The listing command of the ladder window: written beside the ladder and opened in the viewer.
TEST(TesrinFunctionArea, ListingFileIsReplacedAndOpened)
{
    TTempFolder folder;
    const std::string path = folder.File("plant.FAS");
    TTempFolder::Write(path, "an older, longer listing that must not survive in any part\n");
    auto plc = Lumivex(19);
    CByteArray area = Defaults(19);

    // The recorder is shared by the whole test program, so its logs are emptied before each step
    // whose calls are checked.
    Recorder().ClearHelpAndViewerLogs();
    // The write's result is handed to OpenWrittenListing together with the path; its return value
    // and the viewer log show whether the file was opened.
    EXPECT_TRUE(OpenWrittenListing(WriteTesrinFunctionAreaListing(path, area, *plc), path));
    EXPECT_EQ(TTempFolder::Read(path), GoldenListing());
    EXPECT_EQ(Recorder().ViewerLog(), std::vector<std::string>{path});
    EXPECT_EQ(folder.EntryCount(), 1u) << "no temporary file left beside the listing";

    // The PLC's own listing operation writes the same file and opens nothing.
    Recorder().ClearHelpAndViewerLogs();
    // Byte 75 selects the protect mode: 1 here, while the value 3 in the settings table lists as
    // "Read/Write Protected".
    area[75] = 1;
    plc->ListingFunctionAreaSettings(path, &area);
    EXPECT_NE(TTempFolder::Read(path).find("Write Protected"), std::string::npos);
    EXPECT_TRUE(Recorder().ViewerLog().empty());
    // A null block has to be tolerated. The call only needs to return; nothing is compared after
    // it.
    plc->ListingFunctionAreaSettings(path, nullptr);
}

TEST(TesrinFunctionArea, ListingThatCannotBeWrittenIsReportedAndNotOpened)
{
    TTempFolder folder;
    // The subfolder is never created, so opening the file for writing fails and the system's text
    // for that error ends up in the message.
    const std::string path = folder.File("missing-folder/plant.FAS");
    auto plc = Lumivex(19);

    Recorder().ClearHelpAndViewerLogs();
    TScriptedMessageBoxes boxes;
    // The answer is queued before the call because the error box comes up inside it.
    boxes.Answer(mrOk);
    EXPECT_FALSE(OpenWrittenListing(WriteTesrinFunctionAreaListing(path, Defaults(19), *plc), path));
    EXPECT_TRUE(Recorder().ViewerLog().empty());
    // Exactly one box, checked with ASSERT since Last() is read next.
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Error writing file '" + path + "'\n\nNo such file or directory");
    EXPECT_EQ(boxes.Last().icon, miError);
}

// The dialog layer for tests: records what each dialog was given and answers as told.
class TRecordingTesrinDialogs : public ITesrinDialogs {
public:
    // The current layer is saved in the initialiser list, before the body installs this object;
    // the other way round it would save itself. The destructor puts the saved layer back, so
    // nested recorders must go out of scope in reverse order, as locals do.
    TRecordingTesrinDialogs() : previous_(&GetTesrinDialogs()) { SetTesrinDialogs(this); }
    ~TRecordingTesrinDialogs() override { SetTesrinDialogs(previous_); }

    // Each of the three overrides logs its name and the pointers it was given, shows nothing, and
    // returns answer as the dialog's result.
    int RunFunctionAreaSettings(TForm*, CLadder* ladder, CTesrin* plc) override
    {
        calls.push_back({"function area", ladder, plc});
        return answer;
    }
    int RunHardwareSettings(TForm*, CLadder* ladder, CTesrin* plc) override
    {
        calls.push_back({"hardware", ladder, plc});
        return answer;
    }
    // The part-write request itself is not recorded, only that the dialog was asked for.
    int RunProgramPartWrite(TForm*, CLadder* ladder, CTesrin* plc, const TPartWriteRequest&) override
    {
        calls.push_back({"part write", ladder, plc});
        return answer;
    }

    // The pointers are not owned. They are kept to compare addresses and may be null.
    struct TCall {
        std::string dialog;
        CLadder* ladder;
        CTesrin* plc;
    };
    std::vector<TCall> calls;
    // Read at the time of each call, so a test can change it between two dialogs.
    int answer = 1;

private:
    // Not owned; it has to outlive this object, because the destructor installs it again.
    ITesrinDialogs* previous_;
};

TEST(TesrinFunctionArea, DialogsRunThroughTheInstalledLayer)
{
    CLadder ladder(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
    auto plc = Lumivex(22);
    // The dialogs the tests' start installed are put back at the end.
    ITesrinDialogs* installed = &GetTesrinDialogs();
    // Takes the layer away to show that both operations then return 0 instead of failing.
    SetTesrinDialogs(nullptr);
    EXPECT_EQ(plc->FunctionAreaSettings(nullptr, &ladder), 0) << "nothing installed: nothing shown";
    EXPECT_EQ(plc->PLCHardwareSettings(nullptr, &ladder), 0);
    // Must come before the recorder is built: the recorder saves whatever layer is current and
    // restores that one at the end.
    SetTesrinDialogs(installed);

    TRecordingTesrinDialogs dialogs;
    EXPECT_EQ(plc->FunctionAreaSettings(nullptr, &ladder), 1);
    // A second value shows that the result really comes from the layer and is not a constant 1.
    dialogs.answer = 2;
    EXPECT_EQ(plc->PLCHardwareSettings(nullptr, &ladder), 2);
    EXPECT_EQ(plc->PLCHardwareSettings(nullptr, nullptr), 2) << "the hardware dialog needs no ladder";
    EXPECT_EQ(plc->FunctionAreaSettings(nullptr, nullptr), 0) << "no ladder: no function area to edit";
    // Four operations were run but three reached the layer; the function area call without a
    // ladder returned 0 by itself.
    ASSERT_EQ(dialogs.calls.size(), 3u);
    EXPECT_EQ(dialogs.calls[0].dialog, "function area");
    EXPECT_EQ(dialogs.calls[0].ladder, &ladder);
    EXPECT_EQ(dialogs.calls[0].plc, plc.get());
    EXPECT_EQ(dialogs.calls[1].dialog, "hardware");
    EXPECT_EQ(dialogs.calls[1].plc, plc.get());
    // The third entry is the hardware call without a ladder: the null is passed on unchanged.
    EXPECT_EQ(dialogs.calls[2].ladder, nullptr);
}

} // namespace
