#pragma once
// The main window with the ladder editor installed, on the headless backend, and small builders
// of Norvet rungs from the real element classes.
#include <memory>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "editor/mdi_child.h"

class CLadder;

namespace editor_test {

struct TPlaced {
    int coilType;
    std::vector<std::string> operands;
};

// Places the elements into a rung of the document from its left rail on, an output next to the
// right rail with lines up to it.
void FillRung(CLadder& ladder, int rungIndex, const std::vector<TPlaced>& elements);
// The reset input of the counter on line 0 of the rung: a contact and lines on line 1 up to the
// counter's second input.
void AddResetLine(CLadder& ladder, int rungIndex, const std::string& operand);

class EditorTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The main window after its first activation (which makes "ladder01.ldr"), with the default
    // PLC given.
    TMDIFrame& StartWith(const std::string& defaultPlc);
    TMDIChild* Child(int index) const;
    // A Norvet program of `rungs` rungs: a contact and an output each, the last one END.
    void MakeProgram(TMDIChild& window, int rungs);
    // File Open as the user does it: the menu item, the file chosen in the open dialog; true when
    // a new window shows it.
    bool OpenThroughFileOpen(TMDIFrame& f, const std::string& name);
    // Closes the last ladder window without the save question.
    void CloseLast(TMDIFrame& f);
};

} // namespace editor_test
