// The document: defaults, current rung and cursor, layout and hit tests, comments and expansion data.
#include <gtest/gtest.h>

#include "doc_test_support.h"
#include "foundation/rung_parameters.h"
#include "ladder/comments.h"
#include "ladder/error_list.h"
#include "ladder/ex_data.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "ladder/symbol_table.h"

using namespace doc_test;

namespace {
class LadderDocumentTest : public ::testing::Test {
protected:
    // Made afresh for each test. The documents are locals of the test bodies, so they are
    // destroyed before it.
    TDocEnvironment env;
};
} // namespace

TEST_F(LadderDocumentTest, NewDocumentDefaults)
{
    CLadder doc(std::make_unique<CRungParameters>(std::string("/nonexistent/x.ini")));
    // A new document already holds one rung, yet IsLadderEmpty below still answers true: it does
    // not simply ask whether there are no rungs.
    EXPECT_EQ(1, doc.GetItemsInContainer());
    EXPECT_EQ(1, doc.GetRung(0)->GetCommentLines());
    EXPECT_EQ(0, doc.GetCurrentRungIndex());
    EXPECT_EQ(TWinPoint(0, 0), doc.GetCurrentInPos());
    EXPECT_EQ(CByteArray(252, 0), *doc.GetFunctionAreaSettingsData());
    EXPECT_EQ(-1, doc.GetPartProtectRung());
    EXPECT_EQ(0xFFFFFFFFu, doc.GetPartProtectID());
    EXPECT_TRUE(doc.IsLadderEmpty());
    EXPECT_EQ(300u, doc.GetTimInfomationData()->size());
    EXPECT_EQ(258u, doc.GetLabelAddressTable()->size());
    EXPECT_EQ(16u, doc.GetSumCheck()->size());
    // An index past the last rung gives null, so callers can probe without checking the count
    // first.
    EXPECT_EQ(nullptr, doc.GetRung(1));
}

TEST_F(LadderDocumentTest, CurrentRungCursorAndDocumentSize)
{
    auto doc = MakeLadder(new TDocPlc(), {{{1003, {"Y0"}}}, {{1003, {"Y1"}}}, {{1003, {"Y2"}}}});
    // An index past the end is clamped to the last rung and still counts as success: 7 becomes 2
    // with three rungs.
    EXPECT_TRUE(doc->SetCurrentRung(7));
    EXPECT_EQ(2, doc->GetCurrentRungIndex());
    doc->SetCurrentInPos(TWinPoint(40, 0));   // columns are not tested
    EXPECT_EQ(TWinPoint(40, 0), doc->GetCurrentInPos());
    doc->SetCurrentInPos(TWinPoint(1, 1));    // line equal to the line count
    EXPECT_EQ(TWinPoint(40, 0), doc->GetCurrentInPos());
    // With no rungs there is nothing to clamp to: the call fails, the index reads 0 and the
    // current rung is null. An index of 0 therefore does not prove that a rung exists.
    doc->Empty();
    EXPECT_FALSE(doc->SetCurrentRung(2));
    EXPECT_EQ(0, doc->GetCurrentRungIndex());
    EXPECT_EQ(nullptr, doc->GetCurrentRung());

    // Each dimension is held between 1 and 0x7FFF (32767) on its own: 40000 is cut to 32767 while
    // the height of 5 passes through.
    doc->SetDocumentSize(TWinSize(0, 0));
    EXPECT_EQ(TWinSize(1, 1), doc->GetDocumentSize());
    doc->SetDocumentSize(TWinSize(40000, 5));
    EXPECT_EQ(TWinSize(0x7FFF, 5), doc->GetDocumentSize());
}

