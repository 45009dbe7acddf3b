// Native peers: made on first show, kept in step with the model and freed with it. Each kind of
// control has its own peer (qt_control_peers.cpp); the forms' windows are made and placed here.
#include "platform/qt/qt_backend_impl.h"

#include "platform/graphics/color.h"
#include "platform/qt/qt_control_peers.h"
#include "platform/qt/qt_pictures.h"
#include "platform/qt/qt_support.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/user_input.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <string>
#include <unordered_map>

using namespace qtbackend;

namespace {

// The window of a form: its close box, resizing, activation and dropped files go to the model.
class TFormWindow : public QMainWindow {
public:
    explicit TFormWindow(TForm* form, QWidget* parent) : QMainWindow(parent), form_(form) {}
    bool syncing = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        if (TQtBackend::Instance()->PeerOf(form_) == nullptr || syncing) {
            event->accept();
            return;
        }
        TQtBackend* backend = TQtBackend::Instance();
        backend->Deliver([&] { TUserInput::CloseBox(*form_); });
        backend->AfterInput(form_);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QMainWindow::resizeEvent(event);
        ClientResized();
    }
    // A window the window manager placed or the user moved: the model keeps its real place, the
    // place the windows centred on it are centred on.
    void moveEvent(QMoveEvent* event) override
    {
        QMainWindow::moveEvent(event);
        if (syncing || !isWindow() || !isVisible() || TQtBackend::Instance()->PeerOf(form_) == nullptr)
            return;
        const QPoint at = pos();
        if (at.x() == form_->Left() && at.y() == form_->Top())
            return;
        TQtBackend::Instance()->Deliver([&] { form_->SetBounds(at.x(), at.y(), form_->Width(), form_->Height()); });
    }
    // The client area also changes without the window when the menu bar takes its height.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Taken once the event that moved the menu bar is over: a ladder window maximised or
        // minimised changes the menu bar's height before its own new state reaches the model.
        if (watched == centralWidget() && event->type() == QEvent::Resize && !syncing)
            QTimer::singleShot(0, this, [this] { ClientResized(); });
        return QMainWindow::eventFilter(watched, event);
    }
public:
    // The model's client size brought to the real one.
    void ClientResized()
    {
        if (syncing || !isVisible() || TQtBackend::Instance()->PeerOf(form_) == nullptr)
            return;
        QWidget* client = centralWidget();
        if (client == nullptr || (client->width() == form_->ClientWidth() && client->height() == form_->ClientHeight()))
            return;
        // A window of fixed size (a dialog's) is not resized by the user. A size the desktop
        // reports for it other than the one it is fixed at is an older one, reported late: a
        // window manager tells the size a dialog came up with after the program has grown it
        // (the loader's keys uncovered). The model keeps its size; the report of the new one
        // follows. Taken for the user's, it would fix the window at the old size again.
        if (minimumSize() == maximumSize() && size() != minimumSize())
            return;
        TQtBackend::Instance()->Deliver([&] {
            TUserInput::Resize(*form_, client->width() + (form_->Width() - form_->ClientWidth()),
                               client->height() + (form_->Height() - form_->ClientHeight()));
        });
        TQtBackend::Instance()->AfterInput(form_);
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QMainWindow::changeEvent(event);
        // A ladder window's own window lies inside its sub-window: it shares the frame's
        // activation, and which ladder window is active is the area's to say. Each activation is
        // told, whatever the model holds now: it takes its place behind input that waits, and
        // the model may be about to make another window active before it.
        if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow() && !syncing &&
            TQtBackend::Instance()->PeerOf(form_) != nullptr && !ActivationOutOfDate(this)) {
            TQtBackend::Instance()->Deliver([&] { TUserInput::Activate(*form_); });
            TQtBackend::Instance()->AfterInput(form_);
        }
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (TQtBackend::Instance()->PeerOf(form_) != nullptr && form_->AcceptsFiles() && event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        std::vector<std::string> files;
        for (const QUrl& url : event->mimeData()->urls()) {
            if (url.isLocalFile())
                files.push_back(url.toLocalFile().toStdString());
        }
        if (!files.empty() && TQtBackend::Instance()->PeerOf(form_) != nullptr) {
            TQtBackend::Instance()->Deliver([&] { TUserInput::DropFiles(*form_, files); });
            TQtBackend::Instance()->AfterInput(form_);
        }
        event->acceptProposedAction();
    }

