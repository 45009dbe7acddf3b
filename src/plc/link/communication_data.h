#pragma once
// The serial settings of one COM port and its open line.
#include <atomic>
#include <string>

class TSerialPort;

// The one rule for port names, shared by the PLC and its port's settings: "COM1".."COM4" in
// letters of either case give the index 0..3; any other text ("COM5", "COM10", "COMX", "xyz1")
// gives -1, so the caller keeps the port it had.
int ComPortIndexFromName(const std::string& name);

class CommunicationData {
public:
    CommunicationData();

    // "COM1".."COM4" set the port index 0..3; anything else leaves it (ComPortIndexFromName).
    void SetPortName(const std::string& name);
    short GetPortIndex() const { return portIndex_; }

    bool SetBaudRate(short baud);
    bool SetBaudRateText(const std::string& text);
    short GetBaudRate() const;   // the tests' own
    std::string GetBaudRateText() const;

    // 0 even, 1 odd, 2 none.
    bool SetParity(unsigned char parity);
    bool SetParityText(const std::string& text);
    unsigned char GetParity() const;   // the tests' own
    std::string GetParityText() const;   // "E", "O" or "N"

    bool SetDataLength(unsigned char bits);
    bool SetDataLengthText(const std::string& text);
    unsigned char GetDataLength() const;   // the tests' own
    std::string GetDataLengthText() const;

    bool SetStopBits(unsigned char bits);
    bool SetStopBitsText(const std::string& text);
    unsigned char GetStopBits() const;   // the tests' own
    std::string GetStopBitsText() const;

    // The size of the driver's input and output queues the port is opened with.
    short GetQueueSize() const;

    // 0 one-to-one, 1 one-to-N.
    short GetNetworkType() const { return networkType_; }
    void SetNetworkType(short type) { networkType_ = type; }

    // The serial device the port maps to ("Device" of the port's settings section).
    const std::string& GetDevice() const { return device_; }
    void SetDevice(const std::string& device) { device_ = device; }

    // The open line, or null when the port is closed (observed; the network owns it).
    TSerialPort* GetPortHandle() const { return handle_; }
    void SetPortHandle(TSerialPort* handle) { handle_ = handle; }

private:
    // The window thread sets them (Communications, PLC Selection) while the line's thread reads
    // them for its next exchange, and the other way round (a family's settings fitted to its
    // exchange): each is read and written whole. The line takes new settings when it next opens.
    std::atomic<short> portIndex_ {0};
    std::atomic<short> baudRate_ {9600};
    std::atomic<unsigned char> parity_ {0};
    std::atomic<unsigned char> dataLength_ {7};
    std::atomic<unsigned char> stopBits_ {1};
    short queueSize_ = 4096;
    std::atomic<short> networkType_ {0};
    std::string device_;
    std::atomic<TSerialPort*> handle_ {nullptr};
};

// The device a COM port index maps to when the settings name none: /dev/ttyS0 .. /dev/ttyS3.
std::string DefaultDeviceForPort(int portIndex);
