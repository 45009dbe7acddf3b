/*
 * Edits a PLC's function area in a dialog of eight pages, turning its bytes into control states
 * and back. The constructor builds the pages and then registers the field checks; FillLists has to
 * run before LoadSettings, because loading selects list positions. The module pages and data link
 * rows show only a slice of the area, so changing the module or scrolling first writes the visible
 * slice into Working(). Communication parameters and the data link baud rate go there at once, the
 * remaining settings in StoreSettings. UpdateActivePage reuses the click handlers to refresh the
 * page being shown.
 */
#include "dialogs/config/dravon_function_area_dialog.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "dialogs/config/kvx_function_area_dialog.h"
#include "dialogs/config/norvet_comm_settings.h"
#include "dialogs/config/settings_strings.h"
#include "families/sorbel/sorbel_function_area_codes.h"
#include "families/sorbel/sorbel_operand.h"
#include "foundation/resource_strings.h"
#include "foundation/text_helpers.h"
#include "ladder/ladder.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "plc/operand.h"

namespace {

enum : int {
    // Ids of string resources for Str and ShowError. Some name the first of a run: FillLists and
    // FillModuleDetails add 1, 2 or 3 to reach the next texts, so the order of those resources is
    // also the order of the list items.
    sQ = 8, sD = 10, sT = 11, sC = 12, sCounterClear = 2700, sDataClear = 2701,
    sKeyInput = 2703, sKeyOutput = 2704, sKeyRelay = 2705, sHscPreset = 2706, sHscGate = 2707,
    sRotaryEncoder = 2716, sDualPulse = 2717, sModule = 2721, sNotSet = 2722,
    sInput = 2725, sNetwork = 2737, sDC = 2728, sRelay = 2730, sDeviceNet = 2739, sAD = 2743,
    sTerminalBlock = 2746, s8Points = 2750, s16Points = 2751, s32Points = 2752, sWriteProtect = 2755,
    sPasswordLength = 2860, sPasswordWrong = 2863, sPasswordBoth = 2865, sPasswordCharacters = 9775,
};

constexpr int kPages = 8;
// LoadSettings compares ports 1 and 2 with this format byte and timeout word to tell whether a
// port without an input number differs from the standard. OpenCommSettings shows the timeout times
// ten, so 50 appears as 500.
constexpr unsigned kStandardFormat = 0x13;
constexpr unsigned kStandardTimeout = 50;
// First byte of each port's record: the input number is the word at offset 0, the timeout the word
// at offset 2 and the format the byte at offset 5. An index of 0, 1 or 2 means the same port here,
// in kPortFieldNames and in the arrays of port controls.
constexpr std::size_t kPortBases[3] = {sfaDataLinkPort, sfaPort1, sfaPort2};
const char* const kPortFieldNames[3] = {"TxtDataLinkCommSettings", "TxtUserComm1Settings", "TxtUserComm2Settings"};

std::string Str(int id) { return LoadResString(id); }

std::string Slash(int a, int b) { return Str(a) + "/" + Str(b); }

// The number of an operand: the digits of its normal text after the letter, read in decimal.
unsigned NumberOf(const COperand& operand)
{
    return static_cast<unsigned>(NumberAfterFirst(operand.GetFormattedText())) & 0xFFFF;
}

// The number of a field's operand when it is valid and of the given type, else kSorbelNotSet.
unsigned TypedNumber(const TEdit* field, unsigned char type, bool allowSpecial = true)
{
    // An empty field, text that does not parse and an operand of another type all come out as
    // kSorbelNotSet, so a caller can write the result without a test of its own. Passing
    // allowSpecial as false extends that to special internal relays.
    CSorbelOperand operand(field->Text());
    if (field->Text().empty() || !operand.IsValid() || operand.GetOperandType() != type)
        return kSorbelNotSet;
    if (!allowSpecial && operand.IsSpecialInternalRelay())
        return kSorbelNotSet;
    return NumberOf(operand);
}

// An input word taken from the text as it stands: the digits after its letter.
unsigned InputWord(const TCheckBox* check, const TEdit* field)
{
    // An unticked box or a text of at most two characters gives kSorbelNotSet, so turning an
    // option off also drops its number from the stored area.
    if (!check->Checked() || field->Text().size() <= 2)
        return kSorbelNotSet;
    return static_cast<unsigned>(NumberAfterFirst(field->Text())) & 0xFFFF;
}

void Fill(TComboBox* list, int from, int to)
{
    // Both ends are included. In a list from 0 an item's position equals its value; in a list from
    // 1 it is one less, which is why callers of those add or subtract 1.
    list->Items().Clear();
    for (int n = from; n <= to; ++n)
        list->Items().Add(std::to_string(n));
}

void FillStrings(TComboBox* list, std::initializer_list<std::string> texts)
{
    list->Items().Clear();
    for (const std::string& text : texts)
        list->Items().Add(text);
}

// Selects the value's item, or the fallback for a value that is no item.
void SelectValue(TComboBox* list, unsigned value, int fallback)
{
    // The comparison is unsigned against the item count, so a value below the count is its own
    // position. In a bus list with the nine items 0 to 8, a byte of 5 selects position 5, while
    // 200 selects the fallback, 8.
    list->SetItemIndex(value < static_cast<unsigned>(list->Items().Count()) ? static_cast<int>(value) : fallback);
}

// A list without a selection reports -1; it is treated as the first item so that the result can be
// stored.
unsigned ListPosition(const TComboBox* list) { return list->ItemIndex() < 0 ? 0u : static_cast<unsigned>(list->ItemIndex()); }

} // namespace

// The order of the calls is fixed by pointers: the pages must exist before the Build methods place
// controls on them, and the controls must exist before AddChecks, which copies their pointers into
// the checks.
TDravonFunctionAreaSettings::TDravonFunctionAreaSettings(TComponent* owner, CLadder* ladder, CPlc* plc)
    : TFunctionAreaDialog(owner, ladder, plc, TFunctionAreaEdit::PrivateCopy)
{
    SetName("DravonFunctionAreaSettings");
    SetCaption("Function Area Settings");
    // Wide enough for all eight tabs in one row.
    SetClientSize(640, 392);
    PlaceButtons();
    PageControl->SetName("PgcDravonFunction");
    TabRunStop = AddPage("TabRunStop", "Run/Stop");
    TabKeep = AddPage("TabKeep", "Keep");
    TabExModule = AddPage("TabExModule", "Module ID");
    TabCatch = AddPage("TabCatch", "Filter/Catch");
    TabLink = AddPage("TabLink", "Data Link");
    TabPort = AddPage("TabPort", "Comm Port");
    TabCommModule = AddPage("TabCommModule", "Dravon Bus");
    TabOthers = AddPage("TabOthers", "Others");
    BuildRunStopAndKeep();
    BuildModulePages();
    BuildLinkPortAndBus();
    BuildOthers();
    AddChecks();
}

// --- Building the pages -------------------------------------------------------------------------

namespace {

TCheckBox* Check(TForm* form, TWinControl* parent, const std::string& name, const char* caption, int left, int top,
                 int width)
{
    auto* box = form->CreateControl<TCheckBox>(parent, name, left, top, width, 17);
    box->SetCaption(caption);
    return box;
}

TRadioButton* PageRadio(TForm* form, TWinControl* parent, const std::string& name, const char* caption, int left, int top,
                    int width)
{
    auto* button = form->CreateControl<TRadioButton>(parent, name, left, top, width, 17);
    button->SetCaption(caption);
    return button;
}

// Callers can pass the top of the neighbouring field: the extra 3 brings the label, 13 high,
// nearer to the middle of a field that is 21 high.
TLabel* PageLabel(TForm* form, TWinControl* parent, const std::string& name, const std::string& caption, int left, int top,
              int width)
{
    auto* label = form->CreateControl<TLabel>(parent, name, left, top + 3, width, 13);
    label->SetCaption(caption);
    return label;
}

// The csDropDownList style permits no free text, so the item position is enough to read the choice
// back.
TComboBox* List(TForm* form, TWinControl* parent, const std::string& name, int left, int top, int width)
{
    auto* list = form->CreateControl<TComboBox>(parent, name, left, top, width, 21);
    list->SetStyle(csDropDownList);
    return list;
}

TGroupBox* Group(TForm* form, TWinControl* parent, const std::string& name, const char* caption, int left, int top,
                 int width, int height)
{
    auto* group = form->CreateControl<TGroupBox>(parent, name, left, top, width, height);
    group->SetCaption(caption);
    return group;
}

} // namespace

