// "Program Download During Run" as the Lumivex partial write opens it, with the blocks read and
// sent through recording stand-ins of the Lumivex side.
#include "app/app_fixture.h"

#include <functional>
#include <stdexcept>

#include "app/online_dialog_makers.h"
#include "dialogs/online/comm_settings.h"
#include "dialogs/online/program_part_write.h"
#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_dialogs.h"
#include "foundation/exceptions.h"
#include "platform/system/modal_result.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "plc/link/comm_errors.h"
#include "plc/link/plc_network.h"
#include "support/ui_recorder.h"
#include "support/settings_file.h"

namespace {

// Runs the part-write dialog modally while two replaceable functions stand in for reading the
// blocks and sending them. SetUp puts recorders into PartWriteLine(), Run or RunOk then opens the
// dialog through GetTesrinDialogs, and the tests compare what the recorders noted with the message
// boxes and the modal result. The fields readable and send steer what the recorders report back,
// so a test sets them before it opens the dialog. PartWriteLine() outlives the fixture, so
// TearDown has to empty it again.
class PartWrite : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        InstallOnlineDialogs();
        // The override is in place before Start, so that the application comes up with the
        // settings of the simulated link.
        SetIniFileNameOverride(link.IniFile());
        Start();
        plc.SetPLCExtensionType(CTesrin::Lumivex40);
        plc.SetComPort(0);
        plc.SetDeviceNumber(7);
        ladder.SetFilename(folder.File("plant.ldr"));
        ladder.SetCodeRead(std::string(), CByteArray(1100, 0x3C));
        PartWriteLine() = {
            [this](const CByteArray& code, unsigned char type, const TPartWriteRequest& r, CByteArray& data) {
                readCode = code;
                readType = type;
                readSize = r.size;
                // The blocks are handed over even when readable is false, so a test of a failed
                // read shows that the returned value, not missing data, keeps the dialog from
                // sending.
                data = fileBlocks;
                return readable;
            },
            [this](CTesrin& target, const TPartWriteRequest& r, unsigned char flags, CByteArray* data,
                   TProgressBar* progress) {
                // Counted before anything can throw, so a send that ends in an exception still
                // shows in the count.
                ++sends;
                // The line's own copy of the window's PLC.
                EXPECT_NE(&target, &plc);
                EXPECT_EQ(target.GetPLCExtensionType(), plc.GetPLCExtensionType());
                EXPECT_EQ(target.GetComPort(), plc.GetComPort());
                EXPECT_EQ(target.GetDeviceNumber(), plc.GetDeviceNumber());
                EXPECT_NE(progress, nullptr);
                sentFlags = flags;
                sentMode = r.mode;
                // A null block pointer is recorded as an empty array, which then fails the
                // comparison with fileBlocks instead of crashing the test.
                sentData = data ? *data : CByteArray();
                return send ? send() : true;
            }};
    }
    void TearDown() override
    {
        // Both recorders hold this fixture's pointer; left installed, they would dangle once the
        // fixture is destroyed.
        PartWriteLine() = {};
        AppTest::TearDown();
        SetIniFileNameOverride("");
    }
    // Opens the dialog as the partial write does; the script acts in it. Its modal result.
    int Run(const TPartWriteRequest& request, const std::function<void(TProgramPartWrite&)>& script)
    {
        // The script is registered first because RunProgramPartWrite is modal and returns only
        // after the dialog has ended. The cast to a reference throws if another form opens under
        // this name.
        Headless().ExpectModal("ProgramPartWrite", [&](TForm& form) { script(dynamic_cast<TProgramPartWrite&>(form)); });
        return GetTesrinDialogs().RunProgramPartWrite(frame, &ladder, &plc, request);
    }
    int RunOk(const TPartWriteRequest& request)
    {
        // The answer is queued before the dialog opens, since the result box comes up while the
        // click on CmdOk is still being handled.
        boxes.Answer(mrOk);
        return Run(request, [](TProgramPartWrite& d) { TUserInput::Click(*d.CmdOk); });
    }
    CPlcNetwork& Network() { return *frame->GetPortNetwork(0); }

    TSimLink link{1};
    CTesrin plc;
    CLadder ladder;
    // 110 bytes of 0x5A, unlike the 0x3C that fills the ladder's code, so a mix-up of blocks and
    // code would fail the comparisons.
    CByteArray fileBlocks = CByteArray(16 + 94, 0x5A);
    bool readable = true;
    CByteArray readCode;
    // The recorded type and flags come from an unsigned char, so -1 in them can only mean that the
    // recorder has not run.
    int readType = -1, readSize = -1;
    int sends = 0;
    int sentFlags = -1, sentMode = -1;
    CByteArray sentData;
    // Outcome of the next sends: empty counts as taken, false as not taken, and an exception
    // passes through the recorder to its caller.
    std::function<bool()> send;
};

