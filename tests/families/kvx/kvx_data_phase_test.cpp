// The data phases of the Kvx line against a simulated PLC that executes whatever its line reads
// as: a download and the block writes take data after their "c". Where the link cannot tell
// whether the PLC took such a command (the echo of its CR missing, its "c" late or missing), it
// ends the phase the PLC may be in as it ends a cut one, so that nothing sent later is taken as
// data; where the phase is cut in its data, the fill that ends it leaves the PLC as the link says:
// a one-to-N block refused, a one-to-one block as the user asked, a program blank from where it
// stopped. The PLC's memory, program and run state are compared before, after the failure and
// after the next command.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/online/link_wait.h"
#include "families/kvx/kvx_frame.h"
#include "families/kvx/kvx_link.h"
#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_models.h"
#include "foundation/exceptions.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "plc/operand.h"
#include "platform/system/message_box.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"

// Named, so that its helpers stay apart from those of the other files of its batch.
namespace kvx_data_phase {
namespace {

constexpr int kStation = 7;

// Everything the PLC holds but whether it is in a data phase.
std::string Held(const TKvxPlcSim& sim)
{
    std::string s = sim.Snapshot();
    s.pop_back();
    return s;
}

std::string Difference(const std::string& before, const std::string& after)
{
    std::size_t at = 0;
    while (at < before.size() && at < after.size() && before[at] == after[at])
        ++at;
    auto near = [&](const std::string& s) { return at < s.size() ? s.substr(at, 16) : std::string("(end)"); };
    return "the PLC parts at " + std::to_string(at) + ": \"" + near(before) + "\" against \"" + near(after) + "\"";
}

int Caught(const std::function<int()>& run)
{
    try {
        return run();
    } catch (const CommunicationErrorException&) {
        return -1;
    }
}

class KvxDataPhaseTest : public ::testing::Test {
protected:
    KvxDataPhaseTest() : link(1, "", 0.02), sim(link.Far(0))
    {
        for (CKvxSeriesPlc* plc : {static_cast<CKvxSeriesPlc*>(&plain), static_cast<CKvxSeriesPlc*>(&blocks)}) {
            plc->SetComPort(0);
            plc->SetDeviceNumber(kStation);
        }
        sim.SetStation(kStation);
        sim.Start();
        code = link.Folder().File("new.cod");
        plain.WriteCodeFile(code, reinterpret_cast<const char*>(newProgram.data()),
                            static_cast<unsigned>(newProgram.size()));
        Reset();
    }
    ~KvxDataPhaseTest() override
    {
        sim.Stop();
        link.Network(0).ClosePort();
    }

    void UseMode(int mode)
    {
        link.Network(0).GetCommunicationData().SetNetworkType(static_cast<short>(mode));
        if (mode == kKvxOneToN) {
            ASSERT_EQ(plain.SelectDevice(kStation), 1);
        }
    }
    // What every command below may change, set to values none of them writes.
    void Reset()
    {
        sim.SetProgram(oldProgram);
        sim.SetWord('D', 20, 0x1111);
        sim.SetWord('D', 21, 0x2222);
        sim.SetWord('D', 300, 0x0707);
        sim.SetBit('M', 317, true);
        sim.SetRunning(true);
    }
    // The next command: a status read, which finds the PLC running.
    void ExpectTheNextCommandWorks()
    {
        EXPECT_EQ(plain.IsRunning(), 1) << "last request " << sim.LastRequest();
        EXPECT_FALSE(sim.InDataPhase());
    }

