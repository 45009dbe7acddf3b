// What the random user checks as it goes.
#include "qt/monkey/monkey_user.h"

#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "families/plc_factory.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "plc/link/link_host.h"
#include "platform/qt/qt_backend_impl.h"
#include "platform/system/paths.h"
#include "plc/upload_files.h"
#include "qt/monkey/monkey_report.h"
#include "support/temp_folder.h"
#include "support/editor_probe.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include <sys/stat.h>

namespace monkey {

namespace {

// When a folder last changed (a file made, renamed or removed in it), in nanoseconds.
long long FolderStamp(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

std::pair<long long, long long> StampOf(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {0, 0};
    return {static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
            static_cast<long long>(st.st_size)};
}

// Reads a saved program as File Open reads it, without a window; empty with the reason when it
// cannot be read.
std::unique_ptr<CLadder> Reopen(const std::string& file, std::string& why, std::string& model)
{
    const int kind = DetermineFileFormat(file);
    if (kind == lftUnknown) {
        why = "not a program file any more";
        return nullptr;
    }
    model = GetPlcTypeFromFile(kind, file);
    auto doc = std::make_unique<CLadder>();
    doc->SetPlc(CreatePlcByName(model));
    if (!doc->ReadLadderFile(kind, file)) {
        why = "it does not read back";
        return nullptr;
    }
    return doc;
}

// A copy of a window's program, for a re-layout that leaves the window as it is.
std::unique_ptr<CLadder> CopyOf(const CLadder& shown, const std::string& model)
{
    auto doc = std::make_unique<CLadder>();
    doc->SetPlc(CreatePlcByName(model));
    while (doc->GetItemsInContainer() > 0)
        doc->DetachRung(0);
    for (int r = 0; r < shown.GetItemsInContainer(); ++r) {
        std::unique_ptr<CRung> rung = shown.GetRung(static_cast<unsigned short>(r))->DuplicateRung();
        if (!rung)
            return nullptr;
        rung->SetRungParameters(doc->GetLadderParameters());
        doc->AppendRung(std::move(rung));
    }
    return doc;
}

// The program laid out for the rail of the window it is compared with, as File Open lays out what
// it read there: at a fixed rail a rung too long is continued and one too short led on to it,
// while a rung saved at that rail stays as saved.
std::string LaidOutText(CLadder& doc, const CLadder& like)
{
    CRungParameters& rail = *doc.GetLadderParameters();
    rail.SetRprColumn(like.GetLadderParameters()->GetRprColumn());
    rail.SetRprFixed(like.GetLadderParameters()->GetRprFixed());
    doc.RecalculateRungStartPixels();
    doc.LayOutReadRungs();
    doc.RecalculateRungStartPixels();
    return ProgramText(doc);
}

} // namespace

std::string ProgramText(const CLadder& doc)
{
    // The elements of a rung in the order the user reads them; the order they were laid in is
    // nothing the user sees. Each counts: two lines over one cell are not one.
    std::string text;
    for (int r = 0; r < doc.GetItemsInContainer(); ++r) {
        const CRung& rung = *doc.GetRung(static_cast<unsigned short>(r));
        text += "\n[" + rung.GetRungComment().GetText() + "]";
        std::multiset<std::string> elements;
        for (int k = 0; k < rung.GetItemsInContainer(); ++k) {
            const CRungElement& e = *rung[k];
            std::string one = std::to_string(e.GetCoilType()) + "@" + std::to_string(e.GetInPos().x) + "," +
                              std::to_string(e.GetInPos().y);
            for (int n = 0; n < e.nOperands(); ++n)
                one += (n == 0 ? ":" : "/") + e.GetOperand(n);
            elements.insert(one);
        }
        for (const std::string& one : elements)
            text += " " + one;
    }
    return text;
}

std::string RailOf(const CLadder& doc)
{
    const CRungParameters& p = *doc.GetLadderParameters();
    return p.GetRprFixed() ? "fixed at " + std::to_string(p.GetRprColumn()) : "free";
}

void TMonkeyUser::Check()
{
    // Under a modal window an edit may be half made (an element taken out while its dialog asks);
    // an open menu leaves the programs as they are, and a save or an Undo made meanwhile must not
    // go unseen by the undo floors.
    if (QApplication::activeModalWidget() != nullptr)
        return;
    for (int i = 0; i < frame_->LadderWindowCount(); ++i)
        if (CLadder* doc = frame_->LadderWindow(i)->GetLadder(); doc != nullptr && !doc->GetFilename().empty())
            documentPaths_.insert(std::filesystem::absolute(doc->GetFilename()).lexically_normal().string());
    CheckSaves();
    CheckUndoFloors();
    CheckTransfers();
    CheckGrids();
    CheckActiveWindow();
}

void TMonkeyUser::CheckActiveWindow()
{
    // Which program is the active one has one owner, the desktop's area of windows: the window
    // the program's menus, keys and commands act on is the one it shows as active.
    if (!DesktopsActiveWindow())
        return;
    QMdiSubWindow* shown = Area()->currentSubWindow();
    TMDIChild* active = Active();
    QWidget* working = active != nullptr ? TQtBackend::Instance()->WindowOf(active) : nullptr;
    if (working == shown)
        return;
    auto* sub = qobject_cast<QMdiSubWindow*>(working);
    Finding("the program works in " + (sub != nullptr ? WindowLabel(sub) : std::string("no window")) +
            " while the desktop shows " + (shown != nullptr ? WindowLabel(shown) : std::string("none")) +
            " as the active window");
}

bool TMonkeyUser::DesktopsActiveWindow() const
{
    // Off screen no window manager takes the main window's activation away when it is minimised
    // and gives it back when it is restored: Qt's area then keeps no active child until a window
    // is picked that does not hold the keyboard already (a click into the one that was active
    // picks none). No desktop is in that state, and no check judges the active window in it.
    QMdiArea* area = Area();
    return area != nullptr && (hands_.OnXServer() || area->currentSubWindow() != nullptr);
}

void TMonkeyUser::CheckGrids()
{
    // No cell holds one element twice: the second is nothing the user sees, yet the file and
    // Undo keep or drop it.
    // The program of each window before the last input is kept for the report.
    std::map<long, std::string> shown;
    for (int i = 0; i < frame_->LadderWindowCount(); ++i) {
        const CLadder* doc = frame_->LadderWindow(i)->GetLadder();
        if (doc == nullptr)
            continue;
        const auto* window = dynamic_cast<const TMDIChild*>(frame_->LadderWindow(i));
        const long key = WindowNumber(window);
        shown[key] = ProgramText(*doc);
        // Each change of a program goes into the trace with its undo list, for the report of a
        // finding to tell which input made what.
        if (window != nullptr && shownBefore_.count(key) != 0 && shownBefore_[key] != shown[key])
            Log("program of " + doc->GetFilename() + " (undo: " + std::to_string(TMDIChildProbe::UndoList(*window).Count()) + " " +
                window->GetUndoCaption() + "):" + shown[key]);
        for (int r = 0; r < doc->GetItemsInContainer(); ++r) {
            const CRung& rung = *doc->GetRung(static_cast<unsigned short>(r));
            std::set<std::tuple<int, int, int>> seen;
            for (int k = 0; k < rung.GetItemsInContainer(); ++k) {
                const CRungElement& e = *rung[k];
                if (!seen.insert({e.GetCoilType(), e.GetInPos().x, e.GetInPos().y}).second) {
                    Finding("rung " + std::to_string(r) + " of " + doc->GetFilename() + " holds element " +
                            std::to_string(e.GetCoilType()) + " twice at " + std::to_string(e.GetInPos().x) + "," +
                            std::to_string(e.GetInPos().y) + ":\n  before: " + shownBefore_[key] +
                            "\n  now:    " + shown[key]);
                    return;
                }
            }
            // Nor does a cell hold two elements, unless both are horizontal lines drawn over one
            // another: a contact typed onto an output's cell is drawn over it, saved so and left out
            // of the code.
            if (const std::vector<TWinPoint> twice = rung.CellsHeldTwice(); !twice.empty()) {
                Finding("rung " + std::to_string(r) + " of " + doc->GetFilename() + " holds two elements at " +
                        std::to_string(twice.front().x) + "," + std::to_string(twice.front().y) +
                        ":\n  before: " + shownBefore_[key] + "\n  now:    " + shown[key]);
                return;
            }
        }
    }
    shownBefore_ = std::move(shown);
    // The cursor stands in a cell of its rung: one beyond the rail draws there what the file drops.
    if (TMDIChild* active = Active(); active != nullptr && active->GetLadder() != nullptr) {
        const CLadder& doc = *active->GetLadder();
        const CRung* rung = doc.GetCurrentRung();
        const TWinPoint at = doc.GetCurrentInPos();
        // Each move of the cursor goes into the trace, for a finding to tell which input put it where.
        const std::string cursor = std::to_string(doc.GetCurrentRungIndex()) + " at " + std::to_string(at.x) + "," +
                                   std::to_string(at.y);
        if (cursor != cursorBefore_)
            Log("cursor: rung " + cursor);
        cursorBefore_ = cursor;
        if (rung != nullptr && (at.x >= std::max<int>(rung->GetLadderColumns(), 1) || at.y >= rung->GetLadderLines()))
            Finding("the cursor of " + doc.GetFilename() + " stands at " + std::to_string(at.x) + "," +
                    std::to_string(at.y) + ", outside rung " + std::to_string(doc.GetCurrentRungIndex()) + " of " +
                    std::to_string(rung->GetLadderColumns()) + " columns and " + std::to_string(rung->GetLadderLines()) +
                    " lines");
    }
}

namespace {

// A window or control as the user tells it: its kind, its name and its title.
std::string Named(const QWidget* w)
{
    return std::string(w->metaObject()->className()) + ":" + w->objectName().toStdString() + ":" +
           w->windowTitle().toStdString();
}

// Windows that come and go by the wall clock, not by the inputs: a tool tip, the window that tells
// of a long wait on the line, a completer's list (whether it comes is a matter of time).
bool ComesByTime(const QWidget* w)
{
    return w != nullptr && (w->windowType() == Qt::ToolTip ||
                            w->objectName() == QLatin1String("LinkWait") ||
                            (qobject_cast<const QAbstractItemView*>(w) != nullptr && w->isWindow() &&
                             (w->windowFlags() & Qt::Popup) == Qt::Popup));
}

// What the controls in `parent` hold that the user's input changes: the texts typed, the entries,
// rows and pages chosen, the buttons pressed in or ticked, where the scroll bars stand, the
// ladder windows in the area (of those but the active one, only where they stand and how: the
// user clicks into one before working in it). A field the program fills with values it reads
// (read only) and the status line are left out.
void ControlsIn(const QWidget* parent, const QMdiSubWindow* active, std::string& seen)
{
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w == nullptr || w->isWindow() || w->isHidden() || qobject_cast<QStatusBar*>(w) != nullptr)
            continue;
        std::string one;
        auto* sub = qobject_cast<QMdiSubWindow*>(w);
        if (auto* field = qobject_cast<QLineEdit*>(w); field != nullptr && !field->isReadOnly())
            one = "text " + field->text().toStdString();
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            one = "entry " + std::to_string(combo->currentIndex());
        else if (auto* button = qobject_cast<QAbstractButton*>(w); button != nullptr && button->isCheckable())
            one = button->isChecked() ? "in" : "out";
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            one = "page " + std::to_string(tabs->currentIndex());
        else if (auto* view = qobject_cast<QAbstractItemView*>(w))
            one = "row " + std::to_string(view->currentIndex().row()) + "," + std::to_string(view->currentIndex().column()) +
                  " of " + view->rootIndex().data().toString().toStdString();
        else if (auto* slider = qobject_cast<QAbstractSlider*>(w))
            one = "at " + std::to_string(slider->value());
        else if (auto* text = qobject_cast<QPlainTextEdit*>(w))
            one = "text " + text->toPlainText().toStdString();
        else if (sub != nullptr)
            one = "window " + sub->windowTitle().toStdString() + " " + std::to_string(int(sub->windowState())) + " " +
                  std::to_string(sub->x()) + "," + std::to_string(sub->y()) + " " + std::to_string(sub->width()) + "x" +
                  std::to_string(sub->height());
        if (!one.empty())
            seen += "\n  " + w->objectName().toStdString() + " " + one;
        if (sub == nullptr || sub == active)
            ControlsIn(w, active, seen);
    }
}

} // namespace

