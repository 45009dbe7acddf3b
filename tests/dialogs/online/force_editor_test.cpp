// The force editor through a JorvanC document's "Force Setting", against a JorvanC that answers
// the force commands from a table of forced points.
#include "app/app_fixture.h"
#include "support/line_settle.h"

#include <functional>
#include <map>
#include <tuple>

#include "app/online_dialog_makers.h"
#include "dialogs/online/force_editor.h"
#include "editor/ladder_editor.h"
#include "editor/mdi_child.h"
#include "families/kvx/kvx_model_operands.h"
#include "foundation/format.h"
#include "platform/system/modal_result.h"
#include "platform/ui/actions.h"
#include "platform/ui/std_controls.h"
#include "plc/link/plc_network.h"
#include "plc/main_window_services.h"

namespace {

// Forced points by area letter (X, Y, M) and point; the operand letters I, Q, M name the areas.
class CForcingJorvan : public CJorvanC {
public:
    using TPoint = std::pair<char, int>;
    static char Area(char letter) { return letter == 'I' ? 'X' : letter == 'Q' ? 'Y' : letter; }
    static char Letter(char area) { return area == 'X' ? 'I' : area == 'Y' ? 'Q' : area; }

    int FindNextForcedPoint(char letter, int number, int& state, std::string& point, bool& found, int mode) override
    {
        ++searches;
        modes.push_back(mode);
        if (duringSearch)
            duringSearch();
        found = false;
        const std::string order = "XYM";
        for (auto area = order.find(Area(letter)); area != std::string::npos && area < order.size(); ++area) {
            auto it = forced.lower_bound({order[area], order[area] == Area(letter) ? number : 0});
            if (it != forced.end() && it->first.first == order[area]) {
                found = true;
                state = it->second;
                point = Letter(it->first.first) + std::to_string(it->first.second);
                return 1;
            }
        }
        return 0;
    }
    int ForcePoint(char area, int number, int state) override
    {
        sent.emplace_back('F', area, number, state);
        forced[{area, number}] = state;
        return 1;
    }
    int ReleaseForcedPoint(char area, int number) override
    {
        sent.emplace_back('R', area, number, 0);
        forced.erase({area, number});
        return 1;
    }
    int ReleaseAllForcedPoints() override
    {
        sent.emplace_back('A', ' ', 0, 0);
        // A force the PLC will not let go of stays.
        std::erase_if(forced, [&](const auto& entry) { return entry.first != kept; });
        return 1;
    }

    std::map<TPoint, int> forced;
    TPoint kept {'-', -1};
    std::vector<std::tuple<char, char, int, int>> sent;   // command, area, point, state
    int searches = 0;
    std::vector<int> modes;
    std::function<void()> duringSearch;
};

class ForceEditor : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        InstallLadderEditor();
        InstallOnlineDialogs();
        WriteIni("Preferences", "Default PLC", "Jorvan (QXC)");
        TMDIFrame& f = Start({}, true);
        window = dynamic_cast<TMDIChild*>(f.LadderWindow(0));
        ASSERT_NE(window, nullptr);
        auto owned = std::make_unique<CForcingJorvan>();
        plc = owned.get();
        window->SetPlc(std::move(owned));
        plc->SetComPort(1);
        plc->SetDeviceNumber(4);
        f.RegisterNetworkPlc(1, 4, plc);
    }
    void TearDown() override
    {
        if (window && window->GetLadder())
            window->GetLadder()->SetDirty(false);
        AppTest::TearDown();
    }
    // "Force Setting" of the ladder window: the editor it opened.
    TForceEditor* Open()
    {
        window->OwnAction("OnlineForceSetting")->Execute();
        SettleLine();
        TForceEditor* found = nullptr;
        for (int i = 0; i < frame->ComponentCount(); ++i)
            if (auto* e = dynamic_cast<TForceEditor*>(frame->Components(i)))
                found = e;
        return found;
    }
    // The editors open now. (A closed editor is told by this, never by its address: a new one may
    // be made where a freed one was.)
    int Editors() const
    {
        int n = 0;
        for (int i = 0; i < frame->ComponentCount(); ++i)
            n += dynamic_cast<TForceEditor*>(frame->Components(i)) != nullptr;
        return n;
    }
    static std::vector<std::string> Rows(const TForceEditor& e)
    {
        std::vector<std::string> rows;
        for (int row = 1; row <= TForceEditor::kRows; ++row) {
            const int choice = e.GetStateGroup(row)->ItemIndex();
            if (!e.GetOperandEdit(row)->Text().empty() || choice >= 0)
                rows.push_back(e.GetOperandEdit(row)->Text() + (choice == 0 ? " ON" : choice == 1 ? " OFF" : ""));
        }
        return rows;
    }
    static void Choose(TForceEditor& e, int row, const std::string& text, int choice)
    {
        TUserInput::Retype(*e.GetOperandEdit(row), text);
        TUserInput::Select(*e.GetStateGroup(row), choice);
    }

    TMDIChild* window = nullptr;
    CForcingJorvan* plc = nullptr;
};

