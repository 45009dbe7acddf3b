// Recognising and checking the largest code file of each family, as opening a code file or an
// upload does before anything is decoded: every family's reader asked in turn.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "editor/code_file_open.h"
#include "elements/mnemonic.h"
#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_models.h"
#include "families/sorbel/sorbel.h"
#include "families/tesrin/tesrin.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"

namespace {

// `pairs` LOD/OUT pairs and END, ten pairs a rung, written as the code file.
CByteArray BenchCodeFile(std::unique_ptr<CPlc> plc, int pairs, const char* input, const char* output)
{
    // The settings path lies under /nonexistent, so the image does not depend on a settings file
    // of the machine it runs on.
    CLadder ladder(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-bench.ini")));
    ladder.SetPlc(std::move(plc));
    ladder.InitializeFunctionAreaSettings();
    // Rounds up, so a remainder gets a rung of its own: 506 pairs give 51 rungs, the last with 6
    // pairs.
    const int rungs = (pairs + 9) / 10;
    for (int r = 0; r < rungs; ++r) {
        // The ladder already has its first rung, so one is appended from the second on.
        if (r > 0)
            ladder.AppendRung();
        auto* list = new CMnemonicList;
        for (int k = r * 10; k < std::min(pairs, r * 10 + 10); ++k) {
            // The last digit runs from 0 to 7 and then repeats: with input "I000", pair 11 reads
            // I0003.
            list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "LOD", input + std::to_string(k % 8), ' '));
            list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "OUT", output + std::to_string(k % 8), ' '));
        }
        // END goes into the last rung alone, after its pairs.
        if (r + 1 == rungs)
            list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "END", "", ' '));
        // The rung takes ownership of the list here.
        ladder.ItemAt(r)->SetMnemonicList(std::unique_ptr<CMnemonicList>(list));
    }
    ladder.AssignMachineCode(false);
    CByteArray image, tail;
    long size = 0;
    ladder.BuildCodeImage(image, tail, size, false);
    // The file is the image, then the tail, then 0xFF up to the size that BuildCodeImage reported.
    image.insert(image.end(), tail.begin(), tail.end());
    image.resize(static_cast<std::size_t>(size), 0xFF);
    return image;
}

// The family numbers are those of kNames and of the DenseRange below. A new family needs a case
// here, a name there and a wider range, as any number not listed falls to the Kvx case.
CByteArray LargestOf(int family)
{
    switch (family) {
    case 0:
        return BenchCodeFile(NewNorvet(), 506, "I000", "Q000");
    case 1: {
        std::unique_ptr<CTesrin> plc = NewTesrin();
        // The extension type is set while the pointer still has its own type, before it is handed
        // over as a CPlc.
        plc->SetPLCExtensionType(CTesrin::Lumivex40);
        return BenchCodeFile(std::move(plc), 2599, "I", "Q");
    }
    case 2:
        return BenchCodeFile(NewSorbel(), 7999, "I000", "Q000");
    default: {
        // A Kvx file of the largest capacity, which only comes from elsewhere.
        CByteArray image = BenchCodeFile(NewJorvanD(), 4036, "I", "Q");
        // The order matters: the file is first padded to its full length, then its size is set,
        // and the check code comes last, when the other bytes are final.
        image.resize(32768, 0xFF);
        std::unique_ptr<CPlc> plc(NewJorvanD());
        CByteArray none;
        plc->SetCodeFileSize(image, 32768);
        plc->SetCrccOrSumcheckCode(image, none, 32768);
        return image;
    }
    }
}

void BM_IdentifyLargestCodeFile(benchmark::State& state)
{
    static const char* const kNames[] = {"Norvet", "Lumivex-40", "Dravon", "Kvx"};
    const CByteArray image = LargestOf(static_cast<int>(state.range(0)));
    state.SetLabel(kNames[state.range(0)]);
    for (auto _ : state) {
        const TCodeImageProbe probe = IdentifyCodeImage(image);
        // Any verdict but Whole ends the run, because the time of a refused image would not be
        // that of a full check.
        if (probe.verdict != TCodeImageVerdict::Whole) {
            state.SkipWithError("the largest code file was not taken as whole");
            break;
        }
        benchmark::DoNotOptimize(probe.model.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
    state.counters["file_bytes"] = static_cast<double>(image.size());
}
BENCHMARK(BM_IdentifyLargestCodeFile)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
