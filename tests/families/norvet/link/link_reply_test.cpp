// The reply check, the device field and the checks of what a loader sends.
#include "norvet_link_fixture.h"

#include "families/norvet/norvet_frame.h"
#include "families/norvet/norvet_link.h"

namespace {

using NorvetReplyTest = NorvetLinkTest;

int Verify(CNorvetSeriesPlc& plc, std::string reply)
{
    return plc.VerifyReply(reinterpret_cast<unsigned char*>(reply.data()), static_cast<unsigned>(reply.size()));
}

TEST_F(NorvetReplyTest, RepliesAreJudgedAndTheirErrorsCounted)
{
    std::string wrongCheck = NorvetFrame(kNorvetAck, "FF", "0123");
    wrongCheck[wrongCheck.size() - 2] ^= 1;
    const struct {
        std::string reply;
        int result;
        int slot;   // the counter that grows; -1: none
    } cases[] = {
        {NorvetFrame(kNorvetAck, "FF", "0123"), 1, -1},
        // A block check that does not match fails the reply.
        {wrongCheck, 0, kSlotSumCheck},
        {NorvetFrame(kNorvetAck, "01", "2x6"), 0, NgCodeSlot(12)},
        {NorvetFrame(kNorvetAck, "01", "2xA"), 0, NgCodeSlot(24)},
        {NorvetFrame(kNorvetNak, "01", "000"), 0, NgCodeSlot(31)},
        {NorvetFrame(kNorvetNak, "01", "004"), 0, NgCodeSlot(34)},
        {NorvetFrame('?', "FF", "0123"), 0, kSlotInvalidReply},
        {NorvetFrame(kNorvetAck, "FF", "5"), 0, kSlotInvalidReply},
        // An NG reply too short to hold its digit.
        {NorvetFrame(kNorvetAck, "FF", "2"), 0, kSlotInvalidReply},
        // Lines with no room for a block check, or without CR.
        {"\x06\r", 0, kSlotInvalidReply},
        {NorvetFrame(kNorvetAck, "FF", "0").substr(0, 6), 0, kSlotInvalidReply},
    };
    for (const auto& c : cases) {
        const auto before = Network().SnapshotErrorCounts();
        EXPECT_EQ(Verify(plc, c.reply), c.result) << c.reply;
        const auto after = Network().SnapshotErrorCounts();
        for (int slot = 1; slot < kCommErrorCounterCount; ++slot) {
            const int grew = after[static_cast<std::size_t>(slot)] - before[static_cast<std::size_t>(slot)];
            // An NG reply counts in its code's slot and in the slot of all NG replies.
            const bool counted = slot == c.slot || (slot == csNgReply && c.slot >= csFirstNgCode);
            EXPECT_EQ(grew, counted ? 1 : 0) << c.reply << " slot " << slot;
        }
    }
}

TEST_F(NorvetReplyTest, ZeroLengthMeansAZeroTerminatedReply)
{
    std::string reply = NorvetFrame(kNorvetAck, "FF", "0");
    EXPECT_EQ(plc.VerifyReply(reinterpret_cast<unsigned char*>(reply.data()), 0), 1);
}

TEST_F(NorvetReplyTest, OneToOnePortsAlwaysSendFF)
{
    plc.SetDeviceNumber(10);
    EXPECT_EQ(plc.NetGetDeviceNumber(), 0xFF);
    Network().GetCommunicationData().SetNetworkType(1);
    EXPECT_EQ(plc.NetGetDeviceNumber(), 10);
}

TEST_F(NorvetReplyTest, LoaderFramesAreChecked)
{
    // A loader block whose image holds zero bytes is taken by its length, not as a text.
    const std::string image("\x00\x0D\x00\x41", 4);
    const std::string block = NorvetFrame(kNorvetEnq, "FF", "0" + image);
    const auto* b = reinterpret_cast<const unsigned char*>(block.data());
    const auto n = static_cast<unsigned>(block.size());
    EXPECT_EQ(NorvetVerifyProgramData(0, b, n, n), 1);
    EXPECT_EQ(Count(csAllErrors), 0);

    EXPECT_EQ(NorvetVerifyProgramData(0, b, n - 1, n), 0);
    EXPECT_EQ(Count(kSlotInvalidReply), 1);
    std::string wrong = block;
    wrong[wrong.size() - 3] ^= 1;
    EXPECT_EQ(NorvetVerifyProgramData(0, reinterpret_cast<const unsigned char*>(wrong.data()), n, n), 0);
    EXPECT_EQ(Count(kSlotSumCheck), 1);
    const std::string badLead = NorvetFrame('?', "FF", "0" + image);
    EXPECT_EQ(NorvetVerifyProgramData(0, reinterpret_cast<const unsigned char*>(badLead.data()), n, n), 0);
    EXPECT_EQ(Count(kSlotInvalidReply), 2);
}

// A loader's request is accepted when it is the text expected after its device field, whole and
// with its block check; anything else is counted.
TEST_F(NorvetReplyTest, LoaderRequestsAreChecked)
{
    const std::string request = NorvetFrame(kNorvetEnq, "FF", "0Rp" + std::string(kNorvetAnySizeField));
    std::string wrongCheck = request;
    wrongCheck[wrongCheck.size() - 2] ^= 1;
    const auto length = static_cast<unsigned>(request.size());
    const struct {
        const char* what;
        std::string request;
        const char* expected;
        unsigned length;
        int result;
        int slot;   // the counter that grows; -1: none
    } cases[] = {
        {"the request expected", request, "Rp", length, 1, -1},
        {"another text", request, "RP", length, 0, kSlotInvalidReply},
        {"a text longer than the request", request, "Rp0123456789ABCDEF", length, 0, kSlotInvalidReply},
        {"a length the text does not have", request, "Rp", length + 1, 0, kSlotInvalidReply},
        {"a shorter length", request, "Rp", length - 1, 0, kSlotInvalidReply},
        {"a block check that does not match", wrongCheck, "Rp", length, 0, kSlotSumCheck},
        {"an acknowledgement", NorvetFrame(kNorvetAck, "FF", "0Rp" + std::string(kNorvetAnySizeField)), "Rp", length,
         0, kSlotInvalidReply},
    };
    for (const auto& c : cases) {
        const auto before = Network().SnapshotErrorCounts();
        EXPECT_EQ(plc.VerifyRequest(reinterpret_cast<const unsigned char*>(c.request.c_str()),
                                    reinterpret_cast<const unsigned char*>(c.expected), c.length),
                  c.result)
            << c.what;
        const auto after = Network().SnapshotErrorCounts();
        for (int slot = 1; slot < kCommErrorCounterCount; ++slot) {
            const int grew = after[static_cast<std::size_t>(slot)] - before[static_cast<std::size_t>(slot)];
            EXPECT_EQ(grew, slot == c.slot ? 1 : 0) << c.what << " slot " << slot;
        }
    }
}

} // namespace
