// The code file frame: function area, code, family tables and blocks, 0xFF filler.
#include <gtest/gtest.h>

#include <filesystem>

#include "doc_test_support.h"
#include "ladder/ex_data.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"

using namespace doc_test;

namespace {

// Builds small ladders on a test PLC, gives their rungs machine code and compares the resulting
// image byte by byte with one assembled by hand. Converted comes first, because CreateCodeFile and
// BuildCodeImage lay out the code that it assigned to the rungs. The file name points into the
// temporary folder, so the tests read prog.COD back from there or check that it was not written.
class CodeFileTest : public ::testing::Test {
protected:
    std::unique_ptr<CLadder> Converted(TDocPlc* plc, const std::vector<std::vector<TElementSpec>>& rungs)
    {
        auto doc = MakeLadder(plc, rungs);
        doc->SetFilename(folder.File("prog"));
        for (int r = 0; r < doc->GetItemsInContainer(); ++r)
            ConvertRungForTest(*doc->ItemAt(r), nullptr, *doc);
        doc->AssignMachineCode(false);
        return doc;
    }
    TDocEnvironment env;
    TTempFolder folder;
};

// Assembles the expected file without calling the production code: an 18-byte function area
// counting up from 0x40, the code, a 16-bit checksum and filler. The size has to leave room for
// the code and the checksum, as the final resize would otherwise cut them off.
std::vector<uint8_t> NorvetFrame(std::vector<uint8_t> code, long size)
{
    std::vector<uint8_t> main;
    for (int i = 0; i < 18; ++i)
        main.push_back(static_cast<uint8_t>(0x40 + i));
    main.insert(main.end(), code.begin(), code.end());
    // The size replaces the first two function area bytes, low byte first, so 256 becomes 00 01.
    // This has to precede the sum, which covers these bytes too.
    main[0] = static_cast<uint8_t>(size & 0xFF);
    main[1] = static_cast<uint8_t>(size >> 8);
    // The sum covers function area and code but not the filler. With the code 00 12 01 12 EE 12 it
    // is 1177 + 293 = 1470, or 0x05BE, stored as BE 05 at offsets 24 and 25.
    unsigned sum = 0;
    for (uint8_t b : main)
        sum += b;
    std::vector<uint8_t> file = main;
    file.push_back(static_cast<uint8_t>(sum & 0xFF));
    file.push_back(static_cast<uint8_t>(sum >> 8));
    file.resize(static_cast<std::size_t>(size), 0xFF);
    return file;
}

} // namespace

TEST_F(CodeFileTest, FunctionAreaCodeAndFiller)
{
    auto doc = Converted(new TDocPlc(), {{{1001, {"X0"}}, {1003, {"Y0"}}}, {{1014, {}}}});
    long size = 0;
    ASSERT_TRUE(doc->CreateCodeFile(size, false));
    EXPECT_EQ(256, size);
    EXPECT_EQ(NorvetFrame({0, 0x12, 1, 0x12, 0xEE, 0x12}, 256), TTempFolder::ReadBytes(folder.File("prog.COD")));
}

TEST_F(CodeFileTest, MissingEndIsCountedButNotWritten)
{
    auto* plc = new TDocPlc();
    auto doc = Converted(plc, {{{1001, {"X0"}}, {1003, {"Y0"}}}});
    long size = 0;
    ASSERT_TRUE(doc->CreateCodeFile(size, false));
    EXPECT_EQ(256, size);
    // Only the four bytes of X0 and Y0 follow the function area; the END bytes EE 12 are absent,
    // although room is reserved for them.
    EXPECT_EQ(NorvetFrame({0, 0x12, 1, 0x12}, 256), TTempFolder::ReadBytes(folder.File("prog.COD")));

    // 18 + 236 code bytes fit 256 with END in the program; without it, the 2 reserved bytes do not.
    CByteArray main, second;
    long built = 0;
    ASSERT_TRUE(doc->BuildCodeImage(main, second, built, true));
    EXPECT_EQ(256, built);   // a family without comments adds nothing
}

TEST_F(CodeFileTest, CommentedRungsContributeNothing)
{
    auto doc = Converted(new TDocPlc(), {{{1001, {"X0"}}, {1003, {"Y0"}}}, {{1001, {"X9"}}, {1003, {"Y9"}}}, {{1014, {}}}});
    // The rung is commented out after it received its machine code, so the build itself has to
    // pass over it. The expected image is the one of a program without X9 and Y9.
    doc->GetRung(1)->SetIsRungCommented(true);
    long size = 0;
    ASSERT_TRUE(doc->CreateCodeFile(size, false));
    EXPECT_EQ(NorvetFrame({0, 0x12, 1, 0x12, 0xEE, 0x12}, 256), TTempFolder::ReadBytes(folder.File("prog.COD")));
}

TEST_F(CodeFileTest, ShortFunctionAreaWritesNothing)
{
    auto doc = Converted(new TDocPlc(), {{{1014, {}}}});
    // One byte short of the 18 that this family's frame needs.
    doc->GetFunctionAreaSettingsData()->resize(17);
    // An arbitrary starting value, which shows that a refused call leaves the caller's size alone.
    long size = 77;
    EXPECT_FALSE(doc->CreateCodeFile(size, false));
    EXPECT_EQ(77, size);
    EXPECT_FALSE(std::filesystem::exists(folder.File("prog.COD")));
}

