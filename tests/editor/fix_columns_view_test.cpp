// Fix Columns is a way of showing a program: it never changes what a rung converts to. Random
// programs of every family (series-parallel rungs with nested and touching parallels, contact
// meshes, boxes, outputs in parallel; their lines one element a cell or one element many cells
// long, as a file from another writer may hold them), converted with Ctrl+M with the rail free,
// give the same code file, byte for byte, when opened with the rail fixed, after Fix Columns is
// switched on and off in Ladder Preferences, after each rung is cut, pasted and undone (whole,
// and a rectangle of its cells cut or copied and pasted back where it was), and after they are saved (or saved as another file) and opened again in a new window with the rail
// free; and they save wherever they saved before. With the rail fixed each rung is shown split at
// the rail. Undo gives back the rung the window showed.
// Saved with the rail fixed, a program opens at that rail as its window showed it.
#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fix_columns_view.h"

using namespace editor_test;
using namespace random_rungs;
using namespace fix_columns_test;

namespace {

// The random programs of one family: `count` rungs of each shape at growing sizes.
std::vector<TDrawnRung> RandomProgram(const TPalette& palette, std::uint32_t seed, int count)
{
    TRandomRungs random(palette, seed);
    std::vector<TDrawnRung> rungs;
    int boxes = 0;
    for (int k = 0; k < count; ++k) {
        const int contacts = 8 + (k * 52) / std::max(count - 1, 1);   // 8 .. 60
        rungs.push_back(random.Make(TShape::kSeriesParallel, contacts));
        rungs.push_back(random.Make(TShape::kParallelOutputs, contacts / 2));
        rungs.push_back(random.Make(TShape::kMesh, 3 + k % 10));
        rungs.push_back(random.Make(TShape::kBoxes, 4 + k % 12, 2 + 2 * boxes++));
    }
    return rungs;
}

// One family a slice: each program takes its time under the sanitizers.
class FixColumnsProperty : public FixColumnsView, public ::testing::WithParamInterface<int> {};

TEST_P(FixColumnsProperty, EveryWayOfShowingAProgramConvertsToTheSameCode)
{
    StartWith("Norvet");
    const TPalette& palette = FamilyPalettes()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(palette.model);
    const std::vector<TDrawnRung> rungs = RandomProgram(palette, 94u + static_cast<std::uint32_t>(GetParam()), 10);
    const std::string path = WriteProgram(palette, rungs, palette.model);
    // Each file saved on the way, with what it was saved after: opened with the rail free and with
    // it fixed, each converts as the program did.
    std::vector<std::pair<std::string, std::string>> saved;

    FixRail(false);
    TMDIChild* w = Open(path);
    ASSERT_TRUE(w);
    const TConverted free = Convert(*w);
    ASSERT_EQ(free.errors, "");
    ASSERT_FALSE(free.code.empty());
    CutPasteAndUndoEachRung(*w, rungs, "rail free", &free);
    ExpectSameCode(free, Convert(*w), rungs, "rail free, each rung cut, pasted and undone");
    saved.emplace_back(SaveAs(*w, "free-undone"), "saved as with the rail free after Cut, Paste and Undo");
    Close(*w);

    FixRail(true);
    w = Open(path);
    ASSERT_TRUE(w);
    ExpectSameCode(free, Convert(*w), rungs, "opened with the rail fixed");
    ExpectLaidOutForTheRail(*w, rungs, "opened with the rail fixed");
    CutPasteAndUndoEachRung(*w, rungs, "rail fixed");
    ExpectSameCode(free, Convert(*w), rungs, "rail fixed, each rung cut, pasted and undone");
    // Saved as it is shown: opened again at the same rail, it shows what the window showed;
    // opened with the rail free, it converts as ever.
    TUserInput::Key(*w, 'S', ssCtrl);
    EXPECT_FALSE(w->GetLadder()->IsDirty());
    const std::string shown = DocumentBytes(*w->GetLadder(), folder.File("shown.ldr"));
    Close(*w);
    w = Open(path);
    ASSERT_TRUE(w);
    EXPECT_TRUE(DocumentBytes(*w->GetLadder(), folder.File("shown.ldr")) == shown) << "reopened at the fixed rail";
    Close(*w);
    saved.emplace_back(path, "saved with the rail fixed");

    FixRail(false);
    w = Open(path);
    ASSERT_TRUE(w);
    Preferences(*w, true);
    ExpectLaidOutForTheRail(*w, rungs, "Fix Columns switched on");
    ExpectSameCode(free, Convert(*w), rungs, "Fix Columns switched on");
    saved.emplace_back(SaveAs(*w, "switched-on"), "saved as after Fix Columns was switched on");
    // (The rungs are laid out as when opened with the rail fixed: their cells were cut and copied.)
    CutPasteAndUndoEachRung(*w, rungs, "Fix Columns switched on", nullptr, false);
    Preferences(*w, false);
    ExpectSameCode(free, Convert(*w), rungs, "Fix Columns switched on and off");
    saved.emplace_back(SaveAs(*w, "switched-off"), "saved as after Fix Columns was switched on and off");
    Close(*w);

    for (const bool fixed : {false, true}) {
        FixRail(fixed);
        for (const auto& [file, when] : saved) {
            w = Open(file);
            ASSERT_TRUE(w) << when;
            ExpectSameCode(free, Convert(*w), rungs, when + (fixed ? ", opened with the rail fixed" : ", opened with the rail free"));
            Close(*w);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Slow, FixColumnsProperty,
                         ::testing::Range(0, static_cast<int>(FamilyPalettes().size())));

// `count` outputs in parallel after `contacts` contacts (and a line, with `line`), joined by one
// vertical line element as a file may hold it, or by one-line pieces as the editor draws them.
TDrawnRung ParallelOutputs(int contacts, bool line, int count, bool oneElement)
{
    TDrawnRung rung;
    for (int x = 0; x < contacts; ++x)
        rung.cells.push_back({kContact, TWinPoint(x, 0), {"I0000"}});
    const int column = contacts + (line ? 1 : 0);
    if (line)
        rung.cells.push_back({kWire, TWinPoint(contacts, 0)});
    if (oneElement)
        rung.cells.push_back({kDrop, TWinPoint(column, 0), {}, count - 1});
    for (int k = 0; k < count; ++k) {
        if (!oneElement && k + 1 < count)
            rung.cells.push_back({kDrop, TWinPoint(column, k)});
        rung.cells.push_back({kOutput, TWinPoint(column, k), {"M0010"}});
    }
    std::sort(rung.cells.begin(), rung.cells.end());
    rung.rail = column + 1;
    rung.lines = count;
    return rung;
}

// Rungs as tall as a ladder file takes them save wherever they saved before and keep their
// lines: with the rail fixed (where the split would pass the file's limits, the rung stays whole,
// as wide as its own rail, and the cursor goes on past the fixed rail's column in it) and after
// Fix Columns is switched off and on again.
TEST_F(FixColumnsView, ARungThatSavesWholeSavesWithTheRailFixed)
{
    StartWith("Norvet");
    TDrawnRung counters;   // 128 lines: contacts, a counter at the line's end, its reset below
    for (int k = 0; k < 64; ++k) {
        const int y = 2 * k;
        for (int x = 0; x < 8; ++x)
            counters.cells.push_back({kContact, TWinPoint(x, y), {"I0000"}});
        counters.cells.push_back({kTimer, TWinPoint(8, y), {"T010", "5"}});
        counters.cells.push_back({kCounter, TWinPoint(9, y), {"C002", "5"}});
        counters.cells.push_back({kOutput, TWinPoint(10, y), {"M0010"}});
        counters.cells.push_back({kContact, TWinPoint(0, y + 1), {"I0001"}});
        counters.cells.push_back({kWire, TWinPoint(1, y + 1), {}, 8});
    }
    counters.rail = 11;
    counters.lines = 128;
    // Two contacts and 600 outputs in parallel, the outputs joined by one-line pieces and by one
    // vertical line 599 lines long.
    const std::string path = WriteProgram(
        FamilyPalettes()[0], {ParallelOutputs(2, false, 600, false), ParallelOutputs(2, false, 600, true), counters},
        "tall");
    const std::vector<int> lines = {600, 600, 128};
    auto linesShown = [](TMDIChild& w) {
        std::vector<int> shown;
        for (int r = 0; r < 3; ++r)
            shown.push_back(w.GetLadder()->GetRung(static_cast<unsigned short>(r))->GetLadderLines());
        return shown;
    };
    FixRail(true);
    TMDIChild* w = Open(path);
    ASSERT_TRUE(w);
    EXPECT_EQ(linesShown(*w), lines);
    const CRung& whole = *w->GetLadder()->GetRung(2);
    EXPECT_FALSE(whole.HasContinuationLines());
    EXPECT_EQ(whole.GetLadderColumns(), 11);
    ClickCell(*w, 2, TWinPoint(0, 0));
    for (int k = 0; k < 8; ++k)
        TUserInput::Key(*w, VK_RIGHT);
    EXPECT_EQ(w->GetLadder()->GetCurrentRungIndex(), 2);
    EXPECT_EQ(w->GetLadder()->GetCurrentInPos(), TWinPoint(8, 0));
    EXPECT_TRUE(w->SaveLadder());
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "switched on again" : "switched off");
        Preferences(*w, fixed);
        EXPECT_EQ(linesShown(*w), lines);
        w->GetLadder()->SetDirty(true);
        EXPECT_TRUE(w->SaveLadder());
    }
    EXPECT_TRUE(boxes.Log().empty()) << boxes.Log().front().text;
    Close(*w);
}

// Fix Columns on a program whose rungs its split takes past fifty lines says so once, whatever the
// steps of the split and however many rungs grow; switched off again, it says nothing. A rung
// already past fifty lines that the split leaves as tall is told nothing either way.
TEST_F(FixColumnsView, RungsSplitPastFiftyLinesAreToldOnce)
{
    StartWith("Norvet");
    const struct {
        const char* name;
        TDrawnRung rung;
        bool told;   // at Fix Columns on
    } cases[] = {
        // Eight contacts, then 60 outputs in parallel: 61 lines once split.
        {"split past fifty lines, one-line pieces", ParallelOutputs(8, false, 60, false), true},
        {"split past fifty lines, one vertical line", ParallelOutputs(8, false, 60, true), true},
        {"a hundred lines before and after", ParallelOutputs(2, true, 100, true), false},
    };
    int file = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixRail(false);
        TMDIChild* w = Open(WriteProgram(FamilyPalettes()[0], {c.rung, c.rung}, "grids" + std::to_string(file++)));
        ASSERT_TRUE(w);
        const int before = w->GetLadder()->GetRung(0)->GetLadderLines();
        boxes.ClearLog();
        boxes.Answer(mrOk);
        Preferences(*w, true);
        const int split = w->GetLadder()->GetRung(0)->GetLadderLines();
        if (c.told) {
            EXPECT_GT(split, 50);
            ASSERT_EQ(boxes.Log().size(), 1u);
            EXPECT_EQ(boxes.Log().front().text, LoadResString(683));
        } else {
            EXPECT_EQ(split, before);
            EXPECT_TRUE(boxes.Log().empty());
        }
        boxes.ClearLog();
        Preferences(*w, false);
        EXPECT_TRUE(boxes.Log().empty());
        if (!c.told) {
            EXPECT_EQ(w->GetLadder()->GetRung(0)->GetLadderLines(), before);
        }
        Close(*w);
    }
}

