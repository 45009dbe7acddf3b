// The mouse on the ladder image: line drawing and erasing, clicks in the margin and right of the
// last cell, right clicks and their popup, double clicks, and what a click does while a port
// monitors.
#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "editor/palette_table.h"
#include "editor/tool_table.h"
#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "platform/ui/user_input.h"
#include "platform/system/ini_file.h"
#include "sim/sim_link.h"
#include "support/ui_recorder.h"
#include "support/settings_file.h"
#include "support/editor_probe.h"
#include "support/editor_views.h"

using namespace editor_test;

namespace {

class MouseGestures : public PlantTest {
protected:
    void SetUp() override
    {
        PlantTest::SetUp();
        // Rung 3: six empty columns on three lines.
        L().AppendRung();
        L().GetRung(3)->SetLadderColumns(6);
        L().GetRung(3)->SetLadderLines(3);
        L().RecalculateRungStartPixels();
    }
    bool HasLine(int rung, int coilType, TWinPoint at)
    {
        const CRung& r = *L().GetRung(static_cast<unsigned short>(rung));
        for (int i = 0; i < r.GetItemsInContainer(); ++i)
            if (r[i]->GetCoilType() == coilType && r[i]->GetInPos(0) == at)
                return true;
        return false;
    }
    int Count(int rung, int coilType)
    {
        const CRung& r = *L().GetRung(static_cast<unsigned short>(rung));
        int n = 0;
        for (int i = 0; i < r.GetItemsInContainer(); ++i)
            n += r[i]->GetCoilType() == coilType ? 1 : 0;
        return n;
    }
};

constexpr int kH = 1016, kV = 1035;

TEST_F(MouseGestures, LineToolDrawsAlongTheBandAndEraseToolRemovesAlongALineOrAColumn)
{
    struct TCase {
        const char* name;
        const char* tool;
        int rung;
        TWinPoint from, to;
        std::vector<std::pair<int, TWinPoint>> present, absent;
        int lines;         // the rung's line count afterwards
        int records;       // undo records left
    } cases[] = {
        {"drag (1,0) to (4,2)", "InsDrawline", 3, {1, 0}, {4, 2},
         {{kH, {1, 0}}, {kH, {2, 0}}, {kH, {3, 0}}, {kV, {4, 0}}, {kV, {4, 1}}}, {{kH, {4, 0}}, {kV, {4, 2}}}, 3, 1},
        {"click without a move", "InsDrawline", 3, {2, 1}, {2, 1}, {}, {{kH, {2, 1}}}, 3, 0},
        {"drag below the last line", "InsDrawline", 3, {1, 1}, {1, 4}, {{kV, {1, 1}}, {kV, {1, 3}}}, {}, 5, 1},
        {"erase along a line", "InsErase", 0, {2, 0}, {4, 0}, {}, {{kH, {2, 0}}, {kH, {3, 0}}, {kH, {4, 0}}}, 2, 1},
        {"erase down a column", "InsErase", 1, {1, 1}, {1, 2}, {}, {{kV, {1, 1}}}, 3, 1},
        {"erase over lines and columns", "InsErase", 0, {2, 0}, {3, 1}, {{kH, {2, 0}}, {kH, {3, 0}}}, {}, 2, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ChooseTool(W(), c.tool);
        DragCells(W(), c.rung, c.from, c.to);
        for (const auto& [type, at] : c.present)
            EXPECT_TRUE(HasLine(c.rung, type, at)) << type << " at " << at.x << "," << at.y;
        for (const auto& [type, at] : c.absent)
            EXPECT_FALSE(HasLine(c.rung, type, at)) << type << " at " << at.x << "," << at.y;
        EXPECT_EQ(L().GetRung(static_cast<unsigned short>(c.rung))->GetLadderLines(), c.lines);
        EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), c.records);
        EXPECT_FALSE(TMDIChildProbe::IsLineDrawing(W()));
        // Both tools stay chosen for the next gesture.
        EXPECT_EQ(ChosenTool(W()), std::string(c.tool) == "InsErase" ? kEraseTool : kLineDrawTool);
    }
}

