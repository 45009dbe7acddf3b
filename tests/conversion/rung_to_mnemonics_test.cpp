// Rungs built through the grid with the real element classes, converted to instruction lists.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "conversion/rung_to_mnemonics.h"
#include "elements/basic/element_factory.h"
#include "elements/line_elements.h"
#include "elements/mnemonic.h"
#include "elements/rung_element.h"
#include "families/norvet/norvet_models.h"
#include "ladder/error_list.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"

namespace {

enum : int { kContact = 1001, kClosed = 1002, kOut = 1003, kTimer = 1019, kCounter = 1023, kDualPulse = 1033, kMove = 1052, kHLine = 1016, kVLine = 1035 };

struct TCell {
    int coilType;
    int x;
    int y;
    std::vector<std::string> operands = {};
    int span = 1;   // columns of a horizontal line, lines of a vertical one
};

struct TErrorView {
    int column;
    int line;
    int code;
    std::string text;
    bool operator==(const TErrorView& o) const
    {
        return column == o.column && line == o.line && code == o.code && text == o.text;
    }
};

std::ostream& operator<<(std::ostream& out, const TErrorView& e)
{
    return out << "(" << e.column << "," << e.line << ") " << e.code << " " << e.text;
}

std::unique_ptr<CRungElement> Make(const TCell& cell)
{
    const TWinPoint at(cell.x, cell.y);
    if (cell.coilType == kHLine)
        return std::make_unique<CHorizontalLine>(at, cell.span);
    if (cell.coilType == kVLine)
        return std::make_unique<CVerticalLine>(at, cell.span);
    std::unique_ptr<CRungElement> element = MakeRungElement(cell.coilType, at);
    for (std::size_t n = 0; element && n < cell.operands.size(); ++n)
        element->SetOperand(static_cast<int>(n), cell.operands[n]);
    return element;
}

std::unique_ptr<CRung> BuildRung(int railColumn, int lines, const std::vector<TCell>& cells)
{
    auto rung = std::make_unique<CRung>(nullptr, 3);
    rung->AddPowerRails(railColumn, lines);
    for (const TCell& cell : cells) {
        std::unique_ptr<CRungElement> element = Make(cell);
        EXPECT_TRUE(element) << cell.coilType;
        if (element) {
            EXPECT_TRUE(rung->InsertOrDelete(std::move(element))) << cell.coilType << " at " << cell.x << "," << cell.y;
        }
    }
    return rung;
}

// Each line as "MNEMONIC OPERAND", a further-operand line as its operand alone.
std::vector<std::string> Lines(const CMnemonicList* list)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; list != nullptr && i < list->size(); ++i) {
        const CMnemonic& line = *(*list)[i];
        std::string text = line.GetMnemonic();
        if (!line.GetOperand().empty())
            text += (text.empty() ? "" : " ") + line.GetOperand();
        out.push_back(text);
    }
    return out;
}

std::vector<TErrorView> Errors(const CRung& rung)
{
    std::vector<TErrorView> out;
    const CErrorList& list = *rung.GetErrorList();
    for (std::size_t i = 0; i < list.Count(); ++i)
        out.push_back({list[i].GetColumn(), list[i].GetLine(), list[i].GetHelpContext(), list[i].GetText()});
    return out;
}

// The program bytes of a list: the first GetNumberOfBytes bytes of every line.
std::vector<int> CodeOf(const CMnemonicList& list)
{
    std::vector<int> code;
    for (std::size_t i = 0; i < list.size(); ++i)
        for (int b = 0; b < list[i]->GetNumberOfBytes(); ++b)
            code.push_back(list[i]->GetMachineCode(b));
    return code;
}

struct TRungCase {
    const char* title;
    int railColumn;
    int lines;
    std::vector<TCell> cells;
    std::vector<std::string> mnemonics;
    std::vector<TErrorView> errors;
};

} // namespace

