// An edit takes out nothing the user did not point at, or says why it does nothing: a paste that
// would take out or cover an element not pasted at is refused with a box naming the cells (the
// cell pasted at is typed over, as typing there replaces its element); Delete Line on a line that
// holds part of a taller instruction is refused; line and column commands keep the wire of lines
// of many cells; a piece of vertical line drawn over a box comes back with its block; at a fixed
// rail a column command changes only its own rung and the column the cursor stands in. A command
// that asks a question after changing the program looks at the window again once it is answered.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "dialogs/edit/enter_coil.h"
#include "fix_columns_view.h"
#include "foundation/format.h"
#include "ladder/rung_strings.h"
#include "ladder/symbol_table.h"
#include "support/editor_probe.h"
#include "support/scripted_message_boxes.h"

using namespace editor_test;
using namespace random_rungs;
using namespace fix_columns_test;

namespace {

constexpr int kSfr = 1024;
constexpr int kMoveBox = 1052;

class EditsTakeNothing : public FixColumnsView {
protected:
    TMDIChild* OpenProgram(const std::vector<TDrawnRung>& rungs, const std::string& name, bool fixed = false,
                           const char* model = "Norvet")
    {
        FixRail(fixed);
        TPalette palette = FamilyPalettes()[0];
        palette.model = model;
        return Open(WriteProgram(palette, rungs, name));
    }

    static TDrawnRung Rung(std::vector<TCell> cells, int rail, int lines)
    {
        TDrawnRung rung;
        rung.cells = std::move(cells);
        std::sort(rung.cells.begin(), rung.cells.end());
        rung.rail = rail;
        rung.lines = lines;
        return rung;
    }

    // The issue's rung: I0000 into counter C009 (preset 5) with I0001 on its reset line, and a
    // third line of I0002 and M0000 right below the counter, the rail at column 2.
    static TDrawnRung CounterAboveOutput()
    {
        return Rung({{kContact, TWinPoint(0, 0), {"I0000"}},
                     {kCounter, TWinPoint(1, 0), {"C009", "5"}},
                     {kContact, TWinPoint(0, 1), {"I0001"}},
                     {kContact, TWinPoint(0, 2), {"I0002"}},
                     {kOutput, TWinPoint(1, 2), {"M0000"}}},
                    2, 3);
    }

    static void Menu(TMDIChild& w, const char* item)
    {
        TUserInput::OpenMenu(*w.MenuItem("Edit1"));
        TUserInput::MenuClick(*w.MenuItem(item));
    }

    // The pieces of line rung `r` draws: across from (x, y) to (x + 1, y), down from (x, y) to
    // (x, y + 1).
    static std::set<std::pair<int, int>> Pieces(TMDIChild& w, int r, int type)
    {
        std::set<std::pair<int, int>> pieces;
        const CRung& rung = *w.GetLadder()->GetRung(static_cast<unsigned short>(r));
        for (int k = 0; k < rung.GetItemsInContainer(); ++k) {
            const CRungElement& e = *rung[k];
            if (e.GetCoilType() != type)
                continue;
            const TWinPoint in = e.GetInPos(0), out = e.GetOutPos();
            if (type == kWire)
                for (int x = in.x; x < out.x; ++x)
                    pieces.emplace(x, in.y);
            else
                for (int y = in.y; y < out.y; ++y)
                    pieces.emplace(in.x, y);
        }
        return pieces;
    }

    // The cell of the element of that operand in rung `r`.
    static TWinPoint CellOf(TMDIChild& w, int r, const std::string& operand)
    {
        const CRung& rung = *w.GetLadder()->GetRung(static_cast<unsigned short>(r));
        for (int k = 0; k < rung.GetItemsInContainer(); ++k)
            if (rung[k]->nOperands() > 0 && rung[k]->GetOperand(0) == operand)
                return rung[k]->GetInPos(0);
        ADD_FAILURE() << operand << " is not in rung " << r;
        return TWinPoint(-1, -1);
    }

    // The instructions of those coil types at those cells, as the boxes list them.
    static std::string Instructions(std::vector<std::pair<int, TWinPoint>> parts)
    {
        std::string text;
        for (const auto& [type, c] : parts) {
            const std::string name = MakeRungElement(static_cast<uint16_t>(type), TWinPoint(0, 0))->GetCoilName();
            text += (text.empty() ? "" : "; ") + FormatText(LoadResString(9041), FormatText(LoadResString(9046), name), c.x, c.y);
        }
        return text;
    }

    int Records(TMDIChild& w) { return TMDIChildProbe::UndoList(w).Count(); }
};

// Blocks cut or copied and pasted at a cell, as the user does it (a click, Shift and a click,
// Ctrl+X or Ctrl+C, a click, Ctrl+V): what holds the cell pasted at is typed over; a copy that
// would take out anything else is refused with a box naming its cells, and nothing changes.
TEST_F(EditsTakeNothing, APasteTakesOutNothingButWhatItIsPastedAt)
{
    StartWith("Norvet");
    // Two contacts, each into an output.
    const TDrawnRung twoLines = Rung({{kContact, TWinPoint(0, 0), {"I0000"}},
                                      {kOutput, TWinPoint(1, 0), {"M0001"}},
                                      {kContact, TWinPoint(0, 1), {"I0001"}},
                                      {kOutput, TWinPoint(1, 1), {"M0002"}}},
                                     2, 2);
    const struct {
        const char* name;
        int rung;
        TWinPoint from, to;   // the cells selected
        bool cut;
        TWinPoint at;         // the cell pasted at
        std::string refused;  // the box's cells, or empty: pasted
        // Where the cell pasted at holds a copy: its operand.
        std::string there;
    } rows[] = {
        {"the counter cut from its lower cell, pasted there", 0, {1, 1}, {1, 1}, true, {1, 1},
         Instructions({{kOutput, {1, 2}}}), ""},
        {"a contact pasted on a contact's cell", 0, {0, 1}, {0, 1}, false, {0, 2}, "", "I0001"},
        {"two contacts, the second onto another contact", 0, {0, 1}, {0, 2}, false, {0, 0}, Instructions({{kContact, {0, 1}}}), ""},
        {"a contact and its output, the output onto another output", 1, {0, 0}, {1, 0}, false, {0, 1},
         Instructions({{kOutput, {1, 1}}}), ""},
        {"a contact and its output pasted over themselves", 1, {0, 0}, {1, 0}, false, {0, 0}, "", "I0000"},
    };
    TMDIChild* w = OpenProgram({CounterAboveOutput(), twoLines}, "pastes");
    ASSERT_TRUE(w);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> opened = Drawn(*w->GetLadder());
        const int records = Records(*w);
        ClickCellInView(*w, row.rung, row.from);
        if (row.to != row.from)
            ClickCellInView(*w, row.rung, row.to, ssShift);
        TUserInput::Key(*w, row.cut ? 'X' : 'C', ssCtrl);
        const std::vector<std::string> cut = Drawn(*w->GetLadder());
        ClickCellInView(*w, row.rung, row.at);
        boxes.ClearLog();
        if (!row.refused.empty())
            boxes.Answer(mrOk);
        TUserInput::Key(*w, 'V', ssCtrl);
        if (!row.refused.empty()) {
            ASSERT_EQ(boxes.Log().size(), 1u);
            EXPECT_EQ(boxes.Log().front().text, FormatText(LoadResString(9040), row.refused));
            EXPECT_EQ(Drawn(*w->GetLadder()), cut);
        } else {
            EXPECT_TRUE(boxes.Log().empty());
            const CRungElement* e = w->GetLadder()->GetRung(static_cast<unsigned short>(row.rung))->FindElementAt(row.at);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->GetOperand(0), row.there);
        }
        EXPECT_TRUE(w->GetLadder()->GetRung(static_cast<unsigned short>(row.rung))->CellsHeldTwice().empty());
        while (Records(*w) > records)
            TUserInput::Key(*w, 'Z', ssCtrl);
        EXPECT_EQ(Drawn(*w->GetLadder()), opened);
    }
}

