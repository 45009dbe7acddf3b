// A Dravon controller online: program downloads and uploads, run and stop through M8000, timer
// and counter blocks, scan time, presets, protection and the status step, against the simulated
// Dravon PLC on a pty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "../norvet/link/norvet_link_fixture.h"
#include "../norvet/norvet_test_support.h"
#include "families/norvet/norvet_frame.h"
#include "families/norvet/norvet_transfer.h"
#include "families/sorbel/sorbel.h"
#include "families/sorbel/sorbel_dialogs.h"
#include "foundation/exceptions.h"
#include "platform/system/message_box.h"
#include "platform/ui/ext_controls.h"
#include "plc/link/comm_errors.h"
#include "plc/link/plc_network.h"
#include "plc/main_window_services.h"
#include "sim/norvet_plc_sim.h"
#include "sim/scripted_peer.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"

namespace {

// Drives a CSorbel through whole exchanges with a simulated PLC and checks the call's result, the
// bytes the simulator logged and the error counters. The fixture starts with a 2768-byte program
// in the simulator; a test then sets PLC memory or injects a fault, calls the controller method
// and reads back what happened. Request logs and error counters add up within a test, so expected
// counts grow from step to step and the order of steps matters. The status tests add a recording
// window and dialogs, reached through registrations that last only as long as the test or scope
// that made them.
class DravonLinkTest : public TNorvetSeriesLinkFixture<CSorbel> {
protected:
    // The line runs at 19200 baud on a twentieth of real time, the simulated PLC at its pace.
    DravonLinkTest() : TNorvetSeriesLinkFixture("[COM1]\r\nBaudRate=19200\r\n", 0.05, TSimFamily::kDravon, 19200)
    {
        sim.SetProgram(DravonSimImage(2768, 9));
    }

