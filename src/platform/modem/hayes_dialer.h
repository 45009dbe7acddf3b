#pragma once
// A modem call placed with AT commands, as a non-blocking state machine: Dial starts it, Poll
// (from a timer) advances it on the modem's result codes, and once connected the modem's line
// carries the PLC frames.
#include <string>

#include "platform/modem/modem_config.h"
#include "platform/serial/serial_port.h"

enum class TDialState {
    Closed,        // no line open
    Idle,          // line open, no call
    Initialising,  // init command sent, waiting for OK
    Dialing,       // dial command sent, waiting for the result
    Connected,
    Busy,
    NoCarrier,
    NoDialtone,
    NoAnswer,
    Error,
};

// The call states a telephony line reports, as the dial-up shows them.
enum : unsigned {
    csIdle = 0x0001,
    csDialing = 0x0010,
    csBusy = 0x0040,
    csConnected = 0x0100,
    csProceeding = 0x0200,
    csDisconnected = 0x4000,
};

class THayesDialer {
public:
    THayesDialer() = default;
    ~THayesDialer();
    THayesDialer(const THayesDialer&) = delete;
    THayesDialer& operator=(const THayesDialer&) = delete;

    // Opens the modem's line (spOpened, spCannotOpen or spBadSettings).
    int OpenLine(const TModemConfig& modem);
    // Starts a call. False when the line is not open and idle, or the number holds anything
    // that is not dialable (nothing is sent then).
    bool Dial(const std::string& number);
    // Reads what the modem answered, without waiting, and advances the state.
    TDialState Poll();
    // Ends the call (the modem goes back to command mode and hangs up); the line stays open.
    void HangUp();
    void CloseLine();

    TDialState State() const { return state_; }
    bool IsConnected() const { return state_ == TDialState::Connected; }
    bool HasCall() const;
    // The call state as a telephony line gives it; 0 without a call.
    unsigned CallState() const;
    // The line the call runs on (valid while the line is open).
    TSerialPort* Line() { return port_.IsOpen() ? &port_ : nullptr; }
    // What was sent after "ATDT".
    const std::string& DialString() const { return dialString_; }

private:
    friend class THayesDialerProbe;

    bool SendCommand(const std::string& command);
    void OnResult(const std::string& line);

    TSerialPort port_;
    TModemConfig modem_;
    TDialState state_ = TDialState::Closed;
    std::string rx_;
    std::string dialString_;
    std::string lastResult_;   // the modem's last result line
};
