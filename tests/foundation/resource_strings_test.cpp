/*
 * Checks the string table format and the table built into the program. ParseStringTable adds
 * entries to a map and appends a message for each bad line, so one map and one problem list can
 * run through several files. The first tests feed it handwritten text; the later ones parse the
 * embedded files and look texts up by number.
 */
#include "foundation/resource_strings.h"

#include <gtest/gtest.h>

#include "platform/embedded.h"

namespace {

TEST(ResourceStringsTest, FormatHoldsAnyByte)
{
    std::map<int, std::string> table;
    std::vector<std::string> problems;
    // Trailing spaces belong to the text, as in entry 1. Entry 3 ends its line with a real CR LF,
    // which is dropped, while its escaped \r\n stays in the text.
    ParseStringTable("# comment\n"
                     "\n"
                     "1\tplain text  \n"
                     "2\t\n"
                     "3\tline one\\r\\nline two\\ttab \\\\ back\r\n"
                     "4\t\\x82\\x6C\\x00end\n"
                     "5\tlast line without end",
                     "t.txt", table, problems);
    // The streamed part is evaluated only on failure, so front() is not called on an empty vector.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(table.at(1), "plain text  ");
    EXPECT_EQ(table.at(2), "");
    EXPECT_EQ(table.at(3), "line one\r\nline two\ttab \\ back");
    // The length is given because the text holds a zero byte: 2 bytes, the zero and "end" make 6.
    EXPECT_EQ(table.at(4), std::string("\x82\x6C\0end", 6));
    EXPECT_EQ(table.at(5), "last line without end");
}

TEST(ResourceStringsTest, MalformedLinesAndDuplicatesAreReported)
{
    // Number 7 is already present, so the first line parsed counts as a duplicate, as it would
    // across two files.
    std::map<int, std::string> table{{7, "first"}};
    std::vector<std::string> problems;
    ParseStringTable("7\tagain\n"
                     "no tab here\n"
                     "x1\tbad number\n"
                     "8\tbad escape \\q\n"
                     "9\tcut escape \\x4\n"
                     "10\ttrailing \\\n"
                     "11\tfine\n",
                     "b.txt", table, problems);
    // Six of the seven lines are bad and each gives one problem. The assertion stops the test
    // here, since the next checks index the vector.
    ASSERT_EQ(problems.size(), 6u);
    EXPECT_EQ(problems[0], "b.txt:1: string 7 is defined twice");
    EXPECT_EQ(problems[1].rfind("b.txt:2:", 0), 0u);
    EXPECT_EQ(table.at(7), "first");
    EXPECT_EQ(table.at(11), "fine");
    // A line with a bad escape adds no entry at all, not a partly decoded one.
    EXPECT_EQ(table.count(8), 0u);
}

TEST(ResourceStringsTest, CompiledTableIsSound)
{
    // Every problem is listed, duplicate numbers across the subsystem files among them.
    std::map<int, std::string> table;
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < varnolt_strings_count; ++i)
        ParseStringTable(varnolt_strings[i].bytes(), varnolt_strings[i].name, table, problems);
    for (const auto& p : problems)
        ADD_FAILURE() << p;
    EXPECT_EQ(table, ResourceStringTable());
}

TEST(ResourceStringsTest, LoadsByNumber)
{
    EXPECT_EQ(LoadResString(17), "Dravon");
    EXPECT_EQ(LoadResString(77), "Error");
    EXPECT_EQ(LoadResString(90), "Default PLC");
    EXPECT_EQ(LoadResString(251), "Preferences");
    // LoadResString gives the same result for an empty entry and a missing one, so only the count
    // shows that 93 exists.
    EXPECT_EQ(ResourceStringTable().count(93), 1u);   // an entry whose text is empty
    EXPECT_EQ(LoadResString(93), "");
    EXPECT_EQ(LoadResString(-5), "");
    EXPECT_EQ(LoadResString(123456789), "");   // no such entry
    EXPECT_EQ(LoadResString(724), "English");
}

} // namespace

namespace {

// Texts that several subsystems show keep one number, so every caller finds them by it: each
// stands under its number and under no other.
TEST(ResourceStringsTest, SharedTextsHaveOneNumber)
{
    const std::pair<int, const char*> texts[] = {
        {28, "Converting rung %d of %d ..."},
        {481, "Reading rung %d ..."},
        {623, "%s instruction over the limit"},
        {80, "The selected file '%s' is either a corrupted ladder file or it is not a ladder file\n\nSelect another "
             "file"},
    };
    for (const auto& [number, text] : texts) {
        EXPECT_EQ(LoadResString(number), text) << number;
        // Scans the whole table, because a second copy under another number would not disturb the
        // lookup above.
        for (const auto& [other, otherText] : ResourceStringTable())
            EXPECT_FALSE(other != number && otherText == text) << text << " also stands under " << other;
    }
}

} // namespace
