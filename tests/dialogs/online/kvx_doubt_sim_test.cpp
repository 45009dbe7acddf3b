// What the boxes say where a one-to-one Kvx exchange leaves the PLC's state in doubt, through the
// dialogs as the user works them, against the simulated Kvx PLC: a point write or a bit set whose
// "c" was lost says that the operand may have changed (a refused one, that the PLC did not take
// it); a download whose program lost a byte on the line says that the PLC's program is now
// incomplete, and the next command works.
#include <gtest/gtest.h>

#include <algorithm>

#include "dialogs/online/operand_write.h"
#include "dialogs/online/set_reset.h"
#include "download_test_support.h"
#include "families/kvx/kvx_models.h"
#include "foundation/resource_strings.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "platform/system/message_box.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "sim/kvx_plc_sim.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"
#include "support/settings_file.h"
#include "write_dialog_host.h"

namespace {

class KvxDoubtSim : public ::testing::Test {
protected:
    KvxDoubtSim() : link(1, "", 0.02), sim(link.Far(0))
    {
        Headless().Reset();
        SetIniFileNameOverride(link.IniFile());
        plc.SetComPort(0);
        host.plc = &plc;
        sim.Start();
    }
    ~KvxDoubtSim() override
    {
        sim.Stop();
        link.Network(0).ClosePort();
        SetIniFileNameOverride("");
        Headless().Reset();
    }

    TSimLink link;
    TKvxPlcSim sim;
    CJorvanC plc;
    TWriteDialogHost host;
    TScriptedMessageBoxes boxes;
};

TEST_F(KvxDoubtSim, AWriteWithoutItsAnswerSaysTheOperandMayHaveChanged)
{
    const std::string& inDoubt = kWriteInDoubt;
    TOwned<TOperandWrite> write = OpenWordWrite(host, "D10");
    auto enter = [&](const std::string& value) { EnterWordValue(*write, value); };
    sim.SetWord('D', 10, 0x0A0A);
    // The "c" after the data is lost: the PLC wrote them, and nothing said so.
    sim.Inject({TKvxSimFault::kLostReply, '0', 1});
    boxes.Answer(mrOk);
    enter("258");
    sim.ClearFaults();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, inDoubt + "D10 may have changed.");
    EXPECT_EQ(boxes.Last().owner, write.get());
    EXPECT_EQ(sim.Word('D', 10), 258);
    // The link ends what the PLC may still take before the next command, which works.
    sim.SetRunning(true);
    EXPECT_EQ(plc.IsRunning(), 1);
    // A write the PLC refuses is said as refused.
    boxes.ClearLog();
    sim.Inject({TKvxSimFault::kNegative, '2'});
    boxes.Answer(mrOk);
    enter("7");
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "The PLC did not take the new value of D10.");
    EXPECT_EQ(sim.Word('D', 10), 258);

    // A bit set whose "c" is lost before its data: the link ends the data phase with the user's own
    // bit, and the box says the bit may have changed.
    TOwned<TSetReset> bits(new TSetReset(nullptr, host));
    bits->ShowForDevice(0, 0);
    TUserInput::Retype(*bits->TxtBitOperand[0], "M17");
    TUserInput::Key(*bits, VK_RETURN);
    boxes.ClearLog();
    sim.Inject({TKvxSimFault::kLostReply});
    boxes.Answer(mrOk);
    TUserInput::Click(*bits->CmdSet[0]);
    sim.ClearFaults();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, inDoubt + "M17 may have changed.");
    sim.SetRunning(true);
    EXPECT_EQ(plc.IsRunning(), 1);
    EXPECT_TRUE(sim.Bit('M', 17));
    EXPECT_FALSE(sim.InDataPhase());
}

// A byte of the program is lost on the line: the PLC waits for one more and never answers. The box
// says that the PLC did not answer and that its program is now incomplete; the next command first
// ends the data phase, and works.
TEST_F(KvxDoubtSim, ADownloadThatLostAByteSaysTheProgramIsIncomplete)
{
    CJorvanA jorvan;
    jorvan.SetComPort(0);
    TDownloadTarget target(jorvan, KvxSimImage(0, 13));
    const CByteArray old = KvxSimImage(0, 12);
    sim.SetProgram(old);
    sim.Inject({TKvxSimFault::kLostData, '0', 0, 0, 700});
    boxes.Answer(mrOk);
    ExpectBinaryDownload();
    RunProgramDownload(nullptr, target.host);
    sim.ClearFaults();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, LoadResString(97) + "\n\n" + LoadResString(9934));
    EXPECT_EQ(sim.Program(), old);
    EXPECT_TRUE(sim.InDataPhase());

    sim.SetRunning(true);
    EXPECT_EQ(jorvan.IsRunning(), 1) << "last request " << sim.LastRequest();
    EXPECT_FALSE(sim.InDataPhase());
    CByteArray incomplete(target.window.code);
    incomplete.erase(incomplete.begin() + 700);
    incomplete.push_back(0xFF);
    EXPECT_EQ(sim.Program(), incomplete);
    EXPECT_EQ(jorvan.IsRunning(), 1) << "last request " << sim.LastRequest();
}

} // namespace
