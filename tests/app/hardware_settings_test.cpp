// PLC Selection's "Configure" for a Norvet, Halvic, Lumivex and Pellic, as the user works it: the
// hardware dialogs open on the PLC's units, model or module, OK stores them, Cancel and a PLC
// Selection cancelled afterwards leave them, and a saved document opens with them again.
#include <string>

#include "families/plc_factory.h"
#include "app/ladder_window.h"
#include "app/plc_selection.h"
#include "dialogs/config/hardware_settings.h"
#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_models.h"
#include "families/tesrin/tesrin.h"
#include "ladder/ladder.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "plc/plc.h"
#include "support/temp_folder.h"
#include "app_fixture.h"
#include "support/ui_recorder.h"
#include "support/app_probe.h"

namespace {

// Each test makes a window with NewLadder, then plays PLC Selection and the hardware dialog inside
// it through Configure, and afterwards reads the PLC to see what was kept.
class HardwareSettings : public AppTest {
protected:
    // Starts the main window on the first call and reuses it later, so one test can open several
    // documents. The new window is the last in the frame's list, and it is activated because
    // Configure names no window and works through the frame's command.
    ILadderWindow& NewLadder(const std::string& plcName)
    {
        TMDIFrame& f = frame ? *frame : Start();
        f.FileNewExecute();
        ILadderWindow* window = f.LadderWindow(f.LadderWindowCount() - 1);
        window->SetPlc(CreatePlcByName(plcName));
        TUserInput::Activate(*window->Form());
        return *window;
    }

    // PLC Selection with the script choosing; Configure's dialog answered by `configure`.
    template <class Dialog>
    void Configure(const char* form, const std::string& choose, const std::function<void(Dialog&)>& configure,
                   bool confirmSelection)
    {
        // Both dialogs are modal, so their answers are queued as scripts before the command runs.
        // The outer script queues the inner one just before the click that opens the hardware
        // dialog.
        Headless().ExpectModal("PlcHardWareDialog", [&](TForm& f) {
            auto& dialog = static_cast<TPlcHardWareDialog&>(f);
            // An empty name leaves the document's own PLC selected.
            if (!choose.empty()) {
                const int index = dialog.lstPLCSelection->Items().IndexOf(choose);
                ASSERT_GE(index, 0);
                TUserInput::Select(*dialog.lstPLCSelection, index);
            }
            Headless().ExpectModal(form, [&](TForm& d) { configure(dynamic_cast<Dialog&>(d)); });
            TUserInput::Click(*dialog.cmdConfigurePLC);
            // Runs once the hardware dialog has closed, so a test can accept the units there and
            // still cancel the selection around it.
            TUserInput::Click(confirmSelection ? *dialog.cmdOK : *dialog.cmdCancel);
        });
        frame->SetHardwareExecute();
        // A script still waiting means its dialog never opened, and then the test's callback would
        // not have run at all.
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
    }

    // Serves Halvic documents too, which share the series class. On a PLC outside the series the
    // reference cast throws.
    static CNorvetSeriesPlc& Norvet(ILadderWindow& w) { return dynamic_cast<CNorvetSeriesPlc&>(*w.GetPlc()); }

