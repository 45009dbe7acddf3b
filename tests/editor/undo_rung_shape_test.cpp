// Ctrl+Z gives back the rung as the user saw it, its shape included: the width an element in the
// last column added, and no line that the ladder file would not keep.
#include "dialogs/edit/enter_coil.h"
#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "families/plc_factory.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/editor_probe.h"

#include <set>
#include <string>
#include <vector>

using namespace editor_test;

namespace {

// The elements of a rung as the user sees them, in the grid's order.
std::vector<std::string> Elements(const CRung& rung)
{
    std::vector<std::string> shown;
    for (int i = 0; i < rung.GetItemsInContainer(); ++i)
        shown.push_back(std::to_string(rung[i]->GetCoilType()) + "@" + std::to_string(rung[i]->GetInPos(0).x) + "," +
                        std::to_string(rung[i]->GetInPos(0).y));
    return shown;
}

// A new program: one empty rung, two columns wide.
class UndoRungShape : public EditorTest {
public:
    void SetUp() override
    {
        EditorTest::SetUp();
        StartWith("Norvet");
    }
    TMDIChild& W() { return *Child(0); }
    CLadder& L() { return *W().GetLadder(); }
    std::string Bytes() { return DocumentBytes(L(), folder.File("snapshot.ldr")); }
    // An element with its first operand put straight into rung 0, the program then laid out and
    // taken as saved: its bytes.
    std::string WithElement(int coilType, TWinPoint at, const std::string& operand)
    {
        std::unique_ptr<CRungElement> e = MakeRungElement(coilType, at);
        e->SetOperand(0, operand);
        L().GetRung(0)->AddRungElement(std::move(e));
        L().RecalculateRungStartPixels();
        L().SetDirty(false);
        return Bytes();
    }
    // A horizontal line placed at `cell` of rung 0 from the popup, as the user does.
    void PlaceLineFromThePopup(TWinPoint cell)
    {
        W().SetCursorPosition(0, true, cell);
        const TWinPoint at = CellPoint(W(), 0, cell);
        TUserInput::RightClick(*W().ImgLadder, at.x, at.y);
        TUserInput::MenuClick(*W().MenuItem("PopupNorvet1016"));
    }
    // The program saved and opened again: its rung `index` as the window shows `rung`.
    void ExpectReopensAs(int index, const CRung& rung)
    {
        Bytes();
        CLadder back;
        back.SetPlc(CreatePlcByName("Norvet"));
        ASSERT_TRUE(back.ReadLadderFile(lftVarnolt, folder.File("snapshot.LDR")));
        EXPECT_EQ(Elements(*back.GetRung(index)), Elements(rung));
    }

