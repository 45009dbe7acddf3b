/*
 * Lets the user choose and configure the PLC of the active ladder, and applies the choice in two
 * stages. SetHardwareExecute records the PLC's settings and function area, then runs the dialog.
 * The dialog collects a choice, with a configured but not yet adopted PLC in pending_, and
 * cmdOKClick puts the new PLC into the window. Back in SetHardwareExecute, Cancel restores the
 * record; then the PLC now in the window is compared with the recorded one to decide what must be
 * registered, marked or rewritten.
 */
#include "app/plc_selection.h"

#include "app/ladder_window.h"
#include "app/mdi_frame.h"
#include "families/plc_factory.h"
#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_series_plc.h"
#include "families/tesrin/tesrin.h"
#include "foundation/resource_strings.h"
#include "foundation/settings.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"
#include "plc/plc_family.h"

namespace {

// A name without a model entry, the empty one of no selection included, counts as not
// configurable.
bool Configurable(const std::string& name)
{
    const TFamilyModel* model = FindModel(name);
    return model && model->configurable;
}

} // namespace

TPlcSettingsSnapshot TPlcSettingsSnapshot::Take(CPlc& plc)
{
    TPlcSettingsSnapshot snapshot;
    snapshot.extensionType = plc.GetPLCExtensionType();
    snapshot.comPort = plc.GetComPort();
    snapshot.deviceNumber = plc.GetDeviceNumber();
    // A PLC may have no hardware settings at all; the flag tells that apart from settings that are
    // merely empty.
    if (CByteArray* settings = plc.GetHardwareSettingsData()) {
        snapshot.hasHardwareSettings = true;
        snapshot.hardwareSettings.assign(settings->begin(), settings->end());
    }
    // Both casts fail for other PLC types, which leaves the field at -1, the mark for nothing to
    // restore.
    if (auto* norvet = dynamic_cast<CNorvetSeriesPlc*>(&plc))
        snapshot.masterType = norvet->GetPLCMasterType();
    if (auto* pellic = dynamic_cast<CPellic*>(&plc))
        snapshot.expansionModule = pellic->GetExpansionModule();
    return snapshot;
}

void TPlcSettingsSnapshot::Restore(CPlc& plc) const
{
    plc.SetPLCExtensionType(extensionType);
    plc.SetComPort(comPort);
    plc.SetDeviceNumber(static_cast<unsigned char>(deviceNumber));
    if (hasHardwareSettings)
        if (CByteArray* settings = plc.GetHardwareSettingsData())
            settings->assign(hardwareSettings.begin(), hardwareSettings.end());
    // The test for -1 matters: cast to unsigned char it would become 255 and be stored as a real
    // unit.
    if (auto* norvet = dynamic_cast<CNorvetSeriesPlc*>(&plc); norvet && masterType >= 0)
        norvet->SetPLCMasterType(static_cast<unsigned char>(masterType));
    if (auto* pellic = dynamic_cast<CPellic*>(&plc); pellic && expansionModule >= 0)
        pellic->SetExpansionModule(static_cast<uint8_t>(expansionModule));
}

