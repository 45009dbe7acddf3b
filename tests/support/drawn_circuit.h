#pragma once
// What a rung's drawing does, worked out from the drawing alone, and what an instruction list
// does, so that a test can hold a conversion against the drawing it came from.
//
// The drawing, read as the ladder is read, from left to right: the points of a vertical line are
// one node (top to bottom, with every line that starts, ends or passes on it), the left rail's
// column is powered, and a horizontal line carries power from each of its points to the next one
// on its right, never back (a vertical line that meets it between its ends takes power from the
// cells before the meeting point and gives to the cells after it). A point inside an element of
// several columns belongs to no line (a vertical line that passes over a box only goes by). A
// contact passes power from its input to its output, a normally open one while its operand is
// on, a closed one while it is off; any other element (an output, a box) does what it does while
// its input is powered. The instruction list: LOD, AND, OR and their negations, ANDLOD and ORLOD
// on a stack of results, BPS, BRD and BPP on a stack of branch results; any other instruction
// does what it does while the result is on.
//
// Each output-like instruction is named by its lines as the element writes them (mnemonic and
// operand of each line it writes for its cell), so that the drawing's element and the list's
// instruction are found by one name. Timers, counters and other elements that hold
// a state of their own are not worked out (`Supported` says so).
//
// The same reading gives the rung graph a conversion starts from (`GraphOf`): which element each
// element's output feeds, so that a test can hold the conversion's short-circuit check against
// what the drawing connects.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "elements/line_elements.h"
#include "elements/mnemonic.h"
#include "elements/rung_element.h"

namespace drawn_circuit {

using TValues = std::map<std::string, bool>;

// The name of an output-like element: its instruction lines as it writes them.
inline std::string InstructionName(const CRungElement& e)
{
    CMnemonicList lines;
    e.AppendMnemonic(&lines, "");
    std::string name;
    for (std::size_t i = 0; i < lines.size(); ++i)
        name += (i ? "|" : "") + lines[i]->GetMnemonic() + " " + lines[i]->GetOperand();
    return name;
}

class TDrawing {
public:
    // The rung's elements as drawn (lines included, rails left out), its left rail on column 0.
    explicit TDrawing(const std::vector<std::unique_ptr<CRungElement>>& elements)
    {
        for (const auto& e : elements) {
            const uint16_t t = e->GetCoilType();
            const TWinPoint in = e->GetInPos(0);
            if (t == 1016) {
                for (int x = in.x; x < e->GetOutPos().x; ++x)
                    wires_.push_back({Node(TWinPoint(x, in.y)), Node(TWinPoint(x + 1, in.y))});
            } else if (t == 1035) {
                for (int y = in.y + 1; y <= e->GetOutPos().y; ++y)
                    Join(Node(in), Node(TWinPoint(in.x, y)));
            } else if (t == 1001 || t == 1002) {
                contacts_.push_back({Node(in), Node(e->GetOutPos()), e->GetOperand(0), t == 1002});
            } else if (e->IsLodEquivalent() || e->IsTimerEquivalent() || e->nInputs() != 1) {
                supported_ = false;
            } else {
                outputs_.push_back({Node(in), InstructionName(*e)});
            }
        }
    }

    bool Supported() const { return supported_; }

    // The operands the contacts read.
    std::set<std::string> Inputs() const
    {
        std::set<std::string> inputs;
        for (const TContact& c : contacts_)
            inputs.insert(c.operand);
        return inputs;
    }

