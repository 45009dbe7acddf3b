// OSTRA 1.00 and 2.00 ladder files and their label files read into a Norvet-series document:
// element kinds, records, data blocks, macros, labels, and damaged files refused with the record
// or block at fault.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "elements/rung_element.h"
#include "families/norvet/norvet_models.h"
#include "families/norvet/ostra_format.h"
#include "families/sorbel/sorbel.h"
#include "foundation/frame_status.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "ostra_file_builder.h"
#include "platform/system/message_box.h"
#include "platform/system/modal_result.h"
#include "support/temp_folder.h"
#include "support/scripted_message_boxes.h"

using namespace ostra_test;

namespace {

// The builder's bytes are written to a temporary folder, read through CLadder::ReadLadderFile, and
// the resulting rungs are compared as text. Message boxes are scripted, so a refusal or warning is
// counted instead of waiting for an answer.
class OstraImport : public ::testing::Test {
protected:
    std::unique_ptr<CLadder> NewDocument(bool halvic = false)
    {
        auto doc = std::make_unique<CLadder>(std::make_unique<CRungParameters>(folder.File("test.ini")));
        doc->SetPlc(halvic ? std::unique_ptr<CPlc>(NewHalvic()) : std::unique_ptr<CPlc>(NewNorvet()));
        doc->InitializeFunctionAreaSettings();
        return doc;
    }
    // Opens the bytes as an OSTRA file; null (with the one message kept) when it is refused.
    std::unique_ptr<CLadder> Open(const TBytes& bytes, bool version200, const std::string& name = "plant.ldr")
    {
        TTempFolder::WriteBytes(folder.File(name), bytes);
        auto doc = NewDocument();
        // Answers are queued before the read because the reader may raise a message in the middle
        // of it. The log is cleared after the document is built, so boxes.Count() covers this read
        // alone.
        boxes.Answer(mrOk).Answer(mrOk);
        boxes.ClearLog();
        if (!doc->ReadLadderFile(version200 ? lftOstra200 : lftOstra100, folder.File(name)))
            return nullptr;
        return doc;
    }
    // Every element of a rung but the rails: "coil@x,y:operands".
    static std::vector<std::string> Elements(const CRung& rung)
    {
        // For example, a timer in column 1 of the top row with two operands becomes
        // "1019@1,0:T005,100"; an element without operands ends after its coordinates. The order
        // is that of the container, so comparisons also check the order of the elements.
        std::vector<std::string> out;
        for (int i = 0; i < rung.GetItemsInContainer(); ++i) {
            const CRungElement& e = *rung[i];
            if (e.GetCoilType() == 1036 || e.GetCoilType() == 1037 || e.GetCoilType() == 1016)
                continue;   // rails and the horizontal lines of the layout
            std::string text = std::to_string(e.GetCoilType()) + "@" + std::to_string(e.GetInPos(0).x) + "," +
                               std::to_string(e.GetInPos(0).y);
            for (int n = 0; n < e.nOperands(); ++n)
                text += (n ? "," : ":") + e.GetOperand(n);
            out.push_back(text);
        }
        return out;
    }
    // Returns the first match in rung order, or null. The pointer is into the document, so it is
    // dead once a test assigns another document to the same variable.
    static const CRungElement* Find(const CLadder& doc, int coilType)
    {
        for (int r = 0; r < doc.GetItemsInContainer(); ++r) {
            const CRung& rung = *doc.GetRung(static_cast<unsigned short>(r));
            for (int i = 0; i < rung.GetItemsInContainer(); ++i)
                if (rung[i]->GetCoilType() == coilType)
                    return rung[i];
        }
        return nullptr;
    }
    static std::vector<std::string> Items(const CRungElement& e)
    {
        std::vector<std::string> items;
        for (int i = 0; i < e.GetCommunicationDataItemsInContainer(); ++i)
            items.push_back(e.GetCommunicationData(i));
        return items;
    }