private:
    TForm* form_;
};

} // namespace

TSize TQtBackend::ControlTextExtent(const TFont& font, const std::string& text)
{
    EnsureApplication();
    // A bar lays its buttons out again as each one is added, measuring every caption each time,
    // and each new program's window fills its bars: a text measured once in a face is not shaped
    // again. The face is what FontOf reads of the font; the faces installed do not change while
    // the program runs. Kept to a bound, as the texts measured are the program's own and few.
    struct TKey {
        std::string name, text;
        int height, size;
        bool bold, italic, underline, strikeOut;
        bool operator==(const TKey&) const = default;
    };
    struct THash {
        std::size_t operator()(const TKey& k) const
        {
            return std::hash<std::string>()(k.text) ^ (std::hash<std::string>()(k.name) << 1) ^
                   std::size_t(k.height * 131 + k.size * 7 + k.bold + 2 * k.italic + 4 * k.underline + 8 * k.strikeOut);
        }
    };
    static std::unordered_map<TKey, TSize, THash> measured;
    TKey key {font.Name(),
              text,
              font.Height(),
              font.Size(),
              font.Style().Contains(fsBold),
              font.Style().Contains(fsItalic),
              font.Style().Contains(fsUnderline),
              font.Style().Contains(fsStrikeOut)};
    if (const auto it = measured.find(key); it != measured.end())
        return it->second;
    const QFontMetrics metrics(FontOf(font));
    const TSize extent(metrics.horizontalAdvance(FromBytes(text)), metrics.height());
    if (measured.size() >= 4096)
        measured.clear();
    measured.emplace(std::move(key), extent);
    return extent;
}

TSize TQtBackend::WrappedTextExtent(const TFont& font, const std::string& text, int width)
{
    EnsureApplication();
    const QFontMetrics metrics(FontOf(font));
    // As a label that wraps draws it: broken at the words, a word wider than the room standing
    // alone on its line.
    const QRect used = metrics.boundingRect(QRect(0, 0, std::max(1, width), 1 << 20),
                                            int(Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop), FromBytes(text));
    return TSize(used.width(), used.height());
}

TSize TQtBackend::MdiChildFrame()
{
    // The margins a child window of the area keeps around its client area while it is neither
    // minimised nor maximised: its borders, and its title bar above.
    static const TSize frame = [] {
        EnsureApplication();
        QMdiArea area;
        const QMargins m = area.addSubWindow(new QWidget)->contentsMargins();
        return m.top() > 0 ? TSize(m.left() + m.right(), m.top() + m.bottom()) : TSize(8, 30);
    }();
    return frame;
}

QWidget* TQtBackend::MakeFormWindow(TForm& form, TQtPeer& peer)
{
    QWidget* parentWindow = nullptr;
    QMdiArea* area = nullptr;
    if (form.FormStyle() == fsMDIChild && form.MDIFrame() != nullptr) {
        if (TQtPeer* frame = PeerOf(form.MDIFrame()))
            area = qobject_cast<QMdiArea*>(frame->mdiArea.data());
    }
    auto* window = new TFormWindow(&form, parentWindow);
    window->setObjectName(FromBytes(form.Name()));
    window->setWindowIcon(ProgramIcon());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    QWidget* client = MakeSurface(form, window);
    client->setObjectName(QStringLiteral("client"));
    window->setCentralWidget(client);
    client->installEventFilter(window);
    peer.widget = client;
    peer.container = client;
    if (form.FormStyle() == fsMDIForm) {
        // The children's area is what the frame's aligned controls (tool bars, status bar) leave.
        auto* mdi = new QMdiArea(client);
        mdi->setObjectName(QStringLiteral("MDIClient"));
        mdi->setBackground(client->palette().color(QPalette::Dark));
        peer.mdiArea = mdi;
        // The area says which child is active, however that came about (a click, Ctrl+Tab, the
        // Window menu, a child closed): the model follows.
        TForm* frame = &form;
        QObject::connect(mdi, &QMdiArea::subWindowActivated, mdi, [this, frame](QMdiSubWindow*) {
            if (mdiRequests_ > 0 || PeerOf(frame) == nullptr)
                return;
            Deliver([&] { FollowMdiArea(*frame); });
            ScheduleMenuRebuild();
        });
    }
    window->setAcceptDrops(true);
    if (area != nullptr) {
        QMdiSubWindow* sub = area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        peer.window = sub;
        // Its state as the area or its title bar changed it, once the sub-window has placed
        // itself for it (and the area has laid out its icons).
        TForm* child = &form;
        QObject::connect(sub, &QMdiSubWindow::windowStateChanged, sub, [this, child](Qt::WindowStates, Qt::WindowStates) {
            if (mdiRequests_ > 0 || PeerOf(child) == nullptr || child->Destroying() || child->MDIFrame() == nullptr)
                return;
            TForm* frame = child->MDIFrame();
            Deliver([&] { FollowMdiArea(*frame); });
            ScheduleMenuRebuild();
        });
    } else {
        peer.window = window;
    }
    WatchInput(window);
    WatchInput(peer.widget);
    if (peer.window != window)
        WatchInput(peer.window);  // the sub-window's close box goes to the model too
    return peer.widget;
}

