#pragma once
// Files as the document readers and writers use them: a plain handle with honest results, and
// the safe-save helper that writes beside the target and renames only when everything went well.
//
// The readers and writers move a file a few bytes at a time, so TFile keeps a buffer: reads are
// served from it and writes collect in it until it is full, the position moves elsewhere, the
// file is read, synced or closed. Positions and sizes always include what is still buffered. A
// write the disk refuses later is not lost silently: from then on writes answer 0 and Sync and
// Close answer false.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <sys/types.h>
#include <utility>
#include <string>
#include <vector>

enum TFileMode {
    fmOpenRead,       // existing file, reading only
    fmOpenReadWrite,  // existing file, reading and writing
    fmCreate,         // created or truncated, reading and writing
    fmAppend,         // created when missing; writes go to the end
};

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TFile {
public:
    TFile() = default;
    TFile(const std::string& path, TFileMode mode) { Open(path, mode); }
    ~TFile();
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;
    TFile(TFile&& other) noexcept;   // the tests' own
    TFile& operator=(TFile&& other) noexcept;   // the tests' own

    // Closes any file already open first. False (with LastError) when the file cannot be opened.
    bool Open(const std::string& path, TFileMode mode);
    bool IsOpen() const { return fd_ >= 0; }

    // Reads up to n bytes; answers the number read (less than n only at the end or on an error).
    std::size_t Read(void* buffer, std::size_t n);
    // Writes n bytes; answers the number written or buffered (less than n only on an error).
    std::size_t Write(const void* buffer, std::size_t n);
    // Hands the buffered bytes to the system. False (with LastError) when they could not all be
    // written, and ever after until the file is opened again.
    bool Flush();

    // Answers the new position, or -1 on an error (a position before the start is an error).
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin = soBeginning);
    std::int64_t Tell() const;   // -1 when closed
    std::int64_t Size() const;   // -1 when closed
    // Bytes from the position to the end (0 when closed or past the end).
    std::int64_t Remaining() const;

    // Flushes the buffer and the data to the disk (used before an atomic rename).
    bool Sync();
    // Flushes and closes. False when a buffered write failed or closing reported an error.
    bool Close();

    const std::string& Path() const { return path_; }
    const std::string& LastError() const { return error_; }
    // The system's error number of the last failure (0 when none).
    int LastErrorNumber() const { return errno_; }

    static constexpr std::size_t kBufferSize = 64 * 1024;

private:
    void SetError(const char* what);
    void Reset();
    bool Buffered() const { return fd_ >= 0 && mode_ != fmAppend; }
    // Gives up buffered read-ahead, putting the system's position back where the reader is.
    bool DropReadAhead();
    std::size_t ReadDirect(char* p, std::size_t n);
    std::size_t WriteDirect(const char* p, std::size_t n);
    char* Buffer();

    int fd_ = -1;
    TFileMode mode_ = fmOpenRead;
    std::string path_;
    std::string error_;
    int errno_ = 0;
    // The system's position in the file (not kept in append mode, where the system moves it).
    std::int64_t filePos_ = 0;
    // Read-ahead: buffer_[readPos_ .. readEnd_) are the bytes before filePos_ not yet read.
    // Pending writes: buffer_[0 .. writeEnd_) belong at filePos_. Never both at once.
    std::unique_ptr<char[]> buffer_;
    std::size_t readPos_ = 0;
    std::size_t readEnd_ = 0;
    std::size_t writeEnd_ = 0;
    bool writeFailed_ = false;
};

// Writes a file beside its target and replaces the target only on Commit, so a failed save leaves
// the previous file whole. Without Commit the temporary file is removed when the object goes.
// A write-protected target is refused as Save refuses it (IsWriteProtected), also where the
// system would let it be replaced (for root, or by a rename in a folder the user may write).
//
// The temporary file is held (an advisory lock, flock) from the moment it exists until it has
// been renamed into place or removed: another running copy of the program that cleans up what a
// stopped save left beside the files (RemoveLeftover) leaves it alone. Its name is the target's
// with a dot in front and ".tmp-", the writer (this process and machine, "<pid>@<machine>.") and
// six characters behind; where that would not fit the file system's longest name (less
// kTemporarySuffixRoom for a writer's own suffix), the start of the target's name and a hash of
// the whole stand for it. Where the file system's locks fail (a network file system whose lock
// service does not answer), the writer in the name tells a save in progress from a stopped one.
class TAtomicFile {
public:
    explicit TAtomicFile(const std::string& target);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // Creates the temporary file in the target's folder. False (with LastError) on failure.
    bool Open();
    bool IsOpen() const { return file_.IsOpen(); }
    TFile& File() { return file_; }

