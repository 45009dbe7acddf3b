/*
 * Checks and stores the serial settings of one COM port and turns them to and from text. The text
 * setters reduce their text to a number and pass it to the numeric setter, which decides what is
 * accepted. A refused baud rate, parity, data length or stop bit count returns false and leaves
 * the earlier setting in place.
 */
#include "plc/link/communication_data.h"

#include <cctype>
#include <cstdlib>

#include "foundation/resource_strings.h"

namespace {

// Decimal value of a text as the settings are read: leading blanks and a sign, then digits up
// to the first other character; 0 when there are none.
long DecimalValue(const std::string& text)
{
    return std::strtol(text.c_str(), nullptr, 10);
}

} // namespace

std::string DefaultDeviceForPort(int portIndex)
{
    // An index outside 0..3 falls back to the first device, so 7 gives /dev/ttyS0.
    if (portIndex < 0 || portIndex > 3)
        portIndex = 0;
    return "/dev/ttyS" + std::to_string(portIndex);
}

CommunicationData::CommunicationData() : device_(DefaultDeviceForPort(0))
{
    // String 4 is matched as the long name of even parity; were it empty, the call would be
    // refused and parity_ would keep its initial 0, which is even too.
    SetParityText(LoadResString(4));
}

int ComPortIndexFromName(const std::string& name)
{
    // The length is tested first, so name[3] exists when it is read, and "COM10" is refused rather
    // than taken as COM1.
    if (name.size() != 4 || name[3] < '1' || name[3] > '4')
        return -1;
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i])
            return -1;
    return name[3] - '1';
}

void CommunicationData::SetPortName(const std::string& name)
{
    const int index = ComPortIndexFromName(name);
    if (index >= 0)
        portIndex_ = static_cast<short>(index);
}

bool CommunicationData::SetBaudRate(short baud)
{
    switch (baud) {
    case 1200:
    case 2400:
    case 4800:
    case 9600:
    case 19200:
        baudRate_ = baud;
        return true;
    default:
        return false;
    }
}

bool CommunicationData::SetBaudRateText(const std::string& text)
{
    long value = DecimalValue(text);
    // Checked before the narrowing to short: 75136 would otherwise wrap to 9600 and be accepted.
    // Text without digits gives 0, which SetBaudRate refuses.
    if (value < 0 || value > 32767)
        return false;
    return SetBaudRate(static_cast<short>(value));
}

short CommunicationData::GetQueueSize() const { return queueSize_; }

std::string CommunicationData::GetBaudRateText() const
{
    return std::to_string(baudRate_);
}

bool CommunicationData::SetParity(unsigned char parity)
{
    if (parity > 2)
        return false;
    parity_ = parity;
    return true;
}

bool CommunicationData::SetParityText(const std::string& text)
{
    // The long names come from the string table, the one-letter forms are what the settings
    // dialog and GetParityText use; both are compared exactly.
    if (text == "E" || (!text.empty() && text == LoadResString(4)))
        return SetParity(0);
    if (text == "O" || (!text.empty() && text == LoadResString(5)))
        return SetParity(1);
    if (text == "N" || (!text.empty() && text == LoadResString(6)))
        return SetParity(2);
    return false;
}

std::string CommunicationData::GetParityText() const
{
    static const char* const kLetters[] = {"E", "O", "N"};
    // The stored code is the array index, so the letters must stay in the order of codes 0, 1, 2;
    // SetParity keeps larger values out.
    return kLetters[parity_];
}

bool CommunicationData::SetDataLength(unsigned char bits)
{
    if (bits != 7 && bits != 8)
        return false;
    dataLength_ = bits;
    return true;
}

bool CommunicationData::SetDataLengthText(const std::string& text)
{
    long value = DecimalValue(text);
    return value >= 0 && value <= 255 && SetDataLength(static_cast<unsigned char>(value));
}

std::string CommunicationData::GetDataLengthText() const
{
    return std::to_string(dataLength_);
}

bool CommunicationData::SetStopBits(unsigned char bits)
{
    if (bits != 1 && bits != 2)
        return false;
    stopBits_ = bits;
    return true;
}

bool CommunicationData::SetStopBitsText(const std::string& text)
{
    long value = DecimalValue(text);
    // Without the upper bound, 257 would narrow to 1 and pass as one stop bit.
    return value >= 0 && value <= 255 && SetStopBits(static_cast<unsigned char>(value));
}

std::string CommunicationData::GetStopBitsText() const
{
    return std::to_string(stopBits_);
}
