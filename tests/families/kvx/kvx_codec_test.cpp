// Kvx instruction lists to machine code and back: the step bytes, the function numbers, the
// decoder, round trips and damaged images.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/element_from_mnemonic.h"
#include "support/mnemonic_probe.h"
#include "conversion/rung_to_mnemonics.h"
#include "families/kvx/kvx_decoder.h"
#include "families/kvx/kvx_encoder.h"
#include "families/kvx/kvx_function_numbers.h"
#include "families/kvx/kvx_series_plc.h"
#include "elements/rung_element.h"
#include "families/kvx/kvx_series_operand.h"
#include "elements/element_registry.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "elements/mnemonic.h"
#include "ladder/symbol_table.h"

namespace {

// One line of an instruction list. An empty mnemonic marks an operand line, the extra step that
// carries a value for the instruction before it, as "100" does after TIM T5.
struct TKvxCodecLine {
    std::string mnemonic;
    std::string operand;
};

// Every line gets the position (0, 0), so tests built on this helper say nothing about where lines
// stand; positions are checked on decoded lists instead.
std::unique_ptr<CMnemonicList> List(const std::vector<TKvxCodecLine>& lines)
{
    auto list = std::make_unique<CMnemonicList>();
    for (const TKvxCodecLine& l : lines)
        list->Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), l.mnemonic, l.operand));
    return list;
}

// Joins the two machine code bytes of each line in list order, so line i lands at bytes 2i and 2i
// + 1. Meaningful only after a conversion has succeeded or the bytes were set by hand.
CByteArray KvxCodeOf(const CMnemonicList& list)
{
    CByteArray out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        out.push_back(list[i]->GetMachineCode(0));
        out.push_back(list[i]->GetMachineCode(1));
    }
    return out;
}

std::string KvxListText(const CMnemonicList& list)
{
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i)
        text += list[i]->GetMnemonic() + "|" + list[i]->GetOperand() + ";";
    return text;
}

// Dereferences the decoder's result without a check, so it relies on getting a list even for
// damaged code. The optional arguments stand in the opposite order to the decoder's own.
std::string KvxDecodedText(const CByteArray& code, bool* ok = nullptr, CErrorList* errors = nullptr)
{
    return KvxListText(*KvxDecoder::MachineCodeToMnemonics(code, errors, ok));
}

TEST(KvxEncoder, LinesGetTheirStepBytes)
{
    // For contacts and coils the instruction code is ORed into the first byte of the operand's
    // address: ANDN is 0x18 and i17 is 0x85 0x0F, giving 0x9D 0x0F. Values are 16 bits, high byte
    // first, so 904 becomes 0x03 0x88 and -50 becomes 65536 - 50 = 0xFFCE. An F operand adds its
    // number to 0x4000, so F70 is 0x4046. Operand letters may be lower case, mnemonics may not.
    const struct {
        std::vector<TKvxCodecLine> lines;
        CByteArray bytes;
    } cases[] = {
        {{{"LOD", "I0"}}, {0x85, 0x00}},
        {{{"OUT", "Q0"}}, {0xB0, 0x80}},
        {{{"LOD", "M301"}}, {0x81, 0xF1}},
        {{{"ANDN", "i17"}}, {0x9D, 0x0F}},
        {{{"SET", "M637"}}, {0xC7, 0xFF}},
        {{{"RST", "Q637"}}, {0x51, 0xFF}},
        {{{"OR", "T80"}}, {0xA2, 0x50}},
        {{{"F147", ""}, {"", "904"}}, {0xF0, 0x2F, 0x03, 0x88}},
        {{{"F247", ""}, {"", "F70"}}, {0xF1, 0x2F, 0x40, 0x46}},
        {{{"", "+"}, {"", "-"}, {"", "*"}, {"", "/"}, {"", "="}}, {0x7F, 0xFD, 0x7F, 0xFC, 0x7F, 0xFB, 0x7F, 0xFA, 0x7F, 0xF9}},
        {{{"", "-50"}, {"", "-32768"}, {"", "65535"}, {"", "+7"}}, {0xFF, 0xCE, 0x80, 0x00, 0xFF, 0xFF, 0x00, 0x07}},
        {{{"", "#D10"}, {"", "D3071"}}, {0x03, 0x2A, 0x60, 0x5F}},
        {{{"ORLOD", ""}, {"ANDLOD", ""}, {"MCS", ""}, {"MCR", ""}, {"JMP", ""}, {"JEND", ""}, {"END", ""}},
         {0xF5, 0x00, 0xF4, 0x00, 0xFB, 0x00, 0xFC, 0x00, 0xFD, 0x00, 0xFE, 0x00, 0xFF, 0xFF}},
        {{{"TIM", "T5"}, {"", "100"}}, {0xF7, 0x05, 0x00, 0x64}},
        {{{"CDP", "C45"}, {"", "10"}, {"CUD", "C46"}, {"CC=", "C5"}, {"CC>=", "C5"}},
         {0xF8, 0x2D, 0x00, 0x0A, 0xF8, 0x2E, 0xF0, 0x05, 0xF1, 0x05}},
        {{{"SFR", "R5"}, {"", "8"}}, {0xF9, 0x05, 0x00, 0x08}},
    };
    CKvxSeriesPlc plc;
    for (const auto& c : cases) {
        auto list = List(c.lines);
        // A result of 0 means that every line got its bytes. A negative result is the one-based
        // number of the refused line, negated.
        ASSERT_EQ(plc.ConvertMnemonicToMachineCode(list.get(), nullptr, nullptr), 0) << KvxListText(*list);
        EXPECT_EQ(KvxCodeOf(*list), c.bytes) << KvxListText(*list);
    }
}

