// What the boxes say where a one-to-one Kvx exchange leaves the PLC's state in doubt, through the
// dialogs as the user works them, against the simulated Kvx PLC: a point write or a bit set whose
// "c" was lost says that the operand may have changed (a refused one, that the PLC did not take
// it); a download whose program lost a byte on the line says that the PLC's program is now
// incomplete, and the next command works.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>
#include <vector>

#include "support/line_settle.h"
#include "dialogs/online/operand_write.h"
#include "dialogs/online/set_reset.h"
#include "download_test_support.h"
#include "families/kvx/kvx_models.h"
#include "plc/operand.h"
#include "foundation/resource_strings.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "platform/system/message_box.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "sim/kvx_plc_sim.h"
#include "sim/pty_line.h"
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
    // The "c" after the data is lost: the PLC wrote them, and the link reads D10 back to find
    // that it holds what was asked: the write is done, and no box says otherwise.
    sim.Inject({TKvxSimFault::kLostReply, '0', 1});
    enter("258");
    sim.ClearFaults();
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(sim.Word('D', 10), 258);
    EXPECT_FALSE(sim.InDataPhase());
    sim.SetRunning(true);
    EXPECT_EQ(OnLine<int>([&] { return plc.IsRunning(); }), 1);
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
    EXPECT_EQ(OnLine<int>([&] { return plc.IsRunning(); }), 1);
    EXPECT_TRUE(sim.Bit('M', 17));
    EXPECT_FALSE(sim.InDataPhase());
}

// A byte of a write's data is lost on the line, through Point Write and Set/Reset as the user
// works them: the PLC, waiting for one byte more, writes the block shifted once the link ends its
// phase; the link reads the operand back and writes the user's value once more. Once, the
// operand holds what was asked and no box shows; where the second write loses a byte as well,
// the box names what the PLC was read to hold, which is what it holds. The PLC's memory, program
// and run state are read back before, after the write and after the next three commands.
TEST_F(KvxDoubtSim, AWriteThatLostADataByteHoldsWhatWasAskedOrTheBoxNamesWhatItHolds)
{
    const std::string readBack = "The line failed in the middle of the write. Read back from the PLC, ";
    TOwned<TOperandWrite> write = OpenWordWrite(host, "D10");
    TOwned<TSetReset> bits(new TSetReset(nullptr, host));
    bits->ShowForDevice(0, 0);
    TUserInput::Retype(*bits->TxtBitOperand[0], "M17");
    TUserInput::Key(*bits, VK_RETURN);
    const struct {
        const char* what;
        int lost;    // the data byte lost, each time
        int times;
        std::function<void()> user;
        std::function<void(TKvxPlcSim&)> before;
        std::function<void(TKvxPlcSim&)> asked;
        std::string box;   // empty: none
    } cases[] = {
        {"D10 = 0102h over 0A14h, its first byte lost", 0, 1, [&] { EnterWordValue(*write, "258"); },
         [](TKvxPlcSim& s) { s.SetWord('D', 10, 0x0A14); }, [](TKvxPlcSim& s) { s.SetWord('D', 10, 0x0102); }, ""},
        {"D10 = 0102h over 0A14h, its last byte lost", 1, 1, [&] { EnterWordValue(*write, "258"); },
         [](TKvxPlcSim& s) { s.SetWord('D', 10, 0x0A14); }, [](TKvxPlcSim& s) { s.SetWord('D', 10, 0x0102); }, ""},
        {"D10 = 0102h over 0A14h, its first byte lost twice", 0, 2, [&] { EnterWordValue(*write, "258"); },
         [](TKvxPlcSim& s) { s.SetWord('D', 10, 0x0A14); }, [](TKvxPlcSim& s) { s.SetWord('D', 10, 0x0001); },
         readBack + "D10 now holds 1."},
        {"M17 set, its byte lost", 0, 1, [&] { TUserInput::Click(*bits->CmdSet[0]); },
         [](TKvxPlcSim& s) { s.SetBit('M', 17, false); }, [](TKvxPlcSim& s) { s.SetBit('M', 17, true); }, ""},
        {"M17 set, its byte lost twice", 0, 2, [&] { TUserInput::Click(*bits->CmdSet[0]); },
         [](TKvxPlcSim& s) { s.SetBit('M', 17, true); }, [](TKvxPlcSim& s) { s.SetBit('M', 17, false); },
         readBack + "M17 now holds 0."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.SetRunning(true);
        c.before(sim);
        const std::string before = sim.Snapshot();
        c.asked(sim);
        const std::string asked = sim.Snapshot();
        c.before(sim);
        boxes.ClearLog();
        for (int k = 0; k < c.times; ++k)
            sim.Inject({TKvxSimFault::kLostData, '0', 0, 0, c.lost});
        if (!c.box.empty())
            boxes.Answer(mrOk);
        c.user();
        sim.ClearFaults();
        if (c.box.empty()) {
            EXPECT_EQ(boxes.Count(), 0u);
        } else {
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().text, c.box);
        }
        EXPECT_TRUE(sim.Snapshot() == asked);
        EXPECT_FALSE(sim.InDataPhase());
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(OnLine<int>([&] { return plc.IsRunning(); }), 1) << "last request " << sim.LastRequest();
        EXPECT_TRUE(sim.Snapshot() == asked);
        EXPECT_FALSE(before == asked);
    }
}

