#pragma once
// The instruction tables (coil tables) of the Kvx models, in the order the models list them; each
// ends with the end row.
#include "plc/coil_table.h"

const CoilTableEntry* PellicInstructions();    // 19 rows
const CoilTableEntry* JorvanAInstructions();   // 77 rows (also the Tamsel's)
const CoilTableEntry* JorvanBInstructions();   // 83 rows
const CoilTableEntry* JorvanCInstructions();   // 140 rows (also the JorvanD's)
