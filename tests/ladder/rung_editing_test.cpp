#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "elements/rung_element.h"
#include "support/mnemonic_probe.h"
#include "foundation/rung_parameters.h"
#include "elements/mnemonic.h"
#include "ladder/rung.h"
#include "ladder/rung_snapshot.h"
#include "ladder/symbol_table.h"
#include "support/test_plc_family.h"
#include "rung_test_support.h"

using namespace rung_test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Stands for an element whose type has no registered class. Put into a rung, it makes copying and
// snapshotting fail, which is how the tests reach those failure paths.
class TUnknownElement : public CRungElement {
public:
    explicit TUnknownElement(TWinPoint position) : CRungElement(position) {}
    std::string GetCoilName() const override { return "?"; }
    std::string GetCoilDescription() const override { return "?"; }
    // The value must stay outside the types the fixture registers; otherwise the copies expected
    // to fail would succeed.
    uint16_t GetCoilType() const override { return 1041; }
    int GetHelpId() const override { return 0; }
};

// Holds what the rungs of a test share. The members are built in the order they are declared and
// destroyed in reverse, so that order matters.
class RungEditingTest : public ::testing::Test {
protected:
    // Must stay declared before the parameters, whose initialiser asks it for the path of the
    // settings file.
    TTempFile temp;
    CRungParameters parameters{temp.Sibling("settings.ini")};
    // Keeps the element classes registered for the length of one test; duplicating a rung and
    // rebuilding it from a snapshot need them.
    TScopedTestElements registered;

    // Sets the size before any element is placed. Cells run from 0 to columns - 1 and the right
    // rail stands at x = columns: with 4 columns the last output cell is 3 and the rail is at 4.
    std::unique_ptr<CRung> MakeRung(int columns, int lines)
    {
        auto rung = std::make_unique<CRung>(&parameters, 0);
        rung->SetLadderColumns(static_cast<unsigned short>(columns));
        rung->SetLadderLines(static_cast<unsigned short>(lines));
        return rung;
    }
};

} // namespace

TEST_F(RungEditingTest, DuplicateCopiesEverythingButSelectionAndChange)
{
    auto rung = MakeRung(4, 2);
    rung->AddRungElement(Contact(0, 0, "X0"));
    rung->AddRungElement(Coil(3, 0, "Y0"));
    // Placed last but sorted in by position, so the contact at 0,0 keeps index 1, which the
    // operand check below relies on.
    rung->AddRungElement(Counter(1, 0));
    rung->SetRungComment("note");
    rung->SetStartAddress(7);
    rung->SetStartAddressByte(14);
    rung->SetStartLineNumber(3);
    rung->SetStartPixel(120);
    rung->SetIsRungCommented(true);
    // A real selection has to exist here, or the check for the corner -1,-1 in the copy would
    // prove nothing.
    rung->SetIsRungPartSelected(true, {1, 0}, {2, 0});
    // Cleared on the source so that the copy reporting a change shows that duplicating sets the
    // flag itself instead of taking it over.
    rung->SetChanged(false);
    auto list = new CMnemonicList;
    list->Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), "LOD", "X0", 'R'));
    list->Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), "OUT", "Y0", '-'));
    // Ownership of the list passes to the rung here, so the raw pointer must not be deleted
    // afterwards.
    rung->SetMnemonicList(std::unique_ptr<CMnemonicList>(list));

    std::unique_ptr<CRung> copy = rung->DuplicateRung();
    ASSERT_TRUE(copy);
    EXPECT_EQ(Layout(*copy), Layout(*rung));
    EXPECT_EQ((*copy)[1]->GetOperand(0), "X0");
    EXPECT_EQ(copy->GetRungComment().GetText(), "note");
    EXPECT_EQ(copy->GetStartAddress(), 7);
    EXPECT_EQ(copy->GetStartAddressByte(), 14);
    EXPECT_EQ(copy->GetStartLineNumber(), 3u);
    EXPECT_EQ(copy->GetStartPixel(), 120);
    EXPECT_EQ(copy->GetLadderColumns(), 4);
    EXPECT_EQ(copy->GetLadderLines(), 2);
    EXPECT_TRUE(copy->IsRungCommented());
    EXPECT_TRUE(copy->HasChanged());
    EXPECT_EQ(copy->GetSelectionCorner1(), TWinPoint(-1, -1));
    ASSERT_NE(copy->GetMnemonicList(), nullptr);
    ASSERT_EQ(copy->GetMnemonicList()->size(), 2u);
    // The flags are not all copied alike: 'R' survives, while the '-' of the second mnemonic comes
    // out as a blank.
    EXPECT_EQ(TMnemonicProbe::Flag(*(*copy->GetMnemonicList())[0]), 'R');
    EXPECT_EQ(TMnemonicProbe::Flag(*(*copy->GetMnemonicList())[1]), ' ');

    // One element that cannot be copied makes the whole duplicate null; no partial rung is handed
    // back, so callers must test the result.
    rung->Append(std::make_unique<TUnknownElement>(TWinPoint(2, 1)));
    EXPECT_EQ(rung->DuplicateRung(), nullptr);
}

