#pragma once
// Program transfer of the Norvet series (the operations themselves are CNorvetSeriesPlc members).
#include <cstddef>

// A program block goes out in pieces of a twentieth of its length, at most 500 bytes (the last
// piece shorter), so that the progress bar moves in twenty steps.
std::size_t NorvetBlockPieceSize(std::size_t blockLength);
