#pragma once
// The record of the Dravon family (plc/plc_family.h).
#include "plc/plc_family.h"

extern const TFamily kSorbelFamily;
