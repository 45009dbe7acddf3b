#include "dialogs/edit/pulse_output_dialog.h"

#include "elements/rung_element.h"
#include "foundation/resource_strings.h"
#include "platform/ui/std_controls.h"

namespace {

enum : uint16_t { ctPulseOutput = 1082, ctPulseWidthModulation = 1083 };

struct TPulseCaption {
    uint16_t coilType;
    int caption;       // string numbers
    int helpContext;
    int group;
    int firstMode;     // the four mode labels follow in order
};

const TPulseCaption kPulseCaptions[] = {
    {ctPulseOutput, 1295, 1061, 1300, 1296},
    {ctPulseWidthModulation, 1302, 1062, 1307, 1303},
};

} // namespace

int PulseModeOf(const std::string& operand)
{
    if (operand.size() <= 4)
        return 1;
    const int mode = operand[4] - '0';
    return mode >= 1 && mode <= 4 ? mode : 1;
}

TNvtEdit09::TNvtEdit09(TComponent* owner, CLadder* ladder) : TSingleInstructionDialog(owner, ladder)
{
    SetName("TNvtEdit09");
    SetCaption("Edit Coil Dialog");
    SetClientSize(572, 172);
    MakeRowHeadings("Label1", "Label2", "Label4", "Tag Name Comment:", 28);
    Label1 = Find<TLabel>("Label1");
    Label2 = Find<TLabel>("Label2");
    Label4 = Find<TLabel>("Label4");
    MakeRowInto({"TxtS1Tag", "TxtS1AllocationNumber", "MemS1Comment", "LblS1", "S1"}, 0, 28,
                LblS1, TxtS1Tag, TxtS1AllocationNumber, MemS1Comment);

    GrpType = CreateControl<TGroupBox>(this, "GrpType", ColumnsRight(1) + 7, 8, 132, 77);
    GrpType->SetCaption("Type:");
    RdoType01 = CreateControl<TRadioButton>(GrpType, "RdoType01", 10, 22, 116, 17);
    RdoType01->SetCaption("Pulse Output");
    RdoType01->OnClick = [this](TComponent*) { UpdateCaption(); };
    RdoType02 = CreateControl<TRadioButton>(GrpType, "RdoType02", 10, 46, 116, 17);
    RdoType02->SetCaption("Pulse Modulation");
    RdoType02->OnClick = [this](TComponent*) { UpdateCaption(); };

    GrpSyuuki = CreateControl<TGroupBox>(this, "GrpSyuuki", ColumnsRight(1) + 143, 8, 136, 121);
    GrpSyuuki->SetCaption("Pulse Cycle Period");
    const char* modes[] = {"51.2 msec", "25.6 msec", "3.2 msec", "1.6 msec"};
    TRadioButton** buttons[] = {&RdoMode01, &RdoMode02, &RdoMode03, &RdoMode04};
    for (int i = 0; i < 4; ++i) {
        *buttons[i] = CreateControl<TRadioButton>(GrpSyuuki, "RdoMode0" + std::to_string(i + 1), 10, 22 + 24 * i,
                                                  120, 17);
        (*buttons[i])->SetCaption(modes[i]);
    }
    MakeButtons(140, 572);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    BindRow(Row(), 1, [this] { StoreControls(); });
}

uint16_t TNvtEdit09::GetCoilType() const
{
    return RdoType01->Checked() ? ctPulseOutput : ctPulseWidthModulation;
}

TRadioButton* TNvtEdit09::ModeButton(int mode) const
{
    TRadioButton* const buttons[] = {RdoMode01, RdoMode02, RdoMode03, RdoMode04};
    return mode >= 1 && mode <= 4 ? buttons[mode - 1] : nullptr;
}

int TNvtEdit09::CheckedMode() const
{
    for (int mode = 1; mode <= 4; ++mode)
        if (ModeButton(mode)->Checked())
            return mode;
    return 1;
}

void TNvtEdit09::StoreControls()
{
    if (CRungElement* working = GetElement()) {
        working->SetOperand(0, "MODE" + std::to_string(CheckedMode()));
        working->SetOperand(1, TxtS1Tag->Text());
    }
}

void TNvtEdit09::UpdateCaption()
{
    const uint16_t code = GetCoilType();
    for (const TPulseCaption& row : kPulseCaptions) {
        if (row.coilType != code)
            continue;
        SetCaption(LoadResString(row.caption));
        SetHelpContextNumber(row.helpContext);
        GrpSyuuki->SetCaption(LoadResString(row.group));
        for (int mode = 1; mode <= 4; ++mode)
            ModeButton(mode)->SetCaption(LoadResString(row.firstMode + mode - 1));
    }
}

int TNvtEdit09::Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType)
{
    if (!element)
        return 2;
    Begin(symbols);
    SetHelpContextNumber(element->GetHelpId());
    mode_ = PulseModeOf(element->GetOperand(0));
    s1_ = ShownOperand(element->GetOperand(1));

    (coilType == ctPulseOutput ? RdoType01 : RdoType02)->SetChecked(true);
    ModeButton(mode_)->SetChecked(true);
    UpdateCaption();
    ShowRow(Row(), s1_);
    if (ShowModal() != mrOk)
        return 2;
    element->SetOperand(0, "MODE" + std::to_string(mode_));
    element->SetOperand(1, s1_);
    coilType = GetCoilType();
    return 1;
}

void TNvtEdit09::CmdOKClick()
{
    StoreControls();
    if (!CheckRow(Row(), 1, [this] { StoreControls(); }) || !InputCheckRow(Row()))
        return;
    mode_ = CheckedMode();
    s1_ = TxtS1Tag->Text();
    StoreTag(Row());
}
