#pragma once
// Random rungs in which a vertical line passes over a box: a box at the rail on a middle line,
// fed by contacts in series, and circuits on the lines above and below it (contacts, wire, an
// output at the rail) that one or two vertical lines join across the box's columns, as one
// element or in pieces of one line, the wire in cells or as one line of many. Now and then the
// drawing goes further: the circuits and the box share their first contact, a vertical line ends
// inside the box, or one stands on the box's input and joins it. The rail stands where the box
// ends (from column 5 to 8 for a box four columns wide), so that a fixed rail at column 6 or 9
// moves it, or splits the rung.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "elements/element_registry.h"
#include "support/random_rungs.h"

namespace random_rungs {

class TLineOverBoxRungs {
public:
    TLineOverBoxRungs(const TPalette& palette, std::uint32_t seed) : palette_(palette), random_(seed) {}

    TDrawnRung Make()
    {
        TDrawnRung rung;
        rung.shape = "line over box";
        const int width = MakeRungElement(static_cast<uint16_t>(palette_.box), TWinPoint(0, 0))->Size().width;
        const int boxColumn = 1 + Pick(4);
        rung.rail = boxColumn + width;
        const int above = 1 + Pick(2);
        const int below = 1 + Pick(2);
        const int boxLine = above;
        rung.lines = above + 1 + below;
        const int variant = Pick(8);   // 0: a shared first contact, 1: a line ending in the box, 2: one on its input
        const bool shared = variant == 0;
        const int first = shared ? 1 : 0;   // the column the lines' own contacts begin in
        std::vector<std::string> outputs = palette_.outputs;
        std::shuffle(outputs.begin(), outputs.end(), random_);

        if (shared) {
            rung.cells.push_back({kContact, TWinPoint(0, 0), {Any(palette_.contacts)}});
            Join(rung.cells, 1, 0, rung.lines - 1);
        }
        for (int x = first; x < boxColumn; ++x)
            rung.cells.push_back({Contact(), TWinPoint(x, boxLine), {Any(palette_.contacts)}});
        rung.cells.push_back({palette_.box, TWinPoint(boxColumn, boxLine), palette_.boxOperands});
        std::size_t output = 0;
        for (int y = 0; y < rung.lines; ++y) {
            if (y == boxLine)
                continue;
            const int contacts = 1 + Pick(std::max(1, rung.rail - 2 - first));
            for (int x = first; x < first + contacts; ++x)
                rung.cells.push_back({Contact(), TWinPoint(x, y), {Any(palette_.contacts)}});
            Wire(rung.cells, y, first + contacts, rung.rail - 1);
            rung.cells.push_back({kOutput, TWinPoint(rung.rail - 1, y), {outputs[output++ % outputs.size()]}});
        }
        // One or two lines over the box, between its input and the rail.
        const int lines = 1 + Pick(2);
        for (int k = 0; k < lines; ++k) {
            const int x = boxColumn + 1 + Pick(width - 1);
            const int top = Pick(boxLine);
            const int bottom = boxLine + 1 + Pick(below);
            Join(rung.cells, x, top, variant == 1 && k == 0 ? boxLine : bottom);
        }
        if (variant == 2)
            Join(rung.cells, boxColumn, boxLine - 1, boxLine);
        std::sort(rung.cells.begin(), rung.cells.end());
        rung.cells.erase(std::unique(rung.cells.begin(), rung.cells.end(),
                                     [](const TCell& a, const TCell& b) { return !(a < b) && !(b < a); }),
                         rung.cells.end());
        return rung;
    }

private:
    int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
    const std::string& Any(const std::vector<std::string>& from) { return from[static_cast<std::size_t>(Pick(static_cast<int>(from.size())))]; }
    int Contact() { return Pick(4) == 0 ? kClosedContact : kContact; }

    void Wire(std::vector<TCell>& cells, int y, int from, int to)
    {
        if (from >= to)
            return;
        if (Pick(2) == 0) {
            cells.push_back({kWire, TWinPoint(from, y), {}, to - from});
            return;
        }
        for (int x = from; x < to; ++x)
            cells.push_back({kWire, TWinPoint(x, y)});
    }
    void Join(std::vector<TCell>& cells, int x, int top, int bottom)
    {
        if (bottom <= top)
            return;
        if (Pick(2) == 0) {
            cells.push_back({kDrop, TWinPoint(x, top), {}, bottom - top});
            return;
        }
        for (int y = top; y < bottom; ++y)
            cells.push_back({kDrop, TWinPoint(x, y), {}, 1});
    }

    const TPalette& palette_;
    std::mt19937 random_;
};

} // namespace random_rungs
