/*
 * Each dialog class here fits the shared settings dialog to one controller model. A constructor
 * hands the base a row of pages, the all-keep values and a model code, and the base builds the
 * controls; the constructor body then registers field checks on those controls, so it relies on
 * the base having run first. The checks work through closures that read a control's state when
 * they are called. On saving, an overriding StoreSettings lets its parent write the byte block and
 * then overwrites the bytes that differ, such as byte 16 for the model code.
 */
#include "dialogs/config/kvx_model_dialogs.h"

#include "dialogs/config/settings_strings.h"
#include "families/kvx/kvx_model_operands.h"
#include "families/kvx/kvx_models.h"
#include "foundation/resource_strings.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"

namespace {

using namespace OperandType;

// The letter entries are ids for a rule's letter field, not character codes: sLetterQ is 8, not
// 'Q'. The others name messages, either given to ShowError directly or carried as a rule's
// typeMessage.
enum : int {
    sLetterQ = 8, sLetterM = 9, sLetterC = 12, sLetterR = 14, sKvxStopMustBeInput = 3258, sKvxResetMustBeInput = 3259, sCounterKeepType = 3261, sShiftKeepType = 3262,
    sRemoteSwitchRange = 3264, sScanTimeRange = 3265, sSwitchInputType = 3266, sSwitchOutputType = 3267,
    sErrorOutputType = 3272, sExternalDisplayType = 9996, sModeSelectType = 9997,
};

//                               start  switch scan   pellic error  maxIo1 maxIo2 remote loader hsc    irq
constexpr TKvxPages kTamselPages{true,  true,  false, false, true,  true,  false, false, true,  true,  false};
// The values are positional and must follow the field order of TKvxPages; as the fields are all
// bool, two swapped entries still compile. A control is null where its page is off, so a true here
// is also what lets a constructor below use that page's controls. TxtDigitalSwitchScanTime, for
// example, depends on the third value.
constexpr TKvxPages kJorvanCPages{true, true,  true,  false, true,  false, true,  true,  true,  false, true};
constexpr TKvxPages kPellicPages{false, false, false, true,  false, false, false, false, false, false, false};

// Gives CheckOperandEdit a way to build a fresh operand of the model's class from the text being
// checked. It fits classes that need nothing but the text; the Pellic operand also needs a module,
// so that dialog writes its own maker.
template <class TOperand> TKvxFunctionAreaSettings::TOperandMaker Maker()
{
    return [](const std::string& text) { return std::make_unique<TOperand>(text); };
}

// A Pellic operand judged with the expansion module the PLC has.
class TPellicModuleOperand : public CPellicOperand {
public:
    TPellicModuleOperand(const std::string& text, uint8_t module) : CPellicOperand(text), module_(module) {}
    // CheckOperandEdit knows only the base operand type and calls IsValid, so this override brings
    // the module into the shared check without the base having to know of it.
    bool IsValid() override { return CheckOperandForModel(module_); }

private:
    uint8_t module_;
};

// Falls back to 6 when the PLC is not a CPellic; a null plc ends there too, since dynamic_cast of
// null gives null.
uint8_t ExpansionModuleOf(CPlc* plc)
{
    auto* pellic = dynamic_cast<CPellic*>(plc);
    return pellic ? pellic->GetExpansionModule() : 6;
}

} // namespace

// ---- Tamsel, JorvanA, JorvanB -----------------------------------------------------------------------

TTamselFunctionAreaSettings::TTamselFunctionAreaSettings(TComponent* owner, CLadder* ladder, CPlc* plc)
    : TTamselFunctionAreaSettings(owner, ladder, plc, "TamselFunctionAreaSettings")
{
}

