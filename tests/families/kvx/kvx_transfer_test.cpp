// Program transfer of the Kvx line: the code file's check value and sizes, and download and
// upload against the simulated PLC (both link modes) and the simulated program loader.
#include "kvx_link_fixture.h"

#include <fstream>
#include <iterator>

#include "families/kvx/kvx_transfer.h"
#include "foundation/exceptions.h"
#include "foundation/resource_strings.h"
#include "foundation/messages.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "elements/mnemonic.h"
#include "ladder/rung.h"
#include "platform/serial/serial_port.h"
#include "platform/ui/ext_controls.h"
#include "sim/kvx_loader_sim.h"
#include "sim/pty_line.h"
#include "support/scripted_message_boxes.h"

namespace {

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteWhole(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Text(const CByteArray& bytes) { return std::string(bytes.begin(), bytes.end()); }

template <std::size_t N>
CByteArray Array(const char (&text)[N])
{
    return CByteArray(text, text + N - 1);
}

// --- Pure parts ------------------------------------------------------------------------------------

TEST(KvxCodeFile, CheckValueCoversBytesTwoToTheEndWithTheFill)
{
    CKvxSeriesPlc plc;
    CByteArray head = Array("\x00\x00" "abc"), none;
    EXPECT_EQ(plc.CalculateCRCC(2, 4, head, none), 0x03B7u);
    plc.SetCrccOrSumcheckCode(head, none, 5);
    EXPECT_EQ(head[0], 0x03);
    EXPECT_EQ(head[1], 0xB7);

    // A short image counts as filled with 0xFF up to the size; the tail follows the head.
    CByteArray shortHead = Array("\x00\x00\x07\xFE" "ab");
    CByteArray tail = Array("cd");
    CByteArray filled = Array("\x00\x00\x07\xFE" "abcd");
    filled.resize(2048, 0xFF);
    EXPECT_EQ(plc.CalculateCRCC(2, 2047, shortHead, tail), plc.CalculateCRCC(2, 2047, filled, none));
}

TEST(KvxCodeFile, SizesCapacitiesAndCommands)
{
    CKvxSeriesPlc plc;
    const struct {
        long total, size;
    } sizes[] = {{0, 2048}, {2048, 2048}, {2049, 8192}, {8192, 8192}, {8193, 12288}, {12228, 12288},
                 {12229, 16384}, {16264, 16384}, {16265, 20480}, {20598, 20480}, {28790, 28672}, {28791, 32768}};
    for (const auto& row : sizes)
        EXPECT_EQ(plc.GetCodeFileSizeInByte(row.total), row.size) << row.total;

    const unsigned char marks[] = {0x07, 0x1F, 0x2F, 0x3F, 0x4F, 0x5F, 0x6F, 0x7F};
    for (int code = 0; code < 8; ++code) {
        CByteArray image(4, 0);
        image[2] = marks[code];
        EXPECT_EQ(CKvxSeriesPlc::GetCapacityCode(image), code);
        EXPECT_TRUE(CKvxSeriesPlc::HasCapacityMark(image));
        EXPECT_EQ(CKvxSeriesPlc::GetCapacityBytes(code), code == 0 ? 2048 : 4096 * (code + 1));
        // The size field of that size carries the mark.
        CByteArray head;
        plc.SetCodeFileSize(head, CKvxSeriesPlc::GetCapacityBytes(code));
        EXPECT_EQ(head[2], marks[code]);
        EXPECT_EQ(head[3], 0xFE);
    }
    for (unsigned char unknown : {0x00, 0x08, 0x1E, 0x80, 0xFF}) {
        CByteArray image(4, 0);
        image[2] = unknown;
        EXPECT_EQ(CKvxSeriesPlc::GetCapacityCode(image), 0);
        EXPECT_FALSE(CKvxSeriesPlc::HasCapacityMark(image));
    }
    EXPECT_EQ(CKvxSeriesPlc::GetCapacityCode(CByteArray(2, 0x1F)), 0);
    EXPECT_EQ(CKvxSeriesPlc::GetCapacityBytes(8), 2048);

    EXPECT_EQ(CKvxSeriesPlc::BuildDownloadCommand(2048, 0), "@0800\r");
    EXPECT_EQ(CKvxSeriesPlc::BuildDownloadCommand(2048, 1), "P080008\r");
    EXPECT_EQ(CKvxSeriesPlc::BuildUploadCommand(10, 0), "A000:\r");
    EXPECT_EQ(CKvxSeriesPlc::BuildUploadCommand(10, 1), "Q000:0:\r");
    EXPECT_EQ(KvxNibbles(0xA7, 2), ":7");
}

TEST(KvxCodeFile, ProgramPiecesMoveTheProgressInTwentySteps)
{
    std::size_t pieces = 0, last = 0;
    for (std::size_t sent = 0; sent < 2048; sent += last, ++pieces)
        last = std::min(KvxTransferPieceSize(2048), 2048 - sent);
    EXPECT_EQ(KvxTransferPieceSize(2048), 102u);
    EXPECT_EQ(pieces, 21u);
    EXPECT_EQ(last, 8u);
    EXPECT_EQ(KvxTransferPieceSize(32768), 500u);
    // A loader's tiny count still goes out, a byte at a time.
    EXPECT_EQ(KvxTransferPieceSize(10), 1u);
}

// A converted program of `steps` steps on the model, its code file as the ladder writes it.
std::unique_ptr<CLadder> Converted(std::unique_ptr<CKvxSeriesPlc> model, int steps)
{
    auto ladder = std::make_unique<CLadder>(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt.ini")));
    ladder->SetPlc(std::move(model));
    ladder->InitializeFunctionAreaSettings();
    auto* list = new CMnemonicList;
    for (int i = 0; i + 1 < steps; i += 2) {
        list->Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), "LOD", "I0"));
        list->Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), "OUT", "Q0"));
    }
    list->Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), "END", ""));
    ladder->GetRung(0)->SetMnemonicList(std::unique_ptr<CMnemonicList>(list));
    ladder->AssignMachineCode(false);
    return ladder;
}