// The SOT counter lives in the PLC object and not in the list, so consecutive conversions continue
// it: the first list takes 0 and 1, the second 2, whatever number its operand shows. Only the
// clean call sets it back to 0, which is why it has to come before a whole conversion and not
// before each rung.
TEST(KvxEncoder, SotNumbersRunOnAcrossTheRungsOfOneConversion)
{
    CKvxSeriesPlc plc;
    auto first = List({{"LOD", "I0"}, {"SOT", ""}, {"SOT", ""}});
    auto second = List({{"SOT", "7"}});
    plc.CleanForMnemonicToMachineCodeConversion(nullptr);
    ASSERT_EQ(plc.ConvertMnemonicToMachineCode(first.get(), nullptr, nullptr), 0);
    ASSERT_EQ(plc.ConvertMnemonicToMachineCode(second.get(), nullptr, nullptr), 0);
    EXPECT_EQ(KvxCodeOf(*first), (CByteArray{0x85, 0x00, 0xF6, 0x00, 0xF6, 0x01}));
    EXPECT_EQ(KvxCodeOf(*second), (CByteArray{0xF6, 0x02}));
    EXPECT_EQ((*second)[0]->GetOperand(), "7");   // the line keeps its own text
    plc.CleanForMnemonicToMachineCodeConversion(nullptr);
    auto again = List({{"SOT", ""}});
    ASSERT_EQ(plc.ConvertMnemonicToMachineCode(again.get(), nullptr, nullptr), 0);
    EXPECT_EQ(KvxCodeOf(*again), (CByteArray{0xF6, 0x00}));
}

TEST(KvxEncoder, DataLinesKeepTheirBytesAndTagsResolve)
{
    CKvxSeriesPlc plc;
    CSymbolTable symbols;
    symbols.Add("Pump", "", "Q5");
    // The tag is resolved only for the bytes: Pump stands for Q5, so the second byte is Q0's 0x80
    // plus 5. The line itself must still show the tag afterwards. The DATA line has its bytes set
    // beforehand and the conversion has to leave them alone.
    auto list = List({{"OUT", "Pump"}, {"DATA", "ABCD"}});
    (*list)[1]->SetMachineCode(0, 0xAB);
    (*list)[1]->SetMachineCode(1, 0xCD);
    ASSERT_EQ(plc.ConvertMnemonicToMachineCode(list.get(), &symbols, nullptr), 0);
    EXPECT_EQ(KvxCodeOf(*list), (CByteArray{0xB0, 0x85, 0xAB, 0xCD}));
    EXPECT_EQ((*list)[0]->GetOperand(), "Pump");
}

// Nothing that cannot be encoded gets bytes: the line is named to the conversion, which reports it.
TEST(KvxEncoder, LinesThatCannotBeEncodedAreRefused)
{
    // Several rows sit just past a limit that other tests show as accepted: R223 passes and R224
    // does not, and numbers may run from -32768 to 65535. C47 has no contact row, and 47 is also
    // the number (0x2F) that turns the codes 0xF0 and 0xF1 into the function call lines F147 and
    // F247.
    const std::vector<TKvxCodecLine> refused[] = {
        {{"LOD", "C47"}},           // valid, but in no row
        {{"LOD", "R224"}},
        {{"LOD", "D5"}},            // no contact addresses a data register
        {{"LOD", "I18"}},           // invalid
        {{"LOD", ""}},              // a contact with nothing to address
        {{"XYZ", ""}},              // not in the code table (would be LOD's code)
        {{"lod", "I0"}},            // the table compares with case
        {{"", "Z5"}},
        {{"", ""}},
        {{"", "65536"}},
        {{"", "-32769"}},
        {{"", "12A"}},
        {{"TIM", "T300"}},
        {{"CC=", "300"}},
    };
    CKvxSeriesPlc plc;
    for (const auto& lines : refused) {
        // The valid END in front puts the refused line second, so -2 shows that the result names
        // the line and is not just a general failure value.
        auto list = List({{"END", ""}, lines[0]});
        EXPECT_EQ(plc.ConvertMnemonicToMachineCode(list.get(), nullptr, nullptr), -2) << KvxListText(*list);
    }
    auto many = List({});
    // Restarts the SOT numbers so that the lines get 0 to 255 and the 257th is the first whose
    // number no longer fits one byte.
    plc.CleanForMnemonicToMachineCodeConversion(nullptr);
    for (int i = 0; i < 257; ++i)
        many->Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), "SOT", ""));
    EXPECT_EQ(plc.ConvertMnemonicToMachineCode(many.get(), nullptr, nullptr), -257);   // SOT 256 has no byte
    // A missing list counts as nothing to convert, not as an error.
    EXPECT_EQ(plc.ConvertMnemonicToMachineCode(nullptr, nullptr, nullptr), 0);
}

