// Every window the program opens, opened as the user opens it and closed by each way the user
// has: its Close, Cancel or OK button, Escape, and its close box (the close event a window manager
// sends). The windows are read from the menu tree and from the instruction dialogs the elements
// register, so a new one is not forgotten; the family's settings windows are swept for each model,
// the monitoring windows with a simulated PLC on a pseudo-terminal. A window freed while Qt or the
// form model still uses it shows here as a sanitizer report, a window that will not close as a
// failure. Each window is also walked once round with Tab, which must read it in order. Outside
// monitoring the port's device does not exist, so online commands fail at once.
#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "elements/element_edit_dialog.h"
#include "support/element_dialogs.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "families/plc_factory.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/ini_file.h"
#include "platform/ui/menus.h"
#include "plc/plc.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "qt_backend_test_hooks.h"

#include <QPointer>

#include <algorithm>
#include <map>
#include <set>

namespace {

// Items that open no window of the program's own (the desktop's file and printer dialogs, the
// help viewer), that make or end ladder windows (their closing has tests of its own), or that end
// the program.
const std::set<std::string> kSweepNotAForm = {
    "CM_FILENEW", "CM_FILEOPEN", "MenuFileSave", "MenuFileSaveAs", "MenuPrintSetup", "MenuLadderPrint",
    "MenuExit1",  "MenuHelpContents1",
};

// Items whose first window, answered with OK, brings the window swept (the upload's PLC choice,
// then the upload itself).
const std::map<std::string, std::string> kSweepDeeper = {{"MenuUpload1", "TPlcSelection"}};

enum class TSweepWay { kButton, kEscape, kCloseBox };

const char* SweepWayName(TSweepWay way)
{
    return way == TSweepWay::kButton ? "its button" : way == TSweepWay::kEscape ? "Escape" : "its close box";
}

class QtRealWindowFormSweep : public QtLadderWindowTest {
protected:
    void SetUp() override
    {
        QtLadderWindowTest::SetUp();
        // The port's device does not exist: an online command fails at once.
        IniWriteString(folder + "/Varnolt.ini", "COM1", "Device", folder + "/no-such-tty");
        TestLauncher().SetOpener("true");
    }
    void TearDown() override
    {
        TestLauncher().SetOpener("xdg-open");
        for (int i = 0; frame != nullptr && i < frame->LadderWindowCount(); ++i)
            if (CLadder* ladder = frame->LadderWindow(i)->GetLadder())
                ladder->SetDirty(false);
        QtLadderWindowTest::TearDown();
    }

    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }

    // The path of model names of every item of the menu bar that opens something.
    std::vector<std::vector<QString>> MenuItemPaths()
    {
        std::vector<std::vector<QString>> paths;
        std::function<void(TMenuItem*, std::vector<QString>)> walk = [&](TMenuItem* item, std::vector<QString> path) {
            if (!item->Visible() || item->IsSeparator() || item->Name().empty())
                return;
            path.push_back(QString::fromStdString(item->Name()));
            if (item->Count() == 0) {
                if (path.size() > 1 && !kSweepNotAForm.count(item->Name()) && item->Name().rfind("CM_WINDOW", 0) != 0 &&
                    item->Name().rfind("CM_OPENCLOSEDFILE", 0) != 0)
                    paths.push_back(path);
                return;
            }
            for (int i = 0; i < item->Count(); ++i)
                walk(item->Items(i), path);
        };
        for (TMenuItem* top : frame->MergedMenuItems())
            walk(top, {});
        return paths;
    }

    // The program's forms shown now, the main window and the ladder windows left out.
    std::set<TForm*> ShownForms()
    {
        std::set<TForm*> shown;
        for (TForm* f : Application()->Forms()) {
            if (f == frame || f->FormStyle() == fsMDIChild || !f->Visible())
                continue;
            if (QWidget* w = Window(f); w != nullptr && w->isVisible())
                shown.insert(f);
        }
        return shown;
    }

