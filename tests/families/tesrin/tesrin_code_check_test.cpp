// Lumivex code files past the Norvet series' largest image: their check value covers the whole
// code, and an image is taken as a Lumivex one, whole, only when its own fields and checks agree.
#include <gtest/gtest.h>

#include "elements/mnemonic.h"
#include "families/plc_factory.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "tesrin_test_support.h"

namespace {

// `rungs` rungs of "LOD I(k%8)" and "OUT Q(k%8)" (k%4 on the smallest model), the last with END behind it, converted into a
// code file of the model.
CByteArray LumivexCheckProgramFile(unsigned char model, int rungs)
{
    CLadder ladder(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
    ladder.SetPlc(Lumivex(model));
    ladder.InitializeFunctionAreaSettings();
    // The smallest model has fewer inputs and outputs.
    const int points = model == CTesrin::Lumivex10 ? 4 : 8;
    for (int k = 0; k < rungs; ++k) {
        if (k > 0)
            ladder.AppendRung();
        auto* list = new CMnemonicList;
        list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "LOD", "I" + std::to_string(k % points), ' '));
        list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "OUT", "Q" + std::to_string(k % points), ' '));
        if (k + 1 == rungs)
            list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "END", "", ' '));
        ladder.ItemAt(k)->SetMnemonicList(std::unique_ptr<CMnemonicList>(list));
    }
    ladder.AssignMachineCode(false);
    for (int r = 0; r < ladder.GetItemsInContainer(); ++r)
        EXPECT_TRUE(ladder.ItemAt(r)->GetErrorList()->IsEmpty()) << "rung " << r;
    CByteArray image, tail;
    long size = 0;
    EXPECT_TRUE(ladder.BuildCodeImage(image, tail, size, false));
    image.insert(image.end(), tail.begin(), tail.end());
    image.resize(static_cast<std::size_t>(size), 0xFF);
    return image;
}

TEST(TesrinCodeCheck, CheckValueOfAProgramPastTheNorvetImageCoversItAll)
{
    // Worked out from the check value's definition over bytes 876 to 2769.
    const CByteArray file = LumivexCheckProgramFile(CTesrin::Lumivex24, 150);
    ASSERT_EQ(file.size(), 2770u);
    EXPECT_EQ(file[874], 0xD5);
    EXPECT_EQ(file[875], 0xC5);
    const TCodeImageProbe probe = ProbeLumivexCodeImage(file);
    EXPECT_EQ(probe.verdict, TCodeImageVerdict::Whole) << probe.problem;
    EXPECT_EQ(probe.model, LumivexSubModelName(CTesrin::Lumivex24));
}

// Every model just past 2044 bytes and at its largest program: whole as written, damaged when a
// byte past 2043 (at 2100, at the end) or of the sum-check table changes, or the file is cut.
TEST(TesrinCodeCheck, EveryModelIsWholeAtEverySizeAndEveryDamageIsFound)
{
    const unsigned char models[] = {CTesrin::Lumivex10, CTesrin::Lumivex16, CTesrin::Lumivex20Tr,
                                    CTesrin::Lumivex24, CTesrin::Lumivex40, CTesrin::Lumivex20Ry};
    for (unsigned char model : models) {
        auto plc = Lumivex(model);
        const long frame = plc->GetTotalCodeSize(0);
        // 12 bytes a rung, 2 for END.
        const int pastNorvet = static_cast<int>((2044 - frame) / 12 + 6);
        const int largest = static_cast<int>((plc->GetMaximumCodeFileSizeInByte() - frame - 2) / 12);
        for (int rungs : {pastNorvet, largest}) {
            SCOPED_TRACE(std::to_string(model) + " with " + std::to_string(rungs) + " rungs");
            const CByteArray file = LumivexCheckProgramFile(model, rungs);
            ASSERT_GT(file.size(), 2100u);
            if (rungs == largest) {
                EXPECT_GT(static_cast<long>(file.size()) + 12, plc->GetMaximumCodeFileSizeInByte());
            }
            const TCodeImageProbe whole = ProbeLumivexCodeImage(file);
            ASSERT_EQ(whole.verdict, TCodeImageVerdict::Whole) << whole.problem;
            EXPECT_EQ(whole.model, LumivexSubModelName(model));
            auto reader = Lumivex(CTesrin::Lumivex24);
            CByteArray copy = file;
            EXPECT_TRUE(reader->CheckCodFile(static_cast<long>(copy.size()), copy));

            const std::size_t header = model == CTesrin::Lumivex10 ? 338 : 874;
            struct TDamage {
                const char* what;
                std::size_t at;
                int message;
            };
            const TDamage damages[] = {
                {"byte 2100", 2100, 24595},
                {"the last byte", file.size() - 1, 24595},
                {"a sum-check byte", header - 16 + 3, 24596},
            };
            for (const TDamage& d : damages) {
                CByteArray bad = file;
                bad[d.at] ^= 0x40;
                const TCodeImageProbe probe = ProbeLumivexCodeImage(bad);
                EXPECT_EQ(probe.verdict, TCodeImageVerdict::Damaged) << d.what;
                EXPECT_EQ(probe.problem, LoadResString(d.message)) << d.what;
                CByteArray checked = bad;
                if (d.message == 24595) {
                    EXPECT_FALSE(reader->CheckCodFile(static_cast<long>(checked.size()), checked)) << d.what;
                }
            }
            const CByteArray cut(file.begin(), file.begin() + 2000);
            const TCodeImageProbe probe = ProbeLumivexCodeImage(cut);
            EXPECT_EQ(probe.verdict, TCodeImageVerdict::Damaged);
            EXPECT_NE(probe.problem.find(LumivexSubModelName(model)), std::string::npos) << probe.problem;
        }
    }
}

