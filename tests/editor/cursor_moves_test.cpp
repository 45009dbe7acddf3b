// The arrow keys, Home, End and Enter on rungs of several lines holding elements one, two and
// three lines tall (counters and shift registers, whose lower lines are inputs, and a box that a
// fixed right rail wraps onto two lines): where each key puts the cursor, as the table of moves
// gives it. The cursor never lands on a cell the key did not mean, so the next instruction typed
// goes where the user sees the cursor.
#include <algorithm>
#include <string>

#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/editor_probe.h"

using namespace editor_test;

namespace {

class CursorMoves : public EditorTest {
protected:
    // Rung 0: two lines, a contact on each. Rung 1, six columns and five lines: a contact at
    // (0,0), a shift register (three lines) at (2,0), a counter (two lines) at (1,2), a contact at
    // (4,4). Rung 2 (built by BuildWrapped): the rail fixed at column 6, a contact at (0,0), an IMOV
    // the rail wraps onto two lines at (1,1) covering (1..5, 1..2), a contact at (0,3). Rung 3:
    // END.
    void SetUp() override
    {
        EditorTest::SetUp();
        StartWith(plc_);
    }

    TMDIChild& W() { return *Child(0); }
    CLadder& L() { return *W().GetLadder(); }

    void Put(int rungIndex, int coilType, TWinPoint at)
    {
        std::unique_ptr<CRungElement> e = MakeRungElement(coilType, at);
        ASSERT_TRUE(e);
        if (e->nOperands() > 0 && coilType == 1001)
            e->SetOperand(0, "I0000");
        ASSERT_TRUE(L().GetRung(static_cast<unsigned short>(rungIndex))->AddRungElement(std::move(e)))
            << coilType << " at " << at.x << "," << at.y;
    }

    void Build(bool wrapped)
    {
        CRungParameters& p = *L().GetLadderParameters();
        p.SetRprFixed(wrapped);
        p.SetRprColumn(wrapped ? 6 : 2);
        for (int i = 0; i < 3; ++i)
            L().AppendRung();
        CRung& r0 = *L().GetRung(0);
        r0.SetLadderColumns(6);
        r0.SetLadderLines(2);
        Put(0, 1001, TWinPoint(0, 0));
        Put(0, 1001, TWinPoint(0, 1));
        CRung& r1 = *L().GetRung(1);
        r1.SetLadderColumns(6);
        r1.SetLadderLines(5);
        Put(1, 1001, TWinPoint(0, 0));
        Put(1, 1024, TWinPoint(2, 0));
        Put(1, 1023, TWinPoint(1, 2));
        Put(1, 1001, TWinPoint(4, 4));
        CRung& r2 = *L().GetRung(2);
        r2.SetLadderColumns(6);
        r2.SetLadderLines(4);
        Put(2, 1001, TWinPoint(0, 0));
        if (wrapped)
            Put(2, 1054, TWinPoint(1, 1));
        Put(2, 1001, TWinPoint(0, 3));
        Put(3, 1014, TWinPoint(0, 0));
        L().RecalculateRungStartPixels();
        L().SetDirty(false);
    }

    TWinPoint Cursor() { return L().GetCurrentInPos(); }
    int Rung() { return L().GetCurrentRungIndex(); }