    // The bytes go out in binary mode, so nothing is translated, and the temporary stream closes
    // at the end of its statement. The file is therefore complete before an upload is pointed at
    // its path.
    std::string CodeFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = link.Folder().File(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    TProgressBar progress {nullptr};
};

// --- Program download ---------------------------------------------------------------------------

TEST_F(DravonLinkTest, DownloadsArriveWholeInBothForms)
{
    // A download is two frames: a request naming the size in four hex digits, then one block.
    // Around the data stand ENQ, "FF", "0", two check characters and CR, 7 bytes in all. So 2768
    // bytes make 2775 in binary, and 2 * 2768 + 7 = 5543 in ASCII, where each byte takes two hex
    // characters.
    struct Case {
        long size;
        int form;
        const char* request;
        std::size_t frame;
    };
    const Case cases[] = {
        {2768, 1, "1Wp0AD0", 2775},           // one block: the smallest file
        {2768, 0, "1WP0AD0", 2 * 2768 + 7},
        {32768, 1, "1Wp8000", 32775},         // sixteen blocks
        {64768, 1, "1WpFD00", 64775},         // the largest file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.form == 1 ? " binary" : " ascii"));
        const CByteArray image = DravonSimImage(c.size, static_cast<unsigned>(c.size));
        // The log keeps the frames of earlier cases, so each case finds its own two from this
        // index on.
        const std::size_t before = sim.Requests().size();
        EXPECT_EQ(plc.ProgramDownload(1, c.form, image, &progress), 1);
        EXPECT_EQ(sim.Program(), image);
        const auto frames = sim.Requests();
        ASSERT_EQ(frames.size(), before + 2);
        EXPECT_EQ(frames[before], NorvetRequest(0xFF, c.request));
        // ENQ, "FF", the seven characters of the request, two check characters and CR: 1 + 2 + 7 +
        // 2 + 1 = 13.
        EXPECT_EQ(frames[before].size(), 13u);
        EXPECT_EQ(frames[before + 1].size(), c.frame);
        if (c.form == 1) {
            EXPECT_EQ(frames[before + 1], NorvetFrame(kNorvetEnq, "FF", "0" + Bytes(image)));
        }
        // Progress counts bytes of the block frame, framing and ASCII doubling included, not bytes
        // of program.
        EXPECT_EQ(progress.Position(), static_cast<int>(c.frame));
        EXPECT_FALSE(PortOpen());
    }
    // A frame of 2775 bytes goes in pieces of 138, the largest in pieces of 500.
    EXPECT_EQ(NorvetBlockPieceSize(2775), 138u);
    // 2775 / 20 rounds down to 138, but 64775 / 20 would be 3238, so the second value shows the
    // ceiling on a piece.
    EXPECT_EQ(NorvetBlockPieceSize(64775), 500u);
    EXPECT_EQ(Count(csAllErrors), 0);
}

// The length comes from the header, not from the buffer: bytes 8 and 9 hold it, high byte first.
// Trailing bytes are dropped as long as the whole buffer stays within the largest file size.
TEST_F(DravonLinkTest, OnlyTheSizeTheHeaderNamesIsSent)
{
    // Header says 2768; the code goes on for 2000 bytes more.
    const CByteArray image = DravonSimImage(2768, 4);
    CByteArray longer = image;
    longer.resize(image.size() + 2000, 0x5A);
    EXPECT_EQ(plc.ProgramDownload(1, 1, longer, &progress), 1);
    EXPECT_EQ(sim.Program(), image);
    EXPECT_EQ(sim.LastRequest().size(), 2775u);
}

// Checks on the code come before the port is opened, so a refusal shows as a file error with an
// empty request log, and the PLC keeps its program.
TEST_F(DravonLinkTest, CodeThatIsNoDravonProgramIsRefusedBeforeAnythingIsSent)
{
    CByteArray badSize = DravonSimImage(2768, 5);
    badSize[8] = 0x0B, badSize[9] = 0xB8;                      // 3000: not a Dravon file size
    // 4768 is itself a valid size (768 + 2 * 2000), so only the comparison with the real length
    // can refuse this one.
    CByteArray longerThanFile = DravonSimImage(2768, 6);
    longerThanFile[8] = 0x12, longerThanFile[9] = 0xA0;        // 4768, but the file holds 2768
    CByteArray zero = DravonSimImage(2768, 7);
    zero[8] = zero[9] = 0;
    // The header still names 64768, which is valid and fits. The one extra byte makes the buffer
    // too long, and that alone must be enough to refuse it.
    const std::string tooLong = Bytes(DravonSimImage(64768, 8)) + "x";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"size not a Dravon size", Bytes(badSize)},
        {"size past the file's end", Bytes(longerThanFile)},
        {"size zero", Bytes(zero)},
        {"larger than the largest file", tooLong},
        {"no header", "short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CByteArray code(c.bytes.begin(), c.bytes.end());
        // The refusal must not depend on the transfer form, so each bad file is tried in binary
        // and in ASCII.
        for (int form : {1, 0})
            EXPECT_THROW(plc.ProgramDownload(1, form, code, &progress), FileReadErrorException);
        EXPECT_TRUE(sim.Requests().empty());
        EXPECT_FALSE(PortOpen());
    }
    EXPECT_THROW(plc.ProgramDownload(1, 1, CByteArray(), &progress), FileReadErrorException);
    // Still the image with seed 9 that the fixture loaded, so no refused file reached the PLC.
    EXPECT_EQ(sim.Program(), DravonSimImage(2768, 9));
}

// Each failure must surface as a communication exception, and a port left open would block the
// next exchange. The causes are told apart by the counter that moves.
TEST_F(DravonLinkTest, RefusedOrFailedDownloadsCloseThePortAndThrow)
{
    const CByteArray image = DravonSimImage(4768, 3);
    const CByteArray& file = image;

    sim.SetRunning(true);   // NG 3: write during run
    EXPECT_THROW(plc.ProgramDownload(1, 1, file, &progress), CommunicationErrorException);
    // NgCount takes the counter's number, not the code on the wire: NG 3 is counted under 19.
    EXPECT_EQ(NgCount(19), 1);
    EXPECT_FALSE(PortOpen());
    // Without this the downloads below would be refused for running, before their own faults came
    // into play.
    sim.SetRunning(false);

    // The final reply's block check is wrong: counted and the download fails.
    sim.Inject({TNorvetSimFault::kWrongBcc, '0', 1});
    EXPECT_THROW(plc.ProgramDownload(1, 1, file, &progress), CommunicationErrorException);
    EXPECT_EQ(Count(kSlotSumCheck), 1);
    EXPECT_FALSE(PortOpen());

    sim.Inject({TNorvetSimFault::kNak, '2', 1});
    EXPECT_THROW(plc.ProgramDownload(1, 0, file, &progress), CommunicationErrorException);
    EXPECT_FALSE(PortOpen());

    // The broken port comes last because nothing in this test repairs it.
    BreakPort();
    EXPECT_THROW(plc.ProgramDownload(1, 1, file, &progress), CommunicationErrorException);
    EXPECT_EQ(Count(kSlotCannotOpen), 1);
}

// --- Program upload -----------------------------------------------------------------------------

TEST_F(DravonLinkTest, UploadsGiveBackTheImageInBothForms)
{
    // The seed is size + form, so the binary and ASCII runs of one size carry different images and
    // a result left over from the run before could not pass.
    for (long size : {2768L, 32768L}) {
        for (int form : {1, 0}) {
            SCOPED_TRACE(std::to_string(size) + (form == 1 ? " binary" : " ascii"));
            // A fatal failure inside the helper only leaves the helper; this wrapper ends the test
            // as well, before the reply log is indexed below.
            ASSERT_NO_FATAL_FAILURE(ExpectUpload(DravonSimImage(size, static_cast<unsigned>(size + form)), form, &progress));
            // The last reply is the block, the one before it the acknowledgement: "1" and the size
            // in hex, 0AD0 for 2768.
            EXPECT_EQ(sim.Replies()[sim.Replies().size() - 2],
                      NorvetFrame(kNorvetAck, "FF", "1" + std::string(size == 2768 ? "0AD0" : "8000")));
        }
    }
    EXPECT_EQ(Count(csAllErrors), 0);
}

TEST_F(DravonLinkTest, UploadSizeComesFromFourHexDigits)
{
    // ACK, "FF", "1", the four size digits, two check characters and CR: 11 bytes. 0x2710 is
    // 10000, so the digits are converted even when the size is not a valid one.
    unsigned char reply[] = "\x06" "FF12710" "00\r";
    EXPECT_EQ(plc.GetProgramSizeFromReplyMessage(reply), 10000);
    // 10000 is no Dravon file size: such an acknowledgement is not taken.
    EXPECT_FALSE(plc.IsUploadAcknowledgement(reply, 11));
    unsigned char good[] = "\x06" "FF10AD0" "00\r";
    EXPECT_TRUE(plc.IsUploadAcknowledgement(good, 11));
    // The same bytes with a length one short are refused, so the length is part of the test and
    // not just the text.
    EXPECT_FALSE(plc.IsUploadAcknowledgement(good, 10));
    unsigned char notHex[] = "\x06" "FF10AG0" "00\r";
    EXPECT_FALSE(plc.IsUploadAcknowledgement(notHex, 11));
    // A digit that is not hexadecimal gives size 0 instead of a number made from the digits before
    // it.
    EXPECT_EQ(plc.GetProgramSizeFromReplyMessage(notHex), 0);
}

// The size in the acknowledgement is checked before the file on disk is touched, so a bad answer
// costs the user nothing: null comes back, one message is shown and the old contents stay.
TEST_F(DravonLinkTest, BadUploadAcknowledgementsLeaveThePreviousFile)
{
    const std::string file = CodeFile("UPLOAD.COD", "previous program");
    // The counter is not cleared between cases, so the expected value rises by one with each.
    int invalid = 0;
    for (unsigned announced : {10000u, 3000u, 0xFFFFu}) {
        SCOPED_TRACE(announced);
        sim.SetDravonAnnouncedSize(announced);
        boxes.ClearLog();
        // The answer has to be queued before the upload, because the message box opens during the
        // call.
        boxes.Answer(mrOk);
        // The caller owns the returned array; null means the upload failed.
        std::unique_ptr<CByteArray> got(plc.ProgramUpload(1, 1, file, &progress));
        EXPECT_EQ(got, nullptr);
        EXPECT_EQ(Count(kSlotInvalidReply), ++invalid);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, "Transmission Garbled");
        EXPECT_EQ(ReadWholeFile(file), "previous program");
        EXPECT_FALSE(PortOpen());
        sim.ResetLine();
    }
    // Takes the false size away, so that the next refusal comes from the protection.
    sim.SetDravonAnnouncedSize(0);

