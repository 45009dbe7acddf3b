// The Kvx line's advanced instructions both ways over a generated 1,000-rung program that mixes
// every class: each instruction written as its function-call lines, and every rung's F147/F247
// elements rebuilt into its instructions through their read-backs; then the whole way, ladder to
// machine code and machine code to ladder, beside a Norvet-series program of as many rungs on the
// same build (the Kvx program should take at most twice the Norvet time).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "conversion/f147_to_kvx.h"
#include "support/norvet_decoding.h"
#include "support/element_probe.h"
#include "conversion/mnemonic_parser.h"
#include "conversion/rung_to_mnemonics.h"
#include "conversion/tree_layout.h"
#include "elements/basic/element_factory.h"
#include "elements/kvx/kvx_descriptors.h"
#include "elements/kvx/kvx_instruction.h"
#include "families/kvx/kvx_decoder.h"
#include "families/kvx/kvx_function_numbers.h"
#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_decoder.h"
#include "families/norvet/norvet_models.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/rung.h"
#include "elements/element_registry.h"
#include "elements/mnemonic.h"
#include "ladder/rung_element_list.h"
#include "norvet_list_bench_support.h"

namespace {

constexpr int kInstructionRungs = 1000;

// One instruction per rung, the classes in turn; the counted ones with two units.
std::vector<std::unique_ptr<CRungElement>> EveryClassInTurn()
{
    RegisterElementFactory();
    std::vector<std::unique_ptr<CRungElement>> program;
    const auto rows = KvxDescriptors();
    for (int i = 0; i < kInstructionRungs; ++i) {
        const TKvxDescriptor& row = rows[static_cast<std::size_t>(i) % rows.size()];
        std::unique_ptr<CRungElement> e = MakeRungElement(row.coilType, TWinPoint(1, 0));
        auto& kvx = static_cast<CKvxInstruction&>(*e);
        const int texts = static_cast<int>(TRungElementProbe::OperandTexts(kvx).size());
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
        case TKvxPromptRule::Fra2u: {
            const char* const formula[] = {"", "D10", "7", "D20", "=", "D1", "*", "(", "D2", "+", "-5", ")"};
            for (int k = 0; k < 12; ++k)
                e->SetOperand(k, formula[k]);
            break;
        }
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
    const auto program = EveryClassInTurn();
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
    const auto program = EveryClassInTurn();
    const std::unique_ptr<CPlc> plc(NewTamsel());   // its family's table names the instructions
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
            if (!ConvertFun147ToAdvancedInstruction(*rung, plc.get()) && all) {
                all = false;
                state.SkipWithError(("unconverted F147 " + (*rung)[0]->GetOperand(0)).c_str());
            }
    }
}
BENCHMARK(BM_KvxRunsToInstructions)->Unit(benchmark::kMillisecond);

// The generated Kvx program as its instruction list: each instruction in a rung of its shape (a
// contact before an output box, a coil after a bit read, a stand-alone coil alone), the data
// files after END.
std::unique_ptr<CMnemonicList> KvxProgramList()
{
    const auto program = EveryClassInTurn();
    auto list = std::make_unique<CMnemonicList>();
    const TWinPoint at(0, 0);
    std::vector<const CRungElement*> dataFiles;
    for (const auto& e : program) {
        const TKvxDescriptor& row = *FindKvxDescriptor(e->GetCoilType());
        if (row.coilType == 1209 || row.coilType == 1210) {
            dataFiles.push_back(e.get());
            continue;
        }
        if (row.shape == TKvxShape::Output)
            list->Add(std::make_unique<CMnemonic>(at, "LOD", "I0001"));
        e->AppendMnemonic(list.get(), "LOD");
        if (row.shape == TKvxShape::BitRead)
            list->Add(std::make_unique<CMnemonic>(at, "OUT", "I0500"));
    }
    list->Add(std::make_unique<CMnemonic>(at, "END"));
    for (const CRungElement* e : dataFiles)
        e->AppendMnemonic(list.get(), "LOD");
    return list;
}

// The Norvet-series program of as many rungs: contacts, blocks, branches, a timer and outputs.
std::unique_ptr<CMnemonicList> NorvetProgramList()
{
    auto list = GeneratedNorvetList(kInstructionRungs);
    list->Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), "END", ""));
    return list;
}

