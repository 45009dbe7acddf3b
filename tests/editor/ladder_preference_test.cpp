// Configure > Ladder Preferences, used as a user does: every change shows on the ladder at once,
// OK stores the values in the settings file, Cancel and the close box put everything back.
#include <functional>

#include "edit_test_support.h"
#include "editor_fixture.h"
#include "editor/ladder_preference.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/recording_device.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "support/ui_recorder.h"
#include "support/canvas_ops.h"
#include "support/editor_probe.h"

using namespace editor_test;

namespace {

TCanvasOps Painted(TMDIChild& w)
{
    TRecordingDevice device;
    TCanvas canvas(&device);
    w.ImgLadder->PaintOn(canvas);
    return device.Ops();
}

struct TPreferenceValues {
    bool comment, ladder, tag, allocation, mnemonics, fixed, continuous;
    int column, coilWidth, coilHeight, lineWidth, commentLines;
    std::string font;
    int fontSize;
    friend bool operator==(const TPreferenceValues&, const TPreferenceValues&) = default;
};

TPreferenceValues ValuesOf(CRungParameters& p)
{
    return {p.GetShowRungComment(), p.GetShowLadderDiagram(), p.GetShowTagName(), p.GetShowAllocationNumber(),
            p.GetShowMnemonics(), p.GetRprFixed(), p.GetContinuousRung(), p.GetRprColumn(), p.GetCoilWidth(),
            p.GetCoilHeight(), p.GetLineWidth(), p.GetCommentLines(), p.GetFont()->Name(), p.GetFont()->Size()};
}

class Preferences : public EditorTest {
protected:
    TMDIChild& Window()
    {
        StartWith("Norvet NX-48");
        TMDIChild* w = Child(0);
        EXPECT_NE(w, nullptr);
        MakeProgram(*w, 3);
        // A rung wide enough to be split at a fixed right rail.
        FillRung(*w->GetLadder(), 0,
                 {{1001, {"I0000"}}, {1001, {"I0001"}}, {1001, {"I0002"}}, {1001, {"I0003"}}, {1001, {"I0004"}},
                  {1001, {"I0005"}}, {1001, {"I0006"}}, {1001, {"I0007"}}, {1003, {"Q0000"}}});
        w->GetLadder()->RecalculateRungStartPixels();
        return *w;
    }
    void Open(TMDIChild& w, std::function<void(TLadderPreference&)> script)
    {
        Headless().ExpectModal("LadderPreference",
                               [script](TForm& f) { script(static_cast<TLadderPreference&>(f)); });
        TUserInput::MenuClick(*w.MenuItem("MenuLadderPreferences"));
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
    }
    bool HasContinuation(TMDIChild& w) { return w.GetLadder()->ItemAt(0)->HasContinuationLines(); }
};

} // namespace

// Each check box and up-down shows on the ladder at once; tag name and allocation number exclude
// each other; the fields stop at their limits.
TEST_F(Preferences, EveryChangeShowsAtOnce)
{
    TMDIChild& w = Window();
    CRungParameters& p = *w.GetLadder()->GetLadderParameters();
    Open(w, [&](TLadderPreference& d) {
        EXPECT_EQ(d.ChkShowTagName->Checked(), p.GetShowTagName());
        EXPECT_FALSE(d.ChkShowMachineCode->Visible());
        EXPECT_EQ(d.ChkContinuousRungDisp->Visible(), p.GetRprFixed());
        const std::vector<std::pair<const char*, std::function<void()>>> steps = {
            {"rung comment", [&] { TUserInput::Click(*d.ChkShowRungComment); }},
            {"coil width", [&] { TUserInput::ClickUpDown(*d.SpnCoilWidth, true); }},
            {"coil height", [&] { TUserInput::ClickUpDown(*d.SpnCoilHeight, true); }},
            {"line width", [&] { TUserInput::ClickUpDown(*d.SpnLineWidth, true); }},
            {"comment lines", [&] { TUserInput::ClickUpDown(*d.SpnCommentLines, true); }},
            {"rung", [&] { TUserInput::Click(*d.ChkShowRung); }},
        };
        TCanvasOps before = Painted(w);
        for (const auto& [name, step] : steps) {
            step();
            const TCanvasOps after = Painted(w);
            EXPECT_NE(after, before) << name;
            before = after;
        }
        const bool mnemonics = p.GetShowMnemonics();
        TUserInput::Click(*d.ChkShowMnemonics);
        EXPECT_NE(p.GetShowMnemonics(), mnemonics);
        // Exactly one of tag name and allocation number.
        TUserInput::Click(*d.ChkShowAllocationNumber);
        EXPECT_TRUE(d.ChkShowAllocationNumber->Checked());
        EXPECT_FALSE(d.ChkShowTagName->Checked());
        EXPECT_TRUE(p.GetShowAllocationNumber());
        EXPECT_FALSE(p.GetShowTagName());
        TUserInput::Click(*d.ChkShowTagName);
        EXPECT_FALSE(d.ChkShowAllocationNumber->Checked());
        EXPECT_TRUE(p.GetShowTagName());
        TUserInput::Click(*d.ChkShowTagName);
        EXPECT_TRUE(d.ChkShowAllocationNumber->Checked());

        // Limits of the fields.
        struct TLimit {
            TUpDown* spin;
            TEdit* edit;
            int low, high;
        };
        for (const TLimit& l : {TLimit{d.SpnLineWidth, d.TxtLineWidthValue, 1, 20},
                                TLimit{d.SpnCommentLines, d.TxtCommentLinesValue, 0, 100},
                                TLimit{d.SpnColumnsLength, d.TxtColumnsLengthValue, 6, 50}}) {
            for (int i = 0; i < 120; ++i)
                TUserInput::ClickUpDown(*l.spin, true);
            EXPECT_EQ(l.edit->Text(), std::to_string(l.high));
            for (int i = 0; i < 120; ++i)
                TUserInput::ClickUpDown(*l.spin, false);
            EXPECT_EQ(l.edit->Text(), std::to_string(l.low));
        }
        EXPECT_EQ(p.GetLineWidth(), 1);
        TUserInput::Click(*d.CmdHelp);
        ASSERT_FALSE(Recorder().HelpLog().empty());
        EXPECT_EQ(Recorder().HelpLog().back().context, 108);
        TUserInput::Click(*d.CmdCancel);
    });
}