    TSimLink link;
    TKvxPlcSim sim;
    CJorvanA plain;
    CJorvanC blocks;
    std::string code;
    const CByteArray oldProgram = KvxSimImage(0, 21);
    const CByteArray newProgram = KvxSimImage(0, 22);
    TScriptedMessageBoxes boxes;
};

// --- A command that may have opened its data phase ----------------------------------------------

// A command that opens a data phase, and what ending that phase with its fill leaves in the PLC.
struct TPhaseCommand {
    const char* name;
    std::function<int(CJorvanA&, CJorvanC&, const std::string&)> run;
    // Applied to the simulated PLC: what the fill leaves once the phase was open, in each mode.
    std::function<void(TKvxPlcSim&, int mode)> filled;
    // Commands of as many characters the command sends first (an upload reads its head first).
    int framesBefore = 0;
};

const std::vector<TPhaseCommand>& PhaseCommands()
{
    static const std::vector<TPhaseCommand> commands = {
        {"Download",
         [](CJorvanA& a, CJorvanC&, const std::string& file) {
             return Caught([&] { return a.ProgramDownload(1, 1, TTempFolder::ReadBytes(file), nullptr); });
         },
         // No data check: the PLC stores the blank program bytes.
         [](TKvxPlcSim& sim, int) {
             CByteArray blank(sim.Program().size(), 0xFF);
             sim.SetProgram(blank);
         }},
        {"BlockWrite", [](CJorvanA& a, CJorvanC&, const std::string&) { return a.WriteDoubleWordOperand(0x12345678, COperand("D20")); },
         // One-to-one raw bytes have no check: the user's own bytes end the phase. One-to-N the
         // block is refused.
         [](TKvxPlcSim& sim, int mode) {
             if (mode == kKvxOneToOne) {
                 sim.SetWord('D', 20, 0x5678);
                 sim.SetWord('D', 21, 0x1234);
             }
         }},
        {"AreaBlockWrite", [](CJorvanA&, CJorvanC& c, const std::string&) { return c.WriteOperandBlock('D', 300, CByteArray {0x12, 0x34}); },
         [](TKvxPlcSim& sim, int mode) {
             if (mode == kKvxOneToOne)
                 sim.SetWord('D', 300, 0x3412);
         }},
        {"BitBlockWrite", [](CJorvanA&, CJorvanC& c, const std::string&) { return c.WriteBitOperandBlock('M', 317, CByteArray {0x01}, 1); },
         [](TKvxPlcSim&, int) {}},
        // The reads: what the PLC sends after its "c" is let pass, and changes nothing.
        {"UploadHead",
         [](CJorvanA& a, CJorvanC&, const std::string& file) {
             return a.ProgramUpload(1, 1, file + ".up", nullptr) ? 1 : -1;
         },
         [](TKvxPlcSim&, int) {}},
        {"Upload",
         [](CJorvanA& a, CJorvanC&, const std::string& file) {
             return a.ProgramUpload(1, 1, file + ".up", nullptr) ? 1 : -1;
         },
         [](TKvxPlcSim&, int) {}, 1},
        {"BlockRead", [](CJorvanA& a, CJorvanC&, const std::string&) { uint32_t v = 0; return a.ReadDoubleWordOperand(v, COperand("D20")); },
         [](TKvxPlcSim&, int) {}},
        {"AreaBlockRead", [](CJorvanA&, CJorvanC& c, const std::string&) {
             CByteArray bytes;
             return c.ReadOperandBlock('D', 300, bytes, 4);
         },
         [](TKvxPlcSim&, int) {}},
    };
    return commands;
}

class KvxDataPhaseDoubt : public KvxDataPhaseTest, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    int Mode() const { return std::get<1>(GetParam()); }
    const TPhaseCommand& Command() const { return PhaseCommands()[static_cast<std::size_t>(std::get<0>(GetParam()))]; }
};

TEST_P(KvxDataPhaseDoubt, NothingSentAfterItIsTakenAsData)
{
    UseMode(Mode());
    // Sent whole once, to know its frame.
    boxes.Answer(mrOk);
    const std::size_t before = sim.Requests().size();
    ASSERT_EQ(Command().run(plain, blocks, code), 1);
    ASSERT_GT(sim.Requests().size(), before);
    const int framesBefore = Command().framesBefore;
    const int frame = static_cast<int>(sim.Requests()[before].size()) * (framesBefore + 1);
    const bool download = std::string(Command().name) == "Download";

    struct TDoubt {
        const char* what;
        TKvxSimFault fault;
        bool opened;   // the PLC took the command and waits for the data
    };
    auto late = [&](int ms) {
        TKvxSimFault f {TKvxSimFault::kLate, '0', framesBefore};
        f.lateMs = ms;
        return f;
    };
    // (The echo of its CR lost, garbled or doubled the reply sorts out: kvx_write_doubt_test.)
    const TDoubt doubts[] = {
        {"its c late by 3 s", late(3000), true},
        {"its c late by 8 s", late(8000), true},
        {"its CR dropped with the frame", {TKvxSimFault::kMissingEcho, '0', frame - 1}, false},
        {"no c at all (the command was not taken)", {TKvxSimFault::kSilent, '0', framesBefore}, false},
    };
    for (const TDoubt& d : doubts) {
        SCOPED_TRACE(d.what);
        Reset();
        const std::string held = Held(sim);
        sim.Inject(d.fault);
        boxes.Answer(mrOk);
        EXPECT_EQ(Command().run(plain, blocks, code), -1);
        sim.ClearFaults();
        // The failure changed nothing yet; the PLC may wait for the data.
        EXPECT_TRUE(Held(sim) == held) << Difference(held, Held(sim));
        EXPECT_EQ(link.Network(0).ProgramCut(), download ? TProgramCut::kPossible : TProgramCut::kNone);

        // A PLC later than the whole next exchange's time-outs is still busy while that exchange
        // runs, and what it then sends may meet the one after: those fail until it has caught up,
        // and nothing of them is taken as data all the same. A try may work on the reply owed to
        // the try before, its own still to come: the next command waits until nothing is owed.
        if (d.fault.lateMs > 4000) {
            for (int tries = 0; tries < 3 && plain.IsRunning() != 1; ++tries) {
            }
            ASSERT_TRUE(link.WaitUntilFarEndCaughtUp(0)) << "last request " << sim.LastRequest();
        }
        ExpectTheNextCommandWorks();
        const std::string after = Held(sim);
        Reset();
        if (d.opened)
            Command().filled(sim, Mode());
        EXPECT_TRUE(after == Held(sim)) << Difference(Held(sim), after);
        // And the one after it.
        ExpectTheNextCommandWorks();
    }
}

std::string PhaseCommandName(const ::testing::TestParamInfo<std::tuple<int, int>>& info)
{
    return std::string(PhaseCommands()[static_cast<std::size_t>(std::get<0>(info.param))].name) +
           (std::get<1>(info.param) == kKvxOneToN ? "OneToN" : "OneToOne");
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, KvxDataPhaseDoubt,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(PhaseCommands().size())),
                                            ::testing::Values(kKvxOneToOne, kKvxOneToN)),
                         PhaseCommandName);

