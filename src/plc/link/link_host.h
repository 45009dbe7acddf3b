#pragma once
// What the link needs of the main window: the port networks it owns, whether a modem call is
// up (and its data line), and which ports are monitoring. The main window implements it; tests
// use TLinkHost, the simplest real host.
#include <array>
#include <functional>
#include <memory>
#include <string>

class CPlcNetwork;
class CPlcNetworkArray;
class THayesDialer;
class TSerialPort;

class ILinkHost {
public:
    virtual ~ILinkHost() = default;
    // Null when the table does not exist yet or the index is outside it.
    virtual CPlcNetwork* GetPortNetwork(int port) = 0;
    virtual bool IsDialUpConnected() const = 0;
    // The data line of the connected call; null without one.
    virtual TSerialPort* GetDialUpLine() = 0;
    // Whether monitoring runs on this port (the question is per port).
    virtual bool IsPortMonitoring(int port) const = 0;
    // Starts or stops monitoring on the port (a transfer stops it before it uses the line).
    virtual void SetPortMonitoring(int port, bool on) = 0;
};

// The host the link functions consult: the newest TLinkHost alive; null (none) means no port
// network exists.
ILinkHost* GetLinkHost();

CPlcNetwork* GetPortNetwork(int port);
bool IsDialUpConnected();
bool IsPortMonitoring(int port);
void SetPortMonitoring(int port, bool on);
// Every family's program transfer calls this before it opens its port: the monitoring cycle must
// not talk on a line that carries a program.
void StopMonitoringBeforeTransfer(int port);

// A host that owns the network table and the modem call the dial-up left; installs itself while
// it lives.
class TLinkHost : public ILinkHost {
public:
    explicit TLinkHost(const std::string& iniFile);
    ~TLinkHost() override;
    TLinkHost(const TLinkHost&) = delete;
    TLinkHost& operator=(const TLinkHost&) = delete;

    CPlcNetwork* GetPortNetwork(int port) override;
    bool IsDialUpConnected() const override;
    TSerialPort* GetDialUpLine() override;
    bool IsPortMonitoring(int port) const override;
    // Goes to the controller when one is set (the main window, which starts and stops the whole
    // monitoring mode and records the flag), else records the flag.
    void SetPortMonitoring(int port, bool on) override;

    CPlcNetworkArray& Networks() { return *networks_; }
    // Keeps the call (replacing and ending any call held before).
    void TakeCall(std::shared_ptr<THayesDialer> call);
    // Ends the call: the ports running over its line are closed first; the hang-up runs on the
    // line, after what was handed to it before.
    void DropCall();
    THayesDialer* Call();   // the tests' own
    void RecordPortMonitoring(int port, bool on);
    void SetMonitoringController(std::function<void(int port, bool on)> controller);

private:
    std::unique_ptr<CPlcNetworkArray> networks_;
    std::shared_ptr<THayesDialer> call_;
    std::array<bool, 4> monitoring_ {};
    std::function<void(int, bool)> controller_;
    ILinkHost* previous_ = nullptr;
};
