/*
 * Checks the helpers that classify number texts, write numbers and strings, and split text into
 * lines, mostly through tables of input and expected result. CountTextLines and GetTextLine agree
 * that CR, or CR LF, starts a new line and a lone LF does not.
 */
#include "foundation/text_helpers.h"

#include "foundation/exceptions.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(TextHelpersTest, SignedNumberText)
{
    // Only the characters are checked, not their order: "+-" and "1-2+" pass, so a true result
    // does not promise a number that can be parsed.
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {{"+-", true}, {"123", true}, {"-5", true}, {"1-2+", true},
                 {"", false},  {"12 ", false}, {"1a", false}, {" 1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsSignedNumberText(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextHelpersTest, WordNumberText)
{
    // Accepts plain decimal from 0 to 65535 without sign or leading zeros. The eleven-digit case
    // exceeds 32 bits and must not wrap into range.
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {{"65535", true}, {"0", true},    {"1", true},      {"65536", false}, {"-1", false},
                 {"+5", false},   {"007", false}, {"", false},      {"00", false},    {"99999999999", false},
                 {"5 ", false},   {"+-", false},  {"1-", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsWordNumberText(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextHelpersTest, NumberToTextIsSigned32Bit)
{
    EXPECT_EQ(NumberToText(0), "0");
    EXPECT_EQ(NumberToText(123), "123");
    EXPECT_EQ(NumberToText(0xFFFFFFFFu), "-1");
    EXPECT_EQ(NumberToText(0x80000000u), "-2147483648");
}

TEST(TextHelpersTest, AddStringToByteArray)
{
    // Starts with one byte to show that the text is appended.
    CByteArray bytes{9};
    AddStringToByteArray(std::string(300, 'q'), bytes);
    ASSERT_EQ(bytes.size(), 1u + 4u + 300u);
    // The length comes first as four bytes, low byte first: 300 is 1 * 256 + 44, hence 2C 01 00
    // 00.
    EXPECT_EQ((CByteArray(bytes.begin(), bytes.begin() + 5)), (CByteArray{9, 0x2C, 0x01, 0x00, 0x00}));
    EXPECT_EQ(bytes.back(), 'q');
    CByteArray empty;
    AddStringToByteArray("", empty);
    EXPECT_EQ(empty, (CByteArray{0, 0, 0, 0}));
}

TEST(TextHelpersTest, CountTextLines)
{
    // A break at the very end opens no further line, but two CRs in a row enclose an empty one:
    // "a\r\r\nb" counts as a, empty, b.
    struct Case {
        const char* text;
        int lines;
    } cases[] = {{"", 1},
                 {"one\r\ntwo", 2},
                 {"one\r\n", 1},
                 {"one\ntwo", 1},           // a lone LF is no break
                 {"a\rb\rc", 3},
                 {"a\r\r\nb", 3},
                 {"a\r\nb\r\n", 2},
                 {"one\n", 1}};             // a text is never counted as having no line
    for (const auto& c : cases)
        EXPECT_EQ(CountTextLines(c.text), c.lines) << '"' << c.text << '"';
}

TEST(TextHelpersTest, GetTextLine)
{
    // Lines are numbered from 0. A lone LF or a zero byte cuts the returned line short, and the
    // empty line after a final break can be read although CountTextLines does not count it.
    struct Case {
        std::string text;
        int n;
        std::string line;
    } cases[] = {{"", 0, ""},
                 {"first\r\nsecond\r\nthird", 0, "first"},
                 {"first\r\nsecond\r\nthird", 1, "second"},
                 {"first\r\nsecond\r\nthird", 2, "third"},
                 {"a\rb", 1, "b"},
                 {"one\ntwo", 0, "one"},
                 {std::string("ab\0cd", 5), 0, "ab"},
                 {"x\r\n", 1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(GetTextLine(c.text, c.n), c.line) << c.n;
    EXPECT_THROW(GetTextLine("one\r\ntwo", 2), InternalErrorException);
    EXPECT_THROW(GetTextLine("one\ntwo", 1), InternalErrorException);
}

} // namespace
