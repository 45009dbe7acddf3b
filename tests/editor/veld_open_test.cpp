// VELD ladder files with their label files and Tamor system files opened by the user through File
// Open in the running main window: whole files open as Kvx programs of the model they name, with
// their tags; every cut and many changed bytes of small files open a window or are refused with one
// message naming the file, while a changed document stays open and untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/damaged_variants.h"
#include "import_open_support.h"
#include "elements/rung_element.h"
#include "families/kvx/kvx_models.h"
#include "families/kvx/veld_file_builder.h"
#include "foundation/frame_status.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"

using namespace editor_test;
using namespace veld_test;

namespace {

TBytes VeldLadder()
{
    TVeldFile f;
    f.Area(15, 0x80).Area(16, 5);   // a JorvanB
    f.Comment("fill tank")
        .Line({{0, Veld(kContact, 8, 0, 0x08)}, {1, Veld(kTimer, 1024 + 2, 50)}, {8, Veld(kOut, 256)}})
        .Line({{0, Veld(kContactNot, 9)}})
        .Line({{0, Veld(kContact, 10)}, {1, Veld(kCounter, 1105 + 45, 10)}})
        .Line({{0, Veld(kContact, 11)}})
        .Line({{0, Veld(kContact, 12)}})
        .Line({{0, Veld(kContact, 13)}, {1, Veld(kCompareEqual, 47, 3)}, {2, Veld(kCompareAtLeast, 47, 100)}})
        .Line({{0, Veld(kContact, 14)}, {1, Veld(kShift, 1154 + 3, 0)}})
        .Line({{0, Veld(kContact, 15)}})
        .Line({{0, Veld(kContact, 16)}})
        .Line({{0, Veld(kContact, 17)}, {8, Veld(kSet, 512 + 9)}});
    return f.Bytes();
}

TBytes VeldLabels()
{
    TLabFile l;
    l.Range(TLabFile::Inputs, 0, 1).Range(TLabFile::Outputs, 2, 2).Range(TLabFile::Timers, 3, 3)
        .Record(8, "FILL VALVE").Record(9, std::string("ABCDE\x82\xA0xyz", 10)).Record(0, "PUMP").Record(2, "DELAY");
    return l.Bytes();
}

TBytes TamorSystem()
{
    TTamorFile f;
    f.Comment("tamor")
        .Line({{0, TVeldCell{static_cast<uint16_t>(14 << 10 | 0x05), 0, 0x08}}, {8, TVeldCell{static_cast<uint16_t>(23 << 10), 0, 0}}})
        .Line({{0, TVeldCell{static_cast<uint16_t>(14 << 10 | 0x06), 0, 0}}})
        .Line({{0, TVeldCell{static_cast<uint16_t>(14 << 10 | 0x07), 0, 0}}, {7, TVeldCell{0x0400, 0, 0}}, {8, TVeldCell{0x7100, 904, 0}}});
    return f.Bytes();
}

class VeldOpen : public ImportOpenTest {
protected:
    static bool Holds(const CLadder& doc, int coilType, const std::string& operand)
    {
        for (int r = 0; r < doc.GetItemsInContainer(); ++r) {
            const CRung& rung = *doc.GetRung(static_cast<unsigned short>(r));
            for (int i = 0; i < rung.GetItemsInContainer(); ++i)
                if (rung[i]->GetCoilType() == coilType && (operand.empty() || rung[i]->GetOperand(0) == operand))
                    return true;
        }
        return false;
    }
    std::vector<std::string> statuses;
};

} // namespace

