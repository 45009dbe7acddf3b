// The older advanced instructions as the factory makes them: class, coil type, names, help
// context, initial operands and data type, and what each answers about its operands (prompts,
// repeat capability, field types and monitor types).
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "advanced_basic_support.h"
#include "elements/basic/comm_items.h"
#include "elements/basic/comm_macro.h"
#include "elements/basic/compare_instructions.h"
#include "elements/basic/display_instructions.h"
#include "elements/basic/hsc_instructions.h"
#include "elements/basic/move_instructions.h"
#include "elements/basic/pulse_instructions.h"
#include "elements/basic/shift_instructions.h"
#include "elements/element_edit_dialog.h"
#include "support/element_dialog_scope.h"

namespace {

using namespace advanced_basic_test;
using Texts = std::vector<std::string>;

// The position in each list is the operand index, and in the lists that start with an empty text
// that entry is the name cell. These lists are defined ahead of kRows because its rows copy them,
// and objects in one source file are constructed in order.
const Texts kMoveOps = {"", "*****", "*****", ""};
const Texts kIndirectOps = {"", "****", "****", "****", "****", ""};
const Texts kCompareOps = {"", "*****", "*****", "****", ""};
const Texts kShiftOps = {"", "****", "01"};
const Texts kCommOps = {"", "****", "****", "****"};
const Texts kPulseOps = {"MODE1", "****"};

struct TRow {
    int code;
    const std::type_info* type;
    const char* mnemonic;
    const char* longName;
    int help;
    Texts operands;
    int dataType;
    const char* dialog;
};

// Adds the address of the class's type_info behind the code and passes the remaining arguments on
// unchanged, so they must follow the order of the TRow fields.
#define ROW(code, Class, ...) {code, &typeid(Class), __VA_ARGS__}

// One row for each registered maker. The number of rows is compared with the maker table, so
// adding or removing an instruction there means changing this table too.
const TRow kRows[] = {
    ROW(1050, CMacroInstruction, "MACRO", "Macro", 1037, kCommOps, 0, "TNvtEdit13"),
    ROW(1052, CMove, "MOV", "Move (MOV)", 1039, kMoveOps, 1, "TNvtEdit03"),
    ROW(1053, CMoveNot, "MOVN", "Move Not (MOVN)", 1039, kMoveOps, 1, "TNvtEdit03"),
    ROW(1054, CMoveIndirect, "IMOV", "Indirect Move (IMOV)", 1041, kIndirectOps, 1, "TNvtEdit05"),
    ROW(1055, CMoveIndirectNot, "IMOVN", "Indirect Move Not (IMOVN)", 1041, kIndirectOps, 1, "TNvtEdit05"),
    ROW(1056, CCompareEqual, "CMP=", "Compare Equal To", 1052, kCompareOps, 1, "TNvtEdit04"),
    ROW(1057, CCompareEqualNot, "CMP<>", "Compare Uneqaul To", 1052, kCompareOps, 1, "TNvtEdit04"),
    ROW(1058, CCompareLessThan, "CMP<", "Compare Less Than", 1052, kCompareOps, 1, "TNvtEdit04"),
    ROW(1059, CCompareGreaterThan, "CMP>", "Compare Greater Than", 1052, kCompareOps, 1, "TNvtEdit04"),
    ROW(1060, CCompareLessThanOrEqual, "CMP<=", "Compare Less Than or Equal To", 1052, kCompareOps, 1,
        "TNvtEdit04"),
    ROW(1061, CCompareGreaterThanOrEqual, "CMP>=", "Compare Greater Than or Equal To", 1052, kCompareOps, 1,
        "TNvtEdit04"),
    ROW(1062, CAdd, "ADD", "Addition (ADD)", 1053, kCompareOps, 1, "TNvtEdit04"),
    ROW(1063, CSubtract, "SUB", "Subtraction (SUB)", 1053, kCompareOps, 1, "TNvtEdit04"),
    ROW(1064, CMultiply, "MUL", "Multiplication (MUL)", 1053, kCompareOps, 1, "TNvtEdit04"),
    ROW(1065, CDivide, "DIV", "Division (DIV)", 1053, kCompareOps, 1, "TNvtEdit04"),
    ROW(1066, CAndWord, "ANDW", "AND Word (ANDW)", 1054, kCompareOps, 1, "TNvtEdit04"),
    ROW(1067, COrWord, "ORW", "OR Word (ORW)", 1054, kCompareOps, 1, "TNvtEdit04"),
    ROW(1068, CXorWord, "XORW", "Exclusive OR Word (XORW)", 1054, kCompareOps, 1, "TNvtEdit04"),
    ROW(1069, CShiftLeft, "SFTL", "Shift Left", 1055, kShiftOps, 1, "TNvtEdit06"),
    ROW(1070, CShiftRight, "SFTR", "Shift Right", 1055, kShiftOps, 1, "TNvtEdit06"),
    ROW(1071, CRotateLeft, "ROTL", "Rotate Left", 1056, kShiftOps, 1, "TNvtEdit06"),
    ROW(1072, CRotateRight, "ROTR", "Rotate Right", 1056, kShiftOps, 1, "TNvtEdit06"),
    ROW(1078, CDisplay, "DISP", "Display", 1058, (Texts{"BCD4", "****", "****", "L   L"}), 0, "TNvtEdit07"),
    ROW(1079, CDigitalRead, "DGRD", "Digital Read", 1059, (Texts{"BCD4", "****"}), 0, "TNvtEdit08"),
    ROW(1082, CPulseOutput, "PULS", "Pulse Output", 1061, kPulseOps, 0, "TNvtEdit09"),
    ROW(1083, CPulseWidthModulation, "PWM", "Pulse Width Modulation", 1062, kPulseOps, 0, "TNvtEdit09"),
    ROW(1084, CAtoDConversion, "A/D", "Analog to Digital Conversion", 1063, (Texts{"08", "****"}), 0,
        "TNvtEdit10"),
    ROW(1085, CHsc0, "HSC0", "Single-stage Comparison", 1064, (Texts{"****", "", ""}), 0, "TNvtEdit11"),
    ROW(1086, CHsc1, "HSC1", "Multi-stage Comparison", 1065, (Texts{"****", "****"}), 0, "TNvtEdit12"),
    ROW(1087, CHsc2, "HSC2", "Pulse Output Control", 1066, (Texts{"****", "", ""}), 0, "TNvtEdit11"),
    ROW(1088, CHsc3, "HSC3", "Gate Control", 1067, (Texts{"****", "****"}), 0, "TNvtEdit12"),
    ROW(1089, CCompareDoubleWord, "CMP2", "Compare Double Word", 1070, kCompareOps, 0, "TNvtEdit04"),
    ROW(1090, CTXD, "TXD", "Transmit", 1068, kCommOps, 0, "TNvtEdit13"),
    ROW(1091, CRXD, "RXD", "Receive", 1069, kCommOps, 0, "TNvtEdit13"),
    ROW(1108, CRotateLeftWithCarry, "ROTLC", "Rotate Left with Carry (ROTLC)", 1056, kShiftOps, 1, "TNvtEdit06"),
    ROW(1109, CRotateRightWithCarry, "ROTRC", "Rotate Right with Carry (ROTRC)", 1056, kShiftOps, 1, "TNvtEdit06"),
    ROW(1110, CBCDLeftShift, "BCDLS", "BCD Left Shift (BCDLS)", 1056, kShiftOps, 3, "TNvtEdit06"),
    ROW(1121, CCharacterDisplay, "CDISP", "Character Display (CDISP)", 1058, (Texts{"", "****", "****", "L   L"}),
        0, "TEditCharacterDisplay"),
    ROW(1261, CComMacro, "CWRD(SOT)", "Comm.Macro (CWRD/CWWT)", 802,
        (Texts{"1", "*****", "*****", "*****", "*****", "*****", "*****"}), 0, "TComMacro"),
};

#undef ROW

// A dialog that records the element it was run for and answers as told.
class TAnsweringDialog : public IElementEditDialog {
public:
    // The log is kept by reference because the element under test creates and owns the dialog. The
    // caller's vector must outlive every run and is what remains to be checked afterwards.
    TAnsweringDialog(int answer, uint16_t chosen, std::vector<const CRungElement*>& log)
        : answer_(answer), chosen_(chosen), log_(log)
    {
    }
    void SetLadder(CLadder*) override {}
    int Execute(CSymbolTable*, CRungElement* element, uint16_t& coilType) override
    {
        // Recorded before the answer is looked at, so a cancelled run is logged as well as a
        // confirmed one.
        log_.push_back(element);
        // Only a confirmed run changes anything. Every catalogue row has at least two operands, so
        // operand 1 exists for each class, and the caller can tell the two answers apart by that
        // operand and by coilType.
        if (answer_ == edOk) {
            element->SetOperand(1, "D0001");
            coilType = chosen_;
        }
        return answer_;
    }

private:
    int answer_;
    uint16_t chosen_;
    std::vector<const CRungElement*>& log_;
};

} // namespace

