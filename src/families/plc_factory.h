#pragma once
// Every PLC object is made from a model display name: the default PLC of the settings file, the
// type stored in a ladder file, the model found in a code image or the user's choice.
#include <memory>
#include <string>

class CPlc;

// A new PLC of that model (names compared whole, case included); any unknown name gives the
// Jorvan (QXC) model. The extension type is left at the family's default.
std::unique_ptr<CPlc> CreatePlcByName(const std::string& modelName);

// The string number of the model name at that index of the selection lists (0..9); -1 past it.
int GetPlcNameResourceId(int index);

// The Lumivex sub-model display name of an extension type, as the PLC selection names it.
std::string LumivexSubModelName(unsigned char extensionType);
