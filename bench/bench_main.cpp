// The benchmark program's start: the element classes installed as the program has them (a
// benchmark installs what else it drives), then the benchmarks the command line names.
#include <benchmark/benchmark.h>

#include "app/start_up.h"

int main(int argc, char** argv)
{
    InstallElementClasses();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