TEST(KvxEncoder, CodeTableHasItsThirtyNineRows)
{
    const char* table =
        "LOD 00 LODN 08 AND 10 ANDN 18 OR 20 ORN 28 OUT 30 SET 40 RST 50 SOT F6 ANDLOD F4 ORLOD F5 MCS FB "
        "MCR FC JMP FD JEND FE END FF SFR F9 SFRN FA TIM F7 CNT F8 CDP F8 CUD F8 CC= F0 CC>= F1 F147 F0 "
        "F247 F1 F300 EF TIMFUN F3 CNTFUN F2 $ F0 # F1 FUN F0 DB 00 DW 01 DS 02 AD 03 EQU 04 FSET 05";
    std::istringstream in(table);
    std::string name, code;
    int rows = 0;
    while (in >> name >> code) {
        // No row of the table has the code 0xAA, so a lookup that reports success without writing
        // a code fails the comparison below.
        uint8_t found = 0xAA;
        EXPECT_TRUE(KvxEncoder::GetInstructionCodeByName(name, found)) << name;
        EXPECT_EQ(found, std::stoi(code, nullptr, 16)) << name;
        uint8_t looked = 0xAA;
        // The PLC class offers the same lookup as the encoder; both must agree on each row.
        EXPECT_TRUE(CKvxSeriesPlc::LookupInstructionCode(name, looked)) << name;
        EXPECT_EQ(looked, found) << name;
        ++rows;
    }
    EXPECT_EQ(rows, 39);
    // A mnemonic no row has gets no code, not LOD's 0.
    for (const char* missing : {"NOPE", "lod", "LOD ", ""}) {
        uint8_t none = 0xAA;
        // Failure is told by the return value and the output stays untouched. A code of 0 could
        // not signal it, because 0 is the real code of LOD and DB.
        EXPECT_FALSE(KvxEncoder::GetInstructionCodeByName(missing, none)) << missing;
        EXPECT_FALSE(CKvxSeriesPlc::LookupInstructionCode(missing, none)) << missing;
        EXPECT_EQ(none, 0xAA) << missing;
    }
    CKvxSeriesPlc plc;
    // These two calls give the first and second step byte of one line: OUT's 0x30 ORed with Q0's
    // 0x80 is 0xB0, followed by 0x80. An unknown mnemonic gives -1, which no byte can equal.
    EXPECT_EQ(plc.GetInstructionCode("OUT", "Q0"), 0xB0);
    EXPECT_EQ(plc.GetSpecialInstructionCode("OUT", "Q0"), 0x80);
    EXPECT_EQ(plc.GetInstructionCode("XYZ", ""), -1);
}

TEST(KvxDecoder, DecodesInstructionsOperandLinesAndSkipsTheFill)
{
    // Some first bytes serve several instructions and the second byte decides. 0xF8 is CDP with
    // counter 45, CUD with 46 and CNT with 3, while 0xF0 is CC= unless the second byte is 0x2F,
    // which makes it F147. Operands come back padded, as in I0000 or C005. In the last row the
    // first FF FF is END and the later ones are fill that yields no lines.
    const struct {
        CByteArray code;
        const char* lines;
    } cases[] = {
        {{0xF0, 0x05, 0x00, 0x64}, "CC=|C005;|100;"},
        {{0xF1, 0x07, 0x00, 0x01}, "CC>=|C007;|1;"},
        {{0xF8, 0x2E, 0x00, 0x0A}, "CUD|C046;|10;"},
        {{0xF8, 0x2D, 0x40, 0x50}, "CDP|C045;|F0080;"},
        {{0xF8, 0x03, 0x00, 0x05}, "CNT|C003;|5;"},
        {{0xF0, 0x2F, 0x40, 0x50}, "F147|;|F0080;"},
        {{0xF1, 0x2F, 0x00, 0x05}, "F247|;|5;"},
        {{0xF7, 0x05, 0x00, 0x64}, "TIM|T005;|100;"},
        {{0xF9, 0x05, 0x00, 0x08, 0xFA, 0x7F, 0x00, 0x80}, "SFR|R005;|8;SFRN|R127;|128;"},
        {{0xF3, 0x01, 0x00, 0x02}, "TIMFUN|1;|C212;"},
        {{0x85, 0x00, 0xB0, 0x80, 0x81, 0xF1, 0xC7, 0xFF, 0xA2, 0x50}, "LOD|I0000;OUT|Q0000;LOD|M0301;SET|M0637;OR|T080;"},
        {{0x86, 0x01, 0x30, 0x81, 0x11, 0x7F, 0x0F, 0x80}, "LOD|I0161;OUT|Q0321;AND|I0637;LODN|M2400;"},
        {{0xF6, 0x03, 0xF5, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "SOT|3;ORLOD|;END|;"},
    };
    for (const auto& c : cases) {
        // Starts as false so that the decoder has to set it; the tests for damaged code start from
        // true for the same reason.
        bool ok = false;
        EXPECT_EQ(KvxDecodedText(c.code, &ok), c.lines);
        EXPECT_TRUE(ok) << c.lines;
    }
}

TEST(KvxDecoder, OneInstructionAtATimeMovesByItsBytes)
{
    const CByteArray code{0x85, 0x00, 0xF0, 0x2F, 0x03, 0x88, 0x7F, 0xFD};
    // Each successful call reads one instruction with its operand steps and advances both counters
    // by the bytes used. The position gives the lines their address and the cursor picks the bytes
    // to read.
    unsigned position = 0, cursor = 0;
    auto first = KvxDecoder::MachineCodeLineToMnemonics(position, cursor, code);
    ASSERT_TRUE(first);
    EXPECT_EQ(position, 2u);
    EXPECT_EQ(cursor, 2u);
    auto second = KvxDecoder::MachineCodeLineToMnemonics(position, cursor, code);
    ASSERT_TRUE(second);
    EXPECT_EQ(KvxListText(*second), "F147|;|904;");
    EXPECT_EQ((*second)[0]->GetPosition().x, 2);
    EXPECT_EQ((*second)[1]->GetPosition().x, 4);   // the operand line stands on the next step
    EXPECT_EQ(position, 6u);
    EXPECT_EQ(cursor, 6u);
    // A failed call returns no list and leaves the cursor at 6, so a caller that wants to go on
    // has to step over the unknown bytes itself, or it will meet them again.
    KvxDecoder::TStatus status;
    EXPECT_FALSE(KvxDecoder::MachineCodeLineToMnemonics(position, cursor, code, &status));   // an operator step
    EXPECT_EQ(status, KvxDecoder::TStatus::Unknown);
    EXPECT_EQ(cursor, 6u);
    // The comparison report's form goes through the PLC.
    CKvxSeriesPlc plc;
    // The counters differ on purpose. Only reading at the cursor gives two lines and an end at 6,
    // as byte 0 holds the single-step LOD.
    unsigned p = 0, c = 2;
    auto lines = plc.MachineCodeLineToMnemonicList(p, c, code, nullptr);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->size(), 2u);
    EXPECT_EQ(c, 6u);
}