// The four keep and clear groups are built from parallel tables: index g selects the same group in
// the texts, the radio buttons, the edits and the labels, so a change of order must be made in all
// of them.
void TDravonFunctionAreaSettings::BuildRunStopAndKeep()
{
    ChkStopInput = Check(this, TabRunStop, "ChkStopInput", "Stop Input", 16, 20, 100);
    TxtStopInput = CreateControl<TEdit>(TabRunStop, "TxtStopInput", 130, 18, 90, 21);
    ChkResetInput = Check(this, TabRunStop, "ChkResetInput", "Reset Input", 16, 52, 100);
    TxtResetInput = CreateControl<TEdit>(TabRunStop, "TxtResetInput", 130, 50, 90, 21);
    ChkStopInput->OnClick = [this](TComponent*) { ChkStopInputClick(); };
    ChkResetInput->OnClick = [this](TComponent*) { ChkResetInputClick(); };
    RgpErrorRunStopSelect = CreateControl<TRadioGroup>(TabRunStop, "RgpErrorRunStopSelect", 16, 92, 300, 64);
    RgpErrorRunStopSelect->SetCaption("Run/Stop Selection at Memory Backup Error");
    RgpErrorRunStopSelect->Items().Add("Run (Default)");
    RgpErrorRunStopSelect->Items().Add("Stop");
    RgpErrorRunStopSelect->SetItemIndex(0);

    struct TKeepGroup {
        const char* name;
        const char* caption;
        const char* radios[3];
        const char* captions[3];
        const char* fields[2];
        const char* label;
    };
    // In each group the first radio stands for a pair that is not set: clear for relays and shift
    // registers, keep for counters and data registers. It is the one ticked when the dialog is
    // built.
    const TKeepGroup groups[4] = {
        {"GrpIRKeep", "Internal Relay 'Keep' Designation", {"RdoIRAllClear", "RdoIRAllKeep", "RdoIRKeepTo"},
         {"All Clear", "All Keep", "Keep Range"}, {"TxtIRKeep1", "TxtIRKeep2"}, "LblIRKeepRange"},
        {"GrpSFRKeep", "Shift Register 'Keep' Designation", {"RdoSFRAllClear", "RdoSFRAllKeep", "RdoSFRKeepTo"},
         {"All Clear", "All Keep", "Keep Range"}, {"TxtSFRKeep1", "TxtSFRKeep2"}, "LblSFRKeepRange"},
        {"GrpCounterClear", "Counter 'Clear' Designation",
         {"RdoCounterAllKeep", "RdoCounterAllClear", "RdoCounterClearTo"}, {"All Keep", "All Clear", "Clear Range"},
         {"TxtCounterClear1", "TxtCounterClear2"}, "LblCounterClearRange"},
        {"GrpDRClear", "Data Register 'Clear' Designation", {"RdoDRAllKeep", "RdoDRAllClear", "RdoDRClearTo"},
         {"All Keep", "All Clear", "Clear Range"}, {"TxtDRClear1", "TxtDRClear2"}, "LblDRClearRange"},
    };
    // Double pointers, because the members named here are assigned only in the loop below.
    TRadioButton** radios[4][3] = {{&RdoIRAllClear, &RdoIRAllKeep, &RdoIRKeepTo},
                                   {&RdoSFRAllClear, &RdoSFRAllKeep, &RdoSFRKeepTo},
                                   {&RdoCounterAllKeep, &RdoCounterAllClear, &RdoCounterClearTo},
                                   {&RdoDRAllKeep, &RdoDRAllClear, &RdoDRClearTo}};
    TEdit** fields[4][2] = {{&TxtIRKeep1, &TxtIRKeep2}, {&TxtSFRKeep1, &TxtSFRKeep2},
                            {&TxtCounterClear1, &TxtCounterClear2}, {&TxtDRClear1, &TxtDRClear2}};
    TLabel** labels[4] = {&LblIRKeepRange, &LblSFRKeepRange, &LblCounterClearRange, &LblDRClearRange};
    for (int g = 0; g < 4; ++g) {
        // Two columns of two boxes: g = 3 gives left 8 + 256 = 264 and top 8 + 148 = 156.
        const int left = 8 + (g % 2) * 256, top = 8 + (g / 2) * 148;
        TGroupBox* box = Group(this, TabKeep, groups[g].name, groups[g].caption, left, top, 248, 140);
        for (int r = 0; r < 3; ++r) {
            *radios[g][r] = PageRadio(this, box, groups[g].radios[r], groups[g].captions[r], 12, 20 + 24 * r, 120);
            (*radios[g][r])->OnClick = [this](TComponent*) { UpdateKeepFields(); };
        }
        (*radios[g][0])->SetChecked(true);
        *fields[g][0] = CreateControl<TEdit>(box, groups[g].fields[0], 24, 100, 90, 21);
        *labels[g] = PageLabel(this, box, groups[g].label, "-", 120, 100, 8);
        *fields[g][1] = CreateControl<TEdit>(box, groups[g].fields[1], 134, 100, 90, 21);
    }
}

void TDravonFunctionAreaSettings::BuildModulePages()
{
    PageLabel(this, TabExModule, "LblSelectModule1", "Module Selection:", 8, 8, 120);
    LstSelectModule1 = CreateControl<TListBox>(TabExModule, "LstSelectModule1", 8, 28, 110, 240);
    // The rows keep this order everywhere: FillModuleDetails, LoadModule and StoreModule address
    // module type, type, I/O, points and connector by the positions 0 to 4.
    const char* detailLabels[5] = {"Module Type:", "Type:", "I/O:", "Points:", "Connector Style:"};
    for (int i = 0; i < 5; ++i) {
        LblModuleDetail[static_cast<std::size_t>(i)] = PageLabel(this, TabExModule, "LblModuleDetail" + std::to_string(i),
                                                             detailLabels[i], 136, 28 + 32 * i, 110);
        CboModuleDetail[static_cast<std::size_t>(i)] =
            List(this, TabExModule, "CboModuleDetail" + std::to_string(i), 250, 28 + 32 * i, 150);
    }
    // A new module type invalidates the choices below it, so the dependent lists are refilled and
    // set to position 0 before their visibility is updated.
    CboModuleDetail[0]->OnChange = [this](TComponent*) {
        FillModuleDetails(0, 0, 0, 0);
        UpdateModuleDetails();
    };
    // The arguments are read before FillModuleDetails clears the lists. A change of type sends I/O
    // and points back to 0, since their texts depend on it, but keeps the connector for kind 1,
    // whose connector list is the same for each type.
    CboModuleDetail[1]->OnChange = [this](TComponent*) {
        const int connector = CboModuleDetail[0]->ItemIndex() == 1 ? CboModuleDetail[4]->ItemIndex() : 0;
        FillModuleDetails(CboModuleDetail[1]->ItemIndex(), 0, 0, connector);
    };
    TGroupBox* stop = Group(this, TabExModule, "GrpModuleStop", "Module ID Operation Selection", 136, 200, 370, 48);
    ChkModuleStopSetting = Check(this, stop, "ChkModuleStopSetting",
                                 "Continue operation whether any discrepancy is found", 12, 20, 340);

    PageLabel(this, TabCatch, "LblSelectModule2", "Module Selection:", 8, 8, 120);
    LstSelectModule2 = CreateControl<TListBox>(TabCatch, "LstSelectModule2", 8, 28, 110, 240);
    TGroupBox* filters = Group(this, TabCatch, "GrpInputFilter", "Input Filter Time Selection", 128, 8, 380, 84);
    for (int g = 0; g < 4; ++g) {
        const int left = 12 + (g % 2) * 186, top = 20 + (g / 2) * 28;
        PageLabel(this, filters, "LblInputFilter" + std::to_string(g), "IN_FLT" + std::to_string(g) + ":", left, top, 56);
        CboInputFilter[static_cast<std::size_t>(g)] =
            List(this, filters, "CboInputFilter" + std::to_string(g), left + 60, top, 100);
    }
    TGroupBox* catches =
        Group(this, TabCatch, "GrpCatchInput", "Catch Input Rising/Falling Edge Selection", 128, 100, 484, 150);
    // Eight inputs in two columns of four: i = 5 lands in column 1, row 1, at left 12 + 236 = 248
    // and top 20 + 30 = 50.
    for (int i = 0; i < 8; ++i) {
        const int left = 12 + (i / 4) * 236, top = 20 + (i % 4) * 30;
        PageLabel(this, catches, "LblCatchInput" + std::to_string(i), "IN_CTH" + std::to_string(i) + ":", left, top, 56);
        CboCatchInput[static_cast<std::size_t>(i)] =
            List(this, catches, "CboCatchInput" + std::to_string(i), left + 60, top, 164);
    }
    // Two pages have a module list but there is one selection: both lists feed the same
    // SelectModule, which then moves both. A key press takes the same path as a click.
    for (TListBox* list : {LstSelectModule1, LstSelectModule2}) {
        list->OnClick = [this, list](TComponent*) { SelectModule(list->ItemIndex()); };
        list->OnKeyPress = [this, list](TComponent*, char&) { SelectModule(list->ItemIndex()); };
    }
}

