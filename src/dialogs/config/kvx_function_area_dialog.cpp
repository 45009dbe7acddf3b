/*
 * A tabbed editor moves the function area of a KVX-series PLC between a byte block and controls.
 * Page flags decide which controls are built, and later steps test the control pointers to skip
 * the parts a model lacks. Construction creates the pages and applies the visibility rules; the
 * drop-down lists must be filled next, since loading selects entries by their text. Loading reads
 * mostly through the PLC's Format methods, while storing writes the bytes at fixed offsets. Field
 * checks rewrite operands in their formatted form and report bad entries before the text is turned
 * into bytes.
 */
#include "dialogs/config/kvx_function_area_dialog.h"

#include <tuple>
#include <utility>

#include "dialogs/config/settings_strings.h"
#include "families/kvx/kvx_series_operand.h"
#include "families/kvx/kvx_series_plc.h"
#include "foundation/resource_strings.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"

namespace {

// FillLists adds the rates in this order, so the fallback index 0 used when loading means 9600.
constexpr const char* kBaudRates[] = {"9600", "4800", "2400", "1200", "600", "300"};

// A byte of the block; a block shorter than the family's reads as zeros.
unsigned ByteAt(const CByteArray& bytes, std::size_t index) { return index < bytes.size() ? bytes[index] : 0u; }

// Grows the block with zeros up to the index, so callers may write at any offset in any order.
// Only the low byte is kept, and callers use this to split larger values: 0x1F4 is stored as 0xF4.
void Put(CByteArray& bytes, std::size_t index, unsigned value)
{
    if (index >= bytes.size())
        bytes.resize(index + 1, 0);
    bytes[index] = static_cast<uint8_t>(value & 0xFF);
}

// The high byte comes first: 500 becomes 0x01 and 0xF4. The second call can pass the whole value
// because Put cuts it to the low byte.
void PutWord(CByteArray& bytes, std::size_t index, unsigned value)
{
    Put(bytes, index, value >> 8);
    Put(bytes, index + 1, value);
}

// Selects the item equal to text; else the fallback index (or the item equal to the fallback text).
void SelectItem(TComboBox* list, const std::string& text, int fallback)
{
    const int index = list->Items().IndexOf(text);
    list->SetItemIndex(index >= 0 ? index : fallback);
}

// The input byte of the stop and reset inputs: the linear bit number with bit 7 set, 0 for none.
unsigned InputByte(const TCheckBox* check, const TEdit* edit)
{
    // The text is a letter followed by a number, so anything under two characters cannot hold a
    // number and counts as no input.
    if (!check->Checked() || edit->Text().size() < 2)
        return 0;
    // Input numbers have eight bits to each group of ten: 12 gives 2 + 1 * 8 = 10 and is stored as
    // 0x8A. Bit 7 keeps input 0, stored as 0x80, distinct from no input.
    const unsigned n = static_cast<unsigned>(NumberAfterFirst(edit->Text())) & 0xFF;
    return ((n % 10 + n / 10 * 8) | 0x80) & 0xFF;
}

// A "keep to" number plus one (the counters and shift registers), 0 for a text without a number.
unsigned KeepToByte(const TEdit* edit)
{
    // Adding one leaves 0 free to mean that nothing is kept: C47 gives 48, and C0 gives 1, which
    // keeps a single counter.
    if (edit->Text().size() < 2)
        return 0;
    return (static_cast<unsigned>(NumberAfterFirst(edit->Text())) + 1) & 0xFF;
}

unsigned SelectedNumber(const TComboBox* list)
{
    // An empty selection counts as 0, which spares the callers a test of their own before they do
    // arithmetic with the result.
    return list->ItemIndex() >= 0 ? static_cast<unsigned>(LeadingNumberOf(list->Text())) : 0u;
}

} // namespace

// Empty, invalid and unencodable texts all give 0 without a message, so the result can be written
// directly. The code is cut to 16 bits to fit the word it is stored in.
unsigned KvxOperandCodeOf(const std::string& text)
{
    if (text.empty())
        return 0;
    CKvxSeriesOperand operand(text);
    if (!operand.IsValid() || !operand.IsEncodable())
        return 0;
    return static_cast<unsigned>(operand.GetOperandCode()) & 0xFFFF;
}

// Leading spaces are skipped, and an empty or blank text gives 0. Use this for plain numbers;
// operands with a letter go through NumberAfterFirst.
long LeadingNumberOf(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? 0 : ParseLeadingNumber(text, first);
}

// The first character is skipped whatever it is, and the second must be a digit: "I12" gives 12,
// while "I" and "I-5" give 0. A result of 0 can therefore mean either number zero or no number.
long NumberAfterFirst(const std::string& text)
{
    if (text.size() < 2 || text[1] < '0' || text[1] > '9')
        return 0;
    return ParseLeadingNumber(text, 1);
}

// The drop-down lists are still empty when this returns, so FillLists has to run before
// LoadSettings can select anything in them. The keep values and the model code are only remembered
// here; StoreSettings writes them.
TKvxFunctionAreaSettings::TKvxFunctionAreaSettings(TComponent* owner, CLadder* ladder, CPlc* plc,
                                               const std::string& formName, const std::string& pagesName,
                                               const TKvxPages& pages, TKeepValues keep, unsigned char modelCode)
    : TFunctionAreaDialog(owner, ladder, plc, TFunctionAreaEdit::Direct), pages_(pages), keep_(keep),
      modelCode_(modelCode)
{
    SetName(formName);
    SetCaption("Function Area Settings");
    SetClientSize(560, 340);
    PlaceButtons();
    CmdList->SetName("CmdSummary");
    BuildPages(pagesName, pages);
    // The models with the most pages get a window wide enough for all their tabs in one row.
    if (PageControl->PageCount() >= 7) {
        // Seven pages give a width of 600, eight or more give 736. The size depends on the pages
        // just built, so the buttons, placed once for the first size, have to be placed again.
        SetClientSize(PageControl->PageCount() >= 8 ? 736 : 600, 340);
        PlaceButtons();
    }
}

// Gives null when the dialog's PLC is of another class, so callers must test the result or be
// reached only after such a test.
CKvxSeriesPlc* TKvxFunctionAreaSettings::KvxPlc() const { return dynamic_cast<CKvxSeriesPlc*>(Plc()); }

// Null entries are skipped, so a caller can list the controls of an optional part without asking
// whether the model has them.
void TKvxFunctionAreaSettings::ShowWhen(bool on, std::initializer_list<TControl*> controls)
{
    for (TControl* control : controls)
        if (control)
            control->SetVisible(on);
}

