/*
 * Checks the symbol table as a keyed, sorted collection and as a file format. Small helpers
 * assemble the expected file bytes independently of the table's own writer, so the tests pin the
 * format itself and not just a round trip. The fixture sends tables and raw bytes through one file
 * in a temporary folder. Many tests compare the tags in table order, which shows the effect of the
 * sort key in use, including how ties are settled.
 */
#include "ladder/symbol_table.h"

#include "foundation/frame_status.h"
#include "platform/system/file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// Low byte first, whatever the byte order of the machine: 300 becomes 2C 01 00 00.
std::string U32(std::uint32_t n)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    return s;
}

// A text is stored as its byte count in four bytes, followed by the bytes without a terminator.
std::string Text(const std::string& t)
{
    return U32(static_cast<std::uint32_t>(t.size())) + t;
}

// The used flag has no place in a record, so symbols come back from a file as unused. The version
// matters to the reader: comments of version 1 are laid out anew.
std::string Record(const std::string& tag, const std::string& comment, const std::string& alloc,
                   std::uint32_t version = 2)
{
    return U32(version) + Text(tag) + Text(comment) + Text(alloc);
}

// Five characters and two four-byte numbers, 13 bytes in all; the second number is the count of
// records that follow.
std::string Header(std::uint32_t count)
{
    return std::string("QUOR0") + U32(1) + U32(count);
}

std::vector<std::string> Tags(const CSymbolTable& table)
{
    std::vector<std::string> tags;
    for (const auto& s : table)
        tags.push_back(s->GetSymbol());
    return tags;
}

// The path is initialised from the folder, so folder must stay declared before it.
class SymbolTableTest : public ::testing::Test {
protected:
    // The file is closed before its bytes are fetched by path, so that everything written is there
    // to be read.
    std::string WriteToFile(const CSymbolTable& t)
    {
        TFile f;
        EXPECT_TRUE(f.Open(path, fmCreate));
        EXPECT_TRUE(t.WriteStream(f));
        f.Close();
        return TTempFolder::Read(path);
    }
    // Returns the number of symbols read. A SymbolFileError passes through to the caller, which
    // the tests of damaged files rely on.
    std::uint32_t ReadFromBytes(CSymbolTable& t, const std::string& bytes)
    {
        TTempFolder::Write(path, bytes);
        TFile f;
        EXPECT_TRUE(f.Open(path, fmOpenRead));
        return t.ReadStream(f);
    }

    TTempFolder folder;
    std::string path = folder.File("plant.SYM");
    CSymbolTable table;
};

// Add ignores a symbol that lacks its tag or its allocation number. Adding a tag that exists
// replaces the comment and number but keeps the used flag, so editing a symbol does not lose what
// is known about its use.
TEST_F(SymbolTableTest, AddNeedsTagAndAllocationNumberAndReplacesKeepingUsed)
{
    table.Add("MOTOR", "pump", "");
    table.Add("", "pump", "M0001");
    EXPECT_EQ(table.Count(), 0u);
    table.Add("MOTOR", "pump", "M0001");
    table.SetIsUsed("MOTOR", true);
    table.Add("MOTOR", "main pump", "M0001");
    ASSERT_EQ(table.Count(), 1u);
    EXPECT_TRUE(table.GetIsUsed("MOTOR"));
    EXPECT_EQ(table.GetComment("MOTOR"), "main pump");

    table.Add(std::make_unique<CSymbol>("MOTOR", "ready made", "M0002", false, kSortByComment));
    ASSERT_EQ(table.Count(), 1u);
    EXPECT_EQ(table.Find("MOTOR")->GetSortType(), kSortByTag);   // takes the table's key
    EXPECT_EQ(table.GetAllocationNumber("MOTOR"), "M0002");
    table.Delete("MOTOR");
    // Deleting a tag that is no longer there does nothing.
    table.Delete("MOTOR");
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_EQ(table.Find("MOTOR"), nullptr);
}