// With the rail fixed, a contact pasted beyond the rail widens the rung, which is laid out again
// for the rail: where that layout would take out an output (the contact lands where the output
// would move to), nothing is pasted and the box names the output's cell.
TEST_F(EditsTakeNothing, APasteTheRailsLayoutWouldTakeAnInstructionOutOfIsRefused)
{
    StartWith("Norvet");
    // Contacts into five outputs in parallel at the rail.
    const TDrawnRung outputs = Rung({{kContact, TWinPoint(0, 0), {"M0005"}},
                                     {kContact, TWinPoint(1, 0), {"I0001"}},
                                     {kContact, TWinPoint(2, 0), {"M0004"}},
                                     {kClosedContact, TWinPoint(3, 0), {"I0000"}},
                                     {kDrop, TWinPoint(3, 0)},
                                     {kContact, TWinPoint(4, 0), {"I0000"}},
                                     {kDrop, TWinPoint(4, 0)},
                                     {kOutput, TWinPoint(5, 0), {"M0017"}},
                                     {kDrop, TWinPoint(5, 0)},
                                     {kContact, TWinPoint(3, 1), {"M0005"}},
                                     {kContact, TWinPoint(4, 1), {"M0004"}},
                                     {kOutput, TWinPoint(5, 1), {"M0015"}},
                                     {kDrop, TWinPoint(5, 1)},
                                     {kOutput, TWinPoint(5, 2), {"M0010"}},
                                     {kDrop, TWinPoint(5, 2)},
                                     {kOutput, TWinPoint(5, 3), {"Q0001"}},
                                     {kDrop, TWinPoint(5, 3)},
                                     {kOutput, TWinPoint(5, 4), {"M0012"}}},
                                    6, 5);
    TMDIChild* w = OpenProgram({outputs}, "beyond", true);
    ASSERT_TRUE(w);
    const std::vector<std::string> opened = Drawn(*w->GetLadder());
    ClickCellInView(*w, 0, TWinPoint(0, 1));
    ClickCellInView(*w, 0, TWinPoint(3, 1), ssShift);
    TUserInput::Key(*w, 'C', ssCtrl);
    ClickCellInView(*w, 0, TWinPoint(4, 0));
    boxes.ClearLog();
    boxes.Answer(mrOk);
    TUserInput::Key(*w, 'V', ssCtrl);
    ASSERT_EQ(boxes.Log().size(), 1u);
    EXPECT_EQ(boxes.Log().front().text, FormatText(LoadResString(9040), Instructions({{kOutput, {5, 0}}})));
    EXPECT_EQ(Drawn(*w->GetLadder()), opened);
}

// A vertical line drawn in pieces past a box, one piece starting inside the box (as another
// writer may draw it): a block of cells holding that piece, cut and pasted back where it was,
// gives back the drawing as it was, cell for cell, with the rail free and fixed.
TEST_F(EditsTakeNothing, ALinePieceDrawnOverABoxComesBackWithItsBlock)
{
    StartWith("Norvet");
    const std::vector<std::string> moves = {"", "D0000", "D0001", "1"};
    const TDrawnRung rung = Rung({{kContact, TWinPoint(0, 0), {"I0000"}},
                                  {kWire, TWinPoint(1, 0), {}, 9},
                                  {kContact, TWinPoint(0, 1), {"I0001"}},
                                  {kWire, TWinPoint(1, 1), {}, 5},
                                  {kMoveBox, TWinPoint(6, 1), moves},
                                  {kContact, TWinPoint(0, 2), {"I0002"}},
                                  {kWire, TWinPoint(1, 2), {}, 5},
                                  {kMoveBox, TWinPoint(6, 2), moves},
                                  {kDrop, TWinPoint(8, 0), {}, 1},
                                  {kDrop, TWinPoint(8, 1), {}, 1},
                                  {kDrop, TWinPoint(8, 2), {}, 2},
                                  {kDrop, TWinPoint(8, 4), {}, 1},
                                  {kContact, TWinPoint(0, 5), {"I0003"}},
                                  {kWire, TWinPoint(1, 5), {}, 7},
                                  {kOutput, TWinPoint(9, 5), {"M0000"}}},
                                 10, 6);
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "rail fixed" : "rail free");
        TMDIChild* w = OpenProgram({rung}, fixed ? "over-box-fixed" : "over-box", fixed, "Dravon");
        ASSERT_TRUE(w);
        const std::vector<std::string> openedPieces = DrawnPieces(*w->GetLadder());
        const TWinPoint from = fixed ? TWinPoint(0, 0) : TWinPoint(3, 3);
        const TWinPoint to = fixed ? TWinPoint(5, w->GetLadder()->GetRung(0)->GetLadderLines() - 1) : TWinPoint(8, 5);
        ClickCellInView(*w, 0, from);
        ClickCellInView(*w, 0, to, ssShift);
        TUserInput::Key(*w, 'X', ssCtrl);
        ClickCellInView(*w, 0, frame->GetCopyBuffer()->GetPosition());
        boxes.ClearLog();
        TUserInput::Key(*w, 'V', ssCtrl);
        EXPECT_TRUE(boxes.Log().empty()) << boxes.Log().front().text;
        EXPECT_EQ(DrawnPieces(*w->GetLadder()), openedPieces);
        Close(*w);
    }
}

