/*
 * Checks how the Norvet PLC classes look up instructions and validate operands, from a single
 * table row up to a whole rung element. The first tests build short mnemonic lists and ask for a
 * row, an opcode and a line count. The middle ones hand test elements to IsOperandValid and
 * compare the verdict and the exact message, in strict mode (the rung check) and non-strict mode
 * (while editing). The last group goes through IsRungElementValid, where the messages end up in
 * the rung's error list. That group also replaces entries in the shared element registry, so its
 * fixture has to put them back.
 */
#include "families/norvet/norvet_instruction_table.h"
#include "families/norvet/norvet_models.h"
#include "ladder/error_list.h"
#include "elements/mnemonic.h"
#include "ladder/symbol_table.h"
#include "foundation/rung_parameters.h"
#include "elements/element_registry.h"
#include "ladder/rung.h"
#include "test_elements.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// ---- Instruction table ---------------------------------------------------------------------------

std::unique_ptr<CMnemonicList> Lines(std::initializer_list<std::pair<const char*, char>> lines)
{
    // Each line gets the same operand text "D1" and position, so the cases differ only in mnemonic
    // and flag character. The list takes ownership of the mnemonics added to it.
    auto list = std::make_unique<CMnemonicList>();
    for (const auto& l : lines)
        list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, l.first, "D1", l.second));
    return list;
}

TEST(NorvetInstructionTable, RowsAndLookups)
{
    int rows = 0;
    // A row with a null mnemonic ends the table and is not counted. Adding or removing an
    // instruction therefore means changing the expected 73 as well.
    while (kNorvetInstructionTable[rows].mnemonic)
        ++rows;
    EXPECT_EQ(rows, 73);

    // A sample of rows. END carries opcode 0xFF, which equals the 255 that GetOperatorChukanCode
    // gives for an unknown mnemonic, so that code alone can't tell the two apart; GetInstruction
    // can, through its null result.
    const struct { const char* mnemonic; int coilType; unsigned char opcode; } found[] = {
        {"CMP<>(W)", 1057, 0xE2}, {"A/D", 1084, 0xEA}, {"CC>=", 1027, 0xF1}, {"END", 1014, 0xFF},
        {"TIM", 1019, 0xF7}, {"LOD", 1038, 0x80}, {"RXD", 1091, 0xEB},
    };
    for (const auto& f : found) {
        auto list = Lines({{f.mnemonic, ' '}});
        const NorvetInstruction* row = CNorvetSeriesPlc::GetInstruction(list.get(), 0);
        ASSERT_NE(row, nullptr) << f.mnemonic;
        EXPECT_EQ(row->coilType, f.coilType) << f.mnemonic;
        EXPECT_EQ(row->opcode, f.opcode) << f.mnemonic;
        EXPECT_EQ(CNorvetSeriesPlc::GetOperatorChukanCode(list.get(), 0), f.opcode) << f.mnemonic;
    }
    // The match has to be exact: the data-type suffix counts ("MOV" is missing although "MOV(W)"
    // exists) and so does the case ("mov(W)" is missing). Each lookup reports a miss in its own
    // way: null, 255 or -1.
    for (const char* missing : {"CMP<>", "MOV", "mov(W)", ""}) {
        auto list = Lines({{missing, ' '}});
        EXPECT_EQ(CNorvetSeriesPlc::GetInstruction(list.get(), 0), nullptr) << missing;
        EXPECT_EQ(CNorvetSeriesPlc::GetOperatorChukanCode(list.get(), 0), 255) << missing;
        EXPECT_EQ(CNorvetSeriesPlc::GetNumberOfOperands(list.get(), 0), -1) << missing;
    }
}

