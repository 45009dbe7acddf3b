// What the basic elements answer the conversion, the grid and the dialogs: their predicates,
// lookup texts, monitor types, input positions and edit dialogs.
#include <gtest/gtest.h>

#include <memory>

#include "elements/basic/element_factory.h"
#include "support/element_probe.h"
#include "elements/rung_element.h"
#include "elements/basic/function_call_elements.h"
#include "elements/element_edit_dialog.h"
#include "support/element_dialog_scope.h"

namespace {

// The position defaults to the origin because most of these tests ask for answers that do not
// depend on where the element stands.
std::unique_ptr<CRungElement> MakeBasic(int coilType, TWinPoint position = TWinPoint(0, 0))
{
    return MakeRungElement(coilType, position);
}

} // namespace

TEST(BasicElements, ConversionPredicates)
{
    // load, load-not, output, must be connected, stand-alone, must not follow a load, andable,
    // next to the right rail, timer-like
    struct TCase {
        int coilType;
        // One character per predicate in the order listed above, a dot meaning no. "LN.C..a.." for
        // 1002 reads as load, load-not, must be connected and andable.
        const char* flags;
    } cases[] = {
        {1001, "L..C..a.."}, {1002, "LN.C..a.."}, {1003, "..OC..aR."}, {1004, "..OC..aR."},
        {1007, "..OC..aR."}, {1008, "..OC..aR."}, {1005, "..OC...R."}, {1006, "..OCSF.R."},
        {1009, "..OC...R."}, {1010, "..OCSF.R."}, {1011, "...C..a.."}, {1012, "...C..a.."},
        {1013, "...C..a.."}, {1014, "..OCSF.R."}, {1015, "........."}, {1051, "..OCSF.R."},
        {1133, "..OCSF.R."}, {1077, "..O....R."}, {1073, "..O...aR."}, {1132, "..O.SFaR."},
        {1019, "......a.T"}, {1022, "......a.T"}, {1094, "L........"}, {1026, "L........"},
        {1093, "L........"}, {1023, "......a.T"}, {1034, "......a.T"}, {1024, "......a.T"},
        {1030, "..O...a.."}, {1031, "..O...a.."},
    };
    for (const TCase& c : cases) {
        auto e = MakeBasic(c.coilType);
        // The letters have to be appended in the order of the table. Comparing one string shows
        // all nine answers of a coil type in a single failure message.
        std::string flags;
        flags += e->IsLodEquivalent() ? 'L' : '.';
        flags += e->IsLodNot() ? 'N' : '.';
        flags += e->IsOutputEquivalent() ? 'O' : '.';
        flags += e->OutputMustBeConnected() ? 'C' : '.';
        flags += e->IsStandAloneCoil() ? 'S' : '.';
        flags += e->MustNotFollowLod() ? 'F' : '.';
        flags += e->IsAndable() ? 'a' : '.';
        flags += e->ShouldPlaceNextToRPR() ? 'R' : '.';
        flags += e->IsTimerEquivalent() ? 'T' : '.';
        EXPECT_EQ(flags, c.flags) << "coil type " << c.coilType;
    }
}

TEST(BasicElements, HelpContexts)
{
    // Pairs of coil type and expected help id. Related types may share an id: 1001 and 1002 both
    // answer 1001, and 1023 and 1034 both answer 1007.
    const std::pair<int, int> cases[] = {
        {1001, 1001}, {1002, 1001}, {1003, 1002}, {1007, 1044}, {1005, 1038}, {1009, 1036}, {1011, 1046},
        {1014, 1010}, {1015, 1009}, {1051, 1043}, {1133, 227},  {1132, 227},  {1030, 1011}, {1031, 1012},
        {1019, 1047}, {1094, 1076}, {1026, 1008}, {1092, 1075}, {1023, 1007}, {1034, 1007}, {1024, 1045},
        {1025, 1045}, {1073, 1057}, {1077, 1006}, {1080, 1060},
    };
    for (auto [coilType, help] : cases)
        EXPECT_EQ(MakeBasic(coilType)->GetHelpId(), help) << coilType;
}

