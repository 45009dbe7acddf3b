/*
 * Carries file access through a replaceable disk object, with one 64 KB buffer per handle that
 * serves either read-ahead or pending writes. Reads, writes and seeks first settle what the other
 * use left in that buffer, then work from filePos_, which tracks where the system stands in the
 * file. Append handles skip the buffer and leave positions to the system. Opens, writes, renames,
 * exchanges and links go through the installed disk, while reads, seeks, syncs and closes call the
 * system directly. Failures leave their errno and text in the handle until the next Open, so a
 * short count has to be checked against them.
 */
#include "platform/system/file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

IDisk g_systemDisk;

IDisk& Disk()
{
    return DiskInUse();
}

} // namespace

IDisk& DiskInUse()
{
    // Loaded once into a local, so the null test and the use see the same pointer even if another
    // thread installs a disk in between. The pointer is not owned here: an installed disk must
    // outlive its use.
    IDisk* installed = InstalledDisk().load();
    return installed ? *installed : g_systemDisk;
}

int IDisk::Open(const std::string& path, int flags, unsigned mode)
{
    return ::open(path.c_str(), flags, static_cast<mode_t>(mode));
}

int IDisk::Lock(int fd, int operation)
{
    return ::flock(fd, operation);
}

long IDisk::Write(const std::string&, int fd, const void* bytes, std::size_t count)
{
    return ::write(fd, bytes, count);
}

bool IDisk::Rename(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool IDisk::Exchange(const std::string& a, const std::string& b)
{
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

bool IDisk::Link(const std::string& from, const std::string& to)
{
    return ::link(from.c_str(), to.c_str()) == 0;
}

std::atomic<IDisk*>& InstalledDisk()
{
    static std::atomic<IDisk*> disk {nullptr};
    return disk;
}

TFile::~TFile()
{
    Close();
}

// Takes the reason from errno, so call it before anything that may change errno. Failures found
// without a system error set errno themselves first.
void TFile::SetError(const char* what)
{
    errno_ = errno;
    error_ = std::string(what) + " '" + path_ + "': " + std::strerror(errno);
}

void TFile::Reset()
{
    filePos_ = 0;
    readPos_ = readEnd_ = writeEnd_ = 0;
    writeFailed_ = false;
}

char* TFile::Buffer()
{
    // Allocated at first use and kept across Close and Open. The bytes start uninitialised;
    // readEnd_ and writeEnd_ say which are valid.
    if (!buffer_)
        buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
    return buffer_.get();
}

bool TFile::Open(const std::string& path, TFileMode mode)
{
    // Must come before path_ changes: flushing the old file passes path_ to the disk and names it
    // in any error.
    Close();
    path_ = path;
    error_.clear();
    errno_ = 0;
    Reset();
    mode_ = mode;
    int flags = O_CLOEXEC;
    switch (mode) {
    case fmOpenRead: flags |= O_RDONLY; break;
    case fmOpenReadWrite: flags |= O_RDWR; break;
    case fmCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case fmAppend: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    }
    do {
        fd_ = Disk().Open(path, flags, 0666);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        SetError("cannot open");
        return false;
    }
    struct stat st {};
    // The system lets a directory be opened for reading, so it is turned away here. EISDIR is set
    // after close(), which could overwrite errno.
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        errno = EISDIR;
        SetError("cannot open");
        return false;
    }
    return true;
}

std::size_t TFile::ReadDirect(char* p, std::size_t n)
{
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
    filePos_ += static_cast<std::int64_t>(done);
    return done;
}

std::size_t TFile::WriteDirect(const char* p, std::size_t n)
{
    std::size_t done = 0;
    while (done < n) {
        const long r = Disk().Write(path_, fd_, p + done, n - done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            SetError("cannot write");
            break;
        }
        // A zero count would repeat this loop forever, so it is reported as a full disk.
        if (r == 0) {
            errno = ENOSPC;
            SetError("cannot write");
            break;
        }
        done += static_cast<std::size_t>(r);
    }
    filePos_ += static_cast<std::int64_t>(done);
    return done;
}

bool TFile::Flush()
{
    if (fd_ < 0)
        return false;
    if (writeEnd_ > 0) {
        std::size_t pending = writeEnd_;
        // Emptied before writing, so bytes that fail are not tried again at a later flush.
        // writeFailed_ remembers the loss until Open resets it.
        writeEnd_ = 0;
        if (WriteDirect(buffer_.get(), pending) != pending)
            writeFailed_ = true;
    }
    return !writeFailed_;
}

bool TFile::DropReadAhead()
{
    if (readPos_ == readEnd_) {
        readPos_ = readEnd_ = 0;
        return true;
    }
    // The system is ahead of the reader by the unread bytes. With 65536 bytes read ahead and 10
    // consumed, this gives 65536 - 65526 = 10, where the next write must land.
    std::int64_t position = filePos_ - static_cast<std::int64_t>(readEnd_ - readPos_);
    readPos_ = readEnd_ = 0;
    if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) {
        SetError("cannot seek in");
        // Where the system's position is now is unknown; ask it.
        off_t now = ::lseek(fd_, 0, SEEK_CUR);
        filePos_ = now < 0 ? position : now;
        return false;
    }
    filePos_ = position;
    return true;
}