TEST_F(LadderDocumentTest, RungSizeAndLayout)
{
    // The metrics are set explicitly so that the pixel sums below do not depend on defaults. The
    // object is moved into the document, so later changes go through GetLadderParameters.
    auto params = std::make_unique<CRungParameters>(std::string("/nonexistent/x.ini"));
    params->SetCommentLines(1);
    params->SetLadderSeparatorLines(1);
    params->SetCharacterHeight(10.0);
    params->SetCoilHeight(22);
    params->SetShowRungComment(true);
    params->SetShowLadderDiagram(true);
    params->SetShowMnemonics(false);
    params->SetRungSeparatorLines(1);
    CLadder doc(std::move(params));
    const CRung& rung = *doc.GetRung(0);
    // One comment line of 10 pixels stands above the ladder area, which takes the other 52.
    EXPECT_EQ(62, GetRungSizeInPixels(rung));
    EXPECT_EQ(10, OffsetToLadderArea(rung));
    // Size and offset follow the parameters at once, without a recalculation: hiding the comment
    // takes off its 10 pixels, 62 - 10 = 52.
    doc.GetLadderParameters()->SetShowRungComment(false);
    EXPECT_EQ(0, OffsetToLadderArea(rung));
    EXPECT_EQ(52, GetRungSizeInPixels(rung));
    doc.GetLadderParameters()->SetShowRungComment(true);

    doc.AppendRung();
    doc.AppendRung();
    doc.RecalculateRungStartPixels();
    // Each rung is 62 pixels and one 10-pixel separator line.
    EXPECT_EQ(72, doc.GetRung(1)->GetStartPixel());
    EXPECT_EQ(144, doc.GetRung(2)->GetStartPixel());
    // The separator after the last rung counts too: 3 * (62 + 10) = 216.
    EXPECT_EQ(216, doc.GetDocumentSize().height);
    EXPECT_EQ(3u, doc.GetRung(2)->GetStartLineNumber());
    // The pixel looked up is y plus scroll, so {72, 0} and {2, 70} mean the same place. Pixel 71
    // is the last of the separator and still belongs to the rung above it; beyond the last rung,
    // as with 500, the last rung answers.
    struct TCase {
        int y;
        long scroll;
        int rung;
    };
    // Above the first rung is the first rung (never the last one).
    for (TCase c : {TCase{0, 0, 0}, TCase{71, 0, 0}, TCase{72, 0, 1}, TCase{2, 70, 1}, TCase{500, 0, 2}, TCase{-5, 0, 0}})
        EXPECT_EQ(c.rung, doc.FindRungAtClientPixel(TWinPoint(0, c.y), c.scroll)) << c.y << "+" << c.scroll;

    int w = doc.GetLadderParameters()->GetCoilWidth();
    int h = doc.GetLadderParameters()->GetLadderLineHeight();
    // The first coil width is the margin left of the grid, and a click in it counts as column 0.
    // The y of 12 lies just below the 10-pixel comment.
    EXPECT_EQ(TWinPoint(0, 0), doc.LogicalPosAtClientPixel(TWinPoint(w - 1, 12), 0, 0, false));
    // Columns are found where they are drawn, coil width plus line width apart, also far right.
    const int step = w + doc.GetLadderParameters()->GetLineWidth();
    // Both ends of a column are probed, since an error in the step adds up: leaving out the line
    // width would put column 40 off by forty line widths, while columns 0 and 2 might still look
    // right.
    for (int column : {0, 2, 20, 40})
        for (int dx : {1, step - 2})
            EXPECT_EQ(TWinPoint(column, 0),
                      doc.LogicalPosAtClientPixel(TWinPoint(w + column * step + dx, 12), 0, 0, false))
                << column << "+" << dx;
    EXPECT_EQ(TWinPoint(0, 0), doc.LogicalPosAtClientPixel(TWinPoint(0, 10 + 5 * h), 0, 0, true));
    EXPECT_EQ(TWinPoint(0, 5), doc.LogicalPosAtClientPixel(TWinPoint(0, 10 + 5 * h), 0, 0, false));
}

