#pragma once
// A Hayes-style modem on the far end of a pty pair: answers AT commands with OK, answers a dial
// command with the result the test chose, and once connected hands the line's bytes to a data
// handler (a simulated PLC, say) until the "+++" escape.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "sim/scripted_peer.h"

class TFakeModem {
public:
    // The result of the next dial: "CONNECT 9600", "BUSY", "NO CARRIER", ... or "" to stay silent.
    explicit TFakeModem(TPtyPair& line, std::string dialResult = "CONNECT 9600");
    ~TFakeModem();

    void SetDialResult(std::string result);
    // Serves the connected line; gets the pending data, consumes what it handles, returns the reply.
    void SetDataHandler(TScriptedPeer::TRawHandler handler);

    // Every command line received (without CR), and the numbers dialled.
    std::vector<std::string> Commands() const;
    std::vector<std::string> Dialled() const;
    bool InDataMode() const;

private:
    std::string OnBytes(std::string& pending);

    TScriptedPeer peer_;
    mutable std::mutex mutex_;
    std::string dialResult_;
    TScriptedPeer::TRawHandler data_;
    std::vector<std::string> commands_;
    std::vector<std::string> dialled_;
    bool dataMode_ = false;
};
