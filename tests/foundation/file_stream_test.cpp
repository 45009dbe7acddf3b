/*
 * Checks the binary stream helpers against exact bytes in a temporary file. Written values are
 * compared with a byte string spelled out by hand and, for numbers, texts and arrays, read back as
 * well, so a matching mistake in writer and reader cannot hide. Other tests hand the readers cut,
 * overlong or impossible input and check both the result and what is left in the destination.
 * Input and output share one path, so a file must be closed before the path is used the other way.
 * The geometry types are tested at the end without any file.
 */
#include "foundation/file_stream.h"

#include "platform/system/file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// Taking ints allows values such as 0xFF and embedded zeros, which a plain string literal would
// make awkward.
std::string Bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int c : b)
        s.push_back(static_cast<char>(c));
    return s;
}

// Lowest byte first: 65536 becomes 0, 0, 1, 0. The top byte needs no mask, because shifting an
// unsigned 32-bit value by 24 leaves only eight bits.
std::string LengthPrefix(std::uint32_t n)
{
    return Bytes({int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF), int(n >> 24)});
}

class FileStreamTest : public ::testing::Test {
protected:
    // Writes the bytes and opens them for reading.
    TFile& Input(const std::string& bytes)
    {
        TTempFolder::Write(path, bytes);
        // EXPECT and not ASSERT, since a fatal assertion can only be used in a function returning
        // void. A test that calls this again closes the input first.
        EXPECT_TRUE(in.Open(path, fmOpenRead));
        return in;
    }
    // Creating the file discards what was there, so each call starts a new, empty stream.
    TFile& Output()
    {
        EXPECT_TRUE(out.Open(path, fmCreate));
        return out;
    }
    std::string Written()
    {
        // Close before reading back, so that the file is complete; to write again a test has to
        // call Output() again.
        out.Close();
        return TTempFolder::Read(path);
    }

    // The order of these members matters: the path is built from the folder, and both files are
    // destroyed before the folder is.
    TTempFolder folder;
    std::string path = folder.File("stream.bin");
    TFile in;
    TFile out;
};

TEST_F(FileStreamTest, NumbersAreLittleEndianAndByteExact)
{
    TFile& f = Output();
    EXPECT_TRUE(WriteStreamLong(std::int32_t{-2}, f));
    EXPECT_TRUE(WriteStreamLong(std::uint32_t{0x12345678}, f));
    EXPECT_TRUE(WriteStreamShort(std::int16_t{-3}, f));
    EXPECT_TRUE(WriteStreamShort(std::uint16_t{0xBEEF}, f));
    EXPECT_TRUE(WriteStreamByte(std::uint8_t{0xA5}, f));
    EXPECT_TRUE(WriteStreamByte(std::uint8_t{0xFF}, f));
    EXPECT_TRUE(WriteStreamByte(std::int8_t{-1}, f));
    EXPECT_TRUE(WriteWinPoint(TWinPoint(1, -1), f));
    EXPECT_TRUE(WriteWinSize(TWinSize(2, -3), f));
    EXPECT_TRUE(WriteWinRect(TWinRect(4, 5, -6, 7), f));
    // Negative numbers are in two's complement, so -2 is FE FF FF FF and -3 as a short is FD FF.
    // Points, sizes and rectangles are plain runs of 32-bit values, a rectangle in the order left,
    // top, right, bottom.
    std::string expected = Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12, 0xFD, 0xFF, 0xEF, 0xBE, 0xA5, 0xFF,
                                  0xFF, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF,
                                  4, 0, 0, 0, 5, 0, 0, 0, 0xFA, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0});
    ASSERT_EQ(Written(), expected);

    TFile& r = Input(expected);
    std::int32_t l = 0;
    std::uint32_t ul = 0;
    std::int16_t s = 0;
    std::uint16_t us = 0;
    std::uint8_t ub = 0;
    std::uint8_t high = 0;
    std::int8_t sb = 0;
    // The stream carries no type marks, so the reads must follow the order and widths of the
    // writes.
    EXPECT_TRUE(ReadStreamLong(l, r) && ReadStreamLong(ul, r) && ReadStreamShort(s, r) && ReadStreamShort(us, r) &&
                ReadStreamByte(ub, r) && ReadStreamByte(high, r) && ReadStreamByte(sb, r));
    EXPECT_EQ(l, -2);
    EXPECT_EQ(ul, 0x12345678u);
    EXPECT_EQ(s, -3);
    EXPECT_EQ(us, 0xBEEF);
    EXPECT_EQ(ub, 0xA5);
    EXPECT_EQ(high, 0xFF);
    EXPECT_EQ(sb, -1);
}

TEST_F(FileStreamTest, ShortReadsFail)
{
    TFile& r = Input(Bytes({1, 2, 3}));
    std::int32_t l = 99;
    EXPECT_FALSE(ReadStreamLong(l, r));
    // Go back to the start, so the next reads do not depend on where the failed one stopped. The
    // three bytes then serve one short and one byte exactly, and after that both reads must fail.
    r.Seek(0);
    std::uint16_t s = 0;
    std::uint8_t b = 0;
    EXPECT_TRUE(ReadStreamShort(s, r));
    EXPECT_TRUE(ReadStreamByte(b, r));
    EXPECT_FALSE(ReadStreamByte(b, r));
    EXPECT_FALSE(ReadStreamShort(s, r));
}

