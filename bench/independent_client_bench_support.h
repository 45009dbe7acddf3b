#pragma once
// What the benchmarks that read the Kvx line beside an independent client share: the client, a
// program of its own that uses none of the program's code (bench/bare_client/kvx_bare_client.cpp,
// built beside the benchmark program), run on a port the program let go; and a program whose
// ladder window monitors four operands, each in a byte of its own, which with the PLC's status
// makes nine commands a tick.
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

#include "program_bench_support.h"

extern char** environ;

// The independent client beside the benchmark program: it sends `frames` (each without its CR)
// `cycles` times over on `device` and gives the seconds of each cycle; empty when it failed.
inline std::vector<double> RunIndependentClient(const std::string& device, int baud, int cycles,
                                                const std::vector<std::string>& frames)
{
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return {};
    exe[n] = '\0';
    std::string program(exe);
    program = program.substr(0, program.rfind('/')) + "/kvx_bare_client";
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

// A program of `model` whose ladder window shows four operands, each in a byte of its own: a
// contact and an output on each of two rungs; saved as `path` + ".LDR".
inline bool WriteFourOperandProgram(const std::string& ini, const std::string& path, const std::string& model)
{
    CLadder doc(std::make_unique<CRungParameters>(ini));
    doc.SetPlc(CreatePlcByName(model));
    doc.InitializeFunctionAreaSettings();
    PlaceElement(doc, 0, 1001, 0, "I0");
    PlaceElement(doc, 0, 1003, 1, "Q0");
    doc.AppendRung();
    PlaceElement(doc, 1, 1001, 0, "M17");
    PlaceElement(doc, 1, 1003, 1, "M100");
    doc.SetFilename(path);
    return doc.WriteLadderFile();
}

