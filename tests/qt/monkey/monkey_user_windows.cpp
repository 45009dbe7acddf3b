// What the random user does in a dialog, a message box, a file dialog, a menu or a modeless window.
#include "qt/monkey/monkey_user.h"

#include "platform/qt/qt_backend_impl.h"
#include "platform/ui/string_grid.h"
#include "qt/monkey/monkey_report.h"
#include "qt/real_window_support.h"
#include "support/process_folder.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <iterator>

namespace monkey {

namespace {

template <typename T>
QList<T*> Usable(QWidget* window)
{
    QList<T*> found;
    for (T* w : window->findChildren<T*>())
        if (w->isVisible() && w->isEnabled() && w->window() == window)
            found << w;
    return found;
}

std::string NameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? std::string(w->metaObject()->className()) : w->objectName().toStdString();
}

// Where a click opens a box's list: anywhere on it, or on its arrow where the box takes typing.
QPoint ComboOpenPoint(QComboBox* combo)
{
    if (!combo->isEditable())
        return combo->rect().center();
    QStyleOptionComboBox o;
    o.initFrom(combo);
    o.editable = true;
    o.frame = combo->hasFrame();
    o.subControls = QStyle::SC_All;
    const QRect r = combo->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxArrow, combo);
    return r.isValid() && combo->rect().contains(r.center()) ? r.center() : QPoint(combo->width() - 6, combo->height() / 2);
}

// A folder the random user may write in: the test process's own folder and what lies in it.
bool InsideRun(const QString& dir)
{
    const std::string root = TProcessFolder::Root();
    const std::string path = QDir(dir).absolutePath().toStdString();
    return !root.empty() && (path == root || path.rfind(root + "/", 0) == 0);
}

} // namespace

void TMonkeyUser::ActOnWindow(QWidget* window, bool modal)
{
    const TAction action(*this);
    if (auto* menu = qobject_cast<QMenu*>(window)) {
        ActOnMenu(menu);
        return;
    }
    std::string name = (modal ? "modal " : "window ") + NameOf(window) + " / " + window->windowTitle().toStdString();
    // A long text is cut once the run's folders are written as their names: they differ from
    // run to run, and a cut through one would too.
    const auto shortened = [this](const QString& text) {
        return QString::fromStdString(report_.Named(text.toStdString())).left(80).toStdString();
    };
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        name += " \"" + shortened(box->text()) + "\"";
    } else if (window->objectName() == QLatin1String("TMessageDialog")) {
        // The program's own message box: its text is a label.
        for (QLabel* label : window->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                name += " \"" + shortened(label->text()) + "\"";
    }
    if (closingForErrand_ && modal) {
        if (QAbstractButton* no = TRwModalScript::FindButton(window, QStringLiteral("No"))) {
            Log(name + ": button " + NameOf(no) + " \"No\" (errand)");
            hands_.Click(no, no->rect().center());
            TakeStall();
            return;
        }
    }
    if (errand_ != 0 && modal && AnswerForErrand(window, name)) {
        TakeStall();
        return;
    }
    // Ladder Preferences lays every rung out again for the rail it sets, at once and as no edit:
    // the undo floors of then are no longer where Undo leads.
    if (window->objectName() == QLatin1String("LadderPreference"))
        ForgetUndoFloors("set in Ladder Preferences");
    // The Tag Name Editor renames a tag in the program (every operand that names it) when its
    // field is left or the window closed, as no edit of the ladder: Undo does not lead back past it.
    if (window->objectName() == QLatin1String("TagBrowser"))
        ForgetUndoFloors("a tag renamed in the Tag Name Editor since");
    if (auto* dialog = qobject_cast<QFileDialog*>(window)) {
        ActOnFileDialog(dialog, name);
        TakeStall();
        return;
    }
    // A window that stays up long is closed; the count is the window's own, while it is up.
    for (auto it = modalActions_.begin(); it != modalActions_.end();)
        it = it->second.window == nullptr || !it->second.window->isVisible() ? modalActions_.erase(it) : std::next(it);
    TModalCount& count = modalActions_[window];
    if (count.window != window)
        count = TModalCount {window, 0};
    if (modal && ++count.count > 25) {
        Log(name + ": close box (open too long)");
        hands_.CloseBox(window);
        TakeStall();
        return;
    }
    ActOnWindowParts(window, name, modal);
    TakeStall();
}

