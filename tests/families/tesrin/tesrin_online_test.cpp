// The Lumivex online operations against the simulated Lumivex PLC: start and stop through M8000,
// status, scan time, timer and counter block reads, presets cleared and confirmed, protection,
// and the download during run.
#include <cstring>
#include <memory>

#include "families/norvet/norvet_frame.h"
#include "families/norvet/norvet_test_support.h"
#include "families/tesrin/tesrin_part_write.h"
#include "foundation/exceptions.h"
#include "plc/link/serial_io.h"
#include "plc/main_window_services.h"
#include "plc/operand.h"
#include "platform/ui/ext_controls.h"
#include "sim/pty_line.h"
#include "tesrin_link_fixture.h"

namespace {

class LumivexOnline : public LumivexLinkTest {
protected:
    LumivexOnline() { SetMainWindowServices(&services); }
    ~LumivexOnline() override { SetMainWindowServices(nullptr); }

    // The request texts the sim took, without ENQ, device, block check and CR (and without the
    // link's step probes).
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (const std::string& frame : WithoutCheckFailures(sim.Requests()))
            texts.push_back(frame.size() > 6 ? frame.substr(3, frame.size() - 6) : frame);
        return texts;
    }
    // The last of them; none when the exchange failed before the sim took a request.
    std::string LastText()
    {
        const std::vector<std::string> texts = Texts();
        return texts.empty() ? "(no request)" : texts.back();
    }

    TPlainMainWindowServices services;
    TTestNorvetDialogs dialogs;
};

} // namespace

TEST_F(LumivexOnline, StartAndStopThroughM8000)
{
    EXPECT_EQ(plc.GetMaxmumWaitTimeToStartPlcAfterDownload(), 10000);
    EXPECT_EQ(plc.Start(nullptr, 10000), 1);
    EXPECT_TRUE(sim.Running());
    EXPECT_TRUE(sim.Bit('M', 8000));
    bool on = false;
    EXPECT_EQ(plc.ReadStartControlRelayStatus(on), 1);
    EXPECT_TRUE(on);
    EXPECT_EQ(plc.Stop(nullptr, 3000), 1);
    EXPECT_FALSE(sim.Running());
    EXPECT_EQ(plc.ReadStartControlRelayStatus(on), 1);
    EXPECT_FALSE(on);
    EXPECT_FALSE(sim.Bit('M', 300));

    // A failed read reports the relay off and passes its result on.
    sim.SetRunning(true);
    sim.InjectLumivex(TNorvetPlcSim::TLumivexFault::kNgCode, 6);
    on = true;
    EXPECT_EQ(plc.ReadStartControlRelayStatus(on), 0);
    EXPECT_FALSE(on);
}

