#include "app/frame_download.h"

#include <string>

#include "app/ladder_window.h"
#include "app/mdi_frame.h"
#include "ladder/ladder.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"

namespace {
constexpr int kConversionFailed = 502;
constexpr int kFrameDownloadErrorCaption = 77;
constexpr int kWarningCaption = 78;
constexpr int kCodeFileChanged = 9383;   // "%s changed on the disk since this window converted ..."
} // namespace

CPlc* TLadderDownload::GetPlc()
{
    return ladder_.GetPlc();
}

const CByteArray& TLadderDownload::GetCode()
{
    return ladder_.Code().bytes;
}

std::string TLadderDownload::GetFilenameCode()
{
    const std::string& path = ladder_.Code().path;
    return path.empty() ? ladder_.GetFilenameCode() : path;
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

TConversionOutcome TLadderDownload::ConvertWithComments()
{
    // The window's conversion takes the continuation lines of a fixed right rail out and back
    // and keeps its error list and status line in step. What goes to the PLC then is the code it
    // made (GetCode).
    if (convert_)
        return convert_(true, true);
    if (ladder_.FileToWrite(".COD").empty())
        return TConversionOutcome::Declined;
    if (!ladder_.ConvertLadderToMnemonics(true))
        return TConversionOutcome::Failed;
    ladder_.SetNeedsRecompiling(false);
    return TConversionOutcome::Converted;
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
    TComponent* owner = window ? static_cast<TComponent*>(window->Form()) : this;
    // A program whose rungs show only part of what was read goes to the PLC as code converted
    // from them only when the user says so; unchanged, the code read is sent whole.
    if (DownloadConverts(*ladder) && window && !window->MayLeaveOutUnshownPart())
        return;
    switch (PrepareCodeFileForDownload(*ladder, WindowConversionOf(window), owner)) {
    case TDownloadCode::NotConverted:
        MessageBox(LoadResString(kConversionFailed), LoadResString(kFrameDownloadErrorCaption), mbOK, miError, this);
        return;
    case TDownloadCode::Declined:
        return;
    case TDownloadCode::Ready:
        break;
    }
    TFrameDownloadHost host(*this);
    RunProgramDownload(owner, host);
}

TWindowConversion WindowConversionOf(ILadderWindow* window)
{
    return window ? window->CodeConversion() : TWindowConversion{};
}

bool DownloadConverts(CLadder& ladder)
{
    // The code the window holds goes as it is unless the program changed since, holds no code,
    // its conversion's code file holds something else now (or has gone), or its code carries
    // comments: a download during run can only follow a program sent without comments.
    const CLadder::TCode& held = ladder.Code();
    return ladder.NeedsRecompiling() || held.bytes.empty() || (held.written && !ladder.CodeFileHoldsCode()) ||
           ladder.IsDownloadedWithComment();
}

TDownloadCode PrepareCodeFileForDownload(CLadder& ladder, const TWindowConversion& convert, const void* owner)
{
    const CLadder::TCode& held = ladder.Code();
    // The code file this window's conversion wrote holds something else now: it is replaced
    // only when the user says so; one that has gone missing is simply made again.
    if (held.written && !ladder.NeedsRecompiling() && !ladder.CodeFileHoldsCode() && FileExists(held.path)) {
        if (MessageBox(FormatText(LoadResString(kCodeFileChanged), held.path), LoadResString(kWarningCaption), mbYesNo,
                       miWarning, owner) != mrYes)
            return TDownloadCode::Declined;
        // The conversion that follows replaces it without asking again.
        ladder.ReplaceAgreed(held.path);
    }
    if (DownloadConverts(ladder)) {
        TConversionOutcome converted = TConversionOutcome::Converted;
        if (convert) {
            converted = convert(true, false);
        } else if (ladder.FileToWrite(".COD").empty()) {
            converted = TConversionOutcome::Declined;
        } else if (ladder.ConvertLadderToMnemonics(false)) {
            ladder.SetNeedsRecompiling(false);
        } else {
            converted = TConversionOutcome::Failed;
        }
        // The user said No to a question of the conversion: nothing failed.
        if (converted == TConversionOutcome::Declined)
            return TDownloadCode::Declined;
        if (converted != TConversionOutcome::Converted)
            return TDownloadCode::NotConverted;
    }
    // The size the dialog shows is that of the code it will send.
    const CLadder::TCode& code = ladder.Code();
    if (code.bytes.empty())
        return TDownloadCode::NotConverted;
    ladder.SetCodeFileSize(static_cast<long>(code.bytes.size() / 2));
    ladder.SetCodeFileSizeInByte(static_cast<long>(code.bytes.size()));
    return TDownloadCode::Ready;
}