// Pages are added in tab order. Run/Stop, Keep, External Function and Communication are built for
// each model, and the flags add the rest. Code elsewhere recognises an optional part by one of its
// control pointers, so a new part needs such a test in ApplyAll, LoadSettings and StoreSettings
// too.
void TKvxFunctionAreaSettings::BuildPages(const std::string& pagesName, const TKvxPages& p)
{
    PageControl->SetName(pagesName);
    auto check = [this](TWinControl* parent, const char* name, const char* caption, int left, int top, int width) {
        auto* box = CreateControl<TCheckBox>(parent, name, left, top, width, 17);
        box->SetCaption(caption);
        return box;
    };
    auto radio = [this](TWinControl* parent, const char* name, const char* caption, int left, int top, int width) {
        auto* button = CreateControl<TRadioButton>(parent, name, left, top, width, 17);
        button->SetCaption(caption);
        return button;
    };
    auto edit = [this](TWinControl* parent, const char* name, int left, int top, int width = 80) {
        return CreateControl<TEdit>(parent, name, left, top, width, 21);
    };
    auto label = [this](TWinControl* parent, const char* name, const char* caption, int left, int top, int width) {
        // Labels are set 3 lower than asked, so a 13-high label given the same top as a 21-high
        // field sits about level with its text.
        auto* text = CreateControl<TLabel>(parent, name, left, top + 3, width, 13);
        text->SetCaption(caption);
        return text;
    };
    auto group = [this](TWinControl* parent, const char* name, const char* caption, int left, int top, int width,
                        int height) {
        auto* box = CreateControl<TGroupBox>(parent, name, left, top, width, height);
        box->SetCaption(caption);
        return box;
    };
    auto list = [this](TWinControl* parent, const char* name, int left, int top, int width = 80) {
        auto* combo = CreateControl<TComboBox>(parent, name, left, top, width, 21);
        combo->SetStyle(csDropDownList);
        return combo;
    };
    auto spin = [this](TWinControl* parent, const char* name, TEdit* buddy, int low, int high) {
        // The position is taken from the field, which must therefore already be created and
        // placed.
        auto* upDown = CreateControl<TUpDown>(parent, name, buddy->Left() + buddy->Width(), buddy->Top(), 16, 21);
        upDown->SetMin(low);
        upDown->SetMax(high);
        upDown->SetPosition(low);
        upDown->SetAssociate(buddy);
        return upDown;
    };

    TabStopStart = AddPage("TabStopStart", "Run/Stop");
    ChkStopInput = check(TabStopStart, "ChkStopInput", "Stop Input", 16, 18, 120);
    TxtStopInput = edit(TabStopStart, "TxtStopInput", 144, 16);
    ChkResetInput = check(TabStopStart, "ChkResetInput", "Reset Input", 16, 50, 120);
    TxtResetInput = edit(TabStopStart, "TxtResetInput", 144, 48);
    // Both boxes share one handler because ApplyRunStop refreshes both fields whichever box was
    // clicked.
    ChkStopInput->OnClick = ChkResetInput->OnClick = [this](TComponent*) { ApplyRunStop(); };
    if (p.startGroup) {
        TGroupBox* start = group(TabStopStart, "GrpStart", "Start Group", 16, 84, 208, 72);
        RdoManualStart = radio(start, "RdoManualStart", "Manual Start", 12, 20, 180);
        RdoAutoStart = radio(start, "RdoAutoStart", "Auto Start", 12, 44, 180);
    }

    TabKeepSetting = AddPage("TabKeepSetting", "Keep");
    // One row describes a whole group. The members are held by address because the controls do not
    // exist yet when the table is filled; the loop below writes the new pointers through them.
    struct TKeepGroup {
        const char *group, *caption, *clear, *clearCaption, *all, *allCaption, *to, *toCaption, *edit;
        TRadioButton **clearButton, **allButton, **toButton;
        TEdit** keepEdit;
    } keepGroups[] = {
        {"GrpIRKeep", "Internal Relay Keep Group", "RdoIRAllClear", "Internal Relay Clear", "RdoIRAllKeep",
         "Internal Relay All Keep", "RdoIRKeepTo", "Internal Relay Keep To", "TxtIRKeep", &RdoIRAllClear,
         &RdoIRAllKeep, &RdoIRKeepTo, &TxtIRKeep},
        {"GrpCounterKeep", "Counter Keep Group", "RdoCounterAllClear", "Counter All Clear", "RdoCounterAllKeep",
         "Counter All Keep", "RdoCounterKeepTo", "Counter Keep To", "TxtCounterKeep", &RdoCounterAllClear,
         &RdoCounterAllKeep, &RdoCounterKeepTo, &TxtCounterKeep},
        {"GrpSFRKeep", "SFR Keep Group", "RdoSFRAllClear", "SFR All Clear", "RdoSFRAllKeep", "SFR All Keep",
         "RdoSFRKeepTo", "SFR Keep To", "TxtSFRKeep", &RdoSFRAllClear, &RdoSFRAllKeep, &RdoSFRKeepTo,
         &TxtSFRKeep},
    };
    int top = 8;
    for (const TKeepGroup& g : keepGroups) {
        TGroupBox* box = group(TabKeepSetting, g.group, g.caption, 8, top, 424, 74);
        *g.clearButton = radio(box, g.clear, g.clearCaption, 12, 18, 200);
        *g.allButton = radio(box, g.all, g.allCaption, 12, 36, 200);
        *g.toButton = radio(box, g.to, g.toCaption, 12, 54, 200);
        *g.keepEdit = edit(box, g.edit, 220, 51);
        // A group is 74 high and 4 is left between them, which puts the three at 8, 86 and 164.
        top += 78;
    }
    // This is a second loop because ApplyKeep reads the buttons and fields of all three groups. A
    // handler attached in the first loop could run while later groups are still uncreated.
    for (const TKeepGroup& g : keepGroups) {
        (*g.clearButton)->SetChecked(true);
        for (TRadioButton* button : {*g.clearButton, *g.allButton, *g.toButton})
            button->OnClick = [this](TComponent*) { ApplyKeep(false); };
    }

    TabExternalFunction = AddPage("TabExternalFunction", "External Function");
    if (p.digitalSwitch) {
        // The extra 24 in height makes room for the scan time row at 96. The External Display
        // group below moves down by the same amount.
        TGroupBox* box = group(TabExternalFunction, "GrpDigitalSwitch", "Digital Switch Group", 8, 8, 424,
                               p.scanTime ? 124 : 100);
        ChkDigitalSwitch = check(box, "ChkDigitalSwitch", "Digital Switch", 12, 20, 160);
        ChkDigitalSwitch->OnClick = [this](TComponent*) { ApplyDigitalSwitch(); };
        LblDigitalSwitchInput = label(box, "LblDigitalSwitchInput", "Switch Input:", 28, 44, 120);
        TxtDigitalSwitchInput = edit(box, "TxtDigitalSwitchInput", 160, 44);
        LblDigitalSwitchOutput = label(box, "LblDigitalSwitchOutput", "Switch Output:", 28, 70, 120);
        TxtDigitalSwitchOutput = edit(box, "TxtDigitalSwitchOutput", 160, 70);
        if (p.scanTime) {
            LblDigitalSwitchScanTime = label(box, "LblDigitalSwitchScanTime", "Digital Switch Scan Time", 28, 96, 156);
            TxtDigitalSwitchScanTime = edit(box, "TxtDigitalSwitchScanTime", 188, 96, 48);
            // The range matches the single byte in which StoreSettings keeps the scan time.
            SpnDigitalSwitchScanTime = spin(box, "SpnDigitalSwitchScanTime", TxtDigitalSwitchScanTime, 1, 255);
            LblDigitalSwitchScanTimeRange = label(box, "LblDigitalSwitchScanTimeRange", "(1-255)", 260, 96, 60);
        }
    }
    // These controls take up the same area at the top of the page as the digital switch group, so
    // the layout suits a model that has one of the two.
    if (p.pellicExternal) {
        ChkTimCntExternalDisplay = check(TabExternalFunction, "ChkTimCntExternalDisplay",
                                         "Timer/counter current value external display", 16, 12, 300);
        ChkTimCntExternalDisplay->OnClick = [this](TComponent*) { ApplyPellicExternal(); };
        LblTimCntExternalDisplay =
            label(TabExternalFunction, "LblTimCntExternalDisplay", "Timer/counter number:", 32, 36, 120);
        TxtTimCntExternalDisplay = edit(TabExternalFunction, "TxtTimCntExternalDisplay", 160, 36);
        ChkKeyMatrix = check(TabExternalFunction, "ChkKeyMatrix", "Key matrix", 16, 154, 120);
        ChkKeyMatrix->OnClick = [this](TComponent*) { ApplyPellicExternal(); };
        TGroupBox* matrix = group(TabExternalFunction, "GrpKeyMatrix", "", 144, 136, 200, 48);
        RdoKeyMatrix0To7 = radio(matrix, "RdoKeyMatrix0To7", "I00 - I07", 12, 18, 84);
        RdoKeyMatrix10To17 = radio(matrix, "RdoKeyMatrix10To17", "I10 - I17", 104, 18, 84);
    }
    // The top follows what stands above: 8 + 124 + 8 = 140 with a scan time row and 8 + 100 + 8 =
    // 116 without. At 68 the group fits between the timer/counter row and the key matrix.
    TGroupBox* display = group(TabExternalFunction, "GrpExternalDisplay", "External Display", 8,
                               p.pellicExternal ? 68 : (p.scanTime ? 140 : 116), 424, 48);
    RdoLatchLow = radio(display, "RdoLatchLow", "Latch Low", 12, 20, 120);
    RdoLatchHigh = radio(display, "RdoLatchHigh", "Latch High", 160, 20, 120);

    if (p.errorOutput) {
        TabErrorOutput = AddPage("TabErrorOutput", "Error Output");
        ChkErrorOutput = check(TabErrorOutput, "ChkErrorOutput", "Error Output", 16, 18, 160);
        ChkErrorOutput->OnClick = [this](TComponent*) { ApplyErrorOutput(); };
        LblErrorOutputNumber = label(TabErrorOutput, "LblErrorOutputNumber", "Output No.", 32, 48, 100);
        TxtErrorOutputNumber = edit(TabErrorOutput, "TxtErrorOutputNumber", 144, 48);
        RdoErrorOutputNumberOn = radio(TabErrorOutput, "RdoErrorOutputNumberOn", "Error Output Number On", 32, 84, 220);
        RdoErrorOutputNumberOff =
            radio(TabErrorOutput, "RdoErrorOutputNumberOff", "Error Output Number Off", 32, 108, 220);
    }

    if (p.maxIoSingle || p.maxIoPair) {
        TabMaximumIO = AddPage("TabMaximumIO", "Max I/O");
        // If both flags are set the single list wins and the pair is not built. Loading and
        // storing rely on the input and output lists existing together.
        if (p.maxIoSingle) {
            label(TabMaximumIO, "LblMaximumInputOutput", "Max I/O number:", 16, 18, 120);
            CboMaximumInputOutput = list(TabMaximumIO, "CboMaximumInputOutput", 144, 18);
        } else {
            label(TabMaximumIO, "LblMaximumInput", "Max Input", 16, 18, 120);
            CboMaximumInput = list(TabMaximumIO, "CboMaximumInput", 144, 18);
            label(TabMaximumIO, "LblMaximumOutput", "Max Output", 16, 50, 120);
            CboMaximumOutput = list(TabMaximumIO, "CboMaximumOutput", 144, 50);
        }
    }

    if (p.remoteIo) {
        TabRemoteIO = AddPage("TabRemoteIO", "Remote I/O");
        TGroupBox* condition = group(TabRemoteIO, "GrpRemoteCondition", "Remote Condition Group", 8, 8, 424, 48);
        RdoRemoteSynchronous = radio(condition, "RdoRemoteSynchronous", "Remote Synchronous", 12, 20, 180);
        RdoRemoteAsynchronous = radio(condition, "RdoRemoteAsynchronous", "Remote Asynchronous", 200, 20, 180);
        ChkRemoteDigitalSwitch = check(TabRemoteIO, "ChkRemoteDigitalSwitch", "Remote Digital Switch", 16, 72, 200);
        ChkRemoteDigitalSwitch->OnClick = [this](TComponent*) { ApplyRemote(); };
        LblDigitalSwitchNumber = label(TabRemoteIO, "LblDigitalSwitchNumber", "Digital Switch No:", 32, 100, 110);
        TxtDigitalSwitchNumber = edit(TabRemoteIO, "TxtDigitalSwitchNumber", 144, 100, 48);
        // StoreSettings tests the same limits, 70 to 85, so a change here has to be made there as
        // well.
        SpnDigitalSwitchNumber = spin(TabRemoteIO, "SpnDigitalSwitchNumber", TxtDigitalSwitchNumber, 70, 85);
        LblDigitalSwitchNumberRange = label(TabRemoteIO, "LblDigitalSwitchNumberRange", "(70-85)", 216, 100, 60);
    }

    TabCommunication = AddPage("TabCommunication", "Communication");
    label(TabCommunication, "LblDeviceNumber", "Device Number:", 16, 16, 100);
    TxtDeviceNumber = edit(TabCommunication, "TxtDeviceNumber", 128, 16, 48);
    SpnDeviceNumber = spin(TabCommunication, "SpnDeviceNumber", TxtDeviceNumber, 0, 255);
    if (p.loaderPort) {
        TGroupBox* port = group(TabCommunication, "GrpLoaderPort", "Loader Port Settings", 8, 48, 424, 176);
        RdoStandardMode = radio(port, "RdoStandardMode", "Standard Mode", 12, 20, 140);
        RdoOptionalMode = radio(port, "RdoOptionalMode", "Optional Mode", 12, 44, 140);
        // Both buttons lead to the same rule, which looks at Optional Mode alone, so going back to
        // Standard Mode hides the options again.
        RdoStandardMode->OnClick = RdoOptionalMode->OnClick = [this](TComponent*) { ApplyLoaderPort(); };
        LblModeSelectSwitch = label(port, "LblModeSelectSwitch", "Mode Select Switch:", 160, 44, 110);
        TxtModeSelectSwitch = edit(port, "TxtModeSelectSwitch", 280, 44);
        GrpCommFormatOption = group(port, "GrpCommFormatOption", "Communication Settings", 12, 72, 400, 96);
        LblBaudRate = label(GrpCommFormatOption, "LblBaudRate", "Baude Rate:", 12, 24, 70);
        CboBaudRate = list(GrpCommFormatOption, "CboBaudRate", 84, 24, 96);
        LblDataBit = label(GrpCommFormatOption, "LblDataBit", "Data Bit:", 12, 56, 70);
        CboDataBit = list(GrpCommFormatOption, "CboDataBit", 84, 56, 96);
        LblParity = label(GrpCommFormatOption, "LblParity", "Parity Bit:", 200, 24, 70);
        CboParity = list(GrpCommFormatOption, "CboParity", 280, 24, 96);
        LblStopBit = label(GrpCommFormatOption, "LblStopBit", "Stop Bit:", 200, 56, 70);
        CboStopBit = list(GrpCommFormatOption, "CboStopBit", 280, 56, 96);
    }

    if (p.hsc) {
        TabHighSpeedCounter = AddPage("TabHighSpeedCounter", "HSC");
        // Arrays count from 0 but names and captions from 1: n = 1 creates ChkHSC2InputHeader at
        // 50 and its list at 48.
        for (int n = 0; n < 3; ++n) {
            const std::string number = std::to_string(n + 1);
            ChkHSCInputHeader[n] = check(TabHighSpeedCounter, ("ChkHSC" + number + "InputHeader").c_str(),
                                         ("HSC" + number + " First Input No.").c_str(), 16, 18 + 32 * n, 160);
            ChkHSCInputHeader[n]->OnClick = [this](TComponent*) { ApplyHsc(); };
            CboHSCInputHeader[n] = list(TabHighSpeedCounter, ("CboHSC" + number + "InputHeader").c_str(), 184,
                                        16 + 32 * n);
        }
    }

    if (p.interrupt) {
        TabInterrupt = AddPage("TabInterrupt", "User Interrupt");
        TGroupBox* clock = group(TabInterrupt, "GrpUserInterrupt", "User Interrupt Clock", 8, 8, 424, 48);
        RdoUserInterrupt10msec = radio(clock, "RdoUserInterrupt10msec", "10msec", 12, 20, 100);
        RdoUserInterrupt5msec = radio(clock, "RdoUserInterrupt5msec", "5msec", 160, 20, 100);
    }
    // Has to stay last, because the rules use controls from all the pages.
    ApplyAll();
}