// Every cell of a rung copied into a new rung gives the rung as it is drawn (its instructions where
// they stand, the wire of its lines however cut), with the rail free and fixed: a rung whose
// counter's reset line is drawn in lines over one another, which the fixed rail shows whole.
TEST_F(EditsTakeNothing, EveryCellOfARungCopiedIntoANewRungIsDrawnAsTheRung)
{
    StartWith("Norvet");
    const TDrawnRung counter = Rung({{kClosedContact, TWinPoint(0, 0), {"I0001"}},
                                     {kContact, TWinPoint(1, 0), {"M0004"}},
                                     {kClosedContact, TWinPoint(2, 0), {"M0004"}},
                                     {kTimer, TWinPoint(3, 0), {"T003", "5"}},
                                     {kContact, TWinPoint(4, 0), {"M0005"}},
                                     {kWire, TWinPoint(5, 0)},
                                     {kCounter, TWinPoint(6, 0), {"C002", "5"}},
                                     {kWire, TWinPoint(7, 0)},
                                     {kOutput, TWinPoint(8, 0), {"Q0001"}},
                                     {kContact, TWinPoint(0, 1), {"I0000"}},
                                     {kWire, TWinPoint(1, 1)},
                                     {kWire, TWinPoint(2, 1), {}, 3},
                                     {kWire, TWinPoint(3, 1)},
                                     {kWire, TWinPoint(4, 1), {}, 2}},
                                    9, 2);
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "rail fixed" : "rail free");
        TMDIChild* w = OpenProgram({counter}, fixed ? "copied-fixed" : "copied", fixed, "Dravon");
        ASSERT_TRUE(w);
        const CRung& rung = *w->GetLadder()->GetRung(0);
        ClickCellInView(*w, 0, TWinPoint(0, 0));
        ClickCellInView(*w, 0, TWinPoint(rung.GetLadderColumns() - 1, rung.GetLadderLines() - 1), ssShift);
        TUserInput::Key(*w, 'C', ssCtrl);
        Menu(*w, "MenuAppendRung");
        ClickCellInView(*w, 1, TWinPoint(0, 0));
        boxes.ClearLog();
        TUserInput::Key(*w, 'V', ssCtrl);
        EXPECT_TRUE(boxes.Log().empty()) << boxes.Log().front().text;
        const auto drawing = [&](int r) {
            const CRung& shown = *w->GetLadder()->GetRung(static_cast<unsigned short>(r));
            std::multiset<std::string> instructions;
            for (int k = 0; k < shown.GetItemsInContainer(); ++k) {
                const CRungElement& e = *shown[k];
                if (e.GetCoilType() != kWire && e.GetCoilType() != kDrop)
                    instructions.insert(std::to_string(e.GetCoilType()) + "@" + std::to_string(e.GetInPos(0).x) + "," +
                                        std::to_string(e.GetInPos(0).y) + "(" + e.GetOperand(0) + ")");
            }
            return std::make_tuple(shown.GetLadderColumns(), shown.GetLadderLines(), instructions, Pieces(*w, r, kWire),
                                   Pieces(*w, r, kDrop));
        };
        EXPECT_TRUE(drawing(1) == drawing(0)) << Drawn(*w->GetLadder())[0] << "\ncopied:\n" << Drawn(*w->GetLadder())[1];
        Close(*w);
    }
}

