#pragma once
// The record of the Lumivex family (plc/plc_family.h).
#include "plc/plc_family.h"

extern const TFamily kTesrinFamily;
