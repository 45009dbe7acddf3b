// The Lumivex element and operand checks: the validator rows per instruction, the rung check of a
// ladder document, and the model being edited as the ranges' source.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "elements/basic/element_factory.h"
#include "elements/mnemonic.h"
#include "families/norvet/test_elements.h"
#include "families/tesrin/tesrin_coil_tables.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "tesrin_test_support.h"

// Named, so that its helpers stay apart from those of the other files of its batch.
namespace tesrin_rung_validation {
namespace {

const char* const kUntouched = "untouched";

struct TCase {
    unsigned short coilType;
    std::vector<std::string> operands;
    int index;
    bool strict;
    unsigned char model;
    bool ok;
    std::string error;   // kUntouched: the error text is left alone
    CRungElement::DATATYPE dataType = CRungElement::dtNone;
};

std::string Invalid(const std::string& name) { return name + " has an invalid allocation number"; }

// The element of a case: the real class of the coil type where it holds the operands, else a
// plain test element named "X". `name` is the name the messages give it.
std::unique_ptr<CRungElement> MakeElement(const TCase& c, std::string& name)
{
    std::unique_ptr<CRungElement> element = MakeRungElement(c.coilType, TWinPoint{2, 1});
    if (!element || element->nOperands() < static_cast<int>(c.operands.size()))
        element = std::make_unique<TTestElement>(c.coilType, "X", c.operands);
    for (std::size_t i = 0; i < c.operands.size(); ++i)
        element->SetOperand(static_cast<int>(i), c.operands[i]);
    element->SetDataType(c.dataType);
    name = element->GetCoilName();
    return element;
}
std::string NotForThisPlc(const std::string& text)
{
    return "Allocation number '" + text + "' is not valid for the selected PLC";
}

TEST(TesrinValidation, OperandsPerInstructionPositionFlagAndModel)
{
    const std::vector<TCase> cases = {
        // Outputs never name a read-only special relay; contacts may.
        {1003, {"M8100"}, 0, true, 19, false, Invalid("X")},
        {1001, {"M8100"}, 0, true, 19, true, kUntouched},
        {1003, {"M8010"}, 0, true, 19, true, kUntouched},
        {1007, {"R5"}, 0, true, 19, true, kUntouched},
        {1007, {"M8080"}, 0, true, 19, false, Invalid("X")},
        {1001, {"D5"}, 0, true, 19, false, Invalid("X")},
        {1001, {"#M1"}, 0, true, 19, false, Invalid("X")},
        {1001, {"I17"}, 0, true, 19, false, NotForThisPlc("I17")},
        {1001, {"I17"}, 0, true, 20, true, kUntouched},
        // Empty and unassigned operands: refused by the rung check only.
        {1001, {""}, 0, true, 19, false, "Allocation number is not assigned"},
        {1001, {""}, 0, false, 19, true, kUntouched},
        {1001, {"*"}, 0, true, 19, false, "Allocation number is not assigned"},
        {1052, {"", "", "D1"}, 1, true, 19, false, "Allocation number is not assigned"},
        // Timers, counters and their presets
        {1019, {"T5", "*"}, 1, false, 19, true, kUntouched},
        {1019, {"T5", "*"}, 1, true, 19, false, "Preset value is not assigned"},
        {1019, {"T5", ""}, 1, true, 19, false, "Preset value is not assigned"},
        {1019, {"T5", "65536"}, 1, true, 19, false, "Preset value is out of range: Enter a value between 0 and 65535"},
        {1019, {"T5", "65535"}, 1, true, 19, true, kUntouched},
        {1019, {"T5", "D100"}, 1, true, 19, true, kUntouched},
        {1019, {"T5", "M1"}, 1, true, 19, false, "M1 is not valid for preset value"},
        {1019, {"T32", "5"}, 0, true, 16, false, NotForThisPlc("T32")},
        {1095, {"C5", "5"}, 0, true, 19, false, Invalid("X")},
        {1023, {"C1", "5"}, 0, true, 19, true, kUntouched},   // any counter number suits CNT
        {1033, {"C7", "5"}, 0, true, 19, true, kUntouched},
        {1024, {"R0", "128"}, 1, true, 19, true, kUntouched},
        {1024, {"R0", "129"}, 1, true, 19, false, "Preset value is out of range: Enter a value between 1 and 128"},
        {1092, {"D5", "70000"}, 1, true, 19, false, "Preset value is out of range: Enter a value between 0 and 65535"},
        // Moves: sources may read the special relays, destinations may not write the read-only ones
        {1052, {"", "M8100", "D1"}, 1, true, 19, true, kUntouched},
        {1052, {"", "D1", "M8100"}, 2, true, 19, false, Invalid("X")},
        {1052, {"", "D1", "D2", "99"}, 3, true, 19, true, kUntouched},
        {1052, {"", "D1", "D2", "100"}, 3, true, 19, false, "Constant out of range: Enter a constant between 1 and 99"},
        {1052, {"", "L1", "D2"}, 1, true, 19, false, NotForThisPlc("L1")},
        {1052, {"", "D2000", "D2"}, 1, true, 22, true, kUntouched},
        {1052, {"", "D2000", "D2"}, 1, true, 17, false, NotForThisPlc("D2000")},
        // IMOV's offsets stay optional in the rung check; its first source does not.
        {1054, {"", "D0", "*", "D1", "*"}, 2, true, 19, true, kUntouched},
        {1054, {"", "D0", "*", "D1", "*"}, 4, true, 19, true, kUntouched},
        {1054, {"", "D0", "", "D1", ""}, 4, true, 19, true, kUntouched},
        {1054, {"", "*", "D2", "D1", "D3"}, 1, true, 19, false, "Allocation number is not assigned"},
        {1054, {"", "D0", "I0", "D1", "D3"}, 2, true, 19, true, kUntouched},
        {1056, {"", "D1", "5", "D0"}, 3, true, 19, false, Invalid("X")},
        // Shift counts: 1-15, 1-31 on double word and long elements
        {1069, {"", "D1", "16"}, 2, true, 19, false, "Constant out of range: Enter a constant between 1 and 15"},
        {1069, {"", "D1", "16"}, 2, true, 19, true, kUntouched, CRungElement::dtDoubleWord},
        {1069, {"", "D1", "32"}, 2, true, 19, false, "Constant out of range: Enter a constant between 1 and 31",
         CRungElement::dtDoubleWord},
        {1069, {"", "D1", "31"}, 2, true, 19, true, kUntouched, CRungElement::dtLong},
        {1069, {"", "I0", "3"}, 1, true, 19, false, Invalid("X")},
        {1096, {"", "D0", "6001", "D100"}, 2, true, 20, false,
         "Constant out of range: Enter a constant between 1 and 6000"},
        {1096, {"", "D0", "6000", "D100"}, 2, true, 20, true, kUntouched},
        // Conversions: HTOA takes 1-4 digits, BTOA 1-5 and a source up to 9999
        {1113, {"", "D0", "5", "D1"}, 2, true, 19, false, "Constant out of range: Enter a constant between 1 and 4"},
        {1115, {"", "D0", "5", "D1"}, 2, true, 19, true, kUntouched},
        {1115, {"", "10000", "5", "D1"}, 1, true, 19, false,
         "Constant out of range: Enter a constant between 0 and 9999"},
        {1116, {"", "D0", "5", "D1"}, 2, true, 19, true, kUntouched},
        {1114, {"", "D0", "5", "D1"}, 2, true, 19, false, "Constant out of range: Enter a constant between 1 and 4"},
        // TXD and RXD: no second port on the Lumivex-10, no special data registers
        {1090, {"2", "10", "M0", "D0"}, 0, true, 16, false, "Unable to open COM Port:"},
        {1090, {"2", "10", "M0", "D0"}, 0, true, 19, true, kUntouched},
        {1090, {"1", "10", "M0", "D8000"}, 3, true, 19, false, Invalid("X")},
        {1091, {"1", "10", "M0", "D0", "D8000"}, 4, true, 19, false, Invalid("X")},
        {1091, {"1", "10", "M0", "D0", "*"}, 4, false, 19, false, Invalid("X")},
        {1090, {"1", "201", "M0", "D0"}, 1, true, 19, false, "Constant out of range: Enter a constant between 1 and 200"},
        // IOREF: the base unit's inputs and outputs below 30; on the 40-point model inputs to I7
        {1271, {"", "I30"}, 1, true, 19, false, Invalid("X")},
        {1271, {"", "I10"}, 1, true, 19, true, kUntouched},
        {1271, {"", "I10"}, 1, true, 20, false, Invalid("X")},
        {1271, {"", "I7"}, 1, true, 20, true, kUntouched},
        {1271, {"", "Q10"}, 1, true, 20, true, kUntouched},
        {1271, {"", "M10"}, 1, true, 20, false, Invalid("X")},
        // Labels, week tables, XY formats and the variable-length lists
        {1132, {"128"}, 0, true, 19, false, "Constant out of range: Enter a constant between 0 and 127"},
        {1129, {"", "D5"}, 1, true, 19, true, kUntouched},
        {1120, {"", "D0", "D1", "D2", "D3", "M0"}, 5, true, 19, false, Invalid("X")},
        {1134, {"", "2", "40000", "D0", "100"}, 2, true, 19, false,
         "Constant out of range: Enter a constant between 0 and 32767"},
        {1134, {"", "2", "100", "I0", "100"}, 3, true, 19, true, kUntouched},
        {1134, {"", "2", "100", "I0", "M8100"}, 4, true, 19, true, kUntouched},
        {1134, {"", "6", "100", "D0"}, 1, true, 19, false, "Constant out of range: Enter a constant between 0 and 5"},
        {1097, {"", "D0", "D1", "I0"}, 3, true, 19, false, Invalid("X")},
        {1097, {"", "D0", "I0", "D2"}, 2, true, 19, true, kUntouched},
        {1121, {"", "5", "M0", "x", "*"}, 4, false, 19, false, Invalid("X")},
        {1121, {"", "5", "M0", "x", "T0"}, 4, true, 19, true, kUntouched},
        {1260, {"", "D0", "M8100", "4096", "D1", "D2"}, 3, true, 20, false,
         "Constant out of range: Enter a constant between 0 and 4095"},
        {1260, {"", "D0", "M8100", "4095", "D1", "D2"}, 2, true, 20, true, kUntouched},
        {1279, {"", "D0", "5", "M8100", "D1"}, 3, true, 20, false, Invalid("X")},
        {1287, {"", "D0", "M8100", "M0"}, 2, true, 20, true, kUntouched},
        {1278, {"", "R5"}, 1, true, 20, true, kUntouched},
        // Elements without operands to check answer false and say nothing
        {1005, {}, 0, true, 19, false, kUntouched},
        {1051, {}, 0, true, 19, false, kUntouched},
        // Coil types the family does not check
        {1073, {"D0"}, 0, true, 19, false, "Instruction is invalid for this PLC"},
        {1089, {"", "D0"}, 1, true, 19, false, "Instruction is invalid for this PLC"},
    };
    int real = 0;
    for (const TCase& c : cases) {
        auto plc = Lumivex(c.model);
        TActiveLadderPlc active(plc.get());
        std::string name;
        std::unique_ptr<CRungElement> element = MakeElement(c, name);
        real += dynamic_cast<TTestElement*>(element.get()) == nullptr;
        std::string expected = c.error;
        if (expected == Invalid("X"))
            expected = Invalid(name);
        std::string error = kUntouched;
        EXPECT_EQ(plc->IsOperandValid(nullptr, c.index, element.get(), error, c.strict), c.ok)
            << c.coilType << " position " << c.index << " on " << int(c.model);
        EXPECT_EQ(error, expected) << c.coilType << " position " << c.index << " on " << int(c.model);
    }
    EXPECT_GT(real, 60) << "most cases run on the real element classes";
}

// Asking for every position fails when any position fails, with the first failure's message.
TEST(TesrinValidation, EveryPositionAtOnce)
{
    auto plc = Lumivex(19);
    TActiveLadderPlc active(plc.get());
    TTestElement move(1052, "MOV", {"", "D1", "I0", "5"});
    std::string error;
    EXPECT_FALSE(plc->IsMOVTypeInstructionValid(nullptr, error, &move, -1, true));
    EXPECT_EQ(error, Invalid("MOV"));
    TTestElement good(1052, "MOV", {"", "D1", "D2", "5"});
    error = kUntouched;
    EXPECT_TRUE(plc->IsMOVTypeInstructionValid(nullptr, error, &good, -1, true));
    EXPECT_EQ(error, kUntouched);

    // TXD's fifth operand is examined only when asked for by itself.
    TTestElement txd(1090, "TXD", {"1", "10", "M0", "D0", "*"});
    EXPECT_TRUE(plc->IsTXDTypeInstructionValid(nullptr, error, &txd, -1, true));
    EXPECT_FALSE(plc->IsTXDTypeInstructionValid(nullptr, error, &txd, 4, true));
    auto ten = Lumivex(16);
    TTestElement port2(1090, "TXD", {"2", "10", "M0", "D8000"});
    EXPECT_FALSE(ten->IsTXDTypeInstructionValid(nullptr, error, &port2, -1, true));
    EXPECT_EQ(error, "Unable to open COM Port:");

    TTestElement ioref(1271, "IOREF", {"", "I30"});
    EXPECT_FALSE(plc->IsIOREFFormatTypeInstructionValid(nullptr, error, &ioref, -1, true));
}

TEST(TesrinValidation, TextFormsAndTagNames)
{
    auto plc = Lumivex(19);
    TActiveLadderPlc active(plc.get());
    EXPECT_TRUE(plc->IsAllocationNumberValid("m8157"));
    EXPECT_FALSE(plc->IsAllocationNumberValid("I17"));
    std::string error;
    EXPECT_FALSE(plc->IsOperandValid(1, 1019, "65536", error));
    EXPECT_EQ(error, "Preset value is out of range: Enter a value between 0 and 65535");
    EXPECT_TRUE(plc->IsOperandValid(0, 1001, "*", error)) << "an edit dialog allows the unassigned mark";

    COperand plain("I17");
    EXPECT_FALSE(plc->IsAllocationNumberValid(&plain, error));
    EXPECT_EQ(error, NotForThisPlc("I17"));
    EXPECT_EQ(plc->LookupAllocationNumber(nullptr, ""), nullptr);

    // A tag resolves to its allocation number; a text that is neither gives an empty operand.
    CSymbolTable symbols;
    symbols.Add("Pump", "", "Q5");
    TTestElement out(1003, "OUT", {"Pump"});
    EXPECT_TRUE(plc->IsOperandValid(&symbols, 0, &out, error, true));
    TTestElement unknown(1003, "OUT", {"Nothing"});
    EXPECT_FALSE(plc->IsOperandValid(&symbols, 0, &unknown, error, true));
    EXPECT_EQ(error, Invalid("OUT"));
}

// The allowed data types of a coil-table row, as element data types; none for a row without.
std::vector<CRungElement::DATATYPE> DataTypes(unsigned char allowed)
{
    std::vector<CRungElement::DATATYPE> types;
    const CRungElement::DATATYPE byBit[4] = {CRungElement::dtWord, CRungElement::dtInteger,
                                             CRungElement::dtDoubleWord, CRungElement::dtLong};
    for (int bit = 0; bit < 4; ++bit)
        if (allowed & (1u << bit))
            types.push_back(byBit[bit]);
    if (types.empty())
        types.push_back(CRungElement::dtNone);
    return types;
}

// Every instruction a Lumivex model offers is checked by a validator (or is one of the kinds
// without operands), and writes instruction lines the family's table knows.
TEST(TesrinValidation, EveryCoilTableRowReachesAValidatorAndTheInstructionTable)
{
    const std::string invalid = "Instruction is invalid for this PLC";
    for (unsigned char model : {16, 18, 19, 20}) {
        auto plc = Lumivex(model);
        TActiveLadderPlc active(plc.get());
        int rows = 0;
        for (const CoilTableEntry* row = TesrinCoilTableFor(model); row->nameId != kCoilTableEnd; ++row, ++rows) {
            std::unique_ptr<CRungElement> element = MakeRungElement(static_cast<int>(row->coilType), {0, 0});
            ASSERT_NE(element, nullptr) << row->coilType;
            if (row->coilType == 1050) {   // MACRO: two bytes into D0
                element->SetOperand(1, "2");
                element->SetOperand(2, "D0");
            }
            for (int i = 0; i < element->nOperands(); ++i) {
                std::string error;
                plc->IsOperandValid(nullptr, i, element.get(), error, false);
                EXPECT_NE(error, invalid) << row->coilType << " position " << i;
            }
            for (CRungElement::DATATYPE type : DataTypes(row->validDataTypes)) {
                element->SetDataType(type);
                for (const char* prefix : {"LOD", "AND"}) {
                    CMnemonicList lines;
                    element->AppendMnemonic(&lines, prefix);
                    ASSERT_GT(lines.GetItemsInContainer(), 0) << row->coilType;
                    for (int l = 0; l < lines.GetItemsInContainer(); ++l) {
                        const std::string& mnemonic = lines[static_cast<std::size_t>(l)]->GetMnemonic();
                        if (l == 0 || !mnemonic.empty()) {
                            EXPECT_NE(CTesrin::GetInstruction(&lines, l), nullptr)
                                << row->coilType << " writes '" << mnemonic << "' on " << int(model);
                        }
                    }
                    if (!element->IsLodEquivalent())
                        break;
                }
            }
        }
        EXPECT_EQ(rows, model == 16 ? 65 : model == 18 ? 74 : model == 19 ? 71 : 92);
    }
}

// A document whose PLC is a Lumivex: each rung holds a contact and one instruction.
class TesrinRungCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto parameters = std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini"));
        ladder = std::make_unique<CLadder>(std::move(parameters));
        std::unique_ptr<CTesrin> owned = NewTesrin();
        plc = owned.get();
        ladder->SetPlc(std::move(owned));
        ladder->InitializeFunctionAreaSettings();
    }

