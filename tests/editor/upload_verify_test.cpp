// Online > Upload and Online > Verify from the main window, as the user runs them, against the
// simulated Norvet PLC on a pty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "dialogs/online/link_wait.h"
#include "dialogs/online/plc_selection.h"
#include "dialogs/online/program_download.h"
#include "dialogs/online/program_upload.h"
#include "edit_test_support.h"
#include "family_sim_support.h"
#include "folder_support.h"
#include "foundation/format.h"
#include "families/plc_factory.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "platform/system/file.h"
#include "platform/system/ini_file.h"
#include "platform/ui/actions.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/std_controls.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "plc/upload_files.h"
#include "plc/link/line_worker.h"
#include "plc/link/serial_io.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "support/failing_disk.h"
#include "support/ui_recorder.h"
#include "support/settings_file.h"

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

    std::string Working(const char* name) { return UploadWorkingFolder() + name; }

    // Online > Download of the window with the dialog's Download button; the box the download
    // shows is answered.
    void Download(TMDIChild& window)
    {
        TUserInput::Activate(window);
        Headless().ExpectModal("ProgramDownload", [&](TForm& form) {
            auto& d = dynamic_cast<TProgramDownload&>(form);
            TUserInput::Click(*d.RdoDownloadBinaryMode);
            TUserInput::Click(*d.CmdOk);
            if (!d.ModalEnded())
                TUserInput::Click(*d.CmdClose);
        });
        boxes.ClearLog();
        boxes.Answer(mrOk);
        frame->Find<TAction>("OnlineFileDownload")->Execute();
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().heading, "Program Download Succeeded");
    }
    // Online > Verify of the window: the text of its box.
    std::string Verify(TMDIChild& window)
    {
        TUserInput::Activate(window);
        boxes.ClearLog();
        boxes.Answer(mrOk);
        TScript s;
        Run("OnlineVerify", s);
        return boxes.Count() == 1 ? boxes.Last().text : std::string("boxes: ") + std::to_string(boxes.Count());
    }
    // The code file, written under the name in the test's folder, of another Norvet program of
    // `rungs` rungs (the last one END); its bytes.
    CByteArray OtherProgramsCode(int rungs, const std::string& name)
    {
        CLadder other(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
        other.SetPlc(CreatePlcByName("Norvet"));
        other.InitializeFunctionAreaSettings();
        for (int i = 0; i < rungs; ++i) {
            if (i > 0)
                other.AppendRung();
            if (i + 1 == rungs)
                editor_test::FillRung(other, i, {{1014, {}}});
            else
                editor_test::FillRung(other, i, {{1001, {"I0007"}}, {1003, {"Q0007"}}});
        }
        other.SetFilename(folder.File(name));
        other.RecalculateRungStartPixels();
        EXPECT_TRUE(other.ConvertLadderToMnemonics(false));
        return ReadBytes(other.GetFilenameCode());
    }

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
         {FormatText(LoadResString(9893), "Protect Error, Receiving NG Reply") + notUploaded}},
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
    ~TCancellingWaitWindow() override { SetLinkWaitWindow(nullptr); }
    void Waiting(const TLinkWaitState&) override {}
    void LineWaiting(const TLinkWaitState& state, std::uint64_t ticket) override
    {
        texts.push_back(LinkWaitText(state));
        if (progress && progress->Position() > 0) {
            progress = nullptr;
            CancelLineJob(ticket);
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
        editor_test::ExpectPlcSelectionOf(model);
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
    EXPECT_TRUE(Recorder().ModalLog().empty());
    EXPECT_EQ(sim.Requests().size(), requests);

    // Yes with a program that does not convert: it stops after the conversion's own report.
    ladder.AppendRung();
    editor_test::FillRung(ladder, ladder.GetItemsInContainer() - 1, {{1001, {"I0005"}}});
    boxes.ClearLog();
    boxes.Answer(mrYes).Answer(mrNo);
    frame->Find<TAction>("OnlineVerify")->Execute();
    EXPECT_TRUE(Recorder().ModalLog().empty());
    EXPECT_EQ(sim.Requests().size(), requests);
    ASSERT_EQ(boxes.Count(), 2u);
    ladder.SetDirty(false);
}

// Verify compares the program read from the PLC, as read, with the code the window holds: on a
// full disk, beside an old working file that holds the window's program while the PLC holds
// another (or the other way round), one box tells the truth, and no working file stays.
TEST_F(UploadVerify, VerifyComparesTheProgramReadNotAWorkingFile)
{
    TUserInput::Activate(*Child(0));
    const std::string working = UploadWorkingFolder();
    CByteArray other = code;
    other[20] ^= 0x01;
    const struct {
        const char* what;
        CByteArray leftover, plc;
        int said;
    } cases[] = {
        {"the window's program left, another in the PLC", code, other, 747},
        {"another program left, the window's in the PLC", other, code, 748},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        editor_test::WriteFileBytes(working + "Verify.cod", std::string(c.leftover.begin(), c.leftover.end()));
        sim.SetProgram(c.plc);
        const auto before = editor_test::FolderContents(folder.Path());
        std::string said;
        {
            const TFailingDisk full([&working](TDiskStep, const std::string& path) {
                return path.rfind(working, 0) == 0 ? ENOSPC : 0;
            });
            said = Verify(*Child(0));
        }
        EXPECT_EQ(said, LoadResString(c.said));
        EXPECT_FALSE(FileExists(working + "Verify.cod"));
        EXPECT_EQ(editor_test::FolderContents(folder.Path()), before);
    }
}

// Download and Verify of a program read from code (an upload, an opened code file) send and
// compare the code the window shows, never a code file found by the document's name: not the
// user's upload.COD of an upload saved as "upload" in the folder the program was started in, not
// another program's plant.COD beside the plant.cod opened, not the plant.COD another window's
// Convert wrote over the file the window was read from. The folder keeps every file as it was.
TEST_F(UploadVerify, ProgramsReadFromCodeSendAndCompareTheCodeTheyShow)
{
    // Started in the test's folder, where the program lies too (its working files go there).
    const editor_test::TWorkingFolder here(folder.Path());
    const editor_test::TProgramIn program(folder.Path());
    const CByteArray twoRungs = OtherProgramsCode(2, "upload.ldr");   // upload.COD
    ASSERT_EQ(ReadBytes(folder.File("upload.COD")), twoRungs);
    ASSERT_NE(twoRungs, code);
    auto before = editor_test::FolderContents(folder.Path());

    // Online > Upload: the PLC's 4 rungs in a window of its own, unchanged.
    const int windows = frame->LadderWindowCount();
    TScript s;
    Run("OnlineFileUpload", s);
    ASSERT_EQ(frame->LadderWindowCount(), windows + 1);
    TMDIChild& upload = *Child(windows);
    EXPECT_EQ(upload.Caption(), "upload.ldr");
    EXPECT_EQ(upload.GetLadder()->GetItemsInContainer(), 4);
    EXPECT_FALSE(upload.GetLadder()->IsDirty());
    EXPECT_EQ(Verify(upload), LoadResString(748));   // "User Program is equal."
    sim.SetProgram(CByteArray(508, 0));
    Download(upload);
    EXPECT_EQ(sim.Program(), code);
    auto after = editor_test::FolderContents(folder.Path());
    EXPECT_EQ(after.erase("upload.cod"), 1u);   // the upload's working file, exactly so named
    EXPECT_EQ(after, before);

    // plant.cod (the 4 rungs) opened beside another program's plant.COD (2 rungs).
    editor_test::WriteFileBytes(folder.File("plant.cod"), std::string(code.begin(), code.end()));
    editor_test::WriteFileBytes(folder.File("plant.COD"), std::string(twoRungs.begin(), twoRungs.end()));
    before = editor_test::FolderContents(folder.Path());
    ASSERT_TRUE(OpenThroughFileOpen(*frame, folder.File("plant.cod")));
    TMDIChild& opened = *Child(frame->LadderWindowCount() - 1);
    EXPECT_EQ(opened.GetLadder()->GetItemsInContainer(), 4);
    sim.SetProgram(code);
    EXPECT_EQ(Verify(opened), LoadResString(748));
    sim.SetProgram(CByteArray(508, 0));
    Download(opened);
    EXPECT_EQ(sim.Program(), code);
    EXPECT_EQ(editor_test::FolderContents(folder.Path()), before);

    // A window on plant.COD (4 rungs) after another window's Ctrl+M wrote 2 rungs over that file.
    editor_test::WriteFileBytes(folder.File("plant.COD"), std::string(code.begin(), code.end()));
    ASSERT_TRUE(OpenThroughFileOpen(*frame, folder.File("plant.COD")));
    TMDIChild& onPlant = *Child(frame->LadderWindowCount() - 1);
    TMDIChild& other = *Child(0);
    TUserInput::Activate(other);
    while (other.GetLadder()->GetItemsInContainer() > 2) {
        editor_test::ClickCell(other, 0, TWinPoint(0, 0));
        TUserInput::Key(other, 'R', ssCtrl);
    }
    boxes.ClearLog();
    boxes.Answer(mrYes).Answer(mrOk);   // replace plant.COD? Yes; converted
    TUserInput::Key(other, 'M', ssCtrl);
    ASSERT_NE(ReadBytes(folder.File("plant.COD")), code);
    before = editor_test::FolderContents(folder.Path());
    sim.SetProgram(code);
    EXPECT_EQ(Verify(onPlant), LoadResString(748));
    sim.SetProgram(CByteArray(508, 0));
    Download(onPlant);
    EXPECT_EQ(sim.Program(), code);
    EXPECT_EQ(editor_test::FolderContents(folder.Path()), before);
    other.GetLadder()->SetDirty(false);
}

// The code file a window's own Convert wrote, replaced on the disk since, is not sent without a
// question: No sends nothing and leaves the file; Yes converts the window's program again.
TEST_F(UploadVerify, ACodeFileChangedSinceTheWindowsConvertIsNotSentWithoutAQuestion)
{
    TMDIChild& window = *Child(0);
    const std::string codeFile = window.GetLadder()->GetFilenameCode();
    editor_test::WriteFileBytes(codeFile, "written by another program");
    const auto before = editor_test::FolderContents(folder.Path());
    sim.SetProgram(CByteArray(508, 0));
    const std::size_t requests = sim.Requests().size();
    boxes.ClearLog();
    boxes.Answer(mrNo);
    TUserInput::Activate(window);
    frame->Find<TAction>("OnlineFileDownload")->Execute();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, FormatText(LoadResString(9383), codeFile));
    EXPECT_TRUE(Recorder().ModalLog().empty());
    EXPECT_EQ(sim.Requests().size(), requests);
    EXPECT_EQ(editor_test::FolderContents(folder.Path()), before);

    Headless().ExpectModal("ProgramDownload", [&](TForm& form) {
        auto& d = dynamic_cast<TProgramDownload&>(form);
        TUserInput::Click(*d.RdoDownloadBinaryMode);
        TUserInput::Click(*d.CmdOk);
        if (!d.ModalEnded())
            TUserInput::Click(*d.CmdClose);
    });
    boxes.ClearLog();
    boxes.Answer(mrYes).Answer(mrOk);
    frame->Find<TAction>("OnlineFileDownload")->Execute();
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    EXPECT_EQ(sim.Program(), code);
    EXPECT_EQ(ReadBytes(codeFile), code);
}

