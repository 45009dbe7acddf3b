// The Dravon element and operand checks: the validators' rows, their extra conditions, and the
// rung check of a ladder document.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "elements/mnemonic.h"
#include "families/norvet/test_elements.h"
#include "families/sorbel/sorbel.h"
#include "families/sorbel/sorbel_coil_tables.h"
#include "families/sorbel/sorbel_instruction_table.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "plc/text_format.h"

namespace {

// Drives the operand validators, instruction lookup and rung check through CSorbel and compares
// the outcomes with fixed rows. Most operand rows go through RunCases, which builds a one-element
// probe per row, calls IsOperandValid for one position, and matches both the result and the
// message text that Expected formats from the string resources. Later tests walk the coil table
// and the instruction table, so a coil type without a validator or without an instruction record
// shows up here. The fixture at the end runs the same kind of operand faults through a whole
// ladder and reads them back from the rung's error list.
constexpr int kPass = 0;
// Negative so it cannot collide with a string number: RunCases loads resource text only for values
// above zero. Both this value and a positive message expect the check to return false.
constexpr int kNoMessage = -1;   // false without a message

// Rows fill this by position, so the field order is part of every table below. Trailing fields may
// be left out: a row ending at message gets bounds 0 and 0, an empty text and dtNone.
struct CheckCase {
    unsigned short coilType;
    std::vector<std::string> operands;
    // Position within operands. Contacts, coils, timers and counters count from 0, while the block
    // instructions keep an empty string at 0 and have their first real operand at 1.
    int index;
    bool strict;
    int message;              // string number, kPass or kNoMessage
    long low = 0, high = 0;   // the bounds a range message shows
    const char* text = "";    // the operand a 229, 234 or 236 message names
    CRungElement::DATATYPE dataType = CRungElement::dtNone;
};

// Builds the exact text a failing row must produce. The argument types have to match each format's
// placeholders, since nothing checks them at compile time: 224 and 228 get unsigned bounds, 227
// gets signed ones because it can show a lower bound such as -32768. Called only for positive
// messages.
std::string Expected(const CheckCase& c)
{
    const std::string format = LoadResString(c.message);
    switch (c.message) {
    // Must stay the same as the instruction name RunCases gives its element, or every 220 row
    // fails.
    case 220: return PlcFormat(format.c_str(), "INSTR");
    case 224: case 228:
        return PlcFormat(format.c_str(), static_cast<unsigned long>(c.low), static_cast<unsigned long>(c.high));
    case 227: return PlcFormat(format.c_str(), c.low, c.high);
    case 229: case 236: return PlcFormat(format.c_str(), c.text);
    // Takes a character, not a string: for the operand Z5 the message shows only Z. The row
    // therefore has to supply a non-empty text.
    case 234: return PlcFormat(format.c_str(), c.text[0]);
    default: return format;
    }
}

// Checks every row even after one fails, because it uses only EXPECT macros. The symbol table
// passed is null, so operands here are plain allocation numbers or constants, not tag names.
void RunCases(CSorbel& plc, const std::vector<CheckCase>& cases)
{
    for (const CheckCase& c : cases) {
        TTestElement element(c.coilType, "INSTR", c.operands);
        // Has to precede the check, because some limits depend on it: for 1069 a count of 16
        // breaks the range 1 to 15 under dtNone but is accepted under dtDoubleWord.
        element.SetDataType(c.dataType);
        // A marker rather than an empty string, so that a check which fails without writing a
        // message can be told from one that clears the text.
        std::string error = "untouched";
        const bool ok = plc.IsOperandValid(nullptr, c.index, &element, error, c.strict);
        // Rows carry no names, so this label is what leads from a failure back to its row: coil
        // type, position and strictness.
        const std::string where = std::to_string(c.coilType) + " position " + std::to_string(c.index) +
                                  (c.strict ? " strict" : "");
        EXPECT_EQ(ok, c.message == kPass) << where;
        // A passing check may clear the text; a failing one says why.
        if (c.message > 0) {
            EXPECT_EQ(error, Expected(c)) << where;
        } else if (c.message == kNoMessage) {
            // A silent refusal must leave the caller's string exactly as it was.
            EXPECT_EQ(error, "untouched") << where;
        }
    }
}

using D = CRungElement::DATATYPE;

// Upper and lower limits are mostly tested in pairs, the last accepted value next to the first
// refused one: 1052 takes a repeat count of 99 and reports 1 to 99 for 100. When a validator's
// range changes, both rows of the pair and the bounds in the refused one have to change together.
TEST(SorbelValidation, PositionsKindsAndRanges)
{
    CSorbel plc;
    RunCases(plc, {
        // contacts, coils, set and reset
        {1001, {"M8237"}, 0, true, kPass}, {1001, {"T0"}, 0, true, kPass}, {1002, {"C255"}, 0, true, kPass},
        {1001, {"L100.3"}, 0, true, kPass}, {1001, {"D0"}, 0, true, 220},
        {1003, {"M8000"}, 0, true, kPass}, {1003, {"M8117"}, 0, true, kPass}, {1003, {"M8119"}, 0, true, 235},
        {1003, {"M8120"}, 0, true, 220},
        {1003, {"I0"}, 0, true, 220}, {1003, {"T0"}, 0, true, 220}, {1004, {"Q597"}, 0, true, kPass},
        {1007, {"R255"}, 0, true, kPass}, {1008, {"M8120"}, 0, true, 220}, {1001, {"#M0"}, 0, true, 220},
        {1001, {"I600"}, 0, true, 236, 0, 0, "I600"},
        // timers, counters and their presets; a strict check refuses the placeholders
        {1019, {"*", "10"}, 0, true, 215}, {1019, {"*", "10"}, 0, false, kPass},
        {1019, {"T5", "*"}, 1, true, 217}, {1019, {"T5", "*"}, 1, false, kPass},
        {1022, {"T5", "65535"}, 1, true, kPass}, {1094, {"T5", "65536"}, 1, true, 228, 0, 65535},
        {1020, {"T5", "M0"}, 1, true, 229, 0, 0, "M0"}, {1021, {"C5", "1"}, 0, true, 220},
        {1023, {"C1", "D0"}, 0, true, kPass}, {1034, {"C7", "5"}, 0, true, kPass}, {1027, {"T1", "5"}, 0, true, 220},
        {1024, {"R0", "256"}, 1, true, kPass}, {1025, {"R0", "257"}, 1, true, 228, 1, 256},
        {1024, {"R0", "D1"}, 1, true, 229, 0, 0, "D1"},
        {1092, {"D1", "65535"}, 1, true, kPass}, {1093, {"M1", "5"}, 0, true, 220},
        // moves with a repeat count
        {1052, {"", "L100", "D1", "99"}, 3, true, kPass}, {1052, {"", "D0", "D1", "100"}, 3, true, 224, 1, 99},
        {1053, {"", "D0", "D1", "D2"}, 3, true, 220}, {1052, {"", "Z5", "D1"}, 1, true, 234, 0, 0, "Z5"},
        {1052, {"", "M8120", "D1"}, 1, true, kPass}, {1052, {"", "D1", "M8000"}, 2, true, 220},
        {1054, {"", "D1", "*", "D2", "*"}, 2, true, kPass}, {1054, {"", "D1", "*", "D2", "*"}, 4, true, kPass},
        {1055, {"", "D1", "", "D2", ""}, 4, true, kPass}, {1054, {"", "*", "D0", "D2", "D3"}, 1, true, 215},
        {1054, {"", "D1", "D0", "5", "D3"}, 3, true, 220},
        // comparisons, arithmetic, shifts by data type
        {1056, {"", "D1", "5", "M0"}, 3, true, kPass}, {1061, {"", "D1", "5", "D0"}, 3, true, 220},
        {1062, {"", "D1", "5", "L101"}, 3, true, kPass}, {1068, {"", "D1", "5", "I0"}, 3, true, 220},
        {1069, {"", "D1", "15"}, 2, true, kPass}, {1069, {"", "D1", "16"}, 2, true, 224, 1, 15},
        {1069, {"", "D1", "16"}, 2, true, kPass, 0, 0, "", D::dtDoubleWord},
        {1109, {"", "D1", "31"}, 2, true, kPass, 0, 0, "", D::dtLong},
        {1070, {"", "D1", "32"}, 2, true, 224, 1, 31, "", D::dtDoubleWord}, {1108, {"", "T1", "1"}, 1, true, 220},
        {1110, {"", "D1", "8"}, 2, true, 224, 1, 7},
        // display, digital read, communication and macro
        {1078, {"", "C1", "Q0"}, 2, true, kPass}, {1078, {"", "M1", "Q0"}, 1, true, 220},
        {1079, {"", "I0", "Q0", "L100"}, 3, true, kPass}, {1079, {"", "Q0", "Q0", "D1"}, 1, true, 220},
        {1090, {"", "200", "M0", "D100", "D101"}, 3, true, kPass},
        {1090, {"", "201", "M0", "D100"}, 1, true, 224, 1, 200},
        {1091, {"", "5", "M0", "D8000", "D1"}, 3, true, 220}, {1090, {"", "5", "M0", "D1", "D8999"}, 4, true, 220},
        {1090, {"", "5", "M0", "D1", "*"}, 4, true, 220}, {1050, {"", "0", "D1", "D2"}, 1, true, 224, 1, 200},
        {1121, {"", "16", "M0", "any text", "T1"}, 3, true, kPass}, {1121, {"", "17", "M0"}, 1, true, 224, 1, 16},
        {1121, {"", "1", "M0", "x", "M0"}, 4, true, 220}, {1121, {"", "1", "M0", "x", "*"}, 4, true, 220},
        // the newer instructions
        {1096, {"", "D1", "5", "D2"}, 2, true, kPass}, {1098, {"", "5", "5", "5"}, 3, true, 220},
        {1099, {"", "M8120", "D1", "R0", "D2"}, 1, true, kPass}, {1100, {"", "M0", "D1", "D2", "D2"}, 3, true, 220},
        {1101, {"", "D1", "5"}, 2, true, 220}, {1102, {"", "5", "5", "5", "M0"}, 4, true, kPass},
        {1119, {"", "5", "5", "5", "D1"}, 4, true, 220}, {1105, {"", "5", "D1"}, 1, true, kPass},
        {1105, {"", "5", "5"}, 2, true, 220}, {1106, {"", "T1", "C1", "D1"}, 1, true, kPass},
        {1103, {"", "D1"}, 1, true, kPass}, {1107, {"", "M1"}, 1, true, 220},
        {1111, {"", "5", "D1"}, 2, true, kPass}, {1117, {"", "D1", "M1"}, 2, true, 220},
        {1118, {"", "D1", "Q0"}, 2, true, kPass}, {1113, {"", "D1", "5", "D2"}, 3, true, kPass},
        {1116, {"", "5", "D1", "D2"}, 1, true, 220}, {1129, {"", "255"}, 1, true, kPass},
        {1130, {"", "256"}, 1, true, 224, 0, 255}, {1132, {"256"}, 0, true, 224, 0, 255},
        {1132, {"D1"}, 0, true, 220}, {1131, {"", "D1", "0"}, 2, true, kPass},
        {1135, {"", "30", "D1", "D2"}, 1, true, 224, 0, 29}, {1136, {"", "29", "5", "Q0"}, 3, true, kPass},
        {1137, {"", "D1", "M8120", "65536", "D2", "Q0"}, 3, true, 224, 1, 65535},
        {1137, {"", "D1", "M8120", "0", "D2", "M8120"}, 5, true, kPass},
        {1260, {"", "D1", "M8000", "0", "D2", "D3"}, 3, true, 224, 1, 65535},
        {1260, {"", "D1", "M8000", "D9", "5", "D3"}, 4, true, 220},
        {1261, {"", "L100", "D1"}, 2, true, kPass},
        // elements without operands, and instructions the family does not have
        {1014, {}, 0, true, kNoMessage}, {1051, {}, 0, true, kNoMessage}, {1005, {}, 0, true, kNoMessage},
        {1036, {}, 0, true, kNoMessage}, {1080, {"D1"}, 0, true, 750}, {1085, {"", "5"}, 1, true, 750},
        // a position no row names is not checked
        {1052, {"junk", "D1", "D2"}, 0, true, kPass}, {1019, {"T1", "5", "junk"}, 2, true, kPass},
    });
}

// An empty field is treated like the placeholder *: refused with 215 or, for a timer's preset, 217
// when strict, and accepted otherwise. Optional positions are the exception and pass even when
// strict, as the empty repeat count of 1052 at position 3 does.
TEST(SorbelValidation, EmptyFieldsAreUnassignedInTheStrictCheck)
{
    CSorbel plc;
    RunCases(plc, {
        {1001, {""}, 0, true, 215}, {1001, {""}, 0, false, kPass}, {1003, {""}, 0, true, 215},
        {1019, {"T1", ""}, 1, true, 217}, {1052, {"", "", "D1"}, 1, true, 215},
        // an empty repeat count is fine unless repeats are used; the offsets of IMOV stay optional
        {1052, {"", "D1", "D2", ""}, 3, true, kPass}, {1054, {"", "D1", "", "D2", ""}, 2, true, kPass},
    });
}

// For these instructions the rule for a position depends on the list, not on a fixed row. In 1097
// the operand I0 passes as a value at position 2, yet I1 is refused as the last one. In 1134 the
// value -5 passes at position 3, a Y value, but at position 2 it gives message 227 with the bounds
// 0 to 32767; a positive overflow such as 32768 at position 4 gives 224 with the same bounds.
TEST(SorbelValidation, VariableOperandLists)
{
    CSorbel plc;
    RunCases(plc, {
        // NSET: the values, then the destination last; position 0 and beyond the end check nothing
        {1097, {"", "5", "I0", "D1", "D2"}, 1, true, kPass}, {1097, {"", "5", "I0", "D1", "D2"}, 3, true, kPass},
        {1097, {"", "5", "I0", "D1", "I1"}, 4, true, 220}, {1097, {"", "5", "I0", "D1", "5"}, 4, true, 220},
        {1097, {"junk", "5", "D1"}, 0, true, kPass}, {1097, {"", "5", "D1"}, 3, true, kPass},
        {1097, {"", "5", "D1"}, 2, true, kPass}, {1097, {"", "Z1", "D1"}, 1, true, 234, 0, 0, "Z1"},
        // WKTBL: every position from 1 to the last
        {1120, {"", "1", "2", "3", "4", "5", "I0"}, 6, true, kPass},
        {1120, {"", "1", "2", "3", "4", "5", "#D1"}, 6, true, 220},
        // XYFS: X values unsigned at even positions, Y values signed at odd ones
        {1134, {"", "29", "0", "-5"}, 3, true, kPass}, {1134, {"", "29", "-5", "0"}, 2, true, 227, 0, 32767},
        {1134, {"", "30"}, 1, true, 224, 0, 29}, {1134, {"", "1", "0", "0", "32768", "0"}, 4, true, 224, 0, 32767},
        {1134, {"", "1", "0", "0", "0", "-32768"}, 5, true, kPass},
        {1134, {"", "1", "0", "0", "0", "-32769"}, 5, true, 227, -32768, 32767},
        {1134, {"", "1", "0", "0", "0", "L100.1"}, 5, true, 220},
    });
}

// Position -1 asks for all operands in one call.
TEST(SorbelValidation, EveryPositionAtOnceFailsWhenAnyFails)
{
    CSorbel plc;
    std::string error;
    // The bad operand is I0 at position 2, the destination; D1 and the repeat count 5 are valid,
    // so the failure can come only from there.
    TTestElement move(1052, "MOV", {"", "D1", "I0", "5"});
    EXPECT_FALSE(plc.IsOperandValid(nullptr, -1, &move, error, true));
    EXPECT_EQ(error, "MOV has an invalid allocation number");
    TTestElement good(1052, "MOV", {"", "D1", "D2", "5"});
    EXPECT_TRUE(plc.IsOperandValid(nullptr, -1, &good, error, true));
    // The positions checked only when asked for alone are left out.
    TTestElement transmit(1090, "TXD", {"", "5", "M0", "D1", "D8000"});
    // The same element passes as a whole and fails at position 4, where D8000 sits. Code that
    // needs that operand checked must ask for its position.
    EXPECT_TRUE(plc.IsOperandValid(nullptr, -1, &transmit, error, true));
    EXPECT_FALSE(plc.IsOperandValid(nullptr, 4, &transmit, error, true));
}

// Covers the symbol table path, which RunCases never takes, and the overload that receives the
// operand as text instead of an element.
TEST(SorbelValidation, TagNamesAndTheTextForm)
{
    CSorbel plc;
    CSymbolTable symbols;
    // The tag stands for I3, which a contact accepts, so the name Start passes through its
    // allocation number. A name missing from the table is judged as an operand itself and fails
    // with the ordinary allocation message.
    symbols.Add("Start", "", "I3");
    TTestElement tagged(1001, "A", {"Start"});
    std::string error;
    EXPECT_TRUE(plc.IsOperandValid(&symbols, 0, &tagged, error, true));
    TTestElement unknown(1001, "A", {"Nowhere"});
    EXPECT_FALSE(plc.IsOperandValid(&symbols, 0, &unknown, error, true));
    EXPECT_EQ(error, "A has an invalid allocation number");

    // This overload takes the position first and the coil type second. Its refusal quotes the
    // operand, unlike the element form, which quotes the instruction name.
    EXPECT_TRUE(plc.IsOperandValid(1, 1052, "L1317", error));
    EXPECT_FALSE(plc.IsOperandValid(1, 1052, "L1320", error));
    EXPECT_EQ(error, "Allocation number 'L1320' is not valid for the selected PLC");
}

// What each coil type with operands reaches: a validator, or one of the kinds without checks.
TEST(SorbelValidation, EveryCoilTypeReachesACheckAndEveryLineItWritesIsInTheTable)
{
    // The walk follows the coil table itself, so a newly added row is tested without touching this
    // test. The row with nameId 0xFFFF ends the table and is not read as an entry.
    CSorbel plc;
    const char* const suffixes[] = {"(W)", "(I)", "(D)", "(L)"};
    for (const CoilTableEntry* row = SorbelCoilTable(); row->nameId != 0xFFFF; ++row) {
        const auto coilType = static_cast<unsigned short>(row->coilType);
        if (coilType == 1133)
            continue;   // LRET has no operands, so no check asks for one
        // Six empty operands make position 1 exist for every coil type, whatever its real operand
        // count.
        TTestElement element(coilType, "INSTR", {"", "", "", "", "", ""});
        std::string error = "untouched";
        // The result is ignored on purpose: empty operands may or may not pass, and only message
        // 750, which stands for no validator, counts as a failure here.
        plc.IsOperandValid(nullptr, 1, &element, error, false);
        EXPECT_NE(error, LoadResString(750)) << coilType << " reaches no validator";

        // The instruction lines its element writes: the contacts as LOD, AND and OR lines, the
        // macros through the lines they write, every other one by its name and data types.
        std::vector<std::string> lines;
        const std::string name = plc.CoilNameFromCoilId(coilType);
        if (coilType == 1001 || coilType == 1002)
            lines = {"LOD", "LODN", "AND", "ANDN", "OR", "ORN"};
        else if (coilType == 1050 || coilType == 1261)
            lines = {"MOV(W)"};
        else if (row->validDataTypes == 0)
            lines = {name};
        // Bit n of validDataTypes selects suffixes[n]. A value of 5 has bits 0 and 2 set, so an
        // instruction NAME gives the lines NAME(W) and NAME(D). A value of 0 skips the loop's work
        // and leaves the bare name added above.
        for (int bit = 0; bit < 4; ++bit)
            if (row->validDataTypes & (1u << bit))
                lines.push_back(name + suffixes[bit]);
        for (const std::string& line : lines) {
            CMnemonicList list;
            list.Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, line, ""));
            const SorbelInstruction* record = CSorbel::GetInstruction(&list, 0);
            // ASSERT rather than EXPECT, since the record is dereferenced just below. A missing
            // record ends the whole test, so later coil types go unchecked until it is found.
            ASSERT_NE(record, nullptr) << line;
            // These four write lines that belong to other records, so only the lookup's success
            // can be required. LOD, for example, has a record with coil type 1038, not 1001.
            if (coilType != 1001 && coilType != 1002 && coilType != 1050 && coilType != 1261) {
                EXPECT_EQ(record->coilType, coilType) << line;
            }
        }
    }
}

