// The way back: decoding the largest Norvet program and laying it out, and parsing and laying
// out a generated instruction list of 2,000 rungs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "conversion/mnemonic_parser.h"
#include "support/norvet_decoding.h"
#include "conversion/tree_layout.h"
#include "elements/basic/element_factory.h"
#include "elements/mnemonic.h"
#include "families/norvet/norvet_decoder.h"
#include "families/norvet/norvet_models.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/rung.h"
#include "norvet_code_bench_support.h"
#include "norvet_list_bench_support.h"

namespace {

// A program that fills the Norvet's code area: rungs of contacts, blocks, a timer and outputs.
CByteArray LargestNorvetImage()
{
    // The temporary model lives until the end of this statement, long enough to ask it for its
    // limit.
    const long limit = NewNorvet()->GetMaximumCodeFileSizeInByte();
    CByteArray code;
    // The rungs get two bytes less than the limit, which leaves room for the two 0xFF bytes that
    // close the image.
    AppendNorvetCodeRungs(code, limit - 2);
    code.push_back(0xFF);
    code.push_back(0xFF);
    return code;
}

// Takes a list through both steps of the way back, first to parse trees and then to rungs. A null
// stack means that the list did not parse, so it is reported and the trees are not touched.
void LayOut(const CMnemonicList& list, CPlc* plc, benchmark::State& state)
{
    CErrorList errors;
    CRungParameters parameters;
    auto stack = MnemonicToParseTree(plc, list, &errors, -1, nullptr);
    if (!stack) {
        state.SkipWithError("the list did not parse");
        return;
    }
    auto rungs = RungsFromParseTrees(*stack, plc, &parameters);
    // Keeps the optimizer from dropping the rungs, which nothing else reads.
    benchmark::DoNotOptimize(rungs.data());
}

void BM_DecodeAndLayOutLargestNorvetProgram(benchmark::State& state)
{
    RegisterElementFactory();
    std::unique_ptr<CPlc> plc(NewNorvet());
    const CByteArray code = LargestNorvetImage();
    // The list is decoded anew on each pass, so decoding and layout are both in the measured time.
    for (auto _ : state) {
        auto list = DecodeNorvetImage(code, nullptr);
        LayOut(*list, plc.get(), state);
    }
    // The rate counts bytes of the code image, not of the decoded list, so it can be set beside
    // the image's size.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(code.size()));
}
BENCHMARK(BM_DecodeAndLayOutLargestNorvetProgram)->Unit(benchmark::kMillisecond);

void BM_DecodeLargestNorvetProgram(benchmark::State& state)
{
    // This is the same image as in the benchmark above, so the difference between the two times is
    // roughly the cost of parsing and layout.
    const CByteArray code = LargestNorvetImage();
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeNorvetImage(code, nullptr));
}
BENCHMARK(BM_DecodeLargestNorvetProgram)->Unit(benchmark::kMicrosecond);

void BM_ParseAndLayOut2000Rungs(benchmark::State& state)
{
    RegisterElementFactory();
    std::unique_ptr<CPlc> plc(NewNorvet());
    // The list is generated once, outside the timed loop. LayOut takes it as const, so one list
    // serves every pass.
    const auto list = GeneratedNorvetList(2000);
    for (auto _ : state)
        LayOut(*list, plc.get(), state);
}
BENCHMARK(BM_ParseAndLayOut2000Rungs)->Unit(benchmark::kMillisecond);

}  // namespace