TEST(BasicElements, NumberOperandsAreLookedUpWithTheirOwnKind)
{
    // Only a bare number gets a letter: "5" becomes "T5" on a timer and "005" keeps its zeros as
    // "C005". Text that already has a letter, a name, an empty operand and the "***" filler pass
    // unchanged.
    struct TCase {
        int coilType;
        std::string operand0;
        std::string lookup0;
    } cases[] = {
        {1019, "5", "T5"},    {1019, "T5", "T5"},      {1019, "Pump", "Pump"}, {1019, "", ""},
        {1094, "12", "T12"},  {1095, "3", "T3"},
        // comparisons take the letter of the operand they compare
        {1026, "5", "C5"},    {1027, "005", "C005"},   {1092, "5", "D5"},      {1093, "10", "D10"},
        {1026, "C5", "C5"},
        {1023, "5", "C5"},    {1033, "45", "C45"},     {1034, "C001", "C001"}, {1024, "7", "R7"},
        {1025, "7", "R7"},    {1023, "***", "***"},
    };
    for (const TCase& c : cases) {
        auto e = MakeBasic(c.coilType);
        e->SetOperand(0, c.operand0);
        // Operand 1 is a bare number as well, so a prefix wrongly given to every operand would
        // show up here.
        e->SetOperand(1, "5");
        EXPECT_EQ(e->GetOperandToLookup(0), c.lookup0) << c.coilType << " " << c.operand0;
        // the preset is never prefixed
        EXPECT_EQ(e->GetOperandToLookup(1), "5") << c.coilType;
    }
}

TEST(BasicElements, RawMonitorTypes)
{
    struct TCase {
        int coilType;
        int operand0;
        int operand1;
    } cases[] = {
        {1019, 6, 3}, {1094, 6, 3}, {1026, 6, 3}, {1092, 3, 3}, {1093, 3, 3}, {1023, 6, 3},
        {1034, 6, 3}, {1024, 0, 0}, {1025, 0, 0}, {1073, 3, 0}, {1132, 3, 0}, {1001, 1, 1},
    };
    for (const TCase& c : cases) {
        // No operand is set: the answer must come from the kind of element alone. Selector 1 is
        // asked even where there is just one operand; 1073 answers 0 there, while the contact 1001
        // repeats its 1.
        auto e = MakeBasic(c.coilType);
        EXPECT_EQ(e->GetRawMonitorType(0), c.operand0) << c.coilType;
        EXPECT_EQ(e->GetRawMonitorType(1), c.operand1) << c.coilType;
    }
}

TEST(BasicElements, CounterInputsAndSize)
{
    auto cnt = MakeBasic(1023, TWinPoint(2, 3));
    // CNT reports two inputs, yet a third position is kept one line below the second. A selector
    // past the end, such as 7, answers that last position.
    EXPECT_EQ(cnt->nInputs(), 2);
    EXPECT_EQ(cnt->GetInPos(1), TWinPoint(2, 4));
    EXPECT_EQ(cnt->GetInPos(2), TWinPoint(2, 5));
    EXPECT_EQ(cnt->GetInPos(7), TWinPoint(2, 5));
    EXPECT_EQ(cnt->Size(), TWinSize(1, 2));
    EXPECT_EQ(MakeBasic(1033, TWinPoint(2, 3))->Size(), TWinSize(1, 3));
    EXPECT_EQ(MakeBasic(1024, TWinPoint(2, 3))->Size(), TWinSize(1, 3));

    // Moving the whole counter keeps the inputs' distances.
    cnt->SetInPos(TWinPoint(5, 7), 0);
    EXPECT_EQ(cnt->GetInPos(0), TWinPoint(5, 7));
    EXPECT_EQ(cnt->GetInPos(1), TWinPoint(5, 8));
    EXPECT_EQ(cnt->GetInPos(2), TWinPoint(5, 9));
    EXPECT_EQ(cnt->GetOutPos(), TWinPoint(6, 7));

    // Selectors 1 and 2 place one input; others change nothing.
    cnt->SetInPos(TWinPoint(5, 10), 1);
    EXPECT_EQ(cnt->GetInPos(1), TWinPoint(5, 10));
    EXPECT_EQ(cnt->Size(), TWinSize(1, 4));
    cnt->SetInPos(TWinPoint(9, 9), 3);
    EXPECT_EQ(cnt->GetInPos(0), TWinPoint(5, 7));
    EXPECT_FALSE(cnt->ReformElement());
    EXPECT_EQ(cnt->GetOutPos(), TWinPoint(6, 7));

    // A copy takes every input of the original.
    auto copy = MakeBasic(1023);
    *copy = *cnt;
    EXPECT_EQ(copy->GetInPos(0), TWinPoint(5, 7));
    EXPECT_EQ(copy->GetInPos(1), TWinPoint(5, 10));
    EXPECT_EQ(copy->GetOutPos(), TWinPoint(6, 7));
}

