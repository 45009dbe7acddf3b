// The conversion command of the ladder window and the error window it fills.
#include <filesystem>

#include "edit_test_support.h"
#include "foundation/resource_strings.h"
#include "foundation/format.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ex_data.h"
#include "elements/mnemonic.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/actions.h"
#include "platform/ui/menus.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "platform/system/paths.h"
#include "platform/ui/user_input.h"
#include "support/temp_folder.h"
#include "support/editor_probe.h"
#include "support/editor_views.h"

using namespace editor_test;

namespace {

class LadderConversion : public EditorTest {
protected:
    // A Norvet program whose rung 1 holds a contact that reaches no output.
    TMDIChild& FaultyProgram()
    {
        StartWith("Norvet");
        TMDIChild& w = *Child(0);
        MakeProgram(w, 4);
        CLadder& ladder = *w.GetLadder();
        ladder.DeleteRung(1);
        ladder.InsertRungAt(1, std::make_unique<CRung>(ladder.GetLadderParameters(), 1));
        FillRung(ladder, 1, {{1001, {"I0003"}}});
        ladder.RecalculateRungStartPixels();
        return w;
    }
};

TEST_F(LadderConversion, ACleanProgramConvertsAndSaysSo)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    MakeProgram(w, 3);
    boxes.Answer(mrOk);
    w.OwnAction("ConvertLadder")->Execute();
    EXPECT_EQ(boxes.Last().text, LoadResString(128));
    EXPECT_EQ(boxes.Last().caption, "Ladder To Mnemonic Conversion");
    EXPECT_EQ(boxes.Last().icon, miInformation);
    EXPECT_EQ(frame->StatusBar->SimpleText(), LoadResString(126));
    EXPECT_FALSE(w.GetLadder()->NeedsRecompiling());
    EXPECT_TRUE(w.GetLadder()->CanEdit());
    EXPECT_TRUE(std::filesystem::exists(folder.File("plant.COD")));

    // Quietly: no box, no status text.
    frame->SetStatusText("");
    w.GetLadder()->SetNeedsRecompiling(true);
    const std::size_t before = boxes.Count();
    EXPECT_TRUE(w.ConvertLadderToCode(true, false));
    EXPECT_EQ(boxes.Count(), before);
    EXPECT_EQ(frame->StatusBar->SimpleText(), "");
    EXPECT_FALSE(w.GetLadder()->NeedsRecompiling());
}

TEST_F(LadderConversion, ExpansionDataCountsAsConvertedOnlyWhenTheCodeCarriesIt)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    MakeProgram(w, 3);
    CLadder& ladder = *w.GetLadder();
    ladder.SetExData(std::make_unique<CExData>());
    ladder.GetExData()->SetChanged(true);

    // A clean conversion with no range in use leaves the settings marked as changed.
    EXPECT_TRUE(w.ConvertLadderToCode(true, false));
    EXPECT_TRUE(ladder.GetExData()->IsChanged());

    // With warnings (the same output twice) the mark is cleared whatever the ranges.
    ladder.DeleteRung(1);
    ladder.InsertRungAt(1, std::make_unique<CRung>(ladder.GetLadderParameters(), 1));
    FillRung(ladder, 1, {{1001, {"I0005"}}, {1003, {"Q0000"}}});
    ladder.RecalculateRungStartPixels();
    ladder.SetNeedsRecompiling(true);
    boxes.Answer(mrNo);
    EXPECT_TRUE(w.ConvertLadderToCode(false, false));
    ASSERT_NE(ladder.GetWarningCount(), 0);
    EXPECT_FALSE(ladder.GetExData()->IsChanged());
    EXPECT_FALSE(ladder.NeedsRecompiling());

    // A copy of the settings starts unchanged.
    ladder.GetExData()->SetChanged(true);
    EXPECT_FALSE(CExData(*ladder.GetExData()).IsChanged());
}

