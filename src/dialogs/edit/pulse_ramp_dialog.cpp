#include "dialogs/edit/pulse_ramp_dialog.h"

#include "elements/basic/instruction_limits.h"
#include "elements/basic/lumivex_range_rules.h"
#include "elements/rung_element.h"
#include "families/tesrin/tesrin.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/ui/std_controls.h"

namespace {
enum : uint16_t { ctPuls = 1268, ctPwm = 1269, ctRamp = 1270 };
enum : int { sidNotValidForPlc = 236 };
} // namespace

int PulseOutputItemOf(const std::string& operand)
{
    // Only this program writes the operand, always "1" or "2"; anything else is taken as the
    // first output rather than an item the group does not have.
    return operand == "2" ? 1 : 0;
}

TNvtEdit19::TNvtEdit19(TComponent* owner, CLadder* ladder) : TSingleInstructionDialog(owner, ladder)
{
    SetName("TNvtEdit19");
    SetCaption("Coil Edit Dialog");
    SetClientSize(684, 172);
    MakeRowHeadings("Label2", "Label3", "Label4", "Tag Comment:", 28);
    Label2 = Find<TLabel>("Label2");
    Label3 = Find<TLabel>("Label3");
    Label4 = Find<TLabel>("Label4");
    MakeRowInto({"TxtS1Tag", "TxtS1AllocationNumber", "MemS1Comment", "Label1", "S1"}, 0, 28,
                Label1, TxtS1Tag, TxtS1AllocationNumber, MemS1Comment);
    MakeRowInto({"TxtD1Tag", "TxtD1AllocationNumber", "MemD1Comment", "Label5", "D1"}, 1, 28,
                Label5, TxtD1Tag, TxtD1AllocationNumber, MemD1Comment);

    GroupBox1 = CreateControl<TGroupBox>(this, "GroupBox1", ColumnsRight(2) + 7, 8, 228, 89);
    GroupBox1->SetCaption("Type");
    const char* types[] = {"Pulse Output (PULS)", "Pulse Width Modulation (PWM)", "Ramp Control (RAMP)"};
    TRadioButton** buttons[] = {&RdoType01, &RdoType02, &RdoType03};
    for (int i = 0; i < 3; ++i) {
        *buttons[i] = CreateControl<TRadioButton>(GroupBox1, "RdoType0" + std::to_string(i + 1), 10, 20 + 22 * i,
                                                  212, 17);
        (*buttons[i])->SetCaption(types[i]);
        (*buttons[i])->OnClick = [this, i](TComponent*) { ChooseType(i < 2); };
    }
    RgpOutput = CreateControl<TRadioGroup>(this, "RgpOutput", ColumnsRight(2) + 7, 100, 228, 33);
    RgpOutput->SetCaption("Output");
    RgpOutput->SetColumns(2);
    RgpOutput->Items().Add("1 (Q0000)");
    RgpOutput->Items().Add("2 (Q0001)");
    RgpOutput->SetItemIndex(0);
    RdoType01->SetChecked(true);
    MakeButtons(140, 684);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    BindRow(RowS1(), 1, [this] { StoreControls(); });
    BindRow(RowD1(), 2, [this] { StoreControls(); });
}

uint16_t TNvtEdit19::GetCoilType() const
{
    return RdoType01->Checked() ? ctPuls : RdoType02->Checked() ? ctPwm : ctRamp;
}

std::string TNvtEdit19::OutputText() const
{
    if (GetCoilType() == ctRamp)
        return std::string();
    return RgpOutput->ItemIndex() == 0 ? "1" : "2";
}

void TNvtEdit19::ChooseType(bool withOutput)
{
    RgpOutput->SetVisible(withOutput);
    UpdateCaption();
}

void TNvtEdit19::StoreControls()
{
    if (CRungElement* working = GetElement()) {
        working->SetOperand(0, OutputText());
        working->SetOperand(1, TxtS1Tag->Text());
        working->SetOperand(2, TxtD1Tag->Text());
    }
}

void TNvtEdit19::UpdateCaption()
{
    if (CRungElement* working = GetElement()) {
        SetCaption(working->GetCoilDescription());
        SetHelpContextNumber(working->GetHelpId());
    }
}

int TNvtEdit19::Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType)
{
    if (!element)
        return 2;
    Begin(symbols);
    SetHelpContextNumber(element->GetHelpId());
    s1_ = ShownOperand(element->GetOperand(1));
    d1_ = ShownOperand(element->GetOperand(2));

    (coilType == ctPuls ? RdoType01 : coilType == ctPwm ? RdoType02 : RdoType03)->SetChecked(true);
    RgpOutput->SetVisible(coilType != ctRamp);
    UpdateCaption();
    RgpOutput->SetItemIndex(PulseOutputItemOf(element->GetOperand(0)));
    ShowRow(RowS1(), s1_);
    ShowRow(RowD1(), d1_);
    if (ShowModal() != mrOk)
        return 2;
    element->SetOperand(0, OutputText());
    element->SetOperand(1, s1_);
    element->SetOperand(2, d1_);
    coilType = GetCoilType();
    return 1;
}

void TNvtEdit19::CmdOKClick()
{
    StoreControls();
    auto store = [this] { StoreControls(); };
    if (!CheckRow(RowS1(), 1, store) || !CheckRow(RowD1(), 2, store))
        return;
    if (!InputCheckRow(RowS1()) || !InputCheckRow(RowD1()))
        return;
    if (Lumivex() && !CheckLumivexRules())
        return;
    s1_ = TxtS1Tag->Text();
    d1_ = TxtD1Tag->Text();
    StoreTag(RowS1());
    StoreTag(RowD1());
}

// The model's blocks for S1 and D1, one instruction per output (RAMP: one in all), and a D1 that
// starts a group of ten bits.
bool TNvtEdit19::CheckLumivexRules()
{
    CTesrin* lumivex = Lumivex();
    const uint16_t code = GetCoilType();
    for (const TLumivexRangeRule& rule : GetLumivexRangeRules(code)) {
        TEdit* field = rule.row == 1 ? TxtS1AllocationNumber : TxtD1AllocationNumber;
        std::string error;
        if (!lumivex->OperandRangeCheck(field->Text(), rule.count, rule.unit, error)) {
            RefuseWith(error, field);
            return false;
        }
    }
    CRungElement* working = GetElement();
    TInstructionLimit limit;
    if (working && Ladder() && GetDialogInstructionLimit(*working, Plc(), limit)) {
        std::string message;
        if (!Ladder()->CheckInstructionNumber(working, limit.coilType, limit.operandFilter, limit.limit, message,
                                              true)) {
            RefuseWith(message, nullptr);
            return false;
        }
    }
    const std::string d1 = TxtD1AllocationNumber->Text();
    if (d1.empty() || d1.back() != '0') {
        RefuseWith(FormatText(LoadResString(sidNotValidForPlc), d1), TxtD1AllocationNumber);
        return false;
    }
    return true;
}
