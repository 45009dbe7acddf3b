// The ".CMP" report of the code a Lumivex document holds against an uploaded one.
#include <gtest/gtest.h>

#include "conversion/code_compare.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "elements/mnemonic.h"
#include "foundation/rung_parameters.h"
#include "ladder/comments.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "support/program_folder.h"
#include "support/temp_folder.h"
#include "tesrin_test_support.h"

namespace {

using TLines = std::vector<std::pair<std::string, std::string>>;

std::unique_ptr<CLadder> OneRung(unsigned char model, const TLines& lines)
{
    auto ladder =
        std::make_unique<CLadder>(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
    ladder->SetPlc(Lumivex(model));
    ladder->InitializeFunctionAreaSettings();
    auto list = std::make_unique<CMnemonicList>();
    for (const auto& [mnemonic, operand] : lines)
        list->Add(std::make_unique<CMnemonic>(TWinPoint {0, 0}, mnemonic, operand));
    ladder->ItemAt(0)->SetMnemonicList(std::move(list));
    return ladder;
}

// The code image of a one-rung program of the given lines.
CByteArray CodeImage(unsigned char model, const TLines& lines, CLadder* into = nullptr, bool comments = false)
{
    std::unique_ptr<CLadder> own;
    CLadder* ladder = into;
    if (!ladder) {
        own = OneRung(model, lines);
        ladder = own.get();
    }
    ladder->AssignMachineCode(comments);
    CByteArray image, tail;
    long size = 0;
    EXPECT_TRUE(ladder->BuildCodeImage(image, tail, size, comments));
    image.resize(static_cast<std::size_t>(size));
    return image;
}

// The bytes in front of the program area (the larger models' tables and function area) that differ.
int HeaderMismatches(const CByteArray& a, const CByteArray& b)
{
    int count = 0;
    for (std::size_t i = 0; i < 968; ++i)
        count += a.at(i) != b.at(i) ? 1 : 0;
    return count;
}

class TesrinCodeCompare : public ::testing::Test {
protected:
    std::string Compare(const CByteArray& a, const CByteArray& b, unsigned char model = 19, CLadder* ladder = nullptr)
    {
        result = Lumivex(model)->CodeCompare(report, codeFile, a, uploadedFile, b, ladder);
        return TTempFolder::Read(report);
    }

    std::string Match() const { return "\r\nSummary:\r\n\tCode files '" + codeFile + "' and '" + uploadedFile + "' match\r\n"; }
    std::string Differ(int header, int program) const
    {
        char counts[160];
        std::snprintf(counts, sizeof counts,
                      "\r\nSummary:\r\n\tFunction Area Mismatches: %05d\r\n\tProgram Area Mismatches:  %05d\r\n\r\n",
                      header, program);
        return counts + ("Code files '" + codeFile + "' and '" + uploadedFile + "' DO NOT match\r\n");
    }

    TTempFolder folder;
    const std::string report = folder.File("plant.CMP");
    const std::string codeFile = "/plc/plant.COD", uploadedFile = "/plc/upload.cod";
    int result = -1;
    const TLines program = {{"LOD", "I0"}, {"OUT", "Q0"}, {"LOD", "I1"}, {"MOV(W)", ""}, {"", "D0"}, {"", "D1"},
                            {"END", ""}};
};

TEST_F(TesrinCodeCompare, IdenticalImagesMatch)
{
    const CByteArray code = CodeImage(19, program);
    EXPECT_EQ(Compare(code, code), Match());
    EXPECT_EQ(result, 1);
}

TEST_F(TesrinCodeCompare, OneFunctionAreaByteDiffers)
{
    const CByteArray code = CodeImage(19, program);
    CByteArray uploaded = code;
    uploaded[874 + 84] = 5;   // the clock adjustment
    EXPECT_EQ(Compare(code, uploaded), Differ(1, 0));
    EXPECT_EQ(result, 0);
}

TEST_F(TesrinCodeCompare, AnInsertedInstructionMovesTheLinesAfterIt)
{
    TLines longer = program;
    longer.insert(longer.begin() + 2, {"AND", "I7"});
    const std::string text = Compare(CodeImage(19, program), CodeImage(19, longer));
    EXPECT_NE(text.find("DO NOT match"), std::string::npos) << text;
    EXPECT_EQ(text.find("Program Area Mismatches:  00000"), std::string::npos) << text;
}

TEST_F(TesrinCodeCompare, ProgramsThatDifferNeverMatch)
{
    // A code the decoder cannot read ends its walk at once; the bytes after it still tell the
    // programs apart.
    CByteArray code = CodeImage(19, program);
    CByteArray uploaded = code;
    code.insert(code.begin() + 968, {0x01, 0x02});
    uploaded.insert(uploaded.begin() + 968, {0x01, 0x02});
    uploaded[uploaded.size() - 3] ^= 0x01;
    EXPECT_EQ(Compare(code, uploaded), Differ(0, 1));
    EXPECT_EQ(result, 0);
}

TEST_F(TesrinCodeCompare, AnUndecodablePositionEndsTheWalk)
{
    // Two lines differ behind bytes that are no instruction: they are not gathered, and the
    // programs still do not match.
    TLines other = program;
    other[1] = {"OUT", "Q1"};
    other[2] = {"LOD", "I2"};
    CByteArray code = CodeImage(19, program), uploaded = CodeImage(19, other);
    code.insert(code.begin() + 968, {0x01, 0x02});
    uploaded.insert(uploaded.begin() + 968, {0x01, 0x02});
    EXPECT_EQ(Compare(code, uploaded), Differ(HeaderMismatches(code, uploaded), 1));

    // Where the walk steps over such bytes, both lines count.
    const std::string stepped = folder.File("stepped.CMP");
    auto plc = Lumivex(19);
    const TInstructionDecoder decode = [&](unsigned& address, unsigned& position, const CByteArray& bytes) {
        return plc->MachineCodeLineToMnemonicList(address, position, bytes, nullptr);
    };
    CompareCodeImages(stepped, {codeFile, code, decode}, {uploadedFile, uploaded, decode}, 968);
    EXPECT_NE(TTempFolder::Read(stepped).find("Program Area Mismatches:  00002"), std::string::npos)
        << TTempFolder::Read(stepped);
}

TEST_F(TesrinCodeCompare, AnImageShorterThanItsHeaderHasAnEmptyProgramArea)
{
    const CByteArray code = CodeImage(19, program);
    const CByteArray cut(code.begin(), code.begin() + 100);
    // Every header byte behind the cut that is not 0xFF counts; the program area of the cut image
    // is empty (0xFF only), where the walk ends after the first instruction.
    int missing = 0;
    for (std::size_t i = 100; i < 968; ++i)
        missing += code[i] != 0xFF ? 1 : 0;
    EXPECT_EQ(Compare(code, cut), Differ(missing, 1));
    EXPECT_EQ(Compare(cut, cut), Match());
}

TEST_F(TesrinCodeCompare, TheModelsLayoutIsUsed)
{
    // A Lumivex-10 image read with the larger models' layout: its program shifts into the tables.
    const CByteArray small = CodeImage(16, program);
    CByteArray changed = small;
    changed[432 + 4] ^= 0x01;   // LOD I0 becomes LOD I1
    EXPECT_EQ(Compare(small, changed, 16), Differ(0, 1));
    EXPECT_EQ(Compare(small, changed, 19).find("Function Area Mismatches: 00000"), std::string::npos);
}

TEST_F(TesrinCodeCompare, EachProgramsTimersReadAsItsOwnTablesSay)
{
    // Timer 0 is a TIM of 50 in the program; in the upload, whose first contact differs, its
    // entry in the timer information table makes it a TML. Out of step from the contact on, each
    // program is read through its own tables: the contact's line differs, and so does the
    // timer's.
    const TLines timed = {{"LOD", "I0"}, {"TIM", "T000"}, {"", "0050"}, {"END", ""}};
    const CByteArray code = CodeImage(19, timed);
    TLines other = timed;
    other[0] = {"LOD", "I1"};
    CByteArray uploaded = CodeImage(19, other);
    uploaded[0] ^= 0x01;
    EXPECT_EQ(Compare(code, uploaded), Differ(HeaderMismatches(code, uploaded), 2));
    // In step, the upload's lines are the program's: only the table's byte counts.
    uploaded = code;
    uploaded[0] ^= 0x01;
    EXPECT_EQ(Compare(code, uploaded), Differ(1, 0));
}

TEST_F(TesrinCodeCompare, CommentBlocksAreSteppedOverAndTakenNowhere)
{
    // The document's own code with its rung comment and tag table, compared with the document
    // handed to the comparison: no comment is read into the document, no "upload.sym" written.
    TTempProgramFolder working;
    auto ladder = OneRung(19, program);
    ladder->ItemAt(0)->AppendRungComment("pump");
    const CByteArray code = CodeImage(19, program, ladder.get(), true);
    ASSERT_EQ(ladder->GetCommentArray(), nullptr);
    EXPECT_EQ(Compare(code, code, 19, ladder.get()), Match());

    // The same comment in front of another first contact: the lines behind the blocks are
    // compared, and only the contact's differs.
    TLines other = program;
    other[0] = {"LOD", "I5"};
    auto changed = OneRung(19, other);
    changed->ItemAt(0)->AppendRungComment("pump");
    const CByteArray uploaded = CodeImage(19, other, changed.get(), true);
    EXPECT_NE(Compare(code, uploaded, 19, ladder.get()).find("Program Area Mismatches:  00001"), std::string::npos)
        << TTempFolder::Read(report);
    EXPECT_EQ(ladder->GetCommentArray(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(working.Folder().File("upload.sym")));
}

} // namespace