    TTempFolder files;
};

// The group must have an item chosen, since its index goes straight into the list.
std::string Chosen(const TRadioGroup* group) { return group->Items()[group->ItemIndex()]; }

TEST_F(HardwareSettings, NorvetUnitsOpenFromThePlcAndOkStoresThem)
{
    ILadderWindow& window = NewLadder("Norvet");
    std::string caption, master, extension;
    Recorder().ClearHelpAndViewerLogs();
    Configure<TNvtHardwareSettings>("NvtHardwareSettings", "", [&](TNvtHardwareSettings& d) {
        caption = d.Caption();
        master = Chosen(d.RgpNvtMaster);
        extension = Chosen(d.RgpNvtExtension);
        TUserInput::Click(*d.CmdHelp);
        // Picks the first item of each group. The stored numbers don't start at 0: the first base
        // unit is stored as 2 and the first expansion as 1, as checked below.
        TUserInput::Select(*d.RgpNvtMaster, 0);
        TUserInput::Select(*d.RgpNvtExtension, 0);
        TUserInput::Click(*d.CmdOK);
    }, true);
    EXPECT_EQ(caption, "Norvet Configuration");
    EXPECT_EQ(master, "14/10");   // a new Norvet-series object holds 4 and 4
    EXPECT_EQ(extension, "14/10");
    EXPECT_EQ(Norvet(window).GetPLCMasterType(), 2);
    EXPECT_EQ(Norvet(window).GetPLCExtensionType(), 1);
    ASSERT_EQ(Recorder().HelpLog().size(), 1u);
    EXPECT_EQ(Recorder().HelpLog()[0].file, window.GetPlc()->HelpFileName());
    EXPECT_EQ(Recorder().HelpLog()[0].context, 110);

    // Cancel in the dialog changes nothing; an expansion byte of 0 opens as 14/10 and stores 4.
    Norvet(window).SetPLCExtensionType(0);
    // PLC Selection itself is confirmed here, so only the dialog's own Cancel can keep the second
    // base unit out.
    Configure<TNvtHardwareSettings>("NvtHardwareSettings", "", [&](TNvtHardwareSettings& d) {
        extension = Chosen(d.RgpNvtExtension);
        TUserInput::Select(*d.RgpNvtMaster, 1);
        TUserInput::Click(*d.CmdCancel);
    }, true);
    EXPECT_EQ(extension, "14/10");
    EXPECT_EQ(Norvet(window).GetPLCMasterType(), 2);
    // OK without touching anything stores what the dialog shows, so the 0 set above becomes 4.
    Configure<TNvtHardwareSettings>("NvtHardwareSettings", "",
                                    [&](TNvtHardwareSettings& d) { TUserInput::Click(*d.CmdOK); }, true);
    EXPECT_EQ(Norvet(window).GetPLCExtensionType(), 4);

    // PLC Selection cancelled after Configure's OK puts the units back.
    Configure<TNvtHardwareSettings>("NvtHardwareSettings", "", [&](TNvtHardwareSettings& d) {
        // These choices differ from the units held, 2 and 4, so the checks below would notice if
        // the cancelled selection let either one through.
        TUserInput::Select(*d.RgpNvtMaster, 2);
        TUserInput::Select(*d.RgpNvtExtension, 2);
        TUserInput::Click(*d.CmdOK);
    }, false);
    EXPECT_EQ(Norvet(window).GetPLCMasterType(), 2);
    EXPECT_EQ(Norvet(window).GetPLCExtensionType(), 4);
}

TEST_F(HardwareSettings, HalvicOffersTwoBaseUnits)
{
    ILadderWindow& window = NewLadder("Halvic");
    // 6 is the first of the Halvic's two base units, shown as "9/7"; the second is stored as 7.
    // Pressing OK without a choice has to leave the 6 alone.
    Norvet(window).SetPLCMasterType(6);
    int count = 0;
    std::string master, caption;
    Configure<TNvtHardwareSettings>("NvtHardwareSettings", "", [&](TNvtHardwareSettings& d) {
        caption = d.Caption();
        count = d.RgpNvtMaster->Items().Count();
        master = Chosen(d.RgpNvtMaster);
        TUserInput::Click(*d.CmdOK);
    }, true);
    EXPECT_EQ(caption, "Halvic Configuration");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(master, "9/7");
    EXPECT_EQ(Norvet(window).GetPLCMasterType(), 6);
    Configure<TNvtHardwareSettings>("NvtHardwareSettings", "", [&](TNvtHardwareSettings& d) {
        TUserInput::Select(*d.RgpNvtMaster, 1);
        TUserInput::Click(*d.CmdOK);
    }, true);
    EXPECT_EQ(Norvet(window).GetPLCMasterType(), 7);
}

TEST_F(HardwareSettings, LumivexModelChosenAndConfirmedWritesTheModelByte)
{
    ILadderWindow& window = NewLadder("Lumivex");
    // Type 20 is the model the dialog opens with as the 40-point one; the relay choice clicked
    // below turns it into 22.
    window.GetPlc()->SetPLCExtensionType(20);
    CByteArray& area = *window.GetFunctionArea();
    // Any values other than 0xFF will do: the change of model has to overwrite both bytes, and the
    // checks below look for 0xFF.
    area[6] = 0x12;
    area[7] = 0x34;
    bool forty = false;
    Recorder().ClearHelpAndViewerLogs();
    boxes.Answer(mrYes);   // the change of model confirmed
    Configure<TTesrinHardwareSettings>("TesrinHardwareSettings", "", [&](TTesrinHardwareSettings& d) {
        forty = d.Chk40PtType->Checked();
        TUserInput::Click(*d.CmdHelp);
        TUserInput::Click(*d.Chk20PtTypeRy);
        TUserInput::Click(*d.CmdOK);
    }, true);
    EXPECT_TRUE(forty);
    EXPECT_EQ(window.GetPlc()->GetPLCExtensionType(), 22);
    // The model is kept twice, in the PLC and in byte 2 of the function area, and the two must
    // agree.
    EXPECT_EQ((*window.GetFunctionArea())[2], 22);
    EXPECT_EQ((*window.GetFunctionArea())[6], 0xFF);
    EXPECT_EQ((*window.GetFunctionArea())[7], 0xFF);
    ASSERT_EQ(Recorder().HelpLog().size(), 1u);
    EXPECT_EQ(Recorder().HelpLog()[0].context, 110);

    // Cancel in the dialog, then PLC Selection cancelled after OK: the model stays.
    Configure<TTesrinHardwareSettings>("TesrinHardwareSettings", "", [&](TTesrinHardwareSettings& d) {
        TUserInput::Click(*d.Chk10PtType);
        TUserInput::Click(*d.CmdCancel);
    }, true);
    EXPECT_EQ(window.GetPlc()->GetPLCExtensionType(), 22);
    Configure<TTesrinHardwareSettings>("TesrinHardwareSettings", "", [&](TTesrinHardwareSettings& d) {
        TUserInput::Click(*d.Chk10PtType);
        TUserInput::Click(*d.CmdOK);
    }, false);
    EXPECT_EQ(window.GetPlc()->GetPLCExtensionType(), 22);
}

TEST_F(HardwareSettings, PellicModuleOfTheDocumentAndOfANewPellic)
{
    ILadderWindow& window = NewLadder("Pellic");
    // This reference is used through three rounds of Configure, so it relies on the document
    // keeping the same PLC object as long as no other PLC is chosen.
    auto& pellic = dynamic_cast<CPellic&>(*window.GetPlc());
    bool serial = false;
    Configure<TPlkHardwareSettings>("PlkHardwareSettings", "", [&](TPlkHardwareSettings& d) {
        serial = d.RdoExtensionSerial->Checked();
        TUserInput::Click(*d.CmdOK);
    }, true);
    EXPECT_TRUE(serial);
    // The dialog opened with the serial module checked and OK stored 6, so 6 stands for that
    // button.
    EXPECT_EQ(pellic.GetExpansionModule(), 6);
    Configure<TPlkHardwareSettings>("PlkHardwareSettings", "", [&](TPlkHardwareSettings& d) {
        TUserInput::Click(*d.RdoAnalogTimer);
        TUserInput::Click(*d.CmdOK);
    }, false);
    EXPECT_EQ(pellic.GetExpansionModule(), 6);   // PLC Selection cancelled
    // The other way round from the step before: the dialog is cancelled and PLC Selection
    // confirmed.
    Configure<TPlkHardwareSettings>("PlkHardwareSettings", "", [&](TPlkHardwareSettings& d) {
        TUserInput::Click(*d.RdoAnalogTimer);
        TUserInput::Click(*d.CmdCancel);
    }, true);
    EXPECT_EQ(pellic.GetExpansionModule(), 6);

    // A Norvet document switched to a new Pellic: the dialog edits that Pellic.
    ILadderWindow& other = NewLadder("Norvet");
    boxes.Answer(mrYes);
    // Still true from the first document, so it is cleared to make the second check prove
    // something.
    serial = false;
    Configure<TPlkHardwareSettings>("PlkHardwareSettings", "Pellic", [&](TPlkHardwareSettings& d) {
        serial = d.RdoExtensionSerial->Checked();
        TUserInput::Click(*d.RdoExpansion2);
        TUserInput::Click(*d.CmdOK);
    }, true);
    EXPECT_TRUE(serial);
    // Fetched again, because the document's Norvet has been replaced by the Pellic chosen in the
    // list.
    auto* chosen = dynamic_cast<CPellic*>(other.GetPlc());
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->GetExpansionModule(), 5);
}

