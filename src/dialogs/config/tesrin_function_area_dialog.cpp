/*
 * Edits the function area block of a Tesrin PLC on five tabbed pages. The constructor only creates
 * the controls; FillLists then fits lists, captions and visibility to the PLC model, and it has to
 * run before LoadSettings, which selects list entries by index. LoadSettings decodes the byte
 * block into controls, and StoreSettings encodes them back to the same byte positions. Values
 * without an edit field of their own here (group flags and outputs, port bytes, slave table,
 * password) live in members that the sub-dialogs change and StoreSettings writes. Fields are
 * checked when the focus leaves them and again, together, in ValidateSettings, with validating_
 * keeping the two from overlapping.
 */
#include "dialogs/config/tesrin_function_area_dialog.h"

#include "dialogs/config/settings_strings.h"
#include "dialogs/config/tesrin_sub_dialogs.h"

#include <vector>
#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_function_area_codes.h"
#include "families/tesrin/tesrin_operand.h"
#include "foundation/resource_strings.h"
#include "foundation/text_helpers.h"
#include "platform/system/modal_result.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "plc/text_format.h"

using namespace tesrin_fa;

namespace {

// String numbers used by this dialog. Several repeat a number of settings_strings.h under a local
// name, for example 2600 is also sStopMustBeInput there, so a renumbered string has to be changed
// in both places. sProtectFirst starts a run of four: FillLists adds 0 to 3 to it and so uses 470
// to 473.
enum : int {
    sRelayLetter = 9,
    sDataLetter = 10,
    sCounterLetter = 12,
    sShiftLetter = 14,
    sNotAssigned = 215,
    sPresetNotAssigned = 217,
    sProtectFirst = 470,
    sStopNotInput = 2600,
    sResetNotInput = 2601,
    sNotShiftRegister = 2604,
    sNotCounter = 2700,
    sNotDataRegister = 2701,
    sGroup4Small = 2944,
    sGroup4 = 2945,
    sMaintenance = 2946,
    sUser = 2947,
    sModem = 2948,
    sLinkMaster = 2949,
    sLinkSlave = 2950,
    sNoInput = 2951,
    sNoFunction = 2952,
    sComparisonDisable = 2955,
    sComparisonEnable = 2956,
    sAutomaticReset = 2957,
    sNotNecessary = 2958,
    sFilterGroup4Small = 2959,
    sFilterGroup4 = 2960,
    sTwoSinglePhase = 2964,
    sStopNotOnCpu = 2971,
    sResetNotOnBase = 2972,
};

std::string Res(int id) { return LoadResString(id); }

// Reading past the end yields 0 instead of failing, so a block shorter than expected loads as if
// it were padded with zeros.
unsigned AreaByteAt(const CByteArray& bytes, int index)
{
    return static_cast<std::size_t>(index) < bytes.size() ? bytes[static_cast<std::size_t>(index)] : 0u;
}
// Words are stored low byte first: the bytes 0x2C, 0x01 read as 0x012C, which is 300.
unsigned WordAt(const CByteArray& bytes, int index) { return AreaByteAt(bytes, index) | (AreaByteAt(bytes, index + 1) << 8); }

// Grows a block that is too short, filling the gap with zeros, which matches what AreaByteAt
// reports for missing bytes. Bits above the low eight are dropped.
void PutAreaByte(CByteArray& bytes, int index, unsigned value)
{
    if (static_cast<std::size_t>(index) >= bytes.size())
        bytes.resize(static_cast<std::size_t>(index) + 1, 0);
    bytes[static_cast<std::size_t>(index)] = static_cast<unsigned char>(value & 0xFF);
}
// Counterpart of WordAt, low byte first: 300 is stored as 0x2C, 0x01. The high half goes through
// the shift, the low half through the mask in PutAreaByte.
void PutAreaWord(CByteArray& bytes, int index, unsigned value)
{
    PutAreaByte(bytes, index, value);
    PutAreaByte(bytes, index + 1, value >> 8);
}

// Display text of an operand. The letter string and the number are joined and parsed as an
// operand, so that loaded values look the same as typed ones after CheckInputField or
// CheckRangeField has reformatted them.
std::string Normal(int letter, unsigned number)
{
    return CTesrinOperand(Res(letter) + std::to_string(number)).GetFormattedText();
}

// The number of a field's operand; `none` when the text is no valid operand (a List of a page
// still being typed).
unsigned NumberOf(const std::string& text, unsigned none)
{
    CTesrinOperand operand(text);
    if (text.empty() || !operand.IsValid())
        return none;
    // `none` serves twice: as the marker for "no operand" and as the mask that cuts the number to
    // the width of its field, a byte or a word. It therefore has to be a value with all bits of
    // that width set.
    return static_cast<unsigned>(operand.GetNumber()) & none;
}

// Replaces the entries instead of appending, so filling a list a second time does not double them.
// The order of the items matters, because the dialog loads and stores positions in the list.
void SetItems(TComboBox* list, const std::vector<std::string>& items)
{
    list->Items().Clear();
    for (const std::string& item : items)
        list->Items().Add(item);
}

// One row of the Keep page.
struct TKeepRow {
    // Control name of the group box; the other strings up to `end` are names and captions for the
    // controls inside it.
    const char* box;
    const char* caption;
    // Names in the order none, whole, range. BuildKeep assigns them by position to the three
    // buttons of TKeepGroup.
    const char* buttons[3];
    const char* captions[3];
    const char *start, *label, *end;
    // String number of the operand letter, put in front when the user types a bare number.
    int letter;
    unsigned char typeCode;
    // Message for an operand of the wrong type. sNotValidForPlc is a special case in
    // CheckRangeField: that string gets the operand text formatted into it, the others are shown
    // as they are.
    int typeMessage;
    // Key for GetOperandEndNo, which supplies the last operand number used to decode and encode
    // the range.
    unsigned char endKey;
    // Positions in the block of the range's first and last operand number. With `word` set, each
    // number also takes the byte after its position.
    int firstByte, lastByte;
    // True for a two-byte number with kNoWord as its empty marker, false for one byte with
    // kNoByte.
    bool word;
};

// The row index is also the index into Keep, so both must stay in step. The first button stands
// for TDesignation::None in each row, but its meaning differs: for relays and shift registers
// nothing is kept ("All Clear"), for counters and data registers nothing is cleared ("All Keep").
// That is why the captions of the last two rows are in the opposite order.
const TKeepRow kKeepRows[4] = {
    {"GrpMKeep", "Internal Relay 'Keep' Designation", {"RdoMAllClear", "RdoMAllKeep", "RdoMPartKeep"},
     {"All Internal Relays Clear", "All Internal Relays Keep", "Internal Relay Keep Range"}, "TxtMKeepStart",
     "LblMKeepPrompt", "TxtMKeepEnd", sRelayLetter, OperandType::InternalRelay, sNotValidForPlc, kEndRelay,
     kRelayKeepFirst, kRelayKeepLast, true},
    {"GrpRKeep", "Shift Regitster 'Keep' Designation", {"RdoRAllClear", "RdoRAllKeep", "RdoRPartKeep"},
     {"All Shift Registers Clear", "All Shift Registers Keep", "Shift Register Keep Range"}, "TxtRKeepStart",
     "LblRKeepPrompt", "TxtRKeepEnd", sShiftLetter, OperandType::ShiftRegister, sNotShiftRegister, kEndShift,
     kShiftKeepFirst, kShiftKeepLast, false},
    {"GrpCClear", "Counter 'Clear' Designation", {"RdoCAllKeep", "RdoCAllClear", "RdoCPartClear"},
     {"All Counters Keep", "All Counters Clear", "Counter Clear Range"}, "TxtCClearStart", "LblCClearPrompt",
     "TxtCClearEnd", sCounterLetter, OperandType::Counter, sNotCounter, kEndCounter, kCounterClearFirst,
     kCounterClearLast, false},
    {"GrpDClear", "Data Register 'Clear' Designation", {"RdoDAllKeep", "RdoDAllClear", "RdoDPartClear"},
     {"All Data Registers Keep", "All Data Registers Clear", "Data Register Clear Range"}, "TxtDClearStart",
     "LblDClearPrompt", "TxtDClearEnd", sDataLetter, OperandType::DataRegister, sNotDataRegister, kEndData,
     kDataClearFirst, kDataClearLast, true},
};

// Models whose fourth input group offers the single-phase list instead of the two-phase one.
// FillLists chooses list and caption by it, and CboGroupChange clears the two-phase flag by it, so
// both have to use the same test.
bool SmallGroup4(unsigned char model) { return model == 16 || model == 17 || model == 19; }

} // namespace

