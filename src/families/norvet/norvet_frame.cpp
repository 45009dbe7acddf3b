/*
 * Builds request and reply frames from device fields and texts, and judges the bytes that come
 * back. Each builder assembles lead, device field and text first, then takes the block check over
 * what is there so far and closes with CR, so nothing may be inserted or changed after the check.
 * On the receiving side NorvetCheckFrame is the gate: the probe and owner tests draw a conclusion
 * from a line only once it has passed. The field readers store a result only when the whole field
 * is valid. No state is kept between calls; the tables are constant, and the pointers handed out
 * point into them.
 */
#include "families/norvet/norvet_frame.h"

#include <array>

#include "plc/link/serial_io.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The value of a hexadecimal digit, -1 for any other character.
int HexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Each size field is the image size less 2, written as four hexadecimal digits: 508 - 2 = 506 =
// 01FA, and 2044 - 2 = 2042 = 07FA. The second digit differs in every row, which is what lets
// NorvetImageSizeFromFieldChar find a row by that character alone.
constexpr std::array<TNorvetImageSize, 3> kImageSizes = {{
    {0, 508, "01FA"},
    {1, 1020, "03FA"},
    {2, 2044, "07FA"},
}};

// Generic NG codes by the digit of the reply; digits beyond the table mean "Invalid configuration".
constexpr int kAckNgCodes[] = {25, 18, 26, 19, 22, 27, 12, 28, 29, 30};
// Indexed by the digit itself, like the table above, so the order of the entries matters. The same
// digit means different things in the two replies: 5 gives 27 after an ACK, but lies past the end
// here and gives 24.
constexpr int kNakNgCodes[] = {31, 23, 32, 33, 34};
constexpr int kOtherNgCode = 24;

} // namespace

std::string NorvetHexByte(unsigned v)
{
    return {kHexDigits[(v >> 4) & 0x0F], kHexDigits[v & 0x0F]};
}

std::string NorvetBlockCheck(const void* bytes, std::size_t count)
{
    return NorvetHexByte(static_cast<unsigned>(XorOfBytes(static_cast<const char*>(bytes), static_cast<unsigned>(count))));
}

std::string NorvetFrame(unsigned char lead, const std::string& deviceField, const std::string& text)
{
    std::string frame;
    frame.reserve(text.size() + kNorvetFrameOverhead);
    frame.push_back(static_cast<char>(lead));
    frame += deviceField;
    frame += text;
    // The check is computed into a string of its own before the append, so it covers lead, device
    // field and text but not its own two characters.
    frame += NorvetBlockCheck(frame.data(), frame.size());
    frame.push_back(static_cast<char>(kNorvetCr));
    return frame;
}

std::string NorvetRequest(unsigned char device, const std::string& text)
{
    std::string frame;
    frame.reserve(text.size() + kNorvetFrameOverhead);
    frame.push_back(static_cast<char>(kNorvetEnq));
    frame += NorvetHexByte(device);
    frame += text;
    // The check of a text is the text's; a request that carries raw bytes (a protect code filled
    // up with zeros) is checked over its whole length, as a zero byte would end a text.
    const int check = frame.find('\0') == std::string::npos
                          ? XorOfString(reinterpret_cast<const unsigned char*>(frame.c_str()))
                          : XorOfBytes(frame.data(), static_cast<unsigned>(frame.size()));
    frame += NorvetHexByte(static_cast<unsigned>(check));
    frame.push_back(static_cast<char>(kNorvetCr));
    return frame;
}

std::string NorvetStepProbe(const std::string& deviceField)
{
    std::string frame = std::string(1, static_cast<char>(kNorvetEnq)) + deviceField.substr(0, 2) + "0RS";
    // Any check but the right one: its complement.
    const auto right = static_cast<unsigned>(XorOfBytes(frame.data(), static_cast<unsigned>(frame.size())));
    // The complement differs from the right check in every bit, so the two can't coincide: a right
    // check of 3C is sent as C3. The mask drops the high bits that the inversion sets, leaving one
    // byte.
    frame += NorvetHexByte(~right & 0xFF);
    frame.push_back(static_cast<char>(kNorvetCr));
    return frame;
}

namespace {

// The device fields of two frames name the same device ("0a" and "0A" alike).
bool SameDevice(const unsigned char* a, const unsigned char* b)
{
    unsigned long x = 0, y = 0;
    return NorvetParseHex(a, 2, x) && NorvetParseHex(b, 2, y) && x == y;
}

// Lead, device field, block check and CR: the least a frame holds.
constexpr std::size_t kShortestFrame = 6;

} // namespace

bool NorvetEndsInProbeAnswer(const std::string& probe, const unsigned char* line, std::size_t length, bool oneToN)
{
    if (!line || length < kShortestFrame || probe.size() < 3)
        return false;
    const auto* probed = reinterpret_cast<const unsigned char*>(probe.data());
    // Tries each start from the last one that still leaves room for a shortest frame, back to the
    // first byte. With a length of 8 the starts are 2, 1 and 0. The decrement sits in the
    // condition because the index is unsigned and must not be tested after passing zero. A
    // candidate always runs to the end of the line, so bytes after the answer make its check fail.
    for (std::size_t at = length - kShortestFrame + 1; at-- > 0;) {
        if (line[at] != kNorvetNak)
            continue;
        const unsigned char* frame = line + at;
        if (NorvetCheckFrame(frame, length - at) == TNorvetFrameCheck::Ok && (!oneToN || SameDevice(frame + 1, probed + 1)))
            return true;
    }
    return false;
}