TEST(AdvancedBasicCatalogue, EveryCodeMakesItsClass)
{
    // The makers are registered through this object, which has to exist before the first call of
    // Make in each test.
    TRegisteredMakers makers;
    // Catches a maker without a row, which the loop below could not notice because it only visits
    // the table. It is an assertion, so the rows are not checked against a table of another
    // length.
    ASSERT_EQ(GetAdvancedBasicMakers().size(), std::size(kRows));
    for (const TRow& row : kRows) {
        SCOPED_TRACE("coil type " + std::to_string(row.code));
        auto element = Make(row.code, TWinPoint(3, 2));
        ASSERT_NE(element, nullptr);
        // Compares the exact dynamic type. A dynamic_cast would also accept a derived class, and
        // many of these classes differ only in small answers.
        EXPECT_TRUE(typeid(*element) == *row.type) << typeid(*element).name();
        EXPECT_NE(dynamic_cast<CAdvancedInstruction*>(element.get()), nullptr);
        EXPECT_EQ(element->GetCoilType(), row.code);
        EXPECT_EQ(element->GetCoilName(), row.mnemonic);
        EXPECT_EQ(element->GetCoilDescription(), row.longName);
        EXPECT_EQ(element->GetHelpId(), row.help);
        EXPECT_EQ(element->GetDataType(), row.dataType);
        ASSERT_EQ(element->nOperands(), static_cast<int>(row.operands.size()));
        for (int i = 0; i < element->nOperands(); ++i)
            EXPECT_EQ(element->GetOperand(i), row.operands[static_cast<std::size_t>(i)]) << "operand " << i;
        // The out-pos lies behind the cells, on the in-pos line; HSC0 and HSC2 are four cells wide.
        const int width = (row.code == 1085 || row.code == 1087) ? 4 : static_cast<int>(row.operands.size());
        // For MOV with four operands made at (3,2) the width is 4 and the out-pos (7,2). HSC0 has
        // only three operands but gives the same result, because its width does not follow the
        // operand count.
        EXPECT_EQ(element->Size(), TWinSize(width, 1));
        EXPECT_EQ(element->GetOutPos(), TWinPoint(3 + width, 2));
    }
}