    TTempFolder folder;
    TScriptedMessageBoxes boxes;
};

constexpr uint8_t kNum = 19;     // cell type of a plain number
constexpr uint8_t kIn = 2;       // input
constexpr uint8_t kOut = 3;      // output
constexpr uint8_t kData = 7;     // data register

TOstraCell Contact(uint16_t input) { return Cell(kIn, KindCode(1), input); }
TOstraCell Output(uint16_t output) { return Cell(kOut, KindCode(3), output); }

} // namespace

TEST_F(OstraImport, ElementKindsAndTheirCoilTypes)
{
    // 0x0823 has bit 11 set, so its low eleven bits, 0x23 = 35, plus 26 give kind 61; 0x0200 holds
    // 4 in bits 7-10, giving 17 + 4 = 21. 0x0012 and 0x0480 fall just past the ends of the two
    // lower ranges and give 0. 0xA001 still gives 1, because bits 13 and 15 carry line drawing and
    // not the kind.
    const struct {
        uint16_t code;
        int kind;
    } kinds[] = {
        {0x0823, 61}, {0x0200, 21}, {0x0800, 26}, {0x0FFF, 0x7FF + 26}, {0x0000, 0}, {0x0011, 17},
        {0x0012, 0},  {0x00FF, 18}, {0x0085, 18}, {0x0100, 19}, {0x0180, 20}, {0x0280, 22},
        {0x0300, 23}, {0x0380, 24}, {0x0400, 25}, {0x0480, 0},  {0xA001, 1},
    };
    for (const auto& k : kinds)
        EXPECT_EQ(k.kind, ostra::ElementKind(k.code)) << std::hex << k.code;

    std::unique_ptr<CNorvet> norvet(NewNorvet());
    CSorbel dravon;
    // Pairs at both ends of a run pin its offset: 11 and 20 add 1001, 21 and 25 add 1002, 27 and
    // 48 add 1024, 57 and 72 add 1016. Kinds between or beyond the runs, such as 26, 49 and 76,
    // give 1049, while 73 to 75 break the pattern with 1090, 1091 and 1089.
    const struct {
        unsigned short kind;
        int coilType;
    } bands[] = {
        {0, 1000},  {10, 1010}, {11, 1012}, {20, 1021}, {21, 1023}, {25, 1027}, {26, 1049}, {27, 1051},
        {48, 1072}, {49, 1049}, {56, 1049}, {57, 1073}, {61, 1077}, {72, 1088}, {73, 1090}, {74, 1091},
        {75, 1089}, {76, 1049}, {0x7FF + 26, 1049},
    };
    for (const auto& b : bands) {
        EXPECT_EQ(b.coilType, norvet->GetGenericCoilCode(b.kind)) << b.kind;
        // Dravon answers the same table, leaving out what it has no element for.
        const int dravonType = dravon.GetGenericCoilCode(b.kind);
        EXPECT_TRUE(dravonType == b.coilType || dravonType == -1) << b.kind;
    }
}

