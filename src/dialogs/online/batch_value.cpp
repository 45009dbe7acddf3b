// The batch change-value dialog.
#include "dialogs/online/batch_value.h"
#include "foundation/frame_status.h"
#include "plc/link/line_worker.h"
#include "plc/link/line_plc.h"

#include <cctype>

#include "dialogs/online/monitor_dialog_base.h"
#include "dialogs/online/monitor_formats.h"
#include "dialogs/online/online_strings.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/system/message_box.h"
#include "platform/system/modal_result.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "plc/operand.h"
#include "plc/plc.h"

namespace {
enum : int {
    sidPointsNotNumber = 9592,
    sidBatchValueRange = 9593,
};
// Bounds the up-down and the typed count; CmdExecuteClick has no cap of its own and relies on the
// change handler.
constexpr int kBatchValueMaxPoints = 999;

// A points text of digits only (at most a few, so that it cannot overflow), else nothing.
bool ReadPoints(const std::string& text, int& points)
{
    // Nine digits reach at most 999999999, below the int limit of 2147483647, so stoi cannot
    // throw. When the text is refused, points keeps the caller's value.
    if (text.empty() || text.size() > 9)
        return false;
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    points = std::stoi(text);
    return true;
}
} // namespace

// Builds the controls with usable defaults: number 0, one point and value 0. The type list is
// filled later by Initialize, because it depends on the PLC's features.
TBatchValue::TBatchValue(TComponent* owner, IMonitorDialogHost& host, char letter)
    : TForm(owner), host_(host), letter_(letter)
{
    SetName("BatchValue");
    SetCaption("Change Value Dialog");
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientSize(272, 150);
    const char* captions[] = {"&Operand", "&No.", "&Points", "&Value"};
    for (int i = 0; i < 4; ++i) {
        auto* label = CreateControl<TLabel>(this, std::string("Label") + std::to_string(i + 1), 8, 12 + i * 28, 56, 13);
        label->SetCaption(captions[i]);
    }
    CboVSym = CreateControl<TComboBox>(this, "CboVSym", 72, 8, 105, 21);
    CboVSym->SetStyle(csDropDownList);
    TxtVNo = CreateControl<TEdit>(this, "TxtVNo", 72, 36, 105, 21);
    TxtVNo->SetText("0");
    TxtVPoint = CreateControl<TEdit>(this, "TxtVPoint", 72, 64, 89, 21);
    TxtVPoint->SetText("1");
    UdVPoint = CreateControl<TUpDown>(this, "UdVPoint", 161, 64, 16, 21);
    UdVPoint->SetMin(0);
    UdVPoint->SetMax(kBatchValueMaxPoints);
    UdVPoint->SetPosition(1);
    UdVPoint->SetAssociate(TxtVPoint);
    TxtValue = CreateControl<TEdit>(this, "TxtValue", 72, 92, 105, 21);
    TxtValue->SetText("0");
    auto* hint = CreateControl<TLabel>(this, "LblHint", 72, 120, 190, 13);
    hint->SetCaption("n:DEC Hn:HEX (H)nL:32bit");
    CmdExecute = CreateControl<TButton>(this, "CmdExecute", 186, 8, 78, 25);
    CmdExecute->SetCaption("&Execute");
    // As the default button, Enter in the dialog executes the write.
    CmdExecute->SetDefault(true);
    CmdCancel = CreateControl<TButton>(this, "CmdCancel", 186, 40, 78, 25);
    CmdCancel->SetCaption("&Close");
    CmdCancel->SetCancel(true);
    CmdCancel->SetModalResult(mrCancel);
    CmdExecute->OnClick = [this](TComponent*) { CmdExecuteClick(); };
    // Two ways to exceed the limit: "1000" is read as a number and capped, while a text of ten or
    // more characters is refused by ReadPoints and capped by its length. A short text such as
    // "12a" stays as typed, and CmdExecuteClick reports it.
    TxtVPoint->OnChange = [this](TComponent*) {
        int points = 0;
        if (ReadPoints(TxtVPoint->Text(), points) && points > kBatchValueMaxPoints)
            TxtVPoint->SetText("999");
        else if (TxtVPoint->Text().size() > 9)
            TxtVPoint->SetText("999");
    };
}

TBatchValue::~TBatchValue() = default;

int TBatchValue::ShowFor(int port, unsigned char deviceNumber)
{
    port_ = port;
    device_ = deviceNumber;
    Initialize();
    return ShowModal();
}

