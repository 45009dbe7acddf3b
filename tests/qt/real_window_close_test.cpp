// Closing windows of the running program as the user does, on the real Qt windows: the ladder
// windows by their close box, by Ctrl+F4 and by File > Exit, with one and two windows,
// saved and unsaved, answering the save question each way; the Find and the communication error
// windows by their Close button, Escape and their close box. A window freed while Qt or the form
// model still used it shows here as a sanitizer report.
#include "app/mdi_frame.h"
#include "editor/find_string.h"
#include "editor/mdi_child.h"
#include "ladder/ladder.h"
#include "platform/ui/std_controls.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"

#include <filesystem>

namespace {

class QtRealWindowClose : public QtLadderWindowTest {
protected:
    void TearDown() override
    {
        for (int i = 0; frame != nullptr && i < frame->LadderWindowCount(); ++i)
            if (CLadder* ladder = frame->LadderWindow(i)->GetLadder())
                ladder->SetDirty(false);
        QtLadderWindowTest::TearDown();
    }

    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }

    TMDIChild* LadderWindowAt(int index)
    {
        return dynamic_cast<TMDIChild*>(frame->LadderWindow(index));
    }

    // The program still answers: a new window comes with File > New and goes again.
    void ExpectProgramStillWorks()
    {
        const int before = frame->LadderWindowCount();
        ASSERT_TRUE(RwClickMenu(Main(), {"File1", "CM_FILENEW"}));
        EXPECT_TRUE(WaitFor([&] { return frame->LadderWindowCount() == before + 1; }));
    }
};

// How the window is closed.
enum class TRwCloseWay { kCloseBox, kCtrlF4, kExit };

struct TRwLadderCloseCase {
    const char* name;
    int windows;        // open before the close
    bool modified;      // the closed (active) window's document
    QString answer;     // to the save question ("" when none comes)
    TRwCloseWay way;
    int windowsAfter;
    bool savedAfter;    // the document's file was written
    bool ended = false; // the program ends (File > Exit)
};

TEST_F(QtRealWindowClose, LadderWindowsCloseByEveryWayAndAskBeforeLosingChanges)
{
    const TRwLadderCloseCase cases[] = {
        {"one clean window, close box", 1, false, "", TRwCloseWay::kCloseBox, 0, false},
        {"second clean window over an unsaved one, close box", 2, false, "", TRwCloseWay::kCloseBox, 1, false},
        {"unsaved, No", 1, true, "No", TRwCloseWay::kCloseBox, 0, false},
        {"unsaved, Cancel", 1, true, "Cancel", TRwCloseWay::kCloseBox, 1, false},
        {"unsaved, Yes", 1, true, "Yes", TRwCloseWay::kCloseBox, 0, true},
        {"two, unsaved, No, Ctrl+F4", 2, true, "No", TRwCloseWay::kCtrlF4, 1, false},
        {"one, unsaved, Cancel, Ctrl+F4", 1, true, "Cancel", TRwCloseWay::kCtrlF4, 1, false},
        {"one clean, Ctrl+F4", 1, false, "", TRwCloseWay::kCtrlF4, 0, false},
        {"two, unsaved, Yes, Exit", 2, true, "Yes", TRwCloseWay::kExit, 2, true, true},
        {"two, unsaved, Cancel, Exit", 2, true, "Cancel", TRwCloseWay::kExit, 2, false, false},
        {"one, unsaved, No, Exit", 1, true, "No", TRwCloseWay::kExit, 1, false, true},
    };
    window = nullptr;   // closed on the way; the fixture looks only at what is left
    for (const TRwLadderCloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to one window, then the second one of the case.
        while (frame->LadderWindowCount() > 1) {
            LadderWindowAt(0)->GetLadder()->SetDirty(false);
            TComponent::Free(LadderWindowAt(0));
            Settle();
        }
        if (frame->LadderWindowCount() == 0) {
            ASSERT_TRUE(RwClickMenu(Main(), {"File1", "CM_FILENEW"}));
            ASSERT_TRUE(WaitFor([&] { return frame->LadderWindowCount() == 1; }));
        }
        LadderWindowAt(0)->GetLadder()->SetDirty(c.windows == 2);   // the window below is unsaved
        if (c.windows == 2) {
            ASSERT_TRUE(RwClickMenu(Main(), {"File1", "CM_FILENEW"}));
            ASSERT_TRUE(WaitFor([&] { return frame->LadderWindowCount() == 2; }));
        }
        auto* closing = dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow());
        ASSERT_NE(closing, nullptr);
        CLadder* document = closing->GetLadder();
        const std::string file = folder + "/plant.LDR";
        std::filesystem::remove(file);
        document->SetFilename(file);
        document->SetDirty(c.modified);
        // File > Exit asks every window: only the one of the case has changes.
        if (c.way == TRwCloseWay::kExit) {
            for (int i = 0; i < frame->LadderWindowCount(); ++i)
                if (LadderWindowAt(i) != closing)
                    LadderWindowAt(i)->GetLadder()->SetDirty(false);
        }

        TRwModalScript answers;
        if (!c.answer.isEmpty())
            answers.Press(c.answer);
        switch (c.way) {
        case TRwCloseWay::kCloseBox:
            RwCloseBox(Window(closing));
            break;
        case TRwCloseWay::kCtrlF4:
            ASSERT_TRUE(RwKey(Qt::Key_F4, Qt::ControlModifier));
            break;
        case TRwCloseWay::kExit:
            ASSERT_TRUE(RwClickMenu(Main(), {"File1", "MenuExit1"}));
            break;
        }
        Settle();
        EXPECT_TRUE(answers.Done());
        EXPECT_TRUE(answers.Unexpected().empty()) << answers.Unexpected().front();
        EXPECT_TRUE(WaitFor([&] { return frame->LadderWindowCount() == c.windowsAfter; }))
            << frame->LadderWindowCount();
        EXPECT_EQ(std::filesystem::exists(file), c.savedAfter);
        EXPECT_EQ(Application()->Terminated(), c.ended);
        if (Application()->Terminated()) {
            Application()->ResetState();
            Application()->SetMainForm(frame);
            continue;
        }
        ExpectProgramStillWorks();
    }
}