    // A protected program is refused by the PLC with its NG code.
    sim.SetProtection('2', 0);
    boxes.Answer(mrOk);
    std::unique_ptr<CByteArray> got(plc.ProgramUpload(1, 0, file, &progress));
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(NgCount(26), 1);   // "Protect Error"
    EXPECT_EQ(ReadWholeFile(file), "previous program");
}

// Index 0 in a fault means the first reply, the acknowledgement, and 1 the second, the block. A
// block cut short ends as a timeout because the reader waits for bytes that do not come, while one
// with too many bytes or a bad character is complete but invalid.
TEST_F(DravonLinkTest, GarbledUploadBlocksLeaveThePreviousFile)
{
    using F = TNorvetSimFault;
    const TGarbledUpload cases[] = {
        {"acknowledgement with a wrong check", 1, {F::kWrongBcc}, kSlotSumCheck},
        {"binary block with a wrong check", 1, {F::kWrongBcc, '0', 1}, kSlotSumCheck},
        {"ASCII block with a wrong check", 0, {F::kWrongBcc, '0', 1}, kSlotSumCheck},
        {"binary block cut short", 1, {F::kTruncated, '0', 1}, kSlotReplyTimeout},
        {"binary block longer than announced", 1, {F::kTooLong, '0', 1}, kSlotInvalidReply},
        {"ASCII block with a character that is not hexadecimal", 0, {F::kGarbledData, '0', 1}, kSlotInvalidReply},
    };
    const std::string file = CodeFile("UPLOAD.COD", "previous program");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectGarbledUpload(c, file, &progress);
        EXPECT_EQ(ReadWholeFile(file), "previous program");
    }
}

