// An edit of a rung split at a fixed rail never leaves it past the grid a rung can have: an edit
// that would (an instruction replaced by a wider one, copies pasted) is refused with its message,
// and the document, the rung and the undo list stay as they were.
#include <functional>

#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/user_input.h"
#include "support/large_rungs.h"
#include "support/editor_probe.h"

using namespace editor_test;

namespace {

class RungGridLimit : public PlantTest {
public:
    std::string Document() { return DocumentBytes(L(), folder.File("snapshot.ldr")); }

    // Rung 0 laid anew as `lines` lines of five contacts and an output at the rail of column
    // 6, with Fix Columns on at that column: it fits the rail, one line a block, or `joined` all
    // in one block by vertical lines after the first contacts.
    void LayTallRung(int lines, bool joined)
    {
        using namespace large_rungs;
        CRung& rung = *L().GetRung(0);
        const CRung::TQuietGrowth quiet;
        Lay(rung, lines, 6, [&](CRung& r) {
            for (int y = 0; y < lines; ++y) {
                for (int x = 0; x < 5; ++x)
                    r.Append(large_rungs::Contact(TWinPoint(x, y)));
                if (joined && y + 1 < lines)
                    r.Append(large_rungs::Drop(TWinPoint(1, y)));
                r.Append(large_rungs::Output(TWinPoint(5, y)));
                if (y == 0)
                    r.Append(std::make_unique<CRightPowerRail>(TWinPoint(6, 0), lines));
            }
        });
        // In the order the editor keeps its elements, as a copy of it puts them back.
        const std::unique_ptr<CRung> copy = rung.DuplicateRung();
        rung.RestoreRung(copy.get());
        L().GetLadderParameters()->SetRprColumn(6);
        L().GetLadderParameters()->SetRprFixed(true);
        L().RecalculateRungStartPixels();
        L().SetDirty(false);
    }

    TStandInDialogs coil{{"TEditCoil"}};
};

struct TWideningEdit {
    const char* name;
    std::function<void(RungGridLimit&, TMDIChild&)> edit;
    bool joined;
};

// Each edit widens line 0 past the rail: split or wrapped there, the rung takes a line more.
const TWideningEdit kWideningEdits[] = {
    {"the output replaced by a wider box",
     [](RungGridLimit& t, TMDIChild& w) {
         t.coil.Answer(Ok({"D0001"}, 1052));
         DoubleClickCell(w, 0, TWinPoint(5, 0));
     },
     false},
    {"contacts pasted out past the rail",
     [](RungGridLimit&, TMDIChild& w) {
         DragCells(w, 0, TWinPoint(0, 0), TWinPoint(4, 0));
         TUserInput::Key(w, 'C', ssCtrl);
         ClickCell(w, 0, TWinPoint(5, 0));
         TUserInput::Key(w, 'V', ssCtrl);
     },
     false},
    // Wrapped below the block it stands in, the contact goes to the line after the rung's last.
    {"a contact placed on the output's cell",
     [](RungGridLimit& t, TMDIChild& w) {
         t.coil.Answer(Ok({"X0001"}));
         ChooseTool(w, "InsOpen");
         ClickCell(w, 0, TWinPoint(5, 0));
     },
     true},
};

TEST_F(RungGridLimit, AnEditThatWouldSplitTheRungPastItsLinesIsRefusedAndChangesNothing)
{
    for (const TWideningEdit& row : kWideningEdits) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        LayTallRung(CRung::kMaxLines, row.joined);
        const std::string before = Document();
        const CRung::TQuietGrowth noTallRungWarning;
        const int records = TMDIChildProbe::UndoList(W()).Count();
        boxes.Answer(mrOk);
        row.edit(*this, W());

        ASSERT_EQ(boxes.PendingAnswers(), 0u) << "the user is told";
        EXPECT_EQ(boxes.Last().caption, LoadResString(77));
        const std::string told = boxes.Last().text;
        EXPECT_TRUE(told == LoadResString(327) || told.find(FormatText("%d columns and %d lines", CRung::kMaxColumns,
                                                                       CRung::kMaxLines)) != std::string::npos)
            << told;
        const CRung& rung = *L().GetRung(0);
        EXPECT_TRUE(rung.EveryElementFitsTheGrid());
        EXPECT_EQ(rung.GetLadderLines(), CRung::kMaxLines);
        EXPECT_TRUE(Document() == before);
        EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), records);
        EXPECT_FALSE(L().IsDirty());
    }
}

TEST_F(RungGridLimit, TheSameEditOnARungWithRoomIsSplitAtTheRailAndTakenBackWhole)
{
    for (const TWideningEdit& row : kWideningEdits) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        LayTallRung(CRung::kMaxLines - 8, row.joined);
        const std::string before = Document();
        const CRung::TQuietGrowth noTallRungWarning;
        row.edit(*this, W());

        const CRung& rung = *L().GetRung(0);
        EXPECT_EQ(rung.GetLadderColumns(), 6);
        EXPECT_GT(rung.GetLadderLines(), CRung::kMaxLines - 8);
        EXPECT_TRUE(rung.EveryElementFitsTheGrid());
        EXPECT_TRUE(L().IsDirty());
        TUserInput::Key(W(), 'Z', ssCtrl);
        EXPECT_TRUE(Document() == before);
    }
}

} // namespace
