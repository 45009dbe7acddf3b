#pragma once
// Writes OSTRA ladder and label files byte by byte, little-endian, as the older editor laid them
// out: header, records of one grid line each (no cells, entries of an index and a cell, or all
// nine cells), TXD/RXD blocks of 1300 bytes and macro blocks of 803 bytes after the records.
// Header-only: the family tests, the editor tests, the fuzz targets and the benchmark share it.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ostra_test {

using TBytes = std::vector<uint8_t>;

inline void PutU16(TBytes& b, unsigned v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

inline void PutU32(TBytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

struct TOstraCell {
    uint8_t type = 0x80;   // bit 7 examined, bit 6 repeat, bits 0-5 operand type
    uint16_t code = 0;
    uint16_t number = 0;
};

// An examined cell of an operand type, element code and operand number.
inline TOstraCell Cell(uint8_t type, uint16_t code, uint16_t number = 0)
{
    return TOstraCell{static_cast<uint8_t>(0x80 | type), code, number};
}

// Element codes: kinds 0-17 as they stand, 18-25 from bits 7-10 with a number in bits 0-6,
// 26 on with bit 11.
inline uint16_t KindCode(int kind, int number = 0)
{
    if (kind <= 17)
        return static_cast<uint16_t>(kind);
    if (kind <= 25)
        return static_cast<uint16_t>(((kind - 17) << 7) | (number & 0x7F));
    return static_cast<uint16_t>(0x800 | (kind - 26));
}

inline void PutCell(TBytes& b, const TOstraCell& c)
{
    b.push_back(c.type);
    PutU16(b, c.code);
    PutU16(b, c.number);
}

// A data item head of a TXD/RXD or macro block.
struct TItem {
    uint8_t kind;
    uint8_t count;
    TBytes entries;   // TXD/RXD blocks only
};

class TOstraFile {
public:
    explicit TOstraFile(bool version200) : version200_(version200)
    {
        for (int i = 0; i < 18; ++i)
            functionArea[static_cast<std::size_t>(i)] = static_cast<uint8_t>(0xA0 + i);
    }

    // A line in the entry form: (cell index, cell) pairs; the index is a signed byte. More than
    // eight cells need the full form, which is written instead.
    TOstraFile& Line(const std::vector<std::pair<int, TOstraCell>>& entries, uint8_t kind = 1)
    {
        if (entries.size() > 8)
            return Full(entries, kind);
        Head(static_cast<int8_t>(entries.size()), kind);
        for (const auto& [index, cell] : entries) {
            records_.push_back(static_cast<uint8_t>(static_cast<int8_t>(index)));
            PutCell(records_, cell);
        }
        ++count_;
        return *this;
    }
    // A line in the full form: all nine cells (unnamed ones empty).
    TOstraFile& Full(const std::vector<std::pair<int, TOstraCell>>& entries, uint8_t kind = 1)
    {
        std::array<TOstraCell, 9> cells{};
        for (const auto& [index, cell] : entries)
            cells[static_cast<std::size_t>(index)] = cell;
        Head(9, kind);
        for (const TOstraCell& c : cells)
            PutCell(records_, c);
        ++count_;
        return *this;
    }
    // A line with no cells.
    TOstraFile& Empty(uint8_t kind = 1)
    {
        Head(0, kind);
        ++count_;
        return *this;
    }
    // A comment record: the text in the 45 cell bytes, zero-filled.
    TOstraFile& Comment(const std::string& text, uint8_t kind = 4)
    {
        Head(9, kind);
        for (std::size_t i = 0; i < 45; ++i)
            records_.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
        ++count_;
        return *this;
    }
    // Any bytes as one record (for damaged records).
    TOstraFile& RawRecord(const TBytes& bytes)
    {
        records_.insert(records_.end(), bytes.begin(), bytes.end());
        ++count_;
        return *this;
    }

    TOstraFile& TxdRxdBlock(unsigned number, const std::vector<TItem>& items, bool ended = true)
    {
        TBytes block;
        PutU16(block, number);
        block.push_back(0);
        for (const TItem& item : items) {
            block.insert(block.end(), {0, item.kind, 0, item.count});
            block.insert(block.end(), item.entries.begin(), item.entries.end());
        }
        if (ended && block.size() < 1300)
            block.push_back(0xFF);
        block.resize(1300, 0);
        txd_.insert(txd_.end(), block.begin(), block.end());
        ++txdBlocks_;
        return *this;
    }
    TOstraFile& MacroBlock(unsigned number, const std::vector<TItem>& items)
    {
        TBytes block{static_cast<uint8_t>(number), 0};
        for (const TItem& item : items)
            block.insert(block.end(), {0, item.kind, 0, item.count});
        block.push_back(0xFF);
        block.resize(803, 0);
        macro_.insert(macro_.end(), block.begin(), block.end());
        ++macroBlocks_;
        return *this;
    }

    TBytes Bytes() const
    {
        TBytes b;
        b.push_back(version200_ ? 0xFD : 0x00);
        PutU16(b, recordCount >= 0 ? static_cast<unsigned>(recordCount) : count_);
        b.resize(230, 0x5A);   // bytes the reader skips
        b.insert(b.end(), functionArea.begin(), functionArea.end());
        if (version200_) {
            PutU16(b, txdCount >= 0 ? static_cast<unsigned>(txdCount) : txdBlocks_);
            PutU16(b, macroCount >= 0 ? static_cast<unsigned>(macroCount) : macroBlocks_);
        }
        b.insert(b.end(), records_.begin(), records_.end());
        b.insert(b.end(), txd_.begin(), txd_.end());
        b.insert(b.end(), macro_.begin(), macro_.end());
        return b;
    }

    std::array<uint8_t, 18> functionArea{};
    // Counts written into the header instead of the real ones when set.
    int recordCount = -1;
    int txdCount = -1;
    int macroCount = -1;

private:
    void Head(int8_t entries, uint8_t kind)
    {
        records_.insert(records_.end(), {static_cast<uint8_t>(entries), kind, 0x11, 0x22, 0x33, 0x44});
    }

    bool version200_;
    TBytes records_;
    TBytes txd_;
    TBytes macro_;
    unsigned count_ = 0;
    unsigned txdBlocks_ = 0;
    unsigned macroBlocks_ = 0;
};

// A label file: groups in file order (inputs, outputs, internal relays, type 5, timers,
// counters, data registers); the header holds the counts in its own order.
struct TOstraLabel {
    uint16_t number;
    std::string comment;   // up to 24 bytes
};

class TLabelFile {
public:
    enum TGroup { Inputs, Outputs, Relays, Type5, Timers, Counters, DataRegisters, kGroups };

    TLabelFile& Add(TGroup group, uint16_t number, const std::string& comment)
    {
        groups_[group].push_back(TOstraLabel{number, comment});
        return *this;
    }

    TBytes Bytes() const
    {
        TBytes b(4, 0);
        // Header order: inputs, outputs, relays, counters, type 5, timers, data registers.
        for (TGroup g : {Inputs, Outputs, Relays, Counters, Type5, Timers, DataRegisters})
            PutU32(b, counts[g] >= 0 ? static_cast<uint32_t>(counts[g]) : static_cast<uint32_t>(groups_[g].size()));
        b.resize(80, 0);
        for (const auto& group : groups_) {
            for (const TOstraLabel& label : group) {
                PutU16(b, label.number);
                PutU16(b, 0);
                for (std::size_t i = 0; i < 24; ++i)
                    b.push_back(i < label.comment.size() ? static_cast<uint8_t>(label.comment[i]) : 0);
                PutU32(b, 0);
            }
        }
        return b;
    }

    // Counts written into the header instead of the real ones when not -1.
    std::array<int64_t, kGroups> counts{-1, -1, -1, -1, -1, -1, -1};

private:
    std::array<std::vector<TOstraLabel>, kGroups> groups_;
};

} // namespace ostra_test
