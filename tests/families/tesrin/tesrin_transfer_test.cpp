// The Lumivex program transfer: the upload acknowledgement, the requests, the reply check, and
// the transfers themselves against the simulated Lumivex PLC.
#include <gtest/gtest.h>

#include <string>

#include "families/norvet/norvet_frame.h"
#include "tesrin_test_support.h"
#include <memory>

#include "families/norvet/norvet_transfer.h"
#include "foundation/exceptions.h"
#include "platform/ui/ext_controls.h"
#include "plc/link/serial_io.h"
#include "tesrin_link_fixture.h"

namespace {

// Builds a well-formed acknowledgement from station FF whose text is '1', the model character,
// then the size. The size is passed through unchecked, so a test can supply bad digits as easily
// as good ones.
std::string UploadAck(char model, const std::string& size)
{
    return NorvetFrame(kNorvetAck, "FF", std::string("1") + model + size);
}

// The pointer goes straight into the string's buffer, so the string must be a named, writable one
// that outlives the call. That is why the tests copy each constant case into a local string first.
unsigned char* Bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

} // namespace

TEST(TesrinTransfer, UploadSizeFollowsTheModelCharacter)
{
    // The model character is the type plus 0x20: '0' is 16, '3' is 19, '4' is 20. The size counts
    // the program part alone in hexadecimal, and the expected total adds the model's fixed parts.
    // For '3' the 0x100 is 256 and the other terms come to 968, giving 1224; for '4' 0x79E0 is
    // 31200, and 31200 + 968 = 32168.
    const struct {
        char model;
        const char* size;
        unsigned char type;
        int bytes;
    } cases[] = {{'0', "00000100", 16, 94 + 256 + 96 + 96 + 130 + 16},
                 {'3', "00000100", 19, 94 + 256 + 300 + 300 + 258 + 16},
                 {'4', "000079E0", 20, 32168}};
    for (const auto& c : cases) {
        // Each case starts from type 19, so the cases ending in 16 and 20 show that the
        // acknowledgement itself changes the model.
        auto plc = Lumivex(19);
        std::string ack = UploadAck(c.model, c.size);
        EXPECT_TRUE(plc->IsUploadAcknowledgement(Bytes(ack), ack.size())) << c.model;
        EXPECT_EQ(plc->GetProgramSizeFromReplyMessage(Bytes(ack)), c.bytes) << c.model;
        EXPECT_EQ(plc->GetPLCExtensionType(), c.type);
    }
}

TEST(TesrinTransfer, MalformedUploadAcknowledgementsAreRefused)
{
    auto plc = Lumivex(19);
    // The two sizes that are too large are one byte past the limit: 0x12C1 is 4801 and 0x79E1 is
    // 31201. The last entry is refused because its size has four digits where eight are expected.
    const std::string bad[] = {
        UploadAck('5', "00000100"),                             // 21 names no model
        UploadAck('9', "00000100"),                             // nor does 25
        UploadAck('0', "000012C1"),                             // past the Lumivex-10's 4800 bytes
        UploadAck('4', "000079E1"),                             // past the Lumivex-40's 31200 bytes
        UploadAck('3', "0000010G"),                             // not hexadecimal
        NorvetFrame(kNorvetAck, "FF", "13" + std::string("0100")), // the Norvet form
    };
    for (std::string ack : bad)
        EXPECT_FALSE(plc->IsUploadAcknowledgement(Bytes(ack), ack.size())) << ack;
    // Two of the refused frames name the valid models '0' and '4', so the type may change only
    // once the size has been accepted as well.
    EXPECT_EQ(plc->GetPLCExtensionType(), 19);
}

// --- Against the simulated Lumivex PLC ----------------------------------------------------------

namespace {

// Adds the progress bar that the transfers report to; the PLC object, the simulator, the link and
// the message boxes come from the base fixture.
class LumivexTransfer : public LumivexLinkTest {
protected:
    TProgressBar progress {nullptr};
};

} // namespace

