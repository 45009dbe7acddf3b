// The upload dialog with a Kvx PLC on a pty, the simulated Kvx PLC behind it: each form chosen in
// the dialog brings the PLC's program back whole, the ASCII form after the station selection.
#include <gtest/gtest.h>

#include "dialogs/online/program_upload.h"
#include "families/kvx/kvx_frame.h"
#include "families/kvx/kvx_models.h"
#include "plc/link/communication_data.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "platform/system/message_box.h"
#include "platform/system/modal_result.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "sim/kvx_plc_sim.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"

namespace {

// Uploads a simulated PLC's program through the upload dialog, once in binary and once in ASCII
// form, and compares the bytes. The host hands the dialog its PLC and the real port network, and
// the fixture loads the image into station 6 before the simulator starts. A modal script makes the
// user's choices while Execute runs, and Execute returns the program. Afterwards the port must be
// closed and no longer monitored.
class TKvxUploadHost : public IUploadHost {
public:
    CPlc* active = nullptr;
    CPlc* GetActivePlc() override { return active; }
    bool IsDialUpConnected() override { return false; }
    // The leading :: reaches the free function; without it the method would call itself without
    // end.
    CPlcNetwork* GetPortNetwork(int port) override { return ::GetPortNetwork(port); }
    void ShowHelp(const std::string&, int) override {}
};

// The parameter is true for the ASCII form and false for binary.
class KvxUploadSim : public ::testing::TestWithParam<bool> {
protected:
    KvxUploadSim() : link(1, "", 0.05), sim(link.Far(0))
    {
        Headless().Reset();
        plc.SetComPort(0);
        sim.SetStation(6);
        // image is the last member declared, yet it is ready here because all members are
        // initialised before the constructor body runs.
        sim.SetProgram(image);
        sim.Start();
        host.active = &plc;
    }
    ~KvxUploadSim() override
    {
        sim.Stop();
        link.Network(0).ClosePort();
        Headless().Reset();
    }

    TSimLink link;
    TKvxPlcSim sim;
    CJorvanC plc;
    TKvxUploadHost host;
    TScriptedMessageBoxes boxes;
    const CByteArray image = KvxSimImage(1, 11);
};

TEST_P(KvxUploadSim, TheChosenFormBringsTheProgramBack)
{
    const bool ascii = GetParam();
    // Monitoring runs on the open port until the transfer takes the line.
    ASSERT_GE(link.Network(0).OpenPort(), 0);
    // Switched on so that the check for no monitoring at the end means something.
    link.Host().RecordPortMonitoring(0, true);
    Headless().ExpectModal("ProgramUpload", [&](TForm& form) {
        auto& d = dynamic_cast<TProgramUpload&>(form);
        TUserInput::Click(*d.RdoUploadFromPLC);
        TUserInput::Click(ascii ? *d.RdoAsciiUpload : *d.RdoBinaryUpload);
        // For ASCII the station number is typed into the dialog; for binary it is set on the PLC
        // object. Both must match the simulator's 6.
        if (ascii)
            TUserInput::Retype(*d.TxtDeviceNumber, "6");
        else
            plc.SetDeviceNumber(6);
        TUserInput::Click(*d.CmdOK);
    });
    TOwned<TProgramUpload> dialog(new TProgramUpload(nullptr, host));
    dialog->AfterConstruction();
    std::unique_ptr<CByteArray> got = dialog->Execute(&plc);
    // Zero shows that the dialog really opened and used up its script.
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, image);
    // The transfer sets the line type to suit the form: one-to-N for ASCII, one-to-one for binary.
    EXPECT_EQ(link.Network(0).GetCommunicationData().GetNetworkType(), ascii ? kKvxOneToN : kKvxOneToOne);
    if (ascii) {
        EXPECT_EQ(sim.FirstRequest(), KvxSelectFrame(6));
    }
    EXPECT_FALSE(IsPortMonitoring(0));
    EXPECT_FALSE(link.Network(0).IsOpen());
    EXPECT_EQ(boxes.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Forms, KvxUploadSim, ::testing::Values(false, true));

} // namespace
