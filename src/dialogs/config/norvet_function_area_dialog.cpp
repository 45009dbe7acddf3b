/*
 * Shows a Norvet PLC's function area bytes as seven pages of controls and encodes the controls
 * back into the same bytes. The constructor builds the pages and registers a check for each typed
 * field; FillLists supplies entries whose positions LoadSettings and StoreSettings treat as codes,
 * so the lists must be filled before loading. The Apply methods show the fields that the chosen
 * options use, and the Check methods validate typed text and rewrite operands in their formatted
 * form. StoreSettings also leaves the processing mode in storedMode_ and raises stored_, from
 * which the OK handler decides whether to pass the mode to the PLC.
 */
#include "dialogs/config/norvet_function_area_dialog.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "dialogs/config/kvx_function_area_dialog.h"
#include "dialogs/config/settings_strings.h"
#include "families/norvet/norvet_function_area.h"
#include "families/norvet/norvet_series_operand.h"
#include "families/norvet/norvet_series_plc.h"
#include "foundation/resource_strings.h"
#include "foundation/text_helpers.h"
#include "ladder/ladder.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "plc/operand.h"

namespace {

// Resource ids. The text at sRising + 1 is loaded as the second catch entry, so those two must
// stay adjacent.
enum : int {
    sDeviceNumber = 2607, sRising = 2616, sHardFilter = 9776,
};

// Matched by text when loading and storing, so this order affects the display alone.
const char* const kBauds[] = {"19200", "9600", "4800", "2400", "1200"};

// Packs a number whose last digit counts 0 to 7 into a continuous code: 17 gives 1 * 8 + 7 = 15,
// and 20 gives 16.
unsigned OctalCode(unsigned number) { return (number / 10) * 8 + number % 10; }

// The stored byte of an input field: 255 unless its option is on and it holds two characters.
unsigned InputByte(bool on, const std::string& text)
{
    // The text must already begin with its operand letter, as the first character is skipped
    // below; unlike the keep fields in StoreSettings, none is added here.
    if (!on || text.size() < 2)
        return 255;
    return OctalCode(static_cast<unsigned>(NumberAfterFirst(text)) & 0xFFFF) & 0xFF;
}

// A byte beyond the end reads as 0, so a short block can be loaded without a length test at each
// place.
unsigned Byte(const CByteArray& bytes, std::size_t i) { return i < bytes.size() ? bytes[i] : 0u; }

// Grows the block with zeros up to the index when needed, so storing works on an empty block too,
// and keeps the low eight bits of the value.
void PutByte(CByteArray& bytes, std::size_t i, unsigned value)
{
    if (i >= bytes.size())
        bytes.resize(i + 1, 0);
    bytes[i] = static_cast<std::uint8_t>(value & 0xFF);
}

// A text that is not in the list leaves nothing selected.
void Select(TComboBox* list, const std::string& text)
{
    list->SetItemIndex(list->Items().IndexOf(text));
}

} // namespace

