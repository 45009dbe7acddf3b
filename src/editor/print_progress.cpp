// The progress form of a print job.
#include "editor/print_progress.h"

#include <algorithm>

#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/graphics/printer.h"
#include "platform/system/message_box.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"

namespace {

// Numbers of the texts in the string resources, read with LoadResString when they are needed.
constexpr int kStrPrintCaption = 10451;
constexpr int kStrPrintingPage = 10452;
constexpr int kStrPrintFailed = 10453;
constexpr int kStrNoAnswer = 10454;

} // namespace

// A copy count below 1 is taken as 1, and an empty page list gives no sheets. The result holds
// pages times copies entries, so 3 pages in 2 copies give 6.
std::vector<int> ArrangeCopies(const std::vector<int>& pages, int copies, bool collate)
{
    std::vector<int> sheets;
    copies = std::max(copies, 1);
    sheets.reserve(pages.size() * static_cast<std::size_t>(copies));
    if (collate) {
        for (int c = 0; c < copies; ++c)
            sheets.insert(sheets.end(), pages.begin(), pages.end());
    } else {
        for (int page : pages)
            sheets.insert(sheets.end(), static_cast<std::size_t>(copies), page);
    }
    return sheets;
}

TPrintProgress::TPrintProgress(TComponent* owner) : TForm(owner)
{
    SetName("PrintProgress");
    SetCaption(LoadResString(kStrPrintCaption));
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(296, 92);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    LblPage = CreateControl<TLabel>(this, "LblPage", 16, 16, 264, 17);
    LblPage->SetAlignment(taCenter);
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", 107, 52, 81, 25);
    CmdCancel->SetKind(bkCancel);
    CmdCancel->SetCaption("Cancel");
    TmrPrint = CreateComponent<TTimer>("TmrPrint");
    // The timer stays off until Execute has opened the document; a tick before that would draw on
    // a printer without a job.
    TmrPrint->SetEnabled(false);
    // A sheet per turn of the event loop: the windows paint and Cancel is seen between two.
    TmrPrint->SetInterval(1);
    TmrPrint->OnTimer = [this](TComponent*) { TmrPrintTimer(); };
}

TPrintProgress::~TPrintProgress() = default;

// Shows the sheet about to be drawn: next_ counts from 0, so 0 of 5 sheets reads as 1 and 5. The
// minimum keeps the number from passing the count.
void TPrintProgress::ShowSheet()
{
    const int count = static_cast<int>(sheets_.pages.size());
    LblPage->SetCaption(FormatText(LoadResString(kStrPrintingPage), std::min<int>(static_cast<int>(next_) + 1, count), count));
}

TPrintOutcome TPrintProgress::Execute(TPrintSheets sheets)
{
    sheets_ = std::move(sheets);
    next_ = 0;
    TPrinter& printer = Printer();
    // With no sheets or no way to draw them there is nothing to do, and this counts as printed
    // without a document being opened.
    if (sheets_.pages.empty() || !sheets_.draw)
        return TPrintOutcome::Printed;
    if (!printer.BeginDoc()) {
        ReportFailure();
        return TPrintOutcome::Failed;
    }
    stage_ = TStage::Pages;
    // Cancelled is the starting outcome; only End replaces it with another.
    outcome_ = TPrintOutcome::Cancelled;
    ShowSheet();
    TmrPrint->SetEnabled(true);
    // The whole job runs inside this call, driven by the timer. It returns when End sets a modal
    // result or when the user closes the form.
    ShowModal();
    TmrPrint->SetEnabled(false);
    // Closed before the job was over (Cancel, Escape, the close box, the program ending).
    if (stage_ != TStage::Over) {
        printer.Abort();
        stage_ = TStage::Over;
        outcome_ = TPrintOutcome::Cancelled;
    }
    // Reported only now, when the modal loop has ended, so the message stands over the owner and
    // not over the progress form.
    if (outcome_ == TPrintOutcome::Failed)
        ReportFailure();
    return outcome_;
}

// The single way for the timer to finish a job. The timer is stopped here so that no further tick
// touches a document that is already closed.
void TPrintProgress::End(TPrintOutcome outcome)
{
    stage_ = TStage::Over;
    outcome_ = outcome;
    TmrPrint->SetEnabled(false);
    SetModalResult(outcome == TPrintOutcome::Printed ? mrOk : mrAbort);
}

// One step of the job per tick. With two sheets, the first tick draws sheet 1, the second starts a
// new page, draws sheet 2 and finishes the document, and later ticks poll if the printer is still
// busy.
void TPrintProgress::TmrPrintTimer()
{
    TPrinter& printer = Printer();
    if (stage_ == TStage::Pages) {
        // The printer takes a few sheets ahead of its work and no more.
        if (!printer.ReadyForPage())
            return;
        // BeginDoc has already opened the first page, so a new one is started only from the second
        // sheet on.
        if (next_ > 0 && !printer.NewPage()) {
            End(TPrintOutcome::Failed);
            return;
        }
        sheets_.draw(*printer.Canvas(), sheets_.pages[next_]);
        ++next_;
        if (next_ < sheets_.pages.size()) {
            ShowSheet();
            return;
        }
        // The stage changes before the document is finished, so that a pending result leads the
        // next ticks to PollFinish and not to drawing past the last sheet.
        stage_ = TStage::Finishing;
        const TPrintEnd end = printer.FinishDoc();
        if (end != TPrintEnd::Pending)
            End(end == TPrintEnd::Done ? TPrintOutcome::Printed : TPrintOutcome::Failed);
        return;
    }
    if (stage_ == TStage::Finishing) {
        // All sheets have been handed over; the form stays open, and can still be cancelled, until
        // the printer says how the job ended.
        const TPrintEnd end = printer.PollFinish();
        if (end != TPrintEnd::Pending)
            End(end == TPrintEnd::Done ? TPrintOutcome::Printed : TPrintOutcome::Failed);
    }
}

// Gives the printer's own reason, or a general text when it has none. An owner that is not a form
// leaves the message without a parent window.
void TPrintProgress::ReportFailure()
{
    TPrinter& printer = Printer();
    std::string why = printer.LastError();
    if (why.empty())
        why = LoadResString(kStrNoAnswer);
    MessageBox(FormatText(LoadResString(kStrPrintFailed), printer.PrinterName(), why), LoadResString(kStrPrintCaption),
               mbOK, miError, Owner() ? dynamic_cast<TForm*>(Owner()) : nullptr);
}

TPrintOutcome RunPrintJob(TComponent* owner, TPrintSheets sheets)
{
    // The smart pointer frees the form on return, after Execute has left its modal loop.
    auto progress = MakeOwned<TPrintProgress>(owner);
    return progress->Execute(std::move(sheets));
}
