// The Lumivex code image: its size field, check value and sum-check table, and how an image is
// recognised.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "elements/mnemonic.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "tesrin_test_support.h"

namespace {

// A code image of the model's layout with h program bytes 1, 2, 3 ...
CByteArray Image(CTesrin& plc, long h)
{
    // With no program bytes the total size is the frame alone, that is the tables plus the 94-byte
    // function area: 432 bytes for model 16 and 968 for model 19. The program area therefore
    // starts at this offset.
    const long frame = plc.GetTotalCodeSize(0);
    CByteArray image(static_cast<std::size_t>(frame + h), 0);
    // The program bytes count up from 1 and wrap at 256, so neighbouring bytes differ and a part
    // boundary that is off by one changes the XOR of that part in nearly every place.
    for (long i = 0; i < h; ++i)
        image[static_cast<std::size_t>(frame + i)] = static_cast<uint8_t>(i + 1);
    // The model number sits in the third byte of the function area, at 340 on a Lumivex-10 and 876
    // on the larger models. CheckCodFile takes the model from there, so an image without it could
    // not be recognised.
    image[static_cast<std::size_t>(frame - 94 + 2)] = plc.GetPLCExtensionType();
    return image;
}

// Works out the expected sum checks apart from the class under test. A count of 0 gives 0, which
// is what part 0 of an empty program must hold.
uint8_t Xor(const CByteArray& image, long from, long count)
{
    uint8_t sum = 0;
    for (long i = 0; i < count; ++i)
        sum = static_cast<uint8_t>(sum ^ image[static_cast<std::size_t>(from + i)]);
    return sum;
}

// Recomputes the sixteen sum checks by hand for both layouts. The table lies directly in front of
// the function area, at 322 to 337 for model 16 and at 858 to 873 for model 19.
TEST(TesrinCodeImage, SumCheckTablePartitionsTheProgramArea)
{
    for (unsigned char model : {16, 19}) {
        auto plc = Lumivex(model);
        const long header = model == 16 ? 338 : 874, start = header + 94, table = header - 16;
        // The lengths cover both branches and their edge: 0, 1 and 15 stay below one byte per
        // part, 16 gives each part exactly one byte, 33 leaves a remainder of 1, and 1000 gives 62
        // bytes per part with 8 left over, so part 0 takes 70.
        for (long h : {0L, 1L, 15L, 16L, 33L, 1000L}) {
            CByteArray image = Image(*plc, h);
            CByteArray tail;
            plc->SetCrccOrSumcheckCode(image, tail, start + h);
            // Below 16 program bytes only part 0 is computed, over the whole area, and the other
            // fifteen entries stay 0xFF.
            std::vector<uint8_t> expected(16, 0xFF);
            if (h < 16) {
                expected[0] = Xor(image, start, h);
            } else {
                // The remainder of the division goes to the first part.
                long from = start;
                for (int i = 0; i < 16; ++i) {
                    // For h = 33 this is 2 + 1 = 3 bytes for part 0 and 2 for each later part, and
                    // 3 + 15 * 2 = 33 covers the area without a gap or overlap.
                    const long bytes = h / 16 + (i == 0 ? h % 16 : 0);
                    expected[static_cast<std::size_t>(i)] = Xor(image, from, bytes);
                    from += bytes;
                }
            }
            EXPECT_EQ(std::vector<uint8_t>(image.begin() + table, image.begin() + table + 16), expected)
                << "h = " << h << " on " << int(model);
        }
    }
    // h = 33: part 0 is the XOR of bytes 1, 2 and 3, part 1 of 4 and 5.
    auto plc = Lumivex(19);
    CByteArray image = Image(*plc, 33);
    CByteArray tail;
    plc->SetCrccOrSumcheckCode(image, tail, 968 + 33);
    EXPECT_EQ(image[858], 1 ^ 2 ^ 3);
    EXPECT_EQ(image[859], 4 ^ 5);
    // Part 15 starts at offset 3 + 14 * 2 = 31 and so covers the last two bytes, 32 and 33. Its
    // entry is the last byte before the function area at 874.
    EXPECT_EQ(image[873], 32 ^ 33);
}

// Separates two lengths that are easy to mix up: the check value covers the code only, while the
// size field also counts the expansion data appended behind it.
TEST(TesrinCodeImage, CheckValueEndsWithTheCodeAndIsFoundAgain)
{
    auto plc = Lumivex(20);
    CByteArray image = Image(*plc, 40);
    // Expansion data follows the code; the check value stops before it.
    const long code = static_cast<long>(image.size());
    // The end of the code is kept low byte first in the function area. Here it is 968 + 40 = 1008
    // = 0x03F0, stored as 0xF0 and 0x03. The reader needs it to know where the checked bytes stop
    // once expansion data follows.
    image[959] = static_cast<uint8_t>(code & 0xFF);
    image[960] = static_cast<uint8_t>(code >> 8);
    image.insert(image.end(), {0xA1, 0xA2, 0xA3});
    CByteArray tail;
    // The size field lies inside the checked range, so it has to be written before the check
    // value. In the other order the stored value would no longer fit the image.
    plc->SetCodeFileSize(image, static_cast<long>(image.size()));
    plc->SetCrccOrSumcheckCode(image, tail, code);
    // Both ends of the range are inclusive. It begins at 876 because the check value itself
    // occupies 874 and 875, low byte first.
    const unsigned value = plc->CalculateCRCC(876, static_cast<unsigned>(code - 1), image, tail);
    EXPECT_EQ(image[874], value & 0xFF);
    EXPECT_EQ(image[875], value >> 8);
    // Program area with the expansion data: 40 + 3 bytes.
    EXPECT_EQ(std::vector<int>(image.begin() + 877, image.begin() + 880), (std::vector<int>{43, 0, 0}));

    // The reader is set up for another model on purpose: a successful check must switch it from 19
    // to the 20 found in the image.
    auto reader = Lumivex(19);
    EXPECT_TRUE(reader->CheckCodFile(static_cast<long>(image.size()), image));
    EXPECT_EQ(reader->GetPLCExtensionType(), 20);
    image[image.size() - 1] ^= 0x55;
    EXPECT_TRUE(reader->CheckCodFile(static_cast<long>(image.size()), image)) << "the expansion data is not checked";
    // These are the first checked byte, one inside the function area, the first program byte and
    // the last byte of the code. Each is flipped in its own copy, so one change cannot hide
    // another.
    for (long at : {876L, 900L, 968L, code - 1}) {
        CByteArray flipped = image;
        flipped[static_cast<std::size_t>(at)] ^= 0x01;
        EXPECT_FALSE(reader->CheckCodFile(static_cast<long>(flipped.size()), flipped)) << "byte " << at;
    }
}

TEST(TesrinCodeImage, ShortImagesAreNotLumivexCode)
{
    auto plc = Lumivex(16);
    CByteArray image = Image(*plc, 0);
    CByteArray tail;
    // 432 is the smallest Lumivex-10 image, 338 bytes of tables plus 94 of function area, with an
    // empty program area.
    plc->SetCrccOrSumcheckCode(image, tail, 432);
    auto reader = Lumivex(19);
    EXPECT_TRUE(reader->CheckCodFile(432, image));
    EXPECT_EQ(reader->GetPLCExtensionType(), 16);

    // Cut inside the function area, an image is refused and left as it was.
    for (std::size_t size : {0u, 10u, 340u, 431u}) {
        // The sizes stop inside the tables (0 and 10), just inside the function area at 338 (340),
        // and one byte short of the full frame (431).
        CByteArray cut(image.begin(), image.begin() + static_cast<long>(size));
        const CByteArray before = cut;
        EXPECT_FALSE(reader->CheckCodFile(static_cast<long>(size), cut)) << size;
        EXPECT_EQ(cut, before);
    }
    // The writer leaves a frame it cannot hold alone.
    CByteArray small(100, 7);
    // The sum-check table of this model would start at 322, beyond the 100 bytes given, so writing
    // must be skipped altogether and the image must not be enlarged.
    plc->SetCrccOrSumcheckCode(small, tail, 100);
    EXPECT_EQ(small, CByteArray(100, 7));
}

TEST(TesrinCodeImage, SizeFieldsAndSumChecks)
{
    auto plc = Lumivex(19);
    CByteArray image(968, 0);
    // The size is passed as that of the whole image, and the frame of 968 is subtracted before the
    // rest is stored in three bytes, low byte first, at 874 + 3.
    plc->SetCodeFileSize(image, 968 + 0x012345);
    EXPECT_EQ(std::vector<int>(image.begin() + 877, image.begin() + 880), (std::vector<int>{0x45, 0x23, 0x01}));
    CByteArray area(2, 0);
    // This variant writes into a separate function area, where the size field has offsets 3 to 5.
    // A 2-byte area must therefore grow to 6 bytes. 300 is 0x012C, stored as 0x2C and 0x01.
    plc->SetCodeFileSizeToFunArea(&area, 968 + 300);
    ASSERT_EQ(area.size(), 6u);
    EXPECT_EQ(area[3], 300 & 0xFF);
    EXPECT_EQ(area[4], 300 >> 8);
    auto ten = Lumivex(16);
    // The same buffer is reused, but the Lumivex-10 frame of 432 is subtracted, which leaves 7.
    ten->SetCodeFileSizeToFunArea(&area, 432 + 7);
    EXPECT_EQ(area[3], 7);

    CByteArray main{1, 2}, tail{4, 8};
    // The two arrays are read as one sequence: indexes 0 and 1 fall in main, 2 and 3 in tail.
    EXPECT_EQ(plc->CalculateSumCheck(0, 3, main, tail), 1 ^ 2 ^ 4 ^ 8);
    // The last index is included, so 1 to 2 crosses from main into tail and gives 2 ^ 4 = 6.
    EXPECT_EQ(plc->CalculateSumCheck(1, 2, main, tail), 2 ^ 4);
    EXPECT_EQ(plc->CalculateSumCheck(3, 4, main, tail), 8 ^ 0xFF) << "past the end reads as 0xFF";
    // A start behind the end is an empty range and gives 0, not an error.
    EXPECT_EQ(plc->CalculateSumCheck(3, 1, main, tail), 0);
}

} // namespace

