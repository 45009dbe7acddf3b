/*
 * Converts a data file between its records and the packed bytes of an instruction, and those bytes
 * into the words of DATA lines. Encoding and decoding share the two header bytes, which hold the
 * record length and field sizes but no record count. A decoder therefore needs the word count
 * along with the bytes, and limits it by what is present.
 */
#include "elements/kvx/data_file_layout.h"

#include <algorithm>
#include <cstdio>

int DataFileFieldCount(const TDataFileSizes& sizes)
{
    int n = 0;
    while (n < kDataFileFields && sizes[std::size_t(n)] > 0)
        ++n;
    return n;
}

int DataFileRecordLength(const TDataFileSizes& sizes)
{
    int length = 0;
    for (int f = 0; f < DataFileFieldCount(sizes); ++f)
        length += sizes[std::size_t(f)];
    return length;
}

int DataFileMaxRecords(int recordLength)
{
    // Length 0 would divide by zero, and length 1 would give 10000, one more than the limit.
    return recordLength <= 1 ? 9999 : 10000 / recordLength;
}

bool DataFileValueFits(uint32_t value, int size)
{
    // Size 4 is settled first, because shifting a 32-bit value by 32 is undefined. For one byte,
    // 255 >> 8 is 0 and fits, while 256 >> 8 is 1 and does not.
    return size >= 4 || (size > 0 && value >> (8 * size) == 0);
}

std::vector<uint8_t> EncodeDataFile(const TDataFile& file)
{
    const int fields = DataFileFieldCount(file.sizes);
    const int length = DataFileRecordLength(file.sizes);
    // Fields outside the record keep the code 0, as a record of fewer fields is stored.
    auto code = [&](int f) { return f < fields ? unsigned(file.sizes[std::size_t(f)] - 1) & 3u : 0u; };
    std::vector<uint8_t> bytes;
    bytes.reserve(2 + file.records.size() * std::size_t(length) + 1);
    // Lengths 1 to 16 are stored as 0 to 15 to fit four bits. Sizes 2 and 1 give length 3 and the
    // header 0x12, 0x00; a record of 0x1234 and 5 follows as 34 12 05, and a 0 makes the count
    // even.
    bytes.push_back(uint8_t((unsigned(length - 1) & 0x0Fu) | code(0) << 4 | code(1) << 6));
    bytes.push_back(uint8_t(code(2) | code(3) << 2 | code(4) << 4 | code(5) << 6));
    for (const TDataFileRecord& record : file.records) {
        for (int f = 0; f < fields; ++f) {
            for (int b = 0; b < file.sizes[std::size_t(f)]; ++b)
                bytes.push_back(uint8_t(record[std::size_t(f)] >> (8 * b)));
        }
    }
    if (bytes.size() % 2)
        bytes.push_back(0);
    return bytes;
}

int DataFileWordCount(std::size_t byteCount)
{
    return int((byteCount + 1) / 2);
}

TDataFile DecodeDataFile(const std::vector<uint8_t>& bytes, long wordCount)
{
    TDataFile file;
    // A missing header byte counts as 0, which describes one field of one byte.
    const uint8_t b0 = bytes.size() > 0 ? bytes[0] : 0;
    const uint8_t b1 = bytes.size() > 1 ? bytes[1] : 0;
    const int wanted = (b0 & 0x0F) + 1;
    const int codes[kDataFileFields] = {(b0 >> 4) & 3, (b0 >> 6) & 3, b1 & 3, (b1 >> 2) & 3, (b1 >> 4) & 3, (b1 >> 6) & 3};
    // Fields are taken until their sizes reach the record length; those after are unused.
    int length = 0;
    for (int f = 0; f < kDataFileFields; ++f) {
        // The first field is taken whatever the header says, since wanted is at least 1; length
        // therefore ends above zero and can be divided by. With wanted 3 and sizes 2 and 1, field
        // C onwards gets 0.
        file.sizes[std::size_t(f)] = length < wanted ? codes[f] + 1 : 0;
        length += file.sizes[std::size_t(f)];
    }
    // A damaged header can announce fields longer than its record length: the record holds them
    // all, so the fields are read without overlapping.
    const long claimed = wordCount > 0 ? (2 * wordCount - 2) / length : 0;
    // Division drops an incomplete record and the padding byte: 6 bytes with length 3 give 4 / 3 =
    // 1 record.
    const long present = bytes.size() > 2 ? long(bytes.size() - 2) / length : 0;
    const long count = std::max(1L, std::min(claimed, present));
    file.records.assign(std::size_t(count), TDataFileRecord{});
    std::size_t at = 2;
    // Runs to the real count, not the raised one, so the record added for an empty file stays zero
    // and no byte past the end is read.
    for (long r = 0; r < std::min(claimed, present); ++r) {
        for (int f = 0; f < kDataFileFields; ++f) {
            uint32_t value = 0;
            for (int b = 0; b < file.sizes[std::size_t(f)]; ++b)
                value |= uint32_t(bytes[at++]) << (8 * b);
            file.records[std::size_t(r)][std::size_t(f)] = value;
        }
    }
    return file;
}

std::vector<uint16_t> DataFileWords(const std::vector<uint8_t>& bytes)
{
    std::vector<uint16_t> words;
    words.reserve((bytes.size() + 1) / 2);
    // Pairs are joined high byte first, although fields are stored low byte first: a field 0x1234
    // lies as 34 12 and becomes the word 0x3412.
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        words.push_back(uint16_t(bytes[i] << 8 | (i + 1 < bytes.size() ? bytes[i + 1] : 0)));
    return words;
}

std::string DataLineOperand(uint16_t word)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X", unsigned(word >> 8), unsigned(word & 0xFF));
    return text;
}