// --- Online commands ----------------------------------------------------------------------------

TEST_F(DravonLinkTest, StartAndStopDriveM8000)
{
    EXPECT_EQ(plc.GetMaxmumWaitTimeToStartPlcAfterDownload(), 10000);
    EXPECT_EQ(plc.Start(nullptr, static_cast<unsigned>(plc.GetMaxmumWaitTimeToStartPlcAfterDownload())), 1);
    EXPECT_TRUE(sim.Bit('M', 8000));
    // M300 staying off shows that the start went to M8000 and not to this relay.
    EXPECT_FALSE(sim.Bit('M', 300));
    EXPECT_EQ(sim.FirstRequest(), NorvetRequest(0xFF, "0Wm80001"));
    bool on = false;
    EXPECT_EQ(plc.ReadStartControlRelayStatus(on), 1);
    EXPECT_TRUE(on);
    EXPECT_EQ(plc.Stop(nullptr, 3000), 1);
    EXPECT_FALSE(sim.Running());

    // A failed read reports the relay off.
    sim.Inject({TNorvetSimFault::kNak, '3', 0, -1});
    // Set to true first, so that false afterwards can only have been written by the failed read.
    on = true;
    EXPECT_EQ(plc.ReadStartControlRelayStatus(on), 0);
    EXPECT_FALSE(on);
}

// A PLC that takes the relay but never reports running: the wait after a download allows ten
// rounds of setting M8000, then asks whether to retry.
TEST(DravonStart, TenRoundsOfM8000BeforeAsking)
{
    TSimLink link(1, "", 0.1);
    TScriptedPeer peer(link.Far(0));
    peer.Serve([](const std::string& frame) {
        // Strips ENQ and "FF" in front and two check characters and CR behind, 3 + 3 bytes, which
        // leaves the bare command such as "0RS".
        const std::string text = frame.substr(3, frame.size() - 6);
        return NorvetFrame(kNorvetAck, "FF", text == "0RS" ? "010000" : "0");
    });
    peer.Start();
    TScriptedMessageBoxes boxes;
    CSorbel plc;
    plc.SetComPort(0);
    EXPECT_EQ(plc.Start(nullptr, static_cast<unsigned>(plc.GetMaxmumWaitTimeToStartPlcAfterDownload())), 0);
    // Ten rounds and 60 status requests make six looks at the PLC for each setting of M8000.
    const auto frames = peer.Received();
    EXPECT_EQ(std::count(frames.begin(), frames.end(), NorvetRequest(0xFF, "0Wm80001")), 10);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), NorvetRequest(0xFF, "0RS")), 60);
    // The try asks nothing: Retry is the window's question, between two tries.
    EXPECT_EQ(boxes.Count(), 0u);
    peer.Stop();
}