// The lines an instruction takes: its row's, one more where an operand line of an instruction with a
// repeat field is marked for repeat.
TEST(NorvetInstructionTable, LinesOfAnInstructionWithAndWithoutRepeat)
{
    const struct {
        const char* what;
        // The arrays behind these lists live as long as the local cases array, because they are
        // bound directly in its initializer. Storing such a list elsewhere would not keep its
        // contents alive.
        std::initializer_list<std::pair<const char*, char>> lines;
        int index;
        int count;
    } cases[] = {
        {"MOV(W), S1 repeated, D1", {{"MOV(W)", ' '}, {"", 'R'}, {"", ' '}, {"", ' '}}, 0, 4},
        {"MOV(W), D1 repeated", {{"MOV(W)", ' '}, {"", ' '}, {"", 'R'}, {"", ' '}}, 0, 4},
        {"MOV(W) without repeat", {{"MOV(W)", ' '}, {"", ' '}, {"", ' '}}, 0, 3},
        {"MOV(W) after a contact", {{"LOD", ' '}, {"MOV(W)", ' '}, {"", '-'}, {"", 'R'}, {"", ' '}}, 1, 4},
        {"TIM, whose row has no repeat field", {{"TIM", ' '}, {"", 'R'}}, 0, 2},
        {"a list that ends inside CMP=(W)", {{"CMP=(W)", ' '}}, 0, 4},
        {"an unknown mnemonic", {{"XYZ", ' '}}, 0, -1},
        {"an operand line", {{"MOV(W)", ' '}, {"", 'R'}}, 1, -1},
        {"past the end", {{"END", ' '}}, 1, -1},
    };
    // The count includes the instruction's own line: MOV(W) takes 3 lines, and an 'R' on either of
    // its operand lines makes it 4. The base count comes from the row and not from the list, which
    // is why CMP=(W) reports 4 although its list holds a single line. An operand line has no
    // mnemonic, so asking at its index gives -1.
    for (const auto& c : cases) {
        auto list = Lines(c.lines);
        EXPECT_EQ(CNorvetSeriesPlc::GetNumberOfOperands(list.get(), c.index), c.count) << c.what;
    }
    // A null list gives the same results as an unknown mnemonic, so callers need no check of their
    // own.
    EXPECT_EQ(CNorvetSeriesPlc::GetNumberOfOperands(nullptr, 0), -1);
    EXPECT_EQ(CNorvetSeriesPlc::GetOperatorChukanCode(nullptr, 0), 255);
}

// ---- Operand validators ---------------------------------------------------------------------------

struct OperandCase {
    unsigned short coilType;
    std::vector<std::string> operands;
    // Position in operands, counted from 0. It may lie past the end for elements without operands,
    // such as 1014.
    int index;
    // True applies the rung check, which refuses unassigned operands; false applies the looser
    // check used while editing.
    bool strict;
    bool ok;
    const char* error;   // nullptr: the error text is left untouched
};

// Runs each case against the given PLC. The PLC is passed in so that a test can first change its
// settings, such as the processor type, and then reuse the same kind of table.
void RunCases(CNorvetSeriesPlc& plc, const std::vector<OperandCase>& cases)
{
    for (const auto& c : cases) {
        // A fresh element per case keeps repeat flags and operand texts from leaking into the next
        // one.
        TTestElement element(c.coilType, "INSTR", c.operands);
        // The marker shows whether the validator wrote to the text at all. A validator that
        // cleared it on success would fail here, as would one that set a message where the case
        // expects none.
        std::string error = "untouched";
        // The message tests the index before reading the operand, since the cases without operands
        // would otherwise read past the vector when they fail.
        EXPECT_EQ(plc.IsOperandValid(nullptr, c.index, &element, error, c.strict), c.ok)
            << c.coilType << " operand " << c.index << " '" << (c.index < (int)c.operands.size() ? c.operands[c.index] : "") << "'";
        EXPECT_EQ(error, c.error ? c.error : "untouched")
            << c.coilType << " operand " << c.index;
    }
}

