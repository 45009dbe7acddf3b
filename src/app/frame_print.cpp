// The main window's Print and Print Preview commands for the active ladder window.
#include <algorithm>

#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "editor/print_preview.h"
#include "editor/print_progress.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/graphics/printer.h"
#include "platform/system/message_box.h"
#include "platform/ui/actions.h"
#include "platform/ui/dialogs.h"

namespace {

constexpr int kStrPrintCaption = 10451;
constexpr int kStrRangeBeyond = 10455;

TMDIChild* PrintableWindow(TMDIFrame& frame)
{
    auto* child = dynamic_cast<TMDIChild*>(frame.GetActiveLadderWindow());
    if (!child || !child->GetLadder())
        return nullptr;
    TPrinter& printer = Printer();
    if (printer.Printers().empty() || printer.PrinterIndex() < 0)
        return nullptr;
    return child;
}

// The tables live for one command unless a caller (the preview printing) made them already.
class TPrintTablesScope {
public:
    TPrintTablesScope(TMDIChild& child, int pages) : child_(child), made_(!child.PrintTables())
    {
        if (made_)
            child_.CreatePrintTables(pages);
    }
    ~TPrintTablesScope()
    {
        if (made_)
            child_.FreePrintTables();
    }
    TPrintTablesScope(const TPrintTablesScope&) = delete;
    TPrintTablesScope& operator=(const TPrintTablesScope&) = delete;

private:
    TMDIChild& child_;
    bool made_;
};

} // namespace

void TMDIFrame::BindPrintCommands()
{
    Find<TAction>("FilePrint")->OnExecute = [this](TComponent*) { FilePrintExecute(); };
    Find<TAction>("FilePrintPreview")->OnExecute = [this](TComponent*) { FilePrintPreviewExecute(); };
}

void TMDIFrame::FilePrintExecute()
{
    TMDIChild* child = PrintableWindow(*this);
    if (!child)
        return;
    // The page size comes from the printer without a job, so no blank sheet or empty file.
    TPrintTablesScope tables(*child, child->GetPrintPageCount());
    child->PrintLadder();
    const int pages = child->PrintPageCount();

    TPrinter& printer = Printer();
    // The title names the job, and the PDF file the dialog proposes.
    printer.SetTitle(child->GetLadder()->GetFilename());
    const int width = printer.PageWidth(), height = printer.PageHeight();
    TPrintDialog dialog(this);
    dialog.SetOptions(poPageNums);
    dialog.SetMinPage(1);
    dialog.SetMaxPage(pages);
    dialog.SetFromPage(1);
    dialog.SetToPage(pages);
    dialog.SetCopies(1);
    dialog.SetCollate(true);
    if (dialog.Execute()) {
        child->ClearSelection();
        // A printer, paper or orientation chosen in the dialog has a page of its own: the pages
        // are laid out again for it.
        if (printer.PageWidth() != width || printer.PageHeight() != height) {
            child->FreePrintTables();
            child->CreatePrintTables(child->GetPrintPageCount());
            child->PrintLadder();
        }
        std::vector<int> chosen = child->PrintRangePages(dialog.PrintRange(), dialog.FromPage(), dialog.ToPage());
        if (printer.LastPageFirst())
            std::reverse(chosen.begin(), chosen.end());
        if (chosen.empty()) {
            // Pages counted for the former page that the new one does not reach.
            MessageBox(FormatText(LoadResString(kStrRangeBeyond), dialog.FromPage(), dialog.ToPage(),
                                  child->PrintPageCount()),
                       LoadResString(kStrPrintCaption), mbOK, miWarning, this);
        } else {
            printer.SetCopies(dialog.Copies());
            printer.SetCollate(dialog.Collate());
            TPrintSheets sheets;
            sheets.pages = ArrangeCopies(chosen, printer.DrawnCopies(), printer.Collate());
            sheets.draw = [child](TCanvas&, int page) { child->PrintPageOnPrinter(page); };
            RunPrintJob(this, std::move(sheets));
            printer.SetCopies(1);
        }
    }
    child->InvalidateLadder();
}

void TMDIFrame::FilePrintPreviewExecute()
{
    TMDIChild* child = PrintableWindow(*this);
    if (!child)
        return;
    child->ClearSelection();
    TPrintTablesScope tables(*child, child->GetPrintPageCount());
    child->PrintLadder();

    // The preview covers the main window's client area.
    auto preview = MakeOwned<TPrintPreview>(this);
    preview->SetBounds(Left() + (Width() - ClientWidth()) / 2, Top() + Height() - ClientHeight() - 4, ClientWidth(),
                       ClientHeight());
    preview->SetShowHint(ShowHint());
    preview->SetPageCount(child->PrintPageCount());
    preview->Execute(*child);
    preview.reset();
    child->InvalidateLadder();
}
