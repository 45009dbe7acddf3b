// The transfer dialogs (Upload, Verify, Download Program) of every family driven by the keys on
// the real windows, as a user who keeps the hands on the keyboard drives them: Enter and the
// keypad's Enter do what a click on the default button does, Tab moves the focus to the next field
// and shows where it went, and Escape closes the dialog with nothing sent.
#include "app/mdi_frame.h"
#include "conversion/rung_to_mnemonics.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "platform/system/ini_file.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "plc/plc.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStyleOption>


namespace {

class QtRealWindowTransferKeys : public QtConvertingLadderWindowTest {
protected:
    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }


    // A program of that family that converts (its END in place) in a window of its own, saved
    // under a name of its own (a file of another program's name is asked about before it is
    // replaced); its port names a serial device that is not there, so that every transfer ends at
    // once with the port's box.
    void OpenProgramOf(const std::string& plc)
    {
        IniWriteString(folder + "/Varnolt.ini", "Preferences", "Default PLC", plc);
        ASSERT_TRUE(RwKey(Qt::Key_N, Qt::ControlModifier));
        RwEventually([&] {
            return frame->GetActiveLadder() != nullptr && frame->GetActiveLadder()->GetPlc()->GetPlcName().rfind(plc, 0) == 0;
        });
        CLadder* ladder = frame->GetActiveLadder();
        ASSERT_NE(ladder, nullptr);
        ASSERT_EQ(ladder->GetPlc()->GetPlcName().substr(0, plc.size()), plc);
        ladder->SetCurrentInPos(TWinPoint(0, 0));
        ASSERT_TRUE(ladder->AddRungElement(MakeRungElement(kEndCoilType, TWinPoint(0, 0)), false));
        ladder->RecalculateRungStartPixels();
        ladder->SetFilename(folder + "/plant" + std::to_string(++programs_) + ".ldr");
        ASSERT_TRUE(ladder->WriteLadderFile());
        ladder->SetNeedsRecompiling(true);
        ladder->SetDirty(false);
        // Converted with Ctrl+M, the box that says so closed.
        TRwModalScript converted;
        converted.Then([](QWidget* box) { QtTest::KeyInto(box, Qt::Key_Escape); });
        ASSERT_TRUE(RwKey(Qt::Key_M, Qt::ControlModifier));
        ASSERT_TRUE(RwEventually([&] { return converted.Done() && QApplication::activeModalWidget() == nullptr; }));
        ASSERT_FALSE(ladder->NeedsRecompiling());
        frame->GetPortNetwork(ladder->GetPlc()->GetComPort())->GetCommunicationData().SetDevice(folder + "/missing");
    }

    static constexpr int kEndCoilType = 1014;
    int programs_ = 0;

    // Opens the dialog from the Online menu (Upload and Verify take the PLC offered with Enter
    // first), lets `act` work in it, and answers the boxes that come up: their texts, in order.
    std::vector<std::string> InDialog(const char* menu, const std::function<void(QWidget*)>& act)
    {
        std::vector<std::string> boxes;
        TRwModalScript script;
        if (std::string(menu) != "MenuDownload1")
            script.Then([](QWidget* selection) { QtTest::KeyInto(RwKeyboardWidget() ? RwKeyboardWidget() : selection, Qt::Key_Return); });
        script.Then([this, act, menu](QWidget* dialog) {
            auto* transfer = dynamic_cast<TForm*>(Backend().ComponentOf(dialog));
            ASSERT_TRUE(transfer != nullptr) << menu << " opened no dialog but " << dialog->windowTitle().toStdString();
            act(dialog);
            // A transfer the key or the click started runs on the line while the dialog answers;
            // once it is over (its box answered, the dialog's buttons back), what the key left up
            // goes by its close box.
            EXPECT_TRUE(RwEventually([&] {
                return transfer->ModalEnded() ||
                       (QApplication::activeModalWidget() == dialog && DefaultButtonEnabled(dialog));
            }));
            if (!transfer->ModalEnded())
                RwCloseBox(dialog);
        });
        for (int i = 0; i < 3; ++i)
            script.Then([&boxes](QWidget* box) {
                auto* message = qobject_cast<QMessageBox*>(box);
                boxes.push_back(message != nullptr ? message->text().toStdString() : box->windowTitle().toStdString());
                QtTest::KeyInto(box, Qt::Key_Escape);
            });
        EXPECT_TRUE(RwClickMenu(Main(), {"O1", menu}));
        EXPECT_TRUE(RwEventually([] { return QApplication::activeModalWidget() == nullptr; }));
        Settle();
        return boxes;
    }