// The code-file type detection of every family (as File Open asks it) takes a Lumivex image as the
// model the family's code-file check sets from it; an image whose check value that check refuses
// is refused for its check value.
TEST(TesrinCodeCheck, TheCodeFileTypeDetectionNamesTheModelTheFamilysCheckSets)
{
    for (unsigned char model : {CTesrin::Lumivex10, CTesrin::Lumivex16, CTesrin::Lumivex20Tr, CTesrin::Lumivex24,
                                CTesrin::Lumivex40, CTesrin::Lumivex20Ry}) {
        SCOPED_TRACE(static_cast<int>(model));
        const CByteArray file = LumivexCheckProgramFile(model, 12);
        auto checker = Lumivex(CTesrin::Lumivex24);
        CByteArray copy = file;
        ASSERT_TRUE(checker->CheckCodFile(static_cast<long>(copy.size()), copy));
        EXPECT_EQ(checker->GetPLCExtensionType(), model);
        const TCodeImageProbe found = IdentifyCodeImage(file);
        EXPECT_EQ(found.verdict, TCodeImageVerdict::Whole) << found.problem;
        EXPECT_EQ(found.model, CTesrin::GetLumivexTypeName(checker->GetPLCExtensionType()));

        CByteArray bad = file;
        bad[bad.size() - 1] ^= 0x40;
        copy = bad;
        EXPECT_FALSE(checker->CheckCodFile(static_cast<long>(copy.size()), copy));
        const TCodeImageProbe refused = IdentifyCodeImage(bad);
        EXPECT_EQ(refused.verdict, TCodeImageVerdict::Damaged);
        EXPECT_EQ(refused.problem, LoadResString(24595));
    }
}

TEST(TesrinCodeCheck, ImagesWithoutALumivexModelAndSizeAreNotLumivex)
{
    const CByteArray file = LumivexCheckProgramFile(CTesrin::Lumivex40, 10);
    CByteArray noModel = file;
    noModel[876] = 21;   // no model has this byte
    CByteArray otherFamily(2768, 0xFF);
    const CByteArray cases[] = {CByteArray(), CByteArray(967, 0), noModel, otherFamily};
    for (const CByteArray& image : cases)
        EXPECT_EQ(ProbeLumivexCodeImage(image).verdict, TCodeImageVerdict::NotMine) << image.size();
}

// Every path that sets the model (a file's byte, another family's extension byte, the PLC's reply)
// leaves the object on one of the six models.
TEST(TesrinCodeCheck, AnyModelByteBecomesOneOfTheSixModels)
{
    const struct {
        unsigned char byte, model;
    } cases[] = {{16, 16}, {17, 17}, {18, 18}, {19, 19}, {20, 20}, {22, 22}, {0, 16}, {4, 20},
                 {5, 19}, {21, 19}, {23, 19}, {0xFF, 19}};
    for (const auto& c : cases) {
        auto plc = Lumivex(c.byte);
        EXPECT_EQ(plc->GetPLCExtensionType(), c.model) << int(c.byte);
    }
}

} // namespace
