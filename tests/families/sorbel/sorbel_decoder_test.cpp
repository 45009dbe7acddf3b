// Dravon machine code back to instruction-list lines: one instruction at a time, the whole
// program through the Norvet-series walk, and damaged code.
#include <gtest/gtest.h>

#include <random>

#include "families/sorbel/sorbel.h"
#include "families/sorbel/sorbel_decoder.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "sorbel_test_support.h"

namespace {

using NorvetDecoder::TStatus;
using sorbel_test::HexBytes;
using sorbel_test::LinesText;

// Feeds hand-written Dravon code bytes to the decoder and checks the list lines, line addresses
// and error entries that come back. DecodeOne turns a hex string into bytes, decodes one
// instruction and gathers the outcome in a TSorbelDecoding, which the table tests compare field by
// field. The later tests go through CSorbel::MachineCodeToMnemonics instead, which walks a whole
// program and, when it returns null, leaves the reason in the error list of the ladder it was
// given. The random test drives that same walk with noise and with mutated valid code.
struct TSorbelDecoding {
    std::string lines;
    unsigned length = 0;
    TStatus status = TStatus::Unknown;
    std::string addresses;   // x of every line
};

TSorbelDecoding DecodeOne(const std::string& hex)
{
    const CByteArray code = HexBytes(hex);
    // The address starts at 100 and the position at 0, so a decoder that mixes up the two counters
    // gives wrong results here. Both must advance by the same number of bytes.
    unsigned address = 100, position = 0;
    TSorbelDecoding out;
    SorbelDecoder::TContext context;
    context.applyComments = false;
    auto lines = SorbelDecoder::DecodeInstruction(address, position, code, context, out.status);
    out.length = position;
    EXPECT_EQ(address, 100 + position);
    // A failed decode may give no list. The texts then stay empty and the caller's comparison of
    // status and lines reports the case.
    if (lines) {
        out.lines = LinesText(*lines);
        // The x of a line's position is its program address; taking off the starting 100 leaves
        // the byte offset within the instruction.
        for (std::size_t i = 0; i < lines->size(); ++i)
            out.addresses += std::to_string((*lines)[i]->GetPosition().x - 100) + " ";
    }
    return out;
}

TEST(SorbelDecoder, InstructionsAndTheirLengths)
{
    // In the expected text each line ends with ';'. The tag word before an operand decides how it
    // is read: 00 0F announces a 32-bit constant and 00 0E a 16-bit one. So MOV(D) with 00 0F 00
    // 01 86 A0 gives 100000 and takes 2 + 2 + 6 + 4 = 14 bytes. The same bits FF FE 79 60 read as
    // -100000 under MOV(L) but as 4294867296 under MOV(D). NSET stores its destination D0100
    // first, yet lists it last.
    const struct { const char* code; const char* lines; unsigned length; } cases[] = {
        {"01 00", "ANDLOD|| ;", 2},
        {"FF FF", "END|| ;", 2},
        {"11 00 00 11", "LOD|I0017| ;", 4},
        {"17 01 01 F4", "OUT|Q0500| ;", 4},
        {"11 08 00 05", "LOD|T005| ;", 4},
        {"13 05 00 03", "AND|L0100.03| ;", 4},
        {"15 0B 00 64", "OR|L0100| ;", 4},
        {"21 02 00 05 00 64", "TIM|T005| ;|100| ;", 6},
        {"22 02 00 05 00 0A", "TIM|T005| ;|D0010| ;", 6},
        {"25 01 00 02 00 03", "CC>=|C002| ;|3| ;", 6},
        {"23 01 00 00 00 03", "CDP|C000| ;|3| ;", 6},
        {"2B 00 00 00 00 19", "SFR|R000| ;|25| ;", 6},
        {"41 00", "NOP|| ;", 2},
        {"54 00", "HSC|| ;", 2},
        {"56 03 00 07", "LABEL|7| ;", 4},
        {"56 04", "LRET|| ;", 2},
        {"42 00 01 00 00 0A 00 0A 00 0A 00 14", "MOV(W)|| ;|D0010|-;|D0020| ;", 12},
        {"42 00 83 01 00 0A 00 0A 00 0A 00 14", "MOV(W)|| ;|D0010|R;|D0020| ;|3| ;", 12},
        {"42 20 01 00 00 0F 00 01 86 A0 00 0A 00 14", "MOV(D)|| ;|100000|-;|D0020| ;", 14},
        {"42 30 01 00 00 0F FF FE 79 60 00 0A 00 14", "MOV(L)|| ;|-100000|-;|D0020| ;", 14},
        {"42 20 01 00 00 0F FF FE 79 60 00 0A 00 14", "MOV(D)|| ;|4294867296|-;|D0020| ;", 14},
        {"42 10 01 00 00 0E FF FF 00 0A 00 14", "MOV(I)|| ;|-1|-;|D0020| ;", 12},
        {"42 22 01 10 00 0A 00 01 00 0A 00 02 00 0A 00 05", "IMOV(D)|| ;|D0001|-;|| ;|D0002|-;|D0005| ;", 16},
        {"42 23 01 00 00 0A 00 01 00 0A 00 02", "IMOVN(D)|| ;|D0001|-;|| ;|D0002|-;|| ;", 12},
        {"42 05 00 03 00 0A 00 64 00 0E 00 01 00 0E 00 02 00 0E 00 03",
         "NSET(W)|| ;|1| ;|2| ;|3| ;|D0100| ;", 20},
        {"43 05 01 02 00 0A 00 01 00 0A 00 02 00 02 00 0A", "CMP>=(W)|| ;|D0001|-;|D0002|R;|M0010|-;", 16},
        {"44 07 00 01 00 0A 00 01 00 0E 00 05 00 0A 00 0A", "SUM(W)|XOR| ;|D0001|R;|5|-;|D0010|-;", 16},
        {"44 24 00 0A 00 64", "INC(D)|| ;|D0100| ;", 6},
        {"46 00 00 04 00 0A 00 01", "SFTL(W)|| ;|D0001| ;|04| ;", 8},
        {"47 03 00 0A 00 01 00 0E 00 02 00 0A 00 03", "ATOH(W)|| ;|D0001| ;|2| ;|D0003| ;", 14},
        {"42 26 00 0E 00 03 00 0F 00 01 11 70 00 0A 00 01", "NRS(D)|| ;|3| ;|70000| ;|D0001| ;", 16},
        {"51 01 00 0E 00 01 00 0E 00 02 00 0E 00 03 00 02 00 01", "WKCMP|OFF| ;|1| ;|2| ;|3| ;|M0001| ;", 18},
        {"51 02 00 02 00 0E 00 01 00 0E 00 02", "WKTBL|| ;|1| ;|2| ;", 12},
        {"52 00 00 2B 00 0A 00 01 00 01 00 00", "DISP|BIN3| ;|D0001| ;|Q0000| ;|H   L| ;", 12},
        {"52 01 00 03 00 00 00 00 00 01 00 01 00 0A 00 02", "DGRD|BCD3| ;|I0000| ;|Q0001| ;|D0002| ;", 16},
        {"52 02 62 02 00 02 00 01 00 0E 00 41 00 0A 00 0A 01 13",
         "CDISP|| ;|2| ;|M0001| ;|H   H| ;|'41'| ;|<D0010 B3 01>| ;", 18},
        {"55 02 00 00 03 03 00 02 00 01 00 0A 00 01 10 41 10 42 10 0D",
         "TXD|2| ;|3| ;|M0001| ;|D0001| ;|'41'| ;|'42'| ;|'0D'| ;", 20},
        {"55 01 00 03 08 03 00 02 00 01 00 0A 00 01 82 04 00 64 31 05 20 12",
         "RXD|1| ;|8| ;|M0001| ;|D0001| ;|<D0100 A4 02>| ;|#SKIP 05#| ;|[BCC A-2 01]| ;", 22},
        {"56 00 00 0E 00 07", "LJMP|| ;|7| ;", 6},
        {"57 04 00 0A 00 00 00 02 00 01 00 0E 00 01 00 0A 00 0A 00 0A 00 14",
         "PID|| ;|D0000| ;|M0001| ;|1| ;|D0010| ;|D0020| ;", 22},
        {"57 10 00 02 00 0E 00 01 00 0E 00 00 00 0E 00 00 00 0E 00 05 00 0E FF FB",
         "XYFS(I)|| ;|1| ;|0| ;|0| ;|5| ;|-5| ;", 24},
        {"55 04 00 0A 00 01 00 0A 00 02 00 0A 00 03 00 0A 00 04 00 0A 00 05 00 0A 00 06",
         "CWRD|| ;|D0001| ;|D0002| ;|D0003| ;|D0004| ;|D0005| ;|D0006| ;", 26},
    };
    for (const auto& c : cases) {
        const TSorbelDecoding decoded = DecodeOne(c.code);
        EXPECT_EQ(decoded.status, TStatus::Decoded) << c.code;
        EXPECT_EQ(decoded.lines, c.lines) << c.code;
        EXPECT_EQ(decoded.length, c.length) << c.code;
    }
}

TEST(SorbelDecoder, LineAddressesAndCodeBytes)
{
    // Each line carries the address of the word that holds its value.
    EXPECT_EQ(DecodeOne("21 02 00 05 00 64").addresses, "0 4 ");
    // The repeat count 3 is listed last but comes from the word 83 01 at offset 2, so the
    // addresses don't rise in list order. D0010 is at 6, not 4, because its tag word 00 0A comes
    // first.
    EXPECT_EQ(DecodeOne("42 00 83 01 00 0A 00 0A 00 0A 00 14").addresses, "0 6 10 2 ");
    // The 32-bit constant fills bytes 6 to 9 and its line carries 8, the address of its low word.
    EXPECT_EQ(DecodeOne("42 20 01 00 00 0F 00 01 86 A0 00 0A 00 14").addresses, "0 8 12 ");
    // The empty line before D0002 has no word of its own and shares address 10 with that operand.
    EXPECT_EQ(DecodeOne("42 22 01 10 00 0A 00 01 00 0A 00 02 00 0A 00 05").addresses, "0 6 10 10 14 ");
    // Text items are single words without a separate tag word, so the last three lines lie two
    // bytes apart: 14, 16, 18.
    EXPECT_EQ(DecodeOne("55 02 00 00 03 03 00 02 00 01 00 0A 00 01 10 41 10 42 10 0D").addresses,
              "0 4 8 12 14 16 18 ");

    const CByteArray code = HexBytes("42 00 83 01 00 0A 00 0A 00 0A 00 14");
    unsigned address = 0, position = 0;
    TStatus status;
    auto lines = SorbelDecoder::DecodeInstruction(address, position, code, {}, status);
    ASSERT_TRUE(lines);
    // After decoding, a line holds just the two bytes at its own address, so the tag words 00 0A
    // appear on no line. The encoder groups bytes differently and would put 42 00 83 01 together
    // on the instruction line.
    EXPECT_EQ(sorbel_test::CodeText(*lines), "[42 00] [00 0A] [00 14] [83 01]");
}

TEST(SorbelDecoder, OperandTexts)
{
    EXPECT_EQ(SorbelDecoder::GetOperandSymbolCharacter(0x00), "I");
    // 0x3A gives the same letter as the plain tag 0x0A, while the constant tag 0x0E gives no
    // letter at all.
    EXPECT_EQ(SorbelDecoder::GetOperandSymbolCharacter(0x3A), "D");
    EXPECT_EQ(SorbelDecoder::GetOperandSymbolCharacter(0x0E), "");
    EXPECT_EQ(SorbelDecoder::LinkBitText(3), "L0100.03");
    // The suffix is not simply the bit number: 3 shows as .03, but 17 shows as .15.
    EXPECT_EQ(SorbelDecoder::LinkBitText(17), "L0100.15");
    EXPECT_EQ(SorbelDecoder::LinkBitText(3361), "L1000.01");   // m = 2689, past the seven blocks
}

// Each damaged program must give a null list, an unchanged code size and exactly one error entry.
// The byte named in the entry is where the faulty instruction begins, not where the bytes run out:
// behind a four-byte LOD it is byte 4.
TEST(SorbelDecoder, DamagedCodeGivesAnErrorEntryAndNeverReadsPastTheEnd)
{
    const char* const kCutAt0 = "The program ends inside the instruction at byte 0. Decoding stopped.";
    // The counting cases declare far more than the code holds: FF FF asks NSET for 65535 values,
    // 1F asks CDISP for 31 items and FF asks TXD for 255. The decoder has to check such a count
    // against the remaining bytes before it follows it.
    const struct { const char* what; const char* code; const char* error; } cases[] = {
        {"cut inside a bit instruction", "11 00 00", kCutAt0},
        {"cut inside a timer", "21 02 00 05 00", kCutAt0},
        {"cut inside a move", "11 00 00 01 42 00 01 00 00 0A 00 0A 00 0A",
         "The program ends inside the instruction at byte 4. Decoding stopped."},
        {"cut inside a 32-bit constant", "42 20 01 00 00 0F 00 01 86 A0 00 0A",
         kCutAt0},
        {"NSET counting past the end", "42 05 FF FF 00 0A 00 64 00 0E 00 01",
         kCutAt0},
        {"WKTBL counting past the end", "51 02 00 3F 00 0E 00 01",
         kCutAt0},
        {"XYFS counting past the end", "57 10 00 3F 00 0E 00 01",
         kCutAt0},
        {"CDISP items past the end", "52 02 02 1F 00 02 00 01 00 0E 00 41",
         kCutAt0},
        {"TXD items past the end", "55 00 00 00 03 FF 00 02 00 01 00 0A 00 01 10 41",
         kCutAt0},
        {"unknown opcode", "11 00 00 01 30 00", "Unknown instruction code 30 00 at byte 4 of the program. Decoding stopped."},
        {"sub-code missing from its group", "42 0A 00 00", "Unknown instruction code 42 0A at byte 0 of the program. Decoding stopped."},
        {"timer sub-code missing", "21 07 00 00 00 00", "Unknown instruction code 21 07 at byte 0 of the program. Decoding stopped."},
        {"opcode 53", "53 00", "Unknown instruction code 53 00 at byte 0 of the program. Decoding stopped."},
        {"comment block longer than the code", "61 00 00 10 01 00 00 00 41 00",
         kCutAt0},
        {"comment payload shorter than its length field", "61 00 00 01 00 00 62 00",
         kCutAt0},
        {"comment head alone", "11 00 00 01 61 00", "The program ends inside the instruction at byte 4. Decoding stopped."},
    };
    for (const auto& c : cases) {
        CSorbel plc;
        // A new ladder for each case starts with no entries from the case before, which the exact
        // count of one below depends on.
        CLadder ladder(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
        CByteArray code = HexBytes(c.code);
        const std::size_t size = code.size();
        EXPECT_EQ(plc.MachineCodeToMnemonics(&code, &ladder), nullptr) << c.what;
        EXPECT_EQ(code.size(), size) << c.what << ": the code grew";
        // The next checks dereference the list, so a missing one ends the whole test instead of
        // crashing it.
        ASSERT_NE(ladder.GetErrorList(), nullptr) << c.what;
        ASSERT_EQ(ladder.GetErrorList()->Count(), 1u) << c.what;
        EXPECT_EQ((*ladder.GetErrorList())[0].GetText(), c.error) << c.what;
    }
}

TEST(SorbelDecoder, WholeProgramSkipsTheFillAfterEnd)
{
    CSorbel plc;
    // END is itself FF FF, so the four FF FF words could read as four ENDs. The walk stops at the
    // first, and the other three give no lines.
    CByteArray code = HexBytes("11 00 00 01 17 01 00 00 FF FF FF FF FF FF FF FF");
    auto lines = plc.MachineCodeToMnemonics(&code, nullptr);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(LinesText(*lines), "LOD|I0001| ;OUT|Q0000| ;END|| ;");
}

}  // namespace

namespace {

TEST(SorbelDecoder, RandomAndMutatedCodeNeverReadsPastTheEnd)
{
    // The fixed seed, with plain remainders instead of a library distribution, repeats the same
    // byte sequences on every run, so a failing round can be reproduced.
    std::mt19937 random(1213);
    // Holds a 32-bit constant, item lists and a comment block from 61 00 to 62 00, so that a
    // changed byte can hit a count or length field as well as an opcode.
    const CByteArray valid = HexBytes(
        "11 00 00 01 42 20 01 00 00 0F 00 01 86 A0 00 0A 00 14 52 02 62 02 00 02 00 01 00 0E 00 41 00 0A 00 0A 01 13 "
        "55 01 00 03 08 03 00 02 00 01 00 0A 00 01 82 04 00 64 31 05 20 12 61 00 00 03 01 00 00 00 41 00 62 00 FF FF");
    for (int round = 0; round < 3000; ++round) {
        CByteArray code;
        // Even rounds use 0 to 39 bytes of pure noise; odd rounds damage the valid program, which
        // gets the walk deeper into the longer instructions.
        if (round % 2 == 0) {
            code.resize(random() % 40);
            for (uint8_t& b : code)
                b = static_cast<uint8_t>(random());
        } else {
            code = valid;
            // The bytes are changed before the cut because the cut may leave an empty array, and
            // the remainder by a size of zero is undefined. The same position may be drawn twice,
            // so fewer than three bytes can differ.
            for (int k = 0; k < 3; ++k)
                code[random() % code.size()] = static_cast<uint8_t>(random());
            // The + 1 lets the full length occur as well as every shorter one down to zero.
            code.resize(random() % (code.size() + 1));
        }
        const CByteArray before = code;
        CSorbel plc;
        CLadder ladder(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
        auto lines = plc.MachineCodeToMnemonics(&code, &ladder);
        EXPECT_EQ(code, before);
        // Damaged code may still decode, so a list is accepted as it is; a null result must come
        // with at least one error entry.
        if (!lines) {
            ASSERT_NE(ladder.GetErrorList(), nullptr);
            EXPECT_GT(ladder.GetErrorList()->Count(), 0u);
        }
    }
}

}  // namespace
