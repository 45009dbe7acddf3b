#include "app/frame_download.h"

#include <cerrno>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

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
constexpr int kErrorCaption = 77;
constexpr int kWarningCaption = 78;
constexpr int kCodeFileChanged = 9383;   // "%s changed on the disk since this window converted ..."
} // namespace

TCodeToSend::~TCodeToSend()
{
    if (copy_ >= 0)
        ::close(copy_);
}

bool TCodeToSend::Copy(const CByteArray& bytes)
{
    // A file in memory only, gone with the object: nothing is left on the disk, even when the
    // program is stopped during the download.
    copy_ = ::memfd_create("varnolt-download", MFD_CLOEXEC);
    if (copy_ < 0)
        return false;
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(copy_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    path_ = "/proc/self/fd/" + std::to_string(copy_);
    return true;
}

CPlc* TLadderDownload::GetPlc()
{
    return ladder_.GetPlc();
}

std::string TLadderDownload::GetFilenameCode()
{
    return send_ && !send_->Path().empty() ? send_->Path() : ladder_.GetFilenameCode();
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
    bool converted = false;
    if (convert_) {
        converted = convert_(true, true);
    } else if (ladder_.ConvertLadderToMnemonics(true)) {
        ladder_.SetNeedsRecompiling(false);
        converted = true;
    }
    // What goes to the PLC now is the code file just written.
    if (converted && send_)
        send_->Use(ladder_.Code().path);
    return converted;
}

IDownloadLadder* TFrameDownloadHost::GetActiveLadderWindow()
{
    // Made afresh on each question: the active window and its document may have changed.
    active_.reset();
    if (CLadder* ladder = frame_.GetActiveLadder()) {
        ILadderWindow* window = frame_.GetActiveLadderWindow();
        TForm* form = window ? window->Form() : nullptr;
        active_ = std::make_unique<TLadderDownload>(*ladder, form, WindowConversionOf(window), send_);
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
    TCodeToSend send;
    switch (PrepareCodeFileForDownload(*ladder, WindowConversionOf(window), &send, owner)) {
    case TDownloadCode::NotConverted:
        MessageBox(LoadResString(kConversionFailed), LoadResString(kErrorCaption), mbOK, miError, this);
        return;
    case TDownloadCode::Declined:
        return;
    case TDownloadCode::Ready:
        break;
    }
    TFrameDownloadHost host(*this, &send);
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

TDownloadCode PrepareCodeFileForDownload(CLadder& ladder, const TWindowConversion& convert, TCodeToSend* send,
                                         const void* owner)
{
    const CLadder::TCode& held = ladder.Code();
    // The code file this window's conversion wrote holds something else now: it is replaced
    // only when the user says so; one that has gone missing is simply made again.
    if (held.written && !ladder.NeedsRecompiling() && !ladder.CodeFileHoldsCode() && FileExists(held.path) &&
        MessageBox(FormatText(LoadResString(kCodeFileChanged), held.path), LoadResString(kWarningCaption), mbYesNo,
                   miWarning, owner) != mrYes)
        return TDownloadCode::Declined;
    if (DownloadConverts(ladder)) {
        const bool converted = convert ? convert(true, false) : ladder.ConvertLadderToMnemonics(false);
        if (!converted)
            return TDownloadCode::NotConverted;
        if (!convert)
            ladder.SetNeedsRecompiling(false);
    }
    const CLadder::TCode& code = ladder.Code();
    if (code.bytes.empty())
        return TDownloadCode::NotConverted;
    ladder.SetCodeFileSize(static_cast<long>(code.bytes.size() / 2));
    ladder.SetCodeFileSizeInByte(static_cast<long>(code.bytes.size()));
    if (send) {
        // The image the document was made from goes from its own file while that still holds it;
        // else from a copy of its own.
        if (code.written || ladder.CodeFileHoldsCode())
            send->Use(code.path);
        else if (!send->Copy(code.bytes))
            return TDownloadCode::NotConverted;
    }
    return TDownloadCode::Ready;
}
