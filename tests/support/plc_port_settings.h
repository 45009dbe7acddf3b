#pragma once
// Writes a network's port settings into its "COMn" section of a settings file in the form the
// communication settings dialog stores them, so a test can read them back through the networks.
#include <string>

#include "foundation/resource_strings.h"
#include "platform/system/ini_file.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"

inline bool WriteTestPortSettings(const std::string& iniFile, const CPlcNetwork& network)
{
    const CommunicationData& data = network.GetCommunicationData();
    const std::string section = "COM" + std::to_string(data.GetPortIndex() + 1);
    return IniWriteString(iniFile, section, "BaudRate", data.GetBaudRateText()) &&
           IniWriteString(iniFile, section, "DataLength", data.GetDataLengthText()) &&
           IniWriteString(iniFile, section, "Parity", LoadResString(4 + data.GetParity())) &&
           IniWriteString(iniFile, section, "StopBits", data.GetStopBitsText()) &&
           IniWriteString(iniFile, section, "Network", data.GetNetworkType() == 0 ? "1To1" : "1ToN");
}
