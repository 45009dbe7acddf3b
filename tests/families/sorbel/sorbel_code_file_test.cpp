// Dravon code files: sizes, check values, comment blocks, the image check and capacity, through
// the ladder document that writes them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "families/norvet/norvet_code_file.h"
#include "families/sorbel/sorbel.h"
#include "families/sorbel/sorbel_code_file.h"
#include "families/sorbel/sorbel_comments.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/comments.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/system/paths.h"
#include "plc/upload_files.h"
#include "sorbel_test_support.h"
#include "support/program_folder.h"

namespace {

// Whether the reader takes the image as a whole Dravon code file; `problem` says what differs.
bool DravonImageWhole(const CByteArray& image, std::string& problem)
{
    // The problem text is overwritten on each call, for a whole image too, so one string can serve
    // several checks.
    const TCodeImageProbe probe = ProbeDravonCodeImage(image);
    problem = probe.problem;
    return probe.verdict == TCodeImageVerdict::Whole;
}

namespace fs = std::filesystem;
using sorbel_test::HexBytes;

// A ladder of a Dravon controller whose rungs hold the given instruction lists.
std::unique_ptr<CLadder> Program(const std::vector<std::string>& rungs)
{
    // The path is meant to name no existing file, so that settings on the machine running the test
    // do not change the result.
    auto parameters = std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini"));
    auto ladder = std::make_unique<CLadder>(std::move(parameters));
    ladder->SetPlc(NewSorbel());
    ladder->InitializeFunctionAreaSettings();
    for (std::size_t r = 0; r < rungs.size(); ++r) {
        // A new ladder already has its first rung, so rungs are appended only from the second list
        // on. Program({}) therefore gives a ladder with one rung and no instructions.
        if (r > 0)
            ladder->AppendRung();
        ladder->GetRung(static_cast<unsigned short>(r))->SetMnemonicList(sorbel_test::List(rungs[r]));
    }
    return ladder;
}

// The code file as written: the image, then 0xFF up to the size.
CByteArray CodeFile(CLadder& ladder, bool withComments, long* size = nullptr)
{
    // Codes are assigned before the image is built from them, and both steps get the same comment
    // flag because comment blocks take up room and move the rungs behind them.
    ladder.AssignMachineCode(withComments);
    CByteArray main, second;
    long fileSize = 0;
    // A fatal ASSERT cannot be used in a function that returns a value, so after a failure here
    // the helper goes on and the caller's checks may fail as well.
    EXPECT_TRUE(ladder.BuildCodeImage(main, second, fileSize, withComments));
    main.insert(main.end(), second.begin(), second.end());
    main.resize(static_cast<std::size_t>(fileSize), 0xFF);
    if (size)
        *size = fileSize;
    return main;
}

// Collects the texts of the rungs' own lists in rung order. Errors in the ladder's own list are
// not included.
std::vector<std::string> Errors(const CLadder& ladder)
{
    std::vector<std::string> texts;
    for (int r = 0; r < ladder.GetItemsInContainer(); ++r) {
        const CErrorList& list = *ladder.ItemAt(r)->GetErrorList();
        for (std::size_t i = 0; i < list.Count(); ++i)
            texts.push_back(list[i].GetText());
    }
    return texts;
}

// The check values computed here from their definitions.
unsigned Crc(const CByteArray& file, std::size_t from, std::size_t to)
{
    // The register starts at 0 and takes the bits of each byte from the lowest up; `to` is the
    // last byte included. The single byte 0x01 gives 0xFA: the register runs 1, 3, 7, 0F, 1F, 3E,
    // 7D, FA.
    unsigned r = 0;
    for (std::size_t p = from; p <= to; ++p)
        for (int bit = 0; bit < 8; ++bit) {
            const unsigned feedback = ((r >> 15) ^ (r >> 11) ^ (r >> 4) ^ r) & 1u;
            // The mask keeps the register at 16 bits; without it, bits above 15 would leak into
            // the feedback through the shifts.
            r = ((r << 1) | (((file[p] >> bit) & 1u) ^ feedback)) & 0xFFFFu;
        }
    return r;
}

// XORs the words of the range, high byte first. The bytes 12 34 56 78 give 0x1234 ^ 0x5678 =
// 0x444C. The range must hold an even number of bytes, because each step also reads the byte after
// p.
unsigned Sum(const CByteArray& file, std::size_t from, std::size_t to)
{
    unsigned s = 0;
    for (std::size_t p = from; p <= to; p += 2)
        s ^= unsigned{file[p]} << 8 | file[p + 1];
    return s;
}

// Reads a word with its high byte first: 12 A0 is 0x12A0, or 4768.
unsigned Word(const CByteArray& file, std::size_t at) { return unsigned{file[at]} << 8 | file[at + 1]; }

// n rungs of eighty LOD and OUT pairs: 640 bytes each.
std::vector<std::string> Rungs(int n)
{
    // Each LOD and OUT line here takes four bytes, so 80 pairs make 80 * 8 = 640 bytes. The
    // separator goes before every pair but the first, which leaves the text open for the caller to
    // extend.
    std::string rung;
    for (int k = 0; k < 80; ++k)
        rung += std::string(k ? ";" : "") + "LOD|I0000;OUT|Q0000";
    return std::vector<std::string>(static_cast<std::size_t>(n), rung);
}

TEST(SorbelCodeFile, SizesAndSumChecks)
{
    CSorbel plc;
    // The totals include the 768 bytes of the function area. The program behind it is rounded up
    // to blocks of 2000 bytes, with at least one block: 2769 holds 2001 program bytes and needs
    // 768 + 2 * 2000 = 4768.
    const struct { long total, size; } sizes[] = {
        {0, 2768}, {768, 2768}, {769, 2768}, {2768, 2768}, {2769, 4768}, {64768, 64768},
    };
    for (const auto& s : sizes)
        EXPECT_EQ(plc.GetCodeFileSizeInByte(s.total), s.size) << s.total;

    CByteArray words = HexBytes("12 34 56 78"), none;
    EXPECT_EQ(plc.CalculateSumCheck(0, 3, words, none), 0x444Cu);
    CByteArray single = HexBytes("12");
    // A last byte without a partner is paired with 0xFF, the fill value of the file.
    EXPECT_EQ(plc.CalculateSumCheck(0, 1, single, none), 0x12FFu);
    // A start behind the end is an empty range and sums to 0.
    EXPECT_EQ(plc.CalculateSumCheck(4, 3, words, none), 0u);
    CByteArray first = HexBytes("12"), second = HexBytes("34");
    // The two parts are summed as one run of bytes, so a word may have its high byte in the first
    // part and its low byte in the second.
    EXPECT_EQ(plc.CalculateSumCheck(0, 1, first, second), 0x1234u);
    EXPECT_EQ(plc.CalculateSumCheck(0, 0xFFFFFFFFu, none, none), 0u) << "never past the largest file";

    // The size goes in before the checks: changing it changes the function-area values.
    CByteArray image(768, 0);
    // The size word at byte 8 is the first one the function-area checks cover.
    plc.SetCodeFileSize(image, 2768);
    plc.SetCrccOrSumcheckCode(image, none, 2768);
    const unsigned areaCrc = Word(image, 2), areaSum = Word(image, 6);
    plc.SetCodeFileSize(image, 4768);
    plc.SetCrccOrSumcheckCode(image, none, 4768);
    EXPECT_NE(Word(image, 2), areaCrc);
    EXPECT_NE(Word(image, 6), areaSum);
    EXPECT_EQ(Word(image, 8), 4768u);
}

TEST(SorbelCodeFile, CapacityAtTheBlockEdges)
{
    // 99 rungs of 640 bytes and one of 632 + 4 + 2 + 2 (END): 64000 bytes of program.
    std::vector<std::string> rungs = Rungs(100);
    std::string last;
    for (int k = 0; k < 79; ++k)
        last += std::string(k ? ";" : "") + "LOD|I0000;OUT|Q0000";
    rungs.back() = last + ";LOD|I0001;NOP;END";
    auto full = Program(rungs);
    long size = 0;
    const CByteArray file = CodeFile(*full, false, &size);
    EXPECT_TRUE(Errors(*full).empty());
    EXPECT_EQ(size, 64768);
    EXPECT_EQ(file.size(), 64768u);
    std::string problem;
    EXPECT_TRUE(DravonImageWhole(file, problem)) << problem;

    // One more NOP adds two bytes, 64002 in all, which no longer fits the 32 blocks of 2000 bytes.
    rungs.back() = last + ";LOD|I0001;NOP;NOP;END";
    auto over = Program(rungs);
    // The error is already reported when the codes are assigned; no image has to be built for it.
    over->AssignMachineCode(false);
    EXPECT_EQ(Errors(*over), std::vector<std::string>{LoadResString(9872)});
}

TEST(SorbelCodeFile, HeaderOfA3000ByteProgramCheckedInFull)
{
    // Four rungs of 640 bytes, one of 437 LOD and OUT lines (440 bytes): 3000 bytes with END.
    std::vector<std::string> rungs = Rungs(4);
    // 53 pairs make 424 bytes, the last LOD and OUT 8, three NOPs 6 and END 2, together 440. With
    // 4 * 640 that is 3000, so the file takes two blocks: 768 + 4000 = 4768 bytes.
    std::string last;
    for (int k = 0; k < 53; ++k)
        last += "LOD|I0000;OUT|Q0000;";
    rungs.push_back(last + "LOD|I0001;OUT|Q0002;NOP;NOP;NOP;END");
    auto ladder = Program(rungs);
    const CByteArray file = CodeFile(*ladder, false);
    ASSERT_EQ(file.size(), 4768u);
    EXPECT_EQ(file[8], 0x12);
    EXPECT_EQ(file[9], 0xA0);
    // The program checks run to the end of the file, fill included. The area checks start at byte
    // 8, because the four check values themselves stand in bytes 0 to 7.
    EXPECT_EQ(Word(file, 0), Crc(file, 768, 4767));
    EXPECT_EQ(Word(file, 2), Crc(file, 8, 767));
    EXPECT_EQ(Word(file, 4), Sum(file, 768, 4767));
    EXPECT_EQ(Word(file, 6), Sum(file, 8, 767));
    EXPECT_EQ(CByteArray(file.begin() + 768 + 2996, file.begin() + 768 + 3002), HexBytes("41 00 FF FF FF FF"))
        << "the last NOP, the END word and the fill";
    std::string problem;
    EXPECT_TRUE(DravonImageWhole(file, problem)) << problem;

    // One flipped byte is named by the field it breaks.
    const struct { std::size_t at; std::string problem; } flips[] = {
        {1, "The code file is damaged: the check value of the program does not match its contents."},
        {3000, "The code file is damaged: the check value of the program does not match its contents."},
        {500, "The code file is damaged: the check value of the function area does not match its contents."},
        {2, "The code file is damaged: the check value of the function area does not match its contents."},
        {5, "The code file is damaged: the sum check of the program does not match its contents."},
        {7, "The code file is damaged: the sum check of the function area does not match its contents."},
        {9, "The code file holds 4768 bytes, but its header gives 4863 bytes."},
    };
    for (const auto& f : flips) {
        // Each flip works on a new copy, so the damages do not add up. Byte 9 turns from A0 into
        // FF, which makes the size 0x12FF = 4863. It lies in the checked area too, so the size has
        // to be compared before the check values.
        CByteArray damaged = file;
        damaged[f.at] ^= 0x5F;
        EXPECT_FALSE(DravonImageWhole(damaged, problem)) << f.at;
        EXPECT_EQ(problem, f.problem) << f.at;
    }
    // The header still gives 4768 here, but 4766 is no possible file size, and that is what must
    // be reported first.
    CByteArray cut(file.begin(), file.end() - 2);
    EXPECT_FALSE(DravonImageWhole(cut, problem));
    EXPECT_EQ(problem, "4766 bytes is not the size of a Dravon code file.");
}

TEST(SorbelCodeFile, CommentBlocks)
{
    EXPECT_EQ(SorbelRungCommentBlock(""), CByteArray());
    EXPECT_EQ(SorbelRungCommentBlock("A"), HexBytes("61 00 00 03 01 00 00 00 41 00 62 00"));
    EXPECT_EQ(SorbelRungCommentBlock("AB"), HexBytes("61 00 00 03 02 00 00 00 41 42 62 00"));
    const CByteArray longest = SorbelRungCommentBlock(std::string(32767, 'x'));
    // An odd text is padded to an even length: 32767 bytes take 32768, and ten bytes around them
    // give 32778. The word at byte 2 counts 16386 words, the padded text and the four bytes before
    // it.
    EXPECT_EQ(longest.size(), 32778u);
    EXPECT_EQ(Word(longest, 2), 16386u);
    CSymbolTable empty;
    EXPECT_EQ(SorbelTagTableBlock(&empty), HexBytes("63 00 00 07 51 55 4F 52 30 01 00 00 00 00 00 00 00 00 64 00"));
    EXPECT_EQ(SorbelTagTableBlock(nullptr), SorbelTagTableBlock(&empty));

    auto ladder = Program({"LOD|I0000;OUT|Q0000", "LOD|I0001;OUT|Q0001;END"});
    // The cast is unchecked and relies on Program having set a Sorbel controller. The ladder keeps
    // the object, so the reference must not outlive it.
    CSorbel& plc = *static_cast<CSorbel*>(ladder->GetPlc());
    ladder->GetRung(1)->SetRungComment("A");
    EXPECT_EQ(plc.GetRungCommentCodeSize(ladder->GetRung(0)), 0);
    EXPECT_EQ(plc.GetRungCommentCodeSize(ladder->GetRung(1)), 12);
    EXPECT_EQ(plc.GetTagCommentCodeSize(ladder.get()), 20);
    CByteArray code;
    // Both writers append to the code and return the number of bytes added, which must agree with
    // the sizes asked for above: 12 + 20 = 32.
    EXPECT_EQ(plc.AddRungCommentToMachineCode(&code, ladder->GetRung(1)), 12);
    EXPECT_EQ(plc.AddTagCommentToMachineCode(&code, ladder.get()), 20);
    EXPECT_EQ(code.size(), 32u);
}

TEST(SorbelCodeFile, CommentsComeBackFromTheCode)
{
    TTempProgramFolder folder;
    auto ladder = Program({"LOD|I0000;OUT|Q0000", "LOD|I0001;OUT|Q0001;END"});
    ladder->GetRung(1)->SetRungComment("A");
    const CByteArray file = CodeFile(*ladder, true);
    // The first rung takes 8 bytes and the comment block 12, so the block stands before the code
    // of its rung and the rung starts at 20.
    EXPECT_EQ(ladder->GetRung(1)->GetStartAddressByte(), 8 + 12);
    // The reader gets the program alone, so its addresses count from byte 768 of the file.
    CByteArray program(file.begin() + 768, file.end());

    auto uploaded = Program({});
    auto lines = uploaded->GetPlc()->MachineCodeToMnemonics(&program, uploaded.get());
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(sorbel_test::LinesText(*lines), "LOD|I0000| ;OUT|Q0000| ;LOD|I0001| ;OUT|Q0001| ;END|| ;");
    EXPECT_EQ((*lines)[2]->GetPosition().x, 20) << "addresses count the comment block";
    ASSERT_NE(uploaded->GetCommentArray(), nullptr);
    ASSERT_EQ(uploaded->GetCommentArray()->Count(), 1u);
    // Comments are looked up by the byte address of their rung, the same 20 as in the position of
    // its LOD line.
    const CComment* comment = uploaded->GetCommentArray()->Find(20);
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->GetComment(), "A");
    ASSERT_EQ(FindUploadSymbolFile(), folder.Path() + "/upload.sym");
    // The file holds the 20 bytes of the empty table's block without the four bytes before the
    // contents and the two after them.
    EXPECT_EQ(fs::file_size(FindUploadSymbolFile()), 14u);
}

TEST(SorbelCodeFile, TagTableThatCannotBeWrittenIsReported)
{
    TTempProgramFolder folder;
    fs::create_directory(folder.Path() + "/upload.sym");   // a folder where the file should go
    CByteArray code = SorbelTagTableBlock(nullptr);
    // These two bytes are the END word, which the reader needs behind the table.
    code.push_back(0xFF);
    code.push_back(0xFF);
    auto uploaded = Program({});
    auto lines = uploaded->GetPlc()->MachineCodeToMnemonics(&code, uploaded.get());
    ASSERT_NE(lines, nullptr);
    // The failed write does not stop the reading: the END line after the table still comes back.
    ASSERT_EQ(lines->size(), 1u);
    // The failure goes to the list of the ladder, not to that of a rung, so the Errors helper
    // would not show it.
    ASSERT_NE(uploaded->GetErrorList(), nullptr);
    ASSERT_EQ(uploaded->GetErrorList()->Count(), 1u);
    EXPECT_EQ((*uploaded->GetErrorList())[0].GetText(),
              "The tag table in the program at byte 0 could not be written as upload.sym; the tag names are not "
              "taken over.");
}

}  // namespace
