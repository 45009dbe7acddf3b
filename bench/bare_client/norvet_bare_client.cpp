// An independent client of the Norvet series' line, written against POSIX termios and the C
// library alone (none of the program's code, a process of its own): it sends a cycle of requests
// and times each cycle, for the link benchmarks to read the program's own monitoring cycle beside.
// Each request goes as a client that knows the frame layout and nothing else would send it: the
// whole request, then its reply line up to CR, which must begin with ACK or NAK.
//
//     norvet_bare_client DEVICE BAUD CYCLES FRAME...
//
// Each FRAME is a request without its CR (ENQ, device field, text, block check). Prints the
// seconds of each cycle, one line a cycle; exits 1 with a reason on standard error when the line
// fails.

#include "bare_line.h"

namespace {

using namespace bare_line;

int command(const char* frame)
{
    char request[600], reply[600];
    const size_t n = strlen(frame);
    if (n == 0 || n + 1 >= sizeof request)
        return -1;
    memcpy(request, frame, n);
    request[n] = '\r';
    if (send_all(request, n + 1) != 0)
        return -1;
    const int got = receive(reply, sizeof reply, 1);
    return got >= 3 && (reply[0] == 0x06 || reply[0] == 0x15) ? 0 : -1;
}

} // namespace

int main(int argc, char** argv)
{
    return bare_line::run_cycles("norvet_bare_client", argc, argv, command);
}