TEST(KvxDecoder, DataFilesKeepTheirDataLines)
{
    // END, then a DFLTP call (file 1, 2 data words), the data, a DFLBM call, and fill.
    const CByteArray code{0xFF, 0xFF, 0xF0, 0x2F, 0x03, 0x88, 0xF1, 0x2F, 0x00, 0x01, 0xF1, 0x2F, 0x00, 0x02,
                          0x12, 0x34, 0xF7, 0x05, 0xF0, 0x2F, 0x03, 0x89, 0xF1, 0x2F, 0x00, 0x02, 0xFF, 0xFF};
    bool ok = false;
    EXPECT_EQ(KvxDecodedText(code, &ok),
              "END|;F147|;|904;F247|;|1;F247|;|2;DATA|1234;DATA|F705;F147|;|905;F247|;|2;");
    EXPECT_TRUE(ok);
    auto list = KvxDecoder::MachineCodeToMnemonics(code, nullptr);
    EXPECT_EQ((*list)[7]->GetMachineCode(0), 0x12);
    EXPECT_EQ((*list)[8]->GetMachineCode(1), 0x05);
    // END takes 2 bytes and the three call pairs take 4 each, so the data begins at byte 14 and
    // its second word stands at 16.
    EXPECT_EQ((*list)[8]->GetPosition().x, 16);   // lines carry the byte address of their step
}

TEST(KvxDecoder, UntrustedImagesStopWithAnErrorAndNeverReadPast)
{
    // What could be read before or after the damage is still returned, but the result flag is
    // false and at least one error is listed. An unknown step is skipped and decoding goes on,
    // while an instruction cut short ends the list. The DFLTP row announces 65535 words with one
    // present, and not even that one becomes a DATA line.
    const struct {
        CByteArray code;
        const char* lines;
        bool ok;
    } cases[] = {
        {{0xF0, 0x2F, 0x03}, "", false},                    // second step cut off
        {{0x85}, "", false},                                // half a step
        {{0x7F, 0xFD, 0x85, 0x00}, "LOD|I0000;", false},    // no instruction starts with an operator: skipped
        {{0x38, 0x00, 0xEF, 0x00, 0x85, 0x00}, "LOD|I0000;", false},
        // A DFLTP whose word count runs past the image.
        {{0xFF, 0xFF, 0xF0, 0x2F, 0x03, 0x88, 0xF1, 0x2F, 0x00, 0x01, 0xF1, 0x2F, 0xFF, 0xFF, 0x12, 0x34},
         "END|;F147|;|904;F247|;|1;F247|;|65535;", false},
    };
    for (const auto& c : cases) {
        bool ok = true;
        CErrorList errors;
        EXPECT_EQ(KvxDecodedText(c.code, &ok, &errors), c.lines);
        EXPECT_EQ(ok, c.ok) << c.lines;
        EXPECT_EQ(errors.IsEmpty(), c.ok) << c.lines;
    }
    // Cut at every byte.
    const CByteArray whole{0xFF, 0xFF, 0xF0, 0x2F, 0x03, 0x88, 0xF1, 0x2F, 0x00, 0x01, 0xF1, 0x2F, 0x00, 0x02,
                           0x12, 0x34, 0xAB, 0xCD, 0xF7, 0x05, 0x00, 0x64, 0x85, 0x00};
    // Copying the front part into its own array makes its size the true end of the code, so a
    // decoder that trusts an instruction's length more than the array shows up as a wrong result.
    for (std::size_t n = 0; n <= whole.size(); ++n) {
        const CByteArray cut(whole.begin(), whole.begin() + static_cast<long>(n));
        bool ok = false;
        KvxDecodedText(cut, &ok);
        // Only the cuts between whole instructions and data steps decode completely.
        const bool boundary = n == 0 || n == 2 || n == 6 || n == 10 || n == 18 || n == 22 || n == 24;
        EXPECT_EQ(ok, boundary) << n;
    }
}