TEST(BasicElements, FunctionCallElementsActAsContactOnlyForBitReads)
{
    // 1030 changes its role with its operand: 610 and 1448 make it a load, while 3, an empty text
    // or an address make it an output. 1031 stays an output even with 610.
    struct TCase {
        int coilType;
        std::string operand;
        bool load;
        bool output;
    } cases[] = {
        {1030, "610", true, false},  {1030, "1448", true, false}, {1030, "3", false, true},
        {1030, "", false, true},     {1030, "M10", false, true},  {1031, "610", false, true},
        {1031, "D10", false, true},
    };
    for (const TCase& c : cases) {
        auto e = MakeBasic(c.coilType);
        e->SetOperand(0, c.operand);
        EXPECT_EQ(e->IsLodEquivalent(), c.load) << c.coilType << " " << c.operand;
        EXPECT_EQ(e->IsOutputEquivalent(), c.output) << c.coilType << " " << c.operand;
    }

    auto f247 = MakeBasic(1031);
    // The cast to a reference throws if 1031 is not a CFun147, so the test cannot go on with a
    // null pointer.
    auto& fun = dynamic_cast<CFun147&>(*f247);
    // A bare number is as quiet as an empty or filler operand; only a text like D10 below gives
    // something to monitor.
    for (const char* quiet : {"", "***", "?", "42"}) {
        fun.SetOperand(0, quiet);
        EXPECT_EQ(fun.GetOperandMonitorKind(0), 0) << quiet;
    }
    fun.SetOperand(0, "D10");
    EXPECT_EQ(fun.GetOperandMonitorKind(0), 3);
}

TEST(BasicElements, AdjustReportsNoOperandButKeepsItsDialogSlot)
{
    auto adj = MakeBasic(1077);
    EXPECT_EQ(adj->nOperands(), 0);
    EXPECT_TRUE(TRungElementProbe::HasOperandList(*adj));
    // Setting the operand is accepted but leaves no trace outside: the count stays 0 and reading
    // it back gives an empty text, although the list itself exists.
    adj->SetOperand(0, "entered");
    EXPECT_EQ(adj->nOperands(), 0);
    EXPECT_EQ(adj->GetOperand(0), "");
}

namespace {

// A dialog that records which element it was opened for and answers as told.
class TNamedDialog : public IElementEditDialog {
public:
    TNamedDialog(std::string* log, std::string name, int answer) : log_(log), name_(std::move(name)), answer_(answer) {}
    void SetLadder(CLadder*) override {}
    int Execute(CSymbolTable*, CRungElement* element, uint16_t& coilType) override
    {
        *log_ += name_ + ":" + element->GetCoilName() + " ";
        // The coil type is changed through the reference, which is why the test below hands over a
        // fresh variable for each case.
        coilType = static_cast<uint16_t>(coilType + 1);
        return answer_;
    }

private:
    std::string* log_;
    std::string name_;
    int answer_;
};

} // namespace

TEST(BasicElements, EachElementEditsInItsDialog)
{
    std::string log;
    const char* dialogs[] = {"TEditCoil", "TTimerEditDlg", "TEditF147"};
    std::vector<std::unique_ptr<TScopedElementEditDialog>> standIns;
    for (const char* name : dialogs) {
        // The name is captured by value because each factory runs long after its turn of this
        // loop, while the log is shared by reference.
        standIns.push_back(std::make_unique<TScopedElementEditDialog>(name, [&log, name](TForm*) {
            return std::make_unique<TNamedDialog>(&log, name, std::string(name) == "TEditF147" ? edCancel : edOk);
        }));
    }

    struct TCase {
        int coilType;
        bool confirmed;
    } cases[] = {{1001, true}, {1004, true}, {1073, true}, {1077, true}, {1132, true}, {1019, true},
                 {1094, true}, {1023, true}, {1024, true}, {1030, false}, {1014, false}};
    for (const TCase& c : cases) {
        auto e = MakeBasic(c.coilType);
        uint16_t coilType = static_cast<uint16_t>(c.coilType);
        // The two false results differ: 1030 opens its dialog, which answers edCancel, whereas
        // 1014 opens none.
        EXPECT_EQ(e->EditRungElement(nullptr, nullptr, nullptr, coilType), c.confirmed) << c.coilType;
    }
    // Ten entries for eleven cases, in the order of the table; END leaves no entry.
    EXPECT_EQ(log, "TEditCoil:A TEditCoil:OUTN TEditCoil:CALR TEditCoil:ADJ TEditCoil:LABEL TTimerEditDlg:TIM "
                   "TTimerEditDlg:TC= TTimerEditDlg:CNT TTimerEditDlg:SFR TEditF147:F147 ");
}