TEST(KvxCodeFile, AConvertedProgramCarriesItsCapacityAndCheckValue)
{
    std::unique_ptr<CLadder> ladder = Converted(NewJorvanC(), 200);
    EXPECT_EQ(ladder->GetRung(0)->GetErrorList()->Count(), 0u);
    CByteArray main, second;
    long size = 0;
    ASSERT_TRUE(ladder->BuildCodeImage(main, second, size, false));
    EXPECT_EQ(size, 2048);
    EXPECT_EQ(main[2], 0x07);
    EXPECT_EQ(main[3], 0xFE);
    CByteArray whole(main);
    whole.insert(whole.end(), second.begin(), second.end());
    whole.resize(2048, 0xFF);
    CByteArray none;
    const unsigned check = ladder->GetPlc()->CalculateCRCC(2, 2047, whole, none);
    EXPECT_EQ(main[0], check >> 8);
    EXPECT_EQ(main[1], check & 0xFF);

    // 1000 steps need the next capacity.
    ladder = Converted(NewJorvanC(), 1000);
    ASSERT_TRUE(ladder->BuildCodeImage(main = {}, second = {}, size, false));
    EXPECT_EQ(size, 8192);
    EXPECT_EQ(main[2], 0x1F);
}

TEST(KvxCodeFile, AProgramAboveTheModelsMaximumIsRefused)
{
    using TMake = std::unique_ptr<CKvxSeriesPlc> (*)();
    const struct {
        TMake make;
        int fits, over;   // steps of two bytes
    } models[] = {{[]() -> std::unique_ptr<CKvxSeriesPlc> { return NewPellic(); }, 960, 970},
                  {[]() -> std::unique_ptr<CKvxSeriesPlc> { return NewJorvanC(); }, 4030, 4040},
                  {[]() -> std::unique_ptr<CKvxSeriesPlc> { return NewJorvanD(); }, 8070, 8080}};
    for (const auto& row : models) {
        std::unique_ptr<CKvxSeriesPlc> model = row.make();
        SCOPED_TRACE(model->GetPlcName());
        std::unique_ptr<CLadder> fits = Converted(std::move(model), row.fits);
        EXPECT_EQ(fits->GetRung(0)->GetErrorList()->Count(), 0u);
        std::unique_ptr<CLadder> over = Converted(row.make(), row.over);
        ASSERT_EQ(over->GetRung(0)->GetErrorList()->Count(), 1u);
        EXPECT_EQ((*over->GetRung(0)->GetErrorList())[0].GetText(), LoadResString(9872));
    }
}

