// A damaged code file is refused in the words of the family whose marks it carries: another
// family's bytes that happen to look like one weak mark (a model byte, a capacity byte) do not
// speak for it. A file that one family finds whole still opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "editor/code_file_open.h"
#include "editor_fixture.h"
#include "families/kvx/kvx_models.h"
#include "families/sorbel/sorbel.h"
#include "families/sorbel/sorbel_family.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "elements/mnemonic.h"
#include "ladder/rung.h"
#include "platform/system/modal_result.h"
#include "platform/ui/application.h"
#include "platform/ui/actions.h"
#include "platform/ui/dialogs.h"
#include "support/ui_recorder.h"

using editor_test::EditorTest;

namespace {

CByteArray ClaimsFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return CByteArray(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::map<std::string, CByteArray> ClaimsFolderBytes(const std::string& folder)
{
    std::map<std::string, CByteArray> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = ClaimsFileBytes(entry.path().string());
    return files;
}

// A converted Dravon program of `pairs` LOD/OUT pairs, as its code file is written.
CByteArray DravonCodeFile(int pairs)
{
    CLadder ladder(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
    ladder.SetPlc(NewSorbel());
    ladder.InitializeFunctionAreaSettings();
    auto* list = new CMnemonicList;
    for (int k = 0; k < pairs; ++k) {
        list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "LOD", "I000" + std::to_string(k % 8), ' '));
        list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "OUT", "Q000" + std::to_string(k % 8), ' '));
    }
    list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "END", "", ' '));
    ladder.ItemAt(0)->SetMnemonicList(std::unique_ptr<CMnemonicList>(list));
    ladder.AssignMachineCode(false);
    CByteArray image, tail;
    long size = 0;
    EXPECT_TRUE(ladder.BuildCodeImage(image, tail, size, false));
    image.resize(static_cast<std::size_t>(size), 0xFF);
    return image;
}

// A converted Kvx program filled up to 32768 bytes, its size and check value set as the line
// writes them.
CByteArray KvxCodeFile32768()
{
    CLadder ladder(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
    ladder.SetPlc(NewJorvanC());
    ladder.InitializeFunctionAreaSettings();
    auto* list = new CMnemonicList;
    for (int k = 0; k < 8; ++k) {
        list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "LOD", "I000" + std::to_string(k), ' '));
        list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "OUT", "Q000" + std::to_string(k), ' '));
    }
    list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "END", "", ' '));
    ladder.ItemAt(0)->SetMnemonicList(std::unique_ptr<CMnemonicList>(list));
    ladder.AssignMachineCode(false);
    CByteArray image, tail;
    long size = 0;
    EXPECT_TRUE(ladder.BuildCodeImage(image, tail, size, false));
    image.resize(32768, 0xFF);
    std::unique_ptr<CPlc> plc(NewJorvanC());
    CByteArray none;
    plc->SetCodeFileSize(image, 32768);
    plc->SetCrccOrSumcheckCode(image, none, 32768);
    return image;
}

// The image with its check values set again, as the family writes them.
CByteArray Sealed(CByteArray image)
{
    std::unique_ptr<CPlc> plc(NewSorbel());
    CByteArray none;
    plc->SetCrccOrSumcheckCode(image, none, static_cast<long>(image.size()));
    return image;
}

CByteArray With(CByteArray image, std::size_t at, std::vector<uint8_t> bytes)
{
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<long>(at));
    return image;
}

class CodeFileClaims : public EditorTest {
protected:
    void OpenThroughMenu(const std::string& name)
    {
        Recorder().AnswerDialog(TDialogKind::Open, [name](TCommonDialog& d) {
            static_cast<TOpenDialog&>(d).SetFileName(name);
            return true;
        });
        frame->FileOpenIt->Execute();
    }
};

