// The JorvanC block and forced-I/O commands against the simulated PLC, in both link modes.
#include "kvx_link_fixture.h"

#include "foundation/messages.h"
#include "plc/operand.h"

namespace {

// Each test drives the PLC object through its block, single-operand or force calls, then judges
// the outcome by the return value, the simulator's memory or force table, and the frames the
// simulator logged. The base fixture starts the simulator and, in one-to-N mode, selects the
// station before the test body runs, so Sent() removes that first frame and Frame() builds the
// expected text for the current mode. The test that expects no traffic compares frame counts
// instead.
class JorvanCTest : public KvxLinkTestOf<CJorvanC> {
protected:
    // The frame of the link mode: the one-to-one letter, the parameters and CR, or the one-to-N
    // letter with the check characters.
    std::string Frame(char letter, const std::string& parameters) const
    {
        return KvxCommandFrame(letter, parameters, GetParam());
    }
    // What the simulator took in since the station selection.
    std::vector<std::string> Sent() const
    {
        auto frames = sim.Requests();
        // SetUp selects a station only in one-to-N mode, so only there is a frame dropped, and
        // both modes can index from 0. Erasing begin() of an empty vector would be undefined.
        if (OneToN() && !frames.empty())
            frames.erase(frames.begin());
        return frames;
    }
};

TEST_P(JorvanCTest, FramesOfTheBlockCommands)
{
    // The bit M17 on: area M ("4="), linear address 15, one bit, then the data byte.
    ASSERT_EQ(plc.WriteOneBitOperand(COperand("M17"), 1), 1);
    EXPECT_TRUE(sim.Bit('M', 17));
    // D100 as a word: area D ("44"), address 100, two bytes, low byte first.
    sim.SetWord('D', 100, 0x1234);
    unsigned short word = 0;
    ASSERT_EQ(plc.ReadWordOperand(word, COperand("D100")), 1);
    EXPECT_EQ(word, 0x1234);
    // D10 written as a word: the two bytes low byte first.
    ASSERT_EQ(plc.WriteWordOperand(0xBEEF, COperand("D10")), 1);
    EXPECT_EQ(sim.Word('D', 10), 0xBEEF);
    ASSERT_EQ(plc.ReleaseAllForcedPoints(), 1);

    const auto sent = Sent();
    ASSERT_EQ(sent.size(), OneToN() ? 4u : 6u);   // one-to-one data is logged as it came
    // Each parameter character carries one hex digit as 0x30 plus its value, so '=' is 13 and '?'
    // is 15. Thus "4=" is 0x4D, the letter M, "000?" is address 1 * 8 + 7 = 15 for M17, and "0001"
    // is the count of one bit.
    EXPECT_EQ(sent[0], Frame('L', "54=000?0001"));
    if (OneToN()) {
        EXPECT_EQ(sent[1], Frame('M', "44400640002"));
        EXPECT_EQ(sent[2], Frame('L', "444000:0002"));
        EXPECT_EQ(sent[3], Frame('L', "80"));
    } else {
        // Spelled out in bytes, so the letter, the digit coding and the closing CR are checked
        // without relying on KvxCommandFrame.
        EXPECT_EQ(sent[0], std::string("\x4C\x35\x34\x3D\x30\x30\x30\x3F\x30\x30\x30\x31\x0D"));
        EXPECT_EQ(sent[1], std::string(1, '\x01'));
        EXPECT_EQ(sent[2], Frame('M', "44400640002"));
        EXPECT_EQ(sent[3], Frame('L', "444000:0002"));
        EXPECT_EQ(sent[4], "\xEF\xBE");
        EXPECT_EQ(sent[5], "\x4C\x38\x30\x0D");
    }
    EXPECT_EQ(Network().GetErrorCount(static_cast<unsigned char>(csAllErrors)), 0);
}

TEST_P(JorvanCTest, OneToNBlockReadCarriesItsCheckAndJudgesTheData)
{
    if (!OneToN())
        GTEST_SKIP() << "the data check belongs to the one-to-N form";
    CByteArray bytes;
    ASSERT_EQ(plc.ReadOperandBlock('M', 0, bytes, 1), 1);
    // The letter ']' is 'M' plus 0x10. The check 16 equals the hex sum of the parameter digits: 4
    // + 4 + 13 + 1 = 22 = 0x16.
    EXPECT_EQ(TNorvetSimLog::LastOf(Sent()), std::string("]44=0000000116\r"));
    sim.Inject({TKvxSimFault::kBadBlockCheck});
    bytes.clear();
    EXPECT_EQ(plc.ReadOperandBlock('D', 0, bytes, 4), -1);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(Count(ceSumCheckMismatch), 1);
}

TEST_P(JorvanCTest, LimitsAndUnknownAreasSendNothing)
{
    // In one-to-N mode the station selection is already logged, so the test compares with this
    // count and not with zero.
    const std::size_t before = sim.Requests().size();
    CByteArray bytes;
    EXPECT_EQ(plc.ReadOperandBlock('D', 0, bytes, 201), -1);
    // Nine bytes hold 72 bits, so it is the count of 65 that is refused here; in the next call 9
    // bits need two bytes and only one is given.
    EXPECT_EQ(plc.WriteBitOperandBlock('M', 0, CByteArray(9, 0), 65), 0);
    EXPECT_EQ(plc.WriteBitOperandBlock('M', 0, CByteArray(1, 0), 9), 0);
    EXPECT_EQ(plc.WriteOperandBlock('D', 0, CByteArray(201, 0)), 0);
    EXPECT_EQ(plc.ReadOperandBlock('E', 0, bytes, 1), -1);
    EXPECT_EQ(plc.WriteBitOperandBlock('D', 0, CByteArray(1, 0), 1), -1);
    EXPECT_EQ(plc.ForcePoint('R', 0, 1), -1);
    // A frame still on its way would escape the count, so the simulator has to catch up first.
    ASSERT_TRUE(sim.AwaitReadAll());
    EXPECT_EQ(sim.Requests().size(), before);
}

TEST_P(JorvanCTest, SingleOperandsGoThroughTheBlocks)
{
    // The monitor's units: bit, byte, word, double word.
    sim.SetBit('Q', 7, true);
    unsigned long value = 0;
    ASSERT_EQ(plc.ReadOperand(1, COperand("Q7"), value), 1);
    EXPECT_EQ(value & 1, 1u);
    sim.SetBit('I', 21, true);
    ASSERT_EQ(plc.ReadOperand(2, COperand("I20"), value), 1);
    // I20 to I27 share the byte, and I21 is its bit 1, hence 0x02.
    EXPECT_EQ(value, 0x02u);
    sim.SetWord('D', 20, 0x5678);
    sim.SetWord('D', 21, 0x1234);
    ASSERT_EQ(plc.ReadOperand(11, COperand("D20"), value), 1);
    EXPECT_EQ(value, 0x12345678u);
    ASSERT_EQ(plc.WriteOperand(11, COperand("D30"), 0xCAFEF00Du), 1);
    EXPECT_EQ(sim.Word('D', 30), 0xF00D);
    EXPECT_EQ(sim.Word('D', 31), 0xCAFE);
    ASSERT_EQ(plc.WriteOperand(3, COperand("H5"), 0x0102), 1);
    EXPECT_EQ(sim.Word('H', 5), 0x0102);
    ASSERT_EQ(plc.WriteOneBitOperand(COperand("R12"), 1), 1);
    EXPECT_TRUE(sim.Bit('R', 12));
    ASSERT_EQ(plc.WriteOneBitOperand(COperand("M17"), 1), 1);
    ASSERT_EQ(plc.WriteOneBitOperand(COperand("M17"), 0), 1);
    EXPECT_FALSE(sim.Bit('M', 17));
    // The neighbours of a written bit stay as they were.
    sim.SetBit('M', 16, true);
    ASSERT_EQ(plc.WriteOneBitOperand(COperand("M17"), 1), 1);
    EXPECT_TRUE(sim.Bit('M', 16));
}

TEST_P(JorvanCTest, ForcedPointsAreFoundForcedAndReleased)
{
    ASSERT_EQ(plc.ForcePoint('I', 17, 1), 1);
    ASSERT_EQ(plc.ForcePoint('Y', 7, 0), 1);
    ASSERT_EQ(plc.ForcePoint('M', 317, 1), 1);
    ASSERT_EQ(sim.Forced().size(), 3u);
    // The last digit is octal and the rest counts groups of eight: I17 is 1 * 8 + 7 = 15, and M317
    // is 31 * 8 + 7 = 255 = 0xFF.
    EXPECT_EQ(sim.Forced()[0].address, 15);
    EXPECT_EQ(sim.Forced()[2].address, 0xFF);

    bool found = false;
    std::string point;
    int state = -1;
    ASSERT_EQ(plc.FindFirstForcedPoint(found, point, state), 1);
    EXPECT_TRUE(found);
    EXPECT_EQ(point, "I17");
    EXPECT_EQ(state, 1);
    found = false;
    // The search resumes at the last number plus one. 18 is not octal but still works as 1 * 8 + 8
    // = 16, and with no input forced from there on, the search moves on to the outputs.
    ASSERT_EQ(plc.FindNextForcedPoint('I', 18, state, point, found, 2), 1);
    EXPECT_EQ(point, "Q7");
    EXPECT_EQ(state, 0);
    found = false;
    ASSERT_EQ(plc.FindNextForcedPoint('Q', 8, state, point, found, 2), 1);
    EXPECT_EQ(point, "M317");   // address 0x00FF
    found = false;
    // M320 would be address 32 * 8 = 256, one above 0xFF.
    EXPECT_EQ(plc.FindNextForcedPoint('M', 320, state, point, found, 2), -1);
    EXPECT_FALSE(found);
    EXPECT_EQ(Sent()[3], Frame('M', "65800002"));

    // Address 0x00FF in the input and output areas: I317 and Q317.
    sim.SetForced('X', 0xFF, true);
    sim.SetForced('Y', 0xFF, true);
    found = false;
    ASSERT_EQ(plc.FindNextForcedPoint('I', 20, state, point, found, 2), 1);
    EXPECT_EQ(point, "I317");
    ASSERT_EQ(plc.FindNextForcedPoint('Q', 10, state, point, found, 2), 1);
    EXPECT_EQ(point, "Q317");
    ASSERT_EQ(plc.ReleaseForcedPoint('X', 317), 1);
    ASSERT_EQ(plc.ReleaseForcedPoint('Y', 317), 1);

    ASSERT_EQ(plc.ReleaseForcedPoint('Q', 7), 1);
    EXPECT_EQ(sim.Forced().size(), 2u);
    ASSERT_EQ(plc.ReleaseAllForcedPoints(), 1);
    EXPECT_TRUE(sim.Forced().empty());

    // A table of fifty points, searched as the force editor searches it.
    for (int k = 0; k < 50; ++k)
        sim.SetForced(k < 20 ? 'X' : k < 35 ? 'Y' : 'M', 3 * k, k % 2 != 0);
    int listed = 0;
    found = false;
    plc.FindFirstForcedPoint(found, point, state);
    // The cap of 60 ends the loop if the search goes round in circles, and found is cleared before
    // each call so that a stale true cannot keep it going.
    while (found && listed < 60) {
        ++listed;
        found = false;
        plc.FindNextForcedPoint(point[0], std::stoi(point.substr(1)) + 1, state, point, found, 2);
    }
    EXPECT_EQ(listed, 50);
    // The last point is k = 49 at address 147, which is 18 * 8 + 3 and so M183.
    EXPECT_EQ(point, "M" + std::to_string((3 * 49 / 8) * 10 + 3 * 49 % 8));
}

TEST_P(JorvanCTest, APortThatCannotBeOpenedIsReported)
{
    Network().ClosePort();
    Network().GetCommunicationData().SetDevice(link.Folder().File("no-such-tty"));
    CByteArray bytes;
    EXPECT_EQ(plc.ReadOperandBlock('D', 0, bytes, 2), -1);
    EXPECT_EQ(plc.WriteOperandBlock('D', 0, CByteArray(2, 0)), 0);
    EXPECT_EQ(boxes.Count(), 0u);

    // The two block calls above fail without a box. The five calls below ask once each, so five
    // answers are queued, and all seven failures reach the counter.
    boxes.Answer(1).Answer(1).Answer(1).Answer(1).Answer(1);
    EXPECT_EQ(plc.WriteBitOperandByArea('M', 17, 1), 0);
    bool found = false;
    std::string point;
    int state = 0;
    EXPECT_EQ(plc.FindFirstForcedPoint(found, point, state), 0);
    EXPECT_EQ(plc.ForcePoint('I', 0, 1), 0);
    EXPECT_EQ(plc.ReleaseForcedPoint('I', 0), 0);
    EXPECT_EQ(plc.ReleaseAllForcedPoints(), 0);
    ASSERT_EQ(boxes.Count(), 5u);
    for (const TMessageBoxRequest& box : boxes.Log()) {
        EXPECT_EQ(box.bitmapId, kMessageBitmapQuestion);
        EXPECT_EQ(box.caption, "Write One Bit Operand");
        EXPECT_EQ(box.heading, "Write One Bit Operand Failed");
        EXPECT_EQ(box.text, "Unable to open COM1");
        EXPECT_EQ(box.helpContext, 127);
    }
    EXPECT_EQ(Count(ceCannotOpenPort), 7);
}

INSTANTIATE_TEST_SUITE_P(Modes, JorvanCTest, ::testing::Values(kKvxOneToOne, kKvxOneToN), LinkModeName);

} // namespace
