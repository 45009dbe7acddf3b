// Round trips: ladder -> instruction list -> machine code -> instruction list -> ladder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

#include "back_test_support.h"
#include "support/norvet_decoding.h"
#include "conversion/rung_to_mnemonics.h"
#include "conversion/tree_layout.h"
#include "families/norvet/norvet_decoder.h"
#include "families/norvet/norvet_encoder.h"
#include "families/norvet/norvet_instruction_table.h"
#include "families/norvet/norvet_models.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/rung.h"

using back_test::ListFromText;

namespace {

// Sends programs through both directions of the conversion and demands that nothing changes on the
// way. Check builds a ladder from text with Rungs, writes its list and image with Convert, decodes
// the image, and builds and converts a second ladder, whose list, bytes and grid must equal the
// first. The table test instead encodes sample lists directly and also holds the decoder's ids and
// step counts against the instruction table. ListText and GridText reduce lists and rungs to
// strings, so a difference can be read in the failure message.
std::string ListText(const CMnemonicList& list)
{
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i) {
        text += list[i]->GetMnemonic() + " " + list[i]->GetOperand();
        if (list[i]->IsRepeat())
            text += " R";
        text += ";";
    }
    return text;
}

// Writes coil type, first operand and the place of the first input for each element, such as
// 1001:I0000@ and its coordinates for a contact. This catches a rung that has the right
// instructions but is laid out differently. The operand count is asked first because some
// elements, such as END, are written without an operand.
std::string GridText(const CRungElementList& list)
{
    std::string text;
    for (int i = 0; i < list.GetItemsInContainer(); ++i) {
        const CRungElement* e = list[i];
        text += std::to_string(e->GetCoilType()) + ":" + (e->nOperands() > 0 ? e->GetOperand(0) : "") + "@" +
                std::to_string(e->GetInPos(0).x) + "," + std::to_string(e->GetInPos(0).y) + " ";
    }
    return text;
}

// GoogleTest makes a new fixture object for each test, so tests share no PLC or parameters, while
// all the programs within one test run on the same ones.
class RoundTrip : public ::testing::Test {
protected:
    std::unique_ptr<CPlc> plc_{NewNorvet()};
    CRungParameters parameters_;

    std::vector<std::unique_ptr<CRung>> Rungs(const CMnemonicList& list, CErrorList& errors)
    {
        // An error entry does not end the conversion here. A list that was cut short shows later,
        // as a wrong number of rungs or a different text.
        auto stack = MnemonicToParseTree(plc_.get(), list, &errors, -1, nullptr);
        // No stack means that no tree was built; the empty result is caught by the callers' checks
        // on the number of rungs.
        if (!stack)
            return {};
        // Trees and rungs are not one to one: LOD, LOD and CNT leave three trees on the stack,
        // which have to come out as one counter with its two inputs in a single rung.
        return RungsFromParseTrees(*stack, plc_.get(), &parameters_);
    }

    // Converts the rungs to instruction lists and machine code; answers the joined list and image.
    bool Convert(std::vector<std::unique_ptr<CRung>>& rungs, std::string& listText, CByteArray& code)
    {
        // The text and the bytes of each rung are appended, so the caller has to pass both empty.
        // After a false return they may already hold the rungs before the failing one.
        for (auto& rung : rungs) {
            if (!ConvertLadderToMnemonics(*rung, nullptr))
                return false;
            // Has to come after the conversion to mnemonics: the code bytes are stored in the
            // lines of the rung's list, which that step creates, and are read back from there
            // below.
            if (!ConvertRungToMachineCode(*rung, *plc_, nullptr, nullptr))
                return false;
            const CMnemonicList* list = rung->GetMnemonicList();
            if (!list)
                return false;
            listText += ListText(*list);
            // An instruction may be spread over several lines, its operands included, and each
            // line holds its own share of the bytes. Joining them in line order gives the image as
            // the PLC would hold it.
            for (std::size_t i = 0; i < list->size(); ++i)
                for (int b = 0; b < (*list)[i]->GetNumberOfBytes(); ++b)
                    code.push_back((*list)[i]->GetMachineCode(b));
        }
        return true;
    }

