#pragma once
// The instruction tables (coil tables) of the Kvx models, in the order the models list them.
#include "plc/coil_table.h"

extern const CoilTableEntry kPellicInstructions[];     // 19 rows
extern const CoilTableEntry kJorvanAInstructions[];    // 77 rows (also the Tamsel's)
extern const CoilTableEntry kJorvanBInstructions[];    // 83 rows
extern const CoilTableEntry kJorvanCInstructions[];    // 140 rows (also the JorvanD's)
