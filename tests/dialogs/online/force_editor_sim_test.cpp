// The force editor against a real JorvanC on a pty, the simulated JorvanC behind it with its table
// of forced points and the line time of 9600 baud: the list is read back from the PLC after every
// change the user makes.
#include <gtest/gtest.h>

#include "support/line_settle.h"
#include "dialogs/online/force_editor.h"
#include "families/kvx/kvx_models.h"
#include "plc/link/comm_errors.h"
#include "plc/link/plc_network.h"
#include "plc/main_window_services.h"
#include "platform/system/message_box.h"
#include "platform/system/modal_result.h"
#include "platform/ui/component.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "sim/kvx_plc_sim.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"
#include "support/network_services.h"

namespace {

// The parameter is the baud rate given to the simulator; each test builds its own link, simulator
// and PLC.
class ForceEditorSim : public ::testing::TestWithParam<int> {
protected:
    ForceEditorSim() : link(1, "", 0.05), sim(link.Far(0))
    {
        Headless().Reset();
        SetMainWindowServices(&services);
        plc.SetComPort(0);
        // Port 0 and device 0 must match SetComPort above and ShowForDevice in Open(), since the
        // editor looks its PLC up by them.
        services.RegisterNetworkPlc(0, 0, &plc);
        sim.SetLineRate(GetParam());
        sim.Start();
    }
    ~ForceEditorSim() override
    {
        // The editor goes first, while the PLC and the services it uses are still in place; left
        // to member destruction, it would outlive the reset of the services pointer below.
        editor.reset();
        sim.Stop();
        link.Network(0).ClosePort();
        Headless().Reset();
        SetMainWindowServices(nullptr);
    }
    TForceEditor& Open()
    {
        editor.reset(new TForceEditor(nullptr));
        editor->ShowForDevice(0, 0);
        SettleLine();
        return *editor;
    }
    // Blank rows are skipped, so an index in the result is not a row number. State item 0 reads
    // ON, 1 OFF, and an operand with no state chosen stands alone.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        // Rows count from 1.
        for (int row = 1; row <= TForceEditor::kRows; ++row) {
            const int choice = editor->GetStateGroup(row)->ItemIndex();
            if (!editor->GetOperandEdit(row)->Text().empty() || choice >= 0)
                rows.push_back(editor->GetOperandEdit(row)->Text() + (choice == 0 ? " ON" : choice == 1 ? " OFF" : ""));
        }
        return rows;
    }

    TNetworkMainWindowServices services;
    // Declared before sim, whose constructor takes the link's far end: members are built in this
    // order.
    TSimLink link;
    TKvxPlcSim sim;
    CJorvanC plc;
    TScriptedMessageBoxes boxes;
    TOwned<TForceEditor> editor;
};

TEST_P(ForceEditorSim, TheEditorForcesAndReleasesOnThePlc)
{
    // The table holds plain bit numbers, while an operand's last digit is a bit from 0 to 7: I17
    // is 1 * 8 + 7 = 15.
    sim.SetForced('X', 15, true);   // I17
    sim.SetForced('Y', 5, false);   // Q5
    TForceEditor& e = Open();
    EXPECT_EQ(Rows(), (std::vector<std::string> {"I17 ON", "Q5 OFF"}));

    TUserInput::Retype(*e.GetOperandEdit(3), "M317");
    // Choosing the state sends the force, so the operand has to be typed first.
    TUserInput::Select(*e.GetStateGroup(3), 0);
    // Stops the test here on a wrong count, as entry [2] is read next.
    ASSERT_EQ(sim.Forced().size(), 3u);
    EXPECT_EQ(sim.Forced()[2].area, 'M');
    // M317 is 31 * 8 + 7 = 255.
    EXPECT_EQ(sim.Forced()[2].address, 0xFF);
    EXPECT_EQ(Rows(), (std::vector<std::string> {"I17 ON", "Q5 OFF", "M317 ON"}));

    // Q5 forced ON instead of OFF: the PLC keeps one entry for it.
    TUserInput::Retype(*e.GetOperandEdit(2), "Q5");
    TUserInput::Select(*e.GetStateGroup(2), 0);
    EXPECT_EQ(Rows(), (std::vector<std::string> {"I17 ON", "Q5 ON", "M317 ON"}));

    // Queued before the click, which brings up the confirmation.
    boxes.Answer(mrYes);
    TUserInput::Click(*e.CmdAllRelease);
    EXPECT_TRUE(sim.Forced().empty());
    EXPECT_TRUE(Rows().empty());
    // Correct rows alone would not reveal a communication error counted along the way.
    EXPECT_FALSE(link.Network(0).GetErrorCount(static_cast<unsigned char>(csAllErrors)));
}

INSTANTIATE_TEST_SUITE_P(LineRates, ForceEditorSim, ::testing::Values(9600, 19200));

} // namespace