    // The form's class, or its name for a form built without a class of its own.
    static std::string FormName(TForm& form)
    {
        const std::string kind = form.ClassName();
        return kind == "TForm" ? kind + " " + form.Name() : kind;
    }

    TForm* FormOfWindow(QWidget* window)
    {
        for (TForm* f : Application()->Forms())
            if (Window(f) == window)
                return f;
        return nullptr;
    }

    // Opens the item's window as the user does and closes it by each way (the window that the
    // item's first window leads to, when that one is named to be answered with OK); what it opened
    // is added to `covered`, a window that would not close to `wontClose`.
    void SweepItem(const std::vector<QString>& path, const std::string& acceptFirst, std::set<std::string>& covered,
                   const std::shared_ptr<std::vector<std::string>>& wontClose)
    {
        const std::string item = path.back().toStdString() + (acceptFirst.empty() ? "" : " after " + acceptFirst);
        for (TSweepWay way : {TSweepWay::kButton, TSweepWay::kEscape, TSweepWay::kCloseBox}) {
            SCOPED_TRACE(item + " closed by " + SweepWayName(way));
            // The windows shown before, held so that one freed since is not taken for a new one
            // made at its address.
            std::vector<QPointer<QWidget>> before;
            for (TForm* f : ShownForms())
                before.emplace_back(Window(f));
            std::string modalForm;
            bool accepted = false;
            TRwModalScript answers;
            const auto step = [&](QWidget* modal) {
                TForm* form = FormOfWindow(modal);
                if (form == nullptr) {   // a message box on the way: not one of the forms swept
                    KeyInto(modal, Qt::Key_Escape);
                    return;
                }
                if (!accepted && form->ClassName() == acceptFirst) {
                    accepted = true;
                    TRwModalScript::PressButton(modal, "OK");
                    return;
                }
                modalForm = FormName(*form);
                RwExpectPlaced(modal, Main(), modalForm);
                if (way == TSweepWay::kButton)
                    ExpectTabInReadingOrder(*form, modal, modalForm);
                // A modal window ends its run only once this step is over: whether it closed is
                // seen then; one that stays is closed for the sweep to go on, and noted.
                Act(modal, way);
                const std::string name = modalForm;
                RwWatchClosing(modal, [wontClose, name, way] { wontClose->push_back(name + " by " + SweepWayName(way)); });
            };
            answers.Then(step);
            if (!acceptFirst.empty())
                answers.Then(step);
            if (!RwClickMenu(Main(), path))
                break;   // greyed here
            // A window that opens once the line has read what it shows comes with the command's
            // outcome.
            EXPECT_TRUE(RwLineCommandsDone());
            Settle();
            if (!modalForm.empty()) {
                covered.insert(modalForm);
            } else {
                // A modeless window stays up after the command.
                std::set<TForm*> opened;
                for (TForm* f : ShownForms())
                    if (std::find(before.begin(), before.end(), QPointer<QWidget>(Window(f))) == before.end())
                        opened.insert(f);
                if (opened.empty())
                    break;   // the item opens no window
                for (TForm* f : opened) {
                    const std::string name = FormName(*f);
                    covered.insert(name);
                    QWidget* shown = Window(f);
                    RwExpectPlaced(shown, Main(), name);
                    if (way == TSweepWay::kButton)
                        ExpectTabInReadingOrder(*f, shown, name);
                    const QPointer<QWidget> alive(shown);
                    if (!CloseBy(shown, way)) {
                        wontClose->push_back(name + " by " + SweepWayName(way));
                        if (!alive.isNull())
                            RwCloseBox(shown);
                    }
                }
            }
            Settle();
        }
        // The next menu click is where a window freed under Qt used to bring the program down
        // (the View menu of editing, or of monitoring).
        const bool editing = RwBarMenu(Main(), "View1") != nullptr;
        const std::vector<QString> tips = {editing ? QStringLiteral("View1") : QStringLiteral("View2"),
                                           editing ? QStringLiteral("MenuViewTip") : QStringLiteral("MenuViewTip2")};
        ASSERT_TRUE(RwClickMenu(Main(), tips));
        ASSERT_TRUE(RwClickMenu(Main(), tips));
    }