TEST_F(FileStreamTest, TextsOfEveryAcceptedLengthReadBack)
{
    // The empty text, both sides of 1024, and 65535, the longest text accepted.
    for (std::size_t n : {std::size_t{0}, std::size_t{1023}, std::size_t{1024}, std::size_t{65535}}) {
        std::string text(n, 'a');
        // A repeating alphabet instead of one letter, so that a lost or misplaced block shows:
        // 1024 is not a multiple of 26.
        for (std::size_t i = 0; i < n; ++i)
            text[i] = static_cast<char>('a' + i % 26);
        ASSERT_TRUE(WriteStreamString(text, Output()));
        std::string written = Written();
        EXPECT_EQ(written, LengthPrefix(static_cast<std::uint32_t>(n)) + text);
        // Old content in the destination proves that the empty text really replaces it.
        std::string back = "previous";
        EXPECT_TRUE(ReadStreamString(back, Input(written))) << n;
        EXPECT_EQ(back, text) << n;
        // The next pass creates the same path again, so the input must be closed first.
        in.Close();
    }
}

TEST_F(FileStreamTest, OverlongTextIsRefusedAfterItsLength)
{
    TFile& r = Input(LengthPrefix(65536) + std::string(65536, 'x'));
    std::string text = "previous";
    EXPECT_FALSE(ReadStreamString(text, r));
    // An overlong length empties the destination, unlike a cut text, which leaves it alone.
    EXPECT_EQ(text, "");
    EXPECT_EQ(r.Tell(), 4);   // none of the text's bytes consumed
    in.Close();

    // The writer refuses what the reader would refuse, so no saved file becomes unreadable.
    EXPECT_FALSE(WriteStreamString(std::string(65536, 'x'), Output()));
    // Not even the length is written: the refusal comes before the first byte.
    EXPECT_EQ(Written(), "");
}

TEST_F(FileStreamTest, ZeroByteEndsTheTextButTheWholeLengthIsConsumed)
{
    TFile& r = Input(LengthPrefix(5) + Bytes({'a', 'b', 0, 'c', 'd'}) + "Z");
    std::string text;
    EXPECT_TRUE(ReadStreamString(text, r));
    EXPECT_EQ(text, "ab");
    // Four bytes of length plus all five of text, so the next read starts at the Z although only
    // "ab" was kept.
    EXPECT_EQ(r.Tell(), 9);
}

TEST_F(FileStreamTest, CutTextFailsAndLeavesTheDestination)
{
    std::string text = "previous";
    // Ten bytes are promised and five are there. The second case is cut earlier, inside the length
    // itself.
    EXPECT_FALSE(ReadStreamString(text, Input(LengthPrefix(10) + "short")));
    EXPECT_EQ(text, "previous");
    in.Close();
    EXPECT_FALSE(ReadStreamString(text, Input(Bytes({1, 0}))));
    EXPECT_EQ(text, "previous");
}

TEST_F(FileStreamTest, ArrayRecords)
{
    ASSERT_TRUE(WriteStringArray({}, Output()));
    EXPECT_EQ(Written(), Bytes({1, 0, 0, 0, 0, 0, 0, 0}));

    TFile& f = Output();
    ASSERT_TRUE(WriteStringArray({"AB", ""}, f));
    ASSERT_TRUE(WriteByteArray({7, 8, 9}, f));
    // Each record is a long 1, a count, then the items. The texts carry their own lengths, so "AB"
    // is 2 and two letters and the empty one is just a zero length; the bytes 7, 8, 9 follow their
    // count of 3 directly.
    std::string expected = Bytes({1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 'A', 'B', 0, 0, 0, 0,
                                  1, 0, 0, 0, 3, 0, 0, 0, 7, 8, 9});
    ASSERT_EQ(Written(), expected);

    TFile& r = Input(expected);
    CStringArray texts;
    CByteArray bytes;
    EXPECT_TRUE(ReadStringArray(texts, r));
    EXPECT_TRUE(ReadByteArray(bytes, r));
    EXPECT_EQ(texts, (CStringArray{"AB", ""}));
    EXPECT_EQ(bytes, (CByteArray{7, 8, 9}));
}

TEST_F(FileStreamTest, ArrayCountsBeyondTheFileAreRefused)
{
    CStringArray texts{"kept"};
    // The count claims 0xFFFFFFFF texts with nothing behind it; the byte array below claims four
    // and has three. Both must fail without disturbing what the destination held.
    EXPECT_FALSE(ReadStringArray(texts, Input(Bytes({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}))));
    EXPECT_EQ(texts, CStringArray{"kept"});
    in.Close();
    CByteArray bytes{1};
    EXPECT_FALSE(ReadByteArray(bytes, Input(Bytes({1, 0, 0, 0, 4, 0, 0, 0, 1, 2, 3}))));
    EXPECT_EQ(bytes, CByteArray{1});
}