TEST_F(MouseGestures, TheRubberBandFollowsTheDragAndThePaintShowsIt)
{
    ChooseTool(W(), "InsDrawline");
    const TWinPoint a = CellPoint(W(), 3, TWinPoint(1, 0));
    const TWinPoint b = CellPoint(W(), 3, TWinPoint(4, 2));
    TUserInput::MouseDown(*W().ImgLadder, mbLeft, 0, a.x, a.y);
    EXPECT_TRUE(TMDIChildProbe::IsLineDrawing(W()));
    TUserInput::MouseMove(*W().ImgLadder, ssLeft, b.x, b.y);
    EXPECT_EQ(TMDIChildProbe::LineStartPixel(W()), W().PixelOfGridPoint(1, 0));
    EXPECT_EQ(TMDIChildProbe::LineEndPixel(W()), W().PixelOfGridPoint(4, 2));
    EXPECT_EQ(W().StatusBar->Panels(TMDIChild::spRungInfo).Text(), "03: " +
              std::string(L().GetRung(3)->GetStartLineNumber() + 2 < 10 ? "00" : "0") +
              std::to_string(L().GetRung(3)->GetStartLineNumber() + 2) + ",05");
    TUserInput::MouseUp(*W().ImgLadder, mbLeft, 0, b.x, b.y);
    EXPECT_FALSE(TMDIChildProbe::IsLineDrawing(W()));
}

TEST_F(MouseGestures, ClicksInTheMarginAndRightOfTheLastCell)
{
    // The margin selects the rung; with Shift the rung selection grows.
    TWinPoint margin = MarginPoint(W(), 1, 0);
    TUserInput::ClickAt(*W().ImgLadder, margin.x, margin.y);
    EXPECT_EQ(TMDIChildProbe::GetSelectionKind(W()), 1);
    EXPECT_EQ(TMDIChildProbe::FirstSelectedRung(W()), 1);
    EXPECT_EQ(TMDIChildProbe::LastSelectedRung(W()), 1);
    margin = MarginPoint(W(), 3, 0);
    TUserInput::ClickAt(*W().ImgLadder, margin.x, margin.y, ssShift);
    EXPECT_EQ(TMDIChildProbe::FirstSelectedRung(W()), 1);
    EXPECT_EQ(TMDIChildProbe::LastSelectedRung(W()), 3);
    EXPECT_TRUE(L().GetRung(2)->IsRungSelected());

    // Right of the last cell: without a tool the cursor goes to the line's last cell ...
    const int beeps = Recorder().Beeps();
    ClickCell(W(), 0, TWinPoint(8, 1));
    EXPECT_EQ(L().GetCurrentRungIndex(), 0);
    EXPECT_EQ(L().GetCurrentInPos(), TWinPoint(5, 1));
    // ... with an instruction tool it only beeps, and the tool stays; the cursor goes there too,
    // from a rung whose cell that rung does not have.
    ChooseTool(W(), "InsOpen");
    W().SetCursorPosition(1, true, TWinPoint(3, 2));
    ClickCell(W(), 0, TWinPoint(8, 1));
    EXPECT_EQ(Recorder().Beeps(), beeps + 1);
    EXPECT_EQ(ChosenTool(W()), 1001);
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 0);
    EXPECT_EQ(L().GetCurrentRungIndex(), 0);
    EXPECT_EQ(L().GetCurrentInPos(), TWinPoint(5, 1));

    // Below the last line of the last rung there is no cell: the tool beeps and nothing lands on
    // the rung's last line; without a tool the click selects nothing.
    const std::string before = DocumentBytes(L(), folder.File("snapshot.ldr"));
    ClickCell(W(), 3, TWinPoint(0, 4));
    EXPECT_EQ(Recorder().Beeps(), beeps + 2);
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 0);
    EXPECT_TRUE(DocumentBytes(L(), folder.File("snapshot.ldr")) == before);
    ChooseTool(W(), "InsArrow");
    ClickCell(W(), 3, TWinPoint(1, 5));
    EXPECT_EQ(TMDIChildProbe::FirstSelectedRung(W()), -1);
    EXPECT_TRUE(DocumentBytes(L(), folder.File("snapshot.ldr")) == before);
}

