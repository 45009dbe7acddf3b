#pragma once
// Random rungs as control engineers draw them, for the tests that hold a rung's meaning through
// a command that lays it out anew (a fixed right rail, a save): series-parallel conditions with
// nested parallels and parallels that touch (sharing their first or last column), contact
// meshes, boxes (timers in series, counters with their reset line, move boxes at the rail) and
// outputs in parallel, each with the operands of a PLC family. A rung is a list of cells that is
// laid straight into a rung's list in grid order, as a ladder file holds it.
//
// Vertical lines come in two styles, chosen per rung: one line element a parallel tall (as a file
// written elsewhere may hold them, so that nested parallels on one column overlap, a mesh's
// column is one line, and now and then a shorter line starts in a longer one's cell and ends
// beside nothing but it), or one-line pieces as the editor draws them (a cell holds one piece).
// Horizontal lines too: in one rung of two, the wire of each line is drawn in elements of many
// cells cut at random places, not at its junctions, so that vertical lines start, end and pass
// between the ends of a horizontal line (a junction in its middle), as another writer may draw
// them; now and then such a piece starts inside the one before it (two lines over one column).
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "elements/element_registry.h"
#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "ladder/rung.h"

namespace random_rungs {

// The operands a family takes for each kind of element a random rung holds.
struct TPalette {
    const char* model;
    std::vector<std::string> contacts;
    std::vector<std::string> outputs;
    // TIM and CNT (an up counter): the operand of number n (each rung of a program takes its
    // own numbers), and the preset.
    const char* timer;
    const char* counter;
    const char* preset;
    // A box placed next to the right rail (an output box) and its operands.
    int box = 0;
    std::vector<std::string> boxOperands;
};

struct TCell {
    int coilType;
    TWinPoint at;
    std::vector<std::string> operands{};
    int span = 1;   // columns of a horizontal line, lines of a vertical one

    bool operator<(const TCell& o) const
    {
        return std::tie(at.y, at.x, coilType, span) < std::tie(o.at.y, o.at.x, o.coilType, o.span);
    }
};

// A rung of cells between the rails: the right rail at `rail`, `lines` lines.
struct TDrawnRung {
    std::vector<TCell> cells;
    int rail = 2;
    int lines = 1;
    std::string shape;
};

// A model of each family (two of the Norvet series, three of the Kvx line).
inline const std::vector<TPalette>& FamilyPalettes()
{
    static const std::vector<TPalette> palettes = [] {
        const TPalette norvet{"Norvet",
                              {"I0000", "I0001", "I0002", "I0003", "M0004", "M0005"},
                              {"M0010", "M0011", "M0012", "M0013", "M0014", "M0015", "M0016", "M0017", "Q0000", "Q0001"},
                              "T%03d", "C%03d", "5", 1052, {"", "D0000", "D0001", "1"}};
        const TPalette kvx{"Tamsel",
                           {"I0", "I1", "I2", "I3", "M4", "M5"},
                           {"M10", "M11", "M12", "M13", "M14", "M15", "M16", "M17", "Q0", "Q1"},
                           "T%d", "C%d", "5", 1176, {"", "D0", "D1"}};
        std::vector<TPalette> all;
        for (const char* model : {"Norvet", "Halvic", "Lumivex", "Dravon"}) {
            all.push_back(norvet);
            all.back().model = model;
        }
        for (const char* model : {"Tamsel", "JorvanC", "Pellic"}) {
            all.push_back(kvx);
            all.back().model = model;
        }
        // The smallest Kvx model has no word move box.
        all.back().box = 0;
        all.back().boxOperands.clear();
        return all;
    }();
    return palettes;
}

enum class TShape { kSeriesParallel, kMesh, kBoxes, kParallelOutputs };

inline const char* ShapeName(TShape shape)
{
    switch (shape) {
    case TShape::kSeriesParallel: return "series-parallel";
    case TShape::kMesh: return "mesh";
    case TShape::kBoxes: return "boxes";
    case TShape::kParallelOutputs: return "parallel outputs";
    }
    return "";
}

constexpr int kContact = 1001;
constexpr int kClosedContact = 1002;
constexpr int kOutput = 1003;
constexpr int kTimer = 1019;
constexpr int kCounter = 1023;
constexpr int kWire = 1016;
constexpr int kDrop = 1035;

class TRandomRungs {
public:
    TRandomRungs(const TPalette& palette, std::uint32_t seed) : palette_(palette), random_(seed) {}