// A read whose "c" the link did not see sends its data all the same: at 1200 baud an 8 KB program
// takes far longer than the link waits for a quiet line after a lost reply. The next command lets
// it pass and works at once.
TEST(KvxReadInDoubt, AnUploadWhoseAnswerWasLostIsLetPassBeforeTheNextCommand)
{
    TSimLink link(1, "[COM1]\r\nBaudRate=1200\r\n", 0.02);
    TKvxPlcSim sim(link.Far(0));
    sim.SetLineRate(1200);
    sim.SetProgram(KvxSimImage(1, 31));
    sim.Start();
    CJorvanA plc;
    plc.SetComPort(0);
    // The head's command and the program's: the "c" of the second lost on the line.
    sim.Inject({TKvxSimFault::kLostReply, '0', 1});
    TScriptedMessageBoxes boxes;
    boxes.Answer(mrOk);
    EXPECT_EQ(plc.ProgramUpload(1, 1, link.Folder().File("up.cod"), nullptr), nullptr);
    sim.ClearFaults();
    sim.SetRunning(true);
    EXPECT_EQ(plc.IsRunning(), 1) << "last request " << sim.LastRequest();
    EXPECT_EQ(plc.IsRunning(), 1) << "last request " << sim.LastRequest();
    sim.Stop();
    link.Network(0).ClosePort();
}

// --- The fill of a phase cut in its data ----------------------------------------------------------

