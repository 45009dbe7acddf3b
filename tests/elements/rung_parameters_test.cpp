/*
 * Checks the ladder display settings held by CRungParameters against settings files in temporary
 * folders. The constructor takes a path and loads the file, using defaults or minimums where a
 * value is missing or unusable, and Save writes the current values back. The tests therefore
 * construct, change, save and construct again, and IniReadString looks at the stored keys without
 * going through the class. The rail settings also live in process-wide copies that the constructor
 * and the setters overwrite, so they outlast the object that set them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "element_test_support.h"
#include "foundation/rung_parameters.h"
#include "platform/graphics/canvas.h"
#include "platform/system/ini_file.h"


namespace {

std::string IniPath(const TTempFile& temp)
{
    return temp.Folder() + "/Varnolt.ini";
}

void WriteIni(const TTempFile& temp, const std::string& text)
{
    // Binary mode keeps each "\n" as one byte on every platform. The temporary stream closes at
    // the end of this statement, so the text is on disk before a constructor reads it.
    std::ofstream(IniPath(temp), std::ios::binary) << text;
}

TEST(RungParametersTest, AMissingSettingsFileGivesTheDefaults)
{
    TTempFile temp;
    CRungParameters parameters(IniPath(temp));
    EXPECT_EQ(parameters.GetCoilHeight(), 22);
    EXPECT_EQ(parameters.GetCoilWidth(), 75);
    EXPECT_EQ(parameters.GetCommentLines(), 1);
    EXPECT_EQ(parameters.GetLadderSeparatorLines(), 1);
    EXPECT_EQ(parameters.GetLineWidth(), 1);
    EXPECT_EQ(parameters.GetRungSeparatorLines(), 1);
    EXPECT_EQ(parameters.GetCommentWidth(), 1);
    EXPECT_DOUBLE_EQ(parameters.GetCharacterHeight(), 10.0);
    EXPECT_EQ(parameters.GetClientSize(), TWinPoint(1, 1));
    EXPECT_EQ(parameters.GetPrintColumnsPerPage(), 0);
    EXPECT_EQ(parameters.GetColumnStep(), TWinPoint(75, 0));
    EXPECT_FALSE(parameters.GetRprFixed());
    // The default column is 2 only while the rail is not fixed; a file that fixes the rail without
    // naming a column gives 6.
    EXPECT_EQ(parameters.GetRprColumn(), 2);
    EXPECT_TRUE(parameters.GetShowLadderDiagram());
    EXPECT_TRUE(parameters.GetShowRungComment());
    EXPECT_FALSE(parameters.GetShowMnemonics());
    EXPECT_FALSE(parameters.GetShowMachineCode());
    EXPECT_TRUE(parameters.GetShowTagName());
    EXPECT_FALSE(parameters.GetShowAllocationNumber());
    EXPECT_FALSE(parameters.GetContinuousRung());
    EXPECT_EQ(parameters.GetRungLabelColor(), 255);
    EXPECT_EQ(parameters.GetCommentedRungColor(), 12632256);
    EXPECT_EQ(parameters.GetLineColor(), 0);
    EXPECT_EQ(parameters.GetFont()->Size(), 12);
    EXPECT_EQ(parameters.GetFont()->Name(), "Courier New");
}

TEST(RungParametersTest, LadderLineHeightHoldsCommentNameAndSeparatorLines)
{
    TTempFile temp;
    CRungParameters parameters(IniPath(temp));
    parameters.SetCharacterHeight(16.0);
    EXPECT_EQ(parameters.GetLadderLineHeight(), 70); // 22 + 16 x (1 + 1 + 1)
    parameters.SetCharacterHeight(13.5);
    // The second comment line raises the number of text lines from 1 + 1 + 1 to 2 + 1 + 1, so 22 +
    // 13.5 x 4 = 76.
    parameters.SetCommentLines(2);
    EXPECT_EQ(parameters.GetLadderLineHeight(), 76); // trunc(22 + 13.5 x 4)

    TRecordingDevice device;
    TCanvas canvas(&device);
    canvas.Font.SetHeight(-16);
    parameters.SetCharacterSizeFromCanvas(canvas);
    EXPECT_DOUBLE_EQ(parameters.GetCharacterHeight(), 16.0);
}

TEST(RungParametersTest, SaveAndLoadRoundTrip)
{
    // The inner block destroys the saving object first, so the values checked below can come only
    // from the file.
    TTempFile temp;
    {
        CRungParameters parameters(IniPath(temp));
        parameters.SetCoilHeight(30);
        parameters.SetCoilWidth(90);
        parameters.SetCommentLines(2);
        parameters.SetLineWidth(3);
        parameters.SetCommentWidth(4);
        parameters.SetShowMnemonics(true);
        parameters.SetShowTagName(false);
        parameters.SetShowAllocationNumber(true);
        parameters.SetShowRungComment(false);
        parameters.SetContinuousRung(true);
        parameters.SetRprFixed(true);
        // This value survives loading only because the rail is fixed as well; with the rail free
        // the key would be ignored and 2 would come back.
        parameters.SetRprColumn(9);
        TFont font;
        font.SetName("Mono");
        font.SetSize(14);
        parameters.SetFont(font);
        ASSERT_TRUE(parameters.Save());
    }
    CRungParameters loaded(IniPath(temp));
    EXPECT_EQ(loaded.GetCoilHeight(), 30);
    EXPECT_EQ(loaded.GetCoilWidth(), 90);
    EXPECT_EQ(loaded.GetCommentLines(), 2);
    EXPECT_EQ(loaded.GetLineWidth(), 3);
    EXPECT_EQ(loaded.GetCommentWidth(), 4);
    EXPECT_TRUE(loaded.GetShowMnemonics());
    EXPECT_FALSE(loaded.GetShowTagName());
    EXPECT_TRUE(loaded.GetShowAllocationNumber());
    EXPECT_FALSE(loaded.GetShowRungComment());
    EXPECT_TRUE(loaded.GetShowLadderDiagram());
    EXPECT_TRUE(loaded.GetContinuousRung());
    EXPECT_TRUE(loaded.GetRprFixed());
    EXPECT_EQ(loaded.GetRprColumn(), 9);
    EXPECT_EQ(loaded.GetFont()->Name(), "Mono");
    EXPECT_EQ(loaded.GetFont()->Size(), 14);

    // The keys as the file holds them.
    std::string ini = IniPath(temp);
    // The empty default makes a missing key fail the comparison instead of passing as some
    // plausible value.
    EXPECT_EQ(IniReadString(ini, "Coil", "Width", ""), "90");
    EXPECT_EQ(IniReadString(ini, "Display", "Machine Code", ""), "0");
    EXPECT_EQ(IniReadString(ini, "Display", "RPR Column", ""), "9");
    // Despite its name the key holds the point size as a positive number; a negative number there
    // is read as a pixel height.
    EXPECT_EQ(IniReadString(ini, "Font", "Height", ""), "14");
    EXPECT_EQ(IniReadString(ini, "Font", "FaceName", ""), "Mono");
}

TEST(RungParametersTest, ValuesFromTheFileAreReadAndValidated)
{
    // Each row gives the file text and the values expected after loading. A present but unusable
    // width does not fall back to the default: "wide" and 0 both give 1, not 75. A fixed rail with
    // column 0 gets 6, the same as with no column key, and "yes" does not count as fixed.
    const struct {
        const char* ini;
        int coilWidth, coilHeight, lineWidth, rprColumn;
        bool rprFixed;
    } cases[] = {
        // The column is read only when the rail is fixed.
        {"[Display]\nRPR Column=9\n", 75, 22, 1, 2, false},
        {"[Display]\nRPR Fixed=1\n", 75, 22, 1, 6, true},
        {"[Display]\nRPR Fixed=1\nRPR Column=12\n", 75, 22, 1, 12, true},
        // Values that would divide by zero later are raised to their least.
        {"[Display]\nRPR Fixed=1\nRPR Column=0\n", 75, 22, 1, 6, true},
        {"[Display]\nRPR Fixed=yes\nRPR Column=3\n", 75, 22, 1, 2, false},
        {"[Coil]\nWidth=0\nHeight=-4\n[Display]\nLine Width=0\n", 1, 1, 1, 2, false},
        {"[Coil]\nWidth=wide\nHeight=30\n", 1, 30, 1, 2, false},
    };
    for (const auto& c : cases) {
        TTempFile temp;
        WriteIni(temp, c.ini);
        CRungParameters parameters(IniPath(temp));
        EXPECT_EQ(parameters.GetCoilWidth(), c.coilWidth) << c.ini;
        EXPECT_EQ(parameters.GetCoilHeight(), c.coilHeight) << c.ini;
        EXPECT_EQ(parameters.GetLineWidth(), c.lineWidth) << c.ini;
        EXPECT_EQ(parameters.GetRprColumn(), c.rprColumn) << c.ini;
        EXPECT_EQ(parameters.GetRprFixed(), c.rprFixed) << c.ini;
        // Loading alone must publish the rail settings, as no setter is called here. Each row's
        // constructor has to replace what the row before left in the process-wide copies.
        EXPECT_EQ(GetGlobalRprColumn(), c.rprColumn) << c.ini;
        EXPECT_EQ(GetGlobalRprFixed(), c.rprFixed) << c.ini;
    }
}

TEST(RungParametersTest, MachineCodeIsNeverShownAndAPixelFontHeightIsKept)
{
    TTempFile temp;
    WriteIni(temp, "[Display]\nMachine Code=1\n[Font]\nFaceName=Mono\nHeight=-20\n");
    CRungParameters parameters(IniPath(temp));
    EXPECT_FALSE(parameters.GetShowMachineCode());
    EXPECT_EQ(parameters.GetFont()->Height(), -20);
    // Written back as the equivalent point size.
    ASSERT_TRUE(parameters.Save());
    EXPECT_EQ(IniReadString(IniPath(temp), "Font", "Height", ""), std::to_string(parameters.GetFont()->Size()));
    EXPECT_EQ(IniReadString(IniPath(temp), "Display", "Machine Code", ""), "0");
}

TEST(RungParametersTest, RailSettersUpdateTheProcessWideCopies)
{
    TTempFile temp;
    CRungParameters parameters(IniPath(temp));
    parameters.SetRprFixed(true);
    parameters.SetRprColumn(8);
    EXPECT_TRUE(GetGlobalRprFixed());
    EXPECT_EQ(GetGlobalRprColumn(), 8);
    parameters.SetRprFixed(false);
    EXPECT_FALSE(GetGlobalRprFixed());
    // Puts the defaults back, since the column 8 set above would otherwise stay visible to
    // whatever runs next in the same process.
    SetGlobalRprSettings(false, 2);
}

} // namespace
