// File > Print to a PDF file as the user does it, on the real windows (Qt, off screen): the main
// window's Print command with its print dialog answered "PDF File", the pages printed under their
// progress form, until the PDF is in place. Two programs: the largest program of a family (rungs
// of three contacts and an output, up to the last rung its largest model holds) and one large
// rung (a grid of N lines by N columns of contacts).
//
// A third: programs of 6,250 to 50,000 rungs of the same kind (more than any model holds, as a
// file may), whose time per page must not grow with the program.
//
// Besides the time of the whole print, `longest_stall_ms` is the longest the window's event loop
// went without turning from the moment the print dialog was confirmed to the end of the command
// (the window cannot paint, nor the user cancel, then); the goal is one frame (16 ms) whatever the
// program's size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/mdi_frame.h"
#include "conversion/rung_to_mnemonics.h"
#include "editor/mdi_child.h"
#include "elements/basic/element_factory.h"
#include "elements/mnemonic.h"
#include "families/norvet/norvet_models.h"
#include "families/sorbel/sorbel.h"
#include "foundation/format.h"
#include "foundation/rung_parameters.h"
#include "goal_bench_support.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/qt/qt_backend.h"
#include "qt_backend_bench_support.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "program_bench_support.h"
#include "support/temp_folder.h"
#include "window_bench_support.h"
#include "support/application_probe.h"

namespace {

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct TPrintFamily {
    const char* family;
    const char* model;   // the default PLC of the new program
    std::unique_ptr<CPlc> (*make)();
    int relays;
};

const TPrintFamily kFamilies[] = {
    {"Dravon", "Dravon", []() -> std::unique_ptr<CPlc> { return NewSorbel(); }, 2048},
    {"Norvet", "Norvet", []() -> std::unique_ptr<CPlc> { return NewNorvet(); }, 232},
};

std::string Input(int n) { return FormatText("I%04d", n % 6); }
std::string Relay(int n) { return FormatText("M%04d", n / 8 * 10 + n % 8); }

void FillProgram(CLadder& ladder, const TPrintFamily& f, int rungs)
{
    for (int r = 0; r <= rungs; ++r) {
        if (r > 0)
            ladder.AppendRung();
        ladder.GetRung(static_cast<unsigned short>(r))->SetLadderColumns(6);
        if (r == rungs) {
            PlaceElement(ladder, r, 1014, 0, "");
            break;
        }
        PlaceElement(ladder, r, 1001, 0, Input(r));
        PlaceElement(ladder, r, 1002, 1, Relay((r * 7 + 1) % f.relays));
        PlaceElement(ladder, r, 1001, 2, Relay((r * 3 + 2) % f.relays));
        PlaceElement(ladder, r, r < f.relays ? 1003 : (r % 2 == 0 ? 1007 : 1008), 3, Relay(r % f.relays));
    }
    ladder.RecalculateRungStartPixels();
}

// The rungs of the largest program the family's largest model holds, END included.
int LargestRungs(const TPrintFamily& f, const std::string& ini)
{
    CLadder ladder(std::make_unique<CRungParameters>(ini));
    ladder.SetPlc(f.make());
    ladder.InitializeFunctionAreaSettings();
    const long capacity = ladder.GetPlc()->GetMaximumCodeFileSizeInByte();
    FillProgram(ladder, f, static_cast<int>(capacity / 8 + 2));
    ladder.ConvertLadderToMnemonics(false);
    long bytes = 0;
    int fit = 0;
    for (; fit + 1 < ladder.GetItemsInContainer(); ++fit) {
        const CMnemonicList* list = ladder.ItemAt(fit)->GetMnemonicList();
        const long next = bytes + (list ? list->GetTotalBytesOfMachineCode() : 0);
        if (ladder.GetPlc()->GetTotalCodeSize(next + 2) > capacity)
            break;
        bytes = next;
    }
    return fit;
}

// The main window on the Qt backend with one ladder window, its settings in a folder of its own,
// and the print dialog answered "PDF File" into that folder whenever it comes up.
class TPrintWindows {
public:
    explicit TPrintWindows(const char* model)
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "varnolt_bench";
        static char* argv[] = {name, nullptr};
        InstallQtBackend(argc, argv);
        frame_ = CreateBenchMainWindow(folder_.File("Varnolt.ini"), model);
        frame_->SetBounds(0, 0, 1000, 700);
        frame_->Show();
        Settle();
        frame_->FormActivate();
        Settle();
        answer_.setInterval(1);
        QObject::connect(&answer_, &QTimer::timeout, &answer_, [this] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(Pdf());
            confirmed_ = true;
            beat_.restart();
            dialog->done(QDialog::Accepted);
        });
        answer_.start();
    }
    ~TPrintWindows()
    {
        answer_.stop();
        FreeBenchMainWindow(frame_);
        Settle();
        UninstallBenchEditor();
        UninstallBenchQtBackend();
        TApplicationProbe::ResetState(*Application());
    }
    TPrintWindows(const TPrintWindows&) = delete;
    TPrintWindows& operator=(const TPrintWindows&) = delete;

    TMDIChild* Window() const { return dynamic_cast<TMDIChild*>(frame_->LadderWindow(0)); }
    QString Pdf() const { return QString::fromStdString(folder_.File("print.pdf")); }
    std::string File(const std::string& name) const { return folder_.File(name); }
    TMDIFrame& Frame() { return *frame_; }

    // File > Print once, to the end of the job; false when no PDF came of it.
    bool Print(double& seconds, double& longestStall)
    {
        QFile::remove(Pdf());
        qint64 longest = 0;
        confirmed_ = false;
        QTimer heart;
        heart.setTimerType(Qt::PreciseTimer);
        heart.setInterval(1);
        QObject::connect(&heart, &QTimer::timeout, &heart, [&] {
            if (confirmed_)
                longest = std::max(longest, beat_.nsecsElapsed());
            beat_.restart();
        });
        heart.start();
        beat_.start();
        const auto start = std::chrono::steady_clock::now();
        frame_->Find<TAction>("FilePrint")->Execute();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (confirmed_)
            longest = std::max(longest, beat_.nsecsElapsed());
        heart.stop();
        longestStall = std::max(longestStall, static_cast<double>(longest) / 1e6);
        return QFile::exists(Pdf());
    }

