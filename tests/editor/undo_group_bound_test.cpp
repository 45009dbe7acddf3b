// An edit that pushes several undo records (a data-file top with its bottom, a box wrapped at a
// fixed rail) made after another edit: one Ctrl+Z takes back that edit whole and stops there, the
// edit before it stays; the next Ctrl+Z takes that one back.
#include <functional>

#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "platform/ui/user_input.h"
#include "support/editor_probe.h"

using namespace editor_test;

namespace {

class UndoGroupBound : public PlantTest {
public:
    std::string Document() { return DocumentBytes(L(), folder.File("snapshot.ldr")); }

    TStandInDialogs coil{{"TEditCoil"}};
    TStandInDialogs move{{"TNvtEdit03"}};
    TStandInDialogs dataFile{{"TDataFileEntry"}};
};

TEST_F(UndoGroupBound, OneCtrlZTakesBackAGroupedEditAndNotTheOneBefore)
{
    const struct {
        const char* name;
        std::function<void(UndoGroupBound&, TMDIChild&)> edit;
    } groups[] = {
        {"data-file top and bottom",
         [](UndoGroupBound& t, TMDIChild& w) {
             t.dataFile.Answer(Ok({"", "1", "20"}));
             ChooseTool(w, "InsDfltp");
             ClickCell(w, 1, TWinPoint(2, 1));
         }},
        {"box wrapped at a fixed rail",
         [](UndoGroupBound& t, TMDIChild& w) {
             w.GetLadder()->GetLadderParameters()->SetRprFixed(true);
             w.GetLadder()->GetLadderParameters()->SetRprColumn(6);
             t.move.Answer(Ok({"", "D0001", "D0002"}));
             ChooseTool(w, "InsMov");
             ClickCell(w, 0, TWinPoint(3, 1));
         }},
    };
    for (const auto& group : groups) {
        SCOPED_TRACE(group.name);
        TearDown();
        SetUp();
        const std::string original = Document();
        coil.Answer(Ok({"X0007"}));
        ChooseTool(W(), "InsOpen");
        ClickCell(W(), 0, TWinPoint(2, 1));
        const std::string afterFirst = Document();
        ASSERT_NE(afterFirst, original);
        const int records = TMDIChildProbe::UndoList(W()).Count();
        group.edit(*this, W());
        ASSERT_GT(TMDIChildProbe::UndoList(W()).Count(), records + 1) << "the edit is one of several records";
        ASSERT_NE(Document(), afterFirst);

        TUserInput::Key(W(), 'Z', ssCtrl);
        EXPECT_EQ(Document(), afterFirst);
        EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), records);
        TUserInput::Key(W(), 'Z', ssCtrl);
        EXPECT_EQ(Document(), original);
    }
}

} // namespace
