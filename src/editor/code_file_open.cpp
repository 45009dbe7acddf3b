#include "editor/code_file_open.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>
#include <exception>
#include <filesystem>

#include "editor/ladder_window.h"
#include "editor/main_window.h"
#include "families/plc_factory.h"
#include "conversion/mnemonic_parser.h"
#include "conversion/tree_layout.h"
#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/error_list.h"
#include "ladder/ex_data.h"
#include "ladder/ladder.h"
#include "elements/mnemonic.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"
#include "plc/plc.h"
#include "plc/plc_family.h"
#include "plc/upload_files.h"

namespace {

constexpr int kCodeFileOpenStrError = 77;
constexpr int kStrDamagedCodeFile = 24591;
constexpr int kStrUnknownCodeFile = 24592;
constexpr int kStrOtherFamily = 24593;
constexpr int kStrExDataCut = 24602;
constexpr int kStrExDataDiffers = 24603;
constexpr int kCodeFileOpenStrUnreadableFile = 81;
constexpr int kStrOutOfMemory = 241;
constexpr int kStrConversionFailedStatus = 333;
constexpr int kStrViewErrors = 678;
constexpr int kStrMnemonicToLadder = 9940;
constexpr int kStrNothingDecoded = 24660;

// Moves `count` bytes from the front of `from` (at `at`) into `to`.
void Take(const CByteArray& from, std::size_t& at, CByteArray& to, long count)
{
    to.assign(from.begin() + static_cast<long>(at), from.begin() + static_cast<long>(at) + count);
    at += static_cast<std::size_t>(count);
}

uint16_t Word(const CByteArray& bytes, std::size_t at)
{
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// The file the user chose (or the upload's code file) is named, with what is wrong with it.
void SayDamaged(IMainWindow& frame, const std::string& source, const std::string& problem)
{
    MessageBox(FormatText(LoadResString(kStrDamagedCodeFile), source) + problem, LoadResString(kCodeFileOpenStrError), mbOK,
               miError, frame.Form());
}

bool IsUploadDocument(const std::string& name)
{
    return name.find('/') == std::string::npos && ::strcasecmp(name.c_str(), kUploadDocumentFileName) == 0;
}

// The symbol file of the document: an upload's is the working "upload.sym" (deleted once read),
// any other lies beside the code file under the document's name.
void ReadSymbolFile(const void* owner, CLadder& ladder, const std::string& name)
{
    const bool upload = IsUploadDocument(name);
    std::string path;
    if (upload) {
        path = FindUploadSymbolFile();
    } else {
        // The symbol file of the code file's own exact name, beside it.
        const std::string& document = ladder.GetFilename();
        path = document.find('/') == std::string::npos ? CLadder::OwnFileOf(GetProgramDirectory() + document, ".SYM")
                                                       : ladder.OwnFile(".SYM");
        if (!FileExists(path))
            path.clear();
    }
    if (path.empty())
        return;
    try {
        TFile f(path, fmOpenRead);
        if (f.IsOpen())
            ladder.GetSymbolTable()->ReadStream(f);
    } catch (const std::exception& e) {
        // The program itself is whole; the user hears what is wrong with its tags.
        MessageBox(e.what(), LoadResString(kCodeFileOpenStrError), mbOK, miError, owner);
    }
    if (upload)
        std::remove(path.c_str());
}

// Rungs from the instruction list. A rebuild that stopped short of the list's end says where and
// why in the document's error list, and the document keeps what its rungs leave out: the window
// never shows part of a program as if it were all of it.
void BuildRungs(CLadder& ladder, CPlc& plc, CMnemonicList& list, CErrorList& errors)
{
    TParseStop stop;
    std::unique_ptr<CParseTreeStack> stack = MnemonicToParseTree(&plc, list, &errors, ladder.GetPartProtectAddress(),
                                                                 ladder.GetSymbolTable(), &stop);
    if (stack) {
        const CRungElement* marked = stack->GetPartProtectElement();
        std::vector<std::unique_ptr<CRung>> rungs = RungsFromParseTrees(*stack, &plc, ladder.GetLadderParameters());
        for (std::size_t i = 0; i < rungs.size(); ++i) {
            if (marked && plc.Features().partProtection && ladder.GetPartProtectRung() == 0xFFFF)
                for (int e = 0; e < rungs[i]->GetItemsInContainer(); ++e)
                    if ((*rungs[i])[e] == marked) {
                        ladder.SetPartProtectRung(static_cast<int>(i));
                        break;
                    }
            ladder.AppendRung(std::move(rungs[i]));
        }
    }
    if (stop.line < 0)
        return;
    const std::string where = DescribeParseStop(list, stop);
    const int shown = ladder.GetItemsInContainer();
    errors.AddError(static_cast<uint32_t>(shown > 0 ? shown - 1 : 0), TWinPoint(0, 0), where);
    ladder.SetUnshownPart(where);
}

void SetStartAddresses(CLadder& ladder)
{
    unsigned address = 0;
    for (int r = 0; r < ladder.GetItemsInContainer(); ++r) {
        CRung* rung = ladder.ItemAt(r);
        int start = 0xFFFF;
        for (int e = 0; e < rung->GetItemsInContainer(); ++e) {
            const int a = (*rung)[e]->GetMnemonicAddress();
            if (a > 0 && a < start)
                start = a;
        }
        rung->SetStartAddressByte(static_cast<unsigned short>(start));
        ladder.ChkRungCommentByAddress(rung, address);
    }
}

} // namespace

namespace {

// The expansion data behind a program lies outside its check value; read back, it must give the
// same block again, or the file is damaged.
bool ExpansionAgrees(const CLadder& ladder, const CByteArray& image, long offset)
{
    if (offset == 0)
        return true;
    CByteArray block;
    if (const CExData* ex = ladder.GetExData())
        ex->AppendCodeBlock(block);
    return block.size() == image.size() - static_cast<std::size_t>(offset) &&
           std::equal(block.begin(), block.end(), image.begin() + offset);
}

} // namespace

TCodeImageProbe CheckCodeImageFor(CPlc& plc, const CByteArray& image)
{
    const TImporter* importer = CodeImageImporter(plc.Family());
    TCodeImageProbe answer = importer ? importer->probeImage(image) : TCodeImageProbe::NotMine();
    if (answer.verdict == TCodeImageVerdict::NotMine)
        return TCodeImageProbe::Damaged(FormatText(LoadResString(kStrOtherFamily), plc.GetPlcName()));
    return answer;
}

std::string DetectPlcTypeOfCode(long size, const CByteArray& image, TCodeImageProbe* verdict)
{
    // A size other than the bytes given names no image.
    const TCodeImageProbe answer =
        size == static_cast<long>(image.size()) ? IdentifyCodeImage(image) : TCodeImageProbe::NotMine();
    if (verdict)
        *verdict = answer;
    return answer.verdict == TCodeImageVerdict::Whole ? answer.model : std::string();
}

long CodeHeaderSize(CPlc& plc)
{
    const TCodeImageLayout& layout = plc.Family().codeImage;
    return (layout.tablesSize ? layout.tablesSize(plc) : 0) + std::max(0, plc.GetFunctionAreaSize());
}

bool ReadExDataFromCode(CLadder& ladder, const CByteArray& block)
{
    constexpr std::size_t kHeader = 17;
    if (block.size() < kHeader)
        return false;
    auto data = std::make_unique<CExData>();
    const uint8_t flags = block[0];
    std::size_t words = kHeader;
    for (int i = 0; i < 2; ++i) {
        const bool enabled = (flags & (i == 0 ? 2 : 1)) != 0;
        if (!enabled)
            continue;
        const std::size_t at = 1 + 8 * static_cast<std::size_t>(i);
        TExDataRange& r = data->Range(i);
        r.enabled = true;
        r.dataRegister = Word(block, at);
        r.quantity = Word(block, at + 2) / 2u;
        r.initializingRelay = Word(block, at + 4);
        r.useInitializingRelay = r.initializingRelay != 0xFFFF;
        r.backupRelay = Word(block, at + 6);
        r.useBackupRelay = r.backupRelay != 0xFFFF;
    }
    for (int i = 0; i < 2; ++i) {
        TExDataRange& r = data->Range(i);
        if (block.size() - words < 2u * r.quantity)
            return false;
        r.presets.resize(r.quantity);
        for (uint32_t k = 0; k < r.quantity; ++k, words += 2)
            r.presets[k] = Word(block, words);
    }
    ladder.SetExData(std::move(data));
    return true;
}

bool CreateLadderFromCode(IMainWindow& frame, std::unique_ptr<CPlc> plc, const std::string& name,
                          const CByteArray& image)
{
    const std::string source = IsUploadDocument(name) ? UploadWorkingFile(kUploadCodeFileName) : name;
    return CreateLadderFromCodeFile(frame, std::move(plc), name, image, source);
}

std::unique_ptr<CLadder> LadderFromCodeImage(std::unique_ptr<CPlc> plc, const std::string& name,
                                             const CByteArray& image, std::string& problem, const void* owner)
{
    problem.clear();
    if (!plc)
        return nullptr;
    // A damaged image is never shown as a program: its sizes and check values must all agree.
    if (const TCodeImageProbe check = CheckCodeImageFor(*plc, image); check.verdict != TCodeImageVerdict::Whole) {
        problem = check.problem;
        return nullptr;
    }
    const TCodeImageLayout& layout = plc->Family().codeImage;
    if (layout.readModel)
        layout.readModel(*plc, image);
    // Each block in front of the machine code must be there whole.
    const long header = CodeHeaderSize(*plc);
    if (static_cast<long>(image.size()) < header)
        return nullptr;
    auto ladder = std::make_unique<CLadder>();
    ladder->Empty();
    ladder->SetFilename(name);
    CPlc& p = *plc;
    ladder->SetPlc(std::move(plc));

    std::size_t at = 0;
    if (layout.readTables) {
        layout.readTables(p, image, *ladder);
        at = static_cast<std::size_t>(layout.tablesSize(p));
    }
    auto area = std::make_unique<CByteArray>();
    Take(image, at, *area, std::max(0, p.GetFunctionAreaSize()));
    const int device = p.GetFunctionAreaDeviceNumber(area.get());
    ladder->SetFunctionAreaSettingsData(std::move(area));
    if (device >= 0 && device <= p.GetMaxDeviceNumber())
        p.SetDeviceNumber(static_cast<unsigned char>(device));
    // The expansion block follows the machine code; it is not code.
    const long offset = layout.readFunctionArea ? layout.readFunctionArea(*ladder) : 0;

    // An upload's tags come only from this program's code: an older "upload.sym" must not stand in.
    const bool upload = IsUploadDocument(name);
    if (upload)
        if (const std::string old = FindUploadSymbolFile(); !old.empty())
            std::remove(old.c_str());
    // A code file opened as such takes its tags from its own symbol file; the tag table its code
    // carries, which the decoder writes as "upload.sym", goes again once decoded, so that no
    // later upload takes it for its own.
    const std::string before = upload ? std::string() : FileIdentityOf(UploadSymbolFilePath());
    struct TDropWrittenTags {
        bool upload;
        std::string before;
        ~TDropWrittenTags()
        {
            const std::string path = UploadSymbolFilePath();
            if (!upload && FileIdentityOf(path) != before)
                std::remove(path.c_str());
        }
    } dropWrittenTags{upload, before};

    // The decoder and the parse file their errors in the same list.
    ladder->SetErrorList(std::make_unique<CErrorList>());
    CErrorList& errors = *ladder->GetErrorList();
    const long codeEnd = offset != 0 ? offset : static_cast<long>(image.size());
    // The offset counts from the start of the file; what this image has already given up is the
    // header actually taken, which is smaller for the smallest model.
    if (offset != 0 && (offset < header || offset > static_cast<long>(image.size()) ||
                        !ReadExDataFromCode(*ladder, CByteArray(image.begin() + offset, image.end())))) {
        problem = LoadResString(kStrExDataCut);
        return nullptr;
    }
    CByteArray program(image.begin() + static_cast<long>(at), image.begin() + codeEnd);
    std::unique_ptr<CMnemonicList> list;
    try {
        list = p.MachineCodeToMnemonics(&program, ladder.get());
    } catch (const std::exception&) {
        list.reset();
    }
    // Tables outside the check values are what the PLC runs by: they must be what this program
    // gives, or the program shown is not the one the file holds.
    if (list && layout.checkTables) {
        problem = layout.checkTables(p, *list, image);
        if (!problem.empty()) {
            if (upload)
                if (const std::string tags = FindUploadSymbolFile(); !tags.empty())
                    std::remove(tags.c_str());
            return nullptr;
        }
    }
    if (list) {
        ReadSymbolFile(owner, *ladder, name);
        BuildRungs(*ladder, p, *list, errors);
        list.reset();
    } else if (!program.empty()) {
        // Code that could not be decoded shows no rung at all; the decoder said where and why.
        ladder->SetUnshownPart(errors.IsEmpty() ? LoadResString(kStrNothingDecoded) : errors[0].GetText());
    }
    if (ladder->GetItemsInContainer() == 0)
        ladder->AppendRung();
    ladder->SetCurrentRung(0);
    ladder->AssignMachineCode(false);
    if (!ExpansionAgrees(*ladder, image, offset)) {
        problem = LoadResString(kStrExDataDiffers);
        return nullptr;
    }
    SetStartAddresses(*ladder);
    if (ladder->GetPartProtectAddress() != 0 && ladder->GetPartProtectAddress() != 0xFFFF &&
        ladder->GetPartProtectRung() == 0xFFFF)
        ladder->SetPartProtectRung(ladder->GetItemsInContainer());
    ladder->RecalculateRungStartPixels();

    return ladder;
}

namespace {

// CreateLadderFromCodeFile; `takesPort`: the program takes the preferred port with the family's
// settings (SetDefaultComParameter) once its window is there, so that only a program that opens
// changes them and the status line says so in its window.
bool ShowCodeImage(IMainWindow& frame, std::unique_ptr<CPlc> plc, const std::string& name, const CByteArray& image,
                   const std::string& source, bool takesPort)
{
    if (!plc)
        return false;
    std::string problem;
    std::unique_ptr<CLadder> ladder = LadderFromCodeImage(std::move(plc), name, image, problem, frame.Form());
    if (!ladder) {
        SayDamaged(frame, source, problem);
        return false;
    }
    // The window is captioned with what it shows: the code file opened (its ladder file of the
    // same name may be open in another window), or the upload.
    const bool upload = IsUploadDocument(name);
    auto* window = dynamic_cast<TMDIChild*>(frame.CreateChildWindow(upload ? name : source));
    if (!window) {
        MessageBox(LoadResString(kStrOutOfMemory), LoadResString(kCodeFileOpenStrError), mbOK, miError, frame.Form());
        return false;
    }
    if (takesPort)
        ladder->GetPlc()->SetDefaultComParameter(frame.Form());
    if (ladder->GetErrorList() && ladder->GetErrorList()->IsEmpty())
        ladder->SetErrorList(nullptr);
    // The code the window shows is this image: Download and Verify send and compare it, not a
    // file that another upload or another window's conversion may have replaced since.
    ladder->SetCodeRead(AbsolutePath(source), image);
    CLadder& document = *ladder;
    window->AttachOpenedDocument(std::move(ladder));
    // A program decoded from code was never a ladder file: its first save asks for the name, so
    // that a ladder file of the same name (with its comments and layout) is replaced only when
    // the user says so.
    window->MarkNeverSaved();
    // Opened again, the code file brings this window to the front (an upload has no file).
    if (!upload) {
        window->RememberDiskFile(source, std::string());
        std::error_code ec;
        if (const std::string code = document.GetFilenameCode(); std::filesystem::equivalent(code, source, ec))
            window->RememberFileRead(code);
    }
    if (document.HasConversionError()) {
        frame.SetStatusText(LoadResString(kStrConversionFailedStatus));
        if (MessageBox(LoadResString(kStrViewErrors), LoadResString(kStrMnemonicToLadder), mbYesNo, miQuestion,
                       frame.Form()) == mrYes) {
            window->ClearSelection();
            window->ShowErrorList();
        }
    }
    return true;
}

} // namespace

bool CreateLadderFromCodeFile(IMainWindow& frame, std::unique_ptr<CPlc> plc, const std::string& name,
                              const CByteArray& image, const std::string& source)
{
    return ShowCodeImage(frame, std::move(plc), name, image, source, false);
}

bool ReadWholeFile(const std::string& path, CByteArray& bytes)
{
    TFile f(path, fmOpenRead);
    const std::int64_t size = f.IsOpen() ? f.Size() : -1;
    if (size < 0)
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    return size == 0 || f.Read(bytes.data(), bytes.size()) == bytes.size();
}

bool OpenCodeDocument(IMainWindow& frame, const std::string& name)
{
    const std::string fileName = AbsolutePath(FindFileIgnoringCase(name));
    CByteArray image;
    {
        TWaitCursor wait;
        if (!ReadWholeFile(fileName, image)) {
            MessageBox(FormatText(LoadResString(kCodeFileOpenStrUnreadableFile), fileName), LoadResString(kCodeFileOpenStrError), mbOK,
                       miError, frame.Form());
            return false;
        }
    }
    TCodeImageProbe found;
    const std::string model = DetectPlcTypeOfCode(static_cast<long>(image.size()), image, &found);
    if (found.verdict == TCodeImageVerdict::Damaged) {
        SayDamaged(frame, fileName, found.problem);
        return false;
    }
    if (model.empty()) {
        MessageBox(FormatText(LoadResString(kStrUnknownCodeFile), fileName), LoadResString(kCodeFileOpenStrError), mbOK, miError,
                   frame.Form());
        return false;
    }
    return ShowCodeImage(frame, CreatePlcByName(model), LadderFileName(fileName), image, fileName, true);
}
