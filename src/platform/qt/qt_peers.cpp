// Native peers: one widget per control kind, made on first show and kept in step with the model.
// The model is written to the widget as a whole (Sync) after any change: the forms are small and
// a full write keeps the widget and the model from drifting apart.
#include "platform/qt/qt_backend_impl.h"

#include "platform/graphics/canvas.h"
#include "platform/graphics/picture.h"
#include "platform/qt/qt_canvas_device.h"
#include "platform/qt/qt_pictures.h"
#include "platform/qt/qt_support.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/user_input.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using namespace qtbackend;

namespace {

QImage PictureImage(const TPicture& picture)
{
    QImage image;
    if (!picture.Empty())
        image.loadFromData(reinterpret_cast<const uchar*>(picture.Data().data()), int(picture.Data().size()), "PNG");
    return image;
}

QIcon GlyphIcon(int resourceId)
{
    if (resourceId == 0)
        return {};
    return QIcon(QPixmap::fromImage(PictureById(resourceId)));
}

QFont FontOf(const TFont& font)
{
    FontRequest r;
    r.name = font.Name();
    r.height = font.Height();
    r.size = font.Size();
    r.bold = font.Style().Contains(fsBold);
    r.italic = font.Style().Contains(fsItalic);
    r.underline = font.Style().Contains(fsUnderline);
    r.strikeOut = font.Style().Contains(fsStrikeOut);
    return MakeFont(r);
}

Qt::Alignment AlignmentOf(TAlignment a)
{
    switch (a) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Line breaks as the model keeps them (CR LF) become the widget's.
QString Multiline(const std::string& text)
{
    QString s = FromBytes(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// The model's selection in a line edit, the caret at the end the user moves.
void ShowSelection(QLineEdit& line, const TCustomEdit& edit)
{
    const int length = int(line.text().size());
    const int start = std::min(edit.SelStart(), length);
    const int end = std::min(edit.SelStart() + edit.SelLength(), length);
    if (start == end)
        line.setCursorPosition(start);
    else if (edit.CaretPos() == edit.SelStart())
        line.setSelection(end, start - end);
    else
        line.setSelection(start, end - start);
}

QColor ResolvedColor(int color)
{
    return ColorFromBgr(unsigned(ColorToRGB(color)) & 0xFFFFFFu);
}

// A surface the model paints on: paint boxes, string grids and the client area of forms.
class TSurface : public QWidget {
public:
    TSurface(TControl* control, QWidget* parent) : QWidget(parent), control_(control) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        TQtBackend* backend = TQtBackend::Instance();
        if (backend == nullptr || backend->PeerOf(control_) == nullptr)
            return;
        QPainter painter(this);
        TQtCanvasDevice device(&painter, rect(), 96);
        TCanvas canvas(&device);
        // A failed paint is reported without a box: a box over the window would paint it again.
        backend->Deliver(
            [&] {
                canvas.Font = control_->EffectiveFont();
                canvas.Brush.SetColor(control_->Color());
                auto* grid = dynamic_cast<TStringGrid*>(control_);
                if (grid != nullptr)
                    DrawGrid(painter, *grid);
                TUserInput::Paint(*control_, canvas);
                if (grid != nullptr && grid->EditorMode())
                    DrawEditor(painter, *grid);
            },
            true);
    }

    // The open in-place editor over the current cell: an edit box with the text being typed and
    // its caret at the end (the model takes the keys; the box only shows them).
    void DrawEditor(QPainter& p, TStringGrid& grid)
    {
        const TUiRect cell = grid.CellRect(grid.Col(), grid.Row());
        if (cell.Width() <= 0 || cell.Height() <= 0)
            return;
        const QRect q(cell.Left, cell.Top, cell.Width(), cell.Height());
        const QPalette pal = palette();
        p.fillRect(q, pal.color(QPalette::Base));
        p.setPen(pal.color(QPalette::Dark));
        p.drawRect(q.adjusted(0, 0, -1, -1));
        const QString text = FromBytes(grid.EditorText());
        const QRect inner = q.adjusted(2, 0, -2, 0);
        p.setPen(pal.color(QPalette::Text));
        p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, text);
        const int caret = std::min(inner.right(), inner.left() + p.fontMetrics().horizontalAdvance(text) + 1);
        p.drawLine(caret, q.top() + 3, caret, q.bottom() - 3);
    }

    // The grid's own look, under whatever its OnDrawCell adds: fixed cells raised, the others
    // white with lines, the selection highlighted, each cell's text at its left.
    void DrawGrid(QPainter& p, TStringGrid& grid)
    {
        const QPalette pal = palette();
        p.fillRect(rect(), pal.color(QPalette::Window));
        const TGridRect sel = grid.Selection();
        for (int r = 0; r < grid.RowCount(); ++r) {
            for (int c = 0; c < grid.ColCount(); ++c) {
                const TUiRect cell = grid.CellRect(c, r);
                if (cell.Width() <= 0 || cell.Height() <= 0)
                    continue;
                const QRect q(cell.Left, cell.Top, cell.Width(), cell.Height());
                const bool fixed = c < grid.FixedCols() || r < grid.FixedRows();
                const bool selected = !fixed && c >= sel.Left && c <= sel.Right && r >= sel.Top && r <= sel.Bottom;
                QColor back = fixed ? pal.color(QPalette::Button) : selected ? pal.color(QPalette::Highlight)
                                                                             : pal.color(QPalette::Base);
                p.fillRect(q, back);
                if (fixed) {
                    p.setPen(pal.color(QPalette::Light));
                    p.drawLine(q.topLeft(), q.topRight());
                    p.drawLine(q.topLeft(), q.bottomLeft());
                }
                p.setPen(pal.color(fixed ? QPalette::Dark : QPalette::Mid));
                p.drawLine(q.bottomLeft() + QPoint(0, 1), q.bottomRight() + QPoint(1, 1));
                p.drawLine(q.topRight() + QPoint(1, 0), q.bottomRight() + QPoint(1, 1));
                p.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
                p.drawText(q.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                           FromBytes(grid.Cells(c, r)));
            }
        }
    }

private:
    TControl* control_;
};

// The status bar draws its panels itself: simple text, or panels side by side.
class TStatusSurface : public QWidget {
public:
    TStatusSurface(TStatusBar* bar, QWidget* parent) : QWidget(parent), bar_(bar) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (TQtBackend::Instance()->PeerOf(bar_) == nullptr)
            return;
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        const auto cell = [&](const QRect& r, const std::string& text, TAlignment a) {
            QStyleOptionFrame frame;
            frame.initFrom(this);
            frame.rect = r;
            frame.lineWidth = 1;
            frame.state |= QStyle::State_Sunken;
            style()->drawPrimitive(QStyle::PE_Frame, &frame, &p, this);
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(r.adjusted(3, 1, -3, -1), int(AlignmentOf(a)), FromBytes(text));
        };
        if (bar_->SimplePanel() || bar_->PanelCount() == 0) {
            cell(rect().adjusted(0, 2, -1, -1), bar_->SimpleText(), taLeftJustify);
            return;
        }
        int x = 0;
        for (int i = 0; i < bar_->PanelCount(); ++i) {
            TStatusPanel& panel = bar_->Panels(i);
            const int w = i + 1 == bar_->PanelCount() ? width() - x : panel.Width();
            cell(QRect(x, 2, std::max(0, w - 2), height() - 3), panel.Text(), panel.Alignment());
            x += panel.Width();
        }
    }

private:
    TStatusBar* bar_;
};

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
        if (event->type() == QEvent::ActivationChange && isActiveWindow() && !syncing &&
            TQtBackend::Instance()->PeerOf(form_) != nullptr && !form_->Active()) {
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

// The up-down control: two arrow buttons on top of each other.
QWidget* MakeUpDown(TUpDown& upDown, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (bool up : {true, false}) {
        auto* b = new QToolButton(w);
        b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        b->setObjectName(up ? QStringLiteral("up") : QStringLiteral("down"));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setFocusPolicy(Qt::NoFocus);
        TUpDown* model = &upDown;
        QObject::connect(b, &QToolButton::clicked, w, [model, up] {
            if (TQtBackend::Instance()->PeerOf(model) == nullptr)
                return;
            TQtBackend::Instance()->Deliver([&] { TUserInput::ClickUpDown(*model, up); });
            TQtBackend::Instance()->AfterInput(model);
        });
        layout->addWidget(b);
    }
    return w;
}

TScrollCode ScrollCodeFor(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return scLineDown;
    case QAbstractSlider::SliderSingleStepSub: return scLineUp;
    case QAbstractSlider::SliderPageStepAdd: return scPageDown;
    case QAbstractSlider::SliderPageStepSub: return scPageUp;
    case QAbstractSlider::SliderToMinimum: return scTop;
    case QAbstractSlider::SliderToMaximum: return scBottom;
    case QAbstractSlider::SliderMove: return scTrack;
    default: return scPosition;
    }
}

} // namespace