// A press below the last line of the last rung lands nowhere: the cursor stays in its own rung and
// cell, with or without Shift, rather than standing in the last rung on a line it does not have
// (where Shift and an arrow would then draw).
TEST_F(MouseGestures, APressBelowTheLastRungLeavesTheCursorWhereItWas)
{
    L().GetRung(3)->SetLadderLines(1);
    L().RecalculateRungStartPixels();
    for (const TShiftState shift : {TShiftState(0), TShiftState(ssShift)}) {
        SCOPED_TRACE(shift);
        W().SetCursorPosition(1, true, TWinPoint(2, 2));
        ClickCell(W(), 3, TWinPoint(2, 2), shift);
        EXPECT_EQ(L().GetCurrentRungIndex(), 1);
        EXPECT_EQ(L().GetCurrentInPos(), TWinPoint(2, 2));
    }
}

// A drag down the margin selects the rungs it passes, and the cursor goes along into a cell of
// the rung under the mouse: a shorter rung has no line where the cursor stood.
TEST_F(MouseGestures, ADragDownTheMarginTakesTheCursorIntoACellOfEachRung)
{
    const TWinPoint a = MarginPoint(W(), 1, 2), b = MarginPoint(W(), 2, 0);
    TUserInput::MouseDown(*W().ImgLadder, mbLeft, 0, a.x, a.y);
    TUserInput::MouseMove(*W().ImgLadder, ssLeft, b.x, b.y);
    TUserInput::MouseUp(*W().ImgLadder, mbLeft, 0, b.x, b.y);
    EXPECT_EQ(TMDIChildProbe::GetSelectionKind(W()), 1);
    EXPECT_EQ(TMDIChildProbe::FirstSelectedRung(W()), 1);
    EXPECT_EQ(TMDIChildProbe::LastSelectedRung(W()), 2);
    EXPECT_EQ(L().GetCurrentRungIndex(), 2);
    EXPECT_EQ(L().GetCurrentInPos(), TWinPoint(0, 0));
}

TEST_F(MouseGestures, RightClicksKeepOrMoveTheSelectionAndOpenTheFamilysPopup)
{
    DragCells(W(), 0, TWinPoint(1, 0), TWinPoint(3, 1));
    ASSERT_EQ(W().GetSelectionOrigin(), TWinPoint(1, 0));
    ChooseTool(W(), "InsOpen");
    TWinPoint inside = CellPoint(W(), 0, TWinPoint(2, 1));
    TUserInput::RightClick(*W().ImgLadder, inside.x, inside.y);
    EXPECT_EQ(TMDIChildProbe::SelectionCornerB(W()), TWinPoint(3, 1));   // kept
    EXPECT_EQ(ChosenTool(W()), 0);                        // a right click drops the tool
    ASSERT_FALSE(Recorder().PopupLog().empty());
    EXPECT_EQ(Recorder().PopupLog().back().first, "PopupNorvet");

    TWinPoint outside = CellPoint(W(), 1, TWinPoint(4, 2));
    TUserInput::RightClick(*W().ImgLadder, outside.x, outside.y);
    EXPECT_EQ(L().GetCurrentRungIndex(), 1);
    EXPECT_EQ(L().GetCurrentInPos(), TWinPoint(4, 2));
    EXPECT_EQ(TMDIChildProbe::FirstSelectedRung(W()), 1);
    EXPECT_EQ(W().GetSelectionOrigin(), TWinPoint(4, 2));
    // With Shift a right click elsewhere extends the selection.
    outside = CellPoint(W(), 1, TWinPoint(2, 1));
    TUserInput::MouseDown(*W().ImgLadder, mbRight, ssShift, outside.x, outside.y);
    TUserInput::MouseUp(*W().ImgLadder, mbRight, ssShift, outside.x, outside.y);
    EXPECT_EQ(W().GetSelectionOrigin(), TWinPoint(2, 1));
    EXPECT_EQ(TMDIChildProbe::SelectionCornerB(W()), TWinPoint(4, 2));
}

