// Drawing of a rung on the recording canvas: comment lines, label, line numbers and selection,
// commented-out rungs, the instruction listing, printed pages of a wide rung and the listings of
// communication items and data-file records.
#include <gtest/gtest.h>

#include <algorithm>

#include "elements/basic/element_factory.h"
#include "elements/rung_element.h"
#include "foundation/canvas_scale.h"
#include "foundation/rung_parameters.h"
#include "ladder/mnemonic.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "ladder/symbol_table.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/recording_device.h"
#include "support/test_plc_family.h"

namespace {

// A data-file instruction as the listing sees it: operand 1 the file number, operand 2 its size
// in words, byte data the field widths and the records.
class TDataFile : public CRungElement {
public:
    explicit TDataFile(TWinPoint position) : CRungElement(position)
    {
        SetOutPos(TWinPoint(position.x + 1, position.y));
    }
    std::string GetCoilName() const override { return "DFLTP"; }
    std::string GetCoilDescription() const override { return "Data File"; }
    uint16_t GetCoilType() const override { return 1209; }
    int GetHelpId() const override { return 0; }
};

class TTesrinPlc : public TTestPlc {
public:
    bool IsTesrin() override { return true; }
};

std::unique_ptr<CRungElement> MakeShown(int coilType, int x, int y, const std::string& operand = std::string())
{
    std::unique_ptr<CRungElement> e(newRungElementFromCoilType(static_cast<uint16_t>(coilType), TWinPoint(x, y)));
    if (!operand.empty())
        e->SetOperand(0, operand);
    return e;
}

std::unique_ptr<CMnemonic> Line(const std::string& mnemonic, const std::string& operand, std::vector<uint8_t> code)
{
    auto line = std::make_unique<CMnemonic>(TWinPoint(0, 0), mnemonic, operand);
    line->SetNumberOfBytes(static_cast<uint8_t>(code.size()));
    for (std::size_t i = 0; i < code.size(); ++i)
        line->SetMachineCode(static_cast<int>(i), code[i]);
    return line;
}

struct RungDisplayTest : ::testing::Test {
    // C 10, K 1, P 1, S 22, W 75, L 1: ladder lines of H = 52 pixels, grid margin X = 75.
    CRungParameters parameters{std::string("/nonexistent/varnolt-display.ini")};
    CSymbolTable symbols;
    TRecordingDevice device;
    TCanvas canvas{&device};
    std::unique_ptr<CRung> rung;

    void SetUp() override
    {
        parameters.SetCharacterHeight(10.0);
        parameters.SetCommentLines(1);
        parameters.SetLadderSeparatorLines(1);
        parameters.SetCoilHeight(22);
        parameters.SetCoilWidth(75);
        parameters.SetLineWidth(1);
        parameters.SetClientSize(TWinPoint(640, 400));
        parameters.SetShowRungComment(true);
        parameters.SetShowLadderDiagram(true);
        parameters.SetShowMnemonics(false);
        parameters.SetShowTagName(true);
        parameters.SetRprFixed(false);
        parameters.SetRprColumn(2);
        rung = std::make_unique<CRung>(&parameters, 4);
        rung->RemovePowerRails();
        rung->AddPowerRails(2, 1);
        rung->SetLadderColumns(2);
        EXPECT_TRUE(rung->AddRungElement(MakeShown(1001, 0, 0, "X0")));
        EXPECT_TRUE(rung->AddRungElement(MakeShown(1003, 1, 0, "Y0")));
        rung->SetStartLineNumber(7);
    }

    const TCanvasOp& TextOp(const std::string& text) const
    {
        const TCanvasOp* op = device.FindText(text);
        static const TCanvasOp none;
        EXPECT_NE(nullptr, op) << "no text \"" << text << "\" in\n" << device.Dump();
        return op ? *op : none;
    }

    std::vector<std::string> TextsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& t : device.Texts())
            if (t.rfind(prefix, 0) == 0)
                found.push_back(t);
        return found;
    }
};

