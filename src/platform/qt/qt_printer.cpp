#include "platform/qt/qt_printer.h"

#include "platform/graphics/picture.h"
#include "platform/qt/qt_canvas_device.h"
#include "platform/qt/qt_support.h"
#include "platform/system/file.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

using namespace qtbackend;

namespace {

using TPageOps = std::vector<std::function<void(ICanvasDevice&)>>;

// The device a page is drawn on in the window's thread: every operation is kept for the job's
// thread to paint, and text is measured as the printer measures it (its resolution), so that
// what is centred or fitted on the page stays so on paper.
class TQtPageRecorder : public ICanvasDevice {
public:
    TQtPageRecorder(int pixelsPerInch, const QRect& bounds)
        : surface_(1, 1, QImage::Format_RGB32), pixelsPerInch_(pixelsPerInch), bounds_(bounds)
    {
        const int dotsPerMeter = int(std::lround(pixelsPerInch / 0.0254));
        surface_.setDotsPerMeterX(dotsPerMeter);
        surface_.setDotsPerMeterY(dotsPerMeter);
        painter_.begin(&surface_);
        measure_ = std::make_unique<TQtCanvasDevice>(&painter_, bounds, pixelsPerInch, TQtCanvasDevice::Palette::Paper);
    }
    ~TQtPageRecorder() override
    {
        measure_.reset();
        painter_.end();
    }

    TPageOps TakePage() { return std::exchange(ops_, {}); }

    int PixelsPerInch() const override { return pixelsPerInch_; }
    TRect Bounds() const override
    {
        return TRect(bounds_.left(), bounds_.top(), bounds_.left() + bounds_.width(), bounds_.top() + bounds_.height());
    }
    TSize TextExtent(const TFont& font, std::string_view text) const override { return measure_->TextExtent(font, text); }

    void Line(const TPen& pen, TPoint from, TPoint to) override
    {
        ops_.push_back([=](ICanvasDevice& d) { d.Line(pen, from, to); });
    }
    void Polyline(const TPen& pen, const TPoint* points, int count) override
    {
        std::vector<TPoint> p(points, points + std::max(count, 0));
        ops_.push_back([=](ICanvasDevice& d) { d.Polyline(pen, p.data(), int(p.size())); });
    }
    void Polygon(const TPen& pen, const TBrush& brush, const TPoint* points, int count) override
    {
        std::vector<TPoint> p(points, points + std::max(count, 0));
        ops_.push_back([=](ICanvasDevice& d) { d.Polygon(pen, brush, p.data(), int(p.size())); });
    }
    void Rectangle(const TPen& pen, const TBrush& brush, const TRect& rect) override
    {
        ops_.push_back([=](ICanvasDevice& d) { d.Rectangle(pen, brush, rect); });
    }
    void Ellipse(const TPen& pen, const TBrush& brush, const TRect& rect) override
    {
        ops_.push_back([=](ICanvasDevice& d) { d.Ellipse(pen, brush, rect); });
    }
    void Arc(const TPen& pen, const TRect& rect, TPoint start, TPoint end) override
    {
        ops_.push_back([=](ICanvasDevice& d) { d.Arc(pen, rect, start, end); });
    }
    void FillRect(const TBrush& brush, const TRect& rect) override
    {
        ops_.push_back([=](ICanvasDevice& d) { d.FillRect(brush, rect); });
    }
    void FrameRect(const TBrush& brush, const TRect& rect) override
    {
        ops_.push_back([=](ICanvasDevice& d) { d.FrameRect(brush, rect); });
    }
    void Text(const TFont& font, const TBrush& brush, TPoint at, std::string_view text, const TRect* clip) override
    {
        // The face is looked up here once, so that the job's thread finds every name known.
        measure_->QtFont(font);
        std::string s(text);
        const bool clipped = clip != nullptr;
        const TRect c = clipped ? *clip : TRect();
        ops_.push_back([=](ICanvasDevice& d) { d.Text(font, brush, at, s, clipped ? &c : nullptr); });
    }
    void DrawPicture(TPoint at, const TPicture& picture, bool enabled) override
    {
        // A picture's bytes belong to the program's resources and stay.
        ops_.push_back([=](ICanvasDevice& d) { d.DrawPicture(at, picture, enabled); });
    }
    void SetClipRect(const TRect* rect) override
    {
        const bool clipped = rect != nullptr;
        const TRect r = clipped ? *rect : TRect();
        ops_.push_back([=](ICanvasDevice& d) { d.SetClipRect(clipped ? &r : nullptr); });
    }

private:
    QImage surface_;
    QPainter painter_;
    std::unique_ptr<TQtCanvasDevice> measure_;
    TPageOps ops_;
    int pixelsPerInch_;
    QRect bounds_;
};

} // namespace

