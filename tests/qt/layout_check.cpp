/*
 * Measures the widgets of a window for layout faults and turns what it finds into test failures.
 * The first half walks the visible widgets once, checks that texts and pictures have room and that
 * controls lie inside their parents, and gathers siblings by parent for a pairwise overlap check
 * at the end. The second half takes the controls in the order Tab visits them and reports steps
 * that go back left in a row or back up in a column. Both parts return lists of faults with a size
 * in pixels, which the Expect functions report as non-fatal failures. The backend links the
 * widgets to their model components, whose types decide which rules apply.
 */
#include "layout_check.h"

#include "platform/qt/qt_backend_impl.h"
#include "platform/qt/qt_support.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// Room left between a text and the edge or frame of its control, so that no letter touches it.
constexpr int kLayoutTextSlack = 2;

TComponent* LayoutModelOf(const QWidget* w)
{
    // Without a backend the answer is null, and the dynamic casts made on it by the callers then
    // give null as well, so the widget counts as one without a model.
    TQtBackend* backend = TQtBackend::Instance();
    return backend != nullptr ? backend->ComponentOf(w) : nullptr;
}

std::string LayoutNameOf(const QWidget* w)
{
    // The name "caption" is shared by panel captions and would not tell which one is meant, so it
    // is passed over here and built from the parent below.
    if (!w->objectName().isEmpty() && w->objectName() != QStringLiteral("caption"))
        return w->objectName().toStdString();
    // A radio group's buttons and a panel's caption are named after their control.
    const QWidget* parent = w->parentWidget();
    const std::string owner = parent != nullptr ? parent->objectName().toStdString() : std::string();
    // The index counts from zero: the third button of a group named Mode is reported as
    // "Mode.Items[2]".
    if (w->property("varnoltIndex").isValid())
        return owner + ".Items[" + std::to_string(w->property("varnoltIndex").toInt()) + "]";
    if (w->objectName() == QStringLiteral("caption"))
        return owner + ".Caption";
    return owner + "." + w->metaObject()->className();
}

// Good for a single Run, which hands its fault list away. The window is borrowed and has to
// outlive the checker.
class TLayoutChecker {
public:
    explicit TLayoutChecker(QWidget* window) : window_(window) {}

    std::vector<TLayoutFault> Run()
    {
        // Grouped by parent because geometry() is relative to the parent, so rectangles can be
        // compared among siblings alone. The map is ordered by address, so the order of overlap
        // faults between parents may differ from run to run.
        std::map<QWidget*, std::vector<QWidget*>> siblings;
        // A window of the backend's own (the help window) has no form behind it: its named
        // widgets are its controls.
        const QList<QWidget*> all = window_->findChildren<QWidget*>();
        const bool native = std::none_of(all.begin(), all.end(), [](QWidget* w) { return LayoutModelOf(w) != nullptr; });
        for (QWidget* w : all) {
            // isVisibleTo asks whether the widget would show if the window did, so the window
            // itself may still be hidden. Pages of a tab control other than the current one fall
            // out here.
            if (!w->isVisibleTo(window_) || w->width() <= 0 || w->height() <= 0)
                continue;
            TComponent* model = LayoutModelOf(w);
            const bool radioItem = w->property("varnoltIndex").isValid();
            const bool panelCaption = w->objectName() == QStringLiteral("caption") && qobject_cast<QLabel*>(w) &&
                                      LayoutModelOf(w->parentWidget()) != nullptr;
            // A message box's texts are read too, though Qt names its parts itself.
            const bool nativeControl = native && ((!w->objectName().isEmpty() &&
                                                   !w->objectName().startsWith(QStringLiteral("qt_"))) ||
                                                  (qobject_cast<QMessageBox*>(window_) != nullptr &&
                                                   qobject_cast<QLabel*>(w) != nullptr));
            // Drops the helper widgets that Qt builds inside its controls, which have no model and
            // which the form does not place.
            if (model == nullptr && !radioItem && !panelCaption && !nativeControl)
                continue;
            // A null model passes this test, so radio items and native controls go on to the
            // checks.
            if (dynamic_cast<TForm*>(model) != nullptr)
                continue;
            // A shown control wholly beyond its parent is one the user cannot reach: it is
            // reported as lying outside, not skipped (its text is not read: none of it shows).
            if (w->parentWidget() != nullptr && !w->parentWidget()->rect().intersects(w->geometry())) {
                // Both rectangles in the test above are in the parent's coordinates. A tab sheet
                // or a panel caption is left out since its page control or panel places it.
                if (dynamic_cast<TTabSheet*>(model) == nullptr && !panelCaption)
                    CheckInside(w);
                continue;
            }
            CheckText(w);
            if (dynamic_cast<TTabSheet*>(model) != nullptr || panelCaption)
                continue;  // placed by its page control or panel, not by the form
            CheckInside(w);
            // Radio items get this far too, so the buttons of one group are checked against each
            // other for overlaps.
            siblings[w->parentWidget()].push_back(w);
        }
        for (auto& [parent, children] : siblings)
            CheckOverlaps(children);
        // A member is not moved by a plain return; the explicit move spares copying the list and
        // leaves the checker without its faults.
        return std::move(faults_);
    }

private:
    void Add(const QWidget* w, const std::string& what, int pixels)
    {
        faults_.push_back({LayoutNameOf(w), what, pixels});
    }

