#include "editor_fixture.h"

#include "conversion/rung_to_mnemonics.h"
#include "editor/ladder_editor.h"
#include "elements/basic/element_factory.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"

namespace editor_test {

void FillRung(CRung& rung, const std::vector<TPlaced>& elements)
{
    const int railColumn = rung.GetLadderColumns();
    int column = 0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        std::unique_ptr<CRungElement> e = MakeRungElement(elements[i].coilType, TWinPoint(0, 0));
        ASSERT_TRUE(e);
        const int width = e->Size().width;
        const int at = i + 1 == elements.size() && e->ShouldPlaceNextToRPR() ? railColumn - width : column;
        for (; column < at; ++column)
            rung.AddRungElement(MakeRungElement(1016, TWinPoint(column, 0)));
        e->SetInPos(TWinPoint(at, 0));
        for (std::size_t n = 0; n < elements[i].operands.size(); ++n)
            e->SetOperand(static_cast<int>(n), elements[i].operands[n]);
        ASSERT_TRUE(rung.AddRungElement(std::move(e)));
        column = at + width;
    }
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
    SetRungConverter(nullptr);
}

TMDIFrame& EditorTest::StartWith(const std::string& defaultPlc)
{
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
        if (i > 0)
            ladder.AppendRung();
        CRung& rung = *ladder.GetRung(static_cast<unsigned short>(i));
        if (i + 1 == rungs)
            FillRung(rung, {{1014, {}}});
        else
            FillRung(rung, {{1001, {FormatText("I%04d", i % 16)}}, {1003, {FormatText("Q%04d", i % 16)}}});
    }
    ladder.SetFilename(folder.File("plant.ldr"));
    ladder.RecalculateRungStartPixels();
    window.SetCursorPosition(0, true, TWinPoint(0, 0));
}

} // namespace editor_test