// The form as designed follows its own rules: what an unchecked box governs starts hidden.
void TKvxFunctionAreaSettings::ApplyAll()
{
    ApplyRunStop();
    ApplyKeep(false);
    // Each rule dereferences the controls of its own part, so it is called only if that part was
    // built. One pointer stands for the whole part.
    if (ChkDigitalSwitch)
        ApplyDigitalSwitch();
    if (ChkTimCntExternalDisplay)
        ApplyPellicExternal();
    if (ChkErrorOutput)
        ApplyErrorOutput();
    if (ChkRemoteDigitalSwitch)
        ApplyRemote();
    if (RdoOptionalMode)
        ApplyLoaderPort();
    if (ChkHSCInputHeader[0])
        ApplyHsc();
}

// Entries are added without clearing, so a second call would double them. Order matters as well as
// text: LoadSettings falls back to fixed indexes when a stored value matches no entry.
void TKvxFunctionAreaSettings::FillLists()
{
    if (CboBaudRate) {
        for (const char* rate : kBaudRates)
            CboBaudRate->Items().Add(rate);
        CboDataBit->Items().Add("7");
        CboDataBit->Items().Add("8");
        // StoreSettings compares the chosen parity with these same resource strings, so both
        // places must use the same identifiers. The order on screen is not the order of the stored
        // digits.
        for (int parity : {sEven, sOdd, sNone})
            CboParity->Items().Add(LoadResString(parity));
        CboStopBit->Items().Add("1");
        CboStopBit->Items().Add("2");
    }
    // Thirteen entries, 10 to 130 in steps of 10. They pass through the operand class so that
    // their spelling is its formatted one, since loading selects by equal text.
    for (TComboBox* hsc : CboHSCInputHeader)
        if (hsc)
            for (unsigned n = 10; n <= 130; n += 10)
                hsc->Items().Add(CKvxSeriesOperand(LoadResString(sLetterI) + std::to_string(n)).GetFormattedText());
    // Counting down puts the maximum first, so index 0, the fallback when loading, is 128.
    if (CboMaximumInputOutput)
        for (int n = 128; n >= 8; n -= 8)
            CboMaximumInputOutput->Items().Add(std::to_string(n));
    // Counts run from 256 down to 8, giving 32 entries. Either pointer may be null, as these lists
    // exist only for models with separate maximums.
    for (TComboBox* maximum : {CboMaximumInput, CboMaximumOutput})
        if (maximum)
            for (int n = 256; n >= 8; n -= 8)
                maximum->Items().Add(std::to_string(n));
}