// Creates the controls without values; lists are still empty afterwards. The pages are added in
// the order of the Build calls.
TTesrinFunctionAreaSettings::TTesrinFunctionAreaSettings(TComponent* owner, CLadder* ladder, CTesrin* plc)
    : TFunctionAreaDialog(owner, ladder, plc, TFunctionAreaEdit::PrivateCopy)
{
    SetName("TesrinFunctionAreaSettings");
    SetCaption("Function Area Settings");
    // Wide enough for the longest special-input choice.
    SetClientSize(700, 400);
    PlaceButtons();
    PageControl->SetName("PgcTesrinFunction");
    CmdList->SetName("CmdSummary");
    BuildRunStop();
    BuildKeep();
    BuildSpecialInput();
    BuildCommunication();
    BuildOthers();
}

// Null when there is no PLC or it is of another class. ModelType, LoadSettings and StoreSettings
// each have a fallback for that case.
CTesrin* TTesrinFunctionAreaSettings::TesrinPlc() const { return dynamic_cast<CTesrin*>(Plc()); }

// Without a Tesrin PLC the dialog behaves as for the model Lumivex24, so FillLists has a model to
// choose by.
unsigned char TTesrinFunctionAreaSettings::ModelType() const
{
    return TesrinPlc() ? TesrinPlc()->GetPLCExtensionType() : static_cast<unsigned char>(CTesrin::Lumivex24);
}

// Installs a check that pulls the focus back to the field when it fails. While ValidateSettings
// runs, validating_ suppresses it, since moving the focus or the page there could otherwise show a
// second message for the same field.
void TTesrinFunctionAreaSettings::CheckOnExit(TEdit* edit, int (TTesrinFunctionAreaSettings::*check)(TEdit*))
{
    edit->OnExit = [this, edit, check](TComponent*) {
        if (!validating_ && (this->*check)(edit) != 0)
            FocusControl(edit);
    };
}

void TTesrinFunctionAreaSettings::BuildRunStop()
{
    TabRunStop = AddPage("TabRunStop", "Run/Stop");
    // Builds one group of check box, label and field. The last three parameters are references to
    // the member pointers, so the lambda sets the members themselves. Label and field start
    // disabled to match an unchecked box.
    auto input = [this](const char* group, int top, const char* check, const char* checkCaption, const char* label,
                        const char* labelCaption, const char* edit, TCheckBox*& box, TLabel*& lbl, TEdit*& txt) {
        auto* frame = CreateControl<TGroupBox>(TabRunStop, group, 8, top, 280, 76);
        box = CreateControl<TCheckBox>(frame, check, 10, 18, 200, 17);
        box->SetCaption(checkCaption);
        lbl = CreateControl<TLabel>(frame, label, 10, 47, 80, 13);
        lbl->SetCaption(labelCaption);
        lbl->SetEnabled(false);
        txt = CreateControl<TEdit>(frame, edit, 100, 44, 100, 21);
        txt->SetEnabled(false);
    };
    input("GrpStopInput", 12, "ChkStopInput", "Use Stop Input", "LblStopInput", "Stop Input:", "TxtStopInput",
          ChkStopInput, LblStopInput, TxtStopInput);
    input("GrpResetInput", 96, "ChkResetInput", "Use Reset Input:", "LblResetInput", "Reset Input:", "TxtResetInput",
          ChkResetInput, LblResetInput, TxtResetInput);
    ChkStopInput->OnClick = [this](TComponent*) { ChkStopInputClick(); };
    ChkResetInput->OnClick = [this](TComponent*) { ChkResetInputClick(); };
    CheckOnExit(TxtStopInput, &TTesrinFunctionAreaSettings::CheckInputField);
    CheckOnExit(TxtResetInput, &TTesrinFunctionAreaSettings::CheckInputField);
    auto* backup = CreateControl<TGroupBox>(TabRunStop, "GrpRunStopSpecify", 296, 12, 280, 76);
    backup->SetCaption("Run/Stop Selection at Memory Backup Error");
    RdoRunSpecify = CreateControl<TRadioButton>(backup, "RdoRunSpecify", 14, 22, 120, 17);
    RdoRunSpecify->SetCaption("Run");
    RdoStopSpecify = CreateControl<TRadioButton>(backup, "RdoStopSpecify", 14, 46, 120, 17);
    RdoStopSpecify->SetCaption("Stop");
}