TEST_F(MouseGestures, DoubleClicksOnACommentOpenTheCommentEditorAndOnAnEmptyCellNothing)
{
    TStandInDialogs coil({"TEditCoil"});
    int commentEditors = 0;
    Headless().ExpectModal("RungComment", [&](TForm& form) {
        ++commentEditors;
        TUserInput::CloseBox(form);
    });
    const TWinPoint comment = CommentPoint(W(), 1);
    TUserInput::DoubleClick(*W().ImgLadder, comment.x, comment.y);
    EXPECT_EQ(commentEditors, 1);
    DoubleClickCell(W(), 3, TWinPoint(3, 1));   // an empty cell: nothing to edit
    EXPECT_EQ(coil.Runs(), 0);
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 0);
    // The press that follows a double click does nothing by itself.
    EXPECT_EQ(L().GetCurrentRungIndex(), 3);
}

TEST_F(MouseGestures, WhileAPortMonitorsClicksOnlyMoveTheCursorAndTheClipboardAndUndoAreIdle)
{
    TSimLink link(1);
    TearDown();
    EditorTest::SetUp();
    SetIniFileNameOverride(link.IniFile());
    ASSERT_TRUE(IniWriteString(link.IniFile(), "Preferences", "Default PLC", "Norvet"));
    Start({}, true);
    BuildPlant(W(), folder.File("plant.ldr"));
    TWinPoint margin = MarginPoint(W(), 0, 0);
    TUserInput::ClickAt(*W().ImgLadder, margin.x, margin.y);   // a rung, selected before
    TUserInput::Key(W(), 'C', ssCtrl);
    ASSERT_NE(frame->GetCopyBuffer(), nullptr);
    // An edit made before monitoring starts: its undo waits until monitoring ends, for the live
    // values are drawn on the elements as they stand.
    ClickCell(W(), 0, TWinPoint(0, 1));
    TUserInput::Key(W(), VK_DELETE);
    ASSERT_EQ(ElementAt(L(), 0, TWinPoint(0, 1)), nullptr);
    L().SetDirty(false);
    ChooseTool(W(), "InsOpen");
    // Monitoring as Online > Monitor starts it: the program's PLC registered on its port.
    frame->RegisterNetworkPlc(0, 0, W().GetPlc());
    frame->SetMonitoring(0, true);
    ASSERT_TRUE(frame->IsPortMonitoring(0));
    TUserInput::Key(W(), 'Z', ssCtrl);
    EXPECT_EQ(ElementAt(L(), 0, TWinPoint(0, 1)), nullptr);
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 1);
    W().Edit1Click();
    EXPECT_FALSE(W().MenuItem("MenuUndo1")->Enabled());

    ClickCell(W(), 1, TWinPoint(3, 0));   // no dialog opens: no stand-in is needed
    EXPECT_EQ(L().GetCurrentRungIndex(), 1);
    EXPECT_EQ(L().GetCurrentInPos(), TWinPoint(3, 0));
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 1);
    const int rungs = L().GetItemsInContainer();
    W().CutSelection();
    W().PasteCopyBuffer();
    EXPECT_EQ(L().GetItemsInContainer(), rungs);
    EXPECT_FALSE(L().IsDirty());
    const TWinPoint at = CellPoint(W(), 1, TWinPoint(3, 0));
    TUserInput::RightClick(*W().ImgLadder, at.x, at.y);
    EXPECT_EQ(Recorder().PopupLog().back().first, "PopMonitorMenu");
    frame->SetMonitoring(0, false);
    TUserInput::Key(W(), 'Z', ssCtrl);
    ASSERT_NE(ElementAt(L(), 0, TWinPoint(0, 1)), nullptr);
    EXPECT_EQ(ElementAt(L(), 0, TWinPoint(0, 1))->GetOperand(0), "I0002");
}

TEST(ToolTable, EveryPaletteToolPlacesAnInstructionOrIsALineTool)
{
    for (const TPaletteButton& button : PaletteButtons()) {
        if (button.toolId == 0 || button.toolId == kLineDrawTool || button.toolId == kEraseTool)
            continue;
        EXPECT_NE(ToolCoilType(button.toolId, nullptr), 0) << button.buttonId;
    }
    EXPECT_EQ(ToolCoilType(1016, nullptr), 1052);
    EXPECT_EQ(ToolCoilType(1088, nullptr), 1209);
    for (int unlisted : {1019, 1020, 1026, 1033, 1071, 1075, 1101, 1126, 1136})
        EXPECT_EQ(ToolCoilType(unlisted, nullptr), 0) << unlisted;
}

} // namespace
