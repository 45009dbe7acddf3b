/*
 * Pins down how CErrorList keeps its entries. AddError and AddWarning put an entry at its sorted
 * place and return 1, or return 0 when they meet an equal one, while Add appends without looking.
 * Fixed cases cover the sort keys, the formatting and the comparison of entries, and the last test
 * runs random entries against a plain vector searched from the front.
 */
#include "ladder/error_list.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Flattens the list in its own order, so one comparison checks both order and count; the suffix
// tells a warning from an error with the same text.
std::vector<std::string> Texts(const CErrorList& list)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.Count(); ++i)
        out.push_back(list[i].GetText() + (list[i].IsError() ? "" : " (warning)"));
    return out;
}

TEST(ErrorListTest, DuplicatesAreDroppedAndWarningsComeFirst)
{
    CErrorList list;
    EXPECT_EQ(list.AddError(0, TWinPoint(1, 2), "No input"), 1);
    EXPECT_EQ(list.AddError(0, TWinPoint(1, 2), "No input"), 0);
    // Only the kind differs from the error above, which got help context -1 by default, so this is
    // no duplicate and goes in front of it.
    EXPECT_EQ(list.AddWarning(0, TWinPoint(1, 2), -1, "No input"), 1);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_FALSE(list[0].IsError());
    EXPECT_TRUE(list[1].IsError());
    EXPECT_EQ(list[1].GetHelpContext(), -1);
    // A different help context makes a different entry.
    EXPECT_EQ(list.AddError(0, TWinPoint(1, 2), 19, "No input"), 1);
    EXPECT_EQ(list.Count(), 3u);
}

TEST(ErrorListTest, OrderIsRungLineColumnHelpTextKind)
{
    CErrorList list;
    list.AddError(1, TWinPoint(0, 0), "rung 1");
    list.AddError(0, TWinPoint(5, 3), "line 3");
    list.AddError(0, TWinPoint(9, 1), "line 1 column 9");
    list.AddError(0, 2, 1, -1, "line 1 column 2");
    list.AddError(0, TWinPoint(2, 1), 20, "help 20");
    list.AddError(0, TWinPoint(0, 0), "b");
    list.AddError(0, TWinPoint(0, 0), "B");
    list.AddError(0, TWinPoint(0, 0), "\xE9");    // bytes compare unsigned: after ASCII
    // Rungs compare unsigned: read as signed, this one would be -1 and come first.
    list.AddError(0xFFFFFFFFu, TWinPoint(0, 0), "last rung");
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"B", "b", "\xE9", "line 1 column 2", "help 20",
                                                      "line 1 column 9", "line 3", "rung 1", "last rung"}));
}

TEST(ErrorListTest, FormatsArgumentsButNeverAFinishedText)
{
    CErrorList list;
    list.AddError(0, TWinPoint(0, 0), 44, "Operand '%s' used %d times", "M0001", 3);
    list.AddWarning(0, TWinPoint(0, 1), 45, "%-6s|", "ab");
    list.AddError(0, TWinPoint(0, 2), "100% finished %s %d");   // no arguments: taken as it stands
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list[0].GetText(), "Operand 'M0001' used 3 times");
    EXPECT_EQ(list[0].GetHelpContext(), 44);
    EXPECT_EQ(list[1].GetText(), "ab    |");
    EXPECT_EQ(list[2].GetText(), "100% finished %s %d");
    EXPECT_EQ(list[2].GetPoint(), TWinPoint(0, 2));
}

TEST(ErrorListTest, AddAppendsWithoutOrderOrDuplicateTest)
{
    CErrorList list;
    list.AddError(3, TWinPoint(0, 0), "x");
    list.Add(std::make_unique<CErrorMessage>(3, 0, 0, -1, "x", true));
    // Rung 0 sorts before rung 3, yet the entry stays last because Add seeks no place.
    list.Add(std::make_unique<CErrorMessage>(0, 0, 0, -1, "first by order", true));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"x", "x", "first by order"}));
    list.Flush();
    EXPECT_TRUE(list.IsEmpty());
}

TEST(ErrorListTest, EntryEqualityAndOrder)
{
    CErrorMessage a(1, 2, 3, 4, "t", true);
    EXPECT_EQ(a, CErrorMessage(1, 2, 3, 4, "t", true));
    EXPECT_NE(a, CErrorMessage(1, 2, 3, 4, "t", false));
    EXPECT_NE(a, CErrorMessage(1, 9, 3, 4, "t", true));
    EXPECT_TRUE(CErrorMessage(1, 9, 2, 4, "t", true) < a);   // line before column
    EXPECT_TRUE(CErrorMessage(1, 2, 3, -1, "t", true) < a);  // help context signed
    EXPECT_FALSE(a < a);
}

} // namespace

// The place of a new entry is found by halving while the list is in order, and by looking
// through it as before once Add has put an entry out of order: either way the list and the
// answers are those of a search from the front, over random entries with many repeats.
TEST(ErrorListTest, InsertsAsASearchFromTheFrontDoes)
{
    // The fixed seed repeats the same entries on each run of a build, so a failing round can be
    // reproduced.
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        CErrorList list;
        std::vector<CErrorMessage> expected;
        for (int k = 0; k < 60; ++k) {
            // The small ranges allow 2*3*3*2*2*2 = 144 different entries, so 60 draws bring many
            // repeats.
            const CErrorMessage entry(random() % 2, static_cast<int>(random() % 3), static_cast<int>(random() % 3),
                                      static_cast<int>(random() % 2), std::string(1, static_cast<char>('a' + random() % 2)),
                                      random() % 2 == 0);
            // In every fourth round entries 16, 33 and 50 are appended unsorted; the other rounds
            // stay in order throughout.
            if (round % 4 == 0 && k % 17 == 16) {
                list.Add(std::make_unique<CErrorMessage>(entry));
                expected.push_back(entry);
                continue;
            }
            // The walk stops at the first equal entry, which drops the new one, or at the first
            // greater one, where it is inserted. Once the list is out of order, an equal entry
            // behind a greater one is not met, so a repeat can go in.
            auto it = expected.begin();
            int added = 1;
            for (; it != expected.end(); ++it) {
                if (*it == entry) {
                    added = 0;
                    break;
                }
                if (entry < *it)
                    break;
            }
            if (added)
                expected.insert(it, entry);
            const int answer = entry.IsError()
                                   ? list.AddError(entry.GetRung(), entry.GetPoint(), entry.GetHelpContext(), entry.GetText())
                                   : list.AddWarning(entry.GetRung(), entry.GetPoint(), entry.GetHelpContext(), entry.GetText());
            ASSERT_EQ(added, answer) << k;
        }
        ASSERT_EQ(expected.size(), list.Count());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(expected[i], list[i]) << i;
    }
}
