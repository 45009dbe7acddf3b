#pragma once
// The four instruction lists (coil tables) of the Lumivex models. They share their rows and their
// order; each smaller one leaves out the instructions its models do not have.
#include "plc/coil_table.h"

// The table of an extension type: 16 and 17 share one, 18 and 19 have their own, every other
// type has the largest. Each is ended by a row whose name id is kCoilTableEnd.
const CoilTableEntry* TesrinCoilTableFor(unsigned char extensionType);
