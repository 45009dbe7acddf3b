/*
 * Shows the forced operands of one PLC in five panels of ten rows, and forces or releases points.
 * A change from a radio button, All Clear or the release dialog is handed as a function to
 * ReadForcedOperands, which runs it on the line's PLC object, reads the forced list back and
 * refills the rows. The rows thus end up showing what the PLC lists and not what was typed.
 * Filling the controls is bracketed by filling_, so that it is not taken for a user's click.
 */
#include "dialogs/online/force_editor.h"

#include <functional>
#include <utility>
#include <vector>

#include "plc/link/line_plc.h"

#include "dialogs/online/online_strings.h"
#include "families/kvx/kvx_model_operands.h"
#include "families/kvx/kvx_models.h"
#include "platform/graphics/drawing_tools.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/system/message_box.h"
#include "platform/system/modal_result.h"
#include "platform/ui/std_controls.h"
#include "plc/main_window_services.h"

namespace {

constexpr int kStrAllClearQuestion = 1492;
constexpr int kStrAllClearCaption = 1493;
constexpr int kStrDeviceI = 5232;
constexpr int kStrDeviceQ = 5233;
constexpr int kStrDeviceM = 5234;
constexpr int kRowsPerPanel = 10;
constexpr int kForceEditorRowHeight = 36;
constexpr int kPanelWidth = 196;

// The linear numbers of the Kvx line mapped back into the areas of the force commands: from
// `from` on, an operand of `type` is point v - `offset` of `area`. The last matching row holds.
struct TForceAreaRow {
    unsigned char type;
    int from;
    char area;
    int offset;
};
// For each type the rows must stand in rising order of `from`, because the last match holds. Input
// 2000 meets both input rows and the second one counts: 2000 - 1840 = X point 160. Internal relay
// 11000 gives 11000 - 10360 = M point 640.
constexpr TForceAreaRow kForceAreas[] = {
    {OperandType::Input, 0, 'X', 0},
    {OperandType::Input, 2000, 'X', 1840},
    {OperandType::Output, 0, 'Y', 200},
    {OperandType::Output, 2200, 'Y', 2040},
    {OperandType::InternalRelay, 0, 'M', 400},
    {OperandType::InternalRelay, 2400, 'M', 2080},
    {OperandType::InternalRelay, 11000, 'M', 10360},
};

// One refresh at a time over every force editor: a refresh asked for during one does nothing.

} // namespace

// Translates an operand's linear number into the area letter and point number that the force
// commands take. On false, `area` and `point` are left as they were.
bool ForcePointOf(const COperand& operand, char& area, int& point)
{
    const unsigned char type = operand.GetOperandType();
    const int linear = operand.GetOperandCode();
    const TForceAreaRow* found = nullptr;
    // Runs on after a match on purpose, so that a later row with a higher start replaces an
    // earlier one.
    for (const TForceAreaRow& row : kForceAreas)
        if (row.type == type && linear >= row.from)
            found = &row;
    if (!found)
        return false;
    // Some areas begin above zero: output 100 matches the row with offset 200 and would give point
    // -100, so it is turned down.
    if (linear - found->offset < 0)
        return false;
    area = found->area;
    point = linear - found->offset;
    return true;
}