// Delete Line on a line that holds part of a counter or shift register (an input below its first)
// is refused with a box naming the instruction: the line below would be laid onto it. On the
// instruction's first line it deletes the instruction with the line.
TEST_F(EditsTakeNothing, DeleteLineOnATallerInstructionsLineIsRefused)
{
    StartWith("Norvet");
    const TDrawnRung shift = Rung({{kContact, TWinPoint(0, 0), {"I0000"}},
                                   {kSfr, TWinPoint(1, 0), {"R000", "4"}},
                                   {kContact, TWinPoint(0, 1), {"I0001"}},
                                   {kContact, TWinPoint(0, 2), {"I0002"}},
                                   {kContact, TWinPoint(0, 3), {"I0003"}},
                                   {kOutput, TWinPoint(1, 3), {"M0001"}}},
                                  2, 4);
    TMDIChild* w = OpenProgram({CounterAboveOutput(), shift}, "tall");
    ASSERT_TRUE(w);
    const struct {
        const char* name;
        int rung;
        int line;
        const char* instruction;   // the one named, or null: deleted
    } rows[] = {
        {"the counter's reset line", 0, 1, "CNT"},
        {"the shift register's second line", 1, 1, "SFR"},
        {"the shift register's third line", 1, 2, "SFR"},
        {"the counter's own line", 0, 0, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> opened = Drawn(*w->GetLadder());
        const int records = Records(*w);
        ClickCellInView(*w, row.rung, TWinPoint(0, row.line));
        boxes.ClearLog();
        if (row.instruction)
            boxes.Answer(mrOk);
        Menu(*w, "MenuDeleteRow");
        if (row.instruction) {
            ASSERT_EQ(boxes.Log().size(), 1u);
            EXPECT_EQ(boxes.Log().front().text, FormatText(LoadResString(9043), row.line, row.instruction, 1, 0));
            EXPECT_EQ(Drawn(*w->GetLadder()), opened);
            EXPECT_EQ(Records(*w), records);
        } else {
            EXPECT_TRUE(boxes.Log().empty());
            EXPECT_EQ(Drawn(*w->GetLadder())[0].find("1023@"), std::string::npos);
            EXPECT_TRUE(w->GetLadder()->GetRung(0)->CellsHeldTwice().empty());
            TUserInput::Key(*w, 'Z', ssCtrl);
            EXPECT_EQ(Drawn(*w->GetLadder()), opened);
        }
    }
}

// A line of many cells (or lines) is the wire of its pieces: Delete Column and Insert Column
// through a horizontal one, Delete Line and Insert Line through a vertical one or at its end, keep
// every piece but the ones in what was deleted; two vertical lines a deleted column brings
// together keep the longer; lines drawn over one another stay after Delete Line.
TEST_F(EditsTakeNothing, LinesOfManyCellsKeepTheirWireThroughLineAndColumnCommands)
{
    StartWith("Norvet");
    using TPieces = std::set<std::pair<int, int>>;
    const TCell in0{kContact, TWinPoint(0, 0), {"I0000"}};
    const TCell in1{kContact, TWinPoint(0, 1), {"I0001"}};
    const TCell in2{kContact, TWinPoint(0, 2), {"I0002"}};
    const TCell in3{kContact, TWinPoint(0, 3), {"I0003"}};
    const TCell in4{kContact, TWinPoint(0, 4), {"I0004"}};
    const TCell out0{kOutput, TWinPoint(6, 0), {"M0000"}};
    const struct {
        const char* name;
        TDrawnRung rung;
        TWinPoint at;
        const char* command;
        int type;   // the pieces compared: across (kWire) or down (kDrop)
        TPieces expected;
    } rows[] = {
        {"Delete Column through a line of five cells", Rung({in0, {kWire, TWinPoint(1, 0), {}, 5}, out0}, 7, 1),
         {3, 0}, "MenuDeleteColumn", kWire, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"Delete Column at the first cell of a line of five cells", Rung({in0, {kWire, TWinPoint(1, 0), {}, 5}, out0}, 7, 1),
         {1, 0}, "MenuDeleteColumn", kWire, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"Insert Column through a line of five cells", Rung({in0, {kWire, TWinPoint(1, 0), {}, 5}, out0}, 7, 1),
         {3, 0}, "MenuInsertColumn", kWire, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
        {"Delete Line through a vertical line of four lines",
         Rung({in0, in1, in2, in3, in4, {kDrop, TWinPoint(1, 0), {}, 4}, {kOutput, TWinPoint(1, 0), {"M0000"}}}, 2, 5),
         {0, 2}, "MenuDeleteRow", kDrop, {{1, 0}, {1, 1}, {1, 2}}},
        {"Delete Line at the end of a vertical line of three lines",
         Rung({in0, in1, in2, in3, {kDrop, TWinPoint(1, 0), {}, 3}, {kOutput, TWinPoint(1, 0), {"M0000"}}}, 2, 4),
         {0, 3}, "MenuDeleteRow", kDrop, {{1, 0}, {1, 1}}},
        {"Insert Line through a vertical line of three lines",
         Rung({in0, in1, in2, in3, {kDrop, TWinPoint(1, 0), {}, 3}, {kOutput, TWinPoint(1, 0), {"M0000"}}}, 2, 4),
         {0, 2}, "MenuInsertRow", kDrop, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
        {"Delete Column bringing a short vertical line onto a long one",
         Rung({in0, in1, in2, in3, {kWire, TWinPoint(1, 0)}, {kDrop, TWinPoint(1, 0), {}, 1}, {kDrop, TWinPoint(2, 0), {}, 3},
               {kOutput, TWinPoint(2, 0), {"M0000"}}},
              3, 4),
         {1, 0}, "MenuDeleteColumn", kDrop, {{1, 0}, {1, 1}, {1, 2}}},
        {"Delete Line below lines drawn over one another",
         Rung({in0, {kWire, TWinPoint(1, 0), {}, 3}, {kWire, TWinPoint(2, 0), {}, 4}, out0, in1}, 7, 2), {0, 1},
         "MenuDeleteRow", kWire, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
    };
    int file = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TMDIChild* w = OpenProgram({row.rung}, "lines" + std::to_string(file++));
        ASSERT_TRUE(w);
        ClickCellInView(*w, 0, row.at);
        Menu(*w, row.command);
        EXPECT_EQ(Pieces(*w, 0, row.type), row.expected);
        EXPECT_TRUE(w->GetLadder()->GetRung(0)->CellsHeldTwice().empty());
        Close(*w);
    }
}

// With the rail fixed, Insert Column on one rung and Undo give back every rung as the window
// showed it, a rung laid out as no split lays it (a line the user inserted between its segments)
// too; Delete Column takes out the column the cursor stands in, in whichever segment, and nothing
// where the cursor stands on a line the split laid up to the rail.
TEST_F(EditsTakeNothing, ColumnCommandsAtTheFixedRailChangeOnlyTheColumnPointedAt)
{
    StartWith("Norvet");
    TDrawnRung wide;   // I0000 .. I0007 and M0010: split at column 6 into two segments
    for (int x = 0; x < 8; ++x)
        wide.cells.push_back({kContact, TWinPoint(x, 0), {"I000" + std::to_string(x)}});
    wide.cells.push_back({kOutput, TWinPoint(8, 0), {"M0010"}});
    wide.rail = 9;
    TMDIChild* w = OpenProgram({wide, wide}, "fixed", true);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->GetLadder()->GetRung(0)->HasContinuationLines());
    // A line inserted between the first rung's segments, and saved: the window shows it so.
    ClickCellInView(*w, 0, TWinPoint(0, 1));
    TUserInput::Key(*w, VK_INSERT, ssCtrl);
    TUserInput::Key(*w, 'S', ssCtrl);
    const std::vector<std::string> shown = Drawn(*w->GetLadder());

    ClickCellInView(*w, 2, TWinPoint(0, 0));
    Menu(*w, "MenuInsertColumn");
    EXPECT_EQ(Drawn(*w->GetLadder())[0], shown[0]) << "another rung laid out anew";
    TUserInput::Key(*w, 'Z', ssCtrl);
    EXPECT_EQ(Drawn(*w->GetLadder()), shown);

    // In the second segment of rung 1: the column of I0006, and the line laid up to M0010.
    ClickCellInView(*w, 1, CellOf(*w, 1, "I0006"));
    Menu(*w, "MenuDeleteColumn");
    const std::string deleted = Drawn(*w->GetLadder())[1];
    EXPECT_EQ(deleted.find("(I0006)"), std::string::npos) << deleted;
    for (const char* kept : {"(I0002)", "(I0005)", "(I0007)", "(M0010)"})
        EXPECT_NE(deleted.find(kept), std::string::npos) << kept << ": " << deleted;
    TUserInput::Key(*w, 'Z', ssCtrl);
    EXPECT_EQ(Drawn(*w->GetLadder()), shown);
    // Insert Column at I0006, in the second segment: the column goes in there, a wire before
    // I0006, and the first segment stays as it was.
    {
        std::vector<TWinPoint> first;
        for (const char* operand : {"I0000", "I0001", "I0002", "I0003", "I0004", "I0005"})
            first.push_back(CellOf(*w, 1, operand));
        const TWinPoint sixth = CellOf(*w, 1, "I0006");
        ClickCellInView(*w, 1, sixth);
        Menu(*w, "MenuInsertColumn");
        EXPECT_EQ(CellOf(*w, 1, "I0006"), TWinPoint(sixth.x + 1, sixth.y));
        const CRungElement* gap = w->GetLadder()->GetRung(1)->FindElementAt(sixth);
        EXPECT_TRUE(gap && gap->GetCoilType() == kWire) << Drawn(*w->GetLadder())[1];
        int k = 0;
        for (const char* operand : {"I0000", "I0001", "I0002", "I0003", "I0004", "I0005"})
            EXPECT_EQ(CellOf(*w, 1, operand), first[static_cast<std::size_t>(k++)]) << operand;
        TUserInput::Key(*w, 'Z', ssCtrl);
        EXPECT_EQ(Drawn(*w->GetLadder()), shown);
    }
    const TWinPoint output = CellOf(*w, 1, "M0010");
    const CRungElement* filler = w->GetLadder()->GetRung(1)->FindElementAt(TWinPoint(output.x - 1, output.y));
    ASSERT_TRUE(filler && filler->GetCoilType() == kWire);
    const int records = Records(*w);
    // On that line, on the marks that join the segments, and in the marks' columns.
    const TWinPoint second = CellOf(*w, 1, "I0005");
    for (const TWinPoint cell : {TWinPoint(output.x - 1, output.y), TWinPoint(0, second.y), TWinPoint(5, 0)}) {
        SCOPED_TRACE(std::to_string(cell.x) + "," + std::to_string(cell.y));
        ClickCellInView(*w, 1, cell);
        Menu(*w, "MenuDeleteColumn");
        EXPECT_EQ(Drawn(*w->GetLadder()), shown);
        EXPECT_EQ(Records(*w), records);
    }
    // An empty cell at the left edge of the second segment, on a line the user appended to it:
    // nothing goes, of the first segment either.
    ClickCellInView(*w, 1, second);
    Menu(*w, "MenuAppendRow");
    const std::vector<std::string> appended = Drawn(*w->GetLadder());
    const int appendedRecords = Records(*w);
    ASSERT_LT(second.y + 1, w->GetLadder()->GetRung(1)->GetLadderLines());
    ASSERT_EQ(w->GetLadder()->GetRung(1)->FindElementCovering(TWinPoint(0, second.y + 1)), nullptr);
    ClickCellInView(*w, 1, TWinPoint(0, second.y + 1));
    Menu(*w, "MenuDeleteColumn");
    EXPECT_EQ(Drawn(*w->GetLadder()), appended);
    EXPECT_EQ(Records(*w), appendedRecords);
    // On that line, the empty cell of the column before the rail: the marks' column, which the
    // program has not either.
    const int beforeRail = w->GetLadder()->GetLadderParameters()->GetRprColumn() - 1;
    ASSERT_EQ(w->GetLadder()->GetRung(1)->FindElementCovering(TWinPoint(beforeRail, second.y + 1)), nullptr);
    ClickCellInView(*w, 1, TWinPoint(beforeRail, second.y + 1));
    Menu(*w, "MenuDeleteColumn");
    EXPECT_EQ(Drawn(*w->GetLadder()), appended);
    EXPECT_EQ(Records(*w), appendedRecords);
}

// A Dravon program saved at the fixed rail with a rung of parallel outputs and a MOV split into
// segments and spread by the user over eight lines or more, opened again: a column inserted in or
// deleted from another rung, and undone, leaves that rung drawn as it was, and the rest.
TEST_F(EditsTakeNothing, ColumnCommandsAtTheFixedRailAndUndoLeaveOtherRungsAsDrawn)
{
    StartWith("Norvet");
    TDrawnRung parallel;   // I0000 .. I0006, then M0010, M0011, M0012 and a MOV in parallel
    for (int x = 0; x < 7; ++x)
        parallel.cells.push_back({kContact, TWinPoint(x, 0), {"I000" + std::to_string(x)}});
    parallel.cells.push_back({kDrop, TWinPoint(7, 0), {}, 3});
    for (int y = 0; y < 3; ++y) {
        parallel.cells.push_back({kWire, TWinPoint(7, y), {}, 3});
        parallel.cells.push_back({kOutput, TWinPoint(10, y), {"M001" + std::to_string(y)}});
    }
    parallel.cells.push_back({kMoveBox, TWinPoint(7, 3), {"", "D0000", "D0001", "1"}});
    std::sort(parallel.cells.begin(), parallel.cells.end());
    parallel.rail = 11;
    parallel.lines = 4;
    TDrawnRung wide;   // I0000 .. I0007 and M0013: split into two segments
    for (int x = 0; x < 8; ++x)
        wide.cells.push_back({kContact, TWinPoint(x, 0), {"I000" + std::to_string(x)}});
    wide.cells.push_back({kOutput, TWinPoint(8, 0), {"M0013"}});
    wide.rail = 9;
    TMDIChild* w = OpenProgram({parallel, wide}, "spread", true, "Dravon");
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->GetLadder()->GetRung(0)->HasContinuationLines());
    // Lines inserted between the first two segments (the rung in eight lines at least), and saved.
    const int split = w->GetLadder()->GetRung(0)->GetLadderLines();
    for (int k = 0; k < 8 && (k == 0 || w->GetLadder()->GetRung(0)->GetLadderLines() < 8); ++k) {
        ClickCellInView(*w, 0, TWinPoint(0, 1));
        TUserInput::Key(*w, VK_INSERT, ssCtrl);
    }
    const int lines = w->GetLadder()->GetRung(0)->GetLadderLines();
    ASSERT_GT(lines, split);
    TUserInput::Key(*w, 'S', ssCtrl);
    const std::string path = w->GetLadder()->OwnFile(".LDR");
    Close(*w);
    w = Open(path);
    ASSERT_TRUE(w);
    const std::vector<std::string> opened = Drawn(*w->GetLadder());
    ASSERT_EQ(w->GetLadder()->GetRung(0)->GetLadderLines(), lines) << opened[0];
    const struct {
        int rung;
        TWinPoint at;
        const char* command;
    } rows[] = {{2, {0, 0}, "MenuInsertColumn"}, {2, {3, 0}, "MenuDeleteColumn"}, {1, {1, 0}, "MenuInsertColumn"},
                {1, {2, 0}, "MenuDeleteColumn"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.command) + " in rung " + std::to_string(row.rung));
        ClickCellInView(*w, row.rung, row.at);
        Menu(*w, row.command);
        const std::vector<std::string> edited = Drawn(*w->GetLadder());
        for (std::size_t r = 0; r < opened.size(); ++r) {
            if (static_cast<int>(r) != row.rung) {
                EXPECT_EQ(edited[r], opened[r]) << "rung " << r << " laid out anew";
            }
        }
        TUserInput::Key(*w, 'Z', ssCtrl);
        EXPECT_EQ(Drawn(*w->GetLadder()), opened);
    }
}

