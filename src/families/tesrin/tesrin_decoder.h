#pragma once
// Decoding Lumivex machine code back into operand texts: the operand words of the runtime calls,
// the bit addresses of the contacts, the routine calls of the coils and the data items of TXD,
// RXD and the character display. Every reader checks the bytes it needs against the code that
// is really there and answers false, leaving the text empty, when they run past its end.
#include <cstddef>
#include <string>

#include "foundation/arrays.h"

// The letter of an operand word's type code (low nibble): I Q M R S Z . . T C D L; empty for a
// constant.
const char* TesrinOperandLetter(unsigned code);

// The operand word whose type byte is at `a` (the word's second byte). `dataType` bits 4-5 say how
// a constant reads: 0 unsigned, 1 signed 16-bit, 2 unsigned 32-bit, 3 signed 32-bit. `extra`
// grows by 2 for the long form, whose number takes two more bytes.
bool TesrinOperandText(const CByteArray& code, std::size_t a, unsigned dataType, std::string& text, int& extra);

// The operand of a contact's bit-address field at `a` (two bytes, low first) for a model.
bool TesrinBitAddressText(const CByteArray& code, std::size_t a, unsigned char extensionType, std::string& text);

// The operand of a coil whose operand byte is at `a` and its 24-bit routine address at a + 2.
bool TesrinRoutineText(const CByteArray& code, std::size_t a, std::string& text);

// A TXD or RXD data item at `i`; `bcc` is the instruction's block-check byte. `extra` grows by 2
// for a data-register item, which takes four bytes instead of two.
bool TesrinTransmitItemText(const CByteArray& code, std::size_t i, unsigned bcc, std::string& text, int& extra);

// A character-display data item whose type byte is at `a`; `extra` grows by 2 for a register.
bool TesrinCdispItemText(const CByteArray& code, std::size_t a, std::string& text, int& extra);