    // Text program -> ladder -> list/code -> decoded list -> ladder -> list/code again.
    void Check(const std::string& program)
    {
        SCOPED_TRACE(program);
        CErrorList errors;
        auto first = Rungs(*ListFromText(program), errors);
        // Without this check a program that gives no rung would compare nothing with nothing and
        // pass.
        ASSERT_FALSE(first.empty());
        std::string list1;
        CByteArray code1;
        ASSERT_TRUE(Convert(first, list1, code1));
        // The code is made of two-byte steps, so an odd length means that a line was given a wrong
        // number of bytes.
        ASSERT_EQ(code1.size() % 2, 0u);
        ASSERT_FALSE(code1.empty());
        // Setting BACK_SHOW in the environment prints the first list, to see how the ladder writes
        // a program.
        if (getenv("BACK_SHOW"))
            printf("%s\n", list1.c_str());
        bool ok = false;
        CErrorList decodeErrors;
        auto decoded = DecodeNorvetImage(code1, &decodeErrors, &ok);
        ASSERT_TRUE(ok);
        auto second = Rungs(*decoded, errors);
        // The loop at the end indexes both vectors by the size of the first, so the sizes must
        // agree before it runs.
        ASSERT_EQ(second.size(), first.size());
        std::string list2;
        CByteArray code2;
        ASSERT_TRUE(Convert(second, list2, code2));
        // Both lists were written by a ladder, so the spellings in which the decoder differs do
        // not matter here. The program text itself is not compared, because the ladder may write
        // the same rung with other instructions.
        EXPECT_EQ(list2, list1);
        EXPECT_EQ(code2, code1);
        // Equal lists and bytes could still come from rungs drawn differently, so the layout is
        // compared on its own.
        for (std::size_t i = 0; i < first.size(); ++i)
            EXPECT_EQ(GridText(*second[i]), GridText(*first[i])) << "rung " << i;
    }
};

TEST_F(RoundTrip, RungsOfEveryShape)
{
    // The programs cover series, parallel and nested blocks, two outputs on one condition,
    // branches with and without a middle BRD, negated contacts, a timer, and a counter with its
    // two inputs. The last one has two rungs and END, which checks that the borders between rungs
    // survive in the joined image.
    const char* programs[] = {
        "LOD I0000;AND I0001;OUT Q0000",
        "LOD I0000;OR I0001;OUT Q0000",
        "LOD I0000;AND I0001;OR I0002;OUT Q0000",
        "LOD I0000;LOD I0001;OR I0002;ANDLOD;OUT Q0000",
        "LOD I0000;OUT Q0000;OUT Q0001",
        "LOD I0000;BPS;AND I0001;OUT Q0000;BPP;AND I0002;OUT Q0001",
        "LOD I0000;BPS;AND I0001;OUT Q0000;BRD;AND I0002;OUT Q0001;BPP;AND I0003;OUT Q0002",
        "LODN I0000;ANDN M0001;ORN M0002;SET Q0000;RST Q0001",
        "LOD I0000;TIM T000;- 00100;LOD T000;OUT Q0000",
        "LOD I0000;LOD I0001;CNT C002;- 00010;LOD C002;OUT Q0001",
        "LOD I0000;OUT Q0000;LOD I0001;OUT Q0001;END",
    };
    for (const char* program : programs)
        Check(program);
}

// A rung of many blocks one under the other (each branch's source found up a long chain of
// vertical lines) and one of many blocks side by side come back line for line.
TEST_F(RoundTrip, RungsOfManyBlocks)
{
    // Each of the 40 steps adds a block of two contacts and joins it at once, so two blocks at
    // most wait to be joined. With the first contact this makes 81 contacts, stacked downwards for
    // ORLOD and strung out sideways for ANDLOD.
    for (const char* join : {"ORLOD", "ANDLOD"}) {
        std::string program = "LOD I0000";
        // The remainder keeps the last digit between 0 and 7, so the addresses repeat from I0000
        // to I0007. For k = 0 the step adds LOD I0000;OR M0010 and the join.
        for (int k = 0; k < 40; ++k)
            program += ";LOD I000" + std::to_string(k % 8) + ";OR M0010;" + join;
        Check(program + ";OUT Q0000");
    }
}

TEST_F(RoundTrip, RandomRungsFromASmallGenerator)
{
    // A fixed seed repeats the same programs on the next run, and the trace in Check names the one
    // that failed.
    std::mt19937 random(20261212);
    for (int round = 0; round < 60; ++round)
        Check(back_test::RandomContactProgram(random));
}