// Takes the form name so that derived dialogs can reuse the pages and checks under their own name.
// The keep values go in the order relay 240, counter 45, shift register 128, and 3 is the model
// code the base store writes.
TTamselFunctionAreaSettings::TTamselFunctionAreaSettings(TComponent* owner, CLadder* ladder, CPlc* plc,
                                                         const std::string& formName)
    : TKvxFunctionAreaSettings(owner, ladder, plc, formName, "PgcTamselFunction", kTamselPages, {240, 45, 128}, 3)
{
    const auto jorvanA = Maker<CJorvanAOperand>();
    // The returned closure keeps its own copy of the control pointer and asks for the state at
    // check time. A field is therefore judged by whether its option is on at that moment, not by
    // how it stood when the dialog was built.
    auto checked = [](TCheckBox* box) { return [box] { return box->Checked(); }; };
    auto selected = [](TRadioButton* button) { return [button] { return button->Checked(); }; };
    // The order must be relay, counter, shift register. The three functions share one type, so the
    // compiler would not notice a swap, and a field would be judged by another field's rule.
    AddRunStopAndKeepChecks({&CKvxSeriesPlc::CheckInternalRelayKeepEdit, &CKvxSeriesPlc::CheckCounterKeepEdit,
                             &CKvxSeriesPlc::CheckShiftRegisterKeepEdit});
    // With a maximum of 154, input 154 passes and 155 is refused.
    AddFieldCheck(TxtDigitalSwitchInput,
                  [this, jorvanA] {
                      return CheckOperandEdit(TxtDigitalSwitchInput, {sLetterI, Input, sSwitchInputType, 154}, jorvanA);
                  },
                  checked(ChkDigitalSwitch));
    AddFieldCheck(TxtDigitalSwitchOutput,
                  [this, jorvanA] {
                      return CheckOperandEdit(TxtDigitalSwitchOutput, {sLetterQ, Output, sSwitchOutputType, 154},
                                              jorvanA);
                  },
                  checked(ChkDigitalSwitch));
    // The limit is 157 here against 154 for the digital switch output, so output 156 is accepted
    // in this field but not in that one.
    AddFieldCheck(TxtErrorOutputNumber,
                  [this, jorvanA] {
                      return CheckOperandEdit(TxtErrorOutputNumber, {sLetterQ, Output, sErrorOutputType, 157},
                                              jorvanA);
                  },
                  checked(ChkErrorOutput));
    AddFieldCheck(TxtDeviceNumber, [this] { return CKvxSeriesPlc::CheckDeviceNumberEdit(this, TxtDeviceNumber); });
    // A maximum of -1 sets no upper number, which leaves the operand's own validity and the input
    // type as the tests.
    AddFieldCheck(TxtModeSelectSwitch,
                  [this, jorvanA] {
                      return CheckOperandEdit(TxtModeSelectSwitch, {sLetterI, Input, sModeSelectType, -1}, jorvanA);
                  },
                  selected(RdoOptionalMode));
}

TJorvanAFunctionAreaSettings::TJorvanAFunctionAreaSettings(TComponent* owner, CLadder* ladder, CPlc* plc)
    : TJorvanAFunctionAreaSettings(owner, ladder, plc, "JorvanAFunctionAreaSettings")
{
}

// The tab pointer is used without a null test, which holds only because kTamselPages has its hsc
// entry on. Turning that entry off would break this constructor.
TJorvanAFunctionAreaSettings::TJorvanAFunctionAreaSettings(TComponent* owner, CLadder* ladder, CPlc* plc,
                                                           const std::string& formName)
    : TTamselFunctionAreaSettings(owner, ladder, plc, formName)
{
    // The model has no high-speed counter inputs to name; the hidden page still carries bytes
    // 26 to 34 through load and store.
    TabHighSpeedCounter->SetTabVisible(false);
}

void TJorvanAFunctionAreaSettings::StoreSettings(CByteArray& bytes)
{
    TTamselFunctionAreaSettings::StoreSettings(bytes);
    // Must follow the parent's store, which puts 3 in this byte; with the order reversed the block
    // would carry the Tamsel code.
    bytes[16] = 6;
}

DzJorvanBfunsettingsDlg::DzJorvanBfunsettingsDlg(TComponent* owner, CLadder* ladder, CPlc* plc)
    : TJorvanAFunctionAreaSettings(owner, ladder, plc, "DzJorvanBfunsettingsDlg")
{
}

void DzJorvanBfunsettingsDlg::StoreSettings(CByteArray& bytes)
{
    TJorvanAFunctionAreaSettings::StoreSettings(bytes);
    // The last write wins: byte 16 goes from 3 to 6 to 5 along the chain of stores.
    bytes[16] = 5;
}

// ---- JorvanC, JorvanD -----------------------------------------------------------------------------

TJorvanCFunctionAreaSettings::TJorvanCFunctionAreaSettings(TComponent* owner, CLadder* ladder, CPlc* plc)
    : TJorvanCFunctionAreaSettings(owner, ladder, plc, "JorvanCFunctionAreaSettings")
{
}

