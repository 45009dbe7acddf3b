#pragma once
// The benchmark program started again as a fresh process that does one user's action once and
// ends (fresh_process_bench.cpp): main() hands such a start here before the benchmarks.

// True when the command line asks for a fresh process's action ("--fresh-process ..."); `status`
// is then the process's exit status.
bool RunFreshProcessAction(int argc, char** argv, int& status);
