// Writing instruction lists from parse trees: a generated program of rungs of mixed shapes,
// and rungs of growing branch depth.
#include <benchmark/benchmark.h>

#include <random>

#include "conversion/test_elements.h"
#include "ladder/error_list.h"

namespace {

using namespace test_elements;

// The number is written without padding: 'Y' and 7 give "Y7".
std::string Operand(char letter, int number)
{
    std::string text(1, letter);
    text += std::to_string(number);
    return text;
}

// Draws random parse trees of the shapes a program has. The elements are made through TTreeKit,
// and ClearElements drops them between builds.
class TProgramGenerator : public TTreeKit {
public:
    // The benchmarks pass fixed seeds, so a run with the same standard library draws the same
    // sequence of trees.
    explicit TProgramGenerator(unsigned seed) : random_(seed) {}

    // A condition block nested `depth` levels: series and parallel in turn.
    std::unique_ptr<CParseTree> Condition(int depth)
    {
        // Ends the recursion with a single contact. Since just one side of each level recurses,
        // the block grows linearly: depth 3 holds 4 to 7 contacts, not a doubling at each level.
        if (depth <= 0)
            return L(Contact());
        auto inner = Condition(depth - 1);
        // One time in three the level adds two contacts instead of one.
        auto other = Pick(3) == 0 ? S(L(Contact()), L(Contact())) : L(Contact());
        return depth % 2 == 0 ? S(std::move(inner), std::move(other)) : P(std::move(inner), std::move(other));
    }

    // An output part of `branches` branches, each with a condition of its own or a plain output.
    std::unique_ptr<CParseTree> Outputs(int branches, int depth)
    {
        auto branch = [&]() {
            if (Pick(2) == 0)
                return L(Make(Output(), Operand('Y', Pick(100))));
            return S(Condition(depth), L(Make(Output(), Operand('Y', Pick(100)))));
        };
        auto tree = branch();
        // Each further branch is joined to the tree built so far, so four branches nest three
        // joins deep on the left.
        for (int i = 1; i < branches; ++i)
            tree = P(std::move(tree), branch());
        return tree;
    }

    // A rung of one of the usual shapes.
    std::unique_ptr<CParseTree> Rung()
    {
        switch (Pick(5)) {
        case 0:
            return S(Condition(0), L(Make(Output(), "Y0")));
        case 1:
            return S(Condition(1 + Pick(3)), L(Make(Output(), "Y1")));
        case 2:
            // Draws 2 to 4 branches behind a condition of depth 0 to 2; the branches' own
            // conditions have depth 0 or 1.
            return S(Condition(Pick(3)), Outputs(2 + Pick(3), Pick(2)));
        case 3: {
            auto counted = S(Condition(Pick(2)), L(Make(Counter(), Operand('C', Pick(32)))));
            // The counter's second condition hangs on the joined tree, not on the counter's own
            // leaf.
            counted->SetFirstExtraInput(Condition(Pick(2)));
            return counted;
        }
        default:
            // Two complete parts side by side, each with its own condition, one ending in an
            // output and the other in a timer.
            return P(S(Condition(1), L(Make(Output(), "Y2"))), S(Condition(2), L(Make(Timer(), "T1"))));
        }
    }

private:
    TTestElement* Contact()
    {
        // One contact in four is normally closed, on X0 to X199.
        return Make(Pick(4) == 0 ? NormallyClosed() : NormallyOpen(), Operand('X', Pick(200)));
    }
    // Both bounds are inclusive, so the result is 0 to n - 1, and n must be at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    std::mt19937 random_;
};

void BM_EmitProgram(benchmark::State& state)
{
    const int rungs = static_cast<int>(state.range(0));
    TProgramGenerator generator(12345);
    size_t lines = 0;
    for (auto _ : state) {
        // Building the trees is kept out of the measured time. The trees of the pass before went
        // out of scope with the loop body, so none still refers to the elements cleared here.
        state.PauseTiming();
        generator.ClearElements();
        std::vector<std::unique_ptr<CParseTree>> trees;
        trees.reserve(static_cast<size_t>(rungs));
        for (int i = 0; i < rungs; ++i)
            trees.push_back(generator.Rung());
        state.ResumeTiming();
        for (auto& tree : trees) {
            // Each tree gets its own error list and instruction list, so list.size() counts the
            // lines of that rung alone.
            CErrorList errors;
            CMnemonicList list;
            CParseTree::EmitMnemonics(tree.get(), &errors, 0, &list);
            lines += list.size();
            benchmark::DoNotOptimize(list);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * rungs);
    // The lines add up over all passes, hence the division by passes times rungs.
    state.counters["lines/rung"] = static_cast<double>(lines) / (static_cast<double>(state.iterations()) * rungs);
}
BENCHMARK(BM_EmitProgram)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_EmitByBranchDepth(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    TProgramGenerator generator(777);
    for (auto _ : state) {
        state.PauseTiming();
        generator.ClearElements();
        // The depth applies to the leading condition and to those of the four branches. A new tree
        // is drawn on each pass, so the time is an average over many trees of that depth.
        auto tree = TTreeKit::S(generator.Condition(depth), generator.Outputs(4, depth));
        state.ResumeTiming();
        CErrorList errors;
        CMnemonicList list;
        CParseTree::EmitMnemonics(tree.get(), &errors, 0, &list);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_EmitByBranchDepth)->Arg(2)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

} // namespace
