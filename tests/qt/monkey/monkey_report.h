#pragma once
// What the random user did, kept so that every way a run can end tells its seed and the inputs
// before it: a sanitizer report (AddressSanitizer or UndefinedBehaviorSanitizer), an assert or
// abort, std::terminate, a fatal signal, the watchdog, a failed expectation or a finding of one of
// its checks. Every input goes into the trace as it is sent: the last ones are printed at the end,
// the whole trace is written to <artifacts>/monkey/seed<N>.trace as the run goes.
#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

namespace monkey {

class TMonkeyReport {
public:
    // The run that reports from now on (one at a time); null ends it.
    static void Begin(TMonkeyReport* report);
    static TMonkeyReport* Current();

    explicit TMonkeyReport(unsigned seed);
    ~TMonkeyReport();
    TMonkeyReport(const TMonkeyReport&) = delete;
    TMonkeyReport& operator=(const TMonkeyReport&) = delete;

    unsigned Seed() const { return seed_; }
    // One input or event of the run, as it is sent.
    void Add(const std::string& what);
    long Count() const { return count_; }
    // The seed, how to replay it and the last inputs.
    std::string Dump();
    // Prints the dump once, with the reason the run ends, to standard error.
    void Report(const std::string& why);
    const std::string& TracePath() const { return tracePath_; }

private:
    unsigned seed_;
    std::mutex mutex_;
    std::deque<std::string> last_;
    std::atomic<long> count_ {0};
    std::atomic<bool> reported_ {false};
    std::FILE* trace_ = nullptr;
    std::string tracePath_;
};

// Text with what is not printable shown as \xNN, for a trace line.
std::string Quoted(const std::string& bytes);

} // namespace monkey
