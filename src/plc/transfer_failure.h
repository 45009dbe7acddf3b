#pragma once
// One failure, one box. A family's program transfer that fails says why in a box of its own
// (ShowTransferFailure); the dialog that ran the transfer reports the failure too, with the reason
// the port counted. While the dialog's TTransferFailureReport lives, the transfer's box is not
// shown but kept, and the dialog tells that text only when the port counted no reason of its own
// (a file that cannot be held in memory, say). Without a report (no dialog), the box shows.
#include <string>

class TTransferFailureReport {
public:
    TTransferFailureReport();
    ~TTransferFailureReport();
    TTransferFailureReport(const TTransferFailureReport&) = delete;
    TTransferFailureReport& operator=(const TTransferFailureReport&) = delete;

    // The text of the first failure a transfer kept; empty when none did.
    const std::string& Text() const { return text_; }
    void Keep(const std::string& text);

private:
    TTransferFailureReport* previous_;
    std::string text_;
};

// The failure box of a transfer (a message dialog, as ShowTextMessage shows it), or, while a
// report lives, its text kept for the report.
void ShowTransferFailure(int bitmapId, int captionId, int headingId, const std::string& text, int helpContext);
void ShowTransferFailure(int bitmapId, int captionId, int headingId, int textId, int helpContext);
