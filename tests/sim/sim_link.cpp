#include "sim/sim_link.h"

#include <fstream>
#include <stdexcept>

#include "platform/serial/serial_port.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "plc/link/plc_network.h"
#include "sim/pty_line.h"
#include "support/settings_file.h"

TSimLink::TSimLink(int ports, const std::string& extraIni, double timeScale)
    : previousScale_(PseudoTerminalClockScale())
{
    ini_ = folder_.File("Varnolt.ini");
    {
        std::ofstream out(ini_, std::ios::binary);
        out << extraIni;
    }
    for (int i = 0; i < ports && i < 4; ++i) {
        pairs_[i] = std::make_unique<TPtyPair>();
        if (!IniWriteString(ini_, "COM" + std::to_string(i + 1), "Device", pairs_[i]->DevicePath()))
            throw std::runtime_error("cannot write the test settings file");
    }
    SetIniFileNameOverride(ini_);
    SetPseudoTerminalClockScale(timeScale);
    host_ = std::make_unique<TLinkHost>(ini_);
}

TSimLink::~TSimLink()
{
    host_.reset();
    SetPseudoTerminalClockScale(previousScale_);
    SetIniFileNameOverride("");
}

CPlcNetwork& TSimLink::Network(int port)
{
    return *host_->GetPortNetwork(port);
}