TEST_F(LadderConversion, ErrorsFillTheErrorWindowAndAClickLeadsToThem)
{
    TMDIChild& w = FaultyProgram();
    boxes.Answer(mrYes);
    EXPECT_FALSE(w.ConvertLadderToCode(false, false));
    EXPECT_EQ(boxes.Last().text, LoadResString(125));
    EXPECT_EQ(boxes.Last().buttons, mbYesNo);
    EXPECT_EQ(frame->StatusBar->SimpleText(), LoadResString(124));
    EXPECT_TRUE(w.GetLadder()->NeedsRecompiling());
    EXPECT_TRUE(w.GetLadder()->CanEdit());

    TLadderError* errors = OwnedErrorWindow(w);
    ASSERT_NE(errors, nullptr);
    EXPECT_TRUE(errors->Visible());
    ASSERT_FALSE(TLadderErrorProbe::Entries(*errors).empty());
    const TLadderError::TEntry entry = TLadderErrorProbe::Entries(*errors).back();
    EXPECT_EQ(entry.rungIndex, 1);
    EXPECT_TRUE(entry.isError);

    // A click on the line takes the cursor to the entry's rung and cell.
    w.SetCursorPosition(3, true, TWinPoint(0, 0));
    TUserInput::Select(*errors->LstErrorMessage, static_cast<int>(TLadderErrorProbe::Entries(*errors).size()) - 1);
    EXPECT_EQ(w.GetLadder()->GetCurrentRungIndex(), entry.rungIndex);
    EXPECT_EQ(w.GetLadder()->GetCurrentInPos(), TWinPoint(entry.column, entry.line));

    // Show Errors refreshes the same window; converting again keeps it safe to click.
    w.P1Click();
    EXPECT_TRUE(w.MenuItem("ConvertShowErrors1")->Enabled());
    w.OwnAction("ConvertShowErrors")->Execute();
    EXPECT_EQ(OwnedErrorWindow(w), errors);
    boxes.Answer(mrNo);
    EXPECT_FALSE(w.ConvertLadderToCode(false, false));
    TUserInput::Select(*errors->LstErrorMessage, 0);
    EXPECT_EQ(w.GetLadder()->GetCurrentRungIndex(), TLadderErrorProbe::Entries(*errors).front().rungIndex);

    // Closing the error window forgets it; the next Show Errors makes a new one.
    TComponent::Free(errors);
    EXPECT_EQ(OwnedErrorWindow(w), nullptr);
    w.ShowErrorList();
    EXPECT_NE(OwnedErrorWindow(w), nullptr);
}

// A rung converted before keeps its code, but a rung added above it may make its timer or output
// the second use: Convert checks it again and says so, at the rung that now holds the second use.
TEST_F(LadderConversion, ARungAddedAboveMakesAConvertedRungTheSecondUse)
{
    const struct {
        const char* what;
        std::vector<TPlaced> converted, added;
        bool counter;   // the added rung's element needs its reset input
        bool converts;
        std::string entry;
    } cases[] = {
        {"a timer whose number a counter takes", {{1001, {"I0001"}}, {1019, {"T005", "10"}}},
         {{1001, {"I0002"}}, {1023, {"C005", "10"}}}, true, false, "Timer/Counter is already used"},
        {"an output used twice", {{1001, {"I0001"}}, {1003, {"Q0001"}}}, {{1001, {"I0002"}}, {1003, {"Q0001"}}},
         false, true, "Same output used in multiple OUT(N) instructions"},
    };
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    CLadder& ladder = *w.GetLadder();
    ladder.SetFilename(folder.File("plant.ldr"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        while (ladder.GetItemsInContainer() > 1)
            ladder.DeleteRung(1);
        ladder.DeleteRung(0);
        ladder.InsertRungAt(0, std::make_unique<CRung>(ladder.GetLadderParameters(), 0));
        FillRung(ladder, 0, c.converted);
        ladder.AppendRung();
        FillRung(ladder, 1, {{1014, {}}});
        ladder.RecalculateRungStartPixels();
        w.SetCursorPosition(0, true, TWinPoint(0, 0));
        boxes.Answer(mrOk);
        TUserInput::Key(w, 'M', ssCtrl);
        ASSERT_EQ(boxes.Last().text, LoadResString(128));
        const std::vector<uint8_t> code = TTempFolder::ReadBytes(FindFileIgnoringCase(folder.File("plant.COD")));

        ladder.InsertRungAt(0, std::make_unique<CRung>(ladder.GetLadderParameters(), 0));
        FillRung(ladder, 0, c.added);
        if (c.counter)
            AddResetLine(ladder, 0, "I0003");
        ladder.RecalculateRungStartPixels();
        w.SetCursorPosition(0, true, TWinPoint(0, 0));
        boxes.Answer(mrNo);   // the offer of the error list
        TUserInput::Key(w, 'M', ssCtrl);
        EXPECT_EQ(boxes.Last().text, LoadResString(c.converts ? 127 : 125));
        const CErrorList& later = *ladder.GetRung(1)->GetErrorList();
        ASSERT_EQ(later.Count(), 1u);
        EXPECT_EQ(later[0].GetText(), c.entry);
        EXPECT_TRUE(ladder.GetRung(0)->GetErrorList()->IsEmpty());
        // Refused, the code file stays the one of the program that converted.
        if (!c.converts) {
            EXPECT_EQ(TTempFolder::ReadBytes(FindFileIgnoringCase(folder.File("plant.COD"))), code);
        }
    }
}

TEST_F(LadderConversion, WithCommentsAsksNothing)
{
    TMDIChild& w = FaultyProgram();
    const std::size_t before = boxes.Count();
    EXPECT_FALSE(w.ConvertLadderToCode(true, true));
    EXPECT_EQ(boxes.Count(), before);
    EXPECT_EQ(OwnedErrorWindow(w), nullptr);
    EXPECT_EQ(frame->StatusBar->SimpleText(), LoadResString(124));
}

TEST_F(LadderConversion, NoDocumentOrNoPlcConvertsNothing)
{
    StartWith("Norvet");
    auto* lone = Application()->CreateForm<TMDIChild>("lone");
    EXPECT_FALSE(lone->ConvertLadderToCode(false, false));
    lone->SetLadder(std::make_unique<CLadder>());
    EXPECT_FALSE(lone->ConvertLadderToCode(false, false));
    TComponent::Free(lone);
}

} // namespace

