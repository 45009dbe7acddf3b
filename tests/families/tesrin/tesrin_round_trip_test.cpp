// Lumivex programs go into code images and come back: instruction lists -> machine code -> code
// image -> decoded instruction list, equal in normal form.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "elements/mnemonic.h"
#include "support/mnemonic_probe.h"
#include "families/tesrin/tesrin_instruction_table.h"
#include "families/tesrin/tesrin_operand.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "tesrin_test_support.h"

namespace {

struct TRoundTripLine {
    std::string mnemonic, operand;
    char flag = ' ';
};

using TRung = std::vector<TRoundTripLine>;

// The texts of a line in one form: operands in their normal form, the data items of TXD and RXD
// without their brackets and characters by their code, and no mark on an operand that does not
// repeat.
std::string Normal(const std::string& mnemonic, const std::string& operand, char flag)
{
    std::string text = operand == "*" ? std::string() : operand;
    if (text.size() >= 2 && ((text.front() == '<' && text.back() == '>') || (text.front() == '[' && text.back() == ']') ||
                             (text.front() == '#' && text.back() == '#')))
        text = text.substr(1, text.size() - 2);
    if (text.size() >= 3 && text[0] == '"' && text[2] == '"') {
        char hex[8];
        std::snprintf(hex, sizeof hex, "'%02X'", static_cast<unsigned char>(text[1]));
        text = hex;
    }
    if (!text.empty() && text[0] != '\'' && text.find(' ') == std::string::npos)
        text = CTesrinOperand(text).GetFormattedText();
    return mnemonic + " | " + text + " | " + (flag == 'R' ? "R" : "");
}

std::vector<std::string> NormalLines(const std::vector<TRung>& rungs)
{
    std::vector<std::string> out;
    for (const TRung& rung : rungs)
        for (const TRoundTripLine& l : rung)
            out.push_back(Normal(l.mnemonic, l.operand, l.flag));
    return out;
}

std::vector<std::string> NormalLines(const CMnemonicList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetItemsInContainer(); ++i) {
        const CMnemonic& l = *list[static_cast<std::size_t>(i)];
        out.push_back(Normal(l.GetMnemonic(), l.GetOperand(), TMnemonicProbe::Flag(l)));
    }
    return out;
}

// A decoded TXD or RXD data item in the form the instruction's element writes it (the decoder
// shows characters by their code and brackets the other items).
std::string ItemAsWritten(const std::string& decoded)
{
    if (decoded.size() == 4 && decoded.front() == '\'' && decoded.back() == '\'') {
        const int code = std::stoi(decoded.substr(1, 2), nullptr, 16);
        return "\"" + std::string(1, static_cast<char>(code)) + "\" (" + std::to_string(code) + ")";
    }
    if (decoded.size() >= 2 && (decoded.front() == '<' || decoded.front() == '[' || decoded.front() == '#'))
        return decoded.substr(1, decoded.size() - 2);
    return decoded;
}

std::unique_ptr<CLadder> Program(unsigned char model, const std::vector<TRung>& rungs)
{
    auto ladder = std::make_unique<CLadder>(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
    ladder->SetPlc(Lumivex(model));
    ladder->InitializeFunctionAreaSettings();
    for (std::size_t r = 0; r < rungs.size(); ++r) {
        if (r > 0)
            ladder->AppendRung();
        auto* list = new CMnemonicList;
        for (const TRoundTripLine& l : rungs[r])
            list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, l.mnemonic, l.operand, l.flag));
        ladder->ItemAt(static_cast<int>(r))->SetMnemonicList(std::unique_ptr<CMnemonicList>(list));
    }
    return ladder;
}