// ---- visibility ------------------------------------------------------------------------------------

void TKvxFunctionAreaSettings::ApplyRunStop()
{
    // Only the visibility follows the box. The text stays in the hidden field, and InputByte tests
    // the box again when storing.
    TxtStopInput->SetVisible(ChkStopInput->Checked());
    TxtResetInput->SetVisible(ChkResetInput->Checked());
}

// With hideOnly set, a field whose "Keep To" is chosen is left as it is and the others are hidden.
// Without it each field is shown or hidden to match its button, which is what a click needs.
void TKvxFunctionAreaSettings::ApplyKeep(bool hideOnly)
{
    for (auto [to, edit] : {std::pair{RdoIRKeepTo, TxtIRKeep}, std::pair{RdoSFRKeepTo, TxtSFRKeep},
                            std::pair{RdoCounterKeepTo, TxtCounterKeep}})
        if (!to->Checked() || !hideOnly)
            edit->SetVisible(to->Checked());
}

void TKvxFunctionAreaSettings::ApplyDigitalSwitch()
{
    // The scan time controls are null on models without that row; ShowWhen passes over them.
    ShowWhen(ChkDigitalSwitch->Checked(),
             {LblDigitalSwitchInput, LblDigitalSwitchOutput, TxtDigitalSwitchInput, TxtDigitalSwitchOutput,
              LblDigitalSwitchScanTime, TxtDigitalSwitchScanTime, SpnDigitalSwitchScanTime,
              LblDigitalSwitchScanTimeRange});
}

