// The operand fields of the contact and coil dialog on a ladder with 10,000 tags: a keystroke in
// the tag field (the allocation number and comment follow it from the tag table) and leaving the
// tag and allocation fields (the PLC check and the tag table update). Goal: under 1 ms each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "dialogs/edit/edit_coil.h"
#include "dialogs/edit/edit_dialogs.h"
#include "elements/basic/element_factory.h"
#include "elements/rung_element.h"
#include "families/norvet/norvet_models.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"

#include "goal_bench_support.h"

namespace {

constexpr double kEditDialogGoalSeconds = 0.001;

std::unique_ptr<CLadder> LadderWithTags(int tags)
{
    auto ladder = std::make_unique<CLadder>();
    ladder->SetPlc(NewNorvet());
    CSymbolTable* symbols = ladder->GetSymbolTable();
    char tag[16], number[16];
    for (int i = 0; i < tags - 1; ++i) {
        std::snprintf(tag, sizeof tag, "TAG%05d", i);
        std::snprintf(number, sizeof number, "D%04d", i);
        symbols->Add(tag, "a tag of the plant", number);
    }
    symbols->Add("PUMP", "feed pump", "M0100");
    return ladder;
}

// Runs the step inside an open dialog for a coil whose operand is PUMP, timing each iteration.
template <class TStep>
void InOpenDialog(benchmark::State& state, TStep step)
{
    RegisterEditDialogs();
    Headless().Reset();
    auto ladder = LadderWithTags(10000);
    std::unique_ptr<CRungElement> ownedCoil = MakeRungElement(1003, TWinPoint(1, 0));
    CRungElement* coil = ownedCoil.get();
    coil->SetOperand(0, "PUMP");
    ladder->GetCurrentRung()->AddRungElement(std::move(ownedCoil));
    ladder->SetCurrentInPos(TWinPoint(1, 0));
    double seconds = 0;
    Headless().ExpectModal("EditCoil", [&](TForm& form) {
        auto& dialog = static_cast<TEditCoil&>(form);
        TUserInput::Focus(*dialog.TxtCoilTag);
        dialog.TxtCoilTag->SetSelStart(int(dialog.TxtCoilTag->Text().size()));
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            step(dialog);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        TUserInput::Key(dialog, VK_ESCAPE);
    });
    ladder->GetCurrentRung()->EditObject(nullptr, coil, ladder->GetSymbolTable(), ladder.get());
    ReportAgainstGoal(state, seconds, kEditDialogGoalSeconds);
}

void BM_TagFieldKeystroke(benchmark::State& state)
{
    bool typed = false;
    InOpenDialog(state, [&typed, &state](TEditCoil& dialog) {
        // "PUMPX" names no tag; the backspace brings PUMP's number and comment back.
        TUserInput::Char(dialog, typed ? '\b' : 'X');
        typed = !typed;
        if (!typed && dialog.TxtCoilAllocationNumber->Text() != "M0100")
            state.SkipWithError("the allocation number did not follow the tag");
    });
}
BENCHMARK(BM_TagFieldKeystroke)->Unit(benchmark::kMicrosecond);

void BM_LeavingTheFields(benchmark::State& state)
{
    bool onTag = true;
    InOpenDialog(state, [&onTag](TEditCoil& dialog) {
        // Each move leaves one field: the tag field's check, then the allocation field's.
        TUserInput::Focus(onTag ? static_cast<TWinControl&>(*dialog.TxtCoilAllocationNumber) : *dialog.TxtCoilTag);
        onTag = !onTag;
    });
}
BENCHMARK(BM_LeavingTheFields)->Unit(benchmark::kMicrosecond);

} // namespace
