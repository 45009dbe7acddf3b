// The Kvx command frames and the online commands' addressing and decodings, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "families/kvx/kvx_frame.h"
#include "plc/operand.h"

namespace {

// Ends each command and select frame expected below.
const std::string kCr = "\r";

// Builds a string from byte values. Writing 0x60 as a number avoids a hex escape in a literal,
// which would swallow the digits that follow it.
std::string Chars(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

TEST(KvxFrame, CommandFramesOfBothLinkModes)
{
    // Each nibble becomes the character '0' plus its value, high nibble first, so 0xA gives ':'
    // and 0xF gives '?' instead of the letters of ordinary hex.
    EXPECT_EQ(KvxNibbles(0xAF, 2), ":?");
    EXPECT_EQ(KvxNibbles(0x1234, 4), "1234");
    EXPECT_EQ(KvxNibbleValue(reinterpret_cast<const unsigned char*>("8064"), 4), 0x8064u);
    EXPECT_EQ(KvxNibbleValue(reinterpret_cast<const unsigned char*>(":?"), 2), 0xAFu);

    // One-to-one frames are the command character, the parameters and the carriage return.
    // One-to-N frames use another command character and add two check characters, which are "00"
    // when there are no parameters.
    EXPECT_EQ(KvxCommandFrame(KvxCommand::kReadStatus, "", kKvxOneToOne), "E" + kCr);
    EXPECT_EQ(KvxCommandFrame(KvxCommand::kReadStatus, "", kKvxOneToN), "U00" + kCr);
    EXPECT_EQ(KvxCommandFrame(KvxCommand::kReadVersion, "0", kKvxOneToOne), "N0" + kCr);
    EXPECT_EQ(KvxCommandFrame(KvxCommand::kReadVersion, "0", kKvxOneToN), "^000" + kCr);
    // The check covers the parameters only: "1" "?" "?" sum to 0x1F.
    EXPECT_EQ(KvxCommandFrame(KvxCommand::kReadValue, "1??", kKvxOneToN), "R1??1?" + kCr);
    // 2 + 7 = 9, sent as "09".
    EXPECT_EQ(KvxCommandFrame(KvxCommand::kWrite, "27", kKvxOneToN), "\\2709" + kCr);

    // The station number is sent as two nibbles followed by their sum: 26 is 0x1A, giving "1:",
    // and 1 + 10 = 0x0B gives "0;".
    EXPECT_EQ(KvxSelectFrame(5), Chars({0x60, '0', '5', '0', '5', '\r'}));
    EXPECT_EQ(KvxSelectFrame(26), Chars({0x60, '1', ':', '0', ';', '\r'}));

    // Here the check adds whole bytes, not nibbles, and keeps the low eight bits: 0x12 + 0xF0 =
    // 0x102, hence "02".
    EXPECT_EQ(KvxDataCharacters(CByteArray {0x12, 0xF0}), "12?002");
}

TEST(KvxFrame, NegativeReplyCodes)
{
    // '3' lies between '2' (19) and '4' (20) but has no code of its own; it shares 24 with 'X'.
    const struct {
        unsigned char c;
        int code;
    } cases[] = {{0x1F, 12}, {'!', 13}, {'"', 14}, {'%', 15}, {'&', 16}, {'0', 17}, {'1', 18},
                 {'2', 19},  {'4', 20}, {'5', 21}, {'6', 22}, {'7', 23}, {'X', 24}, {'3', 24}};
    for (const auto& c : cases)
        EXPECT_EQ(KvxNegativeReplyCode(c.c), c.code) << c.c;
}

TEST(KvxFrame, ValueAndBitAreas)
{
    // Result 1 means the area was filled in, 0 a known letter whose number is out of range or
    // malformed, and -1 an operand that cannot be read this way. I, Q, X, Y and M numbers end in
    // an octal bit digit, so I17 is 1 * 8 + 7 = 15 and I18 is refused. Larger addresses continue
    // in a second area: D300 becomes area '8', address 300 - 256 = 44.
    const struct {
        const char* operand;
        int result;
        char area;
        int address;
        char reply;
    } reads[] = {
        {"I17", 1, '1', 15, 'f'},   {"Q17", 1, '1', 0x8F, 'f'},  {"I160", 1, '>', 0, 'f'},   {"X317", 1, '>', 127, 'f'},
        {"Y5", 1, '1', 0x85, 'f'},  {"M320", 1, '?', 0, 'g'},    {"M317", 1, '2', 255, 'g'}, {"M637", 1, '?', 255, 'g'},
        {"R255", 1, '3', 255, 'h'}, {"T255", 1, '4', 255, 'i'},  {"C5", 1, '5', 5, 'j'},     {"E0", 1, '6', 0, 'k'},
        {"D255", 1, '7', 255, 'p'}, {"D300", 1, '8', 44, 'p'},   {"H5", 1, '=', 5, 'i'},     {"d7", 1, '7', 7, 'p'},
        {"D400", 0, 0, 0, 0},       {"T256", 0, 0, 0, 0},        {"C256", 0, 0, 0, 0},       {"E300", 0, 0, 0, 0},
        {"H300", 0, 0, 0, 0},       {"I320", 0, 0, 0, 0},        {"M640", 0, 0, 0, 0},       {"I18", 0, 0, 0, 0},
        {"R256", 0, 0, 0, 0},       {"Z5", -1, 0, 0, 0},         {"#D5", -1, 0, 0, 0},
    };
    for (const auto& c : reads) {
        const COperand operand(c.operand);
        TKvxValueArea area;
        const char letter = KvxOperandLetter(operand);
        // An operand without a letter counts as -1 here, the same result as an unsupported letter.
        const int result = letter ? KvxValueArea(letter, operand.GetNumber(), area) : -1;
        EXPECT_EQ(result, c.result) << c.operand;
        if (result != 1)
            continue;
        EXPECT_EQ(area.area, c.area) << c.operand;
        EXPECT_EQ(area.address, c.address) << c.operand;
        EXPECT_EQ(area.replyLetter, c.reply) << c.operand;
        // The width expected by the request has to agree with the width derived from the reply
        // letter.
        EXPECT_EQ(area.nibbles, KvxReplyValueNibbles(c.reply)) << c.operand;
    }

    // Setting and resetting a bit use different area characters but the same address: M400 is 40 *
    // 8 = 320, less 256 = 64, in area '=' to set and '5' to reset. D5 can be read as a value but
    // has no bit area, hence -1.
    const struct {
        const char* operand;
        bool set;
        int result;
        char area;
        int address;
    } writes[] = {
        {"Q5", true, 1, '9', 0x85},  {"M400", false, 1, '5', 64}, {"M400", true, 1, '=', 64}, {"I160", false, 1, '4', 0},
        {"I160", true, 1, '<', 0},   {"M301", true, 1, ':', 241}, {"R7", true, 1, ';', 7},    {"R7", false, 1, '3', 7},
        {"M640", true, 0, 0, 0},     {"D5", true, -1, 0, 0},
    };
    for (const auto& c : writes) {
        const COperand operand(c.operand);
        TKvxBitArea area;
        EXPECT_EQ(KvxBitArea(KvxOperandLetter(operand), operand.GetNumber(), c.set, area), c.result) << c.operand;
        if (c.result == 1) {
            EXPECT_EQ(area.area, c.area) << c.operand;
            EXPECT_EQ(area.address, c.address) << c.operand;
        }
    }
}

TEST(KvxFrame, BlockAddresses)
{
    // Addresses count bytes. M301 is byte 30, bit 1; D10 is a two-byte word at offset 20; R
    // numbers run on without a bit digit, so R13 is byte 1, bit 5. Case matters for timers and
    // counters: T3 and t3 have different bases.
    const struct {
        const char* operand;
        unsigned address;
        int bitOffset;
    } cases[] = {
        {"M301", 0x80B0 + 30, 1}, {"D10", 0x8200 + 20, 0}, {"H5", 0x8700 + 10, 0}, {"I17", 0x8070 + 1, 7},
        {"Q160", 0x8090 + 16, 0}, {"R13", 0x8060 + 1, 5}, {"T3", 0x8A60 + 6, 0},   {"C3", 0x8A00 + 6, 0},
        {"t3", 0x8860 + 6, 0},    {"c3", 0x8800 + 6, 0},  {"E0", kKvxNoBlockAddress, 0},
        {"D400", kKvxNoBlockAddress, 0}, {"I18", kKvxNoBlockAddress, 0}, {"#D5", kKvxNoBlockAddress, 0},
    };
    for (const auto& c : cases) {
        // Starting from -1 shows that the function sets the offset to 0 even when it finds no
        // block address.
        int offset = -1;
        EXPECT_EQ(KvxBlockAddress(COperand(c.operand), offset), c.address) << c.operand;
        EXPECT_EQ(offset, c.bitOffset) << c.operand;
    }
}

TEST(KvxFrame, ReplyDecodings)
{
    // The top bit of the timer word is the contact and the remaining bits are the current value:
    // 0x8064 gives a closed contact and 0x64 = 100.
    const uint32_t timer = KvxNibbleValue(reinterpret_cast<const unsigned char*>("8064"), 4);
    EXPECT_TRUE(KvxTimerContact(timer));
    EXPECT_EQ(KvxTimerCurrent(timer), 100u);
    // The reply's nibbles are reordered: the fourth becomes the highest, the first and second
    // follow, and the third is not used.
    EXPECT_EQ(KvxErrorFlags(reinterpret_cast<const unsigned char*>("1234")), 0x412u);
    // The leading letter is not part of the number. The same digits are read as decimal or as hex,
    // depending on the flag.
    const auto* line = reinterpret_cast<const unsigned char*>("o000123");
    EXPECT_EQ(KvxFirmwareVersion(line, true), 123u);
    EXPECT_EQ(KvxFirmwareVersion(line, false), 0x123u);
}

} // namespace
