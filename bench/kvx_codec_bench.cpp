// The Kvx line's code both ways at its largest: a generated program of contacts, coils, timers,
// counters and function calls that fills a JorvanD image (16,264 bytes), its operand checks, its
// encoding and the decoding of the image. Goal: under 5 ms each.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "elements/element_registry.h"
#include "elements/kvx/kvx_advanced_instruction.h"
#include "elements/mnemonic.h"
#include "elements/rung_element.h"
#include "families/kvx/kvx_decoder.h"
#include "families/kvx/kvx_models.h"

namespace {

// Each program line takes two bytes, so half of this, 8,132, is the number of lines that fit.
constexpr std::size_t kImageBytes = 16264;

// A word comparison as the line's instruction elements carry it: WGE S1, S2, oir.
class TBenchWge : public CKVXAdvancedInstruction {
public:
    TBenchWge() : CKVXAdvancedInstruction(TWinPoint(0, 0))
    {
        for (int i = 0; i < 4; ++i)
            SetOperand(i, std::string());
    }
    std::string GetCoilName() const override { return "WGE"; }
    std::string GetCoilDescription() const override { return ""; }
    // Generate tests for this number to build the class directly instead of asking the registry
    // for it.
    uint16_t GetCoilType() const override { return 1161; }
    int GetHelpId() const override { return 0; }
    // Generate writes the same number on the line after the first F147 of a comparison, so the
    // element and the lines describe one call.
    std::string GetFunctionNumber() const override { return "110"; }
};

// Only the last digit counts in eights; the digits before it are n / 8 in decimal, without
// padding. So 10 gives I12 and 127 gives I157.
std::string Octal(const char* letter, int n) { return letter + std::to_string((n / 8) * 10 + n % 8); }

// Lines of the program and the elements whose operands the ladder check looks at.
struct TProgram {
    std::vector<std::vector<std::string>> lines;   // mnemonic, operand
    std::vector<std::unique_ptr<CRungElement>> elements;
};

TProgram Generate()
{
    TProgram p;
    std::size_t steps = 0;
    auto line = [&](const std::string& m, const std::string& o) {
        p.lines.push_back({m, o});
        ++steps;
    };
    auto element = [&](int coilType, const std::vector<std::string>& operands) {
        std::unique_ptr<CRungElement> e = coilType == 1161 ? std::make_unique<TBenchWge>()
                                                           : MakeRungElement(coilType, TWinPoint(0, 0));
        for (std::size_t k = 0; k < operands.size(); ++k)
            e->SetOperand(static_cast<int>(k), operands[k]);
        p.elements.push_back(std::move(e));
    };
    // A pass adds at most 14 lines (3 + 3 + 8, when i divides by 12) and END adds one, so the
    // margin of 16 keeps the program inside the image. The last pass is i = 1352, which brings the
    // program to 8,124 lines, or 8,125 with END.
    for (int i = 0; steps + 16 < kImageBytes / 2; ++i) {
        const std::string in = Octal("I", i % 128), relay = Octal("M", i % 512), out = Octal("Q", i % 208);
        line("LOD", in);
        line("AND", relay);
        line("OUT", out);
        element(1001, {in});
        element(1001, {relay});
        element(1003, {out});
        if (i % 3 == 0) {
            const std::string t = "T" + std::to_string(i % 256);
            line("LOD", t);
            line("TIM", t);
            // The timer's value has a line of its own with an empty mnemonic, so TIM counts as two
            // steps.
            line("", std::to_string(i % 10000));
            element(1019, {t, std::to_string(i % 10000)});
        }
        if (i % 4 == 0) {
            const std::string d = "D" + std::to_string(i % 400);
            // Four pairs of lines make one comparison: function number, register, constant and
            // output. The constant goes under F247, the others under F147. The element's operand 0
            // stays empty and gets no pair.
            line("F147", "");
            line("", "110");
            line("F147", "");
            line("", d);
            line("F247", "");
            line("", std::to_string(i % 9999));
            line("F147", "");
            line("", out);
            element(1161, {"", d, std::to_string(i % 9999), out});
        }
    }
    line("END", "");
    return p;
}

void BM_KvxOperandChecksOfTheLargestProgram(benchmark::State& state)
{
    const TProgram program = Generate();
    std::unique_ptr<CJorvanD> plc(NewJorvanD());
    bool all = true;
    for (auto _ : state) {
        for (const auto& e : program.elements) {
            for (int k = 0; k < e->nOperands(); ++k) {
                std::string error;
                // The call stands before && so that it still runs after a refusal; the other way
                // round, one bad operand would cut the remaining work out of the timing.
                all = plc->IsOperandValid(nullptr, k, e.get(), error, true) && all;
            }
        }
        benchmark::DoNotOptimize(all);
    }
    if (!all)
        state.SkipWithError("an operand of the generated program was refused");
    state.counters["operands"] = static_cast<double>(program.elements.size());
}
BENCHMARK(BM_KvxOperandChecksOfTheLargestProgram)->Unit(benchmark::kMillisecond);

// The order of the lines is kept, since a value line belongs to the mnemonic above it. The list
// owns the new mnemonics and the program is left unchanged.
std::unique_ptr<CMnemonicList> Lines(const TProgram& program)
{
    auto list = std::make_unique<CMnemonicList>();
    for (const auto& l : program.lines)
        list->Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), l[0], l[1]));
    return list;
}

