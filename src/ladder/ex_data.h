#pragma once
// CExData: the expansion data-register settings of a program: two preset ranges, each a block of
// data registers with preset values and optional initializing and backup relays.
#include <cstdint>
#include <vector>

#include "foundation/arrays.h"

class TFile;

struct TExDataRange {
    bool enabled = false;
    uint32_t dataRegister = 2000;
    uint32_t quantity = 0;
    bool useInitializingRelay = false;
    uint32_t initializingRelay = 0xFFFFFFFF;
    bool useBackupRelay = false;
    uint32_t backupRelay = 0xFFFFFFFF;
    std::vector<uint16_t> presets;

    // The preset of register i (0 past the stored values).
    uint16_t Preset(uint32_t i) const { return i < presets.size() ? presets[i] : 0; }
};

class CExData {
public:
    CExData() = default;
    // A copy starts unchanged.
    CExData(const CExData& other) : ranges_{other.ranges_[0], other.ranges_[1]} {}
    CExData& operator=(const CExData&) = default;

    TExDataRange& Range(int i) { return ranges_[i == 0 ? 0 : 1]; }
    const TExDataRange& Range(int i) const;   // the tests' own
    bool InUse() const { return ranges_[0].enabled || ranges_[1].enabled; }
    // Set when the settings were edited, cleared once a conversion has taken them into the code.
    bool IsChanged() const { return changed_; }
    void SetChanged(bool changed) { changed_ = changed; }

    // 17 + 2 x (quantity 1 + quantity 2): the block the files carry, whatever the enabled flags.
    // 32 bits, so that a caller can refuse what does not fit a 16-bit size field.
    uint32_t BlockSize() const;

    // Ranges and presets after the block size, which the caller has read. False on a short read or
    // a quantity larger than the bytes left (nothing is allocated for it).
    bool ReadStream(TFile& file);
    // The block size and both ranges. False on a failed write or a block too large for its size field.
    bool WriteStream(TFile& file) const;
    // The code-image block: flags, the two ranges as 16-bit values, the preset words.
    void AppendCodeBlock(CByteArray& image) const;

private:
    TExDataRange ranges_[2];
    bool changed_ = false;
};