TEST_F(LumivexTransfer, DownloadFramesAsTheProtocolHasThem)
{
    // A 1000-byte file: the request names the model and 000003E8; the block is 1007 bytes sent in
    // pieces of 50; ASCII sends 2007 bytes and still announces the byte count.
    const CByteArray image = LumivexSimImage(CTesrin::Lumivex24, 1000 - 968, 3);
    // This model has 968 bytes of fixed parts, so 32 program bytes make exactly 1000, which is 3E8
    // in hexadecimal.
    ASSERT_EQ(image.size(), 1000u);
    const CByteArray& file = image;
    EXPECT_EQ(NorvetBlockPieceSize(1007), 50u);
    // Form 1 is binary and is requested with 'p'; form 0 is ASCII, requested with 'P', and sends
    // two characters for each file byte. The seven bytes around the data are not doubled, hence
    // 1000 + 7 and 2 * 1000 + 7.
    for (int form : {1, 0}) {
        SCOPED_TRACE(form);
        EXPECT_EQ(plc.ProgramDownload(1, form, file, &progress), 1);
        EXPECT_EQ(sim.Program(), image);
        const auto frames = sim.Requests();
        ASSERT_GE(frames.size(), 2u);
        // A download ends with two frames, the request and then the block, so the request is found
        // by counting back from the end. Frames of the earlier pass may still come before it.
        const std::string request = frames[frames.size() - 2];
        EXPECT_EQ(request, NorvetRequest(0xFF, std::string("1W") + (form == 1 ? 'p' : 'P') + "3000003E8"));
        EXPECT_EQ(request.size(), 18u);
        EXPECT_EQ(frames.back().size(), form == 1 ? 1007u : 2007u);
        // The bar counts bytes on the line, not bytes of the file, so its maximum depends on the
        // form.
        EXPECT_EQ(progress.Max(), form == 1 ? 1007 : 2007);
        EXPECT_EQ(progress.Position(), progress.Max());
        EXPECT_FALSE(PortOpen());
    }
    EXPECT_EQ(Count(csAllErrors), 0);
}

TEST_F(LumivexTransfer, EveryModelDownloadsAndUploadsByteIdentical)
{
    for (int type : {CTesrin::Lumivex10, CTesrin::Lumivex24, CTesrin::Lumivex40}) {
        for (int form : {1, 0}) {
            SCOPED_TRACE("type " + std::to_string(type) + " form " + std::to_string(form));
            UseModel(type);
            // Length and content both vary with the type, so an image left over from another model
            // could not pass the comparison.
            const CByteArray image = LumivexSimImage(type, 700 + static_cast<std::size_t>(type), static_cast<unsigned>(type));
            EXPECT_EQ(plc.ProgramDownload(1, form, image, &progress), 1);
            EXPECT_EQ(sim.Program(), image);

            // The upload names the model: a PLC object set to another model learns it.
            const int other = type == CTesrin::Lumivex24 ? CTesrin::Lumivex40 : CTesrin::Lumivex24;
            plc.SetPLCExtensionType(static_cast<unsigned char>(other));
            const std::string uploaded = link.Folder().File("UPLOAD.COD");
            // The answer must be queued beforehand, because the upload runs to its end inside the
            // call. Only the ASCII pass queues one.
            if (form == 0)
                boxes.Answer(mrOk);
            // The caller owns the returned array; a null result means the upload failed.
            std::unique_ptr<CByteArray> got(plc.ProgramUpload(1, form, uploaded, &progress));
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(*got, image);
            EXPECT_EQ(ReadWholeFile(uploaded), Bytes(image));
            EXPECT_EQ(plc.GetPLCExtensionType(), type);
            // The request goes out before the PLC has named its model, so it carries the character
            // of the wrongly set type: for 19 that is 19 + 0x20, or '3'. The size FFFFFFFF stands
            // where a download would give its byte count.
            EXPECT_EQ(sim.Requests()[sim.Requests().size() - 2],
                      NorvetRequest(0xFF, std::string("0R") + (form == 1 ? 'p' : 'P') + char(other + 0x20) + "FFFFFFFF"));
            EXPECT_FALSE(PortOpen());
        }
    }
    EXPECT_EQ(Count(csAllErrors), 0);
}

TEST_F(LumivexTransfer, LargestProgramGoesAndOneByteMoreIsRefusedBeforeAnythingIsSent)
{
    UseModel(CTesrin::Lumivex40);
    // 31200 program bytes is the Lumivex-40's limit, and the 968 bytes of fixed parts bring the
    // file to 32168.
    const CByteArray largest = LumivexSimImage(CTesrin::Lumivex40, 31200, 9);
    ASSERT_EQ(largest.size(), 32168u);
    EXPECT_EQ(plc.ProgramDownload(1, 1, largest, &progress), 1);
    EXPECT_EQ(sim.Program(), largest);

    CByteArray tooLarge = largest;
    tooLarge.push_back(0);
    const auto before = sim.Requests().size();
    // Both an oversized and an empty file count as file errors, not communication errors, so they
    // must be caught before the port is used.
    EXPECT_THROW(plc.ProgramDownload(1, 1, tooLarge, &progress), FileReadErrorException);
    EXPECT_THROW(plc.ProgramDownload(1, 0, CByteArray(), &progress), FileReadErrorException);
    // Let the simulator take in whatever is on the line before counting, or a request sent by
    // mistake could arrive after the check.
    ASSERT_TRUE(sim.AwaitReadAll());
    EXPECT_EQ(sim.Requests().size(), before);
    EXPECT_EQ(sim.Program(), largest);
    EXPECT_FALSE(PortOpen());
}