TNorvetFunctionAreaSettings::TNorvetFunctionAreaSettings(TComponent* owner, CLadder* ladder, CPlc* plc)
    : TFunctionAreaDialog(owner, ladder, plc, TFunctionAreaEdit::Direct)
{
    SetName("NorvetFunctionAreaSettings");
    SetCaption("Function Area Settings");
    // Wide enough for all seven tabs in one row.
    SetClientSize(640, 340);
    PlaceButtons();
    PageControl->SetName("PgcNorvetFunction");
    CmdList->SetName("CmdSummary");
    auto check = [this](TWinControl* parent, const std::string& name, const std::string& caption, int left, int top,
                        int width) {
        auto* box = CreateControl<TCheckBox>(parent, name, left, top, width, 17);
        box->SetCaption(caption);
        return box;
    };
    auto radio = [this](TWinControl* parent, const std::string& name, const char* caption, int left, int top,
                        int width) {
        auto* button = CreateControl<TRadioButton>(parent, name, left, top, width, 17);
        button->SetCaption(caption);
        return button;
    };
    auto label = [this](TWinControl* parent, const std::string& name, const std::string& caption, int left, int top,
                        int width) {
        auto* text = CreateControl<TLabel>(parent, name, left, top + 3, width, 13);
        text->SetCaption(caption);
        return text;
    };
    auto group = [this](TWinControl* parent, const std::string& name, const char* caption, int left, int top,
                        int width, int height) {
        auto* box = CreateControl<TGroupBox>(parent, name, left, top, width, height);
        box->SetCaption(caption);
        return box;
    };
    auto list = [this](TWinControl* parent, const std::string& name, int left, int top, int width) {
        auto* combo = CreateControl<TComboBox>(parent, name, left, top, width, 21);
        combo->SetStyle(csDropDownList);
        return combo;
    };

    TabStopStart = AddPage("TabStopStart", "Run/Stop");
    ChkStopInput = check(TabStopStart, "ChkStopInput", "Stop Input", 16, 24, 100);
    TxtStopInput = CreateControl<TEdit>(TabStopStart, "TxtStopInput", 130, 22, 80, 21);
    ChkResetInput = check(TabStopStart, "ChkResetInput", "Reset Input", 16, 56, 100);
    TxtResetInput = CreateControl<TEdit>(TabStopStart, "TxtResetInput", 130, 54, 80, 21);
    ChkStopInput->OnClick = ChkResetInput->OnClick = [this](TComponent*) { ApplyRunStop(); };

    TabKeepSetting = AddPage("TabKeepSetting", "Keep");
    // Radio buttons exclude one another within their parent, so each set needs its own group box;
    // in a shared one, choosing a relay option would clear the SFR option.
    TGroupBox* ir = group(TabKeepSetting, "GrpIRKeep", "Internal Relay Keep Group", 8, 8, 230, 130);
    RdoIRAllClear = radio(ir, "RdoIRAllClear", "Internal Relay Clear", 12, 20, 200);
    RdoIRAllKeep = radio(ir, "RdoIRAllKeep", "Internal Relay All Keep", 12, 44, 200);
    RdoIRKeepTo = radio(ir, "RdoIRKeepTo", "Internal Relay Keep To", 12, 68, 200);
    TxtIRKeep = CreateControl<TEdit>(ir, "TxtIRKeep", 30, 94, 80, 21);
    TGroupBox* sfr = group(TabKeepSetting, "GrpSFRKeep", "SFR Keep Group", 246, 8, 230, 130);
    RdoSFRAllClear = radio(sfr, "RdoSFRAllClear", "SFR All Clear", 12, 20, 200);
    RdoSFRAllKeep = radio(sfr, "RdoSFRAllKeep", "SFR All Keep", 12, 44, 200);
    RdoSFRKeepTo = radio(sfr, "RdoSFRKeepTo", "SFR Keep To", 12, 68, 200);
    TxtSFRKeep = CreateControl<TEdit>(sfr, "TxtSFRKeep", 30, 94, 80, 21);
    // Checked before the handlers are attached below, so these defaults do not run ApplyKeep.
    RdoIRAllClear->SetChecked(true);
    RdoSFRAllClear->SetChecked(true);
    for (TRadioButton* b : {RdoIRAllClear, RdoIRAllKeep, RdoIRKeepTo, RdoSFRAllClear, RdoSFRAllKeep, RdoSFRKeepTo})
        b->OnClick = [this](TComponent*) { ApplyKeep(); };

    TabCpuMode = AddPage("TabCpuMode", "Processing Mode");
    TGroupBox* mode = group(TabCpuMode, "GrpCpuMode", "Processing Mode Selection", 8, 8, 230, 76);
    RdoNormalMode = radio(mode, "RdoNormalMode", "Standard Mode", 12, 20, 200);
    RdoSpeedMode = radio(mode, "RdoSpeedMode", "High-speed Mode", 12, 44, 200);

    TabCatchInput = AddPage("TabCatchInput", "Catch Input");
    TGroupBox* catches = group(TabCatchInput, "GrpCatch", "Rising or Falling Edge for Catch Inputs", 8, 8, 330, 140);
    for (int g = 0; g < 4; ++g) {
        label(catches, "LblCatch" + std::to_string(g + 1), "Group" + std::to_string(g + 1) + ":", 12, 20 + 28 * g, 60);
        CboCatch[static_cast<std::size_t>(g)] = list(catches, "CboCatch" + std::to_string(g + 1), 80, 20 + 28 * g, 200);
    }

    TabFilter = AddPage("TabFilter", "Input Filter");
    TGroupBox* soft = group(TabFilter, "GrpSoftFilter", "Soft Filter Time Selection", 8, 8, 330, 140);
    const char* softLabels[4] = {"Group1 (I0):", "Group2 (I1): ", "Group3 (I2-I3): ", "Group4 (I4-I7):"};
    for (int g = 0; g < 4; ++g) {
        label(soft, "LblSoftFilter" + std::to_string(g + 1), softLabels[g], 12, 20 + 28 * g, 100);
        CboSoftFilter[static_cast<std::size_t>(g)] =
            list(soft, "CboSoftFilter" + std::to_string(g + 1), 120, 20 + 28 * g, 100);
    }
    label(TabFilter, "LblHardFilter", "Hard Filter:", 16, 160, 70);
    TxtHardFilter = CreateControl<TEdit>(TabFilter, "TxtHardFilter", 96, 158, 50, 21);
    // Three characters still admit 256 to 999, and the spinner's range does not bound typed text;
    // CheckHardFilter refuses those.
    TxtHardFilter->SetMaxLength(3);
    TxtHardFilter->SetText("0");
    SpnHardFilter = CreateControl<TUpDown>(TabFilter, "SpnHardFilter", 146, 158, 15, 21);
    SpnHardFilter->SetMin(0);
    SpnHardFilter->SetMax(255);
    SpnHardFilter->SetAssociate(TxtHardFilter);

    TabCommunication = AddPage("TabCommunication", "Communication");
    label(TabCommunication, "LblDeviceNumber", "Device Number:", 12, 8, 90);
    TxtDeviceNumber = CreateControl<TEdit>(TabCommunication, "TxtDeviceNumber", 110, 6, 40, 21);
    // Two characters admit up to 99, while the spinner ends at 31; CheckDeviceNumber enforces the
    // same limit on typed text.
    TxtDeviceNumber->SetMaxLength(2);
    TxtDeviceNumber->SetText("0");
    SpnDeviceNumber = CreateControl<TUpDown>(TabCommunication, "SpnDeviceNumber", 150, 6, 15, 21);
    SpnDeviceNumber->SetMin(0);
    SpnDeviceNumber->SetMax(31);
    SpnDeviceNumber->SetAssociate(TxtDeviceNumber);
    TGroupBox* format = group(TabCommunication, "GrpCommFormat", "Communication format Selection", 8, 36, 468, 210);
    RdoStandardMode = radio(format, "RdoStandardMode", "Standard Mode", 12, 20, 120);
    RdoOptionalMode = radio(format, "RdoOptionalMode", "Optional Mode", 140, 20, 120);
    LblModeSelectSwitch = label(format, "LblModeSelectSwitch", "Input Number:", 270, 18, 80);
    TxtModeSelectSwitch = CreateControl<TEdit>(format, "TxtModeSelectSwitch", 356, 18, 80, 21);
    RdoStandardMode->OnClick = RdoOptionalMode->OnClick = [this](TComponent*) { ApplyCommunication(); };
    GrpCommFormatOption = group(format, "GrpCommFormatOption", "Communication Settings", 12, 48, 444, 150);
    const char* names[6] = {"BaudRate", "DataBit", "Parity", "StopBit", "TerminaterCode", "ReceiveOverTime"};
    const char* captions[6] = {"Baud Rate:", "Data Bits:", "Parity:", "Stop Bits:", "Terminator Code:",
                               "Receive Timeout:"};
    // Parallel to names and captions, so an entry moved in one array must move in all three.
    TComboBox** lists[6] = {&CboBaudRate, &CboDataBit, &CboParity, &CboStopBit, &CboTerminaterCode,
                            &CboReceiveOverTime};
    for (int i = 0; i < 6; ++i) {
        // Two columns, filled row by row: index 3, the stop bits, lands at left 228, top 62.
        const int left = 12 + (i % 2) * 216, top = 22 + (i / 2) * 40;
        label(GrpCommFormatOption, std::string("Lbl") + names[i], captions[i], left, top, 96);
        *lists[i] = list(GrpCommFormatOption, std::string("Cbo") + names[i], left + 100, top, 100);
    }

    TabControlDR = AddPage("TabControlDR", "Control DR");
    TGroupBox* dr = group(TabControlDR, "GrpControlDR", "Control Data Register Settings", 8, 8, 596, 180);
    const char* drCaptions[10] = {"(D90) Base Unit System Code",     "(D91) Base Unit Processing Mode Code",
                                  "(D92) General Error Code",        "(D93) User Program Execution Error Code",
                                  "(D94) Link Communication Error Code", "(D95) Day of Week (Calendar)",
                                  "(D96) Hour (Clock)",              "(D97) Minute (Clock)",
                                  "(D98) Second (Clock)",            "(D99) Scan Time (Current Value)"};
    // Index i stands for D90 + i and fixes the bit used in LoadSettings and StoreSettings, so the
    // captions cannot be reordered freely. Five go in each column: index 7 (D97) sits at left 304,
    // top 82.
    for (int i = 0; i < 10; ++i)
        ChkControlDR[static_cast<std::size_t>(i)] = check(dr, "ChkControlDR" + std::to_string(90 + i), drCaptions[i],
                                                          12 + (i / 5) * 292, 22 + (i % 5) * 30, 284);

    // OK refuses at the first field in use that does not pass (in page order).
    AddFieldCheck(TxtStopInput, [this] { return CheckStopInput(); }, [this] { return ChkStopInput->Checked(); });
    AddFieldCheck(TxtResetInput, [this] { return CheckResetInput(); }, [this] { return ChkResetInput->Checked(); });
    // The last argument tells whether the field is in use. Text left behind in a hidden keep field
    // therefore cannot block OK.
    AddFieldCheck(TxtIRKeep, [this] { return CheckInternalRelayKeep(); }, [this] { return RdoIRKeepTo->Checked(); });
    AddFieldCheck(TxtSFRKeep, [this] { return CheckShiftRegisterKeep(); }, [this] { return RdoSFRKeepTo->Checked(); });
    // No condition here or for the device number: both bytes are stored whatever else is chosen.
    AddFieldCheck(TxtHardFilter, [this] { return CheckHardFilter(); });
    AddFieldCheck(TxtDeviceNumber, [this] { return CheckDeviceNumber(); });
    AddFieldCheck(TxtModeSelectSwitch, [this] { return CheckModeSelectInput(); },
                  [this] { return RdoOptionalMode->Checked(); });

    // The processing mode reaches the PLC with OK only: List and Cancel leave its operand checks.
    CmdOK->OnClick = [this](TComponent*) {
        // Cleared first because an earlier StoreSettings may have left it true. If the checks
        // refuse, StoreSettings is not reached, the flag stays false and the PLC keeps its mode.
        stored_ = false;
        CmdOKClick();
        if (stored_)
            if (CNorvetSeriesPlc* norvet = NorvetPlc())
                norvet->SetProcessorType(storedMode_);
    };
}

