// Code files of every family as the open command and the upload meet them: each family knows its
// own images by their marks and check values, a whole one opens as the program it holds (and
// converts back to the same bytes), a damaged or unknown one is refused naming the file chosen.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/ladder_window.h"
#include "families/plc_factory.h"
#include "editor/code_file_open.h"
#include "editor_fixture.h"
#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_models.h"
#include "families/sorbel/sorbel.h"
#include "families/tesrin/tesrin.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "elements/mnemonic.h"
#include "ladder/rung.h"
#include "platform/system/file.h"
#include "platform/system/paths.h"
#include "plc/upload_files.h"

using editor_test::EditorTest;

namespace {

// A converted program of `pairs` LOD/OUT pairs (inputs and outputs 0 to points - 1) and END, ten
// pairs a rung, as the code file is written: image, then 0xFF up to its size.
CByteArray CheckedFamilyCodeFile(std::unique_ptr<CPlc> plc, int pairs, const char* input, const char* output, int points = 8)
{
    // The ini path names no file, so the settings of the machine running the tests do not shape
    // the image.
    CLadder ladder(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
    ladder.SetPlc(std::move(plc));
    ladder.InitializeFunctionAreaSettings();
    // Rounds up, so a last rung may be partly filled: 20 pairs make 2 rungs, while 506 pairs make
    // 51, the last one with 6 pairs.
    const int rungs = (pairs + 9) / 10;
    for (int r = 0; r < rungs; ++r) {
        // A new ladder already has its first rung, so rungs are appended only from the second on.
        if (r > 0)
            ladder.AppendRung();
        auto* list = new CMnemonicList;
        for (int k = r * 10; k < std::min(pairs, r * 10 + 10); ++k) {
            // The number wraps at `points`: with "I000" and 8 points, pair 13 becomes "I0005".
            // Outputs therefore repeat in larger programs.
            list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "LOD", input + std::to_string(k % points), ' '));
            list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "OUT", output + std::to_string(k % points), ' '));
        }
        // END closes the program once, after the last pair of the last rung.
        if (r + 1 == rungs)
            list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "END", "", ' '));
        // The rung takes ownership of the raw list here.
        ladder.ItemAt(r)->SetMnemonicList(std::unique_ptr<CMnemonicList>(list));
    }
    // Machine code is assigned once all rungs have their lists, and the image is built from it
    // afterwards. A rung with an error would make the image useless as a sample, so each one is
    // checked first.
    ladder.AssignMachineCode(false);
    for (int r = 0; r < ladder.GetItemsInContainer(); ++r)
        EXPECT_TRUE(ladder.ItemAt(r)->GetErrorList()->IsEmpty()) << "rung " << r;
    // The builder hands out the program and its tail separately and reports the full file size.
    // The tail goes right behind the image, and the rest is filled with 0xFF.
    CByteArray image, tail;
    long size = 0;
    EXPECT_TRUE(ladder.BuildCodeImage(image, tail, size, false));
    image.insert(image.end(), tail.begin(), tail.end());
    image.resize(static_cast<std::size_t>(size), 0xFF);
    return image;
}

// The extension type is set before the PLC is handed to a ladder, because the Lumivex models
// differ by it and not by their class.
std::unique_ptr<CTesrin> CheckedLumivex(unsigned char model)
{
    std::unique_ptr<CTesrin> plc = NewTesrin();
    plc->SetPLCExtensionType(model);
    return plc;
}

// A Kvx code file of a capacity no model converts to: a small program filled up to 32768 bytes,
// its size and check value set as the line writes them.
CByteArray CheckedKvx32768()
{
    CByteArray image = CheckedFamilyCodeFile(NewJorvanC(), 20, "I", "Q");
    image.resize(32768, 0xFF);
    std::unique_ptr<CPlc> plc(NewJorvanC());
    CByteArray none;
    // The size is set first, so the check value is worked out on an image that already carries its
    // new size. The empty array says that there is no separate tail.
    plc->SetCodeFileSize(image, 32768);
    plc->SetCrccOrSumcheckCode(image, none, 32768);
    return image;
}

// Takes the image by value, so the caller's copy stays whole for the other cases. Any `flip` other
// than 0 changes the byte, and `at` must lie inside the image.
CByteArray CheckedWith(CByteArray image, std::size_t at, uint8_t flip)
{
    image[at] ^= flip;
    return image;
}

// Keeps the first `keep` bytes, as a broken-off transfer would. `keep` must not exceed the image's
// size.
CByteArray CheckedCut(const CByteArray& image, std::size_t keep)
{
    return CByteArray(image.begin(), image.begin() + static_cast<long>(keep));
}