std::string TMonkeyUser::SeenState() const
{
    std::string seen;
    std::vector<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !ComesByTime(w))
            windows.push_back(w);
    // In an order of their own: Qt keeps them in the order of their addresses.
    std::stable_sort(windows.begin(), windows.end(),
                     [](const QWidget* a, const QWidget* b) { return Named(a) < Named(b); });
    const auto named = [](const QWidget* w) {
        return w != nullptr && !ComesByTime(w->window()) ? Named(w) : std::string("-");
    };
    seen += "\nmenu " + named(QApplication::activePopupWidget()) + "\nmodal " + named(QApplication::activeModalWidget());
    if (const QWidget* focus = QApplication::focusWidget())
        seen += "\nkeyboard " + named(focus) + " in " + named(focus->window());
    QMdiArea* area = Area();
    const QMdiSubWindow* active = area != nullptr ? area->currentSubWindow() : nullptr;
    if (active != nullptr)
        seen += "\nactive " + active->windowTitle().toStdString();
    for (QWidget* w : windows) {
        seen += "\nwindow " + Named(w);
        ControlsIn(w, active, seen);
    }
    if (QMainWindow* main = Main()) {
        seen += "\nmain " + std::to_string(int(main->windowState())) + " menus";
        for (QAction* a : main->menuBar()->actions())
            seen += " " + (a->menu() != nullptr ? a->menu()->objectName() : a->text()).toStdString();
    }
    for (int i = 0; i < frame_->LadderWindowCount(); ++i) {
        auto* window = dynamic_cast<TMDIChild*>(frame_->LadderWindow(i));
        const CLadder* doc = window != nullptr ? window->GetLadder() : nullptr;
        if (doc == nullptr)
            continue;
        const TWinPoint at = doc->GetCurrentInPos();
        seen += "\nprogram " + doc->GetFilename() + (doc->IsDirty() ? " changed" : "") + " rail " + RailOf(*doc) +
                " rung " + std::to_string(doc->GetCurrentRungIndex()) + " at " + std::to_string(at.x) + "," +
                std::to_string(at.y) + " undo " + std::to_string(TMDIChildProbe::UndoList(*window).Count()) + ProgramText(*doc);
    }
    for (int port = 0; port < 4; ++port)
        if (IsPortMonitoring(port))
            seen += "\nCOM" + std::to_string(port + 1) + " monitors";
    // The run's folders: every file the program writes is put in place by a rename, which changes
    // its folder. (The viewers note themselves in a folder of their own when they start, as they
    // please: not the user's.) A folder is read again for the folders in it only when it changed.
    std::vector<std::string> pending {runFolder_};
    std::map<std::string, TFolderSeen> now;
    while (!pending.empty()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        TFolderSeen& one = now[folder];
        one.stamp = FolderStamp(folder);
        const auto before = folders_.find(folder);
        if (before != folders_.end() && before->second.stamp == one.stamp) {
            one.folders = before->second.folders;
        } else {
            std::error_code ec;
            for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
                if (entry.is_directory(ec) && entry.path().filename() != "viewer-bin")
                    one.folders.push_back(entry.path().string());
            std::sort(one.folders.begin(), one.folders.end());
        }
        seen += "\nfolder " + folder + " " + std::to_string(one.stamp);
        pending.insert(pending.end(), one.folders.begin(), one.folders.end());
    }
    folders_ = std::move(now);
    const auto upload = StampOf(UploadWorkingFile(kUploadCodeFileName));
    seen += "\nupload " + std::to_string(upload.first) + " " + std::to_string(upload.second);
    for (const auto& program : plcPrograms) {
        const std::vector<unsigned char> bytes = program();
        seen += "\nplc " + std::string(bytes.begin(), bytes.end());
    }
    return seen;
}