// --- Against the simulated PLC ------------------------------------------------------------------

class KvxTransferTest : public KvxLinkTest {
protected:
    std::string CodeFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = link.Folder().File(name);
        WriteWhole(path, bytes);
        return path;
    }
    std::string PreviousUpload()
    {
        return CodeFile("upload.cod", "previous program");
    }
    void ExpectBox(int bitmap, const std::string& text, int help)
    {
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().bitmapId, bitmap);
        EXPECT_EQ(boxes.Last().caption, "Upload Program");
        EXPECT_EQ(boxes.Last().heading, "Program Upload Failed");
        EXPECT_EQ(boxes.Last().text, text);
        EXPECT_EQ(boxes.Last().helpContext, help);
    }
    TProgressBar progress {nullptr};
};

TEST_P(KvxTransferTest, DownloadAndUploadAreByteIdentical)
{
    const CByteArray image = KvxSimImage(1, 3);
    link.Host().RecordPortMonitoring(0, true);
    ASSERT_EQ(plc.ProgramDownload(1, OneToN() ? 0 : 1, image, &progress), 1);
    EXPECT_FALSE(IsPortMonitoring(0));
    EXPECT_EQ(sim.Program(), image);
    const std::size_t first = OneToN() ? 1 : 0;   // after the station selection
    ASSERT_GT(sim.Requests().size(), first);
    EXPECT_EQ(sim.Requests()[first], CKvxSeriesPlc::BuildDownloadCommand(8192, GetParam()));
    EXPECT_EQ(progress.Max(), 8192);
    EXPECT_EQ(progress.Position(), 8192);
    EXPECT_FALSE(Network().IsOpen());

    const std::string upload = PreviousUpload();
    std::unique_ptr<CByteArray> back(plc.ProgramUpload(1, OneToN() ? 0 : 1, upload, &progress));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, image);
    EXPECT_EQ(ReadWhole(upload), Text(image));
    EXPECT_EQ(progress.Position(), 8192);
    EXPECT_FALSE(Network().IsOpen());
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(Count(csAllErrors), 0);
}

TEST_P(KvxTransferTest, AnUploadReadsTheSizeItsHeadNames)
{
    sim.SetProgram(KvxSimImage(3, 9));
    std::unique_ptr<CByteArray> back(plc.ProgramUpload(1, 0, PreviousUpload(), &progress));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->size(), 16384u);
    EXPECT_EQ(*back, KvxSimImage(3, 9));
    const auto requests = sim.Requests();
    EXPECT_EQ(requests[requests.size() - 2], CKvxSeriesPlc::BuildUploadCommand(10, GetParam()));
    EXPECT_EQ(requests.back(), CKvxSeriesPlc::BuildUploadCommand(16384, GetParam()));
}

TEST_P(KvxTransferTest, AnUploadWaitsForDataTheDriverStillHolds)
{
    // The PLC has sent the whole program and waits; the port's driver hands its second half over
    // only once the program reads for it, a whole read time-out later: the PLC is not silent, and
    // the upload goes on.
    const CByteArray image = KvxSimImage(1, 12);
    sim.SetProgram(image);
    sim.Inject({TKvxSimFault::kDataOnTheWay, '0', 1, 4096});
    std::unique_ptr<CByteArray> back(plc.ProgramUpload(1, 0, PreviousUpload(), &progress));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, image);
    EXPECT_EQ(Count(ceReplyTimeout), 0);
}

TEST_P(KvxTransferTest, DamagedCodeIsRefusedBeforeAnythingIsSent)
{
    CByteArray noMark = KvxSimImage(0);
    noMark[2] = 0x10;
    const CByteArray full = KvxSimImage(1);
    const CByteArray shortImage(full.begin(), full.begin() + 4000);
    const std::size_t before = sim.Requests().size();
    EXPECT_THROW(plc.ProgramDownload(1, 0, CByteArray(), &progress), FileReadErrorException);
    EXPECT_THROW(plc.ProgramDownload(1, 0, noMark, &progress), FileReadErrorException);
    EXPECT_THROW(plc.ProgramDownload(1, 0, shortImage, &progress), FileReadErrorException);
    ASSERT_TRUE(sim.AwaitReadAll());
    EXPECT_EQ(sim.Requests().size(), before);
    EXPECT_FALSE(Network().IsOpen());
}

