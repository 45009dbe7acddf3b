// Closing windows of the running program as the user does, on the real Qt windows: the ladder
// windows by their close box, by Ctrl+F4 and by File > Exit, with one and two windows,
// saved and unsaved, answering the save question each way; the Find and the communication error
// windows by their Close button, Escape and their close box. A window freed while Qt or the form
// model still used it shows here as a sanitizer report.
#include "app/mdi_frame.h"
#include "editor/find_string.h"
#include "editor/mdi_child.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/std_controls.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "support/application_probe.h"
#include "qt_backend_test_hooks.h"
#include "support/editor_views.h"

#include <QLineEdit>
#include <QMessageBox>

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
        RW_EXPECT_EQ(frame->LadderWindowCount(), before + 1);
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
            RW_ASSERT_EQ(frame->LadderWindowCount(), 1);
        }
        LadderWindowAt(0)->GetLadder()->SetDirty(c.windows == 2);   // the window below is unsaved
        if (c.windows == 2) {
            ASSERT_TRUE(RwClickMenu(Main(), {"File1", "CM_FILENEW"}));
            RW_ASSERT_EQ(frame->LadderWindowCount(), 2);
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
        RW_EXPECT_TRUE(answers.Done());
        EXPECT_TRUE(answers.Unexpected().empty()) << answers.Unexpected().front();
        RW_EXPECT_EQ(frame->LadderWindowCount(), c.windowsAfter);
        EXPECT_EQ(std::filesystem::exists(file), c.savedAfter);
        EXPECT_EQ(Application()->Terminated(), c.ended);
        if (Application()->Terminated()) {
            TApplicationProbe::ResetState(*Application());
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
        {"Find", {"Edit1", "MenuFind1"}, [this] { return static_cast<TForm*>(OwnedFindDialog(*window)); }, "Close"},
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
            ASSERT_TRUE(RwEventually([&] { return (form = c.shown()) != nullptr; }));
            QWidget* shown = Window(form);
            ASSERT_NE(shown, nullptr);
            RW_ASSERT_TRUE(shown->isVisible());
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
            RW_EXPECT_EQ(c.shown(), nullptr);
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
    const int errors = TestErrorLog().Count();
    ASSERT_TRUE(RwClickMenu(Main(), {"Edit1", "MenuTagNameEditor"}));
    RW_ASSERT_EQ(editors(), 1);
    // Asked for again, the open one comes forward (a second one failed on its name).
    ASSERT_TRUE(RwClickMenu(Main(), {"Edit1", "MenuTagNameEditor"}));
    RW_EXPECT_EQ(editors(), 1);
    EXPECT_EQ(TestErrorLog().Count(), errors);
    window->GetLadder()->SetDirty(false);
    TForm* closing = window;
    window = nullptr;
    RwCloseBox(Window(closing));
    RW_EXPECT_EQ(frame->LadderWindowCount(), 0);
    ExpectProgramStillWorks();
}

// Found by the random user: a timer dialog closed while a field held a text its check refuses.
// Cancel, Escape and the close box each close it at once and leave the timer as it was, also
// after the refusal was shown on leaving the field; Cancel does not check the text it throws away.
TEST_F(QtRealWindowClose, AnEditDialogClosesWhileAFieldHoldsATextItsCheckRefuses)
{
    CLadder& ladder = *window->GetLadder();
    std::unique_ptr<CRungElement> timer = MakeRungElement(1019, TWinPoint(0, 0));
    ASSERT_NE(timer, nullptr);
    timer->SetOperand(0, "T000");
    timer->SetOperand(1, "0010");
    ladder.SetCurrentRung(0);
    ladder.SetCurrentInPos(TWinPoint(0, 0));
    ASSERT_TRUE(ladder.AddRungElement(std::move(timer), false));
    ladder.RecalculateRungStartPixels();
    window->InvalidateLadder();
    QWidget* image = Widget(window->ImgLadder);
    ASSERT_TRUE(RwEventually([&] { return image->isVisible(); }));
    const CRungElement& placed = *(*ladder.GetRung(0))[0];
    const QPoint at = CellPoint(placed.GetInPos());

    enum class TWay { kCloseBox, kEscape, kCancel };
    const struct {
        const char* name;
        const char* field;
        const char* text;
        bool leftFirst;   // the field was left once, and its refusal answered, before the close
        TWay way;
    } cases[] = {
        {"allocation number, Cancel", "TxtOperand1AllocationNumber", "D100", false, TWay::kCancel},
        {"allocation number, Escape", "TxtOperand1AllocationNumber", "D100", false, TWay::kEscape},
        {"allocation number, close box", "TxtOperand1AllocationNumber", "D100", false, TWay::kCloseBox},
        {"allocation number refused before, Cancel", "TxtOperand1AllocationNumber", "D100", true, TWay::kCancel},
        {"allocation number refused before, Escape", "TxtOperand1AllocationNumber", "D100", true, TWay::kEscape},
        {"allocation number refused before, close box", "TxtOperand1AllocationNumber", "D100", true, TWay::kCloseBox},
        {"preset, Cancel", "TxtOperand2Tag", "99999", false, TWay::kCancel},
        {"preset refused before, Escape", "TxtOperand2Tag", "99999", true, TWay::kEscape},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> refusals;
        bool closedAtOnce = false;
        auto stayed = std::make_shared<bool>(false);
        TRwModalScript answers;
        answers.Then([&](QWidget* dialog) {
            auto* field = dialog->findChild<QLineEdit*>(QString::fromLatin1(c.field));
            ASSERT_NE(field, nullptr);
            ClickWidget(field);
            KeyInto(field, Qt::Key_A, Qt::ControlModifier);
            TypeInto(field, c.text);
            if (c.leftFirst)
                KeyInto(field, Qt::Key_Tab);   // the refusal, answered by the step below
            QPointer<QWidget> open(dialog);
            switch (c.way) {
            case TWay::kCloseBox:
                RwCloseBox(dialog);
                break;
            case TWay::kEscape:
                // To the dialog's own field once the keyboard is back there (on an X server the
                // refusal's box hands it back by round trips to the server).
                RW_EXPECT_EQ(QApplication::activeWindow(), dialog);
                KeyInto(dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog, Qt::Key_Escape);
                break;
            case TWay::kCancel:
                ClickWidget(TRwModalScript::FindButton(dialog, "Cancel"));
                break;
            }
            Settle();
            // A modal window goes once its loop sees the end, after this step.
            auto* form = dynamic_cast<TForm*>(Backend().ComponentOf(dialog));
            closedAtOnce = open == nullptr || !open->isVisible() || (form != nullptr && form->ModalEnded());
            if (!closedAtOnce)
                RwWatchClosing(dialog, [stayed] { *stayed = true; });
        });
        if (c.leftFirst)
            answers.Then([&](QWidget* box) {
                auto* shown = qobject_cast<QMessageBox*>(box);
                refusals.push_back(shown != nullptr ? shown->text().toStdString() : box->objectName().toStdString());
                TRwModalScript::PressButton(box, "OK");
            });
        PressWidget(image, at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        PressWidget(image, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        PressWidget(image, at, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
        PressWidget(image, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        RW_EXPECT_TRUE(answers.Done());
        EXPECT_TRUE(closedAtOnce);
        EXPECT_FALSE(*stayed);
        EXPECT_TRUE(answers.Unexpected().empty()) << answers.Unexpected().front();
        EXPECT_EQ(refusals.size(), c.leftFirst ? 1u : 0u);
        // The timer is as it was.
        const CRungElement* now = ladder.GetRung(0)->FindElementCovering(placed.GetInPos());
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->GetOperand(0), "T000");
        EXPECT_EQ(now->GetOperand(1), "0010");
        ExpectProgramStillWorks();
        // Back to the timer's window for the next case.
        while (frame->LadderWindowCount() > 1) {
            TForm* last = frame->LadderWindow(frame->LadderWindowCount() - 1)->Form();
            if (last == window)
                break;
            TComponent::Free(last);
            Settle();
        }
        Settle();
    }
}

} // namespace