TEST_F(LumivexOnline, StartTriesTenRoundsBeforeItAsks)
{
    // A PLC whose status never shows it running: each round sets M8000 and polls six times.
    sim.Inject({TNorvetSimFault::kGarbledData, '0', 0, -1});
    EXPECT_EQ(plc.Start(nullptr, static_cast<unsigned>(plc.GetMaxmumWaitTimeToStartPlcAfterDownload())), 0);
    long writes = 0, polls = 0;
    for (const std::string& text : Texts()) {
        writes += text.rfind("0W", 0) == 0;
        polls += text == "0RS";
    }
    EXPECT_EQ(writes, 10);
    EXPECT_EQ(polls, 60);
    // The try asks nothing: Retry is the window's question, between two tries.
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(LumivexOnline, StatusStepFillsTheWindowWithTheTypeFromTheFourthCharacter)
{
    sim.SetScanTime(18, 0, 52, 0);
    sim.SetProtection('1', 0);
    sim.SetRunning(true);
    plc.CreatePLCStatusDialog(nullptr);
    TRecordingStatusWindow* window = dialogs.lastStatusWindow;
    ASSERT_NE(window, nullptr);
    MonitorValues& values = *plc.GetMonitorValues();
    plc.RunPLCStatusMonitor(&values);
    const std::vector<std::string> expected = {"RunStop 0", "TimerCounter 0", "Protect 1", "Type 3", "Scan 18 52"};
    ASSERT_GE(window->calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(window->calls.begin(), window->calls.begin() + 5), expected);

    // A changed preset and a stopped PLC: only those fields again.
    window->calls.clear();
    sim.SetTimerCounterStatus('T', 4, 0x03);
    sim.SetRunning(false);
    plc.RunPLCStatusMonitor(&values);
    EXPECT_EQ(window->calls, (std::vector<std::string>{"RunStop 1", "TimerCounter 1"}));
    EXPECT_EQ(Count(csAllErrors), 0);
}

TEST_F(LumivexOnline, ScanTimeInWholeMilliseconds)
{
    sim.SetScanTime(18, 0, 69, 0);
    unsigned a = 9, b = 9, c = 9, d = 9;
    EXPECT_EQ(plc.ReadScanTime(a, b, c, d), 1);
    EXPECT_EQ(a, 18u);
    EXPECT_EQ(c, 69u);
    EXPECT_EQ(b, 0u);
    EXPECT_EQ(d, 0u);
    EXPECT_EQ(plc.GetScanTimeString(18, 7), "18");
    EXPECT_EQ(LastText(), "0RK");
    BreakPort();
    EXPECT_EQ(plc.ReadScanTime(a, b, c, d), -1);
    EXPECT_EQ(Count(kSlotCannotOpen), 1);
}

TEST_F(LumivexOnline, TimerAndCounterBlockRead)
{
    for (int i = 5; i < 8; ++i) {
        sim.SetWord('c', i, static_cast<unsigned short>(100 + i));
        sim.SetWord('C', i, static_cast<unsigned short>(200 + i));
    }
    sim.SetTimerCounterStatus('C', 6, 0x03);
    std::vector<unsigned short> values = {42};
    EXPECT_TRUE(plc.ReadNTimerCounterValues(COperand("C5"), 3, values));
    EXPECT_EQ(LastText(), "0R`000503");
    EXPECT_EQ(values, (std::vector<unsigned short>{42, 105, 205, 0, 106, 206, 3, 107, 207, 0}));

    // One timer: the preset-changed flag is bit 0 of its status byte.
    sim.SetWord('t', 12, 7);
    sim.SetWord('T', 12, 30);
    for (unsigned char status : {0x02, 0x03}) {
        sim.SetTimerCounterStatus('T', 12, status);
        bool changed = status == 0x02;
        unsigned current = 0, preset = 0;
        int kind1 = -5, kind2 = -6;
        EXPECT_TRUE(plc.ReadTimerCounterValues(COperand("T12"), changed, current, kind1, preset, kind2));
        EXPECT_EQ(LastText(), "0R_001201");
        EXPECT_EQ(changed, status == 0x03);
        EXPECT_EQ(current, 7u);
        EXPECT_EQ(preset, 30u);
        EXPECT_EQ(kind1, -5);
        EXPECT_EQ(kind2, -6);
    }

    // A data register is not read; counts outside 1 to 50 are not asked.
    const auto asked = sim.Requests().size();
    bool changed = false;
    unsigned current = 0, preset = 0;
    int k1 = 0, k2 = 0;
    EXPECT_FALSE(plc.ReadTimerCounterValues(COperand("D10"), changed, current, k1, preset, k2));
    EXPECT_FALSE(plc.ReadNTimerCounterValues(COperand("T0"), 0, values));
    EXPECT_FALSE(plc.ReadNTimerCounterValues(COperand("T0"), 51, values));
    ASSERT_TRUE(sim.AwaitReadAll());
    EXPECT_EQ(sim.Requests().size(), asked);

    // A reply one operand short is an invalid reply and changes nothing.
    sim.InjectLumivex(TNorvetPlcSim::TLumivexFault::kShortTimerCounterReply);
    const auto before = values;
    EXPECT_FALSE(plc.ReadNTimerCounterValues(COperand("C5"), 3, values));
    EXPECT_EQ(values, before);
    EXPECT_EQ(Count(kSlotInvalidReply), 1);
}

TEST_F(LumivexOnline, PresetsAreClearedForTimersThenCountersAndConfirmed)
{
    sim.SetTimerCounterStatus('T', 1, 1);
    sim.SetTimerCounterStatus('C', 2, 1);
    EXPECT_EQ(plc.ClearTimerCounterPresetValues(), 1);
    auto texts = Texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], "0CT");
    EXPECT_EQ(texts.back(), "0CC");
    EXPECT_EQ(sim.TimerCounterStatus('T', 1), 0);
    EXPECT_EQ(sim.TimerCounterStatus('C', 2), 0);

    // Timers not cleared: counters are not asked.
    sim.SetTimerCounterStatus('C', 2, 1);
    sim.InjectLumivex(TNorvetPlcSim::TLumivexFault::kNgCode, 9);
    const auto asked = sim.Requests().size();
    EXPECT_EQ(plc.ClearTimerCounterPresetValues(), 0);
    EXPECT_EQ(sim.Requests().size(), asked + 1);
    EXPECT_EQ(NgCount(30), 1);

    // Confirmation uses the open port as it is: with the port closed nothing goes.
    Network().ClosePort();
    EXPECT_FALSE(plc.ConfirmTCPresetValue());
    EXPECT_EQ(sim.PresetConfirmations(), 0);
    ASSERT_GE(OpenLinkPort(0), 0);
    EXPECT_TRUE(plc.ConfirmTCPresetValue());
    EXPECT_EQ(sim.LastRequest(), NorvetRequest(0xFF, "0WQ00000200"));
    EXPECT_EQ(sim.LastRequest().size(), 17u);
    EXPECT_EQ(sim.PresetConfirmations(), 1);
    EXPECT_EQ(sim.TimerCounterStatus('C', 2), 0);
}

