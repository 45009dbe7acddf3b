// An edit removes nothing the user did not point at, and Undo gives back every rung. Random
// programs of every family (lattices of lines joined by vertical lines with plain wires between
// them, counters and shift registers with their further inputs on the lines below, boxes with
// lines drawn over them, series-parallel rungs, meshes, outputs in parallel; lines in pieces of
// one cell or many cells long) are edited as the user edits them, with the rail free and fixed:
// blocks holding a counter or shift register cut and pasted at a random cell, blocks copied and
// pasted at random cells over elements, blocks cut and pasted back at their own top-left (drawn
// again cell for cell, lines drawn over one another too), Delete Line and Delete Column on the
// lines and columns of elements taller than a line, Insert Line and Insert Column. After each edit, either a box told
// the user and the program is drawn as before, or: no element is gone that the user did not point
// at (the cells cut, the line or column deleted, the cell pasted at, typed over), every copy is
// pasted, every piece of line is still drawn where the edit moved it, no cell is held by two
// elements, and, with the rail free, the rung's code does what its drawing does read from left to
// right (or the rung is refused). Undo then gives back every rung as it was drawn.
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fix_columns_view.h"
#include "support/drawn_circuit.h"
#include "support/lattice_rungs.h"
#include "elements/element_registry.h"
#include "elements/mnemonic.h"
#include "support/editor_probe.h"

using namespace editor_test;
using namespace random_rungs;
using namespace fix_columns_test;

