#include "platform/qt/qt_help_window.h"

#include <algorithm>

#include <QApplication>
#include <QTextCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QPointer<TQtHelpWindow> gHelpWindow;

constexpr int kViewerWidth = 760;
constexpr int kViewerHeight = 560;

QPushButton* HelpButton(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

TQtHelpWindow::TQtHelpWindow() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QString::fromLatin1(kHelpWindowName));
    setWindowTitle(QStringLiteral("Varnolt Help"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    back_ = HelpButton("CmdBack", QStringLiteral("&Back"), this);
    forward_ = HelpButton("CmdForward", QStringLiteral("&Forward"), this);
    contents_ = HelpButton("CmdContents", QStringLiteral("&Contents"), this);
    close_ = HelpButton("CmdClose", QStringLiteral("Close"), this);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("Browser"));
    browser_->setOpenLinks(true);
    // The pages are the program's own; a link that leaves them is not followed into the window.
    browser_->setOpenExternalLinks(false);
    back_->setEnabled(false);
    forward_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addWidget(contents_);
    buttons->addStretch(1);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_, 1);

    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
    connect(contents_, &QPushButton::clicked, this, [this] {
        QUrl top = browser_->source();
        top.setFragment(QStringLiteral("contents"));
        browser_->setSource(top);
    });
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Varnolt Help") : title);
    });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    resize(kViewerWidth, kViewerHeight);
}

QString TQtHelpWindow::Document() const { return browser_->source().toLocalFile(); }

QString TQtHelpWindow::Anchor() const { return browser_->source().fragment(); }

void TQtHelpWindow::ShowDocument(const QString& path, const QString& anchor, QWidget* over)
{
    QWidget* modal = QApplication::activeModalWidget();
    FollowOwner(modal != nullptr && modal != this ? modal : nullptr);
    if (!isVisible())
        Place(over);

    QUrl url = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    if (browser_->source() != url)
        browser_->setSource(url);
    // The same page asked for again still shows the place asked for.
    if (!anchor.isEmpty())
        browser_->scrollToAnchor(anchor);
    else
        browser_->moveCursor(QTextCursor::Start);
    show();
    raise();
    activateWindow();
    browser_->setFocus();
}

void TQtHelpWindow::Place(QWidget* over)
{
    QScreen* screen = over != nullptr && over->screen() != nullptr ? over->screen() : QGuiApplication::primaryScreen();
    // Room for the window with its frame: the frame it has, or a usual one before it is shown.
    const QRect frame = frameGeometry(), inside = geometry();
    QMargins margins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                     frame.bottom() - inside.bottom());
    if (frame == inside)
        margins = QMargins(8, 32, 8, 8);
    const QRect room =
        (screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768)).marginsRemoved(margins);
    const QSize size(std::min(kViewerWidth, room.width()), std::min(kViewerHeight, room.height()));
    QRect place(QPoint(0, 0), size);
    place.moveCenter(over != nullptr ? over->frameGeometry().center() : room.center());
    // Whole on the screen: moved in from any edge it would cross.
    place.moveLeft(std::clamp(place.left(), room.left(), room.right() + 1 - place.width()));
    place.moveTop(std::clamp(place.top(), room.top(), room.bottom() + 1 - place.height()));
    setGeometry(place);
}

void TQtHelpWindow::FollowOwner(QWidget* owner)
{
    if (owner == owner_)
        return;
    const bool shown = isVisible();
    const QRect geometry = this->geometry();
    if (owner_ != nullptr)
        owner_->removeEventFilter(this);
    owner_ = owner;
    // A modal window leaves only its own windows usable: the help window joins it for its time.
    setParent(owner, Qt::Window);
    if (owner != nullptr)
        owner->installEventFilter(this);
    setGeometry(geometry);
    if (shown)
        show();
}

bool TQtHelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Its modal window closes: the help window stays, on its own again.
    if (watched == owner_ && event->type() == QEvent::Hide)
        FollowOwner(nullptr);
    return QWidget::eventFilter(watched, event);
}

TQtHelpWindow* QtHelpWindow(bool make)
{
    if (gHelpWindow == nullptr && make)
        gHelpWindow = new TQtHelpWindow;
    return gHelpWindow;
}

void CloseQtHelpWindow(bool free)
{
    if (gHelpWindow == nullptr)
        return;
    if (free)
        delete gHelpWindow.data();
    else
        gHelpWindow->close();
}
