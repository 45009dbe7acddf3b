/*
 * Three modal dialogs share a base form that lays out OK, Cancel and Help and leaves the storing
 * to a virtual handler. An opener constructs a dialog for one PLC object, has the codes of that
 * object turned into checked buttons, and then shows it. Until OK runs, the pending choice lives
 * in the buttons alone and the PLC is not written to. OK turns the selection back into codes and
 * sets them on the same object; the Norvet and Pellic dialogs also copy them into the hardware
 * byte array. Loading has to come before showing, since OK stores whatever the buttons say.
 */
#include "dialogs/config/hardware_settings.h"

#include <typeinfo>

#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_models.h"
#include "families/tesrin/tesrin.h"
#include "foundation/resource_strings.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"

namespace {

enum : int { sNorvet = 195, sHalvic = 196, sConfiguration = 715 };

TRadioButton* Radio(TForm* form, TWinControl* parent, const char* name, const char* caption, int left, int top, int width)
{
    auto* button = form->CreateControl<TRadioButton>(parent, name, left, top, width, 17);
    button->SetCaption(caption);
    return button;
}

// The hardware bytes the document keeps for the PLC: what OK chose, read back when it opens.
void PutHardwareBytes(CPlc& plc, std::initializer_list<unsigned char> values)
{
    // A PLC that returns no array is passed over silently. A short array grows with zeros and a
    // longer one keeps its tail: writing {3, 1} into four bytes changes only the first two.
    if (CByteArray* bytes = plc.GetHardwareSettingsData()) {
        if (bytes->size() < values.size())
            bytes->resize(values.size(), 0);
        std::size_t i = 0;
        for (unsigned char v : values)
            (*bytes)[i++] = v;
    }
}

} // namespace

THardwareSettingsForm::THardwareSettingsForm(TComponent* owner, CPlc* plc, int width, int height)
    : TForm(owner), plc_(plc)
{
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    SetClientSize(width, height);
    // The buttons are placed from the right edge at a pitch of 83, which is 75 of width plus a gap
    // of 8. At a width of 300 they start at 51, 134 and 217, and the last one ends 8 short of the
    // edge.
    const int top = height - 33;
    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", width - 3 * 83, top, 75, 25);
    CmdOK->SetKind(bkOK);
    // The virtual call is resolved at the click, when the derived dialog is fully constructed, so
    // the handler can be attached here although the base has no implementation.
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", width - 2 * 83, top, 75, 25);
    CmdCancel->SetKind(bkCancel);
    CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", width - 83, top, 75, 25);
    CmdHelp->SetKind(bkHelp);
    CmdHelp->OnClick = [this](TComponent*) {
        if (plc_)
            Application()->HelpFileContext(plc_->HelpFileName(), kHelpContext);
    };
}

// --- Norvet and Halvic --------------------------------------------------------------------------

TNvtHardwareSettings::TNvtHardwareSettings(TComponent* owner, CLadder* ladder, CPlc* plc)
    : THardwareSettingsForm(owner, plc, 300, 170), ladder_(ladder)
{
    SetName("NvtHardwareSettings");
    RgpNvtMaster = CreateControl<TRadioGroup>(this, "RgpNvtMaster", 8, 8, 136, 112);
    RgpNvtMaster->SetCaption("Base Unit (CPU)");
    for (const char* item : {"6/4", "9/7", "14/10"})
        RgpNvtMaster->Items().Add(item);
    RgpNvtMaster->SetItemIndex(0);
    RgpNvtExtension = CreateControl<TRadioGroup>(this, "RgpNvtExtension", 156, 8, 136, 112);
    RgpNvtExtension->SetCaption("Expansion Unit");
    for (const char* item : {"None", "6/4", "9/7", "14/10"})
        RgpNvtExtension->Items().Add(item);
    RgpNvtExtension->SetItemIndex(0);
}

// Execute must have checked the cast first, because the result is dereferenced here untested. Call
// this once per dialog: the Halvic branch deletes a list entry, and a second run would delete
// another.
bool TNvtHardwareSettings::LoadSettings()
{
    auto* norvet = dynamic_cast<CNorvetSeriesPlc*>(plc_);
    const unsigned char master = norvet->GetPLCMasterType();
    // typeid matches the exact class only, so a class derived from either of these two ends in the
    // last branch and is refused.
    if (typeid(*plc_) == typeid(CHalvic)) {
        halvic_ = true;
        SetCaption(LoadResString(sHalvic) + " " + LoadResString(sConfiguration));
        // Without "6/4" the remaining entries move up: "9/7" becomes index 0 and "14/10" index 1.
        // Code 6 therefore selects 0 and any other code selects 1.
        RgpNvtMaster->Items().Delete(0);
        RgpNvtMaster->SetItemIndex(master == 6 ? 0 : 1);
    } else if (typeid(*plc_) == typeid(CNorvet)) {
        SetCaption(LoadResString(sNorvet) + " " + LoadResString(sConfiguration));
        // Codes 2 and 3 select "6/4" and "9/7"; any other value falls to "14/10".
        RgpNvtMaster->SetItemIndex(master == 2 ? 0 : master == 3 ? 1 : 2);
    } else {
        return false;
    }
    const unsigned char extension = plc_->GetPLCExtensionType();
    // Codes 1 to 3 are the index plus one, so 2 selects "6/4". Everything else, 0 included,
    // selects the last entry.
    RgpNvtExtension->SetItemIndex(extension >= 1 && extension <= 3 ? extension - 1 : 3);
    return true;
}