TEST_F(CodeFileClaims, ADamagedFileIsRefusedByTheFamilyItsMarksName)
{
    StartWith("Norvet");
    const std::string dravonReason = LoadResString(9481);
    const std::string programCrc = FormatText(dravonReason.c_str(), LoadResString(9482).c_str());
    const std::string areaCrc = FormatText(dravonReason.c_str(), LoadResString(9483).c_str());
    const std::string notACodeFile = "' is not a code file of any PLC family";
    // A Dravon program of 2768 bytes whose code at byte 876 reads like a Lumivex-16 function
    // area (model byte 17, a program of 262144 bytes), and one of 32768 bytes, the size of the
    // largest Kvx file.
    const CByteArray lumivexLike = Sealed(With(DravonCodeFile(20), 876, {17, 0x00, 0x00, 0x04}));
    const CByteArray large = DravonCodeFile(3800);
    ASSERT_EQ(lumivexLike.size(), 2768u);
    ASSERT_EQ(large.size(), 32768u);
    const struct {
        const char* what;
        CByteArray image;
        std::string reason;   // empty: opens
    } cases[] = {
        {"the whole Dravon file that looks like a Lumivex-16 one", lumivexLike, ""},
        {"it with one program byte changed", With(lumivexLike, 2000, {0x5A}), programCrc},
        {"the Dravon file of 32768 bytes whose function-area check value reads 7F FE",
         With(large, 2, {0x7F, 0xFE}), areaCrc},
        {"it with a program byte changed as well", With(With(large, 2, {0x7F, 0xFE}), 20000, {0x01}), programCrc},
        // A damaged size field: the length and the program's check values still name the Dravon.
        {"the Dravon file of 2768 bytes whose size field reads 4660", With(lumivexLike, 8, {0x12, 0x34}),
         FormatText(LoadResString(9480).c_str(), 2768u, 0x1234u)},
        {"the Dravon file of 32768 bytes whose function-area check value reads 7F FE and size field 0",
         With(With(large, 2, {0x7F, 0xFE}), 8, {0x00, 0x00}), FormatText(LoadResString(9480).c_str(), 32768u, 0u)},
        // A Kvx file whose bytes 8-9 give its own length as a Dravon size field: the length is
        // one mark, not three, so the Kvx line's reason stands.
        {"a damaged Kvx file of 32768 bytes whose bytes 8-9 read 80 00", With(KvxCodeFile32768(), 8, {0x80, 0x00}),
         LoadResString(24600)},
        // Check values of bytes that are all 0 are 0 in every format: no mark of anyone's.
        {"2768 zero bytes", CByteArray(2768, 0), notACodeFile},
        {"32768 zero bytes", CByteArray(32768, 0), notACodeFile},
        {"508 zero bytes", CByteArray(508, 0), notACodeFile},
        {"2044 zero bytes", CByteArray(2044, 0), notACodeFile},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = folder.File("dravon" + std::to_string(n++) + ".cod");
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.image.data()), static_cast<std::streamsize>(c.image.size()));
        const int windows = frame->LadderWindowCount();
        const auto before = ClaimsFolderBytes(folder.Path());
        boxes.ClearLog();
        if (c.reason.empty()) {
            OpenThroughMenu(file);
            EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
            ASSERT_EQ(frame->LadderWindowCount(), windows + 1);
            CLadder& opened = *Child(windows)->GetLadder();
            EXPECT_EQ(&opened.GetPlc()->Family(), &kSorbelFamily);
            opened.SetDirty(false);
            TComponent::Free(Child(windows));
            Application()->ProcessReleases();
            continue;
        }
        boxes.Answer(mrOk);
        OpenThroughMenu(file);
        EXPECT_EQ(frame->LadderWindowCount(), windows);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Last().text.find(file), std::string::npos) << boxes.Last().text;
        EXPECT_NE(boxes.Last().text.find(c.reason), std::string::npos) << boxes.Last().text;
        EXPECT_TRUE(ClaimsFolderBytes(folder.Path()) == before);
    }
}

} // namespace