    // A line of text needs `need` pixels where `room` are free.
    void Fits(const QWidget* w, const QString& text, int need, int room)
    {
        if (need > room)
            Add(w, "text \"" + text.toStdString() + "\" is cut", need - room);
    }

    static int LongestLine(const QFontMetrics& fm, const QString& text, bool mnemonic)
    {
        int widest = 0;
        // With TextShowMnemonic the ampersand takes no room, so "&Open" is measured as "Open";
        // horizontalAdvance counts each character as it stands.
        for (const QString& line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, mnemonic ? fm.size(Qt::TextShowMnemonic, line).width() : fm.horizontalAdvance(line));
        return widest;
    }

    // A picture is judged first and ends the check, so the text rules apply to labels without one.
    // Wrapped text is measured as a block, other text line by line.
    void CheckLabel(QLabel* label)
    {
        // A picture shown at its own size (not scaled to the control) is cut where the control is
        // smaller than it.
        if (const QPixmap picture = label->pixmap(); !picture.isNull()) {
            if (!label->hasScaledContents()) {
                const QSize room = label->contentsRect().size();
                const QSize size = picture.deviceIndependentSize().toSize();
                // The worse of the two directions is reported: a 32 by 32 picture in a room of 24
                // by 30 is 8 pixels over in width and 2 in height, which gives 8.
                const int over = std::max(size.width() - room.width(), size.height() - room.height());
                if (over > 0)
                    Add(label, "picture is cut", over);
            }
            return;
        }
        const QString text = label->text();
        if (text.isEmpty())
            return;
        const QFontMetrics fm(label->font());
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        // Slack is asked for where a frame is drawn; in a label without one the text may use the
        // full width.
        const int framed = label->frameWidth() > 0 ? kLayoutTextSlack : 0;
        if (label->wordWrap()) {
            // The height of 100000 leaves the wrapping free to run down as far as it needs. The
            // width then comes out larger than the room when a piece that cannot be broken, such
            // as a long word, is wider than the line.
            const QRect used = fm.boundingRect(QRect(0, 0, room.width() - framed, 100000),
                                               int(Qt::TextWordWrap | label->alignment()), text);
            Fits(label, text, used.width(), room.width() - framed);
            if (used.height() > room.height())
                Add(label, "wrapped text \"" + text.toStdString() + "\" is cut at the bottom", used.height() - room.height());
            return;
        }
        for (const QString& line : text.split(QLatin1Char('\n')))
            Fits(label, line, fm.horizontalAdvance(line), room.width() - framed);
        const int lines = int(text.count(QLatin1Char('\n'))) + 1;
        const int height = lines * fm.height() - (lines - 1) * std::min(0, fm.leading());
        // The last pixel of a descender may touch the frame.
        if (height - 1 > room.height())
            Add(label, "text \"" + text.toStdString() + "\" is cut at the bottom", height - 1 - room.height());
    }

