// Undo records in numbers and in groups: hundreds of edits stay undoable until a save, the split
// and join groups come back in one step, and editing a data-file top gives its word count to the
// one bottom that closes it.
#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/user_input.h"
#include "support/editor_probe.h"

using namespace editor_test;

namespace {

class UndoGroups : public PlantTest {
protected:
    std::string Bytes() { return DocumentBytes(L(), folder.File("snapshot.ldr")); }
};

TEST_F(UndoGroups, HundredsOfEditsStayUndoableUntilASave)
{
    TStandInDialogs coil({"TEditCoil"});
    const std::string before = Bytes();
    constexpr int kEdits = 300;
    for (int i = 0; i < kEdits; ++i) {
        coil.Answer(Ok({"M" + std::to_string(1000 + i)}));
        W().SetCursorPosition(i % 2, true, TWinPoint(1 + i % 4, 1));
        W().InsertElementByCoilType(i % 3 == 0 ? 1002 : 1001, true, 0);
    }
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), kEdits);
    for (int i = 0; i < kEdits; ++i)
        TUserInput::Key(W(), 'Z', ssCtrl);
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 0);
    EXPECT_TRUE(Bytes() == before);

    // An edit after an undo goes on top of what is left; a save empties the list.
    coil.Answer(Ok({"M0001"})).Answer(Ok({"M0002"}));
    W().SetCursorPosition(0, true, TWinPoint(2, 1));
    W().InsertElementByCoilType(1001, true, 0);
    W().SetCursorPosition(0, true, TWinPoint(3, 1));
    W().InsertElementByCoilType(1001, true, 0);
    W().UndoLastAction();
    coil.Answer(Ok({"M0003"}));
    W().SetCursorPosition(0, true, TWinPoint(4, 1));
    W().InsertElementByCoilType(1001, true, 0);
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 2);
    ASSERT_TRUE(W().SaveLadder());
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 0);
    W().UndoLastAction();   // nothing left: nothing happens
    EXPECT_FALSE(L().IsDirty());
}

TEST_F(UndoGroups, SplitAndJoinGroupsComeBackInOneStep)
{
    const std::string before = Bytes();
    // A split of rung 1 before its line 1, recorded as the split command records it.
    W().PushRungUndo(ukRungDelete, 1, TWinPoint(0, 1), L().GetRung(1)->DuplicateRung());
    L().SplitRung(1, 1);
    L().RecalculateRungStartPixels();
    W().PushRungUndo(ukRungAdd, 1, TWinPoint(0, 1), nullptr);
    W().PushRungUndo(ukRungAdd, 2, TWinPoint(0, 1), nullptr);
    W().PushRungUndo(ukRungSplit, 0, TWinPoint(0, 0), nullptr);
    ASSERT_EQ(L().GetItemsInContainer(), 4);
    EXPECT_EQ(W().GetUndoCaption(), "&Undo rung split");
    W().UndoLastAction();
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 0);
    EXPECT_TRUE(Bytes() == before);

    // A join of rungs 0 and 1.
    W().PushRungUndo(ukRungDelete, 0, TWinPoint(1, 0), L().GetRung(0)->DuplicateRung());
    W().PushRungUndo(ukRungDelete, 1, TWinPoint(0, 0), L().GetRung(1)->DuplicateRung());
    L().JoinRung(0);
    L().RecalculateRungStartPixels();
    W().PushRungUndo(ukRungAdd, 0, TWinPoint(1, 0), nullptr);
    W().PushRungUndo(ukRungJoin, 0, TWinPoint(0, 0), nullptr);
    W().SetCursorPosition(0, true, TWinPoint(1, 2));   // where the join leaves the cursor
    ASSERT_EQ(L().GetItemsInContainer(), 2);
    EXPECT_EQ(W().GetUndoCaption(), "&Undo rung join");
    W().UndoLastAction();
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 0);
    EXPECT_EQ(L().GetCurrentRungIndex(), 0);
    EXPECT_TRUE(Bytes() == before);
}

TEST_F(UndoGroups, EditingADataFileTopGivesItsWordCountToTheBottomThatClosesIt)
{
    TStandInDialogs editor({"TDataFileEntry"});
    // Rung 1 gets a top with its bottom; rung 2 a bottom of another data file.
    editor.Answer(Ok({"", "1", "20"}));
    W().SetCursorPosition(1, true, TWinPoint(2, 1));
    W().InsertElementByCoilType(1209, true, 0);
    const auto bottoms = [this](int rung) {
        std::vector<CRungElement*> found;
        const CRung& r = *L().GetRung(static_cast<unsigned short>(rung));
        for (int i = 0; i < r.GetItemsInContainer(); ++i)
            if (r[i]->GetCoilType() == 1210)
                found.push_back(r[i]);
        return found;
    };
    ASSERT_EQ(bottoms(1).size(), 1u);
    EXPECT_EQ(bottoms(1)[0]->GetOperand(1), "20");
    std::unique_ptr<CRungElement> other = MakeRungElement(1210, TWinPoint(0, 0));
    other->SetOperand(1, "7");
    L().SetCurrentRung(2);
    L().GetRung(2)->SetLadderLines(2);
    L().SetCurrentInPos(TWinPoint(0, 1));
    ASSERT_TRUE(L().AddRungElement(std::move(other), false));

    // Edit coil on the top: only the bottom below it takes the new count.
    const CRung& rung = *L().GetRung(1);
    TWinPoint top;
    for (int i = 0; i < rung.GetItemsInContainer(); ++i)
        if (rung[i]->GetCoilType() == 1209)
            top = rung[i]->GetInPos(0);
    editor.Answer(Ok({"", "1", "30"}));
    W().SetCursorPosition(1, true, top);
    W().EditEditCoilExecute();
    EXPECT_EQ(editor.Pending(), 0);
    EXPECT_EQ(bottoms(1)[0]->GetOperand(1), "30");
    ASSERT_EQ(bottoms(2).size(), 1u);
    EXPECT_EQ(bottoms(2)[0]->GetOperand(1), "7");
}

} // namespace