void TTesrinFunctionAreaSettings::BuildKeep()
{
    // The "Keep" page, built from kKeepRows; a new kind of range needs a row there and an element
    // in Keep.
    TabKeep = AddPage("TabKeep", "Keep");
    for (int g = 0; g < 4; ++g) {
        const TKeepRow& row = kKeepRows[g];
        TKeepGroup& k = Keep[g];
        // Two columns by two rows: g % 2 picks the column and g / 2 the row, so g = 3 lands at
        // left 8 + 288 = 296 and top 8 + 150 = 158.
        k.box = CreateControl<TGroupBox>(TabKeep, row.box, 8 + (g % 2) * 288, 8 + (g / 2) * 150, 280, 140);
        k.box->SetCaption(row.caption);
        // Order must match the `buttons` and `captions` arrays of TKeepRow: none, whole, range.
        TRadioButton** buttons[3] = {&k.none, &k.whole, &k.range};
        for (int b = 0; b < 3; ++b) {
            *buttons[b] = CreateControl<TRadioButton>(k.box, row.buttons[b], 10, 20 + b * 24, 220, 17);
            (*buttons[b])->SetCaption(row.captions[b]);
            (*buttons[b])->OnClick = [this, g](TComponent*) { KeepRangeClick(g); };
        }
        k.start = CreateControl<TEdit>(k.box, row.start, 26, 100, 80, 21);
        k.through = CreateControl<TLabel>(k.box, row.label, 114, 103, 50, 13);
        k.through->SetCaption("through");
        k.end = CreateControl<TEdit>(k.box, row.end, 170, 100, 80, 21);
        // The range fields stay hidden until KeepRangeClick finds the range button checked.
        for (TControl* c : {static_cast<TControl*>(k.start), static_cast<TControl*>(k.through),
                            static_cast<TControl*>(k.end)})
            c->SetVisible(false);
        // CheckOnExit does not fit here because CheckRangeField also needs the group index, to
        // know which operand type the field takes. The validating_ test has the same purpose as
        // there.
        for (TEdit* edit : {k.start, k.end})
            edit->OnExit = [this, g, edit](TComponent*) {
                if (!validating_ && CheckRangeField(g, edit) != 0)
                    FocusControl(edit);
            };
    }
}

void TTesrinFunctionAreaSettings::BuildSpecialInput()
{
    TabCatch = AddPage("TabCatch", "Special Input");
    // Captions of the first three groups are fixed. The fourth depends on the model and is set in
    // FillLists.
    static const char* kCaptions[3] = {"Group 1 (I0 - I2)", "Group 2 (I3)", "Group 3 (I4)"};
    for (int g = 0; g < 4; ++g) {
        TSpecialGroup& s = Group[g];
        const std::string n = std::to_string(g + 1);
        s.box = CreateControl<TGroupBox>(TabCatch, g == 3 ? "GrpGroup4Settings" : "GrpGroup" + n, 8 + (g % 2) * 338,
                                         8 + (g / 2) * 96, 330, 88);
        if (g < 3)
            s.box->SetCaption(kCaptions[g]);
        s.summary = CreateControl<TLabel>(s.box, "LblGroup" + n + "Setting", 10, 18, 310, 28);
        s.summary->SetAutoSize(false);
        s.summary->SetWordWrap(true);
        s.summary->SetCaption("");
        s.list = CreateControl<TComboBox>(s.box, "CboGroup" + n, 10, 54, 240, 21);
        s.list->SetStyle(csDropDownList);
        // Choosing a function goes through CboGroupChange, which adjusts the flags and then opens
        // the matching sub-dialog; the Change button below opens the sub-dialog directly.
        s.list->OnChange = [this, g](TComponent*) { CboGroupChange(g); };
        s.change = CreateControl<TButton>(s.box, "CmdGroup" + n + "Change", 256, 52, 64, 25);
        s.change->SetCaption("Change");
        s.change->OnClick = [this, g](TComponent*) { CmdGroupChangeClick(g); };
    }
    ChkTimerInt = CreateControl<TCheckBox>(TabCatch, "ChkTimerInt", 16, 206, 200, 17);
    ChkTimerInt->SetCaption("Use Timer Interrupt");
    ChkTimerInt->OnClick = [this](TComponent*) { ChkTimerIntClick(); };
    GrpTimerInt = CreateControl<TGroupBox>(TabCatch, "GrpTimerInt", 8, 228, 280, 50);
    LblTimerInt = CreateControl<TLabel>(GrpTimerInt, "LblTimerInt", 10, 22, 50, 13);
    LblTimerInt->SetCaption("Interval");
    TxtTimerInt = CreateControl<TEdit>(GrpTimerInt, "TxtTimerInt", 64, 18, 50, 21);
    TxtTimerInt->SetText("10");
    UdTimerInt = CreateControl<TUpDown>(GrpTimerInt, "UdTimerInt", 114, 18, 16, 21);
    // ValidateSettings reads these limits back through Min and Max, so they are the single source
    // for the check. The text "(10-140msec)" below is separate and has to be changed along with
    // them.
    UdTimerInt->SetMin(10);
    UdTimerInt->SetMax(140);
    UdTimerInt->SetPosition(10);
    UdTimerInt->SetWrap(false);
    UdTimerInt->SetAssociate(TxtTimerInt);
    LblTimerIntUnit = CreateControl<TLabel>(GrpTimerInt, "LblTimerIntUnit", 138, 22, 90, 13);
    LblTimerIntUnit->SetCaption("(10-140msec)");
}

void TTesrinFunctionAreaSettings::BuildCommunication()
{
    TabCommunication = AddPage("TabCommunication", "Communication");
    // Both ports get the same controls; the differences come from their lists in FillLists. The
    // three static texts are display only: their values change through the Configure sub-dialogs
    // and are redrawn by ShowPortSetting.
    for (int p = 0; p < 2; ++p) {
        TPort& port = Port[p];
        const std::string n = std::to_string(p + 1);
        port.box = CreateControl<TGroupBox>(TabCommunication, p == 1 ? "GrpPort2" : "GrpPort1", 8 + p * 288, 8, 280, 200);
        port.box->SetCaption("Port " + n);
        port.list = CreateControl<TComboBox>(port.box, "CboPort" + n, 10, 20, 180, 21);
        port.list->SetStyle(csDropDownList);
        port.list->OnChange = [this, p](TComponent*) { CboPortChange(p); };
        port.configure = CreateControl<TButton>(port.box, "CmdPort" + n + "Setting", 198, 18, 72, 25);
        port.configure->SetCaption("Configure");
        port.configure->OnClick = [this, p](TComponent*) { CmdPortSettingClick(p); };
        static const char* kLabels[3] = {"Communication Parameters", "Mode Selection Input", "Device Number"};
        static const char* kTexts[3] = {"CommSetting", "FormatSwitch", "CommDevice"};
        // Addresses of the members to fill, in the same order as kLabels and kTexts. Each caption
        // and its value form a pair 46 pixels apart, so the values sit at top 72, 118 and 164.
        TStaticText** texts[3] = {&port.commSetting, &port.formatSwitch, &port.commDevice};
        for (int i = 0; i < 3; ++i) {
            auto* label = CreateControl<TLabel>(port.box, "LblPort" + n + "Caption" + std::to_string(i), 10,
                                                56 + i * 46, 260, 13);
            label->SetCaption(kLabels[i]);
            *texts[i] = CreateControl<TStaticText>(port.box, "LblPort" + n + kTexts[i], 10, 72 + i * 46, 260, 19);
            (*texts[i])->SetAlignment(taCenter);
        }
    }
}