TEST_F(OstraImport, RecordsBuildTheRungsTheirCellsDescribe)
{
    // The code is 0x85: kind 18 is 1 << 7, with timer number 5 in the low bits. The cell's own
    // number, 100, becomes the second operand.
    const TOstraCell timer = Cell(kNum, KindCode(18, 5), 100);
    struct TCase {
        const char* name;
        TOstraFile file;
        std::vector<std::vector<std::string>> rungs;
    };
    std::vector<TCase> cases;
    // The returned pointer is into the vector and a later add may move the elements, so a chain of
    // Line calls must be finished before the next add.
    auto add = [&](const char* name, const std::vector<std::vector<std::string>>& rungs) {
        cases.push_back({name, TOstraFile(false), rungs});
        return &cases.back().file;
    };
    add("an empty line adds nothing and keeps the rung", {{"1001@0,0:I0000", "1003@8,0:Q0000"}})
        ->Empty()
        .Line({{0, Contact(0)}, {8, Output(0)}});
    add("the entry form", {{"1001@0,0:I0001", "1019@1,0:T005,100", "1003@8,0:Q0002"}})
        ->Line({{8, Output(2)}, {0, Contact(1)}, {1, timer}});
    add("the full form gives the same", {{"1001@0,0:I0001", "1019@1,0:T005,100", "1003@8,0:Q0002"}})
        ->Full({{8, Output(2)}, {0, Contact(1)}, {1, timer}});
    // 9 is the first index past the line, and -1 is stored as 0xFF and has to be read back as
    // signed.
    add("entry indexes outside 0-8 are skipped", {{"1001@0,0:I0003", "1003@8,0:Q0003"}})
        ->Line({{0, Contact(3)}, {9, Contact(4)}, {-1, Contact(5)}, {8, Output(3)}});
    add("timer without number, octal input numbers", {{"1001@0,0:I0010", "1019@1,0:???,100"}})
        ->Line({{0, Contact(8)}, {1, Cell(kNum, KindCode(18, 0x7F), 100)}});
    add("cell types without a symbolic type", {{"1001@0,0:???", "1001@1,0:???", "1001@2,0:???"}})
        ->Line({{0, Cell(0, 1, 1)}, {1, Cell(16, 1, 1)}, {2, Cell(20, 1, 1)}});
    add("cells not examined are skipped", {{"1001@0,0:I0000"}})
        ->Line({{0, Contact(0)}, {1, TOstraCell{0x00, 1, 1}}});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = Open(c.file.Bytes(), false);
        ASSERT_NE(nullptr, doc) << boxes.Last().text;
        ASSERT_EQ(c.rungs.size(), static_cast<std::size_t>(doc->GetItemsInContainer()));
        for (std::size_t r = 0; r < c.rungs.size(); ++r) {
            std::vector<std::string> got = Elements(*doc->GetRung(static_cast<unsigned short>(r)));
            std::vector<std::string> want = c.rungs[r];
            EXPECT_EQ(want, got);
        }
        EXPECT_EQ(0u, boxes.Count());
    }
}

