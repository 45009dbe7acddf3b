// Element drawing on the recording canvas: placement, comments, operand text, boxes, lines,
// continuation marks and rails, on the screen and on a printer scale.
#include <gtest/gtest.h>

#include "element_test_support.h"
#include "elements/box_elements.h"
#include "elements/line_elements.h"
#include "foundation/canvas_scale.h"
#include "platform/graphics/canvas.h"
#include "ladder/symbol_table.h"
#include "support/canvas_ops.h"
#include "support/printer_scale.h"

using element_test::Shapes;
using Strings = std::vector<std::string>;

namespace {

// Draws ladder elements on a canvas whose device records the operations, then compares the record
// with expected shapes, texts and clip rectangles. ElementDisplayTest supplies the parameters,
// symbols and canvas; the tests call DisplayRungElement for placement by cell, or DisplayCoil and
// DisplayComment with a point given directly. Shapes turns the record into short strings: T for
// text, L for a line, R for a rectangle. The record grows with each drawing, so a test clears the
// device between cases. TContact and TBox are minimal elements for the shared base classes, and
// TContact's coil type can be chosen to reach rules that depend on it.
class TContact : public COneInputElements {
public:
    explicit TContact(TWinPoint position, uint16_t coilType = 1001) : COneInputElements(position), coil_(coilType) {}
    std::string GetCoilName() const override { return "A"; }
    std::string GetCoilDescription() const override { return "Normally Open"; }
    uint16_t GetCoilType() const override { return coil_; }
    int GetHelpId() const override { return 0; }

private:
    uint16_t coil_;
};

// Overrides only the names, type and help id, so the frame, leads and name text come from
// CBoxElements.
class TBox : public CBoxElements {
public:
    explicit TBox(TWinPoint position) : CBoxElements(position) {}
    std::string GetCoilName() const override { return "MCS"; }
    std::string GetCoilDescription() const override { return "Master Control Set"; }
    uint16_t GetCoilType() const override { return 1005; }
    int GetHelpId() const override { return 0; }
};

// Member order matters: temp is passed to the initialiser of parameters, and canvas keeps a
// pointer to device. Members are built in this order and destroyed in reverse, so each one
// outlives its user.
struct ElementDisplayTest : ::testing::Test {
    TTempFile temp;
    CRungParameters parameters = element_test::DefaultParameters(temp); // W 75, L 1, S 22, K 1, C 16, H 70
    CSymbolTable symbols;
    TRecordingDevice device;
    TCanvas canvas{&device};