TPlcHardWareDialog::TPlcHardWareDialog(TComponent* owner, ILadderWindow* window) : TForm(owner), window_(window)
{
    SetName("PlcHardWareDialog");
    SetCaption(LoadResString(245));
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(330, 210);
    Label1 = CreateControl<TLabel>(this, "Label1", 8, 8, 30, 13);
    Label1->SetCaption("PLC:");
    lstPLCSelection = CreateControl<TListBox>(this, "lstPLCSelection", 8, 24, 185, 140);
    // Sorting means that a row number says nothing about a model's place in the name table, so
    // selections are carried by name.
    lstPLCSelection->SetSorted(true);
    lstPLCSelection->OnClick = [this](TComponent*) { lstPLCSelectionClick(); };
    Label2 = CreateControl<TLabel>(this, "Label2", 8, 176, 45, 13);
    Label2->SetCaption("Default:");
    TxtDefaultPLC = CreateControl<TStaticText>(this, "TxtDefaultPLC", 60, 174, 133, 19);
    cmdOK = CreateControl<TButton>(this, "cmdOK", 208, 24, 113, 25);
    cmdOK->SetCaption("OK");
    cmdOK->SetDefault(true);
    // Unlike Cancel, this button gets no modal result here; cmdOKClick sets it.
    cmdOK->OnClick = [this](TComponent*) { cmdOKClick(); };
    cmdCancel = CreateControl<TButton>(this, "cmdCancel", 208, 56, 113, 25);
    cmdCancel->SetCaption("Cancel");
    cmdCancel->SetCancel(true);
    cmdCancel->SetModalResult(mrCancel);
    cmdConfigurePLC = CreateControl<TButton>(this, "cmdConfigurePLC", 208, 96, 113, 25);
    cmdConfigurePLC->SetCaption("&Configure");
    cmdConfigurePLC->OnClick = [this](TComponent*) { cmdConfigurePLCClick(); };
    cmdUsePlcAsDefault = CreateControl<TButton>(this, "cmdUsePlcAsDefault", 208, 128, 113, 25);
    cmdUsePlcAsDefault->SetCaption("Use as &Default");
    cmdUsePlcAsDefault->OnClick = [this](TComponent*) { cmdUsePlcAsDefaultClick(); };
    cmdHelp = CreateControl<TButton>(this, "cmdHelp", 208, 168, 113, 25);
    cmdHelp->SetCaption("&Help");
    cmdHelp->OnClick = [this](TComponent*) { cmdHelpClick(); };
    OnCreate = [this](TComponent*) { FormCreate(); };
}

TPlcHardWareDialog::~TPlcHardWareDialog() = default;

int TPlcHardWareDialog::Execute()
{
    return ShowModal();
}

std::string TPlcHardWareDialog::SelectedName() const
{
    const int index = lstPLCSelection->ItemIndex();
    return index >= 0 && index < lstPLCSelection->Items().Count() ? lstPLCSelection->Items()[index] : std::string();
}

void TPlcHardWareDialog::FormCreate()
{
    // The table of name numbers ends at the first -1.
    for (int i = 0; GetPlcNameResourceId(i) != -1; ++i)
        lstPLCSelection->Items().Add(LoadResString(GetPlcNameResourceId(i)));
    CPlc* plc = window_ ? window_->GetPlc() : nullptr;
    const std::string current = plc ? plc->GetPlcName() : GetDefaultPlcName();
    // A current name missing from the list gives index -1, so nothing is selected.
    lstPLCSelection->SetItemIndex(lstPLCSelection->Items().IndexOf(current));
    // Called directly so that the Configure button matches the first selection.
    lstPLCSelectionClick();
    // Configure can change the document's PLC in place without changing its name. Keeping the type
    // from opening time lets cmdOKClick notice that.
    openingExtensionType_ = plc ? plc->GetPLCExtensionType() : 0;
    TxtDefaultPLC->SetCaption(GetDefaultPlcName());
    pending_.reset();
}

void TPlcHardWareDialog::lstPLCSelectionClick()
{
    const std::string name = SelectedName();
    cmdConfigurePLC->SetEnabled(Configurable(name));
}

void TPlcHardWareDialog::cmdUsePlcAsDefaultClick()
{
    // Only the shown text changes; cmdOKClick stores it, so Cancel leaves the old default.
    TxtDefaultPLC->SetCaption(SelectedName());
}

void TPlcHardWareDialog::cmdHelpClick()
{
    // With no program open the program's own help file answers: its topics are on every page.
    CPlc* plc = window_ ? window_->GetPlc() : nullptr;
    Application()->HelpFileContext(plc ? plc->HelpFileName() : std::string(), 109);
}

