// The Halvic communication status window: its setters' tables, and its lifetime with the PLC.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "support/line_settle.h"
#include "dialogs/online/comm_status.h"
#include "families/norvet/norvet_models.h"
#include "plc/link/plc_network.h"
#include "plc/main_window_services.h"
#include "support/recording_services.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"

namespace {

// Tests the status window without a main window: the fixture makes the PLC itself, attaches it to
// device 0 of the only port, and installs a recording object as the main window's services. That
// object counts the open online dialogs, which is how the tests see a window come and go.
class CommStatusWindow : public ::testing::Test {
protected:
    // The members are built before this body runs, so the PLC and the services already exist here.
    // The device is given a plain pointer; ownership stays with the fixture.
    CommStatusWindow() : link(1)
    {
        Headless().Reset();
        SetMainWindowServices(&services);
        halvic->SetComPort(0);
        link.Network(0).GetDevice(0)->SetPlc(halvic.get());
        link.Network(0).GetDevice(0)->SetDeviceNumber(0);
    }
    // The order matters. The device lets go of the PLC before it is destroyed, the messages that
    // destruction leaves are processed next, and the services are removed last because a closing
    // window still reports to them. A test may already have destroyed the PLC; resetting the empty
    // pointer then does nothing.
    ~CommStatusWindow() override
    {
        link.Network(0).GetDevice(0)->SetPlc(nullptr);
        halvic.reset();
        Application()->ProcessMessages();
        Headless().Reset();
        SetMainWindowServices(nullptr);
    }
    // Casting to a reference throws std::bad_cast if the PLC makes a window of another type, so a
    // test cannot carry on with the wrong one.
    THvcCommStatus& Open() { return dynamic_cast<THvcCommStatus&>(*halvic->CreateCommStatusDialog(nullptr)); }

    TSimLink link;
    TRecordingMainWindowServices services;
    // Held by a smart pointer so that a test can destroy the PLC early and watch what happens to
    // its window.
    std::unique_ptr<CHalvic> halvic = std::make_unique<CHalvic>();
};

TEST_F(CommStatusWindow, EverySetterFollowsItsTable)
{
    THvcCommStatus& w = Open();
    EXPECT_EQ(&Open(), &w) << "a second request focuses the open window";
    // Each case pairs a setter with the label it must change. The lambdas refer to the window by
    // reference, so it has to stay open until the loop ends.
    struct TCase {
        std::function<void(int)> set;
        TStaticText* field;
        int value;
        const char* text;
    } cases[] = {
        {[&](int v) { w.SetCommMode(v); }, w.LblCommMode, 1, "User Communication Mode"},
        {[&](int v) { w.SetCommMode(v); }, w.LblCommMode, 0, "Not User Communication Mode"},
        {[&](int v) { w.SetCommMode(v); }, w.LblCommMode, 2, "UNKNOWN"},
        {[&](int v) { w.SetSpecialMode(v); }, w.LblSpecialMode, 1, "Special Mode (Modem Mode)"},
        {[&](int v) { w.SetSpecialMode(v); }, w.LblSpecialMode, 0, "Not Special Mode"},
        {[&](int v) { w.SetOtherErrors(v); }, w.LblCommError, 1, "Other Errors Exist"},
        {[&](int v) { w.SetOtherErrors(v); }, w.LblCommError, 0, "No Other Errors Exist"},
        {[&](int v) { w.SetReceiveStatus(v); }, w.LblReceiveStatus, 0, "No Valid Receive Instruction"},
        {[&](int v) { w.SetReceiveStatus(v); }, w.LblReceiveStatus, 1, "UNKNOWN"},
        {[&](int v) { w.SetReceiveStatus(v); }, w.LblReceiveStatus, 2, "Receiving Data"},
        {[&](int v) { w.SetReceiveStatus(v); }, w.LblReceiveStatus, 3, "Waiting For Control Signal"},
        {[&](int v) { w.SetTransmitStatus(v); }, w.LblTransmitStatus, 0, "No Valid Transmission Instruction"},
        {[&](int v) { w.SetTransmitStatus(v); }, w.LblTransmitStatus, 2, "Transmitting Data"},
        {[&](int v) { w.SetTransmitStatus(v); }, w.LblTransmitStatus, 3, "UNKNOWN"},
        {[&](int v) { w.SetTransmitStatus(v); }, w.LblTransmitStatus, 4, "Waiting For Control Signal"},
        {[&](int v) { w.SetBaudRate(v); }, w.LblBaudRate, 0, "1200 bps"},
        {[&](int v) { w.SetBaudRate(v); }, w.LblBaudRate, 4, "19200 bps"},
        {[&](int v) { w.SetBaudRate(v); }, w.LblBaudRate, 5, "UNKNOWN"},
        {[&](int v) { w.SetBaudRate(v); }, w.LblBaudRate, -1, "UNKNOWN"},
        {[&](int v) { w.SetDataBits(v); }, w.LblDataBits, 1, "8 bits"},
        {[&](int v) { w.SetParity(v); }, w.LblParityBit, 0, "NONE"},
        {[&](int v) { w.SetParity(v); }, w.LblParityBit, 2, "EVEN"},
        {[&](int v) { w.SetStopBits(v); }, w.LblStopBits, 1, "2 bits"},
        {[&](int v) { w.SetCommSelectSwitch(v); }, w.LblCommSelectSW, 0, "0: Loader Port(L)  Data Link Port(D)"},
        {[&](int v) { w.SetCommSelectSwitch(v); }, w.LblCommSelectSW, 7, "7: Reserved"},
        {[&](int v) { w.SetCommSelectSwitch(v); }, w.LblCommSelectSW, 8, "UNKNOWN"},
        {[&](int v) { w.SetFunctionSelectSwitch(v); }, w.LblFunSelectSW, 0, "0: Base or Master Station"},
        {[&](int v) { w.SetFunctionSelectSwitch(v); }, w.LblFunSelectSW, 7, "7: Expansion Station"},
        {[&](int v) { w.SetFunctionSelectSwitch(v); }, w.LblFunSelectSW, -3, "UNKNOWN"},
        {[&](int v) { w.SetReceiveTimeout(v); }, w.LblTimeOut, 0xFF, "NONE"},
        {[&](int v) { w.SetReceiveTimeout(v); }, w.LblTimeOut, 0x0A, "0100 msec"},
        {[&](int v) { w.SetReceiveTimeout(v); }, w.LblTimeOut, 0x00, "0000 msec"},
    };
    // Cases sharing a label run in sequence, each overwriting the last text. Values outside a
    // table, such as baud rate 5 or -1, give UNKNOWN, and so do gaps inside one: receive status 1
    // and transmit status 3. The timeout counts in steps of 10 msec padded to four digits, so 0x0A
    // is 10 steps and reads 0100 msec, while 0xFF means none.
    for (const TCase& c : cases) {
        c.set(c.value);
        EXPECT_EQ(c.field->Caption(), c.text) << c.field->Name() << " " << c.value;
    }
}

// Covers both ways the window can end: closed by the user, or taken down with its PLC. In each
// case the services' count must return to 0.
TEST_F(CommStatusWindow, ClosingClearsTheOpenerEvenWhenThePortNoLongerFindsIt)
{
    THvcCommStatus& w = Open();
    EXPECT_EQ(services.OnlineDialogCount(), 1);
    // The window was opened while the device had number 0. With number 7 a search by the old
    // number fails, so closing must clear the PLC's pointer without relying on it.
    link.Network(0).GetDevice(0)->SetDeviceNumber(7);   // the port settings changed
    TUserInput::Click(*w.CmdClose);
    // The click alone does not finish the closing; the queued messages must run before the results
    // are checked.
    Application()->ProcessMessages();
    EXPECT_EQ(halvic->GetCommStatusDialog(), nullptr);
    EXPECT_EQ(services.OnlineDialogCount(), 0);

    // The PLC going away first closes its window.
    link.Network(0).GetDevice(0)->SetDeviceNumber(0);
    // The pointer was cleared above, so this makes a new window instead of focusing the old one.
    Open();
    halvic.reset();
    Application()->ProcessMessages();
    EXPECT_EQ(services.OnlineDialogCount(), 0);
}

} // namespace

