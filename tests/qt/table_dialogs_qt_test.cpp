// The table dialogs on the Qt backend: typing into a grid cell through its in-place editor, and
// the pictures of the XYFS graph and of the table dialogs holding data.
#include "dialogs/edit/tables/data_file_entry.h"
#include "dialogs/edit/tables/edit_xyfs.h"
#include "dialogs/edit/tables/xyfs_graph.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "families/kvx/kvx_models.h"
#include "families/tesrin/tesrin.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "qt_test_fixture.h"

#include <QApplication>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

namespace {

using QtTables = QtTest;

// A small form with one editable grid, three columns by six rows, shared by the typing and
// scrolling tests. Row 0 holds the titles, so the entries start in row 1.
class TGridForm : public TForm {
public:
    TGridForm() : TForm(nullptr)
    {
        SetName("GridForm");
        SetClientSize(240, 140);
        Grid = CreateControl<TStringGrid>(this, "GrdCoordinates", 8, 8, 224, 124);
        Grid->SetColCount(3);
        Grid->SetRowCount(6);
        // Adds editing to the options already set; assigning goEditing alone would drop the
        // others.
        Grid->SetOptions(Grid->Options() | goEditing);
        Grid->SetCells(1, 0, "X");
        Grid->SetCells(2, 0, "Y");
    }
    TStringGrid* Grid;
};

TEST_F(QtTables, TypingIntoAGridCellShowsItsEditorAndReportsTheEntry)
{
    TOwned<TGridForm> form(new TGridForm());
    std::vector<std::string> reported;
    // Each report is logged as "col,row=text", with " closed" added when the editor is already
    // shut, so the log also shows in which state the grid sent it.
    form->Grid->OnSetEditText = [&](TComponent*, int col, int row, const std::string& text) {
        reported.push_back(std::to_string(col) + "," + std::to_string(row) + "=" + text +
                           (form->Grid->EditorMode() ? "" : " closed"));
    };
    form->Show();
    QWidget* grid = nullptr;
    // The lambda also stores the widget, so grid is set once the wait succeeds.
    ASSERT_TRUE(WaitFor([&] { return (grid = Widget(form->Grid)) != nullptr && grid->isVisible(); }));
    const TUiRect cell = form->Grid->CellRect(2, 2);
    ClickWidget(grid, QPoint(cell.Left + 5, cell.Top + 5));
    TypeInto(grid, "120");
    Settle();
    EXPECT_TRUE(form->Grid->EditorMode());
    // The cell holds the text while the editor is still open, before Enter confirms it.
    EXPECT_EQ(form->Grid->Cells(2, 2), "120");
    // The open editor is an edit box over the cell, not the highlighted selection.
    const QImage editing = Grab(grid);
    const QColor highlight = grid->palette().color(QPalette::Highlight);
    // The point lies just inside the cell's top right corner. The same point is read again after
    // Enter, when the highlight must be back.
    EXPECT_NE(QColor(editing.pixel(cell.Right - 4, cell.Top + 3)), highlight);
    SaveScreenshot(Window(form.get()), "GridInPlaceEditor", "qt");
    KeyInto(grid, Qt::Key_Return);
    Settle();
    EXPECT_FALSE(form->Grid->EditorMode());
    // One report for each key typed, then Enter reports the unchanged text once more with the
    // editor shut: three digits give four entries.
    EXPECT_EQ(reported, (std::vector<std::string>{"2,2=1", "2,2=12", "2,2=120", "2,2=120 closed"}));
    EXPECT_EQ(QColor(Grab(grid).pixel(cell.Right - 4, cell.Top + 3)), highlight);
}

// A grid that holds more rows than fit shows a scroll bar beside its cells, which moves its rows
// as the wheel does; a grid whose rows all fit shows none.
TEST_F(QtTables, AGridThatShowsFewerRowsThanItHasScrollsByItsBarAndTheWheel)
{
    TOwned<TGridForm> form(new TGridForm());
    form->Grid->SetRowCount(4);
    form->Show();
    QWidget* grid = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (grid = Widget(form->Grid)) != nullptr && grid->isVisible(); }));
    // The bar exists even while it is hidden, so the pointer found here serves for the rest of the
    // test.
    auto* bar = grid->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());

    // With 31 rows in a grid 124 pixels high, the rows cannot all fit.
    form->Grid->SetRowCount(31);
    Settle();
    ASSERT_TRUE(bar->isVisible());
    // QRect's right() is the last pixel inside the rectangle, hence width minus one for a bar
    // flush with the edge.
    EXPECT_EQ(bar->geometry().right(), grid->width() - 1);
    const TUiRect last = form->Grid->CellRect(form->Grid->ColCount() - 1, 1);
    EXPECT_LE(last.Right, bar->x()) << "a cell lies under the scroll bar";
    // A click below the bar's slider moves a page of rows on; the slider follows the rows.
    ClickWidget(bar, QPoint(bar->width() / 2, bar->height() - 8));
    // Only a move past row 1 is asked for, so the test does not depend on how many rows make a
    // page.
    EXPECT_GT(form->Grid->TopRow(), 1);
    EXPECT_EQ(bar->value(), form->Grid->TopRow());
    SaveScreenshot(Window(form.get()), "GridScrollBar", "qt");
    // Now the other way round: the rows are moved by code and the bar must follow. This also puts
    // the grid back at row 1, from which the wheel steps below are counted.
    form->Grid->SetTopRow(1);
    Settle();
    EXPECT_EQ(bar->value(), 1);
    // Qt counts 120 units for one notch of a common wheel, and a negative value turns it towards
    // the user, which moves the rows on.
    auto wheel = [&](int delta) {
        const QPointF at(20, 40);
        QWheelEvent event(at, grid->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid, &event);
        Settle();
    };
    wheel(-240);
    // Two notches of three rows each: 1 + 6 = 7. One notch back then gives 4.
    EXPECT_EQ(form->Grid->TopRow(), 7);
    wheel(120);
    EXPECT_EQ(form->Grid->TopRow(), 4);
    wheel(600);
    // Five notches back from row 4 would pass the start; the grid stops at row 1, the first below
    // the titles.
    EXPECT_EQ(form->Grid->TopRow(), 1);
}

