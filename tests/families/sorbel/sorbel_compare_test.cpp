// The ".CMP" report of the base code comparison on Dravon code files, decoded through this family.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "families/sorbel/sorbel.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "sorbel_test_support.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class SorbelCompare : public ::testing::Test {
protected:

    // Writes the code file of a program with the given rungs and answers its path.
    std::string CodeFile(const std::string& name, const std::vector<std::string>& rungs, const std::string& comment)
    {
        CLadder ladder(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
        ladder.SetPlc(NewSorbel());
        ladder.InitializeFunctionAreaSettings();
        for (std::size_t r = 0; r < rungs.size(); ++r) {
            if (r > 0)
                ladder.AppendRung();
            ladder.GetRung(static_cast<unsigned short>(r))->SetMnemonicList(sorbel_test::List(rungs[r]));
        }
        ladder.GetRung(0)->SetRungComment(comment);
        ladder.AssignMachineCode(true);
        CByteArray main, second;
        long size = 0;
        EXPECT_TRUE(ladder.BuildCodeImage(main, second, size, true));
        main.resize(static_cast<std::size_t>(size), 0xFF);
        const std::string path = folder_.File(name);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(main.data()),
                                                    static_cast<std::streamsize>(main.size()));
        return path;
    }

    std::string Report(const std::string& first, const std::string& second)
    {
        CSorbel plc;
        const std::string report = folder_.File("plant.CMP");
        plc.CodeCompare(report, first, second, nullptr);
        std::ifstream in(report, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TTempFolder folder_;
};

const std::vector<std::string> kProgram = {"LOD|I0000;MOV(D)|;|100000;|D0020",
                                           "CDISP|;|2;|M0001;|H   H;|\"A\" (41);|\"B\" (42);END"};

TEST_F(SorbelCompare, EqualFilesMatch)
{
    const std::string a = CodeFile("a.cod", kProgram, "first rung");
    const std::string b = CodeFile("b.cod", kProgram, "first rung");
    EXPECT_EQ(Report(a, b), "\r\nSummary:\r\n\tCode files '" + a + "' and '" + b + " match\r\n");
}

TEST_F(SorbelCompare, DifferingFilesAreCountedThroughTheDecodedLines)
{
    std::vector<std::string> changed = kProgram;
    changed[0] = "LOD|I0000;MOV(D)|;|100001;|D0020";
    const std::string a = CodeFile("a.cod", kProgram, "first rung");
    const std::string b = CodeFile("b.cod", changed, "first rung");
    // The program's CRC (two bytes) and the low byte of its sum check differ; one decoded line does.
    EXPECT_EQ(Report(a, b), "\r\nSummary:\r\n\tFunction Area Mismatches: 00003\r\n"
                            "\tProgram Area Mismatches:  00001\r\n\r\n"
                            "Code files '" + a + "' and '" + b + "' DO NOT match\r\n");
}

}  // namespace