// One instruction in the encoder's list form, with the rung it stands in.
struct TSampleLine {
    // Empty on the operand lines that belong to the instruction above.
    const char* mnemonic;
    const char* operand;
    // R marks an operand that moves with the repetition. The samples that use it carry the repeat
    // count as their last line, as in MOV(W) with D0000, D0100 and then 5.
    char flag = ' ';
};
using TSample = std::vector<TSampleLine>;

// Every instruction of the Norvet table, by mnemonic: at least one rung that holds it, in the form
// the elements write and the encoder reads (the decoder's forms differ for some instructions; an
// absent IMOV index comes back as an empty line).
const std::map<std::string, std::vector<TSample>>& NorvetSamples()
{
    // Built at the first call and kept, so the returned reference stays valid. A new sample must
    // be a single rung and be spelled just as the ladder writes it, leading zeros included,
    // because the text made from the decoded ladder is compared with it character by character. An
    // instruction with forms of its own, such as MOV(W) with and without repeat, gets one sample
    // for each.
    static const std::map<std::string, std::vector<TSample>> samples = {
        {"LOD", {{{"LOD", "I0017"}, {"OUT", "Q0000"}}}},
        {"LODN", {{{"LODN", "T031"}, {"OUT", "Q0000"}}}},
        {"AND", {{{"LOD", "I0000"}, {"AND", "M0317"}, {"OUT", "Q0000"}}}},
        {"ANDN", {{{"LOD", "I0000"}, {"ANDN", "C012"}, {"OUT", "Q0000"}}}},
        {"OR", {{{"LOD", "I0000"}, {"OR", "R063"}, {"OUT", "Q0000"}}}},
        {"ORN", {{{"LOD", "I0000"}, {"ORN", "M0000"}, {"OUT", "Q0000"}}}},
        {"ANDLOD", {{{"LOD", "I0000"}, {"LOD", "I0001"}, {"OR", "I0002"}, {"ANDLOD", ""}, {"OUT", "Q0000"}}}},
        {"ORLOD", {{{"LOD", "I0000"}, {"LOD", "I0001"}, {"AND", "I0002"}, {"ORLOD", ""}, {"OUT", "Q0000"}}}},
        {"BPS", {{{"LOD", "I0000"}, {"BPS", ""}, {"AND", "I0001"}, {"OUT", "Q0000"}, {"BPP", ""}, {"OUT", "Q0001"}}}},
        {"BRD",
         {{{"LOD", "I0000"}, {"BPS", ""}, {"AND", "I0001"}, {"OUT", "Q0000"}, {"BRD", ""}, {"AND", "I0002"},
           {"OUT", "Q0001"}, {"BPP", ""}, {"OUT", "Q0002"}}}},
        {"BPP", {{{"LOD", "I0000"}, {"BPS", ""}, {"AND", "I0001"}, {"OUT", "Q0000"}, {"BPP", ""}, {"OUT", "Q0001"}}}},
        {"OUT", {{{"LOD", "I0000"}, {"OUT", "Q0017"}}}},
        {"OUTN", {{{"LOD", "I0000"}, {"OUTN", "M0010"}}}},
        {"SET", {{{"LOD", "I0000"}, {"SET", "Q0000"}}}},
        {"RST", {{{"LOD", "I0000"}, {"RST", "R010"}}}},
        {"SOTU", {{{"LOD", "I0000"}, {"SOTU", ""}, {"OUT", "Q0000"}}}},
        {"SOTD", {{{"LOD", "I0000"}, {"SOTD", ""}, {"OUT", "Q0000"}}}},
        {"MCS", {{{"LOD", "I0000"}, {"MCS", ""}}}},
        {"MCR", {{{"MCR", ""}}}},
        {"JMP", {{{"LOD", "I0000"}, {"JMP", ""}}}},
        {"JEND", {{{"JEND", ""}}}},
        {"END", {{{"END", ""}}}},
        {"SFR", {{{"LOD", "I0000"}, {"LOD", "I0001"}, {"LOD", "I0002"}, {"SFR", "R010"}, {"", "00008"}}}},
        {"SFRN", {{{"LOD", "I0000"}, {"LOD", "I0001"}, {"LOD", "I0002"}, {"SFRN", "R020"}, {"", "00004"}}}},
        {"TIM", {{{"LOD", "I0000"}, {"TIM", "T005"}, {"", "00100"}}}},
        {"TMH", {{{"LOD", "I0000"}, {"TMH", "T031"}, {"", "D0010"}}}},
        {"TMS", {{{"LOD", "I0000"}, {"TMS", "T001"}, {"", "00050"}}}},
        {"CNT", {{{"LOD", "I0000"}, {"LOD", "I0001"}, {"CNT", "C003"}, {"", "00500"}}}},
        {"CDP", {{{"LOD", "I0000"}, {"LOD", "I0001"}, {"LOD", "I0002"}, {"CDP", "C000"}, {"", "00010"}}}},
        {"CUD", {{{"LOD", "I0000"}, {"LOD", "I0001"}, {"LOD", "I0002"}, {"CUD", "C001"}, {"", "D0002"}}}},
        {"CC=", {{{"CC=", "C002"}, {"", "00005"}, {"OUT", "Q0000"}}}},
        {"CC>=", {{{"CC>=", "C002"}, {"", "D0005"}, {"OUT", "Q0000"}}}},
        {"NOP", {{{"NOP", ""}}}},
        {"MOV(W)",
         {{{"LOD", "I0000"}, {"MOV(W)", ""}, {"", "100"}, {"", "D0010"}},
          {{"LOD", "I0000"}, {"MOV(W)", ""}, {"", "D0000", 'R'}, {"", "D0100", 'R'}, {"", "5"}}}},
        {"MOVN(W)", {{{"LOD", "I0000"}, {"MOVN(W)", ""}, {"", "M0010"}, {"", "Q0000", 'R'}, {"", "2"}}}},
        {"IMOV(W)",
         {{{"LOD", "I0000"}, {"IMOV(W)", ""}, {"", "D0001"}, {"", "D0005"}, {"", "D0002"}, {"", "D0006"}},
          {{"LOD", "I0000"}, {"IMOV(W)", ""}, {"", "D0001", 'R'}, {"", ""}, {"", "D0002"}, {"", "D0006"}, {"", "3"}}}},
        {"IMOVN(W)", {{{"LOD", "I0000"}, {"IMOVN(W)", ""}, {"", "D0001"}, {"", "D0005"}, {"", "D0002"}, {"", ""}}}},
        {"CMP=(W)", {{{"LOD", "I0000"}, {"CMP=(W)", ""}, {"", "D0001"}, {"", "D0002"}, {"", "M0010"}}}},
        {"CMP<>(W)", {{{"LOD", "I0000"}, {"CMP<>(W)", ""}, {"", "7"}, {"", "D0002"}, {"", "Q0001"}}}},
        {"CMP<(W)", {{{"LOD", "I0000"}, {"CMP<(W)", ""}, {"", "D0001"}, {"", "9"}, {"", "M0011"}}}},
        {"CMP>(W)", {{{"LOD", "I0000"}, {"CMP>(W)", ""}, {"", "D0001", 'R'}, {"", "D0002"}, {"", "M0012"}, {"", "4"}}}},
        {"CMP<=(W)", {{{"LOD", "I0000"}, {"CMP<=(W)", ""}, {"", "T000"}, {"", "C001"}, {"", "M0013"}}}},
        {"CMP>=(W)",
         {{{"LOD", "I0000"}, {"CMP>=(W)", ""}, {"", "1"}, {"", "D0200", 'R'}, {"", "M0000"}, {"", "3"}}}},
        {"ADD(W)", {{{"LOD", "I0000"}, {"ADD(W)", ""}, {"", "D0001"}, {"", "7"}, {"", "D0099"}}}},
        {"SUB(W)", {{{"LOD", "I0000"}, {"SUB(W)", ""}, {"", "D0001"}, {"", "D0002"}, {"", "D0003", 'R'}, {"", "2"}}}},
        {"MUL(W)", {{{"LOD", "I0000"}, {"MUL(W)", ""}, {"", "D0001"}, {"", "D0002"}, {"", "D0003"}}}},
        {"DIV(W)", {{{"LOD", "I0000"}, {"DIV(W)", ""}, {"", "500"}, {"", "D0002"}, {"", "D0003"}}}},
        {"ANDW(W)", {{{"LOD", "I0000"}, {"ANDW(W)", ""}, {"", "D0001"}, {"", "D0002"}, {"", "D0003"}}}},
        {"ORW(W)", {{{"LOD", "I0000"}, {"ORW(W)", ""}, {"", "I0000"}, {"", "D0002"}, {"", "Q0000"}}}},
        {"XORW(W)", {{{"LOD", "I0000"}, {"XORW(W)", ""}, {"", "D0001"}, {"", "D0002"}, {"", "D0003"}}}},
        {"SFTL(W)", {{{"LOD", "I0000"}, {"SFTL(W)", ""}, {"", "D0003"}, {"", "4"}}}},
        {"SFTR(W)", {{{"LOD", "I0000"}, {"SFTR(W)", ""}, {"", "D0003"}, {"", "1"}}}},
        {"ROTL(W)", {{{"LOD", "I0000"}, {"ROTL(W)", ""}, {"", "M0000"}, {"", "15"}}}},
        {"ROTR(W)", {{{"LOD", "I0000"}, {"ROTR(W)", ""}, {"", "D0099"}, {"", "8"}}}},
        {"CALR", {{{"LOD", "I0000"}, {"CALR", ""}, {"", "D0020"}}}},
        {"CLKR", {{{"LOD", "I0000"}, {"CLKR", ""}, {"", "D0021"}}}},
        {"CALW", {{{"LOD", "I0000"}, {"CALW", ""}, {"", "D0022"}}}},
        {"CLKW", {{{"LOD", "I0000"}, {"CLKW", ""}, {"", "D0023"}}}},
        {"ADJ", {{{"LOD", "I0000"}, {"ADJ", ""}}}},
        {"DISP", {{{"LOD", "I0000"}, {"DISP", "BIN4"}, {"", "D0001"}, {"", "Q0010"}, {"", "L   H"}}}},
        {"DGRD", {{{"LOD", "I0000"}, {"DGRD", "BCD2"}, {"", "I0000"}, {"", "Q0004"}, {"", "D0009"}}}},
        {"ANR0", {{{"LOD", "I0000"}, {"ANR0", ""}, {"", "D0001"}}}},
        {"ANR1", {{{"LOD", "I0000"}, {"ANR1", ""}, {"", "D0002"}}}},
        {"PULS", {{{"LOD", "I0000"}, {"PULS", ""}, {"", "MODE3"}, {"", "1000"}}}},
        {"PWM", {{{"LOD", "I0000"}, {"PWM", ""}, {"", "MODE2"}, {"", "D0001"}}}},
        {"A/D", {{{"LOD", "I0000"}, {"A/D", "12"}, {"", "D0030"}}}},
        {"HSC0", {{{"HSC0", "HIGH"}, {"", "70000"}, {"", ""}, {"", "D0004"}}}},
        {"HSC1", {{{"HSC1", "HIGH"}, {"", "D0100"}}}},
        {"HSC2", {{{"HSC2", "LOW"}, {"", "D0002"}, {"", ""}, {"", "D0004"}}}},
        {"HSC3", {{{"HSC3", "LOW"}, {"", "D0101"}}}},
        {"CMP2", {{{"LOD", "I0000"}, {"CMP2", ""}, {"", "D0001"}, {"", "D0002"}, {"", "M0010"}}}},
        {"TXD",
         {{{"LOD", "I0000"}, {"TXD", "1"}, {"", "12"}, {"", "D0001"}, {"", "M0000"}, {"", "\"A\" (41)"},
           {"", "D0010 A2 03"}, {"", "BCC XA2 01"}, {"", "SKIP 03"}}}},
        {"RXD", {{{"LOD", "I0000"}, {"RXD", "1"}, {"", "2"}, {"", "D0001"}, {"", "M0000"}, {"", "\"x\" (78)"},
                  {"", "\"y\" (79)"}}}},
    };
    return samples;
}