const std::vector<TRung> kProgram40 = {
    {{"LOD", "I0"}, {"ANDN", "M8013"}, {"OR", "T2"}, {"ORN", "R10"}, {"OUT", "Q7"}},
    {{"LODN", "C1"}, {"BPS", ""}, {"AND", "I307"}, {"OUTN", "M325"}, {"BPP", ""}, {"SET", "M1000"}},
    {{"LOD", "I1"}, {"LOD", "I2"}, {"ORLOD", ""}, {"RST", "R12"}, {"MCS", ""}, {"MCR", ""}, {"JMP", ""}, {"JEND", ""}},
    {{"LOD", "I3"}, {"TMH", "T3"}, {"", "150"}, {"TIM", "T31"}, {"", "D20"}, {"TML", "T99"}, {"", "7"}},
    {{"LOD", "I4"}, {"CUD", "C99"}, {"", "1000"}, {"CDP", "C0"}, {"", "D7"}, {"CNT", "C5"}, {"", "3"}},
    {{"LOD", "I5"}, {"SFRN", "R5"}, {"", "16"}, {"CC>=", "C3"}, {"", "D10"}, {"DC=", "D100"}, {"", "7"}},
    {{"LOD", "I6"}, {"SOTU", ""}, {"SOTD", ""}, {"NOP", ""}},
    {{"LOD", "I7"}, {"MOV(W)", ""}, {"", "D0", 'R'}, {"", "D10"}, {"", "5"}, {"MOVN(I)", ""}, {"", "-100"}, {"", "M10"}},
    {{"LOD", "I10"}, {"CMP>=(I)", ""}, {"", "D1"}, {"", "D2", 'R'}, {"", "M0", 'R'}, {"", "3"}},
    {{"LOD", "I11"}, {"XORW(W)", ""}, {"", "T1"}, {"", "C2"}, {"", "D3"}},
    {{"LOD", "I12"}, {"IMOV(W)", ""}, {"", "D0"}, {"", "D1"}, {"", "D2"}, {"", "*"}},
    {{"LOD", "I13"}, {"IMOVN(I)", ""}, {"", "D0", 'R'}, {"", "*"}, {"", "D2"}, {"", "D3"}, {"", "4"}},
    {{"LOD", "I14"}, {"IBMV", ""}, {"", "M0"}, {"", "*"}, {"", "Q1"}, {"", "*"}},
    {{"LOD", "I15"}, {"ICMP>=(I)", ""}, {"", "-1"}, {"", "D1"}, {"", "D2"}, {"", "M0"}},
    {{"LOD", "I16"}, {"SFTL(W)", ""}, {"", "D5"}, {"", "3"}, {"ROTR(W)", ""}, {"", "D6"}, {"", "15"}},
    {{"LOD", "I17"}, {"DISP", "BIN3"}, {"", "D0"}, {"", "Q0"}, {"", "H   L"}, {"DGRD", "BCD2"}, {"", "I0"}, {"", "Q0"},
     {"", "D0"}},
    {{"LOD", "I20"}, {"WKTBL", ""}, {"", "D0"}, {"", "D1"}, {"", "1"}, {"", "2"}, {"", "3"}},
    {{"LOD", "I21"}, {"XYFS(I)", ""}, {"", "1"}, {"", "0"}, {"", "D0"}, {"", "10"}, {"", "D1"}},
    {{"LABEL", "12"}, {"LOD", "I22"}, {"LJMP", ""}, {"", "12"}, {"LCAL", ""}, {"", "D4"}},
    {{"LOD", "I23"}, {"IOREF", ""}, {"", "I10"}, {"WKTIM", "62"}, {"", "D0"}, {"", "D1"}, {"", "D2"}, {"", "M0"}},
    {{"LOD", "I24"}, {"PULS", "2"}, {"", "D0"}, {"", "M0"}, {"PWM", "1"}, {"", "D1"}, {"", "M1"}},
    {{"LOD", "I25"}, {"ZRN", "2"}, {"", "D0"}, {"", "I0"}, {"", "M0"}, {"ENCO", "300"}, {"", "M0"}, {"", "D0"}},
    {{"LOD", "I26"}, {"EI", ""}, {"", "5"}, {"DI", ""}, {"", "7"}, {"DTMS", ""}, {"", "10"}, {"", "D1"}, {"", "M0"},
     {"", "D2"}},
    {{"LOD", "I27"}, {"HTOA(W)", ""}, {"", "D0"}, {"", "4"}, {"", "D1"}, {"BMOV(W)", ""}, {"", "D0"}, {"", "6000"},
     {"", "D100"}, {"PID", ""}, {"", "D0"}, {"", "M0"}, {"", "100"}, {"", "D1"}, {"", "D2"}},
    {{"LOD", "I30"}, {"TXD", "2"}, {"", "10"}, {"", "D0"}, {"", "D1"}, {"", "\"A\" (65)"}, {"", "\"B\" (66)"},
     {"", "D0010 A4 02"}},
    {{"LOD", "I31"}, {"RXD", "1"}, {"", "7"}, {"", "D0"}, {"", "D1"}, {"", "\"X\" (88)"}, {"", "BCC XA2 05"},
     {"", "SKIP 04"}},
    {{"LOD", "I32"}, {"ALT", ""}, {"", "M5"}, {"TTIM", ""}, {"", "D9"}, {"BCDLS", ""}, {"", "D0"}, {"", "3"}},
    {{"LRET", ""}, {"END", ""}},
};

