#pragma once
// The program upload dialog: reads the PLC's program (or the hand-held loader's) into a code file
// in the working folder and hands the machine code to the caller, with the device check and, for
// the Kvx line, the choice of the port's network type.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays.h"
#include "platform/ui/form.h"

class CPlc;
class CPlcNetwork;
class TBitBtn;
class TControl;
class TEdit;
class TGroupBox;
class TImage;
class TLabel;
class TProgressBar;
class TRadioButton;

// What the upload and the PLC selection need of the main window.
class IUploadHost {
public:
    virtual ~IUploadHost() = default;
    // The PLC of the active ladder window's document, or null without one.
    virtual CPlc* GetActivePlc() = 0;
    virtual bool IsDialUpConnected() = 0;
    virtual CPlcNetwork* GetPortNetwork(int port) = 0;
    virtual void ShowHelp(const std::string& helpFile, int context) = 0;
};

class TProgramUpload : public TForm {
public:
    static constexpr int kNormalHeight = 210;
    static constexpr int kPromptHeight = 245;

    TProgramUpload(TComponent* owner, IUploadHost& host);
    ~TProgramUpload() override;
    const char* ClassName() const override { return "TProgramUpload"; }

    // Runs the dialog for the PLC (not owned); the uploaded machine code, or null when nothing was
    // uploaded (also after Cancel). Raises InternalErrorException when the PLC's port has no network.
    std::unique_ptr<CByteArray> Execute(CPlc* plc);
    void Initialize();

    void CmdOKClick();
    void CmdHelpClick();
    void RdoUploadFromPLCClick();
    void RdoUploadFromLoaderClick();
    void RdoBinaryUploadClick();
    void RdoAsciiUploadClick();
    void FormCloseQuery(bool& canClose);

    // The code file's name in the working folder, empty for none (a verify compares the program
    // read and writes nothing); set before Execute.
    std::string UploadFileName = "upload.cod";
    // The program is read to be verified: the caption and the failure say so. Set before Execute.
    bool Verifying = false;

    TGroupBox* RadioGroup1 = nullptr;
    TRadioButton* RdoUploadFromPLC = nullptr;
    TRadioButton* RdoUploadFromLoader = nullptr;
    TGroupBox* GrpMode = nullptr;
    TRadioButton* RdoBinaryUpload = nullptr;
    TRadioButton* RdoAsciiUpload = nullptr;
    TLabel* LblDevicePrompt = nullptr;
    TEdit* TxtDeviceNumber = nullptr;
    TProgressBar* PrgPercentBar = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;
    TBitBtn* CmdHelp = nullptr;
    TLabel* LblPrompt = nullptr;
    TLabel* LblKvx_1 = nullptr;
    TLabel* LblNvt_1 = nullptr;
    TImage* LblNvt_2 = nullptr;
    TLabel* LblNvt_3 = nullptr;
    TImage* LblNvt_4 = nullptr;
    TLabel* LblPrompt2 = nullptr;

private:
    void Refuse(int messageId);
    void RefuseWith(const std::string& text);
    // The upload: one job on the line (the device selected, the program read); the dialog keeps
    // its inputs disabled meanwhile and closes once the program has come.
    void BeginTransfer();
    void EndTransfer();
    void ShowDeviceField(bool visible);
    // The loader's key prompt below the normal height, shown while the form has grown over it.
    void ShowLoaderPrompt(bool shown);
    CPlcNetwork* Network() const;

    IUploadHost& host_;
    CPlc* plc_ = nullptr;
    std::unique_ptr<CByteArray> result_;
    bool transferring_ = false;
    std::uint64_t ticket_ = 0;   // the job on the line (0: none)
    std::vector<TControl*> disabled_;
    // The port's network type before a Kvx upload changed it; -1 when untouched.
    int networkBefore_ = -1;
};