// Null when there is no PLC or it is of another family; both users test for that.
CNorvetSeriesPlc* TNorvetFunctionAreaSettings::NorvetPlc() const { return dynamic_cast<CNorvetSeriesPlc*>(Plc()); }

// Position carries meaning in most of these lists: the catch, soft filter, timeout, data bit, stop
// bit and terminator entries are loaded by index. Inserting or reordering entries there changes
// what a stored byte shows. Baud rate and parity are matched by text instead.
void TNorvetFunctionAreaSettings::FillLists()
{
    for (TComboBox* l : CboCatch) {
        l->Items().Clear();
        l->Items().Add(LoadResString(sRising));
        l->Items().Add(LoadResString(sRising + 1));
    }
    for (TComboBox* l : CboSoftFilter) {
        l->Items().Clear();
        for (const char* t : {"0 msec", "3 msec", "7 msec", "10 msec"})
            l->Items().Add(t);
    }
    for (TComboBox* l : {CboReceiveOverTime, CboBaudRate, CboParity, CboDataBit, CboStopBit, CboTerminaterCode})
        l->Items().Clear();
    // The entry at index i is (i + 1) * 10 msec, so the stored byte is index + 1: "500 msec" is
    // index 49 and byte 50. The last entry, 2550, matches the largest byte, 255.
    for (int ms = 10; ms <= 2550; ms += 10) {
        char text[24];
        std::snprintf(text, sizeof text, "%d msec", ms);
        CboReceiveOverTime->Items().Add(text);
    }
    for (const char* b : kBauds)
        CboBaudRate->Items().Add(b);
    for (int id : {sEven, sOdd, sNone})
        CboParity->Items().Add(LoadResString(id));
    CboDataBit->Items().Add("7");
    CboDataBit->Items().Add("8");
    CboStopBit->Items().Add("1");
    CboStopBit->Items().Add("2");
    CboTerminaterCode->Items().Add("CR");
    CboTerminaterCode->Items().Add("CR/LF");
}

