#pragma once
// The Dravon code file: the 768-byte function-area block, whose first ten bytes hold the CRC and
// the word sum check of the program area and of the function area and the file size (all high
// byte first), then the program in whole 2000-byte blocks filled with 0xFF.
#include <string>

#include "foundation/arrays.h"
#include "plc/code_image_probe.h"

inline constexpr long kSorbelFunctionAreaBytes = 768;
inline constexpr long kSorbelProgramBlock = 2000;
inline constexpr long kSorbelSmallestCodeFile = 2768;
inline constexpr long kSorbelLargestCodeFile = 64768;

// Whether n is the size of a Dravon code file: 2768 and whole 2000-byte blocks, up to 64768.
bool IsSorbelCodeFileSize(long n);

// The file size for `total` bytes of content: 768 and whole 2000-byte blocks, at least one.
long SorbelCodeFileSize(long total);

// The word-wise sum check (exclusive or of 16-bit words, high byte first) of positions start to
// end of first-then-second; positions past the data read 0xFF, an inverted range gives 0.
unsigned SorbelSumCheck(unsigned start, unsigned end, const CByteArray& first, const CByteArray& second);

// Whether a code image is a Dravon one (its size field, bytes 8-9, a Dravon file size, or its
// length one with a check value that agrees) and whole (its length that size, the four check
// values right); the model is the Dravon.
TCodeImageProbe ProbeDravonCodeImage(const CByteArray& image);
