// The XYFS coordinate dialogs driven as the user drives them: cells and row 2, typing into the
// grid, TAG/ADR, the OK rules over the points, the graph, and the Kvx line's instruction number
// and point count.
#include <functional>
#include <string>
#include <vector>

#include "../edit_test_support.h"
#include "dialogs/edit/tables/edit_xyfs.h"
#include "dialogs/edit/tables/kvx_xyfs_dialog.h"
#include "dialogs/edit/tables/xyfs_graph.h"
#include "elements/mnemonic.h"
#include "families/kvx/kvx_models.h"
#include "foundation/rung_parameters.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/recording_device.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "support/canvas_ops.h"

namespace {

using Strings = std::vector<std::string>;
// Instruction codes: Place builds an element from one of them, and a dialog accepted with OK
// returns the same one.
constexpr int kSrbXyfs = 1134, kKvxXyfs = 1206;

// Tags PTA, PTB, ... on D0101, D0102, ...
std::string Tag(int i)
{
    // Numbering starts at 1, so Tag(1) is "PTA" and Tag(9) is "PTI". Past 26 the character would
    // leave the letters.
    return std::string("PT") + char('A' + i - 1);
}

class XyfsDialogTest : public EditDialogTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the ladder and the symbol table used below are not
        // created here.
        EditDialogTest::SetUp();
        // A Lumivex PLC that takes every operand, so that the dialog's own rules are the ones tested.
        auto* lumivex = new TLenient<CTesrin>();
        // Set through the raw pointer before the next line hands ownership to the ladder; the
        // object must not be deleted here.
        lumivex->dataTypes = 2;   // Integer only, as the families that offer XYFS
        ladder->SetPlc(std::unique_ptr<CPlc>(lumivex));
        // Gives PTA on D0101 up to PTL on D0112. The extra zero below 10 keeps the numbers four
        // digits wide: 9 gives D0109 and 10 gives D0110.
        for (int i = 1; i <= 12; ++i)
            symbols->Add(Tag(i), "", "D01" + std::string(i < 10 ? "0" : "") + std::to_string(i));
        // FAR has an allocation number, so it passes the check for a missing one and fails only on
        // the range of the PLC.
        symbols->Add("FAR", "", "D9999");
    }

    // A basic XYFS with S1 and the coordinates from operand 2 on.
    CRungElement* PlaceXyfs(const Strings& coordinates, const std::string& s1 = "COUNT")
    {
        // Operand 0 is left as Place made it. Coordinates alternate X and Y, so the first pair
        // fills operands 2 and 3. Empty texts are stored as well, which lets a test build half
        // points and gaps.
        CRungElement* e = Place(kSrbXyfs);
        e->SetOperand(1, s1);
        for (std::size_t i = 0; i < coordinates.size(); ++i)
            e->SetOperand(int(i) + 2, coordinates[i]);
        return e;
    }

    int Run(CRungElement* element, std::function<void(EditXYConvertFormatDlg&)> script)
    {
        // The script plays the user while the dialog is open and has to end it. The result is the
        // instruction code after OK and 0 after Cancel.
        return Edit<EditXYConvertFormatDlg>(element, "EditXYConvertFormatDlg", script);
    }

    static Strings Operands(const CRungElement* e)
    {
        // A copy of the texts by value, so a list taken before a dialog run can be compared with
        // the element afterwards.
        Strings texts;
        for (int i = 0; i < e->nOperands(); ++i)
            texts.push_back(e->GetOperand(i));
        return texts;
    }
};