void TTesrinFunctionAreaSettings::BuildOthers()
{
    TabOthers = AddPage("TabOthers", "Others");
    auto* filters = CreateControl<TGroupBox>(TabOthers, "GrpInputFilter", 8, 8, 280, 140);
    filters->SetCaption("Input Filter");
    static const char* kLabels[3] = {"Group 1 (I0)", "Group 2 (I1)", "Group 3 (I2, I3)"};
    for (int f = 0; f < 4; ++f) {
        const std::string n = std::to_string(f + 1);
        auto* label = CreateControl<TLabel>(filters, "LblInputFilter" + n, 10, 24 + f * 28, 110, 13);
        // The fourth label is kept in a member because its caption depends on the model and is set
        // in FillLists.
        if (f < 3)
            label->SetCaption(kLabels[f]);
        else
            LblInputFilter4 = label;
        CboInputFilter[f] = CreateControl<TComboBox>(filters, "CboInputFilter" + n, 130, 20 + f * 28, 96, 21);
        CboInputFilter[f]->SetStyle(csDropDownList);
    }
    auto* clock = CreateControl<TGroupBox>(TabOthers, "GrpClockAdjustment", 296, 8, 280, 80);
    ChkClockAdjustment = CreateControl<TCheckBox>(clock, "ChkClockAdjustment", 10, 18, 260, 17);
    ChkClockAdjustment->SetCaption("Enable Clock Cartridge Adjustment");
    ChkClockAdjustment->OnClick = [this](TComponent*) { ChkClockAdjustmentClick(); };
    LblClockAdjustment = CreateControl<TLabel>(clock, "LblClockAdjustment", 10, 48, 160, 13);
    LblClockAdjustment->SetCaption("Adjustment Value (0-127)");
    LblClockAdjustment->SetEnabled(false);
    TxtClockAdjustment = CreateControl<TEdit>(clock, "TxtClockAdjustment", 190, 44, 60, 21);
    TxtClockAdjustment->SetEnabled(false);
    auto* protect = CreateControl<TGroupBox>(TabOthers, "GrpProtect", 296, 96, 280, 80);
    protect->SetCaption("Protect User Program");
    CboProtect = CreateControl<TComboBox>(protect, "CboProtect", 10, 20, 260, 21);
    CboProtect->SetStyle(csDropDownList);
    CboProtect->OnChange = [this](TComponent*) { CboProtectChange(); };
    CmdPassword = CreateControl<TButton>(protect, "CmdPassword", 10, 48, 120, 25);
    CmdPassword->SetCaption("Change Password");
    CmdPassword->SetEnabled(false);
    CmdPassword->OnClick = [this](TComponent*) { CmdPasswordClick(); };
}

// Fits lists, captions and visible controls to the PLC model. An entry's position in a list is
// what gets loaded and stored, so reordering entries changes the meaning of the saved settings.
void TTesrinFunctionAreaSettings::FillLists()
{
    const unsigned char model = ModelType();
    // Both lists hold the same functions in the same positions, matching TGroupFunction; they
    // differ in the counter entry, two/single phase here and single phase in `narrow`.
    // ShowGroupSetting later compares the text of that entry to tell the two apart.
    const std::vector<std::string> wide = {Res(sNormalInput), Res(sTwoSinglePhase), Res(sCatchInput),
                                                     Res(sInterruptInput)};
    const std::vector<std::string> narrow = {Res(sNormalInput), Res(sSinglePhase), Res(sCatchInput),
                                                       Res(sInterruptInput)};
    SetItems(Group[0].list, wide);
    SetItems(Group[1].list, narrow);
    SetItems(Group[2].list, narrow);
    // Model 18 has the wide list for group 4 like the larger models, but no timer interrupt, hence
    // the extra test.
    const bool timer = !SmallGroup4(model) && model != 18;
    Group[3].box->SetCaption(Res(SmallGroup4(model) ? sGroup4Small : sGroup4));
    SetItems(Group[3].list, SmallGroup4(model) ? narrow : wide);
    ChkTimerInt->SetVisible(timer);
    GrpTimerInt->SetVisible(timer);
    SetItems(Port[0].list, {Res(sMaintenance), Res(sUser)});
    // The order has to follow TProtocol: LoadSettings uses the result of Port2Protocol as an
    // index, and StoreSettings casts the index back to a TProtocol.
    SetItems(Port[1].list, {Res(sMaintenance), Res(sUser), Res(sModem), Res(sLinkMaster), Res(sLinkSlave)});
    // Hiding the box does not drop the port's data: its bytes are still loaded and stored.
    Port[1].box->SetVisible(model != 16);
    for (TComboBox* list : CboInputFilter) {
        list->Items().Clear();
        // There are no entries for 1 and 2 ms, so from 3 ms on the position is the time minus 2: 3
        // ms is entry 1 and 15 ms is entry 13. FilterEntryOfByte and FilterByteOfEntry translate
        // between position and stored byte and depend on this layout.
        list->Items().Add(PlcFormat("%d ms", 0));
        for (int ms = 3; ms <= 15; ++ms)
            list->Items().Add(PlcFormat("%d ms", ms));
    }
    SetItems(CboProtect, {Res(sProtectFirst), Res(sProtectFirst + 1), Res(sProtectFirst + 2), Res(sProtectFirst + 3)});
    LblInputFilter4->SetCaption(Res(model == 16 ? sFilterGroup4Small : sFilterGroup4));
}

// --- Loading and storing ----------------------------------------------------------------------