    std::string plc_ = "Norvet";
};

// A new Dravon program, as the user starts one.
class CursorMovesDravon : public CursorMoves {
protected:
    void SetUp() override
    {
        plc_ = "Dravon";
        CursorMoves::SetUp();
    }
};

struct TMove {
    const char* name;
    bool wrapped;   // the rail fixed at column 6, rung 2 holding the wrapped IMOV
    int rung;
    TWinPoint from;
    TKeyCode key;
    int toRung;
    TWinPoint to;
};

TEST_F(CursorMoves, EachKeyGoesWhereTheTableOfMovesSays)
{
    const TMove moves[] = {
        // Left: to the column before; into column 0 it stays on its line unless a box at least two
        // lines tall (not a counter or shift register) covers column 1 there.
        {"left on line 1 into column 0", false, 0, {1, 1}, VK_LEFT, 0, {0, 1}},
        {"left on line 4 into column 0", false, 1, {1, 4}, VK_LEFT, 1, {0, 4}},
        {"left from a counter's lower line", false, 1, {1, 3}, VK_LEFT, 1, {0, 3}},
        {"left from a shift register's lower line", false, 1, {2, 2}, VK_LEFT, 1, {1, 2}},
        {"left from right of a counter's lower line to the cell beside it", false, 1, {3, 3}, VK_LEFT, 1, {2, 3}},
        {"left to the cell below a counter", false, 1, {2, 4}, VK_LEFT, 1, {1, 4}},
        {"left at column 0 goes to the line above's last cell", false, 1, {0, 3}, VK_LEFT, 1, {5, 2}},
        {"left at column 0 of line 0 goes to the previous rung", false, 1, {0, 0}, VK_LEFT, 0, {5, 1}},
        {"left from inside a wrapped box to column 0 beside its top", true, 2, {1, 2}, VK_LEFT, 2, {0, 1}},
        {"left from the wrapped box's second column", true, 2, {3, 2}, VK_LEFT, 2, {0, 1}},
        {"left below the wrapped box", true, 2, {1, 3}, VK_LEFT, 2, {0, 3}},
        // Right: past the element under the cursor; at the last column to the next line.
        {"right on a lower line", false, 1, {0, 3}, VK_RIGHT, 1, {1, 3}},
        {"right from a counter's lower line", false, 1, {1, 3}, VK_RIGHT, 1, {2, 3}},
        {"right at the last column of a middle line", false, 1, {5, 2}, VK_RIGHT, 1, {0, 3}},
        {"right at the last column of the last line", false, 1, {5, 4}, VK_RIGHT, 2, {0, 0}},
        {"right over the wrapped box wraps below it", true, 2, {1, 1}, VK_RIGHT, 2, {0, 3}},
        {"right from the wrapped box's second line", true, 2, {5, 2}, VK_RIGHT, 2, {0, 3}},
        // Up: to the line above the element under the cursor; onto the top of a box, not of a
        // counter or shift register; in column 0 onto the top of a tall box beside it.
        {"up on an empty column", false, 1, {5, 3}, VK_UP, 1, {5, 2}},
        {"up below a shift register stays on its lower line", false, 1, {2, 3}, VK_UP, 1, {2, 2}},
        {"up from a shift register's lower line goes above its top", false, 1, {2, 2}, VK_UP, 0, {2, 1}},
        {"up in column 0 beside a counter", false, 1, {0, 4}, VK_UP, 1, {0, 3}},
        {"up from line 0 to the previous rung's last line", false, 1, {3, 0}, VK_UP, 0, {3, 1}},
        {"up below the wrapped box onto its top", true, 2, {3, 3}, VK_UP, 2, {3, 1}},
        {"up in column 0 beside the wrapped box", true, 2, {0, 3}, VK_UP, 2, {0, 1}},
        // Down: to the first line below the element under the cursor.
        {"down on an empty column", false, 1, {5, 1}, VK_DOWN, 1, {5, 2}},
        {"down from a shift register", false, 1, {2, 0}, VK_DOWN, 1, {2, 3}},
        {"down from a counter's lower line", false, 1, {1, 3}, VK_DOWN, 1, {1, 4}},
        {"down in column 0 beside a counter", false, 1, {0, 2}, VK_DOWN, 1, {0, 3}},
        {"down from the last line to the next rung", false, 1, {3, 4}, VK_DOWN, 2, {3, 0}},
        {"down from the wrapped box", true, 2, {3, 1}, VK_DOWN, 2, {3, 3}},
        {"down in column 0 beside the wrapped box", true, 2, {0, 1}, VK_DOWN, 2, {0, 3}},
        // Home, End and Enter keep to the line they are on.
        {"home on a lower line", false, 1, {4, 3}, VK_HOME, 1, {0, 3}},
        {"end on a lower line", false, 1, {0, 3}, VK_END, 1, {5, 3}},
        {"enter on a middle line", false, 1, {4, 1}, VK_RETURN, 1, {0, 2}},
        {"enter from a shift register", false, 1, {2, 0}, VK_RETURN, 1, {0, 3}},
    };
    for (const TMove& m : moves) {
        SCOPED_TRACE(m.name);
        TearDown();
        SetUp();
        Build(m.wrapped);
        W().SetCursorPosition(m.rung, true, m.from);
        ASSERT_EQ(Cursor(), m.from);
        const std::string before = DocumentBytes(L(), folder.File("snapshot.ldr"));
        TUserInput::Key(W(), m.key);
        EXPECT_EQ(Rung(), m.toRung);
        EXPECT_EQ(Cursor(), m.to) << "at " << Cursor().x << "," << Cursor().y;
        // The selection is the cursor's cell (with the element on it), and a move changes
        // nothing of the program.
        const TWinPoint a = TMDIChildProbe::SelectionCornerA(W()), b = TMDIChildProbe::SelectionCornerB(W());
        EXPECT_EQ(TMDIChildProbe::GetSelectionKind(W()), 0);
        EXPECT_TRUE(std::min(a.x, b.x) <= Cursor().x && Cursor().x <= std::max(a.x, b.x) &&
                    std::min(a.y, b.y) <= Cursor().y && Cursor().y <= std::max(a.y, b.y));
        EXPECT_TRUE(DocumentBytes(L(), folder.File("snapshot.ldr")) == before);
        L().GetLadderParameters()->SetRprFixed(false);
        L().GetLadderParameters()->SetRprColumn(2);
    }
}

// The user's steps: a contact typed into column 0, Down, Left, and the next contact typed: it
// goes onto the second line, beside the first, which stays as it was.
TEST_F(CursorMovesDravon, TheNextInstructionGoesOntoTheLineTheCursorIsOn)
{
    TStandInDialogs coil{{"TEditCoil"}};
    coil.Answer(Ok({"I0000"})).Answer(Ok({"I0001"}));
    const auto typeContact = [&] {
        Headless().ExpectModal("EnterCoil", [](TForm& form) { TUserInput::Click(*form.Find<TControl>("CmdOK")); });
        TUserInput::Char(W(), 'a');
    };
    typeContact();
    EXPECT_EQ(Cursor(), TWinPoint(1, 0));
    TUserInput::Key(W(), VK_DOWN);
    TUserInput::Key(W(), VK_LEFT);
    EXPECT_EQ(Cursor(), TWinPoint(0, 1));
    typeContact();
    EXPECT_EQ(coil.Pending(), 0);
    ASSERT_NE(ElementAt(L(), 0, TWinPoint(0, 0)), nullptr);
    EXPECT_EQ(ElementAt(L(), 0, TWinPoint(0, 0))->GetOperand(0), "I0000");
    ASSERT_NE(ElementAt(L(), 0, TWinPoint(0, 1)), nullptr);
    EXPECT_EQ(ElementAt(L(), 0, TWinPoint(0, 1))->GetOperand(0), "I0001");
}

// A click right of a line's last cell puts the cursor on that line's last cell, also where the
// rung is one column wide and the left rail runs down beside that cell; the contact typed next
// goes there, and the one on the line above stays.
TEST_F(CursorMovesDravon, AClickRightOfALinesLastCellStaysOnThatLine)
{
    CRung& rung = *L().GetRung(0);
    Put(0, 1001, TWinPoint(0, 0));
    rung.SetLadderColumns(1);
    rung.SetLadderLines(2);
    L().AppendRung();
    Put(1, 1014, TWinPoint(0, 0));
    L().RecalculateRungStartPixels();
    ClickCell(W(), 0, TWinPoint(3, 1));
    EXPECT_EQ(Rung(), 0);
    EXPECT_EQ(Cursor(), TWinPoint(0, 1)) << "at " << Cursor().x << "," << Cursor().y;

    TStandInDialogs coil{{"TEditCoil"}};
    coil.Answer(Ok({"I0001"}));
    Headless().ExpectModal("EnterCoil", [](TForm& form) { TUserInput::Click(*form.Find<TControl>("CmdOK")); });
    TUserInput::Char(W(), 'a');
    EXPECT_EQ(coil.Pending(), 0);
    ASSERT_NE(ElementAt(L(), 0, TWinPoint(0, 0)), nullptr);
    EXPECT_EQ(ElementAt(L(), 0, TWinPoint(0, 0))->GetOperand(0), "I0000");
    ASSERT_NE(ElementAt(L(), 0, TWinPoint(0, 1)), nullptr);
    EXPECT_EQ(ElementAt(L(), 0, TWinPoint(0, 1))->GetOperand(0), "I0001");
}

} // namespace