namespace {

constexpr int kShiftRegister = 1024;

// A lattice: `lines` lines, each a contact at column 0, plain wires and now and then a second
// contact, an output next to the rail; vertical lines at random columns join neighbouring lines
// (in pieces of one line, or one element many lines long), so that a wire between two of them
// could carry power back leftwards, which the conversion must refuse.
TDrawnRung Lattice(const TPalette& palette, std::mt19937& random, int lines, int columns)
{
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    TDrawnRung rung;
    rung.shape = "lattice";
    rung.rail = columns;
    rung.lines = lines;
    for (int y = 0; y < lines; ++y) {
        rung.cells.push_back({kContact, TWinPoint(0, y), {palette.contacts[static_cast<std::size_t>(pick(6))]}});
        const int second = pick(2) == 0 ? 1 + pick(columns - 2) : -1;
        for (int x = 1; x < columns - 1; ++x) {
            if (x == second)
                rung.cells.push_back({kContact, TWinPoint(x, y), {palette.contacts[static_cast<std::size_t>(pick(6))]}});
            else
                rung.cells.push_back({kWire, TWinPoint(x, y)});
        }
        rung.cells.push_back({kOutput, TWinPoint(columns - 1, y), {palette.outputs[static_cast<std::size_t>(y)]}});
    }
    const bool pieces = pick(2) == 0;
    for (int x = 1; x < columns; ++x) {
        if (pick(5) < 2)
            continue;
        const int top = pick(lines - 1);
        const int bottom = top + 1 + pick(lines - 1 - top);
        if (pieces)
            for (int y = top; y < bottom; ++y)
                rung.cells.push_back({kDrop, TWinPoint(x, y), {}, 1});
        else
            rung.cells.push_back({kDrop, TWinPoint(x, top), {}, bottom - top});
    }
    std::sort(rung.cells.begin(), rung.cells.end());
    return rung;
}

// Three lines joined as stairs: the first two by a vertical line at column 1, the last two at
// column 2, a plain wire between the two on the middle line. The third line's contact reaches the
// middle line's output only: power would have to run leftwards along the wire to reach the first
// line's second contact.
TDrawnRung Stairs(const TPalette& palette)
{
    const auto& in = palette.contacts;
    const auto& out = palette.outputs;
    TDrawnRung rung;
    rung.shape = "stairs";
    rung.rail = 4;
    rung.lines = 3;
    rung.cells = {{kContact, TWinPoint(0, 0), {in[0]}}, {kContact, TWinPoint(1, 0), {in[1]}},
                  {kWire, TWinPoint(2, 0)},          {kOutput, TWinPoint(3, 0), {out[0]}},
                  {kContact, TWinPoint(0, 1), {in[3]}}, {kWire, TWinPoint(1, 1)},
                  {kWire, TWinPoint(2, 1)},          {kOutput, TWinPoint(3, 1), {out[1]}},
                  {kContact, TWinPoint(0, 2), {in[4]}}, {kWire, TWinPoint(1, 2)},
                  {kWire, TWinPoint(2, 2)},          {kOutput, TWinPoint(3, 2), {out[2]}},
                  {kDrop, TWinPoint(1, 0)},          {kDrop, TWinPoint(2, 1)}};
    std::sort(rung.cells.begin(), rung.cells.end());
    return rung;
}

// A counter (a shift register in the Norvet series) after a contact, each further input fed by a
// contact on its line, a line below them with a contact and an output in the element's column, and
// the element's output through wires to an output at the rail.
TDrawnRung TallElement(const TPalette& palette, std::mt19937& random, int number)
{
    const bool norvetSeries = palette.box == 1052;
    const int type = norvetSeries && random() % 2 == 0 ? kShiftRegister : kCounter;
    const auto element = MakeRungElement(static_cast<uint16_t>(type), TWinPoint(0, 0));
    const int inputs = element->nInputs();
    char counter[16];
    std::snprintf(counter, sizeof counter, palette.counter, number);
    TDrawnRung rung;
    rung.shape = type == kCounter ? "counter" : "shift register";
    const int column = 1 + static_cast<int>(random() % 2);
    rung.rail = column + 3;
    rung.lines = inputs + 1;
    for (int y = 0; y < inputs; ++y) {
        rung.cells.push_back({kContact, TWinPoint(0, y), {palette.contacts[static_cast<std::size_t>(y)]}});
        for (int x = 1; x < column; ++x)
            rung.cells.push_back({kWire, TWinPoint(x, y)});
    }
    rung.cells.push_back({type, TWinPoint(column, 0), type == kCounter ? std::vector<std::string>{counter, palette.preset}
                                                                        : std::vector<std::string>{"R000", "4"}});
    rung.cells.push_back({kWire, TWinPoint(column + 1, 0)});
    rung.cells.push_back({kOutput, TWinPoint(column + 2, 0), {palette.outputs[0]}});
    rung.cells.push_back({kContact, TWinPoint(0, inputs), {palette.contacts[4]}});
    rung.cells.push_back({kOutput, TWinPoint(column, inputs), {palette.outputs[1]}});
    std::sort(rung.cells.begin(), rung.cells.end());
    return rung;
}

std::vector<TDrawnRung> WalkProgram(const TPalette& palette, std::uint32_t seed)
{
    TRandomRungs random(palette, seed);
    TLatticeRungs lattices(palette, seed);
    std::mt19937 pick(seed);
    return {Stairs(palette),
            lattices.Make(),
            lattices.Make(),
            Lattice(palette, pick, 3, 5),
            Lattice(palette, pick, 4, 7),
            random.Make(TShape::kBoxes, 5, 2),
            TallElement(palette, pick, 4),
            random.Make(TShape::kSeriesParallel, 9),
            TallElement(palette, pick, 6),
            random.Make(TShape::kParallelOutputs, 4),
            random.Make(TShape::kBoxes, 7, 8),
            random.Make(TShape::kMesh, 3)};
}

// The elements of a rung other than its lines, rails and continuation marks: with their in-pos
// cell, or without it (where a split at the rail lays the rung out anew).
using TElements = std::multiset<std::string>;

std::string Named(const CRungElement& e, const TWinPoint* at)
{
    std::string name = std::to_string(e.GetCoilType());
    if (at)
        name += "@" + std::to_string(at->x) + "," + std::to_string(at->y);
    for (int n = 0; n < e.nOperands(); ++n)
        name += (n == 0 ? "(" : ",") + e.GetOperand(n) + (n + 1 == e.nOperands() ? ")" : "");
    return name;
}

bool IsInstruction(const CRungElement& e)
{
    const int t = e.GetCoilType();
    return t != kWire && t != kDrop && t != 1017 && t != 1018 && t != 1036 && t != 1037;
}

// The cells an element holds: its box and its input column.
bool Holds(const CRungElement& e, TWinPoint p)
{
    const TWinPoint in = e.GetInPos(0);
    const TWinSize size = e.Size();
    const int lastInput = e.GetInPos(static_cast<uint8_t>(std::max(0, e.nInputs() - 1))).y;
    return (in.x <= p.x && p.x < in.x + std::max(1, size.width) && in.y <= p.y && p.y < in.y + std::max(1, size.height)) ||
           (p.x == in.x && in.y <= p.y && p.y <= lastInput);
}

// The pieces of line a rung draws: across from (x, y) to (x + 1, y), down from (x, y) to (x, y + 1).
struct TPieces {
    std::set<std::pair<int, int>> across;   // (x, y)
    std::set<std::pair<int, int>> down;
};

template <class TList>
TPieces PiecesOf(const TList& elements, int dx = 0, int dy = 0)
{
    TPieces pieces;
    for (const auto& p : elements) {
        const CRungElement& e = *p;
        const TWinPoint in = e.GetInPos(0);
        const TWinPoint out = e.GetOutPos();
        if (e.GetCoilType() == kWire)
            for (int x = in.x; x < out.x; ++x)
                pieces.across.emplace(x + dx, in.y + dy);
        else if (e.GetCoilType() == kDrop)
            for (int y = in.y; y < out.y; ++y)
                pieces.down.emplace(in.x + dx, y + dy);
    }
    return pieces;
}

std::vector<const CRungElement*> ElementsOf(const CRung& rung)
{
    std::vector<const CRungElement*> all;
    for (int k = 0; k < rung.GetItemsInContainer(); ++k)
        all.push_back(rung[k]);
    return all;
}

class EditWalk : public FixColumnsView, public ::testing::WithParamInterface<int> {
protected:
    enum TEdit {
        kMoveTall,
        kCopyPaste,
        kDeleteTallLine,
        kDeleteLine,
        kDeleteTallColumn,
        kInsertColumn,
        kInsertLine,
        kCopyIntoNewRung,
        kCutPasteBack,
        kEdits
    };

