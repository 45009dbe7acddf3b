// The lines users have. A port that hands the PLC's answer over at once (a virtual serial port, a
// simulator on a pseudo-terminal without line time), and a line at its byte time read by a program
// that comes back late from its waits (a busy desktop, a laptop saving power, a virtual machine):
// a PLC that makes no fault has every read and write answered, none failed, none left in doubt. And
// a reply sent again by the line (a repeater, a radio modem) after the next request has begun is
// never taken for that request's answer where the line shows both.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "families/norvet/norvet_frame.h"
#include "plc/link/plc_network.h"
#include "sim/norvet_line_mix.h"
#include "sim/norvet_plc_sim.h"
#include "sim/pty_line.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"

// Named, so that its helpers stay apart from those of the other files of its batch.
namespace norvet_lines {
namespace {

using norvet_line_mix::Families;
using norvet_line_mix::kFirst;
using norvet_line_mix::kSecond;
using norvet_line_mix::PrepareMemory;
using norvet_line_mix::TFamily;

enum class TLine { kAtOnce, kLateReader };

const struct {
    const char* name;
    TLine line;
} kLines[] = {
    {"AtOnce", TLine::kAtOnce},
    {"LateReader", TLine::kLateReader},
};

// A PLC of the family on COM1 at 9600 baud, behind the line of the kind.
class TLineUnderTest {
public:
    TLineUnderTest(const TFamily& family, TLine kind) : link(1, "[COM1]\r\nBaudRate=9600\r\n", 0.05), sim(link.Far(0))
    {
        const std::string& device = link.Far(0).DevicePath();
        sim.SetFamily(family.family, family.lumivexType);
        if (kind == TLine::kAtOnce) {
            SetPseudoTerminalLineKind(device, TPtyLineKind::kAtOnce);
        } else {
            // Late by more than the whole answer's line time: all of it has come when the program
            // looks.
            sim.SetLineRate(9600);
            SetPseudoTerminalReaderLate(device, std::chrono::milliseconds(2));
        }
        PrepareMemory(sim);
        sim.SetBit('X', 3, true);
        sim.Start();
        plc = family.make();
        plc->SetComPort(0);
    }
    ~TLineUnderTest()
    {
        link.Network(0).ClosePort();
        sim.Stop();
    }

