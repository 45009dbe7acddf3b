#pragma once
// The random user itself: what it does on the main window, the ladder windows, the modeless
// windows and every modal window or menu that comes up, weighted as a working day has it, and
// the checks it makes as it goes (a saved program reopens equal, Undo back to the floor gives the
// program of then, what the simulated PLC took comes back by upload, no unexpected Qt warning).
// Every input is written to the report as it is sent.
#include <QPointer>
#include <QString>
#include <QWidget>

#include "qt/monkey/monkey_hands.h"

#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

class TMDIFrame;
class TMDIChild;
class CLadder;
class QAction;
class QComboBox;
class QFileDialog;
class QMenu;
class QRegion;
class QToolButton;
class QLineEdit;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;

namespace monkey {

class TMonkeyReport;

// The document as the user sees it, as one text: every rung's comment and every element with its
// place and operands, the right rail (the rung's width) among them. Equal texts are equal programs.
std::string ProgramText(const CLadder& doc);
// The right rail the document's rungs are laid out for: free, or fixed at a column.
std::string RailOf(const CLadder& doc);
// Whether the saved file holds the program a window shows (`shown`: the texts of the windows that
// hold it, `like` the first of them); why not otherwise.
bool SavedAsShown(const std::string& file, const std::vector<std::string>& shown, const CLadder& like, std::string& why);

class TMonkeyUser {
public:
    TMonkeyUser(TMDIFrame& frame, TMonkeyReport& report, unsigned seed, std::string runFolder);

    // One action on the program's windows (not on a modal window: those get theirs from
    // ActOnWindow, called from an event of their own).
    void ActOnProgram();
    // The program was started again: its new main window is the one worked in from now on.
    void StartedAgain(TMDIFrame& frame) { frame_ = &frame; }
    // The window the next input goes to: the open menu or list, else the modal window on top,
    // else null (the program's windows). A list the user's own input opened and still works in
    // (a menu it goes down, a combo box's list) is no window of its own meanwhile: `held` says so.
    QWidget* Top(bool& held) const;
    // A completer's list that came up under a name typed (when the folder it completes from had
    // been read) is closed: whether it came is a matter of time, not of the inputs.
    static void CloseCompleterLists();
    // What the program and the desktop left for later is done: the next input finds the windows
    // and the keyboard where every run finds them.
    void Settle() { hands_.Settle(); }
    // The hands every input goes through.
    THands& Hands() { return hands_; }
    // One action on a modal window, an open menu or a modeless window.
    void ActOnWindow(QWidget* window, bool modal);
    // The checks after an action; each finding is added to Findings().
    void Check();
    const std::vector<std::string>& Findings() const { return findings_; }
    void Finding(const std::string& what);

    // Test hooks: run after each action of the main loop, and on a saved file before it is read
    // back.
    std::function<void(long actions)> afterAction;
    std::function<void(const std::string& savedFile)> beforeReopen;
    // A program on disk that converts cleanly: every `errandEvery` inputs (and now and then
    // besides) the user opens a fresh copy of it, downloads it to the simulated PLC and uploads it
    // again (empty: never), so that the transfer check has transfers to check. Before, the port
    // of the simulated PLC is set back as it is made, in Communication Settings, as a user does;
    // after, the run's own port again.
    std::string goodProgram, goodSymbols;   // its ladder and symbol files
    void ScheduleErrands(long every)
    {
        errandEvery_ = every;
        nextErrand_ = every / 4;
    }
    std::string plcPort = "COM1", runPort = "COM1";
    // Puts the simulated PLC back as it was made (run state, protection, the line's faults) before
    // an errand.
    std::function<void()> resetPlc;
    // What the simulated PLC saw last (its last request and reply), told with an errand that
    // could not check its transfers.
    std::function<std::string()> plcState;
    // Errands begun and those that could not check their transfers, with why.
    int errands = 0;
    std::vector<std::string> failedErrands;
    // The programs the simulated PLCs hold, which the transfer check follows.
    std::vector<std::function<std::vector<unsigned char>()>> plcPrograms;
    // Qt messages the run may print (a part of the text each).
    std::vector<std::string> expectedQtMessages;
    void QtMessage(const std::string& text);

    int Pick(int n);
    bool Chance(int percent) { return Pick(100) < percent; }
    std::mt19937& Random() { return random_; }

    // True while a text is being typed: a completer's list that comes up under the keys is the
    // typing's own and gets no actions of its own meanwhile.
    bool Typing() const { return typing_ > 0; }

    // Every file the run's programs were named by (absolute).
    const std::set<std::string>& DocumentPaths() const { return documentPaths_; }