    TStandInDialogs coil {{"TEditCoil"}};
};

TEST_F(UndoRungShape, AnElementInTheLastColumnIsTakenBackWithTheColumnItAdded)
{
    const struct {
        const char* name;
        void (*place)(UndoRungShape&);
    } rows[] = {
        {"by the tool bar and a click",
         [](UndoRungShape& t) {
             ChooseTool(t.W(), "InsOpen");
             ClickCell(t.W(), 0, TWinPoint(1, 0));
         }},
        {"by its name typed",
         [](UndoRungShape& t) {
             ClickCell(t.W(), 0, TWinPoint(1, 0));
             Headless().ExpectModal("EnterCoil", [](TForm& form) {
                 auto& dialog = static_cast<TEnterCoil&>(form);
                 TUserInput::Select(*dialog.LstCoilList, dialog.LstCoilList->Items().IndexOf("B"));
                 TUserInput::Click(*dialog.CmdOK);
             });
             TUserInput::Char(t.W(), 'b');
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        ASSERT_EQ(L().GetRung(0)->GetLadderColumns(), 2);
        const std::string before = Bytes();
        coil.Answer(Ok({"X0001"}));
        row.place(*this);
        ASSERT_NE(ElementAt(L(), 0, TWinPoint(1, 0)), nullptr);
        EXPECT_EQ(L().GetRung(0)->GetLadderColumns(), 3);
        TUserInput::Key(W(), 'Z', ssCtrl);
        EXPECT_EQ(L().GetRung(0)->GetLadderColumns(), 2);
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
        EXPECT_TRUE(Bytes() == before);
    }
}

// An instruction that stands at the right rail takes the place of the one there; Undo brings
// that one back (ADJ has no dialog: it is placed as soon as it is chosen by name).
TEST_F(UndoRungShape, AnInstructionAtTheRailIsTakenBackWithTheOneItReplaced)
{
    BuildPlant(W(), folder.File("plant.ldr"));
    const std::string before = Bytes();
    ASSERT_EQ(ElementAt(L(), 0, TWinPoint(5, 0))->GetOperand(0), "Q0000");
    ClickCell(W(), 0, TWinPoint(3, 0));
    Headless().ExpectModal("EnterCoil", [](TForm& form) {
        auto& dialog = static_cast<TEnterCoil&>(form);
        TUserInput::Select(*dialog.LstCoilList, dialog.LstCoilList->Items().IndexOf("ADJ"));
        TUserInput::Click(*dialog.CmdOK);
    });
    TUserInput::Char(W(), 'a');
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    ASSERT_NE(ElementAt(L(), 0, TWinPoint(5, 0)), nullptr);
    ASSERT_EQ(ElementAt(L(), 0, TWinPoint(5, 0))->GetCoilName(), "ADJ");
    TUserInput::Key(W(), 'Z', ssCtrl);
    EXPECT_TRUE(Bytes() == before);
    EXPECT_TRUE(TMDIChildProbe::UndoList(W()).IsEmpty());
}

// A line drawn with Shift and an arrow into the last column widens the rung, and an instruction
// that stands away from the rail (as a paste or another program leaves it) moves to the new rail
// with a line behind it: every cell then holds one line, not the drawn one twice, and Undo gives
// the rung back.
TEST_F(UndoRungShape, ALineDrawnIntoTheLastColumnIsLaidOnceAndTakenBack)
{
    CRung& rung = *L().GetRung(0);
    rung.SetLadderColumns(3);
    rung.SetLadderLines(2);
    rung.AddRungElement(MakeRungElement(1014, TWinPoint(0, 0)));   // END, away from the rail
    L().RecalculateRungStartPixels();
    L().SetDirty(false);
    const std::string before = Bytes();
    W().SetCursorPosition(0, true, TWinPoint(0, 1));
    TUserInput::Key(W(), VK_LEFT, ssShift);   // back to the end of the line above, drawing
    ASSERT_NE(ElementAt(L(), 0, TWinPoint(2, 0)), nullptr);
    EXPECT_EQ(ElementAt(L(), 0, TWinPoint(2, 0))->GetCoilType(), 1016);
    const std::vector<std::string> shown = Elements(rung);
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), shown.size()) << ::testing::PrintToString(shown);
    TUserInput::Key(W(), 'Z', ssCtrl);
    EXPECT_TRUE(Bytes() == before);
}

// A contact in the last column widens the rung and the rail moves right: the output next to it
// moves along with a line behind it; one further in on the same line (as a paste leaves it) stays
// where it is rather than landing on the other.
TEST_F(UndoRungShape, ARailMovedRightNeverStacksTwoOutputsInOneCell)
{
    CRung& rung = *L().GetRung(0);
    rung.SetLadderColumns(3);
    rung.SetLadderLines(2);
    for (const auto& [x, operand] : {std::pair(1, "Q0001"), std::pair(2, "Q0002")}) {
        std::unique_ptr<CRungElement> out = MakeRungElement(1003, TWinPoint(x, 0));
        out->SetOperand(0, operand);
        rung.AddRungElement(std::move(out));
    }
    L().RecalculateRungStartPixels();
    L().SetDirty(false);
    const std::string before = Bytes();
    coil.Answer(Ok({"X0001"}));
    ChooseTool(W(), "InsOpen");
    ClickCell(W(), 0, TWinPoint(2, 1));
    ASSERT_EQ(rung.GetLadderColumns(), 4);
    const std::vector<std::string> shown = Elements(rung);
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), shown.size()) << ::testing::PrintToString(shown);
    ASSERT_NE(ElementAt(L(), 0, TWinPoint(3, 0)), nullptr);
    EXPECT_EQ(ElementAt(L(), 0, TWinPoint(3, 0))->GetOperand(0), "Q0002");
    ASSERT_NE(ElementAt(L(), 0, TWinPoint(1, 0)), nullptr);
    EXPECT_EQ(ElementAt(L(), 0, TWinPoint(1, 0))->GetOperand(0), "Q0001");
    TUserInput::Key(W(), 'Z', ssCtrl);
    EXPECT_TRUE(Bytes() == before);
}

// A line drawn down the right rail is the rail itself: nothing is laid there that the ladder file
// would drop, so the program reopens as it was drawn.
TEST_F(UndoRungShape, ALineDrawnDownTheRightRailReopensAsDrawn)
{
    TUserInput::Key(W(), VK_INSERT, ssCtrl);   // a second ladder line
    ChooseTool(W(), "InsDrawline");
    DragCells(W(), 0, TWinPoint(2, 0), TWinPoint(2, 1));
    const CRung& rung = *L().GetRung(0);
    ASSERT_NE(ElementAt(L(), 0, TWinPoint(1, 0)), nullptr);   // along the line to the rail
    for (int i = 0; i < rung.GetItemsInContainer(); ++i)
        EXPECT_NE(rung[i]->GetCoilType(), 1035) << "a vertical line at column " << rung[i]->GetInPos(0).x;
    // Saved and opened again: the same rung.
    ASSERT_NO_FATAL_FAILURE(ExpectReopensAs(0, rung));
}

