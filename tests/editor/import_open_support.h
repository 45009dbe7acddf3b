#pragma once
// Every damaged copy of an importer's files opened through File Open over a changed document:
// each opens a window (with at most one note: its label file was cut, or it was read only in part,
// each naming the file) or is refused with one message naming the file, and the changed document
// and the rail stay as they were.
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "editor_fixture.h"

namespace editor_test {

using TFileBytes = std::vector<uint8_t>;

// One file of the run: the ladder file opened and its bytes; with `mutateLabels` the label file
// beside it ("lab.LAB") is the one cut and changed.
struct TDamagedImport {
    const char* ladder;
    TFileBytes ladderBytes;
    bool mutateLabels;
};

// The damaged copies of a whole file.
using TDamagedCopies = std::function<std::vector<TFileBytes>(const TFileBytes& whole, std::mt19937& random)>;

class ImportOpenTest : public EditorTest {
protected:
    // Runs the files in turn, `labels` being the whole label file, and expects some copies to open
    // and some to be refused. The copies are numbered across the files, and only those whose
    // number is `slice` modulo `slices` are opened: the test is split into slices run apart.
    void OpenEveryDamagedCopy(const std::vector<TDamagedImport>& files, const TFileBytes& labels,
                              const TDamagedCopies& copies, int slice = 0, int slices = 1);
};

} // namespace editor_test
