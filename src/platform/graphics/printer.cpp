#include "platform/graphics/printer.h"

#include <utility>

THeadlessPrinterBackend::THeadlessPrinterBackend()
    : THeadlessPrinterBackend({{"Headless Printer", {2480, 3508, 300}}, {"Headless Printer (Letter)", {2550, 3300, 300}}}, 0)
{
}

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

TPrinterPageSetup THeadlessPrinterBackend::PageSetup(int printerIndex) const
{
    if (printerIndex < 0 || printerIndex >= int(printers_.size())) return {};
    return printers_[std::size_t(printerIndex)].page;
}

ICanvasDevice* THeadlessPrinterBackend::BeginDoc(const TPrintJobSettings& job)
{
    if (printing_ || job.printerIndex < 0 || job.printerIndex >= int(printers_.size())) return nullptr;
    if (failNext_) {
        failNext_ = false;
        return nullptr;
    }
    TPrinterPageSetup page = printers_[std::size_t(job.printerIndex)].page;
    int w = job.orientation == poLandscape ? page.pageHeight : page.pageWidth;
    int h = job.orientation == poLandscape ? page.pageWidth : page.pageHeight;
    device_ = std::make_unique<TRecordingDevice>(page.pixelsPerInch, TRect(0, 0, w, h));
    current_ = TPrintedJob();
    current_.printer = printers_[std::size_t(job.printerIndex)].name;
    current_.title = job.title;
    current_.copies = job.copies;
    current_.orientation = job.orientation;
    printing_ = true;
    return device_.get();
}

void THeadlessPrinterBackend::NewPage()
{
    if (printing_) current_.pages.push_back(device_->TakeOps());
}

bool THeadlessPrinterBackend::EndDoc()
{
    if (!printing_) return false;
    current_.pages.push_back(device_->TakeOps());
    jobs_.push_back(std::move(current_));
    printing_ = false;
    return true;
}

void THeadlessPrinterBackend::Abort()
{
    if (!printing_) return;
    current_.pages.clear();
    current_.aborted = true;
    device_->Clear();
    jobs_.push_back(std::move(current_));
    printing_ = false;
}

TPrinter::TPrinter(std::unique_ptr<IPrinterBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<THeadlessPrinterBackend>())
{
    ResetCanvas(nullptr);
}

TPrinter::~TPrinter()
{
    if (printing_) backend_->Abort();
}

void TPrinter::SetBackend(std::unique_ptr<IPrinterBackend> backend)
{
    if (printing_) Abort();
    backend_ = backend ? std::move(backend) : std::make_unique<THeadlessPrinterBackend>();
    printerIndex_ = -1;
    aborted_ = false;
    ResetCanvas(nullptr);
}

int TPrinter::PrinterIndex() const
{
    int count = int(backend_->PrinterNames().size());
    if (printerIndex_ >= 0 && printerIndex_ < count) return printerIndex_;
    int def = backend_->DefaultPrinterIndex();
    return def >= 0 && def < count ? def : (count > 0 ? 0 : -1);
}

void TPrinter::SetPrinterIndex(int index)
{
    if (printing_) return;
    if (index < -1 || index >= int(backend_->PrinterNames().size())) return;
    printerIndex_ = index;
    ResetCanvas(nullptr);
}

void TPrinter::SetOrientation(TPrinterOrientation o)
{
    if (!printing_) orientation_ = o;
}

TPrinterPageSetup TPrinter::CurrentSetup() const
{
    int index = PrinterIndex();
    if (index < 0) return {};
    TPrinterPageSetup page = backend_->PageSetup(index);
    if (orientation_ == poLandscape) std::swap(page.pageWidth, page.pageHeight);
    return page;
}

int TPrinter::PageWidth() const { return CurrentSetup().pageWidth; }
int TPrinter::PageHeight() const { return CurrentSetup().pageHeight; }

int TPrinter::PixelsPerInch() const
{
    int ppi = CurrentSetup().pixelsPerInch;
    return ppi > 0 ? ppi : TFont::ScreenPixelsPerInch;
}

// A fresh canvas for a job or for measuring: default tools, with the font measured at the
// printer's resolution, as text sizes set in points must come out in printer pixels.
void TPrinter::ResetCanvas(ICanvasDevice* device)
{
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
    if (printing_) return false;
    int index = PrinterIndex();
    if (index < 0) return false;
    TPrintJobSettings job;
    job.printerIndex = index;
    job.title = title_;
    job.copies = copies_;
    job.orientation = orientation_;
    ICanvasDevice* device = backend_->BeginDoc(job);
    if (!device) return false;
    printing_ = true;
    aborted_ = false;
    pageNumber_ = 1;
    ResetCanvas(device);
    return true;
}

bool TPrinter::NewPage()
{
    if (!printing_) return false;
    backend_->NewPage();
    ++pageNumber_;
    canvas_.MoveTo(0, 0);
    return true;
}

bool TPrinter::EndDoc()
{
    if (!printing_) return false;
    printing_ = false;
    bool ok = backend_->EndDoc();
    ResetCanvas(nullptr);
    return ok;
}

void TPrinter::Abort()
{
    if (!printing_) return;
    printing_ = false;
    aborted_ = true;
    backend_->Abort();
    ResetCanvas(nullptr);
}

TPrinter& Printer()
{
    static TPrinter printer;
    return printer;
}
