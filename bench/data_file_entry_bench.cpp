// The largest data file a DFLTP holds (9,999 one-byte records) in its Data File Entry dialog:
// opened, paged to its end, switched to hexadecimal and stored. Each step is one user action.
// Goal: within 16 ms (one frame) a step; the iteration time is the slowest step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "dialogs/edit/edit_dialogs.h"
#include "dialogs/edit/tables/data_file_entry.h"
#include "elements/element_registry.h"
#include "elements/kvx/data_file_layout.h"
#include "elements/rung_element.h"
#include "families/kvx/kvx_models.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/message_box.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"

#include "goal_bench_support.h"
#include "support/scripted_message_boxes.h"
#include "support/data_file_entry_probe.h"

namespace {

constexpr int kRecords = 9999;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Fills one element with the encoded file, then lets the handler given to ExpectModal drive the
// dialog while EditObject runs, timing each user action on its own.
void BM_LargestDataFileEdited(benchmark::State& state)
{
    RegisterEditDialogs();
    Headless().Reset();
    TScriptedMessageBoxes boxes;
    auto ladder = std::make_unique<CLadder>();
    ladder->SetPlc(NewTamsel());
    std::unique_ptr<CRungElement> ownedTop = MakeRungElement(1209, TWinPoint(1, 0));
    // The rung takes ownership on the next line, so this raw pointer is how the loop reaches the
    // element; it depends on the ladder staying alive.
    CRungElement* top = ownedTop.get();
    ladder->GetCurrentRung()->AddRungElement(std::move(ownedTop));
    ladder->SetCurrentInPos(TWinPoint(1, 0));
    TDataFile file;
    file.records.resize(kRecords);
    // The first value of each record cycles through 0 to 255, so record 9998 holds 14.
    for (int r = 0; r < kRecords; ++r)
        file.records[std::size_t(r)][0] = uint32_t(r % 256);
    const std::vector<uint8_t> bytes = EncodeDataFile(file);

    // Worst times in seconds, kept across iterations: a slow step in one pass still counts in the
    // passes after it.
    double open = 0, page = 0, hex = 0, store = 0;
    for (auto _ : state) {
        // Every pass reloads the bytes and operands, so what the previous pass stored is not
        // carried over.
        top->FlushByteData();
        for (uint8_t b : bytes)
            top->AddByteData(b);
        top->SetOperand(1, 1);
        top->SetOperand(2, DataFileWordCount(bytes.size()));
        bool stored = false;
        Clock::time_point start;
        // Must be set up before EditObject, which opens the dialog; start is captured by reference
        // and set just before that call.
        Headless().ExpectModal("DataFileEntry", [&](TForm& form) {
            auto& dialog = static_cast<TDataFileEntry&>(form);
            open = std::max(open, Since(start));
            // Stops at the page that reaches the last record: with 16 rows a page, page 623 ends
            // at 9984 and is left, page 624 ends at 10000 and stays.
            while (TDataFileEntryProbe::Page(dialog) * TDataFileEntry::kPageRows + TDataFileEntry::kPageRows <
                   TDataFileEntryProbe::RecordCount(dialog)) {
                const Clock::time_point click = Clock::now();
                TUserInput::Click(*dialog.CmdNext);
                page = std::max(page, Since(click));
            }
            Clock::time_point step = Clock::now();
            TUserInput::Select(*dialog.CboDisp, 1);
            hex = std::max(hex, Since(step));
            step = Clock::now();
            TUserInput::Click(*dialog.CmdOK);
            store = std::max(store, Since(step));
            stored = dialog.ModalEnded();
            // A refused OK leaves the dialog open, so Escape is sent to end it and the check after
            // EditObject reports the failure.
            if (!stored)
                TUserInput::Key(dialog, VK_ESCAPE);
        });
        start = Clock::now();
        ladder->GetCurrentRung()->EditObject(nullptr, top, ladder->GetSymbolTable(), ladder.get());
        // Compares the stored size only, not the contents.
        if (!stored || boxes.Count() > 0 || top->GetSizeOfByteData() != bytes.size()) {
            state.SkipWithError("the data file was not stored");
            break;
        }
        // The slowest step, not the sum; UseManualTime below makes this the reported time.
        state.SetIterationTime(std::max({open, page, hex, store}));
    }
    state.counters["open_ms"] = open * 1e3;
    state.counters["page_ms"] = page * 1e3;
    state.counters["hex_ms"] = hex * 1e3;
    state.counters["store_ms"] = store * 1e3;
    state.counters["ratio_to_limit"] = std::max({open, page, hex, store}) / kFrameGoalSeconds;
}
BENCHMARK(BM_LargestDataFileEdited)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
