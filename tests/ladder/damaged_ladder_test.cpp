// Damaged and odd ladder files: each is refused with one message naming the file and leaves the
// document as it was, or opens as a program that saves and reopens equal; and nothing a record
// can say makes the open take long.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <typeinfo>

#include "doc_test_support.h"
#include "families/plc_factory.h"
#include "elements/rung_element.h"
#include "elements/line_elements.h"
#include "foundation/rung_parameters.h"
#include "elements/element_registry.h"
#include "ladder/grid_helpers.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/modal_result.h"

using namespace doc_test;

namespace {

// Element records of a hand-made rung: the coil type, then the element's own record.
std::vector<uint8_t> LineRecord(uint32_t coilType, uint32_t inX, uint32_t inY, uint32_t outX, uint32_t outY)
{
    return TBytes().U32(coilType).U16(inX).U16(inY).U16(outX).U16(outY).b;
}
std::vector<uint8_t> ContactRecord(uint32_t coilType, uint32_t x, uint32_t y, const std::string& operand)
{
    TBytes b;
    b.U32(coilType).U16(x).U16(y).U16(x + 1).U16(y).Str(operand);
    return b.b;
}
// A counter: one byte per coordinate (in-pos, second and third input, out-pos), two operands.
std::vector<uint8_t> CounterRecord(uint8_t x, uint8_t y)
{
    TBytes b;
    b.U32(1023).Raw({x, y, x, static_cast<uint8_t>(y + 1), x, static_cast<uint8_t>(y + 2), x, y});
    b.Str("C000").Str("10");
    return b.b;
}
std::vector<uint8_t> Rails(uint32_t columns, uint32_t lines, bool left)
{
    return left ? LineRecord(1036, 0, 0, 0, lines) : LineRecord(1037, columns, 0, columns, lines);
}

// A whole version-7 ladder file of the test family holding one rung of the given elements.
std::vector<uint8_t> OneRungFile(const std::vector<std::vector<uint8_t>>& elements)
{
    TBytes h;
    h.Raw({0x3A, 0x01, 0x01, 0x00, 0x00}).Str("Created With:").Str("VARNOLT 4.10").U32(7);
    h.Str("PLC Type:").Str("Norvet").U32(0).Str("COM1").U32(0);
    h.Str("Last Compiled:").Str("").Str("Last Transferred:").Str("").Str("Transferred Filename:").Str("");
    h.Str("Last Modified:").Str("").U32(0).U16(0).U32(0).U32(0);
    for (uint32_t v : {0x1111u, 0x2222u, 0x3333u, 0x44u, 0x55u, 0x66u, 0x77u, 1u, 2u, 3u, 4u, 0u, 0x8888u, 0x88u,
                       0x99u, 1u, 0x1111u, 0xEEu, 0xFFu})
        h.U32(v);
    h.Str("Title Page").U32(1).U32(18);
    for (int i = 0; i < 18; ++i)
        h.Raw({0});
    h.U32(1);   // one rung
    h.Str("").U16(0).U32(0).U32(0).Raw({1}).U32(0).U16(1).U16(0).U32(static_cast<uint32_t>(elements.size()));
    for (const std::vector<uint8_t>& e : elements)
        h.b.insert(h.b.end(), e.begin(), e.end());
    h.U16(0).U32(1).U32(400).U32(300);
    return h.b;
}

class DamagedLadderFile : public ::testing::Test {
protected:
    TDocEnvironment env;
    TTempFolder folder;

    // Reads the bytes as a file into a document that holds one rung already; a refusal must
    // say one message naming the file and leave that rung.
    std::unique_ptr<CLadder> Open(const std::vector<uint8_t>& bytes, int kind, bool& opened, std::string& message)
    {
        TTempFolder::WriteBytes(folder.File("odd.LDR"), bytes);
        auto doc = MakeLadder(new TDocPlc(), {{{1001, {"X7"}}, {1003, {"Y7"}}}});
        doc->SetFilename(folder.File("before.LDR"));
        MessageBoxes().Answer(mrOk);
        MessageBoxes().ClearLog();
        opened = doc->ReadLadderFile(kind, folder.File("odd.LDR"));
        message = MessageBoxes().Count() ? MessageBoxes().Last().text : std::string();
        if (!opened) {
            EXPECT_EQ(1u, MessageBoxes().Count());
            EXPECT_EQ(folder.File("before.LDR"), doc->GetFilename());
            EXPECT_EQ(1, doc->GetItemsInContainer());
        }
        return doc;
    }
};

} // namespace