    // A rung of that shape; `size` is the number of contacts of a condition, or the lines of a
    // mesh; a rung with boxes takes the counter `number` and the timer `number` + 1.
    TDrawnRung Make(TShape shape, int size, int number = 0)
    {
        number_ = number;
        pieces_ = Pick(2) == 0;
        TDrawnRung rung;
        rung.shape = ShapeName(shape);
        switch (shape) {
        case TShape::kSeriesParallel: Finish(rung, Condition(size), 1); break;
        case TShape::kMesh: Mesh(rung, size); break;
        case TShape::kBoxes: Boxes(rung, size); break;
        case TShape::kParallelOutputs: Finish(rung, Condition(size), 2 + Pick(4)); break;
        }
        // The left rail joins what starts in column 0: no vertical line is drawn there.
        rung.cells.erase(std::remove_if(rung.cells.begin(), rung.cells.end(),
                                        [](const TCell& c) { return c.coilType == kDrop && c.at.x == 0; }),
                         rung.cells.end());
        std::sort(rung.cells.begin(), rung.cells.end());
        rung.cells.erase(std::unique(rung.cells.begin(), rung.cells.end(),
                                     [](const TCell& a, const TCell& b) { return !(a < b) && !(b < a); }),
                         rung.cells.end());
        if (Pick(2) == 0)
            LongWires(rung.cells);
        return rung;
    }

private:
    struct TBlock {
        std::vector<TCell> cells;
        int width = 0;
        int height = 1;
    };

    int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
    const std::string& Any(const std::vector<std::string>& from) { return from[static_cast<std::size_t>(Pick(static_cast<int>(from.size())))]; }

    std::string Numbered(const char* format, int offset) const
    {
        char text[16];
        std::snprintf(text, sizeof text, format, number_ + offset);
        return text;
    }
    void Put(TBlock& block, TCell cell, int dx, int dy)
    {
        cell.at = TWinPoint(cell.at.x + dx, cell.at.y + dy);
        block.cells.push_back(std::move(cell));
    }
    void Wires(std::vector<TCell>& cells, int y, int from, int to)
    {
        if (from >= to)
            return;
        if (Pick(4) == 0) {
            cells.push_back({kWire, TWinPoint(from, y), {}, to - from});   // one wire of many cells
            return;
        }
        for (int x = from; x < to; ++x)
            cells.push_back({kWire, TWinPoint(x, y)});
    }
    // A vertical line at column x joining line `top` to line `bottom`.
    void Join(std::vector<TCell>& cells, int x, int top, int bottom)
    {
        if (bottom <= top)
            return;
        if (!pieces_) {
            cells.push_back({kDrop, TWinPoint(x, top), {}, bottom - top});
            if (bottom - top >= 2 && Pick(3) == 0)
                cells.push_back({kDrop, TWinPoint(x, top), {}, 1 + Pick(bottom - top - 1)});
            return;
        }
        for (int y = top; y < bottom; ++y)
            cells.push_back({kDrop, TWinPoint(x, y), {}, 1});
    }

    // Each line's runs of wire (cells a horizontal line passes, however drawn) drawn anew as
    // lines of many cells, each run cut at a few random columns.
    void LongWires(std::vector<TCell>& cells)
    {
        std::vector<std::pair<int, int>> wired;   // (line, column) of each cell a wire passes
        std::vector<TCell> kept;
        for (const TCell& c : cells) {
            if (c.coilType != kWire) {
                kept.push_back(c);
                continue;
            }
            for (int x = c.at.x; x < c.at.x + c.span; ++x)
                wired.emplace_back(c.at.y, x);
        }
        std::sort(wired.begin(), wired.end());
        wired.erase(std::unique(wired.begin(), wired.end()), wired.end());
        for (std::size_t i = 0; i < wired.size();) {
            std::size_t j = i + 1;
            while (j < wired.size() && wired[j].first == wired[i].first && wired[j].second == wired[j - 1].second + 1)
                ++j;
            const int y = wired[i].first;
            const int to = wired[j - 1].second + 1;
            for (int from = wired[i].second; from < to;) {
                const int span = 1 + Pick(to - from + 2);
                const int end = std::min(to, from + span);
                kept.push_back({kWire, TWinPoint(from, y), {}, end - from});
                // Now and then the next piece starts inside this one: a wire drawn on over the
                // end of the last (the two overlap, as other writers draw them).
                from = end < to && end - from >= 2 && Pick(3) == 0 ? end - 1 - Pick(end - from - 1) : end;
            }
            i = j;
        }
        std::sort(kept.begin(), kept.end());
        cells = std::move(kept);
    }

    TBlock Leaf()
    {
        TBlock b;
        b.width = 1;
        b.cells.push_back({Pick(4) == 0 ? kClosedContact : kContact, TWinPoint(0, 0), {Any(palette_.contacts)}});
        return b;
    }

