// Power runs through a rung from left to right: a plain horizontal line carries it from its left
// end to its right end and never back. Where elements whose outputs a wire joins would so feed
// different elements, the rung is a short circuit and is refused with the short-circuit message
// the rung graph gives; otherwise it converts to what its drawing does. The same holds with the
// rail fixed, which moves the rail or splits the rung.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/mdi_frame.h"
#include "conversion/rung_to_mnemonics.h"
#include "editor/ladder_editor.h"
#include "editor/mdi_child.h"
#include "families/plc_factory.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/file.h"
#include "platform/system/ini_file.h"
#include "platform/system/modal_result.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/user_input.h"
#include "rung_layouts.h"
#include "short_circuit_rule.h"
#include "support/application_probe.h"
#include "support/drawn_circuit.h"
#include "support/lattice_rungs.h"
#include "support/line_over_box_rungs.h"
#include "support/main_window_end.h"
#include "support/random_rungs.h"
#include "support/scripted_message_boxes.h"
#include "support/settings_file.h"

namespace {

namespace rr = random_rungs;
using rung_layouts::Convert;
using rung_layouts::Rung;
using rung_layouts::TConverted;

class WireDirection : public rung_layouts::TRungLayouts {};

std::vector<std::unique_ptr<CRungElement>> ElementsOf(const rr::TDrawnRung& drawn)
{
    std::vector<std::unique_ptr<CRungElement>> elements;
    for (const rr::TCell& cell : drawn.cells)
        elements.push_back(rr::MakeCell(cell));
    return elements;
}

// The errors of a rung with their places, one a line.
std::string ErrorsOf(const CErrorList& errors)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < errors.Count(); ++i)
        out << "(" << errors[i].GetColumn() << "," << errors[i].GetLine() << ") " << errors[i].GetText() << "\n";
    return out.str();
}

// What the rung graph of the drawing, read from left to right, holds against the short-circuit
// rule: the rails shorted, or the short circuits pair by pair, or nothing.
std::string ShortCircuitsOf(const rr::TDrawnRung& drawn)
{
    const std::vector<std::unique_ptr<CRungElement>> elements = ElementsOf(drawn);
    const drawn_circuit::TGraph graph = drawn_circuit::GraphOf(elements, drawn.rail, drawn.lines);
    CErrorList errors;
    for (uint32_t k : graph.feeds[0]) {
        if (graph.elements[k] == graph.rails[1].get()) {
            AddConversionError(&errors, 0, TWinPoint(0, 0), ceRailsShorted, ConversionText(ctRailsShorted));
            return ErrorsOf(errors);
        }
    }
    short_circuit_rule::PairByPair(graph.elements, graph.feeds, errors, 0);
    return ErrorsOf(errors);
}

bool IsShortCircuit(const std::string& text)
{
    return text.find("short circuit") != std::string::npos || text.find("shorted") != std::string::npos;
}

// The drawing converted with the rail free, and laid out with the rail fixed at 6 and at 9: with
// the rail free it converts to what the drawing does, or is refused for a loose end, or for a short
// circuit with exactly the errors its graph gives, or else for branches that cross; with the rail
// fixed it converts to the same, or is refused alike. True when it converted.
bool HoldsAsDrawn(rung_layouts::TRungLayouts& layouts, const rr::TDrawnRung& drawn, TConverted* result = nullptr)
{
    SCOPED_TRACE(rr::Describe(drawn));
    std::unique_ptr<CRung> free = layouts.Lay(drawn);
    const TConverted expected = Convert(*free);
    const std::string found = ErrorsOf(*free->GetErrorList());
    const std::string rule = ShortCircuitsOf(drawn);
    if (expected.converted) {
        EXPECT_EQ(rule, "") << expected;
        std::vector<std::unique_ptr<CRungElement>> elements = ElementsOf(drawn);
        drawn_circuit::TDrawing drawing(elements);
        EXPECT_TRUE(drawing.Supported());
        EXPECT_EQ(drawn_circuit::Disagreement(drawing, *free->GetMnemonicList()), "") << expected;
    } else if (found.find("is not properly connected") == std::string::npos && (IsShortCircuit(found) || !rule.empty())) {
        // (A loose end is reported before the graph is made.)
        EXPECT_EQ(found, rule);
    }
    for (const int column : {6, 9}) {
        SCOPED_TRACE("rail fixed at " + std::to_string(column));
        std::unique_ptr<CRung> fixed = layouts.LayFixed(drawn, column);
        EXPECT_EQ(Convert(*fixed), expected);
    }
    if (result)
        *result = expected;
    return expected.converted;
}

} // namespace