TForceEditor::TForceEditor(TComponent* owner) : TForm(owner)
{
    // Several editors may be open at once, each under a name of its own.
    std::string name = "ForceEditor";
    // Tries the plain name first, then ForceEditor2, ForceEditor3 and so on until the owner has no
    // such component. Without an owner the plain name is kept.
    for (int n = 2; owner && owner->FindComponent(name); ++n)
        name = FormatText("ForceEditor%d", n);
    SetName(name);
    SetCaption("Force Editor");
    SetBorderStyle(bsDialog);
    SetFormStyle(fsStayOnTop);
    SetPosition(poMainFormCenter);
    SetClientSize(5 * (kPanelWidth + 8) + 8, kRowsPerPanel * kForceEditorRowHeight + 56);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);

    for (int p = 0; p < 5; ++p) {
        TPanel* panel = CreateControl<TPanel>(this, FormatText("Panel%d", p + 1), 8 + p * (kPanelWidth + 8), 8,
                                              kPanelWidth, kRowsPerPanel * kForceEditorRowHeight + 8);
        panel->SetCaption("");
        Panels[static_cast<std::size_t>(p)] = panel;
        for (int r = 0; r < kRowsPerPanel; ++r) {
            // Rows count from 1 across the panels, while the arrays count from 0: the fifth line
            // of the second panel is 1 * 10 + 4 + 1 = row 15, at index 14.
            const int row = p * kRowsPerPanel + r + 1;
            const std::size_t i = static_cast<std::size_t>(row - 1);
            const int top = 4 + r * kForceEditorRowHeight;
            LblRow[i] = CreateControl<TLabel>(panel, FormatText("LblF%d", row), 4, top + 14, 18, 13);
            LblRow[i]->SetCaption(std::to_string(row));
            TxtF[i] = CreateControl<TEdit>(panel, FormatText("TxtF%d", row), 24, top + 10, 56, 21);
            TRadioGroup* group = CreateControl<TRadioGroup>(panel, FormatText("Rdo%d", row), 84, top, 108, 34);
            group->Items().Add("ON");
            group->Items().Add("OFF");
            group->SetColumns(2);
            // The row is captured by value, since the loop variable is gone when the click comes.
            group->OnClick = [this, row](TComponent*) { RdoClick(row); };
            Rdo[i] = group;
        }
    }
    const int buttonsTop = kRowsPerPanel * kForceEditorRowHeight + 24;
    CmdRelease = CreateControl<TButton>(this, "CmdRelease", 8, buttonsTop, 75, 25);
    CmdRelease->SetCaption("Clear");
    CmdAllRelease = CreateControl<TButton>(this, "CmdAllRelease", 92, buttonsTop, 75, 25);
    CmdAllRelease->SetCaption("All Clear");
    CmdClose = CreateControl<TButton>(this, "CmdClose", 5 * (kPanelWidth + 8) - 75, buttonsTop, 75, 25);
    CmdClose->SetCaption("&Close");
    CmdRelease->OnClick = [this](TComponent*) { CmdReleaseClick(); };
    CmdAllRelease->OnClick = [this](TComponent*) { CmdAllReleaseClick(); };
    CmdClose->OnClick = [this](TComponent*) { Close(); };
    OnClose = [](TComponent*, TCloseAction& action) { action = caFree; };
}

// Takes row numbers from 1 to kRows and gives null outside them. ClearRow and the refill use the
// result untested, so they must be given a row in that range.
TEdit* TForceEditor::GetOperandEdit(int row) const
{
    return row >= 1 && row <= kRows ? TxtF[static_cast<std::size_t>(row - 1)] : nullptr;
}

TRadioGroup* TForceEditor::GetStateGroup(int row) const
{
    return row >= 1 && row <= kRows ? Rdo[static_cast<std::size_t>(row - 1)] : nullptr;
}

CJorvanC* TForceEditor::FindPlc() const
{
    // Null when nothing is at the port and device, when own_ does not accept what is there, or
    // when the PLC is of another type.
    return dynamic_cast<CJorvanC*>(own_.Own(GetMainWindowServices().GetNetworkPlc(own_.Port(), own_.Device())));
}

// For commands from the user: unlike FindPlc, it has own_ refuse the command when there is no PLC.
// Plain rereads use FindPlc and skip that.
CJorvanC* TForceEditor::CommandPlc()
{
    CJorvanC* plc = FindPlc();
    if (!plc)
        own_.RefuseCommand(this);
    return plc;
}

void TForceEditor::ShowForDevice(int port, unsigned char deviceNumber)
{
    const CPlc* opener = GetMainWindowServices().GetNetworkPlc(port, deviceNumber);
    // The name is kept along with the address, so that own_ has more than port and device to go by
    // in later lookups.
    own_.Set(port, deviceNumber, opener ? opener->GetPlcName() : std::string());
    Show();
    ReadForcedOperands();
}

void TForceEditor::ClearRow(int row)
{
    // Setting the index can raise OnClick just as a user's click does. An index of -1 is not 0, so
    // without the flag RdoClick would take the clearing for a request to force the row off.
    filling_ = true;
    GetStateGroup(row)->SetItemIndex(-1);
    GetOperandEdit(row)->SetText("");
    filling_ = false;
}

void TForceEditor::ClearRows()
{
    for (int row = 1; row <= kRows; ++row)
        ClearRow(row);
}

namespace {

// What the PLC lists as forced, read on the line: each operand with its state, at most a page.
std::vector<std::pair<std::string, int>> ReadForcedList(CJorvanC& plc, int rows)
{
    std::vector<std::pair<std::string, int>> forced;
    bool found = false;
    std::string text;
    int state = 0;
    plc.FindFirstForcedPoint(found, text, state);
    while (found && static_cast<int>(forced.size()) < rows) {
        // Stored before the text is examined: an operand that cannot lead the search on still gets
        // its row, and only the search ends there.
        forced.emplace_back(text, state);
        // Leaves before asking for another point, which saves a request to the PLC when the page
        // is already full.
        if (static_cast<int>(forced.size()) >= rows)
            break;
        CKvxSeriesOperand operand(text);
        char area = 0;
        int point = 0;
        // A text that names no forced bit cannot lead the search on.
        if (!operand.IsValid() || !ForcePointOf(operand, area, point) || text.empty())
            break;
        // Reset before each search, so that a call which finds nothing ends the loop instead of
        // adding the previous operand again.
        found = false;
        // Goes on in the area named by the first letter, one past the point just found: after
        // point 12 the search starts at 13.
        plc.FindNextForcedPoint(text[0], point + 1, state, text, found, 2);
    }
    return forced;
}

} // namespace

