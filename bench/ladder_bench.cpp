// The ladder document on a generated program of 2,000 rungs: opening, saving, converting and
// finding the rung under a pixel. Each figure is reported per rung as well.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "elements/basic/element_factory.h"
#include "elements/rung_element.h"
#include "families/norvet/norvet_models.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/mnemonic.h"
#include "ladder/rung.h"

namespace {

constexpr int kRungs = 2000;

std::string Folder()
{
    static std::string folder = [] {
        std::random_device rd;
        auto path = std::filesystem::temp_directory_path() / std::string("varnolt-ladder-bench-").append(std::to_string(rd()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
}

// An operand text such as "M12" (appended in place).
std::string Op(char letter, int number)
{
    std::string text(1, letter);
    text.append(std::to_string(number));
    return text;
}

void Add(CRung& rung, int coilType, int column, const std::vector<std::string>& operands)
{
    std::unique_ptr<CRungElement> e(newRungElementFromCoilType(static_cast<uint16_t>(coilType), TWinPoint(column, 0)));
    for (std::size_t i = 0; i < operands.size(); ++i)
        e->SetOperand(static_cast<int>(i), operands[i]);
    rung.AddRungElement(std::move(e));
}

// Mixed contacts, coils, timers and counters on Norvet operands.
std::unique_ptr<CLadder> MakeProgram(int rungs)
{
    auto params = std::make_unique<CRungParameters>(std::string(Folder()).append("/bench.ini"));
    params->SetRprColumn(8);
    params->SetRprFixed(true);
    auto doc = std::make_unique<CLadder>(std::move(params));
    doc->SetPlc(NewNorvet());
    doc->InitializeFunctionAreaSettings();
    for (int r = 0; r < rungs; ++r) {
        if (r > 0)
            doc->AppendRung();
        CRung& rung = *doc->GetRung(static_cast<unsigned short>(r));
        Add(rung, 1001, 0, {Op('I', r % 64)});
        Add(rung, 1002, 1, {Op('M', r % 200)});
        for (int c = 2; c < 7; ++c)
            Add(rung, 1016, c, {});
        switch (r % 4) {
        case 0: Add(rung, 1003, 7, {Op('Q', r % 64)}); break;
        case 1: Add(rung, 1019, 7, {Op('T', r % 128), "100"}); break;
        case 2: Add(rung, 1023, 7, {Op('C', r % 128), "10"}); break;
        default: Add(rung, 1004, 7, {Op('M', 200 + r % 300)}); break;
        }
    }
    doc->SetFilename(std::string(Folder()).append("/bench"));
    doc->RecalculateRungStartPixels();
    return doc;
}

bool BenchConverter(CRung& rung, CSymbolTable*, CLadder&)
{
    auto list = std::make_unique<CMnemonicList>();
    for (int k = 0; k < rung.GetItemsInContainer(); ++k) {
        const CRungElement* e = rung[k];
        int t = e->GetCoilType();
        if ((t >= 1015 && t <= 1018) || (t >= 1035 && t <= 1037))
            continue;
        auto line = std::make_unique<CMnemonic>(e->GetInPos(), e->GetCoilName(), e->nOperands() ? e->GetOperand(0) : "");
        line->SetNumberOfBytes(2);
        list->Add(std::move(line));
    }
    rung.SetMnemonicList(list.release());
    return true;
}

void PerRung(benchmark::State& state)
{
    state.counters["per_rung"] = benchmark::Counter(static_cast<double>(kRungs), benchmark::Counter::kIsIterationInvariantRate |
                                                                                     benchmark::Counter::kInvert);
}

void BM_LadderSave(benchmark::State& state)
{
    auto doc = MakeProgram(kRungs);
    for (auto _ : state)
        benchmark::DoNotOptimize(doc->WriteLadderFile());
    PerRung(state);
}
BENCHMARK(BM_LadderSave)->Unit(benchmark::kMillisecond);

void BM_LadderOpen(benchmark::State& state)
{
    auto doc = MakeProgram(kRungs);
    doc->WriteLadderFile();
    for (auto _ : state) {
        auto params = std::make_unique<CRungParameters>(std::string(Folder()).append("/bench.ini"));
        CLadder back(std::move(params));
        back.SetPlc(NewNorvet());
        benchmark::DoNotOptimize(back.ReadLadderFile(lftVarnolt, doc->GetFilename()));
    }
    PerRung(state);
}
BENCHMARK(BM_LadderOpen)->Unit(benchmark::kMillisecond);

void BM_LadderConvert(benchmark::State& state)
{
    auto doc = MakeProgram(kRungs);
    SetRungConverter(&BenchConverter);
    for (auto _ : state) {
        for (int r = 0; r < doc->GetItemsInContainer(); ++r)
            doc->ItemAt(r)->SetChanged(true);
        benchmark::DoNotOptimize(doc->ConvertLadderToMnemonics(false));
    }
    SetRungConverter(nullptr);
    PerRung(state);
}
BENCHMARK(BM_LadderConvert)->Unit(benchmark::kMillisecond);

void BM_FindRungAtClientPixel(benchmark::State& state)
{
    auto doc = MakeProgram(kRungs);
    long height = doc->GetDocumentSize().height;
    long y = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc->FindRungAtClientPixel(TWinPoint(10, static_cast<int>(y)), 0));
        y = (y + 997) % height;
    }
}
BENCHMARK(BM_FindRungAtClientPixel);

} // namespace
