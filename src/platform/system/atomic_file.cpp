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
#include <map>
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
// What each target's last Commit of this thread put in place, by its content stamp.
thread_local std::map<std::string, std::string> g_committed;

// A temporary file is named "." + the target's name + this + the writer + six characters of
// mkostemp.
constexpr char kTemporaryInfix[] = ".tmp-";
constexpr std::size_t kRandomPart = 6;

// The writer a file's name carries: "<pid>@<machine>." (the machine as eight hex digits of a hash
// of its name). Room for the longest: ten digits, '@', eight, '.'.
constexpr std::size_t kWriterRoom = 10 + 1 + 8 + 1;

// Eight hex digits of a hash of a text.
std::string HashMark(const char* text, std::size_t length)
{
    uint32_t hash = 0x811C9DC5u;
    for (std::size_t i = 0; i < length; ++i)
        hash = (hash ^ static_cast<unsigned char>(text[i])) * 0x01000193u;
    char mark[9];
    std::snprintf(mark, sizeof mark, "%08x", static_cast<unsigned>(hash));
    return std::string(mark);
}

std::string HostName()
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        host[0] = '\0';
    return std::string(host);
}

std::string MachineMark()
{
    static const std::string mark = [] {
        const std::string host = HostName();
        return HashMark(host.data(), host.size());
    }();
    return mark;
}

// This machine's present boot ("-" where the system does not say): a process number of an earlier
// boot names another process now.
std::string BootMark()
{
    static const std::string mark = [] {
        char id[64] = {};
        const int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
        const ssize_t n = fd >= 0 ? ::read(fd, id, sizeof id - 1) : -1;
        if (fd >= 0)
            ::close(fd);
        return n > 0 ? HashMark(id, static_cast<std::size_t>(n)) : std::string("-");
    }();
    return mark;
}

std::string WriterMark()
{
    return std::to_string(::getpid()) + "@" + MachineMark() + ".";
}

// What the system says of a process of this machine: the program it runs (its name as the system
// gives it), when it started (clock ticks after the boot) and whether it has ended (its parent has
// not collected it yet). False where it cannot say (no such process, or no /proc).
bool ProcessOf(long pid, std::string& program, std::string& start, bool& ended)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    char line[1024] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t n = ::read(fd, line, sizeof line - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    // "<pid> (<name>) <state> ...": the name may hold blanks and parentheses; the start is the
    // twentieth field after it.
    const std::string text(line, static_cast<std::size_t>(n));
    const std::size_t open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    program = text.substr(open + 1, close - open - 1);
    const std::size_t state = text.find_first_not_of(' ', close + 1);
    ended = state != std::string::npos && (text[state] == 'Z' || text[state] == 'X');
    std::size_t at = close + 1;
    for (int field = 0; field < 20; ++field) {
        at = text.find_first_not_of(' ', at);
        if (at == std::string::npos)
            return false;
        if (field < 19)
            at = text.find(' ', at);
    }
    start = text.substr(at, text.find_first_of(" \n", at) - at);
    return !start.empty();
}

// When this process started ("-" where the system does not say).
std::string OwnStart()
{
    std::string program, start;
    bool ended = false;
    return ProcessOf(::getpid(), program, start, ended) ? start : std::string("-");
}

