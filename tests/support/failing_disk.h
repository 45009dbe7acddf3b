#pragma once
// The disk of a test: every write and rename goes to the real disk but those the rule fails,
// with the error number it answers (ENOSPC: the disk is full); the real disk comes back when the
// object goes.
#include <cerrno>
#include <functional>
#include <string>
#include <utility>

#include "platform/system/file.h"

// A write of a TFile (with the file's path), or the rename, exchange or link that puts a file in
// place (with the path replaced).
enum class TDiskStep { Write, Replace };
using TDiskRule = std::function<int(TDiskStep step, const std::string& path)>;

class TFailingDisk : public IDisk {
public:
    explicit TFailingDisk(TDiskRule rule) : rule_(std::move(rule)) { InstalledDisk() = this; }
    ~TFailingDisk() override { InstalledDisk() = nullptr; }
    TFailingDisk(const TFailingDisk&) = delete;
    TFailingDisk& operator=(const TFailingDisk&) = delete;

    long Write(const std::string& path, int fd, const void* bytes, std::size_t count) override
    {
        if (const int fault = rule_(TDiskStep::Write, path)) {
            errno = fault;
            return -1;
        }
        return IDisk::Write(path, fd, bytes, count);
    }
    bool Rename(const std::string& from, const std::string& to) override
    {
        if (const int fault = rule_(TDiskStep::Replace, to)) {
            errno = fault;
            return false;
        }
        return IDisk::Rename(from, to);
    }
    bool Exchange(const std::string& a, const std::string& b) override
    {
        if (const int fault = rule_(TDiskStep::Replace, b)) {
            errno = fault;
            return false;
        }
        return IDisk::Exchange(a, b);
    }
    bool Link(const std::string& from, const std::string& to) override
    {
        if (const int fault = rule_(TDiskStep::Replace, to)) {
            errno = fault;
            return false;
        }
        return IDisk::Link(from, to);
    }

private:
    TDiskRule rule_;
};

// A disk a test steps into: before a file is opened (`onOpen`, with its path), before a rename,
// exchange or link puts a file in place (`onReplace`, with the name it takes), before a lock is
// asked for (`onLockAsked`, with the descriptor and the operation) and after (`onLock`, with the
// descriptor and what the lock answered), each on the real disk. With
// `failLocks`, every lock fails as on a network file system whose lock service does not answer
// (ENOLCK). Another running copy of the program can be made to act at such a step (the test holds
// this one there meanwhile), instead of meeting it by chance. The disk of before comes back when
// the object goes.
class TSteppedDisk : public IDisk {
public:
    explicit TSteppedDisk(bool locksFail = false) : failLocks(locksFail), before_(InstalledDisk().exchange(this)) {}
    ~TSteppedDisk() override { InstalledDisk() = before_; }
    TSteppedDisk(const TSteppedDisk&) = delete;
    TSteppedDisk& operator=(const TSteppedDisk&) = delete;

    int Open(const std::string& path, int flags, unsigned mode) override
    {
        if (onOpen)
            onOpen(path);
        return IDisk::Open(path, flags, mode);
    }
    bool Rename(const std::string& from, const std::string& to) override
    {
        if (onReplace)
            onReplace(to);
        return IDisk::Rename(from, to);
    }
    bool Exchange(const std::string& a, const std::string& b) override
    {
        if (onReplace)
            onReplace(b);
        return IDisk::Exchange(a, b);
    }
    bool Link(const std::string& from, const std::string& to) override
    {
        if (onReplace)
            onReplace(to);
        return IDisk::Link(from, to);
    }
    int Lock(int fd, int operation) override
    {
        if (onLockAsked)
            onLockAsked(fd, operation);
        int result = -1;
        if (failLocks)
            errno = ENOLCK;
        else
            result = IDisk::Lock(fd, operation);
        const int error = errno;
        if (onLock)
            onLock(fd, result, error);
        errno = error;
        return result;
    }

    bool failLocks = false;
    std::function<void(const std::string& path)> onOpen;
    std::function<void(const std::string& to)> onReplace;
    std::function<void(int fd, int result, int error)> onLock;
    std::function<void(int fd, int operation)> onLockAsked;

private:
    IDisk* before_;
};
