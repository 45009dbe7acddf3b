// The Lumivex instruction table and its two look-ups.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "elements/mnemonic.h"
#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_instruction_table.h"

namespace {

// Looks a mnemonic up the way a program line would be, through a list holding that one
// instruction. The operand is D0 for every mnemonic. The result points into the static table and
// not into the list, so it stays valid after the list is gone.
const TesrinInstruction* Find(const std::string& mnemonic)
{
    CMnemonicList list;
    list.Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, mnemonic, "D0"));
    return CTesrin::GetInstruction(&list, 0);
}

// The row number is the pointer's distance from the table's start, which is defined only for
// pointers into that table. A null result becomes -1, the mark for "not found" in the cases below.
int RowOf(const TesrinInstruction* row) { return row ? static_cast<int>(row - kTesrinInstructionTable) : -1; }

TEST(TesrinInstructionTable, RowsAreWholeAndEndWithAnEmptyRow)
{
    std::set<std::string> mnemonics;
    for (int i = 0; i < kTesrinInstructionCount; ++i) {
        const TesrinInstruction& row = kTesrinInstructionTable[i];
        ASSERT_NE(row.mnemonic, nullptr) << i;
        EXPECT_TRUE(mnemonics.insert(row.mnemonic).second) << row.mnemonic << " twice";
        EXPECT_GE(row.length, 2) << row.mnemonic;
        EXPECT_LE(row.length, 8) << row.mnemonic;
        // Bytes past the row's length must be 0, so no leftover template byte hides behind a short
        // code.
        for (int b = row.length; b < 8; ++b)
            EXPECT_EQ(row.code[b], 0) << row.mnemonic << " byte " << b;
        // A runtime call names its routine; TXD and RXD carry a two-byte length field.
        if (row.code[0] == 0xEF && row.length >= 6) {
            EXPECT_EQ(row.code[2], row.id == 1090 || row.id == 1091 ? 0xF4 : 0xFE) << row.mnemonic;
        }
    }
    // The count leaves out the closing row, so the array holds one row more than
    // kTesrinInstructionCount.
    const TesrinInstruction& end = kTesrinInstructionTable[kTesrinInstructionCount];
    EXPECT_EQ(end.mnemonic, nullptr);
    EXPECT_EQ(end.id, 0);
    EXPECT_EQ(end.length, 0);

    // Spot rows, template included.
    const TesrinInstruction* lod = Find("LOD");
    ASSERT_NE(lod, nullptr);
    EXPECT_EQ(RowOf(lod), 0);
    EXPECT_EQ(lod->length, 6);
    EXPECT_EQ(std::vector<int>(lod->code, lod->code + 4), (std::vector<int>{0x76, 0xA0, 0x7E, 0xBF}));
    const TesrinInstruction* zrn = Find("ZRN");
    ASSERT_NE(zrn, nullptr);
    EXPECT_EQ(RowOf(zrn), 114);
    EXPECT_EQ(zrn->steps, 4);
    EXPECT_EQ(zrn->code[1], 0x5E);
    EXPECT_EQ(Find("CMP>(W)")->code[1], 0x2A) << "CMP> and CMP<= use routines 2A and 29";
    EXPECT_EQ(Find("IMOV(I)")->repeat, 1);
    EXPECT_EQ(Find("TXD")->code[5], 0x55);
}

TEST(TesrinInstructionTable, LookUpByMnemonic)
{
    // The match is exact, type suffix and case included: "MOV(W)" is row 36, while "MOV" and
    // "mov(W)" find nothing.
    const struct {
        const char* mnemonic;
        int row;
    } cases[] = {
        {"MOV(W)", 36},  {"MOV(I)", 37},    {"LOD", 0},     {"ORLOD", 7},   {"END", 34},
        {"DTML", 108},   {"ICMP>=(I)", 104}, {"XYFS(I)", 91}, {"LABEL", 81}, {"BMOV(W)", 113},
        {"MOV", -1},     {"MOV(D)", -1},    {"mov(W)", -1}, {"A", -1},      {"B", -1},
        {"MACRO", -1},   {"XYFS(W)", -1},   {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RowOf(Find(c.mnemonic)), c.row) << c.mnemonic;

    // Index 0 lies outside an empty list; that and a null list both give null.
    CMnemonicList empty;
    EXPECT_EQ(CTesrin::GetInstruction(&empty, 0), nullptr);
    EXPECT_EQ(CTesrin::GetInstruction(nullptr, 0), nullptr);
}

TEST(TesrinInstructionTable, LookUpByIdAndSubCode)
{
    // The sub-code picks the row among those sharing an id: 1052 gives row 36 with 0x00 and row
    // 37, the (I) form, with 0x10. Under 1279 the codes 4, 6 and 7 are found, but 3 and 8 are not.
    const struct {
        unsigned short id;
        unsigned char subCode;
        int row;
    } cases[] = {
        {1052, 0x00, 36}, {1052, 0x10, 37}, {1053, 0x11, 39}, {1065, 0x13, 63}, {1061, 0x05, 54},
        {1102, 0x16, 104}, {1102, 0x06, 103}, {1279, 4, 105}, {1279, 6, 107}, {1279, 7, 108},
        {1279, 8, -1},    {1279, 3, -1},    {1280, 0x99, 106}, {1001, 0, -1}, {1014, 0, 34},
        {1096, 4, 113},   {9999, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RowOf(CTesrin::GetInstructionFromCode(c.id, c.subCode)), c.row)
            << c.id << " sub-code " << int(c.subCode);
}

} // namespace