    // Flushes, closes and renames the temporary file onto the target. False (with LastError) when
    // any step fails; the target is then untouched and the temporary file removed.
    bool Commit();
    // Drops the temporary file; the target stays as it was.
    void Discard();

    const std::string& Target() const { return target_; }
    const std::string& TemporaryPath() const { return temp_; }
    const std::string& LastError() const { return error_; }
    int LastErrorNumber() const { return errno_; }

private:
    bool Fail(const std::string& error, int number);

    std::string target_;   // the file really replaced (a symbolic link is followed)
    std::string temp_;
    std::string error_;
    int errno_ = 0;
    TFile file_;
    int held_ = -1;   // the lock on the temporary file
    bool committed_ = false;
};

// The content stamp (ContentStampOf) of what this thread's last Commit of a TAtomicFile to that
// target (the file a link leads to) put in place, read before it went there: what was written,
// whatever another program has put under the name since. Empty when none did.
std::string CommittedContentStamp(const std::string& target);

// What a writer may add to the name of its temporary file (a kept previous file's suffix).
inline constexpr std::size_t kTemporarySuffixRoom = 16;

// The files a TAtomicFile of that target leaves behind when the program is stopped before it ends
// (killed, or the machine lost its power): its temporary files, and the previous files a writer
// kept beside them under the temporary name and `keptSuffix`. Only regular files, in name order,
// and none that a running writer holds (a save in progress in this or another process). A target
// that is a symbolic link has its temporaries beside the file it leads to, as TAtomicFile does.
std::vector<std::string> LeftoverTemporaryFiles(const std::string& target, const std::string& keptSuffix = "");
// The temporaries of that target that a running writer holds now: saves in progress.
std::vector<std::string> TemporariesInUse(const std::string& target, const std::string& keptSuffix = "");

// Removes a file a stopped writer left behind, unless a running writer holds it (it is then a
// save in progress, and stays). True when it was removed. Where locks fail, a file whose name
// carries a writer is a running writer's while that process runs on this machine (one of another
// machine is never taken for a stopped one); a file without one is judged as before locks.
bool RemoveLeftover(const std::string& path);
// Waits until no writer holds the file (it was renamed into place or removed), at most about
// `maxMs` milliseconds, or until the user cancels the wait (file_wait.h); true when no writer
// holds it any more.
bool WaitForWriter(const std::string& path, int maxMs);

// A pair's turn for putting its files in place (the ladder and symbol files of one save), or for
// opening them together: while one writer has it, the writers of other running copies that save
// the same pair wait for it, so that no other save of the pair falls between its two renames; saves
// of other pairs in the folder go on. The turn is a claim beside the ladder file (a dot, its name
// and ".turn"), made only where no other is, held (flock) and naming its writer from the moment it
// is there ("<pid>@<machine>.<boot>.<start>" and the machine's name), and removed on Release. A
// claim whose writer has gone is taken away by the next writer: its lock is free, or, where the
// file system's locks fail, the process it names is no longer there (or the system has given its
// number to another process since), a writer of another machine has not stamped it anew for ten
// seconds by the file system's clock (Renew), or it names no writer and is older than a moment. A
// stopped save holds up only the saves of its own pair, and only while it is there.
class TPairTurn {
public:
    TPairTurn() = default;
    ~TPairTurn() { Release(); }
    TPairTurn(const TPairTurn&) = delete;
    TPairTurn& operator=(const TPairTurn&) = delete;
    // Waits while another writer has the turn of the pair of that ladder file (the file a link
    // leads to), at most about `maxMs` milliseconds (the wait shows itself and may be cancelled,
    // file_wait.h); false when it still has it then, the user cancelled the wait (FileWaitCancelled
    // says which), or the claim could not be made (LastErrorNumber is then the system's reason).
    bool Take(const std::string& ladderTarget, int maxMs);
    // True while this writer has the turn and the claim's name still leads to its claim (another
    // writer takes it over only when it took this one for stopped).
    bool StillHeld() const;
    // Stamps the claim anew, as a writer does at each step of its turn (a copy on another machine
    // tells a stopped writer's claim by its age alone); true while this writer still has the turn.
    bool Renew();
    void Release();
    int LastErrorNumber() const { return error_; }
    // The claim's file: the user removes it where a writer it names no longer runs.
    const std::string& ClaimPath() const { return path_; }
    // The writer whose claim the last Take waited for: its process number and machine's name
    // (empty where the claim does not say).
    struct TWriter {
        std::string process, machine;
    };
    const TWriter& Holder() const { return holder_; }

private:
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
    std::pair<dev_t, ino_t> claim_{};
    TWriter holder_;
};

