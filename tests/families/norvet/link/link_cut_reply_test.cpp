// A reply of the simulated PLC cut before its status, its block check made right: the command
// fails and the reply is counted as invalid. On a one-to-one port the block check of such a reply
// is "06", whose first character would read as the status of success.
#include "norvet_link_fixture.h"

#include <functional>

#include "families/norvet/norvet_frame.h"

namespace {

using NorvetCutReplyTest = NorvetLinkTest;

TEST_F(NorvetCutReplyTest, AReplyCutBeforeItsStatusFailsTheCommand)
{
    ASSERT_EQ(NorvetFrame(kNorvetAck, "FF", ""), std::string("\x06" "FF06\r"));
    const struct {
        const char* what;
        std::function<int(CNorvet&)> command;
    } commands[] = {
        {"Run", [](CNorvet& p) { return p.SetStartControlRelay(); }},
        {"Stop", [](CNorvet& p) { return p.ResetStartControlRelay(); }},
        {"a bit written", [](CNorvet& p) { return p.WriteOneBitOperand(COperand("Y0003"), 1); }},
        {"the status read", [](CNorvet& p) {
             char status[kNorvetStatusTextSize] = {};
             return p.ReadStatus(status);
         }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.what);
        sim.ClearFaults();
        TNorvetSimFault cut;
        cut.kind = TNorvetSimFault::kNoText;
        cut.times = -1;
        sim.Inject(cut);
        const int invalid = Count(kSlotInvalidReply);
        const std::size_t requests = sim.Requests().size();
        EXPECT_NE(c.command(plc), 1);
        EXPECT_EQ(Count(kSlotInvalidReply), invalid + 1);
        ASSERT_TRUE(sim.AwaitReadAll());
        EXPECT_EQ(sim.Requests().size(), requests + 1) << "a reply came: the request is not sent again";
        // The same command with the whole reply succeeds.
        sim.ClearFaults();
        EXPECT_EQ(c.command(plc), 1);
    }
}

} // namespace
