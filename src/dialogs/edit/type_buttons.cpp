#include "dialogs/edit/type_buttons.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "dialogs/edit/edit_operand_coil.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "foundation/resource_strings.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"

namespace {

// How the checked buttons answer the coil type.
enum class TChoice {
    Checked,        // the code of the checked button; the opening code when none is checked
    LastUntested,   // tested in order; the last listed button's code when none before is checked
    Fixed,          // the first button's code, whatever is checked
};

// Which button is checked when the dialog opens.
enum class TCheck {
    Opening,   // the button of the opening code
    Always,    // the first button, unconditionally
};

struct TButtonList {
    const char* list;
    TChoice choice;
    TCheck check;
};

// A list is a dialog's registered name, or a group of the timer dialog.
const TButtonList kLists[] = {
    {"timers", TChoice::Checked, TCheck::Opening},
    {"counters", TChoice::Checked, TCheck::Opening},
    {"shift registers", TChoice::Checked, TCheck::Opening},
    {"comparisons", TChoice::Checked, TCheck::Opening},
    {"DzEditBlockMoveDlg", TChoice::LastUntested, TCheck::Opening},
    {"DzEditHexToASCIIDlg", TChoice::LastUntested, TCheck::Opening},
    {"DzEditHexToBCDDlg", TChoice::LastUntested, TCheck::Opening},
    {"DzEditXtoYConvertDlg", TChoice::LastUntested, TCheck::Opening},
    {"DzEditAverageDlg", TChoice::Checked, TCheck::Opening},
    {"DzEditIntervalCompareDlg", TChoice::Fixed, TCheck::Opening},
    {"DzEditIncrementDlg", TChoice::LastUntested, TCheck::Opening},
    {"DzEditLabelJumpDlg", TChoice::LastUntested, TCheck::Opening},
    {"DzEditDecrementJumpNoneZeroDlg", TChoice::Checked, TCheck::Opening},
    {"DzEditIndirectBitMove", TChoice::LastUntested, TCheck::Opening},
    {"DzEditNDataSetDlg", TChoice::Checked, TCheck::Opening},
    {"DzEditPidDlg", TChoice::Checked, TCheck::Always},
    {"DzEditRootDlg", TChoice::Checked, TCheck::Opening},
    {"DzEditSumDlg", TChoice::Checked, TCheck::Opening},
    {"DzEditExchangeDlg", TChoice::Checked, TCheck::Opening},
    {"DzEditWeekCompareDlg", TChoice::Fixed, TCheck::Opening},
    {"DzEditWeekTimerDlg", TChoice::Fixed, TCheck::Opening},
    {"DzEditWeekTableDlg", TChoice::Checked, TCheck::Opening},
    {"TEditAlternateDlg", TChoice::Fixed, TCheck::Always},
    {"TEditTTIMDlg", TChoice::Fixed, TCheck::Always},
    {"DzEditDTIMDlg", TChoice::LastUntested, TCheck::Opening},
    {"TEditWordShiftDlg", TChoice::Fixed, TCheck::Always},
    {"TEditBCNTDlg", TChoice::Fixed, TCheck::Always},
    {"TEditBcdlsDlg", TChoice::Fixed, TCheck::Always},
    {"TEditZRNDlg", TChoice::Fixed, TCheck::Always},
};

// One Type button: its list, its place (1 = RdoType01), the instruction it chooses and what the
// PLC must offer for it to show (null: it always shows). Its caption is that instruction's long name.
struct TTypeButton {
    const char* list;
    int button;
    uint16_t coilType;
    bool TPlcFeatures::*shownIf;
};

constexpr bool TPlcFeatures::*kAll = nullptr;

const TTypeButton kButtons[] = {
    {"timers", 1, 1022, &TPlcFeatures::tmlTimer},         // TML
    {"timers", 2, 1019, kAll},                            // TIM
    {"timers", 3, 1020, &TPlcFeatures::tmhTmsTimers},     // TMH
    {"timers", 4, 1021, &TPlcFeatures::tmhTmsTimers},     // TMS
    {"counters", 1, 1023, kAll},                          // CNT
    {"counters", 2, 1033, kAll},                          // CDP
    {"counters", 3, 1034, kAll},                          // CUD
    {"shift registers", 1, 1024, kAll},                   // SFR
    {"shift registers", 2, 1025, kAll},                   // SFRN
    {"comparisons", 1, 1026, kAll},                       // CC=
    {"comparisons", 2, 1027, kAll},                       // CC>=
    {"comparisons", 3, 1094, &TPlcFeatures::timerCompares},// TC=
    {"comparisons", 4, 1095, &TPlcFeatures::timerCompares},// TC>=
    {"comparisons", 5, 1092, &TPlcFeatures::doubleWordTypeCompares},// DC=
    {"comparisons", 6, 1093, &TPlcFeatures::doubleWordTypeCompares},// DC>=
    {"DzEditBlockMoveDlg", 1, 1096, kAll},                // BMOV
    {"DzEditBlockMoveDlg", 2, 1098, &TPlcFeatures::nrsDtcbDtdv},// NRS
    {"DzEditHexToASCIIDlg", 1, 1113, kAll},               // HTOA
    {"DzEditHexToASCIIDlg", 2, 1114, kAll},               // ATOH
    {"DzEditHexToASCIIDlg", 3, 1115, kAll},               // BTOA
    {"DzEditHexToASCIIDlg", 4, 1116, kAll},               // ATOB
    {"DzEditHexToBCDDlg", 1, 1111, kAll},                 // HTOB
    {"DzEditHexToBCDDlg", 2, 1112, kAll},                 // BTOH
    {"DzEditHexToBCDDlg", 3, 1118, &TPlcFeatures::nrsDtcbDtdv},// DTCB
    {"DzEditHexToBCDDlg", 4, 1117, &TPlcFeatures::nrsDtcbDtdv},// DTDV
    {"DzEditXtoYConvertDlg", 1, 1135, kAll},              // CVXTY
    {"DzEditXtoYConvertDlg", 2, 1136, kAll},              // CVYTX
    {"DzEditAverageDlg", 1, 1137, kAll},                  // AVRG
    {"DzEditIntervalCompareDlg", 1, 1102, kAll},          // ICMP>=
    {"DzEditIncrementDlg", 1, 1103, kAll},                // INC
    {"DzEditIncrementDlg", 2, 1104, kAll},                // DEC
    {"DzEditIncrementDlg", 3, 1107, kAll},                // NEG
    {"DzEditLabelJumpDlg", 1, 1129, kAll},                // LJMP
    {"DzEditLabelJumpDlg", 2, 1130, kAll},                // LCAL
    {"DzEditDecrementJumpNoneZeroDlg", 1, 1131, kAll},    // DJNZ
    {"DzEditIndirectBitMove", 1, 1099, kAll},             // IBMV
    {"DzEditIndirectBitMove", 2, 1100, kAll},             // IBMVN
    {"DzEditNDataSetDlg", 1, 1097, kAll},                 // NSET
    {"DzEditPidDlg", 1, 1260, kAll},                      // PID
    {"DzEditRootDlg", 1, 1105, kAll},                     // ROOT
    {"DzEditSumDlg", 1, 1106, kAll},                      // SUM
    {"DzEditExchangeDlg", 1, 1101, kAll},                 // XCHG
    {"DzEditWeekCompareDlg", 1, 1119, kAll},              // WKCMP
    {"DzEditWeekTimerDlg", 1, 1267, kAll},                // WKTIM
    {"DzEditWeekTableDlg", 1, 1120, kAll},                // WKTBL
    {"TEditAlternateDlg", 1, 1278, kAll},                 // ALT
    {"TEditTTIMDlg", 1, 1285, kAll},                      // TTIM
    {"DzEditDTIMDlg", 1, 1282, kAll},                     // DTML
    {"DzEditDTIMDlg", 2, 1279, kAll},                     // DTIM
    {"DzEditDTIMDlg", 3, 1280, kAll},                     // DTMH
    {"DzEditDTIMDlg", 4, 1281, kAll},                     // DTMS
    {"TEditWordShiftDlg", 1, 1272, kAll},                 // WSFT
    {"TEditBCNTDlg", 1, 1277, kAll},                      // BCNT
    {"TEditBcdlsDlg", 1, 1286, kAll},                     // BCDLS
    {"TEditZRNDlg", 1, 1287, kAll},                       // ZRN
};

// An entry of a mode list: its text as shown (a string number, or the text itself).
struct TModeItem {
    int textId;
    const char* text;
};

struct TModeList {
    const char* list;
    int captionId;      // the group's caption; 0 keeps "Data Type:"
    bool storeIndex;    // operand 0 holds the entry's index as decimal text, else its text
    std::vector<TModeItem> items;
};

enum : int {
    sidSpecialDate = 9971,
    sidDisableTable = 9972,
    sidAdditionalDays = 9973,
    sidSkipDays = 9974,
    sidOutput = 9975,
};

const TModeList kModeLists[] = {
    {"DzEditSumDlg", 0, false, {{0, "ADD"}, {0, "XOR"}}},
    {"DzEditWeekCompareDlg", 0, false, {{0, "ON"}, {0, "OFF"}}},
    {"DzEditWeekTimerDlg", sidSpecialDate, true, {{sidDisableTable, ""}, {sidAdditionalDays, ""}, {sidSkipDays, ""}}},
    {"TEditZRNDlg", sidOutput, false, {{0, "1"}, {0, "2"}}},
};

const TButtonList* FindList(const char* list)
{
    for (const TButtonList& row : kLists)
        if (list && std::strcmp(row.list, list) == 0)
            return &row;
    return nullptr;
}

const TModeList* FindModeList(const char* list)
{
    for (const TModeList& row : kModeLists)
        if (list && std::strcmp(row.list, list) == 0)
            return &row;
    return nullptr;
}

std::vector<const TTypeButton*> ButtonsOf(const char* list)
{
    std::vector<const TTypeButton*> buttons;
    for (const TTypeButton& row : kButtons)
        if (list && std::strcmp(row.list, list) == 0)
            buttons.push_back(&row);
    return buttons;
}

TRadioButton* RadioButton(TEdit1OperandCoil& dialog, int button)
{
    TRadioButton* const buttons[] = {dialog.RdoType01, dialog.RdoType02, dialog.RdoType03, dialog.RdoType04,
                                     dialog.RdoType05, dialog.RdoType06, dialog.RdoType07};
    return button >= 1 && button <= 7 ? buttons[button - 1] : nullptr;
}

// The caption of a button: the long name of its instruction, as the element itself gives it.
std::string LongName(uint16_t coilType)
{
    std::unique_ptr<CRungElement> element = MakeRungElement(coilType, TWinPoint(0, 0));
    return element ? element->GetCoilDescription() : std::string();
}

std::string ItemText(const TModeItem& item)
{
    return item.textId ? LoadResString(item.textId) : std::string(item.text);
}

// Operand 0 of WKTIM read as the index of its entry; anything but a number the list holds
// answers the first entry, so the list never shows a selection it does not have.
int IndexFromText(const std::string& text, int count)
{
    int value = -1;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || rest != end || value < 0 || value >= count)
        return 0;
    return value;
}

} // namespace