// Ctrl+M and Ctrl+B with the rail fixed join every rung to convert it and split it again: every
// rung is drawn as the window showed it afterwards, a rung laid out as no split lays it (a line
// the user inserted between its segments) too, and the cursor stays on its cell.
TEST_F(EditsTakeNothing, AConversionAtTheFixedRailLeavesEveryRungAsShown)
{
    StartWith("Norvet");
    TDrawnRung wide;   // I0000 .. I0007 and M0010: split at column 6 into two segments
    for (int x = 0; x < 8; ++x)
        wide.cells.push_back({kContact, TWinPoint(x, 0), {"I000" + std::to_string(x)}});
    wide.cells.push_back({kOutput, TWinPoint(8, 0), {"M0010"}});
    wide.rail = 9;
    TMDIChild* w = OpenProgram({wide, wide}, "converted", true);
    ASSERT_TRUE(w);
    ClickCellInView(*w, 0, TWinPoint(0, 1));
    TUserInput::Key(*w, VK_INSERT, ssCtrl);
    const std::vector<std::string> shown = Drawn(*w->GetLadder());
    ClickCellInView(*w, 0, TWinPoint(2, 2));
    boxes.Answer(mrNo);   // "Code file created."
    TUserInput::Key(*w, 'M', ssCtrl);
    EXPECT_EQ(Drawn(*w->GetLadder()), shown) << "Ctrl+M";
    EXPECT_EQ(w->GetLadder()->GetCurrentInPos(), TWinPoint(2, 2));
    EXPECT_NE(w->GetLadder()->GetRung(0)->GetMnemonicList(), nullptr);
    TUserInput::Key(*w, 'B', ssCtrl);
    EXPECT_EQ(Drawn(*w->GetLadder()), shown) << "Ctrl+B";
    EXPECT_EQ(w->GetLadder()->GetCurrentInPos(), TWinPoint(2, 2));
}

