// Input: the user's mouse and keyboard on native widgets, reported to the model. Native widgets
// never act on their own input: the model decides what a key or click does and in which order
// the events fire, and the widgets then show the model's new state.
#include "platform/qt/qt_backend_impl.h"

#include "platform/graphics/picture.h"
#include "platform/qt/qt_control_peers.h"
#include "platform/qt/qt_support.h"
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/user_input.h"

#include <map>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QCloseEvent>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QRadioButton>
#include <QTimer>
#include <QWheelEvent>

namespace qtbackend {

namespace {

struct KeyEntry {
    int qt;
    TKeyCode vk;
};

constexpr KeyEntry kKeys[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN}, {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU}, {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE}, {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END}, {Qt::Key_Home, VK_HOME}, {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT}, {Qt::Key_Down, VK_DOWN}, {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
};

TKeyCode VirtualKey(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return TKeyCode('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return TKeyCode('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return TKeyCode(VK_F1 + (key - Qt::Key_F1));
    for (const auto& k : kKeys) {
        if (k.qt == key)
            return k.vk;
    }
    return 0;
}

TShiftState ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons = Qt::NoButton)
{
    TShiftState s = 0;
    if (mods & Qt::ShiftModifier) s |= ssShift;
    if (mods & Qt::ControlModifier) s |= ssCtrl;
    if (mods & Qt::AltModifier) s |= ssAlt;
    if (buttons & Qt::LeftButton) s |= ssLeft;
    if (buttons & Qt::RightButton) s |= ssRight;
    if (buttons & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

TMouseButton ButtonOf(Qt::MouseButton b)
{
    return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}

// How a control takes the mouse, as its kind says.
TQtMouse MouseOf(TQtBackend& backend, const TControl* control)
{
    const TQtPeer* peer = backend.PeerOf(control);
    return peer != nullptr && peer->kind != nullptr ? peer->kind->mouse : TQtMouse::Gestures;
}

// The caret and selection a text widget placed itself (a click, a drag, a double click on a
// word, Shift+click), taken into the model with the caret at the end the mouse left it.
void TakeNativeSelection(TCustomEdit& edit, QWidget* peerWidget)
{
    QLineEdit* line = qobject_cast<QLineEdit*>(peerWidget);
    if (auto* box = qobject_cast<QComboBox*>(peerWidget))
        line = box->lineEdit();
    if (line != nullptr) {
        const int caret = line->cursorPosition();
        int anchor = caret;
        if (line->hasSelectedText())
            anchor = caret == line->selectionStart() ? line->selectionEnd() : line->selectionStart();
        edit.SetSelection(anchor, caret);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(peerWidget)) {
        const QTextCursor cursor = plain->textCursor();
        edit.SetSelection(ModelTextPos(edit.Text(), cursor.anchor()), ModelTextPos(edit.Text(), cursor.position()));
    }
}

class TInputRouter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Route(TQtBackend& backend, QObject* watched, QEvent* event);
    bool Mouse(QWidget* w, TControl* control, QMouseEvent* e);
    bool KeyPress(TControl* control, QKeyEvent* e);
    TControl* pressed_ = nullptr;
    bool pressedPlain_ = false;
};

TInputRouter& Router()
{
    static auto* router = new TInputRouter;
    return *router;
}


bool TInputRouter::eventFilter(QObject* watched, QEvent* event)
{
    TQtBackend* backend = TQtBackend::Instance();
    if (backend == nullptr)
        return false;
    // An event the model failed on is not handed on to the widget.
    bool handled = true;
    backend->Deliver([&] { handled = Route(*backend, watched, event); });
    return handled;
}

bool TInputRouter::Route(TQtBackend& backendRef, QObject* watched, QEvent* event)
{
    TQtBackend* backend = &backendRef;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        // A ladder window's frame and title bar are the area's own: the window moves, resizes,
        // minimises, maximises and closes as in any area, and a press there makes it the active
        // one (the model follows the area).
        if (auto* sub = qobject_cast<QMdiSubWindow*>(watched);
            sub != nullptr && !sub->contentsRect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            return false;
        TControl* control = ControlFor(watched, nullptr);
        auto* w = qobject_cast<QWidget*>(watched);
        if (control == nullptr || w == nullptr)
            return false;
        // A press anywhere inside a ladder window that is not the active one (its ladder, its
        // tool bars, its status line) makes it the active one first, through the area, as on any
        // desktop; then the press does what it does there.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            TForm* form = control->ParentForm();
            if (form != nullptr && form->FormStyle() == fsMDIChild && form->MDIFrame() != nullptr &&
                form->MDIFrame()->ActiveMDIChild() != form) {
                TUserInput::Activate(*form);
                if (backend->PeerOf(control) == nullptr)
                    return true;
            }
        }
        return Mouse(w, control, static_cast<QMouseEvent*>(event));
    }
    case QEvent::KeyPress: {
        TControl* control = ControlFor(watched, nullptr);
        if (control == nullptr)
            return false;
        return KeyPress(control, static_cast<QKeyEvent*>(event));
    }
    case QEvent::InputMethod: {
        // Composed characters (dead keys, input methods) are typed like any other.
        TControl* control = ControlFor(watched, nullptr);
        TForm* form = control != nullptr ? control->ParentForm() : nullptr;
        if (form == nullptr)
            return false;
        const std::string typed = ToBytes(static_cast<QInputMethodEvent*>(event)->commitString());
        for (char c : typed)
            TUserInput::Char(*form, c);
        backend->AfterInput(form);
        return true;
    }
    case QEvent::Wheel: {
        // A string grid draws no scroll bar here: the wheel moves its rows, three a notch.
        auto* grid = dynamic_cast<TStringGrid*>(ControlFor(watched, nullptr));
        if (grid == nullptr)
            return false;
        const int notches = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
        if (notches != 0) {
            grid->SetTopRow(grid->TopRow() - 3 * notches);
            backend->AfterInput(grid);
        }
        return true;
    }
    case QEvent::ToolTip:
        // The program's tip switch (View > Tips) turns every tool tip off at once.
        return !Application()->ShowHint();
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        return ControlFor(watched, nullptr) != nullptr && event->type() == QEvent::KeyRelease;
    case QEvent::Move:
    case QEvent::Resize:
        // Moved or resized by its title bar or border (or its icon by the area).
        if (auto* sub = qobject_cast<QMdiSubWindow*>(watched)) {
            if (auto* form = dynamic_cast<TForm*>(backend->ComponentOf(sub)))
                backend->TakeSubWindowPlace(*form);
        }
        return false;
    case QEvent::Close:
        if (auto* sub = qobject_cast<QMdiSubWindow*>(watched)) {
            if (auto* form = dynamic_cast<TForm*>(backend->ComponentOf(sub))) {
                event->ignore();
                const QPointer<QMdiSubWindow> stillThere(sub);
                TUserInput::CloseBox(*form);
                // A form that closed with caFree is gone (and its window with it): only one that
                // stayed open takes the focus again.
                const bool open = stillThere != nullptr && backend->ComponentOf(stillThere) == form;
                backend->AfterInput(open ? form : nullptr);
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

bool TInputRouter::Mouse(QWidget* w, TControl* control, QMouseEvent* e)
{
    TQtBackend* backend = TQtBackend::Instance();
    QWidget* peerWidget = backend->WidgetOf(control);
    if (peerWidget == nullptr)
        return false;
    const QPoint local = peerWidget->mapFromGlobal(e->globalPosition().toPoint());
    const int x = local.x(), y = local.y();
    const TShiftState shift = ShiftOf(e->modifiers(), e->buttons());

    // A radio item of a radio group: a click selects the item.
    if (auto* group = dynamic_cast<TRadioGroup*>(control); group != nullptr && w != peerWidget) {
        const QVariant index = w->property("varnoltIndex");
        if (!index.isValid())
            return false;
        if (e->type() == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton && w->rect().contains(e->pos())) {
            TUserInput::Select(*group, index.toInt());
            backend->AfterInput(group);
        }
        return e->type() != QEvent::MouseMove;
    }

    if (e->type() == QEvent::MouseMove) {
        TUserInput::MouseMove(*control, shift, x, y);
        backend->AfterInput(control);
        return false;
    }

    if (auto* list = dynamic_cast<TListBox*>(control)) {
        auto* lw = qobject_cast<QListWidget*>(peerWidget);
        if (lw != nullptr && e->button() == Qt::LeftButton) {
            if (e->type() == QEvent::MouseButtonPress) {
                const QPoint at = lw->viewport()->mapFromGlobal(e->globalPosition().toPoint());
                const QModelIndex index = lw->indexAt(at);
                if (index.isValid())
                    TUserInput::Select(*list, index.row());
                else
                    TUserInput::TryFocus(*list);
            } else if (e->type() == QEvent::MouseButtonDblClick) {
                TUserInput::DblClick(*list);
                if (backend->PeerOf(list) != nullptr)
                    TUserInput::MouseDown(*list, mbLeft, ssLeft | ssDouble, x, y);
            } else {
                TUserInput::MouseUp(*list, mbLeft, 0, x, y);
            }
            backend->AfterInput(list);
            return true;
        }
    }

    const TQtMouse mouse = MouseOf(*backend, control);
    if (mouse == TQtMouse::Native) {
        // Only the left button: a middle-button paste would change the text behind the model's back.
        if (e->button() != Qt::LeftButton && e->type() != QEvent::MouseButtonRelease)
            return dynamic_cast<TCustomEdit*>(control) != nullptr;
        // The widget handles the press itself; the model hears of the focus and the caret.
        if (e->type() == QEvent::MouseButtonPress && e->button() == Qt::LeftButton) {
            // The form may keep the focus where it is (an entry it refused): then the press does
            // not reach the widget, and the focus goes back to where the form keeps it.
            bool arrived = true;
            if (auto* win = dynamic_cast<TWinControl*>(control); win != nullptr && win->CanFocus())
                arrived = TUserInput::TryFocus(*win);
            arrived = arrived && backend->PeerOf(control) != nullptr;
            backend->AfterInput(control);
            return !arrived;
        } else if (e->type() == QEvent::MouseButtonRelease) {
            if (auto* edit = dynamic_cast<TCustomEdit*>(control))
                TakeNativeSelection(*edit, peerWidget);
        }
        return false;
    }

    const TMouseButton button = ButtonOf(e->button());
    if (mouse == TQtMouse::ClickOnRelease && button == mbLeft) {
        auto* native = qobject_cast<QAbstractButton*>(peerWidget);
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
            pressed_ = control;
            if (native != nullptr)
                native->setDown(true);
            if (e->type() == QEvent::MouseButtonDblClick && control->WantsDoubleClicks() &&
                dynamic_cast<TButtonControl*>(control) == nullptr) {
                TUserInput::DblClick(*control);
                backend->AfterInput(control);
            }
        } else if (e->type() == QEvent::MouseButtonRelease) {
            if (native != nullptr)
                native->setDown(false);
            const bool inside = peerWidget->rect().contains(local);
            if (pressed_ == control && inside) {
                pressed_ = nullptr;
                TUserInput::ClickAt(*control, x, y, ShiftOf(e->modifiers()));
                backend->AfterInput(control);
            }
            pressed_ = nullptr;
        }
        return true;
    }

    // The right button acts on release: down, up, then the popup menu.
    if (button == mbRight) {
        if (e->type() == QEvent::MouseButtonRelease) {
            TUserInput::RightClick(*control, x, y);
            backend->AfterInput(control);
        }
        return true;
    }

    // Everything else (paint boxes, grids, panels, the forms themselves) gets the raw gestures.
    if (e->type() == QEvent::MouseButtonPress) {
        TUserInput::MouseDown(*control, button, shift, x, y);
        backend->AfterInput(control);
    } else if (e->type() == QEvent::MouseButtonDblClick) {
        if (button == mbLeft) {
            TUserInput::DblClick(*control);
            if (backend->PeerOf(control) != nullptr)
                TUserInput::MouseDown(*control, mbLeft, shift | ssDouble, x, y);
            backend->AfterInput(control);
        }
    } else if (e->type() == QEvent::MouseButtonRelease) {
        TUserInput::MouseUp(*control, button, ShiftOf(e->modifiers(), e->buttons()), x, y);
        backend->AfterInput(control);
    }
    return true;
}

// The window a form lies in on the desktop: a ladder window's is the main window's.
const TForm* TopForm(const TForm* form)
{
    return form->FormStyle() == fsMDIChild && form->MDIFrame() != nullptr ? form->MDIFrame() : form;
}

bool TInputRouter::KeyPress(TControl* control, QKeyEvent* e)
{
    TForm* form = control->ParentForm();
    if (form == nullptr)
        return false;
    TQtBackend* backend = TQtBackend::Instance();
    // The desktop gives a key to the window that had the keyboard when it was typed. The program
    // may have opened another window since, at an input typed before it, whose activation the
    // window manager has not yet passed on: the key is that window's, as the user typed it after
    // the input that opened it.
    // A key that comes to the main window itself (the keyboard on its client area, a box having
    // closed over it) is its active ladder window's, as the model has it.
    // (A window shown aside never takes the keyboard by itself: a key it gets, the user gave it
    // there.)
    if (TForm* keyboard = backend->KeyboardForm();
        keyboard != nullptr && keyboard != form && !TopForm(form)->ShownAside() &&
        (TopForm(keyboard) != TopForm(form) || form->FormStyle() == fsMDIForm))
        form = keyboard;
    // Alt and a menu's letter opens that menu of the main window's bar; Qt opens it itself, by the
    // window's shortcuts, unless no window of the program was active on the desktop when the key
    // came (one had just closed, and the window manager had not yet given the keyboard back).
    if (QWidget* window = backend->WindowOf(TopForm(form)); window != nullptr && OpenBarMenu(window->window(), *e))
        return true;
    // The key keeps the time the desktop gave it (none for one a program made up).
    const TUserInput::TKeyStamp stamp(e->timestamp() != 0 ? static_cast<long long>(e->timestamp()) : -1);
    const QString text = e->text();
    const bool plainChar = text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() != 0x7F &&
                           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plainChar) {
        const std::string bytes = ToBytes(text);
        TUserInput::Char(*form, bytes.empty() ? '?' : bytes[0]);
    } else {
        TShiftState shift = ShiftOf(e->modifiers());
        if (e->key() == Qt::Key_Backtab)
            shift |= ssShift;
        const TKeyCode vk = VirtualKey(e->key());
        if (vk == 0)
            return false;
        // Tab moves the focus by the keyboard: the window shows where it went (the style draws
        // the focus frame only after such a move, not after a click).
        if (vk == VK_TAB && !(shift & (ssCtrl | ssAlt)))
            if (QWidget* window = backend->WindowOf(form))
                window->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        TUserInput::Key(*form, vk, shift);
    }
    backend->AfterInput(form);
    return true;
}

} // namespace

// The control a widget belongs to: its own peer, or the nearest widget above it that has one.
TControl* ControlFor(QObject* object, QWidget** widget)
{
    TQtBackend* backend = TQtBackend::Instance();
    for (QObject* o = object; o != nullptr; o = o->parent()) {
        if (TComponent* c = backend->ComponentOf(o)) {
            if (widget != nullptr)
                *widget = qobject_cast<QWidget*>(o);
            return dynamic_cast<TControl*>(c);
        }
    }
    return nullptr;
}

bool RouteWindowSwitchKey(QObject* receiver, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || !(key->modifiers() & Qt::ControlModifier) ||
        (key->modifiers() & Qt::AltModifier))
        return false;
    if (TQtBackend::Instance() == nullptr || ControlFor(receiver, nullptr) == nullptr)
        return false;
    if (event->type() == QEvent::KeyRelease)
        return true;
    return Router().eventFilter(receiver, event);
}


void WatchInput(QWidget* widget)
{
    if (widget == nullptr || widget->property("varnoltWatched").toBool())
        return;
    widget->setProperty("varnoltWatched", true);
    widget->installEventFilter(&Router());
    widget->setMouseTracking(true);
}

QCursor CursorOf(int cursor)
{
    // A tool cursor is its palette button's glyph; the point of the cursor is the glyph's top left.
    static std::map<int, QCursor> pictured;
    if (const int number = CursorPicture(cursor); number > 0) {
        if (auto found = pictured.find(cursor); found != pictured.end())
            return found->second;
        TPicture picture;
        QImage image;
        if (picture.LoadFromResource(number))
            image.loadFromData(reinterpret_cast<const uchar*>(picture.Data().data()), int(picture.Data().size()), "PNG");
        if (!image.isNull())
            return pictured.emplace(cursor, QCursor(QPixmap::fromImage(image), 0, 0)).first->second;
    }
    return QCursor(CursorShape(cursor));
}

Qt::CursorShape CursorShape(int cursor)
{
    switch (cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crDrag: return Qt::DragMoveCursor;
    case crNoDrop: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    default:
        // The program's own tool cursors (numbers from 1001) show as a cross over the ladder.
        return cursor > 0 ? Qt::CrossCursor : Qt::ArrowCursor;
    }
}

} // namespace qtbackend
