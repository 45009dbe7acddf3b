// Dravon round trips: instruction list -> machine code -> code file -> decoded list (through the
// Norvet-series program walk) -> instruction list -> code file, over the whole instruction table
// and random programs; and the same records and random rungs through the ladder, where the list
// goes into rungs and the rungs write it again.
#include <gtest/gtest.h>

#include <random>

#include "back_test_support.h"
#include "support/mnemonic_probe.h"
#include "conversion/rung_to_mnemonics.h"
#include "elements/basic/comm_items.h"
#include "conversion/tree_layout.h"
#include "families/sorbel/sorbel.h"
#include "families/sorbel/sorbel_instruction_table.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "normal_form.h"

namespace {

// Lines separated by ";", a line "MNEMONIC|OPERAND", "|OPERAND" for an operand line, "|R" after a
// repeated operand.
std::unique_ptr<CMnemonicList> List(const std::string& text)
{
    auto list = std::make_unique<CMnemonicList>();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const std::size_t bar = line.find('|');
        std::string operand = bar == std::string::npos ? std::string() : line.substr(bar + 1);
        char flag = ' ';
        if (operand.size() >= 2 && operand.compare(operand.size() - 2, 2, "|R") == 0) {
            operand.resize(operand.size() - 2);
            flag = 'R';
        }
        list->Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), line.substr(0, bar), operand, flag));
        start = end + 1;
    }
    return list;
}