void TMonkeyUser::ActOnWindowParts(QWidget* window, const std::string& name, bool modal)
{
    const bool box = qobject_cast<QMessageBox*>(window) != nullptr;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int roll = Pick(box ? 10 : 20);
        if (roll == 0) {
            if (!hands_.Ready(window))
                return;
            Log(name + ": key Escape to " + Receiver(window));
            hands_.Key(window, Qt::Key_Escape);
            return;
        }
        if (roll == 1) {
            Log(name + ": close box");
            hands_.CloseBox(window);
            return;
        }
        if (box || roll < 8) {
            if (ClickButton(window, name, modal))
                return;
            continue;
        }
        bool done = false;
        switch (roll) {
        case 8: case 9: case 10: case 11: done = TypeIntoField(window, name); break;
        case 12: case 13: done = ChooseComboEntry(window, name); break;
        case 14: case 15: done = ChooseListRow(window, name); break;
        case 16: done = ChooseTabPage(window, name); break;
        case 17: case 18: done = ChooseGridCell(window, name); break;
        default: {
            if (!hands_.Ready(window))
                return;
            const bool back = Chance(30);
            Log(name + ": key " + (back ? "Shift+Tab" : "Tab") + " to " + Receiver(window));
            hands_.Key(window, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            done = true;
            break;
        }
        }
        if (done)
            return;
    }
}

bool TMonkeyUser::ClickButton(QWidget* window, const std::string& name, bool modal)
{
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : Usable<QAbstractButton>(window))
        if (!b->text().contains(QLatin1String("Help")))   // help would only start a viewer
            buttons << b;
    if (buttons.isEmpty())
        return false;
    QAbstractButton* b = buttons[Pick(int(buttons.size()))];
    // The window's own command (Download, Upload, OK, Yes) comes up more often than the others.
    if (modal && Chance(35))
        for (QAbstractButton* candidate : buttons)
            if (auto* push = qobject_cast<QPushButton*>(candidate); push != nullptr && push->isDefault())
                b = push;
    QString text = b->text();
    text.remove(QLatin1Char('&'));
    Log(name + ": button " + NameOf(b) + " \"" + text.toStdString() + "\"");
    hands_.Click(b, b->rect().center());
    return true;
}

QString TMonkeyUser::RandomText()
{
    static const char* const kWords[] = {"Q3", "FAN", "I0005", "D100", "", "zz9", "123456", "M300", "T0", "%",
                                         "Y0001", "X0", "K100", "PUMP_1", "0", "65535", "3.5", "1E3", "H0FFF"};
    switch (Pick(10)) {
    case 0: {   // a long text
        QString s;
        const int n = 40 + Pick(260);
        for (int i = 0; i < n; ++i)
            s += QChar(char16_t('a' + Pick(26)));
        return s;
    }
    case 1:   // spaces
        return QStringLiteral("  conveyor belt ") + QString::number(Pick(100)) + QStringLiteral(" ");
    case 2: {   // letters beyond ASCII
        static const char16_t* const kOther[] = {u"Förderband", u"Ventil ß", u"°C", u"€", u"Presse Ü", u"日本語", u"ñ"};
        return QString::fromUtf16(kOther[Pick(int(std::size(kOther)))]);
    }
    case 3:   // a negative number
        return QString::number(-1 - Pick(70000));
    default:
        return QString::fromLatin1(kWords[Pick(int(std::size(kWords)))]);
    }
}

void TMonkeyUser::Type(QWidget* window, const QString& text)
{
    ++typing_;
    hands_.Type(window, text);
    --typing_;
}