void TKvxFunctionAreaSettings::ApplyErrorOutput()
{
    ShowWhen(ChkErrorOutput->Checked(),
             {LblErrorOutputNumber, TxtErrorOutputNumber, RdoErrorOutputNumberOn, RdoErrorOutputNumberOff});
}

void TKvxFunctionAreaSettings::ApplyRemote()
{
    ShowWhen(ChkRemoteDigitalSwitch->Checked(),
             {LblDigitalSwitchNumber, TxtDigitalSwitchNumber, SpnDigitalSwitchNumber, LblDigitalSwitchNumberRange});
}

void TKvxFunctionAreaSettings::ApplyLoaderPort()
{
    ShowWhen(RdoOptionalMode->Checked(), {LblModeSelectSwitch, TxtModeSelectSwitch, GrpCommFormatOption, LblBaudRate,
                                          LblDataBit, LblParity, LblStopBit, CboBaudRate, CboDataBit, CboParity,
                                          CboStopBit});
}

void TKvxFunctionAreaSettings::ApplyPellicExternal()
{
    ShowWhen(ChkTimCntExternalDisplay->Checked(), {LblTimCntExternalDisplay, TxtTimCntExternalDisplay});
    // The key matrix buttons stay in view, usable only with the matrix on.
    RdoKeyMatrix0To7->SetEnabled(ChkKeyMatrix->Checked());
    RdoKeyMatrix10To17->SetEnabled(ChkKeyMatrix->Checked());
}

void TKvxFunctionAreaSettings::ApplyHsc()
{
    // All three pairs are built together, so testing the first box, as ApplyAll does, covers the
    // whole loop.
    for (int n = 0; n < 3; ++n)
        CboHSCInputHeader[n]->SetVisible(ChkHSCInputHeader[n]->Checked());
}

void TKvxFunctionAreaSettings::UpdateActivePage()
{
    // The first page applies its rules both ways; the others only hide what is off.
    const TTabSheet* page = PageControl->ActivePage();
    // Past this test the page is not null, so a tab pointer left null for an unbuilt page cannot
    // match below, and the controls of that page are not touched.
    if (!page)
        return;
    if (page == TabStopStart)
        ApplyRunStop();
    else if (page == TabKeepSetting)
        ApplyKeep(true);
    else if (page == TabExternalFunction) {
        if (ChkDigitalSwitch && !ChkDigitalSwitch->Checked())
            ApplyDigitalSwitch();
        if (ChkTimCntExternalDisplay) {
            // ApplyPellicExternal is not used here because it would also show and enable controls;
            // on a page change only the switched-off halves are acted on.
            if (!ChkTimCntExternalDisplay->Checked())
                ShowWhen(false, {LblTimCntExternalDisplay, TxtTimCntExternalDisplay});
            if (!ChkKeyMatrix->Checked()) {
                RdoKeyMatrix0To7->SetEnabled(false);
                RdoKeyMatrix10To17->SetEnabled(false);
            }
        }
    } else if (page == TabErrorOutput && !ChkErrorOutput->Checked())
        ApplyErrorOutput();
    else if (page == TabRemoteIO && !ChkRemoteDigitalSwitch->Checked())
        ApplyRemote();
    else if (page == TabCommunication && RdoStandardMode && RdoStandardMode->Checked())
        ApplyLoaderPort();
    else if (page == TabHighSpeedCounter)
        for (int n = 0; n < 3; ++n)
            if (!ChkHSCInputHeader[n]->Checked())
                CboHSCInputHeader[n]->SetVisible(false);
}

// ---- load ------------------------------------------------------------------------------------------

