// The Kvx models reach their dialogs through the seam: from the ladder window's "Function Area
// Settings ..." command and the PLC selection's Configure button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "families/plc_factory.h"
#include "app/plc_selection.h"
#include "conversion/rung_to_mnemonics.h"
#include "dialogs/config/config_dialogs.h"
#include "editor/ladder_editor.h"
#include "editor/mdi_child.h"
#include "families/kvx/kvx_dialogs.h"
#include "families/kvx/kvx_models.h"
#include "ladder/ladder.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/plain_config_dialogs.h"

namespace {

// Records each dialog asked for and answers as scripted; removes itself.
class TRecordingKvxDialogs : public IKvxDialogs {
public:
    // The installed dialogs are saved in the initializer list, before the body replaces them, so
    // previous_ never points at this object.
    TRecordingKvxDialogs() : previous_(&GetKvxDialogs()) { SetKvxDialogs(this); }
    // Puts back what was installed at construction. Recorders therefore have to be destroyed in
    // reverse order of creation, which local variables do by themselves.
    ~TRecordingKvxDialogs() override { SetKvxDialogs(previous_); }

    // Logs the request as "area " plus the enum's number and keeps the pointers it was given. Only
    // answer 1 with a ladder present changes data: byte 4 of the function area becomes 0x81, a
    // mark the tests can look for afterwards.
    int RunFunctionAreaSettings(TKvxFunctionAreaDialog which, TForm*, CLadder* ladder, CPlc* plc) override
    {
        calls.push_back("area " + std::to_string(static_cast<int>(which)));
        seenLadder = ladder;
        seenPlc = plc;
        if (ladder && answer == 1)
            (*ladder->GetFunctionAreaSettingsData())[4] = 0x81;
        return answer;
    }
    // Changes the PLC only if it really is a CPellic and the answer is 1; the value 3 differs from
    // the 6 that the tests expect beforehand. The ladder argument is ignored, so callers may pass
    // null, and seenLadder and seenPlc stay untouched.
    int RunPellicHardwareSettings(TForm*, CLadder*, CPlc* plc) override
    {
        calls.push_back("hardware");
        if (auto* pellic = dynamic_cast<CPellic*>(plc); pellic && answer == 1)
            pellic->SetExpansionModule(3);
        return answer;
    }

    // Returned by both dialogs. 1 confirms and applies the scripted change; with another value,
    // such as the 2 used below, the call is still logged but nothing is modified.
    int answer = 1;
    std::vector<std::string> calls;
    // Holds the ladder of the latest function area request only. It is not owned and is compared
    // by address.
    CLadder* seenLadder = nullptr;
    CPlc* seenPlc = nullptr;

private:
    // Not owned; it has to outlive this recorder because the destructor installs it again.
    IKvxDialogs* previous_;
};

// Runs each test with the rung converter and the ladder editor installed, and gives the tests a
// way to open a ladder window for a chosen Kvx model.
class KvxDialogSeam : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        InstallRungConverter();
        InstallLadderEditor();
    }
    void TearDown() override
    {
        // Tests that never call Start have no frame. For the others each ladder is marked
        // unchanged first, so the base class does not tear down windows that still hold unsaved
        // edits.
        if (frame)
            for (int i = 0; i < frame->LadderWindowCount(); ++i)
                if (auto* child = dynamic_cast<TMDIChild*>(frame->LadderWindow(i)); child && child->GetLadder())
                    child->GetLadder()->SetDirty(false);
        AppTest::TearDown();
        // The converter is removed only after the base class has torn down the application.
        SetRungConverter(nullptr);
    }

    // Chooses the model through the "Default PLC" preference, which is written before Start so
    // that the first ladder window comes up with that PLC. Call it once at the beginning of a
    // test.
    TMDIChild& NewWindow(const std::string& model)
    {
        WriteIni("Preferences", "Default PLC", model);
        TMDIFrame& f = Start({}, true);
        auto* child = dynamic_cast<TMDIChild*>(f.LadderWindow(0));
        EXPECT_NE(child, nullptr);
        return *child;
    }
};