// Takes away the claim of the pair of that ladder file that a writer stopped in its save left
// (none of a running writer's). True when no claim is left.
bool RemoveStalePairTurn(const std::string& ladderTarget);

// Holds a file against cleaners as a writer does while it is the writer's (RemoveLeftover leaves
// it alone): the lock goes with the object, or on Release.
class THeldFile {
public:
    THeldFile() = default;
    ~THeldFile() { Release(); }
    THeldFile(const THeldFile&) = delete;
    THeldFile& operator=(const THeldFile&) = delete;
    // False when the file cannot be opened or another writer holds it.
    bool Hold(const std::string& path);
    void Release();

private:
    int fd_ = -1;
};

// The writability probe of a folder: a file of its own (".varnolt-probe-" and six characters),
// held while it exists, `text` written to it through the disk (IDisk) and removed again. False,
// with the system's error number, when the file cannot be made or written.
bool ProbeFolder(const std::string& folder, const std::string& text, int& number);
// Probe files a stopped writability check left in the folder (none that is held).
std::vector<std::string> LeftoverProbeFiles(const std::string& folder);

// The bytes of the file open in `file` as a short text, its size and a 64-bit hash of them ("-"
// when it is not open): two files of other bytes have other stamps. Read from its start; the
// position is then at the end.
std::string ContentStampOf(TFile& file);

// Size of a file in bytes, -1 when it cannot be examined.
std::int64_t FileSizeOf(const std::string& path);
// Tells one file under that name from another: it changes when the file is replaced or written
// (empty when there is none).
std::string FileIdentityOf(const std::string& path);
bool FileExists(const std::string& path);

// A file no one may write: no write permission bit for anyone, or none for this user. Saves,
// listings and code files leave it alone even where the system would let them replace it.
bool IsWriteProtected(const std::string& path);

// The last TAtomicFile of this thread that failed: the file it was to replace, the system's error
// number (EACCES for a write-protected target, ENOSPC for a full disk, ...) and its text. Those
// who report a failed write take the reason from here.
struct TWriteFailure {
    std::string target;
    int number = 0;
    std::string text;
};
const TWriteFailure& LastWriteFailure();

// Renames `from` onto `to`, replacing it; exchanges the two names at once. False, with errno set,
// on failure (ExchangeFiles: EINVAL, ENOSYS or EOPNOTSUPP where the file system cannot).
bool ReplaceFile(const std::string& from, const std::string& to);
bool ExchangeFiles(const std::string& a, const std::string& b);
// Gives the file `from` the name `to` as well, where no file has that name (EEXIST otherwise):
// puts a file in place without ever replacing another that came there meanwhile.
bool LinkFile(const std::string& from, const std::string& to);

// The disk's steps a save can fail at: every open and write of a TFile, the rename, exchange or
// link of ReplaceFile, ExchangeFiles and LinkFile, and the locks that hold a writer's files (its temporaries, the
// pair's turn). The plain disk is the system's; another one (a disk that fills up, a file
// system whose locks fail) is set for every file from then on.
class IDisk {
public:
    virtual ~IDisk() = default;
    // As open(2): the descriptor, or -1 with errno set.
    virtual int Open(const std::string& path, int flags, unsigned mode);
    // As write(2) on the open file `path`: the count written, or -1 with errno set.
    virtual long Write(const std::string& path, int fd, const void* bytes, std::size_t count);
    // As rename(2), and renameat2(2) with RENAME_EXCHANGE: false, with errno set, on failure.
    virtual bool Rename(const std::string& from, const std::string& to);
    virtual bool Exchange(const std::string& a, const std::string& b);
    // As link(2): false, with errno set, on failure.
    virtual bool Link(const std::string& from, const std::string& to);
    // As flock(2) on the open file: 0, or -1 with errno set (EWOULDBLOCK: another holds it;
    // ENOLCK and others: the file system's locks fail).
    virtual int Lock(int fd, int operation);
};
// The disk every file goes through from then on (a test puts one that fills up here); null: the
// system's.
std::atomic<IDisk*>& InstalledDisk();
// The disk in use: the one installed, else the system's.
IDisk& DiskInUse();