void TTesrinFunctionAreaSettings::LoadSettings(const CByteArray& bytes)
{
    const int inputBytes[2] = {kStopInput, kResetInput};
    TCheckBox* checks[2] = {ChkStopInput, ChkResetInput};
    TEdit* edits[2] = {TxtStopInput, TxtResetInput};
    for (int i = 0; i < 2; ++i) {
        // The byte is the number of the input, and kNoByte means none is used. Input 0 is thus a
        // valid setting and must not be mistaken for "off".
        const unsigned value = AreaByteAt(bytes, inputBytes[i]);
        checks[i]->SetChecked(value != kNoByte);
        edits[i]->SetText(value == kNoByte ? Res(sNoInput) : Normal(sInputLetter, value));
    }
    // Called directly so that labels and fields match the loaded boxes even if setting a box to
    // the state it already had raises no click.
    ChkStopInputClick();
    ChkResetInputClick();
    (AreaByteAt(bytes, kBackupErrorStop) ? RdoStopSpecify : RdoRunSpecify)->SetChecked(true);

    CTesrin* plc = TesrinPlc();
    for (int g = 0; g < 4; ++g) {
        const TKeepRow& row = kKeepRows[g];
        // The marker for an empty number depends on the width of the row's fields, and DecodeRange
        // needs the matching one.
        const unsigned none = row.word ? kNoWord : kNoByte;
        const unsigned first = row.word ? WordAt(bytes, row.firstByte) : AreaByteAt(bytes, row.firstByte);
        const unsigned last = row.word ? WordAt(bytes, row.lastByte) : AreaByteAt(bytes, row.lastByte);
        // The last operand number of the PLC goes in as well, so that DecodeRange can tell a whole
        // designation from a partial one. Without a PLC it is -1.
        const TRange range = DecodeRange(first, last, none, plc ? plc->GetOperandEndNo(row.endKey) : -1);
        TKeepGroup& k = Keep[g];
        if (range.kind == TDesignation::None)
            k.none->SetChecked(true);
        else if (range.kind == TDesignation::Whole)
            k.whole->SetChecked(true);
        else {
            k.range->SetChecked(true);
            k.start->SetText(Normal(row.letter, range.first));
            k.end->SetText(Normal(row.letter, range.last));
        }
        KeepRangeClick(g);
    }

    for (int g = 0; g < 4; ++g) {
        // Each group has two neighbouring bytes, flags and then output: for g = 3 they are at
        // kGroupFlags + 6 and kGroupFlags + 7.
        groupFlags_[static_cast<std::size_t>(g)] = static_cast<unsigned char>(AreaByteAt(bytes, kGroupFlags + 2 * g));
        groupOutput_[static_cast<std::size_t>(g)] = static_cast<unsigned char>(AreaByteAt(bytes, kGroupFlags + 2 * g + 1));
        Group[g].list->SetItemIndex(DecodeGroupFunction(groupFlags_[static_cast<std::size_t>(g)]));
        ShowGroupSetting(g);
        // Runs the same handler as a choice by the user, so the Change button gets its enabled
        // state and the edge bits are brought into range. Before the dialog shows, this opens no
        // sub-dialog.
        CboGroupChange(g);
    }

    // 0 stands for "timer interrupt not used". The field then keeps the interval it had.
    const unsigned timer = AreaByteAt(bytes, kTimerInterrupt);
    ChkTimerInt->SetChecked(timer != 0);
    if (timer != 0) {
        UdTimerInt->SetPosition(static_cast<int>(timer));
        TxtTimerInt->SetText(std::to_string(timer));
    }
    ChkTimerIntClick();

    // Each port has four bytes in a row (mode input, timeout, format, protocol), while its device
    // number is stored elsewhere in the block.
    const int portBytes[2] = {kPort1, kPort2};
    const int deviceBytes[2] = {kPort1Device, kPort2Device};
    for (int p = 0; p < 2; ++p) {
        const auto at = static_cast<std::size_t>(p);
        portMode_[at] = static_cast<unsigned char>(AreaByteAt(bytes, portBytes[p]));
        portTimeout_[at] = static_cast<unsigned char>(AreaByteAt(bytes, portBytes[p] + 1));
        portFormat_[at] = static_cast<unsigned char>(AreaByteAt(bytes, portBytes[p] + 2));
        portProtocol_[at] = static_cast<unsigned char>(AreaByteAt(bytes, portBytes[p] + 3));
        portDevice_[at] = static_cast<unsigned char>(AreaByteAt(bytes, deviceBytes[p]));
    }
    Port[0].list->SetItemIndex(Port1Protocol(portProtocol_[0]));
    ShowPortSetting(0);
    // A negative result means that the stored protocol has no entry in the list. port2Unlisted_
    // remembers this, so StoreSettings leaves the protocol byte as loaded until the user picks an
    // entry.
    const int port2 = Port2Protocol(portProtocol_[1]);
    port2Unlisted_ = port2 < 0;
    if (port2 >= 0)
        Port[1].list->SetItemIndex(port2);
    for (int s = 0; s < kSlaveStations; ++s)
        slaves_[static_cast<std::size_t>(s)] = static_cast<unsigned char>(AreaByteAt(bytes, kSlaveTable + s));
    ShowPortSetting(1);

    for (int f = 0; f < 4; ++f)
        CboInputFilter[f]->SetItemIndex(FilterEntryOfByte(AreaByteAt(bytes, kFilters + f)));

    // kNoByte marks the adjustment as off, which leaves 0 available as a real adjustment value.
    const unsigned clock = AreaByteAt(bytes, kClockAdjustment);
    ChkClockAdjustment->SetChecked(clock != kNoByte);
    if (clock != kNoByte)
        TxtClockAdjustment->SetText(std::to_string(clock));
    ChkClockAdjustmentClick();

    // Values 0 to 3 are list positions; any other value shows no selection.
    const unsigned protect = AreaByteAt(bytes, kProtect);
    CboProtect->SetItemIndex(protect <= 3 ? static_cast<int>(protect) : -1);
    CmdPassword->SetEnabled(protect != 0);
    // The password is read from the block only when a protection is set, so password_ stays
    // unchanged for an unprotected program.
    if (protect != 0)
        password_ = ReadPassword(bytes);
}