    // Adds an element at (column, line) of rung r.
    CRungElement* Place(CRung* rung, int coilType, std::vector<std::string> operands, int column, int line = 0,
                        CRungElement::DATATYPE type = CRungElement::dtNone)
    {
        std::unique_ptr<CRungElement> e = MakeRungElement(coilType, TWinPoint(column, line));
        if (!e)
            return nullptr;
        e->SetInPos(TWinPoint(column, line));
        e->SetDataType(type);
        for (std::size_t i = 0; i < operands.size(); ++i)
            e->SetOperand(static_cast<int>(i), operands[i]);
        CRungElement* raw = e.get();
        return rung->AddRungElement(std::move(e)) ? raw : nullptr;
    }

    std::vector<std::string> Check(CRung* rung)
    {
        rung->GetErrorList()->Flush();
        ladder->CheckRungDetails(rung);
        std::vector<std::string> texts;
        const CErrorList& errors = *rung->GetErrorList();
        for (std::size_t i = 0; i < errors.Count(); ++i)
            texts.push_back(errors[i].GetText());
        return texts;
    }

    std::unique_ptr<CLadder> ladder;
    CTesrin* plc = nullptr;   // owned by the ladder
};

TEST_F(TesrinRungCheck, ErrorsCarryTheElementsPlaceAndHelp)
{
    TActiveLadderPlc active(plc);
    CRung* rung = ladder->GetRung(0);
    ASSERT_NE(Place(rung, 1001, {"I5"}, 0), nullptr);
    CRungElement* timer = Place(rung, 1019, {"T100", "70000"}, 3);
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(ladder->CheckRungDetails(rung));
    const CErrorList& errors = *rung->GetErrorList();
    ASSERT_EQ(errors.Count(), 2u);
    EXPECT_EQ(errors[0].GetText(), NotForThisPlc("T100"));
    EXPECT_EQ(errors[1].GetText(), "Preset value is out of range: Enter a value between 0 and 65535");
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(errors[i].GetRung(), 0u);
        EXPECT_EQ(errors[i].GetColumn(), timer->GetInPos(0).x);
        EXPECT_EQ(errors[i].GetLine(), timer->GetInPos(0).y);
        EXPECT_EQ(errors[i].GetHelpContext(), timer->GetHelpId());
        EXPECT_EQ(errors[i].GetHelpContext(), 1047);
    }
}

