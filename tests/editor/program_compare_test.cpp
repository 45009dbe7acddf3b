// File > Listings > Program Compare of a ladder window, as the user runs it: the program is
// uploaded from the simulated PLC of each family (Online > Upload, through its dialogs), then the
// window's program is compared with it. The ".CMP" report is read line by line, and every file of
// the program's folder and of the working folder is compared before and after.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/online/plc_selection.h"
#include "dialogs/online/program_upload.h"
#include "edit_test_support.h"
#include "family_sim_support.h"
#include "editor/code_file_open.h"
#include "families/plc_factory.h"
#include "folder_support.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "platform/system/ini_file.h"
#include "platform/ui/actions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"
#include "plc/upload_files.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "support/settings_file.h"
#include "support/temp_folder.h"
#include "support/ui_recorder.h"

using editor_test::EditorTest;

namespace {

// A family's PLC as the window has it, and a PLC of another model for the same line.
struct TCompareRow {
    const char* model;
    bool kvx;
    TSimFamily family;        // of the Norvet-series simulator
    const char* otherModel;   // always one the Norvet-series simulator serves
    TSimFamily otherFamily;
};

void PrintTo(const TCompareRow& row, std::ostream* os) { *os << row.model; }

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start) + "<no CR LF>");
    return lines;
}

class ProgramCompare : public editor_test::FamilySimTest, public ::testing::WithParamInterface<TCompareRow> {
protected:
    ProgramCompare() : program(work.Path()) {}

    void SetUp() override
    {
        FamilySimTest::SetUp();
        const TCompareRow& row = GetParam();
        ASSERT_NO_FATAL_FAILURE(StartWindowOnSim(row.model, row.kvx, row.family));
        TMDIChild& w = *Child(0);
        boxes.Answer(mrOk);   // "Code file created."
        TUserInput::Key(w, 'M', ssCtrl);
        code = w.GetLadder()->Code().bytes;
        ASSERT_FALSE(code.empty());
        uploaded = work.File("upload.cod");
        Recorder().ClearHelpAndViewerLogs();
    }

    // The code of another program of that model (of the window's sub-model when it is the
    // window's model), as its own Convert wrote it.
    CByteArray ProgramsCode(const std::string& model, int step)
    {
        CLadder other(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
        std::unique_ptr<CPlc> plc = CreatePlcByName(model);
        if (model == GetParam().model)
            plc->SetPLCExtensionType(Child(0)->GetLadder()->GetPlc()->GetPLCExtensionType());
        other.SetPlc(std::move(plc));
        other.InitializeFunctionAreaSettings();
        MakeProgram(other, step);
        other.SetFilename(scratch.File("other.ldr"));
        other.RecalculateRungStartPixels();
        EXPECT_TRUE(other.ConvertLadderToMnemonics(false));
        return other.Code().bytes;
    }

    // Online > Upload with the model chosen in the PLC selection; the window it opens is closed
    // again. False when no window opened.
    bool Upload(const std::string& model)
    {
        editor_test::ExpectPlcSelectionOf(model);
        Headless().ExpectModal("ProgramUpload", [](TForm& form) {
            auto& d = dynamic_cast<TProgramUpload&>(form);
            TUserInput::Click(*d.RdoBinaryUpload);
            TUserInput::Click(*d.CmdOK);
            if (!d.ModalEnded())
                TUserInput::Click(*d.CmdCancel);
        });
        const int windows = frame->LadderWindowCount();
        frame->Find<TAction>("OnlineFileUpload")->Execute();
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
        const bool opened = frame->LadderWindowCount() == windows + 1;
        if (opened)
            CloseLast(*frame);
        return opened;
    }

    // File > Listings > Program Compare of the program's window (or of `w`); the box it is to
    // show is answered with OK.
    void Compare(bool box = false) { CompareIn(*Child(0), box); }
    void CompareIn(TMDIChild& w, bool box)
    {
        TUserInput::Activate(w);
        Recorder().ClearHelpAndViewerLogs();
        boxes.ClearLog();
        if (box)
            boxes.Answer(mrOk);
        TUserInput::OpenMenu(*w.MenuItem("File1"));
        TUserInput::OpenMenu(*w.MenuItem("Print1"));
        TUserInput::MenuClick(*w.MenuItem("MenuListProgramCompare"));
        EXPECT_EQ(boxes.PendingAnswers(), 0u);
        EXPECT_EQ(boxes.Count(), box ? 1u : 0u);
    }

    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const auto& [name, bytes] : editor_test::FolderContents(folder.Path()))
            files["program/" + name] = bytes;
        for (const auto& [name, bytes] : editor_test::FolderContents(work.Path()))
            files["working/" + name] = bytes;
        return files;
    }
    std::string Report() const { return editor_test::FileBytes(folder.File("plant.CMP")); }

    TTempFolder work;                    // the program's own folder: the working files lie there
    editor_test::TProgramIn program;
    CByteArray code;                     // what the window's Convert made
    std::string uploaded;                // the working "upload.cod"
};