TEST(KvxDecoder, RandomBytesAlwaysFinish)
{
    // The fixed seed repeats the same 300 images in each run, so a failure can be reproduced. The
    // lengths run from 0 to 199 and include odd ones, which end in half a step.
    std::mt19937 random(4711);
    for (int round = 0; round < 300; ++round) {
        CByteArray code(static_cast<std::size_t>(random() % 200));
        for (auto& b : code)
            b = static_cast<uint8_t>(random());
        auto list = KvxDecoder::MachineCodeToMnemonics(code, nullptr);
        // Bounds the output by the input, so a decoder that adds lines without moving forward is
        // caught even if it stops in the end.
        EXPECT_LE(list->size(), code.size() + 1);
    }
}

// Every Kvx function number with its mnemonic and coil type, as the PLC's instruction set numbers them.
const char* const kFunctionNumbers =
    "0 JNOP 1138; 1 JTBIN 1139; 2 JTBCD 1140; 3 JCMP 1141; 4 JADDC 1142; 5 JSUBB 1143; 6 JMUL 1144; "
    "7 JDIV 1145; 8 JDSFT 1146; 9 JBCDS 1147; 10 JLD0 1148; 11 JLD0B 1149; 12 JLD0I 1150; 13 JLD1 1151; "
    "14 JLD1B 1152; 18 JINC 1153; 19 JDEC 1154; 20 JST0 1155; 21 JST0B 1156; 22 JST0I 1157; 23 JST1 1158; "
    "24 JST1B 1159; 25 JDISP 1160; 110 WGE 1161; 120 WLE 1162; 130 WEQ 1163; 140 WADD 1164; 144 TADD3 1165; "
    "150 WSUB 1166; 154 TSUB3 1167; 160 WMUL 1168; 163 TMUL 1169; 170 WDIV 1170; 173 TDIV 1171; 181 WAND3 1172; "
    "191 WOR3 1173; 201 WXOR3 1174; 210 WCMP 1175; 220 WMOV 1176; 224 WBMOV 1177; 225 WNSET 1178; 226 WNRS 1179; "
    "236 CVNBN 1180; 240 WRRWC 1181; 241 WLRWC 1182; 260-269 PDFMT 1183; 270-279 PDCMD 1184; 300 RET 1185; "
    "303 DJNZ 1259; 304 ITJMP 1186; 305 ITCAL 1187; 306 BRGTO 1188; 307 BRGSB 1189; 310-319 SPRUN 1190; "
    "320 SPJMP 1191; 330-339 SPFRC 1192; 340-349 SPINH 1193; 400-409 FIFOF 1194; 410-419 FIEX 1195; "
    "420-429 FOEX 1196; 600 W12IM 1197; 601 W21IM 1198; 610 BILD 1199; 620 BIST 1200; 702 IRET 1201; "
    "710 UITIJ 1202; 750 T10MS 1203; 760 SFWT 1204; 770 WDTR 1205; 800-829 XYFS 1206; 830-859 CVXTY 1207; "
    "860-889 CVYTX 1208; 904 DFLTP 1209; 905 DFLBM 1210; 940 CLKST 1262; 941 CLKRD 1263; 942 CLKCF 1264; "
    "943 CLKCP 1265; 944 CLKAJ 1266; 1000 FRA1U 1211; 1001 FRA2U 1212; 1010-1013 SCOWP 1213; 1020 KXNWR 1255; "
    "1030 KXNWW 1256; 1040 KXNBR 1257; 1050 KXNBW 1258; 1060 RMTIO 1214; 1070 UPRWP 1215; 1100 UECIJ 1216; "
    "1101 UITPZ 1217; 1110 HIIRD 1218; 1120 HIOWT 1219; 1200 T3TOD 1220; 1201 TCSLD 1221; 1202 TCCST 1222; "
    "1203 BMVTM 1223; 1240 NDSRC 1224; 1241 DREPL 1225; 1242 NDADD 1226; 1243 DFTOR 1227; 1244 CVDU 1228; "
    "1250-1259 KYMTX 1229; 1300-1309 DSQFT 1230; 1310-1319 DSQEX 1231; 1320 SRXFT 1232; 1321 SRXEX 1233; "
    "1322 UDCMS 1234; 1330-1339 STXFT 1235; 1340-1349 STXEX 1236; 1430 UIETM 1237; 1440 BISRT 1238; "
    "1441 BINOT 1239; 1442 BIMOV 1240; 1443 BIAND 1241; 1444 BIOR 1242; 1445 BIXOR 1243; 1446 BISCT 1244; "
    "1447 DRBSR 1245; 1448 DRBRD 1246; 1460-1469 ANNFT 1247; 1470-1479 ANNEX 1248; 5000-5255 TJMP 1249; "
    "8000-8255 TAG 1250; 9000-9499 STEP 1251";