namespace {

TEST_F(LadderConversion, AFixedRailConvertsTheJoinedRungAndSplitsItAgain)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    MakeProgram(w, 3);
    CLadder& ladder = *w.GetLadder();
    // Rung 0: eight contacts in series before its output, wider than a rail at column 6.
    ladder.DeleteRung(0);
    ladder.InsertRungAt(0, std::make_unique<CRung>(ladder.GetLadderParameters(), 0));
    ladder.GetRung(0)->SetLadderColumns(9);
    std::vector<TPlaced> wide;
    for (int i = 0; i < 8; ++i)
        wide.push_back({1001, {FormatText("I%04d", i)}});
    wide.push_back({1003, {"Q0007"}});
    FillRung(ladder, 0, wide);
    ladder.RecalculateRungStartPixels();
    ASSERT_TRUE(ladder.ConvertLadderToMnemonics(false));
    std::vector<std::string> joined;
    for (std::size_t i = 0; i < ladder.GetRung(0)->GetMnemonicList()->size(); ++i)
        joined.push_back((*ladder.GetRung(0)->GetMnemonicList())[i]->GetDisplayText());

    ladder.GetLadderParameters()->SetRprColumn(6);
    ladder.GetLadderParameters()->SetRprFixed(true);
    w.ApplyContinuationLines();
    ASSERT_TRUE(ladder.GetRung(0)->HasContinuationLines());
    ladder.GetRung(0)->SetChanged(true);

    boxes.Answer(mrOk);
    EXPECT_TRUE(w.ConvertLadderToCode(false, false));
    EXPECT_TRUE(ladder.GetRung(0)->HasContinuationLines());   // shown split again
    ASSERT_NE(ladder.GetRung(0)->GetMnemonicList(), nullptr);
    std::vector<std::string> converted;
    for (std::size_t i = 0; i < ladder.GetRung(0)->GetMnemonicList()->size(); ++i)
        converted.push_back((*ladder.GetRung(0)->GetMnemonicList())[i]->GetDisplayText());
    EXPECT_EQ(converted, joined);
    ladder.GetLadderParameters()->SetRprFixed(false);
}

// With the rail fixed, a conversion joins the rungs and splits them again around its work: a
// line the user appended and left empty stays, and the cursor with it, whether the whole program
// (Ctrl+M) or the rung (Ctrl+B) is converted, in a rung drawn before the rail was fixed (which the
// first conversion widens to the rail) and in one as wide as the rail.
class FixedRailConversion : public LadderConversion, public ::testing::WithParamInterface<char> {};

TEST_P(FixedRailConversion, KeepsAnEmptyLastLineAndTheCursorOnIt)
{
    StartWith("Jorvan (QXA)");
    TMDIChild& w = *Child(0);
    CLadder& ladder = *w.GetLadder();
    // Rung 0: a line and END, two columns wide.
    FillRung(ladder, 0, {{1014, {}}});
    ladder.SetFilename(folder.File("press.ldr"));
    ladder.RecalculateRungStartPixels();
    ladder.GetLadderParameters()->SetRprColumn(6);
    ladder.GetLadderParameters()->SetRprFixed(true);
    const TWinPoint at = CellPoint(w, 0, TWinPoint(0, 0));
    TUserInput::RightClick(*w.ImgLadder, at.x, at.y);
    TUserInput::MenuClick(*w.MenuItem("PopupJorvan_11AppendRow"));
    ASSERT_EQ(ladder.GetRung(0)->GetLadderLines(), 2);
    ASSERT_EQ(ladder.GetCurrentInPos(), TWinPoint(0, 1));

    const TWinPoint cells[] = {TWinPoint(1, 1), TWinPoint(3, 1), TWinPoint(5, 0), TWinPoint(2, 0)};
    for (const TWinPoint cell : cells) {
        SCOPED_TRACE(testing::Message() << "cursor at " << cell.x << "," << cell.y);
        ClickCell(w, 0, cell);
        ASSERT_EQ(ladder.GetCurrentInPos(), cell);
        boxes.Answer(mrOk);
        TUserInput::Key(w, GetParam(), ssCtrl);
        EXPECT_EQ(ladder.GetErrorCount(), 0);
        EXPECT_EQ(ladder.GetRung(0)->GetLadderColumns(), 6);
        EXPECT_EQ(ladder.GetRung(0)->GetLadderLines(), 2);
        EXPECT_EQ(ladder.GetCurrentRungIndex(), 0);
        EXPECT_EQ(ladder.GetCurrentInPos(), cell);
    }
    ladder.GetLadderParameters()->SetRprFixed(false);
}

INSTANTIATE_TEST_SUITE_P(Keys, FixedRailConversion, ::testing::Values('M', 'B'));

} // namespace