// A code file of the instruction lists, one rung each, written by the ladder document.
CByteArray CodeFile(std::vector<std::unique_ptr<CMnemonicList>> rungs, std::vector<std::string>* errors = nullptr)
{
    CLadder ladder(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
    ladder.SetPlc(NewSorbel());
    ladder.InitializeFunctionAreaSettings();
    for (std::size_t r = 0; r < rungs.size(); ++r) {
        if (r > 0)
            ladder.AppendRung();
        ladder.GetRung(static_cast<unsigned short>(r))->SetMnemonicList(std::move(rungs[r]));
    }
    ladder.AssignMachineCode(false);
    for (int r = 0; r < ladder.GetItemsInContainer(); ++r) {
        const CErrorList& list = *ladder.ItemAt(r)->GetErrorList();
        for (std::size_t i = 0; i < list.Count(); ++i)
            if (errors)
                errors->push_back(list[i].GetText());
            else
                ADD_FAILURE() << list[i].GetText();
    }
    CByteArray main, second;
    long size = 0;
    EXPECT_TRUE(ladder.BuildCodeImage(main, second, size, false));
    main.insert(main.end(), second.begin(), second.end());
    main.resize(static_cast<std::size_t>(size), 0xFF);
    return main;
}

// The program area of a code file decoded back into one list.
std::unique_ptr<CMnemonicList> Decode(const CByteArray& file)
{
    CSorbel plc;
    CByteArray program(file.begin() + 768, file.end());
    CLadder ladder(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
    auto lines = plc.MachineCodeToMnemonics(&program, &ladder);
    if (!lines && ladder.GetErrorList() && ladder.GetErrorList()->Count() > 0)
        ADD_FAILURE() << (*ladder.GetErrorList())[0].GetText();
    return lines;
}

// The instruction lists go round: the two code files are byte-identical and the lists equal in
// normal form.
void CheckRoundTrip(const std::vector<std::string>& rungs)
{
    std::vector<std::unique_ptr<CMnemonicList>> lists;
    std::string written;
    for (const std::string& rung : rungs) {
        lists.push_back(List(rung));
        written += back_test::NormalText(*lists.back());
    }
    const CByteArray first = CodeFile(std::move(lists));
    auto decoded = Decode(first);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(back_test::NormalText(*decoded), written);
    std::vector<std::unique_ptr<CMnemonicList>> again;
    again.push_back(back_test::NormalForm(*decoded));
    EXPECT_EQ(CodeFile(std::move(again)), first);
}

// The operand lines of one instruction-table record, in the canonical texts the decoder writes.
std::string Instruction(const SorbelInstruction& record)
{
    const std::string name = record.mnemonic;
    const unsigned dataType = (record.code[1] >> 4) & 3u;
    // A constant of the instruction's data type: the extremes, negative and above the signed range.
    const char* const kConstants[4] = {"65535", "-32768", "4294967295", "-2147483648"};
    const std::string k = kConstants[dataType];
    switch (record.coilType) {
    case 1038: case 1039: case 1040: case 1041: case 1042: case 1043: return name + "|I0017";
    case 1003: case 1004: return name + "|Q0005";
    case 1007: case 1008: return name + "|L0100.03";
    case 1019: case 1020: case 1021: case 1022: return name + "|T005;|100";
    case 1023: case 1033: case 1034: return name + "|C002;|D0010";
    case 1026: case 1027: return name + "|C002;|5";
    case 1092: case 1093: return name + "|D0010;|D0011";
    case 1094: case 1095: return name + "|T001;|65535";
    case 1024: case 1025: return name + "|R000;|25";
    case 1052: case 1053: return name + "|;|" + k + "|R;|D0020;|3;" + name + "|;|L0101;|D0020";
    case 1054: case 1055:
        return name + "|;|D0001;|;|D0003;|D0004;" + name + "|;|D0001|R;|D0002;|D0003;|;|7;" + name +
               "|;|D0001;|;|D0003;|";
    case 1096: return name + "|;|D0001;|10;|D0100";
    case 1097: return name + "|;|" + k + ";|2;|D0100;" + name + "|;|D0200";
    case 1098: return name + "|;|3;|" + k + ";|D0001";
    case 1099: case 1100: return name + "|;|M0000;|D0001;|Q0000;|D0002";
    case 1101: case 1105: case 1111: case 1112: case 1117: case 1118: return name + "|;|D0001;|D0002";
    case 1102: return name + "|;|1;|D0001;|" + k + ";|M0001";
    case 1103: case 1104: case 1107: return name + "|;|D0100";
    case 1106: return name + "|XOR;|D0001;|D0002;|D0010;" + name + "|ADD;|D0001;|5;|D0010";
    case 1110: case 1069: case 1070: case 1071: case 1072: case 1108: case 1109: return name + "|;|D0001;|04";
    case 1113: case 1114: case 1115: case 1116: return name + "|;|D0001;|4;|D0010";
    case 1078: return name + "|BIN5;|D0001;|Q0000;|H   L;" + name + "|BCD4;|C001;|M0000;|L   H";
    case 1079: return name + "|BCD3;|I0000;|Q0001;|D0002";
    case 1121: return name + "|;|8;|M0001;|H   L;|\"A\" (41);|D0010 B3 02;|C002 -1 01";
    case 1090: case 1091:
        return name + "|1;|14;|M0001;|D0001;|\"j\" (6a);|D0100 A4 02;|BCC XA2 01;|SKIP 03;" + name +
               "|2;|2;|M0002;|D0002;|\"\x01\" (01);|BCC A-1 05";
    case 1129: case 1130: return name + "|;|7";
    case 1131: return name + "|;|D0001;|5";
    case 1132: return name + "|7";
    case 1134: return name + "|;|1;|0;|-5;|32767;|-32768";
    case 1135: case 1136: return name + "|;|1;|D0001;|D0002";
    case 1137: return name + "|;|D0001;|M0000;|10;|D0002;|Q0000";
    case 1260: return name + "|;|D0000;|M0001;|1;|D0010;|D0020";
    case 1119: return name + "|OFF;|1;|2;|3;|M0001;" + name + "|ON;|1;|2;|3;|M0001";
    case 1120: return name + "|;|1;|2;|3";
    case 1056: case 1057: case 1058: case 1059: case 1060: case 1061:
        return name + "|;|D0001;|" + k + "|R;|M0010;|5";
    default:
        if (record.coilType >= 1062 && record.coilType <= 1068)
            return name + "|;|D0001;|" + k + ";|D0010";
        return name;   // one word
    }
}

TEST(SorbelRoundTrip, EveryRecordOfTheInstructionTable)
{
    std::vector<std::string> rungs;
    for (int i = 0; i < kSorbelInstructionCount; ++i) {
        const SorbelInstruction& record = kSorbelInstructionTable[i];
        if (record.coilType == 1014)
            continue;   // END closes the program below
        rungs.push_back(Instruction(record));
        CheckRoundTrip({rungs.back(), "END"});
    }
    rungs.push_back("END");
    CheckRoundTrip(rungs);
}

TEST(SorbelRoundTrip, RandomProgramsFromASmallGenerator)
{
    std::mt19937 random(20261213);
    std::vector<const SorbelInstruction*> records;
    for (int i = 0; i < kSorbelInstructionCount; ++i)
        if (kSorbelInstructionTable[i].coilType != 1014)
            records.push_back(&kSorbelInstructionTable[i]);
    for (int round = 0; round < 40; ++round) {
        std::vector<std::string> rungs;
        const int count = 1 + static_cast<int>(random() % 12);
        for (int r = 0; r < count; ++r) {
            std::string rung = "LOD|I000" + std::to_string(random() % 8);
            const int instructions = 1 + static_cast<int>(random() % 4);
            for (int k = 0; k < instructions; ++k)
                rung += ";" + Instruction(*records[random() % records.size()]);
            rungs.push_back(rung);
        }
        rungs.push_back("END");
        CheckRoundTrip(rungs);
    }
}

// Each item line of TXD, RXD and CDISP reads back into the item that writes that line again.
TEST(SorbelRoundTrip, ItemLinesReadBackIntoTheirItems)
{
    const struct {
        const char* line;
        const char* item;
    } kRows[] = {
        {"\"j\" (6a)", "\"j\""},   {"\"\x01\" (01)", "'01'"}, {"\"\"\" (22)", "'22'"},
        {"\"'\" (27)", "'27'"},     {"D0100 A4 02", "<D0100 A4 02>"}, {"BCC XA2 01", "[BCC XA2 01]"},
        {"SKIP 03", "#SKIP 03#"}, {"<D0001 B3 01>", "<D0001 B3 01>"}, {"", ""},
    };
    for (const auto& row : kRows)
        EXPECT_EQ(comm_items::ItemFromLineText(row.line), row.item) << row.line;
}

// ---- through the ladder -------------------------------------------------------------------------

class SorbelLadderRoundTrip : public ::testing::Test {
protected:
    std::unique_ptr<CPlc> plc_{NewSorbel()};
    CRungParameters parameters_;
    std::string written_;   // the first ladder's instruction lists, in normal text

    std::vector<std::unique_ptr<CRung>> Rungs(const CMnemonicList& list)
    {
        CErrorList errors;
        auto stack = MnemonicToParseTree(plc_.get(), list, &errors, -1, nullptr);
        EXPECT_TRUE(errors.IsEmpty());
        if (!stack)
            return {};
        return RungsFromParseTrees(*stack, plc_.get(), &parameters_);
    }

    // Ladder -> instruction lists, one a rung, with their normal text.
    void Write(std::vector<std::unique_ptr<CRung>>& rungs, std::string& text,
               std::vector<std::unique_ptr<CMnemonicList>>& lists)
    {
        for (auto& rung : rungs) {
            ASSERT_TRUE(ConvertLadderToMnemonics(*rung, nullptr));
            const CMnemonicList& list = *rung->GetMnemonicList();
            text += back_test::NormalText(list);
            auto copy = std::make_unique<CMnemonicList>();
            for (std::size_t i = 0; i < list.size(); ++i)
                copy->Add(std::make_unique<CMnemonic>(list[i]->GetPosition(), list[i]->GetMnemonic(), list[i]->GetOperand(),
                                        TMnemonicProbe::Flag(*list[i])));
            lists.push_back(std::move(copy));
        }
    }

    // The document closes a program with END where its last rung lacks one; the programs here carry
    // it, so that both ladders have the same rungs.
    void Check(const std::string& program)
    {
        const bool closed = program.size() >= 3 && program.compare(program.size() - 3, 3, "END") == 0;
        Check(program, *back_test::ListFromText(closed ? program : program + ";END"));
    }

    // Ladder -> instruction list -> machine code -> code file -> decoded list -> ladder -> instruction
    // list -> code file: the two files byte-identical, the two lists equal in normal form.
    void Check(const std::string& program, const CMnemonicList& list)
    {
        SCOPED_TRACE(program);
        written_.clear();
        auto first = Rungs(list);
        ASSERT_FALSE(first.empty());
        std::string list1;
        std::vector<std::unique_ptr<CMnemonicList>> lists1;
        ASSERT_NO_FATAL_FAILURE(Write(first, list1, lists1));
        written_ = list1;
        const CByteArray file1 = CodeFile(std::move(lists1));
        auto decoded = Decode(file1);
        ASSERT_NE(decoded, nullptr);
        auto second = Rungs(*back_test::NormalForm(*decoded));
        ASSERT_EQ(second.size(), first.size());
        std::string list2;
        std::vector<std::unique_ptr<CMnemonicList>> lists2;
        ASSERT_NO_FATAL_FAILURE(Write(second, list2, lists2));
        EXPECT_EQ(list2, list1);
        EXPECT_TRUE(CodeFile(std::move(lists2)) == file1);
    }
};

TEST_F(SorbelLadderRoundTrip, BasicRungs)
{
    const char* programs[] = {
        "LOD I0000;AND I0001;OUT Q0000",
        "LOD I0000;OR I0001;OUT Q0000",
        "LOD I0000;LOD I0001;OR I0002;ANDLOD;OUT Q0000",
        "LOD I0000;BPS;AND I0001;OUT Q0000;BPP;AND I0002;OUT Q0001",
        "LODN I0000;ANDN M0001;ORN M8000;SET Q0000;RST L0100.03",
        "LOD I0000;TIM T000;- 100;LOD T000;OUT Q0000",
        "LOD I0000;LOD I0001;CNT C002;- 10;LOD C002;OUT Q0001",
        "LOD I0000;OUT Q0000;LOD I0001;OUT Q0001;END",
    };
    for (const char* program : programs)
        Check(program);
}

// A small rung around one record: its inputs, the instruction as above, and an output where the
// instruction is a contact or a logic-block line.
std::string LadderRung(const SorbelInstruction& record)
{
    const std::string name = record.mnemonic;
    switch (record.coilType) {
    case 1038: case 1039: return name + "|I0017;OUT|Q0000";
    case 1040: case 1041: case 1042: case 1043: return "LOD|I0000;" + name + "|I0017;OUT|Q0000";
    case 1044: return "LOD|I0000;LOD|I0001;OR|I0002;ANDLOD;OUT|Q0000";
    case 1045: return "LOD|I0000;LOD|I0001;AND|I0002;ORLOD;OUT|Q0000";
    case 1046: case 1047: case 1048:
        return "LOD|I0000;BPS;AND|I0001;OUT|Q0000;BRD;AND|I0002;OUT|Q0001;BPP;AND|I0003;OUT|Q0002";
    case 1014: return "LOD|I0000;OUT|Q0000";
    case 1012: case 1013: return "LOD|I0000;" + name + ";OUT|Q0000";
    case 1026: case 1027: case 1092: case 1093: case 1094: case 1095:   // comparisons open a block
        return "LOD|I0000;" + Instruction(record) + ";ANDLOD;OUT|Q0000";
    case 1097: {
        // The element always holds a value and a destination: the NSET without an operand line that
        // the list test carries is no shape a ladder can draw.
        const std::string list = Instruction(record);
        return "LOD|I0000;" + list.substr(0, list.rfind(";" + name));
    }
    case 1023: return "LOD|I0000;LOD|I0001;" + Instruction(record);
    case 1024: case 1025: case 1033: case 1034: return "LOD|I0000;LOD|I0001;LOD|I0002;" + Instruction(record);
    case 1006: case 1010: case 1051: case 1132: case 1133: return Instruction(record);
    default: return "LOD|I0000;" + Instruction(record);
    }
}

TEST_F(SorbelLadderRoundTrip, EveryRecordOfTheInstructionTable)
{
    for (int i = 0; i < kSorbelInstructionCount; ++i) {
        const SorbelInstruction& record = kSorbelInstructionTable[i];
        const std::string rung = LadderRung(record);
        Check(rung, *List(rung + ";END"));
        EXPECT_NE(written_.find(std::string(record.mnemonic) + "|"), std::string::npos) << rung;
    }
}

TEST_F(SorbelLadderRoundTrip, RandomRungsFromASmallGenerator)
{
    std::mt19937 random(20261213);
    for (int round = 0; round < 40; ++round)
        Check(back_test::RandomContactProgram(random));
}

}  // namespace