    // Tab pressed once round the window as it opened reaches each of its controls, in reading order.
    static void ExpectTabInReadingOrder(TForm& form, QWidget* shown, const std::string& name)
    {
        std::vector<TWinControl*> visits;
        const std::vector<TLayoutFault> faults = RwTabWalk(form, shown, &visits);
        std::string order;
        for (const TWinControl* c : visits)
            order += (order.empty() ? "" : ", ") + c->Name();
        for (const TLayoutFault& f : faults)
            ADD_FAILURE() << name << ": " << f.control << ": " << f.what << "; Tab visits " << order;
        const std::vector<TWinControl*> stops = form.TabStops();
        EXPECT_EQ(std::set<TWinControl*>(visits.begin(), visits.end()), std::set<TWinControl*>(stops.begin(), stops.end()))
            << name << ": Tab visits " << order;
    }

    // Closes the window by the way, and says whether it has gone.
    bool CloseBy(QWidget* shown, TSweepWay way)
    {
        // The window may be freed by its closing.
        const QPointer<QWidget> alive(shown);
        Act(shown, way);
        Settle();
        return alive.isNull() || !alive->isVisible();
    }

    // What the user does to close the window that way.
    static void Act(QWidget* shown, TSweepWay way)
    {
        switch (way) {
        case TSweepWay::kButton: {
            QAbstractButton* button = nullptr;
            for (const char* text : {"Close", "Cancel", "OK", "Exit"})
                if (button == nullptr)
                    button = TRwModalScript::FindButton(shown, QString::fromLatin1(text));
            if (button == nullptr) {
                ADD_FAILURE() << "no Close, Cancel or OK button";
                RwCloseBox(shown);
                break;
            }
            ClickWidget(button);
            break;
        }
        case TSweepWay::kEscape:
            RwWaitUntilActive(shown);
            KeyInto(QApplication::focusWidget() != nullptr && QApplication::focusWidget()->window() == shown
                        ? QApplication::focusWidget()
                        : shown,
                    Qt::Key_Escape);
            break;
        case TSweepWay::kCloseBox:
            RwCloseBox(shown);
            break;
        }
    }
};

TEST_F(QtRealWindowFormSweep, EveryFormOfTheMenusClosesByEachWay)
{
    // A program with a name of its own, so that its commands go on without asking for one (its
    // conversion fails, which brings the error window).
    CLadder* document = window->GetLadder();
    document->SetFilename(folder + "/sweep.ldr");
    ASSERT_TRUE(document->WriteLadderFile());
    document->SetDirty(false);
    ASSERT_TRUE(RwKey(Qt::Key_Right));
    std::set<std::string> covered;
    // Shared with the checks that may run after a step is over.
    auto wontClose = std::make_shared<std::vector<std::string>>();
    // Each item once; the items whose first window leads to another once more, the first one
    // answered with OK.
    std::vector<std::pair<std::vector<QString>, std::string>> runs;
    for (const std::vector<QString>& path : MenuItemPaths()) {
        runs.emplace_back(path, "");
        if (const auto deeper = kSweepDeeper.find(path.back().toStdString()); deeper != kSweepDeeper.end())
            runs.emplace_back(path, deeper->second);
    }
    for (const auto& [path, acceptFirst] : runs)
        SweepItem(path, acceptFirst, covered, wontClose);
    EXPECT_TRUE(wontClose->empty()) << ::testing::PrintToString(*wontClose);
    std::printf("forms swept: %zu: %s\n", covered.size(), ::testing::PrintToString(covered).c_str());
    EXPECT_GE(covered.size(), 15u);
}