// One item of the text above. Both ends of the range are inclusive, and a single number is stored
// as a range with first equal to last.
struct TEntry {
    int first, last;
    std::string name;
    int coilType;
};

// Splits the text at the semicolons and reads three fields from each item; the stream extraction
// skips the blank after a semicolon. "260-269 PDFMT 1183" gives first 260, last 269 and type 1183.
// The numbers must stay non-negative, because a dash is taken as the range sign.
std::vector<TEntry> Entries()
{
    std::vector<TEntry> out;
    std::istringstream in(kFunctionNumbers);
    std::string item;
    while (std::getline(in, item, ';')) {
        std::istringstream one(item);
        std::string range;
        TEntry e;
        one >> range >> e.name >> e.coilType;
        // Without a dash, find gives npos and substr(0, npos) takes the whole text, so the line
        // for first works in both cases.
        const auto dash = range.find('-');
        e.first = std::stoi(range.substr(0, dash));
        e.last = dash == std::string::npos ? e.first : std::stoi(range.substr(dash + 1));
        out.push_back(e);
    }
    return out;
}

TEST(KvxFunctionNumbers, EveryEntryAndBothEndsOfEveryRange)
{
    const std::vector<TEntry> entries = Entries();
    // Guards the text itself: a lost semicolon would merge two items and silently drop one from
    // the loops that use this list.
    ASSERT_EQ(entries.size(), 124u);
    CKvxSeriesPlc plc;   // its family's table serves the parser and the read-back
    for (const TEntry& e : entries) {
        for (int n : {e.first, e.last}) {
            EXPECT_EQ(CKvxSeriesPlc::GetCoilTypeFromFunctionNumber(n), e.coilType) << e.name;
            EXPECT_EQ(KvxCoilTypeFromFunctionNumber(&plc, n), e.coilType) << e.name;
        }
    }
    // Apart from -1, each of these lies directly beside an entry, such as 15 after JLD1B's 14 or
    // 5256 after TJMP's last number 5255, so a range that is one too wide is found here.
    for (int n : {-1, 15, 26, 890, 4999, 5256, 9500})
        EXPECT_EQ(CKvxSeriesPlc::GetCoilTypeFromFunctionNumber(n), -1) << n;
    EXPECT_EQ(CKvxSeriesPlc::GetCoilTypeFromFunctionNumber(829), 1206);
    EXPECT_EQ(CKvxSeriesPlc::GetCoilTypeFromFunctionNumber(9499), 1251);
}

// Line-level round trips: what the encoder writes, the decoder reads back, operands in their normal
// form (function-call operands as the numbers they carry).
TEST(KvxRoundTrip, FunctionCallsOfEveryNumberAndOperandKind)
{
    CKvxSeriesPlc plc;
    // Each pair is the text encoded and the text expected back. Registers return as their encoded
    // value, and a negative number returns as its unsigned 16-bit form: 65536 - 9999 = 55537. F
    // operands keep their letter and are padded to four digits.
    const std::vector<std::pair<std::string, std::string>> operands = {
        {"I0", "0"},       {"Q317", "2357"},  {"M2557", "12917"}, {"T255", "18175"}, {"C255", "20207"},
        {"D3071", "24671"}, {"H79", "1179"},  {"R223", "4095"},   {"#D10", "810"},   {"9999", "9999"},
        {"-9999", "55537"}, {"F85", "F0085"}, {"F0070", "F0070"},
    };
    for (const TEntry& e : Entries()) {
        for (int n : {e.first, e.last}) {
            std::vector<TKvxCodecLine> lines = {{"F147", ""}, {"", std::to_string(n)}};
            std::string expected = "F147|;|" + std::to_string(n) + ";";
            for (const auto& [text, back] : operands) {
                // The test has to choose the call line for each operand itself: constants, #
                // operands and F operands go under F247, plain registers under F147.
                const bool f247 = text[0] == '#' || text[0] == '-' || (text[0] >= '0' && text[0] <= '9') || text[0] == 'F';
                lines.push_back({f247 ? "F247" : "F147", ""});
                lines.push_back({"", text});
                expected += std::string(f247 ? "F247" : "F147") + "|;|" + back + ";";
            }
            auto list = List(lines);
            ASSERT_EQ(plc.ConvertMnemonicToMachineCode(list.get(), nullptr, nullptr), 0) << e.name;
            EXPECT_EQ(KvxDecodedText(KvxCodeOf(*list)), expected) << e.name;
        }
    }
    // Formula symbols read back as the numbers the PLC keeps for them, DATA as its bytes.
    auto formula = List({{"F147", ""}, {"", "1001"}, {"F147", ""}, {"", "+"}, {"F147", ""}, {"", "="}});
    ASSERT_EQ(plc.ConvertMnemonicToMachineCode(formula.get(), nullptr, nullptr), 0);
    EXPECT_EQ(KvxCodeOf(*formula), (CByteArray{0xF0, 0x2F, 0x03, 0xE9, 0xF0, 0x2F, 0x7F, 0xFD, 0xF0, 0x2F, 0x7F, 0xF9}));
    EXPECT_EQ(KvxDecodedText(KvxCodeOf(*formula)), "F147|;|1001;F147|;|32765;F147|;|32761;");
}

