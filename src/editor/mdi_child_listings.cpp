// The ladder window's listings, written beside the ladder file and opened in the user's viewer,
// and its online commands that reach the main window (part download, monitoring, PLC status,
// force).
#include <cstdio>

#include "editor/ladder_window.h"
#include "editor/main_window.h"
#include "editor/code_file_open.h"
#include "editor/mdi_child.h"
#include "editor/program_part_write.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"
#include "plc/listing_viewer.h"
#include "plc/plc.h"
#include "plc/plc_family.h"
#include "plc/upload_files.h"

namespace {

constexpr int kStrError = 77;
constexpr int kStrUnreadableFile = 81;
constexpr int kStrConversionCaption = 123;
constexpr int kStrConversionFailed = 124;
constexpr int kStrViewConversionErrors = 125;
constexpr int kStrOtherModel = 631;
constexpr int kStrWarning = 78;
constexpr int kStrReplaceFile = 9214;

// The document's own download during run, unless a test put a stand-in in its place.
TProgramPartWriter& PartWriter()
{
    static TProgramPartWriter writer;
    return writer;
}

bool WriteProgramPart(CLadder& ladder)
{
    return PartWriter() ? PartWriter()(ladder) : ladder.ProgramPartWrite();
}

// The listing's path beside the ladder file; an older listing goes first, so that one that was
// not written is never shown as if it were the new one. A program without a ladder file of its
// own asks before it replaces one (it is another program's): empty when the user says No.
std::string FreshListing(TMDIChild& window, const CLadder& ladder, const char* extension)
{
    const std::string path = ladder.GetFilenameWithExtension(extension);
    const std::string existing = FindFileIgnoringCase(path);
    if (window.IsNeverSaved() && FileExists(existing) &&
        MessageBox(FormatText(LoadResString(kStrReplaceFile), existing), LoadResString(kStrWarning), mbYesNo,
                   miWarning, &window) != mrYes)
        return std::string();
    std::remove(existing.c_str());
    return path;
}

} // namespace

void TMDIChild::FileListFunctionAreaExecute()
{
    CLadder* ladder = GetLadder();
    if (!ladder || !ladder->GetPlc())
        return;
    const std::string listing = FreshListing(*this, *ladder, ".FAS");
    if (listing.empty())
        return;
    ladder->GetPlc()->ListingFunctionAreaSettings(listing, ladder->GetFunctionAreaSettingsData());
    OpenWrittenListing(FileExists(listing), listing);
}

void TMDIChild::FileListCrossReferenceExecute()
{
    CLadder* ladder = GetLadder();
    if (!ladder)
        return;
    const std::string listing = FreshListing(*this, *ladder, ".XRF");
    if (listing.empty())
        return;
    OpenWrittenListing(ladder->CrossReferenceListing(listing, ladder->GetSymbolTable()), listing);
}

void TMDIChild::FileListTagNameExecute()
{
    CLadder* ladder = GetLadder();
    if (!ladder || !ladder->GetSymbolTable())
        return;
    const std::string listing = FreshListing(*this, *ladder, ".TAG");
    if (listing.empty())
        return;
    ladder->SetUsedInformationToSymbolTable(ladder->GetSymbolTable());
    OpenWrittenListing(ladder->GetSymbolTable()->ListSymbolTable(listing), listing);
}

void TMDIChild::FileListProgramCompareExecute()
{
    CLadder* ladder = GetLadder();
    if (!ladder || !ladder->GetPlc())
        return;
    // Both programs must be there: a comparison with a missing side would report what it is not.
    const std::string codeFile = FindFileIgnoringCase(ladder->GetFilenameCode());
    const std::string uploaded = FindFileIgnoringCase(UploadWorkingFolder() + kUploadCodeFileName);
    CByteArray code, upload;
    for (const auto& [path, bytes] : {std::pair<const std::string&, CByteArray&>(codeFile, code),
                                      std::pair<const std::string&, CByteArray&>(uploaded, upload)})
        if (!ReadWholeFile(path, bytes)) {
            MessageBox(FormatText(LoadResString(kStrUnreadableFile), path), LoadResString(kStrError), mbOK, miError,
                       this);
            return;
        }
    if (DetectPlcTypeOfCode(static_cast<long>(code.size()), code) !=
        DetectPlcTypeOfCode(static_cast<long>(upload.size()), upload)) {
        MessageBox(LoadResString(kStrOtherModel), LoadResString(kStrError), mbOK, miError, this);
        return;
    }
    const std::string listing = FreshListing(*this, *ladder, ".CMP");
    if (listing.empty())
        return;
    {
        TWaitCursor wait;
        ladder->GetPlc()->CodeCompare(listing, codeFile, uploaded, ladder);
    }
    OpenWrittenListing(FileExists(listing), listing);
}

void TMDIChild::OnlinePartWriteExecute()
{
    // The part download works on the active window's document, whichever window's menu ran it.
    IMainWindow* frame = MainWindow();
    CLadder* ladder = frame ? frame->GetActiveLadder() : nullptr;
    CPlc* plc = ladder ? ladder->GetPlc() : nullptr;
    if (!plc || !OffersPartDownload(*plc))
        return;
    // The part download writes the code file beside the ladder file: a program without a file of
    // its own is named first.
    ILadderWindow* activeWindow = frame->GetActiveLadderWindow();
    auto* owner = dynamic_cast<TMDIChild*>(activeWindow ? activeWindow->Form() : nullptr);
    if (owner && !owner->MayLeaveOutUnshownPart())
        return;
    if (owner && ((owner->IsNeverSaved() && ladder->GetFilename().find('/') == std::string::npos &&
                   owner->SaveLadderAs() != 1) ||
                  !owner->MayReplaceCodeFile()))
        return;
    if (WriteProgramPart(*ladder)) {
        if (owner)
            owner->SetCodeFileOwned(true);
        return;
    }
    if (ladder->GetErrorCount() == 0)
        return;
    frame->SetStatusText(LoadResString(kStrConversionFailed));
    if (MessageBox(LoadResString(kStrViewConversionErrors), LoadResString(kStrConversionCaption), mbYesNo,
                   miQuestion, this) != mrYes)
        return;
    auto* window = dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow() ? frame->GetActiveLadderWindow()->Form()
                                                                           : nullptr);
    if (window) {
        window->ClearSelection();
        window->ShowErrorList();
    }
}

void TMDIChild::OnlineMonitorExecute()
{
    CPlc* plc = GetPlc();
    IMainWindow* frame = MainWindow();
    if (!plc || !frame)
        return;
    frame->MonitorStart(plc->GetComPort());
    SetStatusBarMode(frame->IsAnyPortMonitoring() ? 0 : 1);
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

void SetProgramPartWriter(TProgramPartWriter writer) { PartWriter() = std::move(writer); }
