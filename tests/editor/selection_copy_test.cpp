// The selection of a ladder window and the copy buffer the windows share: how a selection grows,
// where pasted elements land, pasting into a window of another family, and the items that paste
// nothing.
#include "families/plc_factory.h"
#include "edit_test_support.h"
#include "editor/copy_buffer.h"
#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "ladder/element_registry.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/user_input.h"
#include "plc/plc.h"

using namespace editor_test;

namespace {

using SelectionAndCopy = PlantTest;

TEST_F(SelectionAndCopy, ShiftClicksExtendFromTheCornerTheyLeave)
{
    struct TStep {
        int rung;
        TWinPoint cell;
        TShiftState shift;
        TWinPoint a, b;   // the corners afterwards
        int first;
    } steps[] = {
        {1, {2, 1}, 0, {2, 1}, {2, 1}, 1},
        {1, {4, 2}, ssShift, {2, 1}, {4, 2}, 1},        // below and right: the top-left stays
        {1, {1, 0}, ssShift, {1, 0}, {4, 2}, 1},        // above and left: the bottom-right stays
        {1, {3, 1}, ssShift, {1, 0}, {3, 1}, 1},        // inside: the top-left is the anchor
        {0, {3, 1}, ssShift, {3, 1}, {3, 1}, 0},        // another rung: only the cell
        {0, {0, 0}, 0, {0, 0}, {0, 0}, 0},              // a one-cell element
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(testing::Message() << s.cell.x << "," << s.cell.y << " shift " << s.shift);
        ClickCell(W(), s.rung, s.cell, s.shift);
        EXPECT_EQ(W().GetSelectionKind(), 0);
        EXPECT_EQ(W().SelectionCornerA(), s.a);
        EXPECT_EQ(W().SelectionCornerB(), s.b);
        EXPECT_EQ(W().FirstSelectedRung(), s.first);
        const CRung& rung = *L().GetRung(static_cast<unsigned short>(s.rung));
        EXPECT_TRUE(rung.IsRungPartSelected());
        EXPECT_EQ(rung.GetSelectionCorner1(), s.a);
        EXPECT_EQ(rung.GetSelectionCorner2(), s.b);
    }
    // A wide element is selected whole, and an extension onto it takes its far corner.
    TStandInDialogs move({"TNvtEdit03"});
    move.Answer(Ok({"", "D0001", "D0002"}));
    ChooseTool(W(), "InsMov");
    ClickCell(W(), 1, TWinPoint(1, 1));
    const CRungElement* box = L().GetRung(1)->FindElementCovering(TWinPoint(2, 1));
    ASSERT_NE(box, nullptr);
    const TWinPoint in = box->GetInPos(0);
    ClickCell(W(), 1, TWinPoint(in.x + 1, in.y));
    EXPECT_EQ(W().SelectionCornerA(), in);
    EXPECT_EQ(W().SelectionCornerB(), TWinPoint(in.x + box->Size().width - 1, in.y));
}

TEST_F(SelectionAndCopy, RungSelectionsGrowUpAndShrinkFromTheBottom)
{
    L().AppendRung();
    L().AppendRung();
    L().RecalculateRungStartPixels();
    const auto margin = [this](int rung, TShiftState shift) {
        const TWinPoint at = MarginPoint(W(), rung, 0);
        TUserInput::ClickAt(*W().ImgLadder, at.x, at.y, shift);
        return std::pair(W().FirstSelectedRung(), W().LastSelectedRung());
    };
    EXPECT_EQ(margin(2, 0), std::pair(2, 2));
    EXPECT_EQ(margin(4, ssShift), std::pair(2, 4));
    EXPECT_EQ(margin(0, ssShift), std::pair(0, 4));
    EXPECT_EQ(margin(2, ssShift), std::pair(0, 2));
    EXPECT_FALSE(L().GetRung(3)->IsRungSelected());
    EXPECT_TRUE(L().GetRung(1)->IsRungSelected());
    // Select All takes every rung; Select Rung the current one.
    TUserInput::Key(W(), 'A', ssCtrl);
    EXPECT_EQ(std::pair(W().FirstSelectedRung(), W().LastSelectedRung()), std::pair(0, 4));
    ClickCell(W(), 3, TWinPoint(0, 0));
    W().EditSelectRungExecute();
    EXPECT_EQ(std::pair(W().FirstSelectedRung(), W().LastSelectedRung()), std::pair(3, 3));
}

TEST_F(SelectionAndCopy, CopiesPasteAtTheCursorOffsetAlsoInAWindowOfAnotherFamily)
{
    DragCells(W(), 0, TWinPoint(0, 0), TWinPoint(1, 1));
    TUserInput::Key(W(), 'C', ssCtrl);
    // After Copy the selection is the cursor cell.
    EXPECT_EQ(W().SelectionCornerA(), W().SelectionCornerB());
    const CCutCopyPasteItem* item = frame->GetCopyBuffer();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->IsRungCopy());
    EXPECT_EQ(item->GetPosition(), TWinPoint(0, 0));
    ASSERT_EQ(item->GetElements()->size(), 3u);