void TKvxFunctionAreaSettings::LoadSettings(const CByteArray& bytes)
{
    // With a PLC of another class the controls keep their present state. LoadMaximumIo depends on
    // this test, since it uses the PLC without one of its own.
    CKvxSeriesPlc* plc = KvxPlc();
    if (!plc)
        return;
    const CByteArray* area = &bytes;
    // One string serves all the Format calls below, so each result must be copied into its control
    // before the next call overwrites it.
    std::string text;

    // The two inputs differ only in the PLC method and the controls. A result of 0 unchecks the
    // box and leaves the old text in the field, where InputByte ignores it.
    for (auto [format, box, edit] : {std::tuple{&CKvxSeriesPlc::FormatStopInputNumber, ChkStopInput, TxtStopInput},
                                     std::tuple{&CKvxSeriesPlc::FormatResetInputNumber, ChkResetInput, TxtResetInput}}) {
        box->SetChecked((plc->*format)(area, text) != 0);
        if (box->Checked())
            edit->SetText(text);
    }

    // Each keep setting is read by a method that answers with a state and, for a partial range,
    // the text of its last number.
    struct TKeepLoad {
        int (CKvxSeriesPlc::*format)(const CByteArray*, std::string&);
        TRadioButton *clear, *all, *to;
        TEdit* edit;
    } keeps[] = {
        {&CKvxSeriesPlc::FormatKeepInternalRelayNumber, RdoIRAllClear, RdoIRAllKeep, RdoIRKeepTo, TxtIRKeep},
        {&CKvxSeriesPlc::FormatKeepCounterNumber, RdoCounterAllClear, RdoCounterAllKeep, RdoCounterKeepTo,
         TxtCounterKeep},
        {&CKvxSeriesPlc::FormatKeepShiftRegisterNumber, RdoSFRAllClear, RdoSFRAllKeep, RdoSFRKeepTo, TxtSFRKeep},
    };
    for (const TKeepLoad& k : keeps) {
        // 0 is all clear, 1 all kept and 2 kept up to the number in the text. Any other answer
        // leaves the group as it was.
        switch ((plc->*k.format)(area, text)) {
        case 0: k.clear->SetChecked(true); break;
        case 1: k.all->SetChecked(true); break;
        case 2:
            k.to->SetChecked(true);
            k.edit->SetText(text);
            break;
        default: break;
        }
    }

    if (RdoUserInterrupt5msec)
        (plc->FormatClockSelection(area) != 0 ? RdoUserInterrupt5msec : RdoUserInterrupt10msec)->SetChecked(true);

    if (ChkDigitalSwitch) {
        // Whether the switch is on is decided by the output call alone, which must answer exactly
        // 1. The input's answer is ignored, but its text has to be copied before the output call
        // reuses the string.
        ChkDigitalSwitch->SetChecked(false);
        plc->FormatDigitalSwitchFirstInput(area, text);
        TxtDigitalSwitchInput->SetText(text);
        ChkDigitalSwitch->SetChecked(plc->FormatDigitalSwitchFirstOutput(area, text) == 1);
        TxtDigitalSwitchOutput->SetText(text);
    }

    if (ChkHSCInputHeader[0]) {
        int (CKvxSeriesPlc::*formats[])(const CByteArray*, std::string&) = {
            &CKvxSeriesPlc::FormatHsc1InputNumber, &CKvxSeriesPlc::FormatHsc2InputHeadNumber,
            &CKvxSeriesPlc::FormatHsc3InputHeadNumber};
        // The list gets a selection even when the counter is off. If its text matches no entry the
        // first one is chosen, so checking the box later never shows an empty list.
        for (int n = 0; n < 3; ++n) {
            ChkHSCInputHeader[n]->SetChecked((plc->*formats[n])(area, text) != 0);
            SelectItem(CboHSCInputHeader[n], text, 0);
        }
    }

    if (ChkTimCntExternalDisplay) {
        ChkTimCntExternalDisplay->SetChecked(plc->FormatExternalDisplayTimerCounter(area, text) != 0);
        if (ChkTimCntExternalDisplay->Checked())
            TxtTimCntExternalDisplay->SetText(text);
        // 0 means off and 2 the inputs I10 to I17; any other value means I00 to I07. With the
        // matrix off, I00 to I07 is still preselected for when the user turns it on.
        const int matrix = plc->FormatKeyMatrixSetting(area);
        ChkKeyMatrix->SetChecked(matrix != 0);
        (matrix == 2 ? RdoKeyMatrix10To17 : RdoKeyMatrix0To7)->SetChecked(true);
    }

    (plc->FormatExternalDisplayLatch(area) == 0 ? RdoLatchLow : RdoLatchHigh)->SetChecked(true);

    if (ChkErrorOutput) {
        // 1 is on and 2 is off, the same values StoreSettings writes. Anything else unchecks the
        // box but still preselects "On" and shows the number.
        const int setting = plc->FormatErrorOutputSetting(area, text);
        ChkErrorOutput->SetChecked(setting == 1 || setting == 2);
        (setting == 2 ? RdoErrorOutputNumberOff : RdoErrorOutputNumberOn)->SetChecked(true);
        TxtErrorOutputNumber->SetText(text);
    }

    if (RdoStandardMode) {
        LoadCommunication(bytes);
        plc->FormatCommunicationModeInput(area, text);
        TxtModeSelectSwitch->SetText(text);
    }

    LoadMaximumIo(bytes);

    if (RdoRemoteSynchronous) {
        (plc->FormatRemoteIOSync(area, text) == 1 ? RdoRemoteAsynchronous : RdoRemoteSynchronous)->SetChecked(true);
        ChkRemoteDigitalSwitch->SetChecked(plc->FormatRemoteIODigitalSwitch(area, text) != 0);
        // An empty text or one with a non-digit is replaced by 70, the lowest number allowed, so
        // that the up-down and the field start with the same usable value.
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
            text = "70";
        SpnDigitalSwitchNumber->SetPosition(static_cast<int>(LeadingNumberOf(text)));
        TxtDigitalSwitchNumber->SetText(text);
    }
    if (TxtDigitalSwitchScanTime) {
        // The answer positions the up-down and the text fills the field, so both controls come
        // from a single call.
        SpnDigitalSwitchScanTime->SetPosition(plc->FormatSmallestExternalScanTime(area, text));
        TxtDigitalSwitchScanTime->SetText(text);
    }

    SpnDeviceNumber->SetPosition(plc->FormatNetworkDeviceNumber(area, text));
    TxtDeviceNumber->SetText(text);

    if (RdoAutoStart)
        (plc->FormatAutomaticStart(area) != 0 ? RdoAutoStart : RdoManualStart)->SetChecked(true);
}

void TKvxFunctionAreaSettings::LoadCommunication(const CByteArray& bytes)
{
    // The three bytes, high one first, form a number whose decimal digits carry the settings: the
    // rate divided by 100 in the thousands, then parity, data bits and stop bits. 9600, even, 8, 1
    // is 96281, kept as 0x01, 0x78, 0x19. Zero stands for Standard Mode.
    const unsigned value = ByteAt(bytes, 44) * 65536 + ByteAt(bytes, 45) * 256 + ByteAt(bytes, 46);
    (value == 0 ? RdoStandardMode : RdoOptionalMode)->SetChecked(true);
    // The division comes first to drop the other settings: 96281 / 1000 = 96, then 96 * 100 =
    // 9600. With a value of 0 the fallbacks here and below preselect 9600, no parity, 8 data bits
    // and 1 stop bit.
    SelectItem(CboBaudRate, std::to_string(value / 1000 * 100), 0);
    // For 96281 the remainder 281 gives parity 2. Digits 0 and 1 are none and odd, and any higher
    // digit is shown as even.
    const unsigned parity = value % 1000 / 100;
    SelectItem(CboParity, LoadResString(parity == 0 ? sNone : parity == 1 ? sOdd : sEven), 0);
    SelectItem(CboDataBit, std::to_string(value % 100 / 10), 1);
    SelectItem(CboStopBit, std::to_string(value % 10), 0);
}

