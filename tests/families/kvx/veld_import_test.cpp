// VELD ladder files with their ".LAB" label files and Tamor system files read into a Kvx document:
// the operand addresses, the cells of each element kind, rung starts and joins, vertical links,
// function cells, labels, and damaged files refused with the document left as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "elements/rung_element.h"
#include "families/plc_factory.h"
#include "families/kvx/kvx_models.h"
#include "families/kvx/veld_format.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/system/message_box.h"
#include "platform/system/modal_result.h"
#include "support/temp_folder.h"
#include "veld_file_builder.h"
#include "support/scripted_message_boxes.h"

using namespace veld_test;

namespace {

class VeldImport : public ::testing::Test {
protected:
    std::unique_ptr<CLadder> NewDocument(std::unique_ptr<CKvxSeriesPlc> plc = nullptr)
    {
        auto doc = std::make_unique<CLadder>(std::make_unique<CRungParameters>(folder.File("test.ini")));
        if (!plc)
            plc = NewJorvanC();
        doc->SetPlc(std::move(plc));
        doc->InitializeFunctionAreaSettings();
        return doc;
    }
    // Opens the bytes as a file of the kind; null (with the one message kept) when refused.
    std::unique_ptr<CLadder> Open(const TBytes& bytes, int kind = lftVeld, const std::string& name = "plant.ldr")
    {
        TTempFolder::WriteBytes(folder.File(name), bytes);
        auto doc = NewDocument(kind == lftTamorSys ? NewPellic() : nullptr);
        boxes.Answer(mrOk).Answer(mrOk);
        boxes.ClearLog();
        if (!doc->ReadLadderFile(kind, folder.File(name)))
            return nullptr;
        return doc;
    }
    // Every element of a rung but the rails and horizontal lines: "coil@x,y:operands".
    static std::vector<std::string> Elements(const CRung& rung)
    {
        std::vector<std::string> out;
        for (int i = 0; i < rung.GetItemsInContainer(); ++i) {
            const CRungElement& e = *rung[i];
            if (e.GetCoilType() == 1036 || e.GetCoilType() == 1037 || e.GetCoilType() == 1016)
                continue;
            std::string text = std::to_string(e.GetCoilType()) + "@" + std::to_string(e.GetInPos(0).x) + "," +
                               std::to_string(e.GetInPos(0).y);
            for (int n = 0; n < e.nOperands(); ++n)
                text += (n ? "," : ":") + e.GetOperand(n);
            out.push_back(text);
        }
        return out;
    }
    static std::vector<std::vector<std::string>> All(const CLadder& doc)
    {
        std::vector<std::vector<std::string>> rungs;
        for (int r = 0; r < doc.GetItemsInContainer(); ++r)
            rungs.push_back(Elements(*doc.GetRung(static_cast<unsigned short>(r))));
        return rungs;
    }
    std::string Message() const { return boxes.Count() ? boxes.Log()[0].text : std::string(); }

    TTempFolder folder;
    TScriptedMessageBoxes boxes;
};

TVeldCell Out(unsigned address) { return Veld(kOut, address); }

} // namespace