// A family's reader of an older format that answers anything but success (0 for a failure, -1
// for a format it does not serve) refuses the file with its name; no empty program opens in its
// place to be saved over the user's file.
TEST_F(DamagedLadderFile, OlderFormatsThatTheFamilyCannotReadAreRefusedWithTheirName)
{
    std::vector<uint8_t> tamor(285, 0x11);
    tamor[10] = tamor[11] = 0;
    std::vector<uint8_t> veld(300, 0);
    veld[0] = veld[200] = veld[250] = 0x40;
    std::vector<uint8_t> ostraZeroed(1000, 0);
    std::vector<uint8_t> ostra2(40, 0x01);
    ostra2[0] = 0xFD;
    struct TCase {
        const char* name;
        const std::vector<uint8_t>& bytes;
        LADDERFILETYPE kind;
        int answer;
    };
    const TCase cases[] = {
        {"tamor", tamor, lftTamorSys, -1}, {"veld", veld, lftVeld, -1},      {"veld answering 0", veld, lftVeld, 0},
        {"ostra 1", ostraZeroed, lftOstra100, 0}, {"ostra 2", ostra2, lftOstra200, 0}, {"answer 2", ostra2, lftOstra200, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTempFolder::WriteBytes(folder.File("odd.LDR"), c.bytes);
        ASSERT_EQ(c.kind, DetermineFileFormat(folder.File("odd.LDR")));
        auto* plc = new TDocPlc();
        plc->ladderFileAnswer = c.answer;
        auto doc = MakeLadder(plc, {{{1001, {"X7"}}, {1003, {"Y7"}}}});
        doc->SetFilename(folder.File("before.LDR"));
        MessageBoxes().Answer(mrOk);
        MessageBoxes().ClearLog();
        EXPECT_FALSE(doc->ReadLadderFile(c.kind, folder.File("odd.LDR")));
        ASSERT_EQ(1u, MessageBoxes().Count());
        EXPECT_EQ("The selected file '" + folder.File("odd.LDR") +
                      "' is either a corrupted ladder file or it is not a ladder file\n\nSelect another file",
                  MessageBoxes().Last().text);
        EXPECT_EQ(folder.File("before.LDR"), doc->GetFilename());
    }
}

// Elements a rung record may state but no rung can have: far outside the grid (the layout would
// fill tens of thousands of cells), or where their own record cannot store them again (a counter
// at column 255 gets its out-pos at 256, and every later save would fail).
TEST_F(DamagedLadderFile, ElementsOutsideTheGridOrTheirRecordAreRefusedAsDamaged)
{
    const std::vector<uint8_t> left = Rails(0, 1, true), right = Rails(3, 1, false);
    struct TCase {
        const char* name;
        std::vector<std::vector<uint8_t>> elements;
    };
    const TCase cases[] = {
        {"vertical line at column 65535", {left, LineRecord(1035, 65535, 0, 65535, 1), right}},
        {"vertical line at the last column", {left, LineRecord(1035, CRung::kMaxColumns, 0, CRung::kMaxColumns, 1), right}},
        {"contact on line 65535", {left, ContactRecord(1001, 1, 65535, "X0"), right}},
        {"coil beyond the last column", {left, ContactRecord(1003, CRung::kMaxColumns, 0, "Y0"), right}},
        {"right rail at column 65535", {left, Rails(65535, 1, false)}},
        {"left rail 65535 lines high", {Rails(0, 65535, true), right}},
        {"counter at column 255", {left, CounterRecord(255, 0), right}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool opened = true;
        std::string message;
        Open(OneRungFile(c.elements), lftVarnolt, opened, message);
        EXPECT_FALSE(opened);
        EXPECT_NE(std::string::npos, message.find("odd.LDR")) << message;
        // What is wrong, and where, before the advice.
        EXPECT_NE(std::string::npos, message.find("\n\nWhat is wrong: rung 1 of 1: ")) << message;
        EXPECT_LT(message.find("What is wrong"), message.find("Select another file")) << message;
    }
}

// The widest rung a file may hold opens, and the output's gap to the rail is filled with lines;
// saved and reopened, it is the same program.
TEST_F(DamagedLadderFile, TheWidestRungAllowedOpensAndSavesEqual)
{
    const int last = CRung::kMaxColumns - 1;
    bool opened = false;
    std::string message;
    auto doc = Open(OneRungFile({Rails(0, 2, true), ContactRecord(1001, 0, 0, "X0"), ContactRecord(1003, 1, 0, "Y0"),
                                 LineRecord(1035, last, 0, last, 1), ContactRecord(1001, 0, 1, "X1"), Rails(3, 2, false)}),
                    lftVarnolt, opened, message);
    ASSERT_TRUE(opened) << message;
    // Laid out for its extent, as opening a window does before it compacts the rung.
    CRung& rung = *doc->GetRung(0);
    TWinPoint cursor(0, 0);
    rung.RemoveContinuationLines(2, cursor);
    EXPECT_EQ(last, rung.GetLadderColumns());
    int lines = 0;
    for (int k = 0; k < rung.GetItemsInContainer(); ++k)
        lines += rung[k]->GetCoilType() == 1016 && rung[k]->GetInPos().y == 0 ? 1 : 0;
    EXPECT_EQ(last - 2, lines);   // from the contact's out-pos up to the coil before the rail

    doc->SetFilename(folder.File("wide.LDR"));
    ASSERT_TRUE(doc->WriteLadderFile());
    const std::vector<uint8_t> saved = TTempFolder::ReadBytes(folder.File("wide.LDR"));
    auto back = MakeLadder(new TDocPlc(), {});
    ASSERT_TRUE(back->ReadLadderFile(lftVarnolt, folder.File("wide.LDR")));
    back->SetFilename(folder.File("again.LDR"));
    ASSERT_TRUE(back->WriteLadderFile());
    EXPECT_TRUE(SameBytes(saved, TTempFolder::ReadBytes(folder.File("again.LDR"))));
}

// Fixing the rail at column 8 and freeing it again keeps every element of a file that opened on the
// grid: a rung that would need more lines than a rung holds stays whole, a previous-line mark out
// of place shifts nothing off the grid, and the program still saves and reopens.
TEST_F(DamagedLadderFile, FixingTheRailAndFreeingItKeepsEveryElementOnTheGrid)
{
    std::vector<std::vector<uint8_t>> elements = {Rails(0, 8, true)};
    for (uint32_t y = 0; y < 8; ++y) {
        elements.push_back(ContactRecord(1001, 0, y, "X" + std::to_string(y)));
        elements.push_back(ContactRecord(1003, 1000, y, "Y" + std::to_string(y)));
    }
    elements.push_back(LineRecord(1035, 1001, 0, 1001, 7));
    elements.push_back(LineRecord(1017, 40, 9, 41, 9));   // a previous-line mark with no pair
    elements.push_back(ContactRecord(1001, 0, 9, "X10"));
    elements.push_back(Rails(1002, 8, false));
    bool opened = false;
    std::string message;
    auto doc = Open(OneRungFile(elements), lftVarnolt, opened, message);
    ASSERT_TRUE(opened) << message;
    auto onTheGrid = [&]() {
        for (int r = 0; r < doc->GetItemsInContainer(); ++r)
            if (!doc->GetRung(static_cast<unsigned short>(r))->EveryElementFitsTheGrid())
                return false;
        return true;
    };
    doc->RemoveContinuationLines();
    ASSERT_TRUE(onTheGrid());

    doc->GetLadderParameters()->SetRprColumn(8);
    doc->GetLadderParameters()->SetRprFixed(true);
    doc->AddContinuationLines();
    EXPECT_TRUE(onTheGrid());
    doc->GetLadderParameters()->SetRprFixed(false);
    doc->RemoveContinuationLines();
    EXPECT_TRUE(onTheGrid());

    doc->SetFilename(folder.File("toggled.LDR"));
    MessageBoxes().ClearLog();
    EXPECT_TRUE(doc->WriteLadderFile()) << (MessageBoxes().Count() ? MessageBoxes().Last().text : "");
    auto back = MakeLadder(new TDocPlc(), {});
    EXPECT_TRUE(back->ReadLadderFile(lftVarnolt, folder.File("toggled.LDR")));
}

// A save that an element's record cannot hold, or that would not open again, names the rung, the
// element and why, and leaves the previous files as they were (never a position cut to 8 or 16
// bits).
TEST_F(DamagedLadderFile, ASaveRefusedForAnElementNamesItsRungAndWhy)
{
    auto doc = MakeLadder(new TDocPlc(), {{{1001, {"X0"}}, {1003, {"Y0"}}}, {{1001, {"X1"}}, {1023, {"C002", "10"}}}});
    doc->SetFilename(folder.File("keep.LDR"));
    ASSERT_TRUE(doc->WriteLadderFile());
    const std::vector<uint8_t> before = TTempFolder::ReadBytes(folder.File("keep.LDR"));
    auto find = [&](int rung, int coilType) {
        CRung& r = *doc->GetRung(static_cast<unsigned short>(rung));
        for (int k = 0; k < r.GetItemsInContainer(); ++k)
            if (r[k]->GetCoilType() == coilType)
                return r[k];
        return static_cast<CRungElement*>(nullptr);
    };
    struct TCase {
        const char* name;
        int rung, coilType;
        TWinPoint in;
        const char* expected;
    };
    const TCase cases[] = {
        {"counter beyond one byte", 2, 1023, TWinPoint(300, 0), "column 300, line 0 has an input beyond column or line 255"},
        {"contact at a negative column", 1, 1001, TWinPoint(-1, 0), "column -1, line 0 lies beyond column or line 65535"},
        {"contact on line 65536", 1, 1001, TWinPoint(1, 65536), "column 1, line 65536 lies beyond column or line 65535"},
        // Within what the record holds, but beyond what a file may hold and still open.
        {"contact at column 2000", 1, 1001, TWinPoint(2000, 0),
         "column 2000, line 0 lies beyond the 1024 columns and 1024 lines a rung can have"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRungElement* e = find(c.rung - 1, c.coilType);
        ASSERT_NE(nullptr, e);
        const TWinPoint in = e->GetInPos(0), out = e->GetOutPos();
        e->SetInPos(c.in, 0);
        MessageBoxes().Answer(mrOk);
        MessageBoxes().ClearLog();
        EXPECT_FALSE(doc->WriteLadderFile());
        ASSERT_EQ(1u, MessageBoxes().Count());
        const std::string text = MessageBoxes().Last().text;
        EXPECT_EQ(0u, text.find("The program was not saved to '" + folder.File("keep.LDR") + "': rung " +
                                std::to_string(c.rung) + " cannot be stored."))
            << text;
        EXPECT_NE(std::string::npos, text.find(c.expected)) << text;
        EXPECT_NE(std::string::npos, text.find(e->GetCoilName())) << text;
        EXPECT_EQ(before, TTempFolder::ReadBytes(folder.File("keep.LDR")));
        e->SetInPos(in, 0);
        e->SetOutPos(out);
    }
    EXPECT_TRUE(doc->WriteLadderFile());
}

// Laying a run of lines in one pass leaves the grid exactly as inserting each cell would, over
// grids with elements, lines (a wide one freeing its cells when a piece takes its place),
// vertical lines and the rail in and around the run.
TEST(GridLineRun, LaysTheSameCellsAsOneInsertPerCell)
{
    std::mt19937 random(7);
    const int kinds[] = {1001, 1003, 1016, 1035, 1019, 1023};
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE(round);
        CRungElementList one(0), run(0);
        one.AddPowerRails(12, 4);
        run.AddPowerRails(12, 4);
        const int count = static_cast<int>(random() % 10);
        for (int i = 0; i < count; ++i) {
            const int kind = kinds[random() % 6];
            const TWinPoint at(static_cast<int>(random() % 12), static_cast<int>(random() % 4));
            auto a = MakeRungElement(kind, at);
            auto b = MakeRungElement(kind, at);
            if (kind == 1016 && round % 2 == 1) {
                const int columns = 1 + static_cast<int>(random() % 5);
                a = std::make_unique<CHorizontalLine>(at, columns);
                b = std::make_unique<CHorizontalLine>(at, columns);
            }
            if (kind == 1035) {
                a->SetOutPos(TWinPoint(at.x, at.y + 1));
                b->SetOutPos(TWinPoint(at.x, at.y + 1));
            }
            one.InsertOrDelete(std::move(a));
            run.InsertOrDelete(std::move(b));
        }
        const int y = static_cast<int>(random() % 4);
        const int from = static_cast<int>(random() % 12);
        const int to = from + static_cast<int>(random() % 8);
        int laid = 0;
        for (int x = from; x < to; ++x)
            laid += one.InsertOrDelete(std::make_unique<CHorizontalLine>(TWinPoint(x, y))) ? 1 : 0;
        EXPECT_EQ(laid, run.InsertLineRun(y, from, to));
        ASSERT_EQ(one.GetItemsInContainer(), run.GetItemsInContainer());
        for (int k = 0; k < one.GetItemsInContainer(); ++k) {
            EXPECT_EQ(one[k]->GetCoilType(), run[k]->GetCoilType()) << k;
            EXPECT_EQ(one[k]->GetInPos(0), run[k]->GetInPos(0)) << k;
            EXPECT_EQ(one[k]->GetOutPos(), run[k]->GetOutPos()) << k;
        }
    }
}

namespace {

// Random elements of every kind the grid treats apart, for two grids made alike: contacts,
// coils, lines of any width, vertical lines, timers, counters and both rails, overlapping and
// tied as a damaged record can leave them.
std::vector<std::unique_ptr<CRungElement>> GridOrderRandomElements(std::mt19937& random, int count)
{
    const int kinds[] = {1001, 1003, 1016, 1016, 1035, 1035, 1019, 1023, 1036, 1037};
    std::vector<std::unique_ptr<CRungElement>> out;
    for (int i = 0; i < count; ++i) {
        const int kind = kinds[random() % std::size(kinds)];
        const TWinPoint at(static_cast<int>(random() % 10), static_cast<int>(random() % 5));
        std::unique_ptr<CRungElement> e;
        if (kind == 1016)
            e = std::make_unique<CHorizontalLine>(at, 1 + static_cast<int>(random() % 4));
        else if (kind == 1036)
            e = std::make_unique<CLeftPowerRail>(TWinPoint(0, 0), 5);
        else if (kind == 1037)
            e = std::make_unique<CRightPowerRail>(TWinPoint(at.x, 0), 5);
        else
            e = MakeRungElement(kind, at);
        if (kind == 1035)
            e->SetOutPos(TWinPoint(at.x, at.y + 1 + static_cast<int>(random() % 3)));
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<std::string> GridOrderLayout(const CRungElementList& grid)
{
    std::vector<std::string> out;
    for (int k = 0; k < grid.GetItemsInContainer(); ++k) {
        const CRungElement& e = *grid[k];
        out.push_back(std::to_string(e.GetCoilType()) + " " + std::to_string(e.GetInPos(0).x) + "," +
                      std::to_string(e.GetInPos(0).y) + ">" + std::to_string(e.GetOutPos().x) + "," +
                      std::to_string(e.GetOutPos().y));
    }
    return out;
}

// Elements in grid order (line by line, left to right), ties kept in their order.
void SortToGridOrder(std::vector<std::unique_ptr<CRungElement>>& elements)
{
    std::stable_sort(elements.begin(), elements.end(), [](const auto& l, const auto& r) {
        const TWinPoint p = l->GetInPos(0);
        const TWinPoint q = r->GetInPos(0);
        return p.y < q.y || (p.y == q.y && p.x < q.x);
    });
}

// The elements put in the rung as the editor places them (order 0), or laid down as a file holds
// them: in the order drawn (1), or in grid order with overlaps kept (2).
void PutElements(CRung& rung, std::vector<std::unique_ptr<CRungElement>> elements, int order)
{
    if (order == 2)
        SortToGridOrder(elements);
    for (auto& e : elements) {
        if (order == 0)
            rung.InsertOrDelete(std::move(e));
        else
            rung.Append(std::move(e));
    }
}

} // namespace

// Sorting leaves the grid exactly as taking the elements in order and inserting each would, over
// grids with ties, overlaps, multi-input elements and stray rails; it only gets there faster.
TEST(GridSort, PlacesEveryElementAsOneInsertAtATime)
{
    std::mt19937 random(11);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const unsigned seed = static_cast<unsigned>(random());
        const int count = static_cast<int>(random() % 24);
        CRungElementList sorted(0), reference(0);
        std::mt19937 a(seed), b(seed);
        for (auto& e : GridOrderRandomElements(a, count))
            sorted.Append(std::move(e));
        for (auto& e : GridOrderRandomElements(b, count))
            reference.Append(std::move(e));

        sorted.SortElements();
        if (!reference.HasOnlyPowerRails()) {
            auto all = reference.ReleaseAll();
            SortToGridOrder(all);
            for (auto& e : all)
                reference.InsertOrDelete(std::move(e));
        }
        EXPECT_EQ(GridOrderLayout(reference), GridOrderLayout(sorted));
    }
}

// Several runs laid in one call leave the grid as laying them one after another does, whether
// they go in one pass (runs on lines of their own) or cell by cell.
TEST(GridLineRun, SeveralRunsLayAsOneRunAfterAnother)
{
    std::mt19937 random(5);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const unsigned seed = static_cast<unsigned>(random());
        const int count = static_cast<int>(random() % 12);
        CRungElementList together(0), oneByOne(0);
        together.AddPowerRails(12, 5);
        oneByOne.AddPowerRails(12, 5);
        std::mt19937 a(seed), b(seed);
        for (auto& e : GridOrderRandomElements(a, count))
            together.InsertOrDelete(std::move(e));
        for (auto& e : GridOrderRandomElements(b, count))
            oneByOne.InsertOrDelete(std::move(e));
        std::vector<CRungElementList::TLineRun> runs;
        const int runCount = 1 + static_cast<int>(random() % 4);
        for (int r = 0; r < runCount; ++r) {
            const int from = static_cast<int>(random() % 12);
            runs.push_back({static_cast<int>(random() % 5), from, from + static_cast<int>(random() % 8)});
        }
        std::vector<int> laid;
        const int total = together.InsertLineRuns(runs, &laid);
        std::vector<int> expected;
        for (const auto& run : runs)
            expected.push_back(oneByOne.InsertLineRun(run.y, run.fromX, run.toX));
        EXPECT_EQ(expected, laid);
        EXPECT_EQ(std::accumulate(expected.begin(), expected.end(), 0), total);
        EXPECT_EQ(GridOrderLayout(oneByOne), GridOrderLayout(together));
    }
}

// Lines cut into one-column pieces leave the grid as cutting each line where it stands and
// inserting every piece, once, line by line and left to right, does: over grids in order and
// grids read in another order, with lines drawn over one another and more than one on a line.
TEST(GridLineRun, LinesCutIntoPiecesLeaveTheGridAsOnePieceAtATime)
{
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const unsigned seed = static_cast<unsigned>(random());
        const int count = static_cast<int>(random() % 20);
        const bool inOrder = round % 2 == 0;
        CRungElementList cut(0), reference(0);
        std::mt19937 a(seed), b(seed);
        for (auto& e : GridOrderRandomElements(a, count))
            inOrder ? void(cut.InsertOrDelete(std::move(e))) : cut.Append(std::move(e));
        for (auto& e : GridOrderRandomElements(b, count))
            inOrder ? void(reference.InsertOrDelete(std::move(e))) : reference.Append(std::move(e));

        cut.SplitHorizontalLines();
        auto all = reference.ReleaseAll();
        CRungElementList pieces(0);
        for (auto& p : all) {
            if (typeid(*p) != typeid(CHorizontalLine) || p->GetOutPos().x - p->GetInPos(0).x == 1)
                continue;
            const TWinPoint in = p->GetInPos(0);
            const int end = p->GetOutPos().x;
            p = std::make_unique<CHorizontalLine>(in);
            for (int x = in.x + 1; x < end; ++x)
                pieces.InsertOrDelete(std::make_unique<CHorizontalLine>(TWinPoint(x, in.y)));
        }
        reference.TakeElements(std::move(all));
        for (auto& piece : pieces.ReleaseAll())
            reference.InsertOrDelete(std::move(piece));
        EXPECT_EQ(GridOrderLayout(reference), GridOrderLayout(cut));
    }
}

// Outputs moved out to the rail all at once end as moving them one at a time did: same
// positions, same lines laid in their gaps, same line count of the rung.
TEST(GridLineRun, OutputsMovedToTheRailTogetherEndAsOneAtATime)
{
    std::mt19937 random(3);
    TTempFolder folder;
    CRungParameters params(folder.File("grid.ini"));
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        CRung together(&params, 0), oneByOne(&params, 0);
        for (CRung* rung : {&together, &oneByOne})
            rung->AddPowerRails(14, 6);
        std::mt19937 pick(static_cast<unsigned>(random()));
        const int lines = 1 + static_cast<int>(pick() % 6);
        const bool shared = pick() % 4 == 0;   // two outputs on one line now and then
        for (int y = 0; y < lines; ++y) {
            const int x = static_cast<int>(pick() % 6);
            const int kind = pick() % 3 == 0 ? 1019 : 1003;
            const bool contact = pick() % 2 == 0;
            for (CRung* rung : {&together, &oneByOne}) {
                if (contact)
                    rung->InsertOrDelete(MakeRungElement(1001, TWinPoint(0, y)));
                rung->InsertOrDelete(MakeRungElement(kind, TWinPoint(x + 1, y)));
                if (shared && y == 0)
                    rung->InsertOrDelete(MakeRungElement(1003, TWinPoint(x + 4, y)));
            }
        }
        together.MoveOutputToNextRPR();

        // One output at a time, each gap filled before the next moves.
        const int rail = oneByOne.GetRightPowerRailPos().x;
        std::vector<CRungElement*> outputs;
        for (int i = 0; i < oneByOne.GetItemsInContainer(); ++i) {
            CRungElement* e = oneByOne[i];
            if (e->GetCoilType() != 1036 && e->GetCoilType() != 1037 && e->ShouldPlaceNextToRPR() &&
                e->GetOutPos().x != rail)
                outputs.push_back(e);
        }
        for (CRungElement* e : outputs) {
            if (oneByOne.IndexOf(e) < 0)
                continue;
            const TWinPoint old = e->GetInPos(0);
            const int column = rail - e->Size().width;
            e->SetInPos(TWinPoint(column, old.y), 0);
            e->SetOutPos(TWinPoint(rail, old.y));
            if (oneByOne.InsertLineRun(old.y, old.x, column) > 0 && old.y >= oneByOne.GetLadderLines())
                oneByOne.SetLadderLines(static_cast<unsigned short>(old.y + 1));
        }
        EXPECT_EQ(GridOrderLayout(oneByOne), GridOrderLayout(together));
        EXPECT_EQ(oneByOne.GetLadderLines(), together.GetLadderLines());
    }
}