void TMonkeyUser::QtMessage(const std::string& text)
{
    for (const std::string& expected : expectedQtMessages)
        if (text.find(expected) != std::string::npos)
            return;
    Finding("an unexpected Qt message: " + text);
}

bool SavedAsShown(const std::string& file, const std::vector<std::string>& shown, const CLadder& like, std::string& why)
{
    std::string model;
    const auto back = Reopen(file, why, model);
    if (back == nullptr) {
        why = "does not reopen: " + why;
        return false;
    }
    // The file holds the window's program when it reads back as the window shows it, or as
    // opening it at the window's rail lays it out, or when both come to the same once laid out
    // alike: the window may show its program laid out for a rail set since it was saved (Ladder
    // Preferences lays a program out anew and changes nothing to save), and a fixed rail lays
    // out again what it continued.
    const std::string saved = ProgramText(*back);
    if (std::find(shown.begin(), shown.end(), saved) != shown.end())
        return true;
    const std::string opened = LaidOutText(*back, like);
    if (std::find(shown.begin(), shown.end(), opened) != shown.end())
        return true;
    if (auto copy = CopyOf(like, model); copy != nullptr && LaidOutText(*copy, like) == opened)
        return true;
    why = "reopens as another program than the window's:\n  window:   " + shown.front() + "\n  reopened: " + saved +
          "\n  laid out at the window's rail: " + opened;
    return false;
}

