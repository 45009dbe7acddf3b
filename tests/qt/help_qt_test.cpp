// Help on the real windows with no browser installed: F1 and the popup's Help on the instruction
// at the cursor, an instruction dialog's Help button, the Help menu's Contents and the "?" tool
// button each show the page the build wrote beside the program, at the place asked for, in the
// program's own help window; nothing is started outside the test's folder.
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "families/plc_factory.h"
#include "platform/qt/qt_help_window.h"
#include "platform/qt/qt_support.h"
#include "platform/ui/actions.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/help_launch.h"
#include "plc/plc.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "qt_backend_test_hooks.h"
#include "support/source_paths.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>

#include <cstdlib>

namespace {

class QtHelp : public QtLadderWindowTest {
protected:
    static constexpr unsigned kTimCoilType = 1019;
    void SetUp() override
    {
        // No opener, browser or viewer can be found: the test's own empty folder is the whole PATH.
        if (const char* path = std::getenv("PATH"))
            savedPath_ = path;
        setenv("PATH", emptyBin_.Path().c_str(), 1);
        QtLadderWindowTest::SetUp();
        savedProgram_ = SetProgramPath(HelpFolder() + "/varnolt");
        launchesBefore_ = TestLauncher().LastLaunch();
    }
    void TearDown() override
    {
        // Nothing was started while the test ran.
        EXPECT_EQ(TestLauncher().LastLaunch(), launchesBefore_);
        CloseQtHelpWindow(true);
        SetProgramPath(savedProgram_);
        QtLadderWindowTest::TearDown();
        setenv("PATH", savedPath_.c_str(), 1);
    }

    static TQtHelpWindow* Help() { return QtHelpWindow(false); }

    // The page and anchor the help window shows; the anchor's place is in sight.
    std::pair<std::string, std::string> Shown()
    {
        TQtHelpWindow* help = Help();
        EXPECT_NE(help, nullptr);
        if (help == nullptr)
            return {};
        EXPECT_TRUE(WaitFor([&] { return help->isVisible(); }));
        Settle();
        const std::string anchor = HelpAnchor(*help).toStdString();
        if (!anchor.empty()) {
            EXPECT_TRUE(AnchorInSight(*HelpBrowser(*help), HelpAnchor(*help))) << anchor;
        }
        const QString document = HelpDocument(*help);
        return {document.mid(document.lastIndexOf(QLatin1Char('/')) + 1).toStdString(), anchor};
    }

    // Whether the heading at the anchor lies within the browser's view: the last text that carries
    // the anchor's name (a page names a section before its heading too).
    static bool AnchorInSight(QTextBrowser& browser, const QString& anchor)
    {
        const QTextDocument* document = browser.document();
        bool inSight = false;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (!it.fragment().charFormat().anchorNames().contains(anchor))
                    continue;
                const QRectF place = document->documentLayout()->blockBoundingRect(block);
                const int top = browser.verticalScrollBar()->value();
                inSight = place.top() >= top - 1 && place.top() < top + browser.viewport()->height();
                break;
            }
        }
        return inSight;
    }

    // The instruction entry an anchor of the page leads to (its own anchor for an instruction).
    static std::string EntryAt(const std::string& page, const std::string& anchor)
    {
        const std::string html = TTempFolder::Read(HelpFolder() + "/" + page);
        const auto at = html.find("id=\"" + anchor + "\"");
        const auto section = at == std::string::npos ? at : html.rfind("<section class=\"instr\" id=\"", at);
        if (section == std::string::npos || html.find("</section>", section) < at)
            return {};
        const auto from = section + 27;
        return html.substr(from, html.find('"', from) - from);
    }

    CRungElement* Place(int coilType, TWinPoint at)
    {
        CLadder& ladder = *window->GetLadder();
        std::unique_ptr<CRungElement> element = MakeRungElement(coilType, at);
        CRungElement* placed = element.get();
        ladder.SetCurrentInPos(at);
        EXPECT_TRUE(ladder.AddRungElement(std::move(element), false));
        ladder.RecalculateRungStartPixels();
        window->InvalidateLadder();
        Settle();
        return placed;
    }

    // The program's PLC becomes this model (as PLC Selection would make it).
    void UseModel(const std::string& name)
    {
        window->GetLadder()->SetPlc(CreatePlcByName(name));
    }

    const TTempFolder emptyBin_;
    std::string savedPath_;
    std::string savedProgram_;
    std::vector<std::string> launchesBefore_;
};

