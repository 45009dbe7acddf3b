#pragma once
// The instruction list (coil table) of the Dravon controllers.
#include "plc/coil_table.h"

// 92 rows and the end row.
const CoilTableEntry* SorbelCoilTable();