TEST_F(LumivexOnline, ProtectAndReleaseWithEightRawBytes)
{
    char code[8];
    std::memset(code, 'x', sizeof code);
    plc.GetInternalProtectCodeString(CByteArray{'a', 'b', 'c', 'd', 'e'}, code);
    EXPECT_EQ(std::string(code, 8), std::string("abcde\0\0\0", 8));

    EXPECT_EQ(plc.WriteUserProgramProtect('1', CByteArray{'a', 'b', 'c', 'd', 'e'}), 1);
    EXPECT_EQ(sim.ProtectionKind(), '1');
    EXPECT_EQ(sim.LumivexProtectCode(), std::string("abcde\0\0\0", 8));
    EXPECT_EQ(sim.LastRequest().size(), 8u + 10u);

    // The wrong password is refused ("Protect Code Error"), the right one releases.
    EXPECT_EQ(plc.ReleaseUserProgramProtect(CByteArray{'a', 'b', 'c'}), 0);
    EXPECT_EQ(NgCount(27), 1);
    EXPECT_EQ(sim.ProtectionKind(), '1');
    EXPECT_EQ(plc.ReleaseUserProgramProtect(CByteArray{'a', 'b', 'c', 'd', 'e'}), 1);
    EXPECT_EQ(sim.ProtectionKind(), '0');
}

// --- Download during run ----------------------------------------------------------------------

namespace {

class LumivexPartDownload : public LumivexOnline {
protected:
    TProgressBar progress {nullptr};
};

} // namespace