    TMDIChild* w = nullptr;
    bool fixed = false;
    std::mt19937 random{1};
    int failures = 0;
    int codeFailures = 0;
    int evaluated = 0;
    int pastedBack = 0;

    int Pick(int n) { return n <= 1 ? 0 : static_cast<int>(random() % static_cast<unsigned>(n)); }
    CLadder& L() { return *w->GetLadder(); }
    CRung& R(int r) { return *L().GetRung(static_cast<unsigned short>(r)); }
    TWinPoint AnyCell(int r) { return TWinPoint(Pick(R(r).GetLadderColumns()), Pick(R(r).GetLadderLines())); }

    void Menu(const char* item)
    {
        TUserInput::OpenMenu(*w->MenuItem("Edit1"));
        TUserInput::MenuClick(*w->MenuItem(item));
    }

    // An element taller than a line in the rung, or null.
    const CRungElement* Tall(int r)
    {
        std::vector<const CRungElement*> tall;
        for (const CRungElement* e : ElementsOf(R(r)))
            if (IsInstruction(*e) && (e->Size().height > 1 || e->nInputs() > 1))
                tall.push_back(e);
        return tall.empty() ? nullptr : tall[static_cast<std::size_t>(Pick(static_cast<int>(tall.size())))];
    }

    // The rung's instructions with their cells, or without them where `placed` is false.
    TElements Instructions(int r, bool placed = true)
    {
        TElements found;
        for (const CRungElement* e : ElementsOf(R(r)))
            if (IsInstruction(*e)) {
                const TWinPoint in = e->GetInPos(0);
                found.insert(Named(*e, placed ? &in : nullptr));
            }
        return found;
    }
    static TElements Unplaced(const TElements& named)
    {
        TElements unplaced;
        for (const std::string& name : named) {
            const std::size_t at = name.find('@');
            const std::size_t end = name.find('(');
            unplaced.insert(at == std::string::npos ? name : name.substr(0, at) + (end == std::string::npos ? "" : name.substr(end)));
        }
        return unplaced;
    }