// Takes the picture of the next modal window, then closes it with the key (Escape cancels; the
// graph has only its OK button, which Enter presses).
void ShootNextTableModal(const std::string& name, int closingKey = Qt::Key_Escape)
{
    // Must be called before the window is opened, since the opening call blocks until this shot
    // sends the closing key.
    QTimer::singleShot(0, [name, closingKey] {
        QWidget* modal = nullptr;
        ASSERT_TRUE(QtTest::WaitFor([&] {
            modal = QApplication::activeModalWidget();
            return modal != nullptr && modal->isVisible();
        })) << name;
        QtTest::Settle();
        QtTest::SaveScreenshot(modal, name, "dialogs");
        QtTest::KeyInto(modal, closingKey);
    });
}

TEST_F(QtTables, TheXyfsGraphDrawsItsPoints)
{
    TStringGrid grid(nullptr);
    grid.SetColCount(3);
    grid.SetRowCount(31);
    const char* points[][2] = {{"-150", "5"}, {"0", "40"}, {"50", "120"}, {"120", "250"}, {"180", "260"}};
    for (int i = 0; i < 5; ++i) {
        // Points go into rows 1 to 5, X in column 1 and Y in column 2; row 0 and the rows after
        // the fifth stay empty.
        grid.SetCells(1, i + 1, points[i][0]);
        grid.SetCells(2, i + 1, points[i][1]);
    }
    TOwned<TXyfsGraph> graph(new TXyfsGraph(nullptr));
    ShootNextTableModal("TXyfsGraph", Qt::Key_Return);
    graph->ShowGraph(&grid);
    // The axis ends are rounded outwards from the data: the lowest X, -150, gives -200, and the
    // highest Y, 260, gives 300. The labels can be read after the window has closed because graph
    // still owns the form.
    EXPECT_EQ(graph->LblMinX->Caption(), "-200");
    EXPECT_EQ(graph->LblMaxY->Caption(), "300");
}

TEST_F(QtTables, TheTableDialogsShowTheirData)
{
    auto ladder = std::make_unique<CLadder>();
    ladder->SetPlc(NewTesrin());
    ladder->GetSymbolTable()->Add("LEVEL", "tank level", "D0010");
    ladder->GetSymbolTable()->Add("OUT", "valve", "D0020");

    std::unique_ptr<CRungElement> ownedXyfs = MakeRungElement(1134, TWinPoint(1, 0));
    // Keeps a plain pointer to the element, because ownedXyfs is empty once the rung has taken it
    // over and the edit call below still needs it.
    CRungElement* xyfs = ownedXyfs.get();
    const char* operands[] = {"", "LEVEL", "0", "0", "50", "200", "100", "300"};
    for (int i = 0; i < 8; ++i)
        xyfs->SetOperand(i, operands[i]);
    ASSERT_TRUE(ladder->GetCurrentRung()->AddRungElement(std::move(ownedXyfs)));
    // The current position is set to the cell the element was made for.
    ladder->SetCurrentInPos(TWinPoint(1, 0));
    ShootNextTableModal("EditXYConvertFormatDlg.points");
    // Escape ends the dialog, and the edit then returns 0.
    EXPECT_EQ(ladder->GetCurrentRung()->EditObject(nullptr, xyfs, ladder->GetSymbolTable(), ladder.get()), 0);

    // The Kvx line's XYFS with its instruction number.
    auto kvxLadder = std::make_unique<CLadder>();
    // A ladder of its own, because this element belongs to another PLC family than the first
    // ladder's.
    kvxLadder->SetPlc(NewTamsel());
    std::unique_ptr<CRungElement> ownedKvx = MakeRungElement(1206, TWinPoint(1, 0));
    CRungElement* kvx = ownedKvx.get();
    const char* kvxOperands[] = {"12", "2", "0", "0", "1000", "500"};
    for (int i = 0; i < 6; ++i)
        kvx->SetOperand(i, kvxOperands[i]);
    ASSERT_TRUE(kvxLadder->GetCurrentRung()->AddRungElement(std::move(ownedKvx)));
    kvxLadder->SetCurrentInPos(TWinPoint(1, 0));
    ShootNextTableModal("EditKVXXYConvertFormatDlg.tamsel");
    EXPECT_EQ(kvxLadder->GetCurrentRung()->EditObject(nullptr, kvx, kvxLadder->GetSymbolTable(), kvxLadder.get()), 0);

    // This element is never put into a rung: it stays owned here, and the dialog gets only a plain
    // pointer to it.
    auto top = MakeRungElement(1209, TWinPoint(1, 0));
    top->SetOperand(1, "3");
    top->SetOperand(2, "6");
    for (uint8_t b : {0x12, 0x00, 0x34, 0x12, 0x56, 0xCD, 0xAB, 0x01, 0x00, 0x00, 0x00, 0x00})
        top->AddByteData(b);
    TOwned<TDataFileEntry> entry(new TDataFileEntry(nullptr, ladder.get()));
    ShootNextTableModal("TDataFileEntry.records");
    // Escape gives 2 here, where the two EditObject calls above return 0.
    EXPECT_EQ(entry->Execute(top.get()), 2);
    Settle();
}

} // namespace