TEST_F(VeldOpen, WholeFilesOpenAsKvxProgramsWithTheirTags)
{
    TMDIFrame& f = StartWith("Norvet");
    SetFrameStatusHandler([&](const std::string& text) {
        statuses.push_back(text);
        f.SetStatusText(text);
    });
    TTempFolder::WriteBytes(folder.File("tank.ldr"), VeldLadder());
    TTempFolder::WriteBytes(folder.File("tank.lab"), VeldLabels());
    ASSERT_TRUE(OpenThroughFileOpen(f, folder.File("tank.ldr")));
    EXPECT_EQ(0u, boxes.Count());
    CLadder& doc = *Child(1)->GetLadder();
    EXPECT_NE(nullptr, dynamic_cast<CJorvanB*>(doc.GetPlc()));
    EXPECT_EQ(lftVeld, doc.GetOriginalFileFormat());
    ASSERT_NE(nullptr, doc.GetSymbolTable()->Find("I0010"));
    EXPECT_EQ("FILL V\r\nALVE", doc.GetSymbolTable()->Find("I0010")->GetComment());
    EXPECT_EQ("DELAY", doc.GetSymbolTable()->Find("T002")->GetComment());
    EXPECT_EQ("fill tank\r\n", doc.GetRung(0)->GetRungComment().GetText());
    // The window's rungs show the operands by their tags.
    EXPECT_TRUE(Holds(doc, 1001, "I0010"));
    EXPECT_TRUE(Holds(doc, 1019, "T002"));
    EXPECT_TRUE(Holds(doc, 1033, "C045"));
    EXPECT_TRUE(Holds(doc, 1024, "R003"));
    EXPECT_TRUE(Holds(doc, 1141, ""));   // the function cells became a JCMP
    EXPECT_FALSE(Holds(doc, 1030, ""));
    auto shown = [&](const std::string& text) {
        return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
    };
    EXPECT_TRUE(shown("Reading rung 1 ..."));
    EXPECT_TRUE(shown("Cleaning up VELD ladder file ..."));
    EXPECT_TRUE(shown("Recalculating rung start pixels ..."));
    EXPECT_TRUE(shown("Finished reading VELD ladder file '" + doc.GetFilename() + "' ..."))
        << ::testing::PrintToString(statuses);

    // A Tamor system file is always a Pellic program and brings no labels.
    TTempFolder::WriteBytes(folder.File("press.sys"), TamorSystem());
    TTempFolder::WriteBytes(folder.File("press.LAB"), VeldLabels());
    ASSERT_TRUE(OpenThroughFileOpen(f, folder.File("press.sys")));
    EXPECT_EQ(0u, boxes.Count());
    CLadder& tamor = *Child(2)->GetLadder();
    EXPECT_NE(nullptr, dynamic_cast<CPellic*>(tamor.GetPlc()));
    EXPECT_EQ(0u, tamor.GetSymbolTable()->Count());
    EXPECT_TRUE(Holds(tamor, 1001, "I0005"));
    SetFrameStatusHandler([&](const std::string& text) { f.SetStatusText(text); });
}

// The line records of kinds the reader does not know (0x50 to 0x7F) are skipped, not taken for a
// file of another format: the file opens with the lines around them.
TEST_F(VeldOpen, LineRecordsOfKindsItDoesNotKnowAreSkipped)
{
    TMDIFrame& f = StartWith("Norvet");
    int n = 0;
    for (uint8_t mark : {0x50, 0x6F, 0x70, 0x7F}) {
        SCOPED_TRACE(int(mark));
        TVeldFile veld;
        veld.Area(15, 0x80).Area(16, 5);
        veld.Line({{0, Veld(kContact, 8)}, {8, Veld(kOut, 256)}})
            .Line({{0, Veld(kContact, 9)}, {8, Veld(kOut, 257)}}, mark)
            .Line({{0, Veld(kContact, 10)}, {8, Veld(kOut, 258)}});
        const std::string file = folder.File("odd" + std::to_string(n++) + ".ldr");
        TTempFolder::WriteBytes(file, veld.Bytes());
        const int windows = f.LadderWindowCount();
        ASSERT_TRUE(OpenThroughFileOpen(f, file));
        EXPECT_EQ(0u, boxes.Count()) << boxes.Last().text;
        ASSERT_EQ(f.LadderWindowCount(), windows + 1);
        CLadder& doc = *Child(windows)->GetLadder();
        EXPECT_EQ(lftVeld, doc.GetOriginalFileFormat());
        EXPECT_TRUE(Holds(doc, 1001, "I0010"));
        EXPECT_TRUE(Holds(doc, 1001, "I0012"));
        EXPECT_FALSE(Holds(doc, 1001, "I0011"));
    }
}

namespace {
class VeldDamagedOpen : public VeldOpen, public ::testing::WithParamInterface<int> {};
} // namespace

TEST_P(VeldDamagedOpen, EveryCutOrChangedFileOpensOrIsRefusedLeavingTheChangedDocument)
{
    const std::vector<uint16_t> kExtremes = {0, 1, 4, 10, 0x7F, 0x80, 0xFF, 0x7001, 0x7FFF, 0x8000, 0xFFFF};
    OpenEveryDamagedCopy(
        {{"veld.ldr", VeldLadder(), false}, {"tamor.sys", TamorSystem(), false}, {"lab.ldr", VeldLadder(), true}},
        VeldLabels(), [&](const TBytes& whole, std::mt19937& random) { return DamagedVariants(whole, kExtremes, random); },
        GetParam(), kDamagedSlices);
}

INSTANTIATE_TEST_SUITE_P(Slow, VeldDamagedOpen, ::testing::Range(0, kDamagedSlices));
