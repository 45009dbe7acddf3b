#pragma once
// Comment blocks inside a Dravon program area, framed in 16-bit words so every instruction keeps
// an even address. A rung comment block (61 00, word count, the text with its 32-bit length, a
// pad byte to a whole word, 62 00) stands before its rung's code; one tag table block (63 00, word
// count, the tag file image, a pad byte, 64 00) follows the last rung.
#include <string>

#include "foundation/arrays.h"

class CErrorList;
class CLadder;
class CSymbolTable;

// The rung comment block of a text; empty for an empty text.
CByteArray SorbelRungCommentBlock(const std::string& text);
// The tag table block of a symbol table (an empty one without a table).
CByteArray SorbelTagTableBlock(const CSymbolTable* symbols);

// How reading a block ended.
enum class TSorbelCommentRead {
    Read,          // index is past the block
    CutOff,        // the block runs past the end of the code, or its payload is shorter than its length field
    NotWritten,    // a tag table that could not be written as "upload.sym"; index is past the block
};

// Reads the comment block at index: a rung comment goes into the ladder's comment tree keyed by
// the address after the block, a tag table to "upload.sym". Nothing is read past the end of the
// code; a block that does not fit leaves index where it was.
TSorbelCommentRead SetCommentToLadder(const CByteArray& code, unsigned& index, CLadder* ladder);