TEST(NorvetValidation, OperandKindsRangesAndMessages)
{
    CNorvet plc;
    // A wrong type letter and a number out of range give different messages: for 1001, "D0005" is
    // an invalid allocation number, while "I0016" has the right letter but is not valid for the
    // selected PLC. Limits are tested on both sides where they matter, such as 31 and 32 for the
    // repeat count of 1052. Counter kinds go by number: 1033 takes C0 but not C3, 1034 takes C1
    // but not C0, and 1023 takes C2 but not C1. Elements 1014 and 1036 are refused without any
    // message.
    RunCases(plc, {
        // contacts and coils
        {1001, {"I0005"}, 0, true, true, nullptr},
        {1001, {"D0005"}, 0, true, false, "INSTR has an invalid allocation number"},
        {1001, {"I0016"}, 0, true, false, "Allocation number 'I0016' is not valid for the selected PLC"},
        {1003, {"M0300"}, 0, true, true, nullptr},
        {1003, {"M0290"}, 0, true, false, "INSTR has an invalid allocation number"},
        {1003, {"I0001"}, 0, true, false, "INSTR has an invalid allocation number"},
        {1007, {"R005"}, 0, true, true, nullptr},
        {1001, {"*"}, 0, true, false, "Allocation number is not assigned"},
        {1001, {"*"}, 0, false, true, nullptr},
        {1001, {"#M0001"}, 0, true, false, "INSTR has an invalid allocation number"},
        // timers and presets
        {1019, {"T005", "10000"}, 1, true, false, "Preset value is out of range: Enter a value between 0 and 9999"},
        {1019, {"T005", "9999"}, 1, true, true, nullptr},
        {1019, {"T005", "D0010"}, 1, true, true, nullptr},
        {1019, {"T005", "M0010"}, 1, true, false, "M0010 is not valid for preset value"},
        {1019, {"T005", "*"}, 1, true, false, "Preset value is not assigned"},
        {1020, {"C005", "10"}, 0, true, false, "INSTR has an invalid allocation number"},
        // counters and their kinds
        {1023, {"C1", "5"}, 0, true, false, "Allocation number C1 is not an Up Counter number"},
        {1023, {"C2", "5"}, 0, true, true, nullptr},
        {1034, {"C1", "5"}, 0, true, true, nullptr},
        {1033, {"C0", "5"}, 0, true, true, nullptr},
        {1033, {"C3", "5"}, 0, true, false, "Allocation number C3 is not a Dual Pulse Counter number"},
        {1034, {"C0", "5"}, 0, true, false, "Allocation number C0 is not an Up/Down Counter number"},
        {1026, {"C1", "5"}, 0, true, true, nullptr},
        // shift register bit counts
        {1024, {"R000", "40"}, 1, true, true, nullptr},
        {1024, {"R000", "65"}, 1, true, false, "Preset value is out of range: Enter a value between 1 and 64"},
        // moves, comparisons, arithmetic
        {1052, {"", "D0001", "D0002", "31"}, 3, true, true, nullptr},
        {1052, {"", "D0001", "D0002", "32"}, 3, true, false, "Constant out of range: Enter a constant between 1 and 31"},
        {1052, {"", "70000", "D0002"}, 1, true, false, "Constant out of range: Enter a constant between 0 and 65535"},
        {1052, {"", "D0001", "I0002"}, 2, true, false, "INSTR has an invalid allocation number"},
        {1052, {"", "D0001", "D0002", "D0003"}, 3, true, false, "INSTR has an invalid allocation number"},
        {1056, {"", "D1", "5", "M0001"}, 3, true, true, nullptr},
        {1056, {"", "D1", "5", "D0001"}, 3, true, false, "INSTR has an invalid allocation number"},
        {1062, {"", "D1", "5", "T001"}, 3, true, true, nullptr},
        {1069, {"", "D1", "16"}, 2, true, false, "Constant out of range: Enter a constant between 1 and 15"},
        {1069, {"", "D1", "15"}, 2, true, true, nullptr},
        // advanced
        {1073, {"D0010"}, 0, true, true, nullptr},
        {1078, {"", "T001", "Q0001"}, 2, true, true, nullptr},
        {1079, {"", "I0001", "Q0001", "M0001"}, 3, true, true, nullptr},
        {1080, {"D0100"}, 0, true, false, "Allocation number 'D0100' is not valid for the selected PLC"},
        {1082, {"MODE5", "10"}, 0, true, false, "Invalid First Operand"},
        {1082, {"", "10"}, 0, false, false, "Invalid First Operand"},
        {1082, {"MODE2", "250"}, 1, true, false, "Constant out of range: Enter a constant between 0 and 249"},
        {1082, {"MODE2", "249"}, 1, true, true, nullptr},
        {1085, {"", "4294967295", "Q0001"}, 1, true, true, nullptr},
        {1085, {"", "0", "Q0001"}, 1, true, false, "Constant out of range: Enter a constant between 1 and 4294967295"},
        {1090, {"", "200", "M0001", "D0001", "D0002"}, 4, true, true, nullptr},
        {1090, {"", "200", "M0001", "D0001", "*"}, 4, true, false, "INSTR has an invalid allocation number"},
        {1050, {"", "201"}, 1, true, false, "Constant out of range: Enter a constant between 1 and 200"},
        {1261, {"", "L0100", "D0001"}, 2, true, true, nullptr},
        {1261, {"", "M0001", "5"}, 2, true, false, "INSTR has an invalid allocation number"},
        {1261, {"", "M0001", "D1", "47"}, 3, true, false, "Constant out of range: Enter a constant between 1 and 46"},
        // elements without operands and unknown instructions
        {1014, {}, 0, true, false, nullptr},
        {1036, {}, 0, true, false, nullptr},
        {1300, {"D1"}, 0, true, false, "Instruction is invalid for this PLC"},
        // fields a validator does not check
        {1052, {"junk", "D1", "D2"}, 0, true, true, nullptr},
    });
}

