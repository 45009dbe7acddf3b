#pragma once
// The program download as the main window runs it: the active ladder window's document and the
// main window's services, in the terms of the download dialog.
#include <functional>
#include <memory>
#include <string>

#include "dialogs/online/program_download.h"
#include "foundation/conversion_outcome.h"

class CLadder;
class ILadderWindow;
class TMDIFrame;

// The ladder window's own conversion (quiet success flag, comments flag). Empty where the window
// has none; the document is then converted directly.
using TWindowConversion = std::function<TConversionOutcome(bool quietSuccess, bool withComments)>;

// A ladder document (and the window that shows it) as the download sees it.
class TLadderDownload : public IDownloadLadder {
public:
    // window: owner of the start and stop requests; may be null.
    TLadderDownload(CLadder& ladder, TForm* window, TWindowConversion convert = {})
        : ladder_(ladder), window_(window), convert_(std::move(convert))
    {
    }

    TForm* GetWindow() override { return window_; }
    CPlc* GetPlc() override;
    // The code the document holds (CLadder::Code), prepared by PrepareCodeFileForDownload.
    const CByteArray& GetCode() override;
    std::string GetFilenameCode() override;
    long GetCodeFileSize() override;
    long GetCodeFileSizeInByte() override;
    CByteArray* GetFunctionAreaSettingsData() override;
    // The whole program converted with its comments; its code file is written on success.
    TConversionOutcome ConvertWithComments() override;

private:
    CLadder& ladder_;
    TForm* window_;
    TWindowConversion convert_;
};

// The main window's services to the download dialog.
class TFrameDownloadHost : public IDownloadHost {
public:
    explicit TFrameDownloadHost(TMDIFrame& frame) : frame_(frame) {}

    // The active ladder window's document, or null without one.
    IDownloadLadder* GetActiveLadderWindow() override;
    bool IsDialUpConnected() override;
    CPlcNetwork* GetPortNetwork(int port) override;
    void RunCommunicationSettings() override;
    void ShowHelp(const std::string& helpFile, int context) override;

private:
    TMDIFrame& frame_;
    std::unique_ptr<TLadderDownload> active_;
};

// Whether a download converts the document first (changed, holding no code, its conversion's
// code file replaced on the disk or gone, or its code sent with comments) rather than send the
// code it holds.
bool DownloadConverts(CLadder& ladder);
// What the ladder window does before the download dialog opens. A document that needs no
// converting sends the code it holds (CLadder::Code): what its own conversion wrote (when the
// code file has changed on the disk since, it is converted again only when the user says so,
// asked with `owner`; a missing one is made again), or the image it was made from. Otherwise it
// is converted without comments, through the window's conversion when there is one. The dialog
// sends the bytes held in memory; no file is read for them.
enum class TDownloadCode { Ready, NotConverted, Declined };
TDownloadCode PrepareCodeFileForDownload(CLadder& ladder, const TWindowConversion& convert = {},
                                         const void* owner = nullptr);

// The conversion of the window that shows the document, or empty when it has none.
TWindowConversion WindowConversionOf(ILadderWindow* window);