TEST_F(XyfsDialogTest, CellsShowTheCoordinatesAndRowTwoTheCurrentOne)
{
    CRungElement* e = PlaceXyfs({"PTA", "PTB", "PTC", "PTD"});
    const Strings before = Operands(e);
    EXPECT_EQ(Run(e, [](EditXYConvertFormatDlg& d) {
        EXPECT_EQ(d.Caption(), "XY Convert Format (XYFS)");
        EXPECT_TRUE(d.RdoType01->Visible());
        EXPECT_TRUE(d.RdoType01->Checked());
        // Five points on a Lumivex PLC.
        EXPECT_EQ(d.GrdCoordinates->RowCount(), 6);
        EXPECT_EQ(d.GrdCoordinates->Cells(0, 5), "P 4");
        EXPECT_EQ(d.GrdCoordinates->Cells(1, 0), "X");
        EXPECT_EQ(d.GrdCoordinates->Cells(1, 1), "PTA");
        // Cells takes the column first. Column 2, row 2 is operand 2 * 2 + 2 - 1 = 5, the fourth
        // coordinate, PTD.
        EXPECT_EQ(d.GrdCoordinates->Cells(2, 2), "PTD");
        EXPECT_EQ(d.Row(1).Tag->Text(), "COUNT");
        EXPECT_EQ(d.Row(1).Prompt->Caption(), "S1");
        EXPECT_EQ(d.Row(2).Tag->Text(), "PTA");
        EXPECT_EQ(d.Row(2).Prompt->Caption(), "X0");
        // Selecting a cell binds dialog row 2 to that operand: its tag, its allocation number and
        // its prompt all change together.
        TUserInput::SelectCell(*d.GrdCoordinates, 2, 2);
        EXPECT_EQ(d.Row(2).Tag->Text(), "PTD");
        EXPECT_EQ(d.Row(2).AllocationNumber->Text(), "D0104");
        EXPECT_EQ(d.Row(2).Prompt->Caption(), "Y1");
        TUserInput::Click(*d.CmdCancel);
    }), 0);
    // Moving through the cells must not write to the element when the dialog is cancelled.
    EXPECT_EQ(Operands(e), before);
    // Cell (column c, row r) is operand 2r + c - 1.
    EXPECT_EQ(TEditXYFS::CellOperand(1, 1), 2);
    // 2 * 3 + 2 - 1 = 7, the Y of point 2; its prompt index is one less than the operand number.
    EXPECT_EQ(TEditXYFS::CellOperand(2, 3), 7);
    EXPECT_EQ(TEditXYFS::GetCellPromptIndex(2, 3), 6);
}

TEST_F(XyfsDialogTest, OkChecksThePointsInOrder)
{
    // Points 0 and 1 are required, so there the empty cell itself is selected. From point 2 on, a
    // wholly empty point may end the table, and the cell selected is a filled one that has no
    // partner or follows a gap. With only Y of point 2 given that is column 2, row 3; with only X,
    // column 1, row 3.
    const struct {
        const char* name;
        Strings coordinates;
        const char* message;   // empty: accepted
        // Grid rows are one ahead of point numbers: the gap before point 3 is reported in row 4.
        int col, row;          // the cell selected on refusal
        const char* focus;
    } cases[] = {
        {"point 0 empty", {"", "", "PTC", "PTD"}, "Tag name is not assigned", 1, 1, "GrdCoordinates"},
        {"point 1 half", {"PTA", "PTB", "PTC", ""}, "Tag name is not assigned", 2, 2, "GrdCoordinates"},
        {"gap before point 3", {"PTA", "PTB", "PTC", "PTD", "", "", "PTG", "PTH"}, "Something is wrong with the operand", 1,
         4, "TxtOperand2Tag"},
        {"only Y of point 2", {"PTA", "PTB", "PTC", "PTD", "", "PTF"}, "Something is wrong with the operand", 2, 3,
         "TxtOperand2Tag"},
        {"only X of point 2", {"PTA", "PTB", "PTC", "PTD", "PTE", ""}, "Something is wrong with the operand", 1, 3,
         "TxtOperand2Tag"},
        {"no allocation number", {"PTA", "PTB", "PTC", "NOTAG"}, "Allocation number is not assigned", 2, 2,
         "GrdCoordinates"},
        // The allocation number is judged before the place in the table.
        {"no allocation number after the end", {"PTA", "PTB", "PTC", "PTD", "", "", "NOTAG", "PTH"},
         "Allocation number is not assigned", 1, 4, "TxtOperand2AllocationNumber"},
        {"beyond the Lumivex range", {"PTA", "PTB", "PTC", "PTD", "FAR", "PTF"}, "Allocation number 'D9999' is not valid for the selected PLC", 1, 3,
         "TxtOperand2AllocationNumber"},
    };
    // Each case places a fresh element, so a refusal in one cannot carry texts into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRungElement* e = PlaceXyfs(c.coordinates);
        const Strings before = Operands(e);
        // The log is kept between cases; without clearing it the count of one box below would fail
        // from the second case on.
        boxes.ClearLog();
        // Prepared before the script runs, since the box comes up inside the click on OK.
        boxes.Answer(mrOk);
        EXPECT_EQ(Run(e, [&](EditXYConvertFormatDlg& d) {
            TUserInput::Click(*d.CmdOK);
            // ASSERT leaves only the lambda, but that is enough to keep Last() from being read
            // when no box was shown.
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().text, c.message);
            EXPECT_EQ(boxes.Last().caption, "Error");
            EXPECT_EQ(d.GrdCoordinates->Col(), c.col);
            EXPECT_EQ(d.GrdCoordinates->Row(), c.row);
            EXPECT_EQ(Focused(d), c.focus);
            // A refused OK leaves the dialog open, so the script must close it, and Run then gives
            // 0.
            TUserInput::Click(*d.CmdCancel);
        }), 0);
        // The refusal must come before anything is written, even where the first points are good.
        EXPECT_EQ(Operands(e), before);
    }
}

