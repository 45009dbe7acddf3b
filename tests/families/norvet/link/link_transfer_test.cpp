// Program download and upload against the simulated PLC and hand-held loader.
#include "norvet_link_fixture.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <termios.h>

#include "families/norvet/norvet_frame.h"
#include "foundation/exceptions.h"
#include "foundation/messages.h"
#include "platform/serial/serial_port.h"
#include "platform/ui/ext_controls.h"
#include "plc/link/serial_io.h"
#include "sim/norvet_loader_sim.h"
#include "sim/pty_line.h"
#include "support/scripted_message_boxes.h"

namespace {

class NorvetTransferTest : public NorvetLinkTest {
protected:
    // An upload whose file must stay as it was.
    std::string PreviousUpload()
    {
        const std::string path = link.Folder().File("upload.cod");
        WriteWholeFile(path, "previous program");
        return path;
    }

    void ExpectGarbledMessage()
    {
        ASSERT_EQ(boxes.Count(), 1u);
        const TMessageBoxRequest& box = boxes.Last();
        EXPECT_EQ(box.text, "Transmission Garbled");
        EXPECT_EQ(box.heading, "Program Upload Failed");
        EXPECT_EQ(box.caption, "Upload Program");
        EXPECT_EQ(box.bitmapId, kMessageBitmapWarning);
        EXPECT_EQ(box.helpContext, 135);
    }

    TProgressBar progress {nullptr};
};

TEST_F(NorvetTransferTest, BinaryDownloadSendsTheImageWhole)
{
    const CByteArray image = NorvetSimImage(0, 3);
    EXPECT_EQ(plc.ProgramDownload(1, 1, image, &progress), 1);
    EXPECT_EQ(sim.Program(), image);
    const auto frames = sim.Requests();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], NorvetRequest(0xFF, "1Wp01FA"));
    // The block is taken by its length: the image holds CR and zero bytes.
    EXPECT_EQ(frames[1].size(), 515u);
    EXPECT_EQ(frames[1], NorvetFrame(kNorvetEnq, "FF", "0" + Bytes(image)));
    EXPECT_EQ(progress.Max(), 515);
    EXPECT_EQ(progress.Position(), 515);
    EXPECT_FALSE(PortOpen());
    EXPECT_EQ(Count(csAllErrors), 0);
}

// The simulated PLC waits for a block as long as the program sends it: a program held up in the
// middle of its block, longer than any fixed time, still has it taken.
TEST_F(NorvetTransferTest, ABlockHeldUpHalfWayIsStillTaken)
{
    const CByteArray image = NorvetSimImage(0, 9);
    ASSERT_EQ(Network().OpenPort(), 0);
    const std::string request = NorvetRequest(0xFF, "1Wp01FA");
    ASSERT_EQ(WritePort(0, request.data(), static_cast<unsigned>(request.size()), 510), request.size());
    std::vector<unsigned char> reply;
    ASSERT_GE(ReadPortLine(0, reply, 80, 500), 0);
    EXPECT_EQ(std::string(reply.begin(), reply.end()), NorvetFrame(kNorvetAck, "FF", "0"));
    const std::string block = NorvetFrame(kNorvetEnq, "FF", "0" + Bytes(image));
    const std::size_t half = block.size() / 2;
    ASSERT_EQ(WritePort(0, block.data(), static_cast<unsigned>(half), 510), half);
    std::this_thread::sleep_for(std::chrono::milliseconds(3300));
    ASSERT_EQ(WritePort(0, block.data() + half, static_cast<unsigned>(block.size() - half), 510), block.size() - half);
    ASSERT_GE(ReadPortLine(0, reply, 80, 3000), 0);
    EXPECT_EQ(std::string(reply.begin(), reply.end()), NorvetFrame(kNorvetAck, "FF", "0"));
    EXPECT_EQ(sim.Program(), image);
}

// A write completes when its bytes have left the port: the final reply's budget starts after the
// block has crossed the line, so a slow line takes the largest program as a fast one does.
TEST(NorvetTransferLineTime, LargestDownloadSucceedsAtEveryRate)
{
    const CByteArray image = NorvetSimImage(2, 5);
    for (int baud : {1200, 2400, 4800, 9600, 19200}) {
        TSimLink link(1, "[COM1]\r\nBaudRate=" + std::to_string(baud) + "\r\n", 0.05);
        TNorvetPlcSim sim(link.Far(0));
        sim.SetLineRate(baud);
        sim.Start();
        CNorvet plc;
        plc.SetComPort(0);
        TScriptedMessageBoxes boxes;
        TProgressBar progress(nullptr);
        EXPECT_EQ(plc.ProgramDownload(1, 1, image, &progress), 1) << baud;
        EXPECT_EQ(sim.Program(), image) << baud;
        EXPECT_EQ(link.Network(0).GetErrorCount(csAllErrors), 0) << baud;
        EXPECT_FALSE(link.Network(0).IsOpen()) << baud;
    }
}