TEST_F(LadderDocumentTest, DravonProtectedRungsHaveNoPlaceOnScreen)
{
    auto* plc = new TDocPlc();
    plc->name = "Dravon";
    auto doc = MakeLadder(plc, {{{1003, {"Y0"}}}, {{1003, {"Y1"}}}, {{1003, {"Y2"}}}, {{1003, {"Y3"}}}, {{1003, {"Y4"}}}});
    doc->SetPartProtectID(77);
    // Rungs 0 to 2 lie before this one and are the protected ones; rung 3 is the first with a
    // place on screen.
    doc->SetPartProtectRung(3);
    // The start value of -1234 is one that no layout yields, so a rung that still has it
    // afterwards was passed over.
    for (int r = 0; r < 5; ++r)
        doc->GetRung(static_cast<unsigned short>(r))->SetStartPixel(-1234);
    doc->RecalculateRungStartPixels();
    EXPECT_EQ(-1234, doc->GetRung(2)->GetStartPixel());
    // Protected rungs get no pixels but are still counted in the line numbers, so rung 3 starts at
    // pixel 0 with line number 4.
    EXPECT_EQ(3u, doc->GetRung(2)->GetStartLineNumber());
    EXPECT_EQ(0, doc->GetRung(3)->GetStartPixel());
    EXPECT_EQ(4u, doc->GetRung(3)->GetStartLineNumber());
    // A click far above the first visible rung must not fall back to rung 0 or match a leftover
    // start pixel of a protected rung.
    for (int y : {-2000, 0, 1, 5000})
        EXPECT_GE(doc->FindRungAtClientPixel(TWinPoint(0, y), 0), 3) << y;
}

TEST_F(LadderDocumentTest, SplitAndJoinOutsideTheirRangeChangeNothing)
{
    auto doc = MakeLadder(new TDocPlc(), {{{1001, {"X0"}}, {1003, {"Y0"}}}, {{1003, {"Y1"}}}});
    doc->SplitRung(0, 0);
    doc->JoinRung(1);
    EXPECT_FALSE(doc->IsDirty());
    EXPECT_EQ(2, doc->GetItemsInContainer());
    doc->JoinRung(0);
    EXPECT_TRUE(doc->IsDirty());
    EXPECT_TRUE(doc->NeedsRecompiling());
    ASSERT_EQ(1, doc->GetItemsInContainer());
    EXPECT_EQ(2, doc->GetRung(0)->GetLadderLines());
    doc->SplitRung(0, 1);
    ASSERT_EQ(2, doc->GetItemsInContainer());
    // After a split the new lower rung is the current one.
    EXPECT_EQ(1, doc->GetCurrentRungIndex());
    EXPECT_EQ(1, doc->GetRung(0)->GetLadderLines());
}

TEST_F(LadderDocumentTest, EveryRungIsNumberedByItsPlaceAfterAppendsAmongOtherChanges)
{
    // Appending numbers only what is new; inserts and deletes between appends (which number
    // nothing) must still leave every rung numbered by its place once the program is numbered
    // again by an append, a split or a join.
    CLadder doc(std::make_unique<CRungParameters>(std::string("/nonexistent/x.ini")));
    doc.GetRung(0)->SetLadderLines(3);
    auto numberedByPlace = [&doc] {
        for (int i = 0; i < doc.GetItemsInContainer(); ++i)
            if (doc.GetRung(static_cast<unsigned short>(i))->GetIndex() != i)
                return false;
        return true;
    };
    // A fixed seed and a hand-written generator give the same sequence on every run and platform,
    // so a failing step can be repeated. Unsigned overflow wraps by definition, and the upper bits
    // are used because the low bits of such a generator repeat quickly.
    unsigned seed = 5;
    auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        const auto count = static_cast<unsigned>(doc.GetItemsInContainer());
        // The modulo in next would divide by zero for an empty range, hence the separate case for
        // count 0.
        const auto at = static_cast<unsigned short>(count == 0 ? 0 : next(count));
        switch (next(6)) {
        case 0:
            doc.InsertRungAt(at, std::make_unique<CRung>(doc.GetLadderParameters(), 0));
            break;
        case 1:
            // The last rung is kept, so the other steps have a rung to work on.
            if (count > 1)
                doc.DeleteRung(at);
            break;
        case 2: {
            CRung* rung = doc.GetRung(at);
            if (rung && rung->GetLadderLines() < 2)
                rung->SetLadderLines(2);
            doc.SplitRung(at, 1);
            // Only a split that took place numbers the rungs again. If the count is unchanged,
            // numbers may still be out of step from earlier inserts and deletes, so nothing is
            // checked.
            if (doc.GetItemsInContainer() != static_cast<int>(count)) {
                EXPECT_TRUE(numberedByPlace());
            }
            break;
        }
        case 3:
            doc.JoinRung(at);
            // A join on the last rung does nothing, so the numbering is checked only when a rung
            // has gone.
            if (doc.GetItemsInContainer() != static_cast<int>(count)) {
                EXPECT_TRUE(numberedByPlace());
            }
            break;
        // Values 4 and 5 both come here, so about a third of the steps append and the numbering is
        // checked often.
        default:
            doc.AppendRung();
            EXPECT_TRUE(numberedByPlace());
            EXPECT_EQ(doc.GetCurrentRungIndex(), doc.GetItemsInContainer() - 1);
            break;
        }
    }
    // Numbering must start again from 0 once the document is emptied, not go on from the old
    // count.
    doc.Empty();
    doc.AppendRung();
    EXPECT_TRUE(numberedByPlace());
}

