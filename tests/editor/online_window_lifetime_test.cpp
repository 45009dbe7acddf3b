// The status windows of the Online menu live with the ladder window that was active when they
// opened: however that window goes (its close box, Close All, Exit's question), the main window
// counts each of them for exactly as long as it exists, frees it once, and Monitor can be
// switched on and off again in another window afterwards.
#include <functional>
#include <string>

#include "support/line_settle.h"
#include "dialogs/online/comm_status.h"
#include "dialogs/online/kvx_status.h"
#include "dialogs/online/plc_status.h"
#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "ladder/ladder.h"
#include "platform/ui/application.h"
#include "platform/ui/menus.h"
#include "platform/ui/user_input.h"
#include "plc/plc.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/app_probe.h"
#include "support/settings_file.h"

using namespace editor_test;

namespace {

// One kind of online window: the model of the program, the menu item of the ladder window's
// Online menu (while monitoring) that opens it, and whether a form of the kind is open.
struct TOnlineWindowKind {
    const char* name;
    const char* model;
    const char* menuItem;
    std::function<bool(TForm*)> isKind;
};

const TOnlineWindowKind kKinds[] = {
    {"Norvet PLC Status", "Norvet", "MenuPlcStatus2",
     [](TForm* f) { return dynamic_cast<TNvtSeriesPLCStatus*>(f) != nullptr; }},
    {"Dravon PLC Status", "Dravon", "MenuPlcStatus2",
     [](TForm* f) { return dynamic_cast<TNvtSeriesPLCStatus*>(f) != nullptr; }},
    {"Kvx status", "Jorvan (QXC)", "MenuPlcStatus2",
     [](TForm* f) { return dynamic_cast<TPlkStatus*>(f) != nullptr; }},
    {"Halvic communication status", "Halvic", "MenuUserComm2",
     [](TForm* f) { return dynamic_cast<THvcCommStatus*>(f) != nullptr; }},
};

enum class TClosing { kCloseBox, kCloseAll, kExitQuestion };

class OnlineWindowLifetime : public EditorTest {
protected:
    void TearDown() override
    {
        EditorTest::TearDown();
        SetIniFileNameOverride("");
    }

    // Two programs of the model, A (active) and B, on COM1 with the simulated PLC of the family.
    void OpenTwo(const char* model)
    {
        link = std::make_unique<TSimLink>(1, "", 0.05);
        ASSERT_TRUE(IniWriteString(link->IniFile(), "Preferences", "Default PLC", model));
        SetIniFileNameOverride(link->IniFile());
        if (std::string(model).rfind("Jorvan", 0) == 0) {
            kvx = std::make_unique<TKvxPlcSim>(link->Far(0));
            kvx->Start();
        } else {
            norvet = std::make_unique<TNorvetPlcSim>(link->Far(0));
            if (std::string(model) == "Dravon")
                norvet->SetFamily(TSimFamily::kDravon);
            norvet->Start();
        }
        Start({}, true);
        ASSERT_EQ(frame->LadderWindowCount(), 1);
        frame->FileNewExecute();
        ASSERT_EQ(frame->LadderWindowCount(), 2);
        a = Child(0);
        b = Child(1);
        TUserInput::Activate(*a);
    }

    // Online > Monitor in the window, as the user chooses it from its Online menu.
    void ToggleMonitor(TMDIChild& w)
    {
        TUserInput::Activate(w);
        TMenuItem* item = frame->IsAnyPortMonitoring() ? w.MenuItem("MenuMonitor") : w.MenuItem("MenuMonitor1");
        if (frame->IsAnyPortMonitoring())
            TUserInput::OpenMenu(*w.MenuItem("MenuOnline2"));
        ASSERT_TRUE(item->Enabled()) << "Monitor is greyed in " << w.Caption();
        TUserInput::MenuClick(*item);
    }

    TForm* OpenOnlineWindow(const TOnlineWindowKind& kind)
    {
        TUserInput::OpenMenu(*a->MenuItem("MenuOnline2"));
        TUserInput::MenuClick(*a->MenuItem(kind.menuItem));
        for (TForm* form : Application()->Forms())
            if (kind.isKind(form))
                return form;
        return nullptr;
    }

    int OpenOfKind(const TOnlineWindowKind& kind)
    {
        int n = 0;
        for (TForm* form : Application()->Forms())
            n += kind.isKind(form) ? 1 : 0;
        return n;
    }