QWidget* TQtBackend::MakeWidget(TControl& control, QWidget* parent, TQtPeer& peer)
{
    peer.kind = &ControlKindOf(control);
    return peer.kind->make(*this, control, parent, peer);
}

void TQtBackend::FitClient(TForm& form)
{
    TQtPeer* peer = PeerOf(&form);
    auto* window = peer != nullptr ? qobject_cast<QMainWindow*>(peer->window.data()) : nullptr;
    if (window == nullptr) {
        if (auto* sub = peer != nullptr ? qobject_cast<QMdiSubWindow*>(peer->window.data()) : nullptr)
            window = qobject_cast<QMainWindow*>(sub->widget());
    }
    // A window the window manager maximised or minimised keeps the size the manager gave it.
    if (window == nullptr || window->isMaximized() || window->isMinimized() || window->isFullScreen())
        return;
    // The window is sized so that its client area below the menu bar has the model's size.
    QWidget* bar = window->menuWidget();
    const int menuHeight = bar != nullptr ? std::max(bar->sizeHint().height(), bar->minimumHeight()) : 0;
    const QSize size(form.ClientWidth(), form.ClientHeight() + menuHeight);
    auto* formWindow = dynamic_cast<TFormWindow*>(window);
    const bool was = formWindow != nullptr && formWindow->syncing;
    if (formWindow != nullptr)
        formWindow->syncing = true;
    if (form.BorderStyle() == bsDialog || form.BorderStyle() == bsSingle)
        window->setFixedSize(size);
    else
        window->resize(size);
    if (formWindow != nullptr)
        formWindow->syncing = was;
}

void TQtBackend::LayoutMdiArea(TForm& frame)
{
    TQtPeer* peer = PeerOf(&frame);
    if (peer == nullptr || peer->mdiArea == nullptr)
        return;
    const TUiRect area = frame.MDIClientRect();
    peer->mdiArea->setGeometry(area.Left, area.Top, area.Width(), area.Height());
    peer->mdiArea->lower();
}

namespace {

QMdiSubWindow* SubWindowOf(TQtBackend& backend, const TForm& form)
{
    TQtPeer* peer = backend.PeerOf(&form);
    return peer != nullptr ? qobject_cast<QMdiSubWindow*>(peer->window.data()) : nullptr;
}

TWindowState StateOf(const QMdiSubWindow& sub)
{
    return sub.isMinimized() ? wsMinimized : sub.isMaximized() ? wsMaximized : wsNormal;
}

// The model's bounds of a window that is not maximised become its sub-window's geometry.
void TakePlace(TForm& form, const QMdiSubWindow& sub)
{
    const QRect at = sub.geometry();
    if (at.x() != form.Left() || at.y() != form.Top() || at.width() != form.Width() || at.height() != form.Height())
        form.SetBounds(at.x(), at.y(), at.width(), at.height());
}

// Counts a request of the model's to an area: the area's reports meanwhile wait, and the model
// follows the area once it is done.
class TMdiRequest {
public:
    explicit TMdiRequest(int& depth) : depth_(depth) { ++depth_; }
    ~TMdiRequest() { --depth_; }
    TMdiRequest(const TMdiRequest&) = delete;
    TMdiRequest& operator=(const TMdiRequest&) = delete;

private:
    int& depth_;
};

} // namespace