TEST_F(VeldImport, AddressTableAtBothEndsOfEveryRow)
{
    const struct {
        unsigned address, bank;
        unsigned char type;
        int number;
    } cases[] = {
        {0, 0, 2, 0},          {127, 0, 2, 157},      {128, 0, 2, 160},      {255, 0, 2, 317},
        {0, 1, 2, 320},        {255, 1, 2, 637},      {256, 0, 3, 0},        {383, 0, 3, 157},
        {384, 0, 3, 160},      {511, 1, 3, 637},      {512, 0, 4, 0},        {639, 0, 4, 157},
        {768, 0, 4, 160},      {879, 0, 4, 297},      {992, 0, 4, 300},      {1007, 0, 4, 317},
        {640, 0, 4, 320},      {767, 0, 4, 477},      {880, 0, 4, 480},      {991, 0, 4, 617},
        {1008, 0, 4, 620},     {1023, 0, 4, 637},     {512, 1, 4, 640},      {767, 1, 4, 957},
        {512, 2, 4, 960},      {767, 2, 4, 1277},     {512, 3, 4, 1280},     {543, 3, 4, 1317},
        {544, 3, 4, 1320},     {639, 3, 4, 1437},     {640, 3, 4, 1440},     {767, 3, 4, 1597},
        {512, 4, 4, 1600},     {767, 4, 4, 1917},     {512, 5, 4, 1920},     {767, 5, 4, 2237},
        {512, 6, 4, 2240},     {767, 6, 4, 2557},     {1024, 0, 6, 0},       {1103, 0, 6, 79},
        {1103, 1, 6, 159},     {1024, 2, 6, 160},     {1024, 3, 6, 240},     {1039, 3, 6, 255},
        {1105, 0, 7, 0},       {1151, 0, 7, 46},      {1152, 0, 7, 47},      {1105, 1, 7, 48},
        {1152, 1, 7, 95},      {1111, 2, 7, 102},     {1112, 2, 7, 103},     {1152, 2, 7, 143},
        {1105, 3, 7, 144},     {1152, 4, 7, 239},     {1105, 5, 7, 240},     {1120, 5, 7, 255},
        {1154, 0, 9, 0},       {1281, 0, 9, 127},     {1154, 1, 9, 128},     {1249, 1, 9, 223},
        {1283, 0, 8, 0},       {1382, 0, 8, 99},      {1383, 0, 8, 100},     {1538, 0, 8, 255},
        {1539, 0, 8, 256},     {1682, 0, 8, 399},     {1283, 1, 8, 400},     {1682, 1, 8, 799},
        {1482, 2, 8, 999},     {1483, 2, 8, 1000},    {1682, 2, 8, 1199},    {1283, 3, 8, 1200},
        {1283, 4, 8, 1600},    {1682, 5, 8, 2399},    {1682, 6, 8, 2799},    {1283, 7, 8, 2800},
        {1482, 7, 8, 2999},    {1483, 7, 8, 3000},    {1554, 7, 8, 3071},    {1683, 0, 0, 0},
        {1764, 0, 0, 1},
    };
    for (const auto& c : cases) {
        veld::TOperand operand;
        EXPECT_EQ(c.type, veld::LookupVeldAddress(c.address, c.bank, operand)) << c.address << "/" << c.bank;
        EXPECT_EQ(c.type, operand.type) << c.address << "/" << c.bank;
        EXPECT_EQ(c.number, operand.number) << c.address << "/" << c.bank;
    }
    // Gaps between the rows and banks without a row have no operand.
    for (const auto& [address, bank] : std::vector<std::pair<unsigned, unsigned>>{
             {1104, 0}, {1153, 0}, {1282, 0}, {1765, 0}, {2047, 0}, {256, 2}, {1040, 3}, {1121, 5}, {1555, 7},
             {0, 15}}) {
        veld::TOperand operand{7, 9};
        EXPECT_EQ(-1, veld::LookupVeldAddress(address, bank, operand)) << address << "/" << bank;
        EXPECT_EQ(0, operand.type);
        EXPECT_EQ(0, operand.number);
    }
}

TEST_F(VeldImport, CellsBecomeTheElementsOfTheirKinds)
{
    struct TCase {
        const char* what;
        TLine line;
        std::vector<std::string> elements;   // of the first rung
    };
    const TCase cases[] = {
        {"contact on I10, shown by its text", {{0, Veld(kContact, 8)}, {8, Out(256)}}, {"1001@0,0:I0010", "1003@8,0:Q0000"}},
        {"contact in bank 1 and an address in no row",
         {{0, Veld(kContactNot, 8, 0, 0x10)}, {1, Veld(kContact, 1104)}, {8, Veld(kSet, 512)}},
         {"1002@0,0:I0330", "1001@1,0:???", "1008@8,0:M0000"}},
        {"F247 of a file register", {{0, Veld(kContact, 0)}, {1, Veld(kCompareAtLeast, 47, 0x4046)}},
         {"1001@0,0:I0000", "1031@1,0:F0070"}},
        {"F247 of a number", {{0, Veld(kContact, 0)}, {1, Veld(kCompareAtLeast, 47, 100)}}, {"1001@0,0:I0000", "1031@1,0:100"}},
        {"F147 of a signed word", {{0, Veld(kContact, 0)}, {1, Veld(kCompareEqual, 47, 0xFFFE)}},
         {"1001@0,0:I0000", "1030@1,0:-2"}},
        {"compare of a counter", {{0, Veld(kCompareEqual, 12, 500)}, {8, Out(257)}}, {"1026@0,0:C012,500", "1003@8,0:Q0001"}},
        {"timer", {{0, Veld(kContact, 1)}, {1, Veld(kTimer, 1024 + 5, 30)}}, {"1001@0,0:I0001", "1019@1,0:T005,30"}},
        {"blank, 1049 and kinds 26-30 make nothing", {{0, Veld(kContact, 1)}, {1, Veld(26, 0)}, {2, Veld(10, 0)}, {8, Out(256)}},
         {"1001@0,0:I0001", "1003@8,0:Q0000"}},
    };
    for (const auto& c : cases) {
        TVeldFile f;
        f.Line(c.line);
        auto doc = Open(f.Bytes());
        ASSERT_TRUE(doc) << c.what << ": " << Message();
        ASSERT_GE(doc->GetItemsInContainer(), 1) << c.what;
        EXPECT_EQ(c.elements, Elements(*doc->GetRung(0))) << c.what;
    }
}

