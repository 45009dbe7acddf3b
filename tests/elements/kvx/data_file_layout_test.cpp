// The data file's byte layout both ways, and the DFLTP instruction's DATA lines with their code
// bytes, rebuilt into the same instruction.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "conversion/element_from_mnemonic.h"
#include "conversion/f147_to_kvx.h"
#include "elements/basic/element_factory.h"
#include "elements/element_registry.h"
#include "elements/kvx/data_file_layout.h"
#include "elements/mnemonic.h"
#include "elements/rung_element.h"
#include "families/kvx/kvx_decoder.h"
#include "families/kvx/kvx_function_numbers.h"
#include "families/kvx/kvx_models.h"
#include "foundation/arrays.h"
#include "ladder/rung_element_list.h"

namespace {

using Bytes = std::vector<uint8_t>;

TDataFile File(TDataFileSizes sizes, std::vector<TDataFileRecord> records)
{
    TDataFile file;
    file.sizes = sizes;
    file.records = std::move(records);
    return file;
}

TEST(DataFileLayout, EncodesAndDecodesTheStoredBytes)
{
    const struct {
        TDataFile file;
        Bytes bytes;
    } cases[] = {
        // A = 2 bytes, B = 1: three records and the pad byte.
        {File({2, 1, 0, 0, 0, 0}, {{0x1234, 0x56}, {0xABCD, 0x01}, {0, 0}}),
         {0x12, 0x00, 0x34, 0x12, 0x56, 0xCD, 0xAB, 0x01, 0x00, 0x00, 0x00, 0x00}},
        // One 2-byte field: header 0x11, no pad.
        {File({2, 0, 0, 0, 0, 0}, {{0x1234}, {0x00FF}}), {0x11, 0x00, 0x34, 0x12, 0xFF, 0x00}},
        // Six fields of every size: each code in its two bits.
        {File({1, 2, 3, 4, 2, 4}, {{0x11, 0x2222, 0x333333, 0x44444444, 0x5555, 0x66666666}}),
         {0x4F, 0xDE, 0x11, 0x22, 0x22, 0x33, 0x33, 0x33, 0x44, 0x44, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66, 0x66, 0x66}},
        // Fields after a size 0 are no part of the record and keep the code 0.
        {File({1, 0, 3, 0, 0, 0}, {{7, 0, 5, 0, 0, 0}, {9, 0, 0, 0, 0, 0}}), {0x00, 0x00, 0x07, 0x09}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const Bytes bytes = EncodeDataFile(c.file);
        EXPECT_EQ(bytes, c.bytes);
        const TDataFile back = DecodeDataFile(bytes, DataFileWordCount(bytes.size()));
        TDataFileSizes expected = c.file.sizes;
        for (int f = DataFileFieldCount(expected); f < kDataFileFields; ++f)
            expected[std::size_t(f)] = 0;
        EXPECT_EQ(back.sizes, expected);
        std::vector<TDataFileRecord> records = c.file.records;
        for (TDataFileRecord& record : records)
            for (int f = DataFileFieldCount(expected); f < kDataFileFields; ++f)
                record[std::size_t(f)] = 0;
        EXPECT_EQ(back.records, records);
    }
    EXPECT_EQ(DataFileWordCount(12), 6);
    // Kept: one-byte records with an odd count come back with one more record, of value 0.
    const Bytes odd = EncodeDataFile(File({1, 0, 0, 0, 0, 0}, {{5}, {6}, {7}}));
    EXPECT_EQ(odd.size(), 6u);
    EXPECT_EQ(DecodeDataFile(odd, 3).records.size(), 4u);
}

TEST(DataFileLayout, MaxRecordsAndFitFollowTheRecordLength)
{
    const int lengths[][2] = {{0, 9999}, {1, 9999}, {2, 5000}, {3, 3333}, {16, 625}};
    for (const auto& [length, max] : lengths)
        EXPECT_EQ(DataFileMaxRecords(length), max) << length;
    EXPECT_TRUE(DataFileValueFits(255, 1));
    EXPECT_FALSE(DataFileValueFits(256, 1));
    EXPECT_TRUE(DataFileValueFits(0xFFFFFF, 3));
    EXPECT_FALSE(DataFileValueFits(0x1000000, 3));
    EXPECT_TRUE(DataFileValueFits(0xFFFFFFFF, 4));
}

TEST(DataFileLayout, DamagedDataNeverReadPastTheBytes)
{
    // No data: one record of one 1-byte field, as a new element opens.
    TDataFile empty = DecodeDataFile({}, 0);
    EXPECT_EQ(empty.sizes, (TDataFileSizes{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(empty.records.size(), 1u);
    // A word count far beyond the bytes, or negative: bounded by what is there.
    const Bytes bytes = {0x11, 0x00, 0x34, 0x12, 0xFF, 0x00};
    EXPECT_EQ(DecodeDataFile(bytes, 60000).records.size(), 2u);
    EXPECT_EQ(DecodeDataFile(bytes, -5).records.size(), 1u);
    EXPECT_EQ(DecodeDataFile(bytes, -5).records[0][0], 0u);
    // A header whose fields are longer than its record length: the fields are read whole.
    const TDataFile wide = DecodeDataFile({0x30, 0x00, 1, 2, 3, 4, 5, 6, 7, 8}, 5);
    EXPECT_EQ(wide.sizes, (TDataFileSizes{4, 0, 0, 0, 0, 0}));
    EXPECT_EQ(wide.records.size(), 2u);
    EXPECT_EQ(wide.records[1][0], 0x08070605u);
    // Random headers and counts: the sanitizers judge.
    for (unsigned seed = 0; seed < 2000; ++seed) {
        Bytes random(seed % 23);
        for (std::size_t i = 0; i < random.size(); ++i)
            random[i] = uint8_t(seed * 131 + i * 71);
        const TDataFile file = DecodeDataFile(random, long(seed % 40) - 3);
        EXPECT_GE(file.records.size(), 1u);
    }
}

// The lines of the element as "mnemonic|operand", with the code bytes of the DATA lines.
std::vector<std::string> Lines(const CMnemonicList& list)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string line = list[i]->GetMnemonic() + "|" + list[i]->GetOperand();
        if (list[i]->GetMnemonic() == "DATA")
            line += "|" + std::to_string(list[i]->GetMachineCode(0)) + "," + std::to_string(list[i]->GetMachineCode(1));
        lines.push_back(line);
    }
    return lines;
}

class DataFileTop : public ::testing::Test {
protected:
    void SetUp() override { RegisterElementFactory(); }
    // Its family names the instructions of the function numbers.
    std::unique_ptr<CPlc> kvx_{NewTamsel()};

    static std::unique_ptr<CRungElement> Top(const std::string& number, const Bytes& bytes)
    {
        std::unique_ptr<CRungElement> top = MakeRungElement(1209, TWinPoint(1, 0));
        top->SetOperand(1, number);
        top->SetOperand(2, std::to_string(DataFileWordCount(bytes.size())));
        for (uint8_t b : bytes)
            top->AddByteData(b);
        return top;
    }
};

TEST_F(DataFileTop, WritesItsDataAsDataLinesWithTheirCodeBytes)
{
    const struct {
        const char* number;
        Bytes bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}, {"F147|", "|904", "F247|", "|0", "F247|", "|0"}},
        {"3", {0x21, 0x01, 0x7F, 0x00},
         {"F147|", "|904", "F247|", "|3", "F247|", "|2", "DATA|2101|33,1", "DATA|7F00|127,0"}},
        {"007", {0xA1, 0x05, 0x10, 0x20, 0x30},
         {"F147|", "|904", "F247|", "|7", "F247|", "|3", "DATA|A105|161,5", "DATA|1020|16,32", "DATA|3000|48,0"}},
        {"X1", {0x11, 0x00, 0x34, 0x12, 0xFF, 0x00},
         {"F147|", "|904", "F247|", "|0", "F247|", "|3", "DATA|1100|17,0", "DATA|3412|52,18", "DATA|FF00|255,0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        CMnemonicList list;
        ASSERT_TRUE(Top(c.number, c.bytes)->AppendMnemonic(&list, "LOD"));
        EXPECT_EQ(Lines(list), c.lines);
    }
}

TEST_F(DataFileTop, ComesBackFromItsLinesWithTheSameData)
{
    const Bytes bytes = EncodeDataFile(File({2, 1, 0, 0, 0, 0}, {{0x1234, 0x56}, {0xABCD, 0x01}, {0, 0}}));
    for (const Bytes& data : {bytes, Bytes{}}) {
        std::unique_ptr<CRungElement> top = Top("44", data);
        CMnemonicList list;
        ASSERT_TRUE(top->AppendMnemonic(&list, "LOD"));

        // The parser's reading of the run, then the rung's rebuild of its instruction.
        TBuildContext context;
        context.list = &list;
        context.plc = kvx_.get();
        std::unique_ptr<CRungElement> f147 = MakeRungElement(1030, TWinPoint(1, 0));
        f147->SetOperand(0, list[1]->GetOperand());
        TFun147Form form = ReadFun147Form(context, 0, f147.get());
        ASSERT_EQ(form.outcome, TBuildOutcome::Built);
        EXPECT_EQ(form.skip + 1, int(list.size()));
        CRungElementList rung(0);
        rung.Append(std::move(f147));
        for (auto& pair : form.pairs)
            rung.Append(std::move(pair));
        ASSERT_TRUE(ConvertFun147ToAdvancedInstruction(rung, kvx_.get()));
        ASSERT_EQ(rung.GetItemsInContainer(), 1);
        const CRungElement* back = rung[0];
        EXPECT_EQ(back->GetCoilType(), 1209);
        EXPECT_EQ(back->GetOperand(1), "44");
        EXPECT_EQ(back->GetOperand(2), top->GetOperand(2));
        Bytes again(back->GetSizeOfByteData());
        for (unsigned i = 0; i < again.size(); ++i)
            again[i] = back->GetByteData(i);
        EXPECT_EQ(again, data);
        if (!data.empty()) {
            EXPECT_EQ(DecodeDataFile(again, 6).records[1][0], 0xABCDu);
        }
    }
}

TEST_F(DataFileTop, ItsDataLinesPassThroughTheMachineCode)
{
    const Bytes bytes = EncodeDataFile(File({2, 0, 0, 0, 0, 0}, {{0x1234}, {0x00FF}}));
    std::unique_ptr<CRungElement> top = Top("3", bytes);
    // A data file stands after END, closed by its DFLBM.
    CMnemonicList list;
    list.Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), "END"));
    ASSERT_TRUE(top->AppendMnemonic(&list, "LOD"));
    std::unique_ptr<CRungElement> bottom = MakeRungElement(1210, TWinPoint(0, 1));
    bottom->SetOperand(1, "3");
    ASSERT_TRUE(bottom->AppendMnemonic(&list, "LOD"));
    std::unique_ptr<CPlc> plc(NewTamsel());
    ASSERT_EQ(plc->ConvertMnemonicToMachineCode(&list, nullptr, nullptr), 0);
    CByteArray code;
    for (std::size_t i = 0; i < list.size(); ++i)
        for (int b = 0; b < list[i]->GetNumberOfBytes(); ++b)
            code.push_back(list[i]->GetMachineCode(b));

    bool ok = false;
    std::unique_ptr<CMnemonicList> back = KvxDecoder::MachineCodeToMnemonics(code, nullptr, &ok);
    ASSERT_TRUE(back);
    EXPECT_TRUE(ok);
    std::vector<std::string> data;
    for (std::size_t i = 0; i < back->size(); ++i)
        if ((*back)[i]->GetMnemonic() == "DATA")
            data.push_back((*back)[i]->GetOperand());
    EXPECT_EQ(data, (std::vector<std::string>{"1100", "3412", "FF00"}));
}

} // namespace