TEST(RungToMnemonics, SmallRungsGiveTheirInstructionListsOrTheirErrors)
{
    const std::vector<TRungCase> cases = {
        {"series with a negated contact", 3, 1,
         {{kContact, 0, 0, {"I0000"}}, {kClosed, 1, 0, {"I0001"}}, {kOut, 2, 0, {"Q0000"}}},
         {"LOD I0000", "ANDN I0001", "OUT Q0000"}, {}},
        {"parallel condition", 2, 2,
         {{kContact, 0, 0, {"I0000"}}, {kClosed, 0, 1, {"I0001"}}, {kVLine, 1, 0}, {kOut, 1, 0, {"Q0000"}}},
         {"LOD I0000", "ORN I0001", "OUT Q0000"}, {}},
        {"parallel block in series", 3, 2,
         {{kContact, 0, 0, {"I0000"}}, {kContact, 1, 0, {"I0001"}}, {kContact, 1, 1, {"I0002"}},
          {kVLine, 1, 0}, {kVLine, 2, 0}, {kOut, 2, 0, {"Q0000"}}},
         {"LOD I0000", "LOD I0001", "OR I0002", "ANDLOD", "OUT Q0000"}, {}},
        {"outputs in parallel", 2, 2,
         {{kContact, 0, 0, {"I0000"}}, {kVLine, 1, 0}, {kOut, 1, 0, {"Q0000"}}, {kOut, 1, 1, {"Q0001"}}},
         {"LOD I0000", "OUT Q0000", "OUT Q0001"}, {}},
        {"output branches with conditions of their own", 3, 2,
         {{kContact, 0, 0, {"I0000"}}, {kVLine, 1, 0}, {kContact, 1, 0, {"I0001"}}, {kOut, 2, 0, {"Q0000"}},
          {kClosed, 1, 1, {"I0002"}}, {kOut, 2, 1, {"Q0001"}}},
         {"LOD I0000", "BPS", "AND I0001", "OUT Q0000", "BPP", "ANDN I0002", "OUT Q0001"}, {}},
        {"three output branches", 3, 3,
         {{kContact, 0, 0, {"I0000"}}, {kVLine, 1, 0, {}, 2}, {kContact, 1, 0, {"I0001"}}, {kOut, 2, 0, {"Q0000"}},
          {kContact, 1, 1, {"I0002"}}, {kOut, 2, 1, {"Q0001"}}, {kContact, 1, 2, {"I0003"}}, {kOut, 2, 2, {"Q0002"}}},
         {"LOD I0000", "BPS", "AND I0001", "OUT Q0000", "BRD", "AND I0002", "OUT Q0001", "BPP", "AND I0003",
          "OUT Q0002"},
         {}},
        {"an output without a condition of its own after a branch", 3, 2,
         {{kContact, 0, 0, {"I0000"}}, {kVLine, 1, 0}, {kContact, 1, 0, {"I0001"}}, {kOut, 2, 0, {"Q0000"}},
          {kHLine, 1, 1}, {kOut, 2, 1, {"Q0001"}}},
         {"LOD I0000", "BPS", "AND I0001", "OUT Q0000", "BPP", "OUT Q0001"}, {}},
        {"two circuits in one rung", 2, 2,
         {{kContact, 0, 0, {"I0000"}}, {kOut, 1, 0, {"Q0000"}}, {kContact, 0, 1, {"I0001"}}, {kOut, 1, 1, {"Q0001"}}},
         {"LOD I0000", "OUT Q0000", "LOD I0001", "OUT Q0001"}, {}},
        {"timer", 2, 1, {{kContact, 0, 0, {"I0000"}}, {kTimer, 1, 0, {"T000", "10"}}}, {"LOD I0000", "TIM T000", "10"}, {}},
        {"counter with its reset input", 3, 2,
         {{kContact, 0, 0, {"I0000"}}, {kContact, 1, 0, {"I0001"}}, {kContact, 0, 1, {"I0002"}}, {kHLine, 1, 1},
          {kCounter, 2, 0, {"C000", "10"}}},
         {"LOD I0000", "AND I0001", "LOD I0002", "CNT C000", "10"}, {}},
        {"counter with a chain on its reset input", 3, 2,
         {{kContact, 0, 0, {"I0000"}}, {kContact, 1, 0, {"I0001"}}, {kContact, 0, 1, {"I0002"}},
          {kClosed, 1, 1, {"I0003"}}, {kCounter, 2, 0, {"C000", "10"}}},
         {"LOD I0000", "AND I0001", "LOD I0002", "ANDN I0003", "CNT C000", "10"}, {}},
        {"three-input counter", 2, 3,
         {{kContact, 0, 0, {"I0000"}}, {kContact, 0, 1, {"I0001"}}, {kContact, 0, 2, {"I0002"}},
          {kDualPulse, 1, 0, {"C001", "D0010"}}},
         {"LOD I0000", "LOD I0001", "LOD I0002", "CDP C001", "D0010"}, {}},
        {"rails shorted", 2, 2,
         {{kHLine, 0, 0, {}, 2}, {kContact, 0, 1, {"I0000"}}, {kOut, 1, 1, {"Q0000"}}},
         {}, {{0, 0, 30, "The Left Power Rail is shorted to the Right Power Rail"}}},
        {"a contact without an output", 2, 1, {{kContact, 0, 0, {"I0000"}}, {kHLine, 1, 0}},
         {}, {{0, 0, 32, "Normally Open I0000 is not followed by OUT instruction"}}},
        {"an output without a condition", 1, 1, {{kOut, 0, 0, {"Q0000"}}},
         {}, {{0, 0, 33, "Output (OUT) is not preceded by LOD instruction"}}},
        {"a split branch that ends as the lower input of a join", 3, 3,
         {{kContact, 0, 0, {"I0000"}}, {kContact, 1, 0, {"I0001"}}, {kOut, 2, 0, {"Q0000"}},
          {kContact, 0, 1, {"I0002"}}, {kContact, 1, 1, {"I0003"}}, {kContact, 1, 2, {"I0004"}},
          {kOut, 2, 2, {"Q0001"}}, {kVLine, 1, 1}, {kVLine, 2, 0}},
         {}, {{1, 1, 31, "Illegal Branch"}}},
    };
    for (const TRungCase& c : cases) {
        SCOPED_TRACE(c.title);
        std::unique_ptr<CRung> rung = BuildRung(c.railColumn, c.lines, c.cells);
        EXPECT_EQ(ConvertLadderToMnemonics(*rung, nullptr), c.errors.empty());
        EXPECT_EQ(Lines(rung->GetMnemonicList()), c.mnemonics);
        EXPECT_EQ(Errors(*rung), c.errors);
        if (!c.errors.empty()) {
            EXPECT_EQ(rung->GetMnemonicList(), nullptr);
            EXPECT_EQ((*rung->GetErrorList())[0].GetRung(), 3u);
        }
    }
}

