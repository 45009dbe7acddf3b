#pragma once
// A Lumivex document of a given model with its family defaults, the model being edited as the
// main window answers it, and its Function Area Settings opened through the PLC with the script
// acting as the user.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "dialogs/config/tesrin_function_area_dialog.h"
#include "dialogs/config/tesrin_sub_dialogs.h"
#include "families/tesrin/tesrin.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/system/message_box.h"
#include "platform/system/modal_result.h"
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "plc/main_window_services.h"
#include "support/recording_services.h"
#include "support/temp_folder.h"
#include "support/application_probe.h"
#include "support/scripted_message_boxes.h"

namespace lumivex_dialog_test {

inline constexpr const char* kForm = "TesrinFunctionAreaSettings";

inline std::string Res(int id) { return LoadResString(id); }

class LumivexDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Headless().Reset();
        TApplicationProbe::ResetState(*Application());
        SetMainWindowServices(&services);
    }
    void TearDown() override
    {
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
        SetMainWindowServices(nullptr);
        TApplicationProbe::ResetState(*Application());
        Headless().Reset();
    }

    // A document of the model with the family's defaults, its PLC the active window's.
    CLadder& Document(unsigned char model)
    {
        ladder = std::make_unique<CLadder>();
        std::unique_ptr<CTesrin> owned = NewTesrin();
        CTesrin* plc = owned.get();   // the document owns it
        plc->SetPLCExtensionType(model);
        ladder->SetPlc(std::move(owned));
        ladder->GetFunctionAreaSettingsData()->assign(94, 0);
        ladder->InitializeFunctionAreaSettings();
        ladder->SetFilename(folder.File("plant.ldr"));
        ladder->SetDirty(false);
        ladder->SetNeedsRecompiling(false);
        services.SetActiveLadderPlc(plc);
        return *ladder;
    }

    CByteArray& Bytes() { return *ladder->GetFunctionAreaSettingsData(); }
    CByteArray Defaults()
    {
        CByteArray defaults(94, 0);
        ladder->GetPlc()->InitializeFunctionAreaSettings(&defaults);
        return defaults;
    }

    // Opens the dialog as the PLC does; the modal result.
    int Open(const std::function<void(TTesrinFunctionAreaSettings&)>& script)
    {
        Headless().ExpectModal(kForm, [&](TForm& form) { script(dynamic_cast<TTesrinFunctionAreaSettings&>(form)); });
        return ladder->GetPlc()->FunctionAreaSettings(nullptr, ladder.get());
    }

    // The next sub-dialog of that form, answered by the script.
    template <class T> static void Expect(const char* form, std::function<void(T&)> script)
    {
        Headless().ExpectModal(form, [script](TForm& f) { script(dynamic_cast<T&>(f)); });
    }

    static void Page(TTesrinFunctionAreaSettings& d, TTabSheet* page)
    {
        TUserInput::SelectPage(*d.PageControl, page->PageIndex());
    }

    TRecordingMainWindowServices services;
    std::unique_ptr<CLadder> ladder;
    TTempFolder folder;
    TScriptedMessageBoxes boxes;
};

} // namespace lumivex_dialog_test