TEST_F(VeldImport, FileOfOnlyAHeaderSetsTheFunctionAreaAndMakesNoRung)
{
    TVeldFile f;
    f.Area(2, 0x3F).Area(15, 0x80).Area(16, 4).Area(60, 0x11).Area(115, 0x22);
    const TBytes bytes = f.Bytes();
    ASSERT_EQ(200u, bytes.size());
    TTempFolder::WriteBytes(folder.File("head.ldr"), bytes);
    EXPECT_EQ(lftVeld, DetermineFileFormat(folder.File("head.ldr")));
    EXPECT_EQ("Pellic", GetPlcTypeFromFile(lftVeld, folder.File("head.ldr")));
    auto doc = Open(bytes, lftVeld, "head.ldr");
    ASSERT_TRUE(doc) << Message();
    // No rung of its own: the document's one empty rung, as every document has.
    ASSERT_EQ(1, doc->GetItemsInContainer());
    EXPECT_TRUE(Elements(*doc->GetRung(0)).empty());
    const CByteArray& area = *doc->GetFunctionAreaSettingsData();
    EXPECT_EQ(0x3F, area[2]);
    EXPECT_EQ(0x80, area[15]);
    EXPECT_EQ(4, area[16]);
    EXPECT_EQ(0x11, area[60]);
    EXPECT_EQ(0x22, area[115]);
    EXPECT_EQ(0u, boxes.Count());
    // No label file beside it: no symbols and no word about it.
    EXPECT_EQ(0u, doc->GetSymbolTable()->Count());
}

TEST_F(VeldImport, RungStartsJoinsCommentsAndVerticalLinks)
{
    TVeldFile f;
    f.Comment("start pump")
        .Comment(std::string(60, 'x'), 63)   // cut to 48
        .Comment("kind 0x20", -1, 0x20)
        // Flag 0x08 links down to the next line, which joins the rung.
        .Line({{0, Veld(kContact, 0, 0, 0x08)}, {8, Out(256)}})
        .Line({{0, Veld(kContact, 1, 0, 0x02)}})
        .Line({}, 0x50)   // an unknown record kind is skipped
        // Column 8's flag 0x08 neither adds a line nor keeps the rung open.
        .Line({{0, Veld(kContact, 2)}, {8, Veld(kOut, 257, 0, 0x08)}})
        // A CDP (counter 45) joins the next two rung starts.
        .Line({{0, Veld(kContact, 3)}, {1, Veld(kCounter, 1105 + 45, 10)}})
        .Line({{0, Veld(kContact, 4)}})
        .Line({{0, Veld(kContact, 5)}})
        .Line({{0, Veld(kContact, 6)}, {8, Out(258)}});
    auto doc = Open(f.Bytes());
    ASSERT_TRUE(doc) << Message();
    ASSERT_EQ(4, doc->GetItemsInContainer()) << ::testing::PrintToString(All(*doc));
    // Long comments and unknown line kinds do not keep the file from being told a VELD file.
    EXPECT_EQ(lftVeld, DetermineFileFormat(folder.File("plant.ldr")));
    EXPECT_EQ("start pump\r\n" + std::string(48, 'x') + "\r\nkind 0x20\r\n",
              doc->GetRung(0)->GetRungComment().GetText());
    EXPECT_EQ(3, doc->GetRung(0)->GetCommentLines());
    const auto first = Elements(*doc->GetRung(0));
    // The vertical line between the two lines, made by the first line's flag 0x08; the flag 0x02 of
    // the second line adds the same line again, which the rung refuses.
    EXPECT_EQ(1, std::count(first.begin(), first.end(), "1035@1,0")) << ::testing::PrintToString(first);
    const auto second = Elements(*doc->GetRung(1));
    EXPECT_EQ(0, std::count_if(second.begin(), second.end(), [](const std::string& e) { return e.rfind("1035", 0) == 0; }));
    const auto third = Elements(*doc->GetRung(2));
    // The counter's inputs on the two lines that follow it.
    EXPECT_EQ((std::vector<std::string>{"1001@0,0:I0003", "1033@1,0:C045,10", "1001@0,1:I0004", "1001@0,2:I0005"}), third);
    EXPECT_EQ((std::vector<std::string>{"1001@0,0:I0006", "1003@8,0:Q0002"}), Elements(*doc->GetRung(3)));
    EXPECT_EQ(1, doc->GetRung(1)->GetCommentLines());
}

