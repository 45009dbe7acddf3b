// Save and Save As of a ladder window, with the check that the target folder can be written.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "editor/ladder_window.h"
#include "editor/main_window.h"
#include "editor/mdi_child.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "foundation/write_failure.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace {

constexpr char kSaveFilter[] = "Ladder Diagram (*.ldr)|*.ldr";
constexpr int kStrReplaceFile = 9214;          // "%s already exists.\nDo you want to replace it?"
constexpr int kStrChangedOnDisk = 9215;        // "%s changed on the disk since this window read or saved it. ..."
constexpr int kStrWriteBesideChanged = 9394;   // "%s changed on the disk since ...: write %s beside ...?"

constexpr char kProbeText[] = "QUOR&YTW";

// The program's files besides its ladder and symbol files, by their extensions.
constexpr const char* kProgramFiles[] = {".COD", ".FAS", ".CMP", ".XRF", ".TAG", ".PCV"};

std::string FolderOf(const std::string& fileName)
{
    const std::size_t slash = fileName.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

} // namespace

void TMDIChild::MarkNeverSaved()
{
    if (ladder_)
        ladder_->MarkWithoutOwnFile(true);
}

bool TMDIChild::IsNeverSaved() const
{
    return ladder_ && !ladder_->HasOwnFile();
}

void TMDIChild::RememberDiskFile(const std::string& path, const std::string& stamp)
{
    diskFile_ = AbsolutePath(path);
    diskStamp_ = stamp;
    diskStampName_ = ladder_ ? ladder_->GetFilename() : std::string();
}

bool TMDIChild::HoldsFile(const std::string& path) const
{
    std::error_code ec;
    return !diskFile_.empty() && std::filesystem::equivalent(diskFile_, path, ec);
}

std::string TMDIChild::FilesChangedOnDisk() const
{
    // Only what this window read or wrote under the present name is compared; a file that has
    // gone since is simply written again.
    if (!ladder_ || diskStamp_.empty() || diskStampName_ != ladder_->GetFilename())
        return std::string();
    const std::string now = DiskStampOf(*ladder_);
    const std::size_t split = now.find(' '), wasSplit = diskStamp_.find(' ');
    const std::string parts[2] = {now.substr(0, split), now.substr(split + 1)};
    const std::string was[2] = {diskStamp_.substr(0, wasSplit), diskStamp_.substr(wasSplit + 1)};
    const std::string names[2] = {ladder_->OwnFile(".LDR"), ladder_->OwnFile(".SYM")};
    std::string changed;
    for (int i = 0; i < 2; ++i)
        if (parts[i] != "-" && parts[i] != was[i])
            changed += (changed.empty() ? "" : ", ") + names[i];
    return changed;
}

void TMDIChild::RememberFilesBeside()
{
    if (!ladder_)
        return;
    for (const char* extension : kProgramFiles)
        if (const std::string path = ladder_->OwnFile(extension); FileExists(path))
            ownFiles_[path] = {FileContentStamp(path), false};
}

void TMDIChild::RememberFileRead(const std::string& path)
{
    ownFiles_[path] = {FileContentStamp(path), false};
}

void TMDIChild::Written(const std::string& path)
{
    // What was written, not what the file holds by now: another program may have replaced it in
    // the moment since.
    const std::string written = CommittedContentStamp(path);
    ownFiles_[path] = {written.empty() ? FileContentStamp(path) : written, true};
    besideFiles_.erase(path);
}

void TMDIChild::ReplaceAgreed(const std::string& path)
{
    replaceAgreed_ = {path, FileContentStamp(path)};
}

bool TMDIChild::IsOwnFile(const std::string& path, bool readToo) const
{
    const auto known = ownFiles_.find(path);
    return known != ownFiles_.end() && (readToo || known->second.written) &&
           known->second.stamp == FileContentStamp(path);
}

