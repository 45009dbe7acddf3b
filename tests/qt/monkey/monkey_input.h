#pragma once
// The user's hands on a native widget: mouse buttons with the keys held, moves with and without
// a button down, keys and typed text of any script, each as the real Qt event.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <algorithm>

#include "qt/qt_test_fixture.h"

namespace monkey {

inline void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
                  Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    if (w == nullptr)
        return;
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

inline void Click(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers mods = Qt::NoModifier, bool twice = false)
{
    QPointer<QWidget> guard(w);
    Mouse(w, QEvent::MouseButtonPress, at, button, button, mods);
    if (guard)
        Mouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton, mods);
    if (twice && guard) {
        Mouse(w, QEvent::MouseButtonDblClick, at, button, button, mods);
        if (guard)
            Mouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton, mods);
    }
    QtTest::Settle();
}

// Press at `from`, moves in `steps` to `to` with the button down, release there.
inline void Drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier, int steps = 6)
{
    QPointer<QWidget> guard(w);
    Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
    for (int i = 1; i <= steps && guard; ++i) {
        const QPoint at = from + (to - from) * i / steps;
        Mouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, mods);
        QCoreApplication::processEvents();
    }
    if (guard)
        Mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
    QtTest::Settle();
}

// The pointer crossing a widget without a button down, resting at `to`.
inline void Hover(QWidget* w, QPoint from, QPoint to)
{
    QPointer<QWidget> guard(w);
    QEnterEvent enter {QPointF(from), QPointF(from), QPointF(w->mapToGlobal(from))};
    QApplication::sendEvent(w, &enter);
    for (int i = 1; i <= 4 && guard; ++i)
        Mouse(w, QEvent::MouseMove, from + (to - from) * i / 4, Qt::NoButton, Qt::NoButton);
    QtTest::Settle();
}

inline void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
{
    if (w == nullptr)
        return;
    QPointer<QWidget> guard(w);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    if (guard) {
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(w, &release);
    }
    QtTest::Settle();
}

// Where the hand clicks a menu item: at the start of its text, which a menu wider than the
// screen (a long recent file name) still shows.
inline QPoint MenuItemPoint(const QRect& item)
{
    return QPoint(item.left() + std::min(24, item.width() / 2), item.center().y());
}

// The key a character is typed with (0 for one the keyboard has no key of its own for).
inline int KeyOf(QChar c)
{
    const ushort u = c.toUpper().unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' ' || u == '-' || u == '+' || u == '.' ||
        u == '%' || u == '_')
        return u;
    return 0;
}

} // namespace monkey
