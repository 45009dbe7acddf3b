#pragma once
// The working files an upload or an opened code file leaves for the main window: "upload.sym",
// the tag table carried in a program's code. They go to the program directory, or beside the
// settings file when the program directory cannot be written, and are found there whatever the
// case of their name.
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr const char* kUploadSymbolFileName = "upload.sym";

// The folder of the working files, ending in '/'.
std::string UploadWorkingFolder();

// Where "upload.sym" is written.
std::string UploadSymbolFilePath();

// The "upload.sym" that exists, matched without regard to case; empty when there is none.
std::string FindUploadSymbolFile();

// Writes the tag file image as "upload.sym", replacing it as a whole. False when it could not be
// written (the previous file, if any, is left as it was).
bool WriteUploadSymbolFile(const uint8_t* bytes, std::size_t count);