TSize TQtBackend::ControlTextExtent(const TFont& font, const std::string& text)
{
    EnsureApplication();
    const QFontMetrics metrics(FontOf(font));
    return TSize(metrics.horizontalAdvance(FromBytes(text)), metrics.height());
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
    auto* client = new TSurface(&form, window);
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
    }
    window->setAcceptDrops(true);
    if (area != nullptr) {
        QMdiSubWindow* sub = area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        peer.window = sub;
    } else {
        peer.window = window;
    }
    WatchInput(window);
    WatchInput(peer.widget);
    if (peer.window != window)
        WatchInput(peer.window);  // the sub-window's close box goes to the model too
    return peer.widget;
}

QWidget* TQtBackend::MakeWidget(TComponent& component, QWidget* parent, TQtPeer& peer)
{
    QWidget* w = nullptr;
    if (auto* form = dynamic_cast<TForm*>(&component))
        return MakeFormWindow(*form, peer);
    if (auto* combo = dynamic_cast<TCustomComboBox*>(&component)) {
        auto* box = new QComboBox(parent);
        QObject::connect(box, QOverload<int>::of(&QComboBox::activated), box, [this, combo](int index) {
            if (PeerOf(combo) == nullptr)
                return;
            Deliver([&] { TUserInput::Select(*combo, index); });
            AfterInput(combo);
        });
        w = box;
    } else if (auto* memo = dynamic_cast<TMemo*>(&component)) {
        (void)memo;
        auto* edit = new QPlainTextEdit(parent);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        edit->setAcceptDrops(false);
        edit->viewport()->setAcceptDrops(false);
        WatchInput(edit->viewport());
        w = edit;
    } else if (dynamic_cast<TCustomEdit*>(&component) != nullptr) {
        // The model owns the text: no native menu or drops that would change it unseen.
        auto* line = new QLineEdit(parent);
        line->setContextMenuPolicy(Qt::NoContextMenu);
        line->setAcceptDrops(false);
        w = line;
    } else if (auto* bit = dynamic_cast<TButton*>(&component)) {
        (void)bit;
        w = new QPushButton(parent);
    } else if (dynamic_cast<TCheckBox*>(&component) != nullptr) {
        w = new QCheckBox(parent);
    } else if (dynamic_cast<TRadioButton*>(&component) != nullptr) {
        auto* radio = new QRadioButton(parent);
        radio->setAutoExclusive(false);  // the model unchecks the siblings
        w = radio;
    } else if (dynamic_cast<TRadioGroup*>(&component) != nullptr) {
        w = new QGroupBox(parent);
    } else if (dynamic_cast<TGroupBox*>(&component) != nullptr) {
        w = new QGroupBox(parent);
    } else if (auto* list = dynamic_cast<TListBox*>(&component)) {
        (void)list;
        auto* lw = new QListWidget(parent);
        WatchInput(lw->viewport());
        w = lw;
    } else if (auto* bar = dynamic_cast<TScrollBar*>(&component)) {
        auto* sb = new QScrollBar(parent);
        QObject::connect(sb, &QAbstractSlider::actionTriggered, sb, [this, bar, sb](int action) {
            if (PeerOf(bar) == nullptr || PeerOf(bar)->syncing)
                return;
            Deliver([&] { TUserInput::Scroll(*bar, ScrollCodeFor(action), sb->sliderPosition()); });
            if (PeerOf(bar) != nullptr)
                sb->setSliderPosition(bar->Position());
            AfterInput(bar);
        });
        w = sb;
    } else if (auto* track = dynamic_cast<TTrackBar*>(&component)) {
        auto* slider = new QSlider(Qt::Horizontal, parent);
        slider->setTickPosition(QSlider::TicksBelow);
        QObject::connect(slider, &QAbstractSlider::actionTriggered, slider, [this, track, slider](int) {
            if (PeerOf(track) == nullptr || PeerOf(track)->syncing)
                return;
            Deliver([&] { TUserInput::SetTrackPosition(*track, slider->sliderPosition()); });
            if (PeerOf(track) != nullptr)
                slider->setSliderPosition(track->Position());
            AfterInput(track);
        });
        w = slider;
    } else if (auto* upDown = dynamic_cast<TUpDown*>(&component)) {
        w = MakeUpDown(*upDown, parent);
    } else if (auto* pages = dynamic_cast<TPageControl*>(&component)) {
        auto* tabs = new QTabWidget(parent);
        QObject::connect(tabs->tabBar(), &QTabBar::tabBarClicked, tabs, [this, pages, tabs](int index) {
            if (PeerOf(pages) == nullptr || index < 0)
                return;
            Deliver([&] { TUserInput::SelectPage(*pages, index); });
            AfterInput(pages);
            // The tab bar switches on its own after the click; the model's page wins.
            QTimer::singleShot(0, tabs, [this, pages] {
                if (TQtPeer* p = PeerOf(pages))
                    Sync(*p);
            });
        });
        // The keyboard's focus sits on the tab bar: its keys go to the model like any control's.
        WatchInput(tabs->tabBar());
        w = tabs;
    } else if (dynamic_cast<TTabSheet*>(&component) != nullptr) {
        w = new QWidget(parent);  // moved into its page control's tabs by Sync
    } else if (auto* picker = dynamic_cast<TDateTimePicker*>(&component)) {
        auto* edit = new QDateTimeEdit(parent);
        edit->setCalendarPopup(picker->Kind() == dtkDate);
        QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [this, picker](const QDateTime& value) {
            TQtPeer* p = PeerOf(picker);
            if (p == nullptr || p->syncing)
                return;
            std::tm tm = picker->DateTime();
            tm.tm_year = value.date().year() - 1900;
            tm.tm_mon = value.date().month() - 1;
            tm.tm_mday = value.date().day();
            tm.tm_hour = value.time().hour();
            tm.tm_min = value.time().minute();
            tm.tm_sec = value.time().second();
            Deliver([&] { picker->UserSet(tm); });
            AfterInput(picker);
        });
        w = edit;
    } else if (dynamic_cast<TProgressBar*>(&component) != nullptr) {
        auto* progress = new QProgressBar(parent);
        progress->setTextVisible(false);
        w = progress;
    } else if (auto* status = dynamic_cast<TStatusBar*>(&component)) {
        w = new TStatusSurface(status, parent);
    } else if (auto* paintBox = dynamic_cast<TPaintBox*>(&component)) {
        w = new TSurface(paintBox, parent);
    } else if (auto* grid = dynamic_cast<TStringGrid*>(&component)) {
        auto* surface = new TSurface(grid, parent);
        surface->setAutoFillBackground(true);
        w = surface;
    } else if (dynamic_cast<TImage*>(&component) != nullptr) {
        w = new QLabel(parent);
    } else if (dynamic_cast<TSpeedButton*>(&component) != nullptr || dynamic_cast<TToolButton*>(&component) != nullptr) {
        auto* tool = new QToolButton(parent);
        tool->setAutoRaise(true);
        tool->setFocusPolicy(Qt::NoFocus);
        w = tool;
    } else if (dynamic_cast<TStaticText*>(&component) != nullptr || dynamic_cast<TLabel*>(&component) != nullptr) {
        w = new QLabel(parent);
    } else if (dynamic_cast<TPanel*>(&component) != nullptr || dynamic_cast<TBevel*>(&component) != nullptr ||
               dynamic_cast<TCoolBar*>(&component) != nullptr || dynamic_cast<TScrollBox*>(&component) != nullptr) {
        w = new QFrame(parent);
    } else if (dynamic_cast<TSplitter*>(&component) != nullptr) {
        auto* frame = new QFrame(parent);
        w = frame;
    } else if (dynamic_cast<TToolBar*>(&component) != nullptr) {
        w = new QWidget(parent);
    } else if (dynamic_cast<TControl*>(&component) != nullptr) {
        w = new QWidget(parent);
    }
    if (w == nullptr)
        return nullptr;
    w->setObjectName(FromBytes(component.Name()));
    peer.widget = w;
    peer.container = w;
    WatchInput(w);
    return w;
}

