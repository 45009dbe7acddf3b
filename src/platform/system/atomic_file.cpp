#include "platform/system/file.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/file_wait.h"
#include "platform/system/paths.h"

namespace {

// The file a save really replaces: a symbolic link is followed so that the link stays a link.
std::string ResolveTarget(const std::string& target)
{
    const std::string resolved = LinkTarget(target);
    return resolved.empty() ? target : resolved;
}

thread_local TWriteFailure g_lastFailure;

// A temporary file is named "." + the target's name + this + the writer + six characters of
// mkostemp.
constexpr char kTemporaryInfix[] = ".tmp-";
constexpr std::size_t kRandomPart = 6;

// The writer a file's name carries: "<pid>@<machine>." (the machine as eight hex digits of a hash
// of its name). Room for the longest: ten digits, '@', eight, '.'.
constexpr std::size_t kWriterRoom = 10 + 1 + 8 + 1;

std::string MachineMark()
{
    static const std::string mark = [] {
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) != 0)
            host[0] = '\0';
        uint32_t hash = 0x811C9DC5u;
        for (const char* c = host; *c; ++c)
            hash = (hash ^ static_cast<unsigned char>(*c)) * 0x01000193u;
        char text[9];
        std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hash));
        return std::string(text);
    }();
    return mark;
}

std::string WriterMark()
{
    return std::to_string(::getpid()) + "@" + MachineMark() + ".";
}

// The length of a writer's mark at `at` in the name (0 when there is none there).
std::size_t WriterMarkAt(const std::string& name, std::size_t at)
{
    std::size_t i = at;
    while (i < name.size() && i - at < 10 && name[i] >= '0' && name[i] <= '9')
        ++i;
    if (i == at || i >= name.size() || name[i] != '@')
        return 0;
    ++i;
    for (std::size_t n = 0; n < 8; ++n, ++i)
        if (i >= name.size() || !std::isxdigit(static_cast<unsigned char>(name[i])) ||
            std::isupper(static_cast<unsigned char>(name[i])))
            return 0;
    return i < name.size() && name[i] == '.' ? i + 1 - at : 0;
}

constexpr char kProbePrefix[] = ".varnolt-probe-";