// Each instruction's dialog (one element for each dialog the elements ask for), opened with Edit >
// Edit coil on the element at the cursor and closed by each way.
TEST_F(QtRealWindowFormSweep, EveryInstructionDialogClosesByEachWay)
{
    std::map<std::string, int> coilTypeOfDialog;
    for (int coilType = kFirstCoilType; coilType <= kLastCoilType; ++coilType) {
        std::unique_ptr<CRungElement> element = MakeRungElement(coilType, TWinPoint(0, 0));
        if (!element)
            continue;
        TElementEditDialogProbe probe;
        uint16_t code = element->GetCoilType();
        element->EditRungElement(nullptr, window->GetLadder()->GetSymbolTable(), window->GetLadder(), code);
        if (!probe.Requested().empty() && IsElementEditDialogRegistered(probe.Requested()[0]))
            coilTypeOfDialog.emplace(probe.Requested()[0], coilType);
    }
    ASSERT_FALSE(coilTypeOfDialog.empty());
    CLadder& ladder = *window->GetLadder();
    std::set<std::string> covered;
    auto wontClose = std::make_shared<std::vector<std::string>>();
    for (const auto& [dialog, coilType] : coilTypeOfDialog) {
        for (TSweepWay way : {TSweepWay::kButton, TSweepWay::kEscape, TSweepWay::kCloseBox}) {
            SCOPED_TRACE(dialog + " closed by " + SweepWayName(way));
            // A fresh rung holding only this instruction, the cursor on it.
            ladder.AppendRung();
            ladder.DeleteRung(0);
            ladder.SetCurrentRung(0);
            if (!ladder.GetCurrentRung()->AddRungElement(MakeRungElement(coilType, TWinPoint(0, 0)))) {
                ADD_FAILURE() << "the rung refuses coil type " << coilType;
                break;
            }
            window->SetCursorPosition(0, true, TWinPoint(0, 0));
            Settle();
            std::string shown;
            TRwModalScript answers;
            answers.Then([&](QWidget* modal) {
                TForm* form = FormOfWindow(modal);
                if (form == nullptr) {
                    KeyInto(modal, Qt::Key_Escape);
                    return;
                }
                shown = form->ClassName();
                RwExpectPlaced(modal, Main(), shown);
                if (way == TSweepWay::kButton)
                    ExpectTabInReadingOrder(*form, modal, shown);
                Act(modal, way);
                const std::string name = shown;
                RwWatchClosing(modal, [wontClose, name, way] { wontClose->push_back(name + " by " + SweepWayName(way)); });
            });
            ASSERT_TRUE(RwClickMenu(Main(), {"Edit1", "MenuEditCoil1"}));
            RW_EXPECT_FALSE(shown.empty()) << "no dialog came";
            covered.insert(dialog);
        }
        ASSERT_TRUE(RwKey(Qt::Key_Right));   // the ladder still has the keyboard
    }
    EXPECT_TRUE(wontClose->empty()) << ::testing::PrintToString(*wontClose);
    std::printf("instruction dialogs swept: %zu of %zu registered\n", covered.size(),
                RegisteredElementEditDialogs().size());
}

// The windows that differ by PLC family (the function area settings, the expansion data
// registers, the program part write, the port settings), for a new program of each model the PLC
// choice offers.
TEST_F(QtRealWindowFormSweep, EveryFamilysWindowsCloseByEachWay)
{
    const std::vector<std::vector<QString>> familyItems = {
        {"MnuConfigure", "MenuFunctionArea"},
        {"MnuConfigure", "MenuExDataRegisterSettings"},
        {"MnuConfigure", "MenuCommunications"},
        {"O1", "MenuPartWrite"},
    };
    std::set<std::string> covered;
    auto wontClose = std::make_shared<std::vector<std::string>>();
    for (int i = 0; GetPlcNameResourceId(i) >= 0; ++i) {
        const std::string model = LoadResString(GetPlcNameResourceId(i));
        SCOPED_TRACE(model);
        IniWriteString(folder + "/Varnolt.ini", "Preferences", "Default PLC", model);
        const int windows = frame->LadderWindowCount();
        ASSERT_TRUE(RwClickMenu(Main(), {"File1", "CM_FILENEW"}));
        ASSERT_TRUE(RwEventually([&] { return frame->LadderWindowCount() == windows + 1; }));
        auto* made = dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow());
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(made->GetLadder()->GetPlc()->GetPlcName(), model);
        for (const std::vector<QString>& path : familyItems)
            SweepItem(path, "", covered, wontClose);
        made->GetLadder()->SetDirty(false);
        ASSERT_TRUE(RwKey(Qt::Key_F4, Qt::ControlModifier));
        ASSERT_TRUE(RwEventually([&] { return frame->LadderWindowCount() == windows; }));
    }
    EXPECT_TRUE(wontClose->empty()) << ::testing::PrintToString(*wontClose);
    std::printf("family windows swept: %zu: %s\n", covered.size(), ::testing::PrintToString(covered).c_str());
}

