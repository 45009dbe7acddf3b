// A ladder converted through the document, downloaded from the main window to the simulated
// Norvet PLC on a pty.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "conversion/rung_to_mnemonics.h"
#include "dialogs/online/program_download.h"
#include "editor/ladder_editor.h"
#include "editor/mdi_child.h"
#include "elements/basic/element_factory.h"
#include "elements/rung_element.h"
#include "families/norvet/norvet_models.h"
#include "foundation/rung_parameters.h"
#include "ladder/rung.h"
#include "platform/ui/actions.h"
#include "platform/ui/std_controls.h"
#include "sim/norvet_plc_sim.h"
#include "app_fixture.h"
#include "foundation/frame_status.h"
#include "plc/link/line_worker.h"
#include "support/line_settle.h"
#include "support/line_state.h"
#include "support/ui_recorder.h"
#include "support/settings_file.h"

namespace {

struct TPlaced {
    int coilType;
    std::vector<std::string> operands;
};

// Places the elements into the document's current rung as the editor does: each at the cursor,
// left to right; the output goes next to the right rail, with lines filling the gap.
void PlaceInRung(CLadder& ladder, const std::vector<TPlaced>& elements)
{
    int column = 0;
    for (const TPlaced& placed : elements) {
        ladder.SetCurrentInPos(TWinPoint(column, 0));
        std::unique_ptr<CRungElement> e = MakeRungElement(placed.coilType, TWinPoint(column, 0));
        ASSERT_TRUE(e);
        for (std::size_t n = 0; n < placed.operands.size(); ++n)
            e->SetOperand(static_cast<int>(n), placed.operands[n]);
        column += e->Size().width;
        ASSERT_TRUE(ladder.AddRungElement(std::move(e), false));
    }
}

CByteArray ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return CByteArray(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FrameDownload : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        InstallRungConverter();
    }
    void TearDown() override
    {
        AppTest::TearDown();
        SetRungConverter(nullptr);
    }

    // A Norvet document of three rungs; coil names the first rung's output.
    static std::unique_ptr<CLadder> MakeDocument(const std::string& fileName, const std::string& coil = "Q0000")
    {
        auto parameters = std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini"));
        parameters->SetRprColumn(6);
        parameters->SetRprFixed(true);
        auto ladder = std::make_unique<CLadder>(std::move(parameters));
        ladder->SetFilename(fileName);
        ladder->SetPlc(NewNorvet());
        ladder->InitializeFunctionAreaSettings();
        PlaceInRung(*ladder, {{1001, {"I0000"}}, {1002, {"I0001"}}, {1003, {coil}}});
        ladder->AppendRung();
        ladder->SetCurrentRung(1);
        PlaceInRung(*ladder, {{1001, {"I0002"}}, {1019, {"T000", "50"}}});
        ladder->AppendRung();
        ladder->SetCurrentRung(2);
        PlaceInRung(*ladder, {{1014, {}}});
        ladder->SetCurrentRung(0);
        return ladder;
    }
};

TEST_F(FrameDownload, TheActiveDocumentsConvertedProgramReachesThePlc)
{
    TSimLink link(1, "", 0.1);
    TNorvetPlcSim sim(link.Far(0));
    sim.Start();
    sim.SetRunning(true);
    SetIniFileNameOverride(link.IniFile());
    TMDIFrame& f = Start();
    f.OnlineFileDownloadExecute();   // no active document: no dialog
    EXPECT_TRUE(Recorder().ModalLog().empty());

    TDocumentWindow& window = OpenDocumentWindow(f);
    window.ladder = MakeDocument(link.Folder().File("plant.ldr"));
    ASSERT_TRUE(window.ladder->ConvertLadderToMnemonics(false)) << window.ladder->GetErrorCount();
    const CByteArray code = ReadFile(window.ladder->GetFilenameCode());
    ASSERT_EQ(code.size(), 508u);

    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "ASCII");
        if (!binary) {
            // Needs converting again, its code file gone: the command converts before the dialog.
            ASSERT_EQ(std::remove(window.ladder->GetFilenameCode().c_str()), 0);
            window.ladder->SetNeedsRecompiling(true);
        }
        sim.SetProgram(CByteArray());
        boxes.ClearLog();
        boxes.Answer(mrOk);
        std::string caption, size;
        Headless().ExpectModal("ProgramDownload", [&](TForm& form) {
            auto& d = dynamic_cast<TProgramDownload&>(form);
            caption = d.Caption();
            size = d.LblDownloadProgramSize->Caption();
            TUserInput::Click(binary ? *d.RdoDownloadBinaryMode : *d.RdoDownloadAsciiMode);
            TUserInput::Click(*d.CmdOk);
            if (!d.ModalEnded())
                TUserInput::Click(*d.CmdClose);
        });
        f.Find<TAction>("OnlineFileDownload")->Execute();
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
        EXPECT_EQ(caption, "Norvet Download Program Dialog");
        EXPECT_EQ(size, "00254");
        EXPECT_EQ(ReadFile(window.ladder->GetFilenameCode()), code);
        EXPECT_FALSE(window.ladder->NeedsRecompiling());
        EXPECT_EQ(sim.Program(), code);
        EXPECT_TRUE(sim.Running());
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().heading, "Program Download Succeeded");
    }
    // The program as converted: the rungs' code right behind the function area.
    const CByteArray downloaded = sim.Program();
    ASSERT_GE(downloaded.size(), 32u);
    const CByteArray program(downloaded.begin() + 18, downloaded.begin() + 32);
    EXPECT_EQ(program, (CByteArray {0x80, 0x00, 0x98, 0x01, 0xB1, 0x00, 0x80, 0x02, 0xF7, 0x20, 0x00, 0x32, 0xFF,
                                    0xFF}));
    f.Close();
    FreeFrame();
}