// The same element goes through three runs: no dialog, a cancelled one and a confirmed one. The
// order matters, since the confirmed run changes operand 1 and coilType, which the first two must
// leave alone.
TEST(AdvancedBasicCatalogue, EditingGoesThroughEachClassDialog)
{
    TRegisteredMakers makers;
    for (const TRow& row : kRows) {
        SCOPED_TRACE(row.dialog);
        std::vector<const CRungElement*> log;
        auto element = Make(row.code);

        // Without a dialog nothing is edited.
        uint16_t coilType = static_cast<uint16_t>(row.code);
        {
            // An empty factory under the class's dialog name stands for a dialog that is not
            // available. The block ends this registration before the next one is made.
            TScopedElementEditDialog none(row.dialog, nullptr);
            EXPECT_FALSE(element->EditRungElement(nullptr, nullptr, nullptr, coilType));
        }

        TScopedElementEditDialog cancelling(row.dialog, [&log](TForm*) {
            return std::make_unique<TAnsweringDialog>(edCancel, 0, log);
        });
        // Read just before the cancelled run, because the initial text differs by class: MOV
        // starts with "*****", HSC0 with an empty one.
        const std::string before = element->GetOperand(1);
        EXPECT_FALSE(element->EditRungElement(nullptr, nullptr, nullptr, coilType));
        EXPECT_EQ(coilType, row.code);
        EXPECT_EQ(element->GetOperand(1), before);

        // Registered under the same name while the cancelling one is still alive, so the newer
        // registration has to win for this run.
        TScopedElementEditDialog confirming(row.dialog, [&log](TForm*) {
            return std::make_unique<TAnsweringDialog>(edOk, 1053, log);
        });
        EXPECT_TRUE(element->EditRungElement(nullptr, nullptr, nullptr, coilType));
        EXPECT_EQ(coilType, 1053);
        EXPECT_EQ(element->GetOperand(1), "D0001");
        // Two entries, one for the cancelled and one for the confirmed run. The run without a
        // dialog adds none, and a third entry would mean that a dialog was executed twice.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0], element.get());
    }
}