TEST_F(VeldImport, FlagUpOnTheFirstLineAddsNothing)
{
    TVeldFile f;
    f.Line({{0, Veld(kContact, 0, 0, 0x02)}, {8, Out(256)}});
    auto doc = Open(f.Bytes());
    ASSERT_TRUE(doc) << Message();
    for (const auto& e : Elements(*doc->GetRung(0)))
        EXPECT_NE(0u, e.rfind("1035", 0)) << e;
}

TEST_F(VeldImport, LabelsBecomeTagsWithTheirComments)
{
    TLabFile l;
    l.Range(TLabFile::Inputs, 0, 2)
        .Range(TLabFile::Outputs, 3, 3)
        .Range(TLabFile::Relays, 5, 4)                 // last below first: none
        .Range(TLabFile::Timers, 0, 4, false)          // not present: none, whatever its indices
        .Range(TLabFile::Counters, -2, 3)              // before the file's start: none
        .Range(TLabFile::Data, 4, 4)
        .Record(8, "ABCDEFGHIJKL")
        .Record(15, "ABCDEFGHIJKLMNOPQRSTUVWX")
        .Record(1, std::string("ABCDE\x82\xA0xyz", 10))
        .Record(0, "PUMP")
        .Record(12, "LEVEL");
    TVeldFile f;
    f.Line({{0, Veld(kContact, 8)}, {8, Out(256)}});
    TTempFolder::WriteBytes(folder.File("plant.lab"), l.Bytes());   // lower-case extension
    auto doc = Open(f.Bytes());
    ASSERT_TRUE(doc) << Message();
    EXPECT_EQ(0u, boxes.Count());
    const CSymbolTable& table = *doc->GetSymbolTable();
    ASSERT_NE(nullptr, table.Find("I0010"));
    EXPECT_EQ("ABCDEF\r\nGHIJKL\r\n", table.Find("I0010")->GetComment());
    EXPECT_EQ("ABCDEF\r\nGHIJKL\r\nMNOPQR\r\nSTUVWX\r\n", table.Find("I0017")->GetComment());
    EXPECT_EQ(32u, table.Find("I0017")->GetComment().size());
    EXPECT_EQ(std::string("ABCDE\r\n\x82\xA0xyz", 12), table.Find("I0001")->GetComment());
    ASSERT_NE(nullptr, table.Find("Q0000"));
    EXPECT_EQ("PUMP", table.Find("Q0000")->GetComment());
    EXPECT_NE(nullptr, table.Find("D0012"));
    EXPECT_EQ(5u, table.Count());
    // The rung shows the operand by its tag, which is its allocation text.
    EXPECT_EQ("1001@0,0:I0010", Elements(*doc->GetRung(0))[0]);
}

