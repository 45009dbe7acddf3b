#pragma once
// Writes VELD ladder files, their ".LAB" label files and Tamor system files byte by byte,
// little-endian, as the older editors laid them out. Header-only: the family tests, the editor
// tests, the fuzz targets and the benchmark share it.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace veld_test {

using TBytes = std::vector<uint8_t>;

inline void PutU16(TBytes& b, std::size_t at, unsigned v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// One cell: W0 = kind << 11 | address (VELD) or the Tamor word as it stands, W1, flags.
struct TVeldCell {
    uint16_t w0 = 0;
    uint16_t w1 = 0;
    uint8_t flags = 0;
};

inline TVeldCell Veld(unsigned kind, unsigned address, uint16_t w1 = 0, uint8_t flags = 0)
{
    return TVeldCell{static_cast<uint16_t>((kind << 11) | (address & 0x7FF)), w1, flags};
}

// Element kinds of the line.
enum : unsigned { kBlank = 0, kHorizontal = 1, kContinueDown = 2, kDummy = 3, kCompareEqual = 11,
                  kCompareAtLeast = 12, kContact = 13, kContactNot = 14, kTimer = 15, kCounter = 16,
                  kShift = 17, kOut = 21, kSet = 24 };

using TLine = std::vector<std::pair<int, TVeldCell>>;

class TVeldFile {
public:
    std::array<uint8_t, 200> header{};
    TVeldFile() { header[0] = 0xFF; }
    // Block byte b sits at header byte 51 + b (0-48), 52 + b (49-97), 53 + b (98-115).
    TVeldFile& Area(int b, uint8_t value)
    {
        header[static_cast<std::size_t>(b < 49 ? 51 + b : b < 98 ? 52 + b : 53 + b)] = value;
        return *this;
    }
    TVeldFile& Comment(const std::string& text, int length = -1, uint8_t mark = 0x10)
    {
        TBytes r(50, 0);
        r[0] = mark;
        r[1] = static_cast<uint8_t>((length < 0 ? static_cast<int>(text.size()) : length) & 0x3F);
        for (std::size_t i = 0; i < text.size() && i < 48; ++i)
            r[2 + i] = static_cast<uint8_t>(text[i]);
        records_.push_back(r);
        return *this;
    }
    TVeldFile& Line(const TLine& cells, uint8_t mark = 0x40)
    {
        TBytes r(50, 0);
        r[0] = mark;
        for (const auto& [c, cell] : cells) {
            const std::size_t at = 5 + 5 * static_cast<std::size_t>(c);
            PutU16(r, at, cell.w0);
            PutU16(r, at + 2, cell.w1);
            r[at + 4] = cell.flags;
        }
        records_.push_back(r);
        return *this;
    }
    TBytes Bytes() const
    {
        TBytes b(header.begin(), header.end());
        for (const auto& r : records_)
            b.insert(b.end(), r.begin(), r.end());
        return b;
    }

private:
    std::vector<TBytes> records_;
};

// Records chained in file order after the head unit; Chain() sets the links by hand.
class TTamorFile {
public:
    std::array<uint8_t, 228> header{};
    TTamorFile& Comment(const std::string& text, int length = -1)
    {
        TBytes r(57, 0);
        PutU16(r, 6, 0x10 << 4);
        r[8] = static_cast<uint8_t>(length < 0 ? static_cast<int>(text.size()) : length);
        for (std::size_t i = 0; i < text.size() && i < 48; ++i)
            r[9 + i] = static_cast<uint8_t>(text[i]);
        records_.push_back(r);
        return *this;
    }
    TTamorFile& Line(const TLine& cells)
    {
        TBytes r(57, 0);
        PutU16(r, 6, 0x40 << 4);
        for (const auto& [c, cell] : cells) {
            const std::size_t at = 12 + 5 * static_cast<std::size_t>(c);
            PutU16(r, at, cell.w0);
            PutU16(r, at + 2, cell.w1);
            r[at + 4] = cell.flags;
        }
        records_.push_back(r);
        return *this;
    }
    // The links of the records in file order, replacing the natural chain.
    TTamorFile& Chain(std::vector<uint16_t> links)
    {
        links_ = std::move(links);
        return *this;
    }
    // Unit 4 is the head whose link names the first record; the chain ends after unit 10, so a
    // spare record sits there (or last, in a shorter file) and the records take the other units in
    // order. The reader takes N - 1 of the N + 1 records. Chain() links the units in file order.
    TBytes Bytes() const
    {
        const unsigned count = static_cast<unsigned>(records_.size());
        const unsigned spare = count >= 5 ? 10u : count + 5u;
        std::vector<TBytes> units(count + 2, TBytes(57, 0));
        std::vector<unsigned> placed;
        for (unsigned u = 5, k = 0; k < count; ++u) {
            if (u == spare)
                continue;
            units[u - 4] = records_[k++];
            placed.push_back(u);
        }
        std::vector<unsigned> next(units.size(), 0);
        next[0] = placed.empty() ? spare : placed.front();
        for (std::size_t k = 0; k < placed.size(); ++k)
            next[placed[k] - 4] = k + 1 < placed.size() ? placed[k + 1] : spare;
        TBytes b(header.begin(), header.end());
        PutU16(b, 10, count + 1);
        for (std::size_t i = 0; i < units.size(); ++i) {
            TBytes r = units[i];
            PutU16(r, 2, i < links_.size() ? links_[i] : next[i]);
            b.insert(b.end(), r.begin(), r.end());
        }
        return b;
    }

private:
    std::vector<TBytes> records_;
    std::vector<uint16_t> links_;
};

class TLabFile {
public:
    enum TType { Inputs, Outputs, Relays, Timers, Counters, Shifts, Data };
    std::array<uint8_t, 275> header{};
    // A type's range of record indices, present or not.
    TLabFile& Range(int type, int first, int last, bool present = true)
    {
        const std::size_t at = static_cast<std::size_t>(type) * 25;
        TBytes h(header.begin(), header.end());
        PutU16(h, at, present ? 1 : 0);
        PutU16(h, at + 10, static_cast<unsigned>(first) & 0xFFFF);
        PutU16(h, at + 12, static_cast<unsigned>(last) & 0xFFFF);
        std::copy(h.begin(), h.end(), header.begin());
        return *this;
    }
    TLabFile& Record(unsigned number, const std::string& label)
    {
        TBytes r(26, 0);
        PutU16(r, 0, number);
        for (std::size_t i = 0; i < label.size() && i < 24; ++i)
            r[2 + i] = static_cast<uint8_t>(label[i]);
        records_.push_back(r);
        return *this;
    }
    TBytes Bytes() const
    {
        TBytes b(header.begin(), header.end());
        for (const auto& r : records_)
            b.insert(b.end(), r.begin(), r.end());
        return b;
    }

private:
    std::vector<TBytes> records_;
};

} // namespace veld_test