// Lower-case letters address current values and upper-case ones presets: t12 comes back as current
// 100, T12 as preset 200. The single read and the read of several use the same block command, "_"
// for timers and "`" for counters, then four digits of number and two of count.
TEST_F(DravonLinkTest, TimerAndCounterBlocks)
{
    sim.SetWord('t', 12, 100);
    sim.SetWord('T', 12, 200);
    sim.SetWord('c', 5, 7), sim.SetWord('C', 5, 9), sim.SetWord('c', 7, 0xBEEF);
    sim.SetTimerCounterStatus('C', 6, 0x03);

    bool changed = true;
    unsigned current = 0, preset = 0;
    // Unlikely and different start values, so that any write to either kind would show.
    int kind1 = -5, kind2 = -6;
    const struct {
        unsigned char status;
        bool changed;
    } flags[] = {{0x02, false}, {0x03, true}, {0x00, false}};
    // Only bit 0 of the status means a changed preset: 0x02 gives false, 0x03 true. The cases
    // alternate, and changed starts as true, so each result must really be written.
    for (const auto& f : flags) {
        sim.SetTimerCounterStatus('T', 12, f.status);
        ASSERT_TRUE(plc.ReadTimerCounterValues(COperand("T12"), changed, current, kind1, preset, kind2));
        EXPECT_EQ(current, 100u);
        EXPECT_EQ(preset, 200u);
        EXPECT_EQ(changed, f.changed) << int {f.status};
    }
    EXPECT_EQ(kind1, -5);   // the kinds are left as they were
    EXPECT_EQ(kind2, -6);
    EXPECT_EQ(TNorvetSimLog::LastOf(WithoutCheckFailures(sim.Requests())), NorvetRequest(0xFF, "0R_001201"));
    EXPECT_EQ(TNorvetSimLog::LastOf(WithoutCheckFailures(sim.Requests())).size(), 15u);

    // Results are appended to what the vector holds, three words an operand: current, preset,
    // status. After the leading 1 come C5 as 7, 9, 0, then C6 as 0, 0, 3, then C7 as 0xBEEF, 0, 0.
    std::vector<unsigned short> words {1};
    ASSERT_TRUE(plc.ReadNTimerCounterValues(COperand("C5"), 3, words));
    EXPECT_EQ(TNorvetSimLog::LastOf(WithoutCheckFailures(sim.Requests())), NorvetRequest(0xFF, "0R`000503"));
    EXPECT_EQ(words, (std::vector<unsigned short> {1, 7, 9, 0, 0, 0, 3, 0xBEEF, 0, 0}));

    // No exchange for an operand that is neither, nor for a count outside 1 to 50.
    const std::size_t sent = sim.Requests().size();
    EXPECT_FALSE(plc.ReadTimerCounterValues(COperand("D10"), changed, current, kind1, preset, kind2));
    EXPECT_FALSE(plc.ReadNTimerCounterValues(COperand("T0"), 0, words));
    EXPECT_FALSE(plc.ReadNTimerCounterValues(COperand("T0"), 51, words));
    // Waits until the simulator has taken in what was sent; otherwise a stray request could arrive
    // after the count was compared.
    ASSERT_TRUE(sim.AwaitReadAll());
    EXPECT_EQ(sim.Requests().size(), sent);
    EXPECT_TRUE(plc.ReadNTimerCounterValues(COperand("T0"), 50, words));
    // The refused calls added nothing to the ten words, and 50 operands add 50 * 3 = 150.
    EXPECT_EQ(words.size(), 10u + 150u);
}

// Each fault returns false and raises its own counter. The vector is shared by the calls and still
// empty at the end, so a reply is checked whole before any word is appended.
TEST_F(DravonLinkTest, TimerAndCounterReplyFaults)
{
    std::vector<unsigned short> words;
    sim.SetDravonTimerReplyShortBy(3);   // a reply shorter than its count
    EXPECT_FALSE(plc.ReadNTimerCounterValues(COperand("C5"), 3, words));
    EXPECT_EQ(Count(kSlotInvalidReply), 1);
    sim.SetDravonTimerReplyShortBy(0);

    sim.Inject({TNorvetSimFault::kGarbledData, '0', 0});
    EXPECT_FALSE(plc.ReadNTimerCounterValues(COperand("T1"), 2, words));
    EXPECT_EQ(Count(kSlotInvalidReply), 2);
    sim.Inject({TNorvetSimFault::kWrongBcc, '0', 0});
    EXPECT_FALSE(plc.ReadNTimerCounterValues(COperand("T1"), 2, words));
    EXPECT_EQ(Count(kSlotSumCheck), 1);
    sim.Inject({TNorvetSimFault::kNg, '6', 0});
    EXPECT_FALSE(plc.ReadNTimerCounterValues(COperand("T1"), 2, words));
    EXPECT_EQ(NgCount(12), 1);   // "Illegal Operand Code"
    EXPECT_TRUE(words.empty());

    BreakPort();
    EXPECT_FALSE(plc.ReadNTimerCounterValues(COperand("T1"), 2, words));
    EXPECT_EQ(Count(kSlotCannotOpen), 1);
}