TEST_F(LadderDocumentTest, FileNamesAndErrorCounts)
{
    auto doc = MakeLadder(new TDocPlc(), {{{1003, {"Y0"}}}, {{1003, {"Y1"}}}});
    // The directory has a dot of its own. The extension must be looked for in the last path part
    // only, or the second name, which has none, would be cut at "v1".
    doc->SetFilename("/data/v1.2/plant.ldr");
    EXPECT_EQ("/data/v1.2/plant.LDR", doc->GetFilename());
    EXPECT_EQ("/data/v1.2/plant.COD", doc->GetFilenameCode());
    doc->SetFilename("/data/v1.2/plant");
    EXPECT_EQ("/data/v1.2/plant.LDR", doc->GetFilename());
    doc->GetRung(0)->GetErrorList()->AddError(0u, TWinPoint(0, 0), -1, "e1");
    doc->GetRung(1)->GetErrorList()->AddWarning(1u, TWinPoint(0, 0), -1, "w1");
    doc->GetRung(1)->GetErrorList()->AddError(1u, TWinPoint(1, 0), -1, "e2");
    EXPECT_TRUE(doc->HasConversionError());
    // The counts are read after this call, which sums over the rungs: one error in each of the two
    // makes 2, and the warning is counted apart.
    doc->CountErrorsAndWarnings();
    EXPECT_EQ(2, doc->GetErrorCount());
    EXPECT_EQ(1, doc->GetWarningCount());
    doc->ClearConversionErrors();
    EXPECT_FALSE(doc->HasConversionError());
}

TEST_F(LadderDocumentTest, ExpansionDataSizesAndCommentsByAddress)
{
    auto doc = MakeLadder(new TDocPlc(), {{{1003, {"Y0"}}}});
    EXPECT_EQ(0, doc->GetExDataSize());
    // The raw pointer is kept to change the ranges after the document has taken ownership; it is
    // valid only while the document holds this object.
    auto* ex = new CExData();
    EXPECT_EQ(2000u, ex->Range(1).dataRegister);
    EXPECT_EQ(0xFFFFFFFFu, ex->Range(0).backupRelay);
    doc->SetExData(std::unique_ptr<CExData>(ex));
    // Having the object is not enough: until a range is enabled and given a quantity, the document
    // reports no expansion data and size 0.
    EXPECT_FALSE(doc->ExistExData());
    EXPECT_EQ(0, doc->GetExDataSize());
    ex->Range(0).enabled = true;
    ex->Range(0).quantity = 10;
    ex->Range(1).quantity = 5;
    EXPECT_TRUE(doc->ExistExData());
    EXPECT_EQ(37, doc->GetExDataSize());
    // The block's own size and the size the document reports are different figures for the same
    // data, 47 against 37, and must not be swapped for each other.
    EXPECT_EQ(47u, ex->BlockSize());

    CRung* rung = doc->GetRung(0);
    rung->SetRungComment("old");
    // Comments are matched by this address: the entry at 12 leaves the rung's text alone, the one
    // at 40 replaces it. A call without a match must leave the passed address as it was.
    rung->SetStartAddressByte(40);
    unsigned address = 100;
    doc->ChkRungCommentByAddress(rung, address);   // no tree yet
    doc->GetOrCreateCommentArray()->Add(CComment(12, "other"));
    doc->ChkRungCommentByAddress(rung, address);
    EXPECT_EQ("old", rung->GetRungComment().GetText());
    EXPECT_EQ(100u, address);
    doc->GetOrCreateCommentArray()->Add(CComment(40, "from code"));
    doc->ChkRungCommentByAddress(rung, address);
    EXPECT_EQ("from code", rung->GetRungComment().GetText());
}

