// OK of a transmit dialog holding 256 items on a 2,000-rung program with 200 transmit and receive
// instructions: the list checks, the data length and the scan of every D2 through the tag table
// for a clash of device numbers. Goal: within 16 ms (one frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "dialogs/edit/edit_dialogs.h"
#include "dialogs/edit/nvt_edit13.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "families/norvet/norvet_models.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/system/message_box.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"

#include "goal_bench_support.h"
#include "program_bench_support.h"
#include "support/scripted_message_boxes.h"

namespace {

constexpr int kLinkInstructions = 200;
constexpr int kOtherTags = 10000;

// Rung 0 holds the TXD being edited; every tenth rung after it a TXD or RXD whose D2 is a tag;
// the others a contact and a coil.
std::unique_ptr<CLadder> LinkProgram(CRungElement*& edited)
{
    auto ladder = std::make_unique<CLadder>();
    ladder->SetPlc(NewHalvic());
    CSymbolTable* symbols = ladder->GetSymbolTable();
    char tag[32], number[16];
    for (int i = 0; i < kOtherTags; ++i) {
        std::snprintf(tag, sizeof tag, "TAG%05d", i);
        std::snprintf(number, sizeof number, "R%04d", i % 1000);
        symbols->Add(tag, "a tag of the plant", number);
    }
    std::unique_ptr<CRungElement> ownedEdited = MakeRungElement(1090, TWinPoint(1, 0));
    edited = ownedEdited.get();
    edited->SetOperand(2, "M0001");
    edited->SetOperand(3, "D0050");
    // The most a list holds: 199 bytes, one BCC and skips, so that the 200-byte limit passes.
    for (int i = 0; i < 256; ++i)
        edited->SetCommunicationData(i, i < 199 ? "'41'" : i == 199 ? "[BCC XA2 01]" : "#SKIP 01#");
    ladder->GetCurrentRung()->AddRungElement(std::move(ownedEdited));
    ladder->SetCurrentInPos(TWinPoint(1, 0));

    int links = 0;
    for (int r = 1; r < kBenchProgramRungs; ++r) {
        ladder->AppendRung();
        CRung* rung = ladder->ItemAt(r);
        if (r % 10 == 0 && links < kLinkInstructions) {
            std::unique_ptr<CRungElement> ownedLink = MakeRungElement(links % 2 ? 1091 : 1090, TWinPoint(1, 0));
            CRungElement* link = ownedLink.get();
            std::snprintf(tag, sizeof tag, "LINK%03d", links);
            std::snprintf(number, sizeof number, "D%04d", 100 + 4 * links);
            symbols->Add(tag, "link status", number);
            link->SetOperand(3, tag);
            rung->AddRungElement(std::move(ownedLink));
            ++links;
            continue;
        }
        std::unique_ptr<CRungElement> ownedContact = MakeRungElement(1001, TWinPoint(0, 0));
        CRungElement* contact = ownedContact.get();
        contact->SetOperand(0, "X0001");
        rung->AddRungElement(std::move(ownedContact));
    }
    ladder->SetCurrentRung(0);
    return ladder;
}

void BM_TransmitDialogOk(benchmark::State& state)
{
    RegisterEditDialogs();
    Headless().Reset();
    TScriptedMessageBoxes boxes;
    CRungElement* edited = nullptr;
    auto ladder = LinkProgram(edited);
    double seconds = 0;
    for (auto _ : state) {
        bool closed = false;
        Headless().ExpectModal("NvtEdit13", [&](TForm& form) {
            auto& dialog = static_cast<TNvtEdit13&>(form);
            const auto start = std::chrono::steady_clock::now();
            TUserInput::Click(*dialog.CmdOK);
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(took);
            seconds += took;
            closed = dialog.ModalEnded();
            if (!closed)
                TUserInput::Key(dialog, VK_ESCAPE);
        });
        ladder->GetCurrentRung()->EditObject(nullptr, edited, ladder->GetSymbolTable(), ladder.get());
        if (!closed || boxes.Count() > 0) {
            state.SkipWithError("the dialog refused OK");
            break;
        }
    }
    ReportAgainstGoal(state, seconds, kFrameGoalSeconds);
}
BENCHMARK(BM_TransmitDialogOk)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