void TQtBackend::TakeSubWindowPlace(TForm& form)
{
    TQtPeer* peer = PeerOf(&form);
    QMdiSubWindow* sub = SubWindowOf(*this, form);
    if (sub == nullptr || peer->syncing || peer->following || !sub->isVisible() || sub->isMaximized())
        return;
    // Only a place of the state the model knows: a window that changes its state moves before
    // it tells its new state, and the model takes both together then.
    if (StateOf(*sub) != form.WindowState())
        return;
    peer->following = true;
    Deliver([&] { TakePlace(form, *sub); });
    peer->following = false;
}

void TQtBackend::FollowMdiArea(TForm& frame)
{
    TQtPeer* framePeer = PeerOf(&frame);
    auto* area = framePeer != nullptr ? qobject_cast<QMdiArea*>(framePeer->mdiArea.data()) : nullptr;
    if (area == nullptr)
        return;
    // Each child's state and place first, then which one is active, in the order the area makes
    // its changes (the window left behind is restored before the next one is made active).
    for (QMdiSubWindow* sub : area->subWindowList()) {
        auto* child = dynamic_cast<TForm*>(ComponentOf(sub));
        TQtPeer* peer = PeerOf(child);
        if (child == nullptr || peer == nullptr || child->MDIFrame() != &frame || child->Destroying() ||
            !child->Visible() || sub->isHidden())
            continue;
        const bool was = peer->following;
        peer->following = true;
        try {
            const TWindowState state = StateOf(*sub);
            if (state != child->WindowState())
                child->TakeWindowState(state);
            if (state != wsMaximized)
                TakePlace(*child, *sub);
        } catch (...) {
            peer->following = was;
            throw;
        }
        peer->following = was;
    }
    // The area's current window stays the one the keys and menus act on while the program is in
    // the background (the area then has no active one).
    auto* active = dynamic_cast<TForm*>(ComponentOf(area->currentSubWindow()));
    if (active != nullptr && active != frame.ActiveMDIChild())
        frame.TakeActiveMDIChild(active);
}

bool TQtBackend::RequestMdiActivation(TForm& child)
{
    QMdiSubWindow* sub = SubWindowOf(*this, child);
    QMdiArea* area = sub != nullptr ? sub->mdiArea() : nullptr;
    if (area == nullptr || sub->isHidden() || child.MDIFrame() == nullptr)
        return false;
    {
        TMdiRequest request(mdiRequests_);
        if (area->currentSubWindow() != sub)
            area->setActiveSubWindow(sub);
    }
    FollowMdiArea(*child.MDIFrame());
    // An area that takes no activation now (its window not shown) leaves it to the model.
    return area->currentSubWindow() == sub;
}

void TQtBackend::RequestActivation(TForm& form)
{
    TQtPeer* peer = PeerOf(&form);
    QWidget* window = peer != nullptr ? peer->window.data() : nullptr;
    // (The offscreen platform used by tests has no stacking order to change.)
    if (window == nullptr || !window->isWindow() || !window->isVisible() || window->isActiveWindow() ||
        QGuiApplication::platformName() == QStringLiteral("offscreen"))
        return;
    window->raise();
    window->activateWindow();
    AskActivation(window);
}

bool TQtBackend::RequestMdiWindowState(TForm& child, TWindowState state)
{
    QMdiSubWindow* sub = SubWindowOf(*this, child);
    if (sub == nullptr || sub->mdiArea() == nullptr || sub->isHidden() || child.MDIFrame() == nullptr)
        return false;
    {
        TMdiRequest request(mdiRequests_);
        if (state == wsMaximized)
            sub->showMaximized();
        else if (state == wsMinimized)
            sub->showMinimized();
        else
            sub->showNormal();
    }
    FollowMdiArea(*child.MDIFrame());
    ScheduleMenuRebuild();
    return true;
}