// Reverse of LoadSettings, with the same positions and markers; a change to one needs the same
// change in the other. It copes with fields that do not hold a valid value yet: operands fall back
// to their empty marker through NumberOf, and the timer and clock values fall back to "off".
void TTesrinFunctionAreaSettings::StoreSettings(CByteArray& bytes)
{
    PutAreaByte(bytes, kStopInput, ChkStopInput->Checked() ? NumberOf(TxtStopInput->Text(), kNoByte) : kNoByte);
    PutAreaByte(bytes, kResetInput, ChkResetInput->Checked() ? NumberOf(TxtResetInput->Text(), kNoByte) : kNoByte);
    PutAreaByte(bytes, kBackupErrorStop, RdoRunSpecify->Checked() ? 0 : 1);

    CTesrin* plc = TesrinPlc();
    for (int g = 0; g < 4; ++g) {
        const TKeepRow& row = kKeepRows[g];
        const TKeepGroup& k = Keep[g];
        const unsigned none = row.word ? kNoWord : kNoByte;
        // Both fields are read whatever button is checked; the kind set next decides whether the
        // numbers count. That way text left in hidden range fields does no harm.
        TRange range{TDesignation::Range, NumberOf(k.start->Text(), none), NumberOf(k.end->Text(), none)};
        if (k.none->Checked())
            range.kind = TDesignation::None;
        else if (k.whole->Checked())
            range.kind = TDesignation::Whole;
        // Filled by EncodeRange through reference parameters, then written in the width of the
        // row.
        unsigned first = 0, last = 0;
        EncodeRange(range, none, plc ? plc->GetOperandEndNo(row.endKey) : 0, first, last);
        if (row.word) {
            PutAreaWord(bytes, row.firstByte, first);
            PutAreaWord(bytes, row.lastByte, last);
        } else {
            PutAreaByte(bytes, row.firstByte, first);
            PutAreaByte(bytes, row.lastByte, last);
        }
    }

    for (int g = 0; g < 4; ++g) {
        const int selected = Group[g].list->ItemIndex();
        // No selection in the list counts as function 0, the normal input.
        const auto function = static_cast<TGroupFunction>(selected < 0 ? 0 : selected);
        // The function chosen in the list is merged with the flags the sub-dialogs left, and the
        // group index goes along because the encoding may depend on it.
        PutAreaByte(bytes, kGroupFlags + 2 * g, EncodeGroupFunction(groupFlags_[static_cast<std::size_t>(g)], function, g));
        PutAreaByte(bytes, kGroupFlags + 2 * g + 1, groupOutput_[static_cast<std::size_t>(g)]);
    }

    // Stays 0, the value for "not used", if the box is unchecked or the text is no number. Parsing
    // happens inside the condition, before the value is read.
    long timer = 0;
    PutAreaByte(bytes, kTimerInterrupt,
        ChkTimerInt->Checked() && ParseTesrinNumber(TxtTimerInt->Text(), timer) ? static_cast<unsigned>(timer) : 0u);

    // The current protocol byte is passed in along with the choice, unlike for port 2, whose byte
    // is built from the choice alone. Anything but entry 1 counts as maintenance.
    portProtocol_[0] = static_cast<unsigned char>(
        EncodePort1Protocol(portProtocol_[0], Port[0].list->ItemIndex() == 1 ? ptUser : ptMaintenance));
    const int port2 = Port[1].list->ItemIndex();
    // An unlisted protocol is written back exactly as it was loaded, so opening the dialog and
    // pressing OK does not replace it.
    if (!port2Unlisted_ && port2 >= 0)
        portProtocol_[1] = static_cast<unsigned char>(EncodePort2Protocol(static_cast<TProtocol>(port2)));
    const int portBytes[2] = {kPort1, kPort2};
    const int deviceBytes[2] = {kPort1Device, kPort2Device};
    for (int p = 0; p < 2; ++p) {
        const auto at = static_cast<std::size_t>(p);
        PutAreaByte(bytes, portBytes[p], portMode_[at]);
        PutAreaByte(bytes, portBytes[p] + 1, portTimeout_[at]);
        PutAreaByte(bytes, portBytes[p] + 2, portFormat_[at]);
        PutAreaByte(bytes, portBytes[p] + 3, portProtocol_[at]);
        PutAreaByte(bytes, deviceBytes[p], portDevice_[at]);
    }
    for (int s = 0; s < kSlaveStations; ++s)
        PutAreaByte(bytes, kSlaveTable + s, slaves_[static_cast<std::size_t>(s)]);

    for (int f = 0; f < 4; ++f)
        PutAreaByte(bytes, kFilters + f, FilterByteOfEntry(CboInputFilter[f]->ItemIndex()));

    long clock = 0;
    PutAreaByte(bytes, kClockAdjustment,
        ChkClockAdjustment->Checked() && ParseTesrinNumber(TxtClockAdjustment->Text(), clock) ? static_cast<unsigned>(clock)
                                                                                               : kNoByte);

    // No selection is stored as 0, no protection. WritePassword is told by its last argument
    // whether protection is on.
    const int protect = CboProtect->ItemIndex() < 0 ? 0 : CboProtect->ItemIndex();
    PutAreaByte(bytes, kProtect, static_cast<unsigned>(protect));
    WritePassword(bytes, password_, protect != 0);
}

// --- Checks -----------------------------------------------------------------------------------

bool TTesrinFunctionAreaSettings::Refuse(TWinControl* field, const std::string& message)
{
    ShowError(message);
    FocusField(field);
    // The fixed result lets a check show its message, set the focus and fail in a single return
    // statement.
    return false;
}

// Returns 0 when the field is acceptable and -1 after showing a message; the caller sets the
// focus. Empty text passes, so that the user can leave a field not yet filled in; ValidateSettings
// refuses it if the input is in use.
int TTesrinFunctionAreaSettings::CheckInputField(TEdit* edit)
{
    std::string text = edit->Text();
    if (text.empty())
        return 0;
    // A bare number gets the input letter, so typing 5 means input 5.
    if (IsSignedNumberText(text))
        text = Res(sInputLetter) + text;
    CTesrinOperand operand(text);
    if (!operand.IsValid()) {
        ShowError(operand.GetErrorMessage());
        return -1;
    }
    // Rewritten before the type and range tests, so the user sees how the entry was understood
    // even if it is refused below.
    edit->SetText(operand.GetFormattedText());
    const bool stop = edit == TxtStopInput;
    // Any type bit other than Input refuses the operand.
    if (operand.GetTypeMask() & ~TypeMask::Input) {
        ShowError(stop ? sStopNotInput : sResetNotInput);
        return -1;
    }
    // Numbers 0 to 29 are accepted here, 30 and above are refused with a message of their own for
    // the stop and the reset input.
    if (operand.GetNumber() >= 30) {
        ShowError(stop ? sStopNotOnCpu : sResetNotOnBase);
        return -1;
    }
    return 0;
}

// Like CheckInputField, but the letter, the accepted type and the message come from the row of the
// group. It returns 0 or -1 in the same way and lets empty text pass.
int TTesrinFunctionAreaSettings::CheckRangeField(int keepGroup, TEdit* edit)
{
    const TKeepRow& row = kKeepRows[keepGroup];
    std::string text = edit->Text();
    if (text.empty())
        return 0;
    if (IsSignedNumberText(text))
        text = Res(row.letter) + text;
    CTesrinOperand operand(text);
    if (!operand.IsValid()) {
        ShowError(operand.GetErrorMessage());
        return -1;
    }
    edit->SetText(operand.GetFormattedText());
    // The type must be exactly that of the row. Special internal relays share the type of ordinary
    // ones and are therefore excluded by a separate test.
    if (operand.GetOperandType() != row.typeCode ||
        (row.typeCode == OperandType::InternalRelay && operand.IsSpecialInternalRelay())) {
        ShowError(row.typeMessage == sNotValidForPlc ? PlcFormat(Res(sNotValidForPlc).c_str(), operand.GetText().c_str())
                                                     : Res(row.typeMessage));
        return -1;
    }
    return 0;
}