// The Find window and the communication error window free themselves when they close; each way
// of closing leaves the program running and the next menu click works.
TEST_F(QtRealWindowClose, ModelessWindowsCloseByButtonEscapeAndCloseBox)
{
    struct TRwModelessCase {
        const char* name;
        std::vector<QString> menu;
        std::function<TForm*()> shown;
        QString button;
    };
    const TRwModelessCase cases[] = {
        {"Find", {"Edit1", "MenuFind1"}, [this] { return static_cast<TForm*>(window->FindDialog()); }, "Close"},
        {"communication errors", {"O1", "MenuCommError1"},
         [] {
             for (TForm* f : Application()->Forms())
                 if (std::string(f->ClassName()) == "TCommunicationErrorDialog" && f->Visible())
                     return f;
             return static_cast<TForm*>(nullptr);
         },
         "Close"},
    };
    enum { kButton, kEscape, kCloseBox };
    for (const TRwModelessCase& c : cases) {
        for (int way : {kButton, kEscape, kCloseBox}) {
            SCOPED_TRACE(std::string(c.name) + " closed by " + (way == kButton ? "its button" : way == kEscape ? "Escape" : "its close box"));
            ASSERT_TRUE(RwClickMenu(Main(), c.menu));
            TForm* form = nullptr;
            ASSERT_TRUE(WaitFor([&] { return (form = c.shown()) != nullptr; }));
            QWidget* shown = Window(form);
            ASSERT_NE(shown, nullptr);
            ASSERT_TRUE(WaitFor([&] { return shown->isVisible(); }));
            if (way == kButton) {
                QAbstractButton* button = TRwModalScript::FindButton(shown, c.button);
                ASSERT_NE(button, nullptr);
                ClickWidget(button);
            } else if (way == kEscape) {
                shown->activateWindow();
                Settle();
                QWidget* keyboard = shown->focusWidget() != nullptr ? shown->focusWidget() : shown;
                KeyInto(keyboard, Qt::Key_Escape);
            } else {
                RwCloseBox(shown);
            }
            EXPECT_TRUE(WaitFor([&] { return c.shown() == nullptr; }));
            Settle();
            // The next menu click is where a freed window used to bring the program down.
            ASSERT_TRUE(RwClickMenu(Main(), {"View1", "MenuViewTip"}));
            ASSERT_TRUE(RwClickMenu(Main(), {"View1", "MenuViewTip"}));
        }
    }
}

// Found by the random user: the tag name editor kept the document's tags after the window
// closing under it had freed the document.
TEST_F(QtRealWindowClose, ALadderWindowClosesUnderItsOpenTagNameEditor)
{
    const auto editors = [] {
        int n = 0;
        for (TForm* f : Application()->Forms())
            n += std::string(f->ClassName()) == "TTagBrowser" && f->Visible();
        return n;
    };
    const int errors = Backend().ActionErrors();
    ASSERT_TRUE(RwClickMenu(Main(), {"Edit1", "MenuTagNameEditor"}));
    ASSERT_TRUE(WaitFor([&] { return editors() == 1; }));
    // Asked for again, the open one comes forward (a second one failed on its name).
    ASSERT_TRUE(RwClickMenu(Main(), {"Edit1", "MenuTagNameEditor"}));
    EXPECT_EQ(editors(), 1);
    EXPECT_EQ(Backend().ActionErrors(), errors);
    window->GetLadder()->SetDirty(false);
    TForm* closing = window;
    window = nullptr;
    RwCloseBox(Window(closing));
    EXPECT_TRUE(WaitFor([&] { return frame->LadderWindowCount() == 0; }));
    ExpectProgramStillWorks();
}

} // namespace