void TMonkeyUser::CheckSaves()
{
    // The saved programs of the clean windows, by file: two windows may hold one file, read from
    // it or written to it, and it then holds the program of each. A window is held to its file only
    // while the file is what the window read or wrote last: another window may have been saved
    // over it since (Save As, the replace question answered Yes) and closed again before a check,
    // and the window then shows what its file held before, rightly.
    std::map<std::string, std::vector<std::string>> programs;
    std::map<std::string, const CLadder*> shownIn;
    std::set<std::string> rewritten;
    for (int i = 0; i < frame_->LadderWindowCount(); ++i) {
        auto* window = dynamic_cast<TMDIChild*>(frame_->LadderWindow(i));
        CLadder* doc = window != nullptr ? window->GetLadder() : nullptr;
        if (doc == nullptr || doc->IsDirty() || window->IsNeverSaved())
            continue;
        const std::string file = doc->OwnFile(".LDR");
        if (StampOf(file).second == 0)
            continue;
        if (!window->FilesChangedOnDisk().empty()) {
            rewritten.insert(file);
            continue;
        }
        programs[file].push_back(ProgramText(*doc));
        shownIn.emplace(file, doc);
    }
    for (const std::string& file : rewritten) {
        auto& seen = savedStamps_[file];
        if (programs.count(file) != 0 || seen == StampOf(file))
            continue;
        seen = StampOf(file);
        Log("check: " + file + " was written by another window since this one read or wrote it; not compared");
    }
    for (const auto& [file, shown] : programs) {
        const auto stamp = StampOf(file);
        auto& seen = savedStamps_[file];
        if (seen == stamp)
            continue;
        seen = stamp;
        if (beforeReopen)
            beforeReopen(file);
        ++savesChecked;
        Log("check: " + file + " reopened");
        std::string why;
        if (SavedAsShown(file, shown, *shownIn[file], why))
            Log("check: it holds the window's program");
        else
            Finding("the saved " + file + " " + why);
        seen = StampOf(file);
    }
}