// Carries out `change`, if there is one, and then brings the rows in line with the PLC's list.
// Calling it with no argument is a plain reread.
void TForceEditor::ReadForcedOperands(std::function<void(CJorvanC&)> change)
{
    // Without a PLC on the editor's port and device nothing is asked: the list stays empty.
    CJorvanC* plc = FindPlc();
    if (!plc) {
        ClearRows();
        return;
    }
    // The change and the read of the list go to the line as one command.
    using TForced = std::vector<std::pair<std::string, int>>;
    // The job holds this shared pointer itself, so the line stays alive until the job has run.
    const std::shared_ptr<TLinePlc> line = TLinePlc::Of(*plc);
    // The user may close the editor before the answer comes, and closing frees it, so the result
    // is delivered through this guard and not through a bare `this`.
    const TStillThere<TForceEditor> editor(this);
    RunOnLine<TForced>(
        TLineJobKind::Command,
        [line, change = std::move(change)] {
            // The job works on the line's own PLC object and not on `plc`, which belongs to the
            // caller's side. If it is not a CJorvanC, an empty list comes back and the rows are
            // cleared.
            auto* copy = dynamic_cast<CJorvanC*>(line->Get());
            if (!copy)
                return TForced();
            // The change comes first, so the list read after it already shows its effect.
            if (change)
                change(*copy);
            return ReadForcedList(*copy, kRows);
        },
        [editor](TForced& forced) {
            TForceEditor* self = editor.Get();
            if (!self)
                return;
            // ReadForcedList stops at kRows entries, so `row` cannot pass the last row while the
            // list is written.
            int row = 1;
            for (const auto& [text, state] : forced) {
                self->filling_ = true;
                self->GetOperandEdit(row)->SetText(text);
                // State 1 selects item 0, ON; other states select item 1, OFF.
                self->GetStateGroup(row)->SetItemIndex(state == 1 ? 0 : 1);
                self->filling_ = false;
                ++row;
            }
            // Rows past the end of the list lose what they showed before; an empty list clears
            // them all.
            for (; row <= kRows; ++row)
                self->ClearRow(row);
        });
}

void TForceEditor::RdoClick(int row)
{
    if (filling_)
        return;
    // Item 0 is ON, following the order in which the constructor adds the items.
    if (GetStateGroup(row)->ItemIndex() == 0)
        ForceRowOn(row);
    else
        ForceRowOff(row);
}

void TForceEditor::ForceRowOn(int row) { ForceRow(row, true); }
void TForceEditor::ForceRowOff(int row) { ForceRow(row, false); }

// Checks the row's text and, if it names a point, sends the force together with a reread. In the
// other cases it still rereads, because the click has already moved the radio button and the row
// must go back to what the PLC holds.
void TForceEditor::ForceRow(int row, bool on)
{
    TEdit* edit = GetOperandEdit(row);
    if (!edit)
        return;
    const std::string text = edit->Text();
    bool valid = false;
    if (!text.empty()) {
        std::string error;
        char area = 0;
        int point = 0;
        bool checked = false;
        std::unique_ptr<CKvxSeriesOperand> operand;
        // Forcing on needs an operand that passes the model's check; forcing off only needs one
        // that is valid for the series. Both end up in `operand`, so that the error text below can
        // come from either.
        if (on) {
            auto model = std::make_unique<CJorvanCOperand>(text);
            checked = model->CheckOperandForModel(0);
            operand = std::move(model);
        } else {
            operand = std::make_unique<CKvxSeriesOperand>(text);
            checked = operand->IsValid();
        }
        if (!checked) {
            MessageBox(operand->GetErrorMessage(), LoadResString(kStrErrorCaption), mbOK, miError, this);
        } else {
            valid = true;
            // Only a plain bit operand names a point: an indirect operand or a formula symbol,
            // which the model check also takes, is never sent.
            CKvxSeriesOperand bit(text);
            // CommandPlc stands last because it refuses the command when no PLC is there; that
            // should happen only for an operand that could really be sent.
            if (text[0] != '#' && bit.IsValid() && ForcePointOf(bit, area, point) && CommandPlc()) {
                // The values are captured by copy, since the function runs on the line after this
                // method has returned.
                ReadForcedOperands([area, point, on](CJorvanC& plc) { plc.ForcePoint(area, point, on ? 1 : 0); });
                return;
            }
        }
    }
    // Reached with an empty or rejected text. A text that passed the check but was not sent is
    // left to the reread below.
    if (!valid)
        ClearRow(row);
    ReadForcedOperands();
}