    std::string HeldTwice()
    {
        std::string found;
        for (int r = 0; r < L().GetItemsInContainer(); ++r)
            for (const TWinPoint cell : R(r).CellsHeldTwice())
                found += " rung " + std::to_string(r) + " at " + std::to_string(cell.x) + "," + std::to_string(cell.y);
        return found;
    }

    void Fail(const std::string& what, const std::string& step, const TDrawnRung& drawn, bool code = false)
    {
        // A few of each, and the walk goes on: the code's faults do not hide the edits'.
        if (++(code ? codeFailures : failures) <= (code ? 2 : 4))
            ADD_FAILURE() << (fixed ? "rail fixed, " : "rail free, ") << step << ": " << what << "\nthe rung was drawn "
                          << Describe(drawn) << "\nbefore the edit: " << shownBefore << "\nafter it: " << shownAfter;
    }
    std::string shownBefore, shownAfter;

    // What is missing of `expected` in `found`, as text (empty when nothing).
    static std::string Missing(const TElements& expected, const TElements& found)
    {
        std::string missing;
        TElements left = found;
        for (const std::string& e : expected) {
            const auto it = left.find(e);
            if (it == left.end())
                missing += " " + e;
            else
                left.erase(it);
        }
        return missing;
    }
    static std::string Missing(const TPieces& expected, const TPieces& found, int railColumn)
    {
        std::string missing;
        for (const auto& [x, y] : expected.across)
            if (!found.across.count({x, y}))
                missing += " across " + std::to_string(x) + "," + std::to_string(y);
        for (const auto& [x, y] : expected.down)
            if (x > 0 && x != railColumn && !found.down.count({x, y}))
                missing += " down " + std::to_string(x) + "," + std::to_string(y);
        return missing;
    }

    // The rung's code against its drawing read from left to right (the rail free): empty when they
    // agree or the rung is refused.
    std::string CodeAgainstDrawing(int r)
    {
        TUserInput::Key(*w, 'B', ssCtrl);
        const CRung& rung = R(r);
        const CMnemonicList* list = rung.GetMnemonicList();
        if (!list || list->size() == 0 || !rung.GetErrorList()->IsEmpty())
            return {};
        for (std::size_t i = 0; i < rung.GetErrorList()->Count(); ++i)
            if ((*rung.GetErrorList())[i].IsError())
                return {};
        // The drawing as the window shows it: every element but the rails.
        std::vector<std::unique_ptr<CRungElement>> drawn;
        for (int k = 0; k < rung.GetItemsInContainer(); ++k)
            if (rung[k]->GetCoilType() != 1036 && rung[k]->GetCoilType() != 1037) {
                drawn.push_back(MakeRungElement(rung[k]->GetCoilType(), rung[k]->GetInPos(0)));
                *drawn.back() = *rung[k];
            }
        drawn_circuit::TDrawing drawing(drawn);
        if (!drawing.Supported())
            return {};
        ++evaluated;
        return drawn_circuit::Disagreement(drawing, *list);
    }