TEST_F(OstraImport, LinesJoinRungsAndInstructionsSpanLines)
{
    // Line 1 goes on below cell 0; on line 2 a cell 3 of code 0x2000 draws a line up at column 4.
    TOstraFile verticals(false);
    // Bit 15 of a code extends the line downwards and leaves the kind alone, so cell 0 is still a
    // contact. The link makes the two records one rung.
    verticals.Line({{0, Cell(kIn, KindCode(1) | 0x8000, 0)}, {3, Cell(kIn, KindCode(1), 1)}, {8, Output(0)}})
        .Line({{0, Contact(2)}, {3, Cell(0, 0x2000, 0)}});
    auto doc = Open(verticals.Bytes(), false);
    ASSERT_NE(nullptr, doc);
    ASSERT_EQ(1, doc->GetItemsInContainer());
    const CRung& rung = *doc->GetRung(0);
    EXPECT_GE(rung.GetLadderLines(), 2);
    // A vertical line stands at the right edge of its cell: cell 3 gives column 4 and cell 0 gives
    // column 1, both starting in row 0.
    EXPECT_NE(nullptr, rung.FindVerticalLineAt(TWinPoint(4, 0)));
    EXPECT_NE(nullptr, rung.FindVerticalLineAt(TWinPoint(1, 0)));

    // A dual-pulse counter (counter 0) takes the next two file rungs as its further inputs.
    TOstraFile counter(false);
    counter.Line({{0, Contact(0)}, {1, Cell(kNum, KindCode(21, 0), 20)}})
        .Line({{0, Contact(1)}})
        .Line({{0, Contact(2)}})
        .Line({{0, Contact(3)}, {8, Output(1)}});
    doc = Open(counter.Bytes(), false);
    ASSERT_NE(nullptr, doc);
    ASSERT_EQ(2, doc->GetItemsInContainer());
    // The element built for kind 21 has type 1033, not the 1023 that GetGenericCoilCode returns
    // for that kind.
    const CRungElement* dual = Find(*doc, 1033);
    ASSERT_NE(nullptr, dual);
    EXPECT_EQ("C000", dual->GetOperand(0));
    EXPECT_EQ("20", dual->GetOperand(1));
    EXPECT_GE(doc->GetRung(0)->GetLadderLines(), 3);
    EXPECT_EQ(std::vector<std::string>({"1001@0,0:I0003", "1003@8,0:Q0001"}), Elements(*doc->GetRung(1)));

    // A continuation to the next line keeps the rung open; the pair is joined away afterwards.
    TOstraFile continued(false);
    // Kind 17 ends the first line in cell 5 and opens the second in cell 0. Without the pair the
    // two records, having no vertical link, would be two rungs.
    continued.Line({{0, Contact(0)}, {5, Cell(0, KindCode(17))}})
        .Line({{0, Cell(0, KindCode(17))}, {1, Contact(1)}, {8, Output(2)}});
    doc = Open(continued.Bytes(), false);
    ASSERT_NE(nullptr, doc);
    ASSERT_EQ(1, doc->GetItemsInContainer());
    EXPECT_EQ(nullptr, Find(*doc, 1017));
    EXPECT_EQ(nullptr, Find(*doc, 1018));

    // Kinds 69 and 71 take the next three cells; two constants join into one value. An
    // instruction at the right edge finds empty cells past column 8.
    TOstraFile wide(false);
    wide.Line({{0, Contact(0)}, {1, Cell(kData, KindCode(69), 1)}, {2, Cell(kNum, 0, 1)}, {3, Cell(kNum, 0, 2)},
               {4, Cell(kData, 0, 9)}})
        .Line({{0, Contact(1)}, {1, Cell(kData, KindCode(71), 2)}, {2, Cell(kData, 0, 3)}, {3, Cell(kNum, 0, 2)},
               {4, Cell(kData, 0, 4)}})
        .Line({{0, Contact(2)}, {7, Cell(kData, KindCode(71), 5)}, {8, Cell(kData, 0, 6)}});
    doc = Open(wide.Bytes(), false);
    ASSERT_NE(nullptr, doc);
    ASSERT_EQ(3, doc->GetItemsInContainer());
    // A row holds the coil type and then three operands. In the first, cells 2 and 3 hold 1 and 2
    // as high and low words: 1 * 65536 + 2 = 65538, padded to ten digits. In the second, D0003 in
    // cell 2 does not show and the value is the 2 from cell 3. In the third, cells 9 and 10 do not
    // exist, so the last two operands are unset.
    const std::vector<std::string> operands[] = {
        {"1085", "D0001", "0000065538", "D0009"}, {"1087", "D0002", "2", "D0004"}, {"1087", "D0005", "???", "???"}};
    for (int r = 0; r < 3; ++r) {
        const CRung& wideRung = *doc->GetRung(static_cast<unsigned short>(r));
        // Find returns the first match in the whole document, and two of these rungs hold a 1087,
        // so the search is kept to one rung.
        const CRungElement* e = nullptr;
        for (int i = 0; i < wideRung.GetItemsInContainer(); ++i)
            if (wideRung[i]->GetCoilType() == std::stoi(operands[r][0]))
                e = wideRung[i];
        ASSERT_NE(nullptr, e) << r;
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(operands[r][static_cast<std::size_t>(n) + 1], e->GetOperand(n)) << r << " " << n;
    }

    // A shift register without a number and with a cell of type 1.
    TOstraFile shift(false);
    shift.Line({{0, Contact(0)}, {1, Cell(1, KindCode(22, 0x7F), 0)}}).Line({{0, Contact(1)}}).Line({{0, Contact(2)}});
    doc = Open(shift.Bytes(), false);
    ASSERT_NE(nullptr, doc);
    const CRungElement* sfr = Find(*doc, 1024);
    ASSERT_NE(nullptr, sfr);
    EXPECT_EQ("???", sfr->GetOperand(0));
    EXPECT_EQ("-1", sfr->GetOperand(1));
}