// How a data character is cut: the PLC took it (its echo lost or garbled on the line) or never had
// it (lost on its way).
struct TCutKind {
    const char* what;
    TKvxSimFault::Kind kind;
    int held;   // characters the PLC holds beyond those before the cut
};
constexpr TCutKind kTookIt {"its echo lost", TKvxSimFault::kLostEcho, 1};
constexpr TCutKind kGarbled {"its echo garbled", TKvxSimFault::kGarbledEcho, 1};
constexpr TCutKind kNeverHadIt {"lost on its way", TKvxSimFault::kLostCharacter, 0};

// A one-to-N block cut at any of its characters, whichever count the PLC holds: the fill makes the
// block's data check fail for both, so that the PLC refuses the block, and its memory stays as it
// was (a PLC that took the last character holds the block whole, and writes it). Among the blocks,
// some whose first fill that fails for the PLC that holds the characters before the cut passes for
// the one that took one more.
TEST_F(KvxDataPhaseTest, AOneToNBlockCutAnywhereIsRefusedWhateverThePlcHolds)
{
    UseMode(kKvxOneToN);
    const std::size_t before = sim.Requests().size();
    ASSERT_EQ(blocks.WriteOperandBlock('D', 300, CByteArray {0x01}), 1);
    ASSERT_GT(sim.Requests().size(), before);
    const int frame = static_cast<int>(sim.Requests()[before].size());
    // Every character of the shorter blocks; of the longer, the first, the one whose fill must
    // fail for both counts, and the last.
    const struct {
        CByteArray bytes;
        std::vector<int> cuts;
    } blocksCut[] = {
        {{0x20}, {0, 1, 2, 3}},
        {{0x96, 0xAE}, {0, 1, 2, 3, 4, 5}},
        {{118, 207, 176, 180}, {0, 5, 9}},
    };
    for (const auto& [bytes, cuts] : blocksCut) {
        const int characters = 2 * static_cast<int>(bytes.size()) + 2;
        for (const int at : cuts) {
            for (const TCutKind& kind : {kTookIt, kNeverHadIt}) {
                SCOPED_TRACE(std::to_string(bytes.size()) + " bytes cut at character " + std::to_string(at) + ", " +
                             kind.what);
                Reset();
                sim.SetWord('D', 301, 0x0808);
                std::string held = Held(sim);
                sim.Inject({kind.kind, '0', frame + at});
                EXPECT_EQ(blocks.WriteOperandBlock('D', 300, bytes), -1);
                sim.ClearFaults();
                ExpectTheNextCommandWorks();
                if (at + kind.held == characters) {
                    for (std::size_t k = 0; k < bytes.size(); ++k) {
                        const int d = 300 + static_cast<int>(k / 2);
                        const uint16_t w = sim.Word('D', d);
                        sim.SetWord('D', d, k % 2 ? static_cast<uint16_t>((w & 0x00FF) | bytes[k] << 8)
                                                  : static_cast<uint16_t>((w & 0xFF00) | bytes[k]));
                    }
                    held = Held(sim);
                }
                EXPECT_TRUE(Held(sim) == held) << Difference(held, Held(sim));
            }
        }
    }
}

// What a one-to-N download cut at `at` of its characters leaves once its fill has gone: the
// program's characters the PLC holds, then blank ones.
CByteArray CutProgram(const CByteArray& image, std::size_t held)
{
    CByteArray out(image.size());
    auto nibble = [&](std::size_t k) {
        return k < held ? (k % 2 == 0 ? image[k / 2] >> 4 : image[k / 2] & 0x0F) : 0x0F;
    };
    for (std::size_t i = 0; i < image.size(); ++i)
        out[i] = static_cast<unsigned char>(nibble(2 * i) << 4 | nibble(2 * i + 1));
    return out;
}