void TDravonFunctionAreaSettings::BuildLinkPortAndBus()
{
    ChkDataLinkUse = Check(this, TabLink, "ChkDataLinkUse", "Enable Datalink", 12, 10, 160);
    ChkDataLinkUse->OnClick = [this](TComponent*) { ChkDataLinkUseClick(); };
    LblDataLinkRefresh = PageLabel(this, TabLink, "LblDataLinkRefresh", "Refresh Operation:", 12, 36, 110);
    RdoDataLinkRefresh1 = PageRadio(this, TabLink, "RdoDataLinkRefresh1", "Separate Refresh (Default)", 130, 36, 180);
    RdoDataLinkRefresh2 = PageRadio(this, TabLink, "RdoDataLinkRefresh2", "Simultaneous Refresh", 320, 36, 160);
    RdoDataLinkRefresh1->SetChecked(true);
    LblDataLinkBaudRate = PageLabel(this, TabLink, "LblDataLinkBaudRate", "Baud Rate", 12, 64, 110);
    CboDataLinkBaudRate = List(this, TabLink, "CboDataLinkBaudRate", 130, 62, 90);
    // The baud rate goes straight into Working(), so StoreSettings has no line for it. It takes
    // the low three bits of the format byte, and the mask keeps the others: 0x13 becomes 0x10,
    // then 0x15 for 38400 or 0x14 for 19200.
    CboDataLinkBaudRate->OnChange = [this](TComponent*) {
        CByteArray& bytes = Working();
        const unsigned format = SorbelByte(bytes, sfaDataLinkPort + 5) & ~7u;
        PutSorbelByte(bytes, sfaDataLinkPort + 5, format | (CboDataLinkBaudRate->Text() == "38400" ? 5u : 4u));
    };
    LblDataLinkTransmitReceive = PageLabel(this, TabLink, "LblDataLinkTransmitReceive",
                                       "Data Link Transmit/Receive Data Quantity(Words):", 12, 96, 300);
    LblDataLinkSlavePrompt = PageLabel(this, TabLink, "LblDataLinkSlavePrompt", "Slave Station", 40, 120, 80);
    LblSorbelDataLinkTransmit = PageLabel(this, TabLink, "LblSorbelDataLinkTransmit", "Transmit", 130, 120, 80);
    LblSorbelDataLinkReceive = PageLabel(this, TabLink, "LblSorbelDataLinkReceive", "Receive", 230, 120, 80);
    for (int r = 0; r < 4; ++r) {
        const std::string n = std::to_string(r + 1);
        const int top = 144 + 28 * r;
        auto* slave = CreateControl<TStaticText>(TabLink, "LblDataLinkSlave" + n, 40, top, 60, 19);
        LblDataLinkSlave[static_cast<std::size_t>(r)] = slave;
        CboDataLinkSlaveTransmit[static_cast<std::size_t>(r)] =
            List(this, TabLink, "CboDataLinkSlave" + n + "Transmit", 130, top, 80);
        CboDataLinkSlaveReceive[static_cast<std::size_t>(r)] =
            List(this, TabLink, "CboDataLinkSlave" + n + "Receive", 230, top, 80);
    }
    // Four rows are visible at a time and the position is the index of the first slave shown: the
    // last position, 27, shows slaves 28 to 31. LoadDataLinkRows and ScrollDataLink use the same
    // limit.
    ScbDataLinkTransmitReceive = CreateControl<TScrollBar>(TabLink, "ScbDataLinkTransmitReceive", 320, 144, 17, 104);
    ScbDataLinkTransmitReceive->SetKind(sbVertical);
    ScbDataLinkTransmitReceive->SetParams(0, 0, 27);
    ScbDataLinkTransmitReceive->SetLargeChange(4);
    ScbDataLinkTransmitReceive->OnChange = [this](TComponent*) {
        ScrollDataLink(ScbDataLinkTransmitReceive->Position());
    };

    const char* groups[3] = {"Data Link Port (RS485)", "Port 1 Communication Mode Setting (RS232C)",
                             "Port 2 Communication Mode Setting (RS232C)"};
    const char* checks[3] = {"ChkDataLinkCommSettings", "ChkUserComm1Settings", "ChkUserComm2Settings"};
    const char* labels[3] = {"LblDataLinkCommSettings", "LblUserComm1Settings", "LblUserComm2Settings"};
    const char* buttons[3] = {"CmdDataLinkCommSettings", "CmdUserComm1Settings", "CmdUserComm2Settings"};
    // The handlers capture p by value because they outlive the loop; it selects the port's
    // controls in ChkCommSettingsClick and its record in kPortBases.
    for (int p = 0; p < 3; ++p) {
        const auto i = static_cast<std::size_t>(p);
        TGroupBox* box = Group(this, TabPort, std::string("GrpPort") + std::to_string(p), groups[p], 8, 8 + 84 * p, 500, 76);
        ChkCommSettings[i] = Check(this, box, checks[p], "Enable Communication Format Selection", 12, 20, 260);
        ChkCommSettings[i]->OnClick = [this, p](TComponent*) { ChkCommSettingsClick(p); };
        LblCommSettings[i] = PageLabel(this, box, labels[p], "Input Number:", 28, 44, 90);
        TxtCommSettings[i] = CreateControl<TEdit>(box, kPortFieldNames[p], 120, 44, 90, 21);
        CmdCommSettings[i] = CreateControl<TButton>(box, buttons[p], 380, 40, 100, 25);
        CmdCommSettings[i]->SetCaption("Comm. Param.");
        CmdCommSettings[i]->OnClick = [this, p](TComponent*) { OpenCommSettings(kPortBases[p]); };
    }

    ChkDravonBusMasterModule =
        Check(this, TabCommModule, "ChkDravonBusMasterModule", "Communication Master Module Enable", 12, 10, 260);
    ChkDravonBusMasterModule->OnClick = [this](TComponent*) { ChkDravonBusMasterModuleClick(); };
    LblDravonBusMasterNumberOfNode = PageLabel(this, TabCommModule, "LblDravonBusMasterNumberOfNode",
                                           "Quantity of Nodes Connected:", 28, 36, 170);
    CboDravonBusMasterNumberOfNode = List(this, TabCommModule, "CboDravonBusMasterNumberOfNode", 200, 34, 60);
    TGroupBox* slaves = Group(this, TabCommModule, "GrpBusSlaves",
                              "Slave Station Transmit/Receive Data Quantity(Words)", 8, 66, 360, 250);
    PageLabel(this, slaves, "LblBusModule", "Module", 16, 18, 50);
    PageLabel(this, slaves, "LblBusTransmit", "Transmit", 80, 18, 60);
    PageLabel(this, slaves, "LblBusReceive", "Receive", 170, 18, 60);
    for (int n = 0; n < 7; ++n) {
        const std::string name = std::to_string(n + 1);
        const int top = 40 + 26 * n;
        PageLabel(this, slaves, "LblBusSlave" + name, name + ":", 24, top, 30);
        CboDravonBusSlaveTransmit[static_cast<std::size_t>(n)] =
            List(this, slaves, "CboDravonBusSlaveModule" + name + "Transmit", 80, top, 70);
        CboDravonBusSlaveReceive[static_cast<std::size_t>(n)] =
            List(this, slaves, "CboDravonBusSlaveModule" + name + "Receive", 170, top, 70);
    }
}

void TDravonFunctionAreaSettings::BuildOthers()
{
    TGroupBox* hsc = Group(this, TabOthers, "GrpHsc", "High-speed Counter", 8, 4, 300, 200);
    ChkHsc = Check(this, hsc, "ChkHsc", "Enable High-speed Counter", 10, 18, 220);
    LblHscType = PageLabel(this, hsc, "LblHscType", "HSC Selection Mode:", 10, 42, 120);
    CboHscType = List(this, hsc, "CboHscType", 10, 60, 200);
    ChkHscPreset = Check(this, hsc, "ChkHscPreset", "Enable Preset Input", 10, 90, 180);
    TxtHscPreset = CreateControl<TEdit>(hsc, "TxtHscPreset", 200, 88, 80, 21);
    ChkHscGate = Check(this, hsc, "ChkHscGate", "Enable Gate Input (Default)", 10, 116, 186);
    TxtHscGate = CreateControl<TEdit>(hsc, "TxtHscGate", 200, 114, 80, 21);
    ChkHscComparisonResult = Check(this, hsc, "ChkHscComparisonResult", "Enable Comparison Output", 10, 144, 220);
    ChkHscClearPresetValue = Check(this, hsc, "ChkHscClearPresetValue", "Current Value Automatic Reset", 10, 168, 220);
    // One handler serves three boxes, because each of the two input fields depends on the main box
    // as well as on its own.
    for (TCheckBox* box : {ChkHsc, ChkHscPreset, ChkHscGate})
        box->OnClick = [this](TComponent*) { ChkHscClick(); };

    TGroupBox* keys = Group(this, TabOthers, "GrpKeyMatrix", "Key Matrix", 316, 4, 250, 200);
    ChkKeyMatrix = Check(this, keys, "ChkKeyMatrix", "Enable Key Matrix Input", 10, 18, 220);
    ChkKeyMatrix->OnClick = [this](TComponent*) { ChkKeyMatrixClick(); };
    const char* keyLabels[5] = {"First Input No.:", "Inputs:", "First Output No.:", "Outputs:",
                                "First IR for Storing Information:"};
    // The fifth label is longer than the others, so it has a line to itself at 156 and its edit
    // stands below it at 172.
    for (int i = 0; i < 5; ++i)
        LblKeyMatrix[static_cast<std::size_t>(i)] =
            PageLabel(this, keys, "LblKeyMatrix" + std::to_string(i), keyLabels[i], 10, i < 4 ? 44 + 28 * i : 156, i < 4 ? 100 : 200);
    TxtKeyMatrixInputNumber = CreateControl<TEdit>(keys, "TxtKeyMatrixInputNumber", 120, 44, 80, 21);
    CboKeyMatrixNumberOfInput = List(this, keys, "CboKeyMatrixNumberOfInput", 120, 72, 60);
    TxtKeyMatrixOutputNumber = CreateControl<TEdit>(keys, "TxtKeyMatrixOutputNumber", 120, 100, 80, 21);
    CboKeyMatrixNumberOfOutput = List(this, keys, "CboKeyMatrixNumberOfOutput", 120, 128, 60);
    TxtKeyMatrixInternalRelayNumber = CreateControl<TEdit>(keys, "TxtKeyMatrixInternalRelayNumber", 120, 172, 80, 21);

    TGroupBox* protect = Group(this, TabOthers, "GrpProtect", "Program Protection", 8, 208, 558, 76);
    ChkProgramProtect = Check(this, protect, "ChkProgramProtect", "Protect User Program", 10, 18, 160);
    ChkProgramProtect->OnClick = [this](TComponent*) { ChkProgramProtectClick(); };
    LblProtectMode = PageLabel(this, protect, "LblProtectMode", "Protect Mode:", 10, 44, 80);
    CboProtectMode = List(this, protect, "CboProtectMode", 92, 44, 130);
    LblProtectCode = PageLabel(this, protect, "LblProtectCode", "Protect Code:", 240, 16, 90);
    TxtProtectCode = CreateControl<TEdit>(protect, "TxtProtectCode", 340, 16, 150, 21);
    LblProtectConfirm = PageLabel(this, protect, "LblProtectConfirm", "Code Confirm.:", 240, 44, 90);
    TxtProtectConfirm = CreateControl<TEdit>(protect, "TxtProtectConfirm", 340, 44, 150, 21);
    TxtProtectCode->SetPasswordChar('*');
    TxtProtectConfirm->SetPasswordChar('*');
}