TEST_F(RungDisplayTest, ScreenLayoutFromCommentToElements)
{
    rung->SetRungComment("Pump start\r\n\r\nthird");
    rung->SetStartPixel(100);
    DisplayRung(*rung, &canvas, nullptr, &symbols, 40, false, nullptr);
    // Top 60; three comment lines of 10 pixels (the empty middle one draws nothing); the ladder
    // at 90 with the label, the rung number a text line lower and the line number right-aligned
    // against the grid margin.
    EXPECT_EQ(TPoint(77, 60), TextOp("Pump start").p1);
    EXPECT_EQ(TPoint(77, 80), TextOp("third").p1);
    EXPECT_EQ(parameters.GetRungCommentColor(), TextOp("Pump start").font.Color());
    EXPECT_EQ(TPoint(0, 90), TextOp("Rung").p1);
    EXPECT_EQ(parameters.GetRungLabelColor(), TextOp("Rung").font.Color());
    EXPECT_EQ(TPoint(0, 100), TextOp(" 5").p1);
    const TCanvasOp& number = TextOp("7");
    EXPECT_EQ(90, number.p1.y);
    EXPECT_EQ(74, number.p1.x + canvas.TextWidth("7"));
    EXPECT_EQ(parameters.GetLineNumberColor(), number.font.Color());
    // Elements below their comment line: operand text at 90 + 10 + 22.
    EXPECT_EQ(122, TextOp("X0").p1.y);
    EXPECT_EQ(0u, device.CountOf(TCanvasOpKind::Rectangle));

    // Without comments the ladder starts at the rung's top.
    device.Clear();
    parameters.SetShowRungComment(false);
    DisplayRung(*rung, &canvas, nullptr, &symbols, 40, false, nullptr);
    EXPECT_EQ(nullptr, device.FindText("Pump start"));
    EXPECT_EQ(TPoint(0, 60), TextOp("Rung").p1);
    EXPECT_EQ(92, TextOp("X0").p1.y);

    // The drawing leaves the canvas pen as it found it.
    device.Clear();
    canvas.Pen.SetColor(clGreen);
    canvas.Pen.SetWidth(3);
    TPen before = canvas.Pen;
    DisplayRung(*rung, &canvas, nullptr, &symbols, 0, false, nullptr);
    EXPECT_EQ(before, canvas.Pen);
}

TEST_F(RungDisplayTest, SelectionHighlights)
{
    rung->SetStartPixel(0);
    rung->SetIsRungSelected(true);
    DisplayRung(*rung, &canvas, nullptr, &symbols, 0, false, nullptr);
    TCanvasOps rects = device.OfKind(TCanvasOpKind::Rectangle);
    ASSERT_EQ(2u, rects.size());
    EXPECT_EQ(TRect(0, 0, 640, 11), rects[0].rect);     // the comment line
    EXPECT_EQ(TRect(0, 10, 640, 63), rects[1].rect);    // the ladder, one line of 52
    EXPECT_EQ(clSilver, rects[1].brush.Color());
    EXPECT_EQ(psClear, rects[1].pen.Style());

    // A part selection with its corners in any order; the right edge stops at 32767 on the
    // screen but not on paper, where the bottom is two pixels higher.
    rung->SetIsRungSelected(false);
    struct TCase {
        TWinPoint a, b;
        bool printing;
        TRect expected;
    };
    for (const TCase& c : {TCase{{3, 0}, {1, 0}, false, TRect(151, 10, 379, 63)},
                           TCase{{1, 0}, {3, 0}, true, TRect(151, 10, 379, 61)},
                           TCase{{1000, 0}, {0, 0}, false, TRect(75, 10, 32767, 63)},
                           TCase{{1000, 0}, {0, 0}, true, TRect(75, 10, 76151, 61)}}) {
        device.Clear();
        rung->SetIsRungPartSelected(true, c.a, c.b);
        if (c.printing)
            DisplayRung(*rung, &canvas, &symbols, 0, 0, 8, false, nullptr);
        else
            DisplayRung(*rung, &canvas, nullptr, &symbols, 0, false, nullptr);
        rects = device.OfKind(TCanvasOpKind::Rectangle);
        ASSERT_EQ(1u, rects.size());
        EXPECT_EQ(c.expected, rects[0].rect) << c.a.x << "," << c.b.x << " printing " << c.printing;
    }
}