void TQtBackend::FitClient(TForm& form)
{
    TQtPeer* peer = PeerOf(&form);
    auto* window = peer != nullptr ? qobject_cast<QMainWindow*>(peer->window.data()) : nullptr;
    if (window == nullptr) {
        if (auto* sub = peer != nullptr ? qobject_cast<QMdiSubWindow*>(peer->window.data()) : nullptr)
            window = qobject_cast<QMainWindow*>(sub->widget());
    }
    if (window == nullptr)
        return;
    // The window is sized so that its client area below the menu bar has the model's size.
    const int menuHeight = window->menuWidget() != nullptr ? window->menuWidget()->sizeHint().height() : 0;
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
    int left = 0, top = 0, right = frame.ClientWidth(), bottom = frame.ClientHeight();
    for (int i = 0; i < frame.ControlCount(); ++i) {
        TControl* c = frame.Controls(i);
        if (!c->Visible() || dynamic_cast<TForm*>(c) != nullptr)
            continue;
        switch (c->Align()) {
        case alTop: top = std::max(top, c->Top() + c->Height()); break;
        case alBottom: bottom = std::min(bottom, c->Top()); break;
        case alLeft: left = std::max(left, c->Left() + c->Width()); break;
        case alRight: right = std::min(right, c->Left()); break;
        default: break;
        }
    }
    peer->mdiArea->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
    peer->mdiArea->lower();
}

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
    const bool isMdiChild = qobject_cast<QMdiSubWindow*>(frame) != nullptr;
    if (!isMdiChild && window->windowFlags() != flags && !window->isVisible())
        window->setWindowFlags(flags);
    RebuildMenuBar(form);

    if (isMdiChild) {
        // An MDI child's bounds are its whole window inside the frame's area, in the model's state.
        auto* sub = qobject_cast<QMdiSubWindow*>(frame);
        if (form.WindowState() == wsMaximized) {
            if (!sub->isMaximized())
                frame->showMaximized();
        } else if (form.WindowState() == wsMinimized) {
            if (!sub->isMinimized())
                frame->showMinimized();
        } else {
            if (sub->isMaximized() || sub->isMinimized())
                frame->showNormal();
            QRect bounds(form.Left(), form.Top(), form.Width(), form.Height());
            // A window never shown at its own size gets a usable one inside the area, never a
            // bare title bar.
            if (QWidget* area = sub->mdiArea(); area != nullptr && (bounds.width() < 200 || bounds.height() < 120))
                bounds = QRect(0, 0, std::max(200, area->width() * 2 / 3), std::max(120, area->height() * 2 / 3));
            frame->setGeometry(bounds);
        }
    } else {
        FitClient(form);
        window->move(form.Left(), form.Top());
    }
    if (form.FormStyle() == fsMDIForm)
        LayoutMdiArea(form);
    if (!window->isVisible())
        window->setWindowModality(form.Modal() ? Qt::ApplicationModal : Qt::NonModal);
    if (form.Visible() != frame->isVisible()) {
        if (form.Visible()) {
            // A fixed-size window already has the maximized bounds the model gave it.
            if (form.WindowState() == wsMaximized && !isMdiChild && form.BorderStyle() != bsDialog &&
                form.BorderStyle() != bsSingle)
                window->showMaximized();
            else
                frame->show();
            // The offscreen platform used by tests has no stacking order to change.
            if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
                frame->raise();
                if (!isMdiChild)
                    window->activateWindow();
            }
        } else {
            frame->hide();
        }
        ScheduleMenuRebuild();
    }
    // A maximised ladder window fills the frame's area whatever the model gave it (the model counts
    // the bars of the frame in): the model learns the real client size, once this change is over,
    // or the controls it aligns to the bottom (the status bar, a scroll bar) fall outside the window.
    if (isMdiChild && form.WindowState() == wsMaximized && form.Visible()) {
        QWidget* client = window->centralWidget();
        if (client != nullptr && (client->width() != form.ClientWidth() || client->height() != form.ClientHeight()))
            QTimer::singleShot(0, window, [window] { window->ClientResized(); });
    }
    if (isMdiChild && form.Visible() && form.MDIFrame() != nullptr && form.MDIFrame()->ActiveMDIChild() == &form) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub != nullptr && sub->mdiArea() != nullptr &&
                                                               sub->mdiArea()->activeSubWindow() != sub)
            sub->mdiArea()->setActiveSubWindow(sub);
    }
    window->syncing = false;
}