TEST_F(VeldImport, CutLabelFileKeepsTheLabelsBeforeTheCutAndSaysSo)
{
    TLabFile l;
    l.Range(TLabFile::Inputs, 0, 2).Record(8, "FIRST").Record(9, "SECOND").Record(10, "THIRD");
    TBytes labels = l.Bytes();
    labels.resize(labels.size() - 10);
    TTempFolder::WriteBytes(folder.File("plant.LAB"), labels);
    TVeldFile f;
    f.Line({{0, Veld(kContact, 8)}, {8, Out(256)}});
    auto doc = Open(f.Bytes());
    ASSERT_TRUE(doc) << Message();
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_NE(std::string::npos, Message().find(folder.File("plant.LAB"))) << Message();
    EXPECT_NE(std::string::npos, Message().find("the 2 labels")) << Message();
    EXPECT_NE(nullptr, doc->GetSymbolTable()->Find("I0011"));
    EXPECT_EQ(nullptr, doc->GetSymbolTable()->Find("I0012"));

    // A header cut short adds nothing and says so too.
    labels.resize(100);
    TTempFolder::WriteBytes(folder.File("plant.LAB"), labels);
    doc = Open(f.Bytes());
    ASSERT_TRUE(doc);
    EXPECT_EQ(1u, boxes.Count());
    EXPECT_EQ(0u, doc->GetSymbolTable()->Count());
}

TEST_F(VeldImport, TamorHeaderBecomesAPellicBlock)
{
    uint8_t t[228];
    for (int i = 0; i < 228; ++i)
        t[i] = static_cast<uint8_t>(i + 1);
    uint8_t h[200];
    veld::ConvertTamorHeader(t, h);
    EXPECT_EQ(0xFF, h[0]);
    EXPECT_EQ(t[10], h[1]);
    EXPECT_EQ(t[11], h[2]);
    EXPECT_EQ(1000 & 0xFF, h[3]);
    EXPECT_EQ(1000 >> 8, h[4]);
    EXPECT_EQ(t[65], h[51]);
    EXPECT_EQ(t[79], h[65]);
    EXPECT_EQ(0x80, h[66]);
    EXPECT_EQ(4, h[67]);
    EXPECT_EQ(t[82], h[68]);
    EXPECT_EQ(t[104], h[90]);
    EXPECT_EQ(t[122], h[91]);
    EXPECT_EQ(t[130], h[99]);
    EXPECT_EQ(t[131], h[101]);
    EXPECT_EQ(t[161], h[131]);
    EXPECT_EQ(t[179], h[142]);
    EXPECT_EQ(t[214], h[168]);
    // The bytes the conversion does not set (block bytes 80 to 89 among them) are 0.
    for (int i : {5, 49, 132, 141, 169, 199})
        EXPECT_EQ(0, h[i]) << i;
    CByteArray block(118, 0x55);
    veld::CopyHeaderToBlock(h, block);
    for (int b = 80; b <= 89; ++b)
        EXPECT_EQ(0, block[static_cast<std::size_t>(b)]) << b;
    EXPECT_EQ(0x55, block[116]);
    EXPECT_EQ(0x55, block[117]);
}

TEST_F(VeldImport, TamorCellsKindsAndAddresses)
{
    EXPECT_EQ(12, veld::GetTamorCellKind(13 << 10));
    EXPECT_EQ(16, veld::GetTamorCellKind(17 << 10));
    EXPECT_EQ(17, veld::GetTamorCellKind(19 << 10));
    EXPECT_EQ(24, veld::GetTamorCellKind(26 << 10));
    EXPECT_EQ(11, veld::GetTamorCellKind(11 << 10));
    EXPECT_EQ(27, veld::GetTamorCellKind(27 << 10));
    const struct {
        uint16_t w0, w1;
        unsigned address;
    } addresses[] = {
        {0x0005, 0, 0x05},      {0x0085, 0, 0x105},     {0x0085, 0xFFFF, 0x185}, {0x0105, 0xFFFF, 0x285},
        {0x01A0, 0xFFFF, 0x390}, {0x01F5, 0xFFFF, 0x3F5}, {0x0105, 0, 0x205},      {0x01A0, 0, 0x320},
        {0x01F5, 0, 0x3E5},      {0x0210, 0, 0x410},      {0x0260, 0, 0x461},      {0x0290, 0, 0x492},
        {0x0312, 0, 0x12},
    };
    for (const auto& a : addresses)
        EXPECT_EQ(a.address, veld::GetTamorAddress(a.w0, a.w1)) << std::hex << a.w0 << "/" << a.w1;
    EXPECT_EQ(47, veld::GetTamorCounterNumber(0x2C93));
    EXPECT_EQ(12, veld::GetTamorCounterNumber(0x2C00 | 212));
}