    // A condition of `contacts` contacts: series and parallels nested at random. A parallel often
    // begins or ends with a parallel (nested on one column), and parallels follow each other
    // (touching on one column).
    TBlock Condition(int contacts)
    {
        if (contacts <= 1)
            return Leaf();
        const int parts = std::min(contacts, 2 + Pick(3));
        std::vector<int> sizes(static_cast<std::size_t>(parts), 1);
        for (int left = contacts - parts; left > 0; --left)
            ++sizes[static_cast<std::size_t>(Pick(parts))];
        std::vector<TBlock> blocks;
        for (int s : sizes)
            blocks.push_back(Condition(s));
        return Pick(2) == 0 ? Series(blocks) : Parallel(blocks);
    }

    TBlock Series(const std::vector<TBlock>& items)
    {
        TBlock b;
        for (const TBlock& item : items) {
            for (const TCell& c : item.cells)
                Put(b, c, b.width, 0);
            b.width += item.width;
            b.height = std::max(b.height, item.height);
        }
        return b;
    }

    TBlock Parallel(const std::vector<TBlock>& branches)
    {
        TBlock b;
        for (const TBlock& branch : branches)
            b.width = std::max(b.width, branch.width);
        int y = 0;
        int lastTop = 0;
        for (const TBlock& branch : branches) {
            for (const TCell& c : branch.cells)
                Put(b, c, 0, y);
            Wires(b.cells, y, branch.width, b.width);
            lastTop = y;
            y += branch.height;
        }
        b.height = y;
        Join(b.cells, 0, 0, lastTop);
        Join(b.cells, b.width, 0, lastTop);
        return b;
    }

    // The condition, then `outputs` outputs in parallel next to the rail (some of them boxes).
    void Finish(TDrawnRung& rung, const TBlock& condition, int outputs)
    {
        const int width = condition.width + Pick(3);
        int boxWidth = 1;
        std::vector<int> types;
        for (int k = 0; k < outputs; ++k) {
            const bool box = palette_.box != 0 && outputs > 1 && Pick(3) == 0;
            types.push_back(box ? palette_.box : kOutput);
            if (box)
                boxWidth = std::max(boxWidth, MakeRungElement(palette_.box, TWinPoint(0, 0))->Size().width);
        }
        rung.cells = condition.cells;
        const int column = width;   // the outputs' column
        rung.rail = column + boxWidth;
        Wires(rung.cells, 0, condition.width, column);
        if (outputs > 1)
            Join(rung.cells, condition.width, 0, outputs - 1);
        for (int k = 0; k < outputs; ++k) {
            const int w = types[static_cast<std::size_t>(k)] == kOutput ? 1 : boxWidth;
            if (k > 0)
                Wires(rung.cells, k, condition.width, rung.rail - w);
            else
                Wires(rung.cells, 0, column, rung.rail - w);
            if (types[static_cast<std::size_t>(k)] == kOutput)
                rung.cells.push_back({kOutput, TWinPoint(rung.rail - 1, k), {Any(palette_.outputs)}});
            else
                rung.cells.push_back({palette_.box, TWinPoint(rung.rail - w, k), palette_.boxOperands});
        }
        rung.lines = std::max(condition.height, outputs);
    }

    // Contacts in column 0 of every line, wires across, vertical lines joining every line to the
    // next in every column: the mesh an engineer draws for a matrix of conditions.
    void Mesh(TDrawnRung& rung, int n)
    {
        for (int y = 0; y < n; ++y) {
            rung.cells.push_back({Pick(4) == 0 ? kClosedContact : kContact, TWinPoint(0, y), {Any(palette_.contacts)}});
            for (int x = 1; x <= n; ++x)
                rung.cells.push_back({kWire, TWinPoint(x, y)});
        }
        for (int x = 1; x <= n + 1; ++x)
            Join(rung.cells, x, 0, n - 1);
        rung.cells.push_back({kOutput, TWinPoint(n + 1, 0), {Any(palette_.outputs)}});
        rung.rail = n + 2;
        rung.lines = n;
    }

    // A series of contacts with a timer among them and a counter after it, the counter's reset
    // condition (any condition) on the lines below; the timer's and the counter's outputs feed
    // outputs at the rail.
    void Boxes(TDrawnRung& rung, int contacts)
    {
        const int before = 1 + Pick(3);
        TBlock main;
        for (int k = 0; k < before; ++k)
            main = Series({main, Leaf()});
        TBlock timer;
        timer.width = 1;
        timer.cells.push_back({kTimer, TWinPoint(0, 0), {Numbered(palette_.timer, 1), palette_.preset}});
        main = Series({main, timer, Leaf()});
        const TBlock reset = Condition(std::max(1, contacts - before - 1));
        const int counter = std::max(main.width, reset.width) + Pick(2);
        rung.cells = main.cells;
        Wires(rung.cells, 0, main.width, counter);
        rung.cells.push_back({kCounter, TWinPoint(counter, 0), {Numbered(palette_.counter, 0), palette_.preset}});
        for (const TCell& c : reset.cells)
            rung.cells.push_back({c.coilType, TWinPoint(c.at.x, c.at.y + 1), c.operands, c.span});
        Wires(rung.cells, 1, reset.width, counter);
        rung.rail = counter + 2 + Pick(2);
        Wires(rung.cells, 0, counter + 1, rung.rail - 1);
        rung.cells.push_back({kOutput, TWinPoint(rung.rail - 1, 0), {Any(palette_.outputs)}});
        rung.lines = 1 + reset.height;
    }

