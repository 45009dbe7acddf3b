#pragma once
// What a test's stand-in PLC answers when it plays one of the real models: the answers of a PLC
// of that model as the factory makes it. A stand-in holds no table of its own, so that a wrong
// value in a model's table shows in every test of a stand-in that plays the model.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "plc/plc_features.h"

class CPlc;
struct TFamily;

// The features of the model of that display name; a Lumivex of that model byte (0: as made). A
// name the factory does not know fails the test and answers what a PLC of no family answers.
TPlcFeatures FeaturesOfModel(const std::string& modelName, unsigned char extension = 0);
// The family record of the model of that display name.
const TFamily& FamilyOfModel(const std::string& modelName);

// A model the user can choose: its display name and, for a Lumivex, its model byte.
struct TModelRow {
    const char* name;
    unsigned char extension;   // the Lumivex model byte; 0 for the other families
    // "Norvet", "Lumivex 16" and so on, for a failure message.
    std::string Label() const;
};
void PrintTo(const TModelRow& row, std::ostream* os);

// Every model of the PLC selection, each Lumivex model byte apart: the rows of a test that runs a
// behaviour on each model's own PLC object.
const std::vector<TModelRow>& EveryModel();
// A PLC of the row's model as the factory makes it, with the row's model byte.
std::unique_ptr<CPlc> NewModel(const TModelRow& row);
