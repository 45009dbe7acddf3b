#pragma once
// A running main window with the ladder editor installed and its first, new ladder window for a
// Norvet program (or the default PLC a test names), its settings in a folder of its own; and what
// the tests of the real windows start their own main windows with.
#include <QPoint>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/mdi_frame.h"
#include "conversion/rung_to_mnemonics.h"
#include "editor/ladder_editor.h"
#include "editor/mdi_child.h"
#include "elements/basic/element_factory.h"
#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"
#include "qt_test_fixture.h"
#include "x_server_state.h"
#include "sim/norvet_plc_sim.h"
#include "support/temp_folder.h"
#include "support/application_probe.h"
#include "support/main_window_end.h"
#include "support/settings_file.h"

// The main window as the program starts it with these command-line arguments, shown, 1000 by
// 700, and active; on an X server placed and framed by the window manager, so that what a test
// asks of it next comes after that.
inline TMDIFrame* ShowMainWindow(std::vector<std::string> arguments = {"varnolt"})
{
    TFrameOptions options;
    options.arguments = std::move(arguments);
    options.showSplash = false;
    TMDIFrame* frame = Application()->CreateForm<TMDIFrame>(options);
    frame->SetBounds(0, 0, 1000, 700);
    frame->Show();
    QtTest::Settle();
    frame->FormActivate();
    RwDesktopSettled();
    return frame;
}

// A running Dravon PLC on the simulated line, the default PLC of the settings in `iniFile` (which
// the program reads from now on), and the ladder editor installed.
inline void StartWithRunningDravon(TNorvetPlcSim& sim, const std::string& iniFile)
{
    sim.SetFamily(TSimFamily::kDravon);
    sim.SetRunning(true);
    sim.Start();
    IniWriteString(iniFile, "Preferences", "Default PLC", "Dravon");
    SetIniFileNameOverride(iniFile);
    InstallLadderEditor();
}

// An element of that type with its operands placed at a cell of a rung.
inline void PutElement(CLadder& ladder, int rung, int coilType, TWinPoint at, std::vector<std::string> operands)
{
    std::unique_ptr<CRungElement> e = MakeRungElement(coilType, at);
    ASSERT_TRUE(e) << coilType;
    for (std::size_t i = 0; i < operands.size(); ++i)
        e->SetOperand(static_cast<int>(i), operands[i]);
    ASSERT_TRUE(ladder.SetCurrentRung(static_cast<unsigned short>(rung)));
    ladder.SetCurrentInPos(at);
    ASSERT_TRUE(ladder.AddRungElement(std::move(e), false)) << coilType;
}

class QtLadderWindowTest : public QtTest {
protected:
    void SetUp() override
    {
        SetIniFileNameOverride(folder + "/Varnolt.ini");
        if (!defaultPlc.empty())
            IniWriteString(folder + "/Varnolt.ini", "Preferences", "Default PLC", defaultPlc);
        InstallLadderEditor();
        frame = ShowMainWindow();
        ASSERT_EQ(frame->LadderWindowCount(), 1);
        window = dynamic_cast<TMDIChild*>(frame->LadderWindow(0));
        ASSERT_NE(window, nullptr);
    }

    void TearDown() override
    {
        if (frame) {
            // Whatever a test (or a failed check) left changed is not asked about as the program closes.
            DropUnsavedChanges(*frame);
            CloseAndFreeMainWindow(frame);
        }
        SetLadderWindowMaker({});
        TApplicationProbe::ResetState(*Application());
        SetIniFileNameOverride("");
        QtTest::TearDown();
    }

    // The image point at the middle of a cell of a rung (rung 0 unless named) of this window, or
    // of another program's window.
    QPoint CellPoint(TWinPoint cell, int rungIndex = 0) const { return CellPointIn(window, cell, rungIndex); }
    static QPoint CellPointIn(TMDIChild* program, TWinPoint cell, int rungIndex = 0)
    {
        const CLadder& ladder = *program->GetLadder();
        const CRungParameters& p = *ladder.GetLadderParameters();
        const CRung& rung = *ladder.GetRung(rungIndex);
        const int step = p.GetCoilWidth() + p.GetLineWidth();
        const int x = p.GetColumnStep().x - 1 + p.GetLineWidth() + cell.x * step + step / 2;
        const int y = static_cast<int>(rung.GetStartPixel()) + OffsetToLadderArea(rung) +
                      cell.y * p.GetLadderLineHeight() + p.GetLadderLineHeight() / 2;
        return QPoint(x, y);
    }

    // The settings' default PLC for the first window; empty: the program's own default.
    std::string defaultPlc = "Norvet";
    const TTempFolder temp_;
    const std::string folder = temp_.Path();
    TMDIFrame* frame = nullptr;
    TMDIChild* window = nullptr;
};

// The same, with the program's conversion installed as the program installs it at start-up.
class QtConvertingLadderWindowTest : public QtLadderWindowTest {
protected:
    void SetUp() override
    {
        InstallRungConverter();
        QtLadderWindowTest::SetUp();
    }
    void TearDown() override
    {
        QtLadderWindowTest::TearDown();
        SetRungConverter(nullptr);
    }
};
