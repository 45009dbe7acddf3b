/*
 * Turns a modem's result lines into call states. Dial sends only the init command; the number
 * waits in dialString_ until Poll reads OK and OnResult sends it after ATDT. Bytes gather in rx_
 * between polls, so a line split over two reads is still matched whole. Poll touches the port only
 * while a result is awaited, and after a failed call Dial can be used again on the open line.
 * CloseLine hangs up before it closes, since hanging up writes to the port.
 */
#include "platform/modem/hayes_dialer.h"

#include <cstring>

#include "platform/modem/dial_string.h"

namespace {

struct TResultCode {
    const char* verbose;
    const char* numeric;
    TDialState state;       // the state it leads to; Idle stands for "OK"
    bool prefix;            // "CONNECT 9600" and the like
};

// A null numeric form means only the wording is matched; both spellings of the missing dial tone
// lead to the same state.
const TResultCode kResults[] = {
    {"OK", "0", TDialState::Idle, false},
    {"CONNECT", "1", TDialState::Connected, true},
    {"NO CARRIER", "3", TDialState::NoCarrier, false},
    {"ERROR", "4", TDialState::Error, false},
    {"NO DIALTONE", "6", TDialState::NoDialtone, false},
    {"NO DIAL TONE", nullptr, TDialState::NoDialtone, false},
    {"BUSY", "7", TDialState::Busy, false},
    {"NO ANSWER", "8", TDialState::NoAnswer, false},
};

const TResultCode* FindResult(const std::string& line)
{
    for (const auto& r : kResults) {
        if (line == r.verbose || (r.numeric && line == r.numeric))
            return &r;
        // "CONNECT 9600" matches here but "CONNECTED" does not, because a blank must follow the
        // word.
        if (r.prefix && line.rfind(r.verbose, 0) == 0 && line.size() > std::strlen(r.verbose) &&
            line[std::strlen(r.verbose)] == ' ')
            return &r;
    }
    return nullptr;
}

} // namespace

THayesDialer::~THayesDialer()
{
    CloseLine();
}

int THayesDialer::OpenLine(const TModemConfig& modem)
{
    CloseLine();
    modem_ = modem;
    int result = port_.Open(modem.device, {modem.baudRate, 8, TParity::None, 1});
    // CloseLine has already left the state at Closed, so a failed open needs no change here.
    if (result == spOpened)
        state_ = TDialState::Idle;
    return result;
}

bool THayesDialer::HasCall() const
{
    return state_ == TDialState::Initialising || state_ == TDialState::Dialing || state_ == TDialState::Connected;
}

bool THayesDialer::SendCommand(const std::string& command)
{
    std::string line = command + "\r";
    return port_.Write(line.data(), line.size(), 1000) == static_cast<long>(line.size());
}

bool THayesDialer::Dial(const std::string& number)
{
    if (!port_.IsOpen() || HasCall())
        return false;
    std::string dialable;
    if (!ReduceDialString(number, dialable))
        return false;
    dialString_ = dialable;
    lastResult_.clear();
    // Old input must go before the init command is sent: a leftover OK would be taken as its
    // answer and send the dial command too soon.
    rx_.clear();
    port_.Purge();
    // OpenLine keeps the caller's settings as given, so the init command is checked here, whatever
    // its source.
    if (!SendCommand(SafeInitCommand(modem_.init))) {
        state_ = TDialState::Error;
        return false;
    }
    state_ = TDialState::Initialising;
    return true;
}

TDialState THayesDialer::Poll()
{
    // Once connected nothing is read here, so the bytes of the PLC stay in the port for the user
    // of Line().
    if (state_ != TDialState::Initialising && state_ != TDialState::Dialing)
        return state_;
    char buf[256];
    long n;
    while ((n = port_.Read(buf, sizeof buf, 0)) > 0)
        rx_.append(buf, static_cast<std::size_t>(n));
    if (n < 0) {
        state_ = TDialState::Error;
        return state_;
    }
    // Result lines end with CR LF; the echo of our own command comes back first when echo is on.
    for (;;) {
        auto end = rx_.find_first_of("\r\n");
        if (end == std::string::npos)
            break;
        std::string line = rx_.substr(0, end);
        // Only one end character is cut: OK with CR LF gives "OK" and then an empty line, which is
        // skipped below.
        rx_.erase(0, end + 1);
        if (line.empty() || line.rfind("AT", 0) == 0 || line.rfind("at", 0) == 0)
            continue;
        OnResult(line);
        if (state_ == TDialState::Connected)
            break;   // what follows belongs to the PLC
        if (state_ != TDialState::Initialising && state_ != TDialState::Dialing)
            break;
    }
    return state_;
}

void THayesDialer::OnResult(const std::string& line)
{
    const TResultCode* r = FindResult(line);
    if (!r)
        return;   // RING, informational lines
    lastResult_ = line;
    // OK starts the dial only from the init step; an OK that arrives while dialing is noted in
    // lastResult_ but leaves the state alone.
    if (r->state == TDialState::Idle) {
        if (state_ == TDialState::Initialising) {
            if (SendCommand("ATDT" + dialString_))
                state_ = TDialState::Dialing;
            else
                state_ = TDialState::Error;
        }
        return;
    }
    state_ = r->state;
}

unsigned THayesDialer::CallState() const
{
    switch (state_) {
    case TDialState::Initialising:
        return csDialing;
    case TDialState::Dialing:
        return csProceeding;
    case TDialState::Connected:
        return csConnected;
    case TDialState::Busy:
        return csBusy;
    case TDialState::NoCarrier:
    case TDialState::NoDialtone:
    case TDialState::NoAnswer:
    case TDialState::Error:
        return csDisconnected;
    case TDialState::Idle:
    case TDialState::Closed:
        break;
    }
    return 0;
}

void THayesDialer::HangUp()
{
    if (!port_.IsOpen())
        return;
    if (state_ == TDialState::Connected) {
        // Dropping DTR hangs up a modem set to do so; the escape and ATH cover the others.
        port_.SetDtr(false);
        // A modem takes +++ as the escape only with silence around it, hence a pause on each side.
        port_.Pause(1000);
        port_.Write("+++", 3, 1000);
        port_.Pause(1000);
        SendCommand("ATH0");
        port_.SetDtr(true);
    } else if (state_ == TDialState::Initialising || state_ == TDialState::Dialing) {
        // Any character aborts a dial in progress.
        SendCommand("ATH0");
    }
    port_.Drain(1000);
    port_.PurgeInput();
    rx_.clear();
    state_ = TDialState::Idle;
}

void THayesDialer::CloseLine()
{
    if (!port_.IsOpen()) {
        state_ = TDialState::Closed;
        return;
    }
    HangUp();
    port_.Close();
    state_ = TDialState::Closed;
}
