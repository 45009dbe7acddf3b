#pragma once
// The instructions the PLC families share, written once: name, coil type, help context and
// description of each. A model's coil table names the coil types it offers, in its own order,
// with the data types it takes them in; the rows come from here.
#include <initializer_list>
#include <span>
#include <vector>

#include "plc/coil_table.h"

struct TCatalogueInstruction {
    unsigned int nameId;          // string of the instruction name ("LOD", "TIM")
    unsigned int coilType;        // the element's instruction code
    unsigned int helpContext;
    unsigned int descriptionId;
};

// The catalogue's row of a coil type; null for one it does not hold.
const TCatalogueInstruction* FindCatalogueInstruction(unsigned int coilType);

// One instruction a model offers: its coil type, the data types it takes (ValidDataType bits), and
// the family's own help context where its help file gives the instruction a page of its own (0:
// the catalogue's).
struct TOfferedInstruction {
    unsigned int coilType;
    unsigned char validDataTypes = 0;
    unsigned int helpContext = 0;
};

// A model's coil table: the rows of the offered instructions in the model's order (the parts one
// after the other), then the end row. Throws std::out_of_range for a coil type the catalogue does
// not hold.
std::vector<CoilTableEntry> BuildCoilTable(std::initializer_list<std::span<const TOfferedInstruction>> parts);