// Upper case sorts before lower case, and the byte E9 comes last because bytes compare as
// unsigned; as signed values it would come first.
TEST_F(SymbolTableTest, TagOrderIsByteOrder)
{
    for (const char* tag : {"b", "B", "a", "\xE9t\xE9", "A1", "A"})
        table.Add(tag, "", "M0001");
    EXPECT_EQ(Tags(table), (std::vector<std::string>{"A", "A1", "B", "a", "b", "\xE9t\xE9"}));
}

// SetComment creates a symbol without an allocation number when the tag is absent, which Add
// refuses to do. An empty tag is still ignored.
TEST_F(SymbolTableTest, CommentOnlyEntries)
{
    table.SetComment("M0002", "spare relay");
    const CSymbol* s = table.Find("M0002");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetAllocationNumber(), "");
    EXPECT_EQ(table.GetComment("M0002"), "spare relay");
    EXPECT_EQ(table.GetComment(""), "");
    EXPECT_EQ(table.GetComment("nothing"), "");
    table.SetComment("", "ignored");
    EXPECT_EQ(table.Count(), 1u);

    CSymbolTable copy;
    EXPECT_EQ(ReadFromBytes(copy, WriteToFile(table)), 1u);   // stored like any other
    EXPECT_EQ(copy.GetComment("M0002"), "spare relay");
}

// A setter for an absent tag adds a symbol, except when the field being set is the table's sort
// key. Changing the key field of an existing symbol moves it, so the table stays sorted.
TEST_F(SymbolTableTest, SettersByKey)
{
    table.SetAllocationNumber("NEW", "D0001");   // absent: added
    table.SetAllocationNumber("NEW", "");        // empty: ignored
    EXPECT_EQ(table.GetAllocationNumber("NEW"), "D0001");
    table.SetAllocationNumber("NEW", "D0002");
    EXPECT_EQ(table.GetAllocationNumber("NEW"), "D0002");

    CSymbolTable byComment(kSortByComment);
    byComment.SetComment("X", "z");             // absent with the comment as key: nothing
    EXPECT_EQ(byComment.Count(), 0u);
    byComment.Add("X", "z", "M0001");
    byComment.Add("Y", "m", "M0002");
    byComment.SetIsUsed("X", true);
    // The comment goes from "z" to "a", so X moves from behind Y ("m") to before it, and its used
    // flag must survive the move.
    byComment.SetComment("X", "a");
    EXPECT_EQ(Tags(byComment), (std::vector<std::string>{"X", "Y"}));   // moved to its new place
    EXPECT_TRUE(byComment.GetIsUsed("X"));

    CSymbolTable byAlloc(kSortByAllocationNumber);
    byAlloc.Add("P", "", "M0005");
    byAlloc.Add("Q", "", "M0009");
    // Q drops from M0009 to M0001 and so passes P at M0005.
    byAlloc.SetAllocationNumber("Q", "M0001");
    byAlloc.SetAllocationNumber("R", "M0003");   // absent with the number as key: nothing
    EXPECT_EQ(Tags(byAlloc), (std::vector<std::string>{"Q", "P"}));
}

