// Opening a large VELD ladder file with its label file as a Kvx document (2,000 rungs of a
// contact, a timer, a counter or a function call, lines and an output; 1,000 labels), and a Tamor
// system file of 2,000 rungs as a Pellic document. Goal: under 250 ms each optimised.
#include <benchmark/benchmark.h>

#include <memory>

#include "families/kvx/kvx_models.h"
#include "families/kvx/veld_file_builder.h"
#include "ladder/ladder.h"
#include "support/temp_folder.h"

#include "import_bench_support.h"
#include "program_bench_support.h"

namespace {

using namespace veld_test;

// Has to stay four times 250, the total of the label ranges written below.
constexpr int kVeldLabels = 1000;

// Writes the ladder and its labels under one base name, big. Only big.ldr is handed on to be
// opened, so the shared name is what ties the label file to it.
void WriteVeld(const TTempFolder& folder)
{
    TVeldFile f;
    f.Area(15, 0x80).Area(16, 17);
    for (int r = 0; r < kBenchProgramRungs; ++r) {
        TLine line{{0, Veld(kContact, static_cast<unsigned>(r % 128))}};
        // Rungs 0, 20, 40 and so on hold comparisons against 200, 300 and 400 and end at column 4;
        // the others run through to an output in column 8.
        if (r % 20 == 0) {
            line.push_back({1, Veld(kCompareEqual, 47, 110)});
            for (int c = 2; c <= 4; ++c)
                line.push_back({c, Veld(kCompareAtLeast, 47, static_cast<uint16_t>(100 * c))});
        } else {
            // Timer operands cycle through 1024 to 1103, but 1024, 1044, 1064 and 1084 never
            // occur: their rungs are multiples of 20 and took the branch above.
            line.push_back({1, Veld(kTimer, 1024 + static_cast<unsigned>(r % 80), 50)});
            for (int c = 2; c <= 7; ++c)
                line.push_back({c, Veld(kHorizontal, 0)});
            line.push_back({8, Veld(kOut, 256 + static_cast<unsigned>(r % 128))});
        }
        // The comment is added before the line of its rung, on every tenth rung.
        if (r % 10 == 0)
            f.Comment("RUNG COMMENT");
        f.Line(line);
    }
    TTempFolder::WriteBytes(folder.File("big.ldr"), f.Bytes());
    TLabFile labels;
    // Inputs, outputs, relays and timers, 250 labels each.
    for (int t = 0; t < 4; ++t)
        labels.Range(t, t * 250, t * 250 + 249);
    // Records follow the order of the ranges: i = 250 starts again at number 0, now for the second
    // range.
    for (int i = 0; i < kVeldLabels; ++i)
        labels.Record(static_cast<unsigned>(i % 250), "LABEL COMMENT NUMBER");
    TTempFolder::WriteBytes(folder.File("big.LAB"), labels.Bytes());
}

void WriteTamor(const TTempFolder& folder)
{
    TTamorFile f;
    for (int r = 0; r < kBenchProgramRungs; ++r) {
        // The code sits above the low ten bits and the operand in them: rung 5 gives 14336 + 5 =
        // 14341. The operand stays below 128, so it cannot spill into the code.
        TLine line{{0, TVeldCell{static_cast<uint16_t>(14 << 10 | (r % 128)), 0, 0}}};
        for (int c = 1; c <= 7; ++c)
            line.push_back({c, TVeldCell{0x0400, 0, 0}});
        line.push_back({8, TVeldCell{static_cast<uint16_t>(23 << 10 | (r % 128)), 0, 0}});
        f.Line(line);
    }
    TTempFolder::WriteBytes(folder.File("big.sys"), f.Bytes());
}

template <int Kind>
void BM_OpenOlderKvxFile(benchmark::State& state)
{
    TTempFolder folder;
    if (Kind == lftVeld)
        WriteVeld(folder);
    else
        WriteTamor(folder);
    const std::string name = folder.File(Kind == lftVeld ? "big.ldr" : "big.sys");
    // Both arms of the model choice are wrapped as pointers to CPlc to give the conditional one
    // type. Kind is a template argument, so the lambda needs no capture.
    MeasureImport(
        state, folder.File("bench.ini"),
        [] { return Kind == lftVeld ? std::unique_ptr<CPlc>(NewJorvanC()) : std::unique_ptr<CPlc>(NewPellic()); }, Kind, name,
        kBenchProgramRungs, 250);
}
void BM_OpenVeldWithLabels(benchmark::State& state) { BM_OpenOlderKvxFile<lftVeld>(state); }
void BM_OpenTamorSystem(benchmark::State& state) { BM_OpenOlderKvxFile<lftTamorSys>(state); }
BENCHMARK(BM_OpenVeldWithLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTamorSystem)->Unit(benchmark::kMillisecond);

} // namespace