namespace {

// Builds the lines of one rung. An empty mnemonic continues the instruction above it with a
// further operand. The list is returned as a raw pointer that the caller owns, and each call below
// wraps it in a unique_ptr at once.
CMnemonicList* Lines(const std::vector<std::pair<std::string, std::string>>& lines)
{
    auto* list = new CMnemonicList;
    for (const auto& [mnemonic, operand] : lines)
        list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, mnemonic, operand));
    return list;
}

// A converted Lumivex-10 program becomes a whole code image: its tables, function area, machine
// code and END, with a check value the recognition accepts.
TEST(TesrinCodeImage, AConvertedProgramBecomesACodeImage)
{
    CLadder ladder(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
    std::unique_ptr<CTesrin> plc = NewTesrin();
    plc->SetPLCExtensionType(CTesrin::Lumivex10);
    ladder.SetPlc(std::move(plc));
    ladder.InitializeFunctionAreaSettings();
    // 300 bytes is the size of a larger model's timer table, while a Lumivex-10 table has 96. If
    // the stale data survived, it would run on into the counter table behind it.
    ladder.GetTimInfomationData()->assign(300, 0x33);   // left over from another model
    // A new ladder already has one rung, so a single append makes ItemAt(1) valid.
    ladder.AppendRung();
    ladder.ItemAt(0)->SetMnemonicList(std::unique_ptr<CMnemonicList>(Lines({{"LOD", "I5"}, {"TMH", "T3"}, {"", "150"}})));
    ladder.ItemAt(1)->SetMnemonicList(std::unique_ptr<CMnemonicList>(Lines({{"LABEL", "4"}, {"LOD", "T3"}, {"OUT", "Q0"}})));
    ladder.AssignMachineCode(false);
    for (int r = 0; r < 2; ++r)
        EXPECT_TRUE(ladder.ItemAt(r)->GetErrorList()->IsEmpty()) << r;

    CByteArray image, tail;
    long size = 0;
    ASSERT_TRUE(ladder.BuildCodeImage(image, tail, size, false));
    // The TMH takes only four bytes here because its preset of 150 goes to the timer table.
    // Neither rung has an END line, yet the code must close with one.
    const std::vector<uint8_t> program = {0x76, 0xA0, 0x7E, 0xBF, 0x65, 0x95,   // LOD I5
                                          0xE2, 0x03, 0xEF, 0x15,               // TMH T3
                                          0xEF, 0x3F, 0xFE, 0x05, 0x56, 0x03, 0x00, 0x04,   // LABEL 4
                                          0x76, 0xA0, 0x7E, 0xBF, 0x58, 0x97,   // LOD T3
                                          0xE2, 0x00, 0xFD, 0x6C, 0x11, 0x00,   // OUT Q0
                                          0xEE, 0x12};                          // END
    ASSERT_EQ(size, 432 + static_cast<long>(program.size()));
    // The array may be longer than the code it carries. Only the first size bytes are the image,
    // so the comparison below stops at size.
    ASSERT_GE(image.size(), static_cast<std::size_t>(size));
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 432, image.begin() + size), program);
    EXPECT_EQ(image[3], 0x81) << "TMH T3 in the timer information";
    // A table begins with one information byte for each of its 32 timers and goes on with two-byte
    // presets, so the preset of T3 is at 32 + 2 * 3 = 38.
    EXPECT_EQ(image[32 + 6], 150);
    EXPECT_EQ(image[96 + 3], 0) << "the clean-up emptied the old tables";
    EXPECT_EQ(image[192], 2) << "the label address table";
    // Label addresses follow a two-byte head, two bytes each, low byte first: label 4 is at 192 +
    // 2 + 8 = 202. The rung before it takes 6 bytes for LOD and 4 for TMH, which gives 0x194A.
    EXPECT_EQ(image[192 + 2 + 8] | (image[192 + 2 + 8 + 1] << 8), 0x1940 + 10) << "LABEL 4 after 10 bytes";
    EXPECT_EQ(image[338 + 2], 16);
    EXPECT_EQ(image[338 + 3], program.size()) << "program area size";

    auto reader = Lumivex(19);
    EXPECT_TRUE(reader->CheckCodFile(size, image));
    EXPECT_EQ(reader->GetPLCExtensionType(), 16);
    // Byte 440 is the ninth program byte, inside the TMH instruction, so this change has to break
    // the check value.
    image[440] ^= 0x10;
    EXPECT_FALSE(reader->CheckCodFile(size, image));

    // A line that cannot be encoded is an error of its rung.
    ladder.ItemAt(1)->SetMnemonicList(std::unique_ptr<CMnemonicList>(Lines({{"SFTL(W)", ""}, {"", "D0"}, {"", "many"}})));
    ladder.AssignMachineCode(false);
    // "many" is no number for the shift count. The fault is recorded with the rung that holds the
    // line, where the earlier conversion had left no error.
    EXPECT_FALSE(ladder.ItemAt(1)->GetErrorList()->IsEmpty());
}

} // namespace