// Columns of nothing but lines go from the rail leftwards in one pass over the rung, leaving it as
// taking them out one column at a time did: each where its going joins nothing that was apart.
TEST(GridLineRun, ColumnsOfLinesGoAsOneColumnAtATime)
{
    std::mt19937 random(9);
    TTempFolder folder;
    CRungParameters params(folder.File("grid.ini"));
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const unsigned seed = static_cast<unsigned>(random());
        const int count = static_cast<int>(random() % 16);
        const int minimum = static_cast<int>(random() % 8);
        const TWinPoint start(static_cast<int>(random() % 14), static_cast<int>(random() % 5));
        CRung together(&params, 0), oneByOne(&params, 0);
        std::mt19937 a(seed), b(seed);
        together.AddPowerRails(12, 5);
        oneByOne.AddPowerRails(12, 5);
        for (auto& e : GridOrderRandomElements(a, count))
            together.InsertOrDelete(std::move(e));
        for (auto& e : GridOrderRandomElements(b, count))
            oneByOne.InsertOrDelete(std::move(e));

        TWinPoint cursor = start;
        const bool changed = together.RemoveHorizontalLine(minimum, cursor);

        // One column at a time, each pass over the whole rung.
        TWinPoint expectedCursor = start;
        int rail = oneByOne.GetRightPowerRailPos().x;
        bool expectedChanged = false;
        for (int c = rail - 1; c >= 0 && minimum < rail; --c) {
            bool onlyLines = true;
            for (int i = 0; i < oneByOne.GetItemsInContainer() && onlyLines; ++i) {
                const CRungElement& e = *oneByOne[i];
                if (e.GetCoilType() != 1016 && e.GetInPos(0).x <= c && c < e.GetOutPos().x)
                    onlyLines = false;
            }
            // A column no line crosses at all is a gap left as drawn; on a line no horizontal
            // line covers there, the column's two edges must not both hold something joined
            // (taking it out would join them).
            auto joinedAt = [&oneByOne](int x, int y) {
                for (int i = 0; i < oneByOne.GetItemsInContainer(); ++i) {
                    const CRungElement& e = *oneByOne[i];
                    const uint16_t t = e.GetCoilType();
                    const TWinPoint in = e.GetInPos(0), out = e.GetOutPos();
                    if (t == 1037)
                        continue;
                    if (t == 1035 || t == 1036) {
                        if (in.x == x && in.y <= y && y <= out.y)
                            return true;
                        continue;
                    }
                    for (int n = 0; n < e.nInputs(); ++n)
                        if (e.GetInPos(static_cast<uint8_t>(n)) == TWinPoint(x, y))
                            return true;
                    if (out == TWinPoint(x, y))
                        return true;
                }
                return false;
            };
            bool crossed = false;
            for (int y = 0; y < 10 && onlyLines; ++y) {
                bool wired = false;
                for (int i = 0; i < oneByOne.GetItemsInContainer() && !wired; ++i) {
                    const CRungElement& e = *oneByOne[i];
                    wired = e.GetCoilType() == 1016 && e.GetInPos(0).y == y && e.GetInPos(0).x <= c && c < e.GetOutPos().x;
                }
                crossed = crossed || wired;
                if (!wired && joinedAt(c, y) && joinedAt(c + 1, y))
                    onlyLines = false;
            }
            onlyLines = onlyLines && crossed;
            if (!onlyLines)
                continue;
            for (int i = oneByOne.GetItemsInContainer() - 1; i >= 0; --i) {
                CRungElement& e = *oneByOne[i];
                const TWinPoint in = e.GetInPos(0);
                const TWinPoint out = e.GetOutPos();
                if (e.GetCoilType() == 1016 && in.x <= c && c < out.x) {
                    if (in.x == c && out.x - in.x <= 1)
                        oneByOne.Destroy(i);
                    else
                        e.SetOutPos(TWinPoint(out.x - 1, out.y));
                } else if (in.x > c) {
                    e.SetInPos(TWinPoint(in.x - 1, in.y), 0);
                    e.SetOutPos(TWinPoint(out.x - 1, out.y));
                }
            }
            if (expectedCursor.x > c)
                --expectedCursor.x;
            --rail;
            expectedChanged = true;
        }
        if (expectedChanged)
            oneByOne.SetLadderColumns(static_cast<unsigned short>(rail));

        EXPECT_EQ(expectedChanged, changed);
        EXPECT_EQ(expectedCursor, cursor);
        EXPECT_EQ(oneByOne.GetLadderColumns(), together.GetLadderColumns());
        EXPECT_EQ(GridOrderLayout(oneByOne), GridOrderLayout(together));
    }
}