std::size_t TFile::Read(void* buffer, std::size_t n)
{
    if (fd_ < 0 || n == 0)
        return 0;
    auto* p = static_cast<char*>(buffer);
    if (!Buffered())
        return ReadDirect(p, n);
    // Pending writes share the buffer and belong before the bytes to be read, so they go out
    // first.
    if (writeEnd_ > 0 && !Flush())
        return 0;
    std::size_t done = 0;
    while (done < n) {
        if (readPos_ < readEnd_) {
            std::size_t take = std::min(n - done, readEnd_ - readPos_);
            std::memcpy(p + done, buffer_.get() + readPos_, take);
            readPos_ += take;
            done += take;
            continue;
        }
        // A remainder of at least a whole buffer goes straight into the caller's memory, saving a
        // copy.
        if (n - done >= kBufferSize) {
            // The buffer no longer holds the bytes just before the position: forget it, or a
            // later seek would be served from it.
            readPos_ = readEnd_ = 0;
            done += ReadDirect(p + done, n - done);
            break;
        }
        readPos_ = 0;
        readEnd_ = ReadDirect(Buffer(), kBufferSize);
        if (readEnd_ == 0)
            break;
    }
    return done;
}

std::size_t TFile::Write(const void* buffer, std::size_t n)
{
    if (fd_ < 0 || n == 0)
        return 0;
    const auto* p = static_cast<const char*>(buffer);
    if (!Buffered())
        return WriteDirect(p, n);
    if (mode_ == fmOpenRead) {
        // The system would refuse the write; say so now rather than when the buffer is flushed.
        errno = EBADF;
        SetError("cannot write");
        return 0;
    }
    if (writeFailed_)
        return 0;
    if (!DropReadAhead())
        return 0;
    // With 65530 bytes pending, a write of 10 would make 65540, so the 65530 go out and the 10
    // start a fresh buffer. Exactly 65536 bytes still fit an empty buffer.
    if (writeEnd_ + n > kBufferSize) {
        if (!Flush())
            return 0;
        if (n >= kBufferSize) {
            std::size_t done = WriteDirect(p, n);
            if (done != n)
                writeFailed_ = true;
            return done;
        }
    }
    std::memcpy(Buffer() + writeEnd_, p, n);
    writeEnd_ += n;
    return n;
}

std::int64_t TFile::Seek(std::int64_t offset, TSeekOrigin origin)
{
    if (fd_ < 0)
        return -1;
    // In append mode this moves where the system reports the position, but O_APPEND still puts
    // each write at the end.
    if (!Buffered()) {
        int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
        off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
        if (r < 0) {
            SetError("cannot seek in");
            return -1;
        }
        return r;
    }
    std::int64_t base = 0;
    if (origin == soCurrent)
        base = Tell();
    else if (origin == soEnd)
        base = Size();
    if (base < 0)
        return -1;
    std::int64_t target = base + offset;
    if (target < 0) {
        errno = EINVAL;
        SetError("cannot seek in");
        return -1;
    }
    // A move within the read-ahead costs nothing.
    if (readEnd_ > 0) {
        // If the last fill took 34464 bytes up to position 100000, the buffer starts at 65536, and
        // a seek to 70000 just sets readPos_ to 4464. A target equal to filePos_ leaves the buffer
        // used up, and the next read refills it.
        std::int64_t bufferStart = filePos_ - static_cast<std::int64_t>(readEnd_);
        if (target >= bufferStart && target <= filePos_) {
            readPos_ = static_cast<std::size_t>(target - bufferStart);
            return target;
        }
        readPos_ = readEnd_ = 0;
    }
    // Pending bytes belong at the old position, so they must be written before the system's
    // position moves.
    if (!Flush())
        return -1;
    off_t r = ::lseek(fd_, static_cast<off_t>(target), SEEK_SET);
    if (r < 0) {
        SetError("cannot seek in");
        off_t now = ::lseek(fd_, 0, SEEK_CUR);
        if (now >= 0)
            filePos_ = now;
        return -1;
    }
    filePos_ = r;
    return r;
}

