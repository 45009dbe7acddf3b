#pragma once
// The one table of the Kvx line's advanced instructions: per coil type the class, its string
// numbers, function number, help context, operand texts and prompts, format flag, family base,
// whether it writes and reads back its function-call lines in its own way, its place in the logic
// and the dialog its edit asks for. The element classes, the factories and the models'
// instruction tables all read it.
#include <cstdint>
#include <span>

// How an instruction labels its operand cells.
enum class TKvxPromptRule : uint8_t {
    None,    // no operand is drawn (the no-operand family)
    Repeat,  // the first prompt for every index
    List,    // prompt i for index i, empty past the last
    Xyfs,    // "cNBLK", then X0, Y0, X1, Y1 ...
    Fra2u,   // "Dunit", "cN", "D", "=", then S/OPN1, S/OPN2 ...
    Brgto,   // "S", "cNBLK", then TAG1, TAG2 ...
    Pdcmd,   // "cNBLK", then K1, S1, K2, S2 ...
    Srxex,   // "drS", "oir", "cNBLK", then K1, drS/D1 ...
    Stxex,   // "cNBLK", then K1, S1, K2, S2 ...
    Uecij,   // "cNBLK", then cMDL1, TAG1, cMDL2, TAG2 ...
    Wnset,   // "cN-W", S1 ... S(N), the last one "D"
};

// Whether the function-call lines are written (or read back) by the frame or by the class itself.
enum class TKvxCodeForm : uint8_t { Default, Own };

// Where the rung editor and the mnemonic converter place the instruction.
enum class TKvxShape : uint8_t {
    Output,      // an output-side box against the right power rail
    BitRead,     // starts a logic line like a contact
    StandAlone,  // a coil of its own that must not follow a load
};

struct TKvxDescriptor {
    const char* className;
    uint16_t coilType;
    int nameId;             // mnemonic (string table)
    int descriptionId;      // description (string table)
    const char* functionNumber;
    int helpId;
    int operandTexts;       // texts the constructor makes, the format operand included
    TKvxPromptRule promptRule;
    const char* prompts[8];
    bool formatOperand;
    const char* familyBase;
    TKvxCodeForm writer;
    TKvxCodeForm readBack;
    TKvxShape shape;
    bool placesOutPos;      // the constructor puts the out-pos right of the box
    // The marker rule of each operand written, for the classes whose lines have a fixed operand
    // count: 'd' "F247" before a text starting with a digit or F or a signed decimal, 'h' "F247"
    // before a text starting with "#" or a signed decimal, 'k' always "F247", 'p' always "F147".
    // An 'h' position reads an F247 number back as "#" and the operand's name. Null: the frame's
    // lines over every operand.
    const char* markers;
    const char* dialog;     // the edit dialog's name; null: the instruction has none
};

// Every row, ascending by coil type.
std::span<const TKvxDescriptor> KvxDescriptors();
// The row of a coil type, or null.
const TKvxDescriptor* FindKvxDescriptor(int coilType);
// The row of a coil type; throws std::out_of_range for a type without a row.
const TKvxDescriptor& KvxDescriptor(int coilType);
