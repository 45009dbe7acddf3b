#pragma once
// A simulated Kvx program loader on the far end of a pty pair. The loader starts each exchange
// once the program has opened its port: it sends a request line ("A" asks for a program, "@"
// announces one; a letter, four count characters, CR), waiting for the echo of every character,
// then for "c" + CR, and then receives or sends the raw program bytes.
#include <string>

#include "sim/loader_sim.h"

class TKvxLoaderSim : public TLoaderSim {
public:
    explicit TKvxLoaderSim(TPtyPair& pty) : TLoaderSim(pty) {}
    ~TKvxLoaderSim() override { StopExchange(); }

    // Asks for `count` bytes and keeps what comes. `letter` and `tail` (characters after the
    // count) let a test send a request of another letter or a longer line.
    void StartAsking(unsigned count, char letter = 'A', const std::string& tail = "");
    // Announces the image and sends it; `stopAfter` (when not negative) stops sending after that
    // many bytes, as a loader that is unplugged. `heldUpMs` holds this end's thread up that long
    // (real time, busy) halfway through the image, as a busy machine may.
    void StartSending(const CByteArray& image, int stopAfter = -1, char letter = '@', int heldUpMs = 0);

    bool Wait(int realMs = 20000) { return TLoaderSim::Wait(realMs); }
    // The request line as the program echoed it.
    std::string Echoed() const;

private:
    bool SendRequest(const std::string& line);

    std::string echoed_;
};