TEST_P(ProgramCompare, EqualAndDifferentProgramsAsUploaded)
{
    const std::string codeFile = Child(0)->GetLadder()->Code().path;
    ASSERT_EQ(codeFile, folder.File("plant.COD"));

    // Nothing uploaded yet: said, nothing written.
    auto before = Files();
    Compare(true);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, FormatText(LoadResString(24721), uploaded));
    EXPECT_EQ(boxes.Last().caption, "Program Compare");
    EXPECT_TRUE(Recorder().ViewerLog().empty());
    EXPECT_EQ(Files(), before);

    // The PLC holds the window's program.
    SetPlcProgram(code);
    ASSERT_TRUE(Upload(GetParam().model));
    ASSERT_EQ(editor_test::FileBytes(uploaded), std::string(code.begin(), code.end()));
    before = Files();
    Compare();
    EXPECT_EQ(Recorder().ViewerLog(), (std::vector<std::string> {folder.File("plant.CMP")}));
    EXPECT_EQ(Lines(Report()),
              (std::vector<std::string> {"", "Summary:", "\tCode files '" + codeFile + "' and '" + uploaded + "' match"}));
    auto after = Files();
    EXPECT_EQ(after.erase("program/plant.CMP"), 1u);
    EXPECT_EQ(after, before);

    // The PLC holds another program of the model: its contact and its output differ, and so do
    // the header bytes that follow from the program (check values, sizes).
    const CByteArray other = ProgramsCode(GetParam().model, 7);
    SetPlcProgram(other);
    ASSERT_TRUE(Upload(GetParam().model));
    ASSERT_EQ(editor_test::FileBytes(uploaded), std::string(other.begin(), other.end()));
    const long header = CodeHeaderSize(*Child(0)->GetLadder()->GetPlc());
    long headerMismatches = 0;
    for (long i = 0; i < header; ++i)
        headerMismatches += code.at(static_cast<std::size_t>(i)) != other.at(static_cast<std::size_t>(i)) ? 1 : 0;
    before = Files();
    Compare();
    EXPECT_EQ(Recorder().ViewerLog(), (std::vector<std::string> {folder.File("plant.CMP")}));
    EXPECT_EQ(Lines(Report()), (std::vector<std::string> {"", "Summary:",
                                                          FormatText("\tFunction Area Mismatches: %05ld", headerMismatches),
                                                          "\tProgram Area Mismatches:  00002", "",
                                                          "Code files '" + codeFile + "' and '" + uploaded +
                                                              "' DO NOT match"}));
    after = Files();
    EXPECT_NE(after["program/plant.CMP"], before["program/plant.CMP"]);
    after.erase("program/plant.CMP");
    before.erase("program/plant.CMP");
    EXPECT_EQ(after, before);
}