    void SetUp() override
    {
        canvas.Font.SetHeight(-10); // the model font: 5 pixels per character
        symbols.Add("Pump", "Main pump", "Q0001");
        symbols.Add("Start", "Start button\r\nS", "X0001");
    }
};

// The comment starts 2 pixels inside the cell: 151 + 2 = 153. The operand is centred in the 75
// pixel cell: "Pump" is 4 x 5 = 20 wide, so it starts at 151 + (75 - 20) / 2 = 178, while the five
// characters of "Q0001" start at 176.
TEST_F(ElementDisplayTest, AnElementIsPlacedByItsCellWithCommentAboveAndOperandBelow)
{
    TContact contact(TWinPoint(1, 0));
    contact.SetOperand(0, "Pump");
    contact.DisplayRungElement(&canvas, nullptr, 0, -1, &symbols, &parameters, false);
    // Column 1 starts at 1 x 76 + 75 - 1 + 1 = 151; the graphic at 16, the operand at 38.
    EXPECT_EQ(Shapes(device), (Strings{"T 153,0 Main pump", "T 178,38 Pump"}));
    EXPECT_EQ(canvas.Pen.Width(), 1);
    EXPECT_EQ(canvas.Pen.Color(), parameters.GetLineColor());

    // With tag names hidden the allocation number is shown; a text that is no tag as entered.
    device.Clear();
    parameters.SetShowTagName(false);
    contact.DisplayRungElement(&canvas, nullptr, 100, -1, &symbols, &parameters, false);
    EXPECT_EQ(Shapes(device), (Strings{"T 153,100 Main pump", "T 176,138 Q0001"}));
    device.Clear();
    // No symbol has this name, so the entered text is drawn and there is no comment above it.
    contact.SetOperand(0, "M0100");
    contact.DisplayRungElement(&canvas, nullptr, 0, -1, &symbols, &parameters, false);
    EXPECT_EQ(Shapes(device), (Strings{"T 176,38 M0100"}));
}

TEST_F(ElementDisplayTest, CommentsShowUpToTheCommentLinesAndStayInsideTheirCell)
{
    TContact contact(TWinPoint(0, 0));
    contact.SetOperand(0, "Start");
    contact.DisplayRungElement(&canvas, nullptr, 0, -1, &symbols, &parameters, false);
    ASSERT_GE(device.Count(), 1u);
    const TCanvasOp& first = device[0];
    EXPECT_EQ(first.text, "Start button"); // one comment line: the text before the first CR LF
    EXPECT_TRUE(first.clipped);
    // Cell 0 starts at 75, so the text begins at 77 and the clip ends at 75 + 75 - 1 = 149.
    EXPECT_EQ(first.clip, TRect(77, 0, 149, 16)); // cut at the cell's right edge minus the line width
    EXPECT_EQ(first.brush.Style(), bsClear);

    device.Clear();
    parameters.SetCommentLines(2);
    // Called directly, with the cell's corner as the point. The second line lies one text height
    // of 16 lower and gets a clip rectangle of its own.
    contact.DisplayComment(&canvas, TWinPoint(75, 0), "Start button\r\nS", &parameters);
    EXPECT_EQ(Shapes(device), (Strings{"T 77,0 Start button", "T 77,16 S"}));
    EXPECT_EQ(device[1].clip, TRect(77, 16, 149, 32));
    EXPECT_EQ(canvas.Brush.Style(), bsSolid); // restored
}

// An operand's comment goes over its own cell, counted from the element's column. With the rail
// fixed at column 6, only the first five of eight comments are drawn.
TEST_F(ElementDisplayTest, CommentsFollowTheRailAndTheTimerRule)
{
    parameters.SetRprFixed(true);
    parameters.SetRprColumn(6);
    TContact wide(TWinPoint(0, 0));
    for (int i = 0; i < 8; ++i) {
        symbols.Add("Tag" + std::to_string(i), "C" + std::to_string(i), "M000" + std::to_string(i));
        wide.SetOperand(i, "Tag" + std::to_string(i));
    }
    wide.DisplayRungElement(&canvas, nullptr, 0, -1, &symbols, &parameters, false);
    Strings texts = DrawnTexts(device);
    // The last text drawn is left out of the comparison, as the operand text follows the comments.
    EXPECT_EQ(Strings(texts.begin(), texts.end() - 1), (Strings{"C0", "C1", "C2", "C3", "C4"}));

    // On a printed page only the comments of cells on the page are drawn.
    device.Clear();
    parameters.SetRprFixed(false);
    // With two columns to a page, page 0 holds columns 0 and 1. The contact stands in column 1, so
    // its first comment is on the page and the second, in column 2, is not.
    parameters.SetPrintColumnsPerPage(2);
    TContact printed(TWinPoint(1, 0));
    printed.SetOperand(0, "Tag0");
    printed.SetOperand(1, "Tag1");
    printed.DisplayRungElement(&canvas, nullptr, 0, 0, &symbols, &parameters, false);
    EXPECT_EQ(DrawnTexts(device), (Strings{"C0", "Tag0"}));
    parameters.SetPrintColumnsPerPage(0);

    device.Clear();
    // Coil type 1019 alone makes the difference here: the same class with two operands now shows
    // only the first operand's comment.
    TContact timer(TWinPoint(0, 0), 1019);
    timer.SetOperand(0, "Tag0");
    timer.SetOperand(1, "Tag1");
    timer.DisplayRungElement(&canvas, nullptr, 0, -1, &symbols, &parameters, false);
    EXPECT_EQ(DrawnTexts(device), (Strings{"C0", "Tag0"}));
}

TEST_F(ElementDisplayTest, OnAPrinterEveryCoordinateAndThePenAreScaled)
{
    // The scale is in force for the lifetime of this object, here until the end of the test.
    TPrinterScale printer(4.0);
    TContact contact(TWinPoint(1, 0));
    contact.SetOperand(0, "Pump");
    TRecordingDevice monitorDevice;
    TCanvas monitor(&monitorDevice);
    // Preset to 3 so that the expected width of 1 proves the call sets this pen too.
    monitor.Pen.SetWidth(3);
    contact.DisplayRungElement(&canvas, &monitor, 0, -1, &symbols, &parameters, false);
    EXPECT_EQ(canvas.Pen.Width(), 4);
    EXPECT_EQ(monitor.Pen.Width(), 1); // the monitor canvas takes the line width unscaled
    // Comment at 4 x 153; operand centred in 4 x 75 pixels: (300 - 20) / 2 = 140 from 4 x 151.
    EXPECT_EQ(Shapes(device), (Strings{"T 612,0 Main pump", "T 744,152 Pump"}));
    EXPECT_EQ(device[0].clip, TRect(612, 0, 900, 64));
}

// The frame is the symbol height plus two line widths: 22 + 2 = 24 high at width 1, 22 + 10 = 32
// at width 5. The leads run at half the symbol height, 40 + 11 = 51.
TEST_F(ElementDisplayTest, BoxGeometry)
{
    TBox box(TWinPoint(0, 0));
    box.DisplayCoil(&canvas, TWinPoint(100, 40), &symbols, &parameters);
    EXPECT_EQ(Shapes(device), (Strings{"R 103,40-172,64", "L 100,51-103,51", "L 172,51-176,51", "T 106,41 MCS"}));

    device.Clear();
    {
        // The inner block ends the scaling before the wide line case, which expects unscaled
        // coordinates again.
        TPrinterScale printer(4.0);
        box.DisplayCoil(&canvas, TWinPoint(100, 40), &symbols, &parameters);
    }
    EXPECT_EQ(Shapes(device),
              (Strings{"R 412,160-688,256", "L 400,204-412,204", "L 688,204-704,204", "T 424,164 MCS"}));

    // A wide line: the margin becomes the line width and the name moves in with it.
    device.Clear();
    parameters.SetLineWidth(5);
    box.DisplayCoil(&canvas, TWinPoint(100, 40), &symbols, &parameters);
    EXPECT_EQ(Shapes(device), (Strings{"R 105,40-170,72", "L 100,51-105,51", "L 170,51-175,51", "T 110,45 MCS"}));
}

// Three cells of 75 pixels from 10 end at 235; only at line width 1 does the line go one pixel
// further. Its height is 20 + 22 / 2 = 31.
TEST_F(ElementDisplayTest, HorizontalLineLength)
{
    const struct {
        int lineWidth;
        const char* line;
    } cases[] = {{1, "L 10,31-236,31"}, {2, "L 10,31-235,31"}, {3, "L 10,31-235,31"}};
    CHorizontalLine line(TWinPoint(0, 0), 3);
    for (const auto& c : cases) {
        device.Clear();
        parameters.SetLineWidth(c.lineWidth);
        line.DisplayCoil(&canvas, TWinPoint(10, 20), &symbols, &parameters);
        EXPECT_EQ(Shapes(device), Strings{c.line}) << c.lineWidth;
    }
    EXPECT_EQ(line.nOperands(), 0);
    EXPECT_EQ(line.GetOperand(0), "HL");
    EXPECT_EQ(line.GetCoilDescription(), "Horizontal Line");
}

// Both marks are drawn once before the loop, so the numbers have already advanced when
// ResetNumbering is first called. Resetting through CContinueNextLine also brings the
// previous-line marks back to 1, and a mark pair shares its number because the two kinds are drawn
// in turn.
TEST_F(ElementDisplayTest, ContinuationMarksAreNumberedPerRepaint)
{
    CContinueNextLine next(TWinPoint(0, 0));
    CContinuePrevLine prev(TWinPoint(0, 1));
    next.DisplayCoil(&canvas, TWinPoint(0, 0), &symbols, &parameters);
    EXPECT_EQ(Shapes(device).size(), 4u);
    // The arrowhead of the next mark starts at 50, two thirds of the cell, and ends at the line's
    // tip; that of the previous mark covers the first third, up to 25.
    EXPECT_EQ(Shapes(device)[0], "L 0,11-76,11");
    EXPECT_EQ(Shapes(device)[1], "L 50,0-76,11");
    EXPECT_EQ(Shapes(device)[2], "L 50,22-76,11");
    device.Clear();
    prev.DisplayCoil(&canvas, TWinPoint(0, 0), &symbols, &parameters);
    EXPECT_EQ(Shapes(device)[0], "L 25,11-76,11");
    EXPECT_EQ(Shapes(device)[1], "L 0,0-25,11");
    EXPECT_EQ(Shapes(device)[2], "L 0,22-25,11");

    for (int repaint = 0; repaint < 2; ++repaint) {
        CContinueNextLine::ResetNumbering(0);
        device.Clear();
        for (int i = 0; i < 3; ++i) {
            next.DisplayCoil(&canvas, TWinPoint(0, 0), &symbols, &parameters);
            prev.DisplayCoil(&canvas, TWinPoint(0, 0), &symbols, &parameters);
        }
        EXPECT_EQ(DrawnTexts(device), (Strings{"1", "1", "2", "2", "3", "3"})) << repaint;
        // The number stands over the middle of the line, one text line up.
        EXPECT_EQ(OpsOfKind(device, TCanvasOpKind::Text)[0].p1, TPoint(38, -5));
        EXPECT_EQ(OpsOfKind(device, TCanvasOpKind::Text)[0].brush.Style(), bsClear);
    }
}

// Equal end points still count as one cell high. The line runs between the middles of two rows:
// row 1 gives 70 + 16 + 11 = 97, and one row height more gives 167. Moving the start carries the
// end along, so a height of 3 from (4, 2) ends at (4, 5).
TEST_F(ElementDisplayTest, VerticalLinesKeepTheirHeight)
{
    CVerticalLine flat(TWinPoint(2, 1));
    flat.SetOutPos(TWinPoint(2, 1));
    EXPECT_EQ(flat.Size(), TWinSize(1, 1));
    flat.DisplayRungElement(&canvas, nullptr, 0, -1, &symbols, &parameters, false);
    EXPECT_EQ(Shapes(device), Strings{"L 227,97-227,167"});

    CVerticalLine tall(TWinPoint(1, 0), 3);
    tall.SetInPos(TWinPoint(4, 2));
    EXPECT_EQ(tall.GetOutPos(), TWinPoint(4, 5));
    EXPECT_EQ(tall.Size(), TWinSize(1, 3));
    EXPECT_FALSE(tall.ReformElement());
    EXPECT_EQ(tall.GetOutPos(), TWinPoint(4, 5));
}

// Two rows of 70 take the left rail from 100 to 240. In continuous display the right rail at 3 x
// 76 + 75 = 303 is extended by text lines of 16: up to 100 - 48 = 52 and down to 240 + 64 = 304.
TEST_F(ElementDisplayTest, RailsRunThroughCommentAndMnemonicLinesInContinuousDisplay)
{
    CLeftPowerRail left(TWinPoint(0, 0), 2);
    left.DisplayRungElement(&canvas, nullptr, 100, -1, &symbols, &parameters, false);
    EXPECT_EQ(Shapes(device), Strings{"L 75,100-75,240"});

    device.Clear();
    parameters.SetContinuousRung(true);
    parameters.SetShowMnemonics(true);
    CRightPowerRail right(TWinPoint(3, 0), 2);
    right.SetRungCommentLines(2);
    right.SetRungMnemonicLines(4);
    right.DisplayRungElement(&canvas, nullptr, 100, -1, &symbols, &parameters, false);
    // Three text lines above the first ladder line, four below the last.
    EXPECT_EQ(Shapes(device), Strings{"L 303,52-303,304"});
}

// Size stays one cell whatever the end point says. The end point is still kept: it was 6 rows
// below the start, so moving the start to (4, 1) puts it at row 7, in the start's own column.
TEST_F(ElementDisplayTest, BlankElementsAreOneCellAndDrawNothing)
{
    CBlankElement blank(TWinPoint(2, 3));
    EXPECT_EQ(blank.GetOutPos(), TWinPoint(3, 3));
    blank.SetOutPos(TWinPoint(7, 9));
    EXPECT_EQ(blank.Size(), TWinSize(1, 1));
    blank.SetInPos(TWinPoint(4, 1));
    EXPECT_EQ(blank.GetOutPos(), TWinPoint(4, 7));
    blank.DisplayRungElement(&canvas, nullptr, 0, -1, &symbols, &parameters, true);
    EXPECT_EQ(device.Count(), 0u);
    EXPECT_EQ(blank.GetCoilType(), 1000);
}

} // namespace
