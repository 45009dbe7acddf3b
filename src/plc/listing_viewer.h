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

// A listing about to be written at `path` (the document's own file of the listing's extension),
// and whether a new one took its place: the previous listing stays until a new one is whole, so
// a listing that could not be written is told apart from one left from an earlier run. With
// `askBeforeReplacing` (a program without a ladder file of its own: a file of its name is another
// program's), an existing listing is replaced only when the user says so, asked with `owner`:
// Path() is empty when the user says No.
class TFreshListing {
public:
    TFreshListing(const std::string& path, bool askBeforeReplacing, const void* owner);
    const std::string& Path() const { return path_; }
    // True when a listing lies there now that was written after the object was made (listings
    // are written beside their target and renamed into place: a new one is a new file).
    bool Written() const;

private:
    std::string path_;
    bool existed_ = false;
    std::pair<dev_t, ino_t> before_{};
};
