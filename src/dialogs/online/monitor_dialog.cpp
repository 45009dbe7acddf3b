// The direct monitor dialog.
#include "dialogs/online/monitor_dialog.h"

#include "foundation/resource_strings.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "plc/monitor/monitor_view.h"
#include "plc/operand.h"
#include "plc/plc.h"

namespace {
constexpr int kMonitorDialogHelpContext = 118;
constexpr int kMonitorDialogRowPitch = 28;
} // namespace

TMonitorDialog::TMonitorDialog(TComponent* owner, IMonitorDialogHost& host)
    : TMonitorDialogBase(owner, host, mkDirectMonitor, kMonitorDialogHelpContext)
{
    SetUniqueName("MonitorDialog");
    SetCaption("Direct Monitor Dialog");
    SetClientSize(370, 184);
    // Collected in row order, because the base class uses the index in this list as the row
    // number.
    std::vector<TCustomEdit*> fields;
    for (int row = 0; row < kRows; ++row) {
        const int y = 10 + row * kMonitorDialogRowPitch;
        const std::string n = std::to_string(row);
        TxtMonitorOperand[row] = CreateControl<TEdit>(this, "TxtMonitorOperand0" + n, 8, y, 97, 21);
        udDevice[row] = CreateControl<TUpDown>(this, "udDevice" + n, 105, y, 16, 21);
        udDevice[row]->SetMin(0);
        udDevice[row]->SetMax(32767);
        // The position starts in the middle of the range so that both arrows can move; the operand
        // is stepped from the button clicked, not from the position.
        udDevice[row]->SetPosition(16384);
        udDevice[row]->SetWrap(false);
        LblMonitorValue[row] = CreateControl<TStaticText>(this, "LblMonitorValue0" + n, 128, y, 137, 21);
        CboType[row] = CreateControl<TComboBox>(this, "CboType" + n, 272, y, 90, 21);
        CboType[row]->SetStyle(csDropDownList);
        TxtMonitorOperand[row]->OnChange = [this, row](TComponent*) { RegisterRow(row); };
        // Enter is swallowed here, so the edit does not handle it as a typed character.
        TxtMonitorOperand[row]->OnKeyPress = [](TComponent*, char& key) {
            if (key == '\r')
                key = 0;
        };
        CboType[row]->OnChange = [this, row](TComponent*) { RowTypeChanged(row); };
        udDevice[row]->OnClickButton = [this, row](TComponent*, TUDBtnType button) { StepOperand(row, button == btPrev); };
        fields.push_back(TxtMonitorOperand[row]);
    }
    // Needs the edits to exist already, since it limits the text length of each one.
    SetRowFields(fields, kDirectMonitorKeyString);
    CmdClose = CreateControl<TButton>(this, "CmdClose", 96, 152, 81, 25);
    CmdClose->SetCaption("&Close");
    CmdClose->OnClick = [this](TComponent*) { Close(); };
    CmdHelp = CreateControl<TButton>(this, "CmdHelp", 192, 152, 81, 25);
    CmdHelp->SetCaption("&Help");
    CmdHelp->OnClick = [this](TComponent*) { ShowHelp(); };
}

TMonitorDialog::~TMonitorDialog() = default;

void TMonitorDialog::ShowForDevice(int port, unsigned char deviceNumber)
{
    // The device comes first, because registering a row looks the PLC up by it. FollowMonitoring
    // comes last, to set the title and register wanted rows that the engine does not hold yet.
    SetDevice(port, deviceNumber);
    LoadRows();
    Show();
    FollowMonitoring();
}

void TMonitorDialog::LoadRows()
{
    // The lists are filled before the texts, so that a row registered for its text finds a display
    // type selected.
    for (int row = 0; row < kRows; ++row)
        FillList(row, TTypeList::Full, 0);
    LoadRowTexts();
}