std::map<std::string, std::string> TMDIChild::OtherProgramsFileStamps(const std::string& except) const
{
    std::map<std::string, std::string> others;
    if (!ladder_)
        return others;
    for (const char* extension : kProgramFiles) {
        const std::string path = ladder_->OwnFile(extension);
        if (path == except || !FileExists(path) || IsOwnFile(path))
            continue;
        const std::string stamp = FileContentStamp(path);
        if (const auto told = besideFiles_.find(path); told == besideFiles_.end() || told->second != stamp)
            others[path] = stamp;
    }
    return others;
}

std::string TMDIChild::FileNames(const std::map<std::string, std::string>& files) const
{
    // In the order of the extensions, as the user knows them.
    std::string names;
    for (const char* extension : kProgramFiles)
        if (const std::string path = ladder_ ? ladder_->OwnFile(extension) : std::string(); files.count(path))
            names += (names.empty() ? "" : ", ") + path;
    return names;
}

std::string TMDIChild::FileToWrite(const std::string& extension)
{
    writeDeclined_ = true;
    if (!ladder_)
        return std::string();
    const bool pair = extension == ".LDR" || extension == ".SYM";
    // Named first: a file of a program with no folder of its own would land in whatever folder is
    // current, and stay there when the program is closed unsaved.
    if (!pair && IsNeverSaved() && ladder_->GetFilename().find('/') == std::string::npos && SaveLadderAs() != 1) {
        writeDeclined_ = saveAsDeclined_;
        return std::string();
    }
    const std::string path = ladder_->OwnFile(extension);
    const auto ask = [this](const std::string& text) {
        return MessageBox(text, LoadResString(78), mbYesNo, miWarning, this) == mrYes;
    };
    // A file the user has just agreed to replace, asked in a writer's own words, is not asked
    // about again.
    const bool agreed = replaceAgreed_.first == path && replaceAgreed_.second == FileContentStamp(path);
    replaceAgreed_ = {};
    if (IsNeverSaved()) {
        // A file of its name is another program's, unless this window wrote it (and it still
        // holds what was written): the file it was read from included. Save As asks about the
        // pair itself.
        if (pair || agreed || IsOwnFile(path, false) || !FileExists(path) ||
            ask(FormatText(LoadResString(kStrReplaceFile), path)))
            return path;
        return std::string();
    }
    // The files the name leads to must be the ones this window read or wrote: a link pointed
    // elsewhere, or another window or program that wrote them, puts another program there. First
    // whether the program may be written there at all: the ladder and symbol files changed (the
    // pair is then replaced, any other file written beside them), else the other files of its name
    // that are another program's and not asked about yet. A Yes to that answers only what it asked:
    // the file to be written, where another program's lies under its name, is asked about by name.
    std::string question;
    std::map<std::string, std::string> named;
    if (const std::string changed = FilesChangedOnDisk(); !changed.empty()) {
        question = pair ? FormatText(LoadResString(kStrChangedOnDisk), changed)
                        : FormatText(LoadResString(kStrWriteBesideChanged), changed, path);
    } else if (named = OtherProgramsFileStamps(path); !named.empty()) {
        question = FormatText(LoadResString(kStrWriteBesideChanged), FileNames(named),
                              pair ? ladder_->OwnFile(".LDR") : path);
    }
    if (!question.empty() && !ask(question))
        return std::string();
    // The files named: the program lies beside them by the user's choice, while they hold what
    // they held when the user was asked.
    for (const auto& [file, stamp] : named)
        besideFiles_[file] = stamp;
    if (!pair && !agreed && FileExists(path) && !IsOwnFile(path) &&
        !ask(FormatText(LoadResString(kStrChangedOnDisk), path)))
        return std::string();
    return path;
}

bool TMDIChild::CheckDriveWritable(const std::string& fileName)
{
    // A file of its own, uniquely named, in the folder the document is written to (that of the
    // file a link leads to): written and removed. A failure names the system's reason.
    const std::string written = LinkTarget(fileName);
    int number = 0;
    if (ProbeFolder(FolderOf(written.empty() ? fileName : written), kProbeText, number))
        return true;
    MessageBox(WriteFailureText(fileName, number), LoadResString(548), mbOK, miError, this);
    return false;
}