// A block is one frame: its pieces (which only move the progress bar) follow each other on the
// line without a pause (both forms send their block alike).
TEST(NorvetTransferLineTime, ABlockGoesWithoutPausesBetweenItsPieces)
{
    const CByteArray image = NorvetSimImage(0, 6);
    TSimLink link(1, "[COM1]\r\nBaudRate=19200\r\n", 0.25);
    TNorvetPlcSim sim(link.Far(0));
    sim.SetLineRate(19200);
    sim.Start();
    CNorvet plc;
    plc.SetComPort(0);
    TScriptedMessageBoxes boxes;
    EXPECT_EQ(plc.ProgramDownload(1, 1, image, nullptr), 1);
    EXPECT_EQ(sim.Program(), image);
    // Twenty pieces, each handed to the port while the one before is still on the line.
    EXPECT_EQ(sim.PausesInBlocks(), 0);
}

TEST_F(NorvetTransferTest, AsciiDownloadOfTheLargestImage)
{
    const CByteArray image = NorvetSimImage(2, 4);
    EXPECT_EQ(plc.ProgramDownload(1, 0, image, &progress), 1);
    EXPECT_EQ(sim.Program(), image);
    const auto frames = sim.Requests();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], NorvetRequest(0xFF, "1WP07FA"));
    EXPECT_EQ(frames[1].size(), 4095u);
    EXPECT_EQ(progress.Position(), 4095);
    EXPECT_FALSE(PortOpen());
}

TEST_F(NorvetTransferTest, UploadsAreByteIdenticalInBothForms)
{
    for (int form : {1, 0}) {
        for (int sizeCode : {0, 1, 2}) {
            SCOPED_TRACE("form " + std::to_string(form) + " size " + std::to_string(sizeCode));
            ASSERT_NO_FATAL_FAILURE(ExpectUpload(NorvetSimImage(sizeCode, static_cast<unsigned>(10 + sizeCode)), form, &progress));
            EXPECT_EQ(sim.LastRequest(), NorvetRequest(0xFF, "0R"));
        }
    }
    // The ASCII form reports its success once the file is written.
    ASSERT_EQ(boxes.Count(), 3u);
    EXPECT_EQ(boxes.Last().text, "Program successfully uploaded");
    EXPECT_EQ(boxes.Last().bitmapId, kMessageBitmapSuccess);
    EXPECT_EQ(Count(csAllErrors), 0);
}

TEST_F(NorvetTransferTest, DownloadThenUploadGivesTheSameFile)
{
    const CByteArray image = NorvetSimImage(1, 5);
    EXPECT_EQ(plc.ProgramDownload(1, 0, image, &progress), 1);
    sim.SetProgram(CByteArray());
    EXPECT_EQ(plc.ProgramDownload(1, 1, image, &progress), 1);
    const std::string upload = link.Folder().File("upload.cod");
    std::unique_ptr<CByteArray> got(plc.ProgramUpload(1, 1, upload, nullptr));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(ReadWholeFile(upload), Bytes(image));
}

TEST_F(NorvetTransferTest, LoaderReceivesAndSendsPrograms)
{
    TNorvetLoaderSim loader(link.Far(0));
    sim.Stop();   // the loader is on the line, not the PLC

    const CByteArray image = NorvetSimImage(1, 6);
    loader.StartReceiving();
    EXPECT_EQ(plc.ProgramDownload(0, 1, image, &progress), 1);
    ASSERT_TRUE(loader.Wait()) << loader.Failure();
    EXPECT_EQ(loader.Received(), image);
    ASSERT_FALSE(loader.Replies().empty());
    EXPECT_EQ(loader.Replies()[0], NorvetFrame(kNorvetAck, "FF", "103FA"));
    EXPECT_FALSE(PortOpen());

    for (unsigned char lead : {kNorvetEnq, kNorvetAck}) {
        const CByteArray sent = NorvetSimImage(2, lead);
        const std::string upload = link.Folder().File("loader.cod");
        TNorvetLoaderSim sender(link.Far(0));
        sender.StartSending(sent, lead);
        std::unique_ptr<CByteArray> got(plc.ProgramUpload(0, 1, upload, &progress));
        ASSERT_TRUE(sender.Wait()) << sender.Failure();
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(*got, sent);
        EXPECT_EQ(ReadWholeFile(upload), Bytes(sent));
        const auto replies = sender.Replies();
        ASSERT_EQ(replies.size(), 2u);
        EXPECT_EQ(replies[0], NorvetFrame(kNorvetAck, "FF", "0"));
        EXPECT_EQ(replies[1], NorvetFrame(kNorvetAck, "FF", "0"));
    }
    EXPECT_EQ(Count(csAllErrors), 0);
}

