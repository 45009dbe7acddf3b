/*
 * Moves the two preset ranges between a binary stream and a code image. Reader and writer share
 * one layout, seven 32-bit values and then the presets for each range in turn, so a change to one
 * must be made in the other. The code image instead puts both range headers before the presets.
 */
#include "ladder/ex_data.h"

#include "foundation/file_stream.h"
#include "platform/system/file.h"

uint32_t CExData::BlockSize() const
{
    return 17u + 2u * (ranges_[0].quantity + ranges_[1].quantity);
}

bool CExData::ReadStream(TFile& file)
{
    // Values go straight into the ranges, so a failed read leaves those already stored.
    for (TExDataRange& r : ranges_) {
        uint32_t v[7];
        for (uint32_t& x : v)
            if (!ReadStreamLong(x, file))
                return false;
        r.enabled = v[0] != 0;
        r.dataRegister = v[1];
        r.quantity = v[2];
        r.useInitializingRelay = v[3] != 0;
        r.initializingRelay = v[4];
        r.useBackupRelay = v[5] != 0;
        r.backupRelay = v[6];
        // The quantity comes from the file, so it is checked, at two bytes a preset, before memory
        // is allocated for it.
        if (!CountFits(r.quantity, 2, file))
            return false;
        r.presets.assign(r.quantity, 0);
        for (uint16_t& w : r.presets)
            if (!ReadStreamShort(w, file))
                return false;
    }
    return true;
}

bool CExData::WriteStream(TFile& file) const
{
    // Summed in 64 bits so that large quantities cannot wrap past the test: 32759 presets give
    // 65535 and fit, 32760 are refused.
    uint64_t size = 17u + 2ull * (static_cast<uint64_t>(ranges_[0].quantity) + ranges_[1].quantity);
    if (size > 0xFFFF)
        return false;
    bool ok = WriteStreamShort(static_cast<uint16_t>(size), file);
    for (const TExDataRange& r : ranges_) {
        ok = ok && WriteStreamLong(uint32_t{r.enabled ? 1u : 0u}, file) && WriteStreamLong(r.dataRegister, file) &&
             WriteStreamLong(r.quantity, file) && WriteStreamLong(uint32_t{r.useInitializingRelay ? 1u : 0u}, file) &&
             WriteStreamLong(r.initializingRelay, file) && WriteStreamLong(uint32_t{r.useBackupRelay ? 1u : 0u}, file) &&
             WriteStreamLong(r.backupRelay, file);
        for (uint32_t i = 0; ok && i < r.quantity; ++i)
            ok = WriteStreamShort(r.Preset(i), file);
    }
    return ok;
}

void CExData::AppendCodeBlock(CByteArray& image) const
{
    auto put16 = [&image](uint32_t v) {
        image.push_back(static_cast<uint8_t>(v & 0xFF));
        image.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    };
    image.push_back(static_cast<uint8_t>((ranges_[0].enabled ? 2 : 0) | (ranges_[1].enabled ? 1 : 0)));
    for (const TExDataRange& r : ranges_) {
        if (!r.enabled) {
            // Eight bytes stand in for the four 16-bit values, keeping later offsets fixed. The
            // presets of a disabled range are still written below.
            image.insert(image.end(), 8, 0xFF);
            continue;
        }
        put16(r.dataRegister);
        put16(2 * r.quantity);
        // Only the low 16 bits go out, so an unset relay, 0xFFFFFFFF, becomes 0xFFFF.
        put16(r.initializingRelay);
        put16(r.backupRelay);
    }
    for (const TExDataRange& r : ranges_)
        for (uint32_t i = 0; i < r.quantity; ++i)
            put16(r.Preset(i));
}