// Fix Columns splits the wide rung at the column and joins it again when unchecked; Cancel puts
// the program and the cursor back as they were.
TEST_F(Preferences, FixColumnsStripsAndAppliesContinuationLines)
{
    TMDIChild& w = Window();
    CLadder& ladder = *w.GetLadder();
    CRungParameters& p = *ladder.GetLadderParameters();
    ASSERT_FALSE(HasContinuation(w));
    // The cursor on the rung's seventh column, which the split moves to a segment below.
    w.SetCursorPosition(0, true, TWinPoint(7, 0));
    const std::string before = DocumentBytes(ladder, folder.File("snapshot.ldr"));
    Open(w, [&](TLadderPreference& d) {
        TUserInput::Click(*d.ChkFixedColumns);
        EXPECT_TRUE(p.GetRprFixed());
        EXPECT_EQ(p.GetRprColumn(), 6);
        EXPECT_TRUE(d.ChkContinuousRungDisp->Visible());
        EXPECT_TRUE(HasContinuation(w));
        EXPECT_NE(ladder.GetCurrentInPos(), TWinPoint(7, 0));
        TUserInput::Click(*d.ChkContinuousRungDisp);
        EXPECT_TRUE(p.GetContinuousRung());
        TUserInput::Click(*d.ChkFixedColumns);
        EXPECT_FALSE(p.GetRprFixed());
        EXPECT_EQ(p.GetRprColumn(), 2);
        EXPECT_FALSE(d.ChkContinuousRungDisp->Visible());
        EXPECT_FALSE(d.ChkContinuousRungDisp->Checked());
        EXPECT_FALSE(p.GetContinuousRung());
        EXPECT_FALSE(HasContinuation(w));
        TUserInput::Click(*d.ChkFixedColumns);
        EXPECT_TRUE(HasContinuation(w));
        TUserInput::Click(*d.CmdCancel);
    });
    // Cancel joins the rung again and frees the rail.
    EXPECT_FALSE(HasContinuation(w));
    EXPECT_FALSE(p.GetRprFixed());
    EXPECT_EQ(p.GetRprColumn(), 2);
    EXPECT_EQ(ladder.GetCurrentRungIndex(), 0);
    EXPECT_EQ(ladder.GetCurrentInPos(), TWinPoint(7, 0));
    EXPECT_TRUE(DocumentBytes(ladder, folder.File("snapshot.ldr")) == before);
}

