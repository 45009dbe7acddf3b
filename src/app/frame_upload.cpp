// Upload and Verify from the main window: the PLC type chosen, the program read from the PLC (or
// the loader) by the upload dialog, then shown as a new ladder window or compared, as read, with
// the code the active window holds.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "app/ladder_window.h"
#include "app/mdi_frame.h"
#include "families/plc_factory.h"
#include "dialogs/online/plc_selection.h"
#include "dialogs/online/program_upload.h"
#include "editor/code_file_open.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"
#include "plc/plc.h"
#include "plc/upload_files.h"

namespace {

constexpr int kStrError = 77;
constexpr int kStrUnreadableFile = 81;
constexpr int kStrVerifyCaption = 746;
constexpr int kStrDifferent = 747;
constexpr int kStrEqual = 748;
constexpr int kStrNotConverted = 2978;

class TFrameUploadHost : public IUploadHost {
public:
    explicit TFrameUploadHost(TMDIFrame& frame) : frame_(frame) {}
    CPlc* GetActivePlc() override
    {
        CLadder* ladder = frame_.GetActiveLadder();
        return ladder ? ladder->GetPlc() : nullptr;
    }
    bool IsDialUpConnected() override { return frame_.IsDialUpConnected(); }
    CPlcNetwork* GetPortNetwork(int port) override { return frame_.GetPortNetwork(port); }
    void ShowHelp(const std::string& helpFile, int context) override
    {
        Application()->HelpFileContext(helpFile, context);
    }

private:
    TMDIFrame& frame_;
};

// The code the window holds: the image its document was made from, or what its conversion wrote.
// A program opened from its own ladder file holds none until converted: its own code file (the
// one its conversions write, beside it under its exact name) stands for what it last sent.
CByteArray CodeOfWindow(const CLadder& ladder)
{
    if (!ladder.Code().bytes.empty())
        return ladder.Code().bytes;
    CByteArray bytes;
    if (ladder.HasOwnFile() && !ReadWholeFile(ladder.GetFilenameCode(), bytes))
        bytes.clear();
    return bytes;
}

} // namespace

std::unique_ptr<CPlc> TMDIFrame::UploadProgram(const std::string& codeFileName, std::unique_ptr<CByteArray>& image)
{
    TFrameUploadHost host(*this);
    std::string model;
    {
        auto selection = MakeOwned<TPlcSelection>(this, host, GetPlcNameResourceId);
        selection->AfterConstruction();
        model = selection->Execute();
    }
    if (model.empty())
        return nullptr;
    std::unique_ptr<CPlc> plc = CreatePlcByName(model);
    // The window's own model keeps its sub-model (a Lumivex's size), which the name alone does not tell.
    if (CPlc* own = host.GetActivePlc(); own && own->GetPlcName() == model)
        plc->SetPLCExtensionType(own->GetPLCExtensionType());
    plc->SetComPort(GetComPortSetting());
    const int device = GetDeviceNumberSetting();
    if (device >= 0 && device <= plc->GetMaxDeviceNumber())
        plc->SetDeviceNumber(static_cast<unsigned char>(device));
    auto upload = MakeOwned<TProgramUpload>(this, host);
    upload->AfterConstruction();
    upload->UploadFileName = codeFileName;
    upload->Verifying = codeFileName.empty();
    try {
        image = upload->Execute(plc.get());
    } catch (const InternalErrorException&) {
        image.reset();
    }
    return plc;
}

void TMDIFrame::OnlineFileUploadExecute()
{
    if (!MayOpenAnotherWindow())
        return;
    std::unique_ptr<CByteArray> image;
    std::unique_ptr<CPlc> plc = UploadProgram(kUploadCodeFileName, image);
    if (!plc || !image)
        return;
    if (CreateLadderFromCode(std::move(plc), kUploadDocumentFileName, *image))
        ShowToolBarOfActiveWindow();
}

void TMDIFrame::OnlineVerifyExecute()
{
    CLadder* ladder = GetActiveLadder();
    ILadderWindow* window = GetActiveLadderWindow();
    if (!ladder || !window)
        return;
    // The PLC's program is compared with the code this window holds (the image it was made from,
    // or what its conversion wrote), never with a file found by the document's name.
    if (CodeOfWindow(*ladder).empty())
        ladder->SetNeedsRecompiling(true);
    if (ladder->NeedsRecompiling()) {
        const int answer = MessageBox(LoadResString(kStrNotConverted), LoadResString(kStrVerifyCaption), mbYesNoCancel,
                                      miQuestion, this);
        if (answer == mrCancel)
            return;
        if (answer == mrYes) {
            const auto convert = window->CodeConversion();
            const bool converted = convert ? convert(true, false) == TConversionOutcome::Converted
                                           : !ladder->FileToWrite(".COD").empty() &&
                                                 ladder->ConvertLadderToMnemonics(false);
            // A failed conversion has said why; comparing an old code file would answer the wrong question.
            if (!converted)
                return;
        }
    }
    if (CodeOfWindow(*ladder).empty()) {
        MessageBox(FormatText(LoadResString(kStrUnreadableFile), ladder->GetFilenameCode()), LoadResString(kStrError),
                   mbOK, miError, this);
        return;
    }
    // The program read is compared as it came from the PLC: no working file is written for it, so a
    // full disk or an old "Verify.cod" has no say in the answer.
    std::unique_ptr<CByteArray> image;
    std::unique_ptr<CPlc> plc = UploadProgram(std::string(), image);
    if (!plc || !image)
        return;
    if (const std::string leftover = UploadWorkingFile(kVerifyCodeFileName); FileExists(leftover))
        std::remove(leftover.c_str());
    const int result = CompareWithCodeFile(*image);
    if (result < 0) {
        MessageBox(FormatText(LoadResString(kStrUnreadableFile), ladder->GetFilenameCode()), LoadResString(kStrError),
                   mbOK, miError, this);
        return;
    }
    MessageBox(LoadResString(result == 0 ? kStrEqual : kStrDifferent), LoadResString(kStrVerifyCaption), mbOK,
               miInformation, this);
}

int TMDIFrame::CompareWithCodeFile(const CByteArray& uploaded)
{
    CLadder* ladder = GetActiveLadder();
    if (!ladder)
        return -1;
    // The code of the window: a window that holds none compares as nothing, never as equal.
    const CByteArray code = CodeOfWindow(*ladder);
    if (code.empty())
        return -1;
    TWaitCursor wait;
    return uploaded == code ? 0 : 1;
}
