// The ladder window's listings, written beside the ladder file and opened in the user's viewer,
// and its online commands that reach the main window (part download, monitoring, PLC status,
// force).
#include <cstdio>

#include "editor/code_file_open.h"
#include "editor/ladder_window.h"
#include "editor/main_window.h"
#include "editor/mdi_child.h"
#include "editor/program_part_write.h"
#include "families/plc_factory.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "plc/listing_viewer.h"
#include "plc/plc.h"
#include "plc/plc_family.h"
#include "plc/upload_files.h"

namespace {

constexpr int kMdiChildListingsStrError = 77;
constexpr int kMdiChildListingsStrUnreadableFile = 81;
constexpr int kStrOtherModel = 631;
constexpr int kStrCompareCaption = 24720;
constexpr int kStrNoUpload = 24721;
constexpr int kStrUploadDamaged = 24722;
constexpr int kStrUploadUnknown = 24723;
constexpr int kStrConversionCaption = 123;
constexpr int kStrConversionFailed = 124;
constexpr int kStrViewConversionErrors = 125;

// `done` hears whether the part was sent, once the PLC has been asked on the line (the stand-in
// of a test answers at once).
void WriteProgramPart(CLadder& ladder, std::function<void(bool sent)> done)
{
    if (ProgramPartWriter())
        done(ProgramPartWriter()(ladder));
    else
        ladder.ProgramPartWrite(std::move(done));
}

// The document's own listing of that extension, written as every file of the program is
// (CLadder::FileToWrite: named first, asked where another program's files lie); no path when the
// user said No.
TFreshListing FreshListing(CLadder& ladder, const char* extension)
{
    return TFreshListing(ladder.FileToWrite(extension));
}

// A listing written (`written`, the writer's answer, and a new file there) is the program's own
// from now on; it opens in the viewer, or the failure is told.
void ShowListing(CLadder& ladder, const TFreshListing& listing, bool written)
{
    written = written && listing.Written();
    if (written)
        ladder.FileWritten(listing.Path());
    OpenWrittenListing(written, listing.Path());
}

// The program last uploaded from the PLC: the working "upload.cod" under exactly that name, whole.
// Empty, after a box that says why, when there is none or it cannot be compared; `model` gets the
// model that wrote it.
CByteArray UploadedProgram(const std::string& path, std::string& model, const void* owner)
{
    CByteArray image;
    if (!FileExists(path)) {
        MessageBox(FormatText(LoadResString(kStrNoUpload), path), LoadResString(kStrCompareCaption), mbOK,
                   miInformation, owner);
        return {};
    }
    if (!ReadWholeFile(path, image)) {
        MessageBox(FormatText(LoadResString(kMdiChildListingsStrUnreadableFile), path), LoadResString(kMdiChildListingsStrError), mbOK, miError, owner);
        return {};
    }
    TCodeImageProbe found;
    model = DetectPlcTypeOfCode(static_cast<long>(image.size()), image, &found);
    if (found.verdict == TCodeImageVerdict::Damaged) {
        MessageBox(FormatText(LoadResString(kStrUploadDamaged), path) + found.problem, LoadResString(kMdiChildListingsStrError), mbOK,
                   miError, owner);
        return {};
    }
    if (model.empty()) {
        MessageBox(FormatText(LoadResString(kStrUploadUnknown), path), LoadResString(kMdiChildListingsStrError), mbOK, miError, owner);
        return {};
    }
    return image;
}

// The model of the window's PLC as a code image of it names it (the Lumivex models by the
// extension type, the others by the PLC's name).
std::string ModelNameOf(CPlc& plc)
{
    return plc.Features().modelByExtensionType ? LumivexSubModelName(plc.GetPLCExtensionType()) : plc.GetPlcName();
}

} // namespace

void TMDIChild::FileListFunctionAreaExecute()
{
    CLadder* ladder = GetLadder();
    if (!ladder || !ladder->GetPlc())
        return;
    const TCommandScope scope(*this);
    const TFreshListing listing = FreshListing(*ladder, ".FAS");
    if (listing.Path().empty() || Gone())
        return;
    ladder->GetPlc()->ListingFunctionAreaSettings(listing.Path(), ladder->GetFunctionAreaSettingsData());
    ShowListing(*ladder, listing, true);
}

void TMDIChild::FileListCrossReferenceExecute()
{
    CLadder* ladder = GetLadder();
    if (!ladder)
        return;
    const TCommandScope scope(*this);
    const TFreshListing listing = FreshListing(*ladder, ".XRF");
    if (listing.Path().empty() || Gone())
        return;
    ShowListing(*ladder, listing, ladder->CrossReferenceListing(listing.Path(), ladder->GetSymbolTable()));
}

void TMDIChild::FileListTagNameExecute()
{
    CLadder* ladder = GetLadder();
    if (!ladder || !ladder->GetSymbolTable())
        return;
    const TCommandScope scope(*this);
    const TFreshListing listing = FreshListing(*ladder, ".TAG");
    if (listing.Path().empty() || Gone())
        return;
    ladder->SetUsedInformationToSymbolTable(ladder->GetSymbolTable());
    ShowListing(*ladder, listing, ladder->GetSymbolTable()->ListSymbolTable(listing.Path()));
}

