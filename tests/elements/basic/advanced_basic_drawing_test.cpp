// Drawing and monitor display of the older advanced instructions on the recording canvas, with
// the display parameters as installed: coil width 75, line width 1, coil height 22, character
// height 16. Every element is drawn with its top-left corner at (100, 40).
#include <gtest/gtest.h>

#include <algorithm>

#include "../element_test_support.h"
#include "advanced_basic_support.h"
#include "ladder/symbol_table.h"
#include "platform/graphics/canvas.h"

namespace {

using namespace advanced_basic_test;
using Strings = std::vector<std::string>;
using element_test::Shapes;

const TWinPoint kAt(100, 40);

class AdvancedBasicDrawing : public ::testing::Test {
protected:
    AdvancedBasicDrawing() : parameters(element_test::DefaultParameters(temp)) {}

    Strings Display(const CRungElement& e)
    {
        device.Clear();
        e.DisplayCoil(&canvas, kAt, nullptr, &parameters);
        return Shapes(device);
    }
    void Monitor(const CRungElement& e)
    {
        device.Clear();
        monitorDevice.Clear();
        e.MonitorCoil(&canvas, &monitorCanvas, kAt, nullptr, &parameters);
    }
    static bool Has(const Strings& shapes, const std::string& shape)
    {
        return std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
    }

    TRegisteredMakers makers;
    TTempFile temp;
    CRungParameters parameters;
    TRecordingDevice device;
    TCanvas canvas{&device};
    TRecordingDevice monitorDevice;
    TCanvas monitorCanvas{&monitorDevice};
};

} // namespace

TEST_F(AdvancedBasicDrawing, HighSpeedCounterBoxSpansFourCells)
{
    auto hsc0 = Make(1085);
    hsc0->SetOperand(0, "HIGH");
    hsc0->SetOperand(1, "D0010");
    hsc0->SetOperand(2, "Q0001");
    const Strings expected = {"L 100,51-103,51", "R 103,40-400,78", "L 400,51-404,51",
                              "T 106,41 HSC0",   "T 106,57 HIGH",   "T 181,41 S1",
                              "T 331,41 D1",     "T 331,57 Q0001",  "T 181,57 D0010"};
    EXPECT_EQ(Display(*hsc0), expected);

    // Without a counting edge its text is left out.
    hsc0->SetOperand(0, "");
    EXPECT_FALSE(Has(Display(*hsc0), "T 106,57 "));

    // A wider line keeps the stubs at least three pixels long.
    parameters.SetLineWidth(4);
    Strings wide = Display(*hsc0);
    EXPECT_EQ(wide[0], "L 100,51-104,51");
    EXPECT_EQ(wide[1], "R 104,40-408,78");
    EXPECT_EQ(wide[2], "L 408,51-412,51");
}

TEST_F(AdvancedBasicDrawing, CounterOperandsShowAllocationNumbersWhenTagsAreHidden)
{
    CSymbolTable symbols;
    symbols.Add("SPD", "", "D0010");
    symbols.Add("DONE", "", "Q0001");
    auto hsc0 = Make(1085);
    hsc0->SetOperand(1, "SPD");
    hsc0->SetOperand(2, "DONE");

    parameters.SetShowTagName(false);
    device.Clear();
    hsc0->DisplayCoil(&canvas, kAt, &symbols, &parameters);
    Strings shapes = Shapes(device);
    EXPECT_TRUE(Has(shapes, "T 181,57 D0010"));
    EXPECT_TRUE(Has(shapes, "T 331,57 Q0001"));

    parameters.SetShowTagName(true);
    device.Clear();
    hsc0->DisplayCoil(&canvas, kAt, &symbols, &parameters);
    shapes = Shapes(device);
    EXPECT_TRUE(Has(shapes, "T 181,57 SPD"));
    EXPECT_TRUE(Has(shapes, "T 331,57 DONE"));

    // A source too long for its cell is written as stored, whatever the setting.
    symbols.Add("PRESET1", "", "D0011");
    hsc0->SetOperand(1, "PRESET1");
    parameters.SetShowTagName(false);
    device.Clear();
    hsc0->DisplayCoil(&canvas, kAt, &symbols, &parameters);
    EXPECT_TRUE(Has(Shapes(device), "T 179,59 PRESET1"));
}

