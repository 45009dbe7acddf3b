// The peers of the controls, one kind each: its widget made once, and the model's state written to
// it as a whole after any change (the forms are small, and a full write keeps the widget and the
// model from drifting apart).
#include "platform/qt/qt_control_peers.h"

#include "platform/graphics/canvas.h"
#include "platform/graphics/picture.h"
#include "platform/qt/qt_backend_impl.h"
#include "platform/qt/qt_canvas_device.h"
#include "platform/qt/qt_pictures.h"
#include "platform/qt/qt_support.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/user_input.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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
#include <QVBoxLayout>

#include <algorithm>
#include <type_traits>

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

// '&' marks the access key: "&&" shows one '&'.
QString WithoutAccessKeys(QString shown)
{
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    shown.remove(QLatin1Char('&'));
    shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return shown;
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

// Items shown as the model has them; the list is filled again only when they changed, which
// would otherwise lose the widget's scroll position.
template <class Widget, class ItemText>
void ShowItems(Widget& widget, const TStrings& model, ItemText itemText)
{
    QStringList items;
    for (const auto& s : model.Lines())
        items << FromBytes(s);
    bool same = widget.count() == items.size();
    for (int i = 0; same && i < items.size(); ++i)
        same = itemText(i) == items[i];
    if (!same) {
        widget.clear();
        widget.addItems(items);
    }
}

// A surface the model paints on: paint boxes, string grids and the client area of forms.
class TSurface : public QWidget {
public:
    TSurface(TControl* control, QWidget* parent, TStringGrid* grid = nullptr)
        : QWidget(parent), control_(control), grid_(grid)
    {
    }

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
                if (grid_ != nullptr)
                    DrawGrid(painter, *grid_);
                TUserInput::Paint(*control_, canvas);
                if (grid_ != nullptr && grid_->EditorMode())
                    DrawEditor(painter, *grid_);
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
    TStringGrid* grid_;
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
            // A panel without room (the monitor's panels while the program is edited) shows
            // nothing, not a frame squeezed to a line.
            if (w > 2)
                cell(QRect(x, 2, w - 2, height() - 3), panel.Text(), panel.Alignment());
            x += panel.Width();
        }
    }

private:
    TStatusBar* bar_;
};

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

// --- Each kind's make and sync. A make takes the model's control and the parent widget; a sync
// writes the control's own state (what every control shares is written around it, in Kind).

template <class Widget>
Widget* Plain(TQtBackend&, TControl&, QWidget* parent)
{
    return new Widget(parent);
}

// A drop-down list whose list, opened or closed by a click, a key or the model, says so to the
// model.
class TComboBoxWidget : public QComboBox {
public:
    TComboBoxWidget(TQtBackend& backend, TCustomComboBox& combo, QWidget* parent)
        : QComboBox(parent), backend_(backend), combo_(&combo)
    {
    }
    void showPopup() override
    {
        QComboBox::showPopup();
        Tell();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        Tell();
    }
    bool Open() const { return view() != nullptr && view()->isVisible(); }

private:
    void Tell()
    {
        if (backend_.PeerOf(combo_) == nullptr || combo_->DroppedDown() == Open())
            return;
        backend_.Deliver([&] { combo_->SetDroppedDown(Open()); });
    }
    TQtBackend& backend_;
    TCustomComboBox* combo_;
};

QComboBox* MakeComboBox(TQtBackend& backend, TCustomComboBox& combo, QWidget* parent)
{
    auto* box = new TComboBoxWidget(backend, combo, parent);
    QObject::connect(box, QOverload<int>::of(&QComboBox::activated), box, [&backend, model = &combo](int index) {
        if (backend.PeerOf(model) == nullptr)
            return;
        backend.Deliver([&] { TUserInput::Select(*model, index); });
        backend.AfterInput(model);
    });
    return box;
}