TEST(RungToMnemonics, OverlappingOutputsAreShortCircuits)
{
    // I0000 feeds the output and, through the vertical line, I0002 as well; I0001 reaches both
    // the same way, so I0002 lies in the area the two share.
    std::unique_ptr<CRung> rung = BuildRung(3, 2,
                                            {{kContact, 0, 0, {"I0000"}}, {kHLine, 1, 0}, {kOut, 2, 0, {"Q0000"}},
                                             {kContact, 0, 1, {"I0001"}}, {kContact, 1, 1, {"I0002"}},
                                             {kVLine, 1, 0}, {kVLine, 2, 0}});
    EXPECT_FALSE(ConvertLadderToMnemonics(*rung, nullptr));
    EXPECT_EQ(rung->GetMnemonicList(), nullptr);
    EXPECT_THAT(Errors(*rung), ::testing::ElementsAre(TErrorView{1, 0, 27, "A short circuit starts after I0000"},
                                                      TErrorView{1, 1, 27, "A short circuit starts after I0001"}));
}

// Vertical lines that overlap are one connection, whatever their lengths and the order a file
// lists them in: nested parallels sharing their first or their last column, drawn with one line
// per parallel (two lines from one cell, one over part of another), with an exact duplicate, with
// a shorter line drawn from a longer one's cell, or with one-line pieces as the editor draws
// them, convert to the same instruction list.
TEST(RungToMnemonics, OverlappingVerticalLinesAreOneConnection)
{
    // A contact, then a parallel of three branches at columns 1 and 2: on lines 0 and 1 a
    // parallel nested in series with a contact (nested at the start: its left line shares the
    // outer one's column and top; at the end: its right line does), on line 2 one contact.
    struct TVertical {
        int x, y, lines;
    };
    auto rung = [](bool nestedAtStart, const std::vector<TVertical>& verticals) {
        const int inner = nestedAtStart ? 1 : 2;   // the nested parallel's column
        const int other = nestedAtStart ? 2 : 1;   // the contact in series with it
        auto r = std::make_unique<CRung>(nullptr, 3);
        r->AddPowerRails(4, 3);
        for (const TCell& cell : std::vector<TCell>{{kContact, 0, 0, {"I0000"}},
                                                    {kContact, inner, 0, {"I0001"}},
                                                    {kClosed, inner, 1, {"I0002"}},
                                                    {kContact, other, 0, {"I0004"}},
                                                    {kContact, 1, 2, {"I0003"}},
                                                    {kHLine, 2, 2},
                                                    {kOut, 3, 0, {"Q0000"}}})
            r->Append(Make(cell));
        // The nested parallel's other line: its end at the start, its start at the end.
        r->Append(std::make_unique<CVerticalLine>(TWinPoint(2, 0), 1));
        for (const TVertical& v : verticals)
            r->Append(std::make_unique<CVerticalLine>(TWinPoint(v.x, v.y), v.lines));
        r->RestoreGridOrder();
        return r;
    };
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "nested at the start" : "nested at the end");
        // The shared column: 1 at the start (with the outer right line at 3), 3 at the end (with
        // the outer left line at 1).
        const int shared = atStart ? 1 : 3;
        const int single = atStart ? 3 : 1;
        const std::vector<TVertical> pieces = {{shared, 0, 1}, {shared, 1, 1}, {single, 0, 1}, {single, 1, 1}};
        std::unique_ptr<CRung> drawn = rung(atStart, pieces);
        ASSERT_TRUE(ConvertLadderToMnemonics(*drawn, nullptr)) << Errors(*drawn).front();
        const std::vector<std::string> expected = Lines(drawn->GetMnemonicList());
        const struct {
            const char* name;
            std::vector<TVertical> verticals;
        } variants[] = {
            {"one line per parallel, the outer first", {{shared, 0, 2}, {shared, 0, 1}, {single, 0, 2}}},
            {"one line per parallel, the nested first", {{shared, 0, 1}, {shared, 0, 2}, {single, 0, 2}}},
            {"a line over part of another", {{shared, 0, 1}, {shared, 1, 1}, {shared, 0, 2}, {single, 0, 2}}},
            {"an exact duplicate", {{shared, 0, 2}, {shared, 0, 2}, {single, 0, 2}}},
            // Its end lies on line 1, where only the longer line passes: joined through it.
            {"a shorter line from a longer one's cell", {{shared, 0, 2}, {single, 0, 2}, {single, 0, 1}}},
            {"the outer line alone", {{shared, 0, 2}, {single, 0, 2}}},
        };
        for (const auto& variant : variants) {
            SCOPED_TRACE(variant.name);
            std::unique_ptr<CRung> r = rung(atStart, variant.verticals);
            EXPECT_TRUE(ConvertLadderToMnemonics(*r, nullptr));
            EXPECT_EQ(Lines(r->GetMnemonicList()), expected);
            EXPECT_THAT(Errors(*r), ::testing::IsEmpty());
        }
    }
}

