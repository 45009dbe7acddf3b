#pragma once
// A Kvx model's document and its Function Area Settings dialog opened through the PLC, with the
// script acting as the user.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "dialogs/config/kvx_model_dialogs.h"
#include "families/kvx/kvx_models.h"
#include "families/kvx/kvx_series_operand.h"
#include "ladder/ladder.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/temp_folder.h"
#include "support/application_probe.h"
#include "support/scripted_message_boxes.h"

namespace kvx_dialog_test {

struct TModel {
    const char* name;
    std::function<std::unique_ptr<CKvxSeriesPlc>()> make;
    const char* form;
    uint8_t code;
    const char* helpFile;
};

inline const TModel kModels[] = {
    {"Tamsel", [] { return NewTamsel(); }, "TamselFunctionAreaSettings", 3, "JorvanA.hlp"},
    {"JorvanA", [] { return NewJorvanA(); }, "JorvanAFunctionAreaSettings", 6, "JorvanA.hlp"},
    {"JorvanB", [] { return NewJorvanB(); }, "DzJorvanBfunsettingsDlg", 5, "JorvanA.hlp"},
    {"JorvanC", [] { return NewJorvanC(); }, "JorvanCFunctionAreaSettings", 17, "JorvanC.hlp"},
    {"JorvanD", [] { return NewJorvanD(); }, "DzJorvanDfunsettingsDlg", 19, "JorvanC.hlp"},
    {"Pellic", [] { return NewPellic(); }, "PellicFunctionAreaSettings", 4, "pellic.hlp"},
};

// The display text of an operand as the dialogs show it.
inline std::string Shown(const std::string& text) { return CKvxSeriesOperand(text).GetFormattedText(); }

inline unsigned CodeOf(const std::string& text) { return CKvxSeriesOperand(text).GetOperandCode() & 0xFFFFu; }

class KvxConfigDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Headless().Reset();
        TApplicationProbe::ResetState(*Application());
    }
    void TearDown() override
    {
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
        TApplicationProbe::ResetState(*Application());
        Headless().Reset();
    }

    // A document of the model with the model's defaults in its block, saved as nothing yet.
    std::unique_ptr<CLadder> Document(const TModel& model)
    {
        auto ladder = std::make_unique<CLadder>();
        ladder->SetPlc(model.make());
        ladder->GetFunctionAreaSettingsData()->assign(118, 0);
        ladder->InitializeFunctionAreaSettings();
        ladder->SetFilename(folder.File("plant.ldr"));
        ladder->SetDirty(false);
        ladder->SetNeedsRecompiling(false);
        return ladder;
    }

    // Opens the model's dialog as its PLC does; the script acts as the user. The modal result.
    int Open(CLadder& ladder, const TModel& model, const std::function<void(TKvxFunctionAreaSettings&)>& script)
    {
        Headless().ExpectModal(model.form, [&](TForm& form) {
            auto& dialog = dynamic_cast<TKvxFunctionAreaSettings&>(form);
            script(dialog);
        });
        return ladder.GetPlc()->FunctionAreaSettings(nullptr, &ladder);
    }

    CByteArray& Bytes(CLadder& ladder) { return *ladder.GetFunctionAreaSettingsData(); }

    TTempFolder folder;
    TScriptedMessageBoxes boxes;
};

} // namespace kvx_dialog_test

namespace kvx_dialog_test {

// The model's dialog made as its PLC makes it, for the tests that call its store themselves.
inline TOwned<TKvxFunctionAreaSettings> MakeDialog(const TModel& model, CLadder* ladder)
{
    CPlc* plc = ladder->GetPlc();
    const std::string form = model.form;
    if (form == "TamselFunctionAreaSettings")
        return TOwned<TKvxFunctionAreaSettings>(new TTamselFunctionAreaSettings(nullptr, ladder, plc));
    if (form == "JorvanAFunctionAreaSettings")
        return TOwned<TKvxFunctionAreaSettings>(new TJorvanAFunctionAreaSettings(nullptr, ladder, plc));
    if (form == "DzJorvanBfunsettingsDlg")
        return TOwned<TKvxFunctionAreaSettings>(new DzJorvanBfunsettingsDlg(nullptr, ladder, plc));
    if (form == "JorvanCFunctionAreaSettings")
        return TOwned<TKvxFunctionAreaSettings>(new TJorvanCFunctionAreaSettings(nullptr, ladder, plc));
    if (form == "DzJorvanDfunsettingsDlg")
        return TOwned<TKvxFunctionAreaSettings>(new DzJorvanDfunsettingsDlg(nullptr, ladder, plc));
    return TOwned<TKvxFunctionAreaSettings>(new TPellicFunctionAreaSettings(nullptr, ladder, plc));
}

// Runs the dialog's own (virtual) store on a block, as OK and List do.
struct TStoreAccess : TKvxFunctionAreaSettings {
    static void Store(TKvxFunctionAreaSettings& dialog, CByteArray& bytes)
    {
        (dialog.*(&TStoreAccess::StoreSettings))(bytes);
    }
    static void Load(TKvxFunctionAreaSettings& dialog, const CByteArray& bytes)
    {
        (dialog.*(&TStoreAccess::LoadSettings))(bytes);
    }
};

// A block as a store writes it back unchanged: the error output and the mode select switch, which
// are stored whatever their options, hold Q0 and I0 where the block held no operand.
inline CByteArray AsStored(const TModel& model, CByteArray bytes)
{
    if (std::string(model.name) == "Pellic")
        return bytes;
    for (auto [at, text] : {std::pair<std::size_t, const char*>{42, "Q0"}, {48, "I0"}})
        if (bytes[at] == 0 && bytes[at + 1] == 0) {
            bytes[at] = static_cast<uint8_t>(CodeOf(text) >> 8);
            bytes[at + 1] = static_cast<uint8_t>(CodeOf(text));
        }
    return bytes;
}

inline const TModel& Model(const std::string& name)
{
    for (const TModel& m : kModels)
        if (name == m.name)
            return m;
    throw std::invalid_argument(name);
}

} // namespace kvx_dialog_test
