#pragma once
// The working files the program names itself: "upload.cod" (the code of the last upload),
// "Verify.cod" (a verify's, which earlier versions wrote; a verify compares the program as read
// and removes one left behind) and "upload.sym" (the tag table carried in a program's code, read
// into the new document and deleted). They lie in the program directory, or beside the settings file when the program
// directory cannot be written, always under exactly these names: a file of the user's is never
// taken for one of them, whatever the case of its name.
#include <string>

inline constexpr const char* kUploadCodeFileName = "upload.cod";
inline constexpr const char* kVerifyCodeFileName = "Verify.cod";
inline constexpr const char* kUploadSymbolFileName = "upload.sym";

// The folder of the working files, ending in '/'.
std::string UploadWorkingFolder();

// The working file of that name (one of the three above) in the working folder.
std::string UploadWorkingFile(const std::string& name);

// Where "upload.sym" is written and read.
std::string UploadSymbolFilePath();

// The working "upload.sym" when it exists (under exactly that name); empty when there is none.
std::string FindUploadSymbolFile();

// True when the path is one of the three working files (the same file, under any path to it).
bool IsUploadWorkingFile(const std::string& path);
