/*
 * Feeds phone list text through the line reader, the loader and the saver, and checks the rows or
 * the file bytes that come out. A row is a name and a number split at a comma, and its position in
 * the list matters because loading overwrites rows by position and saving closes the gaps between
 * them. The file tests use a temporary folder of their own, so no real phone list is touched.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "plc/link/phone_list.h"
#include "sim/sim_link.h"

namespace {

TEST(PhoneListTest, LinesReadAsTheFileFormatSays)
{
    struct Case {
        std::string text;
        std::vector<std::pair<std::string, std::string>> rows;
    } cases[] = {
        {"Plant A,03-1234-5678\r\nPlant B,06-1111\r\n", {{"Plant A", "03-1234-5678"}, {"Plant B", "06-1111"}}},
        {"Three,123,extra,more\n", {{"Three", "123"}}},          // a third field is dropped
        {"Lf only,1\nCr\rInside,2\n", {{"Lf only", "1"}, {"CrInside", "2"}}},
        {"Last,99", {{"Last", "99"}}},                            // last line without LF, with a comma
        {"A,1\nNo comma at end", {{"A", "1"}}},                   // ... without a comma: dropped
        {"Name only\n", {{"Name only", ""}}},
        {",555\n", {{"", "555"}}},
    };
    // One entry object is reused for all lines of a case, and the loop ends at the first line the
    // reader refuses. An unterminated last line counts only if it has a comma, so "No comma at
    // end" yields no row while "Name only" with its LF yields one with an empty number.
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        std::vector<std::pair<std::string, std::string>> got;
        CPhoneEntry e;
        while (CPhoneList::ReadEntryLine(in, e))
            got.emplace_back(e.name, e.number);
        EXPECT_EQ(got, c.rows) << c.text;
    }
}

TEST(PhoneListTest, LoadsAtMostAHundredLinesAndKeepsLaterRows)
{
    TTempFolder folder;
    std::string path = folder.File(kPhoneListFileName);
    std::string text;
    for (int i = 1; i <= 120; ++i)
        text += "Site " + std::to_string(i) + "," + std::to_string(1000 + i) + "\r\n";
    TTempFolder::Write(path, text);
    CPhoneList list;
    ASSERT_TRUE(list.Load(path));
    EXPECT_EQ(list.Row(0).name, "Site 1");
    EXPECT_EQ(list.Row(99).name, "Site 100");
    EXPECT_EQ(list.Row(99).number, "1100");

    TTempFolder::Write(path, "New,1\r\n");
    ASSERT_TRUE(list.Load(path));
    EXPECT_EQ(list.Row(0).name, "New");
    EXPECT_EQ(list.Row(1).name, "Site 2");   // rows after the last line read keep their contents

    CPhoneList untouched;
    // A row filled beforehand shows that a failed load leaves the list alone.
    untouched.Row(3) = {"Kept", "7"};
    EXPECT_FALSE(untouched.Load(folder.File("absent.csv")));
    EXPECT_EQ(untouched.Row(3).name, "Kept");
}

TEST(PhoneListTest, SaveCompactsAndRoundTrips)
{
    TTempFolder folder;
    std::string path = folder.File(kPhoneListFileName);
    CPhoneList list;
    // The rows are filled out of order with gaps. Saving follows row order 2, 5, 50, 99 and skips
    // blank rows, so row 99 comes back as row 3. A comma inside a field would split it on reading,
    // so it is written as a space.
    list.Row(2) = {"Pump house", "03-1234-5678"};
    list.Row(5) = {"No number yet", ""};
    list.Row(99) = {"", "0120-000"};
    list.Row(50) = {"Comma, inside", "12,34"};
    ASSERT_TRUE(list.Save(path));
    EXPECT_EQ(TTempFolder::Read(path),
              "Pump house,03-1234-5678\r\nNo number yet,\r\nComma  inside,12 34\r\n,0120-000\r\n");

    CPhoneList back;
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.Row(0).name, "Pump house");
    EXPECT_EQ(back.Row(2).name, "Comma  inside");
    EXPECT_EQ(back.Row(2).number, "12 34");
    EXPECT_EQ(back.Row(3).number, "0120-000");
    // A name without a number is stored but not offered for dialling.
    EXPECT_EQ(back.DialableNames(), (std::vector<std::string> {"Pump house", "Comma  inside"}));
    EXPECT_EQ(back.FindName("No number yet"), 1);
    EXPECT_EQ(back.FindName("Gone"), -1);
}

TEST(PhoneListTest, FailedSaveKeepsThePreviousFile)
{
    TTempFolder folder;
    CPhoneList list;
    list.Row(0) = {"A", "1"};
    EXPECT_FALSE(list.Save(folder.File("no-such-folder/DialEntr.csv")));
    std::string path = folder.File(kPhoneListFileName);
    TTempFolder::Write(path, "Old,1\r\n");
    std::filesystem::create_directory(folder.File("ro"));
    // A target that is a folder cannot be replaced: the save fails and leaves no temporary.
    EXPECT_FALSE(list.Save(folder.File("ro")));
    EXPECT_EQ(TTempFolder::Read(path), "Old,1\r\n");
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    // The old phone list and the folder "ro" are the two entries; a leftover temporary beside them
    // would make three.
    EXPECT_EQ(files, 2);
}

} // namespace