TEST_F(KvxDialogSeam, FunctionAreaSettingsOpensTheModelsDialog)
{
    // Pairs each model name with the dialog it must ask for; the four Jorvan variants each have
    // their own.
    const struct {
        const char* model;
        TKvxFunctionAreaDialog dialog;
    } cases[] = {
        {"Tamsel", TKvxFunctionAreaDialog::Tamsel}, {"Jorvan (QXA)", TKvxFunctionAreaDialog::JorvanA},
        {"Jorvan (QXB)", TKvxFunctionAreaDialog::JorvanB}, {"Jorvan (QXC)", TKvxFunctionAreaDialog::JorvanC},
        {"Jorvan (QXD)", TKvxFunctionAreaDialog::JorvanD}, {"Pellic", TKvxFunctionAreaDialog::Pellic},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CPlc> plc = CreatePlcByName(c.model);
        // A new recorder for each model keeps the log to a single entry, so the comparison below
        // also fails if a dialog is asked for twice.
        TRecordingKvxDialogs dialogs;
        CLadder ladder;
        EXPECT_EQ(plc->FunctionAreaSettings(nullptr, &ladder), 1) << c.model;
        EXPECT_EQ(dialogs.calls, std::vector<std::string>{"area " + std::to_string(static_cast<int>(c.dialog))});
        EXPECT_EQ(dialogs.seenPlc, plc.get());
        EXPECT_EQ(dialogs.seenLadder, &ladder);
    }
}

TEST_F(KvxDialogSeam, TheMenuCommandMarksTheDocumentOnlyWhenTheDialogConfirms)
{
    TMDIChild& w = NewWindow("Jorvan (QXC)");
    CLadder* ladder = w.GetLadder();
    // Starts from an unmarked document, so that a mark seen later can only come from the menu
    // command.
    ladder->SetDirty(false);
    // Without the dialog layer nothing opens and nothing changes.
    const CByteArray before = *ladder->GetFunctionAreaSettingsData();
    {
        // The scope ends before the recorder below is created, so the two replacements of the
        // dialogs do not overlap.
        TPlainConfigDialogsScope plain;
        TUserInput::MenuClick(*w.MenuItem("MenuFunctionArea"));
    }
    EXPECT_FALSE(ladder->IsDirty());
    EXPECT_EQ(*ladder->GetFunctionAreaSettingsData(), before);

    TRecordingKvxDialogs dialogs;
    // The refused run comes first: had the confirmed one run before it, the document would already
    // be marked and the check would prove nothing.
    dialogs.answer = 2;
    TUserInput::MenuClick(*w.MenuItem("MenuFunctionArea"));
    EXPECT_FALSE(ladder->IsDirty());
    dialogs.answer = 1;
    TUserInput::MenuClick(*w.MenuItem("MenuFunctionArea"));
    EXPECT_TRUE(ladder->IsDirty());
    EXPECT_EQ((*ladder->GetFunctionAreaSettingsData())[4], 0x81);
    // Two calls show that the refused click reached the dialog as well, so the unmarked document
    // was not due to the command doing nothing.
    EXPECT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.seenLadder, ladder);
}

TEST_F(KvxDialogSeam, ConfigureOpensThePellicsHardwareDialog)
{
    std::unique_ptr<CPellic> pellic(NewPellic());
    {
        TPlainConfigDialogsScope plain;
        EXPECT_NE(pellic->PLCHardwareSettings(nullptr, nullptr), 1);   // plain layer: not confirmed
    }
    // 6 is the new Pellic's own value, still in place after the unconfirmed call.
    EXPECT_EQ(pellic->GetExpansionModule(), 6);
    TRecordingKvxDialogs dialogs;
    EXPECT_EQ(pellic->PLCHardwareSettings(nullptr, nullptr), 1);
    EXPECT_EQ(pellic->GetExpansionModule(), 3);
    EXPECT_EQ(dialogs.calls, std::vector<std::string>{"hardware"});
    std::unique_ptr<CPlc> jorvanC(NewJorvanC());
    EXPECT_NE(jorvanC->PLCHardwareSettings(nullptr, nullptr), 1);   // only the Pellic has one
    // Still the single call made for the Pellic: the Jorvan returned without reaching the dialogs.
    EXPECT_EQ(dialogs.calls.size(), 1u);
}

