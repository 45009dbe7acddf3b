#pragma once
// A link set up for protocol tests: a temporary settings file whose COM ports map to
// pseudo-terminals, the port networks read from it, and the link's clock run short. The far
// end of each port is a TPtyPair that a scripted peer or a simulated PLC plays.
#include <memory>
#include <string>

#include "plc/link/link_host.h"
#include "sim/pty_pair.h"
#include "support/temp_folder.h"

class TSimLink {
public:
    // Maps COM1..COM`ports` to fresh pty pairs; `extraIni` is appended to the settings file
    // before the networks read it. The link's time-outs run at `timeScale` of real time: at the
    // default a 1000 ms read time-out takes 50 ms, short enough for failure paths and long
    // enough for a peer thread on a loaded machine to answer within a budget.
    explicit TSimLink(int ports = 1, const std::string& extraIni = "", double timeScale = 0.05);
    ~TSimLink();

    TPtyPair& Far(int port) { return *pairs_[static_cast<std::size_t>(port)]; }
    TLinkHost& Host() { return *host_; }
    CPlcNetwork& Network(int port);
    const std::string& IniFile() const { return ini_; }
    // A device that answered late owes the replies to whatever it took in meanwhile: reads and
    // drops what the far end of `port` sends until it has caught up (PseudoTerminalFarEndAtRest),
    // as a user waits before the next command. False when it has not within two minutes.
    bool WaitUntilFarEndCaughtUp(int port);
    TTempFolder& Folder() { return folder_; }

private:
    TTempFolder folder_;
    std::string ini_;
    std::unique_ptr<TPtyPair> pairs_[4];
    std::unique_ptr<TLinkHost> host_;
    double previousScale_;
};