// A one-to-N download cut at its first and last characters, whichever count the PLC holds: the
// fill completes the program with blank bytes, exactly, and nothing sent later is taken as program.
TEST_F(KvxDataPhaseTest, AOneToNDownloadCutAnywhereEndsBlankWhateverThePlcHolds)
{
    UseMode(kKvxOneToN);
    const int frame = static_cast<int>(CKvxSeriesPlc::BuildDownloadCommand(2048, kKvxOneToN).size());
    const int characters = 2 * static_cast<int>(newProgram.size());
    struct TCut {
        int at;
        TCutKind kind;
    };
    const TCut cuts[] = {
        {0, kTookIt}, {0, kNeverHadIt}, {1, kTookIt}, {1, kNeverHadIt}, {characters - 2, kTookIt},
        {characters - 2, kNeverHadIt}, {characters - 1, kNeverHadIt},
        // The PLC that took the last character holds the program whole.
        {characters - 1, kGarbled},
    };
    for (const TCut& cut : cuts) {
        SCOPED_TRACE("cut at character " + std::to_string(cut.at) + ", " + cut.kind.what);
        Reset();
        sim.Inject({cut.kind.kind, '0', frame + cut.at});
        EXPECT_THROW(plain.ProgramDownload(1, 0, TTempFolder::ReadBytes(code), nullptr), CommunicationErrorException);
        sim.ClearFaults();
        EXPECT_EQ(link.Network(0).ProgramCut(), TProgramCut::kCertain);
        if (cut.at + cut.kind.held < characters) {
            EXPECT_EQ(sim.Program(), oldProgram);
        }
        ExpectTheNextCommandWorks();
        const CByteArray expected = CutProgram(newProgram, static_cast<std::size_t>(cut.at + cut.kind.held));
        const CByteArray program = sim.Program();
        const auto parted = std::mismatch(program.begin(), program.end(), expected.begin(), expected.end());
        EXPECT_TRUE(program == expected) << "the program parts from what the link sent at byte "
                                         << (parted.first - program.begin());
        ExpectTheNextCommandWorks();
    }
}

// A one-to-one download whose program loses a byte on its way: the PLC waits for one byte more and
// never answers. The link takes the data phase as left open and ends it before the next command
// with blank program bytes until the PLC shows it has left it: the PLC's program is the new one
// short of the byte lost with a blank byte at its end, which the port's network says is incomplete,
// and nothing of the commands after it is taken as program.
TEST_F(KvxDataPhaseTest, AOneToOneDownloadThatLostAByteIsEndedBeforeTheNextCommand)
{
    UseMode(kKvxOneToOne);
    for (const int at : {0, 1, 2, 100, 1023, 1500, 2046, 2047}) {
        SCOPED_TRACE("byte " + std::to_string(at) + " lost");
        Reset();
        const std::string held = Held(sim);
        sim.Inject({TKvxSimFault::kLostData, '0', 0, at});
        EXPECT_THROW(plain.ProgramDownload(1, 1, newProgram, nullptr), CommunicationErrorException);
        sim.ClearFaults();
        EXPECT_EQ(link.Network(0).ProgramCut(), TProgramCut::kCertain);
        EXPECT_TRUE(Held(sim) == held) << Difference(held, Held(sim));
        EXPECT_TRUE(sim.InDataPhase());

        ExpectTheNextCommandWorks();
        CByteArray incomplete(newProgram);
        incomplete.erase(incomplete.begin() + at);
        incomplete.push_back(0xFF);
        const CByteArray program = sim.Program();
        const auto parted = std::mismatch(program.begin(), program.end(), incomplete.begin(), incomplete.end());
        EXPECT_TRUE(program == incomplete) << "the program parts at byte " << (parted.first - program.begin());
        ExpectTheNextCommandWorks();
        sim.SetProgram(oldProgram);
        EXPECT_TRUE(Held(sim) == held) << Difference(held, Held(sim));
    }
    // A download after it goes through whole.
    EXPECT_EQ(plain.ProgramDownload(1, 1, newProgram, nullptr), 1);
    EXPECT_EQ(sim.Program(), newProgram);
}