bool TMonkeyUser::TypeIntoField(QWidget* window, const std::string& name)
{
    QList<QWidget*> fields;
    for (QLineEdit* e : Usable<QLineEdit>(window))
        if (!e->isReadOnly())
            fields << e;
    for (QPlainTextEdit* e : Usable<QPlainTextEdit>(window))
        fields << e->viewport();
    if (fields.isEmpty())
        return false;
    QWidget* f = fields[Pick(int(fields.size()))];
    const QString text = RandomText();
    const std::string field = NameOf(f == nullptr ? window : f->parentWidget() != nullptr &&
                                                                     qobject_cast<QPlainTextEdit*>(f->parentWidget())
                                                                 ? f->parentWidget()
                                                                 : f);
    Log(name + ": click field " + field);
    QPointer<QWidget> guard(window);
    hands_.Click(f, f->rect().center());
    // The keys go where the click left the keyboard (a field may refuse it, or the click open a
    // window of its own).
    if (guard == nullptr || !hands_.Ready(window))
        return true;
    if (Chance(50)) {
        Log(name + ": key Ctrl+A to " + Receiver(window));
        hands_.Key(window, Qt::Key_A, Qt::ControlModifier);
    }
    if (guard == nullptr || !hands_.Ready(window))
        return true;
    Log(name + ": type " + Quoted(text.toStdString()) + " to " + Receiver(window));
    Type(window, text);
    if (Chance(40) && guard != nullptr && hands_.Ready(window)) {
        CloseCompleterLists();
        const bool tab = Chance(50);
        Log(name + ": key " + (tab ? "Tab" : "Return") + " to " + Receiver(window));
        hands_.Key(window, tab ? Qt::Key_Tab : Qt::Key_Return);
    }
    return true;
}

bool TMonkeyUser::ChooseComboEntry(QWidget* window, const std::string& name)
{
    QList<QComboBox*> combos;
    for (QComboBox* c : Usable<QComboBox>(window))
        if (c->count() > 0)
            combos << c;
    if (combos.isEmpty())
        return false;
    QComboBox* combo = combos[Pick(int(combos.size()))];
    const int index = Pick(combo->count());
    Log(name + ": combo " + NameOf(combo) + " opened, entry " + std::to_string(index) + " \"" +
        combo->itemText(index).toStdString() + "\" clicked");
    ChooseComboIndex(combo, index);
    return true;
}

void TMonkeyUser::ChooseComboIndex(QComboBox* combo, int index)
{
    QPointer<QComboBox> guard(combo);
    QPointer<QWidget> list = combo->view()->window();
    // The list is this input's own while it opens and the hand clicks in it.
    THold hold(*this, list);
    hands_.Click(combo, ComboOpenPoint(combo));
    if (guard == nullptr || list == nullptr || !list->isVisible())
        return;
    // A list opened by a press takes no release for a moment (that of the press itself): the hand
    // clicks once the list has let that moment go.
    QtTest::WaitFor([list] {
        return list == nullptr || !list->isVisible() || QAbstractEventDispatcher::instance()->registeredTimers(list).isEmpty();
    });
    if (guard == nullptr || list == nullptr || !list->isVisible())
        return;
    QAbstractItemView* view = combo->view();
    const QModelIndex item = combo->model()->index(index, combo->modelColumn(), combo->rootModelIndex());
    view->scrollTo(item);
    const QRect rect = view->visualRect(item);
    if (rect.isValid() && view->viewport()->rect().contains(rect.center()))
        hands_.Click(view->viewport(), rect.center());
    // A list still open (an entry that takes no click) is closed as the user closes it.
    if (list != nullptr && list->isVisible())
        hands_.Key(list, Qt::Key_Escape);
}

