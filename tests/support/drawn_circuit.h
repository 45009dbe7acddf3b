#pragma once
// What a rung's drawing does, worked out from the drawing alone, and what an instruction list
// does, so that a test can hold a conversion against the drawing it came from.
//
// The drawing: points that lines join are one node (every point of a horizontal line, ends and
// cells between them; every point of a vertical line, top to bottom), the left rail's column is
// the powered node, and a point inside an element of several columns belongs to no line (a
// vertical line that passes over a box only goes by). A contact passes power from its input's
// node to its output's node, a normally open one while its operand is on, a closed one while it
// is off; any other element (an output, a box) does what it does while its input's node is
// powered. The instruction list: LOD, AND, OR and their negations, ANDLOD and ORLOD on a stack of
// results, BPS, BRD and BPP on a stack of branch results; any other instruction does what it does
// while the result is on.
//
// Each output-like instruction is named by its lines as the element writes them (mnemonic and
// operand of each line it writes for its cell), so that the drawing's element and the list's
// instruction are found by one name. Timers, counters and other elements that hold
// a state of their own are not worked out (`Supported` says so).
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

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
                for (int x = in.x + 1; x <= e->GetOutPos().x; ++x)
                    Join(Node(in), Node(TWinPoint(x, in.y)));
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

} // namespace drawn_circuit
