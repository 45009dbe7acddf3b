#pragma once
// Opening a file of another editor, as the import benchmarks measure it: a new document of the
// model reads the file of that kind once per iteration.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "plc/plc.h"

// `makePlc` makes the model's PLC, which the document takes; the benchmark is skipped when the
// file is refused or its `rungs` rungs are not all read. The goal is reported in milliseconds.
template <class TMakePlc>
void MeasureImport(benchmark::State& state, const std::string& ini, TMakePlc makePlc, int kind,
                   const std::string& file, int rungs, double goalMs)
{
    for (auto _ : state) {
        auto doc = std::make_unique<CLadder>(std::make_unique<CRungParameters>(ini));
        doc->SetPlc(makePlc());
        doc->InitializeFunctionAreaSettings();
        if (!doc->ReadLadderFile(kind, file)) {
            state.SkipWithError("the generated file was refused");
            break;
        }
        if (doc->GetItemsInContainer() != rungs) {
            state.SkipWithError("the rungs were not all read");
            break;
        }
        benchmark::DoNotOptimize(doc->GetSymbolTable());
    }
    state.counters["ms_goal"] = goalMs;
}