// Pins the table's length, a sample of its records and the exactness of the lookup by mnemonic.
TEST(SorbelInstructionTable, RecordsAndLookups)
{
    int records = 0;
    // A null mnemonic closes the table, and kSorbelInstructionCount does not include that closing
    // record. Adding a record means the two have to stay in step.
    while (kSorbelInstructionTable[records].mnemonic)
        ++records;
    EXPECT_EQ(records, kSorbelInstructionCount);

    const struct { const char* mnemonic; int coilType; uint8_t opcode, subCode; } found[] = {
        {"MOV(W)", 1052, 0x42, 0x00}, {"MOV(L)", 1052, 0x42, 0x30}, {"END", 1014, 0xFF, 0xFF},
        {"TC=", 1094, 0x27, 0x00},    {"LOD", 1038, 0x11, 0x00},    {"NEG(L)", 1107, 0x45, 0x33},
        {"WKTBL", 1120, 0x51, 0x02},  {"PID", 1260, 0x57, 0x04},    {"AVRG(I)", 1137, 0x57, 0x13},
    };
    for (const auto& f : found) {
        CMnemonicList list;
        list.Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, f.mnemonic, ""));
        const SorbelInstruction* record = CSorbel::GetInstruction(&list, 0);
        ASSERT_NE(record, nullptr) << f.mnemonic;
        EXPECT_EQ(record->coilType, f.coilType) << f.mnemonic;
        EXPECT_EQ(record->code[0], f.opcode) << f.mnemonic;
        EXPECT_EQ(record->code[1], f.subCode) << f.mnemonic;
    }
    // The lookup needs the full spelling: MOV without its data type, lod in lower case and IMOV
    // with a suffix it does not support all give null, as does an empty mnemonic. The operand D1
    // does not help any of them.
    for (const char* missing : {"MOV", "lod", "IMOV(I)", "F147", ""}) {
        CMnemonicList list;
        list.Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, missing, "D1"));
        EXPECT_EQ(CSorbel::GetInstruction(&list, 0), nullptr) << missing;
    }
    EXPECT_EQ(CSorbel::GetInstruction(nullptr, 0), nullptr);
    for (int i = 0; i < kSorbelInstructionCount; ++i)
        EXPECT_NE(kSorbelInstructionTable[i].code[0], 0x28) << "no record has opcode 28";
}

