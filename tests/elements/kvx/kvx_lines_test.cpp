// The function-call lines the Kvx instructions write, and their rebuild from F147/F247 elements.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "elements/element_registry.h"
#include "support/element_probe.h"
#include "support/element_vector.h"
#include "elements/kvx/kvx_instructions.h"
#include "elements/mnemonic.h"

namespace {

using Strings = std::vector<std::string>;

std::unique_ptr<CKvxInstruction> Make(int coilType, const Strings& operands = {})
{
    std::unique_ptr<CRungElement> element = MakeRungElement(coilType, TWinPoint(2, 1));
    auto* kvx = dynamic_cast<CKvxInstruction*>(element.get());
    if (!kvx)
        return nullptr;
    element.release();
    std::unique_ptr<CKvxInstruction> instruction(kvx);
    for (std::size_t i = 0; i < operands.size(); ++i)
        instruction->SetOperand(static_cast<int>(i), operands[i]);
    return instruction;
}

Strings Lines(const CKvxInstruction& instruction, const std::string& connecting = "LOD")
{
    CMnemonicList list;
    EXPECT_TRUE(instruction.AppendMnemonic(&list, connecting));
    Strings lines;
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->GetPosition(), TWinPoint(2, 1));
        lines.push_back(list[i]->GetMnemonic() + "|" + list[i]->GetOperand());
    }
    return lines;
}