    void CheckButton(QAbstractButton* button)
    {
        const QString text = button->text();
        if (text.isEmpty())
            return;
        const QFontMetrics fm(button->font());
        const int textWidth = LongestLine(fm, text, true);
        QStyleOptionButton option;
        // Copies the widget's state, font and palette into the option, so the style answers for
        // this button and not for a default one.
        option.initFrom(button);
        option.rect = button->rect();
        option.text = text;
        QStyle* style = button->style();
        if (qobject_cast<QCheckBox*>(button) != nullptr || qobject_cast<QRadioButton*>(button) != nullptr) {
            const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
            const int indicator = style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                                                     &option, button);
            const int spacing = style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
                                                   &option, button);
            // Indicator, gap and text lie side by side and are held against the full width: 13 + 6
            // + 70 = 89 pixels in a button 80 wide is 9 too many. Neither frame nor height is
            // looked at for these buttons.
            Fits(button, text, indicator + spacing + textWidth, button->width());
            return;
        }
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
        int need = textWidth;
        if (!button->icon().isNull())
            need += button->iconSize().width() + 4;
        // Such a button shows its icon and not its text, so a long text there is no fault.
        if (auto* tool = qobject_cast<QToolButton*>(button); tool != nullptr && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        // The frame counts on both sides: a button 60 wide with a frame of 2 leaves 60 - 4 - 2 =
        // 54 pixels for icon and text.
        Fits(button, text, need, button->width() - 2 * frame - kLayoutTextSlack);
        const int lines = int(text.count(QLatin1Char('\n'))) + 1;
        if (lines * fm.height() > button->height() - 2 * frame)
            Add(button, "text \"" + text.toStdString() + "\" is cut at the bottom",
                lines * fm.height() - (button->height() - 2 * frame));
    }

    void CheckCombo(QComboBox* box)
    {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.rect = box->rect();
        option.editable = box->isEditable();
        option.frame = box->hasFrame();
        // The style is asked for the field because the drop-down arrow and the frame take part of
        // the box's width, by an amount that differs between styles.
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        const QFontMetrics fm(box->font());
        // Every choice, not only the one shown now: the user picks any of them and then reads it here.
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        // In an editable box the user's own text need not be among the items, so it is added to
        // what is measured.
        if (box->isEditable() && !texts.contains(box->currentText()))
            texts << box->currentText();
        // Starts empty, with width 0, so a box without texts reports nothing. One fault is given
        // for a box, for its widest text, however many are too long.
        QString widest;
        for (const QString& t : texts) {
            if (fm.horizontalAdvance(t) > fm.horizontalAdvance(widest))
                widest = t;
        }
        if (!widest.isEmpty())
            Fits(box, widest, fm.horizontalAdvance(widest), field.width() - kLayoutTextSlack);
    }

    void CheckTabs(QTabWidget* tabs)
    {
        // Every page's tab shows at once: no page reached only through scroll arrows.
        const QTabBar* bar = tabs->tabBar();
        // The size hint is the width the bar wants with its tabs laid out in full, whatever it has
        // been given.
        const int need = bar->sizeHint().width();
        if (need > tabs->width())
            Add(tabs, "tabs need more room than the page control has (" + std::to_string(bar->count()) + " tabs)",
                need - tabs->width());
    }

    void CheckGrid(QWidget* w, const TStringGrid& grid)
    {
        const QFontMetrics fm(w->font());
        for (int r = 0; r < grid.RowCount(); ++r) {
            for (int c = 0; c < grid.ColCount(); ++c) {
                // Headings are the cells in a fixed row or a fixed column; the body is skipped, as
                // its contents are data. With one fixed row and no fixed column, row 0 alone is
                // measured.
                if (r >= grid.FixedRows() && c >= grid.FixedCols())
                    continue;
                const TUiRect cell = grid.CellRect(c, r);
                const QString heading = qtbackend::FromBytes(grid.Cells(c, r));
                if (cell.Width() <= 0 || heading.isEmpty())
                    continue;
                const int need = fm.horizontalAdvance(heading);
                // Four pixels of the cell are kept free: a heading of 49 in a cell of 50 has 46 to
                // use and is reported as cut by 3.
                if (need > cell.Width() - 4)
                    faults_.push_back({LayoutNameOf(w) + ".Cells[" + std::to_string(c) + "," + std::to_string(r) + "]",
                                       "heading \"" + heading.toStdString() + "\" is cut", need - (cell.Width() - 4)});
            }
        }
    }

    // Check boxes, radio buttons, push buttons and tool buttons are all QAbstractButton and share
    // one branch. The grid is tested apart from the chain because it is known by its model and not
    // by its Qt class.
    void CheckText(QWidget* w)
    {
        if (auto* label = qobject_cast<QLabel*>(w))
            CheckLabel(label);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            CheckButton(button);
        else if (auto* box = qobject_cast<QComboBox*>(w))
            CheckCombo(box);
        else if (auto* tabs = qobject_cast<QTabWidget*>(w))
            CheckTabs(tabs);
        else if (auto* group = qobject_cast<QGroupBox*>(w); group != nullptr && !group->title().isEmpty()) {
            // The title sits 8 pixels in from either side of the frame.
            const QFontMetrics fm(group->font());
            Fits(group, group->title(), fm.size(Qt::TextShowMnemonic, group->title() + QLatin1Char(' ')).width(),
                 group->width() - 16);
        }
        if (const auto* grid = dynamic_cast<const TStringGrid*>(LayoutModelOf(w)))
            CheckGrid(w, *grid);
    }

    void CheckInside(QWidget* w)
    {
        const QWidget* parent = w->parentWidget();
        // What a scroll box holds may lie beyond it: it is scrolled into view.
        if (parent == nullptr || dynamic_cast<const TScrollBox*>(LayoutModelOf(parent)) != nullptr)
            return;
        const QRect g = w->geometry();
        // The largest excess over the four edges, zero or less when the control fits. In a parent
        // 200 wide, a control at x 190 with width 20 gives 10; one at x -5 gives 5. QRect::right()
        // is not used since it is one less than x + width.
        const int over = std::max({g.x() + g.width() - parent->width(), g.y() + g.height() - parent->height(), -g.x(), -g.y()});
        if (over > 0)
            Add(w, "lies outside " + LayoutNameOf(parent), over);
    }

    // A tool bar's separator: a gap that a label may stand over.
    static bool IsGap(const TComponent* model)
    {
        const auto* button = dynamic_cast<const TToolButton*>(model);
        return button != nullptr && (button->Style() == tbsSeparator || button->Style() == tbsDivider);
    }

    // Controls meant to hold others, or to lie under them as a frame or a picture.
    static bool HoldsOthers(const QWidget* w)
    {
        // The type alone excuses nothing: the caller also asks that the other control lie wholly
        // within this one.
        const TComponent* model = LayoutModelOf(w);
        return dynamic_cast<const TGroupBox*>(model) != nullptr || dynamic_cast<const TBevel*>(model) != nullptr ||
               dynamic_cast<const TPanel*>(model) != nullptr || dynamic_cast<const TScrollBox*>(model) != nullptr ||
               dynamic_cast<const TPageControl*>(model) != nullptr || dynamic_cast<const TPaintBox*>(model) != nullptr ||
               dynamic_cast<const TImage*>(model) != nullptr || dynamic_cast<const TCoolBar*>(model) != nullptr ||
               dynamic_cast<const TToolBar*>(model) != nullptr || IsGap(model);
    }

    // A check box standing as a group box's title, across its top edge, belongs to the group.
    static bool IsTitleOf(const QWidget* box, const QWidget* group)
    {
        if (qobject_cast<const QAbstractButton*>(box) == nullptr || qobject_cast<const QGroupBox*>(group) == nullptr ||
            !static_cast<const QGroupBox*>(group)->title().isEmpty())
            return false;
        const QRect b = box->geometry(), g = group->geometry();
        // With the group's top at 40, the box may start no lower than 44 and end no lower than 60,
        // and must stay between the group's sides. A check box further down is an ordinary sibling
        // and can be reported.
        return b.left() >= g.left() && b.right() <= g.right() && b.top() <= g.top() + 4 && b.bottom() <= g.top() + 20;
    }

    void CheckOverlaps(const std::vector<QWidget*>& children)
    {
        for (std::size_t i = 0; i < children.size(); ++i) {
            // Starting after i compares each pair once and never a widget with itself.
            for (std::size_t j = i + 1; j < children.size(); ++j) {
                QWidget* a = children[i];
                QWidget* b = children[j];
                // Controls that merely touch share no pixel, so the intersection is empty and they
                // pass.
                const QRect both = a->geometry() & b->geometry();
                if (both.isEmpty())
                    continue;
                // Containment has to be complete: a button that sticks out over the edge of a
                // panel beside it is still reported.
                if ((HoldsOthers(a) && a->geometry().contains(b->geometry())) ||
                    (HoldsOthers(b) && b->geometry().contains(a->geometry())) || IsTitleOf(a, b) || IsTitleOf(b, a))
                    continue;
                // The smaller side of the shared area is given as the size: an overlap of 30 by 3
                // pixels counts as 3.
                Add(a, "overlaps " + LayoutNameOf(b), std::min(both.width(), both.height()));
            }
        }
    }

    QWidget* window_;
    std::vector<TLayoutFault> faults_;
};

} // namespace

