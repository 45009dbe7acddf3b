#pragma once
// What a rung's drawing switches, read from the drawing alone and from left to right, as the
// ladder is read: power enters at the left rail, passes a horizontal line only rightwards (from a
// point to the next one right of it, a line of many cells as its pieces), a contact from its input
// to its output while it is closed, and a vertical line up and down between the points it joins.
// Power never runs back leftwards through a line; a rung in which the conversion would need it to
// is one the conversion must refuse. An output (or a box at the rail) does what it does while its
// input point is reached. Rungs holding an element that keeps a state of its own (a timer, a
// counter, a shift register) or a continuation mark are not worked out (`Supported` says so).
//
// The instruction list is run by drawn_circuit's RunList, each output-like instruction named as
// the element writes it, so that the two are held against each other by name.
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "elements/rung_element.h"
#include "ladder/rung.h"
#include "support/drawn_circuit.h"

namespace directed_circuit {

using drawn_circuit::TValues;

class TDirectedDrawing {
public:
    explicit TDirectedDrawing(const CRung& rung)
    {
        for (int y = 0; y < rung.GetLadderLines(); ++y)
            left_.push_back(Node(0, y));
        for (int i = 0; i < rung.GetItemsInContainer(); ++i) {
            const CRungElement& e = *rung[i];
            const uint16_t t = e.GetCoilType();
            const TWinPoint in = e.GetInPos(0);
            const TWinPoint out = e.GetOutPos();
            if (t == 1036 || t == 1037)
                continue;
            if (t == 1016) {
                for (int x = in.x; x < out.x; ++x)
                    edges_.push_back({Node(x, in.y), Node(x + 1, in.y), std::string(), false});
            } else if (t == 1035) {
                for (int y = in.y; y < out.y; ++y)
                    Join(Node(in.x, y), Node(in.x, y + 1));
            } else if (t == 1001 || t == 1002) {
                edges_.push_back({Node(in.x, in.y), Node(out.x, out.y), e.GetOperand(0), t == 1002});
            } else if (t == 1017 || t == 1018 || e.IsLodEquivalent() || e.IsTimerEquivalent() || e.nInputs() != 1) {
                supported_ = false;
            } else {
                outputs_.push_back({Node(in.x, in.y), drawn_circuit::InstructionName(e)});
            }
        }
    }

    bool Supported() const { return supported_; }
    bool HasOutputs() const { return !outputs_.empty(); }

    std::set<std::string> Inputs() const
    {
        std::set<std::string> inputs;
        for (const TEdge& e : edges_)
            if (!e.operand.empty())
                inputs.insert(e.operand);
        return inputs;
    }

    TValues Outputs(const TValues& inputs)
    {
        std::vector<char> powered(parent_.size(), 0);
        for (int n : left_)
            powered[static_cast<std::size_t>(Find(n))] = 1;
        // Power only ever spreads: along the edges until nothing more is reached.
        for (bool more = true; more;) {
            more = false;
            for (const TEdge& e : edges_) {
                bool closed = true;
                if (!e.operand.empty()) {
                    const auto value = inputs.find(e.operand);
                    closed = (value != inputs.end() && value->second) != e.normallyClosed;
                }
                const auto from = static_cast<std::size_t>(Find(e.from));
                const auto to = static_cast<std::size_t>(Find(e.to));
                if (closed && powered[from] && !powered[to]) {
                    powered[to] = 1;
                    more = true;
                }
            }
        }
        TValues outputs;
        for (const TOutput& o : outputs_)
            outputs[o.name] = powered[static_cast<std::size_t>(Find(o.in))] != 0;
        return outputs;
    }

private:
    // A wire piece (no operand) or a contact from one point to another.
    struct TEdge {
        int from;
        int to;
        std::string operand;
        bool normallyClosed;
    };
    struct TOutput {
        int in;
        std::string name;
    };

    int Node(int x, int y)
    {
        auto [it, added] = points_.try_emplace({x, y}, static_cast<int>(parent_.size()));
        if (added)
            parent_.push_back(it->second);
        return it->second;
    }
    int Find(int n)
    {
        while (parent_[static_cast<std::size_t>(n)] != n)
            n = parent_[static_cast<std::size_t>(n)] = parent_[static_cast<std::size_t>(parent_[static_cast<std::size_t>(n)])];
        return n;
    }
    void Join(int a, int b) { parent_[static_cast<std::size_t>(Find(a))] = Find(b); }

    std::map<std::pair<int, int>, int> points_;
    std::vector<int> parent_;
    std::vector<int> left_;
    std::vector<TEdge> edges_;
    std::vector<TOutput> outputs_;
    bool supported_ = true;
};

// The list against the drawing over every setting of the inputs (a sample of them past ten):
// empty when they agree, else the first setting they differ at, with what each does.
inline std::string Disagreement(TDirectedDrawing& drawing, const CMnemonicList& list, std::uint32_t seed = 1)
{
    const std::set<std::string> names = drawing.Inputs();
    const std::vector<std::string> inputs(names.begin(), names.end());
    const bool all = inputs.size() <= 10;
    const std::uint64_t settings = all ? (std::uint64_t{1} << inputs.size()) : 256;
    std::mt19937 random(seed);
    auto text = [](const TValues& v) {
        std::string out;
        for (const auto& [name, on] : v)
            out += " " + name + (on ? "=1" : "=0");
        return out;
    };
    for (std::uint64_t s = 0; s < settings; ++s) {
        TValues values;
        for (std::size_t k = 0; k < inputs.size(); ++k)
            values[inputs[k]] = all ? ((s >> k) & 1) != 0 : (random() & 1) != 0;
        const TValues drawn = drawing.Outputs(values);
        const TValues listed = drawn_circuit::RunList(list, values);
        if (drawn != listed)
            return "inputs" + text(values) + "\ndrawing:" + text(drawn) + "\nlist:   " + text(listed);
    }
    return {};
}

} // namespace directed_circuit