    std::unique_ptr<TSimLink> link;
    std::unique_ptr<TNorvetPlcSim> norvet;
    std::unique_ptr<TKvxPlcSim> kvx;
    TMDIChild* a = nullptr;
    TMDIChild* b = nullptr;
};

TEST_F(OnlineWindowLifetime, EachStatusWindowIsCountedWhileItExistsHoweverItsLadderWindowCloses)
{
    for (const TOnlineWindowKind& kind : kKinds) {
        for (TClosing closing : {TClosing::kCloseBox, TClosing::kCloseAll}) {
            SCOPED_TRACE(std::string(kind.name) + (closing == TClosing::kCloseBox ? ", close box" : ", Close All"));
            OpenTwo(kind.model);
            if (HasFatalFailure())
                return;
            const int uncounted = TMDIFrameProbe::OnlineDialogCount(*frame);
            // Monitoring started in B; the status window asked for in A.
            ToggleMonitor(*b);
            ASSERT_TRUE(frame->IsAnyPortMonitoring());
            TUserInput::Activate(*a);
            TForm* window = OpenOnlineWindow(kind);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(TMDIFrameProbe::OnlineDialogCount(*frame), uncounted + 1);
            frame->TimMonitorTimer();
            SettleLine();

            // The owning window goes while the status window is open.
            a->GetLadder()->SetDirty(false);
            b->GetLadder()->SetDirty(false);
            if (closing == TClosing::kCloseBox) {
                TUserInput::CloseBox(*a);
            } else {
                TUserInput::OpenMenu(*a->MenuItem("Window2"));
                TUserInput::MenuClick(*a->MenuItem("MenuCloseAll2"));
                // Close All closes B too: a new program takes its place.
                frame->FileNewExecute();
            }
            Application()->ProcessReleases();
            EXPECT_EQ(TMDIFrameProbe::OnlineDialogCount(*frame), uncounted + OpenOfKind(kind));
            // One that stays (it shows the PLC of the other window) is closed by its own close box.
            for (TForm* form : std::vector<TForm*>(Application()->Forms()))
                if (kind.isKind(form))
                    TUserInput::CloseBox(*form);
            Application()->ProcessReleases();
            EXPECT_EQ(OpenOfKind(kind), 0);
            EXPECT_EQ(TMDIFrameProbe::OnlineDialogCount(*frame), uncounted);

            // Monitoring starts and ends in the other window.
            TMDIChild& other = *Child(frame->LadderWindowCount() - 1);
            ToggleMonitor(other);
            EXPECT_TRUE(frame->IsAnyPortMonitoring());
            frame->TimMonitorTimer();
            SettleLine();
            ToggleMonitor(other);
            EXPECT_FALSE(frame->IsAnyPortMonitoring());
            Application()->ProcessReleases();

            other.GetLadder()->SetDirty(false);
            frame->Close();
            FreeFrame();
            norvet.reset();
            kvx.reset();
            link.reset();
        }
    }
}

TEST_F(OnlineWindowLifetime, ExitsQuestionCancelledKeepsTheStatusWindowAndAnsweredEndsWithoutATrace)
{
    for (const TOnlineWindowKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        OpenTwo(kind.model);
        if (HasFatalFailure())
            return;
        ToggleMonitor(*b);
        TUserInput::Activate(*a);
        ASSERT_NE(OpenOnlineWindow(kind), nullptr);
        const int counted = TMDIFrameProbe::OnlineDialogCount(*frame);
        a->GetLadder()->SetDirty(true);
        b->GetLadder()->SetDirty(true);

        // File > Exit, the first program's question answered No, the second's Cancel.
        boxes.Answer(mrNo).Answer(mrCancel);
        TUserInput::OpenMenu(*a->MenuItem("File2"));
        TUserInput::MenuClick(*a->MenuItem("MenuExit2"));
        Application()->ProcessReleases();
        EXPECT_FALSE(Application()->Terminated());
        EXPECT_EQ(frame->LadderWindowCount(), 2);
        EXPECT_EQ(OpenOfKind(kind), 1);
        EXPECT_EQ(TMDIFrameProbe::OnlineDialogCount(*frame), counted);

        // Exit again, both answered No: the program ends and frees its windows as it goes.
        boxes.Answer(mrNo).Answer(mrNo);
        TUserInput::OpenMenu(*Child(0)->MenuItem("File1"));
        TUserInput::MenuClick(*Child(0)->MenuItem("MenuExit1"));
        EXPECT_TRUE(Application()->Terminated());
        FreeFrame();
        EXPECT_EQ(OpenOfKind(kind), 0);
        Application()->ProcessReleases();
        norvet.reset();
        kvx.reset();
        link.reset();
        TApplicationProbe::ResetState(*Application());
    }
}

} // namespace