TEST_F(RungDisplayTest, CommentedOutRungIsGreyAndColoursComeBack)
{
    const TColor grey = parameters.GetCommentedRungColor();
    const TColor symbolColour = parameters.GetSymbolColor();
    const TColor lineColour = parameters.GetLineColor();
    ASSERT_NE(grey, symbolColour);
    parameters.SetShowMnemonics(true);
    auto list = std::make_unique<CMnemonicList>();
    list->Add(Line("LOD", "X0", {1, 2}));
    rung->SetMnemonicList(list.release());
    rung->SetRungComment("Disabled");
    rung->SetIsRungCommented(true);
    DisplayRung(*rung, &canvas, nullptr, &symbols, 0, false, nullptr);

    EXPECT_EQ(nullptr, device.FindText("7")) << "no line numbers on a commented-out rung";
    for (const std::string& text : {std::string("Rung"), std::string(" 5"), std::string("Disabled"), std::string("X0")})
        EXPECT_EQ(grey, TextOp(text).font.Color()) << text;
    ASSERT_EQ(1u, TextsStartingWith("00000 LOD").size());
    EXPECT_EQ(grey, TextOp(TextsStartingWith("00000 LOD")[0]).font.Color());
    for (const TCanvasOp& op : device.OfKind(TCanvasOpKind::Line))
        EXPECT_EQ(grey, op.pen.Color());
    EXPECT_EQ(symbolColour, parameters.GetSymbolColor());
    EXPECT_EQ(lineColour, parameters.GetLineColor());

    // Drawn again as a live rung: configured colours and line numbers.
    device.Clear();
    rung->SetIsRungCommented(false);
    DisplayRung(*rung, &canvas, nullptr, &symbols, 0, false, nullptr);
    EXPECT_EQ(symbolColour, TextOp("X0").font.Color());
    EXPECT_EQ(parameters.GetMnemonicColor(), TextOp(TextsStartingWith("00000 LOD")[0]).font.Color());
    EXPECT_NE(nullptr, device.FindText("7"));
}

TEST_F(RungDisplayTest, ListingLineFormats)
{
    struct TCase {
        const char* mnemonic;
        std::vector<uint8_t> code;
        bool withCode;
        const char* expected;
    };
    for (const TCase& c : {TCase{"LOD", {0x12, 0xab}, false, "00042 LOD X0        "},
                           TCase{"LOD", {0x12, 0xab}, true, "00042 LOD X0         (12, ab)"},
                           TCase{"MOV", {1, 2, 3}, true, "00042 LOD X0         (01, 02) (03, --)"},
                           TCase{"", {1, 2}, true, "      LOD X0         (01, 02)"},
                           TCase{"END", {}, true, "00042 LOD X0        "}}) {
        auto line = Line(c.mnemonic, "X0", c.code);
        EXPECT_EQ(c.expected, MnemonicListingLine(*line, "LOD X0", 42, c.withCode)) << c.mnemonic;
    }
}