TEST_F(XyfsDialogTest, ThreePointsLeaveEightOperandsConvertingAsInteger)
{
    // Ten coordinates go in, the last four empty. OK drops those two trailing points, leaving
    // operand 0, S1 and 3 * 2 coordinates: eight operands.
    CRungElement* e = PlaceXyfs({"PTA", "PTB", "PTC", "PTD", "PTE", "PTF", "", "", "", ""});
    EXPECT_EQ(Run(e, [](EditXYConvertFormatDlg& d) { TUserInput::Click(*d.CmdOK); }), kSrbXyfs);
    EXPECT_EQ(Operands(e), (Strings{"", "COUNT", "PTA", "PTB", "PTC", "PTD", "PTE", "PTF"}));
    CMnemonicList list;
    ASSERT_TRUE(e->AppendMnemonic(&list, "LOD"));
    // Stops the test before list[0] is read from an empty list.
    ASSERT_GE(list.size(), 1u);
    EXPECT_EQ(list[0]->GetMnemonic(), "XYFS(I)");
    EXPECT_EQ(list.size(), 8u);
}

TEST_F(XyfsDialogTest, TypingInACellFollowsIntoRowTwoAndIsCheckedWhenTheEditorCloses)
{
    CRungElement* e = PlaceXyfs({"PTA", "PTB", "PTC", "PTD"});
    EXPECT_EQ(Run(e, [&](EditXYConvertFormatDlg& d) {
        // Column 1, row 3 is operand 6, one past the last operand placed, so the typing adds a new
        // point.
        TUserInput::SelectCell(*d.GrdCoordinates, 1, 3);
        EXPECT_EQ(d.Row(2).Prompt->Caption(), "X2");
        // Typing opens the cell editor, and dialog row 2 follows before the editor is closed. PTI
        // is the ninth tag, hence D0109.
        TUserInput::Type(*d.GrdCoordinates, "PTI");
        EXPECT_TRUE(d.GrdCoordinates->EditorMode());
        EXPECT_EQ(d.Row(2).Tag->Text(), "PTI");
        EXPECT_EQ(d.Row(2).AllocationNumber->Text(), "D0109");
        TUserInput::Key(d, VK_RETURN);   // closes the editor, not the dialog
        EXPECT_FALSE(d.GrdCoordinates->EditorMode());
        EXPECT_EQ(d.GrdCoordinates->Cells(1, 3), "PTI");
        // Typing on into the Y cell, reached by the keys.
        TUserInput::Key(d, VK_RIGHT);
        TUserInput::Type(*d.GrdCoordinates, "PTJ");
        TUserInput::Key(d, VK_RETURN);
        // The right arrow moved from column 1 to column 2 of the same row, so the prompt goes from
        // X2 to Y2.
        EXPECT_EQ(d.Row(2).Prompt->Caption(), "Y2");
        // Leaving the grid checks the cell shown once more.
        TUserInput::Focus(*d.Row(1).Tag);
        // No box came up although X2 was closed while Y2 was still empty: the cell check looks at
        // one text, and the rule that points come in pairs waits for OK.
        EXPECT_EQ(boxes.Count(), 0u);
        TUserInput::Click(*d.CmdOK);
    }), kSrbXyfs);
    // The new pair lands in operands 6 and 7, and the earlier coordinates stay as they were.
    EXPECT_EQ(Operands(e), (Strings{"", "COUNT", "PTA", "PTB", "PTC", "PTD", "PTI", "PTJ"}));
}