// A horizontal line of several cells is the same wiring as its pieces of one cell: a vertical
// line that starts, ends or passes between its ends, or a horizontal line drawn over part of it,
// joins it there. Each drawing converts (or is refused, where a piece would be, with the same
// errors) as the drawing with every horizontal line in pieces of one cell; the rung itself is left
// as it was drawn.
TEST(RungToMnemonics, ALineOfManyCellsIsJoinedBetweenItsEndsAsItsPiecesAre)
{
    auto rung = [](const std::vector<TCell>& cells, bool pieces) {
        auto r = std::make_unique<CRung>(nullptr, 3);
        r->AddPowerRails(5, 3);
        for (const TCell& cell : cells) {
            if (pieces && cell.coilType == kHLine) {
                for (int x = cell.x; x < cell.x + cell.span; ++x)
                    r->Append(Make({kHLine, x, cell.y}));
            } else {
                r->Append(Make(cell));
            }
        }
        r->RestoreGridOrder();
        return r;
    };
    const struct {
        const char* name;
        std::vector<TCell> cells;
        bool converts;
    } drawings[] = {
        {"a vertical line from the middle of one line to the middle of another",
         {{kContact, 0, 0, {"I0000"}}, {kHLine, 1, 0, {}, 3}, {kOut, 4, 0, {"M0000"}}, {kContact, 0, 1, {"I0001"}},
          {kHLine, 1, 1, {}, 3}, {kOut, 4, 1, {"M0001"}}, {kVLine, 2, 0}},
         true},
        {"a vertical line through the middle of a line",
         {{kContact, 0, 0, {"I0000"}}, {kHLine, 1, 0}, {kHLine, 2, 0, {}, 2}, {kOut, 4, 0, {"M0000"}},
          {kContact, 0, 1, {"I0001"}}, {kHLine, 1, 1, {}, 2}, {kContact, 3, 1, {"I0003"}}, {kOut, 4, 1, {"M0001"}},
          {kContact, 0, 2, {"I0002"}}, {kHLine, 1, 2}, {kVLine, 2, 0, {}, 2}},
         true},
        // The only line met between its ends is met by the bottom of a vertical line: its top
        // stands where a contact ends and a line begins.
        {"a vertical line from a junction down to the middle of a line",
         {{kContact, 0, 0, {"I0000"}}, {kContact, 1, 0, {"I0002"}}, {kHLine, 2, 0, {}, 2}, {kOut, 4, 0, {"M0000"}},
          {kContact, 0, 1, {"I0001"}}, {kHLine, 1, 1, {}, 3}, {kOut, 4, 1, {"M0001"}}, {kVLine, 2, 0}},
         true},
        {"a branch down from the middle of a line to a contact",
         {{kContact, 0, 0, {"I0000"}}, {kHLine, 1, 0, {}, 3}, {kOut, 4, 0, {"M0000"}}, {kVLine, 2, 0},
          {kContact, 2, 1, {"I0001"}}, {kHLine, 3, 1}, {kOut, 4, 1, {"M0001"}}},
         true},
        {"a line of one cell over the middle of a line",
         {{kContact, 0, 0, {"I0000"}}, {kHLine, 1, 0, {}, 3}, {kHLine, 2, 0}, {kOut, 4, 0, {"M0000"}}},
         true},
        {"a vertical line from the middle of a line down to nothing",
         {{kContact, 0, 0, {"I0000"}}, {kHLine, 1, 0, {}, 3}, {kOut, 4, 0, {"M0000"}}, {kVLine, 2, 0}},
         false},
    };
    auto layout = [](const CRung& r) {
        std::vector<std::string> out;
        for (int k = 0; k < r.GetItemsInContainer(); ++k)
            out.push_back(std::to_string(r[k]->GetCoilType()) + "@" + std::to_string(r[k]->GetInPos(0).x) + "," +
                          std::to_string(r[k]->GetInPos(0).y) + ">" + std::to_string(r[k]->GetOutPos().x) + "," +
                          std::to_string(r[k]->GetOutPos().y));
        return out;
    };
    for (const auto& drawing : drawings) {
        SCOPED_TRACE(drawing.name);
        std::unique_ptr<CRung> pieces = rung(drawing.cells, true);
        EXPECT_EQ(ConvertLadderToMnemonics(*pieces, nullptr), drawing.converts) << ::testing::PrintToString(Errors(*pieces));
        std::unique_ptr<CRung> drawn = rung(drawing.cells, false);
        const std::unique_ptr<CRung> before = drawn->DuplicateRung();
        EXPECT_EQ(ConvertLadderToMnemonics(*drawn, nullptr), drawing.converts);
        EXPECT_EQ(Lines(drawn->GetMnemonicList()), Lines(pieces->GetMnemonicList()));
        EXPECT_EQ(Errors(*drawn), Errors(*pieces));
        EXPECT_EQ(layout(*drawn), layout(*before));
    }
}