// ---- The rung check of a ladder document ----------------------------------------------------------

class SorbelRungCheck : public ::testing::Test {
protected:
    // The ladder receives its PLC before the rung is appended and before any test adds elements.
    // The parameters are moved in, so the ladder owns them from then on.
    SorbelRungCheck()
    {
        auto parameters = std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini"));
        ladder = std::make_unique<CLadder>(std::move(parameters));
        ladder->SetPlc(NewSorbel());
        ladder->AppendRung();
    }
    // Looks the rung up on each call and dereferences the pointer unchecked, so it relies on the
    // constructor having filled the ladder.
    CRung& Rung() { return *ladder->GetRung(1); }
    const CErrorList& Errors() { return *Rung().GetErrorList(); }

    std::unique_ptr<CLadder> ladder;
};

TEST_F(SorbelRungCheck, ReportsTextsWithGridPositionAndHelpContext)
{
    // Carries two faults at once: C1 is not a timer, and 70000 is above the preset limit of 65535.
    // Both must be reported, so the rung check may not stop at an element's first bad operand.
    auto timer = std::make_unique<TTestElement>(1019, "TIM", std::vector<std::string>{"C1", "70000"}, "TIM",
                                                TWinPoint{3, 2});
    auto indirect = std::make_unique<TTestElement>(1054, "IMOV", std::vector<std::string>{"", "M8120", "", "I0", ""},
                                                   "IMOV(I)", TWinPoint{5, 0});
    ASSERT_TRUE(Rung().AddRungElement(std::move(timer)));
    ASSERT_TRUE(Rung().AddRungElement(std::move(indirect)));
    EXPECT_FALSE(ladder->CheckRungDetails(&Rung()));

    // The error list keeps its own order; compare the entries as a set.
    using Entry = std::tuple<int, int, int, std::string>;
    // The first two numbers are the element's column and line, the third is the help context, 4000
    // plus the coil type: 5054 for 1054 and 5019 for 1019.
    std::vector<Entry> expected = {
        {5, 0, 4000 + 1054, "The coil 'IMOV(I)' is not valid for the selected PLC"},
        {5, 0, 4000 + 1054, "IMOV has an invalid allocation number"},
        {3, 2, 4000 + 1019, "TIM has an invalid allocation number"},
        {3, 2, 4000 + 1019, "Preset value is out of range: Enter a value between 0 and 65535"},
    };
    std::vector<Entry> actual;
    for (std::size_t i = 0; i < Errors().Count(); ++i) {
        // Checked outside the tuple because it is the same for every entry.
        EXPECT_EQ(Errors()[i].GetRung(), Rung().GetIndex());
        actual.emplace_back(Errors()[i].GetColumn(), Errors()[i].GetLine(), Errors()[i].GetHelpContext(),
                            Errors()[i].GetText());
    }
    // Both lists are sorted by the same tuple order, so the comparison ignores the order of
    // reporting but still catches a missing, extra or doubled entry.
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    EXPECT_EQ(actual, expected);
}