private:
    TTempFolder folder_;
    TMDIFrame* frame_ = nullptr;
    QTimer answer_;
    QElapsedTimer beat_;
    bool confirmed_ = false;
};

void Measure(benchmark::State& state, TPrintWindows& windows, TMDIChild* window, const char* label)
{
    double seconds = 0, stall = 0;
    for (auto _ : state) {
        if (!windows.Print(seconds, stall)) {
            state.SkipWithError("no PDF was written");
            return;
        }
    }
    state.SetLabel(label);
    state.counters["pages"] = window->PrintPageCount();
    state.counters["longest_stall_ms"] = stall;
    ReportAgainstGoal(state, seconds, 1.0);
    state.counters["stall_to_frame"] = stall / 1000.0 / kFrameGoalSeconds;
}

// The program as the user has it: a ladder file of `rungs` rungs written as `name`, opened
// through File Open; the window it opened in, or none (the entry then ends with the reason).
TMDIChild* OpenProgram(benchmark::State& state, TPrintWindows& windows, const TPrintFamily& f, int rungs,
                       const char* name)
{
    {
        CLadder ladder(std::make_unique<CRungParameters>(windows.File("Varnolt.ini")));
        ladder.SetPlc(f.make());
        ladder.InitializeFunctionAreaSettings();
        FillProgram(ladder, f, rungs);
        ladder.SetFilename(windows.File(name));
        if (!ladder.WriteLadderFile() || !windows.Frame().OpenLadderFile(windows.File(name))) {
            state.SkipWithError("the program did not open");
            return nullptr;
        }
        Settle();
    }
    // The window opened last is the active one.
    TMDIChild* window = dynamic_cast<TMDIChild*>(windows.Frame().GetActiveLadderWindow());
    if (window == nullptr || window->GetLadder()->GetItemsInContainer() < rungs) {
        state.SkipWithError("the program did not open");
        return nullptr;
    }
    state.counters["rungs"] = rungs;
    return window;
}

void BM_PrintLargestProgramToPdf(benchmark::State& state)
{
    const TPrintFamily& f = kFamilies[state.range(0)];
    TTempFolder scratch;
    RegisterElementFactory();
    InstallRungConverter();
    const int rungs = LargestRungs(f, scratch.File("Varnolt.ini"));
    TPrintWindows windows(f.model);
    if (TMDIChild* window = OpenProgram(state, windows, f, rungs, "largest.LDR"))
        Measure(state, windows, window, f.family);
}
BENCHMARK(BM_PrintLargestProgramToPdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// A Dravon program of range(0) rungs, opened through File Open and printed whole.
void BM_PrintManyRungsToPdf(benchmark::State& state)
{
    const TPrintFamily& f = kFamilies[0];
    const int rungs = static_cast<int>(state.range(0));
    RegisterElementFactory();
    InstallRungConverter();
    TPrintWindows windows(f.model);
    TMDIChild* window = OpenProgram(state, windows, f, rungs, "many.LDR");
    if (window == nullptr)
        return;
    Measure(state, windows, window, "many rungs");
    state.counters["per_page_ms"] = state.counters["ms_each"] / std::max(1.0, static_cast<double>(state.counters["pages"]));
}
BENCHMARK(BM_PrintManyRungsToPdf)->Arg(6250)->Arg(12500)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PrintGridRungToPdf(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    RegisterElementFactory();
    TPrintWindows windows("Norvet");
    TMDIChild* window = windows.Window();
    CLadder& ladder = *window->GetLadder();
    CRung& rung = *ladder.GetRung(0);
    rung.SetLadderLines(static_cast<unsigned short>(n));
    rung.SetLadderColumns(n + 1);
    for (int y = 0; y < n; ++y)
        for (int c = 0; c < n; ++c)
            if (auto e = MakeRungElement(1001, TWinPoint(c, y))) {
                e->SetOperand(0, FormatText("I%04d", (y + c) % 64));
                rung.AddRungElement(std::move(e));
            }
    ladder.SetFilename(windows.File("grid.ldr"));
    ladder.RecalculateRungStartPixels();
    window->InvalidateLadder();
    Settle();
    Measure(state, windows, window, "grid rung");
}
BENCHMARK(BM_PrintGridRungToPdf)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
