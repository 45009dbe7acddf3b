#pragma once
// A simulated hand-held loader of the Norvet series on the far end of a pty pair. The loader
// starts each exchange: once the program has opened its port, the loader either sends a program
// (the program's upload from a loader) or asks for one (the program's download to a loader).
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "sim/norvet_sim_line.h"

class TNorvetLoaderSim {
public:
    explicit TNorvetLoaderSim(TPtyPair& pty);
    ~TNorvetLoaderSim();
    TNorvetLoaderSim(const TNorvetLoaderSim&) = delete;
    TNorvetLoaderSim& operator=(const TNorvetLoaderSim&) = delete;

    // Sends the image: the download request, then the block led by `lead` (ENQ or ACK).
    void StartSending(const CByteArray& image, unsigned char lead);
    // Asks for the program and keeps the image it receives.
    void StartReceiving();
    // Faults apply to the frames the loader sends, in order (request first, then the block).
    void Inject(const TNorvetSimFault& fault) { faults_.Add(fault); }

    // Waits for the exchange to end; false on a time-out or when something went wrong.
    bool Wait(int realMs = 10000);
    CByteArray Received() const;
    // Every frame the program sent to the loader, in order.
    std::vector<std::string> Replies() const { return log_.ReceivedFrames(); }
    std::string Failure() const;

private:
    void Begin();
    void AwaitPortOpened();
    bool SendFrame(const std::string& frame);
    bool ReadLine(std::string& line, int realMs);
    bool ReadCount(std::string& bytes, std::size_t count, int realMs);
    void RunSending(CByteArray image, unsigned char lead);
    void RunReceiving();
    void Fail(const std::string& why);

    TPtyPair& pty_;
    TNorvetSimLine line_;
    TNorvetFaultQueue faults_;
    TNorvetSimLog log_;
    std::thread thread_;
    std::atomic<bool> done_ {false};
    std::atomic<bool> stop_ {false};
    std::string pending_;
    mutable std::mutex mutex_;
    CByteArray received_;
    std::string failure_;
};
