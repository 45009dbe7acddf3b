// Code files whose sizes and check values agree but whose instruction lists the rungs cannot take
// whole, opened as the user opens them (File Open of the main window): the window says where the
// rebuild stopped and why, shows the whole rungs before it, and no Save or Convert leaves out the
// rest without the user's word. Every file of the folder is compared before and after.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "support/line_settle.h"
#include "dialogs/online/plc_selection.h"
#include "dialogs/online/program_download.h"
#include "dialogs/online/program_upload.h"
#include "editor/ladder_error.h"
#include "editor_fixture.h"
#include "families/kvx/kvx_models.h"
#include "families/kvx/veld_file_builder.h"
#include "families/norvet/norvet_models.h"
#include "families/sorbel/sorbel.h"
#include "families/tesrin/tesrin.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "elements/mnemonic.h"
#include "ladder/rung.h"
#include "platform/system/modal_result.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "platform/system/ini_file.h"
#include "platform/ui/actions.h"
#include "plc/plc.h"
#include "sim/norvet_plc_sim.h"
#include "support/ui_recorder.h"
#include "support/settings_file.h"
#include "support/editor_views.h"

using editor_test::EditorTest;

namespace {

using TRungLines = std::vector<std::vector<std::pair<std::string, std::string>>>;

// The code file Convert writes for a program given as instruction lines, one rung each.
CByteArray CodeFileOf(std::unique_ptr<CPlc> plc, const TRungLines& rungs)
{
    CLadder ladder(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
    ladder.SetPlc(std::move(plc));
    ladder.InitializeFunctionAreaSettings();
    for (std::size_t r = 0; r < rungs.size(); ++r) {
        if (r > 0)
            ladder.AppendRung();
        auto list = std::make_unique<CMnemonicList>();
        for (const auto& [mnemonic, operand] : rungs[r])
            list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, mnemonic, operand, ' '));
        ladder.ItemAt(static_cast<int>(r))->SetMnemonicList(std::move(list));
    }
    ladder.AssignMachineCode(false);
    for (int r = 0; r < ladder.GetItemsInContainer(); ++r)
        EXPECT_TRUE(ladder.ItemAt(r)->GetErrorList()->IsEmpty()) << "rung " << r;
    CByteArray image, tail;
    long size = 0;
    EXPECT_TRUE(ladder.BuildCodeImage(image, tail, size, false));
    image.insert(image.end(), tail.begin(), tail.end());
    image.resize(static_cast<std::size_t>(size), 0xFF);
    return image;
}

std::unique_ptr<CPlc> Lumivex24()
{
    std::unique_ptr<CTesrin> plc = NewTesrin();
    plc->SetPLCExtensionType(CTesrin::Lumivex24);
    return plc;
}

// The byte at `at` with its lowest bit flipped: a Lumivex counter's kind, CNT read as CDP.
CByteArray KindFlipped(CByteArray image, std::size_t at)
{
    image[at] ^= 1;
    return image;
}

// Three rungs after the first one, and END.
TRungLines WithThreeRungs(std::vector<std::pair<std::string, std::string>> first, const char* in = "I000",
                          const char* out = "Q000")
{
    TRungLines rungs = {std::move(first)};
    for (int k = 0; k < 3; ++k)
        rungs.push_back({{"LOD", in + std::to_string(k)}, {"OUT", out + std::to_string(k + 1)}});
    rungs.push_back({{"END", ""}});
    return rungs;
}

// A Kvx branch-to (BRGTO, function 306) of `blocks` blocks and the tags given.
std::vector<std::pair<std::string, std::string>> Brgto(int blocks, int tags)
{
    std::vector<std::pair<std::string, std::string>> lines = {
        {"LOD", "M0300"}, {"F147", ""}, {"", "306"}, {"F247", ""}, {"", "D0001"}, {"F247", ""},
        {"", std::to_string(blocks)}};
    for (int t = 0; t < tags; ++t)
        lines.insert(lines.end(), {{"F247", ""}, {"", std::to_string(5 + t)}});
    return lines;
}

