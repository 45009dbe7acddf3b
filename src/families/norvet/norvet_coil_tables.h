#pragma once
// The instruction lists (coil tables) of the two Norvet-series models; each ends with the end row.
#include "plc/coil_table.h"

// 62 rows: the series' instructions with ANR1.
const CoilTableEntry* NorvetCoilTable();
// 65 rows: without ANR1, with CMP2, TXD, RXD and CMACRO.
const CoilTableEntry* HalvicCoilTable();