void TQtBackend::Sync(TQtPeer& peer)
{
    QWidget* w = peer.widget;
    auto* control = dynamic_cast<TControl*>(peer.component);
    if (w == nullptr || control == nullptr)
        return;
    peer.syncing = true;
    const QSignalBlocker blocker(w);
    if (auto* form = dynamic_cast<TForm*>(control)) {
        SyncForm(*form, peer);
        peer.syncing = false;
        return;
    }

    if (dynamic_cast<TTabSheet*>(control) == nullptr)
        w->setGeometry(control->Left(), control->Top(), control->Width(), control->Height());
    w->setEnabled(control->Enabled());
    if (control->HasFont())
        w->setFont(FontOf(control->EffectiveFont()));
    const bool hints = control->ShowHint() || (control->ParentForm() != nullptr && control->ParentForm()->ShowHint());
    w->setToolTip(hints ? FromBytes(GetShortHint(control->Hint())) : QString());
    w->setCursor(CursorOf(control->Cursor()));
    w->setMouseTracking(true);
    const QString text = FromBytes(control->Text());

    if (auto* combo = dynamic_cast<TCustomComboBox*>(control)) {
        auto* box = static_cast<QComboBox*>(w);
        box->setEditable(combo->Style() != csDropDownList);
        QStringList items;
        for (const auto& s : combo->Items().Lines())
            items << FromBytes(s);
        bool same = box->count() == items.size();
        for (int i = 0; same && i < items.size(); ++i)
            same = box->itemText(i) == items[i];
        if (!same) {
            box->clear();
            box->addItems(items);
        }
        box->setMaxVisibleItems(std::max(1, combo->DropDownCount()));
        box->setCurrentIndex(combo->ItemIndex());
        if (box->isEditable()) {
            if (box->lineEdit()->text() != text)
                box->lineEdit()->setText(text);
            box->lineEdit()->setReadOnly(combo->ReadOnly());
            ShowSelection(*box->lineEdit(), *combo);
            WatchInput(box->lineEdit());
        }
    } else if (auto* memo = dynamic_cast<TMemo*>(control)) {
        auto* edit = static_cast<QPlainTextEdit*>(w);
        const QString value = Multiline(memo->Text());
        if (edit->toPlainText() != value)
            edit->setPlainText(value);
        edit->setReadOnly(memo->ReadOnly());
        QTextCursor cursor = edit->textCursor();
        const int anchor = memo->CaretPos() == memo->SelStart() ? memo->SelStart() + memo->SelLength() : memo->SelStart();
        cursor.setPosition(NativeTextPos(memo->Text(), anchor));
        cursor.setPosition(NativeTextPos(memo->Text(), memo->CaretPos()), QTextCursor::KeepAnchor);
        if (cursor.anchor() != edit->textCursor().anchor() || cursor.position() != edit->textCursor().position())
            edit->setTextCursor(cursor);
        edit->setLineWrapMode(memo->WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    } else if (auto* edit = dynamic_cast<TCustomEdit*>(control)) {
        auto* line = static_cast<QLineEdit*>(w);
        if (line->text() != text)
            line->setText(text);
        line->setEchoMode(edit->PasswordChar() != 0 ? QLineEdit::Password : QLineEdit::Normal);
        line->setReadOnly(edit->ReadOnly());
        ShowSelection(*line, *edit);
        if (!IsSystemColor(control->Color())) {
            QPalette pal = line->palette();
            pal.setColor(QPalette::Base, ResolvedColor(control->Color()));
            line->setPalette(pal);
        }
    } else if (auto* bitBtn = dynamic_cast<TBitBtn*>(control)) {
        auto* button = static_cast<QPushButton*>(w);
        button->setText(text);
        button->setDefault(bitBtn->Default());
        button->setAutoDefault(false);
        button->setIcon(GlyphIcon(bitBtn->Glyph()));
    } else if (auto* plain = dynamic_cast<TButton*>(control)) {
        auto* button = static_cast<QPushButton*>(w);
        button->setText(text);
        button->setDefault(plain->Default());
        button->setAutoDefault(false);
    } else if (auto* check = dynamic_cast<TCheckBox*>(control)) {
        auto* box = static_cast<QCheckBox*>(w);
        box->setText(text);
        box->setTristate(check->AllowGrayed());
        box->setCheckState(check->State() == cbChecked ? Qt::Checked
                           : check->State() == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
        box->setLayoutDirection(check->Alignment() == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
    } else if (auto* radio = dynamic_cast<TRadioButton*>(control)) {
        auto* button = static_cast<QRadioButton*>(w);
        button->setText(text);
        button->setChecked(radio->Checked());
    } else if (auto* group = dynamic_cast<TRadioGroup*>(control)) {
        auto* box = static_cast<QGroupBox*>(w);
        box->setTitle(text);
        QList<QRadioButton*> buttons = box->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
        while (buttons.size() > group->Items().Count())
            delete buttons.takeLast();
        while (buttons.size() < group->Items().Count()) {
            auto* b = new QRadioButton(box);
            b->setAutoExclusive(false);
            b->setProperty("varnoltIndex", int(buttons.size()));
            WatchInput(b);
            buttons << b;
        }
        // Items in columns, top to bottom, within the frame below the caption.
        const int count = group->Items().Count();
        const int columns = std::max(1, group->Columns());
        const int rows = std::max(1, (count + columns - 1) / columns);
        const int top = 16, bottom = 6, left = 8;
        const int cellW = std::max(1, (control->Width() - 2 * left) / columns);
        const int cellH = std::max(1, (control->Height() - top - bottom) / rows);
        for (int i = 0; i < count; ++i) {
            QRadioButton* b = buttons[i];
            b->setText(FromBytes(group->Items()[i]));
            b->setChecked(i == group->ItemIndex());
            b->setGeometry(left + (i / rows) * cellW, top + (i % rows) * cellH, cellW, std::min(cellH, 20));
            b->setEnabled(control->Enabled());
            b->show();
        }
    } else if (dynamic_cast<TGroupBox*>(control) != nullptr) {
        static_cast<QGroupBox*>(w)->setTitle(text);
    } else if (auto* list = dynamic_cast<TListBox*>(control)) {
        auto* lw = static_cast<QListWidget*>(w);
        QStringList items;
        for (const auto& s : list->Items().Lines())
            items << FromBytes(s);
        bool same = lw->count() == items.size();
        for (int i = 0; same && i < items.size(); ++i)
            same = lw->item(i)->text() == items[i];
        if (!same) {
            lw->clear();
            lw->addItems(items);
        }
        lw->setSelectionMode(list->MultiSelect() ? QAbstractItemView::MultiSelection
                                                 : QAbstractItemView::SingleSelection);
        for (int i = 0; i < lw->count(); ++i)
            lw->item(i)->setSelected(list->MultiSelect() ? list->Selected(i) : i == list->ItemIndex());
        lw->setCurrentRow(list->ItemIndex(), QItemSelectionModel::NoUpdate);
        if (list->TopIndex() >= 0 && list->TopIndex() < lw->count())
            lw->scrollToItem(lw->item(list->TopIndex()), QAbstractItemView::PositionAtTop);
    } else if (auto* bar = dynamic_cast<TScrollBar*>(control)) {
        auto* sb = static_cast<QScrollBar*>(w);
        sb->setOrientation(bar->Kind() == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
        sb->setRange(bar->Min(), std::max(bar->Min(), bar->Max() - std::max(0, bar->PageSize() - 1)));
        sb->setSingleStep(bar->SmallChange());
        sb->setPageStep(std::max(1, bar->PageSize() > 0 ? bar->PageSize() : bar->LargeChange()));
        sb->setValue(bar->Position());
    } else if (auto* track = dynamic_cast<TTrackBar*>(control)) {
        auto* slider = static_cast<QSlider*>(w);
        slider->setRange(track->Min(), track->Max());
        slider->setTickInterval(std::max(1, track->Frequency()));
        slider->setValue(track->Position());
    } else if (auto* progress = dynamic_cast<TProgressBar*>(control)) {
        auto* pb = static_cast<QProgressBar*>(w);
        pb->setRange(progress->Min(), progress->Max());
        pb->setValue(progress->Position());
    } else if (auto* pages = dynamic_cast<TPageControl*>(control)) {
        auto* tabs = static_cast<QTabWidget*>(w);
        for (int i = 0; i < pages->PageCount(); ++i) {
            TTabSheet* sheet = pages->Pages(i);
            TQtPeer* sp = PeerOf(sheet);
            if (sp == nullptr || sp->widget == nullptr)
                continue;
            const int at = tabs->indexOf(sp->widget);
            if (at < 0)
                tabs->insertTab(i, sp->widget, FromBytes(sheet->Caption()));
            else
                tabs->setTabText(at, FromBytes(sheet->Caption()));
            tabs->setTabVisible(tabs->indexOf(sp->widget), sheet->TabVisible());
        }
        if (TTabSheet* active = pages->ActivePage()) {
            if (TQtPeer* ap = PeerOf(active); ap != nullptr && ap->widget != nullptr)
                tabs->setCurrentWidget(ap->widget);
        }
    } else if (auto* sheet = dynamic_cast<TTabSheet*>(control)) {
        if (TPageControl* pages = sheet->PageControl()) {
            if (TQtPeer* pp = PeerOf(pages)) {
                peer.syncing = false;
                Sync(*pp);
                return;
            }
        }
    } else if (auto* picker = dynamic_cast<TDateTimePicker*>(control)) {
        auto* edit = static_cast<QDateTimeEdit*>(w);
        const std::tm& tm = picker->DateTime();
        const QDate date(tm.tm_year + 1900, tm.tm_mon + 1, std::max(1, tm.tm_mday));
        edit->setDisplayFormat(picker->Kind() == dtkDate ? QStringLiteral("yyyy/MM/dd") : QStringLiteral("HH:mm:ss"));
        edit->setDateTime(QDateTime(date.isValid() ? date : QDate(2000, 1, 1), QTime(tm.tm_hour, tm.tm_min, tm.tm_sec)));
    } else if (auto* image = dynamic_cast<TImage*>(control)) {
        auto* label = static_cast<QLabel*>(w);
        label->setPixmap(QPixmap::fromImage(PictureById(image->PictureId())));
        label->setScaledContents(image->Stretch());
        label->setAlignment(image->Center() ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    } else if (auto* speed = dynamic_cast<TSpeedButton*>(control)) {
        auto* tool = static_cast<QToolButton*>(w);
        tool->setText(text);
        tool->setIcon(GlyphIcon(speed->Glyph()));
        tool->setToolButtonStyle(speed->Glyph() != 0 && !text.isEmpty() ? Qt::ToolButtonTextBesideIcon
                                 : speed->Glyph() != 0 ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
        tool->setCheckable(speed->GroupIndex() != 0);
        tool->setChecked(speed->Down());
        tool->setAutoRaise(speed->Flat());
    } else if (auto* toolButton = dynamic_cast<TToolButton*>(control)) {
        auto* tool = static_cast<QToolButton*>(w);
        const bool separator = toolButton->Style() == tbsSeparator || toolButton->Style() == tbsDivider;
        tool->setEnabled(control->Enabled() && !separator);
        tool->setAutoRaise(true);
        QIcon icon;
        if (!separator && toolButton->ToolBar() != nullptr && toolButton->ToolBar()->Images() != nullptr &&
            toolButton->ImageIndex() >= 0)
            icon = QIcon(QPixmap::fromImage(PictureImage(toolButton->ToolBar()->Images()->Get(toolButton->ImageIndex()))));
        tool->setIcon(icon);
        tool->setText(separator ? QString() : text);
        tool->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        tool->setCheckable(toolButton->Style() == tbsCheck);
        tool->setChecked(toolButton->Down());
        tool->setStyleSheet(separator ? QStringLiteral("QToolButton { border: none; }") : QString());
    } else if (auto* label = dynamic_cast<TLabel*>(control)) {
        auto* l = static_cast<QLabel*>(w);
        QString shown = FromBytes(label->Caption());
        // '&' marks the access key: "&&" shows one '&'.
        shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        shown.remove(QLatin1Char('&'));
        shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
        l->setText(shown);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(label->WordWrap());
        l->setAlignment((AlignmentOf(label->Alignment()) & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
        if (label->AutoSize() && !label->WordWrap()) {
            // The model sizes a label with its own font model; the real font may need a little
            // more room, which the label takes rather than cutting its text off.
            const QFontMetrics fm(l->font());
            int width = control->Width();
            for (const QString& line : shown.split(QLatin1Char('\n')))
                width = std::max(width, fm.horizontalAdvance(line) + 1);
            const int height = std::max<int>(control->Height(), fm.height() * int(shown.count(QLatin1Char('\n')) + 1));
            int left = control->Left();
            if (label->Alignment() == taRightJustify)
                left -= width - control->Width();
            else if (label->Alignment() == taCenter)
                left -= (width - control->Width()) / 2;
            w->setGeometry(left, control->Top(), width, height);
        }
        if (!label->Transparent() && !IsSystemColor(control->Color())) {
            QPalette pal = l->palette();
            pal.setColor(QPalette::Window, ResolvedColor(control->Color()));
            l->setPalette(pal);
            l->setAutoFillBackground(true);
        }
    } else if (auto* stat = dynamic_cast<TStaticText*>(control)) {
        auto* l = static_cast<QLabel*>(w);
        // As a label: '&' marks the access key and "&&" shows one '&'.
        QString shown = text;
        shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        shown.remove(QLatin1Char('&'));
        shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
        l->setText(shown);
        l->setTextFormat(Qt::PlainText);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAlignment(AlignmentOf(stat->Alignment()));
        // A box with room for more than one line wraps its text, as the platform's static text
        // does; a one-line box keeps it on its line.
        l->setWordWrap(l->contentsRect().height() >= 2 * QFontMetrics(l->font()).height());
    } else if (auto* panel = dynamic_cast<TPanel*>(control)) {
        auto* frame = static_cast<QFrame*>(w);
        const TBevelCut outer = panel->BevelOuter();
        frame->setFrameStyle(outer == bvNone ? QFrame::NoFrame
                             : (QFrame::Panel | (outer == bvLowered ? QFrame::Sunken : QFrame::Raised)));
        frame->setLineWidth(std::max(1, panel->BevelWidth()));
        if (!IsSystemColor(control->Color())) {
            QPalette pal = frame->palette();
            pal.setColor(QPalette::Window, ResolvedColor(control->Color()));
            frame->setPalette(pal);
            frame->setAutoFillBackground(true);
        }
        // A panel's caption sits in its middle (the children cover it where they lie).
        auto* caption = frame->findChild<QLabel*>(QStringLiteral("caption"), Qt::FindDirectChildrenOnly);
        if (!text.isEmpty() && caption == nullptr) {
            caption = new QLabel(frame);
            caption->setObjectName(QStringLiteral("caption"));
            caption->lower();
        }
        if (caption != nullptr) {
            caption->setText(text);
            caption->setAlignment(AlignmentOf(panel->Alignment()));
            caption->setGeometry(frame->contentsRect());
            caption->setVisible(!text.isEmpty());
        }
    } else if (auto* bevel = dynamic_cast<TBevel*>(control)) {
        auto* frame = static_cast<QFrame*>(w);
        const int shadow = bevel->Style() == bsLowered ? QFrame::Sunken : QFrame::Raised;
        switch (bevel->Shape()) {
        case bsTopLine: case bsBottomLine: frame->setFrameStyle(QFrame::HLine | shadow); break;
        case bsLeftLine: case bsRightLine: frame->setFrameStyle(QFrame::VLine | shadow); break;
        case bsSpacer: frame->setFrameStyle(QFrame::NoFrame); break;
        default: frame->setFrameStyle(QFrame::Panel | shadow); break;
        }
    } else if (dynamic_cast<TScrollBox*>(control) != nullptr) {
        static_cast<QFrame*>(w)->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    } else if (dynamic_cast<TCoolBar*>(control) != nullptr) {
        static_cast<QFrame*>(w)->setFrameStyle(QFrame::Panel | QFrame::Raised);
    } else if (dynamic_cast<TSplitter*>(control) != nullptr) {
        auto* frame = static_cast<QFrame*>(w);
        const bool vertical = control->Align() == alLeft || control->Align() == alRight;
        frame->setCursor(vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
    }

    if (!dynamic_cast<TTabSheet*>(control))
        w->setVisible(control->Visible());
    if (auto* owner = dynamic_cast<TForm*>(control->Parent()); owner != nullptr && owner->FormStyle() == fsMDIForm)
        LayoutMdiArea(*owner);
    if (dynamic_cast<TSurface*>(w) != nullptr || dynamic_cast<TStatusSurface*>(w) != nullptr)
        w->update();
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
    if (MakeWidget(component, parentWidget, *raw) == nullptr) {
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
    if (auto* sheet = dynamic_cast<TTabSheet*>(control); sheet != nullptr && sheet->PageControl() != nullptr) {
        if (TQtPeer* pp = PeerOf(sheet->PageControl()))
            Sync(*pp);
    }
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