std::vector<TLayoutFault> CheckLayout(QWidget* window)
{
    if (window == nullptr)
        return {};
    return TLayoutChecker(window).Run();
}

// Adds a failure for each fault and lets the test go on, so one run shows them all. Tab pages not
// current are not read, so a window with several pages needs a call for each. A null window passes
// in silence.
void ExpectReadable(QWidget* window, const std::string& picture)
{
    if (window == nullptr)
        return;
    std::string where = picture;
    if (!window->objectName().isEmpty())
        where += " (form " + window->objectName().toStdString();
    for (const QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        // The page is part of the message because the faults belong to the page showing now, as in
        // "options (form Options, page General)".
        if (tabs->isVisibleTo(window) && tabs->currentWidget() != nullptr)
            where += ", page " + tabs->currentWidget()->objectName().toStdString();
    }
    if (!window->objectName().isEmpty())
        where += ")";
    for (const TLayoutFault& f : CheckLayout(window))
        ADD_FAILURE() << where << ": " << f.control << ": " << f.what << " by " << f.pixels << " px";
}

namespace {

// Where a control stands within its parent: as the window shows it, else as the model places it.
QRect PlaceOf(const TWinControl* control)
{
    TQtBackend* backend = TQtBackend::Instance();
    // A widget that is a window is passed over, as its geometry is relative to the screen and not
    // to the parent.
    if (QWidget* w = backend != nullptr ? backend->WidgetOf(control) : nullptr; w != nullptr && !w->isWindow())
        return w->geometry();
    return QRect(control->Left(), control->Top(), control->Width(), control->Height());
}

std::string TabNameOf(const TWinControl* control)
{
    return control->Name().empty() ? std::string(control->ClassName()) : control->Name();
}

// The control and its parents, nearest first.
std::vector<const TWinControl*> Lineage(const TWinControl* control)
{
    // The control itself comes first and its outermost parent last; CheckTabOrder relies on this
    // order to find the nearest common parent.
    std::vector<const TWinControl*> chain;
    for (const TWinControl* c = control; c != nullptr; c = c->Parent())
        chain.push_back(c);
    return chain;
}

} // namespace