TEST(RungToMnemonics, ConversionReplacesWhatTheRungHeldBefore)
{
    // A rung emptied down to its rails keeps neither its old list nor its old errors.
    std::unique_ptr<CRung> rung = BuildRung(2, 1, {{kContact, 0, 0, {"I0000"}}, {kOut, 1, 0, {"Q0000"}}});
    ASSERT_TRUE(ConvertLadderToMnemonics(*rung, nullptr));
    ASSERT_NE(rung->GetMnemonicList(), nullptr);
    rung->GetErrorList()->AddError(3, TWinPoint(0, 0), 1, "stale");
    rung->Flush();
    rung->AddPowerRails(2, 1);
    EXPECT_TRUE(ConvertLadderToMnemonics(*rung, nullptr));
    EXPECT_EQ(rung->GetMnemonicList(), nullptr);
    EXPECT_TRUE(rung->GetErrorList()->IsEmpty());

    // A rung that fails after a good conversion loses the old list.
    std::unique_ptr<CRung> broken = BuildRung(2, 1, {{kContact, 0, 0, {"I0000"}}, {kOut, 1, 0, {"Q0000"}}});
    ASSERT_TRUE(ConvertLadderToMnemonics(*broken, nullptr));
    broken->DeleteElementAt(TWinPoint(1, 0));
    broken->InsertOrDelete(std::make_unique<CHorizontalLine>(TWinPoint(1, 0), 1));
    EXPECT_FALSE(ConvertLadderToMnemonics(*broken, nullptr));
    EXPECT_EQ(broken->GetMnemonicList(), nullptr);
}