// Blank lines go in one pass over the rung, leaving it as taking them out one line at a time from
// the bottom up did, over grids of every kind of element: vertical lines starting, ending and
// passing on blank lines, counters left of the grid.
TEST(GridLineRun, BlankLinesGoAsOneLineAtATime)
{
    std::mt19937 random(95);
    TTempFolder folder;
    CRungParameters params(folder.File("grid.ini"));
    int removed = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const unsigned seed = static_cast<unsigned>(random());
        const int count = static_cast<int>(random() % 12);
        const int spread = 1 + static_cast<int>(random() % 3);   // lines between the random ones
        CRung together(&params, 0), oneByOne(&params, 0);
        for (CRung* rung : {&together, &oneByOne}) {
            std::mt19937 r(seed);
            rung->SetLadderColumns(12);
            rung->SetLadderLines(5);
            for (auto& e : GridOrderRandomElements(r, count)) {
                if (grid_helpers::IsRail(e->GetCoilType()))
                    continue;   // one pair of rails, as a rung has
                grid_helpers::MoveElementBy(*e, 0, e->GetInPos(0).y * (spread - 1));
                rung->InsertOrDelete(std::move(e));
            }
            if (seed % 3 == 0) {
                // A counter left of the grid, whose inputs cover no line.
                std::unique_ptr<CRungElement> counter = MakeRungElement(1023, TWinPoint(-2, 1));
                counter->SetInPos(TWinPoint(-2, 4), 1);
                rung->Append(std::move(counter));
            }
        }
        together.DeleteBlankLines();
        int height = oneByOne.GetExtent().height;
        for (int line = height - 1; line >= 0; --line) {
            if (oneByOne.IsBlankLine(line)) {
                oneByOne.DeleteRow(TWinPoint(0, line));
                --height;
                ++removed;
            }
        }
        oneByOne.SetLadderLines(static_cast<unsigned short>(std::max(height, 0)));
        EXPECT_EQ(GridOrderLayout(oneByOne), GridOrderLayout(together));
        EXPECT_EQ(oneByOne.GetLadderLines(), together.GetLadderLines());
    }
    EXPECT_GT(removed, 100);
}