TNorvetReplyOwner NorvetReplyOwner(const std::string& request, const unsigned char* line, std::size_t length,
                                   bool oneToN, int dataLength)
{
    if (!line || length < kShortestFrame || request.size() < 3 || (line[0] != kNorvetAck && line[0] != kNorvetNak) ||
        NorvetCheckFrame(line, length) != TNorvetFrameCheck::Ok)
        return TNorvetReplyOwner::kMayBeOwn;
    const auto* requested = reinterpret_cast<const unsigned char*>(request.data());
    if (oneToN && !SameDevice(line + 1, requested + 1))
        return TNorvetReplyOwner::kOtherDevice;
    // An acceptance carries the data its request asked for, no more and no fewer: lead, device
    // field and status digit before them, block check and CR after.
    constexpr std::size_t kAcceptanceOverhead = kNorvetReplyDataStart + 3;
    // The length test comes first for two reasons. In a shortest frame of 6 bytes, index 3 is
    // already the first block check digit and not a status, and the subtraction below would wrap
    // around for anything under 7. An 11-byte acceptance holds 11 - 7 = 4 data characters, so it
    // is kept for a dataLength of 4 and given to another request for 2.
    const bool accepted = line[0] == kNorvetAck && length >= kAcceptanceOverhead && line[3] == '0';
    if (accepted && dataLength >= 0 && length - kAcceptanceOverhead != static_cast<std::size_t>(dataLength))
        return TNorvetReplyOwner::kOtherRequest;
    return TNorvetReplyOwner::kMayBeOwn;
}

TNorvetFrameCheck NorvetCheckFrame(const unsigned char* frame, std::size_t length)
{
    if (!frame || length < 3)
        return TNorvetFrameCheck::TooShort;
    if (frame[length - 1] != kNorvetCr)
        return TNorvetFrameCheck::NoTerminator;
    unsigned long sent = 0;
    // The two check characters are compared by value, so a sender may use lower-case digits.
    // Characters that are not hexadecimal count as a mismatch, not as a separate error.
    if (!NorvetParseHex(frame + length - 3, 2, sent))
        return TNorvetFrameCheck::BlockMismatch;
    const auto x = static_cast<unsigned long>(XorOfBytes(reinterpret_cast<const char*>(frame), static_cast<unsigned>(length - 3)));
    return x == sent ? TNorvetFrameCheck::Ok : TNorvetFrameCheck::BlockMismatch;
}

bool NorvetParseHex(const unsigned char* text, std::size_t count, unsigned long& value)
{
    // The limit is the number of digits an unsigned long can hold, so the shift below never pushes
    // a digit out at the top.
    if (!text || count == 0 || count > 2 * sizeof(unsigned long))
        return false;
    unsigned long v = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int d = HexValue(text[i]);
        if (d < 0)
            return false;
        v = (v << 4) | static_cast<unsigned long>(d);
    }
    value = v;
    return true;
}

bool NorvetParseDecimal(const unsigned char* text, std::size_t count, unsigned long& value)
{
    // Nine digits reach at most 999999999, which fits in 32 bits; a tenth could overflow where
    // unsigned long is that narrow.
    if (!text || count == 0 || count > 9)
        return false;
    unsigned long v = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
    }
    value = v;
    return true;
}

std::string NorvetHexEncode(const unsigned char* bytes, std::size_t count)
{
    std::string text;
    text.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        text.push_back(kHexDigits[bytes[i] >> 4]);
        text.push_back(kHexDigits[bytes[i] & 0x0F]);
    }
    return text;
}

bool NorvetHexDecode(const unsigned char* text, std::size_t count, CByteArray& out)
{
    // Decoding goes into a local array and is appended only after the last pair proved valid,
    // which keeps out unchanged on failure. The caller must supply 2 x count readable characters,
    // as there is no length to check against.
    CByteArray decoded(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int high = HexValue(text[2 * i]);
        const int low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        decoded[i] = static_cast<unsigned char>(high << 4 | low);
    }
    out.insert(out.end(), decoded.begin(), decoded.end());
    return true;
}

const TNorvetImageSize* NorvetImageSizeFromCode(int sizeCode)
{
    for (const auto& size : kImageSizes)
        if (size.sizeCode == sizeCode)
            return &size;
    return nullptr;
}

const TNorvetImageSize* NorvetImageSizeFromFieldChar(unsigned char c)
{
    for (const auto& size : kImageSizes)
        if (static_cast<unsigned char>(size.sizeField[1]) == c)
            return &size;
    return nullptr;
}

int NorvetNgCodeFromAckDigit(unsigned digit)
{
    return digit < std::size(kAckNgCodes) ? kAckNgCodes[digit] : kOtherNgCode;
}

int NorvetNgCodeFromNakDigit(unsigned digit)
{
    return digit < std::size(kNakNgCodes) ? kNakNgCodes[digit] : kOtherNgCode;
}

void NorvetShiftBytesRight(CByteArray& bytes, unsigned bits)
{
    const std::size_t whole = bits / 8;
    const unsigned part = bits % 8;
    const std::size_t n = bytes.size();
    // Works in place because byte i is made from bytes at i or above, which an ascending loop has
    // not yet overwritten; running it downwards would corrupt the result. Shifting {34, 12} hex by
    // 4 gives 03 | 120 = 123, stored as 23, then 01. Source positions past the end count as zero,
    // so a shift by the full width or more clears the run.
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t from = i + whole;
        unsigned v = from < n ? bytes[from] >> part : 0;
        if (part != 0 && from + 1 < n)
            v |= static_cast<unsigned>(bytes[from + 1]) << (8 - part);
        bytes[i] = static_cast<unsigned char>(v);
    }
}