// Cut of a rung and Undo, and Cut, Paste and Undo, give back the rung the window showed, and the
// rung pasted where it stood is the one cut (a copy no taller), with the rail free and fixed:
// rungs whose vertical lines are single elements many lines long.
TEST_F(FixColumnsView, UndoOfACutGivesBackTheRungShown)
{
    StartWith("Norvet");
    TDrawnRung parallel;   // four contacts in parallel joined by one vertical line, an output
    for (int y = 0; y < 4; ++y)
        parallel.cells.push_back({kContact, TWinPoint(0, y), {"I0000"}});
    parallel.cells.push_back({kDrop, TWinPoint(1, 0), {}, 3});
    parallel.cells.push_back({kContact, TWinPoint(1, 0), {"I0001"}});
    parallel.cells.push_back({kOutput, TWinPoint(2, 0), {"M0010"}});
    parallel.rail = 3;
    parallel.lines = 4;
    const std::vector<TDrawnRung> rungs = {ParallelOutputs(2, true, 6, true), ParallelOutputs(2, true, 10, true),
                                           parallel};
    const std::string path = WriteProgram(FamilyPalettes()[0], rungs, "cut");
    for (bool fixed : {false, true}) {
        FixRail(fixed);
        TMDIChild* w = Open(path);
        ASSERT_TRUE(w);
        CutPasteAndUndoEachRung(*w, rungs, fixed ? "rail fixed" : "rail free");
        Close(*w);
    }
}