// Whether process `pid` of this machine runs and may be the writer that named itself: the one that
// started at `start`, where that is known, else one running this program; a process that has ended
// runs no more, collected or not. Where the system cannot say what runs under that number,
// whatever runs there may be the writer.
bool WriterRuns(long pid, const std::string& start)
{
    if (pid <= 0 || pid > INT_MAX || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM))
        return false;
    std::string program, started;
    bool ended = false;
    if (!ProcessOf(pid, program, started, ended))
        return true;
    if (ended)
        return false;
    if (!start.empty())
        return started == start;
    std::string own, ownStart;
    return !ProcessOf(::getpid(), own, ownStart, ended) || program == own;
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
// machine that is still there and runs this program (a number the system gave to another program
// since is not the writer), or any of another machine (which cannot be asked). No mark there: none
// running.
bool MarkMayRun(const std::string& text, std::size_t at)
{
    if (at == std::string::npos || WriterMarkAt(text, at) == 0)
        return false;
    const std::size_t sign = text.find('@', at);
    if (text.compare(sign + 1, 8, MachineMark()) != 0)
        return true;
    return WriterRuns(std::strtol(text.c_str() + at, nullptr, 10), std::string());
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
    g_committed.erase(target_);
    bool ok = file_.Sync();
    // What goes in place, read back before it is there: the file under the name may be another
    // program's a moment later.
    const std::string stamp = ok ? ContentStampOf(file_) : std::string();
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
    g_committed[target_] = stamp;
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

std::string CommittedContentStamp(const std::string& target)
{
    const auto committed = g_committed.find(ResolveTarget(target));
    return committed == g_committed.end() ? std::string() : committed->second;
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
// A claim that names no writer yet: this program's claims never stand so where the file system has
// hard links (each is written whole under a name of its own and linked into place), but one made
// in place, or by an earlier version, does for the moment between its making and its first write.
constexpr double kUnnamedClaimSeconds = 2;
// A claim of another machine, whose processes cannot be asked: its writer stamps it anew at each
// step of its turn, which takes a moment; one left alone this long is a stopped writer's.
constexpr double kOtherMachineClaimSeconds = 10;
// The most a claim holds: the writer's mark, boot and start, and its machine's name.
constexpr std::size_t kClaimRoom = 512;

std::string TurnClaimOf(const std::string& ladderTarget)
{
    std::string dir, base;
    SplitPath(ResolveTarget(ladderTarget), dir, base);
    return dir + NamePrefix(dir, base, kTurnInfix);
}

// What a claim says: "<pid>@<machine>.<boot>.<start>\n<machine name>\n". An earlier version's
// claim holds the mark alone.
std::string ClaimText()
{
    return WriterMark() + BootMark() + "." + OwnStart() + "\n" + HostName() + "\n";
}

// The writer a claim names.
struct TClaimWriter {
    bool named = false;         // the claim names its writer
    long pid = 0;
    bool thisMachine = false;   // of this machine, and (where the claim says) of its present boot
    std::string start;          // when the writer started (empty where the claim does not say)
    std::string host;           // the writer's machine (empty where the claim does not say)
};

TClaimWriter ClaimWriterOf(int fd)
{
    TClaimWriter writer;
    char bytes[kClaimRoom] = {};
    const ssize_t n = ::pread(fd, bytes, sizeof bytes, 0);
    if (n <= 0)
        return writer;
    const std::string text(bytes, static_cast<std::size_t>(n));
    const std::size_t mark = WriterMarkAt(text, 0);
    if (mark == 0)
        return writer;
    writer.named = true;
    writer.pid = std::strtol(text.c_str(), nullptr, 10);
    const bool sameMachine = text.compare(text.find('@') + 1, 8, MachineMark()) == 0;
    const std::size_t end = text.find('\n', mark);
    const std::string rest = text.substr(mark, end == std::string::npos ? std::string::npos : end - mark);
    const std::size_t dot = rest.find('.');
    const std::string boot = rest.substr(0, dot);
    if (dot != std::string::npos && rest.compare(dot + 1, std::string::npos, "-") != 0)
        writer.start = rest.substr(dot + 1);
    writer.thisMachine = sameMachine && (boot.empty() || boot == "-" || BootMark() == "-" || boot == BootMark());
    // Any program may have written the file: only what a start and a machine's name can be is
    // taken (the name goes into a box).
    const auto digits = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    const auto hostChars = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_';
    };
    if (writer.start.size() > 20 || !std::all_of(writer.start.begin(), writer.start.end(), digits))
        writer.start.clear();
    if (end != std::string::npos)
        writer.host = text.substr(end + 1, text.find('\n', end + 1) - end - 1);
    if (writer.host.size() > 255 || !std::all_of(writer.host.begin(), writer.host.end(), hostChars))
        writer.host.clear();
    if (writer.host.empty() && writer.thisMachine)
        writer.host = HostName();
    return writer;
}

// The file system's clock, by which it stamps the folder's files (a network file system stamps them
// by its server's, whatever this machine's clock says): read from a file made for it beside `path`
// the first time it is asked, then carried on by this machine's steady clock.
class TFolderClock {
public:
    explicit TFolderClock(std::string path) : path_(std::move(path)) {}
    // How many seconds ago the file system stamped the file's last change; false where the folder's
    // clock cannot be read (no file can be made there).
    bool SecondsSince(const struct stat& file, double& seconds)
    {
        if (!tried_) {
            tried_ = true;
            std::string dir, base;
            SplitPath(path_, dir, base);
            std::string made = dir + TemporaryPrefix(dir, base) + WriterMark() + "XXXXXX";
            const int fd = ::mkostemp(made.data(), O_CLOEXEC);
            if (fd >= 0) {
                struct stat st {};
                had_ = ::fstat(fd, &st) == 0;
                stamp_ = st.st_mtim;
                at_ = std::chrono::steady_clock::now();
                ::unlink(made.c_str());
                ::close(fd);
            }
        }
        if (!had_)
            return false;
        const double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - at_).count();
        seconds = static_cast<double>(stamp_.tv_sec - file.st_mtim.tv_sec) +
                  static_cast<double>(stamp_.tv_nsec - file.st_mtim.tv_nsec) / 1e9 + since;
        return true;
    }

private:
    std::string path_;
    bool tried_ = false, had_ = false;
    struct timespec stamp_ {};
    std::chrono::steady_clock::time_point at_{};
};