using Sent = std::tuple<char, char, int, int>;

TEST_F(ForceEditor, TheListShowsUpTo50ForcedPointsAsThePlcGivesThem)
{
    TForceEditor* e = Open();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->Visible());
    EXPECT_TRUE(Rows(*e).empty());
    EXPECT_EQ(plc->searches, 1);   // asked of the PLC on port 1 as device 4, the only one there
    EXPECT_EQ(e->GetOperandEdit(0), nullptr);
    EXPECT_EQ(e->GetStateGroup(51), nullptr);

    plc->forced = {{{'X', 160}, 1}, {{'Y', 5}, 0}, {{'M', 320}, 1}};
    TForceEditor* second = Open();
    ASSERT_NE(second, e) << "several editors may be open";
    EXPECT_EQ(Rows(*second), (std::vector<std::string> {"I160 ON", "Q5 OFF", "M320 ON"}));
    EXPECT_EQ(plc->modes, std::vector<int>(plc->modes.size(), 2));

    plc->forced.clear();
    // Point numbers end in a bit digit 0 to 7: the 50th is M61, the 51st M62.
    for (int i = 0; i < 51; ++i)
        plc->forced[{'M', i / 8 * 10 + i % 8}] = i % 2;
    plc->searches = 0;
    e->ReadForcedOperands();
    SettleLine();
    ASSERT_EQ(Rows(*e).size(), 50u);
    EXPECT_EQ(Rows(*e)[49], "M61 ON");
    EXPECT_EQ(plc->searches, 50) << "no search after row 50";
    EXPECT_TRUE(plc->sent.empty());
}

TEST_F(ForceEditor, ARowForcesItsOperandAndAnInvalidOneSendsNothing)
{
    TForceEditor* e = Open();
    ASSERT_NE(e, nullptr);
    Choose(*e, 1, "I160", 0);
    EXPECT_EQ(plc->sent, (std::vector<Sent> {{'F', 'X', 160, 1}}));
    Choose(*e, 2, "Q5", 1);
    Choose(*e, 3, "M640", 0);
    EXPECT_EQ(plc->sent.back(), Sent('F', 'M', 640, 1));
    EXPECT_EQ(Rows(*e), (std::vector<std::string> {"I160 ON", "Q5 OFF", "M640 ON"}));

    struct Case {
        const char* text;
        int choice;
    };
    // Empty, not an operand of the line, another type, an indirect operand, a formula symbol.
    const Case cases[] = {{"", 0}, {"I18", 0}, {"I18", 1}, {"D0010", 0}, {"X", 1}, {"#I5", 0}, {"#M10", 1}, {"+", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.choice == 0 ? " ON" : " OFF"));
        CJorvanCOperand model(c.text);
        CKvxSeriesOperand syntax(c.text);
        const bool box = *c.text && !(c.choice == 0 ? model.CheckOperandForModel(0) : syntax.IsValid());
        const std::size_t sent = plc->sent.size();
        boxes.ClearLog();
        if (box)
            boxes.Answer(mrOk);
        Choose(*e, 4, c.text, c.choice);
        EXPECT_EQ(plc->sent.size(), sent);
        ASSERT_EQ(boxes.Count(), box ? 1u : 0u);
        if (box) {
            EXPECT_EQ(boxes.Last().text, c.choice == 0 ? model.GetErrorMessage() : syntax.GetErrorMessage());
            EXPECT_EQ(boxes.Last().caption, "Error");
            EXPECT_EQ(boxes.Last().icon, miError);
        }
        // The row is emptied or overwritten by the read-back.
        EXPECT_EQ(Rows(*e), (std::vector<std::string> {"I160 ON", "Q5 OFF", "M640 ON"}));
    }
}

