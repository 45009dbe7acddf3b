// The user's first action in a fresh process, not in a warmed loop: the benchmark program starts
// itself again for every round, and that process does the one action and ends. Two actions on
// programs of 6,250 to 50,000 rungs (an OSTRA file, and a Varnolt ladder file of a contact and an
// output a rung):
// - open: the main window made as the program starts, then File Open of the file; `open_cpu_ms`
//   is the processor time of the open alone;
// - start: the program started with the file on its command line (the main window made and the
//   file opened as it first shows); `start_cpu_ms` is the processor time of the whole process,
//   from its start to its end.
// And the real program (the Qt windows, drawn off screen), started with the file on its command
// line from a copy in a folder of its own (its settings are written there), until it stands idle;
// `start_cpu_ms` is its processor time by then.
// Goal: each under a second, growing no faster than n log n (compare per_rung across the sizes).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "families/norvet/ostra_file_builder.h"
#include "foundation/format.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "platform/ui/application.h"
#include "support/temp_folder.h"

#include "fresh_process_bench_support.h"
#include "goal_bench_support.h"
#include "message_box_bench_support.h"
#include "program_bench_support.h"
#include "window_bench_support.h"
#include "support/settings_file.h"

extern char** environ;

namespace {

enum TFileKind { kOstra, kVarnolt };
enum TFreshAction { kOpen, kStart };

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// An OSTRA file of `rungs` lines of a contact, seven wires and an output.
bool WriteOstraFile(const std::string& path, int rungs)
{
    using namespace ostra_test;
    TOstraFile f(true);
    for (int r = 0; r < rungs; ++r) {
        std::vector<std::pair<int, TOstraCell>> cells = {{0, Cell(2, KindCode(1), static_cast<uint16_t>(r % 256))}};
        for (int c = 1; c <= 7; ++c)
            cells.push_back({c, Cell(0, KindCode(15))});
        cells.push_back({8, Cell(3, KindCode(3), static_cast<uint16_t>(r % 256))});
        f.Line(cells);
    }
    TTempFolder::WriteBytes(path, f.Bytes());
    return true;
}

// What the fresh process did: the processor time of the action, its time on the clock and the
// rungs of the window it opened.
struct TFreshResult {
    double cpu = 0, wall = 0;
    int rungs = 0;
    double processCpu = 0;   // the whole process's, from the parent's view
};

// Starts the benchmark program as `exe --fresh-process action ini file result` and waits for it.
bool RunFresh(TFreshAction action, const std::string& ini, const std::string& file, const std::string& result,
              TFreshResult& out)
{
    std::remove(result.c_str());
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return false;
    exe[n] = '\0';
    std::vector<std::string> args = {exe, "--fresh-process", action == kOpen ? "open" : "start", ini, file, result};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, exe, nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR)
            return false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    out.processCpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::ifstream in(result);
    return static_cast<bool>(in >> out.cpu >> out.wall >> out.rungs);
}

// range(0): the file's kind; range(1): the action; range(2): the rungs.
// The program a case opens, written into `folder`: an imported Ostra file or a Norvet program of
// this editor. Its path, or empty when it was not written.
std::string WriteProgramOfKind(int kind, const TTempFolder& folder, const std::string& ini, int rungs)
{
    if (kind == kOstra) {
        const std::string file = folder.File("many.ldr");
        return WriteOstraFile(file, rungs) ? file : std::string();
    }
    return WriteNorvetProgram(ini, folder.File("many"), rungs) ? folder.File("many.LDR") : std::string();
}

void BM_FreshProcessFirstAction(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const TFreshAction action = static_cast<TFreshAction>(state.range(1));
    const int rungs = static_cast<int>(state.range(2));
    TQuietBoxes boxes;
    TTempFolder folder;
    const std::string ini = folder.File("Varnolt.ini");
    const std::string file = WriteProgramOfKind(kind, folder, ini, rungs);
    if (file.empty()) {
        state.SkipWithError("the program was not written");
        return;
    }
    double actionCpu = 0, actionWall = 0, processCpu = 0;
    for (auto _ : state) {
        TFreshResult r;
        if (!RunFresh(action, ini, file, folder.File("result.txt"), r) || r.rungs != rungs) {
            state.SkipWithError("the fresh process did not open the program whole");
            return;
        }
        actionCpu += r.cpu;
        actionWall += r.wall;
        processCpu += r.processCpu;
    }
    const double n = static_cast<double>(state.iterations());
    state.SetLabel(std::string(kind == kOstra ? "OSTRA" : "Varnolt") + (action == kOpen ? " open" : " start"));
    state.counters[action == kOpen ? "open_cpu_ms" : "start_cpu_ms"] =
        (action == kOpen ? actionCpu : processCpu) / n * 1000.0;
    state.counters["action_wall_ms"] = actionWall / n * 1000.0;
    state.counters["process_cpu_ms"] = processCpu / n * 1000.0;
    ReportPerRung(state, rungs);
    ReportAgainstGoal(state, action == kOpen ? actionCpu : processCpu, 1.0);
}

