#include "app/frame_download.h"

#include "app/ladder_window.h"
#include "app/mdi_frame.h"
#include "ladder/ladder.h"
#include "platform/ui/application.h"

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
    return ladder_.ConvertLadderToMnemonics(true);
}

IDownloadLadder* TFrameDownloadHost::GetActiveLadderWindow()
{
    // Made afresh on each question: the active window and its document may have changed.
    active_.reset();
    if (CLadder* ladder = frame_.GetActiveLadder()) {
        ILadderWindow* window = frame_.GetActiveLadderWindow();
        active_ = std::make_unique<TLadderDownload>(*ladder, window ? window->Form() : nullptr);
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
    if (!GetActiveLadder())
        return;
    TFrameDownloadHost host(*this);
    RunProgramDownload(this, host);
}