// Undo of a rung recorded at the fixed rail, after Fix Columns was switched off: the rung is
// joined again, the columns it no longer needs shed; the cursor, which stood on its last cell,
// stands on a cell of the joined rung, not one past it.
TEST_F(EditsTakeNothing, UndoAcrossAFixColumnsSwitchLeavesTheCursorInItsRung)
{
    StartWith("Norvet");
    TDrawnRung unfinished;   // eight contacts, then lines up to the rail: no output yet
    for (int x = 0; x < 8; ++x)
        unfinished.cells.push_back({kContact, TWinPoint(x, 0), {"I000" + std::to_string(x)}});
    unfinished.cells.push_back({kWire, TWinPoint(8, 0), {}, 2});
    unfinished.rail = 10;
    TMDIChild* w = OpenProgram({unfinished}, "unfinished", true);
    ASSERT_TRUE(w);
    const CRung& split = *w->GetLadder()->GetRung(0);
    ASSERT_TRUE(split.HasContinuationLines());
    const TWinPoint last(split.GetLadderColumns() - 1, split.GetLadderLines() - 1);
    ClickCellInView(*w, 0, last);
    Menu(*w, "MenuInsertRow");
    Preferences(*w, false);
    TUserInput::Key(*w, 'Z', ssCtrl);
    const CRung& rung = *w->GetLadder()->GetCurrentRung();
    const TWinPoint at = w->GetLadder()->GetCurrentInPos();
    EXPECT_TRUE(at.x < rung.GetLadderColumns() && at.y < rung.GetLadderLines())
        << at.x << "," << at.y << " in " << rung.GetLadderColumns() << " x " << rung.GetLadderLines();
}

// A message service that, at the first box, runs what the user does while the box is up (saves
// the window, closes it) before giving the answer; later boxes (the close's own question) take the
// answers queued after it.
class TAnsweredLate : public IMessageBoxService {
public:
    TAnsweredLate(std::function<void()> meanwhile, std::vector<int> answers)
        : previous_(&GetMessageBoxService()), meanwhile_(std::move(meanwhile)), answers_(std::move(answers))
    {
        SetMessageBoxService(this);
    }
    ~TAnsweredLate() override { SetMessageBoxService(previous_); }
    int Show(const TMessageBoxRequest& request) override
    {
        texts.push_back(request.text);
        const std::size_t mine = next_++;
        if (meanwhile_)
            std::exchange(meanwhile_, nullptr)();
        return mine < answers_.size() ? answers_[mine] : mrCancel;
    }
    std::vector<std::string> texts;

private:
    IMessageBoxService* previous_;
    std::function<void()> meanwhile_;
    std::vector<int> answers_;
    std::size_t next_ = 0;
};

