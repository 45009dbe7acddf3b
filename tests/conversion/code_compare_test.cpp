// The code comparison report, character for character.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "families/norvet/norvet_models.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "elements/mnemonic.h"
#include "conversion/code_compare.h"
#include "support/temp_folder.h"
#include "support/test_plc_family.h"

namespace {

constexpr int kCompareArea = 4;   // function-area bytes of these images

// A small instruction set: a first byte with the top bit set starts a two-step instruction
// ("OUT" and an operand line), 0xFF 0xFF is "END", 0xEE is no instruction at all, 0xDD starts a
// block of four bytes that lists nothing (as a comment block), anything else is one step "LD".
std::unique_ptr<CMnemonicList> DecodeCompareStep(unsigned& address, unsigned& position, const CByteArray& code)
{
    const uint8_t op = position < code.size() ? code[position] : 0xFF;
    if (op == 0xEE)
        return nullptr;
    if (op == 0xDD) {
        position += 4;
        address += 4;
        return nullptr;
    }
    auto list = std::make_unique<CMnemonicList>();
    unsigned steps = 1;
    const std::string operand = FormatText("D%04d", position + 1 < code.size() ? code[position + 1] : 0);
    if (op == 0xFF) {
        list->Add("END");
    } else if (op & 0x80) {
        list->Add(std::make_unique<CMnemonic>(TWinPoint {}, "OUT", operand));
        list->Add(std::make_unique<CMnemonic>(TWinPoint {}, "", "K1"));
        steps = 2;
    } else {
        list->Add(std::make_unique<CMnemonic>(TWinPoint {}, "LD", operand));
    }
    position += 2 * steps;
    address += 2 * steps;
    return list;
}

class CodeCompareTest : public ::testing::Test {
protected:
    int Compare(const CByteArray& code, const CByteArray& uploaded)
    {
        const TInstructionDecoder decode = DecodeCompareStep;
        return CompareCodeImages(Report(), {codeFile, code, decode}, {uploadedFile, uploaded, decode}, kCompareArea);
    }
    std::string Report() const { return folder.File("plant.CMP"); }
    std::string ReportText() const { return TTempFolder::Read(Report()); }
    std::string Match() const
    {
        return "\r\nSummary:\r\n\tCode files '" + codeFile + "' and '" + uploadedFile + "' match\r\n";
    }
    std::string Mismatch(int area, int program) const
    {
        return FormatText("\r\nSummary:\r\n\tFunction Area Mismatches: %05d\r\n\tProgram Area Mismatches:  %05d\r\n\r\n",
                          area, program) +
               "Code files '" + codeFile + "' and '" + uploadedFile + "' DO NOT match\r\n";
    }