void TDravonFunctionAreaSettings::AddChecks()
{
    // In page order, each while its option is on: OK refuses at the first failure.
    auto operand = [this](TEdit* field, std::function<bool()> active) {
        // The field is captured by value, since this helper's parameter is gone when the check
        // runs. The condition is handed over as a function, so it reads the state of the box when
        // it is called, not the state at construction.
        AddFieldCheck(field, [this, field] { return CheckOperandField(field); }, std::move(active));
    };
    operand(TxtStopInput, [this] { return ChkStopInput->Checked(); });
    operand(TxtResetInput, [this] { return ChkResetInput->Checked(); });
    // The four range checks differ in the method they call, so it is passed as a member pointer.
    // The condition is the group's range radio: a text left behind under one of the other radios
    // does not count.
    auto keep = [this](TEdit* field, TRadioButton* range, int (TDravonFunctionAreaSettings::*check)(TEdit*)) {
        AddFieldCheck(field, [this, field, check] { return (this->*check)(field); },
                      [range] { return range->Checked(); });
    };
    keep(TxtIRKeep1, RdoIRKeepTo, &TDravonFunctionAreaSettings::CheckInternalRelayKeepField);
    keep(TxtIRKeep2, RdoIRKeepTo, &TDravonFunctionAreaSettings::CheckInternalRelayKeepField);
    keep(TxtSFRKeep1, RdoSFRKeepTo, &TDravonFunctionAreaSettings::CheckShiftRegisterKeepField);
    keep(TxtSFRKeep2, RdoSFRKeepTo, &TDravonFunctionAreaSettings::CheckShiftRegisterKeepField);
    keep(TxtCounterClear1, RdoCounterClearTo, &TDravonFunctionAreaSettings::CheckCounterClearField);
    keep(TxtCounterClear2, RdoCounterClearTo, &TDravonFunctionAreaSettings::CheckCounterClearField);
    keep(TxtDRClear1, RdoDRClearTo, &TDravonFunctionAreaSettings::CheckDataRegisterClearField);
    keep(TxtDRClear2, RdoDRClearTo, &TDravonFunctionAreaSettings::CheckDataRegisterClearField);
    for (std::size_t p = 0; p < 3; ++p)
        operand(TxtCommSettings[p], [this, p] { return ChkCommSettings[p]->Checked(); });
    // The main box counts too: with the counter off, a text left in these two fields is not
    // checked.
    operand(TxtHscPreset, [this] { return ChkHsc->Checked() && ChkHscPreset->Checked(); });
    operand(TxtHscGate, [this] { return ChkHsc->Checked() && ChkHscGate->Checked(); });
    for (TEdit* field : {TxtKeyMatrixInputNumber, TxtKeyMatrixOutputNumber, TxtKeyMatrixInternalRelayNumber})
        operand(field, [this] { return ChkKeyMatrix->Checked(); });
}

// --- Lists, load and store ----------------------------------------------------------------------

void TDravonFunctionAreaSettings::FillLists()
{
    // Fifteen entries: the text counts from 01, while the position and selectedModule_ count from
    // 0.
    for (TListBox* list : {LstSelectModule1, LstSelectModule2}) {
        list->Items().Clear();
        for (int m = 1; m <= 15; ++m) {
            char text[64];
            std::snprintf(text, sizeof text, "%s %02d", Str(sModule).c_str(), m);
            list->Items().Add(text);
        }
        list->SetItemIndex(0);
    }
    // The lists and selectedModule_ return to the first module together, since LoadSettings loads
    // whichever module selectedModule_ names.
    selectedModule_ = 0;
    // The position in this list is the kind that FillModuleDetails works with: 0 leaves the detail
    // lists empty, while 1 and 2 each have their own set of texts.
    FillStrings(CboModuleDetail[0], {Str(sNotSet), Str(sNotSet + 1), Str(sNotSet + 2)});
    for (TComboBox* list : CboInputFilter) {
        list->Items().Clear();
        for (int n = 0; n < 8; ++n)
            list->Items().Add(SorbelFilterText(n));
    }
    for (TComboBox* list : CboCatchInput)
        FillStrings(list, {Str(sNormalInput), Str(sNormalInput + 1), Str(sNormalInput + 2)});
    for (std::size_t r = 0; r < 4; ++r) {
        Fill(CboDataLinkSlaveTransmit[r], 0, 10);
        Fill(CboDataLinkSlaveReceive[r], 0, 10);
    }
    dataLinkTop_ = 0;
    ScbDataLinkTransmitReceive->SetParams(0, 0, 27);
    Fill(CboDravonBusMasterNumberOfNode, 1, 32);
    for (std::size_t n = 0; n < 7; ++n) {
        Fill(CboDravonBusSlaveTransmit[n], 0, 8);
        Fill(CboDravonBusSlaveReceive[n], 0, 8);
    }
    Fill(CboKeyMatrixNumberOfInput, 1, 16);
    Fill(CboKeyMatrixNumberOfOutput, 1, 16);
    // Stored as position + 1, because 0 stands for the counter being off; the protect modes below
    // follow the same scheme.
    FillStrings(CboHscType, {Str(sRotaryEncoder), Str(sDualPulse)});
    FillStrings(CboProtectMode, {Str(sWriteProtect), Str(sWriteProtect + 1), Str(sWriteProtect + 2)});
    FillStrings(CboDataLinkBaudRate, {"38400", "19200"});
}

std::string TDravonFunctionAreaSettings::OperandText(const std::string& letter, unsigned number) const
{
    // Passing letter and number through CSorbelOperand gives the same form that CheckOperandField
    // writes back. Validity is not tested here; where an invalid number must not be shown,
    // LoadSettings makes the test itself.
    return CSorbelOperand(letter + std::to_string(number)).GetFormattedText();
}

