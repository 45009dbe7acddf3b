// The shared rules of the monitor dialogs, as tables.
#include "dialogs/online/monitor_formats.h"

#include <gtest/gtest.h>

#include "families/plc_factory.h"
#include "foundation/format.h"
#include "plc/plc.h"
#include "plc/operand.h"
#include "support/model_features.h"

namespace {

// Each row is a display type, a raw 32-bit value and the text FormatMonitorValue must give for it.
// One-word types ignore the high half, and the signed types read the same bits as two's
// complement, so 0xFFFF is 65535 as dtDecW but -1 as dtDecI.
TEST(MonitorFormats, ValuesShowInEachDisplayType)
{
    struct Case {
        int type;
        uint32_t value;
        const char* text;
    };
    // Hex pads to the full width of the type, and binary puts a space between the two bytes. ASCII
    // goes from the high byte down: 0x4126 is 0x41 then 0x26, an 'A' and an ampersand that is
    // expected doubled. The bytes 0x00, 0x9F and 0xE0 come out as a dot.
    const Case cases[] = {
        {dtDecW, 0xFFFF, "65535"},
        {dtDecI, 0xFFFF, "-1"},
        {dtDecW, 0x12345, "9029"},  // only the low word
        {dtDecD, 0xFFFFFFFF, "4294967295"},
        {dtDecL, 0xFFFFFFFF, "-1"},
        {dtHexW, 0x00AB, "00AB"},
        {dtHexD, 0x1234ABCD, "1234ABCD"},
        {dtBinW, 0x00FF, "00000000 11111111"},
        {dtBinW, 0x8001, "10000000 00000001"},
        {dtAsciiW, 0x4126, "'A' '&&'"},
        {dtAsciiW, 0x0041, "'.' 'A'"},
        {dtAsciiW, 0x9FE0, "'.' '.'"},
        {dtAsciiD, 0x41424344, "'A' 'B' 'C' 'D'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMonitorValue(c.type, c.value), c.text) << c.type << " " << c.value;
    // Runs over the whole range of type codes, so a type added to the count is expected to be one
    // word wide until it is named here.
    for (int t = 0; t < kDisplayTypeCount; ++t)
        EXPECT_EQ(IsDoubleDisplayType(t), t == dtDecD || t == dtDecL || t == dtHexD || t == dtAsciiD) << t;
}

// The index is a position in the list being left, and the result is a position in the list being
// entered. In the full lists the position is the display type constant itself, which is why the
// rows mix dt names with plain numbers. A two-word type has no entry in a short list and falls
// back to position 0, as dtHexD, dtAsciiD and dtDecL do.
TEST(MonitorFormats, ListsSwitchBothWaysKeepingTheType)
{
    struct Case {
        TTypeList from, to;
        int index, expected;
    };
    const Case cases[] = {
        {TTypeList::Full, TTypeList::Short, dtHexD, 0},  // D0010 "HEX (D)" becoming C0002
        {TTypeList::Full, TTypeList::Short, dtHexW, 2},
        {TTypeList::Full, TTypeList::Short, dtBinW, 3},
        {TTypeList::Full, TTypeList::Short, dtAsciiW, 4},
        {TTypeList::Full, TTypeList::Short, dtAsciiD, 0},
        {TTypeList::Short, TTypeList::Full, 1, dtDecI},
        {TTypeList::Short, TTypeList::Full, 2, dtHexW},
        {TTypeList::Short, TTypeList::Full, 3, dtBinW},
        {TTypeList::Short, TTypeList::Full, 4, dtAsciiW},
        {TTypeList::WriteFull, TTypeList::WriteShort, dtDecL, 0},
        {TTypeList::WriteFull, TTypeList::WriteShort, dtHexW, 2},
        {TTypeList::WriteShort, TTypeList::WriteFull, 2, dtHexW},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapTypeSelection(c.from, c.to, c.index), c.expected) << c.index;
    EXPECT_EQ(TypeListSize(TTypeList::Short), 5);
    EXPECT_EQ(TypeListSize(TTypeList::WriteFull), 6);
}

// The letter case picks the unit only for timers and counters: T0005 is the preset and t0005 the
// current value, while M0010 and m0010 are both a word. The rule matters too: #M0010 is a bit for
// PointWrite but a word for DirectMonitor, and H0010 has no unit for PointWrite but is a word for
// PointWriteValue.
TEST(MonitorFormats, UnitsFollowOperandTypeCaseAndDialog)
{
    // These own the models. The table keeps raw pointers from get(), so they must live until the
    // loop is done.
    auto norvet = CreatePlcByName("Norvet");
    auto tamsel = CreatePlcByName("Tamsel");
    auto jorvanC = CreatePlcByName("Jorvan (QXC)");
    struct Case {
        CPlc* plc;
        const char* text;
        bool dbl;
        TUnitRule rule;
        unsigned char unit;
    };
    const Case cases[] = {
        {norvet.get(), "T0005", false, TUnitRule::DirectMonitor, muPreset},
        {norvet.get(), "t0005", false, TUnitRule::DirectMonitor, muCurrent},
        {norvet.get(), "c0002", false, TUnitRule::PointWrite, muCurrent},
        {norvet.get(), "M0010", false, TUnitRule::DirectMonitor, muWord},
        {norvet.get(), "m0010", false, TUnitRule::PointWrite, muWord},
        {norvet.get(), "#M0010", false, TUnitRule::PointWrite, muBit},
        {norvet.get(), "#M0010", false, TUnitRule::DirectMonitor, muWord},
        {norvet.get(), "L0100.01", false, TUnitRule::DirectMonitor, muBit},
        {norvet.get(), "D0010", true, TUnitRule::DirectMonitor, muDouble},
        {norvet.get(), "D0010", false, TUnitRule::PointWrite, muWord},
        {norvet.get(), "H0010", false, TUnitRule::PointWrite, muNone},
        {norvet.get(), "H0010", false, TUnitRule::PointWriteValue, muWord},
        {norvet.get(), "H0010", true, TUnitRule::DirectMonitor, muDouble},
        {tamsel.get(), "M0015", false, TUnitRule::DirectMonitor, muNone},
        {tamsel.get(), "M0015", false, TUnitRule::PointWriteValue, muNone},
        {tamsel.get(), "M0010", false, TUnitRule::DirectMonitor, muWord},
        {jorvanC.get(), "M0015", false, TUnitRule::DirectMonitor, muWord},
    };
    // The rule is a scoped enum, which has no stream output of its own, hence the cast in the
    // failure text.
    for (const Case& c : cases)
        EXPECT_EQ(MonitorUnit(c.plc, c.text, c.dbl, c.rule), c.unit) << c.text << " " << static_cast<int>(c.rule);
}

// A D operand moves by one, or by two when double. M numbers run in octal: under SetReset m0017 is
// 15, plus one is 16, written m0020. DirectMonitor moves M by a whole 16-bit word, so M0020 (16)
// goes down to M0000. Text without a number gives an empty result, and PointWrite steps even with
// no PLC given.
TEST(MonitorFormats, StepsMoveByBlockAndKeepTheLetterCase)
{
    auto norvet = CreatePlcByName("Norvet");
    struct Case {
        CPlc* plc;
        const char* text;
        bool down, dbl;
        TStepRule rule;
        const char* expected;  // nullptr: not stepped
    };
    const Case cases[] = {
        {norvet.get(), "D0010", false, false, TStepRule::DirectMonitor, "D0011"},
        {norvet.get(), "D0010", false, true, TStepRule::DirectMonitor, "D0012"},
        {norvet.get(), "D0011", true, false, TStepRule::DirectMonitor, "D0010"},
        {norvet.get(), "M0020", true, false, TStepRule::DirectMonitor, "M0000"},
        {norvet.get(), "m0020", true, false, TStepRule::DirectMonitor, "m0000"},
        {nullptr, "D0010", false, false, TStepRule::PointWrite, "D0011"},
        {norvet.get(), "m0017", false, false, TStepRule::SetReset, "m0020"},
        {norvet.get(), "m0017", true, false, TStepRule::SetReset, "m0016"},
        {norvet.get(), "M", false, false, TStepRule::SetReset, nullptr},
        {norvet.get(), "D", false, false, TStepRule::PointWrite, nullptr},
        {norvet.get(), "", false, false, TStepRule::DirectMonitor, nullptr},
    };
    for (const Case& c : cases) {
        const auto stepped = StepMonitorOperand(c.plc, c.text, c.down, c.dbl, c.rule);
        // A null expected text means the result must be empty. Otherwise value_or turns an empty
        // result into a readable mismatch instead of reading an optional that holds nothing.
        if (c.expected) {
            EXPECT_EQ(stepped.value_or("(none)"), c.expected) << c.text;
        } else {
            EXPECT_FALSE(stepped) << c.text;
        }
    }
    // The spin position is the operand's number as an integer. An operand with a bit part after a
    // dot has none.
    EXPECT_EQ(SpinPositionOf("D0011").value_or(-1), 11);
    EXPECT_FALSE(SpinPositionOf("L0100.01"));
    // Norvet numbers 10-17 and 30-46 are taken without a check on the older models only: a
    // probe the family refuses still steps there.
    // T0046 is outside the Norvet timer range, but 30-46 are stepped into unchecked there.
    ASSERT_FALSE(norvet->IsAllocationNumberValid(std::string("T0046")));
    // DirectMonitor goes on to 46 although the assertion above shows the family refuses it. The
    // stepped timer is written with three digits, unlike the D operands in the table.
    EXPECT_EQ(StepMonitorOperand(norvet.get(), "T0045", false, false, TStepRule::DirectMonitor).value_or(""), "T046");
    // The same step under SetReset does ask the range, so it gives nothing.
    EXPECT_FALSE(StepMonitorOperand(norvet.get(), "T0045", false, false, TStepRule::SetReset));
}

// The rows sit on both sides of each limit. Leading zeros and lower-case hex digits are accepted;
// a plus sign, a 0x prefix and empty text are not. The 23-digit number is too long even for 64
// bits, so a check that lets the number wrap round would show up here.
TEST(MonitorFormats, CheckValueAcceptsExactlyTheTypesRange)
{
    struct Case {
        int type;
        const char* text;
        bool valid;
        uint32_t value;
    };
    const Case cases[] = {
        {dtDecW, "65535", true, 65535},  {dtDecW, "65536", false, 0}, {dtDecW, "-1", false, 0},
        {dtDecW, "+5", false, 0},        {dtDecW, "007", true, 7},    {dtDecW, "", false, 0},
        {dtDecI, "-32768", true, 0xFFFF8000u}, {dtDecI, "32768", false, 0},
        {dtDecD, "4294967295", true, 0xFFFFFFFFu}, {dtDecD, "4294967296", false, 0},
        {dtDecD, "99999999999999999999999", false, 0},
        {dtDecL, "-2147483648", true, 0x80000000u},
        {dtHexW, "ff", true, 0xFF},      {dtHexW, "00FF", true, 0xFF}, {dtHexW, "10000", false, 0},
        {dtHexW, "0x10", false, 0},      {dtHexD, "FFFFFFFF", true, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckValue(c.type, c.text), c.valid) << c.type << " " << c.text;
        // Only accepted text is parsed, so the 0 in the refused rows is never compared. Negative
        // values come back sign-extended to 32 bits even for a one-word type: -32768 is
        // 0xFFFF8000.
        if (c.valid) {
            EXPECT_EQ(ParseTypedValue(c.type, c.text), c.value) << c.text;
        }
    }
}

// A leading H means hex and a trailing L means two words. Without the L the value must fit 16
// bits, signed or unsigned, so -1 and 65535 pass while -40000, 70000 and H12345 are refused;
// 70000L and H12345L pass. A lone H, a plus sign and a trailing space are refused.
TEST(MonitorFormats, BatchValuesTakeHexAndLongMarks)
{
    struct Case {
        const char* text;
        bool valid;
        uint32_t value;
        bool dbl;
    };
    const Case cases[] = {
        {"H1F", true, 0x1F, false},       {"H12345", false, 0, false},   {"H12345L", true, 0x12345, true},
        {"-1", true, 0xFFFFFFFFu, false}, {"-40000", false, 0, false},   {"70000", false, 0, false},
        {"70000L", true, 70000, true},    {"65535", true, 65535, false}, {"+5", false, 0, false},
        {"", false, 0, false},            {"H", false, 0, false},        {"12 ", false, 0, false},
        {"-2147483648L", true, 0x80000000u, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsBatchValueText(c.text), c.valid) << c.text;
        if (c.valid) {
            // The width comes back through this argument, apart from the value: -1 gives
            // 0xFFFFFFFF and still counts as one word.
            bool dbl = false;
            EXPECT_EQ(ParseBatchValue(c.text, dbl), c.value) << c.text;
            EXPECT_EQ(dbl, c.dbl) << c.text;
        }
    }
}

} // namespace

// Each model's own rules: the Norvet and the Halvic step a timer, counter or data register into
// the blocks 10-17 and 30-46 without asking their ranges (so into a number they do not have), the
// other models only into numbers they have; the Kvx models but the Jorvan (QXC) and (QXD) monitor bit words from a multiple of 10
// only.
TEST(MonitorFormats, EveryModelStepsAndMonitorsByItsOwnRules)
{
    for (const TModelRow& model : EveryModel()) {
        SCOPED_TRACE(model.Label());
        const std::string name = model.name;
        std::unique_ptr<CPlc> plc = NewModel(model);
        // Must agree with the models that step without a range check; for the rest has_value() is
        // expected to be false in the loop below.
        const bool unchecked = name == "Norvet" || name == "Halvic";
        // Counts the probes that really tell the two behaviours apart, so that a model expected to
        // step unchecked cannot pass with nothing tried.
        int probed = 0;
        for (const char* area : {"T", "C", "D"})
            for (int n : {9, 16, 29, 31, 39, 45}) {
                // Each number is one below a number in the blocks, mostly at their edges: 9 leads
                // to 10, 16 to 17, 29 to 30 and 45 to 46.
                const std::string text = area + FormatText("%04d", n);
                COperand next(text);
                next.Increment(1);
                // Skips operands the model cannot access as a word, and those whose next number is
                // valid, since a checked and an unchecked step would give the same result there.
                if (!plc->IsWordAccess(COperand(text)) || plc->IsAllocationNumberValid(next.GetFormattedText()))
                    continue;
                ++probed;
                EXPECT_EQ(StepMonitorOperand(plc.get(), text, false, false, TStepRule::DirectMonitor).has_value(),
                          unchecked)
                    << text;
            }
        // A model that has every word of the blocks steps there either way.
        EXPECT_TRUE(probed > 0 || !unchecked);
        const bool aligned = name != "Norvet" && name != "Halvic" && name != "Dravon" && name != "Lumivex" &&
                             name != "Jorvan (QXC)" && name != "Jorvan (QXD)";
        // 15 is no multiple of 10, so a model that wants aligned bit words gives no unit for it.
        EXPECT_EQ(MonitorUnit(plc.get(), "M0015", false, TUnitRule::DirectMonitor), aligned ? muNone : muWord);
        // The aligned number is a word on every model, which ties the missing unit above to the
        // number and not to the M area.
        EXPECT_EQ(MonitorUnit(plc.get(), "M0010", false, TUnitRule::DirectMonitor), muWord);
    }
}
