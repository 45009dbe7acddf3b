#pragma once
// Opening a written text listing in the user's viewer.
//
// The viewer is $VISUAL, else $EDITOR, else xdg-open. It is started with an argument vector
// (the listing path is one argument of its own, never read by a shell) and is not waited for.

#include <string>
#include <vector>

class IListingViewer {
public:
    virtual ~IListingViewer() = default;
    // Starts the viewer on the file; false when it could not be started.
    virtual bool Open(const std::string& path) = 0;
};

// The viewer that OpenListing uses; null restores the default (the process launcher).
void SetListingViewer(IListingViewer* viewer);
IListingViewer& GetListingViewer();

// Argument vector of the default viewer for a path: the words of `visual` when it holds any,
// else those of `editor`, else "xdg-open"; the path is always the last argument. The words are
// split at blanks and tabs only; nothing else in them is interpreted.
std::vector<std::string> ListingViewerCommand(const std::string& path, const char* visual,
                                              const char* editor);

// Starts a program with the argument vector, detached, without waiting for it to end.
// False when it could not be started (the program was not found, for instance).
bool StartDetachedProgram(const std::vector<std::string>& argv);

// Opens a listing that the caller has just written. A listing that was not written is reported
// ("Error writing file '%s'") and not opened, so that no stale file from an earlier run is shown.
// True when the viewer was started.
bool OpenWrittenListing(bool written, const std::string& path);
