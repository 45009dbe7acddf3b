// OSTRA ladder files and their label files opened by the user through File Open in the running
// main window: whole files open with their tags and convert; every cut and many changed bytes of
// small files open a window or are refused with one message naming the file, while a changed
// document stays open and untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/damaged_variants.h"
#include "import_open_support.h"
#include "elements/rung_element.h"
#include "families/norvet/norvet_models.h"
#include "families/norvet/ostra_file_builder.h"
#include "foundation/frame_status.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/system/file.h"

// No single allocation of this program may exceed 64 MiB: a reader that believed a count from a
// damaged file before checking it would ask for more.
extern "C" const char* __asan_default_options() { return "max_allocation_size=67108864"; }

using namespace editor_test;
using namespace ostra_test;

namespace {

TOstraCell Contact(uint16_t input) { return Cell(2, KindCode(1), input); }
TOstraCell Output(uint16_t output) { return Cell(3, KindCode(3), output); }

// A line: the cells given and horizontal lines (kind 15) in the columns from..to.
std::vector<std::pair<int, TOstraCell>> Wired(std::vector<std::pair<int, TOstraCell>> cells, int from, int to)
{
    for (int c = from; c <= to; ++c)
        cells.push_back({c, Cell(0, KindCode(15))});
    return cells;
}

TBytes Ostra100()
{
    TOstraFile f(false);
    f.Comment("start pump")
        .Line(Wired({{0, Contact(0)}, {1, Cell(19, KindCode(18, 5), 30)}, {8, Output(0)}}, 2, 7))
        .Line(Wired({{0, Cell(2, static_cast<uint16_t>(KindCode(1) | 0x8000), 1)}, {8, Output(1)}}, 1, 7))
        .Line({{0, Contact(2)}})
        .Line(Wired({{0, Contact(3)}, {1, Cell(19, KindCode(21, 4), 10)}, {8, Output(2)}}, 2, 7))
        .Line({{0, Contact(4)}});
    return f.Bytes();
}

TBytes Ostra200(bool halvic)
{
    TOstraFile f(true);
    if (halvic)
        f.functionArea[2] = 1;
    f.Line({{0, Contact(0)}, {1, Cell(19, KindCode(73), 3)}, {2, Cell(19, 0, 0x1203)}, {3, Cell(7, 0, 100)}})
        .Comment("0002")
        .Line({{0, Contact(1)}, {1, Cell(0, static_cast<uint16_t>(KindCode(28) | 0x8000))}, {2, Cell(19, 0, 258)},
               {3, Cell(7, 0, 10)}},
              9)
        .Line({{0, Contact(1)}, {1, Cell(0, KindCode(28))}, {2, Cell(19, 0, 3)}, {3, Cell(7, 0, 11)}}, 9);
    f.TxdRxdBlock(3, {{0, 1, {0, 0x11}}, {1, 2, {0, 'O', 0, 'K'}}});
    f.MacroBlock(2, {{0, 2, {}}, {1, 1, {}}});
    return f.Bytes();
}

TBytes Labels()
{
    TLabelFile l;
    l.Add(TLabelFile::Inputs, 0, "START BUTTON").Add(TLabelFile::Outputs, 0, "PUMP").Add(TLabelFile::Timers, 5, "DELAY");
    return l.Bytes();
}

class OstraOpen : public ImportOpenTest {
protected:
    std::vector<std::string> statuses;
};

} // namespace