namespace {

// Follows the data from the simulated PLC over the line into the labels, where the table test
// calls the setters directly. It uses no fixture and so repeats the set-up and the clean-up
// itself.
TEST(CommStatusSim, TheRefreshFillsTheWindowFromTheSimulatedHalvic)
{
    Headless().Reset();
    TSimLink link(1, "", 0.1);
    TNorvetPlcSim sim(link.Far(0));
    sim.Start();
    TRecordingMainWindowServices services;
    // Installed before the window is created, so that its opening is counted.
    SetMainWindowServices(&services);
    auto halvic = std::make_unique<CHalvic>();
    halvic->SetComPort(0);
    link.Network(0).GetDevice(0)->SetPlc(halvic.get());
    link.Network(0).GetDevice(0)->SetDeviceNumber(0);
    // Needed here, unlike in the tests above, because the refresh really exchanges data over the
    // port.
    link.Network(0).OpenPort();
    auto& w = dynamic_cast<THvcCommStatus&>(*halvic->CreateCommStatusDialog(nullptr));
    // One status step is enough to fill all the labels checked below.
    RunStatusStep(*halvic);
    EXPECT_EQ(w.LblCommMode->Caption(), "Not User Communication Mode");
    // The simulated PLC's replies pass through the same tables: baud rate 0 reads 1200 bps and
    // timeout 0x00 reads 0000 msec.
    EXPECT_EQ(w.LblBaudRate->Caption(), "1200 bps");
    EXPECT_EQ(w.LblTimeOut->Caption(), "0000 msec");
    EXPECT_EQ(w.LblCommSelectSW->Caption(), "0: Loader Port(L)  Data Link Port(D)");
    EXPECT_EQ(w.LblSpecialMode->Caption(), "UNKNOWN");   // m1 "1": the modem mode is m2, "2"
    EXPECT_EQ(w.LblFunSelectSW->Caption(), "0: Base or Master Station");
    // The same order as in the fixture's destructor: detach, destroy, process messages, and only
    // then remove the services, which are a local object. The checks above are non-fatal, so a
    // failed one still reaches this clean-up.
    link.Network(0).GetDevice(0)->SetPlc(nullptr);
    halvic.reset();
    Application()->ProcessMessages();
    EXPECT_EQ(services.OnlineDialogCount(), 0);
    SetMainWindowServices(nullptr);
    Headless().Reset();
}

} // namespace
