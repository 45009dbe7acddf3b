// The download during run end to end: a Lumivex document converted and sent whole, then edited;
// the part write plans the rewritten area and the move, the transfer sends them to the simulated
// PLC, and the PLC's program is the new code file afterwards.
#include <fstream>
#include <iterator>

#include "app/frame_download.h"
#include "conversion/mnemonic_parser.h"
#include "conversion/rung_to_mnemonics.h"
#include "conversion/tree_layout.h"
#include "editor/code_file_open.h"
#include "elements/basic/element_factory.h"
#include "elements/mnemonic.h"
#include "families/tesrin/tesrin_dialogs.h"
#include "families/tesrin/tesrin_part_write.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "tesrin_link_fixture.h"
#include "support/line_settle.h"
#include "support/scripted_message_boxes.h"

namespace {

// The transfer dialog as its OK button works: the blocks read from the code file, sent through
// the part download; the request is kept for the test.
class TSendingPartWriteDialogs : public ITesrinDialogs {
public:
    TSendingPartWriteDialogs() { SetTesrinDialogs(this); }
    ~TSendingPartWriteDialogs() override { SetTesrinDialogs(nullptr); }
    int RunFunctionAreaSettings(TForm*, CLadder*, CTesrin*) override { return 0; }
    int RunHardwareSettings(TForm*, CLadder*, CTesrin*) override { return 0; }
    int RunProgramPartWrite(TForm*, CLadder* ladder, CTesrin* plc, const TPartWriteRequest& r) override
    {
        ++runs;
        request = r;
        CByteArray data;
        if (!ReadPartWriteData(ladder->Code().bytes, plc->GetPLCExtensionType(), r, data))
            return 0;
        return plc->ProgramPartDownload(r.mode, r.offset, r.size, r.firstAddress, r.secondAddress, r.length,
                                        PartWriteBlockFlags(r), &data, nullptr)
                   ? 1
                   : 0;
    }
    int runs = 0;
    TPartWriteRequest request;
};

class LumivexPartWrite : public ::testing::Test {
protected:
    LumivexPartWrite() : link(1, "", 0.1), sim(link.Far(0))
    {
        InstallRungConverter();
        RegisterElementFactory();
        std::unique_ptr<CTesrin> owned = NewTesrin();
        plc = owned.get();   // the ladder owns it
        plc->SetComPort(0);
        ladder.SetPlc(std::move(owned));
        ladder.InitializeFunctionAreaSettings();
        ladder.SetFilename(link.Folder().File("plant.LAD"));
        sim.SetFamily(TSimFamily::kLumivex, CTesrin::Lumivex24);
        sim.Start();
    }

    std::unique_ptr<CRung> Rung(const std::vector<std::pair<std::string, std::string>>& lines)
    {
        CMnemonicList list;
        int x = 0;
        for (const auto& [mnemonic, operand] : lines) {
            list.Add(std::make_unique<CMnemonic>(TWinPoint(x, 0), mnemonic, operand));
            x += 2;
        }
        CErrorList errors;
        auto stack = MnemonicToParseTree(plc, list, &errors, -1, nullptr);
        EXPECT_TRUE(stack && errors.IsEmpty());
        auto rungs = RungsFromParseTrees(*stack, plc, &parameters);
        EXPECT_EQ(rungs.size(), 1u);
        return std::move(rungs.front());
    }

    // The program, converted and sent whole: the PLC runs the code file.
    void Load(const std::vector<std::vector<std::pair<std::string, std::string>>>& rungs)
    {
        ladder.Empty();
        for (const auto& lines : rungs)
            ladder.AppendRung(Rung(lines));
        ladder.ReIndex();
        ASSERT_TRUE(ladder.ConvertLadderToMnemonics(false));
        sim.SetProgram(CodeFile());
    }

    void Replace(int index, const std::vector<std::pair<std::string, std::string>>& lines)
    {
        ladder.DeleteRung(static_cast<unsigned short>(index));
        ladder.InsertRungAt(static_cast<unsigned short>(index), Rung(lines));
        ladder.ReIndex();
    }