// A rung laid out for its extent and then rid of its columns of nothing but lines (as File Open
// does) ends as it did when every cell was made on the way, though the cells of the columns
// taken out are never made: over rungs placed by the editor or laid down as files hold them,
// narrower or wider than the minimum, with outputs far from a stray element at the far right.
TEST(GridLineRun, CellsLeftOutForARemovalEndAsWhenMade)
{
    std::mt19937 random(13);
    TTempFolder folder;
    CRungParameters params(folder.File("grid.ini"));
    int roundsLeavingOut = 0;
    for (int round = 0; round < 800; ++round) {
        SCOPED_TRACE(round);
        const unsigned seed = static_cast<unsigned>(random());
        const int count = static_cast<int>(random() % 10);
        const int order = static_cast<int>(random() % 3);
        const int far = round % 3 == 0 ? 0 : 14 + static_cast<int>(random() % 20);
        const int minimum = 2 + static_cast<int>(random() % (far > 0 ? far - 2 : 8));
        const TWinPoint start(static_cast<int>(random() % 14), static_cast<int>(random() % 5));
        CRung made(&params, 0), leftOut(&params, 0);
        for (CRung* rung : {&made, &leftOut}) {
            std::mt19937 pick(seed);
            rung->Flush();
            rung->Append(std::make_unique<CLeftPowerRail>(TWinPoint(0, 0), 5));
            std::vector<std::unique_ptr<CRungElement>> elements = GridOrderRandomElements(pick, count);
            for (int y = 0; y < 5; ++y)
                if (pick() % 2 == 0)
                    elements.push_back(MakeRungElement(pick() % 3 == 0 ? 1019 : 1003, TWinPoint(1 + static_cast<int>(pick() % 4), y)));
            // Now and then two boxes overlapping on a line: the layout's sort drops the second,
            // which frees columns only it covered, so the removal takes other columns than
            // the grid before the sort suggested.
            if (pick() % 3 == 0) {
                const int y = static_cast<int>(pick() % 5);
                const int x0 = 1 + static_cast<int>(pick() % std::max(1, far - 3));
                for (int x : {x0, x0 + 1}) {
                    std::unique_ptr<CRungElement> box = MakeRungElement(1052, TWinPoint(x, y));
                    for (int n = 1; n <= 3; ++n)
                        box->SetOperand(n, "D0010");
                    box->SetOutPos(TWinPoint(x + box->Size().width, y));
                    elements.push_back(std::move(box));
                }
            }
            if (far > 0)
                elements.push_back(std::make_unique<CVerticalLine>(TWinPoint(far, static_cast<int>(pick() % 4)), 1));
            elements.push_back(std::make_unique<CRightPowerRail>(TWinPoint(6, 0), 5));
            PutElements(*rung, std::move(elements), order);
            rung->SetLadderColumns(6);
            rung->SetLadderLines(5);
        }

        // Every cell made, then the columns taken out.
        TWinPoint madeCursor = start;
        int columns = made.GetLadderColumns(), lines = made.GetLadderLines();
        made.RemoveContinuationLines(minimum, madeCursor);
        const bool madeRemoved = (columns != made.GetLadderColumns() || lines != made.GetLadderLines()) &&
                                 made.RemoveHorizontalLine(minimum, madeCursor);

        TWinPoint cursor = start;
        columns = leftOut.GetLadderColumns();
        lines = leftOut.GetLadderLines();
        CRung::TSkippedCells skipped{minimum, {}};
        leftOut.RemoveContinuationLines(minimum, cursor, &skipped);
        roundsLeavingOut += skipped.runs.empty() ? 0 : 1;
        bool removed = false;
        if (columns != leftOut.GetLadderColumns() || lines != leftOut.GetLadderLines())
            removed = leftOut.RemoveHorizontalLine(minimum, cursor, &skipped);
        else
            leftOut.LaySkippedCells(skipped);

        EXPECT_EQ(madeRemoved, removed);
        EXPECT_EQ(madeCursor, cursor);
        EXPECT_EQ(made.GetLadderColumns(), leftOut.GetLadderColumns());
        EXPECT_EQ(made.GetLadderLines(), leftOut.GetLadderLines());
        EXPECT_EQ(GridOrderLayout(made), GridOrderLayout(leftOut));
    }
    EXPECT_GT(roundsLeavingOut, 80);
}