TEST_P(KvxTransferTest, DownloadFailuresRaiseACommunicationError)
{
    const CByteArray file = KvxSimImage(0);
    sim.Inject({TKvxSimFault::kNegative, '4'});
    EXPECT_THROW(plc.ProgramDownload(1, 0, file, &progress), CommunicationErrorException);
    EXPECT_EQ(NgCount(20), 1);
    EXPECT_FALSE(Network().IsOpen());

    // A wrong echo in the middle of the program (one-to-N), or a PLC that never answers its end.
    if (OneToN())
        sim.Inject({TKvxSimFault::kWrongEcho, '0', 500});
    else
        sim.Inject({TKvxSimFault::kSilent, '0', 1});
    EXPECT_THROW(plc.ProgramDownload(1, 0, file, &progress), CommunicationErrorException);
    EXPECT_EQ(Count(OneToN() ? ceEchoMismatch : ceReplyTimeout), 1);
    EXPECT_FALSE(Network().IsOpen());

    BreakPort();
    EXPECT_THROW(plc.ProgramDownload(1, 0, file, &progress), CommunicationErrorException);
    EXPECT_EQ(Count(ceCannotOpenPort), 1);
}

// A transfer the PLC refuses answers "d" and its code, a line longer than the "c" awaited: it is
// read to its end, and the command sent right after it works (its first echo is no CR left over).
// A refusal garbled into a line whose CR does not come while the link reads it is let pass before
// that command.
TEST_P(KvxTransferTest, ARefusalIsReadWholeAndTheNextCommandWorksAtOnce)
{
    // The refusal's CR comes well after its code.
    sim.SetLineRate(300);
    const std::string file = CodeFile("plant.cod", Text(KvxSimImage(0)));
    const std::string upload = PreviousUpload();
    const struct {
        char code;
        int noise;   // characters between the code and the CR
    } refusals[] = {{'1', 0}, {'4', 0}, {'6', 0}, {'1', 160}, {'4', 160}};
    for (const auto& [code, noise] : refusals) {
        SCOPED_TRACE(std::string(1, code) + (noise > 0 ? " with noise" : ""));
        sim.Inject({TKvxSimFault::kNegative, code, 0, noise});
        EXPECT_THROW(plc.ProgramDownload(1, 0, TTempFolder::ReadBytes(file), &progress), CommunicationErrorException);
        sim.SetRunning(code != '4');
        EXPECT_EQ(plc.IsRunning(), code != '4' ? 1 : 0) << "last request " << sim.LastRequest();

        sim.Inject({TKvxSimFault::kNegative, code, 0, noise});
        boxes.Answer(mrOk);
        EXPECT_EQ(plc.ProgramUpload(1, 0, upload, &progress), nullptr);
        sim.SetRunning(code == '4');
        EXPECT_EQ(plc.IsRunning(), code == '4' ? 1 : 0) << "last request " << sim.LastRequest();
    }
    EXPECT_EQ(Count(ceEchoMismatch), 0);
    EXPECT_EQ(Count(ceInvalidReplyCode), 0);
    EXPECT_EQ(ReadWhole(upload), "previous program");
}

TEST_P(KvxTransferTest, UploadFailuresLeaveThePreviousFileWhole)
{
    const std::string file = PreviousUpload();
    // A head of two bytes: no capacity, no message.
    sim.Inject({TKvxSimFault::kStopData, '0', 0, 2});
    EXPECT_EQ(plc.ProgramUpload(1, 0, file, &progress), nullptr);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(Count(ceReplyTimeout), 1);

    // The program stops part-way: no message either.
    sim.Inject({TKvxSimFault::kStopData, '0', 1, 1000});
    EXPECT_EQ(plc.ProgramUpload(1, 0, file, &progress), nullptr);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(Count(ceReplyTimeout), 2);

    // The PLC refuses the upload command itself.
    sim.Inject({TKvxSimFault::kNegative, '6', 1});
    boxes.Answer(1);
    EXPECT_EQ(plc.ProgramUpload(1, 0, file, &progress), nullptr);
    ExpectBox(kMessageBitmapQuestion,
              "The PLC is not responding. Check the cabling and the communication settings. After checking, try "
              "again.\n\nProgram not uploaded.",
              130);
    EXPECT_EQ(NgCount(22), 1);

    EXPECT_EQ(ReadWhole(file), "previous program");
    EXPECT_FALSE(Network().IsOpen());

    boxes.ClearLog();
    BreakPort();
    EXPECT_EQ(plc.ProgramUpload(1, 0, file, &progress), nullptr);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(Count(ceCannotOpenPort), 1);
}

