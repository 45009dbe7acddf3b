#pragma once
// What the editing tests share: scripted stand-ins for the instruction edit dialogs, the pixel
// of a cell as the user clicks it, and the document as the bytes the ladder writer produces.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "elements/element_edit_dialog.h"
#include "platform/graphics/geometry.h"
#include "elements/element_registry.h"
#include "support/element_dialog_scope.h"

class CLadder;
class TMDIChild;

namespace editor_test {

// One answer of a stand-in dialog: OK with these operands (and another instruction when
// coilType is not 0), or Cancel.
struct TDialogAnswer {
    bool ok = true;
    std::vector<std::string> operands;
    int coilType = 0;
    // What the user does while the dialog is up, before answering it (a save, a close).
    std::function<void()> meanwhile{};
};

inline TDialogAnswer Ok(std::vector<std::string> operands, int coilType = 0)
{
    TDialogAnswer answer;
    answer.operands = std::move(operands);
    answer.coilType = coilType;
    return answer;
}

inline TDialogAnswer Cancel()
{
    TDialogAnswer answer;
    answer.ok = false;
    return answer;
}

// Stands in for the dialogs of those names and takes its answers in order; a run without an
// answer fails the test and cancels. The real dialogs are back when it goes.
class TStandInDialogs {
public:
    explicit TStandInDialogs(std::vector<std::string> names);
    ~TStandInDialogs();
    TStandInDialogs& Answer(TDialogAnswer answer);
    int Runs() const { return runs_; }
    int Pending() const { return static_cast<int>(answers_.size()); }
    // The coil types the dialog was opened for, in order.
    const std::vector<int>& Opened() const { return opened_; }

private:
    friend class TStandInDialog;
    std::vector<std::unique_ptr<TScopedElementEditDialog>> scopes_;
    std::deque<TDialogAnswer> answers_;
    std::vector<int> opened_;
    int runs_ = 0;
};

// A Norvet plant of three rungs, six columns wide:
//   rung 0, two lines: NO I0000 (0,0), NC I0001 (1,0), lines to OUT Q0000 (5,0); NO I0002 (0,1)
//   rung 1, three lines: NO M0000 (0,0), lines to OUT Q0001 (5,0); a vertical line at (1,1)
//   joining lines 1 and 2; NO M0001 (0,2)
//   rung 2: END
void BuildPlant(TMDIChild& window, const std::string& fileName);

// A Norvet document window holding the plant, saved as "plant.ldr" in the test's folder.
class PlantTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        StartWith("Norvet");
        BuildPlant(W(), folder.File("plant.ldr"));
    }
    TMDIChild& W() { return *Child(0); }
    CLadder& L() { return *W().GetLadder(); }
};

// Chooses a palette tool as its tool-bar button does (by the palette action's name).
void ChooseTool(TMDIChild& window, const std::string& actionName);

// The image point at the middle of a cell of a rung, as the view is scrolled now.
TWinPoint CellPoint(TMDIChild& window, int rungIndex, TWinPoint cell);
// The image point on a rung's comment line and left of the grid.
TWinPoint CommentPoint(TMDIChild& window, int rungIndex);
TWinPoint MarginPoint(TMDIChild& window, int rungIndex, int line);

void ClickCell(TMDIChild& window, int rungIndex, TWinPoint cell, TShiftState shift = 0);
void DragCells(TMDIChild& window, int rungIndex, TWinPoint from, TWinPoint to);
void DoubleClickCell(TMDIChild& window, int rungIndex, TWinPoint cell);

// The document as the ladder writer writes it, without the window's selection marks and cursor and
// without the stamp of the save that ties it to its symbol file.
// The snapshot is written to the scratch file.
std::string DocumentBytes(CLadder& ladder, const std::string& scratchFile);

// The element whose input cell is the cell, or null.
const CRungElement* ElementAt(CLadder& ladder, int rungIndex, TWinPoint cell);

} // namespace editor_test
