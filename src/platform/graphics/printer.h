#pragma once
// The printer: the printers available, one print job at a time, and a canvas for its pages.
// The printing itself happens in a backend: the headless one records every page's drawing
// operations; the Qt backend plugs in a real printer through the same interface.
//
// A job's pages are drawn one at a time by whoever prints; a backend may take them ahead of the
// printer and finish the job in the background (a PDF is written whole only at its end), so the
// window that prints keeps painting: ReadyForPage says whether the next page can be drawn now,
// FinishDoc may answer Pending and PollFinish tells when the job is done.
#include "platform/graphics/canvas.h"
#include "platform/graphics/recording_device.h"

#include <memory>
#include <string>
#include <vector>

enum TPrinterOrientation { poPortrait, poLandscape };

// A sheet size, portrait, in points (1/72 inch). Unset (0 by 0): the printer's own paper.
struct TPaperSize {
    std::string name;
    double width = 0;
    double height = 0;

    bool IsSet() const { return width > 0 && height > 0; }
    friend bool operator==(const TPaperSize&, const TPaperSize&) = default;
};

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
    bool collate = true;
    TPrinterOrientation orientation = poPortrait;
    TPaperSize paper;
};

// How the end of a job came out. Pending: the backend still finishes it in the background.
enum class TPrintEnd { Done, Failed, Pending };

class IPrinterBackend {
public:
    virtual ~IPrinterBackend() = default;

    virtual std::vector<std::string> PrinterNames() const = 0;
    // Index of the system's default printer; -1 when there is none.
    virtual int DefaultPrinterIndex() const = 0;
    // The page of a printer on that paper (unset: its own) in that orientation.
    virtual TPrinterPageSetup PageSetup(int printerIndex, const TPaperSize& paper,
                                        TPrinterOrientation orientation) const = 0;
    // True when the printer makes the copies of a job itself; otherwise whoever prints draws
    // every copy.
    virtual bool MakesCopies(int printerIndex) const = 0;

    // Starts a job; returns the device the pages are drawn on, or nullptr when the job could not
    // be started (LastError says why). The device stays valid until the job ends or is aborted.
    virtual ICanvasDevice* BeginDoc(const TPrintJobSettings& job) = 0;
    // Whether the next page can be drawn now; false while the printer is still busy with the
    // pages it took (drawing on would pile them up).
    virtual bool ReadyForPage() const { return true; }
    // Finishes the current page and starts the next one on the same device. False when the
    // printer failed: the job is lost and ended (LastError says why).
    virtual bool NewPage() = 0;
    // Finishes the job after its last page. Failed: the pages are lost (LastError says why);
    // Pending: PollEnd answers until the job is Done or Failed.
    virtual TPrintEnd EndDoc() = 0;
    virtual TPrintEnd PollEnd() { return TPrintEnd::Done; }
    // Drops the job, also while it is being finished: nothing of it is printed or kept.
    virtual void Abort() = 0;
    // Why the last job could not be started or finished, in words for the user.
    virtual std::string LastError() const { return {}; }
};

// One job as the headless printer received it.
struct TPrintedJob {
    std::string printer;
    std::string title;
    int copies = 1;
    bool collate = true;
    TPrinterOrientation orientation = poPortrait;
    TPaperSize paper;
    std::vector<TCanvasOps> pages;
    bool aborted = false;
    bool failed = false;
};

struct THeadlessPrinterInfo {
    std::string name;
    TPrinterPageSetup page;
    // Whether the printer makes the copies of a job itself, as a print system does.
    bool makesCopies = false;
};

// The printer without a print system: a list of printers with a default, and every job kept
// with its pages of drawing operations.
class THeadlessPrinterBackend : public IPrinterBackend {
public:
    // "Headless Printer": A4 at 300 pixels per inch, the default; and a letter-sized one.
    THeadlessPrinterBackend();
    THeadlessPrinterBackend(std::vector<THeadlessPrinterInfo> printers, int defaultIndex);

    // The device of the job in progress (nullptr when none).
    TRecordingDevice* CurrentDevice() { return printing_ ? device_.get() : nullptr; }

