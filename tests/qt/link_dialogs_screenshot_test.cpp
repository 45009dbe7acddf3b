// The communication settings, error counters, link map, force editor and download-during-run
// dialogs, shown by the Qt backend and kept as pictures.
#include <set>

#include "support/line_settle.h"
#include "dialogs/online/comm_error.h"
#include "dialogs/online/comm_settings.h"
#include "dialogs/online/force_editor.h"
#include "dialogs/online/link_map.h"
#include "dialogs/online/online_frame.h"
#include "dialogs/online/program_part_write.h"
#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_models.h"
#include "families/tesrin/tesrin.h"
#include "platform/ui/std_controls.h"
#include "plc/link/plc_network.h"
#include "plc/main_window_services.h"
#include "qt_test_fixture.h"
#include "sim/sim_link.h"
#include "support/network_services.h"

namespace {

using QtLinkDialogs = QtTest;

// A PLC with fixed answers, so the link map and the force editor have something to show without a
// real device.
class CShownJorvan : public CJorvanC {
public:
    // Answers 1 for devices 3 and 17 and 0 for the rest; the caption "017" expected of the link
    // map below rests on this.
    int SelectDevice(int device) override { return device == 3 || device == 17 ? 1 : 0; }
    // Each call gets the point last returned and gives the one after it, so a caller walks the
    // list by passing back what it received. At the end found is false, the result is 0, and state
    // and point are left as they were.
    int FindNextForcedPoint(char letter, int number, int& state, std::string& point, bool& found, int) override
    {
        static const std::pair<const char*, int> kForced[] = {{"I160", 1}, {"Q5", 0}, {"M320", 1}};
        const int index = letter == 'I' && number == 0 ? 0 : letter == 'I' ? 1 : letter == 'Q' ? 2 : 3;
        found = index < 3;
        if (found) {
            point = kForced[index].first;
            state = kForced[index].second;
        }
        return found ? 1 : 0;
    }
};

// Stands in for the main window: the dialogs reach the PLC and the port settings through it, and
// plc decides whether a ladder window counts as active.
class TShownFrame : public IOnlineFrame {
public:
    bool HasActiveLadderWindow() override { return plc != nullptr; }
    CPlc* ActiveLadderPlc() override { return plc; }
    bool IsPlcMonitored(const CPlc&) override { return false; }
    std::string GetComPortSetting() override { return "COM1"; }
    int GetDeviceNumberSetting() override { return 0; }
    std::unique_ptr<CPlc> CreateDefaultPlc() override { return std::make_unique<CNorvet>(); }
    void SetMonitoring(int, bool) override {}
    void ClearPortErrorDialog(int port) override { GetPortNetwork(port)->SetErrorDialog(nullptr); }
    void RunCommunicationSettings() override {}
    CPlc* plc = nullptr;
};

TEST_F(QtLinkDialogs, ShowsTheCommunicationAndForceDialogs)
{
    TSimLink link(1);
    TNetworkMainWindowServices services;
    SetMainWindowServices(&services);
    CShownJorvan jorvan;
    services.RegisterNetworkPlc(0, 1, &jorvan);
    TShownFrame frame;
    frame.plc = &jorvan;

    TOwned<TCommParamSettings> settings(new TCommParamSettings(nullptr, frame));
    settings->LoadSettings();
    settings->Show();
    Settle();
    ASSERT_NE(Window(settings.get()), nullptr);
    SaveScreenshot(Window(settings.get()), "TCommParamSettings", "dialogs");
    settings->Hide();

    // Slot 14 comes twice, so its counter is raised once more than the others.
    for (unsigned char slot : {3, 14, 14, 19, 22, 8})
        link.Network(0).IncrementErrorCount(slot);
    TOwned<TCommunicationErrorDialog> errors(OpenCommunicationErrorDialog(nullptr, frame, 0, &jorvan));
    errors->UpdateCounters();
    Settle();
    SaveScreenshot(Window(errors.get()), "TCommunicationErrorDialog", "dialogs");
    errors->Hide();

    TOwned<TLinkMap> map(new TLinkMap(nullptr, frame));
    map->Initialize();
    map->Show();
    link.Network(0).GetCommunicationData().SetNetworkType(1);   // a map polls a 1:N line only
    map->CmdStartClick();
    // The timer's handler is called by hand, and the line settles after each tick so that one poll
    // is done before the next begins. The ticks must be enough to get to device 17.
    for (int tick = 0; tick < 32; ++tick) {
        map->TimLinkMapTimer();
        SettleLine();
    }
    Settle();
    EXPECT_EQ(map->LblLinkMap[17]->Caption(), "017");
    SaveScreenshot(Window(map.get()), "TLinkMap", "dialogs");
    map->Hide();

    // The force editor acts on the PLC reached where it is registered: device 1 of the 1:N line.
    jorvan.SetDeviceNumber(1);
    TOwned<TForceEditor> force(new TForceEditor(nullptr));
    force->ShowForDevice(0, 1);
    SettleLine();
    Settle();
    // I160 is what the PLC above answers to a search from I 0.
    EXPECT_EQ(force->GetOperandEdit(1)->Text(), "I160");
    SaveScreenshot(Window(force.get()), "TForceEditor", "dialogs");
    force->Hide();

    TOwned<TForceRelease> release(new TForceRelease(nullptr));
    release->FillDevices();
    release->Show();
    Settle();
    SaveScreenshot(Window(release.get()), "TForceRelease", "dialogs");
    release->Hide();

    // Declared before the dialog that points to it, so it is destroyed after it.
    CTesrin lumivex;
    TOwned<TProgramPartWrite> part(new TProgramPartWrite(nullptr, frame));
    part->plc = &lumivex;
    part->LblDownloadProgramSize->SetCaption("24");
    part->Show();
    Settle();
    SaveScreenshot(Window(part.get()), "TProgramPartWrite", "dialogs");
    part->Hide();

    // The services are a local of this test, so the global pointer is cleared before they go.
    SetMainWindowServices(nullptr);
}

} // namespace
