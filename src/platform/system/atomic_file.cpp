#include "platform/system/file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/paths.h"

namespace {

// The file a save really replaces: a symbolic link is followed so that the link stays a link.
std::string ResolveTarget(const std::string& target)
{
    const std::string resolved = LinkTarget(target);
    return resolved.empty() ? target : resolved;
}

thread_local TWriteFailure g_lastFailure;

// A temporary file is named "." + the target's name + this + six characters of mkostemp.
constexpr char kTemporaryInfix[] = ".tmp-";
constexpr std::size_t kRandomPart = 6;

std::size_t LongestName(const std::string& dir)
{
    const long longest = ::pathconf(dir.empty() ? "." : dir.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : 255;
}

// The start of the temporary names of the target `base` in `dir`. A name near the file system's
// longest keeps its start, and a hash of the whole tells it from other names of that start.
std::string TemporaryPrefix(const std::string& dir, const std::string& base)
{
    const std::size_t fixed = 1 + sizeof kTemporaryInfix - 1 + kRandomPart + kTemporarySuffixRoom;
    const std::size_t longest = LongestName(dir);
    const std::size_t room = longest > fixed ? longest - fixed : 0;
    if (base.size() <= room)
        return "." + base + kTemporaryInfix;
    uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char c : base)
        hash = (hash ^ c) * 0x100000001B3ull;
    char tail[10];
    std::snprintf(tail, sizeof tail, "~%08X", static_cast<unsigned>(hash ^ (hash >> 32)));
    const std::size_t kept = room > sizeof tail - 1 ? room - (sizeof tail - 1) : 0;
    return "." + base.substr(0, kept) + tail + kTemporaryInfix;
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

bool IsHeld(const std::string& path)
{
    const int fd = OpenForLock(path);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Regular files of the folder whose names are `prefix` and six characters (or those and
// `suffix`), in name order.
std::vector<std::string> NamedLike(const std::string& dir, const std::string& prefix, const std::string& suffix)
{
    std::vector<std::string> found;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return found;
    while (dirent* entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        const std::size_t rest = name.size() - std::min(name.size(), prefix.size());
        if (name.compare(0, prefix.size(), prefix) != 0 ||
            (rest != kRandomPart && (suffix.empty() || rest != kRandomPart + suffix.size() ||
                                     name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)))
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

constexpr char kProbePrefix[] = ".varnolt-probe-";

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
    const std::string prefix = dir + TemporaryPrefix(dir, base);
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
        // A file system without locks leaves the file unheld (as every file was before locks).
        ::flock(fd, LOCK_EX);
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
    // Removed only while this side holds it, and only when the name still leads to what it holds.
    const int fd = OpenForLock(path);
    if (fd < 0)
        return false;
    // A file system without locks holds nothing: only a writer's lock keeps a file.
    const bool inUse = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    struct stat held {}, named {};
    const bool removed = !inUse && ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                         SameFile(held, named) && ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

bool WaitForWriter(const std::string& path, int maxMs)
{
    const int fd = OpenForLock(path);
    if (fd < 0)
        return true;
    bool free = false;
    for (int waited = 0;; waited += 5) {
        free = ::flock(fd, LOCK_SH | LOCK_NB) == 0 || errno != EWOULDBLOCK;
        if (free || waited >= maxMs)
            break;
        ::usleep(5000);
    }
    ::close(fd);
    return free;
}

bool THeldFile::Hold(const std::string& path)
{
    Release();
    fd_ = OpenForLock(path);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0)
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
        probe = dir + kProbePrefix + "XXXXXX";
        held = ::mkostemp(probe.data(), O_CLOEXEC);
        if (held < 0) {
            number = errno;
            return false;
        }
        ::flock(held, LOCK_EX);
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
