// Drawing and monitor display of the basic elements on the recording canvas. Display parameters
// as installed: coil width 75, line width 1, coil height 22, character height 16, ladder line
// height 70. Every graphic is drawn with its top-left corner at (100, 40).
#include <gtest/gtest.h>

#include <memory>

#include "../element_test_support.h"
#include "elements/basic/element_factory.h"
#include "elements/rung_element.h"
#include "elements/basic/element_identity.h"
#include "foundation/canvas_scale.h"
#include "platform/graphics/canvas.h"
#include "support/canvas_ops.h"

namespace {

using Strings = std::vector<std::string>;
using element_test::Shapes;

// With coil height 22 the connecting lines run at y = 40 + 22 / 2 = 51, which is why 51 recurs in
// the expected strokes below.
const TWinPoint kDrawAt(100, 40);

// Two recording devices keep the ladder drawing apart from what monitoring adds. Each helper
// clears the main device before it draws, so an index such as device[1] refers to the latest call
// and not to the whole test.
class BasicDrawing : public ::testing::Test {
protected:
    BasicDrawing() : parameters(element_test::DefaultParameters(temp)) {}

    // Operands not given keep the values the factory set. The caller owns the element; a temporary
    // passed as *Make(...) lives until the end of its statement, long enough for Display to use
    // it.
    std::unique_ptr<CRungElement> Make(int coilType, std::vector<std::string> operands = {})
    {
        std::unique_ptr<CRungElement> e = MakeRungElement(coilType, TWinPoint(1, 0));
        for (std::size_t i = 0; i < operands.size(); ++i)
            e->SetOperand(static_cast<int>(i), operands[i]);
        return e;
    }
    Strings Display(const CRungElement& e, TWinPoint at = kDrawAt)
    {
        // Only the main device is cleared here. What the last Monitor call left on the monitor
        // device stays, and some tests count on that.
        device.Clear();
        e.DisplayCoil(&canvas, at, nullptr, &parameters);
        return Shapes(device);
    }
    // Monitors with value 0 and value 1 given; answers what the main canvas got.
    Strings Monitor(CRungElement& e, uint32_t value0, uint32_t value1 = 0)
    {
        device.Clear();
        monitorDevice.Clear();
        // For contacts and coils value 0 is the state itself. For timers and counters value 0 is
        // the number shown and value 1 the status that picks the colours.
        e.SetCurrentValue(0, value0);
        e.SetCurrentValue(1, value1);
        e.MonitorCoil(&canvas, &monitorCanvas, kDrawAt, nullptr, &parameters);
        return Shapes(device);
    }
    // The recorded brushes hold resolved colours, so clWindow has to go through the canvas before
    // the two can be compared.
    TColor Window() const { return monitorCanvas.ResolveColor(clWindow); }