// One job: its QPrinter, owned by the job's thread from start to end, which paints the pages it
// is handed and finishes the document. A PDF goes to a file beside its target, put in place on
// the window's thread once the job is seen complete and not cancelled.
class TQtPrintJob {
public:
    // `target` names the printer, or the PDF file for a job that writes one (`pdf`).
    TQtPrintJob(std::unique_ptr<QPrinter> printer, std::unique_ptr<TAtomicFile> pdf, std::string target)
        : printer_(std::move(printer)), pdf_(std::move(pdf)), target_(std::move(target))
    {
        resolution_ = printer_->resolution();
        const QRect page = printer_->pageLayout().paintRectPixels(resolution_);
        bounds_ = QRect(0, 0, page.width(), page.height());
        recorder_ = std::make_unique<TQtPageRecorder>(resolution_, bounds_);
    }
    ~TQtPrintJob()
    {
        Abort();
        if (thread_.joinable())
            thread_.join();
        recorder_.reset();
    }
    TQtPrintJob(const TQtPrintJob&) = delete;
    TQtPrintJob& operator=(const TQtPrintJob&) = delete;

    // Starts the job's thread and waits until the printer has taken the job or refused it.
    bool Start(std::string& error)
    {
        thread_ = std::thread([this] { Run(); });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return started_ || stopped_; });
        if (!started_)
            error = error_;
        return started_;
    }

    ICanvasDevice* Device() { return recorder_.get(); }

    bool ReadyForPage() const
    {
        std::lock_guard lock(mutex_);
        return stopped_ || int(queue_.size()) < TQtPrinterBackend::PagesAhead;
    }

    // Hands the page drawn to the job's thread. False when the printer failed meanwhile.
    bool Hand(bool last)
    {
        TPageOps page = recorder_->TakePage();
        std::lock_guard lock(mutex_);
        if (failed_ || stopped_)
            return false;
        queue_.push_back(std::move(page));
        ending_ = last;
        changed_.notify_all();
        return true;
    }

    // Pending while the thread paints and finishes; Done once a PDF is in place.
    TPrintEnd Poll(std::string& error)
    {
        {
            std::lock_guard lock(mutex_);
            if (!stopped_)
                return TPrintEnd::Pending;
            if (failed_) {
                error = error_;
                return TPrintEnd::Failed;
            }
        }
        if (pdf_ && !pdf_->Commit()) {
            error = pdf_->LastError();
            return TPrintEnd::Failed;
        }
        return TPrintEnd::Done;
    }

    bool Failed(std::string& error) const
    {
        std::lock_guard lock(mutex_);
        if (failed_)
            error = error_;
        return failed_;
    }

    // Asks the thread to drop the job; the temporary PDF goes with the job.
    void Abort()
    {
        std::lock_guard lock(mutex_);
        aborted_ = true;
        changed_.notify_all();
    }

    bool Stopped() const
    {
        std::lock_guard lock(mutex_);
        return stopped_;
    }