// Comments move one rung up or down from the current rung on; the comment pushed off the end
// (up: the current rung's, down: the last rung's) is lost, and the rungs before the current one
// keep theirs. The document is changed by it: it is to be saved, the rungs from the current one
// on are to be converted again, and the rungs below start where their new comments put them.
TEST_F(LadderDocumentTest, ShiftingRungCommentsMovesThemPastTheCurrentRung)
{
    struct TShift {
        int current;
        bool up;
        // The expected comments of all four rungs, in rung order.
        std::vector<std::string> after;
    };
    const TShift cases[] = {
        {1, true, {"A", "C\rtwo lines", "D", ""}},
        {1, false, {"A", "", "B", "C\rtwo lines"}},
        {0, true, {"B", "C\rtwo lines", "D", ""}},
        {0, false, {"", "A", "B", "C\rtwo lines"}},
        {3, true, {"A", "B", "C\rtwo lines", ""}},
        {3, false, {"A", "B", "C\rtwo lines", ""}},
    };
    for (const TShift& c : cases) {
        SCOPED_TRACE(std::string("current ") + std::to_string(c.current) + (c.up ? " up" : " down"));
        auto doc = MakeLadder(new TDocPlc(), {{{1003, {"Y0"}}}, {{1003, {"Y1"}}}, {{1003, {"Y2"}}}, {{1003, {"Y3"}}}});
        // One comment has two lines, so the rungs differ in height and a shift moves start pixels;
        // with equal comments a forgotten layout update would go unnoticed.
        const char* before[] = {"A", "B", "C\rtwo lines", "D"};
        for (unsigned short i = 0; i < 4; ++i)
            doc->GetRung(i)->SetRungComment(before[i]);
        doc->RecalculateRungStartPixels();
        // Setting the comments is itself a change, so the flags are cleared here and whatever is
        // set later comes from the shift.
        for (unsigned short i = 0; i < 4; ++i)
            doc->GetRung(i)->SetChanged(false);
        doc->SetDirty(false);
        ASSERT_TRUE(doc->SetCurrentRung(static_cast<unsigned short>(c.current)));
        if (c.up)
            doc->ShiftCurrentRungCommentUp();
        else
            doc->ShiftCurrentRungCommentDown();
        std::vector<std::string> after;
        for (unsigned short i = 0; i < 4; ++i)
            after.push_back(doc->GetRung(i)->GetRungComment().GetText());
        EXPECT_EQ(c.after, after);
        EXPECT_TRUE(doc->IsDirty());
        for (unsigned short i = 0; i < 4; ++i)
            EXPECT_EQ(doc->GetRung(i)->HasChanged(), i >= c.current) << "rung " << i;
        // The layout is the one a document with these comments has.
        std::vector<long> starts;
        // The start pixels are noted before the recalculation, so the comparison shows that the
        // shift had already laid the rungs out itself.
        for (unsigned short i = 0; i < 4; ++i)
            starts.push_back(doc->GetRung(i)->GetStartPixel());
        doc->RecalculateRungStartPixels();
        for (unsigned short i = 0; i < 4; ++i)
            EXPECT_EQ(starts[i], doc->GetRung(i)->GetStartPixel()) << "rung " << i;
    }
}

// What the document answers of its tags and its rungs' instructions: allocation numbers through
// the symbol table it holds (one handed to it answers from then on), and whether a rung holds the
// communication macro.
TEST_F(LadderDocumentTest, TagAndInstructionQueriesAnswerFromWhatTheDocumentHolds)
{
    auto doc = MakeLadder(new TDocPlc(), {{{1003, {"Y0"}}}, {{1050, {"", "D0010"}}}});
    doc->GetSymbolTable()->Add("START", "start button", "X0");
    CSymbolTable other;
    other.Add("START", "", "X7");
    const struct {
        const char* what;
        CSymbolTable* table;   // null: the document's own
        const char* text;
        const char* allocation;
    } cases[] = {
        {"a tag", nullptr, "START", "X0"},
        {"an allocation number", nullptr, "Y0", "Y0"},
        {"a tag nobody defined", nullptr, "STOP", ""},
        {"nothing", nullptr, "", ""},
        {"a tag of the table handed over", &other, "START", "X7"},
    };
    // Fetched before the first swap, because GetSymbolTable returns whichever table was set last.
    CSymbolTable* own = doc->GetSymbolTable();
    for (const auto& c : cases) {
        doc->SetSymbolTable(c.table ? c.table : own);
        EXPECT_EQ(doc->FindAllocationNumber(c.text), c.allocation) << c.what;
    }
    // The document keeps the pointer it is given, and the other table, declared after the
    // document, is destroyed first. Putting the document's own table back avoids leaving it a
    // dangling pointer.
    doc->SetSymbolTable(own);
    EXPECT_EQ(doc->GetSymbolTable(), own);

    EXPECT_FALSE(doc->GetRung(0)->HasMacroRungElement());
    EXPECT_TRUE(doc->GetRung(1)->HasMacroRungElement());
}

