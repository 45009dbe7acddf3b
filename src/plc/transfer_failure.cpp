#include "plc/transfer_failure.h"

#include "foundation/messages.h"
#include "foundation/resource_strings.h"

namespace {

TTransferFailureReport* g_report = nullptr;

} // namespace

TTransferFailureReport::TTransferFailureReport() : previous_(g_report)
{
    g_report = this;
}

TTransferFailureReport::~TTransferFailureReport()
{
    g_report = previous_;
}

void TTransferFailureReport::Keep(const std::string& text)
{
    if (text_.empty())
        text_ = text;
}

void ShowTransferFailure(int bitmapId, int captionId, int headingId, const std::string& text, int helpContext)
{
    if (g_report) {
        g_report->Keep(text);
        return;
    }
    ShowTextMessage(bitmapId, captionId, headingId, text, helpContext);
}

void ShowTransferFailure(int bitmapId, int captionId, int headingId, int textId, int helpContext)
{
    ShowTransferFailure(bitmapId, captionId, headingId, LoadResString(textId), helpContext);
}
