/*
 * Keeps the line settings, device slots and error counters of each COM port, and opens and closes
 * the serial line that goes with them. CPlcNetworkArray builds the networks from the settings file
 * and finds or places PLC objects in their slots by port and device number. OpenComPort either
 * borrows the line of a connected modem call or opens a port that the network then owns. Both
 * paths record the handle twice, in the network's own data and in a table shared by all ports, and
 * ClosePort clears both.
 */
#include "plc/link/plc_network.h"

#include <algorithm>

#include "foundation/resource_strings.h"
#include "platform/serial/serial_port.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "plc/link/link_host.h"

namespace {

// Plain pointers that own nothing: an entry has to be cleared before its port object is destroyed,
// which ClosePort does for a port opened here.
std::array<TSerialPort*, kComPortCount> g_portHandles {};

// The settings were read into buffers of 19 characters; longer values are cut the same way so
// that a value behaves as it always has.
std::string ReadPortKey(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& defaultValue)
{
    std::string value = IniReadString(file, section, key, defaultValue);
    if (value.size() > 18)
        value.resize(18);
    return value;
}

std::string SectionName(int portIndex)
{
    return "COM" + std::to_string(portIndex + 1);
}

} // namespace

TSerialPort* GetPortHandle(int port)
{
    if (port < 0 || port >= kComPortCount)
        return nullptr;
    return g_portHandles[static_cast<std::size_t>(port)];
}

void SetPortHandle(int port, TSerialPort* handle)
{
    if (port >= 0 && port < kComPortCount)
        g_portHandles[static_cast<std::size_t>(port)] = handle;
}

// --- CPlcNetwork -------------------------------------------------------------------------------

CPlcNetwork::CPlcNetwork() : counters_(kCommErrorCounterCount)
{
    // Every slot gets its CDevice here, empty or not, which is why the loops over kDeviceSlotCount
    // below use GetDevice without a null test. A free slot is one whose PLC is null.
    devices_.reserve(kDeviceSlotCount);
    for (int i = 0; i < kDeviceSlotCount; ++i)
        devices_.push_back(std::make_unique<CDevice>());
}

CPlcNetwork::~CPlcNetwork()
{
    ClosePort();
    if (errorDialog_) {
        // The member is cleared before the call, so code that runs from NetworkClosing no longer
        // finds the dialog in errorDialog_.
        ICommErrorDialog* dialog = errorDialog_;
        errorDialog_ = nullptr;
        dialog->NetworkClosing();
    }
}

CDevice* CPlcNetwork::GetDevice(int index)
{
    if (index < 0 || index >= static_cast<int>(devices_.size()))
        return nullptr;
    return devices_[static_cast<std::size_t>(index)].get();
}

CDevice* CPlcNetwork::FindDevice(int deviceNumber)
{
    // Goes by the number alone: unlike FindPlc, it can return a slot that holds no PLC. The first
    // match wins.
    for (auto& device : devices_)
        if (device->GetDeviceNumber() == deviceNumber)
            return device.get();
    return nullptr;
}

void CPlcNetwork::SetCommunicationParameters(const std::string& portName, const std::string& baudRate,
                                             const std::string& parity, const std::string& dataLength,
                                             const std::string& stopBits)
{
    data_.SetPortName(portName);
    data_.SetBaudRateText(baudRate);
    data_.SetParityText(parity);
    data_.SetDataLengthText(dataLength);
    data_.SetStopBitsText(stopBits);
}

bool CPlcNetwork::InStepDevice(const std::string& field) const
{
    return std::find(inStepDevices_.begin(), inStepDevices_.end(), field) != inStepDevices_.end();
}

void CPlcNetwork::SetInStepDevice(const std::string& field)
{
    if (!InStepDevice(field))
        inStepDevices_.push_back(field);
}

int CPlcNetwork::OpenPort()
{
    return OpenComPort(data_.GetPortIndex(), data_.GetBaudRateText(), data_.GetParityText(),
                       data_.GetDataLengthText(), data_.GetStopBitsText());
}

