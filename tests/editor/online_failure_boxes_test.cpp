// Every online command of the main window that talks to the PLC, for a PLC of every family that
// does not answer and for a port that cannot be opened: one failure, one box, with its reason and
// the port named as the user knows it (COM1); every wait it showed meanwhile named COM1 too.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "support/line_settle.h"
#include "dialogs/online/link_wait.h"
#include "dialogs/online/plc_selection.h"
#include "dialogs/online/program_download.h"
#include "dialogs/online/program_upload.h"
#include "editor_fixture.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/system/ini_file.h"
#include "platform/ui/actions.h"
#include "platform/ui/std_controls.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "plc/link/line_worker.h"
#include "plc/link/serial_io.h"
#include "plc/plc.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/line_settle.h"
#include "support/settings_file.h"

using editor_test::EditorTest;

namespace {

// What every wait on the line showed; the user may end the first with Cancel.
class TRecordingWaitWindow : public ILinkWaitWindow {
public:
    explicit TRecordingWaitWindow(bool cancel) : cancel_(cancel) { SetLinkWaitWindow(this); }
    ~TRecordingWaitWindow() override { SetLinkWaitWindow(nullptr); }
    void Waiting(const TLinkWaitState&) override {}
    void LineWaiting(const TLinkWaitState& state, std::uint64_t ticket) override
    {
        texts.push_back(LinkWaitText(state));
        if (cancel_)
            CancelLineJob(ticket);
    }
    std::vector<std::string> texts;

private:
    bool cancel_;
};

struct TFamilyCase {
    const char* model;     // as the PLC selection lists it, and the default PLC
    const char* name;
    std::function<CByteArray()> image;
};

const TFamilyCase kFamilies[] = {
    {"Norvet", "Norvet", [] { return NorvetSimImage(0, 5); }},
    {"Lumivex", "Lumivex", [] { return LumivexSimImage(16, 100, 5); }},
    {"Dravon", "Dravon", [] { return DravonSimImage(2768, 5); }},
    {"Jorvan (QXA)", "Kvx", [] { return KvxSimImage(0, 5); }},
};

class OnlineFailureBoxes : public EditorTest, public ::testing::WithParamInterface<int> {
protected:
    OnlineFailureBoxes() : link(1, "", 0.05) {}

    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(IniWriteString(link.IniFile(), "Preferences", "Default PLC", Family().model));
        SetIniFileNameOverride(link.IniFile());
        Start({}, true);
        ASSERT_NE(Child(0), nullptr);
        // A converted program of the window's model: Download and Verify go to the PLC at once.
        CLadder& ladder = *Child(0)->GetLadder();
        ladder.SetFilename(link.Folder().File("plant.ldr"));
        const CByteArray image = Family().image();
        std::ofstream(link.Folder().File("plant.COD"), std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        ladder.SetNeedsRecompiling(false);
        ladder.SetDirty(false);
        // The code file lies beside the program as if it had been opened with it: its own.
        Child(0)->RememberFilesBeside();
    }

    const TFamilyCase& Family() const { return kFamilies[GetParam()]; }

    // The user's commands, each answered as the user would; every box they bring up is OK'd
    // (or Cancel'd, where it offers Retry) and counted by the caller.
    struct TCommand {
        const char* what;
        std::function<void()> run;
    };
    std::vector<TCommand> Commands()
    {
        const auto download = [this](const char* button) {
            Headless().ExpectModal("ProgramDownload", [button](TForm& form) {
                auto& d = dynamic_cast<TProgramDownload&>(form);
                TButton* pressed = std::string(button) == "start"  ? d.CmdDownloadPLCStart
                                   : std::string(button) == "stop" ? d.CmdDownloadPLCStop
                                                                   : d.CmdOk;
                TUserInput::Click(*pressed);
                if (!d.ModalEnded())
                    TUserInput::Click(*d.CmdClose);
            });
            frame->Find<TAction>("OnlineFileDownload")->Execute();
            SettleLine();
        };
        const auto upload = [this](const char* action) {
            const std::string model = Family().model;
            Headless().ExpectModal("PlcSelection", [model](TForm& form) {
                auto& d = dynamic_cast<TPlcSelection&>(form);
                for (int i = 0; i < d.LstPLCSelection->Items().Count(); ++i)
                    if (d.LstPLCSelection->Items()[i] == model)
                        TUserInput::Select(*d.LstPLCSelection, i);
                TUserInput::Click(*d.CmdOK);
            });
            Headless().ExpectModal("ProgramUpload", [](TForm& form) {
                auto& d = dynamic_cast<TProgramUpload&>(form);
                TUserInput::Click(*d.CmdOK);
                if (!d.ModalEnded())
                    TUserInput::Click(*d.CmdCancel);
            });
            frame->Find<TAction>(action)->Execute();
        };
        return {
            {"Download", [=] { download("download"); }},
            {"Download dialog, PLC Stop", [=] { download("stop"); }},
            {"Download dialog, PLC Start", [=] { download("start"); }},
            {"Upload", [=] { upload("OnlineFileUpload"); }},
            {"Verify", [=] { upload("OnlineVerify"); }},
            {"Monitor", [this] {
                 TUserInput::Activate(*Child(0));
                 Child(0)->OwnAction("OnlineMonitor")->Execute();
                 SettleLine();
                 frame->StopAllMonitoring();
             }},
        };
    }

    // Runs every command and checks its boxes with `check`.
    void RunEvery(const std::function<void(const TMessageBoxRequest&)>& check, bool cancel = false)
    {
        for (const TCommand& command : Commands()) {
            SCOPED_TRACE(command.what);
            TRecordingWaitWindow wait(cancel);
            boxes.ClearLog();
            // A second box would find no answer: the test stops there.
            boxes.Answer(mrCancel);
            command.run();
            EXPECT_EQ(Headless().PendingModalScripts(), 0);
            ASSERT_EQ(boxes.Count(), 1u) << (boxes.Count() > 1 ? boxes.Log()[0].text + " | " + boxes.Log()[1].text
                                                                 : std::string("no box"));
            check(boxes.Last());
            for (const std::string& text : wait.texts)
                EXPECT_NE(text.find(" on COM1"), std::string::npos) << text;
        }
    }

    TSimLink link;
};

TEST_P(OnlineFailureBoxes, APlcThatDoesNotAnswer)
{
    // Nobody serves the far end of the line.
    RunEvery([](const TMessageBoxRequest& box) {
        EXPECT_EQ(box.text.find("COM0"), std::string::npos) << box.text;
        EXPECT_NE(box.text.find("not respond"), std::string::npos) << box.text;
    });
}

TEST_P(OnlineFailureBoxes, APortThatCannotBeOpened)
{
    frame->GetPortNetwork(0)->ClosePort();
    frame->GetPortNetwork(0)->GetCommunicationData().SetDevice(link.Folder().File("no-such-tty"));
    RunEvery([](const TMessageBoxRequest& box) {
        EXPECT_NE(box.text.find("COM1"), std::string::npos) << box.text;
    });
}

TEST_P(OnlineFailureBoxes, TheUserCancelsTheFirstWait)
{
    RunEvery(
        [](const TMessageBoxRequest& box) {
            EXPECT_NE(box.text.find(LinkCancelledText()), std::string::npos) << box.text;
        },
        true);
}

std::string FamilyName(const ::testing::TestParamInfo<int>& info)
{
    return kFamilies[info.param].name;
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, OnlineFailureBoxes, ::testing::Range(0, 4), FamilyName);

} // namespace
