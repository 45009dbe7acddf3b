#pragma once
// What the simulated hand-held loaders share: the far end of a pty pair that starts each exchange
// on its own thread once the program has opened its port, reads what the program sends, and
// keeps what it received and the first thing that went wrong.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "sim/norvet_sim_line.h"

class TLoaderSim {
public:
    explicit TLoaderSim(TPtyPair& pty) : pty_(pty), line_(pty) {}
    virtual ~TLoaderSim();
    TLoaderSim(const TLoaderSim&) = delete;
    TLoaderSim& operator=(const TLoaderSim&) = delete;

    // Emulates the line time of the rate (0: none).
    void SetLineRate(int baud) { line_.SetBaud(baud); }
    // Waits for the exchange to end; false on a time-out or when something went wrong.
    bool Wait(int realMs = 10000);
    CByteArray Received() const;
    std::string Failure() const;

protected:
    // Ends the exchange now: each simulator calls it first in its destructor, while the members
    // the exchange uses still stand.
    void StopExchange();
    // Gives up an exchange still waiting and runs `exchange` once the program has opened its port
    // (the next open after this call).
    void Start(std::function<void()> exchange);
    // Waits up to realMs for `count` bytes from the program.
    bool ReadCount(std::string& bytes, std::size_t count, int realMs);
    void Fail(const std::string& why);
    void Keep(const CByteArray& received);

    TPtyPair& pty_;
    TNorvetSimLine line_;
    std::atomic<bool> stop_ {false};
    std::string pending_;
    mutable std::mutex mutex_;

private:
    void AwaitPortOpened();

    std::thread thread_;
    std::atomic<bool> done_ {false};
    unsigned long opensBefore_ = 0;
    CByteArray received_;
    std::string failure_;
};
