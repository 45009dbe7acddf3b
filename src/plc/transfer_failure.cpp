#include "plc/transfer_failure.h"

#include <utility>

#include "foundation/messages.h"
#include "foundation/resource_strings.h"
#include "plc/link/line_worker.h"

namespace {

// Each thread's own: a transfer on the line keeps its boxes in the report of the job that runs it.
thread_local TTransferFailureReport* g_report = nullptr;

// Shown where no report keeps it: at once on the thread that shows windows, posted from the line's.
void ShowNow(std::function<void()> box)
{
    if (IsLineThread())
        PostFromLine(std::move(box));
    else
        box();
}

} // namespace

void TTransferNotes::ShowBoxes() const
{
    for (const auto& box : boxes)
        box();
}

TTransferFailureReport::TTransferFailureReport(TFailureKept kept) : kept_(kept), previous_(g_report)
{
    g_report = this;
}

TTransferFailureReport::~TTransferFailureReport()
{
    g_report = previous_;
}

void TTransferFailureReport::Keep(const std::string& text)
{
    if (notes_.failure.empty())
        notes_.failure = text;
}

void TTransferFailureReport::KeepBox(std::function<void()> box)
{
    notes_.boxes.push_back(std::move(box));
}

TTransferNotes TTransferFailureReport::Take()
{
    TTransferNotes notes = std::move(notes_);
    notes_ = {};
    return notes;
}

void ShowTransferFailure(int bitmapId, int captionId, int headingId, const std::string& text, int helpContext)
{
    auto box = [=] { ShowTextMessage(bitmapId, captionId, headingId, text, helpContext); };
    if (g_report && g_report->Kept() == TFailureKept::AsText)
        g_report->Keep(text);
    else if (g_report)
        g_report->KeepBox(box);
    else
        ShowNow(box);
}

void ShowTransferFailure(int bitmapId, int captionId, int headingId, int textId, int helpContext)
{
    ShowTransferFailure(bitmapId, captionId, headingId, LoadResString(textId), helpContext);
}

void ShowTransferBox(std::function<void()> box)
{
    if (g_report) {
        g_report->KeepBox(std::move(box));
        return;
    }
    ShowNow(std::move(box));
}