// The counterpart of the faulty rung: a negated contact and a move with a repeat count of 5 must
// leave the error list empty as well as return true.
TEST_F(SorbelRungCheck, ValidElementsAddNothing)
{
    auto contact = std::make_unique<TTestElement>(1002, "B", std::vector<std::string>{"I0"}, "", TWinPoint{0, 0});
    contact->contact = true;
    contact->negated = true;
    ASSERT_TRUE(Rung().AddRungElement(std::move(contact)));
    ASSERT_TRUE(Rung().AddRungElement(std::make_unique<TTestElement>(
        1052, "MOV", std::vector<std::string>{"", "D1", "D2", "5"}, "MOV(D)", TWinPoint{4, 0})));
    EXPECT_TRUE(ladder->CheckRungDetails(&Rung()));
    EXPECT_EQ(Errors().Count(), 0u);
}

// The kind numbers do not map by a fixed offset: 10 gives 1010, 11 gives 1012 and 21 gives 1023.
// An unsupported kind gives -1, which a caller has to test before using the result as a coil type.
TEST(SorbelPlc, HardwareSettingsAndOlderLadderFiles)
{
    CSorbel plc;
    EXPECT_EQ(plc.PLCHardwareSettings(nullptr, nullptr), 2);
    const struct { unsigned short kind; int coilType; } kinds[] = {
        {1, 1001},  {2, 1002},  {3, 1003},  {10, 1010}, {11, 1012}, {12, 1013}, {13, 1014}, {14, 1015},
        {15, 1016}, {16, 1017}, {17, 1018}, {18, 1019}, {20, 1021}, {21, 1023}, {25, 1027}, {27, 1051},
        {28, 1052}, {48, 1072}, {62, 1078}, {63, 1079}, {73, 1090}, {74, 1091},
        // Norvet-series instructions this family lacks, and kinds without an element
        {57, -1},   {64, -1},   {69, -1},   {75, -1},   {26, -1},   {50, -1},   {200, -1},
    };
    for (const auto& k : kinds)
        EXPECT_EQ(plc.GetGenericCoilCode(k.kind), k.coilType) << k.kind;
}

} // namespace