int TNvtHardwareSettings::Execute()
{
    // Another Norvet-series class has settings of its own: nothing is shown for it.
    if (!dynamic_cast<CNorvetSeriesPlc*>(plc_) || !LoadSettings())
        return 0;
    return ShowModal();
}

void TNvtHardwareSettings::CmdOKClick()
{
    auto* norvet = dynamic_cast<CNorvetSeriesPlc*>(plc_);
    if (!norvet)
        return;
    // The unit is identified by its text, not its index, because index 0 means "6/4" for a Norvet
    // but "9/7" for a Halvic. With nothing selected the empty text ends in the last case, 4 or 7.
    const std::string base = RgpNvtMaster->ItemIndex() >= 0 ? RgpNvtMaster->Items()[RgpNvtMaster->ItemIndex()] : "";
    unsigned char master;
    if (halvic_)
        master = base == "9/7" ? 6 : 7;
    else
        master = base == "6/4" ? 2 : base == "9/7" ? 3 : 4;
    const int expansion = RgpNvtExtension->ItemIndex();
    // This mirrors LoadSettings: index 0 to 2 gives 1 to 3, while index 3 and no selection both
    // give 4.
    const unsigned char extension = static_cast<unsigned char>(expansion >= 0 && expansion <= 2 ? expansion + 1 : 4);
    norvet->SetPLCMasterType(master);
    norvet->SetPLCExtensionType(extension);
    // Byte 0 holds the base unit and byte 1 the expansion unit, the same values that were just set
    // on the object.
    PutHardwareBytes(*norvet, {master, extension});
}

// --- Lumivex ------------------------------------------------------------------------------------

TTesrinHardwareSettings::TTesrinHardwareSettings(TComponent* owner, CTesrin* plc)
    : THardwareSettingsForm(owner, plc, 330, 160)
{
    SetName("TesrinHardwareSettings");
    SetCaption("Lumivex Configuration");
    auto* box = CreateControl<TGroupBox>(this, "GrpIOPoints", 8, 8, 314, 104);
    box->SetCaption("I/O Points");
    Chk10PtType = Radio(this, box, "Chk10PtType", "10-I/O Type", 16, 22, 130);
    Chk16PtType = Radio(this, box, "Chk16PtType", "16-I/O Type", 16, 48, 130);
    Chk24PtType = Radio(this, box, "Chk24PtType", "24-I/O Type", 16, 74, 130);
    Chk20PtType = Radio(this, box, "Chk20PtType", "20-I/O Type (Tr)", 160, 22, 140);
    Chk20PtTypeRy = Radio(this, box, "Chk20PtTypeRy", "20-I/O Type (Ry)", 160, 48, 140);
    Chk40PtType = Radio(this, box, "Chk40PtType", "40-I/O Type", 160, 74, 140);
}

void TTesrinHardwareSettings::LoadSettings()
{
    // A null PLC is treated as code 0 and so ends, like any unlisted code, with the 40-point
    // button.
    switch (plc_ ? plc_->GetPLCExtensionType() : 0) {
    case 16: Chk10PtType->SetChecked(true); break;
    case 17: Chk16PtType->SetChecked(true); break;
    case 18: Chk20PtType->SetChecked(true); break;
    case 22: Chk20PtTypeRy->SetChecked(true); break;
    case 19: Chk24PtType->SetChecked(true); break;
    default: Chk40PtType->SetChecked(true); break;
    }
}

void TTesrinHardwareSettings::CmdOKClick()
{
    if (!plc_)
        return;
    // 20 is the code of the 40-point type. It is the starting value, so that button needs no row
    // in the table, and it is also what gets stored when no button is checked.
    unsigned char type = 20;
    const std::pair<TRadioButton*, unsigned char> order[] = {
        {Chk10PtType, 16}, {Chk16PtType, 17}, {Chk20PtType, 18}, {Chk20PtTypeRy, 22}, {Chk24PtType, 19}};
    for (const auto& [button, code] : order)
        if (button->Checked()) {
            type = code;
            break;
        }
    plc_->SetPLCExtensionType(type);
}