TEST_F(RungEditingTest, RestoreReplacesTheElementsAndKeepsThemWhenACopyCannotBeMade)
{
    auto rung = MakeRung(4, 1);
    rung->AddRungElement(Contact(1, 0, "X1"));
    std::unique_ptr<CRung> backup = rung->DuplicateRung();
    rung->AddRungElement(Coil(3, 0));
    // The backup is only lent: it is still read on the next line and used again for the second
    // restore.
    rung->RestoreRung(backup.get());
    EXPECT_EQ(Layout(*rung), Layout(*backup));
    EXPECT_EQ((*rung)[1]->GetOperand(0), "X1");

    backup->Append(std::make_unique<TUnknownElement>(TWinPoint(2, 0)));
    // Makes the rung differ from the backup again. Without this coil, a restore that did nothing
    // and one that replaced the contact would look the same.
    rung->AddRungElement(Coil(3, 0));
    const auto before = Layout(*rung);
    // The copy of the backup's elements fails, and the rung must keep its own. Emptying it before
    // the copies are known to exist would lose the user's elements.
    rung->RestoreRung(backup.get());
    EXPECT_EQ(Layout(*rung), before);
}

TEST_F(RungEditingTest, AppendPutsTheOtherRungBelowWithoutItsRails)
{
    auto rung = MakeRung(4, 4);
    rung->AddRungElement(Contact(1, 0));
    auto other = MakeRung(4, 3);
    other->AddRungElement(Contact(1, 0));
    other->AddRungElement(VLine(2, 0, 2));
    other->AddRungElement(Contact(1, 2));

    rung->AppendRung(other.get());
    // The elements are moved, not copied, and the other rung ends up without even its rails.
    EXPECT_EQ(other->GetItemsInContainer(), 0);
    EXPECT_THAT(Layout(*rung), ElementsAre("LPR 0,0>0,7", "A 1,0>2,0", "RPR 4,0>4,7", "A 1,4>2,4", "VL 2,4>2,6",
                                           "A 1,6>2,6"));
    EXPECT_EQ(rung->GetLadderLines(), 7);
}

TEST_F(RungEditingTest, RowsAndBlankLines)
{
    auto rung = MakeRung(4, 3);
    rung->AddRungElement(Contact(1, 0));
    rung->AddRungElement(Contact(1, 2));
    EXPECT_FALSE(rung->IsBlankLine(0));
    EXPECT_TRUE(rung->IsBlankLine(1));
    rung->DeleteBlankLines();
    EXPECT_EQ(rung->GetLadderLines(), 2);
    EXPECT_THAT(Layout(*rung), ElementsAre("LPR 0,0>0,2", "A 1,0>2,0", "RPR 4,0>4,2", "A 1,1>2,1"));

    rung->AddRow({0, 1});
    EXPECT_EQ(rung->GetLadderLines(), 3);
    EXPECT_THAT(LayoutWithoutRails(*rung), ElementsAre("A 1,0>2,0", "A 1,2>2,2"));
    rung->DeleteRow({0, 1});
    EXPECT_EQ(rung->GetLadderLines(), 2);
    EXPECT_THAT(LayoutWithoutRails(*rung), ElementsAre("A 1,0>2,0", "A 1,1>2,1"));

    // Blank by the second test means only that no element starts or begins its input there.
    rung->AddRungElement(Counter(3, 0));
    EXPECT_FALSE(rung->IsBlankLine(1));
    EXPECT_FALSE(rung->IsBlankLine2(1));
    EXPECT_FALSE(rung->CheckNoVerticalLine(0)); // the counter's inputs span lines 0 and 1
    EXPECT_TRUE(rung->CheckNoVerticalLine(1));
}