// The processor time of a process that has not been waited for yet, from /proc; -1 when gone.
double ProcessCpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return -1;
    // The fields after the command's name in parentheses: state is field 3, utime 14, stime 15.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long ticks = 0;
    for (int n = 3; n <= 15 && fields >> field; ++n)
        if (n >= 14)
            ticks += std::strtol(field.c_str(), nullptr, 10);
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// range(0): the file's kind; range(1): the rungs.
void BM_RealProgramStartWithFile(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const int rungs = static_cast<int>(state.range(1));
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) {
        state.SkipWithError("the benchmark program's own path is unknown");
        return;
    }
    exe[n] = '\0';
    std::string program(exe);
    program = program.substr(0, program.rfind('/')) + "/../varnolt";
    TQuietBoxes boxes;
    TTempFolder folder;
    const std::string copy = folder.File("varnolt");
    {
        std::ifstream in(program, std::ios::binary);
        std::ofstream out(copy, std::ios::binary);
        out << in.rdbuf();
        if (!in || !out) {
            state.SkipWithError("the program was not found beside the benchmarks (built without Qt?)");
            return;
        }
    }
    ::chmod(copy.c_str(), 0755);
    const std::string ini = folder.File("Varnolt.ini");
    const std::string file = WriteProgramOfKind(kind, folder, ini, rungs);
    if (file.empty()) {
        state.SkipWithError("the program was not written");
        return;
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.emplace_back(*e);
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    double total = 0;
    for (auto _ : state) {
        std::vector<std::string> args = {copy, file};
        std::vector<char*> argv = {args[0].data(), args[1].data(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, copy.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
            state.SkipWithError("the program did not start");
            return;
        }
        // Idle: no processor time taken for half a second (the clock ticks in hundredths).
        double last = -1;
        int still = 0;
        for (int polls = 0; polls < 1200 && still < 10; ++polls) {
            ::usleep(50000);
            const double now = ProcessCpuSeconds(pid);
            if (now < 0)
                break;
            still = now == last ? still + 1 : 0;
            last = now;
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        rusage usage{};
        while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        total += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    state.SetLabel(std::string(kind == kOstra ? "OSTRA" : "Varnolt") + " real program");
    state.counters["start_cpu_ms"] = total / static_cast<double>(state.iterations()) * 1000.0;
    ReportPerRung(state, rungs);
    ReportAgainstGoal(state, total, 1.0);
}

} // namespace

BENCHMARK(BM_FreshProcessFirstAction)
    ->ArgsProduct({{kOstra, kVarnolt}, {kOpen, kStart}, {6250, 12500, 25000, 50000}})
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealProgramStartWithFile)
    ->ArgsProduct({{kOstra, kVarnolt}, {6250, 12500, 25000, 50000}})
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

bool RunFreshProcessAction(int argc, char** argv, int& status)
{
    if (argc < 2 || std::strcmp(argv[1], "--fresh-process") != 0)
        return false;
    status = 2;
    if (argc != 6)
        return true;
    const std::string action = argv[2], ini = argv[3], file = argv[4], result = argv[5];
    TQuietBoxes boxes;
    double cpu = 0, wall = 0;
    int rungs = 0;
    const double cpuStart = CpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    if (action == "open") {
        ::TBenchFrame bench(ini);
        const double c0 = CpuSeconds();
        const auto w0 = std::chrono::steady_clock::now();
        const bool opened = bench.frame->OpenLadderFile(file);
        cpu = CpuSeconds() - c0;
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        if (opened && bench.frame->LadderWindowCount() > 0)
            rungs = bench.Newest()->GetLadder()->GetItemsInContainer();
    } else if (action == "start") {
        // As the program starts with a file on its command line: the main window made, and the
        // file opened as it first shows.
        SetIniFileNameOverride(ini);
        IniWriteString(ini, "Preferences", "Default PLC", "Norvet");
        InstallRungConverter();
        InstallLadderEditor();
        TFrameOptions options;
        options.arguments = {"varnolt", file};
        options.showSplash = false;
        options.splashWaitMs = 0;
        TMDIFrame* frame = Application()->CreateForm<TMDIFrame>(options);
        frame->FormActivate();
        cpu = CpuSeconds() - cpuStart;
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        if (frame->LadderWindowCount() > 0)
            if (CLadder* ladder = frame->LadderWindow(frame->LadderWindowCount() - 1)->GetLadder())
                rungs = ladder->GetItemsInContainer();
        FreeBenchMainWindow(frame);
        UninstallBenchEditor();
    } else {
        return true;
    }
    std::ofstream out(result);
    out << cpu << ' ' << wall << ' ' << rungs << '\n';
    status = out ? 0 : 1;
    return true;
}