void BM_KvxEncodeTheLargestProgram(benchmark::State& state)
{
    const TProgram program = Generate();
    std::unique_ptr<CMnemonicList> list = Lines(program);
    std::unique_ptr<CJorvanD> plc(NewJorvanD());
    int result = 0;
    for (auto _ : state) {
        plc->CleanForMnemonicToMachineCodeConversion(nullptr);
        // Every pass encodes the same list again, with the cleaning call before it as part of the
        // measured time. Zero means success, and the check after the loop sees the last pass only.
        result = plc->ConvertMnemonicToMachineCode(list.get(), nullptr, nullptr);
        benchmark::DoNotOptimize(result);
    }
    if (result != 0)
        state.SkipWithError("the generated program did not encode");
    state.counters["bytes"] = static_cast<double>(list->size() * 2);
}
BENCHMARK(BM_KvxEncodeTheLargestProgram)->Unit(benchmark::kMillisecond);

void BM_KvxDecodeTheLargestImage(benchmark::State& state)
{
    const TProgram program = Generate();
    std::unique_ptr<CMnemonicList> list = Lines(program);
    std::unique_ptr<CJorvanD> plc(NewJorvanD());
    plc->CleanForMnemonicToMachineCodeConversion(nullptr);
    // The encoding runs once, outside the timed loop, and leaves the machine code in the list's
    // mnemonics, where the image is collected from.
    if (plc->ConvertMnemonicToMachineCode(list.get(), nullptr, nullptr) != 0) {
        state.SkipWithError("the generated program did not encode");
        return;
    }
    CByteArray image;
    for (std::size_t i = 0; i < list->size(); ++i) {
        image.push_back((*list)[i]->GetMachineCode(0));
        image.push_back((*list)[i]->GetMachineCode(1));
    }
    // The 8,125 lines give 16,250 bytes, so 14 bytes of 0xFF follow END. A program longer than the
    // image would be cut off here without an error.
    image.resize(kImageBytes, 0xFF);
    bool ok = false;
    for (auto _ : state) {
        auto lines = KvxDecoder::MachineCodeToMnemonics(image, nullptr, &ok);
        benchmark::DoNotOptimize(lines);
    }
    if (!ok)
        state.SkipWithError("the image did not decode");
    state.counters["bytes"] = static_cast<double>(image.size());
}
BENCHMARK(BM_KvxDecodeTheLargestImage)->Unit(benchmark::kMillisecond);

}  // namespace
