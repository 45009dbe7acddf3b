// While monitoring, "s" and "r" and the monitor popup's Set and Reset write the bit under the
// cursor to a simulated Norvet PLC on a pseudo-terminal; a write the PLC does not take is said.
// Help on an element opens the family's help at its context.
#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "foundation/frame_status.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/menus.h"
#include "platform/ui/user_input.h"
#include "plc/link/plc_network.h"
#include "plc/plc.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/ui_recorder.h"
#include "support/settings_file.h"
#include "support/editor_probe.h"

using namespace editor_test;

namespace {

int ErrorCount(CPlcNetwork& network)
{
    int total = 0;
    for (int count : network.SnapshotErrorCounts())
        total += count;
    return total;
}

class MonitorKeys : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        SetIniFileNameOverride(link.IniFile());
        ASSERT_TRUE(IniWriteString(link.IniFile(), "Preferences", "Default PLC", "Norvet"));
        Start({}, true);
        BuildPlant(W(), folder.File("plant.ldr"));
        sim.Start();
    }
    TMDIChild& W() { return *Child(0); }
    CLadder& L() { return *W().GetLadder(); }
    void RightClickAndChoose(int rung, TWinPoint cell, const std::string& item)
    {
        W().SetCursorPosition(rung, true, cell);
        const TWinPoint at = CellPoint(W(), rung, cell);
        TUserInput::RightClick(*W().ImgLadder, at.x, at.y);
        TUserInput::MenuClick(*W().MenuItem(item));
    }

    TSimLink link{1, "", 0.1};
    TNorvetPlcSim sim{link.Far(0)};
};

TEST_F(MonitorKeys, SAndRAndTheMonitorPopupWriteTheBitUnderTheCursor)
{
    // The port monitors as Online > Monitor leaves it, the program's PLC registered there (the
    // monitor display itself is not needed).
    frame->RegisterNetworkPlc(W().GetPlc()->GetComPort(), static_cast<unsigned char>(W().GetPlc()->GetDeviceNumber()),
                              W().GetPlc());
    frame->SetMonitoring(W().GetPlc()->GetComPort(), true);
    W().SetCursorPosition(1, true, TWinPoint(0, 0));   // the contact M0000
    TUserInput::Char(W(), 's');
    EXPECT_TRUE(sim.Bit('M', 0));
    TUserInput::Char(W(), 'r');
    EXPECT_FALSE(sim.Bit('M', 0));

    RightClickAndChoose(1, TWinPoint(0, 2), "PopupMonitorSet");   // the contact M0001
    EXPECT_EQ(Recorder().PopupLog().back().first, "PopMonitorMenu");
    EXPECT_TRUE(sim.Bit('M', 1));
    RightClickAndChoose(1, TWinPoint(0, 2), "PopupMonitorReset");
    EXPECT_FALSE(sim.Bit('M', 1));

    // "+" and the line keys edit nothing while monitoring; neither Down nor Right grows the last
    // rung.
    TUserInput::Char(W(), '+');
    W().SetCursorPosition(0, true, TWinPoint(2, 1));
    TUserInput::Key(W(), VK_RIGHT, ssShift);
    EXPECT_EQ(ElementAt(L(), 0, TWinPoint(2, 1)), nullptr);
    EXPECT_EQ(L().GetCurrentInPos(), TWinPoint(3, 1));
    W().SetCursorPosition(0, true, TWinPoint(3, 0));
    TUserInput::Key(W(), VK_LEFT, ssCtrl);
    EXPECT_NE(ElementAt(L(), 0, TWinPoint(2, 0)), nullptr);
    W().SetCursorPosition(2, true, TWinPoint(0, 0));
    TUserInput::Key(W(), VK_DOWN);
    EXPECT_EQ(L().GetRung(2)->GetLadderLines(), 1);
    const TWinPoint lastCell(L().GetRung(2)->GetLadderColumns() - 1, 0);
    W().SetCursorPosition(2, true, lastCell);
    TUserInput::Key(W(), VK_RIGHT);
    EXPECT_EQ(L().GetRung(2)->GetLadderLines(), 1);
    EXPECT_EQ(L().GetCurrentRungIndex(), 2);
    EXPECT_EQ(L().GetCurrentInPos(), lastCell);
    W().SetCursorPosition(1, true, TWinPoint(0, 2));
    EXPECT_EQ(ElementAt(L(), 1, TWinPoint(0, 2))->GetOperand(0), "M0001");
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 0);
    EXPECT_FALSE(L().IsDirty());

    // A silent PLC: the write is reported and counted, not passed over.
    sim.Stop();
    const int errors = ErrorCount(*frame->GetPortNetwork(0));
    TUserInput::Char(W(), 's');
    EXPECT_EQ(frame->StatusBar->SimpleText(), FormatText(LoadResString(328), "M0001"));
    EXPECT_GT(ErrorCount(*frame->GetPortNetwork(0)), errors);
}

TEST_F(MonitorKeys, HelpOpensTheFamilysHelpAtTheElementOrItsContents)
{
    CPlc& plc = *W().GetPlc();
    RightClickAndChoose(0, TWinPoint(1, 0), "PopupNorvetHelp");
    ASSERT_FALSE(Recorder().HelpLog().empty());
    EXPECT_EQ(Recorder().HelpLog().back().command, THelpCommand::Context);
    EXPECT_EQ(Recorder().HelpLog().back().file, plc.HelpFileName());
    EXPECT_EQ(Recorder().HelpLog().back().context, ElementAt(L(), 0, TWinPoint(1, 0))->GetHelpId());

    RightClickAndChoose(0, TWinPoint(4, 1), "PopupNorvetHelp");   // an empty cell
    EXPECT_EQ(Recorder().HelpLog().back().command, THelpCommand::Contents);
    EXPECT_EQ(Recorder().HelpLog().back().file, plc.HelpFileName());

    // An instruction of another family in the rung (as a foreign file may hold one).
    const std::size_t helps = Recorder().HelpLog().size();
    std::unique_ptr<CRungElement> exchange = MakeRungElement(1101, TWinPoint(2, 1));   // XCHG
    ASSERT_NE(exchange, nullptr);
    ASSERT_FALSE(plc.IsValidInstructionCode(1101));
    ASSERT_TRUE(L().GetRung(0)->AddRungElement(std::move(exchange)));
    W().SetCursorPosition(0, true, TWinPoint(2, 1));
    boxes.Answer(mrOk);
    W().PopupHelpOnRungElementExecute();
    EXPECT_EQ(Recorder().HelpLog().size(), helps);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, LoadResString(213));
    EXPECT_EQ(boxes.Last().caption, LoadResString(117));
}

} // namespace