TEST(NorvetValidation, ProcessorTypeNarrowsShiftRegisterLength)
{
    CNorvet plc;
    // With processor type 1 the upper limit for the bit count of 1024 drops from 64 to 32, so the
    // 40 that passes with the default type is refused here. The limit is read from the PLC when
    // validating, so the type has to be set first.
    plc.SetProcessorType(1);
    RunCases(plc, {
        {1024, {"R000", "40"}, 1, true, false, "Preset value is out of range: Enter a value between 1 and 32"},
        {1024, {"R000", "32"}, 1, true, true, nullptr},
    });
}

TEST(NorvetValidation, EmptyOperandsInTheStrictCheck)
{
    CNorvet plc;
    // An empty text counts as unassigned, just like "*", and gives the same messages.
    RunCases(plc, {
        // A new contact or coil without an operand does not pass the rung check ...
        {1001, {""}, 0, true, false, "Allocation number is not assigned"},
        {1003, {""}, 0, true, false, "Allocation number is not assigned"},
        {1019, {"T001", ""}, 1, true, false, "Preset value is not assigned"},
        // ... but passes while it is being edited.
        {1001, {""}, 0, false, true, nullptr},
        // An empty repeat count is fine unless repeats are used.
        {1052, {"", "D1", "D2", ""}, 3, true, true, nullptr},
    });
}