void TForceEditor::CmdReleaseClick()
{
    // Asked before the dialog opens, so that the user does not fill it in for a PLC that is not
    // there.
    if (!CommandPlc())
        return;
    // The editor has to be the owner: the dialog finds its way back to the list through Owner().
    auto dialog = MakeOwned<TForceRelease>(this);
    dialog->Execute(own_.Port(), own_.Device());
}

void TForceEditor::CmdAllReleaseClick()
{
    // Lives until the handler returns, so it spans the question as well as the handing over of the
    // command.
    TCommunicationBusy busy;
    const int answer = MessageBox(LoadResString(kStrAllClearQuestion), LoadResString(kStrAllClearCaption), mbYesNo,
                                  miQuestion, this);
    // Everything but a clear Yes leaves the forces alone, closing the box included.
    if (answer != mrYes)
        return;
    // Read back like every other change: forces the PLC kept stay on screen.
    if (CommandPlc())
        ReadForcedOperands([](CJorvanC& plc) { plc.ReleaseAllForcedPoints(); });
    else
        ReadForcedOperands();
}

TForceRelease::TForceRelease(TComponent* owner) : TForm(owner)
{
    SetName("ForceRelease");
    SetCaption("Release");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(226, 108);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    Label1 = CreateControl<TLabel>(this, "Label1", 8, 12, 90, 13);
    Label1->SetCaption("Device Name");
    CboDevice = CreateControl<TComboBox>(this, "CboDevice", 112, 8, 105, 21);
    CboDevice->SetStyle(csDropDownList);
    Label2 = CreateControl<TLabel>(this, "Label2", 8, 44, 90, 13);
    Label2->SetCaption("Device Number");
    TxtEditNumber = CreateControl<TEdit>(this, "TxtEditNumber", 112, 40, 105, 21);
    CmdOK = CreateControl<TButton>(this, "CmdOK", 32, 74, 75, 25);
    CmdOK->SetCaption("Release");
    CmdOK->SetDefault(true);
    // The result belongs to the button, so CmdOKClick only does the release and takes no part in
    // closing the dialog.
    CmdOK->SetModalResult(mrOk);
    CmdCancel = CreateControl<TButton>(this, "CmdCancel", 120, 74, 75, 25);
    CmdCancel->SetCaption("Cancel");
    CmdCancel->SetCancel(true);
    CmdCancel->SetModalResult(mrCancel);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
}

int TForceRelease::Execute(int port, unsigned char deviceNumber)
{
    // Stored before the dialog is shown, because CmdOKClick looks the PLC up by them.
    port_ = port;
    device_ = deviceNumber;
    FillDevices();
    return ShowModal();
}

void TForceRelease::FillDevices()
{
    CboDevice->Items().Clear();
    for (int id : {kStrDeviceI, kStrDeviceQ, kStrDeviceM})
        CboDevice->Items().Add(LoadResString(id));
    // Starts with a device chosen, so that a number alone is enough for a release.
    CboDevice->SetItemIndex(0);
}

void TForceRelease::CmdOKClick()
{
    const std::string number = TxtEditNumber->Text();
    if (number.empty())
        return;
    const int index = CboDevice->ItemIndex();
    // The operand text is the device name with the typed digits behind it. Without a selection
    // only the number remains, and the validity test below decides on it.
    CKvxSeriesOperand operand((index < 0 ? std::string() : CboDevice->Items()[index]) + number);
    char area = 0;
    int point = 0;
    // Looked up at the click and not when the dialog opens, as the PLC may have changed in
    // between.
    CJorvanC* plc = dynamic_cast<CJorvanC*>(GetMainWindowServices().GetNetworkPlc(port_, device_));
    auto* editor = dynamic_cast<TForceEditor*>(Owner());
    if (plc && operand.IsValid() && ForcePointOf(operand, area, point)) {
        const auto release = [area, point](CJorvanC& line) { line.ReleaseForcedPoint(area, point); };
        // With an editor as owner, the release and the reread of the list go out as one command.
        // Another owner has no list to refresh, so only the release is sent.
        if (editor)
            editor->ReadForcedOperands(release);
        else
            CommandOnLine(*plc, [release](CPlc& line) {
                if (auto* copy = dynamic_cast<CJorvanC*>(&line))
                    release(*copy);
            });
        return;
    }
    // Reached when there is no such PLC or the text names no point: nothing is released, but the
    // editor's rows are still brought up to date.
    RefreshEditor();
}

void TForceRelease::RefreshEditor()
{
    // Does nothing when the owner is not a force editor.
    if (auto* editor = dynamic_cast<TForceEditor*>(Owner()))
        editor->ReadForcedOperands();
}
