#pragma once
// The six Lumivex models, one row each: everything that depends on the model byte (the extension
// type of CTesrin) is read from here, by the PLC class and by the PLC selection alike.
#include <cstddef>
#include <string>

// Bytes of the sum-check table between the label table and the function area of a code file.
inline constexpr int kLumivexSumTableBytes = 16;

// One address range of a model: an operand area (the operand type code, 5 for the special
// internal relays) and its first and last number as written after the letter (I107 is 107).
struct TLumivexRange {
    int area;
    unsigned long first;
    unsigned long last;
};

// Keys of the operand end numbers, in the order of TLumivexModel::endNumbers.
inline constexpr unsigned char kLumivexEndKeys[9] = {2, 3, 4, 5, 9, 6, 7, 8, 26};

struct TLumivexModel {
    unsigned char type;          // the model byte; 0 in the row that serves every other byte
    int nameId;                  // display name (string table)
    long programBytes;           // program area of the code image
    int labelPoints;             // label numbers
    long imageHeader;            // bytes of the code image ahead of the function area
    int timerCounterBytes;       // timer information, and as much again for the counters
    int labelTableBytes;         // label address table
    int popupMenuId;             // the ladder editor's popup menu
    int popupItems;              // how many of its model items the popup shows (9: all)
    bool expansionDataRegisters; // expansion data registers with presets in the code file
    int pidLimit;                // PID instructions a program may hold
    int singleOutputLimit;       // SOTU and SOTD instructions a program may hold
    bool smallButtonList;        // the 16-entry advanced tool-bar list
    const TLumivexRange* ranges;
    std::size_t rangeCount;
    int endNumbers[9];           // last number per key of kLumivexEndKeys; -1: no such area
    const char* listingPoints;   // the PLC type of the function-area listing: "-24" ...
    const char* listingKind;     // ... then "Pt." and this ("(Tr)", "(Ry)" or nothing)
    unsigned programBase;        // PLC memory address of the first program byte

    // Largest code file: function area, timer and counter information, label table, sum table
    // and program area.
    long MaximumCodeFileSize(int functionAreaSize) const;
    bool InRange(int area, unsigned long number) const;
    // Whether function-area bytes 85-86 of its code image give where an expansion block behind
    // the code begins: only the large layout has them; the smallest model's bytes there are no
    // offset, whatever they hold.
    bool HasExpansionOffset() const;
    int EndNumber(unsigned char key) const;
    std::string Name() const;
};

// The row of a model byte; a byte that names no model gets the row of the largest models, named
// as a Lumivex-24 (the code of an unknown file must not be offered as a model it is not).
const TLumivexModel& LumivexModel(unsigned char type);
// True for the six model bytes that name a Lumivex model.
bool IsLumivexModelByte(unsigned char type);

// The model whose rules apply to the operands being edited or checked: the one of the active
// ladder window's PLC when that is a Lumivex, else the Lumivex-24.
const TLumivexModel& ActiveLumivexModel();
unsigned char ActiveLumivexModelType();
