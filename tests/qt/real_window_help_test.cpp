// Help asked from a box or a dialog, on the real windows under a window manager: the help window
// opens beside the window it was asked from (both can be read at once), whole on the screen, with
// the topic's heading at the top of its view.
#include "app/mdi_frame.h"
#include "app/message_form.h"
#include "editor/mdi_child.h"
#include "ladder/ladder.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "platform/qt/qt_help_window.h"
#include "platform/serial/serial_port.h"
#include "platform/system/paths.h"
#include "platform/ui/ext_controls.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "sim/norvet_sim_line.h"
#include "sim/pty_line.h"
#include "sim/pty_pair.h"
#include "qt_backend_test_hooks.h"
#include "support/editor_views.h"
#include "support/source_paths.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <fstream>

namespace {

class QtRealWindowHelp : public QtLadderWindowTest {
protected:
    void SetUp() override
    {
        // No opener, browser or viewer can be found: the test's own empty folder is the whole PATH.
        if (const char* path = std::getenv("PATH"))
            savedPath_ = path;
        setenv("PATH", emptyBin_.Path().c_str(), 1);
        QtLadderWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        savedProgram_ = SetProgramPath(HelpFolder() + "/varnolt");
        previousScale_ = PseudoTerminalClockScale();
        SetPseudoTerminalClockScale(0.02);
        CLadder& ladder = *window->GetLadder();
        ladder.SetFilename(folder + "/plant.ldr");
        const CByteArray image = NorvetSimImage(1, 7);
        std::ofstream(folder + "/plant.COD", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        // It holds that code, as a window opened on the code file does.
        ladder.SetCodeRead(folder + "/plant.COD", image);
        ladder.SetNeedsRecompiling(false);
        ladder.SetDirty(false);
    }
    void TearDown() override
    {
        CloseQtHelpWindow(true);
        SetPseudoTerminalClockScale(previousScale_);
        SetProgramPath(savedProgram_);
        QtLadderWindowTest::TearDown();
        setenv("PATH", savedPath_.c_str(), 1);
    }

    // Where the heading at the anchor lies in the help window's view, in the view's own
    // coordinates (null when the page has no such anchor). The heading is the last text that
    // carries the anchor's name: the page names a section before its heading too.
    static QRect HeadingInView(QTextBrowser& browser, const QString& anchor)
    {
        const QTextDocument* document = browser.document();
        QRect found;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (!it.fragment().charFormat().anchorNames().contains(anchor))
                    continue;
                const QRectF place = document->documentLayout()->blockBoundingRect(block);
                found = place.toAlignedRect().translated(0, -browser.verticalScrollBar()->value());
                break;
            }
        }
        return found;
    }

    // Checks the help window against the window it was asked from; its picture is kept.
    void ExpectBesideWithTheTopicOnTop(QWidget* asked, const std::string& picture)
    {
        TQtHelpWindow* help = QtHelpWindow(false);
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(RwEventually([&] { return help->isVisible(); }));
        // Both where the screen shows them, once the window manager has placed and framed them.
        const QRect screen = help->screen()->availableGeometry();
        QRect from, at;
        int room = 0;
        const auto placed = [&] {
            from = RwServerFrame(asked);
            at = RwServerFrame(help);
            room = std::max(from.left() - screen.left(), screen.right() - from.right());
            return screen.contains(at) && (room < 400 || !at.intersects(from));
        };
        RwEventually([&] { return RwDesktopSettled() && placed(); });
        Settle();
        placed();
        EXPECT_TRUE(screen.contains(at)) << picture;
        // Beside it where the screen has room for a help window on either side (an offscreen
        // screen of 800 by 600 has none beside a box in its middle).
        if (room >= 400) {
            EXPECT_FALSE(at.intersects(from))
                << picture << ": help at " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
                << ", asked from " << from.x() << "," << from.y() << " " << from.width() << "x" << from.height();
        }
        const QRect heading = HeadingInView(*HelpBrowser(*help), HelpAnchor(*help));
        ASSERT_FALSE(heading.isNull()) << picture << ": " << HelpAnchor(*help).toStdString();
        // The whole heading shows, first in the view: nothing of the topic before it.
        EXPECT_GE(heading.top(), 0) << picture;
        EXPECT_LE(heading.top(), 2) << picture;
        QtTest::SaveScreenshot(help, picture, "help");
    }

    const TTempFolder emptyBin_;
    std::string savedPath_;
    std::string savedProgram_;
    double previousScale_ = 1.0;
};