TEST_F(AdvancedBasicDrawing, LongSourceIsWrittenFromTheCellEdge)
{
    auto hsc2 = Make(1087);
    hsc2->SetOperand(1, "SPEED1");
    parameters.SetShowTagName(false);
    Strings shapes = Display(*hsc2);
    ASSERT_TRUE(Has(shapes, "T 179,59 SPEED1"));
    const TCanvasOp& text = device[device.Count() - 1];
    EXPECT_EQ(text.font.Color(), parameters.GetCoilNameColor());
    EXPECT_EQ(text.brush.Style(), bsClear);
    EXPECT_EQ(canvas.Brush.Style(), bsSolid);  // put back

    hsc2->SetOperand(1, "SPEED");
    EXPECT_TRUE(Has(Display(*hsc2), "T 181,57 SPEED"));
}

TEST_F(AdvancedBasicDrawing, MonitoredCounterValuesBelowTheirCells)
{
    auto hsc0 = Make(1085);
    hsc0->SetOperand(1, "D0010");
    hsc0->SetOperand(2, "Q0001");
    hsc0->SetOperand(3, "D0020");
    hsc0->SetCurrentValue(1, 123);
    hsc0->SetCurrentValue(2, 9);
    hsc0->SetCurrentValue(3, 0xFFFFFFFFu);
    const TColor fontBefore = monitorCanvas.Font.Color();
    Monitor(*hsc0);
    // The destination is not monitored; the fourth entry is, as a signed number.
    EXPECT_EQ(Shapes(monitorDevice), (Strings{"T 180,80 00123", "T 330,80 -0001"}));
    for (std::size_t i = 0; i < monitorDevice.Count(); ++i) {
        EXPECT_EQ(monitorDevice[i].font.Color(), clRed);
        EXPECT_EQ(monitorDevice[i].brush.Style(), bsClear);
    }
    EXPECT_EQ(monitorCanvas.Font.Color(), fontBefore);  // put back
    EXPECT_EQ(monitorCanvas.Brush.Style(), bsSolid);
    EXPECT_EQ(Shapes(device)[1], "R 103,40-400,78");

    // A constant preset is monitored too; the source shows as an unsigned number.
    hsc0->SetOperand(1, "5000");
    hsc0->SetCurrentValue(1, 70000);
    Monitor(*hsc0);
    EXPECT_EQ(Shapes(monitorDevice)[0], "T 180,80 70000");
}

TEST_F(AdvancedBasicDrawing, MultiStageCounterMonitorsItsSourceOnly)
{
    auto hsc1 = Make(1086);
    hsc1->SetOperand(0, "D0001");
    hsc1->SetOperand(1, "D0002");
    hsc1->SetCurrentValue(0, 7);
    hsc1->SetCurrentValue(1, 42);
    Monitor(*hsc1);
    EXPECT_EQ(Shapes(monitorDevice), (Strings{"T 180,80 00042"}));
    Strings box = Shapes(device);
    EXPECT_TRUE(Has(box, "T 106,41 HSC1"));
    EXPECT_TRUE(Has(box, "T 181,41 S1"));
}

TEST_F(AdvancedBasicDrawing, RepeatMarksBesideThePrompts)
{
    auto move = Make(1052);
    move->SetOperand(1, "D0010");
    move->SetRepeatFlag(1, true);
    Strings shapes = Display(*move);
    EXPECT_TRUE(Has(shapes, "T 106,41 MOV(W)"));
    EXPECT_TRUE(Has(shapes, "T 181,41 S1 -"));
    EXPECT_TRUE(Has(shapes, "T 256,41 D1 R"));
    EXPECT_TRUE(Has(shapes, "T 331,41 REP"));

    // Literal parameters are drawn as they stand, the spare entry not at all.
    auto display = Make(1078);
    shapes = Display(*display);
    EXPECT_TRUE(Has(shapes, "T 106,57 BCD4"));
    EXPECT_TRUE(Has(shapes, "T 331,57 L   L"));
    EXPECT_TRUE(Has(shapes, "T 331,41 LAT DAT"));
}