TEST_F(HardwareSettings, SavedDocumentsOpenWithTheirUnitsAndModule)
{
    // set prepares the PLC of the document to be saved; check looks at the PLC of a second
    // document that has read the file.
    struct TCase {
        const char* plc;
        std::function<void(CPlc&)> set;
        std::function<void(CPlc&)> check;
    };
    const TCase cases[] = {
        {"Norvet",
         [](CPlc& plc) {
             auto& n = dynamic_cast<CNorvetSeriesPlc&>(plc);
             n.SetPLCMasterType(3);
             n.SetPLCExtensionType(2);
             // The file carries these bytes, so they are filled in along with the PLC's own
             // values: base unit first, then expansion.
             plc.GetHardwareSettingsData()->assign({3, 2});
         },
         [](CPlc& plc) {
             EXPECT_EQ(dynamic_cast<CNorvetSeriesPlc&>(plc).GetPLCMasterType(), 3);
             EXPECT_EQ(plc.GetPLCExtensionType(), 2);
         }},
        {"Norvet", [](CPlc&) {},   // a file without the bytes keeps the defaults
         [](CPlc& plc) {
             // With nothing set before saving, the second document must still hold 4 and 4, the
             // values a new Norvet starts with.
             EXPECT_EQ(dynamic_cast<CNorvetSeriesPlc&>(plc).GetPLCMasterType(), 4);
             EXPECT_EQ(plc.GetPLCExtensionType(), 4);
         }},
        {"Pellic",
         [](CPlc& plc) {
             dynamic_cast<CPellic&>(plc).SetExpansionModule(7);
             plc.GetHardwareSettingsData()->assign({7});
         },
         [](CPlc& plc) { EXPECT_EQ(dynamic_cast<CPellic&>(plc).GetExpansionModule(), 7); }},
    };
    // Every case writes the same file name and reads it back within its own pass, so the cases
    // don't depend on their order.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.plc);
        CLadder doc;
        doc.SetPlc(CreatePlcByName(c.plc));
        doc.InitializeFunctionAreaSettings();
        c.set(*doc.GetPlc());
        doc.SetFilename(files.File("units.LDR"));
        ASSERT_TRUE(doc.WriteLadderFile());
        CLadder back;
        // The reading document gets a fresh PLC of the same kind first, so whatever check finds
        // beyond the defaults came from the file.
        back.SetPlc(CreatePlcByName(c.plc));
        // ASSERT ends the test here if reading fails, so check never runs on a document that was
        // not loaded.
        ASSERT_TRUE(back.ReadLadderFile(lftVarnolt, files.File("units.LDR")));
        c.check(*back.GetPlc());
    }
}

