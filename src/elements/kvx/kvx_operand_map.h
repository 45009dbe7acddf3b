#pragma once
// The memory map of the Kvx line: its operand type letters and the rows that give every operand
// type and number one encoded value in a flat number space. The family's operand class encodes
// and checks texts against it; the elements read it back when a function call carries an
// operand as its encoded value.
#include <string>

struct TKvxRange {
    int key;                   // type key (see KvxTypeLetter)
    unsigned firstNumber;
    unsigned lastNumber;
    unsigned firstEncoded;
    unsigned lastEncoded;
    unsigned groupBase;        // encoded value of the group's first operand byte
    unsigned secondaryOffset;  // added to the operand byte within the group
    unsigned rangeCode;
};

// The first row that holds the encoded value (rows are searched in order); null when none does.
const TKvxRange* KvxRangeOfEncoded(unsigned encoded);
// The first row of that type key holding the operand number; null when none does.
const TKvxRange* KvxRangeOfNumber(int key, unsigned number);

// The letter of a type key; '?' for a key without a letter or one that no row has.
char KvxTypeLetter(int key);
// The type key of a letter (either case); -1 when the line has no such letter.
int KvxTypeKeyOfLetter(char letter);
// Inputs, outputs and internal relays: numbered octal-style, the last digit 0 to 7.
bool IsKvxRelayKey(int key);

// The operand an encoded value names, formatted as the windows show it ("I0010", "T005"); empty
// when it names none: no row holds the value, its type has no letter, or a relay's last digit
// lies past 7.
std::string KvxOperandTextOfEncoded(unsigned encoded);