// A PLC that reads a line by its command's own characters answers a write 8 s late, and the user
// writes D20 meanwhile: the write's characters wait in the PLC without their echoes in time, the
// line that ends what the PLC holds of them completes the command, and the PLC writes D20 once it
// has caught up. The box says that D20 may have changed, and it has.
TEST_F(KvxDoubtSim, AWriteAfterALateAnswerSaysTheOperandMayHaveChanged)
{
    CJorvanA jorvan;
    jorvan.SetComPort(0);
    host.plc = &jorvan;
    sim.SetReadsByCommand(true);
    sim.SetWord('D', 20, 0x2222);
    TKvxSimFault late {TKvxSimFault::kLate};
    late.lateMs = 8000;
    sim.Inject(late);
    EXPECT_EQ(OnLine<int>([&] { return jorvan.WriteOneBitOperand(COperand("M20"), 1); }), -1);
    sim.ClearFaults();
    TOwned<TOperandWrite> write = OpenWordWrite(host, "D20");
    boxes.Answer(mrOk);
    EnterWordValue(*write, "258");
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, kWriteInDoubt + "D20 may have changed.");
    OnLine<int>([&] { return jorvan.IsRunning(); });
    // The line is read on the line's thread: the write's dialog still lives on this one.
    ASSERT_TRUE(OnLine<bool>([&] { return link.WaitUntilFarEndCaughtUp(0); })) << "last request " << sim.LastRequest();
    EXPECT_EQ(sim.Word('D', 20), 258);
    EXPECT_TRUE(sim.Bit('M', 20));
    sim.SetRunning(true);
    EXPECT_EQ(OnLine<int>([&] { return jorvan.IsRunning(); }), 1);
}

// The Jorvan (QXA) writes a data register with one command and no data phase: its "c" lost, the box
// says D20 may have changed; the next write, which the PLC refuses, says that it did not take it,
// not what the write before it left in doubt.
TEST_F(KvxDoubtSim, ARefusalAfterAWriteInDoubtSaysTheWriteWasNotTaken)
{
    CJorvanA jorvan;
    jorvan.SetComPort(0);
    host.plc = &jorvan;
    sim.SetWord('D', 20, 0x2222);
    TOwned<TOperandWrite> write = OpenWordWrite(host, "D20");
    sim.Inject({TKvxSimFault::kLostReply});
    boxes.Answer(mrOk);
    EnterWordValue(*write, "258");
    sim.ClearFaults();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, kWriteInDoubt + "D20 may have changed.");
    EXPECT_EQ(sim.Word('D', 20), 258);

    boxes.ClearLog();
    sim.Inject({TKvxSimFault::kNegative, '2'});
    boxes.Answer(mrOk);
    EnterWordValue(*write, "7");
    sim.ClearFaults();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "The PLC did not take the new value of D20.");
    sim.SetRunning(true);
    EXPECT_EQ(OnLine<int>([&] { return jorvan.IsRunning(); }), 1);
}