// Ctrl+Z of an edit made before Fix Columns was turned on or off, or before the fixed rail moved to
// another column, gives the rung back laid out for the rail in force now, as every other rung is:
// split at the fixed rail, or whole at a free one.
TEST_F(Preferences, UndoAfterFixColumnsGivesTheRungBackForTheRailOfNow)
{
    TMDIChild& w = Window();
    CLadder& ladder = *w.GetLadder();
    CRungParameters& p = *ladder.GetLadderParameters();
    const auto fixColumns = [&] {
        Open(w, [&](TLadderPreference& d) {
            TUserInput::Click(*d.ChkFixedColumns);
            TUserInput::Click(*d.CmdOK);
        });
    };
    const auto rungZero = [&](const char* when) {
        SCOPED_TRACE(when);
        CRung& rung = *ladder.GetRung(0);
        EXPECT_EQ(rung.HasContinuationLines(), p.GetRprFixed());
        if (p.GetRprFixed()) {
            EXPECT_EQ(rung.GetLadderColumns(), p.GetRprColumn());
        }
        EXPECT_EQ(rung.GetRightPowerRailPos().x, rung.GetLadderColumns());
    };
    w.SetCursorPosition(0, true, TWinPoint(0, 0));
    TUserInput::Key(w, VK_INSERT, ssCtrl);   // a line inserted, the rail free
    fixColumns();
    ASSERT_TRUE(p.GetRprFixed());
    rungZero("fixed");
    TUserInput::Key(w, 'Z', ssCtrl);
    rungZero("the insert taken back at the fixed rail");

    w.SetCursorPosition(0, true, TWinPoint(0, 0));
    TUserInput::Key(w, VK_INSERT, ssCtrl);   // a line inserted, the rail fixed
    fixColumns();
    ASSERT_FALSE(p.GetRprFixed());
    rungZero("free");
    TUserInput::Key(w, 'Z', ssCtrl);
    rungZero("the insert taken back at the free rail");

    // Rungs cut whole come back for the rail of now too, each of them; the rest of the program,
    // laid out for the rail already, is left as it is.
    for (int r = 0; r < 3; ++r)
        TUserInput::Key(w, VK_INSERT, ssShift | ssCtrl);   // rungs inserted, the rail free
    const int rungs = ladder.GetItemsInContainer();
    w.SelectRung(ladder.ItemAt(1));
    w.ExtendRungSelection(ladder.ItemAt(2));
    w.EditCutExecute();
    fixColumns();
    ASSERT_TRUE(p.GetRprFixed());
    TUserInput::Key(w, 'Z', ssCtrl);
    ASSERT_EQ(ladder.GetItemsInContainer(), rungs);
    for (int r = 0; r < rungs; ++r) {
        SCOPED_TRACE(r);
        CRung& rung = *ladder.GetRung(static_cast<unsigned short>(r));
        EXPECT_TRUE(rung.GetLadderColumns() == p.GetRprColumn() || rung.HasContinuationLines());
        EXPECT_EQ(rung.GetRightPowerRailPos().x, rung.GetLadderColumns());
    }

    // A rung cut split at the fixed rail's column 6 comes back at the column the rail moved to
    // since.
    ASSERT_EQ(p.GetRprColumn(), 6);
    int split = 0;
    while (split < rungs && !ladder.GetRung(static_cast<unsigned short>(split))->HasContinuationLines())
        ++split;
    ASSERT_LT(split, rungs);
    w.SelectRung(ladder.ItemAt(split));
    w.EditCutExecute();
    Open(w, [&](TLadderPreference& d) {
        TUserInput::ClickUpDown(*d.SpnColumnsLength, true);
        TUserInput::Click(*d.CmdOK);
    });
    ASSERT_EQ(p.GetRprColumn(), 7);
    TUserInput::Key(w, 'Z', ssCtrl);
    CRung& back = *ladder.GetRung(static_cast<unsigned short>(split));
    EXPECT_EQ(back.GetLadderColumns(), 7) << "the cut taken back at column 7";
    EXPECT_EQ(back.GetRightPowerRailPos().x, 7);
}

// OK writes every display key; the file then holds what the dialog showed.
TEST_F(Preferences, OkWritesEveryDisplaySetting)
{
    TMDIChild& w = Window();
    CRungParameters& p = *w.GetLadder()->GetLadderParameters();
    Open(w, [&](TLadderPreference& d) {
        TUserInput::Click(*d.ChkShowMnemonics);
        TUserInput::ClickUpDown(*d.SpnCoilWidth, true);
        TUserInput::Click(*d.ChkFixedColumns);
        TUserInput::ClickUpDown(*d.SpnColumnsLength, true);
        TUserInput::Click(*d.CmdOK);
    });
    const std::vector<std::pair<std::pair<const char*, const char*>, std::string>> keys = {
        {{"Coil", "Height"}, std::to_string(p.GetCoilHeight())},
        {{"Coil", "Width"}, std::to_string(p.GetCoilWidth())},
        {{"Display", "Ladder Diagram"}, "1"},
        {{"Display", "Rung Comment"}, p.GetShowRungComment() ? "1" : "0"},
        {{"Display", "Mnemonics"}, "1"},
        {{"Display", "Show Tag Name"}, p.GetShowTagName() ? "1" : "0"},
        {{"Display", "Show Allocation Number"}, p.GetShowAllocationNumber() ? "1" : "0"},
        {{"Display", "Comment Lines"}, std::to_string(p.GetCommentLines())},
        {{"Display", "Line Width"}, std::to_string(p.GetLineWidth())},
        {{"Display", "RPR Fixed"}, "1"},
        {{"Display", "RPR Column"}, "7"},
        {{"Display", "Continuous Rung"}, "0"},
        {{"Font", "FaceName"}, p.GetFont()->Name()},
        {{"Font", "Height"}, std::to_string(p.GetFont()->Size())},
        {{"Display", "Machine Code"}, "0"},
    };
    for (const auto& [key, value] : keys)
        EXPECT_EQ(ReadIni(key.first, key.second), value) << key.first << "/" << key.second;
    EXPECT_EQ(p.GetRprColumn(), 7);
}