TEST_F(VeldImport, TamorFileOpensAsAPellicWithFunctionCells)
{
    TTamorFile f;
    f.Comment("tamor rung")
        .Comment(std::string(49, 'y'), 49)   // too long: an empty line
        .Line({{0, TVeldCell{static_cast<uint16_t>(14 << 10 | 0x05), 0, 0}},
               {1, TVeldCell{0x0400, 0, 0}}, {2, TVeldCell{0x0400, 0, 0}}, {3, TVeldCell{0x0400, 0, 0}},
               {4, TVeldCell{0x0400, 0, 0}}, {5, TVeldCell{0x0400, 0, 0}}, {7, TVeldCell{0x0400, 0, 0}},
               {8, TVeldCell{0x7100, 904, 0}}});
    f.header[65] = 0x12;
    const TBytes bytes = f.Bytes();
    TTempFolder::WriteBytes(folder.File("plant.sys"), bytes);
    EXPECT_EQ(lftTamorSys, DetermineFileFormat(folder.File("plant.sys")));
    EXPECT_EQ("Pellic", GetPlcTypeFromFile(lftTamorSys, folder.File("plant.sys")));
    // A label file beside it is not read.
    TLabFile l;
    l.Range(TLabFile::Inputs, 0, 0).Record(5, "NOT READ");
    TTempFolder::WriteBytes(folder.File("plant.LAB"), l.Bytes());
    auto doc = Open(bytes, lftTamorSys, "plant.sys");
    ASSERT_TRUE(doc) << Message();
    EXPECT_EQ(0u, doc->GetSymbolTable()->Count());
    CKvxSeriesPlc reader;
    EXPECT_EQ("Pellic", reader.GetPlcType(doc->GetFunctionAreaSettingsData()));
    EXPECT_EQ(0x12, (*doc->GetFunctionAreaSettingsData())[0]);
    EXPECT_EQ(lftTamorSys, doc->GetOriginalFileFormat());
    ASSERT_EQ(1, doc->GetItemsInContainer());
    EXPECT_EQ("tamor rung\r\n\r\n", doc->GetRung(0)->GetRungComment().GetText());
    // Cell 7 (0x400) becomes an F147 cell of function number 0, cell 8 an F147 cell keeping W1.
    const auto elements = Elements(*doc->GetRung(0));
    EXPECT_TRUE(std::find(elements.begin(), elements.end(), "1001@0,0:I0005") != elements.end())
        << ::testing::PrintToString(elements);
    EXPECT_TRUE(std::find(elements.begin(), elements.end(), "1030@7,0:0") != elements.end())
        << ::testing::PrintToString(elements);
    EXPECT_TRUE(std::find(elements.begin(), elements.end(), "1030@8,0:904") != elements.end())
        << ::testing::PrintToString(elements);
}