// Differs from the Tamsel setup in its counter and shift register keep values, 103 and 224, and in
// its code 17. It also has scan time and remote I/O controls, which get checks of their own below.
TJorvanCFunctionAreaSettings::TJorvanCFunctionAreaSettings(TComponent* owner, CLadder* ladder, CPlc* plc,
                                                           const std::string& formName)
    : TKvxFunctionAreaSettings(owner, ladder, plc, formName, "PgcJorvanCFunction", kJorvanCPages, {240, 103, 224},
                             17)
{
    auto checked = [](TCheckBox* box) { return [box] { return box->Checked(); }; };
    auto selected = [](TRadioButton* button) { return [button] { return button->Checked(); }; };
    AddRunStopAndKeepChecks({&CKvxSeriesPlc::CheckInternalRelayKeepEditC, &CKvxSeriesPlc::CheckCounterKeepEditC,
                             &CKvxSeriesPlc::CheckShiftRegisterKeepEditC});
    AddFieldCheck(TxtDigitalSwitchInput, [this] { return CheckDigitalSwitchInputEdit(); }, checked(ChkDigitalSwitch));
    AddFieldCheck(TxtDigitalSwitchOutput, [this] { return CheckDigitalSwitchOutputEdit(); },
                  checked(ChkDigitalSwitch));
    AddFieldCheck(TxtDigitalSwitchScanTime, [this] { return CheckDigitalSwitchScanTimeEdit(); },
                  checked(ChkDigitalSwitch));
    AddFieldCheck(TxtErrorOutputNumber, [this] { return CheckErrorOutputNumberEdit(); }, checked(ChkErrorOutput));
    AddFieldCheck(TxtDigitalSwitchNumber, [this] { return CheckDigitalSwitchNumberEdit(); },
                  checked(ChkRemoteDigitalSwitch));
    AddFieldCheck(TxtDeviceNumber, [this] { return CKvxSeriesPlc::CheckDeviceNumberEditC(this, TxtDeviceNumber); });
    AddFieldCheck(TxtModeSelectSwitch, [this] { return CheckModeSelectSwitchEdit(); }, selected(RdoOptionalMode));
}

// The digital switch input may go up to 314 on this model, and its operand is judged by the
// JorvanC class.
int TJorvanCFunctionAreaSettings::CheckDigitalSwitchInputEdit()
{
    return CheckOperandEdit(TxtDigitalSwitchInput, {sLetterI, Input, sSwitchInputType, 314}, Maker<CJorvanCOperand>());
}

int TJorvanCFunctionAreaSettings::CheckDigitalSwitchOutputEdit()
{
    return CheckOperandEdit(TxtDigitalSwitchOutput, {sLetterQ, Output, sSwitchOutputType, 314},
                            Maker<CJorvanCOperand>());
}

int TJorvanCFunctionAreaSettings::CheckErrorOutputNumberEdit()
{
    return CheckOperandEdit(TxtErrorOutputNumber, {sLetterQ, Output, sErrorOutputType, -1}, Maker<CJorvanCOperand>());
}

int TJorvanCFunctionAreaSettings::CheckModeSelectSwitchEdit()
{
    return CheckOperandEdit(TxtModeSelectSwitch, {sLetterI, Input, sModeSelectType, -1}, Maker<CJorvanCOperand>());
}

int TJorvanCFunctionAreaSettings::CheckDigitalSwitchNumberEdit()
{
    // An empty text names no switch: refused like any number outside 70 to 85.
    const long n = LeadingNumberOf(TxtDigitalSwitchNumber->Text());
    // Both ends belong to the range: 70 and 85 pass, 69 and 86 are refused.
    if (!TxtDigitalSwitchNumber->Text().empty() && n >= 70 && n <= 85)
        return 0;
    ShowError(sRemoteSwitchRange);
    return -1;
}

int TJorvanCFunctionAreaSettings::CheckDigitalSwitchScanTimeEdit()
{
    // Text without a number reads as 0 and so passes, unlike in the switch number check, where 0
    // is out of range. The upper limit is the largest value one byte holds: 255 passes, 256 is
    // refused.
    const long n = LeadingNumberOf(TxtDigitalSwitchScanTime->Text());
    if (n >= 0 && n <= 255)
        return 0;
    ShowError(sScanTimeRange);
    return -1;
}

DzJorvanDfunsettingsDlg::DzJorvanDfunsettingsDlg(TComponent* owner, CLadder* ladder, CPlc* plc)
    : TJorvanCFunctionAreaSettings(owner, ladder, plc, "DzJorvanDfunsettingsDlg")
{
}

void DzJorvanDfunsettingsDlg::StoreSettings(CByteArray& bytes)
{
    TJorvanCFunctionAreaSettings::StoreSettings(bytes);
    // Replaces the 17 that the JorvanC store has just written.
    bytes[16] = 19;
}

// ---- Pellic ------------------------------------------------------------------------------------------