TEST_F(TesrinRungCheck, AnInstructionMissingFromTheTableIsNamedAndItsOperandsStillChecked)
{
    TActiveLadderPlc active(plc);
    CRung* rung = ladder->GetRung(0);
    // A move without a data type writes "MOV", which no row of the table holds.
    ASSERT_NE(Place(rung, 1052, {"", "D0", "I0"}, 2), nullptr);
    EXPECT_EQ(Check(rung), (std::vector<std::string>{Invalid("MOV"),
                                                     "The coil 'MOV' is not valid for the selected PLC"}));
}

TEST_F(TesrinRungCheck, EmptyOperandsFailTheRungCheck)
{
    TActiveLadderPlc active(plc);
    CRung* rung = ladder->GetRung(0);
    ASSERT_NE(Place(rung, 1001, {""}, 0), nullptr);
    EXPECT_EQ(Check(rung), (std::vector<std::string>{"Allocation number is not assigned"}));
}

// The same rung changes its verdict with the model of the active window; with no window the
// Lumivex-24's ranges apply.
TEST_F(TesrinRungCheck, VerdictFollowsTheModel)
{
    CRung* rung = ladder->GetRung(0);
    ASSERT_NE(Place(rung, 1001, {"I5"}, 0), nullptr);
    ASSERT_NE(Place(rung, 1052, {"", "D2000", "D8100"}, 2, 0, CRungElement::dtWord), nullptr);

    TActiveLadderPlc active(plc);
    plc->SetPLCExtensionType(16);
    EXPECT_EQ(Check(rung), (std::vector<std::string>{NotForThisPlc("D2000"), NotForThisPlc("D8100")}));
    plc->SetPLCExtensionType(19);
    EXPECT_EQ(Check(rung), (std::vector<std::string>{NotForThisPlc("D2000")}));
    plc->SetPLCExtensionType(22);
    EXPECT_TRUE(Check(rung).empty());
    active.Set(nullptr);
    EXPECT_EQ(Check(rung), (std::vector<std::string>{NotForThisPlc("D2000")}));
}

} // namespace
} // namespace tesrin_rung_validation