// A one-to-one download whose "c" after the program was lost on the line: the PLC holds the new
// program whole and has left its data phase. Before the next command the link sends its fill only
// until the PLC echoes it, as a PLC outside its data phase does: a piece of it goes, not a whole
// program's length, and the program stays whole.
TEST_F(KvxDataPhaseTest, AFillThePlcEchoesStopsAfterItsFirstPiece)
{
    UseMode(kKvxOneToOne);
    const std::string held = Held(sim);
    sim.Inject({TKvxSimFault::kLostReply, '0', 1});
    EXPECT_THROW(plain.ProgramDownload(1, 1, newProgram, nullptr), CommunicationErrorException);
    sim.ClearFaults();
    // The PLC's state is read once it has read all that was written.
    ASSERT_TRUE(sim.AwaitReadAll());
    EXPECT_EQ(sim.Program(), newProgram);
    EXPECT_FALSE(sim.InDataPhase());
    const std::size_t before = sim.Requests().size();
    ExpectTheNextCommandWorks();
    const auto requests = sim.Requests();
    ASSERT_EQ(requests.size(), before + 2);
    // The fill the PLC echoed, ended by the line it refuses, then the status request.
    const std::string& ended = requests[before];
    EXPECT_EQ(ended.substr(ended.size() - (sizeof kKvxCutFrameEnd - 1)), kKvxCutFrameEnd);
    EXPECT_LT(ended.size(), newProgram.size() / 16) << "the fill went on after the PLC had echoed it";
    EXPECT_EQ(requests[before + 1], KvxCommandFrame(KvxCommand::kReadStatus, "", kKvxOneToOne));
    EXPECT_EQ(sim.Program(), newProgram);
    ExpectTheNextCommandWorks();
    ExpectTheNextCommandWorks();
    sim.SetProgram(oldProgram);
    EXPECT_TRUE(Held(sim) == held) << Difference(held, Held(sim));
}

// A one-to-one download that lost a byte leaves the Kvx PLC in its data phase, and the port is
// then used by a Norvet PLC (another program's window on the same port, the cable moved over): the
// fill that ends the Kvx phase is the Kvx PLC's alone. The Norvet PLC gets none of it and its
// reads work; once the Kvx PLC is back, its next command ends its phase with that fill and works,
// and its program is the one the box said it may be. The PLCs' memory, program and run state are
// read back before, after the download and after the commands that follow.
TEST_F(KvxDataPhaseTest, ACutPhaseIsEndedOnTheKvxPlcAloneWhenANorvetPlcSpeaksOnThePortMeanwhile)
{
    UseMode(kKvxOneToOne);
    const std::string held = Held(sim);
    sim.Inject({TKvxSimFault::kLostData, '0', 0, 700});
    EXPECT_THROW(plain.ProgramDownload(1, 1, newProgram, nullptr), CommunicationErrorException);
    sim.ClearFaults();
    EXPECT_TRUE(Held(sim) == held) << Difference(held, Held(sim));
    EXPECT_TRUE(sim.InDataPhase());

    // The Kvx PLC off the port, a Norvet PLC on it.
    sim.Stop();
    TNorvetPlcSim norvet(link.Far(0));
    norvet.SetWord('D', 10, 0x1111);
    norvet.SetWord('D', 20, 0x2222);
    norvet.SetRunning(true);
    norvet.Start();
    CNorvet norvetPlc;
    norvetPlc.SetComPort(0);
    for (const auto& [operand, value] : {std::pair {"D0010", 0x1111}, std::pair {"D0020", 0x2222}, std::pair {"D0010", 0x1111}}) {
        unsigned short word = 0;
        EXPECT_EQ(norvetPlc.ReadOneWordOperand(COperand(operand), word), 1) << "last request " << norvet.LastRequest();
        EXPECT_EQ(word, value) << operand;
    }
    for (const std::string& request : norvet.Requests())
        EXPECT_EQ(request.find(static_cast<char>(kKvxBlankProgramByte)), std::string::npos)
            << "the Norvet PLC was sent the Kvx PLC's fill";
    EXPECT_EQ(norvet.Word('D', 10), 0x1111);
    EXPECT_EQ(norvet.Word('D', 20), 0x2222);
    EXPECT_TRUE(norvet.Running());
    norvet.Stop();

    // The Kvx PLC back: it still waits for the rest of its program.
    EXPECT_TRUE(sim.InDataPhase());
    sim.Start();
    ExpectTheNextCommandWorks();
    CByteArray incomplete(newProgram);
    incomplete.erase(incomplete.begin() + 700);
    incomplete.push_back(0xFF);
    const CByteArray program = sim.Program();
    const auto parted = std::mismatch(program.begin(), program.end(), incomplete.begin(), incomplete.end());
    EXPECT_TRUE(program == incomplete) << "the program parts at byte " << (parted.first - program.begin());
    ExpectTheNextCommandWorks();
    ExpectTheNextCommandWorks();
    sim.SetProgram(oldProgram);
    EXPECT_TRUE(Held(sim) == held) << Difference(held, Held(sim));
}