    CByteArray CodeFile()
    {
        std::ifstream in(ladder.GetFilenameCode(), std::ios::binary);
        return CByteArray(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    unsigned short RungBytes(int index) const
    {
        const CMnemonicList* list = ladder.ItemAt(index)->GetMnemonicList();
        return static_cast<unsigned short>(list ? list->GetTotalBytesOfMachineCode() : 0);
    }

    // The part write as the ladder window starts it, once the PLC has answered on the line: true
    // when the change was sent.
    bool PartWrite()
    {
        bool sent = false, told = false;
        ladder.ProgramPartWrite([&](bool result) {
            sent = result;
            told = true;
        });
        SettleLine();
        EXPECT_TRUE(told);
        return sent;
    }

    // Writes the part: true when it was sent.
    bool Write()
    {
        const bool sent = PartWrite();
        EXPECT_TRUE(sent) << ladder.GetErrorCount();
        return sent;
    }

    // The plan of the last write; the PLC's program is then the new code file.
    void ExpectPlan(int kind, unsigned areaStart, unsigned areaSize, unsigned moveFrom, unsigned moveTo,
                    unsigned moveLength)
    {
        const TPartWriteRequest& r = dialogs.request;
        EXPECT_EQ(r.mode, kind);
        EXPECT_EQ(r.offset, areaStart);
        EXPECT_EQ(r.size, areaSize);
        EXPECT_EQ(r.firstAddress, moveFrom);
        EXPECT_EQ(r.secondAddress, moveTo);
        EXPECT_EQ(r.length, moveLength);
        EXPECT_EQ(sim.Program(), CodeFile());
        EXPECT_EQ(PartWriteCheckSum(*plc, CodeFile()), 0);
    }

    TSimLink link;
    TNorvetPlcSim sim;
    CTesrin* plc = nullptr;
    CLadder ladder {std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini"))};
    CRungParameters parameters;
    TSendingPartWriteDialogs dialogs;
    TScriptedMessageBoxes boxes;
    using Lines = std::vector<std::pair<std::string, std::string>>;
    const Lines a = {{"LOD", "I0"}, {"OUT", "Q0"}};
    const Lines b = {{"LOD", "I1"}, {"OUT", "Q1"}};
    const Lines c = {{"LOD", "I2"}, {"OUT", "Q2"}};
    const Lines end = {{"END", ""}};
};

} // namespace

TEST_F(LumivexPartWrite, NothingChanged)
{
    Load({a, b, c, end});
    EXPECT_EQ(PartWriteCheckSum(*plc, CodeFile()), 0);
    EXPECT_FALSE(ladder.IsDownloadedWithComment());
    ASSERT_TRUE(Write());
    ExpectPlan(3, 0, 0, 0, 0, 0);
}

TEST_F(LumivexPartWrite, OneRungOfTheSameSize)
{
    Load({a, b, c, end});
    const unsigned start = ladder.ItemAt(1)->GetStartAddressByte();
    Replace(1, {{"LOD", "I5"}, {"OUT", "Q5"}});
    ASSERT_TRUE(Write());
    ExpectPlan(1, start, RungBytes(1), 0, 0, 0);
}

TEST_F(LumivexPartWrite, AGrownRungMovesTheCodeBehindIt)
{
    Load({a, b, c, end});
    const unsigned start = ladder.ItemAt(1)->GetStartAddressByte();
    const unsigned oldBehind = ladder.ItemAt(2)->GetStartAddressByte();
    Replace(1, {{"LOD", "I1"}, {"AND", "I3"}, {"OUT", "Q1"}});
    ASSERT_TRUE(Write());
    // The rungs behind and the END: the code of every rung behind it plus 2 more bytes.
    ExpectPlan(0, start, RungBytes(1), oldBehind, start + RungBytes(1), RungBytes(2) + RungBytes(3) + 2);
}

TEST_F(LumivexPartWrite, ARungDeletedAheadOfAnyChange)
{
    Load({a, b, c, end});
    const unsigned second = ladder.ItemAt(1)->GetStartAddressByte();
    ladder.DeleteRung(0);
    ladder.ReIndex();
    ASSERT_TRUE(Write());
    ExpectPlan(2, 0, 0, second, 0, RungBytes(0) + RungBytes(1) + RungBytes(2) + 2);
}

TEST_F(LumivexPartWrite, TwoChangedRungsMakeOneArea)
{
    Load({a, b, c, end});
    const unsigned start = ladder.ItemAt(0)->GetStartAddressByte();
    Replace(0, {{"LOD", "I6"}, {"OUT", "Q6"}});
    Replace(2, {{"LOD", "I7"}, {"OUT", "Q7"}});
    ASSERT_TRUE(Write());
    ExpectPlan(1, start, RungBytes(0) + RungBytes(1) + RungBytes(2), 0, 0, 0);
}

TEST_F(LumivexPartWrite, RefusalsShowTheirBoxAndSendNothing)
{
    Load({a, b, c, end});
    // The PLC runs another program.
    CByteArray other = CodeFile();
    other[858] ^= 0x01;
    sim.SetProgram(other);
    const auto asked = sim.Requests().size();
    boxes.Answer(mrOk);
    EXPECT_FALSE(PartWrite());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "User Program is different. Part download failed.");
    EXPECT_EQ(boxes.Last().caption, "Error");
    EXPECT_EQ(sim.Requests().size(), asked + 1) << "only the status was asked";
    EXPECT_EQ(dialogs.runs, 0);

    // A code file that carries comments.
    sim.SetProgram(CodeFile());
    CByteArray commented = CodeFile();
    commented[commented.size() - 1] = 0x13;
    {
        std::ofstream out(ladder.GetFilenameCode(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(commented.data()), static_cast<std::streamsize>(commented.size()));
    }
    sim.SetProgram(commented);
    EXPECT_TRUE(ladder.IsDownloadedWithComment());
    boxes.Answer(mrOk);
    EXPECT_FALSE(PartWrite());
    EXPECT_EQ(boxes.Last().text, "Comments are downloaded. Try program download.");
    EXPECT_EQ(dialogs.runs, 0);
}

TEST_F(LumivexPartWrite, AnAreaOfMoreThanOneHundredStepsIsRefused)
{
    Load({a, b, end});
    // LOD and OUT take 6 bytes, AND 4, SOTU 5: a rung of exactly 100 steps (600 bytes), then
    // one of 601.
    Lines big = {{"LOD", "I0"}};
    while (big.size() < 148)
        big.push_back({"AND", "I1"});
    big.push_back({"OUT", "Q0"});
    Replace(0, big);
    ASSERT_TRUE(PartWrite());
    EXPECT_EQ(dialogs.request.size, 600);
    EXPECT_EQ(sim.Program(), CodeFile());

    big.erase(big.begin() + 1);
    big.insert(big.begin() + 1, {"SOTU", ""});
    Replace(0, big);
    boxes.Answer(mrOk);
    const int runs = dialogs.runs;
    EXPECT_FALSE(PartWrite());
    EXPECT_EQ(RungBytes(0), 601);
    EXPECT_EQ(boxes.Last().text, "Modified area exceeds 100 step. Part download failed.");
    EXPECT_EQ(dialogs.runs, runs);
}

TEST_F(LumivexPartWrite, ARungThatFailsToConvertEndsTheWrite)
{
    Load({a, b, end});
    Replace(1, {{"LOD", "I1"}, {"OUT", "Q999"}});
    const auto asked = sim.Requests().size();
    EXPECT_FALSE(PartWrite());
    EXPECT_GT(ladder.GetErrorCount(), 0);
    EXPECT_EQ(dialogs.runs, 0);
    EXPECT_EQ(sim.Requests().size(), asked + 1) << "only the status was asked";
}

TEST_F(LumivexPartWrite, NewSotInstancesComeAfterThoseOfTheRunningProgram)
{
    Load({{{"LOD", "I0"}, {"SOTU", ""}, {"OUT", "Q0"}}, b, end});
    // As after opening the document again: the PLC object numbers from 0, and the running
    // program's SOTU is known only from the code file once its rung is replaced.
    plc->ResetSotCounter();
    Replace(0, {{"LOD", "I4"}, {"SOTU", ""}, {"OUT", "Q4"}});
    ASSERT_TRUE(Write());
    const CMnemonicList& list = *ladder.ItemAt(0)->GetMnemonicList();
    const CMnemonic* sot = list.At(1);
    ASSERT_EQ(sot->GetMnemonic(), "SOTU");
    EXPECT_EQ(sot->GetMachineCode(1) | sot->GetMachineCode(2) << 8, 1);
    EXPECT_EQ(sim.Program(), CodeFile());
}

TEST_F(LumivexPartWrite, ADownloadConvertsAgainCodeThatCarriesComments)
{
    Load({a, b, end});
    const CByteArray plain = CodeFile();
    ASSERT_GE(plain.size(), 2u);
    EXPECT_EQ(plain[plain.size() - 2], 0xEE);
    EXPECT_EQ(plain[plain.size() - 1], 0x12);
    ladder.SetNeedsRecompiling(false);
    ASSERT_EQ(PrepareCodeFileForDownload(ladder), TDownloadCode::Ready);
    EXPECT_EQ(CodeFile(), plain) << "used as it is";

    // Sent with its comments (the download dialog's Comment box): the next download converts the
    // program again without them.
    for (CRung* rung : {ladder.ItemAt(0), ladder.ItemAt(1), ladder.ItemAt(2)})
        rung->SetChanged(true);
    ASSERT_TRUE(ladder.ConvertLadderToMnemonics(true));
    ladder.SetNeedsRecompiling(false);
    ASSERT_NE(CodeFile(), plain);
    ASSERT_TRUE(ladder.IsDownloadedWithComment());
    for (CRung* rung : {ladder.ItemAt(0), ladder.ItemAt(1), ladder.ItemAt(2)})
        rung->SetChanged(true);
    ASSERT_EQ(PrepareCodeFileForDownload(ladder), TDownloadCode::Ready);
    EXPECT_EQ(CodeFile(), plain) << "converted again, without comments";
}

TEST(LumivexPartWriteSeam, WithoutALumivexPlcNothingIsPossible)
{
    CLadder ladder(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
    int told = 0;
    ladder.ProgramPartWrite([&told](bool sent) { told = sent ? 2 : 1; });
    EXPECT_EQ(told, 1) << "told at once that nothing was sent";
    EXPECT_EQ(PartWriteProgramSize(ladder, CByteArray(2048, 0)), 0);
    EXPECT_FALSE(ladder.IsDownloadedWithComment());
}

// A timer rung deleted and a label rung commented out since the last write: the code file and the
// PLC keep neither, so the tables the file carries are its program's and it opens whole.
TEST_F(LumivexPartWrite, RungsDeletedOrCommentedOutLeaveNothingInTheTables)
{
    const Lines timer = {{"LOD", "I3"}, {"TIM", "T5"}, {"", "150"}};
    const Lines counter = {{"LOD", "I4"}, {"LOD", "I5"}, {"CNT", "C7"}, {"", "20"}};
    const Lines label = {{"LABEL", "12"}};
    Load({a, timer, counter, label, b, end});
    const CByteArray before = CodeFile();
    ASSERT_EQ(before[5], 0x82);     // T5, 100 ms
    ASSERT_EQ(before[307], 0x80);   // C7
    ASSERT_NE(before[600 + 2 + 2 * 12], 0);
    ladder.DeleteRung(1);
    ladder.ReIndex();
    ladder.CommentRung(2, true);
    ASSERT_TRUE(Write());
    EXPECT_TRUE(dialogs.request.timerInformation);
    EXPECT_FALSE(dialogs.request.counterInformation);
    EXPECT_TRUE(dialogs.request.labelTable);
    const CByteArray after = CodeFile();
    EXPECT_EQ(sim.Program(), after);
    EXPECT_EQ(after[5], 0);
    EXPECT_EQ(after[100 + 2 * 5], 0);
    EXPECT_EQ(after[307], 0x80);
    EXPECT_EQ(after[600 + 2 + 2 * 12], 0);
    EXPECT_EQ(after[600 + 2 + 2 * 12 + 1], 0);
    const TCodeImageProbe probe = IdentifyCodeImage(after);
    ASSERT_EQ(probe.verdict, TCodeImageVerdict::Whole) << probe.problem;
    std::string problem;
    EXPECT_NE(LadderFromCodeImage(NewTesrin(), link.Folder().File("again.ldr"), after, problem),
              nullptr)
        << problem;
}