TEST_F(SymbolTableTest, AllocationNumbersAndTagNames)
{
    // LAMP is added before ALSO with the same number, so the tag look-up below can tell table
    // order from the order of adding.
    table.Add("MOTOR", "", "D0010");
    table.Add("LAMP", "", "M0001");
    table.Add("ALSO", "", "M0001");
    table.Add("SWITCH", "", "I0007");
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"MOTOR", "D0010"},
        {"MOTOR+3", "D0013"},   // the data register three addresses further, in normal form
        {"D0010+2", "D0012"},
        {"SWITCH+1", "I0010"},  // inputs count 0 to 7 in their last digit
        {"m12+0", "M0012"},
        {"MOTOR+", "D0010"},    // an empty offset counts as 0
        {"MOTOR+X", ""},        // not an offset: the whole text is neither tag nor operand
        {"+3", "+3"},           // a constant
        {"*", "*"},
        {"*unknown", "*unknown"},
        {"M0100", "M0100"},
        {"NOT A TAG", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.GetAllocationNumber(c.text), c.expected) << c.text;

    EXPECT_EQ(table.GetTagName(""), "");
    EXPECT_EQ(table.GetTagName("D0010"), "MOTOR");
    EXPECT_EQ(table.GetTagName("M0001"), "ALSO");    // the first in order
    EXPECT_EQ(table.GetTagName("M0777"), "M0777");   // no symbol: the number itself
    // Changes made through a symbol pointer are seen by the look-ups.
    table.Find("MOTOR")->SetAllocationNumber("D0020");
    // The look-up must go by the symbols as they are now: anything remembered from the D0010 query
    // above would give a wrong answer here.
    EXPECT_EQ(table.GetTagName("D0020"), "MOTOR");
    EXPECT_EQ(table.GetTagName("D0010"), "D0010");
}

// A number counts as multiply defined when a symbol with another tag holds it; the symbol's own
// tag does not conflict with itself. The tags "12" and "+-" give false even though A holds M0001.
TEST_F(SymbolTableTest, MultiplyDefined)
{
    table.Add("A", "", "M0001");
    EXPECT_TRUE(table.IsMultiplyDefined("B", "M0001"));
    EXPECT_FALSE(table.IsMultiplyDefined("A", "M0001"));
    EXPECT_FALSE(table.IsMultiplyDefined("B", "M0002"));
    EXPECT_FALSE(table.IsMultiplyDefined("12", "M0001"));
    EXPECT_FALSE(table.IsMultiplyDefined("+-", "M0001"));
}

TEST_F(SymbolTableTest, UsedFlags)
{
    table.Add("A", "", "M0001");
    table.Add("B", "", "M0002");
    table.SetIsUsed("A", true);
    // Marking an unknown tag adds no symbol, and asking for one gives false.
    table.SetIsUsed("missing", true);
    EXPECT_TRUE(table.GetIsUsed("A"));
    EXPECT_FALSE(table.GetIsUsed("B"));
    EXPECT_FALSE(table.GetIsUsed("missing"));
    table.ClearIsUsedInformation();
    EXPECT_FALSE(table.GetIsUsed("A"));
}

// Each Sort starts from the order the previous one left, so the sequence of the calls matters for
// the check on equal keys.
TEST_F(SymbolTableTest, SortByEveryKey)
{
    table.Add("X", "c2", "T005");
    table.Add("Y", "c1", "C010");
    table.Add("Z", "c3", "M0001");
    table.SetIsUsed("Z", true);

    // The leading T or C is left out of the key, so T005 and C010 compare as 005 and 010, and
    // digits sort before the M of M0001.
    table.Sort(kSortByAllocationNumberWithoutTC);   // 005, 010, M0001
    EXPECT_EQ(Tags(table), (std::vector<std::string>{"X", "Y", "Z"}));
    table.Sort(kSortByAllocationNumber);            // C010, M0001, T005
    EXPECT_EQ(Tags(table), (std::vector<std::string>{"Y", "Z", "X"}));
    table.Sort(kSortByComment);
    EXPECT_EQ(Tags(table), (std::vector<std::string>{"Y", "X", "Z"}));
    // Only Z is used and goes last. X and Y have equal keys and keep the order Y, X that the
    // comment sort gave them.
    table.Sort(kSortByUsed);                        // unused first, equal keys keep their order
    EXPECT_EQ(Tags(table), (std::vector<std::string>{"Y", "X", "Z"}));
    // The symbols themselves carry the table's current key, since their comparisons depend on it.
    EXPECT_EQ(table.At(0).GetSortType(), kSortByUsed);
    // Tag look-ups work whatever the order.
    EXPECT_EQ(table.GetAllocationNumber("X"), "T005");
    CSymbol probe("X", "", "", false, kSortByTag);
    EXPECT_EQ(table.Find(&probe), table.Find("X"));
    table.Sort(kSortByTag);
    EXPECT_EQ(Tags(table), (std::vector<std::string>{"X", "Y", "Z"}));
}