TEST(KvxRoundTrip, EveryInstructionOfTheDecodeRowsThroughAnImageWithFill)
{
    // The operands are written in the padded form that the decoder returns, so the encoded list
    // can serve as the expected text without a second table. The values lie at the ends of address
    // ranges and on both sides of some borders, such as Q0157 and Q0160.
    std::vector<TKvxCodecLine> lines;
    for (const char* m : {"LOD", "LODN", "AND", "ANDN", "OR", "ORN"})
        for (const char* op : {"I0000", "I0017", "I0157", "I0637", "M0000", "M0317", "M0637", "M2557", "T000", "T255",
                               "C000", "C255", "R000", "R223"})
            lines.push_back({m, op});
    for (const char* m : {"OUT", "SET", "RST"})
        for (const char* op : {"Q0000", "Q0157", "Q0160", "Q0317", "Q0637", "M0000", "M1317"})
            lines.push_back({m, op});
    for (const char* m : {"ANDLOD", "ORLOD", "MCS", "MCR", "JMP", "JEND"})
        lines.push_back({m, ""});
    // Each instruction here needs a value step, so the entries alternate between an instruction
    // line and its operand line; breaking that order would leave a value without its instruction.
    // CNT stops at C044 because counters 45 and 46 decode as CDP and CUD.
    const std::vector<TKvxCodecLine> pairs = {
        {"SFR", "R000"}, {"", "128"},   {"SFRN", "R127"}, {"", "1"},    {"TIM", "T000"},  {"", "9999"},
        {"TIM", "T255"}, {"", "F0070"}, {"CNT", "C044"},  {"", "100"},  {"CDP", "C045"},  {"", "5"},
        {"CUD", "C046"}, {"", "7"},     {"CC=", "C003"},  {"", "3"},    {"CC>=", "C102"}, {"", "4"},
        {"F147", ""},    {"", "3"},     {"F247", ""},     {"", "F0085"},
    };
    lines.insert(lines.end(), pairs.begin(), pairs.end());
    lines.push_back({"SOT", ""});
    lines.push_back({"END", ""});
    CKvxSeriesPlc plc;
    plc.CleanForMnemonicToMachineCodeConversion(nullptr);
    auto list = List(lines);
    ASSERT_EQ(plc.ConvertMnemonicToMachineCode(list.get(), nullptr, nullptr), 0);
    CByteArray image = KvxCodeOf(*list);
    // Fills the rest of the image with 0xFF after the encoded END. These steps look like further
    // END instructions but must add no lines, or the texts would differ in length.
    image.resize(2048, 0xFF);
    TMnemonicProbe::SetOperand(*(*list)[list->size() - 2], "0");   // the SOT number reads back as the step carries it
    bool ok = false;
    EXPECT_EQ(KvxDecodedText(image, &ok), KvxListText(*list));
    EXPECT_TRUE(ok);
}

} // namespace

namespace {

// Every encoded value that names an operand goes out as an operand line and comes back as itself.
TEST(KvxRoundTrip, EveryEncodedValueOfTheMemoryMap)
{
    CKvxSeriesPlc plc;
    auto list = std::make_unique<CMnemonicList>();
    std::vector<unsigned> values;
    // Goes up to the encoded value of D3071, the highest one that the operand tests use. All
    // accepted values go into a single conversion, where one refused line would make the result
    // negative.
    for (unsigned v = 0; v <= 24671; ++v) {
        CKvxSeriesOperand o(v);
        if (o.GetText().empty())   // no operand: outside the map, or a number like I38 of a row
            continue;
        list->Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), "F147", ""));
        list->Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), "", o.GetText()));
        values.push_back(v);
    }
    ASSERT_EQ(plc.ConvertMnemonicToMachineCode(list.get(), nullptr, nullptr), 0);
    auto back = KvxDecoder::MachineCodeToMnemonics(KvxCodeOf(*list), nullptr);
    // Two lines per value, the F147 line at 2i and its operand at 2i + 1. The size must hold
    // before the loop below indexes the list by that rule.
    ASSERT_EQ(back->size(), 2 * values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string& text = (*back)[2 * i + 1]->GetOperand();
        // F operands come back in their own form, everything else as its number.
        const std::string expected = values[i] >= 16454 && values[i] <= 16469
                                         ? "F00" + std::to_string(values[i] - 16384)
                                         : std::to_string(values[i]);
        EXPECT_EQ(text, expected);
        EXPECT_EQ(CKvxSeriesOperand(values[i]).GetText(), (*list)[2 * i + 1]->GetOperand());
    }
}

