// A wire is the wire of its pieces, however a file stores it (one line of many cells, or pieces of
// one cell): every case below runs on the rung stored both ways and must come out the same. A
// copy of contacts pasted into a wire goes in, the wire under its cells making way and the rest of
// it kept; a contact typed on a wire of many cells replaces the piece under the cursor alone; a
// paste that would take out what the user did not point at is refused with a box naming each part
// by its kind and cell; Delete Line refuses only a line whose going would lay an element onto an
// instruction; a paste that is refused leaves no warning of a tall rung behind.
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "dialogs/edit/enter_coil.h"
#include "fix_columns_view.h"
#include "foundation/format.h"
#include "ladder/rung_strings.h"
#include "support/editor_probe.h"
#include "support/scripted_message_boxes.h"

using namespace editor_test;
using namespace random_rungs;
using namespace fix_columns_test;

namespace {

class WireOfPieces : public FixColumnsView {
protected:
    TMDIChild* OpenRung(const TDrawnRung& rung, const std::string& name, bool fixed = false)
    {
        FixRail(fixed);
        TPalette palette = FamilyPalettes()[0];
        return Open(WriteProgram(palette, {rung}, name));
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

    // What the rung draws, however stored: its size, its instructions with their cells and
    // operands, the pieces of its wire and of its vertical lines (those on a rail's column aside).
    using TDrawing = std::tuple<int, int, std::multiset<std::string>, std::set<std::pair<int, int>>, std::set<std::pair<int, int>>>;
    static TDrawing Drawing(const CRung& rung)
    {
        std::multiset<std::string> instructions;
        std::set<std::pair<int, int>> across, down;
        for (int k = 0; k < rung.GetItemsInContainer(); ++k) {
            const CRungElement& e = *rung[k];
            const TWinPoint in = e.GetInPos(0), out = e.GetOutPos();
            if (e.GetCoilType() == random_rungs::kWire) {
                for (int x = in.x; x < out.x; ++x)
                    across.emplace(x, in.y);
            } else if (e.GetCoilType() == random_rungs::kDrop) {
                for (int y = in.y; y < out.y; ++y)
                    if (in.x > 0 && in.x < rung.GetLadderColumns())
                        down.emplace(in.x, y);
            } else if (e.GetCoilType() != 1036 && e.GetCoilType() != 1037) {
                std::string name = std::to_string(e.GetCoilType()) + "@" + std::to_string(in.x) + "," + std::to_string(in.y);
                for (int n = 0; n < e.nOperands(); ++n)
                    name += "|" + e.GetOperand(n);
                instructions.insert(name);
            }
        }
        return {rung.GetLadderColumns(), rung.GetLadderLines(), instructions, across, down};
    }

    static void Menu(TMDIChild& w, const char* item)
    {
        TUserInput::OpenMenu(*w.MenuItem("Edit1"));
        TUserInput::MenuClick(*w.MenuItem(item));
    }

    // "<kind> at column x, line y" as the boxes list the parts they name.
    static std::string Part(const std::string& kind, TWinPoint cell)
    {
        return FormatText(LoadResString(9041), kind, cell.x, cell.y);
    }
    static std::string Wire() { return LoadResString(9044); }
    static std::string Instruction(const std::string& name) { return FormatText(LoadResString(9046), name); }
    static std::string NameOf(int coilType)
    {
        return MakeRungElement(static_cast<uint16_t>(coilType), TWinPoint(0, 0))->GetCoilName();
    }

    // I0000, a wire over columns 1 to 3, M0000 on line 0; I0001 and I0002, a wire, M0001 on line 1.
    static TDrawnRung IntoAWire()
    {
        return Rung({{random_rungs::kContact, TWinPoint(0, 0), {"I0000"}},
                     {random_rungs::kWire, TWinPoint(1, 0), {}, 3},
                     {random_rungs::kOutput, TWinPoint(4, 0), {"M0000"}},
                     {random_rungs::kContact, TWinPoint(0, 1), {"I0001"}},
                     {random_rungs::kContact, TWinPoint(1, 1), {"I0002"}},
                     {random_rungs::kWire, TWinPoint(2, 1), {}, 2},
                     {random_rungs::kOutput, TWinPoint(4, 1), {"M0001"}}},
                    5, 2);
    }

    void TypeContact(TMDIChild& w, const std::string& operand)
    {
        TStandInDialogs coil{{"TEditCoil"}};
        coil.Answer(Ok({operand}));
        Headless().ExpectModal("EnterCoil", [](TForm& form) {
            auto& dialog = static_cast<TEnterCoil&>(form);
            TUserInput::Select(*dialog.LstCoilList, dialog.LstCoilList->Items().IndexOf("A"));
            TUserInput::Click(*dialog.CmdOK);
        });
        TUserInput::Char(w, 'a');
        EXPECT_EQ(coil.Pending(), 0);
    }
};

// Two contacts copied (a click, Shift and a click, Ctrl+C) and pasted into a wire (a click, Ctrl+V):
// they go in, in place of the wire under them, the rest of the wire kept; one contact pasted into
// the middle of the wire goes in there. The same whether the wire is one line or its pieces.
TEST_F(WireOfPieces, ContactsPastedIntoAWireGoIn)
{
    StartWith("Norvet");
    const struct {
        const char* name;
        TWinPoint from, to;   // the cells copied
        TWinPoint at;         // the cell pasted at
    } rows[] = {
        {"two contacts at the wire's first cell", {1, 1}, {0, 1}, {1, 0}},
        {"one contact in the wire's middle", {1, 1}, {1, 1}, {2, 0}},
        {"one contact at the wire's last cell", {0, 1}, {0, 1}, {3, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<TDrawing> results;
        for (const bool pieces : {false, true}) {
            SCOPED_TRACE(pieces ? "wire in pieces" : "wire in one line");
            TMDIChild* w = OpenRung(WithWiresStored(IntoAWire(), pieces), pieces ? "pieces" : "one");
            ASSERT_TRUE(w);
            ClickCellInView(*w, 0, row.from);
            if (row.to != row.from)
                ClickCellInView(*w, 0, row.to, ssShift);
            TUserInput::Key(*w, 'C', ssCtrl);
            ClickCellInView(*w, 0, row.at);
            boxes.ClearLog();
            TUserInput::Key(*w, 'V', ssCtrl);
            EXPECT_TRUE(boxes.Log().empty()) << boxes.Log().front().text;
            const CRung& rung = *w->GetLadder()->GetRung(0);
            results.push_back(Drawing(rung));
            EXPECT_TRUE(rung.CellsHeldTwice().empty());
            Close(*w);
        }
        ASSERT_EQ(results.size(), 2u);
        EXPECT_TRUE(results[0] == results[1]) << "the wire's storage changed what the paste did";
        // Line 0 holds the copies where pasted, the wire elsewhere, M0000 still.
        const auto& [columns, lines, instructions, across, down] = results[1];
        EXPECT_TRUE(instructions.count("1003@4,0|M0000"));
        std::set<int> wired;
        for (const auto& [x, y] : across)
            if (y == 0)
                wired.insert(x);
        const std::set<std::set<int>> expected[] = {{{3}}, {{1, 3}}, {{1, 2}}};
        EXPECT_TRUE(expected[&row - rows].count(wired)) << "line 0 wired at " << wired.size() << " cells";
    }
}

// A contact typed on a wire of many cells replaces the piece under the cursor alone: the wire left
// and right of it stays, the output is still reached, and Ctrl+M converts the rung.
TEST_F(WireOfPieces, AContactTypedOnAWireReplacesThePieceUnderTheCursor)
{
    StartWith("Norvet");
    std::vector<TDrawing> results;
    for (const bool pieces : {false, true}) {
        SCOPED_TRACE(pieces ? "wire in pieces" : "wire in one line");
        TMDIChild* w = OpenRung(WithWiresStored(IntoAWire(), pieces), pieces ? "typed-pieces" : "typed-one");
        ASSERT_TRUE(w);
        ClickCellInView(*w, 0, TWinPoint(2, 0));
        boxes.ClearLog();
        TypeContact(*w, "I0005");
        EXPECT_TRUE(boxes.Log().empty()) << boxes.Log().front().text;
        const CRung& rung = *w->GetLadder()->GetRung(0);
        results.push_back(Drawing(rung));
        const auto& [columns, lines, instructions, across, down] = results.back();
        EXPECT_TRUE(instructions.count("1001@2,0|I0005"));
        EXPECT_TRUE(instructions.count("1003@4,0|M0000"));
        EXPECT_TRUE(across.count({1, 0}) && across.count({3, 0}) && !across.count({2, 0}));
        const TConverted code = Convert(*w);
        EXPECT_EQ(code.errors, "");
        EXPECT_FALSE(code.code.empty());
        Close(*w);
    }
    EXPECT_TRUE(results[0] == results[1]);
}

// A counter typed on a wire goes in over the wire under its cells (its reset input's too), the
// rest of the wire kept; typed where another instruction holds one of its cells, it is refused
// with a box naming that instruction and its cell, and nothing changes. The same whichever way the
// wire is stored.
TEST_F(WireOfPieces, ACounterTypedOnAWireTakesTheWireUnderItAndNoInstruction)
{
    StartWith("Norvet");
    const std::string name = NameOf(random_rungs::kCounter);
    // I0000 and I0001 each through a wire to an output; or I0002 in the second line's wire, where
    // the counter's reset input would go.
    const TDrawnRung wire = Rung({{random_rungs::kContact, TWinPoint(0, 0), {"I0000"}},
                                  {random_rungs::kWire, TWinPoint(1, 0), {}, 3},
                                  {random_rungs::kOutput, TWinPoint(4, 0), {"M0000"}},
                                  {random_rungs::kContact, TWinPoint(0, 1), {"I0001"}},
                                  {random_rungs::kWire, TWinPoint(1, 1), {}, 3},
                                  {random_rungs::kOutput, TWinPoint(4, 1), {"M0001"}}},
                                 5, 2);
    const TDrawnRung contact = Rung({{random_rungs::kContact, TWinPoint(0, 0), {"I0000"}},
                                     {random_rungs::kWire, TWinPoint(1, 0), {}, 3},
                                     {random_rungs::kOutput, TWinPoint(4, 0), {"M0000"}},
                                     {random_rungs::kContact, TWinPoint(0, 1), {"I0001"}},
                                     {random_rungs::kWire, TWinPoint(1, 1)},
                                     {random_rungs::kContact, TWinPoint(2, 1), {"I0002"}},
                                     {random_rungs::kWire, TWinPoint(3, 1)},
                                     {random_rungs::kOutput, TWinPoint(4, 1), {"M0001"}}},
                                    5, 2);
    std::vector<TDrawing> results;
    for (const bool pieces : {false, true}) {
        SCOPED_TRACE(pieces ? "wire in pieces" : "wire in one line");
        for (const bool refused : {false, true}) {
            SCOPED_TRACE(refused ? "I0002 in the way" : "wire only");
            TMDIChild* w = OpenRung(WithWiresStored(refused ? contact : wire, pieces), "counter");
            ASSERT_TRUE(w);
            const std::vector<std::string> opened = Drawn(*w->GetLadder());
            ClickCellInView(*w, 0, TWinPoint(2, 0));
            TStandInDialogs dialog{{"TTimerEditDlg"}};
            dialog.Answer(Ok({"C009", "5"}));
            Headless().ExpectModal("EnterCoil", [&name](TForm& form) {
                auto& enter = static_cast<TEnterCoil&>(form);
                TUserInput::Select(*enter.LstCoilList, enter.LstCoilList->Items().IndexOf(name));
                TUserInput::Click(*enter.CmdOK);
            });
            boxes.ClearLog();
            if (refused)
                boxes.Answer(mrOk);
            TUserInput::Char(*w, static_cast<char>(std::tolower(static_cast<unsigned char>(name[0]))));
            EXPECT_EQ(dialog.Pending(), 0);
            const CRung& rung = *w->GetLadder()->GetRung(0);
            if (refused) {
                ASSERT_EQ(boxes.Log().size(), 1u);
                EXPECT_EQ(boxes.Log().front().text,
                          FormatText(LoadResString(9968), name, 2, 1, Instruction(NameOf(random_rungs::kContact))));
                EXPECT_EQ(Drawn(*w->GetLadder()), opened);
            } else {
                EXPECT_TRUE(boxes.Log().empty()) << boxes.Log().front().text;
                results.push_back(Drawing(rung));
                const auto& [columns, lines, instructions, across, down] = results.back();
                const std::set<std::pair<int, int>> kept = {{1, 0}, {3, 0}, {1, 1}, {3, 1}};
                EXPECT_TRUE(across == kept) << Drawn(*w->GetLadder())[0];
                EXPECT_TRUE(instructions.count("1023@2,0|C009|5"));
                EXPECT_TRUE(rung.CellsHeldTwice().empty());
            }
            Close(*w);
        }
    }
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0] == results[1]);
}

// A paste that would take out instructions the user did not point at is refused with a box naming
// each by its kind and its cell (the first six, then how many more), and nothing changes.
TEST_F(WireOfPieces, ARefusedPasteNamesWhatItWouldTakeOutByKindAndCell)
{
    StartWith("Norvet");
    // Line 0: I0000 .. I0003 at columns 0 to 3; lines 2 and 3: contacts at columns 1 to 5.
    std::vector<TCell> cells;
    for (int x = 0; x < 4; ++x)
        cells.push_back({random_rungs::kContact, TWinPoint(x, 0), {"I000" + std::to_string(x)}});
    cells.push_back({random_rungs::kOutput, TWinPoint(6, 0), {"M0000"}});
    cells.push_back({random_rungs::kWire, TWinPoint(4, 0), {}, 2});
    for (int y = 2; y < 4; ++y)
        for (int x = 1; x < 6; ++x)
            cells.push_back({random_rungs::kContact, TWinPoint(x, y), {"M00" + std::to_string(y) + std::to_string(x)}});
    TMDIChild* w = OpenRung(Rung(cells, 7, 4), "named");
    ASSERT_TRUE(w);
    const std::vector<std::string> opened = Drawn(*w->GetLadder());
    // Lines 2 and 3 copied, pasted one column right onto themselves: seven contacts would go
    // (the eighth, at the cell pasted at, is typed over).
    ClickCellInView(*w, 0, TWinPoint(1, 2));
    ClickCellInView(*w, 0, TWinPoint(5, 3), ssShift);
    TUserInput::Key(*w, 'C', ssCtrl);
    ClickCellInView(*w, 0, TWinPoint(2, 2));
    boxes.ClearLog();
    boxes.Answer(mrOk);
    TUserInput::Key(*w, 'V', ssCtrl);
    ASSERT_EQ(boxes.Log().size(), 1u);
    const std::string contact = Instruction(NameOf(random_rungs::kContact));
    std::string list;
    for (const TWinPoint cell : {TWinPoint(3, 2), TWinPoint(4, 2), TWinPoint(5, 2), TWinPoint(2, 3), TWinPoint(3, 3),
                                 TWinPoint(4, 3)})
        list += (list.empty() ? "" : "; ") + Part(contact, cell);
    list += FormatText(LoadResString(9042), 1);
    EXPECT_EQ(boxes.Log().front().text, FormatText(LoadResString(9040), list));
    EXPECT_EQ(Drawn(*w->GetLadder()), opened);
}

// A copy of a contact pasted into the second cell of a box lies on a cell the box holds: the box
// names the box by its kind.
TEST_F(WireOfPieces, ACopyOnACellAnInstructionHoldsNamesIt)
{
    StartWith("Norvet");
    const int move = 1052;
    TMDIChild* w = OpenRung(Rung({{random_rungs::kContact, TWinPoint(0, 0), {"I0000"}},
                                  {move, TWinPoint(1, 0), {"", "D0000", "D0001", "1"}},
                                  {random_rungs::kContact, TWinPoint(0, 1), {"I0001"}},
                                  {random_rungs::kContact, TWinPoint(1, 1), {"I0002"}},
                                  {random_rungs::kWire, TWinPoint(2, 1), {}, 2}},
                                 4, 2),
                            "held");
    ASSERT_TRUE(w);
    const std::vector<std::string> opened = Drawn(*w->GetLadder());
    // I0001 and I0002 copied and pasted at the box: I0001 types over it, I0002 would go onto its
    // second cell.
    ClickCellInView(*w, 0, TWinPoint(0, 1));
    ClickCellInView(*w, 0, TWinPoint(1, 1), ssShift);
    TUserInput::Key(*w, 'C', ssCtrl);
    ClickCellInView(*w, 0, TWinPoint(1, 0));
    const TWinPoint into(2, 0);
    boxes.ClearLog();
    boxes.Answer(mrOk);
    TUserInput::Key(*w, 'V', ssCtrl);
    ASSERT_EQ(boxes.Log().size(), 1u);
    EXPECT_EQ(boxes.Log().front().text,
              FormatText(LoadResString(9969), Instruction(NameOf(move)), into.x, into.y));
    EXPECT_EQ(Drawn(*w->GetLadder()), opened);
}

// A copied wire pasted where it would lie on a cell a box holds: the box names the box by its kind
// and the first cell of the wire it holds, column then line.
TEST_F(WireOfPieces, ACopiedWireOnACellAnInstructionHoldsNamesItAndTheCell)
{
    StartWith("Norvet");
    const int move = 1052;
    TMDIChild* w = OpenRung(Rung({{random_rungs::kContact, TWinPoint(0, 0), {"I0000"}},
                                  {random_rungs::kWire, TWinPoint(1, 0), {}, 2},
                                  {random_rungs::kContact, TWinPoint(0, 1), {"I0001"}},
                                  {move, TWinPoint(1, 1), {"", "D0000", "D0001", "1"}}},
                                 4, 2),
                            "wire held");
    ASSERT_TRUE(w);
    const std::vector<std::string> opened = Drawn(*w->GetLadder());
    // The wire of line 0 copied and pasted one line down, at the box's second cell.
    ClickCellInView(*w, 0, TWinPoint(1, 0));
    ClickCellInView(*w, 0, TWinPoint(2, 0), ssShift);
    TUserInput::Key(*w, 'C', ssCtrl);
    ClickCellInView(*w, 0, TWinPoint(2, 1));
    const TWinPoint at = w->GetLadder()->GetCurrentInPos();
    ASSERT_NE(at.x, at.y);
    boxes.ClearLog();
    boxes.Answer(mrOk);
    TUserInput::Key(*w, 'V', ssCtrl);
    ASSERT_EQ(boxes.Log().size(), 1u);
    EXPECT_EQ(boxes.Log().front().text, FormatText(LoadResString(9969), Instruction(NameOf(move)), at.x, at.y));
    EXPECT_EQ(Drawn(*w->GetLadder()), opened);
}

// Delete Line refuses only a line whose going would lay an element onto an instruction: the empty
// line the user just inserted into a counter's reach goes (the reset input comes back up), and so
// does the reset input's line after it; the counter's own reset line, whose going would lay the
// output below onto the counter's input, is refused.
TEST_F(WireOfPieces, DeleteLineRefusesOnlyALineWhoseGoingLaysAnElementOntoAnInstruction)
{
    StartWith("Norvet");
    const TDrawnRung counter = Rung({{random_rungs::kContact, TWinPoint(0, 0), {"I0000"}},
                                     {random_rungs::kCounter, TWinPoint(1, 0), {"C009", "5"}},
                                     {random_rungs::kContact, TWinPoint(0, 1), {"I0001"}},
                                     {random_rungs::kContact, TWinPoint(0, 2), {"I0002"}},
                                     {random_rungs::kOutput, TWinPoint(1, 2), {"M0000"}}},
                                    2, 3);
    TMDIChild* w = OpenRung(counter, "counter");
    ASSERT_TRUE(w);
    const std::vector<std::string> opened = Drawn(*w->GetLadder());
    const std::string refused =
        FormatText(LoadResString(9043), 1, NameOf(random_rungs::kCounter), 1, 0);
    for (const int line : {1, 2}) {
        SCOPED_TRACE("the inserted line, then line " + std::to_string(line));
        ClickCellInView(*w, 0, TWinPoint(0, 1));
        Menu(*w, "MenuInsertRow");
        ClickCellInView(*w, 0, TWinPoint(0, line));
        boxes.ClearLog();
        Menu(*w, "MenuDeleteRow");
        EXPECT_TRUE(boxes.Log().empty()) << boxes.Log().front().text;
        const CRung& rung = *w->GetLadder()->GetRung(0);
        EXPECT_TRUE(rung.CellsHeldTwice().empty());
        if (line == 1)
            EXPECT_EQ(Drawn(*w->GetLadder()), opened);
        else
            EXPECT_TRUE(std::get<2>(Drawing(rung)) ==
                        std::multiset<std::string>({"1001@0,0|I0000", "1023@1,0|C009|5", "1001@0,2|I0002",
                                                    "1003@1,2|M0000"}));
        TUserInput::Key(*w, 'Z', ssCtrl);
        TUserInput::Key(*w, 'Z', ssCtrl);
        EXPECT_EQ(Drawn(*w->GetLadder()), opened);
    }
    ClickCellInView(*w, 0, TWinPoint(0, 1));
    boxes.ClearLog();
    boxes.Answer(mrOk);
    Menu(*w, "MenuDeleteRow");
    ASSERT_EQ(boxes.Log().size(), 1u);
    EXPECT_EQ(boxes.Log().front().text, refused);
    EXPECT_EQ(Drawn(*w->GetLadder()), opened);
}

// A paste refused with its box leaves no warning of a rung grown past 50 lines: the rung is as it
// was. (A 50-line rung, a counter block pasted on its last line, onto an output.)
TEST_F(WireOfPieces, ARefusedPasteLeavesNoWarningOfATallRung)
{
    StartWith("Norvet");
    TDrawnRung tall;   // I0000 into 50 outputs in parallel
    tall.cells = {{random_rungs::kContact, TWinPoint(0, 0), {"I0000"}}, {random_rungs::kDrop, TWinPoint(1, 0), {}, 49}};
    for (int y = 0; y < 50; ++y)
        tall.cells.push_back({random_rungs::kOutput, TWinPoint(1, y), {"M00" + std::string(y < 10 ? "0" : "") + std::to_string(y)}});
    std::sort(tall.cells.begin(), tall.cells.end());
    tall.rail = 2;
    tall.lines = 50;
    const TDrawnRung counter = Rung({{random_rungs::kContact, TWinPoint(0, 0), {"I0010"}},
                                     {random_rungs::kCounter, TWinPoint(1, 0), {"C009", "5"}},
                                     {random_rungs::kContact, TWinPoint(0, 1), {"I0011"}}},
                                    2, 2);
    FixRail(false);
    TMDIChild* w = Open(WriteProgram(FamilyPalettes()[0], {tall, counter}, "tall"));
    ASSERT_TRUE(w);
    const std::vector<std::string> opened = Drawn(*w->GetLadder());
    ClickCellInView(*w, 1, TWinPoint(0, 0));
    ClickCellInView(*w, 1, TWinPoint(1, 1), ssShift);
    TUserInput::Key(*w, 'C', ssCtrl);
    ClickCellInView(*w, 0, TWinPoint(0, 49));
    boxes.ClearLog();
    boxes.Answer(mrOk).Answer(mrOk);
    TUserInput::Key(*w, 'V', ssCtrl);
    ASSERT_EQ(boxes.Log().size(), 1u) << boxes.Log().back().text;
    EXPECT_NE(boxes.Log().front().text, LoadResString(kSidRungTooTall));
    EXPECT_EQ(Drawn(*w->GetLadder()), opened);
}

} // namespace
