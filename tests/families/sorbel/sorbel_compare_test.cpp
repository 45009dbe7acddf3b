// The ".CMP" report of the base code comparison on Dravon code images, decoded through this family.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "families/sorbel/sorbel.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "sorbel_test_support.h"
#include "support/temp_folder.h"

namespace {

class SorbelCompare : public ::testing::Test {
protected:

    // The code image of a program with the given rungs, its first rung commented.
    static CByteArray CodeImage(const std::vector<std::string>& rungs, const std::string& comment)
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
        return main;
    }

    std::string Report(const CByteArray& first, const CByteArray& second)
    {
        CSorbel plc;
        const std::string report = folder_.File("plant.CMP");
        plc.CodeCompare(report, a, first, b, second, nullptr);
        std::ifstream in(report, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TTempFolder folder_;
    const std::string a = "/plc/plant.COD", b = "/plc/upload.cod";
};

const std::vector<std::string> kProgram = {"LOD|I0000;MOV(D)|;|100000;|D0020",
                                           "CDISP|;|2;|M0001;|H   H;|\"A\" (41);|\"B\" (42);END"};

TEST_F(SorbelCompare, EqualImagesMatch)
{
    EXPECT_EQ(Report(CodeImage(kProgram, "first rung"), CodeImage(kProgram, "first rung")),
              "\r\nSummary:\r\n\tCode files '" + a + "' and '" + b + "' match\r\n");
}

TEST_F(SorbelCompare, DifferingImagesAreCountedThroughTheDecodedLines)
{
    std::vector<std::string> changed = kProgram;
    changed[0] = "LOD|I0000;MOV(D)|;|100001;|D0020";
    // The program's CRC (two bytes) and the low byte of its sum check differ; one decoded line
    // does, behind the comment block both begin with.
    EXPECT_EQ(Report(CodeImage(kProgram, "first rung"), CodeImage(changed, "first rung")),
              "\r\nSummary:\r\n\tFunction Area Mismatches: 00003\r\n"
              "\tProgram Area Mismatches:  00001\r\n\r\n"
              "Code files '" + a + "' and '" + b + "' DO NOT match\r\n");
}

}  // namespace