int CPlcNetwork::OpenComPort(short portIndex, const std::string& baudRate, const std::string& parity,
                             const std::string& dataLength, const std::string& stopBits)
{
    if (IsDialUpConnected()) {
        // The modem line is reused as it is: its settings belong to the call.
        if (data_.GetPortHandle())
            return 0;
        // IsDialUpConnected answers true only while a host is installed, so GetLinkHost is not
        // null here.
        TSerialPort* line = GetLinkHost()->GetDialUpLine();
        if (!line || !line->IsOpen())
            return -1;
        data_.SetPortHandle(line);
        SetPortHandle(portIndex, line);
        return 0;
    }

    // The old port goes first, since the same device may be opened again below with other
    // settings. If that open fails, the network is left without a handle.
    ClosePort();
    TSerialSettings settings;
    settings.baudRate = std::atoi(baudRate.c_str());
    settings.dataBits = std::atoi(dataLength.c_str());
    // Only a leading capital E or O counts: "E" and "Even" give even parity, while "even" gives
    // none.
    settings.parity = parity.rfind("E", 0) == 0   ? TParity::Even
                      : parity.rfind("O", 0) == 0 ? TParity::Odd
                                                  : TParity::None;
    // A line here has one or two stop bits; "1.5" exists only for 5-bit characters.
    settings.stopBits = stopBits == "1" ? 1 : 2;
    // A queue size of zero or less becomes 1 before the cast, which would turn a negative number
    // into a huge size.
    settings.queueSize = static_cast<std::size_t>(std::max<short>(data_.GetQueueSize(), 1));

    auto port = std::make_unique<TSerialPort>();
    int result = port->Open(data_.GetDevice(), settings);
    // Callers can tell the failures apart: -1 when the port cannot be opened, -3 for any other
    // result but spOpened. The local port object is destroyed on both returns.
    if (result == spCannotOpen)
        return -1;
    if (result != spOpened)
        return -3;
    // ownPort_ keeps the object alive; the two handles set next are raw pointers to it and hold
    // only until ClosePort resets it.
    ownPort_ = std::move(port);
    data_.SetPortHandle(ownPort_.get());
    SetPortHandle(portIndex, ownPort_.get());
    return 0;
}

int CPlcNetwork::ClosePort()
{
    TSerialPort* handle = data_.GetPortHandle();
    if (!handle)
        return 0;
    // Searches by pointer, not by port index: OpenComPort takes its index from the caller, so the
    // entry may stand under another index than the one in data_.
    for (int i = 0; i < kComPortCount; ++i)
        if (GetPortHandle(i) == handle)
            SetPortHandle(i, nullptr);
    // Both records are null before the port object goes, so neither is left pointing to a
    // destroyed port.
    data_.SetPortHandle(nullptr);
    // A borrowed modem line stays with the call; only a port opened here is closed.
    ownPort_.reset();
    return 0;
}

std::vector<int> CPlcNetwork::SnapshotErrorCounts() const
{
    std::vector<int> counts;
    counts.reserve(counters_.size());
    // std::atomic cannot be copied, so the values are read one at a time. If counting goes on
    // meanwhile, the result is not a picture of a single instant.
    for (const std::atomic<int>& counter : counters_)
        counts.push_back(counter);
    return counts;
}

int CPlcNetwork::GetErrorCount(unsigned char slot) const
{
    return slot < counters_.size() ? counters_[slot].load() : 0;
}

void CPlcNetwork::IncrementErrorCount(unsigned char slot)
{
    // A slot beyond the counters is ignored here, just as GetErrorCount answers 0 for it.
    if (slot < counters_.size())
        ++counters_[slot];
}

void CPlcNetwork::ClearErrorCounts()
{
    for (std::atomic<int>& counter : counters_)
        counter = 0;
}

// --- CPlcNetworkArray --------------------------------------------------------------------------

CPlcNetworkArray::CPlcNetworkArray()
{
    Load(GetIniFileName());
}

CPlcNetworkArray::CPlcNetworkArray(const std::string& iniFile)
{
    Load(iniFile);
}

CPlcNetworkArray::~CPlcNetworkArray() = default;