std::vector<std::unique_ptr<CRung>> Ladder(const CMnemonicList& list, CPlc* plc, CRungParameters& parameters)
{
    CErrorList errors;
    auto stack = MnemonicToParseTree(plc, list, &errors, -1, nullptr);
    if (!stack)
        return {};
    return RungsFromParseTrees(*stack, plc, &parameters);
}

// Every rung to its instruction list and machine code, answered as one image; empty on a failure.
CByteArray Code(std::vector<std::unique_ptr<CRung>>& rungs, CPlc& plc)
{
    CByteArray code;
    for (auto& rung : rungs) {
        if (!ConvertLadderToMnemonics(*rung, nullptr) || !ConvertRungToMachineCode(*rung, plc, nullptr, nullptr))
            return {};
        if (const CMnemonicList* list = rung->GetMnemonicList())
            for (std::size_t i = 0; i < list->size(); ++i)
                for (int b = 0; b < (*list)[i]->GetNumberOfBytes(); ++b)
                    code.push_back((*list)[i]->GetMachineCode(b));
    }
    return code;
}

// Ladder to machine code; the family's PLC and its program as its list.
void LadderToCode(benchmark::State& state, CPlc& plc, const CMnemonicList& list)
{
    RegisterElementFactory();
    CRungParameters parameters;
    std::vector<std::unique_ptr<CRung>> rungs = Ladder(list, &plc, parameters);
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = Code(rungs, plc).size();
        if (bytes == 0) {
            state.SkipWithError("a rung did not convert");
            break;
        }
    }
    state.counters["rungs"] = static_cast<double>(rungs.size());
    state.counters["bytes"] = static_cast<double>(bytes);
}

// Machine code to ladder: decoded, parsed, laid out and (Kvx) rebuilt into its instructions.
template <typename Decode>
void CodeToLadder(benchmark::State& state, CPlc& plc, const CMnemonicList& list, Decode decode)
{
    RegisterElementFactory();
    CRungParameters parameters;
    std::vector<std::unique_ptr<CRung>> rungs = Ladder(list, &plc, parameters);
    const CByteArray code = Code(rungs, plc);
    if (code.empty()) {
        state.SkipWithError("the program did not convert");
        return;
    }
    std::vector<std::unique_ptr<CRung>> built;
    for (auto _ : state) {
        bool ok = false;
        std::unique_ptr<CMnemonicList> decoded = decode(code, &ok);
        if (!decoded || !ok) {
            state.SkipWithError("the code did not decode");
            break;
        }
        built = Ladder(*decoded, &plc, parameters);
        benchmark::DoNotOptimize(built.data());
    }
    // The Kvx instructions rebuilt: every one of the program when no run stayed unconverted.
    int instructions = 0;
    for (const auto& rung : built)
        for (int i = 0; i < rung->GetItemsInContainer(); ++i)
            instructions += FindKvxDescriptor((*rung)[i]->GetCoilType()) ? 1 : 0;
    state.counters["rungs"] = static_cast<double>(built.size());
    if (instructions > 0)
        state.counters["instructions"] = instructions;
}

void BM_KvxProgramLadderToCode(benchmark::State& state)
{
    std::unique_ptr<CPlc> plc(NewTamsel());
    LadderToCode(state, *plc, *KvxProgramList());
}
BENCHMARK(BM_KvxProgramLadderToCode)->Unit(benchmark::kMillisecond);

void BM_NorvetProgramLadderToCode(benchmark::State& state)
{
    std::unique_ptr<CPlc> plc(NewNorvet());
    LadderToCode(state, *plc, *NorvetProgramList());
}
BENCHMARK(BM_NorvetProgramLadderToCode)->Unit(benchmark::kMillisecond);

void BM_KvxProgramCodeToLadder(benchmark::State& state)
{
    std::unique_ptr<CPlc> plc(NewTamsel());
    CodeToLadder(state, *plc, *KvxProgramList(), [](const CByteArray& code, bool* ok) {
        return KvxDecoder::MachineCodeToMnemonics(code, nullptr, ok);
    });
}
BENCHMARK(BM_KvxProgramCodeToLadder)->Unit(benchmark::kMillisecond);

void BM_NorvetProgramCodeToLadder(benchmark::State& state)
{
    std::unique_ptr<CPlc> plc(NewNorvet());
    CodeToLadder(state, *plc, *NorvetProgramList(), [](const CByteArray& code, bool* ok) {
        return DecodeNorvetImage(code, nullptr, ok);
    });
}
BENCHMARK(BM_NorvetProgramCodeToLadder)->Unit(benchmark::kMillisecond);

}  // namespace