TEST_F(NorvetTransferTest, TransferStopsMonitoringOnItsPort)
{
    link.Host().SetPortMonitoring(0, true);
    std::unique_ptr<CByteArray> got(plc.ProgramUpload(1, 1, link.Folder().File("upload.cod"), nullptr));
    EXPECT_NE(got, nullptr);
    EXPECT_FALSE(link.Host().IsPortMonitoring(0));
    EXPECT_FALSE(PortOpen());
}

// --- Downloads that fail raise, close the port and leave the file alone -------------------------------

TEST_F(NorvetTransferTest, DownloadOfCodeWithoutAWholeImageRaises)
{
    CByteArray unknownSize = NorvetSimImage(0);
    unknownSize[3] = 5;
    const CByteArray full = NorvetSimImage(1);
    const CByteArray shortImage(full.begin(), full.begin() + 600);
    EXPECT_THROW(plc.ProgramDownload(1, 1, CByteArray(), &progress), FileReadErrorException);
    EXPECT_THROW(plc.ProgramDownload(1, 0, unknownSize, &progress), FileReadErrorException);
    EXPECT_THROW(plc.ProgramDownload(0, 1, shortImage, &progress), FileReadErrorException);
    EXPECT_TRUE(sim.Requests().empty());
    EXPECT_FALSE(PortOpen());
}

TEST_F(NorvetTransferTest, DownloadFailuresRaiseCommunicationErrors)
{
    const CByteArray image = NorvetSimImage(0);
    const CByteArray& file = image;
    const CByteArray before = sim.Program();
    using F = TNorvetSimFault;
    const struct {
        const char* what;
        F fault;
        int slot;
        std::size_t requests;
    } cases[] = {
        {"silent PLC", {F::kSilent, '0', 0, -1}, kSlotReplyTimeout, 4},
        {"refused request", {F::kNg, '2'}, NgCodeSlot(26), 1},
        {"request reply with a wrong check", {F::kWrongBcc}, kSlotSumCheck, 1},
        {"block refused", {F::kNak, '0', 1}, NgCodeSlot(31), 2},
        {"final reply garbled", {F::kWrongLead, '0', 1}, kSlotInvalidReply, 2},
        {"no final reply", {F::kSilent, '0', 1}, kSlotReplyTimeout, 2},
    };
    // The frames sent (a case that leaves the PLC perhaps waiting for the block, or a reply owed,
    // has the next download end that wait and bring the line into step first, with frames whose
    // block check fails on purpose).
    auto frames = [this] {
        EXPECT_TRUE(sim.AwaitReadAll());
        const auto all = WithoutCheckFailures(sim.Requests());
        return std::count_if(all.begin(), all.end(),
                             [](const std::string& f) { return !f.empty() && f[0] == static_cast<char>(kNorvetEnq); });
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.ClearFaults();
        sim.ResetLine();
        sim.Inject(c.fault);
        const auto requestsBefore = frames();
        const int counted = Count(c.slot);
        EXPECT_THROW(plc.ProgramDownload(1, 1, file, &progress), CommunicationErrorException);
        EXPECT_EQ(static_cast<std::size_t>(frames() - requestsBefore), c.requests);
        EXPECT_GE(Count(c.slot), counted + 1);
        EXPECT_FALSE(PortOpen());
    }
    sim.ClearFaults();
    sim.ResetLine();

    // What the PLC itself refuses: writing while it runs, an image whose check value is wrong.
    sim.SetProgram(before);
    sim.SetRunning(true);
    EXPECT_THROW(plc.ProgramDownload(1, 0, file, &progress), CommunicationErrorException);
    EXPECT_EQ(NgCount(19), 1);
    sim.SetRunning(false);
    CByteArray damaged = image;
    damaged[100] ^= 0xFF;
    EXPECT_THROW(plc.ProgramDownload(1, 1, damaged, &progress), CommunicationErrorException);
    EXPECT_EQ(NgCount(22), 1);
    EXPECT_EQ(sim.Program(), before);

    BreakPort();
    EXPECT_THROW(plc.ProgramDownload(1, 1, file, &progress), CommunicationErrorException);
    EXPECT_EQ(Count(kSlotCannotOpen), 1);
}

