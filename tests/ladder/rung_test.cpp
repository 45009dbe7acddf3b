/*
 * Checks how a CRung builds its grid, grows it, and stores and reloads it as a stream record. The
 * fixture's Write and Read pass a rung through one temporary file, and reading starts from a fresh
 * rung, so what a test sees afterwards came from the record. Damaged or old records are produced
 * either by filling a rung's list directly, past the insert rules, or by writing the fields one by
 * one in record order. Grids are compared as the text that Layout gives, so one expectation covers
 * kind, position and order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "elements/mnemonic.h"
#include "elements/rung_element.h"
#include "foundation/exceptions.h"
#include "foundation/file_stream.h"
#include "foundation/rung_parameters.h"
#include "ladder/rung.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"
#include "rung_test_support.h"
#include "support/scripted_message_boxes.h"

using namespace rung_test;
using ::testing::ElementsAre;

namespace {

// An element of a kind that no class is registered for.
class TUnknownTestElement : public CRungElement {
public:
    explicit TUnknownTestElement(TWinPoint position) : CRungElement(position) {}
    std::string GetCoilName() const override { return "?"; }
    std::string GetCoilDescription() const override { return "?"; }
    // The reader picks an element's maker by this number, so it must stay one that nothing
    // registers.
    uint16_t GetCoilType() const override { return 1040; }
    int GetHelpId() const override { return 0; }
};

// The member order matters: parameters is initialised from temp, so temp has to be declared first.
// The test elements are registered before a test body runs and taken out again when the fixture is
// destroyed.
class RungTest : public ::testing::Test {
protected:
    TTempFile temp;
    CRungParameters parameters{temp.Sibling("settings.ini")};
    TScopedTestElements registered;

    // Creating the file discards the record of an earlier Write, so a test that needs the old
    // bytes must fetch them first. A failed ASSERT leaves just this helper; the calling test goes
    // on.
    void Write(const CRung& rung)
    {
        TFile file(temp.Path(), fmCreate);
        ASSERT_TRUE(file.IsOpen());
        ASSERT_TRUE(rung.WriteStream(file));
    }

    // The record does not carry its version, so the caller names it; version 3 records have to be
    // read with Read(3).
    std::unique_ptr<CRung> Read(unsigned char version = 7)
    {
        TFile file(temp.Path(), fmOpenRead);
        auto rung = std::make_unique<CRung>(&parameters, 0);
        rung->ReadStream(version, file);
        // Catches a reader that takes too few bytes without failing. It is an EXPECT because an
        // ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(file.Tell(), file.Size()) << "the record was not read to its end";
        return rung;
    }

    std::unique_ptr<CRung> Sample()
    {
        auto rung = std::make_unique<CRung>(&parameters, 3);
        rung->SetLadderColumns(4);
        rung->AddRungElement(Contact(0, 0, "X0"));
        rung->AddRungElement(HLine(1, 0, 2));
        rung->AddRungElement(Coil(3, 0, "Y0"));
        rung->AddRungElement(VLine(1, 0));
        rung->AddRungElement(Contact(1, 1, "M5"));
        rung->SetRungComment("first\r\nsecond");
        rung->SetStartAddress(12);
        rung->SetStartLineNumber(40);
        rung->SetStartPixel(900);
        rung->SetIsRungCommented(true);
        rung->SetIsMacroRung(true);
        // Ownership passes to the rung with SetMnemonicList below; the raw pointer must not be
        // deleted here.
        auto list = new CMnemonicList;
        list->Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), "LOD", "X0"));
        list->Add(std::make_unique<CMnemonic>(TWinPoint(3, 0), "OUT", "Y0"));
        rung->SetMnemonicList(std::unique_ptr<CMnemonicList>(list));
        return rung;
    }
};

} // namespace

// A rail's out-pos y holds the number of lines it covers, so "0,0>0,1" is a rail over one line.
// The right rail's column is taken from the parameters, which keeps the test valid for whatever
// column they supply. Corners of (-1, -1) mean that no part is selected.
TEST_F(RungTest, NewRungHasItsRailsAndDefaults)
{
    CRung rung(&parameters, 5);
    EXPECT_EQ(rung.GetIndex(), 5);
    EXPECT_EQ(rung.GetRungIndex(), 5);
    EXPECT_EQ(rung.GetLadderLines(), 1);
    EXPECT_EQ(rung.GetLadderColumns(), parameters.GetRprColumn());
    EXPECT_THAT(Layout(rung), ElementsAre("LPR 0,0>0,1", "RPR " + std::to_string(parameters.GetRprColumn()) + ",0>" +
                                                              std::to_string(parameters.GetRprColumn()) + ",1"));
    EXPECT_TRUE(rung.HasChanged());
    EXPECT_EQ(rung.GetCommentLines(), 1);
    EXPECT_EQ(rung.GetSelectionCorner1(), TWinPoint(-1, -1));
    EXPECT_EQ(rung.GetMnemonicList(), nullptr);

    rung.SetIndex(9);
    EXPECT_EQ(rung.GetRungIndex(), 9);
}

// The count is the number of line breaks plus one: two breaks give 3, and the appended text brings
// a third break and so a fourth line.
TEST_F(RungTest, CommentCountsItsLines)
{
    CRung rung(&parameters, 0);
    rung.SetRungComment("one\r\ntwo\r\nthree");
    EXPECT_EQ(rung.GetCommentLines(), 3);
    rung.AppendRungComment("\r\nfour");
    EXPECT_EQ(rung.GetRungComment().GetText(), "one\r\ntwo\r\nthree\r\nfour");
    EXPECT_EQ(rung.GetCommentLines(), 4);
    // A count set by hand replaces the counted one, but is held at 1 or more, although the text
    // still has four lines.
    rung.SetCommentLines(0);
    EXPECT_EQ(rung.GetCommentLines(), 1);
}

TEST_F(RungTest, RecordRoundTripsByteForByte)
{
    std::unique_ptr<CRung> rung = Sample();
    Write(*rung);
    // Taken before the second Write, which overwrites the same file.
    const std::vector<uint8_t> first = temp.ReadBytes();

    std::unique_ptr<CRung> read = Read();
    EXPECT_EQ(Layout(*read), Layout(*rung));
    EXPECT_EQ(read->GetRungComment().GetText(), "first\r\nsecond");
    EXPECT_EQ(read->GetCommentLines(), 2);
    EXPECT_EQ(read->GetStartAddress(), 12);
    EXPECT_EQ(read->GetStartLineNumber(), 40u);
    EXPECT_EQ(read->GetStartPixel(), 900);
    EXPECT_TRUE(read->IsRungCommented());
    EXPECT_TRUE(read->IsMacroRung());
    EXPECT_EQ(read->GetLadderColumns(), 4);
    EXPECT_EQ(read->GetLadderLines(), 2);
    ASSERT_NE(read->GetMnemonicList(), nullptr);
    EXPECT_EQ(read->GetMnemonicList()->size(), 2u);
    // Index 0 is the left rail, so index 1 is the first contact. Layout does not show operands,
    // hence the separate check.
    EXPECT_EQ((*read)[1]->GetOperand(0), "X0");

    // Writing the reloaded rung again also covers stored data that no getter above looks at.
    Write(*read);
    EXPECT_EQ(temp.ReadBytes(), first);
}

// Selection belongs to the session and is reset on reading, while the commented and macro marks
// survive. An empty instruction list and a missing one both come back as null, so callers have a
// single case to test for.
TEST_F(RungTest, ReadClearsSelectionAndDropsEmptyInstructionLists)
{
    std::unique_ptr<CRung> rung = Sample();
    rung->SetIsRungSelected(true);
    rung->SetIsRungPartSelected(true, {1, 0}, {2, 1});
    rung->SetMnemonicList(std::make_unique<CMnemonicList>()); // a list without lines
    Write(*rung);

    std::unique_ptr<CRung> read = Read();
    EXPECT_FALSE(read->IsRungSelected());
    EXPECT_FALSE(read->IsRungPartSelected());
    EXPECT_EQ(read->GetSelectionCorner1(), TWinPoint(-1, -1));
    EXPECT_EQ(read->GetSelectionCorner2(), TWinPoint(-1, -1));
    EXPECT_TRUE(read->IsRungCommented());
    EXPECT_TRUE(read->IsMacroRung());
    EXPECT_EQ(read->GetMnemonicList(), nullptr);

    // Now the rung has no list at all, as opposed to the empty one written above.
    rung->DestroyMnemonicList();
    Write(*rung);
    EXPECT_EQ(Read()->GetMnemonicList(), nullptr);
}

TEST_F(RungTest, ReadRepairsRailsStrayVerticalLinesAndOutPos)
{
    // Written as stored, without the grid's insert rules.
    CRung stored(&parameters, 0);
    // Removes the rails that a new rung starts with, so the appended elements are the whole
    // record.
    stored.Flush();
    stored.Append(LeftRail(0));          // out-pos line 0: read as one line
    stored.Append(RightRail(1, 0));      // column 1: read as two columns
    stored.Append(VLine(1, 0));          // on the right rail's column: dropped
    stored.Append(VLine(0, 0));          // on the left rail's column: dropped
    auto blank = MakeRungElement(1000, TWinPoint(2, 0));
    blank->SetOutPos(TWinPoint(7, 3));   // a blank is one column wide
    stored.Append(std::move(blank));
    stored.Append(VLine(3, 0));          // kept
    Write(stored);

    std::unique_ptr<CRung> read = Read();
    // The sizes are raised to their minimum of 1 line and 2 columns, yet the rails keep their
    // stored positions, as the layout below shows.
    EXPECT_EQ(read->GetLadderLines(), 1);
    EXPECT_EQ(read->GetLadderColumns(), 2);
    // The blank's out-pos x goes from 7 to 3, its in-pos 2 plus one column, while its y of 3 is
    // left alone. Its name is empty, which is why its text starts with a space. The last vertical
    // line stays although it lies beyond the right rail: being on a rail's column is what gets a
    // line dropped.
    EXPECT_THAT(Layout(*read), ElementsAre("LPR 0,0>0,0", "RPR 1,0>1,0", " 2,0>3,3", "VL 3,0>3,1"));
}

TEST_F(RungTest, ReadRemakesMissingRailsOverTheExtent)
{
    CRung stored(&parameters, 0);
    // Leaves the record without rails, so the reader has to work out the size from the contacts
    // alone.
    stored.Flush();
    stored.Append(Contact(0, 0));
    stored.Append(Contact(1, 1));
    Write(stored);

    std::unique_ptr<CRung> read = Read();
    EXPECT_THAT(Layout(*read), ElementsAre("LPR 0,0>0,2", "A 0,0>1,0", "RPR 2,0>2,2", "A 1,1>2,1"));
    EXPECT_EQ(read->GetLadderColumns(), 2);
    EXPECT_EQ(read->GetLadderLines(), 2);
}

// Each block leaves a different bad record in the file, and each must end in the same exception.
// SCOPED_TRACE names the block in a failure message.
TEST_F(RungTest, ReadFailsOnUnknownKindsShortRecordsAndImpossibleCounts)
{
    {
        SCOPED_TRACE("an element of an unknown kind");
        CRung stored(&parameters, 0);
        stored.Append(std::make_unique<TUnknownTestElement>(TWinPoint(1, 0)));
        // A known element follows, so the record does not simply end at the unknown one.
        stored.Append(Contact(2, 0));
        Write(stored);
        TFile file(temp.Path(), fmOpenRead);
        CRung read(&parameters, 0);
        EXPECT_THROW(read.ReadStream(7, file), InternalErrorException);
    }
    {
        SCOPED_TRACE("a short record");
        Write(*Sample());
        std::vector<uint8_t> bytes = temp.ReadBytes();
        // Cuts into the tail of a record that is valid up to there.
        bytes.resize(bytes.size() - 3);
        temp.WriteBytes(bytes);
        TFile file(temp.Path(), fmOpenRead);
        CRung read(&parameters, 0);
        EXPECT_THROW(read.ReadStream(7, file), InternalErrorException);
    }
    {
        SCOPED_TRACE("an element count the file cannot hold");
        // Only the last field, the element count, is out of range; the fields before it are well
        // formed, so the reader gets as far as the count.
        TFile file(temp.Path(), fmCreate);
        ASSERT_TRUE(WriteStreamString("", file));
        ASSERT_TRUE(WriteStreamShort(static_cast<uint16_t>(0), file));
        ASSERT_TRUE(WriteStreamLong(static_cast<uint32_t>(0), file));
        ASSERT_TRUE(WriteStreamLong(static_cast<uint32_t>(0), file));
        ASSERT_TRUE(WriteStreamByte(static_cast<uint8_t>(1), file));
        ASSERT_TRUE(WriteStreamLong(static_cast<uint32_t>(0), file));
        ASSERT_TRUE(WriteStreamShort(static_cast<uint16_t>(0), file));
        ASSERT_TRUE(WriteStreamShort(static_cast<uint16_t>(0), file));
        ASSERT_TRUE(WriteStreamLong(static_cast<uint32_t>(0xFFFFFFF0u), file));
        // Writing left the position at the end, and the same open file is now read from its start.
        file.Seek(0, soBeginning);
        CRung read(&parameters, 0);
        EXPECT_THROW(read.ReadStream(7, file), InternalErrorException);
    }
}

TEST_F(RungTest, OlderFileVersionsHandTheirVersionToTheElements)
{
    // A version-3 element record has one byte per coordinate.
    TFile file(temp.Path(), fmCreate);
    ASSERT_TRUE(WriteStreamString("", file));
    ASSERT_TRUE(WriteStreamShort(static_cast<uint16_t>(0), file));
    ASSERT_TRUE(WriteStreamLong(static_cast<uint32_t>(0), file));
    ASSERT_TRUE(WriteStreamLong(static_cast<uint32_t>(0), file));
    ASSERT_TRUE(WriteStreamByte(static_cast<uint8_t>(1), file));
    ASSERT_TRUE(WriteStreamLong(static_cast<uint32_t>(0), file));
    ASSERT_TRUE(WriteStreamShort(static_cast<uint16_t>(1), file));
    ASSERT_TRUE(WriteStreamShort(static_cast<uint16_t>(0), file));
    ASSERT_TRUE(WriteStreamLong(static_cast<uint32_t>(3), file));
    // Each row is the type less 1000, then in x, in y, out x and out y. The row {37, 3, 0, 3, 1}
    // is thus type 1037 from (3, 0) to (3, 1), shown below as "RPR 3,0>3,1".
    const uint8_t records[3][5] = {{36, 0, 0, 0, 1}, {37, 3, 0, 3, 1}, {35, 1, 0, 1, 1}};
    for (const auto& r : records) {
        ASSERT_TRUE(WriteStreamLong(static_cast<uint32_t>(1000 + r[0]), file));
        // Starts at 1 because r[0] has already gone out as part of the four-byte type.
        for (int k = 1; k < 5; ++k)
            ASSERT_TRUE(WriteStreamByte(r[k], file));
    }
    // Read opens the same path again, so the file is closed first.
    file.Close();
    // The end-of-record check in Read also proves that version 3 reached the elements: wider
    // coordinates would need more bytes than there are.
    std::unique_ptr<CRung> read = Read(3);
    // Read into grid order: the line in column 1 before the rail in column 3.
    EXPECT_THAT(Layout(*read), ElementsAre("LPR 0,0>0,1", "VL 1,0>1,1", "RPR 3,0>3,1"));
    EXPECT_EQ(read->GetLadderColumns(), 3);
}

TEST_F(RungTest, SizesMoveTheRails)
{
    CRung rung(&parameters, 0);
    rung.SetLadderColumns(5);
    rung.SetLadderLines(3);
    EXPECT_THAT(Layout(rung), ElementsAre("LPR 0,0>0,3", "RPR 5,0>5,3"));
    rung.SetLadderColumns(3); // the rail stays; only widening moves it
    EXPECT_EQ(rung.GetLadderColumns(), 3);
    EXPECT_EQ(rung.GetRightPowerRailPos(), TWinPoint(5, 0));
    // A size of zero lines is ignored and the former 3 stays.
    rung.SetLadderLines(0);
    EXPECT_EQ(rung.GetLadderLines(), 3);
}

TEST_F(RungTest, AddRungElementGrowsTheLines)
{
    CRung rung(&parameters, 0);
    rung.SetLadderColumns(6);
    EXPECT_FALSE(rung.AddRungElement(VLine(0, 0, 2)));
    EXPECT_EQ(rung.GetLadderLines(), 3);

    EXPECT_TRUE(rung.AddRungElement(Contact(1, 4)));
    EXPECT_EQ(rung.GetLadderLines(), 5);

    EXPECT_TRUE(rung.AddRungElement(Counter(3, 4)));
    EXPECT_EQ(rung.GetLadderLines(), 6);
    EXPECT_THAT(Layout(rung).front(), "LPR 0,0>0,6");

    EXPECT_FALSE(rung.AddRungElement(HLine(1, 4))); // a line never replaces an element
    EXPECT_TRUE(rung.HasInstruction(1023));
    EXPECT_FALSE(rung.HasInstruction(1050));
    EXPECT_FALSE(rung.HasInstruction(1050));
}

// The warning depends on the height of the joined elements, not on the number of lines alone. It
// informs and does not block: the rung still gets its 51st line.
TEST_F(RungTest, TallRungWarnsOnlyWhenAJoinedBlockAlreadyReachesFiftyLines)
{
    TScriptedMessageBoxes boxes;
    CRung rung(&parameters, 0);
    rung.SetLadderLines(50);
    rung.SetLadderLines(51); // no joined block: no warning
    // Back to 50, so that the later step to 51 is growth again.
    rung.SetLadderLines(50);
    EXPECT_EQ(boxes.Count(), 0u);

    ASSERT_TRUE(rung.InsertOrDelete(VLine(3, 0, 49)));
    EXPECT_EQ(rung.GetActualRungLines(), 50);
    // The reply is set up before the call that opens the box.
    boxes.Answer(mrOk);
    rung.SetLadderLines(51);
    // An ASSERT, because Last() below needs a box to look at.
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().caption, "Warning");
    EXPECT_EQ(boxes.Last().text, "The rung exceeds 50 lines.\nEditing more lines may cause crashing.\nSplit the rung.");
    EXPECT_EQ(rung.GetLadderLines(), 51);

    rung.SetLadderLines(40); // shrinking never warns
    EXPECT_EQ(boxes.Count(), 1u);
}

// Zero covers both having no element to edit and an edit that changes nothing. The contact stays
// owned by the test.
TEST_F(RungTest, EditObjectReportsCancelAsZero)
{
    CRung rung(&parameters, 0);
    EXPECT_EQ(rung.EditObject(nullptr, nullptr, nullptr, nullptr), 0);
    auto contact = Contact(1, 0);
    // The base element edits nothing, which counts as cancelled.
    EXPECT_EQ(rung.EditObject(nullptr, contact.get(), nullptr, nullptr), 0);
}