// Decodes the block into the controls, the reverse of StoreSettings. Where an option is off, its
// text field keeps whatever it held, since the field is neither shown nor checked then.
void TNorvetFunctionAreaSettings::LoadSettings(const CByteArray& bytes)
{
    std::string text;
    if (NorvetFun01StopInputNumber(bytes, text) == 1) {
        ChkStopInput->SetChecked(true);
        TxtStopInput->SetText(text);
    } else {
        ChkStopInput->SetChecked(false);
    }
    if (NorvetFun02ResetInputNumber(bytes, text) == 1) {
        ChkResetInput->SetChecked(true);
        TxtResetInput->SetText(text);
    } else {
        ChkResetInput->SetChecked(false);
    }
    // Result 1 means keep all and 2 means keep up to the operand returned in text; any other
    // result shows as clear.
    switch (NorvetFun03InternalRelayKeepDesignation(bytes, text)) {
    case 1: RdoIRAllKeep->SetChecked(true); break;
    case 2: RdoIRKeepTo->SetChecked(true); TxtIRKeep->SetText(text); break;
    default: RdoIRAllClear->SetChecked(true); break;
    }
    switch (NorvetFun04ShiftRegisterKeepDesignation(bytes, text)) {
    case 1: RdoSFRAllKeep->SetChecked(true); break;
    case 2: RdoSFRKeepTo->SetChecked(true); TxtSFRKeep->SetText(text); break;
    default: RdoSFRAllClear->SetChecked(true); break;
    }
    (NorvetFun05ProcessingModeSelection(bytes, text) == 1 ? RdoNormalMode : RdoSpeedMode)->SetChecked(true);
    // Catch edges take one bit per group and soft filters two, with group 1 lowest.
    const unsigned catches = Byte(bytes, nfaCatchEdges), filters = Byte(bytes, nfaSoftFilters);
    for (std::size_t g = 0; g < 4; ++g) {
        // A set bit selects the first entry. A byte of 5 (binary 0101) gives it to groups 1 and 3,
        // and the second entry to groups 2 and 4.
        CboCatch[g]->SetItemIndex((catches >> g & 1) ? 0 : 1);
        // The two bits are the list index itself: 0xE4 gives indexes 0, 1, 2, 3, that is 0, 3, 7
        // and 10 msec for groups 1 to 4.
        CboSoftFilter[g]->SetItemIndex(static_cast<int>(filters >> (2 * g) & 3));
    }
    TxtHardFilter->SetText(std::to_string(Byte(bytes, nfaHardFilter)));
    // Set along with the text so that the arrows step on from the loaded value.
    SpnHardFilter->SetPosition(static_cast<int>(Byte(bytes, nfaHardFilter)));
    // A port mode of 255 means no selection input. The standard format is 22 with a timeout of 50:
    // baud code 6 (9600), parity 2 (even), 7 data bits, 1 stop bit, CR, and 500 msec.
    const unsigned select = Byte(bytes, nfaLoaderPortMode), timeout = Byte(bytes, nfaReceiveTimeout),
                   format = Byte(bytes, nfaLoaderPortFormat);
    if (select == 255) {
        // A non-standard format without a selection input still shows as Optional.
        (format != 22 || timeout != 50 ? RdoOptionalMode : RdoStandardMode)->SetChecked(true);
    } else {
        RdoOptionalMode->SetChecked(true);
        // The stored code is turned back into an input number and given its letter, so that the
        // operand class can format it the way CheckOperand does.
        TxtModeSelectSwitch->SetText(
            CNorvetSeriesOperand(LoadResString(sI).substr(0, 1) + std::to_string(NorvetInputCodeToNumber(select)))
                .GetFormattedText());
    }
    // A timeout of 0 shows as 500 msec; without that case it would give index -1 and an empty
    // list.
    CboReceiveOverTime->SetItemIndex(static_cast<int>(timeout == 0 ? 50 : timeout) - 1);
    // The low three bits hold the baud code. Code 6 and those not listed show as 9600, and storing
    // then writes 6.
    switch (format & 7) {
    case 3: Select(CboBaudRate, "1200"); break;
    case 4: Select(CboBaudRate, "2400"); break;
    case 5: Select(CboBaudRate, "4800"); break;
    case 7: Select(CboBaudRate, "19200"); break;
    default: Select(CboBaudRate, "9600"); break;
    }
    // Bits 3 and 4: 0 is none, 1 is odd, and both 2 and 3 show as even. The list is in another
    // order, hence the selection by text.
    const unsigned parity = format >> 3 & 3;
    Select(CboParity, LoadResString(parity == 0 ? sNone : parity == 1 ? sOdd : sEven));
    // Bits 5 to 7 are each the index in a two-entry list: 7 or 8 data bits, 1 or 2 stop bits, CR
    // or CR/LF.
    CboDataBit->SetItemIndex((format >> 5) & 1);
    CboStopBit->SetItemIndex((format >> 6) & 1);
    CboTerminaterCode->SetItemIndex((format >> 7) & 1);
    TxtDeviceNumber->SetText(std::to_string(Byte(bytes, nfaDeviceNumber)));
    SpnDeviceNumber->SetPosition(static_cast<int>(Byte(bytes, nfaDeviceNumber)));
    // D90 to D97 are bits 0 to 7 of the first byte; D98 and D99 are bits 0 and 1 of the second.
    const unsigned first = Byte(bytes, nfaServicesFirst), second = Byte(bytes, nfaServicesSecond);
    for (std::size_t i = 0; i < 8; ++i)
        ChkControlDR[i]->SetChecked((first >> i & 1) != 0);
    ChkControlDR[8]->SetChecked((second & 1) != 0);
    ChkControlDR[9]->SetChecked((second & 2) != 0);
}

