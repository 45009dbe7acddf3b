#pragma once
// The far end of a pty pair, played by a thread from a script: expect bytes, send bytes, stay
// silent until an event, or serve requests with a handler. Simulated PLCs and the fake modem build on Serve.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/pty_pair.h"

class TScriptedPeer {
public:
    // Gets the bytes that have arrived and not been consumed yet; erases what it consumed and
    // returns what to send back (empty: nothing). Called again whenever more bytes arrive.
    using TRawHandler = std::function<std::string(std::string& pending)>;
    // Gets one request frame, terminator included; returns the reply (empty: stay silent).
    using TFrameHandler = std::function<std::string(const std::string& frame)>;

    explicit TScriptedPeer(TPtyPair& pty);
    ~TScriptedPeer();
    TScriptedPeer(const TScriptedPeer&) = delete;
    TScriptedPeer& operator=(const TScriptedPeer&) = delete;

    // Steps, run in order once Start is called.
    TScriptedPeer& Expect(std::string bytes);            // exactly these bytes must come next
    TScriptedPeer& ExpectFrame(char terminator = '\r');  // any frame up to the terminator
    TScriptedPeer& Send(std::string bytes);
    // Stays silent on purpose (the port's time-outs run) until `event` says so: an event of the
    // test or of the exchange, never a time; a minute at most, so that one that never comes fails.
    TScriptedPeer& HoldUntil(std::function<bool()> event);
    // Serves until Stop (the last step of a script, if used).
    TScriptedPeer& Serve(TFrameHandler handler, char terminator = '\r');
    TScriptedPeer& ServeRaw(TRawHandler handler);

    void Start();
    // Waits until every step before a Serve is done; false on a time-out or a failed Expect.
    bool WaitDone(int realMs = 5000);
    void Stop();

    // Every frame or expected chunk the peer has taken in, in order.
    std::vector<std::string> Received() const;
    std::string Failure() const;

private:
    struct TStep {
        enum Kind { kExpect, kFrame, kSend, kHold, kServe } kind = kSend;
        std::string bytes;
        char terminator = '\r';
        std::function<bool()> until;
        TRawHandler raw;
    };

    void Run();
    void RunSteps();
    bool ReadInto(int realMs);   // false when stopping
    void Fail(const std::string& why);
    void Record(const std::string& chunk);

    TPtyPair& pty_;
    std::vector<TStep> steps_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::string pending_;
    // When the last byte taken arrived over the port's line: an answer served comes no earlier.
    std::chrono::steady_clock::time_point lastArrival_ {};
    mutable std::mutex mutex_;
    std::vector<std::string> received_;
    std::string failure_;
};