// Delete Ladder Line on a rung's only line asks whether the rung goes too. The window saved while
// the question is up (its records gone) or closed meanwhile: the answer acts on the window as it
// is then, and Undo gives back the rung.
TEST_F(EditsTakeNothing, AQuestionAfterAnEditLooksAtTheWindowAgain)
{
    StartWith("Norvet");
    const TDrawnRung one = Rung({{kContact, TWinPoint(0, 0), {"I0000"}}, {kOutput, TWinPoint(1, 0), {"M0000"}}}, 2, 1);
    const std::string deleteRung = LoadResString(92);
    const struct {
        const char* name;
        bool close;
    } rows[] = {{"saved while the question is up", false}, {"closed while the question is up", true}};
    int file = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TMDIChild* w = OpenProgram({one, one}, "question" + std::to_string(file++));
        ASSERT_TRUE(w);
        const int windows = frame->LadderWindowCount();
        const std::string path = w->GetLadder()->OwnFile(".LDR");
        const std::string saved = FileBytes(path);
        ClickCellInView(*w, 0, TWinPoint(0, 0));
        {
            // Closing asks about the changes: not saved.
            TAnsweredLate late(
                [&] { TUserInput::Key(*w, row.close ? VK_F4 : 'S', ssCtrl); }, {mrYes, mrNo});
            Menu(*w, "MenuDeleteRow");
            ASSERT_FALSE(late.texts.empty());
            EXPECT_EQ(late.texts.front(), deleteRung);
        }
        Application()->ProcessReleases();
        if (row.close) {
            EXPECT_EQ(frame->LadderWindowCount(), windows - 1);
            EXPECT_TRUE(FileBytes(path) == saved);
            continue;
        }
        // The save made the line's going final; the rung's going is an edit of its own.
        ASSERT_EQ(frame->LadderWindowCount(), windows);
        EXPECT_EQ(w->GetLadder()->GetItemsInContainer(), 2);
        EXPECT_TRUE(w->GetLadder()->IsDirty());
        TUserInput::Key(*w, 'Z', ssCtrl);
        ASSERT_EQ(w->GetLadder()->GetItemsInContainer(), 3);
        EXPECT_TRUE(w->GetLadder()->GetRung(0)->HasOnlyPowerRails());
        EXPECT_EQ(w->GetLadder()->GetRung(0)->GetLadderLines(), 1);
        Close(*w);
    }
}

// A line command that grows a rung past the tall-rung mark warns of it: the window saved or
// closed while the warning is up, the command ends on the window as it is then (nothing of a
// closed window is touched; a saved one keeps the new line, its record given up by the save).
TEST_F(EditsTakeNothing, AWarningOfATallRungMeetsTheWindowAsItIsThen)
{
    StartWith("Norvet");
    // I0000 into 50 outputs in parallel, one vertical line joining them.
    TDrawnRung tall;
    tall.cells = {{kContact, TWinPoint(0, 0), {"I0000"}}, {kDrop, TWinPoint(1, 0), {}, 49}};
    for (int y = 0; y < 50; ++y)
        tall.cells.push_back({kOutput, TWinPoint(1, y), {"M00" + std::string(y < 10 ? "0" : "") + std::to_string(y)}});
    std::sort(tall.cells.begin(), tall.cells.end());
    tall.rail = 2;
    tall.lines = 50;
    const std::string tooTall = LoadResString(kSidRungTooTall);
    const struct {
        const char* name;
        const char* command;
        bool close;
    } rows[] = {{"Insert Line, saved meanwhile", "MenuInsertRow", false},
                {"Insert Line, closed meanwhile", "MenuInsertRow", true},
                {"Append Line, closed meanwhile", "MenuAppendRow", true}};
    int file = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TMDIChild* w = OpenProgram({tall}, "tall" + std::to_string(file++));
        ASSERT_TRUE(w);
        const int windows = frame->LadderWindowCount();
        const std::string path = w->GetLadder()->OwnFile(".LDR");
        const std::string saved = FileBytes(path);
        ClickCellInView(*w, 0, TWinPoint(0, 1));
        {
            TAnsweredLate late([&] { TUserInput::Key(*w, row.close ? VK_F4 : 'S', ssCtrl); }, {mrOk, mrNo});
            Menu(*w, row.command);
            ASSERT_FALSE(late.texts.empty());
            EXPECT_EQ(late.texts.front(), tooTall);
        }
        Application()->ProcessReleases();
        if (row.close) {
            EXPECT_EQ(frame->LadderWindowCount(), windows - 1);
            EXPECT_TRUE(FileBytes(path) == saved);
            continue;
        }
        ASSERT_EQ(frame->LadderWindowCount(), windows);
        EXPECT_EQ(w->GetLadder()->GetRung(0)->GetLadderLines(), 51);
        Close(*w);
    }
}

// A paste refused with a box naming the cells: the window saved or closed while the box is up,
// the paste ends on the window as it is then (nothing of a closed window touched, a saved one
// drawn as before the paste).
TEST_F(EditsTakeNothing, APastesRefusalMeetsTheWindowAsItIsThen)
{
    StartWith("Norvet");
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "closed while the box is up" : "saved while the box is up");
        TMDIChild* w = OpenProgram({CounterAboveOutput()}, close ? "refused-closed" : "refused-saved");
        ASSERT_TRUE(w);
        const int windows = frame->LadderWindowCount();
        const std::string path = w->GetLadder()->OwnFile(".LDR");
        // An edit first, so that the save has a record to take away.
        ClickCellInView(*w, 0, TWinPoint(0, 1));
        Menu(*w, "MenuInsertRow");
        ClickCellInView(*w, 0, TWinPoint(0, 0));
        TUserInput::Key(*w, 'C', ssCtrl);
        ClickCellInView(*w, 0, TWinPoint(0, 1));
        ClickCellInView(*w, 0, TWinPoint(1, 1), ssShift);
        TUserInput::Key(*w, 'C', ssCtrl);
        ClickCellInView(*w, 0, TWinPoint(0, 2));
        const std::vector<std::string> before = Drawn(*w->GetLadder());
        {
            TAnsweredLate late([&] { TUserInput::Key(*w, close ? VK_F4 : 'S', ssCtrl); }, {mrOk, mrNo});
            TUserInput::Key(*w, 'V', ssCtrl);
            ASSERT_FALSE(late.texts.empty());
        }
        Application()->ProcessReleases();
        if (close) {
            EXPECT_EQ(frame->LadderWindowCount(), windows - 1);
            continue;
        }
        ASSERT_EQ(frame->LadderWindowCount(), windows);
        EXPECT_EQ(Drawn(*w->GetLadder()), before);
        EXPECT_FALSE(w->GetLadder()->IsDirty());
        const std::string saved = FileBytes(path);
        Close(*w);
        w = Open(path);
        ASSERT_TRUE(w);
        EXPECT_EQ(Drawn(*w->GetLadder()), before) << "saved as shown";
        Close(*w);
    }
}

