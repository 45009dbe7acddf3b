// What the bare clients share: a raw line at a baud rate, written against POSIX termios and the C
// library alone (none of the program's code), and the loop that times each cycle of commands.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace bare_line {

constexpr int kWaitMs = 2000;
inline int line_fd = -1;

inline int fail(const char* client, const char* what)
{
    fprintf(stderr, "%s: %s\n", client, what);
    return 1;
}

inline speed_t speed_of(long baud)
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

inline int open_line(const char* device, long baud)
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

inline int send_all(const char* bytes, size_t count)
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

// Reads `count` bytes into `out`, or, with `to_cr`, up to and including a CR (never past it, and
// -1 when `count` bytes come without one).
inline int receive(char* out, size_t count, int to_cr)
{
    size_t got = 0;
    for (;;) {
        if (!to_cr && got == count)
            return static_cast<int>(got);
        const size_t ask = to_cr ? 1 : count - got;
        const ssize_t n = read(line_fd, out + got, ask);
        if (n > 0) {
            got += static_cast<size_t>(n);
            if (to_cr && out[got - 1] == '\r')
                return static_cast<int>(got);
            if (got >= count)
                return to_cr ? -1 : static_cast<int>(got);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return -1;
        pollfd p {line_fd, POLLIN, 0};
        if (poll(&p, 1, kWaitMs) <= 0)
            return -1;
    }
}

// The client's main: DEVICE BAUD CYCLES FRAME..., each cycle `command` for every FRAME in turn;
// prints the seconds of each cycle, one line a cycle.
inline int run_cycles(const char* client, int argc, char** argv, int (*command)(const char* frame))
{
    if (argc < 5) {
        fprintf(stderr, "%s: usage: %s DEVICE BAUD CYCLES FRAME...\n", client, client);
        return 1;
    }
    const long baud = strtol(argv[2], nullptr, 10);
    const long cycles = strtol(argv[3], nullptr, 10);
    if (open_line(argv[1], baud) != 0)
        return fail(client, "cannot open the line");
    for (long c = 0; c < cycles; ++c) {
        timespec start {}, end {};
        clock_gettime(CLOCK_MONOTONIC, &start);
        for (int f = 4; f < argc; ++f)
            if (command(argv[f]) != 0) {
                fprintf(stderr, "%s: command %s failed\n", client, argv[f]);
                return 1;
            }
        clock_gettime(CLOCK_MONOTONIC, &end);
        printf("%.9f\n", static_cast<double>(end.tv_sec - start.tv_sec) + static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9);
    }
    fflush(stdout);
    close(line_fd);
    return 0;
}

} // namespace bare_line