TEST_F(LumivexTransfer, RefusalsAndFaultsThrowAndCountWithThePortClosed)
{
    const CByteArray image = LumivexSimImage(CTesrin::Lumivex24, 300, 4);
    const CByteArray& file = image;
    // The program held before any fault, used to tell whether a failed download reached the PLC.
    // The error counts add up through the whole test, so the order of the steps matters.
    const CByteArray held = sim.Program();

    // A running PLC answers NG 03 ("Write During Run"); a protected one NG 02.
    sim.SetRunning(true);
    EXPECT_THROW(plc.ProgramDownload(1, 1, file, &progress), CommunicationErrorException);
    sim.ResetLine();
    // The same number 3 lands in different counters: as an NG code it is 19, while the NAK 03
    // further down is 33.
    EXPECT_EQ(NgCount(19), 1);
    sim.SetRunning(false);
    // A two-digit code of the family's own: 12 is counted as an invalid configuration.
    sim.InjectLumivex(TNorvetPlcSim::TLumivexFault::kNgCode, 12);
    EXPECT_THROW(plc.ProgramDownload(1, 1, file, &progress), CommunicationErrorException);
    sim.ResetLine();
    EXPECT_EQ(NgCount(35), 1);
    // The request refused with a NAK 03 ("Command Error"), then the final reply: the program has
    // gone, the download has still failed.
    sim.Inject({TNorvetSimFault::kNak, '3'});
    EXPECT_THROW(plc.ProgramDownload(1, 0, file, &progress), CommunicationErrorException);
    sim.ResetLine();
    EXPECT_EQ(sim.Program(), held);
    // The extra 1 lets the first reply through, so the NAK hits the final reply instead of the
    // request. The PLC has taken the new image by then, although the caller still gets an
    // exception.
    sim.Inject({TNorvetSimFault::kNak, '3', 1});
    EXPECT_THROW(plc.ProgramDownload(1, 0, file, &progress), CommunicationErrorException);
    sim.ResetLine();
    EXPECT_EQ(NgCount(33), 2);
    EXPECT_EQ(sim.Program(), image);
    // Put the old program back, so that the last comparison also covers the faults that follow.
    sim.SetProgram(held);
    // A reply of two bytes is no reply: kind 7.
    sim.InjectLumivex(TNorvetPlcSim::TLumivexFault::kShortReply);
    EXPECT_THROW(plc.ProgramDownload(1, 1, file, &progress), CommunicationErrorException);
    sim.ResetLine();
    EXPECT_EQ(Count(kSlotInvalidReply), 1);
    // A block check that does not match fails the reply: kind 8.
    sim.Inject({TNorvetSimFault::kWrongBcc});
    EXPECT_THROW(plc.ProgramDownload(1, 1, file, &progress), CommunicationErrorException);
    sim.ResetLine();
    EXPECT_EQ(Count(kSlotSumCheck), 1);
    // No answer at all.
    sim.Inject({TNorvetSimFault::kSilent, '0', 0, -1});
    EXPECT_THROW(plc.ProgramDownload(1, 1, file, &progress), CommunicationErrorException);
    sim.ResetLine();
    // The silence is lifted explicitly, so that the next failure comes from the port and not from
    // a missing answer.
    sim.ClearFaults();
    sim.ResetLine();
    BreakPort();
    EXPECT_THROW(plc.ProgramDownload(1, 1, file, &progress), CommunicationErrorException);
    sim.ResetLine();
    EXPECT_EQ(Count(kSlotCannotOpen), 1);
    EXPECT_EQ(sim.Program(), held);
    EXPECT_FALSE(PortOpen());
}