TEST_F(QtRealWindowHelp, TheFailureBoxsHelpOpensBesideItAtTheTopic)
{
    // The PLC does not answer; the box that says so has a Help button.
    TPtyPair pty;
    frame->GetPortNetwork(0)->GetCommunicationData().SetDevice(pty.DevicePath());
    const TPictureMessageService messages;
    bool helped = false, answered = false;
    TRwModalScript script;
    script.Then([](QWidget* dialog) {
        TRwModalScript::PressButton(dialog, "Download");
        // The download runs on the line; once its box has been answered, the dialog goes.
        EXPECT_TRUE(RwTransferOver(dialog, "Download"));
        if (dialog->isVisible())
            TRwModalScript::PressButton(dialog, "Close");
    });
    // The window of a long wait may come first: it goes by itself when the wait ends.
    script.ThenIn("MessageDialog", [&](QWidget* modal) {
        answered = true;
        TRwModalScript::PressButton(modal, "Help");
        helped = QtHelpWindow(false) != nullptr && QtHelpWindow(false)->isVisible();
        if (helped)
            ExpectBesideWithTheTopicOnTop(modal, "THelpWindow_beside_failure_box");
        TRwModalScript::PressButton(modal, "OK");
    });
    ASSERT_TRUE(RwClickMenu(qobject_cast<QMainWindow*>(Window(frame)), {"O1", "MenuDownload1"}));
    ASSERT_TRUE(RwEventually([&] { return answered && QApplication::activeModalWidget() == nullptr; }));
    Settle();
    EXPECT_TRUE(helped);
    EXPECT_TRUE(script.Unexpected().empty());
}

TEST_F(QtRealWindowHelp, AnInstructionDialogsHelpOpensBesideIt)
{
    // The Output dialog, opened from its tool button and a click on the first cell.
    QWidget* image = Widget(window->ImgLadder);
    ASSERT_TRUE(RwEventually([&] { return image->isVisible(); }));
    TToolButton* button = nullptr;
    for (int i = 0; i < window->BasicInstruction->ButtonCount(); ++i)
        if (window->BasicInstruction->Buttons(i)->Name() == "tb5585")
            button = window->BasicInstruction->Buttons(i);
    ASSERT_NE(button, nullptr);
    bool helped = false;
    TRwModalScript script;
    script.Then([&](QWidget* dialog) {
        TRwModalScript::PressButton(dialog, "Help");
        helped = QtHelpWindow(false) != nullptr && QtHelpWindow(false)->isVisible();
        if (helped)
            ExpectBesideWithTheTopicOnTop(dialog, "THelpWindow_beside_dialog");
        TRwModalScript::PressButton(dialog, "Cancel");
    });
    ClickWidget(Widget(button));
    ASSERT_TRUE(RwEventually([&] { return ChosenTool(*window) != 0; }));
    ClickWidget(image, CellPoint(TWinPoint(0, 0)));
    ASSERT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
    Settle();
    EXPECT_TRUE(helped);
    EXPECT_TRUE(script.Unexpected().empty());
}

// The operand rows an instruction's entry lists on the page the help window shows, and whether
// it says the dialog adds more.
std::pair<std::vector<std::string>, bool> ListedOperands(const QString& page, const std::string& anchor)
{
    const std::string html = TTempFolder::Read(page.toStdString());
    const std::size_t at = html.find("id=\"" + anchor + "\"");
    const std::size_t start = at == std::string::npos ? at : html.rfind("<section", at);
    if (start == std::string::npos)
        return {};
    const std::string entry = html.substr(start, html.find("</section>", start) - start);
    static const std::regex kRow(R"re(<tr class="operand" data-index="\d+"><td>([^<]*)</td>)re");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(entry.begin(), entry.end(), kRow); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return {names, entry.find("further entries") != std::string::npos};
}

TEST_F(QtRealWindowHelp, AnInstructionsEntryListsTheRowsOfItsDialog)
{
    // DGRD from its tool button: its dialog has the rows I, Q and D1.
    QWidget* image = Widget(window->ImgLadder);
    ASSERT_TRUE(RwEventually([&] { return image->isVisible(); }));
    TToolButton* button = nullptr;
    for (TToolBar* bar : {window->BasicInstruction, window->AdvancedInstruction})
        for (int i = 0; i < bar->ButtonCount(); ++i)
            if (bar->Buttons(i)->Caption() == "DGRD")
                button = bar->Buttons(i);
    ASSERT_NE(button, nullptr);
    std::vector<std::string> rows;
    std::pair<std::vector<std::string>, bool> listed;
    TRwModalScript script;
    script.Then([&](QWidget* dialog) {
        for (QLabel* label : dialog->findChildren<QLabel*>())
            for (const char* row : {"I", "Q", "D1"})
                if (label->isVisible() && label->text() == QLatin1String(row))
                    rows.push_back(row);
        TRwModalScript::PressButton(dialog, "Help");
        if (TQtHelpWindow* help = QtHelpWindow(false); help != nullptr && help->isVisible()) {
            listed = ListedOperands(HelpDocument(*help), HelpAnchor(*help).toStdString());
            QtTest::SaveScreenshot(help, "THelpWindow_DGRD", "help");
        }
        TRwModalScript::PressButton(dialog, "Cancel");
    });
    ClickWidget(Widget(button));
    ASSERT_TRUE(RwEventually([&] { return ChosenTool(*window) != 0; }));
    ClickWidget(image, CellPoint(TWinPoint(0, 0)));
    ASSERT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
    Settle();
    std::sort(rows.begin(), rows.end());
    ASSERT_EQ(rows, (std::vector<std::string>{"D1", "I", "Q"}));
    // Every row of the dialog, in its order, and no promise of rows labelled as the last one.
    EXPECT_EQ(listed.first, (std::vector<std::string>{"Data format", "I", "Q", "D1"}));
    EXPECT_FALSE(listed.second);
}

} // namespace
