// Menus: the menu bar of a form (with the active MDI child's menu merged in by the model) and
// popup menus. Sub-menus are filled when they open, after the model's OnClick of the item whose
// menu opens, so menus that rebuild themselves there (recent files, the window list) show right.
#include "platform/qt/qt_backend_impl.h"

#include "platform/graphics/picture.h"
#include "platform/qt/qt_support.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/user_input.h"

#include <QAction>
#include <QCursor>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QWindow>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionComplex>

#include <utility>

using namespace qtbackend;

namespace {

QString MenuText(const TMenuItem& item)
{
    QString text = FromBytes(item.Caption());
    if (item.ShortCut() != 0)
        text += QLatin1Char('\t') + FromBytes(ShortCutToText(item.ShortCut()));
    return text;
}

QIcon MenuIcon(const TMenuItem& item)
{
    const TMenu* menu = nullptr;
    for (const TMenuItem* i = &item; i != nullptr && menu == nullptr; i = i->Parent())
        menu = i->Menu();
    if (menu == nullptr || menu->Images() == nullptr || item.ImageIndex() < 0)
        return {};
    const TPicture& picture = menu->Images()->Get(item.ImageIndex());
    QImage image;
    if (!picture.Empty())
        image.loadFromData(reinterpret_cast<const uchar*>(picture.Data().data()), int(picture.Data().size()), "PNG");
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

void Choose(TMenuItem* item, std::uint64_t serial)
{
    TQtBackend* backend = TQtBackend::Instance();
    if (backend == nullptr)
        return;
    if (!TMenuItem::Exists(item, serial))
        return;  // the window that owned the menu closed while it was open
    backend->Deliver([item] { TUserInput::MenuClick(*item); });
    backend->AfterInput(nullptr);
}

QMainWindow* MainWindowOf(TQtBackend& backend, TForm& form)
{
    QWidget* w = backend.WindowOf(&form);
    if (qobject_cast<QMdiSubWindow*>(w) != nullptr)
        return nullptr;  // an MDI child's menu shows in its frame
    return qobject_cast<QMainWindow*>(w);
}

// A menu that closes, chosen from or not, hands the keyboard back to the window the model keeps
// it in (with nothing chosen, no model action would).
void KeyboardBackAfter(QMenu& menu)
{
    QObject::connect(&menu, &QMenu::aboutToHide, &menu, [] {
        if (TQtBackend* backend = TQtBackend::Instance()) {
            backend->MenuClosed();
            backend->ScheduleMenuRebuild();
            // Leaving the menus takes their hint away (a chosen command may then show its own text).
            backend->Deliver([] { TUserInput::HoverMenu(nullptr); });
        }
    });
}

// The mouse over an item shows the item's hint as the application's hint.
void HintOnHover(QAction* action, TMenuItem* item)
{
    QObject::connect(action, &QAction::hovered, action, [item, serial = item->Serial()] {
        if (TQtBackend* backend = TQtBackend::Instance())
            backend->Deliver([item, serial] {
                if (TMenuItem::Exists(item, serial))
                    TUserInput::HoverMenu(item);
            });
    });
}

// A key sent on to `to`, as the desktop gave it (with its time).
void SendKeyOn(QObject* to, const QKeyEvent& given)
{
    QKeyEvent sent(given.type(), given.key(), given.modifiers(), given.nativeScanCode(), given.nativeVirtualKey(),
                   given.nativeModifiers(), given.text(), given.isAutoRepeat(), static_cast<quint16>(given.count()));
    sent.setTimestamp(given.timestamp());
    QCoreApplication::sendEvent(to, &sent);
}

// A popup (a menu, a drop-down list) holds the pointer and the keyboard while it is open: a click
// or a key the server takes then goes to the popup, wherever it is given. When an input typed
// before them (Escape) closed the popup before the program came to them (a program that wakes
// late, or under load), they come to a window no longer shown, and Qt drops them; they are sent on,
// in their turn, to where they were given: a click to the window under the pointer, a key to the
// active window (it has the keyboard again). A click outside a popup still open is the popup's, as
// ever (it closes it). The same holds for any window of the program that closed while the desktop
// still gave it the keyboard (a box answered, an online window closed: the window manager hands the
// keyboard on a round trip after the window went).
class TInputPastClosedPopups : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress && KeyPastIdleMenuBar(receiver, *static_cast<QKeyEvent*>(event)))
            return true;
        if (type == QEvent::MouseButtonPress)
            ForgetAskedActivation();
        // A key an open popup takes as it comes (Escape, Return: a drop-down list acts on them
        // before they are pressed at all) closes it; the key's press then comes to the popup's
        // window, hidden, and is its own, not one typed after it.
        if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
            auto* widget = qobject_cast<QWidget*>(receiver);
            if (widget != nullptr && widget->window()->windowType() == Qt::Popup && widget->window()->isVisible()) {
                const auto* given = static_cast<QKeyEvent*>(event);
                lastPopupKey_ = {given->key(), given->timestamp()};
            }
        }
        const bool click = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                           type == QEvent::MouseButtonDblClick;
        // (A key's letting go acts nowhere; the key that closed the popup lets go after it.)
        const bool key = type == QEvent::KeyPress;
        if (!click && !key)
            return false;
        // While a popup is open, Qt hands every key and click to it, whichever window got them.
        auto* window = qobject_cast<QWindow*>(receiver);
        if (window == nullptr || window->isVisible() || window->parent() != nullptr ||
            QApplication::activePopupWidget() != nullptr)
            return false;
        const bool popup = window->type() == Qt::Popup;
        if (key) {
            QWidget* active = KeyboardWindowPastPopup();
            QWindow* to = active != nullptr ? active->windowHandle() : nullptr;
            if (to == nullptr || to == window || !to->isVisible())
                return false;
            const auto* given = static_cast<QKeyEvent*>(event);
            if (popup && lastPopupKey_ == std::make_pair(given->key(), given->timestamp()))
                return false;
            if (OpenBarMenu(active, *given))
                return true;
            SendKeyOn(to, *given);
            return true;
        }
        auto* mouse = static_cast<QMouseEvent*>(event);
        QWindow* under = QGuiApplication::topLevelAt(mouse->globalPosition().toPoint());
        if (under == nullptr || under == window)
            return false;
        QMouseEvent sent(type, under->mapFromGlobal(mouse->globalPosition()), mouse->globalPosition(), mouse->button(),
                         mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
        sent.setTimestamp(mouse->timestamp());
        QCoreApplication::sendEvent(under, &sent);
        return true;
    }