TEST_P(ProgramCompare, AnUploadOfAnotherModelOrDamagedIsRefused)
{
    // An earlier report stays as it was through every refusal.
    SetPlcProgram(code);
    ASSERT_TRUE(Upload(GetParam().model));
    Compare();

    // The PLC on the line is of another model now.
    const TCompareRow& row = GetParam();
    StartSim(false, row.otherFamily);
    const CByteArray another = ProgramsCode(row.otherModel, 0);
    norvet->SetProgram(another);
    ASSERT_TRUE(Upload(row.otherModel));
    ASSERT_EQ(editor_test::FileBytes(uploaded), std::string(another.begin(), another.end()));
    auto before = Files();
    Compare(true);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, LoadResString(631));
    EXPECT_EQ(boxes.Last().caption, "Error");
    EXPECT_EQ(boxes.Last().icon, miError);
    EXPECT_TRUE(Recorder().ViewerLog().empty());
    EXPECT_EQ(Files(), before);

    // A program garbled on its way: the upload opens no window, and its working file is no
    // program to compare with.
    CByteArray garbled = another;
    garbled[garbled.size() / 2] ^= 0x01;
    norvet->SetProgram(garbled);
    boxes.Answer(mrOk);
    EXPECT_FALSE(Upload(row.otherModel));
    ASSERT_EQ(editor_test::FileBytes(uploaded), std::string(garbled.begin(), garbled.end()));
    TCodeImageProbe found;
    DetectPlcTypeOfCode(static_cast<long>(garbled.size()), garbled, &found);
    ASSERT_EQ(found.verdict, TCodeImageVerdict::Damaged);
    before = Files();
    Compare(true);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, FormatText(LoadResString(24722), uploaded) + found.problem);
    EXPECT_EQ(boxes.Last().icon, miError);
    EXPECT_TRUE(Recorder().ViewerLog().empty());
    EXPECT_EQ(Files(), before);
}