TEST_F(OstraOpen, WholeFilesOpenWithTheirTagsAndConvert)
{
    TMDIFrame& f = StartWith("Norvet");
    SetFrameStatusHandler([&](const std::string& text) {
        statuses.push_back(text);
        f.SetStatusText(text);
    });

    // Version 1.00 with its label file, whose extension is written in lower case.
    TTempFolder::WriteBytes(folder.File("line1.ldr"), Ostra100());
    TTempFolder::WriteBytes(folder.File("line1.lab"), Labels());
    ASSERT_TRUE(OpenThroughFileOpen(f, folder.File("line1.ldr")));
    EXPECT_EQ(0u, boxes.Count());
    CLadder& first = *Child(1)->GetLadder();
    EXPECT_NE(nullptr, dynamic_cast<CNorvet*>(first.GetPlc()));
    ASSERT_NE(nullptr, first.GetSymbolTable()->Find("I0000"));
    EXPECT_EQ("START \r\nBUTTON\r\n", first.GetSymbolTable()->Find("I0000")->GetComment());
    EXPECT_NE(nullptr, first.GetSymbolTable()->Find("T005"));
    EXPECT_EQ(3, first.GetItemsInContainer());
    EXPECT_EQ("start pump\r\n", first.GetRung(0)->GetRungComment().GetText());
    EXPECT_TRUE(first.ConvertLadderToMnemonics(false));
    for (int r = 0; r < first.GetItemsInContainer(); ++r)
        for (std::size_t e = 0; e < first.GetRung(static_cast<unsigned short>(r))->GetErrorList()->Count(); ++e)
            ADD_FAILURE() << "rung " << r << ": " << (*first.GetRung(static_cast<unsigned short>(r))->GetErrorList())[e].GetText();
    auto shown = [&](const std::string& text) {
        return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
    };
    EXPECT_TRUE(shown("Reading rung 1 ..."));
    EXPECT_TRUE(shown("Cleaning up OSTRA ladder file ..."));
    EXPECT_TRUE(shown("Recalculating rung start pixels ..."));
    EXPECT_TRUE(shown("Finished reading OSTRA ladder file '" + first.GetFilename() + "' ..."))
        << ::testing::PrintToString(statuses);

    // Version 2.00 of a Halvic: told by its function area; no clean-up texts.
    statuses.clear();
    TTempFolder::WriteBytes(folder.File("line2.ldr"), Ostra200(true));
    ASSERT_TRUE(OpenThroughFileOpen(f, folder.File("line2.ldr")));
    EXPECT_EQ(0u, boxes.Count());
    CLadder& second = *Child(2)->GetLadder();
    EXPECT_NE(nullptr, dynamic_cast<CHalvic*>(second.GetPlc()));
    EXPECT_FALSE(shown("Cleaning up OSTRA ladder file ..."));
    EXPECT_FALSE(shown("Recalculating rung start pixels ..."));
    bool txd = false, macro = false;
    for (int r = 0; r < second.GetItemsInContainer(); ++r) {
        const CRung& rung = *second.GetRung(static_cast<unsigned short>(r));
        for (int i = 0; i < rung.GetItemsInContainer(); ++i) {
            txd = txd || (rung[i]->GetCoilType() == 1090 && rung[i]->GetCommunicationData(1) == "\"OK\"");
            macro = macro || (rung[i]->GetCoilType() == 1050 && rung[i]->GetOperand(1) == "003");
        }
    }
    EXPECT_TRUE(txd);
    EXPECT_TRUE(macro);

    // A symbol file of our own beside it wins over the label file.
    TTempFolder::WriteBytes(folder.File("line3.ldr"), Ostra100());
    TTempFolder::WriteBytes(folder.File("line3.LAB"), Labels());
    {
        CSymbolTable own;
        own.Add("FEED", "feeder", "I0000");
        TFile sym(folder.File("line3.SYM"), fmCreate);
        ASSERT_TRUE(own.WriteStream(sym));
    }
    ASSERT_TRUE(OpenThroughFileOpen(f, folder.File("line3.ldr")));
    CLadder& third = *Child(3)->GetLadder();
    EXPECT_NE(nullptr, third.GetSymbolTable()->Find("FEED"));
    EXPECT_EQ(nullptr, third.GetSymbolTable()->Find("T005"));
    EXPECT_EQ(0u, boxes.Count());
    SetFrameStatusHandler([&](const std::string& text) { f.SetStatusText(text); });
}

namespace {
class OstraDamagedOpen : public OstraOpen, public ::testing::WithParamInterface<int> {};
} // namespace

TEST_P(OstraDamagedOpen, EveryCutOrChangedFileOpensOrIsRefusedLeavingTheChangedDocument)
{
    const std::vector<uint16_t> kExtremes = {0, 1, 9, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF};
    OpenEveryDamagedCopy(
        {{"v1.ldr", Ostra100(), false}, {"v2.ldr", Ostra200(false), false}, {"lab.ldr", Ostra100(), true}}, Labels(),
        [&](const TBytes& whole, std::mt19937& random) { return DamagedVariants(whole, kExtremes, random, 700, 400, 13); },
        GetParam(), kDamagedSlices);
}

INSTANTIATE_TEST_SUITE_P(Slow, OstraDamagedOpen, ::testing::Range(0, kDamagedSlices));