void SyncComboBox(TQtBackend&, TCustomComboBox& combo, QComboBox& box)
{
    box.setEditable(combo.Style() != csDropDownList);
    ShowItems(box, combo.Items(), [&](int i) { return box.itemText(i); });
    box.setMaxVisibleItems(std::max(1, combo.DropDownCount()));
    box.setCurrentIndex(combo.ItemIndex());
    // The list opened or closed by a key: the desktop's opens or closes.
    if (auto* own = dynamic_cast<TComboBoxWidget*>(&box); own != nullptr && own->Open() != combo.DroppedDown()) {
        if (combo.DroppedDown() && box.isVisible())
            box.showPopup();
        else if (!combo.DroppedDown())
            box.hidePopup();
    }
    if (box.isEditable()) {
        const QString text = FromBytes(combo.Text());
        if (box.lineEdit()->text() != text)
            box.lineEdit()->setText(text);
        box.lineEdit()->setReadOnly(combo.ReadOnly());
        ShowSelection(*box.lineEdit(), combo);
        WatchInput(box.lineEdit());
    }
}

QPlainTextEdit* MakeMemo(TQtBackend&, TMemo&, QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setAcceptDrops(false);
    edit->viewport()->setAcceptDrops(false);
    WatchInput(edit->viewport());
    return edit;
}

