// The communication data item forms: recognising, counting, writing and reading back, over the
// texts the dialogs, the files and the families make.
#include <gtest/gtest.h>

#include <random>

#include "elements/basic/comm_item_forms.h"

using namespace comm_items;

namespace {

TEST(CommItemForms, KindsAndBothCountsOfEachItem)
{
    struct TCase {
        std::string item;
        int kind;
        int dataLength;
        int limitCount;
    } cases[] = {
        {"[BCC XA2 01]", kKindBcc, 2, 0},
        {"[BCC A-1 15]", kKindBcc, 1, 0},
        {"\"AB\"", kKindCharacter, 2, 2},
        {"\"a\"b\"", kKindCharacter, 3, 3},   // only the first and last quote delimit
        {"'01''02'", kKindHex, 2, 2},
        {"'0a'", kKindHex, 1, 1},
        {"<D0010 A4 02>", kKindVariable, 8, 8},
        {"<T010 A4 02>", kKindVariable, 8, 8},   // a timer's shorter number counts the same
        {"<D0001 -2 16>", kKindVariable, 32, 32},
        {"#SKIP 5#", kKindSkip, 5, 0},
        {"#SKIP 05#", kKindSkip, 5, 0},
        {"#SKIP 99#", kKindSkip, 99, 0},
        {" ", kKindUnknown, 0, 0},   // the trailing lines of the dialogs
        {"", kKindUnknown, 0, 0},
        {"ABC", kKindUnknown, 0, 0},
        // Shorter or stranger than the form, as a damaged file may hold: never read past, 0.
        {"\"", kKindCharacter, 0, 0},
        {"'0", kKindHex, 0, 0},
        {"<", kKindVariable, 0, 0},
        {"<D0010>", kKindVariable, 0, 0},
        {"<D0010 A4>", kKindVariable, 0, 0},
        {"< A4 02>", kKindVariable, 0, 0},
        {"<D0010 AX 02>", kKindVariable, 0, 0},
        {"<D0010 A4 xx>", kKindVariable, 0, 0},
        {"[", kKindBcc, 0, 0},
        {"[BCC XA2", kKindBcc, 0, 0},
        {"[BCC XAx 01]", kKindBcc, 0, 0},
        {"#", kKindSkip, 0, 0},
        {"#SKIP #", kKindSkip, 0, 0},
        {"#SKIP 123#", kKindSkip, 0, 0},
        {"#SKIP ab#", kKindSkip, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(ItemKind(c.item), c.kind);
        EXPECT_EQ(ItemDataLength(c.item), c.dataLength);
        EXPECT_EQ(ItemLimitCount(c.item), c.limitCount);
    }

    const std::vector<std::string> list = {"\"AB\"", "'01''02'", "<D0010 A4 02>", "[BCC XA2 01]"};
    EXPECT_EQ(DataLength(list), 14);
    EXPECT_EQ(LimitTotal(list), 12);
    EXPECT_EQ(DataLength({"#SKIP 5#", " "}), 5);
    EXPECT_EQ(LimitTotal({"#SKIP 5#", "#SKIP 05#", " "}), 0);
}

TEST(CommItemForms, ItemsAreWrittenInTheirForms)
{
    EXPECT_EQ(FormatCharacterConstant("ABC"), "\"ABC\"");
    EXPECT_EQ(FormatHexConstant("ABC"), "'0A''BC'");
    EXPECT_EQ(FormatHexConstant("05"), "'05'");
    EXPECT_EQ(FormatHexConstant("0a0d"), "'0a''0d'");   // the digits keep the user's case
    EXPECT_EQ(FormatVariable("D0000", 'A', 1, 1), "<D0000 A1 01>");
    EXPECT_EQ(FormatVariable("T010", '-', 2, 16), "<T010 -2 16>");
    EXPECT_EQ(FormatBcc('X', 'A', '1', 15), "[BCC XA1 15]");
    EXPECT_EQ(FormatBcc('A', '-', '2', 5), "[BCC A-2 05]");
    EXPECT_EQ(FormatSkip("5"), "#SKIP 5#");
    EXPECT_EQ(FormatSkip("05"), "#SKIP 05#");
}

TEST(CommItemForms, ItemsReadBackIntoTheDialogsFields)
{
    TBccFields bcc = ReadBcc("[BCC XA2 01]");
    EXPECT_EQ(bcc.start, "01");
    EXPECT_FALSE(bcc.add);
    EXPECT_TRUE(bcc.convert);
    EXPECT_EQ(bcc.digits, 2);
    bcc = ReadBcc("[BCC A-1 15]");
    EXPECT_EQ(bcc.start, "15");
    EXPECT_TRUE(bcc.add);
    EXPECT_FALSE(bcc.convert);
    EXPECT_EQ(bcc.digits, 1);
    bcc = ReadBcc("[BCC A-2");   // short: the defaults
    EXPECT_EQ(bcc.start, "01");
    EXPECT_FALSE(bcc.add);
    EXPECT_TRUE(bcc.convert);
    EXPECT_EQ(bcc.digits, 1);

    EXPECT_EQ(ReadCharacterConstant("\"AB\""), "AB");
    EXPECT_EQ(ReadCharacterConstant("\"\""), "");
    EXPECT_EQ(ReadCharacterConstant("\""), "");
    EXPECT_EQ(ReadHexConstant("'0A''BC'"), "0ABC");
    EXPECT_EQ(ReadHexConstant("'0A''B"), "0A");   // only full groups

    struct TVariableCase {
        std::string item;
        std::string allocationNumber;
        char conversion;
        std::string digits, repeat;
    } variables[] = {
        {"<D0010 A4 02>", "D0010", 'A', "4", "02"},
        {"<D0010 B5 99>", "D0010", 'B', "5", "99"},
        {"<C005 -2 16>", "C005", '-', "2", "16"},
        {"<D0010 Z3 01>", "D0010", 'A', "3", "01"},   // any other letter is BIN
        {"", "D0000", 'A', "1", "01"},
        {" ", "D0000", 'A', "1", "01"},
        {"<D0010>", "D0000", 'A', "1", "01"},
        {"<D0010 A>", "D0000", 'A', "1", "01"},
    };
    for (const TVariableCase& c : variables) {
        SCOPED_TRACE(c.item);
        const TVariableFields v = ReadVariable(c.item);
        EXPECT_EQ(v.allocationNumber, c.allocationNumber);
        EXPECT_EQ(v.conversion, c.conversion);
        EXPECT_EQ(v.digits, c.digits);
        EXPECT_EQ(v.repeat, c.repeat);
    }

    // A count typed as one digit reads back as typed, so confirming it again keeps it.
    EXPECT_EQ(ReadSkip("#SKIP 5#"), "5");
    EXPECT_EQ(ReadSkip("#SKIP 05#"), "05");
    EXPECT_EQ(ReadSkip("#SKIP"), "01");
    EXPECT_EQ(ReadSkip(""), "01");
}

// Whatever a file holds, counting and reading back finish without reading past the text (the
// sanitizers judge).
TEST(CommItemForms, RandomTextsAlwaysFinish)
{
    std::mt19937 random(29);
    const std::string alphabet = "[]\"'<># ABXS-0123456789";
    for (int n = 0; n < 20000; ++n) {
        std::string item(random() % 16, ' ');
        for (char& c : item)
            c = alphabet[random() % alphabet.size()];
        EXPECT_GE(ItemDataLength(item), 0);
        EXPECT_GE(ItemLimitCount(item), 0);
        (void)ReadBcc(item);
        (void)ReadVariable(item);
        (void)ReadSkip(item);
        (void)ReadHexConstant(item);
        (void)ReadCharacterConstant(item);
    }
}

} // namespace