// A Kvx coordinate conversion (XYFS, function 800) of `points` points, `given` of them there.
std::vector<std::pair<std::string, std::string>> Xyfs(int points, int given)
{
    std::vector<std::pair<std::string, std::string>> lines = {
        {"LOD", "M0300"}, {"F147", ""}, {"", "800"}, {"F247", ""}, {"", std::to_string(points)}};
    for (int p = 0; p < given; ++p)
        lines.insert(lines.end(), {{"F247", ""}, {"", std::to_string(10 * p)}, {"F247", ""}, {"", std::to_string(20 * p)}});
    return lines;
}

// The program of every timer and counter kind of a Lumivex code file: C3 (a CNT) has its kind at
// byte 303 of the file, C4 (a CDP) at byte 304.
const TRungLines kLumivexTimersAndCounters = {
    {{"LOD", "I0"}, {"OUT", "Q0"}},
    {{"LOD", "I1"}, {"TIM", "T5"}, {"", "150"}},
    {{"LOD", "I2"}, {"TMH", "T31"}, {"", "D20"}},
    {{"LOD", "I3"}, {"TMS", "T7"}, {"", "5"}},
    {{"LOD", "I4"}, {"TML", "T8"}, {"", "1"}},
    {{"LOD", "I5"}, {"LOD", "I0"}, {"CNT", "C3"}, {"", "10"}},
    {{"LOD", "I1"}, {"LOD", "I2"}, {"LOD", "I3"}, {"CDP", "C4"}, {"", "D7"}},
    {{"LOD", "I4"}, {"LOD", "I5"}, {"LOD", "I0"}, {"CUD", "C31"}, {"", "200"}},
    {{"LOD", "I1"}, {"LJMP", ""}, {"", "12"}},
    {{"LOD", "I2"}, {"OUT", "Q1"}},
    {{"LABEL", "12"}},
    {{"LOD", "T5"}, {"OUT", "Q2"}},
    {{"LOD", "I3"}, {"LCAL", ""}, {"", "40"}},
    {{"END", ""}},
};

