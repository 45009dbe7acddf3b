// Element drawing runs for every visible element on every repaint and every monitor refresh.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "elements/advanced_instruction.h"
#include "elements/box_elements.h"
#include "elements/line_elements.h"
#include "foundation/rung_parameters.h"
#include "ladder/symbol_table.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/recording_device.h"

namespace {

// Times the drawing of one ladder line, element by element, through the same virtual call for each
// kind of element. The two small classes supply the names, types and prompts their base classes
// ask for. The line, its tags and its parameters are built once before the timed loop, so only
// drawing is measured: first on a canvas without a device, with the monitor flag off and on, then
// on one that records. Both report their rate in elements, not lines.
class TBenchContact : public COneInputElements {
public:
    using COneInputElements::COneInputElements;
    std::string GetCoilName() const override { return "A"; }
    std::string GetCoilDescription() const override { return "Normally Open"; }
    uint16_t GetCoilType() const override { return 1001; }
    int GetHelpId() const override { return 0; }
};

class TBenchMove : public CAdvancedInstruction {
public:
    explicit TBenchMove(TWinPoint position) : CAdvancedInstruction(position)
    {
        // The operand count is read again for each text, so each goes in after those before it.
        // The element is reformed only once all four are set.
        for (const char* text : {"", "Level", "D0002", "1"})
            SetOperand(nOperands(), text);
        ReformElement();
    }
    std::string GetCoilName() const override { return "MOV"; }
    std::string GetCoilDescription() const override { return "Move (MOV)"; }
    uint16_t GetCoilType() const override { return 1052; }
    int GetHelpId() const override { return 0; }
    // Every index past 1 answers "REP".
    std::string GetOperandPrompt(int n) const override { return n == 0 ? "S1" : n == 1 ? "D1" : "REP"; }
};

std::string Numbered(const char* prefix, int number)
{
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

// One ladder line: a left rail, three contacts, a line, a move and a right rail.
struct TLadderLine {
    std::vector<std::unique_ptr<CRungElement>> elements;
    CSymbolTable symbols;
    CRungParameters parameters{(std::filesystem::temp_directory_path() / "varnolt-bench-missing.ini").string()};

    TLadderLine()
    {
        parameters.SetCharacterHeight(16);
        // Fills the table with Tag0 to Tag99 at M1000 to M1099, so the tags of the contacts below
        // are found: Tag7 has M1007 and "Comment of tag 7".
        for (int i = 0; i < 100; ++i)
            symbols.Add(Numbered("Tag", i), Numbered("Comment of tag ", i), Numbered("M", 1000 + i));
        symbols.Add("Level", "Tank level", "D0001");
        // The left rail shares column 0 with the first contact.
        elements.push_back(std::make_unique<CLeftPowerRail>(TWinPoint(0, 0)));
        for (int c = 0; c < 3; ++c) {
            auto contact = std::make_unique<TBenchContact>(TWinPoint(c, 0));
            // Gives Tag0, Tag7 and Tag14. The operand is set before the move, which leaves the
            // local pointer null.
            contact->SetOperand(0, Numbered("Tag", c * 7));
            elements.push_back(std::move(contact));
        }
        elements.push_back(std::make_unique<CHorizontalLine>(TWinPoint(3, 0)));
        elements.push_back(std::make_unique<TBenchMove>(TWinPoint(4, 0)));
        // The move starts at column 4, and columns 5 to 7 get no element of their own.
        elements.push_back(std::make_unique<CRightPowerRail>(TWinPoint(8, 0)));
    }
};

void BM_DrawLadderLine(benchmark::State& state)
{
    TLadderLine line;
    TCanvas canvas; // no device: measures text, draws nothing
    bool monitor = state.range(0) != 0;
    for (auto _ : state) {
        for (const auto& element : line.elements)
            element->DisplayRungElement(&canvas, &canvas, 0, -1, &line.symbols, &line.parameters, monitor);
    }
    // The line holds seven elements, so 1,000 iterations count as 7,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(line.elements.size()));
}
BENCHMARK(BM_DrawLadderLine)->Arg(0)->Arg(1);

void BM_DrawLadderLineRecorded(benchmark::State& state)
{
    TLadderLine line;
    // Declared before the canvas that takes its address, so it outlives the canvas.
    TRecordingDevice device;
    TCanvas canvas(&device);
    for (auto _ : state) {
        // Without this the recording would grow with every iteration; the clearing is part of the
        // measured time.
        device.Clear();
        for (const auto& element : line.elements)
            element->DisplayRungElement(&canvas, nullptr, 0, -1, &line.symbols, &line.parameters, false);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(line.elements.size()));
}
BENCHMARK(BM_DrawLadderLineRecorded);

} // namespace