bool TMonkeyUser::ChooseListRow(QWidget* window, const std::string& name)
{
    QList<QAbstractItemView*> views;
    for (QAbstractItemView* v : Usable<QAbstractItemView>(window))
        if (v->model() != nullptr && v->model()->rowCount(v->rootIndex()) > 0)
            views << v;
    if (views.isEmpty())
        return false;
    QAbstractItemView* view = views[Pick(int(views.size()))];
    const int rows = view->model()->rowCount(view->rootIndex());
    const int row = Pick(rows);
    QModelIndex item = view->model()->index(row, 0, view->rootIndex());
    // Names that differ in case alone (a file list's "plant.LDR" beside "PLANT.LDR") come in
    // either order from run to run: among them the one at the same place of their own order.
    const QString text = item.data().toString();
    const auto tied = [&](int r) {
        return view->model()->index(r, 0, view->rootIndex()).data().toString().compare(text, Qt::CaseInsensitive) == 0;
    };
    int first = row;
    while (first > 0 && tied(first - 1))
        --first;
    QStringList ties;
    for (int r = first; r < rows && tied(r); ++r)
        ties << view->model()->index(r, 0, view->rootIndex()).data().toString();
    if (ties.size() > 1) {
        ties.sort(Qt::CaseSensitive);
        for (int r = first; r < first + int(ties.size()); ++r)
            if (view->model()->index(r, 0, view->rootIndex()).data().toString() == ties[row - first])
                item = view->model()->index(r, 0, view->rootIndex());
    }
    view->scrollTo(item);
    const QRect rect = view->visualRect(item);
    if (!rect.isValid())
        return false;
    const bool twice = Chance(25);
    Log(name + ": list " + NameOf(view) + (twice ? " double click" : " click") + " row " + std::to_string(row) +
        " \"" + item.data().toString().toStdString() + "\"");
    hands_.Click(view->viewport(), rect.center(), Qt::LeftButton, Qt::NoModifier, twice);
    return true;
}

bool TMonkeyUser::ChooseTabPage(QWidget* window, const std::string& name)
{
    QList<QTabBar*> bars = Usable<QTabBar>(window);
    if (bars.isEmpty())
        return false;
    QTabBar* bar = bars[Pick(int(bars.size()))];
    const int tab = Pick(bar->count());
    const QRect rect = bar->tabRect(tab);
    if (!bar->isTabVisible(tab) || !bar->isTabEnabled(tab) || !bar->rect().contains(rect.center()))
        return false;
    Log(name + ": tab " + std::to_string(tab) + " \"" + bar->tabText(tab).toStdString() + "\"");
    hands_.Click(bar, rect.center());
    return true;
}

bool TMonkeyUser::ChooseGridCell(QWidget* window, const std::string& name)
{
    QList<QWidget*> grids;
    for (QWidget* w : Usable<QWidget>(window))
        if (dynamic_cast<TStringGrid*>(TQtBackend::Instance()->ComponentOf(w)) != nullptr && w->width() > 4)
            grids << w;
    if (grids.isEmpty())
        return ChooseListRow(window, name);
    QWidget* grid = grids[Pick(int(grids.size()))];
    const QPoint at(Pick(grid->width()), Pick(grid->height()));
    Log(name + ": grid " + NameOf(grid) + " click at " + std::to_string(at.x()) + "," + std::to_string(at.y()));
    QPointer<QWidget> guard(grid);
    QPointer<QWidget> shown(window);
    hands_.Click(grid, at);
    if (guard == nullptr || !Chance(60) || shown == nullptr || !hands_.Ready(window))
        return true;
    const QString text = RandomText();
    Log(name + ": type " + Quoted(text.toStdString()) + " to " + Receiver(window) + ", key Return");
    Type(window, text);
    if (shown != nullptr && hands_.Ready(window))
        hands_.Key(window, Qt::Key_Return);
    return true;
}

QString TMonkeyUser::RandomFileName()
{
    static const char16_t* const kNames[] = {u"press", u"plant", u"ladder01", u"a b", u"Presse_ü", u"v1.2",
                                             u"press.ldr", u"PLANT.LDR", u"line 2.ldr", u"x.cod", u"upload"};
    if (Chance(10))
        return QString(60 + Pick(100), QLatin1Char('n'));
    return QString::fromUtf16(kNames[Pick(int(std::size(kNames)))]);
}

