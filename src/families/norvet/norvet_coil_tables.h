#pragma once
// The instruction lists (coil tables) of the two Norvet-series models.
#include "plc/coil_table.h"

// 62 rows: the series' instructions with ANR1.
extern const CoilTableEntry kNorvetCoilTable[];
// 65 rows: without ANR1, with CMP2, TXD, RXD and CMACRO.
extern const CoilTableEntry kHalvicCoilTable[];