TEST(RungToMnemonics, MachineCodeIsWrittenIntoTheRungsListOrTheRungIsToldWhyNot)
{
    std::unique_ptr<CNorvet> plc(NewNorvet());
    CSymbolTable symbols;
    std::unique_ptr<CRung> rung = BuildRung(2, 1, {{kContact, 0, 0, {"I0017"}}, {kTimer, 1, 0, {"T005", "100"}}});
    ASSERT_TRUE(ConvertLadderToMnemonics(*rung, &symbols));
    EXPECT_TRUE(ConvertRungToMachineCode(*rung, *plc, &symbols, nullptr));
    EXPECT_EQ(CodeOf(*rung->GetMnemonicList()), (std::vector<int>{0x80, 0x0F, 0xF7, 0x25, 0x00, 0x64}));

    // A word move with repeated operands: its lines carry the repeat step after the operands.
    const int moveEnd = MakeRungElement(kMove, TWinPoint(1, 0))->GetOutPos().x;
    std::unique_ptr<CRung> move =
        BuildRung(moveEnd, 1, {{kContact, 0, 0, {"I0000"}}, {kMove, 1, 0, {"", "D0000", "D0100", "5"}}});
    move->FindElementAt(TWinPoint(1, 0))->SetRepeatFlag(0, true);
    move->FindElementAt(TWinPoint(1, 0))->SetRepeatFlag(1, true);
    ASSERT_TRUE(ConvertLadderToMnemonics(*move, &symbols)) << Errors(*move).size();
    EXPECT_TRUE(ConvertRungToMachineCode(*move, *plc, &symbols, nullptr));
    EXPECT_EQ(Lines(move->GetMnemonicList()), (std::vector<std::string>{"LOD I0000", "MOV(W)", "D0000", "D0100", "5"}));
    EXPECT_EQ(CodeOf(*move->GetMnemonicList()),
              (std::vector<int>{0x80, 0x00, 0xE1, 0x80, 0x03, 0x20, 0x05, 0xDC, 0x05, 0x05}));

    // A timer whose preset was left empty cannot be encoded: the rung says so, at the timer.
    std::unique_ptr<CRung> empty = BuildRung(2, 1, {{kContact, 0, 0, {"I0000"}}, {kTimer, 1, 0, {"T005", ""}}});
    ASSERT_TRUE(ConvertLadderToMnemonics(*empty, &symbols));
    EXPECT_FALSE(ConvertRungToMachineCode(*empty, *plc, &symbols, nullptr));
    EXPECT_THAT(Errors(*empty),
                ::testing::ElementsAre(TErrorView{1, 0, -1, "TIM T005 cannot be converted to machine code"}));
}