// Three lines with their outputs at a rail at column 4: I0000 and I0001 to M0000, I0003 through
// wire to M0001, I0004 through wire to M0002; a vertical line at column 1 joins lines 0 and 1, one
// at column 2 lines 1 and 2. I0004 feeds M0001 and M0002 only: power from it would reach M0000
// only by the wire between the two vertical lines, from its right end to its left. The rung is a
// short circuit, however the wire between them is drawn. Beside it, the same rungs with the
// lower vertical line one column to the left (the wire then carries power from line 1's node
// rightwards into both), which convert.
TEST_F(WireDirection, PowerNeverRunsBackThroughAPlainWire)
{
    auto drawn = [](int lowerJoin, bool longWires) {
        std::vector<rr::TCell> cells = {
            {rr::kContact, TWinPoint(0, 0), {"I0000"}}, {rr::kContact, TWinPoint(1, 0), {"I0001"}},
            {rr::kWire, TWinPoint(2, 0)},               {rr::kOutput, TWinPoint(3, 0), {"M0000"}},
            {rr::kContact, TWinPoint(0, 1), {"I0003"}}, {rr::kOutput, TWinPoint(3, 1), {"M0001"}},
            {rr::kContact, TWinPoint(0, 2), {"I0004"}}, {rr::kOutput, TWinPoint(3, 2), {"M0002"}},
            {rr::kDrop, TWinPoint(1, 0), {}, 1},        {rr::kDrop, TWinPoint(lowerJoin, 1), {}, 1}};
        for (int y : {1, 2}) {
            if (longWires) {
                cells.push_back({rr::kWire, TWinPoint(1, y), {}, 2});
            } else {
                cells.push_back({rr::kWire, TWinPoint(1, y)});
                cells.push_back({rr::kWire, TWinPoint(2, y)});
            }
        }
        return Rung(4, 3, cells);
    };
    struct TCase {
        int lowerJoin;
        bool longWires;
        std::vector<std::string> lines;
        std::vector<std::string> errors;
    };
    const std::vector<TCase> cases = {
        {2, false, {}, {"A short circuit by-passes I0004"}},
        {2, true, {}, {"A short circuit by-passes I0004"}},
        {1, false, {"LOD I0000", "OR I0003", "OR I0004", "BPS", "AND I0001", "OUT M0000", "BPP", "OUT M0001", "OUT M0002"}, {}},
        {1, true, {"LOD I0000", "OR I0003", "OR I0004", "BPS", "AND I0001", "OUT M0000", "BPP", "OUT M0001", "OUT M0002"}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("lower vertical line at column " + std::to_string(c.lowerJoin) + (c.longWires ? ", wires of two cells" : ""));
        TConverted got;
        HoldsAsDrawn(*this, drawn(c.lowerJoin, c.longWires), &got);
        EXPECT_EQ(got.lines, c.lines);
        EXPECT_EQ(got.errors, c.errors);
    }
}

// A move box at column 3 of line 2, its input on a vertical line that joins it to line 1's node
// after I0001; a wire carries that node on to a vertical line at column 5 that passes over the
// box and joins line 3 after closed I0002, feeding M0017 and M0015. The box is fed by the first
// node only, the outputs by both: a short circuit. Split at a rail fixed at 6, the box (too wide
// for the first segment) would be fed in the next one from where the vertical line at column 5
// goes on: another circuit, which converts. The split keeps what each element is fed from, or the
// rung stays whole.
TEST_F(WireDirection, ASplitAtAFixedRailKeepsWhatEachElementIsFedFrom)
{
    const rr::TDrawnRung drawn = Rung(
        7, 4,
        {{rr::kContact, TWinPoint(0, 0), {"I0002"}}, {rr::kClosedContact, TWinPoint(1, 0), {"I0002"}},
         {rr::kWire, TWinPoint(2, 0), {}, 4},         {rr::kOutput, TWinPoint(6, 0), {"M0016"}},
         {rr::kContact, TWinPoint(0, 1), {"I0001"}}, {rr::kContact, TWinPoint(1, 1), {"I0002"}},
         {rr::kContact, TWinPoint(2, 1), {"I0001"}}, {rr::kWire, TWinPoint(3, 1)},
         {rr::kDrop, TWinPoint(3, 1), {}, 1},         {rr::kWire, TWinPoint(4, 1)},
         {rr::kWire, TWinPoint(5, 1)},                {rr::kDrop, TWinPoint(5, 1), {}, 2},
         {rr::kOutput, TWinPoint(6, 1), {"M0017"}},  {rr::kContact, TWinPoint(0, 2), {"M0004"}},
         {rr::kContact, TWinPoint(1, 2), {"I0001"}}, {rr::kContact, TWinPoint(2, 2), {"M0004"}},
         {1052, TWinPoint(3, 2), {"", "D0000", "D0001"}}, {rr::kContact, TWinPoint(0, 3), {"I0003"}},
         {rr::kContact, TWinPoint(1, 3), {"I0001"}}, {rr::kContact, TWinPoint(2, 3), {"M0004"}},
         {rr::kContact, TWinPoint(3, 3), {"I0000"}}, {rr::kClosedContact, TWinPoint(4, 3), {"I0002"}},
         {rr::kWire, TWinPoint(5, 3)},                {rr::kOutput, TWinPoint(6, 3), {"M0015"}}});
    TConverted got;
    HoldsAsDrawn(*this, drawn, &got);
    EXPECT_EQ(got.errors, (std::vector<std::string>{"A short circuit starts after I0001", "A short circuit starts after M0004"}));
}

// The rung above in a program of every family, opened in a ladder window and converted with
// Ctrl+M, with Fix Columns off and on (the rail fixed at column 6 and at 9): refused each time,
// no code, the same message.
TEST(WireDirectionWindow, EveryFamilyRefusesTheRungWithFixColumnsOffAndOn)
{
    TTempFolder folder;
    const std::string ini = folder.File("Varnolt.ini");
    TScriptedMessageBoxes boxes;
    for (const rr::TPalette& palette : rr::FamilyPalettes()) {
        SCOPED_TRACE(palette.model);
        const std::vector<std::string>& c = palette.contacts;
        const std::vector<std::string>& o = palette.outputs;
        const rr::TDrawnRung drawn = Rung(
            4, 3,
            {{rr::kContact, TWinPoint(0, 0), {c[0]}}, {rr::kContact, TWinPoint(1, 0), {c[1]}}, {rr::kWire, TWinPoint(2, 0)},
             {rr::kOutput, TWinPoint(3, 0), {o[0]}},  {rr::kContact, TWinPoint(0, 1), {c[3]}}, {rr::kWire, TWinPoint(1, 1)},
             {rr::kWire, TWinPoint(2, 1)},             {rr::kOutput, TWinPoint(3, 1), {o[1]}},  {rr::kContact, TWinPoint(0, 2), {c[4]}},
             {rr::kWire, TWinPoint(1, 2)},             {rr::kWire, TWinPoint(2, 2)},             {rr::kOutput, TWinPoint(3, 2), {o[2]}},
             {rr::kDrop, TWinPoint(1, 0), {}, 1},      {rr::kDrop, TWinPoint(2, 1), {}, 1}});
        rr::TDrawnRung end;
        end.cells.push_back({1014, TWinPoint(0, 0)});
        end.rail = 1;
        std::string path;
        {
            CLadder doc(std::make_unique<CRungParameters>(ini));
            doc.SetPlc(CreatePlcByName(palette.model));
            doc.InitializeFunctionAreaSettings();
            rr::LayDrawnRung(*doc.GetRung(0), drawn);
            doc.AppendRung();
            rr::LayDrawnRung(*doc.GetRung(1), end);
            doc.SetFilename(folder.File(std::string(palette.model) + ".ldr"));
            ASSERT_TRUE(doc.WriteLadderFile());
            path = doc.OwnFile(".LDR");
        }
        for (const int fixedAt : {0, 6, 9}) {
            SCOPED_TRACE("Fix Columns " + (fixedAt ? "on at column " + std::to_string(fixedAt) : std::string("off")));
            IniWriteString(ini, "Display", "RPR Fixed", fixedAt ? "1" : "0");
            IniWriteString(ini, "Display", "RPR Column", std::to_string(fixedAt ? fixedAt : 2));
            Headless().Reset();
            TApplicationProbe::ResetState(*Application());
            SetIniFileNameOverride(ini);
            IniWriteString(ini, "Preferences", "Default PLC", palette.model);
            InstallRungConverter();
            InstallLadderEditor();
            TFrameOptions options;
            options.arguments = {"varnolt"};
            options.showSplash = false;
            options.splashWaitMs = 0;
            TMDIFrame* frame = Application()->CreateForm<TMDIFrame>(options);
            frame->FormActivate();
            ASSERT_TRUE(frame->OpenLadderFile(path));
            auto* window = dynamic_cast<TMDIChild*>(frame->LadderWindow(frame->LadderWindowCount() - 1));
            ASSERT_NE(window, nullptr);
            boxes.Answer(mrNo);   // the failure, and whether to see the errors
            TUserInput::Key(*window, 'M', ssCtrl);
            const CRung& rung = *window->GetLadder()->GetRung(0);
            EXPECT_EQ(rung.GetMnemonicList(), nullptr);
            std::vector<std::string> errors;
            for (std::size_t i = 0; i < rung.GetErrorList()->Count(); ++i)
                errors.push_back((*rung.GetErrorList())[i].GetText());
            EXPECT_EQ(errors, std::vector<std::string>{"A short circuit by-passes " + c[4]});
            EXPECT_FALSE(FileExists(folder.File(std::string(palette.model) + ".COD")));
            DropUnsavedChanges(*frame);
            CloseAndFreeMainWindow(frame);
            Application()->ProcessReleases();
            SetLadderWindowMaker({});
            SetRungConverter(nullptr);
            SetRungEncoder(nullptr);
            SetIniFileNameOverride("");
        }
    }
}

// Random lattices (plain wire between vertical lines) and rungs with lines over boxes, in every
// family, hold as drawn with the rail free and fixed.
TEST_F(WireDirection, LatticesAndLinesOverBoxesConvertAsDrawnOrAreShortCircuits)
{
    int converted = 0;
    int shortCircuits = 0;
    for (const rr::TPalette& palette : rr::FamilyPalettes()) {
        SCOPED_TRACE(palette.model);
        rr::TLatticeRungs lattices(palette, 131);
        for (int k = 0; k < 40; ++k) {
            TConverted got;
            converted += HoldsAsDrawn(*this, lattices.Make(), &got) ? 1 : 0;
            shortCircuits += !got.errors.empty() && IsShortCircuit(got.errors.front()) ? 1 : 0;
        }
        if (palette.box == 0)
            continue;
        rr::TLineOverBoxRungs overBoxes(palette, 131);
        for (int k = 0; k < 12; ++k) {
            TConverted got;
            converted += HoldsAsDrawn(*this, overBoxes.Make(), &got) ? 1 : 0;
            shortCircuits += !got.errors.empty() && IsShortCircuit(got.errors.front()) ? 1 : 0;
        }
    }
    // Both came up, many times.
    EXPECT_GT(converted, 60);
    EXPECT_GT(shortCircuits, 40);
}