    // Pasted two columns right in the same rung: the copies stand two columns right.
    ClickCell(W(), 1, TWinPoint(2, 1));
    TUserInput::Key(W(), 'V', ssCtrl);
    ASSERT_NE(ElementAt(L(), 1, TWinPoint(2, 1)), nullptr);
    EXPECT_EQ(ElementAt(L(), 1, TWinPoint(2, 1))->GetOperand(0), "I0000");
    EXPECT_EQ(ElementAt(L(), 1, TWinPoint(3, 1))->GetOperand(0), "I0001");
    EXPECT_EQ(ElementAt(L(), 1, TWinPoint(2, 2))->GetOperand(0), "I0002");
    EXPECT_EQ(frame->GetCopyBuffer(), item);   // pasting leaves the buffer as it was

    // Another window, another family; beyond the rung's edge the rung grows.
    WriteIni("Preferences", "Default PLC", "Dravon");
    frame->FileNewExecute();
    TMDIChild& other = *Child(1);
    ASSERT_TRUE(other.GetPlc()->IsDravonController());
    TUserInput::Activate(other);
    ClickCell(other, 0, TWinPoint(1, 0));
    TUserInput::Key(other, 'V', ssCtrl);
    CLadder& pasted = *other.GetLadder();
    ASSERT_NE(ElementAt(pasted, 0, TWinPoint(1, 0)), nullptr);
    EXPECT_EQ(ElementAt(pasted, 0, TWinPoint(1, 0))->GetOperand(0), "I0000");
    EXPECT_EQ(ElementAt(pasted, 0, TWinPoint(2, 0))->GetCoilType(), 1002);
    EXPECT_EQ(ElementAt(pasted, 0, TWinPoint(1, 1))->GetOperand(0), "I0002");
    EXPECT_GE(pasted.GetRung(0)->GetLadderColumns(), 3);
    EXPECT_GE(pasted.GetRung(0)->GetLadderLines(), 2);
    EXPECT_TRUE(pasted.IsDirty());

    // Rungs copied in the first window go in before the current rung of the other.
    TUserInput::Activate(W());
    const TWinPoint margin = MarginPoint(W(), 1, 0);
    TUserInput::ClickAt(*W().ImgLadder, margin.x, margin.y);
    TUserInput::Key(W(), 'C', ssCtrl);
    TUserInput::Activate(other);
    ClickCell(other, 0, TWinPoint(0, 0));
    TUserInput::Key(other, 'V', ssCtrl);
    ASSERT_EQ(pasted.GetItemsInContainer(), 2);
    EXPECT_EQ(ElementAt(pasted, 0, TWinPoint(0, 0))->GetOperand(0), "M0000");
    EXPECT_EQ(pasted.GetRung(0)->GetRungParameters(), pasted.GetLadderParameters());
}

