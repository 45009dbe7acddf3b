// The ladder file and its symbol file: writing, reading and telling the ladder file apart from
// the older formats that the family drivers import.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "elements/rung_element.h"
#include "foundation/exceptions.h"
#include "foundation/file_stream.h"
#include "foundation/product.h"
#include "foundation/format.h"
#include "foundation/frame_status.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "foundation/write_failure.h"
#include "ladder/ex_data.h"
#include "ladder/ladder.h"
#include "ladder/ladder_texts.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/system/file.h"
#include "platform/system/file_wait.h"
#include "platform/system/message_box.h"
#include "platform/system/paths.h"
#include "plc/plc.h"
#include "plc/plc_family.h"

namespace {

const char kCreatedWith[] = "Created With:";
const char kPlcType[] = "PLC Type:";
const char kLastCompiled[] = "Last Compiled:";
const char kLastTransferred[] = "Last Transferred:";
const char kTransferredFilename[] = "Transferred Filename:";
const char kLastModified[] = "Last Modified:";
const char kTitlePage[] = "Title Page";
constexpr uint32_t kLadderFileVersion = 7;
const uint8_t kSignature[5] = {0x3A, 0x01, 0x01, 0x00, 0x00};

// Raised inside the reader for a short read or a count the file cannot hold.
struct TDamaged : std::exception {
    TDamaged() : text(LoadResString(ltEndsEarly)) {}
    const char* what() const noexcept override { return text.c_str(); }
    std::string text;
};

void Need(bool ok)
{
    if (!ok)
        throw TDamaged();
}

std::string ReadString(TFile& f)
{
    std::string s;
    Need(ReadStreamString(s, f));
    return s;
}

uint32_t ReadU32(TFile& f)
{
    uint32_t v = 0;
    Need(ReadStreamLong(v, f));
    return v;
}

int32_t ReadI32(TFile& f)
{
    int32_t v = 0;
    Need(ReadStreamLong(v, f));
    return v;
}

void ShowFileError(int textId, const std::string& name)
{
    MessageBox(FormatText(LoadResString(textId), name), LoadResString(ltErrorMessageCaption), mbOK, miError);
}

// A ladder file that cannot be read whole is refused with one message naming it; a partly read
// program is never opened, for saving it would cut the user's file to what was read.
// The box names the file and, where the reader knows it, what is wrong (before the advice to
// choose another file).
void ShowUnreadableLadder(const std::string& name, const std::string& wrong = std::string())
{
    std::string text = FormatText(LoadResString(ltNotALadderFile), name);
    if (!wrong.empty()) {
        const std::size_t advice = text.find("\n\n");
        const std::string said = "\n\n" + FormatText(LoadResString(ltWhatIsWrong), wrong);
        text = advice == std::string::npos ? text + said : text.substr(0, advice) + said + text.substr(advice);
    }
    MessageBox(text, LoadResString(ltErrorCaption), mbOK, miError);
}

void PutU32(CByteArray& bytes, std::size_t at, uint32_t v)
{
    if (bytes.size() < at + 4)
        bytes.resize(at + 4, 0);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutU16(CByteArray& bytes, std::size_t at, uint16_t v)
{
    if (bytes.size() < at + 2)
        bytes.resize(at + 2, 0);
    bytes[at] = static_cast<uint8_t>(v & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The record both files of a save end with: a mark and the stamp of that save, the same in both.
// Readers of either format stop before it (older versions of this program read neither file to
// its end), so for them the files are what they were; this program tells by it whether the
// ladder file and the symbol file beside it were written together.
constexpr std::array<uint8_t, 8> kPairMark = {'V', 'N', 'L', 'T', 'P', 'A', 'I', 'R'};
using TPairStamp = std::optional<uint64_t>;

// The stamp of a save: a 64-bit hash of what both files hold before it (so that saving the same
// program twice writes the same bytes), read back from the two written files, eight bytes a step.
bool AddToPairStamp(TFile& f, uint64_t& hash)
{
    if (!f.Flush() || f.Seek(0) != 0)
        return false;
    static constexpr std::size_t kChunk = 1 << 16;
    std::vector<unsigned char> buffer(kChunk + 8);
    std::size_t n = 0;
    while ((n = f.Read(buffer.data(), kChunk)) > 0) {
        std::fill_n(buffer.begin() + static_cast<long>(n), 8, 0);
        for (std::size_t i = 0; i < n; i += 8) {
            uint64_t word = 0;
            std::memcpy(&word, buffer.data() + i, 8);
            hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
            hash ^= hash >> 29;
        }
        hash ^= n;
    }
    return f.Seek(0, soEnd) >= 0;
}

bool WritePairStamp(TFile& f, uint64_t stamp)
{
    uint8_t bytes[16];
    std::copy(kPairMark.begin(), kPairMark.end(), bytes);
    for (int i = 0; i < 8; ++i)
        bytes[8 + i] = static_cast<uint8_t>(stamp >> (8 * i));
    return f.Write(bytes, sizeof bytes) == sizeof bytes;
}

// The stamp that follows where the format's own content ended; none for a file written before
// the stamp existed (or by another program).
TPairStamp ReadPairStamp(TFile& f)
{
    uint8_t bytes[16];
    if (f.Remaining() != static_cast<int64_t>(sizeof bytes) || f.Read(bytes, sizeof bytes) != sizeof bytes ||
        !std::equal(kPairMark.begin(), kPairMark.end(), bytes))
        return std::nullopt;
    uint64_t stamp = 0;
    for (int i = 0; i < 8; ++i)
        stamp |= uint64_t{bytes[8 + i]} << (8 * i);
    return stamp;
}

// A symbol file read whole, with the stamp at its end; null when it cannot be read whole (`why`,
// when given, then holds the reader's text).
std::unique_ptr<CSymbolTable> ReadSymbolFile(TFile& f, TPairStamp& stamp, std::string* why = nullptr)
{
    try {
        auto table = std::make_unique<CSymbolTable>();
        table->ReadStream(f);
        stamp = ReadPairStamp(f);
        return table;
    } catch (const std::exception& e) {
        if (why)
            *why = e.what();
        return nullptr;
    }
}

std::unique_ptr<CSymbolTable> ReadSymbolFile(const std::string& path, TPairStamp& stamp, std::string* why = nullptr)
{
    TFile f(path, fmOpenRead);
    return ReadSymbolFile(f, stamp, why);
}

// A name a save can put a file under: free, or a file (a link to one counts as that file).
bool IsReplaceable(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    return S_ISREG(info.st_mode);
}

// What a failed save says: what is wrong and what the disk still holds.
std::string NothingSavedText(const std::string& failed, const std::string& why, const std::string& ladder,
                             const std::string& symbols)
{
    std::string text = FormatText(LoadResString(ltErrorWritingFile), failed);
    // The system's reason, without the name of the temporary file it may mention.
    std::string reason = why;
    if (const std::size_t cut = reason.rfind("': "); cut != std::string::npos)
        reason.erase(0, cut + 3);
    if (!reason.empty())
        text += "\n\n" + reason;
    text += "\n\n" + FormatText(LoadResString(ltNothingSaved), ladder, symbols);
    return text;
}

void SayNothingSaved(const std::string& failed, const std::string& why, const std::string& ladder,
                     const std::string& symbols)
{
    MessageBox(NothingSavedText(failed, why, ladder, symbols), LoadResString(ltErrorMessageCaption), mbOK, miError);
}

// The name a replaced file keeps for a moment beside a save's temporary file where the system
// cannot exchange two names at once (at most kTemporarySuffixRoom long).
constexpr char kKeptSuffix[] = ".previous";
static_assert(sizeof kKeptSuffix - 1 <= kTemporarySuffixRoom);

// Puts a written file in place of its target and keeps the target's previous file under the
// written file's name, so that it can be put back. Where the system cannot exchange two names at
// once (a network file system), the previous file is first taken out under a name of its own and
// the new one linked in: the target's name is missing for that moment (an open reads the pair
// while it has the pair's turn, which the save holds), but the file taken out is known whatever
// came there meanwhile, and a link never replaces a file. Moving the new file in over the name
// would replace whatever the name leads to by then: the finished save of another running copy,
// where that copy took the turn from this one while this one stood still. A target that has no
// file yet gets the new one linked in likewise (moved in where the file system has no links).
// The previous file is held from before the swap until it is gone, so that another running copy
// of the program does not take it, under the temporary's name, for what a stopped save left.
class TSwappedFile {
public:
    TSwappedFile(std::string written, std::string target) : written_(std::move(written)), target_(std::move(target)) {}
    ~TSwappedFile()
    {
        // The previous file, once replaced for good.
        if (swapped_ && hadPrevious_)
            ::unlink(written_.c_str());
    }
    TSwappedFile(const TSwappedFile&) = delete;
    TSwappedFile& operator=(const TSwappedFile&) = delete;

    bool Swap()
    {
        struct stat written {};
        if (::stat(written_.c_str(), &written) == 0)
            writtenFile_ = {written.st_dev, written.st_ino};
        hadPrevious_ = ::access(target_.c_str(), F_OK) == 0;
        if (hadPrevious_)
            previous_.Hold(target_);
        if (!hadPrevious_) {
            if (!LinkFile(written_, target_) &&
                ((errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) || !ReplaceFile(written_, target_)))
                return Fail();
        } else if (ExchangeFiles(written_, target_)) {
            exchanged_ = true;
        } else {
            if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                return Fail();
            const std::string kept = KeptName();
            if (!ReplaceFile(target_, kept))
                return Fail();
            if (!LinkFile(written_, target_)) {
                const bool failed = Fail();
                // The file taken out goes back (moved, where the file system has no links); where
                // another save put its file there meanwhile, that save has replaced it.
                if (LinkFile(kept, target_) || errno == EEXIST)
                    ::unlink(kept.c_str());
                else
                    ReplaceFile(kept, target_);
                return failed;
            }
            ::rename(kept.c_str(), written_.c_str());
        }
        swapped_ = true;
        return true;
    }

    // Takes this save's file out of its place again, giving the target back what it replaced (or
    // no file), but only while the target still holds this save's file: a file another save put
    // there since stays. True when the target no longer holds this save's file.
    bool GiveWay()
    {
        if (!swapped_ || !StillInPlace())
            return true;
        if (exchanged_) {
            // Exchanged back, the file that comes out must be this save's; another save's that
            // came in between goes back in.
            if (!ExchangeFiles(written_, target_))
                return false;
            if (!Names(written_, writtenFile_))
                return ExchangeFiles(written_, target_) && !StillInPlace();
            swapped_ = false;
            return true;
        }
        // Without an exchange this save's file is first taken under a name of its own, so that the
        // one taken is known; one of another save's is put back.
        const std::string taken = KeptName();
        if (::rename(target_.c_str(), taken.c_str()) != 0)
            return !StillInPlace();
        if (!Names(taken, writtenFile_)) {
            // Linked back, which replaces nothing; where yet another file came meanwhile, that
            // one's save has replaced it.
            if (::link(taken.c_str(), target_.c_str()) == 0 || errno == EEXIST)
                ::unlink(taken.c_str());
            else
                ::rename(taken.c_str(), target_.c_str());
            return true;
        }
        ::unlink(taken.c_str());
        if (hadPrevious_ && LinkFile(written_, target_))
            ::unlink(written_.c_str());
        swapped_ = false;
        return true;
    }

    // True while the target's name still leads to the file this put there.
    bool StillInPlace() const { return swapped_ && Names(target_, writtenFile_); }

    const std::string& LastError() const { return error_; }
    // Where another save's file came or went in the moment this one was put in place.
    bool MetAnotherSave() const { return errno_ == ENOENT || errno_ == EEXIST; }

private:
    bool Fail()
    {
        errno_ = errno;
        error_ = "cannot replace '" + target_ + "': " + std::strerror(errno_);
        return false;
    }
    std::string KeptName() const { return written_ + kKeptSuffix; }
    static bool Names(const std::string& path, std::pair<dev_t, ino_t> file)
    {
        struct stat now {};
        return ::stat(path.c_str(), &now) == 0 && std::make_pair(now.st_dev, now.st_ino) == file;
    }

    std::string written_, target_, error_;
    int errno_ = 0;
    bool swapped_ = false, hadPrevious_ = false, exchanged_ = false;
    std::pair<dev_t, ino_t> writtenFile_{};
    THeldFile previous_;
};

// How long a save waits for another running copy's save of the same pair to put its two files in
// place (two renames: a moment, on any machine that still runs).
constexpr int kPairTurnWaitMs = 20000;

// Why a save did not have its pair's turn (the wait ran out, or the user cancelled it): which copy
// holds it, where its claim says, and the hidden file that holds it, which the user deletes where
// that copy no longer runs.
std::string TurnNotHadText(const TPairTurn& turn, bool cancelled)
{
    const TPairTurn::TWriter& holder = turn.Holder();
    std::string text = LoadResString(cancelled ? ltFolderWaitCancelled : ltFolderBusy) + "\n\n";
    if (!holder.process.empty() && !holder.machine.empty())
        text += FormatText(LoadResString(ltTurnHolder), holder.process, holder.machine) + " ";
    return text + FormatText(LoadResString(ltTurnClaimed), turn.ClaimPath());
}

// The folder a file lies in ("." for none).
std::string FolderOfTarget(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// What a pair's two files are on the disk now (FileIdentityOf each): another save's files are others.
std::string PairIdentity(const std::string& ladder, const std::string& symbols)
{
    return FileIdentityOf(ladder) + " " + FileIdentityOf(symbols);
}

// Puts the tags a stopped save left (`found`) in place of the symbol file, as a save puts its
// files: with the pair's turn, and only while the pair is the one that was read (`pairRead`,
// PairIdentity): a save of another running copy that came while the user was asked is not
// replaced. The turn must still be this reader's right after the rename, else the tags go out
// again. False when nothing was put back.
bool PutBackTags(const std::string& found, const std::string& ladder, const std::string& symTarget,
                 const std::string& pairRead)
{
    TPairTurn turn;
    {
        TFileWaitScope wait({std::string(), ladder});
        if (!turn.Take(ladder, kPairTurnWaitMs))
            return false;
    }
    if (PairIdentity(ladder, symTarget) != pairRead || !turn.Renew())
        return false;
    TSwappedFile tags(found, symTarget);
    if (!tags.Swap())
        return false;
    if (!turn.StillHeld()) {
        tags.GiveWay();
        return false;
    }
    return true;
}

// Takes the symbol file that was saved with the ladder file just read (`ladder`, the document's
// own): the one read (`symRead`, possibly none) when the two carry one stamp, or were both
// written before stamps existed. A pair cut apart by a save that was stopped between its two
// renames is found out: the tags that save wrote, still beside the files under their temporary
// name, are offered back (`symBytes` is then the content stamp of the file put back) while the
// pair is still the one read (`pairRead`, PairIdentity as the two were opened); without them the
// user hears that the tags may be another version's. Whatever else a stopped save left beside
// the two files is removed.
void TakePairTogether(const std::string& ladder, const std::string& symTarget, const std::string& symRead,
                      TPairStamp ldrStamp, TPairStamp symStamp, const std::string& pairRead,
                      std::unique_ptr<CSymbolTable>& table, std::string& symBytes)
{
    std::vector<std::string> keep;
    // Without a symbol file of its own, a stamped ladder file may still have its tags beside it.
    const bool together = symRead.empty() || ldrStamp == symStamp;
    if (!together || (symRead.empty() && ldrStamp)) {
        std::string found;
        std::unique_ptr<CSymbolTable> saved;
        if (ldrStamp)
            for (const std::string& leftover : LeftoverTemporaryFiles(symTarget)) {
                TPairStamp stamp;
                std::unique_ptr<CSymbolTable> read = ReadSymbolFile(leftover, stamp);
                if (read && stamp == ldrStamp) {
                    found = leftover;
                    saved = std::move(read);
                    break;
                }
            }
        if (!found.empty()) {
            TFile putBack(found, fmOpenRead);
            if (MessageBox(FormatText(LoadResString(ltPairCutPutBack), ladder, symTarget), LoadResString(ltWarningCaption),
                           mbYesNo, miWarning) == mrYes &&
                PutBackTags(found, ladder, symTarget, pairRead)) {
                table = std::move(saved);
                symBytes = ContentStampOf(putBack);
            } else {
                keep.push_back(found);
            }
        } else if (!together) {
            MessageBox(FormatText(LoadResString(ltPairNotTogether), ladder, symRead), LoadResString(ltWarningCaption),
                       mbOK, miWarning);
        }
    }
    for (const std::string* target : {&ladder, &symTarget})
        for (const std::string& leftover : LeftoverTemporaryFiles(*target, kKeptSuffix))
            if (std::find(keep.begin(), keep.end(), leftover) == keep.end())
                RemoveLeftover(leftover);
    RemoveStalePairTurn(ladder);
}

// A save of another window or running copy of the program in progress beside the two files (its
// temporaries are held): waited for, for a short while. True when there was one.
bool WaitForSavesInProgress(const std::string& ladder, const std::string& symbols)
{
    bool any = false;
    for (const std::string* target : {&ladder, &symbols})
        for (const std::string& live : TemporariesInUse(*target, kKeptSuffix)) {
            if (FileWaitCancelled())
                return any;
            WaitForWriter(live, 2000);
            any = true;
        }
    return any;
}

// The stamp record a file ends with, as its last bytes (none for a file without one).
TPairStamp TrailingPairStamp(const std::string& path)
{
    TFile f(path, fmOpenRead);
    const std::int64_t size = f.IsOpen() ? f.Size() : -1;
    if (size < 16 || f.Seek(size - 16) < 0)
        return std::nullopt;
    return ReadPairStamp(f);
}

// Whether the ladder file and its symbol file (`symbols`, empty for none) end with the stamp of
// one save, as far as their last bytes tell: a reading of the whole pair then has its say.
bool PairLooksTogether(const std::string& ladder, const std::string& symbols)
{
    const TPairStamp ldrStamp = TrailingPairStamp(ladder);
    return symbols.empty() ? !ldrStamp : ldrStamp == TrailingPairStamp(symbols);
}

// The folder a file lies in, without the last '/' ("." for none).
std::string FolderOfFile(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Fills the family's function area from a stored block larger than the family's size.
void RemapFunctionArea(const CByteArray& block, CByteArray& area, std::size_t size, long (*offset)(std::size_t))
{
    area.assign(size, 0);
    for (std::size_t i = 0; i < size; ++i) {
        const long from = offset ? offset(i) : 232 + static_cast<long>(i);
        if (from >= 0 && static_cast<std::size_t>(from) < block.size())
            area[i] = block[static_cast<std::size_t>(from)];
    }
}

} // namespace

void CLadder::StorePartProtectIntoFunctionArea(bool withRung)
{
    PutU32(*functionArea_, 620, partProtectId_);
    PutU16(*functionArea_, 624, static_cast<uint16_t>(withRung ? partProtectRung_ : partProtectAddress_));
}

bool CLadder::CheckFileSize(const std::string& name, long expectedSize)
{
    std::int64_t size = FileSizeOf(name);
    if (size >= 0 && (expectedSize == 0 || size == expectedSize))
        return true;
    ShowFileError(ltErrorWritingFile, name);
    return false;
}

// ---- writing ----

namespace {

bool WriteLadderBody(const CLadder& doc, CPlc* plc, const CByteArray& area, const std::vector<CRung*>& rungs,
                     TFile& f)
{
    bool ok = f.Write(kSignature, sizeof kSignature) == sizeof kSignature;
    ok = ok && WriteStreamString(kCreatedWith, f) &&
         WriteStreamString(std::string(ProductName) + " " + ProductVersion, f) && WriteStreamLong(kLadderFileVersion, f);
    ok = ok && WriteStreamString(kPlcType, f) && WriteStreamString(plc ? plc->GetPlcName() : std::string(), f);
    ok = ok && WriteStreamLong(static_cast<uint32_t>(plc ? plc->GetDeviceNumber() & 0xFF : 0), f) &&
         WriteStreamString(plc ? plc->GetComPortString() : std::string("COM1"), f);
    const CByteArray* hardware = plc ? plc->GetHardwareSettingsData() : nullptr;
    uint32_t n = hardware ? static_cast<uint32_t>(hardware->size()) : 0;
    ok = ok && WriteStreamLong(n, f) && (n == 0 || f.Write(hardware->data(), n) == n);
    ok = ok && WriteStreamString(kLastCompiled, f) && WriteStreamString(doc.GetLastCompiled(), f) &&
         WriteStreamString(kLastTransferred, f) && WriteStreamString(doc.GetLastTransferred(), f) &&
         WriteStreamString(kTransferredFilename, f) && WriteStreamString(doc.GetTransferredFilename(), f) &&
         WriteStreamString(kLastModified, f) && WriteStreamString(doc.GetLastModified(), f);
    ok = ok && WriteStreamLong(doc.GetReservedValue(), f) && WriteStreamShort(doc.GetCurrentRungIndex(), f) &&
         WriteStreamLong(int32_t{doc.GetCurrentInPos().x}, f) && WriteStreamLong(int32_t{doc.GetCurrentInPos().y}, f);
    static const uint32_t filler[19] = {0x1111, 0x2222, 0x3333, 0x44, 0x55, 0x66, 0x77, 1, 2, 3,
                                        4,      0,      0x8888, 0x88, 0x99, 1,    0x1111, 0xEE, 0xFF};
    for (uint32_t v : filler)
        ok = ok && WriteStreamLong(v, f);
    ok = ok && WriteStreamString(kTitlePage, f) && WriteStreamLong(uint32_t{1}, f);
    uint32_t size = plc ? static_cast<uint32_t>(plc->GetFunctionAreaSize()) : static_cast<uint32_t>(area.size());
    CByteArray block(size, 0);
    std::copy_n(area.begin(), std::min<std::size_t>(size, area.size()), block.begin());
    ok = ok && WriteStreamLong(size, f) && (size == 0 || f.Write(block.data(), size) == size);
    ok = ok && WriteStreamLong(static_cast<uint32_t>(rungs.size()), f);
    for (const CRung* rung : rungs)
        ok = ok && rung->WriteStream(f);
    const CExData* ex = doc.GetExData();
    if (ok && doc.ExistExData())
        ok = ex->WriteStream(f);
    else
        ok = ok && WriteStreamShort(uint16_t{0}, f);
    ok = ok && WriteStreamLong(uint32_t{doc.GetFudgeFactor()}, f) && WriteWinSize(doc.GetDocumentSize(), f);
    return ok;
}

} // namespace

std::string CLadder::OwnPairIdentity() const
{
    return FileIdentityOf(OwnFile(".LDR")) + " " + FileIdentityOf(OwnFile(".SYM"));
}

bool CLadder::WriteLadderFile(const std::string* pairAsChecked)
{
    if (plc_ && plc_->Features().partProtection)
        StorePartProtectIntoFunctionArea(true);
    titlePage_ = kTitlePage;
    const std::string symName = OwnFile(".SYM");
    const std::string ldrName = OwnFile(".LDR");
    // An element that its record cannot hold is named before anything is written, so the user
    // knows what to move; the previous files stay as they were.
    for (std::size_t r = 0; r < rungs_.size(); ++r) {
        const CRung& rung = *rungs_[r];
        for (int i = 0; i < rung.GetItemsInContainer(); ++i) {
            const CRungElement& e = *rung[i];
            std::string why = e.GetStoreError();
            if (why.empty() && !CRung::FitsTheGrid(e))
                why = FormatText(LoadResString(ltBeyondTheGrid), e.GetCoilName(), e.GetInPos(0).x, e.GetInPos(0).y,
                                 CRung::kMaxColumns, CRung::kMaxLines);
            if (why.empty())
                continue;
            MessageBox(FormatText(LoadResString(ltElementNotStorable), ldrName, static_cast<int>(r) + 1, why),
                       LoadResString(ltErrorMessageCaption), mbOK, miError);
            return false;
        }
    }
    // A folder (or anything but a file) under either name can never be replaced: nothing is
    // written then, and the user hears which name is in the way.
    for (const std::string* target : {&ldrName, &symName})
        if (!IsReplaceable(*target)) {
            SayNothingSaved(*target, LoadResString(ltNotAFile), ldrName, symName);
            return false;
        }
    // Every box of a failed save comes once the save has let go of all it held (the folder's
    // turn, its temporaries, the previous files): a box left open must not keep another running
    // copy's save of that folder waiting.
    std::string failure;
    const bool written = WritePairInPlace(ldrName, symName, pairAsChecked, failure);
    if (!failure.empty())
        MessageBox(failure, LoadResString(ltErrorMessageCaption), mbOK, miError);
    return written;
}

bool CLadder::WritePairInPlace(const std::string& ldrName, const std::string& symName,
                               const std::string* pairAsChecked, std::string& failure)
{
    const auto nothingSaved = [&](const std::string& failed, const std::string& why) {
        failure = NothingSavedText(failed, why, ldrName, symName);
        return false;
    };
    TAtomicFile sym(symName);
    TAtomicFile ldr(ldrName);
    bool symOk = false;
    try {
        symOk = sym.Open() && symbols_->WriteStream(sym.File());
    } catch (const std::exception&) {
        symOk = false;
    }
    if (!symOk)
        return nothingSaved(symName, sym.File().IsOpen() ? sym.File().LastError() : sym.LastError());
    bool ldrOk = false;
    try {
        std::vector<CRung*> rungs;
        rungs.reserve(rungs_.size());
        for (auto& r : rungs_)
            rungs.push_back(r.get());
        ldrOk = ldr.Open() && WriteLadderBody(*this, plc_.get(), *functionArea_, rungs, ldr.File());
    } catch (const std::exception&) {
        ldrOk = false;
    }
    if (!ldrOk)
        return nothingSaved(ldrName, ldr.File().IsOpen() ? ldr.File().LastError() : ldr.LastError());
    // Both files end with one stamp of this save: a pair cut apart is found out when it is read.
    uint64_t stamp = 0x9E3779B97F4A7C15ull;
    if (!AddToPairStamp(ldr.File(), stamp) || !AddToPairStamp(sym.File(), stamp) ||
        !WritePairStamp(sym.File(), stamp) || !WritePairStamp(ldr.File(), stamp)) {
        const bool symFailed = !sym.File().LastError().empty();
        return nothingSaved(symFailed ? symName : ldrName, (symFailed ? sym : ldr).File().LastError());
    }
    // Both are complete. The bytes still in the buffers go to the disk first, for a write the disk
    // refuses shows only then. What they hold is known from here on, whatever another program puts
    // under their names after them.
    if (!sym.File().Sync())
        return nothingSaved(symName, sym.File().LastError());
    if (!ldr.File().Sync())
        return nothingSaved(ldrName, ldr.File().LastError());
    const std::string written = ContentStampOf(ldr.File()) + " " + ContentStampOf(sym.File());
    if (!sym.File().Close())
        return nothingSaved(symName, sym.File().LastError());
    if (!ldr.File().Close())
        return nothingSaved(ldrName, ldr.File().LastError());
    // No other running copy's save of this pair falls between the two renames: the pair's turn is
    // taken first (saves of other pairs in the folder go on meanwhile). The wait for it says what it
    // waits for, and the user may end it. Once it is this save's, the pair must still be the one
    // the save was checked against (the user was asked about what they held then); a save of
    // another window or copy that came in between is not replaced unasked.
    const std::string folder = FolderOfTarget(ldr.Target());
    TPairTurn turn;
    bool taken = false, cancelled = false;
    {
        TFileWaitScope wait({folder, std::string()});
        taken = turn.Take(ldr.Target(), kPairTurnWaitMs);
        cancelled = FileWaitCancelled();
    }
    if (!taken)
        return nothingSaved(ldrName, turn.LastErrorNumber() != 0 ? std::strerror(turn.LastErrorNumber())
                                                                : TurnNotHadText(turn, cancelled));
    const std::string cameBetween = FormatText(LoadResString(ltSavedMeanwhile), ldrName);
    if (pairAsChecked && OwnPairIdentity() != *pairAsChecked)
        return nothingSaved(ldrName, cameBetween);
    // The ladder file goes in place first, its previous file kept aside; the symbol file follows
    // only then, when nothing of the ladder file can fail any more. Should the symbol file still be
    // refused, the previous ladder file comes back: the pair is always one program's.
    //
    // The turn is taken from a writer only once that writer seems to have gone (where locks fail,
    // a copy on another machine that stood still longer than its claim holds), and such a writer
    // may go on from anywhere. So the turn must still be this save's right before each rename and
    // right after it (the claim is stamped anew each time: a copy on another machine judges it by
    // its age): once another copy has it, that copy is putting its pair in place or has done so
    // already, and reported it saved. This save then gives way: what it put in place goes out
    // again, the files another save put there stay, and the user hears that nothing was saved.
    const auto notSure = [&] {
        failure = FormatText(LoadResString(ltErrorWritingFile), ldrName) + "\n\n" +
                  FormatText(LoadResString(ltPairNotSure), ldrName, symName);
        return false;
    };
    if (!turn.Renew())
        return nothingSaved(ldrName, cameBetween);
    TSwappedFile ladder(ldr.TemporaryPath(), ldr.Target());
    if (!ladder.Swap())
        return nothingSaved(ldrName, !turn.StillHeld() && ladder.MetAnotherSave() ? cameBetween : ladder.LastError());
    if (!turn.Renew())
        return ladder.GiveWay() ? nothingSaved(ldrName, cameBetween) : notSure();
    TSwappedFile symbols(sym.TemporaryPath(), sym.Target());
    if (!symbols.Swap()) {
        if (ladder.GiveWay())
            return !turn.StillHeld() && symbols.MetAnotherSave() ? nothingSaved(ldrName, cameBetween)
                                                                 : nothingSaved(symName, symbols.LastError());
        failure = FormatText(LoadResString(ltErrorWritingFile), symName) + "\n\n" + symbols.LastError() + "\n\n" +
                  FormatText(LoadResString(ltHalfSaved), ldrName, symName);
        return false;
    }
    if (!turn.StillHeld()) {
        // Both go out, the symbol file first: the other save's pair is left whole.
        const bool symbolsOut = symbols.GiveWay();
        const bool ladderOut = ladder.GiveWay();
        return symbolsOut && ladderOut ? nothingSaved(ldrName, cameBetween) : notSure();
    }
    // The previous files, now under the temporary names, go with the helpers.
    pairKnown_ = written;
    return true;
}

std::string CLadder::OwnSymbolFile(const std::string& opened) const
{
    const std::string symbols = OwnFile(".SYM");
    if (!FileExists(symbols))
        return {};
    const std::string owner = OwnFile(".LDR");
    std::error_code ec;
    if (FileExists(owner) && !std::filesystem::equivalent(owner, opened, ec))
        return {};
    return symbols;
}

// ---- reading ----

bool CLadder::ReadLadderFile(int kind, const std::string& name)
{
    pairKnown_.clear();
    std::string previousName = fileName_;
    SetFilename(name);
    SetOriginalFileFormat(static_cast<LADDERFILETYPE>(kind));
    needsRecompiling_ = true;
    if (kind == lftVarnolt) {
        bool ok = ReadVarnoltFile(name);
        if (!ok)
            fileName_ = previousName;
        return ok;
    }
    // A reader that knows what is wrong raises FileReadErrorException with a text naming the
    // file and the damage; that text is the message.
    readWarning_.clear();
    readLeavesPartOut_ = false;
    auto refuse = [&](const std::string& why = std::string()) {
        readWarning_.clear();
        if (why.empty())
            ShowUnreadableLadder(name);
        else
            MessageBox(why, LoadResString(ltErrorCaption), mbOK, miError);
        fileName_ = previousName;
        return false;
    };
    if (!plc_)
        return refuse();
    // The tags (of the symbol file, else of the label file) go into a table of their own, which
    // the reader resolves operands through; a refused file leaves the previous table in place.
    std::unique_ptr<CSymbolTable> previousOwn;
    CSymbolTable* const previousSymbols = symbols_;
    const bool ownTable = symbols_ == ownSymbols_.get();
    auto restoreTags = [&] {
        if (!previousOwn)
            return;
        ownSymbols_ = std::move(previousOwn);
        symbols_ = previousSymbols;
    };
    // The rungs and function area the document had come back when the file is refused after its
    // reader took it (a file that gave nothing).
    std::vector<std::unique_ptr<CRung>> previousRungs;
    while (!rungs_.empty()) {
        previousRungs.push_back(std::move(rungs_.back()));
        rungs_.pop_back();
    }
    std::reverse(previousRungs.begin(), previousRungs.end());
    const CByteArray previousArea = *functionArea_;
    const auto previousCurrent = currentRung_;
    const TWinPoint previousCursor = cursor_;
    auto restoreDocument = [&] {
        rungs_ = std::move(previousRungs);
        ReIndex();
        currentRung_ = previousCurrent;
        cursor_ = previousCursor;
        *functionArea_ = previousArea;
        restoreTags();
    };
    const std::string symName = OwnSymbolFile(name);
    try {
        auto table = std::make_unique<CSymbolTable>();
        CSymbolTable* const fresh = table.get();
        previousOwn = std::move(ownSymbols_);
        ownSymbols_ = std::move(table);
        if (ownTable)
            symbols_ = fresh;
        if (!symName.empty()) {
            TFile f(symName, fmOpenRead);
            fresh->ReadStream(f);
        } else {
            plc_->ReadLabelFile(kind, name, symbols_);
        }
        // Only 1 is success: a family that does not serve the format answers -1.
        const int read = plc_->ReadLadderFile(kind, name, this);
        plc_->ReadSettings(GetFilenameInit());
        if (read != 1) {
            restoreDocument();
            return refuse();
        }
    } catch (const FileReadErrorException& e) {
        restoreDocument();
        return refuse(e.what());
    } catch (const std::exception& e) {
        restoreDocument();
        ShowUnreadableLadder(name, e.what());
        fileName_ = previousName;
        return false;
    }
    // A file of some size that gave nothing at all was not read: it opens as no empty program.
    if (const std::string why = NothingKept(kind, name); !why.empty()) {
        restoreDocument();
        return refuse(why);
    }
    RecalculateRungStartPixels();
    if (!readWarning_.empty()) {
        if (readLeavesPartOut_)
            unshownPart_ = readWarning_;
        MessageBox(readWarning_, LoadResString(ltWarningCaption), mbOK, miWarning);
        readWarning_.clear();
    }
    return true;
}

std::string CLadder::NothingKept(int kind, const std::string& name) const
{
    for (const auto& rung : rungs_)
        if (!rung->GetRungComment().GetText().empty() || !rung->HasOnlyPowerRails())
            return std::string();
    int64_t header = 0;
    switch (kind) {
    case lftVeld: header = 200; break;
    case lftTamorSys: header = 228; break;
    case lftOstra100: header = 248; break;
    case lftOstra200: header = 252; break;
    default: return std::string();
    }
    const int64_t size = FileSizeOf(name);
    if (size <= header)
        return std::string();
    return FormatText(LoadResString(ltNothingKept), name, static_cast<long long>(size - header));
}

bool CLadder::WaitWhileThePairIsPutInPlace(const std::string& ladderFile)
{
    // The pair's turn, had and let go at once: a save holds it from before its first rename until
    // after its last. Where it cannot be had at all, no save of this program is under way there.
    TPairTurn turn;
    TFileWaitScope wait({std::string(), ladderFile});
    turn.Take(OwnFileOf(ladderFile, ".LDR"), kPairTurnWaitMs);
    return !FileWaitCancelled();
}

bool CLadder::ReadVarnoltFile(const std::string& name)
{
    // A pair read between the two renames of another copy's save is read again once that save
    // is over; only a pair that stays cut apart is a stopped save's. The wait for the save says
    // what it waits for, and Cancel ends it: the file is then not opened.
    constexpr int kWaits = 7;
    for (int waits = 0;;) {
        bool retry = false;
        const bool read = ReadVarnoltPair(name, waits < kWaits, retry);
        if (!retry)
            return read;
        TFileWaitScope wait({std::string(), name});
        do {
            WaitForSavesInProgress(name, OwnFile(".SYM"));
            if (FileWaitCancelled())
                return false;
        } while (++waits < kWaits && !PairLooksTogether(name, OwnSymbolFile(name)));
    }
}

bool CLadder::ReadVarnoltPair(const std::string& name, bool mayRetry, bool& retry)
{
    retry = false;
    SetOriginalFileFormat(lftVarnolt);
    // The two files are opened while this reader has the pair's turn, so that no other running
    // copy's save puts a file of the pair in place between the two opens; once open, each stays
    // what it was (a save replaces a file, it never writes into one). The wait for the turn says
    // what it waits for, and Cancel ends it: the file is then not opened. Where the turn cannot be
    // had at all (a folder this user may not write), a pair read in the middle of a save is told
    // by its stamps and read again; one cut apart under the turn, or once the wait for it ran
    // out, is what the disk holds.
    const std::string ownLadder = OwnFile(".LDR");
    TFile symFile, f;
    std::string symName, pairOpened;
    bool ownPair = false;
    {
        TPairTurn turn;
        {
            TFileWaitScope wait({std::string(), name});
            const bool had = turn.Take(ownLadder, kPairTurnWaitMs);
            if (!had && FileWaitCancelled())
                return false;
            if (had || turn.LastErrorNumber() == 0)
                mayRetry = false;
        }
        symName = OwnSymbolFile(name);
        std::error_code same;
        ownPair = std::filesystem::equivalent(name, ownLadder, same);
        if (!symName.empty())
            symFile.Open(symName, fmOpenRead);
        f.Open(name, fmOpenRead);
        pairOpened = PairIdentity(name, OwnFile(".SYM"));
    }
    // The symbol file first; a missing one is no error.
    SetFrameStatusText(LoadResString(ltReadingSymbols));
    std::unique_ptr<CSymbolTable> table;
    TPairStamp symStamp;
    if (!symName.empty()) {
        std::string why;
        table = ReadSymbolFile(symFile, symStamp, &why);
        if (!table) {
            // Named with what is wrong: the reader's text after the file's name.
            const std::size_t at = why.find("is damaged: ");
            MessageBox(FormatText(LoadResString(ltFileDamaged), symName) +
                           (at == std::string::npos
                                ? std::string()
                                : "\n\n" + FormatText(LoadResString(ltWhatIsWrong), why.substr(at + 12))),
                       LoadResString(ltErrorMessageCaption), mbOK, miError);
            return false;
        }
    }

    uint8_t signature[5];
    if (!f.IsOpen() || f.Read(signature, 5) != 5) {
        ShowUnreadableLadder(name, f.IsOpen() ? LoadResString(ltPartHeader) + ": " + TDamaged().what() : std::string());
        return false;
    }
    // Everything is read into locals and taken over only when the whole file was read.
    std::string plcName, comPort, compiled, transferred, transferredFile, modified, title;
    uint32_t version = 0, device = 0, reserved = 0;
    uint16_t current = 0;
    TWinPoint cursor;
    CByteArray hardware, area;
    bool partProtectFromArea = false;
    std::vector<std::unique_ptr<CRung>> rungs;
    std::unique_ptr<CExData> ex;
    TWinSize size;
    // The part being read, for the box that says what is wrong.
    std::string part = LoadResString(ltPartHeader);
    try {
        ReadString(f);   // "Created With:"
        ReadString(f);   // creator
        version = ReadU32(f);
        ReadString(f);   // "PLC Type:"
        plcName = ReadString(f);
        device = ReadU32(f);
        comPort = ReadString(f);
        part = LoadResString(ltPartHardware);
        uint32_t n = ReadU32(f);
        Need(CountFits(n, 1, f));
        hardware.resize(n);
        Need(n == 0 || f.Read(hardware.data(), n) == n);
        part = LoadResString(ltPartHeader);
        ReadString(f);
        compiled = ReadString(f);
        ReadString(f);
        transferred = ReadString(f);
        ReadString(f);
        transferredFile = ReadString(f);
        ReadString(f);
        modified = ReadString(f);
        reserved = ReadU32(f);
        Need(ReadStreamShort(current, f));
        cursor.x = ReadI32(f);
        cursor.y = ReadI32(f);
        uint8_t filler[76];
        Need(f.Read(filler, sizeof filler) == sizeof filler);
        title = ReadString(f);
        part = LoadResString(ltPartFunctionArea);
        ReadU32(f);   // function-area marker
        uint32_t stored = ReadU32(f);
        Need(CountFits(stored, 1, f));
        CByteArray block(stored);
        Need(stored == 0 || f.Read(block.data(), stored) == stored);
        std::size_t familySize = plc_ ? static_cast<std::size_t>(plc_->GetFunctionAreaSize()) : stored;
        if (stored <= familySize) {
            // A shorter block keeps the family defaults for what it lacks.
            area = *functionArea_;
            if (plc_) {
                CByteArray defaults;
                plc_->InitializeFunctionAreaSettings(&defaults);
                area = defaults;
            }
            area.resize(std::max<std::size_t>(familySize, area.size()), 0);
            std::copy(block.begin(), block.end(), area.begin());
            // Only a stored area that reaches bytes 620-625 holds the protection; the defaults
            // that fill a shorter one are none.
            partProtectFromArea = version >= 3 && plc_ && plc_->Features().partProtection && stored >= 626;
        } else {
            RemapFunctionArea(block, area, familySize, plc_ ? plc_->Family().oldAreaOffset : nullptr);
        }
        uint32_t count = ReadU32(f);
        Need(count <= 0xFFFF && CountFits(count, 1, f));
        rungs.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            part = FormatText(LoadResString(ltPartRung), i + 1, count);
            auto rung = std::make_unique<CRung>(parameters_.get(), static_cast<unsigned short>(i));
            Need(rung->ReadStream(static_cast<unsigned char>(std::min<uint32_t>(version, 255)), f));
            rungs.push_back(std::move(rung));
            SetFrameStatusText(FormatText(LoadResString(ltReadingRung), i + 1));
        }
        part = LoadResString(ltPartExData);
        if (version >= 7) {
            uint16_t block16 = 0;
            Need(ReadStreamShort(block16, f));
            if (block16 != 0) {
                ex = std::make_unique<CExData>();
                Need(ex->ReadStream(f));
            }
        }
        part = LoadResString(ltPartWindow);
        ReadU32(f);   // fudge factor, not kept
        size.width = ReadI32(f);
        size.height = ReadI32(f);
    } catch (const std::exception& e) {
        ShowUnreadableLadder(name, part + ": " + e.what());
        return false;
    }
    // The program ends with its window size; after it comes the stamp of the save, or nothing
    // (a file of an older version, or of the older editor). Bytes beyond are no part of any file
    // these wrote: a file cut and joined, or another file's bytes, does not open as if whole.
    const int64_t after = f.Remaining();
    const TPairStamp ldrStamp = ReadPairStamp(f);
    if (after != 0 && !ldrStamp) {
        ShowUnreadableLadder(name, FormatText(LoadResString(ltBytesLeftOver), static_cast<long long>(after)));
        return false;
    }
    // The two files must be one save's; a save cut short is found out here, and the tags it
    // wrote, when they are still beside the files, are offered back. What the two held as they
    // were read is kept: a later save of the window notices another program's changes since.
    std::string pairRead;
    if (ownPair) {
        const std::string symTarget = OwnFile(".SYM");
        const bool cutApart = (!symName.empty() && ldrStamp != symStamp) || (symName.empty() && ldrStamp);
        if (cutApart && mayRetry) {
            retry = true;
            return false;
        }
        std::string symBytes = ContentStampOf(symFile);
        pairRead = ContentStampOf(f);
        TakePairTogether(name, symTarget, symName, ldrStamp, symStamp, pairOpened, table, symBytes);
        pairRead += " " + symBytes;
        // What a conversion, a listing or a writability check stopped half-way left beside the
        // files goes too; what a running writer holds stays.
        for (const char* extension : {".COD", ".XRF", ".FAS", ".TAG", ".PCV"})
            for (const std::string& leftover : LeftoverTemporaryFiles(OwnFile(extension)))
                RemoveLeftover(leftover);
        const std::string written = LinkTarget(name);
        for (const std::string& leftover : LeftoverProbeFiles(FolderOfFile(written.empty() ? name : written)))
            RemoveLeftover(leftover);
    }

    // Take everything over.
    pairKnown_ = pairRead;
    if (table) {
        if (symbols_ == ownSymbols_.get())
            symbols_ = table.get();
        ownSymbols_ = std::move(table);
    }
    if (plc_) {
        plc_->SetDeviceNumber(static_cast<unsigned char>(device & 0xFF));
        plc_->SetComPort(comPort);
        if (CByteArray* hw = plc_->GetHardwareSettingsData())
            hw->insert(hw->end(), hardware.begin(), hardware.end());
        // The PLC takes its hardware choices (units, expansion module) from those bytes.
        plc_->ParseHardwareSettingsData();
    }
    lastCompiled_ = compiled;
    lastTransferred_ = transferred;
    transferredFile_ = transferredFile;
    lastModified_ = modified;
    reserved_ = reserved;
    titlePage_ = title;
    *functionArea_ = area;
    if (partProtectFromArea) {
        const CByteArray& a = *functionArea_;
        partProtectId_ = static_cast<uint32_t>(a[620] | (a[621] << 8) | (a[622] << 16)) | (uint32_t{a[623]} << 24);
        partProtectRung_ = a[624] | (a[625] << 8);
    }
    rungs_ = std::move(rungs);
    if (ex)
        exData_ = std::move(ex);
    // A stored current rung or cursor outside the program is brought inside it.
    if (rungs_.empty()) {
        currentRung_ = 0;
        cursor_ = TWinPoint(0, 0);
    } else {
        currentRung_ = std::min<unsigned short>(current, static_cast<unsigned short>(rungs_.size() - 1));
        const CRung& rung = *rungs_[currentRung_];
        cursor = TWinPoint(std::clamp(cursor.x, 0, std::max(0, rung.GetLadderColumns() - 1)),
                           std::clamp(cursor.y, 0, std::max(0, rung.GetLadderLines() - 1)));
        cursor_ = cursor;
    }
    SetDocumentSize(size);
    RecalculateRungStartPixels();
    return true;
}

// ---- format detection ----

bool CLadder::IsVarnoltFile(TFile& f)
{
    f.Seek(0);
    uint8_t signature[5];
    std::string label;
    bool ok = f.Read(signature, 5) == 5 && ReadStreamString(label, f) && label == kCreatedWith;
    f.Seek(0);
    return ok;
}

std::string CLadder::PlcTypeOfVarnoltFile(const std::string& file)
{
    TFile f(file, fmOpenRead);
    uint8_t signature[5];
    std::string text, type;
    uint32_t version = 0;
    if (f.IsOpen() && f.Read(signature, 5) == 5 && ReadStreamString(text, f) && ReadStreamString(text, f) &&
        ReadStreamLong(version, f) && ReadStreamString(text, f))
        ReadStreamString(type, f);
    return type;
}
