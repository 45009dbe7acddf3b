// How the Dravon function-area block encodes its settings, as the settings dialog and the
// listing read and write them.
#include <gtest/gtest.h>

#include "families/sorbel/sorbel_function_area_codes.h"
#include "families/sorbel/sorbel_operand.h"

// Two expected modules are the same when every list position is.
inline bool operator==(const TSorbelModule& a, const TSorbelModule& b)
{
    return a.kind == b.kind && a.type == b.type && a.io == b.io && a.points == b.points && a.connector == b.connector;
}

namespace {

TEST(SorbelFunctionAreaCodes, WordsAreHighByteFirstAndAnInputReadsAsTheDigitsOfItsText)
{
    CByteArray block(768, 0);
    block[364] = 0x00;
    block[365] = 0x11;
    EXPECT_EQ(SorbelWord(block, 364), 17u);
    EXPECT_EQ(CSorbelOperand("I17").GetFormattedText(), "I0017");
    PutSorbelWord(block, 366, 0x1234);
    EXPECT_EQ(block[366], 0x12);
    EXPECT_EQ(block[367], 0x34);
    CByteArray shorter(10, 0);
    EXPECT_EQ(SorbelWord(shorter, 600), 0u);
    PutSorbelByte(shorter, 20, 7);
    EXPECT_EQ(shorter.size(), 21u);
}

TEST(SorbelFunctionAreaCodes, KeepPairsReadAsWholeRangeNotSetOrRange)
{
    struct TCase {
        unsigned first, last, high;
        TSorbelPair pair;
    };
    const TCase cases[] = {
        {0, 2557, kSorbelRelayHigh, TSorbelPair::Whole},     {0, 2558, kSorbelRelayHigh, TSorbelPair::NotSet},
        {100, 200, kSorbelRelayHigh, TSorbelPair::Range},    {0xFFFF, 0xFFFF, kSorbelCounterHigh, TSorbelPair::NotSet},
        {0, 255, kSorbelCounterHigh, TSorbelPair::Whole},    {0, 7999, kSorbelDataHigh, TSorbelPair::Whole},
        {5, 0xFFFF, kSorbelShiftHigh, TSorbelPair::NotSet},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "," + std::to_string(c.last));
        EXPECT_EQ(ClassifySorbelPair(c.first, c.last, c.high), c.pair);
    }
}

TEST(SorbelFunctionAreaCodes, ModuleRecordsBothWays)
{
    struct TCase {
        std::array<unsigned char, 4> record;
        TSorbelModule module;
    };
    const TCase cases[] = {
        {{0x80, 0x36, 0x01, 0x00}, {1, 1, 3, 2, 1}},   // output, SSR, 32 points, nylon
        {{0x80, 0xB6, 0x00, 0x00}, {2, 1, 1, 0, 0}},   // analog D/A
        {{0x80, 0xBA, 0x00, 0x00}, {2, 0, 2, 0, 0}},   // network LonWorks
        {{0x80, 0xB4, 0x00, 0x00}, {2, 1, 0, 0, 0}},   // analog A/D
        {{0x80, 0x6B, 0x03, 0x00}, {1, 2, 2, 3, 3}},   // combined, DC/Tr Source, 32/32, MIL
        {{0x00, 0x00, 0x00, 0x00}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.record[1]));
        EXPECT_EQ(DecodeSorbelModule(c.record), c.module);
        EXPECT_EQ(EncodeSorbelModule(c.module), c.record);
    }
    // Whatever follows, a first byte other than 0x80 is a slot with no module, stored as zeros.
    const TSorbelModule none = DecodeSorbelModule({0x81, 0x36, 0x01, 0x88});
    EXPECT_EQ(none, TSorbelModule{});
    EXPECT_EQ(EncodeSorbelModule(none), (std::array<unsigned char, 4>{0, 0, 0, 0}));
}

TEST(SorbelFunctionAreaCodes, CatchWordsFiltersAndPortFormats)
{
    // 0x00C2: input 0 falling (2), input 3 rising (3), others normal; the value 1 reads as normal.
    const int expected[8] = {2, 0, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(SorbelCatchPosition(0x00C2, i), expected[i]) << i;
    EXPECT_EQ(SorbelCatchPosition(0x0001, 0), 0);
    EXPECT_EQ(SorbelCatchWord({2, 0, 0, 1, 0, 0, 0, 0}), 0x00C2u);

    const char* filters[8] = {"0 ms", "0.5 ms", "1 ms", "2 ms", "4 ms", "8 ms", "16 ms", "32 ms"};
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(SorbelFilterText(n), filters[n]);

    const TSorbelPortTexts texts{"9600", "8", "Even", "2", "CR"};
    EXPECT_EQ(SorbelPortFormat(texts), 0x73u);
    const TSorbelPortTexts standard = SorbelPortTexts(0x13);
    EXPECT_EQ(standard.baud, "9600");
    EXPECT_EQ(standard.parity, "Even");
    EXPECT_EQ(standard.dataBits, "7");
    EXPECT_EQ(SorbelPortTexts(0x15).baud, "38400");
    EXPECT_EQ(SorbelPortTexts(0x07).baud, "9600");
    EXPECT_EQ(SorbelPortTexts(0x18).parity, "Odd");
    EXPECT_EQ(SorbelPortTexts(0x80).terminator, "CR/LF");
    EXPECT_EQ(SorbelPortFormat({"57600", "7", "Mark", "1", "LF"}), 0u);
}

} // namespace
