#pragma once
// Shared helpers of the element tests: temporary files, a plain element to exercise the base,
// display parameters without a settings file, and a short form of recorded drawing.
#include <cstdint>
#include <string>
#include <vector>

#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"
#include "platform/graphics/recording_device.h"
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

} // namespace element_test