// Encodes the controls into the block. Bytes it does not name keep their contents, so a block that
// was loaded before passes its other settings through. The typed fields should have passed their
// checks first, because values are masked to a byte here without any message.
void TNorvetFunctionAreaSettings::StoreSettings(CByteArray& bytes)
{
    PutByte(bytes, nfaPlcType, Plc() ? Plc()->Features().functionAreaModelByte : 1);
    PutByte(bytes, nfaStopInput, InputByte(ChkStopInput->Checked(), TxtStopInput->Text()));
    PutByte(bytes, nfaResetInput, InputByte(ChkResetInput->Checked(), TxtResetInput->Text()));
    // 255 stands for clear and also remains when Keep To holds fewer than two characters; 231
    // stands for keep all.
    unsigned relay = 255;
    if (RdoIRAllKeep->Checked()) {
        relay = 231;
    } else if (RdoIRKeepTo->Checked() && TxtIRKeep->Text().size() >= 2) {
        std::string text = TxtIRKeep->Text();
        // Bare digits get the letter, since NumberAfterFirst skips one character: "17" would
        // otherwise lose its 1. With the letter it yields 17, stored as 15.
        if (text[0] >= '0' && text[0] <= '9')
            text = LoadResString(sM).substr(0, 1) + text;
        relay = OctalCode(static_cast<unsigned>(NumberAfterFirst(text)) & 0xFFFF) & 0xFF;
    }
    PutByte(bytes, nfaRelayKeepEnd, relay);
    // Same scheme as the relays, with 63 for keep all.
    unsigned shift = 255;
    if (RdoSFRAllKeep->Checked()) {
        shift = 63;
    } else if (RdoSFRKeepTo->Checked() && TxtSFRKeep->Text().size() >= 2) {
        std::string text = TxtSFRKeep->Text();
        if (text[0] >= '0' && text[0] <= '9')
            text = LoadResString(sR).substr(0, 1) + text;
        // Register numbers are plain decimal: 20 is stored as 20, whereas relay 20 becomes 16.
        shift = static_cast<unsigned>(NumberAfterFirst(text)) & 0xFF;
    }
    PutByte(bytes, nfaShiftRegisterKeepEnd, shift);
    // 0 is standard and 1 is high-speed. The value and the flag outlive this call so that the OK
    // handler can hand the mode to the PLC after CmdOKClick returns.
    storedMode_ = RdoNormalMode->Checked() ? 0 : 1;
    stored_ = true;
    PutByte(bytes, nfaOperationMode, storedMode_);
    unsigned catches = 0, filters = 0;
    for (std::size_t g = 0; g < 4; ++g) {
        if (CboCatch[g]->ItemIndex() == 0)
            catches |= 1u << g;
        // A list with no selection has index -1; without the max, its unsigned form would set the
        // bits of all higher groups as well.
        filters |= static_cast<unsigned>(std::max(0, CboSoftFilter[g]->ItemIndex())) << (2 * g);
    }
    PutByte(bytes, nfaCatchEdges, catches);
    PutByte(bytes, nfaSoftFilters, filters);
    PutByte(bytes, nfaHardFilter, static_cast<unsigned>(LeadingNumberOf(TxtHardFilter->Text())));
    PutByte(bytes, nfaLoaderPortMode, InputByte(RdoOptionalMode->Checked(), TxtModeSelectSwitch->Text()));
    // The reverse of the loading rule; with nothing selected it stores 1, which is 10 msec.
    PutByte(bytes, nfaReceiveTimeout, static_cast<unsigned>(std::max(0, CboReceiveOverTime->ItemIndex()) + 1));
    // Builds the byte from the low bits up. For example, 19200, odd, 8 data bits, 2 stop bits and
    // CR/LF give 7 + 8 + 32 + 64 + 128 = 239.
    unsigned format = 0;
    const std::string baud = CboBaudRate->Text();
    format |= baud == "19200" ? 7 : baud == "4800" ? 5 : baud == "2400" ? 4 : baud == "1200" ? 3 : 6;
    const std::string parity = CboParity->Text();
    format |= (parity == LoadResString(sEven) ? 2u : parity == LoadResString(sOdd) ? 1u : 0u) << 3;
    format |= (CboDataBit->Text() == "8" ? 1u : 0u) << 5;
    format |= (CboStopBit->Text() == "2" ? 1u : 0u) << 6;
    format |= (CboTerminaterCode->Text() == "CR/LF" ? 1u : 0u) << 7;
    PutByte(bytes, nfaLoaderPortFormat, format);
    PutByte(bytes, nfaDeviceNumber, static_cast<unsigned>(LeadingNumberOf(TxtDeviceNumber->Text())));
    unsigned first = 0;
    for (std::size_t i = 0; i < 8; ++i)
        first |= (ChkControlDR[i]->Checked() ? 1u : 0u) << i;
    PutByte(bytes, nfaServicesSecond, (ChkControlDR[8]->Checked() ? 1u : 0u) | (ChkControlDR[9]->Checked() ? 2u : 0u));
    PutByte(bytes, nfaServicesFirst, first);
}