// Instructions typed and edited and a paste's question, while the user saves or closes the window
// with the dialog or the question up: nothing of the program changed before
// the dialog is confirmed (a save meanwhile writes the program as it was), a confirmed edit has
// its record (Undo takes it back after the save), and whatever the window closed meanwhile leaves
// is left alone; a paste asked about pastes nothing once another copy was made meanwhile.
TEST_F(EditsTakeNothing, WhatRunsWhileADialogIsUpMeetsTheProgramAsItIs)
{
    StartWith("Norvet");
    const TDrawnRung one = Rung({{kContact, TWinPoint(0, 0), {"I0000"}}, {kOutput, TWinPoint(1, 0), {"M0000"}}}, 2, 1);
    TStandInDialogs coil{{"TEditCoil"}};
    TMDIChild* w = nullptr;
    const auto save = [&] { TUserInput::Key(*w, 'S', ssCtrl); };
    const auto close = [&] {
        if (w->GetLadder()->IsDirty())
            boxes.Answer(mrNo);   // the changes are not saved
        TUserInput::Key(*w, VK_F4, ssCtrl);
    };
    const auto typeContact = [&] {
        Headless().ExpectModal("EnterCoil", [](TForm& form) {
            auto& dialog = static_cast<TEnterCoil&>(form);
            TUserInput::Select(*dialog.LstCoilList, dialog.LstCoilList->Items().IndexOf("A"));
            TUserInput::Click(*dialog.CmdOK);
        });
        TUserInput::Char(*w, 'a');
    };
    const struct {
        const char* name;
        TDrawnRung rung;
        bool closes;
        std::function<void()> run;
        std::function<void(const std::vector<std::string>& opened)> then;
    } rows[] = {
        {"a contact typed over another, saved meanwhile, cancelled", one, false,
         [&] {
             TDialogAnswer cancel = Cancel();
             cancel.meanwhile = save;
             coil.Answer(cancel);
             ClickCellInView(*w, 0, TWinPoint(0, 0));
             typeContact();
         },
         [&](const std::vector<std::string>& opened) {
             EXPECT_EQ(Drawn(*w->GetLadder()), opened);
             const std::string path = w->GetLadder()->OwnFile(".LDR");
             Close(*w);
             w = Open(path);
             ASSERT_TRUE(w);
             EXPECT_EQ(Drawn(*w->GetLadder()), opened) << "saved without the contact typed over";
         }},
        {"a contact edited, saved meanwhile", one, false,
         [&] {
             TDialogAnswer ok = Ok({"I0005"});
             ok.meanwhile = save;
             coil.Answer(ok);
             DoubleClickCell(*w, 0, TWinPoint(0, 0));
         },
         [&](const std::vector<std::string>& opened) {
             EXPECT_EQ(w->GetLadder()->GetRung(0)->FindElementAt(TWinPoint(0, 0))->GetOperand(0), "I0005");
             TUserInput::Key(*w, 'Z', ssCtrl);
             EXPECT_EQ(Drawn(*w->GetLadder()), opened);
         }},
        {"a contact edited, closed meanwhile", one, true,
         [&] {
             TDialogAnswer ok = Ok({"I0005"});
             ok.meanwhile = close;
             coil.Answer(ok);
             DoubleClickCell(*w, 0, TWinPoint(0, 0));
         },
         nullptr},
        {"a contact typed, closed meanwhile", one, true,
         [&] {
             TDialogAnswer ok = Ok({"I0005"});
             ok.meanwhile = close;
             coil.Answer(ok);
             ClickCellInView(*w, 0, TWinPoint(0, 0));
             typeContact();
         },
         nullptr},
    };
    int file = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        w = OpenProgram({row.rung}, "meanwhile" + std::to_string(file++));
        ASSERT_TRUE(w);
        const int windows = frame->LadderWindowCount();
        const std::vector<std::string> opened = Drawn(*w->GetLadder());
        const std::string path = w->GetLadder()->OwnFile(".LDR");
        const std::string saved = FileBytes(path);
        row.run();
        Application()->ProcessReleases();
        EXPECT_EQ(coil.Pending(), 0);
        EXPECT_EQ(boxes.PendingAnswers(), 0u);
        if (row.closes) {
            EXPECT_EQ(frame->LadderWindowCount(), windows - 1);
            EXPECT_TRUE(FileBytes(path) == saved);
            continue;
        }
        row.then(opened);
        Close(*w);
    }

    // A paste whose tags stand for other addresses here asks first; another copy made while the
    // question is up: the paste asked about is not made of it.
    TMDIChild* from = OpenProgram({Rung({{kContact, TWinPoint(0, 0), {"Start"}}, {kOutput, TWinPoint(1, 0), {"M0000"}}}, 2, 1)},
                                  "tags-from");
    ASSERT_TRUE(from);
    from->GetLadder()->GetSymbolTable()->Add("Start", "", "I0000");
    w = OpenProgram({one}, "tags-to");
    ASSERT_TRUE(w);
    w->GetLadder()->GetSymbolTable()->Add("Start", "", "I0001");
    ClickCellInView(*from, 0, TWinPoint(0, 0));
    TUserInput::Key(*from, 'C', ssCtrl);
    const std::vector<std::string> opened = Drawn(*w->GetLadder());
    ClickCellInView(*w, 0, TWinPoint(1, 0));
    {
        TAnsweredLate late([&] { TUserInput::Key(*w, 'C', ssCtrl); }, {mrYes});
        TUserInput::Key(*w, 'V', ssCtrl);
        ASSERT_EQ(late.texts.size(), 1u);
        EXPECT_NE(late.texts.front().find("Start"), std::string::npos) << late.texts.front();
    }
    EXPECT_EQ(Drawn(*w->GetLadder()), opened);
}

} // namespace