// Whether the writer of the claim open at `fd` may still have the turn: it holds the claim (its
// lock), or, where the file system's locks fail, the claim says so: its writer, a process of this
// machine, still runs (the very process: one the system gave its number since is not it); or a
// writer of another machine stamped it a short while ago; or it names no writer and was made a
// moment ago. Whom it names goes to `writer`.
bool ClaimIsLive(int fd, TFolderClock& clock, TClaimWriter& writer)
{
    bool lockHad = false;
    if (DiskInUse().Lock(fd, LOCK_SH | LOCK_NB) == 0)
        lockHad = true;
    else if (errno == EWOULDBLOCK) {
        writer = ClaimWriterOf(fd);
        return true;
    }
    writer = ClaimWriterOf(fd);
    struct stat st {};
    double age = 0;
    const bool aged = ::fstat(fd, &st) == 0 && clock.SecondsSince(st, age);
    if (!writer.named)
        return !aged || age < kUnnamedClaimSeconds;
    // A writer locks its claim before it names itself: a lock had on a named claim means that its
    // writer has gone, whatever process has its number now.
    if (lockHad)
        return false;
    if (writer.thisMachine)
        return WriterRuns(writer.pid, writer.start);
    return !aged || age < kOtherMachineClaimSeconds;
}

// Takes away the claim at `path` when its writer has gone. True when the claim's name may be free
// now (taken away, or gone meanwhile); false while a live writer's claim is there (whom it names
// goes to `writer`), or something other than a claim has the name.
bool RemoveStaleClaim(const std::string& path, TFolderClock& clock, TClaimWriter& writer)
{
    const int fd = OpenForLock(path);
    if (fd < 0)
        return errno == ENOENT;
    struct stat claim {};
    if (::fstat(fd, &claim) != 0 || !S_ISREG(claim.st_mode) || ClaimIsLive(fd, clock, writer)) {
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
        // A claim taken for one that names nobody may have been named in the meantime: its writer
        // is there, and has it back.
        if (free && !writer.named && ClaimWriterOf(fd).named)
            free = false;
        if (!free)
            free = ::link(aside.c_str(), path.c_str()) != 0 && errno != EEXIST;
    }
    ::unlink(aside.c_str());
    ::close(fd);
    return free;
}

