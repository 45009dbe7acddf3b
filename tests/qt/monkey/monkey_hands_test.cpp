// The random user's hands on plain Qt windows: what they press reaches what a user's hand would
// reach, on the X server under its window manager as off screen.
#include "qt/monkey/monkey_hands.h"
#include "qt/qt_test_fixture.h"
#include "qt/real_window_support.h"

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

using monkey::THands;

// A main window with a menu bar and an area of three windows, each with a field.
class QtRealWindowMonkeyHands : public QtTest {
protected:
    void SetUp() override
    {
        main_ = std::make_unique<QMainWindow>();
        main_->setObjectName(QStringLiteral("HandsMain"));
        main_->menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Nothing"));
        area_ = new QMdiArea;
        main_->setCentralWidget(area_);
        for (int i = 0; i < 3; ++i) {
            auto* field = new QLineEdit;
            field->setObjectName(QStringLiteral("Field%1").arg(i));
            QMdiSubWindow* sub = area_->addSubWindow(field);
            sub->setWindowTitle(QStringLiteral("program %1").arg(i));
            sub->setGeometry(20 + 90 * i, 20 + 60 * i, 260, 160);
            sub->show();
            subs_.push_back(sub);
        }
        main_->setGeometry(60, 60, 800, 560);
        main_->show();
        ASSERT_TRUE(WaitFor([&] { return main_->isVisible(); }));
        ASSERT_TRUE(hands_.Ready(main_.get())) << hands_.TakeStall();
    }
    void TearDown() override
    {
        main_.reset();
        QtTest::TearDown();
    }

    QMdiSubWindow* Current() const { return area_->currentSubWindow(); }
    QLineEdit* Field(int i) const { return qobject_cast<QLineEdit*>(subs_[std::size_t(i)]->widget()); }

    // A title-bar button of a window, as the hand finds and clicks it.
    void Press(QMdiSubWindow* sub, QStyle::SubControl button)
    {
        QPoint at;
        QWidget* on = THands::TitleButton(sub, button, at);
        ASSERT_NE(on, nullptr) << "button " << button << " of " << sub->windowTitle().toStdString();
        hands_.Click(on, at);
        EXPECT_EQ(hands_.TakeStall(), "");
    }

    THands hands_;
    std::unique_ptr<QMainWindow> main_;
    QMdiArea* area_ = nullptr;
    std::vector<QMdiSubWindow*> subs_;
};

// The buttons of a title bar, of a restored, a maximised (at the right of the menu bar) and a
// minimised window, each found where the window draws it and doing what it says; a double click
// on the title is one.
TEST_F(QtRealWindowMonkeyHands, TitleBarButtonsDoWhatTheySay)
{
    QMdiSubWindow* sub = subs_[1];
    Press(sub, QStyle::SC_TitleBarMaxButton);
    RW_EXPECT_TRUE(sub->isMaximized());
    QPoint at;
    EXPECT_EQ(THands::TitleButton(sub, QStyle::SC_TitleBarMaxButton, at), nullptr) << "a maximised window has no maximise button";
    Press(sub, QStyle::SC_TitleBarNormalButton);
    RW_EXPECT_FALSE(sub->isMaximized());
    RW_EXPECT_FALSE(sub->isMinimized());
    Press(sub, QStyle::SC_TitleBarMinButton);
    RW_EXPECT_TRUE(sub->isMinimized());
    Press(sub, QStyle::SC_TitleBarNormalButton);
    RW_EXPECT_FALSE(sub->isMinimized());
    // A double click on the title maximises it, and another restores it.
    hands_.Click(sub, THands::TitleText(sub), Qt::LeftButton, Qt::NoModifier, true);
    RW_EXPECT_TRUE(sub->isMaximized());
    Press(sub, QStyle::SC_TitleBarNormalButton);
    Press(sub, QStyle::SC_TitleBarCloseButton);
    RW_EXPECT_EQ(area_->subWindowList().size(), 2);
}

// A click into a window behind another makes it the active one; Ctrl+Tab and Ctrl+Shift+Tab go
// to the next and the one before, with the Ctrl key pressed and released as a keyboard does.
TEST_F(QtRealWindowMonkeyHands, AClickOrCtrlTabChangesTheActiveWindow)
{
    area_->setActiveSubWindow(subs_[2]);
    Settle();
    ASSERT_EQ(Current(), subs_[2]);
    // The part of the first window the others leave free.
    hands_.Click(subs_[0], QPoint(20, subs_[0]->height() - 20));
    RW_EXPECT_EQ(Current(), subs_[0]);
    const QMdiSubWindow* before = Current();
    hands_.Key(main_.get(), Qt::Key_Tab, Qt::ControlModifier);
    RW_EXPECT_NE(Current(), before);
    hands_.Key(main_.get(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    RW_EXPECT_EQ(Current(), before);
    EXPECT_EQ(hands_.TakeStall(), "");
}

// Keys typed for a dialog that has just come up reach its field, never the window under it: the
// hands wait until the dialog is the active window, and Qt's block of the window below holds.
TEST_F(QtRealWindowMonkeyHands, KeysForANewDialogNeverReachTheWindowUnderIt)
{
    subs_[0]->widget()->setFocus();
    area_->setActiveSubWindow(subs_[0]);
    hands_.Settle();
    QDialog dialog(main_.get());
    dialog.setObjectName(QStringLiteral("HandsDialog"));
    auto* field = new QLineEdit(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(field);
    bool typed = false;
    // Typed as soon as the dialog's loop runs: on an X server the window manager has not yet
    // made it the active window then.
    QTimer::singleShot(0, &dialog, [&] {
        hands_.Type(&dialog, QStringLiteral("I5"));
        hands_.Key(&dialog, Qt::Key_A, Qt::ControlModifier);
        hands_.Type(&dialog, QStringLiteral("Q1"));
        typed = true;
        dialog.accept();
    });
    dialog.exec();
    EXPECT_TRUE(typed);
    EXPECT_EQ(field->text().toStdString(), "Q1");
    EXPECT_EQ(Field(0)->text().toStdString(), "");
    EXPECT_EQ(hands_.TakeStall(), "");
    // The window under a modal one takes no key at all.
    QDialog blocking(main_.get());
    QTimer::singleShot(0, &blocking, [&] {
        EXPECT_FALSE(hands_.Ready(main_.get()));
        hands_.Type(main_.get(), QStringLiteral("x"));
        blocking.reject();
    });
    blocking.exec();
    EXPECT_EQ(Field(0)->text().toStdString(), "");
}

} // namespace