const std::vector<TRung> kProgram10 = {
    {{"LOD", "I5"}, {"AND", "T31"}, {"OUT", "Q3"}, {"SET", "R63"}, {"RST", "M317"}, {"OUT", "M8080"}},
    {{"LOD", "C31"}, {"TMS", "T0"}, {"", "D399"}, {"CNT", "C31"}, {"", "65535"}},
    {{"END", ""}},
};

// Program -> code image -> decoded list (the tables and function area taken off the front as the
// code import does) -> code image again: the lists equal in normal form, the program areas equal.
void CheckRoundTrip(unsigned char model, const std::vector<TRung>& rungs)
{
    SCOPED_TRACE(int(model));
    auto ladder = Program(model, rungs);
    ladder->AssignMachineCode(false);
    for (int r = 0; r < ladder->GetItemsInContainer(); ++r)
        ASSERT_TRUE(ladder->ItemAt(r)->GetErrorList()->IsEmpty()) << "rung " << r;
    CByteArray image, tail;
    long size = 0;
    ASSERT_TRUE(ladder->BuildCodeImage(image, tail, size, false));
    auto plc = Lumivex(19);
    ASSERT_TRUE(plc->CheckCodFile(size, image));
    ASSERT_EQ(plc->GetPLCExtensionType(), model);

    const long header = model == 16 ? 338 : 874;
    const long timers = model == 16 ? 96 : 300;
    auto opened = Program(model, {});
    opened->GetTimInfomationData()->assign(image.begin(), image.begin() + timers);
    opened->GetCntInfomationData()->assign(image.begin() + timers, image.begin() + 2 * timers);
    opened->GetFunctionAreaSettingsData()->assign(image.begin() + header, image.begin() + header + 94);
    CByteArray program(image.begin() + header + 94, image.begin() + size);
    std::unique_ptr<CMnemonicList> decoded = opened->GetPlc()->MachineCodeToMnemonics(&program, opened.get());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(NormalLines(*decoded), NormalLines(rungs));
    EXPECT_EQ(program.size(), static_cast<std::size_t>(size - header - 94)) << "the decoder never grows the code";

    for (int i = 0; i < decoded->GetItemsInContainer(); ++i) {
        CMnemonic& line = *(*decoded)[static_cast<std::size_t>(i)];
        TMnemonicProbe::SetOperand(line, ItemAsWritten(line.GetOperand()));
    }
    auto again = Program(model, {});
    again->ItemAt(0)->SetMnemonicList(std::move(decoded));
    again->AssignMachineCode(false);
    CByteArray second, secondTail;
    long secondSize = 0;
    ASSERT_TRUE(again->BuildCodeImage(second, secondTail, secondSize, false));
    const std::vector<uint8_t> first(image.begin() + header + 94, image.begin() + size);
    const std::vector<uint8_t> next(second.begin() + header + 94, second.begin() + secondSize);
    std::size_t differ = 0;
    while (differ < first.size() && differ < next.size() && first[differ] == next[differ])
        ++differ;
    EXPECT_EQ(next, first) << "first difference at program byte " << differ;
}

