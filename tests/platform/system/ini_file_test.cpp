/*
 * Exercises IniReadString, IniReadInt and IniWriteString on real files in a temporary folder. Most
 * tests put exact bytes on disk with TTempFolder::Write, call the functions, then compare the
 * value read back or the whole file. The whole-file comparisons pin down that a write changes one
 * line or adds lines at a defined place, and that a refused write changes nothing. Writes report
 * failure by returning false, while reads fall back to the caller's default.
 */
#include "platform/system/ini_file.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The last section repeats an earlier name in another case, so a lookup that merged sections or
// took the last match would return the wrong Default PLC.
const char* const kSample =
    "; settings\r\n"
    "[Display]\r\n"
    "ToolBar=1\r\n"
    "  StatusBar =  0  \r\n"
    "\r\n"
    "[Preferences]\r\n"
    "Default PLC=\"Norvet\"\r\n"
    "COM Port=COM2\r\n"
    "\r\n"
    "[preferences]\r\n"
    "Default PLC=second section is never used\r\n";

class IniFileTest : public ::testing::Test {
protected:
    TTempFolder folder;
    // Must stay declared after folder, because its initializer calls folder.File. It is a path
    // only: no file exists until a test writes one.
    std::string ini = folder.File("Varnolt.ini");
};

TEST_F(IniFileTest, ReadsSectionsAndKeysWithoutRegardToCase)
{
    TTempFolder::Write(ini, kSample);
    EXPECT_EQ(IniReadString(ini, "preferences", "default plc", "x"), "Norvet");   // quotes removed
    EXPECT_EQ(IniReadString(ini, "PREFERENCES", "COM PORT", "x"), "COM2");
    EXPECT_EQ(IniReadString(ini, "Display", "StatusBar", "x"), "0");           // blanks trimmed
    EXPECT_EQ(IniReadString(ini, "Display", "Missing", "dflt"), "dflt");
    EXPECT_EQ(IniReadString(ini, "Nowhere", "ToolBar", "dflt"), "dflt");
    EXPECT_EQ(IniReadString(ini, "Display", "; settings", "dflt"), "dflt");     // comments are no keys
    EXPECT_EQ(IniReadString(folder.File("none.ini"), "Display", "ToolBar", "dflt"), "dflt");
}

TEST_F(IniFileTest, IntegerReads)
{
    // The default of 77 belongs to absent keys alone: empty= and word=abc are present and give 0.
    // Digits count up to the first other character, so 12abc gives 12, and numbers beyond int stop
    // at INT_MAX or INT_MIN.
    TTempFolder::Write(ini, "[S]\nplain=12\nneg=  -5\nword=abc\nlead=12abc\nempty=\nhuge=99999999999\nsmall=-99999999999\n");
    struct Case {
        const char* key;
        int expected;
    } cases[] = {{"plain", 12}, {"neg", -5},         {"word", 0},          {"lead", 12},
                 {"empty", 0},  {"huge", INT_MAX}, {"small", INT_MIN}, {"missing", 77}};
    for (const auto& c : cases)
        EXPECT_EQ(IniReadInt(ini, "s", c.key, 77), c.expected) << c.key;
    EXPECT_EQ(IniReadInt(folder.File("none.ini"), "S", "plain", 5), 5);
}

TEST_F(IniFileTest, WriteReplacesOneLineAndKeepsEveryOtherByte)
{
    TTempFolder::Write(ini, kSample);
    ASSERT_TRUE(IniWriteString(ini, "PREFERENCES", "com port", "COM3"));
    std::string expected = kSample;
    // Both spellings are 13 characters long, so the expected file differs from the sample in a
    // single digit.
    expected.replace(expected.find("COM Port=COM2"), 13, "COM Port=COM3");   // the key keeps its spelling
    EXPECT_EQ(TTempFolder::Read(ini), expected);
    EXPECT_EQ(folder.EntryCount(), 1u);   // no temporary file left
}

TEST_F(IniFileTest, WriteAddsKeysAndSections)
{
    TTempFolder::Write(ini, "[A]\nx=1\n\n[B]\ny=2\n");
    ASSERT_TRUE(IniWriteString(ini, "a", "z", "3"));
    ASSERT_TRUE(IniWriteString(ini, "C", "w", "4"));
    // z lands directly after x=1, ahead of the blank line that closes [A], while the new section
    // [C] goes to the end behind a blank line of its own.
    EXPECT_EQ(TTempFolder::Read(ini), "[A]\nx=1\nz=3\n\n[B]\ny=2\n\n[C]\nw=4\n");

    std::string fresh = folder.File("fresh.ini");
    ASSERT_TRUE(IniWriteString(fresh, "Preferences", "Default PLC", "Halvic"));
    EXPECT_EQ(IniReadString(fresh, "Preferences", "Default PLC", ""), "Halvic");

    // A last line without a line end gets one before anything is added after it.
    std::string bare = folder.File("bare.ini");
    TTempFolder::Write(bare, "[A]\r\nx=1");
    ASSERT_TRUE(IniWriteString(bare, "A", "y", "2"));
    EXPECT_EQ(TTempFolder::Read(bare), "[A]\r\nx=1\r\ny=2\r\n");
}