    // The order of these members matters: parameters is built from temp, and each canvas takes the
    // address of the device declared just before it.
    TTempFile temp;
    CRungParameters parameters;
    TRecordingDevice device;
    TCanvas canvas{&device};
    TRecordingDevice monitorDevice;
    TCanvas monitorCanvas{&monitorDevice};
};

// Left line, the two bars at x 125 and 150 over the full height 40 to 62, then the right line. The
// bars stand 25 apart, a third of the coil width.
const Strings kContactA = {"L 100,51-125,51", "L 125,40-125,62", "L 150,40-150,62", "L 150,51-176,51"};
// One thick slash made of four strokes, each a pixel further right than the last, rising from the
// foot of the left bar to the top of the right one.
const Strings kSlash = {"L 125,61-147,41", "L 126,61-148,41", "L 127,61-149,41", "L 128,61-150,41"};

// The first list is taken by value, so appending to it leaves the shared constants as they are.
Strings Plus(Strings a, const Strings& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST_F(BasicDrawing, ContactAndCoilStrokes)
{
    EXPECT_EQ(Display(*Make(1001)), kContactA);
    EXPECT_EQ(Display(*Make(1002)), Plus(kContactA, kSlash));

    Strings out = Display(*Make(1003));
    // The count is asserted before anything is indexed. The ellipse in the middle is checked on
    // the recorded operation, because its rectangle and brush matter and not only its text form.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], "L 100,51-125,51");
    EXPECT_EQ(device[1].kind, TCanvasOpKind::Ellipse);
    EXPECT_EQ(device[1].rect, TRect(125, 40, 150, 62));
    EXPECT_EQ(device[1].brush.Style(), bsClear);
    EXPECT_EQ(out[2], "L 150,51-176,51");
    EXPECT_EQ(canvas.Brush.Style(), bsSolid);  // put back after the circle

    Strings outn = Display(*Make(1004));
    // OUTN begins with the three shapes of OUT, so the slash is whatever follows them.
    EXPECT_EQ(Strings(outn.begin() + 3, outn.end()), kSlash);

    // SET and RST write their letter centred over the circle in the coil-name colour.
    for (auto [coilType, letter] : {std::pair{1007, "S"}, std::pair{1008, "R"}}) {
        Display(*Make(coilType));
        ASSERT_EQ(device.Count(), 4u);
        const TCanvasOp& text = device[3];
        EXPECT_EQ(text.text, letter);
        // The circle is 25 wide and starts at x 125. A letter 8 wide would start at 125 + (25 - 8)
        // / 2 = 133, the division dropping the half pixel.
        EXPECT_EQ(text.p1, TPoint(125 + (25 - canvas.TextWidth(letter)) / 2, 40));
        EXPECT_EQ(text.font.Color(), parameters.GetCoilNameColor());
        EXPECT_EQ(text.brush.Style(), bsClear);
    }
}

// At line width 1 the right line ends at 176, one pixel past 100 + 75; at width 3 it ends at 175.
// Contacts and coils are both checked because each must meet the next cell in the same place.
TEST_F(BasicDrawing, RightLineLengthFollowsTheLineWidth)
{
    parameters.SetLineWidth(3);
    EXPECT_EQ(Display(*Make(1001)).back(), "L 150,51-175,51");
    EXPECT_EQ(Display(*Make(1003)).back(), "L 150,51-175,51");
}

TEST_F(BasicDrawing, CoilAboveTheCanvasDrawsNoCircle)
{
    // At y = -22 the circle would fill the rows from -22 to 0, wholly above the canvas, and is
    // left out. The two lines at -22 + 11 = -11 are still recorded.
    EXPECT_EQ(Display(*Make(1003), TWinPoint(100, -22)), (Strings{"L 100,-11-125,-11", "L 150,-11-176,-11"}));
}

TEST_F(BasicDrawing, MonitoredContactsFillBetweenTheirBars)
{
    // A normally open contact is on for exactly 1, so 2 counts as off. The closed contact 1002
    // turns this round and is on for 0.
    struct TCase {
        int coilType;
        uint32_t value;
        bool on;
    } cases[] = {{1001, 1, true}, {1001, 0, false}, {1001, 2, false}, {1002, 0, true}, {1002, 1, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.coilType) + " value " + std::to_string(c.value));
        auto e = Make(c.coilType);
        Strings drawn = Monitor(*e, c.value);
        EXPECT_EQ(drawn, c.coilType == 1001 ? kContactA : Plus(kContactA, kSlash));
        // An off contact is filled too, in the window colour, which wipes out the red of an
        // earlier on state. Hence one operation for either state.
        ASSERT_EQ(monitorDevice.Count(), 1u);
        const TCanvasOp& fill = monitorDevice[0];
        EXPECT_EQ(fill.kind, TCanvasOpKind::Rectangle);
        // The fill stays inside the bars at 125 and 150: it starts 3 to the right of the first and
        // ends 2 before the second.
        EXPECT_EQ(fill.rect, TRect(128, 40, 148, 62));
        EXPECT_EQ(fill.brush.Color(), c.on ? clRed : Window());
        EXPECT_EQ(fill.pen.Color(), c.on ? clBlack : Window());
    }
    EXPECT_EQ(monitorCanvas.Pen.Color(), clBlack);  // put back
    EXPECT_EQ(monitorCanvas.Brush.Color(), clWhite);
}

// Unlike contacts, coils are filled over the whole rectangle of their circle. OUTN (1004) is on
// for value 0, the reverse of OUT.
TEST_F(BasicDrawing, MonitoredCoilsFillTheirCircle)
{
    struct TCase {
        int coilType;
        uint32_t value;
        bool on;
    } cases[] = {{1003, 1, true}, {1003, 0, false}, {1004, 0, true}, {1004, 1, false}, {1007, 1, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.coilType) + " value " + std::to_string(c.value));
        auto e = Make(c.coilType);
        Monitor(*e, c.value);
        ASSERT_GE(monitorDevice.Count(), 1u);
        EXPECT_EQ(monitorDevice[0].kind, TCanvasOpKind::Ellipse);
        EXPECT_EQ(monitorDevice[0].rect, TRect(125, 40, 150, 62));
        EXPECT_EQ(monitorDevice[0].brush.Color(), c.on ? clRed : Window());
        EXPECT_EQ(monitorDevice.Count(), c.coilType == 1007 ? 2u : 1u);  // SET shows its letter
        EXPECT_EQ(CountOfKind(device, TCanvasOpKind::Ellipse), 1u);             // and the coil is drawn
    }
}

