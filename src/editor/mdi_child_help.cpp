// Help on the element at the cursor, and the monitored bit under the cursor written to the PLC
// ("s" and "r", the monitor popup's Set and Reset).
#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "foundation/frame_status.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "editor/main_window.h"
#include "plc/link/line_plc.h"
#include "plc/link/line_worker.h"
#include "plc/main_window_services.h"
#include "plc/monitor/monitor_cycle.h"
#include "plc/operand.h"
#include "plc/plc.h"

namespace {

constexpr int kNoHelpText = 213, kHelpErrorCaption = 117;
constexpr int kWriteNotTakenText = 328;

} // namespace

void TMDIChild::ShowHelpOnElementAtCursor()
{
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    if (!rung) {
        ShowElementHelp(nullptr);
        return;
    }
    const TWinPoint cell = ladder_->GetCurrentInPos();
    const CRungElement* element = rung->FindElementCovering(cell);
    if (!element)
        element = rung->FindVerticalLineAt(cell);
    ShowElementHelp(element);
}

void TMDIChild::ShowElementHelp(const CRungElement* element)
{
    CPlc* plc = GetPlc();
    if (!plc)
        return;
    const std::string file = plc->HelpFileName();
    if (!element) {
        Application()->HelpContents(file);
        return;
    }
    if (plc->IsValidInstructionCode(element->GetCoilType())) {
        // The family's own context for the instruction: its help file is laid out by the family's
        // coil table, where a class shared by several families may answer another family's number.
        int context = plc->GetHelpId(element->GetCoilType());
        if (context <= 0)
            context = element->GetHelpId();
        // An instruction without a context of its own is looked up by its name; one with a
        // context opens at its own entry, which another instruction's context may share.
        if (context > 0)
            Application()->HelpOnInstruction(file, context, plc->CoilNameFromCoilId(element->GetCoilType()));
        else
            Application()->HelpSearch(file, element->GetCoilName());
        return;
    }
    MessageBox(LoadResString(kNoHelpText), LoadResString(kHelpErrorCaption), mbOK, miError, this);
}

bool TMDIChild::WriteMonitoredBit(unsigned short value)
{
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    const CRungElement* element = rung ? rung->FindElementCovering(ladder_->GetCurrentInPos()) : nullptr;
    CPlc* plc = GetPlc();
    if (!element || element->nOperands() == 0 || !plc)
        return false;
    std::string text = element->GetOperand(0);
    if (const CSymbolTable* symbols = ladder_->GetSymbolTable()) {
        const std::string allocation = symbols->GetAllocationNumber(text);
        if (!allocation.empty())
            text = allocation;
    }
    // The write and the read that brings it back go to the line as one job: no monitoring read
    // comes between them. The operand is the one at the cursor now, whatever the user does next.
    IMainWindow* frame = MainWindow();
    IMonitorHost* host = frame ? frame->MonitorHost() : nullptr;
    const COperand operand(text);
    std::shared_ptr<TReadBack> readBack = host ? PrepareReadBack(*host, *plc, operand) : nullptr;
    const std::shared_ptr<TLinePlc> line = TLinePlc::Of(*plc);
    struct TWritten {
        bool taken = false;
    };
    const TStillThere<TMDIChild> window(this);
    CPlc* shown = plc;
    RunOnLine<TWritten>(
        TLineJobKind::Command,
        [line, operand, value, readBack] {
            TWritten written;
            // A write the PLC did not take is said, not passed over; the link has counted its error.
            written.taken = (*line)->WriteOneBitOperand(operand, value) == 1;
            // The contact shows what the PLC holds once it has taken the write: read back at once,
            // not at the next tick (nor, where no window reads it back, a round of reads later).
            if (written.taken && readBack)
                ReadBackOnLine(*readBack, **line);
            return written;
        },
        [window, readBack, shown, operand, text](TWritten& written) {
            if (written.taken) {
                if (readBack)
                    ShowReadBack(*readBack);
                else if (window.Get() && window.Get()->GetPlc() == shown)
                    ReadWrittenOperandFirst(*shown, operand);
                return;
            }
            if (window.Get())
                SetFrameStatusText(FormatText(LoadResString(kWriteNotTakenText), text));
        });
    return true;
}