void WidenTypeColumn(TEdit1OperandCoil& dialog, int extra)
{
    const int edge = dialog.GroupBox1->Left() + dialog.GroupBox1->Width();
    for (int i = 0; i < dialog.ControlCount(); ++i)
        if (TControl* control = dialog.Controls(i); control->Left() >= edge)
            control->SetLeft(control->Left() + extra);
    for (TControl* control : {static_cast<TControl*>(dialog.GroupBox1), static_cast<TControl*>(dialog.GrpDataType),
                              static_cast<TControl*>(dialog.CboDataTypeComboBox)})
        control->SetWidth(control->Width() + extra);
    for (int button = 1; button <= 7; ++button)
        if (TRadioButton* radio = RadioButton(dialog, button))
            radio->SetWidth(radio->Width() + extra);
    dialog.SetClientWidth(dialog.ClientWidth() + extra);
}

const char* TimerButtonList(uint16_t coilType)
{
    for (const char* list : {"timers", "counters", "shift registers", "comparisons"})
        for (const TTypeButton* button : ButtonsOf(list))
            if (button->coilType == coilType)
                return list;
    return nullptr;
}

void SetupTypeButtonList(TEdit1OperandCoil& dialog, const char* list)
{
    const TButtonList* rules = FindList(list);
    if (!rules)
        return;
    const CPlc* plc = dialog.Plc();
    const TPlcFeatures features = plc ? plc->Features() : TPlcFeatures();
    for (const TTypeButton* row : ButtonsOf(list)) {
        TRadioButton* button = RadioButton(dialog, row->button);
        if (!button)
            continue;
        const bool checked = rules->check == TCheck::Always ? row->button == 1 : row->coilType == dialog.StoredCoilType();
        if (checked)
            button->SetChecked(true);
        button->SetCaption(LongName(row->coilType));
        button->SetVisible(!row->shownIf || features.*row->shownIf);
    }
}

