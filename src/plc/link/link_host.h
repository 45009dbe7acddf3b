#pragma once
// What the link needs of the main window: the port networks it owns, whether a modem call is
// up (and its data line), and which ports are monitoring. The main window implements it; tests
// use TLinkHost, the simplest real host.
#include <array>
#include <memory>
#include <string>

class CPlcNetwork;
class CPlcNetworkArray;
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
};

// The host the link functions consult; null (the default) means no port network exists.
void SetLinkHost(ILinkHost* host);
ILinkHost* GetLinkHost();

CPlcNetwork* GetPortNetwork(int port);
bool IsDialUpConnected();
bool IsPortMonitoring(int port);

// A host that owns a network table and observes a modem line; installs itself while it lives.
class TLinkHost : public ILinkHost {
public:
    explicit TLinkHost(const std::string& iniFile);
    ~TLinkHost() override;
    TLinkHost(const TLinkHost&) = delete;
    TLinkHost& operator=(const TLinkHost&) = delete;

    CPlcNetwork* GetPortNetwork(int port) override;
    bool IsDialUpConnected() const override { return dialUpLine_ != nullptr; }
    TSerialPort* GetDialUpLine() override { return dialUpLine_; }
    bool IsPortMonitoring(int port) const override;

    CPlcNetworkArray& Networks() { return *networks_; }
    // The line of a connected call, or null when the call is gone (not owned).
    void SetDialUpLine(TSerialPort* line) { dialUpLine_ = line; }
    void SetPortMonitoring(int port, bool on);

private:
    std::unique_ptr<CPlcNetworkArray> networks_;
    TSerialPort* dialUpLine_ = nullptr;
    std::array<bool, 4> monitoring_ {};
    ILinkHost* previous_ = nullptr;
};
