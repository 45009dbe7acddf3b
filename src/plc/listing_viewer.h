#pragma once
// Opening a written text listing in the user's viewer.
#include <string>
#include <sys/types.h>
#include <utility>

// Opens a listing that the caller has just written, in the user's viewer (the application's
// text-viewer launch: an argument vector, no shell, not waited for). A listing that was not
// written is reported ("Error writing file '%s'", with the reason the disk gave) and not opened, so that no stale file from an
// earlier run is shown as if it were the new one. Where no viewer can be started, a message says
// where the listing was written. True when the listing was written.
bool OpenWrittenListing(bool written, const std::string& path);

// A listing about to be written at `path`, and whether a new one took its place: the previous
// listing stays until a new one is whole, so a listing that could not be written is told apart
// from one left from an earlier run. The path is the one the program's writers are given
// (CLadder::FileToWrite, which asks the user where it must): empty when nothing is to be written.
class TFreshListing {
public:
    explicit TFreshListing(const std::string& path);
    const std::string& Path() const { return path_; }
    // True when a listing lies there now that was written after the object was made (listings
    // are written beside their target and renamed into place: a new one is a new file).
    bool Written() const;

private:
    std::string path_;
    bool existed_ = false;
    std::pair<dev_t, ino_t> before_{};
};
