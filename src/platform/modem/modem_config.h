#pragma once
// The modems the dial-up offers, from the settings file: sections "Modem1", "Modem2", ... with
// the keys "Name", "Device" (the serial device of the modem), "Init" (its initialisation
// command, "AT" when empty) and "BaudRate" (the speed between computer and modem, 19200 by
// default). The list ends at the first section without a name or device.
#include <string>
#include <vector>

struct TModemConfig {
    std::string name;
    std::string device;
    std::string init = "AT";
    int baudRate = 19200;
};

inline constexpr int kMaxModems = 9;

std::vector<TModemConfig> LoadModemConfigs(const std::string& iniFile);
bool SaveModemConfig(const std::string& iniFile, int index, const TModemConfig& modem);   // index 0..8

// An initialisation command is one AT command line of printable characters; anything else is
// replaced by "AT" so that the settings file cannot smuggle line breaks to the modem.
std::string SafeInitCommand(const std::string& init);
