#pragma once
// Program transfer of the Kvx line (the operations themselves are CKvxSeriesPlc members).
#include <cstddef>

#include "foundation/arrays.h"
#include "plc/code_image_probe.h"

// Raw program bytes go out in pieces of a twentieth of the count, at most 500 and at least 1
// byte, so that the progress bar moves in twenty steps and a tiny count still goes out whole.
std::size_t KvxTransferPieceSize(std::size_t count);

// Whether a code image is a Kvx one (a capacity mark and size field that name one of the eight
// file sizes) and whole (its length that size, its check value right).
TCodeImageProbe ProbeKvxCodeImage(const CByteArray& image);
