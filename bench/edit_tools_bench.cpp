// The tag name editor and Find on large programs: filling the editor with 5,000 tags, renaming a
// tag used in 2,000 rungs through the editor's tag field, and a Find that runs from the first rung
// to the last of 2,000. Each should stay within 100 ms.
#include "families/plc_factory.h"
#include "editor/tag_browser.h"
#include "elements/basic/element_factory.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "plc/plc.h"

#include <benchmark/benchmark.h>

#include <memory>

#include "program_bench_support.h"

namespace {

// Times the tag browser and the text search on Norvet ladders built in memory. The rename and the
// search share a fixture that lays out the whole program before timing starts, while the fill
// needs only a ladder and a table of tags. Each ladder uses a symbol table that lives beside it
// and is detached from it before the table is destroyed. Each benchmark checks its outcome and
// reports a wrong one as an error.
constexpr int kTags = 5000;

// A Norvet program of kBenchProgramRungs rungs, each a contact on `tag` and an output; the last rung's
// contact is on "Target".
struct TBenchLadder {
    explicit TBenchLadder(const std::string& tag)
    {
        ladder.SetPlc(CreatePlcByName("Norvet"));
        ladder.SetSymbolTable(&symbols);
        for (int i = 0; i < kBenchProgramRungs; ++i) {
            // A new ladder already has its first rung, so only the later ones are appended.
            if (i > 0)
                ladder.AppendRung();
            ladder.SetCurrentRung(static_cast<unsigned short>(i));
            CRung& rung = *ladder.GetRung(static_cast<unsigned short>(i));
            auto contact = MakeRungElement(1001, TWinPoint(0, 0));
            contact->SetOperand(0, i + 1 == kBenchProgramRungs ? std::string("Target") : tag);
            rung.AddRungElement(std::move(contact));
            auto coil = MakeRungElement(1003, TWinPoint(rung.GetLadderColumns() - 1, 0));
            // The outputs repeat every 64 rungs: rung 63 has Q0063 and rung 64 has Q0000 again.
            coil->SetOperand(0, FormatText("Q%04d", i % 64));
            rung.AddRungElement(std::move(coil));
        }
        ladder.SetCurrentRung(0);
        ladder.RecalculateRungStartPixels();
    }
    ~TBenchLadder() { ladder.SetSymbolTable(nullptr); }
    // Declared before the ladder, so the table is constructed first and destroyed last.
    CSymbolTable symbols;
    CLadder ladder;
};

void BM_TagEditorFill5000(benchmark::State& state)
{
    CLadder ladder;
    ladder.SetPlc(CreatePlcByName("Norvet"));
    CSymbolTable symbols;
    // The names are all different but the numbers wrap at 1,000: Tag00000 and Tag01000 both get
    // M0000, so five tags share each number.
    for (int i = 0; i < kTags; ++i)
        symbols.Add(FormatText("Tag%05d", i), "a comment", FormatText("M%04d", i % 1000));
    ladder.SetSymbolTable(&symbols);
    int shown = 0;
    for (auto _ : state) {
        TOwned<TTagBrowser> browser(new TTagBrowser(nullptr, &ladder));
        browser->ShowEditor(&symbols);
        browser->RgpDisplay->SetItemIndex(TTagBrowser::kShowAll);
        browser->FillGrid();
        // One row is not a tag, so 5,000 tags need 5,001 rows.
        shown = browser->GrdBrowse->RowCount() - 1;
        browser->Hide();
    }
    // The table is declared after the ladder and so is destroyed before it; without this the
    // ladder would outlive a table it still refers to.
    ladder.SetSymbolTable(nullptr);
    if (shown != kTags)
        state.SkipWithError("not every tag was listed");
    state.counters["rows"] = shown;
}

void BM_TagEditorRenameUsedIn2000Rungs(benchmark::State& state)
{
    TBenchLadder bench("Motor");
    bench.symbols.Add("Motor", "", "I0001");
    TOwned<TTagBrowser> browser(new TTagBrowser(nullptr, &bench.ladder));
    browser->ShowEditor(&bench.symbols);
    bool flip = false;
    for (auto _ : state) {
        browser->TxtCoilTag->SetText(flip ? "Motor" : "Pump");
        browser->TxtCoilTagExit();
        flip = !flip;
    }
    // The flag has already turned after the last rename: one iteration writes "Pump" and leaves it
    // true, a second writes "Motor" and leaves it false. Rung 0 stands for the rest.
    if (bench.ladder.GetRung(0)->FindElementCovering(TWinPoint(0, 0))->GetOperand(0) != (flip ? "Pump" : "Motor"))
        state.SkipWithError("the rename did not reach the operands");
    browser->Hide();
}

void BM_FindFirstToLastOf2000Rungs(benchmark::State& state)
{
    TBenchLadder bench("I0001");
    for (auto _ : state) {
        // The search takes these by reference and answers the found rung in them, so each
        // iteration must set them back to the start.
        int rung = 0;
        TWinPoint position(1, 0);
        unsigned operand = 0;
        if (!bench.ladder.FindString("Target", 0x31, &bench.symbols, rung, position, operand) || rung != kBenchProgramRungs - 1) {
            state.SkipWithError("not found in the last rung");
            // SkipWithError does not leave the loop by itself.
            break;
        }
    }
}

} // namespace

BENCHMARK(BM_TagEditorFill5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagEditorRenameUsedIn2000Rungs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindFirstToLastOf2000Rungs)->Unit(benchmark::kMillisecond);
