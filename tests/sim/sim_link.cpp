/*
 * Builds a link whose COM ports lead to pseudo-terminals: the constructor writes the settings
 * file, adds a Device entry per port, then makes the host from it. The file name override and the
 * clock scale live outside the object and are set before the host is made; the destructor puts the
 * scale back.
 */
#include "sim/sim_link.h"

#include <chrono>
#include <fstream>
#include <stdexcept>

#include "platform/serial/serial_port.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "sim/pty_line.h"
#include "support/settings_file.h"

TSimLink::TSimLink(int ports, const std::string& extraIni, double timeScale)
    : previousScale_(PseudoTerminalClockScale())
{
    ini_ = folder_.File("Varnolt.ini");
    {
        // The inner scope closes the stream, so the text is on file before IniWriteString changes
        // it.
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
    // The host goes first, while the pty pairs and the clock scale it ran with are still in place.
    host_.reset();
    SetPseudoTerminalClockScale(previousScale_);
    SetIniFileNameOverride("");
}

CPlcNetwork& TSimLink::Network(int port)
{
    return *host_->GetPortNetwork(port);
}

bool TSimLink::WaitUntilFarEndCaughtUp(int port)
{
    if (port < 0 || port >= 4 || !pairs_[port])
        return false;
    TSerialPort* line = GetPortHandle(port);
    if (!line)
        return false;
    // The reads' time-outs are those a hold of the device counts (TPtyPair::Hold).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    char sink[256];
    while (!PseudoTerminalFarEndAtRest(pairs_[port]->DevicePath())) {
        if (std::chrono::steady_clock::now() >= giveUp || line->Read(sink, sizeof sink, kPortReadTimeoutMs) < 0)
            return false;
    }
    return true;
}