// Whether the writer whose mark stands at `at` in `text` may still be running: a process of this
// machine that is still there, or any of another machine (which cannot be asked). No mark there:
// none running.
bool MarkMayRun(const std::string& text, std::size_t at)
{
    if (at == std::string::npos || WriterMarkAt(text, at) == 0)
        return false;
    const std::size_t sign = text.find('@', at);
    if (text.compare(sign + 1, 8, MachineMark()) != 0)
        return true;
    const long pid = std::strtol(text.c_str() + at, nullptr, 10);
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Whether the writer a file's name carries may still be running. A name without a writer
// (written by an earlier version) has none running.
bool WriterMayRun(const std::string& path)
{
    const std::string name = path.substr(path.rfind('/') + 1);
    std::size_t at = std::string::npos;
    if (name.compare(0, sizeof kProbePrefix - 1, kProbePrefix) == 0)
        at = sizeof kProbePrefix - 1;
    else if (const std::size_t infix = name.rfind(kTemporaryInfix); infix != std::string::npos)
        at = infix + sizeof kTemporaryInfix - 1;
    return MarkMayRun(name, at);
}

std::size_t LongestName(const std::string& dir)
{
    const long longest = ::pathconf(dir.empty() ? "." : dir.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : 255;
}

// The start of the names of the target `base` in `dir` that a writer makes beside it: a dot, the
// name and `infix`. A name near the file system's longest keeps its start, and a hash of the whole
// tells it from other names of that start.
std::string NamePrefix(const std::string& dir, const std::string& base, const char* infix)
{
    const std::size_t fixed = 1 + std::strlen(infix) + kWriterRoom + kRandomPart + kTemporarySuffixRoom;
    const std::size_t longest = LongestName(dir);
    const std::size_t room = longest > fixed ? longest - fixed : 0;
    if (base.size() <= room)
        return "." + base + infix;
    uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char c : base)
        hash = (hash ^ c) * 0x100000001B3ull;
    char tail[10];
    std::snprintf(tail, sizeof tail, "~%08X", static_cast<unsigned>(hash ^ (hash >> 32)));
    const std::size_t kept = room > sizeof tail - 1 ? room - (sizeof tail - 1) : 0;
    return "." + base.substr(0, kept) + tail + infix;
}

// The start of the temporary names of the target `base` in `dir`.
std::string TemporaryPrefix(const std::string& dir, const std::string& base)
{
    return NamePrefix(dir, base, kTemporaryInfix);
}

void SplitPath(const std::string& path, std::string& dir, std::string& base)
{
    const std::string::size_type slash = path.rfind('/');
    dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    base = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the file for a lock without following a link; -1 when it cannot be opened.
int OpenForLock(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
}

// Whether a writer holds the file whose lock `fd` asks for (a shared or an exclusive lock, not
// waited for): a lock it cannot have because another holds it says so; where the file system's
// locks fail, the writer in the file's name answers. The lock, when had, stays with `fd`.
bool HeldByWriter(int fd, int operation, const std::string& path)
{
    if (DiskInUse().Lock(fd, operation | LOCK_NB) == 0)
        return false;
    return errno == EWOULDBLOCK || WriterMayRun(path);
}

bool IsHeld(const std::string& path)
{
    const int fd = OpenForLock(path);
    if (fd < 0)
        return false;
    const bool held = HeldByWriter(fd, LOCK_SH, path);
    ::close(fd);
    return held;
}

// Holds a file just made by this writer (a temporary, a probe): a file system without locks leaves
// it unheld, and the writer in its name speaks for it.
void HoldOwnFile(int fd)
{
    DiskInUse().Lock(fd, LOCK_EX);
}

// Regular files of the folder whose names are `prefix`, a writer (or none) and six characters (or
// those and `suffix`), in name order.
std::vector<std::string> NamedLike(const std::string& dir, const std::string& prefix, const std::string& suffix)
{
    std::vector<std::string> found;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return found;
    while (dirent* entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::size_t rest = name.size() - prefix.size() - WriterMarkAt(name, prefix.size());
        if (rest != kRandomPart && (suffix.empty() || rest != kRandomPart + suffix.size() ||
                                    name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0))
            continue;
        struct stat st {};
        if (::lstat((dir + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            found.push_back(dir + name);
    }
    ::closedir(d);
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> Temporaries(const std::string& target, const std::string& keptSuffix, bool held)
{
    std::string dir, base;
    SplitPath(ResolveTarget(target), dir, base);
    std::vector<std::string> found;
    for (const std::string& path : NamedLike(dir, TemporaryPrefix(dir, base), keptSuffix))
        if (IsHeld(path) == held)
            found.push_back(path);
    return found;
}

} // namespace

const TWriteFailure& LastWriteFailure()
{
    return g_lastFailure;
}

bool TAtomicFile::Fail(const std::string& error, int number)
{
    error_ = error;
    errno_ = number;
    g_lastFailure = {target_, number, error};
    return false;
}

TAtomicFile::TAtomicFile(const std::string& target) : target_(ResolveTarget(target)) {}

TAtomicFile::~TAtomicFile()
{
    Discard();
}

bool TAtomicFile::Open()
{
    Discard();
    committed_ = false;
    error_.clear();
    errno_ = 0;
    g_lastFailure = {};
    // A file the user protected is not replaced behind the protection's back.
    if (IsWriteProtected(target_))
        return Fail("'" + target_ + "' is write protected", EACCES);
    std::string dir, base;
    SplitPath(target_, dir, base);
    if (base.empty())
        return Fail("no file name in '" + target_ + "'", EINVAL);
    const std::string prefix = dir + TemporaryPrefix(dir, base) + WriterMark();
    // Held from the start: a cleaner that took the new file for a stopped save's and removed it
    // before the lock was taken is noticed (the name no longer leads to it), and another is made.
    std::string pattern;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        pattern = prefix + "XXXXXX";
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) {
            const int number = errno;
            return Fail("cannot create a temporary file beside '" + target_ + "': " + std::strerror(number), number);
        }
        HoldOwnFile(fd);
        struct stat held {}, named {};
        if (::fstat(fd, &held) != 0 || ::lstat(pattern.c_str(), &named) != 0 || !SameFile(held, named)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return Fail("cannot keep a temporary file beside '" + target_ + "'", EAGAIN);
    held_ = fd;
    temp_ = pattern;
    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    struct stat st {};
    mode_t mode = 0;
    if (::stat(target_.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(held_, mode);
    if (!file_.Open(temp_, fmOpenReadWrite)) {
        ::unlink(temp_.c_str());
        temp_.clear();
        ::close(held_);
        held_ = -1;
        return Fail(file_.LastError(), file_.LastErrorNumber());
    }
    return true;
}

bool TAtomicFile::Commit()
{
    if (temp_.empty() || !file_.IsOpen()) {
        if (error_.empty())
            return Fail("'" + target_ + "' was not opened for writing", EBADF);
        return false;
    }
    bool ok = file_.Sync();
    ok = file_.Close() && ok;
    if (!ok) {
        Discard();
        return Fail(file_.LastError(), file_.LastErrorNumber());
    }
    if (!ReplaceFile(temp_, target_)) {
        const int number = errno;
        Discard();
        return Fail("cannot replace '" + target_ + "': " + std::strerror(number), number);
    }
    temp_.clear();
    // In place: the lock goes with its last name.
    ::close(held_);
    held_ = -1;
    committed_ = true;
    return true;
}

void TAtomicFile::Discard()
{
    // A write the disk refused, whose writer gave up without committing, is still the reason.
    if (!temp_.empty() && file_.LastErrorNumber() != 0 && errno_ == 0)
        Fail(file_.LastError(), file_.LastErrorNumber());
    file_.Close();
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    if (held_ >= 0) {
        ::close(held_);
        held_ = -1;
    }
}

std::vector<std::string> LeftoverTemporaryFiles(const std::string& target, const std::string& keptSuffix)
{
    return Temporaries(target, keptSuffix, false);
}

std::vector<std::string> TemporariesInUse(const std::string& target, const std::string& keptSuffix)
{
    return Temporaries(target, keptSuffix, true);
}

bool RemoveLeftover(const std::string& path)
{
    // Removed only while this side holds it (or, where locks fail, its writer has gone), and only
    // when the name still leads to what it holds.
    const int fd = OpenForLock(path);
    if (fd < 0)
        return false;
    const bool inUse = HeldByWriter(fd, LOCK_EX, path);
    struct stat held {}, named {};
    const bool removed = !inUse && ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                         SameFile(held, named) && ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

namespace {

// The end of a wait of at most `maxMs` milliseconds from now (by the clock, however busy the
// machine: another copy's two renames are a moment on any machine that still runs).
std::chrono::steady_clock::time_point WaitEnd(int maxMs)
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(maxMs, 0));
}

} // namespace

bool WaitForWriter(const std::string& path, int maxMs)
{
    const int fd = OpenForLock(path);
    if (fd < 0)
        return true;
    const auto end = WaitEnd(maxMs);
    bool free = false;
    for (;;) {
        // Where locks fail, the writer is done once the name no longer leads to the file.
        struct stat held {}, named {};
        free = !HeldByWriter(fd, LOCK_SH, path) || ::fstat(fd, &held) != 0 || ::lstat(path.c_str(), &named) != 0 ||
               !SameFile(held, named);
        if (free || std::chrono::steady_clock::now() >= end || !FileWaitGoesOn())
            break;
        ::usleep(5000);
    }
    ::close(fd);
    return free;
}

namespace {

// The claim of a pair's turn: a dot, the ladder file's name and this, beside the ladder file.
constexpr char kTurnInfix[] = ".turn";
// How long a claim may be without the writer it names before it counts as left by a writer stopped
// while it made it (a writer names itself at once: this is a matter of microseconds).
constexpr int kClaimMadeSeconds = 10;

std::string TurnClaimOf(const std::string& ladderTarget)
{
    std::string dir, base;
    SplitPath(ResolveTarget(ladderTarget), dir, base);
    return dir + NamePrefix(dir, base, kTurnInfix);
}

// Whether the writer of the claim open at `fd` may still be running: it holds the claim (its
// lock), or, where the file system's locks fail, the writer the claim names may run. A claim that
// names no writer yet is being made, unless it has been so for long.
bool ClaimIsLive(int fd)
{
    bool lockHad = false;
    if (DiskInUse().Lock(fd, LOCK_SH | LOCK_NB) == 0)
        lockHad = true;
    else if (errno == EWOULDBLOCK)
        return true;
    char text[kWriterRoom + 1] = {};
    const ssize_t n = ::pread(fd, text, kWriterRoom, 0);
    if (n <= 0) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 && ::time(nullptr) - st.st_mtime < kClaimMadeSeconds;
    }
    // A writer locks its claim before it names itself: a lock had on a named claim means that its
    // writer has gone, whatever process has its number now.
    return !lockHad && MarkMayRun(std::string(text, static_cast<std::size_t>(n)), 0);
}

// Takes away the claim at `path` when its writer has gone. True when the claim's name may be free
// now (taken away, or gone meanwhile); false while a live writer's claim is there, or something
// other than a claim has the name.
bool RemoveStaleClaim(const std::string& path)
{
    const int fd = OpenForLock(path);
    if (fd < 0)
        return errno == ENOENT;
    struct stat claim {};
    if (::fstat(fd, &claim) != 0 || !S_ISREG(claim.st_mode) || ClaimIsLive(fd)) {
        ::close(fd);
        return false;
    }
    // Taken aside under a name of this writer's own first, so that a claim another writer made
    // meanwhile under that name is never the one removed: such a claim is put back.
    std::string dir, base;
    SplitPath(path, dir, base);
    std::string aside = dir + TemporaryPrefix(dir, base) + WriterMark() + "XXXXXX";
    const int made = ::mkostemp(aside.data(), O_CLOEXEC);
    if (made < 0) {
        ::close(fd);
        return false;
    }
    ::close(made);
    // A claim that cannot be moved (a folder where only its owner may) stays, and is waited for.
    bool free = false;
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        free = errno == ENOENT;
    } else {
        struct stat taken {};
        free = ::lstat(aside.c_str(), &taken) == 0 && SameFile(taken, claim);
        if (!free)
            free = ::link(aside.c_str(), path.c_str()) != 0 && errno != EEXIST;
    }
    ::unlink(aside.c_str());
    ::close(fd);
    return free;
}

} // namespace

bool TPairTurn::Take(const std::string& ladderTarget, int maxMs)
{
    Release();
    error_ = 0;
    path_ = TurnClaimOf(ladderTarget);
    const auto end = WaitEnd(maxMs);
    for (;;) {
        const int fd = DiskInUse().Open(path_, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Held, and named after its writer: where locks fail, the name speaks for it.
            HoldOwnFile(fd);
            const std::string mark = WriterMark();
            struct stat made {};
            if (::write(fd, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size()) || ::fstat(fd, &made) != 0) {
                error_ = errno != 0 ? errno : EIO;
                ::unlink(path_.c_str());
                ::close(fd);
                return false;
            }
            fd_ = fd;
            claim_ = {made.st_dev, made.st_ino};
            return true;
        }
        if (errno != EEXIST) {
            error_ = errno;
            return false;
        }
        // A claim whose writer has gone is taken away, and the turn asked for again at once.
        if (RemoveStaleClaim(path_))
            continue;
        // The user may stop waiting (the wait window's Cancel): as a wait that ran out.
        if (std::chrono::steady_clock::now() >= end || !FileWaitGoesOn())
            return false;
        ::usleep(2000);
    }
}

bool TPairTurn::StillHeld() const
{
    struct stat named {};
    return fd_ >= 0 && ::lstat(path_.c_str(), &named) == 0 && named.st_dev == claim_.first &&
           named.st_ino == claim_.second;
}

void TPairTurn::Release()
{
    // Only this writer's claim goes: one another writer took over (this one was judged stopped)
    // stays.
    if (StillHeld())
        ::unlink(path_.c_str());
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool RemoveStalePairTurn(const std::string& ladderTarget)
{
    const std::string path = TurnClaimOf(ladderTarget);
    return ::access(path.c_str(), F_OK) != 0 || RemoveStaleClaim(path);
}

bool THeldFile::Hold(const std::string& path)
{
    Release();
    fd_ = OpenForLock(path);
    if (fd_ >= 0 && DiskInUse().Lock(fd_, LOCK_EX | LOCK_NB) == 0)
        return true;
    Release();
    return false;
}

void THeldFile::Release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

std::vector<std::string> LeftoverProbeFiles(const std::string& folder)
{
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::vector<std::string> found;
    for (const std::string& path : NamedLike(dir, kProbePrefix, std::string()))
        if (!IsHeld(path))
            found.push_back(path);
    return found;
}

bool ProbeFolder(const std::string& folder, const std::string& text, int& number)
{
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    // Held while it exists, so that a cleaner in another window or process leaves it be (one that
    // removed it before the lock was taken is noticed, and another is made); written as every file
    // is, so that a full disk is told as such.
    std::string probe;
    int held = -1;
    for (int attempt = 0; attempt < 16 && held < 0; ++attempt) {
        probe = dir + kProbePrefix + WriterMark() + "XXXXXX";
        held = ::mkostemp(probe.data(), O_CLOEXEC);
        if (held < 0) {
            number = errno;
            return false;
        }
        HoldOwnFile(held);
        struct stat mine {}, named {};
        if (::fstat(held, &mine) != 0 || ::lstat(probe.c_str(), &named) != 0 || !SameFile(mine, named)) {
            ::close(held);
            held = -1;
        }
    }
    if (held < 0) {
        number = EAGAIN;
        return false;
    }
    TFile file(probe, fmOpenReadWrite);
    bool written = file.IsOpen() && file.Write(text.data(), text.size()) == text.size();
    written = file.Close() && written;
    number = written ? 0 : file.LastErrorNumber() != 0 ? file.LastErrorNumber() : EIO;
    ::unlink(probe.c_str());
    ::close(held);
    return written;
}