bool TMonkeyUser::PressOnce(QWidget* window, const QString& what)
{
    // A window gone frees its place: the next one there is another window.
    errandPressed_.erase(std::remove_if(errandPressed_.begin(), errandPressed_.end(),
                                        [](const auto& p) { return p.first == nullptr || !p.first->isVisible(); }),
                         errandPressed_.end());
    for (const auto& [w, done] : errandPressed_)
        if (w == window && done == what)
            return false;
    errandPressed_.emplace_back(window, what);
    return true;
}

bool TMonkeyUser::AnswerForErrand(QWidget* window, const std::string& name)
{
    // The program is opened by its name; the port is set in Communication Settings; the PLC it
    // is for is chosen; then Yes, Download, OK and Open as they come, each button once in a window,
    // and Close when nothing else is left. What a message box said is kept: the reason, should the
    // errand check nothing.
    // (With what the simulated PLC saw last then: the frames of what failed.)
    if (qobject_cast<QMessageBox*>(window) != nullptr || window->objectName() == QLatin1String("TMessageDialog"))
        errandSaid_.push_back(name.substr(name.find('/') + 2) + (plcState ? " (" + plcState() + ")" : std::string()));
    if (auto* dialog = qobject_cast<QFileDialog*>(window)) {
        QLineEdit* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (errand_ != 1 || dialog->acceptMode() != QFileDialog::AcceptOpen || field == nullptr ||
            !PressOnce(window, QStringLiteral("name")))
            return false;
        const QString path = QString::fromStdString(errandProgram_);
        Log(name + ": click field fileNameEdit, Ctrl+A, type " + Quoted(errandProgram_) + " (errand)");
        Retype(dialog, field, path);
        ReturnInNameField(dialog, field, path, name);
        return true;
    }
    if (window->objectName() == QLatin1String("CommParamSettings") && (errand_ == 2 || errand_ == 5)) {
        const QString port = QString::fromStdString(errand_ == 2 ? plcPort : runPort);
        auto* ports = window->findChild<QComboBox*>(QStringLiteral("CboComPort"));
        auto* device = window->findChild<QLineEdit*>(QStringLiteral("TxtDeviceNumber"));
        auto* oneToOne = window->findChild<QAbstractButton*>(QStringLiteral("Rdo1to1"));
        // Towards the simulated PLC: its own settings (Default), its port, one PLC on the line,
        // the device number it answers.
        if (errand_ == 2)
            if (QAbstractButton* b = TRwModalScript::FindButton(window, QStringLiteral("Default"));
                b != nullptr && PressOnce(window, QStringLiteral("Default"))) {
                Log(name + ": button CmdDefault \"Default\" (errand)");
                hands_.Click(b, b->rect().center());
                return true;
            }
        if (ports != nullptr && PressOnce(window, QStringLiteral("port"))) {
            const int index = ports->findText(port);
            if (index >= 0 && ports->currentIndex() != index) {
                Log(name + ": combo CboComPort opened, entry \"" + port.toStdString() + "\" clicked (errand)");
                ChooseComboIndex(ports, index);
                return true;
            }
        }
        if (errand_ == 2 && oneToOne != nullptr && !oneToOne->isChecked() && PressOnce(window, QStringLiteral("1:1"))) {
            Log(name + ": button Rdo1to1 \"1:1\" (errand)");
            hands_.Click(oneToOne, oneToOne->rect().center());
            return true;
        }
        if (errand_ == 2 && device != nullptr && device->text() != QLatin1String("000") &&
            PressOnce(window, QStringLiteral("device"))) {
            Log(name + ": click field TxtDeviceNumber, Ctrl+A, type \"000\" (errand)");
            Retype(window, device, QStringLiteral("000"));
            return true;
        }
    }
    if (auto* list = window->findChild<QListView*>(QStringLiteral("LstPLCSelection"));
        list != nullptr && PressOnce(window, QStringLiteral("plc"))) {
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex item = list->model()->index(row, 0);
            if (item.data().toString() != QLatin1String("Norvet"))
                continue;
            list->scrollTo(item);
            Log(name + ": list LstPLCSelection click row " + std::to_string(row) + " \"Norvet\" (errand)");
            hands_.Click(list->viewport(), list->visualRect(item).center());
            return true;
        }
    }
    for (const char* wanted : {"Yes", "Download", "OK", "Open", "Close"}) {
        QAbstractButton* button = TRwModalScript::FindButton(window, QString::fromLatin1(wanted));
        if (button == nullptr || !button->isEnabled() || !PressOnce(window, QString::fromLatin1(wanted)))
            continue;
        Log(name + ": button " + NameOf(button) + " \"" + wanted + "\" (errand)");
        hands_.Click(button, button->rect().center());
        return true;
    }
    return false;
}