// A stored word of kSorbelNotSet stands for an option that is off, so several check boxes have no
// flag of their own and are derived from the number. What a page then shows or enables is left to
// the click handlers and UpdateActivePage.
void TDravonFunctionAreaSettings::LoadSettings(const CByteArray& bytes)
{
    // Run/Stop
    TCheckBox* inputChecks[2] = {ChkStopInput, ChkResetInput};
    TEdit* inputFields[2] = {TxtStopInput, TxtResetInput};
    // The loop finds the reset input two bytes after the stop input, so sfaResetInput, which
    // StoreSettings uses by name, has to keep that distance. The text is emptied first, so an
    // unset word leaves no earlier number behind.
    for (int i = 0; i < 2; ++i) {
        const unsigned word = SorbelWord(bytes, sfaStopInput + 2 * static_cast<std::size_t>(i));
        inputFields[i]->SetText("");
        inputChecks[i]->SetChecked(word != kSorbelNotSet);
        if (word != kSorbelNotSet)
            inputFields[i]->SetText(OperandText(Str(sI), word));
    }
    // Keep and clear
    struct TKeepLoad {
        std::size_t at;
        unsigned high;
        int letter;
        TRadioButton *whole, *opposite, *range;
        TEdit *first, *last;
    };
    // For the first two rows the whole range means keep, for the last two it means clear. The
    // opposite radio is chosen when the pair of words is not set.
    const TKeepLoad keeps[4] = {
        {sfaRelayKeep, kSorbelRelayHigh, sM, RdoIRAllKeep, RdoIRAllClear, RdoIRKeepTo, TxtIRKeep1, TxtIRKeep2},
        {sfaShiftKeep, kSorbelShiftHigh, sR, RdoSFRAllKeep, RdoSFRAllClear, RdoSFRKeepTo, TxtSFRKeep1, TxtSFRKeep2},
        {sfaCounterClear, kSorbelCounterHigh, sC, RdoCounterAllClear, RdoCounterAllKeep, RdoCounterClearTo,
         TxtCounterClear1, TxtCounterClear2},
        {sfaDataClear, kSorbelDataHigh, sD, RdoDRAllClear, RdoDRAllKeep, RdoDRClearTo, TxtDRClear1, TxtDRClear2},
    };
    for (const TKeepLoad& k : keeps) {
        const unsigned first = SorbelWord(bytes, k.at), last = SorbelWord(bytes, k.at + 2);
        switch (ClassifySorbelPair(first, last, k.high)) {
        case TSorbelPair::Whole: k.whole->SetChecked(true); break;
        case TSorbelPair::NotSet: k.opposite->SetChecked(true); break;
        case TSorbelPair::Range: k.range->SetChecked(true); break;
        }
        // The texts are filled whichever radio is chosen, as long as the number is within the
        // limit. A whole range therefore leaves 0 and the highest number ready in the fields for a
        // user who switches to the range option.
        if (first <= k.high)
            k.first->SetText(OperandText(Str(k.letter), first));
        if (last <= k.high)
            k.last->SetText(OperandText(Str(k.letter), last));
    }
    // Module ID
    ChkModuleStopSetting->SetChecked(SorbelByte(bytes, sfaModuleStop) == 1);
    LoadModule(bytes, selectedModule_);
    // Key matrix
    const unsigned keyInput = SorbelWord(bytes, sfaKeyMatrix);
    ChkKeyMatrix->SetChecked(keyInput != kSorbelNotSet);
    if (keyInput != kSorbelNotSet) {
        // Returns an empty string for a number that makes no valid operand; the uses below then
        // leave the field as it is instead of showing a bad text.
        auto validText = [this](int letter, unsigned number) {
            CSorbelOperand operand(Str(letter) + std::to_string(number));
            return operand.IsValid() ? operand.GetFormattedText() : std::string();
        };
        if (const std::string text = validText(sI, keyInput); !text.empty())
            TxtKeyMatrixInputNumber->SetText(text);
        // Counts are stored from 1 and positions run from 0. A stored 0 gives -1, no selection,
        // which the loop after this block turns into the first item.
        CboKeyMatrixNumberOfInput->SetItemIndex(static_cast<int>(SorbelWord(bytes, sfaKeyMatrix + 2)) - 1);
        if (const std::string text = validText(sQ, SorbelWord(bytes, sfaKeyMatrix + 4)); !text.empty())
            TxtKeyMatrixOutputNumber->SetText(text);
        CboKeyMatrixNumberOfOutput->SetItemIndex(static_cast<int>(SorbelWord(bytes, sfaKeyMatrix + 6)) - 1);
        if (const std::string text = validText(sM, SorbelWord(bytes, sfaKeyMatrix + 8)); !text.empty())
            TxtKeyMatrixInternalRelayNumber->SetText(text);
    }
    for (TComboBox* list : {CboKeyMatrixNumberOfInput, CboKeyMatrixNumberOfOutput})
        if (list->ItemIndex() < 0)
            list->SetItemIndex(0);
    // Data link
    (SorbelByte(bytes, sfaDataLinkRefresh) == 0 ? RdoDataLinkRefresh1 : RdoDataLinkRefresh2)->SetChecked(true);
    // An input number on the data link port means that the port uses a format selection, so the
    // data link box is cleared here and the slave quantities are not consulted for it further
    // down.
    const unsigned linkInput = SorbelWord(bytes, sfaDataLinkPort);
    if (linkInput != kSorbelNotSet) {
        ChkCommSettings[0]->SetChecked(true);
        ChkDataLinkUse->SetChecked(false);
        TxtCommSettings[0]->SetText(OperandText(Str(sI), linkInput));
    } else {
        ChkCommSettings[0]->SetChecked(false);
    }
    LoadDataLinkRows(bytes, dataLinkTop_);
    // The data link has no flag: it counts as used as soon as one transmit or receive byte is not
    // 0. StoreSettings matches this by writing 0 to all of them when the box is off.
    if (!ChkCommSettings[0]->Checked()) {
        bool used = false;
        for (std::size_t i = 0; i < 2 * kSorbelDataLinkSlaves; ++i)
            used = used || SorbelByte(bytes, sfaDataLinkSlaves + i) != 0;
        ChkDataLinkUse->SetChecked(used);
    }
    // Ports 1 and 2: a port at the standard format with no input shows no format selection.
    for (std::size_t p = 1; p < 3; ++p) {
        const std::size_t base = kPortBases[p];
        const unsigned input = SorbelWord(bytes, base);
        if (input != kSorbelNotSet) {
            ChkCommSettings[p]->SetChecked(true);
            TxtCommSettings[p]->SetText(OperandText(Str(sI), input));
        } else {
            // Without an input number the box is ticked if either value differs: a format of 0x13
            // with a timeout of 60 ticks it, 0x13 with 50 does not.
            ChkCommSettings[p]->SetChecked(SorbelByte(bytes, base + 5) != kStandardFormat ||
                                           SorbelWord(bytes, base + 2) != kStandardTimeout);
        }
    }
    // Dravon Bus
    const unsigned nodes = SorbelWord(bytes, sfaBusMaster);
    ChkDravonBusMasterModule->SetChecked(nodes >= 1 && nodes <= 32);
    CboDravonBusMasterNumberOfNode->SetItemIndex(nodes >= 1 && nodes <= 32 ? static_cast<int>(nodes) - 1 : 0);
    // Transmit and receive bytes alternate, so the pair of slave n starts at offset 2 * n. A
    // quantity above 8 is shown as 8.
    for (std::size_t n = 0; n < kSorbelBusSlaves; ++n) {
        SelectValue(CboDravonBusSlaveTransmit[n], SorbelByte(bytes, sfaBusSlaves + 2 * n), 8);
        SelectValue(CboDravonBusSlaveReceive[n], SorbelByte(bytes, sfaBusSlaves + 2 * n + 1), 8);
    }
    // High-speed counter
    const unsigned mode = SorbelWord(bytes, sfaHscMode);
    ChkHsc->SetChecked(mode == 1 || mode == 2);
    CboHscType->SetItemIndex(mode == 2 ? 1 : 0);
    TCheckBox* hscChecks[2] = {ChkHscPreset, ChkHscGate};
    TEdit* hscFields[2] = {TxtHscPreset, TxtHscGate};
    // Each input has a four-byte record: flag, kind, then the number as a word, with the preset at
    // offset 0 and the gate at offset 4. Kind 0 is an input and 2 an internal relay. With another
    // kind, or a number that makes no valid operand, the field keeps its text.
    for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t at = sfaHscPreset + 4 * i;
        hscChecks[i]->SetChecked(SorbelByte(bytes, at) == 1);
        const unsigned kind = SorbelByte(bytes, at + 1);
        if (hscChecks[i]->Checked() && (kind == 0 || kind == 2)) {
            CSorbelOperand operand(Str(kind == 0 ? sI : sM) + std::to_string(SorbelWord(bytes, at + 2)));
            if (operand.IsValid())
                hscFields[i]->SetText(operand.GetFormattedText());
        }
    }
    ChkHscComparisonResult->SetChecked(SorbelByte(bytes, sfaHscComparison) != 0);
    ChkHscClearPresetValue->SetChecked(SorbelByte(bytes, sfaHscAutoReset) != 0);
    // Run/stop at a backup error
    const unsigned backup = SorbelWord(bytes, sfaBackupError);
    // 0 and 1 are the positions of Run and Stop. Another value shows no selection, and
    // StoreSettings then writes 0, since it tests for position 1 alone.
    RgpErrorRunStopSelect->SetItemIndex(backup <= 1 ? static_cast<int>(backup) : -1);
    // Protection: only the 7-bit characters of the code count.
    const unsigned protect = SorbelWord(bytes, sfaProtectMode);
    ChkProgramProtect->SetChecked(protect >= 1 && protect <= 3);
    CboProtectMode->SetItemIndex(protect >= 1 && protect <= 3 ? static_cast<int>(protect) - 1 : 0);
    std::string code;
    for (std::size_t i = 0; i < kSorbelProtectCodeLength; ++i) {
        const unsigned c = SorbelByte(bytes, sfaProtectCode + i);
        if (c >= 1 && c <= 127)
            code += static_cast<char>(c);
    }
    TxtProtectCode->SetText(code);
    // The confirmation receives the same text, so a code nobody edits passes the comparison in
    // ValidatePassword.
    TxtProtectConfirm->SetText(code);
}

