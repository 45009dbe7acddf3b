/*
 * Starts the main window with the ladder editor installed and builds simple rungs in its
 * documents. SetUp installs the converter and the editor, then a test calls StartWith before it
 * uses Child or the builders, since the windows come from that start. TearDown clears the dirty
 * flags before the base class shuts down.
 */
#include "editor_fixture.h"

#include "conversion/rung_to_mnemonics.h"
#include "editor/ladder_editor.h"
#include "elements/basic/element_factory.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "support/ui_recorder.h"

namespace editor_test {

void FillRung(CLadder& ladder, int rungIndex, const std::vector<TPlaced>& elements)
{
    // As the editor places them: each at the cursor, an output next to the right rail.
    ASSERT_TRUE(ladder.SetCurrentRung(static_cast<unsigned short>(rungIndex)));
    int column = 0;
    for (const TPlaced& placed : elements) {
        std::unique_ptr<CRungElement> e = MakeRungElement(placed.coilType, TWinPoint(column, 0));
        ASSERT_TRUE(e);
        for (std::size_t n = 0; n < placed.operands.size(); ++n)
            e->SetOperand(static_cast<int>(n), placed.operands[n]);
        // Read before the element is moved into the ladder. It sets the next column: after a
        // contact one cell wide at column 0 the next element goes to column 1.
        const int width = e->Size().width;
        ladder.SetCurrentInPos(TWinPoint(column, 0));
        ASSERT_TRUE(ladder.AddRungElement(std::move(e), false));
        column += width;
    }
}

void AddResetLine(CLadder& ladder, int rungIndex, const std::string& operand)
{
    CRung& rung = *ladder.GetRung(static_cast<unsigned short>(rungIndex));
    int column = 0;
    // The last element with more than one input decides. If its second input is at column 3, the
    // contact takes column 0 and lines take 1 and 2; column 0 means none was found, or no room for
    // the contact.
    for (int k = 0; k < rung.GetItemsInContainer(); ++k)
        if (rung[k]->nInputs() > 1)
            column = rung[k]->GetInPos(1).x;
    ASSERT_GT(column, 0);
    std::unique_ptr<CRungElement> contact = MakeRungElement(1001, TWinPoint(0, 1));
    contact->SetOperand(0, operand);
    ASSERT_TRUE(rung.AddRungElement(std::move(contact)));
    for (int x = 1; x < column; ++x)
        ASSERT_TRUE(rung.AddRungElement(MakeRungElement(1016, TWinPoint(x, 1))));
}

void EditorTest::SetUp()
{
    AppTest::SetUp();
    InstallRungConverter();
    InstallLadderEditor();
}

void EditorTest::TearDown()
{
    // Documents a test left modified close without the save question.
    if (frame) {
        for (int i = 0; i < frame->LadderWindowCount(); ++i)
            if (auto* child = dynamic_cast<TMDIChild*>(frame->LadderWindow(i)); child && child->GetLadder())
                child->GetLadder()->SetDirty(false);
    }
    AppTest::TearDown();
    // Cleared last, so the base class still shuts down with the converter in place.
    SetRungConverter(nullptr);
}

TMDIFrame& EditorTest::StartWith(const std::string& defaultPlc)
{
    // Written before Start, so the preference is there when the program starts.
    WriteIni("Preferences", "Default PLC", defaultPlc);
    return Start({}, true);
}

TMDIChild* EditorTest::Child(int index) const
{
    return frame ? dynamic_cast<TMDIChild*>(frame->LadderWindow(index)) : nullptr;
}

void EditorTest::MakeProgram(TMDIChild& window, int rungs)
{
    CLadder& ladder = *window.GetLadder();
    for (int i = 0; i < rungs; ++i) {
        // The document's own first rung serves as rung 0. Three rungs give I0000 to Q0000, I0001
        // to Q0001 and END; addresses repeat after 16 rungs.
        if (i > 0)
            ladder.AppendRung();
        if (i + 1 == rungs)
            FillRung(ladder, i, {{1014, {}}});
        else
            FillRung(ladder, i, {{1001, {FormatText("I%04d", i % 16)}}, {1003, {FormatText("Q%04d", i % 16)}}});
    }
    ladder.SetFilename(folder.File("plant.ldr"));
    ladder.RecalculateRungStartPixels();
    window.SetCursorPosition(0, true, TWinPoint(0, 0));
}

bool EditorTest::OpenThroughFileOpen(TMDIFrame& f, const std::string& name)
{
    const int before = f.LadderWindowCount();
    // Queued before the click, which is what brings up the dialog.
    Recorder().AnswerDialog(TDialogKind::Open, [name](TCommonDialog& d) {
        static_cast<TOpenDialog&>(d).SetFileName(name);
        return true;
    });
    TUserInput::MenuClick(*f.Find<TMenuItem>("CM_FILEOPEN"));
    return f.LadderWindowCount() == before + 1;
}

void EditorTest::CloseLast(TMDIFrame& f)
{
    // Child looks in the fixture's own frame, so f must be that frame and have a window open.
    TMDIChild* w = Child(f.LadderWindowCount() - 1);
    w->GetLadder()->SetDirty(false);
    w->Close();
    Application()->ProcessReleases();
}

} // namespace editor_test
