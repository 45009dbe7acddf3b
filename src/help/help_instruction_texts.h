#pragma once
// What an instruction does, in a sentence or two; the help documents show it above the
// instruction's operands.
#include <string>

// The text of the instruction: by its coil type where families share a mnemonic for different
// instructions, else by its mnemonic; one without a text is described by its long name.
std::string InstructionHelpText(unsigned int coilType, const std::string& mnemonic, const std::string& description);
