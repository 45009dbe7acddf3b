// The shared part of the monitor dialogs.
#include "dialogs/online/monitor_dialog_base.h"
#include "foundation/frame_status.h"
#include "plc/link/line_worker.h"
#include "plc/link/line_plc.h"

#include <cstdio>
#include <functional>

#include "dialogs/online/monitor_formats.h"
#include "dialogs/online/online_strings.h"
#include "foundation/resource_strings.h"
#include "platform/system/ini_file.h"
#include "platform/system/message_box.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"
#include "foundation/format.h"
#include "ladder/ladder.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/monitor/monitor_cycle.h"
#include "plc/plc.h"

namespace {
constexpr int sidWriteInDoubt = 9993;
constexpr int sidWriteReadBack = 9995;
// As often as the monitoring step runs.
constexpr int kRenewInterval = 200;

std::string KeyOf(int keyString, int row)
{
    char key[64];
    // The format comes from the resources and must take exactly one int, the row; a key longer
    // than 63 characters is cut.
    std::snprintf(key, sizeof key, LoadResString(keyString).c_str(), row);
    return key;
}
} // namespace

TMonitorDialogBase::TMonitorDialogBase(TComponent* owner, IMonitorDialogHost& host, unsigned char kind,
                                       int helpContext)
    : TForm(owner), host_(host), kind_(kind), helpContext_(helpContext)
{
    SetBorderStyle(bsDialog);
    SetFormStyle(fsStayOnTop);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    OnClose = [this](TComponent*, TCloseAction& action) { FormClose(action); };
    renewTimer_ = new TTimer(this);
    renewTimer_->SetInterval(kRenewInterval);
    // Also a change of the PLCs registered on the ports, which tells no window.
    renewTimer_->OnTimer = [this](TComponent*) { FollowMonitoring(); };
}

TMonitorDialogBase::~TMonitorDialogBase()
{
    // A plain delete skips BeforeDestruction; the controls are still there then.
    LeaveEngine();
}

void TMonitorDialogBase::BeforeDestruction()
{
    // Done before the form's own part, because saving the rows reads their edits.
    LeaveEngine();
    TForm::BeforeDestruction();
}

void TMonitorDialogBase::SetDevice(int port, unsigned char deviceNumber)
{
    const CLadder* ladder = host_.ActiveLadder();
    const CPlc* plc = ladder ? ladder->GetPlc() : nullptr;
    // The active program's PLC is used only when both port and device match; otherwise the one
    // registered there is taken. With neither, the name is stored empty.
    if (!plc || plc->GetComPort() != port || plc->GetDeviceNumber() != deviceNumber)
        plc = host_.GetNetworkPlc(port, deviceNumber);
    plc_.Set(port, deviceNumber, plc ? plc->GetPlcName() : std::string());
}

CPlc* TMonitorDialogBase::Plc() const
{
    // Looked up anew at each call instead of keeping a pointer, since the PLCs registered on the
    // ports can change while the dialog is open.
    return plc_.Own(host_.GetNetworkPlc(plc_.Port(), plc_.Device()));
}

CPlc* TMonitorDialogBase::CommandPlc()
{
    CPlc* plc = Plc();
    if (!plc)
        plc_.RefuseCommand(this);
    return plc;
}

void TMonitorDialogBase::SetRowFields(std::vector<TCustomEdit*> fields, int keyString)
{
    rowFields_ = std::move(fields);
    keyString_ = keyString;
    // One flag per row, at the same index as its field; no row is wanted until it is registered.
    wanted_.assign(rowFields_.size(), false);
    for (TCustomEdit* field : rowFields_)
        field->SetMaxLength(static_cast<int>(kMaxOperandText));
}

