#pragma once
// One failure, one box. A family's program transfer that fails says why in a box of its own
// (ShowTransferFailure); the dialog that ran the transfer reports the failure too, with the reason
// the port counted. While the dialog's TTransferFailureReport lives on the thread that runs the
// transfer, the transfer's box is not shown but kept, and the dialog tells that text only when the
// port counted no reason of its own (a file that cannot be held in memory, say). Without a report
// (no dialog), the box shows.
//
// A transfer runs on the line's thread, where no window is touched: the other boxes it shows on
// its way (a code file that could not be written, an upload that succeeded) are kept by the report
// too, and shown in their order on the window thread once the transfer's outcome is back there.
#include <functional>
#include <string>
#include <vector>

// What a transfer left to tell, taken from its report to the window thread.
struct TTransferNotes {
    // The text of the first failure a transfer kept; empty when none did.
    std::string failure;
    // The other boxes, in the order the transfer showed them.
    std::vector<std::function<void()>> boxes;
    // Shows the boxes (on the window thread).
    void ShowBoxes() const;
};

// What a report does with a transfer's failure box: keeps its text for the dialog's own box, or
// keeps the box itself to be shown as the transfer would have shown it.
enum class TFailureKept { AsText, AsBox };

class TTransferFailureReport {
public:
    explicit TTransferFailureReport(TFailureKept kept = TFailureKept::AsText);
    ~TTransferFailureReport();
    TTransferFailureReport(const TTransferFailureReport&) = delete;
    TTransferFailureReport& operator=(const TTransferFailureReport&) = delete;

    const std::string& Text() const { return notes_.failure; }
    void Keep(const std::string& text);
    void KeepBox(std::function<void()> box);
    // What was kept, handed over; the report is empty afterwards.
    TTransferNotes Take();

    TFailureKept Kept() const { return kept_; }

private:
    TFailureKept kept_;
    TTransferFailureReport* previous_;
    TTransferNotes notes_;
};

// The failure box of a transfer (a message dialog, as ShowTextMessage shows it), or, while a
// report lives, its text kept for the report.
void ShowTransferFailure(int bitmapId, int captionId, int headingId, const std::string& text, int helpContext);
void ShowTransferFailure(int bitmapId, int captionId, int headingId, int textId, int helpContext);

// A box a transfer shows on its way that is not its failure: kept while a report lives, else shown
// (from the line's thread, posted to the window thread).
void ShowTransferBox(std::function<void()> box);
