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

// The file the download sends: the document's own code file, or the code image it was made
// from when no file holds that image any more (another upload replaced "upload.cod", another
// window's conversion the code file it was read from), then a private copy in memory that goes
// when the object goes.
class TCodeToSend {
public:
    TCodeToSend() = default;
    ~TCodeToSend();
    TCodeToSend(const TCodeToSend&) = delete;
    TCodeToSend& operator=(const TCodeToSend&) = delete;

    const std::string& Path() const { return path_; }
    void Use(const std::string& path) { path_ = path; }
    // Sends a private copy of the bytes, held in memory; false when it could not be made.
    bool Copy(const CByteArray& bytes);

private:
    std::string path_;
    int copy_ = -1;
};

// A ladder document (and the window that shows it) as the download sees it.
class TLadderDownload : public IDownloadLadder {
public:
    // window: owner of the start and stop requests; may be null. send: the file prepared for the
    // download (PrepareCodeFileForDownload); null: the document's own code file.
    TLadderDownload(CLadder& ladder, TForm* window, TWindowConversion convert = {}, TCodeToSend* send = nullptr)
        : ladder_(ladder), window_(window), convert_(std::move(convert)), send_(send)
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
    TCodeToSend* send_;
};

// The main window's services to the download dialog.
class TFrameDownloadHost : public IDownloadHost {
public:
    explicit TFrameDownloadHost(TMDIFrame& frame, TCodeToSend* send = nullptr) : frame_(frame), send_(send) {}

    // The active ladder window's document, or null without one.
    IDownloadLadder* GetActiveLadderWindow() override;
    bool IsDialUpConnected() override;
    CPlcNetwork* GetPortNetwork(int port) override;
    void RunCommunicationSettings() override;
    void ShowHelp(const std::string& helpFile, int context) override;

private:
    TMDIFrame& frame_;
    TCodeToSend* send_;
    std::unique_ptr<TLadderDownload> active_;
};

// Whether a download converts the document first (changed, holding no code, its conversion's
// code file replaced on the disk or gone, or its code sent with comments) rather than send the
// code it holds.
bool DownloadConverts(CLadder& ladder);
// What the ladder window does before the download dialog opens. A document that needs no
// converting sends the code it holds (CLadder::Code): the file its own conversion wrote, when
// that file still holds it (a file changed on the disk since is replaced by a new conversion
// only when the user says so, asked with `owner`; a missing one is made again), or the image
// it was made from, from the file it came from when that is unchanged, else from a private
// copy. Otherwise it is converted without comments, through the window's conversion when there
// is one. `send` (when given) learns the file.
enum class TDownloadCode { Ready, NotConverted, Declined };
TDownloadCode PrepareCodeFileForDownload(CLadder& ladder, const TWindowConversion& convert = {},
                                         TCodeToSend* send = nullptr, const void* owner = nullptr);

// The conversion of the window that shows the document, or empty when it has none.
TWindowConversion WindowConversionOf(ILadderWindow* window);
