/*
 * Plays a modem that switches between command lines and a connected line, both served by one
 * callback given to the peer. A dial result beginning with CONNECT opens the data mode and "+++"
 * ends it. One mutex guards mode, dial result, handler and logs, as tests use them while the peer
 * serves.
 */
#include "sim/fake_modem.h"

TFakeModem::TFakeModem(TPtyPair& line, std::string dialResult) : peer_(line), dialResult_(std::move(dialResult))
{
    peer_.ServeRaw([this](std::string& pending) { return OnBytes(pending); });
    peer_.Start();
}

TFakeModem::~TFakeModem()
{
    // Stopped before the members go: the mutex and lists the callback uses are declared after
    // peer_ and so destroyed before it.
    peer_.Stop();
}

void TFakeModem::SetDialResult(std::string result)
{
    std::lock_guard lock(mutex_);
    dialResult_ = std::move(result);
}

void TFakeModem::SetDataHandler(TScriptedPeer::TRawHandler handler)
{
    std::lock_guard lock(mutex_);
    data_ = std::move(handler);
}

std::vector<std::string> TFakeModem::Commands() const
{
    std::lock_guard lock(mutex_);
    return commands_;
}

std::vector<std::string> TFakeModem::Dialled() const
{
    std::lock_guard lock(mutex_);
    return dialled_;
}

bool TFakeModem::InDataMode() const
{
    std::lock_guard lock(mutex_);
    return dataMode_;
}

std::string TFakeModem::OnBytes(std::string& pending)
{
    std::lock_guard lock(mutex_);
    std::string reply;
    if (dataMode_) {
        auto escape = pending.find("+++");
        if (escape == std::string::npos) {
            // The handler runs with mutex_ held, so it must not call this modem's methods. Without
            // a handler the bytes are dropped.
            return data_ ? data_(pending) : (pending.clear(), std::string());
        }
        pending.erase(0, escape + 3);
        dataMode_ = false;
        reply += "\r\nOK\r\n";
    }
    for (auto end = pending.find('\r'); end != std::string::npos; end = pending.find('\r')) {
        std::string command = pending.substr(0, end);
        pending.erase(0, end + 1);
        // Line feeds a terminal might add belong to no command.
        std::erase(command, '\n');
        commands_.push_back(command);
        if (command.rfind("ATDT", 0) == 0 || command.rfind("ATD", 0) == 0) {
            dialled_.push_back(command.substr(command.rfind("ATDT", 0) == 0 ? 4 : 3));
            if (!dialResult_.empty())
                reply += "\r\n" + dialResult_ + "\r\n";
            // Leaving the loop keeps what follows the dial line in `pending` for the data handler.
            if (dialResult_.rfind("CONNECT", 0) == 0) {
                dataMode_ = true;
                break;
            }
        } else if (command.rfind("AT", 0) == 0) {
            reply += "\r\nOK\r\n";
        } else if (!command.empty()) {
            reply += "\r\nERROR\r\n";
        }
    }
    return reply;
}
