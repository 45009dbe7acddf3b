#pragma once
// The headless printer with the faults of a real one: offline, gone away mid-job, failing at the
// end, or finishing in the background; and the jobs it received, for the tests to look at.
#include "platform/graphics/printer.h"

class TFaultyPrinterBackend : public THeadlessPrinterBackend {
public:
    using THeadlessPrinterBackend::THeadlessPrinterBackend;

    // Finished, failed and aborted jobs, oldest first.
    const std::vector<TPrintedJob>& Jobs() const { return jobs_; }
    void ClearJobs() { jobs_.clear(); }

    // Makes the next BeginDoc fail, as a printer that is offline does.
    void SetFailNextJob(bool fail) { failNext_ = fail; }
    // Makes the printer fail when the next job turns to its page `page` (from 1), as a printer
    // that runs out of paper or goes away mid-job does; 0: never.
    void SetFailAtPage(int page) { failAtPage_ = page; }
    // Makes the next job's end fail (the pages written are lost).
    void SetFailAtEnd(bool fail) { failAtEnd_ = fail; }
    // The next job's end stays Pending for that many polls, as a printer that finishes in the
    // background does.
    void SetFinishPolls(int polls) { finishPolls_ = polls; }

    ICanvasDevice* BeginDoc(const TPrintJobSettings& job) override;
    bool NewPage() override;
    TPrintEnd EndDoc() override;
    TPrintEnd PollEnd() override;

private:
    TPrintEnd Finish();

    bool failNext_ = false;
    bool failAtEnd_ = false;
    int failAtPage_ = 0;
    int finishPolls_ = 0;
    int pollsLeft_ = 0;
};
