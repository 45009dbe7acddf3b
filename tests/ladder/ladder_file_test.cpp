// The ladder and symbol files: layout, round trips, damaged files, function-area rules and the
// format tests.
#include <gtest/gtest.h>

#include <filesystem>

#include "doc_test_support.h"
#include "families/plc_factory.h"
#include "families/norvet/norvet_models.h"
#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"
#include "ladder/ex_data.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/system/file.h"
#include "platform/system/modal_result.h"
#include "support/file_size_limit.h"

using namespace doc_test;

namespace {

// The header up to and including the function area, as a new document of the test family writes it.
TBytes NewDocumentHeader(const std::vector<uint8_t>& functionArea)
{
    // The fields stand in file order, because the tests compare whole files and also patch single
    // bytes at offsets counted from here. Adding or reordering a field moves those offsets.
    TBytes h;
    // U32(7) is the file version. Each text has four bytes in front of it, so the version lies at
    // 5 + (4 + 13) + (4 + 12) = byte 38, where the two tests of older layouts overwrite it.
    h.Raw({0x3A, 0x01, 0x01, 0x00, 0x00}).Str("Created With:").Str("VARNOLT 4.10").U32(7);
    h.Str("PLC Type:").Str("Norvet").U32(0).Str("COM1").U32(0);
    h.Str("Last Compiled:").Str("").Str("Last Transferred:").Str("").Str("Transferred Filename:").Str("");
    // After the text come the current rung as U16(0) and the cursor column and line as U32(0)
    // each. These ten bytes end just before the 0x1111 filler, and
    // ShortFunctionAreaKeepsFamilyDefaultsAndCursorIsClamped finds them by counting back from it.
    h.Str("Last Modified:").Str("").U32(0).U16(0).U32(0).U32(0);
    for (uint32_t v : {0x1111u, 0x2222u, 0x3333u, 0x44u, 0x55u, 0x66u, 0x77u, 1u, 2u, 3u, 4u, 0u, 0x8888u, 0x88u,
                       0x99u, 1u, 0x1111u, 0xEEu, 0xFFu})
        h.U32(v);
    // The function area is stored with its length in front, so a reader can meet an area shorter
    // or longer than its own family's.
    h.Str("Title Page").U32(1).U32(static_cast<uint32_t>(functionArea.size()));
    h.b.insert(h.b.end(), functionArea.begin(), functionArea.end());
    return h;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own folder object
// and may reuse file names. Documents made in a test body are destroyed before env and folder.
class LadderFileTest : public ::testing::Test {
protected:
    TDocEnvironment env;
    TTempFolder folder;
};

} // namespace

// Pins the byte layout: the saved file is compared with one built by hand, then read and saved
// again to show that reading loses nothing.
TEST_F(LadderFileTest, NewDocumentIsWrittenFieldByFieldAndRewritesIdentically)
{
    auto* plc = new TDocPlc();
    auto doc = MakeLadder(plc, {});
    // No such file is on disk yet, so the extension is expected to turn into upper case.
    // CompanionKeepsTheSpellingFoundOnDisk covers the other case.
    doc->SetFilename(folder.File("plant.ldr"));
    EXPECT_EQ(folder.File("plant.LDR"), doc->GetFilename());
    ASSERT_TRUE(doc->WriteLadderFile());

    std::vector<uint8_t> ldr = TTempFolder::ReadBytes(folder.File("plant.LDR"));
    // Both files end with the stamp of the save that wrote them together, which readers of the
    // formats never reach: the symbol file's 13 bytes of an empty table, then the 16 of the stamp.
    const std::vector<uint8_t> sym = TTempFolder::ReadBytes(folder.File("plant.SYM"));
    ASSERT_EQ(29u, sym.size());
    ASSERT_GE(ldr.size(), 16u);
    const std::vector<uint8_t> stamp(ldr.end() - 16, ldr.end());
    EXPECT_EQ(stamp, std::vector<uint8_t>(sym.end() - 16, sym.end()));
    EXPECT_EQ(std::string(stamp.begin(), stamp.begin() + 8), "VNLTPAIR");
    // The stamp is cut off so that the rest can be compared with the hand-built bytes. It is put
    // back further down for the comparison with the second save.
    ldr.resize(ldr.size() - 16);

    // The test family fills its function area with 0x40 + i, so byte 0 is 0x40 and byte 17 is
    // 0x51.
    std::vector<uint8_t> area(18);
    for (int i = 0; i < 18; ++i)
        area[i] = static_cast<uint8_t>(0x40 + i);
    TBytes expected = NewDocumentHeader(area);
    // The rung count. A document made from an empty list still holds one rung.
    expected.U32(1);
    // The rung record as the rung writes it.
    {
        TFile f(folder.File("rung.bin"), fmCreate);
        ASSERT_TRUE(doc->GetRung(0)->WriteStream(f));
    }
    // The record comes from the rung's own WriteStream, so this test checks what surrounds the
    // rungs and their place in the file, not the layout inside a rung. The block above ends first,
    // so the file object is gone before its bytes are read.
    std::vector<uint8_t> rung = TTempFolder::ReadBytes(folder.File("rung.bin"));
    expected.b.insert(expected.b.end(), rung.begin(), rung.end());
    // The tail is 14 bytes: the u16 expansion-data marker, the u32 fudge factor, then width and
    // height as u32. OlderVersionsReadTheirOwnLayout counts back from the end by these sizes.
    expected.U16(0).U32(1);
    expected.U32(static_cast<uint32_t>(doc->GetDocumentSize().width)).U32(static_cast<uint32_t>(doc->GetDocumentSize().height));
    EXPECT_EQ(expected.b, ldr);
    EXPECT_EQ("Title Page", doc->GetTitlePageText());

    // Reopen and save again: the same bytes.
    auto reopened = MakeLadder(new TDocPlc(), {});
    ASSERT_TRUE(reopened->ReadLadderFile(lftVarnolt, folder.File("plant.LDR")));
    EXPECT_EQ(1, reopened->GetItemsInContainer());
    // No SetFilename is needed here: a successful read is expected to take over the name of the
    // file, so this save goes over the same pair.
    ASSERT_TRUE(reopened->WriteLadderFile());
    // The old stamp must fit the second save too, so an unchanged document has to produce the same
    // stamp again. A time or a save counter in it would break this check.
    ldr.insert(ldr.end(), stamp.begin(), stamp.end());
    EXPECT_EQ(ldr, TTempFolder::ReadBytes(folder.File("plant.LDR")));
    EXPECT_EQ(sym, TTempFolder::ReadBytes(folder.File("plant.SYM")));
}

// Sends one program with many kinds of elements and settings through a save and a read. The named
// fields are checked one by one, and the byte comparison at the end catches a difference in stored
// data that no single check looks at.
TEST_F(LadderFileTest, MixedProgramRoundTrips)
{
    std::unique_ptr<CNorvet> plc = NewNorvet();
    plc->GetHardwareSettingsData()->assign({1, 2, 3, 4});
    plc->SetDeviceNumber(7);
    plc->SetComPort(std::string("COM3"));
    // Each inner list is a rung and each entry a coil type with its operands in index order. The
    // types from 1052 up to 1097 that start with "" leave operand 0 empty, so "D0020" of the 1052
    // element is operand 2.
    auto doc = MakeLadder(std::move(plc), {
                                   {{1001, {"I0000"}}, {1002, {"I0001"}}, {1003, {"Q0000"}}},
                                   {{1001, {"I0002"}}, {1019, {"T005", "100"}}},
                                   {{1001, {"I0003"}}, {1023, {"C002", "10"}}},
                                   {{1001, {"M0000"}}, {1030, {"10"}}},
                                   {{1132, {"3"}}},
                                   {{1001, {"I0004"}}, {1052, {"", "D0010", "D0020", "4"}}},
                                   {{1001, {"I0005"}}, {1090, {"", "4", "D0030", "M0100"}}},
                                   {{1001, {"I0006"}}, {1097, {"", "D0040", "D0041"}}},
                               });
    doc->GetRung(1)->SetRungComment("first line\r\nsecond line");
    doc->GetRung(2)->SetIsRungCommented(true);
    doc->GetSymbolTable()->Add("START", "start button", "I0000");
    doc->SetLastCompiled("yesterday");
    // Searches by coil type because a rung also holds elements that the list above does not name,
    // such as the rails, so a place in that list is no index into the rung. Returns the first
    // match or null, which each caller asserts on before using it.
    auto find = [](const CLadder& ladder, int rung, int coilType) -> CRungElement* {
        const CRung* r = ladder.GetRung(static_cast<unsigned short>(rung));
        for (int k = 0; k < r->GetItemsInContainer(); ++k)
            if ((*r)[k]->GetCoilType() == coilType)
                return (*r)[k];
        return nullptr;
    };
    CRungElement* move = find(*doc, 5, 1052);
    ASSERT_NE(nullptr, move);
    // Only flag 0 is set. After the read, flag 0 must be true and flag 1 false, which shows that
    // the flags are stored separately.
    move->SetRepeatFlag(0, true);
    move->SetDataType(CRungElement::dtDoubleWord);
    CRungElement* transmit = find(*doc, 6, 1090);
    ASSERT_NE(nullptr, transmit);
    transmit->SetCommunicationData(0, "\"AB\"");
    transmit->SetCommunicationData(1, "<D0030 2 B");
    // The raw pointer serves only to fill the data in; ownership passes to the document in
    // SetExData below. Each range's quantity equals the number of its presets, 3 and 1, and the
    // ranges differ so that a mix-up between them would show.
    auto* ex = new CExData();
    ex->Range(0).enabled = true;
    ex->Range(0).quantity = 3;
    ex->Range(0).presets = {1, 2, 3};
    ex->Range(1).quantity = 1;
    ex->Range(1).presets = {9};
    doc->SetExData(std::unique_ptr<CExData>(ex));
    doc->SetCurrentRung(3);
    doc->RecalculateRungStartPixels();   // as the editor does after every change
    // A name without an extension is enough: the save produces mixed.LDR.
    doc->SetFilename(folder.File("mixed"));
    ASSERT_TRUE(doc->WriteLadderFile());
    std::vector<uint8_t> first = TTempFolder::ReadBytes(folder.File("mixed.LDR"));

    std::unique_ptr<CNorvet> reader = NewNorvet();
    CNorvet* plc2 = reader.get();   // the document owns it
    auto back = MakeLadder(std::move(reader), {});
    ASSERT_TRUE(back->ReadLadderFile(lftVarnolt, folder.File("mixed.LDR")));
    ASSERT_EQ(8, back->GetItemsInContainer());
    EXPECT_EQ(3, back->GetCurrentRungIndex());
    EXPECT_EQ("first line\r\nsecond line", back->GetRung(1)->GetRungComment().GetText());
    EXPECT_TRUE(back->GetRung(2)->IsRungCommented());
    EXPECT_EQ("I0000", back->GetSymbolTable()->GetAllocationNumber("START"));
    EXPECT_EQ("yesterday", back->GetLastCompiled());
    // These settings are read through plc2 because the family object holds them, not the document.
    // The pointer stays good as long as back keeps that object.
    EXPECT_EQ((CByteArray{1, 2, 3, 4}), *plc2->GetHardwareSettingsData());
    EXPECT_EQ(7, plc2->GetDeviceNumber());
    EXPECT_EQ("COM3", plc2->GetComPortString());
    ASSERT_TRUE(back->GetExData());
    EXPECT_EQ((std::vector<uint16_t>{1, 2, 3}), back->GetExData()->Range(0).presets);
    EXPECT_EQ((std::vector<uint16_t>{9}), back->GetExData()->Range(1).presets);

    CRungElement* timer = find(*back, 1, 1019);
    ASSERT_NE(nullptr, timer);
    EXPECT_EQ("T005", timer->GetOperand(0));
    EXPECT_EQ("100", timer->GetOperand(1));
    ASSERT_NE(nullptr, find(*back, 3, 1030));
    EXPECT_EQ("10", find(*back, 3, 1030)->GetOperand(0));
    CRungElement* moveBack = find(*back, 5, 1052);
    ASSERT_NE(nullptr, moveBack);
    EXPECT_TRUE(moveBack->GetRepeatFlag(0));
    EXPECT_FALSE(moveBack->GetRepeatFlag(1));
    EXPECT_EQ(CRungElement::dtDoubleWord, moveBack->GetDataType());
    EXPECT_EQ("D0020", moveBack->GetOperand(2));
    CRungElement* transmitBack = find(*back, 6, 1090);
    ASSERT_NE(nullptr, transmitBack);
    ASSERT_EQ(2, transmitBack->GetCommunicationDataItemsInContainer());
    EXPECT_EQ("<D0030 2 B", transmitBack->GetCommunicationData(1));
    ASSERT_NE(nullptr, find(*back, 7, 1097));
    EXPECT_EQ("D0041", find(*back, 7, 1097)->GetOperand(2));

    // Nothing was changed since the read, so the second save has to reproduce the first file byte
    // for byte, stamp included.
    ASSERT_TRUE(back->WriteLadderFile());
    EXPECT_TRUE(SameBytes(first, TTempFolder::ReadBytes(folder.File("mixed.LDR"))));
}

// A read is all or nothing: when it fails, the user gets one message naming the file, and the
// rungs and file name already in the document stay.
TEST_F(LadderFileTest, TruncatedFileIsRefusedWithItsNameAndTheDocumentStays)
{
    auto doc = MakeLadder(new TDocPlc(), {{{1001, {"X0"}}, {1003, {"Y0"}}}, {{1001, {"X1"}}, {1003, {"Y1"}}}});
    doc->SetFilename(folder.File("cut"));
    ASSERT_TRUE(doc->WriteLadderFile());
    std::vector<uint8_t> whole = TTempFolder::ReadBytes(folder.File("cut.LDR"));
    // With the stamp left on, size() - 4 would cut only into the stamp, which readers never reach,
    // and the program would still be complete. Without it, the last cut takes away the four bytes
    // of the height.
    whole.resize(whole.size() - 16);   // the stamp of the save

    // Cut inside the header, inside the rungs and just before the document size.
    for (std::size_t keep : {std::size_t{3}, whole.size() / 2, whole.size() - 4}) {
        SCOPED_TRACE(keep);
        std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(keep));
        TTempFolder::WriteBytes(folder.File("damaged.LDR"), part);
        // The target has one rung and the damaged file was cut from a program with two, so a
        // partly loaded program could show in the rung count below.
        auto target = MakeLadder(new TDocPlc(), {{{1001, {"A0"}}, {1003, {"B0"}}}});
        target->SetFilename(folder.File("previous.LDR"));
        // The answer has to be set before the read, which shows its message box from inside the
        // call. The log is cleared on every pass so that Count() covers this cut alone.
        MessageBoxes().Answer(mrOk);
        MessageBoxes().ClearLog();
        EXPECT_FALSE(target->ReadLadderFile(lftVarnolt, folder.File("damaged.LDR")));
        ASSERT_EQ(1u, MessageBoxes().Count());
        EXPECT_NE(std::string::npos, MessageBoxes().Last().text.find("damaged.LDR"));
        EXPECT_EQ(1, target->GetItemsInContainer());
        EXPECT_EQ(folder.File("previous.LDR"), target->GetFilename());
    }
}

