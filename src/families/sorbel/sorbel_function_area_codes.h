#pragma once
// How the Dravon function-area block (768 bytes) encodes its settings: words, keep and clear
// pairs, the expected-module records, the catch-input words, the input filters and the port
// format byte. Pure functions, shared by the settings dialog and the listing.
#include <array>
#include <cstddef>
#include <string>

#include "foundation/arrays.h"

inline constexpr int kSorbelFunctionAreaSize = 768;
inline constexpr unsigned kSorbelNotSet = 0xFFFF;

// Byte positions within the block.
enum TSorbelFunctionAreaByte : std::size_t {
    sfaModuleStop = 301,
    sfaModules = 302,          // 15 records of 4 bytes
    sfaBusMaster = 362,        // word
    sfaStopInput = 364,
    sfaResetInput = 366,
    sfaRelayKeep = 368,        // first and last, two words each group
    sfaShiftKeep = 372,
    sfaCounterClear = 376,
    sfaDataClear = 380,
    sfaCatchWords = 384,       // 15 little-endian words
    sfaFilters = 414,          // 15 x 4 bytes
    sfaDataLinkPort = 474,     // port records of 8 bytes
    sfaPort1 = 482,
    sfaPort2 = 490,
    sfaKeyMatrix = 498,        // five words
    sfaDataLinkRefresh = 509,
    sfaDataLinkSlaves = 510,   // 31 pairs
    sfaBusSlaves = 572,        // 7 pairs
    sfaHscMode = 586,
    sfaHscPreset = 588,        // flag, kind, word
    sfaHscGate = 592,
    sfaHscComparison = 596,
    sfaHscAutoReset = 597,
    sfaBackupError = 600,
    sfaProtectMode = 602,
    sfaProtectCode = 604,      // 16 bytes; 620 on belongs to the document
};
inline constexpr std::size_t kSorbelModules = 15;
inline constexpr std::size_t kSorbelProtectCodeLength = 16;
inline constexpr std::size_t kSorbelDataLinkSlaves = 31;
inline constexpr std::size_t kSorbelBusSlaves = 7;

// A byte or a big-endian word of the block; beyond the end of a shorter block reads as 0.
unsigned SorbelByte(const CByteArray& block, std::size_t index);
unsigned SorbelWord(const CByteArray& block, std::size_t index);
// Writes grow a shorter block.
void PutSorbelByte(CByteArray& block, std::size_t index, unsigned value);
void PutSorbelWord(CByteArray& block, std::size_t index, unsigned value);

// A keep or clear pair of an area whose numbers run from 0 to high.
enum class TSorbelPair { Whole, NotSet, Range };
TSorbelPair ClassifySorbelPair(unsigned first, unsigned last, unsigned high);
inline constexpr unsigned kSorbelRelayHigh = 2557, kSorbelShiftHigh = 255, kSorbelCounterHigh = 255,
                          kSorbelDataHigh = 7999;

// An expected module as the Module ID page shows it: positions in its lists.
struct TSorbelModule {
    int kind = 0;        // 0 not set, 1 digital I/O, 2 functional module
    int type = 0;        // digital: input, output, combined; functional: network, analog
    int io = 0;          // signal kind, network kind or A/D, D/A
    int points = 0;
    int connector = 0;
};
TSorbelModule DecodeSorbelModule(const std::array<unsigned char, 4>& record);
std::array<unsigned char, 4> EncodeSorbelModule(const TSorbelModule& module);

// Catch inputs 0-7 of a module: list positions 0 normal, 1 rising edge, 2 falling edge.
int SorbelCatchPosition(unsigned word, int input);
unsigned SorbelCatchWord(const std::array<int, 8>& positions);

// The eight filter times by position: "0 ms", "0.5 ms", ... "32 ms".
std::string SorbelFilterText(int position);

// The port format byte as the communication-parameters texts, and back.
struct TSorbelPortTexts {
    std::string baud, dataBits, parity, stopBits, terminator;
};
TSorbelPortTexts SorbelPortTexts(unsigned format);
unsigned SorbelPortFormat(const TSorbelPortTexts& texts);