std::map<std::string, CByteArray> FolderFiles(const std::string& folder)
{
    std::map<std::string, CByteArray> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            CByteArray(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

class RebuildStop : public EditorTest {
protected:
    TMDIChild& Newest() { return *Child(frame->LadderWindowCount() - 1); }

    void Write(const std::string& name, const CByteArray& bytes)
    {
        std::ofstream(folder.File(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The question Save, Convert and Download ask about a program shown in part.
    static std::string LeavesOut(const std::string& where) { return FormatText(LoadResString(24661), where); }
};

TEST_F(RebuildStop, EachFamilysCodeFileSaysWhereItsRebuildStoppedAndKeepsTheRest)
{
    StartWith("Norvet");
    const CByteArray lumivexTables = CodeFileOf(Lumivex24(), kLumivexTimersAndCounters);
    ASSERT_EQ(lumivexTables.size(), 1146u);
    const std::string outFirst = "The rebuild stopped at byte 0 of the program, OUT Q0000: no condition comes before "
                                 "it. No rung is shown; the program holds 8 instructions.";
    const struct {
        const char* file;
        CByteArray image;
        int rungs;          // shown
        std::string where;  // the error list's entry; empty: the program opens whole
    } cases[] = {
        {"norvet.cod", CodeFileOf(NewNorvet(), WithThreeRungs({{"OUT", "Q0000"}})), 1,
         outFirst},
        {"lumivex.cod", CodeFileOf(Lumivex24(), WithThreeRungs({{"OUT", "Q0"}}, "I", "Q")), 1,
         outFirst},
        {"dravon.cod", CodeFileOf(NewSorbel(), WithThreeRungs({{"OUT", "Q0000"}})), 1,
         outFirst},
        {"brgto.cod", CodeFileOf(NewJorvanC(), WithThreeRungs(Brgto(3, 2))), 1,
         "The rebuild stopped at byte 2 of the program, F147: the lines of function 306 are not all there. The "
         "ladder shows the program before byte 2; 8 of its instructions, from there on, are not shown."},
        {"xyfs.cod", CodeFileOf(NewJorvanC(), WithThreeRungs(Xyfs(3, 2))), 1,
         "The rebuild stopped at byte 2 of the program, F147: the lines of function 800 are not all there. The "
         "ladder shows the program before byte 2; 8 of its instructions, from there on, are not shown."},
        {"cdp.cod", KindFlipped(lumivexTables, 303), 4,
         "The rebuild stopped at byte 64 of the program, CDP C003: it takes 3 input conditions, and only 2 stand "
         "before it. The ladder shows the program before byte 42; 23 of its instructions, from there on, are "
         "not shown."},
        {"cnt.cod", KindFlipped(lumivexTables, 304), 6,
         "The rebuild stopped at byte 68 of the program, LOD I0001: it is one condition more than CNT C004 after "
         "it takes (2). The ladder shows the program before byte 68; 18 of its instructions, from there on, are "
         "not shown."},
        // The same programs whole open without a word.
        {"brgto-whole.cod", CodeFileOf(NewJorvanC(), WithThreeRungs(Brgto(2, 2))), 5, ""},
        {"xyfs-whole.cod", CodeFileOf(NewJorvanC(), WithThreeRungs(Xyfs(2, 2))), 5, ""},
        {"tables-whole.cod", lumivexTables, 14, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Write(c.file, c.image);
        const auto before = FolderFiles(folder.Path());
        boxes.ClearLog();
        if (!c.where.empty())
            boxes.Answer(mrYes);   // View errors?
        ASSERT_TRUE(OpenThroughFileOpen(*frame, folder.File(c.file)));
        TMDIChild& window = Newest();
        CLadder& document = *window.GetLadder();
        EXPECT_EQ(document.GetItemsInContainer(), c.rungs);
        if (c.where.empty()) {
            EXPECT_EQ(boxes.Count(), 0u);
            EXPECT_TRUE(document.GetUnshownPart().empty());
            CloseLast(*frame);
            continue;
        }
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, LoadResString(678));
        EXPECT_EQ(boxes.Last().caption, "Mnemonic to Ladder");
        EXPECT_EQ(frame->StatusBar->SimpleText(), LoadResString(333));
        // The error list says where and why; the window shows it.
        ASSERT_NE(document.GetErrorList(), nullptr);
        ASSERT_EQ(document.GetErrorList()->Count(), 1u);
        EXPECT_EQ((*document.GetErrorList())[0].GetText(), c.where);
        ASSERT_NE(OwnedErrorWindow(window), nullptr);
        const TStrings& lines = OwnedErrorWindow(window)->LstErrorMessage->Items();
        ASSERT_EQ(lines.Count(), 1);
        EXPECT_NE(lines[0].find(c.where), std::string::npos) << lines[0];

        // Save and Convert ask first, naming what would be lost; No leaves everything as it was.
        for (char key : {'S', 'M'}) {
            boxes.ClearLog();
            boxes.Answer(mrNo);
            TUserInput::Key(window, key, ssCtrl);
            ASSERT_EQ(boxes.Count(), 1u) << key;
            EXPECT_EQ(boxes.Last().text, LeavesOut(c.where));
            EXPECT_EQ(Headless().PendingModalScripts(), 0);
        }
        EXPECT_EQ(document.GetUnshownPart(), c.where);
        EXPECT_TRUE(FolderFiles(folder.Path()) == before);
        CloseLast(*frame);
    }
}

// Told what is left out, the user may keep what the window shows: one Yes holds for the window.
TEST_F(RebuildStop, AYesSavesAndConvertsWhatTheWindowShowsAndAsksNoMore)
{
    StartWith("Norvet");
    const CByteArray image = KindFlipped(CodeFileOf(Lumivex24(), kLumivexTimersAndCounters), 303);
    Write("plant.cod", image);
    boxes.Answer(mrNo);   // View errors?
    ASSERT_TRUE(OpenThroughFileOpen(*frame, folder.File("plant.cod")));
    TMDIChild& window = Newest();
    const std::string where = window.GetLadder()->GetUnshownPart();
    ASSERT_FALSE(where.empty());

    boxes.ClearLog();
    boxes.Answer(mrYes);
    Recorder().AnswerDialog(TDialogKind::Save, [this](TCommonDialog& d) {
        static_cast<TSaveDialog&>(d).SetFileName(folder.File("part.ldr"));
        return true;
    });
    TUserInput::Key(window, 'S', ssCtrl);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, LeavesOut(where));
    EXPECT_TRUE(window.GetLadder()->GetUnshownPart().empty());
    boxes.Answer(mrOk);   // "Code file created."
    TUserInput::Key(window, 'M', ssCtrl);
    EXPECT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.PendingAnswers(), 0u);

    // The file read is untouched; the four rungs shown are saved and converted under the new name.
    const auto files = FolderFiles(folder.Path());
    EXPECT_EQ(files.at("plant.cod"), image);
    EXPECT_TRUE(files.count("part.LDR") && files.count("part.SYM") && files.count("part.COD"));
    EXPECT_EQ(files.size(), 5u);   // and the settings file
    EXPECT_EQ(window.GetLadder()->GetItemsInContainer(), 4);
}

// An import is no different: a Tamor file whose chain of records breaks opens with the records
// before the break, says so in one box, and a save asks before it leaves the rest out.
TEST_F(RebuildStop, ATamorFileWhoseRecordChainBreaksOpensInPartAndSaysSo)
{
    StartWith("Norvet");
    const veld_test::TLine line{{0, veld_test::TVeldCell{static_cast<uint16_t>(14 << 10 | 0x05), 0, 0}},
                                {8, veld_test::TVeldCell{static_cast<uint16_t>(23 << 10), 0, 0}}};
    const struct {
        std::vector<uint16_t> links;   // head, then the records in file order
        unsigned read;
        int why;
    } cases[] = {
        {{5, 6, 900, 8, 0}, 2, 8489},   // a link past the records after two
        {{5, 5, 7, 8, 0}, 1, 8490},     // the first record's link back to itself: one read
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        veld_test::TTamorFile tamor;
        tamor.Line(line).Line(line).Line(line).Chain(c.links);
        const veld_test::TBytes file = tamor.Bytes();
        const std::string name = "press" + std::to_string(n++) + ".sys";
        Write(name, CByteArray(file.begin(), file.end()));
        const auto before = FolderFiles(folder.Path());
        const std::string why = LoadResString(c.why);
        const std::string where = FormatText(LoadResString(8488), folder.File(name), c.read, why, 3u, c.read);
        boxes.ClearLog();
        boxes.Answer(mrOk);
        ASSERT_TRUE(OpenThroughFileOpen(*frame, folder.File(name)));
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, where);
        TMDIChild& window = Newest();
        EXPECT_EQ(window.GetLadder()->GetItemsInContainer(), static_cast<int>(c.read));
        boxes.ClearLog();
        boxes.Answer(mrNo);
        TUserInput::Key(window, 'S', ssCtrl);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, LeavesOut(where));
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
        EXPECT_TRUE(FolderFiles(folder.Path()) == before);
    }
}

// Online > Upload takes the same way: a program in the PLC that the rungs cannot take whole is
// shown in part with where and why; unedited, a Download sends it whole without a question, and
// a Download of the edited window asks first; No sends nothing and writes nothing.
class RebuildStopOnline : public RebuildStop {
protected:
    RebuildStopOnline() : link(1, "", 0.1), sim(link.Far(0)) {}

    void SetUp() override
    {
        RebuildStop::SetUp();
        ASSERT_TRUE(IniWriteString(link.IniFile(), "Preferences", "Default PLC", "Norvet"));
        SetIniFileNameOverride(link.IniFile());
        sim.Start();
        Start({}, true);
    }

    TSimLink link;
    TNorvetPlcSim sim;
};

TEST_F(RebuildStopOnline, AnUploadSaysWhereItStoppedAndADownloadAsksBeforeItLeavesTheRestOut)
{
    // An OR after the first rung's output, then three rungs.
    const CByteArray code =
        CodeFileOf(NewNorvet(), WithThreeRungs({{"LOD", "I0000"}, {"OUT", "Q0000"}, {"OR", "I0001"}, {"OUT", "Q0001"}}));
    sim.SetProgram(code);
    const std::string where = "The rebuild stopped at byte 4 of the program, OR I0001: it follows an output, with "
                              "no condition to join. The ladder shows the program before byte 4; 9 of its "
                              "instructions, from there on, are not shown.";
    Headless().ExpectModal("PlcSelection", [](TForm& form) {
        TUserInput::Click(*dynamic_cast<TPlcSelection&>(form).CmdOK);
    });
    Headless().ExpectModal("ProgramUpload", [](TForm& form) {
        TUserInput::Click(*dynamic_cast<TProgramUpload&>(form).CmdOK);
    });
    boxes.Answer(mrNo);   // View errors?
    frame->Find<TAction>("OnlineFileUpload")->Execute();
    SettleLine();
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    ASSERT_EQ(frame->LadderWindowCount(), 2);
    TMDIChild& window = Newest();
    CLadder& document = *window.GetLadder();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, LoadResString(678));
    EXPECT_EQ(document.GetItemsInContainer(), 1);
    ASSERT_NE(document.GetErrorList(), nullptr);
    ASSERT_EQ(document.GetErrorList()->Count(), 1u);
    EXPECT_EQ((*document.GetErrorList())[0].GetText(), where);

    // Unedited, the program read goes to the PLC whole, without a question, and still nothing
    // lets a save leave out what the rungs do not show.
    TUserInput::Activate(window);
    sim.SetProgram(CByteArray());
    Headless().ExpectModal("ProgramDownload", [](TForm& form) {
        auto& d = dynamic_cast<TProgramDownload&>(form);
        TUserInput::Click(*d.CmdOk);
        if (!d.ModalEnded())
            TUserInput::Click(*d.CmdClose);
    });
    boxes.ClearLog();
    boxes.Answer(mrOk);
    frame->Find<TAction>("OnlineFileDownload")->Execute();
    SettleLine();
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().heading, "Program Download Succeeded");
    EXPECT_EQ(sim.Program(), code);
    EXPECT_EQ(document.GetUnshownPart(), where);

    // Edited, the window's program would go to the PLC as the code of its one rung.
    TUserInput::Key(window, VK_INSERT, ssCtrl);
    ASSERT_TRUE(document.NeedsRecompiling());
    const auto files = FolderFiles(link.Folder().Path());
    const std::size_t requests = sim.Requests().size();
    const std::size_t modals = Recorder().ModalLog().size();
    boxes.ClearLog();
    boxes.Answer(mrNo);
    frame->Find<TAction>("OnlineFileDownload")->Execute();
    SettleLine();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, LeavesOut(where));
    EXPECT_EQ(Recorder().ModalLog().size(), modals);   // no download dialog
    EXPECT_EQ(sim.Requests().size(), requests);
    EXPECT_EQ(sim.Program(), code);
    EXPECT_TRUE(FolderFiles(link.Folder().Path()) == files);
    EXPECT_EQ(document.GetUnshownPart(), where);
}

} // namespace