bool TMDIChild::SaveLadder()
{
    if (!ladder_)
        return false;
    if (!MayLeaveOutUnshownPart())
        return false;
    // A document never saved asks for its name first.
    if (IsNeverSaved())
        return SaveLadderAs() == 1;
    const std::string name = ladder_->OwnFile(".LDR");
    if (!CheckDriveWritable(name))
        return false;
    // The symbol file is replaced with the ladder file, so a protected one protects both.
    const std::string symbols = ladder_->OwnFile(".SYM");
    const std::string protectedName = IsWriteProtected(name) ? name : IsWriteProtected(symbols) ? symbols : "";
    if (!protectedName.empty()) {
        MessageBox(FormatText(LoadResString(504), protectedName), LoadResString(503), mbOK, miWarning, this);
        return SaveLadderAs() == 1;
    }
    if (!ladder_->GetPlc())
        return false;
    // Another program (or another window) rewrote the files since, or the name leads to other
    // files now: they are replaced only when the user says so, and only while they are what the
    // user was asked about.
    const std::string checked = ladder_->OwnPairIdentity();
    if (FileToWrite(".LDR").empty())
        return false;
    bool written = false;
    {
        TWaitCursor wait;
        ladder_->SetCanEdit(false);
        written = ladder_->WriteLadderFile(&checked);
        ladder_->SetCanEdit(true);
    }
    // A failed write has said so; the document stays modified and keeps its undo list.
    if (!written)
        return false;
    ladder_->SetDirty(false);
    ClearUndoList();
    RememberDiskFile(name, ladder_->OwnPairKnown());
    return true;
}

int TMDIChild::SaveLadderAs()
{
    saveAsDeclined_ = false;
    if (!ladder_ || !ladder_->GetPlc())
        return 2;
    if (!MayLeaveOutUnshownPart()) {
        saveAsDeclined_ = true;
        return 2;
    }
    SaveDialog->SetFilter(kSaveFilter);
    SaveDialog->SetFileName(ladder_->GetFilename());
    SaveDialog->SetOptions(SaveDialog->Options() | ofOverwritePrompt | ofNoReadOnlyReturn);
    // The question about replacing a file, and the refusal of a read-only one, concern the files
    // really written: the name with ".LDR" in place of its extension, and its symbol file, each in
    // the spelling already on the disk.
    SaveDialog->OnWrittenFiles = [](const std::string& typed) {
        return std::vector<std::string>{CLadder::OwnFileOf(typed, ".LDR"), CLadder::OwnFileOf(typed, ".SYM")};
    };
    const bool confirmed = SaveDialog->Execute();
    SaveDialog->OnWrittenFiles = nullptr;
    if (!confirmed) {
        saveAsDeclined_ = true;
        return 2;
    }
    // The file chosen, as it is named now, whatever the working folder becomes later.
    const std::string chosen = AbsolutePath(SaveDialog->FileName());
    if (chosen.empty())
        return 2;

    // The document takes the new name only once its files are written under it.
    const std::string previous = ladder_->GetFilename();
    ladder_->SetFilename(chosen);
    const std::string target = ladder_->OwnFile(".LDR");
    // Onto its own name, the program's files are asked about as Save asks.
    const std::string checked = ladder_->OwnPairIdentity();
    bool written = CheckDriveWritable(target);
    if (written && FileToWrite(".LDR").empty()) {
        written = false;
        saveAsDeclined_ = true;
    }
    if (written) {
        TWaitCursor wait;
        ladder_->SetCanEdit(false);
        written = ladder_->WriteLadderFile(&checked);
        ladder_->SetCanEdit(true);
    }
    if (!written) {
        ladder_->SetFilename(previous);
        return 2;
    }
    ladder_->SetDirty(false);
    for (int i = 0; i < ladder_->GetItemsInContainer(); ++i)
        ladder_->ItemAt(i)->SetChanged(true);
    ClearUndoList();
    ladder_->MarkWithoutOwnFile(false);
    RememberDiskFile(target, ladder_->OwnPairKnown());
    SetCaption(target);
    if (IMainWindow* frame = MainWindow())
        frame->AddRecentFile(target);
    return 1;
}