TEST_F(LadderDocumentTest, SeveralRungsInOrOutAtOnceLeaveWhatOneAtATimeLeaves)
{
    // Same rungs, same order, same current rung, whatever the place and the count (past the end
    // included).
    unsigned seed = 9;
    auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    auto comments = [](const CLadder& doc) {
        std::vector<std::string> out;
        for (int i = 0; i < doc.GetItemsInContainer(); ++i)
            out.push_back(doc.GetRung(static_cast<unsigned short>(i))->GetRungComment().GetText());
        return out;
    };
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        CLadder together(std::make_unique<CRungParameters>(std::string("/nonexistent/x.ini")));
        CLadder oneByOne(std::make_unique<CRungParameters>(std::string("/nonexistent/x.ini")));
        const unsigned rungs = next(6);
        for (CLadder* doc : {&together, &oneByOne}) {
            doc->Empty();
            for (unsigned r = 0; r < rungs; ++r) {
                doc->AppendRung();
                doc->GetRung(static_cast<unsigned short>(r))->SetRungComment("rung " + std::to_string(r));
            }
        }
        // Goes up to two places past the end: with 3 rungs it is 0 to 5, where 3 is directly
        // behind the last rung and 4 and 5 lie beyond it.
        const auto at = static_cast<unsigned short>(next(rungs + 3));
        // Zero is drawn too, so an empty paste and an empty cut must leave the document unchanged.
        const int count = static_cast<int>(next(5));
        if (round % 2 == 0) {
            std::vector<std::unique_ptr<CRung>> pasted;
            for (int k = 0; k < count; ++k) {
                pasted.push_back(std::make_unique<CRung>(together.GetLadderParameters(), 0));
                pasted.back()->SetRungComment("pasted " + std::to_string(k));
                // Each document owns its rungs and has its own parameters, so the same rung is
                // made twice and told apart only by its comment.
                auto copy = std::make_unique<CRung>(oneByOne.GetLadderParameters(), 0);
                copy->SetRungComment("pasted " + std::to_string(k));
                // The place advances with k; inserting every rung at the same place would reverse
                // their order.
                oneByOne.InsertRungAt(static_cast<unsigned short>(at + k), std::move(copy));
            }
            together.InsertRungsAt(at, std::move(pasted));
        } else {
            std::vector<std::string> cut;
            for (const auto& rung : together.DetachRungs(at, count))
                cut.push_back(rung->GetRungComment().GetText());
            std::vector<std::string> expected;
            // The place stays the same here, since the rungs behind close up after each removal.
            // Past the end DetachRung gives null, so the expected list may be shorter than count.
            for (int k = 0; k < count; ++k)
                if (std::unique_ptr<CRung> rung = oneByOne.DetachRung(at))
                    expected.push_back(rung->GetRungComment().GetText());
            EXPECT_EQ(expected, cut);
        }
        EXPECT_EQ(comments(oneByOne), comments(together));
        EXPECT_EQ(oneByOne.GetCurrentRungIndex(), together.GetCurrentRungIndex());
        // Inserting and detaching do not number the rungs, so the numbers are renewed before they
        // are compared with the places.
        together.ReIndex();
        for (int i = 0; i < together.GetItemsInContainer(); ++i)
            EXPECT_EQ(i, together.GetRung(static_cast<unsigned short>(i))->GetIndex());
    }
}
