// The ladder error window on the headless backend, with a small ladder window that records what
// the error window asks of it and a real document whose error lists the tests fill.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "editor/ladder_error.h"
#include "families/norvet/norvet_models.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/application_probe.h"

namespace {

struct TMove {
    int rung;
    TWinPoint cell;
    bool operator==(const TMove& o) const { return rung == o.rung && cell == o.cell; }
};
void PrintTo(const TMove& m, std::ostream* os) { *os << "rung " << m.rung << " (" << m.cell.x << ", " << m.cell.y << ")"; }

class TRecordingLadderWindow : public ILadderErrorOwner {
public:
    CLadder* GetLadder() override { return ladder; }
    void MoveCursorToPosition(int rungIndex, TWinPoint cell) override { moves.push_back({rungIndex, cell}); }
    void FocusLadder() override { ++focused; }
    void ErrorListClosed() override { ++closed; }

    CLadder* ladder = nullptr;
    std::vector<TMove> moves;
    int focused = 0;
    int closed = 0;
};

class LadderErrorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        Headless().Reset();
        TApplicationProbe::ResetState(*Application());
        ladder = std::make_unique<CLadder>(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
        ladder->SetPlc(NewNorvet());
        ladder->AppendRung();
        ladder->AppendRung();
        ladder->ItemAt(1)->SetStartLineNumber(4);
        ladder->ItemAt(2)->SetStartLineNumber(10);
        owner.ladder = ladder.get();
        host.reset(new TForm(nullptr));
    }

    void TearDown() override
    {
        host.reset();
        TApplicationProbe::ResetState(*Application());
        Headless().Reset();
    }

    // The error window as the ladder window makes it: owned by the window, shown (which fills it).
    TLadderError& Open()
    {
        window = new TLadderError(host.get(), &owner);
        window->Show();
        return *window;
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < window->LstErrorMessage->Items().Count(); ++i)
            lines.push_back(window->LstErrorMessage->Items()[i]);
        return lines;
    }

    // Two document entries, then rung 3's error and warning, then rung 1's (listed after rung 3's
    // entries only if rung order were ignored).
    void FillLists()
    {
        auto* own = new CErrorList;
        own->AddWarning(0, TWinPoint(1, 7), 1234, "Program end missing");
        own->AddError(0, TWinPoint(2, 9), "");
        ladder->SetErrorList(std::unique_ptr<CErrorList>(own));
        ladder->ItemAt(2)->GetErrorList()->AddError(2, TWinPoint(4, 1), "Open circuit");
        ladder->ItemAt(2)->GetErrorList()->AddWarning(2, TWinPoint(0, 2), 77, "Duplicate coil Q0000");
        ladder->ItemAt(1)->GetErrorList()->AddError(1, TWinPoint(9, 0), "Operand out of range");
    }

    std::unique_ptr<CLadder> ladder;
    TRecordingLadderWindow owner;
    TOwned<TForm> host;
    TLadderError* window = nullptr;
};

TEST_F(LadderErrorWindow, ListsDocumentEntriesThenEachRungsAndJumpsToTheFirst)
{
    FillLists();
    TLadderError& w = Open();
    EXPECT_EQ(w.Caption(), "Error Message");
    EXPECT_EQ(w.ClientWidth(), 623);
    EXPECT_EQ(w.ClientHeight(), 251);
    // Document entries print their own line; rung entries add the rung's start line.
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "W 01: (07, 02) Program end missing",
                           "E 01: (09, 03) ",
                           "E 02: (04, 10) Operand out of range",
                           "E 03: (11, 05) Open circuit",
                           "W 03: (12, 01) Duplicate coil Q0000",
                       }));
    EXPECT_EQ(w.LstErrorMessage->ItemIndex(), 0);
    EXPECT_EQ(owner.moves, (std::vector<TMove>{{0, {1, 7}}}));
    EXPECT_EQ(owner.focused, 1);

    // A refill starts over: same lines, first selected, cursor to the first entry again.
    TUserInput::Select(*w.LstErrorMessage, 3);
    w.FillErrorList();
    EXPECT_EQ(Lines().size(), 5u);
    EXPECT_EQ(w.LstErrorMessage->ItemIndex(), 0);
    ASSERT_EQ(owner.moves.size(), 3u);
    EXPECT_EQ(owner.moves.back(), (TMove{0, {1, 7}}));
}

