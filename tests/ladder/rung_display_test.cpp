// Drawing of a rung on the recording canvas: comment lines, label, line numbers and selection,
// commented-out rungs, the instruction listing, printed pages of a wide rung and the listings of
// communication items and data-file records.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <random>

#include "elements/basic/element_factory.h"
#include "elements/line_elements.h"
#include "elements/mnemonic.h"
#include "elements/rung_element.h"
#include "foundation/canvas_scale.h"
#include "foundation/rung_parameters.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "ladder/symbol_table.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font_model.h"
#include "platform/graphics/recording_device.h"
#include "plc/plc.h"
#include "support/model_features.h"
#include "support/canvas_ops.h"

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

std::unique_ptr<CRungElement> MakeShown(int coilType, int x, int y, const std::string& operand = std::string())
{
    std::unique_ptr<CRungElement> e = MakeRungElement(static_cast<uint16_t>(coilType), TWinPoint(x, y));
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
        const TCanvasOp* op = FindDrawnText(device, text);
        static const TCanvasOp none;
        EXPECT_NE(nullptr, op) << "no text \"" << text << "\" in\n" << DumpOps(device);
        return op ? *op : none;
    }

    std::vector<std::string> TextsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& t : DrawnTexts(device))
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
    EXPECT_EQ(0u, CountOfKind(device, TCanvasOpKind::Rectangle));

    // Without comments the ladder starts at the rung's top.
    device.Clear();
    parameters.SetShowRungComment(false);
    DisplayRung(*rung, &canvas, nullptr, &symbols, 40, false, nullptr);
    EXPECT_EQ(nullptr, FindDrawnText(device, "Pump start"));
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
    TCanvasOps rects = OpsOfKind(device, TCanvasOpKind::Rectangle);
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
        rects = OpsOfKind(device, TCanvasOpKind::Rectangle);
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
    rung->SetMnemonicList(std::move(list));
    rung->SetRungComment("Disabled");
    rung->SetIsRungCommented(true);
    DisplayRung(*rung, &canvas, nullptr, &symbols, 0, false, nullptr);

    EXPECT_EQ(nullptr, FindDrawnText(device, "7")) << "no line numbers on a commented-out rung";
    for (const std::string& text : {std::string("Rung"), std::string(" 5"), std::string("Disabled"), std::string("X0")})
        EXPECT_EQ(grey, TextOp(text).font.Color()) << text;
    ASSERT_EQ(1u, TextsStartingWith("00000 LOD").size());
    EXPECT_EQ(grey, TextOp(TextsStartingWith("00000 LOD")[0]).font.Color());
    for (const TCanvasOp& op : OpsOfKind(device, TCanvasOpKind::Line))
        EXPECT_EQ(grey, op.pen.Color());
    EXPECT_EQ(symbolColour, parameters.GetSymbolColor());
    EXPECT_EQ(lineColour, parameters.GetLineColor());

    // Drawn again as a live rung: configured colours and line numbers.
    device.Clear();
    rung->SetIsRungCommented(false);
    DisplayRung(*rung, &canvas, nullptr, &symbols, 0, false, nullptr);
    EXPECT_EQ(symbolColour, TextOp("X0").font.Color());
    EXPECT_EQ(parameters.GetMnemonicColor(), TextOp(TextsStartingWith("00000 LOD")[0]).font.Color());
    EXPECT_NE(nullptr, FindDrawnText(device, "7"));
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
    rung->SetMnemonicList(std::move(list));
    rung->SetStartAddress(100);
    rung->SetStartAddressByte(200);
    rung->SetStartPixel(0);

    auto prefixes = [&] {
        std::vector<std::string> shown;
        for (const TCanvasOp& op : OpsOfKind(device, TCanvasOpKind::Text))
            if (op.p1.x == 77 && op.p1.y >= 62)
                shown.push_back(op.text.substr(0, 10));
        return shown;
    };
    // Below the ladder: 10 + 3 x 10 + 22 = 62, one text line each.
    DisplayRung(*rung, &canvas, nullptr, &symbols, 0, false, nullptr);
    EXPECT_EQ((std::vector<std::string>{"00100 LOD ", "00101 MOV ", "          ", "00103 OUT "}), prefixes());
    EXPECT_EQ(92, TextOp(TextsStartingWith("00103")[0]).p1.y);

    // The Lumivex models count their code in bytes, every other model in steps.
    for (const TModelRow& model : EveryModel()) {
        SCOPED_TRACE(model.Label());
        device.Clear();
        std::unique_ptr<CPlc> plc = NewModel(model);
        DisplayRung(*rung, &canvas, nullptr, &symbols, 0, false, plc.get());
        if (std::string(model.name) == "Lumivex")
            EXPECT_EQ((std::vector<std::string>{"00200 LOD ", "00202 MOV ", "          ", "00207 OUT "}), prefixes());
        else
            EXPECT_EQ((std::vector<std::string>{"00100 LOD ", "00101 MOV ", "          ", "00103 OUT "}), prefixes());
    }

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
    rung->SetMnemonicList(std::move(list));

    // Where a contact standing on column 1 of a page draws its operand.
    TRecordingDevice reference;
    TCanvas referenceCanvas(&reference);
    auto probe = MakeShown(1001, 1, 0, "X9");
    probe->DisplayRungElement(&referenceCanvas, nullptr, 10, 8, &symbols, &parameters, false);
    ASSERT_NE(nullptr, FindDrawnText(reference, "X9"));

    auto railAt = [&](int x) {
        TCanvasOps lines = OpsOfKind(device, TCanvasOpKind::Line);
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
        const TCanvasOp* contact = FindDrawnText(device, "X9");
        EXPECT_EQ(page.contact, contact != nullptr) << page.first;
        if (contact) {
            EXPECT_EQ(FindDrawnText(reference, "X9")->p1, contact->p1);
        }
        // The right rail of column 16 lands on column 8 of the page: 8 x 76 + 75.
        EXPECT_EQ(page.rightRail, railAt(683)) << page.first;
        EXPECT_EQ(page.leftRail, railAt(75)) << page.first;
        EXPECT_EQ(page.listing, !TextsStartingWith("00000 LOD").empty()) << page.first;
        EXPECT_NE(nullptr, FindDrawnText(device, "Rung")) << page.first;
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
        EXPECT_EQ(nullptr, FindDrawnText(device, "BCC"));
        EXPECT_EQ(nullptr, FindDrawnText(device, "DATA FILE 3"));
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

namespace {

// Whether anything an operation draws can land in the rectangle.
bool Touches(const TCanvasOp& op, const TRect& area)
{
    TRect box;
    switch (op.kind) {
    case TCanvasOpKind::Line:
        box = TRect(std::min(op.p1.x, op.p2.x) - op.pen.Width(), std::min(op.p1.y, op.p2.y) - op.pen.Width(),
                    std::max(op.p1.x, op.p2.x) + op.pen.Width(), std::max(op.p1.y, op.p2.y) + op.pen.Width());
        break;
    case TCanvasOpKind::Polyline:
    case TCanvasOpKind::Polygon: {
        box = TRect(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
        for (const TPoint& p : op.points)
            box = TRect(std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y));
        break;
    }
    case TCanvasOpKind::Text: {
        const TSize extent = ModelTextExtent(op.font, op.text);
        box = TRect(op.p1.x, op.p1.y, op.p1.x + extent.cx, op.p1.y + extent.cy);
        if (op.clipped)
            box = TRect(std::max(box.left, op.clip.left), std::max(box.top, op.clip.top), std::min(box.right, op.clip.right),
                        std::min(box.bottom, op.clip.bottom));
        break;
    }
    case TCanvasOpKind::Picture: box = TRect(op.p1.x, op.p1.y, op.p1.x + op.rect.Width(), op.p1.y + op.rect.Height()); break;
    default: box = op.rect; break;
    }
    // The area holds its left and top edges, not its right and bottom ones; a line is as wide as
    // its pen around its points.
    if (op.kind == TCanvasOpKind::Line || op.kind == TCanvasOpKind::Polyline || op.kind == TCanvasOpKind::Polygon)
        return box.left < area.right && area.left <= box.right && box.top < area.bottom && area.top <= box.bottom;
    return box.left < area.right && area.left < box.right && box.top < area.bottom && area.top < box.bottom;
}

} // namespace

// A repaint of the part a window shows draws, of a large rung, what drawing all of it draws that
// reaches into that part, in the same order, and nothing else: the elements of the lines shown,
// those reaching into them from above (long vertical lines, counters), long names reaching in
// from the side, the continuation marks numbered as when all are drawn, and the listing lines
// shown. Over rungs of more and of fewer elements than the repaint keeps an index for, in grid
// order and as a file may hold them, and changed between repaints.
TEST_F(RungDisplayTest, APartShownDrawsWhatTheWholeDrawsThere)
{
    std::mt19937 random(17);
    const TWinPoint client = parameters.GetClientSize();
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const int count = round % 2 == 0 ? 300 : 6000;
        const int lines = round % 2 == 0 ? 40 : 160;
        CRung big(&parameters, 0);
        big.Flush();
        big.Append(std::make_unique<CLeftPowerRail>(TWinPoint(0, 0), lines));
        std::vector<std::unique_ptr<CRungElement>> elements;
        for (int k = 0; k < count; ++k) {
            const TWinPoint at(static_cast<int>(random() % 40), static_cast<int>(random() % lines));
            switch (random() % 9) {
            case 0: elements.push_back(MakeShown(1001, at.x, at.y, random() % 5 == 0 ? "THE_LONG_TAG_NAME_OF_THE_INLET_VALVE_OF_THE_SECOND_MIXING_TANK" : "X0")); break;
            case 1: elements.push_back(MakeShown(1003, at.x, at.y, "Y1")); break;
            case 2: elements.push_back(std::make_unique<CHorizontalLine>(at, 1 + static_cast<int>(random() % 3))); break;
            case 3: elements.push_back(std::make_unique<CVerticalLine>(at, random() % 7 == 0 ? 1 + static_cast<int>(random() % 90) : 1)); break;
            case 4: elements.push_back(std::make_unique<CContinueNextLine>(at)); break;
            case 5: elements.push_back(std::make_unique<CContinuePrevLine>(at)); break;
            case 6: elements.push_back(MakeShown(1023, at.x, at.y, "C5")); break;
            case 7: elements.push_back(MakeShown(1052, at.x, at.y, "D0")); break;
            default: elements.push_back(MakeShown(1002, at.x, at.y, "M3")); break;
            }
        }
        if (round % 4 < 2)
            std::stable_sort(elements.begin(), elements.end(), [](const auto& l, const auto& r) {
                const TWinPoint p = l->GetInPos(0), q = r->GetInPos(0);
                return p.y < q.y || (p.y == q.y && p.x < q.x);
            });
        for (auto& e : elements)
            big.Append(std::move(e));
        big.Append(std::make_unique<CRightPowerRail>(TWinPoint(41, 0), lines));
        big.SetLadderColumns(41);
        big.SetLadderLines(static_cast<unsigned short>(lines));
        big.SetRungComment("a comment\r\nof two lines");
        parameters.SetShowMnemonics(round % 3 == 0);
        auto list = std::make_unique<CMnemonicList>();
        for (int k = 0; k < 200; ++k)
            list->Add(Line("LD", "X" + std::to_string(k), {0x10, static_cast<uint8_t>(k)}));
        big.SetMnemonicList(std::move(list));

        for (int view = 0; view < 8; ++view) {
            SCOPED_TRACE(view);
            const long scrollTop = static_cast<long>(random() % static_cast<unsigned>(GetRungSizeInPixels(big)));
            const int left = static_cast<int>(random() % 2400);
            const TRect shown(left, 0, left + client.x, client.y);
            // From the fifth view on, the rung changes between repaints as editing changes it,
            // where the view shows it: an element moved in, one added, one just left of the view
            // given a long name, one taken out.
            if (view >= 4) {
                const int H = static_cast<uint16_t>(parameters.GetLadderLineHeight());
                const int line = std::clamp(static_cast<int>(scrollTop / H) + 2, 0, lines - 1);
                const int column = std::clamp(left / (parameters.GetCoilWidth() + parameters.GetLineWidth()) + 1, 0, 39);
                auto onLine = [&](auto test) {
                    for (int k = 1; k < big.GetItemsInContainer(); ++k)
                        if (big[k]->GetInPos(0).y == line && test(*big[k]))
                            return k;
                    return -1;
                };
                const int k = 1 + static_cast<int>(random() % static_cast<unsigned>(big.GetItemsInContainer() - 2));
                if (view == 4) {
                    big[k]->SetInPos(TWinPoint(column, line));
                } else if (view == 5) {
                    big.Append(MakeShown(1001, column, line, "X9"));
                } else if (view == 6) {
                    const int near = onLine([&](const CRungElement& e) { return e.nOperands() > 0 && e.GetInPos(0).x < column - 1; });
                    if (near > 0)
                        big[near]->SetOperand(0, "THE_LONG_TAG_NAME_OF_THE_OUTLET_VALVE_OF_THE_FIRST_MIXING_TANK");
                } else {
                    const int there = onLine([](const CRungElement& e) { return e.GetCoilType() == 1001; });
                    if (there > 0)
                        big.Destroy(there);
                }
            }
            device.Clear();
            CContinueNextLine::ResetNumbering(0);
            DisplayRung(big, &canvas, nullptr, &symbols, scrollTop, false, nullptr);
            const TCanvasOps whole = device.TakeOps();
            CContinueNextLine::ResetNumbering(0);
            DisplayRung(big, &canvas, nullptr, &symbols, scrollTop, false, nullptr, &shown);
            const TCanvasOps part = device.TakeOps();

            // In the whole's order, nothing it does not draw.
            std::size_t at = 0;
            for (const TCanvasOp& op : part) {
                while (at < whole.size() && !(whole[at] == op))
                    ++at;
                ASSERT_LT(at, whole.size()) << "drawn only in part: " << op;
                ++at;
            }
            // Everything of the whole that reaches into the part shown.
            std::map<std::string, int> drawn;
            for (const TCanvasOp& op : part)
                ++drawn[ToString(op)];
            for (const TCanvasOp& op : whole) {
                if (Touches(op, shown)) {
                    ASSERT_GE(--drawn[ToString(op)], 0) << "shown but not drawn: " << op;
                }
            }
            EXPECT_LT(part.size(), whole.size());
        }
    }
}