// A file may hold two elements in one cell (a damaged one, or another writer's): the window keeps
// both, and Convert refuses the rung, naming it, rather than make code of what one of them hides.
// Such a rung is shown whole at a fixed rail, as the file holds it (the split, which lays each
// cell's one element, would drop one), and is refused alike.
TEST_F(FixColumnsView, ARungHoldingTwoElementsInOneCellIsRefusedAlikeAtEitherRail)
{
    StartWith("Norvet");
    TDrawnRung rung;   // eight contacts in series, two contacts in one cell in parallel with the first
    for (int x = 0; x < 8; ++x)
        rung.cells.push_back({kContact, TWinPoint(x, 0), {"I0000"}});
    rung.cells.push_back({kOutput, TWinPoint(8, 0), {"M0010"}});
    rung.cells.push_back({kDrop, TWinPoint(1, 0)});
    rung.cells.push_back({kContact, TWinPoint(0, 1), {"I0002"}});
    rung.cells.push_back({kContact, TWinPoint(0, 1), {"I0003"}});
    rung.rail = 9;
    rung.lines = 2;
    std::sort(rung.cells.begin(), rung.cells.end());
    const std::vector<TDrawnRung> rungs = {rung};
    const std::string path = WriteProgram(FamilyPalettes()[0], rungs, "overlap");
    FixRail(false);
    TMDIChild* w = Open(path);
    ASSERT_TRUE(w);
    const TConverted free = Convert(*w);
    ASSERT_EQ(free.errors, "rung 0: " + LoadResString(9998) + "\n");
    EXPECT_EQ(free.code, "");
    const std::string drawn = Drawn(*w->GetLadder())[0];
    EXPECT_NE(drawn.find("(I0002)"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("(I0003)"), std::string::npos) << drawn;
    Close(*w);

    FixRail(true);
    w = Open(path);
    ASSERT_TRUE(w);
    EXPECT_EQ(Drawn(*w->GetLadder())[0], drawn);
    auto expectRefused = [&](const std::string& when) {
        const TConverted got = Convert(*w);
        EXPECT_EQ(got.errors, free.errors) << when;
        EXPECT_EQ(got.code, "") << when;
    };
    expectRefused("opened with the rail fixed");
    Preferences(*w, false);
    expectRefused("Fix Columns switched off");
    Preferences(*w, true);
    expectRefused("Fix Columns switched on again");
    EXPECT_EQ(Drawn(*w->GetLadder())[0], drawn);
    Close(*w);
}

// A rung that no split keeps as it is (nine contacts and no output yet: its segments would join
// back to another circuit) stays whole at the fixed rail, as wide as its own rail: Right goes on
// to its last contact, and an output placed after it takes the cell clicked and completes the
// rung as it does with the rail free.
TEST_F(FixColumnsView, ARungLeftWholeAtTheFixedRailKeepsItsOwnColumns)
{
    StartWith("Norvet");
    TDrawnRung contacts;
    for (int x = 0; x < 9; ++x)
        contacts.cells.push_back({kContact, TWinPoint(x, 0), {x < 8 ? "I000" + std::to_string(x) : "I0010"}});
    contacts.rail = 10;
    contacts.lines = 1;
    const std::string path = WriteProgram(FamilyPalettes()[0], {contacts}, "unfinished");
    std::string code;
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "rail fixed" : "rail free");
        FixRail(fixed);
        TMDIChild* w = Open(path);
        ASSERT_TRUE(w);
        const CRung& rung = *w->GetLadder()->GetRung(0);
        EXPECT_FALSE(rung.HasContinuationLines());
        EXPECT_EQ(rung.GetLadderColumns(), 10);
        ClickCell(*w, 0, TWinPoint(0, 0));
        for (int k = 0; k < 8; ++k)
            TUserInput::Key(*w, VK_RIGHT);
        EXPECT_EQ(w->GetLadder()->GetCurrentRungIndex(), 0);
        EXPECT_EQ(w->GetLadder()->GetCurrentInPos(), TWinPoint(8, 0));

        TStandInDialogs dialogs(RegisteredElementEditDialogs());
        dialogs.Answer(Ok({"M0010"}));
        ChooseTool(*w, "InsOut");
        ClickCell(*w, 0, TWinPoint(9, 0));
        const TConverted converted = Convert(*w);
        EXPECT_EQ(converted.errors, "");
        if (!fixed)
            code = converted.rungs[0];
        else
            EXPECT_EQ(converted.rungs[0], code);
        Close(*w);
    }
}