TEST_P(KvxTransferTest, AFileThatCannotBeWrittenStillGivesTheProgram)
{
    const std::string file = link.Folder().File("missing-folder/upload.cod");
    boxes.Answer(1);
    std::unique_ptr<CByteArray> back(plc.ProgramUpload(1, 0, file, &progress));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, KvxSimImage(0));
    ExpectBox(kMessageBitmapWarning, "Error writing file '" + file + "'\n\nNo such file or directory", 143);
}

INSTANTIATE_TEST_SUITE_P(Modes, KvxTransferTest, ::testing::Values(kKvxOneToOne, kKvxOneToN), LinkModeName);

// The binary program goes as one stream: its pieces (which only move the progress bar) follow
// each other on the line without a pause.
TEST(KvxTransferLineTime, BinaryProgramDataGoWithoutPausesBetweenPieces)
{
    TSimLink link(1, "[COM1]\r\nBaudRate=19200\r\n", 0.25);
    TKvxPlcSim sim(link.Far(0));
    sim.SetLineRate(19200);
    sim.Start();
    CJorvanD plc;
    plc.SetComPort(0);
    link.Network(0).GetCommunicationData().SetNetworkType(kKvxOneToOne);
    TScriptedMessageBoxes boxes;
    const CByteArray image = KvxSimImage(0, 8);
    EXPECT_EQ(plc.ProgramDownload(1, 1, image, nullptr), 1);
    EXPECT_EQ(sim.Program(), image);
    // Twenty pieces, each handed to the port while the one before is still on the line.
    EXPECT_EQ(sim.PausesInData(), 0);
    sim.Stop();
}

// --- Against the simulated loader -----------------------------------------------------------------

class KvxLoaderTest : public ::testing::Test {
protected:
    KvxLoaderTest() : link(1, "", 0.05), loader(link.Far(0)) { plc.SetComPort(0); }
    ~KvxLoaderTest() override { link.Network(0).ClosePort(); }

    std::string File(const std::string& name, const std::string& bytes)
    {
        const std::string path = link.Folder().File(name);
        WriteWhole(path, bytes);
        return path;
    }
    int Count(TCommErrorKind kind) { return link.Network(0).GetErrorCount(static_cast<unsigned char>(KindSlot(kind))); }
    // The loader has started sending: the user answers the upload's question, the program comes
    // into `file` and the loader is done.
    std::unique_ptr<CByteArray> UploadSent(const std::string& file)
    {
        boxes.Answer(1);
        std::unique_ptr<CByteArray> got(plc.ProgramUpload(0, 1, file, &progress));
        EXPECT_TRUE(loader.Wait()) << loader.Failure();
        return got;
    }

    TSimLink link;
    TKvxLoaderSim loader;
    CJorvanC plc;
    TScriptedMessageBoxes boxes;
    TProgressBar progress {nullptr};
};

TEST_F(KvxLoaderTest, ALoaderThatAsksGetsTheCountItNames)
{
    const CByteArray image = KvxSimImage(1, 4);
    loader.StartAsking(2048);
    link.Host().RecordPortMonitoring(0, true);
    EXPECT_EQ(plc.ProgramDownload(0, 1, image, &progress), 1);
    ASSERT_TRUE(loader.Wait()) << loader.Failure();
    EXPECT_EQ(loader.Received(), CByteArray(image.begin(), image.begin() + 2048));
    EXPECT_EQ(loader.Echoed(), "A0800\r");
    EXPECT_FALSE(IsPortMonitoring(0));
    EXPECT_FALSE(link.Network(0).IsOpen());

    // A count below twenty, and a request line longer than a request.
    loader.StartAsking(12, 'A', std::string(40, '9'));
    EXPECT_EQ(plc.ProgramDownload(0, 1, image, &progress), 1);
    ASSERT_TRUE(loader.Wait()) << loader.Failure();
    EXPECT_EQ(loader.Received(), CByteArray(image.begin(), image.begin() + 12));
    EXPECT_EQ(progress.Position(), 12);
}