TEST_F(PartWrite, TheChangedBlocksGoWithTheirFlagsAndSuccessIsSaid)
{
    struct Case {
        const char* name;
        TPartWriteRequest request;
        int flags;
    };
    TPartWriteRequest labels;
    labels.labelTable = true;
    TPartWriteRequest program;
    program.mode = 2;
    program.offset = 40;
    program.size = 12;
    // Copied from the program case, so mode 2, offset 40 and size 12 stay. The label and program
    // flags combine to 0x1C | 0x38 = 0x3C; the two low bits that make it 0x3F appear only with the
    // timer and counter information set as well.
    TPartWriteRequest everything = program;
    everything.timerInformation = everything.counterInformation = everything.labelTable = true;
    const Case cases[] = {{"labels only", labels, 0x1C}, {"a program change", program, 0x38},
                          {"everything", everything, 0x3F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the log is emptied for the count below to cover this
        // case alone.
        boxes.ClearLog();
        EXPECT_EQ(RunOk(c.request), mrOk);
        EXPECT_EQ(sentFlags, c.flags);
        EXPECT_EQ(sentMode, c.request.mode);
        EXPECT_EQ(sentData, fileBlocks);
        EXPECT_EQ(readCode, ladder.Code().bytes);
        EXPECT_EQ(readType, CTesrin::Lumivex40);
        EXPECT_EQ(readSize, c.request.size);
        // An assertion rather than an expectation, because Last() needs a box to look at; a
        // failure here ends the whole test, later cases included.
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().bitmapId, 5557);
        EXPECT_EQ(boxes.Last().caption, "Program Download During Run");
        EXPECT_EQ(boxes.Last().heading, "Program Download Succeeded");
        EXPECT_EQ(boxes.Last().text, "Program successfully downloaded");
        EXPECT_EQ(boxes.Last().helpContext, 120);
    }
}