TEST_F(XyfsDialogTest, TagAdrSwitchesTheCells)
{
    // Must be set before the dialog opens, as the first check expects the cells to start with
    // allocation numbers.
    ladder->GetLadderParameters()->SetShowAllocationNumber(true);
    // COUNT is the third coordinate, operand 4, and so appears in column 1, row 2.
    CRungElement* e = PlaceXyfs({"PTA", "PTB", "COUNT", "PTD"});
    Run(e, [](EditXYConvertFormatDlg& d) {
        // The cells show allocation numbers, then tags after the switch.
        EXPECT_EQ(d.GrdCoordinates->Cells(1, 2), "D0010");
        TUserInput::Click(*d.CmdSwitch);
        EXPECT_EQ(d.GrdCoordinates->Cells(1, 2), "COUNT");
        TUserInput::Click(*d.CmdSwitch);
        EXPECT_EQ(d.GrdCoordinates->Cells(1, 2), "D0010");
        TUserInput::SelectCell(*d.GrdCoordinates, 1, 2);
        // Row 2 has a field for each text, so it shows both, whichever of them the cells are
        // showing.
        EXPECT_EQ(d.Row(2).AllocationNumber->Text(), "D0010");
        EXPECT_EQ(d.Row(2).Tag->Text(), "COUNT");
        TUserInput::Click(*d.CmdCancel);
    });
}

TEST_F(XyfsDialogTest, AnEmptyFirstOperandIsRefusedOnTheNorvetSeriesOnly)
{
    // The four coordinates are valid, so the empty S1 is the only thing OK can refuse.
    CRungElement* e = PlaceXyfs({"PTA", "PTB", "PTC", "PTD"}, "");
    boxes.Answer(mrOk);
    EXPECT_EQ(Run(e, [&](EditXYConvertFormatDlg& d) {
        TUserInput::Click(*d.CmdOK);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, "Tag name is not assigned");
        TUserInput::Click(*d.CmdCancel);
    }), 0);

    // From here the same ladder has another PLC, so the second element must be placed after this
    // line.
    ladder->SetPlc(NewTamsel());
    CRungElement* kvx = Place(kKvxXyfs);
    for (int i = 0; i < 4; ++i)
        kvx->SetOperand(i + 2, Tag(i + 1));
    EXPECT_EQ(Edit<EditKVXXYConvertFormatDlg>(kvx, "EditKVXXYConvertFormatDlg",
                                              [](EditKVXXYConvertFormatDlg& d) {
                                                  // An empty row 1 does not stop OK here, and no
                                                  // answer to a box is prepared for this run.
                                                  EXPECT_EQ(d.Row(1).Tag->Text(), "");
                                                  TUserInput::Click(*d.CmdOK);
                                              }),
              kKvxXyfs);
    // The test set neither operand 0 nor operand 1. After OK they hold instruction number 0 and
    // the point count, 4 texts / 2 = 2.
    EXPECT_EQ(Operands(kvx), (Strings{"0", "2", "PTA", "PTB", "PTC", "PTD"}));
}

