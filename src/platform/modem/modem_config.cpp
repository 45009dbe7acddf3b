/*
 * Reads and writes the numbered modem sections of a settings file and vets the init command.
 * Loading passes Init through SafeInitCommand, so an unusable command becomes plain AT while the
 * modem itself stays in the list.
 */
#include "platform/modem/modem_config.h"

#include <cctype>

#include "platform/system/ini_file.h"

namespace {
std::string SectionName(int index)
{
    return "Modem" + std::to_string(index + 1);
}
} // namespace

std::string SafeInitCommand(const std::string& init)
{
    // The length test comes first so that init[0] and init[1] exist when read; case is ignored, so
    // "at&f" passes and is returned unchanged.
    if (init.size() < 2 || init.size() > 60 || std::toupper(static_cast<unsigned char>(init[0])) != 'A' ||
        std::toupper(static_cast<unsigned char>(init[1])) != 'T')
        return "AT";
    for (char c : init) {
        unsigned char u = static_cast<unsigned char>(c);
        // A carriage return would end the command and begin another: ATZ, CR, ATH comes back as
        // "AT".
        if (u < 0x20 || u >= 0x7f)
            return "AT";
    }
    return init;
}

std::vector<TModemConfig> LoadModemConfigs(const std::string& iniFile)
{
    std::vector<TModemConfig> modems;
    for (int i = 0; i < kMaxModems; ++i) {
        std::string section = SectionName(i);
        TModemConfig m;
        m.name = IniReadString(iniFile, section, "Name", "");
        m.device = IniReadString(iniFile, section, "Device", "");
        if (m.name.empty() || m.device.empty())
            break;
        m.init = SafeInitCommand(IniReadString(iniFile, section, "Init", "AT"));
        m.baudRate = IniReadInt(iniFile, section, "BaudRate", 19200);
        modems.push_back(std::move(m));
    }
    return modems;
}

bool SaveModemConfig(const std::string& iniFile, int index, const TModemConfig& modem)
{
    if (index < 0 || index >= kMaxModems)
        return false;
    std::string section = SectionName(index);
    // The keys are written in turn, and the first failure skips the rest.
    return IniWriteString(iniFile, section, "Name", modem.name) &&
           IniWriteString(iniFile, section, "Device", modem.device) &&
           IniWriteString(iniFile, section, "Init", modem.init) &&
           IniWriteString(iniFile, section, "BaudRate", std::to_string(modem.baudRate));
}