TEST(NorvetValidation, RepeatFieldAndIndexOperands)
{
    CNorvet plc;
    TTestElement move(1052, "MOV", {"", "D0001", "D0002", "*"});
    // Operands 1 and 2 may carry the repeat flag; operand 3 holds the repeat count, which is still
    // unassigned.
    move.repeatable = {1, 2};
    std::string error;
    EXPECT_TRUE(plc.IsOperandValid(nullptr, 3, &move, error, true));
    // The flag sits on operand 1 but changes the verdict on operand 3, so the repeat count can't
    // be judged from its own text alone. Setting or clearing a flag means checking operand 3
    // again.
    move.SetRepeatFlag(1, true);
    EXPECT_FALSE(plc.IsOperandValid(nullptr, 3, &move, error, true));
    EXPECT_EQ(error, "Repeats are used, but repeat field is empty");
    move.SetOperand(3, "");
    // Cleared so that the message left by the previous call can't satisfy the next comparison.
    error.clear();
    EXPECT_FALSE(plc.IsOperandValid(nullptr, 3, &move, error, true));
    EXPECT_EQ(error, "Repeats are used, but repeat field is empty");
    EXPECT_TRUE(plc.IsOperandValid(nullptr, 3, &move, error, false));

    // One index operand given: both index fields pass, also unassigned, also in the strict check.
    TTestElement imov(1054, "IMOV", {"", "D0001", "*", "D0002", "D0003"});
    // Operand 2 is the unassigned index and operand 4 the assigned one. Index 5 lies past the five
    // texts given and has to pass too.
    for (int i = 1; i <= 5; ++i) {
        error.clear();
        EXPECT_TRUE(plc.IsOperandValid(nullptr, i, &imov, error, true)) << i << " " << error;
    }
    // Neither index: the strict check refuses what would be encoded as a longer MOV.
    TTestElement noIndex(1055, "IMOVN", {"", "D0001", "*", "D0002", ""});
    EXPECT_TRUE(plc.IsOperandValid(nullptr, 2, &noIndex, error, true));
    // The missing pair is reported on operand 4 while operand 2 passes, so a check of the whole
    // element yields one message for it and not two.
    EXPECT_FALSE(plc.IsOperandValid(nullptr, 4, &noIndex, error, true));
    EXPECT_EQ(error, "IMOV needs a source or destination index: use MOV to move without an index");
    error.clear();
    EXPECT_TRUE(plc.IsOperandValid(nullptr, 4, &noIndex, error, false));
}

TEST(NorvetValidation, TagNamesResolveThroughTheSymbolTable)
{
    CNorvet plc;
    CSymbolTable symbols;
    // The tag name maps to the allocation number in the last argument, and the range check is then
    // made on that number.
    symbols.Add("Start", "", "I0003");
    symbols.Add("Far", "", "I0016");
    TTestElement good(1001, "A", {"Start"});
    std::string error;
    EXPECT_TRUE(plc.IsOperandValid(&symbols, 0, &good, error, true));
    TTestElement bad(1001, "A", {"Far"});
    EXPECT_FALSE(plc.IsOperandValid(&symbols, 0, &bad, error, true));
    // The message names the resolved number and not the tag "Far", so the user sees what was out
    // of range.
    EXPECT_EQ(error, "Allocation number 'I0016' is not valid for the selected PLC");
}

// ---- The text overload and the whole element ----------------------------------------------------

std::unique_ptr<CRungElement> MakeTimer(TWinPoint at)
{
    return std::make_unique<TTestElement>(1019, "TIM", std::vector<std::string>{}, "TIM", at);
}

std::unique_ptr<CRungElement> MakeContact(TWinPoint at)
{
    auto contact = std::make_unique<TTestElement>(1001, "A", std::vector<std::string>{}, std::string(), at);
    contact->contact = true;
    return contact;
}

// Gives each test a rung, a PLC and element makers for coil types 1019 and 1001. The registry is
// shared by the whole test program, so the makers are swapped in before each test and the former
// ones restored afterwards.
class NorvetRungCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetElementMaker returns the maker it replaces, which TearDown needs for restoring.
        oldTimer = SetElementMaker(1019, &MakeTimer);
        oldContact = SetElementMaker(1001, &MakeContact);
    }
    void TearDown() override
    {
        SetElementMaker(1019, oldTimer);
        SetElementMaker(1001, oldContact);
    }
    CRung* Rung() { return &rung; }
    CErrorList& Errors() { return *rung.GetErrorList(); }
    TElementMaker oldTimer = nullptr;
    TElementMaker oldContact = nullptr;
    CRungParameters parameters;
    // The rung is given the address of parameters, so parameters has to stay declared before it:
    // members are built in declaration order and destroyed in reverse. The 7 is the rung number
    // that the error entries are expected to report.
    CRung rung{&parameters, 7};
    CNorvet plc;
};