TEST_F(XyfsDialogTest, TheKvxLineChoosesTheInstructionNumberAndCountsThePoints)
{
    const struct {
        // A plain function pointer needs the exact return type, so the lambdas below spell out
        // unique_ptr<CPlc>.
        std::unique_ptr<CPlc> (*make)();
        int highest;
    } models[] = {
        {[]() -> std::unique_ptr<CPlc> { return NewTamsel(); }, 29},
        {[]() -> std::unique_ptr<CPlc> { return NewJorvanA(); }, 29},
        {[]() -> std::unique_ptr<CPlc> { return NewJorvanB(); }, 29},
        {[]() -> std::unique_ptr<CPlc> { return NewJorvanC(); }, 9},
        {[]() -> std::unique_ptr<CPlc> { return NewJorvanD(); }, 9},
    };
    for (const auto& model : models) {
        ladder->SetPlc(model.make());
        SCOPED_TRACE(ladder->GetPlc()->GetPlcName());
        CRungElement* e = Place(kKvxXyfs);
        // 15 exists where numbers run to 29 but not where they end at 9; there the dialog falls
        // back to 0.
        e->SetOperand(0, "15");
        // This count disagrees with the six coordinates set next. OK counts again and writes 6 / 2
        // = 3.
        e->SetOperand(1, "2");
        for (int i = 0; i < 6; ++i)
            e->SetOperand(i + 2, Tag(i + 1));
        const int result = Edit<EditKVXXYConvertFormatDlg>(e, "EditKVXXYConvertFormatDlg",
                                                           [&](EditKVXXYConvertFormatDlg& d) {
            EXPECT_EQ(d.GrpDataType->Caption(), "Instruction number");
            EXPECT_TRUE(d.GrpDataType->Visible());
            // Numbers start at 0, so the list has one entry more than the highest number, and the
            // index of an entry equals its number.
            ASSERT_EQ(d.CboDataTypeComboBox->Items().Count(), model.highest + 1);
            EXPECT_EQ(d.CboDataTypeComboBox->Items()[model.highest], std::to_string(model.highest));
            EXPECT_EQ(d.CboDataTypeComboBox->Text(), model.highest == 29 ? "15" : "0");
            EXPECT_EQ(d.RdoType01->Caption(), "XY Convert Format (XYFS)");
            // One heading row and 30 points, against five points on the Lumivex PLC.
            EXPECT_EQ(d.GrdCoordinates->RowCount(), 31);
            TUserInput::Select(*d.CboDataTypeComboBox, 7);
            TUserInput::Click(*d.CmdOK);
        });
        EXPECT_EQ(result, kKvxXyfs);
        // Index 7 was chosen, so operand 0 becomes "7" on every model, whatever it showed on
        // opening.
        EXPECT_EQ(Operands(e), (Strings{"7", "3", "PTA", "PTB", "PTC", "PTD", "PTE", "PTF"}));
    }
    // An odd count of texts gets an empty one; operand 1 counts the points.
    CRungElement* odd = Place(kKvxXyfs);
    // Fills operands 2 to 4, which leaves the last point without its Y: five operands in all.
    for (int i = 0; i < 3; ++i)
        odd->SetOperand(i + 2, Tag(i + 1));
    Edit<EditKVXXYConvertFormatDlg>(odd, "EditKVXXYConvertFormatDlg", [](EditKVXXYConvertFormatDlg& d) {
        ASSERT_EQ(d.GetElement()->nOperands(), 5);
        // Storing adds an empty sixth operand, and 4 texts / 2 gives the count "2".
        d.StoreOperands();
        EXPECT_EQ(d.GetElement()->nOperands(), 6);
        EXPECT_EQ(d.GetElement()->GetOperand(1), "2");
        TUserInput::Click(*d.CmdCancel);
    });
    // The padding was made on the dialog's own element, so after Cancel the placed one still has
    // five operands.
    EXPECT_EQ(odd->nOperands(), 5);
}

// A grid of the dialog's shape holding the points.
struct TPointGrid {
    // Column 0 and row 0 are left for headings as in the dialog; point i goes to row i + 1, so at
    // most 30 points fit.
    explicit TPointGrid(const std::vector<std::pair<std::string, std::string>>& points)
    {
        grid.SetColCount(3);
        grid.SetRowCount(31);
        for (std::size_t i = 0; i < points.size(); ++i) {
            grid.SetCells(1, int(i) + 1, points[i].first);
            grid.SetCells(2, int(i) + 1, points[i].second);
        }
    }
    TStringGrid grid{nullptr};
};