TEST_F(KvxDialogSeam, ThePlcSelectionsConfigureButtonReachesThePellicsDialog)
{
    TMDIChild& w = NewWindow("Pellic");
    // Runs the whole PLC selection once. The script is queued before SetHardwareExecute because
    // the modal dialog runs inside that call; it presses Configure and then accepts the selection.
    auto configure = [&] {
        Headless().ExpectModal("PlcHardWareDialog", [](TForm& form) {
            auto& dialog = static_cast<TPlcHardWareDialog&>(form);
            TUserInput::Click(*dialog.cmdConfigurePLC);
            TUserInput::Click(*dialog.cmdOK);
        });
        frame->SetHardwareExecute();
        // No script left over means the selection dialog really opened and used it.
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
    };
    {
        TPlainConfigDialogsScope plain;
        configure();   // no dialog layer: nothing opens, nothing changes
    }
    auto* pellic = dynamic_cast<CPellic*>(w.GetPlc());
    ASSERT_NE(pellic, nullptr);
    EXPECT_EQ(pellic->GetExpansionModule(), 6);
    TRecordingKvxDialogs dialogs;
    configure();
    EXPECT_EQ(dialogs.calls, std::vector<std::string>{"hardware"});
    // Fetched again rather than reusing the earlier pointer, so the check holds even if accepting
    // the selection gave the window another PLC object.
    pellic = dynamic_cast<CPellic*>(w.GetPlc());
    ASSERT_NE(pellic, nullptr);
    EXPECT_EQ(pellic->GetExpansionModule(), 3);
}

// A Kvx document opened from its file takes the device number of its function area, up to 255.
TEST_F(KvxDialogSeam, AnOpenedKvxDocumentKeepsItsDeviceNumberUpTo255)
{
    TTempFolder folder;
    const std::string path = folder.File("line.LDR");
    {
        CLadder ladder;
        // The order matters: the PLC has to be set before the function area is initialized for it,
        // and the device number is stored last so the defaults cannot overwrite it.
        ladder.SetPlc(NewJorvanC());
        ladder.InitializeFunctionAreaSettings();
        ladder.GetPlc()->SetFunctionAreaDeviceNumber(ladder.GetFunctionAreaSettingsData(), 200);
        ladder.SetFilename(path);
        ASSERT_TRUE(ladder.WriteLadderFile());
    }
    TMDIFrame& f = Start({}, true);
    ASSERT_TRUE(OpenLadderDocument(f, path));
    // Start may already have opened a window of its own, so the document just opened is looked up
    // as the last one.
    auto* child = dynamic_cast<TMDIChild*>(f.LadderWindow(f.LadderWindowCount() - 1));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetPlc()->GetPlcName(), "Jorvan (QXC)");
    // 200 does not fit a signed byte, where it would read back as -56, so this also checks that
    // the stored byte is taken as unsigned.
    EXPECT_EQ(child->GetPlc()->GetDeviceNumber(), 200);
}

TEST_F(KvxDialogSeam, ChangingBetweenKvxModelsAppliesTheNewDefaultsAfterTheQuestion)
{
    TMDIChild& w = NewWindow("Tamsel");
    (*w.GetFunctionArea())[5] = 0x55;
    // Both answers are queued in advance, since the questions appear while SetHardwareExecute is
    // still running.
    boxes.Answer(mrYes).Answer(mrYes);
    Headless().ExpectModal("PlcHardWareDialog", [](TForm& form) {
        auto& dialog = static_cast<TPlcHardWareDialog&>(form);
        TUserInput::Select(*dialog.lstPLCSelection, dialog.lstPLCSelection->Items().IndexOf("Jorvan (QXD)"));
        TUserInput::Click(*dialog.cmdOK);
    });
    frame->SetHardwareExecute();
    // Asserted rather than expected, because the next line reads the second log entry.
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Log()[1].text, "Initialize Function Area Setting values?");
    EXPECT_EQ(w.GetPlc()->GetPlcName(), "Jorvan (QXD)");
    CByteArray defaults;
    // The expected bytes come from a separate Jorvan (QXD), so the comparison covers the whole
    // area, including byte 5 that was set to 0x55 above.
    std::unique_ptr<CJorvanD>(NewJorvanD())->InitializeFunctionAreaSettings(&defaults);
    EXPECT_EQ(*w.GetFunctionArea(), defaults);
    // A literal value as well, which does not depend on the initializer that produced the expected
    // bytes.
    EXPECT_EQ((*w.GetFunctionArea())[16], 19);
}

} // namespace
