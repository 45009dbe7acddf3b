// Opening a large OSTRA 2.00 ladder file with its label file as a Norvet document: 2,000 rungs of
// a contact, a timer or TXD, lines and an output; 100 TXD/RXD blocks; 2,000 labels.
// Goal: under 250 ms optimised.
#include <benchmark/benchmark.h>

#include <memory>

#include "families/norvet/norvet_models.h"
#include "families/norvet/ostra_file_builder.h"
#include "ladder/ladder.h"
#include "support/temp_folder.h"

#include "import_bench_support.h"
#include "program_bench_support.h"

namespace {

using namespace ostra_test;

// Goes with the r % 20 step in WriteFiles: over 2,000 rungs, r / 20 runs from 0 to 99, the same
// numbers the block loop hands out.
constexpr int kBlocks = 100;
constexpr int kLabels = 2000;

void WriteFiles(const TTempFolder& folder)
{
    TOstraFile f(true);
    for (int r = 0; r < kBenchProgramRungs; ++r) {
        // The number wraps at 256, so rung 256 gets the same one as rung 0.
        std::vector<std::pair<int, TOstraCell>> cells = {{0, Cell(2, KindCode(1), static_cast<uint16_t>(r % 256))}};
        if (r % 20 == 0) {
            cells.push_back({1, Cell(19, KindCode(73), static_cast<uint16_t>(r / 20))});
            cells.push_back({2, Cell(19, 0, 0x1203)});
            cells.push_back({3, Cell(7, 0, 100)});
        } else {
            cells.push_back({1, Cell(19, KindCode(18, r % 64), 50)});
            // Places 2 to 7 are filled so that nothing is left open between the cell at 1 and the
            // output at 8.
            for (int c = 2; c <= 7; ++c)
                cells.push_back({c, Cell(0, KindCode(15))});
            cells.push_back({8, Cell(3, KindCode(3), static_cast<uint16_t>(r % 256))});
        }
        f.Line(cells);
    }
    // In each part the second number is half the count of its bytes: 4 for the eight bytes that
    // spell DATA.
    for (int b = 0; b < kBlocks; ++b)
        f.TxdRxdBlock(static_cast<unsigned>(b), {{0, 1, {0, 0x11}}, {1, 4, {0, 'D', 0, 'A', 0, 'T', 0, 'A'}},
                                                 {3, 2, {0x02, 0x64, 0x05, 0x12}}});
    TTempFolder::WriteBytes(folder.File("big.ldr"), f.Bytes());
    TLabelFile labels;
    // The group cycles through seven values while the number keeps rising, so no two labels share
    // a number.
    for (int i = 0; i < kLabels; ++i)
        labels.Add(static_cast<TLabelFile::TGroup>(i % 7), static_cast<uint16_t>(i), "LABEL COMMENT NUMBER");
    TTempFolder::WriteBytes(folder.File("big.LAB"), labels.Bytes());
}

void BM_OpenOstra200WithLabels(benchmark::State& state)
{
    // Written once, before MeasureImport is called, so that making the files is no part of the
    // import's time.
    TTempFolder folder;
    WriteFiles(folder);
    MeasureImport(
        state, folder.File("bench.ini"), [] { return NewNorvet(); }, lftOstra200, folder.File("big.ldr"),
        kBenchProgramRungs, 250);
}
BENCHMARK(BM_OpenOstra200WithLabels)->Unit(benchmark::kMillisecond);

} // namespace
