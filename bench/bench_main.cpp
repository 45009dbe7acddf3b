// The benchmark program's start: the element classes installed as the program has them (a
// benchmark installs what else it drives), then the benchmarks the command line names, or the one
// action a fresh process was started for.
#include <benchmark/benchmark.h>

#include "app/start_up.h"

#include "fresh_process_bench_support.h"

int main(int argc, char** argv)
{
    InstallElementClasses();
    // A fresh process started by a benchmark for one action of the user's.
    if (int status = 0; RunFreshProcessAction(argc, argv, status))
        return status;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