private:
    void Fail(std::string why)
    {
        std::lock_guard lock(mutex_);
        failed_ = true;
        error_ = std::move(why);
    }

    void Run()
    {
        QPainter painter;
        const bool began = painter.begin(printer_.get());
        {
            std::lock_guard lock(mutex_);
            if (began) {
                started_ = true;
            } else {
                failed_ = true;
                error_ = pdf_ ? "'" + target_ + "' cannot be written" : "the printer '" + target_ + "' cannot be started";
                stopped_ = true;
            }
            changed_.notify_all();
        }
        if (!began)
            return;
        TQtCanvasDevice device(&painter, bounds_, resolution_, TQtCanvasDevice::Palette::Paper);
        int painted = 0;
        bool completed = false;
        for (;;) {
            TPageOps page;
            bool end = false;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return aborted_ || !queue_.empty(); });
                if (aborted_)
                    break;
                page = std::move(queue_.front());
                queue_.pop_front();
                end = ending_ && queue_.empty();
                changed_.notify_all();
            }
            if (painted > 0 && !printer_->newPage()) {
                Fail("the printer stopped at page " + std::to_string(painted + 1));
                break;
            }
            device.Reset(&painter, bounds_);
            for (const auto& op : page)
                op(device);
            ++painted;
            if (end) {
                completed = true;
                break;
            }
        }
        if (completed) {
            if (!painter.end() || printer_->printerState() == QPrinter::Error)
                Fail(pdf_ ? "'" + target_ + "' could not be written completely"
                          : "the printer '" + target_ + "' did not take the job");
            else if (pdf_)
                SyncFile(pdf_->TemporaryPath());
        } else {
            // Cancelled, or the printer gave up: nothing of the job is printed or kept.
            printer_->abort();
            painter.end();
        }
        std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

    // What the PDF engine wrote reaches the disk here, not when the window puts the file in place.
    static void SyncFile(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<TAtomicFile> pdf_;
    std::string target_;
    int resolution_ = 0;
    QRect bounds_;
    std::unique_ptr<TQtPageRecorder> recorder_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<TPageOps> queue_;
    bool started_ = false, ending_ = false, aborted_ = false, failed_ = false, stopped_ = false;
    std::string error_;
};

namespace {

QPageSize ToPageSize(const TPaperSize& paper)
{
    return QPageSize(QSizeF(paper.width, paper.height), QPageSize::Point, FromBytes(paper.name), QPageSize::FuzzyMatch);
}

} // namespace

TQtPrinterBackend::TQtPrinterBackend()
{
    EnsureApplication();
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        systemPrinters_.push_back(ToBytes(name));
}

TQtPrinterBackend::~TQtPrinterBackend()
{
    job_.reset();
    dropped_.clear();
}

std::vector<std::string> TQtPrinterBackend::PrinterNames() const
{
    std::vector<std::string> names = systemPrinters_;
    names.emplace_back(PdfPrinterName);
    return names;
}

int TQtPrinterBackend::DefaultPrinterIndex() const
{
    const std::string def = ToBytes(QPrinterInfo::defaultPrinterName());
    for (std::size_t i = 0; i < systemPrinters_.size(); ++i) {
        if (systemPrinters_[i] == def)
            return int(i);
    }
    return systemPrinters_.empty() ? int(systemPrinters_.size()) : 0;
}

bool TQtPrinterBackend::IsPdf(int printerIndex) const
{
    return printerIndex < 0 || std::size_t(printerIndex) >= systemPrinters_.size();
}

