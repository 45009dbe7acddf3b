// The program's own text fields on the real windows, edited with the keys and the mouse a user
// knows from any text field: select all, Shift with the arrows, Home and End, the word keys, a
// double click on a word, the clipboard and Undo. The fields are the Tag Name Editor's tag,
// allocation number and comment and the Find dialog's text; what the model holds and what the
// widget shows must agree after each step.
#include "editor/find_string.h"
#include "editor/tag_browser.h"
#include "platform/ui/std_controls.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

class QtRealWindowTextFields : public QtLadderWindowTest {
protected:
    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }

    template <class TDialog> TDialog* OpenedBy(const std::vector<QString>& menuPath)
    {
        EXPECT_TRUE(RwClickMenu(Main(), menuPath));
        TDialog* found = nullptr;
        RwEventually([&] {
            for (TForm* f : Application()->Forms())
                if (auto* d = dynamic_cast<TDialog*>(f); d != nullptr && d->Visible() && Window(d) != nullptr)
                    found = d;
            return found != nullptr;
        });
        return found;
    }

    // The line edit the user types into: the field's own, or the editable part of a combo box.
    QLineEdit* LineOf(TCustomEdit* edit)
    {
        QWidget* w = Widget(edit);
        if (auto* box = qobject_cast<QComboBox*>(w))
            return box->lineEdit();
        return qobject_cast<QLineEdit*>(w);
    }

    // Clicks into the field and types the text, as the user starts.
    void ClickAndType(TCustomEdit* edit, const std::string& text)
    {
        ClickWidget(LineOf(edit));
        KeyInto(LineOf(edit), Qt::Key_A, Qt::ControlModifier);
        TypeInto(LineOf(edit), text);
    }

    // What the model holds and the widget shows agree: text, selection and caret.
    void ExpectShown(TCustomEdit* edit, const std::string& text, const std::string& selected)
    {
        EXPECT_EQ(edit->Text(), text);
        EXPECT_EQ(edit->SelText(), selected);
        QLineEdit* line = LineOf(edit);
        EXPECT_EQ(line->text().toStdString(), text);
        EXPECT_EQ(line->selectedText().toStdString(), selected);
        EXPECT_EQ(line->cursorPosition(), edit->CaretPos());
    }

    // A double click at a point of the widget, as the mouse sends it.
    static void DoubleClickAt(QWidget* w, QPoint at)
    {
        PressWidget(w, at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        PressWidget(w, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        PressWidget(w, at, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
        PressWidget(w, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        Settle();
    }
};

TEST_F(QtRealWindowTextFields, TheUsualEditingKeysWorkInEveryKindOfField)
{
    TTagBrowser* tags = OpenedBy<TTagBrowser>({"Edit1", "MenuTagNameEditor"});
    ASSERT_NE(tags, nullptr);
    TCustomEdit* tag = tags->TxtCoilTag;

    // Ctrl+A selects everything; the letter typed then replaces it, not appends to it.
    ClickAndType(tag, "START");
    KeyInto(LineOf(tag), Qt::Key_A, Qt::ControlModifier);
    ExpectShown(tag, "START", "START");
    TypeInto(LineOf(tag), "X");
    ExpectShown(tag, "X", "");

    struct Step {
        const char* what;
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
        const char* selected;
        int caret;
    };
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    // From "PUMP_1 ON" with the caret at the end, one key after the other.
    const Step steps[] = {
        {"Shift+Home", Qt::Key_Home, shift, "PUMP_1 ON", "PUMP_1 ON", 0},
        {"Shift+End", Qt::Key_End, shift, "PUMP_1 ON", "", 9},
        {"Shift+Left", Qt::Key_Left, shift, "PUMP_1 ON", "N", 8},
        {"Shift+Left", Qt::Key_Left, shift, "PUMP_1 ON", "ON", 7},
        {"Left", Qt::Key_Left, Qt::NoModifier, "PUMP_1 ON", "", 7},
        {"Ctrl+Shift+Left", Qt::Key_Left, ctrl | shift, "PUMP_1 ON", "PUMP_1 ", 0},
        {"Ctrl+Right", Qt::Key_Right, ctrl, "PUMP_1 ON", "", 9},
        {"Ctrl+Backspace", Qt::Key_Backspace, ctrl, "PUMP_1 ", "", 7},
        {"Ctrl+Z", Qt::Key_Z, ctrl, "PUMP_1 ON", "", 9},
        {"Home", Qt::Key_Home, Qt::NoModifier, "PUMP_1 ON", "", 0},
        {"Ctrl+Delete", Qt::Key_Delete, ctrl, "ON", "", 0},
        {"Shift+End", Qt::Key_End, shift, "ON", "ON", 2},
        {"Ctrl+X", Qt::Key_X, ctrl, "", "", 0},
        {"Ctrl+V", Qt::Key_V, ctrl, "ON", "", 2},
        {"Ctrl+V", Qt::Key_V, ctrl, "ONON", "", 4},
    };
    ClickAndType(tag, "PUMP_1 ON");
    KeyInto(LineOf(tag), Qt::Key_End);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        KeyInto(LineOf(tag), s.key, s.mods);
        ExpectShown(tag, s.text, s.selected);
        EXPECT_EQ(tag->CaretPos(), s.caret);
    }

    // A double click selects the word under the mouse; typing replaces that word alone.
    ClickAndType(tag, "PUMP ON");
    QLineEdit* line = LineOf(tag);
    QPoint onOn(0, line->height() / 2);
    while (onOn.x() < line->width() && line->cursorPositionAt(onOn) < 6)
        onOn.rx()++;
    DoubleClickAt(line, onOn);
    ExpectShown(tag, "PUMP ON", "ON");
    TypeInto(line, "OFF");
    ExpectShown(tag, "PUMP OFF", "");

    // The allocation number: a click places the caret where it lands, Shift+Home then selects
    // what lies before it.
    TCustomEdit* number = tags->TxtAllocationNo;
    ClickAndType(number, "I0001");
    KeyInto(LineOf(number), Qt::Key_Home);
    KeyInto(LineOf(number), Qt::Key_Right);
    KeyInto(LineOf(number), Qt::Key_Home, shift);
    ExpectShown(number, "I0001", "I");
    TypeInto(LineOf(number), "Q");
    ExpectShown(number, "Q0001", "");
}

TEST_F(QtRealWindowTextFields, TheCommentMemoTypesWhereTheCaretIsAndSelectsLikeAField)
{
    TTagBrowser* tags = OpenedBy<TTagBrowser>({"Edit1", "MenuTagNameEditor"});
    ASSERT_NE(tags, nullptr);
    TMemo* memo = tags->MemComment;
    auto* plain = qobject_cast<QPlainTextEdit*>(Widget(memo));
    ASSERT_NE(plain, nullptr);
    ClickWidget(plain->viewport());
    KeyInto(plain, Qt::Key_A, Qt::ControlModifier);
    TypeInto(plain, "pump");
    KeyInto(plain, Qt::Key_Return);
    TypeInto(plain, "motor");
    ASSERT_EQ(memo->Text(), "pump\r\nmotor");

    // A click at the end of the first line puts the caret there: the text typed goes in there,
    // the rest of the comment stays.
    QTextCursor endOfFirst(plain->document());
    endOfFirst.movePosition(QTextCursor::EndOfLine);
    ClickWidget(plain->viewport(), plain->cursorRect(endOfFirst).center() + QPoint(2, 0));
    TypeInto(plain, "s");
    EXPECT_EQ(memo->Text(), "pumps\r\nmotor");
    EXPECT_EQ(plain->toPlainText().toStdString(), "pumps\nmotor");

    // Up and Down keep the column; Shift+End selects to the end of the line, Ctrl+A all of it.
    KeyInto(plain, Qt::Key_Down);
    KeyInto(plain, Qt::Key_Home);
    KeyInto(plain, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(memo->SelText(), "motor");
    EXPECT_EQ(plain->textCursor().selectedText().toStdString(), "motor");
    TypeInto(plain, "valve");
    EXPECT_EQ(memo->Text(), "pumps\r\nvalve");
    KeyInto(plain, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(plain->textCursor().selectedText(), QStringLiteral("pumps") + QChar(0x2029) + QStringLiteral("valve"));
}

TEST_F(QtRealWindowTextFields, FindsTextSelectsAllAndTakesTheClipboard)
{
    ASSERT_TRUE(RwKey(Qt::Key_F, Qt::ControlModifier));
    TFindString* find = nullptr;
    ASSERT_TRUE(RwEventually([&] {
        for (TForm* f : Application()->Forms())
            if (auto* d = dynamic_cast<TFindString*>(f); d != nullptr && d->Visible() && Window(d) != nullptr)
                find = d;
        return find != nullptr;
    }));
    TCustomEdit* text = find->CboFindString;
    ClickWidget(LineOf(text));
    TypeInto(LineOf(text), "START");
    KeyInto(LineOf(text), Qt::Key_A, Qt::ControlModifier);
    ExpectShown(text, "START", "START");
    KeyInto(LineOf(text), Qt::Key_C, Qt::ControlModifier);
    TypeInto(LineOf(text), "X");
    ExpectShown(text, "X", "");
    KeyInto(LineOf(text), Qt::Key_V, Qt::ControlModifier);
    ExpectShown(text, "XSTART", "");
}

} // namespace
