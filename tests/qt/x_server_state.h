#pragma once
// What the X server and its window manager hold of the program's top-level windows, asked of
// them. Qt's idea of a window's place and size follows their reports a round trip or more after
// a window was shown, moved or resized, and a manager that a busy machine holds up reports late:
// a check of where a window lies on the screen asks them, after they have done what was asked.
// Without an X server (the offscreen platform) each gives Qt's own idea, then the only one.
#include <QPoint>
#include <QRect>

class QWidget;

// What was asked of the X server and the window manager so far has been done, and what they
// said of it has been handled: a window shown, moved or resized has the place and size the
// manager gave it, in Qt too. False when they did not answer (a bound far above any load).
bool RwDesktopSettled();

// The client area of the top-level window of `w` on the screen (its geometry()), as the server
// has it.
QRect RwServerClient(QWidget* w);

// The frame of the top-level window of `w` on the screen (the manager's title bar and borders
// included), as the server has it.
QRect RwServerFrame(QWidget* w);

// Whether the top-level window of `w` is on the screen (mapped and viewable), as the server has
// it; without a server, whether Qt shows it.
bool RwServerMapped(QWidget* w);

// Where a point of `w` lies on the screen, as the server has its window.
QPoint RwServerPoint(QWidget* w, QPoint local);
