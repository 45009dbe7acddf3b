// An independent client of the Kvx line, written against POSIX termios and the C library alone
// (none of the program's code, a process of its own): it sends a cycle of one-to-one commands and
// times each cycle, for the link benchmarks to read the program's own cycle beside. Each command
// goes as a client that knows the protocol and nothing else would send it: the characters before
// the CR together, their echoes read back and checked, then the CR and its echo, then the reply
// line (two for the firmware version: "c" and the version line).
//
//     kvx_bare_client DEVICE BAUD CYCLES FRAME...
//
// Each FRAME is a command without its CR. Prints the seconds of each cycle, one line a cycle;
// exits 1 with a reason on standard error when the line fails.

#include "bare_line.h"

namespace {

using namespace bare_line;

int command(const char* frame)
{
    char echo[64], reply[64];
    const size_t n = strlen(frame);
    if (n == 0 || n >= sizeof echo)
        return -1;
    if (send_all(frame, n) != 0 || receive(echo, n, 0) != static_cast<int>(n) || memcmp(echo, frame, n) != 0)
        return -1;
    if (send_all("\r", 1) != 0 || receive(echo, 1, 0) != 1 || echo[0] != '\r')
        return -1;
    const int lines = frame[0] == 'N' ? 2 : 1;
    for (int i = 0; i < lines; ++i)
        if (receive(reply, sizeof reply, 1) <= 0)
            return -1;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return bare_line::run_cycles("kvx_bare_client", argc, argv, command);
}
