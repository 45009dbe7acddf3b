#pragma once
// The program download as the main window runs it: the active ladder window's document and the
// main window's services, in the terms of the download dialog.
#include <functional>
#include <memory>
#include <string>

#include "dialogs/online/program_download.h"

class CLadder;
class ILadderWindow;
class TMDIFrame;

// The ladder window's own conversion (quiet success flag, comments flag): true on success. Empty
// where the window has none; the document is then converted directly.
using TWindowConversion = std::function<bool(bool quietSuccess, bool withComments)>;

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
    std::string GetFilenameCode() override;
    long GetCodeFileSize() override;
    long GetCodeFileSizeInByte() override;
    CByteArray* GetFunctionAreaSettingsData() override;
    // The whole program converted with its comments; its code file is written on success.
    bool ConvertWithComments() override;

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

// What the ladder window does before the download dialog opens: a document that needs no
// converting takes its code size from its code file; otherwise (or when the code file is gone)
// it is converted without comments, through the window's conversion when there is one. False
// when that conversion failed.
// Whether a download converts the document first (changed, its code file gone, or sent with
// comments) rather than send the code file as it stands.
bool DownloadConverts(CLadder& ladder);
bool PrepareCodeFileForDownload(CLadder& ladder, const TWindowConversion& convert = {});

// The conversion of the window that shows the document, or empty when it has none.
TWindowConversion WindowConversionOf(ILadderWindow* window);
