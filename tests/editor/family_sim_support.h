#pragma once
// A ladder window of a family's model on a line to the simulated PLC that serves it (the Kvx
// simulator for the Kvx models, the Norvet-series simulator for the others), holding a small
// program of the model's own spelling; and the PLC selection answered with a model.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "edit_test_support.h"
#include "ladder/ladder.h"
#include "platform/system/ini_file.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "dialogs/online/plc_selection.h"
#include "plc/plc.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/settings_file.h"
#include "support/temp_folder.h"

namespace editor_test {

// The next PLC selection answered with `model` chosen in its list.
inline void ExpectPlcSelectionOf(const std::string& model)
{
    Headless().ExpectModal("PlcSelection", [model](TForm& form) {
        auto& d = dynamic_cast<TPlcSelection&>(form);
        int at = -1;
        for (int i = 0; i < d.LstPLCSelection->Items().Count(); ++i)
            if (d.LstPLCSelection->Items()[i] == model)
                at = i;
        ASSERT_GE(at, 0) << model;
        TUserInput::Select(*d.LstPLCSelection, at);
        TUserInput::Click(*d.CmdOK);
    });
}

class FamilySimTest : public EditorTest {
protected:
    FamilySimTest() : link(1, "", 0.1) {}

    void TearDown() override
    {
        StopSim();
        EditorTest::TearDown();
    }

    // The settings name `model` the default PLC, the line's simulator starts, and the program's
    // first window holds MakeProgram's program as "plant.ldr", the cursor on its first cell.
    void StartWindowOnSim(const std::string& model, bool kvxLine, TSimFamily family)
    {
        ASSERT_TRUE(IniWriteString(link.IniFile(), "Preferences", "Default PLC", model));
        SetIniFileNameOverride(link.IniFile());
        StartSim(kvxLine, family);
        Start({}, true);
        TMDIChild& w = *Child(0);
        if (norvet)
            norvet->SetFamily(family, w.GetLadder()->GetPlc()->GetPLCExtensionType());
        MakeProgram(*w.GetLadder(), 0);
        w.GetLadder()->SetFilename(folder.File("plant.ldr"));
        w.GetLadder()->RecalculateRungStartPixels();
        w.SetCursorPosition(0, true, TWinPoint(0, 0));
    }

    void StartSim(bool kvxLine, TSimFamily family)
    {
        StopSim();
        if (kvxLine) {
            kvx = std::make_unique<TKvxPlcSim>(link.Far(0));
            kvx->Start();
        } else {
            norvet = std::make_unique<TNorvetPlcSim>(link.Far(0));
            norvet->SetFamily(family);
            norvet->Start();
        }
    }
    void StopSim()
    {
        if (kvx)
            kvx->Stop();
        if (norvet)
            norvet->Stop();
        kvx.reset();
        norvet.reset();
    }

    CByteArray PlcProgram() const { return kvx ? kvx->Program() : norvet->Program(); }
    void SetPlcProgram(const CByteArray& image)
    {
        if (kvx)
            kvx->SetProgram(image);
        else
            norvet->SetProgram(image);
    }

    // A contact and an output in the model's own spelling (`step` tells two programs apart), END.
    static void MakeProgram(CLadder& ladder, int step)
    {
        const bool lumivex = ladder.GetPlc()->GetPlcName() == "Lumivex";
        const std::string in = (lumivex ? "I" : "I000") + std::to_string(step);
        const std::string out = (lumivex ? "Q" : "Q000") + std::to_string(step);
        ladder.AppendRung();
        FillRung(ladder, 0, {{1001, {in}}, {1003, {out}}});
        FillRung(ladder, 1, {{1014, {}}});
    }

    TSimLink link;
    TTempFolder scratch;
    std::unique_ptr<TNorvetPlcSim> norvet;
    std::unique_ptr<TKvxPlcSim> kvx;
};

} // namespace editor_test