// Works on one of three objects: the pending PLC if it is the selected model, the document's own
// PLC if that is, or else a fresh one. Only the second touches the document at once, and
// SetHardwareExecute undoes that on Cancel.
void TPlcHardWareDialog::cmdConfigurePLCClick()
{
    CPlc* documentPlc = window_ ? window_->GetPlc() : nullptr;
    if (!documentPlc)
        return;
    const std::string selected = SelectedName();
    // The settings dialogs read and write the document's function area.
    CLadder* ladder = window_->GetLadder();
    if (pending_ && pending_->GetPlcName() == selected) {
        pending_->PLCHardwareSettings(this, ladder);
        return;
    }
    // The pending PLC is of another model, so its settings are given up here, even if the dialog
    // opened next is cancelled.
    pending_.reset();
    if (documentPlc->GetPlcName() == selected) {
        documentPlc->PLCHardwareSettings(this, ladder);
        return;
    }
    std::unique_ptr<CPlc> fresh = CreatePlcByName(selected);
    // Kept only when its settings dialog ends with OK; otherwise the fresh PLC is freed on return.
    if (fresh->PLCHardwareSettings(this, ladder) == mrOk)
        pending_ = std::move(fresh);
}

void TPlcHardWareDialog::cmdOKClick()
{
    // The default is saved and the result set before any question. Answering No below therefore
    // still closes with mrOk: the new default stays, and so do settings already changed on the
    // document's PLC.
    SetDefaultPlcName(TxtDefaultPLC->Caption());
    SetModalResult(mrOk);
    CPlc* documentPlc = window_ ? window_->GetPlc() : nullptr;
    if (!documentPlc)
        return;
    const std::string current = documentPlc->GetPlcName();
    std::string selected = SelectedName();
    // A change is a different name or, for models told apart by the extension byte, a byte that
    // Configure altered since the dialog opened.
    const bool changeWanted =
        selected != current || (documentPlc->Features().modelByExtensionType &&
                                documentPlc->GetPLCExtensionType() != openingExtensionType_);
    if (!changeWanted)
        return;
    if (MessageBox(LoadResString(246), LoadResString(245), mbYesNo, miQuestion, this) != mrYes)
        return;
    window_->MarkAllChanged();

    std::unique_ptr<CPlc> next;
    // Three cases build the new PLC. For models told apart by the extension byte only that byte is
    // carried over; a configured PLC of another kind is handed over whole; a pending PLC that is
    // not the selected model is dropped.
    if (!pending_ || pending_->Features().modelByExtensionType) {
        // Another family's extension byte is no Lumivex model: a Lumivex chosen without Configure
        // starts as the family's default model.
        unsigned char extension =
            documentPlc->Features().modelByExtensionType ? documentPlc->GetPLCExtensionType() : static_cast<unsigned char>(CTesrin::Lumivex24);
        // The family's name alone leaves the model to the extension byte.
        if (CreatePlcByName(selected)->Features().modelByExtensionType) {
            // A configured model wins over the byte taken from the document: with 17 pending, 17
            // is used whatever the document had.
            if (pending_)
                extension = pending_->GetPLCExtensionType();
            pending_.reset();
            // The family name is exchanged for the sub-model's name, so the factory call below
            // asks for that model.
            selected = LumivexSubModelName(extension);
        }
        next = CreatePlcByName(selected);
        if (next->Features().modelByExtensionType)
            next->SetPLCExtensionType(extension);
    } else if (pending_->GetPlcName() == selected) {
        // The configured object itself moves into the document, with the settings made in it.
        next = std::move(pending_);
    } else {
        next = CreatePlcByName(selected);
        pending_.reset();
    }

    CByteArray* functionArea = window_->GetFunctionArea();
    // Families are compared by address, so they match only if both PLCs return the same family
    // object. Then the function area still makes sense for the new model and the user may keep it
    // by answering No; in every other case it is initialised without asking.
    if (documentPlc->Features().modelsShareFunctionArea && &documentPlc->Family() == &next->Family()) {
        if (MessageBox(LoadResString(499), LoadResString(245), mbYesNo, miQuestion, this) == mrYes)
            next->InitializeFunctionAreaSettings(functionArea);
    } else {
        next->InitializeFunctionAreaSettings(functionArea);
    }
    next->SetDefaultComParameter(MainFrame());
    // The window takes the new PLC and the old one is freed, so documentPlc must not be used from
    // here on.
    window_->SetPlc(std::move(next));
    // The replaced PLC is freed: no network slot may keep it.
    if (TMDIFrame* frame = MainFrame())
        frame->ForgetReleasedPlcs();
}