TEST_F(OstraImport, CommentsCommentedOutAndMacroRungs)
{
    TOstraFile file(true);
    // Kinds 4 and 10 are both comment records; they gather until the next ladder line and go to
    // its rung, with a line break after each. Kind 3 marks a ladder line as commented out, which
    // sets the flag on rung 1 alone.
    file.Comment("pump one")
        .Comment("second line", 10)
        .Line({{0, Contact(0)}, {8, Output(0)}})
        .Line({{0, Contact(1)}, {8, Output(1)}}, 3);
    auto doc = Open(file.Bytes(), true);
    ASSERT_NE(nullptr, doc);
    ASSERT_EQ(2, doc->GetItemsInContainer());
    EXPECT_EQ("pump one\r\nsecond line\r\n", doc->GetRung(0)->GetRungComment().GetText());
    EXPECT_EQ(2, doc->GetRung(0)->GetCommentLines());
    EXPECT_FALSE(doc->GetRung(0)->IsRungCommented());
    EXPECT_TRUE(doc->GetRung(1)->IsRungCommented());
    // The builder fills the 18 bytes with 0xA0 to 0xB1, all different, so a shifted or swapped
    // byte shows.
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(0xA0 + i, (*doc->GetFunctionAreaSettingsData())[static_cast<std::size_t>(i)]) << i;
}

TEST_F(OstraImport, TxdRxdBlocksBecomeTheItemsOfTheirInstructions)
{
    // Operand 1 of 0x1203: three bytes, conversion 'A', two block-check digits.
    auto txdLine = [](int kind, uint16_t block) {
        return std::vector<std::pair<int, TOstraCell>>{{0, Contact(0)}, {1, Cell(kNum, KindCode(kind), block)},
                                                  {2, Cell(kNum, 0, 0x1203)}, {3, Cell(kData, 0, 100)}};
    };
    TOstraFile file(true);
    file.Line(txdLine(73, 7)).Line(txdLine(74, 9));
    file.TxdRxdBlock(7, {{0, 1, {0, 0x11}},
                         {1, 2, {0, 'A', 0, 'B'}},
                         {2, 2, {0, 0x41, 0, 0x42}},
                         {3, 2, {0x05, 0xDC, 0x05, 0x12}},   // operand code 1500, register D0100
                         {4, 0, {}},
                         {5, 2, {0, 3, 0, 5}}});
    file.TxdRxdBlock(8, {{1, 1, {0, 'Z'}}});
    // A second block with number 7 continues the first, though block 8 stands between them: its
    // "C" comes last in the expected list, and the "Z" of block 8 is not in it.
    file.TxdRxdBlock(7, {{1, 1, {0, 'C'}}});
    // The last item's entries would run past the block: the list ends before it.
    file.TxdRxdBlock(9, {{1, 1, {0, 'Q'}}, {2, 255, TBytes(510, 0)}, {2, 255, TBytes(510, 0)},
                         {1, 255, TBytes(1300 - 1037 - 4, 'x')}},
                     false);
    auto doc = Open(file.Bytes(), true);
    ASSERT_NE(nullptr, doc) << boxes.Last().text;
    const CRungElement* txd = Find(*doc, 1090);
    ASSERT_NE(nullptr, txd);
    EXPECT_EQ("1", txd->GetOperand(0));
    EXPECT_EQ("3", txd->GetOperand(1));
    const std::vector<std::string> items = Items(*txd);
    ASSERT_EQ(6u, items.size());
    EXPECT_EQ("[BCC A-1 02]", items[0]);
    EXPECT_EQ("\"AB\"", items[1]);
    EXPECT_EQ("'41''42'", items[2]);
    EXPECT_EQ("<D0100 B2 05>", items[3]);
    EXPECT_EQ("#SKIP 05#", items[4]);
    EXPECT_EQ("\"C\"", items[5]);
    const CRungElement* rxd = Find(*doc, 1091);
    ASSERT_NE(nullptr, rxd);
    const std::vector<std::string> rxdItems = Items(*rxd);
    // Block 9 comes to exactly 1300 bytes: 3 of heading, 6 for Q and 514 for each of the two long
    // items, which makes 1037, then a 4-byte head and 259 bytes of entries. The last item claims
    // 255 entries of two bytes, 510 in all, so it is dropped and three of the four remain.
    ASSERT_EQ(3u, rxdItems.size());
    EXPECT_EQ("\"Q\"", rxdItems[0]);
}

