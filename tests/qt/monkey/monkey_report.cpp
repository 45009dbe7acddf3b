#include "qt/monkey/monkey_report.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include <dlfcn.h>
#include <unistd.h>

namespace monkey {

namespace {

std::atomic<TMonkeyReport*> gCurrent {nullptr};

void SanitizerDeath()
{
    if (TMonkeyReport* r = gCurrent.load())
        r->Report("a sanitizer report ended the run");
}

// Each sanitizer runtime of a g++ build keeps its own death callback: the one linked by name is
// AddressSanitizer's, UndefinedBehaviorSanitizer's is looked up in its own library.
using TSetDeathCallback = void (*)(void (*)());

void SetDeathCallbacks(void (*callback)())
{
    for (const char* library : {"libasan.so.8", "libasan.so.6", "libubsan.so.1"}) {
        void* handle = ::dlopen(library, RTLD_NOW | RTLD_NOLOAD);
        if (handle == nullptr)
            continue;
        if (auto set = reinterpret_cast<TSetDeathCallback>(::dlsym(handle, "__sanitizer_set_death_callback")))
            set(callback);
        ::dlclose(handle);
    }
}

constexpr int kSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTERM, SIGINT, SIGQUIT, SIGHUP};
struct sigaction gPrevious[std::size(kSignals)];

void OnSignal(int sig, siginfo_t* info, void* context)
{
    if (TMonkeyReport* r = gCurrent.load())
        r->Report(std::string("signal ") + std::to_string(sig) + " (" + strsignal(sig) + ") ended the run");
    // On to the handler there was (a sanitizer's report of the fault), else the default end.
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (kSignals[i] != sig)
            continue;
        const struct sigaction& old = gPrevious[i];
        if ((old.sa_flags & SA_SIGINFO) != 0 && old.sa_sigaction != nullptr) {
            old.sa_sigaction(sig, info, context);
            return;
        }
        if (old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN && old.sa_handler != nullptr) {
            old.sa_handler(sig);
            return;
        }
    }
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

std::terminate_handler gPreviousTerminate = nullptr;

void OnTerminate()
{
    std::string why = "std::terminate ended the run";
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            why += std::string(" (") + x.what() + ")";
        } catch (...) {
            why += " (an exception of another kind)";
        }
    }
    if (TMonkeyReport* r = gCurrent.load())
        r->Report(why);
    if (gPreviousTerminate != nullptr)
        gPreviousTerminate();
    std::abort();
}

// A failed expectation anywhere in the run names the seed with it. A run's report lasts through
// its test's teardown; the next test is no longer the run's.
class TFailureListener : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        if (TMonkeyReport* r = gCurrent.load())
            r->After("as the process exits");
    }
    void OnTestStart(const ::testing::TestInfo&) override
    {
        TMonkeyReport* r = gCurrent.load();
        if (r != nullptr && r->Over() && gCurrent.compare_exchange_strong(r, nullptr))
            SetDeathCallbacks(nullptr);
    }
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (!result.failed())
            return;
        if (TMonkeyReport* r = gCurrent.load())
            r->Report(std::string("a failed expectation: ") + (result.summary() != nullptr ? result.summary() : ""));
    }
};

void InstallHooks()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    struct sigaction action {};
    action.sa_sigaction = OnSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &gPrevious[i]);
    gPreviousTerminate = std::set_terminate(OnTerminate);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TFailureListener);
    std::atexit([] {
        TMonkeyReport* r = gCurrent.load();
        if (r == nullptr)
            return;
        if (!r->Over())
            r->Report("the program exited in the middle of the run");
        // What ends the process from here on ends it in its exit.
        r->After("as the process exits");
    });
}

} // namespace

TMonkeyReport& TMonkeyReport::Start(unsigned seed)
{
    InstallHooks();
    // Never freed but by the next run: a crash in the fixture's teardown or in the process's exit
    // still names the run.
    static std::atomic<TMonkeyReport*> lasting {nullptr};
    auto* report = new TMonkeyReport(seed);
    gCurrent = report;
    SetDeathCallbacks(SanitizerDeath);
    delete lasting.exchange(report);
    return *report;
}

TMonkeyReport* TMonkeyReport::Current()
{
    return gCurrent.load();
}

TMonkeyReport::TMonkeyReport(unsigned seed) : seed_(seed)
{
    const char* artifacts = std::getenv("VARNOLT_ARTIFACTS");
    if (artifacts == nullptr || *artifacts == '\0')
        return;
    std::error_code ec;
    std::filesystem::create_directories(std::string(artifacts) + "/monkey", ec);
    tracePath_ = std::string(artifacts) + "/monkey/seed" + std::to_string(seed) + ".trace";
    trace_ = std::fopen(tracePath_.c_str(), "w");
    if (trace_ == nullptr)
        tracePath_.clear();
}

