#pragma once
// Numbers and texts in the system's own document files. Numbers are little-endian; a text is a
// u32 byte count followed by exactly that many bytes (no terminator, no code-page conversion).
// An array record is a u32 version (1), a u32 count and the items. Every function answers true
// only when all its bytes were read or written; none of them raises.
#include "foundation/arrays.h"
#include "platform/graphics/geometry.h"

#include <cstdint>
#include <string>

class TFile;

// Texts of this length or more are refused by the reader, so the writer refuses them too.
inline constexpr std::uint32_t kStreamStringLimit = 0x10000;

bool ReadStreamLong(std::int32_t& value, TFile& file);
bool ReadStreamLong(std::uint32_t& value, TFile& file);
bool WriteStreamLong(std::int32_t value, TFile& file);
bool WriteStreamLong(std::uint32_t value, TFile& file);

bool ReadStreamShort(std::int16_t& value, TFile& file);
bool ReadStreamShort(std::uint16_t& value, TFile& file);
bool WriteStreamShort(std::int16_t value, TFile& file);
bool WriteStreamShort(std::uint16_t value, TFile& file);

bool ReadStreamByte(std::int8_t& value, TFile& file);
bool ReadStreamByte(std::uint8_t& value, TFile& file);
bool WriteStreamByte(std::int8_t value, TFile& file);
bool WriteStreamByte(std::uint8_t value, TFile& file);

// Geometry as 32-bit numbers: a point x then y, a size width then height, a rectangle left,
// top, right, bottom.
bool WriteWinPoint(const TWinPoint& point, TFile& file);
bool WriteWinSize(const TWinSize& size, TFile& file);
bool WriteWinRect(const TWinRect& rect, TFile& file);

// A stored length of kStreamStringLimit or more empties the text and fails with the file just
// after the length. A short read fails and leaves the text unchanged. A zero byte inside the
// stored bytes ends the text there (the whole stored length is still consumed).
bool ReadStreamString(std::string& text, TFile& file);
// Fails without writing anything for a text of kStreamStringLimit bytes or more.
bool WriteStreamString(const std::string& text, TFile& file);

// A count read from a file is believed only when that many items of at least minItemSize bytes
// can still be there. Readers check every count with it before they allocate or loop.
bool CountFits(std::uint64_t count, std::uint64_t minItemSize, TFile& file);

bool WriteStringArray(const CStringArray& texts, TFile& file);
bool WriteByteArray(const CByteArray& bytes, TFile& file);
// Readers of the same array records. The count is checked against the bytes left in the file
// before anything is allocated; on failure the array is unchanged.
bool ReadStringArray(CStringArray& texts, TFile& file);
bool ReadByteArray(CByteArray& bytes, TFile& file);

