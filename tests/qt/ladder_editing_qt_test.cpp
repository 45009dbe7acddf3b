// Editing a ladder on the Qt backend with real mouse events: the Normally Open button, a click on
// a cell, the contact placed there; the edited window is kept as a screenshot.
#include "app/mdi_frame.h"
#include "editor/ladder_editor.h"
#include "editor/mdi_child.h"
#include "elements/element_edit_dialog.h"
#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "platform/ui/ext_controls.h"
#include "qt_test_fixture.h"
#include "support/temp_folder.h"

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

class QtLadderEditing : public QtTest {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder);
        SetIniFileNameOverride(folder + "/Varnolt.ini");
        IniWriteString(folder + "/Varnolt.ini", "Preferences", "Default PLC", "Norvet");
        InstallLadderEditor();
        TFrameOptions options;
        options.arguments = {"varnolt"};
        options.showSplash = false;
        frame = Application()->CreateForm<TMDIFrame>(options);
        frame->SetBounds(0, 0, 1000, 700);
        frame->Show();
        Settle();
        frame->FormActivate();
        Settle();
        ASSERT_EQ(frame->LadderWindowCount(), 1);
        window = dynamic_cast<TMDIChild*>(frame->LadderWindow(0));
        ASSERT_NE(window, nullptr);
    }

    void TearDown() override
    {
        if (frame) {
            if (window && window->GetLadder())
                window->GetLadder()->SetDirty(false);
            frame->Close();
            while (frame->LadderWindowCount() > 0)
                TComponent::Free(frame->LadderWindow(0)->Form());
            TComponent::Free(frame);
        }
        SetLadderWindowMaker({});
        Application()->ResetState();
        SetIniFileNameOverride("");
        std::filesystem::remove_all(folder);
        QtTest::TearDown();
    }

    // The image point at the middle of a cell of rung 0.
    QPoint CellPoint(TWinPoint cell) const
    {
        const CLadder& ladder = *window->GetLadder();
        const CRungParameters& p = *ladder.GetLadderParameters();
        const CRung& rung = *ladder.GetRung(0);
        const int step = p.GetCoilWidth() + p.GetLineWidth();
        const int x = p.GetColumnStep().x - 1 + p.GetLineWidth() + cell.x * step + step / 2;
        const int y = static_cast<int>(rung.GetStartPixel()) + OffsetToLadderArea(rung) +
                      cell.y * p.GetLadderLineHeight() + p.GetLadderLineHeight() / 2;
        return QPoint(x, y);
    }

    const TTempFolder temp_;
    const std::string folder = temp_.Path();
    TMDIFrame* frame = nullptr;
    TMDIChild* window = nullptr;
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
    ASSERT_TRUE(WaitFor([&] { return window->CurrentTool() == 1001; }));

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
    EXPECT_EQ(window->CurrentTool(), 0);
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

} // namespace
