// Event dispatch through the headless form model: clicks, typed keys, setter events and timer ticks.
#include <benchmark/benchmark.h>

#include "platform/ui/actions.h"
#include "platform/ui/form.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"
#include "platform/ui/user_input.h"

namespace {

// Events per benchmark iteration; the click, key and setter runs multiply it by the iteration
// count to report items processed.
constexpr int kEvents = 100000;

// A dialog of the usual size: a few dozen fields, buttons and an action list.
struct BenchForm {
    TOwned<TForm> form = MakeOwned<TForm>(nullptr);
    TButton* button;
    TEdit* edit;
    long long count = 0;
    BenchForm() {
        // Edits sit 22 apart and are 21 high, so a gap of 1 stays between them; the last, Txt39,
        // starts at 858.
        for (int i = 0; i < 40; ++i) form->CreateControl<TEdit>(form.get(), "Txt" + std::to_string(i), 0, i * 22, 100, 21);
        auto* list = form->CreateComponent<TActionList>("Actions");
        // The twenty shortcuts run from Ctrl+A to Ctrl+T.
        for (int i = 0; i < 20; ++i) list->AddAction("Act" + std::to_string(i), "Action", ShortCut(TKeyCode('A' + i), ssCtrl));
        button = form->CreateControl<TButton>(form.get(), "CmdOK", 200, 0, 75, 25);
        // Both handlers hold this object's address, so a BenchForm has to stay where it was built
        // while its form can raise events.
        button->OnClick = [this](TComponent*) { ++count; };
        edit = form->Find<TEdit>("Txt0");
        edit->OnChange = [this](TComponent*) { ++count; };
        form->Show();
    }
};

void BM_DispatchClicks(benchmark::State& state) {
    BenchForm f;
    for (auto _ : state) {
        for (int i = 0; i < kEvents; ++i) TUserInput::Click(*f.button);
    }
    benchmark::DoNotOptimize(f.count);
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_DispatchClicks)->Unit(benchmark::kMillisecond);

void BM_DispatchTypedKeys(benchmark::State& state) {
    BenchForm f;
    // The keys below are sent to the form, not to the edit, so the focus has to be set first.
    TUserInput::Focus(*f.edit);
    for (auto _ : state) {
        f.edit->SetText("");
        for (int i = 0; i < kEvents; ++i) {
            // Emptying the edit every 64 keys keeps its text at 64 characters at most, so the cost
            // of a key does not grow over the 100,000. These extra SetText calls are not in the
            // items reported.
            if (i % 64 == 0) f.edit->SetText("");
            TUserInput::Char(*f.form, char('a' + i % 26));
        }
    }
    benchmark::DoNotOptimize(f.count);
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_DispatchTypedKeys)->Unit(benchmark::kMillisecond);

void BM_SetterEvents(benchmark::State& state) {
    BenchForm f;
    const std::string texts[2] = {"X001", "M100"};
    for (auto _ : state) {
        // Alternates the texts so that no call repeats the one before. kEvents is even, so an
        // iteration ends on M100 and the next starts with X001.
        for (int i = 0; i < kEvents; ++i) f.edit->SetText(texts[i & 1]);
    }
    benchmark::DoNotOptimize(f.count);
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_SetterEvents)->Unit(benchmark::kMillisecond);

void BM_TimerTicks(benchmark::State& state) {
    auto owner = MakeOwned<TForm>(nullptr);
    long long ticks = 0;
    for (int i = 0; i < 10; ++i) {
        auto* t = new TTimer(owner.get());
        t->SetInterval(10 + i);
        t->OnTimer = [&ticks](TComponent*) { ++ticks; };
    }
    for (auto _ : state) {
        // Time moves in whole steps of 1000, so an iteration can pass kEvents before it stops.
        // That is why the items reported are the ticks counted, not iterations times kEvents.
        long long before = ticks;
        while (ticks - before < kEvents) Headless().AdvanceTime(1000);
    }
    state.SetItemsProcessed(ticks);
}
BENCHMARK(BM_TimerTicks)->Unit(benchmark::kMillisecond);

}  // namespace
