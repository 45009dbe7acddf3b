// Operand parsing and checking run for every operand of every rung on each conversion and on
// every edit; these measure them.
#include "families/norvet/norvet_models.h"
#include "families/norvet/norvet_series_operand.h"
#include "families/norvet/test_elements.h"
#include "plc/operand.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Upper and lower case, with and without leading zeros, a plain number, a name, an empty text and
// a lone sign, so that one pass takes many paths through the parser.
const std::vector<std::string> kTexts = {"I0007", "q12", "M0300", "T005", "c7", "D1000", "#D0010", "R10",
                                         "1234", "L0100.05", "L12", "H0010", "tag", "12a", "", "*"};

void BM_OperandNormalForm(benchmark::State& state)
{
    for (auto _ : state) {
        for (const auto& t : kTexts) {
            // Built anew for each text, so that its construction is timed too and nothing is kept
            // from the pass before.
            COperand op(t);
            benchmark::DoNotOptimize(op.GetTypeMask());
            benchmark::DoNotOptimize(op.GetFormattedText());
        }
    }
    // Counts texts, not passes: 16 to an iteration, so the rate reported is per operand.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kTexts.size()));
}
BENCHMARK(BM_OperandNormalForm);

void BM_NorvetOperandValidity(benchmark::State& state)
{
    for (auto _ : state) {
        for (const auto& t : kTexts) {
            CNorvetSeriesOperand op(t);
            benchmark::DoNotOptimize(op.IsValidWithRange(4, 4, 0));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kTexts.size()));
}
BENCHMARK(BM_NorvetOperandValidity);

void BM_NorvetElementOperands(benchmark::State& state)
{
    CNorvet plc;
    // Made once outside the loop, so that only the checks of its operands are timed.
    TTestElement move(1052, "MOV", {"", "D0001", "D0002", "5"}, "MOV(W)");
    for (auto _ : state) {
        // One string serves all operands of a pass; whatever a check leaves in it reaches the next
        // operand, but not the next pass.
        std::string error;
        for (int i = 0; i < move.nOperands(); ++i)
            benchmark::DoNotOptimize(plc.IsOperandValid(nullptr, i, &move, error, true));
    }
    state.SetItemsProcessed(state.iterations() * move.nOperands());
}
BENCHMARK(BM_NorvetElementOperands);

} // namespace