    // Whether the dialog's default button shows and takes a click (not while a transfer runs).
    static bool DefaultButtonEnabled(QWidget* dialog)
    {
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->isDefault() && button->isVisible())
                return button->isEnabled();
        return false;
    }

    static QWidget* Keyboard(QWidget* dialog)
    {
        QWidget* focus = RwKeyboardWidget();
        return focus != nullptr && focus->window() == dialog ? focus : dialog;
    }
};

TEST_F(QtRealWindowTransferKeys, EnterTabAndEscapeDoWhatTheDialogsButtonsSay)
{
    for (const char* plc : {"Norvet", "Lumivex", "Dravon", "Jorvan (QXC)"}) {
        OpenProgramOf(plc);
        for (const char* menu : {"MenuUpload1", "MenuVerify1", "MenuDownload1"}) {
            const std::string what = std::string(plc) + ", " + menu;
            SCOPED_TRACE(what);
            // The default button clicked: what Enter must do.
            std::string defaultButton;
            const std::vector<std::string> clicked = InDialog(menu, [&](QWidget* dialog) {
                for (QPushButton* button : dialog->findChildren<QPushButton*>())
                    if (button->isDefault() && button->isVisible())
                        defaultButton = button->text().toStdString();
                ASSERT_FALSE(defaultButton.empty()) << "no default button shows";
                TRwModalScript::PressButton(dialog, QString::fromStdString(defaultButton).remove(QLatin1Char('&')));
            });
            ASSERT_FALSE(clicked.empty()) << defaultButton << " started no transfer";
            for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::NoModifier}, std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
                const std::vector<std::string> entered =
                    InDialog(menu, [key, modifiers](QWidget* dialog) { QtTest::KeyInto(Keyboard(dialog), key, modifiers); });
                EXPECT_EQ(entered, clicked) << (key == Qt::Key_Enter ? "keypad Enter" : "Enter");
            }
            // Tab: the focus goes to the next field in the model's order, and shows there.
            const std::vector<std::string> tabbed = InDialog(menu, [&](QWidget* dialog) {
                auto* form = dynamic_cast<TForm*>(Backend().ComponentOf(dialog));
                ASSERT_NE(form, nullptr) << dialog->windowTitle().toStdString();
                const std::vector<TWinControl*> stops = form->TabStops();
                const auto at = std::find(stops.begin(), stops.end(), form->ActiveControl());
                ASSERT_NE(at, stops.end());
                TWinControl* next = at + 1 == stops.end() ? stops.front() : *(at + 1);
                QtTest::KeyInto(Keyboard(dialog), Qt::Key_Tab);
                EXPECT_EQ(form->ActiveControl(), next);
                RW_ASSERT_EQ(RwKeyboardWidget(), Widget(next)) << next->Name();
                QWidget* focus = RwKeyboardWidget();
                QStyleOption drawn;
                drawn.initFrom(focus);
                EXPECT_TRUE(drawn.state & QStyle::State_HasFocus);
                EXPECT_TRUE(drawn.state & QStyle::State_KeyboardFocusChange) << "the focus does not show";
                // Escape from there closes the dialog: nothing more comes up.
                QtTest::KeyInto(Keyboard(dialog), Qt::Key_Escape);
                EXPECT_TRUE(form->ModalEnded()) << "Escape left the dialog up";
            });
            EXPECT_TRUE(tabbed.empty()) << tabbed.front();
        }
    }
}

} // namespace
