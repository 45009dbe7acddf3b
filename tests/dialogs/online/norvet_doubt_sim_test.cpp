// What the write dialogs say of a Norvet-series write, through the dialogs as the user works them,
// against the simulated PLC: a write whose answer was lost says that the operand may have changed;
// one the PLC refuses says that it did not take it, also right after a write left in doubt on the
// same port.
#include <gtest/gtest.h>

#include "dialogs/online/operand_write.h"
#include "dialogs/online/set_reset.h"
#include "families/norvet/norvet_models.h"
#include "plc/link/plc_network.h"
#include "platform/system/message_box.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"
#include "support/settings_file.h"
#include "write_dialog_host.h"

namespace {

TEST(NorvetDoubtSim, AWriteWithoutItsAnswerMayHaveChangedTheOperandAndARefusedOneDidNot)
{
    Headless().Reset();
    TSimLink link(1, "", 0.02);
    SetIniFileNameOverride(link.IniFile());
    TNorvetPlcSim sim(link.Far(0));
    sim.SetWord('D', 10, 0x0A0A);
    sim.Start();
    CNorvet plc;
    plc.SetComPort(0);
    TWriteDialogHost host;
    host.plc = &plc;
    TScriptedMessageBoxes boxes;
    const std::string& inDoubt = kWriteInDoubt;

    TOwned<TOperandWrite> write = OpenWordWrite(host, "D10");
    auto enter = [&](const std::string& value) { EnterWordValue(*write, value); };
    TNorvetSimFault lost {TNorvetSimFault::kLost};
    lost.times = -1;
    TNorvetSimFault garbled {TNorvetSimFault::kWrongBcc};
    garbled.times = -1;
    // Each case follows the one before on the same port: a refused write right after one in doubt.
    const struct {
        const char* what;
        TNorvetSimFault fault;
        bool refused;
        const char* value;
        unsigned short after;
        bool mayHaveChanged;
    } cases[] = {
        {"every answer lost: the PLC wrote it", lost, false, "258", 258, true},
        {"refused right after", {}, true, "7", 258, false},
        {"garbled: the PLC wrote it", garbled, false, "300", 300, true},
        {"refused again", {}, true, "9", 300, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.ClearLog();
        if (c.refused)
            sim.RefuseRequests("0W", '1');
        else
            sim.Inject(c.fault);
        boxes.Answer(mrOk);
        enter(c.value);
        sim.ClearFaults();
        sim.RefuseRequests("", '0');
        ASSERT_EQ(boxes.Count(), 1u);
        if (c.mayHaveChanged)
            EXPECT_EQ(boxes.Last().text, inDoubt + "D10 may have changed.");
        else
            EXPECT_EQ(boxes.Last().text.find(inDoubt), std::string::npos) << boxes.Last().text;
        EXPECT_EQ(sim.Word('D', 10), c.after);
    }

    // A bit set whose answer is lost.
    TOwned<TSetReset> bits(new TSetReset(nullptr, host));
    bits->ShowForDevice(0, 0);
    TUserInput::Retype(*bits->TxtBitOperand[0], "M17");
    TUserInput::Key(*bits, VK_RETURN);
    boxes.ClearLog();
    sim.Inject(lost);
    boxes.Answer(mrOk);
    TUserInput::Click(*bits->CmdSet[0]);
    sim.ClearFaults();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, inDoubt + "M17 may have changed.");
    EXPECT_TRUE(sim.Bit('M', 17));

    write.reset();
    bits.reset();
    sim.Stop();
    link.Network(0).ClosePort();
    SetIniFileNameOverride("");
    Headless().Reset();
}

} // namespace
