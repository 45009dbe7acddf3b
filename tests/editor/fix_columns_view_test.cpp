// Fix Columns is a way of showing a program: it never changes what a rung converts to. Random
// programs of every family (series-parallel rungs with nested and touching parallels, contact
// meshes, boxes, outputs in parallel), converted with Ctrl+M with the rail free, give the same
// code file, byte for byte, when opened with the rail fixed, after Fix Columns is switched on
// and off in Ladder Preferences, and after they are saved with the rail fixed and opened again in
// a new window with it free; and they save wherever they saved before. Saved with the rail fixed,
// a program opens at that rail as its window showed it.
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "edit_test_support.h"
#include "folder_support.h"
#include "editor/ladder_preference.h"
#include "elements/element_edit_dialog.h"
#include "elements/mnemonic.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/modal_result.h"
#include "platform/system/paths.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/element_dialogs.h"
#include "support/random_rungs.h"

using namespace editor_test;
using namespace random_rungs;

namespace {

// What Ctrl+M made of a program: the code file's bytes, each rung's instruction list and every
// error, as text.
struct TConverted {
    std::string code;
    std::vector<std::string> rungs;
    std::string errors;
};

class FixColumnsView : public EditorTest {
protected:
    void FixRail(bool fixed)
    {
        WriteIni("Display", "RPR Fixed", fixed ? "1" : "0");
        WriteIni("Display", "RPR Column", fixed ? "6" : "2");
    }

    // A program of the rungs and END, written as "<name>.LDR"; the path written.
    std::string WriteProgram(const TPalette& palette, const std::vector<TDrawnRung>& rungs, const std::string& name)
    {
        auto doc = std::make_unique<CLadder>(std::make_unique<CRungParameters>(ini));
        doc->SetPlc(CreatePlcByName(palette.model));
        doc->InitializeFunctionAreaSettings();
        for (std::size_t r = 0; r < rungs.size(); ++r) {
            if (r > 0)
                doc->AppendRung();
            LayDrawnRung(*doc->GetRung(static_cast<unsigned short>(r)), rungs[r]);
        }
        TDrawnRung end;
        end.cells.push_back({1014, TWinPoint(0, 0)});
        end.rail = 1;
        doc->AppendRung();
        LayDrawnRung(*doc->GetRung(static_cast<unsigned short>(rungs.size())), end);
        doc->SetFilename(folder.File(name + ".ldr"));
        EXPECT_TRUE(doc->WriteLadderFile());
        return doc->OwnFile(".LDR");
    }

    TMDIChild* Open(const std::string& path)
    {
        if (!OpenThroughFileOpen(*frame, path)) {
            ADD_FAILURE() << "did not open " << path;
            return nullptr;
        }
        return Child(frame->LadderWindowCount() - 1);
    }

    TConverted Convert(TMDIChild& w)
    {
        CLadder& ladder = *w.GetLadder();
        const std::string codeFile = ladder.GetFilenameCode();
        std::filesystem::remove(codeFile);
        boxes.ClearLog();
        boxes.Answer(mrNo);   // "Code file created." or: view the errors? No
        TUserInput::Key(w, 'M', ssCtrl);
        TConverted c;
        c.code = FileBytes(codeFile);
        for (int r = 0; r < ladder.GetItemsInContainer(); ++r) {
            std::ostringstream text;
            if (const CMnemonicList* list = ladder.GetRung(r)->GetMnemonicList())
                for (std::size_t i = 0; i < list->size(); ++i)
                    text << (*list)[i]->GetDisplayText() << "\n";
            c.rungs.push_back(text.str());
            const CErrorList& errors = *ladder.GetRung(r)->GetErrorList();
            for (std::size_t i = 0; i < errors.Count(); ++i)
                if (errors[i].IsError())
                    c.errors += "rung " + std::to_string(r) + ": " + errors[i].GetText() + "\n";
        }
        return c;
    }

    void Preferences(TMDIChild& w, bool fixed)
    {
        Headless().ExpectModal("LadderPreference", [fixed](TForm& f) {
            auto& d = static_cast<TLadderPreference&>(f);
            if (d.ChkFixedColumns->Checked() != fixed)
                TUserInput::Click(*d.ChkFixedColumns);
            TUserInput::Click(*d.CmdOK);
        });
        TUserInput::MenuClick(*w.MenuItem("MenuLadderPreferences"));
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
    }

    void Close(TMDIChild& w)
    {
        w.GetLadder()->SetDirty(false);
        CloseLast(*frame);
    }

