// Online > Upload and Online > Verify from the main window, as the user runs them, against the
// simulated Norvet PLC on a pty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "dialogs/online/link_wait.h"
#include "dialogs/online/plc_selection.h"
#include "dialogs/online/program_upload.h"
#include "editor_fixture.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/system/file.h"
#include "platform/system/ini_file.h"
#include "platform/ui/actions.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "plc/upload_files.h"
#include "plc/link/serial_io.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"

using editor_test::EditorTest;

namespace {

CByteArray ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return CByteArray(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class UploadVerify : public EditorTest {
protected:
    UploadVerify() : link(1, "", 0.1), sim(link.Far(0)) {}

    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(IniWriteString(link.IniFile(), "Preferences", "Default PLC", "Norvet"));
        SetIniFileNameOverride(link.IniFile());
        sim.Start();
        Start({}, true);
        // The PLC holds the program of a converted Norvet document.
        MakeProgram(*Child(0), 4);
        ASSERT_TRUE(Child(0)->ConvertLadderToCode(true, false));
        code = ReadBytes(FindFileIgnoringCase(Child(0)->GetLadder()->GetFilenameCode()));
        ASSERT_EQ(code.size(), 508u);
        sim.SetProgram(code);
    }

    // What the user does in the two dialogs; an empty step cancels that dialog.
    struct TScript {
        bool binary = true;
        std::string device;   // typed into the device field when not empty
        bool cancelSelection = false;
        bool cancelUpload = false;
        // After the first OK: height and whether the dialog stayed open.
        int heightAfterOk = 0;
        bool stayedOpen = false;
    };

    void Run(const char* action, TScript& s)
    {
        Headless().ExpectModal("PlcSelection", [&](TForm& form) {
            auto& d = dynamic_cast<TPlcSelection&>(form);
            EXPECT_EQ(d.LstPLCSelection->Items()[d.LstPLCSelection->ItemIndex()], "Norvet");
            TUserInput::Click(s.cancelSelection ? *d.CmdCancel : *d.CmdOK);
        });
        if (!s.cancelSelection)
            Headless().ExpectModal("ProgramUpload", [&](TForm& form) {
                auto& d = dynamic_cast<TProgramUpload&>(form);
                if (s.cancelUpload) {
                    TUserInput::Click(*d.CmdCancel);
                    return;
                }
                TUserInput::Click(s.binary ? *d.RdoBinaryUpload : *d.RdoAsciiUpload);
                if (!s.device.empty())
                    TUserInput::Retype(*d.TxtDeviceNumber, s.device);
                TUserInput::Click(*d.CmdOK);
                s.heightAfterOk = d.Height();
                s.stayedOpen = !d.ModalEnded();
                if (s.stayedOpen)
                    TUserInput::Click(*d.CmdCancel);
            });
        frame->Find<TAction>(action)->Execute();
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
    }

    std::string Working(const char* name) { return FindFileIgnoringCase(UploadWorkingFolder() + name); }

    TSimLink link;
    TNorvetPlcSim sim;
    CByteArray code;
};

TEST_F(UploadVerify, AnUploadOpensAsANeverSavedLadderThatConvertsBackToTheSameCode)
{
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "ASCII");
        const int before = frame->LadderWindowCount();
        TScript s;
        s.binary = binary;
        if (!binary)
            boxes.Answer(mrOk);   // the ASCII transfer's own report
        Run("OnlineFileUpload", s);
        EXPECT_FALSE(s.stayedOpen);
        ASSERT_EQ(frame->LadderWindowCount(), before + 1);
        TMDIChild& window = *Child(before);
        EXPECT_EQ(window.Caption(), "upload.ldr");
        EXPECT_TRUE(window.IsNeverSaved());
        EXPECT_EQ(ReadBytes(Working("upload.cod")), code);
        // Converted under a name of its own, the program gives the PLC's code again.
        window.GetLadder()->SetFilename(folder.File(binary ? "back1.ldr" : "back2.ldr"));
        ASSERT_TRUE(window.ConvertLadderToCode(true, false));
        EXPECT_EQ(ReadBytes(FindFileIgnoringCase(window.GetLadder()->GetFilenameCode())), code);
        window.GetLadder()->SetDirty(false);
    }
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().heading, "Program Upload Succeeded");
}