// Judges each step from one stop to the next, so fewer than two stops give no fault, and the step
// from the last back to the first is not looked at.
std::vector<TLayoutFault> CheckTabOrder(const std::vector<TWinControl*>& visits)
{
    std::vector<TLayoutFault> faults;
    for (std::size_t i = 1; i < visits.size(); ++i) {
        const std::vector<const TWinControl*> from = Lineage(visits[i - 1]), to = Lineage(visits[i]);
        // The children of the nearest common parent that hold the two controls.
        const TWinControl* a = nullptr;
        const TWinControl* b = nullptr;
        // Starts at 1 because entry 0 is the control itself. From Edit1, Panel1, Form to Edit2,
        // Form, Panel1 is not found but Form is, so a becomes Panel1 and b Edit2, and those two
        // are compared.
        for (std::size_t j = 1; j < from.size() && a == nullptr; ++j) {
            const auto common = std::find(to.begin(), to.end(), from[j]);
            if (common == to.end())
                continue;
            if (common == to.begin())
                break;   // the step enters the container it starts in
            a = from[j - 1];
            // The entry before the common parent is its child on the other side; it exists because
            // a match at the very start has already left the loop.
            b = *(common - 1);
        }
        // Null means no common parent or the early break. Equal means the step goes from a
        // container to something inside it, where there are no two places to compare.
        if (a == nullptr || b == nullptr || a == b)
            continue;
        const QRect ra = PlaceOf(a), rb = PlaceOf(b);
        // Two controls share a row when each one's middle lies within the other's height and
        // neither is more than twice as high (a field beside a tall frame is not in its line);
        // a column the same way across.
        const auto within = [](int v, int low, int high) { return v >= low && v <= high; };
        // Heights of 20 and 40 count as alike, 20 and 41 do not.
        const auto alike = [](int x, int y) { return std::max(x, y) <= 2 * std::min(x, y); };
        const bool sameRow = within(rb.center().y(), ra.top(), ra.bottom()) &&
                             within(ra.center().y(), rb.top(), rb.bottom()) && alike(ra.height(), rb.height());
        const bool sameColumn = within(rb.center().x(), ra.left(), ra.right()) &&
                                within(ra.center().x(), rb.left(), rb.right()) && alike(ra.width(), rb.width());
        // The row is judged first, and a step gives one fault at most. A step to a control in
        // neither the same row nor the same column is accepted whichever way it goes.
        if (sameRow && rb.center().x() < ra.center().x())
            faults.push_back({TabNameOf(b), "Tab goes back left to it from " + TabNameOf(a), ra.center().x() - rb.center().x()});
        else if (sameColumn && rb.center().y() < ra.center().y())
            faults.push_back({TabNameOf(b), "Tab goes back up to it from " + TabNameOf(a), ra.center().y() - rb.center().y()});
    }
    return faults;
}

void ExpectTabOrder(QWidget* window, const std::string& picture)
{
    TQtBackend* backend = TQtBackend::Instance();
    if (window == nullptr || backend == nullptr)
        return;
    for (TForm* form : Application()->Forms()) {
        // A window with no form behind it matches nothing here and gets no tab order check.
        if (backend->WindowOf(form) != window)
            continue;
        const std::vector<TWinControl*> stops = form->TabStops();
        const std::vector<TLayoutFault> faults = CheckTabOrder(stops);
        if (faults.empty())
            continue;
        // The whole tab sequence goes into each message, so that the step at fault can be seen
        // among its neighbours.
        std::string order;
        for (const TWinControl* c : stops)
            order += (order.empty() ? "" : ", ") + TabNameOf(c);
        for (const TLayoutFault& f : faults)
            ADD_FAILURE() << picture << " (form " << form->Name() << "): " << f.control << ": " << f.what << " by "
                          << f.pixels << " px; Tab visits " << order;
    }
}