private:
    // Qt's menu bar takes the keyboard in its window while it is worked by keys (a menu opened by
    // its Alt shortcut, or closed with Escape, a title lit), and gives it back when that ends, to
    // the widget that had it when it began. Where the window was not active at that moment (the
    // desktop had not yet given it back after a menu or a window closed), Qt noted none, and the
    // bar keeps the keyboard with no title lit: every key typed in the window would go to the bar,
    // which does nothing with it. Such a key goes to the control the model has focused, which
    // takes the keyboard back.
    // A menu of the bar closed with Escape leaves its title lit, the bar worked by keys, until the
    // program gives the keyboard back to the window once the events queued then are handled. A key
    // typed right after the Escape and taken before that (a program that wakes late takes both
    // at once) is the window's too: it does not move the lit title where, taken a moment later,
    // it would move the ladder's cursor. The bar is left first, which puts its title out.
    static bool KeyPastIdleMenuBar(QObject* receiver, const QKeyEvent& given)
    {
        auto* bar = qobject_cast<QMenuBar*>(receiver);
        TQtBackend* backend = TQtBackend::Instance();
        if (bar == nullptr || backend == nullptr || QApplication::activePopupWidget() != nullptr)
            return false;
        if (bar->activeAction() != nullptr) {
            if (!backend->KeyboardBackAfterMenuDue())
                return false;
            bar->clearFocus();
        }
        QWidget* top = bar->window();
        if (auto* form = dynamic_cast<TForm*>(ControlFor(top)))
            backend->SyncFocus(*form);
        QWidget* to = top->focusWidget();
        if (to == nullptr || to == bar) {
            bar->clearFocus();
            to = top;
        }
        SendKeyOn(to, given);
        return true;
    }

    // The last key a popup took while it was open: its key and the time the desktop gave it.
    std::pair<int, quint64> lastPopupKey_ {0, 0};
};

} // namespace

QWidget* qtbackend::KeyboardWindowPastPopup()
{
    // The active window; where the desktop has not yet named it again (the popup had the
    // keyboard), the window the model keeps the keyboard in.
    QWidget* active = QApplication::activeWindow();
    if (active == nullptr || !active->isVisible())
        if (TQtBackend* backend = TQtBackend::Instance())
            if (TForm* form = backend->KeyboardForm())
                if (QWidget* w = backend->WindowOf(form))
                    active = w->window();
    return active != nullptr && active->isVisible() ? active : nullptr;
}

bool qtbackend::OpenBarMenu(QWidget* top, const QKeyEvent& key)
{
    if ((key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) != Qt::AltModifier)
        return false;
    auto* main = qobject_cast<QMainWindow*>(top);
    QMenuBar* bar = main != nullptr && main->menuWidget() != nullptr ? main->menuBar() : nullptr;
    if (bar == nullptr || !bar->isVisible())
        return false;
    const QKeySequence typed(QKeyCombination(Qt::AltModifier, Qt::Key(key.key())));
    for (QAction* action : bar->actions())
        if (action->menu() != nullptr && action->isVisible() && action->isEnabled() &&
            QKeySequence::mnemonic(action->text()) == typed) {
            bar->setActiveAction(action);
            return true;
        }
    return false;
}

void qtbackend::RouteInputPastClosedPopups(QObject* owner)
{
    qApp->installEventFilter(new TInputPastClosedPopups(owner));
    RouteX11InputPastGoneWindows(owner);
}

