/*
 * Runs one print job at a time through a backend, and supplies a backend that records pages
 * instead of printing them. The printer object turns its settings into a job, gets a device from
 * the backend and attaches it to its canvas, then passes page ends and the job's end on. Both
 * layers keep their own printing and finishing flags, which have to move in step: printing while
 * pages are drawn, finishing while the end is pending. The headless backend adds a job to its list
 * only when the job completes or is aborted.
 */
#include "platform/graphics/printer.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

THeadlessPrinterBackend::THeadlessPrinterBackend()
    : THeadlessPrinterBackend({{"Headless Printer", {2480, 3508, 300}}, {"Headless Printer (Letter)", {2550, 3300, 300}}}, 0)
{
}

// The default index is checked against the member, as the parameter has been moved from by then;
// this relies on printers_ being declared before defaultIndex_. With two printers an index of 5
// becomes 0, and with none it is -1.
THeadlessPrinterBackend::THeadlessPrinterBackend(std::vector<THeadlessPrinterInfo> printers, int defaultIndex)
    : printers_(std::move(printers)),
      defaultIndex_(printers_.empty() ? -1 : (defaultIndex >= 0 && defaultIndex < int(printers_.size()) ? defaultIndex : 0))
{
}

std::vector<std::string> THeadlessPrinterBackend::PrinterNames() const
{
    std::vector<std::string> names;
    for (const THeadlessPrinterInfo& p : printers_) names.push_back(p.name);
    return names;
}

TPrinterPageSetup THeadlessPrinterBackend::PageSetup(int printerIndex, const TPaperSize& paper,
                                                     TPrinterOrientation orientation) const
{
    if (printerIndex < 0 || printerIndex >= int(printers_.size())) return {};
    TPrinterPageSetup page = printers_[std::size_t(printerIndex)].page;
    // A paper of the user's choice: the whole sheet at the printer's resolution.
    if (paper.IsSet() && page.pixelsPerInch > 0) {
        // Points are 1/72 inch, so a sheet 612 points wide at 300 pixels per inch becomes 612 *
        // 300 / 72 = 2550 pixels.
        page.pageWidth = int(std::lround(paper.width * page.pixelsPerInch / 72.0));
        page.pageHeight = int(std::lround(paper.height * page.pixelsPerInch / 72.0));
    }
    // Swapped last, because both the printer's own page and a chosen paper are given in portrait:
    // 2480 by 3508 becomes 3508 by 2480.
    if (orientation == poLandscape) std::swap(page.pageWidth, page.pageHeight);
    return page;
}

bool THeadlessPrinterBackend::MakesCopies(int printerIndex) const
{
    return printerIndex >= 0 && printerIndex < int(printers_.size()) && printers_[std::size_t(printerIndex)].makesCopies;
}

ICanvasDevice* THeadlessPrinterBackend::BeginDoc(const TPrintJobSettings& job)
{
    // A job still finishing also blocks a new one, since current_ holds its pages until Complete
    // or Abort moves them to the list.
    if (printing_ || finishing_ || job.printerIndex < 0 || job.printerIndex >= int(printers_.size())) return nullptr;
    error_.clear();
    TPrinterPageSetup page = PageSetup(job.printerIndex, job.paper, job.orientation);
    device_ = std::make_unique<TRecordingDevice>(page.pixelsPerInch, TRect(0, 0, page.pageWidth, page.pageHeight));
    current_ = TPrintedJob();
    current_.printer = printers_[std::size_t(job.printerIndex)].name;
    current_.title = job.title;
    current_.copies = job.copies;
    current_.collate = job.collate;
    current_.orientation = job.orientation;
    current_.paper = job.paper;
    printing_ = true;
    return device_.get();
}

bool THeadlessPrinterBackend::NewPage()
{
    if (!printing_) return false;
    // Taking the operations empties the device, so the same device goes on to record the next
    // page.
    current_.pages.push_back(device_->TakeOps());
    return true;
}

TPrintEnd THeadlessPrinterBackend::EndDoc()
{
    if (!printing_) return TPrintEnd::Failed;
    // The last page has no NewPage after it and is stored here. A job that never called NewPage
    // therefore still has one page, possibly without operations.
    current_.pages.push_back(device_->TakeOps());
    printing_ = false;
    finishing_ = true;
    return Complete();
}

TPrintEnd THeadlessPrinterBackend::PollEnd()
{
    if (!finishing_) return TPrintEnd::Failed;
    return Complete();
}

// Moves the job to the list whether it failed or not. The failed flag is not set by this class
// itself; a derived backend can set it through current_ before calling this.
TPrintEnd THeadlessPrinterBackend::Complete()
{
    finishing_ = false;
    const bool failed = current_.failed;
    jobs_.push_back(std::move(current_));
    return failed ? TPrintEnd::Failed : TPrintEnd::Done;
}

void THeadlessPrinterBackend::Abort()
{
    if (!printing_ && !finishing_) return;
    // The pages are dropped, but the job itself is still listed, marked as aborted.
    current_.pages.clear();
    current_.aborted = true;
    device_->Clear();
    jobs_.push_back(std::move(current_));
    printing_ = false;
    finishing_ = false;
}

TPrinter::TPrinter(std::unique_ptr<IPrinterBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<THeadlessPrinterBackend>())
{
    // Needs backend_ in place, as the font's resolution is asked from it.
    ResetCanvas(nullptr);
}

TPrinter::~TPrinter()
{
    if (printing_ || finishing_) backend_->Abort();
}