TEST_F(ForceEditor, AllClearAsksAndReadsBackWhatThePlcKept)
{
    plc->forced = {{{'X', 1}, 1}, {{'Y', 2}, 0}};
    plc->kept = {'Y', 2};
    TForceEditor* e = Open();
    ASSERT_NE(e, nullptr);
    boxes.Answer(mrNo);
    TUserInput::Click(*e->CmdAllRelease);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Cancel All forced operands?\xEF\xBC\x88Yes or No\xEF\xBC\x89");
    EXPECT_EQ(boxes.Last().caption, "Cancel");
    EXPECT_EQ(boxes.Last().buttons, mbYesNo);
    EXPECT_TRUE(plc->sent.empty());
    EXPECT_EQ(Rows(*e).size(), 2u);

    // The release and the read back go to the line as one job: no monitoring read comes between.
    boxes.Answer(mrYes);
    TUserInput::Click(*e->CmdAllRelease);
    EXPECT_EQ(plc->sent, (std::vector<Sent> {{'A', ' ', 0, 0}}));
    EXPECT_EQ(Rows(*e), (std::vector<std::string> {"Q2 OFF"}));
    EXPECT_FALSE(GetMainWindowServices().IsCommunicationBusy());
}

TEST_F(ForceEditor, TheReleaseDialogReleasesOneOperand)
{
    plc->forced = {{{'Y', 5}, 1}, {{'M', 7}, 0}};
    TForceEditor* e = Open();
    ASSERT_NE(e, nullptr);
    auto release = [&](int device, const std::string& number) {
        Headless().ExpectModal("ForceRelease", [&](TForm& form) {
            auto& d = dynamic_cast<TForceRelease&>(form);
            EXPECT_EQ(d.CboDevice->Items().Count(), 3);
            EXPECT_EQ(d.CboDevice->Text(), "I");
            TUserInput::Select(*d.CboDevice, device);
            TUserInput::Retype(*d.TxtEditNumber, number);
            TUserInput::Click(*d.CmdOK);
        });
        TUserInput::Click(*e->CmdRelease);
    };
    release(1, "");
    EXPECT_TRUE(plc->sent.empty());
    release(1, "5");
    EXPECT_EQ(plc->sent, (std::vector<Sent> {{'R', 'Y', 5, 0}}));
    EXPECT_EQ(Rows(*e), (std::vector<std::string> {"M7 OFF"}));
    release(0, "9");   // not an input number of the line: nothing sent
    EXPECT_EQ(plc->sent.size(), 1u);
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
}

TEST_F(ForceEditor, ARefreshAskedDuringARefreshReadsAfterItAndAnUnregisteredPlcIsSentNothing)
{
    plc->forced = {{{'X', 3}, 1}};
    TForceEditor* e = Open();
    ASSERT_NE(e, nullptr);
    plc->searches = 0;
    {
        // The second refresh is asked while the first is on the line: each reads the list whole,
        // one after the other, and the rows show the PLC's list.
        THeadlessBackend::TActWhileTheLineWorks quick;
        e->ReadForcedOperands();
        e->ReadForcedOperands();
    }
    SettleLine();
    EXPECT_EQ(plc->searches, 4) << "each refresh: the first search and its next";
    EXPECT_EQ(Rows(*e), (std::vector<std::string> {"I3 ON"}));

    // The editor looks its PLC up for every action: gone from the network, nothing is sent, and
    // the force and the release say so.
    frame->GetNetworkArray()->DetachAllPlcs();
    plc->searches = 0;
    const std::size_t before = boxes.Count();
    boxes.Answer(mrOk);
    Choose(*e, 2, "I5", 0);
    boxes.Answer(mrYes).Answer(mrOk);
    TUserInput::Click(*e->CmdAllRelease);
    EXPECT_TRUE(plc->sent.empty());
    EXPECT_EQ(plc->searches, 0);
    EXPECT_TRUE(Rows(*e).empty());
    ASSERT_EQ(boxes.Count(), before + 3);
    for (std::size_t i : {before, before + 2}) {
        EXPECT_NE(boxes.Log()[i].text.find("Nothing was sent"), std::string::npos) << boxes.Log()[i].text;
        EXPECT_EQ(boxes.Log()[i].owner, e);
    }

    TUserInput::Click(*e->CmdClose);
    Application()->ProcessReleases();
    EXPECT_EQ(Editors(), 0) << "Close frees the editor";
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Editors(), 1);
}

} // namespace
