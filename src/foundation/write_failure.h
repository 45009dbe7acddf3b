#pragma once
// What the user is told when a file could not be written: which file, and the reason the disk
// gave ("No space left on device"), or, for a file the user protected, that it is write
// protected, in the words Save uses.
#include <string>

// The text for a failed write of `path`, with the reason of the last failed atomic write of this
// thread when it was that file's.
std::string WriteFailureText(const std::string& path);
// The text for a failed write of `path` for the reason of that system error number (none: 0).
std::string WriteFailureText(const std::string& path, int number);