// The left operand's sort type picks the field to compare; the right one's is not consulted.
// Swapping the operands can therefore change the result when their sort types differ.
TEST_F(SymbolTableTest, SymbolComparisonsUseTheLeftKey)
{
    CSymbol byComment("A", "same", "M1", false, kSortByComment);
    EXPECT_TRUE(byComment == CSymbol("B", "same", "M2", false, 0));
    EXPECT_TRUE(byComment == CSymbol("A", "other", "M2", false, 0));   // or the same tag
    CSymbol byUsed("A", "", "", true, kSortByUsed);
    // Unused ranks below used, which is what puts unused symbols first in a sorted table.
    EXPECT_TRUE(CSymbol("B", "", "", false, kSortByUsed) < byUsed);
    EXPECT_FALSE(byUsed < CSymbol("B", "", "", false, kSortByUsed));
    CSymbol withoutTC("A", "", "T005", false, kSortByAllocationNumberWithoutTC);
    // T005 and C005 both reduce to 005 and are equal; 005 then sorts before M0001.
    EXPECT_TRUE(withoutTC == CSymbol("B", "", "C005", false, 0));
    EXPECT_TRUE(withoutTC < CSymbol("B", "", "M0001", false, 0));
}

// In tag order a probe symbol finds the first symbol equal to it by its own key; in any other
// order it is looked up by its tag. A table made in another order keeps every symbol added whole.
TEST_F(SymbolTableTest, AProbeFindsByItsKeyInTagOrderAndByItsTagOtherwise)
{
    // The two symbols differ in every field, so a probe that matches by one field can only mean
    // one of them.
    table.Add("A", "pump", "T005");
    table.Add("B", "valve", "M0001");
    table.SetIsUsed("B", true);
    CSymbolTable byComment(kSortByComment);
    byComment.Add(std::make_unique<CSymbol>("A", "pump", "T005", false, kSortByTag));
    byComment.Add(std::make_unique<CSymbol>("B", "valve", "M0001", true, kSortByTag));
    // The tag A is already present, but in comment order this adds a third symbol instead of
    // replacing the first.
    byComment.Add(std::make_unique<CSymbol>("A", "again", "T006", false, kSortByTag));
    EXPECT_EQ(byComment.Count(), 3u);
    // The symbols were made with the tag key and take over the table's key when added.
    EXPECT_EQ(byComment.At(0).GetSortType(), kSortByComment);

    // The probes tagged "X" match no tag in either table, so they can be found through their key
    // field alone. For example, X with C005 and the key without T or C finds A (T005) in tag
    // order, but nothing in comment order, where only the tag X is looked for.
    const struct {
        const char* what;
        CSymbol probe;
        const char* inTagOrder;      // the tag found in tag order; null: none
        const char* inCommentOrder;  // the same in comment order
    } cases[] = {
        {"a tag", CSymbol("B", "", "", false, kSortByTag), "B", "B"},
        {"an allocation number", CSymbol("X", "", "M0001", false, kSortByAllocationNumber), "B", nullptr},
        {"a comment", CSymbol("X", "pump", "", false, kSortByComment), "A", nullptr},
        {"a comment or the tag", CSymbol("B", "none", "", false, kSortByComment), "B", "B"},
        {"the used flag", CSymbol("X", "", "", true, kSortByUsed), "B", nullptr},
        {"a number without T or C", CSymbol("X", "", "C005", false, kSortByAllocationNumberWithoutTC), "A", nullptr},
        {"nothing equal", CSymbol("X", "none", "M0009", false, kSortByAllocationNumber), nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const CSymbol* found = table.Find(&c.probe);
        // Compares pointers: the probe must lead to the very symbol that the tag look-up gives.
        if (c.inTagOrder)
            EXPECT_EQ(found, table.Find(c.inTagOrder)) << c.what;
        else
            EXPECT_EQ(found, nullptr) << c.what;
        const CSymbol* other = byComment.Find(&c.probe);
        if (c.inCommentOrder)
            EXPECT_EQ(other, byComment.Find(c.inCommentOrder)) << c.what;
        else
            EXPECT_EQ(other, nullptr) << c.what;
    }
    // The cast selects the overload that takes a symbol; a null probe finds nothing.
    EXPECT_EQ(table.Find(static_cast<const CSymbol*>(nullptr)), nullptr);
}

TEST_F(SymbolTableTest, EmptyTableFile)
{
    EXPECT_EQ(WriteToFile(table), Header(0));
    // 5 + 4 + 4 bytes, the header alone.
    EXPECT_EQ(table.GetFileSize(), 13);
    CByteArray bytes;
    table.AddToArray(bytes);
    // The array gets the count and the records, not the nine bytes that precede the count in a
    // file.
    EXPECT_EQ(bytes, (CByteArray{0, 0, 0, 0}));
    table.Add("A", "", "M0001");
    // Reading a file without records still replaces the table, so A is gone afterwards.
    EXPECT_EQ(ReadFromBytes(table, Header(0)), 0u);
    EXPECT_EQ(table.Count(), 0u);
}

// Records are written in table order, so A precedes MOTOR although it was added later. GetFileSize
// must agree with the bytes really written.
TEST_F(SymbolTableTest, SymbolFileIsByteExactAndMatchesTheCodeBlock)
{
    table.Add("MOTOR", "main\r\npump", "M0001");
    table.Add("A", "", "D0002");
    std::string expected = Header(2) + Record("A", "", "D0002") + Record("MOTOR", "main\r\npump", "M0001");
    EXPECT_EQ(WriteToFile(table), expected);
    EXPECT_EQ(table.GetFileSize(), static_cast<std::int64_t>(expected.size()));
    // These are the nine leading bytes that AddToArray leaves to its caller. It appends after
    // them, and the result then equals the whole file.
    CByteArray block{'Q', 'U', 'O', 'R', '0', 1, 0, 0, 0};
    table.AddToArray(block);
    EXPECT_EQ(std::string(block.begin(), block.end()), expected);

    // 300 symbols need more than one byte for the count: 300 is 0x012C, stored as 2C 01 00 00.
    CSymbolTable many;
    for (int i = 0; i < 300; ++i)
        many.Add("T" + std::to_string(i), "", "M" + std::to_string(i));
    CByteArray bytes;
    many.AddToArray(bytes);
    EXPECT_EQ((CByteArray(bytes.begin(), bytes.begin() + 4)), (CByteArray{0x2C, 0x01, 0x00, 0x00}));
    EXPECT_EQ(many.GetFileSize(), static_cast<std::int64_t>(WriteToFile(many).size()));
}

TEST_F(SymbolTableTest, ReadReplacesTheTableAndRelaysOldComments)
{
    table.Add("OLD", "", "M0009");
    // Three records of version 1 and one of version 7, to show that the new comment layout depends
    // on the record's version.
    std::string bytes = Header(4) + Record("B", "ABCDEFGH", "M0001", 1) +
                        Record("A", std::string(30, 'x'), "M0002", 1) + Record("C", "ABCDEF", "M0003", 1) +
                        Record("D", "ABCDEFGH", "M0004", 7);
    std::string shownLast;
    // The handler refers to a local variable, so it must be removed before that variable goes out
    // of scope.
    SetFrameStatusHandler([&](const std::string& text) { shownLast = text; });
    EXPECT_EQ(ReadFromBytes(table, bytes), 4u);
    SetFrameStatusHandler(nullptr);
    EXPECT_EQ(Tags(table), (std::vector<std::string>{"A", "B", "C", "D"}));
    // A version 1 comment gets a line break after each six characters: ABCDEF, a break, then GH. A
    // comment of exactly six also ends with a break, and the 30 characters of A come out as four
    // lines of six.
    EXPECT_EQ(table.GetComment("B"), "ABCDEF\r\nGH");
    EXPECT_EQ(table.GetComment("A"), "xxxxxx\r\nxxxxxx\r\nxxxxxx\r\nxxxxxx\r\n");
    EXPECT_EQ(table.GetComment("C"), "ABCDEF\r\n");
    EXPECT_EQ(table.GetComment("D"), "ABCDEFGH");   // other versions keep the comment
    EXPECT_FALSE(table.GetIsUsed("A"));
    // Progress names records in file order, so B is shown, not A, which comes first in the sorted
    // table. With four records, only record 0 is reported.
    EXPECT_EQ(shownLast, "Reading symbol 'B'  ...");   // the progress of records 0, 4, 8 ...
    // Nine records reach the indexes 0, 4 and 8, which are A, E and I.
    std::string nine = Header(9);
    for (char c = 'A'; c < 'J'; ++c)
        nine += Record(std::string(1, c), "", "M0001");
    std::vector<std::string> shown;
    SetFrameStatusHandler([&](const std::string& text) { shown.push_back(text); });
    EXPECT_EQ(ReadFromBytes(table, nine), 9u);
    SetFrameStatusHandler(nullptr);
    EXPECT_EQ(shown, (std::vector<std::string>{"Reading symbol 'A'  ...", "Reading symbol 'E'  ...",
                                               "Reading symbol 'I'  ..."}));
}

TEST_F(SymbolTableTest, RecordsInAnyOrderComeOutInKeyOrderEqualKeysAsStored)
{
    // Stored in descending order, equal numbers apart: by number, each pair in the file's order.
    CSymbolTable byAlloc(kSortByAllocationNumber);
    // V has the lowest number. Y and W share M0001, Z and X share M0002, and each pair keeps its
    // order from the file, not the order of its tags.
    EXPECT_EQ(ReadFromBytes(byAlloc, Header(5) + Record("Z", "", "M0002") + Record("Y", "", "M0001") +
                                         Record("X", "", "M0002") + Record("W", "", "M0001") +
                                         Record("V", "", "M0000")),
              5u);
    EXPECT_EQ(Tags(byAlloc), (std::vector<std::string>{"V", "Y", "W", "Z", "X"}));
    // Many more records than a sort handles by insertion alone, four to each number, the numbers
    // scrambled: still each number's records in the file's order.
    std::string many;
    // Built in the order wanted: T0, T100, T200, T300 for the first number, then T1, T101 and so
    // on.
    std::vector<std::string> expected;
    for (int number = 0; number < 12; ++number)
        for (int copy = 0; copy < 4; ++copy)
            expected.push_back("T" + std::to_string(copy * 100 + number));
    for (int copy = 0; copy < 4; ++copy)
        for (int k = 0; k < 12; ++k) {
            // 7 and 12 have no common factor, so k from 0 to 11 gives each number once: 0, 7, 2, 9
            // and so on for the first copy. The copy term starts each round at a different number.
            const int number = (k * 7 + copy * 5) % 12;
            // The hundreds of the tag tell the copy and the rest the number, so T203 is copy 2 of
            // M1003. Adding 1000 keeps all numbers four digits long, so text order and numeric
            // order agree.
            many += Record("T" + std::to_string(copy * 100 + number), "", "M" + std::to_string(1000 + number));
        }
    CSymbolTable manyByAlloc(kSortByAllocationNumber);
    EXPECT_EQ(ReadFromBytes(manyByAlloc, Header(48) + many), 48u);
    EXPECT_EQ(Tags(manyByAlloc), expected);
    // A file damaged after two records keeps those two, in order.
    CSymbolTable cut;
    // The third record consists of its version field only. The two complete ones must be kept and
    // also sorted, although reading ends in an exception.
    EXPECT_THROW(ReadFromBytes(cut, Header(3) + Record("B", "", "M0001") + Record("A", "", "M0002") + U32(2)),
                 SymbolFileError);
    EXPECT_EQ(Tags(cut), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(cut.GetAllocationNumber("A"), "M0002");
}

// Damage must end in a SymbolFileError whose message names the file, with the symbols read before
// it still in the table. A count too large for the bytes that follow is refused before any record
// is read, so even the good record after Header(1000) is not kept.
TEST_F(SymbolTableTest, DamagedFilesFailClearly)
{
    std::string good = Record("A", "a", "M0001");
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t kept;   // symbols read completely before the damage
    } cases[] = {
        {"cut header", std::string("QUOR0") + U32(1), 0},
        {"count beyond the bytes", Header(1000) + good, 0},
        {"huge count", Header(0xFFFFFFFFu) + good, 0},
        {"cut record", Header(2) + good + good.substr(0, good.size() - 2), 1},
        {"overlong text", Header(2) + good + U32(2) + U32(70000) + std::string(80, 'x'), 1},
        {"text length beyond the file", Header(1) + U32(2) + U32(60000) + std::string(12, 'x'), 0},
    };
    for (const auto& c : cases) {
        // A fresh table for each case, so the count shows what this file alone delivered.
        CSymbolTable t;
        try {
            ReadFromBytes(t, c.bytes);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const SymbolFileError& e) {
            // Only the file name is looked for, which leaves the rest of the wording free to
            // change.
            EXPECT_NE(std::string(e.what()).find("plant.SYM"), std::string::npos) << c.what;
        }
        EXPECT_EQ(t.Count(), c.kept) << c.what;
    }
}

// Unlike reading, writing reports failure through its return value and does not throw.
TEST_F(SymbolTableTest, FailedWritesAreReported)
{
    table.Add("A", "", "M0001");
    // Opening for reading needs an existing file, so an empty one is put there first.
    TTempFolder::Write(path, "");
    TFile readOnly;
    ASSERT_TRUE(readOnly.Open(path, fmOpenRead));
    EXPECT_FALSE(table.WriteStream(readOnly));
    // A text the reader would refuse is not written either.
    CSymbolTable big;
    // The same length as the overlong text that the reader refuses above; writing it would produce
    // a file that could not be read back.
    big.Add("A", std::string(70000, 'c'), "M0001");
    TFile f;
    ASSERT_TRUE(f.Open(folder.File("big.SYM"), fmCreate));
    EXPECT_FALSE(big.WriteStream(f));
}

// A used symbol is marked with an asterisk, and a blank line ends each entry. The tag is padded to
// 25 characters but not cut when longer, while the number is cut or padded to 7, so D00012345
// appears as D000123.
TEST_F(SymbolTableTest, TagListing)
{
    table.Add("MOTOR", "main", "M0001");
    table.SetIsUsed("MOTOR", true);
    table.Add("LONG_TAG_NAME_OF_MORE_THAN_25", "first\r\nsecond\r\nthird", "D00012345");
    // Further comment lines are indented by 35 spaces, which is the mark of 2, the tag's 25, a
    // space and the number's 7. The indent is fixed, so the first line of this entry, pushed right
    // by its 29-character tag, does not line up with the rest.
    std::string expected = "  LONG_TAG_NAME_OF_MORE_THAN_25 D000123 first\r\n" + std::string(35, ' ') +
                           " second\r\n" + std::string(35, ' ') + " third\r\n\r\n" +
                           "* MOTOR                     M0001   main\r\n\r\n";
    EXPECT_EQ(table.ListingText(), expected);
    std::string listing = folder.File("plant.TAG");
    ASSERT_TRUE(table.ListSymbolTable(listing));
    EXPECT_EQ(TTempFolder::Read(listing), expected);
    // A file that cannot be created, here for want of its folder, gives false.
    EXPECT_FALSE(table.ListSymbolTable(folder.File("no/such/folder/plant.TAG")));
}

} // namespace