// --- Uploads that fail return nothing and keep the previous file ---------------------------------------

TEST_F(NorvetTransferTest, SilentPlcGetsTheUploadRequestFourTimesInBinaryOnceInAscii)
{
    const std::string file = PreviousUpload();
    sim.Inject({TNorvetSimFault::kSilent, '0', 0, -1});
    EXPECT_EQ(plc.ProgramUpload(1, 1, file, nullptr), nullptr);
    ASSERT_TRUE(sim.AwaitReadAll());
    EXPECT_EQ(WithoutCheckFailures(sim.Requests()).size(), 4u);
    // The second upload first brings the line into step (its step probe is answered).
    EXPECT_EQ(plc.ProgramUpload(1, 0, file, nullptr), nullptr);
    ASSERT_TRUE(sim.AwaitReadAll());
    EXPECT_EQ(WithoutCheckFailures(sim.Requests()).size(), 5u);
    EXPECT_EQ(ReadWholeFile(file), "previous program");
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_FALSE(PortOpen());
}

TEST_F(NorvetTransferTest, GarbledUploadsAreReportedAndWriteNothing)
{
    sim.SetProgram(NorvetSimImage(1, 9));
    using F = TNorvetSimFault;
    const TGarbledUpload cases[] = {
        {"acknowledgement with a wrong first byte", 1, {F::kWrongLead}, kSlotInvalidReply},
        {"acknowledgement with a wrong check", 0, {F::kWrongBcc}, kSlotSumCheck},
        {"binary block with a wrong check", 1, {F::kWrongBcc, '0', 1}, kSlotSumCheck},
        {"ASCII block with a wrong check", 0, {F::kWrongBcc, '0', 1}, kSlotSumCheck},
        {"binary block cut short", 1, {F::kTruncated, '0', 1}, kSlotReplyTimeout},
        {"binary block longer than announced", 1, {F::kTooLong, '0', 1}, kSlotInvalidReply},
        {"ASCII block longer than announced", 0, {F::kTooLong, '0', 1}, kSlotInvalidReply},
        // Not hexadecimal, with a block check that matches: caught before anything is written.
        {"ASCII block with a character that is not hexadecimal", 0, {F::kGarbledData, '0', 1}, kSlotInvalidReply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = PreviousUpload();
        ExpectGarbledUpload(c, file, &progress);
        ExpectGarbledMessage();
        EXPECT_EQ(ReadWholeFile(file), "previous program");
    }
}

// The acknowledgement of an upload request sent twice, the copy right behind it: the copy came
// before the request for the block could be whole at the PLC, so it is no part of the block. The
// upload gets the PLC's program in both forms, and the next read its own operand's value.
TEST_F(NorvetTransferTest, AnAcknowledgementSentTwiceIsNoPartOfTheBlock)
{
    sim.SetWord('D', 10, 0x1111);
    for (int form : {1, 0}) {
        SCOPED_TRACE(form == 1 ? "binary" : "ASCII");
        sim.Inject({TNorvetSimFault::kDoubled});
        ASSERT_NO_FATAL_FAILURE(ExpectUpload(NorvetSimImage(1, static_cast<unsigned>(40 + form)), form, nullptr));
        unsigned short word = 0;
        EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0010"), word), 1);
        EXPECT_EQ(word, 0x1111);
    }
    EXPECT_EQ(Count(csAllErrors), 0);
}

// A refusal is counted by its code and is no garbled transmission: the transfer shows no box of
// its own (the upload dialog names the counted reason).
TEST_F(NorvetTransferTest, RefusedUploadCountsTheNgCode)
{
    sim.SetProtection('2', 0x1111);
    EXPECT_EQ(plc.ProgramUpload(1, 1, PreviousUpload(), nullptr), nullptr);
    EXPECT_EQ(NgCount(26), 1);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(NorvetTransferTest, UploadedImageIsReturnedWhenItsFileCannotBeWritten)
{
    const CByteArray image = NorvetSimImage(0, 2);
    sim.SetProgram(image);
    const std::string file = link.Folder().File("no-such-folder/upload.cod");
    boxes.Answer(mrOk);
    std::unique_ptr<CByteArray> got(plc.ProgramUpload(1, 1, file, nullptr));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, image);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Error writing file '" + file + "'\n\nNo such file or directory");
    EXPECT_EQ(boxes.Last().helpContext, 143);

    // The ASCII form does not report success for a file it could not write.
    boxes.ClearLog();
    boxes.Answer(mrOk);
    got = plc.ProgramUpload(1, 0, file, nullptr);
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().caption, "Upload");
    EXPECT_EQ(boxes.Last().heading, "Program Upload Failed");
}

