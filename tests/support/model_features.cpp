/*
 * Looks a model up by its display name, has its factory entry make a PLC, and answers from that
 * object. Everything that needs a PLC goes through one lookup, so an unknown name is reported in
 * one place. The feature and family queries drop their PLC on return, while NewModel hands it to
 * the caller.
 */
#include "support/model_features.h"

#include <gtest/gtest.h>

#include <memory>

#include "families/plc_factory.h"
#include "plc/plc.h"
#include "plc/plc_family.h"

namespace {

std::unique_ptr<CPlc> ModelOfName(const std::string& modelName)
{
    const TFamilyModel* model = FindModel(modelName);
    if (!model) {
        // Records the failure without ending the test, so callers go on and must cope with null.
        ADD_FAILURE() << "no model is named \"" << modelName << "\"";
        return nullptr;
    }
    return model->make();
}

} // namespace

TPlcFeatures FeaturesOfModel(const std::string& modelName, unsigned char extension)
{
    std::unique_ptr<CPlc> plc = ModelOfName(modelName);
    if (!plc)
        return {};
    if (extension)
        plc->SetPLCExtensionType(extension);
    return plc->Features();
}

// The PLC is gone once this returns, so the record Family() refers to must not be part of the PLC.
const TFamily& FamilyOfModel(const std::string& modelName)
{
    std::unique_ptr<CPlc> plc = ModelOfName(modelName);
    return plc ? plc->Family() : NoFamily();
}

std::string TModelRow::Label() const
{
    return extension ? std::string(name) + " " + std::to_string(extension) : std::string(name);
}

void PrintTo(const TModelRow& row, std::ostream* os) { *os << row.Label(); }

const std::vector<TModelRow>& EveryModel()
{
    static const std::vector<TModelRow> rows = {
        {"Norvet", 0},       {"Halvic", 0},       {"Dravon", 0},       {"Lumivex", 16},
        {"Lumivex", 17},     {"Lumivex", 18},     {"Lumivex", 19},     {"Lumivex", 20},
        {"Lumivex", 22},     {"Tamsel", 0},       {"Jorvan (QXA)", 0}, {"Jorvan (QXB)", 0},
        {"Jorvan (QXC)", 0}, {"Jorvan (QXD)", 0}, {"Pellic", 0},
    };
    return rows;
}

std::unique_ptr<CPlc> NewModel(const TModelRow& row)
{
    std::unique_ptr<CPlc> plc = ModelOfName(row.name);
    // {"Lumivex", 18} gets byte 18 set; {"Norvet", 0} stays as made.
    if (plc && row.extension)
        plc->SetPLCExtensionType(row.extension);
    return plc;
}