// Hiding a field leaves its text in place, so switching an option off and on again brings the
// entry back.
void TNorvetFunctionAreaSettings::ApplyRunStop()
{
    TxtStopInput->SetVisible(ChkStopInput->Checked());
    TxtResetInput->SetVisible(ChkResetInput->Checked());
}

void TNorvetFunctionAreaSettings::ApplyKeep()
{
    TxtIRKeep->SetVisible(RdoIRKeepTo->Checked());
    TxtSFRKeep->SetVisible(RdoSFRKeepTo->Checked());
}

// The selection input and the format lists belong to optional mode. Hiding them does not reset
// them: StoreSettings still reads the lists in standard mode.
void TNorvetFunctionAreaSettings::ApplyCommunication()
{
    const bool optional = RdoOptionalMode->Checked();
    LblModeSelectSwitch->SetVisible(optional);
    TxtModeSelectSwitch->SetVisible(optional);
    GrpCommFormatOption->SetVisible(optional);
}

// Refreshes all three option-dependent pages, whichever one is showing, so visibility agrees with
// the options even where no click handler has run.
void TNorvetFunctionAreaSettings::UpdateActivePage()
{
    ApplyRunStop();
    ApplyKeep();
    ApplyCommunication();
}

// Validates an operand field in steps: complete the letter, test the range, rewrite the field,
// then test the kind. Answers 0 to accept, or -1 after showing the reason. letter is the resource
// id of the default prefix, message that of the text for a valid operand of the wrong kind, and
// notSpecial also refuses special internal relays.
int TNorvetFunctionAreaSettings::CheckOperand(TEdit* field, int letter, unsigned char type, int message,
                                              bool notSpecial)
{
    std::string text = field->Text();
    // Empty passes even while the option is on; StoreSettings then writes 255, as it does for an
    // unused field.
    if (text.empty())
        return 0;
    if (text[0] >= '0' && text[0] <= '9')
        text = LoadResString(letter).substr(0, 1) + text;
    CNorvetSeriesOperand operand(text);
    CNorvetSeriesPlc* plc = NorvetPlc();
    // The ranges follow the processing mode shown now, not the one stored.
    const unsigned char master = plc ? plc->GetPLCMasterType() : 4;
    // The last argument uses the same coding as storedMode_: 0 for standard, 1 for high-speed.
    if (!operand.IsValidWithRange(master, 1, RdoNormalMode->Checked() ? 0 : 1)) {
        ShowError(operand.GetErrorMessage());
        return -1;
    }
    // Done before the kind is tested, so a refused operand of the wrong kind is also shown
    // formatted. The encoding in InputByte relies on this form having its letter.
    field->SetText(operand.GetFormattedText());
    if (operand.GetOperandType() == type && !(notSpecial && operand.IsSpecialInternalRelay()))
        return 0;
    // The message may name the operand through a %s; a text without one is shown unchanged.
    std::string shown = LoadResString(message);
    if (const auto at = shown.find("%s"); at != std::string::npos)
        shown.replace(at, 2, operand.GetText());
    ShowError(shown);
    return -1;
}