int TQtPrinterBackend::IndexOf(const QPrinter& printer) const
{
    if (printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
        return int(systemPrinters_.size());
    const std::string name = ToBytes(printer.printerName());
    for (std::size_t i = 0; i < systemPrinters_.size(); ++i) {
        if (systemPrinters_[i] == name)
            return int(i);
    }
    return -1;
}

int TQtPrinterBackend::AddSystemPrinter(const std::string& name)
{
    systemPrinters_.push_back(name);
    setups_.clear();
    return int(systemPrinters_.size()) - 1;
}

TPaperSize TQtPrinterBackend::PaperOf(const QPrinter& printer)
{
    const QPageSize size = printer.pageLayout().pageSize();
    const QSizeF points = size.size(QPageSize::Point);
    return TPaperSize{ToBytes(size.name()), points.width(), points.height()};
}

void TQtPrinterBackend::Configure(QPrinter& printer, int printerIndex) const
{
    if (IsPdf(printerIndex)) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(PdfPixelsPerInch);
        printer.setPageSize(QPageSize(QPageSize::A4));
    } else {
        printer.setPrinterName(FromBytes(systemPrinters_[std::size_t(printerIndex)]));
    }
}

std::unique_ptr<QPrinter> TQtPrinterBackend::MakePrinter(int printerIndex, const TPaperSize& paper,
                                                         TPrinterOrientation orientation, const std::string& title) const
{
    auto printer = std::make_unique<QPrinter>(QPrinter::PrinterResolution);
    Configure(*printer, printerIndex);
    if (paper.IsSet())
        printer->setPageSize(ToPageSize(paper));
    printer->setPageOrientation(orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The PDF file is proposed under the program's name, not the dialog's own "print.pdf".
    const std::string target = ProposedPdf(title);
    printer->setDocName(QFileInfo(FromBytes(target)).completeBaseName());
    if (IsPdf(printerIndex))
        printer->setOutputFileName(FromBytes(target));
    return printer;
}

void TQtPrinterBackend::KeepChosenPrinter(std::unique_ptr<QPrinter> printer)
{
    chosen_ = std::move(printer);
    setups_.clear();
}

TPrinterPageSetup TQtPrinterBackend::PageSetup(int printerIndex, const TPaperSize& paper,
                                               TPrinterOrientation orientation) const
{
    // Asked for at every turn of a layout: a QPrinter is made once per printer, paper and
    // orientation.
    for (const TSetupEntry& e : setups_) {
        if (e.printerIndex == printerIndex && e.paper == paper && e.orientation == orientation)
            return e.setup;
    }
    // The page of the printer chosen in the print dialog is its own (its margins included).
    QPageLayout layout;
    int resolution = 0;
    if (chosen_ && IndexOf(*chosen_) == printerIndex) {
        layout = chosen_->pageLayout();
        resolution = chosen_->resolution();
    } else {
        QPrinter printer(QPrinter::PrinterResolution);
        Configure(printer, printerIndex);
        layout = printer.pageLayout();
        resolution = printer.resolution();
    }
    if (paper.IsSet())
        layout.setPageSize(ToPageSize(paper));
    // Margins go with the paper's edges as the printer turns it.
    layout.setOrientation(orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QRect page = layout.paintRectPixels(resolution);
    const TPrinterPageSetup setup{page.width(), page.height(), resolution};
    setups_.push_back({printerIndex, paper, orientation, setup});
    return setup;
}

bool TQtPrinterBackend::MakesCopies(int printerIndex) const
{
    if (IsPdf(printerIndex))
        return false;
    if (chosen_ && IndexOf(*chosen_) == printerIndex)
        return chosen_->supportsMultipleCopies();
    QPrinter printer(QPrinter::PrinterResolution);
    Configure(printer, printerIndex);
    return printer.supportsMultipleCopies();
}

std::string TQtPrinterBackend::PdfTarget(const std::string& title) const
{
    return pdfFileName_.empty() ? ProposedPdf(title) : pdfFileName_;
}

std::string TQtPrinterBackend::ProposedPdf(const std::string& title)
{
    // "/plant/plant.ldr" prints to "/plant/plant.pdf"; an untitled "ladder01.ldr" to the working
    // folder, where it would be saved.
    const auto slash = title.find_last_of('/');
    const QString folder = slash == std::string::npos ? QDir::currentPath()
                                                      : QDir::current().absoluteFilePath(FromBytes(title.substr(0, slash + 1)));
    // Only the title's last part names the file: nothing in it leads the file elsewhere.
    std::string base = title;
    const auto last = base.find_last_of("/\\");
    if (last != std::string::npos)
        base = base.substr(last + 1);
    for (char& c : base) {
        if (c == ':' || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    }
    const auto dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        base.erase(dot);
    if (base.empty() || base == "." || base == "..")
        base = "Varnolt";
    return ToBytes(QDir::cleanPath(QDir(folder).filePath(FromBytes(base + ".pdf"))));
}

void TQtPrinterBackend::ReapDropped()
{
    std::erase_if(dropped_, [](const std::unique_ptr<TQtPrintJob>& job) { return job->Stopped(); });
}

ICanvasDevice* TQtPrinterBackend::BeginDoc(const TPrintJobSettings& job)
{
    ReapDropped();
    if (job_)
        return nullptr;
    error_.clear();
    std::unique_ptr<QPrinter> printer;
    // The job takes the printer the dialog set up; the pages were laid out for its page, which
    // PageSetup goes on answering.
    if (chosen_ && IndexOf(*chosen_) == job.printerIndex)
        printer = std::move(chosen_);
    else
        printer = MakePrinter(job.printerIndex, job.paper, job.orientation, job.title);
    if (job.paper.IsSet())
        printer->setPageSize(ToPageSize(job.paper));
    printer->setPageOrientation(job.orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer->setDocName(FromBytes(job.title));
    // A printer that makes copies gets them with their order; elsewhere the pages drawn are the
    // copies, and the printer must not multiply them again.
    if (!IsPdf(job.printerIndex) && printer->supportsMultipleCopies()) {
        printer->setCopyCount(job.copies);
        printer->setCollateCopies(job.collate);
    } else {
        printer->setCopyCount(1);
    }
    // The file chosen in the print dialog is this job's; the next dialog proposes its own.
    const std::string pdfTarget = PdfTarget(job.title);
    pdfFileName_.clear();
    std::unique_ptr<TAtomicFile> pdf;
    if (IsPdf(job.printerIndex)) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        pdf = std::make_unique<TAtomicFile>(pdfTarget);
        if (!pdf->Open()) {
            error_ = pdf->LastError();
            return nullptr;
        }
        printer->setOutputFileName(FromBytes(pdf->TemporaryPath()));
    }
    const std::string target = pdf ? pdfTarget : systemPrinters_[std::size_t(job.printerIndex)];
    auto started = std::make_unique<TQtPrintJob>(std::move(printer), std::move(pdf), target);
    if (!started->Start(error_))
        return nullptr;
    job_ = std::move(started);
    return job_->Device();
}

bool TQtPrinterBackend::ReadyForPage() const
{
    return job_ && job_->ReadyForPage();
}

bool TQtPrinterBackend::NewPage()
{
    if (!job_)
        return false;
    if (!job_->Hand(false)) {
        job_->Failed(error_);
        job_.reset();
        return false;
    }
    return true;
}

TPrintEnd TQtPrinterBackend::Ended(TPrintEnd end)
{
    if (end == TPrintEnd::Pending)
        return end;
    job_.reset();
    return end;
}

TPrintEnd TQtPrinterBackend::EndDoc()
{
    if (!job_)
        return TPrintEnd::Failed;
    if (!job_->Hand(true)) {
        job_->Failed(error_);
        job_.reset();
        return TPrintEnd::Failed;
    }
    return Ended(job_->Poll(error_));
}

TPrintEnd TQtPrinterBackend::PollEnd()
{
    ReapDropped();
    if (!job_)
        return TPrintEnd::Failed;
    return Ended(job_->Poll(error_));
}

void TQtPrinterBackend::Abort()
{
    if (!job_)
        return;
    job_->Abort();
    dropped_.push_back(std::move(job_));
    ReapDropped();
}