#include "ladder/ex_data.h"
#include "ladder/symbol_table.h"
#include "platform/system/paths.h"
#include "support/temp_folder.h"

namespace {

struct TCodeFileCase {
    const char* what;
    unsigned char model;
    bool comments;
    bool expansion;
};

// Code files of whole programs: every part in its place, and the check value guards every byte
// from after itself to the end of the code.
TEST(TesrinCodeImage, CodeFilesInFull)
{
    TTempFolder folder;
    // The program path is global state. The former value is kept and put back after the loop so
    // that other tests do not inherit the temporary folder.
    const std::string savedProgram = SetProgramPath(folder.File("varnolt"));
    const TCodeFileCase cases[] = {
        {"Lumivex-10", 16, false, false},
        {"Lumivex-10 with comments", 16, true, false},
        {"Lumivex-40", 20, false, false},
        {"Lumivex-40 with comments", 20, true, false},
        {"Lumivex-40 with comments and expansion data", 20, true, true},
    };
    for (const TCodeFileCase& c : cases) {
        SCOPED_TRACE(c.what);
        CLadder ladder(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
        std::unique_ptr<CTesrin> plc = NewTesrin();
        plc->SetPLCExtensionType(c.model);
        ladder.SetPlc(std::move(plc));
        ladder.InitializeFunctionAreaSettings();
        CSymbolTable symbols;
        symbols.Add("Start", "Start button", "I0");
        ladder.SetSymbolTable(&symbols);
        ladder.AppendRung();
        ladder.ItemAt(0)->AppendRungComment("Motor");
        ladder.ItemAt(0)->SetMnemonicList(std::unique_ptr<CMnemonicList>(Lines({{"LOD", "I0"}, {"TIM", "T2"}, {"", "50"}, {"LOD", "T2"}, {"OUT", "Q1"}})));
        ladder.ItemAt(1)->SetMnemonicList(std::unique_ptr<CMnemonicList>(Lines({{"LABEL", "3"}, {"LOD", "I1"}, {"CNT", "C4"}, {"", "D9"}})));
        if (c.expansion) {
            auto* ex = new CExData();
            ex->Range(0).enabled = true;
            ex->Range(0).quantity = 2;
            ladder.SetExData(std::unique_ptr<CExData>(ex));
        }
        // The flag must be the same here and in BuildCodeImage, because the comment blocks move
        // the rung addresses that the label table stores.
        ladder.AssignMachineCode(c.comments);
        CByteArray image, tail;
        long size = 0;
        ASSERT_TRUE(ladder.BuildCodeImage(image, tail, size, c.comments));

        const bool small = c.model == 16;
        // One table holds an information byte and a two-byte preset per entry: 32 * 3 = 96 on the
        // Lumivex-10 and 100 * 3 = 300 on the larger models.
        const std::size_t entries = small ? 32 : 100, tables = small ? 96 : 300, header = small ? 338 : 874;
        const std::size_t program = header + 94;
        // The block is the symbol file behind three bytes, the 0xF4 mark and a two-byte length.
        const std::size_t tagBlock = c.comments ? 3 + static_cast<std::size_t>(symbols.GetFileSize()) : 0;
        // The code ends before the expansion data, whose block follows it.
        const long codeSize = c.expansion ? static_cast<long>(image[959] | (image[960] << 8)) : size;
        if (c.expansion) {
            EXPECT_EQ(codeSize, size - static_cast<long>(ladder.GetExData()->BlockSize()));
        }
        // Timer 2 and counter 4 in their tables, label 3 in the label table.
        EXPECT_EQ(image[2], 0x82);
        EXPECT_EQ(image[entries + 2 * 2], 50);
        EXPECT_EQ(image[tables + 4], 0x84);
        // The counter's preset is the register D9, so the table holds the register number 9 and
        // not a count.
        EXPECT_EQ(image[tables + entries + 2 * 4], 9);
        // The label table follows the timer and counter tables, so label 3 is at 200 on the
        // Lumivex-10 and at 608 on the larger models.
        const std::size_t label = 2 * tables + 2 + 2 * 3;
        EXPECT_EQ(image[label] | (image[label + 1] << 8),
                  (small ? 0x1940 : 0x83C8) + ladder.ItemAt(1)->GetStartAddressByte());
        EXPECT_EQ(image[header + 2], c.model);
        // The program area: the comment block first when comments travel, the END and the tag
        // table last.
        if (c.comments) {
            EXPECT_EQ(image[program], 0xF4);
            // "Motor" has 5 characters and its block adds 7 bytes, so the rung's own code starts
            // at 12.
            EXPECT_EQ(ladder.ItemAt(0)->GetStartAddressByte(), 5u + 7u);
        } else {
            EXPECT_EQ(image[program], 0x76);
        }
        // Counted back from the end of the code: first the tag table block, if there is one, then
        // the two bytes of END.
        const std::size_t end = static_cast<std::size_t>(codeSize) - tagBlock - 2;
        EXPECT_EQ(image[end], 0xEE);
        EXPECT_EQ(image[end + 1], 0x12);
        if (c.comments) {
            EXPECT_EQ(image[end + 2], 0xF4);
        }
        // The size field covers everything behind the function area, expansion data included, so
        // it is derived from size and not from codeSize.
        const long programArea = size - static_cast<long>(program);
        EXPECT_EQ(image[header + 3] | (image[header + 4] << 8) | (image[header + 5] << 16), programArea);

        auto reader = Lumivex(c.model == 16 ? 19 : 16);
        ASSERT_TRUE(reader->CheckCodFile(size, image));
        EXPECT_EQ(reader->GetPLCExtensionType(), c.model);
        // Starts right after the two bytes of the check value, so the model byte and the size
        // field are tried as well, and ends before the expansion data, which is not checked.
        for (long at = static_cast<long>(header) + 2; at < codeSize; ++at) {
            CByteArray flipped = image;
            flipped[static_cast<std::size_t>(at)] ^= 0x40;
            EXPECT_FALSE(reader->CheckCodFile(size, flipped)) << "byte " << at;
        }
        // The ladder only points at the symbol table, which is declared after it and so destroyed
        // first. Without this line the ladder would be left with a dangling pointer.
        ladder.SetSymbolTable(nullptr);
    }
    SetProgramPath(savedProgram);
}

} // namespace
