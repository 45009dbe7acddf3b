// The Kvx line's advanced instructions both ways over a generated 1,000-rung program that mixes
// every class: each instruction written as its function-call lines, and every rung's F147/F247
// elements rebuilt into its instructions through their read-backs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "conversion/f147_to_kvx.h"
#include "elements/basic/element_factory.h"
#include "elements/kvx/kvx_descriptors.h"
#include "elements/kvx/kvx_instruction.h"
#include "families/kvx/kvx_function_numbers.h"
#include "ladder/element_registry.h"
#include "ladder/mnemonic.h"
#include "ladder/rung_element_list.h"

namespace {

constexpr int kRungs = 1000;

// One instruction per rung, the classes in turn; the counted ones with two units.
std::vector<std::unique_ptr<CRungElement>> Generate()
{
    RegisterElementFactory();
    std::vector<std::unique_ptr<CRungElement>> program;
    const auto rows = KvxDescriptors();
    for (int i = 0; i < kRungs; ++i) {
        const TKvxDescriptor& row = rows[static_cast<std::size_t>(i) % rows.size()];
        std::unique_ptr<CRungElement> e = MakeRungElement(row.coilType, TWinPoint(1, 0));
        auto& kvx = static_cast<CKvxInstruction&>(*e);
        const int texts = static_cast<int>(kvx.OperandTexts().size());
        for (int k = 1; k < texts; ++k)
            e->SetOperand(k, k % 2 ? "D" + std::to_string(i % 1000) : std::to_string(k));
        // The counted instructions hold one unit behind their count.
        switch (row.promptRule) {
        case TKvxPromptRule::Brgto: e->SetOperand(2, "1"); e->SetOperand(3, "D1"); break;
        case TKvxPromptRule::Srxex: e->SetOperand(3, "1"); break;
        case TKvxPromptRule::Uecij: e->SetOperand(1, "1"); e->SetOperand(2, "1"); e->SetOperand(3, "D1"); break;
        case TKvxPromptRule::Xyfs:
        case TKvxPromptRule::Pdcmd:
        case TKvxPromptRule::Stxex:
        case TKvxPromptRule::Wnset: e->SetOperand(1, "1"); break;
        default: break;
        }
        // UECIJ never writes its format operand.
        if (row.formatOperand && row.promptRule != TKvxPromptRule::Uecij)
            e->SetOperand(0, "1");
        program.push_back(std::move(e));
    }
    return program;
}

void BM_KvxInstructionsToLines(benchmark::State& state)
{
    const auto program = Generate();
    std::size_t lines = 0;
    for (auto _ : state) {
        CMnemonicList list;
        for (const auto& e : program)
            e->AppendMnemonic(&list, "LOD");
        lines = list.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_KvxInstructionsToLines)->Unit(benchmark::kMillisecond);

void BM_KvxRunsToInstructions(benchmark::State& state)
{
    const auto program = Generate();
    InstallKvxFunctionNumbers();
    // Each rung as the ladder conversion leaves it: one F147/F247 element per line pair.
    std::vector<std::vector<std::pair<int, std::string>>> rungs;
    for (const auto& e : program) {
        CMnemonicList list;
        e->AppendMnemonic(&list, "LOD");
        std::vector<std::pair<int, std::string>> rung;
        for (std::size_t k = 0; k + 1 < list.size(); k += 2)
            rung.emplace_back(list[k]->GetMnemonic() == "F247" ? 1031 : 1030, list[k + 1]->GetOperand());
        rungs.push_back(std::move(rung));
    }
    bool all = true;   // the first unconverted rung is reported once
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<CRungElementList>> ladder;
        for (const auto& elements : rungs) {
            ladder.push_back(std::make_unique<CRungElementList>(0));
            int x = 0;
            for (const auto& [code, text] : elements) {
                std::unique_ptr<CRungElement> e = MakeRungElement(code, TWinPoint(x++, 0));
                e->SetOperand(0, text);
                ladder.back()->Append(std::move(e));
            }
        }
        state.ResumeTiming();
        for (auto& rung : ladder)
            if (!ConvertFun147ToAdvancedInstruction(*rung, nullptr) && all) {
                all = false;
                state.SkipWithError(("unconverted F147 " + (*rung)[0]->GetOperand(0)).c_str());
            }
    }
}
BENCHMARK(BM_KvxRunsToInstructions)->Unit(benchmark::kMillisecond);

}  // namespace