void TMonkeyUser::ReturnInNameField(QFileDialog* dialog, QLineEdit* nameField, const QString& typed,
                                    const std::string& name)
{
    QPointer<QLineEdit> field(nameField);
    if (field == nullptr || !dialog->isVisible())
        return;
    // The completer's list is closed first, so that Return takes the text typed, not an entry of
    // it. Whether it came up at all depends on how soon its folder was read, so it goes unlogged.
    CloseCompleterLists();
    if (field == nullptr || !dialog->isVisible())
        return;
    // Return only on the text typed and on a place inside the run's folders: a name that led out
    // would be written there.
    const QString target = QDir(dialog->directoryUrl().toLocalFile()).absoluteFilePath(field->text());
    if (field->text() != typed || dialog->directoryUrl().toLocalFile().isEmpty() || !InsideRun(target)) {
        Log(name + ": the field holds " + Quoted(field->text().toStdString()) + ", not Return but Escape");
        hands_.Key(dialog, Qt::Key_Escape);
        return;
    }
    if (!hands_.Ready(dialog))
        return;
    Log(name + ": key Return to " + Receiver(dialog));
    hands_.Key(dialog, Qt::Key_Return);
}

void TMonkeyUser::WaitForFolder(QFileDialog* dialog)
{
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    auto* files = list != nullptr ? qobject_cast<QFileSystemModel*>(list->model()) : nullptr;
    if (files == nullptr)
        return;
    // The folder as the dialog's model reads it: every entry its filter lets through (a name the
    // name filters refuse is shown greyed, not left out, unless the dialog says otherwise).
    const auto expected = [dialog, files, list] {
        const QString folder = files->filePath(list->rootIndex());
        if (folder.isEmpty())
            return -1;
        QDir dir(folder);
        const QStringList names = files->nameFilterDisables() ? QStringList() : files->nameFilters();
        return int(dir.entryList(names, files->filter() | QDir::NoDotAndDotDot).size());
    };
    QPointer<QFileDialog> guard(dialog);
    QtTest::WaitFor([&] {
        return guard == nullptr || !guard->isVisible() || files->rowCount(list->rootIndex()) >= expected();
    });
    QtTest::Settle();
}