    const TPalette& palette_;
    std::mt19937 random_;
    bool pieces_ = false;
    int number_ = 0;
};

inline std::unique_ptr<CRungElement> MakeCell(const TCell& cell)
{
    if (cell.coilType == kWire)
        return std::make_unique<CHorizontalLine>(cell.at, cell.span);
    if (cell.coilType == kDrop)
        return std::make_unique<CVerticalLine>(cell.at, cell.span);
    std::unique_ptr<CRungElement> e = MakeRungElement(static_cast<uint16_t>(cell.coilType), cell.at);
    for (std::size_t n = 0; e && n < cell.operands.size(); ++n)
        e->SetOperand(static_cast<int>(n), cell.operands[n]);
    return e;
}

// Lays the rung's cells into `rung` (emptied first) as a ladder file holds them, in grid order.
inline void LayDrawnRung(CRung& rung, const TDrawnRung& drawn)
{
    rung.Flush();
    rung.Append(std::make_unique<CLeftPowerRail>(TWinPoint(0, 0), drawn.lines));
    for (const TCell& cell : drawn.cells)
        if (auto e = MakeCell(cell))
            rung.Append(std::move(e));
    rung.Append(std::make_unique<CRightPowerRail>(TWinPoint(drawn.rail, 0), drawn.lines));
    rung.RestoreGridOrder();
    rung.SetLadderColumns(static_cast<unsigned short>(drawn.rail));
    rung.SetLadderLines(static_cast<unsigned short>(drawn.lines));
}

// The rung with its wire stored one way: every run of horizontal wire as one line of many cells
// and every run of vertical line as one line of many lines (`pieces` false), or all of it in
// pieces of one cell and one line. Both draw the same rung.
inline TDrawnRung WithWiresStored(const TDrawnRung& drawn, bool pieces)
{
    std::vector<std::pair<int, int>> across;   // (line, column)
    std::vector<std::pair<int, int>> down;     // (column, line)
    TDrawnRung stored = drawn;
    stored.cells.clear();
    for (const TCell& c : drawn.cells) {
        if (c.coilType == kWire)
            for (int x = c.at.x; x < c.at.x + c.span; ++x)
                across.emplace_back(c.at.y, x);
        else if (c.coilType == kDrop)
            for (int y = c.at.y; y < c.at.y + c.span; ++y)
                down.emplace_back(c.at.x, y);
        else
            stored.cells.push_back(c);
    }
    const auto lay = [&](std::vector<std::pair<int, int>>& cells, int type) {
        std::sort(cells.begin(), cells.end());
        cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
        for (std::size_t i = 0; i < cells.size();) {
            std::size_t end = i + 1;
            while (end < cells.size() && cells[end].first == cells[i].first &&
                   cells[end].second == cells[i].second + static_cast<int>(end - i))
                ++end;
            const int length = static_cast<int>(end - i);
            const TWinPoint at = type == kWire ? TWinPoint(cells[i].second, cells[i].first)
                                               : TWinPoint(cells[i].first, cells[i].second);
            if (pieces)
                for (int k = 0; k < length; ++k)
                    stored.cells.push_back({type, type == kWire ? TWinPoint(at.x + k, at.y) : TWinPoint(at.x, at.y + k), {}, 1});
            else
                stored.cells.push_back({type, at, {}, length});
            i = end;
        }
    };
    lay(across, kWire);
    lay(down, kDrop);
    std::sort(stored.cells.begin(), stored.cells.end());
    return stored;
}

// The rung as text, one cell a line, for a failure's message.
inline std::string Describe(const TDrawnRung& drawn)
{
    std::ostringstream out;
    out << drawn.shape << ", rail at " << drawn.rail << ", " << drawn.lines << " lines:";
    for (const TCell& c : drawn.cells) {
        out << " " << c.coilType << "@" << c.at.x << "," << c.at.y;
        if (c.span != 1)
            out << "x" << c.span;
        if (!c.operands.empty())
            out << "(" << c.operands[0] << ")";
    }
    return out.str();
}

} // namespace random_rungs