TEST_F(UploadVerify, AGarbledProgramFromThePlcIsRefusedNamingTheUploadedFile)
{
    CByteArray garbled = code;
    garbled[100] ^= 0x01;
    sim.SetProgram(garbled);
    const int before = frame->LadderWindowCount();
    TScript s;
    boxes.Answer(mrOk);
    Run("OnlineFileUpload", s);
    EXPECT_EQ(frame->LadderWindowCount(), before);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().text.find(Working("upload.cod")), std::string::npos) << boxes.Last().text;
}

// A failed upload keeps the dialog open, makes nothing, and its box names the reason the port
// counted in words to act on: a read-protected PLC's refusal is no garbled transmission.
TEST_F(UploadVerify, AFailedUploadKeepsTheDialogOpenAndMakesNothing)
{
    std::remove(Working("upload.cod").c_str());
    const std::string notUploaded = "\n\nProgram not uploaded.";
    const std::string garbled = FormatText(LoadResString(9890), "Sum Check Mismatch") + notUploaded;
    struct Case {
        const char* what;
        TNorvetSimFault fault;
        char protection;
        std::vector<std::string> texts;   // every box, in order
    };
    const Case cases[] = {
        {"silent", {TNorvetSimFault::kSilent, '0', 0, -1}, '0', {LoadResString(331)}},
        // One box: the dialog's, with the reason the port counted (not the transfer's own
        // "Transmission Garbled" first).
        {"wrong block check", {TNorvetSimFault::kWrongBcc, '0', 1, 1}, '0', {garbled}},
        {"cut block", {TNorvetSimFault::kTruncated, '0', 1, 1}, '0', {LoadResString(331)}},
        {"read-protected", {TNorvetSimFault::kSilent, '0', 0, 0}, '2',
         {FormatText(LoadResString(9893), "Protect Error") + notUploaded}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.ClearFaults();
        sim.ResetLine();
        sim.SetProtection(c.protection, 1234);
        if (c.fault.times != 0)
            sim.Inject(c.fault);
        for (std::size_t i = 0; i < c.texts.size(); ++i)
            boxes.Answer(mrOk);
        boxes.ClearLog();
        TScript s;
        Run("OnlineFileUpload", s);
        EXPECT_TRUE(s.stayedOpen);
        EXPECT_EQ(s.heightAfterOk, TProgramUpload::kNormalHeight);
        EXPECT_EQ(frame->LadderWindowCount(), 1);
        EXPECT_TRUE(Working("upload.cod").empty() || !FileExists(Working("upload.cod")));
        std::vector<std::string> texts;
        for (const TMessageBoxRequest& box : boxes.Log())
            texts.push_back(box.text);
        EXPECT_EQ(texts, c.texts);
        ASSERT_FALSE(boxes.Log().empty());
        EXPECT_EQ(boxes.Last().caption, "Upload Program");
    }
    sim.SetProtection('0', 0);
    sim.ClearFaults();
}

// Verify reads the program through the same dialog, which then speaks of verifying, in one box.
TEST_F(UploadVerify, AFailedVerifySpeaksOfVerifying)
{
    sim.ClearFaults();
    sim.ResetLine();
    sim.Inject({TNorvetSimFault::kWrongBcc, '0', 1, 1});
    boxes.Answer(mrOk);
    boxes.ClearLog();
    std::string caption;
    Headless().ExpectModal("PlcSelection", [&](TForm& form) {
        TUserInput::Click(*dynamic_cast<TPlcSelection&>(form).CmdOK);
    });
    Headless().ExpectModal("ProgramUpload", [&](TForm& form) {
        auto& d = dynamic_cast<TProgramUpload&>(form);
        caption = d.Caption();
        TUserInput::Click(*d.CmdOK);
        if (!d.ModalEnded())
            TUserInput::Click(*d.CmdCancel);
    });
    frame->Find<TAction>("OnlineVerify")->Execute();
    sim.ClearFaults();
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    EXPECT_EQ(caption, "Norvet Verify Dialog");
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, FormatText(LoadResString(9890), "Sum Check Mismatch") + "\n\nProgram not verified.");
    EXPECT_EQ(boxes.Last().caption, "Program Verify");
}