void TQtBackend::FillMenu(QMenu& menu, TMenuItem& parent)
{
    menu.clear();
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem* item = parent.Items(i);
        if (!item->Visible())
            continue;
        if (item->IsSeparator()) {
            menu.addSeparator();
            continue;
        }
        if (item->Count() > 0) {
            QMenu* sub = menu.addMenu(MenuIcon(*item), FromBytes(item->Caption()));
            sub->setEnabled(item->Enabled());
            sub->setObjectName(FromBytes(item->Name()));
            KeyboardBackAfter(*sub);
            HintOnHover(sub->menuAction(), item);
            QObject::connect(sub, &QMenu::aboutToShow, sub, [this, sub, item, serial = item->Serial()] {
                Deliver([&] {
                    if (!TMenuItem::Exists(item, serial))
                        return;
                    TUserInput::OpenMenu(*item);
                    FillMenu(*sub, *item);
                });
            });
            continue;
        }
        QAction* action = menu.addAction(MenuIcon(*item), MenuText(*item));
        action->setObjectName(FromBytes(item->Name()));
        action->setEnabled(item->Enabled());
        action->setCheckable(item->Checked() || item->RadioItem() || item->AutoCheck());
        action->setChecked(item->Checked());
        // Shortcuts reach the model through the keyboard route; the menu only shows them.
        action->setShortcutContext(Qt::WidgetShortcut);
        QObject::connect(action, &QAction::triggered, action, [item, serial = item->Serial()] { Choose(item, serial); });
        HintOnHover(action, item);
    }
}

void TQtBackend::RebuildMenuBar(TForm& form)
{
    QMainWindow* window = MainWindowOf(*this, form);
    if (window == nullptr)
        return;
    std::vector<TMenuItem*> items;
    if (form.FormStyle() == fsMDIForm) {
        items = form.MergedMenuItems();
    } else if (form.Menu() != nullptr) {
        for (int i = 0; i < form.Menu()->Items()->Count(); ++i)
            items.push_back(form.Menu()->Items()->Items(i));
    }
    // The bar is rebuilt only when what it shows changed. The items are told by their serial
    // numbers: a window's menu made where a closed window's was has items of the same addresses,
    // which the bar's menus must not be left pointing to.
    std::string signature;
    for (TMenuItem* item : items) {
        signature += std::to_string(item->Serial()) + item->Caption() + (item->Visible() ? "v" : "h") +
                     (item->Enabled() ? "e" : "d") + "|";
    }
    auto& known = menuSignatures_[&form];
    if (known == signature && (window->menuWidget() != nullptr) == !items.empty())
        return;
    known = signature;
    if (items.empty()) {
        if (window->menuWidget() != nullptr) {
            window->setMenuWidget(nullptr);
            FitClient(form);
        }
        return;
    }
    const bool hadBar = window->menuWidget() != nullptr;
    QMenuBar* bar = window->menuBar();
    if (form.FormStyle() == fsMDIForm && !hadBar) {
        // A maximised child puts its buttons at the right of the frame's bar, which may make it
        // taller: the bar keeps that height throughout, so that the children's area does not
        // change as a child is maximised or restored (tiled windows would no longer meet its
        // edge).
        QStyleOptionComplex option;
        option.initFrom(bar);
        option.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
        const QSize buttons = bar->style()->sizeFromContents(QStyle::CT_MdiControls, &option, QSize(16, 16), nullptr);
        bar->setMinimumHeight(std::max(bar->sizeHint().height(), buttons.height()));
    }
    // The bar's menus are its children: those it showed go with it (one open now goes as it
    // closes), or each build would leave them all behind.
    for (QMenu* old : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        if (old->isVisible())
            QObject::connect(old, &QMenu::aboutToHide, old, &QObject::deleteLater);
        else
            old->deleteLater();
    }
    bar->clear();
    for (TMenuItem* item : items) {
        if (!item->Visible())
            continue;
        if (item->Count() == 0 && !item->OnClick) {
            QAction* action = bar->addAction(FromBytes(item->Caption()));
            action->setEnabled(item->Enabled());
            QObject::connect(action, &QAction::triggered, action, [item, serial = item->Serial()] { Choose(item, serial); });
            continue;
        }
        QMenu* menu = bar->addMenu(FromBytes(item->Caption()));
        menu->setObjectName(FromBytes(item->Name()));
        menu->setEnabled(item->Enabled());
        KeyboardBackAfter(*menu);
        HintOnHover(menu->menuAction(), item);
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu, item, serial = item->Serial()] {
            Deliver([&] {
                if (!TMenuItem::Exists(item, serial))
                    return;
                TUserInput::OpenMenu(*item);
                FillMenu(*menu, *item);
            });
        });
    }
    if (!hadBar)
        FitClient(form);
}

void TQtBackend::Popup(TPopupMenu& menu, int x, int y)
{
    (void)x;
    (void)y;
    QMenu qmenu;
    qmenu.setObjectName(FromBytes(menu.Name()));
    FillMenu(qmenu, *menu.Items());
    // The menu opens where the pointer is: the model's screen coordinates are its own estimate.
    qmenu.exec(QCursor::pos());
    ScheduleMenuRebuild();
}
