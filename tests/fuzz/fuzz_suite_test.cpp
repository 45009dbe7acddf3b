// Every fuzz target over its seeds and a fixed number of deterministic mutations of them, so each
// reader of untrusted input is held to its properties on every change without libFuzzer.
#include <gtest/gtest.h>

#include <random>

#include "fuzz_target.h"

namespace {

// Counts mutated inputs only; the seeds and the empty input run in addition to these.
constexpr int kMutationsPerTarget = 400;

// ADD_FAILURE records the failure and returns, so a target carries on after a failed check and
// must guard its own later steps.
void FailTest(const char* target, const std::string& what) { ADD_FAILURE() << target << ": " << what; }

// Values that sit on the limits a reader tests: counts, lengths, coordinates.
const uint32_t kEdges[] = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x100, 0x3FF, 0x400, 0x7FFF, 0x8000, 0xFFFF, 0x10000, 0x7FFFFFFF, 0xFFFFFFFF};

// Applies one to four random edits, each to the result of the one before. The seed list must not
// be empty, because the splice takes a remainder by its size. An empty input can grow only by
// insertion or splicing; the other edits leave it empty.
fuzz::TBytes Mutate(fuzz::TBytes bytes, const std::vector<fuzz::TBytes>& seeds, std::mt19937& random)
{
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int s = 0; s < steps; ++s) {
        // Gives an index below the current size, or 0 when there are no bytes. The size is read at
        // each call, so it follows earlier edits.
        auto at = [&]() { return bytes.empty() ? std::size_t{0} : random() % bytes.size(); };
        switch (random() % 8) {
        case 0:
            if (!bytes.empty())
                bytes[at()] ^= static_cast<uint8_t>(1u << (random() % 8));
            break;
        case 1:
            if (!bytes.empty())
                bytes[at()] = random() % 2 ? 0x00 : 0xFF;
            break;
        case 2: {
            const std::size_t where = bytes.empty() ? 0 : at();
            bytes.insert(bytes.begin() + static_cast<long>(where), 1 + random() % 8, static_cast<uint8_t>(random()));
            break;
        }
        case 3:
            if (!bytes.empty()) {
                const std::size_t from = at();
                // Clamped to what is left: in 10 bytes, starting from 8, at most 2 are erased.
                const std::size_t n = std::min<std::size_t>(bytes.size() - from, 1 + random() % 16);
                bytes.erase(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + n));
            }
            break;
        case 4:
            // The new length is below the old one, so at least one byte goes unless the input is
            // already empty.
            bytes.resize(bytes.empty() ? 0 : at());
            break;
        case 5:
            if (bytes.size() >= 4) {
                // The start is at most size minus 4, so even the four-byte width fits; with
                // exactly 4 bytes it is 0.
                const std::size_t where = random() % (bytes.size() - 3);
                const uint32_t v = kEdges[random() % std::size(kEdges)];
                const int width = random() % 2 ? 2 : 4;
                // Writes the low byte first: 0x3FF in two bytes becomes FF 03. A value wider than
                // the field loses its upper part, so 0x10000 in two bytes becomes 00 00.
                for (int i = 0; i < width; ++i)
                    bytes[where + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
            }
            break;
        case 6:
            if (!bytes.empty()) {
                const std::size_t from = at();
                const std::size_t n = std::min<std::size_t>(bytes.size() - from, 1 + random() % 32);
                // Copied out first, because a vector may not insert a range of its own elements
                // into itself.
                const fuzz::TBytes chunk(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + n));
                bytes.insert(bytes.begin() + static_cast<long>(at()), chunk.begin(), chunk.end());
            }
            break;
        default: {
            // The head of this input spliced to the tail of another seed.
            const fuzz::TBytes& other = seeds[random() % seeds.size()];
            const std::size_t keep = bytes.empty() ? 0 : at();
            const std::size_t from = other.empty() ? 0 : random() % other.size();
            bytes.resize(keep);
            bytes.insert(bytes.end(), other.begin() + static_cast<long>(from), other.end());
            break;
        }
        }
    }
    return bytes;
}

class FuzzTargets : public ::testing::TestWithParam<std::string> {
protected:
    // The handler is set only while a test runs, so each failed check is charged to the target
    // under test.
    void SetUp() override { fuzz::SetFailureHandler(FailTest); }
    void TearDown() override { fuzz::SetFailureHandler(nullptr); }
};

// Called when gtest registers the parameterised tests, after static initialisation, so targets
// registered by other source files are already in the list.
std::vector<std::string> TargetNames()
{
    std::vector<std::string> names;
    for (const fuzz::TTarget& t : fuzz::Targets())
        names.emplace_back(t.name);
    return names;
}

} // namespace

TEST_P(FuzzTargets, SeedsAndDeterministicMutationsKeepTheirProperties)
{
    const fuzz::TTarget* target = fuzz::Find(GetParam());
    ASSERT_NE(nullptr, target);
    const std::vector<fuzz::TBytes> seeds = target->seeds();
    ASSERT_FALSE(seeds.empty());
    for (const fuzz::TBytes& seed : seeds)
        target->run(seed.data(), seed.size());
    // Targets must accept a null pointer with size 0.
    target->run(nullptr, 0);
    // Seeded from the target's name and not from the clock, so a failing mutation can be reached
    // again by its index.
    std::mt19937 random(static_cast<uint32_t>(std::hash<std::string>()(GetParam()) & 0xFFFFFFFF));
    // Stops at the first failure, so one broken property does not flood the report.
    for (int i = 0; i < kMutationsPerTarget && !HasFailure(); ++i) {
        const fuzz::TBytes input = Mutate(seeds[random() % seeds.size()], seeds, random);
        target->run(input.data(), input.size());
        if (HasFailure())
            ADD_FAILURE() << "mutation " << i << " of " << input.size() << " bytes";
    }
}

// The target's name becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Readers, FuzzTargets, ::testing::ValuesIn(TargetNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