TEST_F(FileStreamTest, CountsFitOnlyWhenTheirItemsCanStillBeThere)
{
    TFile& file = Input(std::string(12, 'x'));
    char skipped[2];
    // Moving off the start shows that the check uses the bytes remaining, not the file size: three
    // items of four would fit in 12 bytes but not in 10.
    ASSERT_EQ(file.Read(skipped, 2), 2u);   // 10 bytes left
    // Two items of five fill the 10 bytes exactly. The largest count times the largest size wraps
    // round to 1 in 64 bits, so a plain multiplication would wrongly accept it. Items of size zero
    // fit, so the size cannot be used as a divisor unchecked.
    const struct {
        std::uint64_t count, itemSize;
        bool fits;
    } cases[] = {
        {0, 4, true}, {2, 5, true}, {3, 4, false}, {10, 1, true}, {11, 1, false},
        {0xFFFFFFFFull, 4, false}, {~0ull, ~0ull, false}, {5, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountFits(c.count, c.itemSize, file), c.fits) << c.count << " x " << c.itemSize;
}

TEST_F(FileStreamTest, FailedWritesAreReported)
{
    // The file has to exist before it can be opened for reading only.
    TTempFolder::Write(path, "");
    TFile readOnly;
    ASSERT_TRUE(readOnly.Open(path, fmOpenRead));
    EXPECT_FALSE(WriteStreamLong(std::int32_t{1}, readOnly));
    EXPECT_FALSE(WriteStreamShort(std::uint16_t{1}, readOnly));
    EXPECT_FALSE(WriteStreamByte(std::uint8_t{1}, readOnly));
    EXPECT_FALSE(WriteStreamShort(std::int16_t{1}, readOnly));
    EXPECT_FALSE(WriteStreamByte(std::int8_t{1}, readOnly));
    // The composite writers must pass on the failure of the numbers they are made of.
    EXPECT_FALSE(WriteWinPoint(TWinPoint(1, 2), readOnly));
    EXPECT_FALSE(WriteWinSize(TWinSize(1, 2), readOnly));
    EXPECT_FALSE(WriteWinRect(TWinRect(1, 2, 3, 4), readOnly));
    EXPECT_FALSE(WriteStreamString("x", readOnly));
    EXPECT_FALSE(WriteStringArray({"x"}, readOnly));
    EXPECT_FALSE(WriteByteArray({1}, readOnly));
}

TEST(GeometryTest, PointsRectanglesAndEdges)
{
    EXPECT_EQ(TWinPoint(1, 2) + TWinPoint(10, 20), TWinPoint(11, 22));
    EXPECT_EQ(TWinPoint(1, 2) - TWinPoint(10, 20), TWinPoint(-9, -18));
    EXPECT_NE(TWinPoint(1, 2), TWinPoint(2, 1));
    EXPECT_TRUE(TWinSize(1, 2) != TWinSize(1, 3));
    EXPECT_FALSE(TWinSize(1, 2) != TWinSize(1, 2));

    TWinRect r(0, 0, 10, 10);
    EXPECT_EQ(TWinRect(TWinPoint(0, 0), TWinPoint(10, 10)), r);
    // Contains counts the right and bottom edges as inside, while Intersects does not count
    // touching: the corner (10, 10) is contained, yet a rectangle starting there does not overlap.
    EXPECT_TRUE(r.Contains(TWinPoint(10, 10)));
    EXPECT_TRUE(r.Contains(TWinPoint(0, 0)));
    EXPECT_FALSE(r.Contains(TWinPoint(11, 5)));

    // Rectangles overlap when they share more than an edge, whichever of the two asks.
    const struct {
        TWinRect other;
        bool overlap;
    } cases[] = {
        {TWinRect(5, 5, 15, 15), true},     // a corner inside
        {TWinRect(2, 2, 8, 8), true},       // wholly inside
        {TWinRect(-5, -5, 20, 20), true},   // around it
        {TWinRect(3, -5, 7, 20), true},     // across it
        {TWinRect(10, 0, 20, 10), false},   // touching the right edge
        {TWinRect(0, 10, 10, 20), false},   // touching the bottom edge
        {TWinRect(10, 10, 20, 20), false},  // touching a corner
        {TWinRect(11, 0, 20, 10), false},   // beside it
        {TWinRect(0, -20, 10, -1), false},  // above it
    };
    // Each pair is asked both ways round, since a test that looks only for corners inside would
    // miss the surrounding or the crossing rectangle from one side.
    for (const auto& c : cases) {
        EXPECT_EQ(r.Intersects(c.other), c.overlap) << c.other.left << "," << c.other.top << " " << c.other.right << "," << c.other.bottom;
        EXPECT_EQ(c.other.Intersects(r), c.overlap) << c.other.left << "," << c.other.top;
    }
}

} // namespace