// After an import, the rungs' F147 runs become instructions where the line has one; a rung that
// keeps a run says which function number it met.
TEST(KvxRungPass, RungsThatKeepFunctionCallsAreReported)
{
    CKvxSeriesPlc plc;
    CLadder ladder;
    // Appends a rung whose elements stand side by side from column 0 in the order given. The rung
    // takes the current count as its number, which therefore equals its index in the ladder, and
    // the warning is checked against that index later.
    auto rung = [&](const std::vector<std::pair<int, std::string>>& elements) {
        auto r = std::make_unique<CRung>(nullptr, static_cast<unsigned short>(ladder.GetItemsInContainer()));
        int x = 0;
        for (const auto& [coil, operand] : elements) {
            std::unique_ptr<CRungElement> e = MakeRungElement(coil, TWinPoint(x++, 0));
            e->SetOperand(0, operand);
            r->Append(std::move(e));
        }
        ladder.AppendRung(std::move(r));
    };
    const int first = ladder.GetItemsInContainer();   // a new document may hold an empty rung
    rung({{1001, "I0"}, {1003, "Q0"}});
    rung({{1001, "I1"}, {1030, "15"}, {1031, "5"}});     // no instruction has the number 15
    rung({{1030, "110"}, {1030, "800"}, {1031, "5"}});   // WGE with its S1 and S2; oir not given
    // One call handles the whole ladder, so the three rungs show side by side a rung without
    // calls, a run that has to stay and a run that becomes an instruction.
    plc.ConvertFun147ToAdvancedInstruction(&ladder);
    EXPECT_TRUE(ladder.ItemAt(first + 0)->GetErrorList()->IsEmpty());
    ASSERT_EQ(ladder.ItemAt(first + 1)->GetErrorList()->Count(), 1u);
    const CErrorMessage& warning = (*ladder.ItemAt(first + 1)->GetErrorList())[0];
    EXPECT_FALSE(warning.IsError());
    EXPECT_EQ(warning.GetText(), "A function call with the number 15 has no instruction of the line; it stays as F147 lines");
    EXPECT_EQ(warning.GetRung(), static_cast<unsigned>(first + 1));
    EXPECT_TRUE(ladder.ItemAt(first + 2)->GetErrorList()->IsEmpty());
    std::vector<int> codes;
    for (int i = 0; i < ladder.ItemAt(first + 2)->GetItemsInContainer(); ++i)
        codes.push_back(ladder.ItemAt(first + 2)->ItemAt(i)->GetCoilType());
    // Sorted because only the set of elements matters here. The run of three call elements has
    // become the single type 1161, the one listed for number 110, and no 1030 or 1031 is left.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{1036, 1037, 1161}));   // the rails and the one instruction
    // Every rung gets its extent.
    EXPECT_EQ(ladder.ItemAt(first + 1)->GetLadderColumns(), ladder.ItemAt(first + 1)->GetExtent().width);
    EXPECT_EQ(ladder.ItemAt(first + 1)->GetLadderLines(), ladder.ItemAt(first + 1)->GetExtent().height);
    // The call has to return without a ladder; there is no result to compare.
    plc.ConvertFun147ToAdvancedInstruction(nullptr);
}

}  // namespace

namespace {

// The PLC's whole-image entry: the lines of a whole image, none of a damaged one, the reason in
// the document's error list.
TEST(KvxDecoder, ThePlcOpensOnlyWholeImages)
{
    // Unlike the decoder, which hands back the lines it could read, this entry returns no list at
    // all for a damaged image, even though the leading LOD is readable.
    CKvxSeriesPlc plc;
    CByteArray whole{0x85, 0x00, 0xB0, 0x80, 0xFF, 0xFF, 0xFF, 0xFF};
    CLadder ladder;
    std::unique_ptr<CMnemonicList> lines = plc.MachineCodeToMnemonics(&whole, &ladder);
    ASSERT_TRUE(lines);
    EXPECT_EQ(KvxListText(*lines), "LOD|I0000;OUT|Q0000;END|;");
    EXPECT_TRUE(!ladder.GetErrorList() || ladder.GetErrorList()->IsEmpty());
    // The TIM at byte 2 lacks the second byte of its value. The message counts steps of two bytes,
    // so byte 2 is step 0001.
    CByteArray damaged{0x85, 0x00, 0xF7, 0x05, 0x00};
    EXPECT_EQ(plc.MachineCodeToMnemonics(&damaged, &ladder), nullptr);
    ASSERT_NE(ladder.GetErrorList(), nullptr);
    ASSERT_EQ(ladder.GetErrorList()->Count(), 1u);
    EXPECT_EQ((*ladder.GetErrorList())[0].GetText(), "The code ends inside the instruction at step 0001");
    EXPECT_EQ(plc.MachineCodeToMnemonics(nullptr, nullptr), nullptr);
}

}  // namespace

namespace {

// What the encoder refuses reaches the user as an error of the rung's conversion.
TEST(KvxEncoder, ARefusedLineIsAnErrorOfTheRungsConversion)
{
    CKvxSeriesPlc plc;
    CRung rung(nullptr, 6);
    // Only the middle line is refused, so a count of one error shows that the valid lines around
    // it add nothing. C47 is a valid counter that no contact can address, so the failure comes
    // from the encoding and not from a misspelt operand.
    rung.SetMnemonicList(List({{"LOD", "I0"}, {"LOD", "C47"}, {"OUT", "Q0"}}));
    EXPECT_FALSE(ConvertRungToMachineCode(rung, plc, nullptr, nullptr));
    ASSERT_EQ(rung.GetErrorList()->Count(), 1u);
    EXPECT_NE((*rung.GetErrorList())[0].GetText().find("LOD C47"), std::string::npos)
        << (*rung.GetErrorList())[0].GetText();
    // The error carries the number the rung was constructed with, although the rung belongs to no
    // ladder here.
    EXPECT_EQ((*rung.GetErrorList())[0].GetRung(), 6u);
}

}  // namespace
