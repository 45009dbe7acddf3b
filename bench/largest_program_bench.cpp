// The largest program of every family, as its largest model holds it: rungs of three contacts and
// an output (OUT while the model has relays for it, then SET and RST) up to the last rung that
// fits the code area, and END. For each, as the user does it:
// - open: File Open of the ladder file (read, and the ladder window made and laid out);
// - convert: the whole program to instruction lists and machine code, the code file written;
// - save: the ladder file and the code file written;
// - open the code file: File Open of the ".cod" file (checked, decoded and laid out as rungs).
// Each reports its time per rung, on the clock (a save waits for the disk); goal: each of open,
// convert and save under 100 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "conversion/rung_to_mnemonics.h"
#include "elements/basic/element_factory.h"
#include "elements/mnemonic.h"
#include "elements/rung_element.h"
#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_models.h"
#include "families/sorbel/sorbel.h"
#include "families/tesrin/tesrin.h"
#include "foundation/format.h"
#include "foundation/rung_parameters.h"
#include "goal_bench_support.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "message_box_bench_support.h"
#include "program_bench_support.h"
#include "support/temp_folder.h"
#include "window_bench_support.h"

namespace {

constexpr double kLargestProgramGoalSeconds = 0.100;

// Operand texts of a family: the n-th input and the n-th relay (the last digit counts in octal).
std::string NorvetSeriesInput(int n) { return FormatText("I%04d", n % 6); }
std::string NorvetSeriesRelay(int n) { return FormatText("M%04d", n / 8 * 10 + n % 8); }
std::string ShortInput(int n) { return FormatText("I%d", n % 6); }
std::string ShortRelay(int n) { return FormatText("M%d", n / 8 * 10 + n % 8); }

std::unique_ptr<CPlc> NewLumivex40()
{
    std::unique_ptr<CTesrin> plc = NewTesrin();
    plc->SetPLCExtensionType(CTesrin::Lumivex40);
    return plc;
}

struct TLargestModel {
    const char* family;
    std::unique_ptr<CPlc> (*make)();
    std::string (*input)(int);
    std::string (*relay)(int);
    int relays;   // relays of the general range, each driven by one OUT
};

// The largest model of each family.
const TLargestModel kLargestModels[] = {
    {"Norvet", []() -> std::unique_ptr<CPlc> { return NewNorvet(); }, NorvetSeriesInput, NorvetSeriesRelay, 232},
    {"Halvic", []() -> std::unique_ptr<CPlc> { return NewHalvic(); }, NorvetSeriesInput, NorvetSeriesRelay, 232},
    {"Lumivex-40", NewLumivex40, ShortInput, ShortRelay, 1024},
    {"Dravon", []() -> std::unique_ptr<CPlc> { return NewSorbel(); }, NorvetSeriesInput, NorvetSeriesRelay, 2048},
    {"Tamsel", []() -> std::unique_ptr<CPlc> { return NewTamsel(); }, ShortInput, ShortRelay, 240},
    {"Jorvan (QXD)", []() -> std::unique_ptr<CPlc> { return NewJorvanD(); }, ShortInput, ShortRelay, 240},
    {"Pellic", []() -> std::unique_ptr<CPlc> { return NewPellic(); }, ShortInput, ShortRelay, 240},
};
constexpr int kLargestModelCount = static_cast<int>(std::size(kLargestModels));

// A new document of that model, saved as `path` (without extension), of `rungs` rungs and END.
std::unique_ptr<CLadder> MakeLargestProgram(const TLargestModel& model, const std::string& ini, const std::string& path,
                                            int rungs)
{
    auto ladder = std::make_unique<CLadder>(std::make_unique<CRungParameters>(ini));
    ladder->SetPlc(model.make());
    ladder->InitializeFunctionAreaSettings();
    ladder->SetFilename(path);
    for (int r = 0; r <= rungs; ++r) {
        if (r > 0)
            ladder->AppendRung();
        ladder->GetRung(static_cast<unsigned short>(r))->SetLadderColumns(6);
        if (r == rungs) {
            PlaceElement(*ladder, r, 1014, 0, "");
            break;
        }
        PlaceElement(*ladder, r, 1001, 0, model.input(r));
        PlaceElement(*ladder, r, 1002, 1, model.relay((r * 7 + 1) % model.relays));
        PlaceElement(*ladder, r, 1001, 2, model.relay((r * 3 + 2) % model.relays));
        const int output = r < model.relays ? 1003 : (r % 2 == 0 ? 1007 : 1008);
        PlaceElement(*ladder, r, output, 3, model.relay(r % model.relays));
    }
    ladder->RecalculateRungStartPixels();
    return ladder;
}

// The family's largest program, converted (its code file written) and saved in a folder of its
// own. The rung count is found from a first conversion: the rungs whose code fits the model, END
// included.
class TLargestProgram {
public:
    explicit TLargestProgram(const TLargestModel& model)
        : ini_(folder_.File("Varnolt.ini")), path_(folder_.File("largest"))
    {
        RegisterElementFactory();
        InstallRungConverter();
        const long capacity = model.make()->GetMaximumCodeFileSizeInByte();
        // Every instruction takes at least two bytes: more rungs than the model can hold.
        ladder_ = MakeLargestProgram(model, ini_, path_, static_cast<int>(capacity / 8 + 2));
        ladder_->ConvertLadderToMnemonics(false);
        CPlc& plc = *ladder_->GetPlc();
        long bytes = 0;
        int fit = 0;
        const long end = 2;
        for (; fit + 1 < ladder_->GetItemsInContainer(); ++fit) {
            const CMnemonicList* list = ladder_->ItemAt(fit)->GetMnemonicList();
            const long next = bytes + (list ? list->GetTotalBytesOfMachineCode() : 0);
            if (plc.GetTotalCodeSize(next + end) > capacity)
                break;
            bytes = next;
        }
        rungs_ = fit + 1;
        ladder_ = MakeLargestProgram(model, ini_, path_, fit);
        ok_ = ladder_->ConvertLadderToMnemonics(false) && ladder_->WriteLadderFile();
        if (!ok_)
            problem_ = FirstConversionError(*ladder_);
        codeBytes_ = ladder_->GetCodeFileSizeInByte();
        warnings_ = ladder_->GetWarningCount();
        capacity_ = capacity;
    }