TEST_F(HardwareSettings, TheDialogsStoreWhatTheDocumentKeeps)
{
    // OK writes the hardware bytes the document saves: two for the Norvet series, one for a Pellic.
    ILadderWindow& window = NewLadder("Norvet");
    // The second base unit is stored as 3 and the fourth expansion as 4, which gives the bytes {3,
    // 4} in that order.
    Configure<TNvtHardwareSettings>("NvtHardwareSettings", "", [&](TNvtHardwareSettings& d) {
        TUserInput::Select(*d.RgpNvtMaster, 1);
        TUserInput::Select(*d.RgpNvtExtension, 3);
        TUserInput::Click(*d.CmdOK);
    }, true);
    EXPECT_EQ(*window.GetPlc()->GetHardwareSettingsData(), (CByteArray{3, 4}));
    // The document now holds other units: closing it asks to save.
    auto* plain = dynamic_cast<TPlainLadderWindow*>(&window);
    // The modified mark is reached through the concrete window class, so the test stops here if
    // the frame made another kind.
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(TPlainLadderWindowProbe::Modified(*plain));
    ILadderWindow& pellic = NewLadder("Pellic");
    Configure<TPlkHardwareSettings>("PlkHardwareSettings", "", [&](TPlkHardwareSettings& d) {
        TUserInput::Click(*d.RdoExtensionNone);
        TUserInput::Click(*d.CmdOK);
    }, true);
    // The "none" choice is stored as 1, not 0, and the Pellic keeps a single byte.
    EXPECT_EQ(*pellic.GetPlc()->GetHardwareSettingsData(), (CByteArray{1}));
}

} // namespace