TEST_F(NorvetTransferTest, LoaderBlocksThatAreBadAreRefused)
{
    sim.Stop();
    using F = TNorvetSimFault;
    const struct {
        const char* what;
        F fault;
        int slot;
        bool garbledMessage;
    } cases[] = {
        {"wrong block check", {F::kWrongBcc, '0', 1}, kSlotSumCheck, false},
        {"wrong first byte", {F::kWrongLead, '0', 1}, kSlotInvalidReply, false},
        {"more bytes than announced", {F::kTooLong, '0', 1}, kSlotInvalidReply, true},
        {"block cut short", {F::kTruncated, '0', 1}, kSlotReplyTimeout, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = PreviousUpload();
        boxes.ClearLog();
        if (c.garbledMessage)
            boxes.Answer(mrOk);
        TNorvetLoaderSim loader(link.Far(0));
        loader.Inject(c.fault);
        loader.StartSending(NorvetSimImage(0, 8), kNorvetEnq);
        const int counted = Count(c.slot);
        EXPECT_EQ(plc.ProgramUpload(0, 1, file, nullptr), nullptr);
        loader.Wait();
        EXPECT_EQ(Count(c.slot), counted + 1);
        const auto replies = loader.Replies();
        ASSERT_FALSE(replies.empty());
        EXPECT_EQ(replies.back(), NorvetFrame(kNorvetAck, "FF", "204"));
        EXPECT_EQ(ReadWholeFile(file), "previous program");
        EXPECT_EQ(boxes.Count(), c.garbledMessage ? 1u : 0u);
        EXPECT_FALSE(PortOpen());
    }
}

// A loader speaks once the program's port is open: a program held up between applying its line
// settings and emptying its input does not lose the loader's request.
TEST_F(NorvetTransferTest, ALoaderSpeaksOnceTheProgramsPortIsOpen)
{
    sim.Stop();
    TNorvetLoaderSim loader(link.Far(0));
    const CByteArray image = NorvetSimImage(0, 4);
    loader.StartReceiving();
    // The line's speed as the program's opening sets it, then the program's thread held up.
    termios t {};
    ASSERT_EQ(tcgetattr(link.Far(0).MasterFd(), &t), 0);
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    ASSERT_EQ(tcsetattr(link.Far(0).MasterFd(), TCSANOW, &t), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(plc.ProgramDownload(0, 1, image, &progress), 1);
    ASSERT_TRUE(loader.Wait()) << loader.Failure();
    EXPECT_EQ(loader.Received(), image);
}

TEST_F(NorvetTransferTest, LoaderThatAsksInsteadOfSending)
{
    sim.Stop();
    TNorvetLoaderSim loader(link.Far(0));
    loader.StartReceiving();
    boxes.Answer(mrOk);
    EXPECT_EQ(plc.ProgramUpload(0, 1, PreviousUpload(), nullptr), nullptr);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Unable to open COM1");
    EXPECT_EQ(boxes.Last().heading, "Communication Error");
    EXPECT_EQ(boxes.Last().helpContext, 130);
    EXPECT_FALSE(PortOpen());
}

TEST_F(NorvetTransferTest, DownloadToALoaderThatNeverAsks)
{
    sim.Stop();
    SetPseudoTerminalClockScale(0.01);   // the wait for a loader is long
    EXPECT_THROW(plc.ProgramDownload(0, 1, NorvetSimImage(0), &progress),
                 CommunicationErrorException);
    EXPECT_EQ(Count(kSlotReplyTimeout), 1);
    EXPECT_FALSE(PortOpen());
}

} // namespace