// --- Pellic -------------------------------------------------------------------------------------

namespace {

// Pairs a button with its code. The button is a pointer to member, so one constant table can serve
// any dialog instance through this->*.
struct TPellicChoice {
    TRadioButton* TPlkHardwareSettings::*button;
    unsigned char code;
};
// Rows stand in screen order, which is not code order: the third row, the serial module, has code
// 6. The constructor relies on the row positions, while loading and storing go by the code.
const TPellicChoice kPellicChoices[] = {
    {&TPlkHardwareSettings::RdoExtensionNone, 1},  {&TPlkHardwareSettings::RdoExtensionUnit, 2},
    {&TPlkHardwareSettings::RdoExtensionSerial, 6}, {&TPlkHardwareSettings::RdoExpansion4, 3},
    {&TPlkHardwareSettings::RdoExpansion3, 4},     {&TPlkHardwareSettings::RdoExpansion2, 5},
    {&TPlkHardwareSettings::RdoAnalogTimer, 7},
};

} // namespace

TPlkHardwareSettings::TPlkHardwareSettings(TComponent* owner, CPlc* plc) : THardwareSettingsForm(owner, plc, 300, 260)
{
    SetName("PlkHardwareSettings");
    SetCaption("Pellic Configuration");
    auto* label = CreateControl<TLabel>(this, "LblExpansionUnit", 8, 8, 120, 13);
    label->SetCaption("Expansion Unit");
    auto* panel = CreateControl<TPanel>(this, "PnlExpansionUnit", 8, 26, 284, 190);
    panel->SetBevelOuter(bvLowered);
    // Names and captions run parallel to kPellicChoices. Moving a row in one of the three without
    // the others would tie a caption to the wrong code.
    const char* names[7] = {"RdoExtensionNone", "RdoExtensionUnit", "RdoExtensionSerial", "RdoExpansion4",
                            "RdoExpansion3",    "RdoExpansion2",    "RdoAnalogTimer"};
    const char* captions[7] = {"None", "Expansion Unit (8-in 6-out)", "Serial I/O Module (8-in 8-out)",
                               "Pellic Expansion Unit (4-in)", "Pellic Expansion Unit (3-out)",
                               "Pellic Expansion Unit (2-in 2-out)", "Analog Timer Unit (4-in 8-out)"};
    // The table decides which member receives each new button. Rows are 25 apart, so the seventh
    // starts at 160 and still fits the panel height of 190.
    for (int i = 0; i < 7; ++i)
        this->*kPellicChoices[i].button = Radio(this, panel, names[i], captions[i], 12, 10 + 25 * i, 260);
}

void TPlkHardwareSettings::LoadSettings()
{
    auto* pellic = dynamic_cast<CPellic*>(plc_);
    if (!pellic)
        return;
    // A code without a row checks nothing; OK would then store 1, the code of "None".
    for (const TPellicChoice& choice : kPellicChoices)
        if (choice.code == pellic->GetExpansionModule())
            (this->*choice.button)->SetChecked(true);
}

void TPlkHardwareSettings::CmdOKClick()
{
    auto* pellic = dynamic_cast<CPellic*>(plc_);
    if (!pellic)
        return;
    // Starts as "None", so the module always gets a code from the table even if no button is
    // checked.
    unsigned char code = 1;
    for (const TPellicChoice& choice : kPellicChoices)
        if ((this->*choice.button)->Checked()) {
            code = choice.code;
            break;
        }
    pellic->SetExpansionModule(code);
    PutHardwareBytes(*pellic, {code});
}

// --- Openers ------------------------------------------------------------------------------------

int RunNvtHardwareSettings(TForm* owner, CLadder* ladder, CPlc* plc)
{
    auto dialog = MakeOwned<TNvtHardwareSettings>(owner, ladder, plc);
    return dialog->Execute();
}

int RunTesrinHardwareSettings(TForm* owner, CTesrin* plc)
{
    auto dialog = MakeOwned<TTesrinHardwareSettings>(owner, plc);
    // The constructor checks no radio button. Without this call the dialog would open blank and OK
    // would store 20 over the current type.
    dialog->LoadSettings();
    return dialog->ShowModal();
}

int RunPlkHardwareSettings(TForm* owner, CPlc* plc)
{
    auto dialog = MakeOwned<TPlkHardwareSettings>(owner, plc);
    // Must come before showing: the constructor leaves all seven buttons unchecked, and OK would
    // then replace the module with code 1.
    dialog->LoadSettings();
    return dialog->ShowModal();
}