// Checks the settings in use and stops at the first problem with its message shown and its field
// focused. Settings that are switched off are skipped, so leftover text in them does not block the
// user.
bool TTesrinFunctionAreaSettings::ValidateSettings()
{
    // Sets validating_ for as long as this method runs and clears it on every return path, so that
    // the exit checks work again afterwards. Without it an early return could leave them switched
    // off.
    struct TGuard {
        bool& flag;
        explicit TGuard(bool& f) : flag(f) { flag = true; }
        ~TGuard() { flag = false; }
    } guard(validating_);
    PageControl->SetActivePage(TabRunStop);
    // A used input whose field is empty names no input: refused rather than taken as I0.
    for (auto [check, edit] : {std::pair{ChkStopInput, TxtStopInput}, std::pair{ChkResetInput, TxtResetInput}}) {
        if (!check->Checked())
            continue;
        // The message has already been shown by the check, so only the focus is set here; Refuse
        // would show another one.
        if (CheckInputField(edit) != 0) {
            FocusField(edit);
            return false;
        }
        if (edit->Text().empty())
            return Refuse(edit, Res(sNotAssigned));
    }
    for (int g = 0; g < 4; ++g) {
        const TKeepGroup& k = Keep[g];
        if (!k.range->Checked())
            continue;
        PageControl->SetActivePage(TabKeep);
        for (TEdit* edit : {k.start, k.end})
            if (CheckRangeField(g, edit) != 0) {
                FocusField(edit);
                return false;
            }
        // A second pass, because CheckRangeField accepts empty text. Both ends of a chosen range
        // are required.
        for (TEdit* edit : {k.start, k.end})
            if (edit->Text().empty())
                return Refuse(edit, Res(sNotAssigned));
    }
    // A model without the timer interrupt hides it: its loaded byte is kept, not refused where the
    // user cannot reach it.
    if (ChkTimerInt->Checked() && ChkTimerInt->Visible()) {
        long value = 0;
        if (TxtTimerInt->Text().empty())
            return Refuse(TxtTimerInt, Res(sPresetNotAssigned));
        // With the limits 10 and 140, an entry of 9 or 141 is refused and both limits themselves
        // are accepted.
        if (!ParseTesrinNumber(TxtTimerInt->Text(), value) || value < UdTimerInt->Min() || value > UdTimerInt->Max())
            return Refuse(TxtTimerInt, PlcFormat(Res(sOutOfRange).c_str(), static_cast<unsigned long>(UdTimerInt->Min()),
                                                 static_cast<unsigned long>(UdTimerInt->Max())));
    }
    if (ChkClockAdjustment->Checked()) {
        long value = 0;
        // 0 and 127 are accepted, 128 is refused. The upper limit also keeps the value clear of
        // the byte that marks the adjustment as off.
        if (!ParseTesrinNumber(TxtClockAdjustment->Text(), value) || value < 0 || value > 127)
            return Refuse(TxtClockAdjustment, PlcFormat(Res(sOutOfRange).c_str(), 0ul, 127ul));
    }
    return true;
}

// --- Run/Stop and Keep ------------------------------------------------------------------------

void TTesrinFunctionAreaSettings::ChkStopInputClick()
{
    LblStopInput->SetEnabled(ChkStopInput->Checked());
    TxtStopInput->SetEnabled(ChkStopInput->Checked());
}

void TTesrinFunctionAreaSettings::ChkResetInputClick()
{
    LblResetInput->SetEnabled(ChkResetInput->Checked());
    TxtResetInput->SetEnabled(ChkResetInput->Checked());
}

void TTesrinFunctionAreaSettings::KeepRangeClick(int keepGroup)
{
    TKeepGroup& k = Keep[keepGroup];
    // Used by all three buttons of a group, and by LoadSettings, so it asks for the state of the
    // range button instead of relying on which one was clicked.
    const bool range = k.range->Checked();
    k.start->SetVisible(range);
    k.through->SetVisible(range);
    k.end->SetVisible(range);
}

// --- Special inputs ---------------------------------------------------------------------------

void TTesrinFunctionAreaSettings::ShowGroupSetting(int group)
{
    const TSpecialGroup& s = Group[group];
    const unsigned flags = groupFlags_[static_cast<std::size_t>(group)];
    const int selected = s.list->ItemIndex();
    // Covers both the normal input, entry 0, and an empty selection, -1.
    if (selected <= 0) {
        s.summary->SetCaption(Res(sNoFunction));
        return;
    }
    if (selected != gfCounter) {
        s.summary->SetCaption("");
        return;
    }
    // Bit 0x10 means two-phase, but it counts only if the group's list offers two-phase at all,
    // which is recognised by the text of its counter entry.
    const bool twoPhase = s.list->Items()[gfCounter] == Res(sTwoSinglePhase) && (flags & 0x10);
    // Bit 0x20 enables the comparison and 0x08 matters only with it. In a two-phase group, flags
    // 0x38 show two-phase with automatic reset, 0x30 two-phase with comparison enabled, and 0x18
    // two-phase with comparison disabled.
    const int comparison = !(flags & 0x20) ? sComparisonDisable : (flags & 0x08) ? sAutomaticReset : sComparisonEnable;
    s.summary->SetCaption(Res(twoPhase ? sTwoPhase : sSinglePhase) + " - " + Res(comparison));
}

// Brings the flags in line with the newly chosen function and then opens its sub-dialog, which
// starts from these flags. The adjustments stay even if the sub-dialog is cancelled.
void TTesrinFunctionAreaSettings::CboGroupChange(int group)
{
    ShowGroupSetting(group);
    unsigned char& flags = groupFlags_[static_cast<std::size_t>(group)];
    const int selected = Group[group].list->ItemIndex();
    if (selected <= 0) {
        Group[group].change->SetEnabled(false);
        return;
    }
    if (selected == gfCounter) {
        flags |= 0x08;
        // These groups count in a single phase only, so a two-phase bit left in the flags is
        // removed.
        if (group == 1 || group == 2 || (group == 3 && SmallGroup4(ModelType())))
            flags &= static_cast<unsigned char>(~0x10u);
    } else if (selected == gfCatch) {
        // The low two bits select the edge, and a catch input takes 1 or 2. The values 0 and 3
        // become 2, so 0x43 turns into 0x42 while 0x41 stays.
        if ((flags & 3) == 0 || (flags & 3) == 3)
            flags = static_cast<unsigned char>((flags & ~3u) | 2u);
    } else if ((flags & 3) == 0) {
        // For the remaining function 3 is valid too; just 0, no edge at all, is replaced by 2.
        flags |= 2;
    }
    Group[group].change->SetEnabled(true);
    CmdGroupChangeClick(group);
}

