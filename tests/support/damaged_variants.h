#pragma once
// Damaged copies of a whole file for the open-everything tests of the importers: every
// truncation (each byte up to `denseUpTo`, then every `sparseStep`-th), then `mutations` copies
// with one to three bytes or little-endian words overwritten, the words taken from `extremes`.
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// The open-everything runs are long under the sanitizers: each is split into this many slices,
// variant i going to slice i % kDamagedSlices, instantiated as "Slow/..." so that the test run
// spreads them over shards of their own (tests/CMakeLists.txt). Every variant is still opened.
constexpr int kDamagedSlices = 8;

inline std::vector<std::vector<uint8_t>> DamagedVariants(const std::vector<uint8_t>& whole,
                                                         const std::vector<uint16_t>& extremes, std::mt19937& random,
                                                         int mutations = 700,
                                                         std::size_t denseUpTo = static_cast<std::size_t>(-1),
                                                         std::size_t sparseStep = 1)
{
    std::vector<std::vector<uint8_t>> variants;
    for (std::size_t keep = 0; keep < whole.size(); keep += (keep < denseUpTo ? 1 : sparseStep))
        variants.emplace_back(whole.begin(), whole.begin() + static_cast<long>(keep));
    for (int m = 0; m < mutations; ++m) {
        std::vector<uint8_t> v = whole;
        const int steps = 1 + static_cast<int>(random() % 3);
        for (int s = 0; s < steps; ++s) {
            const std::size_t at = random() % (v.size() - 1);
            if (random() % 2) {
                v[at] = static_cast<uint8_t>(random());
            } else {
                const uint16_t value = extremes[random() % extremes.size()];
                v[at] = static_cast<uint8_t>(value);
                v[at + 1] = static_cast<uint8_t>(value >> 8);
            }
        }
        variants.push_back(v);
    }
    return variants;
}
