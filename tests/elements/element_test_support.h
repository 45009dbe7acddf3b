#pragma once
// Shared helpers of the element tests: temporary files, a plain element to exercise the base,
// display parameters without a settings file, and a short form of recorded drawing.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"
#include "platform/graphics/recording_device.h"
#include "platform/system/file.h"
#include "support/temp_folder.h"

namespace element_test {

// An element with the base behaviour throughout and an identity the test chooses.
class TProbeElement : public CRungElement {
public:
    explicit TProbeElement(TWinPoint position, uint16_t coilType = 1001) : CRungElement(position), coil_(coilType) {}
    TProbeElement(TWinPoint position, const std::string& operand, uint16_t coilType = 1001)
        : CRungElement(position, operand), coil_(coilType)
    {
    }
    std::string GetCoilName() const override { return "PROBE"; }
    std::string GetCoilDescription() const override { return "Probe"; }
    uint16_t GetCoilType() const override { return coil_; }
    int GetHelpId() const override { return 0; }

private:
    uint16_t coil_;
};

// Display parameters as a fresh installation has them, with a fixed character height.
CRungParameters DefaultParameters(const TTempFile& where, double characterHeight = 16.0);

// Each recorded operation as a short text: "L x1,y1-x2,y2", "R l,t-r,b", "T x,y text".
std::vector<std::string> Shapes(const TRecordingDevice& device);

// Element records in a file, and the bytes of records built by hand.
namespace record_bytes {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kVersion = 7;

inline bool Write(const CRungElement& element, const TTempFile& temp)
{
    TFile file(temp.Path(), fmCreate);
    return element.WriteStream(file);
}

// Reads the record; answers whether it succeeded and whether the whole file was taken.
inline bool Read(CRungElement& element, const TTempFile& temp, uint8_t version = kVersion, bool* whole = nullptr)
{
    TFile file(temp.Path(), fmOpenRead);
    bool ok = element.ReadStream(version, file);
    if (whole)
        *whole = file.Tell() == file.Size();
    return ok;
}

inline Bytes U16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
inline Bytes U32(uint32_t v)
{
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}
// A text as the files hold it: a 32-bit length and the bytes.
inline Bytes Text(const std::string& text)
{
    Bytes bytes = U32(static_cast<uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}
inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace record_bytes

} // namespace element_test
