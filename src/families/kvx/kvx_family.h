#pragma once
// The record of the Kvx line (plc/plc_family.h).
#include "plc/plc_family.h"

extern const TFamily kKvxFamily;