TEST_F(LadderFileTest, ShortFunctionAreaKeepsFamilyDefaultsAndCursorIsClamped)
{
    auto* plc = new TDocPlc();
    plc->functionAreaSize = 10;
    auto doc = MakeLadder(plc, {{{1001, {"X0"}}, {1003, {"Y0"}}}});
    doc->GetFunctionAreaSettingsData()->assign(10, 0x11);
    doc->SetFilename(folder.File("short"));
    ASSERT_TRUE(doc->WriteLadderFile());

    // Patch the stored current rung to 9 and the cursor to (50, 40): nothing of the program there.
    std::vector<uint8_t> bytes = TTempFolder::ReadBytes(folder.File("short.LDR"));
    // The filler block starts with 0x1111, after the current rung and the cursor.
    std::size_t filler = 0;
    // Looks for 0x1111 followed by the low byte of 0x2222, that is 11 11 00 00 22. The second
    // 0x1111 of the filler is followed by 0xEE, and the function area of 0x11 bytes comes later in
    // the file, so the first match is the right one.
    for (std::size_t i = 0; i + 4 < bytes.size(); ++i)
        if (bytes[i] == 0x11 && bytes[i + 1] == 0x11 && bytes[i + 2] == 0 && bytes[i + 3] == 0 && bytes[i + 4] == 0x22) {
            filler = i;
            break;
        }
    // A filler of 0 means that nothing was found. The check also keeps the unsigned subtractions
    // below from wrapping round.
    ASSERT_GT(filler, 10u);
    // The fields are little-endian, so writing the first byte is enough for small values. Counting
    // back from the filler, the line takes 4 bytes, the column 4 and the current rung 2.
    bytes[filler - 10] = 9;    // current rung (u16)
    bytes[filler - 8] = 50;    // cursor column
    bytes[filler - 4] = 40;    // cursor line
    TTempFolder::WriteBytes(folder.File("short.LDR"), bytes);

    auto* bigger = new TDocPlc();
    bigger->functionAreaSize = 14;
    auto back = MakeLadder(bigger, {});
    ASSERT_TRUE(back->ReadLadderFile(lftVarnolt, folder.File("short.LDR")));
    // The ten stored bytes come first, and bytes 10 to 13 keep the family's defaults 0x4A to 0x4D.
    CByteArray expected(10, 0x11);
    for (int i = 10; i < 14; ++i)
        expected.push_back(static_cast<uint8_t>(0x40 + i));
    EXPECT_EQ(expected, *back->GetFunctionAreaSettingsData());
    // The program has one rung, so the stored index 9 falls back to 0 and the cursor has to land
    // inside that rung.
    EXPECT_EQ(0, back->GetCurrentRungIndex());
    EXPECT_EQ(0, back->GetCurrentInPos().y);
    EXPECT_LT(back->GetCurrentInPos().x, back->GetRung(0)->GetLadderColumns());
}