uint16_t CoilTypeOfTypeButtons(TEdit1OperandCoil& dialog, const char* list)
{
    const TButtonList* rules = FindList(list);
    const std::vector<const TTypeButton*> buttons = ButtonsOf(list);
    if (!rules || buttons.empty())
        return dialog.StoredCoilType();
    if (rules->choice == TChoice::Fixed)
        return buttons.front()->coilType;
    const std::size_t tested = rules->choice == TChoice::LastUntested ? buttons.size() - 1 : buttons.size();
    for (std::size_t i = 0; i < tested; ++i) {
        TRadioButton* button = RadioButton(dialog, buttons[i]->button);
        if (button && button->Checked())
            return buttons[i]->coilType;
    }
    return rules->choice == TChoice::LastUntested ? buttons.back()->coilType : dialog.StoredCoilType();
}

bool HasModeList(const char* list)
{
    return FindModeList(list) != nullptr;
}

void FillModeList(TEdit1OperandCoil& dialog, const char* list)
{
    const TModeList* mode = FindModeList(list);
    TComboBox* combo = dialog.CboDataTypeComboBox;
    combo->Items().Clear();
    if (!mode)
        return;
    for (const TModeItem& item : mode->items)
        combo->Items().Add(ItemText(item));
    CRungElement* element = dialog.GetElement();
    const std::string current = element ? element->GetOperand(0) : std::string();
    int selected = 0;
    if (mode->storeIndex) {
        selected = IndexFromText(current, combo->Items().Count());
    } else if (const int i = combo->Items().IndexOf(current); i >= 0) {
        selected = i;
    }
    combo->SetItemIndex(selected);
    if (mode->captionId)
        dialog.GrpDataType->SetCaption(LoadResString(mode->captionId));
    combo->SetVisible(true);
    dialog.GrpDataType->SetVisible(true);
    // The element holds what the list shows from the start: the OK checks that read operand 0
    // (one zero return per output) see the output the user sees, picked or not.
    StoreModeList(dialog, list);
}

void StoreModeList(TEdit1OperandCoil& dialog, const char* list)
{
    const TModeList* mode = FindModeList(list);
    CRungElement* element = dialog.GetElement();
    if (!mode || !element || mode->items.empty())
        return;
    const int i = dialog.CboDataTypeComboBox->ItemIndex();
    const int index = i >= 0 && i < int(mode->items.size()) ? i : 0;
    element->SetOperand(0, mode->storeIndex ? std::to_string(index) : ItemText(mode->items[std::size_t(index)]));
}