    void Walk(const std::vector<TDrawnRung>& rungs, int steps)
    {
        const int count = static_cast<int>(rungs.size());
        for (int step = 0; step < steps && failures < 4; ++step) {
            const int r = Pick(count);
            const auto edit = static_cast<TEdit>(Pick(kEdits));
            std::ostringstream name;
            name << "step " << step << ", rung " << r;
            const std::vector<std::string> before = Drawn(L());
            const int records = TMDIChildProbe::UndoList(*w).Count();
            if (boxes.PendingAnswers() == 0)
                boxes.Answer(mrOk);
            std::size_t shown = boxes.Count();
            // What must stand after the edit (what it keeps, where it moved it, and the copies it
            // pastes), and what it may take out (what the user pointed at): filled per edit.
            TElements expected;
            TElements mayGo;
            TPieces expectedPieces;
            bool checkPieces = !fixed;
            bool placed = !fixed;
            const CRung& rung = R(r);
            std::vector<std::string> cut = before;
            if (edit == kCutPasteBack) {
                // A block of cells cut and pasted back at its own top-left: the rung drawn as
                // before, cell for cell (lines drawn over one another too), and nothing refused.
                const TWinPoint a = AnyCell(r), b = AnyCell(r);
                const std::string piecesBefore = DrawnPieces(L())[static_cast<std::size_t>(r)];
                ClickCellInView(*w, r, a);
                if (b != a)
                    ClickCellInView(*w, r, b, ssShift);
                TUserInput::Key(*w, 'X', ssCtrl);
                ClickCellInView(*w, r, frame->GetCopyBuffer()->GetPosition());
                TUserInput::Key(*w, 'V', ssCtrl);
                name << ", cells " << a.x << "," << a.y << " to " << b.x << "," << b.y << " cut and pasted back";
                shownBefore = before[static_cast<std::size_t>(r)];
                shownAfter = Drawn(L())[static_cast<std::size_t>(r)];
                pastedBack += boxes.Count() == shown ? 1 : 0;
                if (boxes.Count() > shown)
                    Fail("refused: \"" + boxes.Log().back().text + "\"", name.str(), rungs[static_cast<std::size_t>(r)]);
                else if (DrawnPieces(L())[static_cast<std::size_t>(r)] != piecesBefore)
                    Fail("drawn otherwise:\n" + piecesBefore + "\nnow:\n" + DrawnPieces(L())[static_cast<std::size_t>(r)], name.str(),
                         rungs[static_cast<std::size_t>(r)]);
                shown = boxes.Count();
                expected = Instructions(r);
                placed = true;
                checkPieces = false;
            } else if (edit == kCopyIntoNewRung) {
                // Every cell of the rung copied into a new rung after it: the new rung is drawn as
                // the rung is.
                ClickCellInView(*w, r, TWinPoint(0, 0));
                ClickCellInView(*w, r, TWinPoint(rung.GetLadderColumns() - 1, rung.GetLadderLines() - 1), ssShift);
                TUserInput::Key(*w, 'C', ssCtrl);
                Menu("MenuAppendRung");
                ClickCellInView(*w, r + 1, TWinPoint(0, 0));
                TUserInput::Key(*w, 'V', ssCtrl);
                name << ", its cells copied into a new rung";
                shownBefore = before[static_cast<std::size_t>(r)];
                shownAfter = Drawn(L())[static_cast<std::size_t>(r) + 1];
                // Drawn as the rung is: its size, its instructions where they stand, the pieces of
                // its lines (however cut).
                const auto drawing = [this](int k) {
                    const CRung& shown = R(k);
                    const TPieces pieces = PiecesOf(ElementsOf(shown));
                    return std::make_tuple(shown.GetLadderColumns(), shown.GetLadderLines(), Instructions(k),
                                           pieces.across, pieces.down);
                };
                if (boxes.Count() > shown)
                    Fail("refused: \"" + boxes.Log().back().text + "\"", name.str(), rungs[static_cast<std::size_t>(r)]);
                else if (drawing(r + 1) != drawing(r))
                    Fail("the copy is drawn otherwise", name.str(), rungs[static_cast<std::size_t>(r)]);
                shown = boxes.Count();
                expected = Instructions(r);
                placed = true;
                checkPieces = false;
            } else if (edit == kMoveTall || edit == kCopyPaste) {
                // A block: around a tall element (a click selects all its cells) or any two cells.
                const CRungElement* tall = edit == kMoveTall ? Tall(r) : nullptr;
                const TWinPoint a = tall ? tall->GetInPos(0) : AnyCell(r);
                ClickCellInView(*w, r, a);
                if (!tall || Pick(2) == 0)
                    ClickCellInView(*w, r, AnyCell(r), ssShift);
                TUserInput::Key(*w, edit == kMoveTall ? 'X' : 'C', ssCtrl);
                cut = Drawn(L());
                name << (edit == kMoveTall ? ", cells cut from " : ", cells copied from ") << a.x << "," << a.y;
                const TElements pre = Instructions(r);
                const TPieces prePieces = PiecesOf(ElementsOf(R(r)));
                const TWinPoint at = AnyCell(r);
                ClickCellInView(*w, r, at);
                const TWinPoint cursor = L().GetCurrentInPos();
                name << ", pasted at " << cursor.x << "," << cursor.y;
                const CCutCopyPasteItem* item = frame->GetCopyBuffer();
                ASSERT_TRUE(item && item->GetElements());
                const TWinPoint d(cursor.x - item->GetPosition().x, cursor.y - item->GetPosition().y);
                // What the cell pasted at held goes as typing there replaces it; the copies come.
                TElements typedOver;
                for (const CRungElement* e : ElementsOf(R(r)))
                    if (IsInstruction(*e) && Holds(*e, cursor)) {
                        const TWinPoint in = e->GetInPos(0);
                        typedOver.insert(Named(*e, &in));
                    }
                expected = pre;
                for (const std::string& e : typedOver)
                    expected.erase(expected.find(e));
                mayGo = typedOver;
                bool beyond = false;
                for (const auto& copy : *item->GetElements()) {
                    const TWinPoint to(copy->GetInPos(0).x + d.x, copy->GetInPos(0).y + d.y);
                    beyond = beyond || to.x < 0 || to.y < 0;
                    // A copy on an element like it takes its place.
                    if (IsInstruction(*copy) && !expected.count(Named(*copy, &to)))
                        expected.insert(Named(*copy, &to));
                }
                // The wire under each copied instruction makes way for it (of a line of many cells,
                // the pieces under it alone).
                expectedPieces = prePieces;
                for (const auto& copy : *item->GetElements()) {
                    if (!IsInstruction(*copy))
                        continue;
                    const TWinPoint in = copy->GetInPos(0);
                    const int lastInput = copy->GetInPos(static_cast<uint8_t>(std::max(0, copy->nInputs() - 1))).y;
                    const TWinSize size = copy->Size();
                    for (int y = in.y; y <= std::max(in.y + std::max(1, size.height) - 1, lastInput); ++y)
                        for (int x = in.x; x < in.x + std::max(1, size.width); ++x)
                            if (Holds(*copy, TWinPoint(x, y)))
                                expectedPieces.across.erase({x + d.x, y + d.y});
                }
                const TPieces copied = PiecesOf(*item->GetElements(), d.x, d.y);
                expectedPieces.across.insert(copied.across.begin(), copied.across.end());
                expectedPieces.down.insert(copied.down.begin(), copied.down.end());
                TUserInput::Key(*w, 'V', ssCtrl);
                // A copy that falls left of the rail or above the rung is not pasted.
                if (beyond)
                    checkPieces = placed = false, expected.clear();
            } else if (edit == kDeleteTallLine || edit == kDeleteLine) {
                const CRungElement* tall = edit == kDeleteTallLine ? Tall(r) : nullptr;
                const int line = tall ? tall->GetInPos(0).y + 1 + Pick(std::max(1, tall->nInputs() - 1)) : Pick(rung.GetLadderLines());
                if (rung.GetLadderLines() < 2 || line >= rung.GetLadderLines())
                    continue;
                name << ", line " << line << " deleted";
                for (const CRungElement* e : ElementsOf(rung)) {
                    if (!IsInstruction(*e))
                        continue;
                    const TWinPoint in(e->GetInPos(0).x, e->GetInPos(0).y - (e->GetInPos(0).y > line ? 1 : 0));
                    (e->GetInPos(0).y == line ? mayGo : expected).insert(Named(*e, &in));
                }
                for (const auto& [x, y] : PiecesOf(ElementsOf(rung)).across)
                    if (y != line)
                        expectedPieces.across.emplace(x, y > line ? y - 1 : y);
                for (const auto& [x, y] : PiecesOf(ElementsOf(rung)).down)
                    if (line == 0 ? y != 0 : y + 1 != line)
                        expectedPieces.down.emplace(x, y >= line ? y - 1 : y);
                ClickCellInView(*w, r, TWinPoint(0, line));
                Menu("MenuDeleteRow");
            } else if (edit == kDeleteTallColumn) {
                const CRungElement* tall = Tall(r);
                const int column = tall ? tall->GetInPos(0).x : Pick(rung.GetLadderColumns());
                if (rung.GetLadderColumns() <= 2)
                    continue;
                name << ", column " << column << " deleted";
                // (With the rail fixed the column goes from the segment the cursor is in; what lies
                // in that column of other segments stays, so any may be told apart only by the
                // column here.)
                for (const CRungElement* e : ElementsOf(rung)) {
                    if (!IsInstruction(*e))
                        continue;
                    const TWinPoint in(e->GetInPos(0).x - (e->GetInPos(0).x > column ? 1 : 0), e->GetInPos(0).y);
                    const bool crosses = e->GetInPos(0).x <= column && column < e->GetOutPos().x;
                    (crosses ? mayGo : expected).insert(Named(*e, &in));
                }
                for (const auto& [x, y] : PiecesOf(ElementsOf(rung)).across)
                    if (x != column)
                        expectedPieces.across.emplace(x > column ? x - 1 : x, y);
                for (const auto& [x, y] : PiecesOf(ElementsOf(rung)).down)
                    expectedPieces.down.emplace(x > column ? x - 1 : x, y);
                ClickCellInView(*w, r, TWinPoint(column, Pick(rung.GetLadderLines())));
                Menu("MenuDeleteColumn");
            } else {
                const TWinPoint at = AnyCell(r);
                const bool column = edit == kInsertColumn;
                name << (column ? ", column inserted at " : ", line inserted at ") << at.x << "," << at.y;
                for (const CRungElement* e : ElementsOf(rung)) {
                    if (!IsInstruction(*e))
                        continue;
                    TWinPoint in = e->GetInPos(0);
                    if (column && in.x >= at.x)
                        ++in.x;
                    if (!column && in.y >= at.y)
                        ++in.y;
                    expected.insert(Named(*e, &in));
                }
                const TPieces was = PiecesOf(ElementsOf(rung));
                for (const auto& [x, y] : was.across)
                    expectedPieces.across.emplace(column && x >= at.x ? x + 1 : x, !column && y >= at.y ? y + 1 : y);
                for (const auto& [x, y] : was.down) {
                    expectedPieces.down.emplace(column && x > at.x ? x + 1 : x, !column && y >= at.y ? y + 1 : y);
                    if (!column && y + 1 == at.y)
                        expectedPieces.down.emplace(x, at.y);
                }
                ClickCellInView(*w, r, at);
                Menu(column ? "MenuInsertColumn" : "MenuInsertRow");
            }
            if (HasFatalFailure())
                return;
            shownBefore = before[static_cast<std::size_t>(r)];
            shownAfter = Drawn(L())[static_cast<std::size_t>(r)];
            if (edit == kMoveTall || edit == kCopyPaste) {
                shownAfter += "\ncopied at " + std::to_string(frame->GetCopyBuffer()->GetPosition().x) + "," +
                              std::to_string(frame->GetCopyBuffer()->GetPosition().y) + ":";
                for (const auto& copy : *frame->GetCopyBuffer()->GetElements())
                    shownAfter += " " + Named(*copy, nullptr) + "@" + std::to_string(copy->GetInPos(0).x) + "," +
                                  std::to_string(copy->GetInPos(0).y);
            }
            const std::string held = HeldTwice();
            if (!held.empty())
                Fail("two elements hold one cell:" + held, name.str(), rungs[static_cast<std::size_t>(r)]);
            if (boxes.Count() > shown) {
                // Told, the program is as it was but for what the cut took out.
                if (Drawn(L()) != cut)
                    Fail("a box said \"" + boxes.Log().back().text + "\", yet the program changed", name.str(),
                         rungs[static_cast<std::size_t>(r)]);
            } else {
                if (!placed)
                    expected = Unplaced(expected), mayGo = Unplaced(mayGo);
                if (const std::string gone = Missing(expected, Instructions(r, placed)); !gone.empty())
                    Fail("gone without a word:" + gone, name.str(), rungs[static_cast<std::size_t>(r)]);
                TElements allowed = expected;
                allowed.insert(mayGo.begin(), mayGo.end());
                if (const std::string come = Missing(Instructions(r, placed), allowed); !come.empty() && !expected.empty())
                    Fail("came from nowhere:" + come, name.str(), rungs[static_cast<std::size_t>(r)]);
                if (checkPieces)
                    if (const std::string gone = Missing(expectedPieces, PiecesOf(ElementsOf(R(r))), R(r).GetLadderColumns());
                        !gone.empty())
                        Fail("lines gone without a word:" + gone, name.str(), rungs[static_cast<std::size_t>(r)]);
                if (!fixed)
                    if (const std::string differ = CodeAgainstDrawing(r); !differ.empty())
                        Fail("the code does not do what the drawing does:\n" + differ, name.str(),
                             rungs[static_cast<std::size_t>(r)], true);
            }
            // Every record of the edit taken back: the program as it was drawn, every rung.
            while (TMDIChildProbe::UndoList(*w).Count() > records) {
                const int left = TMDIChildProbe::UndoList(*w).Count();
                TUserInput::Key(*w, 'Z', ssCtrl);
                if (TMDIChildProbe::UndoList(*w).Count() >= left)
                    break;
            }
            const std::vector<std::string> undone = Drawn(L());
            if (undone != before)
                for (std::size_t k = 0; k < std::max(undone.size(), before.size()); ++k)
                    if (k >= undone.size() || k >= before.size() || undone[k] != before[k]) {
                        Fail("Undo gives back another drawing of rung " + std::to_string(k) + ":\n" +
                                 (k < before.size() ? before[k] : "none") + "\nnow:\n" + (k < undone.size() ? undone[k] : "none"),
                             name.str(), rungs[static_cast<std::size_t>(r)]);
                        break;
                    }
        }
    }
};

TEST_P(EditWalk, AnEditRemovesNothingUnaskedAndUndoGivesBackEveryRung)
{
    StartWith("Norvet");
    const TPalette& palette = FamilyPalettes()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(palette.model);
    const std::uint32_t seed = 131u + static_cast<std::uint32_t>(GetParam());
    const std::vector<TDrawnRung> rungs = WalkProgram(palette, seed);
    const std::string path = WriteProgram(palette, rungs, palette.model);
    for (const bool rail : {false, true}) {
        fixed = rail;
        failures = codeFailures = 0;
        random.seed(seed * 2 + (rail ? 1 : 0));
        FixRail(rail);
        w = Open(path);
        ASSERT_TRUE(w);
        ASSERT_EQ(HeldTwice(), "");
        if (!rail) {
            // The program as it was drawn converts as it reads, or is refused.
            for (int r = 0; r < static_cast<int>(rungs.size()); ++r) {
                ClickCellInView(*w, r, TWinPoint(0, 0));
                if (const std::string differ = CodeAgainstDrawing(r); !differ.empty())
                    Fail("the code does not do what the drawing does:\n" + differ, "as opened, rung " + std::to_string(r),
                         rungs[static_cast<std::size_t>(r)], true);
            }
        }
        Walk(rungs, 200);
        if (HasFatalFailure())
            return;
        Close(*w);
    }
    EXPECT_GT(evaluated, 0) << "no rung's code was held against its drawing";
    EXPECT_GT(pastedBack, 0) << "no block was cut and pasted back";
}

INSTANTIATE_TEST_SUITE_P(Slow, EditWalk, ::testing::Range(0, static_cast<int>(FamilyPalettes().size())));

} // namespace