// A rung laid out at the fixed rail as no split would lay it (a blank line the user inserted
// between its segments) is saved as shown and opened again at that rail as it was saved: the
// window and the file agree.
TEST_F(FixColumnsView, ASplitRungWithALineInsertedReopensAsSaved)
{
    StartWith("Norvet");
    TDrawnRung line;   // nine contacts and an output: split into segments at column 6
    for (int x = 0; x < 9; ++x)
        line.cells.push_back({kContact, TWinPoint(x, 0), {"I0000"}});
    line.cells.push_back({kOutput, TWinPoint(9, 0), {"M0010"}});
    line.rail = 10;
    line.lines = 1;
    const std::string path = WriteProgram(FamilyPalettes()[0], {line}, "inserted");
    FixRail(true);
    TMDIChild* w = Open(path);
    ASSERT_TRUE(w);
    const CRung& rung = *w->GetLadder()->GetRung(0);
    ASSERT_TRUE(rung.HasContinuationLines());
    const int lines = rung.GetLadderLines();
    ClickCell(*w, 0, TWinPoint(0, 1));
    TUserInput::Key(*w, VK_INSERT, ssCtrl);
    ASSERT_EQ(w->GetLadder()->GetRung(0)->GetLadderLines(), lines + 1);
    const std::vector<std::string> shown = Drawn(*w->GetLadder());
    TUserInput::Key(*w, 'S', ssCtrl);
    ASSERT_FALSE(w->GetLadder()->IsDirty());
    Close(*w);

    w = Open(path);
    ASSERT_TRUE(w);
    EXPECT_EQ(Drawn(*w->GetLadder()), shown);
    Close(*w);
}

