/*
 * Derives two PLC classes from CNorvet that differ from it in a few answers, and hands them out as
 * plain CPlc objects. Each class uses one size constant both to report its function area and to
 * clear it, so the two cannot drift apart.
 */
#include "app/pending_family_plcs.h"

#include <algorithm>

#include "families/norvet/norvet_models.h"
#include "foundation/resource_strings.h"

namespace {

constexpr int kLumivexFunctionAreaSize = 94;
constexpr int kDravonFunctionAreaSize = 768;

// Clears the first size bytes and grows a shorter array to fit, but never shrinks one: of 800
// bytes with size 768, the last 32 keep their values. Null is ignored.
void ZeroFill(CByteArray* bytes, int size)
{
    if (!bytes)
        return;
    if (bytes->size() < static_cast<std::size_t>(size))
        bytes->resize(static_cast<std::size_t>(size));
    std::fill(bytes->begin(), bytes->begin() + size, 0);
}

class CLumivexStandIn : public CNorvet {
public:
    std::string GetPlcName() const override { return LoadResString(702); }
    int GetRightMouseMenuId() override
    {
        // Types 16 to 19 get menu 5173; any other type, including the default 20, gets 5174.
        const unsigned char type = GetPLCExtensionType();
        return type >= 16 && type <= 19 ? 5173 : 5174;
    }
    void InitializeFunctionAreaSettings(CByteArray* functionArea) override
    {
        ZeroFill(functionArea, kLumivexFunctionAreaSize);
    }
    int GetFunctionAreaSize() override { return kLumivexFunctionAreaSize; }
    bool IsTesrin() override { return true; }
};

class CDravonStandIn : public CNorvet {
public:
    std::string GetPlcName() const override { return LoadResString(17); }
    int GetRightMouseMenuId() override { return 5135; }
    void InitializeFunctionAreaSettings(CByteArray* functionArea) override
    {
        ZeroFill(functionArea, kDravonFunctionAreaSize);
    }
    int GetFunctionAreaSize() override { return kDravonFunctionAreaSize; }
    bool IsDravonController() override { return true; }
};

} // namespace

std::unique_ptr<CPlc> NewLumivexPlc()
{
    auto plc = std::make_unique<CLumivexStandIn>();
    // The family's default model: the largest Lumivex.
    plc->SetPLCExtensionType(20);
    return plc;
}

std::unique_ptr<CPlc> NewDravonPlc()
{
    return std::make_unique<CDravonStandIn>();
}

bool IsPendingFamilyModel(const std::string& modelName)
{
    // 17 and 702 are the string numbers the two classes above return as their own names. The match
    // is exact, and one more name is compared as a literal.
    static const int kPending[] = {17, 702, 739, 740, 741, 742, 743, 744};
    if (modelName == "Sorbel")
        return true;
    return std::any_of(std::begin(kPending), std::end(kPending),
                       [&](int id) { return LoadResString(id) == modelName; });
}