int TNorvetFunctionAreaSettings::CheckStopInput()
{
    return CheckOperand(TxtStopInput, sI, OperandType::Input, sStopMustBeInput);
}

int TNorvetFunctionAreaSettings::CheckResetInput()
{
    return CheckOperand(TxtResetInput, sI, OperandType::Input, sResetMustBeInput);
}

int TNorvetFunctionAreaSettings::CheckInternalRelayKeep()
{
    // The one check that also refuses special internal relays, so the keep range cannot end on one
    // of them.
    return CheckOperand(TxtIRKeep, sM, OperandType::InternalRelay, sNotValidForPlc, true);
}

int TNorvetFunctionAreaSettings::CheckShiftRegisterKeep()
{
    return CheckOperand(TxtSFRKeep, sR, OperandType::ShiftRegister, sShiftMustBeShift);
}

int TNorvetFunctionAreaSettings::CheckModeSelectInput()
{
    return CheckOperand(TxtModeSelectSwitch, sI, OperandType::Input, sFormatMustBeInput);
}

int TNorvetFunctionAreaSettings::CheckHardFilter()
{
    // The value is stored in one byte, where PutByte would silently turn 256 into 0.
    if (const long n = LeadingNumberOf(TxtHardFilter->Text()); n >= 0 && n < 256)
        return 0;
    ShowError(sHardFilter);
    return -1;
}

int TNorvetFunctionAreaSettings::CheckDeviceNumber()
{
    // Same range as the spinner, 0 to 31, here applied to typed text.
    if (const long n = LeadingNumberOf(TxtDeviceNumber->Text()); n >= 0 && n < 32)
        return 0;
    ShowError(sDeviceNumber);
    return -1;
}