    // What each output-like element does with the inputs so.
    TValues Outputs(const TValues& inputs)
    {
        std::vector<char> powered(parent_.size(), 0);
        std::vector<int> reached;
        auto power = [&](int node) {
            const int root = Find(node);
            if (!powered[static_cast<std::size_t>(root)]) {
                powered[static_cast<std::size_t>(root)] = 1;
                reached.push_back(root);
            }
        };
        for (int n : left_)
            power(n);
        // Power only ever spreads: spread until nothing more is reached.
        for (bool more = true; more;) {
            more = false;
            for (const TWire& w : wires_) {
                if (powered[static_cast<std::size_t>(Find(w.from))] && !powered[static_cast<std::size_t>(Find(w.to))]) {
                    power(w.to);
                    more = true;
                }
            }
            for (const TContact& c : contacts_) {
                const auto value = inputs.find(c.operand);
                const bool closed = (value != inputs.end() && value->second) != c.closed;
                if (closed && powered[static_cast<std::size_t>(Find(c.in))] && !powered[static_cast<std::size_t>(Find(c.out))]) {
                    power(c.out);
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
    struct TContact {
        int in;
        int out;
        std::string operand;
        bool closed;
    };
    struct TOutput {
        int in;
        std::string name;
    };
    // A cell of a horizontal line: power goes from its left point to its right point.
    struct TWire {
        int from;
        int to;
    };

    int Node(TWinPoint p)
    {
        const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) |
                                  static_cast<std::uint32_t>(p.y);
        auto [it, added] = points_.try_emplace(key, static_cast<int>(parent_.size()));
        if (added) {
            parent_.push_back(it->second);
            if (p.x == 0)
                left_.push_back(it->second);
        }
        return it->second;
    }
    int Find(int n)
    {
        while (parent_[static_cast<std::size_t>(n)] != n)
            n = parent_[static_cast<std::size_t>(n)] = parent_[static_cast<std::size_t>(parent_[static_cast<std::size_t>(n)])];
        return n;
    }
    void Join(int a, int b) { parent_[static_cast<std::size_t>(Find(a))] = Find(b); }

    std::unordered_map<std::uint64_t, int> points_;
    std::vector<int> parent_;
    std::vector<int> left_;
    std::vector<TContact> contacts_;
    std::vector<TWire> wires_;
    std::vector<TOutput> outputs_;
    bool supported_ = true;
};

// What the list does with the inputs so: each output-like instruction by its name.
inline TValues RunList(const CMnemonicList& list, const TValues& inputs)
{
    TValues outputs;
    std::vector<bool> results;
    std::vector<bool> branches;
    bool result = false;
    auto read = [&inputs](const std::string& operand) {
        const auto value = inputs.find(operand);
        return value != inputs.end() && value->second;
    };
    auto pop = [](std::vector<bool>& stack) {
        const bool top = !stack.empty() && stack.back();
        if (!stack.empty())
            stack.pop_back();
        return top;
    };
    static const std::set<std::string> logic = {"LOD", "LODN", "AND", "ANDN", "OR",  "ORN",
                                                "ANDLOD", "ORLOD", "BPS", "BRD", "BPP"};
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string& m = list[i]->GetMnemonic();
        const std::string& operand = list[i]->GetOperand();
        if (m.empty())
            continue;
        if (m == "LOD" || m == "LODN") {
            results.push_back(result);
            result = read(operand) != (m == "LODN");
        } else if (m == "AND" || m == "ANDN") {
            result = result && (read(operand) != (m == "ANDN"));
        } else if (m == "OR" || m == "ORN") {
            result = result || (read(operand) != (m == "ORN"));
        } else if (m == "ANDLOD") {
            result = pop(results) && result;
        } else if (m == "ORLOD") {
            result = pop(results) || result;
        } else if (m == "BPS") {
            branches.push_back(result);
        } else if (m == "BRD") {
            result = !branches.empty() && branches.back();
        } else if (m == "BPP") {
            result = pop(branches);
        } else {
            // The instruction's lines: those its element wrote (the lines after the first that
            // stand for the same cell).
            std::string name = m + " " + operand;
            std::size_t k = i + 1;
            for (; k < list.size() && list[k]->GetPosition() == list[i]->GetPosition() &&
                   logic.count(list[k]->GetMnemonic()) == 0;
                 ++k)
                name += "|" + list[k]->GetMnemonic() + " " + list[k]->GetOperand();
            outputs[name] = result;
            i = k - 1;
        }
    }
    return outputs;
}

// The list against the drawing over every setting of the inputs (a sample of them past ten):
// empty when they agree, else the first setting they differ at, with what each does.
inline std::string Disagreement(TDrawing& drawing, const CMnemonicList& list, std::uint32_t seed = 1)
{
    const std::set<std::string> names = drawing.Inputs();
    const std::vector<std::string> inputs(names.begin(), names.end());
    const bool all = inputs.size() <= 10;
    const std::uint64_t settings = all ? (std::uint64_t{1} << inputs.size()) : 256;
    std::mt19937 random(seed);
    for (std::uint64_t s = 0; s < settings; ++s) {
        TValues values;
        for (std::size_t k = 0; k < inputs.size(); ++k)
            values[inputs[k]] = all ? ((s >> k) & 1) != 0 : (random() & 1) != 0;
        const TValues drawn = drawing.Outputs(values);
        const TValues listed = RunList(list, values);
        if (drawn == listed)
            continue;
        auto text = [](const TValues& v) {
            std::string out;
            for (const auto& [name, on] : v)
                out += " " + name + (on ? "=1" : "=0");
            return out;
        };
        return "inputs" + text(values) + "\ndrawing:" + text(drawn) + "\nlist:   " + text(listed);
    }
    return {};
}


// The rung graph of a drawing: its elements that are no plain line, with a left rail at column 0
// and a right rail at `rail` over its lines, in grid order (line, then column; the left rail
// first), and what each one's output feeds, by place in that order, each once: the elements whose
// inputs power reaches from its output through lines (read from left to right, as above), the
// right rail where it reaches the rail's column, or reaches nothing and may stay open. The left
// rail feeds what power reaches from its column.
struct TGraph {
    std::vector<std::unique_ptr<CRungElement>> rails;
    std::vector<const CRungElement*> elements;
    std::vector<std::vector<uint32_t>> feeds;
};

inline TGraph GraphOf(const std::vector<std::unique_ptr<CRungElement>>& drawn, int rail, int lines)
{
    TGraph graph;
    graph.rails.push_back(std::make_unique<CLeftPowerRail>(TWinPoint(0, 0), lines));
    graph.rails.push_back(std::make_unique<CRightPowerRail>(TWinPoint(rail, 0), lines));
    graph.elements.push_back(graph.rails[0].get());
    for (const auto& e : drawn)
        if (e->GetCoilType() != 1016 && e->GetCoilType() != 1035)
            graph.elements.push_back(e.get());
    graph.elements.push_back(graph.rails[1].get());
    std::stable_sort(graph.elements.begin() + 1, graph.elements.end(), [](const CRungElement* a, const CRungElement* b) {
        return std::make_tuple(a->GetInPos(0).y, a->GetInPos(0).x) < std::make_tuple(b->GetInPos(0).y, b->GetInPos(0).x);
    });
    const auto railPlace = static_cast<uint32_t>(
        std::find(graph.elements.begin(), graph.elements.end(), graph.rails[1].get()) - graph.elements.begin());

    // Points by number; the points of a vertical line one set; the cells of horizontal lines; the
    // elements' inputs on each point.
    std::map<std::pair<int, int>, int> numbers;
    std::vector<int> parent;
    std::vector<TWinPoint> places;
    auto point = [&](TWinPoint p) {
        auto [it, added] = numbers.try_emplace({p.x, p.y}, static_cast<int>(parent.size()));
        if (added) {
            parent.push_back(it->second);
            places.push_back(p);
        }
        return it->second;
    };
    auto find = [&](int n) {
        while (parent[static_cast<std::size_t>(n)] != n)
            n = parent[static_cast<std::size_t>(n)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(n)])];
        return n;
    };
    std::multimap<int, int> cells;    // a point to the next one on its right
    std::multimap<int, uint32_t> inputs;
    for (const auto& e : drawn) {
        const TWinPoint in = e->GetInPos(0);
        if (e->GetCoilType() == 1016) {
            for (int x = in.x; x < e->GetOutPos().x; ++x)
                cells.emplace(point(TWinPoint(x, in.y)), point(TWinPoint(x + 1, in.y)));
        } else if (e->GetCoilType() == 1035) {
            for (int y = in.y + 1; y <= e->GetOutPos().y; ++y) {
                const int below = find(point(TWinPoint(in.x, y)));
                parent[static_cast<std::size_t>(find(point(in)))] = below;
            }
        }
    }
    for (uint32_t k = 0; k < graph.elements.size(); ++k) {
        const CRungElement* e = graph.elements[k];
        if (k == 0 || k == railPlace)
            continue;
        for (int n = 0; n < e->nInputs(); ++n)
            inputs.emplace(point(e->GetInPos(static_cast<uint8_t>(n))), k);
        point(e->GetOutPos());
    }
    std::multimap<int, int> members;   // each set's points
    for (int n = 0; n < static_cast<int>(parent.size()); ++n)
        members.emplace(find(n), n);

