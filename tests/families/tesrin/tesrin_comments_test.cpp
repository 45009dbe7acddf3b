// The comment blocks of a Lumivex program: written byte for byte, sized as written, and read back
// into the ladder's comment tree and "upload.sym".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/rung_parameters.h"
#include "ladder/comments.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "elements/mnemonic.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/system/file.h"
#include "platform/system/paths.h"
#include "support/temp_folder.h"
#include "plc/upload_files.h"
#include "tesrin_test_support.h"
#include "support/program_folder.h"
#include "support/settings_file.h"

namespace {

namespace fs = std::filesystem;

// An empty one-rung document on a larger model, whose program area starts at 968. Each test uses a
// second one as the reader where it must show that the comments came from the code and not from
// the writing ladder.
std::unique_ptr<CLadder> Document()
{
    auto ladder = std::make_unique<CLadder>(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
    ladder->SetPlc(Lumivex(20));
    ladder->InitializeFunctionAreaSettings();
    return ladder;
}

TEST(TesrinComments, BlocksAreWrittenAsSizedAndReadBack)
{
    TTempProgramFolder directory;
    auto ladder = Document();
    CTesrin& plc = *dynamic_cast<CTesrin*>(ladder->GetPlc());
    CRung& rung = *ladder->ItemAt(0);

    CByteArray code;
    // A rung without a comment costs no bytes: size and writer both report 0, and no empty block
    // is appended.
    EXPECT_EQ(plc.GetRungCommentCodeSize(&rung), 0);
    EXPECT_EQ(plc.AddRungCommentToMachineCode(&code, &rung), 0);
    EXPECT_TRUE(code.empty());

    rung.AppendRungComment("A");
    // The expected bytes are built from the text as the rung stores it, so the test does not
    // depend on AppendRungComment keeping "A" unchanged.
    const std::string comment = rung.GetRungComment().GetText();
    ASSERT_FALSE(comment.empty());
    // The 7 extra bytes are the mark 0xF4, a two-byte block length and a four-byte text length.
    EXPECT_EQ(plc.GetRungCommentCodeSize(&rung), static_cast<int>(comment.size() + 7));
    const int written = plc.AddRungCommentToMachineCode(&code, &rung);
    EXPECT_EQ(written, static_cast<int>(code.size()));
    if (comment == "A") {
        // The block length counts itself but not the mark: 2 + 4 + 1 = 7, in a block of 8 bytes.
        EXPECT_EQ(code, (CByteArray{0xF4, 0x07, 0x00, 0x01, 0x00, 0x00, 0x00, 0x41}));
    }

    // An empty tag table: 16 bytes, and a 13-byte "upload.sym" when read back.
    const std::size_t tagAt = code.size();
    EXPECT_EQ(plc.GetTagCommentCodeSize(ladder.get()), 16);
    EXPECT_EQ(plc.AddTagCommentToMachineCode(&code, ladder.get()), 16);
    EXPECT_EQ(CByteArray(code.begin() + static_cast<long>(tagAt), code.end()),
              (CByteArray{0xF4, 0x0F, 0x00, 'Q', 'U', 'O', 'R', '0', 1, 0, 0, 0, 0, 0, 0, 0}));

    auto opened = Document();
    CTesrin& reader = *dynamic_cast<CTesrin*>(opened->GetPlc());
    unsigned index = 0;
    // Each call reads one block at index and moves index behind it. The first call must stop
    // exactly where the tag table begins.
    ASSERT_TRUE(reader.SetCommentToLadder(code, index, opened.get()));
    EXPECT_EQ(index, tagAt);
    ASSERT_NE(opened->GetCommentArray(), nullptr);
    // A comment is filed under the address behind its block, which is where the code of its rung
    // would start.
    const CComment* found = opened->GetCommentArray()->Find(static_cast<unsigned>(tagAt));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetComment(), comment);
    ASSERT_TRUE(reader.SetCommentToLadder(code, index, opened.get()));
    EXPECT_EQ(index, code.size());
    EXPECT_EQ(fs::file_size(directory.Folder().File("upload.sym")), 13u);

    // A byte other than the mark leaves everything as it was.
    CByteArray other{0xEE, 0x12};
    index = 0;
    // Ordinary code is no error: the call returns true and leaves index alone. A caller can tell
    // that a block was read only by index having moved.
    EXPECT_TRUE(reader.SetCommentToLadder(other, index, opened.get()));
    EXPECT_EQ(index, 0u);
}

TEST(TesrinComments, TagTableBlockIsTheSymbolFile)
{
    TTempProgramFolder directory;
    auto ladder = Document();
    CSymbolTable symbols;
    symbols.Add("Pump", "Main pump", "Q5");
    symbols.Add("Level", "", "D100");
    ladder->SetSymbolTable(&symbols);
    CTesrin& plc = *dynamic_cast<CTesrin*>(ladder->GetPlc());
    CByteArray code;
    const int size = plc.AddTagCommentToMachineCode(&code, ladder.get());
    EXPECT_EQ(size, plc.GetTagCommentCodeSize(ladder.get()));
    EXPECT_EQ(static_cast<std::size_t>(size), code.size());
    // The length field again includes its own two bytes but not the mark, hence file size plus 2.
    EXPECT_EQ(static_cast<long>(code[1] | (code[2] << 8)), symbols.GetFileSize() + 2);

    unsigned index = 0;
    ASSERT_TRUE(plc.SetCommentToLadder(code, index, ladder.get()));
    const std::string written = TTempFolder::Read(directory.Folder().File("upload.sym"));
    // Behind the three leading bytes the block is the file image itself, so it is copied out with
    // no conversion.
    EXPECT_EQ(written, std::string(code.begin() + 3, code.end()));
    // The very image the ladder writes as its tag file.
    {
        // The inner scope ends the TFile before its contents are read back below.
        TFile file(directory.Folder().File("plant.SYM"), fmCreate);
        ASSERT_TRUE(symbols.WriteStream(file));
    }
    EXPECT_EQ(written, TTempFolder::Read(directory.Folder().File("plant.SYM")));
    // The symbol table is destroyed before the ladder that points at it, so the ladder has to let
    // go of it first.
    ladder->SetSymbolTable(nullptr);
}

TEST(TesrinComments, DamagedBlocksStopTheReading)
{
    auto ladder = Document();
    CTesrin& plc = *dynamic_cast<CTesrin*>(ladder->GetPlc());
    // The first length claims 0x20 = 32 bytes where 7 follow the mark. The second block of 3
    // leaves one byte for a four-byte text length. The third breaks off inside the length field.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } damaged[] = {
        {"a block longer than the code", {0xF4, 0x20, 0x00, 0x01, 0x00, 0x00, 0x00, 0x41}},
        {"a rung comment too short to hold its length", {0xF4, 0x03, 0x00, 0x01, 0x00, 0x00}},
        {"a mark at the end", {0xF4, 0x07}},
    };
    for (const auto& d : damaged) {
        CByteArray code(d.bytes.begin(), d.bytes.end());
        unsigned index = 0;
        EXPECT_FALSE(plc.SetCommentToLadder(code, index, ladder.get())) << d.what;
        // A refused block must not move index, and the code must keep its size, so reading never
        // pads the array to reach missing bytes.
        EXPECT_EQ(index, 0u) << d.what;
        EXPECT_EQ(code.size(), d.bytes.size()) << d.what;
    }
}