void TKvxFunctionAreaSettings::LoadMaximumIo(const CByteArray& bytes)
{
    CKvxSeriesPlc* plc = KvxPlc();
    std::string text;
    if (CboMaximumInputOutput) {
        // The PLC is not tested here: LoadSettings has already returned if it is not of the
        // series.
        plc->FormatMaximumIONumber(&bytes, text);
        SelectItem(CboMaximumInputOutput, text, 0);
    }
    if (CboMaximumInput) {
        // A count no entry shows selects the second entry, "248".
        plc->FormatMaximumInputs(&bytes, text);
        SelectItem(CboMaximumInput, text, 1);
        plc->FormatMaximumOutputs(&bytes, text);
        SelectItem(CboMaximumOutput, text, 1);
    }
}

// ---- store -----------------------------------------------------------------------------------------

void TKvxFunctionAreaSettings::StoreSettings(CByteArray& bytes)
{
    // Writes go to fixed offsets and Put extends a short block. Bytes that belong to parts a model
    // lacks are skipped, so those already in the block keep their values.
    Put(bytes, 15, 0x80);
    Put(bytes, 16, modelCode_);
    Put(bytes, 4, InputByte(ChkStopInput, TxtStopInput));
    Put(bytes, 5, InputByte(ChkResetInput, TxtResetInput));

    unsigned relay = 0;
    if (RdoIRAllKeep->Checked())
        relay = keep_.relay;
    else if (RdoIRKeepTo->Checked() && TxtIRKeep->Text().size() >= 2) {
        const unsigned n = static_cast<unsigned>(NumberAfterFirst(TxtIRKeep->Text())) & 0xFFFF;
        // Relays use the same eight-to-ten numbering as inputs, plus one to make it a count: 27
        // gives 2 * 8 + 7 + 1 = 24. The value stays 0 for "Clear" or for a text too short to hold
        // a number.
        relay = n / 10 * 8 + n % 10 + 1;
    }
    Put(bytes, 6, relay);
    // The byte order is not the page order: relays are at 6, shift registers at 7 and counters at
    // 8.
    Put(bytes, 8, RdoCounterAllKeep->Checked() ? keep_.counter : RdoCounterKeepTo->Checked() ? KeepToByte(TxtCounterKeep) : 0);
    Put(bytes, 7, RdoSFRAllKeep->Checked() ? keep_.shiftRegister : RdoSFRKeepTo->Checked() ? KeepToByte(TxtSFRKeep) : 0);

    if (RdoUserInterrupt5msec) {
        Put(bytes, 9, 0);
        Put(bytes, 10, RdoUserInterrupt5msec->Checked() ? 1 : 0);
    }

    if (ChkDigitalSwitch) {
        // Switching off writes zeros over both operands, so nothing of the earlier setting
        // remains. An operand that cannot be encoded also ends up as 0.
        const bool on = ChkDigitalSwitch->Checked();
        Put(bytes, 20, 0);
        PutWord(bytes, 21, on ? KvxOperandCodeOf(TxtDigitalSwitchInput->Text()) : 0);
        Put(bytes, 23, 0);
        PutWord(bytes, 24, on ? KvxOperandCodeOf(TxtDigitalSwitchOutput->Text()) : 0);
    }

    if (ChkHSCInputHeader[0])
        for (int n = 0; n < 3; ++n) {
            // Each counter has three bytes, at 26, 29 and 32, with the number in the last one.
            // Input 20 for the second counter puts 0, 0, 20 at 29 to 31. The number is stored as
            // written, without the conversion InputByte makes.
            const std::size_t at = 26 + 3 * static_cast<std::size_t>(n);
            const TComboBox* list = CboHSCInputHeader[n];
            const bool on = ChkHSCInputHeader[n]->Checked() && list->Text().size() > 1;
            PutWord(bytes, at, 0);
            Put(bytes, at + 2, on ? static_cast<unsigned>(NumberAfterFirst(list->Text())) : 0);
        }

    Put(bytes, 35, 0);
    Put(bytes, 36, 0);
    // The latch buttons exist on each model, so these three bytes are written unconditionally. If
    // neither is checked the result is the same as Latch Low.
    Put(bytes, 37, RdoLatchLow->Checked() ? 0 : RdoLatchHigh->Checked() ? 1 : 0);

    if (ChkErrorOutput) {
        PutWord(bytes, 38, 0);
        unsigned setting = 0;
        // 0 covers both an unchecked box and no button chosen. The output number further down is
        // stored in either case.
        if (ChkErrorOutput->Checked())
            setting = RdoErrorOutputNumberOn->Checked() ? 1 : RdoErrorOutputNumberOff->Checked() ? 2 : 0;
        Put(bytes, 40, setting);
        Put(bytes, 41, 0);
        PutWord(bytes, 42, KvxOperandCodeOf(TxtErrorOutputNumber->Text()));
    }

    // This test asks whether the model has loader port settings; the one inside asks whether
    // Optional Mode is chosen. Standard Mode stores 0, which is how LoadCommunication recognises
    // it.
    if (RdoOptionalMode) {
        unsigned value = 0;
        if (RdoOptionalMode->Checked()) {
            const std::string parity = CboParity->Text();
            // The digit is found by text because the list shows even, odd, none while the digits
            // are 0 for none, 1 for odd and 2 for even.
            const unsigned parityDigit = parity == LoadResString(sNone) ? 0
                                         : parity == LoadResString(sOdd) ? 1
                                         : parity == LoadResString(sEven) ? 2
                                                                          : 0;
            // Multiplying the rate by 10 puts its hundreds into the thousands: 96000 + 200 + 80 +
            // 1 = 96281 for 9600, even, 8, 1. That exceeds 16 bits, hence the three bytes below.
            value = SelectedNumber(CboBaudRate) * 10 + parityDigit * 100 + SelectedNumber(CboDataBit) * 10 +
                    SelectedNumber(CboStopBit);
        }
        Put(bytes, 44, value >> 16);
        Put(bytes, 45, value >> 8);
        Put(bytes, 46, value);
        Put(bytes, 47, 0);
        PutWord(bytes, 48, KvxOperandCodeOf(TxtModeSelectSwitch->Text()));
    }

    StoreMaximumIo(bytes);

    if (RdoRemoteSynchronous) {
        Put(bytes, 64, RdoRemoteAsynchronous->Checked() ? 1 : 0);
        PutWord(bytes, 65, 0);
        const long n = LeadingNumberOf(TxtDigitalSwitchNumber->Text()) & 0xFFFF;
        // The number is stored only with the box checked and inside the spin limits: 85 is kept,
        // while 86 or an unchecked box gives 0.
        Put(bytes, 67, ChkRemoteDigitalSwitch->Checked() && n >= 70 && n <= 85 ? static_cast<unsigned>(n) : 0);
        PutWord(bytes, 68, 0);
    }
    if (TxtDigitalSwitchScanTime)
        Put(bytes, 70, static_cast<unsigned>(LeadingNumberOf(TxtDigitalSwitchScanTime->Text())));

    PutWord(bytes, 110, 0);
    Put(bytes, 112, static_cast<unsigned>(LeadingNumberOf(TxtDeviceNumber->Text())));
    if (RdoAutoStart) {
        Put(bytes, 113, 0);
        // 500 is written as 0x01 and 0xF4 for Auto Start, and Manual Start clears both bytes.
        PutWord(bytes, 114, RdoAutoStart->Checked() ? 500 : 0);
    }
}