// A write left in doubt, then a write that goes with a data phase, which the PLC refuses: the box
// says that the PLC did not take it, not what the write before it left in doubt or was read back to
// hold. The Jorvan (QXC) writes every operand as a block; the Jorvan (QXA) a double word. The PLC's
// memory holds what the first write left, the refused value nowhere, as a read through the link
// finds too, and the next command works.
TEST_F(KvxDoubtSim, ARefusedDataPhaseWriteAfterAWriteInDoubtSaysTheWriteWasNotTaken)
{
    CJorvanA jorvan;
    jorvan.SetComPort(0);
    const std::string readBack = "The line failed in the middle of the write. Read back from the PLC, ";
    auto setBit = [&](const std::string& operand) {
        TOwned<TSetReset> bits(new TSetReset(nullptr, host));
        bits->ShowForDevice(0, 0);
        TUserInput::Retype(*bits->TxtBitOperand[0], operand);
        TUserInput::Key(*bits, VK_RETURN);
        TUserInput::Click(*bits->CmdSet[0]);
    };
    const struct {
        const char* what;
        CKvxSeriesPlc* plc;
        std::vector<TKvxSimFault> faults;
        std::function<void()> inDoubt;
        std::string doubtBox;
        std::function<void(TKvxPlcSim&)> left;   // what the first write left in the PLC
        // The PLC's replies before the refusal: the next command first ends a phase left open, with
        // its fill and the line after it.
        int refusedAfter;
        std::function<void()> refused;
        std::string operand;
    } cases[] = {
        {"QXC: M17 set, its c lost, then D10", &plc, {{TKvxSimFault::kLostReply}}, [&] { setBit("M17"); },
         kWriteInDoubt + "M17 may have changed.", [](TKvxPlcSim& s) { s.SetBit('M', 17, true); }, 2,
         [&] { EnterWordValue(*OpenWordWrite(host, "D10"), "7"); }, "D10"},
        {"QXC: D10 read back after a data byte lost twice, then D10", &plc,
         {{TKvxSimFault::kLostData}, {TKvxSimFault::kLostData}},
         [&] { EnterWordValue(*OpenWordWrite(host, "D10"), "258"); }, readBack + "D10 now holds 1.",
         [](TKvxPlcSim& s) { s.SetWord('D', 10, 1); }, 0, [&] { EnterWordValue(*OpenWordWrite(host, "D10"), "7"); },
         "D10"},
        {"QXA: D20 written, its c lost, then D20 as a double word", &jorvan, {{TKvxSimFault::kLostReply}},
         [&] { EnterWordValue(*OpenWordWrite(host, "D20"), "258"); }, kWriteInDoubt + "D20 may have changed.",
         [](TKvxPlcSim& s) { s.SetWord('D', 20, 258); }, 0,
         [&] {
             TOwned<TOperandWrite> write = OpenWordWrite(host, "D20");
             TUserInput::Select(*write->CboOpeType[0], dtDecD);
             EnterWordValue(*write, "65543");
         },
         "D20"},
    };
    auto begin = [&] {
        sim.SetRunning(false);
        sim.SetWord('D', 10, 0x0A14);
        sim.SetWord('D', 20, 0x2222);
        sim.SetWord('D', 21, 0x2121);
        sim.SetBit('M', 17, false);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.plc = c.plc;
        begin();
        c.left(sim);
        const std::string left = sim.Snapshot();
        begin();
        boxes.ClearLog();
        for (const TKvxSimFault& f : c.faults)
            sim.Inject(f);
        boxes.Answer(mrOk);
        c.inDoubt();
        sim.ClearFaults();
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, c.doubtBox);

        boxes.ClearLog();
        sim.Inject({TKvxSimFault::kNegative, '2', c.refusedAfter});
        boxes.Answer(mrOk);
        c.refused();
        sim.ClearFaults();
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, "The PLC did not take the new value of " + c.operand + ".");
        EXPECT_FALSE(sim.InDataPhase());
        EXPECT_TRUE(sim.Snapshot() == left);
        unsigned short word = 0;
        EXPECT_EQ(c.plc->ReadWordOperand(word, COperand(c.operand)), 1) << "last request " << sim.LastRequest();
        EXPECT_EQ(word, sim.Word(c.operand[0], std::stoi(c.operand.substr(1))));
        sim.SetRunning(true);
        EXPECT_EQ(c.plc->IsRunning(), 1) << "last request " << sim.LastRequest();
    }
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
    EXPECT_EQ(OnLine<int>([&] { return jorvan.IsRunning(); }), 1) << "last request " << sim.LastRequest();
    EXPECT_FALSE(sim.InDataPhase());
    CByteArray incomplete(target.window.code);
    incomplete.erase(incomplete.begin() + 700);
    incomplete.push_back(0xFF);
    EXPECT_EQ(sim.Program(), incomplete);
    EXPECT_EQ(OnLine<int>([&] { return jorvan.IsRunning(); }), 1) << "last request " << sim.LastRequest();
}