// When the file holds a larger area than the family uses, the reader picks the family's bytes out
// of the block. Which bytes it takes depends on the family name.
TEST_F(LadderFileTest, LargerFunctionAreaIsRemappedWithinItsBlock)
{
    struct TCase {
        bool kvx;
        int familySize;
        std::size_t stored;
        std::vector<std::pair<std::size_t, uint8_t>> expect;   // function-area byte, value
    };
    // Stored block byte i holds i & 0xFF.
    const TCase cases[] = {
        {false, 18, 252, {{0, 232}, {17, 249}}},
        // Shorter than 232 + S: what the block lacks stays zero.
        {false, 18, 240, {{0, 232}, {7, 239}, {8, 0}, {17, 0}}},
        {true, 118, 300, {{0, 0}, {1, 0}, {2, 51}, {50, 99}, {51, 101}, {99, 149}, {100, 151}, {117, 168}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.stored);
        auto* writer = new TDocPlc();
        // The size has to be set before MakeLadder, because the loop below writes c.stored bytes
        // through [] and needs an area of that length.
        writer->functionAreaSize = static_cast<int>(c.stored);
        auto doc = MakeLadder(writer, {});
        // Each byte holds its own position, so an expected value names the block byte it came
        // from. Values repeat from 256 on, but the expected sources all lie below that.
        for (std::size_t i = 0; i < c.stored; ++i)
            (*doc->GetFunctionAreaSettingsData())[i] = static_cast<uint8_t>(i);
        doc->SetFilename(folder.File("big"));
        ASSERT_TRUE(doc->WriteLadderFile());

        auto* reader = new TDocPlc();
        reader->functionAreaSize = c.familySize;
        reader->name = c.kvx ? "Jorvan (QXC)" : "Norvet";
        auto back = MakeLadder(reader, {});
        ASSERT_TRUE(back->ReadLadderFile(lftVarnolt, folder.File("big.LDR")));
        const CByteArray& area = *back->GetFunctionAreaSettingsData();
        // An assertion rather than an expectation, since the loop below indexes the area without a
        // check of its own.
        ASSERT_EQ(static_cast<std::size_t>(c.familySize), area.size());
        for (auto [at, value] : c.expect)
            EXPECT_EQ(value, area[at]) << "byte " << at;
    }
}

// The part protection has no field of its own in the file; it lies in the function area at bytes
// 620 to 625, which a save must fill and a read must take back.
TEST_F(LadderFileTest, DravonPartProtectionTravelsInTheFunctionArea)
{
    auto* plc = new TDocPlc();
    plc->name = "Dravon";
    plc->functionAreaSize = 768;
    auto doc = MakeLadder(plc, {{{1001, {"X0"}}, {1003, {"Y0"}}}});
    doc->SetPartProtectID(0x12345678);
    // Only 16 bits are stored for the rung, so 0x10003 is written as 03 00 and reads back as 3.
    doc->SetPartProtectRung(0x10003);
    doc->SetFilename(folder.File("dravon"));
    ASSERT_TRUE(doc->WriteLadderFile());
    const CByteArray& area = *doc->GetFunctionAreaSettingsData();
    // Four bytes of ID, low byte first, then two bytes of rung number.
    EXPECT_EQ((CByteArray{0x78, 0x56, 0x34, 0x12, 0x03, 0x00}), CByteArray(area.begin() + 620, area.begin() + 626));

    auto* reader = new TDocPlc();
    reader->name = "Dravon";
    reader->functionAreaSize = 768;
    auto back = MakeLadder(reader, {});
    ASSERT_TRUE(back->ReadLadderFile(lftVarnolt, folder.File("dravon.LDR")));
    EXPECT_EQ(0x12345678u, back->GetPartProtectID());
    EXPECT_EQ(3, back->GetPartProtectRung());
}

TEST_F(LadderFileTest, DravonPartProtectionIsTakenOnlyFromAnAreaThatHoldsIt)
{
    // A 300-byte area ends before bytes 620-625: the family defaults that fill the rest are no
    // protection, and a save writes "none" there again.
    auto* writer = new TDocPlc();
    writer->functionAreaSize = 300;
    auto doc = MakeLadder(writer, {{{1001, {"X0"}}, {1003, {"Y0"}}}});
    doc->SetFilename(folder.File("short"));
    ASSERT_TRUE(doc->WriteLadderFile());

    auto* reader = new TDocPlc();
    reader->name = "Dravon";
    reader->functionAreaSize = 768;
    auto back = MakeLadder(reader, {});
    ASSERT_TRUE(back->ReadLadderFile(lftVarnolt, folder.File("short.LDR")));
    // "None" is an ID of 0xFFFFFFFF and a rung of -1. Written out as four and two bytes, both give
    // the six 0xFF bytes checked below.
    EXPECT_EQ(0xFFFFFFFFu, back->GetPartProtectID());
    EXPECT_EQ(-1, back->GetPartProtectRung());
    ASSERT_TRUE(back->WriteLadderFile());
    const CByteArray& area = *back->GetFunctionAreaSettingsData();
    EXPECT_EQ(CByteArray(6, 0xFF), CByteArray(area.begin() + 620, area.begin() + 626));
}

// The two files are saved as a pair. When the symbol file fails, the ladder file, which could have
// been written, must not be replaced either.
TEST_F(LadderFileTest, FailedSaveKeepsBothPreviousFiles)
{
    auto doc = MakeLadder(new TDocPlc(), {{{1001, {"X0"}}, {1003, {"Y0"}}}});
    doc->SetFilename(folder.File("keep"));
    ASSERT_TRUE(doc->WriteLadderFile());
    std::vector<uint8_t> ldr = TTempFolder::ReadBytes(folder.File("keep.LDR"));
    std::vector<uint8_t> sym = TTempFolder::ReadBytes(folder.File("keep.SYM"));

    // A tag comment too long for the file's text field: the symbol file cannot be written whole.
    doc->GetSymbolTable()->Add("BIG", std::string(0x10000, 'x'), "X0");
    // This makes the new ladder content differ from the saved one. Without it the comparison of
    // keep.LDR below would pass even if the file had been replaced.
    doc->GetRung(0)->SetRungComment("changed");
    MessageBoxes().Answer(mrOk);
    MessageBoxes().ClearLog();
    EXPECT_FALSE(doc->WriteLadderFile());
    ASSERT_EQ(1u, MessageBoxes().Count());
    EXPECT_EQ("Error writing file '" + folder.File("keep.SYM") + "'\n\nNothing was saved: " + folder.File("keep.LDR") +
                  " and " + folder.File("keep.SYM") + " are as they were.",
              MessageBoxes().Last().text);
    EXPECT_EQ(ldr, TTempFolder::ReadBytes(folder.File("keep.LDR")));
    EXPECT_EQ(sym, TTempFolder::ReadBytes(folder.File("keep.SYM")));
    // The folder belongs to this test alone, so anything beyond the .LDR and .SYM pair would be a
    // leftover of the failed save.
    std::size_t files = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(folder.File("")))
        ++files;
    EXPECT_EQ(2u, files);   // no temporary left behind
}

