// Find and the rung comment editor, used as the user uses them: Ctrl+F and the Edit menu, the
// dialog's buttons and keys, the comment dialog's arrows and number field.
#include <functional>

#include "edit_test_support.h"
#include "editor/find_string.h"
#include "editor/mdi_child.h"
#include "editor/rung_comment.h"
#include "foundation/frame_status.h"
#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/ui/actions.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/scripted_message_boxes.h"
#include "support/editor_probe.h"
#include "support/editor_views.h"

using namespace editor_test;

namespace {

// Drives the Find dialog with keys and clicks, and reads the outcome from the ladder's own cursor.
// Rung indexes here count from zero, while the messages shown to the user speak of first and last
// rungs.
class FindTest : public PlantTest {
protected:
    // Returns the dialog that the window owns after Ctrl+F. The null check is an EXPECT because
    // ASSERT macros return void and cannot stand in a function that returns a reference. The
    // reference holds only until the dialog is closed and released.
    TFindString& OpenFind()
    {
        TUserInput::Key(W(), 'F', ssCtrl);
        EXPECT_NE(OwnedFindDialog(W()), nullptr);
        return *OwnedFindDialog(W());
    }
    void SetUp() override
    {
        PlantTest::SetUp();
        // Queues up to four OK answers in advance, so a test that raises a box need not script it.
        // Tests that care whether a box appeared check Count() themselves.
        for (int i = 0; i < 4; ++i)
            boxes.Answer(mrOk);
    }
    TWinPoint Cursor() { return L().GetCurrentInPos(); }
    int Rung() { return L().GetCurrentRungIndex(); }
};

// Where one click of a search button must land: the zero-based rung, then the cell as column and
// line.
struct THit {
    int rung;
    TWinPoint cell;
};

TEST_F(FindTest, SearchesStepThroughTheHitsInOrderBothWays)
{
    TFindString& find = OpenFind();
    EXPECT_EQ(find.Caption(), "Find String");
    EXPECT_EQ(TFindStringProbe::SearchFlags(find), 0x33u);
    EXPECT_TRUE(find.ChkTagName->Checked());
    EXPECT_TRUE(find.ChkAllocNo->Checked());
    EXPECT_FALSE(find.ChkComment->Checked());
    // The captions say where each button searches: the up arrow towards rung 1.
    EXPECT_EQ(find.CmdPrevious->Caption(), "&Previous");
    EXPECT_EQ(find.CmdNext->Caption(), "&Next");
    TUserInput::Retype(*find.CboFindString, "I000");

    // Past the last hit the search goes on from the first rung and the status line says so.
    const THit down[] = {{0, {1, 0}}, {0, {0, 1}}, {0, {0, 0}}};
    for (const THit& hit : down) {
        TUserInput::Click(*find.CmdNext);
        EXPECT_EQ(Rung(), hit.rung);
        EXPECT_EQ(Cursor(), hit.cell);
    }
    EXPECT_EQ(frame->StatusBar->SimpleText(), "Find reached the last rung and went on from the first.");
    EXPECT_EQ(boxes.Count(), 0u);

    // The cursor is back on the first hit, so the very first click upwards has to wrap and lands
    // on the last hit, (0,1). The next two clicks walk back without wrapping.
    const THit up[] = {{0, {0, 1}}, {0, {1, 0}}, {0, {0, 0}}};
    for (const THit& hit : up) {
        TUserInput::Click(*find.CmdPrevious);
        EXPECT_EQ(Rung(), hit.rung);
        EXPECT_EQ(Cursor(), hit.cell);
        // The loop variable is a reference into the array, so comparing addresses picks out the
        // first pass, the one that wraps.
        if (&hit == up) {
            EXPECT_EQ(frame->StatusBar->SimpleText(), "Find reached the first rung and went on from the last.");
        }
    }
    // The direction lasted for the one search only.
    EXPECT_EQ(TFindStringProbe::SearchFlags(find), 0x33u);

    // "Next" from the last rung finds a tag of rung 1; a text found nowhere is not found.
    W().SetCursorPosition(2, true, TWinPoint(0, 0));
    TUserInput::Retype(*find.CboFindString, "M0001");
    TUserInput::Click(*find.CmdNext);
    EXPECT_EQ(Rung(), 1);
    EXPECT_EQ(Cursor(), TWinPoint(0, 2));
    TUserInput::Retype(*find.CboFindString, "X0777");
    TUserInput::Click(*find.CmdNext);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Search string 'X0777' not found.");
    EXPECT_EQ(boxes.Last().caption, "Find");
    EXPECT_EQ(boxes.Last().icon, miError);
    // A failed search leaves the cursor where the last successful one put it.
    EXPECT_EQ(Rung(), 1);
    EXPECT_EQ(Cursor(), TWinPoint(0, 2));
}

TEST_F(FindTest, ANumberSearchFindsOperandsWrittenAsTags)
{
    ASSERT_NE(L().GetSymbolTable(), nullptr);
    L().GetSymbolTable()->Add("Pump", "feed pump", "M0001");
    // From here the element's operand reads "Pump", so the text M0001 can be found there only by
    // way of the symbol table entry added above.
    L().GetRung(1)->FindElementCovering(TWinPoint(0, 2))->SetOperand(0, "Pump");
    TFindString& find = OpenFind();
    // The box starts out checked, so this click clears it and leaves the number as the one thing
    // searched.
    TUserInput::Click(*find.ChkTagName);
    TUserInput::Retype(*find.CboFindString, "M0001");
    TUserInput::Click(*find.CmdNext);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(Rung(), 1);
    EXPECT_EQ(Cursor(), TWinPoint(0, 2));
    // By its comment as well.
    W().SetCursorPosition(0, true, TWinPoint(0, 0));
    // These two clicks swap the number for the comment. "feed" is only part of "feed pump", so a
    // partial match has to be enough.
    TUserInput::Click(*find.ChkAllocNo);
    TUserInput::Click(*find.ChkComment);
    TUserInput::Retype(*find.CboFindString, "feed");
    TUserInput::Click(*find.CmdNext);
    EXPECT_EQ(Rung(), 1);
    EXPECT_EQ(Cursor(), TWinPoint(0, 2));
}

TEST_F(FindTest, NothingCheckedOrNothingTypedSearchesNothing)
{
    TFindString& find = OpenFind();
    TUserInput::Click(*find.CmdNext);   // empty text
    EXPECT_EQ(boxes.Count(), 0u);
    // The comment box is unchecked by default, so clearing these two leaves nothing to search. The
    // text is filled in next, so that the message can only come from the check boxes and not from
    // an empty field.
    TUserInput::Click(*find.ChkTagName);
    TUserInput::Click(*find.ChkAllocNo);
    TUserInput::Retype(*find.CboFindString, "I0001");
    TUserInput::Click(*find.CmdNext);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Things to search are not checked.");
    EXPECT_EQ(boxes.Last().caption, "Things to search are not checked.");
    EXPECT_EQ(Cursor(), TWinPoint(0, 0));
}

TEST_F(FindTest, EnterKeepsTheTextAndTheHistoryOutlivesTheDialog)
{
    // A pointer rather than a reference, because the dialog is closed halfway through and the
    // variable is then set to the reopened one.
    TFindString* find = &OpenFind();
    TUserInput::Retype(*find->CboFindString, "Q0001");
    TUserInput::Key(*find, VK_RETURN);
    EXPECT_EQ(Rung(), 1);
    EXPECT_EQ(Cursor(), TWinPoint(5, 0));   // the output, next to the right rail
    TUserInput::Retype(*find->CboFindString, "q0001");   // the same, case aside: not added again
    TUserInput::Key(*find, VK_RETURN);
    EXPECT_EQ(boxes.Count(), 0u);   // the one hit again, found by going round
    EXPECT_EQ(Cursor(), TWinPoint(5, 0));
    W().SetCursorPosition(0, true, TWinPoint(0, 0));
    TUserInput::Retype(*find->CboFindString, "M0000");
    TUserInput::Key(*find, VK_RETURN);
    // Three searches leave two entries: Q0001, with q0001 counted as the same, and then M0000 at
    // the end.
    ASSERT_EQ(find->CboFindString->Items().Count(), 2);
    TUserInput::Select(*find->CboFindString, 1);
    TUserInput::Click(*find->ChkComment);
    TUserInput::Click(*find->CmdClose);
    // The closed dialog is released here, so the null check has to come after this call. The old
    // pointer must not be used again until it is reassigned below.
    Application()->ProcessReleases();
    EXPECT_EQ(OwnedFindDialog(W()), nullptr);
    EXPECT_EQ(W().FindHistory(), (std::vector<std::string>{"Q0001", "M0000"}));

    find = &OpenFind();
    // The list and the chosen entry come back from the window's history, but the comment box
    // checked before closing does not: the check boxes start from their defaults.
    EXPECT_EQ(find->CboFindString->Items().Count(), 2);
    EXPECT_EQ(find->CboFindString->ItemIndex(), 1);
    EXPECT_EQ(find->CboFindString->Text(), "M0000");
    EXPECT_FALSE(find->ChkComment->Checked());
    EXPECT_EQ(TFindStringProbe::SearchFlags(*find), 0x33u);
    // A second Ctrl+F shows the same dialog.
    TUserInput::Key(W(), 'F', ssCtrl);
    EXPECT_EQ(OwnedFindDialog(W()), find);
}

TEST_F(FindTest, TheMonitorCyclePausesWhileAMessageIsUp)
{
    TFindString& find = OpenFind();
    TUserInput::Retype(*find.CboFindString, "nowhere");
    // Records whether the main frame counts as busy at the moment the box is shown, then lets the
    // base class count the request and answer it. Looking after the click would be too late, since
    // the state has been reset by then.
    struct TBusyProbe : TScriptedMessageBoxes {
        int Show(const TMessageBoxRequest& request) override
        {
            busy = MainFrame()->IsCommunicationBusy();
            return TScriptedMessageBoxes::Show(request);
        }
        bool busy = false;
    } probe;
    // The probe has its own queue of answers, so those queued in SetUp do not serve it.
    probe.Answer(mrOk);
    TUserInput::Click(*find.CmdNext);
    EXPECT_EQ(probe.Count(), 1u);
    EXPECT_TRUE(probe.busy);
    EXPECT_FALSE(frame->IsCommunicationBusy());
}

} // namespace

