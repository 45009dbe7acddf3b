// The ladder document on a generated program of 2,000 rungs: opening, saving, converting (with
// the program's own rung conversion and encoder), drawing and finding the rung under a pixel.
// Each figure is reported per rung as well.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "conversion/rung_to_mnemonics.h"
#include "elements/basic/element_factory.h"
#include "elements/mnemonic.h"
#include "elements/rung_element.h"
#include "families/norvet/norvet_models.h"
#include "families/tesrin/tesrin.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "ladder/symbol_table.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/recording_device.h"
#include "support/temp_folder.h"
#include "support/wide_rung_file.h"

#include "goal_bench_support.h"
#include "program_bench_support.h"

namespace {

// A program of ten thousand rungs: open, save and repaint stay linear in the rungs.
constexpr int kLargeRungs = 10000;

std::string LadderBenchFolder()
{
    // Removed with everything in it when the program ends.
    static const TTempFolder folder;
    return folder.Path();
}

// A Norvet-series allocation number such as "D0042" or "T005".
std::string Op(char letter, int number, int digits = 4)
{
    std::string text = std::to_string(number);
    return std::string(1, letter).append(static_cast<std::size_t>(std::max(0, digits - static_cast<int>(text.size()))), '0').append(text);
}

// A bit's allocation number: its last digit counts in octal (the n-th bit of "M0123" style).
std::string Bit(char letter, int n)
{
    return Op(letter, n / 8 * 10 + n % 8);
}

void Add(CRung& rung, int coilType, int column, const std::vector<std::string>& operands)
{
    std::unique_ptr<CRungElement> e = MakeRungElement(static_cast<uint16_t>(coilType), TWinPoint(column, 0));
    for (std::size_t i = 0; i < operands.size(); ++i)
        e->SetOperand(static_cast<int>(i), operands[i]);
    rung.AddRungElement(std::move(e));
}

// Mixed contacts, coils, timers and moves on Norvet-series operands, on a Lumivex-40 (the model
// with the largest program area, room for 2,000 such rungs), ending in END.
std::unique_ptr<CLadder> MakeProgram(int rungs)
{
    auto params = std::make_unique<CRungParameters>(std::string(LadderBenchFolder()).append("/bench.ini"));
    params->SetRprColumn(8);
    params->SetRprFixed(true);
    params->SetClientSize(TWinPoint(800, 600));
    auto doc = std::make_unique<CLadder>(std::move(params));
    std::unique_ptr<CTesrin> plc = NewTesrin();
    plc->SetPLCExtensionType(CTesrin::Lumivex40);
    doc->SetPlc(std::move(plc));
    doc->InitializeFunctionAreaSettings();
    for (int r = 0; r < rungs; ++r) {
        if (r > 0)
            doc->AppendRung();
        CRung& rung = *doc->GetRung(static_cast<unsigned short>(r));
        if (r == rungs - 1) {
            for (int c = 0; c < 7; ++c)
                Add(rung, 1016, c, {});
            Add(rung, 1014, 7, {});
            break;
        }
        rung.SetRungComment(r % 10 == 0 ? "Station " + std::to_string(r / 10) : std::string());
        // Every other rung in series with a relay, every tenth through a move: 2,000 rungs fill
        // most of the largest program area without passing it.
        Add(rung, 1001, 0, {Bit('I', r % 12)});
        if (r % 2 == 0)
            Add(rung, 1002, 1, {Bit('M', r % 200)});
        else
            Add(rung, 1016, 1, {});
        int column = 2;
        if (r % 10 == 4) {
            Add(rung, 1052, 2, {"", Op('D', r % 40), Op('D', 40 + r % 16), ""});
            column = 5;
        }
        for (int c = column; c < 7; ++c)
            Add(rung, 1016, c, {});
        switch (r % 4) {
        case 0: Add(rung, 1003, 7, {Bit('Q', r % 8)}); break;
        case 1:
            // The controller has 32 timers, each used once.
            if (r / 4 < 32)
                Add(rung, 1019, 7, {Op('T', r / 4, 3), "100"});
            else
                Add(rung, 1008, 7, {Bit('M', 200 + r % 30)});
            break;
        case 2: Add(rung, 1007, 7, {Bit('M', 200 + r % 30)}); break;
        default: Add(rung, 1004, 7, {Bit('M', 100 + r % 60)}); break;
        }
    }
    doc->SetFilename(std::string(LadderBenchFolder()).append("/bench"));
    doc->RecalculateRungStartPixels();
    return doc;
}

void BM_LadderSave(benchmark::State& state)
{
    auto doc = MakeProgram(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(doc->WriteLadderFile());
    ReportPerRung(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_LadderSave)->Arg(500)->Arg(kBenchProgramRungs)->Arg(kLargeRungs)->Unit(benchmark::kMillisecond);

void BM_LadderOpen(benchmark::State& state)
{
    auto doc = MakeProgram(static_cast<int>(state.range(0)));
    doc->WriteLadderFile();
    for (auto _ : state) {
        auto params = std::make_unique<CRungParameters>(std::string(LadderBenchFolder()).append("/bench.ini"));
        CLadder back(std::move(params));
        back.SetPlc(NewTesrin());
        benchmark::DoNotOptimize(back.ReadLadderFile(lftVarnolt, doc->GetFilename()));
    }
    ReportPerRung(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_LadderOpen)->Arg(500)->Arg(kBenchProgramRungs)->Arg(kLargeRungs)->Unit(benchmark::kMillisecond);

void BM_LadderConvert(benchmark::State& state)
{
    auto doc = MakeProgram(static_cast<int>(state.range(0)));
    InstallRungConverter();
    bool ok = false;
    for (auto _ : state) {
        for (int r = 0; r < doc->GetItemsInContainer(); ++r)
            doc->ItemAt(r)->SetChanged(true);
        ok = doc->ConvertLadderToMnemonics(false);
        benchmark::DoNotOptimize(ok);
    }
    SetRungConverter(nullptr);
    SetRungEncoder(nullptr);
    // A figure for a program that fails would measure the error path.
    if (!ok)
        state.SkipWithError(FirstConversionError(*doc).c_str());
    state.counters["errors"] = doc->GetErrorCount();
    state.counters["warnings"] = doc->GetWarningCount();
    const CRung* last = doc->ItemAt(doc->GetItemsInContainer() - 1);
    state.counters["code_bytes"] = last ? static_cast<double>(last->GetStartAddressByte()) : 0.0;
    ReportPerRung(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_LadderConvert)->Arg(500)->Arg(kBenchProgramRungs)->Unit(benchmark::kMillisecond);

// A full repaint of the ladder view: every rung drawn as the editor draws it on the screen.
void BM_LadderDisplay(benchmark::State& state)
{
    auto doc = MakeProgram(static_cast<int>(state.range(0)));
    doc->GetLadderParameters()->SetShowMnemonics(true);
    InstallRungConverter();
    doc->ConvertLadderToMnemonics(false);
    SetRungConverter(nullptr);
    SetRungEncoder(nullptr);
    doc->RecalculateRungStartPixels();
    TRecordingDevice device;
    TCanvas canvas(&device);
    std::size_t ops = 0;
    auto repaint = [&]() {
        for (int r = 0; r < doc->GetItemsInContainer(); ++r)
            DisplayRung(*doc->ItemAt(r), &canvas, nullptr, doc->GetSymbolTable(), 0, false, doc->GetPlc());
        ops = device.Count();
        device.Clear();
    };
    // One repaint first: the recording grows its store once, which is no part of a repaint.
    repaint();
    for (auto _ : state)
        repaint();
    state.counters["ops_per_repaint"] = static_cast<double>(ops);
    ReportPerRung(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_LadderDisplay)->Arg(500)->Arg(kBenchProgramRungs)->Arg(kLargeRungs)->Unit(benchmark::kMillisecond);

// File Open of one rung whose outputs move out a thousand columns on every line: the read and
// the window's layout, as opening it in the editor does them. The figure grows with the cells.
void BM_OpenWideOutputRung(benchmark::State& state)
{
    const std::string path = std::string(LadderBenchFolder()).append("/wide.LDR");
    const std::string ini = std::string(LadderBenchFolder()).append("/bench.ini");
    if (!WriteWideOutputRungFile(path, ini, static_cast<int>(state.range(0)))) {
        state.SkipWithError("the file was not written");
        return;
    }
    long elements = 0;
    for (auto _ : state) {
        CLadder doc(std::make_unique<CRungParameters>(ini));
        doc.SetPlc(CreatePlcByName("Norvet"));
        if (!doc.ReadLadderFile(lftVarnolt, path)) {
            state.SkipWithError("the file did not open");
            return;
        }
        doc.RemoveContinuationLines();
        elements = doc.GetRung(0)->GetItemsInContainer();
    }
    state.counters["elements"] = static_cast<double>(elements);
}
BENCHMARK(BM_OpenWideOutputRung)->Arg(64)->Arg(256)->Arg(1023)->Unit(benchmark::kMillisecond);

void BM_FindRungAtClientPixel(benchmark::State& state)
{
    auto doc = MakeProgram(kBenchProgramRungs);
    long height = doc->GetDocumentSize().height;
    long y = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc->FindRungAtClientPixel(TWinPoint(10, static_cast<int>(y)), 0));
        y = (y + 997) % height;
    }
}
BENCHMARK(BM_FindRungAtClientPixel);

} // namespace
