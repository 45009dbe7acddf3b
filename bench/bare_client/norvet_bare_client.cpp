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
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 2000;
int line_fd = -1;

int fail(const char* what)
{
    fprintf(stderr, "norvet_bare_client: %s\n", what);
    return 1;
}

speed_t speed_of(long baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    default: return 0;
    }
}

int open_line(const char* device, long baud)
{
    const speed_t speed = speed_of(baud);
    termios t {};
    if (speed == 0)
        return -1;
    line_fd = open(device, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (line_fd < 0 || tcgetattr(line_fd, &t) != 0)
        return -1;
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    tcsetattr(line_fd, TCSANOW, &t);
    tcflush(line_fd, TCIOFLUSH);
    return 0;
}

int send_all(const char* bytes, size_t count)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t n = write(line_fd, bytes + done, count - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return -1;
        pollfd p {line_fd, POLLOUT, 0};
        if (poll(&p, 1, kWaitMs) <= 0)
            return -1;
    }
    return 0;
}

// Reads one reply line up to and including its CR into `out`; its length, or -1.
int receive_line(char* out, size_t size)
{
    size_t got = 0;
    for (;;) {
        const ssize_t n = read(line_fd, out + got, 1);
        if (n > 0) {
            got += static_cast<size_t>(n);
            if (out[got - 1] == '\r')
                return static_cast<int>(got);
            if (got >= size)
                return -1;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return -1;
        pollfd p {line_fd, POLLIN, 0};
        if (poll(&p, 1, kWaitMs) <= 0)
            return -1;
    }
}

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
    const int got = receive_line(reply, sizeof reply);
    return got >= 3 && (reply[0] == 0x06 || reply[0] == 0x15) ? 0 : -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
        return fail("usage: norvet_bare_client DEVICE BAUD CYCLES FRAME...");
    const long baud = strtol(argv[2], nullptr, 10);
    const long cycles = strtol(argv[3], nullptr, 10);
    if (open_line(argv[1], baud) != 0)
        return fail("cannot open the line");
    for (long c = 0; c < cycles; ++c) {
        timespec start {}, end {};
        clock_gettime(CLOCK_MONOTONIC, &start);
        for (int f = 4; f < argc; ++f)
            if (command(argv[f]) != 0) {
                fprintf(stderr, "norvet_bare_client: a request failed\n");
                return 1;
            }
        clock_gettime(CLOCK_MONOTONIC, &end);
        printf("%.9f\n", static_cast<double>(end.tv_sec - start.tv_sec) + static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9);
    }
    fflush(stdout);
    close(line_fd);
    return 0;
}
