// The modal script the real-window tests answer windows with, where two are alive at once: a test
// that has answered a box with one (its steps done) and then expects a dialog with another.
#include "qt_test_fixture.h"
#include "real_window_support.h"

#include <QMessageBox>
#include <QTimer>

#include <string>
#include <vector>

namespace {

class QtRealWindowModalScript : public QtTest {
protected:
    // A box brought up as the program does, from the event loop, and run modal until answered;
    // true once it is closed again.
    void BringUpBox(const QString& text)
    {
        const int before = closed_;
        QTimer::singleShot(0, [this, text] {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Varnolt"), text, QMessageBox::Ok);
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

} // namespace
