#pragma once
// A Kvx PLC object on COM1, whose line is a pty with the simulated Kvx PLC at the far end, in the
// link mode of the test's parameter (one-to-one or one-to-N with station 7 selected).
#include <gtest/gtest.h>

#include "families/kvx/kvx_frame.h"
#include "families/kvx/kvx_models.h"
#include "plc/link/comm_errors.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "platform/system/message_box.h"
#include "sim/kvx_plc_sim.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"

inline constexpr int kKvxTestStation = 7;

// Counter slots of the error kinds.
inline int KindSlot(TCommErrorKind kind) { return static_cast<int>(csFirstKind) + static_cast<int>(kind); }

template <class TModel>
class KvxLinkTestOf : public ::testing::TestWithParam<int> {
protected:
    KvxLinkTestOf() : link(1, "", 0.05), sim(link.Far(0))
    {
        plc.SetComPort(0);
        plc.SetDeviceNumber(kKvxTestStation);
        sim.SetStation(kKvxTestStation);
        sim.Start();
    }
    void SetUp() override
    {
        Network().GetCommunicationData().SetNetworkType(static_cast<short>(this->GetParam()));
        if (OneToN()) {
            ASSERT_EQ(plc.SelectDevice(kKvxTestStation), 1);
        }
    }
    ~KvxLinkTestOf() override
    {
        sim.Stop();
        Network().ClosePort();
    }

    bool OneToN() const { return this->GetParam() == kKvxOneToN; }
    CPlcNetwork& Network() { return link.Network(0); }
    int Count(int slot) { return Network().GetErrorCount(static_cast<unsigned char>(slot)); }
    int Count(TCommErrorKind kind) { return Count(KindSlot(kind)); }
    int NgCount(unsigned code) { return Count(NgCodeSlot(code)); }
    // Makes the port impossible to open.
    void BreakPort()
    {
        Network().ClosePort();
        Network().GetCommunicationData().SetDevice(link.Folder().File("no-such-tty"));
    }

    TSimLink link;
    TKvxPlcSim sim;
    TModel plc;
    TScriptedMessageBoxes boxes;
};

// The line's own commands, without a model's block replacements.
using KvxLinkTest = KvxLinkTestOf<CJorvanA>;

inline std::string LinkModeName(const ::testing::TestParamInfo<int>& info)
{
    return info.param == kKvxOneToN ? "OneToN" : "OneToOne";
}
