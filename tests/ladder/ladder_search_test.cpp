// Searching the document and the cross-reference listing.
#include <gtest/gtest.h>

#include "doc_test_support.h"
#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"

using namespace doc_test;

namespace {
// Checks searches over small ladder documents: the cross-reference text, FindString in both
// directions, tag replacement and the used flags of symbols. Each test builds its document with
// MakeLadder, one inner list per rung, and asks the document with its own symbol table. The
// listing tests call RecalculateRungStartPixels before they ask for the text.
class LadderSearchTest : public ::testing::Test {
protected:
    TDocEnvironment env;
    TTempFolder folder;
};
} // namespace

TEST_F(LadderSearchTest, CrossReferenceGroupsFourEntriesALine)
{
    auto doc = MakeLadder(new TDocPlc(), {{{1003, {"D0010"}}},
                                          {{1003, {"LEVEL"}}},
                                          {{1003, {"D0010"}}},
                                          {{1003, {"D0010"}}},
                                          {{1003, {"D0010"}}},
                                          {{1003, {"M0002"}}}});
    // LEVEL is allocated to D0010, so the second rung is listed under D0010 with rungs 1, 3, 4 and
    // 5: five entries, one more than a line holds.
    doc->GetSymbolTable()->Add("LEVEL", "", "D0010");
    doc->RecalculateRungStartPixels();
    std::string entries;
    for (int line = 1; line <= 4; ++line)
        entries += " 0000" + std::to_string(line) + " OUT       ";
    // The fifth entry wraps to a new line with the same indent; each name is padded to ten
    // characters, so OUT is followed by seven spaces.
    std::string expected = "\r\nD0010 LEVEL\r\n     " + entries + "\r\n      00005 OUT       " +
                           "\r\n\r\nM0002\r\n      00006 OUT       \r\n";
    EXPECT_EQ(expected, doc->CrossReferenceText(doc->GetSymbolTable()));

    // The file is compared byte by byte, so its line breaks must be the same CR LF pairs as in the
    // text.
    ASSERT_TRUE(doc->CrossReferenceListing(folder.File("prog.XRF"), doc->GetSymbolTable()));
    std::vector<uint8_t> file = TTempFolder::ReadBytes(folder.File("prog.XRF"));
    EXPECT_EQ(expected, std::string(file.begin(), file.end()));
}

TEST_F(LadderSearchTest, OneOperandOnOneDisplayLineIsListedOnce)
{
    // A contact and a closed contact on X0 share a line: one entry, named after the first.
    auto doc = MakeLadder(new TDocPlc(), {{{1001, {"X0"}}, {1002, {"X0"}}, {1003, {"Y0"}}},
                                          {{1002, {"X0"}}, {1003, {"Y1"}}}});
    doc->RecalculateRungStartPixels();
    const std::string contact = (*doc->GetRung(0))[1]->GetCoilName();
    const std::string closed = (*doc->GetRung(1))[1]->GetCoilName();
    // With equal names the expected text could not show which of the two elements names the shared
    // entry.
    ASSERT_NE(contact, closed);
    char line[64];
    std::string expected = "\r\nX0\r\n     ";
    std::snprintf(line, sizeof line, " %05u %-10s", 1u, contact.c_str());
    expected += line;
    std::snprintf(line, sizeof line, " %05u %-10s", 2u, closed.c_str());
    expected += line;
    expected += "\r\n\r\nY0\r\n      00001 OUT       \r\nY1\r\n      00002 OUT       \r\n";
    EXPECT_EQ(expected, doc->CrossReferenceText(doc->GetSymbolTable()));
}

TEST_F(LadderSearchTest, ListingOfNothingIsOneLineBreak)
{
    auto doc = MakeLadder(new TDocPlc(), {});
    EXPECT_EQ("\r\n", doc->CrossReferenceText(doc->GetSymbolTable()));
}

TEST_F(LadderSearchTest, FindStringWalksTheRungsBothWays)
{
    auto doc = MakeLadder(new TDocPlc(), {{{1003, {"Y0"}}}, {{1003, {"M7"}}}, {{1003, {"Y1"}}}, {{1003, {"M7"}}}});
    // Rung -1 starts the forward search ahead of the first rung; each hit writes its rung back,
    // here 1 and then 3.
    int rung = -1;
    TWinPoint position(0, -1);
    unsigned operand = 0;
    ASSERT_TRUE(doc->FindString("M7", 0x11, doc->GetSymbolTable(), rung, position, operand));
    EXPECT_EQ(1, rung);
    // The caller steps past a hit before it searches again.
    position.x += 1;
    ASSERT_TRUE(doc->FindString("M7", 0x11, doc->GetSymbolTable(), rung, position, operand));
    EXPECT_EQ(3, rung);
    position.x += 1;
    // The search does not wrap round: past the hit in rung 3 it fails instead of returning to rung
    // 1.
    EXPECT_FALSE(doc->FindString("M7", 0x11, doc->GetSymbolTable(), rung, position, operand));

    // A start beyond the last rung, index 3, is accepted: searching backwards (0x01) still finds
    // rung 3 first.
    rung = 99;
    position = TWinPoint(0, 0);
    ASSERT_TRUE(doc->FindString("M7", 0x01, doc->GetSymbolTable(), rung, position, operand));
    EXPECT_EQ(3, rung);
    position.x -= 1;
    ASSERT_TRUE(doc->FindString("M7", 0x01, doc->GetSymbolTable(), rung, position, operand));
    EXPECT_EQ(1, rung);
}

TEST_F(LadderSearchTest, ReplaceTagNameAndUsedFlags)
{
    auto doc = MakeLadder(new TDocPlc(), {{{1001, {"START"}}, {1003, {"Y0"}}}});
    CSymbolTable* table = doc->GetSymbolTable();
    table->Add("START", "", "X0");
    table->Add("UNUSED", "", "X1");
    doc->SetUsedInformationToSymbolTable(table);
    EXPECT_TRUE(table->GetIsUsed("START"));
    EXPECT_FALSE(table->GetIsUsed("UNUSED"));
    doc->SearchAndReplaceTagName("START", "GO");
    EXPECT_EQ("GO", doc->GetRung(0)->ItemAt(1)->GetOperand(0));
    // Only the operand in the rung was renamed; the table keeps its START entry, still allocated
    // to X0.
    EXPECT_EQ("X0", doc->GetSymbolTable()->GetAllocationNumber("START"));
}
