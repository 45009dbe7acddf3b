// Online > Download sends the code the window holds when Download is pressed in the dialog: a
// file of its name that something else replaced while the dialog was open (another running copy
// converting, a sync tool, a copy) never reaches the PLC. For each family's dialog, for a program
// converted in the window, a code file opened as such and an upload, the simulated PLC's memory
// is read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dialogs/online/plc_selection.h"
#include "app/online_dialog_makers.h"
#include "dialogs/online/program_download.h"
#include "dialogs/online/program_part_write.h"
#include "families/tesrin/tesrin.h"
#include "dialogs/online/program_upload.h"
#include "edit_test_support.h"
#include "family_sim_support.h"
#include "folder_support.h"
#include "families/plc_factory.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "elements/rung_element.h"
#include "platform/system/ini_file.h"
#include "platform/ui/actions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"
#include "plc/upload_files.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "support/line_settle.h"
#include "support/line_state.h"
#include "support/settings_file.h"
#include "support/ui_recorder.h"

using editor_test::EditorTest;

namespace {

struct TFamilyRow {
    const char* model;
    bool kvx;
    TSimFamily family;   // of the Norvet-series simulator
};

void PrintTo(const TFamilyRow& row, std::ostream* os) { *os << row.model; }

class DownloadHeldCode : public editor_test::FamilySimTest, public ::testing::WithParamInterface<TFamilyRow> {
protected:
    void SetUp() override
    {
        FamilySimTest::SetUp();
        const TFamilyRow& row = GetParam();
        ASSERT_NO_FATAL_FAILURE(StartWindowOnSim(row.model, row.kvx, row.family));
    }

