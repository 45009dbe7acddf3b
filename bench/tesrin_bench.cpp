// Lumivex machine code both ways: generated programs of 2,000 rungs and a Lumivex-40 program at
// its capacity, encoded from their instruction lists and decoded back from their program areas.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "elements/mnemonic.h"
#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_encoder.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"

namespace {

using TLines = std::vector<std::pair<std::string, std::string>>;

// Rung shapes in turn: contacts and a coil, a timer, a move, a comparison, a counter.
TLines GeneratedRung(int n)
{
    // The relay's last digit stays within 0 to 7 while n % 100 supplies the digits before it: n =
    // 99 gives M993, n = 108 gives M84.
    const std::string input = "I" + std::to_string(n % 8), relay = "M" + std::to_string((n % 100) * 10 + n % 8);
    switch (n % 5) {
    case 0: return {{"LOD", input}, {"AND", relay}, {"ORN", "T" + std::to_string(n % 100)}, {"OUT", "Q" + std::to_string(n % 8)}};
    // A line with an empty mnemonic carries a further operand of the instruction above it, here
    // the timer's 100.
    case 1: return {{"LOD", input}, {"TIM", "T" + std::to_string(n % 100)}, {"", "100"}};
    case 2: return {{"LOD", input}, {"MOV(W)", ""}, {"", "D" + std::to_string(n % 1000)}, {"", "D1000"}};
    case 3: return {{"LOD", input}, {"CMP>=(I)", ""}, {"", "D1"}, {"", "-5"}, {"", relay}};
    default: return {{"LOD", input}, {"CNT", "C" + std::to_string(n % 100)}, {"", "D5"}};
    }
}

// Rung r depends on r alone, so a given count always yields the same program. The lists hold no
// machine code until an encoder has run over them.
std::vector<std::unique_ptr<CMnemonicList>> GeneratedProgram(int rungs)
{
    std::vector<std::unique_ptr<CMnemonicList>> program;
    for (int r = 0; r < rungs; ++r) {
        auto list = std::make_unique<CMnemonicList>();
        for (const auto& [mnemonic, operand] : GeneratedRung(r))
            list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, mnemonic, operand));
        program.push_back(std::move(list));
    }
    return program;
}

// A generated program of as many rungs as a Lumivex-40's program area holds.
int RungsAtCapacity()
{
    // Encodes the same rung sequence as GeneratedProgram, one rung at a time, and adds up the
    // bytes, so the count returned can be passed straight to that function.
    CTesrin plc;
    plc.SetPLCExtensionType(CTesrin::Lumivex40);
    CTesrinEncoder encoder(plc, nullptr);
    long bytes = 0;
    int rungs = 0;
    for (;; ++rungs) {
        CMnemonicList list;
        for (const auto& [mnemonic, operand] : GeneratedRung(rungs))
            list.Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, mnemonic, operand));
        encoder.EncodeList(&list, nullptr);
        const long more = list.GetTotalBytesOfMachineCode();
        // The 2 extra bytes leave room for the pair that BM_TesrinDecodeProgram appends after the
        // last rung. The index of the first rung that does not fit is also the number that do: if
        // rung 3 is too much, rungs 0 to 2 fit and 3 is returned.
        if (plc.GetTotalCodeSize(bytes + more + 2) > plc.GetMaximumCodeFileSizeInByte())
            return rungs;
        bytes += more;
    }
}

struct TFixture {
    std::unique_ptr<CLadder> ladder;
    // Not owned: it points at the controller handed to the ladder, so it must not be used after
    // the ladder is gone.
    CTesrin* plc = nullptr;
};

TFixture Document()
{
    TFixture f;
    f.ladder = std::make_unique<CLadder>(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt.ini")));
    std::unique_ptr<CTesrin> plc = NewTesrin();
    // Taken before the move below, which leaves the local pointer empty.
    f.plc = plc.get();
    f.plc->SetPLCExtensionType(CTesrin::Lumivex40);
    f.ladder->SetPlc(std::move(plc));
    f.ladder->InitializeFunctionAreaSettings();
    return f;
}

void PerThousandRungs(benchmark::State& state, int rungs)
{
    state.counters["rungs"] = rungs;
    // The rate multiplies by the iterations and divides by the time, and the inversion turns it
    // into seconds per 1,000 rungs: 2,000 rungs in 10 ms give 2 / 0.01 = 200, inverted 0.005 s.
    state.counters["per_1000_rungs"] = benchmark::Counter(
        rungs / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TesrinEncodeProgram(benchmark::State& state)
{
    const int rungs = state.range(0) > 0 ? static_cast<int>(state.range(0)) : RungsAtCapacity();
    TFixture f = Document();
    auto program = GeneratedProgram(rungs);
    for (auto _ : state) {
        // Each iteration starts with a new, cleaned encoder, but the lists are reused, so from the
        // second iteration on they are encoded again over their earlier result.
        CTesrinEncoder encoder(*f.plc, f.ladder.get());
        encoder.Clean();
        // EncodeList returns -1 when the whole list was encoded; anything else ends the benchmark,
        // since a partly encoded program would give a meaningless time.
        for (auto& list : program)
            if (encoder.EncodeList(list.get(), nullptr) != -1) {
                state.SkipWithError("a rung could not be encoded");
                return;
            }
        // Makes the compiler treat the code written into the lists as read, so the encoding cannot
        // be dropped as unused.
        benchmark::ClobberMemory();
    }
    PerThousandRungs(state, rungs);
}

void BM_TesrinDecodeProgram(benchmark::State& state)
{
    const int rungs = state.range(0) > 0 ? static_cast<int>(state.range(0)) : RungsAtCapacity();
    TFixture f = Document();
    auto program = GeneratedProgram(rungs);
    // Encoding happens once, before the timed loop. The bytes are then joined rung by rung and
    // line by line into one block, the form the decoder takes.
    CTesrinEncoder encoder(*f.plc, f.ladder.get());
    encoder.Clean();
    CByteArray code;
    for (auto& list : program) {
        encoder.EncodeList(list.get(), nullptr);
        for (std::size_t i = 0; i < list->size(); ++i)
            for (int b = 0; b < (*list)[i]->GetNumberOfBytes(); ++b)
                code.push_back((*list)[i]->GetMachineCode(b));
    }
    code.insert(code.end(), {0xEE, 0x12});
    for (auto _ : state) {
        // The decoded list is freed at the end of each iteration, so the time includes releasing
        // it as well as building it.
        std::unique_ptr<CMnemonicList> lines = f.plc->MachineCodeToMnemonics(&code, f.ladder.get());
        if (!lines) {
            state.SkipWithError("the program did not decode");
            return;
        }
        benchmark::DoNotOptimize(lines.get());
    }
    state.counters["bytes"] = static_cast<double>(code.size());
    PerThousandRungs(state, rungs);
}

} // namespace

// Argument 0: a Lumivex-40 program at its capacity.
BENCHMARK(BM_TesrinEncodeProgram)->Arg(2000)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TesrinDecodeProgram)->Arg(2000)->Arg(0)->Unit(benchmark::kMillisecond);
