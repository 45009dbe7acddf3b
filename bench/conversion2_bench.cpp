// Rung conversion through the grid and Norvet-series encoding: a generated program of 2,000
// rungs of mixed shapes converted to instruction lists, rungs of growing branch depth, and the
// encoding of a program as large as a Norvet PLC holds.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "conversion/rung_to_mnemonics.h"
#include "elements/basic/element_factory.h"
#include "elements/line_elements.h"
#include "elements/mnemonic.h"
#include "families/norvet/norvet_code_file.h"
#include "families/norvet/norvet_encoder.h"
#include "families/norvet/norvet_models.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"

#include "goal_bench_support.h"

namespace {

// Puts a rung together piece by piece on the grid. The rails are set in the constructor, the
// elements and lines follow, and Finish hands the rung over.
class TRungBuilder {
public:
    TRungBuilder(int index, int railColumn, int lines)
        : rung_(std::make_unique<CRung>(nullptr, static_cast<unsigned short>(index)))
    {
        // In the shapes below the right rail stands one column past the outputs: with the last
        // output in column 3, railColumn is 4.
        rung_->AddPowerRails(railColumn, lines);
    }

    // The first operand is set in every case, the second just when one is given, as with a timer's
    // "100".
    void Element(int coilType, int x, int y, const std::string& operand, const std::string& second = std::string())
    {
        std::unique_ptr<CRungElement> element = MakeRungElement(coilType, TWinPoint(x, y));
        element->SetOperand(0, operand);
        if (!second.empty())
            element->SetOperand(1, second);
        rung_->InsertOrDelete(std::move(element));
    }
    void VLine(int x, int y, int lines) { rung_->InsertOrDelete(std::make_unique<CVerticalLine>(TWinPoint(x, y), lines)); }
    void HLine(int x, int y, int columns)
    {
        rung_->InsertOrDelete(std::make_unique<CHorizontalLine>(TWinPoint(x, y), columns));
    }
    // Moves the rung out and leaves the builder empty, so nothing may be added after this call.
    std::unique_ptr<CRung> Finish() { return std::move(rung_); }

private:
    std::unique_ptr<CRung> rung_;
};

// The number stays between 10 and 29, so the address keeps four digits: Input(25) is I0015.
// Addresses repeat after 20.
std::string Input(int n) { return "I00" + std::to_string(10 + n % 20); }
std::string OutputAddress(int n) { return "Q00" + std::to_string(10 + n % 20); }

// Shapes in turn: a series chain, a parallel block in series, output branches with conditions,
// a timer, a counter with its reset input.
std::unique_ptr<CRung> MixedRung(int index)
{
    // Rail column and number of lines for each shape, in the order of the cases below. A shape
    // that grows by a column or a line needs its pair changed too.
    static const int kRail[5][2] = {{4, 1}, {3, 2}, {3, 3}, {2, 1}, {2, 2}};
    const int shape = index % 5;
    TRungBuilder b(index, kRail[shape][0], kRail[shape][1]);
    switch (shape) {
    case 0:
        b.Element(1001, 0, 0, Input(index));
        b.Element(1002, 1, 0, Input(index + 1));
        b.Element(1001, 2, 0, Input(index + 2));
        b.Element(1003, 3, 0, OutputAddress(index));
        return b.Finish();
    case 1:
        b.Element(1001, 0, 0, Input(index));
        b.Element(1001, 1, 0, Input(index + 1));
        b.Element(1001, 1, 1, Input(index + 2));
        b.VLine(1, 0, 1);
        b.VLine(2, 0, 1);
        b.Element(1003, 2, 0, OutputAddress(index));
        return b.Finish();
    case 2:
        b.Element(1001, 0, 0, Input(index));
        b.VLine(1, 0, 2);
        for (int y = 0; y < 3; ++y) {
            b.Element(1001, 1, y, Input(index + y + 1));
            b.Element(1003, 2, y, OutputAddress(index + y));
        }
        return b.Finish();
    case 3:
        b.Element(1001, 0, 0, Input(index));
        // This shape has indexes ending in 3 or 8, so the program uses just T003 and T008. In the
        // same way, the counters are C004 and C009.
        b.Element(1019, 1, 0, "T00" + std::to_string(index % 10), "100");
        return b.Finish();
    default:
        b.Element(1001, 0, 0, Input(index));
        b.Element(1001, 0, 1, Input(index + 1));
        b.Element(1023, 1, 0, "C00" + std::to_string(index % 10), "10");
        return b.Finish();
    }
}

// Output branches nested `depth` deep: A, then on every line an output and, below it, a contact
// that opens the next branch.
std::unique_ptr<CRung> DeepRung(int depth)
{
    // The outputs share one column, just past the deepest contact. For depth 2 that is column 3,
    // with the rail in column 4 and three lines.
    const int column = depth + 1;
    TRungBuilder b(0, column + 1, depth + 1);
    b.Element(1001, 0, 0, Input(0));
    // Fills the gap between the first contact and its output; for depth 2 it covers columns 1 and
    // 2.
    if (column > 1)
        b.HLine(1, 0, column - 1);
    b.Element(1003, column, 0, OutputAddress(0));
    for (int line = 1; line <= depth; ++line) {
        b.VLine(line, line - 1, 1);
        b.Element(1001, line, line, Input(line));
        // The gap shrinks by one column with each line. On the last line the contact touches its
        // output, so no line is drawn there.
        if (column - 1 - line > 0)
            b.HLine(line + 1, line, column - 1 - line);
        b.Element(1003, column, line, OutputAddress(line));
    }
    return b.Finish();
}

void BM_ConvertGeneratedProgram(benchmark::State& state)
{
    const int rungs = static_cast<int>(state.range(0));
    // The rungs are built once, before the timed loop, and the same ones are converted on each
    // pass.
    std::vector<std::unique_ptr<CRung>> program;
    for (int i = 0; i < rungs; ++i)
        program.push_back(MixedRung(i));
    for (auto _ : state) {
        int converted = 0;
        for (auto& rung : program)
            converted += ConvertLadderToMnemonics(*rung, nullptr) ? 1 : 0;
        // The count is checked on every pass, so a rung that fails to convert cannot pass for a
        // fast one.
        if (converted != rungs)
            state.SkipWithError("a generated rung did not convert");
        benchmark::DoNotOptimize(converted);
    }
    state.SetItemsProcessed(state.iterations() * rungs);
    ReportPerRung(state, rungs);
}
BENCHMARK(BM_ConvertGeneratedProgram)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ConvertBranchDepth(benchmark::State& state)
{
    std::unique_ptr<CRung> rung = DeepRung(static_cast<int>(state.range(0)));
    // Conversion is tried once before timing, since the loop below does not look at the result.
    if (!ConvertLadderToMnemonics(*rung, nullptr))
        state.SkipWithError("the deep rung did not convert");
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertLadderToMnemonics(*rung, nullptr));
    // The branch depth is the N against which the linear fit is made.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ConvertBranchDepth)->RangeMultiplier(2)->Range(2, 32)->Complexity(benchmark::oN);

// A program of the largest image: mixed bit, timer and word instructions up to the body's room.
std::unique_ptr<CMnemonicList> LargestProgram()
{
    auto list = std::make_unique<CMnemonicList>();
    auto add = [&](const std::string& m, const std::string& o) {
        list->Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), m, o));
    };
    const long room = kNorvetCodeImageLarge - 18 - 4;
    long bytes = 0;
    // Each round is counted as 16 bytes, a fixed figure and not one asked of the encoder. The loop
    // stops when another 16 would exceed the room, so by this count fewer than 16 bytes stay free.
    for (int i = 0; bytes + 16 <= room; ++i) {
        add("LOD", Input(i));
        add("ANDN", Input(i + 1));
        add("OUT", OutputAddress(i));
        add("TIM", "T00" + std::to_string(i % 10));
        // A line with an empty mnemonic carries a further operand of the instruction above it: the
        // 100 of TIM here, and the two addresses of MOV(W) below.
        add("", "100");
        add("MOV(W)", "");
        // The two operands come from separate ranges, D0010 to D0089 and D0100 to D0399, so a move
        // never names the same address twice.
        add("", "D00" + std::to_string(10 + i % 80));
        add("", "D0" + std::to_string(100 + i % 300));
        bytes += 16;
    }
    return list;
}

void BM_EncodeLargestNorvetProgram(benchmark::State& state)
{
    std::unique_ptr<CNorvet> plc(NewNorvet());
    CSymbolTable symbols;
    std::unique_ptr<CMnemonicList> list = LargestProgram();
    for (auto _ : state)
        benchmark::DoNotOptimize(plc->ConvertMnemonicToMachineCode(list.get(), &symbols, nullptr));
    // Read after the loop, when the list has been encoded, so the figure is the encoder's own and
    // can be held against the 16 bytes a round assumed in LargestProgram.
    state.counters["bytes"] = static_cast<double>(list->GetTotalBytesOfMachineCode());
}
BENCHMARK(BM_EncodeLargestNorvetProgram)->Unit(benchmark::kMicrosecond);

} // namespace
