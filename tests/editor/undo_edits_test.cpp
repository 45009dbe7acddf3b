// Every kind of edit, made as the user makes it, is taken back whole by one Ctrl+Z: the document
// is then byte for byte what the ladder writer wrote before the edit. Every instruction of every
// family's palette placed by its button and a click: a dialog closed without OK leaves the
// program as it was and unmodified, and one that goes in at once is taken back whole by Undo,
// with the lines laid up to the rail.
#include <functional>

#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "platform/ui/user_input.h"
#include "support/editor_probe.h"
#include "support/editor_views.h"

using namespace editor_test;

namespace {

class UndoEdits : public PlantTest {
public:
    std::string UndoCaption()
    {
        // The menu is opened before the item is read, as a user would do it; the check of
        // Enabled() after the undo also relies on this call having just opened it.
        TUserInput::OpenMenu(*W().MenuItem("Edit1"));
        return W().MenuItem("MenuUndo1")->Caption();
    }

    TStandInDialogs coil{{"TEditCoil"}};
    TStandInDialogs move{{"TNvtEdit03"}};
    TStandInDialogs dataFile{{"TDataFileEntry"}};
};

struct TEditRow {
    const char* name;
    std::function<void(UndoEdits&, TMDIChild&)> edit;
    // What the edit did, checked before the undo.
    std::function<void(CLadder&)> check;
    // Null means the caption is not compared for this row; the other checks still run.
    const char* caption;   // the Undo item's caption after the edit
};

// Each row must pass in this order: snapshot, edit, check, proof that the bytes changed, one
// Ctrl+Z, proof that they are back.
TEST_F(UndoEdits, OneCtrlZTakesBackEachEditWhole)
{
    const TEditRow rows[] = {
        {"contact on an empty cell",
         [](UndoEdits& t, TMDIChild& w) {
             t.coil.Answer(Ok({"X0001"}));
             ChooseTool(w, "InsOpen");
             ClickCell(w, 0, TWinPoint(2, 1));
         },
         [](CLadder& l) { ASSERT_NE(ElementAt(l, 0, TWinPoint(2, 1)), nullptr); },
         "&Undo Normally Open add"},
        {"contact over a line",
         [](UndoEdits& t, TMDIChild& w) {
             t.coil.Answer(Ok({"X0002"}));
             ChooseTool(w, "InsClos");
             ClickCell(w, 0, TWinPoint(3, 0));
         },
         [](CLadder& l) {
             // A failed ASSERT returns from this lambda only, which is enough to keep the next
             // line from using a null pointer; the loop then goes on with its remaining checks.
             ASSERT_NE(ElementAt(l, 0, TWinPoint(3, 0)), nullptr);
             // The cell held a line before the edit, so finding some element there proves nothing;
             // the type shows that the contact replaced it.
             EXPECT_EQ(ElementAt(l, 0, TWinPoint(3, 0))->GetCoilType(), 1002);
         },
         nullptr},
        {"box over several cells",
         [](UndoEdits& t, TMDIChild& w) {
             t.move.Answer(Ok({"", "D0001", "D0002"}));
             ChooseTool(w, "InsMov");
             ClickCell(w, 0, TWinPoint(1, 1));
         },
         [](CLadder& l) { EXPECT_TRUE(l.GetRung(0)->HasInstruction(1052)); }, nullptr},
        {"output at the rail",
         [](UndoEdits& t, TMDIChild& w) {
             t.coil.Answer(Ok({"Q0009"}));
             ChooseTool(w, "InsOut");
             ClickCell(w, 0, TWinPoint(2, 1));
         },
         [](CLadder& l) {
             // The click was at column 2, yet the output is looked for at column 5 of the same
             // line: it goes to the rail, not to the clicked cell.
             const CRungElement* out = ElementAt(l, 0, TWinPoint(5, 1));
             ASSERT_NE(out, nullptr);
             EXPECT_EQ(out->GetOperand(0), "Q0009");
         },
         nullptr},
        {"wrap at a fixed rail",
         [](UndoEdits& t, TMDIChild& w) {
             // With the rail fixed at column 6, the box placed at column 3 has to wrap, so the
             // check wants 1018 and 1017 in the rung as well as the box 1052.
             w.GetLadder()->GetLadderParameters()->SetRprFixed(true);
             w.GetLadder()->GetLadderParameters()->SetRprColumn(6);
             t.move.Answer(Ok({"", "D0001", "D0002"}));
             ChooseTool(w, "InsMov");
             ClickCell(w, 0, TWinPoint(3, 1));
         },
         [](CLadder& l) {
             EXPECT_TRUE(l.GetRung(0)->HasInstruction(1052));
             EXPECT_TRUE(l.GetRung(0)->HasInstruction(1018));
             EXPECT_TRUE(l.GetRung(0)->HasInstruction(1017));
         },
         nullptr},
        {"data-file top and bottom",
         [](UndoEdits& t, TMDIChild& w) {
             t.dataFile.Answer(Ok({"", "1", "20"}));
             ChooseTool(w, "InsDfltp");
             ClickCell(w, 1, TWinPoint(2, 1));
         },
         [](CLadder& l) {
             const CRung& rung = *l.GetRung(1);
             const CRungElement* bottom = nullptr;
             // One click places both ends, and the scan finds the bottom without assuming its
             // cell. The third answer, "20", must have arrived as the bottom's operand 1.
             for (int i = 0; i < rung.GetItemsInContainer(); ++i)
                 if (rung[i]->GetCoilType() == 1210)
                     bottom = rung[i];
             ASSERT_NE(bottom, nullptr);
             EXPECT_EQ(bottom->GetOperand(1), "20");
         },
         nullptr},
        {"edit coil, same instruction",
         [](UndoEdits& t, TMDIChild& w) {
             t.coil.Answer(Ok({"I0005"}));
             DoubleClickCell(w, 0, TWinPoint(0, 0));
         },
         [](CLadder& l) { EXPECT_EQ(ElementAt(l, 0, TWinPoint(0, 0))->GetOperand(0), "I0005"); },
         "&Undo Normally Open edit"},
        {"edit coil, other instruction",
         [](UndoEdits& t, TMDIChild& w) {
             // The second argument makes the dialog answer with another instruction. The cell
             // holds a Normally Closed contact, as the caption of the delete row below shows, so
             // it must turn into 1001 and take the new operand too.
             t.coil.Answer(Ok({"I0006"}, 1001));
             DoubleClickCell(w, 0, TWinPoint(1, 0));
         },
         [](CLadder& l) {
             ASSERT_NE(ElementAt(l, 0, TWinPoint(1, 0)), nullptr);
             EXPECT_EQ(ElementAt(l, 0, TWinPoint(1, 0))->GetCoilType(), 1001);
             EXPECT_EQ(ElementAt(l, 0, TWinPoint(1, 0))->GetOperand(0), "I0006");
         },
         nullptr},
        {"delete coil of an element",
         [](UndoEdits&, TMDIChild& w) {
             ClickCell(w, 0, TWinPoint(1, 0));
             TUserInput::OpenMenu(*w.MenuItem("Edit1"));
             TUserInput::MenuClick(*w.MenuItem("MenuDeleteCoil"));
         },
         [](CLadder& l) { EXPECT_EQ(ElementAt(l, 0, TWinPoint(1, 0)), nullptr); }, "&Undo Normally Closed delete"},
        {"delete coil of a vertical line",
         [](UndoEdits&, TMDIChild& w) {
             ClickCell(w, 1, TWinPoint(1, 1));
             TUserInput::OpenMenu(*w.MenuItem("Edit1"));
             TUserInput::MenuClick(*w.MenuItem("MenuDeleteCoil"));
         },
         [](CLadder& l) { EXPECT_EQ(l.GetRung(1)->FindVerticalLineAt(TWinPoint(1, 1)), nullptr); }, nullptr},
        {"line draw",
         [](UndoEdits&, TMDIChild& w) {
             ChooseTool(w, "InsDrawline");
             // The drag runs from column 1 to column 4, and the check looks at column 3, inside
             // the stretch, so it does not depend on how the ends are treated.
             DragCells(w, 0, TWinPoint(1, 1), TWinPoint(4, 1));
         },
         [](CLadder& l) { ASSERT_NE(ElementAt(l, 0, TWinPoint(3, 1)), nullptr); }, "&Undo line draw"},
        {"erase",
         [](UndoEdits&, TMDIChild& w) {
             ChooseTool(w, "InsErase");
             DragCells(w, 0, TWinPoint(2, 0), TWinPoint(4, 0));
         },
         [](CLadder& l) { EXPECT_EQ(ElementAt(l, 0, TWinPoint(3, 0)), nullptr); }, "&Undo coil array delete"},
        {"cut of a rectangle",
         [](UndoEdits&, TMDIChild& w) {
             // No tool is chosen here, so the drag selects a rectangle instead of drawing or
             // erasing.
             DragCells(w, 0, TWinPoint(0, 0), TWinPoint(1, 1));
             TUserInput::Key(w, 'X', ssCtrl);
         },
         [](CLadder& l) { EXPECT_EQ(ElementAt(l, 0, TWinPoint(1, 0)), nullptr); }, nullptr},
        {"delete of a rectangle",
         [](UndoEdits&, TMDIChild& w) {
             DragCells(w, 0, TWinPoint(0, 0), TWinPoint(2, 0));
             w.DeleteSelection();
         },
         [](CLadder& l) { EXPECT_EQ(ElementAt(l, 0, TWinPoint(0, 0)), nullptr); }, nullptr},
        {"paste of elements",
         [](UndoEdits&, TMDIChild& w) {
             DragCells(w, 0, TWinPoint(0, 0), TWinPoint(1, 0));
             TUserInput::Key(w, 'C', ssCtrl);
             // The click moves the cursor to the target before the paste. The copied block is two
             // cells wide, so pasted at column 2 its second cell lands at column 3, which is the
             // one checked.
             ClickCell(w, 1, TWinPoint(2, 1));
             TUserInput::Key(w, 'V', ssCtrl);
         },
         [](CLadder& l) { ASSERT_NE(ElementAt(l, 1, TWinPoint(3, 1)), nullptr); }, "&Undo coil array insert"},
        {"paste of rungs",
         [](UndoEdits&, TMDIChild& w) {
             // A click in the margin selects the rung as a whole, so copy and paste work on rungs
             // and the count goes from 3 to 4.
             const TWinPoint margin = MarginPoint(w, 0, 0);
             TUserInput::ClickAt(*w.ImgLadder, margin.x, margin.y);
             TUserInput::Key(w, 'C', ssCtrl);
             ClickCell(w, 2, TWinPoint(0, 0));
             TUserInput::Key(w, 'V', ssCtrl);
         },
         [](CLadder& l) { EXPECT_EQ(l.GetItemsInContainer(), 4); }, "&Undo rung array insert"},
        {"cut of rungs",
         [](UndoEdits&, TMDIChild& w) {
             TWinPoint margin = MarginPoint(w, 0, 0);
             TUserInput::ClickAt(*w.ImgLadder, margin.x, margin.y);
             margin = MarginPoint(w, 1, 0);
             // Shift extends the selection from rung 0 to rung 1; cutting both leaves 1 of the 3
             // rungs.
             TUserInput::ClickAt(*w.ImgLadder, margin.x, margin.y, ssShift);
             TUserInput::Key(w, 'X', ssCtrl);
         },
         [](CLadder& l) { EXPECT_EQ(l.GetItemsInContainer(), 1); }, "&Undo rung array delete"},
        {"delete of rungs",
         [](UndoEdits&, TMDIChild& w) {
             const TWinPoint margin = MarginPoint(w, 1, 0);
             TUserInput::ClickAt(*w.ImgLadder, margin.x, margin.y);
             w.DeleteSelection();
         },
         [](CLadder& l) { EXPECT_EQ(l.GetItemsInContainer(), 2); }, nullptr},
        {"cut of every rung",
         [](UndoEdits&, TMDIChild& w) {
             TUserInput::Key(w, 'A', ssCtrl);
             TUserInput::Key(w, 'X', ssCtrl);
         },
         [](CLadder& l) {
             // A ladder emptied by the user still keeps one rung, so empty means one blank rung
             // and not a count of zero.
             EXPECT_EQ(l.GetItemsInContainer(), 1);
             EXPECT_TRUE(l.IsLadderEmpty());
         },
         nullptr},
        {"delete of every rung",
         [](UndoEdits&, TMDIChild& w) {
             TUserInput::Key(w, 'A', ssCtrl);
             w.DeleteSelection();
         },
         [](CLadder& l) { EXPECT_TRUE(l.IsLadderEmpty()); }, nullptr},
    };
    for (const TEditRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The framework has already run SetUp once, so each row first tears that state down and
        // then builds a new plant. The state of the last row is left to the framework's own
        // TearDown.
        TearDown();
        SetUp();
        const std::string before = DocumentBytes(L(), folder.File("snapshot.ldr"));
        row.edit(*this, W());
        // Every queued answer must have been used; one left over would mean that the expected
        // dialog did not open.
        EXPECT_EQ(coil.Pending() + move.Pending() + dataFile.Pending(), 0);
        row.check(L());
        // Without this, an edit that did nothing would pass the comparison after the undo.
        EXPECT_NE(DocumentBytes(L(), folder.File("snapshot.ldr")), before);
        EXPECT_TRUE(L().IsDirty());
        if (row.caption) {
            EXPECT_EQ(UndoCaption(), row.caption);
        }
        TUserInput::Key(W(), 'Z', ssCtrl);
        // Compared inside EXPECT_TRUE, so a failure does not print two whole documents.
        EXPECT_TRUE(DocumentBytes(L(), folder.File("snapshot.ldr")) == before);
        // The bare caption and the disabled item show that the single Ctrl+Z used up the whole
        // edit, even one made of several records such as the data-file pair.
        EXPECT_EQ(UndoCaption(), "&Undo");
        EXPECT_FALSE(W().MenuItem("MenuUndo1")->Enabled());
    }
}

TEST_F(UndoEdits, ACancelledDialogLeavesNothingToUndo)
{
    // One snapshot serves all the rows: the plant is not rebuilt between them, since each
    // cancelled dialog must leave it untouched.
    const std::string before = DocumentBytes(L(), folder.File("snapshot.ldr"));
    const struct {
        const char* tool;
        TStandInDialogs& dialog;
    } rows[] = {{"InsOpen", coil}, {"InsMov", move}, {"InsOut", coil}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tool);
        // The coil dialog serves two rows, so its runs are counted from here: the first row takes
        // it from 0 to 1, the third from 1 to 2.
        const int runs = row.dialog.Runs();
        row.dialog.Answer(Cancel());
        ChooseTool(W(), row.tool);
        ClickCell(W(), 0, TWinPoint(3, 0));   // over a line, which stays
        EXPECT_EQ(row.dialog.Runs(), runs + 1);
        EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 0);
        EXPECT_TRUE(DocumentBytes(L(), folder.File("snapshot.ldr")) == before);
        EXPECT_FALSE(L().IsDirty());
        EXPECT_EQ(ChosenTool(W()), 0);
    }
    // The same holds for editing an existing element: cancelling after a double-click records
    // nothing.
    coil.Answer(Cancel());
    DoubleClickCell(W(), 0, TWinPoint(0, 0));
    EXPECT_EQ(coil.Pending(), 0);
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 0);
    EXPECT_FALSE(L().IsDirty());
    EXPECT_TRUE(DocumentBytes(L(), folder.File("snapshot.ldr")) == before);
}