    // The code is the one converted with the rail free; where it is not, the rungs that differ.
    static void ExpectSameCode(const TConverted& expected, const TConverted& got, const std::vector<TDrawnRung>& rungs,
                               const std::string& when)
    {
        if (got.code == expected.code && !expected.code.empty())
            return;
        std::ostringstream out;
        out << when << ": the code differs\n" << got.errors;
        int shown = 0;
        for (std::size_t r = 0; r < rungs.size() && shown < 3; ++r) {
            if (r < got.rungs.size() && got.rungs[r] == expected.rungs[r])
                continue;
            out << "rung " << r << ": " << Describe(rungs[r]) << "\n";
            ++shown;
        }
        ADD_FAILURE() << out.str();
    }
};

// The random programs of one family: `count` rungs of each shape at growing sizes.
std::vector<TDrawnRung> RandomProgram(const TPalette& palette, std::uint32_t seed, int count)
{
    TRandomRungs random(palette, seed);
    std::vector<TDrawnRung> rungs;
    int boxes = 0;
    for (int k = 0; k < count; ++k) {
        const int contacts = 8 + (k * 52) / std::max(count - 1, 1);   // 8 .. 60
        rungs.push_back(random.Make(TShape::kSeriesParallel, contacts));
        rungs.push_back(random.Make(TShape::kParallelOutputs, contacts / 2));
        rungs.push_back(random.Make(TShape::kMesh, 3 + k % 10));
        rungs.push_back(random.Make(TShape::kBoxes, 4 + k % 12, 2 + 2 * boxes++));
    }
    return rungs;
}

TEST_F(FixColumnsView, EveryWayOfShowingAProgramConvertsToTheSameCode)
{
    StartWith("Norvet");
    std::uint32_t seed = 94;
    for (const TPalette& palette : FamilyPalettes()) {
        SCOPED_TRACE(palette.model);
        const std::vector<TDrawnRung> rungs = RandomProgram(palette, seed++, 10);
        const std::string path = WriteProgram(palette, rungs, palette.model);

        FixRail(false);
        TMDIChild* w = Open(path);
        ASSERT_TRUE(w);
        const TConverted free = Convert(*w);
        ASSERT_EQ(free.errors, "");
        ASSERT_FALSE(free.code.empty());
        Close(*w);

        FixRail(true);
        w = Open(path);
        ASSERT_TRUE(w);
        ExpectSameCode(free, Convert(*w), rungs, "opened with the rail fixed");
        // Saved as it is shown: opened again at the same rail, it shows what the window showed;
        // opened with the rail free, it converts as ever.
        EXPECT_TRUE(w->SaveLadder());
        const std::string shown = DocumentBytes(*w->GetLadder(), folder.File("shown.ldr"));
        Close(*w);
        w = Open(path);
        ASSERT_TRUE(w);
        EXPECT_TRUE(DocumentBytes(*w->GetLadder(), folder.File("shown.ldr")) == shown) << "reopened at the fixed rail";
        Close(*w);
        FixRail(false);
        w = Open(path);
        ASSERT_TRUE(w);
        ExpectSameCode(free, Convert(*w), rungs, "saved with the rail fixed, opened with it free");
        Close(*w);

        w = Open(path);
        ASSERT_TRUE(w);
        Preferences(*w, true);
        ExpectSameCode(free, Convert(*w), rungs, "Fix Columns switched on");
        Preferences(*w, false);
        ExpectSameCode(free, Convert(*w), rungs, "Fix Columns switched on and off");
        Close(*w);
    }
}

// Rungs as tall as a ladder file takes them save wherever they saved before: with the rail fixed
// (where the split would pass the file's limits, the rung stays whole) and after Fix Columns is
// switched off and on again.
TEST_F(FixColumnsView, ARungThatSavesWholeSavesWithTheRailFixed)
{
    StartWith("Norvet");
    TDrawnRung outputs;   // two contacts and 600 outputs in parallel
    outputs.cells = {{1001, TWinPoint(0, 0), {"I0000"}}, {1001, TWinPoint(1, 0), {"I0001"}}};
    for (int k = 0; k < 600; ++k) {
        if (k + 1 < 600)
            outputs.cells.push_back({kDrop, TWinPoint(2, k)});
        outputs.cells.push_back({kOutput, TWinPoint(2, k), {"M0010"}});
    }
    outputs.rail = 3;
    outputs.lines = 600;
    TDrawnRung counters;   // 128 lines: contacts, a counter at the line's end, its reset below
    for (int k = 0; k < 64; ++k) {
        const int y = 2 * k;
        for (int x = 0; x < 8; ++x)
            counters.cells.push_back({kContact, TWinPoint(x, y), {"I0000"}});
        counters.cells.push_back({kTimer, TWinPoint(8, y), {"T010", "5"}});
        counters.cells.push_back({kCounter, TWinPoint(9, y), {"C002", "5"}});
        counters.cells.push_back({kOutput, TWinPoint(10, y), {"M0010"}});
        counters.cells.push_back({kContact, TWinPoint(0, y + 1), {"I0001"}});
        counters.cells.push_back({kWire, TWinPoint(1, y + 1), {}, 8});
    }
    counters.rail = 11;
    counters.lines = 128;
    const std::string path = WriteProgram(FamilyPalettes()[0], {outputs, counters}, "tall");
    FixRail(true);
    TMDIChild* w = Open(path);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->SaveLadder());
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "switched on again" : "switched off");
        Preferences(*w, fixed);
        w->GetLadder()->SetDirty(true);
        EXPECT_TRUE(w->SaveLadder());
    }
    EXPECT_TRUE(boxes.Log().empty()) << boxes.Log().front().text;
    Close(*w);
}

