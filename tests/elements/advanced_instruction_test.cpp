// The advanced instruction bases: size and wrapping at a fixed rail, the box and its cells on the
// screen and on printed pages, monitored values, the stream records, and the function-call lines
// of the Kvx line in both directions.
#include <gtest/gtest.h>

#include <algorithm>

#include "element_test_support.h"
#include "support/mnemonic_probe.h"
#include "support/element_probe.h"
#include "elements/advanced_instruction.h"
#include "elements/box_elements.h"
#include "support/element_vector.h"
#include "elements/kvx/kvx_advanced_instruction.h"
#include "elements/line_elements.h"
#include "elements/mnemonic.h"
#include "families/kvx/kvx_series_operand.h"
#include "foundation/canvas_scale.h"
#include "ladder/symbol_table.h"
#include "platform/graphics/canvas.h"
#include "platform/system/file.h"
#include "support/canvas_ops.h"
#include "support/printer_scale.h"

using element_test::Shapes;
using Strings = std::vector<std::string>;

namespace {

// A move-like instruction: name cell, then S1 and D1 (both repeat-capable) and REP.
class TMove : public CAdvancedInstruction {
public:
    // SetOperand is called with rising indexes, so the operand list grows from empty to the
    // requested length, and ReformElement then works out the size from that length. With 0
    // operands the loop does nothing and the element still comes out as one cell.
    explicit TMove(TWinPoint position, int operands = 4) : CAdvancedInstruction(position)
    {
        for (int i = 0; i < operands; ++i)
            SetOperand(i, std::string());
        ReformElement();
    }
    std::string GetCoilName() const override { return "MOV"; }
    std::string GetCoilDescription() const override { return "Move (MOV)"; }
    uint16_t GetCoilType() const override { return 1052; }
    int GetHelpId() const override { return 0; }
    // The index leaves out the name cell, so 0 is the operand in cell 1 (S1) and 1 is the one in
    // cell 2 (D1). The drawing tests rely on this: flag 1 turns the D1 prompt into "D1 R".
    bool HasRepeatFlag(uint8_t n) const override { return n < 2; }
    std::string GetOperandPrompt(int n) const override
    {
        static const char* prompts[] = {"S1", "D1", "REP"};
        // Prompt numbers also start behind the name cell, and past REP they become P3, P4 and so
        // on. Cell 5 therefore shows P4, which is how the wrapping test recognises the cells of
        // its second row.
        return n >= 0 && n < 3 ? prompts[n] : "P" + std::to_string(n);
    }
};

// A Kvx instruction with function number 3 and an optional format operand. It leaves
// GetOperandPrompt alone, so the base's empty prompts show up as empty texts in the box test.
class TKvxInstruction : public CKVXAdvancedInstruction {
public:
    TKvxInstruction(TWinPoint position, int operands, bool formatOperand = false)
        : CKVXAdvancedInstruction(position), format_(formatOperand)
    {
        for (int i = 0; i < operands; ++i)
            SetOperand(i, std::string());
        ReformElement();
    }
    std::string GetCoilName() const override { return "ADD"; }
    std::string GetCoilDescription() const override { return "Add"; }
    uint16_t GetCoilType() const override { return 1141; }
    int GetHelpId() const override { return 0; }
    // The conversions to and from function-call lines do arithmetic with this number: format 2 is
    // sent as 2 + 3 = 5, and a received 13 leaves the format 13 - 3 = 10.
    std::string GetFunctionNumber() const override { return "3"; }
    bool HasFormatOperand() const override { return format_; }

private:
    bool format_;
};

// The generic function-call elements that carry an instruction in a stored Kvx program.
class TFunctionCall : public COneInputElements {
public:
    TFunctionCall(uint16_t coilType, const std::string& operand) : COneInputElements(TWinPoint(0, 0)), coil_(coilType)
    {
        SetOperand(0, operand);
    }
    // Coil type 1030 carries encoded operand numbers and the function number, and 1031 carries
    // constants. Any coil type other than 1030 gets the F247 name here.
    std::string GetCoilName() const override { return coil_ == 1030 ? "F147" : "F247"; }
    std::string GetCoilDescription() const override { return GetCoilName(); }
    uint16_t GetCoilType() const override { return coil_; }
    int GetHelpId() const override { return 0; }

private:
    uint16_t coil_;
};

// Members are constructed in the order they are declared, and two of them depend on it: parameters
// is built from temp, and canvas draws on device. Keep temp above parameters and device above
// canvas.
struct AdvancedInstructionTest : ::testing::Test {
    TTempFile temp;
    CRungParameters parameters = element_test::DefaultParameters(temp); // W 75, L 1, S 22, K 1, C 16, H 70
    CSymbolTable symbols;
    TRecordingDevice device;
    TCanvas canvas{&device};

