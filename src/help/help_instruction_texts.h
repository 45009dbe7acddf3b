#pragma once
// What an instruction does, in a sentence or two, by mnemonic; the help documents show it above
// the instruction's operands.
#include <string>

// The text of the mnemonic; an instruction without one is described by its long name.
std::string InstructionHelpText(const std::string& mnemonic, const std::string& description);