TEST_F(SelectionAndCopy, ItemsThatPasteNothingLeaveTheDocumentAlone)
{
    // Empty cells copied: pasting them changes nothing and records nothing.
    DragCells(W(), 0, TWinPoint(2, 1), TWinPoint(4, 1));
    TUserInput::Key(W(), 'C', ssCtrl);
    ASSERT_NE(frame->GetCopyBuffer(), nullptr);
    EXPECT_TRUE(frame->GetCopyBuffer()->GetElements()->empty());
    ClickCell(W(), 1, TWinPoint(2, 1));
    TUserInput::Key(W(), 'V', ssCtrl);
    EXPECT_EQ(W().UndoList().Count(), 0);
    EXPECT_FALSE(L().IsDirty());

    // An element whose class this build cannot make is left out of the copy.
    const TElementMaker closed = SetElementMaker(1002, nullptr);
    DragCells(W(), 0, TWinPoint(0, 0), TWinPoint(1, 0));
    TUserInput::Key(W(), 'C', ssCtrl);
    SetElementMaker(1002, closed);
    ASSERT_EQ(frame->GetCopyBuffer()->GetElements()->size(), 1u);
    EXPECT_EQ((*frame->GetCopyBuffer()->GetElements())[0]->GetCoilType(), 1001);

    // A copy that would land left of the rail is not pasted: a box that reaches into the
    // rectangle from the left starts left of the rectangle's origin.
    TStandInDialogs move({"TNvtEdit03"});
    move.Answer(Ok({"", "D0001", "D0002"}));
    ChooseTool(W(), "InsMov");
    ClickCell(W(), 0, TWinPoint(1, 1));
    const CRungElement* box = L().GetRung(0)->FindElementCovering(TWinPoint(4, 1));
    ASSERT_NE(box, nullptr);
    ASSERT_LT(box->GetInPos(0).x, 5);
    ClickCell(W(), 0, TWinPoint(5, 0));
    ClickCell(W(), 0, TWinPoint(4, 1), ssShift);
    ASSERT_EQ(W().GetSelectionOrigin().x, 5);
    TUserInput::Key(W(), 'C', ssCtrl);
    ASSERT_EQ(frame->GetCopyBuffer()->GetElements()->size(), 2u);
    ClickCell(W(), 1, TWinPoint(0, 1));
    TUserInput::Key(W(), 'V', ssCtrl);
    EXPECT_FALSE(L().GetRung(1)->HasInstruction(1052));
    ASSERT_NE(ElementAt(L(), 1, TWinPoint(0, 1)), nullptr);
    EXPECT_EQ(ElementAt(L(), 1, TWinPoint(0, 1))->GetOperand(0), "Q0000");
    for (int i = 0; i < L().GetRung(1)->GetItemsInContainer(); ++i)
        EXPECT_GE((*L().GetRung(1))[i]->GetInPos(0).x, 0);
}

TEST_F(SelectionAndCopy, DeletingARectangleTakesEveryElementItTouches)
{
    // One cell: the element at the cursor goes, as Delete Coil does.
    ClickCell(W(), 0, TWinPoint(1, 0));
    W().DeleteSelection();
    EXPECT_EQ(ElementAt(L(), 0, TWinPoint(1, 0)), nullptr);
    EXPECT_EQ(W().GetUndoCaption(), "&Undo Normally Closed delete");
    // Several: also the elements that stick out of it; the rails stay.
    DragCells(W(), 1, TWinPoint(0, 0), TWinPoint(1, 1));
    W().DeleteSelection();
    EXPECT_EQ(ElementAt(L(), 1, TWinPoint(0, 0)), nullptr);
    EXPECT_EQ(L().GetRung(1)->FindVerticalLineAt(TWinPoint(1, 1)), nullptr);
    EXPECT_NE(ElementAt(L(), 1, TWinPoint(0, 2)), nullptr);
    EXPECT_TRUE(L().GetRung(1)->HasInstruction(1036));
    EXPECT_TRUE(L().GetRung(1)->HasInstruction(1037));
    EXPECT_EQ(W().GetUndoCaption(), "&Undo coil array delete");
}

} // namespace