// The online windows of monitoring, with a simulated PLC on the port that answers on a short clock.
class QtRealWindowMonitorSweep : public QtRealWindowFormSweep {
protected:
    void SetUp() override
    {
        IniWriteString(folder + "/Varnolt.ini", "COM1", "Device", link_.Far(0).DevicePath());
        QtLadderWindowTest::SetUp();
        TestLauncher().SetOpener("true");
    }
    void TearDown() override
    {
        if (frame != nullptr && frame->IsAnyPortMonitoring())
            frame->StopAllMonitoring();
        QtRealWindowFormSweep::TearDown();
    }

    // A new program for the model, monitored, and every window of the monitoring menu swept.
    void SweepMonitoringOf(const std::string& model, std::size_t atLeast)
    {
        IniWriteString(folder + "/Varnolt.ini", "Preferences", "Default PLC", model);
        ASSERT_TRUE(RwClickMenu(Main(), {"File1", "CM_FILENEW"}));
        ASSERT_TRUE(RwEventually([&] { return frame->LadderWindowCount() == 2; }));
        ASSERT_EQ(frame->GetActiveLadder()->GetPlc()->GetPlcName(), model);
        ASSERT_TRUE(RwClickMenu(Main(), {"O1", "MenuMonitor1"}));
        ASSERT_TRUE(RwEventually([&] { return frame->IsPortMonitoring(0); }));
        Settle();
        std::set<std::string> covered;
        auto wontClose = std::make_shared<std::vector<std::string>>();
        std::vector<std::vector<QString>> items;
        for (TMenuItem* top : frame->MergedMenuItems())
            if (top->Name() == "MenuOnline2")
                for (int i = 0; i < top->Count(); ++i)
                    if (top->Items(i)->Name() != "MenuMonitor")   // which ends monitoring
                        items.push_back({QStringLiteral("MenuOnline2"), QString::fromStdString(top->Items(i)->Name())});
        ASSERT_FALSE(items.empty()) << "no monitoring menu";
        for (const std::vector<QString>& path : items)
            SweepItem(path, "", covered, wontClose);
        EXPECT_TRUE(wontClose->empty()) << ::testing::PrintToString(*wontClose);
        std::printf("%s monitoring windows swept: %zu: %s\n", model.c_str(), covered.size(),
                    ::testing::PrintToString(covered).c_str());
        EXPECT_GE(covered.size(), atLeast);
        ASSERT_TRUE(RwClickMenu(Main(), {"MenuOnline2", "MenuMonitor"}));
        EXPECT_TRUE(RwEventually([&] { return !frame->IsAnyPortMonitoring(); }));
    }

    TSimLink link_{1, "", 0.1};
};

TEST_F(QtRealWindowMonitorSweep, EveryNorvetMonitoringWindowClosesByEachWay)
{
    TNorvetPlcSim sim(link_.Far(0));
    sim.Start();
    sim.SetRunning(true);
    SweepMonitoringOf("Norvet", 7);
}

TEST_F(QtRealWindowMonitorSweep, EveryKvxMonitoringWindowClosesByEachWay)
{
    TKvxPlcSim sim(link_.Far(0));
    sim.Start();
    sim.SetRunning(true);
    SweepMonitoringOf(LoadResString(GetPlcNameResourceId(5)), 8);
}

} // namespace