TEST_F(RungDisplayTest, ListingAddressesStepByWordsOrBytes)
{
    parameters.SetShowMnemonics(true);
    auto list = std::make_unique<CMnemonicList>();
    list->Add(Line("LOD", "X0", {1, 2}));
    list->Add(Line("MOV", "", {1, 2, 3}));
    list->Add(Line("", "D0010", {1, 2}));
    list->Add(Line("OUT", "Y0", {1, 2}));
    rung->SetMnemonicList(list.release());
    rung->SetStartAddress(100);
    rung->SetStartAddressByte(200);
    rung->SetStartPixel(0);

    auto prefixes = [&] {
        std::vector<std::string> shown;
        for (const TCanvasOp& op : device.OfKind(TCanvasOpKind::Text))
            if (op.p1.x == 77 && op.p1.y >= 62)
                shown.push_back(op.text.substr(0, 10));
        return shown;
    };
    // Below the ladder: 10 + 3 x 10 + 22 = 62, one text line each.
    DisplayRung(*rung, &canvas, nullptr, &symbols, 0, false, nullptr);
    EXPECT_EQ((std::vector<std::string>{"00100 LOD ", "00101 MOV ", "          ", "00103 OUT "}), prefixes());
    EXPECT_EQ(92, TextOp(TextsStartingWith("00103")[0]).p1.y);

    device.Clear();
    TTesrinPlc tesrin;
    DisplayRung(*rung, &canvas, nullptr, &symbols, 0, false, &tesrin);
    EXPECT_EQ((std::vector<std::string>{"00200 LOD ", "00202 MOV ", "          ", "00207 OUT "}), prefixes());

    // Hidden listing: nothing below the ladder.
    device.Clear();
    parameters.SetShowMnemonics(false);
    DisplayRung(*rung, &canvas, nullptr, &symbols, 0, false, nullptr);
    EXPECT_TRUE(prefixes().empty());
}

TEST_F(RungDisplayTest, WideRungPrintsPageByPage)
{
    // Right rail at 16, a contact at column 9; 8 columns a page.
    rung = std::make_unique<CRung>(&parameters, 0);
    rung->RemovePowerRails();
    rung->AddPowerRails(16, 1);
    rung->SetLadderColumns(16);
    ASSERT_TRUE(rung->AddRungElement(MakeShown(1001, 9, 0, "X9")));
    parameters.SetPrintColumnsPerPage(8);
    parameters.SetShowMnemonics(true);
    auto list = std::make_unique<CMnemonicList>();
    list->Add(Line("LOD", "X9", {1, 2}));
    rung->SetMnemonicList(list.release());

    // Where a contact standing on column 1 of a page draws its operand.
    TRecordingDevice reference;
    TCanvas referenceCanvas(&reference);
    auto probe = MakeShown(1001, 1, 0, "X9");
    probe->DisplayRungElement(&referenceCanvas, nullptr, 10, 8, &symbols, &parameters, false);
    ASSERT_NE(nullptr, reference.FindText("X9"));

    auto railAt = [&](int x) {
        TCanvasOps lines = device.OfKind(TCanvasOpKind::Line);
        return std::any_of(lines.begin(), lines.end(),
                           [x](const TCanvasOp& op) { return op.p1.x == x && op.p2.x == x; });
    };
    struct TPage {
        int first;
        bool contact, rightRail, leftRail, listing;
    };
    for (const TPage& page : {TPage{0, false, false, true, true}, TPage{8, true, true, false, false},
                              TPage{16, false, false, false, false}}) {
        device.Clear();
        DisplayRung(*rung, &canvas, &symbols, 0, page.first, 8, false, nullptr);
        const TCanvasOp* contact = device.FindText("X9");
        EXPECT_EQ(page.contact, contact != nullptr) << page.first;
        if (contact) {
            EXPECT_EQ(reference.FindText("X9")->p1, contact->p1);
        }
        // The right rail of column 16 lands on column 8 of the page: 8 x 76 + 75.
        EXPECT_EQ(page.rightRail, railAt(683)) << page.first;
        EXPECT_EQ(page.leftRail, railAt(75)) << page.first;
        EXPECT_EQ(page.listing, !TextsStartingWith("00000 LOD").empty()) << page.first;
        EXPECT_NE(nullptr, device.FindText("Rung")) << page.first;
    }
    // Every element is back on its own cells.
    ASSERT_NE(nullptr, rung->FindElementAt(TWinPoint(9, 0)));
    EXPECT_EQ(TWinPoint(10, 0), rung->FindElementAt(TWinPoint(9, 0))->GetOutPos());
    EXPECT_EQ(TWinPoint(16, 0), rung->GetRightPowerRailPos());
}