// The code file the window's own Convert wrote, deleted outside the program since, is no other
// program's: Download asks nothing, converts again, makes the file anew and sends its code; the
// folder is as it was before the file was deleted.
TEST_F(UploadVerify, ACodeFileDeletedSinceTheWindowsConvertIsMadeAgainWithoutAQuestion)
{
    TMDIChild& window = *Child(0);
    const std::string codeFile = window.GetLadder()->GetFilenameCode();
    const auto before = editor_test::FolderContents(folder.Path());
    ASSERT_EQ(std::remove(codeFile.c_str()), 0);
    sim.SetProgram(CByteArray(508, 0));
    Download(window);
    EXPECT_EQ(sim.Program(), code);
    EXPECT_EQ(editor_test::FolderContents(folder.Path()), before);
}

// An upload saved under the name offered, where the program runs from (its working files lie
// there too), keeps its files: its Convert writes a code file of its own, not the upload's
// working "upload.cod", and the next Upload deletes no symbol file of the user's.
TEST_F(UploadVerify, AnUploadSavedUnderTheOfferedNameKeepsItsFilesThroughTheNextUpload)
{
    const editor_test::TWorkingFolder here(folder.Path());
    const editor_test::TProgramIn program(folder.Path());
    const int windows = frame->LadderWindowCount();
    TScript s;
    Run("OnlineFileUpload", s);
    ASSERT_EQ(frame->LadderWindowCount(), windows + 1);
    TMDIChild& upload = *Child(windows);
    upload.GetLadder()->GetSymbolTable()->Add("START", "start button", "I0000");
    // Ctrl+S: the name offered, taken as it is.
    std::string offered;
    Recorder().AnswerDialog(TDialogKind::Save, [&](TCommonDialog& d) {
        offered = static_cast<TSaveDialog&>(d).FileName();
        return true;
    });
    TUserInput::Key(upload, 'S', ssCtrl);
    EXPECT_EQ(offered, "upload.LDR");
    ASSERT_TRUE(FileExists(folder.File("upload.LDR")));
    ASSERT_TRUE(FileExists(folder.File("upload.SYM")));
    const std::string working = editor_test::FileBytes(folder.File("upload.cod"));
    ASSERT_EQ(working, std::string(code.begin(), code.end()));

    // The next Upload: every file of the folder as it was (the working file holds the same code).
    auto before = editor_test::FolderContents(folder.Path());
    Run("OnlineFileUpload", s);
    ASSERT_EQ(frame->LadderWindowCount(), windows + 2);
    EXPECT_EQ(editor_test::FileBytes(folder.File("upload.SYM")), before["upload.SYM"]);
    EXPECT_EQ(editor_test::FolderContents(folder.Path()), before);

    // Edited and converted: the code goes to a file of its own beside it, not to the upload's.
    TUserInput::Activate(upload);
    editor_test::ClickCell(upload, 0, TWinPoint(0, 0));
    TUserInput::Key(upload, 'R', ssCtrl);
    boxes.ClearLog();
    boxes.Answer(mrOk);
    TUserInput::Key(upload, 'M', ssCtrl);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, LoadResString(128));
    EXPECT_NE(editor_test::FileBytes(folder.File("upload.COD")), working);
    EXPECT_EQ(editor_test::FileBytes(folder.File("upload.cod")), working);
    TUserInput::Key(upload, 'S', ssCtrl);
    EXPECT_FALSE(upload.GetLadder()->IsDirty());
    auto after = editor_test::FolderContents(folder.Path());
    EXPECT_EQ(after.erase("upload.COD"), 1u);
    after.erase("upload.LDR");
    before.erase("upload.LDR");
    after.erase("upload.SYM");
    before.erase("upload.SYM");
    EXPECT_EQ(after, before);
}