TMonkeyReport::~TMonkeyReport()
{
    TMonkeyReport* self = this;
    gCurrent.compare_exchange_strong(self, nullptr);
    if (trace_ != nullptr)
        std::fclose(trace_);
}

std::string TMonkeyReport::Named(const std::string& text) const
{
    // A path is named where it stands whole: not inside a longer name ("/tmp" in "/x/tmp" or
    // "/tmpx"), the longest named path first where they nest ("/tmp/run" inside "/tmp"), and
    // what a name took is not read again.
    const auto partOfName = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_' || c == '-';
    };
    std::string what;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::pair<std::string, std::string>* found = nullptr;
        if (at == 0 || !partOfName(text[at - 1])) {
            for (const auto& named : pathNames_) {
                const std::string& path = named.first;
                const std::size_t end = at + path.size();
                if (!path.empty() && text.compare(at, path.size(), path) == 0 &&
                    (end == text.size() || !partOfName(text[end])) &&
                    (found == nullptr || path.size() > found->first.size()))
                    found = &named;
            }
        }
        if (found != nullptr) {
            what += found->second;
            at += found->first.size();
        } else {
            what += text[at++];
        }
    }
    return what;
}

void TMonkeyReport::Add(const std::string& line)
{
    const std::string what = Named(line);
    // VARNOLT_MONKEY_TRACE=1 prints every input as it is sent.
    static const bool print = std::getenv("VARNOLT_MONKEY_TRACE") != nullptr;
    if (print)
        std::fprintf(stderr, "action: %s\n", what.c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    last_.push_back(what);
    if (last_.size() > 60)
        last_.pop_front();
    if (trace_ != nullptr) {
        std::fprintf(trace_, "%ld %s\n", count_.load(), what.c_str());
        std::fflush(trace_);
    }
    ++count_;
}

std::string TMonkeyReport::Dump()
{
    // Called from a dying thread too: the lock is not waited for when another thread holds it.
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    const long inputs = Inputs();
    std::string out = "random user: seed " + std::to_string(seed_) + " after " + std::to_string(inputs) +
                      " inputs (replay with scripts/monkey 0 " + std::to_string(seed_) + " " + std::to_string(inputs) + ")";
    if (!tracePath_.empty())
        out += ", whole trace in " + tracePath_;
    out += ", last inputs:\n";
    for (const std::string& a : last_)
        out += "  " + a + "\n";
    return out;
}

void TMonkeyReport::KeepTrace()
{
    // Under a name no run writes: link() fails on a name taken, so two kept traces never meet.
    if (tracePath_.empty() || kept_)
        return;
    kept_ = true;
    const std::string base = tracePath_.substr(0, tracePath_.size() - std::strlen(".trace"));
    for (int k = 1; k < 1000; ++k) {
        const std::string kept = base + "-failed" + (k == 1 ? std::string() : "-" + std::to_string(k)) + ".trace";
        if (::link(tracePath_.c_str(), kept.c_str()) == 0) {
            ::unlink(tracePath_.c_str());
            tracePath_ = kept;
            return;
        }
        if (errno != EEXIST)
            return;
    }
}

void TMonkeyReport::Report(const std::string& why)
{
    if (reported_.exchange(true))
        return;
    const char* after = after_.load();
    // Named as every input is: a finding tells of the run's files as the trace does.
    const std::string reason = Named(after == nullptr ? why : why + " after the run's inputs, " + after);
    if (trace_ != nullptr) {
        std::fprintf(trace_, "end: %s\n", reason.c_str());
        std::fflush(trace_);
    }
    KeepTrace();
    const std::string text = "random user: " + reason + "\n" + Dump();
    // Straight to the descriptor: the process may be dying.
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
}

void TMonkeyReport::Summary(const std::string& line, const std::string& took)
{
    const std::string text = Named(line);
    if (trace_ != nullptr) {
        std::fprintf(trace_, "end: %s\n", text.c_str());
        std::fflush(trace_);
    }
    std::fprintf(stderr, "%s (%s)\n", text.c_str(), took.c_str());
}

std::string TMonkeyReport::Trace() const
{
    std::string out;
    if (std::FILE* f = tracePath_.empty() ? nullptr : std::fopen(tracePath_.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            out.append(buffer, n);
        std::fclose(f);
    }
    return out;
}

std::string Quoted(const std::string& bytes)
{
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

} // namespace monkey
