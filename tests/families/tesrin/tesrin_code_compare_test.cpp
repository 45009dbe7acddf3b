// The ".CMP" report of a Lumivex code file against an uploaded one.
#include <gtest/gtest.h>

#include "conversion/code_compare.h"

#include <string>
#include <vector>

#include "elements/mnemonic.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "support/temp_folder.h"
#include "tesrin_test_support.h"

namespace {

// The code image of a one-rung program of the given lines.
std::string CodeFile(unsigned char model, const std::vector<std::pair<std::string, std::string>>& lines)
{
    CLadder ladder(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
    ladder.SetPlc(Lumivex(model));
    ladder.InitializeFunctionAreaSettings();
    auto* list = new CMnemonicList;
    for (const auto& [mnemonic, operand] : lines)
        list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, mnemonic, operand));
    ladder.ItemAt(0)->SetMnemonicList(std::unique_ptr<CMnemonicList>(list));
    ladder.AssignMachineCode(false);
    CByteArray image, tail;
    long size = 0;
    EXPECT_TRUE(ladder.BuildCodeImage(image, tail, size, false));
    return std::string(image.begin(), image.begin() + size);
}

class TesrinCodeCompare : public ::testing::Test {
protected:
    std::string Compare(const std::string& a, const std::string& b, unsigned char model = 19)
    {
        const std::string pathA = folder.File("plant.COD"), pathB = folder.File("UPLOAD.COD");
        if (!a.empty())
            TTempFolder::Write(pathA, a);
        if (!b.empty())
            TTempFolder::Write(pathB, b);
        Lumivex(model)->CodeCompare(folder.File("plant.CMP"), pathA, pathB, nullptr);
        return TTempFolder::Read(folder.File("plant.CMP"));
    }

    std::string Differ(int header, int program) const
    {
        char counts[160];
        std::snprintf(counts, sizeof counts,
                      "\r\nSummary:\r\n\tFunction Area Mismatches: %05d\r\n\tProgram Area Mismatches:  %05d\r\n\r\n",
                      header, program);
        return counts + ("Code files '" + folder.File("plant.COD") + "' and '" + folder.File("UPLOAD.COD") +
                         "' DO NOT match\r\n");
    }

    TTempFolder folder;
    const std::vector<std::pair<std::string, std::string>> program = {
        {"LOD", "I0"}, {"OUT", "Q0"}, {"LOD", "I1"}, {"MOV(W)", ""}, {"", "D0"}, {"", "D1"}, {"END", ""}};
};

TEST_F(TesrinCodeCompare, IdenticalFilesMatch)
{
    const std::string code = CodeFile(19, program);
    EXPECT_EQ(Compare(code, code), "\r\nSummary:\r\n\tCode files '" + folder.File("plant.COD") + "' and '" +
                                       folder.File("UPLOAD.COD") + " match\r\n");
}

TEST_F(TesrinCodeCompare, OneFunctionAreaByteDiffers)
{
    const std::string code = CodeFile(19, program);
    std::string uploaded = code;
    uploaded[874 + 84] = 5;   // the clock adjustment
    EXPECT_EQ(Compare(code, uploaded), Differ(1, 0));
}

TEST_F(TesrinCodeCompare, AnInsertedInstructionMovesTheLinesAfterIt)
{
    std::vector<std::pair<std::string, std::string>> longer = program;
    longer.insert(longer.begin() + 2, {"AND", "I7"});
    const std::string report = Compare(CodeFile(19, program), CodeFile(19, longer));
    EXPECT_NE(report.find("DO NOT match"), std::string::npos) << report;
    EXPECT_EQ(report.find("Program Area Mismatches:  00000"), std::string::npos) << report;
}

TEST_F(TesrinCodeCompare, ProgramsThatDifferNeverMatch)
{
    // A code the decoder cannot read ends its walk; the bytes after it still tell the files apart.
    std::string code = CodeFile(19, program);
    std::string uploaded = code;
    code.insert(968, std::string("\x01\x02", 2));
    uploaded.insert(968, std::string("\x01\x02", 2));
    uploaded[uploaded.size() - 3] ^= 0x01;
    const std::string report = Compare(code, uploaded);
    EXPECT_NE(report.find("DO NOT match"), std::string::npos) << report;
}

TEST_F(TesrinCodeCompare, AnUndecodablePositionEndsTheWalk)
{
    // Two lines differ behind bytes that are no instruction: they are not gathered, and the
    // programs still do not match.
    std::vector<std::pair<std::string, std::string>> other = program;
    other[1] = {"OUT", "Q1"};
    other[2] = {"LOD", "I2"};
    std::string code = CodeFile(19, program), uploaded = CodeFile(19, other);
    code.insert(968, std::string("\x01\x02", 2));
    uploaded.insert(968, std::string("\x01\x02", 2));
    const std::string report = Compare(code, uploaded);
    EXPECT_NE(report.find("Program Area Mismatches:  00001"), std::string::npos) << report;
    EXPECT_NE(report.find("DO NOT match"), std::string::npos) << report;

    // Where the walk steps over such bytes, both lines count.
    const std::string stepped = folder.File("stepped.CMP");
    TTempFolder::Write(folder.File("plant.COD"), code);
    TTempFolder::Write(folder.File("UPLOAD.COD"), uploaded);
    auto plc = Lumivex(19);
    CompareCodeFiles(stepped, folder.File("plant.COD"), folder.File("UPLOAD.COD"), 968,
                     [&](unsigned& address, unsigned& position, CByteArray& bytes) {
                         return plc->MachineCodeLineToMnemonicList(address, position, bytes, nullptr);
                     });
    EXPECT_NE(TTempFolder::Read(stepped).find("Program Area Mismatches:  00002"), std::string::npos)
        << TTempFolder::Read(stepped);
}

TEST_F(TesrinCodeCompare, AMissingFileIsNamed)
{
    EXPECT_EQ(Compare(CodeFile(19, program), ""), "Unable to open file '" + folder.File("UPLOAD.COD") + "'\r\n");
    TTempFolder other;
    Lumivex(19)->CodeCompare(other.File("x.CMP"), other.File("none.COD"), folder.File("plant.COD"), nullptr);
    EXPECT_EQ(TTempFolder::Read(other.File("x.CMP")), "Unable to open file '" + other.File("none.COD") + "'\r\n");
}

TEST_F(TesrinCodeCompare, TheModelsLayoutIsUsed)
{
    // A Lumivex-10 file read with the larger models' layout: its program shifts into the tables.
    const std::string small = CodeFile(16, program);
    std::string changed = small;
    changed[432 + 4] ^= 0x01;   // LOD I0 becomes LOD I1
    EXPECT_EQ(Compare(small, changed, 16), Differ(0, 1));
    EXPECT_EQ(Compare(small, changed, 19).find("Function Area Mismatches: 00000"), std::string::npos);
}

} // namespace