void TMonitorDialogBase::LoadRowTexts()
{
    const std::string file = GetIniFileName();
    const std::string section = LoadResString(kMonitorSectionString);
    for (std::size_t row = 0; row < rowFields_.size(); ++row) {
        std::string value = IniReadString(file, section, KeyOf(keyString_, static_cast<int>(row)), "");
        // The settings file may hold more than the field's maximum length, so the text is cut to
        // the same limit before it is checked.
        if (value.size() > kMaxOperandText)
            value.resize(kMaxOperandText);
        // A text that does not have the form of an operand is passed over, and the field keeps
        // what it had.
        if (COperand(value).HasAllocationNumberForm())
            rowFields_[row]->SetText(value);
    }
}

void TMonitorDialogBase::SaveRows()
{
    const std::string file = GetIniFileName();
    const std::string section = LoadResString(kMonitorSectionString);
    for (std::size_t row = 0; row < rowFields_.size(); ++row)
        IniWriteString(file, section, KeyOf(keyString_, static_cast<int>(row)), rowFields_[row]->Text());
}

void TMonitorDialogBase::UnregisterRow(int row)
{
    // The bounds guard the flags only; the engine is asked to remove the item whatever the row
    // number is.
    if (row >= 0 && static_cast<std::size_t>(row) < wanted_.size())
        wanted_[static_cast<std::size_t>(row)] = false;
    MonitoredOperands().RemoveItems(kind_, this, row);
}

void TMonitorDialogBase::RegisterOperand(int row, const std::string& text, unsigned char unit)
{
    // An operand with nothing to monitor returns before the flag is set, so RenewDroppedRows does
    // not ask for it over and over.
    if (unit == muNone)
        return;
    // Marked as wanted before the link and the PLC are looked up: if either is absent now,
    // RenewDroppedRows registers the row later.
    if (row >= 0 && static_cast<std::size_t>(row) < wanted_.size())
        wanted_[static_cast<std::size_t>(row)] = true;
    IMonitorHost* monitor = host_.MonitorHost();
    CPlc* plc = Plc();
    if (!monitor || !plc)
        return;
    TOnePlcMonitorHost own(*monitor, *plc);
    RegisterMonitoredOperand(own, kind_, this, unit, COperand(text), row);
}

bool TMonitorDialogBase::IsRowInEngine(int row) const
{
    for (const auto& entry : MonitoredOperands().Entries())
        for (const auto& item : entry->Items())
            if (item->view == this && item->kind == kind_ && item->key == row)
                return true;
    return false;
}

bool TMonitorDialogBase::IsRead() const
{
    IMonitorHost* monitor = host_.MonitorHost();
    return !left_ && monitor && monitor->IsPortMonitoring(plc_.Port()) && Plc();
}

void TMonitorDialogBase::FollowMonitoring()
{
    if (left_)
        return;
    const bool read = IsRead();
    // What was last read is not the PLC's value now: nothing is shown as if it were, and nothing
    // more is read for the dialog (the rows it wants are asked for again once its PLC is read).
    if (title_.Show(*this, read) && !read) {
        // Row -1 stands for all rows of this dialog. The wanted flags stay set, which lets
        // RenewDroppedRows register the same rows when reading resumes.
        MonitoredOperands().RemoveItems(kind_, this, -1);
        ClearShownValues();
    }
    if (read)
        RenewDroppedRows();
}

void TMonitorDialogBase::RenewDroppedRows()
{
    if (!IsRead())
        return;
    // RegisterRow clears the flag and sets it again only if the text still qualifies, so a row
    // that no longer does drops out here after one try.
    for (std::size_t row = 0; row < wanted_.size(); ++row)
        if (wanted_[row] && !IsRowInEngine(static_cast<int>(row)))
            RegisterRow(static_cast<int>(row));
}

void TMonitorDialogBase::ShowHelp()
{
    if (CPlc* plc = Plc())
        Application()->HelpFileContext(plc->HelpFileName(), helpContext_);
}

std::string WriteFailureText(const CPlc& plc, const std::string& refused, const std::string& operand,
                             const std::function<std::string(uint32_t)>& format)
{
    const CPlcNetwork* network = GetPortNetwork(plc.GetComPort());
    // A value read back is reported ahead of the doubt, because it tells what the operand holds
    // now; `refused` is left for when the network knows neither.
    if (network && network->ValueReadBack()) {
        const uint32_t value = *network->ValueReadBack();
        return FormatText(LoadResString(sidWriteReadBack), operand, format ? format(value) : std::to_string(value));
    }
    if (network && network->CommandInDoubt())
        return FormatText(LoadResString(sidWriteInDoubt), operand);
    return refused;
}

