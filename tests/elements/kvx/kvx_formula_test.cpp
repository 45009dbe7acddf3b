// FRA2U: the formula written as its postfix function-call lines and rebuilt from them, with the
// parentheses the precedences need, and the runs that cannot be one formula refused whole.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "conversion/element_from_mnemonic.h"
#include "conversion/f147_to_kvx.h"
#include "elements/basic/element_factory.h"
#include "support/element_vector.h"
#include "families/kvx/kvx_decoder.h"
#include "families/kvx/kvx_encoder.h"
#include "families/kvx/kvx_models.h"
#include "ladder/rung_element_list.h"
#include "elements/kvx/kvx_instructions.h"
#include "elements/element_registry.h"
#include "elements/mnemonic.h"

namespace {

using Strings = std::vector<std::string>;

// Makes trace labels and failure messages only; each token is followed by a space, so an empty
// token still shows as a doubled space.
std::string Joined(const Strings& tokens)
{
    std::string text;
    for (const std::string& t : tokens)
        text += t + " ";
    return text;
}

TEST(KvxFormula, InfixAndPostfixBothWays)
{
    const struct {
        Strings infix, postfix;
    } cases[] = {
        {{"A", "*", "(", "B", "+", "C", ")"}, {"A", "B", "C", "+", "*"}},
        {{"A", "-", "B", "-", "C"}, {"A", "B", "-", "C", "-"}},
        {{"A", "+", "B", "*", "C"}, {"A", "B", "C", "*", "+"}},
        {{"(", "A", "+", "B", ")", "*", "C"}, {"A", "B", "+", "C", "*"}},
        // A right operand of the same level keeps its parentheses: it is another formula without.
        {{"A", "-", "(", "B", "-", "C", ")"}, {"A", "B", "C", "-", "-"}},
        {{"A", "/", "(", "B", "*", "C", ")"}, {"A", "B", "C", "*", "/"}},
        {{"A", "+", "(", "B", "+", "C", ")"}, {"A", "B", "C", "+", "+"}},
        {{"(", "(", "A", "-", "B", ")", "*", "(", "C", "+", "100", ")", ")", "/", "-5"},
         {"A", "B", "-", "C", "100", "+", "*", "-5", "/"}},
        {{"A"}, {"A"}},
    };
    // Each pair is checked in both directions, so the postfix column is the expected output of one
    // function and the input of the other.
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.infix));
        EXPECT_EQ(FormulaToPostfix(c.infix), c.postfix);
        Strings back;
        ASSERT_TRUE(FormulaFromPostfix(c.postfix, back));
        // Parentheses the precedences make needless are not put back.
        Strings expected = c.infix;
        // Only the longest case has 15 tokens. Its outer pair encloses a product that is then
        // divided; * and / share a level and group from the left, so that pair is dropped on the
        // way back and 13 tokens remain.
        if (c.infix.size() == 15)
            expected = {"(", "A", "-", "B", ")", "*", "(", "C", "+", "100", ")", "/", "-5"};
        EXPECT_EQ(back, expected);
    }
    // A deep formula needs no fixed stack.
    Strings deep(60, "(");
    // Builds 60 opening parentheses, A, and then 60 times "+ B )". Postfix drops the parentheses
    // and leaves 61 operands and 60 operators, hence 121 tokens.
    deep.push_back("A");
    for (int i = 0; i < 60; ++i) {
        deep.push_back("+");
        deep.push_back("B");
        deep.push_back(")");
    }
    EXPECT_EQ(FormulaToPostfix(deep).size(), 121u);
}

TEST(KvxFormula, PostfixThatIsNoSingleFormulaIsRefused)
{
    // These fail in different ways: nothing at all, an operator short of operands, operands left
    // over without an operator, and tokens that may not stand in a postfix ("=", a parenthesis, an
    // empty text).
    const Strings cases[] = {
        {}, {"+"}, {"A", "+"}, {"A", "B"}, {"A", "B", "+", "C"}, {"A", "B", "=", "+"}, {"A", "(", "+"}, {"A", "", "+"},
    };
    for (const Strings& postfix : cases) {
        SCOPED_TRACE(Joined(postfix));
        // The marker shows that a refusal leaves the caller's output alone instead of handing back
        // a half-built formula.
        Strings infix{"untouched"};
        EXPECT_FALSE(FormulaFromPostfix(postfix, infix));
        EXPECT_EQ(infix, Strings{"untouched"});
    }
}

