/*
 * Adds one-shot faults to the headless printer: each is armed beforehand and cleared as it takes
 * effect. A job goes from BeginDoc through NewPage to EndDoc, then PollEnd while its end is
 * pending. Both ending paths meet in Finish.
 */
#include "support/faulty_printer.h"

#include <utility>

ICanvasDevice* TFaultyPrinterBackend::BeginDoc(const TPrintJobSettings& job)
{
    // A call during a job or with an out-of-range printer index leaves the fault armed.
    if (failNext_ && !printing_ && !finishing_ && job.printerIndex >= 0 &&
        job.printerIndex < int(PrinterNames().size())) {
        failNext_ = false;
        error_ = "the printer is not ready";
        return nullptr;
    }
    return THeadlessPrinterBackend::BeginDoc(job);
}

bool TFaultyPrinterBackend::NewPage()
{
    if (!THeadlessPrinterBackend::NewPage())
        return false;
    // With 3 set, this fires once two pages are stored; EndDoc then answers Failed.
    if (failAtPage_ > 0 && int(current_.pages.size()) + 1 >= failAtPage_) {
        failAtPage_ = 0;
        error_ = "the printer stopped responding";
        current_.failed = true;
        device_->Clear();
        jobs_.push_back(std::move(current_));
        printing_ = false;
        return false;
    }
    return true;
}

TPrintEnd TFaultyPrinterBackend::EndDoc()
{
    if (!printing_)
        return TPrintEnd::Failed;
    current_.pages.push_back(device_->TakeOps());
    printing_ = false;
    finishing_ = true;
    pollsLeft_ = finishPolls_;
    finishPolls_ = 0;
    return pollsLeft_ > 0 ? TPrintEnd::Pending : Finish();
}

TPrintEnd TFaultyPrinterBackend::PollEnd()
{
    if (!finishing_)
        return TPrintEnd::Failed;
    // With 2 polls set, EndDoc and the first PollEnd answer Pending; the second finishes.
    if (pollsLeft_ > 0 && --pollsLeft_ > 0)
        return TPrintEnd::Pending;
    return Finish();
}

TPrintEnd TFaultyPrinterBackend::Finish()
{
    if (failAtEnd_) {
        failAtEnd_ = false;
        error_ = "the printer stopped responding";
        current_.failed = true;
    }
    return Complete();
}