TEST_F(RungDisplayTest, PrintedPageListsCommunicationItemsAndDataFileRecords)
{
    rung = std::make_unique<CRung>(&parameters, 0);
    rung->RemovePowerRails();
    rung->AddPowerRails(6, 2);
    rung->SetLadderLines(2);
    rung->SetLadderColumns(6);
    auto txd = MakeShown(1090, 1, 0);
    txd->SetCommunicationData(0, "\"AB\"");
    txd->SetCommunicationData(1, "BCC");
    ASSERT_TRUE(rung->AddRungElement(std::move(txd)));
    auto file = std::make_unique<TDataFile>(TWinPoint(1, 1));
    file->SetOperand(1, "3");
    file->SetOperand(2, "9");
    // Record length 4 in two fields of 2 bytes, then four records.
    for (uint8_t b : {0x53, 0x00, 0x01, 0x02, 0x03, 0x04})
        file->AddByteData(b);
    ASSERT_TRUE(rung->AddRungElement(std::move(file)));
    rung->SetStartPixel(0);

    DisplayRung(*rung, &canvas, &symbols, 0, 0, 8, false, nullptr);
    // Below the ladder: 10 + 2 x 30 + 2 x 22 = 114.
    EXPECT_EQ(TPoint(75, 114), TextOp("\"AB\"").p1);
    EXPECT_EQ(TPoint(75, 124), TextOp("BCC").p1);
    EXPECT_EQ(TPoint(75, 114), TextOp("DATA FILE 3").p1);
    EXPECT_EQ(TPoint(75, 124), TextOp("RECORD 1    0201h 0403h ").p1);
    EXPECT_EQ((std::vector<std::string>{"RECORD 1    0201h 0403h ", "RECORD 2    0000h 0000h ",
                                        "RECORD 3    0000h 0000h ", "RECORD 4    0000h 0000h "}),
              TextsStartingWith("RECORD"));

    // Not with the listing shown, and not on a later page.
    for (bool listing : {true, false}) {
        device.Clear();
        parameters.SetShowMnemonics(listing);
        DisplayRung(*rung, &canvas, &symbols, 0, listing ? 0 : 8, 8, false, nullptr);
        EXPECT_EQ(nullptr, device.FindText("BCC"));
        EXPECT_EQ(nullptr, device.FindText("DATA FILE 3"));
    }
}

TEST_F(RungDisplayTest, DataFileSizesOutsideTheRangeListNothingOrAreBounded)
{
    auto file = std::make_unique<TDataFile>(TWinPoint(0, 0));
    file->AddByteData(0x0F);   // record length 16 wanted: six fields of 1 byte make only 6
    file->AddByteData(0x00);
    file->SetOperand(2, "99999999999999999999");
    rung->Append(std::move(file));
    DisplayDFLTPInstruction(*rung, &canvas, 0);
    // (65535 x 2 - 2) / 6 records at most, each of six one-byte fields.
    std::vector<std::string> records = TextsStartingWith("RECORD");
    EXPECT_EQ(21844u, records.size());
    EXPECT_EQ("RECORD 1    00h 00h 00h 00h 00h 00h ", records[0]);

    device.Clear();
    (*rung)[rung->GetItemsInContainer() - 1]->SetOperand(2, "-4");
    DisplayDFLTPInstruction(*rung, &canvas, 0);
    EXPECT_TRUE(TextsStartingWith("RECORD").empty());
}

TEST_F(RungDisplayTest, PrinterScaleMultipliesEveryPosition)
{
    SetCanvasScaleHook([](const TCanvas*) { return 2.5; });
    rung->SetRungComment("Note");
    rung->SetStartPixel(0);
    DisplayRung(*rung, &canvas, &symbols, 4, 0, 8, false, nullptr);
    SetCanvasScaleHook(nullptr);
    EXPECT_EQ(TPoint(192, 10), TextOp("Note").p1);    // (75 + 2) x 2.5, 4 x 2.5
    EXPECT_EQ(TPoint(0, 35), TextOp("Rung").p1);      // (4 + 10) x 2.5
    EXPECT_EQ(TPoint(0, 60), TextOp(" 5").p1);        // trunc(10 + 14) x 2.5
}

} // namespace