// Every kind of element placed with the rail fixed at 6, on an empty rung, in its last column
// before the rail (where the window wraps most of them onto a line of their own): saved and opened
// again with the rail fixed, the window shows the rung as it was; opened with the rail free, the
// element stands where the user placed it, the empty cells before it kept.
TEST_F(FixColumnsView, AnElementPlacedBeforeTheRailReopensWhereItWasPlaced)
{
    StartWith("Norvet");
    struct TTool {
        const char* tool;
        int coilType;
        std::vector<std::string> operands;
    };
    const TTool tools[] = {
        {"InsOpen", 1001, {"M0300"}},
        {"InsClos", 1002, {"M0300"}},
        {"InsOut", 1003, {"M0301"}},
        {"InsSet", 1007, {"M0301"}},
        {"InsTimer", 1019, {"T010", "5"}},
        {"InsCnt", 1023, {"C002", "5"}},
        {"InsSfr", 1024, {"R000", "4"}},
        {"InsMov", 1052, {"", "D0000", "D0001"}},
        {"InsImov", 1054, {"", "D0000", "D0001", "D0002", "D0003", "D0004"}},
        {"InsEnd", 1014, {}},
    };
    auto shown = [](TMDIChild& w) {
        const CRung& rung = *w.GetLadder()->GetRung(0);
        std::vector<std::string> cells;
        for (int k = 0; k < rung.GetItemsInContainer(); ++k)
            cells.push_back(std::to_string(rung[k]->GetCoilType()) + " at " + std::to_string(rung[k]->GetInPos(0).x) +
                            "," + std::to_string(rung[k]->GetInPos(0).y));
        return cells;
    };
    int file = 0;
    for (const TTool& t : tools) {
        SCOPED_TRACE(t.tool);
        TDrawnRung empty;
        empty.rail = 6;
        const std::string path = WriteProgram(FamilyPalettes()[0], {empty}, "placed" + std::to_string(file++));
        FixRail(true);
        TMDIChild* w = Open(path);
        ASSERT_TRUE(w);
        TStandInDialogs dialogs(RegisteredElementEditDialogs());
        dialogs.Answer(Ok(t.operands));
        ChooseTool(*w, t.tool);
        ClickCell(*w, 0, TWinPoint(5, 0));
        ASSERT_TRUE(w->GetLadder()->IsDirty());
        const std::vector<std::string> placed = shown(*w);
        TUserInput::OpenMenu(*w->MenuItem("File1"));
        TUserInput::MenuClick(*w->MenuItem("MenuFileSave"));
        ASSERT_FALSE(w->GetLadder()->IsDirty());
        Close(*w);

        w = Open(path);
        ASSERT_TRUE(w);
        EXPECT_EQ(shown(*w), placed);
        Close(*w);

        FixRail(false);
        w = Open(path);
        ASSERT_TRUE(w);
        const CRungElement* e = w->GetLadder()->GetRung(0)->FindElementAt(TWinPoint(5, 0));
        ASSERT_NE(e, nullptr) << testing::PrintToString(shown(*w));
        EXPECT_EQ(e->GetCoilType(), t.coilType);
        Close(*w);
    }
}


