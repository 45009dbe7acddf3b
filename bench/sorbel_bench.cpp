// Dravon conversion both ways: a generated program encoded rung by rung into instruction words,
// and its program area decoded back through the Norvet-series walk. Two sizes: 2,000 rungs, and
// the largest program the controller holds (64,000 bytes). The counter per_1000_rungs gives the
// time per 1,000 rungs, so the two sizes show whether the cost is linear.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "elements/mnemonic.h"
#include "families/sorbel/sorbel.h"

namespace {

// One generated rung: a condition, then an output and an advanced instruction (about 40 bytes).
std::unique_ptr<CMnemonicList> Rung(int n)
{
    auto list = std::make_unique<CMnemonicList>();
    auto add = [&list](const std::string& mnemonic, const std::string& operand, char flag = ' ') {
        list->Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), mnemonic, operand, flag));
    };
    const std::string d = "D" + std::to_string(1000 + n % 6000);
    add("LOD", "I00" + std::to_string(10 + n % 8));
    add("AND", "M0" + std::to_string(100 + (n * 3) % 8));
    add("OUT", "Q000" + std::to_string(n % 8));
    switch (n % 4) {
    case 0: add("MOV(W)", ""); add("", d); add("", "D0020"); break;
    case 1: add("ADD(D)", ""); add("", d); add("", "100000"); add("", "D0030"); break;
    case 2: add("TIM", "T" + std::to_string(n % 256)); add("", "100"); break;
    default: add("CMP>=(W)", ""); add("", d, 'R'); add("", "5"); add("", "M0010"); add("", "4"); break;
    }
    return list;
}

struct TProgram {
    std::vector<std::unique_ptr<CMnemonicList>> rungs;
    CByteArray code;
};

// Rungs up to the count, or until the program holds `bytes` bytes; then END.
TProgram Generate(CSorbel& plc, int count, long bytes)
{
    TProgram program;
    long size = 2;
    for (int n = 0; n < count; ++n) {
        auto rung = Rung(n);
        plc.ConvertMnemonicToMachineCode(rung.get(), nullptr, nullptr);
        if (size + rung->GetTotalBytesOfMachineCode() > bytes)
            break;
        size += rung->GetTotalBytesOfMachineCode();
        program.rungs.push_back(std::move(rung));
    }
    auto end = std::make_unique<CMnemonicList>();
    end->Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), "END", ""));
    program.rungs.push_back(std::move(end));
    for (const auto& rung : program.rungs) {
        plc.ConvertMnemonicToMachineCode(rung.get(), nullptr, nullptr);
        for (std::size_t i = 0; i < rung->size(); ++i)
            for (int b = 0; b < (*rung)[i]->GetNumberOfBytes(); ++b)
                program.code.push_back((*rung)[i]->GetMachineCode(b));
    }
    return program;
}

void Report(benchmark::State& state, const TProgram& program)
{
    const double rungs = static_cast<double>(program.rungs.size());
    state.counters["rungs"] = rungs;
    state.counters["bytes"] = static_cast<double>(program.code.size());
    state.counters["per_1000_rungs"] =
        benchmark::Counter(rungs / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SorbelEncode(benchmark::State& state)
{
    CSorbel plc;
    TProgram program = Generate(plc, static_cast<int>(state.range(0)), state.range(1));
    for (auto _ : state) {
        for (auto& rung : program.rungs)
            benchmark::DoNotOptimize(plc.ConvertMnemonicToMachineCode(rung.get(), nullptr, nullptr));
    }
    Report(state, program);
}

void BM_SorbelDecode(benchmark::State& state)
{
    CSorbel plc;
    TProgram program = Generate(plc, static_cast<int>(state.range(0)), state.range(1));
    for (auto _ : state) {
        auto lines = plc.MachineCodeToMnemonics(&program.code, nullptr);
        if (!lines) {
            state.SkipWithError("the program did not decode");
            break;
        }
        benchmark::DoNotOptimize(lines->size());
    }
    Report(state, program);
}

} // namespace

// {rungs, bytes}: 2,000 rungs, and the largest program.
BENCHMARK(BM_SorbelEncode)->Args({2000, 64000})->Args({100000, 64000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SorbelDecode)->Args({2000, 64000})->Args({100000, 64000})->Unit(benchmark::kMillisecond);