// --- The main window's command ----------------------------------------------------------------

void TMDIFrame::SetHardwareExecute()
{
    // The PLC may not be exchanged or reconfigured while any port is being monitored.
    if (IsAnyPortMonitoring()) {
        MessageBox(LoadResString(76), LoadResString(77), mbOK, miError, this);
        return;
    }
    ILadderWindow* window = GetActiveLadderWindow();
    CPlc* plc = window ? window->GetPlc() : nullptr;
    if (!plc)
        return;
    // Name and type are copied because the dialog may free this PLC before they are compared.
    const std::string name = plc->GetPlcName();
    const unsigned char extension = plc->Features().modelByExtensionType ? plc->GetPLCExtensionType() : 0;
    // Configure works on the document's own PLC; Cancel puts every setting it changed back.
    const TPlcSettingsSnapshot before = TPlcSettingsSnapshot::Take(*plc);
    // The pointer is kept only to recognise the same array later; the contents to put back are in
    // the copy.
    CByteArray* area = window->GetFunctionArea();
    const CByteArray areaBefore = area ? *area : CByteArray();
    {
        auto dialog = MakeOwned<TPlcHardWareDialog>(this, window);
        // The PLC is replaced only in cmdOKClick, which ends with mrOk, so after Cancel the window
        // still holds the PLC the snapshot came from.
        if (dialog->Execute() != mrOk) {
            if (CPlc* same = window->GetPlc())
                before.Restore(*same);
            // The settings dialogs may have written the function area as well.
            if (CByteArray* now = window->GetFunctionArea(); now && now == area)
                *now = areaBefore;
        }
    }
    // A PLC given another port or device is not the one registered at its old place.
    FollowMovedPlcs();
    // Fetched again, since OK may have replaced the PLC and left the old pointer dangling.
    plc = window->GetPlc();
    if (!plc)
        return;
    // The three cases exclude each other: another PLC name, the same name with another extension
    // type, or the same model with changed hardware settings.
    if (plc->GetPlcName() != name) {
        plc->SetPlcType(window->GetFunctionArea());
        window->PlcReplaced();
        // The newly named PLC is entered under its own port and device number.
        RegisterNetworkPlc(plc->GetComPort(), static_cast<unsigned char>(plc->GetDeviceNumber()), plc);
    } else if (plc->Features().modelByExtensionType && plc->GetPLCExtensionType() != extension) {
        window->MarkAllChanged();
        if (CByteArray* area = window->GetFunctionArea())
            CTesrin::ClearStopResetInput(*area);
    } else if (const CByteArray* hardware = plc->GetHardwareSettingsData();
               hardware && std::vector<unsigned char>(hardware->begin(), hardware->end()) != before.hardwareSettings) {
        // New units or a new module: the program is checked against other ranges and the file
        // must keep them, so closing asks to save.
        window->MarkAllChanged();
    }
    // Runs after Cancel too, so the function area names the model that the PLC really has.
    // Expansion data goes when that model has no expansion data registers.
    if (const TPlcFeatures features = plc->Features(); features.modelByExtensionType) {
        if (CByteArray* area = window->GetFunctionArea())
            plc->WriteModelToFunctionArea(*area);
        if (!features.expansionDataRegisters)
            window->DropExpansionData();
    }
}