void TMonkeyUser::CheckUndoFloors()
{
    // Forget the windows that went; the floor of each window is its program whenever nothing is
    // left to undo.
    std::set<long> open;
    for (int i = 0; i < frame_->LadderWindowCount(); ++i)
        open.insert(WindowNumber(dynamic_cast<const TMDIChild*>(frame_->LadderWindow(i))));
    for (auto it = undoFloor_.begin(); it != undoFloor_.end();) {
        if (open.count(it->first) == 0)
            floorRail_.erase(it->first);
        it = open.count(it->first) != 0 ? std::next(it) : undoFloor_.erase(it);
    }
    for (int i = 0; i < frame_->LadderWindowCount(); ++i) {
        auto* window = dynamic_cast<TMDIChild*>(frame_->LadderWindow(i));
        if (window == nullptr || window->GetLadder() == nullptr || !TMDIChildProbe::UndoList(*window).IsEmpty())
            continue;
        const long number = WindowNumber(window);
        std::string& floor = undoFloor_[number];
        const std::string now = ProgramText(*window->GetLadder());
        if (floor != now)
            Log("check: nothing to undo in " + window->GetLadder()->GetFilename() + ", the floor is now:" + now);
        floor = now;
        floorRail_[number] = RailOf(*window->GetLadder());
    }
}

void TMonkeyUser::CheckTransfers()
{
    // A download: what a simulated PLC holds changed.
    plcProgram_.resize(plcPrograms.size());
    for (std::size_t i = 0; i < plcPrograms.size(); ++i) {
        std::vector<unsigned char> now = plcPrograms[i]();
        if (now != plcProgram_[i]) {
            if (!plcProgram_[i].empty()) {
                ++transfersChecked;
                Log("check: simulated PLC " + std::to_string(i + 1) + " took a program of " + std::to_string(now.size()) +
                    " bytes");
            }
            plcProgram_[i] = std::move(now);
        }
    }
    // An upload: "upload.cod" holds what one of the PLCs holds.
    const std::string upload = UploadWorkingFile(kUploadCodeFileName);
    const auto stamp = StampOf(upload);
    // An upload.cod of a run before this one (the program's folder lasts the process) is not ours.
    if (!uploadSeen_) {
        uploadSeen_ = true;
        uploadStamp_ = stamp;
    }
    if (stamp.second == 0 || stamp == uploadStamp_)
        return;
    uploadStamp_ = stamp;
    const std::vector<uint8_t> bytes = TTempFolder::ReadBytes(upload);
    if (bytes.empty() || plcPrograms.empty())
        return;
    ++transfersChecked;
    Log("check: upload.cod of " + std::to_string(bytes.size()) + " bytes against the simulated PLCs' programs");
    for (const auto& held : plcProgram_)
        if (!held.empty() && bytes.size() >= held.size() && std::equal(held.begin(), held.end(), bytes.begin()))
            return;
    Finding("the uploaded code (" + std::to_string(bytes.size()) + " bytes) is no program a simulated PLC holds");
}

} // namespace monkey