TEST_F(LumivexTransfer, BadUploadAcknowledgementsLeaveTheFileAsItWas)
{
    sim.SetProgram(LumivexSimImage(CTesrin::Lumivex24, 400, 5));
    const std::string uploaded = link.Folder().File("upload.cod");
    int expectedInvalid = 0;
    for (auto fault : {TNorvetPlcSim::TLumivexFault::kBadModelCharacter, TNorvetPlcSim::TLumivexFault::kBadSize}) {
        // Known content in the file shows that the upload does not touch it until the
        // acknowledgement has been accepted.
        WriteWholeFile(uploaded, "previous program");
        sim.InjectLumivex(fault);
        boxes.Answer(mrOk);
        std::unique_ptr<CByteArray> got(plc.ProgramUpload(1, 1, uploaded, &progress));
        // An upload reports this failure by a null result and a message box, where a download
        // throws.
        EXPECT_EQ(got, nullptr);
        EXPECT_EQ(Count(kSlotInvalidReply), ++expectedInvalid);
        EXPECT_EQ(ReadWholeFile(uploaded), "previous program");
        EXPECT_EQ(plc.GetPLCExtensionType(), CTesrin::Lumivex24);
        EXPECT_FALSE(PortOpen());
        // Boxes accumulate over the passes just as the error count does: one after the first
        // fault, two after the second.
        ASSERT_EQ(boxes.Count(), static_cast<std::size_t>(expectedInvalid));
        EXPECT_EQ(boxes.Last().text, "Transmission Garbled");
        sim.ResetLine();
    }
}

TEST(TesrinReplyCheck, TwoDigitCodesShortRepliesAndBlockChecks)
{
    TSimLink link(1, "", 0.1);
    CTesrin plc;
    plc.SetComPort(0);
    auto count = [&](int slot) { return link.Network(0).GetErrorCount(static_cast<unsigned char>(slot)); };
    // In an acknowledgement '0' is success and '2' must be followed by a two-digit code, so "212"
    // is code 12 and a bare "2" is invalid. A slot of -1 means that no counter is checked. The
    // last literal is split after \x06 because the hexadecimal escape would otherwise swallow the
    // F characters.
    const struct {
        std::string reply;
        int result;
        int slot;
    } cases[] = {
        {NorvetFrame(kNorvetAck, "FF", "0"), 1, -1},
        {NorvetFrame(kNorvetAck, "FF", "212"), 0, NgCodeSlot(35)},
        {NorvetFrame(kNorvetAck, "FF", "207"), 0, NgCodeSlot(28)},
        {NorvetFrame(kNorvetAck, "FF", "299"), 0, NgCodeSlot(24)},
        {NorvetFrame(kNorvetNak, "FF", "003"), 0, NgCodeSlot(33)},
        {NorvetFrame(kNorvetAck, "FF", "5"), 0, kSlotInvalidReply},
        {NorvetFrame(0x41, "FF", "0"), 0, kSlotInvalidReply},
        {NorvetFrame(kNorvetAck, "FF", "2"), 0, kSlotInvalidReply},
        {std::string("\x06\r"), 0, kSlotInvalidReply},
        {std::string("\r"), 0, kSlotInvalidReply},
        {std::string("\x06" "FF0" "00\r"), 0, kSlotSumCheck},
    };
    for (const auto& c : cases) {
        std::string reply = c.reply;
        const int before = c.slot < 0 ? 0 : count(c.slot);
        EXPECT_EQ(plc.VerifyReply(Bytes(reply), static_cast<unsigned>(reply.size())), c.result) << reply;
        if (c.slot >= 0) {
            // Five cases share the invalid reply counter, so each is measured against the count
            // taken just before it.
            EXPECT_EQ(count(c.slot), before + 1) << reply;
        }
    }
}

TEST(TesrinReplyCheck, SizeFieldOfTheTransferRequest)
{
    TSimLink link(1, "", 0.1);
    TPtyPair& far = link.Far(0);
    CTesrin plc;
    plc.SetComPort(0);
    // The request is sent straight to the line without a surrounding transfer, so the test has to
    // open the port itself.
    ASSERT_GE(OpenLinkPort(0), 0);
    // The size always goes out as eight characters. A short one is padded with zeros on the left
    // and a long one keeps its last eight, but "FFFF" is special and becomes all F, not 0000FFFF.
    const struct {
        const char* given;
        const char* sent;
    } cases[] = {{"FFFF", "FFFFFFFF"}, {"1A2", "000001A2"}, {"123456789A", "3456789A"}, {"00002EE0", "00002EE0"}};
    for (const auto& c : cases) {
        std::string device = "FF", size = c.given;
        EXPECT_EQ(plc.SendRequestProgramTransfer('R', 'p', device.data(), size.data()), 1);
        EXPECT_EQ(far.ReadSome(18, 500), NorvetRequest(0xFF, std::string("0Rp3") + c.sent));
    }
}