// A column deleted beside the right rail brings the rail to the vertical line at the column's left
// edge: the rail joins those lines itself, so the line goes with the column, and the program
// reopens as the window shows it. Undo gives the line and the column back.
TEST_F(UndoRungShape, AColumnDeletedBesideTheRailTakesTheLineAtItsEdgeAlong)
{
    BuildPlant(W(), folder.File("plant.ldr"));
    const std::string before = Bytes();
    W().SetCursorPosition(1, true, TWinPoint(5, 1));
    TUserInput::Key(W(), VK_UP, ssShift);   // a vertical line at the left edge of the last column
    ASSERT_EQ(L().GetCurrentInPos(), TWinPoint(5, 0));
    const CRung& rung = *L().GetRung(1);
    const auto lineAt = [&rung](int column) {
        for (int i = 0; i < rung.GetItemsInContainer(); ++i)
            if (rung[i]->GetCoilType() == 1035 && rung[i]->GetInPos(0).x == column)
                return true;
        return false;
    };
    ASSERT_TRUE(lineAt(5));
    TUserInput::Key(W(), VK_DELETE, ssShift);   // the last column deleted
    ASSERT_EQ(rung.GetLadderColumns(), 5);
    EXPECT_FALSE(lineAt(5)) << "a vertical line at the rail";
    ASSERT_NO_FATAL_FAILURE(ExpectReopensAs(1, rung));
    TUserInput::Key(W(), 'Z', ssCtrl);
    TUserInput::Key(W(), 'Z', ssCtrl);
    EXPECT_TRUE(Bytes() == before);
}

// A line placed from the popup between an output standing further in and the rail widens the rung:
// the output moves to the new rail with lines behind it, the placed line among them, and the cursor
// goes on to the next cell. Undo gives the rung back.
TEST_F(UndoRungShape, ALinePlacedBeforeTheRailBehindAnOutputStandingInIsLaidOnce)
{
    CRung& rung = *L().GetRung(0);
    rung.SetLadderColumns(3);
    const std::string before = WithElement(1003, TWinPoint(1, 0), "Q0001");
    PlaceLineFromThePopup(TWinPoint(2, 0));
    ASSERT_EQ(rung.GetLadderColumns(), 4);
    EXPECT_EQ(Elements(rung), (std::vector<std::string> {"1036@0,0", "1016@1,0", "1016@2,0", "1003@3,0", "1037@4,0"}));
    EXPECT_EQ(L().GetCurrentInPos(), TWinPoint(3, 0));
    TUserInput::Key(W(), 'Z', ssCtrl);
    EXPECT_TRUE(Bytes() == before);
}

// A cursor that stands in the rail's column (as one left there from a wider rung does) draws no
// vertical line down the rail with Shift+Down: the rail joins its lines itself, and the ladder
// file would drop the line, so the program reopens as the window shows it.
TEST_F(UndoRungShape, ShiftDownAtTheRailDrawsNoLineThere)
{
    for (const int lines : {1, 2}) {
        SCOPED_TRACE(lines);
        TearDown();
        SetUp();
        CRung& rung = *L().GetRung(0);
        rung.SetLadderLines(static_cast<unsigned short>(lines));
        L().RecalculateRungStartPixels();
        L().SetCurrentInPos(TWinPoint(rung.GetLadderColumns(), 0));
        TUserInput::Key(W(), VK_DOWN, ssShift);
        for (int i = 0; i < rung.GetItemsInContainer(); ++i)
            EXPECT_FALSE(rung[i]->GetCoilType() == 1035 && rung[i]->GetInPos(0).x >= rung.GetLadderColumns())
                << "a vertical line at column " << rung[i]->GetInPos(0).x;
        ASSERT_NO_FATAL_FAILURE(ExpectReopensAs(0, rung));
    }
}

// With the rail fixed, a line placed in the last column wraps to the start of the line below; where
// an element already stands there the wrap is given up: the line stays where it was placed, and
// Undo takes it back.
TEST_F(UndoRungShape, ALineThatCannotWrapStaysInTheLastColumn)
{
    L().GetLadderParameters()->SetRprFixed(true);
    L().GetLadderParameters()->SetRprColumn(3);
    CRung& rung = *L().GetRung(0);
    rung.SetLadderColumns(3);
    rung.SetLadderLines(2);
    const std::string before = WithElement(1001, TWinPoint(1, 1), "X0001");
    PlaceLineFromThePopup(TWinPoint(2, 0));
    const CRung& now = *L().GetRung(0);
    EXPECT_EQ(Elements(now), (std::vector<std::string> {"1036@0,0", "1016@2,0", "1037@3,0", "1001@1,1"}));
    while (!TMDIChildProbe::UndoList(W()).IsEmpty())
        TUserInput::Key(W(), 'Z', ssCtrl);
    EXPECT_TRUE(Bytes() == before);
}

}   // namespace