    auto reach = [&](const std::vector<int>& from) {
        std::set<uint32_t> fed;
        std::set<int> seen;
        std::vector<int> pending;
        for (int n : from)
            if (seen.insert(find(n)).second)
                pending.push_back(find(n));
        while (!pending.empty()) {
            const int set = pending.back();
            pending.pop_back();
            for (auto [m, end] = members.equal_range(set); m != end; ++m) {
                const int p = m->second;
                if (places[static_cast<std::size_t>(p)].x == rail)
                    fed.insert(railPlace);
                for (auto [i, last] = inputs.equal_range(p); i != last; ++i)
                    fed.insert(i->second);
                for (auto [c, last] = cells.equal_range(p); c != last; ++c)
                    if (seen.insert(find(c->second)).second)
                        pending.push_back(find(c->second));
            }
        }
        return std::vector<uint32_t>(fed.begin(), fed.end());
    };
    graph.feeds.resize(graph.elements.size());
    std::vector<int> leftColumn;
    for (int n = 0; n < static_cast<int>(places.size()); ++n)
        if (places[static_cast<std::size_t>(n)].x == 0)
            leftColumn.push_back(n);
    graph.feeds[0] = reach(leftColumn);
    for (uint32_t k = 1; k < graph.elements.size(); ++k) {
        const CRungElement* e = graph.elements[k];
        if (k == railPlace)
            continue;
        const TWinPoint out = e->GetOutPos();
        if (out.x == rail) {
            graph.feeds[k] = {railPlace};
            continue;
        }
        graph.feeds[k] = reach({point(out)});
        if (graph.feeds[k].empty() && !e->OutputMustBeConnected())
            graph.feeds[k] = {railPlace};
    }
    return graph;
}

} // namespace drawn_circuit