void TKvxFunctionAreaSettings::StoreMaximumIo(CByteArray& bytes) const
{
    if (CboMaximumInputOutput) {
        const unsigned v = SelectedNumber(CboMaximumInputOutput);
        PutWord(bytes, 50, 0);
        // 128, the top of the list, is stored as 0, as is an empty selection; smaller counts are
        // stored unchanged, such as 120.
        Put(bytes, 52, v < 128 ? v : 0);
    }
    if (CboMaximumInput) {
        const unsigned inputs = SelectedNumber(CboMaximumInput);
        const unsigned outputs = SelectedNumber(CboMaximumOutput);
        // More than 256 points in all asks the PLC for its extended I/O map.
        const bool extended = inputs + outputs > 256;
        // Exactly 256 points, as with 128 and 128, is not yet extended, but 136 and 128 is. The
        // bytes are also written when the total is lower, so reducing the counts withdraws the
        // request.
        Put(bytes, 50, 0);
        Put(bytes, 51, extended ? 0x1E : 0);
        Put(bytes, 52, extended ? 0x61 : 0);
        Put(bytes, 56, 0);
        // Inputs take three bytes from 57 and outputs three from 60, both encoded alike.
        for (auto [at, m] : {std::pair{std::size_t{57}, inputs}, std::pair{std::size_t{60}, outputs}}) {
            const unsigned high = m >= 256 ? 1 : 0;
            // 256 becomes 1, 0 and 248 becomes 0, 248. 128 has a form of its own and is written as
            // 0, 0.
            const unsigned low = m == 128 || m >= 256 ? 0 : m;
            Put(bytes, at, high);
            Put(bytes, at + 1, low);
            Put(bytes, at + 2, 0);
        }
        Put(bytes, 63, 0);
    }
}

// ---- field checks ----------------------------------------------------------------------------------

void TKvxFunctionAreaSettings::AddRunStopAndKeepChecks(const TEditCheck (&keepChecks)[3])
{
    // OK runs the checks of the fields in use, in the order of the pages, so that no entry the
    // user was warned about reaches the block cut to a byte.
    const struct {
        TEdit* edit;
        // The checks of the stop and reset inputs are fixed, while the caller supplies the three
        // for the keep fields, in the order relay, counter, shift register.
        TEditCheck check;
        TFieldActive active;
    } rows[] = {
        {TxtStopInput, &CKvxSeriesPlc::CheckStopInputEdit, [this] { return ChkStopInput->Checked(); }},
        {TxtResetInput, &CKvxSeriesPlc::CheckResetInputEdit, [this] { return ChkResetInput->Checked(); }},
        {TxtIRKeep, keepChecks[0], [this] { return RdoIRKeepTo->Checked(); }},
        {TxtCounterKeep, keepChecks[1], [this] { return RdoCounterKeepTo->Checked(); }},
        {TxtSFRKeep, keepChecks[2], [this] { return RdoSFRKeepTo->Checked(); }},
    };
    // The field and its check are captured by value because the table is gone by the time a check
    // runs. The last argument tells whether the field is in use at that moment.
    for (const auto& row : rows)
        AddFieldCheck(row.edit, [this, edit = row.edit, check = row.check] { return check(this, edit); }, row.active);
}

// Returns 0 for an accepted or empty field and -1 after showing an error. The steps run in order:
// complete the letter, build the operand, test validity and range, rewrite the field, and test the
// type last.
int TKvxFunctionAreaSettings::CheckOperandEdit(TEdit* edit, const TOperandRule& rule, const TOperandMaker& make)
{
    std::string text = edit->Text();
    if (text.empty())
        return 0;
    // A bare number gets the letter of the rule: with a rule whose letter is I, typing 12 is read
    // as I12.
    if (text[0] >= '0' && text[0] <= '9')
        text = LoadResString(rule.letter) + text;
    // The caller's maker chooses the operand class and must return an object, as the result is
    // used without a null test.
    const std::unique_ptr<CKvxSeriesOperand> operand = make(text);
    // Puts the operand's text in place of the first "%s"; a message without that mark is shown as
    // it stands.
    auto notValid = [&] {
        std::string message = LoadResString(sNotValidForPlc);
        const std::size_t at = message.find("%s");
        if (at != std::string::npos)
            message.replace(at, 2, operand->GetText());
        return message;
    };
    if (!operand->IsValid()) {
        ShowError(operand->GetErrorMessage());
        return -1;
    }
    // A negative maximum switches the range test off. Otherwise the maximum itself is still
    // allowed.
    if (rule.maximum >= 0) {
        const long n = NumberAfterFirst(operand->GetText());
        if (n < 0 || n > rule.maximum) {
            ShowError(notValid());
            return -1;
        }
    }
    // The field is rewritten before the type is tested, so an operand of the wrong type stays
    // visible in its formatted spelling when the error appears.
    edit->SetText(operand->GetFormattedText());
    if (operand->GetOperandType() != rule.type) {
        // Only the "not valid" message has a place for the operand, so it goes through the helper
        // and other messages are loaded directly.
        ShowError(rule.typeMessage == sNotValidForPlc ? notValid() : LoadResString(rule.typeMessage));
        return -1;
    }
    return 0;
}