TEST_F(CodeFileTest, LumivexTablesEndAndExpansionBlock)
{
    struct TCase {
        unsigned char extension;
        // Offset of the function area, which equals the bytes taken by the tables before it.
        std::size_t tables;
    };
    for (TCase c : {TCase{16, 338}, TCase{20, 874}}) {
        SCOPED_TRACE(int(c.extension));
        auto* plc = new TDocPlc();
        plc->name = "Lumivex";
        plc->functionAreaSize = 94;
        plc->SetExtension(c.extension);
        auto doc = Converted(plc, {{{1001, {"X0"}}, {1003, {"Y0"}}}});
        (*doc->GetTimInfomationData())[2] = 0xA1;
        (*doc->GetLabelAddressTable())[2] = 0xA3;
        CByteArray main, second;
        long size = 0;
        ASSERT_TRUE(doc->BuildCodeImage(main, second, size, false));
        // Tables, 94 function area bytes, four bytes for X0 and Y0, and two for END: 338 + 100 =
        // 438 or 874 + 100 = 974. This family appends END although the program has none, and no
        // checksum follows it.
        ASSERT_EQ(c.tables + 94 + 4 + 2, main.size());
        EXPECT_EQ(0xA1, main[2]);   // bytes 0 and 1 hold the size in this family
        // Entry 2 of the label table, which therefore starts at offset 192 on the small model and
        // at 600 on the larger one.
        EXPECT_EQ(0xA3, main[c.extension == 16 ? 194u : 602u]);
        EXPECT_EQ(0x40 + 2, main[c.tables + 2]);   // the function area after the tables
        EXPECT_EQ(0xEE, main[main.size() - 2]);
        EXPECT_EQ(0x12, main[main.size() - 1]);
    }

    // Range 2 only: flag 1, range 1 all 0xFF, the block after the code, the size at 959-960.
    auto* plc = new TDocPlc();
    plc->name = "Lumivex";
    plc->functionAreaSize = 94;
    plc->SetExtension(20);
    auto doc = Converted(plc, {{{1001, {"X0"}}, {1003, {"Y0"}}}, {{1014, {}}}});
    auto* ex = new CExData();
    ex->Range(0).quantity = 1;   // disabled, yet its preset travels
    ex->Range(0).presets = {0x0102};
    ex->Range(1).enabled = true;
    ex->Range(1).dataRegister = 2100;
    ex->Range(1).quantity = 2;
    ex->Range(1).initializingRelay = 0x1234;
    ex->Range(1).presets = {0xAABB, 0xCCDD};
    doc->SetExData(std::unique_ptr<CExData>(ex));
    CByteArray main, second;
    long size = 0;
    ASSERT_TRUE(doc->BuildCodeImage(main, second, size, false));
    // The block follows the last code byte directly, at 974, and not at the rounded size of 1024.
    std::size_t blockAt = 874 + 94 + 6;
    ASSERT_EQ(blockAt + 17 + 6, main.size());
    std::vector<uint8_t> block(main.begin() + static_cast<long>(blockAt), main.end());
    // One flag byte, eight bytes for each of the two ranges, then three preset words, low byte
    // first: 17 + 6 = 23. Register 2100 is 0x0834 and gives 34 08, while the quantity 2 is stored
    // doubled, as 4.
    EXPECT_EQ((std::vector<uint8_t>{0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x34, 0x08, 4, 0,
                                    0x34, 0x12, 0xFF, 0xFF, 0x02, 0x01, 0xBB, 0xAA, 0xDD, 0xCC}),
              block);
    long familySize = 1024;   // 874 + 94 + 6 rounded up to 256
    // The reported size is 1024 + 23 = 1047, whereas main holds 997 bytes, because the rounding is
    // counted but not filled in. Offsets 959 and 960 receive 00 04, the family size without the
    // block.
    EXPECT_EQ(familySize + 23, size);
    EXPECT_EQ(familySize & 0xFF, main[959]);
    EXPECT_EQ(familySize >> 8, main[960]);

    // The smallest model has code at 959-960: the combination is refused.
    plc->SetExtension(16);
    EXPECT_FALSE(doc->BuildCodeImage(main, second, size, false));
}

TEST_F(CodeFileTest, CodeCompareComparesTheCodeTheDocumentHolds)
{
    auto doc = Converted(new TDocPlc(), {{{1001, {"X0"}}, {1003, {"Y0"}}}, {{1014, {}}}});
    // No file is ever created under the uploaded name; it only appears in the report, and the
    // bytes to compare are passed in separately.
    const std::string report = folder.File("prog.CMP"), uploaded = folder.File("upload.cod");
    // Holding no code yet, it compares nothing and writes no report.
    EXPECT_EQ(0, doc->CodeCompare(report, uploaded, CByteArray(256, 0xFF)));
    EXPECT_FALSE(std::filesystem::exists(report));

    long size = 0;
    ASSERT_TRUE(doc->CreateCodeFile(size, false));
    CByteArray bytes = doc->Code().bytes;
    EXPECT_EQ(1, doc->CodeCompare(report, uploaded, bytes));
    EXPECT_EQ(TTempFolder::Read(report), "\r\nSummary:\r\n\tCode files '" + folder.File("prog.COD") + "' and '" +
                                             uploaded + "' match\r\n");
    // Offset 20 is the third code byte, after 18 bytes of function area, so a single flipped bit
    // in the code is enough for a mismatch.
    bytes[20] ^= 0x01;
    EXPECT_EQ(0, doc->CodeCompare(report, uploaded, bytes));
    // The code held, not the file of its name: a file replaced since changes nothing.
    TTempFolder::WriteBytes(folder.File("prog.COD"), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(1, doc->CodeCompare(report, uploaded, doc->Code().bytes));
}
