#pragma once
// A simulated hand-held loader of the Norvet series on the far end of a pty pair. The loader
// starts each exchange: once the program has opened its port, the loader either sends a program
// (the program's upload from a loader) or asks for one (the program's download to a loader).
#include <string>
#include <vector>

#include "sim/loader_sim.h"

class TNorvetLoaderSim : public TLoaderSim {
public:
    explicit TNorvetLoaderSim(TPtyPair& pty) : TLoaderSim(pty) {}
    ~TNorvetLoaderSim() override { StopExchange(); }

    // Sends the image: the download request, then the block led by `lead` (ENQ or ACK).
    void StartSending(const CByteArray& image, unsigned char lead);
    // Asks for the program and keeps the image it receives.
    void StartReceiving();
    // Faults apply to the frames the loader sends, in order (request first, then the block).
    void Inject(const TNorvetSimFault& fault) { faults_.Add(fault); }

    // Every frame the program sent to the loader, in order.
    std::vector<std::string> Replies() const { return log_.ReceivedFrames(); }

private:
    bool SendFrame(const std::string& frame);
    bool ReadLine(std::string& line, int realMs);
    void RunSending(const CByteArray& image, unsigned char lead);
    void RunReceiving();

    TNorvetFaultQueue faults_;
    TNorvetSimLog log_;
};