TEST_F(FrameDownload, ADocumentThatDoesNotConvertOpensNoDialog)
{
    TTempFolder documents;
    TMDIFrame& f = Start();
    TDocumentWindow& window = OpenDocumentWindow(f);
    window.ladder = MakeDocument(documents.File("plant.ldr"), "Q9999");
    boxes.Answer(mrOk);
    f.OnlineFileDownloadExecute();
    EXPECT_TRUE(Recorder().ModalLog().empty());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Ladder To Mnemonic Conversion failed: Cannot download program");
    EXPECT_EQ(boxes.Last().caption, "Error");
    EXPECT_FALSE(std::ifstream(window.ladder->GetFilenameCode()).good());
}

TEST_F(FrameDownload, TheLadderWindowConvertsItsOwnDocumentBeforeTheDialog)
{
    // The editor's window converts: it offers its error list, and without errors it clears the
    // document's needs-converting mark as its conversion command does.
    TTempFolder documents;
    InstallLadderEditor();
    WriteIni("Preferences", "Default PLC", "Norvet");
    TMDIFrame& f = Start({}, true);
    auto* child = dynamic_cast<TMDIChild*>(f.GetActiveLadderWindow() ? f.GetActiveLadderWindow()->Form() : nullptr);
    ASSERT_NE(child, nullptr);
    CLadder& ladder = *child->GetLadder();
    ladder.SetFilename(documents.File("plant.ldr"));
    PlaceInRung(ladder, {{1001, {"I0000"}}, {1003, {"Q9999"}}});
    ladder.SetNeedsRecompiling(true);

    boxes.Answer(mrNo).Answer(mrOk);
    f.OnlineFileDownloadExecute();
    EXPECT_TRUE(Recorder().ModalLog().empty());
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Log()[0].text, "Conversion to mnemonics failed. Code file not created.\n\nView errors?");
    EXPECT_EQ(boxes.Log()[0].caption, "Ladder To Mnemonic Conversion");
    EXPECT_EQ(boxes.Log()[1].text, "Ladder To Mnemonic Conversion failed: Cannot download program");
    EXPECT_TRUE(ladder.NeedsRecompiling());
    ladder.SetDirty(false);
}

// What the line says on its way (a transfer that takes a port fitted to its PLC's family tells it
// on the status line) reaches the status line through the window thread, never from the line.
TEST_F(FrameDownload, WhatTheLineSaysOnTheStatusLineComesThroughTheWindowThread)
{
    TMDIFrame& f = Start();
    f.SetStatusText("before");
    TLineGate gate;
    PostLineJob(TLineJobKind::Command, [&gate] {
        SetFrameStatusText("COM1: said on the line");
        gate.Pass();
    });
    gate.WaitUntilReached();
    EXPECT_EQ(f.StatusBar->SimpleText(), "before") << "the line touched the status bar";
    gate.Open();
    SettleLine();
    EXPECT_EQ(f.StatusBar->SimpleText(), "COM1: said on the line");
    f.Close();
    FreeFrame();
}

} // namespace
