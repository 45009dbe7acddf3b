// Decoding Lumivex operand fields back into operand texts, and what a cut code does to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "families/tesrin/tesrin_decoder.h"
#include "families/tesrin/tesrin_encoder.h"

namespace {

TEST(TesrinDecoder, OperandWords)
{
    const struct {
        std::vector<uint8_t> bytes;   // from the type byte on
        unsigned dataType;
        std::string text;
        int extra;
    } cases[] = {
        {{0x0A, 0x64, 0x00}, 0x00, "D0100", 0},
        {{0x08, 0x05, 0x00}, 0x00, "T005", 0},
        {{0x09, 0x63, 0x00}, 0x00, "C099", 0},
        {{0x03, 0x07, 0x00}, 0x00, "R007", 0},
        {{0x00, 0x0A, 0x00}, 0x00, "I0010", 0},
        {{0x01, 0x11, 0x00}, 0x00, "Q0017", 0},
        {{0x02, 0x41, 0x1F}, 0x00, "M8001", 0},
        {{0x0B, 0x02, 0x00}, 0x00, "L0002", 0},
        {{0x0E, 0xFF, 0xFF}, 0x00, "65535", 0},
        {{0x0E, 0xFF, 0xFF}, 0x10, "-1", 0},
        {{0x0E, 0xFF, 0xFF}, 0x20, "0", 0},
        {{0x0F, 0x01, 0x00, 0x86, 0xA0}, 0x20, "100000", 2},
        {{0x0F, 0xFF, 0xFF, 0xFF, 0xFE}, 0x30, "-2", 2},
        {{0x05, 0x00, 0x00}, 0x00, "L0100.00", 0},
        {{0x05, 0x20, 0x0D}, 0x00, "L1000.00", 0},
        {{0x05, 0x13, 0x00}, 0x00, "L0101.01", 0},
        {{0xFF, 0x05, 0x00, 0x00, 0x00}, 0x00, "5", 2},
    };
    for (const auto& c : cases) {
        CByteArray code(c.bytes.begin(), c.bytes.end());
        std::string text = "stale";
        int extra = 0;
        EXPECT_TRUE(TesrinOperandText(code, 0, c.dataType, text, extra));
        EXPECT_EQ(text, c.text) << int(c.bytes[0]) << " " << int(c.bytes[1]);
        EXPECT_EQ(extra, c.extra) << c.text;
    }
}

TEST(TesrinDecoder, ContactBitAddresses)
{
    const struct {
        uint16_t field;
        unsigned char model;
        std::string text;
    } cases[] = {
        {0x95D8, 16, "M0110"}, {0x9568, 16, "I0010"}, {0xEE30, 19, "M8000"}, {0x9565, 16, "I0005"},
        {0xE8F8, 19, "I0010"}, {0xEDFB, 22, "M8013"}, {0xEEBA, 19, "R010"},  {0x9758, 16, "T003"},
        {0xF8D8, 20, "C001"},  {0x9D40, 16, "D0000"}, {0x9D50, 16, "D0001"}, {0x1000, 19, ""},
        {0xB700, 16, ""},      {0xFFFF, 16, ""},
    };
    for (const auto& c : cases) {
        CByteArray code{static_cast<uint8_t>(c.field & 0xFF), static_cast<uint8_t>(c.field >> 8)};
        std::string text = "stale";
        EXPECT_TRUE(TesrinBitAddressText(code, 0, c.model, text));
        EXPECT_EQ(text, c.text) << std::hex << c.field << " on " << std::dec << int(c.model);
    }
    // Every contact the encoder addresses decodes to its own text.
    for (unsigned char model : {16, 17, 19, 20, 22}) {
        for (const char* operand : {"I0", "I5", "I107", "Q17", "M0", "M317", "M8000", "M8157", "R0", "R63", "T0", "T31",
                                    "C0", "C31"}) {
            if (model == 16 && (operand == std::string("I107") || operand == std::string("Q17")))
                continue;   // beyond the Lumivex-10's inputs and outputs
            const uint16_t field = TesrinBitAddress(operand, model);
            CByteArray code{static_cast<uint8_t>(field & 0xFF), static_cast<uint8_t>(field >> 8)};
            std::string text;
            TesrinBitAddressText(code, 0, model, text);
            std::string expected = std::string(1, operand[0]);
            const std::string digits = operand + 1;
            const std::size_t width = expected == "R" || expected == "T" || expected == "C" ? 3 : 4;
            expected += std::string(width - digits.size(), '0') + digits;
            EXPECT_EQ(text, expected) << operand << " on " << int(model);
        }
    }
}

TEST(TesrinDecoder, CoilRoutines)
{
    const struct {
        std::vector<uint8_t> bytes;   // operand byte, unused byte, 24-bit routine address
        std::string text;
    } cases[] = {
        {{0x09, 0xFD, 0x3E, 0x1B, 0x00}, "M0331"},   // relays 320-639 of the larger models
        {{0x05, 0xFD, 0x9E, 0x1B, 0x00}, "M0325"},   // OUTN M325
        {{0x0C, 0xFD, 0xFC, 0x11, 0x00}, "R012"},    // SET R12 on the Lumivex-10
        {{0x07, 0xFD, 0x1E, 0x1B, 0x00}, "Q0007"},
        {{0x08, 0xFD, 0x9E, 0x1C, 0x00}, "M8010"},
        {{0x20, 0xFD, 0x5E, 0x1B, 0x00}, "M1000"},
        {{0x00, 0xFD, 0x6C, 0x11, 0x00}, "Q0000"},
        {{0x00, 0xFD, 0xBE, 0x1C, 0x00}, ""},        // MCS: no operand
        {{0x00, 0xFD, 0x00, 0x00, 0x00}, ""},        // no routine at 0
        {{0x00, 0xFD, 0x1E, 0x1B, 0x01}, ""},        // beyond 16 bits
    };
    for (const auto& c : cases) {
        CByteArray code(c.bytes.begin(), c.bytes.end());
        std::string text = "stale";
        EXPECT_TRUE(TesrinRoutineText(code, 0, text));
        EXPECT_EQ(text, c.text);
    }
}

TEST(TesrinDecoder, TransmitAndDisplayItems)
{
    const struct {
        std::vector<uint8_t> bytes;
        unsigned bcc;
        std::string text;
        int extra;
    } items[] = {
        {{0x85, 0x12, 0x64, 0x00}, 0, "<D0100 B2 05>", 2},
        {{0x82, 0x04, 0x0A, 0x00}, 0, "<D0010 A4 02>", 2},
        {{0x81, 0x21, 0x00, 0x00}, 0, "<D0000 -1 01>", 2},
        {{0x10, 0x41}, 0, "'41'", 0},
        {{0x11, 0x41}, 0, "'41'", 0},
        {{0x30, 0x03}, 0, "#SKIP 03#", 0},
        {{0x20, 0x02}, 0x0A, "[BCC XA2 05]", 0},
        {{0x20, 0x13}, 0x0B, "[BCC A-3 05]", 0},
    };
    for (const auto& c : items) {
        CByteArray code(c.bytes.begin(), c.bytes.end());
        std::string text;
        int extra = 0;
        EXPECT_TRUE(TesrinTransmitItemText(code, 0, c.bcc, text, extra));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(extra, c.extra) << c.text;
    }

    const struct {
        std::vector<uint8_t> bytes;
        std::string text;
        int extra;
    } display[] = {
        {{0x0E, 0x00, 0x41}, "'41'", 0},
        {{0x0A, 0x00, 0x64, 0x03, 0x24}, "<D0100 -4 03>", 2},
        {{0x08, 0x00, 0x05, 0x21, 0x12}, "<T005 B2 01>", 2},
    };
    for (const auto& c : display) {
        CByteArray code(c.bytes.begin(), c.bytes.end());
        std::string text;
        int extra = 0;
        EXPECT_TRUE(TesrinCdispItemText(code, 0, text, extra));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(extra, c.extra) << c.text;
    }
}

// A field cut by the end of the code is refused without reading past it.
TEST(TesrinDecoder, CutFieldsAreRefused)
{
    std::string text;
    int extra = 0;
    const CByteArray three{0x0A, 0x64, 0x00};
    EXPECT_FALSE(TesrinOperandText(three, 1, 0, text, extra));
    EXPECT_FALSE(TesrinOperandText(three, 5, 0, text, extra));
    EXPECT_FALSE(TesrinOperandText(CByteArray{0x0F, 0x01, 0x00, 0x86}, 0, 0x20, text, extra));
    EXPECT_FALSE(TesrinBitAddressText(CByteArray{0x65}, 0, 16, text));
    EXPECT_FALSE(TesrinRoutineText(CByteArray{0x00, 0xFD, 0x1E, 0x1B}, 0, text));
    EXPECT_FALSE(TesrinTransmitItemText(CByteArray{0x85, 0x12, 0x64}, 0, 0, text, extra));
    EXPECT_FALSE(TesrinTransmitItemText(CByteArray{0x10}, 0, 0, text, extra));
    EXPECT_FALSE(TesrinCdispItemText(CByteArray{0x0A, 0x00, 0x64, 0x03}, 0, text, extra));
    EXPECT_EQ(text, "");
    EXPECT_EQ(extra, 0);
}

} // namespace
