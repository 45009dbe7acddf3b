#include "dialogs/edit/function_147_dialog.h"

#include "elements/rung_element.h"
#include "foundation/resource_strings.h"
#include "platform/ui/std_controls.h"

namespace {
enum : uint16_t { ctFun147 = 1030, ctFun247 = 1031 };
enum : int { sidFunction147 = 1091, sidFunction247 = 1093, kFunctionHelp = 1001 };
} // namespace

TEditF147::TEditF147(TComponent* owner, CLadder* ladder) : TSingleInstructionDialog(owner, ladder)
{
    SetName("TEditF147");
    SetCaption("EditF147");
    SetClientSize(460, 172);
    MakeRowHeadings("Label1", "Label2", "Label3", "Tag Name Comment:", 12);
    Label1 = Find<TLabel>("Label1");
    Label2 = Find<TLabel>("Label2");
    Label3 = Find<TLabel>("Label3");
    const TOperandRow row =
        MakeRow({"TxtCoilTag", "TxtCoilAllocationNumber", "MemCoilComment", nullptr, nullptr}, 0, 12);
    TxtCoilTag = row.Tag;
    TxtCoilAllocationNumber = row.AllocationNumber;
    MemCoilComment = row.Comment;
    RadioGroup1 = CreateControl<TGroupBox>(this, "RadioGroup1", ColumnsRight(1) + 11, 4, 156, 125);
    RadioGroup1->SetCaption("Type:");
    TRadioButton** buttons[] = {&RdoType01, &RdoType02, &RdoType03, &RdoType04, &RdoType05};
    for (int i = 0; i < 5; ++i) {
        const std::string name = "RdoType0" + std::to_string(i + 1);
        TRadioButton* b = CreateControl<TRadioButton>(RadioGroup1, name, 12, 20 + 20 * i, 136, 17);
        b->SetCaption(name);
        b->SetVisible(false);
        b->OnClick = [this](TComponent*) { UpdateCaption(); };
        *buttons[i] = b;
    }
    MakeButtons(140, 460);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    // The handlers write the text they check into operand 0 themselves; nothing to copy first.
    // A comment typed while no tag is set has no tag to belong to (the shared handling already
    // ignores it).
    BindRow(Row(), 0, {});
    // A function number is a constant: it takes no tag.
    AcceptConstants(Row());
}

uint16_t TEditF147::GetCoilType() const
{
    return RdoType01->Checked() ? ctFun147 : ctFun247;
}

void TEditF147::UpdateCaption()
{
    SetCaption(LoadResString(GetCoilType() == ctFun147 ? sidFunction147 : sidFunction247));
    SetHelpContextNumber(kFunctionHelp);
}

void TEditF147::InitializeDialog(uint16_t coilType)
{
    (coilType == ctFun147 ? RdoType01 : RdoType02)->SetChecked(true);
    RdoType01->SetCaption(LoadResString(sidFunction147));
    RdoType02->SetCaption(LoadResString(sidFunction247));
    RdoType01->SetVisible(true);
    RdoType02->SetVisible(true);
    UpdateCaption();
    ShowRow(Row(), operand_);
}

int TEditF147::Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType)
{
    if (!element)
        return 2;
    Begin(symbols);
    SetHelpContextNumber(element->GetHelpId());
    const std::string operand = element->GetOperand(0);
    operand_ = operand == "???" ? std::string() : ShownOperand(operand);
    InitializeDialog(coilType);
    if (ShowModal() != mrOk)
        return 2;
    element->SetOperand(0, operand_);
    coilType = GetCoilType();
    return 1;
}

void TEditF147::CmdOKClick()
{
    if (!CheckRow(Row(), 0))
        return;
    // A function number or a constant operand names no memory: nothing to ask of it or to keep.
    const bool constant = IsConstantOperand(TxtCoilTag->Text());
    if (!constant && !InputCheckRow(Row()))
        return;
    operand_ = TxtCoilTag->Text();
    if (!constant)
        StoreTag(Row());
}
