// The direct set/reset dialog.
#include "dialogs/online/set_reset.h"

#include "dialogs/online/monitor_formats.h"
#include "dialogs/online/online_strings.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "plc/operand.h"
#include "plc/plc.h"

namespace {
// Runs five rows, each tying an operand field to a spinner, Set and Reset buttons and a state
// label. Leaving a field, pressing Enter or stepping the spinner passes its text to RegisterRow,
// which registers it for monitoring if it names a valid bit. States come back by the same
// zero-based row index through SetCurrentValue or SetCurrentValueRefused. The buttons go through
// WriteBit, which reads the field afresh and does not depend on the row being registered.
constexpr int kSetResetHelpContext = 800;
constexpr int kSetResetRowPitch = 28;
} // namespace

TSetReset::TSetReset(TComponent* owner, IMonitorDialogHost& host)
    : TMonitorDialogBase(owner, host, mkSetReset, kSetResetHelpContext)
{
    SetUniqueName("SetReset");
    SetCaption("Direct Set/Reset Dialog");
    SetClientSize(330, 184);
    std::vector<TCustomEdit*> fields;
    for (int row = 0; row < kRows; ++row) {
        // Rows start at 10, 38, 66, 94 and 122, so the last ends at 143, just above the buttons at
        // 152. A sixth row would start at 150 and overlap them.
        const int y = 10 + row * kSetResetRowPitch;
        const std::string n = std::to_string(row + 1);
        TxtBitOperand[row] = CreateControl<TEdit>(this, "TxtBitOperand0" + n, 8, y, 97, 21);
        UpDown[row] = CreateControl<TUpDown>(this, "UpDown" + n, 105, y, 16, 21);
        UpDown[row]->SetMin(0);
        UpDown[row]->SetMax(32767);
        UpDown[row]->SetPosition(1);
        CmdSet[row] = CreateControl<TButton>(this, "CmdSet0" + n, 128, y, 57, 21);
        CmdSet[row]->SetCaption("Set");
        CmdReset[row] = CreateControl<TButton>(this, "CmdReset0" + n, 192, y, 57, 21);
        CmdReset[row]->SetCaption("Reset");
        LblBitOperandValue[row] = CreateControl<TLabel>(this, "LblBitOperandValue0" + n, 264, y + 4, 49, 13);
        LblBitOperandValue[row]->SetAutoSize(false);
        LblBitOperandValue[row]->SetAlignment(taRightJustify);

        TxtBitOperand[row]->OnExit = [this, row](TComponent*) { RegisterRow(row); };
        TxtBitOperand[row]->OnKeyDown = [this, row](TComponent*, TKeyCode& key, TShiftState) {
            // Enter registers the row while the focus stays in the field; zeroing the key marks it
            // as handled.
            if (key == VK_RETURN) {
                RegisterRow(row);
                key = 0;
            }
        };
        // Enter also arrives as a character, separately from the key-down event, so it is dropped
        // here too.
        TxtBitOperand[row]->OnKeyPress = [](TComponent*, char& key) {
            if (key == '\r')
                key = 0;
        };
        // The handlers pass row + 1 because WriteBit and StepOperand count from 1 and subtract it
        // again.
        CmdSet[row]->OnClick = [this, row](TComponent*) { WriteBit(row + 1, 1); };
        CmdReset[row]->OnClick = [this, row](TComponent*) { WriteBit(row + 1, 0); };
        UpDown[row]->OnClickButton = [this, row](TComponent*, TUDBtnType button) {
            StepOperand(row + 1, button == btPrev);
        };
        fields.push_back(TxtBitOperand[row]);
    }
    SetRowFields(fields, kSetResetKeyString);
    CmdClose = CreateControl<TButton>(this, "CmdClose", 80, 152, 81, 25);
    CmdClose->SetCaption("&Close");
    CmdClose->OnClick = [this](TComponent*) { Close(); };
    CmdHelp = CreateControl<TButton>(this, "CmdHelp", 176, 152, 81, 25);
    CmdHelp->SetCaption("&Help");
    CmdHelp->OnClick = [this](TComponent*) { ShowHelp(); };
}

TSetReset::~TSetReset() = default;

void TSetReset::ShowForDevice(int port, unsigned char deviceNumber)
{
    // The device comes first, since registering the rows checks their texts against the PLC that
    // Plc() gives.
    SetDevice(port, deviceNumber);
    LoadRowTexts();
    RegisterAllRows();
    Show();
    FollowMonitoring();
}

void TSetReset::ClearShownValues()
{
    for (TLabel* value : LblBitOperandValue)
        value->SetCaption(std::string());
}

void TSetReset::SetCurrentValue(int row, int value)
{
    if (row >= 0 && row < kRows)
        LblBitOperandValue[row]->SetCaption(BitText(static_cast<uint32_t>(value)));
}

void TSetReset::SetCurrentValueRefused(int row)
{
    if (row >= 0 && row < kRows)
        LblBitOperandValue[row]->SetCaption(kRefusedRowText);
}

void TSetReset::RegisterAllRows()
{
    for (int row = 0; row < kRows; ++row)
        RegisterRow(row);
}

void TSetReset::RegisterRow(int row)
{
    if (row < 0 || row >= kRows)
        return;
    // The old registration and its state go before the new text is checked, so a rejected or empty
    // text leaves the row blank instead of showing the former operand's state.
    UnregisterRow(row);
    LblBitOperandValue[row]->SetCaption(std::string());
    const std::string text = TxtBitOperand[row]->Text();
    const COperand operand(text);
    CPlc* plc = Plc();
    // The null test must stay ahead of the call through plc.
    if (text.empty() || !operand.HasAllocationNumberForm() || !plc || !plc->IsAllocationNumberValid(text) ||
        !operand.IsBitOperand())
        return;
    RegisterOperand(row, text, muBit);
}

void TSetReset::WriteBit(int rowNumber, unsigned short value)
{
    const int row = rowNumber - 1;
    if (row < 0 || row >= kRows)
        return;
    const std::string text = TxtBitOperand[row]->Text();
    if (text.size() < 2)
        return;
    CPlc* plc = CommandPlc();
    if (!plc || !plc->IsAllocationNumberValid(text))
        return;
    const COperand operand(text);
    // The lambdas hold copies of the operand, value and text, so editing the field later cannot
    // change what is written or named in the failure text. Only a return of exactly 1 counts as
    // success.
    WriteOnLine(
        *plc, operand, [operand, value](CPlc& line) { return line.WriteOneBitOperand(operand, value) == 1; },
        [text](const CPlc& line) {
            return WriteFailureText(line, FormatText(LoadResString(sidSetResetFailed), text), text, BitText);
        });
}

void TSetReset::StepOperand(int rowNumber, bool down)
{
    const int row = rowNumber - 1;
    if (row < 0 || row >= kRows)
        return;
    const std::string text = TxtBitOperand[row]->Text();
    const auto moved = StepMonitorOperand(Plc(), text, down, false, TStepRule::SetReset);
    // The focus moves to the field even when the step yields no new operand.
    if (text.size() >= 2 && COperand(text).HasAllocationNumberForm())
        FocusControl(TxtBitOperand[row]);
    if (!moved)
        return;
    TxtBitOperand[row]->SetText(*moved);
    if (const auto position = SpinPositionOf(*moved))
        UpDown[row]->SetPosition(*position);
    // Changing the text from code does not leave the field, so the row is registered here
    // explicitly.
    RegisterRow(row);
}