std::unique_ptr<CMnemonicList> ListOf(const TSample& sample)
{
    // The samples do not pass through ListFromText, so the element factory is registered here,
    // before the decoded lines are turned into elements.
    RegisterElementFactory();
    auto list = std::make_unique<CMnemonicList>();
    // The lines are all placed at (0, 0), which does no harm to the comparison, as ListText does
    // not print positions.
    for (const TSampleLine& line : sample)
        list->Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), line.mnemonic, line.operand, line.flag));
    return list;
}

// list -> code -> decoded lines -> ladder -> list -> code, for every instruction of the table: the
// second list and code are the first ones, the decoder knows each instruction by the table's id and
// its length, and the table's step and line counts are the ones the encoder really writes.
TEST_F(RoundTrip, EveryInstructionOfTheNorvetTableComesBackFromItsCode)
{
    // The table ends with a row whose mnemonic is null. The loop runs over the table and not over
    // the samples, so a new row without a sample fails below, while a sample without a row goes
    // unnoticed.
    for (const NorvetInstruction* row = kNorvetInstructionTable; row->mnemonic; ++row) {
        const auto found = NorvetSamples().find(row->mnemonic);
        ASSERT_NE(found, NorvetSamples().end()) << row->mnemonic << " has no sample";
        for (const TSample& sample : found->second) {
            auto list1 = ListOf(sample);
            const std::string text1 = ListText(*list1);
            SCOPED_TRACE(text1);
            std::size_t at = 0;
            // Finds the tested instruction behind the contacts that lead to it: index 1 for AND, 4
            // for BPP. The std::string on one side makes this a comparison of texts; two char
            // pointers would be compared as addresses.
            while (at < sample.size() && sample[at].mnemonic != std::string(row->mnemonic))
                ++at;
            ASSERT_LT(at, sample.size());
            // The further lines the instruction occupies, as the encoder reads them.
            CNorvetEncoder encoder(static_cast<CNorvetSeriesPlc&>(*plc_));
            // Answers how many lines after the instruction belong to it, or a negative number when
            // the operands cannot be read.
            const int consumed = encoder.ProcessOperand(list1.get(), static_cast<int>(at), nullptr);
            ASSERT_GE(consumed, 0);
            // Zero means success. The bytes are left in the lines of list1, where the loop below
            // collects them.
            ASSERT_EQ(plc_->ConvertMnemonicToMachineCode(list1.get(), nullptr, nullptr), 0);
            CByteArray code1;
            std::size_t start = 0;
            for (std::size_t i = 0; i < list1->size(); ++i) {
                // Taken before the line's own bytes are added, so it is the offset of the
                // instruction's first byte: 2 for the AND sample, after the two bytes of LOD.
                if (i == at)
                    start = code1.size();
                for (int b = 0; b < (*list1)[i]->GetNumberOfBytes(); ++b)
                    code1.push_back((*list1)[i]->GetMachineCode(b));
            }
            int length = 0;
            // The bound is inclusive because the instruction's own line counts too: with 3 further
            // lines, the bytes of 4 lines are added up.
            for (int i = 0; i <= consumed; ++i)
                length += (*list1)[at + static_cast<std::size_t>(i)]->GetNumberOfBytes();

            // The next two reads need both bytes of the first step.
            ASSERT_LE(start + 2, code1.size());
            const uint8_t first = code1[start];
            const uint8_t second = code1[start + 1];
            // The first step alone must be enough to recognise the instruction, as the decoder has
            // nothing else to go by when it reaches it.
            EXPECT_EQ(NorvetDecoder::GetInstructionIdFromCode(first, second), row->coilType);
            const NorvetDecodeRow* decodeRow = NorvetDecoder::FindRow(row->coilType);
            ASSERT_NE(decodeRow, nullptr);
            // TXD and RXD are as long as their data entries.
            const bool variable = row->coilType == 1090 || row->coilType == 1091;
            if (!variable) {
                // The table counts the repeat step where there can be one.
                const bool repeated = NorvetDecoder::GetStepCount(first, second) > decodeRow->steps;
                // Length is in bytes and the table counts steps of two. A row that allows a repeat
                // includes its step: if it says 5, a sample without repeat must be 4 steps long
                // and one with repeat 5.
                EXPECT_EQ(length / 2, row->steps - (row->repeat == 1 && !repeated ? 1 : 0));
                // The decoder has to find the same length from the first two bytes, or it would
                // start the next instruction in the wrong place.
                EXPECT_EQ(length / 2, NorvetDecoder::GetStepCount(first, second));
            }

            bool ok = false;
            CErrorList decodeErrors;
            // The whole image is decoded, contacts and outputs included, so a wrong length of the
            // tested instruction also spoils the lines after it.
            auto decoded = DecodeNorvetImage(code1, &decodeErrors, &ok);
            ASSERT_TRUE(ok);
            CErrorList errors;
            auto rungs = Rungs(*decoded, errors);
            // A sample is one rung; a second one would mean that an input condition or an output
            // was torn off, for instance from a counter with three inputs.
            ASSERT_EQ(rungs.size(), 1u);
            std::string text2;
            CByteArray code2;
            ASSERT_TRUE(Convert(rungs, text2, code2));
            // The first text comes from the sample as written above, not from a ladder, so this
            // also checks that the ladder writes the instruction in that very form.
            EXPECT_EQ(text2, text1);
            EXPECT_EQ(code2, code1);
        }
    }
}

}  // namespace