namespace {

// The lists may differ in length, and each is checked only as far as it goes. Prompts are counted
// from behind the name cell in MOV, where prompt 0 is S1 and belongs to operand 1, while field and
// monitor types are indexed by the operand itself.
struct TOperandRow {
    int code;
    Texts prompts;                // GetOperandPrompt(0), (1) ...
    std::vector<int> repeatable;  // HasRepeatFlag(0), (1) ... as 0/1
    std::vector<int> fieldTypes;  // GetOperandFieldType(0), (1) ...
    std::vector<int> monitor;     // GetRawMonitorType(0), (1) ...
};

// Many lists run past the operands on purpose, to pin the answer for an index that is too high.
// MOV has four operands but eight prompts here, with REP repeated from index 2 on, and its monitor
// type falls back to 0 behind operand 2.
const TOperandRow kOperandRows[] = {
    {1052, {"S1", "D1", "REP", "REP", "REP", "REP", "REP", "REP"}, {1, 1, 0, 0}, {0, 1, 1, 1}, {0, 3, 3, 0, 0}},
    {1054, {"S1", "S2", "D1", "D2", "REP", "REP"}, {1, 0, 1, 0, 0}, {0, 1, 1, 1, 1, 1}, {0, 3, 3, 3, 3, 0}},
    {1057, {"S1", "S2", "D1", "REP", "REP", "REP", "REP", "REP", "REP", "REP"}, {1, 1, 1, 0, 0},
     {0, 1, 1, 1, 1}, {0, 3, 3, 3, 0}},
    {1069, {"S1", "bits", "bits"}, {0, 0, 0}, {0, 1, 1}, {0, 3, 0}},
    {1110, {"S1", "digits", "digits"}, {0, 0}, {0, 1, 1}, {0, 3, 0}},
    {1078, {"S1", "Q", "LAT DAT", "LAT DAT", "LAT DAT", "LAT DAT"}, {0}, {2, 1, 1, 2, 2}, {0, 3, 3, 0, 0}},
    {1121, {"S1", "D1", "LAT DAT", "LAT DAT"}, {0}, {0, 1, 1, 2, 2}, {0, 3, 3, 0}},
    {1079, {"I", "Q", "D1", "D1", "D1", "D1"}, {0}, {2, 1, 1, 1}, {0, 1, 1, 3, 0}},
    {1084, {"D1", "D1"}, {0}, {2, 1, 1}, {0, 3, 0}},
    {1085, {"", "S1", "D1", ""}, {0}, {0, 1, 1}, {0, 7, 0, 3, 0}},
    {1087, {"", "S1", "D1", ""}, {0}, {0, 1, 1}, {0, 9, 0, 3, 0}},
    {1086, {"S1", "S1"}, {0}, {2, 1}, {0, 8, 0}},
    {1088, {"S1", "S1"}, {0}, {2, 1}, {0, 10, 0}},
    {1082, {"S1", "S1"}, {0}, {2, 1}, {0, 3}},
    {1090, {"S1", "D1", "D2", "D2"}, {0}, {2, 1, 1, 1}, {0, 0, 3, 3, 0}},
    {1050, {"S1", "D1", "D2", "D2"}, {0}, {0, 1, 1, 1}, {0, 0, 3, 3, 0}},
    {1261, {"S1", "ReadTo", "Rep", "From", "D1", "D2", "D2", "D2", "D2"}, {0}, {2, 1, 1, 1, 1, 1, 1},
     {0, 3, 3, 0, 3, 3, 3, 0}},
};

} // namespace

TEST(AdvancedBasicCatalogue, OperandPromptsFlagsAndMonitorTypes)
{
    TRegisteredMakers makers;
    for (const TOperandRow& row : kOperandRows) {
        SCOPED_TRACE("coil type " + std::to_string(row.code));
        // The elements are fresh, with their initial operand texts, so these answers depend on
        // class and index and not on anything entered by a user.
        auto element = Make(row.code);
        for (std::size_t k = 0; k < row.prompts.size(); ++k)
            EXPECT_EQ(element->GetOperandPrompt(static_cast<int>(k)), row.prompts[k]) << "prompt " << k;
        for (std::size_t k = 0; k < row.repeatable.size(); ++k)
            EXPECT_EQ(element->HasRepeatFlag(static_cast<uint8_t>(k)), row.repeatable[k] != 0) << "repeat " << k;
        for (std::size_t n = 0; n < row.fieldTypes.size(); ++n)
            EXPECT_EQ(element->GetOperandFieldType(static_cast<int>(n)), row.fieldTypes[n]) << "field " << n;
        // This is the type by index alone. GetMonitorType also looks at the operand text, which
        // the high-speed counter test below covers.
        for (std::size_t n = 0; n < row.monitor.size(); ++n)
            EXPECT_EQ(element->GetRawMonitorType(static_cast<int>(n)), row.monitor[n]) << "monitor " << n;
    }
}