TEST_F(OstraImport, MacroRungsBecomeOneMacroInstruction)
{
    // Three MOVs one below the other, joined on the left by vertical lines from the contact.
    auto mov = [](TOstraCell first, uint16_t value, uint16_t dest) {
        return std::vector<std::pair<int, TOstraCell>>{
            {0, first},
            {1, Cell(0, KindCode(28))},
            {2, Cell(kNum, 0, value)},
            {3, Cell(kData, 0, dest)},
            {4, Cell(kNum, 0, 0)},
        };
    };
    // The first four characters of the last comment line before the rung, 0005, name the macro and
    // are taken off the text; line kind 9 marks the macro rung. Bit 15 in cell 0 links the first
    // line to the second and the second to the third, so all three MOVs share one rung.
    TOstraFile file(true);
    file.Comment("filler text")
        .Comment("0005rest")
        .Line(mov(Cell(kIn, static_cast<uint16_t>(KindCode(1) | 0x8000), 0), 258, 10), 9)
        .Line(mov(Cell(0, 0x8000), 3, 11), 9)
        .Line(mov(TOstraCell{0, 0, 0}, 4, 12), 9);
    file.MacroBlock(4, {{0, 1, {}}});
    file.MacroBlock(5, {{0, 2, {}}, {1, 1, {}}});
    auto doc = Open(file.Bytes(), true);
    ASSERT_NE(nullptr, doc) << boxes.Last().text;
    ASSERT_EQ(1, doc->GetItemsInContainer());
    const CRung& rung = *doc->GetRung(0);
    EXPECT_TRUE(rung.IsMacroRung());
    EXPECT_EQ("filler text\r\nrest\r\n", rung.GetRungComment().GetText());
    // 1052 is the MOV's type, kind 28 plus 1024, and none may remain beside the macro.
    EXPECT_EQ(nullptr, Find(*doc, 1052));
    const CRungElement* macro = Find(*doc, 1050);
    ASSERT_NE(nullptr, macro);
    // The second operand is the sum of the item counts, 2 + 1 = 3. The next two are the
    // destinations of the first and last MOV.
    EXPECT_EQ("003", macro->GetOperand(1));
    EXPECT_EQ("D0010", macro->GetOperand(2));
    EXPECT_EQ("D0012", macro->GetOperand(3));
    // The values are read as bytes, high byte first: 258 is 01 02 and 3 is 00 03. The kind 0 item
    // takes two bytes as text and the kind 1 item takes the next byte as hex, which is the 00.
    EXPECT_EQ(std::vector<std::string>({std::string("\"\x01\x02\""), "'00'"}), Items(*macro));
    // The lines that led to the MOVs below lead nowhere now.
    EXPECT_EQ(nullptr, rung.FindVerticalLineAt(TWinPoint(1, 0)));
    EXPECT_EQ(nullptr, rung.FindVerticalLineAt(TWinPoint(1, 1)));
}

TEST_F(OstraImport, MacroDataShorterThanItsItemsAndCommentsWithoutNumbers)
{
    auto mov = [](uint16_t value, uint16_t dest) {
        return std::vector<std::pair<int, TOstraCell>>{
            {0, Contact(0)}, {1, Cell(0, KindCode(28))}, {2, Cell(kNum, 0, value)}, {3, Cell(kData, 0, dest)}};
    };
    TOstraFile file(true);
    // An item asking more digits than the MOV gave takes those there are.
    file.Comment("0007").Line(mov(0x4142, 20), 9);
    // A last comment line shorter than four characters names no macro.
    file.Comment("x12").Line(mov(0x4344, 30), 9);
    // The MOV's 0x4142 yields two bytes, A and B. The first item asks for three and gets these
    // two, which leaves nothing for the second, so that one is an empty string and not a missing
    // item. The length operand still adds up the counts asked for, 3 + 1 = 4.
    file.MacroBlock(7, {{0, 3, {}}, {1, 1, {}}});
    auto doc = Open(file.Bytes(), true);
    ASSERT_NE(nullptr, doc) << boxes.Last().text;
    ASSERT_EQ(2, doc->GetItemsInContainer());
    const CRungElement* first = Find(*doc, 1050);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(std::vector<std::string>({"\"AB\"", ""}), Items(*first));
    EXPECT_EQ("004", first->GetOperand(1));
    const CRung& second = *doc->GetRung(1);
    EXPECT_EQ("x12\r\n", second.GetRungComment().GetText());
    // Find would stop at the 1050 in rung 0, so rung 1 is searched here.
    for (int i = 0; i < second.GetItemsInContainer(); ++i) {
        if (second[i]->GetCoilType() == 1050) {
            EXPECT_EQ(0, second[i]->GetCommunicationDataItemsInContainer());
        }
    }
}