bool WriteWhole(int fd, const std::string& text)
{
    return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// Whether the name leads to the file open at `fd`.
bool NamesFile(const std::string& path, int fd)
{
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && SameFile(held, named);
}

// Makes the claim at `path` in place, where the file system has no hard links: created where no
// other is, held, and named at once. The descriptor, or -1 with errno (EEXIST: a claim is there).
int MakeClaimInPlace(const std::string& path, const std::string& text)
{
    const int fd = DiskInUse().Open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    HoldOwnFile(fd);
    if (WriteWhole(fd, text))
        return fd;
    const int error = errno != 0 ? errno : EIO;
    if (NamesFile(path, fd))
        ::unlink(path.c_str());
    ::close(fd);
    errno = error;
    return -1;
}

// Makes this writer's claim at `path`: held and naming its writer from the moment it is there,
// for it is written whole under a name of its own first and then linked into place, which fails
// where any claim is there. The descriptor, or -1 with errno (EEXIST: another writer's claim).
int MakeClaim(const std::string& path)
{
    const std::string text = ClaimText();
    std::string dir, base;
    SplitPath(path, dir, base);
    // Held from the start: another copy's open, which takes what stopped writers left beside the
    // files, may have taken this one away before the lock was had (the name no longer leads to
    // it); another is made then.
    std::string own;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        own = dir + TemporaryPrefix(dir, base) + WriterMark() + "XXXXXX";
        fd = ::mkostemp(own.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        HoldOwnFile(fd);
        if (!NamesFile(own, fd)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        errno = EAGAIN;
        return -1;
    }
    // Every user's copy must be able to read whose claim it is.
    ::fchmod(fd, 0644);
    int error = 0;
    bool placed = false;
    if (!WriteWhole(fd, text)) {
        error = errno != 0 ? errno : EIO;
    } else if (DiskInUse().Link(own, path)) {
        placed = true;
    } else {
        error = errno;
        // A network file system may answer a link it made with an error (its first answer lost).
        placed = NamesFile(path, fd);
    }
    ::unlink(own.c_str());
    if (placed)
        return fd;
    ::close(fd);
    if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS)
        return MakeClaimInPlace(path, text);
    errno = error;
    return -1;
}

} // namespace

bool TPairTurn::Take(const std::string& ladderTarget, int maxMs)
{
    Release();
    error_ = 0;
    holder_ = {};
    path_ = TurnClaimOf(ladderTarget);
    TFolderClock clock(path_);
    const auto end = WaitEnd(maxMs);
    for (;;) {
        const int fd = MakeClaim(path_);
        if (fd >= 0) {
            // A claim made in place that was taken for a stopped writer's before it was named is
            // this writer's no more: the turn is asked for again.
            struct stat made {};
            if (!NamesFile(path_, fd) || ::fstat(fd, &made) != 0) {
                ::close(fd);
                continue;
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
        TClaimWriter writer;
        if (RemoveStaleClaim(path_, clock, writer))
            continue;
        holder_ = {writer.named ? std::to_string(writer.pid) : std::string(), writer.host};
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

bool TPairTurn::Renew()
{
    if (fd_ < 0)
        return false;
    ::futimens(fd_, nullptr);
    return StillHeld();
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
    // What a writer stopped while it made a claim, took one away or read the folder's clock left
    // under a name of its own goes too.
    for (const std::string& leftover : LeftoverTemporaryFiles(path))
        RemoveLeftover(leftover);
    TFolderClock clock(path);
    TClaimWriter writer;
    return ::access(path.c_str(), F_OK) != 0 || RemoveStaleClaim(path, clock, writer);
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
