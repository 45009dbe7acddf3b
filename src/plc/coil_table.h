#pragma once
// One row of a PLC family's instruction list (its coil table).

// Valid data types of a coil table row: bits for W, I, D and L, or one of the two markers.
enum : unsigned char {
    dtWord = 1,
    dtInteger = 2,
    dtDoubleWord = 4,
    dtLong = 8,
    dtElementOwn = 254,   // the element decides
    dtNone = 255,
};

struct CoilTableEntry {
    unsigned int nameId;          // string of the instruction name ("LOD", "TIM")
    unsigned int coilType;        // the element's instruction code
    unsigned int helpContext;
    unsigned int descriptionId;   // 0: no description
    unsigned char validDataTypes;
};

// The name id of the row that ends a table.
inline constexpr unsigned int kCoilTableEnd = 0xFFFF;