// The reverse of the test before: here the symbol file could be written and the ladder file is the
// one that fails, and again both old files must survive.
TEST_F(LadderFileTest, DiskRefusingTheLadderFileKeepsThePreviousSymbolFileToo)
{
    auto doc = MakeLadder(new TDocPlc(), {{{1001, {"X0"}}, {1003, {"Y0"}}}});
    doc->SetFilename(folder.File("full"));
    ASSERT_TRUE(doc->WriteLadderFile());
    std::vector<uint8_t> ldr = TTempFolder::ReadBytes(folder.File("full.LDR"));
    std::vector<uint8_t> sym = TTempFolder::ReadBytes(folder.File("full.SYM"));

    // The new symbol file fits under the limit, the new ladder file does not.
    doc->GetSymbolTable()->Add("PUMP", "main pump", "X0");
    doc->GetRung(0)->SetRungComment(std::string(4000, 'c'));
    MessageBoxes().Answer(mrOk);
    MessageBoxes().ClearLog();
    // Starts as true so that false can only come from the save. It lives outside the block so that
    // the checks run after the limit is gone.
    bool saved = true;
    {
        // The 4000-character comment alone takes the ladder file past 1000 bytes. The limit has to
        // end with this block, or the last save of the test would fail as well.
        TFileSizeLimit limit(1000);
        saved = doc->WriteLadderFile();
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(1u, MessageBoxes().Count());
    EXPECT_EQ("Error writing file '" + folder.File("full.LDR") + "'\n\nFile too large\n\nNothing was saved: " +
                  folder.File("full.LDR") + " and " + folder.File("full.SYM") + " are as they were.",
              MessageBoxes().Last().text);
    EXPECT_EQ(ldr, TTempFolder::ReadBytes(folder.File("full.LDR")));
    EXPECT_EQ(sym, TTempFolder::ReadBytes(folder.File("full.SYM")));
    std::size_t files = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(folder.File("")))
        ++files;
    EXPECT_EQ(2u, files);

    // With room again the same document saves whole.
    ASSERT_TRUE(doc->WriteLadderFile());
    // A size above 4000 shows that the long comment arrived, and a changed symbol file shows that
    // the new tag did.
    EXPECT_GT(TTempFolder::ReadBytes(folder.File("full.LDR")).size(), 4000u);
    EXPECT_NE(sym, TTempFolder::ReadBytes(folder.File("full.SYM")));
}

