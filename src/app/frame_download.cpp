#include "app/frame_download.h"

#include "app/ladder_window.h"
#include "app/mdi_frame.h"
#include "ladder/ladder.h"
#include "foundation/resource_strings.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"

namespace {
constexpr int kConversionFailed = 502;
constexpr int kErrorCaption = 77;
} // namespace

CPlc* TLadderDownload::GetPlc()
{
    return ladder_.GetPlc();
}

std::string TLadderDownload::GetFilenameCode()
{
    return ladder_.GetFilenameCode();
}

long TLadderDownload::GetCodeFileSize()
{
    return ladder_.GetCodeFileSize();
}

long TLadderDownload::GetCodeFileSizeInByte()
{
    return ladder_.GetCodeFileSizeInByte();
}

CByteArray* TLadderDownload::GetFunctionAreaSettingsData()
{
    return ladder_.GetFunctionAreaSettingsData();
}

bool TLadderDownload::ConvertWithComments()
{
    // The window's conversion takes the continuation lines of a fixed right rail out and back
    // and keeps its error list and status line in step.
    if (convert_)
        return convert_(true, true);
    if (!ladder_.ConvertLadderToMnemonics(true))
        return false;
    ladder_.SetNeedsRecompiling(false);
    return true;
}

IDownloadLadder* TFrameDownloadHost::GetActiveLadderWindow()
{
    // Made afresh on each question: the active window and its document may have changed.
    active_.reset();
    if (CLadder* ladder = frame_.GetActiveLadder()) {
        ILadderWindow* window = frame_.GetActiveLadderWindow();
        TForm* form = window ? window->Form() : nullptr;
        active_ = std::make_unique<TLadderDownload>(*ladder, form, WindowConversionOf(window));
    }
    return active_.get();
}

bool TFrameDownloadHost::IsDialUpConnected()
{
    return frame_.IsDialUpConnected();
}

CPlcNetwork* TFrameDownloadHost::GetPortNetwork(int port)
{
    return frame_.GetPortNetwork(port);
}

void TFrameDownloadHost::RunCommunicationSettings()
{
    frame_.SetCommunicationSettingsExecute();
}

void TFrameDownloadHost::ShowHelp(const std::string& helpFile, int context)
{
    Application()->HelpFileContext(helpFile, context);
}

void TMDIFrame::OnlineFileDownloadExecute()
{
    CLadder* ladder = GetActiveLadder();
    if (!ladder || !ladder->GetPlc())
        return;
    ILadderWindow* window = GetActiveLadderWindow();
    // A program whose rungs show only part of what was read goes to the PLC as code converted
    // from them only when the user says so; unchanged, the code read is sent whole.
    if (DownloadConverts(*ladder) && window && !window->MayLeaveOutUnshownPart())
        return;
    if (!PrepareCodeFileForDownload(*ladder, WindowConversionOf(window))) {
        MessageBox(LoadResString(kConversionFailed), LoadResString(kErrorCaption), mbOK, miError, this);
        return;
    }
    TFrameDownloadHost host(*this);
    RunProgramDownload(window ? static_cast<TComponent*>(window->Form()) : this, host);
}

TWindowConversion WindowConversionOf(ILadderWindow* window)
{
    return window ? window->CodeConversion() : TWindowConversion{};
}

bool DownloadConverts(CLadder& ladder)
{
    // A code file that has gone missing is made again rather than reported by the transfer. Code
    // that carries comments is converted again without them: a download during run can only
    // follow a program sent without comments.
    return ladder.NeedsRecompiling() || FileSizeOf(FindFileIgnoringCase(ladder.GetFilenameCode())) < 0 ||
           ladder.IsDownloadedWithComment();
}

bool PrepareCodeFileForDownload(CLadder& ladder, const TWindowConversion& convert)
{
    if (!DownloadConverts(ladder)) {
        const std::int64_t bytes = FileSizeOf(FindFileIgnoringCase(ladder.GetFilenameCode()));
        ladder.SetCodeFileSize(static_cast<long>(bytes / 2));
        ladder.SetCodeFileSizeInByte(static_cast<long>(bytes));
        return true;
    }
    if (convert)
        return convert(true, false);
    if (!ladder.ConvertLadderToMnemonics(false))
        return false;
    ladder.SetNeedsRecompiling(false);
    return true;
}
