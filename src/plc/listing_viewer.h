#pragma once
// Opening a written text listing in the user's viewer.
#include <string>

// Opens a listing that the caller has just written, in the user's viewer (the application's
// text-viewer launch: an argument vector, no shell, not waited for). A listing that was not
// written is reported ("Error writing file '%s'") and not opened, so that no stale file from an
// earlier run is shown as if it were the new one. Where no viewer can be started, a message says
// where the listing was written. True when the listing was written.
bool OpenWrittenListing(bool written, const std::string& path);