TEST_F(VeldImport, TamorLinksOutsideTheRecordsOrMetAgainEndTheOrder)
{
    const TLine line{{0, TVeldCell{static_cast<uint16_t>(14 << 10 | 0x05), 0, 0}}, {8, TVeldCell{static_cast<uint16_t>(23 << 10), 0, 0}}};
    const struct {
        const char* what;
        std::vector<uint16_t> links;   // head, then the records in file order
        int rungs;
        const char* where;   // the note of the records left unread
    } cases[] = {
        {"natural chain", {5, 6, 7, 8, 0}, 3, nullptr},
        // The records after a damaged link are not read: the document says so.
        {"a link back to a record met", {5, 6, 5, 8, 0}, 2, "back to a record already read"},
        {"a link past the records", {5, 6, 900, 8, 0}, 2, "outside the records"},
        // No record read: a file of records that gave nothing is refused, never opened empty.
        {"a link into the header", {3, 6, 7, 8, 0}, 0, nullptr},
        {"the head pointing at itself", {4, 6, 7, 8, 0}, 0, nullptr},
    };
    for (const auto& c : cases) {
        TTamorFile f;
        f.Line(line).Line(line).Line(line).Chain(c.links);
        auto doc = Open(f.Bytes(), lftTamorSys, "chain.sys");
        if (c.rungs == 0) {
            EXPECT_FALSE(doc) << c.what;
            const long long records = static_cast<long long>(f.Bytes().size()) - 228;
            EXPECT_EQ(FormatText(LoadResString(9241), folder.File("chain.sys"), records), Message()) << c.what;
            continue;
        }
        ASSERT_TRUE(doc) << c.what << ": " << Message();
        EXPECT_EQ(c.rungs, doc->GetItemsInContainer()) << c.what;
        const std::string note = c.where ? FormatText(LoadResString(8488), folder.File("chain.sys"), 2u, c.where, 3u, 2u)
                                         : std::string();
        EXPECT_EQ(note, Message()) << c.what;
        EXPECT_EQ(note, doc->GetUnshownPart()) << c.what;
    }
    // The chain ends after unit 10: a longer file keeps that unit for last.
    TTamorFile f;
    for (int r = 0; r < 8; ++r)
        f.Line(line);
    auto doc = Open(f.Bytes(), lftTamorSys, "long.sys");
    ASSERT_TRUE(doc) << Message();
    EXPECT_EQ(8, doc->GetItemsInContainer());
}

TEST_F(VeldImport, DamagedFilesAreRefusedAndTheDocumentKept)
{
    TVeldFile veld;
    veld.Line({{0, Veld(kContact, 0)}, {8, Out(256)}}).Line({{0, Veld(kContact, 1)}, {8, Out(257)}});
    TBytes cutVeld = veld.Bytes();
    cutVeld.resize(cutVeld.size() - 7);
    TBytes shortVeld(150, 0);
    TTamorFile tamor;
    tamor.Line({{0, TVeldCell{static_cast<uint16_t>(14 << 10), 0, 0}}});
    TBytes manyTamor = tamor.Bytes();
    manyTamor[10] = 0xFF;   // more records than the file holds
    TBytes shortTamor(100, 0);
    const struct {
        const char* what;
        TBytes bytes;
        int kind;
        const char* why;
    } cases[] = {
        {"VELD record cut", cutVeld, lftVeld, "record 2 is cut short"},
        {"VELD header cut", shortVeld, lftVeld, "its header is cut short"},
        {"Tamor count beyond the file", manyTamor, lftTamorSys, "more than its"},
        {"Tamor header cut", shortTamor, lftTamorSys, "its header is cut short"},
        // A format the line does not read: the family's false answer is told by the document.
        {"OSTRA file given to the Kvx line", veld.Bytes(), lftOstra100, "bad.ldr"},
    };
    // The label file beside them is not taken either: the document keeps the tags it had.
    TLabFile labels;
    labels.Range(TLabFile::Inputs, 0, 1).Record(0, "PUMP").Record(1, "VALVE");
    TTempFolder::WriteBytes(folder.File("bad.LAB"), labels.Bytes());
    for (const auto& c : cases) {
        TTempFolder::WriteBytes(folder.File("bad.ldr"), c.bytes);
        auto doc = NewDocument(c.kind == lftTamorSys ? NewPellic() : nullptr);
        doc->SetFilename(folder.File("before.LDR"));
        doc->AppendRung();
        doc->GetSymbolTable()->Add("Kept", "a tag of the open program", "M0001");
        const int rungs = doc->GetItemsInContainer();
        (*doc->GetFunctionAreaSettingsData())[40] = 0x77;
        const CByteArray area = *doc->GetFunctionAreaSettingsData();
        boxes.Answer(mrOk);
        boxes.ClearLog();
        EXPECT_FALSE(doc->ReadLadderFile(c.kind, folder.File("bad.ldr"))) << c.what;
        ASSERT_EQ(1u, boxes.Count()) << c.what;
        EXPECT_NE(std::string::npos, Message().find(folder.File("bad.ldr"))) << c.what << ": " << Message();
        EXPECT_NE(std::string::npos, Message().find(c.why)) << c.what << ": " << Message();
        EXPECT_EQ(rungs, doc->GetItemsInContainer()) << c.what;
        EXPECT_EQ(area, *doc->GetFunctionAreaSettingsData()) << c.what;
        EXPECT_EQ(folder.File("before.LDR"), doc->GetFilename()) << c.what;
        EXPECT_EQ(1u, doc->GetSymbolTable()->Count()) << c.what;
        EXPECT_NE(nullptr, doc->GetSymbolTable()->Find("Kept")) << c.what;
    }
}

