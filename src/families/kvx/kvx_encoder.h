#pragma once
// Kvx-line instruction-list lines to machine code: every line is one 2-byte step. A contact or coil
// step carries its instruction code with the operand's range code and the operand byte; an operand
// line (empty mnemonic) carries the operand's 16-bit word, high byte first; an operator line of a
// formula carries 0x7F and the operator's byte. What cannot be encoded is refused, never guessed.
#include <cstdint>
#include <string>

namespace KvxEncoder {

struct TStep {
    uint8_t first = 0;
    uint8_t second = 0;
};

inline constexpr int kCodeTableRows = 39;
struct TCodeRow {
    const char* mnemonic;
    uint8_t code;
};
extern const TCodeRow kCodeTable[kCodeTableRows];

// Code byte of a mnemonic (rows in order, whole text, case counts); false when no row has it.
bool GetInstructionCodeByName(const std::string& mnemonic, uint8_t& code);
// The formula operators a step carries: "=" 0xF9, "/" 0xFA, "*" 0xFB, "-" 0xFC, "+" 0xFD; 0 for others.
uint8_t OperatorCode(const std::string& operand);
// An optionally signed decimal constant whose 16-bit word is its two's complement.
bool SignedWord(const std::string& operand, uint16_t& word);

// The step of one line; the operand is already resolved (tags to allocation numbers, the SOT
// number filled in). False when the mnemonic is not in the code table or the operand cannot be
// encoded for the line (empty where one is needed, invalid, or in no row of the memory map).
bool EncodeLine(const std::string& mnemonic, const std::string& operand, TStep& step);

}  // namespace KvxEncoder