// Delete Line is refused only where taking the line out would lay an element of the lines below
// onto an instruction: one whose box or input column reaches the line, and stays.
TEST_F(RungEditingTest, ALineGoesUnlessItsGoingLaysAnElementOntoAnInstruction)
{
    // I0000 into a counter with its reset input on line `reset`, and I0002 with an output below it
    // in the counter's column on the line after.
    const auto counter = [this](int reset) {
        auto rung = MakeRung(2, reset + 2);
        rung->AddRungElement(Contact(0, 0, "I0000"));
        auto c = Counter(1, 0);
        c->SetInPos(TWinPoint(1, reset), 1);
        rung->AddRungElement(std::move(c));
        rung->AddRungElement(Contact(0, reset, "I0001"));
        rung->AddRungElement(Contact(0, reset + 1, "I0002"));
        rung->AddRungElement(Coil(1, reset + 1, "M0000"));
        return rung;
    };
    // A box wrapped onto lines 1 and 2 (columns 1 to 5), with `under` on line 3.
    const auto wrapped = [this](std::unique_ptr<CRungElement> under) {
        auto rung = MakeRung(6, 4);
        rung->AddRungElement(Contact(0, 0, "I0000"));
        rung->AddRungElement(TallBox(1, 1));
        rung->AddRungElement(Contact(0, 3, "I0003"));
        if (under)
            rung->AddRungElement(std::move(under));
        return rung;
    };
    const struct {
        const char* name;
        // Each case builds its rung only when called, since the deletion below alters it. The
        // lambdas refer to the two builders above and must not outlive this test.
        std::function<std::unique_ptr<CRung>()> rung;
        int line;
        const char* laidOnto;   // the instruction named, or null: the line may go
    } rows[] = {
        {"the counter's reset line, the output below it", [&] { return counter(1); }, 1, "CNT"},
        {"an empty line inserted into the counter's reach", [&] { return counter(2); }, 1, nullptr},
        {"the reset line moved down by that line", [&] { return counter(2); }, 2, nullptr},
        {"the counter's own line", [&] { return counter(1); }, 0, nullptr},
        {"a wrapped box's last line, a contact under it", [&] { return wrapped(Contact(2, 3, "I0004")); }, 2, "WRAP"},
        {"a wrapped box's last line, wire under it", [&] { return wrapped(HLine(4, 3, 2)); }, 2, "WRAP"},
        {"a wrapped box's last line, nothing under it", [&] { return wrapped(nullptr); }, 2, nullptr},
        {"a wrapped box's first line", [&] { return wrapped(Contact(2, 3, "I0004")); }, 1, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<CRung> rung = row.rung();
        // Has to be asked before the deletion, because it judges the line while it is still in the
        // rung.
        const CRungElement* onto = rung->InstructionLaidOnto(row.line);
        if (!row.laidOnto) {
            // The streamed name is evaluated only when the check fails, that is when the pointer
            // is not null, so a passing case never dereferences null.
            EXPECT_EQ(onto, nullptr) << onto->GetCoilName();
            rung->DeleteRow(TWinPoint(0, row.line));
            // Confirms the permission by its effect: after the deletion no cell is held by two
            // elements.
            EXPECT_TRUE(rung->CellsHeldTwice().empty());
            continue;
        }
        // Asserted, not merely expected, because the next line dereferences the pointer.
        ASSERT_NE(onto, nullptr);
        EXPECT_EQ(onto->GetCoilName(), row.laidOnto);
        // Taken out all the same, the line would lay an element onto it.
        rung->DeleteRow(TWinPoint(0, row.line));
        EXPECT_FALSE(rung->CellsHeldTwice().empty());
    }
}

TEST_F(RungEditingTest, OutputsMoveToTheRail)
{
    auto rung = MakeRung(5, 2);
    rung->AddRungElement(Contact(1, 0));
    rung->AddRungElement(Coil(2, 0));
    rung->AddRungElement(Coil(4, 1));
    rung->MoveOutputToNextRPR();
    EXPECT_THAT(LayoutWithoutRails(*rung),
                ElementsAre("A 1,0>2,0", "HL 2,0>3,0", "HL 3,0>4,0", "OUT 4,0>5,0", "OUT 4,1>5,1"));

    auto relocated = MakeRung(5, 1);
    relocated->AddRungElement(Coil(2, 0));
    // Gives the same outcome for a lone coil as the move above: two one-cell lines, then the
    // output at column 4.
    relocated->RelocateElements();
    EXPECT_THAT(LayoutWithoutRails(*relocated), ElementsAre("HL 2,0>3,0", "HL 3,0>4,0", "OUT 4,0>5,0"));
}

// An import moves the outputs to the rail after placing what the other program's file holds.
// An output whose way or place there another element holds stays where it is, rather than lying
// on that element or laying a line over it (two outputs in one cell, which the sort after the
// move would make one, lose nothing).
TEST_F(RungEditingTest, RelocatedOutputsNeverLieOnACellAnotherHolds)
{
    const struct {
        const char* name;
        int lines;
        std::function<void(CRung&)> lay;
        std::vector<std::string> relocated;
    } cases[] = {
        {"a coil behind another on its line", 1,
         [](CRung& r) {
             // Append is used so that the elements stay as laid. Q0002 moves from 2 to 3 and
             // leaves a line at 2; Q0001 would have to cross those cells, so it stays at 1.
             r.Append(Coil(1, 0, "Q0001"));
             r.Append(Coil(2, 0, "Q0002"));
         },
         {"OUT 1,0>2,0", "HL 2,0>3,0", "OUT 3,0>4,0"}},
        {"a coil whose way a counter's reset input crosses", 2,
         [](CRung& r) {
             // The counter's reset input holds cell 2,1, which is on the coil's way from 1,1 to
             // the rail, so the coil does not move.
             r.Append(Counter(2, 0));
             r.Append(Coil(1, 1, "Q0001"));
         },
         {"CNT 2,0>3,0", "OUT 1,1>2,1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto rung = MakeRung(4, c.lines);
        c.lay(*rung);
        rung->RelocateElements();
        EXPECT_THAT(LayoutWithoutRails(*rung), ElementsAreArray(c.relocated));
        EXPECT_THAT(rung->CellsHeldTwice(), ::testing::IsEmpty());
    }
}

// The first argument is the lowest number of columns to keep. A column can go only when horizontal
// lines cross it on every line of the rung; one held by a contact or coil stays, even if that
// leaves more columns than asked for.
TEST_F(RungEditingTest, RemoveHorizontalLineKeepsMinimumAndOccupiedColumns)
{
    auto rung = MakeRung(7, 2);
    rung->AddRungElement(Contact(0, 0));
    rung->AddRungElement(HLine(1, 0, 4));
    rung->AddRungElement(Coil(5, 0));
    rung->AddRungElement(HLine(0, 1, 2));
    rung->AddRungElement(Contact(2, 1)); // column 2 is held on line 1
    rung->AddRungElement(HLine(3, 1, 2));
    TWinPoint cursor(5, 0);

    // Column 6, which no line crosses, stays: the coil keeps its place.
    EXPECT_TRUE(rung->RemoveHorizontalLine(5, cursor));
    EXPECT_EQ(rung->GetLadderColumns(), 5);
    EXPECT_EQ(cursor, TWinPoint(3, 0));
    EXPECT_THAT(LayoutWithoutRails(*rung),
                ElementsAre("A 0,0>1,0", "HL 1,0>3,0", "OUT 3,0>4,0", "HL 0,1>2,1", "A 2,1>3,1"));
    EXPECT_EQ(rung->GetRightPowerRailPos(), TWinPoint(5, 0));

    // Lines shrink column by column and stay joined; the contact's column on line 1 stays.
    EXPECT_TRUE(rung->RemoveHorizontalLine(2, cursor));
    EXPECT_EQ(rung->GetLadderColumns(), 4);
    EXPECT_EQ(cursor, TWinPoint(2, 0));
    EXPECT_THAT(LayoutWithoutRails(*rung),
                ElementsAre("A 0,0>1,0", "HL 1,0>2,0", "OUT 2,0>3,0", "HL 0,1>1,1", "A 1,1>2,1"));
    // Every remaining column holds an element or is crossed by no line, so nothing is removed and
    // the result is false.
    EXPECT_FALSE(rung->RemoveHorizontalLine(2, cursor));
}

TEST_F(RungEditingTest, RemoveHorizontalLineKeepsWiringWhenTheColumnLiesInsideALine)
{
    auto rung = MakeRung(6, 3);
    rung->AddRungElement(Contact(0, 0));
    rung->AddRungElement(HLine(1, 0, 2));
    rung->AddRungElement(HLine(3, 0, 2));   // starts at column 3, which goes
    rung->AddRungElement(Coil(5, 0));
    rung->AddRungElement(HLine(0, 1, 4));   // ends at column 3 and crosses column 1: both go
    rung->AddRungElement(Contact(4, 1));    // holds column 4
    rung->AddRungElement(HLine(5, 1, 1));
    rung->AddRungElement(HLine(0, 2, 2));
    rung->AddRungElement(Contact(2, 2));    // holds column 2
    rung->AddRungElement(HLine(3, 2, 3));   // starts at column 3 and goes on to the rail
    TWinPoint cursor(5, 0);

    // Six columns less two gives 4, above the minimum of 3, because the contacts hold columns 2
    // and 4.
    ASSERT_TRUE(rung->RemoveHorizontalLine(3, cursor));   // columns 3 and 1 go
    EXPECT_EQ(rung->GetLadderColumns(), 4);
    EXPECT_EQ(cursor, TWinPoint(3, 0));
    EXPECT_THAT(LayoutWithoutRails(*rung), ElementsAre("A 0,0>1,0", "HL 1,0>2,0", "HL 2,0>3,0", "OUT 3,0>4,0",
                                                       "HL 0,1>2,1", "A 2,1>3,1", "HL 3,1>4,1",
                                                       "HL 0,2>1,2", "A 1,2>2,2", "HL 2,2>4,2"));
    // Each line still runs from the left rail to the right one without a gap.
    for (int line = 0; line < 3; ++line) {
        int column = 0;
        for (int i = 0; i < rung->GetItemsInContainer(); ++i) {
            const CRungElement& e = *(*rung)[i];
            if (e.GetInPos(0).y == line && e.GetCoilType() != 1035 && e.GetInPos(0).x < e.GetOutPos().x) {
                EXPECT_EQ(e.GetInPos(0).x, column) << "line " << line;
                column = e.GetOutPos().x;
            }
        }
        EXPECT_EQ(column, 4) << "line " << line;
    }
}

TEST_F(RungEditingTest, AdjustMultiInputCoilPlacesTheRequestedInputRow)
{
    auto rung = MakeRung(4, 3);
    rung->AddRungElement(Counter(2, 0));
    EXPECT_TRUE(rung->AdjustMultiInputCoil(2, 2, 0));
    EXPECT_EQ((*rung)[1]->GetInPos(1), TWinPoint(2, 2));
    EXPECT_FALSE(rung->AdjustMultiInputCoil(1, 2, 0));
}

TEST_F(RungEditingTest, FindStringSearchesByTextAddressAndComment)
{
    CSymbolTable symbols;
    symbols.Add("START", "start push button", "X0");
    symbols.Add("LAMP", "pilot lamp", "Y7");
    auto rung = MakeRung(4, 2);
    rung->AddRungElement(Contact(0, 0, "START"));
    rung->AddRungElement(Coil(3, 0, "LAMP"));
    rung->AddRungElement(Contact(0, 1, "M10"));
    // Its name contains the searched text, so it shows that a text search also accepts part of an
    // operand.
    rung->AddRungElement(Coil(3, 1, "LAMP2"));
    unsigned reserved = 0;

    TWinPoint position(0, 0);
    // In the mode argument 0x10 searches forwards, and 0x01, 0x02 and 0x04 ask for a match by
    // text, address and comment. The bits combine: 0x17 is forwards with all three kinds.
    EXPECT_FALSE(rung->FindString("LAMP", 0x10, &symbols, position, reserved)); // no kind of match asked
    EXPECT_TRUE(rung->FindString("LAMP", 0x11, &symbols, position, reserved));
    EXPECT_EQ(position, TWinPoint(3, 0));
    EXPECT_TRUE(rung->FindString("LAMP", 0x11, &symbols, position, reserved)); // includes the start
    EXPECT_EQ(position, TWinPoint(3, 0));
    position = TWinPoint(4, 0);
    EXPECT_TRUE(rung->FindString("LAMP", 0x11, &symbols, position, reserved));
    EXPECT_EQ(position, TWinPoint(3, 1));

    position = TWinPoint(0, 1);
    EXPECT_TRUE(rung->FindString("LAMP", 0x01, &symbols, position, reserved)); // backwards
    EXPECT_EQ(position, TWinPoint(3, 0));

    position = TWinPoint(0, 0);
    // The operand reads START; the match comes from the symbol table, which gives START the
    // address X0.
    EXPECT_TRUE(rung->FindString("X0", 0x12, &symbols, position, reserved)); // same address
    EXPECT_EQ(position, TWinPoint(0, 0));
    position = TWinPoint(0, 0);
    EXPECT_TRUE(rung->FindString("pilot", 0x14, &symbols, position, reserved)); // comment
    EXPECT_EQ(position, TWinPoint(3, 0));
    position = TWinPoint(0, 0);
    EXPECT_FALSE(rung->FindString("absent", 0x17, &symbols, position, reserved));
}

TEST_F(RungEditingTest, TagsAreReplacedAndMarkedUsed)
{
    CSymbolTable symbols;
    symbols.Add("START", "", "X0");
    symbols.Add("DATA", "", "D10");
    symbols.Add("SPARE", "", "M9");
    symbols.Add("FLAG", "", "M20");
    auto rung = MakeRung(4, 2);
    rung->AddRungElement(Contact(0, 0, "START"));
    rung->AddRungElement(Coil(3, 0, "M100"));
    rung->AddRungElement(Contact(0, 1, "STARTER"));
    auto coil = Coil(3, 1, "");
    // Names its register by address, so marking DATA as used requires looking up which tag has
    // D10.
    coil->SetCommunicationData(0, "<D10 2 W");
    coil->SetCommunicationData(1, "\"text\"");
    coil->SetCommunicationData(2, "<FLAG 1");
    rung->AddRungElement(std::move(coil));

    // Renames whole names only: STARTER begins with START but must stay as it is. The symbol table
    // is not passed in, so the test adds GO to it separately below.
    rung->SearchAndReplaceTagName("START", "GO");
    EXPECT_EQ((*rung)[1]->GetOperand(0), "GO");
    EXPECT_EQ(rung->FindElementAt({0, 1})->GetOperand(0), "STARTER");

    TTestPlc plc;
    symbols.Add("GO", "", "X0");
    // Needs GO in the table already, since the contact now names it. M100 has no entry, so one is
    // made whose tag and address are both M100.
    rung->SetUsedInformationToSymbolTable(&symbols, &plc);
    EXPECT_TRUE(symbols.GetIsUsed("GO"));
    EXPECT_TRUE(symbols.GetIsUsed("DATA")); // through the communication data item
    EXPECT_TRUE(symbols.GetIsUsed("FLAG")); // an item naming the tag itself
    EXPECT_FALSE(symbols.GetIsUsed("SPARE"));
    ASSERT_NE(symbols.Find("M100"), nullptr); // an allocation number becomes its own tag
    EXPECT_EQ(symbols.GetAllocationNumber("M100"), "M100");
    EXPECT_TRUE(symbols.GetIsUsed("M100"));
}

namespace {

// Everything a copy of an element takes over, in words.
std::string Whole(const CRungElement& e)
{
    std::string s = std::to_string(e.GetCoilType());
    for (int i = 0; i < e.nInputs(); ++i)
        s += " in" + std::to_string(e.GetInPos(static_cast<uint8_t>(i)).x) + "," +
             std::to_string(e.GetInPos(static_cast<uint8_t>(i)).y);
    s += " out" + std::to_string(e.GetOutPos().x) + "," + std::to_string(e.GetOutPos().y);
    for (int n = 0; n < e.nOperands(); ++n)
        s += " [" + e.GetOperand(n) + "]=" + std::to_string(e.GetCurrentValue(n));
    // Always eight characters, one for each flag: a flag set only on operand 0 reads "R-------".
    for (uint8_t n = 0; n < 8; ++n)
        s += e.GetRepeatFlag(n) ? "R" : "-";
    s += " t" + std::to_string(static_cast<int>(e.GetDataType())) + " m" + std::to_string(e.GetMacroReadWrite()) +
         "/" + std::to_string(e.GetMacroStartingType());
    for (int n = 0; n < e.GetCommunicationDataItemsInContainer(); ++n)
        s += " {" + e.GetCommunicationData(n) + "}";
    return s;
}

// Keeps the container order and includes the rails, so elements that are equal but listed in
// another order count as a difference.
std::vector<std::string> Wholes(const CRung& rung)
{
    std::vector<std::string> all;
    for (int i = 0; i < rung.GetItemsInContainer(); ++i)
        all.push_back(Whole(*rung[i]));
    return all;
}

} // namespace

TEST_F(RungEditingTest, AnUndoRecordGivesBackTheRungAsACopyWouldElementForElement)
{
    auto rung = MakeRung(8, 4);
    rung->AddRungElement(Contact(0, 0, "X0"));
    rung->AddRungElement(HLine(1, 0, 3));
    rung->AddRungElement(Coil(7, 0, "Y0"));
    rung->AddRungElement(Counter(1, 1));
    rung->AddRungElement(Box(4, 1));
    auto repeated = Contact(0, 3, "X1");
    // The elements from here on carry state beyond position and operand, such as a repeat flag,
    // data type, current value or communication item, so a snapshot that dropped one would differ
    // from the copy.
    repeated->SetRepeatFlag(0, true);
    repeated->SetDataType(CRungElement::dtWord);
    rung->AddRungElement(std::move(repeated));
    auto monitored = Contact(1, 3, "X2");
    monitored->SetCurrentValue(0, 1);
    rung->AddRungElement(std::move(monitored));
    auto linked = Coil(7, 3, "");
    linked->SetCommunicationData(0, "<X0 1");
    rung->AddRungElement(std::move(linked));
    // At 300 characters the operand is longer than a one-byte length can express, and it must come
    // back uncut.
    rung->AddRungElement(Contact(2, 3, std::string(300, 'L')));
    // A line that starts inside another one's cells, listed after the elements of its cell.
    rung->Append(VLine(2, 0, 3));
    rung->Append(HLine(2, 0, 1));
    rung->SetRungComment("kept");
    rung->SetIsRungCommented(true);

    // The duplicate is the yardstick: a snapshot is right when it gives back what duplicating the
    // same rung gives.
    const std::unique_ptr<CRung> copy = rung->DuplicateRung();
    ASSERT_TRUE(copy);
    std::unique_ptr<CRungSnapshot> snapshot = CRungSnapshot::Of(*rung);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->GetLadderLines(), 4);
    std::unique_ptr<CRung> back = snapshot->TakeRung();
    ASSERT_TRUE(back);
    EXPECT_EQ(Wholes(*back), Wholes(*copy));
    EXPECT_EQ(back->GetRungComment().GetText(), "kept");
    EXPECT_TRUE(back->IsRungCommented());
    EXPECT_EQ(back->GetLadderColumns(), 8);

    // A tag renamed while the record waits is renamed in what it gives back, as in a copy.
    snapshot = CRungSnapshot::Of(*rung);
    ASSERT_TRUE(snapshot);
    snapshot->SearchAndReplaceTagName("X0", "GO");
    // The copy gets the same renaming, so the comparison also covers the coil whose communication
    // item mentions X0.
    copy->SearchAndReplaceTagName("X0", "GO");
    back = snapshot->TakeRung();
    ASSERT_TRUE(back);
    EXPECT_EQ(Wholes(*back), Wholes(*copy));
    EXPECT_EQ((*back)[1]->GetOperand(0), "GO");

    // An element no class is registered for: no record, as no copy.
    rung->Append(std::make_unique<TUnknownElement>(TWinPoint(5, 2)));
    EXPECT_EQ(CRungSnapshot::Of(*rung), nullptr);
}