TEST(KvxLines, WritersOfTheFamilies)
{
    const struct {
        int coilType;
        Strings operands;     // from operand 0
        const char* connecting;
        Strings lines;
    } cases[] = {
        {1141, {"", "100"}, "LOD", {"F147|", "|3", "F247|", "|100"}},                          // JCMP
        {1141, {"", "D10"}, "LOD", {"F147|", "|3", "F147|", "|D10"}},
        {1195, {"3", "F10"}, "LOD", {"F147|", "|413", "F247|", "|F10"}},                       // FIEX
        {1195, {"7", ""}, "LOD", {"F147|", "|417", "F147|", "|"}},
        {1196, {"7", "D1"}, "LOD", {"F147|", "|427", "F147|", "|D1"}},                         // FOEX
        {1138, {}, "LOD", {"F147|", "|0"}},                                                  // JNOP
        {1249, {"12"}, "LOD", {"F147|", "|5012"}},                                           // TJMP
        {1250, {"12"}, "LOD", {"F147|", "|8012"}},                                           // TAG
        {1251, {"499"}, "LOD", {"F147|", "|9499"}},                                          // STEP
        {1164, {"", "5", "D1"}, "LOD", {"F147|", "|140", "F247|", "|5", "F147|", "|D1"}},         // WADD
        {1168, {"", "", ""}, "LOD", {"F147|", "|160", "F147|", "|", "F147|", "|"}},               // WMUL
        {1207, {"3", "", ""}, "LOD", {"F147|", "|833", "F147|", "|", "F147|", "|"}},              // CVXTY
        {1213, {"2", "", ""}, "LOD", {"F147|", "|1012", "F147|", "|", "F147|", "|"}},             // SCOWP
        // CWGE: operand 3 is always an F147 line.
        {1161, {"", "5", "F1", "5"}, "LOD", {"F147|", "|110", "F247|", "|5", "F247|", "|F1", "F147|", "|5"}},
        {1183, {"5", "", "", ""}, "LOD", {"F147|", "|265", "F147|", "|", "F147|", "|", "F147|", "|"}},
        // WCMP: four operands by the digit-or-F rule, ten lines.
        {1175, {"", "1", "D2", "F3", "4"}, "LOD",
         {"F147|", "|210", "F247|", "|1", "F147|", "|D2", "F247|", "|F3", "F247|", "|4"}},
        {1231, {"9", "", "", "", ""}, "LOD",
         {"F147|", "|1319", "F147|", "|", "F147|", "|", "F147|", "|", "F147|", "|"}},
        // The indirect moves: '#' or a signed constant is F247, an F register that is no constant F147.
        {1197, {"", "#D10", "F5", "F6"}, "LOD", {"F147|", "|600", "F247|", "|#D10", "F147|", "|F5", "F247|", "|F6"}},
        {1197, {"", "-12", "D1", ""}, "LOD", {"F147|", "|600", "F247|", "|-12", "F147|", "|D1", "F147|", "|"}},
        {1198, {"", "+3", "F1", "#D2"}, "LOD", {"F147|", "|601", "F247|", "|+3", "F247|", "|F1", "F247|", "|#D2"}},
        // The bit reads open a block of their own; BIST never does.
        {1199, {"", "#D1", "5"}, "LOD", {"F147|", "|610", "F247|", "|#D1", "F247|", "|5"}},
        {1199, {"", "D1", "5"}, "AND", {"F147|", "|610", "F147|", "|D1", "F247|", "|5", "ANDLOD|"}},
        {1246, {"", "-5", "F2"}, "OR", {"F147|", "|1448", "F247|", "|-5", "F247|", "|F2", "ORLOD|"}},
        {1200, {"", "F1", "D2"}, "AND", {"F147|", "|620", "F147|", "|F1", "F147|", "|D2"}},
        // A signed constant is an F247 word in every writer, the default one included.
        {1164, {"", "-5", "+7"}, "LOD", {"F147|", "|140", "F247|", "|-5", "F247|", "|+7"}},
        {1161, {"", "-1", "D1", "-2"}, "LOD", {"F147|", "|110", "F247|", "|-1", "F147|", "|D1", "F147|", "|-2"}},
        {1141, {"", "-"}, "LOD", {"F147|", "|3", "F147|", "|-"}},
        {1206, {"5", "2", "10", "-20", "D1", "+3"}, "LOD",
         {"F147|", "|805", "F247|", "|2", "F247|", "|10", "F247|", "|-20", "F147|", "|D1", "F247|", "|+3"}},
        // DFLBM: its word count always behind an F247 marker, as it stands.
        {1210, {"", "12"}, "LOD", {"F147|", "|905", "F247|", "|12"}},
        {1210, {"", ""}, "LOD", {"F147|", "|905", "F247|", "|"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coilType);
        std::unique_ptr<CKvxInstruction> instruction = Make(c.coilType, c.operands);
        ASSERT_NE(instruction, nullptr);
        EXPECT_EQ(Lines(*instruction, c.connecting), c.lines);
    }
}

struct TRunCase {
    int coilType;
    const char* number;                           // the F147 head's operand
    std::vector<std::pair<int, std::string>> run; // the elements after the head
    Strings operands;                             // from operand 0
    int left;                                     // elements not consumed
};

TEST(KvxLines, ReadBacks)
{
    const TRunCase cases[] = {
        {1141, "3", {{1031, "100"}}, {"", "100"}, 0},
        {1195, "413", {{1030, "805"}}, {"3", "D0005"}, 0},
        {1196, "427", {{1031, "F10"}}, {"7", "F10"}, 0},
        {1213, "1012", {{1030, "17"}, {1031, "5"}}, {"2", "I0017", "5"}, 0},
        // A one-operand instruction takes one element; the rest stay in the rung.
        {1141, "3", {{1031, "1"}, {1030, "3"}, {1031, "2"}}, {"", "1"}, 2},
        // A run cut short leaves the missing operands empty.
        {1161, "110", {{1031, "5"}}, {"", "5", "", ""}, 0},
        // A text that is no operand number is kept, not read as operand 0.
        {1164, "140", {{1030, "D10"}, {1030, ""}}, {"", "D10", ""}, 0},
        // The '#' positions of the indirect moves and bit reads.
        {1198, "601", {{1031, "17"}, {1031, "300"}, {1030, "805"}}, {"", "#I0017", "300", "D0005"}, 0},
        {1197, "600", {{1031, "805"}, {1030, "17"}, {1031, "7"}}, {"", "#D0005", "I0017", "7"}, 0},
        {1200, "620", {{1031, "17"}, {1031, "5"}}, {"", "#I0017", "5"}, 0},
        {1199, "610", {{1030, "805"}, {1030, "17"}}, {"", "D0005", "I0017"}, 0},
        {1199, "610", {{1031, "#D10"}, {1031, "-5"}}, {"", "#D10", "-5"}, 0},
        {1246, "1448", {{1031, "+"}}, {"", "+", ""}, 0},
        // XYFS: a Y value's F247 word of 0x8000 and above is negative; X values and F147 numbers
        // are not constants that may be negative.
        {1206, "805", {{1031, "2"}, {1031, "65535"}, {1031, "65531"}, {1031, "32768"}, {1030, "805"}},
         {"5", "2", "65535", "-5", "32768", "D0005"}, 0},
        {1206, "800", {{1031, "1"}, {1031, "10"}, {1031, "32767"}}, {"0", "1", "10", "32767"}, 0},
        // DFLBM: its word count back as written.
        {1210, "905", {{1031, "12"}}, {"", "12"}, 0},
    };
    for (const TRunCase& c : cases) {
        SCOPED_TRACE(c.coilType);
        std::unique_ptr<CKvxInstruction> instruction = Make(c.coilType);
        ASSERT_NE(instruction, nullptr);
        CElementVector run;
        for (const auto& [code, text] : c.run) {
            run.elements.push_back(MakeRungElement(code, TWinPoint(0, 0)));
            run.elements.back()->SetOperand(0, text);
        }
        // Checked with the F147 head still in the run, read back after it is taken out.
        run.elements.insert(run.elements.begin(), MakeRungElement(1030, TWinPoint(0, 0)));
        run.elements.front()->SetOperand(0, c.number);
        ASSERT_TRUE(instruction->CanSetOperandsFromMnemonics(run, 0));
        std::unique_ptr<CRungElement> head = run.Detach(0);
        ASSERT_TRUE(instruction->SetOperandsFromMnemonics(head.get(), run, 0));
        EXPECT_EQ(TRungElementProbe::OperandTexts(*instruction), c.operands);
        EXPECT_EQ(run.Count(), c.left);
    }
}

// An instruction whose operands follow a count, filled with n units of distinct texts.
struct TCounted {
    int coilType;
    int lead;      // operands before the count (after operand 0)
    int unit;
    int trail;
    int maximum;
};

const TCounted kCounted[] = {
    {1206, 0, 2, 0, 32},   // XYFS
    {1188, 1, 1, 0, 255},  // BRGTO
    {1189, 1, 1, 0, 255},  // BRGSB
    {1184, 0, 2, 0, 255},  // PDCMD
    {1233, 2, 2, 0, 255},  // SRXEX
    {1236, 0, 2, 0, 255},  // STXEX
    {1216, 0, 2, 0, 7},    // UECIJ
    {1178, 0, 1, 1, 256},  // WNSET
};

Strings CountedOperands(const TCounted& c, int n, const std::string& format)
{
    Strings operands{format};
    for (int i = 0; i < c.lead; ++i)
        operands.push_back("D" + std::to_string(10 + i));
    operands.push_back(std::to_string(n));
    for (int i = 0; i < c.unit * n + c.trail; ++i)
        operands.push_back(i % 3 == 0 ? std::to_string(i) : i % 3 == 1 ? "D" + std::to_string(i) : "#T1");
    return operands;
}

// The lines after the function number as the elements the ladder conversion makes of them.
CElementVector RunOf(const Strings& lines, std::unique_ptr<CRungElement>& head)
{
    head = MakeRungElement(1030, TWinPoint(0, 0));
    head->SetOperand(0, lines[1].substr(1));
    CElementVector run;
    for (std::size_t i = 2; i + 1 < lines.size(); i += 2) {
        run.elements.push_back(MakeRungElement(lines[i] == "F247|" ? 1031 : 1030, TWinPoint(0, 0)));
        run.elements.back()->SetOperand(0, lines[i + 1].substr(1));
    }
    return run;
}

TEST(KvxLines, CountedInstructionsComeBackAtTheirSmallestAndLargestCounts)
{
    for (const TCounted& c : kCounted) {
        for (int n : {1, c.maximum}) {
            SCOPED_TRACE(std::to_string(c.coilType) + " with " + std::to_string(n));
            std::unique_ptr<CKvxInstruction> written = Make(c.coilType);
            // UECIJ keeps its format operand empty, also when read back.
            const std::string format = written->HasFormatOperand() && c.coilType != 1216 ? "5" : "";
            const Strings operands = CountedOperands(c, n, format);
            for (std::size_t i = 0; i < operands.size(); ++i)
                written->SetOperand(static_cast<int>(i), operands[i]);
            std::unique_ptr<CRungElement> head;
            CElementVector run = RunOf(Lines(*written), head);
            run.elements.push_back(MakeRungElement(1031, TWinPoint(0, 0)));   // the next thing in the rung

            std::unique_ptr<CKvxInstruction> back = Make(c.coilType);
            run.elements.insert(run.elements.begin(), std::move(head));
            ASSERT_TRUE(back->CanSetOperandsFromMnemonics(run, 0));
            head = run.Detach(0);
            ASSERT_TRUE(back->SetOperandsFromMnemonics(head.get(), run, 0));
            EXPECT_EQ(TRungElementProbe::OperandTexts(*back), operands);
            EXPECT_EQ(run.Count(), 1);
        }
    }
}

TEST(KvxLines, CountedRunsThatDisagreeWithTheirCountAreRefused)
{
    for (const TCounted& c : kCounted) {
        SCOPED_TRACE(c.coilType);
        std::unique_ptr<CKvxInstruction> written = Make(c.coilType);
        const Strings operands = CountedOperands(c, 2, "");
        for (std::size_t i = 0; i < operands.size(); ++i)
            written->SetOperand(static_cast<int>(i), operands[i]);
        const Strings lines = Lines(*written);
        auto refused = [&](const std::function<void(CElementVector&)>& spoil) {
            std::unique_ptr<CRungElement> head;
            CElementVector run = RunOf(lines, head);
            spoil(run);
            run.elements.insert(run.elements.begin(), std::move(head));
            const int before = run.Count();
            const bool answer = Make(c.coilType)->CanSetOperandsFromMnemonics(run, 0);
            EXPECT_EQ(run.Count(), before);
            return !answer;
        };
        const std::size_t countAt = static_cast<std::size_t>(c.lead);
        EXPECT_TRUE(refused([](CElementVector& run) { run.elements.pop_back(); }));   // one short
        EXPECT_TRUE(refused([&](CElementVector& run) {   // the count as an F147 line
            run.elements[countAt] = MakeRungElement(1030, TWinPoint(0, 0));
            run.elements[countAt]->SetOperand(0, "2");
        }));
        for (const std::string& count : {std::string("0"), std::to_string(c.maximum + 1), std::string("x"),
                                         std::string("")})
            EXPECT_TRUE(refused([&](CElementVector& run) { run.elements[countAt]->SetOperand(0, count); })) << count;
        EXPECT_FALSE(refused([](CElementVector&) {}));
    }
}

} // namespace