// Cells left out in columns the removal keeps after all (the layout's sort may free columns near
// the rail that the guess before it counted as taken) are laid by the removal; those of the
// columns it takes out are not.
TEST(GridLineRun, CellsLeftOutInAColumnTheRemovalKeepsAreLaid)
{
    TTempFolder folder;
    CRungParameters params(folder.File("grid.ini"));
    std::vector<std::vector<std::string>> layouts;
    for (bool leaveOut : {false, true}) {
        CRung rung(&params, 0);
        rung.Flush();
        rung.Append(std::make_unique<CLeftPowerRail>(TWinPoint(0, 0), 2));
        rung.Append(MakeRungElement(1001, TWinPoint(0, 0)));
        for (int x = 1; x <= 8; ++x)
            if (!leaveOut || (x != 2 && x != 3 && x != 7))
                rung.Append(std::make_unique<CHorizontalLine>(TWinPoint(x, 0)));
        rung.Append(MakeRungElement(1003, TWinPoint(9, 0)));
        rung.Append(std::make_unique<CRightPowerRail>(TWinPoint(10, 0), 2));
        rung.Append(MakeRungElement(1001, TWinPoint(5, 1)));
        rung.SetLadderColumns(10);
        rung.SetLadderLines(2);
        // Columns 6 to 8 go: nothing but lines crosses them and three take the rail to 7.
        CRung::TSkippedCells skipped{7, {}};
        if (leaveOut)
            skipped.runs = {{0, 2, 4}, {0, 7, 8}};
        TWinPoint cursor(9, 0);
        EXPECT_TRUE(rung.RemoveHorizontalLine(7, cursor, &skipped));
        EXPECT_EQ(TWinPoint(6, 0), cursor);
        EXPECT_TRUE(skipped.runs.empty());
        layouts.push_back(GridOrderLayout(rung));
    }
    EXPECT_EQ(layouts[0], layouts[1]);
    EXPECT_EQ(layouts[0].size(), 10u);   // the rails, two contacts, the output and five cells
}