bool TQtBackend::RequestMdiNext(TForm& frame, bool forward)
{
    TQtPeer* peer = PeerOf(&frame);
    auto* area = peer != nullptr ? qobject_cast<QMdiArea*>(peer->mdiArea.data()) : nullptr;
    if (area == nullptr || !area->isVisible())
        return false;
    {
        TMdiRequest request(mdiRequests_);
        // The area lists its windows in the order they were opened: the next one is the one
        // opened before the active one, as on the platform, where the window left goes to the back.
        if (forward)
            area->activatePreviousSubWindow();
        else
            area->activateNextSubWindow();
    }
    FollowMdiArea(frame);
    ScheduleMenuRebuild();
    return true;
}

namespace {

// Syncs a form again once a popup has closed.
class TSyncAfterPopup : public QObject {
public:
    TSyncAfterPopup(TQtBackend& backend, TForm& form, QWidget& popup)
        : QObject(&popup), backend_(backend), form_(&form), serial_(form.Serial())
    {
        popup.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Hide)
            return false;
        // (After the popup's own handling of its closing, and after the input already come.)
        QTimer::singleShot(0, qApp, [backend = &backend_, form = form_, serial = serial_] {
            if (!TComponent::Exists(form, serial))
                return;
            if (TQtPeer* peer = backend->PeerOf(form))
                backend->SyncForm(*form, *peer);
        });
        deleteLater();
        return false;
    }

    bool Waits(const TForm& form) const { return form_ == &form; }

private:
    TQtBackend& backend_;
    TForm* form_;
    std::uint64_t serial_;
};

void ShowOncePopupCloses(TQtBackend& backend, TForm& form, QWidget& popup)
{
    // (One wait for each form: a form synced again meanwhile adds none.)
    for (QObject* child : popup.children())
        if (auto* waiting = dynamic_cast<TSyncAfterPopup*>(child); waiting != nullptr && waiting->Waits(form))
            return;
    new TSyncAfterPopup(backend, form, popup);
}

} // namespace

