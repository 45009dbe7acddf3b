// The monitor display of a ladder window: the operands of the visible rungs registered with the
// monitoring engine, the values it reads stored in the elements, and the PLC's state in the
// status bar.
#include <algorithm>

#include "editor/main_window.h"
#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "ladder/symbol_table.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "plc/monitor/monitor_cycle.h"
#include "plc/monitor/monitored_plc.h"
#include "plc/monitor_values.h"
#include "plc/operand.h"
#include "plc/plc.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"

namespace {

bool IsContact(int coilType) { return coilType == 1001 || coilType == 1002; }

bool IsTimerOrCounter(int coilType)
{
    return (coilType >= 1019 && coilType <= 1023) || coilType == 1033 || coilType == 1034;
}

// The values a timer read leaves in a timer or counter: current value, status, preset type,
// preset and the element's own type.
constexpr int kPresetValue = 3;
constexpr int kTimerValues = 5;

constexpr int kWordMonitor = 3;
constexpr int kDoubleWordMonitor = 11;

// A register of a double-word or long box holds the upper and lower half of one value: read as
// one double word, or the box would show half of it. (An indirect operand shows the register that
// holds the address, a word.)
int MonitorUnitOf(const CRungElement& element, int type, const std::string& allocation)
{
    const auto dataType = element.GetDataType();
    if (type != kWordMonitor || (dataType != CRungElement::dtDoubleWord && dataType != CRungElement::dtLong) ||
        allocation.empty() || allocation[0] == '#')
        return type;
    const unsigned char operandType = COperand(allocation).GetOperandType();
    return operandType == OperandType::DataRegister || operandType == OperandType::LinkWord ? kDoubleWordMonitor
                                                                                            : type;
}

} // namespace

void TMDIChild::BuildMonitorList()
{
    // What was read in this monitoring so far: an operand registered anew (monitoring started
    // again, or its rung scrolled into view) is drawn as not read until its value comes, not with
    // the value of an earlier read.
    const std::unique_ptr<CMonitorList> previous = std::move(monitorList_);
    if (!ladder_)
        return;
    IMainWindow* frame = MainWindow();
    IMonitorHost* host = frame ? frame->MonitorHost() : nullptr;
    if (!host)
        return;
    UnregisterMonitoredOperands(*host, mkLadderWindow, this, -1);
    // Only a window whose PLC monitoring reads registers its operands: values read from a PLC on
    // another port are never drawn as its own.
    CLadder& ladder = *ladder_;
    CPlc* plc = ladder.GetPlc();
    if (!plc || !IsMonitoring())
        return;
    TOnePlcMonitorHost own(*host, *plc);
    monitorList_ = std::make_unique<CMonitorList>();
    CSymbolTable* symbols = ladder.GetSymbolTable();
    const long top = static_cast<long>(VertScrollBar->Position()) * Fudge();
    const long bottom = top + ladder.GetLadderParameters()->GetClientSize().y;
    const int protectedRungs = ladder.GetPartProtectRung();
    long start = 0;
    const int count = ladder.GetItemsInContainer();
    for (int n = 0; n < count; ++n) {
        if (n < protectedRungs)
            continue;
        CRung& rung = *ladder.ItemAt(n);
        const long end = n + 1 < count ? ladder.ItemAt(n + 1)->GetStartPixel()
                                       : rung.GetStartPixel() + GetRungSizeInPixels(rung);
        const long rungStart = start;
        start = end;
        if (end < top)
            continue;
        if (bottom < rungStart)
            break;
        if (rung.IsRungCommented())
            continue;
        for (int i = 0; i < rung.GetItemsInContainer(); ++i) {
            CRungElement& element = *rung[i];
            for (int j = 0; j < element.nOperands(); ++j) {
                int type = element.GetMonitorType(j, symbols);
                if (type == 0)
                    continue;
                std::string text = plc->GetAllocationNumber(element.GetOperandToLookup(j), symbols);
                type = MonitorUnitOf(element, type, text);
                const CMonitorItem item{static_cast<uint16_t>(n), static_cast<uint16_t>(i), static_cast<uint8_t>(j)};
                monitorList_->push_back(item);
                if (!previous || std::find(previous->begin(), previous->end(), item) == previous->end())
                    MarkMonitorItemNotRead(static_cast<int>(monitorList_->size() - 1));
                if (type >= 7 && type <= 10)
                    text.clear();
                RegisterMonitoredOperand(own, mkLadderWindow, this, static_cast<unsigned char>(type),
                                         COperand(text), static_cast<int>(monitorList_->size() - 1));
            }
        }
    }
}

CRungElement* TMDIChild::MonitoredElement(int key, int& operandIndex) const
{
    if (!monitorList_ || !ladder_ || key < 0 || key >= static_cast<int>(monitorList_->size()))
        return nullptr;
    const CMonitorItem& item = (*monitorList_)[static_cast<std::size_t>(key)];
    CRung* rung = RungAt(item.rungIndex);
    if (!rung || item.elementIndex >= rung->GetItemsInContainer())
        return nullptr;
    operandIndex = item.operandIndex;
    return (*rung)[item.elementIndex];
}