// A VELD or Tamor file cut short is still told as its own format (its reader then says what is
// missing); it is not handed to the OSTRA reader, which would open it as an empty program.
TEST_F(VeldImport, CutFilesAreToldAsTheirOwnFormat)
{
    TVeldFile veld;
    veld.Comment("pump").Line({{0, Veld(kContact, 0)}, {8, Out(256)}}).Line({{0, Veld(kContact, 1)}, {8, Out(257)}});
    TTamorFile tamor;
    for (int r = 0; r < 4; ++r)
        tamor.Line({{0, TVeldCell{static_cast<uint16_t>(14 << 10 | r), 0, 0}}, {8, TVeldCell{static_cast<uint16_t>(23 << 10), 0, 0}}});
    const TBytes whole[] = {veld.Bytes(), tamor.Bytes()};
    const int kinds[] = {lftVeld, lftTamorSys};
    for (int i = 0; i < 2; ++i) {
        for (std::size_t cut : {1u, 7u, 20u, 49u}) {
            TBytes bytes = whole[i];
            bytes.resize(bytes.size() - cut);
            TTempFolder::WriteBytes(folder.File("cut.ldr"), bytes);
            EXPECT_EQ(kinds[i], DetermineFileFormat(folder.File("cut.ldr"))) << i << " cut " << cut;
            EXPECT_FALSE(Open(bytes, kinds[i], "cut.ldr")) << i << " cut " << cut;
            EXPECT_NE(std::string::npos, Message().find(folder.File("cut.ldr"))) << Message();
        }
        TTempFolder::WriteBytes(folder.File("whole.ldr"), whole[i]);
        EXPECT_EQ(kinds[i], DetermineFileFormat(folder.File("whole.ldr")));
    }
    // An empty VELD line record and an unknown line kind give nothing: refused, naming the file.
    TVeldFile empty;
    empty.Line({}).Line({}, 0x50);
    EXPECT_FALSE(Open(empty.Bytes(), lftVeld, "empty.ldr"));
    EXPECT_EQ(FormatText(LoadResString(9241), folder.File("empty.ldr"), 100), Message());
    // A header and nothing after it is an empty program, and opens as one.
    EXPECT_TRUE(Open(TVeldFile().Bytes(), lftVeld, "header.ldr")) << Message();
}

TEST_F(VeldImport, FunctionCellsBecomeKvxInstructions)
{
    // Function number, then the operand cells (F247 constants), and the instruction they make.
    const struct {
        const char* what;
        uint16_t function;
        std::vector<uint16_t> operands;
        int coilType;
    } cases[] = {
        {"no operand (JNOP)", 0, {}, 1138},
        {"one repeated operand (JCMP)", 3, {100}, 1141},
        {"a list of operands (WGE)", 110, {100, 200, 300}, 1161},
        {"an instruction of a family base other than its own (JADDC)", 4, {7}, 1142},
    };
    for (const auto& c : cases) {
        TLine line{{0, Veld(kContact, 0)}, {1, Veld(kCompareEqual, 47, c.function)}};
        for (std::size_t i = 0; i < c.operands.size(); ++i)
            line.push_back({static_cast<int>(2 + i), Veld(kCompareAtLeast, 47, c.operands[i])});
        TVeldFile f;
        f.Line(line);
        auto doc = Open(f.Bytes());
        ASSERT_TRUE(doc) << c.what << ": " << Message();
        const auto elements = Elements(*doc->GetRung(0));
        ASSERT_EQ(2u, elements.size()) << c.what << ": " << ::testing::PrintToString(elements);
        EXPECT_EQ(std::to_string(c.coilType), elements[1].substr(0, 4)) << c.what << ": " << elements[1];
        for (uint16_t operand : c.operands)
            EXPECT_NE(std::string::npos, elements[1].find(std::to_string(operand))) << c.what << ": " << elements[1];
    }
}