// The user presses Cancel in the wait window once a block is on its way; notes whether a wait
// showed the end of the cut transfer, and when.
class TCancelOnSend : public ILinkWaitWindow {
public:
    TCancelOnSend() { SetLinkWaitWindow(this); }
    ~TCancelOnSend() override
    {
        SetLinkWaitWindow(nullptr);
        ClearLinkCancel();
    }
    void Waiting(const TLinkWaitState& state) override
    {
        if (armed && state.kind == TLinkWaitKind::Send && !state.endingCutTransfer) {
            armed = false;
            CancelLinkExchange();
        }
        if (state.endingCutTransfer && !endingShown) {
            endingShown = true;
            endingText = LinkWaitText(state);
        }
    }
    bool armed = false;
    bool endingShown = false;
    std::string endingText;
};

// A one-to-one block write cancelled while its bytes go: the PLC, left taking raw bytes, is given
// the rest of the user's bytes (a raw block has no check: whatever ends it is written), and the
// next command works. What the PLC holds is the block as the user asked for it; the wait meanwhile
// says what it does.
TEST(KvxCutRawBlock, ACancelledBlockEndsWithTheUsersBytesForExactlyWhatWasOwed)
{
    // 1200 baud on a fifth of real time: 200 bytes take a third of a second, long enough to cancel
    // in.
    TSimLink link(1, "[COM1]\r\nBaudRate=1200\r\n", 0.2);
    TKvxPlcSim sim(link.Far(0));
    sim.SetLineRate(1200);
    sim.Start();
    CJorvanC plc;
    plc.SetComPort(0);
    for (const std::size_t count : {std::size_t {120}, std::size_t {200}}) {
        SCOPED_TRACE(count);
        CByteArray bytes(count);
        for (std::size_t i = 0; i < count; ++i)
            bytes[i] = static_cast<unsigned char>(0x11 + 7 * i);
        for (int d = 300; d < 400; ++d)
            sim.SetWord('D', d, 0x5A5A);
        TCancelOnSend wait;
        wait.armed = true;
        EXPECT_EQ(plc.WriteOperandBlock('D', 300, bytes), -1);
        ClearLinkCancel();
        const std::size_t owed = link.Network(0).EchoedPhaseRest().size();
        EXPECT_LE(owed, count);
        EXPECT_FALSE(wait.endingShown);

        sim.SetRunning(true);
        EXPECT_EQ(plc.IsRunning(), 1) << "last request " << sim.LastRequest();
        EXPECT_FALSE(sim.InDataPhase());
        EXPECT_TRUE(link.Network(0).EchoedPhaseRest().empty());
        if (owed > 20) {
            EXPECT_TRUE(wait.endingShown);
            EXPECT_EQ(wait.endingText, "Ending the interrupted transfer on COM1");
        }
        for (std::size_t k = 0; k < 200; ++k) {
            const uint16_t word = sim.Word('D', 300 + static_cast<int>(k / 2));
            const auto got = static_cast<uint8_t>(k % 2 ? word >> 8 : word & 0xFF);
            const uint8_t want = k < count ? bytes[k] : 0x5A;
            if (got != want) {
                ADD_FAILURE() << "byte " << k << " of the block is " << int(got) << ", not " << int(want) << " ("
                              << owed << " of " << count << " bytes owed at the cancel)";
                break;
            }
        }
    }
    sim.Stop();
    link.Network(0).ClosePort();
}

} // namespace
} // namespace kvx_data_phase
