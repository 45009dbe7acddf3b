// The batch set/reset dialog.
#include "dialogs/online/batch_set.h"
#include "foundation/frame_status.h"
#include "plc/link/line_worker.h"
#include "plc/link/line_plc.h"

#include <cctype>

#include "dialogs/online/monitor_dialog_base.h"
#include "dialogs/online/online_strings.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/system/ini_file.h"
#include "platform/system/modal_result.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "plc/operand.h"
#include "plc/plc.h"

namespace {
// One limit shared by the up-down, the edit's change handler and the loop in WriteBit, so the
// three agree on the longest run.
constexpr int kBatchSetMaxPoints = 999;

// The leading number of a text, 0 when there is none; long texts saturate.
int LeadingPoints(const std::string& text)
{
    // Reading stops at the first character that is not a digit: "12a" gives 12, while "a12" and an
    // empty text give 0.
    int points = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        points = points * 10 + (c - '0');
        // Clamping inside the loop keeps the next step within int: from 1000000 the largest result
        // is 10000009, which is clamped again.
        if (points > 1000000)
            points = 1000000;
    }
    return points;
}

// Clearing the key keeps Enter from reaching the edit as a character; other keys pass unchanged.
void SwallowEnter(TComponent*, char& key)
{
    if (key == '\r')
        key = 0;
}
} // namespace

// Builds the controls and wires them, but leaves the operand list empty: its entries depend on the
// PLC, which is known once ShowFor has stored the port and device.
TBatchSet::TBatchSet(TComponent* owner, IMonitorDialogHost& host, char letter)
    : TForm(owner), host_(host), letter_(letter)
{
    SetName("BatchSet");
    SetCaption("Set/Reset");
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientSize(272, 100);
    const char* captions[] = {"&Operand", "&No.", "&Points"};
    for (int i = 0; i < 3; ++i) {
        auto* label = CreateControl<TLabel>(this, std::string("Label") + std::to_string(i + 1), 8, 12 + i * 28, 56, 13);
        label->SetCaption(captions[i]);
    }
    CboOperand = CreateControl<TComboBox>(this, "CboOperand", 72, 8, 105, 21);
    CboOperand->SetStyle(csDropDownList);
    TxtNo = CreateControl<TEdit>(this, "TxtNo", 72, 36, 105, 21);
    TxtPoint = CreateControl<TEdit>(this, "TxtPoint", 72, 64, 89, 21);
    TxtPoint->SetText("1");
    UdPoint = CreateControl<TUpDown>(this, "UdPoint", 161, 64, 16, 21);
    UdPoint->SetMin(1);
    UdPoint->SetMax(kBatchSetMaxPoints);
    UdPoint->SetPosition(1);
    UdPoint->SetAssociate(TxtPoint);
    CmdSet = CreateControl<TButton>(this, "CmdSet", 186, 8, 78, 25);
    CmdSet->SetCaption("&Set");
    CmdReset = CreateControl<TButton>(this, "CmdReset", 186, 38, 78, 25);
    CmdReset->SetCaption("&Reset");
    CmdClose = CreateControl<TButton>(this, "CmdClose", 186, 68, 78, 25);
    CmdClose->SetCaption("&Close");
    CmdClose->SetCancel(true);
    CmdClose->SetModalResult(mrCancel);
    CmdSet->OnClick = [this](TComponent*) { WriteBit(1); };
    CmdReset->OnClick = [this](TComponent*) { WriteBit(0); };
    TxtNo->OnKeyPress = SwallowEnter;
    TxtPoint->OnKeyPress = SwallowEnter;
    // Typing "1000" turns into "999", which is not above the limit, so a repeated change event
    // ends there. An empty text or "0" is left alone, so the user can clear the field and type
    // anew.
    TxtPoint->OnChange = [this](TComponent*) {
        if (LeadingPoints(TxtPoint->Text()) > kBatchSetMaxPoints)
            TxtPoint->SetText("999");
    };
}

TBatchSet::~TBatchSet() = default;

int TBatchSet::ShowFor(int port, unsigned char deviceNumber)
{
    port_ = port;
    device_ = deviceNumber;
    Initialize();
    return ShowModal();
}

// Without a PLC the list stays as it was, and WriteBit then finds no PLC or no selected entry and
// returns.
void TBatchSet::Initialize()
{
    CPlc* plc = host_.GetNetworkPlc(port_, device_);
    if (!plc)
        return;
    CboOperand->Items().Clear();
    // The order of these entries fixes the indexes 0 to 3 chosen below; a new entry must be
    // matched there.
    for (const int id : {5232, 5233, 5234, 5239})
        CboOperand->Items().Add(LoadResString(id));
    const bool link = plc->Features().linkWords;
    // Added last, so that its absence does not shift the other indexes.
    if (link)
        CboOperand->Items().Add(LoadResString(5241));
    // Upper and lower case select alike. A letter without a case below, or 'L' on a PLC without
    // link words, falls back to index 0.
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter_)));
    int index = 0;
    if (up == 'Q' || up == 'Y')
        index = 1;
    else if (up == 'M')
        index = 2;
    else if (up == 'R')
        index = 3;
    else if (up == 'L' && link)
        index = 4;
    CboOperand->SetItemIndex(index);
}

void TBatchSet::WriteBit(unsigned short value)
{
    CPlc* plc = host_.GetNetworkPlc(port_, device_);
    if (!plc || CboOperand->ItemIndex() < 0)
        return;
    // With 0 points the run is empty: the command then writes nothing and reports no failure.
    const int points = LeadingPoints(TxtPoint->Text());
    const std::string text = CboOperand->Text() + TxtNo->Text();
    // The first operand must be valid or the whole run is refused with a message, unlike the later
    // points.
    if (!plc->IsAllocationNumberValid(text)) {
        ShowOnlineError(host_, this, FormatText(LoadResString(sidInvalidAllocation), text));
        return;
    }
    std::vector<COperand> operands;
    for (int k = 0; k < points && k < kBatchSetMaxPoints; ++k) {
        // Each operand starts again from the typed text, so Increment takes the full offset: 3
        // points use the offsets 0, 1 and 2.
        COperand operand(text);
        operand.Increment(k);
        // A point the PLC does not have is skipped; the others are still written.
        if (plc->IsAllocationNumberValid(operand.GetText()))
            operands.push_back(operand);
    }
    // The run goes to the line as one command, in order; the first point the PLC does not take
    // ends it and is said.
    const std::shared_ptr<TLinePlc> line = TLinePlc::Of(*plc);
    // The answer may arrive after the dialog has closed, so it goes through this guard instead of
    // a captured this.
    const TStillThere<TBatchSet> dialog(this);
    IMonitorDialogHost* host = &host_;
    RunOnLine<std::string>(
        TLineJobKind::Command,
        [line, operands, value] {
            // Works on captured copies and touches no control. An empty string means success,
            // which the handler below relies on.
            for (const COperand& operand : operands)
                if ((*line)->WriteOneBitOperand(operand, value) != 1)
                    return WriteFailureText(**line, FormatText(LoadResString(sidSetResetFailed), operand.GetText()),
                                            operand.GetText(), BitText);
            return std::string();
        },
        [dialog, host](std::string& failure) {
            if (failure.empty())
                return;
            // A closed dialog cannot own the error message, so the text goes to the frame's status
            // line instead.
            if (TBatchSet* self = dialog.Get())
                ShowOnlineError(*host, self, failure);
            else
                SetFrameStatusText(failure);
        });
}