void TMDIChild::FileListProgramCompareExecute()
{
    CLadder* ladder = GetLadder();
    if (!ladder || !ladder->GetPlc())
        return;
    // The questions on the way run other input: the window is looked at again after each.
    const TCommandScope scope(*this);
    // Both programs must be there: a comparison with a missing side would report what it is not.
    const std::string uploadedFile = UploadWorkingFile(kUploadCodeFileName);
    std::string uploadedModel;
    const CByteArray uploaded = UploadedProgram(uploadedFile, uploadedModel, this);
    if (uploaded.empty() || Gone())
        return;
    // The model of both is known before anything is converted: another model's upload is
    // refused before the window's code file is written (or the program named).
    if (ModelNameOf(*ladder->GetPlc()) != uploadedModel) {
        MessageBox(LoadResString(kStrOtherModel), LoadResString(kMdiChildListingsStrError), mbOK, miError, this);
        return;
    }
    // This window's side is the code it holds. A program changed since its code was made, or one
    // that holds none yet, is converted first (without comments); a conversion that failed has
    // said why, and one the user declined ends the command: an old code would answer the wrong
    // question.
    if ((ladder->NeedsRecompiling() || ladder->Code().bytes.empty()) && !ConvertLadderToCode(true, false))
        return;
    if (Gone())
        return;
    const CByteArray& code = ladder->Code().bytes;
    if (code.empty())
        return;
    if (DetectPlcTypeOfCode(static_cast<long>(code.size()), code) != uploadedModel) {
        MessageBox(LoadResString(kStrOtherModel), LoadResString(kMdiChildListingsStrError), mbOK, miError, this);
        return;
    }
    const TFreshListing listing = FreshListing(*ladder, ".CMP");
    if (listing.Path().empty() || Gone())
        return;
    {
        TWaitCursor wait;
        ladder->CodeCompare(listing.Path(), uploadedFile, uploaded);
    }
    ShowListing(*ladder, listing, true);
}

void TMDIChild::OnlinePartWriteExecute()
{
    // The part download works on the active window's document, whichever window's menu ran it.
    IMainWindow* frame = MainWindow();
    CLadder* ladder = frame ? frame->GetActiveLadder() : nullptr;
    CPlc* plc = ladder ? ladder->GetPlc() : nullptr;
    if (!plc || !OffersPartDownload(*plc))
        return;
    // The part download writes the code file beside the ladder file, as every writer of the
    // program's files does (a program without a folder of its own is named first).
    ILadderWindow* activeWindow = frame->GetActiveLadderWindow();
    auto* owner = dynamic_cast<TMDIChild*>(activeWindow ? activeWindow->Form() : nullptr);
    if (owner && !owner->MayLeaveOutUnshownPart())
        return;
    if (ladder->FileToWrite(".COD").empty())
        return;
    WriteProgramPart(*ladder, [self = TStillThere<TMDIChild>(this), alive = ladder->Alive(), ladder](bool sent) {
        // The window or the document went while the PLC was asked: nothing is left to offer.
        TMDIChild* here = self.Get();
        IMainWindow* frame = here ? MainWindow() : nullptr;
        if (sent || !frame || alive.expired() || ladder->GetErrorCount() == 0)
            return;
        frame->SetStatusText(LoadResString(kStrConversionFailed));
        if (MessageBox(LoadResString(kStrViewConversionErrors), LoadResString(kStrConversionCaption), mbYesNo,
                       miQuestion, here) != mrYes || !self.Get())
            return;
        auto* window = dynamic_cast<TMDIChild*>(
            frame->GetActiveLadderWindow() ? frame->GetActiveLadderWindow()->Form() : nullptr);
        if (window) {
            window->ClearSelection();
            window->ShowErrorList();
        }
    });
}

void TMDIChild::OnlineMonitorExecute()
{
    CPlc* plc = GetPlc();
    IMainWindow* frame = MainWindow();
    if (!plc || !frame)
        return;
    frame->MonitorStart(plc->GetComPort(), plc);
    SetStatusBarMode(IsMonitoring() ? 0 : 1);
}

void TMDIChild::OnlinePlcStatusExecute()
{
    CPlc* plc = GetPlc();
    if (IMainWindow* frame = MainWindow(); plc && frame)
        frame->ShowPlcStatusDialog(plc->GetComPort(), static_cast<unsigned char>(plc->GetDeviceNumber()));
}

void TMDIChild::OnlineForceSettingExecute()
{
    CPlc* plc = GetPlc();
    if (IMainWindow* frame = MainWindow(); plc && frame)
        frame->ShowForceEditor(plc->GetComPort(), static_cast<unsigned char>(plc->GetDeviceNumber()));
}

TProgramPartWriter& ProgramPartWriter()
{
    static TProgramPartWriter writer;
    return writer;
}
