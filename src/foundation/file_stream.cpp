/*
 * Moves integers, geometry, texts and arrays between memory and a TFile in a fixed byte order.
 * Numbers go through ReadLE and WriteLE, and the other records are built from these plus raw byte
 * runs. Counts come before their contents, so a reader can judge a count before it allocates.
 * Nothing here puts the file position back after a failure, so a caller that gets false cannot
 * simply go on with the next record.
 */
#include "foundation/file_stream.h"

#include "platform/system/file.h"

#include <cstring>
#include <type_traits>

namespace {

// The value is put together by shifts, so the byte order of the host does not matter: the bytes 34
// 12 give 0x34 | 0x12 << 8 = 0x1234. A short read returns before the value is touched.
template <typename T>
bool ReadLE(T& value, TFile& file)
{
    unsigned char b[sizeof(T)];
    if (file.Read(b, sizeof b) != sizeof b)
        return false;
    using U = std::make_unsigned_t<T>;
    // Gathered in the unsigned type, since a byte of 0x80 or more shifted to the top of a signed
    // 32-bit number would not fit it.
    U v = 0;
    for (std::size_t i = 0; i < sizeof b; ++i)
        v = static_cast<U>(v | (static_cast<U>(b[i]) << (8 * i)));
    value = static_cast<T>(v);
    return true;
}

template <typename T>
bool WriteLE(T value, TFile& file)
{
    using U = std::make_unsigned_t<T>;
    // Negative numbers go out as two's complement: -2 in 16 bits becomes 0xFFFE, stored as FE FF.
    U v = static_cast<U>(value);
    unsigned char b[sizeof(T)];
    for (std::size_t i = 0; i < sizeof b; ++i)
        b[i] = static_cast<unsigned char>(v >> (8 * i));
    return file.Write(b, sizeof b) == sizeof b;
}

} // namespace

// With 10 bytes left and items of at least 4 bytes, 10 / 4 = 2, so a count of 2 passes and 3 is
// refused. An item size of 0 lets every count pass.
bool CountFits(std::uint64_t count, std::uint64_t minItemSize, TFile& file)
{
    const std::int64_t remaining = file.Remaining();
    if (remaining < 0)
        return false;
    // Divided rather than multiplied, so that no count can overflow the product.
    return minItemSize == 0 || count <= static_cast<std::uint64_t>(remaining) / minItemSize;
}

bool ReadStreamLong(std::int32_t& value, TFile& file) { return ReadLE(value, file); }
bool ReadStreamLong(std::uint32_t& value, TFile& file) { return ReadLE(value, file); }
bool WriteStreamLong(std::int32_t value, TFile& file) { return WriteLE(value, file); }
bool WriteStreamLong(std::uint32_t value, TFile& file) { return WriteLE(value, file); }

bool WriteWinPoint(const TWinPoint& point, TFile& file)
{
    return WriteStreamLong(std::int32_t {point.x}, file) && WriteStreamLong(std::int32_t {point.y}, file);
}

bool WriteWinSize(const TWinSize& size, TFile& file)
{
    return WriteStreamLong(std::int32_t {size.width}, file) && WriteStreamLong(std::int32_t {size.height}, file);
}

bool WriteWinRect(const TWinRect& rect, TFile& file)
{
    return WriteStreamLong(std::int32_t {rect.left}, file) && WriteStreamLong(std::int32_t {rect.top}, file) &&
           WriteStreamLong(std::int32_t {rect.right}, file) && WriteStreamLong(std::int32_t {rect.bottom}, file);
}

bool ReadStreamShort(std::int16_t& value, TFile& file) { return ReadLE(value, file); }
bool ReadStreamShort(std::uint16_t& value, TFile& file) { return ReadLE(value, file); }
bool WriteStreamShort(std::int16_t value, TFile& file) { return WriteLE(value, file); }
bool WriteStreamShort(std::uint16_t value, TFile& file) { return WriteLE(value, file); }

bool ReadStreamByte(std::int8_t& value, TFile& file) { return ReadLE(value, file); }
bool ReadStreamByte(std::uint8_t& value, TFile& file) { return ReadLE(value, file); }
bool WriteStreamByte(std::int8_t value, TFile& file) { return WriteLE(value, file); }
bool WriteStreamByte(std::uint8_t value, TFile& file) { return WriteLE(value, file); }

bool ReadStreamString(std::string& text, TFile& file)
{
    std::uint32_t length = 0;
    if (!ReadStreamLong(length, file))
        return false;
    // Checked before the buffer is made, so a damaged length costs at most 65535 bytes of memory.
    if (length >= kStreamStringLimit) {
        text.clear();
        return false;
    }
    std::string bytes(length, '\0');
    if (file.Read(bytes.data(), length) != length)
        return false;
    // The cut comes after the full read, which keeps the file at the start of the next record.
    std::size_t zero = bytes.find('\0');
    if (zero != std::string::npos)
        bytes.resize(zero);
    text = std::move(bytes);
    return true;
}

bool WriteStreamString(const std::string& text, TFile& file)
{
    if (text.size() >= kStreamStringLimit)
        return false;
    return WriteStreamLong(static_cast<std::uint32_t>(text.size()), file) &&
           file.Write(text.data(), text.size()) == text.size();
}

// A text that is too long is found only when its turn comes, after the header and the texts before
// it have been written, so false can leave a partial record behind.
bool WriteStringArray(const CStringArray& texts, TFile& file)
{
    if (texts.size() > 0xFFFFFFFFu)
        return false;
    if (!WriteStreamLong(std::uint32_t{1}, file) || !WriteStreamLong(static_cast<std::uint32_t>(texts.size()), file))
        return false;
    for (const auto& text : texts)
        if (!WriteStreamString(text, file))
            return false;
    return true;
}

bool WriteByteArray(const CByteArray& bytes, TFile& file)
{
    if (bytes.size() > 0xFFFFFFFFu)
        return false;
    return WriteStreamLong(std::uint32_t{1}, file) &&
           WriteStreamLong(static_cast<std::uint32_t>(bytes.size()), file) &&
           file.Write(bytes.data(), bytes.size()) == bytes.size();
}

bool ReadStringArray(CStringArray& texts, TFile& file)
{
    std::uint32_t version = 0;
    std::uint32_t count = 0;
    // Each text takes at least the 4 bytes of its own length, hence the item size of 4. The
    // version is read only to step over it.
    if (!ReadStreamLong(version, file) || !ReadStreamLong(count, file) || !CountFits(count, 4, file))
        return false;
    CStringArray result;
    result.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string text;
        if (!ReadStreamString(text, file))
            return false;
        result.push_back(std::move(text));
    }
    // The caller's array is replaced only here, once every text has been read.
    texts = std::move(result);
    return true;
}

bool ReadByteArray(CByteArray& bytes, TFile& file)
{
    std::uint32_t version = 0;
    std::uint32_t count = 0;
    // Items are single bytes, so the count may be at most the number of bytes left.
    if (!ReadStreamLong(version, file) || !ReadStreamLong(count, file) || !CountFits(count, 1, file))
        return false;
    CByteArray result(count);
    if (file.Read(result.data(), count) != count)
        return false;
    bytes = std::move(result);
    return true;
}
