#include "platform/system/file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a save really replaces: a symbolic link is followed so that the link stays a link.
std::string ResolveTarget(const std::string& target)
{
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(target.c_str(), nullptr)) {
            std::string resolved = real;
            std::free(real);
            return resolved;
        }
    }
    return target;
}

thread_local TWriteFailure g_lastFailure;

// A temporary file is named "." + the target's name + this + six characters of mkostemp.
constexpr char kTemporaryInfix[] = ".tmp-";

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
    std::string::size_type slash = target_.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    if (base.empty())
        return Fail("no file name in '" + target_ + "'", EINVAL);
    std::string pattern = dir + "." + base + kTemporaryInfix + "XXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        const int number = errno;
        return Fail("cannot create a temporary file beside '" + target_ + "': " + std::strerror(number), number);
    }
    ::close(fd);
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
    ::chmod(temp_.c_str(), mode);
    if (!file_.Open(temp_, fmOpenReadWrite)) {
        ::unlink(temp_.c_str());
        temp_.clear();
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
}

std::vector<std::string> LeftoverTemporaryFiles(const std::string& target, const std::string& keptSuffix)
{
    const std::string::size_type slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string prefix = "." + (slash == std::string::npos ? target : target.substr(slash + 1)) + kTemporaryInfix;
    std::vector<std::string> found;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return found;
    while (dirent* entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        const std::size_t rest = name.size() - std::min(name.size(), prefix.size());
        if (name.compare(0, prefix.size(), prefix) != 0 ||
            (rest != 6 && (keptSuffix.empty() || rest != 6 + keptSuffix.size() ||
                           name.compare(name.size() - keptSuffix.size(), keptSuffix.size(), keptSuffix) != 0)))
            continue;
        struct stat st {};
        if (::lstat((dir + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            found.push_back(dir + name);
    }
    ::closedir(d);
    std::sort(found.begin(), found.end());
    return found;
}