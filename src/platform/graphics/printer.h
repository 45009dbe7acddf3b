#pragma once
// The printer: the printers available, one print job at a time, and a canvas for its pages.
// The printing itself happens in a backend: the headless one records every page's drawing
// operations; the Qt backend plugs in a real printer through the same interface.
#include "platform/graphics/canvas.h"
#include "platform/graphics/recording_device.h"

#include <memory>
#include <string>
#include <vector>

enum TPrinterOrientation { poPortrait, poLandscape };

// What a printer offers for a page: the printable area in device pixels and its resolution.
struct TPrinterPageSetup {
    int pageWidth = 0;
    int pageHeight = 0;
    int pixelsPerInch = 0;
};

struct TPrintJobSettings {
    int printerIndex = 0;
    std::string title;
    int copies = 1;
    TPrinterOrientation orientation = poPortrait;
};

class IPrinterBackend {
public:
    virtual ~IPrinterBackend() = default;

    virtual std::vector<std::string> PrinterNames() const = 0;
    // Index of the system's default printer; -1 when there is none.
    virtual int DefaultPrinterIndex() const = 0;
    // The page of a printer in portrait; the printer object turns it for landscape.
    virtual TPrinterPageSetup PageSetup(int printerIndex) const = 0;

    // Starts a job; returns the device the pages are drawn on, or nullptr when the job could not
    // be started. The device stays valid until EndDoc or Abort.
    virtual ICanvasDevice* BeginDoc(const TPrintJobSettings& job) = 0;
    // Finishes the current page and starts the next one on the same device.
    virtual void NewPage() = 0;
    // Finishes the job; false when it could not be completed (the pages are lost).
    virtual bool EndDoc() = 0;
    // Drops the job and everything printed in it.
    virtual void Abort() = 0;
};

// One job as the headless printer received it.
struct TPrintedJob {
    std::string printer;
    std::string title;
    int copies = 1;
    TPrinterOrientation orientation = poPortrait;
    std::vector<TCanvasOps> pages;
    bool aborted = false;
};

struct THeadlessPrinterInfo {
    std::string name;
    TPrinterPageSetup page;
};

// The printer without a print system: a list of printers with a default, and every job kept
// with its pages of drawing operations.
class THeadlessPrinterBackend : public IPrinterBackend {
public:
    // "Headless Printer": A4 at 300 pixels per inch, the default; and a letter-sized one.
    THeadlessPrinterBackend();
    THeadlessPrinterBackend(std::vector<THeadlessPrinterInfo> printers, int defaultIndex);

    // Finished and aborted jobs, oldest first.
    const std::vector<TPrintedJob>& Jobs() const { return jobs_; }
    void ClearJobs() { jobs_.clear(); }
    // The device of the job in progress (nullptr when none).
    TRecordingDevice* CurrentDevice() { return printing_ ? device_.get() : nullptr; }
    // Makes the next BeginDoc fail, as a printer that is offline does.
    void SetFailNextJob(bool fail) { failNext_ = fail; }

    std::vector<std::string> PrinterNames() const override;
    int DefaultPrinterIndex() const override { return defaultIndex_; }
    TPrinterPageSetup PageSetup(int printerIndex) const override;
    ICanvasDevice* BeginDoc(const TPrintJobSettings& job) override;
    void NewPage() override;
    bool EndDoc() override;
    void Abort() override;

private:
    std::vector<THeadlessPrinterInfo> printers_;
    int defaultIndex_;
    std::unique_ptr<TRecordingDevice> device_;
    TPrintedJob current_;
    std::vector<TPrintedJob> jobs_;
    bool printing_ = false;
    bool failNext_ = false;
};

class TPrinter {
public:
    explicit TPrinter(std::unique_ptr<IPrinterBackend> backend = nullptr);
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // Replaces the backend (the Qt backend plugs in here; tests put a fresh headless one). A job
    // in progress on the old backend is aborted first.
    void SetBackend(std::unique_ptr<IPrinterBackend> backend);
    IPrinterBackend& Backend() { return *backend_; }

    std::vector<std::string> Printers() const { return backend_->PrinterNames(); }
    // The printer used; -1 selects the default. Ignored while printing and for an unknown index.
    int PrinterIndex() const;
    void SetPrinterIndex(int index);

    std::string Title() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }
    int Copies() const { return copies_; }
    void SetCopies(int copies) { copies_ = copies < 1 ? 1 : copies; }
    TPrinterOrientation Orientation() const { return orientation_; }
    void SetOrientation(TPrinterOrientation o);

    // The page of the chosen printer in its orientation; 0 without printers.
    int PageWidth() const;
    int PageHeight() const;
    int PixelsPerInch() const;

    // Starts a job. False when there is no printer, a job is already in progress or the
    // backend refused.
    bool BeginDoc();
    // Starts a new page; false when no job is in progress.
    bool NewPage();
    // Finishes the job; false when none was in progress or the backend failed.
    bool EndDoc();
    // Drops the job in progress.
    void Abort();

    bool Printing() const { return printing_; }
    bool Aborted() const { return aborted_; }
    // The page being drawn, from 1; 0 when not printing.
    int PageNumber() const { return printing_ ? pageNumber_ : 0; }

    // The canvas of the pages. Outside a job it draws nothing but measures text for the chosen
    // printer's resolution.
    TCanvas* Canvas() { return &canvas_; }

private:
    TPrinterPageSetup CurrentSetup() const;
    void ResetCanvas(ICanvasDevice* device);

    std::unique_ptr<IPrinterBackend> backend_;
    int printerIndex_ = -1;
    std::string title_;
    int copies_ = 1;
    TPrinterOrientation orientation_ = poPortrait;
    bool printing_ = false;
    bool aborted_ = false;
    int pageNumber_ = 0;
    TCanvas canvas_;
};

// The program's printer (headless until a backend is plugged in).
TPrinter& Printer();
