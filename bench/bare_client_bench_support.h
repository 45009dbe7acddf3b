#pragma once
// A bare client of the serial line, beside which the link's own figures are read: the frames the
// program sent for a piece of work, sent again straight through a port with none of the link's
// layers (no error counting, no retries, no wait window, no window to paint), each reply read as it
// comes. Its time over the emulated line is the least that the line, the pseudo-terminal and the
// simulated PLC allow for those frames on this machine now; a benchmark runs it in the same run as
// the program's own exchange and reports both.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/serial/serial_port.h"

// How the PLC answers a request.
enum class TBareProtocol {
    kReplyLine,   // the Norvet series: the request whole, then a reply line up to CR
    kEchoed,      // the Kvx line, one-to-one: each character echoed, the CR once the echoes before it
                  // are in, then a reply line up to CR (two for the firmware version, "c" and the
                  // version), and the data of a read; the raw data of a write go unechoed
};

// The reply lines a request is answered with.
inline int BareReplyLines(const std::string& frame, TBareProtocol protocol)
{
    const bool version = !frame.empty() && (frame[0] == 'N' || frame[0] == '^');
    return protocol == TBareProtocol::kEchoed && version ? 2 : 1;
}

// What follows a Kvx reply line on a one-to-one line: the raw bytes of a read, as many as the
// request names (an upload "A", a block read "M1" or "M4").
inline std::size_t BareDataAfterReply(const std::string& frame, TBareProtocol protocol)
{
    auto nibbles = [&](std::size_t from, std::size_t n) {
        std::size_t value = 0;
        for (std::size_t i = from; i < from + n && i < frame.size(); ++i)
            value = value << 4 | (static_cast<unsigned char>(frame[i]) & 0x0F);
        return value;
    };
    if (protocol != TBareProtocol::kEchoed || frame.size() < 2)
        return 0;
    if (frame[0] == 'A')
        return nibbles(1, 4);
    if (frame[0] == 'M' && frame[1] == '1')
        return nibbles(6, 2);
    if (frame[0] == 'M' && frame[1] == '4')
        return nibbles(8, 4);
    return 0;
}

class TBareClient {
public:
    TBareClient(const std::string& device, const TSerialSettings& settings)
    {
        open_ = port_.Open(device, settings) == spOpened;
    }
    bool IsOpen() const { return open_; }

    // Sends the frames in turn, each answered before the next goes; the seconds taken, or a
    // negative value when an answer did not come.
    double Replay(const std::vector<std::string>& frames, TBareProtocol protocol)
    {
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& frame : frames) {
            if (frame.empty())
                continue;
            // The raw data of a one-to-one write (no CR at its end) go whole, without echoes.
            const bool raw = frame.back() != '\r';
            if (protocol == TBareProtocol::kEchoed && !raw) {
                const std::size_t ahead = frame.size() - 1;
                if (!Send(frame.data(), ahead) || !Take(ahead, false) || !Send(frame.data() + ahead, 1) ||
                    !Take(1, false))
                    return -1;
            } else if (!Send(frame.data(), frame.size())) {
                return -1;
            }
            for (int lines = BareReplyLines(frame, protocol); lines > 0; --lines)
                if (!Take(0, true))
                    return -1;
            if (!Take(BareDataAfterReply(frame, protocol), false))
                return -1;
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    bool Send(const char* bytes, std::size_t count)
    {
        return count == 0 || port_.Write(bytes, count, 1000) == static_cast<long>(count);
    }
    // Reads `count` bytes, or (toCr) a line up to its CR.
    bool Take(std::size_t count, bool toCr)
    {
        char buffer[256];
        for (std::size_t got = 0;;) {
            // A line is read in pieces as it comes, never past its CR (a second line may follow).
            const std::size_t ask = toCr ? 1 : std::min(sizeof buffer, count - got);
            if (ask == 0)
                return true;
            const long n = port_.Read(buffer, ask, 2000);
            if (n <= 0)
                return false;
            got += static_cast<std::size_t>(n);
            if (toCr && std::find(buffer, buffer + n, '\r') != buffer + n)
                return true;
        }
    }

    TSerialPort port_;
    bool open_ = false;
};

// The middle of the values (the lower of the two middle ones for an even count); 0 for none.
inline double MedianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) / 2];
}

// The bare client sends `frames` `times` times over on `device`: the median of its ratios to the
// line limit (`bytes` answers what has crossed the line so far, 11 bits a byte at `baud`), or a
// negative value when the port cannot be opened or an answer did not come.
template <class TBytes>
double BareMedianRatio(const std::string& device, const TSerialSettings& settings, const std::vector<std::string>& frames,
                       TBareProtocol protocol, std::size_t times, TBytes bytes)
{
    TBareClient client(device, settings);
    if (!client.IsOpen())
        return -1;
    std::vector<double> ratios;
    for (std::size_t i = 0; i < times; ++i) {
        const std::size_t before = bytes();
        const double took = client.Replay(frames, protocol);
        const double lineTime = static_cast<double>(bytes() - before) * 11.0 / settings.baudRate;
        if (took < 0 || lineTime <= 0)
            return -1;
        ratios.push_back(took / lineTime);
    }
    return MedianOf(ratios);
}