    // A list or menu the user's own input opened and still works in: no input of its own while
    // this lives.
    class THold {
    public:
        THold(TMonkeyUser& user, QWidget* held) : user_(user) { user_.held_.emplace_back(held); }
        ~THold() { user_.held_.pop_back(); }
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;

    private:
        TMonkeyUser& user_;
    };

    // Counts: saves checked, undo checks, transfers checked.
    int savesChecked = 0, undoChecks = 0, transfersChecked = 0, fileDialogsBroughtBack = 0;

    // What the user sees of the program, as one text: the windows up (the one on top, the one
    // the keyboard is in), what the controls of each hold, the menus of the main window, every
    // program with its cursor and its undo list, the ports that monitor, the run's folders (a file
    // written changes its folder) and what the simulated PLCs hold. What changes without an input
    // (values read from a PLC, the status line, a tool tip) is left out. Equal texts: the user saw
    // nothing change.
    std::string SeenState() const;
    // The user's actions (one on the program's windows, or one on a window on top) and those after
    // which the user saw something change. So many actions in a row that changed nothing are a
    // finding: the user goes round in a circle and tests nothing.
    long actionsTaken = 0, actionsThatDidSomething = 0;
    static constexpr long kActionsWithoutChange = 1000;
    // An errand takes a few dozen inputs: one that has taken this many cannot go on, and is a
    // finding; so is a monitoring that does not end after this many tries of the errand's.
    static constexpr long kErrandInputs = 300;
    static constexpr int kStopMonitoringTries = 6;

private:
    // The random user's own tests take one of its steps at a time.
    friend struct TMonkeyUserSteps;

    // An action from its start to its return: whether the user saw something change is judged at
    // the start of the next action (one that a window it opened gets), else at its return.
    class TAction {
    public:
        explicit TAction(TMonkeyUser& user);
        ~TAction();
        TAction(const TAction&) = delete;
        TAction& operator=(const TAction&) = delete;

    private:
        TMonkeyUser& user_;
    };
    void JudgeAction(const std::string& seen);
    // The run's folders as SeenState saw them last: when each changed, and the folders in it.
    struct TFolderSeen {
        long long stamp = 0;
        std::vector<std::string> folders;
    };
    mutable std::map<std::string, TFolderSeen> folders_;
    bool actionOpen_ = false;
    std::string actionSeen_;
    long actionsWithoutChange_ = 0;

    QMainWindow* Main() const;
    TMDIChild* Active() const;
    void Log(const std::string& what);
    // The window the keyboard is in, made ready for a key (the main window where none of the
    // program's has it), and the name of the control a key goes to there.
    QWidget* KeyboardWindow();
    std::string Receiver(QWidget* window) const;
    // A wait of the hands that ran out is a finding.
    void TakeStall();
    // Typed into the window the keyboard is in, as the user's own typing.
    void Type(QWidget* window, const QString& text);

    // On the program's windows (monkey_user_program.cpp).
    void ClickMenuPath();
    void ClickToolButton(bool instructionBars);
    void ClickLadder();
    void DragOnLadder();
    void Hover();
    void PressKey();
    void TypeIntoLadder();
    void ActOnStatusBar();
    void ActOnModeless();
    void ActOnLadderWindowFrame();
    void ClickIntoLadderWindow(const std::vector<QMdiSubWindow*>& subs);
    void ActOnMainWindow();
    void UndoEverything();
    // What changed the programs as no edit of theirs (a rail set in Ladder Preferences, a tag
    // renamed): the undo floors of then are no longer where Undo leads.
    void ForgetUndoFloors(const std::string& why);
    void StartErrand();
    void RunErrand();
    void EndErrand(const std::string& failure);
    // An errand that cannot go on ends as a finding.
    void ErrandStuck(const std::string& why);
    // Monitoring turned off in the active window, as a user does before a transfer; false when
    // it did not monitor.
    bool StopMonitoringForErrand();
    // Clicks a menu item of the main window as the user does (the bar menu, each sub-menu, the
    // item); false when one along the path is missing or greyed.
    bool ClickMenuItems(const std::vector<QString>& path);
    // A bar menu opened by a click on its title, a sub-menu by a click on its item: the menu once
    // it shows, else null.
    QMenu* OpenBarMenu(QAction* head);
    QMenu* OpenSubMenu(QMenu* menu, QAction* item);
    // Whether a bar menu's title shows in the bar, or only behind the button of those that do not
    // fit; that button; a path of menus clicked through it (followed from its list's own input).
    bool ShownInBar(QAction* head) const;
    QToolButton* BarOverflow() const;
    bool ClickThroughOverflow(const std::vector<QString>& path);
    void FollowMenuPath(QMenu* list);
    std::vector<QString> menuPath_;
    bool menuPathDone_ = false;
    // The main window's area of ladder windows, those it shows (in the order they were made),
    // how one is named in the trace, and what of one no window above it covers (in the area's
    // coordinates).
    QMdiArea* Area() const;
    std::vector<QMdiSubWindow*> LadderWindows() const;
    std::string WindowLabel(QMdiSubWindow* sub) const;
    QRegion ShownPart(QMdiSubWindow* sub) const;
    // The modeless windows in an order of their own (the program's forms as they were made, then
    // the others by name): the order Qt keeps them in follows their addresses.
    std::vector<QWidget*> ModelessWindows() const;
    // A window's number for the run, given the first time it is seen: a window made where a
    // closed one was is another window.
    long WindowNumber(const TMDIChild* window) const;
    bool AnswerForErrand(QWidget* window, const std::string& name);
    QPoint RandomLadderPoint(QWidget* image);

