/*
 * Connects the PLC object under test to a simulator over one line, so that tests can run its
 * operations and check both what the simulator took and which errors the network counted. Both
 * ends must hold the same model number; the constructor and UseModel set them together.
 */
#pragma once
// A Lumivex PLC object on COM1, whose line is a pty with the simulated Lumivex PLC at the far end.
#include "families/norvet/link/norvet_link_fixture.h"
#include "families/tesrin/tesrin.h"
#include "support/scripted_message_boxes.h"

class LumivexLinkTest : public ::testing::Test {
protected:
    explicit LumivexLinkTest(int type = CTesrin::Lumivex24) : link(1, "", 0.1), sim(link.Far(0))
    {
        plc.SetComPort(0);
        plc.SetPLCExtensionType(static_cast<unsigned char>(type));
        sim.SetFamily(TSimFamily::kLumivex, type);
        sim.Start();
    }

    void UseModel(int type)
    {
        plc.SetPLCExtensionType(static_cast<unsigned char>(type));
        sim.SetFamily(TSimFamily::kLumivex, type);
    }
    CPlcNetwork& Network() { return link.Network(0); }
    int Count(int slot) { return Network().GetErrorCount(static_cast<unsigned char>(slot)); }
    int NgCount(unsigned int ngCode) { return Count(NgCodeSlot(ngCode)); }
    bool PortOpen() { return Network().IsOpen(); }
    // The named device does not exist, so the next attempt to open the port fails.
    void BreakPort() { Network().GetCommunicationData().SetDevice(link.Folder().File("no-such-tty")); }
    std::string CodeFile(const std::string& name, const CByteArray& image)
    {
        const std::string path = link.Folder().File(name);
        WriteWholeFile(path, Bytes(image));
        return path;
    }

    // Declared before sim, which is built on this link's far end and must be destroyed first.
    TSimLink link;
    TNorvetPlcSim sim;
    CTesrin plc;
    TScriptedMessageBoxes boxes;
};
