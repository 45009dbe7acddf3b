#pragma once
// A Norvet PLC object on COM1, whose line is a pty with the simulated PLC at the far end.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "families/norvet/norvet_models.h"
#include "plc/link/comm_errors.h"
#include "plc/link/plc_network.h"
#include "platform/system/message_box.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"

// Error counter slots of the kinds the link counts.
inline constexpr int kSlotTransmitTimeout = csFirstKind + 3;
inline constexpr int kSlotReplyTimeout = csFirstKind + 6;
inline constexpr int kSlotInvalidReply = csFirstKind + 7;
inline constexpr int kSlotSumCheck = csFirstKind + 8;
inline constexpr int kSlotCannotOpen = csFirstKind + 9;

class NorvetLinkTest : public ::testing::Test {
protected:
    // Reads on the link time out after a tenth of their protocol time.
    explicit NorvetLinkTest(const std::string& extraIni = "") : link(1, extraIni, 0.1), sim(link.Far(0))
    {
        plc.SetComPort(0);
        sim.Start();
    }

    CPlcNetwork& Network() { return link.Network(0); }
    int Count(int slot) { return Network().GetErrorCount(static_cast<unsigned char>(slot)); }
    int NgCount(unsigned int ngCode) { return Count(NgCodeSlot(ngCode)); }
    bool PortOpen() { return Network().IsOpen(); }
    // Makes the port impossible to open.
    void BreakPort() { Network().GetCommunicationData().SetDevice(link.Folder().File("no-such-tty")); }

    TSimLink link;
    TNorvetPlcSim sim;
    CNorvet plc;
    TScriptedMessageBoxes boxes;
};

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string Bytes(const CByteArray& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}
