// A real right click on the ladder of a Norvet document on the Qt backend opens the Norvet popup,
// set to the cell clicked; its picture, with the instruction submenu open, is kept.
#include "app/mdi_frame.h"
#include "editor/ladder_editor.h"
#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"
#include "ladder/element_registry.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "qt_test_fixture.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include <filesystem>

namespace {

class QtLadderPopup : public QtTest {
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

    const std::string folder = (std::filesystem::temp_directory_path() / "varnolt-qt-popup").string();
    TMDIFrame* frame = nullptr;
    TMDIChild* window = nullptr;
};

QAction* ActionNamed(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

TEST_F(QtLadderPopup, ARightClickOpensTheNorvetPopup)
{
    CLadder& ladder = *window->GetLadder();
    ladder.GetRung(0)->SetLadderColumns(6);
    std::unique_ptr<CRungElement> contact = MakeRungElement(1001, TWinPoint(0, 0));
    contact->SetOperand(0, "I0003");
    ladder.SetCurrentInPos(TWinPoint(0, 0));
    ASSERT_TRUE(ladder.AddRungElement(contact.release(), false));
    ladder.RecalculateRungStartPixels();
    window->InvalidateLadder();
    Settle();
    QWidget* image = Widget(window->ImgLadder);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(WaitFor([&] { return image->isVisible(); }));

    QStringList shown;
    QImage picture = Grab(Window(frame));
    QTimer::singleShot(0, [&] {
        QWidget* open = nullptr;
        WaitFor([&] { return (open = QApplication::activePopupWidget()) != nullptr; });
        auto* menu = qobject_cast<QMenu*>(open);
        ASSERT_NE(menu, nullptr);
        Settle();
        for (QAction* a : menu->actions())
            if (a->isVisible())
                shown << a->text();
        // The picture: the window, the popup where it opened, the basic instructions beside it.
        QPainter painter(&picture);
        const QPoint at = Window(frame)->mapFromGlobal(menu->pos());
        painter.drawImage(at, Grab(menu));
        if (QAction* basic = ActionNamed(menu, QStringLiteral("&Basic Instructions")); basic && basic->menu()) {
            QMenu* sub = basic->menu();
            sub->popup(menu->mapToGlobal(menu->actionGeometry(basic).topRight()));
            WaitFor([sub] { return sub->isVisible(); });
            Settle();
            painter.drawImage(Window(frame)->mapFromGlobal(sub->pos()), Grab(sub));
            sub->close();
        }
        painter.end();
        menu->close();
    });
    ClickWidget(image, CellPoint(TWinPoint(0, 0)), Qt::RightButton);
    Settle();

    EXPECT_EQ(window->PopupMenu(), window->PopupNorvet);
    EXPECT_TRUE(shown.contains(QStringLiteral("&Edit coil ...")));   // a contact has an operand
    EXPECT_TRUE(shown.contains(QStringLiteral("&Help on ") +
                               QString::fromStdString(ladder.GetRung(0)->FindElementAt(TWinPoint(0, 0))->GetCoilDescription())));
    for (const char* text : {"&Line", "&Basic Instructions", "&Advanced Instructions", "&Insert", "&Append",
                             "&Delete", "&Split Rung", "&Join Rung", "&Disable Rung"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(text))) << text;
    EXPECT_FALSE(shown.contains(QStringLiteral("&Part Protect")));

    const QString artifacts = qEnvironmentVariable("VARNOLT_ARTIFACTS");
    if (!artifacts.isEmpty()) {
        ASSERT_TRUE(QDir(artifacts).mkpath(QStringLiteral(".")));
        EXPECT_TRUE(picture.save(artifacts + QStringLiteral("/ladder_popup_norvet.png")));
    }
}

} // namespace