TEST_F(IniFileTest, ValuesReadBackAsWritten)
{
    // Plain reads trim blanks and strip quotes, so padded and quoted text must be stored in a form
    // that survives both. The empty value must come back as "" and not as dflt, and 10000
    // characters rule out a small fixed buffer.
    const std::string values[] = {"", "  padded  ", "\"quoted\"", "a=b;c", std::string(10000, 'v')};
    for (const auto& v : values) {
        ASSERT_TRUE(IniWriteString(ini, "S", "k", v));
        EXPECT_EQ(IniReadString(ini, "S", "k", "dflt"), v);
    }
}

TEST_F(IniFileTest, RefusedWritesLeaveTheFileAsItWas)
{
    TTempFolder::Write(ini, kSample);
    // A line break inside the value would turn the rest of it into a section header of its own.
    // The next two calls do the same kind of harm with ']' in a section name and '=' in a key.
    EXPECT_FALSE(IniWriteString(ini, "Display", "ToolBar", "1\r\n[Evil]"));
    EXPECT_FALSE(IniWriteString(ini, "Dis]play", "ToolBar", "1"));
    EXPECT_FALSE(IniWriteString(ini, "Display", "Tool=Bar", "1"));
    EXPECT_FALSE(IniWriteString(ini, "", "ToolBar", "1"));
    // Missing parent folders are not created by a write.
    EXPECT_FALSE(IniWriteString(folder.File("no/such/folder.ini"), "S", "k", "v"));
    std::filesystem::create_directory(folder.File("dir.ini"));
    EXPECT_FALSE(IniWriteString(folder.File("dir.ini"), "S", "k", "v"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("dir.ini")));
    EXPECT_EQ(TTempFolder::Read(ini), kSample);
}

// Whatever ends the lines (CR LF, LF, a lone CR, nothing at the end), a key written to the last
// section reads back as written and the key before it keeps its value.
TEST_F(IniFileTest, EveryLineEndingTakesAWriteBehindIt)
{
    for (const char* endings : {"\r\n", "\n", "\r", ""}) {
        for (const char* last : {"\r", "\n", "\r\n", ""}) {
            SCOPED_TRACE(std::string("line ending ") + (*endings ? endings : "none") + ", last " + (*last ? last : "none"));
            // The header needs a line end even when endings is empty, otherwise Device would share
            // its line; "\n" stands in there. Pairs such as "\r\n" with a last "\r" give files of
            // mixed line ends.
            TTempFolder::Write(ini, std::string("[COM1]") + (*endings ? endings : "\n") + "Device=ttyS0" + last);
            ASSERT_TRUE(IniWriteString(ini, "COM1", "BaudRate", "19200"));
            EXPECT_EQ(IniReadString(ini, "COM1", "BaudRate", "missing"), "19200");
            EXPECT_EQ(IniReadString(ini, "COM1", "Device", "missing"), "ttyS0");
            // This second write has to start a new section behind the key just added, so the
            // earlier values are checked again afterwards.
            ASSERT_TRUE(IniWriteString(ini, "COM2", "Device", "ttyS1"));
            EXPECT_EQ(IniReadString(ini, "COM2", "Device", "missing"), "ttyS1");
            EXPECT_EQ(IniReadString(ini, "COM1", "BaudRate", "missing"), "19200");
        }
    }
}

TEST_F(IniFileTest, UnreadableFileIsNotOverwritten)
{
    // Root can read the file whatever its mode, so the refusal could not be provoked.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop the superuser";
    TTempFolder::Write(ini, kSample);
    ::chmod(ini.c_str(), 0200);
    // Mode 0200 allows writing but not reading. A write that took the unreadable file for an empty
    // one would lose the other settings.
    EXPECT_FALSE(IniWriteString(ini, "Display", "ToolBar", "0"));
    ::chmod(ini.c_str(), 0600);
    EXPECT_EQ(TTempFolder::Read(ini), kSample);
}

} // namespace
