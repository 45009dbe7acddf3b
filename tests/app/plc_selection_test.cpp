/*
 * Checks the PLC selection dialog through the main window's command: the models it lists, what it
 * asks before a change, and what OK and Cancel leave in the document's PLC, function area and
 * network slots. Typically a test opens a ladder window with a given PLC, queues the answers for
 * the message boxes, and runs Select, whose script acts while the dialog is modal. The checks on
 * the window follow once the dialog has closed. Two Pellic subclasses replace the hardware dialog,
 * so that pressing Configure has a known effect.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "families/plc_factory.h"
#include "app/plc_selection.h"
#include "editor/ladder_editor.h"
#include "editor/mdi_child.h"
#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_family.h"
#include "families/tesrin/tesrin_models.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "elements/mnemonic.h"
#include "ladder/rung.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "plc/link/plc_network.h"
#include "plc/plc.h"
#include "app_fixture.h"
#include "support/settings_file.h"
#include "support/app_probe.h"

namespace {

// A Pellic whose hardware dialog changes the device number and the model byte and confirms.
class CConfiguredPellic : public CPellic {
public:
    int PLCHardwareSettings(TForm*, CLadder*) override
    {
        // Both values differ from the 3 and 1 that the Cancel test sets beforehand, so a restore
        // can be told from no change.
        SetDeviceNumber(9);
        SetPLCExtensionType(5);
        return mrOk;
    }
};

// A Pellic whose hardware dialog writes the document's function area and confirms.
class CAreaWritingPellic : public CPellic {
public:
    int PLCHardwareSettings(TForm*, CLadder* ladder) override
    {
        // Recorded so that the test can check that Configure was handed the window's own ladder.
        seenLadder = ladder;
        if (area && !area->empty())
            (*area)[0] = static_cast<unsigned char>((*area)[0] ^ 0xFF);
        return mrOk;
    }
    CLadder* seenLadder = nullptr;
    // Borrowed from the window under test and set after the PLC is installed. While it is null,
    // the hardware dialog leaves the area alone.
    CByteArray* area = nullptr;
};

class PlcSelection : public AppTest {
protected:
    // Starts the main window on first use and reuses it afterwards. The new window is taken as the
    // last in the frame's list; without a plc argument it keeps the PLC that a new file gets.
    ILadderWindow& NewLadder(std::unique_ptr<CPlc> plc = nullptr)
    {
        TMDIFrame& f = frame ? *frame : Start();
        f.FileNewExecute();
        ILadderWindow* window = f.LadderWindow(f.LadderWindowCount() - 1);
        if (plc)
            window->SetPlc(std::move(plc));
        // The selection command is run on the frame, not on a window, so the new window is made
        // the active one first.
        TUserInput::Activate(*window->Form());
        return *window;
    }

    // Runs the PLC selection: the script chooses in the dialog.
    void Select(const std::function<void(TPlcHardWareDialog&)>& script)
    {
        // The script must be queued first, because SetHardwareExecute returns only after the
        // dialog has closed.
        Headless().ExpectModal("PlcHardWareDialog",
                               [script](TForm& form) { script(static_cast<TPlcHardWareDialog&>(form)); });
        frame->SetHardwareExecute();
        // Without this check, a dialog that failed to open would go unnoticed, as the expectations
        // inside the script would not run.
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
    }

    static void Choose(TPlcHardWareDialog& dialog, const std::string& name)
    {
        // A missing name gives a negative index. The ASSERT then returns from Choose alone, so the
        // calling script goes on with the selection as it was.
        const int index = dialog.lstPLCSelection->Items().IndexOf(name);
        ASSERT_GE(index, 0) << name;
        TUserInput::Select(*dialog.lstPLCSelection, index);
    }
};

TEST_F(PlcSelection, ListsTheTenModelsSortedWithTheDocumentsModelChosen)
{
    NewLadder(CreatePlcByName("Halvic"));
    std::vector<std::string> names;
    std::string chosen;
    std::vector<std::pair<std::string, bool>> configurable;
    Select([&](TPlcHardWareDialog& dialog) {
        for (int i = 0; i < dialog.lstPLCSelection->Items().Count(); ++i)
            names.push_back(dialog.lstPLCSelection->Items()[i]);
        // Read before the loop below, which moves the selection.
        chosen = dialog.SelectedName();
        for (const char* name : {"Pellic", "Norvet", "Halvic", "Lumivex", "Dravon", "Tamsel", "Jorvan (QXA)"}) {
            Choose(dialog, name);
            configurable.emplace_back(name, dialog.cmdConfigurePLC->Enabled());
        }
        // Cancel, since the loop leaves another model selected than the document's.
        TUserInput::Click(*dialog.cmdCancel);
    });
    ASSERT_EQ(names.size(), 10u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(chosen, "Halvic");
    const std::vector<std::pair<std::string, bool>> expected = {
        {"Pellic", true},  {"Norvet", true},  {"Halvic", true},       {"Lumivex", true},
        {"Dravon", false}, {"Tamsel", false}, {"Jorvan (QXA)", false}};
    EXPECT_EQ(configurable, expected);
}

TEST_F(PlcSelection, OkWithTheSameModelOnlyStoresTheDefault)
{
    ILadderWindow& window = NewLadder(CreatePlcByName("Norvet"));
    // The PLC kept is told by a setting of its own, not by its address: a new one may lie where
    // a freed one was.
    window.GetPlc()->SetDeviceNumber(23);
    Select([&](TPlcHardWareDialog& dialog) {
        // The default is taken from the model selected when the button is pressed. Selecting
        // Norvet again before OK leaves the document's model unchanged, so no question comes up,
        // yet Tamsel stays stored as the default.
        Choose(dialog, "Tamsel");
        TUserInput::Click(*dialog.cmdUsePlcAsDefault);
        Choose(dialog, "Norvet");
        TUserInput::Click(*dialog.cmdOK);
    });
    EXPECT_EQ(boxes.Count(), 0u);
    ASSERT_NE(window.GetPlc(), nullptr);
    EXPECT_EQ(window.GetPlc()->GetPlcName(), "Norvet");
    EXPECT_EQ(window.GetPlc()->GetDeviceNumber(), 23);
    EXPECT_EQ(ReadIni("Preferences", "Default PLC"), "Tamsel");
}

TEST_F(PlcSelection, ChangingBetweenKvxModelsAsksAboutTheFunctionArea)
{
    ILadderWindow& window = NewLadder(CreatePlcByName("Tamsel"));
    (*window.GetFunctionArea())[5] = 0x55;
    // Answered in the order asked: Yes to the change of model, No to initializing the function
    // area, so the 0x55 put in byte 5 must survive.
    boxes.Answer(mrYes).Answer(mrNo);
    Select([&](TPlcHardWareDialog& dialog) {
        Choose(dialog, "Jorvan (QXB)");
        TUserInput::Click(*dialog.cmdOK);
    });
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Log()[0].caption, "PLC Selection");
    EXPECT_EQ(boxes.Log()[1].text, "Initialize Function Area Setting values?");
    EXPECT_EQ(window.GetPlc()->GetPlcName(), "Jorvan (QXB)");
    EXPECT_EQ((*window.GetFunctionArea())[5], 0x55);   // No: kept
    EXPECT_TRUE(TPlainLadderWindowProbe::Modified(dynamic_cast<TPlainLadderWindow&>(window)));
}

TEST_F(PlcSelection, ReplacedPlcLeavesEveryNetworkSlot)
{
    ILadderWindow& window = NewLadder(CreatePlcByName("Jorvan (QXA)"));
    // Valid only until the dialog's OK replaces the PLC; it serves for the two registrations below
    // and must not be used after that.
    CPlc* old = window.GetPlc();
    (*window.GetFunctionArea())[5] = 0x55;
    // Two slots on different ports, so that clearing just the slot of the PLC's own port and
    // device number would not be enough.
    frame->RegisterNetworkPlc(0, 0, old);
    frame->RegisterNetworkPlc(2, 4, old);
    boxes.Answer(mrYes);   // only the change is asked: leaving the line resets the area anyway
    Select([&](TPlcHardWareDialog& dialog) {
        Choose(dialog, "Norvet");
        TUserInput::Click(*dialog.cmdOK);
    });
    EXPECT_EQ(boxes.Count(), 1u);
    // The old PLC is freed: the new one may lie at its address, so neither is told by it.
    CPlc* now = window.GetPlc();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->GetPlcName(), "Norvet");
    // The expected bytes come from a separate Norvet filling an empty array. The window's area may
    // be longer, so only the first defaults.size() bytes are compared.
    CByteArray defaults;
    CreatePlcByName("Norvet")->InitializeFunctionAreaSettings(&defaults);
    const CByteArray& area = *window.GetFunctionArea();
    ASSERT_GE(area.size(), defaults.size());
    EXPECT_TRUE(std::equal(defaults.begin(), defaults.end(), area.begin()));   // reset without asking
    // The slots the old one held are empty; the new one holds its own slot alone.
    int held = 0;
    // Goes over the whole network, so a leftover of the old PLC shows up in whichever slot it
    // sits. The count of 1 also rules out the new PLC being entered twice.
    for (int port = 0; port < 4; ++port)
        for (int slot = 0; slot < kDeviceSlotCount; ++slot)
            if (const CPlc* in = frame->GetNetworkArray()->GetNetwork(port)->GetDevice(slot)->GetPlc()) {
                EXPECT_EQ(in, now) << "port " << port << ", slot " << slot;
                ++held;
            }
    EXPECT_EQ(held, 1);
    EXPECT_EQ(frame->GetNetworkPlc(now->GetComPort(), static_cast<unsigned char>(now->GetDeviceNumber())), now);
}

TEST_F(PlcSelection, CancelAfterConfiguringTheDocumentsPlcRestoresIt)
{
    ILadderWindow& window = NewLadder(std::make_unique<CConfiguredPellic>());
    // These are the values Cancel must bring back after Configure has set 9 and 5.
    window.GetPlc()->SetDeviceNumber(3);
    window.GetPlc()->SetPLCExtensionType(1);
    Select([&](TPlcHardWareDialog& dialog) {
        TUserInput::Click(*dialog.cmdConfigurePLC);
        EXPECT_EQ(window.GetPlc()->GetDeviceNumber(), 9);   // the document's own PLC was configured
        TUserInput::Click(*dialog.cmdCancel);
    });
    EXPECT_EQ(window.GetPlc()->GetDeviceNumber(), 3);
    EXPECT_EQ(window.GetPlc()->GetPLCExtensionType(), 1);

    // Starts from the restored 3, so the 9 found afterwards comes from this second Configure.
    Select([&](TPlcHardWareDialog& dialog) {
        TUserInput::Click(*dialog.cmdConfigurePLC);
        TUserInput::Click(*dialog.cmdOK);
    });
    EXPECT_EQ(window.GetPlc()->GetDeviceNumber(), 9);   // OK keeps what Configure set
}

TEST_F(PlcSelection, ConfigureSeesTheDocumentAndCancelRestoresItsFunctionArea)
{
    TMDIFrame& f = Start();
    TDocumentWindow& window = OpenDocumentWindow(f);
    auto plc = std::make_unique<CAreaWritingPellic>();
    // Taken before the move below, which leaves plc empty; the window owns the object from then
    // on.
    CAreaWritingPellic* pellic = plc.get();
    window.SetPlc(std::move(plc));
    pellic->area = window.GetFunctionArea();
    ASSERT_NE(pellic->area, nullptr);
    ASSERT_FALSE(pellic->area->empty());
    // A copy, not a reference: Configure writes into the window's area itself. The first byte is
    // XORed with 0xFF, so it differs from the copy whatever it held; 0x00, for instance, becomes
    // 0xFF.
    const CByteArray before = *pellic->area;
    Select([&](TPlcHardWareDialog& dialog) {
        TUserInput::Click(*dialog.cmdConfigurePLC);
        TUserInput::Click(*dialog.cmdCancel);
    });
    EXPECT_EQ(pellic->seenLadder, window.GetLadder());
    EXPECT_EQ(*window.GetFunctionArea(), before);

    Select([&](TPlcHardWareDialog& dialog) {
        TUserInput::Click(*dialog.cmdConfigurePLC);
        TUserInput::Click(*dialog.cmdOK);
    });
    EXPECT_NE(*window.GetFunctionArea(), before);   // OK keeps what Configure wrote
}

TEST_F(PlcSelection, LumivexModelChangeClearsStopAndResetInputsAndTheExpansionData)
{
    ILadderWindow& window = NewLadder(CreatePlcByName("Lumivex"));
    // Starts as a Lumivex40, so that the type set inside the script is a real change.
    window.GetPlc()->SetPLCExtensionType(CTesrin::Lumivex40);
    boxes.Answer(mrNo);
    Select([&](TPlcHardWareDialog& dialog) {
        // The model's own dialog changes the model byte.
        window.GetPlc()->SetPLCExtensionType(CTesrin::Lumivex20Tr);
        TUserInput::Click(*dialog.cmdOK);
    });
    // The OK asked to switch to the chosen sub-model; the test answers No, so the same PLC stays.
    CByteArray& area = *window.GetFunctionArea();
    // These bytes follow the model byte even though the switch was declined: 6 and 7 become 0xFF,
    // and byte 2 takes the new type.
    EXPECT_EQ(area[6], 0xFF);
    EXPECT_EQ(area[7], 0xFF);
    EXPECT_EQ(area[2], CTesrin::Lumivex20Tr);
}

// Lumivex chosen from another family without pressing Configure: the model the document shows,
// the one its checks use, the addresses its code carries and the model byte written are one.
TEST_F(PlcSelection, LumivexChosenWithoutConfigureIsOneModelEverywhere)
{
    ILadderWindow& window = NewLadder(CreatePlcByName("Norvet"));
    boxes.Answer(mrYes);
    Select([&](TPlcHardWareDialog& dialog) {
        Choose(dialog, "Lumivex");
        TUserInput::Click(*dialog.cmdOK);
    });
    CPlc& plc = *window.GetPlc();
    ASSERT_EQ(&plc.Family(), &kTesrinFamily);
    // The test sets no type itself, so Lumivex24 is what the choice alone gives. It is read from
    // three places: the PLC, the active model lookup and byte 2 of the function area.
    EXPECT_EQ(plc.GetPLCExtensionType(), CTesrin::Lumivex24);
    EXPECT_EQ(ActiveLumivexModelType(), CTesrin::Lumivex24);
    EXPECT_EQ((*window.GetFunctionArea())[2], CTesrin::Lumivex24);

    // Contact I1 and coil Q1, converted: the same code as a Lumivex-24's, found again as one.
    auto code = [](CLadder& ladder) {
        // Built through a raw pointer and handed to the ladder's first rung below, wrapped in a
        // unique_ptr.
        auto* list = new CMnemonicList;
        list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "LOD", "I1", ' '));
        list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "OUT", "Q1", ' '));
        list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "END", "", ' '));
        ladder.ItemAt(0)->SetMnemonicList(std::unique_ptr<CMnemonicList>(list));
        // The mnemonics get their machine code here, before the image is built from the ladder.
        ladder.AssignMachineCode(false);
        CByteArray image, tail;
        long size = 0;
        // EXPECT rather than ASSERT, because the lambda returns a value and ASSERT can only be
        // used where the function returns void.
        EXPECT_TRUE(ladder.BuildCodeImage(image, tail, size, false));
        return image;
    };
    // The document as its PLC and function area make it.
    CLadder document(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
    // The window owns its PLC, so this ladder gets one of its own with the same type, and then a
    // copy of the window's function area.
    std::unique_ptr<CTesrin> same = NewTesrin();
    same->SetPLCExtensionType(plc.GetPLCExtensionType());
    document.SetPlc(std::move(same));
    document.InitializeFunctionAreaSettings();
    *document.GetFunctionAreaSettingsData() = *window.GetFunctionArea();
    const CByteArray converted = code(document);
    // An untouched Tesrin with its own initial area. Equal images mean that neither the type nor
    // the area taken from the window alters the code.
    CLadder reference(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
    reference.SetPlc(NewTesrin());
    reference.InitializeFunctionAreaSettings();
    EXPECT_EQ(converted, code(reference));
    auto reader = NewTesrin();
    // Set to another model first, so that the Lumivex24 found afterwards must have been read from
    // the image.
    reader->SetPLCExtensionType(CTesrin::Lumivex10);
    CByteArray copy = converted;
    EXPECT_TRUE(reader->CheckCodFile(static_cast<long>(copy.size()), copy));
    EXPECT_EQ(reader->GetPLCExtensionType(), CTesrin::Lumivex24);
}

TEST_F(PlcSelection, NoChangeWhileMonitoring)
{
    TSimLink link(1);
    // Must come before NewLadder, which starts the main window.
    SetIniFileNameOverride(link.IniFile());
    NewLadder();
    frame->SetMonitoring(0, true);
    ASSERT_TRUE(frame->IsAnyPortMonitoring());
    boxes.Answer(mrOk);
    // No modal script is queued, since a message box is expected in place of the dialog.
    frame->SetHardwareExecute();
    EXPECT_EQ(boxes.Last().text, "PLC type cannot be modified while monitoring");
}

} // namespace

// Outside the unnamed namespace, but the fixture can still be used, being in the same source file.
TEST_F(PlcSelection, TheWindowsStatusPanelsNameTheNewPlc)
{
    // Installed before the window is made, because the test needs its form to be a TMDIChild with
    // a status bar.
    InstallLadderEditor();
    ILadderWindow& window = NewLadder(CreatePlcByName("Norvet"));
    auto* child = dynamic_cast<TMDIChild*>(window.Form());
    ASSERT_NE(child, nullptr);
    // Reads the panel anew on each call, so the same lambda serves before and after the change.
    auto plcPanel = [child] { return child->StatusBar->Panels(TMDIChild::spPlcName).Text(); };
    ASSERT_EQ(plcPanel(), "Norvet");
    boxes.Answer(mrYes);
    Select([&](TPlcHardWareDialog& dialog) {
        Choose(dialog, "Halvic");
        TUserInput::Click(*dialog.cmdOK);
    });
    ASSERT_NE(window.GetPlc(), nullptr);
    EXPECT_EQ(plcPanel(), window.GetPlc()->GetPlcName());
    EXPECT_EQ(plcPanel(), "Halvic");
    boxes.Answer(mrNo);  // the changed program is not saved on closing
}