void TBatchValue::Initialize()
{
    CPlc* plc = host_.GetNetworkPlc(port_, device_);
    if (!plc)
        return;
    const TPlcFeatures features = plc->Features();
    struct TEntry {
        int stringId;
        char letter;
        bool listed;
    };
    // For timers and counters the letter's case carries meaning: lower case stands for the current
    // value, upper case for the preset. CmdExecuteClick derives the write unit from it.
    const TEntry entries[] = {
        {5235, 't', features.batchCurrentValues},
        {5236, 'T', true},
        {5237, 'c', features.batchCurrentValues},
        {5238, 'C', true},
        {5240, 'D', features.batchDataRegisters},
        {5241, 'L', features.batchLinkWords},
    };
    // letters_ runs parallel to the combo box, so both are cleared and filled together; an index
    // in one must name the same type in the other.
    letters_.clear();
    CboVSym->Items().Clear();
    for (const TEntry& entry : entries)
        if (entry.listed) {
            CboVSym->Items().Add(LoadResString(entry.stringId));
            letters_.push_back(entry.letter);
        }
    // The comparison respects case, so 't' and 'T' pick different entries. If the PLC does not
    // list the letter, this loop selects nothing, and executing without a selection returns early.
    for (std::size_t i = 0; i < letters_.size(); ++i)
        if (letters_[i] == letter_)
            CboVSym->SetItemIndex(static_cast<int>(i));
}

// Checks the points, then the operand, then the value, and returns at the first that fails, so
// nothing reaches the line unless the whole input is accepted.
void TBatchValue::CmdExecuteClick()
{
    CPlc* plc = host_.GetNetworkPlc(port_, device_);
    const int index = CboVSym->ItemIndex();
    if (!plc || index < 0 || static_cast<std::size_t>(index) >= letters_.size())
        return;
    const std::string valueText = TxtValue->Text();
    // An empty points field keeps this 1 and so writes a single operand; a text that is not a
    // number is refused.
    int points = 1;
    if (!TxtVPoint->Text().empty() && !ReadPoints(TxtVPoint->Text(), points)) {
        MessageBox(LoadResString(sidPointsNotNumber), LoadResString(sidErrorCaption), mbOK, miError, this);
        FocusControl(TxtVPoint);
        return;
    }
    // The letter comes from letters_, not from the text shown in the combo box, so that its case
    // survives for the unit choice below.
    const char letter = letters_[static_cast<std::size_t>(index)];
    const std::string text = std::string(1, letter) + TxtVNo->Text();
    if (!plc->IsAllocationNumberValid(text)) {
        ShowOnlineError(host_, this, FormatText(LoadResString(sidInvalidAllocation), text));
        return;
    }
    // With 0 points no operand is written, so the value text is not checked.
    if (points > 0 && !IsBatchValueText(valueText)) {
        // The value field keeps what was typed, so that it can be corrected.
        MessageBox(FormatText(LoadResString(sidBatchValueRange), valueText), LoadResString(sidErrorCaption), mbOK,
                   miError, this);
        FocusControl(TxtValue);
        return;
    }
    const COperand first(text);
    // A letter without a number has fewer than two characters and is dropped here without a
    // message.
    if (text.size() < 2 || !first.HasAllocationNumberForm())
        return;
    unsigned char unit = muWord;
    const unsigned char type = first.GetOperandType();
    // For a timer, 't' gives muCurrent and 'T' gives muPreset; types other than timers and
    // counters keep muWord.
    if (type == OperandType::Timer || type == OperandType::Counter)
        unit = std::islower(static_cast<unsigned char>(letter)) ? muCurrent : muPreset;
    bool dbl = false;
    const uint32_t value = ParseBatchValue(valueText, dbl);
    // Comes after the timer and counter choice on purpose: a 32-bit value replaces whichever unit
    // was set before.
    if (dbl)
        unit = muDouble;
    std::vector<COperand> operands;
    for (int k = 0; k < points; ++k) {
        COperand operand(text);
        // A 32-bit value takes two words, so the operands must lie two apart or each write would
        // overlap the next: 3 points use the offsets 0, 2 and 4, and 0, 1 and 2 for the other
        // units.
        operand.Increment(unit == muDouble ? 2 * k : k);
        // Ends the run at the first operand whose one or two words do not fit the PLC's range;
        // those already collected are still written.
        if (!plc->IsValidRange(&operand, unit == muDouble ? 2 : 1))
            break;
        operands.push_back(operand);
    }
    // The run goes to the line as one command, in order; the first operand the PLC does not take
    // ends it and is said.
    const std::shared_ptr<TLinePlc> line = TLinePlc::Of(*plc);
    // Lets the answer find out whether the dialog still exists, since the user may close it while
    // the command is waiting or running.
    const TStillThere<TBatchValue> dialog(this);
    IMonitorDialogHost* host = &host_;
    RunOnLine<std::string>(
        TLineJobKind::Command,
        [line, operands, unit, value] {
            // The operands, unit and value were copied into the job, so later edits in the dialog
            // do not change a run already started. A result other than 1 stops the loop, and
            // operands written before it keep the new value.
            for (const COperand& operand : operands)
                if ((*line)->WriteOperand(unit, operand, value) != 1)
                    return WriteFailureText(**line, FormatText(LoadResString(sidWriteFailed), operand.GetText()),
                                            operand.GetText());
            return std::string();
        },
        [dialog, host](std::string& failure) {
            if (failure.empty())
                return;
            // Without the dialog there is no owner for a message, so the failure appears in the
            // frame's status line.
            if (TBatchValue* self = dialog.Get())
                ShowOnlineError(*host, self, failure);
            else
                SetFrameStatusText(failure);
        });
}