TEST_F(QtHelp, F1ThePopupContentsAndTheToolButtonShowThePageInTheHelpWindow)
{
    const int context = window->GetPlc()->GetHelpId(1019);
    Place(1019, TWinPoint(0, 0));
    QWidget* image = Widget(window->ImgLadder);
    ASSERT_TRUE(WaitFor([&] { return image->isVisible(); }));

    ClickWidget(image, CellPoint(TWinPoint(0, 0)));
    KeyInto(image, Qt::Key_F1);
    // The instruction's own entry, where its context leads as well.
    EXPECT_EQ(Shown(), std::make_pair(std::string("norvet.html"), HelpInstructionAnchor("TIM")));
    EXPECT_EQ(EntryAt("norvet.html", HelpTopicAnchor(context)), HelpInstructionAnchor("TIM"));
    TQtHelpWindow* first = Help();
    // Placed over the main window, whole on the screen.
    const QRect over = Window(frame)->frameGeometry();
    EXPECT_TRUE(over.contains(first->frameGeometry().center())) << first->frameGeometry().x();
    EXPECT_TRUE(first->screen()->availableGeometry().contains(first->geometry()))
        << first->geometry().x() << "," << first->geometry().y() << " " << first->width() << "x" << first->height()
        << " in " << first->screen()->availableGeometry().width() << "x" << first->screen()->availableGeometry().height();

    // The right-click menu's Help on the instruction, into the same window.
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
    ClickWidget(image, CellPoint(TWinPoint(0, 0)), Qt::RightButton);
    Settle();
    EXPECT_EQ(Shown(), std::make_pair(std::string("norvet.html"), HelpInstructionAnchor("TIM")));
    EXPECT_EQ(Help(), first);

    // An empty cell: the family page's contents; its links lead on within the window, and Back
    // and Forward walk what was shown.
    ClickWidget(image, CellPoint(TWinPoint(3, 0)));
    KeyInto(image, Qt::Key_F1);
    EXPECT_EQ(Shown(), std::make_pair(std::string("norvet.html"), std::string("contents")));
    // The first link of the page (to the overview), taken by the keyboard.
    KeyInto(HelpBrowser(*first), Qt::Key_Tab);
    KeyInto(HelpBrowser(*first), Qt::Key_Return);
    EXPECT_EQ(Shown(), std::make_pair(std::string("DravonJ.html"), std::string("contents")));
    ClickWidget(first->findChild<QPushButton*>(QStringLiteral("CmdBack")));
    EXPECT_EQ(Shown().first, "norvet.html");
    ClickWidget(first->findChild<QPushButton*>(QStringLiteral("CmdForward")));
    EXPECT_EQ(Shown().first, "DravonJ.html");
    SaveScreenshot(first, "THelpWindow_DravonJ", "help");

    // Escape closes it; the "?" tool button shows the active program's page again.
    KeyInto(HelpBrowser(*first), Qt::Key_Escape);
    EXPECT_FALSE(first->isVisible());
    QWidget* questionMark = nullptr;
    const std::function<void(TComponent*)> find = [&](TComponent* owner) {
        for (int i = 0; i < owner->ComponentCount(); ++i) {
            TComponent* c = owner->Components(i);
            auto* button = dynamic_cast<TToolButton*>(c);
            if (button && button->Action() && button->Action()->Name() == "HelpContents" && Widget(button) &&
                Widget(button)->isVisible())
                questionMark = Widget(button);
            find(c);
        }
    };
    find(frame);
    ASSERT_NE(questionMark, nullptr);
    ClickWidget(questionMark);
    EXPECT_EQ(Shown(), std::make_pair(std::string("norvet.html"), std::string("contents")));
    EXPECT_EQ(Help(), first);
    SaveScreenshot(first, "THelpWindow_norvet", "help");
    // Its close box closes it.
    first->close();
    EXPECT_FALSE(first->isVisible());

    // Help > Contents with no program open: the main page.
    window->GetLadder()->SetDirty(false);
    window->Close();
    ASSERT_TRUE(WaitFor([&] { return frame->LadderWindowCount() == 0; }));
    window = nullptr;
    auto* main = qobject_cast<QMainWindow*>(Window(frame));
    ASSERT_TRUE(RwClickMenu(main, {QStringLiteral("Help1"), QStringLiteral("CM_HELPCONTENTS")}));
    EXPECT_EQ(Shown(), std::make_pair(std::string("DravonJ.html"), std::string("contents")));

    // Still with no program: the upload's choice of the connected PLC has its topic too.
    std::pair<std::string, std::string> choice;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr || !dialog->isVisible())
            return;
        watch.stop();
        if (QPushButton* helpButton = dialog->findChild<QPushButton*>(QStringLiteral("CmdHelp"))) {
            ClickWidget(helpButton);
            choice = Shown();
        }
        if (QPushButton* cancel = dialog->findChild<QPushButton*>(QStringLiteral("CmdCancel")))
            ClickWidget(cancel);
        else
            KeyInto(dialog, Qt::Key_Escape);
    });
    watch.start(20);
    ASSERT_TRUE(RwClickMenu(main, {QStringLiteral("Online1"), QStringLiteral("IDM_FILEUPLOAD")}));
    Settle();
    watch.stop();
    EXPECT_EQ(choice, std::make_pair(std::string("DravonJ.html"), HelpTopicAnchor(148)));
}