// 0x012 is 18 and 0x045 is 69. The second number of each pair, 3 and 6, is read but does not
// appear in the text, nor does it round 69 up.
TEST_F(DravonLinkTest, ScanTimeShowsWholeMilliseconds)
{
    sim.SetScanTime(0x012, 3, 0x045, 6);
    unsigned t[4] = {};
    ASSERT_EQ(plc.ReadScanTime(t[0], t[1], t[2], t[3]), 1);
    EXPECT_EQ(plc.GetScanTimeString(t[0], t[1]), "18");
    EXPECT_EQ(plc.GetScanTimeString(t[2], t[3]), "69");
    EXPECT_EQ(sim.LastRequest(), NorvetRequest(0xFF, "0RK"));
}

TEST_F(DravonLinkTest, PresetClearSendsTheTimerClearOnly)
{
    EXPECT_EQ(plc.ClearTimerCounterPresetValues(), 1);
    // Comparing the whole log means that any further request, such as a clear for counters, would
    // fail the test.
    EXPECT_EQ(sim.Requests(), (std::vector<std::string> {NorvetRequest(0xFF, "0CT")}));
}

// The password is written as hex, cut at 16 bytes and filled with '0' to 32 characters: five
// letters give 10 digits and 22 zeros.
TEST_F(DravonLinkTest, ProtectCodeIsThirtyTwoHexCharacters)
{
    const struct {
        std::string password;
        std::string code;
    } cases[] = {
        {"ABCDE", "4142434445" + std::string(22, '0')},
        {"", std::string(32, '0')},
        {"0123456789abcdefXYZ", "30313233343536373839616263646566"},   // the first 16 bytes only
    };
    for (const auto& c : cases) {
        char out[64];
        // With the buffer full of 'x', a missing terminator would carry extra characters into the
        // comparison.
        std::memset(out, 'x', sizeof out);
        plc.GetInternalProtectCodeString(CByteArray(c.password.begin(), c.password.end()), out);
        EXPECT_EQ(std::string(out), c.code) << c.password;
    }

    const std::string password = "secret";
    CByteArray bytes(password.begin(), password.end());
    ASSERT_EQ(plc.WriteUserProgramProtect('2', bytes), 1);
    const std::string request = sim.LastRequest();
    // "0WV", 32 characters of code and the protection kind make 36, and the framing adds 6.
    EXPECT_EQ(request.size(), 42u);
    EXPECT_EQ(request, NorvetRequest(0xFF, "0WV736563726574" + std::string(20, '0') + "2"));
    EXPECT_EQ(sim.ProtectionKind(), '2');

    // A wrong password is refused by the PLC and counted ("Protect Code Error").
    CByteArray wrong {'s'};
    EXPECT_EQ(plc.ReleaseUserProgramProtect(wrong), 0);
    EXPECT_EQ(NgCount(27), 1);
    EXPECT_EQ(sim.ProtectionKind(), '2');
    EXPECT_EQ(plc.ReleaseUserProgramProtect(bytes), 1);
    EXPECT_EQ(sim.ProtectionKind(), '0');
}

// The check characters are found by counting back from the end, so the length must be tested
// first. A reply too short for them counts as invalid, not as a wrong check.
TEST_F(DravonLinkTest, RepliesTooShortForABlockCheckAreInvalid)
{
    sim.SetDravonShortReplies(4);
    unsigned t[4] = {};
    EXPECT_EQ(plc.ReadScanTime(t[0], t[1], t[2], t[3]), 0);
    EXPECT_EQ(Count(kSlotInvalidReply), 1);
    // Straight at the check: nothing before the reply's start is read.
    unsigned char ack[] = {kNorvetAck, kNorvetCr, 0};
    EXPECT_EQ(plc.VerifyReply(ack, 2), 0);
    EXPECT_EQ(plc.VerifyReply(ack + 1, 1), 0);
    EXPECT_EQ(Count(kSlotInvalidReply), 3);
}