// A one-to-one download cancelled at each moment of its exchange: the box says what is known of
// the PLC's program by then (nothing sent; the PLC may have begun taking it; it holds part of it;
// the whole program had gone out, so that it may hold it whole and Verify tells), and it is so.
// The PLC's memory, program and run state are read back before, after the Cancel and after the
// next three commands, which work.
TEST(KvxDownloadCancel, TheBoxSaysWhatThePlcMayHoldByTheMomentOfTheCancel)
{
    Headless().Reset();
    // 2400 baud on the link's clock at a twentieth: 2048 bytes take about half a second.
    TSimLink link(1, "[COM1]\nBaudRate=2400\n", 0.05);
    TKvxPlcSim sim(link.Far(0));
    sim.SetLineRate(2400);
    sim.Start();
    TScriptedMessageBoxes boxes;
    const std::string cancelled = LinkCancelledText();
    const CByteArray old = KvxSimImage(0, 12);
    const CByteArray image = KvxSimImage(0, 13);
    CByteArray blank(image.size(), 0xFF);
    enum class THeld { kOld, kPart, kBlank, kNew };
    // The dialog reads the run state first ("E" and its answer), then sends the download command
    // ("@0800" and CR) and its program; each answers "c". Each moment is told by what the PLC has
    // taken by then, not by when the wait window gets its turn: a turn comes in every wait of the
    // exchange, the run state's too, as soon as the last one lies a tenth of a second back.
    const int statusFrame = 2;
    const int commandBeforeCr = 5;
    const auto commandTaken = [&sim] { return sim.LastRequest().rfind('@', 0) == 0; };
    // The answers awaited come once the user's Cancel has been given, whenever that is.
    std::atomic<TCancelWhen*> current {nullptr};
    const auto cancelGiven = [&current] {
        const TCancelWhen* wait = current.load();
        return wait != nullptr && wait->pressed.load();
    };
    TKvxSimFault lateCommandAnswer {TKvxSimFault::kLate, '0', 1};
    lateCommandAnswer.heldUntil = cancelGiven;
    TKvxSimFault lateProgramAnswer {TKvxSimFault::kLate, '0', 2};
    lateProgramAnswer.heldUntil = cancelGiven;
    const struct {
        const char* moment;
        std::vector<TKvxSimFault> faults;
        bool adapter;   // a driver that takes the program at once and keeps what it took
        std::function<bool(const TLinkWaitState&, const TProgramDownload&)> when;
        std::string text;
        THeld held;
    } moments[] = {
        // The PLC took the command's last character before its CR and did not echo it: nothing
        // more comes, and the link waits for that echo.
        {"while the command's echoes are awaited",
         {{TKvxSimFault::kMissingEcho, '0', statusFrame + commandBeforeCr - 1}}, false,
         [&sim](const TLinkWaitState& s, const TProgramDownload&) {
             return s.kind == TLinkWaitKind::Character && sim.PendingFaults() == 0;
         },
         cancelled, THeld::kOld},
        {"once the command went whole, its c awaited", {lateCommandAnswer}, false,
         [&commandTaken](const TLinkWaitState& s, const TProgramDownload&) {
             return s.kind == TLinkWaitKind::Reply && commandTaken();
         },
         cancelled + "\n\n" + LoadResString(9935), THeld::kBlank},
        {"in the program", {}, false,
         [](const TLinkWaitState& s, const TProgramDownload& d) {
             return s.kind == TLinkWaitKind::Send && d.PrbDownloadPercent->Position() > 0;
         },
         cancelled + "\n\n" + LoadResString(9934), THeld::kPart},
        {"the whole program gone, its c awaited", {lateProgramAnswer}, false,
         [&sim, &image](const TLinkWaitState& s, const TProgramDownload&) {
             return s.kind == TLinkWaitKind::Reply && sim.Program() == image;
         },
         cancelled + "\n\n" + LoadResString(9929), THeld::kNew},
        {"the whole program taken by the adapter, the line still carrying it", {}, true,
         [](const TLinkWaitState& s, const TProgramDownload& d) {
             return s.kind == TLinkWaitKind::Send && d.PrbDownloadPercent->Position() > 0;
         },
         cancelled + "\n\n" + LoadResString(9929), THeld::kNew},
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(m.moment);
        SetPseudoTerminalDriverTakesAtOnce(link.Far(0).DevicePath(), m.adapter);
        SetPseudoTerminalAdapterKeepsWhatItTook(link.Far(0).DevicePath(), m.adapter);
        CJorvanA jorvan;
        jorvan.SetComPort(0);
        sim.SetProgram(old);
        sim.SetRunning(false);
        sim.SetWord('D', 10, 0x0A14);
        const std::string before = sim.Snapshot();
        TDownloadTarget target(jorvan, image);
        for (const TKvxSimFault& f : m.faults)
            sim.Inject(f);
        boxes.ClearLog();
        boxes.Answer(mrOk);
        TProgramDownload* dialog = nullptr;
        TCancelWhen wait([&](const TLinkWaitState& s) { return dialog && m.when(s, *dialog); });
        current = &wait;
        ExpectBinaryDownload([&](TProgramDownload& d) { dialog = &d; });
        RunProgramDownload(nullptr, target.host);
        sim.ClearFaults();
        current = nullptr;
        EXPECT_TRUE(wait.pressed);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, m.text);
        // The Cancel itself changed nothing else: the PLC is stopped, D10 as it was.
        EXPECT_FALSE(sim.Running());
        EXPECT_EQ(sim.Word('D', 10), 0x0A14);
        if (m.held == THeld::kOld) {
            EXPECT_TRUE(sim.Snapshot() == before);
        }

        // The next three commands work, and what the PLC holds is what the box said it may.
        sim.SetRunning(true);
        EXPECT_EQ(OnLine<int>([&] { return jorvan.IsRunning(); }), 1) << "last request " << sim.LastRequest();
        unsigned short word = 0;
        EXPECT_EQ(jorvan.ReadWordOperand(word, COperand("D10")), 1) << "last request " << sim.LastRequest();
        EXPECT_EQ(word, 0x0A14);
        EXPECT_EQ(OnLine<int>([&] { return jorvan.IsRunning(); }), 1) << "last request " << sim.LastRequest();
        EXPECT_FALSE(sim.InDataPhase());
        const CByteArray program = sim.Program();
        switch (m.held) {
        case THeld::kOld: EXPECT_TRUE(program == old); break;
        case THeld::kNew: EXPECT_TRUE(program == image); break;
        case THeld::kBlank: EXPECT_TRUE(program == blank); break;
        case THeld::kPart: {
            // The part that had gone, then blanks.
            const auto parted = std::mismatch(program.begin(), program.end(), image.begin(), image.end()).first;
            EXPECT_GT(parted - program.begin(), 0);
            EXPECT_TRUE(std::all_of(parted, program.end(), [](unsigned char b) { return b == 0xFF; }));
            break;
        }
        }
        sim.SetProgram(old);
        sim.SetRunning(false);
        EXPECT_TRUE(sim.Snapshot() == before);
    }
    sim.Stop();
    link.Network(0).ClosePort();
    Headless().Reset();
}

} // namespace
