#pragma once
// The one place that knows every PLC family: their records (plc/plc_family.h) in one table. PLC
// objects are made from a model display name (the default PLC of the settings file, the type
// stored in a ladder file, the model found in a code image or the user's choice), and a file is
// told apart by asking each family's importers in the table's order.
#include <memory>
#include <span>
#include <string>

#include "foundation/arrays.h"
#include "plc/code_image_probe.h"

class CPlc;
struct TFamily;
struct TFamilyModel;

// Every family's record, in the order their importers are asked.
std::span<const TFamily* const> Families();

// The model of that display name (compared whole, case included); null for an unknown name.
const TFamilyModel* FindModel(const std::string& modelName);

// A new PLC of that model (names compared whole, case included); any unknown name gives the
// Jorvan (QXC) model. The extension type is left at the family's default.
std::unique_ptr<CPlc> CreatePlcByName(const std::string& modelName);

// The string number of the model name at that index of the selection lists (0..9); -1 past it.
int GetPlcNameResourceId(int index);

// The Lumivex sub-model display name of an extension type, as the PLC selection names it.
std::string LumivexSubModelName(unsigned char extensionType);

// The kind of a ladder file (LADDERFILETYPE): the program's own, else the format whose importer
// claims it most strongly (whole before cut short before a weak mark; between equal claims the
// first in the table). lftUnknown for a file that cannot be opened or that no importer claims.
int DetermineFileFormat(const std::string& name);
// The display name of the model a ladder file of that kind was made for.
std::string GetPlcTypeFromFile(int kind, const std::string& name);

// Asks every family's importer of code images: one that finds the image whole takes it (naming
// the model). A damaged image is refused by the family whose marks it carries most strongly, in
// that family's words: another family's bytes may happen to look like one weak mark of a family
// that is not the image's. An image no family knows is NotMine.
TCodeImageProbe IdentifyCodeImage(const CByteArray& image);