TEST(AdvancedBasicCatalogue, HighSpeedCountersStandAloneAndKeepTheirWidth)
{
    TRegisteredMakers makers;
    // All four counters must give the same three answers, although their operand counts and widths
    // differ.
    for (int code : {1085, 1086, 1087, 1088}) {
        SCOPED_TRACE(code);
        auto element = Make(code);
        EXPECT_TRUE(element->IsOutputEquivalent());
        EXPECT_TRUE(element->IsStandAloneCoil());
        EXPECT_TRUE(element->MustNotFollowLod());
    }
    auto hsc0 = Make(1085);
    // Writing operand 5, beyond the three HSC0 starts with, must not widen it. HSC1 is made with
    // two operands and is two cells wide.
    hsc0->SetOperand(5, "D0001");
    EXPECT_EQ(hsc0->Size(), TWinSize(4, 1));
    auto hsc1 = Make(1086);
    EXPECT_EQ(hsc1->Size(), TWinSize(2, 1));

    // A constant preset of a counter is monitored, and reports the counter's code.
    hsc0->SetOperand(1, "500");
    // The constant "500" still reports 7, the raw monitor type that HSC0 gives for operand 1.
    EXPECT_EQ(hsc0->GetMonitorType(1, nullptr), 7);
    auto move = Make(1052);
    move->SetOperand(1, "500");
    // An ordinary instruction does the opposite: the raw type of MOV operand 1 is 3, but a
    // constant there turns the answer into 0, which means it is not monitored.
    EXPECT_EQ(move->GetMonitorType(1, nullptr), 0);
}

// The first setting selects CWRD or CWWT and with it prompts 1 and 3, and the second selects only
// the suffix in brackets. The last case, 7 and 2, shows that any value other than 0 counts as set.
// Prompt 8 stays "D2" throughout.
TEST(AdvancedBasicCatalogue, CommunicationMacroNameAndPromptsFollowItsSettings)
{
    TRegisteredMakers makers;
    auto macro = Make(1261);
    EXPECT_TRUE(macro->IsStandAloneCoil());
    const struct {
        int readWrite;
        int startingType;
        const char* name;
        const char* ownPrompt;
        const char* objectPrompt;
    } cases[] = {{0, 0, "CWRD(SOT)", "ReadTo", "From"}, {0, 1, "CWRD(LEV)", "ReadTo", "From"},
                 {1, 0, "CWWT(SOT)", "WriteFrom", "To"}, {1, 1, "CWWT(LEV)", "WriteFrom", "To"},
                 {7, 2, "CWWT(LEV)", "WriteFrom", "To"}};
    for (const auto& c : cases) {
        // One element is used for all cases, so name and prompts must be worked out from the
        // current settings on each call and not fixed when it is made.
        macro->SetMacroReadWrite(c.readWrite);
        macro->SetMacroStartingType(c.startingType);
        EXPECT_EQ(macro->GetCoilName(), c.name);
        EXPECT_EQ(macro->GetOperandPrompt(1), c.ownPrompt);
        EXPECT_EQ(macro->GetOperandPrompt(3), c.objectPrompt);
        EXPECT_EQ(macro->GetOperandPrompt(8), "D2");
    }
}

// The assignments go through the common element type that Make returns, not through the concrete
// class. The communication items and macro settings must therefore be carried across at that
// level.
TEST(AdvancedBasicCatalogue, CopiesKeepItemsAndSettings)
{
    TRegisteredMakers makers;
    auto txd = Make(1090);
    txd->SetCommunicationData(0, "'05'");
    txd->SetCommunicationData(1, "\"AB\"");
    auto copy = Make(1090, TWinPoint(0, 0));
    *copy = *txd;
    // The target was made without adding any items, so both must have come from the source. The
    // count is asserted first because the next line reads item 1.
    ASSERT_EQ(copy->GetCommunicationDataItemsInContainer(), 2);
    EXPECT_EQ(copy->GetCommunicationData(1), "\"AB\"");

    auto macro = Make(1261);
    macro->SetMacroReadWrite(1);
    macro->SetMacroStartingType(1);
    auto macroCopy = Make(1261);
    *macroCopy = *macro;
    // A new macro is named "CWRD(SOT)", so this one name shows that both settings were copied.
    EXPECT_EQ(macroCopy->GetCoilName(), "CWWT(LEV)");
}
