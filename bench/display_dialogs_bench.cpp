// OK in the DISP and DGRD dialogs on a 2,000-rung program that holds 8 DISP and 16 DGRD near its
// end: one whole edit as the user makes it (open, OK, close), where OK counts the instruction over
// every active rung. Goal: within one frame (16 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/edit/edit_dialogs.h"
#include "dialogs/edit/nvt_edit07.h"
#include "dialogs/edit/nvt_edit08.h"
#include "elements/basic/element_factory.h"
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


void AddToRung(CLadder& ladder, int coilType, TWinPoint at, const std::vector<std::string>& operands)
{
    std::unique_ptr<CRungElement> ownedE = MakeRungElement(coilType, at);
    CRungElement* e = ownedE.get();
    for (std::size_t i = 0; i < operands.size(); ++i)
        e->SetOperand(int(i), operands[i]);
    ladder.GetCurrentRung()->AddRungElement(std::move(ownedE));
}

CRungElement* FindIn(const CRung& rung, int coilType)
{
    for (int k = 0; k < rung.GetItemsInContainer(); ++k)
        if (rung[k]->GetCoilType() == coilType)
            return rung[k];
    return nullptr;
}

// Contacts and coils in every rung, then 8 DISP and 16 DGRD in the last rungs, each alone.
// Answers the last DISP and the last DGRD.
std::unique_ptr<CLadder> MakeProgram(CRungElement*& lastDisplay, CRungElement*& lastRead)
{
    auto ladder = std::make_unique<CLadder>();
    ladder->SetPlc(NewNorvet());
    ladder->GetSymbolTable()->Add("COUNT", "shown value", "D0001");
    const int plain = kBenchProgramRungs - 24;
    for (int r = 0; r < kBenchProgramRungs; ++r) {
        if (r > 0) {
            ladder->AppendRung();
            ladder->SetCurrentRung(static_cast<unsigned short>(r));
        }
        if (r < plain) {
            AddToRung(*ladder, 1001, TWinPoint(0, 0), {"I0001"});
            AddToRung(*ladder, 1002, TWinPoint(1, 0), {"M0002"});
            AddToRung(*ladder, 1003, TWinPoint(2, 0), {"Q0003"});
        } else if (r < plain + 8) {
            AddToRung(*ladder, 1078, TWinPoint(1, 0), {"BCD4", "COUNT", "Q0000", "L   L"});
        } else {
            AddToRung(*ladder, 1079, TWinPoint(1, 0), {"BCD4", "I0000", "Q0004", "D0002"});
        }
    }
    lastDisplay = FindIn(*ladder->ItemAt(plain + 7), 1078);
    lastRead = FindIn(*ladder->ItemAt(kBenchProgramRungs - 1), 1079);
    return ladder;
}

// Edits the element as the user does, once per iteration; skips when OK is refused.
void EditAndConfirm(benchmark::State& state, int coilType, const std::string& form)
{
    RegisterEditDialogs();
    Headless().Reset();
    TScriptedMessageBoxes boxes;
    CRungElement* display = nullptr;
    CRungElement* read = nullptr;
    auto ladder = MakeProgram(display, read);
    CRungElement* element = coilType == 1078 ? display : read;
    const unsigned short rung = static_cast<unsigned short>(coilType == 1078 ? kBenchProgramRungs - 17 : kBenchProgramRungs - 1);
    ladder->SetCurrentRung(rung);
    ladder->SetCurrentInPos(element->GetInPos());
    double seconds = 0;
    for (auto _ : state) {
        Headless().ExpectModal(form, [](TForm& dialog) {
            TUserInput::Click(*dialog.Find<TBitBtn>("CmdOK"));
        });
        const auto start = std::chrono::steady_clock::now();
        const unsigned short code =
            ladder->GetCurrentRung()->EditObject(nullptr, element, ladder->GetSymbolTable(), ladder.get());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (code != coilType || boxes.Count() != 0) {
            state.SkipWithError("OK was refused");
            break;
        }
    }
    ReportAgainstGoal(state, seconds, kFrameGoalSeconds);
}

void BM_DisplayOkOn2000Rungs(benchmark::State& state)
{
    EditAndConfirm(state, 1078, "NvtEdit07");
}
BENCHMARK(BM_DisplayOkOn2000Rungs)->Unit(benchmark::kMillisecond);

void BM_DigitalReadOkOn2000Rungs(benchmark::State& state)
{
    EditAndConfirm(state, 1079, "NvtEdit08");
}
BENCHMARK(BM_DigitalReadOkOn2000Rungs)->Unit(benchmark::kMillisecond);

} // namespace
