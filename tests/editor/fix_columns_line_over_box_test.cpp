// A vertical line passing over a box joins the wiring on either side of the box and not the box,
// however the window shows the rung: random rungs with lines over boxes (tests/support/
// line_over_box_rungs.h), in a program of each family that has a move box, converted with Ctrl+M
// with the rail free, convert to what their drawings do (or are refused), and to the same
// instruction lists or refusals when opened with the rail fixed at column 6 and at column 9,
// after Fix Columns is switched on in Ladder Preferences, and when saved with the rail fixed
// and opened again with it free.
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "edit_test_support.h"
#include "folder_support.h"
#include "editor/ladder_preference.h"
#include "elements/mnemonic.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/modal_result.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/drawn_circuit.h"
#include "support/line_over_box_rungs.h"
#include "support/random_rungs.h"

namespace line_over_box_view {

namespace rr = random_rungs;
using editor_test::EditorTest;

// What Ctrl+M made of each rung: its instruction list ("MNEMONIC OPERAND / ..."), or its errors
// (their texts: a layout moves their places).
struct TRungsConverted {
    std::vector<std::string> rungs;
    bool operator==(const TRungsConverted&) const = default;
};

class LineOverBoxView : public EditorTest {
protected:
    void FixRail(bool fixed, int column = 6)
    {
        WriteIni("Display", "RPR Fixed", fixed ? "1" : "0");
        WriteIni("Display", "RPR Column", fixed ? std::to_string(column) : "2");
    }