// Bounds are multiples of 100. X runs from the left and Y is flipped, as pixels count downwards.
// For -150, 5 on axes -200..100 and 0..100: x = 50 * 200 / 300 = 33 with the fraction cut off, y =
// (100 - 5) * 300 / 100 = 285. Without a usable point both axes stay at 0..100.
TEST(XyfsGraph, AxesRoundOutwardAndPointsMapToThePaintBox)
{
    const struct {
        std::vector<std::pair<std::string, std::string>> points;
        long minX, maxX, minY, maxY;
        // Holds only the points that could be read, in table order, so it can be shorter than the
        // list of points.
        std::vector<TPoint> pixels;   // on a 200 x 300 box
    } cases[] = {
        {{{"0", "0"}, {"50", "20"}, {"120", "250"}}, 0, 200, 0, 300, {{0, 300}, {50, 280}, {120, 50}}},
        {{{"-150", "5"}, {"50", "20"}}, -200, 100, 0, 100, {{33, 285}, {166, 240}}},
        {{{"PTA", "PTB"}, {"COUNT", "D10"}}, 0, 100, 0, 100, {}},
        // Not a number within 32 bits: left out like a tag.
        {{{"1-2", "5"}, {"99999999999", "5"}, {"+10", "-0"}, {"", "7"}}, 0, 100, 0, 100, {{20, 300}}},
        {{{"-2147483648", "2147483647"}}, -2147483700, -2147483500, 2147483600, 2147483700, {{52, 159}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points.front().first);
        TPointGrid points(c.points);
        // The layout needs only a grid and a box size, so it is tested without opening a window.
        const TXyfsGraphLayout layout = LayOutXyfsGraph(points.grid, 200, 300);
        EXPECT_EQ(layout.minX, c.minX);
        EXPECT_EQ(layout.maxX, c.maxX);
        EXPECT_EQ(layout.minY, c.minY);
        EXPECT_EQ(layout.maxY, c.maxY);
        EXPECT_EQ(layout.pixels, c.pixels);
    }
}

TEST_F(XyfsDialogTest, GraphDrawsThePointsInBlue)
{
    // Plain numbers stand in the operands here because the graph leaves out points given as tags.
    CRungElement* e = PlaceXyfs({"0", "0", "50", "20", "120", "250"});
    Run(e, [](EditXYConvertFormatDlg& d) {
        TCanvasOps lines;
        std::string axes;
        // Registered before the click on CmdGraph, since that click opens the graph as a modal
        // form and the script runs inside it.
        Headless().ExpectModal("XyfsGraph", [&](TForm& form) {
            auto& graph = static_cast<TXyfsGraph&>(form);
            EXPECT_EQ(graph.Caption(), "Graph");
            TRecordingDevice device;
            TCanvas canvas(&device);
            TUserInput::Paint(*graph.ImgGraph, canvas);
            // Copied to a variable outside the script, because the recording device ends with the
            // script.
            lines = OpsOfKind(device, TCanvasOpKind::Line);
            axes = graph.LblMinX->Caption() + ".." + graph.LblMaxX->Caption() + " " + graph.LblMinY->Caption() +
                   ".." + graph.LblMaxY->Caption();
            TUserInput::Click(*graph.CmdOK);
        });
        TUserInput::Click(*d.CmdGraph);
        EXPECT_EQ(axes, "0..200 0..300");
        // Scaled to this box the points are (0, 240), (64, 224) and (153, 40), as 120 * 256 / 200
        // = 153.6 loses its fraction. Three points make two lines, each starting where the last
        // one ended.
        const int w = 256, h = 240;
        // Each recorded line is compared together with its pen, so only the colour may differ from
        // a default pen.
        TPen blue;
        blue.SetColor(clBlue);
        EXPECT_EQ(lines, (TCanvasOps{LineOp(TPoint(0, h), TPoint(50 * w / 200, (300 - 20) * h / 300), blue),
                                     LineOp(TPoint(50 * w / 200, (300 - 20) * h / 300),
                                                         TPoint(120 * w / 200, (300 - 250) * h / 300), blue)}));
        TUserInput::Click(*d.CmdCancel);
    });
}

} // namespace
