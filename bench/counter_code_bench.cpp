// File Open of the largest code file of counter rungs, the shape whose rungs take several trees
// each: groups of a counter of two inputs (CNT), one of three (CDP, then CUD) and a rung of a
// contact and an output, up to the code area of the Dravon and the Lumivex-40, and END. Each
// counter number keeps one kind, as a program's tables hold it. Reports the time per rung.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "elements/mnemonic.h"
#include "families/sorbel/sorbel.h"
#include "families/tesrin/tesrin.h"
#include "foundation/format.h"
#include "foundation/rung_parameters.h"
#include "goal_bench_support.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "message_box_bench_support.h"
#include "support/temp_folder.h"
#include "window_bench_support.h"

namespace {

using TLines = std::vector<std::pair<std::string, std::string>>;

struct TCounterModel {
    const char* name;
    std::unique_ptr<CPlc> (*make)();
    bool shortOperands;   // "I1" rather than "I0001"
    int counters;
};

std::unique_ptr<CPlc> NewLumivex40Plc()
{
    std::unique_ptr<CTesrin> plc = NewTesrin();
    plc->SetPLCExtensionType(CTesrin::Lumivex40);
    return plc;
}

const TCounterModel kCounterModels[] = {
    {"Dravon", []() -> std::unique_ptr<CPlc> { return NewSorbel(); }, false, 256},
    {"Lumivex-40", NewLumivex40Plc, true, 100},
};

// Rung g of the program: counter rungs of every kind in turn, then a contact and an output.
TLines CounterRung(const TCounterModel& model, int g)
{
    auto in = [&](int n) { return model.shortOperands ? FormatText("I%d", n % 6) : FormatText("I%04d", n % 6); };
    auto out = [&](int n) { return model.shortOperands ? FormatText("M%d", n % 8) : FormatText("M%04d", n % 8); };
    const int counter = g / 4 % model.counters;
    const std::string c = model.shortOperands ? FormatText("C%d", counter) : FormatText("C%03d", counter);
    // The kind follows the counter number, so that a number never changes its kind.
    switch (counter % 3 == 0 ? 0 : g % 4 == 3 ? 3 : counter % 3) {
    case 0:
        return {{"LOD", in(g)}, {"LOD", in(g + 1)}, {"CNT", c}, {"", "10"}};
    case 1:
        return {{"LOD", in(g)}, {"LOD", in(g + 1)}, {"LOD", in(g + 2)}, {"CDP", c}, {"", "20"}};
    case 2:
        return {{"LOD", in(g)}, {"LOD", in(g + 1)}, {"LOD", in(g + 2)}, {"CUD", c}, {"", "30"}};
    default:
        return {{"LOD", in(g)}, {"OUT", out(g)}};
    }
}

// The program's code file, `rungs` rungs and END; its size in bytes, or -1 when it did not encode.
long WriteCounterProgram(const TCounterModel& model, int rungs, const std::string& ini, const std::string& path)
{
    CLadder ladder(std::make_unique<CRungParameters>(ini));
    ladder.SetPlc(model.make());
    ladder.InitializeFunctionAreaSettings();
    ladder.SetFilename(path);
    for (int r = 0; r <= rungs; ++r) {
        if (r > 0)
            ladder.AppendRung();
        auto list = std::make_unique<CMnemonicList>();
        const TLines lines = r == rungs ? TLines{{"END", ""}} : CounterRung(model, r);
        for (const auto& [mnemonic, operand] : lines)
            list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, mnemonic, operand, ' '));
        ladder.ItemAt(r)->SetMnemonicList(std::move(list));
    }
    ladder.AssignMachineCode(false);
    long size = 0;
    return ladder.CreateCodeFile(size, false) ? size : -1;
}

void BM_OpenCounterCodeFile(benchmark::State& state)
{
    const TCounterModel& model = kCounterModels[state.range(0)];
    TQuietBoxes boxes;
    TTempFolder folder;
    const std::string ini = folder.File("Varnolt.ini");
    const long capacity = model.make()->GetMaximumCodeFileSizeInByte();
    // The most rungs whose code fits the model: halved until it fits, then grown a step at a time.
    auto fits = [&](int n) {
        const long size = WriteCounterProgram(model, n, ini, folder.File("probe"));
        return size >= 0 && size <= capacity;
    };
    int rungs = static_cast<int>(capacity / 8);
    while (rungs > 1 && !fits(rungs))
        rungs /= 2;
    for (int step = rungs / 2; step > 0; step /= 2)
        if (fits(rungs + step))
            rungs += step;
    const long bytes = WriteCounterProgram(model, rungs, ini, folder.File("counters"));
    TBenchFrame bench(ini);
    if (bytes < 0) {
        state.SkipWithError("the counter program did not encode");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool opened = bench.frame->OpenCodeFile(folder.File("counters.COD"));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!opened || bench.Newest()->GetLadder()->GetItemsInContainer() < rungs ||
            !bench.Newest()->GetLadder()->GetUnshownPart().empty()) {
            state.SkipWithError(("the code file did not open whole: " + boxes.last).c_str());
            break;
        }
        state.PauseTiming();
        bench.CloseNewest();
        state.ResumeTiming();
    }
    state.SetLabel(model.name);
    state.counters["rungs"] = rungs;
    state.counters["code_bytes"] = static_cast<double>(bytes);
    ReportPerRung(state, rungs);
    ReportAgainstGoal(state, seconds, 0.100);
}

BENCHMARK(BM_OpenCounterCodeFile)->DenseRange(0, 1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