// Every instruction of every family's palette, placed and cancelled (or undone).
using CancelledDialog = EditorTest;

TEST_F(CancelledDialog, EveryPaletteInstructionCancelledOrUndoneLeavesTheProgramAsItWas)
{
    for (const char* model : {"Norvet", "Halvic", "Dravon", "Lumivex-24", "Tamsel", "Jorvan (QXC)", "Pellic"}) {
        SCOPED_TRACE(model);
        // A frame left by the model before is torn down, so that each model starts in a new
        // editor.
        if (frame) {
            TearDown();
            SetUp();
        }
        StartWith(model);
        TMDIChild& w = *Child(0);
        CLadder& l = *w.GetLadder();
        // The rung is enlarged so that cell (2, 1), clicked below, lies well inside it. The
        // snapshot comes after this, so the new size belongs to the state that must be kept.
        l.GetRung(0)->SetLadderColumns(10);
        l.GetRung(0)->SetLadderLines(4);
        l.RecalculateRungStartPixels();
        const std::string before = DocumentBytes(l, folder.File("before.ldr"));
        for (TToolBar* bar : {w.BasicInstruction, w.AdvancedInstruction})
            for (int i = 0; i < bar->ButtonCount(); ++i) {
                TToolButton& button = *bar->Buttons(i);
                TUserInput::Click(button);
                const int tool = ChosenTool(w);
                // These are passed over before a dialog script is queued, so no script is left
                // waiting for the next button.
                if (tool == 0 || tool == 1045 || tool == 1068)
                    continue;
                // Cleared for each button, so the check below speaks of this button's dialog
                // alone.
                l.SetDirty(false);
                int shown = 0;
                // The script holds a reference to a counter that lives for this pass only, so it
                // must be used or dropped before the pass ends; the Reset below drops it when no
                // dialog came.
                Headless().ExpectModal("", [&shown](TForm& form) {
                    ++shown;
                    TUserInput::CloseBox(form);
                });
                ClickCell(w, 0, TWinPoint(2, 1));
                if (shown == 0) {
                    // An instruction without operands goes in at once: taken back for the next.
                    Headless().Reset();
                    // A placement may leave more than one record, so undo is repeated until the
                    // list is empty.
                    while (TMDIChildProbe::UndoList(w).Count() > 0)
                        TUserInput::Key(w, 'Z', ssCtrl);
                    // Fatal, because anything left behind would spoil the comparison for all the
                    // buttons that follow.
                    ASSERT_EQ(DocumentBytes(l, folder.File("after.ldr")), before) << button.Name();
                    w.SelectTool(0);
                    continue;
                }
                // Reached only when a dialog was shown and closed by its box, which must count as
                // a cancel: no change, no record, the same bytes.
                EXPECT_FALSE(l.IsDirty()) << button.Name();
                EXPECT_EQ(TMDIChildProbe::UndoList(w).Count(), 0) << button.Name();
                EXPECT_EQ(DocumentBytes(l, folder.File("after.ldr")), before) << button.Name();
            }
    }
}


} // namespace
