#include "platform/qt/qt_printer.h"

#include "platform/qt/qt_canvas_device.h"
#include "platform/qt/qt_support.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

using namespace qtbackend;

TQtPrinterBackend::TQtPrinterBackend()
{
    EnsureApplication();
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        systemPrinters_.push_back(ToBytes(name));
}

TQtPrinterBackend::~TQtPrinterBackend()
{
    if (painter_)
        Abort();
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

TPrinterPageSetup TQtPrinterBackend::PageSetup(int printerIndex) const
{
    QPrinter printer(QPrinter::PrinterResolution);
    Configure(printer, printerIndex);
    printer.setPageOrientation(QPageLayout::Portrait);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    return TPrinterPageSetup{page.width(), page.height(), printer.resolution()};
}

std::string TQtPrinterBackend::PdfTarget(const std::string& title) const
{
    if (!pdfFileName_.empty())
        return pdfFileName_;
    // A title is often a document's path: only its last part names the file, and nothing in it
    // can lead the file elsewhere.
    std::string base = title;
    const auto slash = base.find_last_of("/\\");
    if (slash != std::string::npos)
        base = base.substr(slash + 1);
    for (char& c : base) {
        if (c == ':' || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    }
    // "plant.ldr" prints to "plant.pdf".
    const auto dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        base.erase(dot);
    if (base.empty() || base == "." || base == "..")
        base = "Varnolt";
    return ToBytes(QDir::home().filePath(FromBytes(base + ".pdf")));
}

ICanvasDevice* TQtPrinterBackend::BeginDoc(const TPrintJobSettings& job)
{
    if (painter_)
        return nullptr;
    printer_ = std::make_unique<QPrinter>(QPrinter::PrinterResolution);
    Configure(*printer_, job.printerIndex);
    currentFile_.clear();
    if (IsPdf(job.printerIndex)) {
        currentFile_ = PdfTarget(job.title);
        printer_->setOutputFileName(FromBytes(currentFile_));
    }
    printer_->setDocName(FromBytes(job.title));
    printer_->setCopyCount(job.copies);
    printer_->setPageOrientation(job.orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        painter_.reset();
        printer_.reset();
        currentFile_.clear();
        return nullptr;
    }
    const QRect page = printer_->pageLayout().paintRectPixels(printer_->resolution());
    device_ = std::make_unique<TQtCanvasDevice>(painter_.get(), QRect(0, 0, page.width(), page.height()),
                                                printer_->resolution(), TQtCanvasDevice::Palette::Paper);
    return device_.get();
}

void TQtPrinterBackend::NewPage()
{
    if (!painter_)
        return;
    printer_->newPage();
    device_->Reset(painter_.get(), QRect(0, 0, device_->Bounds().Width(), device_->Bounds().Height()));
}

void TQtPrinterBackend::Finish()
{
    device_.reset();
    painter_.reset();
    printer_.reset();
}

bool TQtPrinterBackend::EndDoc()
{
    if (!painter_)
        return false;
    const bool ok = painter_->end() && printer_->printerState() != QPrinter::Error;
    if (ok && !currentFile_.empty())
        lastPdfFile_ = currentFile_;
    Finish();
    return ok;
}

void TQtPrinterBackend::Abort()
{
    if (!painter_)
        return;
    printer_->abort();
    painter_->end();
    Finish();
    if (!currentFile_.empty())
        QFile::remove(FromBytes(currentFile_));
    currentFile_.clear();
}
