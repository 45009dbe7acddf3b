#pragma once
// The printer backend on QPrinter: the system's printers and a PDF printer that always exists,
// so printing works where no printer is installed.
#include "platform/graphics/printer.h"

#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPrinter;
class TQtCanvasDevice;

class TQtPrinterBackend : public IPrinterBackend {
public:
    // The name of the PDF printer in the list of printers.
    static constexpr const char* PdfPrinterName = "PDF File";
    static constexpr int PdfPixelsPerInch = 300;

    TQtPrinterBackend();
    ~TQtPrinterBackend() override;

    // Where the PDF printer writes the next job. Empty: PdfTarget's proposal.
    void SetPdfFileName(std::string path) { pdfFileName_ = std::move(path); }
    const std::string& PdfFileName() const { return pdfFileName_; }
    // The file the last PDF job was written to (empty when none was).
    const std::string& LastPdfFile() const { return lastPdfFile_; }
    bool IsPdf(int printerIndex) const;
    // The PDF file a job of this title goes to: the chosen file, else "<program>.pdf" (the
    // title's last part without its extension) in the home folder.
    std::string PdfTarget(const std::string& title) const;

    std::vector<std::string> PrinterNames() const override;
    int DefaultPrinterIndex() const override;
    TPrinterPageSetup PageSetup(int printerIndex) const override;
    ICanvasDevice* BeginDoc(const TPrintJobSettings& job) override;
    void NewPage() override;
    bool EndDoc() override;
    void Abort() override;

private:
    void Configure(QPrinter& printer, int printerIndex) const;
    void Finish();

    std::vector<std::string> systemPrinters_;
    std::string pdfFileName_;
    std::string lastPdfFile_;
    std::string currentFile_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<TQtCanvasDevice> device_;
};