namespace {

class RungCommentTest : public PlantTest {
protected:
    // Opens the comment editor from the Edit menu and runs the script in it.
    void FromMenu(std::function<void(TRungComment&)> script)
    {
        // The handler has to be queued before the menu click: the dialog is modal, and the script
        // runs while that click is still being handled. That is also why capturing the script by
        // reference is sound.
        Headless().ExpectModal("RungComment", [&](TForm& form) { script(static_cast<TRungComment&>(form)); });
        TUserInput::OpenMenu(*W().MenuItem("Edit1"));
        TUserInput::MenuClick(*W().MenuItem("MenuRungComment"));
    }
    std::string Comment(int rung) { return L().GetRung(rung)->GetRungComment().GetText(); }
    std::string UndoCaption()
    {
        TUserInput::OpenMenu(*W().MenuItem("Edit1"));
        return W().MenuItem("MenuUndo1")->Caption();
    }
};

TEST_F(RungCommentTest, StepsThroughTheRungsStoringEachCommentAsOneUndoStep)
{
    W().SetCursorPosition(1, true, TWinPoint(2, 1));
    FromMenu([&](TRungComment& d) {
        EXPECT_EQ(d.Caption(), "Rung Comment");
        EXPECT_EQ(d.TxtRungNumber->Text(), "002");
        TUserInput::Retype(*d.MemRungComment, "Mixer\nstage two\nend");   // Enter between lines
        // The arrow stores the text and moves the ladder's cursor along with the dialog: from
        // (2,1) on rung 1 to (2,0) on rung 0, keeping the column and going to the first line.
        TUserInput::Click(*d.CmdRungCommentPrev);
        EXPECT_EQ(d.TxtRungNumber->Text(), "001");
        EXPECT_EQ(L().GetCurrentRungIndex(), 0);
        EXPECT_EQ(L().GetCurrentInPos(), TWinPoint(2, 0));
        TUserInput::Click(*d.CmdRungCommentPrev);   // the first rung: only stores
        EXPECT_EQ(d.TxtRungNumber->Text(), "001");
        TUserInput::Retype(*d.MemRungComment, "Inputs");
        TUserInput::Click(*d.CmdRungCommentNext);
        // The arrows give the keyboard back to the comment.
        EXPECT_EQ(d.ActiveControl(), d.MemRungComment);
        TUserInput::Click(*d.CmdRungCommentNext);
        EXPECT_EQ(d.TxtRungNumber->Text(), "003");
        TUserInput::Click(*d.CmdRungCommentNext);   // the last rung: only stores
        EXPECT_EQ(d.TxtRungNumber->Text(), "003");
        EXPECT_EQ(d.ActiveControl(), d.MemRungComment);
        TUserInput::Click(*d.CmdClose);
    });
    // Line breaks typed as a single \n are stored as \r\n.
    EXPECT_EQ(Comment(1), "Mixer\r\nstage two\r\nend");
    EXPECT_EQ(L().GetRung(1)->GetCommentLines(), 3);
    EXPECT_EQ(Comment(0), "Inputs");
    EXPECT_EQ(Comment(2), "");
    EXPECT_TRUE(L().IsDirty());
    // Back where it was opened.
    EXPECT_EQ(L().GetCurrentRungIndex(), 1);
    EXPECT_EQ(L().GetCurrentInPos(), TWinPoint(2, 1));
    // Two rungs changed: two steps of Undo, newest first.
    EXPECT_EQ(UndoCaption(), "&Undo rung comment edit");
    // Rung 0 was changed last, so it is undone first and rung 1 keeps its text until the second
    // Ctrl+Z. The stops that changed no text added no steps of their own.
    TUserInput::Key(W(), 'Z', ssCtrl);
    EXPECT_EQ(Comment(0), "");
    EXPECT_EQ(Comment(1), "Mixer\r\nstage two\r\nend");
    TUserInput::Key(W(), 'Z', ssCtrl);
    EXPECT_EQ(Comment(1), "");
    // An empty comment still counts as one line.
    EXPECT_EQ(L().GetRung(1)->GetCommentLines(), 1);
}

TEST_F(RungCommentTest, AnUnusableRungNumberFallsBackToTheCurrentRung)
{
    // Each case gives the typed text, the number shown afterwards and the zero-based rung. "
    // +2xyz" is read as 2, leading blanks, sign and trailing letters notwithstanding, and so shows
    // "002" for index 1. "4" lies past the three rungs and falls back to "001".
    const struct {
        const char* typed;
        const char* shown;
        int rung;
    } cases[] = {
        {"3", "003", 2}, {"  +2xyz", "002", 1}, {"0", "001", 0}, {"-2", "001", 0},
        {"4", "001", 0}, {"abc", "001", 0},     {"1", "001", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        W().SetCursorPosition(0, true, TWinPoint(0, 0));
        FromMenu([&](TRungComment& d) {
            TUserInput::Retype(*d.MemRungComment, "First");
            TUserInput::Retype(*d.TxtRungNumber, c.typed);
            // The number takes effect when its field loses the focus, so the focus is moved before
            // anything is checked.
            TUserInput::Focus(*d.MemRungComment);
            EXPECT_EQ(d.TxtRungNumber->Text(), c.shown);
            EXPECT_EQ(L().GetCurrentRungIndex(), c.rung);
            TUserInput::Click(*d.CmdClose);
        });
        EXPECT_EQ(Comment(0), "First");   // stored whatever the number
    }
}

TEST_F(RungCommentTest, ADoubleClickOnACommentOpensItAndAnUnchangedCommentLeavesTheDocumentClean)
{
    L().GetRung(1)->SetRungComment("Kept");
    // The comment was set directly on the rung, so the layout is brought up to date before a click
    // position is worked out from it.
    L().RecalculateRungStartPixels();
    int runs = 0;
    Headless().ExpectModal("RungComment", [&](TForm& form) {
        auto& d = static_cast<TRungComment&>(form);
        ++runs;
        EXPECT_EQ(d.MemRungComment->Text(), "Kept");
        TUserInput::CloseBox(d);
    });
    const TWinPoint comment = CommentPoint(W(), 1);
    TUserInput::DoubleClick(*W().ImgLadder, comment.x, comment.y);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(L().IsDirty());
    // Closing without a change must not leave even an empty undo record.
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 0);
    EXPECT_EQ(Comment(1), "Kept");
}

} // namespace