TEST_F(OstraImport, ATallRungRaisesNoWarningWhileItIsRead)
{
    TOstraFile file(false);
    // Bit 15 chains these 60 lines to one another and to the last line, which makes one rung of 61
    // records.
    for (int line = 0; line < 60; ++line)
        file.Line({{0, Cell(kIn, static_cast<uint16_t>(KindCode(1) | 0x8000), static_cast<uint16_t>(line))}});
    file.Line({{0, Contact(100)}, {8, Output(0)}});
    auto doc = Open(file.Bytes(), false);
    ASSERT_NE(nullptr, doc);
    EXPECT_EQ(0u, boxes.Count());
    EXPECT_GT(doc->GetRung(0)->GetLadderLines(), 50);
}

TEST_F(OstraImport, DamagedFilesAreRefusedNamingTheRecordOrBlock)
{
    auto whole = [](bool v200) {
        TOstraFile f(v200);
        f.Line({{0, Contact(0)}, {8, Output(0)}}).Line({{0, Contact(1)}, {8, Output(1)}});
        return f;
    };
    struct TCase {
        const char* name;
        TBytes bytes;
        bool v200;
        std::string why;
    };
    std::vector<TCase> cases;
    {
        TBytes b = whole(false).Bytes();
        // The 1.00 header is 248 bytes, padded to 230 and followed by the 18 function area bytes,
        // so 247 is one short.
        b.resize(247);
        cases.push_back({"cut header", b, false, "its header is cut short"});
    }
    {
        TBytes b = whole(false).Bytes();
        b.resize(b.size() - 3);
        cases.push_back({"cut record", b, false, "record 2 of 2 is cut short"});
    }
    {
        TOstraFile f = whole(false);
        f.recordCount = 0xFFFF;
        cases.push_back({"record count beyond the file", f.Bytes(), false, "it names 65535 records"});
    }
    // The count is a signed byte with 0 to 9 allowed: -1 and 10 are the nearest wrong values, 127
    // and -128 the extremes. A reader taking it as unsigned would report 255 in place of -1.
    for (int8_t n : {int8_t{-1}, int8_t{10}, int8_t{127}, int8_t{-128}}) {
        TOstraFile f = whole(false);
        // The record is a bare head with no cells, so the count has to be judged before the cells
        // are looked for, or the message would speak of a cut record.
        f.RawRecord({static_cast<uint8_t>(n), 1, 0, 0, 0, 0});
        cases.push_back({"entry count", f.Bytes(), false,
                         "record 3 names " + std::to_string(n) + " cells, but a line has only 9"});
    }
    {
        TOstraFile f = whole(true);
        f.txdCount = 3;
        f.TxdRxdBlock(1, {});
        cases.push_back({"TXD/RXD blocks missing", f.Bytes(), true,
                         "it names 3 TXD/RXD blocks, but only 1 follow the records"});
    }
    {
        TOstraFile f = whole(true);
        f.macroCount = 0xFFFF;
        cases.push_back({"macro blocks missing", f.Bytes(), true, "it names 65535 macro blocks"});
    }
    // The rail column is shared by the whole program; a refused file must leave it as it was, so
    // it is compared after each case.
    const int railBefore = GetGlobalRprColumn();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nullptr, Open(c.bytes, c.v200));
        ASSERT_EQ(1u, boxes.Count());
        const std::string text = boxes.Last().text;
        EXPECT_EQ(0u, text.find("The OSTRA ladder file '" + folder.File("plant.ldr") + "' was not opened: ")) << text;
        EXPECT_NE(std::string::npos, text.find(c.why)) << text;
        EXPECT_EQ(railBefore, GetGlobalRprColumn());
    }
}

