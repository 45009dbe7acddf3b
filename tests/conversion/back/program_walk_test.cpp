// The Norvet-series program walk with a family's instruction decoder, the whole-image decoding of
// the PLC class, and the "upload.sym" working file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "elements/mnemonic.h"
#include "families/norvet/norvet_decoder.h"
#include "families/norvet/norvet_models.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "platform/system/paths.h"
#include "plc/upload_files.h"
#include "support/program_folder.h"
#include "support/settings_file.h"

namespace {

namespace fs = std::filesystem;
using NorvetDecoder::TStatus;

// A decoder of two-byte steps: 0x01 is a line, 0x02 a block of four bytes without a line, 0x03 a
// step that reads nothing, 0x04 a step cut off; everything else is unknown.
std::unique_ptr<CMnemonicList> DecodeToyStep(unsigned& address, unsigned& position, const CByteArray& code,
                                             TStatus& status)
{
    // Address and position both count bytes and are moved together by what a step has read. A case
    // that leaves them alone has read nothing, whatever status it reports.
    switch (code[position]) {
    // 0xFF stands for END and is read like 0x01. The byte after the code becomes the operand, so
    // both bytes of the step must be there.
    case 0x01: case 0xFF: {
        auto lines = std::make_unique<CMnemonicList>();
        // The byte address travels in the x of the line's position; Walk prints it after the "@".
        lines->Add(std::make_unique<CMnemonic>(TWinPoint(static_cast<int>(address), 0), code[position] == 0xFF ? "END" : "STEP",
                                 std::to_string(code[position + 1])));
        position += 2;
        address += 2;
        status = TStatus::Decoded;
        return lines;
    }
    case 0x02:
        position += 4;
        address += 4;
        status = TStatus::Skipped;
        return nullptr;
    // The status is the same as for the block above, but the position has not moved. A walk that
    // trusted the status alone would call the decoder here forever.
    case 0x03:
        status = TStatus::Skipped;
        return nullptr;
    case 0x04:
        status = TStatus::CutOff;
        return nullptr;
    default:
        status = TStatus::Unknown;
        return nullptr;
    }
}

// Writes each decoded line as mnemonic, operand and byte address, such as STEP8@6. The lines are
// read even after a failure, so WalkProgram has to hand back what it decoded before the stop.
std::string Walk(const CByteArray& code, bool& ok, CErrorList& errors)
{
    auto lines = NorvetDecoder::WalkProgram(code, &DecodeToyStep, &errors, &ok);
    std::string text;
    for (std::size_t i = 0; i < lines->size(); ++i)
        text += (*lines)[i]->GetMnemonic() + (*lines)[i]->GetOperand() + "@" +
                std::to_string((*lines)[i]->GetPosition().x) + ";";
    return text;
}

TEST(ProgramWalk, CallsTheFamilysDecoderAndStopsWithAnErrorEntry)
{
    // In the first case the step at 0 takes two bytes and the block at 2 takes four, so the next
    // line lies at 6. In the second case END closes the walk at byte 2: the later 0xFF bytes would
    // otherwise give more END lines.
    const struct { CByteArray code; std::string lines; bool ok; std::string error; } cases[] = {
        {{0x01, 0x07, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08}, "STEP7@0;STEP8@6;", true, ""},
        {{0x01, 0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, "STEP7@0;END255@2;", true, ""},
        {{0x01, 0x07, 0x09, 0x09, 0x01, 0x08}, "STEP7@0;", false,
         "Unknown instruction code 09 09 at byte 2 of the program. Decoding stopped."},
        {{0x01, 0x07, 0x04, 0x00}, "STEP7@0;", false, "The program ends inside the instruction at byte 2. Decoding stopped."},
        // a decoder that reads nothing is not called at the same place again
        {{0x03, 0x00, 0x01, 0x01}, "", false, "The program ends inside the instruction at byte 0. Decoding stopped."},
    };
    for (const auto& c : cases) {
        CErrorList errors;
        // Starts as the opposite of the expected answer, so the check below fails if the walk does
        // not set it.
        bool ok = !c.ok;
        EXPECT_EQ(Walk(c.code, ok, errors), c.lines);
        EXPECT_EQ(ok, c.ok);
        ASSERT_EQ(errors.Count(), c.error.empty() ? 0u : 1u) << c.lines;
        if (!c.error.empty()) {
            EXPECT_EQ(errors[0].GetText(), c.error);
        }
    }
}

TEST(ProgramWalk, NorvetClassAnswersTheDecodedListOrNone)
{
    std::unique_ptr<CPlc> plc(NewNorvet());
    // The path names no existing file, so the settings of the machine running the test do not come
    // in.
    CLadder ladder(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
    CByteArray code = {0xFF, 0xFF, 0xFF, 0xFF};
    auto lines = plc->MachineCodeToMnemonics(&code, &ladder);
    ASSERT_NE(lines, nullptr);
    // Four 0xFF bytes hold two END codes, but the list ends with the first.
    ASSERT_EQ(lines->size(), 1u);
    EXPECT_EQ((*lines)[0]->GetMnemonic(), "END");

    // The class is stricter than the walk itself: on a damaged image it gives no list at all, not
    // the lines before the damage, and leaves the reason in the ladder's error list. A null image
    // also gives null.
    CByteArray damaged = {0x00, 0x00};
    EXPECT_EQ(plc->MachineCodeToMnemonics(&damaged, &ladder), nullptr);
    ASSERT_NE(ladder.GetErrorList(), nullptr);
    EXPECT_EQ(ladder.GetErrorList()->Count(), 1u);
    EXPECT_EQ(plc->MachineCodeToMnemonics(nullptr, &ladder), nullptr);
}

TEST(UploadFiles, SymbolFileGoesToTheProgramDirectoryUnderExactlyItsName)
{
    TTempProgramFolder folder;
    EXPECT_EQ(UploadWorkingFolder(), folder.Path() + "/");
    EXPECT_EQ(FindUploadSymbolFile(), "");
    const CByteArray image = {'Q', 'U', 'O', 'R', '0', 1, 0, 0, 0, 0, 0, 0, 0, 0};
    // Zero means that the file was written. This is asserted because the lookups below need the
    // file to exist.
    ASSERT_EQ(CPlc::SaveBinFile(UploadSymbolFilePath(), &image, 0, image.size()), 0);
    EXPECT_EQ(FindUploadSymbolFile(), folder.Path() + "/upload.sym");
    EXPECT_EQ(fs::file_size(folder.Path() + "/upload.sym"), image.size());

    // A file of another spelling is the user's, never the working file.
    fs::rename(folder.Path() + "/upload.sym", folder.Path() + "/UPLOAD.SYM");
    EXPECT_EQ(FindUploadSymbolFile(), "");
    EXPECT_FALSE(IsUploadWorkingFile(folder.Path() + "/UPLOAD.SYM"));
}

TEST(UploadFiles, ReadOnlyProgramDirectoryUsesTheSettingsFolder)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes everywhere";
    TTempProgramFolder program;
    TTempProgramFolder settings;   // only its path is used
    // The folder to fall back on is the one holding the settings file, so that file is placed in
    // the second temporary folder.
    SetIniFileNameOverride(settings.Path() + "/Varnolt.ini");
    SetProgramPath(program.Path() + "/varnolt");
    // The folder can still be entered and listed, but no file can be created in it.
    fs::permissions(program.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(UploadWorkingFolder(), settings.Path() + "/");
    const CByteArray byte = {0};
    EXPECT_EQ(CPlc::SaveBinFile(UploadSymbolFilePath(), &byte, 0, 1), 0);
    EXPECT_TRUE(fs::exists(settings.Path() + "/upload.sym"));
    // The override outlives this test, and the folder it points to is temporary, so it is taken
    // back here. The checks above are EXPECTs, which go on after a failure, so this line is still
    // reached.
    SetIniFileNameOverride("");
}

}  // namespace
