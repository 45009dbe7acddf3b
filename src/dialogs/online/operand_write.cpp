// The point write dialog.
#include "dialogs/online/operand_write.h"

#include <cctype>

#include "dialogs/online/online_strings.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/system/message_box.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "plc/operand.h"
#include "plc/plc.h"

namespace {
constexpr int kOperandWriteHelpContext = 119;
constexpr int kOperandWriteRowPitch = 28;
enum : int {
    sidValueRange = 9590,
};

std::string UpperCase(std::string text)
{
    // std::toupper is undefined for negative values other than EOF, so a char above 127 goes
    // through unsigned char first.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
} // namespace

TOperandWrite::TOperandWrite(TComponent* owner, IMonitorDialogHost& host)
    : TMonitorDialogBase(owner, host, mkPointWrite, kOperandWriteHelpContext)
{
    SetUniqueName("OperandWrite");
    SetCaption("Point Write Dialog");
    SetClientSize(440, 184);
    std::vector<TCustomEdit*> fields;
    for (int row = 0; row < kRows; ++row) {
        const int y = 10 + row * kOperandWriteRowPitch;
        const std::string n = std::to_string(row + 1);
        TxtWordOperand[row] = CreateControl<TEdit>(this, "TxtWordOperand0" + n, 8, y, 97, 21);
        SpnUpDown[row] = CreateControl<TUpDown>(this, "SpnUpDown" + n, 105, y, 16, 21);
        SpnUpDown[row]->SetMin(0);
        SpnUpDown[row]->SetMax(32767);
        SpnUpDown[row]->SetPosition(1);
        LblWordValue[row] = CreateControl<TStaticText>(this, "LblWordValue0" + n, 128, y, 105, 21);
        LblWordValue[row]->SetAlignment(taRightJustify);
        TxtWordNewValue[row] = CreateControl<TEdit>(this, "TxtWordNewValue0" + n, 240, y, 97, 21);
        CboOpeType[row] = CreateControl<TComboBox>(this, "CboOpeType" + n, 344, y, 88, 21);
        CboOpeType[row]->SetStyle(csDropDownList);
        TxtWordNewValue[row]->SetMaxLength(static_cast<int>(kMaxOperandText));

        // Enter arrives twice, as a key down that does the work and then as a character. Clearing
        // the character keeps the edit box from handling it as well.
        const auto swallowEnter = [](TComponent*, char& key) {
            if (key == '\r')
                key = 0;
        };
        // The lambdas capture the row by value, since the loop variable is gone by the time they
        // run.
        TxtWordOperand[row]->OnExit = [this, row](TComponent*) { RegisterRow(row); };
        TxtWordOperand[row]->OnKeyDown = [this, row](TComponent*, TKeyCode& key, TShiftState) {
            if (key == VK_RETURN) {
                RegisterRow(row);
                key = 0;
            }
        };
        TxtWordOperand[row]->OnKeyPress = swallowEnter;
        TxtWordNewValue[row]->OnKeyDown = [this, row](TComponent*, TKeyCode& key, TShiftState) {
            if (key == VK_RETURN) {
                // The row is registered first: the value field shows what the PLC holds once it has
                // taken the value, read back for that row (no monitoring read comes between the
                // write and this read; a box refusing the value lets monitoring go on under it).
                RegisterRow(row);
                WriteNewValue(row + 1);
                key = 0;
            }
        };
        TxtWordNewValue[row]->OnKeyPress = swallowEnter;
        CboOpeType[row]->OnChange = [this, row](TComponent*) { TypeChanged(row + 1); };
        SpnUpDown[row]->OnClickButton = [this, row](TComponent*, TUDBtnType button) {
            // btPrev is the down arrow. The public row methods called from here count from 1,
            // RegisterRow from 0.
            StepOperand(row + 1, button == btPrev);
        };
        fields.push_back(TxtWordOperand[row]);
    }
    SetRowFields(fields, kOperandWriteKeyString);
    CmdCancel = CreateControl<TButton>(this, "CmdCancel", 128, 152, 81, 25);
    CmdCancel->SetCaption("&Close");
    CmdCancel->OnClick = [this](TComponent*) { Close(); };
    CmdHelp = CreateControl<TButton>(this, "CmdHelp", 232, 152, 81, 25);
    CmdHelp->SetCaption("&Help");
    CmdHelp->OnClick = [this](TComponent*) { ShowHelp(); };
}

TOperandWrite::~TOperandWrite() = default;

// The device is set first because loading the rows registers them, and RegisterRow gives up when
// Plc() answers null.
void TOperandWrite::ShowForDevice(int port, unsigned char deviceNumber)
{
    SetDevice(port, deviceNumber);
    LoadRows();
    Show();
    FollowMonitoring();
}

void TOperandWrite::LoadRows()
{
    // The type boxes are filled before any row is registered: RegisterRow reads the list and its
    // selection, and ListOf would take an empty box for the short list.
    for (int row = 0; row < kRows; ++row)
        FillList(row, TTypeList::WriteFull, 0);
    LoadRowTexts();
    RegisterAllRows();
}

void TOperandWrite::FillList(int row, TTypeList list, int selection)
{
    TStrings& items = CboOpeType[row]->Items();
    items.Clear();
    // The strings follow the full type order, so dtHexW (4) shows string 654 in whichever list it
    // stands. The selection is set last, once the items exist.
    for (int i = 0; i < TypeListSize(list); ++i)
        items.Add(LoadResString(kFirstDisplayTypeString + TypeListItem(list, i)));
    CboOpeType[row]->SetItemIndex(selection);
}

TTypeList TOperandWrite::ListOf(int row) const
{
    // The box itself is the record of which list it holds, told by its item count. This works as
    // long as the two write lists differ in length and FillList is what fills the box.
    return CboOpeType[row]->Items().Count() == TypeListSize(TTypeList::WriteFull) ? TTypeList::WriteFull
                                                                                    : TTypeList::WriteShort;
}

int TOperandWrite::GetRowType(int row) const
{
    const std::string& text = TxtWordOperand[row]->Text();
    const int index = CboOpeType[row]->ItemIndex();
    // Timers, counters and bits have no double words: their third item is "HEX (W)".
    if (index == 2 && COperand(text).HasAllocationNumberForm() && TakesShortTypeList(text))
        return dtHexW;
    return TypeListItem(ListOf(row), index);
}

bool TOperandWrite::IsDoubleWordType(int row) const
{
    const int type = GetRowType(row);
    return type == dtDecD || type == dtDecL || type == dtHexD;
}

void TOperandWrite::SetValueText(int row, const std::string& text)
{
    LblWordValue[row]->SetCaption(text);
}

void TOperandWrite::ClearShownValues()
{
    for (int row = 0; row < kRows; ++row)
        SetValueText(row, std::string());
}

void TOperandWrite::SetCurrentValue(int row, int value)
{
    // The cast keeps the bit pattern, so -1 is formatted from FFFFFFFF. The row's type at this
    // moment decides the format.
    if (row >= 0 && row < kRows)
        SetValueText(row, FormatMonitorValue(GetRowType(row), static_cast<uint32_t>(value)));
}

void TOperandWrite::SetCurrentValueRefused(int row)
{
    if (row >= 0 && row < kRows)
        SetValueText(row, kRefusedRowText);
}

void TOperandWrite::RegisterAllRows()
{
    for (int row = 0; row < kRows; ++row)
        RegisterRow(row);
}

// Drops the old registration and value before checking anything, so that each early return leaves
// the row blank and unregistered instead of showing the value of a former operand. A row that
// passes gets the type list fitting its operand and is registered with the unit for its type.
void TOperandWrite::RegisterRow(int row)
{
    if (row < 0 || row >= kRows)
        return;
    UnregisterRow(row);
    SetValueText(row, std::string());
    std::string text = TxtWordOperand[row]->Text();
    COperand operand(text);
    if (text.empty() || !operand.HasAllocationNumberForm())
        return;
    CPlc* plc = Plc();
    if (!plc || !plc->IsWordAccess(operand))
        return;
    // A double-word type also covers the following word, so both must lie in the PLC's range.
    if (!plc->IsValidRange(&operand, IsDoubleWordType(row) ? 2 : 1))
        return;
    // The capitals go into the registration; the field keeps the text as typed.
    if (operand.IsBitOperand())
        text = UpperCase(text);
    const TTypeList from = ListOf(row);
    const TTypeList to = TakesShortTypeList(text) ? TTypeList::WriteShort : TTypeList::WriteFull;
    // An unchanged list is left alone, which keeps the selection. Otherwise the old selection is
    // mapped to the matching item of the new list.
    if (from != to)
        FillList(row, to, MapTypeSelection(from, to, CboOpeType[row]->ItemIndex()));
    // The type is read again here, after a possible list change, so that the unit agrees with what
    // the box now shows.
    RegisterOperand(row, text, MonitorUnit(plc, text, IsDoubleWordType(row), TUnitRule::PointWrite));
}

void TOperandWrite::TypeChanged(int rowNumber)
{
    const int row = rowNumber - 1;
    if (row < 0 || row >= kRows || TxtWordOperand[row]->Text().empty())
        return;
    // The full list can still stand beside a timer, counter or bit operand that was not
    // registered. Choosing item 2 (dtDecD) there moves to item 4 (dtHexW), as such an operand has
    // no double word; RegisterRow then maps that choice to the short list.
    if (TakesShortTypeList(TxtWordOperand[row]->Text()) && ListOf(row) == TTypeList::WriteFull &&
        CboOpeType[row]->ItemIndex() == dtDecD)
        CboOpeType[row]->SetItemIndex(dtHexW);
    RegisterRow(row);
}

// Checks the operand, the PLC, the range and the typed value in turn before anything is sent. A
// value outside its type's range is the one refusal that shows a message; the others return false
// silently.
bool TOperandWrite::WriteNewValue(int rowNumber)
{
    const int row = rowNumber - 1;
    if (row < 0 || row >= kRows)
        return false;
    const std::string text = TxtWordOperand[row]->Text();
    const std::string value = TxtWordNewValue[row]->Text();
    COperand operand(text);
    // One character alone cannot hold both an operand letter and a number.
    if (text.size() < 2 || value.empty() || !operand.HasAllocationNumberForm())
        return false;
    CPlc* plc = CommandPlc();
    if (!plc)
        return false;
    const bool dbl = IsDoubleWordType(row);
    if (!plc->IsValidRange(&operand, dbl ? 2 : 1))
        return false;
    const int type = GetRowType(row);
    if (!CheckValue(type, value)) {
        // The field keeps what was typed, so that it can be corrected.
        MessageBox(FormatText(LoadResString(sidValueRange), value, TypedValueRange(type)),
                   LoadResString(sidErrorCaption), mbOK, miError, this);
        FocusControl(TxtWordNewValue[row]);
        return false;
    }
    // Found with the rule for writing, which is separate from the rule the row is registered with.
    const unsigned char unit = MonitorUnit(plc, text, dbl, TUnitRule::PointWriteValue);
    if (unit == muNone)
        return false;
    const COperand written(text);
    const uint32_t typed = ParseTypedValue(type, value);
    // Both callbacks own copies of what they use, so they depend neither on this call's locals nor
    // on later edits to the row. A WriteOperand result other than 1 counts as failure, and the
    // failure text shows the value held in the type chosen for this write.
    WriteOnLine(
        *plc, written, [written, unit, typed](CPlc& line) { return line.WriteOperand(unit, written, typed) == 1; },
        [text, type](const CPlc& line) {
            return WriteFailureText(line, FormatText(LoadResString(sidWriteFailed), text), text,
                                    [type](uint32_t held) { return FormatMonitorValue(type, held); });
        });
    return true;
}

void TOperandWrite::StepOperand(int rowNumber, bool down)
{
    const int row = rowNumber - 1;
    if (row < 0 || row >= kRows)
        return;
    const std::string text = TxtWordOperand[row]->Text();
    const auto moved = StepMonitorOperand(Plc(), text, down, IsDoubleWordType(row), TStepRule::PointWrite);
    // The focus moves to the operand even when the step is refused, provided the text has a usable
    // form.
    if (text.size() >= 2 && COperand(text).HasAllocationNumberForm())
        FocusControl(TxtWordOperand[row]);
    if (!moved)
        return;
    // The new text must be in the field before RegisterRow, which reads it from there.
    TxtWordOperand[row]->SetText(*moved);
    // Keeps the up/down control level with the text: D101 sets position 101. Without a plain
    // decimal number the position stays as it was.
    if (const auto position = SpinPositionOf(*moved))
        SpnUpDown[row]->SetPosition(*position);
    RegisterRow(row);
}
