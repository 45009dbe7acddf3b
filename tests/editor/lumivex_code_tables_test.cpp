// The timer, counter and label tables in front of a Lumivex program lie outside its check values.
// The code files Convert writes open whole on every model, with comments or without; a file
// whose table no longer matches its program is refused naming the table, and nothing of the
// user's folder changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "editor/code_file_open.h"
#include "editor_fixture.h"
#include "elements/mnemonic.h"
#include "families/tesrin/tesrin.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/modal_result.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/user_input.h"
#include "plc/upload_files.h"
#include "support/ui_recorder.h"

using editor_test::EditorTest;

namespace {

CByteArray TablesFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return CByteArray(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TablesFileWrite(const std::string& path, const CByteArray& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every file of the folder with its bytes.
std::map<std::string, CByteArray> FolderBytes(const std::string& folder)
{
    std::map<std::string, CByteArray> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = TablesFileBytes(entry.path().string());
    return files;
}

// A program of every timer kind (constant and register presets), every counter kind and labels
// jumped to and called, as instruction lines, one rung each; numbers the smallest model has.
const std::vector<std::vector<std::pair<std::string, std::string>>> kTablesProgram = {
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

// The program's code file as the family lays it out, for the model.
CByteArray TablesProgramImage(unsigned char model)
{
    CLadder ladder(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
    std::unique_ptr<CTesrin> plc = NewTesrin();
    plc->SetPLCExtensionType(model);
    ladder.SetPlc(std::move(plc));
    ladder.InitializeFunctionAreaSettings();
    for (std::size_t r = 0; r < kTablesProgram.size(); ++r) {
        if (r > 0)
            ladder.AppendRung();
        auto* list = new CMnemonicList;
        for (const auto& [mnemonic, operand] : kTablesProgram[r])
            list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, mnemonic, operand, ' '));
        ladder.ItemAt(static_cast<int>(r))->SetMnemonicList(std::unique_ptr<CMnemonicList>(list));
    }
    ladder.AssignMachineCode(false);
    for (int r = 0; r < ladder.GetItemsInContainer(); ++r)
        EXPECT_TRUE(ladder.ItemAt(r)->GetErrorList()->IsEmpty()) << "rung " << r;
    CByteArray image, tail;
    long size = 0;
    EXPECT_TRUE(ladder.BuildCodeImage(image, tail, size, false));
    image.resize(static_cast<std::size_t>(size), 0xFF);
    return image;
}

class LumivexCodeTables : public EditorTest {
protected:
    TMDIChild& Newest() { return *Child(frame->LadderWindowCount() - 1); }

    // File Open in the main window, answered with the name.
    void OpenThroughMenu(const std::string& name)
    {
        Recorder().AnswerDialog(TDialogKind::Open, [name](TCommonDialog& d) {
            static_cast<TOpenDialog&>(d).SetFileName(name);
            return true;
        });
        frame->FileOpenIt->Execute();
    }

    // Save As from the window's File menu, answered with the name.
    void SaveAsThroughMenu(TMDIChild& w, const std::string& name)
    {
        Recorder().AnswerDialog(TDialogKind::Save, [name](TCommonDialog& d) {
            static_cast<TSaveDialog&>(d).SetFileName(name);
            return true;
        });
        TUserInput::OpenMenu(*w.MenuItem("File1"));
        TUserInput::MenuClick(*w.MenuItem("MenuFileSaveAs"));
    }

    void CloseNewest()
    {
        // The tag table a program with comments carries is left as "upload.sym" by the decoder.
        if (const std::string tags = FindUploadSymbolFile(); !tags.empty())
            std::remove(tags.c_str());
        Newest().GetLadder()->SetDirty(false);
        TComponent::Free(&Newest());
        Application()->ProcessReleases();
    }

    // The program opened from its image, saved as plant.ldr with a comment on the rung before
    // the label, and converted as the user converts it: the code file Convert wrote.
    CByteArray ConvertedByTheUser(unsigned char model, bool withComments)
    {
        for (const char* old : {"plant.LDR", "plant.SYM", "plant.COD"})
            std::filesystem::remove(folder.File(old));
        TablesFileWrite(folder.File("seed.cod"), TablesProgramImage(model));
        OpenThroughMenu(folder.File("seed.cod"));
        EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
        TMDIChild& w = Newest();
        SaveAsThroughMenu(w, folder.File("plant"));
        w.GetLadder()->GetRung(9)->SetRungComment("before the label");
        w.GetLadder()->GetRung(0)->SetRungComment("first");
        w.GetLadder()->GetRung(0)->SetChanged(true);
        w.GetLadder()->GetRung(9)->SetChanged(true);
        if (withComments) {
            EXPECT_TRUE(w.ConvertLadderToCode(true, true));
        } else {
            boxes.Answer(mrOk);
            TUserInput::Key(w, 'M', ssCtrl);
            EXPECT_EQ(boxes.PendingAnswers(), 0);
        }
        boxes.ClearLog();
        const CByteArray code = TablesFileBytes(FindFileIgnoringCase(folder.File("plant.COD")));
        CloseNewest();
        std::filesystem::remove(folder.File("seed.cod"));
        return code;
    }
};

// Whole files as Convert writes them, with comments and without, open on every model, and the
// program opened converts to the same code file again.
TEST_F(LumivexCodeTables, WhatConvertWritesOpensOnEveryModel)
{
    StartWith("Norvet");
    for (unsigned char model : {16, 17, 18, 19, 20, 22}) {
        for (bool comments : {false, true}) {
            SCOPED_TRACE(std::to_string(model) + (comments ? " with comments" : ""));
            const CByteArray code = ConvertedByTheUser(model, comments);
            // The tables hold what the program gives: T5 of 100 ms, C4 dual-pulse from a register,
            // label 12 somewhere past the program's start.
            const std::size_t timers = model == 16 ? 96 : 300, entries = timers / 3;
            EXPECT_EQ(code[5], 0x82);
            EXPECT_EQ(code[entries + 10] | code[entries + 11] << 8, 150);
            EXPECT_EQ(code[timers + 4], 0x85);
            const std::size_t label = 2 * timers + 2 + 2 * 12;
            const unsigned base = model == 16 ? 0x1940 : 0x83C8;
            EXPECT_GT(static_cast<unsigned>(code[label] | code[label + 1] << 8), base);

            const int windows = frame->LadderWindowCount();
            boxes.ClearLog();
            OpenThroughMenu(folder.File("plant.COD"));
            EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
            ASSERT_EQ(frame->LadderWindowCount(), windows + 1);
            TMDIChild& opened = Newest();
            SaveAsThroughMenu(opened, folder.File("again"));
            ASSERT_TRUE(opened.ConvertLadderToCode(true, comments));
            EXPECT_TRUE(TablesFileBytes(FindFileIgnoringCase(folder.File("again.COD"))) == code);
            CloseNewest();
            for (const char* old : {"again.LDR", "again.SYM", "again.COD"})
                std::filesystem::remove(folder.File(old));
        }
    }
}

// The user's Lumivex-24 plant, converted; one byte of a table changed: File Open refuses the file
// naming it and the table, opens no window, and every file of the folder stays as it was.
TEST_F(LumivexCodeTables, AChangedTableIsRefusedNamingItAndNothingChanges)
{
    StartWith("Norvet");
    const CByteArray code = ConvertedByTheUser(CTesrin::Lumivex24, false);
    const std::string timers = LoadResString(24641), counters = LoadResString(24642), labels = LoadResString(24643);
    const struct {
        const char* what;
        std::size_t at;
        uint8_t flip;
        const std::string& table;
    } damages[] = {
        {"label 12's address", 626, 0x04, labels},
        {"the label table's first byte", 600, 0x01, labels},
        {"its second byte", 601, 0x80, labels},
        {"a label no LABEL gives", 602 + 2 * 40, 0x10, labels},
        {"the control of an unused timer", 0, 0x80, timers},
        {"the preset of an unused timer", 299, 0x01, timers},
        {"a used timer's in-use mark", 5, 0x80, timers},
        {"a stray bit of a used timer", 31, 0x40, timers},
        {"the control of an unused counter", 300, 0x02, counters},
        {"an up/down counter's kind 2 made 3", 300 + 31, 0x01, counters},
    };
    const int windows = frame->LadderWindowCount();
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        CByteArray damaged = code;
        damaged[d.at] ^= d.flip;
        TablesFileWrite(FindFileIgnoringCase(folder.File("plant.COD")), damaged);
        const auto before = FolderBytes(folder.Path());
        boxes.ClearLog();
        boxes.Answer(mrOk);
        OpenThroughMenu(folder.File("plant.COD"));
        EXPECT_EQ(frame->LadderWindowCount(), windows);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Last().text.find(folder.File("plant.COD")), std::string::npos) << boxes.Last().text;
        EXPECT_NE(boxes.Last().text.find(d.table), std::string::npos) << boxes.Last().text;
        EXPECT_TRUE(FolderBytes(folder.Path()) == before);
    }
}

// Every byte of the tables of a program of each layout changed in turn. The kind and preset of a
// timer or counter the program uses are what its decoded instructions show, so a change there
// shows another program, the one the file holds: converted, it gives the file's tables back (or,
// for a counter whose kind now takes another number of inputs, the rebuild stops there). Every
// other byte changed refuses the file, naming the table the byte lies in.
TEST_F(LumivexCodeTables, EveryChangedByteIsRefusedOrIsTheProgramShown)
{
    StartWith("Norvet");
    for (unsigned char model : {CTesrin::Lumivex10, CTesrin::Lumivex24}) {
        SCOPED_TRACE(int(model));
        const CByteArray code = TablesProgramImage(model);
        const std::size_t timers = model == 16 ? 96 : 300, entries = timers / 3, labels = model == 16 ? 130 : 258;
        // The control byte and the preset of T5, T7, T8, T31, C3, C4 and C31.
        std::set<std::size_t> used;
        for (const auto& [table, number] : {std::pair<std::size_t, std::size_t>{0, 5}, {0, 7}, {0, 8}, {0, 31},
                                            {timers, 3}, {timers, 4}, {timers, 31}})
            used.insert({table + number, table + entries + 2 * number, table + entries + 2 * number + 1});
        int refused = 0, shown = 0;
        for (std::size_t at = 0; at < 2 * timers + labels; ++at) {
            CByteArray damaged = code;
            damaged[at] ^= static_cast<uint8_t>(1u << (at % 8));
            std::string problem;
            std::unique_ptr<CLadder> opened =
                LadderFromCodeImage(NewTesrin(), folder.File("variant.ldr"), damaged, problem);
            if (!opened) {
                ++refused;
                const int table = at < timers ? 24641 : at < 2 * timers ? 24642 : 24643;
                EXPECT_NE(problem.find(LoadResString(table)), std::string::npos) << at << ": " << problem;
                continue;
            }
            ++shown;
            EXPECT_EQ(used.count(at), 1u) << "byte " << at << " opened";
            // A counter whose kind now takes another number of inputs stops the rebuild there: the
            // document says so, and its rungs are those before it.
            if (!opened->GetUnshownPart().empty()) {
                EXPECT_TRUE(at >= timers && at < timers + entries) << "byte " << at << " opened in part";
                continue;
            }
            if (!opened->ConvertLadderToMnemonics(false)) {
                EXPECT_TRUE(at >= timers && at < timers + entries) << "byte " << at << " opened unconvertible";
                continue;
            }
            CByteArray image, tail;
            long size = 0;
            ASSERT_TRUE(opened->BuildCodeImage(image, tail, size, false));
            EXPECT_TRUE(std::equal(image.begin(), image.begin() + static_cast<long>(2 * timers + labels),
                                   damaged.begin()))
                << "byte " << at << " opened, but its program gives other tables";
        }
        EXPECT_EQ(refused + shown, static_cast<int>(2 * timers + labels));
        EXPECT_GT(shown, 0);
    }
}

} // namespace
