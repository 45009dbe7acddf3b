// The libFuzzer driver of the fuzz targets: VARNOLT_FUZZ_TARGET names the target ("list" prints
// their names). When
// VARNOLT_FUZZ_SEEDS names a folder, the target's seeds are written there first, as the corpus
// to start from.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/start_up.h"
#include "fuzz_target.h"

namespace {
const fuzz::TTarget* g_target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The element classes, as the program has them; a target installs what else it drives.
    InstallElementClasses();
    const char* name = std::getenv("VARNOLT_FUZZ_TARGET");
    if (name && std::string(name) == "list") {
        for (const fuzz::TTarget& t : fuzz::Targets())
            std::printf("%s\n", t.name);
        std::exit(0);
    }
    g_target = name ? fuzz::Find(name) : nullptr;
    if (!g_target) {
        std::fprintf(stderr, "VARNOLT_FUZZ_TARGET must name one of:");
        for (const fuzz::TTarget& t : fuzz::Targets())
            std::fprintf(stderr, " %s", t.name);
        std::fprintf(stderr, "\n");
        std::exit(2);
    }
    if (const char* seeds = std::getenv("VARNOLT_FUZZ_SEEDS")) {
        std::filesystem::create_directories(seeds);
        int n = 0;
        for (const fuzz::TBytes& seed : g_target->seeds()) {
            const std::string path = std::string(seeds) + "/seed-" + std::to_string(n++);
            fuzz::WriteFile(path, seed.data(), seed.size());
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_target->run(data, size);
    return 0;
}