// Writes back what LoadSettings reads, so an offset or encoding changed in one must change in the
// other. It reports nothing itself: TypedNumber, for one, quietly turns an operand of the wrong
// type into not set, so ValidateSettings has to come first for the user to hear of it.
void TDravonFunctionAreaSettings::StoreSettings(CByteArray& bytes)
{
    PutSorbelWord(bytes, sfaStopInput, InputWord(ChkStopInput, TxtStopInput));
    PutSorbelWord(bytes, sfaResetInput, InputWord(ChkResetInput, TxtResetInput));
    struct TKeepStore {
        std::size_t at;
        unsigned high;
        unsigned char type;
        TRadioButton *whole, *range;
        TEdit *first, *last;
    };
    const TKeepStore keeps[4] = {
        {sfaRelayKeep, kSorbelRelayHigh, OperandType::InternalRelay, RdoIRAllKeep, RdoIRKeepTo, TxtIRKeep1, TxtIRKeep2},
        {sfaShiftKeep, kSorbelShiftHigh, OperandType::ShiftRegister, RdoSFRAllKeep, RdoSFRKeepTo, TxtSFRKeep1,
         TxtSFRKeep2},
        {sfaCounterClear, kSorbelCounterHigh, OperandType::Counter, RdoCounterAllClear, RdoCounterClearTo,
         TxtCounterClear1, TxtCounterClear2},
        {sfaDataClear, kSorbelDataHigh, OperandType::DataRegister, RdoDRAllClear, RdoDRClearTo, TxtDRClear1,
         TxtDRClear2},
    };
    for (const TKeepStore& k : keeps) {
        // Not set is the starting value, which covers the opposite radio. With the range option an
        // empty field is stored as not set too, since the checks accept empty text.
        unsigned first = kSorbelNotSet, last = kSorbelNotSet;
        if (k.whole->Checked()) {
            first = 0;
            last = k.high;
        } else if (k.range->Checked()) {
            // allowSpecial is false for the relay row only. This matches CheckKeepField, which
            // refuses special internal relays in the same fields.
            const bool relay = k.type == OperandType::InternalRelay;
            first = TypedNumber(k.first, k.type, !relay);
            last = TypedNumber(k.last, k.type, !relay);
        }
        PutSorbelWord(bytes, k.at, first);
        PutSorbelWord(bytes, k.at + 2, last);
    }
    PutSorbelByte(bytes, sfaModuleStop, ChkModuleStopSetting->Checked() ? 1 : 0);
    StoreModule(bytes);
    // Key matrix
    if (ChkKeyMatrix->Checked()) {
        PutSorbelWord(bytes, sfaKeyMatrix, TypedNumber(TxtKeyMatrixInputNumber, OperandType::Input));
        // The reverse of the - 1 in LoadSettings: the third item, position 2, stores a count of 3.
        PutSorbelWord(bytes, sfaKeyMatrix + 2, ListPosition(CboKeyMatrixNumberOfInput) + 1);
        PutSorbelWord(bytes, sfaKeyMatrix + 4, TypedNumber(TxtKeyMatrixOutputNumber, OperandType::Output));
        PutSorbelWord(bytes, sfaKeyMatrix + 6, ListPosition(CboKeyMatrixNumberOfOutput) + 1);
        PutSorbelWord(bytes, sfaKeyMatrix + 8,
                      TypedNumber(TxtKeyMatrixInternalRelayNumber, OperandType::InternalRelay, false));
    } else {
        // All five words are marked, although LoadSettings looks at the first one alone to decide
        // whether the matrix is on.
        for (std::size_t i = 0; i < 5; ++i)
            PutSorbelWord(bytes, sfaKeyMatrix + 2 * i, kSorbelNotSet);
    }
    // Data link, ports
    PutSorbelByte(bytes, sfaDataLinkRefresh, RdoDataLinkRefresh2->Checked() ? 1 : 0);
    // Only the first word of each port record is written here. Timeout and format are put into
    // Working() by OpenCommSettings and, for the data link port, the baud rate list.
    for (std::size_t p = 0; p < 3; ++p)
        PutSorbelWord(bytes, kPortBases[p], InputWord(ChkCommSettings[p], TxtCommSettings[p]));
    // Only the four visible rows are written; ScrollDataLink has already put the others into
    // Working() if they were ever shown.
    if (ChkDataLinkUse->Checked())
        StoreDataLinkRows(bytes);
    else
        for (std::size_t i = 0; i < 2 * kSorbelDataLinkSlaves; ++i)
            PutSorbelByte(bytes, sfaDataLinkSlaves + i, 0);
    // Dravon Bus
    PutSorbelWord(bytes, sfaBusMaster,
                  ChkDravonBusMasterModule->Checked() ? ListPosition(CboDravonBusMasterNumberOfNode) + 1 : 0);
    for (std::size_t n = 0; n < kSorbelBusSlaves; ++n) {
        PutSorbelByte(bytes, sfaBusSlaves + 2 * n, ListPosition(CboDravonBusSlaveTransmit[n]));
        PutSorbelByte(bytes, sfaBusSlaves + 2 * n + 1, ListPosition(CboDravonBusSlaveReceive[n]));
    }
    // High-speed counter
    PutSorbelWord(bytes, sfaHscMode, !ChkHsc->Checked() ? 0 : CboHscType->ItemIndex() == 1 ? 2 : 1);
    TCheckBox* hscChecks[2] = {ChkHscPreset, ChkHscGate};
    TEdit* hscFields[2] = {TxtHscPreset, TxtHscGate};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t at = sfaHscPreset + 4 * i;
        // The record stays all 0 unless the box is ticked and the field holds a valid operand, so
        // a ticked box with an empty field is stored as off. Internal relay 25 gives flag 1, kind
        // 2 and number 25, while an input keeps kind 0. For another operand type the number is
        // written but the flag stays 0.
        unsigned flag = 0, kind = 0, number = 0;
        CSorbelOperand operand(hscFields[i]->Text());
        if (hscChecks[i]->Checked() && !hscFields[i]->Text().empty() && operand.IsValid()) {
            number = NumberOf(operand);
            if (operand.GetOperandType() == OperandType::Input) {
                flag = 1;
            } else if (operand.GetOperandType() == OperandType::InternalRelay) {
                flag = 1;
                kind = 2;
            }
        }
        PutSorbelByte(bytes, at, flag);
        PutSorbelByte(bytes, at + 1, kind);
        PutSorbelWord(bytes, at + 2, number);
    }
    PutSorbelByte(bytes, sfaHscComparison, ChkHscComparisonResult->Checked() ? 1 : 0);
    PutSorbelByte(bytes, sfaHscAutoReset, ChkHscClearPresetValue->Checked() ? 1 : 0);
    PutSorbelWord(bytes, sfaBackupError, RgpErrorRunStopSelect->ItemIndex() == 1 ? 1 : 0);
    // Protection. The code holds 16 bytes and ends where the document's part-protect record
    // begins: nothing is written past it, and a character the PLC cannot take is left out rather
    // than written as 0 (which would end the code early).
    PutSorbelWord(bytes, sfaProtectMode, ChkProgramProtect->Checked() ? ListPosition(CboProtectMode) + 1 : 0);
    // Counts the bytes stored, not the characters read, so a skipped character leaves no gap. The
    // zeros written first keep a shorter code from inheriting the tail of a longer one: AB stored
    // over ABCDEF leaves two character codes followed by zeros.
    std::size_t written = 0;
    for (std::size_t i = 0; i < kSorbelProtectCodeLength; ++i)
        PutSorbelByte(bytes, sfaProtectCode + i, 0);
    for (const char c : TxtProtectCode->Text()) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 1 || code > 127)
            continue;
        if (written == kSorbelProtectCodeLength)
            break;
        PutSorbelByte(bytes, sfaProtectCode + written++, code);
    }
}

// --- Modules ------------------------------------------------------------------------------------

void TDravonFunctionAreaSettings::LoadModule(const CByteArray& bytes, int module)
{
    // Each module has four bytes of ID record, four filter bytes and two catch bytes, found at the
    // base of each table plus the module index times that size. Index 2 reads its ID from
    // sfaModules + 8 and its catch word from sfaCatchWords + 4. An index out of range changes
    // nothing.
    if (module < 0 || module >= static_cast<int>(kSorbelModules))
        return;
    const std::size_t m = static_cast<std::size_t>(module);
    std::array<unsigned char, 4> record{};
    for (std::size_t i = 0; i < 4; ++i)
        record[i] = static_cast<unsigned char>(SorbelByte(bytes, sfaModules + 4 * m + i));
    const TSorbelModule shown = DecodeSorbelModule(record);
    // The kind must be selected first, because FillModuleDetails reads it from this list to choose
    // the texts.
    CboModuleDetail[0]->SetItemIndex(shown.kind);
    FillModuleDetails(shown.type, shown.io, shown.points, shown.connector);
    // On another page the visibility is left alone; UpdateActivePage sets it when the module page
    // is shown.
    if (PageControl->ActivePage() == TabExModule)
        UpdateModuleDetails();
    for (std::size_t g = 0; g < 4; ++g)
        SelectValue(CboInputFilter[g], SorbelByte(bytes, sfaFilters + 4 * m + g), 0);
    // The shift binds tighter than the or: bytes 0x34 and 0x12 form 0x1234, low byte first.
    // SorbelCatchPosition then takes each input's list position out of the word.
    const unsigned word = SorbelByte(bytes, sfaCatchWords + 2 * m) | SorbelByte(bytes, sfaCatchWords + 2 * m + 1) << 8;
    for (int i = 0; i < 8; ++i)
        CboCatchInput[static_cast<std::size_t>(i)]->SetItemIndex(SorbelCatchPosition(word, i));
}

void TDravonFunctionAreaSettings::StoreModule(CByteArray& bytes) const
{
    // selectedModule_, not the list's position, names the module to store: when SelectModule runs
    // after a click, the list has already moved to the new module while the controls still show
    // the old one.
    if (selectedModule_ < 0 || selectedModule_ >= static_cast<int>(kSorbelModules))
        return;
    const std::size_t m = static_cast<std::size_t>(selectedModule_);
    // A list that is empty for the current kind has no selection, and its -1 is encoded as 0.
    auto at = [this](std::size_t i) { return std::max(0, CboModuleDetail[i]->ItemIndex()); };
    TSorbelModule shown;
    shown.kind = at(0);
    shown.type = at(1);
    shown.io = at(2);
    shown.points = at(3);
    shown.connector = at(4);
    const auto record = EncodeSorbelModule(shown);
    for (std::size_t i = 0; i < 4; ++i)
        PutSorbelByte(bytes, sfaModules + 4 * m + i, record[i]);
    for (std::size_t g = 0; g < 4; ++g)
        PutSorbelByte(bytes, sfaFilters + 4 * m + g, ListPosition(CboInputFilter[g]));
    std::array<int, 8> positions{};
    for (std::size_t i = 0; i < 8; ++i)
        positions[i] = CboCatchInput[i]->ItemIndex();
    const unsigned word = SorbelCatchWord(positions);
    PutSorbelByte(bytes, sfaCatchWords + 2 * m, word);
    PutSorbelByte(bytes, sfaCatchWords + 2 * m + 1, word >> 8);
}

void TDravonFunctionAreaSettings::SelectModule(int module)
{
    // A click on the module already shown needs no work. The same test ends a call that moving the
    // lists below might raise, since selectedModule_ is changed before them.
    if (module < 0 || module == selectedModule_)
        return;
    // Store comes before load: StoreModule writes the controls under the old selectedModule_, so
    // the index must not change before it has run.
    StoreModule(Working());
    LoadModule(Working(), module);
    selectedModule_ = module;
    LstSelectModule1->SetItemIndex(module);
    LstSelectModule2->SetItemIndex(module);
}

