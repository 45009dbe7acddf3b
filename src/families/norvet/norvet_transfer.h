#pragma once
// Program transfer of the Norvet series (the operations themselves are CNorvetSeriesPlc members).
#include <cstddef>
#include <string>

#include "foundation/arrays.h"

// A program block goes out in pieces of a twentieth of its length, at most 500 bytes (the last
// piece shorter), so that the progress bar moves in twenty steps.
std::size_t NorvetBlockPieceSize(std::size_t blockLength);

// The first `limit` bytes of a code file (fewer when it is shorter), its name matched without
// regard to case. Throws FileNoExistErrorException or FileReadErrorException.
CByteArray ReadCodeFileStart(const std::string& codeFile, std::size_t limit);