// Fix Columns on a program whose rungs its split takes past fifty lines says so once, whatever the
// steps of the split and however many rungs grow; switched off again, it says nothing.
TEST_F(FixColumnsView, RungsSplitPastFiftyLinesAreToldOnce)
{
    StartWith("Norvet");
    TDrawnRung grid;   // eight contacts, then 60 outputs in parallel: 61 lines once split
    for (int x = 0; x < 8; ++x)
        grid.cells.push_back({kContact, TWinPoint(x, 0), {"I0000"}});
    for (int y = 0; y < 60; ++y) {
        if (y + 1 < 60)
            grid.cells.push_back({kDrop, TWinPoint(8, y)});
        grid.cells.push_back({kOutput, TWinPoint(8, y), {"M0010"}});
    }
    grid.rail = 9;
    grid.lines = 60;
    FixRail(false);
    TMDIChild* w = Open(WriteProgram(FamilyPalettes()[0], {grid, grid}, "grids"));
    ASSERT_TRUE(w);
    boxes.ClearLog();
    boxes.Answer(mrOk);
    Preferences(*w, true);
    ASSERT_GT(w->GetLadder()->GetRung(0)->GetLadderLines(), 50);
    ASSERT_EQ(boxes.Log().size(), 1u);
    EXPECT_EQ(boxes.Log().front().text, LoadResString(683));
    boxes.ClearLog();
    Preferences(*w, false);
    EXPECT_TRUE(boxes.Log().empty());
    Close(*w);
}

// Every kind of element placed with the rail fixed at 6, on an empty rung, in its last column
// before the rail (where the window wraps most of them onto a line of their own): saved and opened
// again with the rail fixed, the window shows the rung as it was; opened with the rail free, the
// element stands where the user placed it, the empty cells before it kept.
TEST_F(FixColumnsView, AnElementPlacedBeforeTheRailReopensWhereItWasPlaced)
{
    StartWith("Norvet");
    struct TTool {
        const char* tool;
        int coilType;
        std::vector<std::string> operands;
    };
    const TTool tools[] = {
        {"InsOpen", 1001, {"M0300"}},
        {"InsClos", 1002, {"M0300"}},
        {"InsOut", 1003, {"M0301"}},
        {"InsSet", 1007, {"M0301"}},
        {"InsTimer", 1019, {"T010", "5"}},
        {"InsCnt", 1023, {"C002", "5"}},
        {"InsSfr", 1024, {"R000", "4"}},
        {"InsMov", 1052, {"", "D0000", "D0001"}},
        {"InsImov", 1054, {"", "D0000", "D0001", "D0002", "D0003", "D0004"}},
        {"InsEnd", 1014, {}},
    };
    auto shown = [](TMDIChild& w) {
        const CRung& rung = *w.GetLadder()->GetRung(0);
        std::vector<std::string> cells;
        for (int k = 0; k < rung.GetItemsInContainer(); ++k)
            cells.push_back(std::to_string(rung[k]->GetCoilType()) + " at " + std::to_string(rung[k]->GetInPos(0).x) +
                            "," + std::to_string(rung[k]->GetInPos(0).y));
        return cells;
    };
    int file = 0;
    for (const TTool& t : tools) {
        SCOPED_TRACE(t.tool);
        TDrawnRung empty;
        empty.rail = 6;
        const std::string path = WriteProgram(FamilyPalettes()[0], {empty}, "placed" + std::to_string(file++));
        FixRail(true);
        TMDIChild* w = Open(path);
        ASSERT_TRUE(w);
        TStandInDialogs dialogs(RegisteredElementEditDialogs());
        dialogs.Answer(Ok(t.operands));
        ChooseTool(*w, t.tool);
        ClickCell(*w, 0, TWinPoint(5, 0));
        ASSERT_TRUE(w->GetLadder()->IsDirty());
        const std::vector<std::string> placed = shown(*w);
        TUserInput::OpenMenu(*w->MenuItem("File1"));
        TUserInput::MenuClick(*w->MenuItem("MenuFileSave"));
        ASSERT_FALSE(w->GetLadder()->IsDirty());
        Close(*w);

        w = Open(path);
        ASSERT_TRUE(w);
        EXPECT_EQ(shown(*w), placed);
        Close(*w);

        FixRail(false);
        w = Open(path);
        ASSERT_TRUE(w);
        const CRungElement* e = w->GetLadder()->GetRung(0)->FindElementAt(TWinPoint(5, 0));
        ASSERT_NE(e, nullptr) << testing::PrintToString(shown(*w));
        EXPECT_EQ(e->GetCoilType(), t.coilType);
        Close(*w);
    }
}

} // namespace