// One sample with what the families should make of it. `model` is empty unless the image is whole,
// which is also what the detection returns for the others.
struct TCheckedImage {
    const char* what;
    CByteArray image;
    TCodeImageVerdict verdict;
    std::string model;   // when whole
};

// Builds the samples shared by the identification test and the open test, so both judge the same
// bytes. The images are converted anew on each call.
std::vector<TCheckedImage> CheckedImages()
{
    const CByteArray norvet = CheckedFamilyCodeFile(NewNorvet(), 20, "I000", "Q000");
    const CByteArray halvic = CheckedFamilyCodeFile(NewHalvic(), 20, "I000", "Q000");
    // Past the Norvet series' largest image.
    const CByteArray lumivex = CheckedFamilyCodeFile(CheckedLumivex(CTesrin::Lumivex24), 150, "I", "Q");
    // This model gets inputs and outputs 0 to 3 only, where the others use 0 to 7.
    const CByteArray lumivex10 = CheckedFamilyCodeFile(CheckedLumivex(CTesrin::Lumivex10), 150, "I", "Q", 4);
    // 3800 pairs of 8 bytes and END: sixteen 2000-byte blocks, 32768 bytes like the largest Kvx file.
    const CByteArray dravon = CheckedFamilyCodeFile(NewSorbel(), 3800, "I000", "Q000");
    const CByteArray dravonSmall = CheckedFamilyCodeFile(NewSorbel(), 10, "I000", "Q000");
    const CByteArray kvx = CheckedFamilyCodeFile(NewJorvanC(), 20, "I", "Q");
    const CByteArray kvx32768 = CheckedKvx32768();
    const std::string foreignText = "This is a text file, not a program at all.\r\n";
    using V = TCodeImageVerdict;
    // Damaged samples still carry enough of a family's marks to be claimed by it, but fail its
    // checks. The text, the block of 0xFF bytes and the empty file are claimed by none, so they
    // count as NotMine.
    return {
        {"Norvet", norvet, V::Whole, LoadResString(195)},
        {"Halvic", halvic, V::Whole, LoadResString(196)},
        {"Lumivex-24 of 2770 bytes", lumivex, V::Whole, LumivexSubModelName(CTesrin::Lumivex24)},
        {"Lumivex-10", lumivex10, V::Whole, LumivexSubModelName(CTesrin::Lumivex10)},
        {"Dravon of 32768 bytes", dravon, V::Whole, LoadResString(17)},
        {"Kvx of 2048 bytes", kvx, V::Whole, LoadResString(201)},
        {"Kvx of 32768 bytes", kvx32768, V::Whole, LoadResString(201)},
        {"Norvet with a changed byte", CheckedWith(norvet, 300, 0x01), V::Damaged, ""},
        {"Lumivex changed at byte 2100", CheckedWith(lumivex, 2100, 0x10), V::Damaged, ""},
        {"Lumivex changed at its end", CheckedWith(lumivex, lumivex.size() - 1, 0x10), V::Damaged, ""},
        {"Lumivex cut", CheckedCut(lumivex, 2000), V::Damaged, ""},
        {"Dravon cut at 1000", CheckedCut(dravonSmall, 1000), V::Damaged, ""},
        {"Dravon of 32768 bytes changed", CheckedWith(dravon, 20000, 0x08), V::Damaged, ""},
        {"Kvx garbled", CheckedWith(kvx, 200, 0x22), V::Damaged, ""},
        {"Kvx of 32768 bytes changed", CheckedWith(kvx32768, 32000, 0x01), V::Damaged, ""},
        {"Kvx cut", CheckedCut(kvx, 1500), V::Damaged, ""},
        {"a text file", CByteArray(foreignText.begin(), foreignText.end()), V::NotMine, ""},
        {"2768 bytes of nothing", CByteArray(2768, 0xFF), V::NotMine, ""},
        {"an empty file", CByteArray(), V::NotMine, ""},
    };
}

TEST(CodeImageIdentity, EachFamilyTakesOnlyItsOwnWholeImages)
{
    for (const TCheckedImage& c : CheckedImages()) {
        SCOPED_TRACE(c.what);
        const TCodeImageProbe probe = IdentifyCodeImage(c.image);
        EXPECT_EQ(probe.verdict, c.verdict) << probe.model << probe.problem;
        EXPECT_EQ(probe.model, c.model);
        // A problem text must be there for a damaged image and absent for the other verdicts.
        EXPECT_EQ(probe.verdict == TCodeImageVerdict::Damaged, !probe.problem.empty());
        TCodeImageProbe verdict;
        EXPECT_EQ(DetectPlcTypeOfCode(static_cast<long>(c.image.size()), c.image, &verdict), c.model);
        EXPECT_EQ(verdict.verdict, c.verdict);
        // The stated size has to agree with the bytes given: one byte more, and even a whole image
        // yields no model.
        EXPECT_EQ(DetectPlcTypeOfCode(static_cast<long>(c.image.size()) + 1, c.image), "");
    }
}

