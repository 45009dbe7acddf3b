// Programs of many rungs and tag tables of many tags, through the main window as the user meets
// them:
// - File Open of a program whose symbol file holds 100,000 or 1,000,000 tags, stored in
//   ascending or in descending order (the two within 2x of each other);
// - File Open of an OSTRA file of 50,000 rungs, which the importer appends rung by rung;
// - Ctrl+M on a Lumivex-40 program of 50,000 rungs, far more than the model holds: the convert is
//   refused for its size;
// - Select All, Cut, Paste and Undo of the paste in a window of 50,000 rungs;
// - Convert > Show Errors after Ctrl+M on a rung of thousands of loose contacts.
// Goal: each well under a second, growing no faster than n log n.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "editor/mdi_child.h"
#include "elements/basic/element_factory.h"
#include "families/norvet/ostra_file_builder.h"
#include "families/plc_factory.h"
#include "families/tesrin/tesrin.h"
#include "foundation/format.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/ui/user_input.h"
#include "plc/plc.h"
#include "support/large_rungs.h"
#include "support/temp_folder.h"

#include "goal_bench_support.h"
#include "message_box_bench_support.h"
#include "program_bench_support.h"
#include "window_bench_support.h"

namespace {

using TSeconds = std::chrono::duration<double>;

void PutText(ostra_test::TBytes& b, const std::string& text)
{
    ostra_test::PutU32(b, static_cast<uint32_t>(text.size()));
    b.insert(b.end(), text.begin(), text.end());
}

// A symbol file of `count` tags "TAG0000000" .. in ascending or descending order of their names.
ostra_test::TBytes SymbolFile(int count, bool descending)
{
    ostra_test::TBytes b = {'Q', 'U', 'O', 'R', '0'};
    ostra_test::PutU32(b, 1);
    ostra_test::PutU32(b, static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        const int n = descending ? count - 1 - i : i;
        ostra_test::PutU32(b, 2);
        PutText(b, FormatText("TAG%07d", n));
        PutText(b, "pump station valve");
        PutText(b, FormatText("D%04d", n % 8000));
    }
    return b;
}

// File Open of `path` through the main window once per iteration (the window closed between,
// untimed); the window must hold `rungs` rungs.
void MeasureOpen(benchmark::State& state, const std::string& ini, const std::string& path, int rungs)
{
    TQuietBoxes boxes;
    TBenchFrame bench(ini);
    ReportAgainstGoal(state, TimeFileOpen(state, bench, path, rungs, boxes), 1.0);
}

void BM_OpenProgramWithManyTags(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool descending = state.range(1) != 0;
    TTempFolder folder;
    const std::string ini = folder.File("Varnolt.ini");
    {
        CLadder doc(std::make_unique<CRungParameters>(ini));
        doc.SetPlc(CreatePlcByName("Norvet"));
        doc.InitializeFunctionAreaSettings();
        PlaceElement(doc, 0, 1001, 0, "I0000");
        doc.SetFilename(folder.File("tags"));
        if (!doc.WriteLadderFile()) {
            state.SkipWithError("the program was not written");
            return;
        }
    }
    TTempFolder::WriteBytes(folder.File("tags.SYM"), SymbolFile(count, descending));
    MeasureOpen(state, ini, folder.File("tags.LDR"), 1);
    state.counters["tags"] = count;
    state.SetLabel(descending ? "descending" : "ascending");
}
BENCHMARK(BM_OpenProgramWithManyTags)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_OpenOstraFileOfManyRungs(benchmark::State& state)
{
    using namespace ostra_test;
    const int rungs = static_cast<int>(state.range(0));
    TTempFolder folder;
    TOstraFile f(true);
    for (int r = 0; r < rungs; ++r) {
        std::vector<std::pair<int, TOstraCell>> cells = {{0, Cell(2, KindCode(1), static_cast<uint16_t>(r % 256))}};
        for (int c = 1; c <= 7; ++c)
            cells.push_back({c, Cell(0, KindCode(15))});
        cells.push_back({8, Cell(3, KindCode(3), static_cast<uint16_t>(r % 256))});
        f.Line(cells);
    }
    TTempFolder::WriteBytes(folder.File("many.ldr"), f.Bytes());
    MeasureOpen(state, folder.File("Varnolt.ini"), folder.File("many.ldr"), rungs);
    ReportPerRung(state, rungs);
}
BENCHMARK(BM_OpenOstraFileOfManyRungs)->Arg(10000)->Arg(50000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ConvertBeyondCapacity(benchmark::State& state)
{
    const int rungs = static_cast<int>(state.range(0));
    TQuietBoxes boxes;
    TTempFolder folder;
    const std::string ini = folder.File("Varnolt.ini");
    {
        CLadder doc(std::make_unique<CRungParameters>(ini));
        std::unique_ptr<CTesrin> plc = NewTesrin();
        plc->SetPLCExtensionType(CTesrin::Lumivex40);
        doc.SetPlc(std::move(plc));
        doc.InitializeFunctionAreaSettings();
        for (int r = 0; r < rungs; ++r) {
            if (r > 0)
                doc.AppendRung();
            doc.GetRung(static_cast<unsigned short>(r))->SetLadderColumns(6);
            if (r == rungs - 1) {
                PlaceElement(doc, r, 1014, 0, "");
                break;
            }
            // As the largest-program benchmark: two contacts and an output, SET and RST in turn.
            PlaceElement(doc, r, 1001, 0, FormatText("I%d", r % 6));
            PlaceElement(doc, r, 1002, 1, FormatText("M%d", r % 1024 / 8 * 10 + r % 8));
            PlaceElement(doc, r, 1001, 2, FormatText("M%d", (r * 3 + 2) % 1024 / 8 * 10 + (r * 3 + 2) % 8));
            PlaceElement(doc, r, r % 2 == 0 ? 1007 : 1008, 3, FormatText("M%d", r % 1024 / 8 * 10 + r % 8));
        }
        doc.SetFilename(folder.File("over"));
        if (!doc.WriteLadderFile()) {
            state.SkipWithError("the program was not written");
            return;
        }
    }
    TBenchFrame bench(ini);
    if (!bench.frame->OpenLadderFile(folder.File("over.LDR"))) {
        state.SkipWithError(("the program did not open: " + boxes.last).c_str());
        return;
    }
    TMDIChild& window = *bench.Newest();
    CLadder& ladder = *window.GetLadder();
    const double seconds = ConvertEveryRung(state, window);
    state.SetLabel(FirstConversionError(ladder));
    state.counters["errors"] = ladder.GetErrorCount();
    ReportPerRung(state, rungs);
    ReportAgainstGoal(state, seconds, 1.0);
}
BENCHMARK(BM_ConvertBeyondCapacity)->Arg(10000)->Arg(50000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CutAndPasteAllRungs(benchmark::State& state)
{
    const int rungs = static_cast<int>(state.range(0));
    TQuietBoxes boxes;
    TTempFolder folder;
    const std::string ini = folder.File("Varnolt.ini");
    if (!WriteNorvetProgram(ini, folder.File("many"), rungs)) {
        state.SkipWithError("the program was not written");
        return;
    }
    TBenchFrame bench(ini);
    TMDIChild* opened = bench.Open(state, folder.File("many.LDR"), "the program did not open");
    if (!opened)
        return;
    TMDIChild& window = *opened;
    double cut = 0, paste = 0, undo = 0;
    auto timed = [](double& total, auto action) {
        const auto start = std::chrono::steady_clock::now();
        action();
        total += TSeconds(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        timed(cut, [&] {
            window.EditSelectAllExecute();
            window.EditCutExecute();
        });
        timed(paste, [&] { window.EditPasteExecute(); });
        timed(undo, [&] { window.EditUndoExecute(); });
        state.PauseTiming();
        window.EditPasteExecute();   // the program whole again for the next round
        state.ResumeTiming();
    }
    if (window.GetLadder()->GetItemsInContainer() < rungs)
        state.SkipWithError("the program did not come back whole");
    const double n = static_cast<double>(state.iterations());
    state.counters["cut_ms"] = cut / n * 1000.0;
    state.counters["paste_ms"] = paste / n * 1000.0;
    state.counters["undo_ms"] = undo / n * 1000.0;
    ReportAgainstGoal(state, std::max({cut, paste, undo}), 1.0);
}
BENCHMARK(BM_CutAndPasteAllRungs)->Arg(10000)->Arg(50000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ShowErrorsOfManyLooseEnds(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    TQuietBoxes boxes;
    TTempFolder folder;
    const std::string ini = folder.File("Varnolt.ini");
    if (!WriteLargeRungFile(folder.File("loose.LDR"), ini, TLargeRung::kLooseContacts, n)) {
        state.SkipWithError("the file was not written");
        return;
    }
    TBenchFrame bench(ini);
    TMDIChild* opened = bench.Open(state, folder.File("loose.LDR"));
    if (!opened)
        return;
    TMDIChild& window = *opened;
    TUserInput::Key(window, 'M', ssCtrl);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window.ConvertShowErrorsExecute();
        seconds += TSeconds(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["errors"] = window.GetLadder()->GetErrorCount();
    ReportAgainstGoal(state, seconds, 1.0);
}
BENCHMARK(BM_ShowErrorsOfManyLooseEnds)->Arg(64)->Arg(128)->Arg(256)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
