#pragma once
// What the symbol table needs of the operand rules to resolve "tag+offset" texts.
#include <string>

// True when the text has the form of an allocation number (see COperand).
bool HasAllocationNumberFormText(const std::string& text);
// The operand n addresses further, in normal form.
std::string OffsetOperandText(const std::string& text, int n);