TEST(TesrinRoundTrip, ProgramsComeBackFromTheirCodeImages)
{
    CheckRoundTrip(20, kProgram40);
    CheckRoundTrip(22, kProgram40);
    CheckRoundTrip(16, kProgram10);
    CheckRoundTrip(19, kProgram10);
}

// An instruction of every row of the instruction table, with operands of the kinds its encoder
// reads; timers and counters take numbers of their own, so that their tables tell their kinds.
TRung RowInstruction(const TesrinInstruction& row)
{
    const std::string m = row.mnemonic;
    const int id = row.id;
    auto words = [&m](std::vector<std::string> operands) {
        TRung rung{{m, ""}};
        for (const std::string& o : operands)
            rung.push_back({"", o});
        return rung;
    };
    switch (id) {
    case 1038: case 1039: case 1040: case 1041: case 1042: case 1043: return {{m, "I1"}};
    case 1003: case 1004: case 1007: case 1008: return {{m, "M5"}};
    case 1019: case 1020: case 1021: case 1022: return {{m, "T" + std::to_string(id - 1010)}, {"", "20"}};
    case 1023: case 1033: case 1034: return {{m, "C" + std::to_string(id - 1020)}, {"", "D6"}};
    case 1024: case 1025: return {{m, "R3"}, {"", "8"}};
    case 1026: case 1027: return {{m, "C9"}, {"", "D3"}};
    case 1092: case 1093: return {{m, "D4"}, {"", "100"}};
    case 1052: case 1053: return {{m, ""}, {"", "D1", 'R'}, {"", "D2"}, {"", "3"}};
    case 1054: case 1055: case 1273: case 1274: return words({"D1", "D2", "D3", "*"});
    case 1069: case 1070: case 1071: case 1072: return words({"D1", "4"});
    case 1078: return {{m, "BCD4"}, {"", "D1"}, {"", "Q0"}, {"", "L   H"}};
    case 1079: return {{m, "BIN2"}, {"", "I0"}, {"", "Q0"}, {"", "D1"}};
    case 1090: return {{m, "1"}, {"", "3"}, {"", "D0"}, {"", "D1"}, {"", "\"A\" (65)"}, {"", "BCC XA2 05"}};
    case 1091: return {{m, "2"}, {"", "7"}, {"", "D0"}, {"", "D1"}, {"", "\"A\" (65)"}, {"", "SKIP 02"},
                       {"", "D0020 B2 02"}};
    case 1132: return {{m, "7"}};
    case 1129: case 1130: case 1278: case 1285: return words({"D5"});
    case 1120: return words({"D0", "D1"});
    case 1134: return words({"1", "0", "D0"});
    case 1267: return {{m, "31"}, {"", "D0"}, {"", "D1"}, {"", "D2"}, {"", "M0"}};
    case 1268: case 1269: return {{m, "1"}, {"", "D0"}, {"", "M0"}};
    case 1287: return {{m, "2"}, {"", "D0"}, {"", "I0"}, {"", "M0"}};
    case 1271: return words({"Q10"});
    case 1275: case 1276: return {{m, "12"}, {"", "M0"}, {"", "D0"}};
    case 1283: case 1284: return words({"3"});
    case 1096: case 1113: case 1114: case 1115: case 1116: case 1135: case 1136: case 1272: case 1277:
        return words({"D0", "4", "D1"});
    case 1102: case 1279: case 1280: case 1281: case 1282: return words({"D0", "D1", "D2", "M0"});
    case 1105: case 1111: case 1112: case 1286: case 1270: return words({"D0", "D1"});
    case 1260: return words({"D0", "M0", "100", "D1", "D2"});
    default:
        if (id >= 1056 && id <= 1068)
            return {{m, ""}, {"", "D1"}, {"", "D2"}, {"", "D3", 'R'}, {"", "2"}};
        return {{m, ""}};   // instructions of their head alone
    }
}