void ShowOnlineError(IMonitorDialogHost& host, TForm* owner, const std::string& text)
{
    // The earlier state is put back rather than cleared, so a box opened during an exchange that
    // was already busy does not let monitoring resume too soon.
    const bool wasBusy = host.IsCommunicationBusy();
    host.SetCommunicationBusy(true);
    MessageBox(text, LoadResString(sidErrorCaption), mbOK, miError, owner);
    host.SetCommunicationBusy(wasBusy);
}

void TMonitorDialogBase::ShowError(const std::string& text)
{
    ShowOnlineError(host_, this, text);
}

void TMonitorDialogBase::ShowWrittenAsRead(CPlc& plc, const COperand& operand)
{
    if (IMonitorHost* monitor = host_.MonitorHost())
        ReadBackWrittenOperand(*monitor, plc, operand);
}

void TMonitorDialogBase::WriteOnLine(CPlc& plc, const COperand& operand, std::function<bool(CPlc&)> write,
                                     std::function<std::string(const CPlc&)> failure)
{
    IMonitorHost* monitor = host_.MonitorHost();
    // Prepared here, before the job is handed over. Both steps below share the object: the line
    // fills it and the window step shows it. It is null without a link, and then nothing is read
    // back.
    std::shared_ptr<TReadBack> readBack = monitor ? PrepareReadBack(*monitor, plc, operand) : nullptr;
    // Both the job and this function hold the line's copy by shared pointer, so it lives until the
    // job is done, whatever happens to the dialog or to `plc`.
    const std::shared_ptr<TLinePlc> line = TLinePlc::Of(plc);
    struct TOutcome {
        bool taken = false;
        std::string failure;
    };
    // The dialog can be closed while the write is still on the line, so the last step asks for it
    // through this guard instead of capturing `this`.
    const TStillThere<TMonitorDialogBase> dialog(this);
    RunOnLine<TOutcome>(
        TLineJobKind::Command,
        [line, readBack, write = std::move(write), failure = std::move(failure)] {
            TOutcome outcome;
            // This step runs on the line and touches no window. The failure text is made here too,
            // right after the write, because it may depend on what the network knows of that
            // write.
            outcome.taken = write(**line);
            if (outcome.taken && readBack)
                ReadBackOnLine(*readBack, **line);
            else if (!outcome.taken)
                outcome.failure = failure(**line);
            return outcome;
        },
        [dialog, readBack](TOutcome& outcome) {
            // Runs once the job is over. The rows are updated even if the dialog has closed, since
            // other views may show the same operand.
            if (outcome.taken) {
                if (readBack)
                    ShowReadBack(*readBack);
                return;
            }
            if (TMonitorDialogBase* self = dialog.Get())
                self->ShowError(outcome.failure);
            else
                SetFrameStatusText(outcome.failure);
        });
}

void TMonitorDialogBase::LeaveEngine()
{
    if (left_)
        return;
    // Set before the rest, because closing, BeforeDestruction and the destructor all lead here and
    // only the first may save and sign off. It also makes FollowMonitoring and IsRead inactive.
    left_ = true;
    // Stopped first, so that no tick registers rows again after they are removed.
    renewTimer_->SetEnabled(false);
    // A virtual call: reached from the base destructor, it runs the base version, as the derived
    // part is gone by then.
    SaveRows();
    // Also when the main window has already let go of its link: no item may point at a freed view.
    MonitoredOperands().RemoveItems(kind_, this, -1);
    host_.EndOnlineDialog();
}

void TMonitorDialogBase::FormClose(TCloseAction& action)
{
    // caFree has the form deleted after closing; the calls from its destruction then find left_
    // set and do nothing.
    LeaveEngine();
    action = caFree;
}