TPellicFunctionAreaSettings::TPellicFunctionAreaSettings(TComponent* owner, CLadder* ladder, CPlc* plc)
    : TKvxFunctionAreaSettings(owner, ladder, plc, "PellicFunctionAreaSettings", "PgcPellicFunction", kPellicPages,
                             {160, 45, 128}, 4)
{
    // The Pellic's own operands and expansion module judge its fields; keep-to stops at M197,
    // whose byte is already the all-keep value.
    const uint8_t module = ExpansionModuleOf(plc);
    // The module is captured by value because the checks run long after this constructor's local
    // variable is gone.
    const TOperandMaker pellic = [module](const std::string& text) {
        return std::make_unique<TPellicModuleOperand>(text, module);
    };
    auto checked = [](TCheckBox* box) { return [box] { return box->Checked(); }; };
    auto selected = [](TRadioButton* button) { return [button] { return button->Checked(); }; };
    // One row per field whose check differs only in its data. The Pellic does not use
    // AddRunStopAndKeepChecks, because its stop, reset and keep fields need the operand that knows
    // the module.
    struct TRow {
        TEdit* edit;
        TOperandRule rule;
        TFieldActive active;
    } rows[] = {
        {TxtStopInput, {sLetterI, Input, sKvxStopMustBeInput, -1}, checked(ChkStopInput)},
        {TxtResetInput, {sLetterI, Input, sKvxResetMustBeInput, -1}, checked(ChkResetInput)},
        {TxtIRKeep, {sLetterM, InternalRelay, sNotValidForPlc, 197}, selected(RdoIRKeepTo)},
        {TxtCounterKeep, {sLetterC, Counter, sCounterKeepType, 44}, selected(RdoCounterKeepTo)},
        {TxtSFRKeep, {sLetterR, ShiftRegister, sShiftKeepType, -1}, selected(RdoSFRKeepTo)},
    };
    // The closure must copy the row: the array is local, and a captured reference would dangle
    // once the constructor returns.
    for (const TRow& row : rows)
        AddFieldCheck(row.edit, [this, row, pellic] { return CheckOperandEdit(row.edit, row.rule, pellic); },
                      row.active);
    AddFieldCheck(TxtTimCntExternalDisplay, [this] { return CheckExternalDisplay(); },
                  checked(ChkTimCntExternalDisplay));
    // The device number has no check on leaving it; OK still refuses one beyond a byte.
    AddFieldCheck(TxtDeviceNumber, [this] { return CKvxSeriesPlc::CheckDeviceNumberEdit(this, TxtDeviceNumber); },
                  nullptr, false);
}

// Has its own method because two types are allowed here, timer and counter, while a TOperandRule
// holds a single type. An empty field passes.
int TPellicFunctionAreaSettings::CheckExternalDisplay()
{
    const std::string text = TxtTimCntExternalDisplay->Text();
    if (text.empty())
        return 0;
    TPellicModuleOperand operand(text, ExpansionModuleOf(Plc()));
    if (!operand.IsValid()) {
        ShowError(operand.GetErrorMessage());
        return -1;
    }
    // The text is rewritten before the type is tested, so a valid operand of the wrong type also
    // appears in its display form when the error is shown.
    TxtTimCntExternalDisplay->SetText(operand.GetFormattedText());
    if (operand.GetOperandType() == Timer || operand.GetOperandType() == Counter)
        return 0;
    ShowError(sExternalDisplayType);
    return -1;
}

void TPellicFunctionAreaSettings::StoreSettings(CByteArray& bytes)
{
    TKvxFunctionAreaSettings::StoreSettings(bytes);
    // Zero stands for no operand. It remains when the box is off, or when the text is blank,
    // invalid, not encodable or neither timer nor counter.
    unsigned code = 0;
    if (ChkTimCntExternalDisplay->Checked()) {
        TPellicModuleOperand operand(TxtTimCntExternalDisplay->Text(), ExpansionModuleOf(Plc()));
        const unsigned char type = operand.GetOperandType();
        // The code is fetched only after these tests have passed, so an operand that has no proper
        // code never reaches the block.
        if (!operand.GetText().empty() && operand.IsValid() && operand.IsEncodable() && (type == Timer || type == Counter))
            code = static_cast<unsigned>(operand.GetOperandCode()) & 0xFFFF;
    }
    bytes[26] = 0;
    // High byte first: a code of 0x1234 puts 0x12 in byte 27 and 0x34 in byte 28. Bytes 29 to 31
    // stay as the base store left them.
    bytes[27] = static_cast<uint8_t>(code >> 8);
    bytes[28] = static_cast<uint8_t>(code);
    bytes[32] = 0;
    bytes[33] = 0;
    // Stores 0 with the key matrix off, 10 for the 10 to 17 choice and 1 otherwise. The check box
    // is tested first, so a radio button still selected under a cleared box has no effect.
    bytes[34] = !ChkKeyMatrix->Checked() ? 0 : RdoKeyMatrix10To17->Checked() ? 10 : 1;
}