// --- The status step ----------------------------------------------------------------------------

class DravonStatusTest : public DravonLinkTest {
protected:
    void SetUp() override { SetMainWindowServices(&services); }
    // The registration is a plain pointer to a member of this fixture, so it is taken back before
    // the member goes.
    void TearDown() override { SetMainWindowServices(nullptr); }
    TPlainMainWindowServices services;
    TTestNorvetDialogs dialogs;
};

TEST_F(DravonStatusTest, StatusWindowTakesTheTypeFromTheFifthCharacter)
{
    sim.SetDravonTypeCode('3');
    sim.SetScanTime(0x012, 3, 0x045, 6);
    sim.SetFirmwareVersion(0x0102);
    sim.SetWord('E', 0, 0x0081);
    MonitorValues& values = *plc.GetMonitorValues();
    ASSERT_NE(plc.CreatePLCStatusDialog(nullptr), nullptr);
    TRecordingStatusWindow* window = dialogs.lastStatusWindow;

    plc.RunPLCStatusMonitor(&values);
    EXPECT_EQ(window->calls, (std::vector<std::string> {"RunStop 1", "TimerCounter 0", "Protect 0", "Type 3",
                                                        "Error 129", "Scan 18 69",
                                                        "Calendar 26/12/12 (Sat) 17:33:20", "Version 258",
                                                        "Device"}));

    // The first step reported every value; with the log cleared, the second may list only what
    // changed, the run state and the type. RunStop is 1 for a stopped PLC and 0 for a running one.
    window->calls.clear();
    sim.SetRunning(true);
    sim.SetDravonTypeCode('5');
    plc.RunPLCStatusMonitor(&values);
    EXPECT_EQ(window->calls, (std::vector<std::string> {"RunStop 0", "Type 5"}));

    // The error dialog gets the words the step read.
    plc.ExcutePLCErrorDialog(nullptr);
    ASSERT_EQ(dialogs.errorWordsShown.size(), 6u);
    EXPECT_EQ(dialogs.errorWordsShown[0], 0x0081);
    // The controller lets go of the window before it is deleted, so it keeps no pointer to a dead
    // one.
    plc.SetPLCStatusDialog(nullptr);
    delete window;
}

// The family's own dialog interface opens its error and password dialogs when one is installed.
class TRecordingSorbelDialogs : public ISorbelDialogs {
public:
    // Registers itself for its own lifetime, so a block scope decides how long the family's
    // interface is in force.
    TRecordingSorbelDialogs() { SetSorbelDialogs(this); }
    ~TRecordingSorbelDialogs() override { SetSorbelDialogs(nullptr); }
    int RunFunctionAreaSettings(TForm*, CLadder*, CPlc*) override { return 0; }
    void RunErrorCodes(TForm*, CPlc* p, std::vector<unsigned short>& words) override { plc = p, errorWords = words; }
    void RunPassword(TForm*, CPlc* p, const std::string& status) override { plc = p, protectStatus = status; }
    CPlc* plc = nullptr;
    std::vector<unsigned short> errorWords;
    // Starts as "none" so that an empty status handed over differs from a dialog that was not
    // opened.
    std::string protectStatus = "none";
};

TEST_F(DravonStatusTest, ErrorAndPasswordDialogsGoThroughTheFamilysInterface)
{
    plc.GetMonitorValues()->errorWords = {0x0050, 1};
    {
        TRecordingSorbelDialogs family;
        plc.ExcutePLCErrorDialog(nullptr);
        EXPECT_EQ(family.plc, &plc);
        EXPECT_EQ(family.errorWords, (std::vector<unsigned short> {0x0050, 1}));
        plc.ExcutePasswordDialog(nullptr, nullptr, &plc);
        // A null status reaches the interface as an empty string, which matters because a
        // std::string cannot be built from a null pointer.
        EXPECT_EQ(family.protectStatus, "");
        EXPECT_EQ(dialogs.errorDialogs, 0);
    }
    // Without one, the Norvet-series dialogs open the Dravon forms.
    plc.ExcutePasswordDialog(nullptr, "Protected", &plc);
    EXPECT_EQ(dialogs.passwordStatus, "Protected");
}

} // namespace
