#pragma once
// What the random user did, kept so that every way a run can end tells its seed and the inputs
// before it: a sanitizer report (AddressSanitizer or UndefinedBehaviorSanitizer), an assert or
// abort, std::terminate, a fatal signal, the watchdog, a failed expectation or a finding of one of
// its checks, during the run or after it (the fixture's teardown, the process's exit). Every input
// goes into the trace as it is sent: the last ones are printed at the end, the whole trace is
// written to <artifacts>/monkey/seed<N>.trace as the run goes.
#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace monkey {

class TMonkeyReport {
public:
    // The report of a run from its start to the end of the process: it stays the one that reports
    // through the fixture's teardown and the process's exit, until the next run's takes over (the
    // one before is freed then).
    static TMonkeyReport& Start(unsigned seed);
    static TMonkeyReport* Current();

    explicit TMonkeyReport(unsigned seed);
    ~TMonkeyReport();
    TMonkeyReport(const TMonkeyReport&) = delete;
    TMonkeyReport& operator=(const TMonkeyReport&) = delete;

    unsigned Seed() const { return seed_; }
    // Paths written as a name instead (the run's folders, which differ from run to run, and the
    // temporary folder the process was given), so that two runs of one seed give the same trace.
    void SetPathNames(std::vector<std::pair<std::string, std::string>> names) { pathNames_ = std::move(names); }
    // The text with the named paths written as their names: each where it stands whole, the
    // longest where they nest.
    std::string Named(const std::string& text) const;
    // One input or event of the run, as it is sent.
    void Add(const std::string& what);
    long Count() const { return count_; }
    // The run's inputs end here (its count or its time is used up, or something was found): what
    // follows (the windows still up closed, not worked in) is none of them. The first call holds.
    void InputsOver()
    {
        long none = -1;
        inputsOver_.compare_exchange_strong(none, count_.load());
    }
    // The count by which a replay makes the run's inputs exactly, no more: where they ended, else
    // all so far.
    long Inputs() const
    {
        const long over = inputsOver_;
        return over >= 0 ? over : count_.load();
    }
    // The run's inputs are over; an end from here on comes after them, `where` (the fixture's
    // teardown, the process's exit).
    void After(const char* where)
    {
        after_ = where;
        reported_ = false;
    }
    bool Over() const { return after_ != nullptr; }
    // The seed, how to replay it and the last inputs.
    std::string Dump();
    // Prints the dump once, with the reason the run ends, to standard error; the trace of a run
    // that ends so is kept under a name of its own (seed<N>-failed[-k].trace), which a replay of
    // the seed never writes over.
    void Report(const std::string& why);
    // The end of a run: a line of what it did, to the trace and standard error (with the time it
    // took, which the trace leaves out: it is no function of the inputs).
    void Summary(const std::string& text, const std::string& took);
    const std::string& TracePath() const { return tracePath_; }
    std::string Trace() const;

private:
    void KeepTrace();

    unsigned seed_;
    std::mutex mutex_;
    std::deque<std::string> last_;
    std::atomic<long> count_ {0};
    std::atomic<long> inputsOver_ {-1};
    std::atomic<bool> reported_ {false};
    bool kept_ = false;
    std::atomic<const char*> after_ {nullptr};
    std::FILE* trace_ = nullptr;
    std::string tracePath_;
    std::vector<std::pair<std::string, std::string>> pathNames_;
};

// Text with what is not printable shown as \xNN, for a trace line.
std::string Quoted(const std::string& bytes);

} // namespace monkey
