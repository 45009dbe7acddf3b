// The ".FAS" listings of the Kvx models against their golden texts, written as the ladder window's
// listing command writes them and opened in the (recorded) viewer.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "families/kvx/kvx_models.h"
#include "platform/system/message_box.h"
#include "support/temp_folder.h"
#include "platform/ui/application.h"
#include "support/ui_recorder.h"
#include "support/scripted_message_boxes.h"

namespace {

// Each case makes a model, fills the function area with that model's defaults, overwrites a few
// bytes and has the PLC object write the listing into a temporary folder. The text read back is
// compared with a golden string, and its line ends and label width are checked separately. Two
// further tests cover paths that cannot be written and a code that has no text of its own. Opening
// the viewer and reporting a failure are left to the caller, so the recorded logs must stay empty.
const char* const kJorvanCDefault =
#include "golden/jorvan_c_default.inc"
    ;
// The included file forms the whole initialiser, so it must expand to string literals. The goldens
// hold bare line feeds, because carriage returns are taken out of the listing before the
// comparison.
const char* const kJorvanCEdges =
#include "golden/jorvan_c_edges.inc"
    ;
const char* const kJorvanCEdges2 =
#include "golden/jorvan_c_edges2.inc"
    ;
const char* const kPellicDefault =
#include "golden/pellic_default.inc"
    ;
const char* const kPellicEdges =
#include "golden/pellic_edges.inc"
    ;
const char* const kPellicEdges2 =
#include "golden/pellic_edges2.inc"
    ;
const char* const kTamselDefault =
#include "golden/tamsel_default.inc"
    ;
const char* const kTamselEdges =
#include "golden/tamsel_edges.inc"
    ;
const char* const kJorvanADefault =
#include "golden/jorvan_a_default.inc"
    ;
const char* const kJorvanAEdges =
#include "golden/jorvan_a_edges.inc"
    ;

using TListedBytes = std::vector<std::pair<int, int>>;

struct TListingCase {
    const char* what;
    std::unique_ptr<CKvxSeriesPlc> (*make)();
    // Pairs of byte index and value, applied over the model's defaults; an empty list tests the
    // defaults alone.
    TListedBytes bytes;
    const char* golden;
    std::size_t lines;
};

// The function pointer in the table needs one exact return type, so these wrappers convert each
// factory's result to the base pointer.
std::unique_ptr<CKvxSeriesPlc> MakeJorvanC() { return NewJorvanC(); }
std::unique_ptr<CKvxSeriesPlc> MakeJorvanD() { return NewJorvanD(); }
std::unique_ptr<CKvxSeriesPlc> MakePellic() { return NewPellic(); }
std::unique_ptr<CKvxSeriesPlc> MakeTamsel() { return NewTamsel(); }
std::unique_ptr<CKvxSeriesPlc> MakeJorvanA() { return NewJorvanA(); }
std::unique_ptr<CKvxSeriesPlc> MakeJorvanB() { return NewJorvanB(); }

// Some values span two bytes, high byte first: 1 and 244 in bytes 114 and 115 make 256 + 244 =
// 500. The JorvanD case puts 17, JorvanC's model code, into byte 16 in place of its own 19, which
// is why it can share JorvanC's golden text.
const TListingCase kCases[] = {
    {"JorvanC defaults", MakeJorvanC, {}, kJorvanCDefault, 22},
    {"JorvanC edges", MakeJorvanC,
     {{4, 0x8F}, {5, 0x81}, {6, 240}, {7, 100}, {8, 50}, {10, 1}, {21, 0}, {22, 20}, {24, 0}, {25, 0xD5}, {37, 1},
      {40, 3}, {42, 0}, {43, 0xD2}, {44, 1}, {45, 120}, {46, 15}, {48, 0}, {49, 12}, {57, 0}, {58, 20}, {60, 1},
      {61, 0}, {64, 2}, {67, 85}, {70, 33}, {112, 255}, {114, 1}, {115, 244}},
     kJorvanCEdges, 22},
    {"JorvanC keep codes", MakeJorvanC,
     {{6, 160}, {7, 224}, {8, 103}, {40, 2}, {57, 1}, {58, 0}, {64, 1}, {67, 86}}, kJorvanCEdges2, 22},
    // The JorvanD lists as a JorvanC (its own name comes from the block).
    {"JorvanD block in the JorvanC listing", MakeJorvanD, {{16, 17}}, kJorvanCDefault, 22},
    {"Pellic defaults", MakePellic, {}, kPellicDefault, 15},
    {"Pellic edges", MakePellic, {{6, 160}, {7, 100}, {8, 45}, {27, 0x03}, {28, 0xE9}, {34, 10}, {37, 1}, {112, 7}},
     kPellicEdges, 15},
    {"Pellic above its keep codes", MakePellic, {{6, 240}, {7, 129}, {8, 10}, {27, 0}, {28, 5}, {34, 2}},
     kPellicEdges2, 15},
    {"Tamsel defaults", MakeTamsel, {}, kTamselDefault, 20},
    {"Tamsel edges", MakeTamsel,
     {{8, 45}, {7, 128}, {6, 10}, {28, 25}, {31, 99}, {34, 160}, {40, 1}, {44, 1}, {45, 120}, {46, 15}, {52, 9}},
     kTamselEdges, 20},
    {"JorvanA defaults", MakeJorvanA, {}, kJorvanADefault, 19},
    {"JorvanB block in the JorvanA listing", MakeJorvanB,
     {{8, 44}, {7, 5}, {6, 240}, {24, 0}, {25, 0xD2}, {40, 2}, {52, 121}, {112, 12}}, kJorvanAEdges, 19},
};

std::string WithoutCarriageReturns(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

TEST(KvxListings, EachModelWritesItsListingForItsCallerToOpen)
{
    TTempFolder folder;
    for (const TListingCase& c : kCases) {
        std::unique_ptr<CKvxSeriesPlc> plc = c.make();
        CByteArray area;
        plc->InitializeFunctionAreaSettings(&area);
        // The defaults have to come first, because InitializeFunctionAreaSettings rewrites the
        // whole block and would wipe these values.
        for (const auto& [index, value] : c.bytes)
            area[static_cast<std::size_t>(index)] = static_cast<uint8_t>(value);
        // As the ladder window's listing command does: the ladder's path with ".FAS".
        const std::string path = folder.File("plant.FAS");
        Recorder().ClearHelpAndViewerLogs();
        // The cases share one path, so each listing must replace the one before; leftovers would
        // upset both the comparison and the line count.
        plc->ListingFunctionAreaSettings(path, &area);
        const std::string text = TTempFolder::Read(path);
        EXPECT_EQ(WithoutCarriageReturns(text), c.golden) << c.what;
        // Every line ends in CR LF; a label field is 50 wide after the tab.
        std::size_t lines = 0;
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
            EXPECT_EQ(text[at - 1], '\r') << c.what;
            ++lines;
        }
        EXPECT_EQ(lines, c.lines) << c.what;
        // One tab plus 50 characters makes 51: the label takes 22 and blanks fill the other 28.
        EXPECT_EQ(text.substr(0, 51), "\tFUN01 Program capacity                            ") << c.what;
        // The dialog or the window that asked opens it, once.
        EXPECT_TRUE(Recorder().ViewerLog().empty()) << c.what;
    }
}

TEST(KvxListings, AListingThatCannotBeWrittenLeavesNothingBehind)
{
    TTempFolder folder;
    std::unique_ptr<CKvxSeriesPlc> plc(NewJorvanC());
    CByteArray area;
    plc->InitializeFunctionAreaSettings(&area);
    // A folder that is a file, and a listing name taken by a folder (even root cannot write there).
    TTempFolder::Write(folder.File("notes"), "not a folder");
    std::filesystem::create_directory(folder.File("plant.FAS"));
    for (const std::string& path : {folder.File("notes/plant.FAS"), folder.File("plant.FAS")}) {
        // A new script for each path, so that the count of boxes starts at zero.
        TScriptedMessageBoxes boxes;
        Recorder().ClearHelpAndViewerLogs();
        plc->ListingFunctionAreaSettings(path, &area);
        EXPECT_EQ(boxes.Count(), 0u) << path;   // the caller reports it
        EXPECT_TRUE(Recorder().ViewerLog().empty()) << path;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("plant.FAS")));
    // The two entries are the file "notes" and the folder "plant.FAS" made above.
    EXPECT_EQ(folder.EntryCount(), 2u);   // no temporary file left behind
}

TEST(KvxListings, TheUnmappedCodesAreListedAsNumbers)
{
    TTempFolder folder;
    std::unique_ptr<CKvxSeriesPlc> plc(NewTamsel());
    CByteArray area;
    plc->InitializeFunctionAreaSettings(&area);
    area[40] = 200;
    plc->ListingFunctionAreaSettings(folder.File("x.FAS"), &area);
    const std::string text = TTempFolder::Read(folder.File("x.FAS"));
    // The label has 29 characters, so 21 blanks fill its field of 50; the value follows as twelve
    // blanks and the plain number.
    EXPECT_NE(text.find("FUN36 Output setting on error" + std::string(21, ' ') + std::string(12, ' ') + "200\r\n"),
              std::string::npos);
}

} // namespace