// Rebuilds the four dependent lists for the kind chosen in the first list, then selects the given
// positions. Kind 0 has no texts at all, and kind 2 leaves points and connectors empty, which
// agrees with the rows that UpdateModuleDetails hides.
void TDravonFunctionAreaSettings::FillModuleDetails(int type, int io, int points, int connector)
{
    const int kind = CboModuleDetail[0]->ItemIndex();
    TComboBox *types = CboModuleDetail[1], *signals = CboModuleDetail[2], *counts = CboModuleDetail[3],
              *connectors = CboModuleDetail[4];
    for (TComboBox* list : {types, signals, counts, connectors})
        list->Items().Clear();
    if (kind == 1) {
        FillStrings(types, {Str(sInput), Str(sInput + 1), Str(sInput + 2)});
        // A type outside 0 to 2 borrows the lists of type 0; the selection at the end still uses
        // the value that was passed.
        const int shownType = type >= 0 && type <= 2 ? type : 0;
        if (shownType == 0)
            FillStrings(signals, {Str(sDC), Str(sDC + 1)});
        else if (shownType == 1)
            FillStrings(signals, {Str(sRelay), Str(sRelay + 1), Str(sRelay + 2), Str(sRelay + 3)});
        else
            FillStrings(signals, {Slash(sDC, sRelay), Slash(sDC, sRelay + 1), Slash(sDC, sRelay + 2)});
        // Type 2 joins two texts with a slash and has four entries instead of three. Position 1 is
        // therefore the s16Points text for types 0 and 1, but the pair of s16Points and s8Points
        // for type 2.
        if (shownType == 2)
            FillStrings(counts, {Slash(s8Points, s8Points), Slash(s16Points, s8Points), Slash(s16Points, s16Points),
                                 Slash(s32Points, s32Points)});
        else
            FillStrings(counts, {Str(s8Points), Str(s16Points), Str(s32Points)});
        FillStrings(connectors,
                    {Str(sTerminalBlock), Str(sTerminalBlock + 1), Str(sTerminalBlock + 2), Str(sTerminalBlock + 3)});
    } else if (kind == 2) {
        FillStrings(types, {Str(sNetwork), Str(sNetwork + 1)});
        if (type == 1)
            FillStrings(signals, {Str(sAD), Str(sAD + 1)});
        else
            FillStrings(signals, {Str(sDeviceNet), Str(sDeviceNet + 1), Str(sDeviceNet + 2), Str(sDeviceNet + 3)});
    }
    types->SetItemIndex(type);
    signals->SetItemIndex(io);
    counts->SetItemIndex(points);
    connectors->SetItemIndex(connector);
}

void TDravonFunctionAreaSettings::UpdateModuleDetails()
{
    const int kind = CboModuleDetail[0]->ItemIndex();
    for (std::size_t i = 1; i < 5; ++i) {
        // Rows 1 and 2 show for kinds 1 and 2, rows 3 and 4 for kind 1 only; with kind 0 just the
        // module type itself remains.
        const bool shown = i < 3 ? kind > 0 : kind > 0 && kind != 2;
        CboModuleDetail[i]->SetVisible(shown);
        LblModuleDetail[i]->SetVisible(shown);
    }
}

// --- Data link, ports, bus ----------------------------------------------------------------------

void TDravonFunctionAreaSettings::LoadDataLinkRows(const CByteArray& bytes, int position)
{
    if (position < 0 || position > 27)
        return;
    for (std::size_t r = 0; r < 4; ++r) {
        // At position 5 the third row (r = 2) has slave index 7, so its caption shows 8 and its
        // bytes are at offsets 14 and 15 from sfaDataLinkSlaves.
        const std::size_t slave = static_cast<std::size_t>(position) + r;
        LblDataLinkSlave[r]->SetCaption(std::to_string(slave + 1) + ":");
        // These lists hold 0 to 10; a stored byte above 10 is shown as 2.
        SelectValue(CboDataLinkSlaveTransmit[r], SorbelByte(bytes, sfaDataLinkSlaves + 2 * slave), 2);
        SelectValue(CboDataLinkSlaveReceive[r], SorbelByte(bytes, sfaDataLinkSlaves + 2 * slave + 1), 2);
    }
}

void TDravonFunctionAreaSettings::StoreDataLinkRows(CByteArray& bytes) const
{
    for (std::size_t r = 0; r < 4; ++r) {
        // dataLinkTop_ says which slaves the rows stand for, so it must not change between showing
        // the rows and storing them.
        const std::size_t slave = static_cast<std::size_t>(dataLinkTop_) + r;
        PutSorbelByte(bytes, sfaDataLinkSlaves + 2 * slave, ListPosition(CboDataLinkSlaveTransmit[r]));
        PutSorbelByte(bytes, sfaDataLinkSlaves + 2 * slave + 1, ListPosition(CboDataLinkSlaveReceive[r]));
    }
}

void TDravonFunctionAreaSettings::ScrollDataLink(int position)
{
    if (position == dataLinkTop_ || position < 0 || position > 27)
        return;
    // Same order as in SelectModule: the rows are saved under the old top, the new ones are
    // loaded, and only then does dataLinkTop_ move. The rows are saved even while the data link is
    // off; StoreSettings clears the quantities in that case.
    StoreDataLinkRows(Working());
    LoadDataLinkRows(Working(), position);
    dataLinkTop_ = position;
}

void TDravonFunctionAreaSettings::OpenCommSettings(std::size_t base)
{
    CByteArray& bytes = Working();
    TSorbelPortTexts texts = SorbelPortTexts(SorbelByte(bytes, base + 5));
    // The word holds a tenth of the number the dialog works with: 50 becomes 500 here, and 509
    // would go back as 50, because the division at the end drops the remainder.
    int timeout = static_cast<int>(SorbelWord(bytes, base + 2)) * 10;
    auto dialog = MakeOwned<TNorvetCommSettings>(this);
    dialog->SetLadder(Ladder());
    // A result other than 1 leaves before the writes, so the old format and timeout stay.
    // Otherwise the changes go straight into Working(), and StoreSettings does not write these two
    // values again.
    if (dialog->Execute(texts.baud, texts.dataBits, texts.parity, texts.stopBits, texts.terminator, timeout) != 1)
        return;
    // For the data link port this is the byte whose low three bits the baud rate list shows and
    // changes.
    PutSorbelByte(bytes, base + 5, SorbelPortFormat(texts));
    PutSorbelWord(bytes, base + 2, static_cast<unsigned>(timeout / 10) & 0xFFFF);
}

// --- Rules of the pages -------------------------------------------------------------------------

void TDravonFunctionAreaSettings::ChkStopInputClick() { TxtStopInput->SetVisible(ChkStopInput->Checked()); }

void TDravonFunctionAreaSettings::ChkResetInputClick() { TxtResetInput->SetVisible(ChkResetInput->Checked()); }

void TDravonFunctionAreaSettings::UpdateKeepFields()
{
    const std::pair<TRadioButton*, std::array<TControl*, 3>> groups[4] = {
        {RdoIRKeepTo, {TxtIRKeep1, TxtIRKeep2, LblIRKeepRange}},
        {RdoSFRKeepTo, {TxtSFRKeep1, TxtSFRKeep2, LblSFRKeepRange}},
        {RdoCounterClearTo, {TxtCounterClear1, TxtCounterClear2, LblCounterClearRange}},
        {RdoDRClearTo, {TxtDRClear1, TxtDRClear2, LblDRClearRange}},
    };
    // One pass covers the four groups, whichever radio was clicked. The null tests are needed
    // because BuildRunStopAndKeep connects the radios to this method before the later controls
    // exist.
    for (const auto& [range, controls] : groups)
        for (TControl* control : controls)
            if (control)
                control->SetVisible(range && range->Checked());
}

void TDravonFunctionAreaSettings::ChkHscClick()
{
    const bool on = ChkHsc->Checked();
    for (TControl* control : std::initializer_list<TControl*>{LblHscType, CboHscType, ChkHscPreset, ChkHscGate,
                                                                ChkHscComparisonResult, ChkHscClearPresetValue})
        control->SetEnabled(on);
    // A field needs both boxes: it stays hidden while the counter is off, even if its own box is
    // ticked. AddChecks uses the same condition, so a hidden field is not checked.
    TxtHscPreset->SetVisible(on && ChkHscPreset->Checked());
    TxtHscGate->SetVisible(on && ChkHscGate->Checked());
}

void TDravonFunctionAreaSettings::ChkKeyMatrixClick()
{
    const bool on = ChkKeyMatrix->Checked();
    for (TLabel* label : LblKeyMatrix)
        label->SetEnabled(on);
    for (TControl* control : std::initializer_list<TControl*>{TxtKeyMatrixInputNumber, CboKeyMatrixNumberOfInput,
                                                                TxtKeyMatrixOutputNumber, CboKeyMatrixNumberOfOutput,
                                                                TxtKeyMatrixInternalRelayNumber})
        control->SetVisible(on);
}

void TDravonFunctionAreaSettings::ChkProgramProtectClick()
{
    const bool on = ChkProgramProtect->Checked();
    for (TLabel* label : {LblProtectMode, LblProtectCode, LblProtectConfirm})
        label->SetEnabled(on);
    for (TControl* control : std::initializer_list<TControl*>{CboProtectMode, TxtProtectCode, TxtProtectConfirm})
        control->SetVisible(on);
}