TEST_F(LadderFileTest, CompanionKeepsTheSpellingFoundOnDisk)
{
    auto doc = MakeLadder(new TDocPlc(), {});
    // The one-byte contents do not matter, as the save replaces them. The files are there only so
    // that their lower-case names are found on disk.
    TTempFolder::WriteBytes(folder.File("plant.ldr"), {1});
    TTempFolder::WriteBytes(folder.File("plant.sym"), {1});
    doc->SetFilename(folder.File("plant.ldr"));
    ASSERT_TRUE(doc->WriteLadderFile());
    // These two checks tell something only where names differing in case are different files;
    // elsewhere the upper-case names would find the lower-case files.
    EXPECT_FALSE(std::filesystem::exists(folder.File("plant.LDR")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("plant.SYM")));
    EXPECT_EQ(13u + 16u, TTempFolder::ReadBytes(folder.File("plant.sym")).size());
    EXPECT_EQ(DetermineFileFormat(folder.File("plant.ldr")), lftVarnolt);
}

// Each sample is built to meet, or just miss, the conditions for one format, so a changed rule
// shows up under the name of its sample.
TEST_F(LadderFileTest, FileFormatsAreTold)
{
    auto doc = MakeLadder(new TDocPlc(), {});
    doc->SetFilename(folder.File("own"));
    ASSERT_TRUE(doc->WriteLadderFile());

    // The file is six blocks of 57 bytes. The first four make up the 228, which leaves two, and
    // byte 10 holds that number less one.
    std::vector<uint8_t> tamor(57 * 6, 0);
    tamor[10] = 1;   // (342 - 228) / 57 - 1
    // The records start at byte 200 and are 50 bytes long, so this file has two whole ones, at 200
    // and 250. The variants below each spoil one condition.
    std::vector<uint8_t> veld(300, 0);
    veld[200] = 0x12;   // (b & 0x70) == 0x10, second byte below 50
    veld[201] = 49;
    veld[250] = 0x45;   // high nibble 4
    std::vector<uint8_t> veldBad = veld;
    veldBad[250] = 0x85;   // high nibble 8: no VELD record, and not OSTRA either (first byte 0)
    std::vector<uint8_t> veldTail = veld;
    veldTail[199] = 0x20;   // a header whose tail past the settings is not empty
    // 220 bytes leave only 20 of the 50 that a record needs.
    std::vector<uint8_t> veldPart(220, 0);   // a record begun but not whole, and no whole one
    veldPart[200] = 0x45;
    std::vector<uint8_t> ostra2(61, 0);
    ostra2[0] = 0xFD;
    // Starts with 0xFD like the sample before and so is the same kind, but this longer file with
    // byte 232 set has to name a different family.
    std::vector<uint8_t> ostra2Halvic(252, 0);
    ostra2Halvic[0] = 0xFD;
    ostra2Halvic[232] = 1;
    struct TCase {
        const char* name;
        std::vector<uint8_t> bytes;
        LADDERFILETYPE kind;
        const char* plc;
    };
    // The three near misses of the VELD layout come out as lftOstra100, as does a file of 0xFF
    // bytes. A first byte of 0x42 and an empty file give lftUnknown, for which a family name is
    // still returned.
    const TCase cases[] = {
        {"tamor.sys", tamor, lftTamorSys, "Pellic"},
        {"veld.bin", veld, lftVeld, "Jorvan (QXC)"},
        {"veldbad.bin", veldBad, lftOstra100, "Norvet"},
        {"veldpart.bin", veldPart, lftOstra100, "Norvet"},
        {"veldtail.bin", veldTail, lftOstra100, "Norvet"},
        {"o1ff.bin", std::vector<uint8_t>(7, 0xFF), lftOstra100, "Norvet"},
        {"o2.bin", ostra2, lftOstra200, "Norvet"},
        {"o2h.bin", ostra2Halvic, lftOstra200, "Halvic"},
        {"other.bin", std::vector<uint8_t>{0x42, 1, 2}, lftUnknown, "Dravon"},
        {"empty.bin", {}, lftUnknown, "Dravon"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTempFolder::WriteBytes(folder.File(c.name), c.bytes);
        EXPECT_EQ(c.kind, DetermineFileFormat(folder.File(c.name)));
        // The expected kind is passed in, not the one just determined, so a wrong format fails its
        // own check without upsetting this one.
        EXPECT_EQ(c.plc, GetPlcTypeFromFile(c.kind, folder.File(c.name)));
    }
    EXPECT_EQ(lftVarnolt, DetermineFileFormat(folder.File("own.LDR")));
    EXPECT_EQ("Norvet", GetPlcTypeFromFile(lftVarnolt, folder.File("own.LDR")));
    // A file that does not exist is reported as unknown, not as an error.
    EXPECT_EQ(lftUnknown, DetermineFileFormat(folder.File("missing.LDR")));
}

TEST_F(LadderFileTest, OlderVersionsReadTheirOwnLayout)
{
    // A version-6 file: no expansion-data field, the fudge factor follows the rungs.
    auto doc = MakeLadder(new TDocPlc(), {{{1001, {"X0"}}, {1003, {"Y0"}}}});
    doc->SetFilename(folder.File("v7"));
    ASSERT_TRUE(doc->WriteLadderFile());
    std::vector<uint8_t> v7 = TTempFolder::ReadBytes(folder.File("v7.LDR"));
    v7.resize(v7.size() - 16);   // files of older versions carry no stamp
    std::vector<uint8_t> v6 = v7;
    // Lead bytes, then length and text of "Created With:" (13) and of the program name (12): 38 in
    // all. The assertion below stops the test if the header has moved, before a wrong byte is
    // patched.
    std::size_t versionAt = 5 + 4 + 13 + 4 + 12;
    ASSERT_EQ(7, v6[versionAt]);
    v6[versionAt] = 6;
    // The last 14 bytes are marker 2, fudge factor 4 and size 8, so the marker is the first two of
    // them. This counting from the end holds only because the stamp was removed above.
    v6.erase(v6.end() - 14, v6.end() - 12);   // the u16 expansion marker before fudge factor and size
    TTempFolder::WriteBytes(folder.File("v6.LDR"), v6);
    auto back = MakeLadder(new TDocPlc(), {});
    ASSERT_TRUE(back->ReadLadderFile(lftVarnolt, folder.File("v6.LDR")));
    EXPECT_EQ(1, back->GetItemsInContainer());
    EXPECT_EQ(doc->GetDocumentSize(), back->GetDocumentSize());
}

// Builds a whole old file by hand, because a save writes the current layout and version 3 stores
// element positions in one byte each.
TEST_F(LadderFileTest, VersionThreeFileHasOneBytePositions)
{
    TBytes file = NewDocumentHeader(std::vector<uint8_t>(18, 0x33));
    file.b[38] = 3;   // the file version
    file.U32(1);      // one rung
    file.Str("old rung").U16(0).U32(1).U32(0).Raw({1}).U32(0).U16(1).U16(0).U32(3);
    // A record is the coil type as u32, then in x, in y, out x and out y in one byte each. The
    // 1016 element thus runs from (1, 0) to (2, 0), between the rails at columns 0 and 3.
    file.U32(1036).Raw({0, 0, 0, 1});
    file.U32(1016).Raw({1, 0, 2, 0});
    file.U32(1037).Raw({3, 0, 3, 1});
    file.U32(1).U32(500).U32(300);   // fudge factor, document size: no expansion-data field before version 7
    TTempFolder::WriteBytes(folder.File("old.LDR"), file.b);

    auto doc = MakeLadder(new TDocPlc(), {});
    ASSERT_TRUE(doc->ReadLadderFile(lftVarnolt, folder.File("old.LDR")));
    ASSERT_EQ(1, doc->GetItemsInContainer());
    const CRung& rung = *doc->GetRung(0);
    EXPECT_EQ("old rung", rung.GetRungComment().GetText());
    EXPECT_EQ(3, rung.GetLadderColumns());
    // The loop checks nothing if the element was lost in reading, so the flag makes that case
    // fail.
    bool line = false;
    for (int k = 0; k < rung.GetItemsInContainer(); ++k)
        if (rung[k]->GetCoilType() == 1016) {
            line = true;
            EXPECT_EQ(TWinPoint(1, 0), rung[k]->GetInPos());
        }
    EXPECT_TRUE(line);
    EXPECT_EQ(500, doc->GetDocumentSize().width);
    // The 0x33 bytes differ from the family's defaults, so this shows that the area came from the
    // file.
    EXPECT_EQ(CByteArray(18, 0x33), *doc->GetFunctionAreaSettingsData());
}
