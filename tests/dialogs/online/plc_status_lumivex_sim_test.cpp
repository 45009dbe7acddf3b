// The PLC status window against the simulated Lumivex PLC: the type from the fourth status
// character, scan times in whole milliseconds, presets cleared for timers and counters and
// confirmed with the Confirm button.
#include "families/tesrin/tesrin.h"
#include "status_sim_fixture.h"

namespace {

class PlcStatusLumivexSim : public TStatusSimFixture<CTesrin> {
protected:
    PlcStatusLumivexSim() : TStatusSimFixture(TSimFamily::kLumivex, CTesrin::Lumivex24) {}
};

TEST_F(PlcStatusLumivexSim, RefreshShowsTheLumivexFields)
{
    ASSERT_NE(window, nullptr);
    sim.SetRunning(true);
    sim.SetScanTime(18, 0, 52, 0);
    sim.SetProtection('1', 0);
    Refresh();
    EXPECT_EQ(window->LblRunStop->Caption(), "Running");
    EXPECT_EQ(window->LblTimCntChanged->Caption(), "Unchanged");
    EXPECT_EQ(window->LblProtectStatus->Caption(), "Write Protected");
    EXPECT_EQ(window->LblPlcType->Caption(), "LMZ-A24");
    EXPECT_EQ(window->LblScanTime->Caption(), "18");
    EXPECT_FALSE(window->CmdConfirm->Enabled());
}

TEST_F(PlcStatusLumivexSim, ChangedPresetsAreConfirmedOrCleared)
{
    sim.SetTimerCounterStatus('T', 3, 0x01);
    Refresh();
    EXPECT_EQ(window->LblTimCntChanged->Caption(), "Changed");
    ASSERT_TRUE(window->CmdConfirm->Enabled());
    TUserInput::Click(*window->CmdConfirm);
    EXPECT_EQ(sim.PresetConfirmations(), 1);
    EXPECT_EQ(Sent("0WQ00000200"), 1);
    Refresh();
    EXPECT_EQ(window->LblTimCntChanged->Caption(), "Unchanged");
    EXPECT_FALSE(window->CmdConfirm->Enabled());

    sim.SetTimerCounterStatus('C', 4, 0x01);
    TUserInput::Click(*window->CmdTimCntClear);
    EXPECT_EQ(Sent("0CT"), 1);
    EXPECT_EQ(Sent("0CC"), 1);
    EXPECT_EQ(sim.TimerCounterStatus('C', 4), 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

} // namespace
