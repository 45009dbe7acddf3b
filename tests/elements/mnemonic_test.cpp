/*
 * Checks a single instruction-list line and the list that owns such lines: default values,
 * fixed-width display text, copying, appending, byte totals and the binary record in a file.
 * LineRecord and ListRecord build the expected bytes by hand, so the writer is compared with a
 * layout spelled out here and not merely with its own reader. The same helpers also build damaged
 * records for the reader to refuse. The flag character is read through TMnemonicProbe. Each test
 * makes its own lines, lists and temporary files, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include "elements/box_elements.h"
#include "support/mnemonic_probe.h"
#include "elements/mnemonic.h"
#include "foundation/exceptions.h"
#include "ladder/symbol_table.h"
#include "platform/system/file.h"
#include "support/temp_folder.h"

namespace {

// The line record of a line, byte by byte.
std::vector<uint8_t> LineRecord(const std::string& mnemonic, const std::string& operand, char flag,
                                std::vector<uint8_t> code, uint16_t count, uint32_t column, uint32_t line)
{
    // The field order is the format: mnemonic length and text, operand length and text, flag,
    // 16-bit code count, the code bytes, then column and line. Texts carry a length in front and
    // no terminator, so an empty text is just four zero bytes.
    std::vector<uint8_t> bytes;
    // Lowest byte first, whatever the host's byte order: 300 (0x012C) becomes 2C 01 00 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    u32(static_cast<uint32_t>(mnemonic.size()));
    bytes.insert(bytes.end(), mnemonic.begin(), mnemonic.end());
    u32(static_cast<uint32_t>(operand.size()));
    bytes.insert(bytes.end(), operand.begin(), operand.end());
    bytes.push_back(static_cast<uint8_t>(flag));
    // The count takes two bytes, low byte first, although a line holds at most eight code bytes; 7
    // is written as 07 00.
    bytes.push_back(static_cast<uint8_t>(count));
    bytes.push_back(static_cast<uint8_t>(count >> 8));
    bytes.insert(bytes.end(), code.begin(), code.end());
    u32(column);
    u32(line);
    return bytes;
}

// Puts the version byte 1 and a 32-bit count, lowest byte first, before the line records. The
// count is a parameter of its own and is not taken from lines.size(), so that a test can announce
// more lines than follow.
std::vector<uint8_t> ListRecord(uint32_t count, const std::vector<std::vector<uint8_t>>& lines)
{
    std::vector<uint8_t> bytes{1, static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                               static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)};
    for (const auto& line : lines)
        bytes.insert(bytes.end(), line.begin(), line.end());
    return bytes;
}

// A minimal element for handing to CMnemonicList::Add; its name, "AND", is the mnemonic the test
// expects in the added lines.
class TAppendingContact : public COneInputElements {
public:
    using COneInputElements::COneInputElements;
    std::string GetCoilName() const override { return "AND"; }
    std::string GetCoilDescription() const override { return "And"; }
    uint16_t GetCoilType() const override { return 1001; }
    int GetHelpId() const override { return 0; }
};

TEST(MnemonicTest, NewLinesHoldTwoZeroBytesAndABlankFlag)
{
    CMnemonic empty;
    EXPECT_EQ(empty.GetPosition(), TWinPoint(0, 0));
    EXPECT_EQ(empty.GetMnemonic(), "");
    EXPECT_EQ(TMnemonicProbe::Flag(empty), ' ');
    EXPECT_EQ(empty.GetNumberOfBytes(), 2);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(empty.GetMachineCode(i), 0);

    CMnemonic line(TWinPoint(3, 1), "", "D0010", '-');
    EXPECT_EQ(line.GetPosition(), TWinPoint(3, 1));
    EXPECT_EQ(line.GetOperand(), "D0010");
    EXPECT_FALSE(line.IsRepeat());
    // Index 7 is the last valid one. The write must be dropped and the read must answer 0, not
    // touch memory behind the array.
    line.SetMachineCode(8, 0x55); // outside the eight bytes: ignored
    EXPECT_EQ(line.GetMachineCode(8), 0);
    EXPECT_TRUE(CMnemonic(TWinPoint(0, 0), "", "D1", 'R').IsRepeat());
}

TEST(MnemonicTest, DisplayTexts)
{
    // Only the allocated text looks names up here: "Pump" turns into Q0001, while D0010, which is
    // not in the table, stays as written.
    CSymbolTable symbols;
    symbols.Add("Pump", "", "Q0001");
    // Columns: mnemonic to 6 characters and a blank, operand to 15 and a blank, then the flag.
    const std::string pump = "Pump           ";
    const std::string q1 = "Q0001          ";
    const std::string d10 = "D0010          ";
    const std::string none = "               ";
    const struct {
        const char* mnemonic;
        const char* operand;
        char flag;
        std::string written;
        std::string allocated;
    } cases[] = {
        {"LOD", "Pump", ' ', "LOD    " + pump + "  ", "LOD    " + q1 + "  "},
        {"", "D0010", '-', "       " + d10 + " -", "       " + d10 + " -"},
        {"ANDLOD", "", ' ', "ANDLOD " + none + "  ", "ANDLOD " + none + "  "},
        {"OUT", "", '\0', "OUT    " + none + "  ", "OUT    " + none + "  "},
        {"MOV(W)", "D0000000000000123", 'R', "MOV(W) D0000000000000123 R", "MOV(W) D0000000000000123 R"},
    };
    // The column widths are minimums. The long operand in the last case is not cut but pushes its
    // flag to the right, and a '\0' flag is shown as a blank so that no zero byte gets into the
    // text.
    for (const auto& c : cases) {
        CMnemonic line(TWinPoint(0, 0), c.mnemonic, c.operand, c.flag);
        EXPECT_EQ(line.GetDisplayText(), c.written) << c.mnemonic;
        EXPECT_EQ(line.GetAllocationNumberText(&symbols), c.allocated) << c.mnemonic;
    }
}

TEST(MnemonicTest, CopyKeepsTheRepeatMarkOnly)
{
    CMnemonic source(TWinPoint(4, 2), "", "D0001", '-');
    source.SetMachineCode(0, 0x12);
    source.SetMachineCode(7, 0x34);
    source.SetNumberOfBytes(8);
    CMnemonic copy;
    // The '-' mark is dropped, but position, operand, byte count and code bytes up to index 7 come
    // along. The later copy from an 'R' line shows that the flag is the one field whose value
    // decides whether it is copied.
    copy.CopyFrom(source);
    EXPECT_EQ(TMnemonicProbe::Flag(copy), ' ');
    EXPECT_EQ(copy.GetOperand(), "D0001");
    EXPECT_EQ(copy.GetMachineCode(7), 0x34);
    EXPECT_EQ(copy.GetNumberOfBytes(), 8);
    EXPECT_EQ(copy.GetPosition(), TWinPoint(4, 2));
    copy.CopyFrom(CMnemonic(TWinPoint(0, 0), "", "D2", 'R'));
    EXPECT_EQ(TMnemonicProbe::Flag(copy), 'R');
}

TEST(MnemonicTest, ListAddsLinesAndCountsMachineCode)
{
    CMnemonicList list;
    list.Add("BPS");
    EXPECT_EQ(list[0]->GetPosition(), TWinPoint(0, 0));
    TAppendingContact contact(TWinPoint(2, 1));
    // The connecting word "unused" does not show up in the line. The operand is taken at the
    // moment of adding, so setting X0001 afterwards changes the second line added and leaves this
    // one empty.
    EXPECT_TRUE(list.Add(&contact, "unused"));
    contact.SetOperand(0, "X0001");
    list.Add(&contact, "");
    list.Add("ORLOD");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1]->GetMnemonic(), "AND");
    EXPECT_EQ(list[1]->GetOperand(), "");
    EXPECT_EQ(list[2]->GetOperand(), "X0001");
    // A line added by text alone takes the position of the line before it, here the contact's (2,
    // 1); in an empty list it gets (0, 0), as BPS did.
    EXPECT_EQ(list[3]->GetPosition(), TWinPoint(2, 1));

    CMnemonicList three;
    for (int i = 0; i < 3; ++i)
        three.Add(std::make_unique<CMnemonic>(TWinPoint(i, 0), "LOD"));
    EXPECT_EQ(three.GetTotalBytesOfMachineCode(), 6);
    three[1]->SetNumberOfBytes(0);
    three[2]->SetNumberOfBytes(7);
    // The sum uses each line's exact count, with no rounding of odd ones: 2 (the default) + 0 + 7
    // = 9.
    EXPECT_EQ(three.GetTotalBytesOfMachineCode(), 9);
}

// The address the next line gets is the number of lines; emptying the list deletes its lines, and
// the next line starts again at (0, 0). A line's operand can be replaced alone.
TEST(MnemonicTest, TheNextAddressCountsTheLinesAndEmptyingDeletesThem)
{
    // 300 lines go past what one byte can count; an address cut to eight bits would come out as
    // 44.
    const struct {
        const char* what;
        int lines;
    } cases[] = {{"an empty list", 0}, {"one line", 1}, {"a long rung", 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMnemonicList list;
        EXPECT_EQ(list.GetCurrentAddress(), 0);
        for (int i = 0; i < c.lines; ++i)
            list.Add(std::make_unique<CMnemonic>(TWinPoint(i, 1), "LOD", "X0000"));
        EXPECT_EQ(list.GetCurrentAddress(), c.lines);
        list.DestroyContents();
        EXPECT_EQ(list.GetCurrentAddress(), 0);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(list.GetTotalBytesOfMachineCode(), 0);
        list.Add("END");
        EXPECT_EQ(list.GetCurrentAddress(), 1);
        EXPECT_EQ(list[0]->GetPosition(), TWinPoint(0, 0));
    }

    CMnemonic line(TWinPoint(3, 2), "", "D0001", 'R');
    line.SetMachineCode(0, 0x12);
    line.SetNumberOfBytes(4);
    // The empty text is a real replacement too, not a request to keep the old operand.
    for (const char* operand : {"D0002", "LEVEL", ""}) {
        line.SetOperand(operand);
        EXPECT_EQ(line.GetOperand(), operand);
        EXPECT_EQ(line.GetMnemonic(), "");
        EXPECT_TRUE(line.IsRepeat());
        EXPECT_EQ(line.GetMachineCode(0), 0x12);
        EXPECT_EQ(line.GetNumberOfBytes(), 4);
        EXPECT_EQ(line.GetPosition(), TWinPoint(3, 2));
    }
}

TEST(MnemonicTest, RecordsAreWrittenByteForByte)
{
    TTempFile file;
    CMnemonicList list;
    {
        TFile out(file.Path(), fmCreate);
        ASSERT_TRUE(list.WriteStream(out));
    }
    EXPECT_EQ(file.ReadBytes(), (std::vector<uint8_t>{1, 0, 0, 0, 0}));

    // The raw pointers serve only to fill in the lines; ownership passes to the list in the Add
    // calls below.
    auto* none = new CMnemonic(TWinPoint(1, 0), "END");
    none->SetNumberOfBytes(0);
    auto* seven = new CMnemonic(TWinPoint(2, 3), "", "D1", '-');
    for (int i = 0; i < 8; ++i)
        seven->SetMachineCode(i, static_cast<uint8_t>(0xA0 + i));
    seven->SetNumberOfBytes(7);
    list.Add(std::unique_ptr<CMnemonic>(none));
    list.Add(std::unique_ptr<CMnemonic>(seven));
    {
        TFile out(file.Path(), fmCreate);
        ASSERT_TRUE(list.WriteStream(out));
    }
    // Byte 7 (0xA7) was set but lies beyond the count of 7, so the record ends its code at 0xA6.
    // Unlike CopyFrom, the record keeps the '-' flag.
    std::vector<uint8_t> expected =
        ListRecord(2, {LineRecord("END", "", ' ', {}, 0, 1, 0),
                       LineRecord("", "D1", '-', {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6}, 7, 2, 3)});
    EXPECT_EQ(file.ReadBytes(), expected);

    CMnemonicList back;
    {
        TFile in(file.Path(), fmOpenRead);
        ASSERT_TRUE(back.ReadStream(7, in));
        // The reader must stop exactly behind the last line, since other data may follow in a
        // stream: 5 header bytes + 22 + 28 = 55.
        EXPECT_EQ(in.Tell(), static_cast<int64_t>(expected.size()));
    }
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->GetNumberOfBytes(), 0);
    EXPECT_EQ(back[1]->GetNumberOfBytes(), 7);
    EXPECT_EQ(back[1]->GetMachineCode(6), 0xA6);
    EXPECT_EQ(back[1]->GetMachineCode(7), 0); // not stored
    EXPECT_EQ(TMnemonicProbe::Flag(*back[1]), '-');
    EXPECT_EQ(back[1]->GetPosition(), TWinPoint(2, 3));
}

// The line of a transmitted zero byte holds that byte; a stored text ends at a zero byte, so
// the record keeps what a reopen reads and the program saves again to the same bytes.
TEST(MnemonicTest, ALineHoldingAZeroByteIsStoredAsItReadsBack)
{
    TTempFile file;
    CMnemonicList list;
    // The explicit length 8 is needed, because a string built from the literal alone would end at
    // the embedded zero byte.
    list.Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), "", std::string("\"\0\" (00)", 8)));
    {
        TFile out(file.Path(), fmCreate);
        ASSERT_TRUE(list.WriteStream(out));
    }
    const std::vector<uint8_t> first = file.ReadBytes();
    // Only the quote before the zero byte is stored, with length 1; the two zero code bytes are
    // the default of a new line.
    EXPECT_EQ(first, ListRecord(1, {LineRecord("", "\"", ' ', {0, 0}, 2, 0, 0)}));
    CMnemonicList back;
    {
        TFile in(file.Path(), fmOpenRead);
        ASSERT_TRUE(back.ReadStream(7, in));
    }
    {
        TFile out(file.Path(), fmCreate);
        ASSERT_TRUE(back.WriteStream(out));
    }
    EXPECT_EQ(first, file.ReadBytes());
    EXPECT_EQ(std::string("\"\0\" (00)", 8), list[0]->GetOperand());   // the line in memory keeps its byte
}

TEST(MnemonicTest, DamagedOrShortListRecordsFailWithoutHalfReadLines)
{
    const std::vector<uint8_t> good = LineRecord("LOD", "X1", ' ', {0x01, 0x02}, 2, 0, 0);
    // Dropping three bytes leaves one byte of the final line number, so every field before it
    // still reads well and the failure comes at the very end of the record.
    std::vector<uint8_t> shortLine(good.begin(), good.end() - 3);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        std::size_t linesKept;
    } cases[] = {
        {"no version", {}, 0},
        {"short count", {1, 2, 0}, 0},
        {"count beyond the lines", ListRecord(2, {good}), 1},
        {"line ends early", ListRecord(2, {good, shortLine}), 1},
        {"nine code bytes", ListRecord(1, {LineRecord("LOD", "", ' ', std::vector<uint8_t>(9, 0), 9, 0, 0)}), 0},
        {"huge count", ListRecord(0xFFFFFFFF, {good}), 1},
    };
    for (const auto& c : cases) {
        TTempFile file;
        file.WriteBytes(c.bytes);
        TFile in(file.Path(), fmOpenRead);
        CMnemonicList list;
        // An old line makes the clearing visible: with "short count" the list ends up empty, so it
        // is emptied before the count has been read in full.
        list.Add("OLD");
        EXPECT_THROW(list.ReadStream(7, in), InternalErrorException) << c.what;
        if (c.bytes.empty())
            continue; // the list was not touched before the version byte
        // Only complete lines stay. Even with a count of 0xFFFFFFFF the one good line is kept, and
        // reading fails at the first line that is not there.
        EXPECT_EQ(list.size(), c.linesKept) << c.what;
    }

    // One line alone: a count above 8 is refused as damaged.
    TTempFile file;
    file.WriteBytes(LineRecord("LOD", "", ' ', std::vector<uint8_t>(9, 0), 9, 0, 0));
    TFile in(file.Path(), fmOpenRead);
    CMnemonic line;
    // A single line reports damage by returning false, where the list throws. The refused count of
    // 9 must not be left in the line, which still has its default of 2.
    EXPECT_FALSE(line.ReadStream(in));
    EXPECT_EQ(line.GetNumberOfBytes(), 2);
}

} // namespace
