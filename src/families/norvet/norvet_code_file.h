#pragma once
// Size code and check value of a Norvet-series code image.
//
// The image is a head array followed by a body array, read as one byte sequence. It is padded
// to one of three fixed sizes; byte 3 holds the size code and bytes 0-1 the 16-bit check value
// (high byte first) over bytes 2 to size-1. Bytes that the arrays do not supply count as 0xFF.
//
// CNorvetSeriesPlc forwards its code-file operations to these functions.

#include "foundation/arrays.h"
#include "plc/code_image_probe.h"

// The three image sizes, each 4 bytes short of a power of two.
inline constexpr long kNorvetCodeImageSmall = 508;
inline constexpr long kNorvetCodeImageMedium = 1020;
inline constexpr long kNorvetCodeImageLarge = 2044;

// Padded image size for a program of `size` bytes: 508, 1020 or 2044; 0 when it does not fit
// (the caller reports the program as exceeding the PLC's capacity).
long NorvetCodeFileSizeInByte(long size);

// Size code of an image size: 1 for 1020, 2 for 2044, 0 for any other size that fits; -1 for a
// size beyond the largest image, which has no size code.
int NorvetSizeCode(long size);

// Grows the head to at least 4 bytes and stores the size code in byte 3. A size beyond the
// largest image is the capacity error: nothing is stored and the answer is false.
bool NorvetSetCodeFileSize(CByteArray& head, long size);

// Check value of bytes start..end inclusive of first-then-second. Positions beyond both arrays
// read as 0xFF. An empty or inverted range gives 0, and the walk never goes past lastPosition (the
// last byte of the family's largest image), whatever `end` says.
unsigned short NorvetCalculateCRCC(unsigned start, unsigned end, const CByteArray& first,
                                   const CByteArray& second,
                                   unsigned lastPosition = static_cast<unsigned>(kNorvetCodeImageLarge - 1));

// Computes the check value over bytes 2..size-1 and stores it in bytes 0-1 of the head (grown to
// 2 bytes when shorter), high byte first. Returns the value.
unsigned short NorvetSetCrccOrSumcheckCode(CByteArray& head, const CByteArray& body, long size);

// Whether a code image is a Norvet-series one (one of the three sizes with its size code in byte
// 3) and whole (its check value right); byte 2 tells the Halvic from the Norvet.
TCodeImageProbe ProbeNorvetCodeImage(const CByteArray& image);
