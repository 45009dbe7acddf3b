#pragma once
// Decoding Lumivex machine code back into operand texts: the operand words of the runtime calls,
// the bit addresses of the contacts, the routine calls of the coils and the data items of TXD and
// RXD. Every reader checks the bytes it needs against the code that is really there and answers
// false, leaving the text empty, when they run past its end.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "families/norvet/norvet_decoder.h"
#include "foundation/arrays.h"

class CMnemonicList;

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

// ---- Instructions -----------------------------------------------------------------------------

// What decoding a program needs besides its code: the model, the timer and counter information
// the program's tables hold (which tell the timer and counter kinds and presets), and the reader
// of a comment block (it moves the position past the block; null: comment blocks are not read).
struct TTesrinDecodeContext {
    unsigned char extensionType = 19;
    const CByteArray* timerInfo = nullptr;
    const CByteArray* counterInfo = nullptr;
    std::function<bool(const CByteArray& code, unsigned& position)> readComment;
};

// The instruction kind (coil type) of the code at `index`: -1 unknown, -2 a comment block, -3 the
// code ends before the bytes that tell it.
int TesrinInstructionType(const CByteArray& code, unsigned index);

// Decodes the one instruction at `position`: its head line and operand lines with both counters
// advanced past it (Decoded); null with the counters past a comment block (Skipped); or null with
// the counters unchanged (Unknown, or CutOff when the instruction runs past the code's end).
std::unique_ptr<CMnemonicList> TesrinDecodeInstruction(unsigned& address, unsigned& position, const CByteArray& code,
                                                       const TTesrinDecodeContext& context,
                                                       NorvetDecoder::TStatus& status);
