#pragma once
// TPrintProgress: one print job as it goes. The sheets are drawn one at a time from the event
// loop (the form's timer), so the program's windows keep painting while it prints; the form says
// "Printing page N of M", and Cancel, Escape or its close box drop the job: nothing of it is
// printed, and a PDF file of that name stays as it was. A printer that fails on the way is
// reported, never taken for a printed job.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/form.h"

class TBitBtn;
class TCanvas;
class TLabel;
class TTimer;

// The sheets of one job in the order they go to the printer, each a page number, and how a page
// is drawn on the printer's canvas.
struct TPrintSheets {
    std::vector<int> pages;
    std::function<void(TCanvas& canvas, int page)> draw;
};

// The pages of a range as the sheets of `copies` copies: collated, whole sets one after the
// other (1 2 3 1 2 3); else each page's copies together (1 1 2 2 3 3).
std::vector<int> ArrangeCopies(const std::vector<int>& pages, int copies, bool collate);

enum class TPrintOutcome { Printed, Cancelled, Failed };

class TPrintProgress : public TForm {
public:
    explicit TPrintProgress(TComponent* owner);
    ~TPrintProgress() override;
    const char* ClassName() const override { return "TPrintProgress"; }

    // Prints the sheets on the program's printer and returns when the job is printed, cancelled
    // or has failed; a failure has been told to the user by then.
    TPrintOutcome Execute(TPrintSheets sheets);

    void TmrPrintTimer();

    TLabel* LblPage = nullptr;
    TBitBtn* CmdCancel = nullptr;
    TTimer* TmrPrint = nullptr;

private:
    enum class TStage { Pages, Finishing, Over };

    void ShowSheet();
    void End(TPrintOutcome outcome);
    void ReportFailure();

    TPrintSheets sheets_;
    std::size_t next_ = 0;
    TStage stage_ = TStage::Over;
    TPrintOutcome outcome_ = TPrintOutcome::Cancelled;
};

// Makes the progress form over `owner`, prints the sheets and frees the form.
TPrintOutcome RunPrintJob(TComponent* owner, TPrintSheets sheets);