void TDravonFunctionAreaSettings::ChkDataLinkUseClick()
{
    // The RS485 port serves the data link or a format selection, never both.
    ChkDataLinkUse->SetEnabled(!ChkCommSettings[0]->Checked());
    // The list is set from the format byte on each call, so a baud rate changed through the port's
    // parameter dialog shows up here. Low bits of 5 select 38400, other values select 19200.
    CboDataLinkBaudRate->SetItemIndex((SorbelByte(Working(), sfaDataLinkPort + 5) & 7) == 5 ? 0 : 1);
    const bool on = ChkDataLinkUse->Checked();
    for (TControl* control :
         std::initializer_list<TControl*>{LblDataLinkBaudRate, CboDataLinkBaudRate, LblDataLinkRefresh,
                                          RdoDataLinkRefresh1, RdoDataLinkRefresh2, LblDataLinkTransmitReceive,
                                          LblDataLinkSlavePrompt, LblSorbelDataLinkTransmit, LblSorbelDataLinkReceive,
                                          ScbDataLinkTransmitReceive})
        control->SetEnabled(on);
    for (std::size_t r = 0; r < 4; ++r) {
        LblDataLinkSlave[r]->SetEnabled(on);
        CboDataLinkSlaveTransmit[r]->SetEnabled(on);
        CboDataLinkSlaveReceive[r]->SetEnabled(on);
    }
}

void TDravonFunctionAreaSettings::ChkCommSettingsClick(int port)
{
    const auto p = static_cast<std::size_t>(port);
    const bool on = ChkCommSettings[p]->Checked();
    LblCommSettings[p]->SetEnabled(on);
    CmdCommSettings[p]->SetEnabled(on);
    TxtCommSettings[p]->SetVisible(on);
    // The reverse of the lock in ChkDataLinkUseClick: while the data link is on, the port's format
    // box is disabled. The two boxes are on different pages, so each takes up the other's state
    // when its own page is shown.
    if (port == 0)
        ChkCommSettings[0]->SetEnabled(!ChkDataLinkUse->Checked());
}

void TDravonFunctionAreaSettings::ChkDravonBusMasterModuleClick()
{
    LblDravonBusMasterNumberOfNode->SetEnabled(ChkDravonBusMasterModule->Checked());
    CboDravonBusMasterNumberOfNode->SetEnabled(ChkDravonBusMasterModule->Checked());
}

void TDravonFunctionAreaSettings::UpdateActivePage()
{
    TTabSheet* page = PageControl->ActivePage();
    // The branches call the click handlers themselves, so a page looks the same after being opened
    // as after a click. Filter/Catch has no controls that depend on others and so no branch.
    if (page == TabRunStop) {
        ChkStopInputClick();
        ChkResetInputClick();
    } else if (page == TabKeep) {
        UpdateKeepFields();
    } else if (page == TabExModule) {
        UpdateModuleDetails();
    } else if (page == TabLink) {
        ChkDataLinkUseClick();
    } else if (page == TabPort) {
        // Port 0 is included, so its box is locked or released after a change on the data link
        // page.
        for (int p = 0; p < 3; ++p)
            ChkCommSettingsClick(p);
    } else if (page == TabCommModule) {
        ChkDravonBusMasterModuleClick();
    } else if (page == TabOthers) {
        ChkHscClick();
        ChkKeyMatrixClick();
        ChkProgramProtectClick();
    }
}

// --- Checks -------------------------------------------------------------------------------------

unsigned TDravonFunctionAreaSettings::GetFieldOperandMask(const std::string& name)
{
    // Fields are told apart by control name, so a name changed where the control is built must
    // change here too; an unknown name falls through to TypeMask::Other.
    if (name == "TxtStopInput" || name == "TxtResetInput" || name == "TxtKeyMatrixInputNumber" ||
        name == kPortFieldNames[0] || name == kPortFieldNames[1] || name == kPortFieldNames[2])
        return TypeMask::Input;
    if (name == "TxtKeyMatrixOutputNumber")
        return TypeMask::Output;
    if (name == "TxtKeyMatrixInternalRelayNumber")
        return TypeMask::InternalRelay;
    if (name == "TxtHscPreset" || name == "TxtHscGate")
        return TypeMask::Input | TypeMask::InternalRelay;
    return TypeMask::Other;
}

std::string TDravonFunctionAreaSettings::GetOperandPrefix(unsigned mask)
{
    // The first match wins: the high-speed counter fields accept inputs and internal relays, so a
    // bare number typed there becomes an input. A mask with none of the listed bits gives an empty
    // prefix.
    const std::pair<unsigned, int> order[] = {{TypeMask::Input, sI},   {TypeMask::Output, sQ},
                                              {TypeMask::InternalRelay, sM}, {TypeMask::Timer, sT},
                                              {TypeMask::Counter, sC}, {TypeMask::ShiftRegister, sR},
                                              {TypeMask::DataRegister, sD}};
    for (const auto& [bit, letter] : order)
        if (mask & bit)
            return Str(letter);
    return std::string();
}

// Returns 0 when the field may stand and -1 after an error was shown. Empty text passes, and
// StoreSettings then stores the number as not set or the input as off. A bare number gets the
// field's letter before it is parsed.
int TDravonFunctionAreaSettings::CheckOperandField(TEdit* field)
{
    std::string text = field->Text();
    if (text.empty())
        return 0;
    const unsigned mask = GetFieldOperandMask(field->Name());
    if (IsSignedNumberText(text))
        text = GetOperandPrefix(mask) + text;
    CSorbelOperand operand(text);
    if (!operand.IsValid()) {
        ShowError(operand.GetErrorMessage());
        return -1;
    }
    // Written back before the type test, so the normal form appears even when the operand is then
    // refused for its type.
    field->SetText(operand.GetFormattedText());
    const unsigned typeMask = operand.GetTypeMask();
    // Each type bit of the operand has to be among the allowed ones; a partial overlap is not
    // enough.
    if ((typeMask & mask) == typeMask)
        return 0;
    const std::string& name = field->Name();
    // The three port fields have no case of their own below and keep this default.
    int message = sFormatMustBeInput;
    if (name == "TxtStopInput")
        message = sStopMustBeInput;
    else if (name == "TxtResetInput")
        message = sResetMustBeInput;
    else if (name == "TxtKeyMatrixInputNumber")
        message = sKeyInput;
    else if (name == "TxtKeyMatrixOutputNumber")
        message = sKeyOutput;
    else if (name == "TxtKeyMatrixInternalRelayNumber")
        message = sKeyRelay;
    else if (name == "TxtHscPreset")
        message = sHscPreset;
    else if (name == "TxtHscGate")
        message = sHscGate;
    ShowError(message);
    return -1;
}

// Shared by the four range checks, which supply letter, type and message. Unlike CheckOperandField
// it accepts one exact type instead of a mask, and it refuses special internal relays in the relay
// fields.
int TDravonFunctionAreaSettings::CheckKeepField(TEdit* field, const std::string& letter, unsigned char type,
                                                int message)
{
    std::string text = field->Text();
    if (text.empty())
        return 0;
    if (IsSignedNumberText(text))
        text = letter + text;
    CSorbelOperand operand(text);
    if (!operand.IsValid()) {
        ShowError(operand.GetErrorMessage());
        return -1;
    }
    field->SetText(operand.GetFormattedText());
    const bool relay = type == OperandType::InternalRelay;
    if (operand.GetOperandType() == type && !(relay && operand.IsSpecialInternalRelay()))
        return 0;
    std::string shown = Str(message);
    // Only the first %s is replaced, with the operand's own text; a message without one is shown
    // as it is.
    if (const auto at = shown.find("%s"); at != std::string::npos)
        shown.replace(at, 2, operand.GetText());
    ShowError(shown);
    return -1;
}

int TDravonFunctionAreaSettings::CheckInternalRelayKeepField(TEdit* field)
{
    return CheckKeepField(field, Str(sM), OperandType::InternalRelay, sNotValidForPlc);
}

int TDravonFunctionAreaSettings::CheckShiftRegisterKeepField(TEdit* field)
{
    return CheckKeepField(field, Str(sR), OperandType::ShiftRegister, sShiftMustBeShift);
}

int TDravonFunctionAreaSettings::CheckCounterClearField(TEdit* field)
{
    return CheckKeepField(field, Str(sC), OperandType::Counter, sCounterClear);
}

int TDravonFunctionAreaSettings::CheckDataRegisterClearField(TEdit* field)
{
    return CheckKeepField(field, Str(sD), OperandType::DataRegister, sDataClear);
}

// Returns the id of the message to show, or 0 when the code can be used or protection is off. The
// order decides which message the user gets when several apply: an empty code first, then a
// mismatch, then length, then characters.
int TDravonFunctionAreaSettings::ValidatePassword() const
{
    if (!ChkProgramProtect->Checked())
        return 0;
    const std::string& code = TxtProtectCode->Text();
    const std::string& confirm = TxtProtectConfirm->Text();
    if (code.empty())
        return sPasswordBoth;
    if (confirm.empty() || code != confirm)
        return sPasswordWrong;
    // A code of exactly kSorbelProtectCodeLength characters passes. StoreSettings would cut a
    // longer one short, so the user has to be told here.
    if (code.size() > kSorbelProtectCodeLength)
        return sPasswordLength;
    // The same range that StoreSettings writes. It leaves other characters out, so accepting them
    // here would store a code different from the one typed.
    for (const char c : code)
        if (static_cast<unsigned char>(c) < 1 || static_cast<unsigned char>(c) > 127)
            return sPasswordCharacters;
    return 0;
}

bool TDravonFunctionAreaSettings::ValidateSettings()
{
    // The password is examined only after the base class has accepted the fields, so a refused
    // field and a bad password do not both raise a message in one attempt.
    if (!TFunctionAreaDialog::ValidateSettings())
        return false;
    if (const int error = ValidatePassword(); error != 0) {
        ShowError(error);
        FocusField(TxtProtectCode);
        return false;
    }
    return true;
}