TEST_F(BasicDrawing, TimerBoxWithNameAndPreset)
{
    auto timer = Make(1019, {"T5", "50"});
    // The box leaves 3 on either side (103 to 172) and the texts start 3 further in. The two text
    // rows are 16 apart, the character height, so the preset stands at 41 + 16 = 57.
    EXPECT_EQ(Display(*timer),
              (Strings{"L 100,51-103,51", "R 103,40-172,77", "L 172,51-176,51", "T 106,41 TIM T5", "T 106,57 50"}));
    EXPECT_EQ(device[1].brush.Style(), bsClear);

    // With line width 5 the side margin is 5 and the text starts at x + 10.
    parameters.SetLineWidth(5);
    // Going from width 1 to 5 moves the first text row from 41 to 45 and the bottom of the box
    // from 77 to 81, the same 4 pixels each.
    EXPECT_EQ(Display(*timer), (Strings{"L 100,51-105,51", "R 105,40-170,81", "L 170,51-175,51", "T 110,45 TIM T5",
                                        "T 110,61 50"}));
}

TEST_F(BasicDrawing, MonitoredTimerShowsItsCurrentValue)
{
    auto timer = Make(1019, {"T5", "50"});
    // While monitored, the main canvas gets only the two texts. The box area is painted on the
    // monitor canvas instead, first the background and then the value.
    EXPECT_EQ(Monitor(*timer, 37, 0), (Strings{"T 106,41 TIM T5", "T 106,57 50"}));
    ASSERT_EQ(monitorDevice.Count(), 2u);
    EXPECT_EQ(monitorDevice[0].kind, TCanvasOpKind::FillRect);
    EXPECT_EQ(monitorDevice[0].rect, TRect(103, 40, 172, 77));
    EXPECT_EQ(monitorDevice[0].brush.Color(), Window());
    const TCanvasOp& value = monitorDevice[1];
    // The value is padded to four digits and placed below the box, whose bottom is at 77.
    EXPECT_EQ(value.text, "0037");
    EXPECT_EQ(value.p1, TPoint(105, 82));
    EXPECT_EQ(value.font.Color(), clRed);
    EXPECT_EQ(value.brush.Color(), Window());
    EXPECT_EQ(value.brush.Style(), bsSolid);

    // 70000 - 65536 = 4464, so the high word is dropped. Value 1 being set turns the background
    // red, and the text changes from red to the coil-name colour so that it can still be read.
    Monitor(*timer, 70000, 1);
    EXPECT_EQ(monitorDevice[0].brush.Color(), clRed);
    EXPECT_EQ(monitorDevice[1].text, "4464");  // the low 16 bits
    EXPECT_EQ(monitorDevice[1].font.Color(), parameters.GetCoilNameColor());
    EXPECT_EQ(monitorCanvas.Font.Color(), TFont().Color());  // put back
    EXPECT_EQ(monitorCanvas.Brush.Color(), clWhite);

    // A comparison contact shows no value.
    auto compare = Make(1094, {"T5", "50"});
    // The two calls may run in either order: each clears and returns its own list, and Display
    // leaves the monitor device alone, so the count below is that of the Monitor call.
    EXPECT_EQ(Monitor(*compare, 37, 1), Display(*compare));
    EXPECT_EQ(monitorDevice.Count(), 0u);
}

TEST_F(BasicDrawing, CounterBoxSpansItsInputs)
{
    auto cnt = Make(1023, {"C001", "100"});
    // Each further input lies one ladder line lower: 51 + 70 = 121. The box grows by the same 70
    // against the timer's, from 77 to 147.
    EXPECT_EQ(Display(*cnt), (Strings{"R 103,40-172,147", "L 100,51-103,51", "L 100,121-103,121", "L 172,51-176,51",
                                      "T 106,41 CNT C001", "T 106,57 100"}));
    // Three inputs add another 70: the third line is at 121 + 70 = 191 and the bottom at 147 + 70
    // = 217. The box comes first in the list, so index 3 is the third input.
    Strings cud = Display(*Make(1034, {"C002", "5"}));
    EXPECT_EQ(cud[0], "R 103,40-172,217");
    EXPECT_EQ(cud[3], "L 100,191-103,191");
}

