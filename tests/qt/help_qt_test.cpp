// Help on the real windows opens the help page the build wrote beside the program, at a place
// that exists: F1 and the popup's Help on the instruction at the cursor, the Help menu's Contents.
#include "elements/rung_element.h"
#include "ladder/element_registry.h"
#include "platform/ui/help_launch.h"
#include "plc/plc.h"
#include "qt_ladder_window_fixture.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

class QtHelp : public QtLadderWindowTest {
protected:
    void SetUp() override
    {
        QtLadderWindowTest::SetUp();
        savedProgram_ = GetProgramPath();
        SetProgramPath(std::string(VARNOLT_HELP_DIR) + "/varnolt");
        Backend().SetLauncher("true");
    }
    void TearDown() override
    {
        Backend().SetLauncher("xdg-open");
        SetProgramPath(savedProgram_);
        QtLadderWindowTest::TearDown();
    }

    // The page and the anchor of the last launch, which must exist.
    std::pair<std::string, std::string> Opened()
    {
        const auto& launch = Backend().LastLaunch();
        EXPECT_EQ(launch.size(), 2u);
        if (launch.size() != 2u)
            return {};
        const std::string url = launch[1];
        const auto hash = url.find('#');
        EXPECT_EQ(url.rfind("file://", 0), 0u) << url;
        const std::string page = url.substr(7, hash == std::string::npos ? std::string::npos : hash - 7);
        const std::string anchor = hash == std::string::npos ? std::string() : url.substr(hash + 1);
        EXPECT_TRUE(HelpDocumentHasAnchor(page, anchor)) << url;
        return {page.substr(page.find_last_of('/') + 1), anchor};
    }

    std::string savedProgram_;
};

TEST_F(QtHelp, F1AndThePopupOpenTheInstructionsPlaceAndContentsTheMainPage)
{
    CLadder& ladder = *window->GetLadder();
    std::unique_ptr<CRungElement> timer = MakeRungElement(1019, TWinPoint(0, 0));
    const int context = timer->GetHelpId();
    ladder.SetCurrentInPos(TWinPoint(0, 0));
    ASSERT_TRUE(ladder.AddRungElement(timer.release(), false));
    ladder.RecalculateRungStartPixels();
    window->InvalidateLadder();
    Settle();
    QWidget* image = Widget(window->ImgLadder);
    ASSERT_TRUE(WaitFor([&] { return image->isVisible(); }));

    ClickWidget(image, CellPoint(TWinPoint(0, 0)));
    KeyInto(image, Qt::Key_F1);
    EXPECT_EQ(Opened(), std::make_pair(std::string("norvet.html"), HelpTopicAnchor(context)));

    // The right-click menu's Help on the instruction.
    QTimer::singleShot(0, [&] {
        QMenu* menu = nullptr;
        WaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; });
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) {
            if (a->isVisible() && a->text().startsWith(QStringLiteral("&Help on "))) {
                menu->close();
                a->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no Help entry";
        menu->close();
    });
    Backend().SetLauncher("true");
    ClickWidget(image, CellPoint(TWinPoint(0, 0)), Qt::RightButton);
    Settle();
    EXPECT_EQ(Opened(), std::make_pair(std::string("norvet.html"), HelpTopicAnchor(context)));

    // An empty cell: the family page's contents.
    ClickWidget(image, CellPoint(TWinPoint(3, 0)));
    KeyInto(image, Qt::Key_F1);
    EXPECT_EQ(Opened(), std::make_pair(std::string("norvet.html"), std::string("contents")));

    // Help > Contents with the window closed: the main page.
    ladder.SetDirty(false);
    window->Close();
    ASSERT_TRUE(WaitFor([&] { return frame->LadderWindowCount() == 0; }));
    window = nullptr;
    auto* main = qobject_cast<QMainWindow*>(Window(frame));
    ASSERT_NE(main, nullptr);
    QAction* contents = nullptr;
    QMenuBar* bar = main->menuBar();
    for (QAction* top : bar->actions()) {
        if (!top->menu() || top->text() != QStringLiteral("&Help"))
            continue;
        // The entries are made when the menu opens, as the user opens it.
        top->menu()->popup(bar->mapToGlobal(bar->actionGeometry(top).bottomLeft()));
        WaitFor([top] { return top->menu()->isVisible(); });
        for (QAction* a : top->menu()->actions())
            if (a->text() == QStringLiteral("&Contents"))
                contents = a;
        top->menu()->close();
    }
    ASSERT_NE(contents, nullptr);
    contents->trigger();
    Settle();
    EXPECT_EQ(Opened(), std::make_pair(std::string("DravonJ.html"), std::string("contents")));
}

} // namespace