// The user presses Escape in the wait window once the program streams in; every wait it showed
// named the port as the user knows it.
class TCancellingWaitWindow : public ILinkWaitWindow {
public:
    TCancellingWaitWindow() { SetLinkWaitWindow(this); }
    ~TCancellingWaitWindow() override
    {
        SetLinkWaitWindow(nullptr);
        ClearLinkCancel();
    }
    void Waiting(const TLinkWaitState& state) override
    {
        texts.push_back(LinkWaitText(state));
        if (progress && progress->Position() > 0) {
            progress = nullptr;
            CancelLinkExchange();
        }
    }
    TProgressBar* progress = nullptr;   // the upload dialog's, once OK is pressed
    std::vector<std::string> texts;
};

// Escape in the middle of an upload's block: one box, that the communication was cancelled, for
// each family's transfer (Norvet's told a garbled transmission first; Kvx's said it twice).
TEST_F(UploadVerify, EscapeDuringTheBlockShowsOneBoxAndEveryWaitNamesCom1)
{
    sim.SetLineRate(1200);
    for (const char* model : {"Norvet", "Jorvan (QXA)"}) {
        SCOPED_TRACE(model);
        const bool kvx = std::string(model) != "Norvet";
        TKvxPlcSim kvxSim(link.Far(0));
        if (kvx) {
            sim.Stop();
            kvxSim.SetLineRate(1200);
            kvxSim.SetProgram(KvxSimImage(0, 3));
            kvxSim.Start();
        }
        TCancellingWaitWindow wait;
        boxes.Answer(mrOk);
        boxes.ClearLog();
        Headless().ExpectModal("PlcSelection", [&](TForm& form) {
            auto& d = dynamic_cast<TPlcSelection&>(form);
            int at = -1;
            for (int i = 0; i < d.LstPLCSelection->Items().Count(); ++i)
                if (d.LstPLCSelection->Items()[i] == model)
                    at = i;
            ASSERT_GE(at, 0);
            TUserInput::Select(*d.LstPLCSelection, at);
            TUserInput::Click(*d.CmdOK);
        });
        bool stayedOpen = false;
        Headless().ExpectModal("ProgramUpload", [&](TForm& form) {
            auto& d = dynamic_cast<TProgramUpload&>(form);
            TUserInput::Click(*d.RdoBinaryUpload);
            wait.progress = d.PrgPercentBar;
            TUserInput::Click(*d.CmdOK);
            stayedOpen = !d.ModalEnded();
            if (stayedOpen)
                TUserInput::Click(*d.CmdCancel);
        });
        frame->Find<TAction>("OnlineFileUpload")->Execute();
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(wait.progress, nullptr) << "the upload never streamed in";
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, LinkCancelledText());
        EXPECT_EQ(boxes.Last().caption, "Upload Program");
        ASSERT_FALSE(wait.texts.empty());
        for (const std::string& text : wait.texts)
            EXPECT_NE(text.find(" on COM1"), std::string::npos) << text;
        EXPECT_EQ(frame->LadderWindowCount(), 1);
        if (kvx) {
            kvxSim.Stop();
            sim.Start();
        }
    }
}

TEST_F(UploadVerify, WrongDevicesCancelsAndTooManyWindowsUploadNothing)
{
    // On a one-to-N network the device field shows.
    frame->GetPortNetwork(0)->GetCommunicationData().SetNetworkType(1);
    for (const char* device : {"32", "-1", "ab"}) {
        boxes.Answer(mrOk);
        boxes.ClearLog();
        TScript s;
        s.device = device;
        Run("OnlineFileUpload", s);
        EXPECT_TRUE(s.stayedOpen) << device;
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, LoadResString(2607));
    }
    const std::size_t requests = sim.Requests().size();
    for (bool inSelection : {true, false}) {
        TScript s;
        (inSelection ? s.cancelSelection : s.cancelUpload) = true;
        Run("OnlineFileUpload", s);
    }
    EXPECT_EQ(sim.Requests().size(), requests);
    EXPECT_EQ(frame->LadderWindowCount(), 1);

    while (frame->LadderWindowCount() < TMDIFrame::kMaxLadderWindows)
        frame->FileNewExecute();
    boxes.ClearLog();
    boxes.Answer(mrOk);
    frame->Find<TAction>("OnlineFileUpload")->Execute();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, LoadResString(79));
}