TEST(TesrinComments, ATagTableThatCannotBeWrittenIsReported)
{
    // Neither the program directory nor the settings folder exists.
    TTempFolder settings;
    // Both places where "upload.sym" could go are pointed at a folder that was never created, so
    // that writing it has to fail.
    const std::string saved = SetProgramPath(settings.File("missing/varnolt"));
    SetIniFileNameOverride(settings.File("missing/Varnolt.ini"));
    auto ladder = Document();
    CTesrin& plc = *dynamic_cast<CTesrin*>(ladder->GetPlc());
    CByteArray code;
    plc.AddTagCommentToMachineCode(&code, ladder.get());
    code.insert(code.end(), {0xEE, 0x12});
    // The code is a tag table block followed by END. The failed write goes to the ladder's error
    // list and does not stop the decoding, so the one END line still arrives.
    std::unique_ptr<CMnemonicList> lines = plc.MachineCodeToMnemonics(&code, ladder.get());
    ASSERT_NE(lines, nullptr) << "decoding goes on behind the block";
    EXPECT_EQ(lines->size(), 1u);
    ASSERT_NE(ladder->GetErrorList(), nullptr);
    ASSERT_EQ(ladder->GetErrorList()->Count(), 1u);
    EXPECT_NE((*ladder->GetErrorList())[0].GetText().find("upload.sym"), std::string::npos);
    SetIniFileNameOverride("");
    // The path is global, so it is put back for the tests that follow.
    SetProgramPath(saved);
}

