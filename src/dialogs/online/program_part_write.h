#pragma once
// "Program Download During Run": shows the size of a change to a running Lumivex PLC's program,
// sends the changed blocks of the code the document holds with a progress bar and says whether the PLC took
// them. Opened modally by the ladder's partial write through the Lumivex dialog interface.
#include <cstdint>
#include <functional>
#include <string>

#include "families/tesrin/tesrin_part_write.h"
#include "foundation/arrays.h"
#include "platform/ui/form.h"

class CLadder;
class CTesrin;
class IOnlineFrame;
class TButton;
class TEdit;
class TLabel;
class TProgressBar;

// How the dialog takes the blocks from the code the document holds and sends them; the plain
// ones are ReadPartWriteData and CTesrin::ProgramPartDownload. Tests put recorders in place for
// their own scope.
using TPartWriteReader = std::function<bool(const CByteArray& code, unsigned char extensionType,
                                            const TPartWriteRequest& request, CByteArray& data)>;
using TPartWriteSender = std::function<bool(CTesrin& plc, const TPartWriteRequest& request, unsigned char blockFlags,
                                            CByteArray* data, TProgressBar* progress)>;
// Empty functions: the plain ones.
struct TPartWriteLine {
    TPartWriteReader reader;
    TPartWriteSender sender;
};
TPartWriteLine& PartWriteLine();

class TProgramPartWrite : public TForm {
public:
    TProgramPartWrite(TComponent* owner, IOnlineFrame& frame);
    const char* ClassName() const override { return "TProgramPartWrite"; }

    // Filled by the opener before ShowModal.
    TPartWriteRequest request;
    CTesrin* plc = nullptr;       // not owned
    CLadder* ladder = nullptr;    // not owned

    void CmdOkClick();
    void CmdDownloadComSettingsClick();
    void CmdHelpClick();

    TLabel* Label1 = nullptr;
    TLabel* LblDownloadProgramSize = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* TxtDeviceNumber = nullptr;
    TProgressBar* PrbDownloadPercent = nullptr;
    TButton* CmdOk = nullptr;
    TButton* CmdDownloadComSettings = nullptr;
    TButton* CmdClose = nullptr;
    TButton* CmdHelp = nullptr;

private:
    void FormCloseQuery(bool& canClose);

    IOnlineFrame& frame_;
    bool transferring_ = false;   // the change is on its way: the inputs are disabled
    std::uint64_t ticket_ = 0;    // its job on the line (0: none)
};

// Makes the dialog for the request, runs it and frees it; its modal result (OK only when the
// PLC took the change).
int RunProgramPartWrite(TForm* owner, IOnlineFrame& frame, CLadder* ladder, CTesrin* plc,
                        const TPartWriteRequest& request);

// Puts the dialog behind the Lumivex dialog interface; its other dialogs stay as they were.
void InstallProgramPartWrite(IOnlineFrame& frame);
