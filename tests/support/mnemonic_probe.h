#pragma once
// The flag of an instruction line as its record holds it (' ', 'R' for a repeated line, '-'),
// which the listings show in their own words; and a line's operand rewritten in place, as a
// decoder might have read it.
#include <string>

#include "elements/mnemonic.h"

class TMnemonicProbe {
public:
    static char Flag(const CMnemonic& line) { return line.flag_; }
    static void SetOperand(CMnemonic& line, const std::string& text) { line.operand_ = text; }
};
