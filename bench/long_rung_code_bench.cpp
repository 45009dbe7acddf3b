// A code file of one long rung opened through the main window's File Open, as the user meets it
// (an upload lays its program out the same way): the machine code decoded, parsed into the rung's
// tree and laid out as a ladder window. Two shapes, each at four sizes, in a Dravon and in a Kvx
// (JorvanD) code file:
// - series blocks: N blocks of two contacts in parallel, one after the other (LOD, OR, ANDLOD
//   each), then an output: a rung two lines high and about 2N columns wide;
// - parallel blocks: N blocks of two contacts in series, one below the other (LOD, AND, ORLOD
//   each), then an output: a rung N lines high.
// The largest sizes fill most of each model's code area. Goal: each open under a second, growing
// no faster than n log n in the rung's instructions (compare per_instruction across the sizes).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "editor/mdi_child.h"
#include "elements/mnemonic.h"
#include "families/kvx/kvx_models.h"
#include "families/sorbel/sorbel.h"
#include "foundation/format.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "support/temp_folder.h"

#include "goal_bench_support.h"
#include "message_box_bench_support.h"
#include "window_bench_support.h"

namespace {

enum TCodeFamily { kDravon, kKvx };
enum TLongRungShape { kSeriesBlocks, kParallelBlocks };

struct TFamilyOperands {
    std::string (*input)(int);
    std::string (*output)(int);
};

const TFamilyOperands kFamilyOperands[] = {
    {[](int n) { return FormatText("I%04d", n % 8); }, [](int n) { return FormatText("Q%04d", n % 8); }},
    {[](int n) { return FormatText("I%d", n % 6); }, [](int n) { return FormatText("M%d", n % 8); }},
};

std::unique_ptr<CPlc> MakePlc(int family)
{
    if (family == kDravon)
        return NewSorbel();
    return std::make_unique<CJorvanD>();
}

// The rung's instruction list: `blocks` blocks of the shape, then an output.
std::unique_ptr<CMnemonicList> LongRung(int family, int shape, int blocks)
{
    const TFamilyOperands& o = kFamilyOperands[family];
    auto list = std::make_unique<CMnemonicList>();
    auto add = [&list](const char* mnemonic, const std::string& operand) {
        list->Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), mnemonic, operand, ' '));
    };
    for (int k = 0; k < blocks; ++k) {
        add("LOD", o.input(2 * k));
        add(shape == kSeriesBlocks ? "OR" : "AND", o.input(2 * k + 1));
        if (k > 0)
            add(shape == kSeriesBlocks ? "ANDLOD" : "ORLOD", "");
    }
    add("OUT", o.output(blocks));
    return list;
}

// The code file of the rung and END, written in a folder of its own.
class TLongRungCodeFile {
public:
    TLongRungCodeFile(int family, int shape, int blocks) : ini_(folder_.File("Varnolt.ini"))
    {
        CLadder ladder(std::make_unique<CRungParameters>(ini_));
        ladder.SetPlc(MakePlc(family));
        ladder.InitializeFunctionAreaSettings();
        ladder.SetFilename(folder_.File("long"));
        CPlc& plc = *ladder.GetPlc();
        std::unique_ptr<CMnemonicList> rung = LongRung(family, shape, blocks);
        instructions_ = static_cast<int>(rung->size());
        auto end = std::make_unique<CMnemonicList>();
        end->Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), "END", "", ' '));
        if (plc.ConvertMnemonicToMachineCode(rung.get(), nullptr, &ladder) != 0 ||
            plc.ConvertMnemonicToMachineCode(end.get(), nullptr, &ladder) != 0) {
            problem_ = "the rung was not encoded";
            return;
        }
        codeBytes_ = rung->GetTotalBytesOfMachineCode();
        ladder.GetRung(0)->SetMnemonicList(std::move(rung));
        ladder.AppendRung();
        ladder.GetRung(1)->SetMnemonicList(std::move(end));
        long size = 0;
        if (plc.GetTotalCodeSize(codeBytes_ + 2) > plc.GetMaximumCodeFileSizeInByte())
            problem_ = "the rung does not fit the model";
        else if (!ladder.CreateCodeFile(size, false))
            problem_ = "the code file was not written";
        path_ = ladder.GetFilenameCode();
    }
    bool Ready(benchmark::State& state) const
    {
        if (!problem_.empty())
            state.SkipWithError(problem_.c_str());
        return problem_.empty();
    }
    const std::string& Ini() const { return ini_; }
    const std::string& Path() const { return path_; }
    int Instructions() const { return instructions_; }
    long CodeBytes() const { return codeBytes_; }

private:
    TTempFolder folder_;
    std::string ini_, path_, problem_;
    int instructions_ = 0;
    long codeBytes_ = 0;
};

// range(0): the family; range(1): the shape; range(2): the blocks.
void BM_OpenLongRungCodeFile(benchmark::State& state)
{
    const int family = static_cast<int>(state.range(0));
    const int shape = static_cast<int>(state.range(1));
    TQuietBoxes boxes;
    TLongRungCodeFile file(family, shape, static_cast<int>(state.range(2)));
    if (!file.Ready(state))
        return;
    ::TBenchFrame bench(file.Ini());
    double seconds = 0;
    int elements = 0;
    for (auto _ : state) {
        const int before = bench.frame->LadderWindowCount();
        const auto start = std::chrono::steady_clock::now();
        const bool opened = bench.frame->OpenCodeFile(file.Path());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!opened || bench.frame->LadderWindowCount() == before) {
            state.SkipWithError(("the code file did not open: " + boxes.last).c_str());
            break;
        }
        elements = bench.Newest()->GetLadder()->GetRung(0)->GetItemsInContainer();
        state.PauseTiming();
        bench.CloseNewest();
        state.ResumeTiming();
    }
    state.SetLabel(std::string(family == kDravon ? "Dravon" : "Kvx") +
                   (shape == kSeriesBlocks ? " series blocks" : " parallel blocks"));
    state.counters["instructions"] = file.Instructions();
    state.counters["code_bytes"] = static_cast<double>(file.CodeBytes());
    state.counters["elements"] = elements;
    state.counters["per_instruction"] =
        benchmark::Counter(file.Instructions(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    ReportAgainstGoal(state, seconds, 1.0);
}

} // namespace

BENCHMARK(BM_OpenLongRungCodeFile)
    ->ArgsProduct({{kDravon}, {kSeriesBlocks}, {250, 500, 1000, 2000}})
    ->ArgsProduct({{kDravon}, {kParallelBlocks}, {500, 1000, 2000, 4000}})
    ->ArgsProduct({{kKvx}, {kSeriesBlocks, kParallelBlocks}, {250, 500, 1000, 2000}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