    TSimLink link;
    TNorvetPlcSim sim;
    std::unique_ptr<CNorvetSeriesPlc> plc;
    TScriptedMessageBoxes boxes;
};

struct TSession {
    int commands = 0, failed = 0, inDoubt = 0;
    std::vector<std::string> wrong;
};

// `commands` reads of two words and a bit, and writes of a word, in turn.
TSession RunFaultFree(TLineUnderTest& line, int commands)
{
    TSession session;
    CNorvetSeriesPlc& plc = *line.plc;
    for (int i = 0; i < commands; ++i) {
        ++session.commands;
        int result = 0;
        switch (i % 4) {
        case 0:
        case 1: {
            unsigned short word = 0;
            result = plc.ReadOneWordOperand(COperand(i % 4 == 0 ? "D0010" : "D0020"), word);
            if (result == 1 && word != (i % 4 == 0 ? kFirst : kSecond))
                session.wrong.push_back("command " + std::to_string(i) + " read " + std::to_string(word));
            break;
        }
        case 2: {
            unsigned short bit = 0;
            result = plc.ReadOneBitOperand(COperand("X0003"), bit);
            if (result == 1 && bit != 1)
                session.wrong.push_back("command " + std::to_string(i) + " read the bit as 0");
            break;
        }
        default: {
            const auto value = static_cast<unsigned short>(0x4000 + i);
            result = plc.WriteOneWordOperand(COperand("D0040"), value);
            if (result == 1 && line.sim.Word('D', 40) != value)
                session.wrong.push_back("command " + std::to_string(i) + " wrote nothing");
            break;
        }
        }
        if (result != 1)
            ++session.failed;
        if (line.link.Network(0).CommandInDoubt())
            ++session.inDoubt;
    }
    return session;
}

class FaultFreePlc : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    void Run(int commands)
    {
        const TFamily& family = Families()[static_cast<std::size_t>(std::get<0>(GetParam()))];
        TLineUnderTest line(family, kLines[std::get<1>(GetParam())].line);
        const TSession session = RunFaultFree(line, commands);
        EXPECT_EQ(session.failed, 0);
        EXPECT_EQ(session.inDoubt, 0);
        for (const std::string& what : session.wrong)
            ADD_FAILURE() << what;
        EXPECT_EQ(line.link.Network(0).GetErrorCount(0), 0);
    }
};

TEST_P(FaultFreePlc, EveryCommandIsAnsweredOnTheLine) { Run(120); }

// A program goes to the PLC and comes back whole, in binary: the transfer's request, its
// acknowledgement, the block asked for and the PLC's answer to the block.
TEST_P(FaultFreePlc, AProgramDownloadsAndUploadsWhole)
{
    const TFamily& family = Families()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    TLineUnderTest line(family, kLines[std::get<1>(GetParam())].line);
    const CByteArray image = family.family == TSimFamily::kLumivex ? LumivexSimImage(family.lumivexType, 300, 5)
                             : family.family == TSimFamily::kDravon ? DravonSimImage(2768, 5)
                                                                    : NorvetSimImage(0, 5);
    EXPECT_EQ(line.plc->ProgramDownload(1, 1, image, nullptr), 1);
    EXPECT_TRUE(line.sim.Program() == image);
    line.sim.SetProgram(image);
    std::unique_ptr<CByteArray> got(line.plc->ProgramUpload(1, 1, line.link.Folder().File("UPLOAD.COD"), nullptr));
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(*got == image);
    EXPECT_EQ(line.link.Network(0).GetErrorCount(0), 0);
}

const auto kEveryFamilyAndLine = ::testing::Combine(::testing::Range(0, static_cast<int>(Families().size())),
                                                    ::testing::Range(0, static_cast<int>(std::size(kLines))));
const auto kName = [](const auto& info) {
    return std::string(Families()[static_cast<std::size_t>(std::get<0>(info.param))].name) +
           kLines[std::get<1>(info.param)].name;
};

INSTANTIATE_TEST_SUITE_P(EveryFamilyAndLine, FaultFreePlc, kEveryFamilyAndLine, kName);

// The same a thousand commands long, apart from the quick runs.
class FaultFreePlcLong : public FaultFreePlc {};
TEST_P(FaultFreePlcLong, AThousandCommandsAreAnswered) { Run(1000); }
INSTANTIATE_TEST_SUITE_P(Slow, FaultFreePlcLong, kEveryFamilyAndLine, kName);

// Link-clock microseconds of `characters` characters at 9600 baud (11 bits each).
int Characters(double characters)
{
    return static_cast<int>(characters * 11.0e6 / 9600.0);
}

// A reply sent again by the line once the next request has begun, at a delay after that request's
// first byte: within the request (the PLC has not all of it yet), at its end, while the request's
// own answer comes, and after it. The read after it shows its own operand's value or fails, never
// the other's, and the line works at once afterwards, on a line that has shown a copy before and on
// one that has not. The PLC answers at its line time however late its thread runs: what the line
// shows is the PLC's doing, not the machine's.
struct TCopyDelay {
    double characters;
    bool knownToRepeat;
};

void ReadAfterACopy(const TFamily& family, const TCopyDelay& d, std::chrono::milliseconds plcThreadLate)
{
    SCOPED_TRACE(std::string(family.name) + " copy " + std::to_string(d.characters) + " characters after" +
                 (d.knownToRepeat ? ", line known to repeat" : ""));
    TSimLink link(1, "[COM1]\r\nBaudRate=9600\r\n", 0.05);
    TNorvetPlcSim sim(link.Far(0));
    sim.SetFamily(family.family, family.lumivexType);
    sim.SetLineRate(9600);
    sim.SetForgivenLag(std::chrono::seconds(10));
    sim.SetThreadLate(plcThreadLate);
    PrepareMemory(sim);
    sim.Start();
    const std::unique_ptr<CNorvetSeriesPlc> plc = family.make();
    plc->SetComPort(0);
    TScriptedMessageBoxes boxes;
    unsigned short word = 0;
    if (d.knownToRepeat) {
        // The line shows a copy right behind a reply first.
        sim.Inject({TNorvetSimFault::kDoubled});
        ASSERT_EQ(plc->ReadOneWordOperand(COperand("D0020"), word), 1);
        ASSERT_TRUE(link.Network(0).RepliesSentAgain());
    }
    TNorvetSimFault copied {TNorvetSimFault::kCopiedLater};
    copied.copyUs = Characters(d.characters);
    sim.Inject(copied);
    ASSERT_EQ(plc->ReadOneWordOperand(COperand("D0010"), word), 1);
    EXPECT_EQ(word, kFirst);
    word = 0;
    if (plc->ReadOneWordOperand(COperand("D0020"), word) == 1) {
        EXPECT_EQ(word, kSecond);
    }
    // A write after the copy: its acknowledgement cannot be told by its length only from
    // another write's.
    EXPECT_EQ(plc->WriteOneWordOperand(COperand("D0040"), 0x4141), 1);
    EXPECT_EQ(sim.Word('D', 40), 0x4141);
    word = 0;
    EXPECT_EQ(plc->ReadOneWordOperand(COperand("D0010"), word), 1);
    EXPECT_EQ(word, kFirst);
    sim.Stop();
    link.Network(0).ClosePort();
}

TEST(NorvetCopyAfterTheNextRequest, IsNeverTakenForItsAnswer)
{
    const TCopyDelay delays[] = {
        {0, true},   {0, false},  {1, false},  {1, true},   {2.5, false}, {2.5, true},
        {8, false},  {14, false}, {16, true},  {20, false}, {26, false},  {26, true},
    };
    for (const TFamily& family : Families())
        for (const TCopyDelay& d : delays)
            ReadAfterACopy(family, d, std::chrono::milliseconds(0));
}

// The same with the PLC's thread held up before each of its writes into the line (a busy machine),
// longer than the line's look right behind a line taken: the copy and the answer behind it are on
// the line together all the same, as the line shows them.
TEST(NorvetCopyAfterTheNextRequest, IsNeverTakenForItsAnswerWhenThePlcThreadComesLate)
{
    const TCopyDelay delays[] = {{0, true}, {2.5, false}, {14, false}, {26, true}};
    for (const TFamily& family : Families())
        for (const TCopyDelay& d : delays)
            ReadAfterACopy(family, d, std::chrono::milliseconds(10));
}

// A copy of a read's answer that comes while a write waits for its own: its length tells it, and
// the write's own answer is the one taken, a refusal too.
TEST(NorvetCopyAfterTheNextRequest, AnAnswerOfAnotherLengthIsLetPass)
{
    for (const TFamily& family : Families()) {
        SCOPED_TRACE(family.name);
        TSimLink link(1, "[COM1]\r\nBaudRate=9600\r\n", 0.05);
        TNorvetPlcSim sim(link.Far(0));
        sim.SetFamily(family.family, family.lumivexType);
        sim.SetLineRate(9600);
        sim.SetForgivenLag(std::chrono::seconds(10));
        PrepareMemory(sim);
        sim.Start();
        const std::unique_ptr<CNorvetSeriesPlc> plc = family.make();
        plc->SetComPort(0);
        TScriptedMessageBoxes boxes;
        for (const double characters : {0.0, 1.0}) {
            TNorvetSimFault copied {TNorvetSimFault::kCopiedLater};
            copied.copyUs = Characters(characters);
            sim.Inject(copied);
            unsigned short word = 0;
            ASSERT_EQ(plc->ReadOneWordOperand(COperand("D0010"), word), 1);
            // Refused: the copy of the read's acceptance is not the write's.
            EXPECT_EQ(plc->WriteOneWordOperand(COperand("D0030"), 0x1234), 0);
            EXPECT_EQ(sim.Word('D', 30), norvet_line_mix::kRefusedValue);
        }
        sim.Stop();
        link.Network(0).ClosePort();
    }
}

} // namespace
} // namespace norvet_lines