    // On the other windows (monkey_user_windows.cpp).
    void ActOnFileDialog(QFileDialog* dialog, const std::string& name);
    // Waits until the file dialog's list shows its whole folder (it is read by a thread of its
    // own), so that a row chosen is the same row in every run.
    static void WaitForFolder(QFileDialog* dialog);
    void ReturnInNameField(QFileDialog* dialog, QLineEdit* nameField, const QString& typed, const std::string& name);
    void ActOnMenu(QWidget* menu);
    bool ChooseComboEntry(QWidget* window, const std::string& name);
    void ChooseComboIndex(QComboBox* combo, int index);
    bool ChooseListRow(QWidget* window, const std::string& name);
    bool ChooseTabPage(QWidget* window, const std::string& name);
    bool ChooseGridCell(QWidget* window, const std::string& name);
    bool TypeIntoField(QWidget* window, const std::string& name);
    bool ClickButton(QWidget* window, const std::string& name, bool modal);
    QString RandomText();
    QString RandomFileName();
    void Retype(QWidget* window, QWidget* field, const QString& text);
    void ActOnWindowParts(QWidget* window, const std::string& name, bool modal);

    // The checks (monkey_checks.cpp).
    void CheckSaves();
    void CheckUndoFloors();
    void CheckTransfers();
    void CheckGrids();
    void CheckActiveWindow();
    // Whether the area of windows is in a state a desktop's can be in as to which window is the
    // active one: every check of the active window judges it only then.
    bool DesktopsActiveWindow() const;

    TMDIFrame* frame_;
    TMonkeyReport& report_;
    THands hands_;
    std::mt19937 random_;
    std::string runFolder_;
    std::vector<std::string> findings_;
    // Actions on each modal window while it is up: a window that comes again is a new one.
    struct TModalCount {
        QPointer<QWidget> window;
        int count = 0;
    };
    std::map<QWidget*, TModalCount> modalActions_;
    long actions_ = 0;
    int typing_ = 0;
    // The errand under way (0: none; 1 opening, 2 downloading, 3 uploading) and the buttons it
    // has pressed in each window, each pressed once.
    int errand_ = 0;
    std::vector<std::pair<QPointer<QWidget>, QString>> errandPressed_;
    bool PressOnce(QWidget* window, const QString& what);
    // The errand's copy of the good program, the transfers checked before it began, and what the
    // program said on its way (the reason when it checks nothing).
    std::string errandProgram_;
    int errandTransfersBefore_ = 0;
    std::vector<std::string> errandSaid_;
    long errandEvery_ = 0, nextErrand_ = 0, errandStart_ = 0;
    bool closingForErrand_ = false;   // the questions of the windows it closes are answered No
    int stopMonitoringTries_ = 0;
    std::set<std::string> documentPaths_;
    std::vector<QPointer<QWidget>> held_;

    // The saved files seen (modification time and size) and the undo floors of each window: the
    // program whenever its undo list was empty.
    std::map<std::string, std::pair<long long, long long>> savedStamps_;
    // By the window's number (WindowNumber): a window made where a closed one was is another.
    std::map<long, std::string> undoFloor_;
    // The rail of each floor: Fix Columns and the rail's column are no edit, and a rung Undo puts
    // back is laid out for the rail of now, so a floor of another rail (or of a rail set in Ladder
    // Preferences since) is not what Undo leads back to.
    std::map<long, std::string> floorRail_;
    std::map<long, std::string> shownBefore_;   // each window's program at the last check
    mutable long windowsNumbered_ = 0;
    std::string cursorBefore_;                          // the active window's cursor at the last check
    // What the simulated PLC held and what the last upload gave.
    std::vector<std::vector<unsigned char>> plcProgram_;
    std::pair<long long, long long> uploadStamp_ {0, 0};
    bool uploadSeen_ = false;
};

} // namespace monkey