TEST_F(LadderErrorWindow, ClickKeysDoubleClickAndTheArrowButtonsTakeTheCursorToTheEntrysOwnCell)
{
    FillLists();
    TLadderError& w = Open();
    owner.moves.clear();

    TUserInput::Select(*w.LstErrorMessage, 3);           // a click
    EXPECT_EQ(owner.moves.back(), (TMove{2, {4, 1}}));     // the grid cell, not the printed line
    TUserInput::Key(w, VK_DOWN);                           // the selection moves by keyboard
    EXPECT_EQ(w.LstErrorMessage->ItemIndex(), 4);
    EXPECT_EQ(owner.moves.back(), (TMove{2, {0, 2}}));
    TUserInput::Click(*w.CmdNextError);                    // already on the last line
    EXPECT_EQ(w.LstErrorMessage->ItemIndex(), 4);
    EXPECT_EQ(owner.moves.size(), 2u);
    TUserInput::Click(*w.CmdPrevError);
    EXPECT_EQ(w.LstErrorMessage->ItemIndex(), 3);
    EXPECT_EQ(owner.moves.back(), (TMove{2, {4, 1}}));

    w.LstErrorMessage->SetItemIndex(0);
    TUserInput::Click(*w.CmdPrevError);                    // already on the first line
    EXPECT_EQ(owner.moves.size(), 3u);
    TUserInput::DoubleClick(*w.LstErrorMessage, 5, 2 * w.LstErrorMessage->ItemHeight() + 3);
    EXPECT_EQ(owner.moves.back(), (TMove{1, {9, 0}}));
    const std::size_t before = owner.moves.size();
    TUserInput::Char(w, 'x');                              // any typed character jumps too
    EXPECT_GT(owner.moves.size(), before);

    w.LstErrorMessage->SetItemIndex(-1);
    TUserInput::Click(*w.CmdNextError);                    // nothing selected: Next takes the first
    EXPECT_EQ(w.LstErrorMessage->ItemIndex(), 0);
    EXPECT_EQ(owner.moves.back(), (TMove{0, {1, 7}}));
    EXPECT_EQ(owner.focused, int(owner.moves.size()) + 1);
}

TEST_F(LadderErrorWindow, HelpOpensThePlcsHelpFileAtTheEntrysContext)
{
    FillLists();
    TLadderError& w = Open();
    const std::string file = ladder->GetPlc()->HelpFileName();
    struct TCase {
        int line;
        int context;
    };
    for (const TCase& c : {TCase{0, 1234}, TCase{2, 14}, TCase{4, 77}, TCase{-1, -1}}) {
        Recorder().ClearHelpAndViewerLogs();
        w.LstErrorMessage->SetItemIndex(c.line);
        TUserInput::Click(*w.CmdHelp);
        ASSERT_EQ(Recorder().HelpLog().size(), 1u) << c.line;
        EXPECT_EQ(Recorder().HelpLog()[0].file, file);
        EXPECT_EQ(Recorder().HelpLog()[0].context, c.context) << c.line;
    }
}

TEST_F(LadderErrorWindow, WithoutEntriesOrDocumentNothingMovesAndHelpAsksForNoTopic)
{
    TLadderError& w = Open();
    EXPECT_TRUE(Lines().empty());
    TUserInput::Click(*w.CmdNextError);
    TUserInput::Click(*w.CmdPrevError);
    TUserInput::Char(w, 'a');
    EXPECT_TRUE(owner.moves.empty());
    TUserInput::Click(*w.CmdHelp);
    ASSERT_EQ(Recorder().HelpLog().size(), 1u);
    EXPECT_EQ(Recorder().HelpLog()[0].context, -1);

    // A window whose document is gone lists nothing and opens no help.
    FillLists();
    owner.ladder = nullptr;
    Recorder().ClearHelpAndViewerLogs();
    w.FillErrorList();
    EXPECT_TRUE(Lines().empty());
    TUserInput::Click(*w.CmdHelp);
    EXPECT_TRUE(Recorder().HelpLog().empty());
    EXPECT_TRUE(owner.moves.empty());
}

TEST_F(LadderErrorWindow, LinesStaySafeAfterTheDocumentReplacedItsLists)
{
    FillLists();
    TLadderError& w = Open();
    // A new conversion frees every entry the window was filled from, and even the rungs.
    ladder->ClearConversionErrors();
    ladder->SetErrorList(std::make_unique<CErrorList>());
    ladder->GetErrorList()->AddError(0, TWinPoint(3, 3), "Something else");
    ladder->DeleteRung(2);
    owner.moves.clear();

    TUserInput::Select(*w.LstErrorMessage, 4);
    EXPECT_EQ(owner.moves, (std::vector<TMove>{{2, {0, 2}}}));
    EXPECT_EQ(w.LstErrorMessage->Items()[4], "W 03: (12, 01) Duplicate coil Q0000");
    w.LstErrorMessage->SetItemIndex(4);
    TUserInput::Click(*w.CmdHelp);
    ASSERT_EQ(Recorder().HelpLog().size(), 1u);
    EXPECT_EQ(Recorder().HelpLog()[0].context, 77);

    w.FillErrorList();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"E 01: (03, 04) Something else"}));
}

TEST_F(LadderErrorWindow, CloseHidesAndFreeingTellsTheLadderWindowUnlessItIsGoingAway)
{
    FillLists();
    TLadderError& w = Open();
    TUserInput::Click(*w.CmdOK);
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(Lines().size(), 5u);
    w.Show();
    TUserInput::CloseBox(w);
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(owner.closed, 0);

    // Freed on its own: the ladder window forgets it.
    TComponent::Free(&w);
    EXPECT_EQ(owner.closed, 1);

    // Freed with its ladder window: nothing is told to a window that is being destroyed.
    Open();
    host.reset();
    EXPECT_EQ(owner.closed, 1);
}

} // namespace