    TTempFolder folder;
    std::string codeFile = "/plc/plant.COD", uploadedFile = "/plc/upload.cod";
};

const CByteArray kProgram = {1, 2, 3, 4, 0x01, 0x10, 0x81, 0x11, 0x00, 0x01, 0x02, 0x12, 0xFF, 0xFF};

TEST_F(CodeCompareTest, EqualProgramsGiveTheMatchLine)
{
    EXPECT_EQ(Compare(kProgram, kProgram), 1);
    EXPECT_EQ(ReportText(), Match());

    // Longer by 0xFF bytes only: the common tail is trimmed before the listings are made.
    CByteArray longer = kProgram;
    longer.insert(longer.end(), 40, 0xFF);
    EXPECT_EQ(Compare(kProgram, longer), 1);
    EXPECT_EQ(ReportText(), Match());
}

TEST_F(CodeCompareTest, DifferencesAreCountedPerAreaAndPerLine)
{
    struct Case {
        const char* what;
        CByteArray uploaded;
        int area, program;
    };
    const Case cases[] = {
        {"function area only", {1, 9, 9, 4, 0x01, 0x10, 0x81, 0x11, 0x00, 0x01, 0x02, 0x12, 0xFF, 0xFF}, 2, 0},
        {"one operand", {1, 2, 3, 4, 0x01, 0x10, 0x81, 0x11, 0x00, 0x01, 0x02, 0x13, 0xFF, 0xFF}, 0, 1},
        // One more step in the upload: the lines behind it move until both reach the end; the
        // two END lines of the common 0xFF tail agree again.
        {"inserted step", {1, 2, 3, 4, 0x01, 0x10, 0x03, 0x13, 0x81, 0x11, 0x00, 0x01, 0x02, 0x12, 0xFF, 0xFF}, 0, 4},
        // Shorter than the function area: its missing bytes count as 0xFF. Its listing (END
        // lines only) is one line shorter, and the line only the ladder's program has is not
        // counted: LD, OUT, K1 and LD differ, the END at step 4 agrees.
        {"truncated", {1, 2}, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Compare(kProgram, c.uploaded), 0);
        EXPECT_EQ(ReportText(), Mismatch(c.area, c.program));
    }
}

TEST_F(CodeCompareTest, UnknownInstructionsStillMoveTheListingOnAndBlocksListNothing)
{
    CByteArray odd = kProgram;
    odd[10] = 0xEE;   // where the second "LD" starts
    EXPECT_EQ(Compare(odd, odd), 1);
    EXPECT_EQ(Compare(odd, kProgram), 0);
    EXPECT_EQ(ReportText(), Mismatch(0, 1));

    // A block in front of the first instruction of one program only lists nothing, and every
    // instruction behind it stands two steps further on: each of the six lines it has differs
    // (the other program's seventh is not counted).
    CByteArray block = {1, 2, 3, 4, 0xDD, 0x00, 0x00, 0x00};
    block.insert(block.end(), kProgram.begin() + kCompareArea, kProgram.end());
    EXPECT_EQ(Compare(block, block), 1);
    EXPECT_EQ(Compare(block, kProgram), 0);
    EXPECT_EQ(ReportText(), Mismatch(0, 6));
}

TEST_F(CodeCompareTest, AReportThatCannotBeWrittenLeavesNothing)
{
    const std::string nowhere = folder.File("no-such-folder/plant.CMP");
    const TInstructionDecoder decode = DecodeCompareStep;
    EXPECT_EQ(CompareCodeImages(nowhere, {codeFile, kProgram, decode}, {uploadedFile, kProgram, decode}, kCompareArea),
              0);
    EXPECT_FALSE(std::ifstream(nowhere).good());
}

TEST_F(CodeCompareTest, ThePlcOperationWritesTheReport)
{
    TTestPlc plc;   // 18 function-area bytes, a decoder that lists nothing
    CByteArray code(18, 0);
    code.insert(code.end(), {0x01, 0x02, 0x03, 0x04});
    CByteArray other = code;
    other[19] = 0x05;
    EXPECT_EQ(plc.CodeCompare(Report(), codeFile, code, uploadedFile, other, nullptr), 0);
    EXPECT_EQ(ReportText(), Mismatch(0, 1));
    EXPECT_EQ(plc.CodeCompare(Report(), codeFile, code, uploadedFile, code, nullptr), 1);
    EXPECT_EQ(ReportText(), Match());
}

// A Norvet program as the converter writes it: two contacts and a coil, a contact and a timer
// with its preset step, END; behind an 18-byte function area and padded with 0xFF.
CByteArray NorvetCode(const CByteArray& program)
{
    CByteArray code = {0x12, 0x34, 0x00, 0x00};
    code.resize(18, 0x00);
    code.insert(code.end(), program.begin(), program.end());
    code.resize(508, 0xFF);
    return code;
}

const CByteArray kNorvetProgram = {0x80, 0x00, 0x98, 0x01, 0xB1, 0x00, 0x80, 0x02, 0xF7, 0x20, 0x00, 0x32, 0xFF, 0xFF};

TEST_F(CodeCompareTest, NorvetProgramsAreListedByTheirInstructions)
{
    CNorvet plc;
    const CByteArray program = NorvetCode(kNorvetProgram);
    // The family's decoder names each instruction and takes it whole.
    unsigned address = 8, position = 26;
    std::unique_ptr<CMnemonicList> timer = plc.MachineCodeLineToMnemonicList(address, position, program, nullptr);
    ASSERT_TRUE(timer);
    ASSERT_EQ(timer->size(), 2u);
    EXPECT_EQ((*timer)[0]->GetMnemonic(), "TIM");
    EXPECT_EQ((*timer)[0]->GetOperand(), "T000");
    EXPECT_EQ((*timer)[1]->GetOperand(), "00050");
    EXPECT_EQ(position, 30u);
    EXPECT_EQ(address, 12u);

    struct Case {
        const char* what;
        CByteArray uploaded;
        int area, program;
    };
    CByteArray preset = program, area = program, inserted = NorvetCode({0x80, 0x05});
    preset[29] = 0x33;   // K51
    area[5] = 0x01;
    area[18 + 1] = 0x03;   // LD I0003
    inserted.erase(inserted.begin() + 20, inserted.begin() + 22);
    inserted.insert(inserted.begin() + 20, kNorvetProgram.begin(), kNorvetProgram.end());
    inserted.resize(508);
    const Case cases[] = {
        {"equal", program, 0, 0},
        {"timer preset", preset, 0, 1},
        {"function area and one operand", area, 1, 1},
        // Every line differs until both listings reach the END and the 0xFF tail.
        {"one instruction more in front", inserted, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plc.CodeCompare(Report(), codeFile, program, uploadedFile, c.uploaded, nullptr),
                  c.area + c.program == 0 ? 1 : 0);
        EXPECT_EQ(ReportText(), c.area + c.program == 0 ? Match() : Mismatch(c.area, c.program));
    }
}

} // namespace
