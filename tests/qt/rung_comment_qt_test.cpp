// A rung comment typed in the real comment editor reaches the ladder file as the user sees it:
// every character Windows-1252 holds stays, one it cannot hold shows as "?" as it is typed, line
// breaks are kept, and the program reopened shows the comment as it was typed.
#include "editor/mdi_child.h"
#include "families/plc_factory.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"

#include <QPlainTextEdit>

namespace {

using QtRungComment = QtLadderWindowTest;

// Typed as a keyboard sends it: each character a key event of its own.
void Type(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        if (c == QLatin1Char('\n')) {
            QtTest::KeyInto(w, Qt::Key_Return);
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
    QtTest::Settle();
}

TEST_F(QtRungComment, ACommentIsKeptAsTypedThroughTheFileAndBack)
{
    QMainWindow* main = qobject_cast<QMainWindow*>(Window(frame));
    window->GetLadder()->SetFilename(folder + "/press.ldr");
    const struct {
        const char16_t* typed;
        const char16_t* shown;
        std::string stored;
    } cases[] = {
        {u"Presse Ü\n5 °C\n日本 €", u"Presse Ü\n5 °C\n?? €", "Presse \xDC\r\n5 \xB0" "C\r\n?? \x80"},
        // E9 92 92 in Windows-1252, and valid UTF-8 as a whole: still no one typed U+9492.
        {u"Ventil é’’\n日本", u"Ventil é’’\n??", "Ventil \xE9\x92\x92\r\n??"},
    };
    TRwModalScript script;
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf16(c.typed), shown = QString::fromUtf16(c.shown);
        SCOPED_TRACE(shown.toStdString());
        QString whileTyping;
        script.Then([&](QWidget* modal) {
            auto* memo = modal->findChild<QPlainTextEdit*>(QStringLiteral("MemRungComment"));
            ASSERT_NE(memo, nullptr);
            QtTest::ClickWidget(memo->viewport());
            QtTest::KeyInto(memo->viewport(), Qt::Key_A, Qt::ControlModifier);
            Type(memo->viewport(), typed);
            whileTyping = memo->toPlainText();
            RwCloseBox(modal);
        });
        ASSERT_TRUE(RwClickMenu(main, {QStringLiteral("Edit1"), QStringLiteral("MenuRungComment")}));
        ASSERT_TRUE(WaitFor([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
        EXPECT_EQ(whileTyping.toStdString(), shown.toStdString());
        EXPECT_EQ(window->GetLadder()->GetRung(0)->GetRungComment().GetText(), c.stored);

        ASSERT_TRUE(RwKey(Qt::Key_S, Qt::ControlModifier));
        ASSERT_FALSE(window->GetLadder()->IsDirty());
        CLadder reopened;
        reopened.SetPlc(CreatePlcByName("Norvet"));
        ASSERT_TRUE(reopened.ReadLadderFile(lftVarnolt, window->GetLadder()->OwnFile(".LDR")));
        EXPECT_EQ(reopened.GetRung(0)->GetRungComment().GetText(), c.stored);

        // The editor opened again shows it as it was typed.
        QString shownAgain;
        script.Then([&](QWidget* modal) {
            shownAgain = modal->findChild<QPlainTextEdit*>(QStringLiteral("MemRungComment"))->toPlainText();
            RwCloseBox(modal);
        });
        ASSERT_TRUE(RwClickMenu(main, {QStringLiteral("Edit1"), QStringLiteral("MenuRungComment")}));
        ASSERT_TRUE(WaitFor([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
        EXPECT_EQ(shownAgain.toStdString(), shown.toStdString());
    }
    EXPECT_TRUE(script.Unexpected().empty());
}

} // namespace
