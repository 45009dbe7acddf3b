#include "platform/system/file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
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

} // namespace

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
    std::string::size_type slash = target_.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    if (base.empty()) {
        error_ = "no file name in '" + target_ + "'";
        return false;
    }
    std::string pattern = dir + "." + base + ".tmp-XXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error_ = "cannot create a temporary file beside '" + target_ + "': " + std::strerror(errno);
        return false;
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
        error_ = file_.LastError();
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    return true;
}

bool TAtomicFile::Commit()
{
    if (temp_.empty() || !file_.IsOpen()) {
        if (error_.empty())
            error_ = "'" + target_ + "' was not opened for writing";
        return false;
    }
    bool ok = file_.Sync();
    ok = file_.Close() && ok;
    if (!ok) {
        error_ = file_.LastError();
        Discard();
        return false;
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = "cannot replace '" + target_ + "': " + std::strerror(errno);
        Discard();
        return false;
    }
    temp_.clear();
    committed_ = true;
    return true;
}

void TAtomicFile::Discard()
{
    file_.Close();
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}