TEST(TesrinRoundTrip, EveryRowOfTheInstructionTable)
{
    std::vector<TRung> rungs;
    for (int i = 0; i < kTesrinInstructionCount; ++i)
        if (kTesrinInstructionTable[i].id != 1014)
            rungs.push_back(RowInstruction(kTesrinInstructionTable[i]));
    rungs.push_back({{"END", ""}});
    ASSERT_EQ(rungs.size(), 115u);
    CheckRoundTrip(20, rungs);
}

// Random programs from a small generator: rows of the table after a contact, in random order.
TEST(TesrinRoundTrip, RandomProgramsFromASmallGenerator)
{
    uint32_t seed = 20261213;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 30; ++round) {
        std::vector<TRung> rungs;
        const uint32_t count = 1 + next(10);
        for (uint32_t r = 0; r < count; ++r) {
            TRung rung{{"LOD", "I" + std::to_string(next(8))}};
            for (uint32_t k = 0, n = 1 + next(3); k < n; ++k) {
                const TesrinInstruction& row = kTesrinInstructionTable[next(kTesrinInstructionCount)];
                if (row.id == 1014 || row.id == 1132)
                    continue;   // END ends the program; a label number once
                const TRung instruction = RowInstruction(row);
                rung.insert(rung.end(), instruction.begin(), instruction.end());
            }
            rungs.push_back(rung);
        }
        rungs.push_back({{"END", ""}});
        CheckRoundTrip(next(2) ? 20 : 22, rungs);
    }
}

TEST(TesrinRoundTrip, DamagedProgramsStopWithAnErrorNamingTheByte)
{
    auto ladder = Program(20, kProgram40);
    ladder->AssignMachineCode(false);
    CByteArray image, tail;
    long size = 0;
    ASSERT_TRUE(ladder->BuildCodeImage(image, tail, size, false));
    const CByteArray program(image.begin() + 968, image.begin() + size);

    CTesrin* plc = dynamic_cast<CTesrin*>(ladder->GetPlc());
    // Every cut of the program either decodes whole instructions or stops with an error.
    for (std::size_t cut = 0; cut < program.size(); cut += 3) {
        CByteArray part(program.begin(), program.begin() + static_cast<long>(cut));
        ladder->SetErrorList(std::make_unique<CErrorList>());
        std::unique_ptr<CMnemonicList> lines = plc->MachineCodeToMnemonics(&part, ladder.get());
        if (!lines) {
            EXPECT_GT(ladder->GetErrorList()->Count(), 0u) << "cut at " << cut;
        }
        EXPECT_EQ(part.size(), cut);
    }
    // An unknown function number in the middle: the error names its byte address.
    CByteArray damaged = program;
    damaged[6] = 0xEF;
    damaged[7] = 0x5F;
    ladder->SetErrorList(std::make_unique<CErrorList>());
    EXPECT_EQ(plc->MachineCodeToMnemonics(&damaged, ladder.get()), nullptr);
    ASSERT_EQ(ladder->GetErrorList()->Count(), 1u);
    EXPECT_NE((*ladder->GetErrorList())[0].GetText().find("6"), std::string::npos) << (*ladder->GetErrorList())[0].GetText();
    // Random bytes always finish.
    uint32_t seed = 12345;
    for (int round = 0; round < 200; ++round) {
        CByteArray noise(64);
        for (auto& b : noise) {
            seed = seed * 1103515245u + 12345u;
            b = static_cast<uint8_t>(seed >> 16);
        }
        ladder->SetErrorList(std::make_unique<CErrorList>());
        plc->MachineCodeToMnemonics(&noise, ladder.get());
        EXPECT_EQ(noise.size(), 64u);
    }
}

} // namespace