    // The rungs and END as "<name>.LDR", as another writer may lay them out; the path written.
    std::string WriteProgram(const rr::TPalette& palette, const std::vector<rr::TDrawnRung>& rungs, const std::string& name)
    {
        auto doc = std::make_unique<CLadder>(std::make_unique<CRungParameters>(ini));
        doc->SetPlc(CreatePlcByName(palette.model));
        doc->InitializeFunctionAreaSettings();
        std::vector<rr::TDrawnRung> all = rungs;
        rr::TDrawnRung end;
        end.cells.push_back({1014, TWinPoint(0, 0)});
        end.rail = 1;
        all.push_back(end);
        for (std::size_t r = 0; r < all.size(); ++r) {
            if (r > 0)
                doc->AppendRung();
            rr::LayDrawnRung(*doc->GetRung(static_cast<unsigned short>(r)), all[r]);
        }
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

    void Close(TMDIChild& w)
    {
        w.GetLadder()->SetDirty(false);
        CloseLast(*frame);
    }

    TRungsConverted Convert(TMDIChild& w)
    {
        boxes.ClearLog();
        boxes.Answer(mrNo);   // "Code file created." or: view the errors? No
        TUserInput::Key(w, 'M', ssCtrl);
        TRungsConverted c;
        CLadder& ladder = *w.GetLadder();
        for (int r = 0; r < ladder.GetItemsInContainer(); ++r) {
            std::ostringstream text;
            if (const CMnemonicList* list = ladder.GetRung(static_cast<unsigned short>(r))->GetMnemonicList())
                for (std::size_t i = 0; i < list->size(); ++i)
                    text << (*list)[i]->GetMnemonic() << " " << (*list)[i]->GetOperand() << " / ";
            const CErrorList& errors = *ladder.GetRung(static_cast<unsigned short>(r))->GetErrorList();
            for (std::size_t i = 0; i < errors.Count(); ++i)
                if (errors[i].IsError())
                    text << "error: " << errors[i].GetText() << " / ";
            c.rungs.push_back(text.str());
        }
        return c;
    }

    void SwitchFixColumnsOn(TMDIChild& w, int column)
    {
        Headless().ExpectModal("LadderPreference", [column](TForm& f) {
            auto& d = static_cast<TLadderPreference&>(f);
            if (!d.ChkFixedColumns->Checked())
                TUserInput::Click(*d.ChkFixedColumns);
            TUserInput::Retype(*d.TxtColumnsLengthValue, std::to_string(column));
            TUserInput::Click(*d.CmdOK);
        });
        TUserInput::MenuClick(*w.MenuItem("MenuLadderPreferences"));
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
    }

    // The rungs that convert otherwise than with the rail free, each with its drawing.
    static void ExpectSame(const TRungsConverted& free, const TRungsConverted& got, const std::vector<rr::TDrawnRung>& rungs,
                           const std::string& when)
    {
        int shown = 0;
        for (std::size_t r = 0; r < free.rungs.size() && shown < 3; ++r) {
            const std::string other = r < got.rungs.size() ? got.rungs[r] : "none";
            if (other == free.rungs[r])
                continue;
            ADD_FAILURE() << when << ", rung " << r << ": " << (r < rungs.size() ? rr::Describe(rungs[r]) : "END")
                          << "\nrail free: " << free.rungs[r] << "\n" << when << ": " << other;
            ++shown;
        }
    }
};

// I0000 and I0001 to M0000 on line 0, I0002 and I0003 to M0002 on line 2, joined by a vertical
// line at column 2 that passes over a move box on line 1, which I0004 alone feeds.
rr::TDrawnRung OverTheMoveBox()
{
    rr::TDrawnRung rung;
    rung.cells = {{rr::kContact, TWinPoint(0, 0), {"I0000"}}, {rr::kContact, TWinPoint(1, 0), {"I0001"}},
                  {rr::kWire, TWinPoint(2, 0), {}, 2},         {rr::kOutput, TWinPoint(4, 0), {"M0000"}},
                  {rr::kContact, TWinPoint(0, 1), {"I0004"}}, {1052, TWinPoint(1, 1), {"", "D0000", "D0001"}},
                  {rr::kContact, TWinPoint(0, 2), {"I0002"}}, {rr::kContact, TWinPoint(1, 2), {"I0003"}},
                  {rr::kWire, TWinPoint(2, 2), {}, 2},         {rr::kOutput, TWinPoint(4, 2), {"M0002"}},
                  {rr::kDrop, TWinPoint(2, 0), {}, 2}};
    std::sort(rung.cells.begin(), rung.cells.end());
    rung.rail = 5;
    rung.lines = 3;
    rung.shape = "line over a move box";
    return rung;
}

class LineOverBoxProperty : public LineOverBoxView, public ::testing::WithParamInterface<int> {};

TEST_P(LineOverBoxProperty, ConvertsAsDrawnAndAlikeWithTheRailFreeAndFixed)
{
    StartWith("Norvet");
    const rr::TPalette& palette = rr::FamilyPalettes()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(palette.model);
    std::vector<rr::TDrawnRung> rungs;
    if (palette.box == 1052)
        rungs.push_back(OverTheMoveBox());
    rr::TLineOverBoxRungs random(palette, 114u + static_cast<std::uint32_t>(GetParam()));
    while (rungs.size() < 12)
        rungs.push_back(random.Make());

    FixRail(false);
    TMDIChild* w = Open(WriteProgram(palette, rungs, "drawn"));
    ASSERT_TRUE(w);
    const TRungsConverted free = Convert(*w);
    int converted = 0;
    for (std::size_t r = 0; r < rungs.size(); ++r) {
        const CMnemonicList* list = w->GetLadder()->GetRung(static_cast<unsigned short>(r))->GetMnemonicList();
        if (!list)
            continue;
        std::vector<std::unique_ptr<CRungElement>> elements;
        for (const rr::TCell& cell : rungs[r].cells)
            elements.push_back(rr::MakeCell(cell));
        drawn_circuit::TDrawing drawing(elements);
        ASSERT_TRUE(drawing.Supported());
        EXPECT_EQ(drawn_circuit::Disagreement(drawing, *list), "") << "rung " << r << ": " << rr::Describe(rungs[r]);
        ++converted;
    }
    EXPECT_GE(converted, 6);
    if (palette.box == 1052) {
        EXPECT_EQ(free.rungs[0], "LOD I0000 / AND I0001 / LOD I0002 / AND I0003 / ORLOD  / OUT M0000 / OUT M0002 / "
                                 "LOD I0004 / MOV(W)  /  D0000 /  D0001 / ");
    }
    SwitchFixColumnsOn(*w, 6);
    ExpectSame(free, Convert(*w), rungs, "Fix Columns switched on at column 6");
    Close(*w);

    for (const int column : {6, 9}) {
        const std::string at = "rail fixed at " + std::to_string(column);
        const std::string path = WriteProgram(palette, rungs, "fixed" + std::to_string(column));
        FixRail(true, column);
        w = Open(path);
        ASSERT_TRUE(w);
        ExpectSame(free, Convert(*w), rungs, "opened with the " + at);
        // Saved as shown: the same program, opened with the rail free.
        TUserInput::Key(*w, 'S', ssCtrl);
        EXPECT_FALSE(w->GetLadder()->IsDirty());
        Close(*w);
        FixRail(false);
        w = Open(path);
        ASSERT_TRUE(w);
        ExpectSame(free, Convert(*w), rungs, "saved with the " + at + ", opened with the rail free");
        Close(*w);
    }
}

// The families whose palette has a move box.
std::vector<int> FamiliesWithABox()
{
    std::vector<int> families;
    for (std::size_t k = 0; k < rr::FamilyPalettes().size(); ++k)
        if (rr::FamilyPalettes()[k].box != 0)
            families.push_back(static_cast<int>(k));
    return families;
}

INSTANTIATE_TEST_SUITE_P(Families, LineOverBoxProperty, ::testing::ValuesIn(FamiliesWithABox()));

} // namespace line_over_box_view