TEST_F(UploadVerify, VerifyTellsEqualFromDifferentAndLeavesNoWorkingFile)
{
    TUserInput::Activate(*Child(0));
    boxes.Answer(mrOk);
    TScript s;
    Run("OnlineVerify", s);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, LoadResString(748));
    EXPECT_EQ(boxes.Last().caption, "Program Verify");
    EXPECT_TRUE(Working("Verify.cod").empty() || !FileExists(Working("Verify.cod")));

    CByteArray changed = code;
    changed[20] ^= 0x01;
    sim.SetProgram(changed);
    boxes.ClearLog();
    boxes.Answer(mrOk);
    Run("OnlineVerify", s);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, LoadResString(747));
}

// Verify and Upload start on the model of the window the user works in, not on the default PLC
// for new programs: taken as offered, Verify reads the PLC with the window's own protocol.
TEST_F(UploadVerify, TheWindowsOwnModelIsOfferedNotTheDefault)
{
    ASSERT_TRUE(IniWriteString(link.IniFile(), "Preferences", "Default PLC", "Jorvan (QXC)"));
    TUserInput::Activate(*Child(0));
    boxes.Answer(mrOk);
    TScript s;
    Run("OnlineVerify", s);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, LoadResString(748));

    const int before = frame->LadderWindowCount();
    Run("OnlineFileUpload", s);
    ASSERT_EQ(frame->LadderWindowCount(), before + 1);
    EXPECT_EQ(Child(before)->GetLadder()->GetPlc()->GetPlcName(), "Norvet");
    Child(before)->GetLadder()->SetDirty(false);
}

TEST_F(UploadVerify, VerifyOfAnUnconvertedProgramAsksFirst)
{
    TUserInput::Activate(*Child(0));
    CLadder& ladder = *Child(0)->GetLadder();
    // Cancel: nothing reaches the PLC.
    ladder.SetNeedsRecompiling(true);
    const std::size_t requests = sim.Requests().size();
    boxes.Answer(mrCancel);
    frame->Find<TAction>("OnlineVerify")->Execute();
    EXPECT_EQ(boxes.Last().text, LoadResString(2978));
    EXPECT_TRUE(Headless().ModalLog().empty());
    EXPECT_EQ(sim.Requests().size(), requests);

    // Yes with a program that does not convert: it stops after the conversion's own report.
    ladder.AppendRung();
    editor_test::FillRung(ladder, ladder.GetItemsInContainer() - 1, {{1001, {"I0005"}}});
    boxes.ClearLog();
    boxes.Answer(mrYes).Answer(mrNo);
    frame->Find<TAction>("OnlineVerify")->Execute();
    EXPECT_TRUE(Headless().ModalLog().empty());
    EXPECT_EQ(sim.Requests().size(), requests);
    ASSERT_EQ(boxes.Count(), 2u);
    ladder.SetDirty(false);
}

TEST_F(UploadVerify, CompareWithCodeFileTakesAMissingFileForAnError)
{
    TUserInput::Activate(*Child(0));
    const std::string verify = UploadWorkingFolder() + "VERIFY.COD";
    std::remove(verify.c_str());
    EXPECT_EQ(frame->CompareWithCodeFile("Verify.cod"), -1);
    std::ofstream(verify, std::ios::binary).write(reinterpret_cast<const char*>(code.data()), 100);
    EXPECT_EQ(frame->CompareWithCodeFile("Verify.cod"), 1);
    std::ofstream(verify, std::ios::binary)
        .write(reinterpret_cast<const char*>(code.data()), static_cast<std::streamsize>(code.size()));
    EXPECT_EQ(frame->CompareWithCodeFile("Verify.cod"), 0);
    std::remove(FindFileIgnoringCase(Child(0)->GetLadder()->GetFilenameCode()).c_str());
    EXPECT_EQ(frame->CompareWithCodeFile("Verify.cod"), -1);
    std::remove(verify.c_str());
}

} // namespace