TEST_F(LumivexPartDownload, RequestFieldsAndDataFrame)
{
    const struct {
        int type;
        unsigned short offset, length, from, to, moveLength;
        const char* fields;
    } cases[] = {
        {CTesrin::Lumivex10, 0x0100, 0x0040, 0, 0, 0, "1Wz00" "0000000000000000" "001A400040"},
        {CTesrin::Lumivex24, 0, 0, 0x0200, 0x0210, 0x0030, "1Wz30" "0085C80085D80030" "0000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        UseModel(c.type);
        sim.SetProgram(LumivexSimImage(c.type, 0x400, 2));
        sim.ResetLine();
        CByteArray data(c.length + (c.type == CTesrin::Lumivex10 ? 110u : 110u), 0);
        // The function area names the program size the image keeps.
        data[16 + 3] = 0x00;
        data[16 + 4] = 0x04;
        const int mode = c.type == CTesrin::Lumivex10 ? 0 : 0;
        EXPECT_TRUE(plc.ProgramPartDownload(mode, c.offset, c.length, c.from, c.to, c.moveLength,
                                            c.length ? 0x38 : 0x18, &data, &progress));
        const auto frames = sim.Requests();
        ASSERT_GE(frames.size(), 2u);
        const std::string request = frames[frames.size() - 2];
        EXPECT_EQ(request.size(), 37u);
        std::string expected = c.fields;
        expected[3] = static_cast<char>(c.type + 0x20);
        EXPECT_EQ(request.substr(3, 31), expected);
        EXPECT_EQ(frames.back().size(), 2 * data.size() + 13);
        EXPECT_FALSE(PortOpen());
    }
}

TEST_F(LumivexPartDownload, TwoHundredDataBytesAndARefusedRequest)
{
    sim.SetProgram(LumivexSimImage(CTesrin::Lumivex24, 90, 2));
    CByteArray data(200, 0x11);
    data[16 + 3] = 90;
    data[16 + 4] = 0;
    data[16 + 5] = 0;
    EXPECT_TRUE(plc.ProgramPartDownload(1, 0, 90, 0, 0, 0, 0x38, &data, &progress));
    const std::string frame = sim.LastRequest();
    EXPECT_EQ(frame.size(), 413u);
    EXPECT_EQ(frame.substr(3, 7), "000C838");
    EXPECT_EQ(progress.Max(), 413);
    EXPECT_EQ(progress.Position(), 413);

    // A NAK to the request: nothing more is sent.
    sim.Inject({TNorvetSimFault::kNak, '3'});
    const auto asked = sim.Requests().size();
    EXPECT_THROW(plc.ProgramPartDownload(1, 0, 90, 0, 0, 0, 0x38, &data, &progress), CommunicationErrorException);
    EXPECT_EQ(sim.Requests().size(), asked + 1);
    EXPECT_FALSE(PortOpen());

    // Data that cannot fit a frame whose length is 16 bits are refused before the request.
    CByteArray tooMuch(32762, 0);
    EXPECT_THROW(plc.ProgramPartDownload(1, 0, 90, 0, 0, 0, 0x38, &tooMuch, &progress), CommunicationErrorException);
    ASSERT_TRUE(sim.AwaitReadAll());
    EXPECT_EQ(sim.Requests().size(), asked + 1);
}

// The PLC took the request of a download during run, and its reply is lost or garbled, or the user
// presses Escape before the data frame goes; or Escape while the request is on the line leaves the
// PLC holding it cut short: the PLC may take the next frame for the data, or for the rest of the
// request. The next command ends that wait first (the PLC refuses what it gets) and works at once;
// the PLC's program and memory are as they were.
TEST_F(LumivexPartDownload, ARequestInDoubtLeavesTheProgramAndTheNextCommandWorksAtOnce)
{
    enum class TEscape { kNone, kBeforeTheData, kInTheRequest };
    class TEscapeOnceTheDataIsAwaited : public ILinkWaitWindow {
    public:
        explicit TEscapeOnceTheDataIsAwaited(const TNorvetPlcSim& sim) : sim_(sim) { SetLinkWaitWindow(this); }
        ~TEscapeOnceTheDataIsAwaited() override
        {
            SetLinkWaitWindow(nullptr);
            ClearLinkCancel();
        }
        void Waiting(const TLinkWaitState& state) override
        {
            const bool due = escape == TEscape::kBeforeTheData
                                 ? state.kind == TLinkWaitKind::Reply && sim_.AwaitingBlock()
                                 : escape == TEscape::kInTheRequest && state.kind == TLinkWaitKind::Send &&
                                       sim_.Requests().size() == requestsBefore;
            if (due && !pressed) {
                pressed = true;
                CancelLinkExchange();
            }
        }
        TEscape escape = TEscape::kNone;
        std::size_t requestsBefore = 0;
        bool pressed = false;

    private:
        const TNorvetPlcSim& sim_;
    };
    const CByteArray program = LumivexSimImage(CTesrin::Lumivex24, 90, 2);
    CByteArray data(200, 0x11);
    data[16 + 3] = 90;
    data[16 + 4] = 0;
    data[16 + 5] = 0;
    TNorvetSimFault late {TNorvetSimFault::kLate};
    late.lateMs = 3000;
    const struct {
        const char* what;
        TNorvetSimFault fault;
        TEscape escape;
        // The link's clock, in real time per millisecond: slowed down, the request (about 40 ms of the
        // line at its 9600 baud) is on the line for a few turns of the wait window.
        double clock;
    } cases[] = {
        {"the request's reply lost", {TNorvetSimFault::kLost}, TEscape::kNone, 0.1},
        {"the request's reply garbled", {TNorvetSimFault::kWrongBcc}, TEscape::kNone, 0.1},
        {"Escape before the data", late, TEscape::kBeforeTheData, 0.1},
        {"Escape in the request", {}, TEscape::kInTheRequest, 20.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetPseudoTerminalClockScale(c.clock);
        sim.ClearFaults();
        sim.ResetLine();
        sim.SetProgram(program);
        sim.SetWord('D', 10, 0x1111);
        const std::string held = sim.Snapshot();
        // The request cut on the line has no reply to change.
        if (c.escape != TEscape::kInTheRequest)
            sim.Inject(c.fault);
        const std::size_t requests = sim.Requests().size();
        {
            TEscapeOnceTheDataIsAwaited user(sim);
            user.escape = c.escape;
            user.requestsBefore = requests;
            EXPECT_THROW(plc.ProgramPartDownload(1, 0, 90, 0, 0, 0, 0x38, &data, &progress), CommunicationErrorException);
            EXPECT_EQ(user.pressed, c.escape != TEscape::kNone);
        }
        // Cut on the line, the request never reached the PLC whole: nothing of it is logged once
        // the PLC has read all that came.
        if (c.escape == TEscape::kInTheRequest) {
            ASSERT_TRUE(sim.AwaitReadAll());
            EXPECT_EQ(sim.Requests().size(), requests);
        }
        SetPseudoTerminalClockScale(0.1);
        sim.ClearFaults();
        const int errors = Count(csAllErrors);
        unsigned short word = 0;
        EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0010"), word), 1) << "last request " << LastText();
        EXPECT_EQ(word, 0x1111);
        EXPECT_EQ(Count(csAllErrors), errors);
        EXPECT_FALSE(sim.AwaitingBlock());
        EXPECT_TRUE(sim.Program() == program);
        EXPECT_EQ(sim.Snapshot(), held);
    }
}

TEST(TesrinPartWriteData, BlocksInCodeOrderAsTheFlagsSelect)
{
    const CByteArray image = LumivexSimImage(CTesrin::Lumivex24, 600, 8);
    const CByteArray& file = image;
    auto slice = [&](std::size_t from, std::size_t n) { return CByteArray(image.begin() + long(from), image.begin() + long(from + n)); };
    auto join = [](std::initializer_list<CByteArray> parts) {
        CByteArray all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };

    TPartWriteRequest request;
    request.offset = 100;
    request.size = 60;
    request.counterInformation = true;
    CByteArray data;
    EXPECT_EQ(PartWriteBlockFlags(request), 0x3A);
    ASSERT_TRUE(ReadPartWriteData(file, CTesrin::Lumivex24, request, data));
    EXPECT_EQ(data, join({slice(300, 300), slice(858, 110), slice(968 + 100, 60)}));

    TPartWriteRequest all;
    all.timerInformation = all.counterInformation = all.labelTable = true;
    EXPECT_EQ(PartWriteBlockFlags(all), 0x1F);
    ASSERT_TRUE(ReadPartWriteData(file, CTesrin::Lumivex24, all, data));
    EXPECT_EQ(data, slice(0, 968));

    // The program part must lie in the code; no code gives nothing.
    request.offset = 590;
    EXPECT_FALSE(ReadPartWriteData(file, CTesrin::Lumivex24, request, data));
    EXPECT_TRUE(data.empty());
    EXPECT_FALSE(ReadPartWriteData(CByteArray(), CTesrin::Lumivex24, all, data));
}