TEST_F(BasicDrawing, MonitoredCounterShowsValueOnItsStatusColour)
{
    auto cnt = Make(1023, {"C001", "100"});
    EXPECT_EQ(Monitor(*cnt, 37, 1), (Strings{"T 106,41 CNT C001", "T 106,57 100"}));
    ASSERT_EQ(monitorDevice.Count(), 2u);
    // The background covers both input rows, and the value is written inside it with a brush of
    // the same colour, so no differing patch shows behind the digits.
    EXPECT_EQ(monitorDevice[0].rect, TRect(103, 40, 172, 147));
    EXPECT_EQ(monitorDevice[0].brush.Color(), clRed);
    EXPECT_EQ(monitorDevice[1].text, "0037");
    EXPECT_EQ(monitorDevice[1].p1, TPoint(105, 80));
    EXPECT_EQ(monitorDevice[1].brush.Color(), clRed);
    EXPECT_EQ(monitorDevice[1].font.Color(), parameters.GetCoilNameColor());

    Monitor(*cnt, 5, 0);
    EXPECT_EQ(monitorDevice[1].brush.Color(), Window());
    EXPECT_EQ(monitorDevice[1].font.Color(), clRed);

    // A shift register shows no value and no fill.
    auto sfr = Make(1024, {"R0000", "R0010"});
    EXPECT_EQ(Monitor(*sfr, 37, 1), Display(*sfr));
    EXPECT_EQ(monitorDevice.Count(), 0u);
}

TEST_F(BasicDrawing, BoxInstructionsAndDummy)
{
    EXPECT_EQ(Display(*Make(1014)), (Strings{"R 103,40-172,64", "L 100,51-103,51", "L 172,51-176,51", "T 106,41 END"}));
    // DUMMY has no closed box and no text: two upright bars with 18 pixel arms pointing inward,
    // 103 to 121 and 172 to 154.
    EXPECT_EQ(Display(*Make(1029)), (Strings{"L 103,40-103,62", "L 103,40-121,40", "L 103,62-121,62", "L 172,40-172,62",
                                             "L 172,40-154,40", "L 172,62-154,62", "L 100,51-103,51",
                                             "L 172,51-175,51"}));
}

TEST_F(BasicDrawing, FunctionCallElementsAndTheirMonitorValue)
{
    const Strings f247 = {"R 103,40-172,77", "L 100,51-103,51", "L 172,51-175,51", "T 106,41 F247"};
    auto element = Make(1031, {"D10"});
    EXPECT_EQ(Display(*element), f247);

    // Unlike the timer, this element draws its whole box on the main canvas while monitored and
    // only adds the value. The value has five digits and a clear brush, so it brings no background
    // along.
    EXPECT_EQ(Monitor(*element, 42), f247);
    ASSERT_EQ(monitorDevice.Count(), 1u);
    EXPECT_EQ(monitorDevice[0].text, "00042");
    EXPECT_EQ(monitorDevice[0].p1, TPoint(105, 76));
    EXPECT_EQ(monitorDevice[0].font.Color(), clRed);
    EXPECT_EQ(monitorDevice[0].brush.Style(), bsClear);

    // Nothing to monitor: no value, but the element stays visible.
    for (const char* operand : {"", "***", "610"}) {
        auto quiet = Make(1030, {operand});
        // The four shapes are the box, its two connecting lines and the name.
        EXPECT_EQ(Monitor(*quiet, 42).size(), 4u) << operand;
        EXPECT_EQ(monitorDevice.Count(), 0u) << operand;
    }
}

TEST_F(BasicDrawing, PrinterScaleMultipliesEveryCoordinate)
{
    // The hook applies to every canvas, so it must be removed again below or later tests would
    // draw scaled.
    SetCanvasScaleHook([](const TCanvas*) { return 2.5; });
    // Scaled coordinates are cut, not rounded: 51 * 2.5 = 127.5 becomes 127 and 125 * 2.5 = 312.5
    // becomes 312.
    EXPECT_EQ(Display(*Make(1001)), (Strings{"L 250,127-312,127", "L 312,100-312,155", "L 375,100-375,155",
                                            "L 375,127-440,127"}));
    SetCanvasScaleHook(nullptr);
}

TEST_F(BasicDrawing, OneOperandInstructionsShowTheirOperandInTheNameCell)
{
    for (auto [coilType, name] : {std::pair{1073, "CALR"}, std::pair{1080, "ANR0"}, std::pair{1132, "LABEL"}}) {
        Display(*Make(coilType, {"D10"}));
        EXPECT_EQ(DrawnTexts(device), (Strings{name, "D10"})) << coilType;
        EXPECT_NE(FindDrawnText(device, "D10"), nullptr);
        // The operand takes the second text row, the place where a timer shows its preset.
        EXPECT_EQ(FindDrawnText(device, "D10")->p1, TPoint(106, 57)) << coilType;
    }
}
