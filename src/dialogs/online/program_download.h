#pragma once
// The program download dialog: sends the converted program of the active ladder window to the
// PLC or to the hand-held loader, with the device check, the stop before and the start after.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays.h"
#include "foundation/conversion_outcome.h"
#include "platform/ui/form.h"

class CPlc;
class CPlcNetwork;
class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TImage;
class TLabel;
class TProgressBar;
class TRadioButton;
struct TDownloadRun;

// The active ladder window as the download sees it.
class IDownloadLadder {
public:
    virtual ~IDownloadLadder() = default;
    virtual TForm* GetWindow() = 0;   // owner of the start and stop requests
    virtual CPlc* GetPlc() = 0;
    // The code the download sends: what the window holds at the moment Download is pressed (its
    // converted code, or the code it was opened or uploaded from), never a file read again.
    virtual const CByteArray& GetCode() = 0;
    // The name the code goes by in messages.
    virtual std::string GetFilenameCode() = 0;
    virtual long GetCodeFileSize() = 0;         // words
    virtual long GetCodeFileSizeInByte() = 0;
    virtual CByteArray* GetFunctionAreaSettingsData() = 0;
    // The window's conversion, without a success box, comments included; GetCode() then gives
    // its code.
    virtual TConversionOutcome ConvertWithComments() = 0;
};

// What the download needs of the main window.
class IDownloadHost {
public:
    virtual ~IDownloadHost() = default;
    virtual IDownloadLadder* GetActiveLadderWindow() = 0;
    virtual bool IsDialUpConnected() = 0;
    virtual CPlcNetwork* GetPortNetwork(int port) = 0;
    // The main window's Communications command (may change the port's settings).
    virtual void RunCommunicationSettings() = 0;
    virtual void ShowHelp(const std::string& helpFile, int context) = 0;
};

class TProgramDownload : public TForm {
public:
    TProgramDownload(TComponent* Owner, IDownloadHost& host);
    const char* ClassName() const override { return "TProgramDownload"; }

    TGroupBox* GroupBox1;
    TRadioButton* RdoDownloadFromPLC;
    TRadioButton* RdoDownloadFromLoader;
    TGroupBox* GrbDownloadTransferMode;
    TRadioButton* RdoDownloadBinaryMode;
    TRadioButton* RdoDownloadAsciiMode;
    TLabel* Label2;
    TEdit* TxtDeviceNumber;
    TLabel* Label1;
    TLabel* LblDownloadProgramSize;
    TProgressBar* PrbDownloadPercent;
    TCheckBox* ChkDownloadAutoStop;
    TCheckBox* ChkDownloadAutoStart;
    TCheckBox* ChkDownloadOutputKeep;
    TCheckBox* ChkDownloadSystem;
    TCheckBox* ChkComment;
    TButton* CmdClose;
    TButton* CmdOk;
    TButton* CmdDownloadPLCStart;
    TButton* CmdDownloadPLCStop;
    TButton* CmdDownloadComSettings;
    TButton* CmdHelp;
    TLabel* LblPrompt;
    TLabel* LblKVX_1;
    TLabel* LblNvt_1;
    TImage* LblNvt_2;
    TLabel* LblNvt_3;
    TImage* LblNvt_4;
    TLabel* LblPrompt2;

    // The form's outer height without and with the loader's key prompt.
    static constexpr int kNormalHeight = 300;
    static constexpr int kPromptHeight = 330;

private:
    void FormCreate(TComponent* Sender);
    void CmdOkClick(TComponent* Sender);
    void RdoDownloadFromPLCClick(TComponent* Sender);
    void RdoDownloadFromLoaderClick(TComponent* Sender);
    void CmdDownloadPLCStartClick(TComponent* Sender);
    void CmdDownloadPLCStopClick(TComponent* Sender);
    void CmdDownloadComSettingsClick(TComponent* Sender);
    void CmdHelpClick(TComponent* Sender);
    void ChkDownloadSystemClick(TComponent* Sender);

    int CurrentNetworkType() const;
    // The loader's key prompt below the normal height, shown while the form has grown over it.
    void ShowLoaderPrompt(bool shown);
    void ShowDeviceNumber(int networkType);
    // "M8011" or "M8025" for the PLCs that keep their outputs through a stop; empty for others.
    std::string KeepOutputRelay() const;
    // Download: a chain of jobs on the line (the device selected, the PLC asked and stopped; the
    // program sent; the PLC started), each handed over by the window once the one before is back,
    // with the questions midway (Retry) asked between them.
    bool Transferring() const { return transferring_; }
    void BeginTransfer();
    void EndTransfer();
    void FormCloseQuery(bool& canClose);
    void PrepareOnLine(std::shared_ptr<TDownloadRun> run, bool stopOnly);
    void DownloadOnLine(std::shared_ptr<TDownloadRun> run);
    void StartOnLine(std::shared_ptr<TDownloadRun> run);

    IDownloadHost& host_;
    IDownloadLadder* window_ = nullptr;
    CPlc* plc_ = nullptr;
    unsigned short networkType_ = 0;   // as read when the dialog opened
    bool transferring_ = false;
    // The job on the line now (0: none; a question of the window's may be up between two jobs).
    std::uint64_t ticket_ = 0;
    std::vector<TControl*> disabled_;   // by the transfer, enabled again when it is over
};

// The download dialog shown modally over the active ladder window.
void RunProgramDownload(TComponent* owner, IDownloadHost& host);