// A copy of a rung (as Undo keeps one for every edit, the copy buffer one of each rung cut or
// copied, a split one to go back to) is the rung element for element, in its order, whatever the
// grid's insert would make of its elements: over rungs placed by the editor and laid down as files
// hold them, with overlaps, ties, counters and stray rails. A rung restored from it is the same,
// its own sizes kept.
TEST(GridSort, ACopyOfARungIsTheRungElementForElement)
{
    std::mt19937 random(21);
    TTempFolder folder;
    CRungParameters params(folder.File("grid.ini"));
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        CRung rung(&params, 0);
        const int count = static_cast<int>(random() % 24);
        const int order = static_cast<int>(random() % 3);
        PutElements(rung, GridOrderRandomElements(random, count), order);
        rung.SetLadderLines(static_cast<unsigned short>(1 + random() % 6));

        const std::unique_ptr<CRung> copy = rung.DuplicateRung();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(GridOrderLayout(*copy), GridOrderLayout(rung));
        EXPECT_EQ(copy->GetLadderLines(), rung.GetLadderLines());
        EXPECT_EQ(copy->GetLadderColumns(), rung.GetLadderColumns());

        CRung restored(&params, 0);
        restored.SetLadderLines(1);
        restored.RestoreRung(&rung);
        EXPECT_EQ(GridOrderLayout(restored), GridOrderLayout(rung));
        EXPECT_EQ(restored.GetLadderLines(), 1);
    }
}