// The helpers form a chain: Formula builds an element, Lines writes it as mnemonic text, Run turns
// that text into a row of loose elements, and ReadBack folds the row into a new element. Operands
// then lets a test compare the two ends. Tests enter the chain at different points, for instance
// with a hand-made or a damaged run.
class KvxFormulaElement : public ::testing::Test {
protected:
    // A FRA2U with data unit, destination, assignment and the infix tokens.
    static std::unique_ptr<CRungElement> Formula(const Strings& tokens, const std::string& unit = "DM10",
                                                 const std::string& destination = "X")
    {
        std::unique_ptr<CRungElement> e = MakeRungElement(1212, TWinPoint(2, 1));
        e->SetOperand(1, unit);
        // Operand 2 counts the infix tokens, parentheses included, so it can be larger than the
        // count written in the lines, which covers the postfix only.
        e->SetOperand(2, std::to_string(tokens.size()));
        e->SetOperand(3, destination);
        e->SetOperand(4, "=");
        // Tokens start at operand 5, after the unit, count, destination and assignment; operand 0
        // is left as the new element has it.
        for (std::size_t i = 0; i < tokens.size(); ++i)
            e->SetOperand(5 + static_cast<int>(i), tokens[i]);
        return e;
    }

    static Strings Lines(const CRungElement& e)
    {
        CMnemonicList list;
        EXPECT_TRUE(e.AppendMnemonic(&list, "LOD"));
        Strings lines;
        // One instruction takes two entries, first its mnemonic as "F147|" and then its operand as
        // "|1001". Run depends on this pairing.
        for (std::size_t i = 0; i < list.size(); ++i)
            lines.push_back(list[i]->GetMnemonic() + "|" + list[i]->GetOperand());
        return lines;
    }

    // The lines as the ladder conversion turns them into elements: the F147 head first.
    static CElementVector Run(const Strings& lines)
    {
        CElementVector run;
        run.elements.push_back(MakeRungElement(1030, TWinPoint(0, 0)));
        // Entry 0 is the head's mnemonic and entry 1 its operand; substr(1) cuts the leading bar,
        // so "|1001" becomes "1001".
        run.elements.back()->SetOperand(0, lines.at(1).substr(1));
        // Steps over whole pairs, starting behind the head. A last entry without a partner is
        // ignored.
        for (std::size_t i = 2; i + 1 < lines.size(); i += 2) {
            // The coil type carries the difference between the two mnemonics: F247 becomes 1031,
            // and whatever else comes becomes 1030.
            run.elements.push_back(MakeRungElement(lines[i] == "F247|" ? 1031 : 1030, TWinPoint(0, 0)));
            run.elements.back()->SetOperand(0, lines[i + 1].substr(1));
        }
        return run;
    }

    // Takes the run back into a new FRA2U as the rung walk does; null when refused.
    static std::unique_ptr<CFRA2U> ReadBack(CElementVector& run)
    {
        std::unique_ptr<CFRA2U> back(dynamic_cast<CFRA2U*>(MakeRungElement(1212, TWinPoint(2, 1)).release()));
        // The question is asked while the head is still in the run at index 0 and before anything
        // is detached, so a refused run keeps its elements.
        if (!back || !back->CanSetOperandsFromMnemonics(run, 0))
            return nullptr;
        // With the head detached, the data unit moves up to index 0, which is why the same index
        // is passed again below. The head must outlive that call, since it is handed over as a
        // bare pointer.
        std::unique_ptr<CRungElement> head = run.Detach(0);
        EXPECT_TRUE(back->SetOperandsFromMnemonics(head.get(), run, 0));
        return back;
    }

    static Strings Operands(const CRungElement& e)
    {
        Strings texts;
        // Includes operand 0, so a comparison covers the unit, count, destination and assignment
        // as well as the tokens.
        for (int i = 0; i < e.nOperands(); ++i)
            texts.push_back(e.GetOperand(i));
        return texts;
    }
};

TEST_F(KvxFormulaElement, WritesThePostfixWithItsMarkers)
{
    // The widths lie 255 apart, and a count of 256 is among the refused cases further down.
    EXPECT_EQ(Formula({})->GetMinimumCoilWidth(), 6);
    EXPECT_EQ(Formula({})->GetMaximumCoilWidth(), 261);
    // The lines run in the order function number, unit, count, postfix tokens, "=", destination.
    // The formula has 7 infix tokens, but the count line says 5 because the two parentheses vanish
    // in postfix.
    EXPECT_EQ(Lines(*Formula({"A", "*", "(", "B", "+", "C", ")"})),
              (Strings{"F147|", "|1001", "F147|", "|DM10", "F247|", "|5", "F147|", "|A", "F147|", "|B", "F147|", "|C",
                       "F147|", "|+", "F147|", "|*", "F147|", "|=", "F147|", "|X"}));
    // Constants, signed constants and F registers are F247 lines; a lone "-" is an operator.
    EXPECT_EQ(Lines(*Formula({"100", "-", "-5", "+", "F3"}, "0")),
              (Strings{"F147|", "|1001", "F247|", "|0", "F247|", "|5", "F247|", "|100", "F247|", "|-5", "F147|", "|-",
                       "F247|", "|F3", "F147|", "|+", "F147|", "|=", "F147|", "|X"}));
}

