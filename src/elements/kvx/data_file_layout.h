#pragma once
// The byte layout of a data file, as a DFLTP instruction keeps it in its byte data, the ladder
// file and the program's DATA lines:
//
//   byte 0  bits 0-3 record length - 1, bits 4-5 size of field A - 1, bits 6-7 field B
//   byte 1  bits 0-1 field C, 2-3 field D, 4-5 field E, 6-7 field F (each size - 1)
//   then    the records, each its fields A.. in order, every field least significant byte first
//   last    one 0 byte when the count so far is odd
//
// The record count is not stored: it follows from the word count, (2 x words - 2) / length.
// These functions are pure so that the dialog, the element and the tests share one reading.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kDataFileFields = 6;
constexpr int kDataFileMaxRecordLength = 16;
constexpr int kDataFileMaxFieldSize = 4;

// Field sizes A to F in bytes (0 for a field outside the record).
using TDataFileSizes = std::array<int, kDataFileFields>;
// One record: the value of each field A to F (0 outside the record).
using TDataFileRecord = std::array<uint32_t, kDataFileFields>;

struct TDataFile {
    TDataFileSizes sizes{1, 0, 0, 0, 0, 0};
    std::vector<TDataFileRecord> records;
};

// The record's fields are those before the first field of size 0.
int DataFileFieldCount(const TDataFileSizes& sizes);
// The sum of the record's field sizes.
int DataFileRecordLength(const TDataFileSizes& sizes);
// The most records the dialog offers for a record length: 9999 for 0 and 1, else 10000 / length.
int DataFileMaxRecords(int recordLength);
// Whether the value fits in a field of that many bytes.
bool DataFileValueFits(uint32_t value, int size);

// The bytes of the layout above. The caller keeps the sizes valid (field A 1-4 bytes, a record
// of at most 16 bytes); the values are cut to their field sizes.
std::vector<uint8_t> EncodeDataFile(const TDataFile& file);
// The word count that operand 2 stores for those bytes.
int DataFileWordCount(std::size_t byteCount);

// Reads the layout back with the word count of operand 2. Stored data are untrusted: the count
// is bounded by the bytes really there, so a damaged header or word count never reads past them.
// With no record (a new element or a count below 1) the file has one record of one 1-byte field
// when there is no header, else one record of zeros.
TDataFile DecodeDataFile(const std::vector<uint8_t>& bytes, long wordCount);

// The DATA words of the program: bytes i and i + 1 as the high and low byte, a missing last
// byte taken as 0.
std::vector<uint16_t> DataFileWords(const std::vector<uint8_t>& bytes);
// The operand of a DATA line: four upper-case hex digits.
std::string DataLineOperand(uint16_t word);