TEST_F(OstraImport, LabelFilesGiveTagsWithCommentLines)
{
    TOstraFile ladder(false);
    ladder.Line({{0, Contact(8)}, {8, Output(0)}});
    TTempFolder::WriteBytes(folder.File("plant.ldr"), ladder.Bytes());
    TLabelFile labels;
    // A label comment is cut into lines of six bytes, and a full line gets a line break even at
    // the end, so 24 letters make four lines with a trailing break. A two-byte character that
    // would straddle the sixth byte moves whole to the next line, as in the Q0000 label, whose
    // first line has five bytes.
    labels.Add(TLabelFile::Inputs, 8, "ABCDEFGHIJKLMNOPQRSTUVWX")
        .Add(TLabelFile::Outputs, 0, std::string("ABCDE\x82\xA0xyz", 10))
        .Add(TLabelFile::Relays, 9, "relay")
        // The sixth byte begins a character, though the byte before it (the second byte of the one
        // before) lies in the range of first bytes: the line ends before it all the same.
        .Add(TLabelFile::Relays, 10, std::string("ABC\x8E\x9A\x82\xA0", 7))
        .Add(TLabelFile::Type5, 4, "five")
        .Add(TLabelFile::Timers, 5, "timer")
        .Add(TLabelFile::Timers, 6, "other")   // unequal counts tell the header order
        .Add(TLabelFile::Counters, 3, "counter")
        .Add(TLabelFile::DataRegisters, 12, "data");
    // Any case of the extension is found.
    TTempFolder::WriteBytes(folder.File("plant.Lab"), labels.Bytes());
    auto doc = NewDocument();
    boxes.ClearLog();
    ASSERT_TRUE(doc->ReadLadderFile(lftOstra100, folder.File("plant.ldr")));
    EXPECT_EQ(0u, boxes.Count());
    const CSymbolTable& symbols = *doc->GetSymbolTable();
    // Relay 9 shows in octal as M0011, whereas data register 12 stays decimal as D0012. The type 5
    // label has a blank in place of the letter.
    const struct {
        const char* operand;
        const char* comment;
    } expected[] = {
        {"I0010", "ABCDEF\r\nGHIJKL\r\nMNOPQR\r\nSTUVWX\r\n"},
        {"Q0000", "ABCDE\r\n\x82\xA0xyz"},
        {"M0011", "relay"},
        {"M0012", "ABC\x8E\x9A\r\n\x82\xA0"},
        {" 0004", "five"},
        {"T005", "timer"},
        {"T006", "other"},
        {"C003", "counte\r\nr"},
        {"D0012", "data"},
    };
    for (const auto& e : expected) {
        const CSymbol* s = symbols.Find(e.operand);
        ASSERT_NE(nullptr, s) << e.operand;
        EXPECT_EQ(e.operand, s->GetAllocationNumber());
        EXPECT_EQ(e.comment, s->GetComment()) << e.operand;
    }
    // The element of the labelled input shows its tag.
    EXPECT_EQ("I0010", Find(*doc, 1001)->GetOperand(0));

    // A cut label file: the ladder opens with the labels before the cut, and says so.
    TBytes cut = labels.Bytes();
    // The header takes 80 bytes and a label 32: input 8 and output 0 are whole, and the cut falls
    // 10 bytes into relay 9, which is M0011.
    cut.resize(80 + 32 * 2 + 10);
    TTempFolder::WriteBytes(folder.File("plant.Lab"), cut);
    doc = NewDocument();
    boxes.Answer(mrOk);
    boxes.ClearLog();
    ASSERT_TRUE(doc->ReadLadderFile(lftOstra100, folder.File("plant.ldr")));
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_NE(std::string::npos, boxes.Last().text.find(folder.File("plant.Lab"))) << boxes.Last().text;
    EXPECT_NE(nullptr, doc->GetSymbolTable()->Find("Q0000"));
    EXPECT_EQ(nullptr, doc->GetSymbolTable()->Find("M0011"));
}
