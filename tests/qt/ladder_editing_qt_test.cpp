// Editing a ladder on the Qt backend with real mouse events: the Normally Open button, a click on
// a cell, the contact placed there; the edited window is kept as a screenshot.
#include "app/mdi_frame.h"
#include "editor/ladder_editor.h"
#include "editor/mdi_child.h"
#include "elements/element_edit_dialog.h"
#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"
#include "elements/element_registry.h"
#include "ladder/ladder.h"
#include "platform/ui/application.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "platform/ui/ext_controls.h"
#include "qt_ladder_window_fixture.h"
#include "qt_test_fixture.h"
#include "support/temp_folder.h"
#include "support/editor_views.h"
#include "support/element_dialog_scope.h"

#include <QDir>

#include <filesystem>

namespace {

// Answers the contact dialog at once with an operand, as a user would type it and press OK.
class TTypedOperand : public IElementEditDialog {
public:
    explicit TTypedOperand(std::string operand) : operand_(std::move(operand)) {}
    void SetLadder(CLadder*) override {}
    int Execute(CSymbolTable*, CRungElement* element, uint16_t&) override
    {
        element->SetOperand(0, operand_);
        return edOk;
    }

private:
    std::string operand_;
};

class QtLadderEditing : public QtLadderWindowTest {
};

TEST_F(QtLadderEditing, TheNormallyOpenButtonAndAClickPlaceAContact)
{
    TScopedElementEditDialog contact("TEditCoil", [](TForm*) { return std::make_unique<TTypedOperand>("I0005"); });
    CLadder& ladder = *window->GetLadder();
    ladder.GetRung(0)->SetLadderColumns(6);
    ladder.RecalculateRungStartPixels();
    window->InvalidateLadder();
    Settle();

    TToolButton* button = nullptr;
    for (int i = 0; i < window->BasicInstruction->ButtonCount(); ++i)
        if (window->BasicInstruction->Buttons(i)->Name() == "tb5585")
            button = window->BasicInstruction->Buttons(i);
    ASSERT_NE(button, nullptr);
    QWidget* buttonWidget = Widget(button);
    ASSERT_NE(buttonWidget, nullptr);
    ClickWidget(buttonWidget);
    ASSERT_TRUE(WaitFor([&] { return ChosenTool(*window) == 1001; }));

    QWidget* image = Widget(window->ImgLadder);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(WaitFor([&] { return image->isVisible(); }));
    // The tool's cursor over the ladder is its button's glyph, not a standard shape.
    ASSERT_TRUE(WaitFor([&] { return image->cursor().shape() == Qt::BitmapCursor; }));
    EXPECT_FALSE(image->cursor().pixmap().isNull());
    ClickWidget(image, CellPoint(TWinPoint(2, 0)));
    ASSERT_TRUE(WaitFor([&] { return ladder.GetRung(0)->FindElementAt(TWinPoint(2, 0)) != nullptr; }));
    const CRungElement* placed = ladder.GetRung(0)->FindElementAt(TWinPoint(2, 0));
    EXPECT_EQ(placed->GetCoilType(), 1001);
    EXPECT_EQ(placed->GetOperand(0), "I0005");
    EXPECT_EQ(ChosenTool(*window), 0);
    EXPECT_TRUE(ladder.IsDirty());

    // A drag with the line tool below the contact draws a branch.
    window->SelectTool(5549);
    const QPoint from = CellPoint(TWinPoint(1, 0)), to = CellPoint(TWinPoint(3, 1));
    PressWidget(image, from, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    PressWidget(image, to, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    PressWidget(image, to, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(WaitFor([&] { return ladder.GetRung(0)->FindVerticalLineAt(TWinPoint(3, 0)) != nullptr; }));
    window->SelectTool(5526);
    EXPECT_TRUE(WaitFor([&] { return image->cursor().shape() == Qt::ArrowCursor; }));
    window->SetCursorPosition(0, true, TWinPoint(2, 0));
    window->InvalidateLadder();
    Settle();

    const QString artifacts = qEnvironmentVariable("VARNOLT_ARTIFACTS");
    if (!artifacts.isEmpty()) {
        ASSERT_TRUE(QDir(artifacts).mkpath(QStringLiteral(".")));
        EXPECT_TRUE(Grab(Window(frame)).save(artifacts + QStringLiteral("/ladder_window_edited.png")));
    }
}

// The copy buffer holds its rungs whole: the window they were copied from may be closed on the
// screen before they are pasted into another (the sanitizers judge the reads).
TEST_F(QtLadderEditing, RungsCopiedFromAWindowClosedOnScreenPasteIntoAnother)
{
    CLadder& source = *window->GetLadder();
    std::unique_ptr<CRungElement> contact = MakeRungElement(1001, TWinPoint(0, 0));
    ASSERT_NE(contact, nullptr);
    contact->SetOperand(0, "I0007");
    source.GetRung(0)->AddRungElement(std::move(contact));
    source.RecalculateRungStartPixels();
    window->SelectRung(source.GetRung(0));
    window->CopySelection();
    ASSERT_NE(frame->GetCopyBuffer(), nullptr);

    frame->FileNewExecute();
    Settle();
    ASSERT_EQ(frame->LadderWindowCount(), 2);
    source.SetDirty(false);
    QWidget* closing = Window(window);
    ASSERT_NE(closing, nullptr);
    closing->close();
    window = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        Application()->ProcessReleases();
        return frame->LadderWindowCount() == 1;
    }));

    auto* target = dynamic_cast<TMDIChild*>(frame->LadderWindow(0));
    ASSERT_NE(target, nullptr);
    target->PasteCopyBuffer();
    target->InvalidateLadder();
    Settle();
    CLadder& pasted = *target->GetLadder();
    ASSERT_EQ(pasted.GetItemsInContainer(), 2);
    const CRungElement* copy = pasted.GetRung(0)->FindElementAt(TWinPoint(0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetOperand(0), "I0007");
    EXPECT_EQ(pasted.GetRung(0)->GetRungParameters(), pasted.GetLadderParameters());
    pasted.SetDirty(false);
}

} // namespace