class CodeFileCheck : public EditorTest {
protected:
    // The newest window is the last in the frame's order, so at least one ladder window must be
    // open.
    TMDIChild& Newest(TMDIFrame& f) { return *Child(f.LadderWindowCount() - 1); }

    static void WriteCheckedFile(const std::string& path, const CByteArray& bytes)
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before anything opens it. Binary mode keeps the bytes free of line-end
        // translation.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    static CByteArray ReadCheckedFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // Stream buffer iterators take each byte as it is, whitespace included. A file that cannot
        // be opened gives an empty array.
        return CByteArray(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(CodeFileCheck, WholeFilesOpenAsTheirModelAndOthersAreRefusedByTheNameChosen)
{
    TMDIFrame& f = StartWith("Norvet");
    int n = 0;
    for (const TCheckedImage& c : CheckedImages()) {
        SCOPED_TRACE(c.what);
        // Each case has a file name of its own, so finding that name in the box shows that the
        // message is about this very file.
        const std::string file = folder.File("prog" + std::to_string(n++) + ".cod");
        WriteCheckedFile(file, c.image);
        const int windows = f.LadderWindowCount();
        boxes.ClearLog();
        // The answer is queued for whole files too; that no box appeared for them is checked by
        // the count further down.
        boxes.Answer(mrOk);
        if (c.verdict == TCodeImageVerdict::Whole) {
            ASSERT_TRUE(f.OpenCodeFile(file));
            ASSERT_EQ(f.LadderWindowCount(), windows + 1);
            CPlc& plc = *Newest(f).GetLadder()->GetPlc();
            // Families that tell their models apart by extension type are compared by sub-model
            // name, the others by the PLC's own name.
            EXPECT_EQ(plc.Features().modelByExtensionType ? LumivexSubModelName(plc.GetPLCExtensionType()) : plc.GetPlcName(), c.model);
            EXPECT_FALSE(Newest(f).GetLadder()->HasConversionError());
            EXPECT_EQ(boxes.Count(), 0u);
            Newest(f).GetLadder()->SetDirty(false);
            // The window is released before the next case, so windows do not pile up over the
            // loop.
            TComponent::Free(&Newest(f));
            Application()->ProcessReleases();
            continue;
        }
        EXPECT_FALSE(f.OpenCodeFile(file));
        EXPECT_EQ(f.LadderWindowCount(), windows);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().caption, "Error");
        EXPECT_NE(boxes.Last().text.find(file), std::string::npos) << boxes.Last().text;
        // The ladder document made from a code file has a name too, but the user chose the .cod
        // file, so the message must not mention an .LDR name.
        EXPECT_EQ(boxes.Last().text.find(".LDR"), std::string::npos) << boxes.Last().text;
    }
}

// The largest program of each family and model that the open path reads: converted, opened back
// and converted again under a name of its own, byte for byte the same code file.
TEST_F(CodeFileCheck, TheLargestProgramOfEachFamilyOpensBackToTheSameBytes)
{
    TMDIFrame& f = StartWith("Norvet");
    struct TLargest {
        const char* what;
        CByteArray file;
        std::size_t size;
    };
    // Each filled to its model's capacity: Lumivex 12 bytes a pair, Dravon 8 up to 64000 bytes of
    // program, JorvanD 4 up to 16264 bytes with its function area.
    const TLargest cases[] = {
        {"Norvet", CheckedFamilyCodeFile(NewNorvet(), 506, "I000", "Q000"), 2044},
        {"Lumivex-10", CheckedFamilyCodeFile(CheckedLumivex(CTesrin::Lumivex10), 399, "I", "Q", 4), 5222},
        {"Lumivex-40", CheckedFamilyCodeFile(CheckedLumivex(CTesrin::Lumivex40), 2599, "I", "Q"), 32158},
        {"Dravon", CheckedFamilyCodeFile(NewSorbel(), 7999, "I000", "Q000"), 64768},
        {"JorvanD", CheckedFamilyCodeFile(NewJorvanD(), 4036, "I", "Q"), 16384},
    };
    int n = 0;
    for (const TLargest& c : cases) {
        SCOPED_TRACE(c.what);
        // Checks that the sample really reaches the intended size; a smaller one would pass the
        // round trip without testing the capacity.
        EXPECT_EQ(c.file.size(), c.size);
        const std::string file = folder.File("large" + std::to_string(n++) + ".cod");
        WriteCheckedFile(file, c.file);
        ASSERT_TRUE(f.OpenCodeFile(file)) << (boxes.Count() ? boxes.Last().text : "");
        CLadder& opened = *Newest(f).GetLadder();
        EXPECT_FALSE(opened.HasConversionError());
        // `n` has already moved on, so the program read from large0.cod is written as again1. The
        // new name keeps the conversion from overwriting the file it was read from.
        opened.SetFilename(folder.File("again" + std::to_string(n) + ".ldr"));
        // Converted as the Convert command does (repeated outputs only warn).
        ASSERT_TRUE(opened.ConvertLadderToMnemonics(false));
        EXPECT_EQ(opened.GetErrorCount(), 0);
        long size = 0;
        ASSERT_TRUE(opened.CreateCodeFile(size, false));
        // The lookup ignores case because the extension may be written in capitals. Comparing
        // inside EXPECT_TRUE keeps a failure from printing tens of thousands of bytes.
        EXPECT_TRUE(ReadCheckedFile(FindFileIgnoringCase(opened.GetFilenameCode())) == c.file);
        opened.SetDirty(false);
        TComponent::Free(&Newest(f));
        Application()->ProcessReleases();
    }
}

// An upload takes another way in: the caller names the model and passes the bytes directly,
// without a file chosen by the user. Only the window opened at the start may remain after each
// refusal.
TEST_F(CodeFileCheck, ADamagedUploadIsRefusedNamingTheUploadedCodeFile)
{
    TMDIFrame& f = StartWith("Norvet");
    const CByteArray dravon = CheckedFamilyCodeFile(NewSorbel(), 10, "I000", "Q000");
    boxes.Answer(mrOk);
    EXPECT_FALSE(f.CreateLadderFromCode(NewSorbel(), kUploadDocumentFileName,
                                        CheckedCut(dravon, 1000)));
    EXPECT_EQ(f.LadderWindowCount(), 1);
    ASSERT_EQ(boxes.Count(), 1u);
    // The call is given the document's name, yet the box must name the uploaded code file in the
    // working folder.
    EXPECT_NE(boxes.Last().text.find(UploadWorkingFolder() + kUploadCodeFileName), std::string::npos)
        << boxes.Last().text;
    // Another family's image is no program of the model chosen.
    boxes.Answer(mrOk);
    // These bytes are a whole Dravon image, so they are refused only because the PLC passed in is
    // of another family.
    EXPECT_FALSE(f.CreateLadderFromCode(NewJorvanC(), kUploadDocumentFileName, dravon));
    EXPECT_EQ(f.LadderWindowCount(), 1);
    // The log was not cleared in between, so 2 means one box for each refusal.
    EXPECT_EQ(boxes.Count(), 2u);
}

// The station is written into the function area, carried through the code image and read back from
// the PLC of the opened program.
TEST_F(CodeFileCheck, KvxStationsUpTo255AreKeptWhenACodeFileOpens)
{
    TMDIFrame& f = StartWith("Norvet");
    // 31 and 32 lie on both sides of the upload dialog's limit for device numbers, and 255 is the
    // largest value an unsigned char holds.
    for (int station : {31, 32, 200, 255}) {
        SCOPED_TRACE(station);
        CLadder ladder(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
        ladder.SetPlc(NewJorvanC());
        ladder.InitializeFunctionAreaSettings();
        // The station goes into the function area settings before the image is built, since the
        // image is the only way it reaches the opened program.
        ladder.GetPlc()->SetFunctionAreaDeviceNumber(ladder.GetFunctionAreaSettingsData(),
                                                     static_cast<unsigned char>(station));
        auto* list = new CMnemonicList;
        list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "LOD", "I0", ' '));
        list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "OUT", "Q0", ' '));
        list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "END", "", ' '));
        ladder.ItemAt(0)->SetMnemonicList(std::unique_ptr<CMnemonicList>(list));
        ladder.AssignMachineCode(false);
        CByteArray image, tail;
        long size = 0;
        ASSERT_TRUE(ladder.BuildCodeImage(image, tail, size, false));
        image.resize(static_cast<std::size_t>(size), 0xFF);
        const std::string file = folder.File("station" + std::to_string(station) + ".cod");
        WriteCheckedFile(file, image);
        ASSERT_TRUE(f.OpenCodeFile(file));
        EXPECT_EQ(Newest(f).GetLadder()->GetPlc()->GetDeviceNumber(), station);
        Newest(f).GetLadder()->SetDirty(false);
        TComponent::Free(&Newest(f));
        Application()->ProcessReleases();
    }
}

} // namespace