void TMonitorDialog::FillList(int row, TTypeList list, int selection)
{
    TStrings& items = CboType[row]->Items();
    items.Clear();
    // The resource strings of the display types are numbered consecutively in the order of the
    // type values, so the type itself is the offset.
    for (int i = 0; i < TypeListSize(list); ++i)
        items.Add(LoadResString(kFirstDisplayTypeString + TypeListItem(list, i)));
    CboType[row]->SetItemIndex(selection);
}

TTypeList TMonitorDialog::ListOf(int row) const
{
    // The list in use is told by its length alone, 9 items against 5, so the full and the short
    // list must keep different lengths.
    return CboType[row]->Items().Count() == TypeListSize(TTypeList::Full) ? TTypeList::Full : TTypeList::Short;
}

bool TMonitorDialog::IsDoubleWordType(int row) const
{
    const std::string& text = TxtMonitorOperand[row]->Text();
    // The text is tested as well as the type: a row just changed to a timer, counter or bit may
    // still have the full list with a double type selected, and must count as one word.
    return IsDoubleDisplayType(TypeListItem(ListOf(row), CboType[row]->ItemIndex())) && !TakesShortTypeList(text);
}

void TMonitorDialog::SetValueText(int row, const std::string& text)
{
    LblMonitorValue[row]->SetCaption(text);
}

void TMonitorDialog::RowTypeChanged(int row)
{
    RegisterRow(row);
}

void TMonitorDialog::RegisterRow(int row)
{
    if (row < 0 || row >= kRows)
        return;
    // The row is dropped and emptied first, so that each early return below leaves it unmonitored
    // and blank rather than showing the previous operand's value.
    UnregisterRow(row);
    SetValueText(row, std::string());
    const std::string text = TxtMonitorOperand[row]->Text();
    if (text.empty())
        return;
    COperand operand(text);
    CPlc* plc = Plc();
    if (!plc || !plc->IsWordAccess(operand) || !operand.HasAllocationNumberForm())
        return;
    // Timers, counters and bits are shown one word at a time: they take the short list.
    const TTypeList from = ListOf(row);
    const TTypeList to = TakesShortTypeList(text) ? TTypeList::Short : TTypeList::Full;
    // The list is refilled only when its kind changes, and the selection is carried over by type,
    // since the same index means different types in the two lists.
    if (from != to)
        FillList(row, to, MapTypeSelection(from, to, CboType[row]->ItemIndex()));
    // Asked only after the list may have been swapped, because the answer depends on the list and
    // its selection. A double needs the following word to be in range too.
    const bool dbl = IsDoubleWordType(row);
    if (!plc->IsValidRange(&operand, dbl ? 2 : 1))
        return;
    RegisterOperand(row, text, MonitorUnit(plc, text, dbl, TUnitRule::DirectMonitor));
}

void TMonitorDialog::ClearShownValues()
{
    for (int row = 0; row < kRows; ++row)
        SetValueText(row, std::string());
}

void TMonitorDialog::SetCurrentValue(int row, int value)
{
    if (row < 0 || row >= kRows)
        return;
    // The type is read at each value, so a value is shown in the type selected now. The cast keeps
    // the bits: -1 becomes FFFFFFFFh, which an unsigned word type shows as 65535.
    const int type = TypeListItem(ListOf(row), CboType[row]->ItemIndex());
    SetValueText(row, FormatMonitorValue(type, static_cast<uint32_t>(value)));
}

void TMonitorDialog::SetCurrentValueRefused(int row)
{
    if (row >= 0 && row < kRows)
        SetValueText(row, kRefusedRowText);
}

void TMonitorDialog::StepOperand(int row, bool down)
{
    if (row < 0 || row >= kRows)
        return;
    const std::string text = TxtMonitorOperand[row]->Text();
    // No result means that the step is refused, and the text stays as it was.
    const auto moved = StepMonitorOperand(Plc(), text, down, IsDoubleWordType(row), TStepRule::DirectMonitor);
    if (moved)
        TxtMonitorOperand[row]->SetText(*moved);
    // Focus returns to the field even when the step was refused, as long as the text before the
    // step had the form of an operand.
    if (!text.empty() && COperand(text).HasAllocationNumberForm())
        FocusControl(TxtMonitorOperand[row]);
}