// A program converted with comments: the blocks sit before their rungs' code and after the END,
// and come back keyed by the address after their block.
TEST(TesrinComments, CommentsTravelWithTheProgram)
{
    TTempProgramFolder directory;
    auto ladder = Document();
    ladder->AppendRung();
    ladder->ItemAt(0)->AppendRungComment("Start");
    ladder->ItemAt(0)->SetMnemonicList(std::make_unique<CMnemonicList>());
    ladder->ItemAt(0)->GetMnemonicList()->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "LOD", "I0"));
    ladder->ItemAt(0)->GetMnemonicList()->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "OUT", "Q0"));
    ladder->ItemAt(1)->SetMnemonicList(std::make_unique<CMnemonicList>());
    ladder->ItemAt(1)->GetMnemonicList()->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "END", ""));
    ladder->AssignMachineCode(true);
    CByteArray image, tail;
    long size = 0;
    ASSERT_TRUE(ladder->BuildCodeImage(image, tail, size, true));
    // The decoder is given the program area without the 968 bytes in front, so the addresses it
    // reports count from the first program byte.
    CByteArray program(image.begin() + 968, image.begin() + size);
    const std::string start = ladder->ItemAt(0)->GetRungComment().GetText();
    ASSERT_EQ(program[0], 0xF4);
    const unsigned after = static_cast<unsigned>(start.size() + 7);
    // Both the writing rung and the decoded line must use this address. If they disagreed, the
    // comment could not be matched to its rung on reading.
    EXPECT_EQ(ladder->ItemAt(0)->GetStartAddressByte(), after) << "the rung starts after its comment";

    auto opened = Document();
    std::unique_ptr<CMnemonicList> lines = opened->GetPlc()->MachineCodeToMnemonics(&program, opened.get());
    ASSERT_NE(lines, nullptr);
    // The blocks produce no lines of their own. What remains is LOD, OUT and the END, which is
    // already in the second rung and must not be added again.
    ASSERT_EQ(lines->size(), 3u);
    EXPECT_EQ((*lines)[0]->GetMnemonic(), "LOD");
    // The x of a decoded line carries its byte address in the program, here the first byte behind
    // the comment block.
    EXPECT_EQ((*lines)[0]->GetPosition().x, static_cast<int>(after));
    ASSERT_NE(opened->GetCommentArray(), nullptr);
    ASSERT_NE(opened->GetCommentArray()->Find(after), nullptr);
    EXPECT_EQ(opened->GetCommentArray()->Find(after)->GetComment(), start);
    // The tag table block behind the END is written even though this document was given no symbol
    // table, so reading the program leaves a symbol file.
    EXPECT_FALSE(FindUploadSymbolFile().empty());
}

} // namespace