// The instruction list Ctrl+M made of a rung, one instruction a line, blanks collapsed.
std::string Instructions(const std::string& listed)
{
    std::istringstream in(listed);
    std::string word;
    std::string out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string joined;
        while (words >> word)
            joined += (joined.empty() ? "" : " ") + word;
        out += joined + " / ";
    }
    return out;
}

// A vertical line that ends, starts or passes between the ends of a horizontal line of several
// cells joins it there, as it joins the joint of two pieces of one cell: such a drawing converts
// as the same drawing in pieces does, with the rail free, opened with the rail fixed, with Fix
// Columns switched on and off, after Cut and Paste and after Save and reopen; no view or copy
// drops a line of it.
TEST_F(FixColumnsView, AVerticalLineMeetsALineOfManyCellsBetweenItsEnds)
{
    StartWith("Norvet");
    auto rung = [](std::vector<TCell> cells, int lines) {
        TDrawnRung drawn;
        drawn.cells = std::move(cells);
        std::sort(drawn.cells.begin(), drawn.cells.end());
        drawn.rail = 5;
        drawn.lines = lines;
        return drawn;
    };
    // I0000 and I0001 on two lines, each through a line of three cells to its output, joined by
    // one vertical line from the middle of the upper line to the middle of the lower one.
    const TDrawnRung twoLines = rung({{kContact, TWinPoint(0, 0), {"I0000"}}, {kWire, TWinPoint(1, 0), {}, 3},
                                      {kOutput, TWinPoint(4, 0), {"M0000"}}, {kContact, TWinPoint(0, 1), {"I0001"}},
                                      {kWire, TWinPoint(1, 1), {}, 3}, {kOutput, TWinPoint(4, 1), {"M0001"}},
                                      {kDrop, TWinPoint(2, 0)}},
                                     2);
    // A rung drawn with its horizontal lines in pieces of one cell.
    auto inPieces = [](const TDrawnRung& drawn) {
        TDrawnRung pieces = drawn;
        pieces.cells.clear();
        for (const TCell& c : drawn.cells) {
            for (int x = 0; x < (c.coilType == kWire ? c.span : 1); ++x)
                pieces.cells.push_back({c.coilType, TWinPoint(c.at.x + x, c.at.y), c.operands});
        }
        std::sort(pieces.cells.begin(), pieces.cells.end());
        return pieces;
    };
    // Three contacts; line 1 one line of three cells that a vertical piece passes (from line 0 to
    // 1, then from 1 to 2), its output joined to line 0's at column 4.
    const TDrawnRung threeLines = rung({{kContact, TWinPoint(0, 0), {"I0000"}}, {kWire, TWinPoint(1, 0)},
                                        {kWire, TWinPoint(2, 0), {}, 2}, {kOutput, TWinPoint(4, 0), {"M0000"}},
                                        {kContact, TWinPoint(0, 1), {"I0001"}}, {kWire, TWinPoint(1, 1), {}, 3},
                                        {kContact, TWinPoint(0, 2), {"I0002"}}, {kWire, TWinPoint(1, 2)},
                                        {kDrop, TWinPoint(2, 0)}, {kDrop, TWinPoint(2, 1)}, {kDrop, TWinPoint(4, 0)}},
                                       3);
    // Wider than the fixed rail, split into segments there: I0000, a line of two cells, I0002, a
    // line of two cells, I0003 and M0000 above; I0001 and a line of six cells to M0001 below; a
    // vertical line between them from the middle of the first line.
    TDrawnRung wide = rung({{kContact, TWinPoint(0, 0), {"I0000"}}, {kWire, TWinPoint(1, 0), {}, 2},
                            {kContact, TWinPoint(3, 0), {"I0002"}}, {kWire, TWinPoint(4, 0), {}, 2},
                            {kContact, TWinPoint(6, 0), {"I0003"}}, {kOutput, TWinPoint(7, 0), {"M0000"}},
                            {kContact, TWinPoint(0, 1), {"I0001"}}, {kWire, TWinPoint(1, 1), {}, 6},
                            {kOutput, TWinPoint(7, 1), {"M0001"}}, {kDrop, TWinPoint(2, 0)}},
                           2);
    wide.rail = 8;
    // Lines over lines, as another writer may draw them: I0000, I0001 and I0002 through lines of
    // three cells to their outputs, a vertical line from the middle of the first down to the third
    // and a shorter one from its cell, and a line of one cell over the middle of the second.
    const TDrawnRung overlapping = rung({{kContact, TWinPoint(0, 0), {"I0000"}}, {kWire, TWinPoint(1, 0), {}, 3},
                                         {kOutput, TWinPoint(4, 0), {"M0000"}}, {kContact, TWinPoint(0, 1), {"I0001"}},
                                         {kWire, TWinPoint(1, 1), {}, 3}, {kWire, TWinPoint(2, 1)},
                                         {kOutput, TWinPoint(4, 1), {"M0001"}}, {kContact, TWinPoint(0, 2), {"I0002"}},
                                         {kWire, TWinPoint(1, 2), {}, 3}, {kOutput, TWinPoint(4, 2), {"M0002"}},
                                         {kDrop, TWinPoint(2, 0), {}, 2}, {kDrop, TWinPoint(2, 0)}},
                                        3);
    const std::vector<TDrawnRung> rungs = {twoLines, inPieces(twoLines), threeLines, wide, inPieces(wide), overlapping};
    const std::vector<std::string> expected = {
        "LOD I0000 / OR I0001 / OUT M0000 / OUT M0001 / ",
        "LOD I0000 / OR I0001 / OUT M0000 / OUT M0001 / ",
        "LOD I0000 / OR I0001 / OR I0002 / OUT M0000 / ",
        "LOD I0000 / OR I0001 / BPS / AND I0002 / AND I0003 / OUT M0000 / BPP / OUT M0001 / ",
        "LOD I0000 / OR I0001 / BPS / AND I0002 / AND I0003 / OUT M0000 / BPP / OUT M0001 / ",
        "LOD I0000 / OR I0001 / OR I0002 / OUT M0000 / OUT M0001 / OUT M0002 / ",
    };
    const std::string path = WriteProgram(FamilyPalettes()[0], rungs, "junctions");
    // The cells of each rung's vertical lines, as the window holds them (one segment a line).
    auto verticalCells = [](TMDIChild& w, int r) {
        std::set<std::pair<int, int>> cells;
        const CRung& shown = *w.GetLadder()->GetRung(static_cast<unsigned short>(r));
        for (int k = 0; k < shown.GetItemsInContainer(); ++k) {
            const CRungElement& e = *shown[k];
            if (e.GetCoilType() == kDrop)
                for (int y = e.GetInPos(0).y; y < e.GetOutPos().y; ++y)
                    cells.emplace(e.GetInPos(0).x, y);
        }
        return cells;
    };
    auto expectConverted = [&](TMDIChild& w, const std::string& when) {
        const TConverted c = Convert(w);
        EXPECT_EQ(c.errors, "") << when;
        for (std::size_t r = 0; r < expected.size(); ++r)
            EXPECT_EQ(r < c.rungs.size() ? Instructions(c.rungs[r]) : "", expected[r]) << when << ", rung " << r;
        return c;
    };

    FixRail(false);
    TMDIChild* w = Open(path);
    ASSERT_TRUE(w);
    std::vector<std::set<std::pair<int, int>>> drawn;
    for (int r = 0; r < 6; ++r)
        drawn.push_back(verticalCells(*w, r));
    const TConverted free = expectConverted(*w, "rail free");
    CutPasteAndUndoEachRung(*w, rungs, "rail free", &free);
    Preferences(*w, true);
    expectConverted(*w, "Fix Columns switched on");
    for (int r : {0, 1, 2, 5})
        EXPECT_EQ(verticalCells(*w, r), drawn[static_cast<std::size_t>(r)]) << "switched on, rung " << r;
    Preferences(*w, false);
    expectConverted(*w, "Fix Columns switched on and off");
    const std::string saved = SaveAs(*w, "junctions-saved");
    Close(*w);

    for (const std::string& file : {path, saved}) {
        FixRail(true);
        w = Open(file);
        ASSERT_TRUE(w);
        for (int r : {0, 1, 2, 5})
            EXPECT_EQ(verticalCells(*w, r), drawn[static_cast<std::size_t>(r)]) << "rail fixed, rung " << r;
        if (file == path) {
            EXPECT_TRUE(w->GetLadder()->GetRung(3)->HasContinuationLines());
            EXPECT_TRUE(w->GetLadder()->GetRung(4)->HasContinuationLines());
        }
        expectConverted(*w, "opened with the rail fixed");
        CutPasteAndUndoEachRung(*w, rungs, "rail fixed");
        TUserInput::Key(*w, 'S', ssCtrl);
        Close(*w);
        FixRail(false);
        w = Open(file);
        ASSERT_TRUE(w);
        expectConverted(*w, "saved with the rail fixed, opened with it free");
        Close(*w);
    }
}

} // namespace