    ~TLargestProgram()
    {
        SetRungConverter(nullptr);
        SetRungEncoder(nullptr);
    }
    TLargestProgram(const TLargestProgram&) = delete;
    TLargestProgram& operator=(const TLargestProgram&) = delete;

    // False, the benchmark skipped with the reason, when the program did not convert or save.
    bool Ready(benchmark::State& state) const
    {
        if (!ok_)
            state.SkipWithError(problem_.c_str());
        return ok_;
    }
    void Report(benchmark::State& state, const char* family, double seconds) const
    {
        state.SetLabel(family);
        state.counters["rungs"] = rungs_;
        state.counters["code_bytes"] = static_cast<double>(codeBytes_);
        state.counters["capacity"] = static_cast<double>(capacity_);
        state.counters["warnings"] = warnings_;
        ReportPerRung(state, rungs_);
        ReportAgainstGoal(state, seconds, kLargestProgramGoalSeconds);
    }

    CLadder& Ladder() { return *ladder_; }
    std::string LadderFile() const { return ladder_->GetFilename(); }
    std::string CodeFile() const { return ladder_->GetFilenameCode(); }
    const std::string& Ini() const { return ini_; }
    int Rungs() const { return rungs_; }

private:
    TTempFolder folder_;
    std::string ini_, path_;
    std::unique_ptr<CLadder> ladder_;
    int rungs_ = 0, warnings_ = 0;
    long codeBytes_ = 0, capacity_ = 0;
    bool ok_ = false;
    std::string problem_;
};

using TSeconds = std::chrono::duration<double>;

const TLargestModel& ModelOf(const benchmark::State& state) { return kLargestModels[state.range(0)]; }

// File Open of one of the program's files as the user does it, once per iteration, the window it
// made closed between: `open` opens it, `what` names the file for the report of a failure, and the
// window must hold the program's rungs, `slack` more or fewer.
template <class TOpen>
void MeasureFileOpen(benchmark::State& state, TOpen open, const char* what, int slack)
{
    TQuietBoxes boxes;
    TLargestProgram program(ModelOf(state));
    TBenchFrame bench(program.Ini());
    if (!program.Ready(state))
        return;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool opened = open(*bench.frame, program);
        seconds += TSeconds(std::chrono::steady_clock::now() - start).count();
        if (!opened || std::abs(bench.Newest()->GetLadder()->GetItemsInContainer() - program.Rungs()) > slack) {
            state.SkipWithError((std::string(what) + " did not open as the program: " + boxes.last).c_str());
            break;
        }
        state.PauseTiming();
        bench.CloseNewest();
        state.ResumeTiming();
    }
    program.Report(state, ModelOf(state).family, seconds);
}

void BM_OpenLargestLadderFile(benchmark::State& state)
{
    MeasureFileOpen(
        state,
        [](TMDIFrame& frame, const TLargestProgram& program) { return frame.OpenLadderFile(program.LadderFile()); },
        "the ladder file", 0);
}

// Runs `act` on the family's largest program once per iteration, `before` first, untimed; `act`
// answers what went wrong, or nothing.
template <class TBefore, class TAct>
void MeasureOnProgram(benchmark::State& state, TBefore before, TAct act)
{
    TQuietBoxes boxes;
    TLargestProgram program(ModelOf(state));
    if (!program.Ready(state))
        return;
    CLadder& ladder = program.Ladder();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        before(ladder);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const std::string problem = act(ladder);
        seconds += TSeconds(std::chrono::steady_clock::now() - start).count();
        if (!problem.empty()) {
            state.SkipWithError(problem.c_str());
            break;
        }
    }
    program.Report(state, ModelOf(state).family, seconds);
}

void BM_ConvertLargestProgram(benchmark::State& state)
{
    MeasureOnProgram(
        state,
        [](CLadder& ladder) {
            for (int r = 0; r < ladder.GetItemsInContainer(); ++r)
                ladder.ItemAt(r)->SetChanged(true);
        },
        [](CLadder& ladder) {
            return ladder.ConvertLadderToMnemonics(false) ? std::string() : FirstConversionError(ladder);
        });
}

void BM_SaveLargestProgram(benchmark::State& state)
{
    MeasureOnProgram(
        state, [](CLadder&) {},
        [](CLadder& ladder) {
            long size = 0;
            return ladder.WriteLadderFile() && ladder.CreateCodeFile(size, false)
                       ? std::string()
                       : std::string("the ladder file or the code file was not written");
        });
}

void BM_OpenLargestCodeFile(benchmark::State& state)
{
    // The code holds the rungs and END; the decoded program may lay END out with the last rung.
    MeasureFileOpen(
        state, [](TMDIFrame& frame, const TLargestProgram& program) { return frame.OpenCodeFile(program.CodeFile()); },
        "the code file", 1);
}

BENCHMARK(BM_OpenLargestLadderFile)->DenseRange(0, kLargestModelCount - 1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertLargestProgram)->DenseRange(0, kLargestModelCount - 1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLargestProgram)->DenseRange(0, kLargestModelCount - 1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLargestCodeFile)->DenseRange(0, kLargestModelCount - 1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
