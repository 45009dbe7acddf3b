/*
 * Checks the 18-byte settings block of the Norvet series from its default values through the field
 * readers and the printed listing to the listing file and the settings dialog. Tests of the
 * contents start from a default block, overwrite single bytes and compare the text made from them.
 * The expected lines are built with the listing's column layout, and the real text is cut at each
 * CR LF so that a difference can be traced to one line. The file and dialog tests depend on shared
 * state, the recorder of opened viewers and the registered dialog runner, which has to be set up
 * before the call under test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "families/norvet/norvet_function_area.h"
#include "families/norvet/norvet_models.h"
#include "ladder/ladder.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "support/temp_folder.h"
#include "support/ui_recorder.h"
#include "support/scripted_message_boxes.h"
#include "plc/listing_viewer.h"

namespace {

// "\t%-50s%15s\r\n" and "\t%-50s\r\n".
std::string Setting(const std::string& label, const std::string& value)
{
    // Widths are counted in bytes, not in visible characters, so each three-byte bracket in the
    // FUN10 labels uses up three of the 50 columns.
    std::string line = "\t" + label;
    // The 1 stands for the tab. Without the max, resize would cut a label longer than 50, which
    // the format keeps whole.
    line.resize(1 + std::max<size_t>(50, label.size()), ' ');
    // The size is tested first because 15 - value.size() is unsigned and would wrap to a huge
    // count for a longer value.
    return line + std::string(value.size() < 15 ? 15 - value.size() : 0, ' ') + value + "\r\n";
}

// A line without a value still has its label padded to 50 columns, so the trailing blanks are part
// of the expected text.
std::string Heading(const std::string& label)
{
    std::string line = "\t" + label;
    line.resize(1 + std::max<size_t>(50, label.size()), ' ');
    return line + "\r\n";
}

// Each element keeps its CR LF, so comparing elements also checks the line ends.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // start moves behind each line end in turn, so after the loop it equals the text size only if
    // nothing follows the last CR LF. An empty text gives no lines and passes.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end + 2 - start));
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

// The array goes in empty, since the initialization itself brings it to 18 bytes.
CByteArray NorvetDefaults()
{
    CByteArray area;
    NorvetInitializeFunctionArea(area, "Norvet");
    return area;
}

// The viewer launches that the application recorded since the test began.
class TViewerLog {
public:
    // The log outlives a single test, so it is emptied here. Create the object before the call
    // under test, or the launch to be checked is erased with the old ones.
    TViewerLog() { Recorder().ClearHelpAndViewerLogs(); }
    const std::vector<std::string>& Opened() const { return Recorder().ViewerLog(); }
};

// The model shows only in byte 2, which is 0 for Norvet and 1 for Halvic; the other default bytes
// are the same.
TEST(NorvetFunctionArea, DefaultsOfBothModels)
{
    const CByteArray norvet = {0, 0, 0, 0, 255, 255, 255, 255, 0, 15, 85, 10, 255, 50, 22, 0, 0, 0};
    // Longer than the block and filled with a value that is no default, so a missing resize or a
    // byte left unwritten would show.
    CByteArray area(40, 0xAA);
    NorvetInitializeFunctionArea(area, "Norvet");
    EXPECT_EQ(area, norvet);

    CByteArray halvic = norvet;
    halvic[2] = 1;
    NorvetInitializeFunctionArea(area, "Halvic");
    EXPECT_EQ(area, halvic);
}

// The reverse of the octal bit numbering: the code is split into groups of eight, and the group is
// written before the digit. Code 13 is 1 * 8 + 5 and reads as 15; code 230 is 28 * 8 + 6 and reads
// as 286.
TEST(NorvetFunctionArea, InputCodesReadBackAsNumbers)
{
    const struct {
        unsigned number, code;
    } cases[] = {{0, 0}, {7, 7}, {10, 8}, {15, 13}};
    for (const auto& c : cases) {
        EXPECT_EQ(NorvetInputCodeToNumber(c.code), c.number);
    }
    EXPECT_EQ(NorvetInputCodeToNumber(230), 286u);
}

// A reader returns a state and puts text out only where a number has to be shown. For the keep
// settings, 1 means all, 0 none and 2 up to the number in the text. The limits follow from the
// last element: relay code 231 is 28 * 8 + 7, which is M287, so 231 keeps all, 230 keeps up to
// M0286, and 232 or more keeps none.
TEST(NorvetFunctionArea, FieldTexts)
{
    using TField = int (*)(const CByteArray&, std::string&);
    const struct {
        const char* what;
        TField field;
        int index;
        uint8_t value;
        int result;
        const char* text;
    } cases[] = {
        {"no stop input", NorvetFun01StopInputNumber, 4, 255, 0, ""},
        {"stop input code 13", NorvetFun01StopInputNumber, 4, 13, 1, "I0015"},
        {"reset input code 8", NorvetFun02ResetInputNumber, 5, 8, 1, "I0010"},
        {"reset input code 0", NorvetFun02ResetInputNumber, 5, 0, 1, "I0000"},
        {"all relays keep", NorvetFun03InternalRelayKeepDesignation, 6, 231, 1, ""},
        {"no relay keeps", NorvetFun03InternalRelayKeepDesignation, 6, 232, 0, ""},
        {"relays keep up to M286", NorvetFun03InternalRelayKeepDesignation, 6, 230, 2, "M0286"},
        {"all bits keep", NorvetFun04ShiftRegisterKeepDesignation, 7, 63, 1, ""},
        {"no bit keeps", NorvetFun04ShiftRegisterKeepDesignation, 7, 64, 0, ""},
        {"bits keep up to R62", NorvetFun04ShiftRegisterKeepDesignation, 7, 62, 2, "R062"},
        {"standard mode", NorvetFun05ProcessingModeSelection, 8, 0, 1, ""},
        {"high-speed mode", NorvetFun05ProcessingModeSelection, 8, 1, 0, ""},
        {"catch edges", NorvetFun06EdgeSelectionForCatchInput, 9, 15, 0, ""},
        {"filters", NorvetFun07InputFilterTimeSelection, 10, 85, 0, ""},
        {"loader port", NorvetFun08LoaderPortCommunicationModeSetting, 12, 3, 0, ""},
        {"device number", NorvetFun09PLCAddressForNetworkCommunication, 15, 7, 0, ""},
        {"services", NorvetFun10ControlDataRegisterSetting, 17, 255, 0, ""},
    };
    for (const auto& c : cases) {
        CByteArray area = NorvetDefaults();
        area[static_cast<size_t>(c.index)] = c.value;
        // Filled beforehand, so the cases that expect an empty text prove that the reader clears
        // it.
        std::string text = "stale";
        EXPECT_EQ(c.field(area, text), c.result) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
}

TEST(NorvetFunctionArea, DefaultListingText)
{
    // Already 15 characters wide, so Setting adds no padding of its own.
    const std::string none = "           None";
    // The first three lines are spelled out in full, which also checks the layout that Setting
    // produces for the rest. The capacity for size code 0 is 254, half of the 508-byte image.
    std::string expected =
        "\t      Program Capacity                                        254\r\n"
        "\t      PLC TYPE                                             Norvet\r\n"
        "\tFUN01 Stop Input # (0-15)                                   I----\r\n";
    expected += Setting("FUN02 Reset Input # (0-15)", "I----");
    expected += Setting("FUN03 End Keep IR # (0-287)", "All Clear");
    expected += Setting("FUN04 End Keep SFR # (0-63)", "All Clear");
    expected += Setting("FUN05 PLC Operation Mode", "Standard");
    expected += "\tFUN06 [Catch Inputs]                              \r\n";
    expected += Setting("      Catch Group 1 (G1): I000", "Rising");
    expected += Setting("      Catch Group 2 (G2): I001", "Rising");
    expected += Setting("      Catch Group 3 (G3): I002-I003", "Rising");
    expected += Setting("      Catch Group 4 (G4): I004-I007", "Rising");
    expected += Heading("FUN07 [Input Filter Adjustment]");
    // The default filter byte 85 is 01 01 01 01 in binary, so all four groups have code 1, listed
    // as 3 msec.
    expected += Setting("      Soft Group 1 (G1): I000", "3 msec");
    expected += Setting("      Soft Group 2 (G2): I001", "3 msec");
    expected += Setting("      Soft Group 3 (G3): I002-I003", "3 msec");
    expected += Setting("      Soft Group 4 (G4): I004-I007", "3 msec");
    expected += Setting("      Hard (0-255)", "10");
    expected += Heading("FUN08 [Loader Port Communication Mode]");
    // Default byte 12 is 255, which selects the basic mode; the port format in byte 14 is then not
    // listed.
    expected += Heading("      Basic Setting Mode");
    expected += Setting("      Receive Time Over", "500 msec");
    expected += Setting("FUN09 Communication Device Number", "0");
    expected += Heading("FUN10 [Control Data Registor Service Setting]");
    expected += Setting("      Basic Unit System", none);
    expected += Setting("      Basi Unit Action Mode", none);
    expected += Setting("      General Error Code", none);
    expected += Setting("      User Program Execution Error Code", none);
    expected += Setting("      Adaptive Communication Status/Error Code", none);
    expected += Setting("      Week(Time)", none);
    expected += Setting("      Time\xEF\xBC\x88Time\xEF\xBC\x89", none);
    expected += Setting("      Minite\xEF\xBC\x88Time\xEF\xBC\x89", none);
    expected += Setting("      Second\xEF\xBC\x88Time\xEF\xBC\x89", none);
    expected += Setting("      Scan Time\xEF\xBC\x88Present Value\xEF\xBC\x89", none);

    const std::string text = NorvetFunctionAreaListingText(NorvetDefaults());
    EXPECT_EQ(Lines(text).size(), 33u);
    EXPECT_EQ(text, expected);
}

// Moves the settings away from their defaults, so that a line reading the wrong byte or bit would
// show another value.
TEST(NorvetFunctionArea, ListingOfChangedSettings)
{
    CByteArray area = NorvetDefaults();
    area[2] = 1;      // Halvic
    area[3] = 2;      // 2044-byte image
    // The listing gives half of the image size, 2044 / 2 = 1022.
    area[4] = 13;     // stop input I15
    area[5] = 8;      // reset input I10
    area[6] = 231;    // all relays keep
    area[7] = 62;     // bits up to R62 keep
    area[8] = 1;      // high speed
    area[9] = 0x0A;   // groups 2 and 4 rising
    area[10] = 0xE4;  // 0, 3, 7 and 10 msec
    // Two bits for each group, lowest pair first: 0xE4 is 11 10 01 00 in binary, which gives
    // groups 1 to 4 the codes 0, 1, 2 and 3.
    area[11] = 255;
    area[12] = 3;     // arbitrary setting mode
    area[13] = 20;
    // Counted in units of 10 msec, so 20 is listed as 200 msec.
    area[14] = 0x75;  // 4800, parity 2 (even), 8 data bits, 2 stop bits, CR
    // Parity sits in bits 3 and 4: 0x75 >> 3 is 14, and its low two bits are 2. Bit 7 selects the
    // terminator and is clear here.
    area[15] = 31;
    area[16] = 0x02;  // scan time
    // The ten services of FUN10 run through two bytes in listing order, the first eight in byte 17
    // and the last two here, so bit 1 is the tenth.
    area[17] = 0x81;  // basic unit system and minute

    const std::vector<std::string> lines = Lines(NorvetFunctionAreaListingText(area));
    // Arbitrary mode adds five lines, baud rate to terminator code, to the 33 of the default
    // listing.
    ASSERT_EQ(lines.size(), 38u);
    const std::string exist = "          Exist", none = "           None";
    const std::vector<std::string> expected = {
        Setting("      Program Capacity", "1022"),
        Setting("      PLC TYPE", "Halvic"),
        Setting("FUN01 Stop Input # (0-15)", "I0015"),
        Setting("FUN02 Reset Input # (0-15)", "I0010"),
        Setting("FUN03 End Keep IR # (0-287)", "All Keep"),
        Setting("FUN04 End Keep SFR # (0-63)", "R062"),
        Setting("FUN05 PLC Operation Mode", "High Speed"),
        Heading("FUN06 [Catch Inputs]"),
        Setting("      Catch Group 1 (G1): I000", "Falling"),
        Setting("      Catch Group 2 (G2): I001", "Rising"),
        Setting("      Catch Group 3 (G3): I002-I003", "Falling"),
        Setting("      Catch Group 4 (G4): I004-I007", "Rising"),
        Heading("FUN07 [Input Filter Adjustment]"),
        Setting("      Soft Group 1 (G1): I000", "0 msec"),
        Setting("      Soft Group 2 (G2): I001", "3 msec"),
        Setting("      Soft Group 3 (G3): I002-I003", "7 msec"),
        Setting("      Soft Group 4 (G4): I004-I007", "10 msec"),
        Setting("      Hard (0-255)", "255"),
        Heading("FUN08 [Loader Port Communication Mode]"),
        Heading("      Arbitrary Setting Mode"),
        Setting("      Receive Time Over", "200 msec"),
        Setting("      Baud Rate", "4800"),
        Setting("      Parity", "    Even Number"),
        Setting("      Data Bit", "8 bit"),
        Setting("      Stop Bit", "2 bit"),
        Setting("      Terminator Code", "CR"),
        Setting("FUN09 Communication Device Number", "31"),
        Heading("FUN10 [Control Data Registor Service Setting]"),
        Setting("      Basic Unit System", exist),
        Setting("      Basi Unit Action Mode", none),
        Setting("      General Error Code", none),
        Setting("      User Program Execution Error Code", none),
        Setting("      Adaptive Communication Status/Error Code", none),
        Setting("      Week(Time)", none),
        Setting("      Time\xEF\xBC\x88Time\xEF\xBC\x89", none),
        Setting("      Minite\xEF\xBC\x88Time\xEF\xBC\x89", exist),
        Setting("      Second\xEF\xBC\x88Time\xEF\xBC\x89", none),
        Setting("      Scan Time\xEF\xBC\x88Present Value\xEF\xBC\x89", exist),
    };
    for (size_t i = 0; i < expected.size() && i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

// A code without a word of its own is listed as "Code" and its number. Format 0x1E has parity bits
// 11 and gives "Code 3"; 0x80 has only the terminator bit set, so its baud rate is "Code 0".
TEST(NorvetFunctionArea, LoaderPortValuesWithoutAWordOfTheirOwn)
{
    CByteArray area = NorvetDefaults();
    // The default 255 would select the basic mode, and the lines looked up below would not be in
    // the listing.
    area[12] = 0;
    const struct {
        uint8_t format;
        int line;
        std::string text;
    } cases[] = {
        {0x06, 22, Setting("      Parity", "           None")},
        {0x0E, 22, Setting("      Parity", "     Odd Number")},
        {0x1E, 22, Setting("      Parity", "         Code 3")},
        {0x80, 21, Setting("      Baud Rate", "         Code 0")},
        {0x86, 25, Setting("      Terminator Code", "CR/LF")},
    };
    for (const auto& c : cases) {
        area[14] = c.format;
        const std::vector<std::string> lines = Lines(NorvetFunctionAreaListingText(area));
        ASSERT_GT(lines.size(), static_cast<size_t>(c.line));
        EXPECT_EQ(lines[static_cast<size_t>(c.line)], c.text) << int(c.format);
    }
}

// Zero is not the same as the default here: stop input code 0 names input I0000, while no stop
// input is 255. An empty block is therefore listed with a stop input.
TEST(NorvetFunctionArea, ShortAreaListsMissingBytesAsZero)
{
    CByteArray zeros(18, 0);
    EXPECT_EQ(NorvetFunctionAreaListingText({}), NorvetFunctionAreaListingText(zeros));
    std::string text;
    EXPECT_EQ(NorvetFun01StopInputNumber({}, text), 1);
    EXPECT_EQ(text, "I0000");
}

TEST(NorvetFunctionArea, ListingFileReplacesTheOldOneAndOpensInTheViewer)
{
    TTempFolder folder;
    const std::string path = folder.File("plant.FAS");
    // The stream is a temporary, so the old file is closed at the end of this statement, before
    // the listing is written over it.
    std::ofstream(path) << "an older, longer listing that must not survive in any part\n";

    TViewerLog viewer;
    // The writer's result is passed on to OpenWrittenListing, which starts the viewer only after a
    // successful write.
    EXPECT_TRUE(OpenWrittenListing(WriteNorvetFunctionAreaListing(path, NorvetDefaults()), path));
    EXPECT_EQ(TTempFolder::Read(path), NorvetFunctionAreaListingText(NorvetDefaults()));
    EXPECT_EQ(viewer.Opened(), std::vector<std::string>{path});
    EXPECT_EQ(folder.EntryCount(), 1u)
        << "no temporary file left beside the listing";
}

TEST(NorvetFunctionArea, ListingThatCannotBeWrittenIsReportedAndNotOpened)
{
    TTempFolder folder;
    // The parent folder does not exist, so the file cannot be created.
    const std::string path = folder.File("missing-folder/plant.FAS");

    TViewerLog viewer;
    TScriptedMessageBoxes boxes;
    boxes.Answer(mrOk);
    // The writer alone only returns false; the single box counted below, after two failed writes,
    // comes from OpenWrittenListing.
    EXPECT_FALSE(WriteNorvetFunctionAreaListing(path, NorvetDefaults()));
    EXPECT_FALSE(OpenWrittenListing(WriteNorvetFunctionAreaListing(path, NorvetDefaults()), path));
    EXPECT_TRUE(viewer.Opened().empty());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Error writing file '" + path + "'\n\nNo such file or directory");
    EXPECT_EQ(boxes.Last().caption, "Error Message");
    EXPECT_EQ(boxes.Last().icon, miError);
}

// The entry point returns 0 without a registered runner or without a ladder, and otherwise passes
// on the runner's own result.
TEST(NorvetFunctionArea, SettingsEntryRunsTheRegisteredDialog)
{
    // Only passed through to the dialog.
    CLadder document;
    std::unique_ptr<CNorvet> norvet(NewNorvet());
    CLadder* ladder = &document;
    CPlc* plc = norvet.get();
    // Setting a runner returns the one before it, which is kept here so that the last line can put
    // it back for later tests.
    const TNorvetFunctionAreaDialogRunner installed = SetNorvetFunctionAreaDialogRunner(nullptr);
    EXPECT_EQ(NorvetFunctionAreaSettings(nullptr, ladder, plc), 0) << "no dialog registered";

    CLadder* seenLadder = nullptr;
    CPlc* seenPlc = nullptr;
    // The function refers to local variables of this test, so it must not stay registered after
    // the test ends.
    SetNorvetFunctionAreaDialogRunner([&](TForm*, CLadder* l, CPlc* p) {
        seenLadder = l;
        seenPlc = p;
        return 1;
    });
    EXPECT_EQ(NorvetFunctionAreaSettings(nullptr, ladder, plc), 1);
    EXPECT_EQ(seenLadder, ladder);
    EXPECT_EQ(seenPlc, plc);
    EXPECT_EQ(NorvetFunctionAreaSettings(nullptr, nullptr, plc), 0) << "no ladder";
    SetNorvetFunctionAreaDialogRunner(installed);
}

} // namespace
