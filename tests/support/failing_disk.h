#pragma once
// The disk of a test: every write and rename goes to the real disk but those the rule fails,
// with the error number it answers (ENOSPC: the disk is full); the real disk comes back when the
// object goes.
#include <cerrno>
#include <functional>
#include <string>
#include <utility>

#include "platform/system/file.h"

// A write of a TFile (with the file's path), or the rename or exchange that puts a file in place
// (with the path replaced).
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

private:
    TDiskRule rule_;
};