// F1 and the dialog's Help open the instruction's own entry of the family's page, also where the
// instruction's class answers a number the family's help lays out for another instruction.
TEST_F(QtHelp, F1AndTheDialogsHelpButtonOpenTheInstructionsOwnEntry)
{
    UseModel("Lumivex");
    // ROOT's class answers the context of ADD on this page.
    const TWinPoint root = Place(1105, TWinPoint(0, 0))->GetInPos();
    QWidget* image = Widget(window->ImgLadder);
    ASSERT_TRUE(WaitFor([&] { return image->isVisible(); }));

    ClickWidget(image, CellPoint(root));
    KeyInto(image, Qt::Key_F1);
    const auto rootShown = Shown();
    EXPECT_EQ(rootShown.first, "Lumivex.html");
    EXPECT_EQ(EntryAt(rootShown.first, rootShown.second), HelpInstructionAnchor("ROOT")) << rootShown.second;

    // In its place a CVXTY: its class answers the context of XYFS on this page.
    const TWinPoint convert = Place(1135, TWinPoint(0, 0))->GetInPos();
    // The dialog opened by a double click: its Help button shows the entry beside the dialog,
    // usable while the dialog is open, and the help window stays when the dialog is cancelled.
    bool helped = false, usable = false;
    std::pair<std::string, std::string> cvxty;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = nullptr;
        WaitFor([&] { return (dialog = QApplication::activeModalWidget()) != nullptr && dialog->isVisible(); });
        ASSERT_NE(dialog, nullptr);
        QPushButton* helpButton = dialog->findChild<QPushButton*>(QStringLiteral("CmdHelp"));
        QPushButton* cancel = dialog->findChild<QPushButton*>(QStringLiteral("CmdCancel"));
        ASSERT_NE(helpButton, nullptr);
        ASSERT_NE(cancel, nullptr);
        ClickWidget(helpButton);
        helped = Help() != nullptr && Help()->isVisible();
        if (helped) {
            cvxty = Shown();
            // A modal window leaves only its own windows usable.
            usable = Help()->parentWidget() == dialog;
            SaveScreenshot(Help(), "THelpWindow_Lumivex_CVXTY", "help");
        }
        ClickWidget(cancel);
    });
    const QPoint at = CellPoint(convert);
    PressWidget(image, at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    PressWidget(image, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    PressWidget(image, at, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    PressWidget(image, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    Settle();
    ASSERT_TRUE(helped);
    EXPECT_EQ(cvxty.first, "Lumivex.html");
    EXPECT_EQ(EntryAt(cvxty.first, cvxty.second), HelpInstructionAnchor("CVXTY")) << cvxty.second;
    EXPECT_TRUE(usable);
    // The dialog is gone; the help window stays, on its own.
    ASSERT_NE(Help(), nullptr);
    EXPECT_TRUE(Help()->isVisible());
    EXPECT_EQ(Help()->parentWidget(), nullptr);

    // An instruction that shares its help context with another one on the page (TIM with TML,
    // which holds the context's place) opens its own entry all the same.
    UseModel("Dravon");
    ASSERT_EQ(window->GetPlc()->GetHelpId(kTimCoilType), window->GetPlc()->GetHelpId(window->GetPlc()->CoilIdFromCoilName("TML")));
    const TWinPoint timer = Place(kTimCoilType, TWinPoint(0, 0))->GetInPos();
    ClickWidget(image, CellPoint(timer));
    KeyInto(image, Qt::Key_F1);
    const auto timShown = Shown();
    EXPECT_EQ(timShown.first, "Dravon.html");
    EXPECT_EQ(EntryAt(timShown.first, timShown.second), HelpInstructionAnchor("TIM")) << timShown.second;

    // An instruction without a help context of its own opens its entry by its name.
    UseModel("Jorvan (QXC)");
    ASSERT_EQ(window->GetPlc()->GetHelpId(1210), 0);
    const TWinPoint bottom = Place(1210, TWinPoint(0, 0))->GetInPos();
    ClickWidget(image, CellPoint(bottom));
    KeyInto(image, Qt::Key_F1);
    EXPECT_EQ(Shown(), std::make_pair(std::string("JorvanC.html"), HelpInstructionAnchor("DFLBM")));
}

// Where the page is missing the user is told which page and where it was looked for.
TEST_F(QtHelp, AMissingPageIsNamedWithTheFolderItWasLookedFor)
{
    const TTempFolder empty;
    SetProgramPath(empty.File("varnolt"));
    QString told;
    QTimer::singleShot(0, [&] {
        QWidget* box = nullptr;
        WaitFor([&] { return (box = QApplication::activeModalWidget()) != nullptr && box->isVisible(); });
        if (auto* message = qobject_cast<QMessageBox*>(box)) {
            told = message->text();
            KeyInto(message, Qt::Key_Escape);
        }
    });
    QWidget* image = Widget(window->ImgLadder);
    ASSERT_TRUE(WaitFor([&] { return image->isVisible(); }));
    KeyInto(image, Qt::Key_F1);
    Settle();
    EXPECT_TRUE(told.contains(QStringLiteral("norvet.html"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromStdString(empty.Path()))) << told.toStdString();
    EXPECT_TRUE(Help() == nullptr || !Help()->isVisible());
}

} // namespace
