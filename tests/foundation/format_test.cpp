#include "foundation/format.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatTest, ConversionsWidthsAndPrecision)
{
    struct Case {
        std::string got, expected;
    } cases[] = {
        {FormatText("%d|%5d|%-5d|%05d|%+d", 42, 42, 42, -42, 7), "42|   42|42   |-0042|+7"},
        {FormatText("%u %u", 7u, -1), "7 4294967295"},
        {FormatText("%x %X %04x %#x", 255, 255, 10, 255), "ff FF 000a 0xff"},
        {FormatText("%c%c", 'A', 66), "AB"},
        {FormatText("[%-6s][%6s][%.2s][%-7.7s]", "ab", "ab", "abcdef", "M0001xyzzy"), "[ab    ][    ab][ab][M0001xy]"},
        {FormatText("%ld %lu %hd %04lu", 5L, 6UL, 7, 8UL), "5 6 7 0008"},
        {FormatText("100%% sure"), "100% sure"},
        {FormatText("%c %-25s %-7.7s %s", '*', "MOTOR", "M0001", "main"),
         "* MOTOR                     M0001   main"},
        {FormatText("%35s %s", "", "x"), std::string(35, ' ') + " x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(FormatTest, ArgumentsAreNeverFormats)
{
    // User text reaches the message as it stands, however many '%' it holds.
    EXPECT_EQ(FormatText("Tag '%s' unknown", "%s%n%d%x"), "Tag '%s%n%d%x' unknown");
    // Missing arguments print nothing instead of reading stray memory; extra ones are ignored.
    EXPECT_EQ(FormatText("%s and %d and %s", "one"), "one and  and ");
    EXPECT_EQ(FormatText("plain", 1, "two"), "plain");
    // Mismatched types still print something sensible.
    EXPECT_EQ(FormatText("%s=%d", 12, "x"), "12=x");
    // Not a conversion: shown as written.
    EXPECT_EQ(FormatText("50%y %", 1), "50%y %");
    // An absurd width is capped instead of allocating without limit.
    EXPECT_LE(FormatText("%999999999d", 1).size(), 4096u);
}

} // namespace