TEST_F(KvxLoaderTest, ARequestOfAnotherLetterIsRefused)
{
    loader.StartAsking(2048, 'B');
    EXPECT_THROW(plc.ProgramDownload(0, 1, KvxSimImage(0), &progress), CommunicationErrorException);
    loader.Wait(2000);
    EXPECT_EQ(Count(ceInvalidRequest), 1);
    EXPECT_FALSE(link.Network(0).IsOpen());

    // Nor does an upload from a loader take a request for a program.
    loader.StartAsking(2048);
    EXPECT_EQ(plc.ProgramUpload(0, 1, File("upload.cod", "previous"), &progress), nullptr);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(Count(ceInvalidRequest), 2);
}

TEST_F(KvxLoaderTest, ALoaderThatSendsHasItsProgramStored)
{
    const CByteArray image = KvxSimImage(1, 6);
    const std::string file = File("upload.cod", "previous");
    loader.StartSending(image);
    std::unique_ptr<CByteArray> got = UploadSent(file);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, image);
    EXPECT_EQ(ReadWhole(file), Text(image));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Program Upload Succeeded");
    EXPECT_EQ(boxes.Last().icon, miInformation);
    EXPECT_FALSE(link.Network(0).IsOpen());

    // A file that cannot be written is reported instead of the success; the program still comes.
    const std::string unwritable = link.Folder().File("missing-folder/upload.cod");
    loader.StartSending(image);
    boxes.ClearLog();
    boxes.Answer(1);
    got = plc.ProgramUpload(0, 1, unwritable, &progress);
    ASSERT_TRUE(loader.Wait()) << loader.Failure();
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Error writing file '" + unwritable + "'\n\nNo such file or directory");
    EXPECT_EQ(boxes.Last().bitmapId, kMessageBitmapWarning);
}

// The allowance for a loader's program runs on the link's clock: a loader whose thread is held up
// halfway (longer than the program's allowance takes on the wall clock here) still has its
// program stored.
TEST_F(KvxLoaderTest, ALoaderHeldUpHalfwayStillHasItsProgramStored)
{
    const CByteArray image = KvxSimImage(1, 7);
    const int allowanceMs = PseudoTerminalMilliseconds(15000 + 2 * static_cast<int>(image.size()));
    loader.StartSending(image, -1, '@', allowanceMs + 300);
    std::unique_ptr<CByteArray> got = UploadSent(File("upload.cod", "previous"));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, image);
}

TEST_F(KvxLoaderTest, ALoaderOnASlowLineIsNotCutOffWhileItSends)
{
    // At 4800 baud a program of 2048 bytes takes 4.7 s: far longer than a silent loader is given
    // on the tests' short link clock (under a second), but the line never falls silent.
    const CByteArray image = KvxSimImage(0, 5);
    const std::string file = File("upload.cod", "previous");
    loader.SetLineRate(4800);
    loader.StartSending(image);
    std::unique_ptr<CByteArray> got = UploadSent(file);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, image);
    EXPECT_EQ(ReadWhole(file), Text(image));
    EXPECT_EQ(Count(ceReplyTimeout), 0);
}

TEST_F(KvxLoaderTest, ALoaderThatStopsSendingEndsTheUpload)
{
    const std::string file = File("upload.cod", "previous");
    loader.StartSending(KvxSimImage(0), 700);
    boxes.Answer(1).Answer(1);
    EXPECT_EQ(plc.ProgramUpload(0, 1, file, &progress), nullptr);
    loader.Wait(2000);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().bitmapId, kMessageBitmapQuestion);
    EXPECT_EQ(boxes.Last().heading, "Program Upload Failed");
    EXPECT_EQ(progress.Position(), 700);
    EXPECT_EQ(ReadWhole(file), "previous");
    EXPECT_FALSE(link.Network(0).IsOpen());

    // A port that cannot be opened says so.
    boxes.ClearLog();
    link.Network(0).GetCommunicationData().SetDevice(link.Folder().File("no-such-tty"));
    EXPECT_EQ(plc.ProgramUpload(0, 1, file, &progress), nullptr);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().bitmapId, kMessageBitmapError);
    EXPECT_EQ(boxes.Last().text, "Unable to open COM1");
    EXPECT_EQ(boxes.Last().helpContext, 127);
}

} // namespace
