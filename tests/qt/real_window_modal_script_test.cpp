// The modal script the real-window tests answer windows with, where two are alive at once: a test
// that has answered a box with one (its steps done) and then expects a dialog with another.
#include "qt_test_fixture.h"
#include "real_window_support.h"

#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <string>
#include <vector>

namespace {

class QtRealWindowModalScript : public QtTest {
protected:
    // A box brought up as the program does, from the event loop, and run modal until answered;
    // true once it is closed again.
    void BringUpBox(const QString& text, const QString& name = QString())
    {
        const int before = closed_;
        QTimer::singleShot(0, [this, text, name] {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Varnolt"), text, QMessageBox::Ok);
            box.setObjectName(name);
            box.exec();
            ++closed_;
        });
        ASSERT_TRUE(RwEventually([&] { return closed_ == before + 1 && QApplication::activeModalWidget() == nullptr; }))
            << text.toStdString();
    }

    int closed_ = 0;
};

TEST_F(QtRealWindowModalScript, AScriptWhoseStepsAreDoneLeavesTheNextWindowsToTheOneThatExpectsThem)
{
    std::vector<std::string> answered;
    const auto answer = [&answered](const char* by) {
        return [&answered, by](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            answered.push_back(std::string(by) + ": " + (box != nullptr ? box->text().toStdString() : "?"));
            QtTest::KeyInto(modal, Qt::Key_Escape);
        };
    };
    TRwModalScript first;
    first.Then(answer("first"));
    BringUpBox(QStringLiteral("converted"));
    EXPECT_TRUE(first.Done());

    // Made while the first is still alive: each of its windows is its own, whichever script's
    // timer comes first.
    TRwModalScript second;
    second.Then(answer("second"));
    second.Then(answer("second"));
    BringUpBox(QStringLiteral("selection"));
    BringUpBox(QStringLiteral("upload"));
    EXPECT_EQ(answered, (std::vector<std::string>{"first: converted", "second: selection", "second: upload"}));
    EXPECT_TRUE(first.Unexpected().empty()) << first.Unexpected().front();
    EXPECT_TRUE(second.Done());

    // With the steps of both done, a window no one expects is closed and noted once, by the last.
    BringUpBox(QStringLiteral("late"));
    EXPECT_TRUE(first.Unexpected().empty());
    EXPECT_EQ(second.Unexpected(), (std::vector<std::string>{"Varnolt / late"}));
}

// The window that tells of a wait on the line comes before the box a step waits for, and goes by
// itself when the wait is over: no step takes it for the box (Escape there would end the exchange
// the box is to tell of), neither a step for the next window nor one for a window of its name.
TEST_F(QtRealWindowModalScript, AStepWaitsPastTheWaitWindowForItsOwn)
{
    std::vector<std::string> answered;
    TRwModalScript script;
    script.Then([&answered](QWidget* modal) {
        answered.push_back("next: " + modal->objectName().toStdString());
        QtTest::KeyInto(modal, Qt::Key_Escape);
    });
    script.ThenIn(QStringLiteral("MessageDialog"), [&answered](QWidget* modal) {
        answered.push_back("named: " + modal->objectName().toStdString());
        QtTest::KeyInto(modal, Qt::Key_Escape);
    });
    for (const char* box : {"garbled", "MessageDialog"}) {
        QDialog wait;
        wait.setObjectName(QStringLiteral("LinkWait"));
        wait.setWindowModality(Qt::ApplicationModal);
        wait.show();
        // Up while the script looks at the windows many times over.
        int looks = 0;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&looks] { ++looks; });
        look.start(5);
        RwEventually([&] { return looks >= 40 || !wait.isVisible(); });
        EXPECT_TRUE(wait.isVisible()) << "a step took the wait window before " << box;
        wait.hide();
        BringUpBox(QStringLiteral("a failure"), QString::fromLatin1(box));
    }
    EXPECT_EQ(answered, (std::vector<std::string>{"next: garbled", "named: MessageDialog"}));
    EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
}

} // namespace
