#pragma once
// The operand class of the Kvx line. So far it is built from an encoded value (the position in
// the line's one number space over all operand types), as the read-back of function-call lines
// needs, and renders the operand text of that value.
#include <string>

#include "plc/operand.h"

class CKvxSeriesOperand : public COperand {
public:
    // The operand whose encoded value is the number.
    explicit CKvxSeriesOperand(unsigned number);

    // Stores the number as the encoded value and rebuilds the text from it.
    void SetNumber(unsigned number);
    // The text of the encoded value: the row's letter and number; a value no row holds leaves the
    // text as it was.
    void SetTextFromNumber();
    // The letter of a type key of the letter table; '?' when no row has the key.
    static char GetTypeLetter(int key);
};