    // The code of another program of the window's model, as its own Convert wrote it.
    CByteArray OtherProgramsCode()
    {
        CLadder other(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
        std::unique_ptr<CPlc> plc = CreatePlcByName(GetParam().model);
        plc->SetPLCExtensionType(Child(0)->GetLadder()->GetPlc()->GetPLCExtensionType());
        other.SetPlc(std::move(plc));
        other.InitializeFunctionAreaSettings();
        MakeProgram(other, 7);
        other.SetFilename(scratch.File("other.ldr"));
        other.RecalculateRungStartPixels();
        EXPECT_TRUE(other.ConvertLadderToMnemonics(false));
        return Bytes(editor_test::FileBytes(other.GetFilenameCode()));
    }
    static CByteArray Bytes(const std::string& text) { return CByteArray(text.begin(), text.end()); }
    static std::string Text(const CByteArray& bytes) { return std::string(bytes.begin(), bytes.end()); }

    // Online > Download of the window; while the dialog is open, `file` is replaced by `other`,
    // then Download is pressed (with the comment data when asked).
    void DownloadReplacing(TMDIChild& window, const std::string& file, const CByteArray& other, bool comments = false)
    {
        TUserInput::Activate(window);
        Headless().ExpectModal("ProgramDownload", [&](TForm& form) {
            auto& d = dynamic_cast<TProgramDownload&>(form);
            editor_test::WriteFileBytes(file, Text(other));
            TUserInput::Click(*d.RdoDownloadBinaryMode);
            if (comments)
                TUserInput::Click(*d.ChkComment);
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
};

TEST_P(DownloadHeldCode, AFileReplacedWhileTheDialogIsOpenDoesNotReachThePlc)
{
    const CByteArray other = OtherProgramsCode();
    TMDIChild& window = *Child(0);

    // Converted in the window.
    boxes.Answer(mrOk);   // "Code file created."
    TUserInput::Key(window, 'M', ssCtrl);
    const CByteArray code = window.GetLadder()->Code().bytes;
    ASSERT_FALSE(code.empty());
    ASSERT_NE(code, other);
    DownloadReplacing(window, folder.File("plant.COD"), other);
    EXPECT_EQ(PlcProgram(), code);
    // The user's replacement stays where it was put.
    EXPECT_EQ(Bytes(editor_test::FileBytes(folder.File("plant.COD"))), other);

    // A code file opened as such.
    editor_test::WriteFileBytes(folder.File("opened.cod"), Text(code));
    ASSERT_TRUE(OpenThroughFileOpen(*frame, folder.File("opened.cod")));
    TMDIChild& opened = *Child(frame->LadderWindowCount() - 1);
    SetPlcProgram(other);
    DownloadReplacing(opened, folder.File("opened.cod"), other);
    EXPECT_EQ(PlcProgram(), code);

    // An upload: the program the PLC holds now, then the working file replaced.
    Headless().ExpectModal("PlcSelection", [](TForm& form) {
        TUserInput::Click(*dynamic_cast<TPlcSelection&>(form).CmdOK);
    });
    Headless().ExpectModal("ProgramUpload", [](TForm& form) {
        auto& d = dynamic_cast<TProgramUpload&>(form);
        TUserInput::Click(*d.RdoBinaryUpload);
        TUserInput::Click(*d.CmdOK);
    });
    const int windows = frame->LadderWindowCount();
    frame->Find<TAction>("OnlineFileUpload")->Execute();
    ASSERT_EQ(frame->LadderWindowCount(), windows + 1);
    TMDIChild& upload = *Child(windows);
    ASSERT_EQ(upload.GetLadder()->Code().bytes, code);
    SetPlcProgram(other);
    DownloadReplacing(upload, UploadWorkingFile(kUploadCodeFileName), other);
    EXPECT_EQ(PlcProgram(), code);

    // With its comments (the families whose code carries them): the code that conversion made,
    // named first as a program without a file of its own is, goes whole.
    CLadder& uploaded = *upload.GetLadder();
    if (!uploaded.GetPlc()->Features().commentsInCode)
        return;
    Recorder().AnswerDialog(TDialogKind::Save, [this](TCommonDialog& d) {
        static_cast<TSaveDialog&>(d).SetFileName(folder.File("commented.ldr"));
        return true;
    });
    DownloadReplacing(upload, UploadWorkingFile(kUploadCodeFileName), other, true);
    EXPECT_NE(uploaded.Code().bytes, code);
    EXPECT_EQ(PlcProgram(), uploaded.Code().bytes);
    EXPECT_EQ(Bytes(editor_test::FileBytes(folder.File("commented.COD"))), uploaded.Code().bytes);
}

// A code file opened as such, edited, converts before it goes; the conversion asks before it
// replaces that file, and No is the user's choice, not a failure: no box says the conversion
// failed, nothing is sent and nothing written. So too for the conversion with comments that the
// dialog's check box asks for (the dialog then stays open).
TEST_P(DownloadHeldCode, NoToAQuestionOfTheConversionIsNoFailure)
{
    TMDIChild& window = *Child(0);
    boxes.Answer(mrOk);   // "Code file created."
    TUserInput::Key(window, 'M', ssCtrl);
    const CByteArray code = window.GetLadder()->Code().bytes;
    editor_test::WriteFileBytes(folder.File("press.cod"), Text(code));
    ASSERT_TRUE(OpenThroughFileOpen(*frame, folder.File("press.cod")));
    TMDIChild& opened = *Child(frame->LadderWindowCount() - 1);
    const std::string question = FormatText(LoadResString(9214), folder.File("press.cod"));
    const CByteArray held = PlcProgram();
    const auto files = editor_test::FolderContents(folder.Path());

    // With its comments, from the dialog: No leaves the dialog open, and Close ends it.
    if (opened.GetLadder()->GetPlc()->Features().commentsInCode) {
        TUserInput::Activate(opened);
        boxes.ClearLog();
        boxes.Answer(mrNo);
        bool stayedOpen = false;
        Headless().ExpectModal("ProgramDownload", [&](TForm& form) {
            auto& d = dynamic_cast<TProgramDownload&>(form);
            TUserInput::Click(*d.ChkComment);
            TUserInput::Click(*d.CmdOk);
            stayedOpen = !d.ModalEnded();
            if (stayedOpen)
                TUserInput::Click(*d.CmdClose);
        });
        frame->Find<TAction>("OnlineFileDownload")->Execute();
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, question);
        EXPECT_EQ(PlcProgram(), held);
        EXPECT_EQ(editor_test::FolderContents(folder.Path()), files);
    }

    // Edited, from Online > Download: No, and no dialog opens.
    TUserInput::Activate(opened);
    editor_test::ClickCell(opened, 0, TWinPoint(0, 0));
    TUserInput::Key(opened, 'Q', ssCtrl);
    ASSERT_TRUE(opened.GetLadder()->NeedsRecompiling());
    const std::size_t dialogs = Recorder().ModalLog().size();
    boxes.ClearLog();
    boxes.Answer(mrNo);
    frame->Find<TAction>("OnlineFileDownload")->Execute();
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, question);
    EXPECT_EQ(Recorder().ModalLog().size(), dialogs);
    EXPECT_EQ(PlcProgram(), held);
    EXPECT_EQ(editor_test::FolderContents(folder.Path()), files);
}

INSTANTIATE_TEST_SUITE_P(EachFamilysDialog, DownloadHeldCode,
                         ::testing::Values(TFamilyRow {"Norvet", false, TSimFamily::kNorvet},
                                           TFamilyRow {"Lumivex", false, TSimFamily::kLumivex},
                                           TFamilyRow {"Dravon", false, TSimFamily::kDravon},
                                           TFamilyRow {"Jorvan (QXC)", true, TSimFamily::kNorvet}),
                         [](const ::testing::TestParamInfo<TFamilyRow>& info) {
                             std::string name;
                             for (const char* c = info.param.model; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// Program Part Download of a running Lumivex sends the changed blocks of the code the window has
// just rebuilt, not of a code file something else replaced while the dialog was open.
class PartDownloadHeldCode : public EditorTest {
protected:
    PartDownloadHeldCode() : link(1, "", 0.1), sim(link.Far(0)) {}
    void SetUp() override
    {
        EditorTest::SetUp();
        InstallOnlineDialogs();
        ASSERT_TRUE(IniWriteString(link.IniFile(), "Preferences", "Default PLC", "Lumivex"));
        SetIniFileNameOverride(link.IniFile());
        sim.SetFamily(TSimFamily::kLumivex, CTesrin::Lumivex24);
        sim.Start();
        Start({}, true);
    }
    void TearDown() override
    {
        sim.Stop();
        EditorTest::TearDown();
    }

    TSimLink link;
    TNorvetPlcSim sim;
};

TEST_F(PartDownloadHeldCode, AFileReplacedWhileTheDialogIsOpenDoesNotReachThePlc)
{
    TMDIChild& window = *Child(0);
    CLadder& ladder = *window.GetLadder();
    ladder.GetPlc()->SetPLCExtensionType(CTesrin::Lumivex24);
    ladder.InitializeFunctionAreaSettings();
    ladder.AppendRung();
    ladder.AppendRung();
    editor_test::FillRung(ladder, 0, {{1001, {"I0"}}, {1003, {"Q0"}}});
    editor_test::FillRung(ladder, 1, {{1001, {"I1"}}, {1003, {"Q1"}}});
    editor_test::FillRung(ladder, 2, {{1014, {}}});
    ladder.SetFilename(folder.File("plant.ldr"));
    ladder.RecalculateRungStartPixels();
    window.SetCursorPosition(0, true, TWinPoint(0, 0));
    boxes.Answer(mrOk);   // "Code file created."
    TUserInput::Key(window, 'M', ssCtrl);
    sim.SetProgram(ladder.Code().bytes);
    sim.SetRunning(true);

    // The second rung's output changed; while the dialog is open, the code file is replaced.
    CRungElement* output = nullptr;
    for (int e = 0; e < ladder.ItemAt(1)->GetItemsInContainer(); ++e)
        if ((*ladder.ItemAt(1))[e]->GetOperand(0) == "Q1")
            output = (*ladder.ItemAt(1))[e];
    ASSERT_NE(output, nullptr);
    output->SetOperand(0, "Q2");
    ladder.ItemAt(1)->SetChanged(true);
    ladder.SetDirty(true);
    CByteArray replaced;
    Headless().ExpectModal("ProgramPartWrite", [&](TForm& form) {
        auto& d = dynamic_cast<TProgramPartWrite&>(form);
        replaced = ladder.Code().bytes;
        for (std::size_t at = replaced.size() / 2; at < replaced.size(); ++at)
            replaced[at] ^= 0x5A;
        editor_test::WriteFileBytes(folder.File("plant.COD"), std::string(replaced.begin(), replaced.end()));
        TUserInput::Click(*d.CmdOk);
        // The dialog came with what the line brought back (the PLC's answer that it runs the code
        // file's program): the change it sends comes back the same way.
        EXPECT_TRUE(WaitForLineState([&] { return d.ModalEnded(); }));
    });
    boxes.ClearLog();
    boxes.Answer(mrOk);   // "Program successfully downloaded"
    TUserInput::Activate(window);
    window.OwnAction("OnlinePartWrite")->Execute();
    SettleLine();
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().heading, "Program Download Succeeded");
    ASSERT_FALSE(replaced.empty());
    EXPECT_EQ(sim.Program(), ladder.Code().bytes);
    EXPECT_TRUE(sim.Running());
}

// The window is closed while the PLC is asked whether it runs the code file's program: the answer
// finds no document to plan from, and nothing more happens (no dialog, no box, nothing sent).
TEST_F(PartDownloadHeldCode, AWindowClosedWhileThePlcIsAskedLeavesNothingToWrite)
{
    TMDIChild& window = *Child(0);
    CLadder& ladder = *window.GetLadder();
    ladder.GetPlc()->SetPLCExtensionType(CTesrin::Lumivex24);
    ladder.InitializeFunctionAreaSettings();
    ladder.AppendRung();
    editor_test::FillRung(ladder, 0, {{1001, {"I0"}}, {1003, {"Q0"}}});
    editor_test::FillRung(ladder, 1, {{1014, {}}});
    ladder.SetFilename(folder.File("plant.ldr"));
    ladder.RecalculateRungStartPixels();
    window.SetCursorPosition(0, true, TWinPoint(0, 0));
    boxes.Answer(mrOk);   // "Code file created."
    TUserInput::Key(window, 'M', ssCtrl);
    const CByteArray running = ladder.Code().bytes;
    sim.SetProgram(running);
    sim.SetRunning(true);
    ladder.ItemAt(0)->SetChanged(true);
    ladder.SetDirty(true);
    const std::size_t dialogs = Recorder().ModalLog().size();
    boxes.ClearLog();
    {
        const THeadlessBackend::TActWhileTheLineWorks quick;
        TUserInput::Activate(window);
        window.OwnAction("OnlinePartWrite")->Execute();
        boxes.Answer(mrNo);   // not saved
        TUserInput::CloseBox(window);
    }
    ASSERT_EQ(frame->LadderWindowCount(), 0);
    SettleLine();
    EXPECT_EQ(boxes.Count(), 1u) << "only the question of the close";
    EXPECT_EQ(Recorder().ModalLog().size(), dialogs);
    EXPECT_EQ(sim.Program(), running);
    EXPECT_TRUE(sim.Running());
}

} // namespace
