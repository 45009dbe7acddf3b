#pragma once
// The record of the Norvet series (plc/plc_family.h).
#include "plc/plc_family.h"

extern const TFamily kNorvetFamily;