    void SetUp() override
    {
        canvas.Font.SetHeight(-10);
        symbols.Add("Level", "Tank level", "D0001");
        // These rail settings are global and outlive a test. They are reset both before and after
        // each one, so that the wrapping test, which turns them on, cannot change the sizes other
        // tests expect.
        SetGlobalRprSettings(false, 2);
    }
    void TearDown() override { SetGlobalRprSettings(false, 2); }

    // Changes the rail in this fixture's parameters only. A test that also needs the global
    // settings has to call SetGlobalRprSettings itself.
    void FixRail(int column)
    {
        parameters.SetRprFixed(true);
        parameters.SetRprColumn(column);
    }
};

// A rail fixed at column 6 leaves 5 cells in a row, so 5 operands fit on one row, 6 need two, and
// 12 and 14 both need three. Without a fixed rail the row just grows, as with 12 operands giving
// 12 by 1.
TEST_F(AdvancedInstructionTest, SizeWrapsAtAFixedRail)
{
    const struct {
        bool fixed;
        int column;
        int operands;
        TWinSize size;
    } cases[] = {
        {true, 6, 6, {5, 2}},  {true, 6, 5, {5, 1}},  {false, 6, 12, {12, 1}}, {true, 6, 12, {5, 3}},
        {true, 6, 14, {5, 3}}, {true, 6, 0, {1, 1}},  {false, 2, 0, {1, 1}},   {true, 8, 7, {7, 1}},
    };
    for (const auto& c : cases) {
        parameters.SetRprFixed(c.fixed);
        parameters.SetRprColumn(c.column);
        // The constructors reform the element, so the rail has to be set before the two
        // instructions are built. Both bases must give the same size for the same count.
        TMove move(TWinPoint(1, 0), c.operands);
        TKvxInstruction kvx(TWinPoint(1, 0), c.operands);
        EXPECT_EQ(move.Size(), c.size) << c.operands << " at " << c.column;
        EXPECT_EQ(kvx.Size(), c.size) << c.operands << " at " << c.column;
        // An element without operands still counts one entry, in step with its smallest size of 1
        // by 1.
        EXPECT_EQ(move.CountOperandEntries(), c.operands > 0 ? c.operands : 1);
    }
}

// Cells are 75 wide, so the texts start at 157, 232, 307 and 382, and the box ends at 151 + 4 * 75
// = 451. Its bottom is 16 + 22 + 16 = 54, and both stubs lie half of S below the top, at 16 + 11 =
// 27.
TEST_F(AdvancedInstructionTest, BoxAndCellsOnTheScreen)
{
    TMove move(TWinPoint(1, 0));
    move.SetDataType(CRungElement::dtWord);
    move.SetOperand(1, "Level");
    move.SetOperand(2, "D0002");
    // Flag 1 belongs to D1. A repeat-capable operand shows "R" when its flag is set and "-" when
    // it is not, while REP cannot repeat and gets no suffix.
    move.SetRepeatFlag(1, true);
    move.DisplayCoil(&canvas, TWinPoint(151, 16), &symbols, &parameters);
    EXPECT_EQ(Shapes(device), (Strings{
                                  "L 151,27-154,27",  // input stub
                                  "R 154,16-451,54",  // box over four cells, down to S + C
                                  "L 451,27-455,27",  // output stub
                                  "T 157,17 MOV(W)",
                                  "T 232,17 S1 -",
                                  "T 232,33 Level",
                                  "T 307,17 D1 R",
                                  "T 307,33 D0002",
                                  "T 382,17 REP",
                              }));

    device.Clear();
    // With tag names off, the symbol Level is drawn as its address D0001, while D0002, which is no
    // symbol, stays as it is. Data type dtNone also drops the "(W)" behind the name.
    parameters.SetShowTagName(false);
    move.SetDataType(CRungElement::dtNone);
    move.DisplayCoil(&canvas, TWinPoint(151, 16), &symbols, &parameters);
    EXPECT_EQ(DrawnTexts(device), (Strings{"MOV", "S1 -", "D0001", "D1 R", "D0002", "REP"}));
}

TEST_F(AdvancedInstructionTest, BoxOnAPrinterScale)
{
    // The scale applies while this object lives. Each coordinate of the screen box is doubled: the
    // stub 151 to 154 at height 27 becomes 302 to 308 at 54, and the box bottom 54 becomes 108.
    TPrinterScale printer(2.0);
    TMove move(TWinPoint(1, 0));
    move.DisplayCoil(&canvas, TWinPoint(151, 16), &symbols, &parameters);
    Strings shapes = Shapes(device);
    // Stops the test here if too little was drawn, because the checks below index the first four
    // shapes directly.
    ASSERT_GE(shapes.size(), 4u);
    EXPECT_EQ(shapes[0], "L 302,54-308,54");
    EXPECT_EQ(shapes[1], "R 308,32-902,108");
    EXPECT_EQ(shapes[2], "L 902,54-910,54");
    EXPECT_EQ(shapes[3], "T 314,34 MOV");
}

TEST_F(AdvancedInstructionTest, PrintedBoxesAreCutAtThePageEdge)
{
    // With a page limit the box is no longer one rectangle but separate edge lines, so that the
    // side where it continues can be left open. D1 is drawn on both pages, at 307 on the first and
    // at 81 on the second.
    parameters.SetPrintColumnsPerPage(3);
    TMove move(TWinPoint(1, 0));
    move.DisplayCoil(&canvas, TWinPoint(151, 16), &symbols, &parameters);
    // Starts on this page and reaches beyond it: no right edge, cells up to the page.
    EXPECT_EQ(Shapes(device), (Strings{"L 151,27-154,27", "L 154,16-154,54", "L 154,16-301,16",
                                       "L 154,54-301,54", "L 451,27-455,27", "T 157,17 MOV",
                                       "T 232,17 S1 -", "T 307,17 D1 -"}));

    // The next page: the element was shifted two columns left of it.
    device.Clear();
    move.SetInPos(TWinPoint(-2, 0));
    // At -77 the name cell and S1 lie left of the page and are skipped, and the box has no left
    // edge. The output stub still follows from the full width: -77 + 4 * 75 = 223.
    move.DisplayCoil(&canvas, TWinPoint(-77, 16), &symbols, &parameters);
    EXPECT_EQ(Shapes(device), (Strings{"L 225,16-225,54", "L 78,16-225,16", "L 78,54-225,54", "L 223,27-227,27",
                                       "T 81,17 D1 -", "T 156,17 REP"}));
}

TEST_F(AdvancedInstructionTest, WrappedBoxesContinueOnTheNextLadderLines)
{
    FixRail(6);
    // The global settings are switched on together with the fixture's parameters, so that both
    // describe the same rail at column 6.
    SetGlobalRprSettings(true, 6);
    symbols.Add("Out", "Result", "D0009");
    TMove move(TWinPoint(0, 0), 7);
    move.SetOperand(6, "Out");
    ASSERT_EQ(move.Size(), TWinSize(5, 2));
    // The continuation numbering is shared state that earlier drawing may have advanced, so it is
    // restarted before the wrapped element is drawn.
    CContinueNextLine::ResetNumbering(0);
    move.DisplayCoil(&canvas, TWinPoint(75, 16), &symbols, &parameters);
    Strings shapes = Shapes(device);
    // Five cells wide, two ladder lines high less half a line; the wrapped box is drawn once.
    EXPECT_EQ(shapes[1], "R 78,16-451,121");
    // The box spans both rows, so it must not be drawn again for the second one. Its bottom is 16
    // + 2 * 70 - 35 = 121.
    EXPECT_EQ(std::count(shapes.begin(), shapes.end(), "R 78,16-451,121"), 1);
    // Cells 5 and 6 go to the second row, with the comments of their operands above them.
    EXPECT_NE(std::find(shapes.begin(), shapes.end(), "T 81,87 P4"), shapes.end());
    // The second row lies one ladder line of 70 lower, so prompts move from 17 to 87 and operands
    // from 33 to 103. Operand 6 is the second cell of that row, at 81 + 75 = 156.
    EXPECT_NE(std::find(shapes.begin(), shapes.end(), "T 156,87 P5"), shapes.end());
    EXPECT_NE(std::find(shapes.begin(), shapes.end(), "T 156,103 Out"), shapes.end());
    EXPECT_NE(std::find(shapes.begin(), shapes.end(), "T 155,70 Result"), shapes.end());
}

// Word and untyped values keep only the low 16 bits: 70000 - 65536 = 4464, padded to "04464".
// Double words keep all 32 bits unsigned, and a long reads 0xFFFFFFFF as -1, with the sign counted
// in the five characters of "-0001".
TEST_F(AdvancedInstructionTest, MonitoredValuesByDataType)
{
    const struct {
        CRungElement::DATATYPE type;
        uint32_t value;
        const char* text;
    } cases[] = {
        {CRungElement::dtWord, 70000, "04464"},      {CRungElement::dtNone, 70000, "04464"},
        {CRungElement::dtDoubleWord, 70000, "70000"}, {CRungElement::dtInteger, 12, "00012"},
        {CRungElement::dtLong, 0xFFFFFFFF, "-0001"},  {CRungElement::dtDoubleWord, 0xFFFFFFFF, "4294967295"},
    };
    // The box goes to canvas and the values go to monitor. Separate recording devices let the test
    // count value texts without the prompts and operands of the box.
    TRecordingDevice monitorDevice;
    TCanvas monitor(&monitorDevice);
    for (const auto& c : cases) {
        monitorDevice.Clear();
        TMove move(TWinPoint(1, 0));
        move.SetDataType(c.type);
        move.SetOperand(1, "Level");
        move.SetOperand(2, "100"); // a constant is not monitored
        // Values are stored by cell, and cell 0 is the name. Its value must not be drawn, so
        // exactly one text is left, the one for Level in cell 1.
        move.SetCurrentValue(0, 1);
        move.SetCurrentValue(1, c.value);
        move.MonitorCoil(&canvas, &monitor, TWinPoint(151, 16), &symbols, &parameters);
        ASSERT_EQ(CountOfKind(monitorDevice, TCanvasOpKind::Text), 1u) << c.text;
        const TCanvasOp op = OpsOfKind(monitorDevice, TCanvasOpKind::Text)[0];
        EXPECT_EQ(op.text, c.text);
        EXPECT_EQ(op.p1, TPoint(231, 56)); // cell 1: 151 + 75 + L + 4, trunc(16 + S + C) - L + 3
        EXPECT_EQ(op.font.Color(), clRed);
        EXPECT_EQ(op.brush.Style(), bsSolid);
    }
    EXPECT_EQ(monitor.Brush.Style(), bsSolid);
    EXPECT_EQ(canvas.Brush.Style(), bsSolid); // the box was drawn clear and the style restored
    EXPECT_EQ(OpsOfKind(device, TCanvasOpKind::Rectangle)[0].brush.Style(), bsClear);

    TMove move(TWinPoint(1, 0));
    // The monitor strip lies directly below the box and is one C high: for a top of 0 it runs from
    // 22 + 16 = 38 to 38 + 16 = 54, across all four cells.
    EXPECT_EQ(move.GetMonitorRect(TWinPoint(151, 0), &parameters), TWinRect(151, 38, 451, 54));
}

// A record holds the position in 8 bytes, the array version and operand count in 4 bytes each, and
// then a 4-byte length and the characters for each operand. The first base adds one byte of data
// type and one of repeat flags.
TEST_F(AdvancedInstructionTest, StreamRecordsOfBothBases)
{
    TMove move(TWinPoint(2, 1));
    move.SetOperand(1, "D0001");
    move.SetOperand(2, "Level");
    move.SetDataType(CRungElement::dtDoubleWord);
    move.SetRepeatFlag(1, true);
    {
        // The file object lives only in this block, so it is gone before the same path is read
        // back below.
        TFile file(temp.Path(), fmCreate);
        ASSERT_TRUE(move.WriteStream(file));
    }
    std::vector<uint8_t> bytes = temp.ReadBytes();
    // The four lengths take 16 bytes even for empty operands, and "D0001" and "Level" add 5 each,
    // which makes 44 bytes with the two trailing ones.
    ASSERT_EQ(bytes.size(), 8u + 8u + 4 * 4u + 5u + 5u + 2u);
    EXPECT_EQ(bytes[8], 1);                           // array version
    EXPECT_EQ(bytes[12], 4);                          // operand count
    EXPECT_EQ(bytes[bytes.size() - 2], 3);            // data type
    // Flag n is stored as bit n, so setting flag 1 alone gives 0x02.
    EXPECT_EQ(bytes[bytes.size() - 1], 0x02);         // repeat flags

    // Starts with no operands and at another position, so everything compared afterwards must have
    // come from the record.
    TMove back(TWinPoint(0, 0), 0);
    {
        TFile file(temp.Path(), fmOpenRead);
        ASSERT_TRUE(back.ReadStream(7, file));
    }
    EXPECT_EQ(back.nOperands(), 4);
    EXPECT_EQ(back.GetOperand(2), "Level");
    EXPECT_EQ(back.GetDataType(), CRungElement::dtDoubleWord);
    EXPECT_TRUE(back.GetRepeatFlag(1));
    EXPECT_EQ(back.GetInPos(0), TWinPoint(2, 1));

    // No operands: the two trailing bytes still give the data type and flags.
    temp.WriteBytes({0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0x05});
    {
        TFile file(temp.Path(), fmOpenRead);
        ASSERT_TRUE(back.ReadStream(7, file));
    }
    EXPECT_EQ(back.nOperands(), 0);
    EXPECT_EQ(back.GetDataType(), CRungElement::dtInteger);
    // The flag byte is taken over unmasked: 0x05 sets bits 0 and 2, although HasRepeatFlag denies
    // index 2 for this class.
    EXPECT_EQ(TRungElementProbe::RepeatFlags(back), 0x05);

    // Each shortened record fails and leaves the operands as they were.
    for (std::size_t cut = 1; cut < bytes.size(); cut += 3) {
        temp.WriteBytes(std::vector<uint8_t>(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(cut)));
        TMove reader(TWinPoint(0, 0), 1);
        TFile file(temp.Path(), fmOpenRead);
        EXPECT_FALSE(reader.ReadStream(7, file)) << cut;
        EXPECT_EQ(reader.nOperands(), 1) << cut;
    }

    // The Kvx record stops after the operands.
    TKvxInstruction kvx(TWinPoint(1, 0), 2);
    kvx.SetOperand(1, "D0010");
    kvx.SetDataType(CRungElement::dtWord);
    {
        TFile file(temp.Path(), fmCreate);
        ASSERT_TRUE(kvx.WriteStream(file));
    }
    // This is 29 bytes: position, version and count, an empty operand and "D0010". The dtWord set
    // above is not written, so the instance read back reports dtNone.
    EXPECT_EQ(temp.ReadBytes().size(), 8u + 8u + 4u + 4u + 5u);
    TKvxInstruction kvxBack(TWinPoint(0, 0), 0);
    {
        TFile file(temp.Path(), fmOpenRead);
        ASSERT_TRUE(kvxBack.ReadStream(7, file));
    }
    EXPECT_EQ(kvxBack.GetOperand(1), "D0010");
    EXPECT_EQ(kvxBack.GetDataType(), CRungElement::dtNone);
}

// Joins mnemonic and operand with a bar, so a line that holds only an operand appears as "|3" and
// one that holds only a mnemonic as "F147|".
Strings LinesOf(const CMnemonicList& list)
{
    Strings lines;
    for (std::size_t i = 0; i < list.size(); ++i)
        lines.push_back(list[i]->GetMnemonic() + "|" + list[i]->GetOperand());
    return lines;
}

// Each value becomes two lines, a call mnemonic and then the bare value. The function number comes
// first under F147, then operands 1 and up, under F147 for a device and F247 for a constant.
// Operand 0 gets no pair of its own.
TEST_F(AdvancedInstructionTest, KvxInstructionsBecomeFunctionCallLines)
{
    TKvxInstruction add(TWinPoint(2, 1), 3);
    add.SetOperand(1, "D0010");
    add.SetOperand(2, "5");
    CMnemonicList list;
    ASSERT_TRUE(list.Add(&add, "ignored"));
    EXPECT_EQ(LinesOf(list), (Strings{"F147|", "|3", "F147|", "|D0010", "F247|", "|5"}));
    for (std::size_t i = 0; i < list.size(); ++i) {
        // All lines of one instruction carry its position, including the bare value lines.
        EXPECT_EQ(list[i]->GetPosition(), TWinPoint(2, 1));
        EXPECT_EQ(TMnemonicProbe::Flag(*list[i]), ' ');
    }

    // A format number in operand 0 is added to the function number; F operands count as constants.
    CMnemonicList formatted;
    add.SetOperand(0, "2");
    add.SetOperand(2, "F70");
    add.AppendMnemonic(&formatted, "");
    EXPECT_EQ(LinesOf(formatted), (Strings{"F147|", "|5", "F147|", "|D0010", "F247|", "|F70"}));
}

TEST_F(AdvancedInstructionTest, KvxInstructionsAreRebuiltFromFunctionCallElements)
{
    CElementVector calls;
    calls.elements.push_back(std::make_unique<TFunctionCall>(1030, "805"));   // D5 by its number
    calls.elements.push_back(std::make_unique<TFunctionCall>(1031, "5"));     // a constant as written
    calls.elements.push_back(std::make_unique<TFunctionCall>(1030, "1001"));  // not taken
    TKvxInstruction add(TWinPoint(0, 0), 3);
    TFunctionCall head(1030, "3");
    ASSERT_TRUE(add.CanSetOperandsFromMnemonics(calls, 0));
    // Operand 0 comes from the head, here 3 - 3 = 0, which leaves it empty. Operands 1 and 2 take
    // the first two list elements, which are removed from the list, so only "1001" remains for the
    // next instruction.
    ASSERT_TRUE(add.SetOperandsFromMnemonics(&head, calls, 0));
    EXPECT_EQ(add.GetOperand(0), "");
    EXPECT_EQ(add.GetOperand(1), "D0005");
    EXPECT_EQ(add.GetOperand(2), "5");
    EXPECT_EQ(calls.Count(), 1);

    // The list ends before every operand is filled: those set stay, the rest are untouched.
    TKvxInstruction three(TWinPoint(0, 0), 4, true);
    three.SetOperand(3, "keep");
    TFunctionCall formatted(1030, "13");
    // Running out of elements still counts as success. Three operands are to be filled but only
    // "1001" is left, so operand 1 becomes T001 and operand 3 keeps its text.
    ASSERT_TRUE(three.SetOperandsFromMnemonics(&formatted, calls, 0));
    EXPECT_EQ(three.GetOperand(0), "10"); // the format: 13 less the function number 3
    EXPECT_EQ(three.GetOperand(1), "T001");
    EXPECT_EQ(three.GetOperand(2), "");
    EXPECT_EQ(three.GetOperand(3), "keep");
    EXPECT_EQ(calls.Count(), 0);

    // More than eight operands to fill: nothing is taken.
    calls.elements.push_back(std::make_unique<TFunctionCall>(1031, "1"));
    TKvxInstruction many(TWinPoint(0, 0), 10);
    // Ten operands leave nine to fill. The call still returns true, so only the unchanged list
    // shows that nothing was taken.
    ASSERT_TRUE(many.SetOperandsFromMnemonics(&head, calls, 0));
    EXPECT_EQ(calls.Count(), 1);
}

// One letter can come from separate number ranges: 17 gives I0017 and 2001 gives I0161, and 1001
// gives T001 while 18000 gives T080. T, C and R are written with three digits, the others with
// four.
TEST_F(AdvancedInstructionTest, KvxOperandTextsFromEncodedValues)
{
    const struct {
        unsigned number;
        const char* text;
    } cases[] = {
        {0, "I0000"},     {17, "I0017"},    {2001, "I0161"},  {205, "Q0005"},  {2357, "Q0317"},
        {700, "M0300"},   {2717, "M0637"},  {805, "D0005"},   {1001, "T001"},  {18000, "T080"},
        {20055, "C103"},  {16454, "F0070"}, {1427, "R127"},   {24671, "D3071"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CKvxSeriesOperand(c.number).GetFormattedText(), c.text) << c.number;
}

// The texts advance by 76 instead of 75, from 157 to 233, 309 and 385, but the box still ends at
// 451. Its bottom is 16 + 70 - 35 = 51. Empty prompts are still drawn, so each operand adds two
// texts.
TEST_F(AdvancedInstructionTest, KvxBoxShowsEveryOperandWithWiderCells)
{
    TKvxInstruction add(TWinPoint(1, 0), 4);
    add.SetDataType(CRungElement::dtWord);
    add.SetOperand(1, "Level");
    add.SetOperand(2, "+");
    add.SetOperand(3, "D0002");
    parameters.SetShowTagName(false);
    add.DisplayCoil(&canvas, TWinPoint(151, 16), &symbols, &parameters);
    EXPECT_EQ(Shapes(device), (Strings{
                                  "L 151,27-154,27",
                                  "R 154,16-451,51", // down to half a line above the next ladder line
                                  "L 451,27-455,27",
                                  "T 157,17 ADD(W)",
                                  "T 233,17 ",
                                  "T 233,33 D0001",
                                  "T 309,17 ",
                                  "T 309,33 +",
                                  "T 385,17 ",
                                  "T 385,33 D0002",
                              }));

    TRecordingDevice monitorDevice;
    TCanvas monitor(&monitorDevice);
    add.SetCurrentValue(1, 7);
    add.MonitorCoil(&canvas, &monitor, TWinPoint(151, 16), &symbols, &parameters);
    // Operands 1 and 3 name devices and are monitored, while the "+" in operand 2 is not. Unlike
    // the first base, this one draws its values with a clear brush.
    ASSERT_EQ(CountOfKind(monitorDevice, TCanvasOpKind::Text), 2u);
    EXPECT_EQ(OpsOfKind(monitorDevice, TCanvasOpKind::Text)[0].text, "00007");
    EXPECT_EQ(OpsOfKind(monitorDevice, TCanvasOpKind::Text)[0].brush.Style(), bsClear);
    // A box wider than the canvas coordinates reach is cut at their limit.
    device.Clear();
    // Unwrapped, the right edge would be (75 + 120 * 75) * 4 = 36300 at this scale, beyond the
    // largest signed 16-bit value, 32767.
    TKvxInstruction wide(TWinPoint(0, 0), 120);
    {
        TPrinterScale printer(4.0);
        wide.DisplayCoil(&canvas, TWinPoint(75, 16), &symbols, &parameters);
    }
    ASSERT_EQ(CountOfKind(device, TCanvasOpKind::Rectangle), 1u);
    EXPECT_EQ(OpsOfKind(device, TCanvasOpKind::Rectangle)[0].rect.right, 32767);

    EXPECT_FALSE(add.IsAndable());
    EXPECT_TRUE(add.ShouldPlaceNextToRPR());
    EXPECT_TRUE(add.IsFunctionInstruction());
}

} // namespace