INSTANTIATE_TEST_SUITE_P(EachFamily, ProgramCompare,
                         ::testing::Values(TCompareRow {"Norvet", false, TSimFamily::kNorvet, "Dravon", TSimFamily::kDravon},
                                           TCompareRow {"Halvic", false, TSimFamily::kNorvet, "Norvet", TSimFamily::kNorvet},
                                           TCompareRow {"Lumivex", false, TSimFamily::kLumivex, "Norvet", TSimFamily::kNorvet},
                                           TCompareRow {"Dravon", false, TSimFamily::kDravon, "Norvet", TSimFamily::kNorvet},
                                           TCompareRow {"Jorvan (QXC)", true, TSimFamily::kNorvet, "Norvet",
                                                        TSimFamily::kNorvet}),
                         [](const ::testing::TestParamInfo<TCompareRow>& info) {
                             std::string name;
                             for (const char* c = info.param.model; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// On a Norvet window: what the window itself does before it compares.
class ProgramCompareFirst : public ProgramCompare {};

TEST_P(ProgramCompareFirst, AChangedProgramIsConvertedAndOnlyTheUploadUnderItsOwnNameCounts)
{
    TMDIChild& w = *Child(0);
    // A file of the user's named like the upload in another case is not the upload.
    editor_test::WriteFileBytes(work.File("UPLOAD.COD"), std::string(code.begin(), code.end()));
    auto before = Files();
    Compare(true);
    EXPECT_EQ(boxes.Last().text, FormatText(LoadResString(24721), uploaded));
    EXPECT_EQ(Files(), before);
    std::filesystem::remove(work.File("UPLOAD.COD"));

    // No program of any family.
    editor_test::WriteFileBytes(uploaded, std::string(100, '\x11'));
    before = Files();
    Compare(true);
    EXPECT_EQ(boxes.Last().text, FormatText(LoadResString(24723), uploaded));
    EXPECT_EQ(boxes.Last().icon, miError);
    EXPECT_EQ(Files(), before);

    // Edited since its Convert: converted again (without a box), then compared as converted.
    SetPlcProgram(code);
    ASSERT_TRUE(Upload(GetParam().model));
    TUserInput::Activate(w);
    editor_test::ClickCell(w, 0, TWinPoint(0, 0));
    TUserInput::Key(w, 'Q', ssCtrl);
    ASSERT_TRUE(w.GetLadder()->NeedsRecompiling());
    before = Files();
    Compare();
    const CByteArray& converted = w.GetLadder()->Code().bytes;
    EXPECT_NE(converted, code);
    EXPECT_FALSE(w.GetLadder()->NeedsRecompiling());
    EXPECT_EQ(Lines(Report()).back(), "Code files '" + folder.File("plant.COD") + "' and '" + uploaded + "' DO NOT match");
    auto after = Files();
    EXPECT_EQ(after["program/plant.COD"], std::string(converted.begin(), converted.end()));
    EXPECT_EQ(after.erase("program/plant.COD") + before.erase("program/plant.COD"), 2u);
    EXPECT_EQ(after.erase("program/plant.CMP"), 1u);
    EXPECT_EQ(after, before);

    // A new program is named before its first conversion; the user cancels that: nothing is
    // written, and no report is made.
    const editor_test::TWorkingFolder here(scratch.Path());
    frame->FileNewExecute();
    TMDIChild& fresh = *Child(frame->LadderWindowCount() - 1);
    ASSERT_TRUE(fresh.IsNeverSaved());
    MakeProgram(*fresh.GetLadder(), 3);
    fresh.GetLadder()->RecalculateRungStartPixels();
    int asked = 0;
    Recorder().AnswerDialog(TDialogKind::Save, [&asked](TCommonDialog&) {
        ++asked;
        return false;
    });
    before = Files();
    const auto scratchBefore = editor_test::FolderContents(scratch.Path());
    CompareIn(fresh, false);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(fresh.GetLadder()->Code().bytes.empty());
    EXPECT_TRUE(Recorder().ViewerLog().empty());
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(editor_test::FolderContents(scratch.Path()), scratchBefore);
    fresh.GetLadder()->SetDirty(false);
}

// The last upload is of another model (a Dravon through the line, a Jorvan (QXC) of an earlier
// upload): an edited program is refused before it is converted, and a program never saved before
// it is named. One box; nothing is written, and the program still needs its conversion.
TEST_P(ProgramCompareFirst, AnUploadOfAnotherModelIsRefusedBeforeAnythingIsWritten)
{
    TMDIChild& w = *Child(0);
    const auto uploadDravon = [this] {
        StartSim(false, TSimFamily::kDravon);
        norvet->SetProgram(ProgramsCode("Dravon", 0));
        ASSERT_TRUE(Upload("Dravon"));
    };
    const auto uploadJorvan = [this] {
        const CByteArray jorvan = ProgramsCode("Jorvan (QXC)", 0);
        editor_test::WriteFileBytes(uploaded, std::string(jorvan.begin(), jorvan.end()));
    };
    const std::function<void()> uploads[] = {uploadDravon, uploadJorvan};
    for (const auto& upload : uploads) {
        upload();
        TUserInput::Activate(w);
        editor_test::ClickCell(w, 0, TWinPoint(0, 0));
        TUserInput::Key(w, 'Q', ssCtrl);
        ASSERT_TRUE(w.GetLadder()->NeedsRecompiling());
        auto before = Files();
        Compare(true);
        EXPECT_EQ(boxes.Last().text, LoadResString(631));
        EXPECT_TRUE(Recorder().ViewerLog().empty());
        EXPECT_EQ(Files(), before);
        EXPECT_TRUE(w.GetLadder()->NeedsRecompiling());

        const editor_test::TWorkingFolder here(scratch.Path());
        frame->FileNewExecute();
        TMDIChild& fresh = *Child(frame->LadderWindowCount() - 1);
        ASSERT_TRUE(fresh.IsNeverSaved());
        MakeProgram(*fresh.GetLadder(), 3);
        fresh.GetLadder()->RecalculateRungStartPixels();
        int asked = 0;
        Recorder().SetUnexpectedDialog([&asked](TCommonDialog&) {
            ++asked;
            return false;
        });
        before = Files();
        const auto scratchBefore = editor_test::FolderContents(scratch.Path());
        CompareIn(fresh, true);
        Recorder().SetUnexpectedDialog(nullptr);
        EXPECT_EQ(boxes.Last().text, LoadResString(631));
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(Files(), before);
        EXPECT_EQ(editor_test::FolderContents(scratch.Path()), scratchBefore);
        fresh.GetLadder()->SetDirty(false);
        CloseLast(*frame);
    }
}

INSTANTIATE_TEST_SUITE_P(Norvet, ProgramCompareFirst,
                         ::testing::Values(TCompareRow {"Norvet", false, TSimFamily::kNorvet, "Dravon",
                                                        TSimFamily::kDravon}));

} // namespace