void TPrinter::SetBackend(std::unique_ptr<IPrinterBackend> backend)
{
    // Must come before the replacement: the old backend has to hear of the abort, and the canvas
    // has to let go of that backend's device.
    Abort();
    backend_ = backend ? std::move(backend) : std::make_unique<THeadlessPrinterBackend>();
    printerIndex_ = -1;
    // Abort may just have set this; the new backend starts without it. The title is the one job
    // setting that is kept.
    aborted_ = false;
    paper_ = TPaperSize();
    copies_ = 1;
    collate_ = true;
    lastPageFirst_ = false;
    orientation_ = poPortrait;
    ResetCanvas(nullptr);
}

// Worked out anew on each call, since the list of printers can change. With 3 chosen, two printers
// left and a default of 1, the answer is 1; without a usable default it is 0, and without printers
// -1.
int TPrinter::PrinterIndex() const
{
    int count = int(backend_->PrinterNames().size());
    if (printerIndex_ >= 0 && printerIndex_ < count) return printerIndex_;
    int def = backend_->DefaultPrinterIndex();
    return def >= 0 && def < count ? def : (count > 0 ? 0 : -1);
}

void TPrinter::SetPrinterIndex(int index)
{
    if (printing_ || finishing_) return;
    if (index < -1 || index >= int(backend_->PrinterNames().size())) return;
    printerIndex_ = index;
    // Another printer may have another resolution, so the measuring font is set up again. Tools
    // set on the canvas before are lost.
    ResetCanvas(nullptr);
}

std::string TPrinter::PrinterName() const
{
    const int index = PrinterIndex();
    const std::vector<std::string> names = backend_->PrinterNames();
    return index >= 0 && index < int(names.size()) ? names[std::size_t(index)] : std::string();
}

int TPrinter::DrawnCopies() const
{
    const int index = PrinterIndex();
    return index >= 0 && backend_->MakesCopies(index) ? 1 : copies_;
}

void TPrinter::SetOrientation(TPrinterOrientation o)
{
    if (!printing_ && !finishing_) orientation_ = o;
}

void TPrinter::SetPaper(const TPaperSize& paper)
{
    if (printing_ || finishing_) return;
    paper_ = paper;
    ResetCanvas(nullptr);
}

TPrinterPageSetup TPrinter::CurrentSetup() const
{
    int index = PrinterIndex();
    if (index < 0) return {};
    return backend_->PageSetup(index, paper_, orientation_);
}

int TPrinter::PageWidth() const { return CurrentSetup().pageWidth; }
int TPrinter::PageHeight() const { return CurrentSetup().pageHeight; }

int TPrinter::PixelsPerInch() const
{
    int ppi = CurrentSetup().pixelsPerInch;
    // Without a printer, text can still be measured at the screen's resolution.
    return ppi > 0 ? ppi : TFont::ScreenPixelsPerInch;
}

// A fresh canvas for a job or for measuring: default tools, with the font measured at the
// printer's resolution, as text sizes set in points must come out in printer pixels.
void TPrinter::ResetCanvas(ICanvasDevice* device)
{
    // The old device is detached before the tools are reset and the new one attached only at the
    // end, so the reset happens with no device on the canvas.
    canvas_.SetDevice(nullptr);
    canvas_.ClearClipRect();
    canvas_.Pen = TPen();
    canvas_.Brush = TBrush();
    canvas_.Font = TFont();
    canvas_.Font.SetPixelsPerInch(PixelsPerInch());
    canvas_.Font.SetSize(TFont::DefaultSize);
    canvas_.MoveTo(0, 0);
    canvas_.SetDevice(device);
}

bool TPrinter::BeginDoc()
{
    if (printing_ || finishing_) return false;
    int index = PrinterIndex();
    if (index < 0) return false;
    TPrintJobSettings job;
    job.printerIndex = index;
    job.title = title_;
    job.copies = copies_;
    job.collate = collate_;
    job.orientation = orientation_;
    job.paper = paper_;
    ICanvasDevice* device = backend_->BeginDoc(job);
    if (!device) return false;
    // State changes only after the backend has accepted the job; a refusal leaves the canvas and
    // page number as they were.
    printing_ = true;
    aborted_ = false;
    pageNumber_ = 1;
    ResetCanvas(device);
    return true;
}

bool TPrinter::ReadyForPage() const
{
    return printing_ && backend_->ReadyForPage();
}

bool TPrinter::NewPage()
{
    if (!printing_) return false;
    if (!backend_->NewPage()) {
        // The printer gave up: the job is over and nothing of it is kept.
        printing_ = false;
        ResetCanvas(nullptr);
        return false;
    }
    ++pageNumber_;
    // Only the drawing position goes back to the origin. Pen, brush and font carry over from the
    // previous page.
    canvas_.MoveTo(0, 0);
    return true;
}

// Keeps finishing_ set just while the backend answers Pending. After Pending and then Done, a
// further PollFinish gives Failed, because nothing is finishing any more.
TPrintEnd TPrinter::Ended(TPrintEnd end)
{
    finishing_ = end == TPrintEnd::Pending;
    return end;
}

TPrintEnd TPrinter::FinishDoc()
{
    if (!printing_) return TPrintEnd::Failed;
    printing_ = false;
    // The canvas lets go of the device first, as the backend need not keep it valid once the job
    // has ended.
    ResetCanvas(nullptr);
    return Ended(backend_->EndDoc());
}

TPrintEnd TPrinter::PollFinish()
{
    if (!finishing_) return TPrintEnd::Failed;
    return Ended(backend_->PollEnd());
}

void TPrinter::Abort()
{
    if (!printing_ && !finishing_) return;
    printing_ = false;
    finishing_ = false;
    aborted_ = true;
    backend_->Abort();
    ResetCanvas(nullptr);
}

// Made on the first call and then shared by all callers.
TPrinter& Printer()
{
    static TPrinter printer;
    return printer;
}
