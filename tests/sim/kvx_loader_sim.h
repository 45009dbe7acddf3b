#pragma once
// A simulated Kvx program loader on the far end of a pty pair. The loader starts each exchange
// once the program has opened its port: it sends a request line ("A" asks for a program, "@"
// announces one; a letter, four count characters, CR), waiting for the echo of every character,
// then for "c" + CR, and then receives or sends the raw program bytes.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "sim/norvet_sim_line.h"

class TKvxLoaderSim {
public:
    explicit TKvxLoaderSim(TPtyPair& pty);
    ~TKvxLoaderSim();
    TKvxLoaderSim(const TKvxLoaderSim&) = delete;
    TKvxLoaderSim& operator=(const TKvxLoaderSim&) = delete;

    // Emulates the line time of the rate (0: none).
    void SetLineRate(int baud) { line_.SetBaud(baud); }
    // Asks for `count` bytes and keeps what comes. `letter` and `tail` (characters after the
    // count) let a test send a request of another letter or a longer line.
    void StartAsking(unsigned count, char letter = 'A', const std::string& tail = "");
    // Announces the image and sends it; `stopAfter` (when not negative) stops sending after that
    // many bytes, as a loader that is unplugged.
    void StartSending(const CByteArray& image, int stopAfter = -1, char letter = '@');

    // Waits for the exchange to end; false on a time-out or when something went wrong.
    bool Wait(int realMs = 20000);
    CByteArray Received() const;
    std::string Failure() const;
    // The request line as the program echoed it.
    std::string Echoed() const;

private:
    void Begin();
    void AwaitPortOpened();
    bool SendRequest(const std::string& line);
    bool ReadCount(std::string& bytes, std::size_t count, int realMs);
    void Fail(const std::string& why);

    TPtyPair& pty_;
    TNorvetSimLine line_;
    std::thread thread_;
    std::atomic<bool> done_ {false};
    std::atomic<bool> stop_ {false};
    std::string pending_;
    mutable std::mutex mutex_;
    CByteArray received_;
    std::string echoed_;
    std::string failure_;
};
