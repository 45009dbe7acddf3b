/*
 * Tests the check value, padded size and size code of a code file image that is held in two
 * arrays, a head and a body, addressed as one run of bytes. The head's first two bytes receive the
 * check value and byte 3 the size code. Expected values come from fixed numbers, or from running
 * the plain range calculation over the same bytes laid out by hand.
 */
#include <gtest/gtest.h>

#include <climits>

#include "families/norvet/norvet_code_file.h"

namespace {

CByteArray ByteList(std::initializer_list<int> values)
{
    CByteArray bytes;
    for (int v : values)
        bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

TEST(NorvetCheckValue, KnownValues)
{
    const CByteArray none;
    struct Case {
        const char* what;
        CByteArray first, second;
        unsigned start, end;
        unsigned short expected;
    };
    // Both ends of the range are inclusive, so 0 to 2 covers three bytes. The three "abc" rows
    // share one result because the place where the arrays meet must not matter. The zeros row
    // gives 0 because the calculation starts from zero.
    const Case cases[] = {
        {"abc in the first array", ByteList({0x61, 0x62, 0x63}), none, 0, 2, 0xD5AF},
        {"abc split over both arrays", ByteList({0x61}), ByteList({0x62, 0x63}), 0, 2, 0xD5AF},
        {"abc all in the second array", none, ByteList({0x61, 0x62, 0x63}), 0, 2, 0xD5AF},
        {"single byte 0x01", ByteList({0x01}), none, 0, 0, 0x00FA},
        {"a position beyond both arrays reads 0xFF", ByteList({0x01}), ByteList({0x02}), 5, 5, 0x00AC},
        {"zeros from the start", CByteArray(40, 0), CByteArray(40, 0), 0, 79, 0},
        {"start past end covers nothing", ByteList({0x61, 0x62}), none, 1, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NorvetCalculateCRCC(c.start, c.end, c.first, c.second), c.expected) << c.what;
}

TEST(NorvetCheckValue, RangeEndingFarPastTheImageStopsAtTheLargestImage)
{
    // size - 1 of an empty image wraps to the largest unsigned value; the walk must not spin.
    const CByteArray head = ByteList({1, 2, 3, 4, 5});
    const CByteArray body(100, 0x5A);
    // The image here has 105 bytes, yet the walk goes on over 0xFF padding up to position 2043,
    // the last byte of a 2044-byte image. A start beyond that covers nothing and gives 0.
    EXPECT_EQ(NorvetCalculateCRCC(2, UINT_MAX, head, body), NorvetCalculateCRCC(2, 2043, head, body));
    EXPECT_EQ(NorvetCalculateCRCC(5000, UINT_MAX, head, body), 0);
}

TEST(NorvetCheckValue, PaddedSizeAndSizeCode)
{
    // Padding rounds up to 508, 1020 or 2044, but the size code looks at the exact size: 700 pads
    // to 1020 and still has code 0, and only 1020 itself has code 1. Above 2044 the results are 0
    // and -1.
    const struct {
        long size, padded;
        int code;
    } cases[] = {
        {0, 508, 0},     {508, 508, 0},    {509, 1020, 0},  {700, 1020, 0}, {1020, 1020, 1},
        {1021, 2044, 0}, {2044, 2044, 2},  {2045, 0, -1},   {100000, 0, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NorvetCodeFileSizeInByte(c.size), c.padded) << c.size;
        EXPECT_EQ(NorvetSizeCode(c.size), c.code) << c.size;
    }
}

TEST(NorvetCheckValue, SetCodeFileSizeStoresTheCodeInByteThree)
{
    // An empty head grows to four bytes so that byte 3 exists; the longer head below keeps its
    // length and its other contents.
    CByteArray head;
    EXPECT_TRUE(NorvetSetCodeFileSize(head, 2044));
    ASSERT_EQ(head.size(), 4u);
    EXPECT_EQ(head[3], 2);
    EXPECT_TRUE(NorvetSetCodeFileSize(head, 1020));
    EXPECT_EQ(head[3], 1);
    EXPECT_TRUE(NorvetSetCodeFileSize(head, 700));
    EXPECT_EQ(head[3], 0);

    // Past the largest image there is no size code: the capacity error, and no code that would
    // make a PLC read the image as a 508-byte one.
    head[3] = 2;
    EXPECT_FALSE(NorvetSetCodeFileSize(head, 2045));
    EXPECT_EQ(head[3], 2);

    CByteArray longer(10, 0xEE);
    EXPECT_TRUE(NorvetSetCodeFileSize(longer, 508));
    EXPECT_EQ(longer.size(), 10u);
    EXPECT_EQ(longer[3], 0);
    EXPECT_EQ(longer[4], 0xEE);
}

TEST(NorvetCheckValue, ImageCheckValueCoversBytesTwoToSizeWithFFPadding)
{
    CByteArray head(18, 0);
    for (size_t i = 0; i < head.size(); ++i)
        head[i] = static_cast<uint8_t>(i * 7 + 1);
    CByteArray body(300 - head.size());
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<uint8_t>(i * 13 + 5);

    // The same image written out by hand: bytes 2..299 as supplied, then 0xFF up to byte 507.
    CByteArray covered(head.begin() + 2, head.end());
    covered.insert(covered.end(), body.begin(), body.end());
    // 298 supplied bytes padded to 506, which is bytes 2 to 507 of the 508-byte image.
    covered.resize(506, 0xFF);
    const unsigned short expected = NorvetCalculateCRCC(0, 505, covered, {});

    const unsigned short value = NorvetSetCrccOrSumcheckCode(head, body, 508);
    EXPECT_EQ(value, expected);
    // The check value is stored high byte first.
    EXPECT_EQ(head[0], expected >> 8);
    EXPECT_EQ(head[1], expected & 0xFF);
}

TEST(NorvetCheckValue, OnlyBytesTwoToSizeMinusOneAffectTheValue)
{
    const CByteArray body(600, 0x11);
    CByteArray head(18, 0x22);
    const unsigned short base = NorvetSetCrccOrSumcheckCode(head, body, 508);

    // Bytes 0 and 1 hold the result itself, and 508 onward lies outside the stated size. Byte 617
    // is the last of the 18 + 600 supplied.
    for (int position : {0, 1, 508, 509, 617}) {
        // Fresh copies for each position, because the call writes its result into the head.
        CByteArray h(18, 0x22), b = body;
        if (position < 18)
            h[static_cast<size_t>(position)] ^= 0x5A;
        else
            b[static_cast<size_t>(position - 18)] ^= 0x5A;
        EXPECT_EQ(NorvetSetCrccOrSumcheckCode(h, b, 508), base) << "byte " << position;
    }
    for (int position : {2, 3, 300, 507}) {
        CByteArray h(18, 0x22), b = body;
        if (position < 18)
            h[static_cast<size_t>(position)] ^= 0x5A;
        else
            b[static_cast<size_t>(position - 18)] ^= 0x5A;
        EXPECT_NE(NorvetSetCrccOrSumcheckCode(h, b, 508), base) << "byte " << position;
    }
}

TEST(NorvetCheckValue, DegenerateImagesGetZeroAndAHeadOfTwoBytes)
{
    // With a size of 2 or less nothing follows the check value field, so the value is 0, but the
    // head still grows to hold it.
    for (long size : {0L, 1L, 2L, -5L}) {
        CByteArray head;
        EXPECT_EQ(NorvetSetCrccOrSumcheckCode(head, {}, size), 0) << size;
        EXPECT_EQ(head, CByteArray({0, 0})) << size;
    }
}

} // namespace