void CPlcNetworkArray::Load(const std::string& iniFile)
{
    for (int i = 0; i < kComPortCount; ++i) {
        auto network = std::make_unique<CPlcNetwork>();
        std::string section = SectionName(i);
        CommunicationData& data = network->GetCommunicationData();
        data.SetPortName(section);
        std::string baud = ReadPortKey(iniFile, section, "BaudRate", "9600");
        std::string length = ReadPortKey(iniFile, section, "DataLength", "7");
        std::string parity = ReadPortKey(iniFile, section, "Parity", LoadResString(4));
        std::string stop = ReadPortKey(iniFile, section, "StopBits", "1");
        network->SetCommunicationParameters(section, baud, parity, length, stop);
        // Only the exact text "1To1" gives type 0; any other value, a different case included,
        // gives 1.
        data.SetNetworkType(ReadPortKey(iniFile, section, "Network", "1To1") == "1To1" ? 0 : 1);
        // Read without the cut to 18 characters, which would break a longer device path.
        std::string device = IniReadString(iniFile, section, "Device", "");
        data.SetDevice(device.empty() ? DefaultDeviceForPort(i) : device);
        networks_.push_back(std::move(network));
    }
}

CPlcNetwork* CPlcNetworkArray::GetNetwork(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return networks_[static_cast<std::size_t>(index)].get();
}

void CPlcNetworkArray::DetachAllPlcs()
{
    // Device numbers are not reset here, so a slot can carry a number without a PLC. RegisterPlc
    // and FindPlc therefore test both.
    for (auto& network : networks_)
        for (int slot = 0; slot < kDeviceSlotCount; ++slot)
            network->GetDevice(slot)->SetPlc(nullptr);
}

CPlc* CPlcNetworkArray::RegisterPlc(int port, unsigned char deviceNumber, CPlc* plc)
{
    CPlcNetwork* network = GetNetwork(port);
    if (!network)
        return nullptr;
    // A number already in use on this port keeps its slot and only the PLC is exchanged. This pass
    // has to finish before a free slot is taken, or the same number could end up in two occupied
    // slots.
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        CDevice* device = network->GetDevice(slot);
        if (device->GetDeviceNumber() == deviceNumber && device->GetPlc()) {
            device->SetPlc(plc);
            return plc;
        }
    }
    // The number is new on this port: the first slot without a PLC takes it, and whatever number
    // that slot carried is overwritten. When all slots are occupied, nothing is stored and the
    // answer is null.
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        CDevice* device = network->GetDevice(slot);
        if (!device->GetPlc()) {
            device->SetPlc(plc);
            device->SetDeviceNumber(deviceNumber);
            return plc;
        }
    }
    return nullptr;
}

CPlc* CPlcNetworkArray::FindPlc(int port, unsigned char deviceNumber)
{
    CPlcNetwork* network = GetNetwork(port);
    if (!network)
        return nullptr;
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        CDevice* device = network->GetDevice(slot);
        if (device->GetDeviceNumber() == deviceNumber && device->GetPlc())
            return device->GetPlc();
    }
    return nullptr;
}

CPlc* CPlcNetworkArray::NextPlc()
{
    // Treats the slots of all ports as one ring and starts after the last hit, so repeated calls
    // take the PLCs in turn. Steps run up to total, which brings the search back to the last hit
    // itself: a lone PLC is found again. Without networks total is 0 and the loop, with its
    // modulo, does not run.
    const int total = GetCount() * kDeviceSlotCount;
    for (int step = 1; step <= total; ++step) {
        // If total were 8 and nextSlot_ 6, the steps would try 7, 0, 1 and so on, ending at 6.
        int position = (nextSlot_ + step) % total;
        // The remainder of a negative number is not positive in C++: a sum of -2 stays -2 and is
        // lifted into the range here, before it is used as an index.
        if (position < 0)
            position += total;
        CPlc* plc = networks_[static_cast<std::size_t>(position / kDeviceSlotCount)]
                        ->GetDevice(position % kDeviceSlotCount)
                        ->GetPlc();
        if (plc) {
            // Moves only on a hit, so a search that finds nothing leaves the starting place as it
            // was.
            nextSlot_ = position;
            return plc;
        }
    }
    return nullptr;
}
