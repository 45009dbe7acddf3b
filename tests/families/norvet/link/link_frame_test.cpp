// The frame codec, without a port.
#include <gtest/gtest.h>

#include <string>

#include "families/norvet/norvet_frame.h"
#include "families/norvet/norvet_transfer.h"

namespace {

const unsigned char* U(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

TEST(NorvetFrameTest, RequestsAreByteExact)
{
    // The status request on a one-to-one link: the exclusive-or of the first six bytes is 0x34.
    EXPECT_EQ(NorvetRequest(0xFF, "0RS"), std::string("\x05" "FF0RS34\r"));
    // Device 10 is sent as "0A".
    EXPECT_EQ(NorvetRequest(10, "0RS").substr(0, 3), "\x05" "0A");
    // A one-bit read of input 3.
    const std::string bit = NorvetRequest(0xFF, "0Rx0003");
    EXPECT_EQ(bit.substr(0, 10), "\x05" "FF0Rx0003");
    EXPECT_EQ(bit.size(), 13u);
    EXPECT_EQ(bit.back(), '\r');
    EXPECT_EQ(NorvetCheckFrame(U(bit), bit.size()), TNorvetFrameCheck::Ok);
    // A request is the frame of its text, also where the text carries raw bytes (a protect code
    // filled up with zeros): its block check covers every byte.
    for (const std::string& text : {std::string("0RS"), std::string("0WD00101234"), std::string("0RU00"),
                                   std::string("0WVabc\0\0\0\0\0" "1", 12), std::string("0WV\0\xFF", 5)}) {
        EXPECT_EQ(NorvetRequest(0x1F, text), NorvetFrame(kNorvetEnq, "1F", text)) << text;
        const std::string request = NorvetRequest(0x1F, text);
        EXPECT_EQ(NorvetCheckFrame(U(request), request.size()), TNorvetFrameCheck::Ok) << text;
    }
}

TEST(NorvetFrameTest, CheckLooksOnlyInsideTheFrame)
{
    const std::string good = NorvetFrame(kNorvetAck, "FF", "0123");
    std::string wrongCheck = good;
    wrongCheck[wrongCheck.size() - 2] ^= 1;
    std::string notHex = good;
    notHex[notHex.size() - 3] = 'Z';
    const struct {
        std::string frame;
        TNorvetFrameCheck expected;
    } cases[] = {
        {good, TNorvetFrameCheck::Ok},
        {wrongCheck, TNorvetFrameCheck::BlockMismatch},
        {notHex, TNorvetFrameCheck::BlockMismatch},
        {good.substr(0, good.size() - 1), TNorvetFrameCheck::NoTerminator},
        {"\x06\r", TNorvetFrameCheck::TooShort},
        {"", TNorvetFrameCheck::TooShort},
        // Three bytes: a block check of nothing, then CR.
        {"00\r", TNorvetFrameCheck::Ok},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NorvetCheckFrame(U(c.frame), c.frame.size()), c.expected) << c.frame;
}

TEST(NorvetFrameTest, NgDigitsMapToGenericCodes)
{
    const int ack[] = {25, 18, 26, 19, 22, 27, 12, 28, 29, 30};
    for (unsigned d = 0; d < 10; ++d)
        EXPECT_EQ(NorvetNgCodeFromAckDigit(d), ack[d]) << d;
    const int nak[] = {31, 23, 32, 33, 34};
    for (unsigned d = 0; d < 5; ++d)
        EXPECT_EQ(NorvetNgCodeFromNakDigit(d), nak[d]) << d;
    // 'A' - '0', and a character below '0' taken as unsigned.
    EXPECT_EQ(NorvetNgCodeFromAckDigit('A' - '0'), 24);
    EXPECT_EQ(NorvetNgCodeFromNakDigit(5), 24);
    EXPECT_EQ(NorvetNgCodeFromAckDigit(static_cast<unsigned>(' ') - '0'), 24);
}

TEST(NorvetFrameTest, HexadecimalFieldsAreStrict)
{
    unsigned long v = 7;
    EXPECT_TRUE(NorvetParseHex(U("0aF3"), 4, v));
    EXPECT_EQ(v, 0x0AF3u);
    EXPECT_FALSE(NorvetParseHex(U("0G"), 2, v));
    EXPECT_FALSE(NorvetParseHex(U(" 1"), 2, v));
    EXPECT_EQ(v, 0x0AF3u);   // untouched by a failed parse
    EXPECT_TRUE(NorvetParseDecimal(U("17"), 2, v));
    EXPECT_EQ(v, 17u);
    EXPECT_FALSE(NorvetParseDecimal(U("1A"), 2, v));

    const unsigned char bytes[] = {0x00, 0x0D, 0xFF, 0x5A};
    const std::string text = NorvetHexEncode(bytes, 4);
    EXPECT_EQ(text, "000DFF5A");
    CByteArray decoded {0x99};
    ASSERT_TRUE(NorvetHexDecode(U(text), 4, decoded));
    EXPECT_EQ(decoded, (CByteArray {0x99, 0x00, 0x0D, 0xFF, 0x5A}));
    EXPECT_FALSE(NorvetHexDecode(U("00G0"), 2, decoded));
    EXPECT_EQ(decoded.size(), 5u);   // nothing appended from a bad text
}

TEST(NorvetFrameTest, ImageSizesAndTheirFields)
{
    const struct {
        int code;
        long size;
        std::string field;
    } sizes[] = {{0, 508, "01FA"}, {1, 1020, "03FA"}, {2, 2044, "07FA"}};
    for (const auto& s : sizes) {
        const TNorvetImageSize* byCode = NorvetImageSizeFromCode(s.code);
        ASSERT_NE(byCode, nullptr);
        EXPECT_EQ(byCode->imageSize, s.size);
        EXPECT_EQ(byCode->sizeField, s.field);
        EXPECT_EQ(NorvetImageSizeFromFieldChar(static_cast<unsigned char>(s.field[1])), byCode);
    }
    EXPECT_EQ(NorvetImageSizeFromCode(3), nullptr);
    EXPECT_EQ(NorvetImageSizeFromFieldChar('F'), nullptr);
}

// The bits of a block read from an earlier start come down to bit 0 over the whole block, not
// only over its first four bytes.
TEST(NorvetFrameTest, ShiftRightCoversBlocksOfAnyLength)
{
    CByteArray bytes {0x00, 0xFF, 0x12, 0x34, 0x56, 0x78, 0x9A};
    NorvetShiftBytesRight(bytes, 8);
    EXPECT_EQ(bytes, (CByteArray {0xFF, 0x12, 0x34, 0x56, 0x78, 0x9A, 0x00}));

    CByteArray odd {0xF0, 0x0F, 0xAA, 0x55, 0xCC, 0x33};
    NorvetShiftBytesRight(odd, 12);
    // 0x33CC55AA0FF0 >> 12 = 0x33CC55AA0, lowest byte first.
    EXPECT_EQ(odd, (CByteArray {0xA0, 0x5A, 0xC5, 0x3C, 0x03, 0x00}));

    CByteArray gone {1, 2, 3};
    NorvetShiftBytesRight(gone, 24);
    EXPECT_EQ(gone, (CByteArray {0, 0, 0}));
}

TEST(NorvetFrameTest, BlocksGoOutInTwentieths)
{
    // Binary blocks of the three sizes, then ASCII blocks; a tiny block still goes out.
    const std::size_t cases[][2] = {{515, 25}, {1027, 51}, {2051, 102}, {1023, 51},
                                    {2047, 102}, {4095, 204}, {19, 1}, {20000, 500}};
    for (const auto& c : cases)
        EXPECT_EQ(NorvetBlockPieceSize(c[0]), c[1]) << c[0];
}

} // namespace