// Cancel and the close box store nothing and put every value back, the font too.
TEST_F(Preferences, CancelAndCloseBoxRestoreEverything)
{
    TMDIChild& w = Window();
    CRungParameters& p = *w.GetLadder()->GetLadderParameters();
    const TPreferenceValues found = ValuesOf(p);
    // Compared without the background, whose height follows the horizontal scroll bar.
    auto painted = [&] {
        w.ClearSelection();
        TCanvasOps ops = Painted(w);
        ops.erase(ops.begin());
        return ops;
    };
    const TCanvasOps picture = painted();
    const std::string settings = ReadIni("Display", "Mnemonics");
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        Open(w, [&](TLadderPreference& d) {
            Recorder().AnswerDialog(TDialogKind::Font, [](TCommonDialog& dialog) {
                static_cast<TFontDialog&>(dialog).Font().SetSize(14);
                return true;
            });
            TUserInput::Click(*d.CmdLadderFont);
            EXPECT_EQ(p.GetFont()->Size(), 14);
            TUserInput::Click(*d.ChkShowRungComment);
            TUserInput::Click(*d.ChkShowMnemonics);
            TUserInput::Click(*d.ChkShowAllocationNumber);
            TUserInput::ClickUpDown(*d.SpnCoilWidth, true);
            TUserInput::ClickUpDown(*d.SpnCoilHeight, false);
            TUserInput::ClickUpDown(*d.SpnLineWidth, true);
            TUserInput::ClickUpDown(*d.SpnCommentLines, true);
            EXPECT_NE(ValuesOf(p), found);
            if (closeBox)
                TUserInput::CloseBox(d);
            else
                TUserInput::Click(*d.CmdCancel);
        });
        EXPECT_TRUE(ValuesOf(p) == found);
        EXPECT_FALSE(HasContinuation(w));
        const TCanvasOps now = painted();
        ASSERT_EQ(now.size(), picture.size());
        for (std::size_t i = 0; i < now.size(); ++i)
            ASSERT_EQ(now[i], picture[i]) << i;
        EXPECT_EQ(ReadIni("Display", "Mnemonics"), settings);
    }
}

// A stored rail column outside 6 to 50 opens limited.
TEST_F(Preferences, StoredColumnOutsideTheRangeOpensLimited)
{
    WriteIni("Display", "RPR Fixed", "1");
    WriteIni("Display", "RPR Column", "80");
    TMDIChild& w = Window();
    CRungParameters& p = *w.GetLadder()->GetLadderParameters();
    Open(w, [&](TLadderPreference& d) {
        EXPECT_EQ(d.TxtColumnsLengthValue->Text(), "50");
        EXPECT_TRUE(d.ChkFixedColumns->Checked());
        EXPECT_EQ(p.GetRprColumn(), 50);
        TUserInput::Click(*d.CmdCancel);
    });
    EXPECT_EQ(p.GetRprColumn(), 50);
    EXPECT_TRUE(p.GetRprFixed());
}

// Opening the dialog over a program laid out at a fixed rail and pressing OK without a change
// leaves the program as it was: the rungs are not laid out again at the rail they stand at.
TEST_F(Preferences, OkWithoutAChangeLeavesAFixedRailProgramAsItWas)
{
    TMDIChild& w = Window();
    CLadder& ladder = *w.GetLadder();
    Open(w, [&](TLadderPreference& d) {
        TUserInput::Click(*d.ChkFixedColumns);
        TUserInput::Click(*d.CmdOK);
    });
    ASSERT_TRUE(HasContinuation(w));
    ladder.SetFilename(folder.File("plant.ldr"));
    ladder.SetDirty(false);
    const std::string before = DocumentBytes(ladder, folder.File("snapshot.ldr"));
    const int records = TMDIChildProbe::UndoList(w).Count();
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Open(w, [&](TLadderPreference& d) { TUserInput::Click(ok ? *d.CmdOK : *d.CmdCancel); });
        EXPECT_TRUE(DocumentBytes(ladder, folder.File("snapshot.ldr")) == before);
        EXPECT_FALSE(ladder.IsDirty());
        EXPECT_EQ(TMDIChildProbe::UndoList(w).Count(), records);
    }
}