TEST_F(NorvetRungCheck, TextOverloadMakesAnElementOfTheCoilType)
{
    std::string error;
    // This overload takes the operand index, the coil type and the text. It gets its element from
    // the registered maker and then judges the text as that operand: index 1 of a timer is the
    // preset, so 9999 passes and 10000 does not.
    EXPECT_TRUE(plc.IsOperandValid(1, 1019, "9999", error));
    EXPECT_FALSE(plc.IsOperandValid(1, 1019, "10000", error));
    EXPECT_EQ(error, "Preset value is out of range: Enter a value between 0 and 9999");
    // Not strict: a tag that is not resolved is allowed while editing.
    EXPECT_TRUE(plc.IsOperandValid(0, 1001, "*", error));
    // A coil type without a maker is refused silently, and the marker proves that no message was
    // written.
    error = "untouched";
    EXPECT_FALSE(plc.IsOperandValid(0, 1999, "I0001", error));   // no element class
    EXPECT_EQ(error, "untouched");
}

TEST_F(NorvetRungCheck, EveryProblemOfAnElementGoesToTheRung)
{
    // Both operands are wrong on purpose: C0001 is no timer and 10000 exceeds 9999. Two entries
    // show that the check goes on after the first problem.
    TTestElement timer(1019, "TIM", {"C0001", "10000"}, "TIM", TWinPoint{3, 2});
    EXPECT_FALSE(plc.IsRungElementValid(Rung(), &timer, nullptr, true));
    ASSERT_EQ(Errors().Count(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Errors()[i].GetRung(), 7u);
        EXPECT_EQ(Errors()[i].GetColumn(), 3);
        EXPECT_EQ(Errors()[i].GetLine(), 2);
        EXPECT_EQ(Errors()[i].GetHelpContext(), 4000 + 1019);
    }

    TTestElement good(1019, "TIM", {"T0001", "100"}, "TIM");
    EXPECT_TRUE(plc.IsRungElementValid(Rung(), &good, nullptr, true));
    // The list is not emptied between checks, so an unchanged count of 2 means that the valid
    // timer added nothing.
    EXPECT_EQ(Errors().Count(), 2u);
}

TEST_F(NorvetRungCheck, UnknownInstructionIsNamedByItsFirstLine)
{
    TTestElement odd(1052, "MOV", {"", "D1", "D2"}, "MOV");   // no data-type suffix: no row
    EXPECT_FALSE(plc.IsRungElementValid(Rung(), &odd, nullptr, true));
    ASSERT_EQ(Errors().Count(), 1u);
    EXPECT_EQ(Errors()[0].GetText(), "The coil 'MOV' is not valid for the selected PLC");

    TTestElement contact(1002, "B", {"I0001"});
    // A contact has no mnemonic given here and still passes, unlike the MOV above, which is
    // refused for its mnemonic.
    contact.contact = true;
    contact.negated = true;
    EXPECT_TRUE(plc.IsRungElementValid(Rung(), &contact, nullptr, true));
    TTestElement fresh(1001, "A", {""});
    fresh.contact = true;
    EXPECT_FALSE(plc.IsRungElementValid(Rung(), &fresh, nullptr, true));
    ASSERT_EQ(Errors().Count(), 2u);
    // The whole list is searched, so the test does not depend on where the new entry lands
    // relative to the earlier one.
    bool found = false;
    for (std::size_t i = 0; i < Errors().Count(); ++i)
        found = found || (Errors()[i].GetText() == "Allocation number is not assigned" &&
                          Errors()[i].GetHelpContext() == 4000 + 1001);
    EXPECT_TRUE(found);
}

} // namespace
