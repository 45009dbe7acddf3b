#pragma once
// Each kind of control has its own small peer: how its widget is made, how the model's state is
// written to it and how the mouse reaches it. The kinds are listed once, in qt_control_peers.cpp;
// the backend looks a control's kind up when it makes the widget and keeps it with the peer.
// Included only inside src/platform/qt/.
class QWidget;
class TControl;
class TQtBackend;
struct TQtPeer;

// How a control takes the mouse.
enum class TQtMouse {
    Gestures,        // the model gets the raw gestures (paint boxes, grids, panels, forms)
    ClickOnRelease,  // a left click is one whole gesture on release, as buttons behave
    Native,          // the widget handles the press itself (caret, slider, tabs) and tells the model
};

struct TQtControlKind {
    bool (*fits)(const TControl& control);
    // Makes the widget under `parent` and fills in the peer's widgets.
    QWidget* (*make)(TQtBackend& backend, TControl& control, QWidget* parent, TQtPeer& peer);
    // Writes the model's whole state into the peer's widgets.
    void (*sync)(TQtBackend& backend, TControl& control, TQtPeer& peer);
    TQtMouse mouse;
};

namespace qtbackend {
// The kind of a control: the first of the list that fits it. Derived kinds come before their
// bases, and a plain widget ends the list for any other control.
const TQtControlKind& ControlKindOf(const TControl& control);
// The surface the model paints on: a form's client area.
QWidget* MakeSurface(TControl& control, QWidget* parent);
}