void TMonkeyUser::ActOnFileDialog(QFileDialog* dialog, const std::string& name)
{
    WaitForFolder(dialog);
    QLineEdit* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The user works in the run's folders: a dialog that went above them (its parent button, its
    // history) is taken back by typing the run's folder, before anything there could be written.
    // The dialog's "Computer" has no folder: a name typed there lands in the root folder.
    // The folder the list shows counts, not only the one the dialog was given.
    const auto inside = [dialog] {
        const QString dir = dialog->directoryUrl().toLocalFile();
        if (dir.isEmpty() || !InsideRun(dir))
            return false;
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        auto* files = list != nullptr ? qobject_cast<QFileSystemModel*>(list->model()) : nullptr;
        if (files == nullptr)
            return true;
        const QString shown = files->filePath(list->rootIndex());
        return !shown.isEmpty() && InsideRun(shown);
    };
    if (!inside()) {
        ++fileDialogsBroughtBack;
        const QString back = QString::fromStdString(runFolder_);
        Log(name + ": in \"" + dialog->directoryUrl().toLocalFile().toStdString() + "\", type " + Quoted(back.toStdString()) +
            " and Return to go back");
        if (nameField != nullptr) {
            Retype(dialog, nameField, back);
            ReturnInNameField(dialog, nameField, back, name);
        }
        if (dialog->isVisible() && !inside()) {
            // Nothing else takes it back: the dialog is left.
            Log(name + ": key Escape");
            hands_.Key(dialog, Qt::Key_Escape);
        }
        return;
    }
    for (auto it = modalActions_.begin(); it != modalActions_.end();)
        it = it->second.window == nullptr || !it->second.window->isVisible() ? modalActions_.erase(it) : std::next(it);
    TModalCount& count = modalActions_[dialog];
    if (count.window != dialog)
        count = TModalCount {dialog, 0};
    if (++count.count > 25) {
        Log(name + ": close box (open too long)");
        hands_.CloseBox(dialog);
        return;
    }
    switch (Pick(12)) {
    case 0:
        Log(name + ": key Escape");
        hands_.Key(dialog, Qt::Key_Escape);
        break;
    case 1:
        Log(name + ": close box");
        hands_.CloseBox(dialog);
        break;
    case 2: case 3: case 4: {
        if (nameField == nullptr)
            break;
        const QString text = RandomFileName();
        Log(name + ": click field fileNameEdit, Ctrl+A, type " + Quoted(text.toStdString()));
        Retype(dialog, nameField, text);
        ReturnInNameField(dialog, nameField, text, name);
        break;
    }
    case 5: case 6: case 7:
        ChooseListRow(dialog, name);
        break;
    case 8:
        ChooseComboEntry(dialog, name);
        break;
    default:
        ClickButton(dialog, name, true);
        break;
    }
}

void TMonkeyUser::ActOnMenu(QWidget* widget)
{
    auto* menu = qobject_cast<QMenu*>(widget);
    // A path of menus to follow through the bar's list of those that do not fit.
    if (!menuPath_.empty()) {
        FollowMenuPath(menu);
        TakeStall();
        return;
    }
    QList<QAction*> items;
    for (QAction* a : menu->actions())
        if (a->isEnabled() && a->isVisible() && !a->isSeparator() && a->objectName() != QLatin1String("CM_EXIT") &&
            !a->objectName().startsWith(QLatin1String("MenuExit")))
            items << a;
    if (items.isEmpty() || Chance(25)) {
        Log("popup key Escape");
        hands_.Key(menu, Qt::Key_Escape);
        TakeStall();
        return;
    }
    QAction* a = items[Pick(int(items.size()))];
    QString text = a->text();
    text.remove(QLatin1Char('&'));
    if (a->menu() != nullptr) {
        Log("popup open \"" + text.toStdString() + "\" [" + a->objectName().toStdString() + "]");
        // The sub-menu gets the next input, not one while it opens.
        OpenSubMenu(menu, a);
        TakeStall();
        return;
    }
    Log("popup click \"" + text.toStdString() + "\" [" + a->objectName().toStdString() + "]");
    hands_.Click(menu, MenuItemPoint(menu->actionGeometry(a)));
    TakeStall();
}

void TMonkeyUser::Retype(QWidget* window, QWidget* field, const QString& text)
{
    // A click into the field, Ctrl+A and the text, each where the keyboard is then.
    QPointer<QWidget> shown(window);
    hands_.Click(field, field->rect().center());
    if (shown == nullptr || !hands_.Ready(window))
        return;
    hands_.Key(window, Qt::Key_A, Qt::ControlModifier);
    if (shown != nullptr && hands_.Ready(window))
        Type(window, text);
}

} // namespace monkey
