#pragma once
// What the benchmarks that read a line beside an independent client share: the client, a program of
// its own that uses none of the program's code (bench/bare_client/, built beside the benchmark
// program), run on a port the program let go; a simulated PLC on the plain line of a real device;
// and a program whose ladder window monitors four operands (on the Kvx line each in a byte of its
// own, which with the PLC's status makes nine commands a tick).
#include <benchmark/benchmark.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "families/plc_factory.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "platform/serial/serial_line.h"
#include "sim/kvx_plc_sim.h"
#include "sim/sim_link.h"

#include "bare_client_bench_support.h"
#include "program_bench_support.h"

extern char** environ;

// A running simulated PLC on COM1 as a real device has it: the program's port on the plain line of
// a real device (the pty's own line taken out while it exists), and the PLC handing what it sends
// over at its time on the line, so that the program and the independent client read the line as a
// real one delivers it. `settings` is the port's section of the settings file.
template <class TSim>
class TRealLine {
public:
    TRealLine(const std::string& settings, int baud)
        : link(1, settings, 1.0), ptyLines_(SerialLineMaker().exchange(nullptr)), sim(link.Far(0))
    {
        sim.SetLineRate(baud);
        sim.SetDeliveredAtTheirTime(true);
    }
    ~TRealLine()
    {
        sim.Stop();
        SerialLineMaker() = ptyLines_;
    }
    TRealLine(const TRealLine&) = delete;
    TRealLine& operator=(const TRealLine&) = delete;

    TSimLink link;

private:
    const TSerialLineMaker ptyLines_;

public:
    TSim sim;
};

// A running Kvx PLC on COM1 at `baud` (8E1).
class TKvxRealLine : public TRealLine<TKvxPlcSim> {
public:
    explicit TKvxRealLine(int baud)
        : TRealLine("[COM1]\r\nBaudRate=" + std::to_string(baud) + "\r\nDataLength=8\r\nParity=E\r\nStopBits=1\r\n",
                    baud)
    {
        sim.Start();
    }
};

// The independent client beside the benchmark program (`client`, a program built beside it): it
// sends `frames` (each without its CR) `cycles` times over on `device` and gives the seconds of
// each cycle; empty when it failed.
inline std::vector<double> RunIndependentClient(const std::string& device, int baud, int cycles,
                                                const std::vector<std::string>& frames,
                                                const std::string& client = "kvx_bare_client")
{
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return {};
    exe[n] = '\0';
    std::string program(exe);
    program = program.substr(0, program.rfind('/')) + "/" + client;
    std::vector<std::string> args = {program, device, std::to_string(baud), std::to_string(cycles)};
    for (const std::string& frame : frames)
        args.push_back(frame.substr(0, frame.size() - 1));
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; started && (got = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        else if (errno != EINTR)
            break;
    }
    ::close(out[0]);
    int status = 0;
    if (!started || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    std::vector<double> seconds;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        seconds.push_back(std::stod(text.substr(at, end - at)));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return seconds;
}

// A program of `model` whose ladder window shows four operands: a contact and an output on each of
// two rungs (the Kvx line's each in a byte of its own by default); saved as `path` + ".LDR".
inline bool WriteFourOperandProgram(const std::string& ini, const std::string& path, const std::string& model,
                                    const std::vector<std::string>& operands = {"I0", "Q0", "M17", "M100"})
{
    CLadder doc(std::make_unique<CRungParameters>(ini));
    doc.SetPlc(CreatePlcByName(model));
    doc.InitializeFunctionAreaSettings();
    PlaceElement(doc, 0, 1001, 0, operands.at(0));
    PlaceElement(doc, 0, 1003, 1, operands.at(1));
    doc.AppendRung();
    PlaceElement(doc, 1, 1001, 0, operands.at(2));
    PlaceElement(doc, 1, 1003, 1, operands.at(3));
    doc.SetFilename(path);
    return doc.WriteLadderFile();
}

// The program's ticks beside the independent client's cycles, round by round: each tick's time to
// the client's cycle of the same place in its round, so that both meet the same load.
class TRoundsBesideClient {
public:
    // The client run for `cycles` cycles of the tick's frames on `device`, then the round kept;
    // false, the benchmark skipped with an error, when the client failed.
    bool Add(benchmark::State& state, const std::string& device, int baud, const std::vector<std::string>& tick,
             const std::vector<double>& round, const std::string& client = "kvx_bare_client")
    {
        const std::vector<double> theirs =
            RunIndependentClient(device, baud, static_cast<int>(round.size()), tick, client);
        if (theirs.size() != round.size()) {
            state.SkipWithError("the independent client failed");
            return false;
        }
        for (std::size_t i = 0; i < round.size(); ++i)
            ratios_.push_back(round[i] / theirs[i]);
        own_.insert(own_.end(), round.begin(), round.end());
        bare_.insert(bare_.end(), theirs.begin(), theirs.end());
        return true;
    }

    bool Empty() const { return ratios_.empty(); }

    // The medians of the program's ticks and the client's cycles, and of their ratios.
    void Report(benchmark::State& state) const
    {
        state.counters["median_ms"] = 1000 * MedianOf(own_);
        state.counters["bare_median_ms"] = 1000 * MedianOf(bare_);
        state.counters["ratio_to_bare"] = MedianOf(ratios_);
    }

private:
    std::vector<double> own_, bare_, ratios_;
};