    std::vector<std::string> PrinterNames() const override;
    int DefaultPrinterIndex() const override { return defaultIndex_; }
    TPrinterPageSetup PageSetup(int printerIndex, const TPaperSize& paper,
                                TPrinterOrientation orientation) const override;
    bool MakesCopies(int printerIndex) const override;
    ICanvasDevice* BeginDoc(const TPrintJobSettings& job) override;
    bool NewPage() override;
    TPrintEnd EndDoc() override;
    TPrintEnd PollEnd() override;
    void Abort() override;
    std::string LastError() const override { return error_; }

protected:
    // Keeps the job that was finishing, failed or not.
    TPrintEnd Complete();

    // A printer of another kind (one that finishes in the background, or fails) is this one
    // with its own steps around these.
    std::unique_ptr<TRecordingDevice> device_;
    TPrintedJob current_;
    std::vector<TPrintedJob> jobs_;
    std::string error_;
    bool printing_ = false;
    bool finishing_ = false;

private:
    std::vector<THeadlessPrinterInfo> printers_;
    int defaultIndex_;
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
    IPrinterBackend& Backend();   // the tests' own

    std::vector<std::string> Printers() const { return backend_->PrinterNames(); }
    // The printer used; -1 selects the default. Ignored while printing and for an unknown index.
    int PrinterIndex() const;
    void SetPrinterIndex(int index);
    // The name of the printer used; empty without printers.
    std::string PrinterName() const;

    std::string Title() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }
    int Copies() const;   // the tests' own
    void SetCopies(int copies) { copies_ = copies < 1 ? 1 : copies; }
    // Collated copies come as whole sets (1 2 3, 1 2 3); otherwise each page's copies together
    // (1 1, 2 2, 3 3).
    bool Collate() const { return collate_; }
    void SetCollate(bool collate) { collate_ = collate; }
    // The copies whoever prints must draw: 1 where the printer makes them itself.
    int DrawnCopies() const;
    // The last page first: whoever prints draws the pages in reverse (no printer turns them).
    bool LastPageFirst() const { return lastPageFirst_; }
    void SetLastPageFirst(bool reverse) { lastPageFirst_ = reverse; }
    TPrinterOrientation Orientation() const { return orientation_; }
    void SetOrientation(TPrinterOrientation o);
    // The paper; unset: the printer's own. Ignored while printing.
    const TPaperSize& Paper() const { return paper_; }
    void SetPaper(const TPaperSize& paper);

    // The page of the chosen printer on its paper in its orientation; 0 without printers.
    int PageWidth() const;
    int PageHeight() const;
    int PixelsPerInch() const;

    // Starts a job. False when there is no printer, a job is already in progress or the
    // backend refused (LastError says why).
    bool BeginDoc();
    // Whether the next page of the job can be drawn now (see the top of this file).
    bool ReadyForPage() const;
    // Starts a new page. False when no job is in progress, or when the printer failed: the job is
    // then over and lost (LastError says why).
    bool NewPage();
    // Finishes the job: Done, Failed (LastError says why), or Pending while the backend finishes
    // it in the background; PollFinish then answers until Done or Failed. Failed as well when no
    // job was in progress.
    TPrintEnd FinishDoc();
    TPrintEnd PollFinish();
    bool Finishing() const;   // the tests' own
    // Finishes the job and waits for its end; true when it was printed.
    bool EndDoc();   // the tests' own
    // Drops the job in progress or being finished.
    void Abort();
    std::string LastError() const { return backend_->LastError(); }

    bool Printing() const;   // the tests' own
    bool Aborted() const;   // the tests' own
    // The page being drawn, from 1; 0 when not printing.
    int PageNumber() const;   // the tests' own

    // The canvas of the pages. Outside a job it draws nothing but measures text for the chosen
    // printer's resolution.
    TCanvas* Canvas() { return &canvas_; }

private:
    TPrinterPageSetup CurrentSetup() const;
    void ResetCanvas(ICanvasDevice* device);
    TPrintEnd Ended(TPrintEnd end);

    std::unique_ptr<IPrinterBackend> backend_;
    int printerIndex_ = -1;
    std::string title_;
    int copies_ = 1;
    bool collate_ = true;
    bool lastPageFirst_ = false;
    TPrinterOrientation orientation_ = poPortrait;
    TPaperSize paper_;
    bool printing_ = false;
    bool finishing_ = false;
    bool aborted_ = false;
    int pageNumber_ = 0;
    TCanvas canvas_;
};

// The program's printer (headless until a backend is plugged in).
TPrinter& Printer();