void TQtBackend::SyncForm(TForm& form, TQtPeer& peer)
{
    auto* window = dynamic_cast<TFormWindow*>(peer.window.data());
    if (window == nullptr) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(peer.window.data()))
            window = dynamic_cast<TFormWindow*>(sub->widget());
    }
    if (window == nullptr)
        return;
    window->syncing = true;
    QWidget* frame = peer.window;
    frame->setWindowTitle(WindowTitle(form.Caption()));
    window->setWindowTitle(WindowTitle(form.Caption()));
    window->setFont(FontOf(form.EffectiveFont()));
    if (!IsSystemColor(form.Color())) {
        QPalette pal = peer.widget->palette();
        pal.setColor(QPalette::Window, ResolvedColor(form.Color()));
        peer.widget->setPalette(pal);
        peer.widget->setAutoFillBackground(true);
    }
    Qt::WindowFlags flags = Qt::Window;
    switch (form.BorderStyle()) {
    case bsNone: flags |= Qt::FramelessWindowHint; break;
    case bsDialog: case bsSingle: case bsToolWindow:
        flags |= Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
        break;
    default: break;
    }
    if (form.FormStyle() == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    auto* sub = qobject_cast<QMdiSubWindow*>(frame);
    // A modal dialog comes above the windows that stay on top, as a question does.
    if (sub == nullptr && !window->isVisible() && form.Modal() && form.Visible() && StayingWindowShown(window))
        flags |= Qt::WindowStaysOnTopHint;
    if (sub == nullptr && window->windowFlags() != flags && !window->isVisible())
        window->setWindowFlags(flags);
    RebuildMenuBar(form);

    if (sub != nullptr) {
        // An MDI child's bounds are its whole window inside the frame's area. Its state and
        // whether it is the active one are the area's: the model gives them only to a window
        // the area shows for the first time (below). Later the model's place goes to the window
        // only where both agree on its state and the model did not just take the place from it.
        const TWindowState shown = StateOf(*sub);
        if (!sub->isHidden() && !peer.following && shown == form.WindowState()) {
            if (shown == wsNormal) {
                const QRect bounds(form.Left(), form.Top(), form.Width(), form.Height());
                if (sub->geometry() != bounds)
                    sub->setGeometry(bounds);
            } else if (shown == wsMinimized && sub->pos() != QPoint(form.Left(), form.Top())) {
                sub->move(form.Left(), form.Top());
            }
        }
    } else if (!window->isMaximized() && !window->isMinimized() && !window->isFullScreen()) {
        // A window the window manager maximised or minimised has the place the manager gave it:
        // the model takes it (and gives it back when restored), never the other way round.
        FitClient(form);
        window->move(form.Left(), form.Top());
    }
    if (form.FormStyle() == fsMDIForm)
        LayoutMdiArea(form);
    if (!window->isVisible())
        window->setWindowModality(form.Modal() ? Qt::ApplicationModal : Qt::NonModal);
    if (sub != nullptr && form.Visible() == sub->isHidden()) {
        if (form.Visible()) {
            // Shown in the area for the first time (or again): its place in the normal state,
            // never a bare title bar, then the state the model gave it.
            const TUiRect normal = form.NormalBounds();
            QRect bounds(normal.Left, normal.Top, normal.Width(), normal.Height());
            if (QWidget* area = sub->mdiArea(); area != nullptr && (bounds.width() < 200 || bounds.height() < 120))
                bounds = QRect(0, 0, std::max(200, area->width() * 2 / 3), std::max(120, area->height() * 2 / 3));
            sub->setGeometry(bounds);
            if (form.WindowState() == wsMaximized)
                sub->showMaximized();
            else if (form.WindowState() == wsMinimized)
                sub->showMinimized();
            else
                sub->show();
            if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
                sub->raise();
        } else {
            sub->hide();
        }
        ScheduleMenuRebuild();
    } else if (sub == nullptr && form.Visible() != frame->isVisible() && form.Visible() && form.ShownAside() &&
               QApplication::activePopupWidget() != nullptr) {
        // A window shown aside (the wait on the line) comes once an open menu or drop-down list
        // has closed: a window shown closes the popup, and the key the user types into the menu
        // would go to the window under it.
        ShowOncePopupCloses(*this, form, *QApplication::activePopupWidget());
    } else if (sub == nullptr && form.Visible() != frame->isVisible()) {
        if (form.Visible()) {
            // A fixed-size window already has the maximized bounds the model gave it.
            // A window shown aside comes up without the keyboard: the window the user works in
            // keeps it.
            frame->setAttribute(Qt::WA_ShowWithoutActivating, form.ShownAside());
            if (form.WindowState() == wsMaximized && form.BorderStyle() != bsDialog &&
                form.BorderStyle() != bsSingle)
                window->showMaximized();
            else
                frame->show();
            // The offscreen platform used by tests has no stacking order to change.
            if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
                frame->raise();
                if (!form.ShownAside()) {
                    window->activateWindow();
                    AskActivation(frame->window());
                }
            }
        } else {
            GiveKeyboardBackBeforeClosing(frame, form.Active() || QApplication::activeWindow() == frame);
            frame->hide();
        }
        ScheduleMenuRebuild();
    }
    // A maximised ladder window fills the frame's area whatever the model gave it (the model counts
    // the bars of the frame in): the model learns the real client size, once this change is over,
    // or the controls it aligns to the bottom (the status bar, a scroll bar) fall outside the window.
    if (sub != nullptr && form.WindowState() == wsMaximized && form.Visible()) {
        QWidget* client = window->centralWidget();
        if (client != nullptr && (client->width() != form.ClientWidth() || client->height() != form.ClientHeight()))
            QTimer::singleShot(0, window, [window] { window->ClientResized(); });
    }
    window->syncing = false;
}

void TQtBackend::Sync(TQtPeer& peer)
{
    if (peer.widget == nullptr || peer.kind == nullptr)
        return;
    peer.syncing = true;
    const QSignalBlocker blocker(peer.widget.data());
    peer.kind->sync(*this, *static_cast<TControl*>(peer.component), peer);
    peer.syncing = false;
}

