#include "edit_test_support.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "editor/mdi_child.h"
#include "elements/element_edit_dialog.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "platform/ui/actions.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/user_input.h"
#include "support/editor_probe.h"
#include "support/element_dialog_scope.h"

namespace editor_test {

// ---- stand-in dialogs --------------------------------------------------------------------------

class TStandInDialog : public IElementEditDialog {
public:
    explicit TStandInDialog(TStandInDialogs& owner) : owner_(owner) {}
    void SetLadder(CLadder*) override {}
    // Counts the run and notes the coil type it was opened for before looking for an answer, so a
    // run that nobody scripted still shows in Runs() and Opened().
    int Execute(CSymbolTable*, CRungElement* element, uint16_t& coilType) override
    {
        ++owner_.runs_;
        owner_.opened_.push_back(coilType);
        if (owner_.answers_.empty()) {
            ADD_FAILURE() << "an edit dialog opened without an answer";
            return edCancel;
        }
        // Copied and taken off the queue before meanwhile runs: a dialog opened from inside
        // meanwhile then gets the next answer, not this one again.
        const TDialogAnswer answer = owner_.answers_.front();
        owner_.answers_.pop_front();
        if (answer.meanwhile)
            answer.meanwhile();
        if (!answer.ok)
            return edCancel;
        // Operands go in by index, so a list shorter than the element's leaves the later operands
        // as they were.
        for (std::size_t i = 0; i < answer.operands.size(); ++i)
            element->SetOperand(static_cast<int>(i), answer.operands[i]);
        if (answer.coilType != 0)
            coilType = static_cast<uint16_t>(answer.coilType);
        return edOk;
    }

private:
    TStandInDialogs& owner_;
};

// One replacement per name, all fed from the same queue. The factories capture this, so the object
// must outlive every dialog they make.
TStandInDialogs::TStandInDialogs(std::vector<std::string> names)
{
    for (const std::string& name : names)
        scopes_.push_back(std::make_unique<TScopedElementEditDialog>(
            name, [this](TForm*) { return std::make_unique<TStandInDialog>(*this); }));
}

TStandInDialogs::~TStandInDialogs() = default;

TStandInDialogs& TStandInDialogs::Answer(TDialogAnswer answer)
{
    answers_.push_back(std::move(answer));
    return *this;
}

// ---- the plant ---------------------------------------------------------------------------------

namespace {

// A failed ASSERT returns from Place only; the caller goes on with its next element.
void Place(CLadder& ladder, int coilType, TWinPoint at, const std::string& operand = "")
{
    std::unique_ptr<CRungElement> e = MakeRungElement(coilType, at);
    ASSERT_TRUE(e);
    if (!operand.empty())
        e->SetOperand(0, operand);
    // The element goes in at the ladder's cursor, so the cursor has to be on the cell first.
    ladder.SetCurrentInPos(at);
    ASSERT_TRUE(ladder.AddRungElement(std::move(e), false)) << coilType << " at " << at.x << "," << at.y;
}

} // namespace

// Expects a document that already has one rung: the two appended make rungs 0 to 2. The name, the
// dirty flag and the cursor are set last, after the edits.
void BuildPlant(TMDIChild& window, const std::string& fileName)
{
    CLadder& ladder = *window.GetLadder();
    ladder.AppendRung();
    ladder.AppendRung();
    ladder.SetCurrentRung(0);
    CRung& r0 = *ladder.GetRung(0);
    r0.SetLadderColumns(6);
    r0.SetLadderLines(2);
    Place(ladder, 1001, TWinPoint(0, 0), "I0000");
    Place(ladder, 1002, TWinPoint(1, 0), "I0001");
    // An output is given the cell where its wire starts. From column 2 of a six-column rung it
    // ends up in column 5, with lines in columns 2 to 4.
    Place(ladder, 1003, TWinPoint(2, 0), "Q0000");
    Place(ladder, 1001, TWinPoint(0, 1), "I0002");
    ladder.SetCurrentRung(1);
    CRung& r1 = *ladder.GetRung(1);
    r1.SetLadderColumns(6);
    r1.SetLadderLines(3);
    Place(ladder, 1001, TWinPoint(0, 0), "M0000");
    Place(ladder, 1003, TWinPoint(1, 0), "Q0001");
    Place(ladder, 1035, TWinPoint(1, 1));
    Place(ladder, 1001, TWinPoint(0, 2), "M0001");
    ladder.SetCurrentRung(2);
    Place(ladder, 1014, TWinPoint(0, 0));
    ladder.SetFilename(fileName);
    // CellPoint builds on the start pixels, which must match the line counts set above.
    ladder.RecalculateRungStartPixels();
    ladder.SetDirty(false);
    window.SetCursorPosition(0, true, TWinPoint(0, 0));
}

void ChooseTool(TMDIChild& window, const std::string& actionName)
{
    TAction* action = window.Find<TAction>(actionName);
    ASSERT_NE(action, nullptr) << actionName;
    action->Execute();
}

// ---- the user's pointer ------------------------------------------------------------------------

TWinPoint CellPoint(TMDIChild& window, int rungIndex, TWinPoint cell)
{
    CLadder& ladder = *window.GetLadder();
    const CRungParameters& p = *ladder.GetLadderParameters();
    const CRung& rung = *ladder.GetRung(static_cast<unsigned short>(rungIndex));
    // One column is a coil plus the line after it. With a coil of 40 and a line of 10 the step is
    // 50, and cell 2 has its middle 125 pixels right of the grid's first cell edge.
    const int step = p.GetCoilWidth() + p.GetLineWidth();
    const int x = p.GetColumnStep().x - 1 + p.GetLineWidth() + cell.x * step + step / 2;
    // Document height down to the middle of the line, less what is scrolled away, gives the height
    // in the image.
    const long y = rung.GetStartPixel() + OffsetToLadderArea(rung) + cell.y * p.GetLadderLineHeight() +
                   p.GetLadderLineHeight() / 2 - TMDIChildProbe::PaintedVerticalOffset(window);
    return TWinPoint(x, static_cast<int>(y));
}

TWinPoint CommentPoint(TMDIChild& window, int rungIndex)
{
    const CRung& rung = *window.GetLadder()->GetRung(static_cast<unsigned short>(rungIndex));
    // Column 1 only supplies an x inside the grid; the y is two pixels below the top of the rung,
    // above its ladder area.
    return TWinPoint(CellPoint(window, rungIndex, TWinPoint(1, 0)).x,
                     static_cast<int>(rung.GetStartPixel() + 2 - TMDIChildProbe::PaintedVerticalOffset(window)));
}

TWinPoint MarginPoint(TMDIChild& window, int rungIndex, int line)
{
    return TWinPoint(2, CellPoint(window, rungIndex, TWinPoint(0, line)).y);
}

void ClickCell(TMDIChild& window, int rungIndex, TWinPoint cell, TShiftState shift)
{
    const TWinPoint at = CellPoint(window, rungIndex, cell);
    TUserInput::ClickAt(*window.ImgLadder, at.x, at.y, shift);
}

void DragCells(TMDIChild& window, int rungIndex, TWinPoint from, TWinPoint to)
{
    // Both ends are worked out before the button goes down, so a scroll during the drag does not
    // move the target.
    const TWinPoint a = CellPoint(window, rungIndex, from);
    const TWinPoint b = CellPoint(window, rungIndex, to);
    TUserInput::MouseDown(*window.ImgLadder, mbLeft, 0, a.x, a.y);
    // Through the cells between, as a hand does.
    TUserInput::MouseMove(*window.ImgLadder, ssLeft, (a.x + b.x) / 2, (a.y + b.y) / 2);
    TUserInput::MouseMove(*window.ImgLadder, ssLeft, b.x, b.y);
    TUserInput::MouseUp(*window.ImgLadder, mbLeft, 0, b.x, b.y);
}

void DoubleClickCell(TMDIChild& window, int rungIndex, TWinPoint cell)
{
    const TWinPoint at = CellPoint(window, rungIndex, cell);
    TUserInput::DoubleClick(*window.ImgLadder, at.x, at.y);
}

// ---- the document ------------------------------------------------------------------------------

std::string DocumentBytes(CLadder& ladder, const std::string& scratchFile)
{
    struct TMarks {
        bool selected, part;
        TWinPoint a, b;
    };
    // One entry per rung, in container order. The marks are read before they are cleared, because
    // clearing overwrites the corners with (-1, -1).
    std::vector<TMarks> marks;
    for (int i = 0; i < ladder.GetItemsInContainer(); ++i) {
        CRung& rung = *ladder.ItemAt(i);
        marks.push_back({rung.IsRungSelected(), rung.IsRungPartSelected(), rung.GetSelectionCorner1(),
                         rung.GetSelectionCorner2()});
        rung.SetIsRungSelected(false);
        rung.SetIsRungPartSelected(false, TWinPoint(-1, -1), TWinPoint(-1, -1));
    }
    const std::string name = ladder.GetFilename();
    const bool dirty = ladder.IsDirty();
    // The cursor the file keeps is the window's, not the program's.
    const unsigned short currentRung = ladder.GetCurrentRungIndex();
    const TWinPoint cursor = ladder.GetCurrentInPos();
    ladder.SetCurrentRung(0);
    ladder.SetCurrentInPos(TWinPoint(0, 0));
    ladder.SetFilename(scratchFile);
    // Read back from the ladder, so that the file opened below goes by the name the ladder holds.
    const std::string writtenName = ladder.GetFilename();
    const bool written = ladder.WriteLadderFile();
    ladder.SetFilename(name);
    // Put back after the write and the renaming, so taking a snapshot does not change whether the
    // document counts as modified.
    ladder.SetDirty(dirty);
    ladder.SetCurrentRung(currentRung);
    ladder.SetCurrentInPos(cursor);
    for (int i = 0; i < ladder.GetItemsInContainer(); ++i) {
        CRung& rung = *ladder.ItemAt(i);
        rung.SetIsRungSelected(marks[static_cast<std::size_t>(i)].selected);
        if (marks[static_cast<std::size_t>(i)].part)
            rung.SetIsRungPartSelected(true, marks[static_cast<std::size_t>(i)].a, marks[static_cast<std::size_t>(i)].b);
    }
    // Checked only once the ladder is restored; EXPECT lets the function go on and return what it
    // could read.
    EXPECT_TRUE(written);
    std::ifstream in(writtenName, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The stamp that ties the file to its symbol file is not the program's: it follows the tags.
    std::string program = bytes.str();
    // The stamp is the last 16 bytes, starting with the eight-letter mark: a file of 100 bytes is
    // cut to 84. The size test comes first because size() - 16 would wrap around on a shorter
    // file.
    if (program.size() >= 16 && program.compare(program.size() - 16, 8, "VNLTPAIR") == 0)
        program.resize(program.size() - 16);
    return program;
}

const CRungElement* ElementAt(CLadder& ladder, int rungIndex, TWinPoint cell)
{
    const CRung* rung = ladder.GetRung(static_cast<unsigned short>(rungIndex));
    return rung ? rung->FindElementAt(cell) : nullptr;
}

} // namespace editor_test
