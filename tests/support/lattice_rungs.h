#pragma once
// Random lattices: a few lines of contacts and plain wire side by side, vertical lines joining
// neighbouring lines at random columns, so that a stretch of wire lies between two vertical lines
// and power could reach a point of it from its right end too (which a ladder never lets it).
// Most lines end in an output next to the rail; now and then one stops short and is joined to the
// line above where it stops. The wire of a line is drawn in cells or as lines of many cells cut
// at random columns (vertical lines then meet them between their ends); the vertical lines in
// pieces of one line or as one line over several.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/random_rungs.h"

namespace random_rungs {

class TLatticeRungs {
public:
    TLatticeRungs(const TPalette& palette, std::uint32_t seed) : palette_(palette), random_(seed) {}

    TDrawnRung Make()
    {
        TDrawnRung rung;
        rung.shape = "lattice";
        rung.lines = 2 + Pick(3);
        rung.rail = 3 + Pick(6);
        const int outputColumn = rung.rail - 1;
        std::vector<std::string> outputs = palette_.outputs;
        std::shuffle(outputs.begin(), outputs.end(), random_);

        // Where each line's cells end: at the output's column, or short of it.
        std::vector<int> ends(static_cast<std::size_t>(rung.lines), outputColumn);
        for (int y = 1; y < rung.lines; ++y)
            if (Pick(4) == 0)
                ends[static_cast<std::size_t>(y)] = 1 + Pick(std::min(outputColumn, ends[static_cast<std::size_t>(y - 1)]));
        const bool longWires = Pick(2) == 0;
        for (int y = 0; y < rung.lines; ++y) {
            const int end = ends[static_cast<std::size_t>(y)];
            std::vector<bool> wire(static_cast<std::size_t>(end), false);
            for (int x = 0; x < end; ++x) {
                const bool contact = x == 0 ? Pick(5) != 0 : Pick(5) < 2;
                if (contact)
                    rung.cells.push_back({Pick(4) == 0 ? kClosedContact : kContact, TWinPoint(x, y), {Any(palette_.contacts)}});
                else
                    wire[static_cast<std::size_t>(x)] = true;
            }
            Wires(rung.cells, y, wire, longWires);
            if (end == outputColumn)
                rung.cells.push_back({kOutput, TWinPoint(outputColumn, y), {outputs[static_cast<std::size_t>(y) % outputs.size()]}});
            else
                Join(rung.cells, end, y - 1, y);   // a line stopping short joins the line above
        }
        // Vertical lines between neighbouring lines where both have a point.
        std::vector<std::vector<bool>> joined(static_cast<std::size_t>(rung.rail), std::vector<bool>(static_cast<std::size_t>(rung.lines), false));
        for (int x = 1; x <= outputColumn; ++x)
            for (int y = 0; y + 1 < rung.lines; ++y)
                joined[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] =
                    x <= ends[static_cast<std::size_t>(y)] && x <= ends[static_cast<std::size_t>(y + 1)] && Pick(10) < 3;
        const bool pieces = Pick(2) == 0;
        for (int x = 1; x <= outputColumn; ++x) {
            const auto& column = joined[static_cast<std::size_t>(x)];
            for (int y = 0; y + 1 < rung.lines;) {
                if (!column[static_cast<std::size_t>(y)]) {
                    ++y;
                    continue;
                }
                int bottom = y + 1;
                while (bottom + 1 < rung.lines && column[static_cast<std::size_t>(bottom)])
                    ++bottom;
                if (pieces)
                    for (int k = y; k < bottom; ++k)
                        Join(rung.cells, x, k, k + 1);
                else
                    Join(rung.cells, x, y, bottom);
                y = bottom;
            }
        }
        std::sort(rung.cells.begin(), rung.cells.end());
        rung.cells.erase(std::unique(rung.cells.begin(), rung.cells.end(),
                                     [](const TCell& a, const TCell& b) { return !(a < b) && !(b < a); }),
                         rung.cells.end());
        return rung;
    }

private:
    int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
    const std::string& Any(const std::vector<std::string>& from) { return from[static_cast<std::size_t>(Pick(static_cast<int>(from.size())))]; }

    // The wire cells of line y: one line a cell, or each run of cells as lines of many cells
    // cut at random columns.
    void Wires(std::vector<TCell>& cells, int y, const std::vector<bool>& wire, bool longWires)
    {
        const int width = static_cast<int>(wire.size());
        for (int x = 0; x < width;) {
            if (!wire[static_cast<std::size_t>(x)]) {
                ++x;
                continue;
            }
            int to = x;
            while (to < width && wire[static_cast<std::size_t>(to)])
                ++to;
            if (!longWires) {
                for (int k = x; k < to; ++k)
                    cells.push_back({kWire, TWinPoint(k, y)});
            } else {
                for (int from = x; from < to;) {
                    const int end = std::min(to, from + 1 + Pick(to - from + 1));
                    cells.push_back({kWire, TWinPoint(from, y), {}, end - from});
                    from = end;
                }
            }
            x = to;
        }
    }
    void Join(std::vector<TCell>& cells, int x, int top, int bottom) { cells.push_back({kDrop, TWinPoint(x, top), {}, bottom - top}); }

    const TPalette& palette_;
    std::mt19937 random_;
};

} // namespace random_rungs
