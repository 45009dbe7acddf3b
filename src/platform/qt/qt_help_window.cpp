#include "platform/qt/qt_help_window.h"

#include <cmath>

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QPointer<TQtHelpWindow> gHelpWindow;

constexpr int kViewerWidth = 760;
constexpr int kViewerHeight = 560;
// The narrowest the window is made to stand beside another: a page is still read at this width.
constexpr int kViewerMinimumWidth = 360;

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
    browser_->installEventFilter(this);
    browser_->viewport()->installEventFilter(this);
    // The user moves the view: by the scroll bar, or by a link, Back, Forward or Contents.
    connect(browser_->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { userMoved_ = true; });
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] { userMoved_ = true; });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    resize(kViewerWidth, kViewerHeight);
}

void TQtHelpWindow::ShowDocument(const QString& path, const QString& anchor, QWidget* over)
{
    QWidget* modal = QApplication::activeModalWidget();
    FollowOwner(modal != nullptr && modal != this ? modal : nullptr);
    if (!isVisible())
        Place(over);

    QUrl url = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    // Shown first: the page is laid out for the view's real width, so that the place asked for
    // is where the page says it is.
    show();
    raise();
    activateWindow();
    if (browser_->source() != url)
        browser_->setSource(url);
    // The same page asked for again still shows the place asked for.
    keepAnchor_ = anchor;
    userMoved_ = false;
    ScrollToAsked();
    browser_->setFocus();
}

void TQtHelpWindow::ScrollToAsked()
{
    if (keepAnchor_.isEmpty()) {
        browser_->moveCursor(QTextCursor::Start);
        return;
    }
    // A section's name is also carried by the text before it (the page names the section and its
    // heading): the place asked for is the heading, the last text that carries the name, at the
    // top of the view.
    QTextDocument* document = browser_->document();
    QTextBlock heading;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorNames().contains(keepAnchor_)) {
                heading = block;
                break;
            }
        }
    }
    if (!heading.isValid()) {
        browser_->scrollToAnchor(keepAnchor_);
        return;
    }
    const QRectF place = document->documentLayout()->blockBoundingRect(heading);
    // Its first row of pixels in the view too: a heading that begins inside a pixel row is not
    // rounded past it.
    browser_->verticalScrollBar()->setValue(int(std::floor(place.top())));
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
    const QRect screenRect = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect room = screenRect.marginsRemoved(margins);
    QSize size(std::min(kViewerWidth, room.width()), std::min(kViewerHeight, room.height()));
    QRect place(QPoint(0, 0), size);
    if (over == nullptr) {
        place.moveCenter(room.center());
    } else {
        // Beside the window it was asked from, on the side with more room, so that both can be
        // read at once; narrower where the side has less room than the window's width, and over
        // that window only where neither side has room for a usable help window.
        const QRect asked = over->frameGeometry();
        const int right = screenRect.right() - asked.right() - margins.left() - margins.right();
        const int left = asked.left() - screenRect.left() - margins.left() - margins.right();
        const int side = std::max(left, right);
        if (side >= kViewerMinimumWidth) {
            size.setWidth(std::min(size.width(), side));
            place.setSize(size);
            if (right >= left)
                place.moveLeft(asked.right() + 1 + margins.left());
            else
                place.moveRight(asked.left() - 1 - margins.right());
            place.moveTop(asked.top() + margins.top());
        } else {
            place.moveCenter(asked.center());
        }
    }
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
    // The window manager may size the window once more as it maps it, and the page lays itself out
    // anew: the place asked for stays at the top of the view until the user moves it.
    if (watched == browser_->viewport() && event->type() == QEvent::Resize && !userMoved_)
        QTimer::singleShot(0, this, [this] {
            if (!userMoved_)
                ScrollToAsked();
        });
    if (watched == browser_->viewport() || watched == browser_) {
        switch (event->type()) {
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            userMoved_ = true;
            break;
        default:
            break;
        }
    }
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