void TTesrinFunctionAreaSettings::CmdGroupChangeClick(int group)
{
    // Loading runs the list's change handler before the dialog shows: no sub-dialog then.
    if (!Showing())
        return;
    const auto at = static_cast<std::size_t>(group);
    const int selected = Group[group].list->ItemIndex();
    // The counter has its own sub-dialog, which also returns an output byte; the other functions
    // share the one for the edge. Members change only on OK.
    if (selected == gfCounter) {
        auto hsc = MakeOwned<TTesrinHscSettings>(this);
        if (hsc->Execute(groupFlags_[at], groupOutput_[at], TesrinPlc(),
                         GroupIsTwoPhaseCapable(group, ModelType()) ? 1 : 0) == mrOk) {
            groupFlags_[at] = hsc->Flags();
            groupOutput_[at] = hsc->Output();
        }
    } else {
        auto edge = MakeOwned<TTesrinCatchInput>(this);
        if (edge->Execute(groupFlags_[at], selected) == mrOk)
            groupFlags_[at] = edge->Flags();
    }
    // Also needed after a cancel, because CboGroupChange may have changed the flags since the
    // summary was last drawn.
    ShowGroupSetting(group);
}

// Only enables or disables the controls. The interval stays in the field, so checking the box
// again brings it back.
void TTesrinFunctionAreaSettings::ChkTimerIntClick()
{
    const bool on = ChkTimerInt->Checked();
    for (TControl* c : {static_cast<TControl*>(LblTimerInt), static_cast<TControl*>(TxtTimerInt),
                        static_cast<TControl*>(UdTimerInt), static_cast<TControl*>(LblTimerIntUnit)})
        c->SetEnabled(on);
}

// --- Ports ------------------------------------------------------------------------------------

void TTesrinFunctionAreaSettings::ShowPortSetting(int port)
{
    const auto at = static_cast<std::size_t>(port);
    const unsigned format = portFormat_[at];
    const int selected = Port[port].list->ItemIndex();
    const std::string baud = std::to_string(BaudRateOfCode(BaudCode(format)));
    // The entries after ptModem are the two link modes, for which just the baud rate is shown.
    if (selected > ptModem) {
        Port[port].commSetting->SetCaption(baud);
    } else {
        // Indexed by the parity code: 0 none, 1 odd, 2 even. Code 3 has no name and leaves its
        // place empty. With 9600 baud, eight data bits and one stop bit the text reads "9600-8-",
        // the parity, "-1".
        static const int kParity[3] = {sNone, sOdd, sEven};
        const unsigned parity = ParityCode(format);
        Port[port].commSetting->SetCaption(baud + "-" + (EightDataBits(format) ? "8" : "7") + "-" +
                                           (parity < 3 ? Res(kParity[parity]) : std::string()) + "-" +
                                           (TwoStopBits(format) ? "2" : "1"));
    }
    // A mode selection input applies to the maintenance protocol alone. There kNoByte means no
    // input is assigned and shows as empty text.
    if (selected != ptMaintenance)
        Port[port].formatSwitch->SetCaption(Res(sNotNecessary));
    else
        Port[port].formatSwitch->SetCaption(portMode_[at] == kNoByte ? std::string() : Normal(sInputLetter, portMode_[at]));
    // The device number is shown for maintenance and modem. For a link slave the same byte holds
    // the station number, which is not shown here.
    Port[port].commDevice->SetCaption(selected == ptMaintenance || selected == ptModem ? std::to_string(portDevice_[at])
                                                                                         : Res(sNotNecessary));
}

void TTesrinFunctionAreaSettings::CboPortChange(int port)
{
    // The user has now picked a protocol from the list, so StoreSettings may replace the unlisted
    // one it was preserving.
    if (port == 1)
        port2Unlisted_ = false;
    ShowPortSetting(port);
    CmdPortSettingClick(port);
}

// Opens the sub-dialog that belongs to the selected protocol and takes over its values on OK,
// followed by a redraw of the texts. A port without a selection, index -1, gets the general
// communication settings.
void TTesrinFunctionAreaSettings::CmdPortSettingClick(int port)
{
    const auto at = static_cast<std::size_t>(port);
    const int selected = Port[port].list->ItemIndex();
    if (selected <= ptModem) {
        auto comm = MakeOwned<TTesrinCommSettings>(this);
        if (comm->Execute(portMode_[at], portTimeout_[at], selected, portDevice_[at], portFormat_[at]) == mrOk) {
            portMode_[at] = comm->ModeInput();
            portTimeout_[at] = comm->Timeout();
            portDevice_[at] = comm->Device();
            portFormat_[at] = comm->Format();
            ShowPortSetting(port);
        }
    } else if (selected == ptLinkMaster) {
        auto master = MakeOwned<TTesrinLinkMaster>(this);
        if (master->Execute(portFormat_[at], slaves_) == mrOk) {
            // A link master has no device number of its own, so the byte is reset to 0 and an
            // earlier number does not remain in the block.
            portDevice_[at] = 0;
            ShowPortSetting(port);
        }
    } else {
        auto slave = MakeOwned<TTesrinLinkSlave>(this);
        if (slave->Execute(portFormat_[at], portDevice_[at]) == mrOk) {
            portFormat_[at] = slave->Format();
            // The station number of a slave is kept in the port's device byte and stored with it.
            portDevice_[at] = static_cast<unsigned char>(slave->Station());
            ShowPortSetting(port);
        }
    }
}

// --- Others -----------------------------------------------------------------------------------

void TTesrinFunctionAreaSettings::ChkClockAdjustmentClick()
{
    LblClockAdjustment->SetEnabled(ChkClockAdjustment->Checked());
    TxtClockAdjustment->SetEnabled(ChkClockAdjustment->Checked());
}

// Turning on a protection, or changing its kind, asks for the password at once. Entry 0 means no
// protection and disables the button.
void TTesrinFunctionAreaSettings::CboProtectChange()
{
    const bool on = CboProtect->ItemIndex() > 0;
    CmdPassword->SetEnabled(on);
    if (on)
        CmdPasswordClick();
}

void TTesrinFunctionAreaSettings::CmdPasswordClick()
{
    auto dialog = MakeOwned<TTesrinPassword>(this);
    // The dialog starts from the current password, and cancelling keeps it. The new one reaches
    // the block only through StoreSettings.
    dialog->SetPassword(password_);
    if (dialog->ShowModal() == mrOk)
        password_ = dialog->Password();
}