std::int64_t TFile::Tell() const
{
    if (fd_ < 0)
        return -1;
    if (!Buffered())
        return ::lseek(fd_, 0, SEEK_CUR);
    // At most one correction is nonzero: unread bytes lie before filePos_, pending ones after it.
    return filePos_ - static_cast<std::int64_t>(readEnd_ - readPos_) + static_cast<std::int64_t>(writeEnd_);
}

std::int64_t TFile::Size() const
{
    if (fd_ < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return -1;
    std::int64_t size = st.st_size;
    // Pending bytes count only where they reach past the end: 30 of them at 90 in a 100-byte file
    // give 120, at 0 still 100.
    if (writeEnd_ > 0)
        size = std::max(size, filePos_ + static_cast<std::int64_t>(writeEnd_));
    return size;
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
    if (!Flush())
        return false;
    // EINVAL and EROFS mean the file does not support syncing, which is not counted as a failed
    // write.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
        SetError("cannot flush");
        return false;
    }
    return true;
}

// Closing a closed file succeeds, so Open and the destructor can call this freely. The destructor
// drops the result; a writer who needs it must call Close itself.
bool TFile::Close()
{
    if (fd_ < 0)
        return true;
    bool ok = Flush();
    int r = ::close(fd_);
    fd_ = -1;
    readPos_ = readEnd_ = writeEnd_ = 0;
    // After close() the descriptor is gone whatever the result; EINTR does not mean the data is lost.
    if (r != 0 && errno != EINTR) {
        SetError("cannot close");
        return false;
    }
    return ok;
}

std::string FileIdentityOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::string();
    // A replacement normally shows in the inode, a write in place in the size or modification
    // time. The nanoseconds are not zero-padded, so compare the text as a whole and don't read it
    // as a decimal time.
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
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

bool IsWriteProtected(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    // The mode bits are tested as well because access() grants root a write to a 0444 file. A 0644
    // file of another user passes the first test and is caught by access().
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

bool ReplaceFile(const std::string& from, const std::string& to)
{
    return Disk().Rename(from, to);
}

bool ExchangeFiles(const std::string& a, const std::string& b)
{
    return Disk().Exchange(a, b);
}

bool LinkFile(const std::string& from, const std::string& to)
{
    return Disk().Link(from, to);
}

std::string ContentStampOf(TFile& file)
{
    if (!file.IsOpen() || file.Seek(0) != 0)
        return "-";
    // Eight bytes a step (a multiply and a shift each), so that even the largest program costs
    // little next to reading it.
    std::uint64_t hash = 0x9E3779B97F4A7C15ull;
    std::uint64_t size = 0;
    static constexpr std::size_t kChunk = 1 << 16;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kChunk + 8]);
    for (std::size_t n; (n = file.Read(buffer.get(), kChunk)) > 0;) {
        size += n;
        // Zeroes the spare bytes so the last word is defined: with n = 10, the second step hashes
        // two file bytes and six zeros. The size in the stamp tells such padding from real zeros
        // at the end. Earlier chunks are whole multiples of 8, as Read falls short only at the end
        // or on an error.
        std::memset(buffer.get() + n, 0, 8);
        for (std::size_t i = 0; i < n; i += 8) {
            std::uint64_t word;
            // Copied rather than cast, which avoids alignment and aliasing trouble. Words are in
            // the machine's byte order, so stamps are comparable only between machines that share
            // it.
            std::memcpy(&word, buffer.get() + i, 8);
            hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
            hash ^= hash >> 29;
        }
    }
    return std::to_string(size) + ":" + std::to_string(hash);
}