void TQtBackend::CreateTree(TComponent& component)
{
    if (PeerOf(&component) != nullptr)
        return;
    auto* control = dynamic_cast<TControl*>(&component);
    if (control == nullptr) {
        // Menus get a marker peer so that their changes reach the menu bar.
        if (dynamic_cast<TMenu*>(&component) != nullptr) {
            auto peer = std::make_unique<TQtPeer>();
            peer->component = &component;
            component.SetPeer(peer.get());
            peers_.emplace(&component, std::move(peer));
        }
        return;
    }
    QWidget* parentWidget = nullptr;
    if (control->Parent() != nullptr) {
        TQtPeer* parentPeer = PeerOf(control->Parent());
        if (parentPeer == nullptr)
            return;  // made when its parent gets one
        parentWidget = parentPeer->container;
    }
    auto peer = std::make_unique<TQtPeer>();
    peer->component = &component;
    TQtPeer* raw = peer.get();
    peers_.emplace(&component, std::move(peer));
    if (MakeWidget(*control, parentWidget, *raw) == nullptr) {
        peers_.erase(&component);
        return;
    }
    raw->widget->setProperty("varnoltComponent", QVariant::fromValue<void*>(&component));
    if (raw->window != nullptr)
        raw->window->setProperty("varnoltComponent", QVariant::fromValue<void*>(&component));
    component.SetPeer(raw);

    if (auto* win = dynamic_cast<TWinControl*>(control)) {
        for (int i = 0; i < win->ControlCount(); ++i)
            CreateTree(*win->Controls(i));
    }
    if (auto* form = dynamic_cast<TForm*>(control)) {
        if (form->Menu() != nullptr)
            CreateTree(*form->Menu());
    }
    Sync(*raw);
}

void TQtBackend::CreatePeer(TComponent& component)
{
    EnsureApplication();
    CreateTree(component);
}

void TQtBackend::PropertyChanged(TComponent& component, TUiProperty property)
{
    TQtPeer* peer = PeerOf(&component);
    if (peer == nullptr)
        return;
    if (dynamic_cast<TMenu*>(&component) != nullptr) {
        ScheduleMenuRebuild();
        return;
    }
    if (property == TUiProperty::Focus) {
        if (auto* form = dynamic_cast<TForm*>(&component))
            SyncFocus(*form);
        return;
    }
    if (property == TUiProperty::Parent) {
        // Moved to another parent: a new widget under the new parent.
        DestroyPeer(component);
        CreateTree(component);
        return;
    }
    if (property == TUiProperty::Menu) {
        if (auto* form = dynamic_cast<TForm*>(&component)) {
            if (form->Menu() != nullptr)
                CreateTree(*form->Menu());
            RebuildMenuBar(*form);
            if (form->MDIFrame() != nullptr)
                RebuildMenuBar(*form->MDIFrame());
        }
        return;
    }
    Sync(*peer);
    if (auto* form = dynamic_cast<TForm*>(&component); form != nullptr && property == TUiProperty::State &&
                                                      form->MDIFrame() != nullptr) {
        RebuildMenuBar(*form->MDIFrame());
    }
}

void TQtBackend::DestroyPeer(TComponent& component)
{
    auto it = peers_.find(&component);
    if (it == peers_.end())
        return;
    std::unique_ptr<TQtPeer> peer = std::move(it->second);
    peers_.erase(it);
    component.SetPeer(nullptr);
    menuSignatures_.erase(dynamic_cast<TForm*>(&component));
    QWidget* top = peer->window != nullptr ? peer->window.data() : peer->widget.data();
    if (top == nullptr)
        return;
    top->setProperty("varnoltComponent", QVariant());
    if (peer->widget != nullptr)
        peer->widget->setProperty("varnoltComponent", QVariant());
    if (auto* window = dynamic_cast<TFormWindow*>(peer->window.data()))
        window->syncing = true;
    top->hide();
    // The widget may be the one whose event is being handled: it goes when the event is done.
    top->deleteLater();
    // The keyboard goes to the window the model makes active next.
    if (dynamic_cast<TForm*>(&component) != nullptr)
        ScheduleMenuRebuild();
}

void TQtBackend::Invalidate(TControl& control)
{
    if (QWidget* w = WidgetOf(&control))
        w->update();
}