TEST_F(KvxFormulaElement, ComesBackFromMachineCodeNumbers)
{
    // As decoded from machine code: operands as numbers, symbols as 32761 to 32765, a negative
    // constant as its word.
    CElementVector run;
    // After 1001 come the unit 805 (D0005) and the count 7, then seven tokens: 805, 65531, 17,
    // 32765, 32763, 7, 32764. They read D0005 -5 I0017 + * 7 -, where 65531 is -5 because 65531 -
    // 65536 = -5. Next, 32761 is "=" and 806 the destination D0006. The final 3 lies beyond the
    // formula. The rebuilt infix has 9 tokens, hence the "9" among the expected operands.
    const struct {
        int coilType;
        const char* text;
    } lines[] = {{1030, "1001"}, {1030, "805"},   {1031, "7"},     {1030, "805"}, {1031, "65531"},
                 {1030, "17"},   {1030, "32765"}, {1030, "32763"}, {1031, "7"},   {1030, "32764"},
                 {1030, "32761"}, {1030, "806"},  {1030, "3"}};
    for (const auto& line : lines) {
        run.elements.push_back(MakeRungElement(line.coilType, TWinPoint(0, 0)));
        run.elements.back()->SetOperand(0, line.text);
    }
    std::unique_ptr<CRungElement> back = ReadBack(run);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Operands(*back),
              (Strings{"", "D0005", "9", "D0006", "=", "D0005", "*", "(", "-5", "+", "I0017", ")", "-", "7"}));
    EXPECT_EQ(run.Count(), 1);   // the next element of the rung stays
    // The output position must follow the width of the rebuilt formula, counted from the element's
    // own place at (2, 1).
    EXPECT_EQ(back->GetOutPos(), TWinPoint(2 + back->Size().width, 1));
}

TEST_F(KvxFormulaElement, TheTextRoundTripChangesNothing)
{
    // Each formula carries only the parentheses its precedences need, since needless ones would
    // not come back and the operands would differ.
    const Strings formulas[] = {
        {"A", "*", "(", "B", "+", "C", ")"},
        {"A", "-", "B", "-", "C"},
        {"A", "+", "B", "*", "C"},
        {"(", "A", "+", "B", ")", "*", "C"},
        {"A", "-", "(", "B", "-", "C", ")"},
        {"#D10", "/", "(", "F2", "*", "-300", ")"},
        {"D1"},
    };
    for (const Strings& tokens : formulas) {
        SCOPED_TRACE(Joined(tokens));
        std::unique_ptr<CRungElement> written = Formula(tokens, "D10", "D20");
        CElementVector run = Run(Lines(*written));
        std::unique_ptr<CRungElement> back = ReadBack(run);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Operands(*back), Operands(*written));
        // The run holds nothing beyond the formula, so reading it back must use up every element.
        EXPECT_EQ(run.Count(), 0);
    }
}