void TMDIChild::SetMonitorItemValue(int key, int value)
{
    int operand = 0;
    CRungElement* element = MonitoredElement(key, operand);
    if (!element)
        return;
    // A timer's or counter's value 1 is its status from the timer read: the register that holds
    // its preset goes to the preset's place, or the box would show that number as its state.
    if (IsTimerOrCounter(element->GetCoilType()) && operand == 1)
        operand = kPresetValue;
    element->SetCurrentValue(operand, static_cast<uint32_t>(value));
}

void TMDIChild::SetMonitorItemValues(int key, unsigned currentValue, bool status, int value2, unsigned value3,
                                     int value4)
{
    int operand = 0;
    CRungElement* element = MonitoredElement(key, operand);
    if (!element)
        return;
    const int coilType = element->GetCoilType();
    if (IsContact(coilType)) {
        element->SetCurrentValue(operand, status ? 1u : 0u);
    } else if (IsTimerOrCounter(coilType)) {
        element->SetCurrentValue(0, currentValue);
        element->SetCurrentValue(1, status ? 1u : 0u);
        element->SetCurrentValue(2, static_cast<uint32_t>(value2));
        element->SetCurrentValue(3, value3);
        element->SetCurrentValue(4, static_cast<uint32_t>(value4));
    } else {
        element->SetCurrentValue(operand, currentValue);
    }
}

void TMDIChild::SetMonitorItemRefused(int key)
{
    int operand = 0;
    CRungElement* element = MonitoredElement(key, operand);
    if (!element)
        return;
    if (!IsTimerOrCounter(element->GetCoilType())) {
        element->SetCurrentValueRefused(operand);
        return;
    }
    // The timer read gives all five values of the element; its preset register only the preset.
    if (operand == 1) {
        element->SetCurrentValueRefused(kPresetValue);
        return;
    }
    for (int n = 0; n < kTimerValues; ++n)
        element->SetCurrentValueRefused(n);
}

void TMDIChild::MarkMonitorItemNotRead(int key)
{
    int operand = 0;
    CRungElement* element = MonitoredElement(key, operand);
    if (!element)
        return;
    if (!IsTimerOrCounter(element->GetCoilType())) {
        element->SetCurrentValueNotRead(operand);
        return;
    }
    // As a refusal: the timer read gives all five values of the element, its preset register the
    // preset only.
    if (operand == 1) {
        element->SetCurrentValueNotRead(kPresetValue);
        return;
    }
    for (int n = 0; n < kTimerValues; ++n)
        element->SetCurrentValueNotRead(n);
}

void TMDIChild::RefreshMonitorView()
{
    // The image is drawn only when the window system paints it (its canvas exists only then), so
    // new values are shown by asking for that paint; a paint that did not follow a scroll draws
    // the same rungs over the same place, and the paint itself rebuilds the list after one.
    InvalidateLadder();
}

void TMDIChild::UpdateMonitorStatusPanels()
{
    if (CPlc* plc = GetPlc(); plc && IsMonitoring())
        ShowMonitorStatus(*plc);
}

void TMDIChild::ShowMonitoredPlcState(CPlc& served)
{
    // Every window monitors, but only the PLC on its own port (and device, on a one-to-N line)
    // is the one its panels describe.
    CPlc* plc = GetPlc();
    IMainWindow* frame = MainWindow();
    if (!plc || !frame || !IsMonitoring())
        return;
    // The same PLC: its port, its model and, on a one-to-N line, its device.
    if (plc != &served && !IsSamePlc(TMonitoredPlc::Of(*plc), served, frame->GetPortNetwork(served.GetComPort())))
        return;
    ShowMonitorStatus(served);
}

void TMDIChild::ShowMonitorStatus(CPlc& plc)
{
    IMainWindow* frame = MainWindow();
    if (!ladder_ || !frame || !frame->IsPortMonitoring(plc.GetComPort()))
        return;
    // Remembered per window: each window's panels show what it was last told.
    if (CPlcNetwork* network = frame->GetPortNetwork(plc.GetComPort())) {
        const long errors = network->GetErrorCount(0);
        if (errors != shownStatus_.errorCount) {
            shownStatus_.errorCount = errors;
            SetComErrorCountPanel(static_cast<unsigned long>(errors));
        }
    }
    const MonitorValues* values = plc.GetMonitorValues();
    if (!values)
        return;
    const long run = values->runState, change = values->timerCounterChanged;
    const long error = values->errorWords.empty() ? values->errorWord : values->errorWords[0];
    if (run == shownStatus_.runState && change == shownStatus_.timCntChange && error == shownStatus_.errorStatus)
        return;
    shownStatus_.runState = run;
    shownStatus_.timCntChange = change;
    shownStatus_.errorStatus = error;
    SetRunStopPanel(static_cast<int>(run));
    SetTimCntChangePanel(change != 0);
    SetErrorStatusPanel(static_cast<unsigned short>(error));
}

void TMDIChild::ForgetMonitorStatus()
{
    shownStatus_ = {};
    for (int i = spComErrorCount; i <= spErrorStatus; ++i)
        SetPanelText(i, "");
}