// Two uploads show in two windows of one caption: the Window menu lists each, and its entry
// picks that window, not the first of its caption.
TEST_F(UploadVerify, TheWindowMenuPicksTheWindowOfItsEntryAmongWindowsOfOneCaption)
{
    const int windows = frame->LadderWindowCount();
    TScript s;
    Run("OnlineFileUpload", s);
    Run("OnlineFileUpload", s);
    ASSERT_EQ(frame->LadderWindowCount(), windows + 2);
    TMDIChild* uploads[] = {Child(windows), Child(windows + 1)};
    for (int from = 0; from < 2; ++from) {
        SCOPED_TRACE(from);
        // From the one upload's Window menu, the entry of the other (the active window's entry is
        // the checked one) brings the other to the front.
        TMDIChild& active = *uploads[from];
        TUserInput::Activate(active);
        TMenuItem& menu = *active.MenuItem("Window1");
        TUserInput::OpenMenu(menu);
        std::vector<TMenuItem*> entries;
        for (int i = 0; i < menu.Count(); ++i)
            if (menu.Items(i)->Caption().find("upload.ldr") != std::string::npos)
                entries.push_back(menu.Items(i));
        ASSERT_EQ(entries.size(), 2u);
        ASSERT_NE(entries[0]->Checked(), entries[1]->Checked());
        TUserInput::MenuClick(entries[0]->Checked() ? *entries[1] : *entries[0]);
        EXPECT_EQ(frame->GetActiveLadderWindow(), uploads[1 - from]);
    }
}

} // namespace