void SyncMemo(TQtBackend&, TMemo& memo, QPlainTextEdit& edit)
{
    const QString value = Multiline(memo.Text());
    if (edit.toPlainText() != value)
        edit.setPlainText(value);
    edit.setReadOnly(memo.ReadOnly());
    QTextCursor cursor = edit.textCursor();
    const int anchor = memo.CaretPos() == memo.SelStart() ? memo.SelStart() + memo.SelLength() : memo.SelStart();
    cursor.setPosition(NativeTextPos(memo.Text(), anchor));
    cursor.setPosition(NativeTextPos(memo.Text(), memo.CaretPos()), QTextCursor::KeepAnchor);
    if (cursor.anchor() != edit.textCursor().anchor() || cursor.position() != edit.textCursor().position())
        edit.setTextCursor(cursor);
    edit.setLineWrapMode(memo.WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

// The model owns the text: no native menu or drops that would change it unseen.
QLineEdit* MakeLineEdit(TQtBackend&, TCustomEdit&, QWidget* parent)
{
    auto* line = new QLineEdit(parent);
    line->setContextMenuPolicy(Qt::NoContextMenu);
    line->setAcceptDrops(false);
    return line;
}

// A control's colour of its own, or the platform's again once its colour is a system one: a
// control whose colour goes back (a batch point no longer lit) does not keep the last one shown.
void ShowOwnColor(QWidget& widget, QPalette::ColorRole role, int color, bool own)
{
    const bool fills = role == QPalette::Window;
    if (own) {
        QPalette pal = widget.palette();
        pal.setColor(role, ResolvedColor(color));
        widget.setPalette(pal);
        if (fills)
            widget.setAutoFillBackground(true);
        return;
    }
    if (!widget.testAttribute(Qt::WA_SetPalette))
        return;
    widget.setPalette(QPalette());
    if (fills)
        widget.setAutoFillBackground(false);
}

void SyncLineEdit(TQtBackend&, TCustomEdit& edit, QLineEdit& line)
{
    const QString text = FromBytes(edit.Text());
    if (line.text() != text)
        line.setText(text);
    line.setEchoMode(edit.PasswordChar() != 0 ? QLineEdit::Password : QLineEdit::Normal);
    line.setReadOnly(edit.ReadOnly());
    ShowSelection(line, edit);
    ShowOwnColor(line, QPalette::Base, edit.Color(), !IsSystemColor(edit.Color()));
}

void SyncButton(TQtBackend&, TButton& model, QPushButton& button)
{
    button.setText(FromBytes(model.Text()));
    button.setDefault(model.Default());
    button.setAutoDefault(false);
}

void SyncBitBtn(TQtBackend& backend, TBitBtn& model, QPushButton& button)
{
    SyncButton(backend, model, button);
    button.setIcon(GlyphIcon(model.Glyph()));
}

void SyncCheckBox(TQtBackend&, TCheckBox& check, QCheckBox& box)
{
    box.setText(FromBytes(check.Text()));
    box.setTristate(check.AllowGrayed());
    box.setCheckState(check.State() == cbChecked ? Qt::Checked
                      : check.State() == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    box.setLayoutDirection(check.Alignment() == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

QRadioButton* MakeRadioButton(TQtBackend&, TRadioButton&, QWidget* parent)
{
    auto* radio = new QRadioButton(parent);
    radio->setAutoExclusive(false);  // the model unchecks the siblings
    return radio;
}

void SyncRadioButton(TQtBackend&, TRadioButton& radio, QRadioButton& button)
{
    button.setText(FromBytes(radio.Text()));
    button.setChecked(radio.Checked());
}

void SyncRadioGroup(TQtBackend&, TRadioGroup& group, QGroupBox& box)
{
    box.setTitle(FromBytes(group.Text()));
    QList<QRadioButton*> buttons = box.findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
    while (buttons.size() > group.Items().Count())
        delete buttons.takeLast();
    while (buttons.size() < group.Items().Count()) {
        auto* b = new QRadioButton(&box);
        b->setAutoExclusive(false);
        b->setProperty("varnoltIndex", int(buttons.size()));
        WatchInput(b);
        buttons << b;
    }
    // Items in columns, top to bottom, within the frame below the caption.
    const int count = group.Items().Count();
    const int columns = std::max(1, group.Columns());
    const int rows = std::max(1, (count + columns - 1) / columns);
    const int top = 16, bottom = 6, left = 8;
    const int cellW = std::max(1, (group.Width() - 2 * left) / columns);
    const int cellH = std::max(1, (group.Height() - top - bottom) / rows);
    for (int i = 0; i < count; ++i) {
        QRadioButton* b = buttons[i];
        b->setText(FromBytes(group.Items()[i]));
        b->setChecked(i == group.ItemIndex());
        b->setGeometry(left + (i / rows) * cellW, top + (i % rows) * cellH, cellW, std::min(cellH, 20));
        b->setEnabled(group.Enabled());
        b->show();
    }
}

void SyncGroupBox(TQtBackend&, TGroupBox& group, QGroupBox& box)
{
    box.setTitle(FromBytes(group.Text()));
}

QListWidget* MakeListBox(TQtBackend&, TListBox&, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    WatchInput(list->viewport());
    return list;
}

void SyncListBox(TQtBackend&, TListBox& list, QListWidget& lw)
{
    ShowItems(lw, list.Items(), [&](int i) { return lw.item(i)->text(); });
    lw.setSelectionMode(list.MultiSelect() ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    for (int i = 0; i < lw.count(); ++i)
        lw.item(i)->setSelected(list.MultiSelect() ? list.Selected(i) : i == list.ItemIndex());
    lw.setCurrentRow(list.ItemIndex(), QItemSelectionModel::NoUpdate);
    if (list.TopIndex() >= 0 && list.TopIndex() < lw.count())
        lw.scrollToItem(lw.item(list.TopIndex()), QAbstractItemView::PositionAtTop);
}

QScrollBar* MakeScrollBar(TQtBackend& backend, TScrollBar& bar, QWidget* parent)
{
    auto* sb = new QScrollBar(parent);
    QObject::connect(sb, &QAbstractSlider::actionTriggered, sb, [&backend, model = &bar, sb](int action) {
        if (backend.PeerOf(model) == nullptr || backend.PeerOf(model)->syncing)
            return;
        backend.Deliver([&] { TUserInput::Scroll(*model, ScrollCodeFor(action), sb->sliderPosition()); });
        if (backend.PeerOf(model) != nullptr)
            sb->setSliderPosition(model->Position());
        backend.AfterInput(model);
    });
    return sb;
}

void SyncScrollBar(TQtBackend&, TScrollBar& bar, QScrollBar& sb)
{
    sb.setOrientation(bar.Kind() == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
    sb.setRange(bar.Min(), std::max(bar.Min(), bar.Max() - std::max(0, bar.PageSize() - 1)));
    sb.setSingleStep(bar.SmallChange());
    sb.setPageStep(std::max(1, bar.PageSize() > 0 ? bar.PageSize() : bar.LargeChange()));
    sb.setValue(bar.Position());
}

QSlider* MakeTrackBar(TQtBackend& backend, TTrackBar& track, QWidget* parent)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setTickPosition(QSlider::TicksBelow);
    QObject::connect(slider, &QAbstractSlider::actionTriggered, slider, [&backend, model = &track, slider](int) {
        if (backend.PeerOf(model) == nullptr || backend.PeerOf(model)->syncing)
            return;
        backend.Deliver([&] { TUserInput::SetTrackPosition(*model, slider->sliderPosition()); });
        if (backend.PeerOf(model) != nullptr)
            slider->setSliderPosition(model->Position());
        backend.AfterInput(model);
    });
    return slider;
}

void SyncTrackBar(TQtBackend&, TTrackBar& track, QSlider& slider)
{
    slider.setRange(track.Min(), track.Max());
    slider.setTickInterval(std::max(1, track.Frequency()));
    slider.setValue(track.Position());
}

// The up-down control: two arrow buttons on top of each other.
QWidget* MakeUpDown(TQtBackend& backend, TUpDown& upDown, QWidget* parent)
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
        QObject::connect(b, &QToolButton::clicked, w, [&backend, model = &upDown, up] {
            if (backend.PeerOf(model) == nullptr)
                return;
            backend.Deliver([&] { TUserInput::ClickUpDown(*model, up); });
            backend.AfterInput(model);
        });
        layout->addWidget(b);
    }
    return w;
}

QProgressBar* MakeProgressBar(TQtBackend&, TProgressBar&, QWidget* parent)
{
    auto* progress = new QProgressBar(parent);
    progress->setTextVisible(false);
    return progress;
}

void SyncProgressBar(TQtBackend&, TProgressBar& progress, QProgressBar& pb)
{
    pb.setRange(progress.Min(), progress.Max());
    pb.setValue(progress.Position());
}

QTabWidget* MakePageControl(TQtBackend& backend, TPageControl& pages, QWidget* parent)
{
    auto* tabs = new QTabWidget(parent);
    QObject::connect(tabs->tabBar(), &QTabBar::tabBarClicked, tabs, [&backend, model = &pages, tabs](int index) {
        if (backend.PeerOf(model) == nullptr || index < 0)
            return;
        backend.Deliver([&] { TUserInput::SelectPage(*model, index); });
        backend.AfterInput(model);
        // The tab bar switches on its own after the click; the model's page wins.
        QTimer::singleShot(0, tabs, [&backend, model] {
            if (TQtPeer* p = backend.PeerOf(model))
                backend.Sync(*p);
        });
    });
    // The keyboard's focus sits on the tab bar: its keys go to the model like any control's.
    WatchInput(tabs->tabBar());
    return tabs;
}

// The sheets' widgets become the tabs, in the model's order, the model's page shown.
void SyncPageControl(TQtBackend& backend, TPageControl& pages, QTabWidget& tabs)
{
    for (int i = 0; i < pages.PageCount(); ++i) {
        TTabSheet* sheet = pages.Pages(i);
        TQtPeer* sp = backend.PeerOf(sheet);
        if (sp == nullptr || sp->widget == nullptr)
            continue;
        const int at = tabs.indexOf(sp->widget);
        if (at < 0)
            tabs.insertTab(i, sp->widget, FromBytes(sheet->Caption()));
        else
            tabs.setTabText(at, FromBytes(sheet->Caption()));
        tabs.setTabVisible(tabs.indexOf(sp->widget), sheet->TabVisible());
    }
    if (TTabSheet* active = pages.ActivePage()) {
        if (TQtPeer* ap = backend.PeerOf(active); ap != nullptr && ap->widget != nullptr)
            tabs.setCurrentWidget(ap->widget);
    }
}

// A sheet is shown through its page control, which places it (and takes it in when first made).
void SyncTabSheet(TQtBackend& backend, TTabSheet& sheet, QWidget&)
{
    TPageControl* pages = sheet.PageControl();
    TQtPeer* pp = pages != nullptr ? backend.PeerOf(pages) : nullptr;
    if (pp == nullptr)
        return;
    backend.PeerOf(&sheet)->syncing = false;
    backend.Sync(*pp);
}

QDateTimeEdit* MakeDateTimePicker(TQtBackend& backend, TDateTimePicker& picker, QWidget* parent)
{
    auto* edit = new QDateTimeEdit(parent);
    edit->setCalendarPopup(picker.Kind() == dtkDate);
    QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [&backend, model = &picker](const QDateTime& value) {
        TQtPeer* p = backend.PeerOf(model);
        if (p == nullptr || p->syncing)
            return;
        std::tm tm = model->DateTime();
        tm.tm_year = value.date().year() - 1900;
        tm.tm_mon = value.date().month() - 1;
        tm.tm_mday = value.date().day();
        tm.tm_hour = value.time().hour();
        tm.tm_min = value.time().minute();
        tm.tm_sec = value.time().second();
        backend.Deliver([&] { model->UserSet(tm); });
        backend.AfterInput(model);
    });
    return edit;
}

void SyncDateTimePicker(TQtBackend&, TDateTimePicker& picker, QDateTimeEdit& edit)
{
    const std::tm& tm = picker.DateTime();
    const QDate date(tm.tm_year + 1900, tm.tm_mon + 1, std::max(1, tm.tm_mday));
    edit.setDisplayFormat(picker.Kind() == dtkDate ? QStringLiteral("yyyy/MM/dd") : QStringLiteral("HH:mm:ss"));
    edit.setDateTime(QDateTime(date.isValid() ? date : QDate(2000, 1, 1), QTime(tm.tm_hour, tm.tm_min, tm.tm_sec)));
}

void SyncImage(TQtBackend&, TImage& image, QLabel& label)
{
    label.setPixmap(QPixmap::fromImage(PictureById(image.PictureId())));
    label.setScaledContents(image.Stretch());
    label.setAlignment(image.Center() ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
}

QToolButton* MakeToolButton(TQtBackend&, TControl&, QWidget* parent)
{
    auto* tool = new QToolButton(parent);
    tool->setAutoRaise(true);
    tool->setFocusPolicy(Qt::NoFocus);
    return tool;
}

void SyncSpeedButton(TQtBackend&, TSpeedButton& speed, QToolButton& tool)
{
    const QString text = FromBytes(speed.Text());
    tool.setText(text);
    tool.setIcon(GlyphIcon(speed.Glyph()));
    tool.setToolButtonStyle(speed.Glyph() != 0 && !text.isEmpty() ? Qt::ToolButtonTextBesideIcon
                            : speed.Glyph() != 0 ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    tool.setCheckable(speed.GroupIndex() != 0);
    tool.setChecked(speed.Down());
    tool.setAutoRaise(speed.Flat());
}

// A tool bar's button shows its picture from the bar's image list; separators are blank.
void SyncToolButton(TQtBackend&, TToolButton& button, QToolButton& tool)
{
    const bool separator = button.Style() == tbsSeparator || button.Style() == tbsDivider;
    tool.setEnabled(button.Enabled() && !separator);
    tool.setAutoRaise(true);
    QIcon icon;
    if (!separator && button.ToolBar() != nullptr && button.ToolBar()->Images() != nullptr && button.ImageIndex() >= 0)
        icon = QIcon(QPixmap::fromImage(PictureImage(button.ToolBar()->Images()->Get(button.ImageIndex()))));
    tool.setIcon(icon);
    tool.setText(separator ? QString() : FromBytes(button.Text()));
    // A tool bar's button carries its command's caption ("&Open...") for its hint and for a bar
    // shown as text, but the letter it marks is the menus': Alt+O opens the Online menu, not the
    // button beside it (Qt would take the two as one ambiguous shortcut).
    tool.setShortcut(QKeySequence());
    tool.setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    tool.setCheckable(button.Style() == tbsCheck);
    tool.setChecked(button.Down());
    tool.setStyleSheet(separator ? QStringLiteral("QToolButton { border: none; }") : QString());
}

void SyncLabel(TQtBackend&, TLabel& label, QLabel& l)
{
    const QString shown = WithoutAccessKeys(FromBytes(label.Caption()));
    l.setText(shown);
    l.setTextFormat(Qt::PlainText);
    l.setWordWrap(label.WordWrap());
    l.setAlignment((AlignmentOf(label.Alignment()) & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    if (label.AutoSize() && !label.WordWrap()) {
        // The model sizes a label with its own font model; the real font may need a little
        // more room, which the label takes rather than cutting its text off.
        const QFontMetrics fm(l.font());
        int width = label.Width();
        for (const QString& line : shown.split(QLatin1Char('\n')))
            width = std::max(width, fm.horizontalAdvance(line) + 1);
        const int height = std::max<int>(label.Height(), fm.height() * int(shown.count(QLatin1Char('\n')) + 1));
        int left = label.Left();
        if (label.Alignment() == taRightJustify)
            left -= width - label.Width();
        else if (label.Alignment() == taCenter)
            left -= (width - label.Width()) / 2;
        l.setGeometry(left, label.Top(), width, height);
    }
    ShowOwnColor(l, QPalette::Window, label.Color(), !label.Transparent() && !IsSystemColor(label.Color()));
}

void SyncStaticText(TQtBackend&, TStaticText& stat, QLabel& l)
{
    // As a label: '&' marks the access key.
    l.setText(WithoutAccessKeys(FromBytes(stat.Text())));
    l.setTextFormat(Qt::PlainText);
    l.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l.setAlignment(AlignmentOf(stat.Alignment()));
    // A box with room for more than one line wraps its text, as the platform's static text
    // does; a one-line box keeps it on its line.
    l.setWordWrap(l.contentsRect().height() >= 2 * QFontMetrics(l.font()).height());
}

void SyncPanel(TQtBackend&, TPanel& panel, QFrame& frame)
{
    const TBevelCut outer = panel.BevelOuter();
    frame.setFrameStyle(outer == bvNone ? QFrame::NoFrame
                        : (QFrame::Panel | (outer == bvLowered ? QFrame::Sunken : QFrame::Raised)));
    frame.setLineWidth(std::max(1, panel.BevelWidth()));
    ShowOwnColor(frame, QPalette::Window, panel.Color(), !IsSystemColor(panel.Color()));
    // A panel's caption sits in its middle (the children cover it where they lie).
    const QString text = FromBytes(panel.Text());
    auto* caption = frame.findChild<QLabel*>(QStringLiteral("caption"), Qt::FindDirectChildrenOnly);
    if (!text.isEmpty() && caption == nullptr) {
        caption = new QLabel(&frame);
        caption->setObjectName(QStringLiteral("caption"));
        caption->lower();
    }
    if (caption != nullptr) {
        caption->setText(text);
        caption->setAlignment(AlignmentOf(panel.Alignment()));
        caption->setGeometry(frame.contentsRect());
        caption->setVisible(!text.isEmpty());
    }
}

void SyncBevel(TQtBackend&, TBevel& bevel, QFrame& frame)
{
    const int shadow = bevel.Style() == bsLowered ? QFrame::Sunken : QFrame::Raised;
    switch (bevel.Shape()) {
    case bsTopLine: case bsBottomLine: frame.setFrameStyle(QFrame::HLine | shadow); break;
    case bsLeftLine: case bsRightLine: frame.setFrameStyle(QFrame::VLine | shadow); break;
    case bsSpacer: frame.setFrameStyle(QFrame::NoFrame); break;
    default: frame.setFrameStyle(QFrame::Panel | shadow); break;
    }
}

void SyncScrollBox(TQtBackend&, TScrollBox&, QFrame& frame)
{
    frame.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void SyncCoolBar(TQtBackend&, TCoolBar&, QFrame& frame)
{
    frame.setFrameStyle(QFrame::Panel | QFrame::Raised);
}

void SyncSplitter(TQtBackend&, TSplitter& splitter, QFrame& frame)
{
    const bool vertical = splitter.Align() == alLeft || splitter.Align() == alRight;
    frame.setCursor(vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
}

QWidget* MakeStatusBar(TQtBackend&, TStatusBar& status, QWidget* parent)
{
    return new TStatusSurface(&status, parent);
}

QWidget* MakePaintBox(TQtBackend&, TPaintBox& paintBox, QWidget* parent)
{
    return new TSurface(&paintBox, parent);
}

QWidget* MakeStringGrid(TQtBackend&, TStringGrid& grid, QWidget* parent)
{
    auto* surface = new TSurface(&grid, parent, &grid);
    surface->setAutoFillBackground(true);
    // The grid's rows that do not fit are reached by its scroll bar (as by the wheel and the keys):
    // the bar moves the grid's top row, which the model keeps.
    auto* bar = new QScrollBar(Qt::Vertical, surface);
    bar->setObjectName(QStringLiteral("VertScrollBar"));
    bar->setFocusPolicy(Qt::NoFocus);
    bar->hide();
    TStringGrid* model = &grid;
    QObject::connect(bar, &QScrollBar::valueChanged, bar, [model](int row) {
        TQtBackend* backend = TQtBackend::Instance();
        if (backend == nullptr || backend->PeerOf(model) == nullptr || model->TopRow() == row)
            return;
        backend->Deliver([&] { model->SetTopRow(row); });
        backend->AfterInput(model);
    });
    return surface;
}

void SyncStringGrid(TQtBackend&, TStringGrid& grid, QWidget& surface)
{
    if (auto* bar = surface.findChild<QScrollBar*>(QStringLiteral("VertScrollBar"), Qt::FindDirectChildrenOnly)) {
        const QSignalBlocker quiet(bar);
        const bool shown = grid.VertScrollBarShown();
        bar->setGeometry(grid.Width() - TStringGrid::kScrollBarWidth, 0, TStringGrid::kScrollBarWidth, grid.Height());
        bar->setRange(grid.FixedRows(), std::max(grid.FixedRows(), grid.LastTopRow()));
        bar->setPageStep(std::max(1, grid.VisibleRowCount()));
        bar->setValue(grid.TopRow());
        bar->setVisible(shown);
    }
    surface.update();
}

// What the model paints is painted again after any change.
void Repaint(TQtBackend&, TControl&, QWidget& surface)
{
    surface.update();
}

// --- What every control shares around its own state.

void SyncCommon(TControl& control, QWidget& w, bool placedByParent)
{
    if (!placedByParent)
        w.setGeometry(control.Left(), control.Top(), control.Width(), control.Height());
    w.setEnabled(control.Enabled());
    if (control.HasFont())
        w.setFont(FontOf(control.EffectiveFont()));
    const bool hints = control.ShowHint() || (control.ParentForm() != nullptr && control.ParentForm()->ShowHint());
    w.setToolTip(hints ? FromBytes(GetShortHint(control.Hint())) : QString());
    w.setCursor(CursorOf(control.Cursor()));
    w.setMouseTracking(true);
}

void SyncShown(TQtBackend& backend, TControl& control, QWidget& w, bool placedByParent)
{
    if (!placedByParent)
        w.setVisible(control.Visible());
    if (auto* owner = dynamic_cast<TForm*>(control.Parent()); owner != nullptr && owner->FormStyle() == fsMDIForm)
        backend.LayoutMdiArea(*owner);
}

// A kind of control: `Make` makes its widget (a `Widget`) for a `Model`, `Own` writes the
// model's own state to it. A control placed by its parent (a page control's sheet) keeps the
// place and visibility the parent gives it.
template <class Model, class Widget, auto Make, auto Own = nullptr, bool PlacedByParent = false>
constexpr TQtControlKind Kind(TQtMouse mouse = TQtMouse::Gestures)
{
    TQtControlKind kind{};
    kind.fits = [](const TControl& control) {
        // Every control is a TControl: no cast to test (the compiler warns of a test that cannot fail).
        if constexpr (std::is_same_v<Model, TControl>)
            return true;
        else
            return dynamic_cast<const Model*>(&control) != nullptr;
    };
    kind.make = [](TQtBackend& backend, TControl& control, QWidget* parent, TQtPeer& peer) -> QWidget* {
        QWidget* w = Make(backend, static_cast<Model&>(control), parent);
        w->setObjectName(FromBytes(control.Name()));
        peer.widget = w;
        peer.container = w;
        WatchInput(w);
        return w;
    };
    kind.sync = [](TQtBackend& backend, TControl& control, TQtPeer& peer) {
        QWidget& w = *peer.widget;
        SyncCommon(control, w, PlacedByParent);
        if constexpr (!std::is_null_pointer_v<decltype(Own)>)
            Own(backend, static_cast<Model&>(control), static_cast<Widget&>(w));
        SyncShown(backend, control, w, PlacedByParent);
    };
    kind.mouse = mouse;
    return kind;
}

// A form is a window of its own, placed and shown as the model's state says.
constexpr TQtControlKind FormKind()
{
    TQtControlKind kind{};
    kind.fits = [](const TControl& control) { return dynamic_cast<const TForm*>(&control) != nullptr; };
    kind.make = [](TQtBackend& backend, TControl& control, QWidget*, TQtPeer& peer) {
        return backend.MakeFormWindow(static_cast<TForm&>(control), peer);
    };
    kind.sync = [](TQtBackend& backend, TControl& control, TQtPeer& peer) {
        backend.SyncForm(static_cast<TForm&>(control), peer);
    };
    kind.mouse = TQtMouse::Gestures;
    return kind;
}

constexpr auto kNative = TQtMouse::Native;
constexpr auto kClick = TQtMouse::ClickOnRelease;

// Every kind, a derived one before its base (a memo is an edit, a radio group a group box).
const TQtControlKind kKinds[] = {
    FormKind(),
    Kind<TCustomComboBox, QComboBox, MakeComboBox, SyncComboBox>(kNative),
    Kind<TMemo, QPlainTextEdit, MakeMemo, SyncMemo>(kNative),
    Kind<TCustomEdit, QLineEdit, MakeLineEdit, SyncLineEdit>(kNative),
    Kind<TBitBtn, QPushButton, Plain<QPushButton>, SyncBitBtn>(kClick),
    Kind<TButton, QPushButton, Plain<QPushButton>, SyncButton>(kClick),
    Kind<TCheckBox, QCheckBox, Plain<QCheckBox>, SyncCheckBox>(kClick),
    Kind<TRadioButton, QRadioButton, MakeRadioButton, SyncRadioButton>(kClick),
    Kind<TRadioGroup, QGroupBox, Plain<QGroupBox>, SyncRadioGroup>(),
    Kind<TGroupBox, QGroupBox, Plain<QGroupBox>, SyncGroupBox>(),
    Kind<TListBox, QListWidget, MakeListBox, SyncListBox>(),
    Kind<TScrollBar, QScrollBar, MakeScrollBar, SyncScrollBar>(kNative),
    Kind<TTrackBar, QSlider, MakeTrackBar, SyncTrackBar>(kNative),
    Kind<TUpDown, QWidget, MakeUpDown>(kNative),
    Kind<TProgressBar, QProgressBar, MakeProgressBar, SyncProgressBar>(),
    Kind<TPageControl, QTabWidget, MakePageControl, SyncPageControl>(kNative),
    Kind<TTabSheet, QWidget, Plain<QWidget>, SyncTabSheet, true>(),
    Kind<TDateTimePicker, QDateTimeEdit, MakeDateTimePicker, SyncDateTimePicker>(kNative),
    Kind<TImage, QLabel, Plain<QLabel>, SyncImage>(kClick),
    Kind<TSpeedButton, QToolButton, MakeToolButton, SyncSpeedButton>(kClick),
    Kind<TToolButton, QToolButton, MakeToolButton, SyncToolButton>(kClick),
    Kind<TLabel, QLabel, Plain<QLabel>, SyncLabel>(kClick),
    Kind<TStaticText, QLabel, Plain<QLabel>, SyncStaticText>(kClick),
    Kind<TPanel, QFrame, Plain<QFrame>, SyncPanel>(),
    Kind<TBevel, QFrame, Plain<QFrame>, SyncBevel>(),
    Kind<TScrollBox, QFrame, Plain<QFrame>, SyncScrollBox>(),
    Kind<TCoolBar, QFrame, Plain<QFrame>, SyncCoolBar>(),
    Kind<TSplitter, QFrame, Plain<QFrame>, SyncSplitter>(),
    Kind<TStatusBar, QWidget, MakeStatusBar, Repaint>(),
    Kind<TPaintBox, QWidget, MakePaintBox, Repaint>(),
    Kind<TStringGrid, QWidget, MakeStringGrid, SyncStringGrid>(),
    // Tool bars and any other control: a plain widget that holds its children.
    Kind<TControl, QWidget, Plain<QWidget>>(),
};

} // namespace

namespace qtbackend {

const TQtControlKind& ControlKindOf(const TControl& control)
{
    for (const TQtControlKind& kind : kKinds) {
        if (kind.fits(control))
            return kind;
    }
    return std::end(kKinds)[-1];
}

QWidget* MakeSurface(TControl& control, QWidget* parent)
{
    return new TSurface(&control, parent);
}

} // namespace qtbackend
