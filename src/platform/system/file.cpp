#include "platform/system/file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TFile::~TFile()
{
    Close();
}

TFile::TFile(TFile&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), error_(std::move(other.error_))
{
    other.fd_ = -1;
}

TFile& TFile::operator=(TFile&& other) noexcept
{
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
        other.fd_ = -1;
    }
    return *this;
}

void TFile::SetError(const char* what)
{
    error_ = std::string(what) + " '" + path_ + "': " + std::strerror(errno);
}

bool TFile::Open(const std::string& path, TFileMode mode)
{
    Close();
    path_ = path;
    error_.clear();
    int flags = O_CLOEXEC;
    switch (mode) {
    case fmOpenRead: flags |= O_RDONLY; break;
    case fmOpenReadWrite: flags |= O_RDWR; break;
    case fmCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case fmAppend: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    }
    do {
        fd_ = ::open(path.c_str(), flags, 0666);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        SetError("cannot open");
        return false;
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        errno = EISDIR;
        SetError("cannot open");
        return false;
    }
    return true;
}

std::size_t TFile::Read(void* buffer, std::size_t n)
{
    if (fd_ < 0)
        return 0;
    auto* p = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::read(fd_, p + done, n - done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            SetError("cannot read");
            break;
        }
        if (r == 0)
            break;
        done += static_cast<std::size_t>(r);
    }
    return done;
}

std::size_t TFile::Write(const void* buffer, std::size_t n)
{
    if (fd_ < 0)
        return 0;
    const auto* p = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::write(fd_, p + done, n - done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            SetError("cannot write");
            break;
        }
        if (r == 0) {
            errno = ENOSPC;
            SetError("cannot write");
            break;
        }
        done += static_cast<std::size_t>(r);
    }
    return done;
}

std::int64_t TFile::Seek(std::int64_t offset, TSeekOrigin origin)
{
    if (fd_ < 0)
        return -1;
    int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (r < 0) {
        SetError("cannot seek in");
        return -1;
    }
    return r;
}

std::int64_t TFile::Tell() const
{
    if (fd_ < 0)
        return -1;
    return ::lseek(fd_, 0, SEEK_CUR);
}

std::int64_t TFile::Size() const
{
    if (fd_ < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return -1;
    return st.st_size;
}

std::int64_t TFile::Remaining() const
{
    std::int64_t size = Size();
    std::int64_t pos = Tell();
    if (size < 0 || pos < 0 || pos >= size)
        return 0;
    return size - pos;
}

bool TFile::Sync()
{
    if (fd_ < 0)
        return false;
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
        SetError("cannot flush");
        return false;
    }
    return true;
}

bool TFile::Close()
{
    if (fd_ < 0)
        return true;
    int r = ::close(fd_);
    fd_ = -1;
    // After close() the descriptor is gone whatever the result; EINTR does not mean the data is lost.
    if (r != 0 && errno != EINTR) {
        SetError("cannot close");
        return false;
    }
    return true;
}

std::int64_t FileSizeOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return -1;
    return st.st_size;
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}