TEST_F(KvxFormulaElement, RunsThatAreNoWholeFormulaAreRefusedAndKeepTheirElements)
{
    const Strings good = Lines(*Formula({"A", "+", "B"}));   // F147 1001, unit, count 3, A B + = X
    // Indices in the spoiling functions count elements, not text entries: 0 is the head, 1 the
    // unit, 2 the count, 3 to 5 are A, B and +, 6 is the assignment and 7 the destination.
    struct TCase {
        const char* what;
        std::function<void(CElementVector&)> spoil;
    } cases[] = {
        {"one short", [](CElementVector& r) { r.elements.pop_back(); }},
        {"count as an F147 line", [](CElementVector& r) { r.elements[2] = MakeRungElement(1030, TWinPoint(0, 0));
                                                          r.elements[2]->SetOperand(0, "3"); }},
        {"count 0", [](CElementVector& r) { r.elements[2]->SetOperand(0, "0"); }},
        {"count 256", [](CElementVector& r) { r.elements[2]->SetOperand(0, "256"); }},
        {"count not a number", [](CElementVector& r) { r.elements[2]->SetOperand(0, "x"); }},
        {"count says fewer: an operator without its operands", [](CElementVector& r) {
             r.elements[2]->SetOperand(0, "2");   // A B, then "+" taken as the assignment
         }},
        {"two formulas", [](CElementVector& r) { r.elements[5]->SetOperand(0, "C"); }},
        {"a contact among the tokens", [](CElementVector& r) { r.elements[4] = MakeRungElement(1001, TWinPoint(0, 0)); }},
        {"no data unit", [](CElementVector& r) { r.elements.resize(1); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        CElementVector run = Run(good);
        c.spoil(run);
        // Counted after the spoiling, because some cases remove elements themselves.
        const int before = run.Count();
        EXPECT_EQ(ReadBack(run), nullptr);
        EXPECT_EQ(run.Count(), before);
    }
    // The unspoilt run is accepted, which ties the refusals above to the single change made in
    // each case.
    CElementVector run = Run(good);
    EXPECT_NE(ReadBack(run), nullptr);
}

// Through the PLC's code: each line a step, decoded back into lines, taken back as the rung walk
// takes them.
TEST_F(KvxFormulaElement, TheMachineCodeRoundTripGivesTheSameFormula)
{
    // Operands are spelled with four digits because decoded numbers come back in that form, as 805
    // does as D0005; a shorter spelling would fail the comparison.
    const Strings formulas[] = {
        {"D0001", "*", "(", "D0002", "+", "-5", ")"},
        {"D0001", "-", "(", "D0002", "-", "100", ")"},
        {"(", "D0001", "+", "D0002", ")", "*", "D0003", "/", "7"},
    };
    for (const Strings& tokens : formulas) {
        SCOPED_TRACE(Joined(tokens));
        std::unique_ptr<CRungElement> written = Formula(tokens, "D0010", "D0020");
        CMnemonicList list;
        ASSERT_TRUE(written->AppendMnemonic(&list, "LOD"));
        CByteArray code;
        for (std::size_t i = 0; i < list.size(); ++i) {
            KvxEncoder::TStep step{};
            ASSERT_TRUE(KvxEncoder::EncodeLine(list[i]->GetMnemonic(), list[i]->GetOperand(), step)) << i;
            // Each line becomes one step of two bytes, and their order here is the order the
            // decoder reads.
            code.push_back(step.first);
            code.push_back(step.second);
        }
        bool ok = false;
        std::unique_ptr<CMnemonicList> decoded = KvxDecoder::MachineCodeToMnemonics(code, nullptr, &ok);
        ASSERT_TRUE(ok);
        Strings lines;
        for (std::size_t i = 0; i < decoded->size(); ++i)
            lines.push_back((*decoded)[i]->GetMnemonic() + "|" + (*decoded)[i]->GetOperand());
        CElementVector run = Run(lines);
        std::unique_ptr<CFRA2U> back = ReadBack(run);
        ASSERT_NE(back, nullptr) << Joined(lines);
        EXPECT_EQ(Operands(*back), Operands(*written));
    }
}

// In a rung: a formula run is taken whole, and one that is no formula leaves the rung unconverted
// with every element as it was.
TEST_F(KvxFormulaElement, TheRungWalkTakesWholeFormulasOnly)
{
    RegisterElementFactory();
    const std::unique_ptr<CPlc> kvx(NewTamsel());   // its family names the function numbers
    auto rungOf = [](const Strings& lines) {
        auto rung = std::make_unique<CRungElementList>(0);
        CElementVector run = Run(lines);
        int x = 0;
        for (auto& e : run.elements) {
            // Gives the elements neighbouring columns in row 0, in the order of the lines, before
            // the rung takes them over.
            e->SetInPos(TWinPoint(x++, 0));
            rung->Append(std::move(e));
        }
        return rung;
    };
    const Strings lines = Lines(*Formula({"A", "-", "(", "B", "-", "C", ")"}));
    auto rung = rungOf(lines);
    ASSERT_TRUE(ConvertFun147ToAdvancedInstruction(*rung, kvx.get()));
    // Seven loose elements follow the head in postfix order with their unit and count; a single
    // one must remain in their place.
    ASSERT_EQ(rung->GetItemsInContainer(), 1);
    EXPECT_EQ(Operands(*(*rung)[0]), Operands(*Formula({"A", "-", "(", "B", "-", "C", ")"})));

    Strings spoilt = lines;
    spoilt[5] = "|6";   // the count one short of the tokens: "-" becomes the assignment
    auto bad = rungOf(spoilt);
    const int before = bad->GetItemsInContainer();
    EXPECT_FALSE(ConvertFun147ToAdvancedInstruction(*bad, kvx.get()));
    // Stops the test if elements were lost, since the lines below index into the rung.
    ASSERT_EQ(bad->GetItemsInContainer(), before);
    // Element 2 is the count line, and element 0 must still be the plain F147 head rather than a
    // converted instruction.
    EXPECT_EQ((*bad)[2]->GetOperand(0), "6");
    EXPECT_EQ((*bad)[0]->GetCoilType(), 1030);
}

} // namespace