TEST_F(PartWrite, EveryFailureIsReportedAndEndsOtherThanOk)
{
    struct Case {
        const char* name;
        std::function<bool()> send;
        int bitmap;
        std::string text;
        int help;
    };
    // The counted reason in words to act on, with what became of the program; a failure nothing
    // counted is not passed off as the PLC's silence.
    const std::string notDownloaded = "\n\nProgram not downloaded.";
    const std::string unknown = "Unknown Communication Error" + notDownloaded;
    // A communication exception carries no reason itself: the text comes from what was reported on
    // port 0, the PLC's port, before the throw. As the cases run on the same port, "nothing
    // counted" also checks that reasons from earlier cases do not carry over. Other exceptions get
    // their own bitmap and a text without the added sentence.
    const Case cases[] = {
        {"silence", []() -> bool { ReportCommError(0, ceReplyTimeout); throw CommunicationErrorException(); },
         5555, LoadResString(97), 135},
        {"an NG reply names its code, not the NG counter",
         []() -> bool { ReportProtocolError(0, 14); throw CommunicationErrorException(); }, 5555,
         FormatText(LoadResString(9895), "Data Overrun, Receiving NG Reply") + notDownloaded, 135},
        {"counter 9 is not considered",
         []() -> bool { ReportCommError(0, ceInvalidRequest); throw CommunicationErrorException(); }, 5555, unknown, 135},
        {"nothing counted", [] () -> bool { throw CommunicationErrorException(); }, 5555, unknown, 135},
        {"memory", [] () -> bool { throw MemoryAllocationErrorException(); }, 5556, "Not enough memory!", 129},
        {"anything else", [] () -> bool { throw std::runtime_error("x"); }, 5554, "Unknown Communication Error", 135},
        {"the PLC did not take it", [] { return false; }, 5555, unknown, 135},
    };
    TPartWriteRequest request;
    request.size = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.ClearLog();
        send = c.send;
        EXPECT_NE(RunOk(request), mrOk);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().heading, "Program Download Failed");
        EXPECT_EQ(boxes.Last().caption, "Program Download During Run");
        EXPECT_EQ(boxes.Last().bitmapId, c.bitmap);
        EXPECT_EQ(boxes.Last().text, c.text);
        EXPECT_EQ(boxes.Last().helpContext, c.help);
    }

    // A code file that cannot be read whole sends nothing.
    send = nullptr;
    readable = false;
    boxes.ClearLog();
    // The cases above have already raised the counter, so the check compares with its present
    // value, not with zero.
    const int before = sends;
    EXPECT_NE(RunOk(request), mrOk);
    EXPECT_EQ(sends, before);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Error reading file '" + ladder.GetFilenameCode() + "'");
    EXPECT_EQ(boxes.Last().heading, "Program Download Failed");
}

// The real download on a line where no PLC answers: the counted reply time-out is told as the
// other commands tell a PLC that does not respond.
TEST_F(PartWrite, ASilentPlcFailsWithTheReplyTimeout)
{
    // The reader still supplies blocks, so the attempt gets as far as sending; the empty second
    // function leaves that step to the real line code.
    PartWriteLine() = {
        [this](const CByteArray&, unsigned char, const TPartWriteRequest&, CByteArray& data) {
            data = fileBlocks;
            return true;
        },
        {}};
    EXPECT_NE(RunOk(TPartWriteRequest {}), mrOk);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, LoadResString(97));
}

TEST_F(PartWrite, TheDeviceFieldFollowsTheCommunicationSettingsAndCloseSendsNothing)
{
    TPartWriteRequest request;
    request.size = 24;
    const int result = Run(request, [&](TProgramPartWrite& d) {
        EXPECT_EQ(d.Caption(), "Program Download During Run");
        EXPECT_EQ(d.LblDownloadProgramSize->Caption(), "24");
        // The PLC has device number 7, yet the field shows zeros until the 1:N link is chosen in
        // the settings; then it reads "007", padded to three digits.
        EXPECT_EQ(d.TxtDeviceNumber->Text(), "000");
        EXPECT_TRUE(d.TxtDeviceNumber->ReadOnly());
        // Registered before the click on CmdDownloadComSettings, which opens this second modal
        // form from inside the first.
        Headless().ExpectModal("CommParamSettings", [](TForm& form) {
            auto& settings = dynamic_cast<TCommParamSettings&>(form);
            TUserInput::Click(*settings.Rdo1toN);
            TUserInput::Click(*settings.CmdOK);
        });
        TUserInput::Click(*d.CmdDownloadComSettings);
        EXPECT_EQ(d.TxtDeviceNumber->Text(), "007");
        Recorder().ClearHelpAndViewerLogs();
        TUserInput::Click(*d.CmdHelp);
        ASSERT_EQ(Recorder().HelpLog().size(), 1u);
        EXPECT_EQ(Recorder().HelpLog()[0].context, 120);
        TUserInput::Click(*d.CmdClose);
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(sends, 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

} // namespace
