#pragma once
// The printer backend on QPrinter: the system's printers and a PDF printer that always exists,
// so printing works where no printer is installed.
//
// The window's thread only records each page's drawing; a thread of the job's own paints the
// pages on the QPrinter as they come and finishes the job (a PDF file is written whole at its
// end, which takes a while for a long program), so the window keeps painting meanwhile. A PDF is
// written beside its target and put in place only once it is complete: a cancelled or failed
// job leaves an earlier file of that name as it was.
#include "platform/graphics/printer.h"

#include <memory>
#include <string>
#include <vector>

class QPrinter;
class TQtPrintJob;

class TQtPrinterBackend : public IPrinterBackend {
public:
    // The name of the PDF printer in the list of printers.
    static constexpr const char* PdfPrinterName = "PDF File";
    static constexpr int PdfPixelsPerInch = 300;
    // Pages recorded ahead of the printer at most.
    static constexpr int PagesAhead = 3;

    TQtPrinterBackend();
    ~TQtPrinterBackend() override;

    // Where the PDF printer writes the next job (the file chosen in the print dialog for it); the
    // job takes it, and a job after it goes to ProposedPdf's file unless another is chosen.
    void SetPdfFileName(std::string path) { pdfFileName_ = std::move(path); }
    const std::string& PdfFileName() const { return pdfFileName_; }
    bool IsPdf(int printerIndex) const;
    // The PDF file a job of this title goes to: the chosen file, else ProposedPdf's.
    std::string PdfTarget(const std::string& title) const;
    // The PDF file proposed for a job whose title is a program's path: "<program>.pdf" (the
    // title's last part without its extension) in the program's folder, or in the working folder
    // for a program never saved.
    static std::string ProposedPdf(const std::string& title);

    // A QPrinter set up for a printer of the list with that paper and orientation (the PDF
    // printer proposing ProposedPdf's file, never a file chosen for another program): what the
    // print dialog starts from.
    std::unique_ptr<QPrinter> MakePrinter(int printerIndex, const TPaperSize& paper, TPrinterOrientation orientation,
                                          const std::string& title) const;
    // The printer of the list a set-up QPrinter prints on; -1 for one not in the list.
    int IndexOf(const QPrinter& printer) const;
    // Takes a system printer installed since the list was made into it; its index. The PDF
    // printer stays last.
    int AddSystemPrinter(const std::string& name);
    // Keeps the QPrinter the print dialog set up: the next job on that printer prints with it,
    // with everything chosen there (the print system's own options included).
    void KeepChosenPrinter(std::unique_ptr<QPrinter> printer);
    // The paper a QPrinter is set up for.
    static TPaperSize PaperOf(const QPrinter& printer);

    std::vector<std::string> PrinterNames() const override;
    int DefaultPrinterIndex() const override;
    TPrinterPageSetup PageSetup(int printerIndex, const TPaperSize& paper,
                                TPrinterOrientation orientation) const override;
    bool MakesCopies(int printerIndex) const override;
    ICanvasDevice* BeginDoc(const TPrintJobSettings& job) override;
    bool ReadyForPage() const override;
    bool NewPage() override;
    TPrintEnd EndDoc() override;
    TPrintEnd PollEnd() override;
    void Abort() override;
    std::string LastError() const override { return error_; }

private:
    void Configure(QPrinter& printer, int printerIndex) const;
    void ReapDropped();
    TPrintEnd Ended(TPrintEnd end);

    std::vector<std::string> systemPrinters_;
    std::string pdfFileName_;
    std::string error_;
    std::unique_ptr<QPrinter> chosen_;
    struct TSetupEntry {
        int printerIndex;
        TPaperSize paper;
        TPrinterOrientation orientation;
        TPrinterPageSetup setup;
    };
    mutable std::vector<TSetupEntry> setups_;
    std::unique_ptr<TQtPrintJob> job_;
    // Aborted jobs whose thread still winds down (a PDF being finished cannot be stopped).
    std::vector<std::unique_ptr<TQtPrintJob>> dropped_;
};
